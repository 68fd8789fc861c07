#include "cataloging/AddedTagsForm.h"

#include "cataloging/AddedTags.h"
#include "cataloging/ColumnKeys.h"
#include "cataloging/TagTexts.h"
#include "core/ListPane.h"
#include "foundation/Translator.h"
#include "platform/ui/Components.h"

using namespace AddedTagField;

namespace {

enum { tagColumn = 1, indicatorOneColumn, indicatorTwoColumn, subfieldColumn };

constexpr int longestSubfieldText = 2000; // bytes

bool isIndicator(const QString &text)
{
  return text.isEmpty() || text == QLatin1String(" ") ||
         (text.size() == 1 && text[0] >= QLatin1Char('0') && text[0] <= QLatin1Char('9'));
}

} // namespace

TAddedTagsForm::TAddedTagsForm(QWidget *owner)
    : TTagRulesDialog(owner, "AddedTagsForm", QStringLiteral("Tags to be Added"),
                      {.Form = 2112, .Tree = 2112, .Add = 2113, .Remove = 2114},
                      {
                          {.Caption = QStringLiteral("Active"),
                           .Field = Active,
                           .Width = 45,
                           .Kind = TListColumnKind::Check},
                          {.Caption = QStringLiteral("Tag"), .Field = Tag, .Width = 40},
                          {.Caption = QStringLiteral("Ind. One"), .Field = Data, .Width = 60},
                          {.Caption = QStringLiteral("Ind. Two"), .Field = Data, .Width = 60},
                          {.Caption = QStringLiteral("Subfield Data"), .Field = Data, .Width = 275},
                      }),
      InvalidMessage(new TMessageString(QStringLiteral("InvalidMessage"), NoIndicatorOrSubfieldText, this)),
      InvalidTagNumber(new TMessageString(QStringLiteral("InvalidTagNumber"),
                                          QStringLiteral("Tag number must consist of 3 or less numbers."),
                                          this)),
      InvalidIndicator(new TMessageString(QStringLiteral("InvalidIndicator"),
                                          QStringLiteral("Indicator must be  1 number."), this))
{
  Tags->TextOf = [](const TListRow &row, int column) {
    const TAddedTag tag = AddedTagOf(row);
    switch (column) {
    case tagColumn:
      return TagText(tag.GetTagNumber());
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
  // A tag of more than three characters is refused with InvalidTagNumber.
  Tags->OwnLengthChecks = {Tag};
  RefuseRecordDelimiters(*Tags, subfieldColumn);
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

bool TAddedTagsForm::CanSave()
{
  for (const TListRow &row : Tags->Rows())
    if (AddedTagOf(row).GetSubfieldText().size() > longestSubfieldText) {
      TStringTranslator::ShowDialogMessage(this, InvalidMessage, mtError, mbOK, 0);
      return false;
    }
  return true;
}
