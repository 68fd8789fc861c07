/*
 * Runs the same checks over four dialogs that each edit one SYSTEM_TOGGLE parameter, with a table
 * of accessors hiding which widget holds the value. A test opens a dialog by its node key, reads
 * or sets the switch through the table, clicks Save or Cancel, and then compares the stored rows
 * as text. Parameter 109 is stored per institution and the other three in a global row, so
 * expected rows are built with scope(). Several tests first change the stored rows with SQL, which
 * must happen before the dialog opens and loads them.
 */
#include "global/LocationSwitches.h"
#include "core/MainDataModule.h"
#include "core/NodeKeys.h"
#include "platform/ui/Actions.h"
#include "platform/ui/Components.h"
#include "tests/global/GlobalDialogTest.h"
#include "tests/support/db/FaultSweep.h"
#include "tests/support/dialogs/ListDriver.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <QCheckBox>
#include <QRadioButton>

namespace {

using testsupport::Scripted;

// One switch dialog: its node, its parameter, how it shows its value and how the user sets it.
struct TSwitch {
  const char *name;
  QString key;
  int parameterId;
  // Both accessors take the base form so that one table can hold dialogs of different classes.
  // They cast to a reference, so a node that opens the wrong dialog throws std::bad_cast instead
  // of touching a wrong widget.
  std::function<bool(TForm &)> isOn;
  std::function<void(TForm &, bool)> set;
};

const std::vector<TSwitch> &switches()
{
  // Built on the first call from a test, so the node keys are not copied during static
  // initialization.
  static const std::vector<TSwitch> all = {
      {"check-in default", NodeKey::GlobalCheckinLocationDefault, 166,
       [](TForm &f) {
         return dynamic_cast<TCheckinLocationDefaultForm &>(f).CheckinLocationDefaultCheckBox->isChecked();
       },
       [](TForm &f, bool on) {
         dynamic_cast<TCheckinLocationDefaultForm &>(f).CheckinLocationDefaultCheckBox->setChecked(on);
       }},
      {"log-in default", NodeKey::GlobalLoginLocationDefault, 178,
       [](TForm &f) {
         return dynamic_cast<TLoginLocationDefaultForm &>(f).LoginLocationDefaultCheckBox->isChecked();
       },
       [](TForm &f, bool on) {
         dynamic_cast<TLoginLocationDefaultForm &>(f).LoginLocationDefaultCheckBox->setChecked(on);
       }},
      {"list sorting", NodeKey::GlobalLocationListSorting, 124,
       [](TForm &f) {
         auto &dlg = dynamic_cast<TLocationListSortForm &>(f);
         // Exactly one of the two buttons must be checked. Only then does "on" mean sorted by name
         // and "off" sorted by code.
         EXPECT_NE(dlg.NameRadioButton->isChecked(), dlg.CodeRadioButton->isChecked());
         return dlg.NameRadioButton->isChecked();
       },
       [](TForm &f, bool on) {
         // Off is set by checking the other button, because Qt ignores setChecked(false) on the
         // checked button of an exclusive group.
         auto &dlg = dynamic_cast<TLocationListSortForm &>(f);
         (on ? dlg.NameRadioButton : dlg.CodeRadioButton)->setChecked(true);
       }},
      {"override user level location", NodeKey::GlobalOverrideUserLevelLocation, 109,
       [](TForm &f) {
         return dynamic_cast<TOverrideUserLevelLocationForm &>(f)
             .OverrideUserLevelLocationCheckBox->isChecked();
       },
       [](TForm &f, bool on) {
         dynamic_cast<TOverrideUserLevelLocationForm &>(f).OverrideUserLevelLocationCheckBox->setChecked(on);
       }},
  };
  return all;
}

class LocationSwitchesTest : public TGlobalDialogTest {
protected:
  // "institution:value:modified by" of every row of the toggle, the global row as institution -1.
  QStringList toggle(int id) const
  {
    // The sort uses the column itself and not the nvl result, so Oracle would put a global row
    // (NULL) after the rows of the institutions.
    return Rows(QStringLiteral("select nvl(INSTITUTION_ID, -1), TOGGLE_VALUE, MODIFIED_BY from SYSTEM_TOGGLE "
                               "where PARAMETER_ID = %1 order by INSTITUTION_ID")
                    .arg(id));
  }
  // The row the switch of the current institution (1) or the global row is stored in.
  static QString scope(int id) { return id == 109 ? QStringLiteral("1") : QStringLiteral("-1"); }

  // The dialog is opened as a plain TForm, so a callback that needs the Save or Cancel button has
  // to cast to TSwitchDialog.
  void openSwitch(const TSwitch &s, const std::function<void(TForm &)> &drive) { Open<TForm>(s.key, drive); }
};

TEST_F(LocationSwitchesTest, TheDemoSettingsAreShownWithTheirCaptions)
{
  // Paired by index with switches(), so both lists need the same order and the same length.
  const std::pair<QString, bool> expected[] = {{"Check-in Location Default", false},
                                               {"Log-in Location Default", true},
                                               {"Location List Sorting", true},
                                               {"Override User Level Location", true}};
  for (size_t i = 0; i < switches().size(); ++i) {
    const TSwitch &s = switches()[i];
    SCOPED_TRACE(s.name);
    openSwitch(s, [&](TForm &dlg) {
      EXPECT_EQ(dlg.windowTitle(), expected[i].first);
      EXPECT_EQ(s.isOn(dlg), expected[i].second);
    });
  }
  Open<TLoginLocationDefaultForm>(NodeKey::GlobalLoginLocationDefault, [](TLoginLocationDefaultForm &dlg) {
    // Equal minimum and maximum sizes are how Qt fixes the size of a window.
    EXPECT_EQ(dlg.minimumSize(), dlg.maximumSize()) << "not resizable";
    // A check box narrower than its size hint would cut off its caption.
    EXPECT_GE(dlg.LoginLocationDefaultCheckBox->width(),
              dlg.LoginLocationDefaultCheckBox->sizeHint().width());
  });
}

TEST_F(LocationSwitchesTest, WithoutARowASwitchIsOffAndSavingItOffInsertsZero)
{
  // With no row for a parameter the dialog has nothing to load, and its save has to insert instead
  // of update.
  exec("delete from SYSTEM_TOGGLE where PARAMETER_ID in (109, 124, 166, 178)");
  for (const TSwitch &s : switches()) {
    SCOPED_TRACE(s.name);
    openSwitch(s, [&](TForm &dlg) {
      EXPECT_FALSE(s.isOn(dlg));
      dynamic_cast<TSwitchDialog &>(dlg).SaveButton->click();
      EXPECT_FALSE(dlg.isVisible());
    });
    // Comparing the whole list also shows that one row was inserted and no more. For 166 it is
    // "-1|0|1", for 109 it is "1|0|1".
    EXPECT_EQ(toggle(s.parameterId), QStringList({scope(s.parameterId) + "|0|1"}));
  }
  EXPECT_FALSE(MainDM->MainSession->InTransaction());
}

// A stored 2 (another program's) shows on and stays 2 through a save that leaves the switch; the
// user's choice replaces it, and switched on again it is saved as 1.
TEST_F(LocationSwitchesTest, AStoredTwoShowsOnAndIsKeptUntilTheUserSwitchesIt)
{
  // User 5 is not the user who saves, so a later "|1" at the end of the row proves that the save
  // wrote it, even where the value stays 2.
  exec("update SYSTEM_TOGGLE set TOGGLE_VALUE = 2, MODIFIED_BY = 5 where PARAMETER_ID in (109, 124, 166, "
       "178)");
  for (const TSwitch &s : switches()) {
    SCOPED_TRACE(s.name);
    openSwitch(s, [&](TForm &dlg) {
      EXPECT_TRUE(s.isOn(dlg));
      dynamic_cast<TSwitchDialog &>(dlg).SaveButton->click();
    });
    EXPECT_EQ(toggle(s.parameterId), QStringList({scope(s.parameterId) + "|2|1"}));
    // Off comes first on purpose. Setting a switch on that already shows on is no change and would
    // leave the 2, whereas 2 to 0 to 1 makes both steps real changes.
    for (const bool on : {false, true}) {
      openSwitch(s, [&](TForm &dlg) {
        s.set(dlg, on);
        dynamic_cast<TSwitchDialog &>(dlg).SaveButton->click();
      });
      EXPECT_EQ(toggle(s.parameterId), QStringList({scope(s.parameterId) + (on ? "|1|1" : "|0|1")}));
    }
  }
}

TEST_F(LocationSwitchesTest, CancelWritesNothing)
{
  for (const TSwitch &s : switches()) {
    SCOPED_TRACE(s.name);
    const QStringList before = toggle(s.parameterId);
    openSwitch(s, [&](TForm &dlg) {
      // The switch is turned to the opposite of what is stored, so a Cancel that saved would
      // change the row.
      s.set(dlg, !s.isOn(dlg));
      dynamic_cast<TSwitchDialog &>(dlg).CancelButton->click();
    });
    EXPECT_EQ(toggle(s.parameterId), before);
  }
}

TEST_F(LocationSwitchesTest, OverrideUserLevelLocationIsThatOfTheCurrentInstitution)
{
  connectAdmin();
  exec("insert into INSTITUTION (INSTITUTION_ID, INSTITUTION_SYMBOL, INSTITUTION_NAME, HIDDEN) values (2, "
       "'TWO', "
       "'Second', 0)");
  exec("update SYSTEM_TOGGLE set TOGGLE_VALUE = 0 where PARAMETER_ID = 124");
  // The dialog takes its institution from MainDM, so this has to be set before it opens.
  MainDM->InstitutionId = 2;
  Open<TOverrideUserLevelLocationForm>(NodeKey::GlobalOverrideUserLevelLocation,
                                       [](TOverrideUserLevelLocationForm &dlg) {
                                         // Institution 2 has no row yet, so the switch is off
                                         // although the row of institution 1 holds 1.
                                         EXPECT_FALSE(dlg.OverrideUserLevelLocationCheckBox->isChecked());
                                         dlg.OverrideUserLevelLocationCheckBox->setChecked(true);
                                         dlg.SaveButton->click();
                                       });
  // The save inserts a row for institution 2 beside the other one. The second save below must
  // update that row, not add a third, and must leave institution 1 at 1.
  EXPECT_EQ(toggle(109), QStringList({"1|1|1", "2|1|1"}));
  Open<TOverrideUserLevelLocationForm>(NodeKey::GlobalOverrideUserLevelLocation,
                                       [](TOverrideUserLevelLocationForm &dlg) {
                                         dlg.OverrideUserLevelLocationCheckBox->setChecked(false);
                                         dlg.SaveButton->click();
                                       });
  EXPECT_EQ(toggle(109), QStringList({"1|1|1", "2|0|1"}));
  // The global switches are the same for every institution.
  Open<TLocationListSortForm>(NodeKey::GlobalLocationListSorting, [](TLocationListSortForm &dlg) {
    EXPECT_TRUE(dlg.CodeRadioButton->isChecked());
  });
}

TEST_F(LocationSwitchesTest, EverySwitchSaveFailureIsUndoneShownAndKeepsTheDialogOpen)
{
  for (const TSwitch &s : switches()) {
    SCOPED_TRACE(s.name);
    testsupport::SweepSaveFaults([&](testsupport::TFaultPoint &point) {
      // An earlier pass may have stored the flipped value, so each pass starts again from the demo
      // data.
      reconnectToFreshDatabase();
      openSwitch(s, [&](TForm &dlg) {
        s.set(dlg, !s.isOn(dlg));
        // Taken before the save, so that the check below compares with what the user chose and not
        // with a value loaded again.
        const bool edited = s.isOn(dlg);
        ui::UpdateActions();
        testsupport::SaveUnderFault(point, FPath,
                                    [&] { dynamic_cast<TSwitchDialog &>(dlg).SaveButton->click(); });
        // A Number of 0 is a pass without a fault, after which the dialog may close. Error 3113 is
        // a lost connection, for which this test does not ask that the dialog stays open.
        if (point.Number && point.ErrorCode != 3113) {
          EXPECT_TRUE(dlg.isVisible()) << "a failed save keeps the dialog open";
          EXPECT_EQ(s.isOn(dlg), edited) << "with the user's setting";
        }
        // The scripted answers and messages outlive the dialog, so they are cleared before the
        // next pass.
        Scripted().ClearRequests();
      });
    });
  }
}

} // namespace
