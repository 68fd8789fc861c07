// The cost of translating a statement text, against SQLite preparing the translation (what a
// statement costs on first use anyway) in the same run.
#include "platform/oracle/dialect/OracleFunctions.h"
#include "platform/oracle/dialect/Translator.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

const char *const Statements[] = {
    "select Name from LOCATION where Location_Id = :Location",
    "select P.PERMISSION_ID, P.TREE_LEVEL, P.SUBSYSTEM, P.PARENT,  nvl(PV.VALUE, 2) as VALUE, P.DESCRIPTION "
    "from "
    "VISUAL_PERMISSION P,  (select * from USER_VISUAL_PERMISSION where USER_ID = :UserID) PV where  "
    "P.PERMISSION_ID "
    "= PV.PERMISSION_ID (+) order by permission_id",
    "insert into SYSTEM_TOGGLE  (Parameter_Id, Toggle_Value, Modified_By, timestamp, Toggle_Id,  "
    "Institution_Id) "
    "values (:Parameter, :Value, :ModifiedBy, sysdate,  Generic_Seq.NEXTVAL, :InstitutionId)",
    "update LOCATION set PROCESS_DENIED_LOAN = :ProcessDenied where trunc(LOCATION_ID, -4) = :Location",
};

const char *const Schema =
    "CREATE TABLE LOCATION (LOCATION_ID INTEGER, NAME TEXT, PROCESS_DENIED_LOAN INTEGER);"
    "CREATE TABLE VISUAL_PERMISSION (PERMISSION_ID INTEGER, TREE_LEVEL INTEGER, SUBSYSTEM INTEGER, PARENT "
    "INTEGER,"
    " DESCRIPTION TEXT);"
    "CREATE TABLE USER_VISUAL_PERMISSION (USER_ID INTEGER, PERMISSION_ID INTEGER, VALUE INTEGER);"
    "CREATE TABLE SYSTEM_TOGGLE (PARAMETER_ID INTEGER, TOGGLE_VALUE INTEGER, MODIFIED_BY INTEGER, TIMESTAMP "
    "REAL,"
    " TOGGLE_ID INTEGER, INSTITUTION_ID INTEGER);";

void standIn(sqlite3_context *ctx, int, sqlite3_value **)
{
  sqlite3_result_int(ctx, 1);
}

void Translate(benchmark::State &state)
{
  const QString text = QString::fromLatin1(Statements[state.range(0)]);
  for (auto _ : state)
    benchmark::DoNotOptimize(oracle::dialect::TranslateOracleSql(text));
}

// The baseline: SQLite preparing the translated text.
void PrepareTranslation(benchmark::State &state)
{
  sqlite3 *db = nullptr;
  sqlite3_open(":memory:", &db);
  oracle::dialect::RegisterOracleFunctions(db);
  sqlite3_create_function_v2(db, "oracle_sysdate", 0, SQLITE_UTF8, nullptr, standIn, nullptr, nullptr,
                             nullptr);
  sqlite3_create_function_v2(db, "oracle_nextval", 1, SQLITE_UTF8, nullptr, standIn, nullptr, nullptr,
                             nullptr);
  sqlite3_exec(db, Schema, nullptr, nullptr, nullptr);
  const QByteArray sql =
      oracle::dialect::TranslateOracleSql(QString::fromLatin1(Statements[state.range(0)])).Sql.toUtf8();
  for (auto _ : state) {
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr) != SQLITE_OK) {
      state.SkipWithError(sqlite3_errmsg(db));
      break;
    }
    sqlite3_finalize(stmt);
  }
  sqlite3_close(db);
}

} // namespace

BENCHMARK(Translate)->DenseRange(0, 3);
BENCHMARK(PrepareTranslation)->DenseRange(0, 3);

BENCHMARK_MAIN();
