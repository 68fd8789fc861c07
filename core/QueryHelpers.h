// Setting a query's statement and its bind values in one call, so a dialog does not repeat the
// declare-and-set pairs: the Oracle type of a bind comes from its C++ value, a NULL names its type.
#pragma once

#include "platform/oracle/Query.h"

#include <QDateTime>
#include <QSet>
#include <QString>
#include <initializer_list>
#include <variant>

// One bind value: an integer, a text ('' binds NULL, as Oracle reads it), a float, a date, or a
// NULL of the given type.
class TBind {
public:
  struct TNull {
    TOracleVariableType Type;
  };

  TBind(const char *name, int value) : FName(QString::fromLatin1(name)), FValue(qint64(value)) {}
  TBind(const char *name, qint64 value) : FName(QString::fromLatin1(name)), FValue(value) {}
  TBind(const char *name, const QString &value) : FName(QString::fromLatin1(name)), FValue(value) {}
  TBind(const char *name, const char *value)
      : FName(QString::fromLatin1(name)), FValue(QString::fromUtf8(value))
  {}
  TBind(const char *name, double value) : FName(QString::fromLatin1(name)), FValue(value) {}
  TBind(const char *name, const QDateTime &value) : FName(QString::fromLatin1(name)), FValue(value) {}
  TBind(const char *name, TNull null) : FName(QString::fromLatin1(name)), FValue(null) {}

  // Declares the variable on the query with the value's type and sets it.
  void Apply(TOracleQuery &query) const;

private:
  QString FName;
  std::variant<qint64, QString, double, QDateTime, TNull> FValue;
};

// A NULL bind of the type: TBind("State", Null(otString)).
inline TBind::TNull Null(TOracleVariableType type)
{
  return {type};
}

// The columns of the query's row that are NULL, by name as the statement gives them.
QSet<QString> NullColumns(const TOracleQuery &query);
// The bind of a number read from `column`: NULL where the column was read NULL (`empty` holds it)
// and the number is still what NULL reads as, 0, so that a save that leaves it keeps it empty.
TBind NumberOrNull(const char *name, qint64 value, const QSet<QString> &empty, const char *column);
// The same for a number whose column `readNull` tells was read NULL.
TBind NumberOrNull(const char *name, qint64 value, bool readNull);

// Clears the query (statement and variables) and gives it the statement and the binds.
void SetStatement(TOracleQuery &query, const QString &sql, std::initializer_list<TBind> binds = {});
// Binds more values to the statement the query has (declared when new, else set again).
void Bind(TOracleQuery &query, std::initializer_list<TBind> binds);
