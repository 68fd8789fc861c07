/*
 * Checks the main window from start-up to closing by building the form, triggering its actions and
 * reading back its state, the recorded messages, the registry or a database. The fixture lays down
 * a complete Oracle client installation, and create() builds a window that inspects it while being
 * created. Registry edits, PATH changes and queued dialog answers therefore have to be in place
 * before create() is called. MainForm, MainDM, the language table, PATH and the registry's write
 * switch are shared by the whole process, so a change made there can reach the next test unless it
 * is put back.
 */
#include "shell/MainForm.h"

#include "components/DruxComboBox.h"
#include "foundation/GeneralModule.h"
#include "foundation/LanguageTable.h"
#include "platform/oracle/Database.h"
#include "platform/oracle/Query.h"
#include "platform/oracle/Session.h"
#include "platform/registry/Registry.h"
#include "platform/ui/Application.h"
#include "platform/ui/TextFont.h"
#include "shell/OracleLogonForm.h"
#include "shell/Program.h"
#include "core/ImageModule.h"
#include "core/MainDataModule.h"
#include "tests/support/OracleClientInstallation.h"
#include "tests/support/Printers.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QSet>
#include <QStandardPaths>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using testsupport::Scripted;

const QString ParametersNotSet = QStringLiteral("Oracle parameter NLS_LANG or ORACLE_HOME not set.");
// Starts with a space because the tests put a folder in front of it, giving for example
// "/nonexistent/oracle/bin not found in Environment variable - Path."
const QString NotOnPath = QStringLiteral(" not found in Environment variable - Path.");
const QString NotInstalled = QStringLiteral("Oracle is not installed on this computer.");
// Compared character for character with the recorded message, so the double space between the two
// sentences matters.
const QString NlsLangQuestion = QStringLiteral(
    "The Oracle parameter NLS_LANG must be set to AMERICAN_AMERICA.AL32UTF8 for the Quarnell to operate "
    "properly.  Do you want the NLS_LANG parameter to be updated to AMERICAN_AMERICA.AL32UTF8?");
const QString Oracle10gKey = QStringLiteral("\\Software\\Oracle\\KEY_OraClient10g_home1");

// Returns "<no key>" when the key cannot be opened, so a test can tell a missing key from one that
// is there with an empty value.
QString readLocalMachine(const QString &key, const QString &name)
{
  TRegistry registry(KEY_READ);
  registry.SetRootKey(HKEY_LOCAL_MACHINE);
  return registry.OpenKeyReadOnly(key) ? registry.ReadString(name) : QStringLiteral("<no key>");
}

// Gives each test a complete client installation and at most one window at a time, and puts PATH
// and the registry's write switch back afterwards.
class MainFormTest : public testing::Test {
protected:
  // PATH is saved in the initializer list, before the body or a test can change it.
  MainFormTest() : FSavedPath(qgetenv("PATH"))
  {
    Scripted();
    // Removing comes first so that keys or values left by an earlier test do not survive beside
    // the new installation.
    testsupport::removeOracleClient();
    testsupport::installOracleClient();
  }
  // The window goes first, while the test's environment still stands. If it already freed itself
  // on closing, the pointer is null and the delete does nothing.
  ~MainFormTest() override
  {
    delete FForm.data();
    qputenv("PATH", FSavedPath);
    TRegistry::SetLocalMachineWritable(false);
  }

  // Replaces the previous window, so a pointer returned earlier is dead after the next call. The
  // fixture keeps ownership and callers must not delete the result. Without parameters the window
  // starts as if the command line were empty.
  TMainForm *create(const QStringList &parameters = {})
  {
    delete FForm.data();
    FForm = CreateForm<TMainForm>(parameters);
    return FForm;
  }

  // Turns null by itself when the window is destroyed. That prevents a second delete in create()
  // and the destructor, and lets the closing tests see that the window is gone.
  QPointer<TMainForm> FForm;
  QByteArray FSavedPath;
};

// Covers the state of a new window with a usable client and no log-on: no message has been raised
// and only the commands that need no session are enabled.
TEST_F(MainFormTest, OpensNotConnectedWithItsTabsMenusAndTexts)
{
  TMainForm *form = create();
  EXPECT_TRUE(Scripted().Messages().isEmpty()) << Scripted().Messages().join("\n").toStdString();
  EXPECT_EQ(form->Name(), "MainForm");
  EXPECT_EQ(form->Caption(), "Selvar Quarnell");
  EXPECT_EQ(form->HelpContext(), 223);
  // Creating the window is enough to set both program-wide pointers; it need not be shown first.
  EXPECT_EQ(MainForm, form);
  EXPECT_EQ(MainWindowServices, form);

  const QStringList tabs = {"Global Settings", "OPAC", "Cataloging", "Circulation", "Acquisitions", "ASR"};
  const QStringList tabNames = {"GlobalSettingsTab", "OPACTab",         "CatalogingTab",
                                "CirculationTab",    "AcquisitionsTab", "ASRTab"};
  ASSERT_EQ(form->PageControl->count(), 6);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(form->PageControl->tabText(i), tabs[i]);
    EXPECT_EQ(form->PageControl->widget(i)->objectName(), tabNames[i]);
  }
  // Pairs each tree with the help context it must carry. The numbers run on from 224 to 228, but
  // the ASR tree has 1793, so they cannot be derived from the tab's position.
  const std::vector<std::pair<TTreeView *, int>> trees = {
      {form->GlobalSettingsTree, 224}, {form->OPACTree, 225},         {form->CatalogingTree, 226},
      {form->CirculationTree, 227},    {form->AcquisitionsTree, 228}, {form->ASRTree, 1793}};
  for (const auto &[tree, helpContext] : trees) {
    EXPECT_EQ(ui::HelpContext(tree), helpContext) << tree->objectName().toStdString();
    EXPECT_EQ(tree->Count(), 1) << "only the root node before a log-on";
  }
  // The root claims to have children although the count above is 1, so this flag does not depend
  // on child nodes having been created.
  EXPECT_TRUE(form->GlobalSettingsTree->GetFirstNode()->HasChildren());
  EXPECT_EQ(form->OPACTree->PopupMenu(), form->OPACPopupMenu);
  EXPECT_EQ(form->GlobalSettingsTree->PopupMenu(), form->WhatsThisPopupMenu);

  struct Item {
    QAction *item;
    const char *caption;
    QKeySequence keys;
  };
  for (const Item &item : {Item{form->AddMainMenuItem, "&Add", QKeySequence("Ctrl+A")},
                           Item{form->DeleteMainMenuItem, "&Delete", QKeySequence("Ctrl+D")},
                           Item{form->ModifyMainMenuItem, "&Modify", QKeySequence("Ctrl+M")}}) {
    EXPECT_EQ(item.item->text(), item.caption);
    EXPECT_EQ(item.item->shortcut(), item.keys);
  }
  const QList<QAction *> menus = form->PWBMainMenu->actions();
  QStringList titles;
  for (QAction *menu : menus)
    titles << menu->text();
  EXPECT_EQ(titles, QStringList({"&File", "&Edit", "&System", "&Options", "&Help"}));
  // A menu's entries join it as it first opens, in their order; the Language menu's are made then.
  form->Options1->popup(QPoint());
  // popup() returns without waiting for a choice, so the menu can be hidden at once. The entries
  // added while it opened stay in place for the comparison below.
  form->Options1->hide();
  EXPECT_EQ(form->Options1->actions(), (QList<QAction *>{form->FontMenuItem, form->LocationSort->menuAction(),
                                                         form->LanguageMenuItem->menuAction()}));
  form->LanguageMenuItem->popup(QPoint());
  form->LanguageMenuItem->hide();
  EXPECT_EQ(form->LanguageMenuItem->actions().size(), 41);
  EXPECT_EQ(form->LanguageMenuItem->actions().first()->objectName(), "ArabicMenuItem");
  // Each menu's entries have access keys of their own, as the menus have on the bar.
  for (QMenu *menu : form->PWBMainMenu->findChildren<QMenu *>()) {
    // Emitting the signal makes a menu add its late entries without putting it on the screen.
    emit menu->aboutToShow();
    // A new set for each menu: two menus may use the same letter, but two entries of one menu may
    // not.
    QSet<QKeySequence> keys;
    for (QAction *item : menu->actions()) {
      // Separators have nothing to choose. The permissions entry reads "Permissions Help", without
      // an ampersand, and would fail the test for an empty key; the language entries are exempt as
      // well.
      if (item->isSeparator() || menu == form->LanguageMenuItem || item == form->PermissionsMainMenuItem)
        continue;
      // The key comes from the ampersand in the text: "&Add" gives Alt+A, and a text without an
      // ampersand gives an empty sequence.
      const QKeySequence key = QKeySequence::mnemonic(item->text());
      EXPECT_FALSE(key.isEmpty()) << item->objectName().toStdString();
      EXPECT_FALSE(keys.contains(key)) << item->objectName().toStdString();
      keys.insert(key);
    }
  }
  EXPECT_TRUE(form->LocationsSortedByName->isChecked());
  EXPECT_EQ(form->PermissionsMainMenuItem->text(), "Permissions Help");

  // Before a log-on only Connect, the options, help and Exit can be used.
  EXPECT_EQ(form->StatusBar->SimpleText(), "NOT CONNECTED");
  EXPECT_TRUE(form->ConnectMainMenuItem->isEnabled());
  EXPECT_FALSE(form->UpdatePermissionsMainMenuItem->isEnabled());
  EXPECT_FALSE(form->CopyParametersMainMenuItem->isEnabled());
  EXPECT_FALSE(form->Edit1->isEnabled());
  EXPECT_FALSE(form->System1->isEnabled());
  EXPECT_FALSE(form->PageControl->isEnabled());
  EXPECT_TRUE(form->Options1->isEnabled());
  EXPECT_TRUE(form->ExitMainMenuItem->isEnabled());
  EXPECT_TRUE(form->OracleClientUsable());

  EXPECT_TRUE(form->InstitutionLabel->isHidden());
  // The institution combo is built at the first log-on; none shows before.
  EXPECT_TRUE(!form->InstitutionCombo || form->InstitutionCombo->isHidden());
  // The timer has its interval of 5000 ms from the start but must not run while there is no
  // connection to check.
  EXPECT_FALSE(form->CheckDBConnectionTimer->isActive());
  EXPECT_EQ(form->CheckDBConnectionTimer->interval(), 5000);
  EXPECT_TRUE(form->OpacViewsStale);
  EXPECT_FALSE(form->InstitutionWideUser);
  EXPECT_FALSE(form->RootUser);
  EXPECT_FALSE(form->ShowMarcDelimiters());

  EXPECT_EQ(form->UpdatePermissionsMessage->Caption(), "Updating permissions. This may take a  few minutes.");
  EXPECT_EQ(form->OracleNotFoundMessage->Caption(), NotOnPath);
  EXPECT_EQ(form->FindComponent("confirmdelete"), form->ConfirmDelete);

  EXPECT_EQ(QDir::currentPath(), Application().ProgramDir());
  EXPECT_EQ(Application().HelpFile(), QDir(Application().ProgramDir()).filePath("Quarnell.hlp"));
}

TEST_F(MainFormTest, ShowingMakesGlobalSettingsTheActivePage)
{
  TMainForm *form = create();
  // Leaves another page current first; otherwise the check could pass merely because Global
  // Settings was already in front.
  form->PageControl->setCurrentWidget(form->ASRTab);
  form->Show();
  EXPECT_EQ(form->PageControl->currentWidget(), form->GlobalSettingsTab);
  // Hiding rather than closing keeps the window alive, as closing frees it. The fixture deletes it
  // later.
  form->hide();
}

// The rows show that the -K switch is matched with regard to case and is found behind other
// parameters. The value of -L may follow as a separate parameter or be attached to it, and
// "incontext" is accepted in either case.
TEST_F(MainFormTest, CommandLineSwitches)
{
  struct Case {
    QStringList parameters;
    bool marcDelimiters;
    bool inContext;
  };
  TLanguageTable &table = TSingleton::Instance<TLanguageTable>();
  for (const Case &c : std::vector<Case>{{{"-KVEN48TIDE"}, true, false},
                                         {{"-M", "file", "-KVEN48TIDE"}, true, false},
                                         {{"-kven48tide"}, false, false},
                                         {{"-L", "incontext"}, false, true},
                                         {{"-LINCONTEXT", "-KVEN48TIDE"}, true, true},
                                         {{"-L", "German"}, false, false},
                                         {{}, false, false}}) {
    SCOPED_TRACE(c.parameters.join(' ').toStdString());
    // The table is a singleton and outlives each window. Without this reset the "German" case
    // would still see the flag set by the "-LINCONTEXT" case before it.
    table.SetInContext(false);
    TMainForm *form = create(c.parameters);
    EXPECT_EQ(form->ShowMarcDelimiters(), c.marcDelimiters);
    EXPECT_EQ(table.InContext(), c.inContext);
  }
  // Puts the shared table back to English and out of context mode for the tests that follow.
  table.SetInContext(false);
  table.SetLanguage("English");
}

// Needs no window, hence no fixture. Only a first parameter that is exactly "-M" counts: "-m",
// "-ML" and a "-M" in third place are refused, and an empty list gives false.
TEST(Program, LeakCheckOnlyForAnExactFirstParameter)
{
  EXPECT_TRUE(LeakCheckRequested({"-M"}));
  EXPECT_TRUE(LeakCheckRequested({"-M", "-L", "x"}));
  EXPECT_FALSE(LeakCheckRequested({"-m"}));
  EXPECT_FALSE(LeakCheckRequested({"-L", "x", "-M"}));
  EXPECT_FALSE(LeakCheckRequested({"-ML"}));
  EXPECT_FALSE(LeakCheckRequested({}));
}

// Each case edits the installation written by the fixture, then creates the window.
struct ClientCase {
  const char *name;
  // Runs after the installation has been renewed and before the window is created, so it only has
  // to make the one change its case is about.
  std::function<void()> edit;
  // Answers for the first messages, in order. Messages beyond these are closed with OK.
  std::vector<TModalResult> answers;
  // The complete list of texts expected, in order; an additional message fails the case just as a
  // missing one does.
  QStringList messages;
  bool usable;
};

// Runs the start-up check against one altered installation after another and compares the messages
// raised, the result and the commands left enabled.
TEST_F(MainFormTest, ClientCheckReportsWhatIsMissing)
{
  const QString programDir = QCoreApplication::applicationDirPath();
  const auto set = testsupport::setOracleClientValue;
  const QString k11g = testsupport::OracleClient11gKey;
  // A client installation of its own, outside the program's folder, for the PATH rules.
  QTemporaryDir folder;
  const QString client = folder.filePath("client");
  const QString clientBin = client + "/bin";
  QDir().mkpath(clientBin);
  // Opening for writing creates the file, and the temporary closes it again at once. An empty file
  // is enough: the case that finds this folder on the PATH expects a usable client.
  QFile(clientBin + "/oci.dll").open(QIODevice::WriteOnly);
  const QString clientNotOnPath = clientBin + NotOnPath;
  // Points the 11g key at the separate client and replaces the whole PATH, so nothing of the
  // original PATH can help to find the folder.
  const auto useClient = [&](const QString &path) {
    set(k11g, "ORACLE_HOME", client);
    qputenv("PATH", path.toLocal8Bit());
  };
  // A folder missing from the PATH gives one message if oci.dll exists there and two if it does
  // not, as the other installation prefix shows. In the long PATH case 9999 filler characters and
  // a colon put the client folder at character 10001, past the part that is searched, so it counts
  // as absent.
  const std::vector<ClientCase> cases = {
      {"complete installation", [] {}, {}, {}, true},
      {"ORACLE_HOME empty", [&] { set(k11g, "ORACLE_HOME", ""); }, {}, {ParametersNotSet}, false},
      {"NLS_LANG empty", [&] { set(k11g, "NLS_LANG", ""); }, {}, {ParametersNotSet}, false},
      {"NLS_LANG of another type",
       [&] {
         // This case uses the registry directly, so it opens HKEY_LOCAL_MACHINE for writing just
         // around its own write. The integer makes the value exist with a type other than text,
         // which the check must treat as not set.
         TRegistry::SetLocalMachineWritable(true);
         TRegistry registry;
         registry.SetRootKey(HKEY_LOCAL_MACHINE);
         registry.OpenKey(k11g, false);
         registry.WriteInteger("NLS_LANG", 1);
         TRegistry::SetLocalMachineWritable(false);
       },
       {},
       {ParametersNotSet},
       false},
      {"no client keys at all", [] { testsupport::removeOracleClient(); }, {}, {ParametersNotSet}, false},
      {"only ALL_HOMES and its home",
       [&] {
         // With the other keys gone, the home can only be reached through ALL_HOMES, whose
         // LAST_HOME of "0" leads to the key for home 0.
         testsupport::removeOracleClient();
         set(testsupport::OracleAllHomesKey, "LAST_HOME", "0");
         set(testsupport::OracleHome0Key, "NLS_LANG", "AMERICAN_AMERICA.AL32UTF8");
         set(testsupport::OracleHome0Key, "ORACLE_HOME", testsupport::oracleHome());
       },
       {},
       {},
       true},
      {"ALL_HOMES naming a missing home",
       [&] {
         // LAST_HOME names home 7, for which no key is written, so the parameters cannot be read
         // and count as not set.
         testsupport::removeOracleClient();
         set(testsupport::OracleAllHomesKey, "LAST_HOME", "7");
       },
       {},
       {ParametersNotSet},
       false},
      // The program's own folder is searched before the PATH, as when the program is started directly.
      {"program folder not on the PATH", [] { qputenv("PATH", "/usr/bin:/bin"); }, {}, {}, true},
      {"client folder not on the PATH", [&] { useClient("/usr/bin:/bin"); }, {}, {clientNotOnPath}, false},
      {"PATH compared ignoring case", [&] { useClient("/usr/bin:" + clientBin.toUpper()); }, {}, {}, true},
      {"client folder beyond the first 9999 characters of the PATH",
       [&] { useClient(QString(9999, u'x') + ":" + clientBin); },
       {},
       {clientNotOnPath},
       false},
      {"another installation prefix",
       [&] { set(k11g, "ORACLE_HOME", "/nonexistent/oracle"); },
       {},
       {"/nonexistent/oracle/bin" + NotOnPath, NotInstalled + " (/nonexistent/oracle/bin/oci.dll)"},
       false},
      {"wrong NLS_LANG declined",
       [&] { set(k11g, "NLS_LANG", "AMERICAN_AMERICA.WE8ISO8859P1"); },
       {mrCancel},
       {NlsLangQuestion},
       true},
      {"wrong NLS_LANG not asked when the client is missing",
       [&] {
         set(k11g, "NLS_LANG", "AMERICAN_AMERICA.WE8ISO8859P1");
         // NLS_LANG is wrong here too, yet only the PATH message is expected: a client that cannot
         // be found ends the check before the question.
         useClient("/usr/bin");
       },
       {},
       {clientNotOnPath},
       false},
  };
  for (const ClientCase &c : cases) {
    SCOPED_TRACE(c.name);
    // Starts every case from a fresh installation, because the edit of the case before may have
    // removed keys or changed values.
    testsupport::removeOracleClient();
    testsupport::installOracleClient();
    qputenv("PATH", FSavedPath);
    testsupport::installOracleClient();
    c.edit();
    // The error boxes are closed with OK; a question gets the case's answer.
    for (TModalResult answer : c.answers)
      Scripted().AnswerMessage(answer);
    // Counts on from the answers already queued. The other installation prefix has no answers and
    // two messages, so two OKs are added; the declined question has one of each, so none is.
    for (qsizetype i = static_cast<qsizetype>(c.answers.size()); i < c.messages.size(); ++i)
      Scripted().AnswerMessage(mrOk);
    // Drops the requests recorded for earlier cases, so the lists read below hold only what this
    // window raised.
    Scripted().ClearRequests();
    TMainForm *form = create();
    EXPECT_EQ(Scripted().Messages(), c.messages);
    // The NLS_LANG question is expected to be of the error type too, although it offers a choice.
    for (const testsupport::Request &request : Scripted().Requests(testsupport::Request::Message))
      EXPECT_EQ(request.type, mtError);
    EXPECT_EQ(form->OracleClientUsable(), c.usable);
    EXPECT_EQ(form->ConnectMainMenuItem->isEnabled(), c.usable);
    // Checked only for an unusable client, because these two commands are disabled before a log-on
    // even when the client is usable.
    if (!c.usable) {
      EXPECT_FALSE(form->UpdatePermissionsMainMenuItem->isEnabled());
      EXPECT_FALSE(form->CopyParametersMainMenuItem->isEnabled());
    }
  }
  EXPECT_EQ(readLocalMachine(k11g, "NLS_LANG"), "AMERICAN_AMERICA.WE8ISO8859P1") << "Cancel writes nothing";
}

// Goes through the places NLS_LANG can come from and checks that the accepted value is written
// back to the key it was read from.
TEST_F(MainFormTest, AcceptedNlsLangIsWrittenWhereTheClientWasFound)
{
  const QString wrong = QStringLiteral("AMERICAN_AMERICA.WE8ISO8859P1");
  const QString right = QStringLiteral("AMERICAN_AMERICA.AL32UTF8");
  const auto set = testsupport::setOracleClientValue;

  // HKEY_LOCAL_MACHINE read-only: the write fails without a word and the check passes.
  set(testsupport::OracleClient11gKey, "NLS_LANG", wrong);
  Scripted().AnswerMessage(mrOk);
  EXPECT_TRUE(create()->OracleClientUsable());
  EXPECT_EQ(Scripted().Messages(), QStringList{NlsLangQuestion});
  EXPECT_EQ(Scripted().Requests(testsupport::Request::Message).front().buttons, mbOKCancel);
  EXPECT_EQ(readLocalMachine(testsupport::OracleClient11gKey, "NLS_LANG"), wrong);

  // The failed write left the wrong value in place, so the next window asks again, and this time
  // OK changes the registry.
  TRegistry::SetLocalMachineWritable(true);
  Scripted().AnswerMessage(mrOk);
  create();
  EXPECT_EQ(readLocalMachine(testsupport::OracleClient11gKey, "NLS_LANG"), right);

  // The 10g key goes first.
  set(Oracle10gKey, "NLS_LANG", wrong);
  set(Oracle10gKey, "ORACLE_HOME", testsupport::oracleHome());
  // The 11g key is already right by now, so a question and a write at this point can only come
  // from the 10g key being looked at first.
  Scripted().AnswerMessage(mrOk);
  create();
  EXPECT_EQ(readLocalMachine(Oracle10gKey, "NLS_LANG"), right);

  // Without a 10g or 11g key the home that ALL_HOMES names is written.
  testsupport::removeOracleClient();
  set(testsupport::OracleAllHomesKey, "LAST_HOME", "0");
  set(testsupport::OracleHome0Key, "NLS_LANG", wrong);
  set(testsupport::OracleHome0Key, "ORACLE_HOME", testsupport::oracleHome());
  // The write happens inside create(), so the switch has to be on by then, whatever state the
  // registry calls above leave it in.
  TRegistry::SetLocalMachineWritable(true);
  Scripted().AnswerMessage(mrOk);
  EXPECT_TRUE(create()->OracleClientUsable());
  EXPECT_EQ(readLocalMachine(testsupport::OracleHome0Key, "NLS_LANG"), right);
  // The correction must go to the existing home and not create an 11g key on the way.
  EXPECT_EQ(readLocalMachine(testsupport::OracleClient11gKey, "NLS_LANG"), "<no key>");
}

TEST_F(MainFormTest, ClosingRollsTheMainSessionBack)
{
  QTemporaryDir dir;
  const QString schema = dir.filePath("schema.sql");
  {
    // The inner scope closes the file at its end, so the statement is on disk before
    // CreateDatabase reads the schema.
    QFile file(schema);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("CREATE TABLE PENDING_ROW (ID NUMBER(10));\n");
  }
  const QString database = dir.filePath("close.db");
  oracle::CreateDatabase(database, {schema}, "dbadmin", "secret-test", 1);

  TMainDM module;
  MainDM = &module;
  // Both sessions log on to the same database as the same user, so the second one can look for the
  // first one's row.
  const auto logOn = [&](TOracleSession &session) {
    session.SetLogonUsername("dbadmin");
    session.SetLogonPassword("secret-test");
    session.SetLogonDatabase(database);
    session.LogOn();
  };
  logOn(*module.MainSession);
  TMainForm *form = create();
  form->Show();
  TOracleQuery insert;
  insert.SetSession(module.MainSession);
  insert.SQL().SetText("insert into PENDING_ROW (ID) values (1)");
  // The row is not committed, which leaves a transaction open for the closing window to deal with.
  insert.Execute();

  form->close();
  EXPECT_FALSE(form->isVisible());
  // Closing only schedules the deletion. The window exists until the deferred deletes are
  // processed, so its visibility is checked before this call and form must not be used after it.
  testsupport::processDeferredDeletes();
  EXPECT_TRUE(FForm.isNull()) << "the window frees itself when it closes";

  // Another session sees only committed rows. A count of 0 shows that the insert was not
  // committed, and the check on InTransaction() that it is not still pending either.
  TOracleSession other;
  logOn(other);
  TOracleQuery count;
  count.SetSession(&other);
  count.SQL().SetText("select count(*) from PENDING_ROW");
  count.Execute();
  EXPECT_EQ(count.FieldAsInteger(0), 0);
  EXPECT_FALSE(module.MainSession->InTransaction());
  // The module is a local variable, so the program-wide pointer has to be cleared before it goes
  // out of scope and leaves the pointer dangling.
  MainDM = nullptr;
}

TEST_F(MainFormTest, ProgramBlockSetsTheTitleAndEndsWithTheMainWindow)
{
  // The timer fires once RunProgram() is running its event loop, so this body acts on the started
  // program from inside. Its final close() lets RunProgram() return.
  QTimer::singleShot(0, [] {
    ASSERT_NE(MainForm, nullptr);
    EXPECT_TRUE(MainForm->isVisible());
    EXPECT_NE(MainDM, nullptr);
    // The Language menu shows the general data module's language actions.
    emit MainForm->LanguageMenuItem->aboutToShow();
    auto *item = MainForm->LanguageMenuItem->findChild<QAction *>("GermanMenuItem");
    QAction *action = nullptr;
    // Searches the list of data modules for the general one by type, then for the German action by
    // its object name.
    for (TDataModule *module : TDataModule::DataModules())
      if (auto *general = dynamic_cast<TGeneralDataModule *>(module))
        for (TLanguageAction *language : general->LanguageActionList())
          if (language->objectName() == "GermanLanguageAction")
            action = language;
    if (item && action) {
      EXPECT_EQ(item->text(), action->text());
      // Changing the action after the menu has been filled shows that the item follows its action
      // and did not just copy the state once.
      action->setEnabled(false);
      EXPECT_FALSE(item->isEnabled());
    } else {
      // Records the failure without leaving the lambda, so the window is still closed below and
      // the program can end.
      ADD_FAILURE() << "no German menu item or action";
    }
    MainForm->close();
  });
  EXPECT_EQ(RunProgram({}), 0);
  EXPECT_EQ(Application().Title(), "Quarnell 15.1");
  // Both pointers must be null once the program block returns, so nothing can reach the destroyed
  // window or module through them.
  EXPECT_EQ(MainForm, nullptr);
  EXPECT_EQ(MainDM, nullptr);
}

TEST_F(MainFormTest, ExitClosesTheWindowAsTheCloseBoxDoes)
{
  TMainForm *form = create();
  form->Show();
  form->ExitMainMenuItem->trigger();
  EXPECT_FALSE(form->isVisible());
  testsupport::processDeferredDeletes();
  EXPECT_TRUE(FForm.isNull()) << "the window frees itself when it closes";
}

TEST_F(MainFormTest, OpensWideEnoughForEveryTabInTheProgramsOneFont)
{
  TMainForm *form = create();
  form->Show();
  QTabBar *tabs = form->PageControl->tabBar();
  // A tab only partly inside the bar fails, since contains() wants the whole rectangle. The window
  // is shown first so that the tabs have their final layout.
  for (int i = 0; i < form->PageControl->count(); ++i)
    EXPECT_TRUE(tabs->rect().contains(tabs->tabRect(i))) << form->PageControl->tabText(i).toStdString();

  // Menus, dialogs and message boxes are windows of their own: they use the window's font too.
  const QFont windowFont = form->font();
  EXPECT_EQ(form->File1->font(), windowFont);
  EXPECT_EQ(form->WhatsThisPopupMenu->font(), windowFont);
  // A message box without a parent takes its font from the application, so this shows that the
  // font is set there and not just on the window.
  EXPECT_EQ(QMessageBox().font(), windowFont);
  QFont chosen(QStringLiteral("Courier"));
  chosen.setPixelSize(15);
  form->FontDialogApply(chosen);
  // The chosen font, laying texts out without shaping where that draws them alike.
  EXPECT_EQ(form->font(), ui::WithoutShaping(chosen));
  EXPECT_EQ(form->Options1->font(), form->font());
  EXPECT_EQ(QMessageBox().font(), form->font());
  form->hide();
}

TEST_F(MainFormTest, SystemMenuSwitchesTabs)
{
  TMainForm *form = create();
  // Starts with ASR and ends with Global Settings, so each entry leads to a page other than the
  // current one and has to cause a real change.
  const std::pair<QAction *, QWidget *> items[] = {{form->ASRMenuItem, form->ASRTab},
                                                   {form->OPAC1, form->OPACTab},
                                                   {form->Circulation1, form->CirculationTab},
                                                   {form->Cataloging1, form->CatalogingTab},
                                                   {form->Acquisitions1, form->AcquisitionsTab},
                                                   {form->GeneralSettings1, form->GlobalSettingsTab}};
  // The System menu is disabled before a log-on, so the test enables it itself instead of opening
  // a session.
  form->System1->setEnabled(true);
  for (const auto &[item, tab] : items) {
    item->trigger();
    EXPECT_EQ(form->PageControl->currentWidget(), tab) << item->text().toStdString();
  }
}

TEST_F(MainFormTest, WhatsThisCarriesCtrlF1OnlyWhereTheMenusHaveIt)
{
  TMainForm *form = create();
  const std::pair<TPopupMenu *, bool> popups[] = {
      {form->GlobalSettingsPopupMenu, true}, {form->OPACPopupMenu, true},
      {form->CirculationPopupMenu, true},    {form->AcquisitionsPopupMenu, false},
      {form->CatalogingPopupMenu, false},    {form->UserGroupsPopupMenu, false},
      {form->WhatsThisPopupMenu, false}};
  for (const auto &[popup, shortcut] : popups) {
    SCOPED_TRACE(popup->objectName().toStdString());
    // value(0) gives null for an empty menu where at(0) would be out of range, and the assertion
    // then stops the test before the pointer is used.
    QAction *whatsThis = popup->actions().value(0);
    ASSERT_NE(whatsThis, nullptr);
    EXPECT_EQ(whatsThis->text(), "What's This?");
    EXPECT_EQ(whatsThis->shortcut(), shortcut ? QKeySequence(Qt::CTRL | Qt::Key_F1) : QKeySequence());
  }
}

TEST_F(MainFormTest, LogOnFormControlsUseTheWindowsWhatsThisMenu)
{
  TMainForm *form = create();
  // A local declared after the window is created, so it is destroyed at the end of the test,
  // before the fixture deletes the window it was given.
  TOracleLogonForm logon(form);
  QWidget *const controls[] = {logon.OracleUsernameEdit, logon.DatabaseCombo, logon.SelvarPasswordEdit,
                               logon.OkBtn};
  for (QWidget *control : controls)
    EXPECT_EQ(ui::PopupMenu(control), form->WhatsThisPopupMenu) << control->objectName().toStdString();
}

TEST_F(MainFormTest, TheImageModuleGivesTheGlobalTreeAndTheAsrTabTheirImages)
{
  TMainForm *form = create();
  TQuarnellImageModule images;
  ASSERT_EQ(images.MainFormImageList.size(), 6);
  for (const QIcon &icon : images.MainFormImageList)
    EXPECT_FALSE(icon.isNull());
  form->UseImageModule(images);
  EXPECT_FALSE(form->GlobalSettingsTree->Image(3).isNull());
  // Both sides are booleans: the icon must be missing exactly when the page is not the ASR one, so
  // one comparison covers the tab with an image and those without.
  for (int i = 0; i < form->PageControl->count(); ++i)
    EXPECT_EQ(form->PageControl->tabIcon(i).isNull(), form->PageControl->widget(i) != form->ASRTab) << i;
}

// A theme image reads one file for a size; it draws what the icon of all its files draws, at every
// size and scale.
TEST_F(MainFormTest, AThemeImageDrawsAsTheIconOfAllItsSizes)
{
  TQuarnellImageModule images;
  QIcon whole;
  for (const char *size : {"16x16", "24x24", "32x32", "48x48"})
    whole.addFile(QStandardPaths::locate(
        QStandardPaths::GenericDataLocation,
        QStringLiteral("icons/Adwaita/%1/devices/drive-harddisk.png").arg(QLatin1String(size))));
  // Stops here if a theme file was not found; the comparisons below need all four sizes as their
  // reference.
  ASSERT_EQ(whole.availableSizes().size(), 4) << "the icon theme is installed with the tools";
  const QIcon &drive = images.MainFormImageList[5];
  EXPECT_EQ(drive.availableSizes(), whole.availableSizes());
  // Together the edges and scales ask for sizes below, equal to, between and above the files: 8 is
  // smaller than 16, 24 at scale 2 is exactly 48, and 64 at scale 2 is 128.
  for (const qreal scale : {1.0, 2.0})
    for (const int edge : {8, 16, 20, 24, 30, 40, 48, 64}) {
      const QSize size(edge, edge);
      SCOPED_TRACE(testing::Message() << edge << " at " << scale);
      EXPECT_EQ(drive.actualSize(size * scale), whole.actualSize(size * scale));
      EXPECT_EQ(drive.pixmap(size, scale).toImage(), whole.pixmap(size, scale).toImage());
      EXPECT_EQ(drive.pixmap(size, scale, QIcon::Disabled).toImage(),
                whole.pixmap(size, scale, QIcon::Disabled).toImage());
      // The image is made in device pixels and then given the scale as its ratio, so the painter
      // works in logical units: edge 20 at scale 2 is a 40 by 40 image painted through a 20 by 20
      // rectangle.
      QImage painted(size * scale, QImage::Format_ARGB32_Premultiplied);
      QImage expected = painted;
      painted.setDevicePixelRatio(scale);
      expected.setDevicePixelRatio(scale);
      // A new QImage holds undefined pixels. Without clearing both, areas the icon does not cover
      // could differ by chance.
      painted.fill(Qt::transparent);
      expected.fill(Qt::transparent);
      {
        // The scope ends the painter before the image is compared.
        QPainter painter(&painted);
        drive.paint(&painter, QRect(QPoint(), size));
      }
      {
        QPainter painter(&expected);
        whole.paint(&painter, QRect(QPoint(), size));
      }
      EXPECT_EQ(painted, expected);
    }
}

} // namespace
