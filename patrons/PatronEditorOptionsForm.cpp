/*
 * Shows the patron editor's options in a dialog and writes them back. SyncWithDb loads an options
 * object, fills the tab list for the interface in use, binds the controls to the object's fields
 * and shows the values. While the person works, the click and toggle handlers only enable, clear
 * or warn; the options object changes when Save takes the controls into it. The save then checks
 * the length limits and writes in a save scope, closing the dialog only on success. SyncWithDb has
 * to run before Save, since both the bindings and the save work on the object it creates.
 */
#include "patrons/PatronEditorOptionsForm.h"

#include "components/DruxComboBox.h"
#include "core/DialogTexts.h"
#include "core/MainDataModule.h"
#include "foundation/Translator.h"
#include "patrons/PatronTypeRecord.h"
#include "platform/ui/Components.h"
#include "platform/ui/DialogChrome.h"
#include "platform/ui/TextLimit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// One tab of the patron editor: the component name and caption from which its shown text is looked
// up, and the number that stands for it in the default tab option.
struct TTab {
  const char *Component;
  const char *Caption;
  int Number;
};

// LoadStandardTabs passes on the texts alone and the form then uses the position as the number, so
// each row's Number must equal its place in the list. A tab put in the middle would shift the
// meaning of the numbers already stored.
const TTab standardTabs[] = {
    {"PatronEditorNameTabString", "Name", 0},
    {"PatronEditorMainAddressTabString", "Main Address", 1},
    {"PatronEditorSecAddressTabString", "Secondary Address", 2},
    {"PatronEditorEmailPhoneTabString", "Email/Phone", 3},
    {"PatronEditorBirthdateTabString", "Birthdate", 4},
    {"PatronEditorCardNumPasswordTabString", "Card Number/Password", 5},
    {"PatronEditorNotesTabString", "Notes", 6},
    {"PatronEditorRegularBlocksTabString", "Blocks", 7},
    {"PatronEditorPassportTabString", "Passport", 8},
    {"PatronEditorAcademicTabString", "Academic Info", 9},
    {"PatronEditorCorporateNameTabString", "Corporate Name", 10},
};

// The order here is the order shown, and it differs from the numbers: Second Guarantor is fifth
// with number 11, and Email/Phone after it has number 4. The numbers also mean other tabs than in
// the standard list: 3 is Guarantor here but Email/Phone there.
const TTab extendedTabs[] = {
    {"PatronEditorNameTabString", "Name", 0},
    {"PatronEditorMainAddressTabString", "Main Address", 1},
    {"PatronEditorSecAddressTabString", "Secondary Address", 2},
    {"PatronEditorGuarantorTabString", "Guarantor", 3},
    {"PatronEditorSecondGuarantorTabString", "Second Guarantor", 11},
    {"PatronEditorEmailPhoneTabString", "Email/Phone", 4},
    {"PatronEditorDatesTabString", "Dates", 5},
    {"PatronEditorIdPasswordTabString", "Identification/Password", 6},
    {"PatronEditorBlocksTabString", "Blocks", 7},
    {"PatronEditorNotesTabString", "Notes", 8},
    {"PatronEditorReadingProgramTabString", "Reading Program", 9},
    {"PatronEditorDisputeLostCountsTabString", "Dispute/Lost Counts", 10},
};

// Any other stored value, and the -1 of a missing row, selects the standard editor.
constexpr int ExtendedInterface = 1;

QRadioButton *radio(QWidget *parent, const char *name, const char *caption)
{
  return ui::Named(new QRadioButton(QString::fromUtf8(caption), parent), name);
}

// The message string gets the form as its owner; the name identifies it and the text is its
// English wording.
TMessageString *message(QObject *owner, const char *name, const char *text)
{
  return new TMessageString(QString::fromLatin1(name), QString::fromUtf8(text), owner);
}

} // namespace

// Gives no numbers back: a caller takes the index of a text as its tab number.
void TPatronEditorLoader::LoadStandardTabs(QStringList &tabs)
{
  tabs.clear();
  for (const TTab &tab : standardTabs)
    tabs << GeneralModuleText(tab.Component, tab.Caption);
}

// Fills two lists in parallel, so that numbers[i] belongs to tabs[i]. Both are cleared first,
// which keeps them aligned when the caller passes lists already in use.
void TPatronEditorLoader::LoadExtendedTabs(QStringList &tabs, QList<int> &numbers)
{
  tabs.clear();
  numbers.clear();
  for (const TTab &tab : extendedTabs) {
    tabs << GeneralModuleText(tab.Component, tab.Caption);
    numbers << tab.Number;
  }
}

// Creates the controls and messages, lays them out and connects the handlers. No option is read
// here, so the tab list stays empty and the boxes show no stored values until SyncWithDb runs.
TPatronEditorOptionsForm::TPatronEditorOptionsForm(QWidget *owner)
    : TQuarnellForm(owner), DefaultTabCombo(ui::Named(new TDruxComboBox(this), "DefaultTabCombo")),
      DefaultCommunicationPrefComboBox(
          ui::Combo(this, "DefaultCommunicationPrefComboBox",
                    {QStringLiteral("Paper"), QStringLiteral("E-mail"), QStringLiteral("Text"),
                     QStringLiteral("Text and E-mail")})),
      ValidatePatronPasswordCheckBox(
          ui::Check(this, "ValidatePatronPasswordCheckBox", "Validate Patron Password")),
      AlphanumericRadioButton(radio(this, "AlphanumericRadioButton", "Alphanumeric")),
      AlphabeticOnlyRadioButton(radio(this, "AlphabeticOnlyRadioButton", "Alphabetic Only")),
      NumericOnlyRadioButton(radio(this, "NumericOnlyRadioButton", "Numeric Only")),
      PatronPasswordLengthEdit(ui::DigitsEdit(this, "PatronPasswordLengthEdit", 9)),
      MaximumPassWordLengthEdit(ui::DigitsEdit(this, "MaximumPassWordLengthEdit", 9)),
      ValidatePatronPINCheckBox(ui::Check(this, "ValidatePatronPINCheckBox", "Validate Patron PIN")),
      MinimumPINLengthEdit(ui::DigitsEdit(this, "MinimumPINLengthEdit", 9)),
      MaximumPINLengthEdit(ui::DigitsEdit(this, "MaximumPINLengthEdit", 9)),
      PrimaryPhoneCheckBox(ui::Check(this, "PrimaryPhoneCheckBox", "Primary Phone")),
      PasswordCheckBox(ui::Check(this, "PasswordCheckBox", "Password")),
      RequirePatronBirthDateCheckBox(ui::Check(this, "RequirePatronBirthDateCheckBox", "Valid Birth Date")),
      IDVerificationCheckBox(ui::Check(this, "IDVerificationCheckBox", "Verify ID")),
      RequireZipCodeCheckBox(ui::Check(this, "RequireZipCodeCheckBox", "ZIP code")),
      RequireStateCheckbox(ui::Check(this, "RequireStateCheckbox", "State")),
      KeepPatronPasswordsCheckBox(
          ui::Check(this, "KeepPatronPasswordsCheckBox", "Keep unencrypted patron record passwords")),
      KeepPatronPINsCheckBox(
          ui::Check(this, "KeepPatronPINsCheckBox", "Keep unencrypted patron record PINs")),
      SupportAdditionalPatronFieldsCheckBox(
          ui::Check(this, "SupportAdditionalPatronFieldsCheckBox",
                    "Support selection of controlled values in patron record")),
      SupportAlternatePatronFieldsCheckbox(
          ui::Check(this, "SupportAlternatePatronFieldsCheckbox",
                    " Also support selection of alternate controlled values ")),
      SyncPasswordsCheckBox(
          ui::Check(this, "SyncPasswordsCheckBox", "Synchronize passwords using the first primary barcode")),
      EditRegisteringLibraryCheckBox(
          ui::Check(this, "EditRegisteringLibraryCheckBox", "Edit Registering Library")),
      FormatPhoneNumbersCheckBox(
          ui::Check(this, "FormatPhoneNumbersCheckBox", "Format patron phone numbers")),
      PhoneNumberFormatEdit(ui::Named(new QLineEdit(this), "PhoneNumberFormatEdit")),
      SaveButton(ui::Button(this, "SaveButton", QStringLiteral("Save"), ui::TButtonKind::Default,
                            [this] { SaveButtonClick(); })),
      CancelButton(ui::Button(this, "CancelButton", QStringLiteral("Cancel"), ui::TButtonKind::Cancel)),
      PasswordMaxLessThanMin(message(
          this, "PasswordMaxLessThanMin",
          "The Maximum Password Length must be greater than or equal to the Minimum Password Length.")),
      PINMaxLessThanMin(
          message(this, "PINMaxLessThanMin",
                  "The Maximum PIN Length must be greater than or equal to the Minimum PIN Length.")),
      PatronUpdateWarning(
          message(this, "PatronUpdateWarning",
                  "This database is currently configured for Automatic Patron Type Updates. "
                  "Turning off Patron Birth Date Validation could result in patrons no longer "
                  "being updated.")),
      NormalizePhoneNumberDataWarning(message(
          this, "NormalizePhoneNumberDataWarning",
          "You have turned patron phone number formatting On. We recommend you execute Ossander.sh.")),
      AsteriskQuestionMarkFormatMessage(
          message(this, "AsteriskQuestionMarkFormatMessage",
                  "Sorry, asterisks and question marks cannot be used in the phone number format.")),
      AlphaFormatMessage(message(this, "AlphaFormatMessage",
                                 "Sorry, alphabetic characters cannot be used in the phone number format.")),
      NumericFormatMessage(message(this, "NumericFormatMessage",
                                   "Sorry, the only numeric value that can be used to define a phone number "
                                   "format is a 9  (which will require a number in that position)."))
{
  SetName(QStringLiteral("PatronEditorOptionsForm"));
  SetCaption(QStringLiteral("Patron Cataloging Options"));
  LimitToColumn(PhoneNumberFormatEdit, "SYSTEM_STRING", "STRING_VALUE");

  auto *choices = new QFormLayout;
  choices->addRow(QStringLiteral("Default Patron Editor tab when editing:"), DefaultTabCombo);
  choices->addRow(QStringLiteral("Default Communication Preference:"), DefaultCommunicationPrefComboBox);

  auto *password = new QFormLayout;
  password->addRow(ValidatePatronPasswordCheckBox);
  // The three buttons keep the form as their common parent. Qt makes radio buttons with the same
  // parent exclusive, so checking one clears the others without a button group; spreading them
  // over different parents would end that.
  for (QRadioButton *button : {AlphanumericRadioButton, AlphabeticOnlyRadioButton, NumericOnlyRadioButton})
    password->addRow(button);
  password->addRow(QStringLiteral("Minimum Password Length:"), PatronPasswordLengthEdit);
  password->addRow(QStringLiteral("Maximum Password Length:"), MaximumPassWordLengthEdit);
  password->addRow(ValidatePatronPINCheckBox);
  password->addRow(QStringLiteral("Minimum PIN Length:"), MinimumPINLengthEdit);
  password->addRow(QStringLiteral("Maximum PIN Length:"), MaximumPINLengthEdit);

  auto *required =
      ui::Named(new QGroupBox(QStringLiteral("Required Fields"), this), "RequiredFieldsGroupBox");
  auto *requiredRows = new QVBoxLayout(required);
  for (QCheckBox *box : {PrimaryPhoneCheckBox, PasswordCheckBox, RequirePatronBirthDateCheckBox,
                         IDVerificationCheckBox, RequireZipCodeCheckBox, RequireStateCheckbox}) {
    // The boxes were created as children of the form and move into the group here, so that they
    // are shown, hidden and enabled along with it.
    box->setParent(required);
    requiredRows->addWidget(box);
  }

  auto *other = ui::Named(new QGroupBox(QStringLiteral("Other Fields"), this), "OtherFieldsGroupBox");
  auto *otherRows = new QVBoxLayout(other);
  for (QWidget *box : {KeepPatronPasswordsCheckBox, KeepPatronPINsCheckBox,
                       SupportAdditionalPatronFieldsCheckBox, SupportAlternatePatronFieldsCheckbox,
                       SyncPasswordsCheckBox, EditRegisteringLibraryCheckBox, FormatPhoneNumbersCheckBox}) {
    box->setParent(other);
    otherRows->addWidget(box);
  }
  auto *phone = new QHBoxLayout;
  phone->addWidget(new QLabel(QStringLiteral("for display, normalize searches"), other));
  PhoneNumberFormatEdit->setParent(other);
  phone->addWidget(PhoneNumberFormatEdit);
  otherRows->addLayout(phone);

  auto *columns = new QHBoxLayout;
  columns->addLayout(password);
  auto *fields = new QVBoxLayout;
  fields->addWidget(required);
  fields->addWidget(other);
  columns->addLayout(fields);
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(choices);
  layout->addLayout(columns);
  layout->addLayout(ui::ButtonRow({SaveButton, CancelButton}));

  // The toggled signal also comes when code changes a box, so the dependent controls follow while
  // the stored values are being shown as well as when the person clicks.
  for (QCheckBox *box :
       {ValidatePatronPasswordCheckBox, ValidatePatronPINCheckBox, FormatPhoneNumbersCheckBox})
    connect(box, &QCheckBox::toggled, this, [this] { UpdateEnabledStates(); });
  // Here and for the birth date box the signal is clicked, which Qt sends for the person's action
  // and not for setChecked. Showing the stored options therefore neither clears the alternate box
  // nor brings up the update warning.
  connect(SupportAdditionalPatronFieldsCheckBox, &QCheckBox::clicked, this,
          [this] { SupportAdditionalPatronFieldsClick(); });
  connect(RequirePatronBirthDateCheckBox, &QCheckBox::clicked, this, [this] { BirthDateCheckBoxClick(); });
  // The handler answers true for a key it has refused and told the person about, false for one
  // that may go on to the edit.
  ui::OnKeyPress(PhoneNumberFormatEdit,
                 [this](QKeyEvent *event) { return PhoneFormatKeyPress(event->text()); });
}

TPatronEditorOptionsForm::~TPatronEditorOptionsForm() = default;

// Reads the loaded options, so it may be called only after SyncWithDb has created them.
bool TPatronEditorOptionsForm::Extended() const
{
  return Options->PatronEditorInterface() == ExtendedInterface;
}

// The steps depend on their order: the options tell which interface is in use, the interface
// decides the tab list and which controls are bound, and the values can be shown only once the
// list is filled and the bindings exist.
void TPatronEditorOptionsForm::SyncWithDb()
{
  // The bindings made below refer to fields of this object, so a new object needs a new set of
  // them; that is why the binder is reset before anything is bound.
  Options = std::make_unique<TPatronEditorOptions>(GetSession());
  TPatronEditorOptions &o = *Options;
  // Each entry of the tab list keeps its tab number: a position in the standard list.
  QStringList tabs;
  if (Extended())
    TPatronEditorLoader::LoadExtendedTabs(tabs, TabNumbers);
  else
    TPatronEditorLoader::LoadStandardTabs(tabs);
  // The tab number goes in as the entry's data, since the position will not do for the extended
  // list: its entry at index 4 carries 11 and the one at index 5 carries 4. In the standard list
  // the index is itself the number.
  for (int i = 0; i < tabs.size(); ++i)
    DefaultTabCombo->addItem(tabs[i], Extended() ? TabNumbers[i] : i);

  // Every option is taken on each save, changed or not: a refused save takes them again.
  FBinder = TBinder();
  const auto bind = [this](QWidget *control, auto &field) { FBinder.Bind(control, field, true); };
  if (Extended()) {
    // Without a selection the stored tab stays; the three boxes are not the extended editor's.
    bind(DefaultTabCombo, o.DefaultEditorTab);
    // Hidden and left unbound, so their options keep the values loaded and Save writes those back
    // unchanged. For a row that was missing, this writes its default.
    for (QCheckBox *box : {IDVerificationCheckBox, RequireZipCodeCheckBox, RequireStateCheckbox})
      box->hide();
  } else {
    FBinder.BindChoice(DefaultTabCombo, o.DefaultEditorTab, qint64(-1));
    bind(IDVerificationCheckBox, o.VerifyId);
    bind(RequireZipCodeCheckBox, o.RequireZipCode);
    bind(RequireStateCheckbox, o.RequireState);
  }
  FBinder.BindChoice(DefaultCommunicationPrefComboBox, o.DefaultCommunicationPreference, qint64(-1));
  bind(ValidatePatronPasswordCheckBox, o.ValidatePatronPassword);
  // One binding serves all three buttons, because together they show a single code. A stored 2
  // checks Numeric Only and comes back as 2; a stored 5 would check none of them and remain 5
  // until the person picks a button.
  FBinder.Add({AlphanumericRadioButton,
               [this] {
                 AlphanumericRadioButton->setChecked(Options->PasswordCharacters == 0);
                 AlphabeticOnlyRadioButton->setChecked(Options->PasswordCharacters == 1);
                 NumericOnlyRadioButton->setChecked(Options->PasswordCharacters == 2);
               },
               [this] {
                 // None checked (a code none of them stands for): the stored code stays.
                 if (AlphanumericRadioButton->isChecked())
                   Options->PasswordCharacters = 0;
                 else if (AlphabeticOnlyRadioButton->isChecked())
                   Options->PasswordCharacters = 1;
                 else if (NumericOnlyRadioButton->isChecked())
                   Options->PasswordCharacters = 2;
               }});
  bind(PatronPasswordLengthEdit, o.MinimumPasswordLength);
  bind(MaximumPassWordLengthEdit, o.MaximumPasswordLength);
  bind(ValidatePatronPINCheckBox, o.ValidatePatronPin);
  bind(MinimumPINLengthEdit, o.MinimumPinLength);
  bind(MaximumPINLengthEdit, o.MaximumPinLength);
  for (QWidget *edit : {PatronPasswordLengthEdit, MaximumPassWordLengthEdit, MinimumPINLengthEdit, MaximumPINLengthEdit})
    StoredIn(edit, QStringLiteral("SYSTEM_NUMERIC.VALUE"));
  bind(PrimaryPhoneCheckBox, o.RequirePrimaryPhone);
  bind(PasswordCheckBox, o.RequirePassword);
  bind(RequirePatronBirthDateCheckBox, o.RequireValidBirthDate);
  bind(KeepPatronPasswordsCheckBox, o.KeepUnencryptedPasswords);
  bind(KeepPatronPINsCheckBox, o.KeepUnencryptedPins);
  bind(SupportAdditionalPatronFieldsCheckBox, o.SupportControlledValues);
  bind(SupportAlternatePatronFieldsCheckbox, o.SupportAlternateControlledValues);
  bind(SyncPasswordsCheckBox, o.SyncPasswordsByFirstPrimaryBarcode);
  bind(EditRegisteringLibraryCheckBox, o.EditRegisteringLibrary);
  bind(FormatPhoneNumbersCheckBox, o.FormatPhoneNumbers);
  bind(PhoneNumberFormatEdit, o.PhoneNumberFormat);
  // Runs after the last binding is made, so that every bound control gets its stored value.
  FBinder.ShowAll();

  // Set directly because the click handler that normally does this does not run when the stored
  // values are shown.
  SupportAlternatePatronFieldsCheckbox->setEnabled(o.SupportControlledValues);
  // Remembered apart from the options, whose own field is overwritten when Save takes the
  // controls. Save needs the loaded state to tell whether formatting is being turned on.
  LoadedFormatPhoneNumbers = o.FormatPhoneNumbers;
  // Called even though the boxes are connected to it: Qt sends toggled only on a change, so a box
  // that was unchecked and stays unchecked gives no signal, and its edits would remain enabled.
  UpdateEnabledStates();
}

// Derives the enabled state afresh from the three boxes, so it can be called at any time and in
// any order. Disabling an edit leaves its text in place, and it is there again when the box is
// checked once more.
void TPatronEditorOptionsForm::UpdateEnabledStates()
{
  const bool password = ValidatePatronPasswordCheckBox->isChecked();
  for (QWidget *control : std::initializer_list<QWidget *>{AlphanumericRadioButton, AlphabeticOnlyRadioButton,
                                                           NumericOnlyRadioButton, PatronPasswordLengthEdit,
                                                           MaximumPassWordLengthEdit})
    control->setEnabled(password);
  MinimumPINLengthEdit->setEnabled(ValidatePatronPINCheckBox->isChecked());
  MaximumPINLengthEdit->setEnabled(ValidatePatronPINCheckBox->isChecked());
  PhoneNumberFormatEdit->setEnabled(FormatPhoneNumbersCheckBox->isChecked());
}

// Returns true when the key is refused. Asterisks, question marks, the letters A to Z in either
// case and the digits 0 to 8 each lead to their message; everything else passes. Typing (999)
// 999-9999 thus raises no message, while a 5 is refused.
bool TPatronEditorOptionsForm::PhoneFormatKeyPress(const QString &text)
{
  // Keys that yield no text, such as the arrows, have nothing to check. Backspace may arrive as a
  // single control character, which goes through the tests below and matches none of them.
  if (text.size() != 1)
    return false;
  const QChar key = text[0];
  TMessageString *refusal = nullptr;
  if (key == u'*' || key == u'?')
    refusal = AsteriskQuestionMarkFormatMessage;
  else if ((key >= u'A' && key <= u'Z') || (key >= u'a' && key <= u'z'))
    refusal = AlphaFormatMessage;
  else if (key >= u'0' && key <= u'8')
    refusal = NumericFormatMessage;
  if (!refusal)
    return false;
  TStringTranslator::ShowFormMessage(this, refusal, mtWarning, mbOK, 0);
  return true;
}

// The alternate values depend on the controlled values, so turning the latter off also unchecks
// the alternate box. Turning them on again only enables that box; its earlier state is not
// restored.
void TPatronEditorOptionsForm::SupportAdditionalPatronFieldsClick()
{
  const bool supported = SupportAdditionalPatronFieldsCheckBox->isChecked();
  SupportAlternatePatronFieldsCheckbox->setEnabled(supported);
  if (!supported)
    SupportAlternatePatronFieldsCheckbox->setChecked(false);
}

// Warns when the person turns validation off while some patron type is set to change with age. It
// is only a warning: the box stays unchecked and the save is not prevented. Turning validation on
// needs no check.
void TPatronEditorOptionsForm::BirthDateCheckBoxClick()
{
  if (RequirePatronBirthDateCheckBox->isChecked())
    return;
  // Patron types of other institutions load with their defaults and so never count.
  MainDM->LoadPatronTypes();
  for (const TPatronTypeRecord &type : MainDM->PatronTypes) {
    // The patron type's record is read for the current institution, one for each type until a
    // match is found, so the check costs more the later a match comes.
    const TPatronRecord record(GetSession(), MainDM->InstitutionId, type.PatronTypeId);
    // Both are needed for an automatic update: an age above zero at which it happens and a type to
    // change to. An age of 18 with no next type does not count.
    if (record.UpdateAge > 0 && !record.NextPatronType.isEmpty()) {
      TStringTranslator::ShowFormMessage(this, PatronUpdateWarning, mtWarning, mbOK, 0);
      // One such type is enough, so the warning appears once however many there are.
      return;
    }
  }
}

// True when the limits may be saved. They pass unchecked when validation is off or the maximum is
// below 1, which means no maximum. Otherwise the maximum must reach the minimum: 6 and 6 pass, 6
// and 0 pass, but a minimum of 6 with a maximum of 4 is refused.
bool TPatronEditorOptionsForm::LengthsValid(bool validate, qint64 minimum, qint64 maximum,
                                            TMessageString *message, QLineEdit *maximumEdit)
{
  if (!validate || maximum < 1 || maximum >= minimum)
    return true;
  TStringTranslator::ShowFormMessage(this, message, mtError, mbOK, 0);
  // Comes after the message has been closed, so the person returns straight to the field to
  // correct.
  maximumEdit->setFocus();
  return false;
}

// Takes the controls, warns, checks and writes, in that order. A refusal leaves the dialog open
// with the entries in the controls, and the next click starts again from them.
void TPatronEditorOptionsForm::SaveButtonClick()
{
  TPatronEditorOptions &o = *Options;
  // Has to come first, because the tests below and the write read the options and not the
  // controls.
  FBinder.TakeAll();
  // Only a change from off to on brings the advice; formatting that was already on when loaded
  // gives none. The save goes on after it.
  if (!LoadedFormatPhoneNumbers && o.FormatPhoneNumbers)
    TStringTranslator::ShowFormMessage(this, NormalizePhoneNumberDataWarning, mtWarning, mbOK, 0);
  // The password limits are tested first, and if they fail the PIN limits are not looked at, so
  // the person gets one message at a time with the focus on the field it concerns.
  if (!LengthsValid(o.ValidatePatronPassword, o.MinimumPasswordLength, o.MaximumPasswordLength,
                    PasswordMaxLessThanMin, MaximumPassWordLengthEdit) ||
      !LengthsValid(o.ValidatePatronPin, o.MinimumPinLength, o.MaximumPinLength, PINMaxLessThanMin,
                    MaximumPINLengthEdit))
    return;
  // A failed save is told and leaves the dialog open with the entries.
  if (RunSave([this](TSaveScope &) { Options->Save(*Query, Context().UserId); },
              {.Other = DbNotUpdatedText()}, true))
    SetModalResult(mrOk);
}
