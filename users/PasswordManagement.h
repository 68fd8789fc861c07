// The global password rules of staff users (character rules, minimum length, log-on attempts before
// an account is locked, passwords that may not be repeated) and the "Password Management" dialog that
// edits them.
#pragma once

#include "core/QuarnellForm.h"
#include "core/SystemParameters.h"
#include "users/ParameterIds.h"

#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class TButton;
class TOracleQuery;
class TOracleSession;

// The five global parameters; a missing row reads as off or 0.
class TPasswordManagementOptions {
public:
  // Reads the parameters on the session.
  explicit TPasswordManagementOptions(TOracleSession *session);

  // A rule is on when its toggle holds 1; set to what it already says, the toggle keeps its value.
  bool GetRequireMixedCase() const { return FRequireMixedCase == 1; }
  void SetRequireMixedCase(bool value) { setRule(FRequireMixedCase, value); }
  bool GetRequireMixedAlphanumeric() const { return FRequireMixedAlphanumeric == 1; }
  void SetRequireMixedAlphanumeric(bool value) { setRule(FRequireMixedAlphanumeric, value); }
  // The numbers are held as wide as their column (64 bits).
  qint64 GetMinPasswordLength() const { return FMinPasswordLength; }
  void SetMinPasswordLength(qint64 value) { FMinPasswordLength = value; }
  qint64 GetLoginAttemptsBeforeLock() const { return FLoginAttemptsBeforeLock; }
  void SetLoginAttemptsBeforeLock(qint64 value) { FLoginAttemptsBeforeLock = value; }
  qint64 GetPasswordHistoryCount() const { return FPasswordHistoryCount; }
  void SetPasswordHistoryCount(qint64 value) { FPasswordHistoryCount = value; }

  // Writes the five global rows on the session; nothing is committed (the caller's save scope
  // commits). A row another workstation changed since it was read stops the save
  // (EChangedElsewhere).
  void Save(TOracleSession *session, int currentUser) const;
  // Copies the five parameters from the source database to the target; nothing is committed.
  static void CopyParameters(TOracleQuery &sourceQuery, TOracleQuery &targetQuery);

private:
  static void setRule(qint64 &toggle, bool on)
  {
    if (on != (toggle == 1))
      toggle = on ? 1 : 0;
  }

  qint64 FRequireMixedCase = 0;
  qint64 FRequireMixedAlphanumeric = 0;
  qint64 FMinPasswordLength = 0;
  qint64 FLoginAttemptsBeforeLock = 0;
  qint64 FPasswordHistoryCount = 0;
  TParameterBindings FBindings;
};

class TPasswordManagementForm : public TQuarnellForm {
  Q_OBJECT

public:
  explicit TPasswordManagementForm(QWidget *owner = nullptr);
  ~TPasswordManagementForm() override;

  QLabel *MinPassLengthLabel;
  QLineEdit *MinPassLengthEdit;
  QCheckBox *RequireMixedCaseCheckBox;
  QCheckBox *RequireMixedAlphanumericCheckBox;
  QLabel *NumberPreviousPassNotRepeatedLabel;
  QLineEdit *NumberPreviousPassNotRepeatedEdit;
  QLabel *LogInAttemptsBeforeLockLabel;
  QLineEdit *LogInAttemptsBeforeLockEdit;
  TButton *SaveBtn;
  TButton *CancelBtn;

  void SyncWithDb() override;
  // Key filter of the three number edits: digits and backspace pass, any other key becomes the
  // null character, which is swallowed.
  void FilterDigitKey(QObject *sender, QChar &key);

private:
  void SaveBtnClick();

  std::unique_ptr<TPasswordManagementOptions> FOptions;
};
