#include "tests/support/db/UncheckedWrite.h"

#include "platform/oracle/dialect/OracleFunctions.h"

#include <sqlite3.h>
#include <stdexcept>

namespace testsupport {

namespace {

// The layer's triggers store an updated row's values and check its keys as the layer's statements
// do; another program's write passes them by.
void skipRowCheck(sqlite3_context *context, int, sqlite3_value **)
{
  sqlite3_result_null(context);
}

} // namespace

void WriteUnchecked(const QString &path, const QString &sql)
{
  sqlite3 *db = nullptr;
  const bool opened = sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
  // The argument count of -1 lets one function answer calls of any length under all four names.
  // The registration belongs to this connection and ends with it.
  if (opened)
    for (const char *name : {"oracle_row_values", "oracle_key_row", "oracle_parent_row", "oracle_child_rows"})
      sqlite3_create_function(db, name, -1, SQLITE_UTF8, nullptr, skipRowCheck, nullptr, nullptr);
  char *message = nullptr;
  // The text runs in order and stops at the first failing statement, so both settings hold before
  // sql begins. Without a BEGIN of its own, sql commits statement by statement: what ran before a
  // failure stays.
  const QString statements = QStringLiteral("PRAGMA busy_timeout = 5000; PRAGMA ignore_check_constraints = ON; ") + sql;
  const bool ran = opened && sqlite3_exec(db, statements.toUtf8().constData(), nullptr, nullptr, &message) == SQLITE_OK;
  const QString failure = message ? QString::fromUtf8(message) : QString::fromUtf8(sqlite3_errmsg(db));
  sqlite3_free(message);
  sqlite3_close_v2(db);
  if (!ran)
    throw std::runtime_error(("WriteUnchecked: " + failure + " in " + sql).toStdString());
}

void StoreRowsReversed(const QString &path, const QStringList &tables)
{
  sqlite3 *db = nullptr;
  if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    // SQLite usually hands back a handle even when the open fails, so it is closed here too.
    sqlite3_close_v2(db);
    throw std::runtime_error(("StoreRowsReversed: cannot open " + path).toStdString());
  }
  // The indexes on a name's upper case compute it as the layer does.
  oracle::dialect::RegisterOracleFunctions(db);
  // The text of each trigger is read before the drop, which removes it from sqlite_master.
  QStringList triggers;
  QStringList triggerNames;
  sqlite3_stmt *statement = nullptr;
  sqlite3_prepare_v2(db, "select name, sql from sqlite_master where type = 'trigger'", -1, &statement, nullptr);
  while (sqlite3_step(statement) == SQLITE_ROW) {
    triggerNames << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
    triggers << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 1)));
  }
  sqlite3_finalize(statement);
  // One transaction covers it all: after a failure the close rolls it back, and rows and triggers
  // are as before.
  QString sql = QStringLiteral("PRAGMA ignore_check_constraints = ON; BEGIN;");
  for (const QString &name : triggerNames)
    sql += QStringLiteral("drop trigger \"%1\";").arg(name);
  // Rows A, B, C with rowids 1, 2, 3 go to REVERSED as C, B, A and come back with C first. This
  // needs a rowid that is not itself a column: an INTEGER PRIMARY KEY would bring the old order
  // back.
  for (const QString &table : tables)
    sql += QStringLiteral("create temp table REVERSED as select * from %1 order by rowid desc; delete from %1; "
                          "insert into %1 select * from REVERSED; drop table REVERSED;")
               .arg(table);
  for (const QString &trigger : triggers)
    sql += trigger + u';';
  sql += QStringLiteral("COMMIT;");
  char *message = nullptr;
  const bool ran = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &message) == SQLITE_OK;
  const QString failure = message ? QString::fromUtf8(message) : QString::fromUtf8(sqlite3_errmsg(db));
  sqlite3_free(message);
  sqlite3_close_v2(db);
  if (!ran)
    throw std::runtime_error(("StoreRowsReversed: " + failure).toStdString());
}

} // namespace testsupport
