/*
 * Drives the source of selection list by typing names, deleting rows and saving, and compares the
 * whole table with the demo rows afterwards. Names are checked on Save before anything is written,
 * so a refused save must leave the table as it was and the form open. Deletions wait for Save too,
 * which then marks a used source as deleted and removes an unused one. Answers to messages are
 * queued before the step that raises them.
 */
#include "acquisitions/SourceOfSelection.h"
#include "core/MainDataModule.h"
#include "core/NodeKeys.h"
#include "platform/oracle/Session.h"
#include "platform/ui/Forms.h"
#include "platform/ui/VirtualTree.h"
#include "tests/support/dialogs/DemoMainWindow.h"
#include "tests/support/dialogs/ListDriver.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <tuple>

namespace {

using testsupport::Scripted;
using testsupport::TListDriver;

const QString tooLongText = QStringLiteral("Source of selection name exceeds maximum length.");
// Each entry is id, name, deleted mark and institution, in the column order of sources(). New rows
// get ids from 100 on and so sort behind these, which lets a test append its expected rows to this
// list.
const QStringList demoSources = {"1|Approval Plan|0|1", "2|Patron Request|0|1", "3|Gift|1|1",
                                 "4|Faculty Request|0|2"};

// The demo institution has Approval Plan (an order line names it), Patron Request and Gift
// (deleted); Faculty Request is another institution's.
class SourceOfSelectionTest : public TDemoMainWindowTest {
protected:
  void SetUp() override { connectAdmin(); }

  void open(const std::function<void(TSourceOfSelectionForm &)> &drive)
  {
    Open<TSourceOfSelectionForm>(NodeKey::AcqSourceOfSelection, NodeKey::AcqSourceOfSelection, drive);
  }

  // Unlike the form, this also shows deleted sources and those of other institutions, so a test
  // can see that Gift and Faculty Request stay untouched.
  QStringList sources() const
  {
    return Rows("select SOURCE_ID, SOURCE_OF_SELECTION, IS_DELETED, INSTITUTION_ID from SOURCE_OF_SELECTION "
                "order by 1");
  }

  // Types the name into the last row as a user would. A name that is too long is told while it is
  // being entered, so the answer has to be queued before this call.
  static void add(TSourceOfSelectionForm &form, const QString &name)
  {
    form.AddButton->click();
    TListDriver(form.Grid).Type(form.RowCount() - 1, 0, name);
  }

  // The rows below move up when one goes, so a caller deletes from the bottom upwards or uses the
  // same index again.
  static void deleteRow(TSourceOfSelectionForm &form, int row)
  {
    TListDriver(form.Grid).Select({row});
    form.DeleteButton->click();
  }
};

TEST_F(SourceOfSelectionTest, TheNodeOpensTheInstitutionsSourcesThatAreNotDeleted)
{
  open([&](TSourceOfSelectionForm &form) {
    EXPECT_EQ(form.Caption(), "Source Of Selection");
    EXPECT_EQ(TListDriver(form.Grid).Column(), QStringList({"Approval Plan", "Patron Request"}));
    form.CancelButton->click();
  });
}

TEST_F(SourceOfSelectionTest, AHundredCharactersAreTakenAndALongerNameIsToldAndRefusedOnSave)
{
  open([&](TSourceOfSelectionForm &form) {
    add(form, QString(100, u'n'));
    EXPECT_EQ(Scripted().Messages(), QStringList());
    Scripted().AnswerMessage(mrOk);
    // The blanks do not count: trimmed, the name has 101 characters, one more than is allowed. The
    // message does not take the entry back, so Save has to refuse it again.
    add(form, QStringLiteral("  ") + QString(101, u'x'));
    EXPECT_EQ(Scripted().Messages(), QStringList({tooLongText}));
    EXPECT_EQ(TListDriver(form.Grid).Column().at(3), QString(101, u'x')) << "set all the same, trimmed";
    // Moves the focus away from the bad line, so that finding it on row 3 afterwards shows that
    // Save put it there.
    TListDriver(form.Grid).Select({0});
    Scripted().ClearRequests();
    Scripted().AnswerMessage(mrOk);
    form.SaveButton->click();
    EXPECT_EQ(Scripted().Messages(), QStringList({tooLongText}));
    EXPECT_EQ(Scripted().Beeps(), 1);
    EXPECT_EQ(form.Grid->FocusedNode()->Index(), 3u) << "the line refused";
    EXPECT_TRUE(form.isVisible());
    // A refused save must not leave a transaction open behind the form.
    EXPECT_FALSE(MainDM->MainSession->InTransaction());
    TListDriver(form.Grid).Type(3, 0, "Short");
    form.SaveButton->click();
    EXPECT_FALSE(form.isVisible());
  });
  EXPECT_EQ(sources(), demoSources + QStringList({"100|" + QString(100, u'n') + "|0|1", "101|Short|0|1"}));
}

TEST_F(SourceOfSelectionTest, ANewNameThatAStoredOrDeletedSourceHasIsRefused)
{
  open([&](TSourceOfSelectionForm &form) {
    add(form, "Patron Request");
    add(form, "Gift");
    add(form, "Faculty Request"); // another institution's
    add(form, "Firm Order");
    // Differs from the line before only in the case of one letter and is accepted, so names are
    // compared with regard to case.
    add(form, "Firm order");
    // One answer for each refused name: the check goes on after the first duplicate and tells
    // both, Patron Request as a listed source and Gift as a deleted one.
    Scripted().AnswerMessage(mrOk);
    Scripted().AnswerMessage(mrOk);
    form.SaveButton->click();
    EXPECT_EQ(Scripted().Messages(), QStringList({"Duplicate source of selection name:  Patron Request",
                                                  "Duplicate source of selection name:  Gift"}));
    EXPECT_EQ(Scripted().Beeps(), 2);
    EXPECT_TRUE(form.isVisible());
    // One bad name holds back the whole save, including the three new names that are fine.
    EXPECT_EQ(sources(), demoSources);
    // Patron Request is row 2. Once it is gone Gift moves up to row 2, so the same index is
    // deleted twice.
    deleteRow(form, 2);
    deleteRow(form, 2);
    form.SaveButton->click();
    EXPECT_FALSE(form.isVisible());
  });
  // The ids begin at 102, not 100: a refused save can leave a gap, so ids without gaps must not be
  // expected after one.
  EXPECT_EQ(sources(), demoSources + QStringList({"102|Faculty Request|0|1", "103|Firm Order|0|1",
                                                  "104|Firm order|0|1"}));
}

// Two sources of the list named alike, both new or one renamed to the other's name, are refused
// before anything is written, as a new name the table has is; nameless new rows are not written and
// are no duplicates.
TEST_F(SourceOfSelectionTest, TwoSourcesOfTheListWithOneNameAreRefused)
{
  open([&](TSourceOfSelectionForm &form) {
    ASSERT_EQ(TListDriver(form.Grid).Column(0), QStringList({"Approval Plan", "Patron Request"}));
    add(form, "Firm Order");
    // Blanks around a name are dropped before names are compared, so this row 3 clashes with row
    // 2.
    add(form, " Firm Order ");
    add(form, "");
    add(form, "");
    // Each step is a row, its new name and the name to be told as duplicate. Row -1 tests the list
    // as typed. The second step only renames row 3, which ends the first clash, and saves nothing.
    // The third gives stored row 1 the name of row 0, so the next refusal comes from a renamed
    // source and not from a new one.
    for (const auto &[row, name, told] :
         {std::tuple(-1, "", "Firm Order"), std::tuple(3, "Standing Order", ""),
          std::tuple(1, "Approval Plan", "Approval Plan")}) {
      if (row >= 0)
        form.SetCell(row, 0, name);
      if (!*told)
        continue;
      SCOPED_TRACE(told);
      Scripted().ClearRequests();
      Scripted().AnswerMessage(mrOk);
      form.SaveButton->click();
      EXPECT_EQ(Scripted().Messages(),
                QStringList({QStringLiteral("Duplicate source of selection name:  ") + told}));
      EXPECT_EQ(Scripted().Beeps(), 1);
      EXPECT_TRUE(form.isVisible());
      EXPECT_EQ(sources(), demoSources) << "nothing is written";
    }
    // With its stored name back, row 1 no longer clashes. The save now writes rows 2 and 3 as 100
    // and 101 and leaves out the two nameless ones.
    form.SetCell(1, 0, "Patron Request");
    Scripted().ClearRequests();
    form.SaveButton->click();
    EXPECT_EQ(Scripted().Messages(), QStringList());
    EXPECT_FALSE(form.isVisible());
  });
  EXPECT_EQ(sources(), demoSources + QStringList({"100|Firm Order|0|1", "101|Standing Order|0|1"}));
}

TEST_F(SourceOfSelectionTest, AUsedSourceIsMarkedDeletedAndAnUnusedOneIsDeleted)
{
  open([&](TSourceOfSelectionForm &form) {
    // The lower row goes first, so that the other one is still row 0.
    deleteRow(form, 1);
    deleteRow(form, 0);
    Scripted().AnswerMessage(mrYes); // exit without saving
    form.CancelButton->click();
  });
  EXPECT_EQ(sources(), demoSources) << "Cancel keeps both";
  open([&](TSourceOfSelectionForm &form) {
    deleteRow(form, 1);
    deleteRow(form, 0);
    EXPECT_EQ(form.RowCount(), 0);
    form.SaveButton->click();
  });
  // An order line names Approval Plan, so its row stays with the deleted mark set to 1. Nothing
  // uses Patron Request, and its row is gone.
  EXPECT_EQ(sources(), QStringList({"1|Approval Plan|1|1", "3|Gift|1|1", "4|Faculty Request|0|2"}));
  open([&](TSourceOfSelectionForm &form) { EXPECT_EQ(form.RowCount(), 0); });
}

TEST_F(SourceOfSelectionTest, NamesAreStoredTrimmedAndAnEmptyNameIsNotWritten)
{
  open([&](TSourceOfSelectionForm &form) {
    add(form, "   Standing Order  ");
    // Blanks alone trim to an empty name. Such a row is passed over without a message and does not
    // keep the form from closing.
    add(form, "   ");
    TListDriver(form.Grid).Type(1, 0, "");
    form.SaveButton->click();
    EXPECT_FALSE(form.isVisible());
  });
  EXPECT_EQ(sources(), QStringList({"1|Approval Plan|0|1", "2|Patron Request|0|1", "3|Gift|1|1",
                                    "4|Faculty Request|0|2", "100|Standing Order|0|1"}))
      << "the cleared source keeps its stored name";
}

TEST_F(SourceOfSelectionTest, AFailedSaveBringsTheDeletionsBackAndTheNextSaveWritesThem)
{
  testsupport::SweepListSave<TSourceOfSelectionForm>(
      FPath, {.OpenFresh =
                  [&](const std::function<void(TSourceOfSelectionForm &)> &drive) {
                    // A run that succeeds changes the table, so each run starts from the demo rows
                    // again.
                    reconnectToFreshDatabase();
                    open(drive);
                  },
              .Edit =
                  [](TSourceOfSelectionForm &form) {
                    deleteRow(form, 1);
                    deleteRow(form, 0);
                    // The dialog waits for the user again, as before a click on Save.
                    QCoreApplication::processEvents();
                    // A new row beside the deletions shows what a failed save does with each: the
                    // row stays in the list in both cases below, while the deletions may come
                    // back.
                    add(form, "Blanket Order");
                  },
              .Save = [](TSourceOfSelectionForm &form) { form.SaveButton->click(); },
              .After =
                  [&](TSourceOfSelectionForm &form, const testsupport::TFaultPoint &point) {
                    // The first statement is the duplicate check's read: the deletions stay
                    // pending. A failure of the save itself brings them back.
                    if (point.Number == 0)
                      return;
                    const bool pending = point.Number == 1;
                    EXPECT_EQ(TListDriver(form.Grid).Column(),
                              pending ? QStringList({"Blanket Order"})
                                      : QStringList({"Approval Plan", "Patron Request", "Blanket Order"}))
                        << "the list shows what the next save writes";
                    // After error 3113 only the list is checked, and no second save is tried.
                    if (point.ErrorCode == 3113)
                      return;
                    // The next save stores exactly what the list shows.
                    form.SaveButton->click();
                    EXPECT_FALSE(form.isVisible());
                    // Deletions still pending are carried out by this second save: Approval Plan
                    // is marked and Patron Request removed. Deletions brought back are forgotten,
                    // so the four demo rows stay and only Blanket Order is added.
                    EXPECT_EQ(sources(), pending
                                             ? QStringList({"1|Approval Plan|1|1", "3|Gift|1|1",
                                                            "4|Faculty Request|0|2", "100|Blanket Order|0|1"})
                                             : demoSources + QStringList({"100|Blanket Order|0|1"}));
                  }});
}

} // namespace
