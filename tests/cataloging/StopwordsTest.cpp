/*
 * Drives the two stopword dialogs through their own buttons and grids against the demo database,
 * then compares what the grids show with what the tables hold. A test passes a lambda to its
 * fixture's open, which hands it the dialog; rows queried after open returns show what a save
 * stored or left alone. Answers to message boxes are queued before the click that raises them, and
 * Messages() is read and then cleared so that a later step counts from none. Tests that sweep
 * faults or play several cases with a save in each reconnect to a fresh database first, since an
 * earlier round's save would spoil the next one's data.
 */
#include "cataloging/Stopwords.h"
#include "cataloging/ArabicStopwords.h"
#include "core/DialogTexts.h"
#include "core/ListPane.h"
#include "core/MainWindowServices.h"
#include "core/NodeKeys.h"
#include "foundation/GeneralModule.h"
#include "platform/oracle/Session.h"
#include "platform/ui/Components.h"
#include "platform/ui/VirtualTree.h"
#include "tests/cataloging/SaveSweep.h"
#include "tests/support/Printers.h"
#include "tests/support/db/FaultSweep.h"
#include "tests/support/dialogs/DemoMainWindow.h"
#include "tests/support/dialogs/ListDriver.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStyle>
#include <QTabWidget>
#include <QTest>

namespace {

using testsupport::Scripted;
using testsupport::TListDriver;

// The question the stopword dialog asks on Save before it writes. It is compared as a whole, so a
// change of its wording in the dialog must be made here too.
const QString runScripts =
    QStringLiteral("These changes will not take effect until Wendrim.sh is executed. Continue?");
// Told by both stopword dialogs when two words of a list are alike, so both fixtures compare
// against it.
const QString duplicates =
    QStringLiteral("Duplicate entries were detected. The database could not be updated.");

// Gives an empty array for a file that cannot be opened, the same as for an empty one. Comparing
// two reads therefore proves something only once one of them is known not to be empty.
QByteArray contents(const QString &path)
{
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The demo's bibliographic words: THE (in the table and the engine's stop list), AND (only in the
// table) and A (only in the stop list); its authority word OF is in both.
class StopwordsTest : public TDemoMainWindowTest {
protected:
  void open(const std::function<void(TCatStopwordsDlg &)> &drive)
  {
    Open<TCatStopwordsDlg>(NodeKey::CatStopwords, drive);
  }
  // One string per row with the columns joined by a bar: "0|AND|AND|1" is the bibliographic word
  // AND with sort key AND, last changed by user 1. INDEX_TYPE is 0 for bibliographic words and 1
  // for authority words.
  QStringList stored() const
  {
    return Rows(
        "select INDEX_TYPE, WORD, SORT_FORM, MODIFIED_BY from INTERMEDIA_STOPWORD order by INDEX_TYPE, "
        "WORD");
  }
  // The grid from top to bottom as "word|Yes" or "word|No", the second part telling whether the
  // engine's stop list holds the word. Row order counts in the comparisons, so this also shows
  // where a word was sorted to.
  static QStringList shown(TVirtualStringTree *grid)
  {
    const TListDriver driver(grid);
    QStringList rows;
    for (int r = 0; r < driver.RowCount(); ++r)
      rows << driver.Column(0).at(r) + QLatin1Char('|') + driver.Column(1).at(r);
    return rows;
  }

  TGeneralDataModule General;
};

TEST_F(StopwordsTest, ShowsTheWordsOfBothListsBesideTheEngineStopLists)
{
  open([](TCatStopwordsDlg &dlg) {
    EXPECT_EQ(dlg.Caption(), "Stopwords");
    EXPECT_EQ(dlg.PageControl->tabText(0), "Bibliographic Stopwords");
    EXPECT_EQ(dlg.PageControl->tabText(1), "Authority Stopwords");
    EXPECT_EQ(shown(dlg.BibliographicGrid), QStringList({"A|Yes", "AND|No", "THE|Yes"}));
    EXPECT_EQ(shown(dlg.AuthorityGrid), QStringList({"OF|Yes"}));
    // The authority list is read last; its row names who changed it.
    EXPECT_TRUE(dlg.StatusBar->SimpleText().startsWith("Last modified at "))
        << dlg.StatusBar->SimpleText().toStdString();
    // The demo rows carry MODIFIED_BY 1, so the expected name is looked up for user 1 instead of
    // being written out here.
    QString name;
    IMainWindowServices::UserFullName(1, name);
    EXPECT_TRUE(dlg.StatusBar->SimpleText().endsWith(" by " + name))
        << dlg.StatusBar->SimpleText().toStdString();
  });
}

TEST_F(StopwordsTest, WordsOnlyInTheStopListShowNoAuditLine)
{
  // With the authority rows gone from the table, OF comes from the engine's stop list alone: it is
  // still listed with Yes, but there is no row to tell when or by whom it was changed.
  exec("delete from INTERMEDIA_STOPWORD where INDEX_TYPE = 1");
  open([](TCatStopwordsDlg &dlg) {
    EXPECT_EQ(shown(dlg.AuthorityGrid), QStringList({"OF|Yes"}));
    EXPECT_EQ(dlg.StatusBar->SimpleText(), "NOT SET!");
  });
}

// Opens the dialog twice, answering No and then Yes. The first pass must leave the table
// untouched, because the second compares against the same demo words.
TEST_F(StopwordsTest, SaveAsksFirstThenStoresEveryWordWithItsSortKey)
{
  open([](TCatStopwordsDlg &dlg) {
    const TListDriver grid(dlg.BibliographicGrid);
    // Row 2 held THE, which the engine's stop list knows. The new word is not in that list, so the
    // row's Yes turns to No at once, without a save.
    EXPECT_TRUE(grid.Type(2, 0, "these"));
    EXPECT_EQ(shown(dlg.BibliographicGrid), QStringList({"A|Yes", "AND|No", "these|No"}));
    // The answer has to be queued before the click, since the question is asked while the click is
    // being handled.
    Scripted().AnswerMessage(mrNo);
    dlg.SaveBtn->click();
    EXPECT_EQ(Scripted().Messages(), QStringList({runScripts}));
    Scripted().ClearRequests();
    EXPECT_TRUE(dlg.isVisible());
  });
  EXPECT_EQ(stored(), QStringList({"0|AND|AND|1", "0|THE|THE|1", "1|OF|OF|1"})) << "No stores nothing";

  open([](TCatStopwordsDlg &dlg) {
    // The first dialog stored nothing and this one has read the tables again, so the word is typed
    // a second time.
    EXPECT_TRUE(TListDriver(dlg.BibliographicGrid).Type(2, 0, "these"));
    Scripted().AnswerMessage(mrYes);
    dlg.SaveBtn->click();
    Scripted().ClearRequests();
    EXPECT_FALSE(dlg.isVisible());
  });
  // A word only the stop list held is stored too; the shell's mapper makes every sort key.
  EXPECT_EQ(stored(), QStringList({"0|A|A|1", "0|AND|AND|1", "0|these|THESE|1", "1|OF|OF|1"}));
}

TEST_F(StopwordsTest, AddedWordsStartFirstAndBlankOnesAreNotStored)
{
  open([](TCatStopwordsDlg &dlg) {
    dlg.PageControl->setCurrentIndex(1);
    const TListDriver grid(dlg.AuthorityGrid);
    // Add puts a blank row at the top and opens its editor. Cancelling the edit closes the editor
    // but leaves the blank row, so the second Add pushes the first blank row down to row 1.
    dlg.AddBtn->click();
    EXPECT_EQ(grid.EditedRow(), 0);
    dlg.AuthorityGrid->CancelEditNode();
    dlg.AddBtn->click();
    dlg.AuthorityGrid->CancelEditNode();
    EXPECT_TRUE(grid.Type(0, 0, "by"));
    EXPECT_EQ(shown(dlg.AuthorityGrid), QStringList({"by|No", "|No", "OF|Yes"}));
    // Selecting a cell sorts the list: the blank word comes before "by", whose key BY comes before
    // OF.
    grid.Select({2});
    EXPECT_EQ(shown(dlg.AuthorityGrid), QStringList({"|No", "by|No", "OF|Yes"}));
    EXPECT_EQ(shown(dlg.BibliographicGrid).size(), 3) << "Add works on the tab shown";
    Scripted().AnswerMessage(mrYes);
    dlg.SaveBtn->click();
    Scripted().ClearRequests();
  });
  // The blank row is missing from the table. The query orders by the word itself, where capitals
  // come first, so OF stands before "by", the reverse of the grid's order by sort key.
  EXPECT_EQ(Rows("select WORD, SORT_FORM from INTERMEDIA_STOPWORD where INDEX_TYPE = 1 order by WORD"),
            QStringList({"OF|OF", "by|BY"}));
}

TEST_F(StopwordsTest, TheLoadedColumnLeavesRoomForTheScrollBar)
{
  open([](TCatStopwordsDlg &dlg) {
    for (TVirtualStringTree *grid : {dlg.BibliographicGrid, dlg.AuthorityGrid}) {
      const int scrollBar = grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
      // With a scroll bar of no width the expected 80 - scrollBar would be plain 80, and the test
      // would pass without showing that room is left for the bar.
      ASSERT_GT(scrollBar, 0);
      EXPECT_EQ(grid->Header().Column(0)->Width(), 220);
      EXPECT_EQ(grid->Header().Column(1)->Width(), 80 - scrollBar);
    }
  });
}

// An edited word keeps its row; selecting a cell, in any row and by any means, puts every word in
// its place by the key the shell's mapper makes ("ab" sorts as "AB", before "AND").
TEST_F(StopwordsTest, AnEditedWordMovesToItsPlaceWhenACellIsSelected)
{
  // Ways of selecting a cell after an edit in row 2: one leaves the row, the other stays in it and
  // only changes the column. Both have to bring about the same sorting.
  const std::vector<std::pair<const char *, std::function<void(TVirtualStringTree *)>>> selections = {
      {"another row by the keyboard", [](TVirtualStringTree *grid) { QTest::keyClick(grid, Qt::Key_Up); }},
      {"the same row's other cell by the mouse",
       [](TVirtualStringTree *grid) {
         // visualRect answers in viewport coordinates, so the click goes to the viewport and not
         // to the grid itself.
         const QRect cell = grid->visualRect(grid->IndexOf(TListDriver(grid).Node(2), 1));
         QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
       }},
  };
  for (const auto &[how, select] : selections) {
    SCOPED_TRACE(how);
    // The init capture gives the lambda an ordinary reference, as not every compiler lets a lambda
    // capture a structured binding directly.
    open([&, &select = select](TCatStopwordsDlg &dlg) {
      // A widget holds the keyboard focus only while its window is active, hence the activation
      // before setFocus.
      dlg.activateWindow();
      dlg.BibliographicGrid->setFocus();
      EXPECT_TRUE(TListDriver(dlg.BibliographicGrid).Type(2, 0, "ab"));
      EXPECT_EQ(shown(dlg.BibliographicGrid), QStringList({"A|Yes", "AND|No", "ab|No"}));
      select(dlg.BibliographicGrid);
      EXPECT_EQ(shown(dlg.BibliographicGrid), QStringList({"A|Yes", "ab|No", "AND|No"}));
      // The word list behind the grid is in the new order too, not just the rows drawn: entry 1 is
      // now "ab" with key AB, which sorts after A and before AND because B comes before N.
      EXPECT_EQ(TCatStopwordsDlg::Words(*dlg.BibliographicWords).at(1).SortForm, "AB");
    });
  }
}

TEST_F(StopwordsTest, AnEditOpenWhenAnotherRowIsSelectedStaysWithItsWord)
{
  open([](TCatStopwordsDlg &dlg) {
    const TListDriver grid(dlg.BibliographicGrid);
    // Opens the editor and leaves it open, unlike the driver's Type in the test above, so that the
    // selection itself has to end the edit.
    ASSERT_TRUE(dlg.BibliographicGrid->EditNode(grid.Node(2), 0));
    std::dynamic_pointer_cast<TStringEditLink>(dlg.BibliographicGrid->EditLink())->Edit()->setText("ab");
    // Ending the edit and sorting both happen within this selection. The text must reach the word
    // of row 2 before the rows move; otherwise "ab" would overwrite whichever word had taken that
    // row, and THE would still be listed.
    grid.Select({0});
    EXPECT_FALSE(grid.Editing());
    EXPECT_EQ(shown(dlg.BibliographicGrid), QStringList({"A|Yes", "ab|No", "AND|No"}));
  });
}

// Deleting works while another word remains: the bibliographic list goes from three words to two.
// The authority list has only OF, so the same button leaves it as it is.
TEST_F(StopwordsTest, TheLastWordOfAListStays)
{
  open([](TCatStopwordsDlg &dlg) {
    TListDriver(dlg.BibliographicGrid).Select({1});
    dlg.DeleteBtn->click();
    EXPECT_EQ(shown(dlg.BibliographicGrid), QStringList({"A|Yes", "THE|Yes"}));
    dlg.PageControl->setCurrentIndex(1);
    TListDriver(dlg.AuthorityGrid).Select({0});
    dlg.DeleteBtn->click();
    EXPECT_EQ(shown(dlg.AuthorityGrid), QStringList({"OF|Yes"}));
  });
}

TEST_F(StopwordsTest, TheWordAfterTheLimitIsRefused)
{
  QStringList rows;
  // 4091 words, W0000 to W4090, plus AND and THE from the table and A from the engine's stop list
  // make 4094 rows, one below the limit.
  for (int w = 0; w < 4091; ++w)
    rows << QStringLiteral("insert into INTERMEDIA_STOPWORD (WORD, INDEX_TYPE, SORT_FORM) values ('W%1', 0, "
                           "'W%1')")
                .arg(w, 4, 10, QLatin1Char('0'));
  Database.Execute(rows);
  open([](TCatStopwordsDlg &dlg) {
    const TListDriver grid(dlg.BibliographicGrid);
    ASSERT_EQ(grid.RowCount(), 4094);
    dlg.AddBtn->click();
    // The cancelled row stays in the list and counts as the 4095th, though it is blank.
    dlg.BibliographicGrid->CancelEditNode();
    EXPECT_EQ(grid.RowCount(), 4095);
    Scripted().AnswerMessage(mrOk);
    dlg.AddBtn->click();
    EXPECT_EQ(Scripted().Messages(), QStringList({"Stopword limit of 4095 reached."}));
    Scripted().ClearRequests();
    EXPECT_EQ(grid.RowCount(), 4095);
  });
}

TEST_F(StopwordsTest, TheMappingRulesGoToAFileOfTheDialogsOwnAndTheToolsMappingFileStays)
{
  // The second piece of the rules is inserted before the first, so the file comes out right only
  // if the pieces are ordered by FOURTHIDNUM. The row with THIRDIDCHAR '0002' belongs to other
  // rules and must not appear in the file.
  exec("insert into PARAMETERS (SUBSYSTEMCODE, FIRSTIDNUM, SECONDIDNUM, THIRDIDCHAR, FOURTHIDNUM, DATAFIELD) "
       "values (100, 1002, 3, '0001', 2, '98 -> PUT 66\n')");
  exec("insert into PARAMETERS (SUBSYSTEMCODE, FIRSTIDNUM, SECONDIDNUM, THIRDIDCHAR, FOURTHIDNUM, DATAFIELD) "
       "values (100, 1002, 3, '0001', 1, '# letters as upper-case keys\n97 -> PUT 65\n')");
  exec("insert into PARAMETERS (SUBSYSTEMCODE, FIRSTIDNUM, SECONDIDNUM, THIRDIDCHAR, FOURTHIDNUM, DATAFIELD) "
       "values (100, 1002, 3, '0002', 1, 'other rules')");
  const QString toolsFile = QDir::current().filePath(QStringLiteral("mapfile.map"));
  const QByteArray before = contents(toolsFile);
  // A missing file would read as empty both before and after, and the later comparisons would then
  // prove nothing.
  ASSERT_FALSE(before.isEmpty());
  QString rulesFile;
  open([&](TCatStopwordsDlg &dlg) {
    rulesFile = dlg.MapFileName();
    EXPECT_NE(QFileInfo(rulesFile).absoluteFilePath(), QFileInfo(toolsFile).absoluteFilePath());
    EXPECT_EQ(contents(rulesFile), "# letters as upper-case keys\n97 -> PUT 65\n98 -> PUT 66\n");
    EXPECT_EQ(contents(toolsFile), before);
  });
  // The dialog is deleted through a deferred event, which is delivered here by force. Until then
  // its file may still exist.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(QFile::exists(rulesFile)) << "the dialog's file goes with it";
  EXPECT_EQ(contents(toolsFile), before);
}

TEST_F(StopwordsTest, AFailedSaveIsUndoneToldAndKeepsTheLists)
{
  // Each fault point starts from a fresh database and a new dialog. Point number 0 is the run
  // without a fault, the one in which the save succeeds and closes the dialog.
  testsupport::SweepSaveFaults([&](testsupport::TFaultPoint &point) {
    reconnectToFreshDatabase();
    open([&](TCatStopwordsDlg &dlg) {
      EXPECT_TRUE(TListDriver(dlg.BibliographicGrid).Type(1, 0, "AN"));
      // The condition given to SaveUnderFault counts messages, so none from before the save may
      // remain.
      Scripted().ClearRequests();
      Scripted().AnswerMessage(mrYes);
      // The question, then the failure.
      testsupport::SaveUnderFault(
          point, FPath, [&] { dlg.SaveBtn->click(); }, [] { return Scripted().Messages().size() == 2; });
      EXPECT_EQ(dlg.isVisible(), point.Number != 0);
      // Error 3113 is Oracle's lost connection; the check of the kept list is left out for it as
      // well as for the run without a fault.
      if (point.Number && point.ErrorCode != 3113) {
        EXPECT_EQ(shown(dlg.BibliographicGrid), QStringList({"A|Yes", "AN|No", "THE|Yes"}));
      }
      Scripted().ClearRequests();
    });
  });
}

TEST_F(StopwordsTest, TwoWordsAlikeAreADuplicateAndNothingIsDeleted)
{
  open([](TCatStopwordsDlg &dlg) {
    // Row 1 was AND, so the list now holds THE twice.
    EXPECT_TRUE(TListDriver(dlg.BibliographicGrid).Type(1, 0, "THE"));
    // Answers are used in the order queued: Yes to the question, then OK to the duplicate message.
    Scripted().AnswerMessage(mrYes);
    Scripted().AnswerMessage(mrOk);
    dlg.SaveBtn->click();
    EXPECT_EQ(Scripted().Messages(), QStringList({runScripts, duplicates}));
    Scripted().ClearRequests();
    EXPECT_TRUE(dlg.isVisible());
  });
  EXPECT_EQ(stored(), QStringList({"0|AND|AND|1", "0|THE|THE|1", "1|OF|OF|1"}));
}

// Works like the fixture above, but on a table read for its words alone, with no index types, sort
// keys or audit line.
class ArabicStopwordsTest : public TDemoMainWindowTest {
protected:
  void open(const std::function<void(TCatArabicStopwordsForm &)> &drive)
  {
    Open<TCatArabicStopwordsForm>(NodeKey::CatArabicStopwords, drive);
  }
  QStringList stored() const { return Rows("select WORD from ARABIC_ARTICLE_SKIP_WORD order by WORD"); }

  TGeneralDataModule General;
};

// In this dialog Add appends at the end and fills the editor with DEFAULT, which stays as the
// row's word when the edit is cancelled. Save asks no question, so no answer is queued, and it
// leaves the dialog open.
TEST_F(ArabicStopwordsTest, AddDeleteAndSaveReplaceTheWordsAndTheDialogStaysOpen)
{
  open([](TCatArabicStopwordsForm &dlg) {
    EXPECT_EQ(dlg.Caption(), "Arabic Stop Words");
    EXPECT_EQ(dlg.Words(), QStringList({"ال", "وال"}));
    const TListDriver tree(dlg.StopwordTree);
    dlg.AddBtn->click();
    EXPECT_EQ(tree.EditedRow(), 2);
    EXPECT_EQ(tree.EditorText(), "DEFAULT");
    dlg.StopwordTree->CancelEditNode();
    dlg.AddBtn->click();
    EXPECT_TRUE(tree.Type(3, 0, "فال"));
    tree.Select({0});
    dlg.DeleteBtn->click();
    EXPECT_EQ(dlg.Words(), QStringList({"وال", "DEFAULT", "فال"}));
    // Each row still edits its own word.
    EXPECT_EQ(tree.Column(0), dlg.Words());
    // Row 1 was row 2 until the deletion above. The edit must replace DEFAULT, the word now shown
    // there.
    EXPECT_TRUE(tree.Type(1, 0, "بال"));
    EXPECT_EQ(dlg.Words(), QStringList({"وال", "بال", "فال"}));
    dlg.SaveBtn->click();
    EXPECT_TRUE(dlg.isVisible());
  });
  EXPECT_EQ(stored(), QStringList({"بال", "فال", "وال"}));
}

// Another workstation changes, adds or deletes a word while the dialog is open: Save writes nothing
// and tells it, the dialog shows the words as stored, and the next Save of the user's change keeps
// the other workstation's.
TEST_F(ArabicStopwordsTest, AWordChangedElsewhereStopsTheSaveAndTheDialogShowsTheWordsAsStored)
{
  // The stored words follow from the shown ones with the user's change applied. In the delete case
  // one word is left after the refusal, and the user's change then replaces it, so one word is
  // stored.
  const struct {
    QString elsewhere;
    QStringList shown;  // after the refusal
    QStringList stored; // after the next Save
  } cases[] = {
      {QString::fromUtf8("update ARABIC_ARTICLE_SKIP_WORD set WORD = 'فال' where WORD = 'ال'"),
       {QString::fromUtf8("فال"), QString::fromUtf8("وال")},
       {QString::fromUtf8("بال"), QString::fromUtf8("فال")}},
      {QString::fromUtf8("insert into ARABIC_ARTICLE_SKIP_WORD (WORD) values ('كال')"),
       {QString::fromUtf8("ال"), QString::fromUtf8("وال"), QString::fromUtf8("كال")},
       {QString::fromUtf8("ال"), QString::fromUtf8("بال"), QString::fromUtf8("كال")}},
      {QString::fromUtf8("delete from ARABIC_ARTICLE_SKIP_WORD where WORD = 'ال'"),
       {QString::fromUtf8("وال")},
       {QString::fromUtf8("بال")}},
  };
  // The user's change: "وال" becomes "بال".
  const auto change = [](TCatArabicStopwordsForm &dlg) {
    // The row is looked up by its word because its position differs: row 1 at first, but row 0
    // once the other workstation's deletion has been read in.
    const int row = int(dlg.Words().indexOf(QString::fromUtf8("وال")));
    ASSERT_GE(row, 0);
    EXPECT_TRUE(TListDriver(dlg.StopwordTree).Type(row, 0, QString::fromUtf8("بال")));
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.elsewhere.toStdString());
    reconnectToFreshDatabase();
    open([&](TCatArabicStopwordsForm &dlg) {
      // The order matters: the dialog has read its words before the other workstation writes, so
      // its picture of the table is out of date when it saves.
      change(dlg);
      exec(c.elsewhere);
      testsupport::ExpectChangedElsewhereRefusal(FPath, dlg.SaveBtn);
      ASSERT_TRUE(dlg.isVisible());
      EXPECT_EQ(dlg.Words(), c.shown);
      Scripted().ClearRequests();
      // The refusal replaced the user's entries with the stored words, so the change has to be
      // typed again.
      change(dlg);
      dlg.SaveBtn->click();
      EXPECT_EQ(Scripted().Messages(), QStringList()) << "the next save goes through";
    });
    EXPECT_EQ(stored(), c.stored) << "the other workstation's change stays";
    Scripted().ClearRequests();
  }
}

// A word stops at WORD's 40 bytes, two to an Arabic letter.
TEST_F(ArabicStopwordsTest, AWordStopsAtTheWidthOfItsColumn)
{
  const QString lam = QString::fromUtf8("ل");
  // 45 letters of one byte are cut to 40. 21 Arabic letters take 42 bytes, so 20 letters, exactly
  // 40 bytes, are kept.
  const struct {
    QString Typed;
    QString Kept;
  } cases[] = {{QString(45, u'w'), QString(40, u'w')}, {lam.repeated(21), lam.repeated(20)}};
  open([&](TCatArabicStopwordsForm &dlg) {
    for (const auto &c : cases) {
      EXPECT_TRUE(TListDriver(dlg.StopwordTree).Type(0, 0, c.Typed));
      EXPECT_EQ(dlg.Words().value(0), c.Kept);
    }
  });
}

TEST_F(ArabicStopwordsTest, TwoWordsAlikeAreADuplicateAndNothingIsDeleted)
{
  open([](TCatArabicStopwordsForm &dlg) {
    dlg.AddBtn->click();
    // The added row 2 gets the word row 0 already has. Only the duplicate message appears, since
    // this dialog asks nothing before saving.
    EXPECT_TRUE(TListDriver(dlg.StopwordTree).Type(2, 0, "ال"));
    Scripted().AnswerMessage(mrOk);
    dlg.SaveBtn->click();
    EXPECT_EQ(Scripted().Messages(), QStringList({duplicates}));
    Scripted().ClearRequests();
    EXPECT_EQ(dlg.Words().size(), 3);
  });
  EXPECT_EQ(stored(), QStringList({"ال", "وال"}));
}

TEST_F(ArabicStopwordsTest, AFailedSaveIsUndoneToldAndKeepsTheWords)
{
  // Told is left out, so the sweep does not compare the message text. With Closes false the dialog
  // must be visible at every point, the run without a fault included.
  SweepDialogSave<TCatArabicStopwordsForm>(
      FPath,
      {.OpenFresh =
           [&](const std::function<void(TCatArabicStopwordsForm &)> &drive) {
             reconnectToFreshDatabase();
             open(drive);
           },
       .Edit =
           [](TCatArabicStopwordsForm &dlg) { EXPECT_TRUE(TListDriver(dlg.StopwordTree).Type(0, 0, "لل")); },
       .Save = [](TCatArabicStopwordsForm &dlg) { dlg.SaveBtn->click(); },
       .Beeps = false,
       .Closes = false,
       .Kept =
           [](TCatArabicStopwordsForm &dlg) {
             EXPECT_EQ(dlg.Words(), QStringList({"لل", "وال"}));
           }});
}

} // namespace
