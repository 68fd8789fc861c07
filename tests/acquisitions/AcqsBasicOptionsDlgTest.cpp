/*
 * Drives the acquisitions basic options dialog through its own widgets and compares what it shows
 * and what its Save leaves in the database. Each test seeds parameter rows by SQL, opens the
 * dialog with a lambda that plays the user, then reads the tables back as strings once the dialog
 * is done. The fixture first removes the parameters the tests look at, so a row found later was
 * either seeded by the test or written by Save. Enriched type links are edited in a tree whose
 * combo editor a helper operates, and they start from the demo data rather than from seeded rows.
 * Scripted message answers must be queued before the click that raises the message.
 */
#include "acquisitions/AcqsBasicOptions.h"
#include "components/DruxCurrencyEdit.h"
#include "components/DruxNumericEdit.h"
#include "components/DruxPercentEdit.h"
#include "components/EditLinks.h"
#include "core/NodeKeys.h"
#include "platform/rtl/Beep.h"
#include "platform/ui/Components.h"
#include "platform/ui/VirtualTree.h"
#include "tests/support/db/FaultSweep.h"
#include "tests/support/dialogs/DemoMainWindow.h"
#include "tests/support/dialogs/ListDriver.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QListWidget>
#include <QRadioButton>

namespace {

using testsupport::Scripted;
using testsupport::TListDriver;

class AcqsBasicOptionsDlgTest : public TDemoMainWindowTest {
protected:
  void SetUp() override
  {
    connectAdmin();
    // With these four rows gone, numerics() shows exactly what a save did: empty after a refused
    // or failed save, four rows after a successful one.
    exec("delete from SYSTEM_NUMERIC where PARAMETER_ID in (1, 13, 152, 153)");
    exec("delete from SYSTEM_STRING where PARAMETER_ID = 18");
  }
  void open(const std::function<void(TAcqsBasicOptionsDlg &)> &drive)
  {
    Open<TAcqsBasicOptionsDlg>(NodeKey::AcqBasicOptions, drive);
  }
  // Stores the raw value as the table keeps it, so a percentage is passed times 100. The row id
  // derives from the parameter, e.g. 99001 for parameter 1, so a second call for the same
  // parameter would repeat the id.
  void numeric(int parameterId, int value)
  {
    exec(QStringLiteral("insert into SYSTEM_NUMERIC (NUMERIC_ID, PARAMETER_ID, INSTITUTION_ID, VALUE) values "
                        "(%1, %2, 1, %3)")
             .arg(99000 + parameterId)
             .arg(parameterId)
             .arg(value));
  }
  // Gives entries such as "1=1250" in numeric parameter order, so when parameter 1 has a row it
  // comes first; the fault test relies on that through value(0).
  QStringList numerics() const
  {
    return Rows("select PARAMETER_ID || '=' || VALUE from SYSTEM_NUMERIC where PARAMETER_ID in (1, 13, 152, "
                "153) and INSTITUTION_ID = 1 order by PARAMETER_ID");
  }
  // Gives "type:mandatory" entries. The sort is on the joined text, which matches id order only
  // while the ids have one digit: "10:0" would come before "2:0".
  QStringList linkRows() const
  {
    return Rows("select PO_ENRICHED_TYPE_ID || ':' || MANDATORY from PO_ENRICHED_TYPE_INST where "
                "INSTITUTION_ID = 1 order by 1");
  }
  // Opens the row's Type editor, chooses the offered item (-1: none) and ends the edit.
  static QStringList chooseType(TAcqsBasicOptionsDlg &dlg, int row, int item, bool cancel = false)
  {
    TVirtualStringTree *tree = dlg.EnrichedTypesTree;
    // The Add button already opens the editor on its new row, so an edit in progress is used as it
    // is and the row argument then has no effect.
    if (!tree->IsEditing())
      tree->EditNode(TListDriver(tree).Node(row), 1);
    // The failure is returned as text, so the caller's comparison of the offered items fails and
    // prints it.
    auto link = std::dynamic_pointer_cast<TComboEditLink>(tree->EditLink());
    if (!link)
      return {"no combo editor"};
    const QStringList offered = link->GetItems();
    // An index of -1 clears the combo's choice, which is how a test ends an edit without a type.
    link->Combo()->setCurrentIndex(item);
    if (cancel)
      tree->CancelEditNode();
    else
      tree->EndEditNode();
    return offered;
  }
};

TEST_F(AcqsBasicOptionsDlgTest, TheOptionsShowAsStoredAndAnUnchangedSaveWritesThemBack)
{
  numeric(1, 1250);
  exec("insert into SYSTEM_STRING (STRING_ID, PARAMETER_ID, INSTITUTION_ID, STRING_VALUE) values (99018, 18, "
       "1, "
       "'99.5')");
  exec("delete from SYSTEM_TOGGLE where PARAMETER_ID = 190");
  exec("insert into SYSTEM_TOGGLE (TOGGLE_ID, PARAMETER_ID, TOGGLE_VALUE) values (99190, 190, 1)");
  // The override's row tells who set the options when.
  exec("delete from SYSTEM_TOGGLE where PARAMETER_ID = 2");
  exec("insert into SYSTEM_TOGGLE (TOGGLE_ID, PARAMETER_ID, INSTITUTION_ID, TOGGLE_VALUE, MODIFIED_BY, TIMESTAMP) "
       "values (99002, 2, 1, 1, 1, to_date('2026-02-10 09:15:00', 'YYYY-MM-DD HH24:MI:SS'))");
  open([](TAcqsBasicOptionsDlg &dlg) {
    EXPECT_EQ(dlg.Caption(), "Acquisitions Basic Options");
    EXPECT_DOUBLE_EQ(dlg.ThresholdPercentEdit->GetValue(), 12.5);
    // Amount counts ten-thousandths, so the stored 99.5 reads as 995000.
    EXPECT_EQ(dlg.TotalPOPriceThresholdDruxCurrencyEdit->Amount(), 995000);
    EXPECT_EQ(dlg.RetainPeriodUnitsCombo->currentIndex(), -1) << "units 0 choose nothing";
    // isVisibleTo asks whether the box would show along with the dialog, so it tests the box's own
    // hidden state and not whether the dialog is on screen.
    EXPECT_FALSE(dlg.AllowCreditsForPrepaidCheckBox->isVisibleTo(&dlg)) << "not a Wyn database";
    EXPECT_EQ(dlg.StatusBar->SimpleText(), "Last modified at 2/10/2026 9:15:00 AM by Demo Administrator");
    dlg.SaveBtn->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  // Only parameter 1 was seeded, yet the save writes all four rows, with 0 for those that had
  // none. The unchosen units, index -1, go back as 0.
  EXPECT_EQ(numerics(), (QStringList{"1=1250", "13=0", "152=0", "153=0"}));
  EXPECT_EQ(Rows("select STRING_VALUE from SYSTEM_STRING where PARAMETER_ID = 18"), QStringList{"99.5"});
  EXPECT_EQ(Rows("select TOGGLE_VALUE from SYSTEM_TOGGLE where PARAMETER_ID = 190"), QStringList{"1"})
      << "the hidden prepaid option keeps its value";
}

// The edit shows the home currency's two decimals; a threshold stored with more is kept by a save
// that did not change it, and one the person changes is stored as shown.
TEST_F(AcqsBasicOptionsDlgTest, AThresholdOfMoreDecimalsThanShownIsKeptUnlessChanged)
{
  exec("insert into SYSTEM_STRING (STRING_ID, PARAMETER_ID, INSTITUTION_ID, STRING_VALUE) values (99018, 18, "
       "1, '1234.5678')");
  const auto threshold = [this] {
    return Rows("select STRING_VALUE from SYSTEM_STRING where PARAMETER_ID = 18");
  };
  open([](TAcqsBasicOptionsDlg &dlg) {
    // 1234.5678 rounds to 1234.57, which is 12345700 ten-thousandths.
    EXPECT_EQ(dlg.TotalPOPriceThresholdDruxCurrencyEdit->Amount(), 12345700) << "shown rounded";
    dlg.SaveBtn->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  EXPECT_EQ(threshold(), QStringList{"1234.5678"});
  open([](TAcqsBasicOptionsDlg &dlg) {
    dlg.TotalPOPriceThresholdDruxCurrencyEdit->SetAmount(12345600);
    dlg.SaveBtn->click();
  });
  EXPECT_EQ(threshold(), QStringList{"1234.56"});
}

TEST_F(AcqsBasicOptionsDlgTest, PercentAndUnitsAreWrittenAsTheModelKeepsThem)
{
  exec("delete from SYSTEM_TOGGLE where PARAMETER_ID = 2");
  open([](TAcqsBasicOptionsDlg &dlg) {
    EXPECT_EQ(dlg.StatusBar->SimpleText(), "") << "no time stored";
    dlg.ThresholdPercentEdit->SetValue(12.5);
    dlg.RetainPeriodDruxNumericEdit->SetValue(3);
    // Units are stored as the index plus one, leaving 0 for no choice: index 2, "Days", is written
    // as 3 in parameter 153.
    dlg.RetainPeriodUnitsCombo->setCurrentIndex(2);
    dlg.TotalPOPriceThresholdDruxCurrencyEdit->SetAmount(2900);
    dlg.SaveBtn->click();
  });
  // The percentage is stored in hundredths, so 12.5 becomes 1250.
  EXPECT_EQ(numerics(), (QStringList{"1=1250", "13=0", "152=3", "153=3"}));
  EXPECT_EQ(Rows("select STRING_VALUE from SYSTEM_STRING where PARAMETER_ID = 18"), QStringList{"0.29"});
  open([](TAcqsBasicOptionsDlg &dlg) {
    EXPECT_EQ(dlg.ThresholdPercentEdit->GetValue(), 12.5);
    EXPECT_EQ(dlg.RetainPeriodUnitsCombo->currentText(), "Days");
  });
}

// A number beyond an edit's bounds is refused as pasted, as it is when typed; one its parameter
// cannot hold (past 64 bits) fails the save with the dialog's message, the dialog open with its
// entries, and nothing is stored wrapped.
TEST_F(AcqsBasicOptionsDlgTest, ANumberBeyondItsBoundsIsNeitherPastedNorStoredWrapped)
{
  // The edits are looked up by object name as their common numeric base, so one loop covers the
  // percent edit too. Each gets a freshly opened dialog.
  const char *const edits[] = {"ThresholdPercentEdit", "RetainPeriodDruxNumericEdit",
                               "TotalPOQuantityThresholdDruxNumericEdit"};
  for (const char *name : edits)
    open([&](TAcqsBasicOptionsDlg &dlg) {
      auto *edit = dlg.findChild<TDruxNumericEdit *>(QString::fromLatin1(name));
      ASSERT_NE(edit, nullptr) << name;
      // A ticked retain option with a period of 0 would stop the save at its own message, so a
      // valid period is entered to let the save get as far as the database.
      dlg.RetainInformationCheckBox->setChecked(true);
      dlg.RetainPeriodDruxNumericEdit->SetValue(3);
      QApplication::clipboard()->setText(QStringLiteral("99999999999"));
      edit->selectAll();
      // Counting starts just before the paste, so only the beep of the refused paste is counted.
      TBeepCounter beeps;
      edit->paste();
      EXPECT_EQ(beeps.Count(), 1) << name;
      EXPECT_LT(edit->GetValue(), 1e8) << name;
      // Setting the value from code passes the bounds that stop a paste, as the read-back of 1e20
      // below shows. That is beyond the 64-bit limit of about 9.2e18, so the save has to fail.
      edit->SetValue(1e20);
      Scripted().AnswerMessage(mrOk);
      dlg.SaveBtn->click();
      EXPECT_EQ(Scripted().Messages(), QStringList{"Database was not updated"}) << name;
      Scripted().ClearRequests();
      EXPECT_TRUE(dlg.isVisible()) << name;
      EXPECT_EQ(edit->GetValue(), 1e20) << name;
      EXPECT_TRUE(dlg.RetainInformationCheckBox->isChecked()) << name;
    });
  EXPECT_TRUE(numerics().isEmpty());
}

TEST_F(AcqsBasicOptionsDlgTest, ARetainPeriodOfZeroIsRefusedOnlyWhileRetainIsTicked)
{
  open([](TAcqsBasicOptionsDlg &dlg) {
    dlg.RetainInformationCheckBox->setChecked(true);
    Scripted().AnswerMessage(mrOk);
    dlg.SaveBtn->click();
    EXPECT_EQ(Scripted().Messages(), QStringList{"Please enter a retain period."});
    EXPECT_TRUE(dlg.isVisible());
    // Forgetting the first message lets the empty list below speak for the second save alone.
    Scripted().ClearRequests();
    dlg.RetainInformationCheckBox->setChecked(false);
    dlg.SaveBtn->click();
    EXPECT_EQ(Scripted().Messages(), QStringList{});
    EXPECT_FALSE(dlg.isVisible());
  });
  EXPECT_EQ(numerics().size(), 4);
}

TEST_F(AcqsBasicOptionsDlgTest, OverrideFollowsNotifyWhicheverNotifyBoxIsClicked)
{
  open([](TAcqsBasicOptionsDlg &dlg) {
    EXPECT_TRUE(dlg.OverrideCheckBox->isEnabled());
    // Both notify boxes matter here only through clicks: click() emits clicked, while setChecked()
    // changes the box without it.
    dlg.NotifyCheckBox->click();
    EXPECT_FALSE(dlg.OverrideCheckBox->isEnabled());
    dlg.NotifyCheckBox->setChecked(true); // no click: nothing weighs Override again
    EXPECT_FALSE(dlg.OverrideCheckBox->isEnabled());
    // NotifyCheckBox is already ticked from code, and this click on the other box is what brings
    // Override up to date with it.
    dlg.TotalPOQuantityThresholdNotifyCheckbox->click();
    EXPECT_TRUE(dlg.OverrideCheckBox->isEnabled());
    EXPECT_TRUE(dlg.TotalPOQuantityThresholdDruxNumericEdit->isEnabled());
  });
}

TEST_F(AcqsBasicOptionsDlgTest, TheTypeEditorOffersOnlyUnusedTypesAndAnEmptyNewRowGoes)
{
  open([](TAcqsBasicOptionsDlg &dlg) {
    const TListDriver rows(dlg.EnrichedTypesTree);
    EXPECT_EQ(rows.Column(1), QStringList{"Reading Level"});
    EXPECT_EQ(dlg.EnrichedTypesTree->CheckState(rows.Node(0)), csCheckedNormal);
    EXPECT_EQ(chooseType(dlg, 0, 0), (QStringList{"Binding Preference", "Reading Level"}))
        << "the row's own type in its place";
    EXPECT_EQ(rows.Column(1), QStringList{"Binding Preference"});
    // Puts Reading Level back, so that Binding Preference is the one type left for the row added
    // next.
    EXPECT_EQ(chooseType(dlg, 0, 1), (QStringList{"Binding Preference", "Reading Level"}));

    ASSERT_TRUE(dlg.EnrichedTypeAddButton->isEnabled());
    dlg.EnrichedTypeAddButton->click();
    EXPECT_EQ(rows.EditedRow(), 1);
    EXPECT_EQ(chooseType(dlg, 1, -1), QStringList{"Binding Preference"});
    EXPECT_EQ(rows.RowCount(), 1) << "a new row left without a type goes";

    dlg.EnrichedTypeAddButton->click();
    EXPECT_EQ(chooseType(dlg, 1, 0), QStringList{"Binding Preference"});
    EXPECT_EQ(rows.Column(1), (QStringList{"Reading Level", "Binding Preference"}));
    EXPECT_FALSE(dlg.EnrichedTypeAddButton->isEnabled()) << "every type is linked";
    EXPECT_EQ(chooseType(dlg, 1, -1), QStringList{"Binding Preference"});
    EXPECT_EQ(rows.RowCount(), 2) << "a row with a type keeps it";
    // The added row starts unticked and the stored one ticked, so toggling both swaps them: type 1
    // is saved as 0 and type 2 as 1.
    dlg.EnrichedTypesTree->ToggleCheck(rows.Node(1));
    dlg.EnrichedTypesTree->ToggleCheck(rows.Node(0));
    dlg.SaveBtn->click();
  });
  EXPECT_EQ(linkRows(), (QStringList{"1:0", "2:1"}));
}

// A link whose Required another program left empty shows unticked and stays empty through a Save
// that leaves it; ticked, or ticked and unticked again, it is stored.
TEST_F(AcqsBasicOptionsDlgTest, AnEmptyRequiredStaysEmptyUntilItIsTickedOrUnticked)
{
  exec("update PO_ENRICHED_TYPE_INST set MANDATORY = null");
  // The columns are selected separately so that a null is visible as NULL instead of vanishing in
  // linkRows()'s joined text.
  const QString stored = QStringLiteral("select PO_ENRICHED_TYPE_ID, MANDATORY from PO_ENRICHED_TYPE_INST "
                                        "where INSTITUTION_ID = 1");
  open([](TAcqsBasicOptionsDlg &dlg) {
    EXPECT_EQ(dlg.EnrichedTypesTree->CheckState(TListDriver(dlg.EnrichedTypesTree).Node(0)),
              csUncheckedNormal);
    dlg.SaveBtn->click();
  });
  EXPECT_EQ(Rows(stored), QStringList{"1|NULL"});
  open([](TAcqsBasicOptionsDlg &dlg) {
    const PVirtualNode row = TListDriver(dlg.EnrichedTypesTree).Node(0);
    // Two toggles end at the same unticked look as before, yet the row now counts as changed and 0
    // replaces the null.
    dlg.EnrichedTypesTree->ToggleCheck(row);
    dlg.EnrichedTypesTree->ToggleCheck(row);
    dlg.SaveBtn->click();
  });
  EXPECT_EQ(Rows(stored), QStringList{"1|0"});
}

TEST_F(AcqsBasicOptionsDlgTest, ARowWhoseTypeEditWasCancelledIsNotWrittenAndDeleteWaitsForSave)
{
  open([this](TAcqsBasicOptionsDlg &dlg) {
    const TListDriver rows(dlg.EnrichedTypesTree);
    dlg.EnrichedTypeAddButton->click();
    // Cancelling leaves the new row in place with no type, unlike ending the edit without a
    // choice, which removes it.
    chooseType(dlg, 1, 0, true);
    EXPECT_EQ(rows.Column(1), (QStringList{"Reading Level", ""}));
    rows.Select({0});
    dlg.EnrichedTypeDeleteButton->click();
    EXPECT_EQ(rows.Column(1), QStringList{""});
    // The stored link is still there after the row has left the tree; the deletion reaches the
    // table with Save.
    EXPECT_EQ(Rows("select count(*) from PO_ENRICHED_TYPE_INST"), QStringList{"1"});
    dlg.SaveBtn->click();
    // The row without a type is passed over silently and does not hold up the save.
    EXPECT_EQ(Scripted().Messages(), QStringList{});
  });
  EXPECT_EQ(linkRows(), QStringList{});
}

TEST_F(AcqsBasicOptionsDlgTest, WithoutTypesAddIsDisabledAndInAWynDatabaseThePrepaidOptionShows)
{
  // Links hold type ids, so they are removed before the types.
  exec("delete from PO_ENRICHED_TYPE_INST");
  exec("delete from PO_ENRICHED_VALUE");
  exec("delete from PO_ENRICHED_TYPE");
  MainDM->WynDatabase = true;
  open([](TAcqsBasicOptionsDlg &dlg) {
    EXPECT_FALSE(dlg.EnrichedTypeAddButton->isEnabled());
    EXPECT_FALSE(dlg.EnrichedTypeDeleteButton->isEnabled());
    EXPECT_TRUE(dlg.AllowCreditsForPrepaidCheckBox->isVisibleTo(&dlg));
  });
}

// The options and the links are saved in one unit: a failure of either stores neither, is told
// (the links' failure naming them) and keeps the dialog open with the choices, which the next Save
// stores.
TEST_F(AcqsBasicOptionsDlgTest, AFailedSaveOfTheOptionsOrTheLinksStoresNeitherAndKeepsTheDialogOpen)
{
  const QStringList linksBefore = linkRows();
  testsupport::SweepSaveFaults([&](testsupport::TFaultPoint &point) {
    // Every pass starts from a fresh database, so nothing stored by the retry of one fault can
    // satisfy the checks of the next. The fixture's deletes applied to the earlier database, hence
    // the repeated one for parameter 1.
    reconnectToFreshDatabase();
    exec("delete from SYSTEM_NUMERIC where PARAMETER_ID = 1");
    open([&](TAcqsBasicOptionsDlg &dlg) {
      dlg.ThresholdPercentEdit->SetValue(7);
      dlg.EnrichedTypeAddButton->click();
      chooseType(dlg, 1, 0);
      testsupport::SaveUnderFault(point, FPath, [&] { dlg.SaveBtn->click(); });
      const QStringList told = Scripted().Messages();
      Scripted().ClearRequests();
      // A pass with no numbered fault, or with error 3113, ends here; the checks below query the
      // tables and save again.
      if (!point.Number || point.ErrorCode == 3113)
        return;
      EXPECT_TRUE(told == QStringList{"Database was not updated"} ||
                  told == QStringList{"Error saving enriched type links!  The database was not updated"})
          << told.join(" / ").toStdString();
      // 7 percent would be stored as 700. value(0) yields an empty string when there are no rows,
      // so the check also holds then.
      EXPECT_NE(numerics().value(0), "1=700") << "the options are not stored without the links";
      EXPECT_EQ(linkRows(), linksBefore) << "the links are not stored without the options";
      ASSERT_TRUE(dlg.isVisible()) << "a failure keeps the dialog open";
      // The retry uses the entries still in the dialog, with nothing typed again, and must store
      // both the options and the links.
      dlg.SaveBtn->click();
      EXPECT_EQ(Scripted().Messages(), QStringList{}) << "the next save stores the choices";
      EXPECT_EQ(numerics().value(0), "1=700");
      EXPECT_EQ(linkRows(), (QStringList{"1:1", "2:0"})) << "the added link is stored with the kept one";
      Scripted().ClearRequests();
    });
  });
}

} // namespace
