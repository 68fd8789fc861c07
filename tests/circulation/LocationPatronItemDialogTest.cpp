/*
 * Opens the matrix dialog of one cell (location, patron type and item class) from the demo main
 * window's Circulation tree, works its controls and then checks what the database holds. A test
 * passes openCell a lambda that runs while the dialog is up; cell and overrides read the cell's
 * row and its override rows back as text joined by '|'. Messages and modal dialogs go through the
 * shared Scripted() object, so an answer has to be queued before the click or value change that
 * calls for it. Recorded messages pile up until ClearRequests, which is why some tests count them
 * across several steps. Tests that alter the home currency or go through several cases restore the
 * format or reconnect to a fresh database themselves.
 */
#include "circulation/CircLocItmUsrMtx.h"
#include "circulation/CircLocPatronItemMatrixApplySettings.h"
#include "circulation/CircNotice.h"
#include "circulation/CircOverrideFrames.h"
#include "circulation/LocationPatronItemMatrix.h"
#include "components/DruxComboBox.h"
#include "components/DruxCurrencyEdit.h"
#include "core/DataNode.h"
#include "core/DialogTexts.h"
#include "core/MainDataModule.h"
#include "core/NodeKeys.h"
#include "foundation/StdTypedList.h"
#include "platform/oracle/OracleError.h"
#include "platform/oracle/Query.h"
#include "platform/oracle/Session.h"
#include "platform/ui/Binder.h"
#include "platform/ui/Components.h"
#include "platform/ui/VirtualTree.h"
#include "tests/support/Printers.h"
#include "tests/support/db/FaultSweep.h"
#include "tests/support/dialogs/DemoMainWindow.h"
#include "tests/support/dialogs/ListDriver.h"
#include "tests/support/ui/Pasting.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <array>
#include <gtest/gtest.h>

namespace {

using testsupport::Scripted;

// Compared with the whole recorded message, so a change of wording in the dialog has to be made
// here too.
const QString notUpdated = QStringLiteral("The database was not updated");
const QString duplicateNotices =
    QStringLiteral("Sorry, you may not have two override notices with the same number and type.");
const QString feeWarning =
    QStringLiteral("Request fees for placing and canceling requests will only work in the "
                   "Selvar client and Lirra.  Using these fees will cause requests to fail "
                   "in the Orvane.");

// The demo library: the cell Central Library + Adult + Book lends for 21 days, sends review
// notices by e-mail 2 days before the due date, charges 0.50 for placing a hold and has one
// non-recalled override notice and two non-recalled fine bands; the Central Library has the date
// categories Semester Loans (101) and Summer Loans (102), the North Branch none.
class LocationPatronItemDialogTest : public TDemoMainWindowTest {
protected:
  void SetUp() override { connectAdmin(); }

  // The columns of the cell's row, joined by '|'; empty without a row.
  QString cell(int locationId, const QString &patronTypeId, int itemClassId, const QString &columns)
  {
    // Chained arg calls fill the lowest-numbered marker left, so the four arguments must stay in
    // the order of %1 to %4. The column list goes in as plain SQL, which lets callers ask for "*"
    // or "count(*)" as well as names.
    const QStringList found =
        Rows(QStringLiteral("select %1 from LOCATION_PATRON_ITEM where LOCATION_ID = %2 "
                            "and PATRON_TYPE_ID = '%3' and ITEM_CLASS_ID = %4")
                 .arg(columns)
                 .arg(locationId)
                 .arg(patronTypeId)
                 .arg(itemClassId));
    // value(0) yields an empty string on an empty list instead of asserting, so a row that is not
    // there shows up as a failed comparison and not as a crash.
    return found.value(0);
  }

  // The cell's override rows: recalled and non-recalled notices, then fines, sorted.
  QStringList overrides(int locationId, const QString &patronTypeId, int itemClassId)
  {
    // One condition serves all four override tables because they share the cell's three key
    // columns.
    const QString where =
        QStringLiteral(" where LOCATION_ID = %1 and PATRON_TYPE_ID = '%2' and ITEM_CLASS_ID = %3")
            .arg(locationId)
            .arg(patronTypeId)
            .arg(itemClassId);
    QStringList result;
    // Notices and fines need a loop each because their columns differ. The table name in front
    // keeps rows of different tables apart: a fine of 0.25 for periods 1 to 7 reads
    // "LPI_NONRECALLED_FINE 1|7|25".
    for (const char *table : {"LPI_RECALLED_NOTICE", "LPI_NONRECALLED_NOTICE"})
      for (const QString &r : Rows(QStringLiteral("select NOTICE_NUMBER, NOTICE_PERIOD, NOTICE_PERIOD_TYPE, "
                                                  "COMMUNICATION_PREFERENCE from ") +
                                   table + where))
        result << QString::fromLatin1(table) + ' ' + r;
    for (const char *table : {"LPI_RECALLED_FINE", "LPI_NONRECALLED_FINE"})
      for (const QString &r :
           Rows(QStringLiteral("select START_PERIOD, END_PERIOD, FINE from ") + table + where))
        result << QString::fromLatin1(table) + ' ' + r;
    // The queries have no order by, so the text is sorted to make comparisons stable. Expected
    // lists must be in the same text order, in which LPI_NONRECALLED_ comes before LPI_RECALLED_.
    result.sort();
    return result;
  }

  // Hangs a data node with the given id and type key on a new child of parent and returns that
  // child, so that calls can be chained downwards level by level.
  static TTreeNode *addNode(TTreeView *tree, TTreeNode *parent, const QString &id, const QString &key,
                            const QString &caption)
  {
    IDataNodePtr data = TDataNodeFactory::CreateEmptyDataNode();
    data->SetId(id);
    data->SetTypeKey(key);
    return tree->AddChild(parent, caption, QuarnellTreeUtil::NewQuarnellDataNode(data));
  }

  // Opens the cell from its item class node, below its patron type, the institution and the
  // library under the Location + Patron + Item node, through the Circulation tree's dispatcher.
  // (The tree's loaders of that branch put the same nodes there.)
  void openCell(int locationId, const QString &patronTypeId, int itemClassId,
                const std::function<void(TCircLocItemUsrMatrixDlg &)> &drive)
  {
    // These captions are the pieces of the dialog title the tests expect. An id without an entry
    // gives an empty caption, because operator[] on a const QMap returns a default value; a test
    // for a new id needs its entry here.
    const QMap<int, QString> libraries{{10000, "Central Library"}, {20000, "North Branch"}};
    const QMap<QString, QString> patronTypes{{"ADULT", "Adult"}, {"CHILD", "Child"}};
    const QMap<int, QString> itemClasses{{1, "Book"}, {2, "Reference"}, {3, "DVD"}};
    TTreeView *tree = Form->CirculationTree;
    TTreeNode *top = findNode(NodeKey::CircLocationPatronItem);
    // A failed ASSERT leaves openCell only, not the test that called it, so the checks after the
    // call still run.
    ASSERT_TRUE(top);
    TTreeNode *library = addNode(tree, top, QString::number(locationId), "library", libraries[locationId]);
    TTreeNode *institution = addNode(tree, library, "1", "institution", "Quarnell Demo Library");
    TTreeNode *patronType = addNode(tree, institution, patronTypeId, "patron type",
                                    patronTypes[patronTypeId] + " (" + patronTypeId + ")");
    // The leaf carries the same key and id that Open is given just below; the two have to agree
    // for the cell's node to be found.
    addNode(tree, patronType, QString::number(itemClassId), NodeKey::CircLocationPatronItemRecord,
            itemClasses[itemClassId]);
    Open<TCircLocItemUsrMatrixDlg>(NodeKey::CircLocationPatronItemRecord, QString::number(itemClassId),
                                   drive);
    // Deleting the library node takes the whole branch with it. Tests call openCell repeatedly,
    // and a branch left behind would put a second leaf with the same key and id in the tree.
    tree->Delete(library);
  }

  // Walks the top-level siblings to the end and returns null for an empty tree. Tests use it to
  // reach the row that AddButton has just appended.
  static PVirtualNode last(TVirtualStringTree *tree)
  {
    PVirtualNode node = tree->GetFirst();
    while (node && tree->GetNextSibling(node))
      node = tree->GetNextSibling(node);
    return node;
  }

  // Keeps order and blank entries, so a comparison also fixes the positions by which other tests
  // select an entry.
  static QStringList items(const QComboBox *combo)
  {
    QStringList result;
    for (int i = 0; i < combo->count(); ++i)
      result << combo->itemText(i);
    return result;
  }
};

TEST_F(LocationPatronItemDialogTest, TheItemClassNodeOpensTheCellWithItsRulesAndOverrides)
{
  // This cell has a stored row, so what is checked here comes from the demo data, not from
  // defaults.
  openCell(10000, "ADULT", 1, [&](TCircLocItemUsrMatrixDlg &form) {
    EXPECT_EQ(form.Caption(), "Central Library + Adult (ADULT) [Quarnell Demo Library] + Book Matrix");
    EXPECT_EQ(form.LocationId(), 10000);
    EXPECT_EQ(form.PatronTypeId(), "ADULT");
    EXPECT_EQ(form.ItemClassId(), 1);
    EXPECT_TRUE(form.RegularCalculatedRadioButton->isChecked());
    EXPECT_EQ(form.RegularCalculatedPeriodEdit->text(), "21");
    EXPECT_EQ(form.RegularPeriodTypeComboBox->currentText(), "Days");
    EXPECT_EQ(form.InHousePeriodTypeComboBox->currentText(), "Hours");
    EXPECT_EQ(items(form.RegularFixedPeriodComboBox), QStringList({"Semester Loans", "Summer Loans"}));
    // With the calculated method no category applies: the list is filled, but nothing is selected
    // and the combo box is disabled.
    EXPECT_EQ(form.RegularFixedPeriodComboBox->currentIndex(), -1);
    EXPECT_FALSE(form.RegularFixedPeriodComboBox->isEnabled());
    EXPECT_FALSE(form.RequestItemRatioCheckBox->isChecked());
    EXPECT_EQ(form.RequestItemRatioEdit->text(), "0");
    EXPECT_FALSE(form.RequestItemRatioEdit->isEnabled());
    // The edits show currency units while the columns hold hundredths: the 0.5 for placing a hold
    // is 50 in HOLD_PLACEMENT_FEE.
    EXPECT_DOUBLE_EQ(form.NonRecalledOverdueFineEdit->Value(), 0.25);
    EXPECT_DOUBLE_EQ(form.MaximumFineEdit->Value(), 10);
    EXPECT_DOUBLE_EQ(form.HoldAssessPlaceEdit->Value(), 0.5);
    EXPECT_DOUBLE_EQ(form.HoldAssessNoPickupEdit->Value(), 1);
    EXPECT_EQ(form.FirstRenewalLetterComboBox->currentText(), "No");
    EXPECT_EQ(form.RenewalLimitEdit->text(), "2");
    EXPECT_EQ(form.NonRecalledBillingPeriodBothEdit->text(), "45");
    // A review letter's tick box and its days go together: e-mail has 2 days stored and is ticked,
    // while text has none, so its edit is blank and disabled.
    EXPECT_TRUE(form.EmailCheckBox->isChecked());
    EXPECT_EQ(form.RenewalLetterDaysEmailEdit->text(), "2");
    EXPECT_FALSE(form.TextCheckBox->isChecked());
    EXPECT_EQ(form.RenewalLetterDaysTextEdit->text(), "");
    EXPECT_FALSE(form.RenewalLetterDaysTextEdit->isEnabled());
    EXPECT_EQ(form.HoldAllowedComboBox->currentText(), "Yes");
    EXPECT_EQ(form.LoanAllowedComboBox->currentText(), "No");
    EXPECT_EQ(form.PageExpirationPeriodEdit->text(), "10");
    EXPECT_EQ(form.NonRecalledNoticeFrame->NoticeTree->RootNodeCount(), 1u);
    EXPECT_EQ(form.NonRecalledFineFrame->FineTree->RootNodeCount(), 2u);
    EXPECT_EQ(form.RecalledFineFrame->FineTree->RootNodeCount(), 0u);
    // The leading blank entry stands for no block code. Other tests select by position in this
    // list, for example 4 for code 60 and 5 for code XB, so a change to the demo codes moves those
    // numbers as well.
    EXPECT_EQ(items(form.BlockCodeComboBox),
              QStringList({"", "1 - Overdue items", "2 - Unpaid fines", "3 - Lost items",
                           "60 - Damaged items", "XB - Address unknown"}));
    EXPECT_EQ(form.BlockCodeComboBox->ItemIndex(), 0);
    // Only the fixed parts are compared, since the time of the last change varies.
    EXPECT_TRUE(form.StatusBar->SimpleText().startsWith("Last modified at "))
        << form.StatusBar->SimpleText().toStdString();
    EXPECT_TRUE(form.StatusBar->SimpleText().contains(" by ")) << form.StatusBar->SimpleText().toStdString();
  });
}

TEST_F(LocationPatronItemDialogTest, ACellWithoutRowShowsTheDefaultsAndSaveWritesThem)
{
  // Child and DVD at the Central Library have no row yet, so the dialog opens on defaults and Save
  // has to insert the cell.
  openCell(10000, "CHILD", 3, [&](TCircLocItemUsrMatrixDlg &form) {
    EXPECT_EQ(form.Caption(), "Central Library + Child (CHILD) [Quarnell Demo Library] + DVD Matrix");
    for (QRadioButton *calculated : {form.RegularCalculatedRadioButton, form.InHouseCalculatedRadioButton,
                                     form.RenewalCalculatedRadioButton})
      EXPECT_TRUE(calculated->isChecked()) << calculated->objectName().toStdString();
    EXPECT_EQ(form.RegularCalculatedPeriodEdit->text(), "30");
    EXPECT_EQ(form.InHouseCalculatedPeriodEdit->text(), "3");
    EXPECT_EQ(form.InHousePeriodTypeComboBox->currentText(), "Hours");
    EXPECT_EQ(form.RecalledGracePeriodTypeComboBox->currentText(), "Hours");
    EXPECT_EQ(form.HoldExpirationPeriodEdit->text(), "365");
    // The status line is where a user can tell defaults from a stored cell: here no last change
    // can be shown.
    EXPECT_EQ(form.StatusBar->SimpleText(), "NOT SET!");
    EXPECT_EQ(form.NonRecalledNoticeFrame->NoticeTree->RootNodeCount(), 0u);
    // Differs from the default of 14, so the 21 read back below can only come from this entry.
    form.GuaranteedCircPeriodEdit->setText("21");
    form.NonRecalledFineFrame->AddButton->click();
    // Ends the in-place editor that adding a band opens, so that the text set next is not
    // competing with an open edit.
    form.NonRecalledFineFrame->FineTree->CancelEditNode();
    // Column 1 is the end of the band. Start and fine keep the values a new band gets, which is
    // why the stored row reads 0|9|0.
    form.NonRecalledFineFrame->FineTree->SetText(last(form.NonRecalledFineFrame->FineTree), 1, "9");
    form.OKBtn->click();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.ModalResult(), mrOk);
  });
  EXPECT_EQ(
      cell(10000, "CHILD", 3,
           "REGULAR_DUE_DATE_METHOD, REGULAR_FIXED_CATEGORY, REGULAR_LOAN_PERIOD, INHOUSE_LOAN_PERIOD_TYPE, "
           "GUARANTEED_LOAN_PERIOD, RENEWAL_LIMIT_PERIOD, RENEWAL_LIMIT_PERIOD_TYPE, REQUEST_ITEM_RATIO, "
           "CONVERT_FINE_TO_BLOCK_CODE, REVIEW_LETTER_DAYS_0, USER_ID"),
      "1|NULL|30|2|21|1|4|NULL|NULL|NULL|" + QString::number(MainDM->UserId));
  // An override table without rows adds nothing to the list, so this also proves that no notice
  // and no recalled fine was written.
  EXPECT_EQ(overrides(10000, "CHILD", 3), QStringList{"LPI_NONRECALLED_FINE 0|9|0"});
}

// Rules, override notices and fine bands another program left empty show their defaults (a
// guaranteed loan of 14 days, holds expiring after 365 days, no placing fee, no recall protection)
// or 0, and stay empty through a Save that leaves them; a rule set is stored.
TEST_F(LocationPatronItemDialogTest, EmptyRulesNoticesAndFinesStayEmptyThroughASaveThatLeavesThem)
{
  // The statements below run against the cell's row and its override tables alike, as all of them
  // have these key columns.
  const QString where = QStringLiteral(" where LOCATION_ID = 10000 and PATRON_TYPE_ID = 'ADULT' and "
                                       "ITEM_CLASS_ID = 1");
  exec("update LOCATION_PATRON_ITEM set GUARANTEED_LOAN_PERIOD = null, hold_expire_period = null, "
       "hold_placement_fee = null, regular_recall_protect = null" +
       where);
  exec("update LPI_NONRECALLED_NOTICE set NOTICE_PERIOD = null, NOTICE_PERIOD_TYPE = null" + where);
  // Each band loses a different value: the one starting at 1 its fine, the one starting at 8 its
  // end, so both kinds of gap are covered.
  exec("update LPI_NONRECALLED_FINE set FINE = null" + where + " and START_PERIOD = 1");
  exec("update LPI_NONRECALLED_FINE set END_PERIOD = null" + where + " and START_PERIOD = 8");
  const QString columns = QStringLiteral(
      "GUARANTEED_LOAN_PERIOD, hold_expire_period, hold_placement_fee, regular_recall_protect");
  openCell(10000, "ADULT", 1, [&](TCircLocItemUsrMatrixDlg &form) {
    EXPECT_EQ(form.GuaranteedCircPeriodEdit->text(), "14");
    EXPECT_EQ(form.HoldExpirationPeriodEdit->text(), "365");
    EXPECT_DOUBLE_EQ(form.HoldAssessPlaceEdit->Value(), 0);
    // Saves without touching anything. The dialog shows 14, 365 and 0 here, and writing those back
    // would turn "not set" into a rule.
    form.OKBtn->click();
    EXPECT_FALSE(form.isVisible());
  });
  EXPECT_EQ(cell(10000, "ADULT", 1, columns), "NULL|NULL|NULL|NULL");
  EXPECT_EQ(overrides(10000, "ADULT", 1),
            QStringList({"LPI_NONRECALLED_FINE 1|7|NULL", "LPI_NONRECALLED_FINE 8|NULL|50",
                         "LPI_NONRECALLED_NOTICE 1|NULL|NULL|1"}));
  // A second opening with one entry changed shows that the decision is made per field: 30 is
  // stored while the other three columns stay NULL.
  openCell(10000, "ADULT", 1, [&](TCircLocItemUsrMatrixDlg &form) {
    form.HoldExpirationPeriodEdit->setText("30");
    form.OKBtn->click();
  });
  EXPECT_EQ(cell(10000, "ADULT", 1, columns), "NULL|30|NULL|NULL");
}

TEST_F(LocationPatronItemDialogTest, DueDateMethodsShowAndSaveTheirCategories)
{
  // Regular: either, without a category; in-house: calculated, still carrying one; renewal: fixed.
  exec("update LOCATION_PATRON_ITEM set REGULAR_DUE_DATE_METHOD = 2, INHOUSE_DUE_DATE_METHOD = 1, "
       "INHOUSE_FIXED_CATEGORY = 102, RENEWAL_DUE_DATE_METHOD = 0, RENEWAL_FIXED_CATEGORY = 102 where "
       "PATRON_TYPE_ID = 'ADULT'");
  // Method 0 is fixed, 1 is calculated and 2 allows either. The update above names only the patron
  // type, so it reaches Adult cells of other libraries and item classes too.
  openCell(10000, "ADULT", 1, [&](TCircLocItemUsrMatrixDlg &form) {
    EXPECT_TRUE(form.RegularFixedOrCalculatedRadioButton->isChecked());
    // The row has method 2 but no category, so the dialog offers the library's first one, and Save
    // stores it as 101.
    EXPECT_EQ(form.RegularFixedPeriodComboBox->currentText(), "Semester Loans");
    EXPECT_TRUE(form.RegularFixedPeriodComboBox->isEnabled());
    EXPECT_TRUE(form.RegularCalculatedPeriodEdit->isEnabled());
    EXPECT_TRUE(form.InHouseCalculatedRadioButton->isChecked());
    // The row still carries category 102, but the calculated method does not use one: the combo
    // box shows none and Save clears the column.
    EXPECT_EQ(form.InHouseFixedPeriodComboBox->currentIndex(), -1);
    EXPECT_FALSE(form.InHouseFixedPeriodLabel->isEnabled());
    EXPECT_TRUE(form.RenewalFixedRadioButton->isChecked());
    EXPECT_EQ(form.RenewalFixedPeriodComboBox->currentText(), "Summer Loans");
    EXPECT_FALSE(form.RenewalCalculatedPeriodEdit->isEnabled());
    EXPECT_FALSE(form.RenewalPeriodTypeComboBox->isEnabled());
    EXPECT_FALSE(form.RenewalCalculatedPeriodLabel->isEnabled());
    form.OKBtn->click();
  });
  EXPECT_EQ(
      cell(
          10000, "ADULT", 1,
          "REGULAR_DUE_DATE_METHOD, REGULAR_FIXED_CATEGORY, INHOUSE_DUE_DATE_METHOD, INHOUSE_FIXED_CATEGORY, "
          "RENEWAL_DUE_DATE_METHOD, RENEWAL_FIXED_CATEGORY"),
      "2|101|1|NULL|0|102");

  // Choosing a method applies its rule: Calculated clears the category, Fixed takes the first.
  openCell(10000, "ADULT", 1, [&](TCircLocItemUsrMatrixDlg &form) {
    // Clicks the button instead of setting its state, so the dialog's own reaction to choosing a
    // method is what gets tested.
    form.RegularCalculatedRadioButton->click();
    EXPECT_EQ(form.RegularFixedPeriodComboBox->currentIndex(), -1);
    EXPECT_FALSE(form.RegularFixedPeriodComboBox->isEnabled());
    form.InHouseFixedRadioButton->click();
    EXPECT_EQ(form.InHouseFixedPeriodComboBox->currentText(), "Semester Loans");
    EXPECT_FALSE(form.InHouseCalculatedPeriodEdit->isEnabled());
    form.OKBtn->click();
  });
  EXPECT_EQ(
      cell(
          10000, "ADULT", 1,
          "REGULAR_DUE_DATE_METHOD, REGULAR_FIXED_CATEGORY, INHOUSE_DUE_DATE_METHOD, INHOUSE_FIXED_CATEGORY"),
      "1|NULL|0|101");

  // A library without date categories: Fixed has nothing to offer and saves no category.
  openCell(20000, "ADULT", 1, [&](TCircLocItemUsrMatrixDlg &form) {
    // The categories belong to the library, and the North Branch has none. Choosing Fixed
    // therefore leaves the category empty, and the save goes through with 0|NULL.
    EXPECT_EQ(form.RegularFixedPeriodComboBox->count(), 0);
    form.RegularFixedRadioButton->click();
    form.OKBtn->click();
  });
  EXPECT_EQ(cell(20000, "ADULT", 1, "REGULAR_DUE_DATE_METHOD, REGULAR_FIXED_CATEGORY"), "0|NULL");
}

// A cell names only a block code that exists: the database refuses any other, one that differs
// in case included, and a code a cell names cannot be deleted; so the stored code always has its
// entry, found by its exact code.
TEST_F(LocationPatronItemDialogTest, TheBlockCodeIsChosenByItsExactCodeWhichTheDatabaseKeeps)
{
  // "xb" differs from the existing XB only in case, and "77" matches no code at all.
  for (const char *unknown : {"xb", "77"}) {
    SCOPED_TRACE(unknown);
    try {
      exec(QStringLiteral("update LOCATION_PATRON_ITEM set CONVERT_FINE_TO_BLOCK_CODE = '%1'").arg(unknown));
      // Reached only when the update did not throw, that is, when the database accepted the
      // unknown code.
      ADD_FAILURE() << "a code no block code has was stored";
    } catch (const EOracleError &e) {
      // ORA-02291 is Oracle's refusal of a foreign key value without a parent row, so the check is
      // the constraint's own and not some other failure of the statement.
      EXPECT_EQ(e.ErrorCode(), 2291);
    }
  }
  // Without a where clause this sets the code in every cell; XB exists, so the constraint accepts
  // it.
  exec(QStringLiteral("update LOCATION_PATRON_ITEM set CONVERT_FINE_TO_BLOCK_CODE = 'XB'"));
  openCell(10000, "ADULT", 1, [&](TCircLocItemUsrMatrixDlg &form) {
    // Position 5 is "XB - Address unknown". The save that follows changes nothing and has to write
    // the same code back.
    EXPECT_EQ(form.BlockCodeComboBox->ItemIndex(), 5);
    form.OKBtn->click();
  });
  EXPECT_EQ(cell(10000, "ADULT", 1, "CONVERT_FINE_TO_BLOCK_CODE"), "XB");
  openCell(10000, "ADULT", 1, [&](TCircLocItemUsrMatrixDlg &form) {
    form.BlockCodeComboBox->SetItemIndex(4);
    form.OKBtn->click();
  });
  EXPECT_EQ(cell(10000, "ADULT", 1, "CONVERT_FINE_TO_BLOCK_CODE"), "60");
  openCell(10000, "ADULT", 1, [&](TCircLocItemUsrMatrixDlg &form) {
    EXPECT_EQ(form.BlockCodeComboBox->ItemIndex(), 4);
    // The blank entry is stored as NULL, not as an empty code.
    form.BlockCodeComboBox->SetItemIndex(0);
    form.OKBtn->click();
  });
  EXPECT_EQ(cell(10000, "ADULT", 1, "CONVERT_FINE_TO_BLOCK_CODE"), "NULL");
}

TEST_F(LocationPatronItemDialogTest, EntriesTakeDigitsReviewDaysRestartAtZeroAndFeesRefuseAMinus)
{
  openCell(10000, "ADULT", 1, [&](TCircLocItemUsrMatrixDlg &form) {
    // A fraction is refused, not run together with the whole number ("7.5" is no 75), and a number
    // takes no more digits than the cell's 32-bit value holds.
    for (QLineEdit *edit : {form.MailGracePeriodEdit, form.RenewalLetterDaysPaperEdit, form.RequestItemRatioEdit}) {
      SCOPED_TRACE(edit->objectName().toStdString());
      // The ratio edit starts disabled because its box is not ticked, and a disabled widget
      // ignores key events; without this the typing would test nothing.
      edit->setEnabled(true);
      edit->setText("");
      // The point is refused and the 5 after it as well. Were only the point dropped, the edit
      // would read "75".
      QTest::keyClicks(edit, "7.5");
      EXPECT_EQ(edit->text(), "7");
      edit->setText("");
      QTest::keyClick(edit, Qt::Key_Home); // another key ends the refused fraction
      // Ten digits are typed. Nine are taken, as 999999999 fits a signed 32-bit value while ten
      // digits can exceed 2147483647; the ratio edit stops at four.
      QTest::keyClicks(edit, "1234567890");
      EXPECT_EQ(edit->text(), QString(edit == form.RequestItemRatioEdit ? "1234" : "123456789"));
    }
    // The loop leaves 123456789 in the edit, which the Save at the end would store. The other two
    // edits of the loop get new text further down.
    form.MailGracePeriodEdit->setText("7");
    form.RenewalLimitEdit->setText("");
    // A letter or a sign is dropped on its own and the digits after it still count, giving 45.
    // That differs from a decimal point, which also holds back the digits behind it.
    QTest::keyClicks(form.RenewalLimitEdit, "4a-5");
    EXPECT_EQ(form.RenewalLimitEdit->text(), "45");
    QTest::keyClicks(form.HoldAssessTrapEdit, "-");
    EXPECT_DOUBLE_EQ(form.HoldAssessTrapEdit->Value(), 0);
    EXPECT_FALSE(form.HoldAssessTrapEdit->text().contains('-'));

    // Unticking clears the days and disables the edit. Ticking again starts at 0 and does not
    // bring back the 2 that was stored.
    form.EmailCheckBox->setChecked(false);
    EXPECT_EQ(form.RenewalLetterDaysEmailEdit->text(), "");
    EXPECT_FALSE(form.RenewalLetterDaysEmailEdit->isEnabled());
    form.EmailCheckBox->setChecked(true);
    EXPECT_EQ(form.RenewalLetterDaysEmailEdit->text(), "0");
    EXPECT_TRUE(form.RenewalLetterDaysEmailEdit->isEnabled());
    // Paper is ticked but left blank and is stored as NULL, while the 0 for e-mail is stored as 0;
    // the two must not be mixed up in REVIEW_LETTER_DAYS_0 and _1.
    form.PaperCheckBox->setChecked(true);
    form.RenewalLetterDaysPaperEdit->setText("");
    form.RequestItemRatioCheckBox->setChecked(true);
    EXPECT_TRUE(form.RequestItemRatioEdit->isEnabled());
    form.RequestItemRatioEdit->setText("6");
    // 0.29 is chosen for its binary form: 0.29 * 100 comes to slightly less than 29 in a double,
    // so cutting off the fraction would store 28 where 29 is expected.
    form.NonRecalledOverdueFineEdit->SetValue(0.29);
    form.OKBtn->click();
  });
  // A ticked box with no days stores none.
  EXPECT_EQ(
      cell(10000, "ADULT", 1,
           "RENEWAL_LIMIT, REVIEW_LETTER_DAYS_0, REVIEW_LETTER_DAYS_1, REQUEST_ITEM_RATIO, NONRECALLED_FINE"),
      "45|NULL|0|6|29");
}

// What typing refuses a paste does not bring in: a sign into a period or a fee, a fraction into a
// whole number, whichever way it is pasted; so the cell is stored as typing leaves it.
TEST_F(LocationPatronItemDialogTest, APasteIsHeldToWhatTypingTakes)
{
  // Read before the dialog opens, so the final check compares the fee with the stored value and
  // does not depend on a demo amount.
  const QString fee = cell(10000, "ADULT", 1, "HOLD_TRAPPING_FEE");
  openCell(10000, "ADULT", 1, [&](TCircLocItemUsrMatrixDlg &form) {
    // The fee has no "7.5" among its refused texts, because a fraction is a proper entry there;
    // only the whole-number edit refuses it.
    const std::pair<QLineEdit *, QStringList> refused[] = {
        {form.RegularCalculatedPeriodEdit, {"-5", "5-", "7.5", "5a"}},
        {form.HoldAssessTrapEdit, {"-5", "5-", "5a"}},
    };
    for (const testsupport::TPasteWay way : testsupport::PasteWays) {
      SCOPED_TRACE(testsupport::NameOf(way));
      for (const auto &[edit, texts] : refused) {
        const QString shown = edit->text();
        for (const QString &pasted : texts) {
          // With all text selected, a paste that was taken even in part would replace the old
          // value, so the comparison below also catches a text cut down to its digits.
          edit->selectAll();
          testsupport::PasteInto(edit, pasted, way);
          EXPECT_EQ(edit->text(), shown) << edit->objectName().toStdString() << " " << pasted.toStdString();
        }
      }
    }
    // The counterpart to the refusals: a plain number does arrive by pasting, so the edits are not
    // simply deaf to it.
    form.RegularCalculatedPeriodEdit->selectAll();
    testsupport::PasteInto(form.RegularCalculatedPeriodEdit, QStringLiteral("14"), testsupport::TPasteWay::ContextMenu);
    EXPECT_EQ(form.RegularCalculatedPeriodEdit->text(), "14");
    form.OKBtn->click();
  });
  EXPECT_EQ(cell(10000, "ADULT", 1, "REGULAR_LOAN_PERIOD, HOLD_TRAPPING_FEE"), "14|" + fee);
}

TEST_F(LocationPatronItemDialogTest, AnEntryThatIsNoWholeNumberIsToldAndNothingIsWritten)
{
  // Reads the whole row, so a change to any column would show in the comparison at the end.
  const QString before = cell(10000, "ADULT", 1, "*");
  openCell(10000, "ADULT", 1, [&](TCircLocItemUsrMatrixDlg &form) {
    // A good entry beside the bad one. The Matrix check below still expects the old 7, which means
    // the dialog must read all its entries before it puts any into the matrix.
    form.RecallPeriodEdit->setText("9");
    form.RegularCalculatedPeriodEdit->setText("");
    // The message comes up inside the click, so its answer has to be waiting beforehand.
    Scripted().AnswerMessage(mrOk);
    form.OKBtn->click();
    EXPECT_EQ(Scripted().Messages(), QStringList{"'' is not a valid integer value"});
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.Matrix()->RecallPeriod, 7) << "the cell takes nothing of a refused entry";
    Scripted().ClearRequests();
  });
  EXPECT_EQ(cell(10000, "ADULT", 1, "*"), before);
}

// Fines and fees are whole hundredths in twelve digits: every amount up to them opens whole (the
// edit limits only what is typed), an unedited save keeps it, a fee beyond 2^31 hundredths is
// stored as entered, and one beyond the column is refused with the dialog's message.
TEST_F(LocationPatronItemDialogTest, FeesOpenWholeAndAFeeBeyondTheCellIsRefused)
{
  const QString columns = "HOLD_PLACEMENT_FEE, PAGE_NOT_PICKED_UP_FEE, MAXIMUM_FINE, RECALLED_FINE";
  // The amounts are 12,345.67, then 30,000,000.00, whose hundredths lie above 2^31 (2147483648),
  // and last the largest number of twelve digits.
  for (const qint64 hundredths : {qint64(1234567), qint64(3000000000), qint64(999999999999)}) {
    SCOPED_TRACE(hundredths);
    const QString stored = QString::number(hundredths);
    exec("update LOCATION_PATRON_ITEM set HOLD_PLACEMENT_FEE = " + stored + ", PAGE_NOT_PICKED_UP_FEE = " +
         stored + ", MAXIMUM_FINE = " + stored + ", RECALLED_FINE = " + stored +
         " where LOCATION_ID = 10000 and PATRON_TYPE_ID = 'ADULT' and ITEM_CLASS_ID = 1");
    openCell(10000, "ADULT", 1, [&](TCircLocItemUsrMatrixDlg &form) {
      // Compares the exact Amount and not the double from Value, so no rounding can hide a lost
      // hundredth.
      for (const TDruxCurrencyEdit *edit : {form.HoldAssessPlaceEdit, form.PageAssessNoPickupEdit,
                                            form.MaximumFineEdit, form.RecalledOverdueFineEdit})
        EXPECT_EQ(edit->Amount(), Amount::Units(hundredths)) << edit->objectName().toStdString();
      form.OKBtn->click();
      EXPECT_FALSE(form.isVisible());
    });
    // The same number is expected in all four columns, so the list repeats it four times and joins
    // it the way cell does.
    EXPECT_EQ(cell(10000, "ADULT", 1, columns), QStringList(4, stored).join('|'));
  }
  openCell(10000, "ADULT", 1, [&](TCircLocItemUsrMatrixDlg &form) {
    // Entered in the dialog this time, where the loop above only kept a stored amount: 3000000000
    // hundredths have to survive the way from edit to column.
    form.HoldAssessTrapEdit->SetAmount(Amount::Units(3000000000));
    form.OKBtn->click();
    EXPECT_FALSE(form.isVisible());
  });
  EXPECT_EQ(cell(10000, "ADULT", 1, "HOLD_TRAPPING_FEE"), "3000000000");
  const QString before = cell(10000, "ADULT", 1, "*");
  openCell(10000, "ADULT", 1, [&](TCircLocItemUsrMatrixDlg &form) {
    // One hundredth more than the largest amount makes thirteen digits, which the column cannot
    // hold; the refusal comes from the database and must leave the whole row as it was.
    form.HoldAssessTrapEdit->SetAmount(Amount::Units(1000000000000));
    Scripted().AnswerMessage(mrOk);
    form.OKBtn->click();
    EXPECT_EQ(Scripted().Messages(), QStringList{"The database was not updated"});
    EXPECT_TRUE(form.isVisible());
    Scripted().ClearRequests();
  });
  EXPECT_EQ(cell(10000, "ADULT", 1, "*"), before);
}

// With a home currency of four decimals, a fee typed with a third or fourth decimal is refused
// naming the fee, never stored rounded to the column's hundredths.
TEST_F(LocationPatronItemDialogTest, AFeeOfMoreDecimalsThanItsColumnIsRefusedNamingIt)
{
  // The first format in the list serves as the home currency. It belongs to the shared MainDM, so
  // its decimals are remembered here and put back at the end.
  TCurrencyFormat *home = MainDM->CurrencyController->Formats()->GetItem(0);
  const int decimals = home->DecimalDigits();
  home->SetDecimalDigits(4);
  // Has to follow the change of decimals, so that whatever depends on the formats takes up the new
  // one.
  MainDM->CurrencyController->NotifyFormatsChanged();
  const QString before = cell(10000, "ADULT", 1, "*");
  // Pointers to members name the edit without needing a dialog, since each case opens a new one.
  const struct {
    TDruxCurrencyEdit *TCircLocItemUsrMatrixDlg::*Edit;
    const char *Told;
  } cases[] = {
      {&TCircLocItemUsrMatrixDlg::HoldAssessTrapEdit, "Hold fee when trapped takes at most 2 decimals."},
      {&TCircLocItemUsrMatrixDlg::MaximumFineEdit, "Maximum Fine takes at most 2 decimals."},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Told);
    openCell(10000, "ADULT", 1, [&](TCircLocItemUsrMatrixDlg &form) {
      (form.*c.Edit)->SetAmount(12345);
      Scripted().AnswerMessage(mrOk);
      form.OKBtn->click();
      // At four decimals 12345 units are 1.2345, which hundredths cannot express. The message
      // names the fee in question, so the two cases must produce different texts.
      EXPECT_EQ(Scripted().Messages(), QStringList{c.Told});
      EXPECT_TRUE(form.isVisible());
      Scripted().ClearRequests();
    });
    EXPECT_EQ(cell(10000, "ADULT", 1, "*"), before);
  }
  // Runs even if an ASSERT in the lambda fails, as that leaves only the lambda. Keep it outside
  // openCell for that reason.
  home->SetDecimalDigits(decimals);
  MainDM->CurrencyController->NotifyFormatsChanged();
}

// A home currency of no decimals shows the cell's amounts of whole hundredths rounded (a fee of
// 2.55 as "$3", the fine bands of 0.25 and 0.50 as "$0" and "$1"): a save that changed another rule
// keeps them as stored, a fine band's amount opened for editing and left too; a fee typed is stored
// as shown.
TEST_F(LocationPatronItemDialogTest, AnAmountTheCurrencyShowsRoundedIsKeptUnlessTyped)
{
  TCurrencyFormat *home = MainDM->CurrencyController->Formats()->GetItem(0);
  const int decimals = home->DecimalDigits();
  home->SetDecimalDigits(0);
  MainDM->CurrencyController->NotifyFormatsChanged();
  exec("update LOCATION_PATRON_ITEM set HOLD_TRAPPING_FEE = 255, MAXIMUM_FINE = 255 "
       "where LOCATION_ID = 10000 and PATRON_TYPE_ID = 'ADULT' and ITEM_CLASS_ID = 1");
  // Taken from the database in exact hundredths, because the rounded texts in the tree could not
  // reveal a changed amount.
  const QStringList fines = overrides(10000, "ADULT", 1);
  openCell(10000, "ADULT", 1, [&](TCircLocItemUsrMatrixDlg &form) {
    EXPECT_EQ(form.HoldAssessTrapEdit->text(), "$3");
    // Changes an unrelated rule, so the save has something to write while the rounded fee stays
    // untouched.
    form.MailGracePeriodEdit->setText("4");
    TVirtualStringTree *bands = form.NonRecalledFineFrame->FineTree;
    // Opens and closes the editor on the fine, column 2, of each band without typing. Taking the
    // shown text back at that moment would turn 25 into 0 and 50 into 100.
    for (PVirtualNode band = bands->GetFirst(); band; band = bands->GetNextSibling(band)) {
      ASSERT_TRUE(bands->EditNode(band, 2));
      bands->EndEditNode();
    }
    EXPECT_EQ(testsupport::TListDriver(bands).Rows(3), QStringList({"1|7|$0", "8|30|$1"}));
    // Here the text itself is replaced, so the amount counts as typed: $4 becomes 400, while the
    // untouched fee beside it stays 255 although it shows $3.
    form.MaximumFineEdit->setText("$4");
    form.OKBtn->click();
    EXPECT_FALSE(form.isVisible());
  });
  EXPECT_EQ(cell(10000, "ADULT", 1, "HOLD_TRAPPING_FEE, MAXIMUM_FINE, MAIL_ALLOWANCE_PERIOD"), "255|400|4");
  EXPECT_EQ(overrides(10000, "ADULT", 1), fines);
  home->SetDecimalDigits(decimals);
  MainDM->CurrencyController->NotifyFormatsChanged();
}

TEST_F(LocationPatronItemDialogTest, TheFeeWarningComesOnceOnAPlacedCanceledOrNotPickedUpFeeLeavingZero)
{
  openCell(10000, "ADULT", 1, [&](TCircLocItemUsrMatrixDlg &form) {
    // A trapping fee, and a placement fee that was not 0, do not warn.
    form.HoldAssessTrapEdit->SetValue(2);
    form.HoldAssessPlaceEdit->SetValue(1);
    // A pickup fee is not among the fees that warn, so raising it is silent as well.
    form.LoanAssessPickupEdit->SetValue(3);
    EXPECT_TRUE(Scripted().Messages().isEmpty());
    // Queued only now, because the three changes before it must not ask anything.
    Scripted().AnswerMessage(mrOk);
    form.LoanAssessCancelEdit->SetValue(2);
    ASSERT_EQ(Scripted().Messages(), QStringList{feeWarning});
    EXPECT_EQ(Scripted().Requests(testsupport::Request::Message).front().type, mtWarning);
    // Two more fees of the warning kind change with no answer queued; the count staying at 1 shows
    // that one dialog warns a single time.
    form.PageAssessNoPickupEdit->SetValue(3);
    form.RecallAssessPlaceEdit->SetValue(1);
    EXPECT_EQ(Scripted().Messages().size(), 1);
  });
  // Another dialog warns again, on the first change that is one.
  openCell(10000, "ADULT", 1, [&](TCircLocItemUsrMatrixDlg &form) {
    // Setting 0 where no fee was set is no change away from zero. The count is still 1 from the
    // first dialog, as the recorded messages were not cleared.
    form.LoanAssessNoPickupedit->SetValue(0);
    EXPECT_EQ(Scripted().Messages().size(), 1);
    Scripted().AnswerMessage(mrOk);
    form.PageAssessPlaceEdit->SetValue(0.5);
    EXPECT_EQ(Scripted().Messages().size(), 2);
  });
}

TEST_F(LocationPatronItemDialogTest, TwoOverrideNoticesOfOneNumberAndTypeStopSaveAndThePageChange)
{
  const QStringList before = overrides(10000, "ADULT", 1);
  openCell(10000, "ADULT", 1, [&](TCircLocItemUsrMatrixDlg &form) {
    // The tab is looked up by its page, so reordering the pages does not break the test. It must
    // be the current one first, since leaving it is what sets off the check.
    const int notices = form.PageControl->indexOf(form.NoticesLimitsTab);
    form.PageControl->setCurrentIndex(notices);
    TNoticeFrame *frame = form.RecalledNoticeFrame;
    // Two added notices start out alike, both number 1 with delivery type 0, which is exactly the
    // pair that is not allowed.
    for (int i = 0; i < 2; ++i) {
      frame->AddButton->click();
      frame->NoticeTree->CancelEditNode();
    }
    Scripted().AnswerMessage(mrOk);
    form.PageControl->setCurrentIndex(0);
    EXPECT_EQ(Scripted().Messages(), QStringList{duplicateNotices});
    // The page change is taken back, so the user stays where the duplicate can be corrected.
    EXPECT_EQ(form.PageControl->currentIndex(), notices);
    Scripted().AnswerMessage(mrOk);
    form.OKBtn->click();
    EXPECT_EQ(Scripted().Messages(), QStringList({duplicateNotices, duplicateNotices}));
    EXPECT_EQ(Scripted().Requests(testsupport::Request::Message).back().type, mtError);
    EXPECT_TRUE(form.isVisible());
    Scripted().AnswerMessage(mrOk);
    // Refused before the Apply Settings dialog opens: only a message answer is queued here, none
    // for a modal dialog.
    form.ApplyToBtn->click();
    EXPECT_EQ(Scripted().Messages().size(), 3) << "Apply To is refused as well";
    // The same number by another delivery type is a notice of its own.
    frame->NoticeTree->SetText(last(frame->NoticeTree), 3, "E-mail");
    form.PageControl->setCurrentIndex(0);
    EXPECT_EQ(form.PageControl->currentIndex(), 0);
    form.OKBtn->click();
    EXPECT_FALSE(form.isVisible());
  });
  // Starts from the rows stored before, so the cell's other overrides are checked to have survived
  // the save.
  QStringList after = before;
  after << "LPI_RECALLED_NOTICE 1|1|1|0"
        << "LPI_RECALLED_NOTICE 1|1|1|1";
  after.sort();
  EXPECT_EQ(overrides(10000, "ADULT", 1), after);
}

// Another workstation changes the cell's row, changes or adds a notice or deletes a fine of it while
// the dialog is open: Save writes nothing and tells it, the dialog shows the cell as stored, and the
// next Save of the user's change keeps the other workstation's.
TEST_F(LocationPatronItemDialogTest, ACellChangedElsewhereStopsTheSaveAndTheDialogShowsItAsStored)
{
  // This local hides the fixture's method cell, so the test reads the database through Rows
  // instead.
  const QString cell = " where LOCATION_ID = 10000 and PATRON_TYPE_ID = 'ADULT' and ITEM_CLASS_ID = 1";
  const struct {
    QString elsewhere;
    QString stored; // a select of the other workstation's change
    QString value;
    // The counts are what the trees show once the cell is read again: the demo cell gives {1, 2,
    // 0}, an added recalled notice makes it {1, 2, 1} and a deleted fine {1, 1, 0}.
    std::array<unsigned, 3> shown; // non-recalled notices and fines, recalled notices after the refusal
  } cases[] = {
      {"update LOCATION_PATRON_ITEM set MAXIMUM_FINE = 1200" + cell,
       "select MAXIMUM_FINE from LOCATION_PATRON_ITEM" + cell,
       "1200",
       {1, 2, 0}},
      {"update LPI_NONRECALLED_NOTICE set NOTICE_PERIOD = 5" + cell,
       "select NOTICE_PERIOD from LPI_NONRECALLED_NOTICE" + cell,
       "5",
       {1, 2, 0}},
      {"insert into LPI_RECALLED_NOTICE (LOCATION_ID, PATRON_TYPE_ID, ITEM_CLASS_ID, NOTICE_NUMBER, "
       "NOTICE_PERIOD, "
       "NOTICE_PERIOD_TYPE, COMMUNICATION_PREFERENCE) values (10000, 'ADULT', 1, 1, 2, 3, 1)",
       "select NOTICE_PERIOD from LPI_RECALLED_NOTICE" + cell,
       "2",
       {1, 2, 1}},
      {"delete from LPI_NONRECALLED_FINE" + cell + " and START_PERIOD = 8",
       "select START_PERIOD from LPI_NONRECALLED_FINE" + cell,
       "1",
       {1, 1, 0}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.elsewhere.toStdString());
    // Each case expects the demo state as its start; changes from an earlier case would upset the
    // counts.
    reconnectToFreshDatabase();
    openCell(10000, "ADULT", 1, [&](TCircLocItemUsrMatrixDlg &form) {
      // The user's edit comes first and the foreign change second, both after the dialog has read
      // the cell. That order is what makes the dialog's copy out of date at Save.
      form.RenewalLimitEdit->setText("5");
      exec(c.elsewhere);
      testsupport::ExpectChangedElsewhereRefusal(FPath, form.OKBtn);
      ASSERT_TRUE(form.isVisible());
      // The refusal drops the user's 5 and shows the stored 2 again, so the edit has to be made
      // once more below.
      EXPECT_EQ(form.RenewalLimitEdit->text(), "2");
      EXPECT_EQ(form.NonRecalledNoticeFrame->NoticeTree->RootNodeCount(), c.shown[0]);
      EXPECT_EQ(form.NonRecalledFineFrame->FineTree->RootNodeCount(), c.shown[1]);
      EXPECT_EQ(form.RecalledNoticeFrame->NoticeTree->RootNodeCount(), c.shown[2]);
      Scripted().ClearRequests();
      form.RenewalLimitEdit->setText("5");
      form.OKBtn->click();
      // The reload has to bring the dialog's copy up to date. If it did not, this save would be
      // refused like the first.
      EXPECT_EQ(Scripted().Messages(), QStringList()) << "the next save goes through";
      EXPECT_FALSE(form.isVisible());
    });
    EXPECT_EQ(Rows("select RENEWAL_LIMIT from LOCATION_PATRON_ITEM" + cell), QStringList{"5"});
    EXPECT_EQ(Rows(c.stored), QStringList{c.value}) << "the other workstation's change stays";
    Scripted().ClearRequests();
  }
}

TEST_F(LocationPatronItemDialogTest, AFailedSaveIsUndoneToldAndKeepsTheDialogOpenWithTheEdits)
{
  // The body runs once for each fault point the sweep supplies, so everything it needs is set up
  // inside it.
  testsupport::SweepSaveFaults([&](testsupport::TFaultPoint &point) {
    // A run in which the save succeeds changes the cell, and the next run must not start from
    // that.
    reconnectToFreshDatabase();
    openCell(10000, "ADULT", 1, [&](TCircLocItemUsrMatrixDlg &form) {
      // The edits make one save do different work: changed columns in the cell's row, a fine to
      // add and a notice to remove, so a fault can strike at different stages.
      form.RegularCalculatedPeriodEdit->setText("28");
      form.BlockCodeComboBox->SetItemIndex(2);
      form.RecalledFineFrame->AddButton->click();
      form.RecalledFineFrame->FineTree->CancelEditNode();
      TVirtualStringTree *notices = form.NonRecalledNoticeFrame->NoticeTree;
      // The button deletes the focused notice, so one has to be focused first.
      notices->SetFocusedNode(notices->GetFirst());
      form.NonRecalledNoticeFrame->DeleteButton->click();
      testsupport::SaveUnderFault(point, FPath, [&] { form.OKBtn->click(); });
      // Number 0 is the run without a fault, the only one in which the dialog closes.
      EXPECT_EQ(form.isVisible(), point.Number != 0);
      // ORA-03113 means the connection to the server is lost. That case is left out of the message
      // and beep check here, but the edits must survive it too.
      if (point.Number && point.ErrorCode != 3113) {
        EXPECT_EQ(Scripted().Messages(), QStringList{notUpdated});
        EXPECT_EQ(Scripted().Beeps(), 1);
      }
      if (point.Number) {
        EXPECT_EQ(form.RegularCalculatedPeriodEdit->text(), "28") << "the edit stays";
        // The added fine has to remain in the frame's list although its row was undone in the
        // database, so that a further Save can write it.
        EXPECT_EQ(form.RecalledFineFrame->GetFines()->Count(), 1);
      }
      Scripted().ClearRequests();
    });
  });
}

TEST_F(LocationPatronItemDialogTest, ApplyCopiesTheCellToEveryCellChosenKeepingAnotherLibrarysDueDates)
{
  // The North Branch cell has rules, a date category and a recalled fine band of its own.
  exec("insert into LIBRARY_DATE_CATEGORY (CATEGORY_ID, LOCATION_ID, NAME) values (777, 20000, 'Term End')");
  {
    // The block ends this object's life before the dialog is opened, and Save is asserted because
    // the later checks on the North Branch rest on these values.
    TLocationPatronItemMatrix north(MainDM->MainSession, 20000, "CHILD", 1);
    north.RenewalDueDateMethod = 0;
    north.RenewalFixedCategory = 777;
    north.RegularLoanPeriod = 5;
    IListPtr fines = TStdTypedListFactory::CreateList<ICircFine>();
    fines->Add(TCircFineFactory::Create(1, 2, 300));
    north.SetRecalledFines(fines);
    ASSERT_TRUE(north.Save(MainDM->UserId));
  }
  // The unsaved edits below must reach the target cells without altering this row.
  const QString source = cell(10000, "ADULT", 1, "*");
  openCell(10000, "ADULT", 1, [&](TCircLocItemUsrMatrixDlg &form) {
    // Allowing either method picks the first date category of the Central Library, 101, which must
    // not spread to the North Branch.
    form.RegularFixedOrCalculatedRadioButton->click();
    form.RegularCalculatedPeriodEdit->setText("28");
    form.BlockCodeComboBox->SetItemIndex(5);
    form.RecalledNoticeFrame->AddButton->click();
    form.RecalledNoticeFrame->NoticeTree->CancelEditNode();
    Scripted().AnswerModal([&](TForm &dialog) {
      // The cast to a reference throws if another dialog comes up, so a wrong dialog cannot pass
      // unnoticed.
      auto &apply = dynamic_cast<TCircLocPatronItemMatrixApplySettingsDlg &>(dialog);
      EXPECT_EQ(apply.Caption(), "Apply Settings");
      // The apply dialog works on the very matrix of the open form, which is how unsaved edits
      // such as 28 days and code XB get to the targets.
      EXPECT_EQ(apply.SourceMatrix, form.Matrix());
      ASSERT_EQ(apply.LocationsListBox->count(), 2);
      EXPECT_EQ(apply.LocationsListBox->item(0)->text(), "Central Library");
      EXPECT_EQ(apply.PatronTypesListBox->item(1)->text(), "Child");
      EXPECT_EQ(apply.ItemClassesListBox->count(), 3);
      // Both libraries, Child and Book are selected. The targets are all combinations of the
      // selections, here two cells, one with the source's library and one with another.
      apply.LocationsListBox->item(0)->setSelected(true);
      apply.LocationsListBox->item(1)->setSelected(true);
      apply.PatronTypesListBox->item(1)->setSelected(true);
      apply.ItemClassesListBox->item(0)->setSelected(true);
      apply.OKBtn->click();
    });
    form.ApplyToBtn->click();
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(Scripted().Messages().isEmpty());
  });
  EXPECT_EQ(cell(10000, "ADULT", 1, "*"), source) << "the source cell is not saved by Apply To";
  const QString columns = "REGULAR_DUE_DATE_METHOD, REGULAR_FIXED_CATEGORY, RENEWAL_DUE_DATE_METHOD, "
                          "RENEWAL_FIXED_CATEGORY, REGULAR_LOAN_PERIOD, RENEWAL_LIMIT, HOLD_PLACEMENT_FEE, "
                          "CONVERT_FINE_TO_BLOCK_CODE, REVIEW_LETTER_DAYS_1, USER_ID";
  const QString user = QString::number(MainDM->UserId);
  // The same library takes the due-date methods and categories; another keeps its own.
  EXPECT_EQ(cell(10000, "CHILD", 1, columns), "2|101|1|NULL|28|2|50|XB|2|" + user);
  // The North Branch keeps its due-date methods 1 and 0 and its category 777, but its own loan
  // period of 5 gives way to the 28 of the source.
  EXPECT_EQ(cell(20000, "CHILD", 1, columns), "1|NULL|0|777|28|2|50|XB|2|" + user);
  // The recalled notice was only added in the dialog and never saved for the source, yet it
  // belongs to what is copied.
  const QStringList copied{"LPI_NONRECALLED_FINE 1|7|25", "LPI_NONRECALLED_FINE 8|30|50",
                           "LPI_NONRECALLED_NOTICE 1|3|3|1", "LPI_RECALLED_NOTICE 1|1|1|0"};
  EXPECT_EQ(overrides(10000, "CHILD", 1), copied);
  EXPECT_EQ(overrides(20000, "CHILD", 1), copied) << "the target's own band is gone";
  // count(*) yields a row even when nothing matches, so "0" really says that the cell was not
  // created. Adult and DVD were not selected.
  EXPECT_EQ(cell(10000, "ADULT", 3, "count(*)"), "0");
}

TEST_F(LocationPatronItemDialogTest, ApplyWithAListLeftEmptyOrCancelledWritesNothing)
{
  // Comparing the keys of all cells shows whether a row was added or removed anywhere in the
  // table.
  const QStringList before =
      Rows("select LOCATION_ID, PATRON_TYPE_ID, ITEM_CLASS_ID from LOCATION_PATRON_ITEM");
  openCell(10000, "ADULT", 1, [&](TCircLocItemUsrMatrixDlg &form) {
    // The first pass presses OK with no item class chosen, so there is no combination to write.
    // The second completes the selection and then cancels, so only the button prevents the copy.
    for (const bool cancel : {false, true}) {
      Scripted().AnswerModal([&](TForm &dialog) {
        auto &apply = dynamic_cast<TCircLocPatronItemMatrixApplySettingsDlg &>(dialog);
        apply.LocationsListBox->item(1)->setSelected(true);
        apply.PatronTypesListBox->item(1)->setSelected(true);
        if (cancel) {
          apply.ItemClassesListBox->item(0)->setSelected(true);
          apply.CancelBtn->click();
        } else {
          apply.OKBtn->click();
        }
      });
      form.ApplyToBtn->click();
    }
  });
  EXPECT_EQ(Rows("select LOCATION_ID, PATRON_TYPE_ID, ITEM_CLASS_ID from LOCATION_PATRON_ITEM"), before);
}

TEST_F(LocationPatronItemDialogTest, AFailedApplyToACellLeavesThatCellAsItWasAndIsTold)
{
  testsupport::SweepSaveFaults([&](testsupport::TFaultPoint &point) {
    // The run without a fault does write the target cell, so each run begins with a fresh
    // database.
    reconnectToFreshDatabase();
    openCell(10000, "ADULT", 1, [&](TCircLocItemUsrMatrixDlg &form) {
      // Gives the source a value of its own, so the copy would carry 28 days into the target cell.
      form.RegularCalculatedPeriodEdit->setText("28");
      Scripted().AnswerModal([&](TForm &dialog) {
        auto &apply = dynamic_cast<TCircLocPatronItemMatrixApplySettingsDlg &>(dialog);
        apply.LocationsListBox->item(1)->setSelected(true);
        apply.PatronTypesListBox->item(1)->setSelected(true);
        apply.ItemClassesListBox->item(0)->setSelected(true);
        // The save under test is the OK of the inner dialog, so the fault is placed around that
        // click. The condition passed last requires exactly one message, that nothing was updated,
        // and one beep.
        testsupport::SaveUnderFault(
            point, FPath, [&] { apply.OKBtn->click(); },
            [] { return Scripted().Messages() == QStringList{notUpdated} && Scripted().Beeps() == 1; });
        // Messages and beeps are counted exactly, so those of this run must be gone before the
        // next fault point.
        Scripted().ClearRequests();
      });
      form.ApplyToBtn->click();
    });
  });
}

} // namespace
