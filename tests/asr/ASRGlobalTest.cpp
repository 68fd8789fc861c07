/*
 * Tests the dialog for two periods, expiry and history, each made of a number and a unit. Together
 * they are four system rows that belong to no institution: the numbers are in SYSTEM_NUMERIC, the
 * units in SYSTEM_TOGGLE. The tests set the widgets, click Save and compare the four rows through
 * one shared query, also after statements made to fail. The last test leaves the dialog out and
 * copies the rows from one database to another.
 */
#include "asr/ASRGlobal.h"
#include "core/NodeKeys.h"
#include "core/SaveScope.h"
#include "platform/oracle/DiskErrors.h"
#include "platform/ui/Components.h"
#include "tests/support/db/FaultSweep.h"
#include "tests/support/dialogs/DemoMainWindow.h"
#include "tests/support/dialogs/ListDriver.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <QComboBox>
#include <QLineEdit>

namespace {

using testsupport::Scripted;

// Reads the four rows as one list, such as "T69=3:1": table letter, parameter, value and
// MODIFIED_BY. Parameters 69 and 9 are the unit and number of the expiry period, 71 and 10 those
// of the history period. The order is that of text, so N10 comes before N9.
const QString periods = QStringLiteral(
    "select 'T' || PARAMETER_ID || '=' || TOGGLE_VALUE || ':' || MODIFIED_BY from SYSTEM_TOGGLE where "
    "PARAMETER_ID in (69, 71) and INSTITUTION_ID is null union all select 'N' || PARAMETER_ID || '=' || "
    "VALUE "
    "|| ':' || MODIFIED_BY from SYSTEM_NUMERIC where PARAMETER_ID in (9, 10) and INSTITUTION_ID is null "
    "order by 1");

class ASRGlobalTest : public TDemoMainWindowTest {
protected:
  void open(const std::function<void(TASRGlobalDlg &)> &drive)
  {
    Open<TASRGlobalDlg>(NodeKey::ASRGlobalParameters, drive);
  }
  void deleteRows()
  {
    exec("delete from SYSTEM_TOGGLE where PARAMETER_ID in (69, 71)");
    exec("delete from SYSTEM_NUMERIC where PARAMETER_ID in (9, 10)");
  }
};

TEST_F(ASRGlobalTest, StoredPeriodsAreShownWithTheirUnits)
{
  open([](TASRGlobalDlg &dlg) {
    EXPECT_EQ(dlg.Caption(), "ASR Global Parameters");
    // The demo rows are N9=3 with T69=3 and N10=2 with T71=4, so unit code 3 reads as Days and 4
    // as Years.
    EXPECT_EQ(dlg.ExpiryPeriodEdit->text(), "3");
    EXPECT_EQ(dlg.ExpiryPeriodTypeComboBox->currentText(), "Days");
    EXPECT_EQ(dlg.HistoryPeriodEdit->text(), "2");
    EXPECT_EQ(dlg.HistoryPeriodComboBox->currentText(), "Years");
  });
}

TEST_F(ASRGlobalTest, WithoutRowsBothPeriodsShowZeroMinutesAndSavingWritesAllFour)
{
  deleteRows();
  open([](TASRGlobalDlg &dlg) {
    EXPECT_EQ(dlg.ExpiryPeriodEdit->text(), "0");
    EXPECT_EQ(dlg.ExpiryPeriodTypeComboBox->currentText(), "Minutes");
    EXPECT_EQ(dlg.HistoryPeriodEdit->text(), "0");
    EXPECT_EQ(dlg.HistoryPeriodComboBox->currentText(), "Minutes");
    // Nothing was edited, yet Save creates all four rows from what the dialog shows, with Minutes
    // as code 1.
    dlg.SaveButton->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  EXPECT_EQ(Rows(periods), QStringList({"N10=0:1", "N9=0:1", "T69=1:1", "T71=1:1"}));
}

TEST_F(ASRGlobalTest, SavingWritesUnitsAsTheirCodesYearsFour)
{
  open([](TASRGlobalDlg &dlg) {
    dlg.ExpiryPeriodEdit->setText("45");
    // The stored code is the place in the list plus one: index 1 is written as 2, and index 3
    // below as 4.
    dlg.ExpiryPeriodTypeComboBox->setCurrentIndex(1);
    dlg.HistoryPeriodEdit->setText("7");
    dlg.HistoryPeriodComboBox->setCurrentIndex(3);
    dlg.SaveButton->click();
  });
  EXPECT_EQ(Rows(periods), QStringList({"N10=7:1", "N9=45:1", "T69=2:1", "T71=4:1"}));
}

// Another program's unit: none shown, kept by a Save that leaves the box alone, replaced by a
// unit chosen.
TEST_F(ASRGlobalTest, AUnitOutsideTheListShowsNoneAndIsKeptUntilOneIsChosen)
{
  // The list covers codes 1 to 4, so 5 here and 7 below match no entry.
  exec("update SYSTEM_TOGGLE set TOGGLE_VALUE = 5 where PARAMETER_ID = 69");
  exec("update SYSTEM_TOGGLE set TOGGLE_VALUE = 7 where PARAMETER_ID = 71");
  open([](TASRGlobalDlg &dlg) {
    EXPECT_EQ(dlg.ExpiryPeriodTypeComboBox->currentIndex(), -1);
    EXPECT_EQ(dlg.HistoryPeriodComboBox->currentIndex(), -1);
    dlg.SaveButton->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  EXPECT_EQ(Rows(periods), QStringList({"N10=2:1", "N9=3:1", "T69=5:1", "T71=7:1"}));
  open([](TASRGlobalDlg &dlg) {
    // Only the history unit is chosen. Its 7 becomes 1, while the 5 of the expiry unit is kept
    // through a second save.
    dlg.HistoryPeriodComboBox->setCurrentIndex(0);
    dlg.SaveButton->click();
  });
  EXPECT_EQ(Rows(periods), QStringList({"N10=2:1", "N9=3:1", "T69=5:1", "T71=1:1"}));
}

TEST_F(ASRGlobalTest, SaveOrderIsExpiryUnitExpiryPeriodHistoryUnitHistoryPeriod)
{
  // The rows have to be missing: an update would keep the old ids, and these would say nothing
  // about the order of this save.
  deleteRows();
  open([](TASRGlobalDlg &dlg) { dlg.SaveButton->click(); });
  // New rows draw their ids from one sequence in the order written.
  EXPECT_EQ(
      Rows("select PARAMETER_ID from (select TOGGLE_ID ID, PARAMETER_ID from SYSTEM_TOGGLE where "
           "PARAMETER_ID in (69, 71) union all select NUMERIC_ID, PARAMETER_ID from SYSTEM_NUMERIC where "
           "PARAMETER_ID in (9, 10)) order by ID"),
      QStringList({"69", "9", "71", "10"}));
}

TEST_F(ASRGlobalTest, APeriodThatIsNoWholeNumberIsRefusedAndTheDialogKeepsTheEntries)
{
  for (const QString &text : {QString(), QStringLiteral("1.5"), QStringLiteral("ten")}) {
    SCOPED_TRACE(text.toStdString());
    open([&](TASRGlobalDlg &dlg) {
      dlg.HistoryPeriodEdit->setText(text);
      Scripted().AnswerMessage(mrOk);
      dlg.SaveButton->click();
      // The message quotes the entry as typed, so an empty one is told as '' with nothing between
      // the quotes.
      EXPECT_EQ(Scripted().Messages(),
                QStringList({QStringLiteral("'%1' is not a valid integer value").arg(text)}));
      EXPECT_TRUE(dlg.isVisible());
      EXPECT_EQ(dlg.HistoryPeriodEdit->text(), text);
      Scripted().ClearRequests();
    });
    // The history period comes last in the order of saving, so four unchanged rows show that a bad
    // entry there leaves nothing stored of the values before it.
    EXPECT_EQ(Rows(periods), QStringList({"N10=2:1", "N9=3:1", "T69=3:1", "T71=4:1"}));
  }
}

TEST_F(ASRGlobalTest, AFailedSaveIsUndoneToldAndKeepsTheDialogOpen)
{
  testsupport::SweepSaveFaults([&](testsupport::TFaultPoint &point) {
    reconnectToFreshDatabase();
    open([&](TASRGlobalDlg &dlg) {
      dlg.ExpiryPeriodEdit->setText("12");
      dlg.HistoryPeriodComboBox->setCurrentIndex(0);
      testsupport::SaveUnderFault(point, FPath, [&] { dlg.SaveButton->click(); });
      // Without a fault the save succeeds, and after error 3113 the dialog is not expected to
      // stay, so only the other runs are checked for it.
      if (point.Number && point.ErrorCode != 3113) {
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_EQ(dlg.ExpiryPeriodEdit->text(), "12");
      }
      Scripted().ClearRequests();
    });
  });
}

// A disk that refuses the save is told in the texts every dialog shares, never as a lost connection,
// and the dialog stays usable with the user's edits, a commit that may come back from the log
// included: once the disk answers the save is made again.
TEST_F(ASRGlobalTest, AFullOrFailingDiskIsToldInTheSharedTextsAndTheSaveCanBeMadeAgain)
{
  testsupport::SweepSaveFaults(
      [&](testsupport::TFaultPoint &point) {
        reconnectToFreshDatabase();
        // The two texts differ in what they promise: a full disk means that nothing was updated,
        // while after a failing one the save may have been stored.
        const QString told =
            point.ErrorCode == oracle::DiskFullCode
                ? "The database was not updated: the database could not be written: the disk is full. Please "
                  "try again."
                : "The database could not be written: the disk is failing. The save may have been stored; "
                  "your changes are kept here, so that you can save them again.";
        open([&](TASRGlobalDlg &dlg) {
          dlg.ExpiryPeriodEdit->setText("12");
          testsupport::SaveUnderFault(
              point, FPath, [&] { dlg.SaveButton->click(); },
              point.Number ? QStringList{told} : QStringList{});
          if (!point.Number)
            return;
          EXPECT_TRUE(dlg.isVisible());
          EXPECT_TRUE(dlg.SaveButton->isEnabled());
          EXPECT_EQ(dlg.ExpiryPeriodEdit->text(), "12");
          // The text already told must go first, so that the empty list below speaks for the
          // second save alone.
          Scripted().ClearRequests();
          // Saved again from the same dialog without entering anything anew, so the 12 stored
          // below comes from the edits it kept.
          dlg.SaveButton->click();
          EXPECT_FALSE(dlg.isVisible());
          EXPECT_EQ(Scripted().Messages(), QStringList());
        });
        if (point.Number) {
          // Only the expiry number changes, from 3 to 12. Should the first save have been stored
          // after all, the second one leads to the same four rows.
          EXPECT_EQ(Rows(periods), QStringList({"N10=2:1", "N9=12:1", "T69=3:1", "T71=4:1"}));
        }
      },
      {oracle::DiskFullCode, oracle::DiskFailingCode});
}

TEST_F(ASRGlobalTest, CopyParametersCopiesTheFourRowsInSaveOrder)
{
  testsupport::TParameterCopyEnds ends(Database);
  TASRGlobalUnit::CopyParameters(ends.SourceQuery, ends.TargetQuery);
  // The copy is committed here, by the caller, before the target is read.
  ends.TargetSession.Commit();
  // Ordering by id shows the order in which the target's rows were written. There is no filter on
  // the parameters, so the target must hold these four rows and no others.
  EXPECT_EQ(ends.Target.Rows(
                "select PARAMETER_ID, VALUE from (select TOGGLE_ID ID, PARAMETER_ID, TOGGLE_VALUE VALUE "
                "from SYSTEM_TOGGLE union all select NUMERIC_ID, PARAMETER_ID, VALUE from SYSTEM_NUMERIC) "
                "order by ID"),
            QStringList({"69|3", "9|3", "71|4", "10|2"}));
}

} // namespace
