/*
 * Drives the patron diagnostic messages dialog on a test database and checks what its controls
 * show and which rows a save leaves behind. Tests open the form through the fixture and work on it
 * in a callback, typing into grid cells, switching page or language and pressing its buttons.
 * Replies to message boxes are queued in Scripted() before the action that raises them, and its
 * record is cleared afterwards so that one step's messages do not count in the next. Grid and
 * table are both read as "code|text" lines, so what is shown and what is stored can be compared in
 * one form.
 */
#include "patrons/PatronDiagnosticMessages.h"
#include "core/DialogTexts.h"
#include "core/NodeKeys.h"
#include "platform/ui/Components.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/VirtualTree.h"
#include "tests/patrons/PatronsDialogTest.h"
#include "tests/support/Printers.h"
#include "tests/support/db/TestDatabase.h"
#include "tests/support/dialogs/ListDriver.h"
#include "tests/support/ui/Pasting.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTest>

namespace {

using testsupport::Scripted;
using testsupport::TListDriver;

// The message texts are compared as whole strings, so their spacing counts too, such as the two
// spaces before "blank" here and after "characters." below.
const QString invalidEntry =
    QStringLiteral("There is at least one invalid entry -  blank fields are not allowed.");
const QString codeRequirement = QStringLiteral("Please enter a numeric code > 999.");
const QString noBlanks = QStringLiteral("Please enter a non-blank value.");
const QString truncated =
    QStringLiteral("The description limit is 200 characters.  Your value will be truncated.");
const QString translationLimit = QStringLiteral("Please limit the description to 80 characters.");

// Positions in the language combo box, not database keys: choosing 6 shows "Danish" and goes with
// the rows of 'da', 11 with those of 'de'. English is 8, written out where it is used.
constexpr int danish = 6;
constexpr int german = 11;

// The demo's English messages: code 1 and 2 in their controls, 500, 1001 and 1002 in the grid.
class PatronDiagnosticMessagesTest : public TPatronsDialogTest {
protected:
  void open(const std::function<void(TPatronDiagnosticMessagesForm &)> &drive)
  {
    Open<TPatronDiagnosticMessagesForm>(NodeKey::CircPatronDiagnosticMessages, drive);
  }
  // A fault sweep's run: every run on the same rows.
  void openFresh(const std::function<void(TPatronDiagnosticMessagesForm &)> &drive)
  {
    // The reconnect has to come first, since the form loads its rows when it opens; the other way
    // round it would show what an earlier run had saved.
    reconnectToFreshDatabase();
    open(drive);
  }
  // Reads the table itself, so it shows what was really written and not what the form holds. The
  // codes sort as numbers, 2 before 1000, and expected lists have to follow that order. The
  // language goes into the SQL text as it is, so pass a plain code such as "en".
  QStringList stored(const QString &language) const
  {
    return Rows("select CODE, MESSAGE from PATRON_DIAGNOSTIC_MESSAGE where LANGUAGE_CODE = '" + language +
                "' order by CODE");
  }
  // Joins the code and text columns with the same bar that Rows puts between two selected columns.
  // The codes are taken as displayed, so a star after an untranslated block code is part of the
  // result.
  static QStringList grid(TVirtualStringTree *tree)
  {
    QStringList rows;
    const TListDriver driver(tree);
    const QStringList codes = driver.Column(0);
    const QStringList texts = driver.Column(1);
    for (int row = 0; row < codes.size(); ++row)
      rows << codes[row] + u'|' + texts[row];
    return rows;
  }
  // Types into a cell, the messages answered OK; answers the messages shown.
  static QStringList type(TVirtualStringTree *tree, int row, int column, const QString &text,
                          int messages = 0)
  {
    // The answers are queued before the typing because the messages come up while Type is still
    // running.
    for (int i = 0; i < messages; ++i)
      Scripted().AnswerMessage(mrOk);
    TListDriver(tree).Type(row, column, text);
    // The messages are copied out before the record is cleared; clearing it lets the next call
    // return only its own messages and also drops the requests of this one.
    const QStringList shown = Scripted().Messages();
    Scripted().ClearRequests();
    return shown;
  }
  // Setting the index from code emits the combo's change signal just as a choice by hand does, and
  // that makes the form load the language. Choosing the index already current emits nothing, so it
  // reloads nothing.
  static void language(TPatronDiagnosticMessagesForm &dlg, int index)
  {
    dlg.LanguageFilterComboBox->setCurrentIndex(index);
  }
};

TEST_F(PatronDiagnosticMessagesTest, OpensInEnglishWithTheReservedCodesInTheirOwnControls)
{
  open([](TPatronDiagnosticMessagesForm &dlg) {
    EXPECT_EQ(dlg.windowTitle(), "Patron Diagnostic Messages");
    // A failed ASSERT returns from this lambda only, so the checks of the language table after
    // open still run.
    ASSERT_EQ(dlg.LanguageFilterComboBox->count(), 29);
    EXPECT_EQ(dlg.LanguageFilterComboBox->currentIndex(), 8);
    EXPECT_EQ(dlg.CurrentLanguageLabel->text(), "English");
    EXPECT_EQ(dlg.PatronDiagTree->Header().Column(1)->Text(), "Translation");
    EXPECT_EQ(grid(dlg.PatronDiagTree), QStringList({"500|Card expired", "1001|Too many items on loan",
                                                     "1002|Fines exceed the limit"}));
    EXPECT_EQ(dlg.ErrorMessageMemo->toPlainText(), "Please see a staff member.");
    EXPECT_EQ(dlg.Recallable3MEdit->text(), "May be recalled after");
  });
  // The fixed language table: name and code at a few indexes, none outside it.
  const std::vector<std::pair<int, QString>> codes{{0, "ar"},  {1, "fr_BE"},  {8, "en"}, {19, "es_MX"},
                                                   {26, "tw"}, {28, "en_GB"}, {29, ""},  {-1, ""}};
  // The list has 29 entries, so 28 is the last valid index; 29 and -1 try the first position past
  // each end and must give an empty code. Being static, LanguageCode needs no open dialog.
  for (const auto &[index, code] : codes)
    EXPECT_EQ(TPatronDiagnosticMessagesForm::LanguageCode(index), code) << index;
}

TEST_F(PatronDiagnosticMessagesTest, TypedCodesMustBeAbove999AndTextsAreCheckedForBlanksAndLength)
{
  open([](TPatronDiagnosticMessagesForm &dlg) {
    TVirtualStringTree *tree = dlg.PatronDiagTree;
    // Pairs a typed code with the messages it must raise; the length of that list is also the
    // number of answers queued. 999 is the last number refused and 1000 the first taken. The 1 is
    // refused as well, although a message with that code exists in its own control.
    const std::vector<std::pair<QString, QStringList>> codes{
        {"999", {codeRequirement}}, {"abc", {codeRequirement}}, {"1", {codeRequirement}}, {"1000", {}}};
    for (const auto &[text, told] : codes)
      EXPECT_EQ(type(tree, 0, 0, text, int(told.size())), told) << text.toStdString();
    EXPECT_EQ(TListDriver(tree).Column(0)[0], "1000");

    const QString limit(200, u'x');
    // The limit is inclusive: 200 characters pass without a message, while the 201 typed into the
    // next row bring the warning and lose the final y.
    EXPECT_TRUE(type(tree, 0, 1, limit).isEmpty());
    EXPECT_EQ(TListDriver(tree).Column(1)[0], limit);
    EXPECT_EQ(type(tree, 1, 1, limit + u'y', 1), QStringList({truncated}));
    EXPECT_EQ(TListDriver(tree).Column(1)[1], limit) << "cut to 200";
    // Three spaces count as blank. Unlike a text that is too long, which is cut and taken, a blank
    // one is refused and the cell goes back to its old text.
    EXPECT_EQ(type(tree, 2, 1, "   ", 1), QStringList({noBlanks}));
    EXPECT_EQ(TListDriver(tree).Column(1)[2], "Fines exceed the limit");
    dlg.SaveButton->click();
  });
  // The first grid row was code 500 and is now 1000, so no row 500 may be left over. The refused
  // blank has left 1002 as it was.
  EXPECT_EQ(stored("en"), QStringList({"1|Please see a staff member.", "2|May be recalled after",
                                       "1000|" + QString(200, u'x'), "1001|" + QString(200, u'x'),
                                       "1002|Fines exceed the limit"}));
}

// The message takes no line breaks, typed or pasted: a pasted one is refused whichever way it comes.
TEST_F(PatronDiagnosticMessagesTest, TheErrorMessageTakesNoPastedLineBreak)
{
  open([](TPatronDiagnosticMessagesForm &dlg) {
    for (const testsupport::TPasteWay way : testsupport::PasteWays) {
      SCOPED_TRACE(testsupport::NameOf(way));
      // With everything selected, a paste that is let in replaces the whole message, so a line
      // break in it would show up in the text compared below.
      dlg.ErrorMessageMemo->selectAll();
      testsupport::PasteInto(dlg.ErrorMessageMemo, "Please\nsee a staff member.", way);
      EXPECT_EQ(dlg.ErrorMessageMemo->toPlainText(), "Please see a staff member.");
    }
    dlg.SaveButton->click();
  });
  // value(0) gives an empty string when there are no rows, so a missing message fails the
  // comparison instead of stopping the test run with an index error.
  EXPECT_EQ(stored("en").value(0), "1|Please see a staff member.");
}

TEST_F(PatronDiagnosticMessagesTest, EmptiedReservedControlsDeleteTheirRowsAndOtherCodesAreKept)
{
  open([](TPatronDiagnosticMessagesForm &dlg) {
    dlg.ErrorMessageMemo->clear();
    dlg.Recallable3MEdit->setText("Recallable from");
    dlg.SaveButton->click();
    EXPECT_TRUE(dlg.isVisible()) << "Save keeps the dialog open";
  });
  // Row 1 is gone and not kept with an empty text, row 2 holds the new wording, and the three
  // codes of the grid are still there although nobody touched them.
  EXPECT_EQ(stored("en"), QStringList({"2|Recallable from", "500|Card expired", "1001|Too many items on loan",
                                       "1002|Fines exceed the limit"}));
}

TEST_F(PatronDiagnosticMessagesTest, AddRefusesWhileATextIsBlankAndDeleteTakesTheFirstRowOfTheCode)
{
  // The same code in another language must stay out of the English grid: it starts with three
  // rows, and Add below makes four.
  exec("insert into PATRON_DIAGNOSTIC_MESSAGE (CODE, MESSAGE, LANGUAGE_CODE) values (1001, 'Twice', 'fr')");
  open([](TPatronDiagnosticMessagesForm &dlg) {
    TVirtualStringTree *tree = dlg.PatronDiagTree;
    // This edit is made before Add and Delete so that the test can tell whether changing the
    // grid's rows reloads the other controls and loses it.
    dlg.ErrorMessageMemo->setPlainText("Edited");
    dlg.AddButton->click();
    ASSERT_EQ(TListDriver(tree).Column(0).size(), 4);
    // The new row goes to the end, index 3, with the editor already open in its code cell.
    // Cancelling that editor leaves the row in place with the code 0.
    EXPECT_EQ(TListDriver(tree).EditedRow(), 3);
    EXPECT_EQ(TListDriver(tree).EditedColumn(), 0);
    tree->CancelEditNode();
    EXPECT_EQ(TListDriver(tree).Column(0)[3], "0");

    // The new row's text is still empty.
    Scripted().AnswerMessage(mrOk);
    dlg.AddButton->click();
    EXPECT_EQ(Scripted().Messages(), QStringList({invalidEntry}));
    EXPECT_EQ(Scripted().Beeps(), 1);
    Scripted().ClearRequests();
    EXPECT_EQ(TListDriver(tree).Column(0).size(), 4);

    // A row with a code never set is saved with code 0.
    type(tree, 3, 1, "New message");
    // The focused row's code: its first row goes.
    tree->SetFocusedNode(TListDriver(tree).Node(0));
    dlg.DeleteButton->click();
    // Row 0 was code 500. Once it is deleted the added row moves from index 3 to 2, so an index
    // taken before the delete no longer fits.
    EXPECT_EQ(TListDriver(tree).Column(0), QStringList({"1001", "1002", "0"}));
    EXPECT_EQ(dlg.ErrorMessageMemo->toPlainText(), "Edited") << "Add and Delete keep the control's edit";
    dlg.SaveButton->click();
  });
  // Code 0 sorts first. It is stored even though a typed code has to be above 999, because the
  // code cell's editor was cancelled and nothing was typed there.
  EXPECT_EQ(stored("en"), QStringList({"0|New message", "1|Edited", "2|May be recalled after",
                                       "1001|Too many items on loan", "1002|Fines exceed the limit"}));
}

TEST_F(PatronDiagnosticMessagesTest, SavingToAnotherLanguageAsksAndALanguageWithoutRowsShowsNothing)
{
  open([](TPatronDiagnosticMessagesForm &dlg) {
    // Another language chosen reloads: nothing for Danish.
    language(dlg, 6);
    EXPECT_EQ(dlg.CurrentLanguageLabel->text(), "Danish");
    EXPECT_TRUE(TListDriver(dlg.PatronDiagTree).Column(0).isEmpty());
    EXPECT_TRUE(dlg.ErrorMessageMemo->toPlainText().isEmpty());
    EXPECT_TRUE(dlg.Recallable3MEdit->text().isEmpty());
    // Saving a language with no texts raises no question and, as checked after the dialog closes,
    // stores no blank rows for codes 1 and 2.
    dlg.SaveButton->click();
    EXPECT_TRUE(Scripted().Messages().isEmpty());

    // Back to English, then the filter alone changed: the copy is asked for.
    language(dlg, 8);
    {
      // With its signals blocked the combo moves to German without the form loading German, so the
      // English rows stay in the controls. That difference between the language loaded and the
      // language chosen is what makes Save ask. The inner braces end the block before Save is
      // pressed.
      const QSignalBlocker quiet(dlg.LanguageFilterComboBox);
      dlg.LanguageFilterComboBox->setCurrentIndex(german);
    }
    // Cancel is tried first. The second Save needs its own answer, because a cancelled copy leaves
    // the combo on German and the question comes again.
    Scripted().AnswerMessage(mrCancel);
    dlg.SaveButton->click();
    EXPECT_EQ(Scripted().Messages(),
              QStringList({"Are you sure you want to copy these translations to German?"}));
    EXPECT_EQ(Scripted().Requests(testsupport::Request::Message)[0].type, mtConfirmation);
    Scripted().ClearRequests();
    Scripted().AnswerMessage(mrOk);
    dlg.SaveButton->click();
    Scripted().ClearRequests();
  });
  EXPECT_TRUE(stored("da").isEmpty()) << "an empty language writes no row";
  // stored leaves out the language code, so the two lists are equal when the copy has the same
  // codes and texts as English.
  EXPECT_EQ(stored("de"), stored("en"));
}

TEST_F(PatronDiagnosticMessagesTest, BlockCodesShowUntranslatedWithAStarAndWriteOnlyEditedOnes)
{
  open([](TPatronDiagnosticMessagesForm &dlg) {
    // German is chosen on the messages page first, so that the codes page starting in English
    // proves the two choices are separate.
    language(dlg, german);
    dlg.DiagnosticsPageControl->setCurrentIndex(1);
    // Each page keeps its own language: the codes page starts in English.
    EXPECT_EQ(dlg.LanguageFilterComboBox->currentIndex(), 8);
    language(dlg, german);
    TVirtualStringTree *tree = dlg.BlockCodesTree;
    // Translated codes come first, without a star; the others follow with a star and their English
    // text. The row numbers used below depend on this order: row 2 is block code 2.
    EXPECT_EQ(grid(tree), QStringList({"1|Überfällige Medien", "XB|Adresse unbekannt", "2*|Unpaid fines",
                                       "3*|Lost items", "60*|Damaged items"}));
    // Here a text that is too long is refused, not cut as on the messages page: 81 characters
    // leave the old text in the cell, and the 80 tried further down are taken.
    EXPECT_EQ(type(tree, 2, 1, QString(81, u'z'), 1), QStringList({translationLimit}));
    EXPECT_EQ(TListDriver(tree).Column(1)[2], "Unpaid fines");
    EXPECT_EQ(type(tree, 2, 1, " ", 1), QStringList({noBlanks}));
    EXPECT_TRUE(type(tree, 2, 1, QString(80, u'z')).isEmpty());
    // The star goes as soon as a translation is typed, before anything is saved.
    EXPECT_EQ(TListDriver(tree).Column(0)[2], "2");
    dlg.SaveButton->click();

    dlg.DiagnosticsPageControl->setCurrentIndex(0);
    EXPECT_EQ(dlg.LanguageFilterComboBox->currentIndex(), german) << "the messages page's language";
  });
  // Codes 3 and 60 were shown with their English text but never edited, so no row may exist for
  // them; otherwise English would be stored as the German translation.
  EXPECT_EQ(Rows("select BLOCK_CODE_ID, TRANSLATION from BLOCK_CODE_TRANSLATION where LANGUAGE_CODE = 'de' "
                 "order by 1"),
            QStringList({"1|Überfällige Medien", "2|" + QString(80, u'z'), "XB|Adresse unbekannt"}));
}

// The edits of a page and language stay while the person looks at another page or language:
// message 500 retyped (its cell left, or its editor still open) and the 3M error message typed,
// then the Block Codes page or German looked at and English shown again, still show what was typed,
// and Save stores it.
TEST_F(PatronDiagnosticMessagesTest, EditsStayWhileAnotherPageOrLanguageIsLookedAt)
{
  // Each entry holds a way to leave the English messages and the matching way back. Together with
  // the two states of the cell this makes four runs, and each needs fresh rows because it ends
  // with a save.
  const struct {
    const char *way;
    std::function<void(TPatronDiagnosticMessagesForm &)> away;
    std::function<void(TPatronDiagnosticMessagesForm &)> back;
  } ways[] = {
      {"the Block Codes page", [](auto &dlg) { dlg.DiagnosticsPageControl->setCurrentIndex(1); },
       [](auto &dlg) { dlg.DiagnosticsPageControl->setCurrentIndex(0); }},
      {"German", [](auto &dlg) { language(dlg, german); }, [](auto &dlg) { language(dlg, 8); }},
  };
  for (const auto &way : ways)
    for (const bool left : {true, false}) {
      SCOPED_TRACE(std::string(way.way) + (left ? ", the cell left" : ", its editor open"));
      openFresh([&](TPatronDiagnosticMessagesForm &dlg) {
        TVirtualStringTree *tree = dlg.PatronDiagTree;
        if (left) {
          type(tree, 0, 1, "Card renewed");
        } else {
          // The editor is opened by hand and left open. The typed text is then still in the line
          // edit and not in the row, so it is lost unless the form takes it over when the page or
          // language changes.
          tree->EditNode(TListDriver(tree).Node(0), 1);
          auto *editor = qobject_cast<QLineEdit *>(tree->EditLink()->Control());
          ASSERT_NE(editor, nullptr);
          // The old text is selected so that the keys replace it; otherwise "Card renewed" would
          // be mixed with "Card expired".
          editor->selectAll();
          QTest::keyClicks(editor, "Card renewed");
        }
        // Keys go in at the cursor, so it is moved to the end first for " Now." to follow the
        // stored sentence.
        dlg.ErrorMessageMemo->moveCursor(QTextCursor::End);
        QTest::keyClicks(dlg.ErrorMessageMemo, " Now.");
        way.away(dlg);
        way.back(dlg);
        EXPECT_EQ(grid(tree).value(0), "500|Card renewed");
        EXPECT_EQ(dlg.ErrorMessageMemo->toPlainText(), "Please see a staff member. Now.");
        dlg.SaveButton->click();
        // The language chosen is again the one the texts belong to, so Save has no copy to ask
        // about.
        EXPECT_TRUE(Scripted().Messages().isEmpty());
      });
      EXPECT_EQ(stored("en"), QStringList({"1|Please see a staff member. Now.", "2|May be recalled after",
                                           "500|Card renewed", "1001|Too many items on loan",
                                           "1002|Fines exceed the limit"}));
    }
}

// One Save writes the edits of every page and language the person made; Close writes none, and
// Refresh reads the language shown again as stored.
TEST_F(PatronDiagnosticMessagesTest, OneSaveWritesTheEditsOfEveryPageAndLanguage)
{
  const QString translations = "select BLOCK_CODE_ID, TRANSLATION from BLOCK_CODE_TRANSLATION where "
                               "LANGUAGE_CODE = 'de' order by 1";
  // Both lists are read before any run and serve as the expected state after Close. They hold for
  // later runs because a fresh database starts with the same rows.
  const QStringList storedTranslations = Rows(translations);
  const QStringList storedEnglish = stored("en");
  for (const bool save : {true, false}) {
    SCOPED_TRACE(save ? "Save" : "Close");
    openFresh([&](TPatronDiagnosticMessagesForm &dlg) {
      // Three edits are made in three places: English message 500, Danish message 2 and the German
      // text of block code 3. Only the Danish one is on screen when the button is pressed, so the
      // other two must come from what the form has kept.
      type(dlg.PatronDiagTree, 0, 1, "Card renewed");
      language(dlg, danish);
      QTest::keyClicks(dlg.Recallable3MEdit, "Tilbagekaldes efter");
      dlg.DiagnosticsPageControl->setCurrentIndex(1);
      language(dlg, german);
      type(dlg.BlockCodesTree, 3, 1, "Verlorene Medien");
      dlg.DiagnosticsPageControl->setCurrentIndex(0);
      EXPECT_EQ(dlg.CurrentLanguageLabel->text(), "Danish");
      EXPECT_EQ(dlg.Recallable3MEdit->text(), "Tilbagekaldes efter");
      if (!save)
        Scripted().AnswerMessage(mrYes); // exit without saving
      (save ? dlg.SaveButton : dlg.CloseButton)->click();
      if (!save)
        EXPECT_FALSE(dlg.isVisible());
      // Only Close asks about leaving without saving; the edits to be lost include ones that are
      // not on screen.
      EXPECT_EQ(Scripted().Messages(), save ? QStringList() : QStringList({DialogText::ExitWithoutSaving}));
      Scripted().ClearRequests();
    });
    if (save) {
      // English sorts as 1, 2, 500, so index 2 is the retyped message.
      EXPECT_EQ(stored("en").value(2), "500|Card renewed");
      // Danish gets a single row, because the error message was left empty there and an empty
      // control is not stored.
      EXPECT_EQ(stored("da"), QStringList{"2|Tilbagekaldes efter"});
      EXPECT_EQ(Rows(translations),
                QStringList({"1|Überfällige Medien", "3|Verlorene Medien", "XB|Adresse unbekannt"}));
    } else {
      EXPECT_EQ(stored("en"), storedEnglish);
      EXPECT_TRUE(stored("da").isEmpty());
      EXPECT_EQ(Rows(translations), storedTranslations);
    }
  }
  openFresh([&](TPatronDiagnosticMessagesForm &dlg) {
    type(dlg.PatronDiagTree, 0, 1, "Card renewed");
    dlg.RefreshButton->click();
    EXPECT_EQ(grid(dlg.PatronDiagTree).value(0), "500|Card expired");
  });
}

// Another workstation adds, changes or deletes an English message while the dialog shows them: the
// messages' Save writes nothing and tells it, the dialog shows the messages as stored, and the
// next Save of the user's change keeps the other workstation's.
TEST_F(PatronDiagnosticMessagesTest, MessagesChangedElsewhereStopTheSaveAndShowAsStored)
{
  const struct {
    const char *elsewhere;
    QStringList shown; // the grid after the refusal
  } cases[] = {
      {"insert into PATRON_DIAGNOSTIC_MESSAGE (CODE, MESSAGE, LANGUAGE_CODE) values (1003, 'Address "
       "unknown', "
       "'en')",
       {"500|Card expired", "1001|Too many items on loan", "1002|Fines exceed the limit",
        "1003|Address unknown"}},
      {"update PATRON_DIAGNOSTIC_MESSAGE set MESSAGE = 'Card has expired' where CODE = 500 and LANGUAGE_CODE "
       "= "
       "'en'",
       {"500|Card has expired", "1001|Too many items on loan", "1002|Fines exceed the limit"}},
      {"delete from PATRON_DIAGNOSTIC_MESSAGE where CODE = 1001 and LANGUAGE_CODE = 'en'",
       {"500|Card expired", "1002|Fines exceed the limit"}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.elsewhere);
    reconnectToFreshDatabase();
    open([&](TPatronDiagnosticMessagesForm &dlg) {
      dlg.ErrorMessageMemo->setPlainText("Please ask at the desk.");
      // The change has to come after the form has loaded its rows. Made earlier, it would simply
      // be part of what the dialog shows, and Save would find no difference.
      exec(c.elsewhere);
      testsupport::ExpectChangedElsewhereRefusal(FPath, dlg.SaveButton);
      EXPECT_EQ(grid(dlg.PatronDiagTree), c.shown);
      // The refusal reloads the page and the user's own text goes with it, which is why it is
      // typed again before the second save.
      EXPECT_EQ(dlg.ErrorMessageMemo->toPlainText(), "Please see a staff member.");
      Scripted().ClearRequests();
      dlg.ErrorMessageMemo->setPlainText("Please ask at the desk.");
      dlg.SaveButton->click();
      EXPECT_EQ(Scripted().Messages(), QStringList()) << "the next save goes through";
    });
    // Codes 1 and 2 are not in the grid, so they are put in front of the rows shown there; the
    // result is in code order because the grid's codes start at 500.
    QStringList expected{"1|Please ask at the desk.", "2|May be recalled after"};
    for (const QString &row : c.shown)
      expected << row;
    EXPECT_EQ(stored("en"), expected);
    Scripted().ClearRequests();
  }
}

// Another workstation changes or deletes a translation of the language shown while the dialog is
// open: the codes' Save writes nothing and tells it, the codes show as stored, and the next Save of
// the user's translation keeps the other workstation's change.
TEST_F(PatronDiagnosticMessagesTest, TranslationsChangedElsewhereStopTheSaveAndShowAsStored)
{
  const struct {
    const char *elsewhere;
    QStringList shown; // after the refusal
    QStringList stored;
  } cases[] = {
      {"update BLOCK_CODE_TRANSLATION set TRANSLATION = 'Adresse fehlt' where BLOCK_CODE_ID = 'XB' and "
       "LANGUAGE_CODE = 'de'",
       {"1|Überfällige Medien", "XB|Adresse fehlt", "2*|Unpaid fines", "3*|Lost items", "60*|Damaged items"},
       {"1|Überfällige Medien", "3|Verlorene Medien", "XB|Adresse fehlt"}},
      {"delete from BLOCK_CODE_TRANSLATION where BLOCK_CODE_ID = '1' and LANGUAGE_CODE = 'de'",
       {"XB|Adresse unbekannt", "1*|Overdue items", "2*|Unpaid fines", "3*|Lost items", "60*|Damaged items"},
       {"3|Verlorene Medien", "XB|Adresse unbekannt"}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.elsewhere);
    openFresh([&](TPatronDiagnosticMessagesForm &dlg) {
      dlg.DiagnosticsPageControl->setCurrentIndex(1);
      language(dlg, german);
      TVirtualStringTree *tree = dlg.BlockCodesTree;
      type(tree, 3, 1, "Verlorene Medien");
      exec(c.elsewhere);
      testsupport::ExpectChangedElsewhereRefusal(FPath, dlg.SaveButton);
      EXPECT_EQ(grid(tree), c.shown);
      Scripted().ClearRequests();
      // Row 3 is block code 3 in both cases. After the delete, code 1 moves from row 0 to row 1,
      // but there are still five rows and code 3 is still the fourth.
      type(tree, 3, 1, "Verlorene Medien");
      dlg.SaveButton->click();
      EXPECT_EQ(Scripted().Messages(), QStringList()) << "the next save goes through";
    });
    EXPECT_EQ(Rows("select BLOCK_CODE_ID, TRANSLATION from BLOCK_CODE_TRANSLATION where LANGUAGE_CODE = 'de' "
                   "order by 1"),
              c.stored);
    Scripted().ClearRequests();
  }
}

TEST_F(PatronDiagnosticMessagesTest, EveryFailureOfTheMessagesSaveIsToldAndKeepsTheRows)
{
  testsupport::SweepListSave<TPatronDiagnosticMessagesForm>(
      FPath, {.OpenFresh = [&](const auto &drive) { openFresh(drive); },
              .Edit =
                  [](TPatronDiagnosticMessagesForm &dlg) {
                    // The edit mixes two kinds of change, an emptied control whose row has to go
                    // and a changed grid text, so that the save under test has both to carry out.
                    dlg.Recallable3MEdit->clear();
                    type(dlg.PatronDiagTree, 1, 1, "Changed");
                  },
              .Save = [](TPatronDiagnosticMessagesForm &dlg) { dlg.SaveButton->click(); },
              .After =
                  [](TPatronDiagnosticMessagesForm &dlg, const testsupport::TFaultPoint &) {
                    // The fault point is not looked at, because the typed text must be in the grid
                    // whichever point the sweep has reached.
                    EXPECT_EQ(TListDriver(dlg.PatronDiagTree).Column(1)[1], "Changed");
                  }});
}

TEST_F(PatronDiagnosticMessagesTest, EveryFailureOfTheBlockCodesSaveIsTold)
{
  testsupport::SweepListSave<TPatronDiagnosticMessagesForm>(
      FPath, {.OpenFresh = [&](const auto &drive) { openFresh(drive); },
              .Edit =
                  [](TPatronDiagnosticMessagesForm &dlg) {
                    // The page is switched before the language, since the combo box acts on the
                    // page shown; the other way round German would be chosen for the messages.
                    dlg.DiagnosticsPageControl->setCurrentIndex(1);
                    language(dlg, german);
                    type(dlg.BlockCodesTree, 3, 1, "Verlorene Medien");
                  },
              .Save = [](TPatronDiagnosticMessagesForm &dlg) { dlg.SaveButton->click(); }});
}

} // namespace
