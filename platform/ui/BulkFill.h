// Lists of thousands of entries filled in one step: one insertion into the model and one
// selection, where entry by entry the time grows with the entries (and, for the selection of a
// multi-selection list, with their square).
#pragma once

#include <QComboBox>
#include <QStringList>
#include <QVariantList>
#include <vector>

class QListWidget;
class QWidget;

namespace ui {

// A combo as wide as its minimum contents length in letters and an icon, whatever its entries:
// sized as Qt sizes a combo adjusted to its minimum contents length with an icon, without that
// policy, for which Qt makes the combo's drop-down at once (a dozen of them take longer to make
// than the rest of a dialog, and every entry added after is laid out in it). Given that policy
// after all, it is Qt's combo again. SizeLongCombos leaves it as it is.
class TLetterWidthCombo : public QComboBox {
public:
  TLetterWidthCombo(int letters, QWidget *parent = nullptr);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

private:
  QSize letterSize() const;
};

// Replaces the combo box's items with the texts, each with the id of the same index as its data.
// The first item becomes the current one, as when the items are added one by one. The items are
// kept as a text and an id a row, not as standard items (a combo on a model of the caller's gets
// them one by one). A combo of more than a few dozen items is sized to its longest texts rather
// than to every item measured.
void FillItems(QComboBox *combo, const QStringList &texts, const QVariantList &ids);
// The same, the combo's width left as it is, however many the items (a TLetterWidthCombo's).
void FillItemsKeepingWidth(QComboBox *combo, const QStringList &texts, const QVariantList &ids);
// Replaces the list's items with the texts and selects the rows whose flag is set. A list of more
// than a few dozen items is laid out in batches.
void FillItems(QListWidget *list, const QStringList &texts, const std::vector<bool> &selected);
// Sizes every combo of the widget and its children that holds more than a few dozen items (but a
// TLetterWidthCombo) to its longest texts, as FillItems does: a combo filled item by item is otherwise measured item by item
// when its window is first laid out.
void SizeLongCombos(QWidget &widget);

} // namespace ui
