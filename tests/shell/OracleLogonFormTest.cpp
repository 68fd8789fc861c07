/*
 * Drives the log-on form as a user would, against database files made in a temporary folder, with
 * staff users answered from a table in memory. The fixture sets up the module, the staff service,
 * one database and some remembered registry entries before a test runs. Show then queues a
 * callback for the modal run, and Enter and Ok fill in and submit the form from inside it. Answers
 * to message boxes must be queued before the click that raises them, and the recorded texts are
 * compared afterwards. MainDM, the installed services and the scripted answers are global, so the
 * destructor and the scope guards clear what a later test must not find.
 */
#include "shell/OracleLogonForm.h"
#include "core/MainWindowConnection.h"
#include "core/SubsystemLoader.h"
#include "core/UserServices.h"
#include "platform/oracle/Database.h"
#include "platform/oracle/OpenAhead.h"
#include "platform/oracle/Query.h"
#include "platform/oracle/Session.h"
#include "platform/registry/Registry.h"
#include "platform/rtl/Exception.h"
#include "tests/support/MakerOf.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QScopeGuard>
#include <QSysInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <functional>
#include <map>

namespace {

using testsupport::Scripted;

// Used both to create the databases and to log on to them. One test searches the stored settings
// for this text, so it must stay a string that would not turn up there by chance.
const QString dbPassword = QStringLiteral("logon-form-3");
// These texts are compared whole with what the form shows, so a change of wording in the form has
// to be made here too.
const QString invalidUser = QStringLiteral("Invalid username or password. Login denied.");
const QString invalidDb = QStringLiteral("Invalid database. Logon denied.");
const QString badStaff = QStringLiteral("Access denied! Bad User Name or Password.");
const QString restoreWarning =
    QStringLiteral("Failed to establish a connection. The previous connection will be restored.");

// The staff users of these tests: names with their passwords and ids.
class FakeUser : public IUser {
public:
  void SetId(int value) override { Id = value; }
  // Setters with an empty body drop their value: the getters below give fixed answers, and a test
  // cannot change them through the interface.
  void SetName(const QString &) override {}
  void SetPassword(const QString &value) override { Password = value; }
  void SetLockedOut(bool) override {}
  void SetBadLoginAttempts(qint64) override {}
  void SetPrimaryGroupId(int) override {}
  void SetPrimaryGroupName(const QString &) override {}
  void SetPrimaryGroupAccess(int) override {}
  void SetExpired(bool) override {}
  int GetId() const override { return Id; }
  QString GetPassword() const override { return Password; }
  // With no lock-out, no expiry and no earlier bad attempts, what these users can be refused for
  // is an unknown name or a wrong password.
  bool GetLockedOut() const override { return false; }
  qint64 GetBadLoginAttempts() const override { return 0; }
  // Group 1, 'Staff', is the row makeDatabase inserts into GROUPS, so the fake user and the
  // database agree.
  int GetPrimaryGroupId() const override { return 1; }
  QString GetPrimaryGroupName() const override { return QStringLiteral("Staff"); }
  int GetPrimaryGroupAccess() const override { return 0; }
  bool GetExpired() const override { return false; }
  bool IsUnknownName() const override { return false; }

  int Id = 0;
  QString Password;
};

// Looks staff users up in a fixed table and keeps no count of bad log-ins, so the limit of four
// failures that the tests meet does not come from here.
class FakeUserManager : public IUserManager {
public:
  // Leaves `user` null for an unknown name. The reset comes first so that a user from an earlier
  // call cannot be taken for the one asked for now.
  void GetUser(const QString &name, std::shared_ptr<IUser> &user) override
  {
    user.reset();
    const auto found = Users().find(name);
    if (found == Users().end())
      return;
    // A new object for each call: a setter used on it changes that copy and leaves the table as it
    // was.
    auto fake = std::make_shared<FakeUser>();
    fake->Id = found->second.first;
    fake->Password = found->second.second;
    user = fake;
  }
  void CountAttempt(IUser &) override {}
  bool CheckPassword(const IUser &user, const QString &password) override
  {
    return user.GetPassword() == password;
  }
  void RegisterBadLogin(IUser &) override {}
  void TakeBackAttempt(IUser &) override {}
  void ResetBadLogins(IUser &) override {}

  // The table is static because the installed maker creates a new manager on each call, and all of
  // them must know the same users. It is returned by reference, so a change to it would last into
  // later tests of the process.
  static std::map<QString, std::pair<int, QString>> &Users()
  {
    // The ids have to match the USERS rows of makeDatabase: admin is 5 and copier is 6 in both.
    // The staff passwords are kept here and are not among the inserted rows.
    static std::map<QString, std::pair<int, QString>> users{
        {QStringLiteral("admin"), {5, QStringLiteral("staff-pw")}},
        {QStringLiteral("copier"), {6, QStringLiteral("copy-pw")}}};
    return users;
  }
};

// A database of the schema with a staff user 5 who may use the tool.
QString makeDatabase(const QTemporaryDir &folder, const QString &name)
{
  const QString path = folder.filePath(name);
  oracle::CreateDatabase(
      path, oracle::SchemaFiles(QDir(testsupport::sourceFolder()).filePath(QStringLiteral("schema"))),
      QStringLiteral("dbadmin"), dbPassword, 1000);
  // The tables are filled through a session of its own, separate from those of the module under
  // test, which therefore start logged off.
  TOracleSession session;
  session.SetLogonUsername(QStringLiteral("dbadmin"));
  session.SetLogonPassword(dbPassword);
  session.SetLogonDatabase(path);
  session.LogOn();
  // Rows that others refer to come first: the group before its users, the users and the permission
  // before the row that joins them. User 6 gets no permission row; the tests accept that user as
  // the second user (purpose 2).
  for (const char *sql :
       {"insert into GROUPS (GROUP_ID, GROUP_NAME) values (1, 'Staff')",
        "insert into USERS (USER_ID, USER_NAME, PRIMARY_GROUP) values (5, 'admin', 1)",
        "insert into USERS (USER_ID, USER_NAME, PRIMARY_GROUP) values (6, 'copier', 1)",
        "insert into VISUAL_PERMISSION (PERMISSION_ID, DESCRIPTION) values (1, 'PWB')",
        "insert into USER_VISUAL_PERMISSION (USER_ID, PERMISSION_ID, VALUE) values (5, 1, 1)"}) {
    // A new query for each statement starts with empty SQL text, since Add appends to the lines
    // already there.
    TOracleQuery query;
    query.SetSession(&session);
    query.SQL().Add(QString::fromLatin1(sql));
    query.Execute();
  }
  // Later sessions read these rows over connections of their own, so they must be committed before
  // this session goes out of scope.
  session.Commit();
  return path;
}

// Notes a widget's first paint and what `Ready` told then.
class TFirstPaint : public QObject {
public:
  // `ready` must hold a callable, because calling an empty std::function throws. Qt drops the
  // event filter by itself when this object is destroyed.
  TFirstPaint(QWidget &widget, std::function<bool()> ready) : Ready(std::move(ready))
  {
    widget.installEventFilter(this);
  }
  // A filter sees the event before the widget does, so Ready is asked just before the first paint
  // is carried out. Later paints change nothing, and returning false lets the widget paint as
  // usual.
  bool eventFilter(QObject *, QEvent *event) override
  {
    if (event->type() == QEvent::Paint && !Painted) {
      Painted = true;
      ReadyWhenPainted = Ready();
    }
    return false;
  }

  std::function<bool()> Ready;
  bool Painted = false;
  bool ReadyWhenPainted = false;
};

// Gives each test a new module, a new temporary folder with library.db, and registry entries as a
// previous log-on with "remember" checked would leave them.
class OracleLogonFormTest : public testing::Test {
protected:
  OracleLogonFormTest()
  {
    // The global must point to this test's module before any form is shown, and is cleared again
    // in the destructor.
    MainDM = &Module;
    // The session passed to the maker is ignored: whichever database the form logs on to, the
    // staff users are those of the fixed table.
    InstallService(
        testsupport::MakerOf<IUserManagerMaker>([](TOracleSession *) -> std::shared_ptr<IUserManager> {
          return std::make_shared<FakeUserManager>();
        }));
    TOracleLogonForm::Register();
    Path = makeDatabase(Folder, QStringLiteral("library.db"));
    TRegistry registry;
    // With these entries a main log-on form opens already filled in, so tests that log on
    // overwrite the fields through Enter. "remembered-db" is not a database that the tests create.
    registry.OpenKey(QStringLiteral("\\Software\\Drux\\Kestrin"), true);
    registry.WriteBool(QStringLiteral("Remember Connection Information"), true);
    registry.WriteString(QStringLiteral("Username"), QStringLiteral("remembered"));
    registry.WriteString(QStringLiteral("Database"), QStringLiteral("remembered-db"));
  }
  ~OracleLogonFormTest() override
  {
    Scripted().EndTest();
    // Show releases its forms without waiting for their deletion. Pending deletions are run here,
    // while MainDM still points to a live module, and the database opened ahead is let go before
    // the folder is removed.
    testsupport::processDeferredDeletes();
    oracle::ForgetDatabaseAhead();
    MainDM = nullptr;
  }

  // Shows the form for the session and purpose; `drive` runs while it is shown.
  TModalResult Show(TOracleSession *session, int purpose,
                    const std::function<void(TOracleLogonForm &)> &drive)
  {
    // The purpose picks what the form asks for: 0 is the main log-on with database and staff
    // fields, 1 a copy session's log-on without the staff fields, 2 the second user's check
    // without the database fields, for which the session is null.
    auto *form = CreateForm<TOracleLogonForm>(nullptr);
    form->SetLogon(session, purpose);
    // Queued before ShowModal, which returns only once the form has closed. `drive` is copied into
    // the callback.
    Scripted().AnswerModal([drive](TForm &shown) {
      // The cast to a reference throws if some other form is shown, so a wrong dialog cannot pass
      // unnoticed.
      auto &logon = dynamic_cast<TOracleLogonForm &>(shown);
      drive(logon);
      // A callback that leaves the form open would keep the modal loop running, so the form is
      // cancelled here. Tests that merely look at the fields rely on this and get mrCancel.
      if (shown.isVisible())
        logon.CancelBtn->click();
    });
    const TModalResult result = form->ShowModal();
    form->Release();
    return result;
  }
  // Setting a text from code does not emit editingFinished, so Enter alone does not count as
  // leaving the database field; a test that needs this emits the signal itself.
  static void Enter(TOracleLogonForm &form, const QString &user, const QString &password,
                    const QString &database, const QString &staff, const QString &staffPassword)
  {
    form.OracleUsernameEdit->setText(user);
    form.OraclePasswordEdit->setText(password);
    form.DatabaseCombo->setEditText(database);
    form.SelvarUserNameEdit->setText(staff);
    form.SelvarPasswordEdit->setText(staffPassword);
  }
  // Clicks OK after queueing an OK answer for each message box expected.
  static void Ok(TOracleLogonForm &form, int messages = 0)
  {
    // The click returns after its message boxes have been answered, so there is no chance to queue
    // an answer later. `messages` must be the number of boxes this one click raises.
    for (int i = 0; i < messages; ++i)
      Scripted().AnswerMessage(mrOk);
    form.OkBtn->click();
  }
  // Reads a value back from the registry as text. The "remember" flag is stored as a number, so an
  // unchecked box gives "0"; the names are strings and come back empty once they are forgotten.
  QString Remembered(const QString &name)
  {
    TRegistry registry(KEY_READ);
    registry.OpenKeyReadOnly(QStringLiteral("\\Software\\Drux\\Kestrin"));
    return name == QStringLiteral("Remember Connection Information")
               ? QString::number(registry.ReadInteger(name))
               : registry.ReadString(name);
  }

  // Runs the shown form's events until it has been painted and `ready` holds (five seconds at
  // most), or, without `ready`, for a tenth of a second after the paint: true when the form was
  // painted and `ready` did not hold before its paint and holds now.
  static bool readiedAfterPaint(TOracleLogonForm &form, const std::function<bool()> &ready = {})
  {
    // Without `ready` a function that answers false takes its place, so the check made at the
    // paint passes and only the paint itself is waited for.
    TFirstPaint paint(form, ready ? ready : [] { return false; });
    QElapsedTimer waited;
    waited.start();
    QElapsedTimer sincePaint;
    while (waited.elapsed() < 5000) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
      // The timer is invalid until started, so the tenth of a second runs from the first pass that
      // finds the form painted, not from the start of the wait.
      if (paint.Painted && !sincePaint.isValid())
        sincePaint.start();
      if (paint.Painted && (ready ? ready() : sincePaint.elapsed() >= 100))
        break;
    }
    // Asked again because the loop may have ended by timeout. If `ready` already held at the
    // paint, the result is false even though it holds now: the work came too early.
    return paint.Painted && !paint.ReadyWhenPainted && (!ready || ready());
  }

  // Members are destroyed in reverse order, so Module goes before the folder that holds the
  // database files.
  QTemporaryDir Folder;
  QString Path;
  TMainDM Module;
};

TEST_F(OracleLogonFormTest, CopySessionLogOnShowsDbadminInADisabledField)
{
  // Another name is set on the session to show that for purpose 1 the form puts dbadmin in its
  // place.
  Module.SourceSession->SetLogonUsername(QStringLiteral("someone"));
  const TModalResult result = Show(Module.SourceSession, 1, [&](TOracleLogonForm &form) {
    EXPECT_EQ(form.OracleUsernameEdit->text(), QStringLiteral("dbadmin"));
    EXPECT_FALSE(form.OracleUsernameEdit->isEnabled());
    EXPECT_TRUE(form.SelvarLoginGroupBox->isHidden());
    EXPECT_TRUE(form.RememberLogin->isHidden());
    EXPECT_FALSE(form.OracleLoginGroupBox->isHidden());
    form.OraclePasswordEdit->setText(QStringLiteral("wrong"));
    form.DatabaseCombo->setEditText(Path);
    // One wrong password keeps the form open with its entries, so just the password is typed again
    // before the second OK.
    Ok(form, 1);
    EXPECT_TRUE(form.isVisible());
    form.OraclePasswordEdit->setText(dbPassword);
    Ok(form);
  });
  EXPECT_EQ(result, mrOk);
  EXPECT_EQ(Scripted().Messages(), QStringList{invalidUser});
  EXPECT_TRUE(Module.SourceSession->Connected());
  EXPECT_EQ(Module.SourceSession->LogonUsername(), QStringLiteral("dbadmin"));
}

// The subsystems' module is loaded while the form waits for the user, once the form is painted (the
// user sees the form first), so that the staff user's check after OK does not wait for it. A module that cannot be loaded then is neither shown nor
// given up: the next need of it loads it again. A loaded module is not loaded again.
TEST_F(OracleLogonFormTest, TheFormLoadsTheSubsystemsWhileTheUserFillsItIn)
{
  int loads = 0;
  bool fails = true;
  SetSubsystemLoader([&] {
    ++loads;
    if (fails)
      throw Exception(QStringLiteral("The subsystems could not be loaded."));
  });
  // The loader refers to local variables of this test, so it must be removed before they go, also
  // when the test ends early.
  const auto forget = qScopeGuard([] { SetSubsystemLoader({}); });
  // Round one fails and takes loads from 0 to 1, round two succeeds and makes it 2, and round
  // three must leave it at 2.
  for (const bool failing : {true, false, false}) {
    fails = failing;
    const int before = loads;
    Show(Module.MainSession, 0, [&](TOracleLogonForm &form) {
      if (before < 2)
        EXPECT_TRUE(readiedAfterPaint(form, [&] { return loads > before; }));
      else
        EXPECT_TRUE(readiedAfterPaint(form));
      EXPECT_EQ(loads, before == 2 ? 2 : before + 1);
    });
  }
  EXPECT_EQ(loads, 2);
  EXPECT_TRUE(Scripted().Messages().isEmpty());
}

// The database the form names is opened while the user fills in the rest: when the form opens on
// one (once it is painted, which the user sees first) and when the user leaves the database field. OK logs on to the database the field names then
// (a field changed since names another), and reports what is wrong as it always does: a database
// that cannot be opened, a wrong password. A form that closes closes what it opened.
TEST_F(OracleLogonFormTest, TheDatabaseNamedIsOpenedWhileTheUserFillsInTheRest)
{
  const QString missing = Folder.filePath(QStringLiteral("missing.db"));
  // Emits the signal Qt sends when the field loses focus or Return is pressed, so the test does
  // not depend on real keyboard focus.
  const auto leaveField = [](TOracleLogonForm &form) { emit form.DatabaseCombo->lineEdit()->editingFinished(); };
  Module.MainSession->SetLogonDatabase(Path);
  Show(Module.MainSession, 0, [&](TOracleLogonForm &form) {
    EXPECT_TRUE(readiedAfterPaint(form, [&] { return oracle::DatabaseOpenedAhead(Path); }));
  });
  EXPECT_FALSE(oracle::DatabaseOpenedAhead(Path));

  Module.MainSession->SetLogonDatabase(QString());
  const TModalResult result = Show(Module.MainSession, 0, [&](TOracleLogonForm &form) {
    EXPECT_TRUE(readiedAfterPaint(form));
    // The session names no database now, so the field falls back to the remembered entry. That one
    // cannot be opened, and so nothing is held open under its name.
    EXPECT_FALSE(oracle::DatabaseOpenedAhead(form.DatabaseCombo->currentText()));
    Enter(form, QStringLiteral("dbadmin"), dbPassword, Path, QStringLiteral("admin"),
          QStringLiteral("staff-pw"));
    leaveField(form);
    EXPECT_TRUE(oracle::DatabaseOpenedAhead(Path));
    // The name changes without the field being left, while Path is still open ahead. OK must go by
    // the text in the field and fail, not log on to Path.
    form.DatabaseCombo->setEditText(missing);
    Ok(form, 1);
    EXPECT_FALSE(Module.MainSession->Connected());
    // Leaving the field with a name that cannot be opened shows no message by itself; the error
    // appears at the next OK. Path is no longer held open either.
    leaveField(form);
    EXPECT_FALSE(oracle::DatabaseOpenedAhead(missing));
    EXPECT_FALSE(oracle::DatabaseOpenedAhead(Path));
    Ok(form, 1);

    Enter(form, QStringLiteral("dbadmin"), QStringLiteral("wrong"), Path, QStringLiteral("admin"),
          QStringLiteral("staff-pw"));
    leaveField(form);
    Ok(form, 1);
    EXPECT_FALSE(Module.MainSession->Connected());
    EXPECT_FALSE(Module.AppLoggedOn);
    // The refused attempt has used up the database opened ahead, so the field is left once more to
    // open it again before the right password is tried.
    EXPECT_FALSE(oracle::DatabaseOpenedAhead(Path));
    leaveField(form);
    form.OraclePasswordEdit->setText(dbPassword);
    Ok(form);
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(oracle::DatabaseOpenedAhead(Path));
    leaveField(form);
    EXPECT_FALSE(oracle::DatabaseOpenedAhead(Path)) << "a form that has closed opens nothing";
  });
  EXPECT_EQ(result, mrOk);
  // In order: the missing database before the field was left, the same one after it was left, and
  // the wrong password.
  EXPECT_EQ(Scripted().Messages(), (QStringList{invalidDb, invalidDb, invalidUser}));
  EXPECT_TRUE(Module.AppLoggedOn);
  EXPECT_EQ(Module.MainSession->LogonDatabase(), Path);
}

TEST_F(OracleLogonFormTest, RememberedEntriesFillOnlyEmptyFields)
{
  Show(Module.MainSession, 0, [&](TOracleLogonForm &form) {
    EXPECT_TRUE(form.RememberLogin->isChecked());
    EXPECT_EQ(form.OracleUsernameEdit->text(), QStringLiteral("remembered"));
    EXPECT_EQ(form.DatabaseCombo->currentText(), QStringLiteral("remembered-db"));
  });
  // The session now has a user name but still no database, so one field comes from the session and
  // the other from the registry: the choice is made for each field by itself.
  Module.MainSession->SetLogonUsername(QStringLiteral("sessionuser"));
  Show(Module.MainSession, 0, [&](TOracleLogonForm &form) {
    EXPECT_EQ(form.OracleUsernameEdit->text(), QStringLiteral("sessionuser"));
    EXPECT_EQ(form.DatabaseCombo->currentText(), QStringLiteral("remembered-db"));
  });
}

TEST_F(OracleLogonFormTest, WrongDatabasePasswordsAreLimitedAsStaffFailuresAre)
{
  // Main log-on: a database that cannot be opened is not counted; the fourth wrong password closes.
  TModalResult result = Show(Module.MainSession, 0, [&](TOracleLogonForm &form) {
    Enter(form, QStringLiteral("dbadmin"), dbPassword, Folder.filePath(QStringLiteral("missing.db")),
          QStringLiteral("admin"), QStringLiteral("staff-pw"));
    Ok(form, 1);
    // Only refused passwords count. After this attempt the count is still 0, so three wrong
    // passwords bring it to 3 and the fourth closes the form.
    EXPECT_EQ(form.FailCount(), 0);
    for (int attempt = 1; attempt <= 3; ++attempt) {
      Enter(form, QStringLiteral("dbadmin"), QStringLiteral("wrong"), Path, QStringLiteral("admin"),
            QStringLiteral("staff-pw"));
      Ok(form, 1);
      // A failed ASSERT leaves only this callback; Show then cancels the form and the test goes on
      // after it.
      ASSERT_TRUE(form.isVisible());
      EXPECT_EQ(form.FailCount(), attempt);
    }
    Ok(form, 1);
    EXPECT_FALSE(form.isVisible());
  });
  EXPECT_EQ(result, mrCancel);
  QStringList expected{invalidDb};
  expected << QStringList(4, invalidUser);
  EXPECT_EQ(Scripted().Messages(), expected);
  EXPECT_FALSE(Module.MainSession->Connected());

  // A copy session's log-on likewise.
  Scripted().ClearRequests();
  // The recorded messages were cleared just before, and a new form starts its own count, so
  // exactly four refusals are expected here again.
  result = Show(Module.SourceSession, 1, [&](TOracleLogonForm &form) {
    form.OraclePasswordEdit->setText(QStringLiteral("wrong"));
    form.DatabaseCombo->setEditText(Path);
    for (int attempt = 1; attempt <= 4; ++attempt)
      Ok(form, 1);
    EXPECT_FALSE(form.isVisible());
  });
  EXPECT_EQ(result, mrCancel);
  EXPECT_EQ(Scripted().Messages(), QStringList(4, invalidUser));
}

TEST_F(OracleLogonFormTest, FourthWrongDatabasePasswordOnAReconnectRestoresThePreviousLogOn)
{
  // A first log-on that succeeds is what makes the next one a reconnect, with a previous log-on to
  // go back to.
  Show(Module.MainSession, 0, [&](TOracleLogonForm &form) {
    Enter(form, QStringLiteral("dbadmin"), dbPassword, Path, QStringLiteral("admin"),
          QStringLiteral("staff-pw"));
    Ok(form);
  });
  ASSERT_TRUE(Module.AppLoggedOn);
  const TModalResult result = Show(Module.MainSession, 0, [&](TOracleLogonForm &form) {
    Enter(form, QStringLiteral("dbadmin"), QStringLiteral("wrong"), Path, QStringLiteral("admin"),
          QStringLiteral("staff-pw"));
    for (int attempt = 1; attempt <= 3; ++attempt)
      Ok(form, 1);
    // The fourth click raises two boxes, one after the other, so both answers are queued before
    // it.
    Scripted().AnswerMessage(mrOk); // the wrong password
    Scripted().AnswerMessage(mrOk); // the warning
    form.OkBtn->click();
  });
  EXPECT_EQ(result, mrCancel);
  QStringList expected(4, invalidUser);
  expected << restoreWarning;
  EXPECT_EQ(Scripted().Messages(), expected);
  EXPECT_TRUE(Module.MainSession->Connected());
  // The session holds the earlier password again, not the "wrong" one tried last, so it can log on
  // anew with what it stores.
  EXPECT_EQ(Module.MainSession->LogonPassword(), dbPassword);
}

TEST_F(OracleLogonFormTest, SuccessStoresTheLogOnAndRemembersNoPassword)
{
  const TModalResult result = Show(Module.MainSession, 0, [&](TOracleLogonForm &form) {
    Enter(form, QStringLiteral("dbadmin"), dbPassword, Path, QStringLiteral("admin"),
          QStringLiteral("staff-pw"));
    // Unchecking the box does more than skip the saving: the entries the fixture wrote must be
    // gone after the log-on.
    form.RememberLogin->setChecked(false);
    Ok(form);
  });
  EXPECT_EQ(result, mrOk);
  EXPECT_TRUE(Module.AppLoggedOn);
  EXPECT_EQ(Module.UserId, 5);
  EXPECT_EQ(Module.LastOracleUserName, QStringLiteral("dbadmin"));
  EXPECT_EQ(Module.LastDatabase, Path);
  EXPECT_EQ(Module.LastAppUserName, QStringLiteral("admin"));
  EXPECT_EQ(Remembered(QStringLiteral("Username")), QString());
  EXPECT_EQ(Remembered(QStringLiteral("Database")), QString());
  EXPECT_EQ(Remembered(QStringLiteral("Remember Connection Information")), QStringLiteral("0"));

  // The session's entries fill the Oracle fields; the staff fields start empty.
  Show(Module.MainSession, 0, [&](TOracleLogonForm &form) {
    // No database password is typed in this round, so the log-on succeeds only because the form
    // takes it from the session.
    EXPECT_EQ(form.DatabaseCombo->currentText(), Path);
    form.SelvarUserNameEdit->setText(QStringLiteral("admin"));
    form.SelvarPasswordEdit->setText(QStringLiteral("staff-pw"));
    form.RememberLogin->setChecked(true);
    Ok(form);
  });
  EXPECT_EQ(Remembered(QStringLiteral("Username")), QStringLiteral("dbadmin"));
  EXPECT_EQ(Remembered(QStringLiteral("Database")), Path);
  // The test registry is kept in this file. It is searched after a log-on with the box checked,
  // when entries have just been written and a password could have gone with them.
  QFile file(QDir(testsupport::configFolder()).filePath(QStringLiteral("HKEY_CURRENT_USER.ini")));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray contents = file.readAll();
  EXPECT_FALSE(contents.contains(dbPassword.toUtf8()));
  EXPECT_FALSE(contents.contains("staff-pw"));
}

TEST_F(OracleLogonFormTest, FourthStaffFailureClosesWithoutRestoreOnTheFirstConnection)
{
  const TModalResult result = Show(Module.MainSession, 0, [&](TOracleLogonForm &form) {
    // The database accepts this log-on and the staff check refuses it, so each attempt gives the
    // staff message. With no earlier log-on, the fourth click raises no warning after it.
    Enter(form, QStringLiteral("dbadmin"), dbPassword, Path, QStringLiteral("admin"),
          QStringLiteral("wrong"));
    for (int attempt = 1; attempt <= 3; ++attempt) {
      Ok(form, 1);
      ASSERT_TRUE(form.isVisible());
      EXPECT_EQ(form.FailCount(), attempt);
    }
    Ok(form, 1);
  });
  EXPECT_EQ(result, mrCancel);
  EXPECT_EQ(Scripted().Messages(), QStringList(4, badStaff));
  EXPECT_FALSE(Module.AppLoggedOn);
}

TEST_F(OracleLogonFormTest, FourthStaffFailureOnAReconnectRestoresThePreviousLogOn)
{
  Show(Module.MainSession, 0, [&](TOracleLogonForm &form) {
    Enter(form, QStringLiteral("dbadmin"), dbPassword, Path, QStringLiteral("admin"),
          QStringLiteral("staff-pw"));
    Ok(form);
  });
  ASSERT_TRUE(Module.AppLoggedOn);
  // The second database has the same users and password, so the path is what tells the restored
  // connection from the one just tried.
  const QString other = makeDatabase(Folder, QStringLiteral("other.db"));
  const TModalResult result = Show(Module.MainSession, 0, [&](TOracleLogonForm &form) {
    Enter(form, QStringLiteral("dbadmin"), dbPassword, other, QStringLiteral("copier"),
          QStringLiteral("wrong"));
    for (int attempt = 1; attempt <= 3; ++attempt)
      Ok(form, 1);
    Scripted().AnswerMessage(mrOk); // the staff failure
    Scripted().AnswerMessage(mrOk); // the warning
    form.OkBtn->click();
    // The form has closed but still exists, as Show releases it after ShowModal returns. Its
    // fields hold the previous database and staff user instead of other.db and copier.
    EXPECT_EQ(form.DatabaseCombo->currentText(), Path);
    EXPECT_EQ(form.SelvarUserNameEdit->text(), QStringLiteral("admin"));
  });
  EXPECT_EQ(result, mrCancel);
  QStringList expected(4, badStaff);
  expected << restoreWarning;
  EXPECT_EQ(Scripted().Messages(), expected);
  EXPECT_TRUE(Module.AppLoggedOn);
  EXPECT_TRUE(Module.MainSession->Connected());
  EXPECT_EQ(Module.MainSession->LogonDatabase(), Path);
  EXPECT_EQ(Module.UserId, 5);
}

TEST_F(OracleLogonFormTest, SecondUserCheckCountsAndDisconnectsTheCopySessions)
{
  // The copy session is connected beforehand so that its disconnection after the fourth refusal
  // can be seen.
  Module.SourceSession->SetLogonUsername(QStringLiteral("dbadmin"));
  Module.SourceSession->SetLogonPassword(dbPassword);
  Module.SourceSession->SetLogonDatabase(Path);
  Module.SourceSession->LogOn();
  Module.MainSession->SetLogonUsername(QStringLiteral("dbadmin"));
  Module.MainSession->SetLogonPassword(dbPassword);
  Module.MainSession->SetLogonDatabase(Path);
  Module.MainSession->LogOn();
  const TModalResult accepted = Show(nullptr, 2, [&](TOracleLogonForm &form) {
    EXPECT_TRUE(form.OracleLoginGroupBox->isHidden());
    form.SelvarUserNameEdit->setText(QStringLiteral("copier"));
    form.SelvarPasswordEdit->setText(QStringLiteral("copy-pw"));
    Ok(form);
  });
  EXPECT_EQ(accepted, mrOk);
  EXPECT_EQ(Module.SecondUserId, 6);

  // The password is left empty, which does not match copier's. Each refusal of the second user
  // raises two boxes, the staff message and then the log-on message, so Ok queues two answers:
  // eight messages in four attempts.
  const TModalResult refused = Show(nullptr, 2, [&](TOracleLogonForm &form) {
    form.SelvarUserNameEdit->setText(QStringLiteral("copier"));
    for (int attempt = 1; attempt <= 3; ++attempt) {
      Ok(form, 2);
      ASSERT_TRUE(form.isVisible());
    }
    Ok(form, 2);
  });
  EXPECT_EQ(refused, mrCancel);
  // The refusal also replaces the id 6 that the accepted check had stored, so an earlier approval
  // does not carry over.
  EXPECT_EQ(Module.SecondUserId, -999999);
  QStringList expected;
  for (int i = 0; i < 4; ++i)
    expected << badStaff << invalidUser;
  EXPECT_EQ(Scripted().Messages(), expected);
  EXPECT_FALSE(Module.SourceSession->Connected());
}

// The main window's status bar and menus.
class StatusWindow : public IMainWindowConnection {
public:
  QWidget *Window() override { return nullptr; }
  QTabWidget *ModulePageControl() override { return nullptr; }
  QWidget *ModuleTab(TModuleTab) override { return nullptr; }
  void SetStatusText(const QString &text) override { Status = text; }
  void SetConnectedMenusEnabled(bool enabled) override { MenusEnabled = enabled; }
  ICopyParametersStatus *CopyParametersForm() override { return nullptr; }
  void CloseMainWindow() override {}

  QString Status;
  bool MenusEnabled = false;
};

TEST_F(OracleLogonFormTest, ConnectAnswersTrueOnlyForAnAcceptedStaffUser)
{
  StatusWindow window;
  MainWindowConnection = &window;
  // The window is a local object, so the global pointer must be cleared before it goes out of
  // scope.
  const auto forget = qScopeGuard([] { MainWindowConnection = nullptr; });

  // Refused four times on the first connection: nothing stays logged on.
  Scripted().AnswerModal([&](TForm &shown) {
    auto &form = dynamic_cast<TOracleLogonForm &>(shown);
    Enter(form, QStringLiteral("dbadmin"), dbPassword, Path, QStringLiteral("admin"),
          QStringLiteral("wrong"));
    for (int attempt = 0; attempt < 4; ++attempt)
      Ok(form, 1);
  });
  EXPECT_FALSE(Module.Connect());
  EXPECT_FALSE(Module.MainSession->Connected());
  EXPECT_EQ(window.Status, QStringLiteral("NOT CONNECTED"));
  EXPECT_FALSE(window.MenusEnabled);

  // Accepted: the character-set question for a client set to another character set is declined.
  const bool writable = TRegistry::LocalMachineWritable();
  // The machine-wide part of the registry takes writes only while this is set. The earlier setting
  // is kept and put back at the end.
  TRegistry::SetLocalMachineWritable(true);
  TRegistry client;
  client.SetRootKey(HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(client.OpenKey(QStringLiteral("\\Software\\Oracle\\ALL_HOMES"), true));
  const QString lastHome = client.ReadString(QStringLiteral("LAST_HOME"));
  // LAST_HOME holds the number that ends the name of the client's key: 7 leads to HOME7, and
  // NLS_LANG is read from there.
  client.WriteString(QStringLiteral("LAST_HOME"), QStringLiteral("7"));
  ASSERT_TRUE(client.OpenKey(QStringLiteral("\\Software\\Oracle\\HOME7"), true));
  client.WriteString(QStringLiteral("NLS_LANG"), QStringLiteral("AMERICAN_AMERICA.WE8ISO8859P1"));
  // The other tests of this program see the client as it was.
  const auto restoreClient = qScopeGuard([&] {
    // `client` still has HOME7 open at this point, so the value is deleted there before the other
    // key is opened. Write access is given back last because the steps before it need it.
    client.DeleteValue(QStringLiteral("NLS_LANG"));
    client.OpenKey(QStringLiteral("\\Software\\Oracle\\ALL_HOMES"), false);
    client.WriteString(QStringLiteral("LAST_HOME"), lastHome);
    TRegistry::SetLocalMachineWritable(writable);
  });
  Scripted().AnswerModal([&](TForm &shown) {
    auto &form = dynamic_cast<TOracleLogonForm &>(shown);
    Enter(form, QStringLiteral("dbadmin"), dbPassword, Path, QStringLiteral("admin"),
          QStringLiteral("staff-pw"));
    Ok(form);
  });
  // Queued before Connect, as the question comes up inside that call. Answering No must not stop
  // the connection.
  Scripted().AnswerMessage(mrNo);
  EXPECT_TRUE(Module.Connect());
  EXPECT_TRUE(Module.MainSession->Connected());
  EXPECT_TRUE(window.Status.startsWith(QStringLiteral("Connected to ")));
  EXPECT_TRUE(window.MenusEnabled);
  EXPECT_TRUE(Scripted().Messages().back().startsWith(
      QStringLiteral("The Oracle parameter NLS_LANG is set to AMERICAN_AMERICA.WE8ISO8859P1.")));

  // Cancelled at once on a first connection.
  Module.MainSession->LogOff();
  Scripted().AnswerModal(mrCancel);
  EXPECT_FALSE(Module.Connect());
  EXPECT_EQ(window.Status, QStringLiteral("NOT CONNECTED"));
}

} // namespace

namespace {

// The copy dialog's two status bars.
class FakeCopyWindow : public IMainWindowConnection, public ICopyParametersStatus {
public:
  QWidget *Window() override { return nullptr; }
  QTabWidget *ModulePageControl() override { return nullptr; }
  QWidget *ModuleTab(TModuleTab) override { return nullptr; }
  void SetStatusText(const QString &) override {}
  void SetConnectedMenusEnabled(bool) override {}
  // One object plays both the main window and the copy dialog, so the status texts of the two copy
  // sessions arrive in the fields below.
  ICopyParametersStatus *CopyParametersForm() override { return this; }
  void CloseMainWindow() override {}
  void SetSourceStatusText(const QString &text) override { Source = text; }
  void SetTargetStatusText(const QString &text) override { Target = text; }

  QString Source;
  QString Target;
};

TEST_F(OracleLogonFormTest, CopySessionsLogOnAsDbadminAndDisconnectTogether)
{
  FakeCopyWindow window;
  MainWindowConnection = &window;
  const auto forget = qScopeGuard([] { MainWindowConnection = nullptr; });
  // Two callbacks are queued in advance, one for ConnectSource and one for ConnectTarget. No user
  // name is entered, as the form supplies dbadmin.
  for (int copySession = 0; copySession < 2; ++copySession)
    Scripted().AnswerModal([this](TForm &shown) {
      auto &form = dynamic_cast<TOracleLogonForm &>(shown);
      form.OraclePasswordEdit->setText(dbPassword);
      form.DatabaseCombo->setEditText(Path);
      Ok(form);
    });
  QString sourceText;
  QString targetText;
  ASSERT_TRUE(Module.ConnectSource(sourceText));
  ASSERT_TRUE(Module.ConnectTarget(targetText));
  // The database appears as its file name without folder and extension, in capitals: library.db
  // becomes LIBRARY.
  const QString where = QSysInfo::machineHostName() + QStringLiteral(" on LIBRARY as dbadmin");
  EXPECT_EQ(sourceText, QStringLiteral("SOURCE - Connected to ") + where);
  EXPECT_EQ(targetText, QStringLiteral("TARGET - Connected to ") + where);

  Scripted().AnswerModal(mrCancel);
  // A cancelled log-on returns false and must leave the caller's text alone, which a value set
  // beforehand makes visible.
  QString untouched = QStringLiteral("as before");
  Module.SourceSession->LogOff();
  EXPECT_FALSE(Module.ConnectSource(untouched));
  EXPECT_EQ(untouched, QStringLiteral("as before"));

  // The source is already logged off and the target still connected, so this also covers a call
  // with just one session open: both end disconnected and both texts are set.
  Module.DisconnectSourceTarget();
  EXPECT_FALSE(Module.SourceSession->Connected());
  EXPECT_FALSE(Module.TargetSession->Connected());
  EXPECT_EQ(window.Source, QStringLiteral("SOURCE - NOT CONNECTED"));
  EXPECT_EQ(window.Target, QStringLiteral("TARGET - NOT CONNECTED"));
}

} // namespace
