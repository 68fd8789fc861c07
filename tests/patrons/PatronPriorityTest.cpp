/*
 * Opens the dialog that ranks other institutions' patron types and the one that holds a type's
 * request queue number, works their controls, and compares what they show with what the tables
 * then hold. SetUp adds rows before a dialog opens, and openPriority or openValue passes the open
 * dialog to a lambda that edits and saves. Checks inside the lambda see the live dialog; those
 * after it read the database through Rows or stored. Where a save raises a message, its answer is
 * queued before the click and the recorded requests are cleared afterwards. Two tests hand the
 * same steps to a sweep that makes the save fail at numbered points.
 */
#include "core/MainDataModule.h"
#include "core/NodeKeys.h"
#include "patrons/CircPatronTypePriority.h"
#include "patrons/InstitutionPatronType.h"
#include "platform/ui/Components.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/TextLimit.h"
#include "shell/MainForm.h"
#include "tests/patrons/PatronsDialogTest.h"
#include "tests/support/Printers.h"
#include "tests/support/db/FaultSweep.h"
#include "tests/support/dialogs/ListDriver.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

namespace {

using testsupport::Scripted;

const QString emptyValue = QStringLiteral("Invalid entry. Value must not be empty");

// The demo institution 1 (Adult, Child) and two more: 2 North (Staff, Guest) and 3 South
// (Visitor); institution 1 serves Guest first, and a stray row of its own Adult is in its list.
class PatronPriorityTest : public TPatronsDialogTest {
protected:
  void SetUp() override { addInstitutions(); }

  void addInstitutions()
  {
    // Institutions come first, then their patron types, then the priority rows, so each row names
    // only ids that are already there. The order numbers 0 and 1 matter: the tests later check how
    // Save renumbers them.
    for (const char *sql :
         {"insert into INSTITUTION (INSTITUTION_ID, INSTITUTION_NAME) values (2, 'North')",
          "insert into INSTITUTION (INSTITUTION_ID, INSTITUTION_NAME) values (3, 'South')",
          "insert into PATRON_TYPE (PATRON_TYPE_ID, INSTITUTION_ID, NAME) values ('STAFF', 2, 'Staff')",
          "insert into PATRON_TYPE (PATRON_TYPE_ID, INSTITUTION_ID, NAME) values ('GUEST', 2, 'Guest')",
          "insert into PATRON_TYPE (PATRON_TYPE_ID, INSTITUTION_ID, NAME) values ('VISIT', 3, 'Visitor')",
          "insert into PATRON_TYPE_PRIORITY (INSTITUTION_ID, PATRON_TYPE_ID, PATRON_TYPE_ORDER) values (1, "
          "'GUEST', 0)",
          "insert into PATRON_TYPE_PRIORITY (INSTITUTION_ID, PATRON_TYPE_ID, PATRON_TYPE_ORDER) values (1, "
          "'ADULT', 1)"})
      exec(sql);
  }

  void openPriority(const std::function<void(TCircPatronTypePriorityForm &)> &drive)
  {
    Open<TCircPatronTypePriorityForm>(NodeKey::CircPatronTypePriority, drive);
  }
  // The patron types of institution 1 under "Patron Type Values" load as the mouse loads them.
  void openValue(const QString &code, const std::function<void(TInstitutionPatronTypeDlg &)> &drive)
  {
    // The clicks below need the main window's tree, so the logon has to come before them. A second
    // call in the same test finds the application logged on and skips it.
    if (!MainDM->AppLoggedOn)
      connectAdmin();
    // From the top down: the group node, then institution 1, and only then the record that Open
    // looks for under it.
    click(NodeKey::CircPatronTypeValues);
    click(NodeKey::CircPatronTypeValuesInstitution, "1");
    Open<TInstitutionPatronTypeDlg>(NodeKey::CircPatronTypeValuesRecord, code, drive);
  }

  void click(const QString &key, const QString &id = QString())
  {
    TTreeNode *node = findNode(key, id);
    // A fatal assertion leaves only this helper, not the test that called it, so after a missing
    // node the caller still goes on to its next step. The key and id in the text tell which step
    // was the first to fail.
    ASSERT_TRUE(node) << key.toStdString() << " " << id.toStdString();
    Form->CirculationTree->SetSelected(node);
    Form->TreeViewClick(Form->CirculationTree);
  }
  static QStringList lines(QListWidget *box)
  {
    QStringList result;
    for (int row = 0; row < box->count(); ++row)
      result << box->item(row)->text();
    return result;
  }
  static void select(QListWidget *box, std::initializer_list<int> rows)
  {
    // Clearing first makes the given rows the whole selection, whatever an earlier step left. Each
    // row must exist, because QListWidget::item answers null outside the list and the result is
    // used unchecked.
    box->clearSelection();
    for (int row : rows)
      box->item(row)->setSelected(true);
  }
  QStringList stored() const
  {
    // Each row comes back as one text with its columns joined by a bar, such as "GUEST|0", in
    // priority order, so an index into the result is also a position in the list.
    return Rows("select PATRON_TYPE_ID, PATRON_TYPE_ORDER from PATRON_TYPE_PRIORITY where INSTITUTION_ID = 1 "
                "order by PATRON_TYPE_ORDER");
  }
};

TEST_F(PatronPriorityTest, ThePriorityFormListsOtherInstitutionsTypesAndTheDefault)
{
  exec("update INSTITUTION set DEFAULT_PATRON_TYPE = 'CHILD' where INSTITUTION_ID = 1");
  openPriority([](TCircPatronTypePriorityForm &dlg) {
    EXPECT_EQ(dlg.windowTitle(), "Patron Type Priority - " + MainDM->InstitutionName);
    // Own types are in neither list, whatever the table holds.
    EXPECT_EQ(lines(dlg.PatronTypeListBox), QStringList({"Guest (GUEST) [North]"}));
    QStringList available = lines(dlg.AvailableTypesListBox);
    // Sorted here so that the check does not depend on the order in which the dialog lists the
    // available types.
    available.sort();
    EXPECT_EQ(available, QStringList({"Staff (STAFF) [North]", "Visitor (VISIT) [South]"}));
    // The combo offers just the institution's own two types, Adult and Child, the reverse of the
    // two list boxes. An assertion, since the text checked next means little with other entries.
    ASSERT_EQ(dlg.DefaultTypeCombo->count(), 2);
    EXPECT_EQ(dlg.DefaultTypeCombo->currentText(), "Child (CHILD)");
    EXPECT_TRUE(dlg.StatusBar->SimpleText().startsWith("Last modified at "))
        << dlg.StatusBar->SimpleText().toStdString();
    EXPECT_EQ(dlg.PatronTypeUpBtn->toolTip(), "Move Selected Tag Up");
  });
}

TEST_F(PatronPriorityTest, MovedTypesKeepTheirOrderAndSaveFromZeroWithoutADefault)
{
  openPriority([](TCircPatronTypePriorityForm &dlg) {
    // Both available lines at once, top to bottom, to the end of the list.
    const QStringList available = lines(dlg.AvailableTypesListBox);
    // The available texts were copied before the move because the click empties that box; the
    // later checks build their expected order from the copy.
    select(dlg.AvailableTypesListBox, {0, 1});
    dlg.AddTypesBtn->click();
    EXPECT_EQ(lines(dlg.PatronTypeListBox), QStringList({"Guest (GUEST) [North]"}) + available);
    EXPECT_EQ(dlg.AvailableTypesListBox->count(), 0);

    // The last line up by Ctrl+Up: it changes places with the one above and stays selected.
    dlg.PatronTypeListBox->setCurrentRow(2);
    // Row 2 and row 1 trade places, so Guest, A, B becomes Guest, B, A, and the current row
    // follows the moved line to 1.
    QTest::keyClick(dlg.PatronTypeListBox, Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(lines(dlg.PatronTypeListBox),
              QStringList({"Guest (GUEST) [North]", available[1], available[0]}));
    EXPECT_EQ(dlg.PatronTypeListBox->currentRow(), 1);
    // The first line cannot go up, the last not down.
    dlg.PatronTypeListBox->setCurrentRow(0);
    dlg.PatronTypeUpBtn->click();
    dlg.PatronTypeListBox->setCurrentRow(2);
    dlg.PatronTypeDownBtn->click();
    EXPECT_EQ(lines(dlg.PatronTypeListBox),
              QStringList({"Guest (GUEST) [North]", available[1], available[0]}));

    // Guest back to the available list by Ctrl+Right.
    select(dlg.PatronTypeListBox, {0});
    QTest::keyClick(dlg.PatronTypeListBox, Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(lines(dlg.AvailableTypesListBox), QStringList({"Guest (GUEST) [North]"}));
    dlg.SaveButton->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  // Guest held number 0 and has left, so the two remaining types are numbered afresh as 0 and 1.
  // Only the ends of the rows are compared, because which type stands first depends on the order
  // they were listed in. The size is asserted before the rows are indexed.
  ASSERT_EQ(stored().size(), 2);
  EXPECT_TRUE(stored()[0].endsWith("|0"));
  EXPECT_TRUE(stored()[1].endsWith("|1"));
  // Nobody touched the default combo, and saving must not turn that into a choice: the column
  // stays null.
  EXPECT_EQ(Rows("select count(*) from INSTITUTION where INSTITUTION_ID = 1 and DEFAULT_PATRON_TYPE is null"),
            QStringList({"1"}));
}

TEST_F(PatronPriorityTest, ADoubleClickAddsAndTheChosenDefaultIsSaved)
{
  openPriority([](TCircPatronTypePriorityForm &dlg) {
    const QString first = lines(dlg.AvailableTypesListBox)[0];
    select(dlg.AvailableTypesListBox, {0});
    // The signal is emitted directly with the selected item, so this exercises the dialog's
    // reaction to a double click without depending on mouse positions.
    emit dlg.AvailableTypesListBox->itemDoubleClicked(dlg.AvailableTypesListBox->item(0));
    EXPECT_EQ(lines(dlg.PatronTypeListBox).last(), first);
    dlg.DefaultTypeCombo->setCurrentIndex(dlg.DefaultTypeCombo->findText("Adult (ADULT)"));
    dlg.SaveButton->click();
  });
  // Guest and the added type remain. The table also held two rows before, Guest and the stray
  // Adult, so the count alone would not show the change; the added type has taken Adult's place.
  EXPECT_EQ(stored().size(), 2);
  EXPECT_EQ(stored()[0], "GUEST|0") << "the own institution's stray row goes";
  EXPECT_EQ(Rows("select DEFAULT_PATRON_TYPE from INSTITUTION where INSTITUTION_ID = 1"),
            QStringList({"ADULT"}));
}

// An entry another workstation adds to the priority list, or a number it stores, while the dialog is
// open: Save writes nothing and tells it, the dialog shows what is stored, and the next Save keeps
// the other workstation's change.
TEST_F(PatronPriorityTest, AnEntryOrNumberStoredElsewhereStopsTheSaveAndStays)
{
  openPriority([&](TCircPatronTypePriorityForm &dlg) {
    dlg.DefaultTypeCombo->setCurrentIndex(dlg.DefaultTypeCombo->findText("Adult (ADULT)"));
    // Written after the dialog has loaded its list, so what the dialog remembers and what is
    // stored now differ.
    exec("insert into PATRON_TYPE_PRIORITY (INSTITUTION_ID, PATRON_TYPE_ID, PATRON_TYPE_ORDER) values (1, "
         "'VISIT', 2)");
    testsupport::ExpectChangedElsewhereRefusal(FPath, dlg.SaveButton);
    ASSERT_TRUE(dlg.isVisible());
    EXPECT_EQ(lines(dlg.PatronTypeListBox).size(), 2) << "shown as stored: Guest and Visitor";
    // Drops the refusal's message; otherwise the check after the second save would find it and
    // could not tell whether that save was silent.
    Scripted().ClearRequests();
    // Chosen a second time because the refused save made the dialog show the stored state again,
    // and the first choice was never stored.
    dlg.DefaultTypeCombo->setCurrentIndex(dlg.DefaultTypeCombo->findText("Adult (ADULT)"));
    dlg.SaveButton->click();
    EXPECT_EQ(Scripted().Messages(), QStringList()) << "the next save goes through";
  });
  // Visitor was inserted with number 2, behind Guest 0 and the stray Adult 1. The successful save
  // drops Adult and counts the shown lines from zero, so Visitor ends at 1.
  EXPECT_TRUE(stored().contains("VISIT|1")) << stored().join(", ").toStdString();
  EXPECT_EQ(Rows("select DEFAULT_PATRON_TYPE from INSTITUTION where INSTITUTION_ID = 1"),
            QStringList({"ADULT"}));

  // Child has no row when this dialog opens, so the conflict here is a row that appears, not one
  // that changes. The typed 12 gives way to the 7 stored meanwhile, both on screen and in the
  // table.
  openValue("CHILD", [&](TInstitutionPatronTypeDlg &dlg) {
    dlg.RequestQueueEdit->setText("12");
    exec(
        "insert into INSTITUTION_PATRON_TYPE (INSTITUTION_ID, PATRON_TYPE_ID, REQUEST_QUEUE_PRIORITY) values "
        "(1, 'CHILD', 7)");
    testsupport::ExpectChangedElsewhereRefusal(FPath, dlg.SaveButton);
    EXPECT_EQ(dlg.RequestQueueEdit->text(), "7") << "shown as stored";
  });
  EXPECT_EQ(Rows("select REQUEST_QUEUE_PRIORITY from INSTITUTION_PATRON_TYPE where PATRON_TYPE_ID = 'CHILD'"),
            QStringList({"7"}));
}

TEST_F(PatronPriorityTest, EveryFailureOfThePrioritySaveLeavesListAndDefaultAsTheyWere)
{
  testsupport::SweepListSave<TCircPatronTypePriorityForm>(
      FPath, {.OpenFresh =
                  [&](const std::function<void(TCircPatronTypePriorityForm &)> &drive) {
                    // Each run starts from a fresh database, which lacks the added institutions,
                    // so they must go in again before the dialog loads its lists.
                    reconnectToFreshDatabase();
                    addInstitutions();
                    openPriority(drive);
                  },
              .Edit =
                  [](TCircPatronTypePriorityForm &dlg) {
                    select(dlg.AvailableTypesListBox, {0, 1});
                    dlg.AddTypesBtn->click();
                    dlg.DefaultTypeCombo->setCurrentIndex(1);
                  },
              .Save = [](TCircPatronTypePriorityForm &dlg) { dlg.SaveButton->click(); },
              .After =
                  [](TCircPatronTypePriorityForm &dlg, const testsupport::TFaultPoint &point) {
                    // Point number 0 is the run whose save succeeds and closes the dialog; at each
                    // other point the dialog has to stay open.
                    EXPECT_EQ(dlg.isVisible(), point.Number != 0);
                    // Guest plus the two added types make 3 lines, so an unsaved edit survives the
                    // failure. For error code 3113 the list is not checked, only that the dialog
                    // is still open.
                    if (point.Number && point.ErrorCode != 3113) {
                      EXPECT_EQ(dlg.PatronTypeListBox->count(), 3) << "the user's list stays";
                    }
                  }});
}

TEST_F(PatronPriorityTest, ATypeWithoutARowShowsZeroAndSavingWritesTheNumber)
{
  openValue("CHILD", [](TInstitutionPatronTypeDlg &dlg) {
    EXPECT_EQ(dlg.RequestQueueEdit->text(), "0");
    EXPECT_EQ(TextLimitOf(dlg.RequestQueueEdit)->Width()->Length, 4);
    // Tells the 0 shown for a missing row apart from a 0 that somebody stored. Once a row exists,
    // the reopened dialog below no longer shows this text.
    EXPECT_EQ(dlg.StatusBar->SimpleText(), "NOT SET!");
    EXPECT_EQ(dlg.SaveButton->toolTip(), "Updates Database");
    dlg.RequestQueueEdit->setText("12");
    dlg.SaveButton->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  EXPECT_EQ(Rows("select INSTITUTION_ID, PATRON_TYPE_ID, REQUEST_QUEUE_PRIORITY, MODIFIED_BY from "
                 "INSTITUTION_PATRON_TYPE where PATRON_TYPE_ID = 'CHILD'"),
            QStringList({"1|CHILD|12|" + QString::number(MainDM->UserId)}));
  openValue("CHILD", [](TInstitutionPatronTypeDlg &dlg) {
    EXPECT_EQ(dlg.RequestQueueEdit->text(), "12");
    EXPECT_NE(dlg.StatusBar->SimpleText(), "NOT SET!");
  });
}

TEST_F(PatronPriorityTest, AnEmptiedNumberIsRefusedAndTheStoredOneSavedAgain)
{
  // Clearing the time stamp makes the save visible: the number is 5 before and after, so only a
  // refilled TIMESTAMP proves that the row was written. Neither this update nor the final query
  // names a type, as the table holds a single row.
  exec("update INSTITUTION_PATRON_TYPE set REQUEST_QUEUE_PRIORITY = 5, TIMESTAMP = null");
  openValue("ADULT", [](TInstitutionPatronTypeDlg &dlg) {
    EXPECT_EQ(dlg.RequestQueueEdit->text(), "5");
    dlg.RequestQueueEdit->clear();
    // The answer is queued before the click because the message appears while the save is still
    // running.
    Scripted().AnswerMessage(mrOk);
    dlg.SaveButton->click();
    EXPECT_EQ(Scripted().Messages(), QStringList({emptyValue}));
    EXPECT_EQ(Scripted().Requests(testsupport::Request::Message)[0].type, mtWarning);
    EXPECT_EQ(Scripted().Beeps(), 1);
    Scripted().ClearRequests();
    // Unlike text that is no number, an empty field does not hold the dialog open: after the
    // warning the stored 5 is saved and the dialog closes.
    EXPECT_FALSE(dlg.isVisible());
  });
  EXPECT_EQ(Rows("select REQUEST_QUEUE_PRIORITY, TIMESTAMP is not null from INSTITUTION_PATRON_TYPE"),
            QStringList({"5|1"}));
}

TEST_F(PatronPriorityTest, ANumberThatIsNoWholeNumberIsToldAndNothingIsStored)
{
  openValue("CHILD", [](TInstitutionPatronTypeDlg &dlg) {
    dlg.RequestQueueEdit->setText("1x");
    Scripted().AnswerMessage(mrOk);
    dlg.SaveButton->click();
    EXPECT_EQ(Scripted().Messages(), QStringList({"'1x' is not a valid integer value"}));
    Scripted().ClearRequests();
    EXPECT_TRUE(dlg.isVisible());
  });
  EXPECT_TRUE(Rows("select * from INSTITUTION_PATRON_TYPE where PATRON_TYPE_ID = 'CHILD'").isEmpty());
}

TEST_F(PatronPriorityTest, EveryFailureOfTheNumbersSaveIsToldAndKeepsTheDialog)
{
  testsupport::SweepListSave<TInstitutionPatronTypeDlg>(
      FPath, {.OpenFresh =
                  [&](const std::function<void(TInstitutionPatronTypeDlg &)> &drive) {
                    // The added institutions are not needed here, since Adult belongs to
                    // institution 1 of the demo data.
                    reconnectToFreshDatabase();
                    openValue("ADULT", drive);
                  },
              .Edit = [](TInstitutionPatronTypeDlg &dlg) { dlg.RequestQueueEdit->setText("3"); },
              .Save = [](TInstitutionPatronTypeDlg &dlg) { dlg.SaveButton->click(); },
              .After =
                  [](TInstitutionPatronTypeDlg &dlg, const testsupport::TFaultPoint &point) {
                    EXPECT_EQ(dlg.isVisible(), point.Number != 0);
                  }});
}

} // namespace
