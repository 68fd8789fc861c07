/*
 * Exercises the item tree on a small hand-built branch and checks structure, captions, deletion,
 * expansion, sorting, input and icons through its public calls. A fixture builds the same six
 * nodes for a test, with a shared key stored in the node data, and the tests then change that tree
 * and read it back as a depth-first list of captions. Handlers set on the tree write into local
 * lists, so both the number and the order of the calls can be compared. Tests that click or press
 * keys show the widget first and expand the root, because a row needs a place on screen before it
 * can be hit.
 */
#include "platform/ui/TreeView.h"
#include "platform/rtl/Exception.h"
#include "platform/ui/Actions.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <QApplication>
#include <QPixmap>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

using testsupport::Scripted;

namespace {

// The data the main window hangs on its nodes: a counted reference to a key.
struct Key {
  QString id;
};
using KeyPtr = std::shared_ptr<Key>;

// The pointer form of any_cast gives null when the node holds no data or data of another type, and
// such a node yields an empty id. A stored KeyPtr must itself point to a key, since it is
// dereferenced without a check.
QString idOf(const TTreeNode *node)
{
  const KeyPtr *key = std::any_cast<KeyPtr>(&node->Data());
  return key ? (*key)->id : QString();
}

// root
//   b (children b2, b1)
//   a
//   c (no children yet, but marked)
struct Fixture {
  TTreeView tree;
  TTreeNode *root;
  TTreeNode *b;
  TTreeNode *a;
  TTreeNode *c;

  // Siblings are added out of alphabetical order (b before a, b2 before b1), so a sort has
  // something to change and a plain walk proves insertion order.
  Fixture()
  {
    root = tree.AddChild(nullptr, "root", std::make_shared<Key>(Key{"0"}));
    b = tree.AddChild(root, "b", std::make_shared<Key>(Key{"2"}));
    tree.AddChild(b, "b2", std::make_shared<Key>(Key{"22"}));
    tree.AddChild(b, "b1", std::make_shared<Key>(Key{"21"}));
    a = tree.AddChild(root, "a", std::make_shared<Key>(Key{"1"}));
    c = tree.AddChild(root, "c", std::make_shared<Key>(Key{"3"}));
    // Marks c as having children while it has none, the state of a node whose children are loaded
    // on its first expansion.
    c->SetHasChildren(true);
    tree.resize(300, 300);
  }

  // Follows GetNext from the first node, parents before their children. Collapsed branches are
  // walked too: tests compare all six captions without expanding anything.
  QStringList Walk()
  {
    QStringList texts;
    for (TTreeNode *node = tree.GetFirstNode(); node; node = node->GetNext())
      texts << node->Text();
    return texts;
  }
};

// A negative result puts x first, zero leaves the pair equal; upper and lower case count as
// different.
int byText(TTreeNode *x, TTreeNode *y)
{
  return x->Text().compare(y->Text());
}

TEST(TreeView, NodesKnowTheirPlaceDataAndCount)
{
  Fixture f;
  EXPECT_EQ(f.Walk(), QStringList({"root", "b", "b2", "b1", "a", "c"}));
  EXPECT_EQ(f.tree.Count(), 6);
  EXPECT_EQ(f.root->Level(), 0);
  // Levels count from 0 at the top: root is 0, b is 1 and its first child b2 is 2.
  EXPECT_EQ(f.b->getFirstChild()->Level(), 2);
  EXPECT_EQ(f.b->getFirstChild()->Parent(), f.b);
  EXPECT_EQ(f.root->Parent(), nullptr);
  EXPECT_EQ(f.b->getNextSibling(), f.a);
  // The sibling walk stops at the end of its level and does not climb to the parent.
  EXPECT_EQ(f.c->getNextSibling(), nullptr);
  EXPECT_EQ(f.c->getFirstChild(), nullptr);
  EXPECT_EQ(idOf(f.a), QStringLiteral("1"));
  // The mark alone makes this true, although getFirstChild has just returned null for the same
  // node.
  EXPECT_TRUE(f.c->HasChildren());
  EXPECT_FALSE(f.a->HasChildren());
  EXPECT_TRUE(f.b->HasChildren());
}

// Nodes made with a null parent form a branch that belongs to no tree. AddChildren then takes in
// the whole branch, so counts, data and icons must be right for the grandchildren as well as for
// the nodes passed in.
TEST(TreeView, BranchesBuiltOutsideTheTreeJoinItWithTheirChildrenCountsAndImages)
{
  Fixture f;
  QPixmap red(8, 8);
  red.fill(Qt::red);
  f.tree.SetImages({QIcon(red)});
  TTreeNode *d = TTreeNode::NewNode(nullptr, "d", std::make_shared<Key>(Key{"4"}));
  TTreeNode::NewNode(d, "d1", std::make_shared<Key>(Key{"41"}));
  TTreeNode *d2 = TTreeNode::NewNode(d, "d2", std::make_shared<Key>(Key{"42"}));
  d2->SetImageIndex(0); // kept until the node has a tree
  TTreeNode *e = TTreeNode::NewNode(nullptr, "e");
  EXPECT_EQ(d->TreeView(), nullptr);
  // An image index can be turned into an icon only through the tree's image list, so a detached
  // node shows none yet.
  EXPECT_TRUE(d2->icon(0).isNull());

  f.tree.AddChildren(f.a, {d, e});
  EXPECT_EQ(f.Walk(), QStringList({"root", "b", "b2", "b1", "a", "d", "d1", "d2", "e", "c"}));
  // Six nodes of the fixture plus d, d1, d2 and e.
  EXPECT_EQ(f.tree.Count(), 10);
  EXPECT_EQ(d2->TreeView(), &f.tree);
  EXPECT_EQ(idOf(d->Item(0)), QStringLiteral("41"));
  EXPECT_EQ(d2->icon(0).pixmap(8, 8).toImage().pixelColor(4, 4), QColor(Qt::red));

  TTreeNode *top = TTreeNode::NewNode(nullptr, "top");
  TTreeNode::NewNode(top, "top1");
  // A null parent puts the branch at the top level, after root; top and top1 bring the count to
  // 12.
  f.tree.AddChildren(nullptr, {top});
  EXPECT_EQ(f.root->getNextSibling(), top);
  EXPECT_EQ(f.tree.Count(), 12);
  f.tree.Delete(d);
  // Deleting d takes d1 and d2 with it: 12 - 3 = 9.
  EXPECT_EQ(f.tree.Count(), 9);
}

// The caption is the node's own; the view learns of a change of it as of any other, and the
// item keeps the other roles.
TEST(TreeView, ACaptionReachesTheViewAndOtherRolesStayTheItems)
{
  Fixture f;
  QAbstractItemModel *model = f.tree.model();
  const QModelIndex index = f.tree.indexFromItem(f.a);
  EXPECT_EQ(model->data(index, Qt::DisplayRole).toString(), "a");
  int changes = 0;
  QObject::connect(model, &QAbstractItemModel::dataChanged, [&](const QModelIndex &from, const QModelIndex &) {
    // Adds 1 only when the signal starts at a's index, so changes of other nodes do not disturb
    // the count.
    changes += from == index;
  });
  f.a->SetText("a!");
  EXPECT_EQ(changes, 1);
  f.a->setData(0, Qt::EditRole, QStringLiteral("a!"));
  EXPECT_EQ(changes, 1) << "the same caption again tells nothing";
  f.a->setText(0, "aa");
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(f.a->Text(), "aa");
  EXPECT_EQ(f.a->text(0), "aa");
  EXPECT_EQ(model->data(index, Qt::EditRole).toString(), "aa");
  // Another role is announced like a caption change, but it must leave the caption itself alone.
  f.a->setToolTip(0, "tip");
  EXPECT_EQ(changes, 3);
  EXPECT_EQ(model->data(index, Qt::ToolTipRole).toString(), "tip");
  EXPECT_EQ(f.a->Text(), "aa");
  // Sorted by Qt's own comparison, which reads the captions.
  f.tree.sortItems(0, Qt::DescendingOrder);
  EXPECT_EQ(f.root->Item(0)->Text(), "c");
}

// Covers both duties of a deletion: the handler is called for the nodes that go, with their data
// still in place, and an error raised by it must not leave nodes behind.
TEST(TreeView, DeletionRunsTheHandlerPerNodeThenReleasesTheData)
{
  Fixture f;
  // A weak reference watches b1's key without keeping it alive.
  std::weak_ptr<Key> b1 = *std::any_cast<KeyPtr>(&f.b->Item(1)->Data());
  QStringList deleted;
  f.tree.SetOnDeletion([&](TTreeNode *node) {
    deleted << idOf(node); // the data is still there
    // The id has to be read before this line; afterwards idOf would find no key and give an empty
    // string.
    node->SetData({});
  });
  f.tree.DeleteChildren(f.b);
  EXPECT_EQ(deleted, QStringList({"22", "21"}));
  EXPECT_TRUE(b1.expired());
  EXPECT_EQ(f.b->Count(), 0);
  EXPECT_EQ(f.tree.Count(), 4);

  deleted.clear();
  f.tree.AddChild(f.a, "a1", std::make_shared<Key>(Key{"11"}));
  f.a->Delete();
  EXPECT_EQ(deleted, QStringList({"11", "1"})); // children before their parent
  EXPECT_EQ(f.Walk(), QStringList({"root", "b", "c"}));
  // Four nodes were left, a1 made five, and deleting a with its child leaves three.
  EXPECT_EQ(f.tree.Count(), 3);

  // A handler that raises: every node still goes, the first error comes afterwards.
  deleted.clear();
  f.tree.SetOnDeletion([&](TTreeNode *node) {
    deleted << idOf(node);
    throw Exception(QStringLiteral("release failed"));
  });
  EXPECT_THROW(f.tree.Delete(f.root), Exception);
  // All three remaining nodes are reported, b, c and then root, although the handler raises at the
  // first of them.
  EXPECT_EQ(deleted, QStringList({"2", "3", "0"}));
  EXPECT_EQ(f.tree.Count(), 0);
  EXPECT_EQ(f.tree.GetFirstNode(), nullptr);
}

// Three deletions in turn: a branch that contains the selected node, the selected node itself, and
// the root with what is left. The tree shrinks from 6 nodes to 3, 2 and 0, and with no nodes there
// is no selection.
TEST(TreeView, DeletingTheSubtreeOfTheSelectedNodeMovesTheSelection)
{
  Fixture f;
  f.tree.SetSelected(f.b->Item(1));
  f.tree.Delete(f.b);
  EXPECT_EQ(f.Walk(), QStringList({"root", "a", "c"}));
  f.tree.SetSelected(f.c);
  f.c->Delete();
  EXPECT_EQ(f.tree.Count(), 2);
  f.tree.SetSelected(f.root);
  f.tree.Delete(f.root);
  EXPECT_EQ(f.tree.Selected(), nullptr);
}

TEST(TreeView, ExpandingByMouseAndKeysRunsTheEventThatLoadsChildren)
{
  Fixture f;
  QStringList expanding;
  bool refuse = false;
  // Stands in for a loader. It changes the selection and adds a child while the expansion is still
  // being decided, and it adds c1 only while c is empty, so a later expansion does not load it
  // twice.
  f.tree.SetOnExpanding([&](TTreeNode *node, bool &allow) {
    expanding << node->Text();
    f.tree.SetSelected(node);
    if (node == f.c && node->Count() == 0)
      f.tree.AddChild(node, "c1");
    allow = !refuse;
  });
  QStringList collapsing;
  f.tree.SetOnCollapsing([&](TTreeNode *node, bool &) { collapsing << node->Text(); });
  f.tree.show();
  // Opens the root so that its children have rows; the click below needs the rectangle of c.
  f.root->Expand(false);
  EXPECT_EQ(expanding, QStringList({"root"}));

  // The expand button of a node marked as having children, before it has any.
  const QRect row = f.tree.visualItemRect(f.c);
  // Aims half an indentation to the left of the row's content, where the expand button is drawn.
  // With a left edge of 40 and an indentation of 20 the click lands at x = 30.
  QTest::mouseClick(f.tree.viewport(), Qt::LeftButton, {},
                    QPoint(row.left() - f.tree.indentation() / 2, row.center().y()));
  EXPECT_EQ(expanding.last(), QStringLiteral("c"));
  EXPECT_TRUE(f.c->Expanded());
  EXPECT_EQ(f.c->Count(), 1);
  EXPECT_EQ(f.tree.Selected(), f.c);

  // The keyboard, refused: the node stays collapsed.
  refuse = true;
  f.tree.setFocus();
  // The Right key acts on the current node, so b is selected first.
  f.tree.SetSelected(f.b);
  QTest::keyClick(&f.tree, Qt::Key_Right);
  EXPECT_EQ(expanding.last(), QStringLiteral("b"));
  EXPECT_FALSE(f.b->Expanded());

  refuse = false;
  expanding.clear();
  f.root->Collapse(true);
  // The list was not cleared before, so nothing had collapsed until now. b is missing because its
  // expansion was refused, and c comes before its parent.
  EXPECT_EQ(collapsing, QStringList({"c", "root"}));
  f.root->Expand(true);
  // Expansion runs from parent to child. Node a has no children and raises no event; c already has
  // c1, so the handler adds nothing.
  EXPECT_EQ(expanding, QStringList({"root", "b", "c"}));
  EXPECT_TRUE(f.b->Expanded());
}

// "*" opens the current node's whole branch; the selection stays on it, whatever the captions.
TEST(TreeView, AsteriskOpensTheBranchAndKeepsTheSelection)
{
  Fixture f;
  // This caption starts with the typed character, so a type-ahead search on the same key would
  // move the selection here.
  f.tree.AddChild(f.root, "*starred");
  f.tree.show();
  f.tree.setFocus();
  f.tree.SetSelected(f.root);
  QTest::keyClick(&f.tree, Qt::Key_Asterisk);
  EXPECT_EQ(f.tree.Selected(), f.root);
  EXPECT_TRUE(f.root->Expanded());
  EXPECT_TRUE(f.b->Expanded());
}

TEST(TreeView, AnExpansionThatFindsNoChildrenRemovesTheExpandButton)
{
  for (const bool byMouse : {false, true}) {
    SCOPED_TRACE(byMouse ? "by the mouse" : "by the program");
    // A fresh tree for each way of expanding, because the first pass takes away c's mark.
    Fixture f;
    int expansions = 0;
    f.tree.SetOnExpanding([&](TTreeNode *, bool &) { ++expansions; });
    f.tree.show();
    f.root->Expand(false);
    // Expanding the root has already counted once; the test is about c alone.
    expansions = 0;
    if (byMouse) {
      const QRect row = f.tree.visualItemRect(f.c);
      QTest::mouseClick(f.tree.viewport(), Qt::LeftButton, {},
                        QPoint(row.left() - f.tree.indentation() / 2, row.center().y()));
    } else {
      f.c->Expand(false);
    }
    EXPECT_EQ(expansions, 1);
    EXPECT_FALSE(f.c->Expanded());
    EXPECT_FALSE(f.c->HasChildren());
  }
}

TEST(TreeView, CustomSortPerLevelAndForTheWholeTreeKeepsExpansionAndSelection)
{
  Fixture f;
  f.tree.show();
  // b is expanded while its parent is still closed, and that state has to survive both the opening
  // of the root and the sorts.
  f.b->Expand(true);
  f.root->Expand(false);
  f.tree.SetSelected(f.b->Item(0));
  // Sorts the direct children of root only: b, a, c become a, b, c, while b2 stays ahead of b1
  // until CustomSortAll reaches that level.
  f.tree.CustomSort(f.root, byText);
  EXPECT_EQ(f.Walk(), QStringList({"root", "a", "b", "b2", "b1", "c"}));
  f.tree.CustomSortAll(byText);
  EXPECT_EQ(f.Walk(), QStringList({"root", "a", "b", "b1", "b2", "c"}));
  EXPECT_TRUE(f.b->Expanded());
  EXPECT_EQ(f.tree.Selected()->Text(), QStringLiteral("b2"));

  // Equal nodes keep their order; an error in the comparison reaches the caller.
  f.tree.CustomSort(f.root, [](TTreeNode *, TTreeNode *) { return 0; });
  EXPECT_EQ(f.Walk(), QStringList({"root", "a", "b", "b1", "b2", "c"}));
  EXPECT_THROW(
      f.tree.CustomSort(f.root, [](TTreeNode *, TTreeNode *) -> int { throw Exception("no mapper"); }),
      Exception);
  // The failed comparison must not lose nodes that were being rearranged.
  EXPECT_EQ(f.root->Count(), 3);
}

TEST(TreeView, ClicksAndKeysReachTheirHandlers)
{
  Fixture f;
  QStringList events;
  // Reading the selection inside the handler proves that the click selects the node before the
  // handler runs.
  f.tree.SetOnClick([&] { events << "click " + f.tree.Selected()->Text(); });
  f.tree.SetOnDblClick([&] { events << "dblclick"; });
  f.tree.SetOnKeyDown([&](int &key, Qt::KeyboardModifiers) {
    if (key == Qt::Key_Return) {
      events << "enter";
      key = 0;
    }
  });
  // By the time the key is released the press has moved the selection, so Down from a reports c.
  f.tree.SetOnKeyUp([&](int &key, Qt::KeyboardModifiers) {
    if (key == Qt::Key_Up || key == Qt::Key_Down)
      events << "arrow " + f.tree.Selected()->Text();
  });
  f.tree.show();
  f.root->Expand(false);
  QTest::mouseClick(f.tree.viewport(), Qt::LeftButton, {}, f.tree.visualItemRect(f.a).center());
  QTest::keyClick(&f.tree, Qt::Key_Down);
  QTest::keyClick(&f.tree, Qt::Key_Return);
  QTest::mouseDClick(f.tree.viewport(), Qt::LeftButton, {}, f.tree.visualItemRect(f.c).center());
  ASSERT_GE(events.size(), 4);
  // Only the first three events and the last are fixed; a double-click may bring a plain click of
  // its own in between.
  EXPECT_EQ(events.mid(0, 3), QStringList({"click a", "arrow c", "enter"}));
  EXPECT_EQ(events.last(), QStringLiteral("dblclick"));

  // An error in a handler of the person's action is shown, not passed to Qt.
  f.tree.SetOnClick([] { throw Exception(QStringLiteral("Database was not updated")); });
  // The answer is scripted ahead of the click, because the message comes up while the click is
  // being handled.
  Scripted().AnswerMessage(mrOk);
  QTest::mouseClick(f.tree.viewport(), Qt::LeftButton, {}, f.tree.visualItemRect(f.a).center());
  EXPECT_EQ(Scripted().Messages(), QStringList({"Database was not updated"}));
  Scripted().EndTest();
}

TEST(TreeView, ImagesFollowTheSelectionAndThePopupMenuBelongsToTheTree)
{
  Fixture f;
  QPixmap red(8, 8), green(8, 8);
  red.fill(Qt::red);
  green.fill(Qt::green);
  f.tree.SetImages({QIcon(red), QIcon(green)});
  f.a->SetImageIndex(0);
  f.a->SetSelectedIndex(1);
  // Samples the middle of the 8 by 8 icon, which is filled with a single colour.
  auto colourOf = [](const QIcon &icon) { return icon.pixmap(8, 8).toImage().pixelColor(4, 4); };
  EXPECT_EQ(colourOf(f.a->icon(0)), QColor(Qt::red));
  f.tree.SetSelected(f.a);
  // Selection switches the icon from index 0 (red) to index 1 (green); selecting b switches it
  // back.
  EXPECT_EQ(colourOf(f.a->icon(0)), QColor(Qt::green));
  f.tree.SetSelected(f.b);
  EXPECT_EQ(colourOf(f.a->icon(0)), QColor(Qt::red));
  // b was given no image index, so it has no icon even while selected.
  EXPECT_TRUE(f.b->icon(0).isNull());

  TPopupMenu menu;
  f.tree.SetPopupMenu(&menu);
  EXPECT_EQ(f.tree.PopupMenu(), &menu);
}

} // namespace
