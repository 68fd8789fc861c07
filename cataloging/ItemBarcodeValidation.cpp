#include "cataloging/ItemBarcodeValidation.h"

#include "core/DialogTexts.h"
#include "core/SaveScope.h"
#include "core/SystemParameters.h"
#include "platform/ui/DialogChrome.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/WholeNumber.h"
#include "platform/ui/Binder.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>
#include <array>

namespace {

constexpr int ValidateItemBarcodeToggle = 185;
constexpr int CharacterSetNumeric = 148;
constexpr int MinimumLengthNumeric = 149;
constexpr int MaximumLengthNumeric = 150;
constexpr int BarcodeTypeString = 4;
const QString ownBarcodeType = QStringLiteral("SLV ");

const QString MaxLessThanMin =
    QStringLiteral("The Maximum Barcode Length must be greater than or equal to the Minimum Barcode Length.");
const QString SLVBarcodesOnlyMessage = QStringLiteral(
    "Sorry, Item Barcode Validation can only be used with the SLV - Selvar barcode type. Please "
    "check Cataloging Basic Options.");

} // namespace

TItemBarcodeValidationOptions::TItemBarcodeValidationOptions(TOracleSession *session)
{
  FRows.Add(TParameterKind::Toggle, ValidateItemBarcodeToggle);
  FRows.Add(TParameterKind::Numeric, CharacterSetNumeric);
  FRows.Add(TParameterKind::Numeric, MinimumLengthNumeric);
  FRows.Add(TParameterKind::Numeric, MaximumLengthNumeric);
  FRows.Load(session);
  if (FRows[0].Value)
    ValidateItemBarcode = FRows[0].Value->toLongLong() != 0;
  if (FRows[1].Value)
    CharacterSet = FRows[1].Value->toLongLong();
  if (FRows[2].Value)
    MinimumLength = FRows[2].Value->toLongLong();
  if (FRows[3].Value)
    MaximumLength = FRows[3].Value->toLongLong();
  // Only read: the barcode type is the basic options' to write.
  if (const auto type = TSystemParameters::Value(session, TParameterKind::String, BarcodeTypeString))
    BarcodeType = type->toString();
}

void TItemBarcodeValidationOptions::Save(TOracleQuery &query, int currentUser)
{
  // The toggle keeps its value while it says what it said when read.
  const std::optional<QVariant> &validate = FRows[0].Value;
  if (!validate || validate->isNull() || (validate->toLongLong() != 0) != ValidateItemBarcode)
    FRows[0].Value = ValidateItemBarcode ? 1 : 0;
  FRows[1].Value = CharacterSet;
  FRows[2].Value = MinimumLength;
  FRows[3].Value = MaximumLength;
  FRows.Save(query, currentUser);
}

TItemBarcodeValidationOptionsForm::TItemBarcodeValidationOptionsForm(QWidget *owner)
    : TQuarnellForm(owner),
      ValidateItemBarcodeGroupBox(ui::Named(new QGroupBox(this), "ValidateItemBarcodeGroupBox")),
      ValidateItemBarcodeCheckBox(
          ui::Named(new QCheckBox(QStringLiteral("Validate Item Barcode"), ValidateItemBarcodeGroupBox),
                    "ValidateItemBarcodeCheckBox")),
      AlphanumericRadioButton(
          ui::Named(new QRadioButton(QStringLiteral("Alphanumeric"), ValidateItemBarcodeGroupBox),
                    "AlphanumericRadioButton")),
      AlphabeticOnlyRadioButton(
          ui::Named(new QRadioButton(QStringLiteral("Alphabetic Only"), ValidateItemBarcodeGroupBox),
                    "AlphabeticOnlyRadioButton")),
      NumericOnlyRadioButton(
          ui::Named(new QRadioButton(QStringLiteral("Numeric Only"), ValidateItemBarcodeGroupBox),
                    "NumericOnlyRadioButton")),
      MinBarcodeLengthEdit(ui::DigitsEdit(ValidateItemBarcodeGroupBox, "MinBarcodeLengthEdit", 9)),
      MaxBarcodeLengthEdit(ui::DigitsEdit(ValidateItemBarcodeGroupBox, "MaxBarcodeLengthEdit", 9)),
      SaveBtn(ui::Button(this, "SaveBtn", QStringLiteral("Save"), ui::TButtonKind::Default,
                         [this] { SaveBtnClick(); })),
      CancelBtn(ui::Button(this, "CancelBtn", QStringLiteral("Cancel"), ui::TButtonKind::Cancel))
{
  SetName(QStringLiteral("ItemBarcodeValidationOptionsForm"));
  SetCaption(QStringLiteral("Item Barcode Validation"));
  setMinimumSize(474, 200);
  for (QLineEdit *edit : {MinBarcodeLengthEdit, MaxBarcodeLengthEdit})
    StoredIn(edit, QStringLiteral("SYSTEM_NUMERIC.VALUE"));
  auto *group = new QFormLayout(ValidateItemBarcodeGroupBox);
  group->addRow(ValidateItemBarcodeCheckBox);
  group->addRow(AlphanumericRadioButton);
  group->addRow(AlphabeticOnlyRadioButton);
  group->addRow(NumericOnlyRadioButton);
  group->addRow(QStringLiteral("Minimum Barcode Length:"), MinBarcodeLengthEdit);
  group->addRow(QStringLiteral("Maximum Barcode Length:"), MaxBarcodeLengthEdit);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(ValidateItemBarcodeGroupBox);
  layout->addLayout(ui::ButtonRow({SaveBtn, CancelBtn}));
}

TItemBarcodeValidationOptionsForm::~TItemBarcodeValidationOptionsForm() = default;

void TItemBarcodeValidationOptionsForm::SyncWithDb()
{
  FOptions = std::make_unique<TItemBarcodeValidationOptions>(GetSession());
  if (FOptions->BarcodeType == ownBarcodeType) {
    ShowOptions();
    return;
  }
  MessageDlg(SLVBarcodesOnlyMessage, mtError, mbOK, 0);
  ValidateItemBarcodeGroupBox->setEnabled(false);
  SaveBtn->setEnabled(false);
}

void TItemBarcodeValidationOptionsForm::ShowOptions()
{
  ValidateItemBarcodeCheckBox->setChecked(FOptions->ValidateItemBarcode);
  const std::array<QRadioButton *, 3> sets{AlphanumericRadioButton, AlphabeticOnlyRadioButton,
                                           NumericOnlyRadioButton};
  for (size_t set = 0; set < sets.size(); ++set)
    sets[set]->setChecked(int(set) == FOptions->CharacterSet);
  MinBarcodeLengthEdit->setText(QString::number(FOptions->MinimumLength));
  MaxBarcodeLengthEdit->setText(QString::number(FOptions->MaximumLength));
}

void TItemBarcodeValidationOptionsForm::StoreOptions()
{
  FOptions->ValidateItemBarcode = ValidateItemBarcodeCheckBox->isChecked();
  // A set none of the buttons stands for stays as loaded.
  if (AlphanumericRadioButton->isChecked())
    FOptions->CharacterSet = 0;
  else if (AlphabeticOnlyRadioButton->isChecked())
    FOptions->CharacterSet = 1;
  else if (NumericOnlyRadioButton->isChecked())
    FOptions->CharacterSet = 2;
  // An empty edit keeps the value loaded.
  if (!MinBarcodeLengthEdit->text().isEmpty())
    FOptions->MinimumLength = WholeNumber::TakeLarge(MinBarcodeLengthEdit->text());
  if (!MaxBarcodeLengthEdit->text().isEmpty())
    FOptions->MaximumLength = WholeNumber::TakeLarge(MaxBarcodeLengthEdit->text());
}

bool TItemBarcodeValidationOptionsForm::LengthsValid() const
{
  return !FOptions->ValidateItemBarcode || FOptions->MaximumLength <= 0 ||
         FOptions->MaximumLength >= FOptions->MinimumLength;
}

void TItemBarcodeValidationOptionsForm::SaveBtnClick()
{
  // A length its parameter cannot hold is refused as a failed save; the dialog keeps the entries.
  try {
    StoreOptions();
  } catch (const ENumberTooLarge &error) {
    TellSaveFailure(error, {.Other = DbNotUpdatedText()}, true);
    return;
  }
  if (!LengthsValid()) {
    MessageDlg(MaxLessThanMin, mtError, mbOK, 0);
    MaxBarcodeLengthEdit->setFocus();
    return;
  }
  if (RunSave([this](TSaveScope &) { FOptions->Save(*Query, Context().UserId); },
              {.Other = DbNotUpdatedText()}, true))
    SetModalResult(mrOk);
}
