#include "cataloging/CatTagsToBeDeleted.h"

#include "cataloging/DeleteTagAttributesManager.h"
#include "cataloging/ListLayout.h"
#include "cataloging/TagTexts.h"
#include "core/DialogTexts.h"
#include "core/ListPane.h"
#include "platform/ui/Components.h"
#include "platform/ui/DialogChrome.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/VirtualTree.h"

using namespace DeleteTagField;

namespace {

constexpr int tagColumn = 1;

} // namespace

TCatTagsToBeDeletedDlg::TCatTagsToBeDeletedDlg(QWidget *owner)
    : TQuarnellForm(owner), Tags(new TListPane(*this)), TagTree(Tags->Grid),
      AddTagButton(ui::Named(new TButton(QStringLiteral("Add"), this), "AddTagButton", 1)),
      RemoveTagButton(ui::Named(new TButton(QStringLiteral("Remove"), this), "RemoveTagButton", 241)),
      SaveBtn(ui::Button(
          this, "SaveBtn", QStringLiteral("Save"), ui::TButtonKind::Default, [this] { SaveBtnClick(); }, 2)),
      CancelBtn(ui::Button(this, "CancelBtn", QStringLiteral("Cancel"), ui::TButtonKind::Cancel, {}, 3)),
      StatusBar(ui::Named(new TStatusBar(this), "StatusBar"))
{
  SetName(QStringLiteral("CatTagsToBeDeletedDlg"));
  SetCaption(QStringLiteral("Tags to be Deleted"));
  SetHelpContext(2044);
  TagTree->setObjectName(QStringLiteral("TagTree"));
  ui::SetHelpContext(TagTree, 2045);
  AddTagButton->SetOnClick([this] { Tags->AddRow(); });
  RemoveTagButton->SetOnClick([this] { Tags->DeleteSelectedRows({}); });
  SaveBtn->setToolTip(QStringLiteral("Updates The Database"));
  Tags->SetColumns({
      {.Caption = QStringLiteral("Source (003)"), .Field = Source, .Width = 80},
      {.Caption = QStringLiteral("Tag"), .Field = Tag, .Width = 40},
      {.Caption = QStringLiteral("Indicator One"), .Field = FirstIndicator, .Width = 80},
      {.Caption = QStringLiteral("Indicator Two"), .Field = SecondIndicator, .Width = 80},
      {.Caption = QStringLiteral("Subfields"), .Field = Subfields, .Width = 200},
  });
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
  LayOutListDialog(this, Tags, {AddTagButton, RemoveTagButton}, {SaveBtn, CancelBtn}, StatusBar);
  resize(504, 173);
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

bool TCatTagsToBeDeletedDlg::IsValid() const
{
  for (const TListRow &rule : Tags->Rows())
    if (rule.Fields.value(FirstIndicator).toString().isEmpty() ||
        rule.Fields.value(SecondIndicator).toString().isEmpty() ||
        rule.Fields.value(Subfields).toString().isEmpty())
      return false;
  return true;
}

void TCatTagsToBeDeletedDlg::SaveBtnClick()
{
  if (TagTree->IsEditing())
    TagTree->EndEditNode();
  if (!IsValid()) {
    MessageDlg(NoIndicatorOrSubfieldText, mtError, mbOK, 0);
    return;
  }
  const bool saved =
      RunSave([this](TSaveScope &scope) { Tags->Save(scope); }, {.Other = DbNotUpdatedText()}, true);
  Tags->SaveEnded(saved);
  if (saved)
    SetModalResult(mrOk);
}
