// The PL/SQL the system sends: anonymous blocks of a small subset (statement lists, IF on
// SQL%FOUND / SQL%NOTFOUND / SQL%ROWCOUNT, cursor FOR loops over a query, calls of the layer's
// routines, NULL) and scripts of several SQL statements separated by ";". Parsing is separate from
// running, so that a text is understood whole before any of it runs.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <map>
#include <vector>

class TOracleSession;

namespace oracle {

struct TPlStatement;
using TPlStatements = std::vector<TPlStatement>;

struct TPlCondition {
  enum TKind { Found, NotFound, RowCount } Kind = Found;
  QString Operator; // RowCount: =, <>, <, <=, >, >=
  qint64 Value = 0;
};

struct TPlBranch {
  TPlCondition Condition;
  TPlStatements Body;
};

struct TPlStatement {
  enum TKind { Dml, If, ForLoop, Call, Null } Kind = Null;
  int Position = 0; // of its first token in the text
  // Dml: the statement; ForLoop: the loop's query. References to the fields of the records of
  // the enclosing loops are written as bind variables (see RecordBindName).
  QString Sql;
  std::vector<TPlBranch> Branches; // If: IF and ELSIF
  TPlStatements Else;
  QString Name;          // ForLoop: the record (upper-case); Call: the routine as written
  QStringList Arguments; // Call: SQL expressions
  TPlStatements Body;    // ForLoop
};

struct TPlProgram {
  bool Block = false; // begin ... end; else a script
  TPlStatements Statements;
};

// Whether the text is PL/SQL (a block) or a script of several statements; leading blanks and
// comments are skipped.
bool IsPlSqlBlock(const QString &text);
bool IsScript(const QString &text);

// Parses a block or a script; anything outside the subset is EOracleError 6550 naming it, with
// its position.
TPlProgram ParsePlSql(const QString &text);

// The bind variable that stands for `record.field` in the SQL of a loop's body.
QString RecordBindName(const QString &record, const QString &field);

// What running a program needs of the session.
class TPlSqlHost {
public:
  using TRecordValues = std::map<QString, QVariant>; // bind name -> value
  using TRow = std::vector<QVariant>;

  virtual ~TPlSqlHost() = default;
  // Runs one SQL statement with the program's variables and the given record fields; a query's
  // rows (read whole) and column names go to `rows` and `names`. Returns the rows it changed.
  virtual qint64 RunSql(const QString &sql, const TRecordValues &records, std::vector<TRow> *rows,
                        QStringList *names) = 0;
  // The values of SQL expressions (a routine's arguments).
  virtual QVariantList Evaluate(const QStringList &expressions, const TRecordValues &records) = 0;
  virtual TOracleSession &Session() = 0;
};

// Runs a parsed program; the caller makes it atomic.
void RunPlSql(const TPlProgram &program, TPlSqlHost &host);

// The database routines the blocks call, by name in any case, with or without the schema or
// package prefix as the system writes them.
using TRoutine = std::function<void(TOracleSession &session, const QVariantList &arguments)>;
const TRoutine *FindRoutine(const QString &name);

} // namespace oracle
