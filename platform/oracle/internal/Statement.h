// The statement path between the system's SQL text and SQLite: the dialect's translation of the
// text (cached with the prepared statement), its bind names, and what is known of each result
// column.
#pragma once

#include "platform/oracle/internal/Connection.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace oracle {

// A statement ready to run: the SQLite SQL, the bind names (upper-case, parameter i + 1 is
// bindNames[i]), the type of each result column where the text or the dictionary fixes it, and
// the prepared statement.
struct TPreparedStatement {
  QString sqliteSql;
  QStringList bindNames;
  // Per result column: the bind variable that is the whole select-list item (for its type).
  std::vector<QString> columnBinds;
  std::vector<std::optional<TOracleType>> columnTypes; // from the translator or the dictionary
  QStringList fieldNames;                              // upper-case, as a query reports them
  TStatementPtr statement;
  bool readOnly = true;
  bool needsStatementSavepoint = false; // leaves checks for the end of the statement
  QString updatedTable;                 // an UPDATE: its table
  bool busy = false;
  bool lentText = false; // a text is bound without a copy: unbound when released
  bool cached = false;   // held by the session's cache until it drops its statements
  // The keys of unique indexes that the statement may conflict with on the way only (it updates
  // their columns, or inserts into and deletes from their table): a failure on one of them runs it
  // again with them checked at its end.
  QStringList keysAtEnd;
  // Unique to this statement for the life of the program: what a query computed for it is kept by it.
  quint64 id = 0;
  // The binds whose variable's type the translation depends on, and the kinds it was made for
  // (one letter each: N number, T text, D date, U unknown).
  QStringList typedBinds;
  QString bindKinds;
  // "insert ... returning COLUMN into :BIND": the table written, the column and the bind name.
  QString returningTable;
  QString returningColumn;
  QString returningBind;
  // The columns of whole numbers whose order the translation leaves to SQLite, which gives Oracle's
  // while none of them holds a value beyond 64 bits (see dialect::TWideNumber), and the text
  // translated. Once one does, ChooseOrder() runs the statement as translated with the layer's
  // order (`exactOrder`), kept with the other in `otherOrder`.
  std::vector<std::pair<QString, QString>> orderedWhole;
  QString translatedText;
  struct TOrderVariant {
    QString sqliteSql;
    QStringList bindNames;
    TStatementPtr statement;
    quint64 id = 0;
  };
  std::unique_ptr<TOrderVariant> otherOrder;
  bool exactOrder = false;
  // What the columns held when last asked, and the database's version then (see ChooseOrder()).
  std::vector<TStatementPtr> orderProbes;
  std::pair<unsigned, sqlite3_int64> probedVersion{0, -1};
  bool probedBig = false;
};

// Translates `sql`, prepares it on the connection and describes its binds and columns. A text the
// dialect cannot translate is 900 with the position; SQLite's refusal is its Oracle error.
// The type of a bind's variable, as the statement is run with it (nullopt when unknown).
using TBindTypes = std::function<std::optional<TOracleType>(const QString &bind)>;

// The kinds of the binds for TPreparedStatement::bindKinds.
QString BindKinds(const QStringList &binds, const TBindTypes &types);

std::unique_ptr<TPreparedStatement> PrepareStatement(TConnection &connection, const QString &sql,
                                                     const TBindTypes &bindTypes = {});

// Before a run of a statement that is not running: the translation whose order of whole numbers
// is Oracle's for the values its columns held when last asked, asked again when the database has
// changed since as this connection has seen it. Outside a transaction another connection's change
// is seen only once the statement runs: a query then checks OrderStillOracles() after its run and
// runs again when it is false.
void ChooseOrder(TConnection &connection, TPreparedStatement &prepared, const TBindTypes &bindTypes);
bool OrderStillOracles(TConnection &connection, TPreparedStatement &prepared);

} // namespace oracle
