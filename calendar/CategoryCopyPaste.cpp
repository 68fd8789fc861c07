#include "calendar/CategoryCopyPaste.h"

#include "calendar/ClosedDateCategory.h"
#include "calendar/LibraryHoursCategory.h"
#include "core/DialogTexts.h"
#include "core/MainDataModule.h"
#include "core/NodeKeys.h"
#include "core/SaveScope.h"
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

class TClosedDatesCopyCommand final : public ICopyCommand {
public:
  explicit TClosedDatesCopyCommand(int categoryId)
      : FCategoryId(categoryId), FManager(TDateRecordManagerFactory::CreateManager())
  {}

  QString GetNodeKey() const override { return NodeKey::ClosedDateCategoryRecord; }
  IListPtr GetData() override
  {
    if (!TClosedDateCategoryManagerFactory::CreateManager(MainDM->UserId)->GetCategory(FCategoryId))
      return nullptr;
    return FManager->LoadDates(FCategoryId);
  }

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
  // The first week only: the second week and the start week stay with the source.
  IListPtr GetData() override
  {
    if (!TLibraryHoursCategoryManagerFactory::CreateManager(MainDM->UserId)->GetCategory(FCategoryId))
      return nullptr;
    return FManager->GetHours(FCategoryId, true)->GetPeriods();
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
    // The pasted periods become the first week; the target keeps its second week and start week.
    // Writing the first week clears both weeks, so the second is written again after it. Reading
    // the target and the three writes are one unit.
    if (!FData) {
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
          const ILibraryHoursPtr firstWeek = category->GetHours(true);
          const ILibraryHoursPtr secondWeek = category->GetHours(false);
          firstWeek->SetPeriods(FData);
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
  if (nodeKey == NodeKey::ClosedDateCategoryRecord)
    return std::make_shared<TClosedDatesCopyCommand>(categoryId);
  if (nodeKey == NodeKey::LibraryHoursCategoryRecord)
    return std::make_shared<TLibraryHoursCopyCommand>(categoryId);
  return nullptr;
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
