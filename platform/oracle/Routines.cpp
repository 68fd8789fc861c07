// The database routines that the system's blocks call, written for this layer.
#include "platform/oracle/internal/PlSql.h"

#include "platform/oracle/Session.h"
#include "platform/oracle/internal/Connection.h"

namespace oracle {

namespace {

// Re-encumbering after a currency change belongs to the library system's server side; the
// configuration tool only asks for it, and nothing of the parameter tables changes here.
void acqCurrencyUpdate(TOracleSession &, const QVariantList &) {}

// Every sequence moves above the largest value of the columns it feeds, as the schema declares
// them, so that rows written without the sequence (copies, imports) are never drawn again.
void refreshSequences(TOracleSession &session, const QVariantList &)
{
  TConnection &connection = session.Connection();
  sqlite3 *db = connection.Handle();
  TStatementPtr feeds = PrepareRaw(
      db, QStringLiteral("SELECT SEQUENCE_NAME, TABLE_NAME, COLUMN_NAME FROM QUARNELL_SEQUENCE_COLUMN"));
  std::vector<std::pair<QString, qint64>> largest;
  while (sqlite3_step(feeds.get()) == SQLITE_ROW) {
    // Names from the layer's own table, written by the schema loader.
    const QString sql = QStringLiteral("SELECT max(\"%1\") FROM \"%2\"")
                            .arg(ColumnText(feeds.get(), 2), ColumnText(feeds.get(), 1));
    TStatementPtr maximum = PrepareRaw(db, sql);
    if (sqlite3_step(maximum.get()) == SQLITE_ROW && sqlite3_column_type(maximum.get(), 0) != SQLITE_NULL)
      largest.emplace_back(ColumnText(feeds.get(), 0), sqlite3_column_int64(maximum.get(), 0));
  }
  connection.Sequences().RaiseAbove(largest);
}

struct TRoutineEntry {
  const char *name; // upper-case, with its package
  TRoutine routine;
};

const std::vector<TRoutineEntry> &routines()
{
  static const std::vector<TRoutineEntry> entries = {
      {"ACQ_CURRENCY_UPDATE", acqCurrencyUpdate},
      {"DBA_UTIL.REFRESH_SEQUENCES", refreshSequences},
  };
  return entries;
}

} // namespace

const TRoutine *FindRoutine(const QString &name)
{
  QString key = name.trimmed().toUpper();
  // The routines belong to the DBADMIN schema.
  if (key.startsWith(QLatin1String("DBADMIN.")))
    key = key.mid(8);
  for (const TRoutineEntry &entry : routines()) {
    const QString full = QString::fromLatin1(entry.name);
    if (key == full || key == full.section(QLatin1Char('.'), -1))
      return &entry.routine;
  }
  return nullptr;
}

} // namespace oracle
