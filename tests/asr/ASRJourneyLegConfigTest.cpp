/*
 * Tests the dialog that writes a journey leg for the chosen pairs of start and end locations, and
 * the window it opens to list and delete stored legs. A test works the dialog inside the callback
 * it hands to open, clicks a button there, and compares the table's rows with the expected ones.
 * Answers to message boxes and modal forms are queued through Scripted before the click that
 * raises them, since the click returns only once they are answered. Some tests write to the table
 * while a dialog is up, to play another workstation, and others sweep faults through a save or a
 * delete.
 */
#include "asr/ASRJourneyLegConfig.h"
#include "core/DialogTexts.h"
#include "core/NodeKeys.h"
#include "global/InstitutionLocationSelectionFrame.h"
#include "platform/rtl/Beep.h"
#include "platform/ui/Components.h"
#include "platform/ui/VirtualTree.h"
#include "tests/support/Printers.h"
#include "tests/support/db/FaultSweep.h"
#include "tests/support/db/TestDatabase.h"
#include "tests/support/dialogs/DemoMainWindow.h"
#include "tests/support/dialogs/ListDriver.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

namespace {

using testsupport::Scripted;
using testsupport::TListDriver;

const QString saveFailed = QStringLiteral("Error while Saving!  The database was not updated");

// The demo's leg runs from the North Branch stacks (20000) to the Central Library (10000); the test
// rows add eight way stations of the Other Library, Way A (40000) to Way H (110000).
class ASRJourneyLegConfigTest : public TDemoMainWindowTest {
protected:
  ASRJourneyLegConfigTest() : TDemoMainWindowTest({QStringLiteral("tests/asr/schema/test-routes.sql")}) {}

  // The dialog is handed to drive while it is open, so checks on its controls belong inside the
  // callback.
  void open(const std::function<void(TASRJourneyLegConfigForm &)> &drive)
  {
    Open<TASRJourneyLegConfigForm>(NodeKey::ASRJourneyLegConfiguration, drive);
  }
  // Selects the locations at these rows under the frame's first institution.
  static void choose(TInstitutionLocationSelection *frame, std::initializer_list<int> rows)
  {
    TVirtualStringTree *tree = frame->LocationTree;
    // Rows count from 0 among the children of the first institution. Selections add up, so {2, 3,
    // 4} leaves three locations chosen, and a test that wants a different set has to call
    // ClearSelection first.
    for (int row : rows)
      tree->SetSelected(TListDriver(tree).Child(tree->GetFirst(), row), true);
  }
  // Way A and Way B as starts, Way C, D and E as ends, 10 Hours.
  static void chooseTwoByThree(TASRJourneyLegConfigForm &dlg)
  {
    // The start side opens on stacks, so this click comes first for rows 0 and 1 to mean Way A and
    // Way B. The end side already opens on way stations.
    dlg.StartWaystationRadioButton->click();
    choose(dlg.StartLocationSelectionFrame, {0, 1});
    choose(dlg.EndLocationSelectionFrame, {2, 3, 4});
    dlg.InspectTimeEdit->setText("10");
    // Items count from 0 but units are stored from 1: index 1, Hours, is written as TIMING_UNITS
    // 2.
    dlg.InspectTimeComboBox->setCurrentIndex(1);
  }
  // The order by start and then end lets tests address a pair by its position. The demo's own leg
  // starts at 20000 and so comes before the legs of the way stations.
  QStringList legs() const
  {
    return Rows(
        "select JOURNEY_LEG_ID, START_LOCATION_ID, END_LOCATION_ID, TIMING, TIMING_UNITS, MODIFIED_BY "
        "from ASR_JOURNEY_LEG order by START_LOCATION_ID, END_LOCATION_ID");
  }
  // The View windows are children of the dialog, which is how findChildren reaches them; the
  // result is null as long as View has opened none.
  static TASRViewJourneyLegsForm *lastWindow(TASRJourneyLegConfigForm &dlg)
  {
    const auto windows = dlg.findChildren<TASRViewJourneyLegsForm *>();
    return windows.isEmpty() ? nullptr : windows.back();
  }
};

TEST_F(ASRJourneyLegConfigTest, ApplyWritesEveryPairAndAsksBeforeExistingLegsAreOverwritten)
{
  // This leg from Way A to Way C is one of the six pairs chosen below, so Apply has exactly one
  // duplicate to ask about.
  exec("insert into ASR_JOURNEY_LEG (JOURNEY_LEG_ID, START_LOCATION_ID, END_LOCATION_ID, TIMING, "
       "TIMING_UNITS) "
       "values (5, 40000, 60000, 1, 1)");
  open([](TASRJourneyLegConfigForm &dlg) {
    EXPECT_EQ(dlg.Caption(), "Journey Leg Configuration");
    EXPECT_TRUE(dlg.StackRadioButton->isChecked());
    EXPECT_TRUE(dlg.EndWaystationRadioButton->isChecked());
    chooseTwoByThree(dlg);
    Scripted().AnswerModal([](TForm &form) {
      // The cast to a reference throws if another form comes up, so it also checks that Apply asks
      // with the list of duplicates.
      auto &duplicates = dynamic_cast<TASRViewDuplicateJourneyLegsForm &>(form);
      EXPECT_EQ(TListDriver(duplicates.LegTree).Column(0), QStringList({"Way A"}));
      EXPECT_EQ(TListDriver(duplicates.LegTree).Column(1), QStringList({"Way C"}));
      EXPECT_EQ(TListDriver(duplicates.LegTree).Column(2), QStringList({"1 Minutes"}));
      duplicates.NoBtn->click();
    });
    dlg.ApplyButton->click();
    EXPECT_TRUE(dlg.isVisible()) << "No writes nothing";

    // The second Apply asks again because No left the stored leg as it was; the answer has to be
    // queued anew for this click.
    Scripted().AnswerModal(
        [](TForm &form) { dynamic_cast<TASRViewDuplicateJourneyLegsForm &>(form).YesBtn->click(); });
    dlg.ApplyButton->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  const QStringList written = legs();
  // Two starts times three ends make six legs, and the demo's leg at index 0 is the seventh. Leg 5
  // is overwritten in place; had it been added a second time there would be eight.
  ASSERT_EQ(written.size(), 7);
  EXPECT_EQ(written[1], "5|40000|60000|10|2|1") << "an existing pair keeps its id";
  for (const QString &leg : written.mid(1))
    EXPECT_TRUE(leg.endsWith("|10|2|1")) << leg.toStdString();
  // The last pair in the order is Way B (50000) to Way E (80000), the largest start with the
  // largest end.
  EXPECT_EQ(written[6].section('|', 1, 2), "50000|80000");
}

// Another workstation stores a pair while the user is asked about the stored ones: Apply writes
// nothing and tells it, and the other workstation's leg stays as it stored it.
TEST_F(ASRJourneyLegConfigTest, APairStoredElsewhereAfterTheCheckStopsTheApply)
{
  exec("insert into ASR_JOURNEY_LEG (JOURNEY_LEG_ID, START_LOCATION_ID, END_LOCATION_ID, TIMING, "
       "TIMING_UNITS) "
       "values (5, 40000, 60000, 1, 1)");
  open([&](TASRJourneyLegConfigForm &dlg) {
    chooseTwoByThree(dlg);
    QString before; // as the other workstation left it
    Scripted().AnswerModal([&](TForm &form) {
      // The insert runs inside the question's handler, so Apply has already looked for stored
      // pairs and found only leg 5. The pair 40000 to 70000 is also among the six about to be
      // written.
      exec("insert into ASR_JOURNEY_LEG (JOURNEY_LEG_ID, START_LOCATION_ID, END_LOCATION_ID, TIMING, "
           "TIMING_UNITS) values (6, 40000, 70000, 3, 1)");
      // Taken after the insert, so that the comparison below covers what Apply does and not the
      // other workstation's leg.
      before = testsupport::DatabaseDigests(FPath);
      dynamic_cast<TASRViewDuplicateJourneyLegsForm &>(form).YesBtn->click();
    });
    Scripted().AnswerMessage(mrOk);
    dlg.ApplyButton->click();
    EXPECT_EQ(Scripted().Messages(), QStringList({DialogText::ChangedElsewhere}));
    EXPECT_EQ(testsupport::DatabaseDigests(FPath), before) << "nothing is written";
    EXPECT_TRUE(dlg.isVisible());
  });
  EXPECT_EQ(Rows("select TIMING, TIMING_UNITS from ASR_JOURNEY_LEG where JOURNEY_LEG_ID = 6"),
            QStringList({"3|1"}));
}

TEST_F(ASRJourneyLegConfigTest, AJourneyTimeNeedsANumberOtherThanMinusOneAndAUnit)
{
  struct Case {
    QString number;
    int unit;
  };
  // In the first three cases the unit is valid and the number is at fault; in the last the number
  // is good and no unit is chosen (index -1).
  for (const Case &c : std::vector<Case>{{"", 0}, {"abc", 0}, {"-1", 2}, {"10", -1}}) {
    open([&](TASRJourneyLegConfigForm &dlg) {
      chooseTwoByThree(dlg);
      dlg.InspectTimeEdit->setText(c.number);
      dlg.InspectTimeComboBox->setCurrentIndex(c.unit);
      Scripted().AnswerMessage(mrOk);
      dlg.ApplyButton->click();
      EXPECT_EQ(
          Scripted().Messages(),
          QStringList(
              {"Please make sure that both a number and units have been specified for the Journey Time"}))
          << c.number.toStdString();
      // Messages pile up until they are cleared, and the next case expects exactly one.
      Scripted().ClearRequests();
    });
  }
  EXPECT_EQ(legs().size(), 1);

  open([](TASRJourneyLegConfigForm &dlg) {
    chooseTwoByThree(dlg);
    // A negative number other than -1 passes the check on the time: with -3 the dialog goes on to
    // the empty list of ends and closes.
    dlg.InspectTimeEdit->setText("-3");
    dlg.EndLocationSelectionFrame->LocationTree->ClearSelection();
    dlg.ApplyButton->click();
    EXPECT_FALSE(dlg.isVisible()) << "no end: nothing to write, and the dialog closes";
  });
  EXPECT_EQ(legs().size(), 1);
}

TEST_F(ASRJourneyLegConfigTest, ViewLegsListsTheLegsOfOneSideSortsAsTextAndDeletesTheChosen)
{
  // Values are leg id, start, end, time and unit. Units 1, 2 and 3 are shown as Minutes, Hours and
  // Days, so leg 8 reads "2 Days".
  for (const char *row : {"(6, 40000, 60000, 10, 1)", "(7, 40000, 70000, 5, 1)", "(8, 50000, 60000, 2, 3)",
                          "(9, 60000, 70000, 1, 2)"})
    exec(QStringLiteral(
             "insert into ASR_JOURNEY_LEG (JOURNEY_LEG_ID, START_LOCATION_ID, END_LOCATION_ID, TIMING, "
             "TIMING_UNITS) values ") +
         QString::fromLatin1(row));
  open([](TASRJourneyLegConfigForm &dlg) {
    // No location is selected yet, so there is nothing to list and View tells so without opening a
    // window.
    Scripted().AnswerMessage(mrOk);
    dlg.ViewButton->click();
    EXPECT_EQ(Scripted().Messages(), QStringList({"There are no Journey Legs to display"}));
    EXPECT_EQ(lastWindow(dlg), nullptr);

    dlg.StartWaystationRadioButton->click();
    // Ways A and B start legs 6, 7 and 8; leg 9 starts at Way C and the demo's leg at the stacks,
    // so three rows are listed.
    choose(dlg.StartLocationSelectionFrame, {0, 1});
    dlg.ViewButton->click();
    TASRViewJourneyLegsForm *window = lastWindow(dlg);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->Caption(), "View Journey Legs");
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(dlg.isVisible()) << "the window does not block the dialog";
    const TListDriver list(window->LegTree);
    EXPECT_EQ(list.Column(1), QStringList({"Way C", "Way C", "Way D"})) << "by the ending location";
    // The times sort as text, which puts "10 Minutes" before "2 Days" before "5 Minutes"; a second
    // click on the same header reverses the order.
    window->LegTree->OnHeaderClick(2, Qt::LeftButton, {});
    EXPECT_EQ(list.Column(2), QStringList({"10 Minutes", "2 Days", "5 Minutes"}));
    window->LegTree->OnHeaderClick(2, Qt::LeftButton, {});
    EXPECT_EQ(list.Column(2), QStringList({"5 Minutes", "2 Days", "10 Minutes"}));

    // A second View replaces the dialog's list; the first window keeps showing its own.
    dlg.StartLocationSelectionFrame->LocationTree->ClearSelection();
    // With the starts cleared, only the end Way D decides: leg 7 from Way A and leg 9 from Way C.
    choose(dlg.EndLocationSelectionFrame, {3});
    dlg.ViewButton->click();
    ASSERT_NE(lastWindow(dlg), window);
    EXPECT_EQ(TListDriver(lastWindow(dlg)->LegTree).Column(0), QStringList({"Way A", "Way C"}));

    // Rows are counted in the order now shown, which is the reversed one: row 0 is leg 7 (5
    // Minutes) and row 2 is leg 6 (10 Minutes). Leg 8 stays listed, and legs 8, 9 and 901 stay
    // stored.
    list.Select({0, 2});
    window->DeleteButton->click();
    EXPECT_EQ(list.Column(2), QStringList({"2 Days"}));
  });
  EXPECT_EQ(Rows("select JOURNEY_LEG_ID from ASR_JOURNEY_LEG order by 1"), QStringList({"8", "9", "901"}));
}

// Another workstation changes or deletes the demo's leg while the window lists it, and the user
// deletes it: the delete is refused, nothing is written and the legs are listed as stored; a leg
// changed is deleted when the user deletes it again, a leg deleted elsewhere is no longer listed.
TEST_F(ASRJourneyLegConfigTest, ADeleteOfALegChangedElsewhereSinceTheWindowListedItIsRefused)
{
  const struct {
    const char *Elsewhere;
    QStringList Told;
    QStringList ListedAfter;
  } cases[] = {
      {"update ASR_JOURNEY_LEG set TIMING = 50 where JOURNEY_LEG_ID = 901", {DialogText::ChangedElsewhere},
       {"50 Minutes"}},
      {"update ASR_JOURNEY_LEG set MODIFIED_BY = 2 where JOURNEY_LEG_ID = 901", {DialogText::ChangedElsewhere},
       {"45 Minutes"}},
      {"delete from ASR_JOURNEY_LEG where JOURNEY_LEG_ID = 901", {DialogText::ChangedElsewhere}, {}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Elsewhere);
    // The cases change or delete leg 901, so the next one needs it back as the demo has it.
    reconnectToFreshDatabase();
    open([&](TASRJourneyLegConfigForm &dlg) {
      choose(dlg.StartLocationSelectionFrame, {0});
      dlg.ViewButton->click();
      TASRViewJourneyLegsForm *window = lastWindow(dlg);
      ASSERT_NE(window, nullptr);
      const TListDriver list(window->LegTree);
      ASSERT_EQ(list.Column(2), QStringList({"45 Minutes"}));
      // Runs after the window has read its rows and before the delete, so the window holds an
      // outdated leg.
      exec(c.Elsewhere);
      const QString before = testsupport::DatabaseDigests(FPath);
      list.Select({0});
      for (int told = 0; told < c.Told.size(); ++told)
        Scripted().AnswerMessage(mrOk);
      window->DeleteButton->click();
      EXPECT_EQ(Scripted().Messages(), c.Told);
      EXPECT_EQ(list.Column(2), c.ListedAfter);
      if (c.Told.isEmpty())
        return;
      EXPECT_EQ(testsupport::DatabaseDigests(FPath), before) << "nothing is written";
      if (c.ListedAfter.isEmpty())
        return;
      // Empties the recorded messages, so that the check after the second delete sees only what
      // that delete raises.
      Scripted().ClearRequests();
      list.Select({0});
      window->DeleteButton->click();
      EXPECT_EQ(Scripted().Messages(), QStringList()) << "deleted again as listed";
      EXPECT_EQ(list.RowCount(), 0);
    });
    EXPECT_EQ(Rows("select count(*) from ASR_JOURNEY_LEG where JOURNEY_LEG_ID = 901"), QStringList({"0"}));
    Scripted().ClearRequests();
  }
}

TEST_F(ASRJourneyLegConfigTest, AFailedApplyIsUndoneToldAndKeepsTheDialogOpen)
{
  testsupport::SweepSaveFaults([&](testsupport::TFaultPoint &point) {
    reconnectToFreshDatabase();
    open([&](TASRJourneyLegConfigForm &dlg) {
      chooseTwoByThree(dlg);
      TBeepCounter beeps;
      testsupport::SaveUnderFault(point, FPath, [&] { dlg.ApplyButton->click(); });
      // Point number 0 is the run in which the save goes through and the dialog closes; with any
      // other number it has to stay open.
      EXPECT_EQ(dlg.isVisible(), point.Number != 0);
      // Error code 3113 is left out of the checks on message and beep, but not of the check above
      // that the dialog stays open.
      if (point.Number && point.ErrorCode != 3113) {
        EXPECT_EQ(Scripted().Messages(), QStringList({saveFailed}));
        EXPECT_EQ(beeps.Count(), 1);
      }
      Scripted().ClearRequests();
    });
  });
}

TEST_F(ASRJourneyLegConfigTest, AFailedDeleteKeepsItsLegListed)
{
  testsupport::SweepSaveFaults([&](testsupport::TFaultPoint &point) {
    reconnectToFreshDatabase();
    open([&](TASRJourneyLegConfigForm &dlg) {
      choose(dlg.StartLocationSelectionFrame, {0});
      dlg.ViewButton->click();
      TASRViewJourneyLegsForm *window = lastWindow(dlg);
      ASSERT_NE(window, nullptr);
      TListDriver(window->LegTree).Select({0});
      testsupport::SaveUnderFault(point, FPath, [&] { window->DeleteButton->click(); });
      // The row leaves the list only when the delete went through (number 0); after a failed
      // delete the demo's single leg is still shown.
      EXPECT_EQ(TListDriver(window->LegTree).RowCount(), point.Number ? 1 : 0);
      Scripted().ClearRequests();
    });
  });
}

} // namespace
