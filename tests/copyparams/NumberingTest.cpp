// How the copy tells, per table and once per run, whether the two databases numbered a table's
// records alike or apart, and what it then writes: rows of records the target holds under other
// ids, rows naming such records, rows naming records the target lacks, and the prune of records
// that rows without a key or scheduled jobs name. Between two databases made from the schema.
#include "copyparams/CPCopyContext.h"
#include "copyparams/CPFamilyCopiers.h"
#include "copyparams/CPGenericParam.h"
#include "copyparams/CPMainForm.h"
#include "core/JobScheduleServices.h"
#include "platform/oracle/Session.h"
#include "tests/copyparams/CopierTest.h"
#include "tests/support/Printers.h"
#include "tests/support/db/ReferringColumns.h"
#include "tests/support/db/TestDatabase.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <tuple>

using testsupport::Rows;

namespace {

class NumberingTest : public TCopierTest {
protected:
  void copy(const TCPCopy &copy) { copy.MakeCopier(FForm)->Copy(FSourceSession, FTargetSession); }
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
  // Whether a sub-item of the colour starts with the text.
  bool told(const QString &colour, const QString &start) const
  {
    const QStringList lines = subItems(colour);
    return std::any_of(lines.begin(), lines.end(),
                       [&start](const QString &line) { return line.startsWith(start); });
  }
  QStringList target(const QString &sql) { return Rows(FTargetSession, sql); }
  // A statement on the target's session, uncommitted, as the copy's own.
  void exec(const QString &sql)
  {
    TOracleQuery query;
    query.SetSession(&FTargetSession);
    query.SQL().Add(sql);
    query.Execute();
  }
};

QStringList reversed(QStringList statements)
{
  std::reverse(statements.begin(), statements.end());
  return statements;
}

const QStringList locations = {"insert into LOCATION (LOCATION_ID, NAME) values (10000, 'Reading Room')",
                               "insert into LOCATION (LOCATION_ID, NAME) values (20000, 'Stacks')",
                               "insert into LOCATION (LOCATION_ID, NAME) values (20001, 'Annex')",
                               "insert into LOCATION (LOCATION_ID, NAME) values (30000, 'Way Station')",
                               "insert into ITEM_CLASS (ITEM_CLASS_ID, NAME) values (1, 'Book')",
                               "insert into ITEM_CLASS (ITEM_CLASS_ID, NAME) values (2, 'Map')",
                               "insert into PATRON_TYPE (PATRON_TYPE_ID, NAME) values ('ADULT', 'Adult')"};

// A table the two databases numbered apart: the source holds the target's records under other ids,
// and one the target lacks. Its records' rows go to the target's records of the same identity,
// which keep their ids and everything that names them; the new one takes an id of the target's own.
struct TApartCase {
  const char *name;
  TCPCopy copy;
  const char *table;
  // The source's records (each statement one row, in either order), the target's records and the
  // rows naming them.
  QStringList source;
  QStringList target;
  // The target after the copy, read by identity.
  std::vector<std::pair<const char *, QStringList>> after;
};

void PrintTo(const TApartCase &c, std::ostream *os)
{
  *os << c.name;
}

std::vector<TApartCase> apartCases()
{
  return {
      {"CollectionCodes",
       TableCopy("Collection Codes", "COLLECTION_CODE"),
       "COLLECTION_CODE",
       {"insert into COLLECTION_CODE (COLLECTION_CODE_ID, COLLECTION_CODE, DESCRIPTION) values (100, 'FIC', "
        "'Fiction, all')",
        "insert into COLLECTION_CODE (COLLECTION_CODE_ID, COLLECTION_CODE, DESCRIPTION) values (101, 'REF', "
        "'Reference')",
        "insert into COLLECTION_CODE (COLLECTION_CODE_ID, COLLECTION_CODE, DESCRIPTION) values (102, 'MUS', "
        "'Music')"},
       {"insert into COLLECTION_CODE (COLLECTION_CODE_ID, COLLECTION_CODE, DESCRIPTION) values (101, 'FIC', "
        "'Fiction')",
        "insert into COLLECTION_CODE (COLLECTION_CODE_ID, COLLECTION_CODE, DESCRIPTION) values (100, 'REF', "
        "'Reference')",
        "insert into COLLECTION_CODE_GROUP (GROUP_ID, NAME) values (1, 'Fiction')",
        "insert into COLLECTION_CODE_GROUP_LINK (GROUP_ID, COLLECTION_CODE_ID) values (1, 101)"},
       {{"select COLLECTION_CODE_ID, COLLECTION_CODE, DESCRIPTION from COLLECTION_CODE where COLLECTION_CODE "
         "<> 'MUS' order by 1",
         {"100|REF|Reference", "101|FIC|Fiction, all"}},
        {"select COLLECTION_CODE, DESCRIPTION from COLLECTION_CODE where COLLECTION_CODE_ID not in (100, "
         "101)",
         {"MUS|Music"}},
        {"select g.NAME, c.COLLECTION_CODE from COLLECTION_CODE_GROUP g, COLLECTION_CODE_GROUP_LINK l, "
         "COLLECTION_CODE c where l.GROUP_ID = g.GROUP_ID and c.COLLECTION_CODE_ID = l.COLLECTION_CODE_ID",
         {"Fiction|FIC"}}}},
      {"EnrichedDataFieldTypes",
       FamilyCopy<TCPacqEnrichedType>(),
       "PO_ENRICHED_TYPE",
       {"insert into PO_ENRICHED_TYPE (PO_ENRICHED_TYPE_ID, DESCRIPTION) values (1, 'Language')",
        "insert into PO_ENRICHED_TYPE (PO_ENRICHED_TYPE_ID, DESCRIPTION) values (2, 'Binding')"},
       {"insert into PO_ENRICHED_TYPE (PO_ENRICHED_TYPE_ID, DESCRIPTION) values (1, 'Binding')",
        "insert into PO_ENRICHED_TYPE (PO_ENRICHED_TYPE_ID, DESCRIPTION) values (2, 'Language')",
        "insert into PO_ENRICHED_VALUE (PO_ENRICHED_VALUE_ID, PO_ENRICHED_TYPE_ID, CODE) values (1, 1, "
        "'HB')"},
       {{"select t.DESCRIPTION, v.CODE from PO_ENRICHED_TYPE t, PO_ENRICHED_VALUE v where "
         "v.PO_ENRICHED_TYPE_ID = t.PO_ENRICHED_TYPE_ID",
         {"Binding|HB"}},
        {"select PO_ENRICHED_TYPE_ID, DESCRIPTION from PO_ENRICHED_TYPE order by 1",
         {"1|Binding", "2|Language"}}}},
      {"SourcesOfSelection",
       FamilyCopy<TCPacqSourceOfSelection>(),
       "SOURCE_OF_SELECTION",
       {"insert into SOURCE_OF_SELECTION (SOURCE_ID, SOURCE_OF_SELECTION) values (1, 'Approval Plan')",
        "insert into SOURCE_OF_SELECTION (SOURCE_ID, SOURCE_OF_SELECTION) values (2, 'Firm Order')"},
       {"insert into SOURCE_OF_SELECTION (SOURCE_ID, SOURCE_OF_SELECTION) values (1, 'Firm Order')",
        "insert into SOURCE_OF_SELECTION (SOURCE_ID, SOURCE_OF_SELECTION) values (2, 'Approval Plan')",
        "insert into PODETAIL (PO_DETAIL_ID, SOURCE_ID) values (1, 1)"},
       {{"select s.SOURCE_OF_SELECTION from PODETAIL d, SOURCE_OF_SELECTION s where s.SOURCE_ID = "
         "d.SOURCE_ID",
         {"Firm Order"}}}},
      // Printers have a unique name: the row-by-row copy refused the source's Stacks and wrote its
      // Annex over the target's Stacks.
      {"Printers",
       TableCopy("ASR Printers", "ASR_PRINTER"),
       "ASR_PRINTER",
       {"insert into ASR_PRINTER (PRINTER_ID, NAME, DESTINATION) values (1, 'Stacks', 'lp1')",
        "insert into ASR_PRINTER (PRINTER_ID, NAME, DESTINATION) values (2, 'Annex', 'lp2')"},
       {"insert into ASR_PRINTER (PRINTER_ID, NAME, DESTINATION) values (2, 'Stacks', 'lp9')",
        "insert into LOCATION_VALUES (LOCATION_ID, ASR_PRINTER) values (20000, 2)"},
       {{"select p.NAME, p.DESTINATION from LOCATION_VALUES v, ASR_PRINTER p where p.PRINTER_ID = "
         "v.ASR_PRINTER",
         {"Stacks|lp1"}},
        {"select NAME, DESTINATION from ASR_PRINTER order by 1", {"Annex|lp2", "Stacks|lp1"}}}},
      {"Routes",
       TableCopy("Routes", "ASR_ROUTE"),
       "ASR_ROUTE",
       {"insert into ASR_ROUTE (ROUTE_ID, STACK_ID, READING_ROOM_ID, MAX_REQUESTS) values (1, 20000, 10000, "
        "5)",
        "insert into ASR_ROUTE (ROUTE_ID, STACK_ID, READING_ROOM_ID, MAX_REQUESTS) values (2, 20001, 10000, "
        "7)"},
       {"insert into ASR_ROUTE (ROUTE_ID, STACK_ID, READING_ROOM_ID, MAX_REQUESTS) values (2, 20000, 10000, "
        "1)",
        "insert into ASR_ROUTE_WAYSTATION values (2, 30000, 1)",
        "insert into ASR_ROUTE_PATRON_TYPE values (2, 'ADULT')"},
       {{"select r.STACK_ID, r.MAX_REQUESTS, w.WAYSTATION_ID from ASR_ROUTE r, ASR_ROUTE_WAYSTATION w where "
         "w.ROUTE_ID = r.ROUTE_ID",
         {"20000|5|30000"}},
        {"select r.STACK_ID from ASR_ROUTE r, ASR_ROUTE_PATRON_TYPE t where t.ROUTE_ID = r.ROUTE_ID",
         {"20000"}},
        {"select STACK_ID, MAX_REQUESTS from ASR_ROUTE order by 1", {"20000|5", "20001|7"}}}},
      {"ItemClassGroups",
       TableCopy("Item Class Groups", "ITEM_CLASS_GROUP"),
       "ITEM_CLASS_GROUP",
       {"insert into ITEM_CLASS_GROUP (GROUP_ID, INSTITUTION_ID, NAME) values (1, 1, 'Fiction')",
        "insert into ITEM_CLASS_GROUP (GROUP_ID, INSTITUTION_ID, NAME) values (2, 1, 'Music')"},
       {"insert into ITEM_CLASS_GROUP (GROUP_ID, INSTITUTION_ID, NAME) values (2, 1, 'Fiction')",
        "update ITEM_CLASS set GROUP_ID = 2 where ITEM_CLASS_ID = 1"},
       {{"select c.NAME, g.NAME from ITEM_CLASS c, ITEM_CLASS_GROUP g where g.GROUP_ID = c.GROUP_ID",
         {"Book|Fiction"}},
        {"select NAME from ITEM_CLASS_GROUP order by 1", {"Fiction", "Music"}}}},
  };
}

class ApartTest : public NumberingTest, public ::testing::WithParamInterface<std::tuple<TApartCase, bool>> {};

} // namespace

TEST_P(ApartTest, EverySourceRecordGoesToTheTargetsRecordOfItsIdentityWhateverTheOrderOfItsRows)
{
  const auto &[c, reverse] = GetParam();
  const QStringList institution = {
      "insert into INSTITUTION (INSTITUTION_ID, INSTITUTION_SYMBOL) values (1, 'MAIN')"};
  FSource.Execute(institution + locations + (reverse ? reversed(c.source) : c.source));
  FTarget.Execute(institution + locations + c.target);
  copy(c.copy);

  for (const auto &[query, rows] : c.after)
    EXPECT_EQ(target(QString::fromLatin1(query)), rows) << query;
  EXPECT_TRUE(
      told(TCPParameterReport::Black, QStringLiteral("%1 numbered apart: ").arg(QLatin1String(c.table))))
      << subItems(TCPParameterReport::Black).join("|").toStdString();
  // Nothing was refused, written over or left naming a record the target lacks.
  EXPECT_EQ(subItems(TCPParameterReport::Blue), QStringList())
      << subItems(TCPParameterReport::Blue).join("|").toStdString();
}

INSTANTIATE_TEST_SUITE_P(NumberedApart, ApartTest,
                         ::testing::Combine(::testing::ValuesIn(apartCases()), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<TApartCase, bool>> &info) {
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) ? "Reversed" : "InOrder");
                         });

// A record that no unique key tells apart, chosen by a row the copy writes while the record's own
// table is not copied: the source's record 5 is the target's 7, the target's 5 another record.
TEST_F(NumberingTest, ARowChoosesTheTargetsRecordOfTheSourcesIdentityWithoutItsTableCopied)
{
  FSource.Execute(locations);
  FTarget.Execute(locations);
  const struct {
    const char *table;
    QStringList source;
    QStringList target;
    const char *chosen;
    QStringList rows;
    // What the case leaves in both databases, deleted after it.
    QStringList clear;
  } cases[] = {
      {"LOCATION_ITEM",
       {"insert into CALENDAR (CALENDAR_ID, NAME) values (5, 'Summer')",
        "insert into LOCATION_ITEM (LOCATION_ID, ITEM_CLASS_ID, CALENDAR_ID) values (20000, 1, 5)",
        // None stays none.
        "insert into LOCATION_ITEM (LOCATION_ID, ITEM_CLASS_ID, CALENDAR_ID) values (20000, 2, -1)"},
       {"insert into CALENDAR (CALENDAR_ID, NAME) values (5, 'Winter')",
        "insert into CALENDAR (CALENDAR_ID, NAME) values (7, 'Summer')"},
       "select ITEM_CLASS_ID, CALENDAR_ID from LOCATION_ITEM order by 1",
       {"1|7", "2|-1"},
       {"delete from LOCATION_ITEM", "delete from CALENDAR"}},
      {"LOCATION_PATRON_ITEM",
       {"insert into LIBRARY_DATE_CATEGORY (CATEGORY_ID, LOCATION_ID, NAME) values (5, 20000, 'Exams')",
        "insert into LOCATION_PATRON_ITEM (LOCATION_ID, PATRON_TYPE_ID, ITEM_CLASS_ID, "
        "REGULAR_FIXED_CATEGORY, "
        "INHOUSE_FIXED_CATEGORY, RENEWAL_FIXED_CATEGORY) values (20000, 'ADULT', 1, 5, 5, NULL)"},
       {"insert into LIBRARY_DATE_CATEGORY (CATEGORY_ID, LOCATION_ID, NAME) values (5, 20000, 'Term end')",
        "insert into LIBRARY_DATE_CATEGORY (CATEGORY_ID, LOCATION_ID, NAME) values (7, 20000, 'Exams')"},
       "select REGULAR_FIXED_CATEGORY, INHOUSE_FIXED_CATEGORY, RENEWAL_FIXED_CATEGORY from "
       "LOCATION_PATRON_ITEM",
       {"7|7|NULL"},
       {"delete from LOCATION_PATRON_ITEM", "delete from LIBRARY_DATE_CATEGORY"}},
      {"CALENDAR_LIBRARY_HOURS",
       {"insert into CALENDAR (CALENDAR_ID, NAME) values (3, 'Main')",
        "insert into LIBRARY_HOURS_CATEGORY (CATEGORY_ID, NAME) values (5, 'Term')",
        "insert into CALENDAR_LIBRARY_HOURS values (3, 5, to_date('2024-01-01', 'YYYY-MM-DD'), "
        "to_date('2024-06-30', 'YYYY-MM-DD'))"},
       {"insert into CALENDAR (CALENDAR_ID, NAME) values (3, 'Main')",
        "insert into LIBRARY_HOURS_CATEGORY (CATEGORY_ID, NAME) values (5, 'Winter')",
        "insert into LIBRARY_HOURS_CATEGORY (CATEGORY_ID, NAME) values (7, 'Term')"},
       "select CALENDAR_ID, CATEGORY_ID from CALENDAR_LIBRARY_HOURS",
       {"3|7"},
       {"delete from CALENDAR_LIBRARY_HOURS", "delete from LIBRARY_HOURS_CATEGORY", "delete from CALENDAR"}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.table);
    FSource.Execute(c.source);
    FTarget.Execute(c.target);
    FForm.Report.Restart();
    FForm.Numbering.Clear();
    copy(TableCopy(QString::fromLatin1(c.table), QString::fromLatin1(c.table)));
    EXPECT_EQ(target(QString::fromLatin1(c.chosen)), c.rows);
    EXPECT_EQ(subItems(TCPParameterReport::Blue), QStringList())
        << subItems(TCPParameterReport::Blue).join("|").toStdString();
    FTargetSession.Rollback();
    FSource.Execute(c.clear);
    FTarget.Execute(c.clear);
  }
}

// A reused name is no sign that the databases numbered a table apart: where most records both hold
// by name keep their ids, a row of the same id is the same record, renamed or not, and everything
// that chose it goes on choosing it.
TEST_F(NumberingTest, ARenamedRecordKeepsWhatChoosesItWhereTheNamesAreReused)
{
  FSource.Execute(locations);
  FTarget.Execute(locations);
  const QStringList chosen = {
      "insert into LOCATION_VALUES (LOCATION_ID, CALENDAR_ID) values (20000, 1)",
      "insert into LOCATION_ITEM (LOCATION_ID, ITEM_CLASS_ID, CALENDAR_ID) values (20000, 1, 1)",
      "insert into LOCATION_ITEM (LOCATION_ID, ITEM_CLASS_ID, CALENDAR_ID) values (20001, 1, 1)"};
  const QStringList others = {"insert into CALENDAR (CALENDAR_ID, NAME) values (2, 'Annex')",
                              "insert into CALENDAR (CALENDAR_ID, NAME) values (3, 'Branch')"};
  const struct {
    const char *name;
    QStringList source;
    QStringList target;
  } cases[] = {
      // The source renamed Main and made a new Main.
      {"renamed, and the name reused",
       {"insert into CALENDAR (CALENDAR_ID, NAME) values (1, 'Central')",
        "insert into CALENDAR (CALENDAR_ID, NAME) values (4, 'Main')"},
       {"insert into CALENDAR (CALENDAR_ID, NAME) values (1, 'Main')"}},
      // The target made a record under the name the source renamed Main to.
      {"the new name taken in the target",
       {"insert into CALENDAR (CALENDAR_ID, NAME) values (1, 'Central')"},
       {"insert into CALENDAR (CALENDAR_ID, NAME) values (1, 'Main')",
        "insert into CALENDAR (CALENDAR_ID, NAME) values (6, 'Central')"}},
      // Two records of one name, and one of them renamed.
      {"a shared name",
       {"insert into CALENDAR (CALENDAR_ID, NAME) values (1, 'Central')",
        "insert into CALENDAR (CALENDAR_ID, NAME) values (5, 'Main')"},
       {"insert into CALENDAR (CALENDAR_ID, NAME) values (1, 'Main')",
        "insert into CALENDAR (CALENDAR_ID, NAME) values (5, 'Main')"}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    FSource.Execute(others + c.source);
    FTarget.Execute(others + c.target + chosen);
    FForm.Report.Restart();
    FForm.Numbering.Clear();
    copy(TableCopy(QStringLiteral("Library Calendars"), QStringLiteral("CALENDAR")));
    EXPECT_EQ(target("select NAME from CALENDAR where CALENDAR_ID = 1"), QStringList{"Central"});
    EXPECT_EQ(target("select CALENDAR_ID from LOCATION_VALUES"), QStringList{"1"});
    EXPECT_EQ(target("select CALENDAR_ID from LOCATION_ITEM order by LOCATION_ID"), QStringList({"1", "1"}));
    EXPECT_TRUE(told(TCPParameterReport::Black, QStringLiteral("CALENDAR numbered alike: ")))
        << subItems(TCPParameterReport::Black).join("|").toStdString();
    FTargetSession.Rollback();
    FSource.Execute({"delete from CALENDAR"});
    FTarget.Execute({"delete from LOCATION_ITEM", "delete from LOCATION_VALUES", "delete from CALENDAR"});
  }
}

// Where it cannot be told how the databases numbered a table (no record both hold by its identity,
// or as many of them under the same id as under another), a row of the same id is the same record,
// and the report names each id whose records differ, for the person to check.
TEST_F(NumberingTest, WhereItCannotBeToldARowOfTheSameIdIsTheSameRecordAndDifferencesAreTold)
{
  const struct {
    const char *name;
    QStringList source;
    QStringList target;
    const char *reason;
    QStringList differing;
  } cases[] = {
      {"nothing shared",
       {"insert into COLLECTION_CODE (COLLECTION_CODE_ID, COLLECTION_CODE) values (1, 'FIC')"},
       {"insert into COLLECTION_CODE (COLLECTION_CODE_ID, COLLECTION_CODE) values (1, 'REF')"},
       "no record is held by both databases by COLLECTION_CODE",
       {"COLLECTION_CODE COLLECTION_CODE_ID 1 of the same id differ in COLLECTION_CODE: the source's is FIC, "
        "the "
        "target's REF. Check that they are the same record."}},
      {"a tie",
       {"insert into COLLECTION_CODE (COLLECTION_CODE_ID, COLLECTION_CODE) values (1, 'FIC')",
        "insert into COLLECTION_CODE (COLLECTION_CODE_ID, COLLECTION_CODE) values (2, 'REF')",
        "insert into COLLECTION_CODE (COLLECTION_CODE_ID, COLLECTION_CODE) values (3, 'MUS')"},
       {"insert into COLLECTION_CODE (COLLECTION_CODE_ID, COLLECTION_CODE) values (1, 'FIC')",
        "insert into COLLECTION_CODE (COLLECTION_CODE_ID, COLLECTION_CODE) values (2, 'MUS')",
        "insert into COLLECTION_CODE (COLLECTION_CODE_ID, COLLECTION_CODE) values (3, 'MAP')"},
       "of the records both databases hold by COLLECTION_CODE, 1 have the same id in both and 1 another id",
       {"COLLECTION_CODE COLLECTION_CODE_ID 2 of the same id differ in COLLECTION_CODE: the source's is REF, "
        "the "
        "target's MUS. Check that they are the same record.",
        "COLLECTION_CODE COLLECTION_CODE_ID 3 of the same id differ in COLLECTION_CODE: the source's is MUS, "
        "the "
        "target's MAP. Check that they are the same record."}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    FSource.Execute(c.source);
    FTarget.Execute(c.target);
    FForm.Report.Restart();
    FForm.Numbering.Clear();
    copy(TableCopy(QStringLiteral("Collection Codes"), QStringLiteral("COLLECTION_CODE")));
    EXPECT_EQ(
        target("select COLLECTION_CODE_ID, COLLECTION_CODE from COLLECTION_CODE order by 1"),
        Rows(FSourceSession, "select COLLECTION_CODE_ID, COLLECTION_CODE from COLLECTION_CODE order by 1"));
    EXPECT_TRUE(told(TCPParameterReport::Black,
                     QStringLiteral("COLLECTION_CODE: how the databases numbered it cannot be told (%1).")
                         .arg(QLatin1String(c.reason))))
        << subItems(TCPParameterReport::Black).join("|").toStdString();
    EXPECT_EQ(subItems(TCPParameterReport::Blue), c.differing);
    FTargetSession.Rollback();
    FSource.Execute({"delete from COLLECTION_CODE"});
    FTarget.Execute({"delete from COLLECTION_CODE"});
  }
}

// A record that a row without a key or a scheduled job names is not pruned: it stays and the report
// says what names it. Once nothing names it, a prune that waited for the end of its section goes.
TEST_F(NumberingTest, APruneKeepsARecordThatARowWithoutAKeyOrAJobNames)
{
  FSource.Execute(locations);
  FTarget.Execute(locations + QStringList{"insert into CALENDAR (CALENDAR_ID, NAME) values (9, 'Old')",
                                          "insert into ITEM_CLASS (ITEM_CLASS_ID, NAME) values (9, 'Slide')",
                                          "insert into ITEM_CLASS (ITEM_CLASS_ID, NAME) values (8, 'Tape')"});
  const struct {
    const char *table;
    const char *naming;
    const char *undo;
    const char *kept;
    QStringList stays;
    const char *line;
  } cases[] = {
      {"CALENDAR",
       "insert into LOCATION_ITEM (LOCATION_ID, ITEM_CLASS_ID, CALENDAR_ID) values (20000, 1, 9)",
       "delete from LOCATION_ITEM",
       "select NAME from CALENDAR",
       {"Old"},
       "The target's row of CALENDAR was kept: LOCATION_ITEM.CALENDAR_ID names it.\r\n        CALENDAR_ID: "
       "9"},
      {"ITEM_CLASS",
       "insert into LOCATION_VALUES (LOCATION_ID, DEFAULT_ITEM_CLASS) values (20000, 9)",
       "delete from LOCATION_VALUES",
       "select NAME from ITEM_CLASS where ITEM_CLASS_ID > 2",
       {"Slide"},
       "The target's row of ITEM_CLASS was kept: LOCATION_VALUES.DEFAULT_ITEM_CLASS names it.\r\n        "
       "ITEM_CLASS_ID: 9"},
      {"ITEM_CLASS",
       "insert into JOB_SCHEDULE (JOB_ID, COMMAND, COMMAND_ARGUMENTS) values (1, 'Tamblet.exe -i ', '9')",
       "delete from JOB_SCHEDULE",
       "select NAME from ITEM_CLASS where ITEM_CLASS_ID > 2",
       {"Slide"},
       "The target's row of ITEM_CLASS was kept: JOB_SCHEDULE (Tamblet.exe -i) names it.\r\n        "
       "ITEM_CLASS_ID: 9"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.naming);
    FTarget.Execute({QString::fromLatin1(c.naming)});
    // Told at once where the run does not defer its prunes.
    FForm.Report.Restart();
    copy(TableCopy(QString::fromLatin1(c.table), QString::fromLatin1(c.table)));
    EXPECT_EQ(target(QString::fromLatin1(c.kept)), c.stays);
    EXPECT_EQ(subItems(TCPParameterReport::Blue), QStringList{QString::fromLatin1(c.line)})
        << subItems(TCPParameterReport::Blue).join("|").toStdString();
    FTargetSession.Rollback();
    // Deferred, it goes once the row or job that named it went.
    FForm.Report.Restart();
    FForm.DeferPrunes();
    copy(TableCopy(QString::fromLatin1(c.table), QString::fromLatin1(c.table)));
    exec(QString::fromLatin1(c.undo));
    FForm.DeletePrunesDeferred(FTargetSession);
    EXPECT_EQ(target(QString::fromLatin1(c.kept)), QStringList());
    EXPECT_EQ(subItems(TCPParameterReport::Blue), QStringList());
    FTargetSession.Rollback();
    FTarget.Execute({QString::fromLatin1(c.undo)});
  }
}

// A copied row never names a record the target does not hold: a column without a key is written as
// none and told, a scheduled job of a record the target lacks is not copied and is told.
TEST_F(NumberingTest, ARowNamingARecordTheTargetLacksNamesNoneOrIsNotCopied)
{
  FSource.Execute(
      locations +
      QStringList{"insert into CALENDAR (CALENDAR_ID, NAME) values (5, 'Summer')",
                  "insert into ITEM_CLASS (ITEM_CLASS_ID, NAME) values (9, 'Slide')",
                  "insert into LOCATION_ITEM (LOCATION_ID, ITEM_CLASS_ID, CALENDAR_ID) values (20000, "
                  "1, 5)",
                  "insert into LOCATION_VALUES (LOCATION_ID, DEFAULT_ITEM_CLASS) values (20000, 9)",
                  "insert into JOB_SCHEDULE (JOB_ID, COMMAND, COMMAND_ARGUMENTS) values (1, "
                  "'Tamblet.exe -i ', '9')",
                  "insert into JOB_SCHEDULE (JOB_ID, COMMAND, COMMAND_ARGUMENTS) values (2, "
                  "'Tamblet.exe -i ', '2')",
                  "insert into JOB_SCHEDULE (JOB_ID, COMMAND, COMMAND_ARGUMENTS) values (3, "
                  "'Vorrigan.exe', ' -uadmin -l40000 -rexpired.txt')"});
  FTarget.Execute(locations);
  const struct {
    const char *table;
    const char *rows;
    QStringList after;
    QStringList lines;
  } cases[] = {
      {"LOCATION_ITEM",
       "select LOCATION_ID, ITEM_CLASS_ID, CALENDAR_ID from LOCATION_ITEM",
       {"20000|1|-1"},
       {"A row of LOCATION_ITEM was copied naming none where the source's names a record the target does not "
        "hold: CALENDAR_ID names CALENDAR 5 (Summer / (none)), which the target does not hold."}},
      {"LOCATION_VALUES",
       "select LOCATION_ID, DEFAULT_ITEM_CLASS from LOCATION_VALUES",
       {"20000|0"},
       {"A row of LOCATION_VALUES was copied naming none where the source's names a record the target does "
        "not "
        "hold: DEFAULT_ITEM_CLASS names ITEM_CLASS 9, which the target does not hold."}},
      {"JOB_SCHEDULE",
       "select COMMAND_ARGUMENTS from JOB_SCHEDULE",
       {"2"},
       {"A row of JOB_SCHEDULE was not copied: its arguments name ITEM_CLASS 9, which the target does not "
        "hold.",
        "A row of JOB_SCHEDULE was not copied: its arguments name LOCATION 40000, which the target does not "
        "hold."}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.table);
    FForm.Report.Restart();
    copy(TableCopy(QString::fromLatin1(c.table), QString::fromLatin1(c.table)));
    EXPECT_EQ(target(QString::fromLatin1(c.rows)), c.after);
    QStringList lines = subItems(TCPParameterReport::Blue);
    for (QString &line : lines)
      line = line.section(QStringLiteral("\r\n"), 0, 0);
    EXPECT_EQ(lines, c.lines);
    FTargetSession.Rollback();
  }
}

// The copy's own list of the columns that name a record without a key agrees with the schema's
// inventory of referring columns: each is there, naming the same record, and every column of the
// inventory that names a record of a table whose numbering the copy decides, and that the row does
// not keep after the record goes, is mapped by the copy, by a key or by its list.
TEST_F(NumberingTest, TheColumnsNamingARecordWithoutAKeyAreThoseOfTheSchemasInventory)
{
  const testsupport::TReferringColumns &inventory = testsupport::ReferringColumns();
  ASSERT_EQ(inventory.faults, QStringList());
  QHash<QString, QString> listed;
  for (const testsupport::TReferringColumn &column : inventory.referring)
    listed.insert(column.name(), column.parentTable + u'.' + column.parentColumn);
  for (const TCPReference &reference : TCPNumbering::UnkeyedReferences())
    EXPECT_EQ(listed.value(reference.Table + u'.' + reference.Column),
              reference.ParentTable + u'.' + reference.ParentColumn)
        << (reference.Table + u'.' + reference.Column).toStdString();
  QStringList unmapped;
  for (const testsupport::TReferringColumn &column : inventory.referring) {
    if (column.parentTable.isEmpty() || column.kept)
      continue;
    // A column naming the record by its id.
    const TCPNumbering::TTable *parent =
        FForm.Numbering.Decide(column.parentTable, FSourceSession, FTargetSession);
    if (!parent || parent->KeyColumn != column.parentColumn)
      continue;
    const std::vector<TCPReference> references = FForm.Numbering.ReferencesOf(column.table, FTargetSession);
    if (std::none_of(references.begin(), references.end(), [&column](const TCPReference &reference) {
          return reference.Column == column.column && reference.ParentTable == column.parentTable;
        }))
      unmapped << column.name();
  }
  EXPECT_EQ(unmapped, QStringList()) << unmapped.join(", ").toStdString();
}
