#include "users/PasswordManagement.h"

#include "core/MainDataModule.h"
#include "core/MainWindowServices.h"
#include "core/SafeOracleQuery.h"
#include "core/SystemParameterCopiers.h"
#include "core/SystemParameters.h"
#include "platform/oracle/Session.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/DialogChrome.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// The parameter's value, `missing` when the query found no row.
int valueOr(const TOracleQuery &query, int missing)
{
  return query.Eof() ? missing : query.FieldAsInteger(QStringLiteral("Value"));
}

} // namespace

TPasswordManagementOptions::TPasswordManagementOptions(TOracleSession *session)
{
  TSafeOracleQuery query;
  UseSession(query, session);
  MainDM->SelectSystemToggle(query, SystemParameter::RequireMixedAlphanumeric, SystemParameter::GlobalRow);
  FRequireMixedAlphanumeric = valueOr(query, 0) == 1;
  MainDM->SelectSystemToggle(query, SystemParameter::RequireMixedCase, SystemParameter::GlobalRow);
  FRequireMixedCase = valueOr(query, 0) == 1;
  MainDM->SelectSystemNumeric(query, SystemParameter::MinPasswordLength, SystemParameter::GlobalRow);
  FMinPasswordLength = valueOr(query, 0);
  MainDM->SelectSystemNumeric(query, SystemParameter::LockOutLimit, SystemParameter::GlobalRow);
  FLoginAttemptsBeforeLock = valueOr(query, 0);
  MainDM->SelectSystemNumeric(query, SystemParameter::PasswordHistoryCount, SystemParameter::GlobalRow);
  FPasswordHistoryCount = valueOr(query, 0);
}

void TPasswordManagementOptions::Save(TOracleSession *session) const
{
  TSafeOracleQuery query;
  query.SetSession(session);
  const int global = SystemParameter::GlobalRow;
  MainDM->SetSystemToggle(query, SystemParameter::RequireMixedCase, global, FRequireMixedCase ? 1 : 0);
  MainDM->SetSystemToggle(query, SystemParameter::RequireMixedAlphanumeric, global,
                          FRequireMixedAlphanumeric ? 1 : 0);
  MainDM->SetSystemNumeric(query, SystemParameter::MinPasswordLength, global, FMinPasswordLength);
  MainDM->SetSystemNumeric(query, SystemParameter::LockOutLimit, global, FLoginAttemptsBeforeLock);
  MainDM->SetSystemNumeric(query, SystemParameter::PasswordHistoryCount, global, FPasswordHistoryCount);
  session->Commit();
}

void TPasswordManagementOptions::CopyParameters(TOracleQuery &sourceQuery, TOracleQuery &targetQuery)
{
  TSystemToggleCopier::Copy(SystemParameter::RequireMixedCase, sourceQuery, targetQuery);
  TSystemToggleCopier::Copy(SystemParameter::RequireMixedAlphanumeric, sourceQuery, targetQuery);
  TSystemNumericCopier::Copy(SystemParameter::MinPasswordLength, sourceQuery, targetQuery);
  TSystemNumericCopier::Copy(SystemParameter::LockOutLimit, sourceQuery, targetQuery);
  TSystemNumericCopier::Copy(SystemParameter::PasswordHistoryCount, sourceQuery, targetQuery);
}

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
    edit->installEventFilter(this);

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
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

TPasswordManagementForm::~TPasswordManagementForm() = default;

void TPasswordManagementForm::SyncWithDb()
{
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

bool TPasswordManagementForm::eventFilter(QObject *watched, QEvent *event)
{
  if (event->type() == QEvent::KeyPress && qobject_cast<QLineEdit *>(watched)) {
    auto *keyEvent = static_cast<QKeyEvent *>(event);
    QChar key = keyEvent->key() == Qt::Key_Backspace ? QChar(u'\b')
                : keyEvent->text().isEmpty()         ? QChar()
                                                     : keyEvent->text().at(0);
    // Only typed characters are filtered; moving and deleting keys work as usual.
    if (key.isNull() || (!key.isPrint() && key != u'\b'))
      return TQuarnellForm::eventFilter(watched, event);
    FilterDigitKey(watched, key);
    if (key.isNull())
      return true;
  }
  return TQuarnellForm::eventFilter(watched, event);
}

void TPasswordManagementForm::SaveBtnClick()
{
  FOptions->SetRequireMixedCase(RequireMixedCaseCheckBox->isChecked());
  FOptions->SetRequireMixedAlphanumeric(RequireMixedAlphanumericCheckBox->isChecked());
  try {
    for (QLineEdit *edit :
         {MinPassLengthEdit, NumberPreviousPassNotRepeatedEdit, LogInAttemptsBeforeLockEdit})
      if (edit->text().isEmpty())
        edit->setText(QStringLiteral("0"));
    FOptions->SetMinPasswordLength(StrToInt(MinPassLengthEdit->text()));
    FOptions->SetPasswordHistoryCount(StrToInt(NumberPreviousPassNotRepeatedEdit->text()));
    FOptions->SetLoginAttemptsBeforeLock(StrToInt(LogInAttemptsBeforeLockEdit->text()));
  } catch (...) {
    // A number that does not convert is shown by its conversion error; nothing is written.
    SetModalResult(mrNone);
    throw;
  }
  if (!RunSave([&](TSaveScope &) { FOptions->Save(GetSession()); },
               {.Other = QStringLiteral("The database was not updated.")}, true))
    SetModalResult(mrNone);
}
