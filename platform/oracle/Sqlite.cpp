#include "platform/oracle/internal/Sqlite.h"
#include "platform/oracle/internal/Connection.h"

#include "platform/oracle/OracleError.h"

#include <QString>

namespace oracle {

namespace {

[[noreturn]] void fail(sqlite3 *db)
{
  const QString message = QString::fromUtf8(sqlite3_errmsg(db));
  const int code = CodeOfMessage(message);
  if (code != 0)
    throw EOracleError(code, message);
  throw MakeError(900, message);
}

} // namespace

TStatementPtr PrepareRaw(sqlite3 *db, const QString &sql)
{
  const QByteArray utf8 = sql.toUtf8();
  sqlite3_stmt *statement = nullptr;
  if (sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &statement, nullptr) != SQLITE_OK) {
    sqlite3_finalize(statement);
    fail(db);
  }
  return TStatementPtr(statement);
}

void ExecRaw(sqlite3 *db, const QString &sql)
{
  if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
    fail(db);
}

void BindText(sqlite3_stmt *statement, int index, const QString &text)
{
  const QByteArray utf8 = text.toUtf8();
  sqlite3_bind_text(statement, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

QString ColumnText(sqlite3_stmt *statement, int index)
{
  const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, index));
  return text ? QString::fromUtf8(text, sqlite3_column_bytes(statement, index)) : QString();
}

} // namespace oracle
