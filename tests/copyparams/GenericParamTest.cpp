// The generic table copier and the single-parameter copiers, between two databases made from
// the schema (and the copier's test tables).
#include "copyparams/CPCopyContext.h"
#include "copyparams/CPGenericParam.h"
#include "platform/oracle/Query.h"
#include "platform/oracle/Session.h"
#include "platform/rtl/Exception.h"
#include "tests/copyparams/CopierTest.h"
#include "tests/support/db/TestDatabase.h"

#include <QDateTime>
#include <QRegularExpression>
#include <algorithm>
#include <gtest/gtest.h>
#include <tuple>

using testsupport::Rows;
using testsupport::TTestDatabase;

namespace {

void exec(TOracleSession &session, const QString &sql)
{
  TOracleQuery query;
  query.SetSession(&session);
  query.SQL().Add(sql);
  query.Execute();
}

class GenericParamTest : public TCopierTest {
protected:
  void source(const QStringList &statements) { FSource.Execute(statements); }
  void target(const QStringList &statements) { FTarget.Execute(statements); }
  void copyTable(const QString &tableName)
  {
    TCPGenericParam copier(FForm, QStringLiteral("Copy of ") + tableName, tableName);
    copier.Copy(FSourceSession, FTargetSession);
  }
  // The texts of the report's sub-items of a colour.
  QStringList subItems(const QString &colour) const
  {
    const QString open = QStringLiteral("<ul><li><Font Color='") + colour + QStringLiteral("'>");
    const QString close = QStringLiteral("</Font></ul>");
    QStringList texts;
    for (const QString &line : FForm.Report.PageLines())
      if (line.startsWith(open) && line.endsWith(close))
        texts << line.mid(open.size(), line.size() - open.size() - close.size());
    return texts;
  }
  // What everybody else sees of the target: committed rows only.
  QStringList committedTarget(const QString &sql)
  {
    TOracleSession other;
    FTarget.LogOn(other);
    return Rows(other, sql);
  }
};

} // namespace

TEST_F(GenericParamTest, TargetTakesTheSourceRowsAndKeepsAReferencedRowItReports)
{
  source({"insert into CP_PARENT values (1, 'One', 'First', 1.5, "
          "to_date('2024-03-05', 'YYYY-MM-DD'), 5)",
          "insert into CP_PARENT values (2, 'Two', 'Second', 2.25, null, 6)"});
  target({"insert into CP_PARENT values (2, 'Old two', 'Old', 9, to_date('2000-01-01', 'YYYY-MM-DD'), 1)",
          "insert into CP_PARENT values (3, 'Three', 'Third', 3, null, 1)",
          "insert into CP_PARENT values (4, 'Four', 'Fourth', 4, null, 1)",
          "insert into CP_CHILD values (1, 4, null)"});
  copyTable(QStringLiteral("CP_PARENT"));

  const QString all = QStringLiteral("select * from CP_PARENT order by PARENT_ID");
  EXPECT_EQ(Rows(FTargetSession, all), QStringList({"1|One|First|1.5|2024-03-05 00:00:00|77",
                                                    "2|Two|Second|2.25|NULL|77", "4|Four|Fourth|4|NULL|1"}));
  EXPECT_EQ(subItems(TCPParameterReport::Blue),
            QStringList{
                "Unable to drop row from CP_PARENT because child rows exist.\r\n"
                "        NAME: Four\r\n        DESCRIPTION: Fourth\r\n        UID:\r\n        PARENT_ID: 4"});
  EXPECT_TRUE(FForm.Report.PageLines().contains("<li><Font Color='BLACK'>Copy of CP_PARENT</Font>"));
  // Nothing is committed: that is the run's.
  EXPECT_EQ(committedTarget(all).size(), 3);
  FTargetSession.Commit();
  EXPECT_EQ(committedTarget(all).size(), 3);
  EXPECT_EQ(committedTarget(QStringLiteral("select PARENT_ID from CP_PARENT order by 1")),
            QStringList({"1", "2", "4"}));

  // A source without rows empties the target, but for the row still referenced.
  FSource.Execute({"delete from CP_PARENT"});
  copyTable(QStringLiteral("CP_PARENT"));
  EXPECT_EQ(Rows(FTargetSession, QStringLiteral("select PARENT_ID from CP_PARENT")), QStringList{"4"});
}

TEST_F(GenericParamTest, RefusedInsertsNameTheConstraintAndEveryColumnWithoutPasswords)
{
  source({"insert into CP_PARENT values (99, 'Account', null, null, null, 5)",
          "insert into CP_CHILD values (1, 99, 'secret')",
          "insert into FUND_ACCOUNT (INTERNAL_ACCT_ID) values (99)",
          "insert into INVOICE_FEE_TYPE (INTERNAL_FEE_ID, INTERNAL_ACCT_ID) values (1, 99)"});
  struct TCase {
    const char *table;
    const char *line;
  };
  const TCase cases[] = {
      {"CP_CHILD", "Unable to insert row into CP_CHILD\r\nFK1_CP_CHILD constraint violated \r\n"
                   "        CHILD_ID: 1\r\n        PARENT_ID: 99\r\n        PASSWORD: ************"},
      // A fee whose fund account the target lacks.
      {"INVOICE_FEE_TYPE",
       "Unable to insert row into INVOICE_FEE_TYPE\r\n Acquisition Accounts need  to be "
       "configured first! \r\n"
       "        INTERNAL_FEE_ID: 1\r\n        IS_HEADER_FEE: 0\r\n        INSTITUTION_ID: \r\n"
       "        DESCRIPTION: \r\n        IS_DEFAULT: 0\r\n        DELETED: 0\r\n        DELETION_ALLOWED: "
       "1\r\n"
       "        INTERNAL_ACCT_ID: 99\r\n        EDI_FEE_ID: \r\n        MODIFIED_BY: \r\n        "
       "TIMESTAMP: "},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.table);
    FForm.Report.Restart();
    copyTable(QString::fromLatin1(c.table));
    EXPECT_EQ(subItems(TCPParameterReport::Blue), QStringList{QString::fromLatin1(c.line)})
        << subItems(TCPParameterReport::Blue).join("|").toStdString();
    EXPECT_EQ(Rows(FTargetSession, QStringLiteral("select count(*) from ") + c.table), QStringList{"0"});
  }
}

// Where two databases numbered a table alike, a row of the same id is the same record: a source row
// that another unique key of the target refuses (a printer or a route of the same name or pair that
// the target holds under another id) is told with the target's own row that holds the same values,
// and that row stays: the target holds the record after the copy, under its own id.
TEST_F(GenericParamTest, ARowRefusedByAnotherUniqueKeyNamesTheTargetsOwnRowWhichStays)
{
  // Both databases have the locations a route runs between.
  const QStringList locations = {"insert into LOCATION (LOCATION_ID, NAME) values (10000, 'Reading Room')",
                                 "insert into LOCATION (LOCATION_ID, NAME) values (20000, 'Stacks')"};
  // The records both hold under the same ids.
  const QStringList alike = {
      "insert into LOCATION (LOCATION_ID, NAME) values (20001, 'Annex')",
      "insert into LOCATION (LOCATION_ID, NAME) values (20002, 'Store')",
      "insert into ASR_PRINTER (PRINTER_ID, NAME, DESTINATION) values (1, 'Main', 'lp1')",
      "insert into ASR_PRINTER (PRINTER_ID, NAME, DESTINATION) values (2, 'Desk', 'lp2')",
      "insert into ASR_ROUTE (ROUTE_ID, STACK_ID, READING_ROOM_ID) values (1, 20001, 10000)",
      "insert into ASR_ROUTE (ROUTE_ID, STACK_ID, READING_ROOM_ID) values (2, 20002, 10000)"};
  source(locations + alike);
  target(locations + alike);
  source({"insert into ASR_PRINTER (PRINTER_ID, NAME, DESTINATION) values (903, 'Stacks', 'lp0')",
          "insert into ASR_ROUTE (ROUTE_ID, STACK_ID, READING_ROOM_ID) values (901, 20000, 10000)"});
  target({"insert into ASR_PRINTER (PRINTER_ID, NAME, DESTINATION) values (5, 'Stacks', 'lp9')",
          "insert into ASR_ROUTE (ROUTE_ID, STACK_ID, READING_ROOM_ID) values (7, 20000, 10000)"});
  const struct {
    const char *table;
    const char *kept;
    const char *rows;
    QStringList stored;
  } cases[] = {
      {"ASR_PRINTER",
       "\r\nThe target holds its own row of the same NAME:\r\n        PRINTER_ID: 5\r\n        NAME: Stacks",
       "select PRINTER_ID, NAME, DESTINATION from ASR_PRINTER order by 1",
       {"1|Main|lp1", "2|Desk|lp2", "5|Stacks|lp9"}},
      {"ASR_ROUTE",
       "\r\nThe target holds its own row of the same STACK_ID, READING_ROOM_ID:\r\n        ROUTE_ID: 7\r\n"
       "        STACK_ID: 20000\r\n        READING_ROOM_ID: 10000",
       "select ROUTE_ID, STACK_ID, READING_ROOM_ID from ASR_ROUTE order by 1",
       {"1|20001|10000", "2|20002|10000", "7|20000|10000"}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.table);
    FForm.Report.Restart();
    copyTable(QString::fromLatin1(c.table));
    const QStringList lines = subItems(TCPParameterReport::Blue);
    ASSERT_EQ(lines.size(), 1) << lines.join("|").toStdString();
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Unable to insert row into %1\r\n").arg(c.table)))
        << lines[0].toStdString();
    EXPECT_TRUE(lines[0].endsWith(QString::fromLatin1(c.kept))) << lines[0].toStdString();
    EXPECT_EQ(Rows(FTargetSession, QString::fromLatin1(c.rows)), c.stored);
  }
}

// Each database numbers its own routes: the source holds the target's route 1 under id 5 and its
// route 4 under id 3, and route 2 under the same id. Numbered apart, each source route goes to the
// target's route between the same locations, which keeps its id, way stations and patron types; the
// source's route the target lacks takes a new id, and the target's route the source lacks goes with
// its own rows.
TEST_F(GenericParamTest, RoutesNumberedApartKeepTheirIdsWayStationsAndPatronTypes)
{
  QStringList both;
  for (int id : {10000, 20000, 20001, 20002, 20003, 20005, 30000})
    both << QStringLiteral("insert into LOCATION (LOCATION_ID, NAME) values (%1, 'Location %1')").arg(id);
  both << "insert into PATRON_TYPE (PATRON_TYPE_ID, NAME) values ('ADULT', 'Adult')"
       << "insert into PATRON_TYPE (PATRON_TYPE_ID, NAME) values ('CHILD', 'Child')";
  source(both);
  target(both);
  source({"insert into ASR_ROUTE (ROUTE_ID, STACK_ID, READING_ROOM_ID, MAX_REQUESTS) values (1, 20001, "
          "10000, 5)",
          "insert into ASR_ROUTE (ROUTE_ID, STACK_ID, READING_ROOM_ID, MAX_REQUESTS) values (2, 20002, "
          "10000, 7)",
          "insert into ASR_ROUTE (ROUTE_ID, STACK_ID, READING_ROOM_ID, MAX_REQUESTS) values (3, 20003, "
          "10000, 9)",
          "insert into ASR_ROUTE (ROUTE_ID, STACK_ID, READING_ROOM_ID, MAX_REQUESTS) values (5, 20000, "
          "10000, 3)"});
  target({"insert into ASR_ROUTE (ROUTE_ID, STACK_ID, READING_ROOM_ID, MAX_REQUESTS) values (1, 20000, "
          "10000, 1)",
          "insert into ASR_ROUTE (ROUTE_ID, STACK_ID, READING_ROOM_ID, MAX_REQUESTS) values (2, 20002, "
          "10000, 1)",
          "insert into ASR_ROUTE (ROUTE_ID, STACK_ID, READING_ROOM_ID, MAX_REQUESTS) values (3, 20005, "
          "10000, 1)",
          "insert into ASR_ROUTE (ROUTE_ID, STACK_ID, READING_ROOM_ID, MAX_REQUESTS) values (4, 20003, "
          "10000, 1)",
          "insert into ASR_ROUTE_WAYSTATION values (1, 30000, 1)",
          "insert into ASR_ROUTE_WAYSTATION values (1, 20005, 2)",
          "insert into ASR_ROUTE_WAYSTATION values (2, 30000, 1)",
          "insert into ASR_ROUTE_WAYSTATION values (3, 30000, 1)",
          "insert into ASR_ROUTE_PATRON_TYPE values (1, 'ADULT')",
          "insert into ASR_ROUTE_PATRON_TYPE values (1, 'CHILD')",
          "insert into ASR_ROUTE_PATRON_TYPE values (2, 'CHILD')",
          "insert into ASR_ROUTE_PATRON_TYPE values (3, 'ADULT')"});
  copyTable(QStringLiteral("ASR_ROUTE"));

  EXPECT_EQ(Rows(FTargetSession, QStringLiteral("select ROUTE_ID, STACK_ID, READING_ROOM_ID, MAX_REQUESTS "
                                                "from ASR_ROUTE where STACK_ID <> 20001 order by 1")),
            QStringList({"1|20000|10000|3", "2|20002|10000|7", "4|20003|10000|9"}));
  const QStringList added =
      Rows(FTargetSession, QStringLiteral("select ROUTE_ID, READING_ROOM_ID, MAX_REQUESTS "
                                          "from ASR_ROUTE where STACK_ID = 20001"));
  ASSERT_EQ(added.size(), 1);
  EXPECT_FALSE(QStringList({"1", "2", "3", "4"}).contains(added[0].section(u'|', 0, 0)))
      << added[0].toStdString();
  EXPECT_EQ(added[0].section(u'|', 1), "10000|5");
  EXPECT_EQ(Rows(FTargetSession, QStringLiteral("select * from ASR_ROUTE_WAYSTATION order by 1, 3")),
            QStringList({"1|30000|1", "1|20005|2", "2|30000|1"}));
  EXPECT_EQ(Rows(FTargetSession, QStringLiteral("select * from ASR_ROUTE_PATRON_TYPE order by 1, 2")),
            QStringList({"1|ADULT", "1|CHILD", "2|CHILD"}));
  EXPECT_EQ(subItems(TCPParameterReport::Blue), QStringList())
      << subItems(TCPParameterReport::Blue).join("|").toStdString();
}

namespace {

// What the target's rows read, before and after a copy of one table into it.
const char *const patterns =
    "select PATTERN_ID, PATTERN_NAME, PROCESS_TIME from ASR_PROCESSING_PATTERN order by 1";
const char *const schedule =
    "select PATTERN_ID, PROCESSING_DAY, PROCESSING_TIME from ASR_PROCESSING_SCHEDULE order by 1, 2";
const char *const printers = "select PRINTER_ID, NAME, DESTINATION from ASR_PRINTER order by 1";
const char *const slipCodes = "select CODE_ID, CODE_TEXT from REQUEST_SLIP_CODE order by 1";
const char *const messageCodes = "select CODE_ID, CODE_TEXT from SUSPENDED_MESSAGE_CODE order by 1";
const char *const routes =
    "select ROUTE_ID, REQUEST_SLIP_CODE_ID, SUSPENDED_MESSAGE_CODE_ID from ASR_ROUTE order by 1";
const char *const locationValues = "select LOCATION_ID, ASR_PROCESS_PATTERN, ASR_PRINTER, ASR_SLIP_CODE_ID, "
                                   "PAC_CODE, CALENDAR_ID, ASR_CALENDAR from LOCATION_VALUES order by 1";
const char *const calendars = "select CALENDAR_ID, NAME from CALENDAR order by 1";
const char *const calendarClosedDates =
    "select CALENDAR_ID, CATEGORY_ID from CALENDAR_CLOSED_DATE order by 1, 2";
const char *const calendarHours =
    "select CALENDAR_ID, CATEGORY_ID, START_DATE, END_DATE from CALENDAR_LIBRARY_HOURS order by 1, 2";
const char *const locationItems =
    "select LOCATION_ID, ITEM_CLASS_ID, CALENDAR_ID from LOCATION_ITEM order by 1";
const char *const closedCategories = "select CATEGORY_ID, NAME from CLOSED_DATE_CATEGORY order by 1";
const char *const closedDates = "select CATEGORY_ID, DATE_CLOSED, NAME from CLOSED_DATE order by 1, 2";
const char *const hoursCategories = "select CATEGORY_ID, NAME from LIBRARY_HOURS_CATEGORY order by 1";
const char *const hours = "select CATEGORY_ID, OPEN_TIME, CLOSE_TIME from LIBRARY_HOURS order by 1, 2";
const char *const pacCodes = "select PAC_CODE_ID, DESCRIPTION from PAC_CODE order by 1";
const char *const dateCategories =
    "select CATEGORY_ID, LOCATION_ID, NAME from LIBRARY_DATE_CATEGORY order by 1";
const char *const definedDates =
    "select CATEGORY_ID, BEGIN_DATE, DUE_DATE from LIBRARY_DEFINED_DATE order by 1, 2";
const char *const cells =
    "select LOCATION_ID, REGULAR_FIXED_CATEGORY, INHOUSE_FIXED_CATEGORY, RENEWAL_FIXED_CATEGORY, "
    "CONVERT_FINE_TO_BLOCK_CODE from LOCATION_PATRON_ITEM order by 1";
const char *const blockCodes = "select BLOCK_CODE_ID, DESCRIPTION from BLOCK_CODE order by 1";
const char *const translations =
    "select BLOCK_CODE_ID, LANGUAGE_CODE, TRANSLATION from BLOCK_CODE_TRANSLATION order by 1, 2";

const char *const watched[] = {patterns,       schedule,        printers,
                               slipCodes,      messageCodes,    routes,
                               locationValues, calendars,       calendarClosedDates,
                               calendarHours,  locationItems,   closedCategories,
                               closedDates,    hoursCategories, hours,
                               pacCodes,       dateCategories,  definedDates,
                               cells,          blockCodes,      translations};

// A record that other rows own, choose or assign, copied over another record of its id.
struct TChosenRecordCase {
  const char *table;
  // The queries of `watched` whose rows the copy changes, each with its rows after; every other
  // one reads as before the copy.
  std::vector<std::pair<const char *, QStringList>> changed;
  const char *line;
  // A source row that holds the target's record 1 under another id, and how the first query of
  // `changed` reads it: the two databases plainly numbered the record apart.
  const char *apart;
  const char *apartRow;
  // For a table whose ids each database draws from a sequence of its own: the report's line on the
  // record 1 of each, which the source's row updates. With one record under the same id in both
  // and one under another, it cannot be told how the databases numbered the table, and a row of
  // the same id is the same record.
  const char *differs = nullptr;
};

void PrintTo(const TChosenRecordCase &c, std::ostream *os)
{
  *os << c.table;
}

class ChosenRecordTest : public GenericParamTest, public ::testing::WithParamInterface<TChosenRecordCase> {
protected:
  void copyOverRecordOne(bool apart);
};

} // namespace

// Record 1 is another record in each database (the source holds the target's record 1 under id 3),
// record 2 the same. Where the ids are typed, the rows that chose the target's record 1 (locations,
// routes, location-patron-item rules) choose none once the copy wrote the source's record 1 over
// it, its own rows (a block code's translations) go with it, and the report names them. Where each
// database draws them from a sequence, one record of the same id and one of another cannot tell how
// the databases numbered them: the source's record 1 is written over the target's, which keeps
// everything that names it, and the report names the record 1 of each for the person to check.
// Record 2 keeps what chose it.
TEST_P(ChosenRecordTest, ARecordCopiedOverAnotherOfItsIdIsChosenByNoneOfItsRows)
{
  copyOverRecordOne(true);
}

// Without a sign that the databases numbered it apart, the target's record 1 of another name is the
// same record renamed: it takes the source's values and keeps everything that names it. Where each
// database draws the ids itself, the report names the record 1 of each for the person to check.
TEST_P(ChosenRecordTest, ARecordRenamedInTheSourceKeepsEverythingThatNamesIt)
{
  copyOverRecordOne(false);
}

void ChosenRecordTest::copyOverRecordOne(bool apart)
{
  const TChosenRecordCase &c = GetParam();
  QStringList both;
  for (int id : {10000, 20000, 20001})
    both << QStringLiteral("insert into LOCATION (LOCATION_ID, NAME) values (%1, 'Location %1')").arg(id);
  both << "insert into PATRON_TYPE (PATRON_TYPE_ID, NAME) values ('ADULT', 'Adult')"
       << "insert into ITEM_CLASS (ITEM_CLASS_ID, NAME) values (1, 'Book')";
  source(both);
  target(both);
  source({"insert into ASR_PROCESSING_PATTERN (PATTERN_ID, PATTERN_NAME) values (1, 'Morning')",
          "insert into ASR_PROCESSING_PATTERN (PATTERN_ID, PATTERN_NAME, PROCESS_TIME) values (2, 'Noon', 5)",
          "insert into ASR_PRINTER (PRINTER_ID, NAME, DESTINATION) values (1, 'Desk', 'lp1')",
          "insert into ASR_PRINTER (PRINTER_ID, NAME, DESTINATION) values (2, 'Annex', 'lp7')",
          "insert into REQUEST_SLIP_CODE (CODE_ID, CODE_TEXT) values (1, 'BLUE')",
          "insert into REQUEST_SLIP_CODE (CODE_ID, CODE_TEXT) values (2, 'GREEN')",
          "insert into SUSPENDED_MESSAGE_CODE (CODE_ID, CODE_TEXT) values (1, 'Closed for stocktaking')",
          "insert into SUSPENDED_MESSAGE_CODE (CODE_ID, CODE_TEXT) values (2, 'Staff shortage')",
          "insert into CALENDAR (CALENDAR_ID, NAME) values (1, 'Branch')",
          "insert into CALENDAR (CALENDAR_ID, NAME) values (2, 'Annex')",
          "insert into CLOSED_DATE_CATEGORY (CATEGORY_ID, NAME) values (1, 'Summer')",
          "insert into CLOSED_DATE_CATEGORY (CATEGORY_ID, NAME) values (2, 'Easter')",
          "insert into LIBRARY_HOURS_CATEGORY (CATEGORY_ID, NAME) values (1, 'Term')",
          "insert into LIBRARY_HOURS_CATEGORY (CATEGORY_ID, NAME) values (2, 'Vacation')",
          "insert into PAC_CODE (PAC_CODE_ID, DESCRIPTION) values (1, 'Box')",
          "insert into PAC_CODE (PAC_CODE_ID, DESCRIPTION) values (2, 'Deacidify')",
          "insert into LIBRARY_DATE_CATEGORY (CATEGORY_ID, LOCATION_ID, NAME) values (1, 20000, 'Exams')",
          "insert into LIBRARY_DATE_CATEGORY (CATEGORY_ID, LOCATION_ID, NAME) values (2, 20001, 'Year end')",
          "insert into BLOCK_CODE (BLOCK_CODE_ID, DESCRIPTION) values ('56', 'Unpaid fees')",
          "insert into BLOCK_CODE (BLOCK_CODE_ID, DESCRIPTION) values ('57', 'Damaged')"});
  target(
      {"insert into ASR_PROCESSING_PATTERN (PATTERN_ID, PATTERN_NAME) values (1, 'Evening')",
       "insert into ASR_PROCESSING_PATTERN (PATTERN_ID, PATTERN_NAME, PROCESS_TIME) values (2, 'Noon', 1)",
       "insert into ASR_PROCESSING_SCHEDULE values (1, 1, to_date('1970-01-01 18:00', 'YYYY-MM-DD HH24:MI'))",
       "insert into ASR_PROCESSING_SCHEDULE values (1, 2, to_date('1970-01-01 18:00', 'YYYY-MM-DD HH24:MI'))",
       "insert into ASR_PROCESSING_SCHEDULE values (2, 1, to_date('1970-01-01 12:00', 'YYYY-MM-DD HH24:MI'))",
       "insert into ASR_PRINTER (PRINTER_ID, NAME, DESTINATION) values (1, 'Stacks', 'lp9')",
       "insert into ASR_PRINTER (PRINTER_ID, NAME, DESTINATION) values (2, 'Annex', 'lp2')",
       "insert into REQUEST_SLIP_CODE (CODE_ID, CODE_TEXT) values (1, 'RED')",
       "insert into REQUEST_SLIP_CODE (CODE_ID, CODE_TEXT) values (2, 'GREEN')",
       "insert into SUSPENDED_MESSAGE_CODE (CODE_ID, CODE_TEXT) values (1, 'Lift out of order')",
       "insert into SUSPENDED_MESSAGE_CODE (CODE_ID, CODE_TEXT) values (2, 'Staff shortage')",
       "insert into CALENDAR (CALENDAR_ID, NAME) values (1, 'Main')",
       "insert into CALENDAR (CALENDAR_ID, NAME) values (2, 'Annex')",
       "insert into CLOSED_DATE_CATEGORY (CATEGORY_ID, NAME) values (1, 'Christmas')",
       "insert into CLOSED_DATE_CATEGORY (CATEGORY_ID, NAME) values (2, 'Easter')",
       "insert into CLOSED_DATE values (1, to_date('2024-12-25', 'YYYY-MM-DD'), 'Christmas Day')",
       "insert into CLOSED_DATE values (1, to_date('2024-12-26', 'YYYY-MM-DD'), 'Boxing Day')",
       "insert into CLOSED_DATE values (2, to_date('2024-03-31', 'YYYY-MM-DD'), 'Easter Sunday')",
       "insert into LIBRARY_HOURS_CATEGORY (CATEGORY_ID, NAME) values (1, 'Winter')",
       "insert into LIBRARY_HOURS_CATEGORY (CATEGORY_ID, NAME) values (2, 'Vacation')",
       "insert into LIBRARY_HOURS values (1, to_date('1970-01-05 09:00', 'YYYY-MM-DD HH24:MI'), "
       "to_date('1970-01-05 17:00', 'YYYY-MM-DD HH24:MI'))",
       "insert into LIBRARY_HOURS values (2, to_date('1970-01-05 10:00', 'YYYY-MM-DD HH24:MI'), "
       "to_date('1970-01-05 14:00', 'YYYY-MM-DD HH24:MI'))",
       "insert into CALENDAR_CLOSED_DATE values (1, 1)",
       "insert into CALENDAR_CLOSED_DATE values (2, 2)",
       "insert into CALENDAR_LIBRARY_HOURS values (1, 1, to_date('2024-01-01', 'YYYY-MM-DD'), "
       "to_date('2024-06-30', 'YYYY-MM-DD'))",
       "insert into CALENDAR_LIBRARY_HOURS values (2, 2, to_date('2024-07-01', 'YYYY-MM-DD'), "
       "to_date('2024-08-31', 'YYYY-MM-DD'))",
       "insert into PAC_CODE (PAC_CODE_ID, DESCRIPTION) values (1, 'Rebind')",
       "insert into PAC_CODE (PAC_CODE_ID, DESCRIPTION) values (2, 'Deacidify')",
       "insert into LOCATION_VALUES (LOCATION_ID, ASR_PROCESS_PATTERN, ASR_PRINTER, ASR_SLIP_CODE_ID, "
       "PAC_CODE, CALENDAR_ID, ASR_CALENDAR) values (20000, 1, 1, 1, 1, 1, 1)",
       "insert into LOCATION_VALUES (LOCATION_ID, ASR_PROCESS_PATTERN, ASR_PRINTER, ASR_SLIP_CODE_ID, "
       "PAC_CODE, CALENDAR_ID, ASR_CALENDAR) values (20001, 2, 2, 2, 2, 2, 2)",
       "insert into LOCATION_ITEM (LOCATION_ID, ITEM_CLASS_ID, CALENDAR_ID) values (20000, 1, 1)",
       "insert into LOCATION_ITEM (LOCATION_ID, ITEM_CLASS_ID, CALENDAR_ID) values (20001, 1, 2)",
       "insert into ASR_ROUTE (ROUTE_ID, STACK_ID, READING_ROOM_ID, REQUEST_SLIP_CODE_ID, "
       "SUSPENDED_MESSAGE_CODE_ID) values (1, 20000, 10000, 1, 1)",
       "insert into ASR_ROUTE (ROUTE_ID, STACK_ID, READING_ROOM_ID, REQUEST_SLIP_CODE_ID, "
       "SUSPENDED_MESSAGE_CODE_ID) values (2, 20001, 10000, 2, 2)",
       "insert into LIBRARY_DATE_CATEGORY (CATEGORY_ID, LOCATION_ID, NAME) values (1, 20000, 'Term end')",
       "insert into LIBRARY_DATE_CATEGORY (CATEGORY_ID, LOCATION_ID, NAME) values (2, 20001, 'Year end')",
       "insert into LIBRARY_DEFINED_DATE (CATEGORY_ID, BEGIN_DATE, END_DATE, DUE_DATE) values (1, "
       "to_date('2024-01-01', 'YYYY-MM-DD'), to_date('2024-03-31', 'YYYY-MM-DD'), "
       "to_date('2024-04-05', 'YYYY-MM-DD'))",
       "insert into LIBRARY_DEFINED_DATE (CATEGORY_ID, BEGIN_DATE, END_DATE, DUE_DATE) values (2, "
       "to_date('2024-06-01', 'YYYY-MM-DD'), to_date('2024-12-31', 'YYYY-MM-DD'), "
       "to_date('2025-01-10', 'YYYY-MM-DD'))",
       "insert into BLOCK_CODE (BLOCK_CODE_ID, DESCRIPTION) values ('56', 'Lost card')",
       "insert into BLOCK_CODE (BLOCK_CODE_ID, DESCRIPTION) values ('57', 'Damaged')",
       "insert into BLOCK_CODE_TRANSLATION (BLOCK_CODE_ID, LANGUAGE_CODE, TRANSLATION) values ('56', 'FRE', "
       "'Carte perdue')",
       "insert into BLOCK_CODE_TRANSLATION (BLOCK_CODE_ID, LANGUAGE_CODE, TRANSLATION) values ('56', 'GER', "
       "'Karte verloren')",
       "insert into BLOCK_CODE_TRANSLATION (BLOCK_CODE_ID, LANGUAGE_CODE, TRANSLATION) values ('57', 'FRE', "
       "'Abime')",
       "insert into LOCATION_PATRON_ITEM (LOCATION_ID, PATRON_TYPE_ID, ITEM_CLASS_ID, "
       "REGULAR_FIXED_CATEGORY, INHOUSE_FIXED_CATEGORY, RENEWAL_FIXED_CATEGORY, CONVERT_FINE_TO_BLOCK_CODE) "
       "values (20000, 'ADULT', 1, 1, 1, 1, '56')",
       "insert into LOCATION_PATRON_ITEM (LOCATION_ID, PATRON_TYPE_ID, ITEM_CLASS_ID, "
       "REGULAR_FIXED_CATEGORY, INHOUSE_FIXED_CATEGORY, RENEWAL_FIXED_CATEGORY, CONVERT_FINE_TO_BLOCK_CODE) "
       "values (20001, 'ADULT', 1, 2, 2, 2, '57')"});
  if (apart)
    source({c.apart});
  std::vector<std::pair<QString, QStringList>> expected;
  for (const char *query : watched) {
    const auto changed = std::find_if(c.changed.begin(), c.changed.end(),
                                      [query](const auto &entry) { return entry.first == query; });
    QStringList rows = Rows(FTargetSession, QString::fromLatin1(query));
    if (changed == c.changed.begin())
      rows = changed->second + (apart ? QStringList{QString::fromLatin1(c.apartRow)} : QStringList());
    else if (apart && changed != c.changed.end() && !c.differs)
      rows = changed->second;
    expected.emplace_back(QString::fromLatin1(query), rows);
  }
  copyTable(QString::fromLatin1(c.table));

  for (const auto &[query, rows] : expected)
    EXPECT_EQ(Rows(FTargetSession, query), rows) << query.toStdString();
  // Where the run decides the table's numbering, the record 1 of each, which differ in name, are
  // named for the person to check, whether the decision is undecided or alike.
  const char *const told = apart && !c.differs ? c.line : c.differs;
  EXPECT_EQ(subItems(TCPParameterReport::Blue), told ? QStringList{QString::fromLatin1(told)} : QStringList())
      << subItems(TCPParameterReport::Blue).join("|").toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    FilledTarget, ChosenRecordTest,
    ::testing::Values(
        TChosenRecordCase{
            "ASR_PROCESSING_PATTERN",
            {{patterns, {"1|Morning|NULL", "2|Noon|5"}},
             {locationValues, {"20000|NULL|1|1|1|1|1", "20001|2|2|2|2|2|2"}},
             {schedule, {"2|1|1970-01-01 12:00:00"}}},
            "The target's row of ASR_PROCESSING_PATTERN of the same PATTERN_ID was another record, "
            "which the source's row replaced:\r\n        PATTERN_ID: 1\r\n        PATTERN_NAME: "
            "Evening\r\nIts rows of ASR_PROCESSING_SCHEDULE were deleted: 2\r\nThe rows of "
            "LOCATION_VALUES that chose it as ASR_PROCESS_PATTERN choose none now:\r\n        "
            "LOCATION_ID: 20000",
            "insert into ASR_PROCESSING_PATTERN (PATTERN_ID, PATTERN_NAME) values (3, 'Evening')",
            "3|Evening|NULL",
            "ASR_PROCESSING_PATTERN PATTERN_ID 1 of the same id differ in PATTERN_NAME: the source's is "
            "Morning, "
            "the target's Evening. Check that they are the same record."},
        TChosenRecordCase{
            "ASR_PRINTER",
            {{printers, {"1|Desk|lp1", "2|Annex|lp7"}},
             {locationValues, {"20000|1|NULL|1|1|1|1", "20001|2|2|2|2|2|2"}}},
            "The target's row of ASR_PRINTER of the same PRINTER_ID was another record, which the "
            "source's row replaced:\r\n        PRINTER_ID: 1\r\n        NAME: Stacks\r\nThe rows "
            "of LOCATION_VALUES that chose it as ASR_PRINTER choose none now:\r\n        "
            "LOCATION_ID: 20000",
            "insert into ASR_PRINTER (PRINTER_ID, NAME, DESTINATION) values (3, 'Stacks', 'lp9')",
            "3|Stacks|lp9",
            "ASR_PRINTER PRINTER_ID 1 of the same id differ in NAME: the source's is Desk, the target's "
            "Stacks. "
            "Check that they are the same record."},
        TChosenRecordCase{
            "REQUEST_SLIP_CODE",
            {{slipCodes, {"1|BLUE", "2|GREEN"}},
             {locationValues, {"20000|1|1|NULL|1|1|1", "20001|2|2|2|2|2|2"}},
             {routes, {"1|NULL|1", "2|2|2"}}},
            "The target's row of REQUEST_SLIP_CODE of the same CODE_ID was another record, which "
            "the source's row replaced:\r\n        CODE_ID: 1\r\n        CODE_TEXT: RED\r\nThe "
            "rows of LOCATION_VALUES that chose it as ASR_SLIP_CODE_ID choose none now:\r\n        "
            "LOCATION_ID: 20000\r\nThe rows of ASR_ROUTE that chose it as REQUEST_SLIP_CODE_ID "
            "choose none now:\r\n        ROUTE_ID: 1",
            "insert into REQUEST_SLIP_CODE (CODE_ID, CODE_TEXT) values (3, 'RED')",
            "3|RED",
            "REQUEST_SLIP_CODE CODE_ID 1 of the same id differ in CODE_TEXT: the source's is BLUE, the "
            "target's "
            "RED. Check that they are the same record."},
        TChosenRecordCase{
            "SUSPENDED_MESSAGE_CODE",
            {{messageCodes, {"1|Closed for stocktaking", "2|Staff shortage"}},
             {routes, {"1|1|NULL", "2|2|2"}}},
            "The target's row of SUSPENDED_MESSAGE_CODE of the same CODE_ID was another record, "
            "which the source's row replaced:\r\n        CODE_ID: 1\r\n        CODE_TEXT: Lift out "
            "of order\r\nThe rows of ASR_ROUTE that chose it as SUSPENDED_MESSAGE_CODE_ID choose none "
            "now:\r\n        ROUTE_ID: 1",
            "insert into SUSPENDED_MESSAGE_CODE (CODE_ID, CODE_TEXT) values (3, 'Lift out of order')",
            "3|Lift out of order"},
        // A location-item rule without a calendar holds -1.
        TChosenRecordCase{
            "CALENDAR",
            {{calendars, {"1|Branch", "2|Annex"}},
             {calendarClosedDates, {"2|2"}},
             {calendarHours, {"2|2|2024-07-01 00:00:00|2024-08-31 00:00:00"}},
             {locationValues, {"20000|1|1|1|1|NULL|NULL", "20001|2|2|2|2|2|2"}},
             {locationItems, {"20000|1|-1", "20001|1|2"}}},
            "The target's row of CALENDAR of the same CALENDAR_ID was another record, which the "
            "source's row replaced:\r\n        CALENDAR_ID: 1\r\n        NAME: Main\r\n        "
            "INSTITUTION_ID: \r\nIts rows of CALENDAR_CLOSED_DATE were deleted: 1\r\nIts rows of "
            "CALENDAR_LIBRARY_HOURS were deleted: 1\r\nThe rows of LOCATION_VALUES that chose it as "
            "CALENDAR_ID choose none now:\r\n        LOCATION_ID: 20000\r\nThe rows of LOCATION_VALUES "
            "that chose it as ASR_CALENDAR choose none now:\r\n        LOCATION_ID: 20000\r\nThe rows of "
            "LOCATION_ITEM that chose it as CALENDAR_ID choose none now:\r\n        LOCATION_ID: "
            "20000\r\n        ITEM_CLASS_ID: 1",
            "insert into CALENDAR (CALENDAR_ID, NAME) values (3, 'Main')",
            "3|Main",
            "CALENDAR CALENDAR_ID 1 of the same id differ in NAME, INSTITUTION_ID: the source's is Branch / "
            "(none), the target's Main / (none). Check that they are the same record."},
        // The categories copied without the calendars, which assign them.
        TChosenRecordCase{
            "CLOSED_DATE_CATEGORY",
            {{closedCategories, {"1|Summer", "2|Easter"}},
             {closedDates, {"2|2024-03-31 00:00:00|Easter Sunday"}},
             {calendarClosedDates, {"2|2"}}},
            "The target's row of CLOSED_DATE_CATEGORY of the same CATEGORY_ID was another record, "
            "which the source's row replaced:\r\n        CATEGORY_ID: 1\r\n        NAME: Christmas\r\n"
            "        INSTITUTION_ID: \r\nIts rows of CLOSED_DATE were deleted: 2\r\nThe rows of "
            "CALENDAR_CLOSED_DATE that chose it as CATEGORY_ID were deleted:\r\n        CALENDAR_ID: 1",
            "insert into CLOSED_DATE_CATEGORY (CATEGORY_ID, NAME) values (3, 'Christmas')",
            "3|Christmas",
            "CLOSED_DATE_CATEGORY CATEGORY_ID 1 of the same id differ in NAME, INSTITUTION_ID: the source's "
            "is "
            "Summer / (none), the target's Christmas / (none). Check that they are the same record."},
        TChosenRecordCase{
            "LIBRARY_HOURS_CATEGORY",
            {{hoursCategories, {"1|Term", "2|Vacation"}},
             {hours, {"2|1970-01-05 10:00:00|1970-01-05 14:00:00"}},
             {calendarHours, {"2|2|2024-07-01 00:00:00|2024-08-31 00:00:00"}}},
            "The target's row of LIBRARY_HOURS_CATEGORY of the same CATEGORY_ID was another record, "
            "which the source's row replaced:\r\n        CATEGORY_ID: 1\r\n        NAME: Winter\r\n"
            "        INSTITUTION_ID: \r\nIts rows of LIBRARY_HOURS were deleted: 1\r\nThe rows of "
            "CALENDAR_LIBRARY_HOURS that chose it as CATEGORY_ID were deleted:\r\n        CALENDAR_ID: "
            "1\r\n        START_DATE: 2024-01-01 00:00:00\r\n        END_DATE: 2024-06-30 00:00:00",
            "insert into LIBRARY_HOURS_CATEGORY (CATEGORY_ID, NAME) values (3, 'Winter')",
            "3|Winter",
            "LIBRARY_HOURS_CATEGORY CATEGORY_ID 1 of the same id differ in NAME, INSTITUTION_ID: the "
            "source's is "
            "Term / (none), the target's Winter / (none). Check that they are the same record."},
        TChosenRecordCase{
            "PAC_CODE",
            {{pacCodes, {"1|Box", "2|Deacidify"}},
             {locationValues, {"20000|1|1|1|NULL|1|1", "20001|2|2|2|2|2|2"}}},
            "The target's row of PAC_CODE of the same PAC_CODE_ID was another record, which the "
            "source's row replaced:\r\n        PAC_CODE_ID: 1\r\n        DESCRIPTION: Rebind\r\nThe "
            "rows of LOCATION_VALUES that chose it as PAC_CODE choose none now:\r\n        "
            "LOCATION_ID: 20000",
            "insert into PAC_CODE (PAC_CODE_ID, DESCRIPTION) values (3, 'Rebind')",
            "3|Rebind"},
        TChosenRecordCase{
            "LIBRARY_DATE_CATEGORY",
            {{dateCategories, {"1|20000|Exams", "2|20001|Year end"}},
             {definedDates, {"2|2024-06-01 00:00:00|2025-01-10 00:00:00"}},
             {cells, {"20000|NULL|NULL|NULL|56", "20001|2|2|2|57"}}},
            "The target's row of LIBRARY_DATE_CATEGORY of the same CATEGORY_ID was another record, "
            "which the source's row replaced:\r\n        CATEGORY_ID: 1\r\n        LOCATION_ID: 20000\r\n"
            "        NAME: Term end\r\nIts rows of LIBRARY_DEFINED_DATE were deleted: 1\r\nThe rows of "
            "LOCATION_PATRON_ITEM that chose it as REGULAR_FIXED_CATEGORY choose none now:\r\n        "
            "LOCATION_ID: 20000\r\n        PATRON_TYPE_ID: ADULT\r\n        ITEM_CLASS_ID: 1\r\nThe rows "
            "of LOCATION_PATRON_ITEM that chose it as INHOUSE_FIXED_CATEGORY choose none now:\r\n        "
            "LOCATION_ID: 20000\r\n        PATRON_TYPE_ID: ADULT\r\n        ITEM_CLASS_ID: 1\r\nThe rows "
            "of LOCATION_PATRON_ITEM that chose it as RENEWAL_FIXED_CATEGORY choose none now:\r\n        "
            "LOCATION_ID: 20000\r\n        PATRON_TYPE_ID: ADULT\r\n        ITEM_CLASS_ID: 1",
            "insert into LIBRARY_DATE_CATEGORY (CATEGORY_ID, LOCATION_ID, NAME) values (3, 20000, 'Term "
            "end')",
            "3|20000|Term end",
            "LIBRARY_DATE_CATEGORY CATEGORY_ID 1 of the same id differ in LOCATION_ID, NAME: the source's is "
            "20000 / Exams, the target's 20000 / Term end. Check that they are the same record."},
        // A code's translations are the texts of its description.
        TChosenRecordCase{
            "BLOCK_CODE",
            {{blockCodes, {"56|Unpaid fees", "57|Damaged"}},
             {translations, {"57|FRE|Abime"}},
             {cells, {"20000|1|1|1|NULL", "20001|2|2|2|57"}}},
            "The target's row of BLOCK_CODE of the same BLOCK_CODE_ID was another record, which the "
            "source's row replaced:\r\n        BLOCK_CODE_ID: 56\r\n        DESCRIPTION: Lost card\r\n"
            "Its rows of BLOCK_CODE_TRANSLATION were deleted: 2\r\nThe rows of LOCATION_PATRON_ITEM that "
            "chose it as CONVERT_FINE_TO_BLOCK_CODE choose none now:\r\n        LOCATION_ID: 20000\r\n"
            "        PATRON_TYPE_ID: ADULT\r\n        ITEM_CLASS_ID: 1",
            "insert into BLOCK_CODE (BLOCK_CODE_ID, DESCRIPTION) values ('58', 'Lost card')",
            "58|Lost card"}),
    [](const ::testing::TestParamInfo<TChosenRecordCase> &info) { return std::string(info.param.table); });

// A pattern of the target that the source lacks is pruned with its timetable: left under the
// pattern's id, the rows would be the timetable of the next pattern copied under it. The database
// carries no key that takes them with the pattern.
TEST_F(GenericParamTest, APrunedPatternTakesItsTimetableWithIt)
{
  source({"insert into ASR_PROCESSING_PATTERN (PATTERN_ID, PATTERN_NAME) values (1, 'Morning')"});
  target(
      {"insert into ASR_PROCESSING_PATTERN (PATTERN_ID, PATTERN_NAME) values (1, 'Morning')",
       "insert into ASR_PROCESSING_PATTERN (PATTERN_ID, PATTERN_NAME) values (3, 'Night')",
       "insert into ASR_PROCESSING_SCHEDULE values (1, 1, to_date('1970-01-01 08:00', 'YYYY-MM-DD HH24:MI'))",
       "insert into ASR_PROCESSING_SCHEDULE values (3, 1, to_date('1970-01-01 22:00', 'YYYY-MM-DD HH24:MI'))",
       "insert into ASR_PROCESSING_SCHEDULE values (3, 2, to_date('1970-01-01 22:00', 'YYYY-MM-DD "
       "HH24:MI'))"});
  copyTable(QStringLiteral("ASR_PROCESSING_PATTERN"));

  EXPECT_EQ(
      Rows(FTargetSession, QStringLiteral("select PATTERN_ID, PATTERN_NAME from ASR_PROCESSING_PATTERN")),
      QStringList({"1|Morning"}));
  EXPECT_EQ(Rows(FTargetSession, QStringLiteral("select PATTERN_ID, PROCESSING_DAY, PROCESSING_TIME from "
                                                "ASR_PROCESSING_SCHEDULE")),
            QStringList({"1|1|1970-01-01 08:00:00"}));
}

TEST_F(GenericParamTest, MappedUserIdsAreTheTargetIdsOfTheSameNames)
{
  source({"insert into USERS (USER_ID, USER_NAME) values (5, 'ann')",
          "insert into USERS (USER_ID, USER_NAME) values (6, 'bob')",
          "insert into CP_KEYED values ('A', to_date('2024-03-05', 'YYYY-MM-DD'), 'a', 5)",
          "insert into CP_KEYED values ('B', to_date('2024-03-05', 'YYYY-MM-DD'), 'b', 6)",
          "insert into CP_KEYED values ('C', to_date('2024-03-06', 'YYYY-MM-DD'), 'c', 9)"});
  target({"insert into USERS (USER_ID, USER_NAME) values (50, 'ann')",
          "insert into CP_KEYED values ('A', to_date('2024-03-05', 'YYYY-MM-DD'), 'old', 1)",
          "insert into CP_KEYED values ('A', to_date('2024-03-07', 'YYYY-MM-DD'), 'gone', 50)",
          // Its user maps back to source user 5, but the source has no row of its key.
          "insert into CP_KEYED values ('B', to_date('2024-03-06', 'YYYY-MM-DD'), 'gone', 50)"});
  FForm.UseDefaultUserId = false;
  TOracleQuery sourceQuery, targetQuery;
  sourceQuery.SetSession(&FSourceSession);
  targetQuery.SetSession(&FTargetSession);
  FForm.BuildEquivalentUsersTable(sourceQuery, targetQuery);
  copyTable(QStringLiteral("CP_KEYED"));
  EXPECT_EQ(
      Rows(FTargetSession, QStringLiteral("select CODE, NOTE, USER_ID from CP_KEYED order by CODE, DAY")),
      QStringList({"A|a|50", "B|b|6", "C|c|-999999"}));
  EXPECT_TRUE(subItems(TCPParameterReport::Blue).isEmpty());

  // A source row that names no user names none in the target either.
  FSource.Execute({"update CP_KEYED set USER_ID = null where CODE = 'B'"});
  copyTable(QStringLiteral("CP_KEYED"));
  EXPECT_EQ(Rows(FTargetSession, QStringLiteral("select CODE, USER_ID from CP_KEYED order by CODE, DAY")),
            QStringList({"A|50", "B|NULL", "C|-999999"}));
}

// A parameter's rows are matched by parameter and institution (the global one by a NULL
// institution): a row the target holds takes the source's value under its own id, and a row it
// lacks is inserted under an id of the target's sequence. The source's row ids are no part of it:
// here each is the id of another parameter's row in the target.
TEST_F(GenericParamTest, SystemParameterRowsAreMatchedByParameterAndInstitutionAndKeepTheTargetsIds)
{
  // Both hold the institutions the rows name.
  const QStringList institutions = {
      "insert into INSTITUTION (INSTITUTION_ID, INSTITUTION_SYMBOL) values (10, 'TEN')",
      "insert into INSTITUTION (INSTITUTION_ID, INSTITUTION_SYMBOL) values (20, 'TWENTY')"};
  source(institutions);
  target(institutions);
  source({"insert into SYSTEM_TOGGLE values (1, 300, null, 1, 5, to_date('2024-03-05', 'YYYY-MM-DD'))",
          "insert into SYSTEM_TOGGLE values (2, 300, 10, 0, 5, to_date('2024-03-05', 'YYYY-MM-DD'))",
          "insert into SYSTEM_TOGGLE values (3, 300, 20, 1, 5, to_date('2024-03-05', 'YYYY-MM-DD'))",
          "insert into SYSTEM_TOGGLE values (4, 301, null, 1, 5, null)",
          "insert into SYSTEM_NUMERIC values (1, 400, 10, 1234, 5, null)",
          "insert into SYSTEM_STRING values (1, 22, null, 'hunter2', 5, null)",
          "insert into SYSTEM_STRING values (2, 23, null, 'shown', 5, null)"});
  target({"insert into SYSTEM_TOGGLE values (7, 300, null, 0, 1, null)",
          "insert into SYSTEM_TOGGLE values (2, 999, null, 1, 1, null)",
          "insert into SYSTEM_NUMERIC values (8, 400, 10, 1, 1, null)",
          "insert into SYSTEM_NUMERIC values (1, 401, null, 5, 1, null)",
          "insert into SYSTEM_STRING values (1, 99, null, 'x', 1, null)",
          "insert into SYSTEM_STRING values (2, 98, null, 'y', 1, null)",
          "insert into SYSTEM_STRING values (5, 23, null, 'old', 1, null)",
          "begin dba_util.Refresh_Sequences; end;"});
  // The ids the target's sequence gives next.
  const int next =
      Rows(FTargetSession, QStringLiteral("select GENERIC_SEQ.NEXTVAL from dual")).value(0).toInt() + 1;
  const auto id = [next](int draw) { return QString::number(next + draw); };

  TCPSystemToggleParameter toggle(FForm, QStringLiteral("Toggle"), 300);
  toggle.Copy(FSourceSession, FTargetSession);
  EXPECT_EQ(
      Rows(FTargetSession, QStringLiteral("select TOGGLE_ID, PARAMETER_ID, INSTITUTION_ID, TOGGLE_VALUE, "
                                          "MODIFIED_BY, TIMESTAMP from SYSTEM_TOGGLE order by 2, 3")),
      QStringList({id(0) + "|300|10|0|77|2024-03-05 00:00:00", id(1) + "|300|20|1|77|2024-03-05 00:00:00",
                   "7|300|NULL|1|77|2024-03-05 00:00:00", "2|999|NULL|1|1|NULL"}));

  TCPSystemNumericParameter numeric(FForm, QStringLiteral("Numeric"), 400);
  numeric.Copy(FSourceSession, FTargetSession);
  EXPECT_EQ(Rows(FTargetSession, QStringLiteral("select NUMERIC_ID, PARAMETER_ID, INSTITUTION_ID, VALUE, "
                                                "MODIFIED_BY from SYSTEM_NUMERIC order by 1")),
            QStringList({"1|401|NULL|5|1", "8|400|10|1234|77"}));

  for (int parameter : {22, 23}) {
    TCPSystemStringParameter string(FForm, QStringLiteral("String"), parameter);
    string.Copy(FSourceSession, FTargetSession);
  }
  EXPECT_EQ(Rows(FTargetSession, QStringLiteral("select STRING_ID, PARAMETER_ID, STRING_VALUE, MODIFIED_BY "
                                                "from SYSTEM_STRING order by 2")),
            QStringList({id(2) + "|22|hunter2|77", "5|23|shown|77", "2|98|y|1", "1|99|x|1"}));
  EXPECT_EQ(subItems(TCPParameterReport::Blue), QStringList());
  // A heading per copy (the line below the first tells how the databases numbered the institutions).
  EXPECT_EQ(FForm.Report.PageLines().filter(QRegularExpression("^<li><Font Color='BLACK'>")).size(), 4);
}

TEST_F(GenericParamTest, SchemaQualifiedTablesAreKeyedAndKeylessTablesAreReplacedWhole)
{
  source({"insert into WYN.DELETION_REASON values (1, 'A', 'First', 1)",
          "insert into WYN.DELETION_REASON values (2, 'B', 'Second', 1)",
          "insert into CP_NOKEY values ('A', 'new')"});
  target({"insert into WYN.DELETION_REASON values (2, 'X', 'Old', 2)",
          "insert into WYN.DELETION_REASON values (3, 'C', 'Third', 1)",
          "insert into CP_NOKEY values ('A', 'old')", "insert into CP_NOKEY values ('B', 'old')"});
  copyTable(QStringLiteral("WYN.DELETION_REASON"));
  EXPECT_EQ(Rows(FTargetSession, QStringLiteral("select * from WYN.DELETION_REASON order by 1")),
            QStringList({"1|A|First|1", "2|B|Second|1"}));

  copyTable(QStringLiteral("CP_NOKEY"));
  EXPECT_EQ(Rows(FTargetSession, QStringLiteral("select CODE, NOTE from CP_NOKEY order by CODE")),
            QStringList({"A|new"}));
}

// A source column that the target's table lacks is no part of the target's statements: it is
// reported, and the rest of each row is copied. The key and the columns come from the target.
TEST_F(GenericParamTest, ASourceColumnTheTargetLacksIsReportedAndLeftOut)
{
  TTestDatabase crafted(TTestDatabase::Schema, QStringLiteral("crafted.db"),
                        {QStringLiteral("tests/copyparams/CraftedTables.sql")});
  TOracleSession craftedSession;
  crafted.LogOn(craftedSession);
  crafted.Execute({"insert into CP_SHAPED values (1, 'One', 'planted')",
                   "insert into CP_SHAPED values (2, 'Two', 'planted')"});
  target({"insert into CP_SHAPED values (2, 'Old')", "insert into CP_SHAPED values (3, 'Three')"});
  for (const bool keyed : {true, false}) {
    SCOPED_TRACE(keyed ? "by key" : "whole");
    FForm.Report.Restart();
    TCPGenericParam copier(FForm, QStringLiteral("Shaped"), QStringLiteral("CP_SHAPED"));
    if (keyed) {
      copier.Copy(craftedSession, FTargetSession);
    } else {
      TOracleQuery sourceQuery;
      sourceQuery.SetSession(&craftedSession);
      TOracleQuery targetQuery;
      targetQuery.SetSession(&FTargetSession);
      copier.ReplaceTable(QStringLiteral("CP_SHAPED"), sourceQuery, targetQuery);
    }
    EXPECT_EQ(Rows(FTargetSession, QStringLiteral("select * from CP_SHAPED order by 1")),
              QStringList({"1|One", "2|Two"}));
    EXPECT_EQ(
        subItems(TCPParameterReport::Blue),
        QStringList{"The column PLANTED of CP_SHAPED in the source is not in the target: its values were "
                    "not copied."});
  }
}

// The report shows no secret: neither a password's hash nor the hashes of the passwords before it.
TEST_F(GenericParamTest, TheReportMasksEverySecretColumn)
{
  TOracleQuery row;
  row.SetSession(&FSourceSession);
  row.SQL().Add(QStringLiteral("select 9 USER_ID, 'a1b2' PASSWORD, 'c3d4' OLD_PASSWORD, 1 PASSWORD_INDEX "
                               "from dual"));
  row.Execute();
  EXPECT_EQ(TCPGenericParam::DescribeKey(row),
            "        USER_ID: 9\r\n        PASSWORD: ************\r\n        OLD_PASSWORD: ************\r\n"
            "        PASSWORD_INDEX: 1");

  // Nor the value of a system string that holds a password (22 and 28); another string's shows.
  const struct {
    int parameter;
    const char *shown;
  } strings[] = {{22, "************"}, {28, "************"}, {23, "hunter2"}};
  for (const auto &c : strings) {
    row.Clear();
    row.SQL().Add(QStringLiteral("select 1 STRING_ID, %1 PARAMETER_ID, 'hunter2' STRING_VALUE from dual")
                      .arg(c.parameter));
    row.Execute();
    EXPECT_EQ(TCPGenericParam::DescribeKey(row),
              QStringLiteral("        STRING_ID: 1\r\n        PARAMETER_ID: %1\r\n        STRING_VALUE: %2")
                  .arg(c.parameter)
                  .arg(QLatin1String(c.shown)));
  }
}

TEST_F(GenericParamTest, SourceAndTargetMayBeOneDatabase)
{
  target({"insert into CP_PARENT values (1, 'One', null, null, null, 5)"});
  TOracleSession sameSource;
  FTarget.LogOn(sameSource);
  exec(FTargetSession, QStringLiteral("insert into CP_PARENT values (2, 'Two', null, null, null, 5)"));
  // The target's open transaction does not stop the source reading its committed rows.
  TCPGenericParam copier(FForm, QStringLiteral("Parents"), QStringLiteral("CP_PARENT"));
  copier.Copy(sameSource, FTargetSession);
  EXPECT_EQ(Rows(FTargetSession, QStringLiteral("select PARENT_ID, MODIFIED_BY from CP_PARENT order by 1")),
            QStringList({"1|77"}));
}

TEST_F(GenericParamTest, LongTextIsCopiedWhole)
{
  const QString body = QStringLiteral("0123456789abcdef").repeated(6000) + QString::fromUtf8("\xc3\xa9");
  TOracleQuery insert;
  insert.SetSession(&FSourceSession);
  insert.SQL().Add(QStringLiteral("insert into CP_TEXT (TEXT_ID, BODY) values (1, :Body)"));
  insert.DeclareVariable(QStringLiteral("Body"), otLong);
  insert.SetVariable(QStringLiteral("Body"), body);
  insert.Execute();
  FSourceSession.Commit();
  target({"insert into CP_TEXT values (1, 'short')"});
  copyTable(QStringLiteral("CP_TEXT"));
  EXPECT_EQ(Rows(FTargetSession, QStringLiteral("select BODY from CP_TEXT")), QStringList{body});
}

// Conversion factors of more than 15 significant digits, as another program stores them, reach
// the target to their last digit, whether the copy inserts the row or updates the target's own;
// another session of the target reads them so once the run commits.
TEST_F(GenericParamTest, NumbersBeyondADoubleAreCopiedToTheirLastDigit)
{
  source({"insert into CURRENCY_TYPE (CURRENCY_CODE, CONVERSION_FACTOR, ALTERNATE_CONVERSION_FACTOR) values "
          "('EUR', 12345678901234567890.123456789012345678, 1.0000000000000000000000000000000000001)",
          "insert into CURRENCY_TYPE (CURRENCY_CODE, CONVERSION_FACTOR, ALTERNATE_CONVERSION_FACTOR) values "
          "('XAU', 0.1234567890123456789012, 98765432109876543210987654321.5)"});
  target({"insert into CURRENCY_TYPE (CURRENCY_CODE, CONVERSION_FACTOR, ALTERNATE_CONVERSION_FACTOR) values "
          "('EUR', 1.25, 1)"});
  const QString factors = QStringLiteral(
      "select CURRENCY_CODE, CONVERSION_FACTOR, ALTERNATE_CONVERSION_FACTOR from CURRENCY_TYPE order by 1");
  const QStringList expected = {
      "EUR|12345678901234567890.123456789012345678|1.0000000000000000000000000000000000001",
      "XAU|0.1234567890123456789012|98765432109876543210987654321.5"};
  ASSERT_EQ(Rows(FSourceSession, factors), expected) << "the source holds them exactly";
  copyTable(QStringLiteral("Currency_Type"));
  EXPECT_EQ(Rows(FTargetSession, factors), expected);
  FTargetSession.Commit();
  EXPECT_EQ(committedTarget(factors), expected);
  // Compared in the database as numbers, not as their nearest doubles.
  EXPECT_EQ(committedTarget(QStringLiteral("select count(*) from CURRENCY_TYPE where CONVERSION_FACTOR = "
                                           "12345678901234567890.123456789012345678")),
            QStringList{"1"});
}

TEST_F(GenericParamTest, TablesOfSeveralPagesAreMatchedByTheirWholeKeys)
{
  // 1,200 source rows keyed by a code and a day; the target holds every third of them, rows of
  // the same codes a day later on the pages of the first half (the pages after them lack none of
  // the source's rows), and rows after the source's last key.
  QVariantList codes, days, notes;
  const auto row = [&](const QString &code, const QString &day, const QString &note) {
    codes << code;
    days << QDateTime::fromString(day, Qt::ISODate);
    notes << note;
  };
  const auto insertRows = [&](TOracleSession &session) {
    TOracleQuery insert;
    insert.SetSession(&session);
    insert.SQL().Add(QStringLiteral("insert into CP_KEYED values (:Code, :Day, :Note, 5)"));
    const std::tuple<const char *, TOracleVariableType, QVariantList *> columns[] = {
        {"Code", otString, &codes}, {"Day", otDate, &days}, {"Note", otString, &notes}};
    for (const auto &[name, type, values] : columns) {
      insert.DeclareVariable(QString::fromLatin1(name), type);
      insert.SetVariable(QString::fromLatin1(name), *values);
    }
    insert.Execute();
    session.Commit();
    for (const auto &column : columns)
      std::get<2>(column)->clear();
  };
  const auto code = [](int i) { return QStringLiteral("K%1").arg(i, 4, 10, QLatin1Char('0')); };
  for (int i = 0; i < 1200; ++i)
    row(code(i), QStringLiteral("2024-03-05T00:00:00"), QStringLiteral("new"));
  insertRows(FSourceSession);
  for (int i = 0; i < 1200; ++i) {
    if (i % 3 == 0)
      row(code(i), QStringLiteral("2024-03-05T00:00:00"), QStringLiteral("old"));
    if (i % 7 == 0 && i < 600)
      row(code(i), QStringLiteral("2024-03-06T00:00:00"), QStringLiteral("gone"));
  }
  for (int i = 0; i < 5; ++i)
    row(QStringLiteral("Z%1").arg(i), QStringLiteral("2024-03-05T00:00:00"), QStringLiteral("gone"));
  insertRows(FTargetSession);

  copyTable(QStringLiteral("CP_KEYED"));
  const QString all = QStringLiteral("select CODE, DAY, NOTE, USER_ID from CP_KEYED order by CODE, DAY");
  QStringList expected = Rows(FSourceSession, all);
  expected.replaceInStrings(QStringLiteral("|5"), QStringLiteral("|77"));
  ASSERT_EQ(expected.size(), 1200);
  EXPECT_EQ(Rows(FTargetSession, all), expected);
  EXPECT_TRUE(subItems(TCPParameterReport::Blue).isEmpty());
}

// Into an empty target the rows go in by batches; a row the target refuses in the middle of one is
// reported alone, and every other row of its batch, of the batches around it and of the rows
// after the last whole batch is written as the source has it.
TEST_F(GenericParamTest, ARowRefusedAmongManyIsTheOnlyOneReportedAndLeftOut)
{
  source({"insert into CP_PARENT (PARENT_ID) values (1)", "insert into CP_PARENT (PARENT_ID) values (2)",
          "insert into CP_PARENT (PARENT_ID) values (99)"});
  target({"insert into CP_PARENT (PARENT_ID) values (1)", "insert into CP_PARENT (PARENT_ID) values (2)"});
  QVariantList ids, parents, passwords;
  for (int id = 1; id <= 130; ++id) {
    ids << id;
    parents << (id == 55 ? 99 : id % 2 + 1);
    passwords << (id % 5 == 0 ? QVariant() : QVariant(QStringLiteral("pw%1").arg(id)));
  }
  TOracleQuery insert;
  insert.SetSession(&FSourceSession);
  insert.SQL().Add(QStringLiteral("insert into CP_CHILD values (:Id, :Parent, :Password)"));
  insert.DeclareVariable(QStringLiteral("Id"), otInteger);
  insert.DeclareVariable(QStringLiteral("Parent"), otInteger);
  insert.DeclareVariable(QStringLiteral("Password"), otString);
  insert.SetVariable(QStringLiteral("Id"), ids);
  insert.SetVariable(QStringLiteral("Parent"), parents);
  insert.SetVariable(QStringLiteral("Password"), passwords);
  insert.Execute();
  FSourceSession.Commit();

  copyTable(QStringLiteral("CP_CHILD"));
  EXPECT_EQ(subItems(TCPParameterReport::Blue),
            QStringList{"Unable to insert row into CP_CHILD\r\nFK1_CP_CHILD constraint violated \r\n"
                        "        CHILD_ID: 55\r\n        PARENT_ID: 99\r\n        PASSWORD: ************"});
  const QString all = QStringLiteral("select CHILD_ID, PARENT_ID, PASSWORD from CP_CHILD order by CHILD_ID");
  QStringList expected = Rows(FSourceSession, all);
  expected.removeOne(QStringLiteral("55|99|NULL"));
  ASSERT_EQ(expected.size(), 129);
  EXPECT_EQ(Rows(FTargetSession, all), expected);
}

namespace {

// A table whose rows choose a record that both databases hold under ids of their own: the target
// keeps its record of the source's unique values under its own id, and holds another record under
// the source's id.
struct TKeptRecordCase {
  const char *name;
  QStringList both;
  QStringList source;
  QStringList target;
  // The records' table, copied first when `withRecords`, and the table of the rows that choose one.
  const char *records;
  const char *choosing;
  const char *rows;
  // What `rows` reads on the target after the copy.
  QStringList expected;
  // What it reads when the records' table was copied first, where that differs: its prune deleted
  // the target's record that the source lacks, with its rows.
  QStringList afterRecords = {};
};

void PrintTo(const TKeptRecordCase &c, std::ostream *os)
{
  *os << c.name;
}

class KeptRecordTest : public GenericParamTest,
                       public ::testing::WithParamInterface<std::tuple<TKeptRecordCase, bool>> {};

} // namespace

// What chooses the source's record goes to the target's record of the same unique values, whether
// the records' table was copied first or not at all; the target's record under the source's id
// keeps its own rows and gains none, unless the copy of the records' table deleted it (the source
// lacks it).
TEST_P(KeptRecordTest, WhatChoosesTheSourcesRecordGoesToTheTargetsRecordOfItsValues)
{
  const auto &[c, withRecords] = GetParam();
  source(c.both + c.source);
  target(c.both + c.target);
  if (withRecords)
    copyTable(QString::fromLatin1(c.records));
  copyTable(QString::fromLatin1(c.choosing));
  EXPECT_EQ(Rows(FTargetSession, QString::fromLatin1(c.rows)),
            withRecords && !c.afterRecords.isEmpty() ? c.afterRecords : c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    NumberedApart, KeptRecordTest,
    ::testing::Combine(
        ::testing::Values(
            // Route 1 runs from other stacks in the target; its route from the stacks is route 2.
            TKeptRecordCase{
                "WayStations",
                {"insert into LOCATION (LOCATION_ID, NAME) values (10, 'Reading Room')",
                 "insert into LOCATION (LOCATION_ID, NAME) values (20, 'Stacks')",
                 "insert into LOCATION (LOCATION_ID, NAME) values (21, 'Other Stacks')",
                 "insert into LOCATION (LOCATION_ID, NAME) values (30, 'Lift')",
                 "insert into LOCATION (LOCATION_ID, NAME) values (31, 'Hall')"},
                {"insert into ASR_ROUTE (ROUTE_ID, STACK_ID, READING_ROOM_ID) values (1, 20, 10)",
                 "insert into ASR_ROUTE_WAYSTATION values (1, 30, 1)"},
                {"insert into ASR_ROUTE (ROUTE_ID, STACK_ID, READING_ROOM_ID) values (1, 21, 10)",
                 "insert into ASR_ROUTE (ROUTE_ID, STACK_ID, READING_ROOM_ID) values (2, 20, 10)",
                 "insert into ASR_ROUTE_WAYSTATION values (1, 31, 1)",
                 "insert into ASR_ROUTE_WAYSTATION values (2, 31, 1)",
                 "insert into ASR_ROUTE_WAYSTATION values (2, 31, 2)"},
                "ASR_ROUTE",
                "ASR_ROUTE_WAYSTATION",
                "select ROUTE_ID, WAYSTATION_ID, POSITION from ASR_ROUTE_WAYSTATION order by 1, 3",
                {"1|31|1", "2|30|1"},
                {"2|30|1"}},
            TKeptRecordCase{"RoutePatronTypes",
                            {"insert into LOCATION (LOCATION_ID, NAME) values (10, 'Reading Room')",
                             "insert into LOCATION (LOCATION_ID, NAME) values (20, 'Stacks')",
                             "insert into LOCATION (LOCATION_ID, NAME) values (21, 'Other Stacks')",
                             "insert into PATRON_TYPE (PATRON_TYPE_ID, NAME) values ('ADULT', 'Adult')",
                             "insert into PATRON_TYPE (PATRON_TYPE_ID, NAME) values ('CHILD', 'Child')"},
                            {"insert into ASR_ROUTE (ROUTE_ID, STACK_ID, READING_ROOM_ID) values (1, 20, 10)",
                             "insert into ASR_ROUTE_PATRON_TYPE values (1, 'ADULT')"},
                            {"insert into ASR_ROUTE (ROUTE_ID, STACK_ID, READING_ROOM_ID) values (1, 21, 10)",
                             "insert into ASR_ROUTE (ROUTE_ID, STACK_ID, READING_ROOM_ID) values (2, 20, 10)",
                             "insert into ASR_ROUTE_PATRON_TYPE values (1, 'CHILD')",
                             "insert into ASR_ROUTE_PATRON_TYPE values (2, 'CHILD')"},
                            "ASR_ROUTE",
                            "ASR_ROUTE_PATRON_TYPE",
                            "select ROUTE_ID, PATRON_TYPE_ID from ASR_ROUTE_PATRON_TYPE order by 1, 2",
                            {"1|CHILD", "2|ADULT"},
                            {"2|ADULT"}},
            // The target's printer 1 is its Annex; its Main printer is printer 2.
            TKeptRecordCase{
                "LocationPrinters",
                {"insert into LOCATION (LOCATION_ID, NAME) values (20, 'Stacks')"},
                {"insert into ASR_PRINTER (PRINTER_ID, NAME, DESTINATION) values (1, 'Main', 'lp1')",
                 "insert into LOCATION_VALUES (LOCATION_ID, ASR_PRINTER) values (20, 1)"},
                {"insert into ASR_PRINTER (PRINTER_ID, NAME, DESTINATION) values (1, 'Annex', 'lp7')",
                 "insert into ASR_PRINTER (PRINTER_ID, NAME, DESTINATION) values (2, 'Main', 'lp1')"},
                "ASR_PRINTER",
                "LOCATION_VALUES",
                "select LOCATION_ID, ASR_PRINTER from LOCATION_VALUES",
                {"20|2"}},
            // Group ids come from a sequence of each database.
            TKeptRecordCase{
                "ItemClassGroups",
                {"insert into INSTITUTION (INSTITUTION_ID, INSTITUTION_NAME) values (1, 'University')"},
                {"insert into ITEM_CLASS_GROUP (GROUP_ID, INSTITUTION_ID, NAME) values (1, 1, 'Loans')",
                 "insert into ITEM_CLASS (ITEM_CLASS_ID, NAME, GROUP_ID) values (5, 'Book', 1)"},
                {"insert into ITEM_CLASS_GROUP (GROUP_ID, INSTITUTION_ID, NAME) values (1, 1, 'Reference')",
                 "insert into ITEM_CLASS_GROUP (GROUP_ID, INSTITUTION_ID, NAME) values (2, 1, 'Loans')"},
                "ITEM_CLASS_GROUP",
                "ITEM_CLASS",
                "select ITEM_CLASS_ID, GROUP_ID from ITEM_CLASS",
                {"5|2"}}),
        ::testing::Bool()),
    [](const ::testing::TestParamInfo<std::tuple<TKeptRecordCase, bool>> &info) {
      return std::string(std::get<0>(info.param).name) +
             (std::get<1>(info.param) ? "AfterTheirRecords" : "Alone");
    });

// A pattern whose delete waited for the end of its section, while a location still chose it, goes
// with its timetable once the location let go of it.
TEST_F(GenericParamTest, APatternDeletedAtTheEndOfItsSectionTakesItsTimetableWithIt)
{
  const QStringList both{
      "insert into LOCATION (LOCATION_ID, NAME) values (20, 'Stacks')",
      "insert into ASR_PROCESSING_PATTERN (PATTERN_ID, PATTERN_NAME) values (1, 'Morning')"};
  source(both);
  target(both +
         QStringList{"insert into ASR_PROCESSING_PATTERN (PATTERN_ID, PATTERN_NAME) values (3, 'Night')",
                     "insert into ASR_PROCESSING_SCHEDULE values (1, 1, to_date('1970-01-01 08:00', "
                     "'YYYY-MM-DD HH24:MI'))",
                     "insert into ASR_PROCESSING_SCHEDULE values (3, 1, to_date('1970-01-01 22:00', "
                     "'YYYY-MM-DD HH24:MI'))",
                     "insert into LOCATION_VALUES (LOCATION_ID, ASR_PROCESS_PATTERN) values (20, 3)"});
  FForm.DeferPrunes();
  copyTable(QStringLiteral("ASR_PROCESSING_PATTERN"));
  EXPECT_EQ(Rows(FTargetSession, QStringLiteral("select PATTERN_ID from ASR_PROCESSING_PATTERN order by 1")),
            QStringList({"1", "3"}));
  // The location's copy lets go of the pattern.
  exec(FTargetSession, QStringLiteral("update LOCATION_VALUES set ASR_PROCESS_PATTERN = NULL"));
  FForm.DeletePrunesDeferred(FTargetSession);
  EXPECT_EQ(Rows(FTargetSession, QStringLiteral("select PATTERN_ID from ASR_PROCESSING_PATTERN")),
            QStringList({"1"}));
  EXPECT_EQ(
      Rows(FTargetSession, QStringLiteral("select PATTERN_ID, PROCESSING_DAY from ASR_PROCESSING_SCHEDULE")),
      QStringList({"1|1"}));
}

// The print job of a printer the copy writes over goes on to its new queue; that of a printer the
// copy deletes goes with it, unless another printer still prints to its queue. The report names
// each job.
TEST_F(GenericParamTest, APrintersJobFollowsItsQueueOrGoesWithIt)
{
  const auto job = [](int id, const char *arguments) {
    return QStringLiteral("insert into JOB_SCHEDULE (JOB_ID, COMMAND, COMMAND_ARGUMENTS) values (%1, "
                          "'Quillon.exe', '%2')")
        .arg(id)
        .arg(QLatin1String(arguments));
  };
  source(
      {"insert into ASR_PRINTER (PRINTER_ID, NAME, HOSTNAME, DESTINATION) values (1, 'Desk', 'h2', 'lp2')",
       "insert into ASR_PRINTER (PRINTER_ID, NAME, HOSTNAME, DESTINATION) values (4, 'Hall', 'h4', 'lp4')"});
  target(
      {"insert into ASR_PRINTER (PRINTER_ID, NAME, HOSTNAME, DESTINATION) values (1, 'Desk', 'h1', 'lp1')",
       "insert into ASR_PRINTER (PRINTER_ID, NAME, HOSTNAME, DESTINATION) values (2, 'Annex', 'h3', 'lp3')",
       "insert into ASR_PRINTER (PRINTER_ID, NAME, HOSTNAME, DESTINATION) values (3, 'Shared', 'h4', 'lp4')",
       job(1, " -h h1 -d lp1"), job(2, " -h h3 -d lp3"), job(3, " -h h4 -d lp4"), job(4, " -h h9 -d lp9")});
  copyTable(QStringLiteral("ASR_PRINTER"));

  EXPECT_EQ(
      Rows(FTargetSession, QStringLiteral("select JOB_ID, COMMAND_ARGUMENTS from JOB_SCHEDULE order by 1")),
      QStringList({"1| -h h2 -d lp2", "3| -h h4 -d lp4", "4| -h h9 -d lp9"}));
  const QStringList lines = subItems(TCPParameterReport::Blue);
  ASSERT_EQ(lines.size(), 2) << lines.join("|").toStdString();
  EXPECT_EQ(lines[0], "The print job of printer Desk (JOB_SCHEDULE) goes on with the printer, to its queue "
                      " -h h2 -d lp2:\r\n        JOB_ID: 1\r\n        COMMAND_ARGUMENTS:  -h h1 -d lp1");
  EXPECT_EQ(lines[1], "The print job of printer Annex (JOB_SCHEDULE) was deleted with the printer:\r\n"
                      "        JOB_ID: 2\r\n        COMMAND_ARGUMENTS:  -h h3 -d lp3");
}
