// The "Log-in" dialog: logs an Oracle session on and checks a staff user. Purpose 0 does both for
// the main session, purpose 1 only the database account of a copy session, purpose 2 only the
// staff user of the parameter copy. The last user name and database are remembered per user.
#pragma once

#include "platform/oracle/Session.h"
#include "platform/ui/Components.h"
#include "platform/ui/Forms.h"
#include "core/MainDataModule.h"

#include <QPointer>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;

class TOracleLogonForm : public TForm, public ILogonForm {
  Q_OBJECT

public:
  explicit TOracleLogonForm(QWidget *owner = nullptr);

  // Set by the creator before the form is shown.
  QPointer<TOracleSession> Session;
  int Purpose = 0;
  void SetLogon(TOracleSession *session, int purpose) override
  {
    Session = session;
    Purpose = purpose;
  }

  QGroupBox *OracleLoginGroupBox;
  QLabel *OracleUserNameLabel;
  QLabel *OraclePasswordLabel;
  QLabel *OracleDBLabel;
  QLineEdit *OracleUsernameEdit;
  QLineEdit *OraclePasswordEdit;
  QComboBox *DatabaseCombo;
  QCheckBox *RememberLogin;
  // Purpose 2 alone: why the staff user is asked and on which database he is checked.
  QLabel *SecondUserLabel;
  QGroupBox *SelvarLoginGroupBox;
  QLabel *SelvarUserNameLabel;
  QLabel *SelvarPasswordLabel;
  QLineEdit *SelvarUserNameEdit;
  QLineEdit *SelvarPasswordEdit;
  TButton *OkBtn;
  TButton *CancelBtn;
  TMessageString *InvalidUserPasswordMessage;
  TMessageString *InvalidDbMessage;
  TMessageString *ConnectionFailedMessage;

  // Failed log-ons during this showing: refused staff users and wrong database accounts.
  int FailCount() const { return FFailCount; }

  // Makes this the log-on form of the main data module.
  static void Register();

protected:
  void FormShow() override;
  bool event(QEvent *event) override;

private:
  void OkBtnClick();
  void fullLogOn();
  void oracleLogOn();
  void secondUserCheck();
  // Copies the three Oracle fields into the session and logs it on afresh.
  void logSessionOn();
  void restorePreviousConnection();
  void writeRememberedLogin();
  void showError(const TMessageString *message, int dlgType = mtError);
  void showOracleError(int errorCode, const QString &message);
  // Shows the error of a database log-on; a wrong account or password counts as a failed log-on.
  // True when that was the fourth failure.
  bool oracleLogOnFailed(const EOracleError &error);
  // Makes ready what OK needs, once the form is painted.
  void readyAhead();

  int FFailCount = 0;
  // Shown and not painted yet: the form's first paint readies what OK needs.
  bool FReadyAfterPaint = false;
};
