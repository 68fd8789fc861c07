/*
 * Works the patron language dialog as a user would, by ticking rows, choosing a default, saving
 * and cancelling, and compares the flags stored afterwards. The helpers address languages by their
 * row on screen, while stored() lists them by id, and the two orders differ. The rule under test
 * is that a save needs a default language and that this default must be visible. Refusals and
 * questions are answered from the shared script, whose answers are queued before the click that
 * needs them.
 */
#include "patrons/LanguageCodes.h"
#include "core/NodeKeys.h"
#include "platform/oracle/Session.h"
#include "platform/rtl/Beep.h"
#include "platform/ui/Components.h"
#include "platform/ui/VirtualTree.h"
#include "tests/patrons/PatronsDialogTest.h"
#include "tests/support/Printers.h"
#include "tests/support/dialogs/ListDriver.h"
#include "tests/support/ui/ScriptedInteraction.h"

namespace {

using testsupport::Scripted;
using testsupport::TListDriver;

// One text serves both refusals, a missing default and a default that is not visible.
const QString cannotSave =
    QStringLiteral("The patron language codes could not be saved. Please verify that at "
                   "least one language code has been marked as visible.");

class LanguageCodesTest : public TPatronsDialogTest {
protected:
  void open(const std::function<void(TPatronLanguageCodesForm &)> &drive)
  {
    Open<TPatronLanguageCodesForm>(NodeKey::CatPatronLanguageCodes, drive);
  }
  // "id|visible|default" by id.
  QStringList stored() const
  {
    // In id order, not in the name order of the tree: rows 0 to 3 on screen are ids 1, 4, 3 and 2.
    return Rows(
        "select PATRON_LANGUAGE_CODE_ID, IS_VISIBLE, IS_DEFAULT from PATRON_LANGUAGE_CODE order by 1");
  }
  static QStringList names(TPatronLanguageCodesForm &dlg)
  {
    return TListDriver(dlg.LanguageCodeTree).Column(0);
  }
  static bool visible(TPatronLanguageCodesForm &dlg, int row)
  {
    // Only the normal checked state counts as visible; a row in some other check state reads as
    // invisible.
    return dlg.LanguageCodeTree->CheckState(TListDriver(dlg.LanguageCodeTree).Node(row)) == csCheckedNormal;
  }
  // A click on the row's box, as the person makes it.
  static void toggle(TPatronLanguageCodesForm &dlg, int row)
  {
    dlg.LanguageCodeTree->ToggleCheck(TListDriver(dlg.LanguageCodeTree).Node(row));
  }
  // The rows whose description is marked red.
  static std::vector<int> red(TPatronLanguageCodesForm &dlg)
  {
    // Returns a list instead of one row, so that two marks at once, or none, show up in the
    // comparison. Each call also checks that the second column of every row is unmarked.
    std::vector<int> rows;
    for (int row = 0; row < dlg.Languages->RowCount(); ++row) {
      EXPECT_FALSE(dlg.Languages->MarkedRed(dlg.Languages->Row(row), 1)) << "only the description";
      if (dlg.Languages->MarkedRed(dlg.Languages->Row(row), 0))
        rows.push_back(row);
    }
    return rows;
  }
  static void setDefault(TPatronLanguageCodesForm &dlg, int row)
  {
    // The button acts on the selected row, so the selection has to come first.
    TListDriver(dlg.LanguageCodeTree).Select({row});
    dlg.SetDefaultBtn->click();
  }
  // Save is refused with the message; the dialog stays open.
  static void refused(TPatronLanguageCodesForm &dlg)
  {
    Scripted().AnswerMessage(mrOk);
    dlg.SaveBtn->click();
    EXPECT_EQ(Scripted().Messages(), QStringList({cannotSave}));
    // Ends the helper before the index below could reach into an empty list.
    ASSERT_EQ(Scripted().Requests(testsupport::Request::Message).size(), 1u);
    EXPECT_EQ(Scripted().Requests(testsupport::Request::Message)[0].type, mtError);
    // A test may call this twice, and a message left in the record would make the second call see
    // two.
    Scripted().ClearRequests();
    EXPECT_TRUE(dlg.isVisible());
  }
};

TEST_F(LanguageCodesTest, OpensFromItsNodeWithEveryLanguageByNameAndTheDefaultRed)
{
  // A value other than 0 or 1, to show how the box treats it.
  exec("update PATRON_LANGUAGE_CODE set IS_VISIBLE = 7 where PATRON_LANGUAGE_CODE_ID = 4");
  open([](TPatronLanguageCodesForm &dlg) {
    EXPECT_EQ(dlg.windowTitle(), "Patron Language Codes");
    EXPECT_EQ(dlg.LanguageCodeTree->Header().ColumnCount(), 2);
    // A case-sensitive sort would put "icelandic" after "Spanish", as lower-case letters follow
    // upper-case ones.
    EXPECT_EQ(names(dlg), QStringList({"English", "French", "icelandic", "Spanish"})) << "ignoring case";
    EXPECT_EQ(TListDriver(dlg.LanguageCodeTree).Column(1), QStringList({"", "", "", ""}));
    EXPECT_EQ(std::vector<bool>({visible(dlg, 0), visible(dlg, 1), visible(dlg, 2), visible(dlg, 3)}),
              std::vector<bool>({true, true, false, true}))
        << "any value but 0 is visible";
    EXPECT_EQ(red(dlg), std::vector<int>({0}));
    EXPECT_FALSE(TListDriver(dlg.LanguageCodeTree).Type(1, 0, "Francais")) << "the names are not edited";
  });
}

TEST_F(LanguageCodesTest, SetDefaultMovesTheMarkAndSaveWritesBothFlagsOfEveryRow)
{
  open([&](TPatronLanguageCodesForm &dlg) {
    // Whatever selection the dialog opened with is dropped, so the click finds no row to act on.
    dlg.LanguageCodeTree->ClearSelection();
    dlg.SetDefaultBtn->click();
    EXPECT_EQ(red(dlg), std::vector<int>({0})) << "no row selected: nothing moves";
    setDefault(dlg, 3);
    EXPECT_EQ(red(dlg), std::vector<int>({3}));
    // Moving the default must not reorder the rows, as the toggles below go by row number.
    EXPECT_EQ(names(dlg), QStringList({"English", "French", "icelandic", "Spanish"}));
    toggle(dlg, 0);
    toggle(dlg, 2);
    dlg.SaveBtn->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  // Row 3 is Spanish, id 2, and becomes the default. Row 0 is English, id 1, and loses both flags.
  // Row 2 is icelandic, id 3, and turns visible. Id 4 was not touched.
  EXPECT_EQ(stored(), QStringList({"1|0|0", "2|1|1", "3|1|0", "4|1|0"}));
  EXPECT_FALSE(MainDM->MainSession->InTransaction());
}

TEST_F(LanguageCodesTest, SaveIsRefusedUntilTheDefaultIsVisible)
{
  open([&](TPatronLanguageCodesForm &dlg) {
    // Hides English, the default, which is enough to have the save refused although two other
    // languages are visible.
    toggle(dlg, 0);
    refused(dlg);
    // Shows the default again, then hides the two other visible rows, leaving the default as the
    // one visible language.
    toggle(dlg, 0);
    toggle(dlg, 1);
    toggle(dlg, 3);
    dlg.SaveBtn->click();
    EXPECT_FALSE(dlg.isVisible()) << "the other languages may all be invisible";
  });
  EXPECT_EQ(stored(), QStringList({"1|1|1", "2|0|0", "3|0|0", "4|0|0"}));
}

TEST_F(LanguageCodesTest, WithoutADefaultNothingIsRedAndSaveWaitsForOne)
{
  exec("update PATRON_LANGUAGE_CODE set IS_DEFAULT = 0");
  open([&](TPatronLanguageCodesForm &dlg) {
    EXPECT_EQ(red(dlg), std::vector<int>());
    refused(dlg);
    // Row 2 starts invisible, so choosing it as default leads to the second refusal, and ticking
    // its box clears the way.
    setDefault(dlg, 2);
    refused(dlg);
    toggle(dlg, 2);
    dlg.SaveBtn->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  EXPECT_EQ(stored(), QStringList({"1|1|0", "2|1|0", "3|1|1", "4|1|0"}));
}

TEST_F(LanguageCodesTest, CancelWritesNothing)
{
  open([&](TPatronLanguageCodesForm &dlg) {
    setDefault(dlg, 1);
    toggle(dlg, 3);
    // With edits pending, Cancel asks first, so the answer must be waiting before the click.
    Scripted().AnswerMessage(mrYes); // exit without saving
    dlg.CancelBtn->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  EXPECT_EQ(stored(), QStringList({"1|1|1", "2|1|0", "3|0|0", "4|1|0"}));
  EXPECT_FALSE(MainDM->MainSession->InTransaction());
}

TEST_F(LanguageCodesTest, EverySaveFailureIsUndoneToldAndKeepsTheDialogOpen)
{
  testsupport::SweepListSave<TPatronLanguageCodesForm>(
      FPath, {.OpenFresh =
                  [&](const std::function<void(TPatronLanguageCodesForm &)> &drive) {
                    reconnectToFreshDatabase();
                    open(drive);
                  },
              .Edit =
                  [](TPatronLanguageCodesForm &dlg) {
                    // The new default, French, is already visible, so the save passes the dialog's
                    // own check and gets as far as the database.
                    setDefault(dlg, 1);
                    toggle(dlg, 2);
                  },
              .Save = [](TPatronLanguageCodesForm &dlg) { dlg.SaveBtn->click(); },
              .After =
                  [](TPatronLanguageCodesForm &dlg, const testsupport::TFaultPoint &point) {
                    // Points numbered 0 and those with error 3113 are exempt from the checks
                    // below.
                    if (!point.Number || point.ErrorCode == 3113)
                      return;
                    EXPECT_EQ(Scripted().Messages(), QStringList({"Database was not updated"}));
                    EXPECT_TRUE(dlg.isVisible());
                    EXPECT_EQ(red(dlg), std::vector<int>({1})) << "with the user's edits";
                    EXPECT_TRUE(visible(dlg, 2));
                  }});
}

} // namespace
