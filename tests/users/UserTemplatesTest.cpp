#include "users/UserTemplates.h"
#include "core/DialogTexts.h"
#include "core/MainDataModule.h"
#include "core/NodeKeys.h"
#include "global/InstitutionLocationSelectionFrame.h"
#include "platform/oracle/Session.h"
#include "tests/support/Printers.h"
#include "tests/support/db/FaultSweep.h"
#include "tests/support/dialogs/DemoMainWindow.h"
#include "tests/support/dialogs/ListDriver.h"
#include "tests/support/ui/ScriptedInteraction.h"
#include "users/LoginLocationFrame.h"
#include "users/SysUserGeneral.h"
#include "users/SysUserTemplates.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

using testsupport::Scripted;

const QString UniqueName = QStringLiteral("Each template must have a unique name");

// The demo library (Central Library, Reference Room, Children's Corner, North Branch, Closed
// Stacks; the administrators' group and the demo template "Circulation Desk"), a second
// institution with two locations, a circulation group and John Smith (id 9) in both groups.
class UserTemplatesTest : public TDemoMainWindowTest {
protected:
  void SetUp() override
  {
    TDemoMainWindowTest::SetUp();
    connectAdmin();
    addRows();
  }

  void addRows()
  {
    exec("insert into INSTITUTION (INSTITUTION_ID, INSTITUTION_SYMBOL, INSTITUTION_NAME, HIDDEN) values "
         "(2, 'ZZ', 'Zeta College', 0)");
    exec("insert into LOCATION (LOCATION_ID, NAME, INSTITUTION_ID) values (70000, 'Annex', 2)");
    exec("insert into LOCATION (LOCATION_ID, NAME, INSTITUTION_ID) values (70001, 'Bindery', 2)");
    exec("INSERT INTO GROUPS (GROUP_ID, GROUP_NAME, PRIMARY_GROUP, GROUP_LEVEL, DESCRIPTION, INSTITUTION_ID, "
         "MODIFIED_BY) VALUES (2, 'Circulation Staff', 1, 1, 'Check-out desk', 1, 1)");
    exec("INSERT INTO USERS (USER_ID, USER_NAME, PRIMARY_GROUP, PRIM_GRP_ACCESS, LOGIN_LOCATION, FIRST_NAME, "
         "LAST_NAME, VALID_FROM, VALID_TO, USER_TYPE, AUTHORIZED_MODULES, INTERACTION_LIMIT, ACTIVE, "
         "PASSWORD) "
         "VALUES (9, 'jsmith', 2, 3, 10000, 'John', 'Smith', sysdate - 10, sysdate + 300, 0, 4, 50, 1, "
         "'storedhash')");
    exec("INSERT INTO USER_GROUPS (USER_ID, GROUP_ID) VALUES (9, 1)");
    exec("INSERT INTO USER_GROUPS (USER_ID, GROUP_ID) VALUES (9, 2)");
    MainDM->IsIssnVersion = false;
  }

  void showProfiles()
  {
    TTreeNode *profiles = findNode(NodeKey::GlobalUserProfiles);
    ASSERT_TRUE(profiles);
    Form->GlobalSettingsTree->SetSelected(profiles);
    Form->TreeViewClick(Form->GlobalSettingsTree);
    Form->RootUser = true;
    for (TTreeNode *node = profiles; node; node = node->GetNext())
      node->Expand(false);
  }

  // Opens the user from his node and the templates dialog from his dialog's Templates button.
  void withTemplates(const QString &userId,
                     const std::function<void(TSysUserGeneralDlg &, TSysUserTemplates &)> &drive)
  {
    showProfiles();
    Open<TSysUserGeneralDlg>(NodeKey::UserRecord, userId, [&](TSysUserGeneralDlg &dlg) {
      dlg.TemplatesButton->click();
      auto *templates = dlg.findChild<TSysUserTemplates *>();
      ASSERT_TRUE(templates);
      drive(dlg, *templates);
    });
  }

  static QStringList captions(const TSysUserTemplates &templates)
  {
    QStringList result;
    for (int i = 0; i < templates.TemplateListView->topLevelItemCount(); ++i)
      result << templates.TemplateListView->topLevelItem(i)->text(0);
    return result;
  }

  static QTreeWidgetItem *select(TSysUserTemplates &templates, const QString &caption)
  {
    const QList<QTreeWidgetItem *> found = templates.TemplateListView->findItems(caption, Qt::MatchExactly);
    if (found.size() != 1) {
      ADD_FAILURE() << "no single item " << caption.toStdString();
      return nullptr;
    }
    templates.TemplateListView->setCurrentItem(found.front());
    return found.front();
  }

  // The selected member groups and the ticked log-in locations of the staff user dialog.
  static QStringList memberGroups(const TSysUserGeneralDlg &dlg)
  {
    QStringList result;
    for (int i = 0; i < dlg.MemberGroupsList->count(); ++i)
      if (dlg.MemberGroupsList->item(i)->isSelected())
        result << dlg.MemberGroupsList->item(i)->text();
    return result;
  }

  static std::vector<int> allowed(const TSysUserGeneralDlg &dlg)
  {
    std::vector<int> ids = dlg.GetAllowedLocations();
    std::sort(ids.begin(), ids.end());
    return ids;
  }

  // A template of John's kind of user: Reference Room as default, Reference Room and both
  // locations of the second institution allowed, the circulation group primary.
  void addTemplate()
  {
    exec("INSERT INTO USER_TEMPLATE (TEMPLATE_ID, TEMPLATE_NAME, ISO_COUNTRY_ID, LOGIN_LOCATION, "
         "PRIMARY_GROUP, "
         "PRIMARY_GROUP_ACCESS, INTERACTION_LIMIT, PORTAL_DOWNLOAD_LIMIT, Z3950_DOWNLOAD_LIMIT, USER_TYPE, "
         "AUTHORIZED_MODULES, MAX_SESSIONS) VALUES (40, 'branch staff', NULL, 10001, 2, 2, NULL, NULL, 7, 1, "
         "0, "
         "NULL)");
    for (const char *location : {"10001", "70000", "70001"})
      exec(QStringLiteral("INSERT INTO USER_DENY_LOGIN_TEMPLATE (TEMPLATE_ID, LOCATION_ID) VALUES (40, %1)")
               .arg(QLatin1String(location)));
    exec("INSERT INTO USER_GROUP_TEMPLATE (TEMPLATE_ID, GROUP_ID) VALUES (40, 2)");
  }
};

TEST_F(UserTemplatesTest, TheListReadsEveryTemplateWithItsLocationsAndGroupsByUpperCaseName)
{
  addTemplate();
  TOracleSession session;
  Database.LogOn(session);
  const TUserTemplateList list(&session);
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.GetItem(0)->TemplateName, "branch staff");
  EXPECT_EQ(list.GetItem(1)->TemplateName, "Circulation Desk");
  EXPECT_EQ(list.GetItem(2), nullptr);
  EXPECT_EQ(list.GetItem(-1), nullptr);
  EXPECT_EQ(list.FindById(99), nullptr);
  const TUserTemplate *branch = list.FindById(40);
  ASSERT_EQ(branch, list.GetItem(0));
  EXPECT_EQ(branch->IsoCountryId, -1);
  EXPECT_EQ(branch->LoginLocation, 10001);
  EXPECT_EQ(branch->PrimaryGroup, 2);
  EXPECT_EQ(branch->PrimaryGroupAccess, 2);
  EXPECT_EQ(branch->InteractionLimit, -1);
  EXPECT_EQ(branch->PortalDownloadLimit, -1);
  EXPECT_EQ(branch->Z3950DownloadLimit, 7);
  EXPECT_EQ(branch->UserType, 1);
  EXPECT_EQ(branch->AuthorizedModules, 0);
  EXPECT_EQ(branch->MaxSessions, -1);
  EXPECT_EQ(branch->Locations, std::vector<int>({10001, 70000, 70001}));
  EXPECT_EQ(branch->Groups, std::vector<int>({2}));
  EXPECT_EQ(list.FindById(1)->MaxSessions, 2);
}

TEST_F(UserTemplatesTest, TheTemplatesButtonShowsTheListBesideTheUserDialogUntilItCloses)
{
  addTemplate();
  QPointer<TSysUserTemplates> shown;
  withTemplates("9", [&](TSysUserGeneralDlg &dlg, TSysUserTemplates &templates) {
    shown = &templates;
    EXPECT_EQ(templates.Caption(), "Manage User Templates");
    EXPECT_TRUE(templates.isVisible());
    EXPECT_FALSE(templates.IsModal());
    EXPECT_TRUE(templates.TemplateListView->isHeaderHidden());
    EXPECT_EQ(captions(templates), QStringList({"branch staff", "Circulation Desk"}));
    EXPECT_TRUE(dlg.isVisible());
    // A second click shows the same list.
    dlg.TemplatesButton->click();
    EXPECT_EQ(dlg.findChildren<TSysUserTemplates *>().size(), 1);
  });
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(shown.isNull());
  EXPECT_TRUE(Scripted().Messages().isEmpty());
}

// A template saved from a user allowed locations of two institutions stores every one of them,
// and applying it after the user was changed ticks exactly those and takes its default again.
TEST_F(UserTemplatesTest, AddSavesTheUsersSettingsAndApplyingThemGivesThemBack)
{
  withTemplates("9", [&](TSysUserGeneralDlg &dlg, TSysUserTemplates &templates) {
    TLoginLocationsFrame &frame = *dlg.LoginLocationFrame;
    frame.SelectAllBtnClick();
    dlg.InteractionLimitEdit->clear();
    dlg.Z3950DownloadLimitEdit->setText("25");
    dlg.MaxSessionsEdit->setText("3");
    dlg.UserTypeComboBox->setCurrentIndex(2);
    dlg.ExternalCheckBox->setChecked(false);
    dlg.PrimaryGroupAcccessCB->setCurrentIndex(2);
    templates.AddButton->click();
    EXPECT_TRUE(Scripted().Messages().isEmpty());
    EXPECT_EQ(captions(templates), QStringList({"Circulation Desk", "New Template"}));
    EXPECT_EQ(templates.TemplateListView->currentItem()->text(0), "New Template");
    EXPECT_EQ(
        Rows("select TEMPLATE_NAME, ISO_COUNTRY_ID, LOGIN_LOCATION, PRIMARY_GROUP, PRIMARY_GROUP_ACCESS, "
             "INTERACTION_LIMIT, PORTAL_DOWNLOAD_LIMIT, Z3950_DOWNLOAD_LIMIT, USER_TYPE, AUTHORIZED_MODULES, "
             "MAX_SESSIONS from USER_TEMPLATE where TEMPLATE_ID <> 1"),
        QStringList({"New Template|NULL|10000|2|2|NULL|NULL|25|2|4|3"}));
    EXPECT_EQ(Rows("select LOCATION_ID from USER_DENY_LOGIN_TEMPLATE where TEMPLATE_ID <> 1 order by 1"),
              QStringList({"10000", "10001", "10002", "20000", "20001", "70000", "70001"}));
    EXPECT_EQ(Rows("select GROUP_ID from USER_GROUP_TEMPLATE where TEMPLATE_ID <> 1 order by 1"),
              QStringList({"1", "2"}));

    // Another default, fewer locations, other limits and groups; then the template again.
    PVirtualNode reference = nullptr;
    TVirtualStringTree *tree = frame.InstitutionLocationFrame->LocationTree;
    for (PVirtualNode root = tree->GetFirst(); root && !reference; root = tree->GetNextSibling(root))
      for (PVirtualNode child = tree->GetFirstChild(root); child; child = tree->GetNextSibling(child))
        if (tree->GetText(child, 0) == "Reference Room")
          reference = child;
    ASSERT_TRUE(reference);
    tree->SetFocusedNode(reference);
    frame.SetDefaultLocationBtnClick();
    // Unticking the whole institution reaches the default, which the frame refuses.
    Scripted().AnswerMessage(mrOk);
    frame.ClearAllBtnClick();
    Scripted().ClearRequests();
    ASSERT_EQ(allowed(dlg), std::vector<int>({10001}));
    dlg.Z3950DownloadLimitEdit->clear();
    dlg.MaxSessionsEdit->setText("9");
    dlg.UserTypeComboBox->setCurrentIndex(0);
    dlg.ExternalCheckBox->setChecked(true);
    dlg.MemberGroupsList->item(0)->setSelected(false);

    select(templates, "New Template");
    Scripted().AnswerMessage(mrYes);
    templates.UseButton->click();
    EXPECT_EQ(
        Scripted().Messages(),
        QStringList({"Do you really want to apply the selected template to the current user profile?"}));
    EXPECT_EQ(allowed(dlg), std::vector<int>({10000, 10001, 10002, 20000, 20001, 70000, 70001}));
    EXPECT_EQ(frame.DefaultLocationId, 10000);
    EXPECT_EQ(dlg.Z3950DownloadLimitEdit->text(), "25");
    EXPECT_EQ(dlg.MaxSessionsEdit->text(), "3");
    EXPECT_EQ(dlg.InteractionLimitEdit->text(), "");
    EXPECT_EQ(dlg.UserTypeComboBox->currentIndex(), 2);
    EXPECT_FALSE(dlg.ExternalCheckBox->isChecked());
    EXPECT_EQ(dlg.PrimaryGroupAcccessCB->currentIndex(), 2);
    EXPECT_EQ(dlg.GetMemberGroups(), std::vector<int>({1, 2}));
  });
}

TEST_F(UserTemplatesTest, ASecondNewTemplateIsRefusedAndRemovedWithoutARow)
{
  withTemplates("9", [&](TSysUserGeneralDlg &, TSysUserTemplates &templates) {
    templates.AddButton->click();
    Scripted().AnswerMessage(mrOk);
    templates.AddButton->click();
    EXPECT_EQ(Scripted().Messages(), QStringList({UniqueName}));
    EXPECT_EQ(captions(templates), QStringList({"Circulation Desk", "New Template"}));
    EXPECT_EQ(Rows("select TEMPLATE_NAME from USER_TEMPLATE order by 1"),
              QStringList({"Circulation Desk", "New Template"}));
  });
}

TEST_F(UserTemplatesTest, RenamingSavesANewUniqueNameAndKeepsTheOldOtherwise)
{
  addTemplate();
  withTemplates("9", [&](TSysUserGeneralDlg &, TSysUserTemplates &templates) {
    QTreeWidgetItem *item = select(templates, "branch staff");
    ASSERT_TRUE(item);
    struct TCase {
      QString Typed;
      QStringList Messages;
      QString Caption;
    };
    for (const TCase &c : std::vector<TCase>{
             {"branch staff", {}, "branch staff"},
             {"Circulation Desk", {UniqueName}, "branch staff"},
             {"", {}, "branch staff"},
             {"Branch Staff", {}, "Branch Staff"},
         }) {
      SCOPED_TRACE(c.Typed.toStdString());
      Scripted().ClearRequests();
      if (!c.Messages.isEmpty())
        Scripted().AnswerMessage(mrOk);
      item->setText(0, c.Typed);
      EXPECT_EQ(Scripted().Messages(), c.Messages);
      EXPECT_EQ(item->text(0), c.Caption);
      EXPECT_EQ(Rows("select TEMPLATE_NAME from USER_TEMPLATE where TEMPLATE_ID = 40"),
                QStringList({c.Caption}));
    }
  });
}

// Another workstation renames a template, gives it a group or deletes it while the list is open: a
// rename writes nothing and tells it, the list shows the templates as stored, and the next rename
// keeps the other workstation's change.
TEST_F(UserTemplatesTest, ATemplateChangedElsewhereStopsARenameAndTheListShowsTheTemplatesAsStored)
{
  const struct {
    QStringList elsewhere;
    QStringList captions; // shown after the refusal
    const char *stored;   // a select of the other workstation's change
    QStringList value;
  } cases[] = {
      {{"update USER_TEMPLATE set TEMPLATE_NAME = 'desk staff' where TEMPLATE_ID = 40"},
       {"Circulation Desk", "desk staff"},
       "select TEMPLATE_NAME from USER_TEMPLATE where TEMPLATE_ID = 40",
       {"desk staff"}},
      {{"insert into USER_GROUP_TEMPLATE (TEMPLATE_ID, GROUP_ID) values (40, 1)"},
       {"branch staff", "Circulation Desk"},
       "select GROUP_ID from USER_GROUP_TEMPLATE where TEMPLATE_ID = 40 order by GROUP_ID",
       {"1", "2"}},
      {{"delete from USER_DENY_LOGIN_TEMPLATE where TEMPLATE_ID = 40",
        "delete from USER_GROUP_TEMPLATE where TEMPLATE_ID = 40",
        "delete from USER_TEMPLATE where TEMPLATE_ID = 40"},
       {"Circulation Desk"},
       "select count(*) from USER_TEMPLATE where TEMPLATE_ID = 40",
       {"0"}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.elsewhere.join("; ").toStdString());
    reconnectToFreshDatabase();
    addRows();
    addTemplate();
    withTemplates("9", [&](TSysUserGeneralDlg &, TSysUserTemplates &templates) {
      for (const QString &sql : c.elsewhere)
        exec(sql);
      const QString before = testsupport::DatabaseDigests(FPath);
      Scripted().ClearRequests();
      Scripted().AnswerMessage(mrOk);
      QTreeWidgetItem *item = select(templates, "Circulation Desk");
      ASSERT_TRUE(item);
      item->setText(0, "Circulation");
      EXPECT_EQ(Scripted().Messages(), QStringList{DialogText::ChangedElsewhere});
      EXPECT_EQ(testsupport::DatabaseDigests(FPath), before) << "nothing is written";
      EXPECT_EQ(captions(templates), c.captions);
      Scripted().ClearRequests();
      item = select(templates, "Circulation Desk");
      ASSERT_TRUE(item);
      item->setText(0, "Circulation");
      EXPECT_EQ(Scripted().Messages(), QStringList()) << "the next rename goes through";
    });
    EXPECT_EQ(Rows("select TEMPLATE_NAME from USER_TEMPLATE where TEMPLATE_ID = 1"),
              QStringList({"Circulation"}));
    EXPECT_EQ(Rows(c.stored), c.value) << "the other workstation's change stays";
    Scripted().ClearRequests();
  }
}

TEST_F(UserTemplatesTest, DeleteAsksAndRemovesTheTemplateWithItsRows)
{
  addTemplate();
  withTemplates("9", [&](TSysUserGeneralDlg &, TSysUserTemplates &templates) {
    select(templates, "branch staff");
    Scripted().AnswerMessage(mrNo);
    templates.DeleteButton->click();
    EXPECT_EQ(Scripted().Messages(), QStringList({"Do you really want to delete the selected template?"}));
    EXPECT_EQ(captions(templates), QStringList({"branch staff", "Circulation Desk"}));
    Scripted().AnswerMessage(mrYes);
    templates.DeleteButton->click();
    EXPECT_EQ(captions(templates), QStringList({"Circulation Desk"}));
  });
  EXPECT_EQ(Rows("select count(*) from USER_TEMPLATE where TEMPLATE_ID = 40"), QStringList({"0"}));
  EXPECT_EQ(Rows("select count(*) from USER_DENY_LOGIN_TEMPLATE where TEMPLATE_ID = 40"), QStringList({"0"}));
  EXPECT_EQ(Rows("select count(*) from USER_GROUP_TEMPLATE where TEMPLATE_ID = 40"), QStringList({"0"}));
  EXPECT_EQ(Rows("select count(*) from USER_DENY_LOGIN_TEMPLATE where TEMPLATE_ID = 1"), QStringList({"3"}));
}

// Nothing is written before the user dialog saves; then the user gets the template's settings.
TEST_F(UserTemplatesTest, AnAppliedTemplateIsWrittenByTheUsersSave)
{
  addTemplate();
  withTemplates("9", [&](TSysUserGeneralDlg &dlg, TSysUserTemplates &templates) {
    EXPECT_EQ(memberGroups(dlg),
              QStringList({"Administrators (ROOT)", "Circulation Staff      -   PRIMARY"}));
    select(templates, "branch staff");
    Scripted().AnswerMessage(mrYes);
    templates.UseButton->click();
    EXPECT_EQ(memberGroups(dlg), QStringList({"Circulation Staff      -   PRIMARY"}));
    EXPECT_EQ(allowed(dlg), std::vector<int>({10001, 70000, 70001}));
    EXPECT_EQ(Rows("select LOGIN_LOCATION, INTERACTION_LIMIT from USERS where USER_ID = 9"),
              QStringList({"10000|50"}));
    dlg.SaveBtn->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  EXPECT_EQ(
      Rows("select LOGIN_LOCATION, INTERACTION_LIMIT, Z3950_DOWNLOAD_LIMIT, USER_TYPE, AUTHORIZED_MODULES, "
           "PRIM_GRP_ACCESS from USERS where USER_ID = 9"),
      QStringList({"10001|NULL|7|1|0|2"}));
  EXPECT_EQ(Rows("select GROUP_ID from USER_GROUPS where USER_ID = 9"), QStringList({"2"}));
  EXPECT_EQ(Rows("select LOCATION_ID from USER_DENY_LOGIN_LOCATION where USER_ID = 9 order by 1"),
            QStringList({"10000", "10002", "20000", "20001"}));
}

// The saves run on the demo administrator with only his default location ticked, the smallest
// template there is.
class UserTemplateSavesTest : public UserTemplatesTest {
protected:
  void SetUp() override { TDemoMainWindowTest::SetUp(); }

  // `confirmations`: the questions the save asks before it writes, answered Yes.
  void sweep(const std::function<void(TSysUserTemplates &)> &prepare,
             const std::function<void(TSysUserTemplates &)> &save, int confirmations = 0)
  {
    testsupport::SweepSaveFaults([&](testsupport::TFaultPoint &point) {
      reconnectToFreshDatabase();
      withTemplates("1", [&](TSysUserGeneralDlg &dlg, TSysUserTemplates &templates) {
        dlg.LoginLocationFrame->ClearAllBtnClick();
        prepare(templates);
        Scripted().ClearRequests();
        for (int i = 0; i < confirmations; ++i)
          Scripted().AnswerMessage(mrYes);
        testsupport::SaveUnderFault(
            point, FPath, [&] { save(templates); },
            [&] { return !Scripted().Messages().mid(confirmations).isEmpty(); });
        const QStringList told = Scripted().Messages().mid(confirmations);
        if (point.Number && point.Told && point.ErrorCode != 3113) {
          EXPECT_EQ(told, QStringList({"Database was not updated"}));
        }
        // The list shows what the database holds.
        if (point.After == point.Before) {
          EXPECT_EQ(captions(templates), QStringList({"Circulation Desk"}));
        }
        Scripted().ClearRequests();
      });
      Scripted().EndTest();
    });
  }
};

TEST_F(UserTemplateSavesTest, EveryFailureOfAnAddLeavesNoTemplateOrAWholeOne)
{
  sweep([](TSysUserTemplates &) {}, [](TSysUserTemplates &templates) { templates.AddButton->click(); });
}

TEST_F(UserTemplateSavesTest, EveryFailureOfARenameKeepsTheOldName)
{
  sweep([](TSysUserTemplates &templates) { select(templates, "Circulation Desk"); },
        [](TSysUserTemplates &templates) { templates.TemplateListView->currentItem()->setText(0, "Desk"); });
}

TEST_F(UserTemplateSavesTest, EveryFailureOfADeleteKeepsTheTemplateWithItsRows)
{
  sweep([](TSysUserTemplates &templates) { select(templates, "Circulation Desk"); },
        [](TSysUserTemplates &templates) { templates.DeleteButton->click(); }, 1);
}

} // namespace
