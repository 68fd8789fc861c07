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

// A combo of a number of letters is sized as Qt's combo adjusted to that many letters with an
// icon, for any entries, font and icon size, and has no drop-down until one is asked for.
TEST(BulkFill, ALetterWidthComboIsSizedAsQtsComboOfItsLettersWithAnIcon)
{
  struct TCase {
    int Letters;
    QStringList Texts;
    int PointSize;
    QSize Icon;
  };
  QStringList many;
  for (int i = 0; i < 300; ++i)
    many << QStringLiteral("Item class %1 of a library with a long name").arg(i);
  const TCase cases[] = {
      {20, {}, 0, {}},
      {20, many, 0, {}},
      {1, {"A much longer entry than one letter"}, 0, {}},
      {0, {"Central Library"}, 0, {}},
      {12, {"Central Library"}, 24, {}},
      {12, {"Central Library"}, 0, {40, 40}},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Letters);
    ui::TLetterWidthCombo combo(c.Letters);
    QComboBox qt;
    qt.setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    qt.setMinimumContentsLength(c.Letters);
    for (QComboBox *each : {static_cast<QComboBox *>(&combo), &qt}) {
      each->addItems(c.Texts);
      // (Qt makes the drop-down of any combo for a new font.)
      if (each == &combo) {
        EXPECT_TRUE(combo.findChildren<QAbstractItemView *>().isEmpty()) << "no drop-down made";
      }
      if (c.PointSize > 0) {
        QFont font = each->font();
        font.setPointSize(c.PointSize);
        each->setFont(font);
      }
      if (c.Icon.isValid())
        each->setIconSize(c.Icon);
    }
    EXPECT_EQ(combo.sizeHint(), qt.sizeHint());
    EXPECT_EQ(combo.minimumSizeHint(), qt.minimumSizeHint());
  }
}

TEST(BulkFill, ALetterWidthComboKeepsItsWidthAmongLongCombosAndFollowsAPolicyGivenAfter)
{
  QStringList many;
  for (int i = 0; i < 300; ++i)
    many << QStringLiteral("Calendar %1 of the Central Library and its branches").arg(i);
  QWidget form;
  auto *combo = new ui::TLetterWidthCombo(20, &form);
  combo->addItems(many);
  const QSize before = combo->sizeHint();
  ui::SizeLongCombos(form);
  EXPECT_EQ(combo->sizeHint(), before);
  EXPECT_EQ(combo->minimumContentsLength(), 20);
  // Filled at once keeping its width, it holds the entries and no drop-down is made.
  ui::FillItemsKeepingWidth(combo, many, {});
  EXPECT_EQ(combo->count(), 300);
  EXPECT_EQ(combo->currentIndex(), 0);
  EXPECT_EQ(combo->sizeHint(), before);
  EXPECT_TRUE(combo->findChildren<QAbstractItemView *>().isEmpty());
  // Filled as every other combo, it is sized to its longest texts as every other combo is.
  ui::FillItems(combo, many, {});
  QComboBox qt;
  qt.setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  qt.setMinimumContentsLength(combo->minimumContentsLength());
  EXPECT_GT(combo->minimumContentsLength(), 20);
  EXPECT_EQ(combo->sizeHint(), qt.sizeHint());
}

} // namespace
