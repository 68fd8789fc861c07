/*
 * Tests two status lists with a similar layout: purchase request statuses, with an e-mail box and
 * a template, and reader suggestion statuses, with a default. Rows are added, typed into and
 * deleted through the grid, and nothing is compared in the database until the form has saved and
 * the open() callback has returned. Deleted statuses stay in their tables with IS_DELETED set and
 * are left out when the list is opened again. The two lists treat blanks differently: the first
 * stores its texts trimmed, the second as typed.
 */
#include "acquisitions/RequestStatuses.h"
#include "core/MainDataModule.h"
#include "core/NodeKeys.h"
#include "platform/ui/Forms.h"
#include "platform/ui/VirtualTree.h"
#include "tests/support/dialogs/DemoMainWindow.h"
#include "tests/support/dialogs/ListDriver.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <gtest/gtest.h>

namespace {

using testsupport::Scripted;
using testsupport::TListDriver;

const QString blankNameText = QStringLiteral("Status name cannot be blank");

// The demo's purchase request statuses: the system's Received (code 1), the library's Ordered
// (e-mail allowed) and Declined, and Withdrawn deleted; the reader suggestion statuses New (the
// default), Under review and Accepted.
class RequestStatusesTest : public TDemoMainWindowTest {
protected:
  void SetUp() override { connectAdmin(); }

  // Serves both forms: T selects the form class and key the node it is opened from, so the two
  // must match.
  template <class T> void open(const QString &key, const std::function<void(T &)> &drive)
  {
    Open<T>(key, key, drive);
  }

  // Deleted rows are included. nvl turns a missing description or template into a visible <null>,
  // and the ids give the list a fixed order.
  QStringList requestStatuses()
  {
    return Rows("select PURCHASE_REQUEST_STATUS_ID, STATUS, nvl(DESCRIPTION, '<null>'), nvl(EMAIL_TEMPLATE, "
                "'<null>'), EMAIL_ALLOWED, IS_DELETED from PURCHASE_REQUEST_STATUS order by 1");
  }
};

TEST_F(RequestStatusesTest, RequestStatusesShowTheirEmailBoxAndTheSystemsOwnInRed)
{
  open<TPurchaseRequestStatusForm>(NodeKey::AcqPurchaseRequest, [&](TPurchaseRequestStatusForm &form) {
    TListDriver grid(form.Grid);
    EXPECT_EQ(form.Caption(), "Purchase Request Statuses");
    EXPECT_EQ(grid.Column(1), QStringList({"Received", "Ordered", "Declined"}));
    EXPECT_EQ(grid.Column(3), QStringList({"", "ordered.txt", ""}));
    for (int row = 0; row < 3; ++row) {
      EXPECT_EQ(form.Grid->CheckType(grid.Node(row)), ctCheckBox);
      // Only Ordered, in row 1, allows e-mail; the row number is printed so that a failure names
      // its row.
      EXPECT_EQ(form.Grid->CheckState(grid.Node(row)) == csCheckedNormal, row == 1) << row;
    }
    // Ticks the box of Declined, whose EMAIL_ALLOWED is therefore 1 in the stored rows below.
    form.Grid->ToggleCheck(grid.Node(2));
    // The system's status stays, silently; the library's goes.
    grid.Select({0});
    form.DeleteButton->click();
    EXPECT_EQ(grid.Column(1), QStringList({"Received", "Ordered", "Declined"}));
    EXPECT_EQ(Scripted().Messages(), QStringList());
    grid.Select({1});
    form.DeleteButton->click();
    EXPECT_EQ(grid.Column(1), QStringList({"Received", "Declined"}));
    // After the deletion Declined has moved up to index 1, the place Ordered had. The mark must
    // come from the status in the row and not from a remembered position.
    EXPECT_TRUE(form.Pane->MarkedRed(form.Row(0), 1));
    EXPECT_FALSE(form.Pane->MarkedRed(form.Row(1), 1)) << "the red follows the row's own status";
    // A status added and deleted is never written.
    form.AddButton->click();
    // This only ends the name's edit; the added row stays at index 2, still without a name. If it
    // were not deleted again, the save would stop at its blank name.
    form.Grid->CancelEditNode();
    grid.Select({2});
    form.DeleteButton->click();
    form.SaveButton->click();
    EXPECT_FALSE(form.isVisible());
  });
  // Ordered is still there with its deleted flag set and its e-mail flag and template intact, and
  // the row that was added and deleted has left no trace.
  EXPECT_EQ(requestStatuses(),
            QStringList({"1|Received|The request has arrived|<null>|0|0",
                         "2|Ordered|An order was placed|ordered.txt|1|1", "3|Declined|<null>|<null>|1|0",
                         "4|Withdrawn|<null>|<null>|0|1"}));
  open<TPurchaseRequestStatusForm>(NodeKey::AcqPurchaseRequest, [&](TPurchaseRequestStatusForm &form) {
    EXPECT_EQ(TListDriver(form.Grid).Column(1), QStringList({"Received", "Declined"}));
    // Selection and focus are both cleared, so that Delete has no row to act on and has to ask for
    // one.
    form.Grid->ClearSelection();
    form.Grid->SetFocusedNode(nullptr);
    Scripted().AnswerMessage(mrOk);
    form.DeleteButton->click();
    EXPECT_EQ(Scripted().Messages(), QStringList({"Please select a status to delete."}));
  });
}

TEST_F(RequestStatusesTest, RequestStatusTextsAreCheckedAndStoredTrimmed)
{
  const QString nameText = QStringLiteral("The status name is invalid. The maximum length is 80 characters.");
  const QString descriptionText =
      QStringLiteral("The status description is invalid. The maximum length is 250 characters.");
  const QString templateText =
      QStringLiteral("The E-mail template is invalid. The maximum length is 250 characters.");
  // Lengths count after trimming. The third case types 83 characters and is taken as 80, and 251
  // characters with a leading blank pass as 250, while 251 letters are refused. A name of blanks
  // alone trims to nothing and gets the same message as one that is too long.
  const struct {
    int column;
    QString typed;
    QString told; // empty: taken, trimmed
  } cases[] = {
      {1, QString(81, u'n'), nameText},
      {1, QStringLiteral("   "), nameText},
      {1, QStringLiteral("  ") + QString(80, u'n') + QStringLiteral(" "), {}},
      {2, QString(251, u'd'), descriptionText},
      {2, QStringLiteral(" ") + QString(250, u'd'), {}},
      {3, QString(251, u't'), templateText},
      {3, QStringLiteral(" x.txt "), {}},
  };
  open<TPurchaseRequestStatusForm>(NodeKey::AcqPurchaseRequest, [&](TPurchaseRequestStatusForm &form) {
    TListDriver grid(form.Grid);
    for (const auto &c : cases) {
      SCOPED_TRACE(c.typed.left(10).toStdString());
      Scripted().ClearRequests();
      // All cases type into row 2, Declined, so the text that must survive a refusal is whatever
      // that cell holds at this moment.
      const QString before = grid.Column(c.column).at(2);
      // An answer is queued only where a message is due; an accepted text must raise none.
      if (!c.told.isEmpty())
        Scripted().AnswerMessage(mrOk);
      EXPECT_EQ(grid.Type(2, c.column, c.typed), c.told.isEmpty());
      EXPECT_EQ(Scripted().Messages(), c.told.isEmpty() ? QStringList() : QStringList({c.told}));
      EXPECT_EQ(grid.Column(c.column).at(2), c.told.isEmpty() ? c.typed.trimmed() : before);
      if (!c.told.isEmpty()) {
        // The refused text waits in the cell's editor, to be mended.
        EXPECT_EQ(grid.EditedRow(), 2);
        EXPECT_EQ(grid.EditedColumn(), c.column);
        EXPECT_EQ(grid.EditorText(), c.typed);
      }
      // A refused text leaves the editor open, and it has to be closed before the next case types
      // into its own cell.
      form.Grid->CancelEditNode();
    }
    // Cleared texts are stored as NULL; a new status without a name stops the save.
    grid.Type(1, 2, "");
    grid.Type(1, 3, "");
    form.AddButton->click();
    form.Grid->CancelEditNode();
    Scripted().ClearRequests();
    Scripted().AnswerMessage(mrOk);
    form.SaveButton->click();
    EXPECT_EQ(Scripted().Messages(), QStringList({blankNameText}));
    EXPECT_TRUE(form.isVisible());
    // The same form can be saved once the name is filled in: the refusal kept the new row, here at
    // index 3.
    grid.Type(3, 1, "Cancelled");
    form.SaveButton->click();
    EXPECT_FALSE(form.isVisible());
  });
  // The accepted cases have all landed in status 3, each at its limit and without blanks. Status 2
  // lost its description and template but kept its e-mail flag, and the added status got id 100.
  EXPECT_EQ(requestStatuses(),
            QStringList({"1|Received|The request has arrived|<null>|0|0", "2|Ordered|<null>|<null>|1|0",
                         "3|" + QString(80, u'n') + "|" + QString(250, u'd') + "|x.txt|0|0",
                         "4|Withdrawn|<null>|<null>|0|1", "100|Cancelled|<null>|<null>|0|0"}));
  // An added status belongs to the library: its code is 0, unlike the system's Received with code
  // 1.
  EXPECT_EQ(Rows("select PURCHASE_REQUEST_STATUS_CODE, INSTITUTION_ID from PURCHASE_REQUEST_STATUS where "
                 "PURCHASE_REQUEST_STATUS_ID = 100"),
            QStringList({"0|1"}));
}

TEST_F(RequestStatusesTest, ReaderSuggestionStatusesKeepTheirDefaultAndTheirBlanks)
{
  open<TReaderSuggestionStatusForm>(
      NodeKey::AcqReaderSuggestionStatus, [&](TReaderSuggestionStatusForm &form) {
        TListDriver grid(form.Grid);
        EXPECT_EQ(form.Caption(), "Reader Suggestion Status");
        EXPECT_EQ(grid.Column(1), QStringList({"New", "Under review", "Accepted"}));
        grid.Select({0});
        Scripted().AnswerMessage(mrOk);
        form.DeleteButton->click();
        EXPECT_EQ(
            Scripted().Messages(),
            QStringList({"Cannot delete the default status. Please select another status as default."}));
        // Ticking Under review makes it the default and takes the mark from New, after which New
        // can be deleted.
        form.Grid->ToggleCheck(grid.Node(1));
        grid.Select({0});
        form.DeleteButton->click();
        EXPECT_EQ(grid.Column(1), QStringList({"Under review", "Accepted"}));
        Scripted().ClearRequests();
        Scripted().AnswerMessage(mrOk);
        EXPECT_FALSE(grid.Type(1, 1, QString(81, u'a')));
        EXPECT_EQ(Scripted().Messages(),
                  QStringList({"The status description is invalid. The maximum length is 80 characters."}));
        EXPECT_EQ(grid.Column(1).at(1), "Accepted") << "the refused text is not taken";
        EXPECT_EQ(grid.EditorText(), QString(81, u'a'));
        form.Grid->CancelEditNode();
        // Blanks at both ends are part of the stored text here, unlike in the purchase request
        // statuses.
        grid.Type(1, 1, "  Accepted  ");
        form.SaveButton->click();
        EXPECT_FALSE(form.isVisible());
      });
  // New ends with both effects, no longer default and flagged as deleted, and exactly one status
  // carries the default.
  EXPECT_EQ(Rows("select READER_SUGG_STATUS_ID, STATUS, IS_DEFAULT, IS_DELETED from READER_SUGGESTION_STATUS "
                 "order by 1"),
            QStringList({"1|New|0|1", "2|Under review|1|0", "3|  Accepted  |0|0"}));
}

TEST_F(RequestStatusesTest, EveryStatusSaveIsWhollyDoneOrUndoneAndTold)
{
  testsupport::SweepListSave<TPurchaseRequestStatusForm>(
      FPath, {.OpenFresh =
                  [&](const std::function<void(TPurchaseRequestStatusForm &)> &drive) {
                    reconnectToFreshDatabase();
                    open<TPurchaseRequestStatusForm>(NodeKey::AcqPurchaseRequest, drive);
                  },
              .Edit =
                  [](TPurchaseRequestStatusForm &form) {
                    TListDriver(form.Grid).Select({2});
                    form.DeleteButton->click();
                    form.AddButton->click();
                    // Declined is gone from the grid at this point, so the added status takes
                    // index 2. The save therefore holds both a deletion and an insertion.
                    TListDriver(form.Grid).Type(2, 1, "Cancelled");
                  },
              .Save = [](TPurchaseRequestStatusForm &form) { form.SaveButton->click(); },
              .After =
                  [](TPurchaseRequestStatusForm &form, const testsupport::TFaultPoint &point) {
                    if (point.Number) {
                      // At a numbered point the deleted Declined is back in its old place and the
                      // unsaved Cancelled follows it, so the user can save again without retyping.
                      EXPECT_EQ(TListDriver(form.Grid).Column(1),
                                QStringList({"Received", "Ordered", "Declined", "Cancelled"}));
                    }
                  }});
  // The same pair of changes on the other list, with Accepted deleted and Bought added. No After
  // step is given, so the grid's content is not compared here.
  testsupport::SweepListSave<TReaderSuggestionStatusForm>(
      FPath, {.OpenFresh =
                  [&](const std::function<void(TReaderSuggestionStatusForm &)> &drive) {
                    reconnectToFreshDatabase();
                    open<TReaderSuggestionStatusForm>(NodeKey::AcqReaderSuggestionStatus, drive);
                  },
              .Edit =
                  [](TReaderSuggestionStatusForm &form) {
                    TListDriver(form.Grid).Select({2});
                    form.DeleteButton->click();
                    form.AddButton->click();
                    TListDriver(form.Grid).Type(2, 1, "Bought");
                  },
              .Save = [](TReaderSuggestionStatusForm &form) { form.SaveButton->click(); }});
}

} // namespace
