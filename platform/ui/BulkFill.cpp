#include "platform/ui/BulkFill.h"

#include <QAbstractListModel>
#include <QComboBox>
#include <QFontMetrics>
#include <QItemSelection>
#include <QListWidget>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QtMath>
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

// A combo's items as two lists, a text and an id a row: a standard item a row, with its map of
// roles, takes longer to make for thousands of rows than the rest of a dialog. The combo's own
// calls (clear, addItem, setItemText, setItemData, findData) work on it as on its standard model,
// for the text and the id of a row.
class TTextIdModel final : public QAbstractListModel {
public:
  using QAbstractListModel::QAbstractListModel;

  void Append(const QStringList &texts, const QVariantList &ids)
  {
    if (texts.isEmpty())
      return;
    const int first = int(FTexts.size());
    beginInsertRows(QModelIndex(), first, first + int(texts.size()) - 1);
    FTexts.append(texts);
    FIds.reserve(FTexts.size());
    for (qsizetype i = 0; i < texts.size(); ++i)
      FIds.append(ids.value(i));
    endInsertRows();
  }

  int rowCount(const QModelIndex &parent = QModelIndex()) const override
  {
    return parent.isValid() ? 0 : int(FTexts.size());
  }

  QVariant data(const QModelIndex &index, int role) const override
  {
    if (!holds(index))
      return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole)
      return FTexts[index.row()];
    if (role == Qt::UserRole)
      return FIds[index.row()];
    return {};
  }

  bool setData(const QModelIndex &index, const QVariant &value, int role) override
  {
    if (!holds(index))
      return false;
    if (role == Qt::DisplayRole || role == Qt::EditRole)
      FTexts[index.row()] = value.toString();
    else if (role == Qt::UserRole)
      FIds[index.row()] = value;
    else
      return false;
    emit dataChanged(index, index, {role});
    return true;
  }

  Qt::ItemFlags flags(const QModelIndex &index) const override
  {
    return holds(index) ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags;
  }

  bool insertRows(int row, int count, const QModelIndex &parent = QModelIndex()) override
  {
    if (parent.isValid() || row < 0 || row > rowCount() || count <= 0)
      return false;
    beginInsertRows(QModelIndex(), row, row + count - 1);
    FTexts.insert(row, count, QString());
    FIds.insert(row, count, QVariant());
    endInsertRows();
    return true;
  }

  bool removeRows(int row, int count, const QModelIndex &parent = QModelIndex()) override
  {
    if (parent.isValid() || row < 0 || count <= 0 || row + count > rowCount())
      return false;
    beginRemoveRows(QModelIndex(), row, row + count - 1);
    FTexts.remove(row, count);
    FIds.remove(row, count);
    endRemoveRows();
    return true;
  }

private:
  bool holds(const QModelIndex &index) const
  {
    return index.isValid() && index.model() == this && index.row() < FTexts.size() && index.column() == 0;
  }

  QStringList FTexts;
  QVariantList FIds;
};

// Replaces the combo's items; false when they went in one by one (a model of the caller's).
bool fillModel(QComboBox *combo, const QStringList &texts, const QVariantList &ids)
{
  combo->clear();
  auto *model = dynamic_cast<TTextIdModel *>(combo->model());
  if (!model) {
    // A model of the caller's stays: the items go in one by one.
    auto *own = qobject_cast<QStandardItemModel *>(combo->model());
    if (!own || own->parent() != combo) {
      for (qsizetype i = 0; i < texts.size(); ++i)
        combo->addItem(texts[i], ids.value(i));
      return false;
    }
    // The combo's own standard model gives way (the combo deletes it). The combo, empty, stays
    // without a current item: it tells of no change.
    model = new TTextIdModel(combo);
    const QSignalBlocker quiet(combo);
    combo->setModel(model);
  }
  // Rows added to an empty combo: the first becomes current, as when added one by one.
  model->Append(texts, ids);
  return true;
}

} // namespace

void FillItems(QComboBox *combo, const QStringList &texts, const QVariantList &ids)
{
  if (fillModel(combo, texts, ids) && texts.size() > measuredTexts)
    sizeToLongest(combo, texts);
}

void FillItemsKeepingWidth(QComboBox *combo, const QStringList &texts, const QVariantList &ids)
{
  fillModel(combo, texts, ids);
}

TLetterWidthCombo::TLetterWidthCombo(int letters, QWidget *parent) : QComboBox(parent)
{
  // Under the policy of adjusting to the contents on first show, as every combo is made, the
  // length makes no drop-down.
  setMinimumContentsLength(letters);
}

QSize TLetterWidthCombo::sizeHint() const
{
  return sizeAdjustPolicy() == AdjustToMinimumContentsLengthWithIcon ? QComboBox::sizeHint() : letterSize();
}

QSize TLetterWidthCombo::minimumSizeHint() const
{
  return sizeAdjustPolicy() == AdjustToMinimumContentsLengthWithIcon ? QComboBox::minimumSizeHint()
                                                                      : letterSize();
}

QSize TLetterWidthCombo::letterSize() const
{
  // What Qt computes for both under that policy: the letters and the icon, the text's height or
  // the icon's, then the style's frame and arrow around them.
  const QFontMetrics metrics = fontMetrics();
  const QSize icon = iconSize();
  const int letters = minimumContentsLength();
  const QSize contents(letters > 0 ? letters * metrics.horizontalAdvance(QLatin1Char('X')) + icon.width() + 4 : -1,
                       std::max(std::max(qCeil(QFontMetricsF(metrics).height()), 14) + 2, icon.height() + 2));
  QStyleOptionComboBox option;
  initStyleOption(&option);
  return style()->sizeFromContents(QStyle::CT_ComboBox, &option, contents, this);
}

void SizeLongCombos(QWidget &widget)
{
  for (QComboBox *combo : widget.findChildren<QComboBox *>()) {
    if (combo->count() <= measuredTexts ||
        combo->sizeAdjustPolicy() == QComboBox::AdjustToMinimumContentsLengthWithIcon ||
        dynamic_cast<TLetterWidthCombo *>(combo))
      continue;
    QStringList texts;
    texts.reserve(combo->count());
    for (int i = 0; i < combo->count(); ++i)
      texts << combo->itemText(i);
    sizeToLongest(combo, texts);
  }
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
