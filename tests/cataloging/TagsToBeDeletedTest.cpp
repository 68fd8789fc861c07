/*
 * Opens the dialog of tag deletion rules on the demo database, works its grid and buttons as a
 * user would, and checks both what the grid shows and what TAGS_TO_BE_DELETED holds afterwards.
 * Tests hand open a function that receives the live dialog; queries made once open has returned
 * see what Save left behind. Message boxes are answered through Scripted, so an answer has to be
 * queued before the click that brings the box up.
 */
#include "cataloging/CatTagsToBeDeleted.h"
#include "core/ListPane.h"
#include "core/NodeKeys.h"
#include "platform/ui/Components.h"
#include "platform/ui/VirtualTree.h"
#include "tests/cataloging/SaveSweep.h"
#include "tests/support/Printers.h"
#include "tests/support/dialogs/DemoMainWindow.h"
#include "tests/support/dialogs/ListDriver.h"
#include "tests/support/ui/ScriptedInteraction.h"

namespace {

using testsupport::Scripted;
using testsupport::TListDriver;

const QString invalid = QStringLiteral("There is at least one tag that has no indicator or subfield.");

// The demo's rules: 1 OCoLC 035 (blank, blank, a) and 2 DLC 938 (*, *, abn).
class TagsToBeDeletedTest : public TDemoMainWindowTest {
protected:
  void open(const std::function<void(TCatTagsToBeDeletedDlg &)> &drive)
  {
    Open<TCatTagsToBeDeletedDlg>(NodeKey::CatTagsToBeDeleted, drive);
  }
  // Sorted by TAG_ID, so a rule added with a higher id than the demo's comes last; the cells of a
  // row are joined by '|'.
  QStringList stored() const
  {
    return Rows("select TAG_ID, INCOMING_003, TAG, FIRST_INDICATOR, SECOND_INDICATOR, SUBFIELDS from "
                "TAGS_TO_BE_DELETED order by TAG_ID");
  }
  static QStringList column(TCatTagsToBeDeletedDlg &dlg, int c) { return TListDriver(dlg.TagTree).Column(c); }
  // Fills the row from column 0 rightwards; a list shorter than the grid leaves the remaining
  // columns as they are.
  static void type(TCatTagsToBeDeletedDlg &dlg, int row, const QStringList &cells)
  {
    for (int c = 0; c < cells.size(); ++c)
      EXPECT_TRUE(TListDriver(dlg.TagTree).Type(row, c, cells[c]));
  }
};

TEST_F(TagsToBeDeletedTest, OpensFromItsNodeWithTheRulesAndWhoSavedThem)
{
  open([](TCatTagsToBeDeletedDlg &dlg) {
    EXPECT_EQ(dlg.Caption(), "Tags to be Deleted");
    EXPECT_EQ(dlg.HelpContext(), 2044);
    QStringList headings;
    for (int c = 0; c < dlg.TagTree->Header().ColumnCount(); ++c)
      headings << dlg.TagTree->Header().Column(c)->Text();
    EXPECT_EQ(headings, QStringList({"Source (003)", "Tag", "Indicator One", "Indicator Two", "Subfields"}));
    EXPECT_EQ(column(dlg, 0), QStringList({"OCoLC", "DLC"}));
    EXPECT_EQ(column(dlg, 1), QStringList({"035", "938"})) << "a tag with its leading zeros";
    EXPECT_EQ(column(dlg, 4), QStringList({"a", "abn"}));
    EXPECT_EQ(dlg.StatusBar->SimpleText(), "Last modified at 1/15/2026 10:30:00 AM by Demo Administrator");
  });
  exec("delete from TAGS_TO_BE_DELETED");
  open([](TCatTagsToBeDeletedDlg &dlg) {
    EXPECT_EQ(dlg.Tags->RowCount(), 0);
    EXPECT_EQ(dlg.StatusBar->SimpleText(), "NOT SET!");
  });
}

TEST_F(TagsToBeDeletedTest, ANewRuleIsTag999WithANewIdAndItsSourceIsEdited)
{
  open([](TCatTagsToBeDeletedDlg &dlg) {
    dlg.AddTagButton->click();
    TListDriver grid(dlg.TagTree);
    // The two demo rules fill rows 0 and 1, so the new rule is row 2.
    EXPECT_EQ(grid.EditedRow(), 2);
    EXPECT_EQ(grid.EditedColumn(), 0);
    EXPECT_EQ(column(dlg, 1).last(), "999");
    // The new id has to lie above the stored ids 1 and 2, or it would collide with one of them.
    EXPECT_GT(dlg.Tags->Row(2).Fields.value("TAG_ID").toInt(), 2);
  });
}

TEST_F(TagsToBeDeletedTest, ATagThatIsNoNumberOrMinusOneLeavesTheTag)
{
  // Refused input leaves 938 in the cell. Accepted numbers are padded to three digits, so 35 shows
  // as 035 and 0 as 000, while -5 is taken and shown unpadded; of the negatives here only -1 is
  // refused.
  struct Case {
    const char *typed;
    const char *shown;
  } cases[] = {{"-1", "938"},  {"abc", "938"}, {"", "938"},  {"-5", "-5"},
               {"245", "245"}, {"0", "000"},   {"35", "035"}};
  open([&](TCatTagsToBeDeletedDlg &dlg) {
    for (const Case &c : cases) {
      SCOPED_TRACE(c.typed);
      EXPECT_TRUE(TListDriver(dlg.TagTree).Type(1, 1, QString::fromLatin1(c.typed)));
      EXPECT_EQ(column(dlg, 1)[1], c.shown);
      // Puts 938 back, so each case starts from the same tag and a refused entry can be told from
      // an accepted one.
      EXPECT_TRUE(TListDriver(dlg.TagTree).Type(1, 1, "938"));
    }
  });
}

TEST_F(TagsToBeDeletedTest, ARuleWithoutIndicatorsBlocksSaveButBlanksCount)
{
  open([](TCatTagsToBeDeletedDlg &dlg) {
    dlg.AddTagButton->click();
    // Adding leaves the source cell in edit mode; that edit is ended before the cells are typed
    // one by one.
    dlg.TagTree->CancelEditNode();
    type(dlg, 2, {"RLIN", "500", "", "", "a"});
    Scripted().AnswerMessage(mrOk);
    dlg.SaveBtn->click();
    EXPECT_EQ(Scripted().Messages(), QStringList({invalid}));
    EXPECT_EQ(Scripted().Requests(testsupport::Request::Message).front().type, mtError);
    EXPECT_TRUE(dlg.isVisible());
    // A single blank is a valid indicator, whereas the empty string typed above is a missing one.
    type(dlg, 2, {"RLIN", "500", " ", " ", "a"});
    dlg.SaveBtn->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  const QStringList rows = stored();
  ASSERT_EQ(rows.size(), 3);
  // Only the end of the row is compared, because the new TAG_ID in front of it is not a fixed
  // number.
  EXPECT_TRUE(rows[2].endsWith("|RLIN|500| | |a")) << rows[2].toStdString();
}

TEST_F(TagsToBeDeletedTest, SaveRewritesTheTableWithOneAuditForEveryRow)
{
  open([](TCatTagsToBeDeletedDlg &dlg) {
    for (int i = 0; i < 2; ++i) {
      dlg.AddTagButton->click();
      dlg.TagTree->CancelEditNode();
      type(dlg, dlg.Tags->RowCount() - 1, {QStringLiteral("SRC%1").arg(i), "650", "*", "0", "ax"});
    }
    // The rows are now OCoLC, DLC, SRC0 and SRC1, so removing 0, 1 and 3 in one go must leave
    // SRC0.
    TListDriver(dlg.TagTree).Select({0, 1, 3});
    dlg.RemoveTagButton->click();
    EXPECT_EQ(column(dlg, 0), QStringList({"SRC0"}));
    dlg.SaveBtn->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  EXPECT_EQ(Rows("select INCOMING_003 from TAGS_TO_BE_DELETED"), QStringList({"SRC0"}));

  // This row carries another user and an old timestamp. Saving without an edit must still restamp
  // it, which shows that the save writes every row and not just changed ones.
  exec("insert into TAGS_TO_BE_DELETED (TAG_ID, TAG, FIRST_INDICATOR, SECOND_INDICATOR, SUBFIELDS, "
       "INCOMING_003, MODIFIED_BY, TIMESTAMP) values (90, 100, '1', ' ', 'a', 'X', 7, "
       "to_date('2020-01-01', 'YYYY-MM-DD'))");
  open([](TCatTagsToBeDeletedDlg &dlg) { dlg.SaveBtn->click(); });
  EXPECT_EQ(Rows("select count(distinct MODIFIED_BY || '/' || TIMESTAMP) from TAGS_TO_BE_DELETED"),
            QStringList({"1"}));
  EXPECT_EQ(Rows("select count(*) from TAGS_TO_BE_DELETED where MODIFIED_BY = 7"), QStringList({"0"}));
}

TEST_F(TagsToBeDeletedTest, AFailedSaveIsUndoneToldAndKeepsTheDialogOpen)
{
  SweepDialogSave<TCatTagsToBeDeletedDlg>(
      FPath, {.OpenFresh =
                  [&](const std::function<void(TCatTagsToBeDeletedDlg &)> &drive) {
                    // Every opening starts from a fresh database, so no run meets rows that an
                    // earlier run saved.
                    reconnectToFreshDatabase();
                    open(drive);
                  },
              .Edit =
                  [](TCatTagsToBeDeletedDlg &dlg) {
                    TListDriver(dlg.TagTree).Select({0});
                    dlg.RemoveTagButton->click();
                    dlg.AddTagButton->click();
                    dlg.TagTree->CancelEditNode();
                    // With row 0 removed, DLC has moved up to row 0 and the added rule is row 1.
                    type(dlg, 1, {"RLIN", "500", "1", "0", "a"});
                  },
              .Save = [](TCatTagsToBeDeletedDlg &dlg) { dlg.SaveBtn->click(); },
              .Told = QStringLiteral("Database was not updated"),
              .Kept =
                  [](TCatTagsToBeDeletedDlg &dlg) {
                    EXPECT_EQ(column(dlg, 0), QStringList({"DLC", "RLIN"}));
                  }});
}

} // namespace
