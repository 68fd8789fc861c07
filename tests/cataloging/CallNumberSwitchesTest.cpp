/*
 * Drives two dialogs that each edit one switch stored in SYSTEM_TOGGLE, and checks the row that a
 * save leaves behind. A test opens a dialog by its node key and passes a callback, which reads the
 * widgets, picks an entry and clicks Save; the stored value is then read back through the fixture.
 * In the first dialog an entry's position is the stored value, while the second maps positions to
 * values that are not consecutive. The last test runs both dialogs through a sweep of failing
 * saves.
 */
#include "cataloging/CallNumberSwitches.h"
#include "core/NodeKeys.h"
#include "platform/oracle/Session.h"
#include "platform/ui/Components.h"
#include "tests/cataloging/SaveSweep.h"
#include "tests/support/Printers.h"
#include "tests/support/db/FaultSweep.h"
#include "tests/support/dialogs/DemoMainWindow.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <QComboBox>

namespace {

using testsupport::Scripted;

// The demo: one item-level call number (toggle 6 = 1), LC or Dewey (toggle 10 = 0).
class CallNumberSwitchesTest : public TDemoMainWindowTest {
protected:
  // Returns a list so that a missing row (empty list) differs from a stored 0, and a second row
  // for the same parameter makes the comparison fail.
  QStringList toggle(int id) const
  {
    return Rows(
        QStringLiteral("select TOGGLE_VALUE from SYSTEM_TOGGLE where PARAMETER_ID = %1 and INSTITUTION_ID "
                       "is null")
            .arg(id));
  }
};

TEST_F(CallNumberSwitchesTest, TheItemCallNumberFlagIsThePositionOfItsItem)
{
  Open<TCatItemCallNumberFlagDlg>(NodeKey::CatItemCallNumberFlag, [](TCatItemCallNumberFlagDlg &dlg) {
    EXPECT_EQ(dlg.Caption(), "Item Call Number Flag");
    EXPECT_EQ(dlg.ToggleComboBox->currentText(), "One Item-level call number");
    EXPECT_FALSE(dlg.ToggleComboBox->isEditable()) << "typed text could store a value without an item";
    EXPECT_TRUE(dlg.StatusBar->SimpleText().startsWith("Last modified at "))
        << dlg.StatusBar->SimpleText().toStdString();
    dlg.ToggleComboBox->setCurrentIndex(2);
    dlg.SaveBtn->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  EXPECT_EQ(toggle(6), QStringList({"2"}));
  // Without a row the dialog shows entry 0 and "NOT SET!", and a plain Save has to create the row
  // with 0.
  exec("delete from SYSTEM_TOGGLE where PARAMETER_ID = 6");
  Open<TCatItemCallNumberFlagDlg>(NodeKey::CatItemCallNumberFlag, [](TCatItemCallNumberFlagDlg &dlg) {
    EXPECT_EQ(dlg.ToggleComboBox->currentText(), "No Item-level call number");
    EXPECT_EQ(dlg.StatusBar->SimpleText(), "NOT SET!");
    dlg.SaveBtn->click();
  });
  EXPECT_EQ(toggle(6), QStringList({"0"}));
}

TEST_F(CallNumberSwitchesTest, TheIndexingTypeShowsTheItemOfTheStoredValueAndKeepsOneWithout)
{
  // Position and value differ here: stored 3 shows "UDC sort form", and choosing index 6, the last
  // of seven entries, saves 8. The text in shown is what appears before the choice.
  const struct {
    int stored;
    int choose; // -1: leave as shown
    QString shown;
    int saved;
  } cases[] = {
      {7, -1, "LC or Dewey with 6 digits for numbers instead of 4", 7},
      // A value without an item (another program's) selects none and is kept until an item is chosen.
      {5, -1, "", 5},
      {6, 0, "", 0},
      {3, 6, "UDC sort form", 8},
      {8, 1, "Special call number sort for Halmora", 1},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.stored);
    exec(QStringLiteral("update SYSTEM_TOGGLE set TOGGLE_VALUE = %1 where PARAMETER_ID = 10").arg(c.stored));
    Open<TCallNumberIndexingTypeDlg>(NodeKey::CatCallNumberIndexingType,
                                     [&](TCallNumberIndexingTypeDlg &dlg) {
                                       EXPECT_EQ(dlg.Caption(), "Call Number Indexing Type");
                                       EXPECT_EQ(dlg.ToggleComboBox->count(), 7);
                                       EXPECT_EQ(dlg.ToggleComboBox->currentText(), c.shown);
                                       if (c.choose >= 0)
                                         dlg.ToggleComboBox->setCurrentIndex(c.choose);
                                       dlg.SaveBtn->click();
                                       EXPECT_FALSE(dlg.isVisible());
                                     });
    EXPECT_EQ(toggle(10), QStringList({QString::number(c.saved)}));
  }
  // This lookup takes the stored value as text. For a value without an item, such as 6, it returns
  // 0, although the combo box itself then shows no entry.
  EXPECT_EQ(TCallNumberIndexingTypeDlg::GetIndexTypeSelectionIndex("8"), 6);
  EXPECT_EQ(TCallNumberIndexingTypeDlg::GetIndexTypeSelectionIndex("6"), 0);
}

TEST_F(CallNumberSwitchesTest, AFailedSaveIsUndoneToldAndKeepsTheDialogOpen)
{
  for (const QString &key : {NodeKey::CatItemCallNumberFlag, NodeKey::CatCallNumberIndexingType}) {
    SCOPED_TRACE(key.toStdString());
    // TForm serves both dialogs, so the controls are found by object name. Each opening starts on
    // a fresh database without either row, so the save has to create one.
    SweepDialogSave<TForm>(
        FPath, {.OpenFresh =
                    [&](const std::function<void(TForm &)> &drive) {
                      reconnectToFreshDatabase();
                      exec("delete from SYSTEM_TOGGLE where PARAMETER_ID in (6, 10)");
                      Open<TForm>(key, drive);
                    },
                .Edit = [](TForm &dlg) { dlg.findChild<QComboBox *>("ToggleComboBox")->setCurrentIndex(2); },
                .Save = [](TForm &dlg) { dlg.findChild<TButton *>("SaveBtn")->click(); },
                .Told = "Database was not updated"});
  }
}

} // namespace
