#include "users/SysUserGeneral.h"
#include "components/ColumnGrid.h"
#include "core/DataNode.h"
#include "core/DialogTexts.h"
#include "core/ImageModule.h"
#include "core/MainDataModule.h"
#include "core/NodeKeys.h"
#include "global/AddIPHosts.h"
#include "global/InstitutionIPRange.h"
#include "platform/oracle/DiskErrors.h"
#include "platform/oracle/Query.h"
#include "platform/oracle/Session.h"
#include "platform/ui/Components.h"
#include "platform/ui/DateEdit.h"
#include "tests/support/Printers.h"
#include "tests/support/db/FaultSweep.h"
#include "tests/support/dialogs/DemoMainWindow.h"
#include "tests/support/dialogs/ListDriver.h"
#include "tests/support/ui/ScriptedInteraction.h"
#include "users/PermissionPages.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

namespace {

using testsupport::Scripted;

TEST(DefaultValidTo, IsTwelveMonthsOnClampedToTheMonth)
{
  EXPECT_EQ(DefaultValidTo(QDate(2028, 2, 29)), QDate(2029, 2, 28));
  EXPECT_EQ(DefaultValidTo(QDate(2026, 12, 12)), QDate(2027, 12, 12));
  EXPECT_EQ(DefaultValidTo(QDate(2027, 1, 31)), QDate(2028, 1, 31));
}

class SysUserGeneralTest : public TDemoMainWindowTest {
protected:
  void SetUp() override
  {
    TDemoMainWindowTest::SetUp();
    connectAdmin();
    addRows();
  }

  // A circulation group below the administrators, and John Smith in it (also a member of the
  // administrators): a password of a 30-day cycle changed 40 days ago, a patron link, an address
  // range.
  void addRows()
  {
    exec("INSERT INTO GROUPS (GROUP_ID, GROUP_NAME, PRIMARY_GROUP, GROUP_LEVEL, DESCRIPTION, INSTITUTION_ID, "
         "MODIFIED_BY) VALUES (2, 'Circulation Staff', 1, 1, 'Check-out desk', 1, 1)");
    exec(
        "INSERT INTO USERS (USER_ID, USER_NAME, PASSWORD, DESCRIPTION, PRIMARY_GROUP, PRIM_GRP_ACCESS, "
        "MODIFIED_BY, TIMESTAMP, LOGIN_LOCATION, FIRST_NAME, LAST_NAME, VALID_FROM, VALID_TO, "
        "LDAPAUTHENTICATED, USER_TYPE, AUTHORIZED_MODULES, ACQ_SUPER_USER, ACCOUNT_LOCKED_OUT, "
        "ALLOW_PASS_CHANGE, PASS_CYCLE, PASS_LAST_CHANGED, PATRON_ID, BAD_LOGIN_ATTEMPTS, ACTIVE) VALUES (9, "
        "'jsmith', 'storedhash', 'Desk', 2, 3, 1, sysdate, 10000, 'John', 'Smith', sysdate - 10, sysdate + "
        "300, 0, 0, 4, 0, 0, 0, 30, sysdate - 40, 5001, 3, 1)");
    exec("INSERT INTO USER_GROUPS (USER_ID, GROUP_ID) VALUES (9, 1)");
    exec("INSERT INTO USER_GROUPS (USER_ID, GROUP_ID) VALUES (9, 2)");
    exec("INSERT INTO USER_IP (USER_ID, START_IP, END_IP) VALUES (9, 167772160, 1677721600)");
    MainDM->IsIssnVersion = false;
  }

  // Permissions of jsmith's own (denied "Override Blocks", granted deleting records) and his
  // password history.
  void addPermissionRows()
  {
    exec("INSERT INTO USER_VISUAL_PERMISSION (USER_ID, PERMISSION_ID, VALUE) VALUES (9, 131, 0)");
    exec("INSERT INTO USER_PERMISSION (USER_ID, PERMISSION_ID, VALUE) VALUES (9, 'cataloging.deleteRecords', "
         "1)");
    exec(
        "INSERT INTO USER_PASSWORD_HISTORY (USER_ID, OLD_PASSWORD, PASSWORD_INDEX) VALUES (9, 'oldhash', 0)");
  }

  void showProfiles()
  {
    TTreeNode *profiles = findNode(NodeKey::GlobalUserProfiles);
    ASSERT_TRUE(profiles);
    Form->GlobalSettingsTree->SetSelected(profiles);
    Form->TreeViewClick(Form->GlobalSettingsTree);
    // The popup of a root user offers to modify any user.
    Form->RootUser = true;
    for (TTreeNode *node = profiles; node; node = node->GetNext())
      node->Expand(false);
  }

  // Opens the user from his node; `drive` gets the dialog and leaves it as it likes.
  void modify(const QString &userId, const std::function<void(TSysUserGeneralDlg &)> &drive)
  {
    showProfiles();
    Open<TSysUserGeneralDlg>(NodeKey::UserRecord, userId, drive);
  }

  // Adds a user under the group with the popup's Add User.
  void add(const QString &groupId, const std::function<void(TSysUserGeneralDlg &)> &drive)
  {
    showProfiles();
    TTreeNode *group = findNode(NodeKey::GroupRecord, groupId);
    ASSERT_TRUE(group);
    Form->GlobalSettingsTree->SetSelected(group);
    Form->AddUserPopupItem->setEnabled(true);
    bool shown = false;
    Scripted().AnswerModal([&](TForm &form) {
      shown = true;
      drive(dynamic_cast<TSysUserGeneralDlg &>(form));
      if (form.isVisible())
        form.Close();
    });
    Form->AddUserPopupItemClick();
    EXPECT_TRUE(shown);
  }

  static QStringList items(const QListWidget *list)
  {
    QStringList result;
    for (int i = 0; i < list->count(); ++i)
      result << list->item(i)->text() + (list->item(i)->isSelected() ? "*" : "");
    return result;
  }

  static QStringList items(const QComboBox *combo)
  {
    QStringList result;
    for (int i = 0; i < combo->count(); ++i)
      result << combo->itemText(i);
    return result;
  }

  static void click(QListWidget *list, int row)
  {
    list->scrollToItem(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
  }

  // Adds the range through the address range dialog, answering `messages` boxes with OK.
  static void addRange(TSysUserGeneralDlg &dlg, const QString &first, const QString &last, int messages = 0)
  {
    Scripted().AnswerModal([&](TForm &form) {
      auto &hosts = dynamic_cast<TAddIPHostsDlg &>(form);
      const QStringList a = first.split('.');
      const QStringList b = last.split('.');
      for (int i = 0; i < 4; ++i) {
        hosts.FirstOctets[size_t(i)]->setText(a[i]);
        hosts.LastOctets[size_t(i)]->setText(b[i]);
      }
      hosts.SaveButton->click();
    });
    for (int i = 0; i < messages; ++i)
      Scripted().AnswerMessage(mrOk);
    dlg.AddHostButton->click();
  }

  TQuarnellImageModule Images;
};

TEST_F(SysUserGeneralTest, ModifyShowsTheUserAndSaveWritesTheEditsAndRenewsAnExpiredPassword)
{
  modify("9", [&](TSysUserGeneralDlg &dlg) {
    EXPECT_EQ(dlg.Caption(), "Modify User John Smith");
    EXPECT_TRUE(dlg.StatusBar->SimpleText().startsWith("Last modified at "));
    EXPECT_TRUE(dlg.StatusBar->SimpleText().endsWith(" by Demo Administrator"));
    EXPECT_EQ(dlg.UserNameEdit->text(), "jsmith");
    EXPECT_EQ(items(dlg.MemberGroupsList),
              QStringList({"Administrators (ROOT)*", "Circulation Staff      -   PRIMARY*"}));
    EXPECT_EQ(items(dlg.PrimaryGroupAcccessCB), QStringList({"None", "Read", "Change", "Create/Delete"}));
    EXPECT_EQ(dlg.PrimaryGroupAcccessCB->currentIndex(), 3);
    EXPECT_EQ(dlg.BarcodeEdit->text(), "21000000500011");
    EXPECT_FALSE(dlg.ExternalCheckBox->isChecked());
    // 30 days, changed 40 days ago: already expired.
    EXPECT_TRUE(dlg.SetExpirationTimeCheckBox->isChecked());
    EXPECT_EQ(dlg.DaysBetweenExpirationsEdit->text(), "30");
    EXPECT_TRUE(dlg.ExpirePwdImmediatelyCheckBox->isChecked());
    EXPECT_TRUE(dlg.UserCanChangePasswordCheckBox->isChecked());
    EXPECT_EQ(dlg.DaysUntilNextExpirationEdit->text(), "0");
    EXPECT_EQ(dlg.HostsListView->topLevelItem(0)->text(0), "10.0.0.0 - 100.0.0.0");
    // Without the ISSN edition: four pages and no user type.
    EXPECT_EQ(dlg.PageControl->count(), 4);
    EXPECT_EQ(dlg.PageControl->indexOf(dlg.ISSNInformationTab), -1);
    EXPECT_TRUE(dlg.UserTypeComboBox->isHidden());
    EXPECT_TRUE(dlg.SaveBtn->isEnabled());

    // 0 puts back the last valid number.
    dlg.DaysBetweenExpirationsEdit->setText("0");
    EXPECT_EQ(dlg.DaysBetweenExpirationsEdit->text(), "30");
    dlg.ExpirePwdImmediatelyCheckBox->setChecked(false);
    dlg.FirstNameEdit->setText("Johnny");
    dlg.BarcodeEdit->clear();
    dlg.ExternalCheckBox->setChecked(true);
    dlg.InteractionLimitEdit->setText("25");
    dlg.SaveBtn->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  EXPECT_TRUE(Scripted().Messages().isEmpty()) << Scripted().Messages().join('|').toStdString();
  EXPECT_EQ(Rows("select FIRST_NAME, PASSWORD, PATRON_ID, AUTHORIZED_MODULES, INTERACTION_LIMIT, "
                 "MAX_SESSIONS, PASS_CYCLE, BAD_LOGIN_ATTEMPTS, PRIM_GRP_ACCESS, PRIMARY_GROUP from USERS "
                 "where USER_ID = 9"),
            QStringList({"Johnny|storedhash|NULL|0|25|NULL|30|0|3|2"}));
  // Unticking the expiry renews the password's date.
  EXPECT_EQ(Rows("select count(*) from USERS where USER_ID = 9 and PASS_LAST_CHANGED > sysdate - 1"),
            QStringList({"1"}));
  EXPECT_EQ(Rows("select GROUP_ID from USER_GROUPS where USER_ID = 9 order by GROUP_ID"),
            QStringList({"1", "2"}));
  EXPECT_EQ(Rows("select START_IP, END_IP from USER_IP where USER_ID = 9"),
            QStringList({"167772160|1677721600"}));
  EXPECT_EQ(findNode(NodeKey::UserRecord, "9")->Text(), "Johnny Smith");
  EXPECT_FALSE(MainDM->MainSession->InTransaction());
}

// The item status monitor names its user by his user name: a new name takes his jobs along, in
// every institution, as stored when the save runs (one another workstation scheduled after the
// dialog opened too); another user's job, and a job of an unchanged name, stay as they are.
TEST_F(SysUserGeneralTest, ANewUserNameTakesTheItemStatusMonitorJobsAlong)
{
  const auto job = [&](int id, const char *command, const char *arguments) {
    exec(QStringLiteral(
             "insert into JOB_SCHEDULE (JOB_ID, COMMAND, COMMAND_ARGUMENTS) values (%1, '%2', '%3')")
             .arg(id)
             .arg(QLatin1String(command), QLatin1String(arguments)));
  };
  job(501, "Ostrabel.exe -i 1", " -u jsmith");
  job(502, "Ostrabel.exe -i 1", " -u admin");
  job(503, "Quistel.sh", " -u jsmith");
  modify("9", [&](TSysUserGeneralDlg &dlg) {
    job(504, "Ostrabel.exe -i 2", " -u jsmith");
    dlg.UserNameEdit->setText("jsmith2");
    dlg.SaveBtn->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  EXPECT_TRUE(Scripted().Messages().isEmpty()) << Scripted().Messages().join('|').toStdString();
  EXPECT_EQ(Rows("select JOB_ID, COMMAND_ARGUMENTS from JOB_SCHEDULE where JOB_ID > 500 order by 1"),
            QStringList({"501| -u jsmith2", "502| -u admin", "503| -u jsmith", "504| -u jsmith2"}));
  modify("9", [&](TSysUserGeneralDlg &dlg) {
    dlg.FirstNameEdit->setText("Johnny");
    dlg.SaveBtn->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  EXPECT_EQ(Rows("select COMMAND_ARGUMENTS from JOB_SCHEDULE where JOB_ID = 501"),
            QStringList({" -u jsmith2"}));
}

// The limits, the counts and the password cycle are NUMBER(10), which another program of the
// library system may fill past 32 bits: they are shown as stored, and an unchanged Save stores them
// as they were, never wrapped.
TEST_F(SysUserGeneralTest, NumbersPast32BitsAreShownAndSavedAsStored)
{
  const QString columns = "INTERACTION_LIMIT, Z3950_DOWNLOAD_LIMIT, MAX_SESSIONS, INTERACTION_COUNT, "
                          "Z3950_DOWNLOAD_COUNT, PASS_CYCLE";
  for (const QString value : {"9999999999", "2147483648", "4294967296"}) {
    SCOPED_TRACE(value.toStdString());
    reconnectToFreshDatabase();
    addRows();
    exec(QStringLiteral(
             "update USERS set INTERACTION_LIMIT = %1, Z3950_DOWNLOAD_LIMIT = %1, MAX_SESSIONS = %1, "
             "INTERACTION_COUNT = %1, Z3950_DOWNLOAD_COUNT = %1, PASS_CYCLE = %1 where USER_ID = 9")
             .arg(value));
    const QStringList stored = Rows("select " + columns + " from USERS where USER_ID = 9");
    modify("9", [&](TSysUserGeneralDlg &dlg) {
      for (QLineEdit *edit :
           {dlg.InteractionLimitEdit, dlg.Z3950DownloadLimitEdit, dlg.MaxSessionsEdit,
            dlg.InteractionCountEdit, dlg.Z3950DownloadCountEdit, dlg.DaysBetweenExpirationsEdit})
        EXPECT_EQ(edit->text(), value) << edit->objectName().toStdString();
      EXPECT_FALSE(dlg.ExpirePwdImmediatelyCheckBox->isChecked());
      dlg.SaveBtn->click();
      EXPECT_FALSE(dlg.isVisible());
    });
    EXPECT_EQ(Scripted().Messages(), QStringList());
    EXPECT_EQ(Rows("select " + columns + " from USERS where USER_ID = 9"), stored);
    Scripted().ClearRequests();
  }
}

// Columns another program left NULL, which the dialog shows as none, 0 or unticked, stay NULL when
// it is saved as shown; a change writes the value. (A password expired when the dialog opens ticks
// "User can change password" as it shows "Password expires immediately": jsmith's is renewed here,
// so that every column shows as stored.)
TEST_F(SysUserGeneralTest, ColumnsStoredNullStayNullWhenSavedAsShown)
{
  const QString columns =
      "PRIM_GRP_ACCESS, LDAPAUTHENTICATED, USER_TYPE, ACQ_SUPER_USER, ACCOUNT_LOCKED_OUT, "
      "ALLOW_PASS_CHANGE";
  exec("update USERS set PRIM_GRP_ACCESS = null, LDAPAUTHENTICATED = null, USER_TYPE = null, ACQ_SUPER_USER "
       "= null, ACCOUNT_LOCKED_OUT = null, ALLOW_PASS_CHANGE = null, PASS_LAST_CHANGED = sysdate where "
       "USER_ID = 9");
  const QString stored = "select " + columns + " from USERS where USER_ID = 9";
  modify("9", [&](TSysUserGeneralDlg &dlg) {
    EXPECT_FALSE(dlg.ExpirePwdImmediatelyCheckBox->isChecked());
    for (QCheckBox *box :
         {dlg.AcqSuperUserCheckBox, dlg.AccountLockedCheckBox, dlg.UserCanChangePasswordCheckBox})
      EXPECT_FALSE(box->isChecked()) << box->objectName().toStdString();
    EXPECT_FALSE(dlg.LDAPRadioButton->isChecked());
    dlg.SaveBtn->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  EXPECT_EQ(Scripted().Messages(), QStringList());
  EXPECT_EQ(Rows(stored), QStringList({"NULL|NULL|NULL|NULL|NULL|NULL"}));
  modify("9", [&](TSysUserGeneralDlg &dlg) {
    dlg.AcqSuperUserCheckBox->setChecked(true);
    dlg.SaveBtn->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  EXPECT_EQ(Rows(stored), QStringList({"NULL|NULL|NULL|1|NULL|NULL"}));
}

// Flags another program stored as numbers the system never writes (2, -1, 9) are shown as the
// system reads them (the log-on refuses any locked-out value but 0; the others tick for 1) and are
// written back as stored by a save that leaves their boxes; a box the user changes writes 1 or 0.
TEST_F(SysUserGeneralTest, FlagsStoredAsOtherNumbersAreKeptByASaveThatLeavesThem)
{
  const QString stored = QStringLiteral(
      "select EMAIL, LDAPAUTHENTICATED, ACQ_SUPER_USER, ACCOUNT_LOCKED_OUT, ALLOW_PASS_CHANGE from USERS "
      "where USER_ID = 9");
  for (const int value : {2, -1, 9}) {
    SCOPED_TRACE(value);
    const QString number = QString::number(value);
    exec("update USERS set LDAPAUTHENTICATED = " + number + ", ACQ_SUPER_USER = " + number +
         ", ACCOUNT_LOCKED_OUT = " + number + ", ALLOW_PASS_CHANGE = " + number +
         ", PASS_LAST_CHANGED = sysdate where USER_ID = 9");
    modify("9", [&](TSysUserGeneralDlg &dlg) {
      EXPECT_TRUE(dlg.AccountLockedCheckBox->isChecked());
      EXPECT_FALSE(dlg.AcqSuperUserCheckBox->isChecked());
      EXPECT_FALSE(dlg.UserCanChangePasswordCheckBox->isChecked());
      EXPECT_TRUE(dlg.PasswordRadioButton->isChecked());
      dlg.EmailEdit->setText("jsmith@example.org");
      dlg.SaveBtn->click();
      EXPECT_FALSE(dlg.isVisible());
    });
    EXPECT_EQ(Scripted().Messages(), QStringList());
    EXPECT_EQ(Rows(stored), QStringList{"jsmith@example.org|" + QStringList(4, number).join('|')});
    Scripted().ClearRequests();
  }
  modify("9", [&](TSysUserGeneralDlg &dlg) {
    dlg.AccountLockedCheckBox->setChecked(false);
    dlg.AcqSuperUserCheckBox->setChecked(true);
    dlg.SaveBtn->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  EXPECT_EQ(Rows(stored), QStringList{"jsmith@example.org|9|1|0|9"});
}

// The country is taken back by its id: of two countries of one name the user keeps his, and a
// country without a name stays his; one chosen is stored.
TEST_F(SysUserGeneralTest, TheCountryIsKeptByItsIdNotItsName)
{
  exec("insert into ISO_COUNTRY_CODE (ISO_COUNTRY_ID, ISO_COUNTRY_CODE, ISO_COUNTRY_NAME) values (906, 'CD', "
       "'Congo')");
  exec("insert into ISO_COUNTRY_CODE (ISO_COUNTRY_ID, ISO_COUNTRY_CODE, ISO_COUNTRY_NAME) values (907, 'CG', "
       "'Congo')");
  exec("insert into ISO_COUNTRY_CODE (ISO_COUNTRY_ID, ISO_COUNTRY_CODE, ISO_COUNTRY_NAME) values (908, 'XX', "
       "null)");
  const QString stored = QStringLiteral("select EMAIL, ISO_COUNTRY_ID from USERS where USER_ID = 9");
  for (const QString country : {"907", "908"}) {
    exec("update USERS set ISO_COUNTRY_ID = " + country + ", PASS_LAST_CHANGED = sysdate where USER_ID = 9");
    modify("9", [&](TSysUserGeneralDlg &dlg) {
      dlg.EmailEdit->setText("jsmith@example.org");
      dlg.SaveBtn->click();
      EXPECT_FALSE(dlg.isVisible());
    });
    EXPECT_EQ(Rows(stored), QStringList{"jsmith@example.org|" + country});
  }
  modify("9", [&](TSysUserGeneralDlg &dlg) {
    const int cd = dlg.ISSNCountryComboBox->findData(906);
    ASSERT_GE(cd, 0);
    dlg.ISSNCountryComboBox->setCurrentIndex(cd);
    dlg.SaveBtn->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  EXPECT_EQ(Rows(stored), QStringList{"jsmith@example.org|906"});
}

// The portal's download limit, which the dialog does not edit, and modules stored as none are
// written back as stored by a save that leaves them; the box then writes what it shows.
TEST_F(SysUserGeneralTest, ASaveKeepsThePortalsLimitAndModulesStoredAsNone)
{
  exec("update USERS set PORTAL_DOWNLOAD_LIMIT = 50, AUTHORIZED_MODULES = null where USER_ID = 9");
  const QString stored = QStringLiteral(
      "select FIRST_NAME, PORTAL_DOWNLOAD_LIMIT, AUTHORIZED_MODULES from USERS where USER_ID = 9");
  modify("9", [&](TSysUserGeneralDlg &dlg) {
    EXPECT_TRUE(dlg.ExternalCheckBox->isChecked()) << "none stored is below 4";
    dlg.FirstNameEdit->setText("Johnny");
    dlg.SaveBtn->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  EXPECT_EQ(Rows(stored), QStringList({"Johnny|50|NULL"}));
  for (const bool external : {false, true}) {
    modify("9", [&](TSysUserGeneralDlg &dlg) {
      dlg.ExternalCheckBox->setChecked(external);
      dlg.SaveBtn->click();
      EXPECT_FALSE(dlg.isVisible());
    });
    EXPECT_EQ(Rows(stored), QStringList{external ? "Johnny|50|0" : "Johnny|50|4"});
  }
}

// A disk that refuses the save is told as every dialog tells it, not as any failure; the dialog
// stays open with the edits, and the next Save stores them.
TEST_F(SysUserGeneralTest, AFullDiskIsToldAsSuchAndTheNextSaveStoresTheEdits)
{
  modify("9", [&](TSysUserGeneralDlg &dlg) {
    dlg.FirstNameEdit->setText("Johnny");
    Scripted().AnswerMessage(mrOk);
    MainDM->MainSession->ResetExecutionCount();
    MainDM->MainSession->InjectFault(1, oracle::DiskFullCode);
    dlg.SaveBtn->click();
    MainDM->MainSession->InjectFault(0, 0);
    EXPECT_EQ(Scripted().Messages(), QStringList{"The database was not updated: the database could not be "
                                                 "written: the disk is full. Please try again."});
    EXPECT_FALSE(MainDM->MainSession->InTransaction());
    ASSERT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.FirstNameEdit->text(), "Johnny");
    Scripted().ClearRequests();
    dlg.SaveBtn->click();
    EXPECT_EQ(Scripted().Messages(), QStringList{});
    EXPECT_FALSE(dlg.isVisible());
  });
  EXPECT_EQ(Rows("select FIRST_NAME from USERS where USER_ID = 9"), QStringList{"Johnny"});
}

// Another workstation changes the user, adds a host name or deletes an address range of his while
// the dialog is open: Save writes nothing and tells it, the dialog shows the user as stored, and the
// next Save of the user's change keeps the other workstation's.
TEST_F(SysUserGeneralTest, AUserChangedElsewhereStopsTheSaveAndTheDialogShowsHimAsStored)
{
  const struct {
    const char *elsewhere;
    const char *stored; // a select of the other workstation's change
    QString value;
  } cases[] = {
      {"update USERS set DESCRIPTION = 'Front desk' where USER_ID = 9",
       "select DESCRIPTION from USERS where USER_ID = 9", "Front desk"},
      {"insert into USER_HOSTNAME (USER_ID, HOSTNAME) values (9, 'desk1')",
       "select HOSTNAME from USER_HOSTNAME where USER_ID = 9", "desk1"},
      {"delete from USER_IP where USER_ID = 9", "select count(*) from USER_IP where USER_ID = 9", "0"},
      {"insert into USER_DENY_LOGIN_LOCATION (USER_ID, LOCATION_ID) values (9, 10002)",
       "select LOCATION_ID from USER_DENY_LOGIN_LOCATION where USER_ID = 9", "10002"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.elsewhere);
    reconnectToFreshDatabase();
    addRows();
    modify("9", [&](TSysUserGeneralDlg &dlg) {
      dlg.FirstNameEdit->setText("Johnny");
      exec(c.elsewhere);
      testsupport::ExpectChangedElsewhereRefusal(FPath, dlg.SaveBtn);
      ASSERT_TRUE(dlg.isVisible());
      // The controls show the rows as stored now.
      EXPECT_EQ(dlg.FirstNameEdit->text(), "John");
      EXPECT_EQ(dlg.DescriptionEdit->text(),
                Rows("select DESCRIPTION from USERS where USER_ID = 9").value(0));
      EXPECT_EQ(dlg.HostnamesListView->topLevelItemCount(),
                Rows("select count(*) from USER_HOSTNAME where USER_ID = 9").value(0).toInt());
      EXPECT_EQ(dlg.HostsListView->topLevelItemCount(),
                Rows("select count(*) from USER_IP where USER_ID = 9").value(0).toInt());
      Scripted().ClearRequests();
      dlg.FirstNameEdit->setText("Johnny");
      dlg.SaveBtn->click();
      EXPECT_EQ(Scripted().Messages(), QStringList()) << "the next save goes through";
      EXPECT_FALSE(dlg.isVisible());
    });
    EXPECT_EQ(Rows("select FIRST_NAME from USERS where USER_ID = 9"), QStringList({"Johnny"}));
    EXPECT_EQ(Rows(c.stored), QStringList{c.value}) << "the other workstation's change stays";
    Scripted().ClearRequests();
  }
}

// Another workstation changes a permission of the user, or his password history, while the dialog
// shows his permission pages: Save (of the pages and of a new password) writes nothing and tells
// it, the pages show the permissions as stored, and the next Save keeps the other workstation's
// change.
TEST_F(SysUserGeneralTest, APermissionOrPasswordHistoryChangedElsewhereStopsTheSaveAndThePagesShowItAsStored)
{
  const auto visual = [](TSysUserGeneralDlg &dlg, int id) {
    for (const TPermissionEntry &entry : dlg.Pages->Permissions())
      if (entry.Subsystem != 9 && entry.PermissionId == id)
        return entry.UserValue;
    return -1;
  };
  const auto operational = [](TSysUserGeneralDlg &dlg, const QString &name) {
    for (const TPermissionEntry &entry : dlg.Pages->Permissions())
      if (entry.Subsystem == 9 && entry.Name == name)
        return entry.UserValue;
    return -1;
  };
  const struct {
    const char *elsewhere;
    const char *stored; // a select of the other workstation's change
    QString value;
    // Whether the dialog shows it after the refusal.
    std::function<bool(TSysUserGeneralDlg &)> shows;
    bool password = false; // the dialog's change is a new password
  } cases[] = {
      {"update USER_VISUAL_PERMISSION set VALUE = 1 where USER_ID = 9 and PERMISSION_ID = 131",
       "select VALUE from USER_VISUAL_PERMISSION where USER_ID = 9 and PERMISSION_ID = 131", "1",
       [&](TSysUserGeneralDlg &dlg) { return visual(dlg, 131) == 1; }},
      {"insert into USER_VISUAL_PERMISSION (USER_ID, PERMISSION_ID, VALUE) values (9, 140, 0)",
       "select VALUE from USER_VISUAL_PERMISSION where USER_ID = 9 and PERMISSION_ID = 140", "0",
       [&](TSysUserGeneralDlg &dlg) { return visual(dlg, 140) == 0; }},
      {"update USER_PERMISSION set VALUE = 0 where USER_ID = 9 and PERMISSION_ID = "
       "'cataloging.deleteRecords'",
       "select VALUE from USER_PERMISSION where USER_ID = 9 and PERMISSION_ID = 'cataloging.deleteRecords'",
       "0", [&](TSysUserGeneralDlg &dlg) { return operational(dlg, "cataloging.deleteRecords") == 0; }},
      {"insert into STATE_USER_PERMISSION (USER_ID, STATE_ID, VALUE) values (9, 3, 2)",
       "select VALUE from STATE_USER_PERMISSION where USER_ID = 9 and STATE_ID = 3", "2",
       [](TSysUserGeneralDlg &dlg) {
         const auto &states = dlg.Pages->States();
         return std::any_of(states.begin(), states.end(), [](const TStateEntry &state) {
           return state.StateId == 3 && !state.Inherit && state.Value == 2;
         });
       }},
      {"insert into USER_ALLOWED_SEARCHES (USER_ID, SEARCH_ID, VALUE) values (9, 3, 0)",
       "select VALUE from USER_ALLOWED_SEARCHES where USER_ID = 9 and SEARCH_ID = 3", "0",
       [](TSysUserGeneralDlg &dlg) {
         const auto &searches = dlg.Pages->Searches();
         return std::any_of(searches.begin(), searches.end(), [](const TSearchEntry &search) {
           return search.SearchId == 3 && search.UserValue == 0;
         });
       }},
      {"insert into TAG_PERMISSIONS_USER (USER_ID, TAG, RECORD_TYPE, PERMISSION_VALUE, TIMESTAMP, "
       "MODIFIED_BY) "
       "values (9, '650', 1, 6, sysdate, 1)",
       "select PERMISSION_VALUE from TAG_PERMISSIONS_USER where USER_ID = 9 and TAG = '650'", "6",
       [](TSysUserGeneralDlg &dlg) {
         const auto tags = dlg.Pages->TagPermissionRows();
         return std::any_of(tags.begin(), tags.end(),
                            [](const ITagPermissionPtr &tag) { return tag->GetTag() == "650"; });
       }},
      {"update USER_PASSWORD_HISTORY set OLD_PASSWORD = 'otherhash' where USER_ID = 9",
       "select OLD_PASSWORD from USER_PASSWORD_HISTORY where USER_ID = 9 and PASSWORD_INDEX = 1", "otherhash",
       [](TSysUserGeneralDlg &dlg) { return dlg.PasswordEdit->text() == "storedhash"; }, true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.elsewhere);
    reconnectToFreshDatabase();
    addRows();
    addPermissionRows();
    modify("9", [&](TSysUserGeneralDlg &dlg) {
      const auto change = [&] {
        dlg.FirstNameEdit->setText("Johnny");
        if (c.password) {
          dlg.PasswordEdit->setText("Secret9");
          dlg.ConfirmPassEdit->setText("Secret9");
        }
      };
      dlg.PageControl->setCurrentWidget(dlg.PermissionsTab);
      ASSERT_TRUE(dlg.Pages->Loaded());
      dlg.PageControl->setCurrentWidget(dlg.UserInfoTab);
      change();
      exec(c.elsewhere);
      testsupport::ExpectChangedElsewhereRefusal(FPath, dlg.SaveBtn);
      ASSERT_TRUE(dlg.isVisible());
      EXPECT_EQ(dlg.FirstNameEdit->text(), "John");
      EXPECT_TRUE(dlg.Pages->Loaded());
      EXPECT_TRUE(c.shows(dlg)) << "the dialog shows it as stored";
      Scripted().ClearRequests();
      change();
      dlg.SaveBtn->click();
      EXPECT_EQ(Scripted().Messages(), QStringList()) << "the next save goes through";
      EXPECT_FALSE(dlg.isVisible());
    });
    EXPECT_EQ(Rows("select FIRST_NAME from USERS where USER_ID = 9"), QStringList({"Johnny"}));
    EXPECT_EQ(Rows(c.stored), QStringList{c.value}) << "the other workstation's change stays";
    Scripted().ClearRequests();
  }
}

// The rows his groups hand down to the user are written anew at every save, the permission pages
// shown or not: one deleted elsewhere while the dialog is open stops the save, which would bring it
// back unseen.
TEST_F(SysUserGeneralTest, ATagPermissionHisGroupHandsDownDeletedElsewhereStopsASaveOfPagesNeverShown)
{
  // What the administrators (the demo's group 1) hand down to him.
  exec("INSERT INTO TAG_PERMISSIONS_USER (USER_ID, TAG, RECORD_TYPE, PERMISSION_VALUE, TIMESTAMP, "
       "MODIFIED_BY) VALUES (9, '1xx', 0, 7, sysdate, 1)");
  modify("9", [&](TSysUserGeneralDlg &dlg) {
    dlg.FirstNameEdit->setText("Johnny");
    exec("delete from TAG_PERMISSIONS_USER where USER_ID = 9 and TAG = '1xx'");
    testsupport::ExpectChangedElsewhereRefusal(FPath, dlg.SaveBtn);
    EXPECT_TRUE(dlg.isVisible());
  });
  EXPECT_EQ(Rows("select FIRST_NAME from USERS where USER_ID = 9"), QStringList({"John"}));
  EXPECT_EQ(Rows("select count(*) from TAG_PERMISSIONS_USER where USER_ID = 9"), QStringList({"0"}));
}

// The permission pages never shown write nothing: a permission changed elsewhere meanwhile stops no
// save and stays.
TEST_F(SysUserGeneralTest, APermissionChangedElsewhereStopsNoSaveOfPagesNeverShown)
{
  addPermissionRows();
  modify("9", [&](TSysUserGeneralDlg &dlg) {
    dlg.FirstNameEdit->setText("Johnny");
    exec("update USER_VISUAL_PERMISSION set VALUE = 1 where USER_ID = 9 and PERMISSION_ID = 131");
    exec("insert into TAG_PERMISSIONS_USER (USER_ID, TAG, RECORD_TYPE, PERMISSION_VALUE, TIMESTAMP, "
         "MODIFIED_BY) values (9, '650', 1, 6, sysdate, 1)");
    dlg.SaveBtn->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  EXPECT_TRUE(Scripted().Messages().isEmpty()) << Scripted().Messages().join('|').toStdString();
  EXPECT_EQ(Rows("select FIRST_NAME from USERS where USER_ID = 9"), QStringList({"Johnny"}));
  EXPECT_EQ(Rows("select VALUE from USER_VISUAL_PERMISSION where USER_ID = 9 and PERMISSION_ID = 131"),
            QStringList({"1"}));
  EXPECT_EQ(Rows("select PERMISSION_VALUE from TAG_PERMISSIONS_USER where USER_ID = 9 and TAG = '650'"),
            QStringList({"6"}));
}

TEST_F(SysUserGeneralTest, ACountryNameOfNoCountryIsSavedAsNone)
{
  exec("update USERS set ISO_COUNTRY_ID = 1 where USER_ID = 9");
  modify("9", [&](TSysUserGeneralDlg &dlg) {
    QLineEdit *typed = dlg.ISSNCountryComboBox->lineEdit();
    typed->setText("Atlantis");
    QTest::keyClick(typed, Qt::Key_Return);
    dlg.SaveBtn->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  EXPECT_EQ(Rows("select ISO_COUNTRY_ID from USERS where USER_ID = 9"), QStringList({"NULL"}));
}

TEST_F(SysUserGeneralTest, LdapTurnsThePasswordControlsOffAndKeepsTheStoredPassword)
{
  modify("9", [&](TSysUserGeneralDlg &dlg) {
    EXPECT_TRUE(dlg.PasswordRadioButton->isChecked());
    EXPECT_FALSE(dlg.LDAPGroupEdit->isEnabled());
    dlg.LDAPRadioButton->click();
    EXPECT_FALSE(dlg.PasswordEdit->isEnabled());
    EXPECT_FALSE(dlg.SetExpirationTimeCheckBox->isEnabled());
    EXPECT_FALSE(dlg.ExpirePwdImmediatelyCheckBox->isChecked());
    EXPECT_TRUE(dlg.LDAPGroupEdit->isEnabled());
    dlg.LDAPGroupEdit->setText("staff");
    dlg.SaveBtn->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  EXPECT_EQ(Rows("select LDAPAUTHENTICATED, PASSWORD, LDAPGROUP from USERS where USER_ID = 9"),
            QStringList({"1|storedhash|staff"}));
  modify("9", [&](TSysUserGeneralDlg &dlg) {
    EXPECT_TRUE(dlg.LDAPRadioButton->isChecked());
    EXPECT_FALSE(dlg.PasswordEdit->isEnabled());
    EXPECT_FALSE(dlg.ExpirePwdImmediatelyCheckBox->isChecked());
  });
}

TEST_F(SysUserGeneralTest, AnAdministratorGrantsAtMostHisOwnAccessAndKeepsAHigherStoredOne)
{
  MainDM->PrimaryGroupAccess = 2;
  modify("9", [&](TSysUserGeneralDlg &dlg) {
    EXPECT_EQ(items(dlg.PrimaryGroupAcccessCB), QStringList({"None", "Read", "Change"}));
    // The stored access 3 has no item.
    EXPECT_EQ(dlg.PrimaryGroupAcccessCB->currentIndex(), -1);
    dlg.SaveBtn->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  EXPECT_EQ(Rows("select PRIM_GRP_ACCESS from USERS where USER_ID = 9"), QStringList({"3"}));
  modify("9", [&](TSysUserGeneralDlg &dlg) {
    dlg.PrimaryGroupAcccessCB->setCurrentIndex(2);
    dlg.SaveBtn->click();
  });
  EXPECT_EQ(Rows("select PRIM_GRP_ACCESS from USERS where USER_ID = 9"), QStringList({"2"}));
  // Read access only shows the user.
  MainDM->PrimaryGroupAccess = 1;
  modify("9", [&](TSysUserGeneralDlg &dlg) { EXPECT_FALSE(dlg.SaveBtn->isEnabled()); });
}

TEST_F(SysUserGeneralTest, AnAdministratorSavesHisOwnUserOnlyWhenHisPrimaryGroupIsARootGroup)
{
  struct TCase {
    const char *GroupName;
    bool Saves;
  };
  for (const TCase c :
       {TCase{"Administrators", false}, TCase{"Library Root Admins", true}, TCase{"rooted", true}}) {
    SCOPED_TRACE(c.GroupName);
    MainDM->PrimaryGroupName = c.GroupName;
    modify("1", [&](TSysUserGeneralDlg &dlg) {
      EXPECT_EQ(dlg.SaveBtn->isEnabled(), c.Saves);
      dlg.LastNameEdit->setText("Admin");
      EXPECT_EQ(dlg.SaveBtn->isEnabled(), c.Saves);
    });
  }
}

TEST_F(SysUserGeneralTest, TheChecksBeforeTheSaveStopItWithTheirMessages)
{
  struct TCase {
    std::function<void(TSysUserGeneralDlg &)> Edit;
    QWidget *TSysUserGeneralDlg::*Page;
    QString Message;
  };
  const QString twoBytes = QString(41, QChar(0xe9)); // 41 characters, 82 bytes
  const std::vector<TCase> cases{
      {[&](TSysUserGeneralDlg &dlg) { dlg.UserNameEdit->setText(twoBytes); },
       &TSysUserGeneralDlg::UserInfoTab,
       "Username field is too long.  80 bytes are allowed.  Current byte length is 82."},
      {[&](TSysUserGeneralDlg &dlg) { dlg.CityEdit->setText(twoBytes); },
       &TSysUserGeneralDlg::AdditionalInormationTab,
       "City field is too long.  80 bytes are allowed.  Current byte length is 82."},
      {[&](TSysUserGeneralDlg &dlg) { dlg.LDAPGroupEdit->setText(twoBytes); },
       &TSysUserGeneralDlg::AuthenticationTab,
       "LDAP Group field is too long.  80 bytes are allowed.  Current byte length is 82."},
      {[&](TSysUserGeneralDlg &dlg) { dlg.UserNameEdit->setText("admin"); }, &TSysUserGeneralDlg::UserInfoTab,
       "A user with this name admin already exists"},
      {[&](TSysUserGeneralDlg &dlg) { dlg.BarcodeEdit->setText("99999"); },
       &TSysUserGeneralDlg::AdditionalInormationTab,
       "Sorry, the primary patron barcode entered was not found in the database.  Please correct or remove."},
      {[&](TSysUserGeneralDlg &dlg) { dlg.MaxSessionsEdit->setText("3x"); }, &TSysUserGeneralDlg::UserInfoTab,
       "The database was not updated"},
  };
  const QStringList before = Rows("select * from USERS where USER_ID = 9");
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Message.toStdString());
    modify("9", [&](TSysUserGeneralDlg &dlg) {
      c.Edit(dlg);
      // Twice: a failed check keeps failing.
      for (int i = 0; i < 2; ++i) {
        Scripted().ClearRequests();
        Scripted().AnswerMessage(mrOk);
        dlg.SaveBtn->click();
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_EQ(Scripted().Messages(), QStringList({c.Message}));
        EXPECT_EQ(dlg.PageControl->currentWidget(), dlg.*c.Page);
      }
      Scripted().ClearRequests();
    });
  }
  EXPECT_EQ(Rows("select * from USERS where USER_ID = 9"), before);
  // A name that differs only in case is no duplicate; a known barcode links its patron.
  modify("9", [&](TSysUserGeneralDlg &dlg) {
    dlg.UserNameEdit->setText("ADMIN");
    dlg.BarcodeEdit->setText("21000000500011");
    dlg.SaveBtn->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  EXPECT_EQ(Rows("select USER_NAME, PATRON_ID from USERS where USER_ID = 9"), QStringList({"ADMIN|5001"}));
}

TEST_F(SysUserGeneralTest, MemberGroupsKeepThePrimaryGroupAndSetPrimaryMovesTheMarker)
{
  modify("9", [&](TSysUserGeneralDlg &dlg) {
    dlg.show();
    Scripted().AnswerMessage(mrOk);
    click(dlg.MemberGroupsList, 1);
    EXPECT_EQ(Scripted().Messages(), QStringList({"Cannot remove the primary group "}));
    EXPECT_EQ(items(dlg.MemberGroupsList),
              QStringList({"Administrators (ROOT)*", "Circulation Staff      -   PRIMARY*"}));
    Scripted().ClearRequests();
    // The administrators become the primary group; the circulation group stays a member.
    dlg.MemberGroupsList->setCurrentRow(0, QItemSelectionModel::NoUpdate);
    dlg.SetPrimaryBtn->click();
    EXPECT_EQ(items(dlg.MemberGroupsList),
              QStringList({"Administrators (ROOT)      -   PRIMARY*", "Circulation Staff*"}));
    click(dlg.MemberGroupsList, 1);
    EXPECT_EQ(items(dlg.MemberGroupsList),
              QStringList({"Administrators (ROOT)      -   PRIMARY*", "Circulation Staff"}));
    dlg.SaveBtn->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  EXPECT_EQ(Rows("select PRIMARY_GROUP from USERS where USER_ID = 9"), QStringList({"1"}));
  EXPECT_EQ(Rows("select GROUP_ID from USER_GROUPS where USER_ID = 9"), QStringList({"1"}));
}

TEST_F(SysUserGeneralTest, AddressRangesAreCheckedAgainstTheUsersOwnRangesAsUnsignedNumbers)
{
  modify("9", [&](TSysUserGeneralDlg &dlg) {
    // 200.1.1.1 lies above 10.0.0.0 - 100.0.0.0 when compared unsigned.
    addRange(dlg, "200.1.1.1", "200.1.1.1");
    addRange(dlg, "150.0.0.5", "150.0.0.5");
    addRange(dlg, "150.0.0.1", "150.0.0.9", 1);
    EXPECT_EQ(
        Scripted().Messages(),
        QStringList({"The entered IP/Range was not added to the list because it conflicts with 150.0.0.5"}));
    Scripted().ClearRequests();
    // A reversed range would match no address and pass every overlap check: refused.
    addRange(dlg, "150.0.0.9", "150.0.0.6", 1);
    EXPECT_EQ(Scripted().Messages(),
              QStringList({"The range was not added: its first address comes after its last address."}));
    addRange(dlg, "150.0.0.6", "150.0.0.9");
    QStringList shown;
    for (int i = 0; i < dlg.HostsListView->topLevelItemCount(); ++i)
      shown << dlg.HostsListView->topLevelItem(i)->text(0);
    EXPECT_EQ(shown,
              QStringList({"10.0.0.0 - 100.0.0.0", "200.1.1.1", "150.0.0.5", "150.0.0.6 - 150.0.0.9"}));
    // The first range goes again.
    dlg.HostsListView->setCurrentItem(dlg.HostsListView->topLevelItem(0));
    dlg.DeleteHostButton->click();
    dlg.AddHostnameBtn->click();
    dlg.HostnamesListView->topLevelItem(0)->setText(0, "desk7");
    dlg.AddHostnameBtn->click();
    Scripted().ClearRequests();
    dlg.SaveBtn->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  EXPECT_EQ(Rows("select START_IP, END_IP from USER_IP where USER_ID = 9 order by START_IP"),
            QStringList({QString("%1|%1").arg(IPAddressNumber("150.0.0.5")),
                         QString("%1|%2").arg(IPAddressNumber("150.0.0.6")).arg(IPAddressNumber("150.0.0.9")),
                         "3355508993|3355508993"}));
  EXPECT_EQ(Rows("select HOSTNAME from USER_HOSTNAME where USER_ID = 9"), QStringList({"desk7"}));
}

TEST_F(SysUserGeneralTest, ANewUserIsSavedOnlyOnceThePermissionsWereShown)
{
  MainDM->IsIssnVersion = true;
  exec("INSERT INTO ISSN_CENTER_CODES (ISSN_CENTER_ID, ISSN_CENTER_CODE, ISSN_CENTER_NAME) VALUES (7, 'FR', "
       "'Centre France')");
  add("2", [&](TSysUserGeneralDlg &dlg) {
    EXPECT_EQ(dlg.Caption(), "Add New User");
    EXPECT_EQ(dlg.StatusBar->SimpleText(), "NOT SET!");
    EXPECT_FALSE(dlg.SaveBtn->isEnabled());
    EXPECT_EQ(dlg.PageControl->count(), 5);
    EXPECT_FALSE(dlg.UserTypeComboBox->isHidden());
    EXPECT_EQ(items(dlg.MemberGroupsList),
              QStringList({"Administrators (ROOT)", "Circulation Staff      -   PRIMARY*"}));
    EXPECT_EQ(dlg.ValidFromEdit->date(), QDate::currentDate());
    EXPECT_EQ(dlg.ValidToEdit->date(), DefaultValidTo(QDate::currentDate()));
    EXPECT_TRUE(dlg.PasswordRadioButton->isChecked());
    EXPECT_TRUE(dlg.ExternalCheckBox->isChecked());
    EXPECT_EQ(dlg.InteractionCountEdit->text(), "0");
    dlg.UserNameEdit->setText("mjones");
    dlg.FirstNameEdit->setText("Mary");
    dlg.LastNameEdit->setText("Jones");
    // The first time through, the person is taken to the tab of what is missing.
    Scripted().AnswerMessage(mrOk);
    dlg.SaveBtn->click();
    EXPECT_EQ(Scripted().Messages(), QStringList({"A password is required."}));
    EXPECT_EQ(dlg.PageControl->currentWidget(), dlg.AuthenticationTab);
    Scripted().ClearRequests();
    dlg.PasswordEdit->setText("Secret1");
    dlg.ConfirmPassEdit->setText("Secret1");
    dlg.AvailableISSNCentersListView->setCurrentItem(dlg.AvailableISSNCentersListView->topLevelItem(0));
    dlg.AddToCurrentUserCategoriesButton->click();
    dlg.AddToCurrentUserCategoriesButton->click();
    EXPECT_EQ(dlg.MemberISSNCentersListView->topLevelItemCount(), 1);
    Scripted().AnswerMessage(mrOk);
    dlg.SaveBtn->click();
    EXPECT_EQ(Scripted().Messages(),
              QStringList({"The permissions for this user have not been configured! They are set on the "
                           "\"Permissions\" tab."}));
    EXPECT_TRUE(dlg.isVisible());
    Scripted().ClearRequests();
    EXPECT_EQ(dlg.PageControl->currentWidget(), dlg.PermissionsTab);
    EXPECT_TRUE(dlg.Pages->Loaded()) << "the tab opened for him shows the permissions";
    dlg.SaveBtn->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  EXPECT_TRUE(Scripted().Messages().isEmpty()) << Scripted().Messages().join('|').toStdString();
  const QStringList users =
      Rows("select USER_ID, PRIMARY_GROUP, PRIM_GRP_ACCESS, AUTHORIZED_MODULES, ACTIVE, "
           "PASSWORD is not null, LOGIN_LOCATION from USERS where USER_NAME = 'mjones'");
  ASSERT_EQ(users.size(), 1);
  const QString id = users[0].section('|', 0, 0);
  EXPECT_EQ(users[0].section('|', 1), "2|0|0|1|1|10000");
  EXPECT_EQ(Rows("select GROUP_ID from USER_GROUPS where USER_ID = " + id), QStringList({"2"}));
  EXPECT_EQ(Rows("select ISSN_CENTER_ID from USER_ISSN_CENTER where USER_ID = " + id), QStringList({"7"}));
  EXPECT_FALSE(Rows("select count(*) from USER_VISUAL_PERMISSION where USER_ID = " + id).contains("0"));
  TTreeNode *node = findNode(NodeKey::UserRecord, id);
  ASSERT_TRUE(node);
  EXPECT_EQ(node->Text(), "Mary Jones");
  EXPECT_EQ(node->Parent(), findNode(NodeKey::GroupRecord, "2"));
}

TEST_F(SysUserGeneralTest, TheSavedUserKeepsTheTagPermissionsHisGroupsHandDown)
{
  // The circulation group forbids adding 245 to bibliographic records; jsmith, its member, has
  // no row for it yet and one of his own for 100.
  exec("INSERT INTO TAG_PERMISSIONS_GROUP (GROUP_ID, TAG, RECORD_TYPE, PERMISSION_VALUE, TIMESTAMP, "
       "MODIFIED_BY) VALUES (2, '245', 1, 3, sysdate, 1)");
  exec("INSERT INTO TAG_PERMISSIONS_USER (USER_ID, TAG, RECORD_TYPE, PERMISSION_VALUE, TIMESTAMP, "
       "MODIFIED_BY) VALUES (9, '100', 1, 6, sysdate, 1)");
  const auto savePermissionsShown = [](TSysUserGeneralDlg &dlg) {
    dlg.PageControl->setCurrentWidget(dlg.PermissionsTab);
    ASSERT_TRUE(dlg.Pages->Loaded());
    dlg.SaveBtn->click();
    EXPECT_FALSE(dlg.isVisible());
  };
  modify("9", savePermissionsShown);
  add("2", [&](TSysUserGeneralDlg &dlg) {
    dlg.UserNameEdit->setText("mjones");
    dlg.FirstNameEdit->setText("Mary");
    dlg.LastNameEdit->setText("Jones");
    dlg.PasswordEdit->setText("Secret1");
    dlg.ConfirmPassEdit->setText("Secret1");
    savePermissionsShown(dlg);
  });
  EXPECT_TRUE(Scripted().Messages().isEmpty()) << Scripted().Messages().join('|').toStdString();
  // jsmith also keeps what the administrators (the demo's group 1) hand down.
  EXPECT_EQ(Rows("select U.USER_NAME, T.TAG, T.RECORD_TYPE, T.PERMISSION_VALUE from TAG_PERMISSIONS_USER T, "
                 "USERS U where U.USER_ID = T.USER_ID and U.USER_ID <> 1 order by U.USER_NAME, T.TAG"),
            QStringList({"jsmith|100|1|6", "jsmith|1xx|0|7", "jsmith|245|1|7", "mjones|245|1|7"}));
}

// A user added under a group another workstation deleted meanwhile: the save is refused, the next
// one asks for a primary group until one is set, and the user is then stored in that group and
// shown under its node; the deleted group's node goes once the dialog closes.
TEST_F(SysUserGeneralTest, AUserAddedUnderAGroupDeletedElsewhereIsStoredInThePrimaryGroupChosen)
{
  const QString noPrimary =
      "The user has no primary group: select one of the \"Member Groups\" and click \"Set Primary\".";
  exec("INSERT INTO GROUPS (GROUP_ID, GROUP_NAME, PRIMARY_GROUP, GROUP_LEVEL, INSTITUTION_ID) VALUES (7, "
       "'Evening Staff', 1, 1, 1)");
  add("7", [&](TSysUserGeneralDlg &dlg) {
    dlg.UserNameEdit->setText("mjones");
    dlg.FirstNameEdit->setText("Mary");
    dlg.LastNameEdit->setText("Jones");
    dlg.PasswordEdit->setText("Secret1");
    dlg.ConfirmPassEdit->setText("Secret1");
    dlg.PageControl->setCurrentWidget(dlg.PermissionsTab);
    ASSERT_TRUE(dlg.Pages->Loaded());
    exec("delete from GROUPS where GROUP_ID = 7");
    Scripted().AnswerUnscriptedMessages([](const testsupport::Request &) { return mrOk; });
    dlg.SaveBtn->click();
    EXPECT_EQ(Scripted().Messages().value(0), DialogText::ChangedElsewhere);
    EXPECT_EQ(items(dlg.MemberGroupsList), QStringList({"Administrators (ROOT)", "Circulation Staff"}));
    Scripted().ClearRequests();
    dlg.SaveBtn->click();
    EXPECT_EQ(Scripted().Messages(), QStringList{noPrimary});
    EXPECT_EQ(dlg.PageControl->currentWidget(), dlg.UserInfoTab);
    Scripted().ClearRequests();
    dlg.MemberGroupsList->setCurrentRow(0);
    dlg.SetPrimaryBtn->click();
    dlg.SaveBtn->click();
    EXPECT_FALSE(dlg.isVisible()) << Scripted().Messages().join('|').toStdString();
  });
  Scripted().AnswerUnscriptedMessages({});
  EXPECT_EQ(Rows("select PRIMARY_GROUP from USERS where USER_NAME = 'mjones'"), QStringList({"1"}));
  EXPECT_FALSE(findNode(NodeKey::GroupRecord, "7")) << "the deleted group's node goes";
  const QString id = Rows("select USER_ID from USERS where USER_NAME = 'mjones'").value(0);
  const TTreeNode *user = findNode(NodeKey::UserRecord, id);
  ASSERT_TRUE(user);
  ASSERT_TRUE(user->Parent());
  EXPECT_EQ(QuarnellTreeUtil::DataNodeOf(user->Parent())->GetId(), "1") << "under the group he is stored in";
}

// "guest" is shown with no method and his password edits locked: a stored empty password is his.
TEST_F(SysUserGeneralTest, TheGuestWithoutAPasswordIsSaved)
{
  exec("INSERT INTO USERS (USER_ID, USER_NAME, PASSWORD, PRIMARY_GROUP, PRIM_GRP_ACCESS, MODIFIED_BY, "
       "LOGIN_LOCATION, FIRST_NAME, LAST_NAME, VALID_FROM, VALID_TO, LDAPAUTHENTICATED, USER_TYPE, "
       "AUTHORIZED_MODULES, ACQ_SUPER_USER, ACCOUNT_LOCKED_OUT, ALLOW_PASS_CHANGE, ACTIVE) VALUES (12, "
       "'guest', "
       "NULL, 2, 1, 1, 10000, 'Guest', 'Desk', sysdate - 10, sysdate + 300, 0, 0, 4, 0, 0, 0, 1)");
  exec("INSERT INTO USER_GROUPS (USER_ID, GROUP_ID) VALUES (12, 2)");
  modify("12", [&](TSysUserGeneralDlg &dlg) {
    EXPECT_FALSE(dlg.PasswordRadioButton->isChecked());
    EXPECT_FALSE(dlg.PasswordEdit->isEnabled());
    dlg.LastNameEdit->setText("Counter");
    dlg.SaveBtn->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  EXPECT_TRUE(Scripted().Messages().isEmpty()) << Scripted().Messages().join('|').toStdString();
  EXPECT_EQ(Rows("select LAST_NAME, PASSWORD from USERS where USER_ID = 12"), QStringList({"Counter|NULL"}));
}

TEST_F(SysUserGeneralTest, EveryFailureOfTheSaveLeavesTheDatabaseAsBeforeOrAsAfter)
{
  testsupport::SweepSaveFaults([&](testsupport::TFaultPoint &point) {
    reconnectToFreshDatabase();
    addRows();
    // Dates of no particular day, the same at every run.
    exec(
        "update USERS set VALID_FROM = TO_DATE('2026-01-05', 'YYYY-MM-DD'), VALID_TO = TO_DATE('2027-01-05', "
        "'YYYY-MM-DD'), PASS_LAST_CHANGED = TO_DATE('2026-01-05', 'YYYY-MM-DD'), TIMESTAMP = "
        "TO_DATE('2026-01-05', 'YYYY-MM-DD') where USER_ID = 9");
    add("2", [&](TSysUserGeneralDlg &dlg) {
      dlg.UserNameEdit->setText("mjones");
      dlg.FirstNameEdit->setText("Mary");
      dlg.LastNameEdit->setText("Jones");
      dlg.PasswordEdit->setText("Secret1");
      dlg.ConfirmPassEdit->setText("Secret1");
      dlg.PageControl->setCurrentWidget(dlg.PermissionsTab);
      Scripted().ClearRequests();
      testsupport::SaveUnderFault(point, FPath, [&] { dlg.SaveBtn->click(); });
      // A save that kept nothing keeps the dialog open.
      if (point.Number && point.After == point.Before) {
        EXPECT_TRUE(dlg.isVisible());
      }
      Scripted().ClearRequests();
    });
    Scripted().EndTest();
  });
}

// The permission pages are made when their tab is first shown: their grid takes the font the dialog
// was made with, and the Tab key steps through them between the dialog's tabs and the buttons below
// them, as through any page made with the dialog.
TEST_F(SysUserGeneralTest, PermissionPagesMadeWhenFirstShownTakeTheDialogsFontAndTabOrder)
{
  Form->setFont(QFont("Courier", 15, QFont::Bold));
  modify("9", [&](TSysUserGeneralDlg &dlg) {
    dlg.PageControl->setCurrentWidget(dlg.PermissionsTab);
    ASSERT_TRUE(dlg.Pages->Loaded());
    EXPECT_EQ(dlg.Pages->StateGrid->font(), Form->font());
    for (int i = 0; i < dlg.Pages->StateGrid->Columns()->Count(); ++i)
      EXPECT_EQ(dlg.Pages->StateGrid->Columns()->GetItem(i)->Font(), Form->font());
    QApplication::setActiveWindow(&dlg);
    dlg.PageControl->tabBar()->setFocus();
    // A tab bar is named by its page control.
    const auto nameOf = [](const QWidget *widget) {
      return widget->objectName().isEmpty() || widget->objectName().startsWith("qt_")
                 ? widget->parentWidget()->objectName()
                 : widget->objectName();
    };
    QStringList steps;
    for (int i = 0; i < 12 && QApplication::focusWidget(); ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      steps << nameOf(QApplication::focusWidget());
    }
    EXPECT_EQ(steps, QStringList({"PrintButton", "SaveBtn", "CancelBtn", "PermisisonsPageControl",
                                  "AcquisitionsTree", "DisableAllBtn", "EnableAllBtn", "InheritAllBtn",
                                  "HelpButton", "PrintPermissionsButton", "TemplatesButton", "PageControl"}));
  });
}

} // namespace
