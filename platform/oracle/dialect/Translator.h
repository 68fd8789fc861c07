// Translation of the system's Oracle SQL texts (SELECT, INSERT, UPDATE, DELETE) into SQLite
// SQL with Oracle's meaning. The result relies on the functions of OracleFunctions.h and on two
// functions the session registers: oracle_sysdate() and oracle_nextval('SEQUENCE_NAME').
//
// Conventions of the SQLite text:
// - bind variables come out as `:NAME`, the Oracle name upper-cased (`:Name` and `: name` are
//   both `:NAME`), so one SQLite parameter serves every use of a name;
// - names holding `$` or `#` and names that are SQLite keywords are quoted upper-case
//   (`"V$SESSION"`, `"SERIAL#"`, `"LIMIT"`); schema prefixes are dropped (`SYS.PROPS$` is
//   `"PROPS$"`);
//   the connection must have double-quoted string literals off, so that such a name never
//   falls back to being a string;
// - ascending sort keys put NULLs last and descending ones first, as Oracle does;
// - comparisons between two computed values (no column on either side) go through
//   oracle_compare(), which converts a text compared with a number as Oracle does;
// - `t.x IN (SELECT c FROM ...)` in a WHERE, ON or HAVING condition, whose subquery names a table
//   of an enclosing query, is `EXISTS (SELECT 1 FROM ... WHERE c = t.x AND ...)`: SQLite looks
//   the subquery's rows up by c instead of building their list again for every row.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <utility>
#include <vector>

namespace oracle::dialect {

enum class TOracleType { Unknown, Date, Number, Varchar2 };

// What the text says about the type of one select-list item.
struct TColumnHint {
  // Set when the expression fixes the type (SYSDATE, TO_DATE, date +/- number, COUNT, ||, ...).
  TOracleType Type = TOracleType::Unknown;
  // Else, when the value has the type of a table column (the column itself, MAX/MIN/NVL of it,
  // the column +/- a number): that table and column, upper-case. SourceTable is empty when the
  // text does not name it (an unqualified column in a join).
  QString SourceTable;
  QString SourceColumn;
  // `*` or `alias.*`: stands for several result columns and carries no hint.
  bool Star = false;
  // The item is a bind variable alone (its name, upper-case): the variable's type is the field's.
  QString Bind;
};

struct TTranslation {
  QString Sql;          // the SQLite text
  bool IsQuery = false; // a SELECT
  // One entry per select-list item of a query (of its first member when it is a compound).
  std::vector<TColumnHint> Columns;
  // The binds whose type the translation depends on (upper-case): compared with a character or
  // date column, or in date arithmetic and concatenation.
  QStringList TypedBinds;
  // The columns of whole numbers (TWideNumber::Whole) whose order the text leaves to SQLite (order
  // comparisons, sort keys, MAX, MIN), as (table, column), upper-case.
  std::vector<std::pair<QString, QString>> OrderedWhole;

  // The hint of result column `index` when the statement yields `columnCount` columns; a null
  // hint (Unknown, no source) for a column that a `*` produced or when two `*` make it ambiguous.
  TColumnHint HintForColumn(int index, int columnCount) const;
};

// The type of a table's column as the dictionary has it (Unknown when it does not know it). With
// it, arithmetic on columns gets its type: `sysdate - d` is NUMBER for a DATE column d.
using TColumnTypes = std::function<TOracleType(const QString &table, const QString &column)>;
// The type of a bind's variable (Unknown when it is not known): Oracle converts a character
// column compared with a number bind to a number, and a text bind compared with a DATE to a date.
using TBindTypes = std::function<TOracleType(const QString &bind)>;
// Whether a NUMBER column may hold a value beyond a double, one of more than 15 significant digits
// (NUMBER, INTEGER, NUMBER(p[,s]) with p above 15 that may hold more than a 64-bit integer). Such
// values are stored as texts (Decimal.h): writes, arithmetic, MAX, MIN, order comparisons and sort
// keys of a column of decimals (Any) go through the layer's functions (oracle_number_*, oracle_add,
// oracle_subtract); equality stays SQLite's. A column of whole numbers (Whole: INTEGER, NUMBER(p)
// with p above 18) keeps SQLite's order comparisons, sorts, MAX and MIN, which use its index, and
// the translation lists it (TTranslation::OrderedWhole): SQLite's order is Oracle's while the column
// holds no value beyond 64 bits, and the caller translates the text again with the column as Any
// when it holds one. + and - are SQLite's own only where both operands are known to be native
// numbers whose whole sum stays within 64 bits (columns that are not wide, literals, and what is
// computed from them); elsewhere (a number variable, a wide column, a column the text does not tie
// to a table) they are oracle_add and oracle_subtract.
enum class TWideNumber { None, Whole, Any };
using TWideColumns = std::function<TWideNumber(const QString &table, const QString &column)>;
// The columns of a table in their order, each with the spec under which oracle_value stores the
// values inserted into it (OracleFunctions.h; 0 for a value stored as it is). An INSERT into a table
// that has them writes its values through oracle_value, so that a NUMBER(p,s) value is rounded, a
// CHAR value padded and a value that does not fit refused before the row is written. Empty for a
// table that stores its values otherwise (a database of an earlier format, whose triggers do it).
struct TStoredColumn {
  QString Name; // upper case
  int Spec = 0;
};
using TStoredColumns = std::function<std::vector<TStoredColumn>(const QString &table)>;

// Translates one statement as the program wrote it (a trailing ';' is accepted). Raises
// EDialectError (900, with the position) for anything it cannot translate faithfully: PL/SQL
// blocks, DDL, and forms the system does not use.
TTranslation TranslateOracleSql(const QString &oracleSql, const TColumnTypes &types = {},
                                const TBindTypes &bindTypes = {}, const TWideColumns &wide = {},
                                const TStoredColumns &stored = {});

} // namespace oracle::dialect
