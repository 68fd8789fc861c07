#include "platform/ui/BulkFill.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QItemSelection>
#include <QListWidget>
#include <QStandardItemModel>
#include <algorithm>
#include <numeric>
#include <vector>

namespace ui {

namespace {

// Qt sizes a combo to its widest item by measuring every item, twice (size hint and minimum size
// hint): with thousands of items that takes longer than the rest of the dialog. Beyond this many
// items only this many of the longest texts are measured.
constexpr qsizetype measuredTexts = 64;

// Sizes the combo to hold the widest of its longest texts (by their number of letters). A shorter
// text wider than all of them, wide letters against narrow ones, may show cut at its end.
void sizeToLongest(QComboBox *combo, const QStringList &texts)
{
  std::vector<qsizetype> order(size_t(texts.size()));
  std::iota(order.begin(), order.end(), 0);
  const auto longest = order.begin() + measuredTexts;
  std::partial_sort(order.begin(), longest, order.end(),
                    [&](qsizetype a, qsizetype b) { return texts[a].size() > texts[b].size(); });
  const QFontMetrics metrics = combo->fontMetrics();
  int widest = 0;
  for (auto at = order.begin(); at != longest; ++at)
    widest = std::max(widest, metrics.boundingRect(texts[*at]).width());
  const int letter = std::max(1, metrics.horizontalAdvance(QLatin1Char('X')));
  combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  combo->setMinimumContentsLength((widest + letter - 1) / letter);
}

} // namespace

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
  if (texts.size() > measuredTexts)
    sizeToLongest(combo, texts);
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
  // Qt lays out every row before a list first shows; thousands are laid out a batch at a time
  // while the dialog runs instead, the first batch at once.
  if (texts.size() > measuredTexts)
    list->setLayoutMode(QListView::Batched);
  list->setUpdatesEnabled(true);
}

} // namespace ui
