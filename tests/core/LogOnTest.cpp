/*
 * Runs the application log-on and the list loading of the main data module against a test database
 * and compares return values, messages, stored counts and the state of a fake window. The fixture
 * registers the real user manager, logs the module's session on and stores three groups; its
 * helpers write rows by SQL and commit them, so every session sees them. Message boxes are
 * answered from a queue, so a test adds its answers before the call that shows them. Several tests
 * install a wrapper round the real user manager that records its calls or runs other work between
 * them. A second fixture adds rows for the lists, counts and the home currency, and the last test
 * covers the NLS_LANG question.
 */
#include "components/CurrencyController.h"
#include "core/MainDataModule.h"
#include "core/MainWindowConnection.h"
#include "core/QuarnellForm.h"
#include "platform/oracle/OracleError.h"
#include "platform/oracle/Query.h"
#include "platform/oracle/Session.h"
#include "platform/registry/Registry.h"
#include "tests/core/ShellCoreTestSupport.h"
#include "tests/support/MakerOf.h"
#include "tests/support/ui/ScriptedInteraction.h"
#include "users/UserManager.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QSysInfo>
#include <QTabWidget>
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

using namespace shellcoretest;
using testsupport::Scripted;

namespace {

// One text answers an unknown name, a wrong password, an inactive user and a missing primary
// group, so the refusal does not tell which it was. The tests compare these texts whole.
const QString badUser = QStringLiteral("Access denied! Bad User Name or Password.");
const QString locked = QStringLiteral("Access denied.   User account is locked.");
const QString expired = QStringLiteral("Access denied.   User account has expired.");
const QString noPwb = QStringLiteral("Access denied! User has no permission to use the PWB");
const QString noPassword = QStringLiteral(
    "Access denied. The account has no password for this tool; an administrator must set one before it "
    "can log on.");
const QString busy =
    QStringLiteral("Access denied for now: another workstation is saving. Please try again.");

// The form in which passwords are stored: the MD5 of the UTF-8 bytes as 32 lower-case hex digits.
// It has to equal what the database's own hash gives for the same text, or no user made by these
// tests could log on.
QString hashOf(const QString &password)
{
  return QString::fromLatin1(QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Md5).toHex());
}

// The main window as the log-on sees it.
class FakeMainWindow : public IMainWindowConnection, public ICopyParametersStatus {
public:
  FakeMainWindow()
  {
    // The position of a sheet in PageControl follows this list and need not equal the value of its
    // enum, so look a tab up through Tabs and indexOf, as Visible does.
    for (TModuleTab tab : {TModuleTab::GlobalSettings, TModuleTab::OPAC, TModuleTab::Cataloging,
                           TModuleTab::Circulation, TModuleTab::Acquisitions, TModuleTab::ASR}) {
      auto *sheet = new QWidget;
      Tabs[tab] = sheet;
      PageControl.addTab(sheet, QString::number(int(tab)));
    }
    // Published last, when all the sheets exist. The destructor takes the pointer back, so the
    // global never outlives this object.
    MainWindowConnection = this;
  }
  ~FakeMainWindow() override { MainWindowConnection = nullptr; }

  QWidget *Window() override { return nullptr; }
  QTabWidget *ModulePageControl() override { return &PageControl; }
  QWidget *ModuleTab(TModuleTab tab) override { return Tabs[tab]; }
  void SetStatusText(const QString &text) override { StatusText = text; }
  void SetConnectedMenusEnabled(bool enabled) override { MenusEnabled = enabled; }
  // The window plays the copy form as well. It returns null unless CopyFormShown is set, which
  // stands for a form that is not open.
  ICopyParametersStatus *CopyParametersForm() override { return CopyFormShown ? this : nullptr; }
  void CloseMainWindow() override { Closed = true; }
  void SetSourceStatusText(const QString &text) override { SourceStatus = text; }
  void SetTargetStatusText(const QString &text) override { TargetStatus = text; }

  bool Visible(TModuleTab tab) { return PageControl.isTabVisible(PageControl.indexOf(Tabs[tab])); }

  QTabWidget PageControl;
  std::map<TModuleTab, QWidget *> Tabs;
  QString StatusText;
  bool MenusEnabled = false;
  bool CopyFormShown = false;
  bool Closed = false;
  QString SourceStatus;
  QString TargetStatus;
};

// The constructor body runs once Module, Database and Window exist. Group 1 is a primary group
// (PRIMARY_GROUP 0, level 0), and groups 2 and 3 are groups of level 1 under it.
class LogOnTest : public MainDMTest {
protected:
  LogOnTest()
  {
    // Puts the real manager in place again, so that a wrapper installed by an earlier test is not
    // used here.
    TUserManagerFactory::Register();
    Database.LogOn(*Module.MainSession);
    Run("insert into GROUPS (GROUP_ID, GROUP_NAME, PRIMARY_GROUP, GROUP_LEVEL) values (1, 'Staff', 0, 0)");
    Run("insert into GROUPS (GROUP_ID, GROUP_NAME, PRIMARY_GROUP, GROUP_LEVEL) values (2, 'Circulation', 1, "
        "1)");
    Run("insert into GROUPS (GROUP_ID, GROUP_NAME, PRIMARY_GROUP, GROUP_LEVEL) values (3, 'Cataloging', 1, "
        "1)");
  }
  ~LogOnTest() override { Scripted().EndTest(); }

  // Runs one statement on the module's session and commits, so that other sessions see the row and
  // no write lock stays behind. The commit takes along whatever else is pending on that session,
  // so do not call this while a test holds uncommitted work there.
  void Run(const QString &sql, const std::map<QString, QVariant> &binds = {})
  {
    TOracleQuery query;
    query.SetSession(Module.MainSession);
    query.SQL().Add(sql);
    for (const auto &[name, value] : binds) {
      // Strings are bound as text and everything else as an integer, so a date or a fraction
      // cannot be passed this way.
      query.DeclareVariable(name, value.typeId() == QMetaType::QString ? otString : otInteger);
      query.SetVariable(name, value);
    }
    query.Execute();
    Module.MainSession->Commit();
  }
  // Reads through the module's session and so also sees changes that session has not committed
  // yet. Without a row the result is an invalid QVariant, which toInt() turns into 0: a missing
  // user and a count of 0 look the same.
  QVariant Value(const QString &sql)
  {
    TOracleQuery query;
    query.SetSession(Module.MainSession);
    query.SQL().Add(sql);
    query.Execute();
    return query.Eof() ? QVariant() : query.Field(0);
  }

  // A user in group 1 (his primary group), valid from yesterday for a year.
  void AddUser(int id, const QString &name, const QString &password, const QString &extra = {})
  {
    // The password goes in as its hash. The lock and the count of bad attempts are not named here
    // and keep the table's defaults.
    Run(QStringLiteral(
            "insert into USERS (USER_ID, USER_NAME, PASSWORD, PRIMARY_GROUP, PRIM_GRP_ACCESS, VALID_FROM, "
            "VALID_TO) values (:Id, :Name, :Password, 1, 3, sysdate - 1, sysdate + 365)"),
        {{QStringLiteral("Id"), id},
         {QStringLiteral("Name"), name},
         {QStringLiteral("Password"), hashOf(password)}});
    // `extra` is a list of assignments run as a second statement, so it can also override what the
    // insert has just set, such as "PRIMARY_GROUP = 8".
    if (!extra.isEmpty())
      Run(QStringLiteral("update USERS set ") + extra + QStringLiteral(" where USER_ID = ") +
          QString::number(id));
  }
  // Inserts a row and does not update one: a test that changes the limit must delete the old row
  // first. Having no row at all means there is no limit.
  void SetLockOutLimit(int limit)
  {
    Run(QStringLiteral(
            "insert into SYSTEM_NUMERIC (NUMERIC_ID, PARAMETER_ID, VALUE) values (900, 103, :Limit)"),
        {{QStringLiteral("Limit"), limit}});
  }
  // The visual permissions by position: the first, Acquisitions, Cataloging, Circulation, Global
  // Settings, OPAC, then the ASR entry.
  void AddPermissions(int count = 7)
  {
    const char *descriptions[] = {"PWB",  "Acquisitions", "Cataloging", "Circulation", "Global Settings",
                                  "OPAC", "ASR Settings"};
    // A permission gets the id 100 + position, which the helpers below rely on: Cataloging at
    // position 2 is id 102. Only position 6 carries subsystem 6, and each row is its own parent.
    // `count` may be at most 7, the length of the array.
    for (int position = 0; position < count; ++position)
      Run(QStringLiteral(
              "insert into VISUAL_PERMISSION (PERMISSION_ID, TREE_LEVEL, SUBSYSTEM, PARENT, DESCRIPTION) "
              "values (:Id, 0, :Subsystem, :Id, :Description)"),
          {{QStringLiteral("Id"), 100 + position},
           {QStringLiteral("Subsystem"), position == 6 ? 6 : 0},
           {QStringLiteral("Description"), QString::fromLatin1(descriptions[position])}});
  }
  // Stores the user's own answer: 1 grants, 0 denies, 2 means not set and leaves it to his groups.
  // This inserts, so use it once for a user and position.
  void SetUserValue(int userId, int position, int value)
  {
    Run(QStringLiteral(
            "insert into USER_VISUAL_PERMISSION (USER_ID, PERMISSION_ID, VALUE) values (%1, %2, %3)")
            .arg(userId)
            .arg(100 + position)
            .arg(value));
  }
  // Stores a group's answer: 1 grants, 0 does not. It counts only for users joined to the group by
  // AddToGroup.
  void SetGroupValue(int groupId, int position, int value)
  {
    Run(QStringLiteral(
            "insert into GROUP_VISUAL_PERMISSION (GROUP_ID, PERMISSION_ID, VALUE) values (%1, %2, %3)")
            .arg(groupId)
            .arg(100 + position)
            .arg(value));
  }
  // Membership is separate from the primary group: a user made by AddUser has primary group 1 but
  // belongs to no group here until this is called.
  void AddToGroup(int userId, int groupId)
  {
    Run(QStringLiteral("insert into USER_GROUPS (USER_ID, GROUP_ID) values (%1, %2)")
            .arg(userId)
            .arg(groupId));
  }
  int Attempts(int userId)
  {
    return Value(QStringLiteral("select BAD_LOGIN_ATTEMPTS from USERS where USER_ID = ") +
                 QString::number(userId))
        .toInt();
  }
  int Locked(int userId)
  {
    return Value(QStringLiteral("select ACCOUNT_LOCKED_OUT from USERS where USER_ID = ") +
                 QString::number(userId))
        .toInt();
  }
  // Runs the application log-on of the user, answering the messages it shows.
  void LogOnAs(const QString &name, const QString &password, int messages = 0)
  {
    // The answers are queued first, because the messages appear inside ApplicationLogOn and
    // control returns only after them.
    for (int i = 0; i < messages; ++i)
      Scripted().AnswerMessage(mrOk);
    Module.AppUserName = name;
    Module.AppPassword = password;
    Module.ApplicationLogOn();
  }

  TTestDatabase Database;
  FakeMainWindow Window;
};

// One call of CheckUser with the state it starts from and the state it must leave.
struct CheckCase {
  const char *name;
  const char *userName;
  const char *password;
  const char *userColumns; // set on user 5 before the check
  int limit;               // lock-out limit; 0 for none
  bool accepted;
  QString message;
  // The count of user 5 afterwards. He starts with 1 unless userColumns says otherwise, so 0 means
  // reset, 1 untouched and 2 counted.
  int attemptsAfter;
  int lockedAfter;
};

// Each row starts with a new user, makes one call and compares the result, the message, the count,
// the lock and the module's UserId.
TEST_F(LogOnTest, CheckUserMatrix)
{
  // In the row "limit reached locks" the count goes from 2 to 3, which reaches the limit of 3 and
  // sets the lock, yet the answer is still the bad password text; only the next attempt is told of
  // the lock. An expired account with the right password keeps its count of 1, so the refusal is
  // not held against the password.
  const CheckCase cases[] = {
      {"unknown user", "nobody", "secret", "", 3, false, badUser, 1, 0},
      {"name matched exactly", "CLERK", "secret", "", 3, false, badUser, 1, 0},
      {"inactive user", "clerk", "secret", "ACTIVE = 0", 3, false, badUser, 1, 0},
      {"primary group missing", "clerk", "secret", "PRIMARY_GROUP = 99", 3, false, badUser, 1, 0},
      {"wrong password counted", "clerk", "wrong", "", 3, false, badUser, 2, 0},
      {"limit reached locks", "clerk", "wrong", "BAD_LOGIN_ATTEMPTS = 2", 3, false, badUser, 3, 1},
      {"no limit never locks", "clerk", "wrong", "BAD_LOGIN_ATTEMPTS = 40", 0, false, badUser, 41, 0},
      // A locked account answers the same whatever the password, so guessing learns nothing.
      {"locked, wrong password counted", "clerk", "wrong", "ACCOUNT_LOCKED_OUT = 1, BAD_LOGIN_ATTEMPTS = 3",
       3, false, locked, 4, 1},
      // Counted as well: both answers do the same work, so the time they take tells nothing either.
      {"locked, right password counted", "clerk", "secret", "ACCOUNT_LOCKED_OUT = 1, BAD_LOGIN_ATTEMPTS = 3",
       3, false, locked, 4, 1},
      {"valid_to passed", "clerk", "secret", "VALID_TO = sysdate - 1", 3, false, expired, 1, 0},
      {"no valid_to", "clerk", "secret", "VALID_TO = null", 3, false, expired, 1, 0},
      {"valid_from ahead", "clerk", "secret", "VALID_FROM = sysdate + 1", 3, false, expired, 1, 0},
      {"success resets", "clerk", "secret", "", 3, true, QString(), 0, 0},
      // A user stored without a password (one of the LDAP method) never logs on to this tool.
      {"empty password stored, empty typed", "clerk", "", "PASSWORD = null", 3, false, noPassword, 2, 0},
      {"empty password stored, text typed", "clerk", "secret", "PASSWORD = null", 3, false, noPassword, 2, 0},
      {"empty password stored, locked", "clerk", "", "PASSWORD = null, ACCOUNT_LOCKED_OUT = 1", 3, false,
       locked, 2, 1},
  };
  for (const CheckCase &c : cases) {
    SCOPED_TRACE(c.name);
    // Users and the limit are removed, as both are inserted anew for each row.
    Run("delete from USERS");
    Run("delete from SYSTEM_NUMERIC");
    // Starting from 1 and not 0 lets the test tell a count that was reset from one that was left
    // alone.
    AddUser(5, QStringLiteral("clerk"), QStringLiteral("secret"), QStringLiteral("BAD_LOGIN_ATTEMPTS = 1"));
    // Runs after the starting count is stored, so a row that names BAD_LOGIN_ATTEMPTS wins over
    // the 1.
    if (*c.userColumns)
      Run(QStringLiteral("update USERS set ") + QString::fromLatin1(c.userColumns) +
          QStringLiteral(" where USER_ID = 5"));
    if (c.limit)
      SetLockOutLimit(c.limit);
    // No user has the id 77, so finding it afterwards proves that a refusal left UserId alone.
    Module.UserId = 77;
    if (!c.accepted)
      Scripted().AnswerMessage(mrOk);
    EXPECT_EQ(Module.CheckUser(QString::fromLatin1(c.userName), QString::fromLatin1(c.password), false),
              c.accepted);
    EXPECT_EQ(Scripted().Messages(), c.accepted ? QStringList() : QStringList{c.message});
    EXPECT_EQ(Attempts(5), c.attemptsAfter);
    EXPECT_EQ(Locked(5), c.lockedAfter);
    // Success takes the id of the user found; a refusal keeps the earlier one.
    EXPECT_EQ(Module.UserId, c.accepted ? 5 : 77);
    // The count is committed: a rollback of the session keeps it.
    Module.MainSession->Rollback();
    EXPECT_EQ(Attempts(5), c.attemptsAfter);
    // Messages add up until they are cleared, and the comparison above expects those of a single
    // call.
    Scripted().ClearRequests();
  }
}

// Every staff user is counted and locked alike, the institution-wide user 0 among them: an id is
// never taken for an unknown name.
TEST_F(LogOnTest, EveryStaffUserIdIsLockedOutAtTheLimit)
{
  // Set once outside the loop, which deletes users but not the limit.
  SetLockOutLimit(3);
  // The ids include 0 and one near the top of a 32-bit int, values that code might mistake for a
  // marker.
  for (const int id : {0, 1, 5, 2000000000}) {
    SCOPED_TRACE(id);
    Run("delete from USERS");
    AddUser(id, QStringLiteral("staff"), QStringLiteral("secret"));
    // The second user takes id 1, or 2 when the first has 1, so that the two never clash.
    AddUser(id == 1 ? 2 : 1, QStringLiteral("other"), QStringLiteral("secret"));
    // Three wrong attempts give the counts 1, 2 and 3, and the third sets the lock. The right
    // password that follows is refused as locked and still counted, which makes 4.
    for (int attempt = 1; attempt <= 3; ++attempt) {
      Scripted().AnswerMessage(mrOk);
      EXPECT_FALSE(Module.CheckUser(QStringLiteral("staff"), QStringLiteral("wrong"), false));
      EXPECT_EQ(Attempts(id), attempt);
    }
    EXPECT_EQ(Locked(id), 1);
    Scripted().AnswerMessage(mrOk);
    EXPECT_FALSE(Module.CheckUser(QStringLiteral("staff"), QStringLiteral("secret"), false));
    EXPECT_EQ(Scripted().Messages(), QStringList({badUser, badUser, badUser, locked}));
    EXPECT_EQ(Attempts(id), 4);
    EXPECT_EQ(Attempts(id == 1 ? 2 : 1), 0) << "another user's count moved";
    Scripted().ClearRequests();
  }
}

// CheckUser fills UserId and the group fields, while CheckSecondUser writes SecondUserId alone,
// whichever way it ends.
TEST_F(LogOnTest, SuccessTakesTheUsersGroupAndTheSecondUserCheckFillsItsOwnField)
{
  AddUser(5, QStringLiteral("clerk"), QStringLiteral("secret"));
  AddUser(6, QStringLiteral("copier"), QStringLiteral("other"));
  ASSERT_TRUE(Module.CheckUser(QStringLiteral("clerk"), QStringLiteral("secret"), false));
  EXPECT_EQ(Module.UserId, 5);
  EXPECT_EQ(Module.PrimaryGroupId, 1);
  EXPECT_EQ(Module.PrimaryGroupName, QStringLiteral("Staff"));
  // The 3 is the PRIM_GRP_ACCESS that AddUser stores.
  EXPECT_EQ(Module.PrimaryGroupAccess, 3);

  EXPECT_TRUE(Module.CheckSecondUser(QStringLiteral("copier"), QStringLiteral("other")));
  EXPECT_EQ(Module.SecondUserId, 6);
  EXPECT_EQ(Module.UserId, 5);

  Scripted().AnswerMessage(mrOk);
  EXPECT_FALSE(Module.CheckSecondUser(QStringLiteral("copier"), QStringLiteral("wrong")));
  // A failed second check puts -999999 in the field and does not keep the 6 of the earlier
  // success. A failed CheckUser differs: it leaves UserId as it was.
  EXPECT_EQ(Module.SecondUserId, -999999);
  EXPECT_EQ(Module.UserId, 5);
}

// The registered user manager, noting the stored password of every user whose password it checks.
class RecordingUserManager : public IUserManager {
public:
  // Wraps the real manager on the same session, so counts and locks are truly stored. `checked`
  // and `calls` belong to the test and must outlive every manager made; `calls` may be null when
  // the order of calls does not matter.
  RecordingUserManager(TOracleSession *session, QStringList &checked, QStringList *calls = nullptr)
      : FManager(TUserManagerFactory::CreateManager(session)), FChecked(checked), FCalls(calls)
  {}
  void GetUser(const QString &name, std::shared_ptr<IUser> &user) override
  {
    note("GetUser");
    FManager->GetUser(name, user);
  }
  void CountAttempt(IUser &user) override
  {
    note("CountAttempt");
    FManager->CountAttempt(user);
  }
  bool CheckPassword(const IUser &user, const QString &password) override
  {
    note("CheckPassword");
    // Keeps the stored password, not the typed one. This lets a test see what an unknown name was
    // compared with.
    FChecked << user.GetPassword();
    return FManager->CheckPassword(user, password);
  }
  void RegisterBadLogin(IUser &user) override
  {
    note("RegisterBadLogin");
    FManager->RegisterBadLogin(user);
  }
  void TakeBackAttempt(IUser &user) override
  {
    note("TakeBackAttempt");
    FManager->TakeBackAttempt(user);
  }
  void ResetBadLogins(IUser &user) override
  {
    note("ResetBadLogins");
    FManager->ResetBadLogins(user);
  }

private:
  // Called before each method is passed on, so the list shows the order in which calls began, even
  // if one of them throws.
  void note(const char *call)
  {
    if (FCalls)
      *FCalls << QString::fromLatin1(call);
  }
  std::shared_ptr<IUserManager> FManager;
  QStringList &FChecked;
  QStringList *FCalls;
};

TEST_F(LogOnTest, UnknownNameHasThePasswordHashedAsAKnownOneHas)
{
  AddUser(5, QStringLiteral("clerk"), QStringLiteral("secret"));
  QStringList checked;
  // From here on the module gets its managers from this maker. The lambda holds `checked` by
  // reference, so the list has to live as long as checks are made.
  InstallService(testsupport::MakerOf<IUserManagerMaker>(
      [&checked](TOracleSession *session) -> std::shared_ptr<IUserManager> {
        return std::make_shared<RecordingUserManager>(session, checked);
      }));
  Scripted().AnswerMessage(mrOk);
  EXPECT_FALSE(Module.CheckUser(QStringLiteral("nobody"), QStringLiteral("secret"), false));
  EXPECT_EQ(Scripted().Messages(), QStringList{badUser});
  // The typed password went to the database's hash against a stored text no hash equals.
  ASSERT_EQ(checked.size(), 1);
  EXPECT_FALSE(checked.front().isEmpty());
  // The only stored user is not charged for a name that is not his.
  EXPECT_EQ(Attempts(5), 0);

  EXPECT_TRUE(Module.CheckUser(QStringLiteral("clerk"), QStringLiteral("secret"), false));
  // The known name adds exactly one check, the same as the unknown one did.
  EXPECT_EQ(checked.size(), 2);
}

TEST_F(LogOnTest, SecondUserCheckRunsOnASessionOfItsOwnAndLeavesTheMainUserAlone)
{
  AddUser(5, QStringLiteral("clerk"), QStringLiteral("secret"));
  Run("insert into GROUPS (GROUP_ID, GROUP_NAME, PRIMARY_GROUP, GROUP_LEVEL) values (8, 'Copiers', 0, 0)");
  // Group 8 and access 9 differ from the clerk's 1 and 3, so if the second check wrote to the main
  // user's fields, the comparisons below would show it.
  AddUser(6, QStringLiteral("copier"), QStringLiteral("other"),
          QStringLiteral("PRIMARY_GROUP = 8, "
                         "PRIM_GRP_ACCESS = 9"));
  ASSERT_TRUE(Module.CheckUser(QStringLiteral("clerk"), QStringLiteral("secret"), false));

  // Both answers write the copier's count; the main user's group and access stay his.
  Scripted().AnswerMessage(mrOk);
  EXPECT_FALSE(Module.CheckSecondUser(QStringLiteral("copier"), QStringLiteral("wrong")));
  EXPECT_EQ(Attempts(6), 1);
  EXPECT_TRUE(Module.CheckSecondUser(QStringLiteral("copier"), QStringLiteral("other")));
  EXPECT_EQ(Attempts(6), 0);
  EXPECT_EQ(Module.SecondUserId, 6);
  EXPECT_EQ(Module.UserId, 5);
  EXPECT_EQ(Module.PrimaryGroupId, 1);
  EXPECT_EQ(Module.PrimaryGroupName, QStringLiteral("Staff"));
  EXPECT_EQ(Module.PrimaryGroupAccess, 3);

  // Work pending on the main session is never committed by the check, and the check needs no
  // write of its own when the count is 0 already: it neither waits for the main session's lock
  // nor raises.
  TOracleQuery pending;
  // The update is left uncommitted on purpose: from its Execute until the rollback the main
  // session holds the write lock.
  pending.SetSession(Module.MainSession);
  pending.SQL().Add(QStringLiteral("update USERS set PRIM_GRP_ACCESS = 7 where USER_ID = 5"));
  pending.Execute();
  // Long enough that a wait for the lock stands out from a slow machine's hashing.
  Module.MainSession->SetBusyTimeout(60000);
  QElapsedTimer timer;
  timer.start();
  // The copier's count is 0 and no limit is stored, so a right password has nothing to write and
  // passes despite the lock.
  EXPECT_TRUE(Module.CheckSecondUser(QStringLiteral("copier"), QStringLiteral("other")));
  EXPECT_EQ(Module.SecondUserId, 6);
  // A wrong password cannot be counted meanwhile: refused at once with the cause named.
  Scripted().AnswerMessage(mrOk);
  EXPECT_FALSE(Module.CheckSecondUser(QStringLiteral("copier"), QStringLiteral("wrong")));
  EXPECT_EQ(Scripted().Messages().last(), busy);
  // Both checks together took less than the timeout of 60000 ms, so neither sat waiting for the
  // lock.
  EXPECT_LT(timer.elapsed(), Module.MainSession->BusyTimeout());
  EXPECT_EQ(Module.SecondUserId, -999999);
  // The main session's transaction is still open, so the checks neither committed it nor rolled it
  // back.
  EXPECT_TRUE(Module.MainSession->InTransaction());
  Module.MainSession->Rollback();
  // The rollback brings back 3, which shows that the 7 was never committed.
  EXPECT_EQ(Value(QStringLiteral("select PRIM_GRP_ACCESS from USERS where USER_ID = 5")).toInt(), 3);
  EXPECT_EQ(Attempts(6), 0);
}

// What a refusal does must not tell an unknown name from a known one, nor a locked account's right
// password from a wrong one: each makes the same calls, runs as many statements and commits a write
// to the file; an unknown name's changes nothing that is stored.
TEST_F(LogOnTest, EveryRefusalDoesTheSameWork)
{
  // With a limit stored every attempt is counted before it is judged. 9 is far above the two
  // attempts any user gets here, so no account becomes locked on the way and changes the work
  // done.
  SetLockOutLimit(9);
  AddUser(5, QStringLiteral("clerk"), QStringLiteral("secret"));
  AddUser(6, QStringLiteral("held"), QStringLiteral("secret"), QStringLiteral("ACCOUNT_LOCKED_OUT = 1"));
  QStringList checked;
  QStringList calls;
  InstallService(
      testsupport::MakerOf<IUserManagerMaker>([&](TOracleSession *session) -> std::shared_ptr<IUserManager> {
        return std::make_shared<RecordingUserManager>(session, checked, &calls);
      }));
  const struct {
    const char *name;
    const char *password;
  } refusals[] = {{"nobody", "secret"}, {"clerk", "wrong"}, {"held", "secret"}, {"held", "wrong"}};
  // A commit that wrote to the file changed the bytes of its log or of the file itself.
  const auto fileBytes = [&] {
    QByteArray digests;
    // In write-ahead mode SQLite puts a commit into the -wal file first and moves it to the main
    // file later, so both are read. A file that cannot be opened adds nothing to the result.
    for (const QString &path : {Database.Path(), Database.Path() + QStringLiteral("-wal")}) {
      QFile file(path);
      if (file.open(QIODevice::ReadOnly))
        digests += QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
    }
    return digests;
  };
  int firstExecutions = -1;
  for (const auto &refusal : refusals) {
    SCOPED_TRACE(std::string(refusal.name) + " / " + refusal.password);
    const bool unknown = QString::fromLatin1(refusal.name) == QLatin1String("nobody");
    // Whole contents are compared only for the unknown name, since the other refusals do change a
    // stored count.
    const QString contentsBefore = unknown ? testsupport::DatabaseContents(Database.Path()) : QString();
    const QByteArray bytesBefore = fileBytes();
    calls.clear();
    // Reset for each refusal, so the number read below covers this one call.
    Module.MainSession->ResetExecutionCount();
    Scripted().AnswerMessage(mrOk);
    EXPECT_FALSE(
        Module.CheckUser(QString::fromLatin1(refusal.name), QString::fromLatin1(refusal.password), false));
    // The unknown name goes through all four steps as well, though there is no user to count or to
    // lock.
    EXPECT_EQ(calls, QStringList({"GetUser", "CountAttempt", "CheckPassword", "RegisterBadLogin"}));
    // For the unknown name this holds together with the comparison of contents below: the commit
    // changes bytes in the files but no stored value.
    EXPECT_NE(fileBytes(), bytesBefore) << "the refusal's commit wrote nothing";
    const int executions = Module.MainSession->ExecutionCount();
    // The first refusal, that of the unknown name, sets the number the others must match; -1 means
    // none has been taken yet.
    if (firstExecutions < 0)
      firstExecutions = executions;
    EXPECT_EQ(executions, firstExecutions);
    if (unknown) {
      const QString contentsAfter = testsupport::DatabaseContents(Database.Path());
      EXPECT_EQ(contentsAfter, contentsBefore);
      // The typed name must not be left behind in any row either.
      EXPECT_FALSE(contentsAfter.contains(QLatin1String("nobody"), Qt::CaseInsensitive));
    }
  }
  // The clerk was refused once and the locked user twice, once with the right password.
  EXPECT_EQ(Attempts(5), 1);
  EXPECT_EQ(Attempts(6), 2);
}

// The registered user manager, running `beforeJudging` each time a password is about to be judged
// and `afterReading` each time a user was read.
class InterleavingUserManager : public IUserManager {
public:
  // `beforeJudging` is called without a test for emptiness, and calling an empty std::function
  // throws, so pass a lambda that does nothing when there is no work for it.
  InterleavingUserManager(
      TOracleSession *session, std::function<void()> beforeJudging,
      std::function<void()> afterReading = [] {})
      : FManager(TUserManagerFactory::CreateManager(session)), FBeforeJudging(std::move(beforeJudging)),
        FAfterReading(std::move(afterReading))
  {}
  void GetUser(const QString &name, std::shared_ptr<IUser> &user) override
  {
    // The hook runs after the read, so what it changes in the database is not in the user object
    // the log-on already holds.
    FManager->GetUser(name, user);
    FAfterReading();
  }
  void CountAttempt(IUser &user) override { FManager->CountAttempt(user); }
  bool CheckPassword(const IUser &user, const QString &password) override
  {
    // By this time the attempt has been counted, as CountAttempt comes before CheckPassword. Work
    // done here falls between counting and judging.
    FBeforeJudging();
    return FManager->CheckPassword(user, password);
  }
  void RegisterBadLogin(IUser &user) override { FManager->RegisterBadLogin(user); }
  void TakeBackAttempt(IUser &user) override { FManager->TakeBackAttempt(user); }
  void ResetBadLogins(IUser &user) override { FManager->ResetBadLogins(user); }

private:
  std::shared_ptr<IUserManager> FManager;
  std::function<void()> FBeforeJudging;
  std::function<void()> FAfterReading;
};

// Several workstations, each with a session of its own on the database, try a wrong password for
// one user at once: each gets as far as judging its guess only once the next one has tried. However
// many they are, no more guesses than the limit are judged (told a bad password); the others are
// refused as locked, and then the account is locked for everyone.
TEST_F(LogOnTest, WorkstationsTryingAtOnceHaveNoMoreGuessesJudgedThanTheLimit)
{
  // The counts 1 and 2 stay below this limit, 4 and 6 go beyond it.
  constexpr int limit = 3;
  SetLockOutLimit(limit);
  for (const int count : {1, 2, 4, 6}) {
    SCOPED_TRACE(count);
    Run("delete from USERS");
    AddUser(5, QStringLiteral("clerk"), QStringLiteral("secret"));
    // Each workstation is a data module with its own session. They live for one round of the loop.
    std::vector<std::unique_ptr<TMainDM>> workstations;
    for (int i = 0; i < count; ++i) {
      workstations.push_back(std::make_unique<TMainDM>());
      Database.LogOn(*workstations.back()->MainSession);
    }
    // From here the global names the fixture's module again, whatever making the others did to it.
    MainDM = &Module;
    size_t next = 0;
    // The calls nest: the first check counts its attempt and, before judging, starts the second,
    // which starts the third, and so on; the last one finishes first. `next` is raised before
    // CheckUser is entered, without which the same workstation would start itself for ever. Each
    // count must be committed before the judging, or the nested session would meet a held write
    // lock.
    const auto tryNext = [&] {
      if (next < workstations.size())
        EXPECT_FALSE(
            workstations[next++]->CheckUser(QStringLiteral("clerk"), QStringLiteral("wrong"), false));
    };
    // The maker refers to locals of this round. Register() further down replaces it before they
    // are gone.
    InstallService(testsupport::MakerOf<IUserManagerMaker>(
        [&](TOracleSession *session) -> std::shared_ptr<IUserManager> {
          return std::make_shared<InterleavingUserManager>(session, tryNext);
        }));
    // Every workstation is refused in one way or the other, so each shows one message.
    for (int i = 0; i < count; ++i)
      Scripted().AnswerMessage(mrOk);
    tryNext();
    const int judged = int(Scripted().Messages().count(badUser));
    // With six workstations and a limit of 3, three are told of a bad password and the other three
    // that the account is locked.
    EXPECT_EQ(judged, std::min(count, limit));
    EXPECT_EQ(Scripted().Messages().count(locked), count - judged);
    // Attempts refused as locked are counted too, so the count equals the number of workstations.
    EXPECT_EQ(Attempts(5), count);
    EXPECT_EQ(Locked(5), count >= limit ? 1 : 0);
    Scripted().ClearRequests();

    // Afterwards the right password logs on only while the account is not locked.
    TUserManagerFactory::Register();
    // After two attempts the right password logs on and the count returns to 0. After four the
    // account is locked, the right password is refused and the count becomes 5.
    const bool open = count < limit;
    if (!open)
      Scripted().AnswerMessage(mrOk);
    EXPECT_EQ(Module.CheckUser(QStringLiteral("clerk"), QStringLiteral("secret"), false), open);
    EXPECT_EQ(Scripted().Messages(), open ? QStringList() : QStringList{locked});
    EXPECT_EQ(Attempts(5), open ? 0 : count + 1);
    Scripted().ClearRequests();
  }
}

// The lock is the one stored when the attempt is counted: an account another workstation locks, or
// unlocks, after the log-on read the user is taken as it is then.
TEST_F(LogOnTest, TheLockIsReadWithTheCountedAttempt)
{
  SetLockOutLimit(3);
  AddUser(5, QStringLiteral("clerk"), QStringLiteral("secret"));
  TOracleSession other;
  Database.LogOn(other);
  // Captured by reference and run after each read of a user, so it must hold a statement before
  // each check.
  QString meanwhile;
  InstallService(
      testsupport::MakerOf<IUserManagerMaker>([&](TOracleSession *session) -> std::shared_ptr<IUserManager> {
        return std::make_shared<InterleavingUserManager>(
            session, [] {},
            [&] {
              TOracleQuery query;
              query.SetSession(&other);
              query.SQL().Add(meanwhile);
              query.Execute();
              // Committed at once; otherwise this session would keep the write lock and the log-on
              // could not count its attempt.
              other.Commit();
            });
      }));
  meanwhile = QStringLiteral("update USERS set ACCOUNT_LOCKED_OUT = 1 where USER_ID = 5");
  Scripted().AnswerMessage(mrOk);
  // The user was read as unlocked and the password is right, yet the answer is locked, because the
  // lock arrived before the attempt was counted.
  EXPECT_FALSE(Module.CheckUser(QStringLiteral("clerk"), QStringLiteral("secret"), false));
  EXPECT_EQ(Scripted().Messages(), QStringList{locked});
  EXPECT_EQ(Attempts(5), 1);
  Scripted().ClearRequests();

  meanwhile =
      QStringLiteral("update USERS set ACCOUNT_LOCKED_OUT = 0, BAD_LOGIN_ATTEMPTS = 0 where USER_ID = 5");
  // The reverse: the user is read as locked with a count of 1 and unlocked right after the read,
  // so the log-on succeeds.
  EXPECT_TRUE(Module.CheckUser(QStringLiteral("clerk"), QStringLiteral("secret"), false));
  EXPECT_EQ(Attempts(5), 0);
}

// Without a lock-out limit a log-on whose count is 0 writes nothing, so it goes through while another
// workstation holds the write lock; a count that must be written while it does is refused with the
// cause named. With a limit every attempt is counted before it is judged: a right password too.
TEST_F(LogOnTest, LogOnWhileAnotherWorkstationWrites)
{
  AddUser(5, QStringLiteral("clerk"), QStringLiteral("secret"));
  TOracleSession other;
  Database.LogOn(other);
  // Until other.Rollback() this uncommitted update keeps the write lock away from the module's
  // session. The table does not matter, since the lock covers the whole database.
  TOracleQuery pending;
  pending.SetSession(&other);
  pending.SQL().Add(QStringLiteral("update GROUPS set GROUP_LEVEL = 0 where GROUP_ID = 1"));
  pending.Execute();
  // A short wait of 50 ms, so that the refusals come quickly.
  Module.MainSession->SetBusyTimeout(50);

  EXPECT_TRUE(Module.CheckUser(QStringLiteral("clerk"), QStringLiteral("secret"), false));
  // Neither a success nor a refusal may leave a transaction open, as it could hold up the other
  // workstations.
  EXPECT_FALSE(Module.MainSession->InTransaction());
  Scripted().AnswerMessage(mrOk);
  EXPECT_FALSE(Module.CheckUser(QStringLiteral("clerk"), QStringLiteral("wrong"), false));
  EXPECT_EQ(Scripted().Messages(), QStringList{busy});
  EXPECT_FALSE(Module.MainSession->InTransaction());

  other.Rollback();
  Scripted().AnswerMessage(mrOk);
  EXPECT_FALSE(Module.CheckUser(QStringLiteral("clerk"), QStringLiteral("wrong"), false));
  // The count is 1 and not 2: the attempt refused as busy was never stored.
  EXPECT_EQ(Attempts(5), 1);
  EXPECT_TRUE(Module.CheckUser(QStringLiteral("clerk"), QStringLiteral("secret"), false));
  EXPECT_EQ(Attempts(5), 0);

  SetLockOutLimit(3);
  // Running the same update again takes the write lock a second time.
  pending.Execute();
  Scripted().ClearRequests();
  Scripted().AnswerMessage(mrOk);
  // The password is right, but with a limit the attempt must be stored before it is judged, and
  // that cannot be done now.
  EXPECT_FALSE(Module.CheckUser(QStringLiteral("clerk"), QStringLiteral("secret"), false));
  EXPECT_EQ(Scripted().Messages(), QStringList{busy});
  EXPECT_FALSE(Module.MainSession->InTransaction());
  other.Rollback();
  EXPECT_TRUE(Module.CheckUser(QStringLiteral("clerk"), QStringLiteral("secret"), false));
  EXPECT_EQ(Attempts(5), 0);
}

// Two workstations on one database: while a dialog of the first waits for the user with a
// deletion pending, the second saves and its users log on (a wrong password counted, a right one
// resetting the count); then the first saves its deletion with its own change, and logs on.
TEST_F(LogOnTest, ADialogWaitingWithPendingWorkLocksNoOtherWorkstation)
{
  // The starting counts are above 0, so each successful log-on below has something to write and
  // would fail if the lock were held.
  AddUser(5, QStringLiteral("clerk"), QStringLiteral("secret"), QStringLiteral("BAD_LOGIN_ATTEMPTS = 2"));
  AddUser(6, QStringLiteral("other"), QStringLiteral("secret"), QStringLiteral("BAD_LOGIN_ATTEMPTS = 1"));
  Run("insert into INSTITUTION (INSTITUTION_ID, INSTITUTION_NAME) values (1, 'North')");
  Run("insert into INSTITUTION (INSTITUTION_ID, INSTITUTION_NAME) values (2, 'South')");
  TQuarnellForm dialog;
  dialog.SetSession(Module.MainSession);
  // SQL().Add appends to the text, so the query is cleared before each new statement.
  const auto run = [&](const QString &sql) {
    dialog.Query->Clear();
    dialog.Query->SQL().Add(sql);
    dialog.Query->Execute();
  };
  // Announces the pending work before the statement that does it. After the next pass of the event
  // loop the transaction is gone, while the form still remembers the deletion.
  dialog.PendingWork();
  run("delete from INSTITUTION where INSTITUTION_ID = 1");
  QCoreApplication::processEvents();
  EXPECT_FALSE(Module.MainSession->InTransaction()) << "the dialog holds the write lock while it waits";
  EXPECT_TRUE(dialog.HasPendingWork());
  // A second deletion is checked against the first.
  dialog.PendingWork();
  // Calling PendingWork again puts the remembered deletion back into the session's view: of two
  // institutions one is left.
  EXPECT_EQ(Value("select count(*) from INSTITUTION").toInt(), 1);
  // Lets go of the lock again before the second workstation writes.
  QCoreApplication::processEvents();

  TMainDM second;
  MainDM = &Module;
  Database.LogOn(*second.MainSession);
  // If the dialog did hold the lock, the insert below would fail after 50 ms.
  second.MainSession->SetBusyTimeout(50);
  TOracleQuery insert;
  insert.SetSession(second.MainSession);
  insert.SQL().Add("insert into INSTITUTION (INSTITUTION_ID, INSTITUTION_NAME) values (3, 'East')");
  EXPECT_NO_THROW({
    insert.Execute();
    second.MainSession->Commit();
  });
  Scripted().AnswerMessage(mrOk);
  EXPECT_FALSE(second.CheckUser(QStringLiteral("other"), QStringLiteral("wrong"), false));
  EXPECT_EQ(Scripted().Messages(), QStringList{badUser});
  // Read through the first workstation's session, so the second one's count of 1 + 1 = 2 is
  // committed and visible there.
  EXPECT_EQ(Attempts(6), 2);
  EXPECT_TRUE(second.CheckUser(QStringLiteral("other"), QStringLiteral("secret"), false));
  EXPECT_EQ(Attempts(6), 0);

  // The save carries out the remembered deletion together with the change made in the callback and
  // commits both.
  EXPECT_TRUE(dialog.RunSave(
      [&](TSaveScope &) {
        run("update INSTITUTION set INSTITUTION_NAME = 'Mid' where "
            "INSTITUTION_ID = 2");
      },
      {}));
  EXPECT_FALSE(dialog.HasPendingWork());
  EXPECT_FALSE(Module.MainSession->InTransaction());
  // Read on the second session, which sees only what the first has committed.
  TOracleQuery rows;
  rows.SetSession(second.MainSession);
  rows.SQL().Add("select INSTITUTION_ID || ':' || INSTITUTION_NAME from INSTITUTION order by 1");
  QStringList committed;
  for (rows.Execute(); !rows.Eof(); rows.Next())
    committed << rows.FieldAsString(0);
  // North is deleted, South renamed to Mid, and East is the row the second workstation added in
  // the meantime.
  EXPECT_EQ(committed, QStringList({"2:Mid", "3:East"}));
  EXPECT_TRUE(Module.CheckUser(QStringLiteral("clerk"), QStringLiteral("secret"), false));
  EXPECT_EQ(Attempts(5), 0);
}

// Pending work that was never saved is gone with Cancel: nothing of it reaches the database.
TEST_F(LogOnTest, PendingWorkDiscardedWritesNothing)
{
  Run("insert into INSTITUTION (INSTITUTION_ID, INSTITUTION_NAME) values (1, 'North')");
  TQuarnellForm dialog;
  dialog.SetSession(Module.MainSession);
  dialog.PendingWork();
  dialog.Query->SQL().Add("delete from INSTITUTION where INSTITUTION_ID = 1");
  dialog.Query->Execute();
  QCoreApplication::processEvents();
  dialog.DiscardPendingWork();
  EXPECT_FALSE(dialog.HasPendingWork());
  // An empty save after the discard: if any part of the deletion were still remembered or open,
  // this commit could store it.
  TSaveScope save(Module.MainSession);
  save.Commit();
  EXPECT_EQ(Value("select count(*) from INSTITUTION").toInt(), 1);
}

// The user's own value decides when it is 0 or 1. When it is 2 or there is no row, one granting
// group is enough.
TEST_F(LogOnTest, GroupMergeUserValuesOverrideGroupsAndUnsetTakesAnyGrantingGroup)
{
  AddPermissions();
  AddUser(5, QStringLiteral("clerk"), QStringLiteral("secret"));
  AddToGroup(5, 2);
  AddToGroup(5, 3);
  SetUserValue(5, 0, 1);
  SetUserValue(5, 1, 0); // denied although a group grants it
  SetUserValue(5, 2, 2); // not set: takes the group's grant
  SetGroupValue(2, 1, 1);
  SetGroupValue(2, 2, 0);
  SetGroupValue(3, 2, 1); // the second group grants it
  SetGroupValue(2, 3, 0); // no group grants position 3
  LogOnAs(QStringLiteral("clerk"), QStringLiteral("secret"));
  ASSERT_TRUE(Module.AppLoggedOn);
  ASSERT_EQ(Module.MemberGroups.size(), 2u);
  ASSERT_EQ(Module.Permissions.size(), 7u);
  // Position 0 is the user's own grant, and at 1 his denial beats group 2. At 2 he has no answer,
  // and group 3 grants what group 2 does not. Position 3 has only a group's 0, and 4 to 6 have no
  // rows at all, so they are denied.
  const int expected[] = {1, 0, 1, 0, 0, 0, 0};
  for (int position = 0; position < 7; ++position) {
    SCOPED_TRACE(position);
    EXPECT_EQ(Module.Permissions[position].PermissionId, 100 + position);
    EXPECT_EQ(Module.Permissions[position].Value, expected[position]);
  }
  // The groups' answer is kept beside the user's own, even where it was overruled.
  EXPECT_EQ(Module.Permissions[1].GrantedByGroup, 1);
  EXPECT_EQ(Module.Permissions[1].UserValue, 0);
  EXPECT_EQ(Module.Permissions[6].Description, QStringLiteral("ASR Settings"));
}

// The user without groups still has primary group 1, which shows that the primary group alone
// passes on no permissions.
TEST_F(LogOnTest, WithoutGroupsEveryUnsetPermissionIsDeniedAndTheFirstOneGatesTheLogOn)
{
  AddPermissions();
  AddUser(5, QStringLiteral("grouped"), QStringLiteral("secret"));
  AddUser(6, QStringLiteral("alone"), QStringLiteral("secret"));
  AddToGroup(5, 2);
  for (int position = 0; position < 7; ++position)
    SetGroupValue(2, position, 1);
  LogOnAs(QStringLiteral("grouped"), QStringLiteral("secret"));
  ASSERT_TRUE(Module.AppLoggedOn);

  // The next user's groups are read afresh: he has none, so he gets nothing.
  LogOnAs(QStringLiteral("alone"), QStringLiteral("secret"), 1);
  // The password was right. What stops him is position 0, the permission that must be granted
  // before anyone gets in.
  EXPECT_FALSE(Module.AppLoggedOn);
  EXPECT_EQ(Scripted().Messages(), QStringList{noPwb});
  EXPECT_TRUE(Module.MemberGroups.empty());
  // The permissions stay in the list with the value 0; they are not removed.
  for (const auto &permission : Module.Permissions)
    EXPECT_EQ(permission.Value, 0);
  // The Oracle session stays; the form decides.
  EXPECT_TRUE(Module.MainSession->Connected());
}

TEST_F(LogOnTest, TabsFollowTheirPositionsAndTheLastShownTabIsActive)
{
  AddPermissions();
  AddUser(5, QStringLiteral("clerk"), QStringLiteral("secret"));
  SetUserValue(5, 0, 1);
  SetUserValue(5, 2, 1); // Cataloging
  SetUserValue(5, 6, 1); // ASR
  LogOnAs(QStringLiteral("clerk"), QStringLiteral("secret"));
  ASSERT_TRUE(Module.AppLoggedOn);
  EXPECT_TRUE(Window.Visible(TModuleTab::ASR));
  EXPECT_TRUE(Window.Visible(TModuleTab::Cataloging));
  for (TModuleTab hidden :
       {TModuleTab::Acquisitions, TModuleTab::Circulation, TModuleTab::OPAC, TModuleTab::GlobalSettings}) {
    EXPECT_FALSE(Window.Visible(hidden));
    // A hidden tab has its sheet disabled as well, not just its header taken away.
    EXPECT_FALSE(Window.Tabs[hidden]->isEnabled());
  }
  // Both ASR and Cataloging are shown. Each tab shown becomes the current one, and Cataloging
  // comes after ASR.
  EXPECT_EQ(Window.PageControl.currentWidget(), Window.Tabs[TModuleTab::Cataloging]);

  // Every tab: Global Settings comes last and is active.
  for (int position = 1; position < 6; ++position)
    Run(QStringLiteral("update USER_VISUAL_PERMISSION set VALUE = 1"));
  // Positions 0, 2 and 6 already have rows from above, so only the others are inserted.
  for (int position : {1, 3, 4, 5})
    SetUserValue(5, position, 1);
  LogOnAs(QStringLiteral("clerk"), QStringLiteral("secret"));
  for (const auto &[tab, sheet] : Window.Tabs)
    EXPECT_TRUE(Window.Visible(tab));
  EXPECT_EQ(Window.PageControl.currentWidget(), Window.Tabs[TModuleTab::GlobalSettings]);
}

// The tabs find their permission by its position in the list. Positions 3 to 6 do not exist here
// and must count as denied, not be read past the end.
TEST_F(LogOnTest, ShortPermissionTableHidesTheTabsItDoesNotReach)
{
  AddPermissions(3); // the first, Acquisitions and Cataloging only
  AddUser(5, QStringLiteral("clerk"), QStringLiteral("secret"));
  for (int position = 0; position < 3; ++position)
    SetUserValue(5, position, 1);
  LogOnAs(QStringLiteral("clerk"), QStringLiteral("secret"));
  ASSERT_TRUE(Module.AppLoggedOn);
  EXPECT_TRUE(Window.Visible(TModuleTab::Acquisitions));
  EXPECT_TRUE(Window.Visible(TModuleTab::Cataloging));
  for (TModuleTab hidden :
       {TModuleTab::ASR, TModuleTab::Circulation, TModuleTab::OPAC, TModuleTab::GlobalSettings})
    EXPECT_FALSE(Window.Visible(hidden));
  EXPECT_EQ(Window.PageControl.currentWidget(), Window.Tabs[TModuleTab::Cataloging]);
}

TEST_F(LogOnTest, SuccessfulLogOnEnablesTheWindowAndNamesMachineAndDatabase)
{
  AddPermissions();
  AddUser(5, QStringLiteral("clerk"), QStringLiteral("secret"));
  SetUserValue(5, 0, 1);
  // These two rows are what makes IsIssnVersion and WynDatabase true after the log-on.
  Run("insert into SYSTEM_TOGGLE (TOGGLE_ID, PARAMETER_ID, TOGGLE_VALUE) values (1, 9, 6)");
  Run("insert into SYSTEM_TOGGLE (TOGGLE_ID, PARAMETER_ID, TOGGLE_VALUE) values (2, 176, 1)");
  EXPECT_EQ(Window.StatusText, QString()); // the module was made before the window
  // Also logs the database session off, which is why it has to be logged on again before the user
  // can be.
  Module.SetNotConnected();
  EXPECT_EQ(Window.StatusText, QStringLiteral("NOT CONNECTED"));
  EXPECT_FALSE(Window.MenusEnabled);
  EXPECT_FALSE(Window.PageControl.isEnabled());
  EXPECT_FALSE(Module.MainSession->Connected());

  Database.LogOn(*Module.MainSession);
  LogOnAs(QStringLiteral("clerk"), QStringLiteral("secret"));
  ASSERT_TRUE(Module.AppLoggedOn);
  EXPECT_TRUE(Window.MenusEnabled);
  EXPECT_TRUE(Window.PageControl.isEnabled());
  EXPECT_TRUE(Module.IsIssnVersion);
  EXPECT_TRUE(Module.WynDatabase);
  // Put together from the host name and the path of the test database, so it holds on any machine.
  EXPECT_EQ(Window.StatusText, QStringLiteral("Connected to ") + QSysInfo::machineHostName() +
                                   QStringLiteral(" on QUARNELL (") + Database.Path() + QStringLiteral(")"));
}

TEST_F(LogOnTest, GlobalFlagsAreFalseWithoutTheirRows)
{
  TOracleQuery query;
  query.SetSession(Module.MainSession);
  // Both start as true, so a false afterwards can only come from the two reads.
  Module.IsIssnVersion = Module.WynDatabase = true;
  Module.ReadIssnVersion(query);
  Module.ReadWynDatabase(query);
  EXPECT_FALSE(Module.IsIssnVersion);
  EXPECT_FALSE(Module.WynDatabase);
  EXPECT_FALSE(Module.IsUnimarc());
  Run("insert into SYSTEM_TOGGLE (TOGGLE_ID, PARAMETER_ID, TOGGLE_VALUE) values (3, 8, 1)");
  EXPECT_TRUE(Module.IsUnimarc());
  // A missing row keeps the previous answer.
  Run("delete from SYSTEM_TOGGLE");
  EXPECT_TRUE(Module.IsUnimarc());
}

} // namespace

namespace {

// Adds two institutions with rows of their own to the log-on fixture. The names mix upper and
// lower case and run against the order of the ids, so sorting by id or by character code would
// give a different list from sorting by name without regard to case.
class LoadersTest : public LogOnTest {
protected:
  LoadersTest()
  {
    Run("insert into INSTITUTION (INSTITUTION_ID, INSTITUTION_NAME) values (1, 'west')");
    Run("insert into INSTITUTION (INSTITUTION_ID, INSTITUTION_NAME) values (2, 'East')");
    // 10000, 20000 and 30000 are libraries, while 10001 and 10002 are locations that LoadLibraries
    // must leave out.
    for (const auto &[id, institution, name] :
         std::initializer_list<std::tuple<int, int, const char *>>{{10000, 1, "Main"},
                                                                   {10001, 1, "stacks"},
                                                                   {10002, 1, "Attic"},
                                                                   {20000, 1, "branch"},
                                                                   {30000, 2, "East main"}})
      Run(QStringLiteral("insert into LOCATION (LOCATION_ID, INSTITUTION_ID, NAME) values (%1, %2, '%3')")
              .arg(id)
              .arg(institution)
              .arg(QString::fromLatin1(name)));
    Run("insert into LOCATION_VALUES (LOCATION_ID, ASR_LOCATION_TYPE) values (10000, 2)");
    Run("insert into LOCATION_VALUES (LOCATION_ID, ASR_LOCATION_TYPE) values (20000, 1)");
    Run("insert into LOCATION_VALUES (LOCATION_ID, ASR_LOCATION_TYPE) values (10001, 2)"); // not a library
    Run("insert into ITEM_CLASS (ITEM_CLASS_ID, NAME, INSTITUTION_ID, CLASS_TYPE) values (1, 'book', 1, 0)");
    Run("insert into ITEM_CLASS (ITEM_CLASS_ID, NAME, INSTITUTION_ID, CLASS_TYPE) values (2, 'Atlas', 1, 1)");
    Run("insert into ITEM_CLASS (ITEM_CLASS_ID, NAME, INSTITUTION_ID, CLASS_TYPE) values (3, 'Reserve', 2, "
        "1)");
    Run("insert into PATRON_TYPE (PATRON_TYPE_ID, NAME, INSTITUTION_ID) values ('07', 'staff', 1)");
    Run("insert into PATRON_TYPE (PATRON_TYPE_ID, NAME, INSTITUTION_ID) values ('A', 'Adult', 2)");
    Run("insert into ISSN_CENTER_CODES (ISSN_CENTER_ID, ISSN_CENTER_CODE, ISSN_CENTER_NAME) values (4, 'X', "
        "'zeta')");
    Run("insert into ISSN_CENTER_CODES (ISSN_CENTER_ID, ISSN_CENTER_CODE, ISSN_CENTER_NAME) values (5, 'Y', "
        "'Alpha')");
    Run("insert into CALENDAR (CALENDAR_ID, NAME, INSTITUTION_ID) values (1, 'c', 1)");
    Run("insert into CLOSED_DATE_CATEGORY (CATEGORY_ID, NAME, INSTITUTION_ID) values (1, 'c', 1)");
    Run("insert into CLOSED_DATE_CATEGORY (CATEGORY_ID, NAME, INSTITUTION_ID) values (2, 'd', 1)");
    Run("insert into LIBRARY_HOURS_CATEGORY (CATEGORY_ID, NAME, INSTITUTION_ID) values (1, 'h', 2)");
  }
};

// Takes one field out of every record, in the order of the list, so that a test can compare a
// whole list with one expected vector.
template <class Record, class Field>
std::vector<Field> column(const std::vector<Record> &list, Field Record::*field)
{
  std::vector<Field> values;
  for (const Record &record : list)
    values.push_back(record.*field);
  return values;
}

TEST_F(LoadersTest, ListsAreSortedAndReplacedOnEachLoad)
{
  Module.LoadLibraries(1);
  // "branch" stands before "Main" because case is ignored; by character code the capital M would
  // come first.
  EXPECT_EQ(column(Module.Libraries, &TLocationRecord::LocationId), (std::vector<int>{20000, 10000}));
  Module.LoadLocations(1);
  EXPECT_EQ(column(Module.Locations, &TLocationRecord::Name),
            (std::vector<QString>{QStringLiteral("Attic"), QStringLiteral("branch"), QStringLiteral("Main"),
                                  QStringLiteral("stacks")}));
  // Names the column to sort by. It takes effect at the next load and does not touch the list
  // already read.
  Module.LocationOrderBy = QStringLiteral("LOCATION_ID");
  Module.LoadLocations(1);
  EXPECT_EQ(column(Module.Locations, &TLocationRecord::LocationId),
            (std::vector<int>{10000, 10001, 10002, 20000}));
  // In the order of the ids the list is 10000, 10001, 10002, 20000, so 10002 is at index 2. An id
  // that is not in the list gives 0, which is also the index of the first entry.
  EXPECT_EQ(Module.IndexOfLocation(10002), 2);
  EXPECT_EQ(Module.IndexOfLocation(99999), 0);
  Module.LoadLocations(2);
  // Only the second institution's location is left: a load replaces the list and does not add to
  // it.
  EXPECT_EQ(column(Module.Locations, &TLocationRecord::LocationId), (std::vector<int>{30000}));

  Module.LoadItemClasses(1);
  EXPECT_EQ(column(Module.ItemClasses, &TItemClassRecord::ItemClassId), (std::vector<int>{2, 1}));
  EXPECT_EQ(Module.IndexOfItemClass(1), 1);
  // Takes no institution: Atlas belongs to the first and Reserve to the second, and both are
  // listed.
  Module.LoadType1ItemClasses();
  EXPECT_EQ(column(Module.Type1ItemClasses, &TItemClassRecord::ItemClassId), (std::vector<int>{2, 3}));
  EXPECT_EQ(Module.IndexOfType1ItemClass(3), 1);
  Module.LoadPatronTypes();
  // The id of a patron type is text, so "07" keeps its leading zero. The order comes from the
  // names, Adult before staff.
  EXPECT_EQ(column(Module.PatronTypes, &TPatronTypeRecord::PatronTypeId),
            (std::vector<QString>{QStringLiteral("A"), QStringLiteral("07")}));
  EXPECT_EQ(Module.PatronTypes[1].InstitutionId, 1);
  Module.LoadInstitutions();
  EXPECT_EQ(column(Module.Institutions, &MainDataModule::TInstitutionRecord::InstitutionId),
            (std::vector<int>{2, 1}));
  Module.LoadIssnCenters();
  EXPECT_EQ(column(Module.IssnCenters, &TISSNCenterRecord::IssnCenterId), (std::vector<int>{5, 4}));

  EXPECT_EQ(Module.GetLocationName(10001), QStringLiteral("stacks"));
  // An unknown location is shown as its number, so there is always a text to display.
  EXPECT_EQ(Module.GetLocationName(424242), QStringLiteral("424242"));
}

// Another workstation adds, renames and deletes locations meanwhile: the next list offered is the
// one stored now.
TEST_F(LoadersTest, LocationsAreReadAsStoredAtEachLoad)
{
  Module.LoadLocations(1);
  ASSERT_EQ(Module.Locations.size(), 4u);
  // One location is added and one deleted, so the number stays at four and only the names show
  // that the list was read again.
  Run("insert into LOCATION (LOCATION_ID, INSTITUTION_ID, NAME) values (10003, 1, 'Annex')");
  Run("update LOCATION set NAME = 'Stack' where LOCATION_ID = 10001");
  Run("delete from LOCATION where LOCATION_ID = 10002");
  Module.LoadLocations(1);
  EXPECT_EQ(column(Module.Locations, &TLocationRecord::Name),
            (std::vector<QString>{QStringLiteral("Annex"), QStringLiteral("branch"), QStringLiteral("Main"),
                                  QStringLiteral("Stack")}));
}

TEST_F(LoadersTest, CountsOfTheTreeArePerInstitution)
{
  // Location 10001 carries the same type as library 10000. It is not a library and must be left
  // out, or one of these two counts would be 2.
  EXPECT_EQ(Module.CountReadingRoomLibraries(1), 1);
  EXPECT_EQ(Module.CountClosedStackLibraries(1), 1);
  EXPECT_EQ(Module.CountClosedStackLibraries(2), 0);
  EXPECT_EQ(Module.CountPatronTypes(1), 1);
  // Classes of both types are counted, 0 and 1.
  EXPECT_EQ(Module.CountItemClasses(1), 2);
  EXPECT_EQ(Module.CountCalendars(1), 1);
  EXPECT_EQ(Module.CountClosedDateCategories(1), 2);
  EXPECT_EQ(Module.CountLibraryHoursCategories(1), 0);
  EXPECT_EQ(Module.CountLibraryHoursCategories(2), 1);
}

TEST_F(LoadersTest, HomeCurrencyFillsFormatZeroWithItsExactFactor)
{
  int notified = 0;
  Module.CurrencyController->SetOnClientConnect([&](TCurrencyController *) { ++notified; });
  // No home currency: the dollars stay, clients are still told.
  Module.LoadHomeCurrency();
  // Fetched once and used again after the next load, so the home currency must be written into
  // this same format object and not into a new one.
  TCurrencyFormat *home = Module.CurrencyController->Formats()->GetItem(0);
  EXPECT_EQ(home->CurrencyCode(), QStringLiteral("USD"));

  Run("insert into CURRENCY_TYPE (CURRENCY_CODE, CONVERSION_FACTOR, DESCRIPTION, SYMBOL, DECIMAL_DIGITS, "
      "DECIMAL_SEPARATOR, THOUSAND_SEPARATOR, GROUPING_SIZE, LEADING_ZERO, POSITIVE_FORMAT, NEGATIVE_FORMAT, "
      "HOME_CURRENCY_FLAG) values ('EUR', 1.2345, 'Euro', 'E', 3, ',', '.', 3, 1, 2, 8, 1)");
  Module.LoadHomeCurrency();
  EXPECT_EQ(home->CurrencyCode(), QStringLiteral("EUR"));
  // The factor has to arrive with all four decimals, though the currency itself shows three
  // digits.
  EXPECT_DOUBLE_EQ(home->ConversionFactor(), 1.2345);
  EXPECT_EQ(home->Description(), QStringLiteral("Euro"));
  EXPECT_EQ(home->CurrencySymbol(), QStringLiteral("E"));
  EXPECT_EQ(home->DecimalDigits(), 3);
  EXPECT_EQ(home->DecimalSeparator(), QLatin1Char(','));
  EXPECT_EQ(home->ThousandSeparator(), QLatin1Char('.'));
  EXPECT_TRUE(home->LeadingZero());
  EXPECT_EQ(home->CurrencyFormat(), 2);
  EXPECT_EQ(home->NegativeCurrencyFormat(), 8);
  EXPECT_EQ(Module.CurrencyController->DefaultCurrency(), QStringLiteral("EUR"));
}

// `shown` and `wanted` are empty where no question is expected.
struct NlsCase {
  const char *nlsLang;
  bool asks;
  const char *shown; // language/territory + client character set as the question shows them
  // Only the character set after the dot is replaced, and the language and territory stay. A value
  // without a dot is a character set alone, and so is the new value.
  const char *wanted;
};

TEST_F(LogOnTest, NlsLangIsComparedWithTheDatabaseCharacterSet)
{
  // The character set is compared as a whole and without regard to case: al32utf8 matches, while
  // UTF8, which is merely the end of the name, and AL32UTF8X, which is longer, do not.
  const NlsCase cases[] = {
      {"AMERICAN_AMERICA.al32utf8", false, "", ""},
      {"AL32UTF8", false, "", ""},
      {"AMERICAN_AMERICA.UTF8", true, "AMERICAN_AMERICA.UTF8", "AMERICAN_AMERICA.AL32UTF8"},
      {"AMERICAN_AMERICA.AL32UTF8X", true, "AMERICAN_AMERICA.AL32UTF8X", "AMERICAN_AMERICA.AL32UTF8"},
      {"WE8ISO8859P1", true, "WE8ISO8859P1", "AL32UTF8"},
  };
  const QString key = QStringLiteral("\\Software\\Oracle\\HOME0");
  // Makes the local machine key writable for the test, which the setup and the updates below need.
  TRegistry::SetLocalMachineWritable(true);
  for (const NlsCase &c : cases) {
    SCOPED_TRACE(c.nlsLang);
    {
      TRegistry setup;
      setup.SetRootKey(HKEY_LOCAL_MACHINE);
      ASSERT_TRUE(setup.OpenKey(key, true));
      setup.WriteString(QStringLiteral("NLS_LANG"), QString::fromLatin1(c.nlsLang));
    }
    TRegistry registry(KEY_READ);
    registry.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(registry.OpenKeyReadOnly(key));
    // Yes makes the check write the new value, which is then read back.
    if (c.asks)
      Scripted().AnswerMessage(mrYes);
    // The registry passed in is open for reading only. The name of the key goes with it, so that
    // the update can open the key for writing.
    Module.CheckNlsCharacterSet(registry, QStringLiteral("AL32UTF8"), key);
    if (!c.asks) {
      EXPECT_TRUE(Scripted().Messages().isEmpty());
      continue;
    }
    const QString wanted = QString::fromLatin1(c.wanted);
    ASSERT_EQ(Scripted().Messages().size(), 1);
    EXPECT_EQ(Scripted().Messages().front(),
              QStringLiteral("The Oracle parameter NLS_LANG is set to ") + QString::fromLatin1(c.shown) +
                  QStringLiteral(". This parameter must be set to ") + wanted +
                  QStringLiteral(
                      " for the System Client to operate properly.\r\n\r\n with this database. Do you want "
                      "the NLS_LANG parameter to be updated to ") +
                  wanted + QStringLiteral("?"));
    // A new object reads the value, so the comparison uses what was stored.
    TRegistry check(KEY_READ);
    check.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(check.OpenKeyReadOnly(key));
    EXPECT_EQ(check.ReadString(QStringLiteral("NLS_LANG")), wanted);
    Scripted().ClearRequests();
  }

  // A value of another type reads as absent.
  {
    TRegistry setup;
    setup.SetRootKey(HKEY_LOCAL_MACHINE);
    // With false the key is not created; it is there from the loop above.
    ASSERT_TRUE(setup.OpenKey(key, false));
    setup.WriteInteger(QStringLiteral("NLS_LANG"), 1);
    TRegistry registry(KEY_READ);
    registry.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(registry.OpenKeyReadOnly(key));
    Scripted().AnswerMessage(mrNo);
    Module.CheckNlsCharacterSet(registry, QStringLiteral("AL32UTF8"), key);
    ASSERT_EQ(Scripted().Messages().size(), 1);
    // The number stored under the name appears as an empty text in the question, and the wanted
    // value is the bare character set, since no language part can be kept.
    EXPECT_TRUE(Scripted().Messages().front().startsWith(
        QStringLiteral("The Oracle parameter NLS_LANG is set to . This parameter must be set to AL32UTF8 ")));
    Scripted().ClearRequests();
  }

  // Not an administrator: the key cannot be written.
  TRegistry::SetLocalMachineWritable(false);
  TRegistry registry(KEY_READ);
  registry.SetRootKey(HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(registry.OpenKeyReadOnly(key));
  // Two answers are needed: Yes to the question, then OK to the message that the value cannot be
  // written.
  Scripted().AnswerMessage(mrYes);
  Scripted().AnswerMessage(mrOk);
  Module.CheckNlsCharacterSet(registry, QStringLiteral("WE8MSWIN1252"), key);
  EXPECT_EQ(Scripted().Messages().back(),
            QStringLiteral("You must be a system administrator to set this parameter."));
}

} // namespace
