/*
 * Runs TLocationPatronItemMatrix, the loan rules of one location, patron type and item class,
 * against a real test database and compares what the object holds with what the tables hold. Most
 * tests build a matrix, which loads its row or the defaults, change fields or override lists, call
 * Save with a user number and read the committed rows back. The four override lists sit in tables
 * of their own and load on request, so the tests tell a list that was touched from one that was
 * not. The failing saves check that row and lists change together or not at all.
 */
#include "circulation/LocationPatronItemMatrix.h"
#include "circulation/CircNotice.h"
#include "circulation/LocationItemMatrix.h"
#include "foundation/StdTypedList.h"
#include "tests/circulation/CirculationTestSupport.h"
#include "tests/support/db/FaultSweep.h"
#include "tests/support/dialogs/ListDriver.h"

using namespace circulationtest;

namespace {

// The staff user the tests' saves write as.
constexpr int writer = 7;

// All columns are selected, so a comparison of two such rows also covers columns that no test
// names.
const char *selectCell = "select * from LOCATION_PATRON_ITEM where LOCATION_ID = 10000 and PATRON_TYPE_ID = "
                         "'AD' and ITEM_CLASS_ID = 1";

// The override rows of cell (10000, 'AD', 1), table by table.
const char *selectOverrides =
    "select 'RN', NOTICE_NUMBER, NOTICE_PERIOD, NOTICE_PERIOD_TYPE, COMMUNICATION_PREFERENCE from "
    "LPI_RECALLED_NOTICE where PATRON_TYPE_ID = 'AD' union all select 'NN', NOTICE_NUMBER, NOTICE_PERIOD, "
    "NOTICE_PERIOD_TYPE, COMMUNICATION_PREFERENCE from LPI_NONRECALLED_NOTICE where PATRON_TYPE_ID = 'AD' "
    "union all select 'RF', START_PERIOD, END_PERIOD, FINE, 0 from LPI_RECALLED_FINE where PATRON_TYPE_ID = "
    "'AD' union all select 'NF', START_PERIOD, END_PERIOD, FINE, 0 from LPI_NONRECALLED_FINE where "
    "PATRON_TYPE_ID = 'AD' order by 1, 2, 3";

class LocationPatronItemMatrixTest : public CirculationTest {
protected:
  // Reads through CommittedRows, so a value only set in a matrix and not saved does not show here.
  // A cell without a row gives an empty TRow, whose values are then empty strings rather than
  // "NULL".
  TRow StoredRow()
  {
    const QList<TRow> rows = CommittedRows(selectCell);
    return rows.isEmpty() ? TRow() : rows.front();
  }

  // A row of cell (10000, 'AD', 1) with a value of its own in every column (0 or 1 in the
  // one-digit columns), and the Central's date categories its fixed-date columns name; answers
  // the values by column.
  QMap<QString, int> InsertDistinctRow()
  {
    QStringList names, values, categories;
    QMap<QString, int> numbers;
    // The columns come from the database's own catalogue and not from a list here, so a column
    // added to the table gets a value without a change to this helper. It then also takes part in
    // the comparison of whole rows.
    const QList<TRow> columns = CommittedRows(
        "select COLUMN_NAME, DATA_TYPE, DATA_PRECISION, COLUMN_ID from ALL_TAB_COLUMNS where TABLE_NAME = "
        "'LOCATION_PATRON_ITEM' order by COLUMN_ID");
    for (const TRow &column : columns) {
      const QString name = column.value("COLUMN_NAME");
      names << name;
      if (name == "LOCATION_ID" || name == "ITEM_CLASS_ID") {
        values << (name == "LOCATION_ID" ? "10000" : "1");
      } else if (name == "PATRON_TYPE_ID") {
        // The text and date columns get fixed values and are left out of the returned map; only
        // the columns filled by the last branch are in it.
        values << "'AD'";
      } else if (name == "CONVERT_FINE_TO_BLOCK_CODE") {
        values << "'B7'";
      } else if (name == "TIMESTAMP") {
        values << "to_date('2024-03-05 10:30:00', 'YYYY-MM-DD HH24:MI:SS')";
      } else {
        const int id = column.value("COLUMN_ID").toInt();
        // The column's position makes its value unique: column 6 gets 106, column 40 gets 140. A
        // column of one digit has no room for that and gets the position's remainder by 2, so a
        // mix-up between two such columns shows only when their positions differ in parity.
        const int value = column.value("DATA_PRECISION") == "1" ? id % 2 : 100 + id;
        numbers.insert(name, value);
        values << QString::number(value);
        if (name.endsWith("_FIXED_CATEGORY"))
          categories << QStringLiteral("insert into LIBRARY_DATE_CATEGORY (CATEGORY_ID, LOCATION_ID, NAME) "
                                       "values (%1, 10000, '%2')")
                            .arg(value)
                            .arg(name);
      }
    }
    // The categories go in before the row, because the row's fixed-category columns hold their
    // numbers.
    Execute(categories);
    Execute({QStringLiteral("insert into LOCATION_PATRON_ITEM (%1) values (%2)")
                 .arg(names.join(", "), values.join(", "))});
    return numbers;
  }

  // Puts one row with different numbers in each of the four tables. Read with selectOverrides they
  // sort as "NF,1,9,200,0", "NN,2,4,2,1", "RF,0,7,150,0" and "RN,1,2,3,0", the order the tests
  // index them by.
  void InsertOverrides()
  {
    Execute({"insert into LPI_RECALLED_NOTICE values (10000, 'AD', 1, 1, 2, 3, 0)",
             "insert into LPI_NONRECALLED_NOTICE values (10000, 'AD', 1, 2, 4, 2, 1)",
             "insert into LPI_RECALLED_FINE values (10000, 'AD', 1, 0, 7, 150)",
             "insert into LPI_NONRECALLED_FINE values (10000, 'AD', 1, 1, 9, 200)"});
  }
};

TEST_F(LocationPatronItemMatrixTest, ACellWithoutRowHasTheDefaultsAndSavingInsertsAFullRow)
{
  TLocationPatronItemMatrix matrix(Session(), 10000, "AD", 1);
  EXPECT_EQ(matrix.RegularDueDateMethod, 1);
  EXPECT_EQ(matrix.RegularFixedCategory, -1);
  EXPECT_EQ(matrix.RegularLoanPeriod, 30);
  EXPECT_EQ(matrix.RegularLoanPeriodType, 3);
  EXPECT_EQ(matrix.InhouseLoanPeriod, 3);
  EXPECT_EQ(matrix.InhouseLoanPeriodType, 2);
  EXPECT_EQ(matrix.RecalledGracePeriodType, 2);
  EXPECT_EQ(matrix.NonRecalledBillPeriod[3], 60);
  EXPECT_EQ(matrix.RenewalLimitPeriod, 1);
  EXPECT_EQ(matrix.RenewalLimitPeriodType, 4);
  EXPECT_EQ(matrix.ReviewLetterDays[2], -1);
  EXPECT_EQ(matrix.HoldExpirePeriod, 365);
  EXPECT_EQ(matrix.PageExpirePeriod, 10);
  EXPECT_EQ(matrix.HoldAllowed, 1);
  EXPECT_EQ(matrix.LoanAllowed, 0);
  EXPECT_EQ(matrix.UserId, -1);
  EXPECT_TRUE(matrix.Timestamp.isEmpty());
  EXPECT_TRUE(matrix.ConvertFineToBlockCode.isEmpty());

  // Building the matrix wrote nothing; this Save is what creates the row. It must also end its own
  // transaction, which the next line checks.
  matrix.Save(writer);
  EXPECT_FALSE(Session()->InTransaction());
  TRow row = StoredRow();
  // Only the nullable columns are NULL.
  QStringList nulls;
  // The names are collected in the row's key order and compared with a list in alphabetical order,
  // so a name added to the expected list has to go in its sorted place.
  for (auto it = row.begin(); it != row.end(); ++it)
    if (it.value() == "NULL")
      nulls << it.key();
  EXPECT_EQ(nulls,
            QStringList({"CONVERT_FINE_TO_BLOCK_CODE", "INHOUSE_FIXED_CATEGORY", "REGULAR_FIXED_CATEGORY",
                         "RENEWAL_FIXED_CATEGORY", "REQUEST_ITEM_RATIO", "REVIEW_LETTER_DAYS_0",
                         "REVIEW_LETTER_DAYS_1", "REVIEW_LETTER_DAYS_2", "REVIEW_LETTER_DAYS_3"}));
  // The full number of columns in the table. A column added to LOCATION_PATRON_ITEM changes it.
  EXPECT_EQ(row.size(), 105);
  for (const auto &[column, value] : {std::pair{"REGULAR_LOAN_PERIOD", "30"},
                                      {"INHOUSE_LOAN_PERIOD_TYPE", "2"},
                                      {"RENEWAL_LIMIT_PERIOD_TYPE", "4"},
                                      {"HOLD_EXPIRE_PERIOD", "365"},
                                      {"RECALLED_NOTICE_PERIOD", "3"},
                                      {"MAIL_ALLOWANCE_PERIOD", "5"},
                                      {"REGULAR_RECALL_PROTECT", "0"},
                                      {"USER_ID", "7"}})
    EXPECT_EQ(row.value(column), value) << column;

  // Read back: NULL is -1 or empty again; a fixed category other than -1 is stored as it is.
  TLocationPatronItemMatrix reloaded(Session(), 10000, "AD", 1);
  EXPECT_EQ(reloaded.RegularFixedCategory, -1);
  EXPECT_EQ(reloaded.ReviewLetterDays[0], -1);
  EXPECT_EQ(reloaded.RequestItemRatio, -1);
  EXPECT_TRUE(reloaded.ConvertFineToBlockCode.isEmpty());
  EXPECT_EQ(reloaded.UserId, 7);
  EXPECT_FALSE(reloaded.Timestamp.isEmpty());
  // Category 12 has to exist before a rule can name it, so it is inserted ahead of the second
  // Save.
  Execute({"insert into LIBRARY_DATE_CATEGORY (CATEGORY_ID, LOCATION_ID, NAME) values (12, 10000, 'Term End')"});
  reloaded.InhouseFixedCategory = 12;
  reloaded.ConvertFineToBlockCode = "XB";
  // A row deleted by someone else meanwhile is created again.
  Execute({"delete from LOCATION_PATRON_ITEM"});
  // Save deletes the cell's row and inserts it anew, so a delete that finds nothing is no failure
  // and the insert still writes all the values held in the object.
  reloaded.Save(writer);
  row = StoredRow();
  EXPECT_EQ(row.value("INHOUSE_FIXED_CATEGORY"), "12");
  EXPECT_EQ(row.value("CONVERT_FINE_TO_BLOCK_CODE"), "XB");
  EXPECT_TRUE(Scripted().Messages().isEmpty());
}

TEST_F(LocationPatronItemMatrixTest, EveryColumnLoadsIntoItsFieldAndASaveWritesTheRowBackUnchanged)
{
  const QMap<QString, int> stored = InsertDistinctRow();
  // The copy taken before loading is what the saved row is compared with at the end.
  const TRow before = StoredRow();
  TLocationPatronItemMatrix matrix(Session(), 10000, "AD", 1);
  // A selection of columns from all parts of the row. The array elements are taken at different
  // indexes (0, 1, 2 and 3), so a load that is off by one element would give a neighbour's number,
  // such as 131 in place of 130.
  const struct {
    const char *column;
    qint64 value;
  } fields[] = {
      {"REGULAR_DUE_DATE_METHOD", matrix.RegularDueDateMethod},
      {"REGULAR_FIXED_CATEGORY", matrix.RegularFixedCategory},
      {"INHOUSE_FIXED_CATEGORY", matrix.InhouseFixedCategory},
      {"RENEWAL_PERIOD", matrix.RenewalPeriod},
      {"NONRECALLED_FINE_PERIOD_TYPE", matrix.NonRecalledFinePeriodType},
      {"MAXIMUM_FINE", matrix.MaximumFine},
      {"GUARANTEED_LOAN_PERIOD", matrix.GuaranteedLoanPeriod},
      {"NONRECALLED_BILL_PERIOD_0", matrix.NonRecalledBillPeriod[0]},
      {"NONRECALLED_BILL_PERIOD_TYPE_2", matrix.NonRecalledBillPeriodType[2]},
      {"RECALLED_BILL_PERIOD_3", matrix.RecalledBillPeriod[3]},
      {"RECALLED_MAX_NOTICES", matrix.RecalledMaxNotices},
      {"RENEWAL_LIMIT_PERIOD", matrix.RenewalLimitPeriod},
      {"RENEWAL_LIMIT_PERIOD_TYPE", matrix.RenewalLimitPeriodType},
      {"REVIEW_LETTER_DAYS_1", matrix.ReviewLetterDays[1]},
      {"REQUEST_ITEM_RATIO", matrix.RequestItemRatio},
      {"RECALL_PERIOD_TYPE", matrix.RecallPeriodType},
      {"PAGE_ALLOWED", matrix.PageAllowed},
      {"LOAN_EXPIRE_PERIOD", matrix.LoanExpirePeriod},
      {"REGULAR_RECALL_PROTECT", matrix.RegularRecallProtect},
      {"RENEWAL_IGNORE_REQUESTS", matrix.RenewalIgnoreRequests},
      {"HOLD_PLACEMENT_FEE", matrix.HoldPlacementFee},
      {"RECALL_CANCELLATION_FEE", matrix.RecallCancellationFee},
      {"PAGE_NOT_PICKED_UP_FEE", matrix.PageNotPickedUpFee},
  };
  for (const auto &f : fields)
    EXPECT_EQ(f.value, stored.value(f.column)) << f.column;
  EXPECT_EQ(matrix.ConvertFineToBlockCode, "B7");
  EXPECT_EQ(matrix.UserId, stored.value("USER_ID"));

  matrix.Save(writer);
  TRow after = StoredRow();
  EXPECT_EQ(after.value("USER_ID"), "7");
  // Save stamps the row with its user and time, so these two columns differ by design. They are
  // set back to the old values, and then one comparison covers all the other columns.
  after.insert("USER_ID", before.value("USER_ID"));
  after.insert("TIMESTAMP", before.value("TIMESTAMP"));
  EXPECT_EQ(after, before);
}

TEST_F(LocationPatronItemMatrixTest, OverrideListsAreFetchedOnFirstUseAndOnlyListsFetchedOrSetAreSaved)
{
  InsertOverrides();
  const QStringList overrides = Committed(selectOverrides);
  ASSERT_EQ(overrides.size(), 4);
  {
    TLocationPatronItemMatrix untouched(Session(), 10000, "AD", 1);
    // The fine is deleted after the matrix was built. Had the constructor loaded the lists, or had
    // Save written lists it did not hold, the row would be back afterwards; overrides[2], the "RF"
    // row, has to stay away.
    Execute({"delete from LPI_RECALLED_FINE"});
    untouched.Save(writer);
    EXPECT_EQ(Committed(selectOverrides), QStringList({overrides[0], overrides[1], overrides[3]}))
        << "lists never fetched are not written";
    // Puts the deleted fine back, so the second half starts again from all four rows.
    Execute({"insert into LPI_RECALLED_FINE values (10000, 'AD', 1, 0, 7, 150)"});
  }

  TLocationPatronItemMatrix matrix(Session(), 10000, "AD", 1);
  const IListPtr recalled = matrix.GetRecalledNotices();
  ASSERT_TRUE(recalled);
  EXPECT_EQ(recalled->Count(), 1);
  EXPECT_EQ(matrix.GetRecalledNotices(), recalled) << "fetched once and held";
  // The list handed out is the one the matrix holds, so adding to it is enough for Save to write
  // the notice; no setter is called.
  recalled->Add(TCircNoticeFactory::Create(2, 1, 4, 3));
  IListPtr fines = TStdTypedListFactory::CreateList<ICircFine>();
  fines->Add(TCircFineFactory::Create(3, 6, 80));
  matrix.SetNonRecalledFines(fines);
  EXPECT_EQ(matrix.GetNonRecalledFines(), fines) << "a list set is the caller's, not a copy";
  matrix.Save(writer);
  // Two lists were touched and two were not. The fine set replaces "NF,1,9,200,0" with
  // "NF,3,6,80,0", the added notice gives a second "RN" row, and the "NN" and "RF" rows stay as
  // inserted.
  EXPECT_EQ(Committed(selectOverrides),
            QStringList({"NF,3,6,80,0", overrides[1], "RF,0,7,150,0", "RN,1,2,3,0", "RN,2,1,4,3"}));
  EXPECT_TRUE(Scripted().Messages().isEmpty());
}

// The row and the lists it holds are one unit: a failure at any of their statements or the
// commit leaves the cell as it was, nothing pending, and the user told.
TEST_F(LocationPatronItemMatrixTest, AFailedSaveLeavesTheCellAsItWasAndIsTold)
{
  testsupport::SweepSaveFaults([&](testsupport::TFaultPoint &point) {
    // The same keys are inserted in each round, so each round reconnects first.
    Reconnect();
    InsertDistinctRow();
    InsertOverrides();
    TLocationPatronItemMatrix matrix(Session(), 10000, "AD", 1);
    matrix.RegularLoanPeriod = 45;
    matrix.ConvertFineToBlockCode.clear();
    // The four lists are each brought into the save in a different way: emptied, added to, only
    // fetched, and replaced. That gives Save statements to run for every override table, and so
    // gives the sweep places to fail at.
    matrix.GetRecalledNotices()->Clear();
    matrix.GetNonRecalledNotices()->Add(TCircNoticeFactory::Create(3, 1, 3, 2));
    matrix.GetRecalledFines();
    IListPtr fines = TStdTypedListFactory::CreateList<ICircFine>();
    fines->Add(TCircFineFactory::Create(3, 6, 80));
    matrix.SetNonRecalledFines(fines);
    // Point number 0 is the round without a fault and the only one in which Save may answer true.
    testsupport::SaveUnderFault(point, Path(), [&] { EXPECT_EQ(matrix.Save(writer), point.Number == 0); });
    if (point.Told) {
      EXPECT_EQ(Scripted().Messages(), QStringList{"The database was not updated"});
      EXPECT_EQ(Scripted().Beeps(), 1);
    }
    // Messages and beeps add up until cleared, and the next round counts its own.
    Scripted().ClearRequests();
  });
}

// A failure of the row or of a list after it: the whole cell stays as it was and the failure is
// told once.
TEST_F(LocationPatronItemMatrixTest, AFailureOfTheRowOrOfAListKeepsTheWholeCell)
{
  const struct {
    const char *name;
    int failingExecution; // the row: delete 1, insert 2; then the recalled notices' delete 3
  } cases[] = {{"the row's insert", 2}, {"the notices' delete", 3}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    Reconnect();
    InsertDistinctRow();
    InsertOverrides();
    TLocationPatronItemMatrix matrix(Session(), 10000, "AD", 1);
    matrix.RegularLoanPeriod = 45;
    matrix.GetRecalledNotices()->Clear();
    matrix.GetNonRecalledFines()->Clear();
    // Building the matrix and fetching the lists ran statements too. Counting starts again here,
    // so that execution 1 is the first statement of Save.
    Session()->ResetExecutionCount();
    Session()->InjectFault(c.failingExecution, 2292);
    Scripted().AnswerMessage(mrOk);
    EXPECT_FALSE(matrix.Save(writer));
    // Ends the fault before the checks, so that it cannot strike a later statement.
    Session()->InjectFault(0, 0);
    EXPECT_EQ(Scripted().Messages(), QStringList{"The database was not updated"});
    EXPECT_FALSE(Session()->InTransaction());
    // 106 is the number InsertDistinctRow gave this column; 45 would mean that the row was kept
    // although a later statement failed.
    EXPECT_EQ(StoredRow().value("REGULAR_LOAN_PERIOD"), "106");
    // Both lists were emptied in memory, so a count of 1 shows that their stored rows outlived the
    // failed save.
    EXPECT_EQ(Committed("select count(*) from LPI_RECALLED_NOTICE"), QStringList{"1"});
    EXPECT_EQ(Committed("select count(*) from LPI_NONRECALLED_FINE"), QStringList{"1"});
    Scripted().ClearRequests();
  }
}

// The demo library's rules load as the dialogs will show them.
TEST_F(LocationPatronItemMatrixTest, TheDemoLibrarysRulesLoad)
{
  // The main session is used again for the demo database, so it has to leave the fixture's
  // database first.
  Module.MainSession->LogOff();
  testsupport::TTestDatabase demo(testsupport::TTestDatabase::Demo, "demo.db");
  demo.LogOn(*Module.MainSession);
  TLocationItemMatrix dvd(Session(), 10000, 3, MainDM->UserId);
  EXPECT_EQ(dvd.DefaultItemPrice, 3000);
  EXPECT_EQ(dvd.RenewalWithinDays, 3);
  // No binding cost is set for this item class, which the object gives as -1, just as for the
  // review letter below.
  EXPECT_EQ(dvd.BindingCost, -1);
  EXPECT_EQ(dvd.ModifiedBy, 1);
  TLocationPatronItemMatrix books(Session(), 10000, "ADULT", 1);
  EXPECT_EQ(books.RegularLoanPeriod, 21);
  EXPECT_EQ(books.RenewalLimit, 2);
  EXPECT_EQ(books.ReviewLetterDays[1], 2);
  EXPECT_EQ(books.ReviewLetterDays[2], -1);
  EXPECT_EQ(books.GetNonRecalledNotices()->Count(), 1);
  EXPECT_EQ(books.GetNonRecalledFines()->Count(), 2);
  EXPECT_EQ(books.GetRecalledFines()->Count(), 0);
  // Logs off while the demo database still exists; it is a local object and goes away at the end
  // of the test.
  Module.MainSession->LogOff();
}

} // namespace
