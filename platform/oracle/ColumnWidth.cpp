#include "platform/oracle/ColumnWidth.h"

#include "platform/oracle/Session.h"
#include "platform/oracle/internal/Connection.h"

std::optional<TTextColumnWidth> TextColumnWidth(TOracleSession *session, const QString &table,
                                                const QString &column)
{
  if (!session || !session->Connected())
    return std::nullopt;
  std::optional<oracle::TColumnInfo> info;
  try {
    info = session->Connection().Column(table, column);
  } catch (const Exception &) {
    return std::nullopt;
  }
  if (!info || (info->dataType != QLatin1String("VARCHAR2") && info->dataType != QLatin1String("CHAR")))
    return std::nullopt;
  if (info->charSemantics)
    return TTextColumnWidth{info->charLength, true};
  return TTextColumnWidth{info->length, false};
}
