#include "platform/ui/TextFont.h"
#include "platform/ui/TreeView.h"

#include <QApplication>
#include <QHeaderView>
#include <QItemDelegate>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

QFont shaping()
{
  QFont font(QStringLiteral("Arial"));
  font.setPixelSize(11);
  return font;
}

QFont unshaped()
{
  return ui::WithoutShaping(shaping());
}

bool isUnshaped(const QWidget &widget)
{
  return widget.font().styleStrategy() & QFont::PreferNoShaping;
}

const QString arabic =
    QStringLiteral("\u0645\u0631\u062d\u0628\u0627 \u0628\u0627\u0644\u0639\u0627\u0644\u0645");

// The width a plain delegate gives the text's row in a list of the font.
int plainWidth(const QFont &font, const QString &text)
{
  QListWidget list;
  list.setFont(font);
  list.addItem(text);
  QStyleOptionViewItem option;
  option.initFrom(&list);
  option.font = font;
  return list.itemDelegate()->sizeHint(option, list.model()->index(0, 0)).width();
}

} // namespace

TEST(TextFont, OnlyTextsBelowTheCombiningMarksAreDrawnUnshaped)
{
  const struct {
    QString text;
    bool unshaped;
  } cases[] = {
      {QString(), true},
      {QStringLiteral("Central Library_10A"), true},
      {QStringLiteral("Biblioth\u00e8que \u00c5rhus \u0141\u00f3d\u017a"), true},  // composed letters
      {QStringLiteral("Bibliothe\u0300que"), false},                               // a combining grave
      {QStringLiteral("\u0645\u0643\u062a\u0628\u0629"), false},                   // Arabic
      {QStringLiteral("\u05e1\u05e4\u05e8\u05d9\u05d9\u05d4"), false},             // Hebrew
      {QStringLiteral("\u0917\u094d\u0930\u0902\u0925\u093e\u0932\u092f"), false}, // Devanagari
      {QStringLiteral("\u0392\u03b9\u03b2\u03bb\u03b9\u03bf\u03b8\u03ae\u03ba\u03b7"), false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    EXPECT_EQ(ui::DrawnAlikeUnshaped(c.text), c.unshaped);
    EXPECT_EQ(bool(ui::FontForText(shaping(), c.text).styleStrategy() & QFont::PreferNoShaping), c.unshaped);
    EXPECT_EQ(bool(ui::FontForText(unshaped(), c.text).styleStrategy() & QFont::PreferNoShaping), c.unshaped);
  }
}

// Each row is measured in the font for its text: an Arabic name joined as shaping joins it (its
// letters standing apart would take a third more room), a Latin one glyph by glyph.
TEST(TextFont, TheTextDelegateMeasuresEachRowInTheFontForItsText)
{
  const QString latin = QStringLiteral("Wednesday office AVA");
  ASSERT_NE(plainWidth(shaping(), arabic), plainWidth(unshaped(), arabic))
      << "the font cannot tell them apart";

  QListWidget list;
  list.setFont(shaping());
  ui::UseTextDelegate(&list);
  ASSERT_NE(qobject_cast<ui::TTextDelegate *>(list.itemDelegate()), nullptr);
  list.addItems({arabic, latin});
  QStyleOptionViewItem option;
  option.initFrom(&list);
  option.font = list.font();
  EXPECT_EQ(list.itemDelegate()->sizeHint(option, list.model()->index(0, 0)).width(),
            plainWidth(shaping(), arabic));
  EXPECT_EQ(list.itemDelegate()->sizeHint(option, list.model()->index(1, 0)).width(),
            plainWidth(unshaped(), latin));
}

// A delegate of the view's own stays, also one derived from Qt's plain delegate without a
// meta-object of its own.
TEST(TextFont, AViewsOwnDelegateStays)
{
  struct TRowHeights : QStyledItemDelegate {
    using QStyledItemDelegate::QStyledItemDelegate;
  };
  QListWidget list;
  for (QAbstractItemDelegate *own :
       std::initializer_list<QAbstractItemDelegate *>{new QItemDelegate(&list), new TRowHeights(&list)}) {
    list.setItemDelegate(own);
    ui::UseTextDelegate(&list);
    EXPECT_EQ(list.itemDelegate(), own);
  }
}

// A window without shaping: what comes to show a text that needs shaping takes it back before it is
// drawn, and is measured with it from then on; an edit typed into alike; a text editor and a view
// whose rows another delegate draws take it when they are first drawn.
TEST(TextFont, WhatComesToShowATextThatNeedsShapingTakesItBackBeforeItIsDrawn)
{
  ui::ShapingGuard();
  QWidget window;
  window.setFont(unshaped());
  auto *layout = new QVBoxLayout(&window);
  auto *label = new QLabel(QStringLiteral("Location"), &window);
  auto *edit = new QLineEdit(&window);
  auto *notes = new QPlainTextEdit(&window);
  auto *list = new QListWidget(&window);
  list->setItemDelegate(new QItemDelegate(list));
  list->addItem(QStringLiteral("Central Library"));
  for (QWidget *widget : std::initializer_list<QWidget *>{label, edit, notes, list})
    layout->addWidget(widget);
  window.show();
  QApplication::processEvents();
  EXPECT_TRUE(isUnshaped(*label));
  EXPECT_TRUE(isUnshaped(*edit));

  label->setText(arabic);
  edit->setText(arabic);
  label->repaint();
  edit->repaint();
  notes->viewport()->repaint();
  list->viewport()->repaint();
  for (QWidget *widget : std::initializer_list<QWidget *>{label, edit, notes, list})
    EXPECT_FALSE(isUnshaped(*widget)) << widget->metaObject()->className();
  QLabel shapedLabel(arabic);
  shapedLabel.setFont(shaping());
  EXPECT_EQ(label->sizeHint(), shapedLabel.sizeHint());
}

// A tree's node gives the font for its caption: the tree's where that draws it alike, else the
// tree's with shaping; the tree keeps its font when drawn.
TEST(TextFont, ATreesNodeThatNeedsShapingIsDrawnWithIt)
{
  ui::ShapingGuard();
  TTreeView tree;
  tree.setFont(unshaped());
  TTreeNode *latin = tree.AddChild(nullptr, QStringLiteral("Central Library"));
  TTreeNode *other = tree.AddChild(nullptr, arabic);
  EXPECT_FALSE(latin->data(0, Qt::FontRole).isValid());
  EXPECT_EQ(qvariant_cast<QFont>(other->data(0, Qt::FontRole)), shaping());
  tree.show();
  QApplication::processEvents();
  tree.viewport()->repaint();
  EXPECT_TRUE(isUnshaped(tree));
}

// A header is looked at by its captions, not as a view of rows.
TEST(TextFont, AHeaderTakesShapingForCaptionsThatNeedIt)
{
  ui::ShapingGuard();
  QTreeWidget tree;
  tree.setFont(unshaped());
  ui::UseTextDelegate(&tree);
  tree.setHeaderLabels({QStringLiteral("Location"), QStringLiteral("Default")});
  tree.show();
  QApplication::processEvents();
  tree.header()->viewport()->repaint();
  EXPECT_TRUE(isUnshaped(*tree.header()));
  tree.setHeaderLabels({QStringLiteral("Location"), arabic});
  tree.header()->viewport()->repaint();
  EXPECT_FALSE(isUnshaped(*tree.header()));
  EXPECT_TRUE(isUnshaped(tree));
}
