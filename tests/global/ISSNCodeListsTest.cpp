/*
 * Tests the grid dialogs for authorized characters, validation articles and category merge rules,
 * which share the base TCodeListDialog. The fixture's select and add work on that base, so each
 * test edits rows in the same way and then clicks Save. Edits stay in the grid until Save, and the
 * stored rows are read with one fixed query per table. Each dialog is tested for showing,
 * validating and replacing its rows and for failed saves, where the table and the edits must both
 * survive. A plain test covers the mapping between category texts and characters that the merge
 * rules rely on.
 */
#include "core/NodeKeys.h"
#include "global/AuthChars.h"
#include "global/CategoryMergeRules.h"
#include "global/ISSNArticles.h"
#include "global/ISSNCategories.h"
#include "platform/oracle/Session.h"
#include "platform/ui/Components.h"
#include "tests/global/CountryListTest.h"
#include "tests/support/Printers.h"
#include "tests/support/db/FaultSweep.h"
#include "tests/support/dialogs/ListDriver.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <gtest/gtest.h>

namespace {

using testsupport::Scripted;

// Sorted by both columns, so that the expected list does not depend on the order in which a save
// writes the rows.
const QString charRows = QStringLiteral("select ALPHABET, AUTHORIZED_CHARACTER, MODIFIED_BY from "
                                        "AUTHORIZED_CHARACTER order by ALPHABET, AUTHORIZED_CHARACTER");
// Sorted by the normalized form first, so the expected order follows the sort keys and not the
// articles as written.
const QString articleRows = QStringLiteral(
    "select ARTICLE, ARTICLE_NORMALIZED, OPERATOR_ID from ISSN_ARTICLE order by ARTICLE_NORMALIZED, ARTICLE");
// The categories come back as their stored characters, for example "0|1|...", not as the texts
// shown in the grid.
const QString ruleRows =
    QStringLiteral("select INCOMING_CATEGORY, EXISTING_CATEGORY, RULE_DESCRIPTION, MERGE_RULE, "
                   "MODIFIED_BY from CATEGORY_MERGE_RULE order by INCOMING_CATEGORY, EXISTING_CATEGORY");
// One message serves all the reasons for refusing a character row, so the cases below differ just
// in their input.
const QString charsRefused =
    QStringLiteral("There is at least one entry with a blank Alphabet or UTF-8 Character or an "
                   "Alphabet consisting of more than one character.");
// A blank description, a blank rule and a missing category all lead to this text.
const QString rulesIncomplete =
    QStringLiteral("There is at least one entry with a blank description, merge rule, or category.");
const QString rulesRepeated =
    QStringLiteral("Each rule must have a unique combination of incoming category and existing category.");

// Works on the common base of the dialogs, so the same two helpers serve all three of them.
class ISSNCodeListsTest : public TCountryListTest {
protected:
  static void select(TCodeListDialog &dlg, int row, bool add = false)
  {
    // A plain call leaves one row selected; with add the row joins those selected before, which is
    // how several rows are deleted at once.
    if (!add)
      dlg.Grid->ClearSelection();
    dlg.Grid->SetSelected(nthNode(dlg.Grid, row), true);
    dlg.Grid->SetFocusedNode(nthNode(dlg.Grid, row));
  }

  // Adds a row and fills its cells.
  static void add(TCodeListDialog &dlg, const QStringList &cells)
  {
    dlg.AddButton->click();
    // Adding a row starts editing its first cell. The editor is closed before the cells are set,
    // so that its content cannot overwrite them later.
    dlg.Grid->CancelEditNode();
    // The new row is the last one, and the cells are filled from the left; columns beyond the list
    // keep what the new row had.
    for (int c = 0; c < cells.size(); ++c)
      dlg.SetCell(dlg.RowCount() - 1, c, cells[c]);
  }
};

TEST_F(ISSNCodeListsTest, AuthorizedCharactersOpenFromTheirNodeByAlphabet)
{
  Open<TAuthCharactersForm>(NodeKey::GlobalAuthorizedCharacters, [&](TAuthCharactersForm &dlg) {
    EXPECT_EQ(dlg.Caption(), "Edit Authorized Characters");
    EXPECT_EQ(dlg.AuthCharactersGroupBox->title(), "Authorized Characters");
    EXPECT_EQ(column(dlg.Grid), QStringList({"C", "G", "L"}));
    EXPECT_EQ(column(dlg.Grid, 1), QStringList({"ж", "λ", "é"}));
    EXPECT_EQ(dlg.StatusBar->SimpleText(), "Last modified at 2/5/2026 11:01:00 AM by Demo Administrator");
  });
}

// Each case adds one row to the three stored ones. The alphabet must be exactly one character and
// not blank, the character must not be blank.
TEST_F(ISSNCodeListsTest, AuthorizedCharactersNeedOneCharacterAlphabetsAndACharacter)
{
  const struct {
    const char *alphabet;
    const char *character;
    bool saved;
  } cases[] = {{"LL", "a", false}, {" ", "a", false}, {"L", "  ", false},
               {" L", "a", false}, {"Ω", "ω", true},  {"𝔄", "a", true}};
  // " L" is refused because the space counts as a character. "𝔄" is accepted although it takes two
  // UTF-16 units in a QString, so the length has to be counted in characters and not in units.
  for (const auto &c : cases) {
    SCOPED_TRACE(c.alphabet);
    // A saved case would leave its row behind, so each starts again from three rows.
    reconnectToFreshDatabase();
    Open<TAuthCharactersForm>(NodeKey::GlobalAuthorizedCharacters, [&](TAuthCharactersForm &dlg) {
      add(dlg, {c.alphabet, c.character});
      if (!c.saved)
        Scripted().AnswerMessage(mrOk);
      dlg.SaveButton->click();
      EXPECT_EQ(Scripted().Messages(), c.saved ? QStringList() : QStringList({charsRefused}));
      if (!c.saved) {
        EXPECT_EQ(Scripted().Requests(testsupport::Request::Message)[0].type, mtError);
      }
      EXPECT_TRUE(dlg.IsModal()) << "the list stays open";
      Scripted().ClearRequests();
    });
    // Three rows and the new one after a save; a refusal stores nothing, not even the valid rows
    // again.
    EXPECT_EQ(Rows(charRows).size(), c.saved ? 4 : 3);
  }
}

TEST_F(ISSNCodeListsTest, AuthorizedCharactersReplaceTheTableAndAnEmptyListEmptiesIt)
{
  Open<TAuthCharactersForm>(NodeKey::GlobalAuthorizedCharacters, [&](TAuthCharactersForm &dlg) {
    // Row 1 is the alphabet G.
    select(dlg, 1);
    dlg.DeleteButton->click();
    EXPECT_EQ(column(dlg.Grid), QStringList({"C", "L"}));
    EXPECT_EQ(Rows(charRows).size(), 3) << "nothing is written before Save";
    // The spaces around the character are kept: a value that is not entirely blank is stored as
    // typed.
    add(dlg, {"L", " ü "});
    dlg.SaveButton->click();
    EXPECT_TRUE(Scripted().Messages().isEmpty());
  });
  // " ü " comes before "é" because it begins with a space. The second column separates two rows of
  // the same alphabet, which is allowed.
  EXPECT_EQ(Rows(charRows), QStringList({"C|ж|1", "L| ü |1", "L|é|1"}));

  Open<TAuthCharactersForm>(NodeKey::GlobalAuthorizedCharacters, [&](TAuthCharactersForm &dlg) {
    // The number of rows is taken once at the start and row 0 deleted each time, so the loop ends
    // even if a deletion fails, and the check below reports it.
    for (int i = dlg.RowCount(); i > 0; --i) {
      select(dlg, 0);
      dlg.DeleteButton->click();
    }
    EXPECT_EQ(dlg.RowCount(), 0);
    dlg.SaveButton->click();
    EXPECT_TRUE(Scripted().Messages().isEmpty());
  });
  EXPECT_TRUE(Rows(charRows).isEmpty());
  Open<TAuthCharactersForm>(NodeKey::GlobalAuthorizedCharacters, [&](TAuthCharactersForm &dlg) {
    // The modification text comes from the rows; with the table empty there is none to take it
    // from.
    EXPECT_EQ(dlg.StatusBar->SimpleText(), "NOT SET!");
  });
}

// A save replaces the table, so a fault after the deletion would lose rows unless everything is
// undone. The test deletes one row and adds another to have both kinds of write.
TEST_F(ISSNCodeListsTest, EveryFailedSaveOfTheAuthorizedCharactersKeepsTheTableAndTheEdits)
{
  testsupport::SweepSaveFaults([&](testsupport::TFaultPoint &point) {
    reconnectToFreshDatabase();
    Open<TAuthCharactersForm>(NodeKey::GlobalAuthorizedCharacters, [&](TAuthCharactersForm &dlg) {
      select(dlg, 0);
      dlg.DeleteButton->click();
      add(dlg, {"L", "ü"});
      testsupport::SaveUnderFault(point, FPath, [&] { dlg.SaveButton->click(); });
      if (point.Number && point.ErrorCode != 3113 && point.Told) {
        EXPECT_EQ(Scripted().Messages(), QStringList({"Error while Saving!  The database was not updated"}));
        // C was deleted and a second L added, and the grid still shows exactly that.
        EXPECT_EQ(column(dlg.Grid), QStringList({"G", "L", "L"})) << "the edits stay";
      }
      Scripted().ClearRequests();
    });
  });
}

TEST_F(ISSNCodeListsTest, ArticlesOpenFromTheirNodeAndSaveTheirSortKeysAndClose)
{
  Open<TISSNArticlesForm>(NodeKey::GlobalValidationArticles, [&](TISSNArticlesForm &dlg) {
    EXPECT_EQ(dlg.Caption(), "ISSN Validation Articles");
    EXPECT_EQ(column(dlg.Grid), QStringList({"Der", "Les", "The"}));
    EXPECT_EQ(dlg.StatusBar->SimpleText(), "Last modified at 2/5/2026 12:02:00 PM by Demo Administrator");
    // Every selected row goes.
    select(dlg, 0);
    // With add set, rows 1 and 2 join row 0, and one click on Delete removes all three.
    select(dlg, 1, true);
    select(dlg, 2, true);
    dlg.DeleteButton->click();
    EXPECT_EQ(dlg.RowCount(), 0);
    add(dlg, {"  "});
    Scripted().AnswerMessage(mrOk);
    dlg.SaveButton->click();
    EXPECT_EQ(Scripted().Messages(),
              QStringList({"Sorry, blank articles are not allowed.  Please make changes and resave."}));
    EXPECT_TRUE(dlg.IsModal());
    // The refused blank article is row 0, as the list was empty before it. It is corrected in
    // place, and the next Save checks it again.
    dlg.SetCell(0, 0, "Él");
    add(dlg, {"a"});
    dlg.SaveButton->click();
    // Unlike the list of authorized characters, this dialog closes after a save.
    EXPECT_FALSE(dlg.IsModal());
  });
  // The sort key is derived at saving: "Él" loses its accent and becomes "EL", "a" becomes "A".
  EXPECT_EQ(Rows(articleRows), QStringList({"a|A|1", "Él|EL|1"}));
}

TEST_F(ISSNCodeListsTest, ArticlesKeepTheirNormalisedFormsWithoutAMappingFile)
{
  // Asserted, because with the file still there the test would check the ordinary case.
  ASSERT_TRUE(QFile::remove(FDir.filePath(QStringLiteral("mapfile.map"))));
  // Connects after the file was removed, so that the session starts without the mapping.
  connect(QStringLiteral("admin"), StaffPassword, 0, 1); // the missing file is told once
  Scripted().ClearRequests();
  Open<TISSNArticlesForm>(NodeKey::GlobalValidationArticles, [&](TISSNArticlesForm &dlg) {
    // Row 2 is "The". Its text changes to "Das" while its stored form THE stays.
    dlg.SetCell(2, 0, "Das");
    add(dlg, {"Los"});
    dlg.SaveButton->click();
    EXPECT_TRUE(Scripted().Messages().isEmpty());
  });
  // "Los" is new and has no earlier form to keep; it gets three blanks, which sort before the
  // letters. "Das" comes last because it is sorted by THE.
  EXPECT_EQ(Rows(articleRows), QStringList({"Los|   |1", "Der|DER|1", "Les|LES|1", "Das|THE|1"}));
}

TEST_F(ISSNCodeListsTest, EveryFailedSaveOfTheArticlesKeepsTheTableAndTheDialogOpen)
{
  testsupport::SweepSaveFaults([&](testsupport::TFaultPoint &point) {
    reconnectToFreshDatabase();
    Open<TISSNArticlesForm>(NodeKey::GlobalValidationArticles, [&](TISSNArticlesForm &dlg) {
      // Row 1 is "Les".
      select(dlg, 1);
      dlg.DeleteButton->click();
      add(dlg, {"El"});
      testsupport::SaveUnderFault(point, FPath, [&] { dlg.SaveButton->click(); });
      if (point.Number && point.ErrorCode != 3113 && point.Told) {
        EXPECT_TRUE(dlg.IsModal());
        // The new article is still at the end of the grid, where it was added; no sorting takes
        // place after a failed save.
        EXPECT_EQ(column(dlg.Grid), QStringList({"Der", "The", "El"}));
      }
      Scripted().ClearRequests();
    });
  });
}

// Needs no database or window, so it does without the fixture. The digit 7 has no category: the
// texts go from 6 to 8.
TEST(ISSNCategories, TextsAndCharactersMapBothWays)
{
  EXPECT_EQ(TISSNCategories::Texts(),
            QStringList({"0 fre", "1 leg", "2 val", "3 wrk", "4 reg", "5 can", "6 sup", "8 req", "9 cnd"}));
  EXPECT_EQ(TISSNCategories::CategoryText(u'8'), "8 req");
  EXPECT_EQ(TISSNCategories::CategoryText(u'7'), "");
  EXPECT_EQ(TISSNCategories::CategoryText(u' '), "");
  // The way back compares the whole text including its case, so "8 REQ" is unknown and gives a
  // blank.
  EXPECT_EQ(TISSNCategories::CategoryChar("8 req"), u'8');
  EXPECT_EQ(TISSNCategories::CategoryChar("8 REQ"), u' ');
}

TEST_F(ISSNCodeListsTest, MergeRulesShowTheirCategoriesAndStoreTheirCharacters)
{
  // A category without a text, to see how the dialog treats a stored character that it cannot
  // show.
  exec("insert into CATEGORY_MERGE_RULE (RULE_ID, INCOMING_CATEGORY, EXISTING_CATEGORY, RULE_DESCRIPTION, "
       "MERGE_RULE) values (9, '7', '0', 'Unknown category', 'Ask')");
  Open<TCategoryMergeRulesForm>(NodeKey::GlobalCategoryMergeRules, [&](TCategoryMergeRulesForm &dlg) {
    EXPECT_EQ(dlg.Caption(), "Category Merge Rules");
    // The unknown 7 is shown as an empty cell in the last row.
    EXPECT_EQ(column(dlg.Grid), QStringList({"0 fre", "2 val", "5 can", ""}));
    EXPECT_EQ(column(dlg.Grid, 1), QStringList({"1 leg", "8 req", "2 val", "0 fre"}));
    EXPECT_EQ(dlg.StatusBar->SimpleText(), "Last modified at 2/6/2026 9:00:00 AM by Demo Administrator");

    // A new rule's incoming category is chosen from the list of categories.
    dlg.AddButton->click();
    // Asserted because the next line uses the editor that Add has opened.
    ASSERT_TRUE(dlg.Grid->IsEditing());
    auto *combo = dynamic_cast<QComboBox *>(dlg.Grid->EditLink()->Control());
    ASSERT_NE(combo, nullptr);
    EXPECT_FALSE(combo->isEditable());
    // One entry for each of the nine texts; there is no blank one to choose.
    EXPECT_EQ(combo->count(), 9);
    combo->setCurrentIndex(combo->findText("8 req"));
    // Ends the edit and takes the choice over into the cell, where CancelEditNode would drop it.
    dlg.Grid->EndEditNode();
    // The new rule is row 4, after the four loaded ones.
    dlg.SetCell(4, 1, "1 leg");
    dlg.SetCell(4, 2, "Request over legacy ");
    dlg.SetCell(4, 3, "Keep both");
    dlg.SaveButton->click();
    EXPECT_TRUE(Scripted().Messages().isEmpty());
    EXPECT_FALSE(dlg.IsModal());
  });
  // The rule with the empty cell is saved with its 7 unchanged, so an unknown category is neither
  // refused nor lost. The texts chosen for the new rule are stored as 8 and 1, and the space at
  // the end of its description is kept.
  EXPECT_EQ(Rows(ruleRows),
            QStringList({"0|1|Free record over a legacy record|Keep the existing record|1",
                         "2|8|Validated record over a request|Replace the existing record|1",
                         "5|2|Cancelled record over a validated record|Merge the notes only|1",
                         "7|0|Unknown category|Ask|1", "8|1|Request over legacy |Keep both|1"}));
  Open<TCategoryMergeRulesForm>(NodeKey::GlobalCategoryMergeRules, [&](TCategoryMergeRulesForm &dlg) {
    EXPECT_EQ(column(dlg.Grid).last(), "8 req");
  });
}

// The first case turns the stored pair 0 and 1 round and is accepted: the order of the two
// categories counts. The second repeats the stored pair as it is and is refused, although its
// description differs.
TEST_F(ISSNCodeListsTest, MergeRulesRefuseBlanksAndRepeatedPairs)
{
  const struct {
    QStringList cells;
    QString message;
  } cases[] = {
      {{"1 leg", "0 fre", "Legacy over free", "Keep"}, ""},
      {{"0 fre", "1 leg", "Again", "Keep"}, rulesRepeated},
      {{"", "", "No categories", "Keep"}, rulesIncomplete},
      {{"3 wrk", "4 reg", " ", "Keep"}, rulesIncomplete},
      {{"3 wrk", "4 reg", "Work", ""}, rulesIncomplete},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.cells.join('/').toStdString());
    // Each case needs the three demo rules again, since the first one stores a fourth.
    reconnectToFreshDatabase();
    Open<TCategoryMergeRulesForm>(NodeKey::GlobalCategoryMergeRules, [&](TCategoryMergeRulesForm &dlg) {
      add(dlg, c.cells);
      if (!c.message.isEmpty())
        Scripted().AnswerMessage(mrOk);
      dlg.SaveButton->click();
      EXPECT_EQ(Scripted().Messages(), c.message.isEmpty() ? QStringList() : QStringList({c.message}));
      // A save closes this dialog, so it is still modal exactly when a message was expected.
      EXPECT_EQ(dlg.IsModal(), !c.message.isEmpty());
      Scripted().ClearRequests();
    });
    EXPECT_EQ(Rows(ruleRows).size(), c.message.isEmpty() ? 4 : 3);
  }

  // Saving an empty list deletes every rule.
  Open<TCategoryMergeRulesForm>(NodeKey::GlobalCategoryMergeRules, [&](TCategoryMergeRulesForm &dlg) {
    // The last case was refused, so three rules are left to delete. Row 0 is deleted until none
    // remains.
    while (dlg.RowCount() > 0) {
      select(dlg, 0);
      dlg.DeleteButton->click();
    }
    dlg.SaveButton->click();
  });
  EXPECT_TRUE(Rows(ruleRows).isEmpty());
}

TEST_F(ISSNCodeListsTest, EveryFailedSaveOfTheMergeRulesKeepsTheRulesAndTheDialogOpen)
{
  testsupport::SweepSaveFaults([&](testsupport::TFaultPoint &point) {
    reconnectToFreshDatabase();
    Open<TCategoryMergeRulesForm>(NodeKey::GlobalCategoryMergeRules, [&](TCategoryMergeRulesForm &dlg) {
      // Row 2 is the rule for "5 can"; the new one for "9 cnd" takes its place at the end.
      select(dlg, 2);
      dlg.DeleteButton->click();
      add(dlg, {"9 cnd", "6 sup", "Conditional over superseded", "Keep"});
      testsupport::SaveUnderFault(point, FPath, [&] { dlg.SaveButton->click(); });
      if (point.Number && point.ErrorCode != 3113 && point.Told) {
        EXPECT_EQ(Scripted().Messages(), QStringList({"Error while saving!  The database was not updated"}));
        EXPECT_TRUE(dlg.IsModal());
        // The grid keeps the deletion and the addition after the failure, so the user can save
        // again without repeating them.
        EXPECT_EQ(column(dlg.Grid), QStringList({"0 fre", "2 val", "9 cnd"}));
      }
      // Clears the message of this run, which would otherwise be found again by the comparison in
      // the next one.
      Scripted().ClearRequests();
    });
  });
}

} // namespace
