/*
 * Answers what the connected session's dictionary says of one column, without raising. The public
 * queries all end in columnInfo, which turns a missing session, a dead connection or an Exception
 * into an empty result; each query then gives nothing when the column is not of the type it asks
 * about. NumberColumnScale builds on NumberColumnDigits instead of reading the column itself.
 */
#include "platform/oracle/ColumnWidth.h"

#include "platform/oracle/Session.h"
#include "platform/oracle/internal/Connection.h"

namespace {

std::optional<oracle::TColumnInfo> columnInfo(TOracleSession *session, const QString &table,
                                              const QString &column)
{
  if (!session || !session->Connected())
    return std::nullopt;
  try {
    return session->Connection().Column(table, column);
  } catch (const Exception &) {
    return std::nullopt;
  }
}

} // namespace

std::optional<TTextColumnWidth> TextColumnWidth(TOracleSession *session, const QString &table,
                                                const QString &column)
{
  const std::optional<oracle::TColumnInfo> info = columnInfo(session, table, column);
  if (!info || (info->dataType != QLatin1String("VARCHAR2") && info->dataType != QLatin1String("CHAR")))
    return std::nullopt;
  // With character semantics the limit is the declared count of characters; otherwise it is the
  // byte length.
  if (info->charSemantics)
    return TTextColumnWidth{info->charLength, true};
  return TTextColumnWidth{info->length, false};
}

std::optional<int> NumberColumnScale(TOracleSession *session, const QString &table, const QString &column)
{
  const std::optional<TNumberColumnDigits> digits = NumberColumnDigits(session, table, column);
  // A negative scale names no decimals to round to, so it gives nothing.
  if (!digits || digits->Scale < 0)
    return std::nullopt;
  return digits->Scale;
}

std::optional<TNumberColumnDigits> NumberColumnDigits(TOracleSession *session, const QString &table,
                                                      const QString &column)
{
  const std::optional<oracle::TColumnInfo> info = columnInfo(session, table, column);
  if (!info || info->dataType != QLatin1String("NUMBER"))
    return std::nullopt;
  return TNumberColumnDigits{info->precision, info->scale};
}
