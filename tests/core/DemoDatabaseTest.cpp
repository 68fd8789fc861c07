/*
 * Makes two database files in temporary folders, one in the process itself with the demo rows and
 * one by running the separate maker program, and checks that a staff user can log on to each and
 * gets all six tabs. Both tests take the same path: make the file, point the globals MainDM and
 * MainWindowConnection at local objects, register the user manager, log the session on as dbadmin,
 * then run the application log-on as a staff user. The globals refer to objects on the stack, so
 * each test sets them to null at its end.
 */
#include "components/CurrencyController.h"
#include "platform/oracle/Database.h"
#include "platform/oracle/Query.h"
#include "platform/oracle/Session.h"
#include "core/MainDataModule.h"
#include "core/MainWindowConnection.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ui/ScriptedInteraction.h"
#include "users/UserManager.h"

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTabWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString password = QStringLiteral("demo-test-9");

// The least window the log-on can work with: six tabs and no status text, menus or copy form.
// Sheets is indexed by int(tab), so this relies on the values of TModuleTab running from 0 to 5.
// PageControl takes over the sheets as Qt children in addTab, and Sheets only points at them.
class TabsOnly : public IMainWindowConnection {
public:
  TabsOnly()
  {
    for (int tab = 0; tab < 6; ++tab)
      PageControl.addTab(Sheets[tab] = new QWidget, QString::number(tab));
  }
  QWidget *Window() override { return nullptr; }
  QTabWidget *ModulePageControl() override { return &PageControl; }
  QWidget *ModuleTab(TModuleTab tab) override { return Sheets[int(tab)]; }
  void SetStatusText(const QString &) override {}
  void SetConnectedMenusEnabled(bool) override {}
  ICopyParametersStatus *CopyParametersForm() override { return nullptr; }
  void CloseMainWindow() override {}

  QTabWidget PageControl;
  QWidget *Sheets[6] = {};
};

// The demo database as the make-database tool builds it: the schema, the demo rows, the
// administrator's password.
TEST(DemoDatabaseTest, AdministratorLogsOnWithEveryTabAndTheListsLoad)
{
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("demo.db"));
  const QString schema = QDir(testsupport::sourceFolder()).filePath(QStringLiteral("schema"));
  // The schema's own files stand before those of its demo subfolder in the list, as rows need
  // their tables.
  oracle::CreateDatabase(
      path, oracle::SchemaFiles(schema) + oracle::SchemaFiles(QDir(schema).filePath(QStringLiteral("demo"))),
      QStringLiteral("dbadmin"), password, 1000);
  TMainDM module;
  MainDM = &module;
  TabsOnly window;
  MainWindowConnection = &window;
  TUserManagerFactory::Register();
  TOracleSession &session = *module.MainSession;
  session.SetLogonUsername(QStringLiteral("dbadmin"));
  session.SetLogonPassword(password);
  session.SetLogonDatabase(path);
  session.LogOn();
  {
    // The inner block ends the query before the application log-on starts. The update stores the
    // hash, not the text, and sets a validity from yesterday to 3650 days ahead, so the date check
    // passes whatever the demo rows hold.
    TOracleQuery query;
    query.SetSession(&session);
    query.SQL().Add(
        QStringLiteral("update USERS set PASSWORD = dbadmin.selvar_crypto.md5(:Password), VALID_FROM = "
                       "sysdate - 1, VALID_TO = sysdate + 3650, ACTIVE = 1 where USER_NAME = 'admin'"));
    query.DeclareVariable(QStringLiteral("Password"), otString);
    query.SetVariable(QStringLiteral("Password"), password);
    query.Execute();
    session.Commit();
  }

  module.AppUserName = QStringLiteral("admin");
  module.AppPassword = password;
  module.ApplicationLogOn();
  EXPECT_TRUE(module.AppLoggedOn);
  EXPECT_EQ(module.PrimaryGroupName, QStringLiteral("Administrators (ROOT)"));
  for (int tab = 0; tab < 6; ++tab)
    EXPECT_TRUE(window.PageControl.isTabVisible(tab)) << tab;
  // The active tab is the last one the log-on shows, and with every permission granted that is
  // Global Settings.
  EXPECT_EQ(window.PageControl.currentWidget(), window.Sheets[int(TModuleTab::GlobalSettings)]);

  module.LoadHomeCurrency();
  EXPECT_EQ(module.CurrencyController->DefaultCurrency(), QStringLiteral("USD"));
  EXPECT_EQ(module.CurrencyController->FormatCurrency(QString(), 0), QStringLiteral("$0.00"))
      << "dollars are written with their leading zero";
  module.LoadInstitutions();
  // An ASSERT, because the next call indexes the list.
  ASSERT_EQ(module.Institutions.size(), 1u);
  module.LoadLibraries(module.Institutions[0].InstitutionId);
  ASSERT_EQ(module.Libraries.size(), 2u);
  EXPECT_EQ(module.Libraries[0].Name, QStringLiteral("Central Library"));
  module.LoadLocations(1);
  EXPECT_EQ(module.Locations.size(), 5u);
  EXPECT_EQ(module.GetLocationName(10002), QStringLiteral("Children's Corner"));
  EXPECT_EQ(module.CountReadingRoomLibraries(1), 1);
  EXPECT_EQ(module.CountItemClasses(1), 3);

  // Cleared while module and window still exist; both end with this scope.
  MainWindowConnection = nullptr;
  MainDM = nullptr;
  testsupport::Scripted().EndTest();
}

// A database the maker makes without --demo: it names its release, so it can be a target of the
// parameter copy, and its staff user sysadmin logs on with the password of dbadmin.
TEST(DemoDatabaseTest, ANewDatabaseNamesItsReleaseAndItsStaffUserLogsOn)
{
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("new.db"));
  QProcess maker;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // The maker takes the password from its environment; its arguments name just the new file and
  // the schema folder.
  environment.insert(QStringLiteral("QUARNELL_DB_PASSWORD"), password);
  maker.setProcessEnvironment(environment);
  maker.start(QStringLiteral(QUARNELL_MAKE_DATABASE),
              {path, QDir(testsupport::sourceFolder()).filePath(QStringLiteral("schema"))});
  // Waits up to 120000 ms, two minutes. The exit code has a meaning only once the process has
  // finished, so a timeout ends the test here.
  ASSERT_TRUE(maker.waitForFinished(120000));
  ASSERT_EQ(maker.exitCode(), 0) << maker.readAllStandardError().toStdString();
  EXPECT_TRUE(maker.readAllStandardOutput().contains("Staff user sysadmin"));

  TMainDM module;
  MainDM = &module;
  TabsOnly window;
  MainWindowConnection = &window;
  TUserManagerFactory::Register();
  TOracleSession &session = *module.MainSession;
  session.SetLogonUsername(QStringLiteral("dbadmin"));
  session.SetLogonPassword(password);
  session.SetLogonDatabase(path);
  session.LogOn();
  // Gives the first field of the first row as text, or a null string when there is no row; counts
  // are therefore compared as text, such as "0".
  auto value = [&](const QString &sql) {
    TOracleQuery query;
    query.SetSession(&session);
    query.SQL().Add(sql);
    query.Execute();
    return query.Eof() ? QString() : query.Field(0).toString();
  };
  EXPECT_EQ(value(QStringLiteral("select RELEASE from SELVAR_RELEASE")), QStringLiteral("15.1.0"));
  EXPECT_EQ(value(QStringLiteral("select count(*) from INSTITUTION")), QStringLiteral("0"));

  // No update of USERS is needed here, unlike in the demo test: the password handed to the maker
  // already works for this user.
  module.AppUserName = QStringLiteral("sysadmin");
  module.AppPassword = password;
  module.ApplicationLogOn();
  EXPECT_TRUE(module.AppLoggedOn);
  // 0 is the id of a real staff user, so it cannot serve as a mark for nobody.
  EXPECT_EQ(module.UserId, 0);
  for (int tab = 0; tab < 6; ++tab)
    EXPECT_TRUE(window.PageControl.isTabVisible(tab)) << tab;

  MainWindowConnection = nullptr;
  MainDM = nullptr;
  testsupport::Scripted().EndTest();
}

} // namespace
