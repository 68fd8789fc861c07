#include "platform/ui/BulkFill.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QListWidget>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <functional>
#include <gtest/gtest.h>

namespace {

QStringList selectedTexts(const QListWidget &list)
{
  QStringList texts;
  for (int row = 0; row < list.count(); ++row)
    if (list.item(row)->isSelected())
      texts << list.item(row)->text();
  return texts;
}

TEST(BulkFill, AListSelectsExactlyTheFlaggedRowsAndReplacesWhatItHeld)
{
  struct TCase {
    std::vector<bool> Selected;
    QStringList Expected;
  };
  const TCase cases[] = {
      {{}, {}},
      {{true, true, true, true, true}, {"a", "b", "c", "d", "e"}},
      {{true, false, true, false, true}, {"a", "c", "e"}},
      {{false, true, true, false, true}, {"b", "c", "e"}},
      {{false, false, false, true, true}, {"d", "e"}},
      {{true, true}, {"a", "b"}}, // flags missing at the end leave their rows out
  };
  for (const TCase &c : cases) {
    QListWidget list;
    list.setSelectionMode(QAbstractItemView::MultiSelection);
    list.addItem("old");
    list.item(0)->setSelected(true);
    ui::FillItems(&list, {"a", "b", "c", "d", "e"}, c.Selected);
    EXPECT_EQ(list.count(), 5);
    EXPECT_EQ(selectedTexts(list), c.Expected);
    EXPECT_EQ(list.selectedItems().size(), c.Expected.size());
  }
}

TEST(BulkFill, AComboHoldsTheTextsWithTheirIdsAndStartsOnTheFirst)
{
  QComboBox combo;
  combo.addItem("old", 99);
  QSignalSpy changed(&combo, &QComboBox::currentIndexChanged);
  ui::FillItems(&combo, {"North", "South", "East"}, {7, 3, 11});
  ASSERT_EQ(combo.count(), 3);
  EXPECT_EQ(combo.currentIndex(), 0);
  EXPECT_EQ(combo.currentText(), "North");
  EXPECT_EQ(combo.itemData(1).toInt(), 3);
  EXPECT_EQ(combo.findData(11), 2);
  EXPECT_EQ(changed.count(), 2) << "once cleared, once on the first of the new items";

  ui::FillItems(&combo, {}, {});
  EXPECT_EQ(combo.count(), 0);
  EXPECT_EQ(combo.currentIndex(), -1);
}

QStringList textsOf(const QComboBox &combo)
{
  QStringList texts;
  for (int i = 0; i < combo.count(); ++i)
    texts << combo.itemText(i) + "=" + combo.itemData(i).toString();
  return texts;
}

// The combo's own item calls after a fill change what it holds as they do on Qt's own model.
TEST(BulkFill, AFilledComboTakesTheComboItemCallsAsAnyOther)
{
  QComboBox filled;
  QComboBox plain;
  ui::FillItems(&filled, {"North", "South"}, {7, 3});
  plain.addItem("North", 7);
  plain.addItem("South", 3);
  const std::vector<std::function<void(QComboBox &)>> steps = {
      [](QComboBox &c) { c.addItem("None", 0); },
      [](QComboBox &c) { c.insertItem(1, "Middle", 5); },
      [](QComboBox &c) { c.insertItem(0, "Untagged"); },
      [](QComboBox &c) { c.setItemText(2, "Centre"); },
      [](QComboBox &c) { c.setItemData(2, 6); },
      [](QComboBox &c) { c.removeItem(3); },
      [](QComboBox &c) { c.setCurrentIndex(c.findData(0)); },
      [](QComboBox &c) { c.setCurrentIndex(c.findText("North")); },
  };
  for (size_t i = 0; i < steps.size(); ++i) {
    steps[i](filled);
    steps[i](plain);
    EXPECT_EQ(textsOf(filled), textsOf(plain)) << "step " << i;
    EXPECT_EQ(filled.currentIndex(), plain.currentIndex()) << "step " << i;
    EXPECT_EQ(filled.currentText(), plain.currentText()) << "step " << i;
  }
  // The drop-down shows the rows the combo holds.
  EXPECT_EQ(filled.view()->model()->rowCount(), filled.count());
  EXPECT_EQ(filled.view()->model()->index(1, 0).data().toString(), "North");
  EXPECT_TRUE(filled.view()->model()->index(1, 0).flags() & Qt::ItemIsEnabled);

  ui::FillItems(&filled, {"East", "West"}, {11, 12});
  EXPECT_EQ(textsOf(filled), QStringList({"East=11", "West=12"}));
  EXPECT_EQ(filled.currentIndex(), 0);
  filled.clear();
  EXPECT_EQ(filled.count(), 0);
  EXPECT_EQ(filled.currentIndex(), -1);
}

TEST(BulkFill, AComboOnAModelOfTheCallersKeepsIt)
{
  QStandardItemModel model;
  QComboBox combo;
  combo.setModel(&model);
  ui::FillItems(&combo, {"North", "South"}, {7, 3});
  EXPECT_EQ(combo.model(), &model);
  EXPECT_EQ(model.rowCount(), 2);
  EXPECT_EQ(textsOf(combo), QStringList({"North=7", "South=3"}));
}

// A combo filled as a dialog fills it against one given the same texts one by one, which Qt sizes
// by measuring every item.
struct TComboPair {
  QComboBox Filled;
  QComboBox Measured;

  explicit TComboPair(const QStringList &texts)
  {
    QVariantList ids;
    for (qsizetype i = 0; i < texts.size(); ++i)
      ids << int(i);
    ui::FillItems(&Filled, texts, ids);
    Measured.addItems(texts);
  }
};

TEST(BulkFill, AComboOfThousandsIsAtLeastAsWideAsItsWidestTextMeasured)
{
  QStringList texts;
  for (int i = 0; i < 5000; ++i)
    texts << QStringLiteral("Location %1").arg(i * 7919 % 100003);
  const QString longest = QStringLiteral("Location of the longest name, far down the list");
  texts[3777] = longest;
  TComboPair combos(texts);
  EXPECT_EQ(combos.Filled.count(), 5000);
  EXPECT_EQ(combos.Filled.itemData(3777).toInt(), 3777);
  EXPECT_NE(combos.Filled.sizeAdjustPolicy(), combos.Measured.sizeAdjustPolicy())
      << "sized without measuring every item";
  EXPECT_GE(combos.Filled.sizeHint().width(), combos.Measured.sizeHint().width());
  EXPECT_GE(combos.Filled.minimumSizeHint().width(), combos.Measured.minimumSizeHint().width());
  EXPECT_GT(combos.Filled.minimumSizeHint().width(),
            combos.Filled.fontMetrics().boundingRect(longest).width());
}

TEST(BulkFill, AComboOfAFewItemsIsSizedAsQtSizesItsItems)
{
  TComboPair combos({"Central Library", "North Branch", "Reference Desk of the Central Library"});
  EXPECT_EQ(combos.Filled.sizeAdjustPolicy(), combos.Measured.sizeAdjustPolicy());
  EXPECT_EQ(combos.Filled.sizeHint(), combos.Measured.sizeHint());
  EXPECT_EQ(combos.Filled.minimumSizeHint(), combos.Measured.minimumSizeHint());
}

} // namespace
