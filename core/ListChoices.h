// A list pane's choice among items with ids: the drop-down of a Choice column offers the items'
// texts and stores the id of the item chosen, so two items of one text (two addresses of one name,
// two accounts of one name) stay apart where a choice of texts would store the first of them.
#pragma once

#include <QString>
#include <QVariant>
#include <functional>
#include <vector>

class TListPane;
struct TListRow;

// An item a choice offers: the text shown and the id stored.
struct TListChoice {
  QString Text;
  QVariant Id;
};

using TListChoiceItems = std::function<std::vector<TListChoice>(const TListRow &row)>;
using TListChoiceStore = std::function<void(TListRow &row, const QVariant &id)>;

// Makes the pane's Choice column `column` a choice of `items`: its drop-down opens on the item whose
// id the row's field holds, and the item chosen hands its id to `store` (default: the column's
// field takes it); an item without an id changes nothing. A text the grid writes into the column
// otherwise is no choice and is not stored. The pane's StoreText and its grid's OnCreateEditor are
// wrapped: set them first. With `typeAhead` the drop-down finds its item as the person types.
void ChooseByIds(TListPane &pane, int column, TListChoiceItems items, TListChoiceStore store = {},
                 bool typeAhead = false);
