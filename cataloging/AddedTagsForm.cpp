#include "cataloging/AddedTagsForm.h"

#include "cataloging/AddedTags.h"
#include "cataloging/ListLayout.h"
#include "cataloging/TagTexts.h"
#include "core/DialogTexts.h"
#include "core/ListPane.h"
#include "foundation/Translator.h"
#include "platform/ui/Components.h"
#include "platform/ui/DialogChrome.h"
#include "platform/ui/Forms.h"
#include "platform/ui/VirtualTree.h"

using namespace AddedTagField;

namespace {

enum { activeColumn, tagColumn, indicatorOneColumn, indicatorTwoColumn, subfieldColumn };

constexpr int longestSubfieldText = 2000; // bytes

bool isIndicator(const QString &text)
{
  return text.isEmpty() || text == QLatin1String(" ") ||
         (text.size() == 1 && text[0] >= QLatin1Char('0') && text[0] <= QLatin1Char('9'));
}

} // namespace

TAddedTagsForm::TAddedTagsForm(QWidget *owner)
    : TQuarnellForm(owner), Tags(new TListPane(*this)), TagTree(Tags->Grid),
      AddTagButton(ui::Named(new TButton(QStringLiteral("Add"), this), "AddTagButton", 2113)),
      RemoveTagButton(ui::Named(new TButton(QStringLiteral("Remove"), this), "RemoveTagButton", 2114)),
      SaveBtn(ui::Button(
          this, "SaveBtn", QStringLiteral("Save"), ui::TButtonKind::Default, [this] { SaveBtnClick(); }, 2)),
      CancelBtn(ui::Button(this, "CancelBtn", QStringLiteral("Cancel"), ui::TButtonKind::Cancel, {}, 3)),
      StatusBar(ui::Named(new TStatusBar(this), "StatusBar")),
      InvalidMessage(new TMessageString(QStringLiteral("InvalidMessage"), NoIndicatorOrSubfieldText, this)),
      InvalidTagNumber(new TMessageString(QStringLiteral("InvalidTagNumber"),
                                          QStringLiteral("Tag number must consist of 3 or less numbers."),
                                          this)),
      InvalidIndicator(new TMessageString(QStringLiteral("InvalidIndicator"),
                                          QStringLiteral("Indicator must be  1 number."), this))
{
  SetName(QStringLiteral("AddedTagsForm"));
  SetCaption(QStringLiteral("Tags to be Added"));
  SetHelpContext(2112);
  TagTree->setObjectName(QStringLiteral("TagTree"));
  ui::SetHelpContext(TagTree, 2112);
  SaveBtn->setToolTip(QStringLiteral("Updates The Database"));
  AddTagButton->SetOnClick([this] { Tags->AddRow(); });
  RemoveTagButton->SetOnClick([this] { Tags->DeleteSelectedRows({}); });
  Tags->SetColumns({
      {.Caption = QStringLiteral("Active"), .Field = Active, .Width = 45, .Kind = TListColumnKind::Check},
      {.Caption = QStringLiteral("Tag"), .Field = Tag, .Width = 40},
      {.Caption = QStringLiteral("Ind. One"), .Field = Data, .Width = 60},
      {.Caption = QStringLiteral("Ind. Two"), .Field = Data, .Width = 60},
      {.Caption = QStringLiteral("Subfield Data"), .Field = Data, .Width = 275},
  });
  Tags->TextOf = [](const TListRow &row, int column) {
    const TAddedTag tag = AddedTagOf(row);
    switch (column) {
    case tagColumn:
      return QString::number(tag.GetTagNumber());
    case indicatorOneColumn:
      return tag.GetIndicatorOne();
    case indicatorTwoColumn:
      return tag.GetIndicatorTwo();
    case subfieldColumn:
      return QString::fromUtf8(tag.GetSubfieldText());
    default:
      return QString();
    }
  };
  // A control field has no indicators.
  Tags->Editable = [](const TListRow &row, int column) {
    return (column != indicatorOneColumn && column != indicatorTwoColumn) ||
           AddedTagOf(row).GetTagNumber() > 9;
  };
  Tags->StoreText = [this](TListRow &row, int column, const QString &text) { StoreText(row, column, text); };
  LayOutListDialog(this, Tags, {AddTagButton, RemoveTagButton}, {SaveBtn, CancelBtn}, StatusBar);
  resize(504, 173);
}

TAddedTagsForm::~TAddedTagsForm() = default;

void TAddedTagsForm::SyncWithDb()
{
  Tags->SetSource(std::make_shared<TAddedTagsManager>(GetSession()));
  Tags->Load();
}

void TAddedTagsForm::StoreText(TListRow &row, int column, const QString &text)
{
  TAddedTag tag = AddedTagOf(row);
  switch (column) {
  case tagColumn: {
    bool number = false;
    const int value = text.toInt(&number);
    if (!number || value == -1 || text.size() > 3) {
      TStringTranslator::ShowDialogMessage(this, InvalidTagNumber, mtError, mbOK, 0);
      return;
    }
    tag.SetTagNumber(value);
    break;
  }
  case indicatorOneColumn:
  case indicatorTwoColumn:
    if (!isIndicator(text)) {
      TStringTranslator::ShowDialogMessage(this, InvalidIndicator, mtError, mbOK, 0);
      return;
    }
    if (column == indicatorOneColumn)
      tag.SetIndicatorOne(text);
    else
      tag.SetIndicatorTwo(text);
    break;
  case subfieldColumn:
    tag.SetSubfieldText(text.toUtf8());
    break;
  default:
    return;
  }
  StoreAddedTag(row, tag);
}

void TAddedTagsForm::SaveBtnClick()
{
  if (TagTree->IsEditing())
    TagTree->EndEditNode();
  for (const TListRow &row : Tags->Rows())
    if (AddedTagOf(row).GetSubfieldText().size() > longestSubfieldText) {
      TStringTranslator::ShowDialogMessage(this, InvalidMessage, mtError, mbOK, 0);
      return;
    }
  const bool saved =
      RunSave([this](TSaveScope &scope) { Tags->Save(scope); }, {.Other = DbNotUpdatedText()}, true);
  Tags->SaveEnded(saved);
  if (saved)
    SetModalResult(mrOk);
}
