// A setting is one row: every table of the dictionary keyed by parameter and institution (the
// system parameters' tables, and any table made like them) has a unique key on the two columns,
// so a second row for one setting, the global one (a NULL institution) included, is refused and
// the row a dialog reads and checks is the only one there is.
#include "platform/oracle/OracleError.h"
#include "platform/oracle/Query.h"
#include "platform/oracle/Session.h"
#include "tests/support/db/TestDatabase.h"

#include <gtest/gtest.h>

using testsupport::TTestDatabase;

namespace {

TEST(SettingRowsTest, EverySettingHasOneRowGlobalOrPerInstitution)
{
  TTestDatabase demo(TTestDatabase::Demo);
  TOracleSession session;
  demo.LogOn(session);
  const QStringList tables = testsupport::Rows(
      session, QStringLiteral("select p.TABLE_NAME from ALL_TAB_COLUMNS p, ALL_TAB_COLUMNS i where "
                              "p.COLUMN_NAME = 'PARAMETER_ID' and i.COLUMN_NAME = 'INSTITUTION_ID' and "
                              "i.TABLE_NAME = p.TABLE_NAME and p.OWNER is not null order by 1"));
  EXPECT_EQ(tables, QStringList({"SYSTEM_NUMERIC", "SYSTEM_STRING", "SYSTEM_TOGGLE"}))
      << "the settings tables were found";
  for (const QString &table : tables) {
    SCOPED_TRACE(table.toStdString());
    // A unique key of the two columns alone.
    EXPECT_EQ(testsupport::Rows(
                  session, QStringLiteral("select c.COLUMN_NAME from ALL_CONSTRAINTS k, ALL_CONS_COLUMNS c "
                                          "where k.TABLE_NAME = '%1' and k.CONSTRAINT_TYPE = 'U' and "
                                          "c.CONSTRAINT_NAME = k.CONSTRAINT_NAME order by 1")
                               .arg(table)),
              QStringList({"INSTITUTION_ID", "PARAMETER_ID"}));
    const QString key = testsupport::Rows(
                            session, QStringLiteral("select c.COLUMN_NAME from ALL_CONSTRAINTS k, "
                                                    "ALL_CONS_COLUMNS c where k.TABLE_NAME = '%1' and "
                                                    "k.CONSTRAINT_TYPE = 'P' and c.CONSTRAINT_NAME = "
                                                    "k.CONSTRAINT_NAME")
                                         .arg(table))
                            .value(0);
    ASSERT_FALSE(key.isEmpty());
    session.Savepoint(QStringLiteral("SETTING"));
    // A parameter of no row yet: (institution, whether its row goes in).
    const struct {
      const char *institution;
      bool stored;
    } rows[] = {{"NULL", true}, {"NULL", false}, {"1", true}, {"1", false}, {"2", true}};
    int id = 900000;
    for (const auto &row : rows) {
      SCOPED_TRACE(row.institution);
      TOracleQuery insert;
      insert.SetSession(&session);
      insert.SQL().Add(QStringLiteral("insert into %1 (%2, PARAMETER_ID, INSTITUTION_ID) values (%3, 99001, %4)")
                           .arg(table, key)
                           .arg(++id)
                           .arg(QLatin1String(row.institution)));
      try {
        insert.Execute();
        EXPECT_TRUE(row.stored) << "a second row for one setting went in";
      } catch (const EOracleError &e) {
        EXPECT_FALSE(row.stored) << e.Message().toStdString();
        EXPECT_EQ(e.ErrorCode(), 1) << e.Message().toStdString();
      }
    }
    session.RollbackToSavepoint(QStringLiteral("SETTING"));
  }
}

} // namespace
