#include "core/ImageModule.h"
#include "core/MainDataModule.h"
#include "core/NodeKeys.h"
#include "platform/ui/DateEdit.h"
#include "tests/support/dialogs/DemoMainWindow.h"
#include "tests/support/ui/ScriptedInteraction.h"
#include "users/PermissionPages.h"
#include "users/SysGroupsDlg.h"
#include "users/SysUserGeneral.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace {

using testsupport::Scripted;

const QString refusal = QStringLiteral("The database was not updated: after this change no one could log on "
                                       "to this program any more. At least one active staff user must keep a "
                                       "password, an unlocked account that is valid today and the permission "
                                       "to use this program (\"System Client\").");

// The demo administrator "admin" (user 1, of the administrators' group, which grants the permission to
// use the program) is logged on. Who else can log on is up to each test.
class LogOnKeptTest : public TDemoMainWindowTest {
public:
  using TDemoMainWindowTest::exec;

  // A fresh database with the administrator logged on, and a group that grants nothing.
  void prepare()
  {
    reconnectToFreshDatabase();
    exec("insert into GROUPS (GROUP_ID, GROUP_NAME, PRIMARY_GROUP, GROUP_LEVEL, INSTITUTION_ID) values (2, "
         "'Desk Staff', 1, 1, 1)");
    MainDM->IsIssnVersion = false;
  }

  // A staff user who can log on: active, with a password, unlocked, valid, and granted the permission to
  // use the program by his own value, whatever his groups grant.
  void addUserWhoCanLogOn(int id, const QString &name)
  {
    exec(QStringLiteral(
             "insert into USERS (USER_ID, USER_NAME, PASSWORD, PRIMARY_GROUP, PRIM_GRP_ACCESS, "
             "LOGIN_LOCATION, FIRST_NAME, LAST_NAME, VALID_FROM, VALID_TO, ACTIVE) values (%1, '%2', "
             "dbadmin.selvar_crypto.md5(:Password), 2, 3, 10000, 'Other', '%2', sysdate - 10, sysdate + "
             "300, 1)")
             .arg(id)
             .arg(name),
         StaffPassword);
    exec(QStringLiteral("insert into USER_GROUPS (USER_ID, GROUP_ID) values (%1, 2)").arg(id));
    exec(
        QStringLiteral("insert into USER_VISUAL_PERMISSION (USER_ID, PERMISSION_ID, VALUE) values (%1, 1, 1)")
            .arg(id));
  }

  void showProfiles()
  {
    TTreeNode *profiles = findNode(NodeKey::GlobalUserProfiles);
    ASSERT_TRUE(profiles);
    Form->GlobalSettingsTree->SetSelected(profiles);
    Form->TreeViewClick(Form->GlobalSettingsTree);
    // A root user's popup offers to modify any user and group.
    Form->RootUser = true;
    Form->ModifyGroupPopupItem->setEnabled(true);
    for (TTreeNode *node = profiles; node; node = node->GetNext())
      node->Expand(false);
  }

  // Opens the staff user dialog on the user, changes it with `edit` and saves.
  void saveUser(const QString &userId, const std::function<void(TSysUserGeneralDlg &)> &edit)
  {
    showProfiles();
    Open<TSysUserGeneralDlg>(NodeKey::UserRecord, userId, [&](TSysUserGeneralDlg &dlg) {
      edit(dlg);
      Scripted().AnswerUnscriptedMessages([](const testsupport::Request &) { return mrOk; });
      dlg.SaveBtn->click();
      // A refused save keeps the dialog open with the edits.
      EXPECT_EQ(dlg.isVisible(), Scripted().Messages().contains(refusal));
    });
  }

  // The same with the group dialog.
  void saveGroup(const QString &groupId, const std::function<void(TSysGroupsDlg &)> &edit)
  {
    showProfiles();
    Open<TSysGroupsDlg>(NodeKey::GroupRecord, groupId, [&](TSysGroupsDlg &dlg) {
      edit(dlg);
      Scripted().AnswerUnscriptedMessages([](const testsupport::Request &) { return mrOk; });
      dlg.SaveBtn->click();
      EXPECT_EQ(dlg.isVisible(), Scripted().Messages().contains(refusal));
    });
  }

  // Deletes the user or group from its node in the tree, answering every question yes.
  void deleteNode(const QString &key, const QString &id)
  {
    showProfiles();
    TTreeNode *node = findNode(key, id);
    ASSERT_TRUE(node) << key.toStdString() << " " << id.toStdString();
    Form->GlobalSettingsTree->SetSelected(node);
    Form->TreeViewClick(Form->GlobalSettingsTree);
    Scripted().AnswerUnscriptedMessages([](const testsupport::Request &request) {
      return request.type == mtConfirmation ? (request.buttons == int(mbYesNo) ? mrYes : mrOk) : mrOk;
    });
    if (key == NodeKey::UserRecord)
      Form->DeleteUserPopupItemClick();
    else
      Form->DeleteGroupPopupItemClick();
  }

  static void selectItem(QListWidget *list, const QString &startingWith)
  {
    for (int row = 0; row < list->count(); ++row)
      if (list->item(row)->text().startsWith(startingWith)) {
        list->scrollToItem(list->item(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(row)).center());
        return;
      }
    ADD_FAILURE() << "no item " << startingWith.toStdString();
  }

  // Steps the permission to use the program on the Quarnell page with the space bar, as a person does.
  static void stepToolPermission(TPermissionPagesFrame &pages)
  {
    TPermissionTree *tree = pages.QuarnellTree;
    for (TTreeNode *node = tree->GetFirstNode(); node; node = node->GetNext())
      if (node->Text() == QStringLiteral("System Client")) {
        tree->SetSelected(node);
        QTest::keyClick(tree, Qt::Key_Space);
        return;
      }
    ADD_FAILURE() << "no node System Client";
  }

  TQuarnellImageModule Images;
};

struct TRoute {
  const char *Name;
  // Run once the administrator is logged on.
  std::function<void(LogOnKeptTest &)> Setup;
  std::function<void(LogOnKeptTest &)> Change;
  // The rows the change alters when it is stored.
  QString Stored;
};

// The logged-on root administrator is the last who can log on, or, for the deletes in the tree, another
// user is while he himself can no longer log on: every route that would leave no one is refused, the
// rows stay as they were and the dialog keeps the edits. With one more user who can log on, each is
// stored.
TEST_F(LogOnKeptTest, NoRouteLeavesNoOneWhoCanLogOn)
{
  const QString ownRow = QStringLiteral(
      "select ACTIVE, PASSWORD, PRIMARY_GROUP, VALID_FROM, VALID_TO, ACCOUNT_LOCKED_OUT from USERS where "
      "USER_ID = 1");
  const auto nothing = [](LogOnKeptTest &) {};
  const std::vector<TRoute> routes{
      {"his Valid To yesterday", nothing,
       [](LogOnKeptTest &t) {
         t.saveUser("1", [](TSysUserGeneralDlg &dlg) {
           dlg.ValidToEdit->setDate(QDate::currentDate().addDays(-1));
         });
       },
       ownRow},
      {"his Valid From next year", nothing,
       [](LogOnKeptTest &t) {
         t.saveUser("1", [](TSysUserGeneralDlg &dlg) {
           dlg.ValidFromEdit->setDate(QDate::currentDate().addYears(1));
         });
       },
       ownRow},
      {"his account locked", nothing,
       [](LogOnKeptTest &t) {
         t.saveUser("1", [](TSysUserGeneralDlg &dlg) { dlg.AccountLockedCheckBox->setChecked(true); });
       },
       ownRow},
      {"LDAP without a password", nothing,
       [](LogOnKeptTest &t) {
         t.saveUser("1", [](TSysUserGeneralDlg &dlg) {
           dlg.PasswordEdit->clear();
           dlg.ConfirmPassEdit->clear();
           dlg.LDAPRadioButton->click();
         });
       },
       ownRow},
      {"a primary group that grants nothing, out of the administrators", nothing,
       [](LogOnKeptTest &t) {
         t.saveUser("1", [](TSysUserGeneralDlg &dlg) {
           selectItem(dlg.MemberGroupsList, "Desk Staff");
           dlg.SetPrimaryBtn->click();
           selectItem(dlg.MemberGroupsList, "Administrators");
         });
       },
       "select U.PRIMARY_GROUP, G.GROUP_ID from USERS U, USER_GROUPS G where U.USER_ID = 1 and G.USER_ID = 1 "
       "order by 2"},
      {"the permission denied on his own permissions", nothing,
       [](LogOnKeptTest &t) {
         t.saveUser("1", [](TSysUserGeneralDlg &dlg) {
           dlg.PageControl->setCurrentWidget(dlg.PermissionsTab);
           ASSERT_TRUE(dlg.Pages->Loaded());
           stepToolPermission(*dlg.Pages);
         });
       },
       "select VALUE from USER_VISUAL_PERMISSION where USER_ID = 1 and PERMISSION_ID = 1"},
      {"the permission denied to his group", nothing,
       [](LogOnKeptTest &t) { t.saveGroup("1", [](TSysGroupsDlg &dlg) { stepToolPermission(*dlg.Pages); }); },
       "select VALUE from GROUP_VISUAL_PERMISSION where GROUP_ID = 1 and PERMISSION_ID = 1"},
      {"the group that grants it deleted",
       [](LogOnKeptTest &t) {
         t.exec("insert into GROUPS (GROUP_ID, GROUP_NAME, PRIMARY_GROUP, GROUP_LEVEL, INSTITUTION_ID) "
                "values (3, 'Gatekeepers', 0, 0, 1)");
         t.exec("insert into GROUP_VISUAL_PERMISSION (GROUP_ID, PERMISSION_ID, VALUE) values (3, 1, 1)");
         t.exec("insert into USER_GROUPS (USER_ID, GROUP_ID) values (1, 3)");
         t.exec("update GROUP_VISUAL_PERMISSION set VALUE = 0 where GROUP_ID = 1 and PERMISSION_ID = 1");
       },
       [](LogOnKeptTest &t) { t.deleteNode(NodeKey::GroupRecord, "3"); },
       "select GROUP_ID from GROUPS where GROUP_ID = 3"},
      // He no longer can himself; the other one he deletes is the last.
      {"the last other one deleted (made inactive)",
       [](LogOnKeptTest &t) {
         t.exec("update USERS set VALID_TO = sysdate - 1 where USER_ID = 1");
         t.addUserWhoCanLogOn(9, "jsmith");
       },
       [](LogOnKeptTest &t) { t.deleteNode(NodeKey::UserRecord, "9"); },
       "select ACTIVE, PRIMARY_GROUP from USERS where USER_ID = 9"},
  };
  for (const TRoute &route : routes)
    for (const bool another : {false, true}) {
      SCOPED_TRACE(route.Name);
      SCOPED_TRACE(another ? "another can log on" : "the last who can log on");
      prepare();
      route.Setup(*this);
      if (another)
        addUserWhoCanLogOn(8, "backup");
      Scripted().ClearRequests();
      const QStringList before = Rows(route.Stored);
      route.Change(*this);
      EXPECT_EQ(Scripted().Messages().contains(refusal), !another)
          << Scripted().Messages().join("\n").toStdString();
      if (another)
        EXPECT_NE(Rows(route.Stored), before) << "not stored";
      else
        EXPECT_EQ(Rows(route.Stored), before);
      EXPECT_FALSE(MainDM->MainSession->InTransaction());
      Scripted().EndTest();
    }
}

// Two workstations: while the administrator locks his own account, another workstation locks the
// only other one who can log on. The save counts who can log on as stored in its own unit, under the
// write lock: it is refused.
TEST_F(LogOnKeptTest, TwoWorkstationsDoNotEachTakeAwayOneOfTheLastTwo)
{
  prepare();
  addUserWhoCanLogOn(9, "jsmith");
  const QStringList before = Rows("select ACCOUNT_LOCKED_OUT from USERS where USER_ID = 1");
  saveUser("1", [&](TSysUserGeneralDlg &dlg) {
    dlg.AccountLockedCheckBox->setChecked(true);
    exec("update USERS set ACCOUNT_LOCKED_OUT = 1 where USER_ID = 9");
  });
  EXPECT_TRUE(Scripted().Messages().contains(refusal));
  EXPECT_EQ(Rows("select ACCOUNT_LOCKED_OUT from USERS where USER_ID = 1"), before);
}

} // namespace
