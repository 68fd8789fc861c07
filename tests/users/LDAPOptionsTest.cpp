/*
 * Tests the LDAP options dialog against the demo database: what it shows, when Save is enabled,
 * which rows a save writes and what a failing save leaves behind. Parameters 12, 13 and 14 of
 * SYSTEM_STRING hold the server URL, the base DN and the user attribute, one row per institution.
 * Each test opens the dialog through open(), checks it inside the callback while it is shown, and
 * reads the stored rows with SQL after it has closed.
 */
#include "users/LDAPOptions.h"
#include "core/MainDataModule.h"
#include "core/NodeKeys.h"
#include "platform/ui/Components.h"
#include "platform/ui/TextLimit.h"
#include "tests/support/Printers.h"
#include "tests/support/db/FaultSweep.h"
#include "tests/support/dialogs/DemoMainWindow.h"
#include "tests/support/dialogs/ListDriver.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

using testsupport::Scripted;

// The demo institution has its three LDAP settings; a second institution has its own.
class LDAPOptionsTest : public TDemoMainWindowTest {
protected:
  void SetUp() override
  {
    TDemoMainWindowTest::SetUp();
    connectAdmin();
    addOtherInstitution();
  }

  // Gives institution 2 parameters 12 and 13 but no 14, so a save that ignored the institution
  // would show as a changed value or an extra row. The timestamps lie three days back, so that a
  // rewritten row differs too.
  void addOtherInstitution()
  {
    exec("insert into INSTITUTION (INSTITUTION_ID, INSTITUTION_SYMBOL, INSTITUTION_NAME, HIDDEN) values "
         "(2, 'ZZ', 'Zeta College', 0)");
    exec("insert into SYSTEM_STRING (STRING_ID, PARAMETER_ID, INSTITUTION_ID, STRING_VALUE, MODIFIED_BY, "
         "TIMESTAMP) values (9012, 12, 2, 'ldap://zeta.example.net', 1, sysdate - 3)");
    exec("insert into SYSTEM_STRING (STRING_ID, PARAMETER_ID, INSTITUTION_ID, STRING_VALUE, MODIFIED_BY, "
         "TIMESTAMP) values (9013, 13, 2, 'dc=zeta', 1, sysdate - 3)");
  }

  void open(const std::function<void(TLDAPOptions &)> &drive)
  {
    Open<TLDAPOptions>(NodeKey::GlobalLDAPOptions, drive);
  }

  // One string per row, its columns joined by bars: "2|13|dc=zeta|1" is institution 2, parameter
  // 13, its value, and user 1 as the last to modify it.
  QStringList stored()
  {
    return Rows("select INSTITUTION_ID, PARAMETER_ID, STRING_VALUE, MODIFIED_BY from SYSTEM_STRING where "
                "PARAMETER_ID in (12, 13, 14) order by 1, 2");
  }
};

TEST_F(LDAPOptionsTest, ShowsTheInstitutionsSettingsAndSavesOnlyWithAllThree)
{
  open([&](TLDAPOptions &dlg) {
    EXPECT_EQ(dlg.Caption(), "LDAP Options");
    EXPECT_EQ(dlg.HostUrlEdit->text(), "ldap://ldap.example.org:389");
    EXPECT_EQ(dlg.BaseDnEdit->text(), "ou=staff,dc=example,dc=org");
    EXPECT_EQ(dlg.UserAttributeEdit->text(), "uid");
    EXPECT_TRUE(dlg.StatusBar->SimpleText().startsWith("Last modified at 1/15/2026 10:30:00 AM by "))
        << dlg.StatusBar->SimpleText().toStdString();
    EXPECT_EQ(TextLimitOf(dlg.HostUrlEdit)->Width()->Length, 1000);
    EXPECT_TRUE(dlg.SaveButton->isEnabled());
    // Each field is emptied alone and then restored, so every pass starts with all three filled
    // and proves that this one field is enough to disable Save.
    for (QLineEdit *edit : {dlg.HostUrlEdit, dlg.BaseDnEdit, dlg.UserAttributeEdit}) {
      SCOPED_TRACE(edit->objectName().toStdString());
      const QString text = edit->text();
      edit->clear();
      EXPECT_FALSE(dlg.SaveButton->isEnabled());
      edit->setText(text);
      EXPECT_TRUE(dlg.SaveButton->isEnabled());
    }
  });
}

TEST_F(LDAPOptionsTest, AMissingServerUrlIsNotSetAndCannotBeSavedUntilTyped)
{
  // Parameter 13 stays, so the status must read NOT SET! although one of the three settings is
  // still stored.
  exec("delete from SYSTEM_STRING where PARAMETER_ID in (12, 14) and INSTITUTION_ID = 1");
  open([&](TLDAPOptions &dlg) {
    EXPECT_EQ(dlg.StatusBar->SimpleText(), "NOT SET!");
    EXPECT_EQ(dlg.HostUrlEdit->text(), "");
    EXPECT_EQ(dlg.BaseDnEdit->text(), "ou=staff,dc=example,dc=org");
    EXPECT_EQ(dlg.UserAttributeEdit->text(), "");
    EXPECT_FALSE(dlg.SaveButton->isEnabled());
    dlg.HostUrlEdit->setText("ldaps://directory.example.org");
    EXPECT_FALSE(dlg.SaveButton->isEnabled());
    dlg.UserAttributeEdit->setText("sAMAccountName");
    // Stops here if Save is disabled, as the click would then do nothing. ASSERT leaves only the
    // callback; the comparison of the rows below still runs.
    ASSERT_TRUE(dlg.SaveButton->isEnabled());
    dlg.SaveButton->click();
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.ModalResult(), mrOk);
  });
  // Rows 12 and 14 are inserted anew and 13 is kept, while institution 2 still has two rows and
  // gains no 14.
  EXPECT_EQ(stored(),
            QStringList({"1|12|ldaps://directory.example.org|1", "1|13|ou=staff,dc=example,dc=org|1",
                         "1|14|sAMAccountName|1", "2|12|ldap://zeta.example.net|1", "2|13|dc=zeta|1"}));
}

TEST_F(LDAPOptionsTest, SavingChangesOnlyTheCurrentInstitutionsRows)
{
  const QStringList others = Rows("select * from SYSTEM_STRING where INSTITUTION_ID = 2 order by 1");
  // A user other than the administrator's 1, so that MODIFIED_BY tells the rows this save wrote
  // from those it left alone.
  MainDM->UserId = 7;
  open([&](TLDAPOptions &dlg) {
    dlg.BaseDnEdit->setText("ou=people,dc=example,dc=org");
    dlg.SaveButton->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  EXPECT_EQ(Rows("select * from SYSTEM_STRING where INSTITUTION_ID = 2 order by 1"), others);
  // Only the base DN was edited, yet all three rows carry user 7: a save writes the three settings
  // together.
  EXPECT_EQ(
      Rows("select PARAMETER_ID, STRING_VALUE, MODIFIED_BY from SYSTEM_STRING where INSTITUTION_ID = 1 "
           "and PARAMETER_ID in (12, 13, 14) order by 1"),
      QStringList({"12|ldap://ldap.example.org:389|7", "13|ou=people,dc=example,dc=org|7", "14|uid|7"}));
  EXPECT_TRUE(Scripted().Messages().isEmpty());
}

TEST_F(LDAPOptionsTest, EveryFailureOfTheSaveLeavesTheSettingsAsBeforeOrAsAfter)
{
  testsupport::SweepSaveFaults([&](testsupport::TFaultPoint &point) {
    // Every fault point needs the same starting rows, whatever the save of the point before
    // stored.
    reconnectToFreshDatabase();
    // One row is inserted, the others updated.
    exec("delete from SYSTEM_STRING where PARAMETER_ID = 14 and INSTITUTION_ID = 1");
    open([&](TLDAPOptions &dlg) {
      // With its row deleted the field opens empty, and Save is enabled only with all three
      // filled.
      dlg.UserAttributeEdit->setText("cn");
      testsupport::SaveUnderFault(point, FPath, [&] { dlg.SaveButton->click(); });
      // For these points the failed save must be reported once and leave the dialog open with the
      // typed value, ready for another try.
      if (point.Number && point.Told && point.ErrorCode != 3113) {
        EXPECT_EQ(Scripted().Messages(), QStringList({"Database was not updated"}));
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_EQ(dlg.UserAttributeEdit->text(), "cn");
      }
      Scripted().ClearRequests();
    });
    // Ends the script for each fault point, so an unused answer is reported under its own point
    // and nothing carries over to the next.
    Scripted().EndTest();
  });
}

} // namespace
