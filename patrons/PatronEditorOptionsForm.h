// "Patron Cataloging Options": the patron editor options on one form, saved with one button; and
// the tab lists of the standard and the extended patron editor from which the default tab is
// chosen. A failed or refused save is told and leaves the dialog open with the user's entries.
#pragma once

#include "core/QuarnellForm.h"
#include "patrons/PatronEditorOptions.h"
#include "platform/ui/Binder.h"

#include <QList>
#include <QStringList>
#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;
class TDruxComboBox;
class TMessageString;

class TPatronEditorLoader {
public:
  TPatronEditorLoader() = delete;
  // The standard editor's tabs: a tab's number is its position.
  static void LoadStandardTabs(QStringList &tabs);
  // The extended editor's tabs, each with its number (not in the list's order).
  static void LoadExtendedTabs(QStringList &tabs, QList<int> &numbers);
};

class TPatronEditorOptionsForm : public TQuarnellForm {
  Q_OBJECT

public:
  explicit TPatronEditorOptionsForm(QWidget *owner = nullptr);
  ~TPatronEditorOptionsForm() override;

  void SyncWithDb() override;

  TDruxComboBox *const DefaultTabCombo;
  QComboBox *const DefaultCommunicationPrefComboBox;
  QCheckBox *const ValidatePatronPasswordCheckBox;
  QRadioButton *const AlphanumericRadioButton;
  QRadioButton *const AlphabeticOnlyRadioButton;
  QRadioButton *const NumericOnlyRadioButton;
  QLineEdit *const PatronPasswordLengthEdit;
  QLineEdit *const MaximumPassWordLengthEdit;
  QCheckBox *const ValidatePatronPINCheckBox;
  QLineEdit *const MinimumPINLengthEdit;
  QLineEdit *const MaximumPINLengthEdit;
  QCheckBox *const PrimaryPhoneCheckBox;
  QCheckBox *const PasswordCheckBox;
  QCheckBox *const RequirePatronBirthDateCheckBox;
  QCheckBox *const IDVerificationCheckBox;
  QCheckBox *const RequireZipCodeCheckBox;
  QCheckBox *const RequireStateCheckbox;
  QCheckBox *const KeepPatronPasswordsCheckBox;
  QCheckBox *const KeepPatronPINsCheckBox;
  QCheckBox *const SupportAdditionalPatronFieldsCheckBox;
  QCheckBox *const SupportAlternatePatronFieldsCheckbox;
  QCheckBox *const SyncPasswordsCheckBox;
  QCheckBox *const EditRegisteringLibraryCheckBox;
  QCheckBox *const FormatPhoneNumbersCheckBox;
  QLineEdit *const PhoneNumberFormatEdit;
  TButton *const SaveButton;
  TButton *const CancelButton;
  TMessageString *const PasswordMaxLessThanMin;
  TMessageString *const PINMaxLessThanMin;
  TMessageString *const PatronUpdateWarning;
  TMessageString *const NormalizePhoneNumberDataWarning;
  TMessageString *const AsteriskQuestionMarkFormatMessage;
  TMessageString *const AlphaFormatMessage;
  TMessageString *const NumericFormatMessage;

private:
  bool Extended() const;
  void UpdateEnabledStates();
  // Answers true when the key is dropped.
  bool PhoneFormatKeyPress(const QString &text);
  void BirthDateCheckBoxClick();
  void SupportAdditionalPatronFieldsClick();
  void SaveButtonClick();
  // The length check of a validation: false (told, focus on the maximum) when the maximum is 1 or
  // more and below the minimum.
  bool LengthsValid(bool validate, qint64 minimum, qint64 maximum, TMessageString *message,
                    QLineEdit *maximumEdit);

  std::unique_ptr<TPatronEditorOptions> Options;
  TBinder FBinder; // the controls on the options
  QList<int> TabNumbers; // the extended list's tab numbers
  bool LoadedFormatPhoneNumbers = false;
};
