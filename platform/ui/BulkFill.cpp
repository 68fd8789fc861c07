#include "platform/ui/BulkFill.h"

#include <QComboBox>
#include <QItemSelection>
#include <QListWidget>
#include <QStandardItemModel>

namespace ui {

void FillItems(QComboBox *combo, const QStringList &texts, const QVariantList &ids)
{
  combo->clear();
  auto *model = qobject_cast<QStandardItemModel *>(combo->model());
  if (!model) {
    for (qsizetype i = 0; i < texts.size(); ++i)
      combo->addItem(texts[i], ids.value(i));
    return;
  }
  QList<QStandardItem *> items;
  items.reserve(texts.size());
  for (qsizetype i = 0; i < texts.size(); ++i) {
    auto *item = new QStandardItem(texts[i]);
    item->setData(ids.value(i), Qt::UserRole);
    items.append(item);
  }
  model->invisibleRootItem()->appendRows(items);
}

void FillItems(QListWidget *list, const QStringList &texts, const std::vector<bool> &selected)
{
  list->setUpdatesEnabled(false);
  list->clear();
  list->addItems(texts);
  QItemSelection selection;
  const auto isSelected = [&](size_t row) { return row < selected.size() && selected[row]; };
  for (size_t first = 0; first < size_t(texts.size()); ++first) {
    if (!isSelected(first))
      continue;
    size_t last = first;
    while (last + 1 < size_t(texts.size()) && isSelected(last + 1))
      ++last;
    selection.select(list->model()->index(int(first), 0), list->model()->index(int(last), 0));
    first = last;
  }
  list->selectionModel()->select(selection, QItemSelectionModel::Select);
  list->setUpdatesEnabled(true);
}

} // namespace ui
