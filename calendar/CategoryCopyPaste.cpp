#include "calendar/CategoryCopyPaste.h"

#include "calendar/ClosedDateCategory.h"
#include "calendar/LibraryHoursCategory.h"
#include "core/DialogTexts.h"
#include "core/MainDataModule.h"
#include "core/NodeKeys.h"
#include "core/SaveScope.h"
#include "foundation/StdTypedList.h"
#include "platform/oracle/Session.h"
#include "platform/ui/Interaction.h"

namespace {

// Pasting onto a category that another session deleted meanwhile writes nothing: say so.
void tellTargetGone()
{
  MessageDlg(QStringLiteral("The category to paste onto no longer exists. Nothing was pasted."), mtError,
             mbOK, 0);
}

// Nor does pasting a copied category that was deleted since it was copied.
void tellSourceGone()
{
  MessageDlg(QStringLiteral("The copied category no longer exists. Nothing was pasted."), mtError, mbOK, 0);
}

// A copy of a category: its source read now on the database it was copied from, or as read at the
// copy on another one. Copy reads it when the command is made.
class TCategoryCopyCommand : public ICopyCommand {
public:
  void Copy()
  {
    FDatabase = MainDM->MainSession->DatabaseFile();
    FCopied = ReadSource();
  }
  IListPtr GetData() final
  {
    return MainDM->MainSession->DatabaseFile() == FDatabase ? ReadSource() : FCopied;
  }

protected:
  // The source's content on the main session; null when the category does not exist.
  virtual IListPtr ReadSource() = 0;

private:
  QString FDatabase;
  IListPtr FCopied;
};

class TClosedDatesCopyCommand final : public TCategoryCopyCommand {
public:
  explicit TClosedDatesCopyCommand(int categoryId)
      : FCategoryId(categoryId), FManager(TDateRecordManagerFactory::CreateManager())
  {}

  QString GetNodeKey() const override { return NodeKey::ClosedDateCategoryRecord; }

protected:
  IListPtr ReadSource() override
  {
    if (!TClosedDateCategoryManagerFactory::CreateManager(MainDM->UserId)->GetCategory(FCategoryId))
      return nullptr;
    return FManager->LoadDates(FCategoryId);
  }

private:
  int FCategoryId;
  IDateRecordManagerPtr FManager;
};

// A library-hours category as copied: both weeks and the Sunday its first week starts on.
class TCopiedLibraryHours final : public IInterface {
public:
  TCopiedLibraryHours(TDateTime startWeek, const IListPtr &firstWeek, const IListPtr &secondWeek)
      : StartWeek(startWeek), FirstWeek(firstWeek), SecondWeek(secondWeek)
  {}

  const TDateTime StartWeek;
  const IListPtr FirstWeek;
  const IListPtr SecondWeek;
};

class TLibraryHoursCopyCommand final : public TCategoryCopyCommand {
public:
  explicit TLibraryHoursCopyCommand(int categoryId)
      : FCategoryId(categoryId), FManager(TLibraryHoursManagerFactory::CreateManager())
  {}

  QString GetNodeKey() const override { return NodeKey::LibraryHoursCategoryRecord; }

protected:
  // One item: both weeks and the start week, so that the target gets the source's schedule whole
  // (a one-week source leaves it one week).
  IListPtr ReadSource() override
  {
    const ILibraryHoursCategoryPtr category =
        TLibraryHoursCategoryManagerFactory::CreateManager(MainDM->UserId)->GetCategory(FCategoryId);
    if (!category)
      return nullptr;
    const IListPtr data = TStdTypedListFactory::CreateList<TCopiedLibraryHours>();
    data->Add(std::make_shared<TCopiedLibraryHours>(category->GetStartWeek(),
                                                    FManager->GetHours(FCategoryId, true)->GetPeriods(),
                                                    FManager->GetHours(FCategoryId, false)->GetPeriods()));
    return data;
  }

private:
  int FCategoryId;
  ILibraryHoursManagerPtr FManager;
};

class TClosedDatesPasteCommand final : public IPasteCommand {
public:
  TClosedDatesPasteCommand(int targetCategoryId, const IListPtr &data, int userId)
      : FTargetCategoryId(targetCategoryId), FData(data),
        FManager(TClosedDateCategoryManagerFactory::CreateManager(userId))
  {}

  void Execute() override
  {
    // The category keeps its name and gets all the copied days in place of its own; reading the
    // target and writing it are one unit.
    if (!FData) {
      tellSourceGone();
      return;
    }
    bool gone = false;
    SaveInScope(
        MainDM->MainSession,
        [&](TSaveScope &) {
          const IClosedDateCategoryPtr category = FManager->GetCategory(FTargetCategoryId);
          gone = !category;
          if (gone)
            return;
          category->GetClosedDates()->SetDates(FData);
          FManager->WriteCategory(*category);
        },
        {.Other = DialogText::SaveFailed}, true);
    if (gone)
      tellTargetGone();
  }

private:
  int FTargetCategoryId;
  IListPtr FData;
  IClosedDateCategoryManagerPtr FManager;
};

class TLibraryHoursPasteCommand final : public IPasteCommand {
public:
  TLibraryHoursPasteCommand(int targetCategoryId, const IListPtr &data, int userId)
      : FTargetCategoryId(targetCategoryId), FData(data),
        FManager(TLibraryHoursCategoryManagerFactory::CreateManager(userId))
  {}

  void Execute() override
  {
    // The target keeps its name and gets the copied weeks and start week in place of its own.
    // Writing the first week clears both weeks, so the second is written after it. Reading the
    // target and the three writes are one unit.
    const std::shared_ptr<TCopiedLibraryHours> copied =
        FData && FData->Count() == 1 ? Supports<TCopiedLibraryHours>(FData->Front()) : nullptr;
    if (!copied) {
      tellSourceGone();
      return;
    }
    const ILibraryHoursManagerPtr hours = TLibraryHoursManagerFactory::CreateManager();
    bool gone = false;
    SaveInScope(
        MainDM->MainSession,
        [&](TSaveScope &) {
          const ILibraryHoursCategoryPtr category = FManager->GetCategory(FTargetCategoryId);
          gone = !category;
          if (gone)
            return;
          const ILibraryHoursPtr firstWeek = TLibraryHoursFactory::Create(FTargetCategoryId);
          const ILibraryHoursPtr secondWeek = TLibraryHoursFactory::Create(FTargetCategoryId);
          firstWeek->SetPeriods(copied->FirstWeek);
          secondWeek->SetPeriods(copied->SecondWeek);
          category->SetStartWeek(copied->StartWeek);
          FManager->WriteCategory(*category);
          hours->WriteHours(*firstWeek, true);
          hours->WriteHours(*secondWeek, false);
        },
        {.Other = DialogText::SaveFailed}, true);
    if (gone)
      tellTargetGone();
  }

private:
  int FTargetCategoryId;
  IListPtr FData;
  ILibraryHoursCategoryManagerPtr FManager;
};

} // namespace

ICopyCommandPtr TCopyCommandFactory::CreateCopyCommand(const QString &nodeKey, int categoryId)
{
  std::shared_ptr<TCategoryCopyCommand> command;
  if (nodeKey == NodeKey::ClosedDateCategoryRecord)
    command = std::make_shared<TClosedDatesCopyCommand>(categoryId);
  else if (nodeKey == NodeKey::LibraryHoursCategoryRecord)
    command = std::make_shared<TLibraryHoursCopyCommand>(categoryId);
  if (command)
    command->Copy();
  return command;
}

IPasteCommandPtr TPasteCommandFactory::CreatePasteCommand(const QString &nodeKey, int targetCategoryId,
                                                          const IListPtr &data, int userId)
{
  if (nodeKey == NodeKey::ClosedDateCategoryRecord)
    return std::make_shared<TClosedDatesPasteCommand>(targetCategoryId, data, userId);
  if (nodeKey == NodeKey::LibraryHoursCategoryRecord)
    return std::make_shared<TLibraryHoursPasteCommand>(targetCategoryId, data, userId);
  return nullptr;
}
