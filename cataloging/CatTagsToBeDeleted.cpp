#include "cataloging/CatTagsToBeDeleted.h"

#include "cataloging/DeleteTagAttributesManager.h"
#include "cataloging/TagTexts.h"
#include "core/DialogTexts.h"
#include "core/ListPane.h"
#include "platform/ui/Components.h"
#include "platform/ui/Interaction.h"

using namespace DeleteTagField;

namespace {

constexpr int tagColumn = 1;

} // namespace

TCatTagsToBeDeletedDlg::TCatTagsToBeDeletedDlg(QWidget *owner)
    : TTagRulesDialog(owner, "CatTagsToBeDeletedDlg", QStringLiteral("Tags to be Deleted"),
                      {.Form = 2044, .Tree = 2045, .Add = 1, .Remove = 241},
                      {
                          {.Caption = QStringLiteral("Source (003)"), .Field = Source, .Width = 80},
                          {.Caption = QStringLiteral("Tag"), .Field = Tag, .Width = 40},
                          {.Caption = QStringLiteral("Indicator One"), .Field = FirstIndicator, .Width = 80},
                          {.Caption = QStringLiteral("Indicator Two"), .Field = SecondIndicator, .Width = 80},
                          {.Caption = QStringLiteral("Subfields"), .Field = Subfields, .Width = 200},
                      })
{
  Tags->TextOf = [this](const TListRow &row, int column) {
    const QVariant value = row.Fields.value(Tags->Columns()[size_t(column)].Field);
    return column == tagColumn && !value.isNull() ? TagText(value.toInt()) : value.toString();
  };
  // The typed text is kept as typed; a tag that is no number, or -1, leaves the tag as it was.
  Tags->StoreText = [this](TListRow &row, int column, const QString &text) {
    if (column != tagColumn) {
      row.Fields.insert(Tags->Columns()[size_t(column)].Field, text);
      return;
    }
    bool number = false;
    const int tag = text.toInt(&number);
    if (number && tag != -1)
      row.Fields.insert(Tag, tag);
  };
}

TCatTagsToBeDeletedDlg::~TCatTagsToBeDeletedDlg() = default;

void TCatTagsToBeDeletedDlg::SyncWithDb()
{
  FManager = std::make_shared<TDeleteTagAttributesManager>(GetSession(), Context().UserId);
  Tags->SetSource(FManager);
  Tags->Load();
  StatusBar->SetSimpleText(FManager->GetModifiedBy() == -1
                               ? DialogText::NotSet
                               : LastModifiedAtText(FManager->GetTimestamp(), FManager->GetModifiedBy()));
}

bool TCatTagsToBeDeletedDlg::CanSave()
{
  for (const TListRow &rule : Tags->Rows())
    if (rule.Fields.value(FirstIndicator).toString().isEmpty() ||
        rule.Fields.value(SecondIndicator).toString().isEmpty() ||
        rule.Fields.value(Subfields).toString().isEmpty()) {
      MessageDlg(NoIndicatorOrSubfieldText, mtError, mbOK, 0);
      return false;
    }
  return true;
}
