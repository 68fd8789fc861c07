// The widths of the tables' character columns as the limits of the edits and grid columns that
// store into them (platform/ui/TextLimit.h).
#pragma once

#include "platform/ui/TextLimit.h"

#include <optional>

class QWidget;
class TOracleSession;

// The width of a table's character column on the session; nothing for another column.
std::optional<TTextWidth> ColumnTextWidth(TOracleSession *session, const QString &table,
                                          const QString &column);
// Gives each limit of an edit under `root` that names its column (LimitToColumn) the column's width.
void TakeColumnWidths(QWidget *root, TOracleSession *session);
