/*
 * Gives each test a main window over a private copy of a demo database that is built only once per
 * program run. The constructor copies that database into the test's own folder, points the global
 * data modules at the fixture's members, creates the form and then makes the folder current. Tests
 * change rows through a separate committed session and log on by triggering the real menu action
 * with scripted answers. The destructor undoes this in an order that keeps the globals set until
 * the form is gone.
 */
#include "tests/shell/DemoMainWindow.h"

#include "platform/oracle/Database.h"
#include "platform/oracle/Query.h"
#include "platform/oracle/Session.h"
#include "shell/OracleLogonForm.h"
#include "tests/support/OracleClientInstallation.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ui/ScriptedInteraction.h"
#include "users/UserManager.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>

using testsupport::Scripted;

const QString TDemoMainWindowTest::DbPassword = QStringLiteral("demo-window-test-5");
const QString TDemoMainWindowTest::StaffPassword = QStringLiteral("staff-pass-5");

namespace {

// The demo database, made once for the program.
QString templateDatabase()
{
  static QTemporaryDir folder;
  // The lambda runs on the first call only, so later calls just return the path; the static folder
  // keeps the file until the program ends.
  static const QString path = [] {
    const QString file = folder.filePath(QStringLiteral("demo.db"));
    const QString schema = QDir(testsupport::sourceFolder()).filePath(QStringLiteral("schema"));
    oracle::CreateDatabase(file,
                           oracle::SchemaFiles(schema) +
                               oracle::SchemaFiles(QDir(schema).filePath(QStringLiteral("demo"))),
                           QStringLiteral("dbadmin"), TDemoMainWindowTest::DbPassword, 1000);
    return file;
  }();
  return path;
}

} // namespace

TDemoMainWindowTest::TDemoMainWindowTest()
{
  Scripted();
  testsupport::removeOracleClient();
  testsupport::installOracleClient();
  TOracleLogonForm::Register();
  TUserManagerFactory::Register();
  const QString source = templateDatabase();
  FPath = FDir.filePath(QStringLiteral("demo.db"));
  // Files beside the database are copied under the same suffix, so demo.db.seq arrives as FPath +
  // ".seq"; absent ones are skipped.
  for (const QString suffix : {"", "-wal", ".seq", ".seq-wal"})
    if (QFile::exists(source + suffix))
      QFile::copy(source + suffix, FPath + suffix);
  MainDM = &Module;
  TreeStringsDataModule = &Strings;
  Form = CreateForm<TMainForm>(QStringList());
  // The form makes the program's folder current; the tests keep the mapping file in their own.
  QFile::copy(QDir(testsupport::sourceFolder()).filePath(QStringLiteral("foundation/mapfile.map")),
              FDir.filePath(QStringLiteral("mapfile.map")));
  FSavedCurrent = QDir::currentPath();
  QDir::setCurrent(FDir.path());
  // The validity window runs from one day back to 3650 days ahead, whatever dates the demo row
  // held.
  exec(QStringLiteral("update USERS set PASSWORD = dbadmin.selvar_crypto.md5(:Password), VALID_FROM = "
                      "sysdate - 1, VALID_TO = sysdate + 3650, ACTIVE = 1 where USER_NAME = 'admin'"),
       StaffPassword);
}

TDemoMainWindowTest::~TDemoMainWindowTest()
{
  delete Form.data();
  // Leaves FDir before its destructor, which runs after this body, removes the folder.
  QDir::setCurrent(FSavedCurrent);
  Scripted().EndTest();
  // Runs while both globals still point at live modules, in case a deferred destructor uses them.
  testsupport::processDeferredDeletes();
  TreeStringsDataModule = nullptr;
  MainDM = nullptr;
}

void TDemoMainWindowTest::exec(const QString &sql, const QString &password)
{
  TOracleSession session;
  session.SetLogonUsername(QStringLiteral("dbadmin"));
  session.SetLogonPassword(DbPassword);
  session.SetLogonDatabase(FPath);
  session.LogOn();
  TOracleQuery query;
  query.SetSession(&session);
  query.SQL().Add(sql);
  // An empty password binds nothing, so a statement containing :Password needs a non-empty one.
  if (!password.isEmpty()) {
    query.DeclareVariable(QStringLiteral("Password"), otString);
    query.SetVariable(QStringLiteral("Password"), password);
  }
  query.Execute();
  session.Commit();
}

void TDemoMainWindowTest::connect(const QString &staffUser, const QString &password, int messages,
                                  int messagesAfter)
{
  Scripted().AnswerModal([=, this](TForm &shown) {
    // The reference cast throws std::bad_cast if another form appears first.
    auto &logon = dynamic_cast<TOracleLogonForm &>(shown);
    logon.OracleUsernameEdit->setText(QStringLiteral("dbadmin"));
    logon.OraclePasswordEdit->setText(DbPassword);
    logon.DatabaseCombo->setEditText(FPath);
    logon.SelvarUserNameEdit->setText(staffUser);
    logon.SelvarPasswordEdit->setText(password);
    // Queued before the click, since a box opened by it would block until answered.
    for (int i = 0; i < messages; ++i)
      Scripted().AnswerMessage(mrOk);
    logon.OkBtn->click();
    if (shown.isVisible())
      logon.CancelBtn->click();
  });
  // Registered before the answers in the handler above, which runs only once the form shows; all
  // are mrOk, so their order does not matter.
  for (int i = 0; i < messagesAfter; ++i)
    Scripted().AnswerMessage(mrOk);
  Form->ConnectMainMenuItem->trigger();
}
