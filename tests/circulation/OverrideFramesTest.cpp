/*
 * Drives the notice and fine list frames of an override cell without a dialog around them: each
 * test builds its frames on a bare host widget, loads them with Initialize and works their trees
 * and buttons as a user would. An edit goes through the tree's edit link or SetText into the list
 * behind the frame, and the tests read it back as shown text through TListDriver and as stored
 * values through GetNotices or GetFines. Message boxes are answered by a script, so the answer is
 * queued before the step that is expected to raise one.
 */
#include "circulation/CircNotice.h"
#include "circulation/CircOverrideFrames.h"
#include "components/CurrencyController.h"
#include "components/DruxCurrencyEdit.h"
#include "components/EditLinks.h"
#include "core/MainDataModule.h"
#include "platform/ui/Components.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/VirtualTree.h"
#include "tests/support/dialogs/DemoMainWindow.h"
#include "tests/support/dialogs/ListDriver.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QListWidget>
#include <gtest/gtest.h>
#include <tuple>

namespace {

using testsupport::Scripted;
using testsupport::TListDriver;

const QString enterIntegerText = QStringLiteral("Please enter an integer value");

// The demo's cell Central Library / ADULT / Book has, for non-recalled items, notice 1 three days
// by e-mail and the fine bands 1-7 (0.25) and 8-30 (0.50); it has nothing for recalled items.
// The home currency, US dollars, is shown without a leading zero.
class OverrideFramesTest : public TDemoMainWindowTest {
protected:
  void SetUp() override { connectAdmin(); }

  // Gives the node at the end of the top level, which is where Add puts its new row. On an empty
  // tree GetFirst gives null, the loop does not run and the result is null.
  static PVirtualNode last(TVirtualStringTree *tree)
  {
    PVirtualNode node = tree->GetFirst();
    while (node && tree->GetNextSibling(node))
      node = tree->GetNextSibling(node);
    return node;
  }

  // Parent of the frames under test. The frames are locals of the test bodies, so they are gone
  // before this fixture member is destroyed.
  QWidget Host;
};

TEST_F(OverrideFramesTest, FramesShowTheCellsListsAndAKindWithoutATableShowsNone)
{
  TNoticeFrame notices(&Host);
  TFineFrame fines(&Host);
  notices.Initialize(OverrideKind::NonRecalled, 10000, "ADULT", 1);
  fines.Initialize(OverrideKind::NonRecalled, 10000, "ADULT", 1);
  EXPECT_EQ(TListDriver(notices.NoticeTree).Rows(4), QStringList{"1|3|Days|E-mail"});
  EXPECT_EQ(TListDriver(fines.FineTree).Rows(3), QStringList({"1|7|$0.25", "8|30|$0.50"}));
  EXPECT_EQ(notices.Cell().PatronTypeId, "ADULT");
  // The same two frames are loaded again while they still show the rows checked above, so a count
  // of 0 also proves that Initialize clears old rows. The lists behind them must exist even when
  // empty, because Add and Count work on them afterwards.
  for (const int kind : {int(OverrideKind::Recalled), 2}) {
    SCOPED_TRACE(kind);
    notices.Initialize(kind, 10000, "ADULT", 1);
    fines.Initialize(kind, 10000, "ADULT", 1);
    EXPECT_EQ(notices.NoticeTree->RootNodeCount(), 0u);
    EXPECT_EQ(fines.FineTree->RootNodeCount(), 0u);
    ASSERT_TRUE(notices.GetNotices());
    ASSERT_TRUE(fines.GetFines());
  }
  // Even on a kind that names no table, Add works on the frame's list.
  notices.AddButton->click();
  EXPECT_EQ(notices.GetNotices()->Count(), 1);
}

TEST_F(OverrideFramesTest, NoticesAreAddedEditedCheckedAndDeletedInTheList)
{
  TNoticeFrame frame(&Host);
  frame.Initialize(OverrideKind::Recalled, 10000, "ADULT", 1);
  TVirtualStringTree *tree = frame.NoticeTree;
  // Delete without a focused notice does nothing.
  frame.DeleteButton->click();
  frame.AddButton->click();
  // Add leaves the first column of the new row in edit. Cancelling that edit keeps the row with
  // its default values, which the next check reads.
  EXPECT_EQ(tree->EditedNode(), last(tree));
  EXPECT_EQ(tree->EditColumn(), 0);
  tree->CancelEditNode();
  EXPECT_EQ(TListDriver(tree).Rows(4), QStringList{"1|1|Minutes|Paper"});

  tree->SetText(last(tree), 1, "14");
  ASSERT_TRUE(tree->EditNode(last(tree), 2));
  auto *units = dynamic_cast<TComboEditLink *>(tree->EditLink().get());
  ASSERT_TRUE(units);
  EXPECT_EQ(units->GetItems(), QStringList({"Minutes", "Hours", "Days", "Years"}));
  units->Combo()->setCurrentText("Days");
  tree->EndEditNode();
  ASSERT_TRUE(tree->EditNode(last(tree), 3));
  auto *type = dynamic_cast<TComboEditLink *>(tree->EditLink().get());
  ASSERT_TRUE(type);
  EXPECT_EQ(type->GetItems(), QStringList({"Paper", "E-mail", "Text", "Both text & e-mail"}));
  type->Combo()->setCurrentText("Both text & e-mail");
  tree->EndEditNode();
  // A text not in the list, and a number that is none, change nothing.
  tree->SetText(last(tree), 2, "Weeks");
  Scripted().AnswerMessage(mrOk);
  tree->SetText(last(tree), 0, "x");
  EXPECT_EQ(Scripted().Messages(), QStringList{"'x' is not a valid integer value"});
  EXPECT_EQ(TListDriver(tree).Rows(4), QStringList{"1|14|Days|Both text & e-mail"});
  const ICircNoticePtr notice = ItemAs<ICircNotice>(frame.GetNotices()->BeginIterator());
  // The stored code need not be the position in the combo: Days stands at position 2, counted from
  // 0, and is stored as 3, while the delivery type at position 3 is stored as 3 too.
  EXPECT_EQ(notice->GetPeriodType(), 3);
  EXPECT_EQ(notice->GetDeliveryType(), 3);

  // A second notice 1 by the same type is refused by IsValid, by another type it is not.
  frame.AddButton->click();
  tree->CancelEditNode();
  EXPECT_TRUE(frame.IsValid());
  tree->SetText(last(tree), 3, "Both text & e-mail");
  // Both rows now have number 1 and the same delivery type. One says 14 days and the other 1
  // minute, so a different period does not make a duplicate acceptable.
  EXPECT_FALSE(frame.IsValid());

  // Delete works on the focused node, so the focus is set first. The row that stays is the second
  // one, recognisable by its default period of 1 minute.
  tree->SetFocusedNode(tree->GetFirst());
  frame.DeleteButton->click();
  EXPECT_EQ(frame.GetNotices()->Count(), 1);
  EXPECT_EQ(TListDriver(tree).Rows(4), QStringList{"1|1|Minutes|Both text & e-mail"});
}

TEST_F(OverrideFramesTest, FineBandsTakeDigitsOnlyAndFinesInWholeHundredths)
{
  TFineFrame frame(&Host);
  frame.Initialize(OverrideKind::Recalled, 10000, "ADULT", 1);
  TVirtualStringTree *tree = frame.FineTree;
  frame.AddButton->click();
  EXPECT_EQ(tree->EditedNode(), last(tree));
  EXPECT_EQ(tree->EditColumn(), 0);
  tree->CancelEditNode();
  EXPECT_EQ(TListDriver(tree).Rows(3), QStringList{"0|0|$0.00"});

  struct TCase {
    int Column;
    QString Typed;
    QString Shown;
  };
  // The cases run in order on one row, so a refused text must leave what the case before it
  // stored: "1a" and an empty text leave 12, and "-3" leaves the initial 0. 99999999999 consists
  // of digits but is beyond a 32-bit integer, and is refused like the others.
  for (const TCase &c : std::vector<TCase>{{0, "12", "12"},
                                           {0, "1a", "12"},
                                           {0, "", "12"},
                                           {1, "-3", "0"},
                                           {1, "99999999999", "0"},
                                           {1, "30", "30"}}) {
    SCOPED_TRACE(c.Typed.toStdString());
    Scripted().ClearRequests();
    // A case expects a refusal exactly when the text shown afterwards differs from the text typed.
    const bool refused = c.Shown != c.Typed;
    if (refused)
      Scripted().AnswerMessage(mrOk);
    tree->SetText(last(tree), c.Column, c.Typed);
    EXPECT_EQ(tree->GetText(last(tree), c.Column), c.Shown);
    if (refused) {
      ASSERT_EQ(Scripted().Messages(), QStringList{enterIntegerText});
      EXPECT_EQ(Scripted().Requests(testsupport::Request::Message).front().type, mtInformation);
    }
  }
  // Fines are whole hundredths in a twelve-digit column: a larger one is refused and the band
  // keeps its fine.
  struct TFineCase {
    QString Typed;
    qint64 Fine;
    bool Refused;
  };
  // These cases also build on each other. 30000000.00 is 3000000000 hundredths, more than a signed
  // 32-bit integer holds, hence the qint64. 10000000000.00 would be 1000000000000 hundredths,
  // which has thirteen digits, so it is refused and 3000000000 stays.
  for (const TFineCase &c : std::vector<TFineCase>{{"2.50", 250, false},
                                                   {"30000000.00", 3000000000, false},
                                                   {"10000000000.00", 3000000000, true},
                                                   {"0.53", 53, false}}) {
    SCOPED_TRACE(c.Typed.toStdString());
    Scripted().ClearRequests();
    if (c.Refused)
      Scripted().AnswerMessage(mrOk);
    ASSERT_TRUE(tree->EditNode(last(tree), 2));
    auto *link = dynamic_cast<TCurrencyEditLink *>(tree->EditLink().get());
    ASSERT_TRUE(link);
    link->Edit()->setText(c.Typed);
    tree->EndEditNode();
    EXPECT_EQ(ItemAs<ICircFine>(frame.GetFines()->BeginIterator())->GetFine(), c.Fine);
    EXPECT_EQ(Scripted().Messages(), c.Refused ? QStringList{enterIntegerText} : QStringList());
  }
  // The band's days still come from the first loop, 12 and 30, so editing the fine left them
  // alone.
  EXPECT_EQ(TListDriver(tree).Rows(3), QStringList{"12|30|$0.53"});
  tree->SetFocusedNode(tree->GetFirst());
  frame.DeleteButton->click();
  EXPECT_EQ(frame.GetFines()->Count(), 0);
  EXPECT_EQ(tree->RootNodeCount(), 0u);
}

// With a home currency of four decimals, a fine typed with a third or fourth decimal is refused
// naming the column, and the band keeps its fine; noughts there are no decimals.
TEST_F(OverrideFramesTest, AFineOfMoreDecimalsThanItsColumnIsRefusedNamingIt)
{
  // The format belongs to the shared currency controller and not to the frame, so its decimals are
  // remembered here and put back at the end. The frame is built after the change has been
  // announced.
  TCurrencyFormat *home = MainDM->CurrencyController->Formats()->GetItem(0);
  const int decimals = home->DecimalDigits();
  home->SetDecimalDigits(4);
  MainDM->CurrencyController->NotifyFormatsChanged();
  TFineFrame frame(&Host);
  frame.Initialize(OverrideKind::NonRecalled, 10000, "ADULT", 1);
  TVirtualStringTree *tree = frame.FineTree;
  // The refused text comes first, while the band 1-7 still has the demo's 25 hundredths. In 2.5550
  // the third decimal is a 5, so 25 stays; in 2.5500 the extra places are noughts, so it is stored
  // as 255.
  for (const auto &[typed, fine, told] :
       std::vector<std::tuple<QString, qint64, QString>>{{"2.5550", 25, "Fine takes at most 2 decimals."},
                                                          {"2.5500", 255, ""}}) {
    SCOPED_TRACE(typed.toStdString());
    Scripted().ClearRequests();
    if (!told.isEmpty())
      Scripted().AnswerMessage(mrOk);
    ASSERT_TRUE(tree->EditNode(tree->GetFirst(), 2));
    auto *link = dynamic_cast<TCurrencyEditLink *>(tree->EditLink().get());
    ASSERT_TRUE(link);
    link->Edit()->setText(typed);
    tree->EndEditNode();
    EXPECT_EQ(ItemAs<ICircFine>(frame.GetFines()->BeginIterator())->GetFine(), fine);
    EXPECT_EQ(Scripted().Messages(), told.isEmpty() ? QStringList() : QStringList{told});
  }
  home->SetDecimalDigits(decimals);
  MainDM->CurrencyController->NotifyFormatsChanged();
}

} // namespace
