/*
 * Tests the virtual string tree, whose nodes start out as bare counts and get their content from
 * callbacks when they are first needed. An owner object supplies those callbacks and ties nodes to
 * its rows by index, so the tests change rows, drive the tree and compare the texts read back
 * through it. The editing tests add a window with a second control and a recording edit link,
 * which shows the order of calls from opening a cell to accepting or cancelling it. The check box
 * tests wrap the owner's node initialisation, and the drag tests replay raw mouse events. Rows
 * must be in place before their nodes are initialised, because that is when a node is bound to its
 * row.
 */
#include "platform/ui/VirtualTree.h"
#include "platform/rtl/Exception.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <set>

using testsupport::Scripted;

namespace {

// A row of the tests' owner: the node data holds a counted reference to it.
struct Row {
  QString name;
  int number = 0;
  std::vector<std::shared_ptr<Row>> children;
};
using RowPtr = std::shared_ptr<Row>;

// An owner that binds rows to nodes as the dialogs do: root node i shows rows[i], its children
// the row's children.
struct Owner {
  TVirtualStringTree &tree;
  std::vector<RowPtr> rows;
  // Collects distinct nodes as they are initialised, which lets a test count how many were really
  // needed. Load does not empty it.
  std::set<PVirtualNode> initialised;
  int freed = 0;

  explicit Owner(TVirtualStringTree &t) : tree(t)
  {
    // Binds a node on first use. A root node takes its row from rows by index; a child reads the
    // row already stored in its parent and picks its own child row there. An index beyond the rows
    // raises an exception through at().
    tree.OnInitNode = [this](PVirtualNode parent, PVirtualNode node) {
      initialised.insert(node);
      RowPtr row =
          parent ? (*tree.GetNodeData<RowPtr>(parent))->children.at(node->Index()) : rows.at(node->Index());
      tree.SetNodeData(node, row);
      // Says only whether there are children; how many is asked separately through OnInitChildren.
      tree.SetHasChildren(node, !row->children.empty());
    };
    tree.OnInitChildren = [this](PVirtualNode node, unsigned &count) {
      count = static_cast<unsigned>((*tree.GetNodeData<RowPtr>(node))->children.size());
    };
    // Column 1 is the number and every other column the name, so a tree without columns shows
    // names.
    tree.OnGetText = [this](PVirtualNode node, TColumnIndex column, QString &text) {
      const Row &row = **tree.GetNodeData<RowPtr>(node);
      text = column == 1 ? QString::number(row.number) : row.name;
    };
    // The reverse of OnGetText: it writes the edited text into the row. Text that is no number
    // becomes 0 in column 1.
    tree.OnNewText = [this](PVirtualNode node, TColumnIndex column, const QString &text) {
      Row &row = **tree.GetNodeData<RowPtr>(node);
      if (column == 1)
        row.number = text.toInt();
      else
        row.name = text;
    };
    tree.OnFreeNode = [this](PVirtualNode) { ++freed; };
  }

  // Replaces all rows. The old nodes go before their rows do, and the new rows are in place before
  // the tree gets its node count, since a node looks its row up by index. Numbers start at 1: Low,
  // Medium, High get 1, 2, 3.
  void Load(const QStringList &names)
  {
    tree.Clear();
    rows.clear();
    int number = 0;
    for (const QString &name : names)
      rows.push_back(std::make_shared<Row>(Row{name, ++number, {}}));
    tree.SetRootNodeCount(static_cast<unsigned>(rows.size()));
  }

  // Walks the nodes depth first, children right after their parent. The walk binds the nodes it
  // reaches, which some tests use on purpose.
  QStringList Texts(TColumnIndex column = 0)
  {
    QStringList texts;
    for (PVirtualNode node = tree.GetFirst(); node; node = tree.GetNext(node))
      texts << tree.GetText(node, column);
    return texts;
  }
};

// The order matters: the owner's callbacks treat column 0 as the name and column 1 as the number.
void setUpColumns(TVirtualStringTree &tree)
{
  tree.Header().AddColumn(QStringLiteral("Name"), 150);
  tree.Header().AddColumn(QStringLiteral("Number"), 80, Qt::AlignRight);
}

// Counts root nodes only, stepping over children: in a, b, b1, b2, c index 2 is c. An index past
// the end gives null.
PVirtualNode nodeAt(TVirtualStringTree &tree, unsigned index)
{
  PVirtualNode node = tree.GetFirst();
  for (unsigned i = 0; i < index && node; ++i)
    node = tree.GetNextSibling(node);
  return node;
}

// Hits the middle of the cell in viewport coordinates, so the row has to be laid out and in view.
void clickCell(TVirtualStringTree &tree, PVirtualNode node, TColumnIndex column)
{
  QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.CellRect(node, column).center());
}

// Runs Qt's own model checker against the tree while rows are sorted, moved, inserted and removed.
// The checker reports through Qt's message log, so a temporary message handler gathers warnings
// and the test expects none.
TEST(VirtualTree, ModelPassesTheModelTesterThroughChanges)
{
  QStringList warnings;
  // A Qt message handler is a plain function pointer, so the lambda cannot capture the list. It
  // reaches it through this static pointer instead.
  static QStringList *sink = nullptr;
  sink = &warnings;
  const QtMessageHandler previous =
      qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
        if (type != QtDebugMsg && type != QtInfoMsg && sink)
          sink->append(text);
      });

  TVirtualStringTree tree;
  setUpColumns(tree);
  Owner owner(tree);
  owner.Load({"b", "a", "c"});
  // Children are given to row b after Load but before its node is first used; OnInitNode decides
  // then whether the node has any.
  owner.rows[0]->children = {std::make_shared<Row>(Row{"b2", 2, {}}),
                             std::make_shared<Row>(Row{"b1", 1, {}})};
  // Wraps the owner's callback. The capture copies the old function before the assignment replaces
  // it, so the row is bound first and the check type set afterwards.
  tree.OnInitNode = [&, init = tree.OnInitNode](PVirtualNode parent, PVirtualNode node) {
    init(parent, node);
    tree.SetCheckType(node, node->Index() == 0 ? ctCheckBox : ctNone);
  };
  {
    // Lives in an inner block so that it is gone before the message handler is restored. In
    // Warning mode it logs a breach instead of aborting.
    QAbstractItemModelTester tester(tree.model(), QAbstractItemModelTester::FailureReportingMode::Warning);
    tree.resize(300, 200);
    tree.show();
    QApplication::processEvents();
    tree.FullExpand();
    // No compare callback is set, so the order comes from the texts, on the child level too: b2,
    // b1 become b1, b2.
    tree.SortTree(0, sdAscending);
    EXPECT_EQ(owner.Texts(), QStringList({"a", "b", "b1", "b2", "c"}));
    // Moves c before a, giving c, a, b, and then moves the first node after the last, giving a, b,
    // c again. Rows move both up and down while the checker watches.
    tree.MoveTo(nodeAt(tree, 2), nodeAt(tree, 0), amInsertBefore);
    tree.MoveTo(nodeAt(tree, 0), nodeAt(tree, 2), amInsertAfter);
    EXPECT_EQ(owner.Texts(), QStringList({"a", "b", "b1", "b2", "c"}));
    tree.ToggleCheck(nodeAt(tree, 0));
    tree.ResetNode(nodeAt(tree, 1));
    tree.DeleteNode(nodeAt(tree, 0));
    // Two root nodes are left at this point, so this adds two rows and the next call takes three
    // away.
    tree.SetRootNodeCount(4);
    tree.SetRootNodeCount(1);
    tree.Clear();
  }
  qInstallMessageHandler(previous);
  // Cleared because the static pointer outlives the local list it points to.
  sink = nullptr;
  EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
}

// Checks that initialisation is driven by what is painted: after showing 10000 rows, and after a
// jump to the end, the number of initialised nodes is bounded by the screen height and not by the
// row count.
TEST(VirtualTree, TenThousandRowsInitialiseOnlyTheRowsShown)
{
  TVirtualStringTree tree;
  setUpColumns(tree);
  Owner owner(tree);
  QStringList names;
  for (int i = 0; i < 10000; ++i)
    names << QStringLiteral("Row %1").arg(i);
  owner.Load(names);
  tree.resize(300, 400);
  tree.show();
  // Grabbing the viewport paints it at once, which makes the visible rows ask for their content.
  tree.viewport()->grab();
  // The extra 1 stands for a row cut off at the bottom: a viewport 370 high with rows of 20 gives
  // 18 + 1 = 19. The checks below allow two rows more.
  const int rowsShown = tree.viewport()->height() / tree.sizeHintForRow(0) + 1;
  EXPECT_GT(owner.initialised.size(), 0u);
  EXPECT_LE(owner.initialised.size(), static_cast<size_t>(rowsShown + 2));
  EXPECT_TRUE(owner.initialised.count(tree.GetFirstVisible()));
  // The rows shown have no children: the view lays them out again without expand buttons.
  QApplication::processEvents();
  const QImage image = tree.viewport()->grab().toImage();
  const QRect row = tree.visualRect(tree.model()->index(1, 0));
  // The strip to the left of the row's content, x from 0 to row.left() - 1, where an expand button
  // would be drawn. If its pixels are all of one colour there is no button.
  const QRect button(0, row.top(), row.left(), row.height());
  for (int y = button.top(); y <= button.bottom(); ++y)
    for (int x = button.left(); x <= button.right(); ++x)
      ASSERT_EQ(image.pixelColor(x, y), image.pixelColor(button.topLeft())) << x << "," << y;
  EXPECT_FALSE(tree.model()->hasChildren(tree.model()->index(0, 0)));
  // The second layout must not have initialised more rows than the first painting did.
  EXPECT_LE(owner.initialised.size(), static_cast<size_t>(rowsShown + 2));

  // Starts at the top row and takes 9999 steps to the last. Stepping between siblings must not
  // initialise them, as the next check shows.
  PVirtualNode last = tree.GetNodeAt({0, 0});
  for (int i = 0; i < 9999; ++i)
    last = tree.GetNextSibling(last);
  EXPECT_FALSE(last->Initialized());
  tree.ScrollIntoView(last, true);
  tree.viewport()->grab();
  EXPECT_TRUE(last->Initialized());
  // Two screens have been shown by now, the top and the bottom one, hence twice the allowance.
  EXPECT_LE(owner.initialised.size(), static_cast<size_t>(2 * rowsShown + 4));
  EXPECT_EQ(tree.RootNodeCount(), 10000u);
  EXPECT_EQ(tree.GetText(last, 0), QStringLiteral("Row 9999"));
}

TEST(VirtualTree, ARootNodeHasNoParent)
{
  TVirtualStringTree tree;
  Owner owner(tree);
  owner.Load({"a", "b"});
  // The child is added before GetFirst, which initialises the node and with it fixes whether it
  // has children.
  owner.rows[0]->children.push_back(std::make_shared<Row>(Row{"a1", 3, {}}));
  PVirtualNode root = tree.GetFirst();
  EXPECT_EQ(root->Parent(), nullptr);
  PVirtualNode child = tree.GetFirstChild(root);
  ASSERT_TRUE(child);
  EXPECT_EQ(child->Parent(), root);
  EXPECT_EQ(tree.GetNextSibling(root), nodeAt(tree, 1));
}

TEST(VirtualTree, FreedNodesReleaseTheirDataAfterOnFreeNode)
{
  TVirtualStringTree tree;
  Owner owner(tree);
  owner.Load({"a", "b", "c"});
  std::weak_ptr<Row> second = owner.rows[1];
  tree.GetFirst(); // initialises a
  // Initialises b as well, so its node takes a reference to the row. Node c stays unbound and must
  // not be touched later, as the rows are about to be cleared.
  tree.GetNext(tree.GetFirst());
  owner.rows.clear(); // the nodes hold the only references now
  EXPECT_FALSE(second.expired());
  PVirtualNode node = nodeAt(tree, 1);
  bool seenDataInHandler = false;
  tree.OnFreeNode = [&](PVirtualNode freed) {
    // True only if the deleted node is the one reported and its data can still be read inside the
    // handler.
    seenDataInHandler = freed == node && tree.GetNodeData<RowPtr>(freed);
  };
  tree.DeleteNode(node);
  EXPECT_TRUE(seenDataInHandler);
  EXPECT_TRUE(second.expired());
  EXPECT_EQ(tree.RootNodeCount(), 2u);
}

TEST(VirtualTree, ErrorOfTheOwnerWhilePaintingIsShownNotThrownThroughQt)
{
  TVirtualStringTree tree;
  // There is no owner here: the nodes exist through their count alone, and the text callback is
  // the one that fails.
  tree.SetRootNodeCount(3);
  tree.OnGetText = [](PVirtualNode, TColumnIndex, QString &) {
    throw Exception(QStringLiteral("Broken row"));
  };
  tree.resize(200, 100);
  tree.show();
  // Scripted ahead of the painting that raises the error.
  Scripted().AnswerMessage(mrOk);
  tree.viewport()->grab();
  QApplication::processEvents();
  // Three rows have a broken text, yet the person sees a single message.
  EXPECT_EQ(Scripted().Messages(), QStringList({"Broken row"}));
  Scripted().EndTest();
}

TEST(VirtualTree, AColumnIsAtLeastAsWideAsItsCaption)
{
  TVirtualStringTree tree;
  const QString longCaption = QStringLiteral("Alternate Conversion Factor");
  // Measured in the header's font. The column must be wider than this bare text width, since a
  // header section also has margins.
  const int needed = tree.header()->fontMetrics().horizontalAdvance(longCaption);
  tree.Header().AddColumn(longCaption, 20);
  TVirtualTreeColumn *code = tree.Header().AddColumn(QStringLiteral("Id"), 150);
  tree.Header().AddColumn(QString(), 60);
  EXPECT_GT(tree.header()->sectionSize(0), needed);
  EXPECT_EQ(tree.header()->sectionSize(1), 150) << "a wide enough column keeps its width";
  EXPECT_EQ(tree.header()->sectionSize(2), 60) << "a column without caption keeps its width";
  // A width too small for the caption is raised, not taken as given.
  code->SetWidth(5);
  EXPECT_GT(tree.header()->sectionSize(1), tree.header()->fontMetrics().horizontalAdvance("Id"));
  // A longer caption set later widens the column again, from the width that fitted the short one.
  code->SetText(longCaption);
  EXPECT_GT(tree.header()->sectionSize(1), needed);
}

// A column widened to its rows' texts shows each whole (nested rows with their indentation), but no
// wider than the limit; a column wider already, and a hidden one, keep their widths.
TEST(VirtualTree, ColumnsWidenToTheTextsOfTheirRowsUpToALimit)
{
  // The widening is checked on two trees: one with a generous limit, where a nested text decides
  // the width, and one with a limit too small for its text.
  TVirtualStringTree tree;
  Owner owner(tree);
  tree.Header().AddColumn(QStringLiteral("Name"), 20);
  tree.Header().AddColumn(QStringLiteral("Number"), 300);
  const QString longest = QStringLiteral("Adult Books and Periodicals");
  owner.Load({QStringLiteral("Fiscal 2026"), QStringLiteral("Fiscal 2027")});
  owner.rows[0]->children.push_back(std::make_shared<Row>(Row{longest, 7, {}})); // before any is shown
  // Opens the first row so that its child counts among the rows measured.
  tree.FullExpand();
  // Rows are measured in the tree's font, which may differ from the header's.
  const int text = tree.fontMetrics().horizontalAdvance(longest);
  tree.WidenColumnsToTexts(1000);
  EXPECT_GE(tree.header()->sectionSize(0), text + tree.indentation()) << "the child's text and its indent";
  // Its texts need far less than 300, and widening must not shrink a column.
  EXPECT_EQ(tree.header()->sectionSize(1), 300);
  EXPECT_GE(tree.minimumSizeHint().width(), tree.header()->sectionSize(0) + 300)
      << "the tree's least width follows";

  TVirtualStringTree capped;
  Owner cappedOwner(capped);
  capped.Header().AddColumn(QStringLiteral("Name"), 20);
  cappedOwner.Load({longest});
  // The text needs more than 60, so the column stops exactly at the limit.
  capped.WidenColumnsToTexts(60);
  EXPECT_EQ(capped.header()->sectionSize(0), 60);
}

// A tree without columns shows its texts across its whole width.
TEST(VirtualTree, ATreeWithoutColumnsShowsItsTextsAcrossItsWidth)
{
  TVirtualStringTree tree;
  Owner owner(tree);
  owner.Load({QStringLiteral("Adult Books and Periodicals")});
  tree.resize(400, 200);
  tree.show();
  // Delivers the pending layout requests directly, without running the other events in the queue.
  QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  EXPECT_EQ(tree.header()->sectionSize(0), tree.viewport()->width());
  tree.Header().AddColumn(QStringLiteral("Name"), 80);
  EXPECT_EQ(tree.header()->sectionSize(0), 80) << "with columns, each is as wide as it is made";
}

// Sets up a tree with a hidden third column, a hidden header and column 1 as the main one, and
// checks what Qt's model and view report. It then follows the order of the selection, focus and
// click events.
TEST(VirtualTree, HeaderColumnsImagesAndSingleSelection)
{
  TVirtualStringTree tree;
  setUpColumns(tree);
  TVirtualTreeColumn *hidden = tree.Header().AddColumn(QStringLiteral("Hidden"), 40);
  hidden->SetVisible(false);
  tree.Header().SetMainColumn(1);
  tree.Header().SetVisible(false);
  tree.Header().Column(0)->SetText(QStringLiteral("Code"));
  tree.Header().Column(0)->SetWidth(120);
  Owner owner(tree);
  owner.Load({"a", "b"});
  QPixmap pixmap(8, 8);
  pixmap.fill(Qt::green);
  tree.SetImages({QIcon(), QIcon(pixmap)});
  tree.OnGetImageIndex = [](PVirtualNode node, TColumnIndex column, TVTImageKind, int &index) {
    // Only the second row has an image, in column 1; an index of -1 means none.
    index = column == 1 && node->Index() == 1 ? 1 : -1;
  };
  tree.OnInitNode = [&, init = tree.OnInitNode](PVirtualNode parent, PVirtualNode node) {
    init(parent, node);
    tree.SetCheckType(node, ctCheckBox);
  };
  tree.resize(400, 200);
  tree.show();
  QApplication::processEvents();

  QAbstractItemModel *model = tree.model();
  // A hidden column still counts in the model; it is hidden in the view alone.
  EXPECT_EQ(model->columnCount(), 3);
  EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Code"));
  // The role carries the vertical alignment as well, so that part is masked off before comparing.
  EXPECT_EQ(model->headerData(1, Qt::Horizontal, Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask,
            static_cast<int>(Qt::AlignRight));
  EXPECT_EQ(tree.header()->sectionSize(0), 120);
  EXPECT_TRUE(tree.isColumnHidden(2));
  EXPECT_TRUE(tree.isHeaderHidden());
  EXPECT_EQ(tree.treePosition(), 1);
  // Check boxes sit in the main column.
  EXPECT_FALSE(model->index(0, 0).data(Qt::CheckStateRole).isValid());
  EXPECT_TRUE(model->index(0, 1).data(Qt::CheckStateRole).isValid());
  EXPECT_FALSE(model->index(0, 1).data(Qt::DecorationRole).isValid());
  // Equal cache keys show that the cell hands out the very icon of the tree's list.
  EXPECT_EQ(model->index(1, 1).data(Qt::DecorationRole).value<QIcon>().cacheKey(), tree.Image(1).cacheKey());

  // Single selection: selecting another node drops the first.
  QStringList events;
  // The handler may be called without a node, which is recorded as a bare "change".
  tree.OnChange = [&](PVirtualNode node) { events << (node ? "change " + tree.GetText(node, 0) : "change"); };
  tree.OnFocusChanged = [&](PVirtualNode node, TColumnIndex column) {
    events << QStringLiteral("focus %1/%2").arg(tree.GetText(node, 0)).arg(column);
  };
  tree.OnClick = [&] { events << "click"; };
  tree.SetSelected(nodeAt(tree, 0), true);
  tree.SetSelected(nodeAt(tree, 1), true);
  EXPECT_EQ(tree.SelectedCount(), 1u);
  EXPECT_EQ(tree.GetFirstSelected(), nodeAt(tree, 1));
  tree.ClearSelection();
  EXPECT_EQ(tree.GetFirstSelected(), nullptr);
  EXPECT_EQ(events, QStringList({"change a", "change", "change b"}));

  // From here the list holds the events of one click alone: the selection changes first, then the
  // focus, then the click is reported.
  events.clear();
  clickCell(tree, nodeAt(tree, 1), 0);
  EXPECT_EQ(events, QStringList({"change b", "focus b/0", "click"}))
      << "a click's focus change sees it selected";
}

// --- Editing ---

// A test edit link: a line edit that records the protocol; Down ends the edit and moves to the
// next visible node, as the links' navigation rules do.
class TestLink : public IVTEditLink {
public:
  QStringList calls;
  bool refuse = false;
  // The line edit becomes a child of the tree's viewport, which may delete it first. The guarded
  // pointer is then null and the delete in the destructor does nothing.
  QPointer<QLineEdit> edit = new QLineEdit;
  TVirtualStringTree *tree = nullptr;
  PVirtualNode node = nullptr;
  TColumnIndex column = -1;

  ~TestLink() override { delete edit.data(); }

  // Keeps the tree, node and column for the later calls and loads the cell's text. The editor is
  // hidden before it changes parent and is not shown until BeginEdit.
  bool PrepareEdit(TVirtualStringTree *t, PVirtualNode n, TColumnIndex c) override
  {
    calls << "PrepareEdit";
    tree = t;
    node = n;
    column = c;
    edit->hide();
    edit->setParent(tree->viewport());
    edit->setText(tree->GetText(node, column));
    return true;
  }
  // Takes the height from the cell but the width from the column. The right bound lies just
  // outside the column while QRect includes both corners, hence the - 1: bounds 0 and 90 cover x
  // from 0 to 89, a width of 90.
  void SetBounds(const QRect &cell) override
  {
    calls << "SetBounds";
    const auto [left, right] = tree->ColumnBounds(column);
    edit->setGeometry(QRect(QPoint(left, cell.top()), QPoint(right - 1, cell.bottom())));
  }
  QRect GetBounds() const override { return edit->geometry(); }
  bool BeginEdit() override
  {
    calls << "BeginEdit";
    edit->show();
    edit->setFocus();
    return true;
  }
  bool EndEdit() override
  {
    calls << "EndEdit";
    // A refusal returns before anything is written or hidden, so the cell's value and the editor
    // stay as they are.
    if (refuse)
      return false;
    // Writes through the tree, which passes the text to the owner's OnNewText; the node is then
    // reset so that its content is taken afresh.
    tree->SetText(node, column, edit->text());
    edit->hide();
    tree->ResetNode(node);
    return true;
  }
  bool CancelEdit() override
  {
    calls << "CancelEdit";
    edit->hide();
    return true;
  }
  QWidget *Control() const override { return edit; }
  // Returns true for a key the link has dealt with. For the others it returns false and leaves
  // them to the tree, which is how Return and Escape work in these tests.
  bool ProcessKey(QKeyEvent *event) override
  {
    if (event->key() != Qt::Key_Down)
      return false;
    TVirtualStringTree *t = tree;
    // The next node is looked up while the edit is still open. The tree is held in a local too, so
    // nothing after EndEditNode reads the link's own fields.
    PVirtualNode next = t->GetNextVisible(node);
    t->EndEditNode();
    t->SetFocusedNode(next);
    t->SetSelected(next, true);
    return true;
  }
};

// A window holding an editable tree of three rows and a second control that can take the focus.
// Accepted and cancelled edits are noted as text, for example "Edited 1/0" for node 1, column 0.
struct EditFixture {
  QWidget window;
  TVirtualStringTree *tree = new TVirtualStringTree;
  QLineEdit *other = new QLineEdit;
  // Initialised from *tree, so it has to be declared after the tree.
  Owner owner{*tree};
  std::shared_ptr<TestLink> link;
  QStringList events;

  EditFixture()
  {
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(tree);
    layout->addWidget(other);
    setUpColumns(*tree);
    owner.Load({"Low", "Medium", "High"});
    tree->SetEditable(true);
    // Column 0 gets a new recording link for each edit, so its list of calls starts empty. For
    // column 1 the answer stays unset and the tree uses its own editor.
    tree->OnCreateEditor = [this](PVirtualNode, TColumnIndex column, IVTEditLinkPtr &answer) {
      if (column == 0) {
        link = std::make_shared<TestLink>();
        answer = link;
      }
    };
    tree->OnEdited = [this](PVirtualNode node, TColumnIndex column) {
      events << QStringLiteral("Edited %1/%2").arg(node->Index()).arg(column);
    };
    tree->OnEditCancelled = [this](TColumnIndex column) {
      events << QStringLiteral("Cancelled %1").arg(column);
    };
    window.resize(400, 300);
  }
};

TEST(VirtualTreeEditing, EnterWritesEscCancelsThroughTheLink)
{
  EditFixture f;
  // The window must be active, otherwise no widget in it can hold the keyboard focus that these
  // tests check.
  ASSERT_TRUE(testsupport::showActive(&f.window));
  PVirtualNode medium = nodeAt(*f.tree, 1);

  ASSERT_TRUE(f.tree->EditNode(medium, 0));
  // The protocol of opening: the link is prepared, then placed, and only then shown.
  EXPECT_EQ(f.link->calls, QStringList({"PrepareEdit", "SetBounds", "BeginEdit"}));
  EXPECT_TRUE(f.link->edit->isVisible());
  EXPECT_EQ(f.link->edit->text(), QStringLiteral("Medium"));
  EXPECT_EQ(f.link->GetBounds().left(), f.tree->ColumnBounds(0).first);
  EXPECT_EQ(f.link->GetBounds().top(), f.tree->CellRect(medium, 0).top());
  EXPECT_TRUE(QApplication::focusWidget() == f.link->edit);
  f.link->edit->setText(QStringLiteral("Middle"));
  QTest::keyClick(f.link->edit, Qt::Key_Return);
  EXPECT_FALSE(f.tree->IsEditing());
  // Return went through the link's EndEdit, the tree's SetText and the owner's OnNewText into the
  // row.
  EXPECT_EQ(f.owner.rows[1]->name, QStringLiteral("Middle"));
  EXPECT_EQ(f.events, QStringList({"Edited 1/0"}));
  EXPECT_FALSE(f.link->edit->isVisible());
  EXPECT_TRUE(f.tree->hasFocus());

  ASSERT_TRUE(f.tree->EditNode(medium, 0));
  f.link->edit->setText(QStringLiteral("Typed"));
  QTest::keyClick(f.link->edit, Qt::Key_Escape);
  EXPECT_FALSE(f.tree->IsEditing());
  EXPECT_EQ(f.link->calls.last(), QStringLiteral("CancelEdit"));
  // Still the value of the first edit: after Escape the typed text is dropped.
  EXPECT_EQ(f.owner.rows[1]->name, QStringLiteral("Middle"));
  EXPECT_EQ(f.events.last(), QStringLiteral("Cancelled 0"));

  // The link is let go once control is back in the event loop.
  std::weak_ptr<TestLink> old = f.link;
  // Gives up the fixture's share, so that only the tree can still hold the link.
  f.link.reset();
  QApplication::processEvents();
  EXPECT_TRUE(old.expired());
}

TEST(VirtualTreeEditing, FocusLeavingTheEditorEndsTheEditAccepted)
{
  EditFixture f;
  ASSERT_TRUE(testsupport::showActive(&f.window));
  int exits = 0;
  f.tree->OnExit = [&] { ++exits; };
  ASSERT_TRUE(f.tree->EditNode(nodeAt(*f.tree, 2), 0));
  f.link->edit->setText(QStringLiteral("Higher"));
  f.other->setFocus();
  EXPECT_FALSE(f.tree->IsEditing());
  EXPECT_EQ(f.owner.rows[2]->name, QStringLiteral("Higher"));
  EXPECT_EQ(f.events, QStringList({"Edited 2/0"}));
  EXPECT_TRUE(f.other->hasFocus());
  // The handler was in place before the edit opened, so this also shows that moving the focus from
  // the tree into its own editor is no exit.
  EXPECT_EQ(exits, 1);
}

TEST(VirtualTreeEditing, LinkKeyRulesRefusalsAndVetoes)
{
  EditFixture f;
  ASSERT_TRUE(testsupport::showActive(&f.window));
  PVirtualNode low = nodeAt(*f.tree, 0);

  // The link's own rule for Down: end the edit, then focus and select the next visible node.
  ASSERT_TRUE(f.tree->EditNode(low, 0));
  f.link->edit->setText(QStringLiteral("Lowest"));
  QTest::keyClick(f.link->edit, Qt::Key_Down);
  EXPECT_FALSE(f.tree->IsEditing());
  EXPECT_EQ(f.owner.rows[0]->name, QStringLiteral("Lowest"));
  EXPECT_EQ(f.tree->FocusedNode(), nodeAt(*f.tree, 1));
  EXPECT_TRUE(f.tree->Selected(nodeAt(*f.tree, 1)));

  // A refused value keeps the editor open.
  ASSERT_TRUE(f.tree->EditNode(low, 0));
  // Set after opening, because the edit that has just begun brought a new link.
  f.link->refuse = true;
  QTest::keyClick(f.link->edit, Qt::Key_Return);
  EXPECT_TRUE(f.tree->IsEditing());
  EXPECT_TRUE(f.link->edit->isVisible());
  f.link->refuse = false;
  // With the refusal lifted the edit closes, which leaves the tree free for the checks that
  // follow.
  EXPECT_TRUE(f.tree->EndEditNode());

  // Editing refused per cell, and a tree that is not editable, open nothing.
  f.tree->OnEditing = [](PVirtualNode node, TColumnIndex, bool &allowed) { allowed = node->Index() != 2; };
  EXPECT_FALSE(f.tree->EditNode(nodeAt(*f.tree, 2), 0));
  f.tree->SetEditable(false);
  // OnEditing would allow this row, so the refusal can come only from the tree not being editable.
  EXPECT_FALSE(f.tree->EditNode(low, 0));
  EXPECT_FALSE(f.tree->IsEditing());
}

// Uses the number column, where the tree supplies the editor itself, and opens it in two ways: by
// a second click on the focused cell and by F2.
TEST(VirtualTreeEditing, TheTreesOwnEditorOpensWithF2AndOnAClickOnTheFocusedCell)
{
  EditFixture f;
  ASSERT_TRUE(testsupport::showActive(&f.window));
  PVirtualNode high = nodeAt(*f.tree, 2);
  int columnClicks = 0;
  f.tree->OnColumnClick = [&](TColumnIndex column, Qt::KeyboardModifiers) {
    ++columnClicks;
    f.tree->SetEditable(column == 1); // editing switched on by the column clicked
  };

  // This click already switches editing on through OnColumnClick, but the cell was not focused
  // before, so no editor opens.
  clickCell(*f.tree, high, 1); // focuses the cell
  EXPECT_FALSE(f.tree->IsEditing());
  clickCell(*f.tree, high, 1); // a click on the focused cell edits it
  ASSERT_TRUE(f.tree->IsEditing());
  EXPECT_EQ(columnClicks, 2);
  auto *edit = qobject_cast<QLineEdit *>(f.tree->EditLink()->Control());
  ASSERT_TRUE(edit);
  EXPECT_EQ(edit->text(), QStringLiteral("3"));
  // The result is 42 and not 342, so the first key typed replaces the old text 3.
  QTest::keyClicks(edit, QStringLiteral("42"));
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_EQ(f.owner.rows[2]->number, 42);

  // F2 edits the focused cell, so node and column are both set first. The tree is still editable
  // from the last click on column 1.
  f.tree->SetFocusedNode(nodeAt(*f.tree, 0));
  f.tree->SetFocusedColumn(1);
  QTest::keyClick(f.tree, Qt::Key_F2);
  ASSERT_TRUE(f.tree->IsEditing());
  EXPECT_EQ(f.tree->EditedNode(), nodeAt(*f.tree, 0));
  f.tree->CancelEditNode();
}

TEST(VirtualTreeEditing, BringingARowIntoViewKeepsTheColumnsScrolledTo)
{
  EditFixture f;
  // 600 for this column and 80 for the next do not fit a window 300 wide, so the view has to
  // scroll sideways.
  f.tree->Header().Column(0)->SetWidth(600);
  f.tree->setMinimumWidth(100); // narrower than its columns, which it would otherwise show whole
  f.window.resize(300, 300);
  ASSERT_TRUE(testsupport::showActive(&f.window));
  QScrollBar *columns = f.tree->horizontalScrollBar();
  // Without a range to scroll, the checks below would hold for no reason.
  ASSERT_GT(columns->maximum(), 0);
  columns->setValue(columns->maximum());
  // Asks for a row, so the view may move up or down but must leave the horizontal position alone.
  f.tree->ScrollIntoView(nodeAt(*f.tree, 2), false);
  EXPECT_EQ(columns->value(), columns->maximum());
  ASSERT_TRUE(f.tree->EditNode(nodeAt(*f.tree, 1), 1));
  EXPECT_EQ(columns->value(), columns->maximum()) << "the number column edited stays in view";
  f.tree->CancelEditNode();
}

TEST(VirtualTreeEditing, TabOpensTheNextCellThatEditsAndLeavesTheTreeAfterTheLast)
{
  EditFixture f;
  ASSERT_TRUE(testsupport::showActive(&f.window));
  // The number of the medium row does not edit.
  f.tree->OnEditing = [&f](PVirtualNode node, TColumnIndex column, bool &allowed) {
    // One cell in the middle is closed to editing, so both Tab and Backtab have to step over it.
    allowed = !(node == nodeAt(*f.tree, 1) && column == 1);
  };
  // Gives the open cell as "node/column", or "none" when no editor is open.
  const auto edited = [&f] {
    return f.tree->IsEditing() ? QStringLiteral("%1/%2").arg(f.tree->EditedNode()->Index()).arg(f.tree->EditColumn())
                               : QStringLiteral("none");
  };
  // The path starts at 0/0. Three Tabs lead to 0/1, 1/0 and, past the closed 1/1, to 2/0; Backtab
  // then skips 1/1 again and returns to 1/0.
  ASSERT_TRUE(f.tree->EditNode(nodeAt(*f.tree, 0), 0));
  QStringList path{edited()};
  for (const auto &[key, modifiers] :
       {std::pair{Qt::Key_Tab, Qt::NoModifier}, std::pair{Qt::Key_Tab, Qt::NoModifier},
        std::pair{Qt::Key_Tab, Qt::NoModifier}, std::pair{Qt::Key_Backtab, Qt::ShiftModifier}}) {
    ASSERT_TRUE(f.tree->IsEditing()) << path.join(u' ').toStdString();
    // The editor is fetched anew for each key, because moving to another cell opens another one.
    QTest::keyClick(f.tree->EditLink()->Control(), key, modifiers);
    path << edited();
  }
  EXPECT_EQ(path, QStringList({"0/0", "0/1", "1/0", "2/0", "1/0"}));

  // Past the last cell the focus moves on to the next control.
  ASSERT_TRUE(f.tree->EditNode(nodeAt(*f.tree, 2), 1));
  QTest::keyClick(f.tree->EditLink()->Control(), Qt::Key_Tab);
  EXPECT_FALSE(f.tree->IsEditing());
  EXPECT_TRUE(f.other->hasFocus());
}

TEST(VirtualTreeEditing, TypingOrADoubleClickStartsTheEditOfAnEditableCell)
{
  EditFixture f;
  ASSERT_TRUE(testsupport::showActive(&f.window));
  PVirtualNode high = nodeAt(*f.tree, 2);
  // Typing acts on the focused cell, so node and column are chosen first, without opening an
  // editor.
  f.tree->SetFocusedNode(high);
  f.tree->SetFocusedColumn(1);
  // A shortcut types nothing.
  QTest::keyClick(f.tree, Qt::Key_S, Qt::ControlModifier);
  EXPECT_FALSE(f.tree->IsEditing());
  // The typed key replaces the cell's text.
  QTest::keyClick(f.tree, Qt::Key_7);
  ASSERT_TRUE(f.tree->IsEditing());
  auto *edit = qobject_cast<QLineEdit *>(f.tree->EditLink()->Control());
  ASSERT_TRUE(edit);
  // The cell held 3; the key that started the edit is now its whole text.
  EXPECT_EQ(edit->text(), QStringLiteral("7"));
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_EQ(f.owner.rows[2]->number, 7);

  // A double-click as the platform sends it: press, release, double-click, release.
  PVirtualNode low = nodeAt(*f.tree, 0);
  const QPoint at = f.tree->CellRect(low, 1).center();
  for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                            QEvent::MouseButtonRelease}) {
    // The buttons argument names those still held down, which is none on a release and the left
    // one otherwise.
    QMouseEvent event(type, at, f.tree->viewport()->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(f.tree->viewport(), &event);
  }
  ASSERT_TRUE(f.tree->IsEditing());
  EXPECT_EQ(f.tree->EditedNode(), low);
  EXPECT_EQ(f.tree->EditColumn(), 1);
  f.tree->CancelEditNode();

  // A tree that is not editable keeps its keys.
  f.tree->SetEditable(false);
  QTest::keyClick(f.tree, Qt::Key_7);
  EXPECT_FALSE(f.tree->IsEditing());
}

// Scrolls the edited row out of view and back and then resizes its column, comparing the editor's
// place with the cell's after each scroll.
TEST(VirtualTreeEditing, TheEditorFollowsItsCellWhenTheViewScrolls)
{
  EditFixture f;
  QStringList names;
  for (int i = 0; i < 200; ++i)
    names << QStringLiteral("Row %1").arg(i);
  // 200 rows are far more than the window shows, which gives the vertical bar a range to scroll.
  f.owner.Load(names);
  ASSERT_TRUE(testsupport::showActive(&f.window));
  PVirtualNode first = f.tree->GetFirst();
  ASSERT_TRUE(f.tree->EditNode(first, 0));
  f.tree->verticalScrollBar()->setValue(f.tree->verticalScrollBar()->maximum());
  EXPECT_EQ(f.link->GetBounds().top(), f.tree->CellRect(first, 0).top());
  // The editor goes fully above the viewport together with its row and is not held at the edge.
  EXPECT_LT(f.link->GetBounds().bottom(), 0);
  f.tree->verticalScrollBar()->setValue(0);
  EXPECT_EQ(f.link->GetBounds().top(), f.tree->CellRect(first, 0).top());
  f.tree->header()->resizeSection(0, 90);
  // The section was 150 wide; the open editor takes over the new width.
  EXPECT_EQ(f.link->GetBounds().width(), 90);
  f.tree->CancelEditNode();
}

// Removing the node under an open editor must end the edit as cancelled, since there is no cell
// left to write to. Both ways are tried: deleting one node and clearing the whole tree.
TEST(VirtualTreeEditing, DeletingTheEditedNodeCancelsTheEdit)
{
  EditFixture f;
  ASSERT_TRUE(testsupport::showActive(&f.window));
  ASSERT_TRUE(f.tree->EditNode(nodeAt(*f.tree, 1), 0));
  f.tree->DeleteNode(nodeAt(*f.tree, 1));
  EXPECT_FALSE(f.tree->IsEditing());
  EXPECT_EQ(f.events, QStringList({"Cancelled 0"}));
  ASSERT_TRUE(f.tree->EditNode(nodeAt(*f.tree, 0), 0));
  f.tree->Clear();
  EXPECT_FALSE(f.tree->IsEditing());
}

// --- Check boxes ---

struct CheckFixture {
  TVirtualStringTree tree;
  Owner owner{tree};
  TCheckType type;
  // Indexes of the nodes whose check state may not change; OnChecking reads it on each attempt, so
  // a test can alter it midway.
  std::set<unsigned> vetoed;
  QStringList checked;

  explicit CheckFixture(TCheckType checkType) : type(checkType)
  {
    setUpColumns(tree);
    owner.Load({"a", "b", "c"});
    // Replacing the callback after Load is early enough, because Load creates the nodes without
    // binding them. Each node gets the check type under test, and the first one starts out
    // checked.
    tree.OnInitNode = [this, init = tree.OnInitNode](PVirtualNode parent, PVirtualNode node) {
      init(parent, node);
      tree.SetCheckType(node, type);
      tree.SetCheckState(node, node->Index() == 0 ? csCheckedNormal : csUncheckedNormal);
    };
    tree.OnChecking = [this](PVirtualNode node, TCheckState &, bool &allowed) {
      allowed = !vetoed.count(node->Index());
    };
    tree.OnChecked = [this](PVirtualNode node) {
      // Noted after the change, as the name and 1 or 0: "b=1" means that b is now checked.
      checked
          << QStringLiteral("%1=%2").arg(tree.GetText(node, 0)).arg(tree.CheckState(node) == csCheckedNormal);
    };
    tree.resize(300, 200);
    tree.show();
    QApplication::processEvents();
  }
};

TEST(VirtualTreeChecks, CheckBoxesToggleByMouseAndSpaceUnlessVetoed)
{
  CheckFixture f(ctCheckBox);
  PVirtualNode b = nodeAt(f.tree, 1);
  const QModelIndex index = f.tree.model()->index(1, 0);
  EXPECT_EQ(index.data(Qt::CheckStateRole).toInt(), static_cast<int>(Qt::Unchecked));

  // A click on the box: checked, without selecting the row.
  const QRect cell = f.tree.CellRect(b, 0);
  // Asks the style where it draws the check box in a cell of this size, since the place differs
  // between styles. The click then hits the box and not the text beside it.
  QStyleOptionViewItem option;
  option.rect = cell;
  option.features = QStyleOptionViewItem::HasCheckIndicator;
  const QRect box = f.tree.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, &f.tree);
  QTest::mouseClick(f.tree.viewport(), Qt::LeftButton, {}, box.center());
  EXPECT_EQ(f.tree.CheckState(b), csCheckedNormal);
  EXPECT_EQ(index.data(Qt::CheckStateRole).toInt(), static_cast<int>(Qt::Checked));
  // A click on the box changes the check alone and leaves the selection as it was.
  EXPECT_FALSE(f.tree.Selected(b));

  f.tree.SetFocusedNode(b);
  QTest::keyClick(&f.tree, Qt::Key_Space);
  EXPECT_EQ(f.tree.CheckState(b), csUncheckedNormal);
  EXPECT_EQ(f.checked, QStringList({"b=1", "b=0"}));

  f.vetoed = {0};
  f.tree.SetFocusedNode(nodeAt(f.tree, 0));
  QTest::keyClick(&f.tree, Qt::Key_Space);
  EXPECT_EQ(f.tree.CheckState(nodeAt(f.tree, 0)), csCheckedNormal);
  // A vetoed change is not reported either; the two entries are the earlier ones of b.
  EXPECT_EQ(f.checked.size(), 2);
}

TEST(VirtualTreeChecks, RadioButtonsCheckOneSiblingAtATime)
{
  CheckFixture f(ctRadioButton);
  PVirtualNode a = nodeAt(f.tree, 0);
  PVirtualNode c = nodeAt(f.tree, 2);

  EXPECT_TRUE(f.tree.ToggleCheck(c));
  // The sibling that was checked is cleared and reported first, then the new one is set, so two
  // buttons are never seen checked together.
  EXPECT_EQ(f.checked, QStringList({"a=0", "c=1"}));
  EXPECT_EQ(f.tree.CheckState(a), csUncheckedNormal);
  EXPECT_EQ(f.tree.CheckState(c), csCheckedNormal);

  // A checked radio button stays checked.
  EXPECT_FALSE(f.tree.ToggleCheck(c));
  EXPECT_EQ(f.tree.CheckState(c), csCheckedNormal);

  // A sibling that refuses to be unchecked keeps the choice as it was.
  f.vetoed = {2};
  // Checking a would mean clearing c, which is vetoed. The walk ends there and a stays unchecked,
  // although a itself is free to change.
  EXPECT_FALSE(f.tree.ToggleCheck(a));
  EXPECT_EQ(f.tree.CheckState(a), csUncheckedNormal);
  EXPECT_EQ(f.tree.CheckState(c), csCheckedNormal);
}

TEST(VirtualTreeChecks, AHandlerThatRebuildsTheTreeEndsTheRadioWalk)
{
  CheckFixture f(ctRadioButton);
  // As the dialogs do: record the default, then rebuild the grid.
  f.tree.OnChecked = [&](PVirtualNode) { f.owner.Load({"x", "y", "z"}); };
  // Clearing a is reported first, and the handler frees all nodes, among them the one being
  // toggled. The toggle has to stop and return false without touching them again.
  EXPECT_FALSE(f.tree.ToggleCheck(nodeAt(f.tree, 2)));
  EXPECT_EQ(f.owner.Texts(), QStringList({"x", "y", "z"}));
}

// --- Sorting, selection, moving ---

TEST(VirtualTree, HeaderClicksSortBothWays)
{
  TVirtualStringTree tree;
  setUpColumns(tree);
  Owner owner(tree);
  owner.Load({"pear", "apple", "fig"});
  // The rows now carry pear 1, apple 30 and fig 3.
  owner.rows[1]->number = 30;
  // The rule of the dialogs: another column, or the sort column while descending, sorts up.
  tree.OnHeaderClick = [&](TColumnIndex column, Qt::MouseButton, Qt::KeyboardModifiers) {
    // Traced over the four clicks: column 0 sorts up, column 0 again sorts down, column 1 is
    // another column and sorts up, column 1 again sorts down.
    const bool down = column == tree.Header().SortColumn() && tree.Header().SortDirection() == sdAscending;
    tree.SortTree(column, down ? sdDescending : sdAscending);
  };
  tree.OnCompareNodes = [&](PVirtualNode a, PVirtualNode b, TColumnIndex column, int &result) {
    const Row &x = **tree.GetNodeData<RowPtr>(a);
    const Row &y = **tree.GetNodeData<RowPtr>(b);
    // The two comparisons give -1, 0 or 1, with no subtraction of the numbers that could overflow.
    result = column == 1 ? (x.number > y.number) - (x.number < y.number) : x.name.compare(y.name);
  };
  tree.resize(300, 200);
  tree.show();
  QApplication::processEvents();
  // Taken before any sort. The same pointer is checked after four sorts, so sorting must rearrange
  // nodes and not rebuild them.
  PVirtualNode fig = nodeAt(tree, 2);
  tree.SetSelected(fig, true);

  auto clickHeader = [&](int section) {
    QHeaderView *header = tree.header();
    // Clicks a little inside the section, away from its border, where a press would take hold of
    // the edge to resize it.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(section) + 5, header->height() / 2));
  };
  clickHeader(0);
  EXPECT_EQ(owner.Texts(), QStringList({"apple", "fig", "pear"}));
  clickHeader(0);
  EXPECT_EQ(owner.Texts(), QStringList({"pear", "fig", "apple"}));
  EXPECT_EQ(tree.Header().SortDirection(), sdDescending);
  clickHeader(1);
  EXPECT_EQ(owner.Texts(1), QStringList({"1", "3", "30"}));
  clickHeader(1);
  EXPECT_EQ(owner.Texts(1), QStringList({"30", "3", "1"}));
  // The selection follows the node, not the row.
  EXPECT_TRUE(tree.Selected(fig));
  EXPECT_EQ(tree.GetFirstSelected(), fig);
}

TEST(VirtualTree, MultiSelectionIsWalkedInTreeOrderAndDeleted)
{
  TVirtualStringTree tree;
  tree.SetMultiSelect(true);
  tree.SetFullRowSelect(true);
  Owner owner(tree);
  owner.Load({"a", "b", "c", "d"});
  // Set before the tree is shown, so the nodes find their children when they are first bound.
  owner.rows[1]->children = {std::make_shared<Row>(Row{"b1", 0, {}}),
                             std::make_shared<Row>(Row{"b2", 0, {}})};
  owner.rows[3]->children = {std::make_shared<Row>(Row{"d1", 0, {}})};
  tree.resize(200, 300);
  tree.show();
  QApplication::processEvents();
  // With a node given, only that branch opens, so d stays closed until the call without a node.
  tree.FullExpand(nodeAt(tree, 1));
  EXPECT_TRUE(tree.Expanded(nodeAt(tree, 1)));
  EXPECT_FALSE(tree.Expanded(nodeAt(tree, 3)));
  tree.FullExpand();
  EXPECT_TRUE(tree.Expanded(nodeAt(tree, 3)));
  ASSERT_EQ(owner.Texts(), QStringList({"a", "b", "b1", "b2", "c", "d", "d1"}));
  PVirtualNode b = nodeAt(tree, 1);
  PVirtualNode b2 = tree.GetNextSibling(tree.GetFirstChild(b));
  PVirtualNode d = nodeAt(tree, 3);
  PVirtualNode a = nodeAt(tree, 0);
  // Selected in the order d, b2, a on purpose; the walk below must still give a, b2, d.
  for (PVirtualNode node : {d, b2, a})
    tree.SetSelected(node, true);
  QStringList walked;
  for (PVirtualNode node = tree.GetFirstSelected(); node; node = tree.GetNextSelected(node))
    walked << tree.GetText(node, 0);
  EXPECT_EQ(walked, QStringList({"a", "b2", "d"}));
  EXPECT_EQ(tree.SelectedCount(), 3u);

  // Ctrl-click adds to the selection.
  QTest::mouseClick(tree.viewport(), Qt::LeftButton, Qt::ControlModifier, tree.CellRect(b, 0).center());
  EXPECT_TRUE(tree.Selected(b));
  EXPECT_EQ(tree.SelectedCount(), 4u);

  // Starts the count afresh so that it covers this deletion alone.
  owner.freed = 0;
  // Both b and its child b2 are selected. b2 goes together with its parent and must not be freed a
  // second time.
  tree.DeleteSelectedNodes();
  EXPECT_EQ(owner.Texts(), QStringList({"c"}));
  EXPECT_EQ(owner.freed, 6); // a, b with b1 and b2, d with d1
  EXPECT_EQ(tree.GetFirstSelected(), nullptr);
}

// Thousands of rows are selected in one step: runs of siblings, across levels, with one change.
TEST(VirtualTree, NodesAreSelectedInOneStep)
{
  TVirtualStringTree tree;
  tree.SetMultiSelect(true);
  Owner owner(tree);
  owner.Load({"a", "b", "c", "d"});
  owner.rows[1]->children = {std::make_shared<Row>(Row{"b1", 0, {}}), std::make_shared<Row>(Row{"b2", 0, {}}),
                             std::make_shared<Row>(Row{"b3", 0, {}})};
  tree.FullExpand();
  PVirtualNode b = nodeAt(tree, 1);
  PVirtualNode b1 = tree.GetFirstChild(b);
  PVirtualNode b3 = tree.GetNextSibling(tree.GetNextSibling(b1));
  // Selected beforehand, and still there at the end: SetSelectedNodes adds to the selection.
  tree.SetSelected(nodeAt(tree, 3), true);
  int changes = 0;
  // Starts as a real node, so the null checked at the end must have come from the handler.
  PVirtualNode changed = b;
  tree.OnChange = [&](PVirtualNode node) {
    ++changes;
    changed = node;
  };
  // a, b and c are neighbours on the root level, while b1 and b3 have the unselected b2 between
  // them, so the runs differ in length and level.
  tree.SetSelectedNodes({nodeAt(tree, 0), b, b1, b3, nodeAt(tree, 2)});
  QStringList walked;
  for (PVirtualNode node = tree.GetFirstSelected(); node; node = tree.GetNextSelected(node))
    walked << tree.GetText(node, 0);
  EXPECT_EQ(walked, QStringList({"a", "b", "b1", "b3", "c", "d"}));
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(changed, nullptr);
}

TEST(VirtualTree, MoveBeforeAndAfterASibling)
{
  TVirtualStringTree tree;
  Owner owner(tree);
  owner.Load({"a", "b", "c", "d"});
  struct Case {
    const char *name;
    // Both positions are those before the move.
    int node;
    int target; // -1: no node
    TVTNodeAttachMode mode;
    QStringList expected;
  };
  // For example "down one" takes node 0 (a) and puts it after node 1 (b), giving b, a, c, d.
  // Without a target the node goes to the front in either mode.
  const Case cases[] = {
      {"up one", 2, 1, amInsertBefore, {"a", "c", "b", "d"}},
      {"down one", 0, 1, amInsertAfter, {"b", "a", "c", "d"}},
      {"after the last", 0, 3, amInsertAfter, {"b", "c", "d", "a"}},
      {"before no node goes first", 2, -1, amInsertBefore, {"c", "a", "b", "d"}},
      {"after no node goes first", 3, -1, amInsertAfter, {"d", "a", "b", "c"}},
      {"before itself", 1, 1, amInsertBefore, {"a", "b", "c", "d"}},
      {"up on the first stays", 0, -1, amInsertBefore, {"a", "b", "c", "d"}},
  };
  for (const Case &c : cases) {
    // Each case starts again from a, b, c, d. Unbound nodes would take their rows by their new
    // index after the move, and the move would not show in the texts.
    owner.Load({"a", "b", "c", "d"});
    owner.Texts(); // binds the rows as they stand
    tree.MoveTo(nodeAt(tree, c.node), c.target < 0 ? nullptr : nodeAt(tree, c.target), c.mode);
    EXPECT_EQ(owner.Texts(), c.expected) << c.name;
    // The indexes must follow the new order without gaps, because the owner finds rows by them.
    for (unsigned i = 0; i < 4; ++i)
      EXPECT_EQ(nodeAt(tree, i)->Index(), i) << c.name;
  }
}

// --- Painting ---

TEST(VirtualTree, BeforeCellPaintAndPaintTextColourTheCell)
{
  TVirtualStringTree tree;
  setUpColumns(tree);
  tree.SetGridLines(true);
  Owner owner(tree);
  owner.Load({"plain", "system"});
  // Fills a single cell, row 1 of column 0, before its content is painted; the checks also look at
  // cells that must stay untouched.
  tree.OnBeforeCellPaint = [&](QPainter &painter, PVirtualNode node, TColumnIndex column, const QRect &rect) {
    if (node->Index() == 1 && column == 0)
      painter.fillRect(rect, Qt::red);
  };
  tree.OnPaintText = [&](PVirtualNode node, TColumnIndex column, QFont &font, QColor &color) {
    // The other corner of the grid, row 0 of column 1, gets bold blue text, so the two effects
    // cannot be mistaken for each other.
    if (node->Index() == 0 && column == 1) {
      font.setBold(true);
      color = Qt::blue;
    }
  };
  tree.resize(300, 200);
  tree.show();
  QApplication::processEvents();
  const QImage image = tree.viewport()->grab().toImage();
  // Pixels of mainly one colour (text is smoothed at its edges).
  auto countPixels = [&](const QRect &rect, QColor colour) {
    int count = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
      for (int x = rect.left(); x <= rect.right(); ++x) {
        const QColor pixel = image.pixelColor(x, y);
        // Pure red (255, 0, 0) passes, while white fails on its green and blue parts although its
        // red is as high.
        const bool red = pixel.red() > 180 && pixel.green() < 80 && pixel.blue() < 80;
        const bool blue = pixel.blue() > 150 && pixel.red() < 100 && pixel.green() < 100;
        count += colour == Qt::red ? red : blue;
      }
    return count;
  };
  const QRect red = tree.CellRect(nodeAt(tree, 1), 0);
  // More than half is enough, since the text and the grid lines cover part of the red.
  EXPECT_GT(countPixels(red, Qt::red), red.width() * red.height() / 2);
  EXPECT_EQ(countPixels(tree.CellRect(nodeAt(tree, 0), 0), Qt::red), 0);
  // Thin letters leave few clearly blue pixels, so one is enough.
  EXPECT_GT(countPixels(tree.CellRect(nodeAt(tree, 0), 1), Qt::blue), 0);
  EXPECT_EQ(countPixels(tree.CellRect(nodeAt(tree, 1), 1), Qt::blue), 0);
}

// --- Dragging ---

void sendMouse(QWidget *widget, QEvent::Type type, QPoint pos, Qt::MouseButtons buttons)
{
  // The event gets its position twice, within the widget and on the screen, so that a drag can be
  // followed across widgets.
  QMouseEvent event(type, pos, widget->mapToGlobal(pos), Qt::LeftButton, buttons, Qt::NoModifier);
  QApplication::sendEvent(widget, &event);
}

// Plays a whole drag: press, a first move that starts it, a move to the target and the release.
// Every event goes to the source's viewport, as the widget pressed keeps the mouse until the
// button is let go.
void drag(TVirtualStringTree &from, QPoint start, QWidget *to, QPoint end)
{
  sendMouse(from.viewport(), QEvent::MouseButtonPress, start, Qt::LeftButton);
  // Goes 2 pixels beyond the distance at which Qt treats a held move as a drag; a shorter move
  // would still count as a click.
  sendMouse(from.viewport(), QEvent::MouseMove, start + QPoint(0, QApplication::startDragDistance() + 2),
            Qt::LeftButton);
  // Translates the end point into the source's coordinates by way of the screen. If the target
  // lies 250 to the right, its point (20, 30) becomes (270, 30).
  const QPoint endInSource = from.viewport()->mapFromGlobal(to->mapToGlobal(end));
  sendMouse(from.viewport(), QEvent::MouseMove, endInSource, Qt::LeftButton);
  sendMouse(from.viewport(), QEvent::MouseButtonRelease, endInSource, Qt::NoButton);
}

TEST(VirtualTree, DropOverANodeReportsTheTarget)
{
  QWidget window;
  auto *layout = new QHBoxLayout(&window);
  auto *source = new TVirtualStringTree;
  auto *other = new TVirtualStringTree;
  layout->addWidget(source);
  layout->addWidget(other);
  Owner owner(*source);
  owner.Load({"a", "b", "c", "d"});
  // Two bare nodes without an owner are enough to drop on.
  other->SetRootNodeCount(2);
  source->SetDragAutomatic(true);
  QStringList events;
  source->OnStartDrag = [&] { events << "start"; };
  source->OnDragDrop = [&](TVirtualStringTree *from, PVirtualNode node) {
    events << QStringLiteral("drop %1 on %2").arg(from == source).arg(source->GetText(node, 0));
    // The press has focused the dragged node, so FocusedNode is the one to move.
    source->MoveTo(source->FocusedNode(), node, amInsertBefore);
  };
  // Reported to the source wherever the drag ends, with the tree that took it and whether a node
  // was under the mouse.
  source->OnEndDrag = [&](TVirtualStringTree *target, PVirtualNode node) {
    events << QStringLiteral("end %1 %2")
                  .arg(target == source ? "self"
                       : target         ? "other"
                                        : "none")
                  .arg(node != nullptr);
  };
  window.resize(500, 300);
  ASSERT_TRUE(testsupport::showActive(&window));

  drag(*source, source->CellRect(nodeAt(*source, 0), 0).center(), source->viewport(),
       source->CellRect(nodeAt(*source, 3), 0).center());
  EXPECT_EQ(events, QStringList({"start", "drop 1 on d", "end self 1"}));
  // a was dropped on d and inserted before it.
  EXPECT_EQ(owner.Texts(), QStringList({"b", "c", "a", "d"}));

  // Another tree takes no drag unless it says so.
  events.clear();
  drag(*source, source->CellRect(nodeAt(*source, 0), 0).center(), other->viewport(),
       other->CellRect(nodeAt(*other, 1), 0).center());
  EXPECT_EQ(events, QStringList({"start", "end none 0"}));
  other->OnDragOver = [](TVirtualStringTree *, PVirtualNode, bool &accept) { accept = true; };
  events.clear();
  drag(*source, source->CellRect(nodeAt(*source, 0), 0).center(), other->viewport(),
       other->CellRect(nodeAt(*other, 1), 0).center());
  // No "drop" entry here: the drop handler belongs to the source, and this time the other tree was
  // the target.
  EXPECT_EQ(events, QStringList({"start", "end other 1"}));
}

} // namespace
