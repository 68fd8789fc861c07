/*
 * Drives the dialogs for the tags of the user-defined search and of the UDC search through the
 * demo's main window, and checks what they leave in INDEX_RULES. A test opens a dialog from its
 * node and edits the tag tree by row and column; those that save then compare the stored rows with
 * the expected ones. A save that succeeds closes the dialog, so its visibility tells whether the
 * save went through. Both dialogs share the base TTagsIndexedForSearchDlg, which the helpers take
 * so that they serve either one.
 */
#include "cataloging/TagsIndexedForSearch.h"
#include "core/ListPane.h"
#include "core/NodeKeys.h"
#include "platform/oracle/Session.h"
#include "platform/ui/Components.h"
#include "platform/ui/VirtualTree.h"
#include "tests/cataloging/SaveSweep.h"
#include "tests/support/Printers.h"
#include "tests/support/db/FaultSweep.h"
#include "tests/support/dialogs/DemoMainWindow.h"
#include "tests/support/dialogs/ListDriver.h"
#include "tests/support/ui/ScriptedInteraction.h"

namespace {

using testsupport::Scripted;
using testsupport::TListDriver;

const QString invalid = QStringLiteral("There is at least one tag that has no indicator or subfield.");

// The demo's tags: ZTAG 245 (* * ab) and 650 (* 0 axyz), UDC 080 (* * a), and three call number
// entries.
class TagsIndexedForSearchTest : public TDemoMainWindowTest {
protected:
  // The index name must be given padded with blanks to ten characters, as in "UDC       ". A row
  // comes back as one string with its columns joined by "|", such as "1|245|*|*|ab|1".
  QStringList stored(const QString &indexName) const
  {
    return Rows(
        "select LINE_NUMBER, TAG, IND1, IND2, SUBFIELDS, MODIFIED_BY from INDEX_RULES where ID_TYPE = 101 "
        "and RULE_NUMBER = 1 and IO = 'T' and INDEX_NAME = '" +
        indexName + "' order by LINE_NUMBER");
  }
  // The call number rules live in the same table under other IO values. They are read before and
  // after a save to show that saving tags leaves them alone.
  QStringList callNumberRules() const
  {
    return Rows(
        "select RULE_NUMBER, LINE_NUMBER, IO, TAG from INDEX_RULES where IO in ('I', 'O') order by 1, 2");
  }
  static QStringList tags(TTagsIndexedForSearchDlg &dlg) { return TListDriver(dlg.TagTree).Column(0); }

  // Types the four cells of a row.
  static void type(TTagsIndexedForSearchDlg &dlg, int row, const QStringList &cells)
  {
    // A shorter list changes just the leading cells: {""} clears the tag of a row and leaves its
    // indicators and subfields as they were.
    for (int c = 0; c < cells.size(); ++c)
      EXPECT_TRUE(TListDriver(dlg.TagTree).Type(row, c, cells[c]));
  }
};

TEST_F(TagsIndexedForSearchTest, BothDialogsOpenFromTheirNodesWithTheirOwnTags)
{
  Open<TTagsIndexedForZSearchDlg>(
      NodeKey::CatTagsIndexedForUserDefinedSearch, [](TTagsIndexedForZSearchDlg &dlg) {
        EXPECT_EQ(dlg.Caption(), "Tags Indexed for User Defined Search");
        EXPECT_EQ(dlg.HelpContext(), 2046);
        EXPECT_EQ(tags(dlg), QStringList({"245", "650"}));
        EXPECT_EQ(TListDriver(dlg.TagTree).Column(3), QStringList({"ab", "axyz"}));
        // The rest of the text depends on when the rules were last changed, so the start alone is
        // compared.
        EXPECT_TRUE(dlg.StatusBar->SimpleText().startsWith("Last modified at "))
            << dlg.StatusBar->SimpleText().toStdString();
      });
  Open<TTagsIndexedForUDCSearchDlg>(NodeKey::CatTagsIndexedForUDCSearch,
                                    [](TTagsIndexedForUDCSearchDlg &dlg) {
                                      EXPECT_EQ(dlg.Caption(), "Tags Indexed for UDC Search");
                                      EXPECT_EQ(dlg.HelpContext(), 2069);
                                      EXPECT_EQ(tags(dlg), QStringList({"080"}));
                                    });
  // Without stored tags the dialog must still offer one blank row, and the status bar must say
  // that nothing is set.
  exec("delete from INDEX_RULES where IO = 'T'");
  Open<TTagsIndexedForUDCSearchDlg>(NodeKey::CatTagsIndexedForUDCSearch,
                                    [](TTagsIndexedForUDCSearchDlg &dlg) {
                                      EXPECT_EQ(tags(dlg), QStringList({""})) << "a row to type into";
                                      EXPECT_EQ(dlg.StatusBar->SimpleText(), "NOT SET!");
                                    });
}

TEST_F(TagsIndexedForSearchTest, BlankTagsAreLeftOutAndTheirLinesStayUnused)
{
  const QStringList udc = stored("UDC       ");
  const QStringList callNumbers = callNumberRules();
  Open<TTagsIndexedForZSearchDlg>(NodeKey::CatTagsIndexedForUserDefinedSearch,
                                  [](TTagsIndexedForZSearchDlg &dlg) {
                                    // The new rows get the indexes 2 to 4, after the demo's 245
                                    // and 650. CancelEditNode ends an edit begun by the button
                                    // before the next row is added.
                                    for (int i = 0; i < 3; ++i) {
                                      dlg.AddTagButton->click();
                                      dlg.TagTree->CancelEditNode();
                                    }
                                    // The tag alone decides whether a row counts as blank: this
                                    // one has indicators and a subfield but is still left out.
                                    type(dlg, 2, {"   ", "*", "*", "a"});
                                    type(dlg, 3, {"100", "1", "*", "a"});
                                    type(dlg, 4, {"700", "*", "*", "ad"});
                                    dlg.SaveBtn->click();
                                    EXPECT_FALSE(dlg.isVisible());
                                  });
  EXPECT_EQ(stored("ZTAG      "),
            QStringList({"1|245|*|*|ab|1", "2|650|*|0|axyz|1", "4|100|1|*|a|1", "5|700|*|*|ad|1"}));
  // A save replaces the tags of its own index; those of the other search and the call number rules
  // must stay as they were.
  EXPECT_EQ(stored("UDC       "), udc);
  EXPECT_EQ(callNumberRules(), callNumbers);
}

TEST_F(TagsIndexedForSearchTest, RemoveMovesTheLastTagIntoThePlaceOfTheRemovedOne)
{
  Open<TTagsIndexedForZSearchDlg>(NodeKey::CatTagsIndexedForUserDefinedSearch,
                                  [](TTagsIndexedForZSearchDlg &dlg) {
                                    dlg.AddTagButton->click();
                                    dlg.TagTree->CancelEditNode();
                                    type(dlg, 2, {"500", "*", "*", "a"});
                                    TListDriver(dlg.TagTree).Select({0});
                                    dlg.RemoveTagButton->click();
                                    // The rows were 245, 650, 500. Removing row 0 puts 500 in its
                                    // place instead of moving the others up, so the order changes.
                                    EXPECT_EQ(tags(dlg), QStringList({"500", "650"}));
                                    // No row is selected anew here: a removal must leave the tree
                                    // in a state where the next click removes another row.
                                    dlg.RemoveTagButton->click();
                                    dlg.RemoveTagButton->click();
                                    EXPECT_EQ(tags(dlg), QStringList());
                                    // Saving an empty tree is allowed and deletes the stored tags
                                    // of this index.
                                    dlg.SaveBtn->click();
                                  });
  EXPECT_EQ(stored("ZTAG      "), QStringList());
}

TEST_F(TagsIndexedForSearchTest, ATagWithoutSubfieldsBlocksSaveButAnEmptyRowDoesNot)
{
  const QStringList before = stored("UDC       ");
  Open<TTagsIndexedForUDCSearchDlg>(
      NodeKey::CatTagsIndexedForUDCSearch, [](TTagsIndexedForUDCSearchDlg &dlg) {
        dlg.AddTagButton->click();
        dlg.TagTree->CancelEditNode();
        type(dlg, 1, {"084", "*", "*", ""});
        // The answer is queued before the click, because the message comes up while the click is
        // still being handled.
        Scripted().AnswerMessage(mrOk);
        dlg.SaveBtn->click();
        EXPECT_EQ(Scripted().Messages(), QStringList({invalid}));
        EXPECT_EQ(Scripted().Requests(testsupport::Request::Message).front().type, mtError);
        EXPECT_TRUE(dlg.isVisible());
        // With the tag cleared the row counts as empty although its indicators are still "*", so
        // the same dialog can now be saved.
        type(dlg, 1, {""});
        dlg.SaveBtn->click();
        EXPECT_FALSE(dlg.isVisible());
      });
  EXPECT_EQ(stored("UDC       "), before);
}

// The user-defined search tells "Database was not updated" after a beep, the UDC search the
// error's own message; both stay open with the tags typed.
TEST_F(TagsIndexedForSearchTest, AFailedSaveIsUndoneToldAndKeepsTheDialogOpen)
{
  for (const bool udc : {false, true}) {
    SCOPED_TRACE(udc ? "UDC" : "user defined");
    // The base class as template argument lets one set of steps serve both dialogs; OpenFresh
    // alone chooses which one is opened.
    SweepDialogSave<TTagsIndexedForSearchDlg>(
        FPath, {.OpenFresh =
                    [&](const std::function<void(TTagsIndexedForSearchDlg &)> &drive) {
                      // A fresh database for each opening keeps rows stored in an earlier round
                      // from changing the starting tags.
                      reconnectToFreshDatabase();
                      if (udc)
                        Open<TTagsIndexedForUDCSearchDlg>(NodeKey::CatTagsIndexedForUDCSearch, drive);
                      else
                        Open<TTagsIndexedForZSearchDlg>(NodeKey::CatTagsIndexedForUserDefinedSearch, drive);
                    },
                .Edit =
                    [](TTagsIndexedForSearchDlg &dlg) {
                      dlg.AddTagButton->click();
                      dlg.TagTree->CancelEditNode();
                      // The new row is the last one, but its index differs: 2 after the two
                      // user-defined tags, 1 after the single UDC tag.
                      type(dlg, int(dlg.Tags->RowCount()) - 1, {"651", "*", "0", "a"});
                    },
                .Save = [](TTagsIndexedForSearchDlg &dlg) { dlg.SaveBtn->click(); },
                .Told = udc ? QString() : QStringLiteral("Database was not updated"),
                .Beeps = !udc,
                .Kept = [](TTagsIndexedForSearchDlg &dlg) { EXPECT_EQ(tags(dlg).last(), "651"); }});
  }
}

} // namespace
