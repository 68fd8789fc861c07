/*
 * Carries the content of one category into another of the same kind through a pair of commands.
 * The copy command remembers an id and reads on request; the paste command is given the list,
 * loads its target, replaces the content and stores it. The node key picks the kind in both
 * factories. The lists differ in item type, days for one kind and open periods for the other, so
 * data must be pasted under the key it was copied with.
 */
#include "calendar/CopyCommands.h"

#include "calendar/CalendarSaving.h"
#include "calendar/ClosedDateCategory.h"
#include "calendar/LibraryHoursCategory.h"
#include "shell/core/NodeKeys.h"

namespace {

class TClosedDatesCopyCommand final : public ICopyCommand {
public:
  explicit TClosedDatesCopyCommand(int categoryId)
      : FCategoryId(categoryId), FManager(TDateRecordManagerFactory::CreateManager())
  {}
  QString GetNodeKey() const override { return NodeKey::ClosedDateCategoryRecord; }
  IListPtr GetData() override { return FManager->LoadDates(FCategoryId); }

private:
  int FCategoryId;
  IDateRecordManagerPtr FManager;
};

class TLibraryHoursCopyCommand final : public ICopyCommand {
public:
  explicit TLibraryHoursCopyCommand(int categoryId)
      : FCategoryId(categoryId), FManager(TLibraryHoursManagerFactory::CreateManager())
  {}
  QString GetNodeKey() const override { return NodeKey::LibraryHoursCategoryRecord; }
  // True selects the first week, so the source's second week takes no part in the copy.
  IListPtr GetData() override { return FManager->GetHours(FCategoryId, true)->GetPeriods(); }

private:
  int FCategoryId;
  ILibraryHoursManagerPtr FManager;
};

class TClosedDatesPasteCommand final : public IPasteCommand {
public:
  TClosedDatesPasteCommand(int targetCategoryId, IListPtr data)
      : FTargetCategoryId(targetCategoryId), FData(std::move(data)),
        FManager(TClosedDateCategoryManagerFactory::CreateManager())
  {}
  void Execute() override
  {
    const IClosedDateCategoryPtr category = FManager->GetCategory(FTargetCategoryId);
    // A category deleted since it was listed has nothing to paste into.
    if (!category)
      return;
    // This changes the loaded category in memory; the days reach the tables with the save that
    // follows.
    category->GetClosedDates()->SetDates(FData);
    FManager->SaveCategory(*category);
  }

private:
  int FTargetCategoryId;
  IListPtr FData;
  IClosedDateCategoryManagerPtr FManager;
};

class TLibraryHoursPasteCommand final : public IPasteCommand {
public:
  TLibraryHoursPasteCommand(int targetCategoryId, IListPtr data)
      : FTargetCategoryId(targetCategoryId), FData(std::move(data)),
        FManager(TLibraryHoursCategoryManagerFactory::CreateManager())
  {}
  void Execute() override
  {
    const ILibraryHoursCategoryPtr category = FManager->GetCategory(FTargetCategoryId);
    if (!category)
      return;
    const ILibraryHoursPtr firstWeek = category->GetHours(true);
    // Both weeks are taken from the category before the first write, because that write clears the
    // stored second week.
    const ILibraryHoursPtr secondWeek = category->GetHours(false);
    firstWeek->SetPeriods(FData);
    // The first week's write clears both weeks: the target keeps its own second week, and the
    // category row, the pasted week and the kept one are stored as one unit.
    const ILibraryHoursManagerPtr hours = TLibraryHoursManagerFactory::CreateManager();
    calendarsaving::SaveAndCommit([&] {
      FManager->WriteCategory(*category);
      // The order of these two writes matters: with the second week first, the write of the first
      // would wipe it again.
      hours->WriteHours(*firstWeek, true);
      hours->WriteHours(*secondWeek, false);
    });
  }

private:
  int FTargetCategoryId;
  IListPtr FData;
  ILibraryHoursCategoryManagerPtr FManager;
};

} // namespace

ICopyCommandPtr TCopyCommandFactory::CreateCopyCommand(const QString &nodeKey, int categoryId)
{
  if (nodeKey == NodeKey::ClosedDateCategoryRecord)
    return std::make_shared<TClosedDatesCopyCommand>(categoryId);
  if (nodeKey == NodeKey::LibraryHoursCategoryRecord)
    return std::make_shared<TLibraryHoursCopyCommand>(categoryId);
  return nullptr;
}

// The item type of the list is not checked against the key here, so the caller must keep the two
// together.
IPasteCommandPtr TPasteCommandFactory::CreatePasteCommand(const QString &nodeKey, int targetCategoryId,
                                                          const IListPtr &data)
{
  if (nodeKey == NodeKey::ClosedDateCategoryRecord)
    return std::make_shared<TClosedDatesPasteCommand>(targetCategoryId, data);
  if (nodeKey == NodeKey::LibraryHoursCategoryRecord)
    return std::make_shared<TLibraryHoursPasteCommand>(targetCategoryId, data);
  return nullptr;
}
