#include "shell/OracleLogonForm.h"

#include "core/DialogFactory.h"
#include "core/SubsystemLoader.h"
#include "foundation/Translator.h"
#include "platform/oracle/OpenAhead.h"
#include "platform/oracle/OracleError.h"
#include "platform/oracle/PasswordHash.h"
#include "platform/oracle/Session.h"
#include "platform/registry/Registry.h"
#include "shell/MainForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>

namespace {

// The key the library system's staff client keeps its log-on in as well.
const QString logonKey = QStringLiteral("\\Software\\Drux\\Kestrin");
const QString rememberValue = QStringLiteral("Remember Connection Information");
const QString userNameValue = QStringLiteral("Username");
const QString databaseValue = QStringLiteral("Database");

QLabel *label(QWidget *parent, const char *name, const char *caption)
{
  return ui::Named(new QLabel(QString::fromLatin1(caption), parent), name);
}

QLineEdit *edit(QWidget *parent, const char *name, int helpContext, bool password)
{
  auto *result = ui::Named(new QLineEdit(parent), name, helpContext);
  if (password)
    result->setEchoMode(QLineEdit::Password);
  return result;
}

// Opens the database the form names for its log-on while the form waits for the user (only then:
// a form that closes leaves its field too).
void openDatabaseAhead(TOracleLogonForm &form)
{
  const QString database = form.DatabaseCombo->currentText();
  if (form.IsModal() && form.Session && form.Purpose != 2 && !database.trimmed().isEmpty())
    oracle::OpenDatabaseAhead(database);
}

} // namespace

TOracleLogonForm::TOracleLogonForm(QWidget *owner) : TForm(owner)
{
  SetName(QStringLiteral("OracleLogonForm"));
  SetCaption(QStringLiteral("Log-in"));
  SetHelpContext(1613);

  OracleLoginGroupBox =
      ui::Named(new QGroupBox(QStringLiteral("Oracle Log-in"), this), "OracleLoginGroupBox", 1660);
  OracleUserNameLabel = label(OracleLoginGroupBox, "OracleUserNameLabel", "Username");
  OraclePasswordLabel = label(OracleLoginGroupBox, "OraclePasswordLabel", "Password");
  OracleDBLabel = label(OracleLoginGroupBox, "OracleDBLabel", "Database");
  OracleUsernameEdit = edit(OracleLoginGroupBox, "OracleUsernameEdit", 1614, false);
  OraclePasswordEdit = edit(OracleLoginGroupBox, "OraclePasswordEdit", 1635, true);
  DatabaseCombo = ui::Named(new QComboBox(OracleLoginGroupBox), "DatabaseCombo", 1636);
  DatabaseCombo->setEditable(true);
  RememberLogin =
      ui::Named(new QCheckBox(QStringLiteral("Remember Log-in"), OracleLoginGroupBox), "RememberLogin", 1637);
  auto *oracleLayout = new QGridLayout(OracleLoginGroupBox);
  oracleLayout->addWidget(OracleUserNameLabel, 0, 0);
  oracleLayout->addWidget(OracleUsernameEdit, 0, 1);
  oracleLayout->addWidget(OraclePasswordLabel, 1, 0);
  oracleLayout->addWidget(OraclePasswordEdit, 1, 1);
  oracleLayout->addWidget(OracleDBLabel, 2, 0);
  oracleLayout->addWidget(DatabaseCombo, 2, 1);
  oracleLayout->addWidget(RememberLogin, 3, 1);

  SecondUserLabel = ui::Named(new QLabel(this), "SecondUserLabel");
  SecondUserLabel->setWordWrap(true);
  SelvarLoginGroupBox =
      ui::Named(new QGroupBox(QStringLiteral("Selvar Log-in"), this), "SelvarLoginGroupBox", 1661);
  SelvarUserNameLabel = label(SelvarLoginGroupBox, "SelvarUserNameLabel", "Username");
  SelvarPasswordLabel = label(SelvarLoginGroupBox, "SelvarPasswordLabel", "Password");
  SelvarUserNameEdit = edit(SelvarLoginGroupBox, "SelvarUserNameEdit", 170, false);
  SelvarPasswordEdit = edit(SelvarLoginGroupBox, "SelvarPasswordEdit", 171, true);
  auto *selvarLayout = new QGridLayout(SelvarLoginGroupBox);
  selvarLayout->addWidget(SelvarUserNameLabel, 0, 0);
  selvarLayout->addWidget(SelvarUserNameEdit, 0, 1);
  selvarLayout->addWidget(SelvarPasswordLabel, 1, 0);
  selvarLayout->addWidget(SelvarPasswordEdit, 1, 1);

  OkBtn = ui::Named(new TButton(QStringLiteral("OK"), this), "OkBtn", 172);
  OkBtn->SetDefault(true);
  OkBtn->SetOnClick([this] { OkBtnClick(); });
  CancelBtn = ui::Named(new TButton(QStringLiteral("Cancel"), this), "CancelBtn", 173);
  CancelBtn->SetCancel(true);
  CancelBtn->SetModalResult(mrCancel);
  auto *buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(OkBtn);
  buttons->addWidget(CancelBtn);

  auto *layout = new QVBoxLayout(this);
  layout->addWidget(OracleLoginGroupBox);
  layout->addWidget(SecondUserLabel);
  layout->addWidget(SelvarLoginGroupBox);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  InvalidUserPasswordMessage =
      new TMessageString(QStringLiteral("InvalidUserPasswordMessage"),
                         QStringLiteral("Invalid username or password. Login denied."), this);
  InvalidDbMessage = new TMessageString(QStringLiteral("InvalidDbMessage"),
                                        QStringLiteral("Invalid database. Logon denied."), this);
  ConnectionFailedMessage = new TMessageString(
      QStringLiteral("ConnectionFailedMessage"),
      QStringLiteral("Failed to establish a connection. The previous connection will be restored."), this);

  // The database the user names is opened while he fills in the rest, when he leaves its field or
  // picks it from the list, so that OK has only the account to check (which it checks in full).
  // One that cannot be opened is reported at OK as before; one opened and not logged on to is
  // closed with the form.
  const auto openAhead = [this] { openDatabaseAhead(*this); };
  connect(DatabaseCombo->lineEdit(), &QLineEdit::editingFinished, this, openAhead);
  connect(DatabaseCombo, &QComboBox::textActivated, this, openAhead);
  connect(this, &TForm::ModalFinished, this, [] { oracle::ForgetDatabaseAhead(); });

  // "What's This?" on any control shows its help through the main window's pop-up menu.
  if (MainForm)
    for (QObject *component : Components())
      if (auto *control = qobject_cast<QWidget *>(component))
        ui::SetPopupMenu(control, MainForm->WhatsThisPopupMenu);
}

void TOracleLogonForm::Register()
{
  class TMaker : public ILogonFormMaker {
  public:
    TForm *Create() override
    {
      return CreateDialog(MainWindowConnection ? MainWindowConnection->Window() : nullptr, nullptr,
                          FormClassOf<TOracleLogonForm>());
    }
  };
  InstallService<ILogonFormMaker>(std::make_shared<TMaker>());
}

void TOracleLogonForm::FormShow()
{
  // What OK needs is made ready once the form is painted, so that the user sees the form at once.
  FReadyAfterPaint = true;
  // The purposes differ only in the group boxes they show; the layout sizes the form.
  OracleLoginGroupBox->setVisible(Purpose != 2);
  SelvarLoginGroupBox->setVisible(Purpose != 1);
  RememberLogin->setVisible(Purpose == 0);
  SecondUserLabel->setVisible(Purpose == 2);
  if (Purpose == 2) {
    SecondUserLabel->setText(
        QStringLiteral("Copy Parameters: the copied parameters are stored in the target database as changed "
                       "by this staff user. The user is checked on the database this program is logged on "
                       "to (%1).")
            .arg(Session ? Session->LogonDatabase() : QString()));
    // The label wraps within the width of the log-on boxes.
    SecondUserLabel->setFixedWidth(std::max(SelvarLoginGroupBox->sizeHint().width(), 320));
  }

  if (!Session || Purpose == 2)
    return;
  DatabaseCombo->clear();
  DatabaseCombo->addItems(TOracleSession::DatabaseAliases());
  OracleUsernameEdit->setText(Session->LogonUsername());
  OraclePasswordEdit->setText(Session->LogonPassword());
  DatabaseCombo->setEditText(Session->LogonDatabase());

  TRegistry registry(KEY_READ);
  if (registry.OpenKeyReadOnly(logonKey)) {
    RememberLogin->setChecked(registry.ReadBool(rememberValue));
    if (RememberLogin->isChecked()) {
      if (OracleUsernameEdit->text().isEmpty())
        OracleUsernameEdit->setText(registry.ReadString(userNameValue));
      if (DatabaseCombo->currentText().isEmpty())
        DatabaseCombo->setEditText(registry.ReadString(databaseValue));
    }
    registry.CloseKey();
  }

  if (Purpose == 1) {
    OraclePasswordEdit->setFocus();
    OracleUsernameEdit->setText(QStringLiteral("dbadmin"));
    OracleUsernameEdit->setEnabled(false);
  } else if (OracleUsernameEdit->text().isEmpty()) {
    OracleUsernameEdit->setFocus();
  } else {
    OraclePasswordEdit->setFocus();
  }
}

bool TOracleLogonForm::event(QEvent *event)
{
  // The paint of the form itself comes first of its paint; the events queued now run once it,
  // its controls' paint and the flush to the screen are done.
  if (event->type() == QEvent::Paint && FReadyAfterPaint) {
    FReadyAfterPaint = false;
    QTimer::singleShot(0, this, [this] { readyAhead(); });
  }
  return TForm::event(event);
}

// While the user fills the form in, what its OK needs and a process makes only once is made
// ready: the crypto library's password hash, and the subsystems' module, whose users subsystem
// checks the staff user. A module that cannot be loaded now is loaded again, and its failure
// shown, when it is needed. The database the form names when it opens is opened too.
void TOracleLogonForm::readyAhead()
{
  oracle::PreparePasswordHash();
  try {
    LoadSubsystems();
  } catch (...) {
  }
  openDatabaseAhead(*this);
  // The main window shows the wait cursor while it builds its trees after a log-on; the
  // platform looks a cursor up in the cursor theme on disk the first time it is set, which is
  // done now, on a window that is never shown.
  if (Purpose == 0) {
    QWindow window;
    window.create();
    window.setCursor(Qt::WaitCursor);
  }
}

void TOracleLogonForm::showError(const TMessageString *message, int dlgType)
{
  TStringTranslator::ShowFormMessage(this, message, dlgType, mbOK, 0);
}

void TOracleLogonForm::showOracleError(int errorCode, const QString &message)
{
  switch (errorCode) {
  case 1017:
  case 1004:
    showError(InvalidUserPasswordMessage);
    break;
  case 12560:
    showError(InvalidDbMessage);
    break;
  default:
    MessageDlg(message, mtError, mbOK, 0);
  }
}

bool TOracleLogonForm::oracleLogOnFailed(const EOracleError &error)
{
  showOracleError(error.ErrorCode(), error.Message());
  // Wrong database passwords are limited as the staff ones are, so that they cannot be guessed
  // at will; a database that cannot be reached is not counted.
  const bool badLogOn = error.ErrorCode() == 1017 || error.ErrorCode() == 1004;
  return badLogOn && ++FFailCount > 3;
}

void TOracleLogonForm::OkBtnClick()
{
  switch (Purpose) {
  case 0:
    fullLogOn();
    break;
  case 1:
    oracleLogOn();
    break;
  case 2:
    secondUserCheck();
    break;
  default:
    break;
  }
}

void TOracleLogonForm::logSessionOn()
{
  Session->SetLogonUsername(OracleUsernameEdit->text());
  Session->SetLogonPassword(OraclePasswordEdit->text());
  Session->SetLogonDatabase(DatabaseCombo->currentText());
  Session->LogOff();
  Session->LogOn();
}

void TOracleLogonForm::fullLogOn()
{
  const bool hadPrevious = !MainDM->LastOracleUserName.isEmpty();
  if (!Session)
    return;
  try {
    bool success = false;
    logSessionOn();
    if (Session->Connected()) {
      MainDM->AppUserName = SelvarUserNameEdit->text();
      MainDM->AppPassword = SelvarPasswordEdit->text();
      MainDM->ApplicationLogOn();
      success = MainDM->AppLoggedOn;
      if (success) {
        writeRememberedLogin();
        MainDM->LastOracleUserName = OracleUsernameEdit->text();
        MainDM->LastOraclePassword = OraclePasswordEdit->text();
        MainDM->LastDatabase = DatabaseCombo->currentText();
        MainDM->LastAppUserName = SelvarUserNameEdit->text();
        MainDM->LastAppPassword = SelvarPasswordEdit->text();
        SetModalResult(mrOk);
      } else {
        ++FFailCount; // the data module has shown why
      }
    }
    if (!success && FFailCount > 3) {
      if (hadPrevious)
        restorePreviousConnection();
      SetModalResult(mrCancel);
    }
  } catch (const EOracleError &error) {
    if (oracleLogOnFailed(error)) {
      if (hadPrevious)
        restorePreviousConnection();
      SetModalResult(mrCancel);
    }
  }
}

void TOracleLogonForm::restorePreviousConnection()
{
  OracleUsernameEdit->setText(MainDM->LastOracleUserName);
  OraclePasswordEdit->setText(MainDM->LastOraclePassword);
  DatabaseCombo->setEditText(MainDM->LastDatabase);
  SelvarUserNameEdit->setText(MainDM->LastAppUserName);
  SelvarPasswordEdit->setText(MainDM->LastAppPassword);
  MainDM->LastOracleUserName.clear();
  showError(ConnectionFailedMessage, mtWarning);
  fullLogOn();
}

void TOracleLogonForm::writeRememberedLogin()
{
  TRegistry registry;
  if (!registry.OpenKey(logonKey, true))
    return;
  const bool remember = RememberLogin->isChecked();
  registry.WriteString(userNameValue, remember ? OracleUsernameEdit->text() : QString());
  registry.WriteString(databaseValue, remember ? DatabaseCombo->currentText() : QString());
  registry.WriteBool(rememberValue, remember);
  registry.CloseKey();
}

void TOracleLogonForm::oracleLogOn()
{
  if (!Session)
    return;
  try {
    logSessionOn();
    if (Session->Connected())
      SetModalResult(mrOk);
  } catch (const EOracleError &error) {
    if (oracleLogOnFailed(error))
      SetModalResult(mrCancel);
  }
}

void TOracleLogonForm::secondUserCheck()
{
  if (MainDM->CheckSecondUser(SelvarUserNameEdit->text(), SelvarPasswordEdit->text())) {
    SetModalResult(mrOk);
    return;
  }
  ++FFailCount;
  showError(InvalidUserPasswordMessage);
  if (FFailCount > 3) {
    MainDM->DisconnectSourceTarget();
    SetModalResult(mrCancel);
  }
}
