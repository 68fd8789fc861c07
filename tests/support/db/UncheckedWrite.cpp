#include "tests/support/db/UncheckedWrite.h"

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
  if (opened)
    for (const char *name : {"oracle_row_values", "oracle_key_row", "oracle_parent_row", "oracle_child_rows"})
      sqlite3_create_function(db, name, -1, SQLITE_UTF8, nullptr, skipRowCheck, nullptr, nullptr);
  char *message = nullptr;
  const QString statements = QStringLiteral("PRAGMA busy_timeout = 5000; PRAGMA ignore_check_constraints = ON; ") + sql;
  const bool ran = opened && sqlite3_exec(db, statements.toUtf8().constData(), nullptr, nullptr, &message) == SQLITE_OK;
  const QString failure = message ? QString::fromUtf8(message) : QString::fromUtf8(sqlite3_errmsg(db));
  sqlite3_free(message);
  sqlite3_close_v2(db);
  if (!ran)
    throw std::runtime_error(("WriteUnchecked: " + failure + " in " + sql).toStdString());
}

} // namespace testsupport
