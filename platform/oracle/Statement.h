// The statement path between the system's SQL text and SQLite: one translation of the text
// (cached with the prepared statement), bind names, and what is known of each result column.
#pragma once

#include "platform/oracle/Connection.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace oracle {

// The result of translating a statement text into SQLite's SQL.
struct TTranslatedSql {
  QString sql; // SQLite SQL; bind variables still written ":name"
  // Per select-list column, the type of an expression when the translator knows it (SYSDATE,
  // TO_DATE, date arithmetic...). Shorter than the column list or empty when nothing is known.
  std::vector<std::optional<TOracleType>> columnTypes;
};

using TTranslator = std::function<TTranslatedSql(const QString &oracleSql)>;

// The translation every statement goes through; replaceable by the full dialect translator. The
// default one passes the text through except for SYSDATE and [schema.]sequence.NEXTVAL (calls of
// the layer's oracle_sysdate() and oracle_nextval('NAME')) and the sort order of NULLs in the
// outermost ORDER BY (last ascending, first descending, as in Oracle).
void SetTranslator(TTranslator translator);
TTranslatedSql Translate(const QString &oracleSql);
TTranslatedSql DefaultTranslation(const QString &oracleSql);

// A statement ready to run: the SQLite SQL with numbered parameters, the bind names (upper-case,
// parameter i + 1 is bindNames[i]), what the column types come from, and the prepared statement.
struct TPreparedStatement {
  TTranslatedSql translated;
  QString sqliteSql;
  QStringList bindNames;
  // Per result column, the bind variable that is the whole select-list item (for its type).
  std::vector<QString> columnBinds;
  std::vector<std::optional<TOracleType>> columnTypes; // from the translator or the dictionary
  TStatementPtr statement;
  bool readOnly = true;
  bool needsStatementSavepoint = false; // writes a table whose keys the layer checks
  bool busy = false;
};

// Translates, numbers the binds and prepares `sql` on the connection; an EOracleError on failure.
std::unique_ptr<TPreparedStatement> PrepareStatement(TConnection &connection, const QString &sql);

} // namespace oracle
