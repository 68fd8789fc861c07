#include "core/ColumnWidths.h"

#include "platform/oracle/ColumnWidth.h"

#include <QWidget>

std::optional<TTextWidth> ColumnTextWidth(TOracleSession *session, const QString &table,
                                          const QString &column)
{
  const std::optional<TTextColumnWidth> width = TextColumnWidth(session, table, column);
  if (!width)
    return std::nullopt;
  return TTextWidth{width->Length, width->InCharacters ? TLengthUnit::Characters : TLengthUnit::Utf8Bytes};
}

void TakeColumnWidths(QWidget *root, TOracleSession *session)
{
  if (!root || !session)
    return;
  for (TTextLimit *limit : root->findChildren<TTextLimit *>()) {
    const QStringList column = limit->Column().split(QLatin1Char('.'));
    if (column.size() == 2)
      if (const std::optional<TTextWidth> width = ColumnTextWidth(session, column[0], column[1]))
        limit->SetWidth(*width);
  }
}
