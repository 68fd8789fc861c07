/*
 * Drives the dialog of one global switch and checks what Save and Cancel leave in SYSTEM_TOGGLE.
 * The first three tests work the controls inside the callback of open() and then call stored(),
 * which logs on with a session of its own and therefore sees committed rows only. The last test
 * repeats the save under injected faults and looks at the dialog instead.
 */
#include "users/PermissionsDefault.h"
#include "core/MainDataModule.h"
#include "core/NodeKeys.h"
#include "platform/oracle/Query.h"
#include "platform/oracle/Session.h"
#include "tests/support/Printers.h"
#include "tests/support/db/FaultSweep.h"
#include "tests/support/dialogs/DemoMainWindow.h"
#include "tests/support/dialogs/ListDriver.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <QCheckBox>
#include <gtest/gtest.h>

namespace {

using testsupport::Scripted;

class PermissionsDefaultTest : public TDemoMainWindowTest {
protected:
  // Opens the dialog from its Global Settings node; `drive` gets it and closes it.
  void open(const std::function<void(TPermissionsDefaultForm &)> &drive)
  {
    Open<TPermissionsDefaultForm>(NodeKey::GlobalPermissionsDefault, drive);
  }

  // The rows of parameter 131 as "institution:value:modified by", institution -1 for the
  // global row.
  QStringList stored()
  {
    TOracleSession session;
    Database.LogOn(session);
    TOracleQuery query;
    query.SetSession(&session);
    // The global row has a NULL institution, which nvl turns into a number that can be printed and
    // compared.
    query.SQL().Add("select nvl(INSTITUTION_ID, -1), TOGGLE_VALUE, MODIFIED_BY from SYSTEM_TOGGLE "
                    "where PARAMETER_ID = 131");
    QStringList rows;
    for (query.Execute(); !query.Eof(); query.Next())
      rows << QStringLiteral("%1:%2:%3")
                  .arg(query.FieldAsInteger(0))
                  .arg(query.FieldAsInteger(1))
                  .arg(query.FieldAsInteger(2));
    rows.sort();
    return rows;
  }
};

TEST_F(PermissionsDefaultTest, ShowsTheGlobalSwitchAndSaveWritesItAndCloses)
{
  open([&](TPermissionsDefaultForm &dlg) {
    EXPECT_EQ(dlg.Caption(), "Permissions Default");
    EXPECT_EQ(dlg.PermissionsDefaultCheckBox->text(), "Disable the appearance of new features.");
    EXPECT_TRUE(dlg.PermissionsDefaultCheckBox->isChecked());
    dlg.PermissionsDefaultCheckBox->setChecked(false);
    dlg.SaveButton->click();
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.ModalResult(), mrOk);
  });
  EXPECT_EQ(stored(), QStringList({"-1:0:1"}));
  // The main session outlives the dialog, so a transaction left open would keep its row locks.
  EXPECT_FALSE(MainDM->MainSession->InTransaction());
}

TEST_F(PermissionsDefaultTest, WithoutTheRowTheBoxIsClearedAndSaveInsertsTheGlobalRow)
{
  exec("delete from SYSTEM_TOGGLE where PARAMETER_ID = 131");
  // A row of one institution is not the switch.
  exec("insert into SYSTEM_TOGGLE (TOGGLE_ID, PARAMETER_ID, INSTITUTION_ID, TOGGLE_VALUE) values (5, 131, 1, "
       "1)");
  open([&](TPermissionsDefaultForm &dlg) {
    EXPECT_FALSE(dlg.PermissionsDefaultCheckBox->isChecked());
    dlg.PermissionsDefaultCheckBox->setChecked(true);
    dlg.SaveButton->click();
  });
  // The institution's row keeps the 0 of a row inserted without MODIFIED_BY, which shows that Save
  // left it alone; the new global row carries user 1.
  EXPECT_EQ(stored(), QStringList({"-1:1:1", "1:1:0"}));
}

TEST_F(PermissionsDefaultTest, CancelWritesNothing)
{
  open([&](TPermissionsDefaultForm &dlg) {
    // The box is changed first, so that a write by Cancel would show as "-1:0:1".
    dlg.PermissionsDefaultCheckBox->setChecked(false);
    dlg.CancelButton->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  EXPECT_EQ(stored(), QStringList({"-1:1:1"}));
}

TEST_F(PermissionsDefaultTest, AFailedSaveKeepsTheDialogOpenWithTheChoiceAndLeavesNothingPending)
{
  testsupport::SweepSaveFaults([&](testsupport::TFaultPoint &point) {
    // A pass may have saved its row, so each one starts from a fresh database. Deleting the row
    // then sends the save down its insert path.
    reconnectToFreshDatabase();
    exec("delete from SYSTEM_TOGGLE where PARAMETER_ID = 131");
    open([&](TPermissionsDefaultForm &dlg) {
      dlg.PermissionsDefaultCheckBox->setChecked(true);
      testsupport::SaveUnderFault(point, FPath, [&] { dlg.SaveButton->click(); });
      // 3113 is Oracle's code for a lost connection; these checks leave that case out.
      if (point.Number && point.Told && point.ErrorCode != 3113) {
        EXPECT_EQ(Scripted().Messages(), QStringList({"The database was not updated."}));
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_TRUE(dlg.PermissionsDefaultCheckBox->isChecked());
      }
      Scripted().ClearRequests();
    });
  });
}

} // namespace
