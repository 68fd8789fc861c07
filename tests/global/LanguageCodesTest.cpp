#include "global/LanguageCodes.h"
#include "core/NodeKeys.h"
#include "global/LCCountryCodes.h"
#include "platform/oracle/Session.h"
#include "platform/ui/Components.h"
#include "tests/global/CountryListTest.h"
#include "tests/support/Printers.h"
#include "tests/support/db/FaultSweep.h"
#include "tests/support/dialogs/ListDriver.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

using testsupport::Scripted;

// The tests compare this text in full, and toldAFailure relies on it as well: if the dialog's
// wording changed, a successful save would be counted as a failed one.
const QString sortScriptWarning = QStringLiteral(
    "If modifications were made, please run Ferrowick.sh to ensure these parameters are properly sorted in "
    "the client.");
// A failure's message, not the warning of a save that went through.
bool toldAFailure()
{
  // Looks at the first recorded message only, so messages of an earlier step must be cleared
  // before the save. With nothing recorded the answer is false.
  return !Scripted().Messages().isEmpty() && Scripted().Messages()[0] != sortScriptWarning;
}
// Ordering by id keeps the expected lists stable and puts a newly added language last. A row is
// compared as its columns joined by bars, such as "1|eng|English|1".
const QString languageRows =
    QStringLiteral("select LANGUAGE_ID, LANGUAGE_CODE, LANGUAGE_DESCRIPTION, MODIFIED_BY "
                   "from LANGUAGE_CODE order by LANGUAGE_ID");
const QString lcRows = QStringLiteral(
    "select LC_COUNTRY_ID, LC_COUNTRY_CODE, LC_COUNTRY_NAME from LC_COUNTRY_CODE order by LC_COUNTRY_ID");

// The helpers address rows by zero-based position in the grid, not by database id: row 2 of the
// untouched language list is "ger", whose id is 3.
class LanguageCodesTest : public TCountryListTest {
protected:
  // Clears the old selection first, so that exactly one row is selected, and gives that row the
  // focus too.
  static void select(TCodeListDialog &dlg, int row)
  {
    dlg.Grid->ClearSelection();
    dlg.Grid->SetSelected(nthNode(dlg.Grid, row), true);
    dlg.Grid->SetFocusedNode(nthNode(dlg.Grid, row));
  }

  // Types the text into the cell's editor and ends the edit as Enter does.
  static void type(TCodeListDialog &dlg, int row, int column, const QString &text)
  {
    // The user is in the list.
    dlg.Grid->setFocus();
    // Lets pending focus events arrive before the editor is opened.
    QCoreApplication::processEvents();
    // A failed ASSERT leaves this helper only; the calling test goes on with its next line.
    ASSERT_TRUE(dlg.Grid->EditNode(nthNode(dlg.Grid, row), column));
    auto *editor = dynamic_cast<QLineEdit *>(dlg.Grid->EditLink()->Control());
    ASSERT_NE(editor, nullptr);
    editor->setText(text);
    dlg.Grid->EndEditNode();
    // Work that the end of the edit has queued runs here, before the caller looks at messages or
    // at the open editor.
    QCoreApplication::processEvents();
  }

  // The cell whose editor is open, as "row:column"; empty when none is.
  static QString editing(TCodeListDialog &dlg)
  {
    if (!dlg.Grid->IsEditing())
      return {};
    // For example, "2:0" is the first column of the third row.
    return QStringLiteral("%1:%2").arg(dlg.Grid->EditedNode()->Index()).arg(dlg.Grid->EditColumn());
  }
};

TEST_F(LanguageCodesTest, LanguagesOpenFromTheirNodeInTheSortOrder)
{
  Open<TLanguageCodes>(NodeKey::GlobalLanguageCodes, [&](TLanguageCodes &dlg) {
    EXPECT_EQ(dlg.Caption(), "Language Codes");
    EXPECT_EQ(column(dlg.Grid), QStringList({"eng", "fre", "ger", "spa"}));
    EXPECT_EQ(column(dlg.Grid, 1).at(1), "French");
    EXPECT_EQ(dlg.StatusBar->SimpleText(), "Last modified at 2/4/2026 10:00:00 AM by Demo Administrator");
  });
}

TEST_F(LanguageCodesTest, TheCheckTellsAllProblemsOfTheFirstFaultyLanguageOnlyAndBlocksAddAndSave)
{
  const QString closing =
      QStringLiteral("You must fix the problems before adding a language or saving changes.");
  const QString longText(51, u'x');
  // The dialog's message is the listed text followed directly by the closing sentence, hence the
  // two trailing spaces. The code " engl " is reported trimmed and still has four characters, so
  // it is too long; with its empty description it yields two problems in one message.
  struct Case {
    const char *code;
    QString description;
    QString message;
  } cases[] = {
      {"  ", "English", "Language code may not be blank.  "},
      {" engl ", "",
       "Language code \"engl\" is too long.  The description of language code \"engl\" must not be "
       "blank.  "},
      {"eng", longText, "The description of language code \"eng\" is too long.  "},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.code);
    Open<TLanguageCodes>(NodeKey::GlobalLanguageCodes, [&](TLanguageCodes &dlg) {
      dlg.SetCell(0, 0, c.code);
      dlg.SetCell(0, 1, c.description);
      dlg.SetCell(2, 0, ""); // a later problem is not examined
      Scripted().AnswerMessage(mrOk);
      dlg.AddButton->click();
      Scripted().AnswerMessage(mrOk);
      dlg.SaveButton->click();
      // Add and Save run the same check, so the two clicks give the same message twice.
      EXPECT_EQ(Scripted().Messages(), QStringList({c.message + closing, c.message + closing}));
      EXPECT_EQ(Scripted().Requests(testsupport::Request::Message)[0].type, mtWarning);
      EXPECT_EQ(dlg.RowCount(), 4) << "nothing added";
      EXPECT_TRUE(dlg.IsModal());
      // The next case compares the whole message list and must start with an empty one.
      Scripted().ClearRequests();
    });
  }
  EXPECT_EQ(Rows(languageRows),
            QStringList({"1|eng|English|1", "2|fre|French|1", "3|ger|German|1", "4|spa|Spanish|1"}));
}

TEST_F(LanguageCodesTest, SaveWritesTrimmedLanguagesWithTheirDeletesWarnsAndCloses)
{
  Open<TLanguageCodes>(NodeKey::GlobalLanguageCodes, [&](TLanguageCodes &dlg) {
    dlg.AddButton->click();
    ASSERT_EQ(dlg.RowCount(), 5);
    EXPECT_TRUE(dlg.Grid->IsEditing());
    // Add leaves the editor open in the new row; it is closed so that the cells can be set
    // directly.
    dlg.Grid->CancelEditNode();
    EXPECT_EQ(dlg.Row(4).Fields.value("MODIFIED_BY").toInt(), MainDM->UserId);
    dlg.SetCell(4, 0, " ita ");
    dlg.SetCell(4, 1, "Italian  ");
    dlg.SetCell(1, 1, "Francais");
    select(dlg, 2);
    dlg.DeleteButton->click();
    // The spaces around " ita " are still in the grid, and the new row stays at the end; trimming
    // shows only in the stored row.
    EXPECT_EQ(column(dlg.Grid), QStringList({"eng", "fre", "spa", " ita "}));
    EXPECT_EQ(Rows(languageRows).size(), 4) << "the delete waits for Save";
    Scripted().AnswerMessage(mrOk);
    dlg.SaveButton->click();
    EXPECT_EQ(Scripted().Messages(), QStringList({sortScriptWarning}));
    EXPECT_EQ(Scripted().Requests(testsupport::Request::Message)[0].type, mtWarning);
    EXPECT_FALSE(dlg.IsModal());
  });
  // Id 3 went with the deleted "ger", and the added language got 5.
  EXPECT_EQ(Rows(languageRows),
            QStringList({"1|eng|English|1", "2|fre|Francais|1", "4|spa|Spanish|1", "5|ita|Italian|1"}));
}

TEST_F(LanguageCodesTest, AFailedSaveTellsADuplicateOrTheOracleErrorAndStaysOpen)
{
  Open<TLanguageCodes>(NodeKey::GlobalLanguageCodes, [&](TLanguageCodes &dlg) {
    // Row 3 is "spa", so this collides with "eng" in row 0.
    dlg.SetCell(3, 0, "eng");
    Scripted().AnswerMessage(mrOk);
    dlg.SaveButton->click();
    EXPECT_EQ(Scripted().Messages(),
              QStringList({"Duplicate entries were detected. The database could not be updated."}));
    EXPECT_EQ(Scripted().Beeps(), 1);
    EXPECT_TRUE(dlg.IsModal());
    Scripted().ClearRequests();

    // Removes the duplicate, leaving the injected error as the only reason for the next save to
    // fail.
    dlg.SetCell(3, 0, "spa");
    MainDM->MainSession->ResetExecutionCount();
    MainDM->MainSession->InjectFault(2, 2291);
    Scripted().AnswerMessage(mrOk);
    dlg.SaveButton->click();
    MainDM->MainSession->InjectFault(0, 0);
    // The shared text of a failed save, not the database's message.
    EXPECT_EQ(Scripted().Messages(), QStringList{"Database was not updated"});
    EXPECT_TRUE(dlg.IsModal());
    EXPECT_EQ(dlg.Row(3).Fields.value("LANGUAGE_CODE").toString(), "spa");
  });
  // A failed save must not leave its transaction open.
  EXPECT_FALSE(MainDM->MainSession->InTransaction());
}

// The system shows nothing when a delete fails for another reason than a row in use; here the
// user is told that the database was not updated.
TEST_F(LanguageCodesTest, AFailedDeleteKeepsTheRowAndSaysWhy)
{
  const struct {
    int code;
    const char *message;
  } cases[] = {{2292, "The selected language may not be deleted because it is in use by the system."},
               {2291, "Database was not updated"}};
  Open<TLanguageCodes>(NodeKey::GlobalLanguageCodes, [&](TLanguageCodes &dlg) {
    // Both cases use the same dialog and the same row, so the second works only if the first
    // failure left the row in place.
    for (const auto &c : cases) {
      select(dlg, 0);
      MainDM->MainSession->ResetExecutionCount();
      // The error strikes during the click on Delete, not at Save: the click already runs a
      // statement, though the row stays stored until Save.
      MainDM->MainSession->InjectFault(1, c.code);
      Scripted().AnswerMessage(mrOk);
      dlg.DeleteButton->click();
      MainDM->MainSession->InjectFault(0, 0);
      EXPECT_EQ(Scripted().Messages(), QStringList({c.message}));
      EXPECT_EQ(Scripted().Requests(testsupport::Request::Message)[0].type, mtError);
      EXPECT_EQ(dlg.RowCount(), 4);
      Scripted().ClearRequests();
    }
  });
}

TEST_F(LanguageCodesTest, EveryFailedLanguageSaveLeavesTheDatabaseAndTheDialogAsTheyWere)
{
  testsupport::SweepSaveFaults([&](testsupport::TFaultPoint &point) {
    // A run may really save, so each one begins with the original rows.
    reconnectToFreshDatabase();
    Open<TLanguageCodes>(NodeKey::GlobalLanguageCodes, [&](TLanguageCodes &dlg) {
      dlg.SetCell(1, 1, "Francais");
      dlg.AddButton->click();
      dlg.Grid->CancelEditNode();
      dlg.SetCell(4, 0, "ita");
      dlg.SetCell(4, 1, "Italian");
      select(dlg, 2);
      dlg.DeleteButton->click();
      // Number is zero in the run without an error; there the save succeeds and its warning needs
      // an answer.
      if (!point.Number)
        Scripted().AnswerMessage(mrOk); // the sort-script warning
      testsupport::SaveUnderFault(
          point, FPath, [&] { dlg.SaveButton->click(); }, toldAFailure);
      Scripted().ClearRequests();
      // The dialog's state is checked only for a run with an error other than 3113 whose failure
      // was told.
      if (point.Number && point.ErrorCode != 3113 && point.Told) {
        EXPECT_TRUE(dlg.IsModal());
        EXPECT_EQ(column(dlg.Grid), QStringList({"eng", "fre", "ger", "spa", "ita"}))
            << "the deleted row is back";
        EXPECT_EQ(dlg.Row(1).Fields.value("LANGUAGE_DESCRIPTION").toString(), "Francais");
      }
    });
  });
}

TEST_F(LanguageCodesTest, LCCountriesOpenFromTheirNodeWithoutAStatusBar)
{
  Open<TLCCountryCodesForm>(NodeKey::GlobalLCCountryConfiguration, [&](TLCCountryCodesForm &dlg) {
    EXPECT_EQ(dlg.Caption(), "LC Country Codes");
    EXPECT_EQ(dlg.LCCountriesGroupBox->title(), "LC Countries");
    // The codes are not in alphabetical order; later tests depend on these positions, such as
    // "enk" in row 2.
    EXPECT_EQ(column(dlg.Grid), QStringList({"be", "xxc", "enk", "fr", "nyu", "quc", "stk", "xxk", "xxu"}));
    EXPECT_FALSE(dlg.StatusBar->isVisible());
  });
}

TEST_F(LanguageCodesTest, AnOverlongLCCodeIsToldWhenTypedAndAgainAtSave)
{
  const QString codeLength = QStringLiteral("Country code must be 4 characters or less.");
  const QString nameLength = QStringLiteral("Country Name must be 50 characters or less .");
  Open<TLCCountryCodesForm>(NodeKey::GlobalLCCountryConfiguration, [&](TLCCountryCodesForm &dlg) {
    Scripted().AnswerMessage(mrOk);
    // Goes through the cell's editor, since the check at the end of an edit is under test. Five
    // characters exceed the limit of four.
    type(dlg, 2, 0, "enkxx");
    EXPECT_EQ(Scripted().Messages(), QStringList({codeLength}));
    EXPECT_EQ(Scripted().Beeps(), 1);
    EXPECT_EQ(editing(dlg), "2:0") << "the cell opens again";
    dlg.Grid->CancelEditNode();
    EXPECT_EQ(dlg.Row(2).Fields.value("LC_COUNTRY_CODE").toString(), "enkxx") << "the text stays";
    Scripted().AnswerMessage(mrOk);
    type(dlg, 4, 1, QString(51, u'n'));
    Scripted().AnswerMessage(mrOk);
    dlg.SaveButton->click();
    // Rows 2 and 4 are both faulty, yet Save adds just one message, for row 2: it stops at the
    // first fault.
    EXPECT_EQ(Scripted().Messages(), QStringList({codeLength, nameLength, codeLength}));
    EXPECT_EQ(editing(dlg), "2:0");
    dlg.Grid->CancelEditNode();
    Scripted().ClearRequests();

    // With row 2 valid again, Save gets as far as the name in row 4.
    dlg.SetCell(2, 0, "enk");
    Scripted().AnswerMessage(mrOk);
    dlg.SaveButton->click();
    EXPECT_EQ(Scripted().Messages(), QStringList({nameLength}));
    EXPECT_EQ(editing(dlg), "4:1");
    dlg.Grid->CancelEditNode();
    EXPECT_TRUE(dlg.IsModal());
  });
  EXPECT_EQ(Rows(lcRows).at(2), "3|enk|England");
}

TEST_F(LanguageCodesTest, TwoBlankLCRowsAreAddedAndSaveStopsAtTheFirst)
{
  Open<TLCCountryCodesForm>(NodeKey::GlobalLCCountryConfiguration, [&](TLCCountryCodesForm &dlg) {
    dlg.AddButton->click();
    dlg.Grid->CancelEditNode();
    // A blank row does not block a second Add here, unlike in the language list: 9 rows become 11.
    dlg.AddButton->click();
    dlg.Grid->CancelEditNode();
    ASSERT_EQ(dlg.RowCount(), 11);
    Scripted().AnswerMessage(mrOk);
    dlg.SaveButton->click();
    EXPECT_EQ(Scripted().Messages(), QStringList({"Country Code may not be blank."}));
    EXPECT_EQ(editing(dlg), "9:0");
    dlg.Grid->CancelEditNode();
    Scripted().ClearRequests();

    // Once the code is filled, the same row fails on its name, so row 10 is still not reached.
    dlg.SetCell(9, 0, "gw");
    Scripted().AnswerMessage(mrOk);
    dlg.SaveButton->click();
    EXPECT_EQ(Scripted().Messages(), QStringList({"Country Name may not be blank."}));
    EXPECT_EQ(editing(dlg), "9:1");
    dlg.Grid->CancelEditNode();
  });
  EXPECT_EQ(Rows(lcRows).size(), 9);
}

TEST_F(LanguageCodesTest, LCSaveWritesTheRowsAsTypedWithTheDeletesWarnsAndCloses)
{
  Open<TLCCountryCodesForm>(NodeKey::GlobalLCCountryConfiguration, [&](TLCCountryCodesForm &dlg) {
    dlg.AddButton->click();
    dlg.Grid->CancelEditNode();
    dlg.SetCell(9, 0, "gw ");
    dlg.SetCell(9, 1, "Germany");
    select(dlg, 0); // be, linked to no ISO country
    dlg.DeleteButton->click();
    Scripted().AnswerMessage(mrOk);
    dlg.SaveButton->click();
    EXPECT_EQ(Scripted().Messages(), QStringList({sortScriptWarning}));
    EXPECT_FALSE(dlg.IsModal());
    Scripted().ClearRequests();
  });
  const QStringList stored = Rows(lcRows);
  // Nine rows, plus one added, less one deleted.
  EXPECT_EQ(stored.size(), 9);
  EXPECT_FALSE(stored.contains("1|be|Belgium"));
  // The trailing space is stored, whereas languages are trimmed.
  EXPECT_EQ(stored.last(), "10|gw |Germany");

  // A code another country has already is a duplicate.
  Open<TLCCountryCodesForm>(NodeKey::GlobalLCCountryConfiguration, [&](TLCCountryCodesForm &dlg) {
    // With "be" gone, row 1 is now "enk", and "fr" belongs to the row below.
    dlg.SetCell(1, 0, "fr");
    Scripted().AnswerMessage(mrOk);
    dlg.SaveButton->click();
    EXPECT_EQ(Scripted().Messages(),
              QStringList({"Duplicate entries were detected. The database could not be updated."}));
    EXPECT_TRUE(dlg.IsModal());
  });
}

TEST_F(LanguageCodesTest, EveryFailedLCSaveLeavesTheDatabaseAndTheDialogAsTheyWere)
{
  testsupport::SweepSaveFaults([&](testsupport::TFaultPoint &point) {
    reconnectToFreshDatabase();
    Open<TLCCountryCodesForm>(NodeKey::GlobalLCCountryConfiguration, [&](TLCCountryCodesForm &dlg) {
      dlg.SetCell(1, 1, "Kanada");
      select(dlg, 0);
      dlg.DeleteButton->click();
      if (!point.Number)
        Scripted().AnswerMessage(mrOk);
      testsupport::SaveUnderFault(
          point, FPath, [&] { dlg.SaveButton->click(); }, toldAFailure);
      Scripted().ClearRequests();
      if (point.Number && point.ErrorCode != 3113 && point.Told) {
        EXPECT_TRUE(dlg.IsModal());
        EXPECT_EQ(dlg.RowCount(), 9) << "the deleted row is back";
        // Row 1 is the edited country again only because the deleted row has returned above it.
        EXPECT_EQ(dlg.Row(1).Fields.value("LC_COUNTRY_NAME").toString(), "Kanada");
      }
    });
  });
}

} // namespace
