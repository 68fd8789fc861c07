#include "platform/oracle/OpenAhead.h"
#include "platform/oracle/internal/OpenAhead.h"

#include "platform/oracle/Session.h"
#include "platform/oracle/internal/Accounts.h"
#include "platform/oracle/internal/Sqlite.h"

#include <optional>
#include <utility>

namespace oracle {

namespace {

// What a connection read of its files when it opened and a change to them would make it read
// otherwise: the schema (with the dictionary the layer reads of it) and the database's format.
struct TFileStamp {
  int schemaVersion = 0;
  int format = 0;
  bool operator==(const TFileStamp &) const = default;
};

// The file's stamp as the connection reads it now; nothing when it cannot be read.
std::optional<TFileStamp> stampOf(TConnection &connection)
{
  sqlite3 *db = connection.Handle();
  TStatementPtr schema = PrepareRaw(db, QStringLiteral("PRAGMA schema_version"));
  TStatementPtr format = PrepareRaw(db, QStringLiteral("SELECT FORMAT FROM %1").arg(QLatin1String(MarkerTable)));
  if (sqlite3_step(schema.get()) != SQLITE_ROW || sqlite3_step(format.get()) != SQLITE_ROW)
    return std::nullopt;
  return TFileStamp{sqlite3_column_int(schema.get(), 0), sqlite3_column_int(format.get(), 0)};
}

struct TOpenedAhead {
  std::unique_ptr<TConnection> Connection;
  TFileStamp Stamp;
};

// The one database kept; the program opens a database ahead only on its one thread.
TOpenedAhead &openedAhead()
{
  static TOpenedAhead kept;
  return kept;
}

} // namespace

void OpenDatabaseAhead(const QString &name)
{
  const QString path = TOracleSession::ResolveDatabase(name);
  TOpenedAhead &kept = openedAhead();
  if (kept.Connection && kept.Connection->Path() == path && kept.Connection->StillAtPath())
    return;
  kept = {};
  try {
    std::unique_ptr<TConnection> connection = TConnection::Open(path);
    if (const std::optional<TFileStamp> stamp = stampOf(*connection))
      kept = {std::move(connection), *stamp};
  } catch (const std::exception &) {
    // Left to the log-on, which opens the files itself and says what is wrong with them.
  }
}

bool DatabaseOpenedAhead(const QString &name)
{
  const TOpenedAhead &kept = openedAhead();
  return kept.Connection && kept.Connection->Path() == TOracleSession::ResolveDatabase(name);
}

void ForgetDatabaseAhead()
{
  openedAhead() = {};
}

std::unique_ptr<TConnection> TakeDatabaseOpenedAhead(const QString &path)
{
  if (!openedAhead().Connection || openedAhead().Connection->Path() != path)
    return nullptr;
  TOpenedAhead kept = std::exchange(openedAhead(), {});
  if (!kept.Connection->StillAtPath())
    return nullptr;
  // The checks of an open that read what another program may have changed since are made again.
  try {
    if (stampOf(*kept.Connection) != kept.Stamp)
      return nullptr;
    CheckAccountTable(kept.Connection->Handle());
  } catch (const std::exception &) {
    return nullptr;
  }
  return std::move(kept.Connection);
}

} // namespace oracle
