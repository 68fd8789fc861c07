#include "components/EditLinks.h"
#include "components/DruxCurrencyEdit.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/VirtualTree.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using testsupport::Scripted;

namespace {

// A window with a tree of three rows of one column, its texts kept in Texts, and another control
// to take the focus away.
class EditLinksTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    FormatSettings = TFormatSettings();
    auto *layout = new QVBoxLayout(&Window);
    layout->addWidget(Tree);
    layout->addWidget(Other);
    Tree->Header().AddColumn(QStringLiteral("Value"), 150);
    Tree->Header().AddColumn(QStringLiteral("Other"), 80);
    Tree->SetEditable(true);
    Tree->OnInitNode = [this](PVirtualNode, PVirtualNode) { ++Inits; };
    Tree->OnGetText = [this](PVirtualNode node, TColumnIndex column, QString &text) {
      text = column == 0 ? Texts[node->Index()] : QString();
    };
    Tree->OnNewText = [this](PVirtualNode node, TColumnIndex, const QString &text) {
      Texts[node->Index()] = text;
      ++Writes;
    };
    Tree->OnCreateEditor = [this](PVirtualNode, TColumnIndex, IVTEditLinkPtr &link) { link = Link; };
  }
  void Start(IVTEditLinkPtr link, const QStringList &texts)
  {
    Texts = texts;
    Link = std::move(link);
    Tree->SetRootNodeCount(unsigned(texts.size()));
    ASSERT_TRUE(testsupport::showActive(&Window));
    Tree->setFocus();
    First = Tree->GetFirstVisible();
    Inits = 0;
    ASSERT_TRUE(Tree->EditNode(First, 0));
  }

  QWidget Window;
  TVirtualStringTree *Tree = new TVirtualStringTree(&Window);
  QLineEdit *Other = new QLineEdit(&Window);
  QStringList Texts;
  IVTEditLinkPtr Link;
  PVirtualNode First = nullptr;
  int Inits = 0;
  int Writes = 0;
};

const QStringList levels{QStringLiteral("Low"), QStringLiteral("Medium"), QStringLiteral("High")};

TEST_F(EditLinksTest, ComboPicksItemAndEnterMovesToNextNode)
{
  auto link = std::make_shared<TComboEditLink>(levels, false, true);
  link->SetItemIndex(1);
  Start(link, {QStringLiteral("Medium"), QStringLiteral("Low"), QStringLiteral("Low")});
  QComboBox *combo = link->Combo();
  EXPECT_EQ(combo->currentText(), QStringLiteral("Medium"));
  EXPECT_TRUE(combo->view()->isVisible());
  const auto [left, right] = Tree->ColumnBounds(0);
  EXPECT_EQ(link->GetBounds().left(), left);
  EXPECT_EQ(link->GetBounds().right(), right);

  // Enter in the dropped list takes the item and only closes the list.
  combo->view()->setCurrentIndex(combo->model()->index(2, 0));
  QTest::keyClick(combo->view(), Qt::Key_Return);
  EXPECT_FALSE(combo->view()->isVisible());
  EXPECT_TRUE(Tree->IsEditing());
  EXPECT_EQ(combo->currentText(), QStringLiteral("High"));

  QTest::keyClick(combo, Qt::Key_Return);
  EXPECT_FALSE(Tree->IsEditing());
  EXPECT_EQ(Texts[0], QStringLiteral("High"));
  EXPECT_EQ(link->GetText(), 2);
  EXPECT_EQ(link->GetItems(), levels);
  PVirtualNode second = Tree->GetNextVisible(First);
  EXPECT_EQ(Tree->FocusedNode(), second);
  EXPECT_TRUE(Tree->Selected(second));
  EXPECT_GE(Inits, 1); // the edited node was reset and read afresh
  EXPECT_TRUE(Tree->hasFocus());
}

TEST_F(EditLinksTest, UpOnFirstNodeEndsEditWithoutFocusedNode)
{
  auto link = std::make_shared<TComboEditLink>(levels, false, true);
  link->SetItemIndex(0);
  Start(link, {QStringLiteral("Low"), QStringLiteral("High")});
  link->Combo()->hidePopup();
  QTest::keyClick(link->Combo(), Qt::Key_Up);
  EXPECT_FALSE(Tree->IsEditing());
  EXPECT_EQ(Tree->FocusedNode(), nullptr);
  EXPECT_EQ(Writes, 0);
}

TEST_F(EditLinksTest, ComboWithoutItemIndexKeepsCellItem)
{
  auto link = std::make_shared<TComboEditLink>(levels, true, true);
  Start(link, {QStringLiteral("Medium")});
  EXPECT_EQ(link->GetItems(), (QStringList{"High", "Low", "Medium"}));
  EXPECT_EQ(link->Combo()->currentText(), QStringLiteral("Medium"));
  ASSERT_TRUE(Tree->EndEditNode());
  EXPECT_EQ(Writes, 0);
  EXPECT_EQ(link->GetText(), 2);
}

// Losing the focus to another control accepts the edit.
TEST_F(EditLinksTest, LosingFocusAcceptsEdit)
{
  auto combo = std::make_shared<TComboEditLink>(levels, false, true);
  combo->SetItemIndex(0);
  Start(combo, {QStringLiteral("Low"), QStringLiteral("Low")});
  combo->Combo()->hidePopup();
  combo->Combo()->setCurrentIndex(2);
  Other->setFocus();
  EXPECT_FALSE(Tree->IsEditing());
  EXPECT_EQ(Texts[0], QStringLiteral("High"));

  TCurrencyController controller;
  TCurrencyFormat *dollars = controller.Formats()->Add();
  dollars->SetCurrencyCode(QStringLiteral("USD"));
  dollars->SetCurrencySymbol(QStringLiteral("$"));
  dollars->SetDecimalDigits(2);
  dollars->SetDecimalSeparator(u'.');
  auto currency = std::make_shared<TCurrencyEditLink>();
  currency->Edit()->SetController(&controller);
  Texts[0] = QStringLiteral("$1.00");
  Tree->setFocus();
  Link = currency;
  ASSERT_TRUE(Tree->EditNode(First, 0));
  currency->SetValue(7.25);
  Other->setFocus();
  EXPECT_FALSE(Tree->IsEditing());
  EXPECT_EQ(Texts[0], QStringLiteral("7.25"));

  auto list = std::make_shared<TListBoxEditLink>(levels);
  Tree->setFocus();
  Link = list;
  ASSERT_TRUE(Tree->EditNode(First, 0));
  list->ListBox()->item(1)->setSelected(true);
  Other->setFocus();
  EXPECT_FALSE(Tree->IsEditing());
  EXPECT_TRUE(list->IsSelected(1));
  EXPECT_EQ(Texts[0], QStringLiteral("7.25")); // the list box writes nothing
}

TEST_F(EditLinksTest, CurrencyOpensAmountAndWritesPlainNumber)
{
  TCurrencyController controller;
  TCurrencyFormat *dollars = controller.Formats()->Add();
  dollars->SetCurrencyCode(QStringLiteral("USD"));
  dollars->SetCurrencySymbol(QStringLiteral("$"));
  dollars->SetDecimalDigits(2);
  dollars->SetDecimalSeparator(u'.');
  dollars->SetThousandSeparator(u',');
  dollars->SetGroupingSize(3);
  auto link = std::make_shared<TCurrencyEditLink>();
  link->Edit()->SetController(&controller);
  link->SetCurrencyCode(QStringLiteral("USD"));
  Start(link, {QStringLiteral("$12.50")});
  EXPECT_EQ(link->GetValue(), 12.5);
  EXPECT_FALSE(link->Edit()->ShowHint());
  EXPECT_TRUE(link->Edit()->hasFocus());
  ASSERT_TRUE(Tree->EndEditNode());
  EXPECT_EQ(Texts[0], QStringLiteral("12.5"));

  // Without a controller the edit does not open; an empty cell raises the controller's error.
  auto unbound = std::make_shared<TCurrencyEditLink>();
  Link = unbound;
  EXPECT_FALSE(Tree->EditNode(First, 0));
  Texts[0].clear();
  Tree->ResetNode(First);
  Link = link;
  try {
    Tree->EditNode(First, 0);
    FAIL() << "no error";
  } catch (const Exception &e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Empty string not expected"));
  }
  EXPECT_FALSE(Tree->IsEditing());
}

TEST_F(EditLinksTest, DateWritesOnlyAChangedDate)
{
  const QString today = DateToStr(Date());
  auto link = std::make_shared<TDateTimeEditLink>(dtkDate);
  Start(link, {today, QString(), QStringLiteral("no date")});
  EXPECT_EQ(link->GetDate(), QDate::currentDate());
  ASSERT_TRUE(Tree->EndEditNode());
  EXPECT_EQ(Writes, 0);
  EXPECT_GE(Inits, 1);

  ASSERT_TRUE(Tree->EditNode(First, 0));
  link->DateEdit()->setDate(QDate(2026, 2, 3));
  ASSERT_TRUE(Tree->EndEditNode());
  EXPECT_EQ(Texts[0], QStringLiteral("2/3/2026"));

  // An empty or unreadable cell takes the picked date.
  for (PVirtualNode node : {Tree->GetNextVisible(First), Tree->GetNextVisible(Tree->GetNextVisible(First))}) {
    ASSERT_TRUE(Tree->EditNode(node, 0));
    EXPECT_EQ(link->GetDate(), QDate::currentDate());
    ASSERT_TRUE(Tree->EndEditNode());
    EXPECT_EQ(Texts[int(node->Index())], today);
  }
}

TEST_F(EditLinksTest, ADateTypedIntoTheCellIsTakenAsTypedOrRefusedWithTheForms)
{
  auto link = std::make_shared<TDateTimeEditLink>(dtkDate);
  Start(link, {QStringLiteral("3/14/2026"), QString()});
  QTest::keyClicks(link->Control(), QStringLiteral("3/15/2028"));
  ASSERT_TRUE(Tree->EndEditNode());
  EXPECT_EQ(Texts[0], QStringLiteral("3/15/2028"));

  ASSERT_TRUE(Tree->EditNode(First, 0));
  QTest::keyClicks(link->Control(), QStringLiteral("12012027"));
  ASSERT_TRUE(Tree->EndEditNode());
  EXPECT_EQ(Texts[0], QStringLiteral("12/1/2027"));

  // February has no 31st: the edit stays open with the text as typed.
  ASSERT_TRUE(Tree->EditNode(First, 0));
  QTest::keyClicks(link->Control(), QStringLiteral("02312029"));
  Scripted().AnswerMessage(mrOk);
  EXPECT_FALSE(Tree->EndEditNode());
  EXPECT_EQ(Scripted().Messages(),
            QStringList("\"02312029\" is not a date. Type the date as mm/dd/yyyy or mmddyyyy."));
  EXPECT_TRUE(Tree->IsEditing());
  EXPECT_EQ(Texts[0], QStringLiteral("12/1/2027"));
  Tree->CancelEditNode();
}

TEST_F(EditLinksTest, TimeReadsAndWritesLongTime)
{
  auto link = std::make_shared<TDateTimeEditLink>(dtkTime);
  Start(link, {QStringLiteral("3:45:00 PM"), QStringLiteral("9:00:00 AM")});
  EXPECT_EQ(link->GetTime(), QTime(15, 45));
  link->Picker()->setTime(QTime(16, 5, 30));
  // Down with a modifier is taken without acting; without one it ends the edit and moves on.
  QTest::keyClick(link->Picker(), Qt::Key_Down, Qt::ShiftModifier);
  EXPECT_TRUE(Tree->IsEditing());
  QTest::keyClick(link->Picker(), Qt::Key_Down);
  EXPECT_FALSE(Tree->IsEditing());
  EXPECT_EQ(Texts[0], QStringLiteral("4:05:30 PM"));
  EXPECT_EQ(Tree->FocusedNode(), Tree->GetNextVisible(First));
}

TEST_F(EditLinksTest, ListBoxSelectionIsReadFromLink)
{
  auto link = std::make_shared<TListBoxEditLink>(levels);
  Start(link, {QStringLiteral("x"), QStringLiteral("y")});
  EXPECT_EQ(link->GetItems(), levels);
  link->ListBox()->item(0)->setSelected(true);
  link->ListBox()->item(2)->setSelected(true);
  EXPECT_EQ(link->GetSelCount(), 2);
  EXPECT_TRUE(link->IsSelected(2));
  EXPECT_FALSE(link->IsSelected(1));
  EXPECT_FALSE(link->IsSelected(-1));
  EXPECT_FALSE(link->IsSelected(3));
  QTest::keyClick(link->ListBox(), Qt::Key_Return);
  EXPECT_FALSE(Tree->IsEditing());
  EXPECT_EQ(Writes, 0);
  EXPECT_EQ(Tree->FocusedNode(), Tree->GetNextVisible(First));
  EXPECT_EQ(link->GetSelCount(), 2);
}

} // namespace
