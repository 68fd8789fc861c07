// The widths of the tables' character columns as the limits of the edits and grid columns that
// store into them (platform/ui/TextLimit.h).
#pragma once

#include "platform/ui/TextLimit.h"

#include <functional>
#include <initializer_list>
#include <optional>
#include <utility>

class QWidget;
class TCustomSelvarGrid;
class TOracleSession;
class TVirtualStringTree;

// The width of a table's character column on the session; nothing for another column.
std::optional<TTextWidth> ColumnTextWidth(TOracleSession *session, const QString &table,
                                          const QString &column);
// Gives each limit of an edit under `root` that names its column (LimitToColumn) the column's width.
void TakeColumnWidths(QWidget *root, TOracleSession *session);
// Gives the grid's text columns the widths of the table's columns their cells are stored in: each
// grid column's index with its table column.
void LimitGridColumns(TCustomSelvarGrid *grid, TOracleSession *session, const QString &table,
                      std::initializer_list<std::pair<int, const char *>> columns);
// The editor the tree opens on one of its text columns stops at the width of the table's column the
// text is stored in, read on the session the dialog has then: each tree column's index with its
// table column. Set after the tree's own OnCreateEditor: an editor that one makes is left as it is.
void LimitTreeColumns(TVirtualStringTree *tree, std::function<TOracleSession *()> session,
                      const QString &table, std::initializer_list<std::pair<int, const char *>> columns);
