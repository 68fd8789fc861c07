#include "tests/platform/oracle/dialect/DialectDb.h"

#include "platform/oracle/dialect/OracleFunctions.h"
#include "platform/oracle/dialect/Translator.h"

#include <sqlite3.h>
#include <stdexcept>

namespace {

void sysdate(sqlite3_context *ctx, int, sqlite3_value **)
{
  sqlite3_result_double(ctx, static_cast<TDialectDb *>(sqlite3_user_data(ctx))->Sysdate);
}

void nextval(sqlite3_context *ctx, int, sqlite3_value **argv)
{
  auto *db = static_cast<TDialectDb *>(sqlite3_user_data(ctx));
  const QString name = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(argv[0])));
  sqlite3_result_int64(ctx, ++db->Sequences[name]);
}

void currval(sqlite3_context *ctx, int, sqlite3_value **argv)
{
  auto *db = static_cast<TDialectDb *>(sqlite3_user_data(ctx));
  const QString name = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(argv[0])));
  sqlite3_result_int64(ctx, db->Sequences[name]);
}

QString cellText(sqlite3_stmt *stmt, int i)
{
  switch (sqlite3_column_type(stmt, i)) {
  case SQLITE_NULL:
    return QStringLiteral("NULL");
  case SQLITE_INTEGER:
    return QString::number(sqlite3_column_int64(stmt, i));
  case SQLITE_FLOAT:
    return QString::number(sqlite3_column_double(stmt, i), 'g', 15);
  default:
    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, i)));
  }
}

} // namespace

TDialectDb::TDialectDb()
{
  if (sqlite3_open(":memory:", &FDb) != SQLITE_OK)
    throw std::runtime_error("cannot open SQLite");
  sqlite3_db_config(FDb, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
  sqlite3_db_config(FDb, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
  oracle::dialect::RegisterOracleFunctions(FDb);
  sqlite3_create_function_v2(FDb, "oracle_sysdate", 0, SQLITE_UTF8, this, sysdate, nullptr, nullptr, nullptr);
  sqlite3_create_function_v2(FDb, "oracle_nextval", 1, SQLITE_UTF8, this, nextval, nullptr, nullptr, nullptr);
  sqlite3_create_function_v2(FDb, "oracle_currval", 1, SQLITE_UTF8, this, currval, nullptr, nullptr, nullptr);
  exec("CREATE TABLE DUAL (DUMMY TEXT); INSERT INTO DUAL VALUES ('X')");
}

TDialectDb::~TDialectDb()
{
  sqlite3_close(FDb);
}

void TDialectDb::exec(const QString &sqliteSql)
{
  char *error = nullptr;
  if (sqlite3_exec(FDb, sqliteSql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
    const std::string message = error ? error : "error";
    sqlite3_free(error);
    throw std::runtime_error(message);
  }
}

QString TDialectDb::query(const QString &oracleSql, const TBinds &binds)
{
  return run(oracleSql, binds, nullptr, nullptr);
}

QStringList TDialectDb::columns(const QString &oracleSql)
{
  QStringList names;
  run(oracleSql, {}, nullptr, &names);
  return names;
}

int TDialectDb::execute(const QString &oracleSql, const TBinds &binds)
{
  int changes = 0;
  run(oracleSql, binds, &changes, nullptr);
  return changes;
}

QString TDialectDb::plan(const QString &oracleSql)
{
  const QString sql =
      QStringLiteral("EXPLAIN QUERY PLAN ") + oracle::dialect::TranslateOracleSql(oracleSql).Sql;
  sqlite3_stmt *stmt = nullptr;
  if (sqlite3_prepare_v2(FDb, sql.toUtf8().constData(), -1, &stmt, nullptr) != SQLITE_OK)
    throw std::runtime_error(sqlite3_errmsg(FDb));
  QStringList details;
  while (sqlite3_step(stmt) == SQLITE_ROW)
    details << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 3)));
  sqlite3_finalize(stmt);
  return details.join(QLatin1Char(';'));
}

QString TDialectDb::sqliteQuery(const QString &sqliteSql)
{
  return runSqlite(sqliteSql, {}, nullptr, nullptr);
}

QString TDialectDb::run(const QString &oracleSql, const TBinds &binds, int *changes, QStringList *names)
{
  LastSql = oracle::dialect::TranslateOracleSql(oracleSql).Sql;
  return runSqlite(LastSql, binds, changes, names);
}

QString TDialectDb::runSqlite(const QString &sqliteSql, const TBinds &binds, int *changes, QStringList *names)
{
  sqlite3_stmt *stmt = nullptr;
  if (sqlite3_prepare_v2(FDb, sqliteSql.toUtf8().constData(), -1, &stmt, nullptr) != SQLITE_OK)
    throw std::runtime_error(std::string(sqlite3_errmsg(FDb)) + " in " + sqliteSql.toStdString());
  for (const auto &[name, value] : binds) {
    const int index = sqlite3_bind_parameter_index(stmt, (":" + name.toUpper()).toUtf8().constData());
    if (index == 0) {
      sqlite3_finalize(stmt);
      throw std::runtime_error("no parameter " + name.toStdString() + " in " + sqliteSql.toStdString());
    }
    if (value.isNull() || (value.typeId() == QMetaType::QString && value.toString().isEmpty()))
      sqlite3_bind_null(stmt, index);
    else if (value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong)
      sqlite3_bind_int64(stmt, index, value.toLongLong());
    else if (value.typeId() == QMetaType::Double)
      sqlite3_bind_double(stmt, index, value.toDouble());
    else
      sqlite3_bind_text(stmt, index, value.toString().toUtf8().constData(), -1, SQLITE_TRANSIENT);
  }
  if (names)
    for (int i = 0; i < sqlite3_column_count(stmt); ++i)
      *names << QString::fromUtf8(sqlite3_column_name(stmt, i));
  QStringList rows;
  int rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    QStringList cells;
    for (int i = 0; i < sqlite3_column_count(stmt); ++i)
      cells << cellText(stmt, i);
    rows << cells.join(u'|');
  }
  const std::string error = sqlite3_errmsg(FDb);
  sqlite3_finalize(stmt);
  if (rc != SQLITE_DONE)
    throw std::runtime_error(error);
  if (changes)
    *changes = sqlite3_changes(FDb);
  return rows.join(u';');
}
