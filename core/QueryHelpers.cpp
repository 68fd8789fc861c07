/*
 * Turns C++ values into typed Oracle binds and puts them on a query. SetStatement and Bind apply
 * the binds in order; the names NullColumns collects from a row let NumberOrNull write an
 * untouched 0 back as NULL.
 */
#include "core/QueryHelpers.h"

namespace {

template <class... Visitors> struct TOverloaded : Visitors... {
  using Visitors::operator()...;
};
template <class... Visitors> TOverloaded(Visitors...) -> TOverloaded<Visitors...>;

} // namespace

void TBind::Apply(TOracleQuery &query) const
{
  const auto declare = [&](TOracleVariableType type, const QVariant &value) {
    // A variable the query already has keeps its declared type; only its value is replaced.
    if (query.VariableIndex(FName) < 0)
      query.DeclareVariable(FName, type);
    query.SetVariable(FName, value);
  };
  std::visit(TOverloaded{
                 [&](qint64 value) { declare(otInteger, value); },
                 [&](const QString &value) { declare(otString, value); },
                 [&](double value) { declare(otFloat, value); },
                 [&](const QDateTime &value) { declare(otDate, value); },
                 [&](TNull null) { declare(null.Type, QVariant()); },
             },
             FValue);
}

QSet<QString> NullColumns(const TOracleQuery &query)
{
  QSet<QString> columns;
  for (int i = 0; i < query.FieldCount(); ++i)
    if (query.FieldIsNull(i))
      columns.insert(query.FieldName(i).toUpper());
  return columns;
}

TBind NumberOrNull(const char *name, qint64 value, const QSet<QString> &empty, const char *column)
{
  return NumberOrNull(name, value, empty.contains(QString::fromLatin1(column).toUpper()));
}

TBind NumberOrNull(const char *name, qint64 value, bool readNull)
{
  // Read as NULL, 0 binds NULL but an edited 5 binds 5; a stored 0 stays 0.
  return readNull && value == 0 ? TBind(name, Null(otInteger)) : TBind(name, value);
}

void SetStatement(TOracleQuery &query, const QString &sql, std::initializer_list<TBind> binds)
{
  // Clearing drops the old variables too, so each bind is declared with its own type.
  query.Clear();
  query.SQL().Add(sql);
  Bind(query, binds);
}

void Bind(TOracleQuery &query, std::initializer_list<TBind> binds)
{
  for (const TBind &bind : binds)
    bind.Apply(query);
}
