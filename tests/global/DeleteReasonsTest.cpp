/*
 * Drives the delete reasons dialog over a database built from a schema script, and checks what the
 * trees show and which rows are stored. A test passes the fixture a callback that acts on the open
 * dialog, and queues the answer to an expected message before the action that raises it. The
 * number of a reason's type is also the index of its tab and its tree, so the helpers take one
 * number for all three. Stored rows are compared as text with the demo rows.
 */
#include "global/DeleteReasons.h"
#include "core/NodeKeys.h"
#include "platform/oracle/Session.h"
#include "platform/rtl/Beep.h"
#include "platform/ui/VirtualTree.h"
#include "tests/global/GlobalDialogTest.h"
#include "tests/support/Printers.h"
#include "tests/support/dialogs/ListDriver.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <QTabWidget>
#include <QTest>

namespace {

using testsupport::Scripted;
using testsupport::TListDriver;

class DeleteReasonsTest : public TGlobalDialogTest {
protected:
  DeleteReasonsTest() : TGlobalDialogTest({QStringLiteral("tests/global/schema/wyn-database.sql")}) {}

  void open(const std::function<void(TDeleteReasonsForm &)> &drive)
  {
    Open<TDeleteReasonsForm>(NodeKey::GlobalDeleteReasons, drive);
  }

  // The stored reasons as "id:code:description:type", by id.
  QStringList stored() const
  {
    // Fields come back joined by '|', the form demoReasons uses. The order by id lets tests insert
    // or remove an expected row at a fixed index.
    return Rows("select DELETION_REASON_ID, CODE, DESCRIPTION, TYPE from WYN.DELETION_REASON order by "
                "DELETION_REASON_ID");
  }

  // The row is a position in the tree, not an id. On page 0 the codes are sorted, so row 0 is CANC
  // (id 2) and row 1 is DUP (id 1).
  static PVirtualNode node(TVirtualStringTree *tree, int row) { return TListDriver(tree).Node(row); }

  // The codes the page's tree shows.
  static QStringList codes(TDeleteReasonsForm &dlg, int reasonType)
  {
    return TListDriver(dlg.Tree(reasonType)).Column();
  }

  // A click on the row of the active page, as the person makes it.
  static void click(TDeleteReasonsForm &dlg, int reasonType, int row)
  {
    TVirtualStringTree *tree = dlg.Tree(reasonType);
    // visualRect answers in viewport coordinates, so the click goes to the viewport and not to the
    // tree itself. The page has to be the current one first.
    const QRect cell = tree->visualRect(tree->IndexOf(node(tree, row), 0));
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, cell.center());
  }

  // Adds a reason on the page and types its cells.
  static void add(TDeleteReasonsForm &dlg, int reasonType, const QString &code, const QString &description)
  {
    // The Add button has no page argument, so the page must be made current before the click.
    dlg.DeleteReasonPageControl->setCurrentIndex(reasonType);
    dlg.AddButton->click();
    TVirtualStringTree *tree = dlg.Tree(reasonType);
    EXPECT_TRUE(tree->IsEditing());
    // Adding opens an editor in the new row. It is closed here so that the texts can be set
    // straight on the node.
    tree->CancelEditNode();
    // A new row goes to the end and is not sorted in: on page 1, which holds only ERR, it becomes
    // row 1.
    PVirtualNode last = node(tree, int(tree->RootNodeCount()) - 1);
    tree->SetText(last, 0, code);
    tree->SetText(last, 1, description);
  }
};

// The reasons the schema script loads, in id order, so index i holds id i + 1.
const QStringList demoReasons{"1|DUP|Duplicate order|0",
                              "2|CANC|Cancelled by the vendor|0",
                              "3|ERR|Invoice entered in error|1",
                              "4|WITHDRAWN|Title withdrawn from the collection|4",
                              "5|LOST|Item lost and not replaced|5",
                              "6|DAMAGED|Item damaged beyond repair|5"};

TEST_F(DeleteReasonsTest, OpensFromItsNodeWithOnePageOfReasonsPerType)
{
  open([&](TDeleteReasonsForm &dlg) {
    EXPECT_EQ(dlg.Caption(), "Reason for Deletion");
    QStringList captions;
    for (int i = 0; i < dlg.DeleteReasonPageControl->count(); ++i)
      captions << dlg.DeleteReasonPageControl->tabText(i);
    EXPECT_EQ(captions, QStringList({"Purchase Orders", "Invoices", "Payments", "Claims",
                                     "Bibliographic Records", "Item Records", "Profiles", "Circulars"}));
    EXPECT_EQ(dlg.DeleteReasonPageControl->currentIndex(), 0);
    // Sorted by code: CANC has id 2 but comes before DUP with id 1.
    EXPECT_EQ(codes(dlg, 0), QStringList({"CANC", "DUP"}));
    EXPECT_EQ(codes(dlg, 5), QStringList()) << "a page is filled when it is shown";
    dlg.DeleteReasonPageControl->setCurrentIndex(5);
    EXPECT_EQ(codes(dlg, 5), QStringList({"DAMAGED", "LOST"}));
    EXPECT_EQ(dlg.Tree(5)->GetText(node(dlg.Tree(5), 1), 1), "Item lost and not replaced");
  });
}

TEST_F(DeleteReasonsTest, LongCodesAndDescriptionsAreCutAfterAWarning)
{
  // One text typed into one column, with what must remain of it; a null warning means the text is
  // accepted silently. In the first case 43 characters are typed, and all 35 kept are C, so the
  // blanks are trimmed before the cut. Cutting first would leave only 33 C.
  struct Case {
    int column;
    QString typed;
    QString kept;
    const char *warning;
  } cases[] = {
      {0, "  " + QString(40, u'C') + " ", QString(35, u'C'),
       "Code exceeded maximum length and has been truncated to 35 characters."},
      {1, QString(110, u'd'), QString(100, u'd'),
       "Description exceeds maximum length and has been truncated to 100 characters."},
      {0, "  NEW  ", "NEW", nullptr},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.typed.toStdString());
    // Saving closes the dialog, so each case opens it again.
    open([&](TDeleteReasonsForm &dlg) {
      TVirtualStringTree *tree = dlg.Tree(0);
      if (c.warning)
        Scripted().AnswerMessage(mrOk);
      tree->SetText(node(tree, 0), c.column, c.typed);
      if (c.warning) {
        EXPECT_EQ(Scripted().Messages(), QStringList({c.warning}));
        EXPECT_EQ(Scripted().Requests(testsupport::Request::Message)[0].type, mtWarning);
        // The warning leaves the cut row selected, so the person sees which one was changed.
        EXPECT_TRUE(tree->Selected(node(tree, 0)));
      }
      EXPECT_EQ(tree->GetText(node(tree, 0), c.column), c.kept);
      dlg.SaveButton->click();
      EXPECT_FALSE(dlg.isVisible());
      Scripted().ClearRequests();
    });
    const QStringList row =
        Rows("select CODE, DESCRIPTION from WYN.DELETION_REASON where DELETION_REASON_ID = 2");
    // An assertion rather than an expectation, because row[0] below needs a row to be there.
    ASSERT_EQ(row.size(), 1);
    // The query lists CODE and DESCRIPTION in the order of the tree's columns, so the column
    // number also picks the field.
    EXPECT_EQ(row[0].split(u'|')[c.column], c.kept);
    // Puts id 2 back, so that the next case again finds CANC in row 0 with its demo texts.
    exec("update WYN.DELETION_REASON set CODE = 'CANC', DESCRIPTION = 'Cancelled by the vendor' where "
         "DELETION_REASON_ID = 2");
  }
}

TEST_F(DeleteReasonsTest, OnlyPagesShownAreCheckedAndABlankReasonIsShownOnItsPage)
{
  // Rows the dialog cannot fix: a profile reason without a description on a page never shown,
  // and a row of a type no page has.
  exec("insert into WYN.DELETION_REASON (DELETION_REASON_ID, CODE, DESCRIPTION, TYPE) values (50, 'OLD', "
       "null, 6)");
  exec("insert into WYN.DELETION_REASON (DELETION_REASON_ID, CODE, DESCRIPTION, TYPE) values (51, 'ODD', "
       "'Odd', 9)");
  // Read after the two inserts, so ids 50 and 51 stand at indexes 6 and 7.
  const QStringList before = stored();
  open([&](TDeleteReasonsForm &dlg) {
    add(dlg, 1, "", "");
    // Leaves the page with the blank reason, so that the save has to bring it back to the front.
    dlg.DeleteReasonPageControl->setCurrentIndex(4);
    TBeepCounter beeps;
    Scripted().AnswerMessage(mrOk);
    dlg.SaveButton->click();
    // Code and description are both blank, but only the code is reported; the description gets its
    // turn at the next save.
    EXPECT_EQ(Scripted().Messages(), QStringList({"Reason code cannot be blank. Please correct."}));
    EXPECT_EQ(beeps.Count(), 1);
    EXPECT_EQ(dlg.DeleteReasonPageControl->currentIndex(), 1) << "the page of the blank reason";
    EXPECT_TRUE(dlg.Tree(1)->Selected(node(dlg.Tree(1), 1)));
    EXPECT_TRUE(dlg.isVisible());
    Scripted().ClearRequests();

    dlg.Tree(1)->SetText(node(dlg.Tree(1), 1), 0, "LATE");
    Scripted().AnswerMessage(mrOk);
    dlg.SaveButton->click();
    EXPECT_EQ(Scripted().Messages(), QStringList({"Reason description cannot be blank. Please correct."}));
    Scripted().ClearRequests();

    dlg.Tree(1)->SetText(node(dlg.Tree(1), 1), 1, "Received late");
    dlg.SaveButton->click();
    EXPECT_TRUE(Scripted().Messages().isEmpty());
    EXPECT_FALSE(dlg.isVisible());
  });
  QStringList after = before;
  // The new reason gets id 7 although 50 and 51 exist, so the id is not taken from the highest one
  // in the table. Index 6 puts it between ids 6 and 50.
  after.insert(6, "7|LATE|Received late|1");
  EXPECT_EQ(stored(), after) << "reasons of pages not shown, and of no page, as they were";
}

TEST_F(DeleteReasonsTest, ADuplicateCodeUndoesTheWholeSaveAndKeepsTheEdits)
{
  open([&](TDeleteReasonsForm &dlg) {
    // A valid change in the same save as the duplicate. It must stay in the tree but not reach the
    // database.
    dlg.Tree(0)->SetText(node(dlg.Tree(0), 0), 1, "Cancelled");
    // ERR is already the code of an invoice reason, so a code has to be unique across all types,
    // not just within its page.
    add(dlg, 0, "ERR", "Entered twice");
    TBeepCounter beeps;
    Scripted().AnswerMessage(mrOk);
    dlg.SaveButton->click();
    EXPECT_EQ(Scripted().Messages(), QStringList({"Duplicate entries are not allowed."}));
    EXPECT_EQ(Scripted().Requests(testsupport::Request::Message)[0].type, mtError);
    EXPECT_EQ(beeps.Count(), 1);
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.Tree(0)->GetText(node(dlg.Tree(0), 0), 1), "Cancelled");
    EXPECT_EQ(stored(), demoReasons);
    // The failed save must end its transaction too, or its changes would stay pending on the
    // shared session.
    EXPECT_FALSE(MainDM->MainSession->InTransaction());
    Scripted().ClearRequests();
  });
}

TEST_F(DeleteReasonsTest, DeleteCommitsAtOnceAndAReasonInUseStays)
{
  open([&](TDeleteReasonsForm &dlg) {
    EXPECT_FALSE(dlg.DeleteButton->isEnabled());
    // Row 1 is DUP, id 1. Delete stays disabled until a row is chosen.
    click(dlg, 0, 1);
    EXPECT_TRUE(dlg.DeleteButton->isEnabled());
    dlg.DeleteButton->click();
    EXPECT_EQ(codes(dlg, 0), QStringList({"CANC"}));
    EXPECT_FALSE(MainDM->MainSession->InTransaction());

    dlg.DeleteReasonPageControl->setCurrentIndex(5);
    click(dlg, 5, 1);
    Scripted().AnswerMessage(mrOk);
    dlg.DeleteButton->click();
    EXPECT_EQ(Scripted().Messages(),
              QStringList({"The selected record cannot be deleted because it is in use by the system."}));
    EXPECT_EQ(codes(dlg, 5), QStringList({"DAMAGED", "LOST"})) << "the reason is still there";
    EXPECT_FALSE(MainDM->MainSession->InTransaction());
    Scripted().ClearRequests();
    dlg.CancelButton->click();
  });
  QStringList after = demoReasons;
  // Index 0 is DUP, the reason deleted before Cancel was clicked.
  after.removeAt(0);
  EXPECT_EQ(stored(), after) << "Cancel does not bring a deleted reason back";
}

TEST_F(DeleteReasonsTest, EverySaveAndDeleteFailureLeavesTheDatabaseBeforeOrAfter)
{
  // Starts from the demo rows on every call. Without it, a save that went through would change the
  // rows and positions that the next run relies on.
  const auto openFresh = [&](const std::function<void(TDeleteReasonsForm &)> &drive) {
    reconnectToFreshDatabase();
    open(drive);
  };
  testsupport::SweepListSave<TDeleteReasonsForm>(
      FPath, {.OpenFresh = openFresh,
              .Edit =
                  [](TDeleteReasonsForm &dlg) {
                    // One update and one insert on different pages go into the same save, so a
                    // failure between them would show up as a half-stored result.
                    dlg.Tree(0)->SetText(node(dlg.Tree(0), 1), 1, "Ordered twice");
                    add(dlg, 3, "NOCLAIM", "Claim not needed");
                  },
              .Save = [](TDeleteReasonsForm &dlg) { dlg.SaveButton->click(); },
              .After =
                  [](TDeleteReasonsForm &dlg, const testsupport::TFaultPoint &point) {
                    // The checks below are only for a run with a fault that leaves the session
                    // usable. Error 3113 is Oracle's lost connection, and no Number means there is
                    // no failure to report.
                    if (!point.Number || point.ErrorCode == 3113)
                      return;
                    EXPECT_TRUE(dlg.isVisible());
                    // Oracle's error 1, a broken unique constraint, has its own message; the other
                    // errors reaching this point share the general one.
                    EXPECT_EQ(Scripted().Messages(),
                              QStringList({point.ErrorCode == 1 ? "Duplicate entries are not allowed."
                                                                : "Database was not updated"}));
                  }});
  // Deleting commits by itself, so here the Delete button takes the place of Save and the edit is
  // only the click that selects CANC.
  testsupport::SweepListSave<TDeleteReasonsForm>(
      FPath,
      {.OpenFresh = openFresh,
       .Edit = [](TDeleteReasonsForm &dlg) { click(dlg, 0, 0); },
       .Save = [](TDeleteReasonsForm &dlg) { dlg.DeleteButton->click(); },
       .After =
           [](TDeleteReasonsForm &dlg, const testsupport::TFaultPoint &point) {
             if (!point.Number || point.ErrorCode == 3113)
               return;
             EXPECT_EQ(codes(dlg, 0), QStringList({"CANC", "DUP"})) << "a reason whose delete failed stays";
             // Error 2292 is Oracle's refusal to delete a row that others still refer to, hence
             // the message about a reason in use.
             EXPECT_EQ(Scripted().Messages(),
                       QStringList({point.ErrorCode == 2292
                                        ? "The selected record cannot be deleted because it is in use by the "
                                          "system."
                                        : "Database was not updated"}));
           }});
}

} // namespace
