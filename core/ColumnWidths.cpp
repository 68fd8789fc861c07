/*
 * Carries the widths of database character columns over to the edits, grid columns and tree
 * editors that store into them. ColumnTextWidth does the lookup for the other functions. Edits and
 * grids take their widths at the time of the call, while a tree's width is looked up whenever it
 * opens an editor on a listed column.
 */
#include "core/ColumnWidths.h"

#include "components/ColumnGrid.h"
#include "platform/oracle/ColumnWidth.h"
#include "platform/ui/VirtualTree.h"

#include <QWidget>
#include <map>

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
    // Only a name of exactly two parts is looked up: ITEM.TITLE gives table and column, while
    // TITLE alone or a three-part name leaves the limit as it was.
    const QStringList column = limit->Column().split(QLatin1Char('.'));
    if (column.size() == 2)
      if (const std::optional<TTextWidth> width = ColumnTextWidth(session, column[0], column[1]))
        limit->SetWidth(*width);
  }
}

void LimitGridColumns(TCustomSelvarGrid *grid, TOracleSession *session, const QString &table,
                      std::initializer_list<std::pair<int, const char *>> columns)
{
  for (const auto &[index, column] : columns)
    grid->Columns()->Items(index)->SetTextWidth(ColumnTextWidth(session, table, QString::fromLatin1(column)));
}

void LimitTreeColumns(TVirtualStringTree *tree, std::function<TOracleSession *()> session,
                      const QString &table, std::initializer_list<std::pair<int, const char *>> columns)
{
  std::map<TColumnIndex, QString> named;
  for (const auto &[index, column] : columns)
    named[index] = QString::fromLatin1(column);
  // The handler set before is captured by value ahead of being replaced, so it still runs first
  // and a link it makes wins.
  tree->OnCreateEditor = [session, table, named, own = tree->OnCreateEditor](
                             PVirtualNode node, TColumnIndex column, IVTEditLinkPtr &link) {
    if (own)
      own(node, column, link);
    const auto found = named.find(column);
    if (link || found == named.end())
      return;
    auto edit = std::make_shared<TStringEditLink>();
    if (const std::optional<TTextWidth> width = ColumnTextWidth(session(), table, found->second))
      LimitCellText(edit->Edit(), *width);
    link = edit;
  };
}
