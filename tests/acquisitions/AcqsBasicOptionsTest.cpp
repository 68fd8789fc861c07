/*
 * Checks how the acquisitions options are read from and written to three parameter tables:
 * SYSTEM_TOGGLE, SYSTEM_NUMERIC and SYSTEM_STRING. A test starts with those tables empty, inserts
 * the rows it needs, and builds a TAcqsBasicOptions on the main session, whose members then show
 * the stored value or the default. In the other direction, SaveToDb runs inside a save scope and
 * the rows are read back as plain strings. Parameters are stored per institution except toggle
 * 190, which counts only as a global row, one with a null institution.
 */
#include "acquisitions/AcqsBasicOptionsUnit.h"
#include "core/SaveScope.h"
#include "tests/support/dialogs/DemoMainWindow.h"

namespace {

class AcqsBasicOptionsTest : public TDemoMainWindowTest {
protected:
  void SetUp() override
  {
    // The connection comes first because the deletes run on it. With the tables emptied, a test
    // sees just the rows it adds, and its small fixed row ids cannot collide with demo rows.
    connectAdmin();
    exec("delete from SYSTEM_TOGGLE");
    exec("delete from SYSTEM_NUMERIC");
    exec("delete from SYSTEM_STRING");
  }
  // The rows as "kind id:institution=value", institution "-" for the global row.
  QStringList parameters() const
  {
    // Joining the id to a string makes it text, so nvl can put '-' in place of a null one; on the
    // bare number, Oracle would try to convert '-' to a number and fail.
    return Rows(
        "select * from (select 'T' || PARAMETER_ID || ':' || nvl('' || INSTITUTION_ID, '-') || '=' || "
        "TOGGLE_VALUE from SYSTEM_TOGGLE union all select 'N' || PARAMETER_ID || ':' || "
        "nvl('' || INSTITUTION_ID, '-') || '=' || VALUE from SYSTEM_NUMERIC union all select 'S' || "
        "PARAMETER_ID || ':' || nvl('' || INSTITUTION_ID, '-') || '=' || STRING_VALUE from SYSTEM_STRING) "
        "order by 1");
  }
  int institution() const { return MainDM->InstitutionId; }
  // The institution is text because it goes into the SQL unquoted: a number names an institution,
  // "null" makes the global row.
  void toggle(int rowId, int parameterId, const QString &institutionId, int value)
  {
    exec(QStringLiteral(
             "insert into SYSTEM_TOGGLE (TOGGLE_ID, PARAMETER_ID, INSTITUTION_ID, TOGGLE_VALUE) values "
             "(%1, %2, %3, %4)")
             .arg(rowId)
             .arg(parameterId)
             .arg(institutionId)
             .arg(value));
  }
};

TEST_F(AcqsBasicOptionsTest, WithoutRowsTheOptionsAreTheirDefaults)
{
  const TAcqsBasicOptions o(MainDM->MainSession);
  for (const bool on : {o.AutoCancelPurchaseOrders, o.FilterByLoginLocation, o.AddToNewBooksList,
                        o.PriceVarianceNotify, o.PriceVarianceOverride})
    EXPECT_TRUE(on);
  for (const bool off :
       {o.CreateItemsAtPOSave, o.AlphabetizeAccounts, o.GlobalGroupsVisible, o.UnmaskBibRecordOnReceipt,
        o.EncumberAfterApproval, o.POFundAccountAlert, o.ReceiptCopiesAlert, o.SerialsDuplicateAlert,
        o.AllowMultipleLocations, o.POPriceThresholdNotify, o.POQuantityThresholdNotify,
        o.AllowCreditsForPrepaid, o.RequirePRStatusReason, o.RequirePREmailNotification,
        o.RetainPRInformation, o.DuplicateISBNISSNAlert})
    EXPECT_FALSE(off);
  for (const int number :
       {o.PriceVarianceThreshold, o.POQuantityThreshold, o.PRRetainPeriod, o.PRRetainPeriodUnits})
    EXPECT_EQ(number, 0);
  EXPECT_EQ(o.POPriceThreshold, "0");
  EXPECT_EQ(o.LastModified(), "");
  EXPECT_EQ(o.ModifiedBy(), 0);
}

TEST_F(AcqsBasicOptionsTest, OneSaveWritesAll26RowsWithTheGlobalToggleOnce)
{
  {
    const TAcqsBasicOptions o(MainDM->MainSession);
    TSaveScope scope(MainDM->MainSession);
    o.SaveToDb(MainDM->MainSession, 1);
    scope.Commit();
  }
  const QString i = QString::number(institution());
  QStringList expected;
  // Twenty toggles, five of them on (1, 2, 3, 47, 10062), like the five options that default to
  // true. With the global toggle, four numbers and one string: 20 + 1 + 4 + 1 = 26.
  for (const auto &[id, value] : std::initializer_list<std::pair<int, int>>{
           {1, 1},   {2, 1},   {3, 1},   {46, 0},    {47, 1},    {54, 0},   {78, 0},
           {137, 0}, {158, 0}, {159, 0}, {160, 0},   {161, 0},   {163, 0},  {164, 0},
           {191, 0}, {192, 0}, {193, 0}, {10062, 1}, {10063, 0}, {10069, 0}})
    expected << QStringLiteral("T%1:%2=%3").arg(id).arg(i).arg(value);
  expected << "T190:-=0";
  for (const int id : {1, 13, 152, 153})
    expected << QStringLiteral("N%1:%2=0").arg(id).arg(i);
  expected << QStringLiteral("S18:%1=0").arg(i);
  // The query orders its rows as text, so "T10062:" comes before "T1:" because '0' sorts before
  // ':'. The expected list needs the same order.
  expected.sort();
  EXPECT_EQ(parameters(), expected);
  EXPECT_EQ(parameters().size(), 26);
}

TEST_F(AcqsBasicOptionsTest, OnlyTheInstitutionsRowsAndTheGlobalPrepaidToggleAreRead)
{
  const int other = institution() + 1;
  // These three rows must be ignored. Their value 1 differs from the default 0, so a wrong read
  // would show.
  toggle(1, 46, QString::number(other), 1);
  toggle(2, 190, QString::number(institution()), 1);
  toggle(3, 161, QString::number(other), 1);
  // Parameter 2 is on by default, so the 0 proves that this row was read.
  exec(QStringLiteral(
           "insert into SYSTEM_TOGGLE (TOGGLE_ID, PARAMETER_ID, INSTITUTION_ID, TOGGLE_VALUE, MODIFIED_BY, "
           "TIMESTAMP) values (4, 2, %1, 0, 7, sysdate)")
           .arg(institution()));
  exec(QStringLiteral(
           "insert into SYSTEM_NUMERIC (NUMERIC_ID, PARAMETER_ID, INSTITUTION_ID, VALUE) values (5, 1, "
           "%1, 1250)")
           .arg(institution()));
  exec(QStringLiteral(
           "insert into SYSTEM_STRING (STRING_ID, PARAMETER_ID, INSTITUTION_ID, STRING_VALUE) values (6, "
           "18, %1, '99.5')")
           .arg(institution()));
  const TAcqsBasicOptions o(MainDM->MainSession);
  EXPECT_FALSE(o.CreateItemsAtPOSave) << "another institution's row";
  EXPECT_FALSE(o.AllowCreditsForPrepaid) << "an institution's row of the global toggle";
  EXPECT_FALSE(o.AllowMultipleLocations);
  EXPECT_EQ(o.AllowMultipleLocations, TAcqMultiLocationOrdering::IsAllowed());
  EXPECT_FALSE(o.PriceVarianceOverride);
  EXPECT_EQ(o.ModifiedBy(), 7);
  EXPECT_FALSE(o.LastModified().isEmpty());
  EXPECT_EQ(o.PriceVarianceThreshold, 1250);
  EXPECT_EQ(o.POPriceThreshold, "99.5");

  // Both options now have a row that counts beside the ignored one, and a new object is built to
  // read them.
  toggle(7, 161, QString::number(institution()), 1);
  toggle(8, 190, "null", 1);
  const TAcqsBasicOptions after(MainDM->MainSession);
  EXPECT_TRUE(after.AllowMultipleLocations);
  EXPECT_TRUE(TAcqMultiLocationOrdering::IsAllowed());
  EXPECT_TRUE(after.AllowCreditsForPrepaid);
}

} // namespace
