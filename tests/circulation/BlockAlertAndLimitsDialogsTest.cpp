/*
 * Tests two circulation dialogs against the demo database: the matrix of alert and block
 * thresholds of a patron type, and the check-out limits with their five views and switches. The
 * fixture clicks through the circulation tree to open a dialog and hands it to the test's
 * function, which edits cells with SetText and presses the buttons; queries then show what was
 * stored. Several tests change a row behind the open dialog to see that Save notices, or make the
 * save fail at one point after another. Scripted holds queued answers and the messages shown, and
 * both last until cleared.
 */
#include "circulation/AlertBlockApplySettings.h"
#include "circulation/CircBlockAlertMtx.h"
#include "circulation/CircCheckOutLimits.h"
#include "components/DruxComboBox.h"
#include "core/DialogTexts.h"
#include "core/MainDataModule.h"
#include "core/NodeKeys.h"
#include "platform/oracle/Query.h"
#include "platform/oracle/Session.h"
#include "platform/ui/Components.h"
#include "platform/ui/VirtualTree.h"
#include "tests/support/Printers.h"
#include "tests/support/db/FaultSweep.h"
#include "tests/support/dialogs/DemoMainWindow.h"
#include "tests/support/dialogs/ListDriver.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>
#include <tuple>

namespace {

using testsupport::Scripted;

// The failed matrix save must show exactly this one message; the text is compared whole.
const QString notUpdated = QStringLiteral("The database was not updated");
const QString savingFailed = QStringLiteral("Error while Saving!  The database was not updated");

// The demo library: patron types Adult (thresholds of CheckOut/Overdue 3 and 5, Hold/Owed Amount
// 5.00 and 10.00) and Child (none); check-out limits by patron type, Child + DVD, Adult + DVD at
// the Central Library and Adult + "Lending Stock"; switches 116 and 117 on, 114 off.
class BlockAlertAndLimitsDialogsTest : public TDemoMainWindowTest {
protected:
  // Runs in place of the base fixture's SetUp and does not call it, so connecting is all that
  // happens between construction and the test body.
  void SetUp() override { connectAdmin(); }

  // Selects the node and then calls the click handler directly, since the handler is not left to a
  // real mouse event. A missing node ends only this helper, as ASSERT returns from the function it
  // stands in; the test goes on with the failure recorded.
  void click(const QString &key, const QString &id = QString())
  {
    TTreeNode *node = findNode(key, id);
    ASSERT_TRUE(node) << key.toStdString() << " " << id.toStdString();
    Form->CirculationTree->SetSelected(node);
    Form->TreeViewClick(Form->CirculationTree);
  }

  // Walks the tree from the top: alerts and blocks, then institution 1, then the patron type. The
  // order matters because each click looks its node up at that moment, and the patron type nodes
  // are looked for under an institution that has been clicked.
  void openMatrix(const QString &patronType, const std::function<void(TBlockAlertMatrixDlg &)> &drive)
  {
    click(NodeKey::CircAlertsBlocks);
    click(NodeKey::CircAlertsBlocksInstitution, "1");
    Open<TBlockAlertMatrixDlg>(NodeKey::CircAlertsBlocksRecord, patronType, drive);
  }

  void openLimits(const std::function<void(TCheckOutLimits &)> &drive)
  {
    Open<TCheckOutLimits>(NodeKey::CircCheckoutLimits, drive);
  }

  static PVirtualNode row(TVirtualStringTree *tree, int index)
  {
    return testsupport::TListDriver(tree).Node(index);
  }

  // The grid's rows, the cells of the visible columns joined by '|'.
  static QStringList grid(TVirtualStringTree *tree)
  {
    QStringList result;
    // Follows the siblings of the first node, so only top-level rows are listed.
    for (PVirtualNode node = tree->GetFirst(); node; node = tree->GetNextSibling(node)) {
      QStringList cells;
      // Hidden columns are left out without a gap, so the same tree gives seven cells in one
      // limits view and four in another. SetText, by contrast, takes the column's real index,
      // hidden ones included.
      for (int column = 0; column < tree->Header().ColumnCount(); ++column)
        if (tree->Header().Column(column)->Visible())
          cells << tree->GetText(node, column);
      result << cells.join(u'|');
    }
    return result;
  }

  // A text that is not in the list gives index -1; the check stops there, so the combo's choice is
  // not cleared by mistake.
  static void choose(TDruxComboBox *combo, const QString &text)
  {
    const int index = combo->findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    combo->setCurrentIndex(index);
  }
};

TEST_F(BlockAlertAndLimitsDialogsTest, ThePatronTypeNodesOfAnInstitutionOpenTheirMatrix)
{
  click(NodeKey::CircAlertsBlocks);
  TTreeNode *institution = findNode(NodeKey::CircAlertsBlocksInstitution, "1");
  ASSERT_TRUE(institution);
  EXPECT_EQ(institution->Text(), "Quarnell Demo Library");
  click(NodeKey::CircAlertsBlocksInstitution, "1");
  ASSERT_TRUE(findNode(NodeKey::CircAlertsBlocksRecord, "CHILD"));
  EXPECT_EQ(findNode(NodeKey::CircAlertsBlocksRecord, "CHILD")->Text(), "Child (CHILD)");

  openMatrix("ADULT", [&](TBlockAlertMatrixDlg &form) {
    EXPECT_EQ(form.Caption(), "Adult (ADULT) [Quarnell Demo Library] Block/Alert Matrix");
    const QStringList shown = grid(form.AlertBlockTree);
    // Rows come in pairs, the alert and then the block of one transaction: transaction 1 has rows
    // 0 and 1, transaction 3 (Hold) has rows 4 and 5. The column index equals DELINQUENCY, so the
    // owed amount in column 5 is delinquency 5.
    ASSERT_EQ(shown.size(), 12);
    EXPECT_EQ(shown[0], "CheckOut Alert|3|0|0|0|0.00|0|0|0.00");
    EXPECT_EQ(shown[1], "CheckOut Block|5|0|0|0|0.00|0|0|0.00");
    EXPECT_EQ(shown[4], "Hold Alert|0|0|0|0|5.00|0|0|0.00");
    EXPECT_EQ(shown[11], "Page Block|0|0|0|0|0.00|0|0|0.00");
    EXPECT_TRUE(form.StatusBar->SimpleText().startsWith("Last modified at 1/15/2025 9:30:00 AM by "))
        << form.StatusBar->SimpleText().toStdString();
  });
}

TEST_F(BlockAlertAndLimitsDialogsTest, APatronTypeWithoutRowsShowsZerosAndSavesAll48Cells)
{
  openMatrix("CHILD", [&](TBlockAlertMatrixDlg &form) {
    EXPECT_EQ(form.StatusBar->SimpleText(), "NOT SET!");
    for (const QString &line : grid(form.AlertBlockTree))
      EXPECT_TRUE(line.endsWith("|0|0|0|0|0.00|0|0|0.00")) << line.toStdString();
    TVirtualStringTree *tree = form.AlertBlockTree;
    // Owed amount 12.5 is kept in hundredths; -1 and a word are refused; 0 is taken.
    tree->SetText(row(tree, 2), 5, "12.5");
    tree->SetText(row(tree, 2), 1, "4");
    tree->SetText(row(tree, 3), 1, "7");
    // Column 1 holds a count, so 2.5 is refused here although the amount columns take decimals.
    // Each refusal shows its own message box and uses up one answer, hence the answer queued in
    // every round.
    for (const char *bad : {"-1", "many", "2.5"}) {
      Scripted().AnswerMessage(mrOk);
      tree->SetText(row(tree, 3), 1, bad);
    }
    EXPECT_EQ(Scripted().Messages(), QStringList(3, "Please enter a positive numeric value."));
    // This answer is for -0.5; the 0 typed after it is accepted and brings up no message.
    Scripted().AnswerMessage(mrOk);
    tree->SetText(row(tree, 3), 8, "-0.5");
    tree->SetText(row(tree, 3), 8, "0");
    EXPECT_EQ(grid(tree)[2], "Renewal Alert|4|0|0|0|12.50|0|0|0.00");
    EXPECT_EQ(grid(tree)[3], "Renewal Block|7|0|0|0|0.00|0|0|0.00");
    form.SaveBtn->click();
    EXPECT_FALSE(form.isVisible());
  });
  // Six transactions times eight delinquencies make 48 rows, each holding ALERT and BLOCK. The
  // cells that were never touched are stored as well, as zeros.
  EXPECT_EQ(Rows("select count(*) from ALERT_BLOCK where PATRON_TYPE_ID = 'CHILD' and INSTITUTION_ID = 1"),
            QStringList{"48"});
  // The alert row and the block row of Renewal meet in one record: 4 and 7 for delinquency 1. The
  // amount 12.5 is stored as 12.5 x 100 = 1250 for delinquency 5.
  EXPECT_EQ(
      Rows("select ALERT, BLOCK, USER_ID from ALERT_BLOCK where PATRON_TYPE_ID = 'CHILD' and "
           "TRANSACTION = 2 and DELINQUENCY in (1, 5) order by DELINQUENCY"),
      (QStringList{"4|7|" + QString::number(MainDM->UserId), "1250|0|" + QString::number(MainDM->UserId)}));
  // Stored hundredths show as currency units.
  exec("update ALERT_BLOCK set ALERT = 5 where PATRON_TYPE_ID = 'CHILD' and TRANSACTION = 1 and DELINQUENCY "
       "= 8");
  // The 5 just stored is 5 hundredths, so column 8 must show 0.05.
  openMatrix("CHILD", [&](TBlockAlertMatrixDlg &form) {
    EXPECT_EQ(grid(form.AlertBlockTree)[0], "CheckOut Alert|0|0|0|0|0.00|0|0|0.05");
    EXPECT_TRUE(form.StatusBar->SimpleText().startsWith("Last modified at "));
  });
}

// Owed amounts are kept in hundredths in a twelve-digit column: up to 9,999,999,999.99 is taken
// and stored whole; more digits, or a third decimal (2.675 would show as 2.67 and be stored as
// 2.68), are refused naming the column, and the cell keeps its value.
TEST_F(BlockAlertAndLimitsDialogsTest, OwedAmountsUpToTheColumnsPrecisionAreKeptWhole)
{
  openMatrix("CHILD", [&](TBlockAlertMatrixDlg &form) {
    TVirtualStringTree *tree = form.AlertBlockTree;
    // Stored in hundredths this is 9,999,999,900, more than a 32-bit integer can hold; the next
    // amount becomes 999,999,999,999 and fills all twelve digits.
    tree->SetText(row(tree, 0), 5, "99999999");
    tree->SetText(row(tree, 1), 5, "9999999999.99");
    // The first entry has eleven digits before the point, one more than allowed. The other two
    // have a third decimal, tried in both amount columns so that each message must name its own
    // column.
    const std::tuple<int, const char *, const char *> refused[] = {
        {8, "10000000000", "Delinquent Owed Amount takes at most 10 digits before the decimal point."},
        {8, "2.675", "Delinquent Owed Amount takes at most 2 decimals."},
        {5, "0.125", "Owed Amount takes at most 2 decimals."},
    };
    for (const auto &[column, typed, told] : refused) {
      Scripted().AnswerMessage(mrOk);
      // The refused entries go to row 2, away from the two amounts that are to be saved from rows
      // 0 and 1.
      tree->SetText(row(tree, 2), column, typed);
      EXPECT_EQ(Scripted().Messages(), QStringList{told}) << typed;
      Scripted().ClearRequests();
    }
    EXPECT_EQ(grid(tree)[2], "Renewal Alert|0|0|0|0|0.00|0|0|0.00");
    form.SaveBtn->click();
    EXPECT_FALSE(form.isVisible());
  });
  // Rows 0 and 1 of column 5 are the ALERT and BLOCK of one record, so both large amounts come
  // back in a single line.
  EXPECT_EQ(
      Rows("select ALERT, BLOCK from ALERT_BLOCK where PATRON_TYPE_ID = 'CHILD' and TRANSACTION = 1 and "
           "DELINQUENCY in (5, 8) order by DELINQUENCY"),
      (QStringList{"9999999900|999999999999", "0|0"}));
  openMatrix("CHILD", [&](TBlockAlertMatrixDlg &form) {
    EXPECT_EQ(grid(form.AlertBlockTree)[0], "CheckOut Alert|0|0|0|0|99999999.00|0|0|0.00");
    EXPECT_EQ(grid(form.AlertBlockTree)[1], "CheckOut Block|0|0|0|0|9999999999.99|0|0|0.00");
  });
}

// A threshold another program left empty shows 0 and stays empty through a Save that leaves it,
// the missing thresholds being stored as 0; one typed is stored, and Apply To stores the 0 shown.
TEST_F(BlockAlertAndLimitsDialogsTest, AnEmptyThresholdStaysEmptyThroughASaveThatLeavesIt)
{
  // Empties one count and one amount, each in a record whose other half stays filled (alert 3,
  // block 1000), so a save that treats the record as a whole would be noticed.
  exec("update ALERT_BLOCK set BLOCK = null where PATRON_TYPE_ID = 'ADULT' and TRANSACTION = 1 and "
       "DELINQUENCY = 1");
  exec("update ALERT_BLOCK set ALERT = null where PATRON_TYPE_ID = 'ADULT' and TRANSACTION = 3 and "
       "DELINQUENCY = 5");
  // Returns the two records with an emptied half, the CheckOut one first because its delinquency
  // is lower; an empty column reads as NULL.
  const auto stored = [this](const char *patronType) {
    return Rows(QStringLiteral("select DELINQUENCY, ALERT, BLOCK from ALERT_BLOCK where "
                               "PATRON_TYPE_ID = '%1' and ((TRANSACTION = 1 and DELINQUENCY = 1) or "
                               "(TRANSACTION = 3 and DELINQUENCY = 5)) order by DELINQUENCY")
                    .arg(QLatin1String(patronType)));
  };
  openMatrix("ADULT", [&](TBlockAlertMatrixDlg &form) {
    EXPECT_EQ(grid(form.AlertBlockTree)[1], "CheckOut Block|0|0|0|0|0.00|0|0|0.00");
    EXPECT_EQ(grid(form.AlertBlockTree)[4], "Hold Alert|0|0|0|0|0.00|0|0|0.00");
    form.SaveBtn->click();
  });
  EXPECT_EQ(stored("ADULT"), (QStringList{"1|3|NULL", "5|NULL|1000"}));
  // Of the 48 records two hold a threshold, 3 with NULL and NULL with 1000. The other 46 must be
  // zero on both sides, including those that had no row before.
  EXPECT_EQ(
      Rows("select count(*) from ALERT_BLOCK where PATRON_TYPE_ID = 'ADULT' and ALERT = 0 and BLOCK = 0"),
      QStringList{"46"});
  openMatrix("ADULT", [&](TBlockAlertMatrixDlg &form) {
    form.AlertBlockTree->SetText(row(form.AlertBlockTree, 4), 5, "2.5");
    // The answer is queued before the button is pressed, because the click does not return until
    // the modal dialog has closed. Item 1 of its list is Child.
    Scripted().AnswerModal([](TForm &dialog) {
      auto &apply = dynamic_cast<TAlertBlockApplySettingsDlg &>(dialog);
      apply.PatronTypesListBox->item(1)->setSelected(true);
      apply.OKBtn->click();
    });
    form.ApplyToButton->click();
    form.SaveBtn->click();
  });
  // The typed 2.5 is stored as 250, while the untouched empty block is still NULL after a second
  // save.
  EXPECT_EQ(stored("ADULT"), (QStringList{"1|3|NULL", "5|250|1000"}));
  // Child had no record to keep empty, so it receives the 0 that the matrix showed for the empty
  // block.
  EXPECT_EQ(stored("CHILD"), (QStringList{"1|3|0", "5|250|1000"}));
}

TEST_F(BlockAlertAndLimitsDialogsTest, ApplyToSavesTheValuesShownForEachChosenPatronType)
{
  openMatrix("ADULT", [&](TBlockAlertMatrixDlg &form) {
    // An edit that has not been saved: Apply To must write what the cell shows now, not what was
    // loaded.
    form.AlertBlockTree->SetText(row(form.AlertBlockTree, 0), 2, "9");
    Scripted().AnswerModal([&](TForm &dialog) {
      auto &apply = dynamic_cast<TAlertBlockApplySettingsDlg &>(dialog);
      EXPECT_EQ(apply.Caption(), "Apply Settings");
      ASSERT_EQ(apply.PatronTypesListBox->count(), 2);
      EXPECT_EQ(apply.PatronTypesListBox->item(0)->text(), "Adult");
      apply.PatronTypesListBox->item(0)->setSelected(true);
      apply.PatronTypesListBox->item(1)->setSelected(true);
      apply.OKBtn->click();
    });
    form.ApplyToButton->click();
    // Applying writes at once and leaves the matrix open; the queries below find the 9 although
    // Save was never pressed.
    EXPECT_TRUE(form.isVisible());
  });
  for (const char *patronType : {"ADULT", "CHILD"}) {
    EXPECT_EQ(
        Rows(QStringLiteral("select count(*) from ALERT_BLOCK where PATRON_TYPE_ID = '%1'").arg(patronType)),
        QStringList{"48"});
    // 3|5 are Adult's stored thresholds and 9|0 holds the edit, so both patron types end up with
    // the same values.
    EXPECT_EQ(Rows(QStringLiteral("select ALERT, BLOCK from ALERT_BLOCK where PATRON_TYPE_ID = '%1' and "
                                  "TRANSACTION = 1 and DELINQUENCY in (1, 2) order by DELINQUENCY")
                       .arg(patronType)),
              (QStringList{"3|5", "9|0"}))
        << patronType;
  }
}

// Apply To with the matrix's own patron type among the targets: a threshold of it another
// workstation changed since the matrix read it stops that target's apply, told, and stays as
// stored; applied cleanly, the apply counts as what the matrix read, so its next Save goes through.
TEST_F(BlockAlertAndLimitsDialogsTest, ApplyToTheOwnPatronTypeComparesWhatTheMatrixRead)
{
  // The record behind column 1 of rows 0 and 1: its ALERT is edited in row 0 and its BLOCK in row
  // 1.
  const QString adultFirst =
      "PATRON_TYPE_ID = 'ADULT' and INSTITUTION_ID = 1 and TRANSACTION = 1 and DELINQUENCY = 1";
  // `told`: the apply tells a failure, answered OK.
  const auto applyToAdult = [](TBlockAlertMatrixDlg &form, bool told) {
    // The answer for the failure message is queued from inside the modal answer, right before OK,
    // as the message appears while that click is still running.
    Scripted().AnswerModal([told](TForm &dialog) {
      auto &apply = dynamic_cast<TAlertBlockApplySettingsDlg &>(dialog);
      apply.PatronTypesListBox->item(0)->setSelected(true);
      if (told)
        Scripted().AnswerMessage(mrOk);
      apply.OKBtn->click();
    });
    form.ApplyToButton->click();
  };
  openMatrix("ADULT", [&](TBlockAlertMatrixDlg &form) {
    form.AlertBlockTree->SetText(row(form.AlertBlockTree, 1), 1, "8");
    // Changes the alert from 3 to 4 after the matrix has read it. The user edited only the block
    // of the same record, so the comparison has to cover the half that was not edited.
    exec("update ALERT_BLOCK set ALERT = 4 where " + adultFirst);
    // Taken after the outside change, so that change belongs to the baseline and only a write by
    // the apply would alter the digest.
    const QString before = testsupport::DatabaseDigests(FPath);
    applyToAdult(form, true);
    EXPECT_EQ(Scripted().Messages(), QStringList{DialogText::ChangedElsewhere});
    EXPECT_EQ(testsupport::DatabaseDigests(FPath), before) << "nothing is written";
    Scripted().ClearRequests();
    form.CancelBtn->click();
  });
  // 4 is the outside change and 5 the old block; the 8 typed in the matrix was not stored.
  EXPECT_EQ(Rows("select ALERT, BLOCK from ALERT_BLOCK where " + adultFirst), QStringList{"4|5"});

  reconnectToFreshDatabase();
  openMatrix("ADULT", [&](TBlockAlertMatrixDlg &form) {
    form.AlertBlockTree->SetText(row(form.AlertBlockTree, 1), 1, "8");
    applyToAdult(form, false);
    EXPECT_EQ(Scripted().Messages(), QStringList());
    // The apply has stored block 8. If the matrix still compared with the 5 it first read, it
    // would take its own write for someone else's change and refuse this save.
    form.AlertBlockTree->SetText(row(form.AlertBlockTree, 0), 1, "2");
    form.SaveBtn->click();
    EXPECT_EQ(Scripted().Messages(), QStringList()) << "no change of another workstation";
    EXPECT_FALSE(form.isVisible());
  });
  EXPECT_EQ(Rows("select ALERT, BLOCK from ALERT_BLOCK where " + adultFirst), QStringList{"2|8"});
}

// Another workstation changes, adds or deletes a threshold of the patron type while its matrix is
// open: Save writes nothing and tells it, the dialog shows the thresholds as stored, and the next
// Save of the user's change keeps the other workstation's.
TEST_F(BlockAlertAndLimitsDialogsTest, ThresholdsChangedElsewhereStopTheSaveAndTheMatrixShowsThemAsStored)
{
  // Ends in "and ", so a further condition has to follow wherever it is used.
  const QString adult = "PATRON_TYPE_ID = 'ADULT' and INSTITUTION_ID = 1 and ";
  const struct {
    QString elsewhere;
    int row;       // the grid row of the other workstation's threshold
    QString shown; // that row after the refusal
    QString cell;  // the threshold's transaction and delinquency
    // ALERT|BLOCK of that threshold after the second save. In the first case, 4|8 joins the
    // outside alert 4 with the user's block 8 in one record; in the last, the deleted record is
    // written anew with the zeros shown.
    QString stored;
  } cases[] = {
      {"update ALERT_BLOCK set ALERT = 4 where " + adult + "TRANSACTION = 1 and DELINQUENCY = 1", 0,
       "CheckOut Alert|4|0|0|0|0.00|0|0|0.00", "TRANSACTION = 1 and DELINQUENCY = 1", "4|8"},
      {"insert into ALERT_BLOCK (PATRON_TYPE_ID, INSTITUTION_ID, TRANSACTION, DELINQUENCY, ALERT, BLOCK, "
       "USER_ID, "
       "TIMESTAMP) values ('ADULT', 1, 2, 1, 6, 0, 2, sysdate)",
       2, "Renewal Alert|6|0|0|0|0.00|0|0|0.00", "TRANSACTION = 2 and DELINQUENCY = 1", "6|0"},
      {"delete from ALERT_BLOCK where " + adult + "TRANSACTION = 3 and DELINQUENCY = 5", 4,
       "Hold Alert|0|0|0|0|0.00|0|0|0.00", "TRANSACTION = 3 and DELINQUENCY = 5", "0|0"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.elsewhere.toStdString());
    // Each case needs the demo's thresholds back, as the one before it has saved its own.
    reconnectToFreshDatabase();
    openMatrix("ADULT", [&](TBlockAlertMatrixDlg &form) {
      form.AlertBlockTree->SetText(row(form.AlertBlockTree, 1), 1, "8");
      exec(c.elsewhere);
      testsupport::ExpectChangedElsewhereRefusal(FPath, form.SaveBtn);
      ASSERT_TRUE(form.isVisible());
      EXPECT_EQ(grid(form.AlertBlockTree)[c.row], c.shown);
      // The refusal reloads the stored thresholds, so the user's 8 is gone and the old 5 is shown.
      // That is why the 8 is typed again before the second save.
      EXPECT_EQ(grid(form.AlertBlockTree)[1].section(u'|', 1, 1), "5");
      Scripted().ClearRequests();
      form.AlertBlockTree->SetText(row(form.AlertBlockTree, 1), 1, "8");
      form.SaveBtn->click();
      EXPECT_EQ(Scripted().Messages(), QStringList()) << "the next save goes through";
      EXPECT_FALSE(form.isVisible());
    });
    EXPECT_EQ(Rows("select BLOCK from ALERT_BLOCK where " + adult + "TRANSACTION = 1 and DELINQUENCY = 1"),
              QStringList{"8"});
    EXPECT_EQ(Rows("select ALERT, BLOCK from ALERT_BLOCK where " + adult + c.cell), QStringList{c.stored})
        << "the other workstation's change stays";
    Scripted().ClearRequests();
  }
}

TEST_F(BlockAlertAndLimitsDialogsTest, AFailedMatrixSaveIsUndoneToldAndKeepsTheDialogOpen)
{
  testsupport::SweepSaveFaults([&](testsupport::TFaultPoint &point) {
    reconnectToFreshDatabase();
    openMatrix("ADULT", [&](TBlockAlertMatrixDlg &form) {
      form.AlertBlockTree->SetText(row(form.AlertBlockTree, 1), 1, "8");
      // The condition accepts a failure only if it was told by exactly one message and one beep.
      testsupport::SaveUnderFault(
          point, FPath, [&] { form.SaveBtn->click(); },
          [] { return Scripted().Messages() == QStringList{notUpdated} && Scripted().Beeps() == 1; });
      Scripted().ClearRequests();
      // A nonzero Number stands for a run in which a fault is due: the dialog must stay open. With
      // 0 the save succeeds and closes it.
      EXPECT_EQ(form.isVisible(), point.Number != 0);
      if (point.Number) {
        EXPECT_EQ(grid(form.AlertBlockTree)[1].section(u'|', 1, 1), "8") << "the edit stays";
      }
    });
  });
}

TEST_F(BlockAlertAndLimitsDialogsTest, LimitsByPatronTypeShowTheStoredRowsAndTheSwitches)
{
  openLimits([&](TCheckOutLimits &form) {
    EXPECT_EQ(form.Caption(), "Check-Out Limits");
    // Seven visible columns: the patron type, then three for the regular limit and three for the
    // reserve limit, each ending in its period.
    EXPECT_EQ(grid(form.LimitTree),
              (QStringList{"Adult|20|0|Overall|2|1|Days", "Child|10|0|Overall|1|1|Days"}));
    EXPECT_TRUE(form.UsePatronLimits->isChecked());
    EXPECT_TRUE(form.UsePatronItemLimits->isChecked());
    EXPECT_FALSE(form.UsePatronLocationLimits->isChecked()) << "value 0";
    EXPECT_FALSE(form.UsePatronItemLocationLimits->isChecked()) << "no row";
    EXPECT_FALSE(form.UsePatronItemGroupLimits->isChecked());
    EXPECT_EQ(form.PatronItemClasses->currentText(), "Book");
    EXPECT_EQ(form.PatronLocations->currentText(), "Central Library");
    EXPECT_EQ(form.ItemClassGroups->currentText(), "Lending Stock");
  });
}

TEST_F(BlockAlertAndLimitsDialogsTest, EveryViewKeepsItsEditsUntilSave)
{
  // With 2 stored the box shows unticked, just as for 0. The save at the end must not turn this 2
  // into a 0, since the box was not touched.
  exec("update SYSTEM_TOGGLE set TOGGLE_VALUE = 2 where PARAMETER_ID = 116 and INSTITUTION_ID = 1");
  openLimits([&](TCheckOutLimits &form) {
    EXPECT_FALSE(form.UsePatronLimits->isChecked()) << "only 1 ticks the box";
    TVirtualStringTree *tree = form.LimitTree;
    tree->SetText(row(tree, 0), 1, "25");

    // All five pages share the one LimitTree, so changing the page replaces its rows and visible
    // columns. Edits have to be held outside the tree to survive that.
    form.LimitsPageControl->setCurrentIndex(TCheckOutLimits::PatronItemView);
    EXPECT_EQ(form.Caption(), "Check-Out Limits - Book");
    // Nothing is stored for Book, so both patron types show zeros; this view has only the four
    // columns up to the first period.
    EXPECT_EQ(grid(tree), (QStringList{"Adult|0|0|Overall", "Child|0|0|Overall"}));
    tree->SetText(row(tree, 0), 1, "3");
    form.LimitsPageControl->setCurrentIndex(TCheckOutLimits::PatronView);
    EXPECT_EQ(grid(tree)[0], "Adult|25|0|Overall|2|1|Days") << "kept";
    form.LimitsPageControl->setCurrentIndex(TCheckOutLimits::PatronItemView);
    EXPECT_EQ(grid(tree)[0], "Adult|3|0|Overall") << "kept";
    // Another item class shows its own limits; the edits of the first wait for Save.
    choose(form.PatronItemClasses, "DVD");
    EXPECT_EQ(form.Caption(), "Check-Out Limits - DVD");
    EXPECT_EQ(grid(tree)[1], "Child|2|0|Overall");
    choose(form.PatronItemClasses, "Book");
    EXPECT_EQ(grid(tree)[0], "Adult|3|0|Overall");

    form.LimitsPageControl->setCurrentIndex(TCheckOutLimits::PatronLocationView);
    EXPECT_EQ(form.Caption(), "Check-Out Limits - Central Library");
    tree->SetText(row(tree, 1), 1, "4");
    form.LimitsPageControl->setCurrentIndex(TCheckOutLimits::PatronView);
    form.LimitsPageControl->setCurrentIndex(TCheckOutLimits::PatronLocationView);
    EXPECT_EQ(grid(tree)[1], "Child|4|0|Overall|0|0|Overall") << "kept";

    // This view depends on two choices, item class and location, and the caption names both.
    form.LimitsPageControl->setCurrentIndex(TCheckOutLimits::PatronItemLocationView);
    choose(form.PatronLocationItemClasses, "DVD");
    EXPECT_EQ(form.Caption(), "Check-Out Limits - DVD - Central Library");
    EXPECT_EQ(grid(tree)[0], "Adult|5|0|Overall");

    // Out of range or not a number: told, and the limit stays.
    form.LimitsPageControl->setCurrentIndex(TCheckOutLimits::PatronItemGroupView);
    EXPECT_EQ(grid(tree)[0], "Adult|15|0|Overall");
    // Sets a value that differs from the stored 15, so the refusals below must return to the last
    // accepted entry and not to the loaded one.
    tree->SetText(row(tree, 0), 1, "6");
    // 1000000000 is one above the upper limit of 999999999, which itself is accepted below.
    for (const char *bad : {"1000000000", "ten", "-3"}) {
      Scripted().AnswerMessage(mrOk);
      tree->SetText(row(tree, 0), 1, bad);
      EXPECT_EQ(grid(tree)[0], "Adult|6|0|Overall") << bad;
    }
    EXPECT_EQ(Scripted().Messages(), QStringList(3, "Sorry, this field must be >= 0 and <= 999999999."));
    tree->SetText(row(tree, 1), 1, "999999999");
    tree->SetText(row(tree, 1), 3, "Days");

    // Ticks the switch of parameter 118, which the last query expects to find stored as 1.
    form.UsePatronItemGroupLimits->setChecked(true);
    form.SaveBtn->click();
    EXPECT_FALSE(form.isVisible());
  });
  EXPECT_EQ(Rows("select PATRON_TYPE_ID, REGULAR_LIMIT, RESERVE_LIMIT from PATRON_LIMIT order by 1"),
            (QStringList{"ADULT|25|2", "CHILD|10|1"}));
  // Item class 1 was edited, so both its rows are stored, even Child's 0. Class 3 was only looked
  // at: Child's stored 2 remains and no zero row appears for Adult.
  EXPECT_EQ(Rows("select PATRON_TYPE_ID, ITEM_CLASS_ID, LIMIT from PATRON_ITEM_LIMIT order by 1, 2"),
            (QStringList{"ADULT|1|3", "CHILD|1|0", "CHILD|3|2"}));
  EXPECT_EQ(Rows("select PATRON_TYPE_ID, LOCATION_ID, REGULAR_LIMIT from LOCATION_PATRON_LIMIT order by 1"),
            (QStringList{"ADULT|10000|0", "CHILD|10000|4"}));
  // The period is stored as a number: 0 for Overall and 3 for Days.
  EXPECT_EQ(
      Rows("select PATRON_TYPE_ID, LIMIT, LIMIT_PERIOD_TYPE from PATRON_ITEM_CLASS_GROUP_LIMIT order by 1"),
      (QStringList{"ADULT|6|0", "CHILD|999999999|3"}));
  // The switch stored 2, its box left as it showed it, keeps its value.
  EXPECT_EQ(Rows("select PARAMETER_ID, TOGGLE_VALUE from SYSTEM_TOGGLE where PARAMETER_ID in (114, 115, 116, "
                 "117, 118) and INSTITUTION_ID = 1 order by 1"),
            (QStringList{"114|0", "115|0", "116|2", "117|1", "118|1"}));
}

// Limits typed under one library or item class stay when the person looks at another page or
// choice and comes back, and Save stores them with those of the choice shown; a choice only looked
// at stores nothing.
TEST_F(BlockAlertAndLimitsDialogsTest, LimitsTypedUnderAnotherChoiceAreKeptAndSaved)
{
  openLimits([&](TCheckOutLimits &form) {
    TVirtualStringTree *tree = form.LimitTree;
    form.LimitsPageControl->setCurrentIndex(TCheckOutLimits::PatronLocationView);
    // Typed under Central Library, the location that is chosen when the dialog opens.
    tree->SetText(row(tree, 0), 1, "7");
    tree->SetText(row(tree, 0), 6, "Hours");
    choose(form.PatronLocations, "North Branch");
    EXPECT_EQ(grid(tree)[0], "Adult|0|0|Overall|0|0|Overall");
    // Column 4 is the reserve limit. North Branch gets a reserve limit and Central Library a
    // regular one, so values mixed up between the two would show.
    tree->SetText(row(tree, 1), 4, "8");
    form.LimitsPageControl->setCurrentIndex(TCheckOutLimits::PatronItemLocationView);
    choose(form.PatronLocationItemClasses, "DVD");
    tree->SetText(row(tree, 1), 1, "9");
    choose(form.PatronItemLocations, "North Branch");
    form.LimitsPageControl->setCurrentIndex(TCheckOutLimits::PatronView);

    form.LimitsPageControl->setCurrentIndex(TCheckOutLimits::PatronLocationView);
    choose(form.PatronLocations, "Central Library");
    // Coming back must restore the limit and the period typed earlier, not reload the stored
    // zeros.
    EXPECT_EQ(grid(tree)[0], "Adult|7|0|Overall|0|0|Hours");
    choose(form.PatronLocations, "North Branch");
    EXPECT_EQ(grid(tree)[1], "Child|0|0|Overall|8|0|Overall");
    form.LimitsPageControl->setCurrentIndex(TCheckOutLimits::PatronItemLocationView);
    choose(form.PatronItemLocations, "Central Library");
    EXPECT_EQ(grid(tree), (QStringList{"Adult|5|0|Overall", "Child|9|0|Overall"}));
    // Leaves DVD at North Branch as the choice shown at the save; its limits are then stored
    // although they were never edited.
    choose(form.PatronItemLocations, "North Branch");
    form.SaveBtn->click();
    EXPECT_EQ(Scripted().Messages(), QStringList());
    EXPECT_FALSE(form.isVisible());
  });
  // Sorted by location first. The Hours typed for Adult at Central Library is stored as 2 and
  // Child's reserve limit of 8 appears under 20000.
  EXPECT_EQ(
      Rows("select PATRON_TYPE_ID, LOCATION_ID, REGULAR_LIMIT, RESERVE_LIMIT, RESERVE_LIMIT_PERIOD_TYPE "
           "from LOCATION_PATRON_LIMIT order by 2, 1"),
      (QStringList{"ADULT|10000|7|0|2", "CHILD|10000|0|0|0", "ADULT|20000|0|0|0", "CHILD|20000|0|8|0"}))
      << "both libraries edited";
  EXPECT_EQ(Rows("select PATRON_TYPE_ID, ITEM_CLASS_ID, LOCATION_ID, LIMIT from LOCATION_PATRON_ITEM_LIMIT "
                 "order by 3, 1"),
            (QStringList{"ADULT|3|10000|5", "CHILD|3|10000|9", "ADULT|3|20000|0", "CHILD|3|20000|0"}))
      << "Book at the Central Library, only looked at, stores nothing; DVD at the North Branch, shown at the "
         "save, stores its limits";
}

// Another workstation changes or deletes a limit of a view the dialog loaded while it is open: Save
// writes nothing and tells it, every view shows its limits as stored, and the next Save of the
// user's change keeps the other workstation's.
TEST_F(BlockAlertAndLimitsDialogsTest, LimitsChangedElsewhereStopTheSaveAndTheViewsShowThemAsStored)
{
  const struct {
    const char *elsewhere;
    QString child;      // the patron type view's Child row after the refusal
    QString groupAdult; // the item class group view's Adult row after the refusal
    // The regular limits of both patron types followed by Adult's group limit, as they stand after
    // the second save.
    QStringList stored;
  } cases[] = {
      {"update PATRON_LIMIT set REGULAR_LIMIT = 12 where PATRON_TYPE_ID = 'CHILD'",
       "Child|12|0|Overall|1|1|Days", "Adult|15|0|Overall", QStringList{"ADULT|25", "CHILD|12", "ADULT|15"}},
      {"update PATRON_ITEM_CLASS_GROUP_LIMIT set LIMIT = 16 where PATRON_TYPE_ID = 'ADULT'",
       "Child|10|0|Overall|1|1|Days", "Adult|16|0|Overall", QStringList{"ADULT|25", "CHILD|10", "ADULT|16"}},
      {"delete from PATRON_LIMIT where PATRON_TYPE_ID = 'CHILD'", "Child|0|0|Overall|0|0|Overall",
       "Adult|15|0|Overall", QStringList{"ADULT|25", "CHILD|0", "ADULT|15"}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.elsewhere);
    reconnectToFreshDatabase();
    openLimits([&](TCheckOutLimits &form) {
      TVirtualStringTree *tree = form.LimitTree;
      // Edits two views before the outside change. The change touches a row of only one of them,
      // yet the whole save has to be refused.
      tree->SetText(row(tree, 0), 1, "25");
      form.LimitsPageControl->setCurrentIndex(TCheckOutLimits::PatronItemGroupView);
      tree->SetText(row(tree, 0), 1, "6");
      exec(c.elsewhere);
      testsupport::ExpectChangedElsewhereRefusal(FPath, form.SaveBtn);
      ASSERT_TRUE(form.isVisible());
      // The refusal also brings the dialog back to its first page, though Save was pressed on the
      // group page.
      EXPECT_EQ(form.LimitsPageControl->currentIndex(), TCheckOutLimits::PatronView);
      // Adult shows the stored 20 again: the user's 25 was dropped in the reload, and so was the 6
      // typed in the group view.
      EXPECT_EQ(grid(tree), (QStringList{"Adult|20|0|Overall|2|1|Days", c.child}));
      form.LimitsPageControl->setCurrentIndex(TCheckOutLimits::PatronItemGroupView);
      EXPECT_EQ(grid(tree)[0], c.groupAdult);
      Scripted().ClearRequests();
      form.LimitsPageControl->setCurrentIndex(TCheckOutLimits::PatronView);
      // Only the 25 is typed again, so the group limit must end as 15, or as 16 where it was
      // changed outside.
      tree->SetText(row(tree, 0), 1, "25");
      form.SaveBtn->click();
      EXPECT_EQ(Scripted().Messages(), QStringList()) << "the next save goes through";
      EXPECT_FALSE(form.isVisible());
    });
    // Joins the results of two queries into one list in the order of c.stored. A deleted Child
    // limit comes back as 0, because the save writes the zero shown.
    EXPECT_EQ(
        Rows("select PATRON_TYPE_ID, REGULAR_LIMIT from PATRON_LIMIT order by 1") +
            Rows(
                "select PATRON_TYPE_ID, LIMIT from PATRON_ITEM_CLASS_GROUP_LIMIT where ITEM_CLASS_GROUP_ID = "
                "101 and PATRON_TYPE_ID = 'ADULT'"),
        c.stored);
    Scripted().ClearRequests();
  }
}

TEST_F(BlockAlertAndLimitsDialogsTest, AFailedLimitsSaveIsUndoneToldAndKeepsTheDialogOpen)
{
  testsupport::SweepSaveFaults([&](testsupport::TFaultPoint &point) {
    reconnectToFreshDatabase();
    openLimits([&](TCheckOutLimits &form) {
      // A changed limit, a second loaded view and a switch that had no row give the save writes to
      // several tables, so a fault can strike between them and the undo has to reach across all of
      // them.
      form.LimitTree->SetText(row(form.LimitTree, 0), 1, "30");
      form.LimitsPageControl->setCurrentIndex(TCheckOutLimits::PatronItemGroupView);
      form.UsePatronItemLocationLimits->setChecked(true);
      testsupport::SaveUnderFault(point, FPath, [&] { form.SaveBtn->click(); });
      Scripted().ClearRequests();
      // As with the matrix, only the run without a fault may close the dialog.
      EXPECT_EQ(form.isVisible(), point.Number != 0);
    });
  });
}

} // namespace

// The person types a limit that is no number into the cell: told, and the old limit is shown and
// saved.
TEST_F(BlockAlertAndLimitsDialogsTest, ALimitTypedWrongKeepsTheLimitTheCellHad)
{
  openLimits([&](TCheckOutLimits &form) {
    TVirtualStringTree *tree = form.LimitTree;
    // The click focuses the cell that F2 then opens. The position is relative to the viewport,
    // which is why the event goes there and not to the tree.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->CellRect(row(tree, 0), 1).center());
    QTest::keyClick(tree, Qt::Key_F2);
    // The editor exists as a child of the tree while a cell is being edited; without it the key
    // strokes below would have no target, so the test stops here.
    auto *editor = tree->findChild<QLineEdit *>();
    ASSERT_TRUE(editor && editor->isVisible()) << "F2 opened the cell's editor";
    // Selects the old 20, so that the typed text replaces it instead of being added to it.
    editor->selectAll();
    QTest::keyClicks(editor, "abc25");
    // Return commits the text and brings up the message before the key call comes back, so the
    // answer has to be waiting already.
    Scripted().AnswerMessage(mrOk);
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(Scripted().Messages(), QStringList{"Sorry, this field must be >= 0 and <= 999999999."});
    EXPECT_EQ(grid(tree)[0], "Adult|20|0|Overall|2|1|Days");
    form.SaveBtn->click();
  });
  // Adult's 20 survives the save: the 25 at the end of "abc25" was not picked out as a number.
  EXPECT_EQ(Rows("select PATRON_TYPE_ID, REGULAR_LIMIT from PATRON_LIMIT order by 1"),
            (QStringList{"ADULT|20", "CHILD|10"}));
}
