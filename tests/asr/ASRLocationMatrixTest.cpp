/*
 * Tests the dialogs for one cell of the ASR location matrices: reading room with patron type, and
 * the same with an item class added. The helpers walk the navigation tree down to the cell and
 * open its dialog; a test then edits the controls, presses Save or Apply To, and compares the
 * whole table through patronCells or itemCells. A cell without a row shows defaults and gets its
 * row on the first save. Other tests cover rows changed by another workstation while the dialog is
 * open, numbers and units the controls cannot represent, and saves that fail.
 */
#include "asr/ASRLocationMatrixDlg.h"
#include "circulation/ItemClassSelection.h"
#include "core/DialogTexts.h"
#include "core/NodeKeys.h"
#include "global/InstitutionLocationSelectionFrame.h"
#include "patrons/InstitutionPatronTypeSelectionFrame.h"
#include "platform/ui/Components.h"
#include "platform/ui/VirtualTree.h"
#include "tests/support/Printers.h"
#include "tests/support/db/FaultSweep.h"
#include "tests/support/dialogs/DemoMainWindow.h"
#include "tests/support/dialogs/ListDriver.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace {

using testsupport::Scripted;

// The demo's Central Library (10000, institution 1) is a reading room; the patron types ADULT and
// CHILD and the item classes Book (1), Reference (2) and DVD (3) are the institution's. The demo
// has the cells of ADULT and of ADULT with Book.
class ASRLocationMatrixTest : public TDemoMainWindowTest {
protected:
  // The script list is a parameter so that a derived fixture can add its own schema script to the
  // same helpers.
  explicit ASRLocationMatrixTest(const QStringList &testSchemaFiles = {})
      : TDemoMainWindowTest(testSchemaFiles)
  {}

  // Selects the node and then runs the form's click handler by hand, as a user's click would. A
  // failed ASSERT_NE returns from this helper only, so the caller still goes on to its next click.
  void click(const QString &key, const QString &id)
  {
    TTreeNode *node = findNode(key, id);
    ASSERT_NE(node, nullptr) << key.toStdString() << " " << id.toStdString();
    node->TreeView()->SetSelected(node);
    Form->TreeViewClick(node->TreeView());
  }
  // The Central Library's cell of the patron type, the ASR tree loaded level by level.
  void openPatronCell(const QString &patronType, const std::function<void(TASRLocationPatronDlg &)> &drive)
  {
    // Logs on only when needed, so a test can open several cells in a row and can also call this
    // after reconnecting to a fresh database.
    if (!MainDM->AppLoggedOn)
      connectAdmin();
    // The clicks go from the root downwards and cannot be reordered, since a node is looked up
    // among those its parent's click has loaded. The root's key serves as its id too.
    click(NodeKey::ASRLocationPatron, NodeKey::ASRLocationPatron);
    click(NodeKey::AsrLocationPatronInstitution, "1");
    click(NodeKey::AsrLocationPatronReadingRoom, "10000");
    click(NodeKey::AsrLocationPatronPatronInstitution, "1");
    Open<TASRLocationPatronDlg>(NodeKey::AsrPatronTypeRecord, patronType, drive);
  }
  // Takes the same path as openPatronCell with two more levels, the patron type and the item
  // class's institution. The patron type is fixed to ADULT, so only the item class varies.
  void openItemCell(const QString &itemClass, const std::function<void(TASRLocationPatronItemDlg &)> &drive)
  {
    if (!MainDM->AppLoggedOn)
      connectAdmin();
    click(NodeKey::ASRLocationPatronItem, NodeKey::ASRLocationPatronItem);
    click(NodeKey::AsrLocationPatronItemInstitution, "1");
    click(NodeKey::AsrLocationPatronItemReadingRoom, "10000");
    click(NodeKey::AsrLocationPatronItemPatronInstitution, "1");
    click(NodeKey::AsrLocationPatronItemPatronType, "ADULT");
    click(NodeKey::AsrLocationPatronItemItemInstitution, "1");
    Open<TASRLocationPatronItemDlg>(NodeKey::AsrItemClassRecord, itemClass, drive);
  }
  // A row reads like "10000|ADULT|5|1|1": room, patron type, at most 5 stack requests, seat
  // selection required, modified by user 1. TIMESTAMP is left out, so the expected rows do not
  // depend on the clock.
  QStringList patronCells() const
  {
    return Rows(
        "select LOCATION_ID, PATRON_TYPE_ID, MAX_STACK_REQUESTS, SEAT_SELECTION_REQUIRED, MODIFIED_BY "
        "from ASR_LOCATION_PATRON order by LOCATION_ID, PATRON_TYPE_ID");
  }
  // The demo's row reads "10000|ADULT|1|3|2|1|3|2|1|1": after the three keys come period 3 in unit
  // 2, renewal period 1 in unit 3, 2 renewals, ASR allowed, and user 1.
  QStringList itemCells() const
  {
    return Rows(
        "select LOCATION_ID, PATRON_TYPE_ID, ITEM_CLASS_ID, CONSULTATION_PERIOD, "
        "CONSULTATION_PERIOD_TYPE, RENEWAL_PERIOD, RENEWAL_PERIOD_TYPE, MAX_NUMBER_RENEWALS, ALLOW_ASR, "
        "MODIFIED_BY from ASR_LOCATION_PATRON_ITEM order by LOCATION_ID, PATRON_TYPE_ID, ITEM_CLASS_ID");
  }
  // Two more reading rooms of institution 1: 30000 and 40000.
  void addReadingRooms()
  {
    for (const char *id : {"30000", "40000"}) {
      // One arg call fills all three %1 markers, so the id also serves in the name and as
      // LOCATION_ORDER.
      exec(QStringLiteral(
               "insert into LOCATION (LOCATION_ID, NAME, INSTITUTION_ID, LOCATION_ORDER) values (%1, "
               "'Room %1', 1, %1)")
               .arg(id));
      // The type in LOCATION_VALUES is what makes the location a reading room; the row in LOCATION
      // alone does not say so.
      exec(QStringLiteral("insert into LOCATION_VALUES (LOCATION_ID, ASR_LOCATION_TYPE) values (%1, 2)")
               .arg(id));
    }
  }
  // Selects the first institution's row of each tree.
  static void chooseFirstInstitutions(std::initializer_list<TVirtualStringTree *> trees)
  {
    for (TVirtualStringTree *tree : trees)
      tree->SetSelected(tree->GetFirst(), true);
  }
};

TEST_F(ASRLocationMatrixTest, APatronCellWithoutARowShowsTheDefaultsAndSavingWritesOneRow)
{
  openPatronCell("ADULT", [](TASRLocationPatronDlg &dlg) {
    EXPECT_EQ(dlg.MaxStackRequestsEdit->text(), "5");
    EXPECT_TRUE(dlg.SeatSelectionCheckBox->isChecked());
    EXPECT_TRUE(dlg.StatusBar->SimpleText().startsWith("Last modified at "))
        << dlg.StatusBar->SimpleText().toStdString();
  });
  // CHILD has no row yet: the dialog shows 0 and an unchecked box, and the status bar says so in
  // place of the time of the last change.
  openPatronCell("CHILD", [](TASRLocationPatronDlg &dlg) {
    EXPECT_EQ(dlg.Caption(),
              "Central Library [Quarnell Demo Library] + Child (CHILD) [Quarnell Demo Library] Matrix");
    EXPECT_EQ(dlg.MaxStackRequestsEdit->text(), "0");
    EXPECT_FALSE(dlg.SeatSelectionCheckBox->isChecked());
    EXPECT_EQ(dlg.StatusBar->SimpleText(), "NOT SET!");
    dlg.MaxStackRequestsEdit->setText("2");
    dlg.SeatSelectionCheckBox->setChecked(true);
    dlg.SaveButton->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  EXPECT_EQ(patronCells(), QStringList({"10000|ADULT|5|1|1", "10000|CHILD|2|1|1"}));
  // The second save finds the row the first one wrote and has to update it, so the table still
  // holds two rows and only the seat flag goes from 1 to 0.
  openPatronCell("CHILD", [](TASRLocationPatronDlg &dlg) {
    EXPECT_EQ(dlg.MaxStackRequestsEdit->text(), "2");
    dlg.SeatSelectionCheckBox->setChecked(false);
    dlg.SaveButton->click();
  });
  EXPECT_EQ(patronCells(), QStringList({"10000|ADULT|5|1|1", "10000|CHILD|2|0|1"}));
}

// Another workstation changes or adds the cell's row while its dialog is open: Save writes nothing
// and tells it, the dialog shows the row as stored, and the next Save of the user's change is stored.
TEST_F(ASRLocationMatrixTest, ACellChangedElsewhereStopsTheSaveAndTheDialogShowsItAsStored)
{
  // The stored rows combine both sides: the number comes from the other workstation and the
  // cleared seat flag from the user's second try. MODIFIED_BY ends as 1, also where the other
  // workstation had inserted the row with 2.
  const struct {
    QString patronType;
    const char *elsewhere;
    QString shown; // the maximum of stack requests after the refusal
    QStringList stored;
  } cases[] = {
      {"ADULT",
       "update ASR_LOCATION_PATRON set MAX_STACK_REQUESTS = 7 where PATRON_TYPE_ID = 'ADULT'",
       "7",
       {"10000|ADULT|7|0|1"}},
      {"CHILD",
       "insert into ASR_LOCATION_PATRON (LOCATION_ID, PATRON_TYPE_ID, MAX_STACK_REQUESTS, "
       "SEAT_SELECTION_REQUIRED, MODIFIED_BY, TIMESTAMP) values (10000, 'CHILD', 3, 1, 2, sysdate)",
       "3",
       {"10000|ADULT|5|1|1", "10000|CHILD|3|0|1"}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.elsewhere);
    reconnectToFreshDatabase();
    openPatronCell(c.patronType, [&](TASRLocationPatronDlg &dlg) {
      // For ADULT this is a real edit, as the demo's flag is set. For CHILD the box is unchecked
      // by default, so there the refusal comes from the new row alone.
      dlg.SeatSelectionCheckBox->setChecked(false);
      exec(c.elsewhere);
      testsupport::ExpectChangedElsewhereRefusal(FPath, dlg.SaveButton);
      ASSERT_TRUE(dlg.isVisible());
      EXPECT_EQ(dlg.MaxStackRequestsEdit->text(), c.shown);
      // The flag is set in the stored row in both cases, so a checked box shows that the user's
      // unchecking was replaced by the stored value. The edit therefore has to be made again
      // below.
      EXPECT_TRUE(dlg.SeatSelectionCheckBox->isChecked());
      // The refusal's message is dropped here so that the empty list expected below speaks for the
      // second save alone.
      Scripted().ClearRequests();
      dlg.SeatSelectionCheckBox->setChecked(false);
      dlg.SaveButton->click();
      EXPECT_EQ(Scripted().Messages(), QStringList()) << "the next save goes through";
      EXPECT_FALSE(dlg.isVisible());
    });
    EXPECT_EQ(patronCells(), c.stored);
    Scripted().ClearRequests();
  }
  reconnectToFreshDatabase();
  // The same rule for an item cell: the user's edit and the other workstation's change touch
  // different columns, and the save is still refused and the period reloaded as 9.
  openItemCell("1", [&](TASRLocationPatronItemDlg &dlg) {
    dlg.AllowASRCheckBox->setChecked(!dlg.AllowASRCheckBox->isChecked());
    exec("update ASR_LOCATION_PATRON_ITEM set CONSULTATION_PERIOD = 9 where ITEM_CLASS_ID = 1");
    Scripted().AnswerMessage(mrOk);
    dlg.SaveButton->click();
    EXPECT_EQ(Scripted().Messages(), QStringList{DialogText::ChangedElsewhere});
    EXPECT_EQ(dlg.ConsultationPeriodEdit->text(), "9");
  });
}

TEST_F(ASRLocationMatrixTest, AnUnchangedSaveKeepsNumbersLongerThanTheirEditsTake)
{
  // 12345 and -1000 are both five characters long. Were the text cut to the edit's length on
  // loading, an unchanged save would write the shortened number back.
  exec("update ASR_LOCATION_PATRON set MAX_STACK_REQUESTS = 12345 where LOCATION_ID = 10000 and "
       "PATRON_TYPE_ID = 'ADULT'");
  exec("update ASR_LOCATION_PATRON_ITEM set CONSULTATION_PERIOD = -1000, RENEWAL_PERIOD = 12345, "
       "MAX_NUMBER_RENEWALS = -1000 where LOCATION_ID = 10000 and PATRON_TYPE_ID = 'ADULT' and "
       "ITEM_CLASS_ID = 1");
  // Taken before the dialogs open, so the comparison at the end covers all the selected columns,
  // including the -1000 renewals that no check on an edit looks at.
  const QStringList patrons = patronCells();
  const QStringList items = itemCells();
  openPatronCell("ADULT", [](TASRLocationPatronDlg &dlg) {
    EXPECT_EQ(dlg.MaxStackRequestsEdit->text(), "12345");
    dlg.SaveButton->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  openItemCell("1", [](TASRLocationPatronItemDlg &dlg) {
    EXPECT_EQ(dlg.ConsultationPeriodEdit->text(), "-1000");
    EXPECT_EQ(dlg.RenewalPeriodEdit->text(), "12345");
    dlg.SaveButton->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  EXPECT_EQ(patronCells(), patrons);
  EXPECT_EQ(itemCells(), items);
}

// A unit no item of the lists stands for (another program's 9, 5, 0) shows none and is kept by a save
// that leaves its list (here with a new number of renewals); a unit chosen is stored.
TEST_F(ASRLocationMatrixTest, AUnitTheListsLackIsKeptUntilOneIsChosen)
{
  const QString units =
      QStringLiteral("select MAX_NUMBER_RENEWALS, CONSULTATION_PERIOD_TYPE, RENEWAL_PERIOD_TYPE from "
                     "ASR_LOCATION_PATRON_ITEM "
                     "where LOCATION_ID = 10000 and PATRON_TYPE_ID = 'ADULT' and ITEM_CLASS_ID = 1");
  // The first pair gives 10 renewals and is expected back as "10|9|5", the second gives 1 and
  // "1|0|9". The second pass updates the same row, so no fresh database is needed.
  for (const auto &codes : {std::pair{9, 5}, std::pair{0, 9}}) {
    const int consultation = codes.first;
    const int renewal = codes.second;
    SCOPED_TRACE(consultation);
    exec(QStringLiteral(
             "update ASR_LOCATION_PATRON_ITEM set CONSULTATION_PERIOD_TYPE = %1, RENEWAL_PERIOD_TYPE = "
             "%2 where LOCATION_ID = 10000 and PATRON_TYPE_ID = 'ADULT' and ITEM_CLASS_ID = 1")
             .arg(consultation)
             .arg(renewal));
    openItemCell("1", [&](TASRLocationPatronItemDlg &dlg) {
      // Index -1 means that no item is selected. Index 0 is stored as 1 and index 3 as 4, so
      // neither 0 nor 9 has an item to show.
      EXPECT_EQ(dlg.ConsultationPeriodTypeComboBox->currentIndex(), -1);
      EXPECT_EQ(dlg.RenewalPeriodTypeComboBox->currentIndex(), -1);
      // Changes another column, so the save has something to write and the kept units are not just
      // the result of a save that did nothing.
      dlg.MaxNumberOfRenewalsEdit->setText(QString::number(consultation + 1));
      dlg.SaveButton->click();
      EXPECT_FALSE(dlg.isVisible());
    });
    EXPECT_EQ(Rows(units),
              QStringList{QStringLiteral("%1|%2|%3").arg(consultation + 1).arg(consultation).arg(renewal)});
  }
  openItemCell("1", [](TASRLocationPatronItemDlg &dlg) {
    // Index 2 is stored as 3. The consultation unit is left alone and keeps the 0 from the last
    // pass, which gives "1|0|3".
    dlg.RenewalPeriodTypeComboBox->setCurrentIndex(2);
    dlg.SaveButton->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  EXPECT_EQ(Rows(units), QStringList{"1|0|3"});
}

// The periods, renewals and stack requests are NUMBER(10): a value another program stored past 32
// bits (a period of 3000000000) is shown as stored and an unchanged Save keeps it, never wrapped.
TEST_F(ASRLocationMatrixTest, NumbersPast32BitsAreShownAndKeptByAnUnchangedSave)
{
  // 9999999999 is the largest value ten digits can hold. Cut to 32 bits it would become
  // 1410065407.
  exec("update ASR_LOCATION_PATRON set MAX_STACK_REQUESTS = 9999999999 where LOCATION_ID = 10000 and "
       "PATRON_TYPE_ID = 'ADULT'");
  // 3000000000 would wrap to -1294967296 in a signed 32-bit integer, and 2147483648 is the first
  // value above that type's range. The renewal period covers the negative end with ten digits.
  exec("update ASR_LOCATION_PATRON_ITEM set CONSULTATION_PERIOD = 3000000000, RENEWAL_PERIOD = -9999999999, "
       "MAX_NUMBER_RENEWALS = 2147483648 where LOCATION_ID = 10000 and PATRON_TYPE_ID = 'ADULT' and "
       "ITEM_CLASS_ID = 1");
  const QStringList patrons = patronCells();
  const QStringList items = itemCells();
  openPatronCell("ADULT", [](TASRLocationPatronDlg &dlg) {
    EXPECT_EQ(dlg.MaxStackRequestsEdit->text(), "9999999999");
    dlg.SaveButton->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  openItemCell("1", [](TASRLocationPatronItemDlg &dlg) {
    EXPECT_EQ(dlg.ConsultationPeriodEdit->text(), "3000000000");
    EXPECT_EQ(dlg.RenewalPeriodEdit->text(), "-9999999999");
    EXPECT_EQ(dlg.MaxNumberOfRenewalsEdit->text(), "2147483648");
    dlg.SaveButton->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  // The check for whole numbers has to accept these texts as well: a message here would mean that
  // it stops at 32 bits.
  EXPECT_EQ(Scripted().Messages(), QStringList());
  EXPECT_EQ(patronCells(), patrons);
  EXPECT_EQ(itemCells(), items);
}

TEST_F(ASRLocationMatrixTest, AnItemCellWithoutARowShowsTheDefaultsAndSavingWritesOneRow)
{
  // The demo's cell for Book sorts before the one for Reference and has to stay the same through
  // both saves.
  const QString demoCell = "10000|ADULT|1|3|2|1|3|2|1|1";
  openItemCell("2", [](TASRLocationPatronItemDlg &dlg) {
    EXPECT_EQ(dlg.Caption(),
              "Central Library [Quarnell Demo Library] + Adult (ADULT) [Quarnell Demo Library] + "
              "Reference [Quarnell Demo Library] Matrix");
    // A cell without a row starts with one hour, one hour of renewal, one renewal and ASR not
    // allowed, unlike the patron cell, whose number starts at 0.
    EXPECT_EQ(dlg.ConsultationPeriodEdit->text(), "1");
    EXPECT_EQ(dlg.ConsultationPeriodTypeComboBox->currentText(), "Hours");
    EXPECT_EQ(dlg.RenewalPeriodEdit->text(), "1");
    EXPECT_EQ(dlg.RenewalPeriodTypeComboBox->currentText(), "Hours");
    EXPECT_EQ(dlg.MaxNumberOfRenewalsEdit->text(), "1");
    EXPECT_FALSE(dlg.AllowASRCheckBox->isChecked());
    EXPECT_EQ(dlg.StatusBar->SimpleText(), "NOT SET!");
    dlg.ConsultationPeriodEdit->setText("30");
    dlg.ConsultationPeriodTypeComboBox->setCurrentIndex(0);
    dlg.RenewalPeriodTypeComboBox->setCurrentIndex(3);
    dlg.AllowASRCheckBox->setChecked(true);
    dlg.SaveButton->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  // 30 in unit 1 (Minutes) and 1 in unit 4 (Years). The renewal period and the number of renewals
  // were not touched, so their defaults of 1 are stored as shown.
  EXPECT_EQ(itemCells(), QStringList({demoCell, "10000|ADULT|2|30|1|1|4|1|1|1"}));
  openItemCell("2", [](TASRLocationPatronItemDlg &dlg) {
    EXPECT_EQ(dlg.ConsultationPeriodTypeComboBox->currentText(), "Minutes");
    EXPECT_EQ(dlg.RenewalPeriodTypeComboBox->currentText(), "Years");
    // Saving the row just as it was loaded must neither add a row nor shift a unit, which would
    // show if loading and saving mapped the list index differently.
    dlg.SaveButton->click();
  });
  EXPECT_EQ(itemCells(), QStringList({demoCell, "10000|ADULT|2|30|1|1|4|1|1|1"}));
}

TEST_F(ASRLocationMatrixTest, ATextThatIsNoWholeNumberIsToldAndKeepsTheDialogOpen)
{
  openItemCell("3", [](TASRLocationPatronItemDlg &dlg) {
    dlg.RenewalPeriodEdit->setText("1.5");
    Scripted().AnswerMessage(mrOk);
    dlg.SaveButton->click();
    EXPECT_EQ(Scripted().Messages(), QStringList({"'1.5' is not a valid integer value"}));
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.RenewalPeriodEdit->text(), "1.5");
    // Without this the message of Save would still be in the list and the check after Apply To
    // would find two.
    Scripted().ClearRequests();
    Scripted().AnswerMessage(mrOk);
    // Apply To checks the numbers first: a message is what has to be answered here, not the dialog
    // for choosing targets.
    dlg.ApplyToBtn->click();
    EXPECT_EQ(Scripted().Messages(), QStringList({"'1.5' is not a valid integer value"}));
  });
  // DVD had no row before, and neither the refused Save nor the refused Apply To has given it one.
  EXPECT_EQ(itemCells(), QStringList({"10000|ADULT|1|3|2|1|3|2|1|1"}));
}

TEST_F(ASRLocationMatrixTest, ApplyingToThreeRoomsAndTwoPatronTypesWritesSixCellsKeepingTheirKeys)
{
  addReadingRooms();
  // One of the six targets already has a row with other values and another user. It has to end as
  // 3, 1 and user 1 like the rest, without a second row for the same key.
  exec("insert into ASR_LOCATION_PATRON (LOCATION_ID, PATRON_TYPE_ID, MAX_STACK_REQUESTS, "
       "SEAT_SELECTION_REQUIRED, MODIFIED_BY) values (30000, 'CHILD', 9, 0, 7)");
  openPatronCell("ADULT", [](TASRLocationPatronDlg &dlg) {
    dlg.MaxStackRequestsEdit->setText("3");
    dlg.SeatSelectionCheckBox->setChecked(true);
    Scripted().AnswerModal([](TForm &form) {
      auto &apply = dynamic_cast<TASRLocationPatronApplySettingsDlg &>(form);
      EXPECT_EQ(apply.Caption(), "Apply ASR Location + Patron Settings");
      EXPECT_FALSE(apply.OKBtn->isEnabled());
      chooseFirstInstitutions({apply.LocationSelectionFrame->LocationTree});
      // A room alone is not enough: OK needs a choice in both trees, so it is enabled only after
      // the patron types are selected too.
      EXPECT_FALSE(apply.OKBtn->isEnabled());
      chooseFirstInstitutions({apply.PatronTypeSelectionFrame->PatronTypeTree});
      EXPECT_TRUE(apply.OKBtn->isEnabled());
      apply.OKBtn->click();
    });
    dlg.ApplyToBtn->click();
    // Unlike Save, Apply To leaves the dialog open.
    EXPECT_TRUE(dlg.isVisible());
  });
  // Three rooms times two patron types. The demo's own ADULT row is among the targets and goes
  // from 5 to 3.
  EXPECT_EQ(patronCells(), QStringList({"10000|ADULT|3|1|1", "10000|CHILD|3|1|1", "30000|ADULT|3|1|1",
                                        "30000|CHILD|3|1|1", "40000|ADULT|3|1|1", "40000|CHILD|3|1|1"}));
}

// Apply To with the dialog's own cell among the targets commits the cell: the dialog counts it as
// read, so its next Save goes through with the user's edit.
TEST_F(ASRLocationMatrixTest, ApplyingToTheOwnCellLeavesTheNextSaveToGoThrough)
{
  openPatronCell("ADULT", [](TASRLocationPatronDlg &dlg) {
    dlg.MaxStackRequestsEdit->setText("3");
    Scripted().AnswerModal([](TForm &form) {
      auto &apply = dynamic_cast<TASRLocationPatronApplySettingsDlg &>(form);
      chooseFirstInstitutions(
          {apply.LocationSelectionFrame->LocationTree, apply.PatronTypeSelectionFrame->PatronTypeTree});
      apply.OKBtn->click();
    });
    dlg.ApplyToBtn->click();
    // Edited after the apply run, so the save has to write over the 3 that Apply To has just
    // stored. If the dialog still compared with the 5 it first read, it would take its own write
    // for another workstation's.
    dlg.MaxStackRequestsEdit->setText("5");
    dlg.SaveButton->click();
    EXPECT_EQ(Scripted().Messages(), QStringList()) << "no change of another workstation";
    EXPECT_FALSE(dlg.isVisible());
  });
  // The save reaches only the dialog's own cell; CHILD keeps the 3 from the apply run.
  EXPECT_EQ(Rows("select PATRON_TYPE_ID, MAX_STACK_REQUESTS from ASR_LOCATION_PATRON order by 1"),
            QStringList({"ADULT|5", "CHILD|3"}));

  openItemCell("1", [](TASRLocationPatronItemDlg &dlg) {
    dlg.MaxNumberOfRenewalsEdit->setText("2");
    Scripted().AnswerModal([](TForm &form) {
      auto &apply = dynamic_cast<TASRLocPatronItemMatrixApplySettingsDlg &>(form);
      chooseFirstInstitutions({apply.LocationSelectionFrame->LocationTree,
                               apply.PatronTypeSelectionFrame->PatronTypeTree,
                               apply.ItemClassSelectionFrame->ItemClassTree});
      apply.OKBtn->click();
    });
    dlg.ApplyToBtn->click();
    dlg.MaxNumberOfRenewalsEdit->setText("4");
    dlg.SaveButton->click();
    EXPECT_EQ(Scripted().Messages(), QStringList()) << "no change of another workstation";
    EXPECT_FALSE(dlg.isVisible());
  });
  // The apply run gave the three item classes 2 renewals, and the later save raised only Book, the
  // dialog's own cell, to 4.
  EXPECT_EQ(
      Rows("select MAX_NUMBER_RENEWALS from ASR_LOCATION_PATRON_ITEM where PATRON_TYPE_ID = 'ADULT' order by "
           "ITEM_CLASS_ID"),
      QStringList({"4", "2", "2"}));
}

TEST_F(ASRLocationMatrixTest, ApplyingWithFourItemClassesWritesTwentyFourCells)
{
  addReadingRooms();
  // The fourth item class beside the demo's three; it belongs to institution 1, so selecting that
  // institution's row includes it.
  exec("insert into ITEM_CLASS (ITEM_CLASS_ID, NAME, CLASS_TYPE, MEDIA_TYPE, INSTITUTION_ID) values (4, "
       "'Map', 0, "
       "1, 1)");
  openItemCell("3", [](TASRLocationPatronItemDlg &dlg) {
    dlg.MaxNumberOfRenewalsEdit->setText("2");
    dlg.AllowASRCheckBox->setChecked(true);
    Scripted().AnswerModal([](TForm &form) {
      auto &apply = dynamic_cast<TASRLocPatronItemMatrixApplySettingsDlg &>(form);
      EXPECT_EQ(apply.Caption(), "Apply ASR Location + Patron + Item Settings");
      chooseFirstInstitutions(
          {apply.LocationSelectionFrame->LocationTree, apply.PatronTypeSelectionFrame->PatronTypeTree});
      // Two of the three trees are not enough here; OK waits for the item classes as well.
      EXPECT_FALSE(apply.OKBtn->isEnabled());
      chooseFirstInstitutions({apply.ItemClassSelectionFrame->ItemClassTree});
      EXPECT_TRUE(apply.OKBtn->isEnabled());
      apply.OKBtn->click();
    });
    dlg.ApplyToBtn->click();
  });
  const QStringList cells = itemCells();
  // Three rooms times two patron types times four item classes.
  EXPECT_EQ(cells.size(), 24);
  for (const QString &cell : cells)
    EXPECT_TRUE(cell.endsWith("|1|2|1|2|2|1|1")) << cell.toStdString();
  // This is the demo's own cell, which held period 3 and a renewal unit of 3 before: the run
  // overwrites the whole row and not only the fields edited in the dialog.
  EXPECT_EQ(cells.first(), "10000|ADULT|1|1|2|1|2|2|1|1");
  EXPECT_EQ(cells.last(), "40000|CHILD|4|1|2|1|2|2|1|1");
}

TEST_F(ASRLocationMatrixTest, AFailedSaveIsUndoneToldAndKeepsTheDialogOpen)
{
  testsupport::SweepSaveFaults([&](testsupport::TFaultPoint &point) {
    // CHILD has to be without a row at each fault point, so a row written by an earlier run must
    // not carry over.
    reconnectToFreshDatabase();
    openPatronCell("CHILD", [&](TASRLocationPatronDlg &dlg) {
      dlg.MaxStackRequestsEdit->setText("12");
      testsupport::SaveUnderFault(point, FPath, [&] { dlg.SaveButton->click(); });
      // Point number 0 is the run without a failure. Error code 3113 is left out of these checks,
      // here also of the one that the dialog stays open.
      if (point.Number && point.ErrorCode != 3113) {
        EXPECT_EQ(Scripted().Messages(), QStringList({"The database was not updated"}));
        EXPECT_TRUE(dlg.isVisible());
        // The typed number has to survive the failure, so the user can try again without entering
        // it anew.
        EXPECT_EQ(dlg.MaxStackRequestsEdit->text(), "12");
      }
      Scripted().ClearRequests();
    });
  });
}

// An apply run whose second cell fails: that cell is undone and told, and the run goes on.
class ASRLocationMatrixRefusedCellTest : public ASRLocationMatrixTest {
protected:
  // With this script in place the cell of room 10000 and CHILD cannot be written; the other
  // targets can.
  ASRLocationMatrixRefusedCellTest()
      : ASRLocationMatrixTest({QStringLiteral("tests/asr/schema/test-refused-cell.sql")})
  {}
};

TEST_F(ASRLocationMatrixRefusedCellTest, AFailedCellIsToldAndTheNextCellsAreWritten)
{
  addReadingRooms();
  openPatronCell("ADULT", [](TASRLocationPatronDlg &dlg) {
    dlg.MaxStackRequestsEdit->setText("4");
    Scripted().AnswerModal([](TForm &form) {
      auto &apply = dynamic_cast<TASRLocationPatronApplySettingsDlg &>(form);
      chooseFirstInstitutions(
          {apply.LocationSelectionFrame->LocationTree, apply.PatronTypeSelectionFrame->PatronTypeTree});
      // Queued after the choices and before OK, because the message comes up while the click on OK
      // is still writing the cells.
      Scripted().AnswerMessage(mrOk);
      apply.OKBtn->click();
      // One message for six cells: the refused one is told and the others raise nothing.
      EXPECT_EQ(Scripted().Messages(), QStringList({"The database was not updated"}));
    });
    dlg.ApplyToBtn->click();
  });
  // Five of the six targets. The one refused comes second, right after 10000 with ADULT, so the
  // four rows behind it show that the run did not stop there.
  EXPECT_EQ(patronCells(), QStringList({"10000|ADULT|4|1|1", "30000|ADULT|4|1|1", "30000|CHILD|4|1|1",
                                        "40000|ADULT|4|1|1", "40000|CHILD|4|1|1"}));
  // The undone cell must not leave its transaction open, or later writes in the session would
  // become part of it.
  EXPECT_FALSE(MainDM->MainSession->InTransaction());
}

} // namespace
