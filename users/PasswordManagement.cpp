/*
 * Reads the global password parameters, shows them in a dialog and writes the edited values back.
 * TPasswordManagementOptions binds its own fields to parameter ids, so loading and saving go
 * through one list of bindings. The form's SyncWithDb builds a fresh options object and fills the
 * controls from it; SaveBtnClick puts the controls' values into that same object and saves it.
 * SyncWithDb therefore has to run before Save is pressed, as FOptions is empty until then.
 * CopyParameters needs neither the dialog nor an options object.
 */
#include "users/PasswordManagement.h"

#include "core/MainDataModule.h"
#include "core/MainWindowServices.h"
#include "core/SafeOracleQuery.h"
#include "core/SystemParameterCopiers.h"
#include "core/SystemParameters.h"
#include "platform/oracle/Session.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/DialogChrome.h"
#include "platform/ui/Binder.h"
#include "platform/ui/TextLimit.h"
#include "platform/ui/WholeNumberKeys.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

TPasswordManagementOptions::TPasswordManagementOptions(TOracleSession *session)
{
  using namespace SystemParameter;
  FBindings.AddField(FRequireMixedCase, TParameterKind::Toggle, RequireMixedCase, 0);
  FBindings.AddField(FRequireMixedAlphanumeric, TParameterKind::Toggle, RequireMixedAlphanumeric, 0);
  FBindings.AddField(FMinPasswordLength, TParameterKind::Numeric, MinPasswordLength, 0);
  FBindings.AddField(FLoginAttemptsBeforeLock, TParameterKind::Numeric, LockOutLimit, 0);
  FBindings.AddField(FPasswordHistoryCount, TParameterKind::Numeric, PasswordHistoryCount, 0);
  // Load comes after the bindings because it fills the fields they name; a field bound later would
  // keep its initial 0.
  FBindings.Load(session);
}

void TPasswordManagementOptions::Save(TOracleSession *session, int currentUser) const
{
  // No values are passed: the bindings refer to the fields, so whatever the setters stored last is
  // what gets written.
  FBindings.Save(session, currentUser);
}

// The two rules go through the toggle copier and the three numbers through the numeric one,
// matching the kinds bound in the constructor. A parameter added there needs its own line here, or
// it is left out of the copy.
void TPasswordManagementOptions::CopyParameters(TOracleQuery &sourceQuery, TOracleQuery &targetQuery)
{
  TSystemToggleCopier::Copy(SystemParameter::RequireMixedCase, sourceQuery, targetQuery);
  TSystemToggleCopier::Copy(SystemParameter::RequireMixedAlphanumeric, sourceQuery, targetQuery);
  TSystemNumericCopier::Copy(SystemParameter::MinPasswordLength, sourceQuery, targetQuery);
  TSystemNumericCopier::Copy(SystemParameter::LockOutLimit, sourceQuery, targetQuery);
  TSystemNumericCopier::Copy(SystemParameter::PasswordHistoryCount, sourceQuery, targetQuery);
}

// The controls have the form as parent, so Qt deletes them with it and the raw pointers need no
// clean-up. They are created in the order the header declares them, which is also Qt's default Tab
// order.
TPasswordManagementForm::TPasswordManagementForm(QWidget *owner)
    : TQuarnellForm(owner),
      MinPassLengthLabel(
          ui::Named(new QLabel(QStringLiteral("Minimum password length"), this), "MinPassLengthLabel")),
      MinPassLengthEdit(ui::Named(new QLineEdit(this), "MinPassLengthEdit", 1782)),
      RequireMixedCaseCheckBox(ui::Named(new QCheckBox(QStringLiteral("Require mixed case characters"), this),
                                         "RequireMixedCaseCheckBox", 1783)),
      RequireMixedAlphanumericCheckBox(
          ui::Named(new QCheckBox(QStringLiteral("Require mixed alphanumeric characters"), this),
                    "RequireMixedAlphanumericCheckBox", 1784)),
      NumberPreviousPassNotRepeatedLabel(
          ui::Named(new QLabel(QStringLiteral("Number of previous passwords that may not be repeated"), this),
                    "NumberPreviousPassNotRepeatedLabel")),
      NumberPreviousPassNotRepeatedEdit(
          ui::Named(new QLineEdit(this), "NumberPreviousPassNotRepeatedEdit", 1785)),
      LogInAttemptsBeforeLockLabel(
          ui::Named(new QLabel(QStringLiteral("Number of log-in attempts before account is locked"), this),
                    "LogInAttemptsBeforeLockLabel")),
      LogInAttemptsBeforeLockEdit(ui::Named(new QLineEdit(this), "LogInAttemptsBeforeLockEdit", 1786)),
      SaveBtn(ui::Button(
          this, "SaveBtn", QStringLiteral("Save"), ui::TButtonKind::Ok, [this] { SaveBtnClick(); }, 2)),
      CancelBtn(ui::Button(this, "CancelBtn", QStringLiteral("Cancel"), ui::TButtonKind::Cancel, {}, 3))
{
  SetName(QStringLiteral("PasswordManagementForm"));
  SetCaption(QStringLiteral("Password Management"));
  SetHelpContext(1781);
  for (QLineEdit *edit : {MinPassLengthEdit, NumberPreviousPassNotRepeatedEdit, LogInAttemptsBeforeLockEdit})
    ui::OnKeyPress(edit, [this, edit](QKeyEvent *keyEvent) {
      // The filter answers through key: a typed "7" stays as it is and the handler returns false,
      // while an "a" becomes null and it returns true, which swallows the key.
      QChar key = keyEvent->text().at(0);
      FilterDigitKey(edit, key);
      return key.isNull();
    });
  // Each is a whole number of a numeric parameter: installed last, the fraction filter sees the
  // point before the digit filter swallows it.
  for (QLineEdit *edit : {MinPassLengthEdit, NumberPreviousPassNotRepeatedEdit, LogInAttemptsBeforeLockEdit}) {
    // Nine digits allow at most 999999999, well inside the 64 bits of the fields.
    LimitText(edit, {9, TLengthUnit::Characters});
    ui::RefuseFractions(edit);
    StoredIn(edit, QStringLiteral("SYSTEM_NUMERIC.VALUE"));
  }

  auto *grid = new QGridLayout;
  grid->addWidget(MinPassLengthLabel, 0, 0);
  grid->addWidget(MinPassLengthEdit, 0, 1);
  grid->addWidget(RequireMixedCaseCheckBox, 1, 0, 1, 2);
  grid->addWidget(RequireMixedAlphanumericCheckBox, 2, 0, 1, 2);
  grid->addWidget(NumberPreviousPassNotRepeatedLabel, 3, 0);
  grid->addWidget(NumberPreviousPassNotRepeatedEdit, 3, 1);
  grid->addWidget(LogInAttemptsBeforeLockLabel, 4, 0);
  grid->addWidget(LogInAttemptsBeforeLockEdit, 4, 1);
  auto *buttons = ui::ButtonRow({SaveBtn, CancelBtn});
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(buttons);
  // The dialog keeps the size its layout asks for, so the user cannot resize it.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

TPasswordManagementForm::~TPasswordManagementForm() = default;

void TPasswordManagementForm::SyncWithDb()
{
  // A new object rereads the rows and drops whatever an earlier, failed save had left in the old
  // one.
  FOptions = std::make_unique<TPasswordManagementOptions>(GetSession());
  MinPassLengthEdit->setText(QString::number(FOptions->GetMinPasswordLength()));
  RequireMixedCaseCheckBox->setChecked(FOptions->GetRequireMixedCase());
  RequireMixedAlphanumericCheckBox->setChecked(FOptions->GetRequireMixedAlphanumeric());
  NumberPreviousPassNotRepeatedEdit->setText(QString::number(FOptions->GetPasswordHistoryCount()));
  LogInAttemptsBeforeLockEdit->setText(QString::number(FOptions->GetLoginAttemptsBeforeLock()));
}

void TPasswordManagementForm::FilterDigitKey(QObject *sender, QChar &key)
{
  IMainWindowServices::DigitsOnlyKeyPress(sender, key);
}

void TPasswordManagementForm::SaveBtnClick()
{
  // A stored toggle of 2 reads as off; with the box left clear it stays 2 and is not rewritten to
  // 0.
  FOptions->SetRequireMixedCase(RequireMixedCaseCheckBox->isChecked());
  FOptions->SetRequireMixedAlphanumeric(RequireMixedAlphanumericCheckBox->isChecked());
  try {
    // An empty edit counts as 0. The "0" is put into the edit itself, so the user sees the value
    // that is saved.
    for (QLineEdit *edit :
         {MinPassLengthEdit, NumberPreviousPassNotRepeatedEdit, LogInAttemptsBeforeLockEdit})
      if (edit->text().isEmpty())
        edit->setText(QStringLiteral("0"));
    // If a later conversion fails, the earlier numbers are already in FOptions. That does no harm,
    // because the next attempt sets all of them again before saving.
    FOptions->SetMinPasswordLength(StrToInt64(MinPassLengthEdit->text()));
    FOptions->SetPasswordHistoryCount(StrToInt64(NumberPreviousPassNotRepeatedEdit->text()));
    FOptions->SetLoginAttemptsBeforeLock(StrToInt64(LogInAttemptsBeforeLockEdit->text()));
  } catch (...) {
    // A number that does not convert is shown by its conversion error; nothing is written.
    SetModalResult(mrNone);
    // Rethrown so that the error still reaches the user; mrNone alone would only keep the dialog
    // open.
    throw;
  }
  // When the save does not succeed, the dialog stays open with the user's entries still in the
  // controls.
  if (!RunSave([&](TSaveScope &) { FOptions->Save(GetSession(), Context().UserId); },
               {.Other = QStringLiteral("The database was not updated.")}, true))
    SetModalResult(mrNone);
}
