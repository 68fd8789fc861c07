/*
 * Runs the program's main window on a test database and drives it as a user would, with its
 * dialogs answered by script. The constructor prepares the database, the client installation and
 * the global modules before it creates the form, and the destructor takes them down after the
 * form. A test then logs on through the log-on form and reaches dialogs through tree nodes.
 * Dialogs are modal, so each answer is queued before the command that opens its dialog. Tests
 * write through the database's own session, apart from the window's, and commit so that the window
 * can see the rows.
 */
#include "tests/support/dialogs/DemoMainWindow.h"

#include "core/DialogTexts.h"
#include "core/QueryHelpers.h"
#include "platform/oracle/Query.h"
#include "platform/oracle/Session.h"
#include "platform/registry/Registry.h"
#include "shell/OracleLogonForm.h"
#include "subsystems/Subsystems.h"
#include "tests/support/OracleClientInstallation.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidgetItemIterator>

using testsupport::Scripted;

const QString TDemoMainWindowTest::DbPassword = testsupport::TTestDatabase::Password();
const QString TDemoMainWindowTest::StaffPassword = QStringLiteral("staff-pass-5");

TDemoMainWindowTest::TDemoMainWindowTest(const QStringList &testSchemaFiles)
    : TDemoMainWindowTest(testsupport::TTestDatabase::Demo, testSchemaFiles)
{
}

namespace {

// The template of the kind with the administrator "admin" given StaffPassword and a valid account,
// with no failed log-ons counted (the edge database's count is past any lock-out limit, which locks
// the account at the next attempt): every copy starts so, and a fresh copy is so again.
QString adminTemplate(testsupport::TTestDatabase::TKind kind, const QStringList &testSchemaFiles)
{
  return testsupport::TTestDatabase::PreparedTemplate(
      kind, testSchemaFiles, QStringLiteral("admin"), [](TOracleSession &session) {
        TOracleQuery query;
        query.SetSession(&session);
        // The password is hashed by the database's own function, the same one
        // addInstitutionWideUser uses, so both accounts log on with StaffPassword. The wide span
        // of dates keeps the account valid whatever day the tests run.
        SetStatement(query,
                     QStringLiteral("update USERS set PASSWORD = dbadmin.selvar_crypto.md5(:Password), "
                                    "VALID_FROM = to_date('2000-01-01', 'YYYY-MM-DD'), VALID_TO = "
                                    "to_date('2099-12-31', 'YYYY-MM-DD'), ACTIVE = 1, BAD_LOGIN_ATTEMPTS = 0 "
                                    "where USER_NAME = 'admin'"));
        Bind(query, {{"Password", TDemoMainWindowTest::StaffPassword}});
        query.Execute();
      });
}

} // namespace

TDemoMainWindowTest::TDemoMainWindowTest(testsupport::TTestDatabase::TKind kind,
                                         const QStringList &testSchemaFiles)
    : Database(adminTemplate(kind, testSchemaFiles), QStringLiteral("demo.db"),
               testsupport::TTestDatabase::TReuse::Shared)
{
  Scripted();
  // Removing first makes each test start from a new installation, whatever an earlier test did to
  // it.
  testsupport::removeOracleClient();
  testsupport::installOracleClient();
  RegisterSubsystems();
  TOracleLogonForm::Register();
  // The globals point at members of this object, so they are set before the form is created and
  // cleared only after it is deleted.
  MainDM = &Module;
  TreeStringsDataModule = &Strings;
  // Every test's window opens as on a first run: a window an earlier test closed left its place in
  // the configuration the tests share.
  {
    TRegistry registry;
    if (registry.OpenKey(QStringLiteral("\\Software\\Quarnell\\MainWindow"), false))
      registry.DeleteValue(QStringLiteral("Geometry"));
  }
  Form = CreateForm<TMainForm>(QStringList());
  // The form makes the program's folder current; the tests keep the mapping file in their own.
  QFile::copy(QDir(testsupport::sourceFolder()).filePath(QStringLiteral("foundation/mapfile.map")),
              FDir.filePath(QStringLiteral("mapfile.map")));
  // Saved after the form is created, so the destructor goes back to the program's folder that the
  // form chose, not to the folder current before the test.
  FSavedCurrent = QDir::currentPath();
  QDir::setCurrent(FDir.path());
}

TDemoMainWindowTest::~TDemoMainWindowTest()
{
  // The form goes while the modules, the folder and the scripted answers are still there for
  // whatever its destruction touches. The current folder then moves away from FDir before that
  // member is destroyed.
  delete Form.data();
  QDir::setCurrent(FSavedCurrent);
  Scripted().EndTest();
  testsupport::processDeferredDeletes();
  TreeStringsDataModule = nullptr;
  MainDM = nullptr;
}

// Runs one statement and commits it; on failure it rolls back, so that no open transaction is left
// for the next call, and passes the exception on. The password is bound only when given, because a
// statement without :Password has no variable to bind.
void TDemoMainWindowTest::exec(const QString &sql, const QString &password)
{
  TOracleSession &session = Database.Session();
  TOracleQuery query;
  query.SetSession(&session);
  SetStatement(query, sql);
  if (!password.isEmpty())
    Bind(query, {{"Password", password}});
  try {
    query.Execute();
  } catch (...) {
    session.Rollback();
    throw;
  }
  session.Commit();
}

void TDemoMainWindowTest::connect(const QString &staffUser, const QString &password, int messages,
                                  int messagesAfter)
{
  connectTo(FPath, staffUser, password, messages, messagesAfter);
}

void TDemoMainWindowTest::connectAdminTo(const QString &database)
{
  connectTo(database, QStringLiteral("admin"), StaffPassword, 0, 0);
}

// Counts two groups of messages: `messages` are those raised by the click on OK, while the log-on
// form is open, and `messagesAfter` those that come once it has closed. A count higher than what
// is shown leaves answers unused.
void TDemoMainWindowTest::connectTo(const QString &database, const QString &staffUser,
                                    const QString &password, int messages, int messagesAfter)
{
  // Captures by value, since it runs later, from inside the trigger call below.
  Scripted().AnswerModal([=](TForm &shown) {
    auto &logon = dynamic_cast<TOracleLogonForm &>(shown);
    logon.OracleUsernameEdit->setText(QStringLiteral("dbadmin"));
    logon.OraclePasswordEdit->setText(DbPassword);
    logon.DatabaseCombo->setEditText(database);
    logon.SelvarUserNameEdit->setText(staffUser);
    logon.SelvarPasswordEdit->setText(password);
    for (int i = 0; i < messages; ++i)
      Scripted().AnswerMessage(mrOk);
    logon.OkBtn->click();
    // A refused log-on leaves the form open. Cancel then ends its modal loop; without it the
    // trigger below would not return.
    if (shown.isVisible())
      logon.CancelBtn->click();
  });
  // Queued before the lambda above has run, though these messages come last. Every message answer
  // here is mrOk, so the order among them makes no difference.
  for (int i = 0; i < messagesAfter; ++i)
    Scripted().AnswerMessage(mrOk);
  Form->ConnectMainMenuItem->trigger();
}

// The user is committed before the group row that names it. The second statement has no :Password,
// so it passes none.
void TDemoMainWindowTest::addInstitutionWideUser()
{
  exec(QStringLiteral("insert into USERS (USER_ID, USER_NAME, DESCRIPTION, PRIMARY_GROUP, PRIM_GRP_ACCESS, "
                      "LOGIN_LOCATION, FIRST_NAME, LAST_NAME, ACTIVE, PASSWORD, VALID_FROM, VALID_TO, "
                      "TIMESTAMP) values (0, 'wide', 'Everywhere', 1, 3, 10000, 'Wide', 'User', 1, "
                      "dbadmin.selvar_crypto.md5(:Password), to_date('2000-01-01', 'YYYY-MM-DD'), "
                      "to_date('2099-12-31', 'YYYY-MM-DD'), to_date('2000-01-01', 'YYYY-MM-DD'))"),
       StaffPassword);
  exec(QStringLiteral("insert into USER_GROUPS (USER_ID, GROUP_ID) values (0, 1)"));
}

void TDemoMainWindowTest::reconnectToFreshDatabase()
{
  freshDatabase();
  connectAdmin();
}

// The window's session logs off before the database under it is reset. It stays logged off
// afterwards: a test that needs the window connected calls reconnectToFreshDatabase instead.
void TDemoMainWindowTest::freshDatabase()
{
  MainDM->MainSession->ClearBreak();
  if (MainDM->MainSession->Connected())
    MainDM->MainSession->LogOff();
  Database.Reset();
}

// An empty id stands for a node whose id equals its type key: ("A", "") looks for type A with id
// A, ("A", "7") for type A with id 7. The trees are searched in the order listed and the first
// match wins; null when none matches. Only nodes already in a tree can be found.
TTreeNode *TDemoMainWindowTest::findNode(const QString &key, const QString &id) const
{
  const QString recordId = id.isEmpty() ? key : id;
  // The iterator takes each next node in a step; GetNext looks a node up among its siblings first.
  for (TTreeView *tree : {Form->GlobalSettingsTree, Form->OPACTree, Form->CatalogingTree,
                          Form->CirculationTree, Form->AcquisitionsTree, Form->ASRTree})
    for (QTreeWidgetItemIterator at(tree); *at; ++at) {
      auto *node = static_cast<TTreeNode *>(*at);
      const IDataNode *data = QuarnellTreeUtil::DataNodeOf(node);
      if (data && data->GetTypeKey() == key && data->GetId() == recordId)
        return node;
    }
  return nullptr;
}

// True when the command opened a dialog, which is when drive has run. A missing node fails the
// test and gives false.
bool TDemoMainWindowTest::openNode(const QString &key, const QString &id, std::function<void(TForm &)> drive)
{
  return runOnNode(key, id, false, std::move(drive));
}

bool TDemoMainWindowTest::addOnNode(const QString &key, const QString &id, std::function<void(TForm &)> drive)
{
  return runOnNode(key, id, true, std::move(drive));
}

// Says yes to leaving without saving and declines other questions: one with Yes, No and Cancel
// gets mrNo, one without a No button gets mrOk.
TModalResult testsupport::LeaveUnsaved(const Request &request)
{
  if (request.text == DialogText::ExitWithoutSaving)
    return mrYes;
  return (request.buttons & mbNo) ? mrNo : mrOk;
}

void TDemoMainWindowTest::closeLeftOpen(TForm &form)
{
  const auto previous = Scripted().UnscriptedMessageAnswer();
  // Holds a copy of the earlier policy, which it still consults after taking its place. Only a
  // message that neither the exit question nor that policy covers fails the test.
  Scripted().AnswerUnscriptedMessages([previous](const testsupport::Request &request) -> TModalResult {
    if (request.text == DialogText::ExitWithoutSaving)
      return mrYes;
    if (previous)
      return previous(request);
    ADD_FAILURE() << "Closing the dialog the test left open showed "
                  << testsupport::describe(request).toStdString();
    // Takes the least committal button: Cancel when there is one, else No, else OK.
    return (request.buttons & mbCancel) ? mrCancel : (request.buttons & mbNo) ? mrNo : mrOk;
  });
  const std::size_t before = Scripted().Requests().size();
  form.Close();
  Scripted().AnswerUnscriptedMessages(previous);
  // The question of the close is not among the requests the test compares afterwards.
  const auto &requests = Scripted().Requests();
  // With 3 requests before and 4 after, the last being the exit question, the list is cut back to
  // 3. If the close asked anything else or more, all of it stays for the test to see.
  if (requests.size() == before + 1 && requests.back().text == DialogText::ExitWithoutSaving)
    Scripted().ForgetRequestsAfter(before);
}

bool TDemoMainWindowTest::runOnNode(const QString &key, const QString &id, bool add,
                                    std::function<void(TForm &)> drive)
{
  TTreeNode *node = findNode(key, id);
  if (!node) {
    ADD_FAILURE() << "no tree shows the node " << key.toStdString() << " " << id.toStdString();
    return false;
  }
  TTreeView *tree = node->TreeView();
  // The Add commands take no node, so the selection is what tells them where to add.
  tree->SetSelected(node);
  bool shown = false;
  // Refers to locals of this call, so the answer must not run after it returns.
  Scripted().AnswerModal([&](TForm &form) {
    shown = true;
    drive(form);
  });
  // Each tree has its own Add command. OPACTree and ASRTree have none here, so adding on their
  // nodes fails the test and shows nothing.
  if (!add)
    Form->DispatchSelectedNode(tree);
  else if (tree == Form->GlobalSettingsTree)
    Form->GlobalAddPopupItemClick();
  else if (tree == Form->CirculationTree)
    Form->CirculationAddDispatch();
  else if (tree == Form->CatalogingTree)
    Form->CatAddActionExecute();
  else if (tree == Form->AcquisitionsTree)
    Form->AddActionExecute();
  else
    ADD_FAILURE() << "the tree of " << key.toStdString() << " has no Add command";
  if (!shown)
    Scripted().EndTest(); // the unused answer fails the test
  return shown;
}
