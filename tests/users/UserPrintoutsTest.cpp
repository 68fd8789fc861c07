#include "core/ImageModule.h"
#include "core/MainDataModule.h"
#include "core/NodeKeys.h"
#include "platform/ui/Components.h"
#include "tests/support/Printers.h"
#include "tests/support/TestSupport.h"
#include "tests/support/dialogs/DemoMainWindow.h"
#include "tests/support/ui/ScriptedInteraction.h"
#include "users/PermissionPages.h"
#include "users/SysUserGeneral.h"

#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

using testsupport::Request;
using testsupport::Scripted;

QStringList golden(const QString &name)
{
  QFile file(QDir(testsupport::sourceFolder()).filePath(QStringLiteral("tests/users/data/") + name));
  EXPECT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text)) << name.toStdString();
  QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
  if (!lines.isEmpty() && lines.last().isEmpty())
    lines.removeLast();
  return lines;
}

// John Smith of the circulation staff (below the administrators, and one of them), allowed every
// location but the North Branch's and every location of a second institution; his own values for
// a few permissions, tags and states, the rest taken from his groups.
class UserPrintoutsTest : public TDemoMainWindowTest {
protected:
  void SetUp() override
  {
    TDemoMainWindowTest::SetUp();
    exec("INSERT INTO INSTITUTION (INSTITUTION_ID, INSTITUTION_SYMBOL, INSTITUTION_NAME, HIDDEN) VALUES (2, "
         "'EST', 'East Library', 0)");
    exec("INSERT INTO LOCATION (LOCATION_ID, NAME, INSTITUTION_ID, LOCATION_ORDER) VALUES (30000, 'East "
         "Branch', "
         "2, 30000)");
    exec("INSERT INTO GROUPS (GROUP_ID, GROUP_NAME, PRIMARY_GROUP, GROUP_LEVEL, DESCRIPTION, INSTITUTION_ID) "
         "VALUES (2, 'Circulation Staff', 1, 1, 'Check-out desk', 1)");
    exec(
        "INSERT INTO USERS (USER_ID, USER_NAME, PASSWORD, DESCRIPTION, PRIMARY_GROUP, PRIM_GRP_ACCESS, "
        "LOGIN_LOCATION, PREFIX, FIRST_NAME, LAST_NAME, EMAIL, TITLE, INSTITUTION, LANGUAGE, STREET_ADDRESS, "
        "CITY, STATE, POSTAL_CODE, ISO_COUNTRY_ID, TELEPHONE, FAX, VALID_FROM, VALID_TO, LDAPAUTHENTICATED, "
        "USER_TYPE, AUTHORIZED_MODULES, ACQ_SUPER_USER, ACCOUNT_LOCKED_OUT, ALLOW_PASS_CHANGE, "
        "INTERACTION_LIMIT, INTERACTION_COUNT, Z3950_DOWNLOAD_COUNT, MAX_SESSIONS, ACTIVE) VALUES (9, "
        "'jsmith', "
        "'storedhash', 'Desk', 2, 1, 10001, 'Mr.', 'John', 'Smith', 'jsmith@example.org', 'Clerk', 'QDL', "
        "'English', '1 Main Street', 'Springfield', 'IL', '62701', 4, '555-0100', '555-0101', "
        "to_date('20260105', 'YYYYMMDD'), to_date('20301231', 'YYYYMMDD'), 0, 0, 4, 1, 0, 1, 100, 12, 3, 2, "
        "1)");
    exec("INSERT INTO USER_GROUPS (USER_ID, GROUP_ID) VALUES (9, 1)");
    exec("INSERT INTO USER_GROUPS (USER_ID, GROUP_ID) VALUES (9, 2)");
    exec("INSERT INTO USER_DENY_LOGIN_LOCATION (USER_ID, LOCATION_ID) VALUES (9, 20000)");
    exec("INSERT INTO USER_HOSTNAME (USER_ID, HOSTNAME) VALUES (9, 'desk1.example.org')");
    exec("INSERT INTO USER_IP (USER_ID, START_IP, END_IP) VALUES (9, 167772161, 167772169)");
    exec("INSERT INTO USER_VISUAL_PERMISSION (USER_ID, PERMISSION_ID, VALUE) VALUES (9, 111, 0)");
    exec("INSERT INTO USER_VISUAL_PERMISSION (USER_ID, PERMISSION_ID, VALUE) VALUES (9, 170, 1)");
    exec("INSERT INTO TAG_PERMISSIONS_USER (USER_ID, TAG, RECORD_TYPE, PERMISSION_VALUE, MODIFIED_BY) VALUES "
         "(9, "
         "'1xx', 0, 7, 1)");
    exec("INSERT INTO TAG_PERMISSIONS_USER (USER_ID, TAG, RECORD_TYPE, PERMISSION_VALUE, MODIFIED_BY) VALUES "
         "(9, "
         "'245', 1, 5, 1)");
    exec("INSERT INTO STATE_USER_PERMISSION (USER_ID, STATE_ID, VALUE) VALUES (9, 3, 2)");
    // His groups deny the saved lists; a report heading has nothing to set.
    exec("UPDATE GROUP_VISUAL_PERMISSION SET VALUE = 0 WHERE GROUP_ID = 1 AND PERMISSION_ID = 140");
    exec("INSERT INTO VISUAL_PERMISSION (PERMISSION_ID, TREE_LEVEL, SUBSYSTEM, PARENT, DESCRIPTION, "
         "CONFIGURABLE) "
         "VALUES (180, 0, 7, 180, 'Report Headings', 0)");
    connectAdmin();
    MainDM->IsIssnVersion = false;
  }

  // Opens John Smith's dialog from his node; `drive` gets it.
  void modify(const std::function<void(TSysUserGeneralDlg &)> &drive)
  {
    TTreeNode *profiles = findNode(NodeKey::GlobalUserProfiles);
    ASSERT_TRUE(profiles);
    Form->GlobalSettingsTree->SetSelected(profiles);
    Form->TreeViewClick(Form->GlobalSettingsTree);
    Form->RootUser = true;
    for (TTreeNode *node = profiles; node; node = node->GetNext())
      node->Expand(false);
    Open<TSysUserGeneralDlg>(NodeKey::UserRecord, "9", drive);
  }

  TQuarnellImageModule Images;
};

TEST_F(UserPrintoutsTest, TheUserPrintOutListsWhatTheDialogShows)
{
  modify([&](TSysUserGeneralDlg &dlg) {
    EXPECT_EQ(dlg.UserPrintLines(), golden("staff-user-printout.txt"));
    // What is shown, saved or not: an unsaved host name, no host at all, LDAP.
    dlg.HostnamesListView->clear();
    dlg.HostsListView->clear();
    dlg.LDAPRadioButton->click();
    dlg.LDAPGroupEdit->setText("staff");
    const QStringList lines = dlg.UserPrintLines();
    const qsizetype hosts = lines.indexOf("Hostnames:");
    ASSERT_GE(hosts, 0);
    EXPECT_EQ(lines.at(hosts + 1), "Host IP Addresses:");
    EXPECT_EQ(lines.at(hosts + 2), "Authentication: LDAP");
    EXPECT_EQ(lines.at(hosts + 3), "LDAP Group: staff");
  });
}

TEST_F(UserPrintoutsTest, ThePermissionPrintOutLoadsThePagesAndListsEveryPage)
{
  modify([&](TSysUserGeneralDlg &dlg) {
    EXPECT_FALSE(dlg.Pages->Loaded());
    EXPECT_EQ(dlg.PermissionPrintLines(), golden("staff-user-permissions-printout.txt"));
    EXPECT_TRUE(dlg.Pages->Loaded());
  });
}

TEST_F(UserPrintoutsTest, PrintingGoesToTheDefaultPrinterAndTheButtonComesBackAfterAFailure)
{
  QTemporaryDir dir;
  modify([&](TSysUserGeneralDlg &dlg) {
    const QString pdf = dir.filePath("user.pdf");
    Scripted().SetPdfOutput(pdf);
    dlg.PrintButton->click();
    ASSERT_EQ(Scripted().Requests(Request::Printer).size(), 1u);
    EXPECT_EQ(Scripted().Requests(Request::Printer).at(0).text, QString());
    EXPECT_GT(QFileInfo(pdf).size(), 0);
    EXPECT_TRUE(dlg.PrintButton->isEnabled());

    // A job that cannot start is shown, and the button is enabled again.
    Scripted().SetPdfOutput(dir.filePath("missing/folder/permissions.pdf"));
    Scripted().AnswerMessage(mrOk);
    dlg.Pages->PrintPermissionsButton->click();
    EXPECT_EQ(Scripted().Messages(), QStringList({"The print job could not be started."}));
    EXPECT_TRUE(dlg.Pages->PrintPermissionsButton->isEnabled());
  });
}

} // namespace
