/*
 * Drives the main window through logging on, being refused, cancelling, losing the connection and
 * logging on again, against a test database with scripted answers to messages and dialogs. The
 * tests usually change rows first, then connect, then read the outcome from the form, the data
 * module and the trees, because the window takes up a change of user, group or permission at the
 * next log-on. Answers have to be queued before the step that shows a dialog. The last suite
 * repeats the log-on on databases with very large or empty parameters.
 */
#include "components/CurrencyController.h"
#include "components/DruxComboBox.h"
#include "foundation/CharMapper.h"
#include "platform/oracle/Database.h"
#include "platform/oracle/Query.h"
#include "platform/oracle/Session.h"
#include "shell/MainForm.h"
#include "shell/OracleLogonForm.h"
#include "core/DataNode.h"
#include "core/MainDataModule.h"
#include "core/ParameterFlags.h"
#include "core/TreeStrings.h"
#include "tests/support/OracleClientInstallation.h"
#include "tests/support/TestSupport.h"
#include "tests/support/dialogs/DemoMainWindow.h"
#include "tests/support/ui/ScriptedInteraction.h"
#include "users/UserManager.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <gtest/gtest.h>
#include <set>

namespace {

using testsupport::Scripted;

const QString connectionLost =
    QStringLiteral("Database connection lost. Please contact your system administrator.");
const QString notConnected = QStringLiteral("NOT CONNECTED");

class ConnectTest : public TDemoMainWindowTest {
protected:
  // The data Ids of a tree's nodes.
  static std::set<QString> ids(TTreeView *tree)
  {
    // The set holds an Id once however many nodes carry it, so count() answers 0 or 1: present or
    // not. Nodes without data are skipped.
    std::set<QString> result;
    for (TTreeNode *node = tree->GetFirstNode(); node; node = node->GetNext())
      if (const IDataNode *data = QuarnellTreeUtil::DataNodeOf(node))
        result.insert(data->GetId());
    return result;
  }

  // This check and the next are not each other's opposite: a window with just some of the five
  // controls enabled fails both, so a half-switched state cannot pass for either.
  bool connectedMenusEnabled() const
  {
    return Form->PageControl->isEnabled() && Form->Edit1->isEnabled() && Form->System1->isEnabled() &&
           Form->UpdatePermissionsMainMenuItem->isEnabled() && Form->CopyParametersMainMenuItem->isEnabled();
  }
  bool connectedMenusDisabled() const
  {
    return !Form->PageControl->isEnabled() && !Form->Edit1->isEnabled() && !Form->System1->isEnabled() &&
           !Form->UpdatePermissionsMainMenuItem->isEnabled() &&
           !Form->CopyParametersMainMenuItem->isEnabled();
  }

  // Emits the timer's signal directly, so no test waits out the 5000 ms interval. A failed ASSERT
  // here leaves only this helper; the calling test runs on.
  void tick() { ASSERT_TRUE(QMetaObject::invokeMethod(Form->CheckDBConnectionTimer, "timeout")); }
};

TEST_F(ConnectTest, LocationUserGetsTheInstitutionOfHisLogInLocationAndTheTrees)
{
  // A database of no particular edition: the ISSN branch goes too.
  exec(QStringLiteral("delete from SYSTEM_TOGGLE where PARAMETER_ID = 9"));
  connect(QStringLiteral("admin"), StaffPassword);
  EXPECT_TRUE(Scripted().Messages().isEmpty()) << Scripted().Messages().join("\n").toStdString();
  ASSERT_TRUE(Module.MainSession->Connected());
  EXPECT_FALSE(Form->InstitutionWideUser);
  EXPECT_TRUE(Form->RootUser) << "the demo's administrators are its root group";
  EXPECT_TRUE(Form->OpacViewsStale);
  EXPECT_TRUE(connectedMenusEnabled());
  EXPECT_NE(Form->StatusBar->SimpleText(), notConnected);
  EXPECT_TRUE(Form->CheckDBConnectionTimer->isActive());
  EXPECT_EQ(Form->CheckDBConnectionTimer->interval(), 5000);
  EXPECT_EQ(Module.CurrencyController->DefaultCurrency(), QStringLiteral("USD"));

  EXPECT_FALSE(Form->InstitutionLabel->isHidden());
  EXPECT_FALSE(Form->InstitutionDataLabel->isHidden());
  EXPECT_TRUE(Form->InstitutionCombo->isHidden());
  EXPECT_EQ(Form->InstitutionDataLabel->text(), QStringLiteral("Quarnell Demo Library"));
  EXPECT_EQ(Module.InstitutionId, 1);
  EXPECT_EQ(Module.InstitutionName, QStringLiteral("Quarnell Demo Library"));

  // The six trees carry their roots; the branches this user and database do not get are gone,
  // with their subtrees.
  ASSERT_NE(Form->CharMapper(), nullptr);
  // Pairs each tree with the Id its root must carry. The child count checked in the loop shows
  // that the tree was filled below its root as well.
  const std::pair<TTreeView *, QString> roots[] = {
      {Form->GlobalSettingsTree, "99999999100"}, {Form->OPACTree, "99999999200"},
      {Form->CatalogingTree, "99999993000"},     {Form->CirculationTree, "99999994000"},
      {Form->AcquisitionsTree, "99999995000"},   {Form->ASRTree, "99999996000"}};
  for (const auto &[tree, key] : roots) {
    const IDataNode *root = QuarnellTreeUtil::DataNodeOf(tree->GetFirstNode());
    ASSERT_NE(root, nullptr) << tree->objectName().toStdString();
    EXPECT_EQ(root->GetId(), key) << tree->objectName().toStdString();
    EXPECT_GT(tree->GetFirstNode()->Count(), 0) << tree->objectName().toStdString();
  }
  EXPECT_EQ(Form->GlobalSettingsTree->GetFirstNode()->Text(), QStringLiteral("SYSTEM"));
  const std::set<QString> global = ids(Form->GlobalSettingsTree);
  for (const char *removed : {"99999999108", "99999999109", "99999999110", "99999999131"})
    EXPECT_EQ(global.count(removed), 0u) << removed;
  // A node that stays has to be found too, since an empty set would satisfy the four zero counts
  // above.
  EXPECT_EQ(global.count("99999999122"), 1u);
  EXPECT_EQ(ids(Form->AcquisitionsTree).count("99999995026"), 0u);
}

TEST_F(ConnectTest, InstitutionWideUserChoosesAmongTheInstitutionsAndASecondConnectReclassifies)
{
  addInstitutionWideUser();
  // The root name is in place before the first log-on, so a false RootUser for the wide user is
  // not owed to the lack of a root group. The administrator's log-on at the end needs the same
  // name to come out as root.
  exec(QStringLiteral("update GROUPS set GROUP_NAME = 'ROOT' where GROUP_ID = 1"));
  // Ids and letter case are picked to tell the sort orders apart. By id the list would run
  // Quarnell Demo Library, beta, Alpha; by character code Alpha, Quarnell Demo Library, beta. Only
  // sorting by name without regard to case gives the expected Alpha, beta, Quarnell Demo Library.
  exec(
      QStringLiteral("insert into INSTITUTION (INSTITUTION_ID, INSTITUTION_SYMBOL, INSTITUTION_NAME, HIDDEN) "
                     "values (2, 'BET', 'beta', 0)"));
  exec(
      QStringLiteral("insert into INSTITUTION (INSTITUTION_ID, INSTITUTION_SYMBOL, INSTITUTION_NAME, HIDDEN) "
                     "values (3, 'ALP', 'Alpha', 0)"));

  connect(QStringLiteral("wide"), StaffPassword);
  ASSERT_TRUE(Module.MainSession->Connected());
  // Id 0 makes the user institution-wide, never root, whatever his group.
  EXPECT_TRUE(Form->InstitutionWideUser);
  EXPECT_FALSE(Form->RootUser);
  EXPECT_TRUE(Form->InstitutionDataLabel->isHidden());
  ASSERT_NE(Form->InstitutionCombo, nullptr);
  EXPECT_FALSE(Form->InstitutionCombo->isHidden());
  // The combo stands in the institution row where the data label stands for other users.
  QLayout *row = nullptr;
  // The row is found by its content: the inner layout that holds the institution label. indexOf
  // answers -1 for a widget that a layout does not hold, and the loop ends at the first match.
  for (int i = 0; i < Form->layout()->count() && !row; ++i)
    if (QLayout *inner = Form->layout()->itemAt(i)->layout(); inner && inner->indexOf(Form->InstitutionLabel) >= 0)
      row = inner;
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->indexOf(Form->InstitutionCombo), row->indexOf(Form->InstitutionDataLabel) + 1);
  QStringList items;
  for (int i = 0; i < Form->InstitutionCombo->count(); ++i)
    items << Form->InstitutionCombo->itemText(i);
  EXPECT_EQ(items, (QStringList{"Alpha", "beta", "Quarnell Demo Library"}));
  EXPECT_EQ(Form->InstitutionCombo->ItemIndex(), 0);
  // Each entry's item data is the institution's id, which differs from its position: entry 2
  // carries id 1, while the selected entry 0 must set the module's institution to 3.
  EXPECT_EQ(Form->InstitutionCombo->itemData(2).toInt(), 1);
  EXPECT_EQ(Module.InstitutionId, 3);
  EXPECT_EQ(Module.InstitutionName, QStringLiteral("Alpha"));
  EXPECT_EQ(ids(Form->GlobalSettingsTree).count("99999999108"), 1u);

  // Building the trees again (as a language change does) selects the first institution again.
  Form->InstitutionCombo->SetItemIndex(2);
  // Entry 2 and institution 1 are set on purpose to differ from the expected 0 and 3. Otherwise
  // the checks after the rebuild would pass even if it had reset nothing.
  Module.InstitutionId = 1;
  Form->BuildAllTrees();
  EXPECT_EQ(Form->InstitutionCombo->ItemIndex(), 0);
  EXPECT_EQ(Module.InstitutionId, 3);

  // Logging on again as the administrator, now in a root group, forgets the earlier user.
  connect(QStringLiteral("admin"), StaffPassword);
  EXPECT_FALSE(Form->InstitutionWideUser);
  EXPECT_TRUE(Form->RootUser);
  EXPECT_TRUE(Form->InstitutionCombo->isHidden());
  EXPECT_FALSE(Form->InstitutionDataLabel->isHidden());
  EXPECT_EQ(Module.InstitutionId, 1);
  EXPECT_EQ(ids(Form->GlobalSettingsTree).count("99999999108"), 0u);
  EXPECT_TRUE(Scripted().Messages().isEmpty()) << Scripted().Messages().join("\n").toStdString();
}

TEST_F(ConnectTest, RootIsAnyGroupNameContainingRootInAnyCase)
{
  // The name is searched for root anywhere and in any case: superROOT matches at its end, while
  // the blank inside Roo t breaks the match.
  const struct {
    const char *group;
    bool root;
  } cases[] = {{"Administrators", false}, {"Root Admins", true}, {"superROOT", true}, {"Roo t", false}};
  // The same window takes all four log-ons, so the flag has to fall as well as rise: false, true,
  // true, false.
  for (const auto &c : cases) {
    exec(QStringLiteral("update GROUPS set GROUP_NAME = '%1' where GROUP_ID = 1").arg(c.group));
    connect(QStringLiteral("admin"), StaffPassword);
    EXPECT_EQ(Form->RootUser, c.root) << c.group;
    EXPECT_FALSE(Form->InstitutionWideUser) << c.group;
  }
}

TEST_F(ConnectTest, ModulesTheUserMayNotUseCannotBeReachedAndHaveNoTree)
{
  // First a user of every module, then the same user without Circulation and ASR.
  connect(QStringLiteral("admin"), StaffPassword);
  // The tree has nodes while the module is permitted, so its zero count later comes from the
  // withdrawn permission.
  ASSERT_GT(Form->ASRTree->GetFirstNode()->Count(), 0);
  // Rows with VALUE 0 withhold the two modules, and the next log-on applies them. Having no row
  // counts as permission, which is why deleting the rows at the end of the test brings the modules
  // back.
  exec(QStringLiteral("insert into USER_VISUAL_PERMISSION (USER_ID, PERMISSION_ID, VALUE) values (1, 4, 0)"));
  exec(QStringLiteral("insert into USER_VISUAL_PERMISSION (USER_ID, PERMISSION_ID, VALUE) values (1, 7, 0)"));
  connect(QStringLiteral("admin"), StaffPassword);
  ASSERT_TRUE(Module.AppLoggedOn);

  QTabWidget *pages = Form->PageControl;
  const std::set<QWidget *> hidden = {Form->CirculationTab, Form->ASRTab};
  for (TTreeView *tree : {Form->CirculationTree, Form->ASRTree}) {
    // A withheld module's tree still has its first node, so callers may go on using GetFirstNode.
    // That node has neither children nor data, so DataNodeOf answers null for it.
    EXPECT_EQ(tree->GetFirstNode()->Count(), 0) << tree->objectName().toStdString();
    EXPECT_EQ(QuarnellTreeUtil::DataNodeOf(tree->GetFirstNode()), nullptr);
  }
  EXPECT_GT(Form->CatalogingTree->GetFirstNode()->Count(), 0);

  // Neither Ctrl+Tab, nor the arrow keys on the tabs, nor the wheel over them lands on a hidden page.
  ASSERT_TRUE(testsupport::showActive(Form));
  std::set<QWidget *> reached;
  const auto note = [&] { reached.insert(pages->currentWidget()); };
  // Twelve steps go round the four permitted pages three times, which covers the wrap from the
  // last page to the first. sendEvent delivers the key before it returns, so note() sees the page
  // the step led to.
  for (int step = 0; step < 12; ++step) {
    QKeyEvent forward(QEvent::KeyPress, Qt::Key_Tab, Qt::ControlModifier);
    QApplication::sendEvent(pages, &forward);
    note();
  }
  // Six steps each way are more than enough to run from one end of the four permitted pages to the
  // other, so the attempt to go past either end is made too.
  for (int key : {Qt::Key_Right, Qt::Key_Left})
    for (int step = 0; step < 6; ++step) {
      QKeyEvent arrow(QEvent::KeyPress, key, Qt::NoModifier);
      QApplication::sendEvent(pages->tabBar(), &arrow);
      note();
    }
  // A delta of 120 is one notch of an ordinary wheel; the two signs turn it in opposite
  // directions.
  for (int delta : {-120, 120})
    for (int step = 0; step < 6; ++step) {
      const QPointF at(5, 5);
      QWheelEvent wheel(at, pages->tabBar()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                        Qt::NoModifier, Qt::NoScrollPhase, false);
      QApplication::sendEvent(pages->tabBar(), &wheel);
      note();
    }
  // The six modules' pages less the two withheld ones leave four. The exact size also shows that
  // every permitted page was reached, so the zero counts below are not owed to steps that moved
  // nothing.
  EXPECT_EQ(reached.size(), 4u);
  for (QWidget *page : hidden)
    EXPECT_EQ(reached.count(page), 0u) << page->objectName().toStdString();

  // The System menu offers the permitted modules only.
  EXPECT_FALSE(Form->Circulation1->isVisible() || Form->Circulation1->isEnabled());
  EXPECT_FALSE(Form->ASRMenuItem->isVisible() || Form->ASRMenuItem->isEnabled());
  Form->Cataloging1->trigger();
  EXPECT_EQ(pages->currentWidget(), Form->CatalogingTab);
  // Triggering a disabled action has no effect, so the page chosen just before stays current. The
  // trigger of General Settings after it shows that the menu still switches pages.
  Form->ASRMenuItem->trigger();
  EXPECT_EQ(pages->currentWidget(), Form->CatalogingTab);
  Form->GeneralSettings1->trigger();
  EXPECT_EQ(pages->currentWidget(), Form->GlobalSettingsTab);

  // Given back, the modules come back with their trees.
  exec(QStringLiteral("delete from USER_VISUAL_PERMISSION where USER_ID = 1"));
  connect(QStringLiteral("admin"), StaffPassword);
  EXPECT_GT(Form->ASRTree->GetFirstNode()->Count(), 0);
  EXPECT_TRUE(pages->isTabEnabled(pages->indexOf(Form->ASRTab)));
  EXPECT_TRUE(Form->ASRMenuItem->isVisible() && Form->ASRMenuItem->isEnabled());
}

TEST_F(ConnectTest, RefusedStaffUserLeavesTheWindowNotConnected)
{
  connect(QStringLiteral("admin"), QStringLiteral("wrong"), 1);
  EXPECT_EQ(Scripted().Messages(), QStringList{"Access denied! Bad User Name or Password."});
  EXPECT_FALSE(Module.MainSession->Connected());
  EXPECT_EQ(Form->StatusBar->SimpleText(), notConnected);
  EXPECT_TRUE(connectedMenusDisabled());
  // A refused log-on leaves the watchdog stopped, unlike a connection lost later, after which the
  // timer keeps running.
  EXPECT_FALSE(Form->CheckDBConnectionTimer->isActive());
  EXPECT_TRUE(Form->InstitutionLabel->isHidden());
  // The trees keep the captions they opened with.
  EXPECT_EQ(Form->GlobalSettingsTree->GetFirstNode()->Text(), QStringLiteral("Global Settings"));
  // Building the trees turns this caption into SYSTEM and gives the root children, so the old
  // caption and the zero count together show that no build took place.
  EXPECT_EQ(Form->GlobalSettingsTree->GetFirstNode()->Count(), 0);
}

TEST_F(ConnectTest, WatchdogReportsALostConnectionOnceAndConnectEnablesTheWindowAgain)
{
  connect(QStringLiteral("admin"), StaffPassword);
  ASSERT_TRUE(connectedMenusEnabled());
  // Leaving the first page makes the two outcomes differ: a restored connection keeps Circulation
  // current, a lost one sends the window back to Global Settings.
  Form->PageControl->setCurrentWidget(Form->CirculationTab);

  // A connection that a new log-on restores changes nothing.
  Module.MainSession->BreakConnection(TOracleSession::TBreakMode::Reconnectable);
  tick();
  EXPECT_TRUE(Scripted().Messages().isEmpty());
  EXPECT_TRUE(Module.MainSession->Connected());
  EXPECT_TRUE(connectedMenusEnabled());
  EXPECT_EQ(Form->PageControl->currentWidget(), Form->CirculationTab);

  Module.MainSession->BreakConnection(TOracleSession::TBreakMode::Unreachable);
  // The message comes up inside the tick, so its answer has to be waiting beforehand.
  Scripted().AnswerMessage(mrOk);
  tick();
  EXPECT_EQ(Scripted().Messages(), QStringList{connectionLost});
  EXPECT_FALSE(Module.MainSession->Connected());
  EXPECT_TRUE(connectedMenusDisabled());
  EXPECT_EQ(Form->StatusBar->SimpleText(), notConnected);
  EXPECT_EQ(Form->PageControl->currentWidget(), Form->GlobalSettingsTab);
  // The timer still runs, so the silence of later ticks has to come from the handler and not from
  // a stopped timer.
  EXPECT_TRUE(Form->CheckDBConnectionTimer->isActive());

  // Later ticks are silent, also once the database can be reached again.
  tick();
  Module.MainSession->ClearBreak();
  tick();
  // The recorded messages are not cleared in between: three ticks since the break have brought one
  // message.
  EXPECT_EQ(Scripted().Messages().size(), 1);

  connect(QStringLiteral("admin"), StaffPassword);
  EXPECT_TRUE(Module.MainSession->Connected());
  EXPECT_TRUE(connectedMenusEnabled());
  EXPECT_NE(Form->StatusBar->SimpleText(), notConnected);
  tick();
  EXPECT_EQ(Scripted().Messages().size(), 1);
}

TEST_F(ConnectTest, MissingMappingFileIsReportedOnceAndTheTreesSortWithoutIt)
{
  // The file has to be gone before the log-on, which is the step that reports it missing.
  QFile::remove(FDir.filePath(QStringLiteral("mapfile.map")));
  connect(QStringLiteral("admin"), StaffPassword, 0, 1);
  ASSERT_EQ(Scripted().Messages().size(), 1);
  EXPECT_TRUE(Scripted().Messages().front().startsWith(QStringLiteral("Exception ")))
      << Scripted().Messages().front().toStdString();
  // The mapper may still be null after a completed log-on, so whatever uses it has to allow for
  // that. The SYSTEM caption shows that the trees were built all the same.
  EXPECT_EQ(Form->CharMapper(), nullptr);
  EXPECT_EQ(Form->GlobalSettingsTree->GetFirstNode()->Text(), QStringLiteral("SYSTEM"));

  connect(QStringLiteral("admin"), StaffPassword);
  // The file is still missing at this second log-on, yet the count stays at one: the same window
  // does not repeat the report.
  EXPECT_EQ(Scripted().Messages().size(), 1);
}

// The program block makes the tree captions module just before the trees are first built; each
// build of the trees runs the hook first.
TEST_F(ConnectTest, TheTreeCaptionsMayBeMadeJustBeforeTheTreesAreBuilt)
{
  // With this global pointer null the captions have no source. The hook has to set it before the
  // build reads the first one, or the log-on ends as in the failure test that follows.
  TreeStringsDataModule = nullptr;
  int builds = 0;
  Form->SetBeforeBuildingTrees([&] {
    ++builds;
    TreeStringsDataModule = &Strings;
  });
  connect(QStringLiteral("admin"), StaffPassword);
  EXPECT_TRUE(Scripted().Messages().isEmpty()) << Scripted().Messages().join("\n").toStdString();
  // One log-on builds all the trees in one pass, so the hook runs once and not once for each tree.
  EXPECT_EQ(builds, 1);
  EXPECT_EQ(Form->GlobalSettingsTree->GetFirstNode()->Text(), QStringLiteral("SYSTEM"));
  EXPECT_EQ(Form->ASRTree->GetFirstNode()->Text(), QStringLiteral("ASR"));
}

TEST_F(ConnectTest, FailureWhileBuildingTheTreesClosesTheWindow)
{
  // No hook is set here to supply the captions module, so the build fails after the log-on itself
  // has gone through.
  TreeStringsDataModule = nullptr;
  connect(QStringLiteral("admin"), StaffPassword, 0, 1);
  EXPECT_EQ(Scripted().Messages(), QStringList{"Database connection closed!"});
  // A form released by a deferred delete lives until those deletes are run. Form turns null once
  // the object is gone, hence the null test before isVisible.
  testsupport::processDeferredDeletes();
  EXPECT_TRUE(Form.isNull() || !Form->isVisible());
}

TEST(RemoveNodeByKey, DeletesTheFirstMatchInDisplayOrderWithItsSubtree)
{
  TTreeView tree;
  const auto add = [&](TTreeNode *parent, const QString &id) {
    TTreeNode *node = tree.AddChild(parent, id);
    node->SetData(QuarnellTreeUtil::NewQuarnellDataNode(
        TDataNodeFactory::CreateDataNode(id, id, id, 0, id, true, -1, QString())));
    return node;
  };
  // Node 1 gets the children 2 and 3, and 2 gets a 3 of its own. The nested 3 comes first in
  // display order, so removing 3 empties node 2 and leaves the root its two children. Removing 2
  // leaves one child, and 9 matches nothing, so two nodes remain: 1 and the outer 3.
  TTreeNode *root = add(nullptr, "1");
  TTreeNode *first = add(root, "2");
  add(first, "3");
  add(root, "3");
  TMainForm::RemoveNodeByKey("3", &tree);
  EXPECT_EQ(first->Count(), 0);
  EXPECT_EQ(root->Count(), 2);
  TMainForm::RemoveNodeByKey("2", &tree);
  EXPECT_EQ(root->Count(), 1);
  TMainForm::RemoveNodeByKey("9", &tree);
  EXPECT_EQ(tree.Count(), 2);
}

TEST_F(ConnectTest, CancellingConnectWhileConnectedLeavesEverythingAsItWas)
{
  addInstitutionWideUser();
  connect(QStringLiteral("wide"), StaffPassword);
  ASSERT_TRUE(Module.MainSession->Connected());
  ASSERT_TRUE(Form->InstitutionWideUser);
  TTreeNode *locations = nullptr;
  for (TTreeNode *node = Form->GlobalSettingsTree->GetFirstNode(); node && !locations; node = node->GetNext())
    if (const IDataNode *data = QuarnellTreeUtil::DataNodeOf(node); data && data->GetId() == "99999999104")
      locations = node;
  ASSERT_NE(locations, nullptr);
  locations->Expand(false);
  ASSERT_TRUE(locations->Expanded());
  ASSERT_EQ(locations->Count(), 2);
  // The open node and this total are the marks compared after the cancel. A rebuild would replace
  // the nodes and lose the expansion.
  const int nodes = Form->GlobalSettingsTree->Count();

  // Drops what the first log-on recorded, so that the message check below covers the cancelled
  // connect alone.
  Scripted().ClearRequests();
  // The log-on dialog is modal, so its answer is queued before the menu item is triggered. The
  // cast to a reference throws if some other form comes up, so a wrong dialog cannot pass for a
  // cancelled log-on.
  Scripted().AnswerModal([](TForm &shown) { dynamic_cast<TOracleLogonForm &>(shown).CancelBtn->click(); });
  Form->ConnectMainMenuItem->trigger();
  EXPECT_TRUE(Scripted().Messages().isEmpty()) << Scripted().Messages().join("\n").toStdString();
  EXPECT_TRUE(Module.MainSession->Connected());
  EXPECT_TRUE(connectedMenusEnabled());
  EXPECT_TRUE(Form->InstitutionWideUser);
  EXPECT_EQ(Form->GlobalSettingsTree->Count(), nodes);
  EXPECT_TRUE(locations->Expanded()) << "the same node, still expanded";
  EXPECT_EQ(locations->Count(), 2);
}

TEST_F(ConnectTest, TheInstitutionStandsNextToItsLabel)
{
  connect(QStringLiteral("admin"), StaffPassword);
  // isVisible is true only while the window itself is shown, and showing it also lays out the row,
  // on which the widths and positions below depend.
  Form->Show();
  ASSERT_TRUE(Form->InstitutionDataLabel->isVisible());
  EXPECT_EQ(Form->InstitutionDataLabel->text(), "Quarnell Demo Library");
  // The label is no wider than its text, and the name follows it.
  EXPECT_EQ(Form->InstitutionLabel->width(), Form->InstitutionLabel->sizeHint().width());
  // right() is the last pixel inside the label, x plus width minus 1. With x 10 and width 50 it is
  // 59, so a name starting at 66 gives a difference of 7, well under 20.
  EXPECT_LT(Form->InstitutionDataLabel->x() - Form->InstitutionLabel->geometry().right(), 20);
  Form->hide();
}

// The edge database holds every system parameter past 32 bits, as another program of the library
// system may store them, the edition among them (2^32 past the ISSN edition's code); the edge
// database with its nullable columns empty holds none. The administrator logs on to both, and the
// edition is read whole: neither the ISSN nor the ZembKiv one.
class EdgeConnectTest : public TDemoMainWindowTest,
                        public testing::WithParamInterface<testsupport::TTestDatabase::TKind> {
protected:
  // The kind of database is handed to the base fixture's constructor, so it is settled before the
  // test body runs.
  EdgeConnectTest() : TDemoMainWindowTest(GetParam()) {}
};

TEST_P(EdgeConnectTest, TheAdministratorLogsOnWithTheSystemParametersPast32Bits)
{
  const bool nulls = GetParam() == testsupport::TTestDatabase::EdgeNulls;
  // 4294967302 is 4294967296 plus 6. Cut to 32 bits it would read as 6, the ISSN edition's code,
  // and IsIssnVersion below would come out true.
  EXPECT_EQ(Rows("select TOGGLE_VALUE from SYSTEM_TOGGLE where PARAMETER_ID = 9 and INSTITUTION_ID is null"),
            QStringList{nulls ? "NULL" : "4294967302"});
  // A null is never between two bounds, so the zero holds for both databases: one has only values
  // outside the 32-bit range, the other has none.
  EXPECT_EQ(Rows("select count(*) from SYSTEM_TOGGLE where TOGGLE_VALUE between -2147483648 and 2147483647"),
            QStringList{"0"});
  EXPECT_EQ(Rows("select count(*) from SYSTEM_NUMERIC where VALUE between -2147483648 and 2147483647"),
            QStringList{"0"});
  connectAdmin();
  EXPECT_TRUE(Scripted().Messages().isEmpty()) << Scripted().Messages().join("\n").toStdString();
  ASSERT_TRUE(Module.MainSession->Connected());
  EXPECT_TRUE(Module.AppLoggedOn);
  EXPECT_FALSE(Module.IsIssnVersion);
  EXPECT_FALSE(Module.WynDatabase);
  EXPECT_FALSE(TZembKivParameter::IsZembKivEdition());
  EXPECT_FALSE(Module.IsUnimarc());
  EXPECT_NE(Form->StatusBar->SimpleText(), notConnected);
}

// The last argument names the instances Edge and EdgeNulls in the test output in place of running
// numbers.
INSTANTIATE_TEST_SUITE_P(EdgeDatabases, EdgeConnectTest,
                         testing::Values(testsupport::TTestDatabase::Edge, testsupport::TTestDatabase::EdgeNulls),
                         [](const auto &info) {
                           return info.param == testsupport::TTestDatabase::Edge ? "Edge" : "EdgeNulls";
                         });

} // namespace
