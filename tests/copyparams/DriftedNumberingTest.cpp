// Copies between two databases that were built apart, for records whose ids each database draws
// itself without a sequence of the schema (staff groups and record states take the highest id plus
// one, fund accounts are numbered by the acquisitions module), and for a table both numbered alike
// where each database then gave its next id to a record of its own. Rows the copy writes, and the
// rows of the target it leaves alone, go on naming the record of the same identity as before, or
// the report says in blue what changed. Between two databases made from the schema.
#include "copyparams/CPFamilyCopiers.h"
#include "copyparams/CPGenericParam.h"
#include "copyparams/CPMainForm.h"
#include "copyparams/CPParameterReport.h"
#include "core/MainDataModule.h"
#include "platform/oracle/Session.h"
#include "tests/copyparams/CopierTest.h"
#include "tests/support/db/TestDatabase.h"

#include <algorithm>
#include <gtest/gtest.h>

using testsupport::Rows;

namespace {

class DriftedNumberingTest : public TCopierTest {
protected:
  DriftedNumberingTest()
  {
    MainDM = &FModule;
    FModule.SecondUserId = 77;
    FModule.InstitutionId = 1;
  }
  ~DriftedNumberingTest() override { MainDM = nullptr; }

  void copy(const TCPCopy &copy) { copy.MakeCopier(FForm)->Copy(FSourceSession, FTargetSession); }
  QStringList target(const char *sql) { return Rows(FTargetSession, QString::fromLatin1(sql)); }
  // The report's blue lines.
  QStringList blue() const
  {
    const QString colour = QStringLiteral("Color='") + TCPParameterReport::Blue + u'\'';
    QStringList lines;
    for (const QString &line : FForm.Report.PageLines())
      if (line.contains(colour))
        lines << line;
    return lines;
  }
  // Whether a blue line of the report names the table.
  bool told(const char *table) const
  {
    const QStringList lines = blue();
    return std::any_of(lines.begin(), lines.end(), [table](const QString &line) {
      return line.contains(QLatin1String(table), Qt::CaseInsensitive);
    });
  }
  // The rows the query reads, each naming a record by its identity.
  void expectNamed(const char *sql, const QStringList &expected)
  {
    EXPECT_EQ(target(sql), expected) << sql << "\n  blue lines:\n" << blue().join("\n").toStdString();
  }

  TMainDM FModule;
};

} // namespace

// Each database gives a new staff group the highest id plus one: both made Administrators first,
// then Circulation and Cataloguers in the other order, and the target a group of its own. The
// copy writes the source's groups under the source's ids; the target's user templates, which no
// node copies, and a user of the target's own that the copy cannot delete name groups by the
// target's ids.
TEST_F(DriftedNumberingTest, GroupsWrittenUnderTheSourcesIdsLeaveTheTargetsTemplatesAndUsersOnTheirGroups)
{
  FSource.Execute({"insert into GROUPS (GROUP_ID, GROUP_NAME, PRIMARY_GROUP) values (1, 'Administrators', 0)",
                   "insert into GROUPS (GROUP_ID, GROUP_NAME, PRIMARY_GROUP) values (2, 'Cataloguers', 0)",
                   "insert into GROUPS (GROUP_ID, GROUP_NAME, PRIMARY_GROUP) values (3, 'Circulation', 0)",
                   "insert into USERS (USER_ID, USER_NAME, PRIMARY_GROUP) values (5, 'ann', 1)",
                   "insert into USER_GROUPS (USER_ID, GROUP_ID) values (5, 1)"});
  FTarget.Execute(
      {"insert into GROUPS (GROUP_ID, GROUP_NAME, PRIMARY_GROUP) values (1, 'Administrators', 0)",
       "insert into GROUPS (GROUP_ID, GROUP_NAME, PRIMARY_GROUP) values (2, 'Circulation', 0)",
       "insert into GROUPS (GROUP_ID, GROUP_NAME, PRIMARY_GROUP) values (3, 'Cataloguers', 0)",
       "insert into GROUPS (GROUP_ID, GROUP_NAME, PRIMARY_GROUP) values (4, 'Acquisitions', 0)",
       "insert into USERS (USER_ID, USER_NAME, PRIMARY_GROUP) values (5, 'ann', 1)",
       // A user the source lacks, kept by the workstation he logs on from.
       "insert into USERS (USER_ID, USER_NAME, PRIMARY_GROUP) values (70, 'erin', 2)",
       "insert into USER_HOSTNAME (USER_ID, HOSTNAME) values (70, 'desk')",
       "insert into USER_TEMPLATE (TEMPLATE_ID, TEMPLATE_NAME, PRIMARY_GROUP) values (1, 'Desk', 2)",
       "insert into USER_GROUP_TEMPLATE (TEMPLATE_ID, GROUP_ID) values (1, 2)",
       // A template of the group the source lacks.
       "insert into USER_TEMPLATE (TEMPLATE_ID, TEMPLATE_NAME, PRIMARY_GROUP) values (2, 'Orders', 4)",
       "insert into USER_GROUP_TEMPLATE (TEMPLATE_ID, GROUP_ID) values (2, 4)"});
  FForm.UseDefaultUserId = false;
  copy(FamilyCopy<TCPUsersGroups>());

  // The template and the user of a group both databases hold.
  const struct {
    const char *table;
    const char *sql;
    QStringList rows;
  } cases[] = {
      {"USER_TEMPLATE",
       "select t.TEMPLATE_NAME, g.GROUP_NAME from USER_TEMPLATE t, GROUPS g where g.GROUP_ID = "
       "t.PRIMARY_GROUP and t.TEMPLATE_NAME = 'Desk'",
       {"Desk|Circulation"}},
      {"USER_GROUP_TEMPLATE",
       "select t.TEMPLATE_NAME, g.GROUP_NAME from USER_TEMPLATE t, USER_GROUP_TEMPLATE l, GROUPS g where "
       "l.TEMPLATE_ID = t.TEMPLATE_ID and g.GROUP_ID = l.GROUP_ID and t.TEMPLATE_NAME = 'Desk'",
       {"Desk|Circulation"}},
      {"USERS",
       "select u.USER_NAME, g.GROUP_NAME from USERS u, GROUPS g where g.GROUP_ID = u.PRIMARY_GROUP and "
       "u.USER_NAME = 'erin'",
       {"erin|Circulation"}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.table);
    expectNamed(c.sql, c.rows);
  }
  // The template of the group the source lacks: its link and its primary group went with the
  // group, and the report says so.
  EXPECT_EQ(target("select count(*) from USER_GROUP_TEMPLATE where TEMPLATE_ID = 2"), QStringList{"0"});
  EXPECT_EQ(target("select PRIMARY_GROUP from USER_TEMPLATE where TEMPLATE_ID = 2"), QStringList{"0"});
  for (const char *table : {"USER_GROUP_TEMPLATE", "USER_TEMPLATE"}) {
    const QStringList lines = blue();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [table](const QString &line) {
                              return line.contains(QLatin1String(table)) &&
                                     line.contains(QLatin1String("Orders"));
                            }))
        << table << "\n"
        << lines.join("\n").toStdString();
  }
  // No template, link or user names a group that is gone.
  for (const char *column :
       {"USER_TEMPLATE.PRIMARY_GROUP", "USER_GROUP_TEMPLATE.GROUP_ID", "USERS.PRIMARY_GROUP"}) {
    SCOPED_TRACE(column);
    const QString table = QString::fromLatin1(column).section(u'.', 0, 0);
    const QString name = QString::fromLatin1(column).section(u'.', 1);
    EXPECT_EQ(
        Rows(FTargetSession,
             QStringLiteral("select %2 from %1 where %2 <> 0 and %2 not in (select GROUP_ID from GROUPS)")
                 .arg(table, name)),
        QStringList());
  }
}

// Each database gives a new record state the highest id plus one: both made Draft first, then
// Withdrawn and Approved in the other order. Catalogue and patron records of the target, which no
// copy writes, keep their states by id; both copies that write the states leave each record in the
// state of the same name.
TEST_F(DriftedNumberingTest, RecordStatesNumberedApartLeaveTheTargetsRecordsInTheirStates)
{
  FSource.Execute({"insert into RECORD_STATE (STATE_ID, NAME) values (1, 'Draft')",
                   "insert into RECORD_STATE (STATE_ID, NAME) values (2, 'Approved')",
                   "insert into RECORD_STATE (STATE_ID, NAME) values (3, 'Withdrawn')"});
  FTarget.Execute({"insert into RECORD_STATE (STATE_ID, NAME) values (1, 'Draft')",
                   "insert into RECORD_STATE (STATE_ID, NAME) values (2, 'Withdrawn')",
                   "insert into RECORD_STATE (STATE_ID, NAME) values (3, 'Approved')",
                   "insert into STATE_RECORD_BIBLIOGRAPHIC (RECORD_ID, STATE_ID) values (100, 2)",
                   "insert into STATE_RECORD_BIBLIOGRAPHIC (RECORD_ID, STATE_ID) values (101, 3)",
                   "insert into STATE_RECORD_PATRON (RECORD_ID, STATE_ID) values (200, 2)"});
  const struct {
    const char *name;
    TCPCopy copy;
  } copies[] = {
      {"Record States", TableCopy(QStringLiteral("Record States"), QStringLiteral("RECORD_STATE"))},
      {"Users & Groups", FamilyCopy<TCPUsersGroups>()},
  };
  FForm.UseDefaultUserId = false;
  for (const auto &c : copies) {
    SCOPED_TRACE(c.name);
    FForm.Report.Restart();
    FForm.Numbering.Clear();
    copy(c.copy);
    expectNamed("select r.RECORD_ID, s.NAME from STATE_RECORD_BIBLIOGRAPHIC r, RECORD_STATE s where "
                "s.STATE_ID = r.STATE_ID order by 1",
                {"100|Withdrawn", "101|Approved"});
    expectNamed("select r.RECORD_ID, s.NAME from STATE_RECORD_PATRON r, RECORD_STATE s where s.STATE_ID = "
                "r.STATE_ID",
                {"200|Withdrawn"});
    FTargetSession.Rollback();
  }
}

// The acquisitions module numbers each database's fund accounts: the target holds Books and Serials
// under each other's ids. The rows the copies write that charge an account charge the target's
// account of the same name and fiscal year.
TEST_F(DriftedNumberingTest, RowsChargingAFundAccountChargeTheTargetsAccountOfTheSameName)
{
  const QStringList common = {
      "insert into INSTITUTION (INSTITUTION_ID, INSTITUTION_SYMBOL) values (1, 'MAIN')",
      "insert into FISCAL_YEAR (FISCAL_YEAR_ID, INSTITUTION_ID, FISCAL_YEAR) values (1, 1, '2026')"};
  FSource.Execute(
      common +
      QStringList{"insert into FUND_ACCOUNT (INTERNAL_ACCT_ID, ACCOUNT_NAME, FISCAL_YEAR_ID) values "
                  "(10, 'Books', 1)",
                  "insert into FUND_ACCOUNT (INTERNAL_ACCT_ID, ACCOUNT_NAME, FISCAL_YEAR_ID) values "
                  "(11, 'Serials', 1)",
                  "insert into DISTRIBUTION_GROUP (GROUP_ID, INSTITUTION_ID, GROUP_NAME) values (1, "
                  "1, 'Main')",
                  "insert into DISTRIBUTION_GROUP_ACCOUNT (GROUP_ID, INTERNAL_ACCT_ID, PERCENT) "
                  "values (1, 10, 100)",
                  "insert into INVOICE_FEE_TYPE (INTERNAL_FEE_ID, IS_HEADER_FEE, INSTITUTION_ID, "
                  "DESCRIPTION, INTERNAL_ACCT_ID) values (100, 1, 1, 'Freight', 10)",
                  "insert into INVOICE_TAX_TYPE (TAX_ID, INSTITUTION_ID, TAX_NAME, INTERNAL_ACCT_ID) "
                  "values (1, 1, 'VAT', 11)"});
  FTarget.Execute(
      common + QStringList{"insert into FUND_ACCOUNT (INTERNAL_ACCT_ID, ACCOUNT_NAME, FISCAL_YEAR_ID) values "
                           "(10, 'Serials', 1)",
                           "insert into FUND_ACCOUNT (INTERNAL_ACCT_ID, ACCOUNT_NAME, FISCAL_YEAR_ID) values "
                           "(11, 'Books', 1)"});
  const struct {
    const char *name;
    TCPCopy copy;
    const char *table;
    const char *sql;
    QStringList rows;
  } cases[] = {
      {"Distribution Groups",
       FamilyCopy<TCPDistributionGroups>(),
       "DISTRIBUTION_GROUP_ACCOUNT",
       "select g.GROUP_NAME, a.ACCOUNT_NAME from DISTRIBUTION_GROUP g, DISTRIBUTION_GROUP_ACCOUNT d, "
       "FUND_ACCOUNT a where d.GROUP_ID = g.GROUP_ID and a.INTERNAL_ACCT_ID = d.INTERNAL_ACCT_ID",
       {"Main|Books"}},
      {"Invoice Fees",
       TableCopy(QStringLiteral("Invoice Fees"), QStringLiteral("Invoice_Fee_Type")),
       "INVOICE_FEE_TYPE",
       "select f.DESCRIPTION, a.ACCOUNT_NAME from INVOICE_FEE_TYPE f, FUND_ACCOUNT a where "
       "a.INTERNAL_ACCT_ID = f.INTERNAL_ACCT_ID",
       {"Freight|Books"}},
      {"Taxes",
       FamilyCopy<TCPTaxes>(),
       "INVOICE_TAX_TYPE",
       "select t.TAX_NAME, a.ACCOUNT_NAME from INVOICE_TAX_TYPE t, FUND_ACCOUNT a where a.INTERNAL_ACCT_ID = "
       "t.INTERNAL_ACCT_ID",
       {"VAT|Serials"}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    FForm.Report.Restart();
    FForm.Numbering.Clear();
    copy(c.copy);
    expectNamed(c.sql, c.rows);
    FTargetSession.Rollback();
  }
}

// Both databases hold the same records of a table under the same ids, so they numbered it alike;
// then each drew its next id for a new record of its own, which a row of the target chooses. The
// copy takes the source's row of that id for the same record renamed: the target's row then
// chooses the source's record. Nothing in either database tells the two apart, so the report at
// least names the id whose records differ in name, as it does where the numbering is undecided.
TEST_F(DriftedNumberingTest, ARecordOfTheSameIdUnderAnotherNameIsToldInATableNumberedAlike)
{
  const struct {
    const char *table;
    QStringList common;
    const char *source;
    QStringList target;
    const char *chosen;
    const char *targets;
    // What the case leaves in both databases, deleted after it.
    QStringList clear;
  } cases[] = {
      {"ASR_PROCESSING_PATTERN",
       {"insert into LOCATION (LOCATION_ID, NAME) values (20000, 'Stacks')",
        "insert into ASR_PROCESSING_PATTERN (PATTERN_ID, PATTERN_NAME) values (1, 'Day')",
        "insert into ASR_PROCESSING_PATTERN (PATTERN_ID, PATTERN_NAME) values (2, 'Night')"},
       "insert into ASR_PROCESSING_PATTERN (PATTERN_ID, PATTERN_NAME) values (3, 'Weekend')",
       {"insert into ASR_PROCESSING_PATTERN (PATTERN_ID, PATTERN_NAME) values (3, 'Holiday')",
        "insert into LOCATION_VALUES (LOCATION_ID, ASR_PROCESS_PATTERN) values (20000, 3)"},
       "select p.PATTERN_NAME from LOCATION_VALUES v, ASR_PROCESSING_PATTERN p where p.PATTERN_ID = "
       "v.ASR_PROCESS_PATTERN",
       "Holiday",
       {"delete from LOCATION_VALUES", "delete from ASR_PROCESSING_PATTERN", "delete from LOCATION"}},
      {"CLOSED_DATE_CATEGORY",
       {"insert into CALENDAR (CALENDAR_ID, NAME) values (1, 'Main')",
        "insert into CLOSED_DATE_CATEGORY (CATEGORY_ID, NAME) values (1, 'Christmas')",
        "insert into CLOSED_DATE_CATEGORY (CATEGORY_ID, NAME) values (2, 'Easter')"},
       "insert into CLOSED_DATE_CATEGORY (CATEGORY_ID, NAME) values (3, 'Holiday')",
       {"insert into CLOSED_DATE_CATEGORY (CATEGORY_ID, NAME) values (3, 'Strike')",
        "insert into CALENDAR_CLOSED_DATE (CALENDAR_ID, CATEGORY_ID) values (1, 3)"},
       "select c.NAME from CALENDAR_CLOSED_DATE d, CLOSED_DATE_CATEGORY c where c.CATEGORY_ID = "
       "d.CATEGORY_ID",
       "Strike",
       {"delete from CALENDAR_CLOSED_DATE", "delete from CLOSED_DATE_CATEGORY", "delete from CALENDAR"}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.table);
    FSource.Execute(c.common + QStringList{QString::fromLatin1(c.source)});
    FTarget.Execute(c.common + c.target);
    FForm.Report.Restart();
    FForm.Numbering.Clear();
    copy(TableCopy(QString::fromLatin1(c.table), QString::fromLatin1(c.table)));
    // A row of the same id is the same record: the target's row chooses the source's record, and
    // the report names the id with both names.
    EXPECT_EQ(target(c.chosen), QStringList{QString::fromLatin1(c.source).section(u'\'', 1, 1)});
    const QStringList lines = blue();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&c](const QString &line) {
      return line.contains(QLatin1String(c.table)) &&
             line.contains(QLatin1String(" 3 of the same id differ in ")) &&
             line.contains(QLatin1String(c.targets));
    })) << FForm.Report.PageLines().join("\n").toStdString();
    FTargetSession.Rollback();
    FSource.Execute(c.clear);
    FTarget.Execute(c.clear);
  }
}

// The two databases numbered their institutions apart: the source's MAIN is the target's 2, its
// BRANCH the target's 1. A row each copy writes for an institution belongs to the target's
// institution of the same symbol.
TEST_F(DriftedNumberingTest, RowsOfAnInstitutionGoToTheTargetsInstitutionOfTheSameSymbol)
{
  FSource.Execute({"insert into INSTITUTION (INSTITUTION_ID, INSTITUTION_SYMBOL) values (1, 'MAIN')",
                   "insert into INSTITUTION (INSTITUTION_ID, INSTITUTION_SYMBOL) values (2, 'BRANCH')"});
  FTarget.Execute({"insert into INSTITUTION (INSTITUTION_ID, INSTITUTION_SYMBOL) values (1, 'BRANCH')",
                   "insert into INSTITUTION (INSTITUTION_ID, INSTITUTION_SYMBOL) values (2, 'MAIN')"});
  const struct {
    const char *name;
    TCPCopy copy;
    QStringList source;
    const char *table;
    const char *sql;
    QStringList rows;
  } cases[] = {
      {"a system parameter of each institution",
       SystemToggleCopy(QStringLiteral("Check-in Location Default"), 166),
       {"insert into SYSTEM_TOGGLE (TOGGLE_ID, PARAMETER_ID, INSTITUTION_ID, TOGGLE_VALUE) values (1, 166, "
        "1, 1)",
        "insert into SYSTEM_TOGGLE (TOGGLE_ID, PARAMETER_ID, INSTITUTION_ID, TOGGLE_VALUE) values (2, 166, "
        "2, 0)"},
       "SYSTEM_TOGGLE",
       "select i.INSTITUTION_SYMBOL, t.TOGGLE_VALUE from SYSTEM_TOGGLE t, INSTITUTION i where "
       "i.INSTITUTION_ID = "
       "t.INSTITUTION_ID and t.PARAMETER_ID = 166 order by 1",
       {"BRANCH|0", "MAIN|1"}},
      {"Closed Dates",
       TableCopy(QStringLiteral("Closed Dates Categories"), QStringLiteral("CLOSED_DATE_CATEGORY")),
       {"insert into CLOSED_DATE_CATEGORY (CATEGORY_ID, NAME, INSTITUTION_ID) values (1, 'Strike', 1)"},
       "CLOSED_DATE_CATEGORY",
       "select c.NAME, i.INSTITUTION_SYMBOL from CLOSED_DATE_CATEGORY c, INSTITUTION i where "
       "i.INSTITUTION_ID = "
       "c.INSTITUTION_ID",
       {"Strike|MAIN"}},
      {"Request Groups",
       FamilyCopy<TCPRequestGroups>(),
       {"insert into REQUEST_GROUP (GROUP_ID, NAME, INSTITUTION_ID) values (1, 'North', 2)"},
       "REQUEST_GROUP",
       "select g.NAME, i.INSTITUTION_SYMBOL from REQUEST_GROUP g, INSTITUTION i where i.INSTITUTION_ID = "
       "g.INSTITUTION_ID",
       {"North|BRANCH"}},
      {"Item Class Groups",
       TableCopy(QStringLiteral("Item Class Groups"), QStringLiteral("ITEM_CLASS_GROUP")),
       {"insert into ITEM_CLASS_GROUP (GROUP_ID, INSTITUTION_ID, NAME) values (1, 2, 'Fiction')"},
       "ITEM_CLASS_GROUP",
       "select g.NAME, i.INSTITUTION_SYMBOL from ITEM_CLASS_GROUP g, INSTITUTION i where i.INSTITUTION_ID = "
       "g.INSTITUTION_ID",
       {"Fiction|BRANCH"}},
      {"Fiscal Year",
       TableCopy(QStringLiteral("Fiscal Years"), QStringLiteral("Fiscal_Year")),
       {"insert into FISCAL_YEAR (FISCAL_YEAR_ID, INSTITUTION_ID, FISCAL_YEAR) values (1, 1, '2026')"},
       "FISCAL_YEAR",
       "select f.FISCAL_YEAR, i.INSTITUTION_SYMBOL from FISCAL_YEAR f, INSTITUTION i where i.INSTITUTION_ID "
       "= "
       "f.INSTITUTION_ID",
       {"2026|MAIN"}},
      {"Users & Groups",
       FamilyCopy<TCPUsersGroups>(),
       {"insert into GROUPS (GROUP_ID, GROUP_NAME, PRIMARY_GROUP, INSTITUTION_ID) values (1, 'Admin', 0, 1)"},
       "GROUPS",
       "select g.GROUP_NAME, i.INSTITUTION_SYMBOL from GROUPS g, INSTITUTION i where i.INSTITUTION_ID = "
       "g.INSTITUTION_ID",
       {"Admin|MAIN"}},
  };
  FForm.UseDefaultUserId = false;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    FSource.Execute(c.source);
    FForm.Report.Restart();
    FForm.Numbering.Clear();
    copy(c.copy);
    expectNamed(c.sql, c.rows);
    FTargetSession.Rollback();
    FSource.Execute({QStringLiteral("delete from ") + QLatin1String(c.table)});
  }
}

// The source's group of an institution the target lacks is refused; a user of that group the copy
// writes names the group as his primary group, which the target then does not hold, or the report
// says so.
TEST_F(DriftedNumberingTest, AUserOfARefusedGroupNamesAStoredGroupOrTheReportSaysSo)
{
  FSource.Execute(
      {"insert into INSTITUTION (INSTITUTION_ID, INSTITUTION_SYMBOL) values (1, 'MAIN')",
       "insert into INSTITUTION (INSTITUTION_ID, INSTITUTION_SYMBOL) values (2, 'BRANCH')",
       "insert into GROUPS (GROUP_ID, GROUP_NAME, PRIMARY_GROUP, INSTITUTION_ID) values (1, 'Staff', 0, 1)",
       "insert into GROUPS (GROUP_ID, GROUP_NAME, PRIMARY_GROUP, INSTITUTION_ID) values (2, 'Branch staff', "
       "0, 2)",
       "insert into USERS (USER_ID, USER_NAME, PRIMARY_GROUP) values (5, 'bob', 2)"});
  FTarget.Execute({"insert into INSTITUTION (INSTITUTION_ID, INSTITUTION_SYMBOL) values (1, 'MAIN')"});
  FForm.UseDefaultUserId = false;
  copy(FamilyCopy<TCPUsersGroups>());

  // bob names none, and the report says which group he named.
  EXPECT_EQ(target("select USER_NAME, PRIMARY_GROUP from USERS where USER_NAME = 'bob'"),
            QStringList{"bob|0"});
  const QStringList lines = blue();
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const QString &line) {
    return line.contains(QLatin1String("USERS")) &&
           line.contains(QLatin1String("PRIMARY_GROUP names GROUPS 2"));
  })) << lines.join("\n").toStdString();
}
