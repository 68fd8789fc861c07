/*
 * Reads and writes one text cell, addressed by table, column and rowid, over the session's SQLite
 * connection. Attach only records the address; each access prepares its own statement, so no text
 * is cached here. Write goes through AsString and SetAsString, which opens the session's
 * transaction before it updates.
 */
#include "platform/oracle/LOBLocator.h"
#include "platform/oracle/internal/Connection.h"
#include "platform/oracle/internal/PlSql.h"
#include "platform/oracle/internal/Statement.h"

#include "platform/oracle/Session.h"

using namespace oracle;

namespace {

// Names cannot be bound as parameters, so they are quoted into the SQL: a"b becomes "a""b".
QString quoted(const QString &name)
{
  return QLatin1Char('"') + QString(name).replace(QLatin1String("\""), QLatin1String("\"\"")) +
         QLatin1Char('"');
}

} // namespace

// The layer keeps every large object as text: the type (otCLOB) asks for nothing more.
TLOBLocator::TLOBLocator(TOracleSession *session, TOracleVariableType, QObject *owner)
    : QObject(owner), FSession(session)
{}

void TLOBLocator::Attach(const QString &table, const QString &column, qint64 rowId)
{
  FTable = table;
  FColumn = column;
  FRowId = rowId;
  FAttached = true;
}

void TLOBLocator::requireCell() const
{
  // The QPointer turns null when the session is destroyed, so a locator that outlives it raises
  // here.
  if (!FSession)
    throw ENotLoggedOn();
  if (!FAttached)
    throw Exception(QStringLiteral("The LOB locator is not initialized"));
}

bool TLOBLocator::IsNull() const
{
  if (!FAttached)
    return true;
  requireCell();
  TStatementPtr read = PrepareRaw(
      FSession->Connection().Handle(),
      QStringLiteral("SELECT %1 IS NULL FROM %2 WHERE rowid = ?1").arg(quoted(FColumn), quoted(FTable)));
  sqlite3_bind_int64(read.get(), 1, FRowId);
  // A row that is gone counts as NULL here, whereas AsString raises for it.
  return sqlite3_step(read.get()) != SQLITE_ROW || sqlite3_column_int(read.get(), 0) != 0;
}

QString TLOBLocator::AsString() const
{
  requireCell();
  TStatementPtr read =
      PrepareRaw(FSession->Connection().Handle(),
                 QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?1").arg(quoted(FColumn), quoted(FTable)));
  sqlite3_bind_int64(read.get(), 1, FRowId);
  if (sqlite3_step(read.get()) != SQLITE_ROW)
    throw MakeError(22922); // the row is gone
  return ColumnText(read.get(), 0);
}

qint64 TLOBLocator::Size() const
{
  return AsString().size();
}

void TLOBLocator::SetAsString(const QString &text)
{
  requireCell();
  FSession->EnsureTransaction();
  TConnection &connection = FSession->Connection();
  TStatementPtr write = PrepareRaw(
      connection.Handle(),
      QStringLiteral("UPDATE %1 SET %2 = ?2 WHERE rowid = ?1").arg(quoted(FTable), quoted(FColumn)));
  sqlite3_bind_int64(write.get(), 1, FRowId);
  BindText(write.get(), 2, text); // a written LOB is a value even when empty
  const int rc = sqlite3_step(write.get());
  if (rc != SQLITE_DONE)
    throw FSession->Failure(rc, true);
  // An UPDATE that matches no row still succeeds, so only the change count shows that the row is
  // gone.
  if (sqlite3_changes(connection.Handle()) == 0)
    throw MakeError(22922);
}

// Reads and rewrites the whole text, so each append costs more as the cell grows.
void TLOBLocator::Write(const QString &text)
{
  SetAsString(AsString() + text);
}
