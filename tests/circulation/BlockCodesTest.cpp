/*
 * Drives the block code dialog inside the demo main window and checks three things: what the tree
 * shows, which messages come up and which rows the tables hold afterwards. A dialog test hands
 * open() a lambda that edits the tree or clicks buttons; the table is queried once open() has
 * returned. Answers to messages are queued in the scripted interaction before the click that
 * raises them, since the message appears during that click. The last tests need no dialog: they
 * call the code list, the row builder and the translation manager directly.
 */
#include "circulation/BlockCode.h"
#include "circulation/BlockCodeTranslation.h"
#include "circulation/CircBlockCodesDlg.h"
#include "core/ListPane.h"
#include "core/MainDataModule.h"
#include "core/NodeKeys.h"
#include "foundation/StdTypedList.h"
#include "platform/oracle/Query.h"
#include "platform/oracle/Session.h"
#include "platform/ui/Components.h"
#include "platform/ui/VirtualTree.h"
#include "tests/support/dialogs/DemoMainWindow.h"
#include "tests/support/dialogs/ListDriver.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

using testsupport::Scripted;
using testsupport::TListDriver;

// 55 bounds the numbers a user may type. IsSystemDefinedBlockCode, tested further down, stops at
// 27, so the two limits are separate and a change to one does not move the other.
const QString maxOf55Text =
    QStringLiteral("Numeric block codes must be larger than the system defined max of 55, please correct.");
const QString inUseText = QStringLiteral("This block code is in use by the system and cannot be deleted.");

// Column indexes of the tree. The display column carries the row's check box: its state is read
// with CheckState, and EditNode refuses it for every row.
constexpr int displayColumn = 0;
constexpr int codeColumn = 1;
constexpr int descriptionColumn = 2;

// The demo's block codes: the system's 1 Overdue items, 2 Unpaid fines, 3 Lost items; the
// library's 60 Damaged items and XB Address unknown (not offered). 1 and XB have German texts.
class BlockCodesTest : public TDemoMainWindowTest {
protected:
  // A new row saved under this login carries MODIFIED_BY 1, which the renaming test relies on.
  void SetUp() override { connectAdmin(); }

  // Stored rows as code|description|flag, with the flag as 1 or 0 where grid() writes x or -. The
  // code is text, so digits sort before letters and XB comes last. This reads the table and not
  // the tree, so edits still waiting in the dialog are no part of it.
  QStringList codes()
  {
    return Rows("select BLOCK_CODE_ID, DESCRIPTION, DISPLAY_BLOCK_CODE from BLOCK_CODE order by 1");
  }

  // The lambda may leave the dialog visible: the duplicates test does so and still opens it again
  // for its next case.
  void open(const std::function<void(TCircBlockCodesDlg &)> &drive)
  {
    Open<TCircBlockCodesDlg>(NodeKey::CircBlockCodeDefinitions, NodeKey::CircBlockCodeDefinitions, drive);
  }

  // The index is the row's present position, counted from 0. It shifts with each removal: once 60
  // at index 3 is gone, index 3 is XB. Fetch the node again after a removal or a reload instead of
  // keeping the pointer.
  static PVirtualNode node(TCircBlockCodesDlg &form, int index)
  {
    return TListDriver(form.BlockCodeTree).Node(index);
  }

  // Each row as code|description|x (offered) or - (not).
  static QStringList grid(TCircBlockCodesDlg &form)
  {
    QStringList result;
    TVirtualStringTree *tree = form.BlockCodeTree;
    // Follows siblings from the first node, so rows come in the order shown, and GetText gives the
    // text with unsaved edits in it.
    for (PVirtualNode n = tree->GetFirst(); n; n = tree->GetNextSibling(n))
      result << tree->GetText(n, codeColumn) + u'|' + tree->GetText(n, descriptionColumn) + u'|' +
                    (tree->CheckState(n) == csCheckedNormal ? u'x' : u'-');
    return result;
  }

  // Indexes count as in node(). RemoveBtn works on this selection, so a test selects anew before
  // each removal.
  static void select(TCircBlockCodesDlg &form, std::initializer_list<int> indexes)
  {
    TListDriver(form.BlockCodeTree).Select(indexes);
  }

  // Types the text into the row's code cell as the editor would hand it over.
  static void typeCode(TCircBlockCodesDlg &form, int index, const QString &text)
  {
    // This bypasses the cell editor and its stop at two characters, so the dialog has to shorten
    // the text itself: ABC arrives whole and is kept as AB.
    form.BlockCodeTree->SetText(node(form, index), codeColumn, text);
  }

  // Calls the tree's paint handler on a small white image and looks at the middle pixel. A handler
  // that paints nothing leaves it white, which gives false.
  static bool paintedRed(TCircBlockCodesDlg &form, int index)
  {
    QImage image(10, 10, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    form.BlockCodeTree->OnBeforeCellPaint(painter, node(form, index), codeColumn, image.rect());
    // Painting has to be finished before the image is read.
    painter.end();
    return image.pixelColor(5, 5) == QColor(Qt::red);
  }
};

TEST_F(BlockCodesTest, TheNodeShowsEveryCodeAndTheSystemsCodesAreRedFixedAndKept)
{
  open([&](TCircBlockCodesDlg &form) {
    EXPECT_EQ(form.Caption(), "Block Code Definitions");
    EXPECT_EQ(grid(form), QStringList({"1|Overdue items|x", "2|Unpaid fines|x", "3|Lost items|x",
                                       "60|Damaged items|x", "XB|Address unknown|-"}));
    // Rows 0 to 2 are the system's 1, 2 and 3. Their code cell refuses the editor, while the
    // description can be edited in all five rows.
    for (int i = 0; i < 5; ++i) {
      SCOPED_TRACE(i);
      const bool system = i < 3;
      EXPECT_EQ(paintedRed(form, i), system);
      EXPECT_EQ(form.BlockCodeTree->EditNode(node(form, i), codeColumn), !system);
      // Closes the editor where one was opened, so the next EditNode starts with none open.
      form.BlockCodeTree->CancelEditNode();
      EXPECT_TRUE(form.BlockCodeTree->EditNode(node(form, i), descriptionColumn));
      form.BlockCodeTree->CancelEditNode();
      EXPECT_FALSE(form.BlockCodeTree->EditNode(node(form, i), displayColumn));
    }
    // Remove leaves the system's codes without a word; the library's 60 goes.
    select(form, {0, 1, 3});
    // No answer is queued, because no message is expected: of rows 0, 1 and 3 only 60 leaves the
    // tree.
    form.RemoveBtn->click();
    EXPECT_TRUE(Scripted().Messages().isEmpty());
    EXPECT_EQ(grid(form), QStringList({"1|Overdue items|x", "2|Unpaid fines|x", "3|Lost items|x",
                                       "XB|Address unknown|-"}));
    // Cancel, once agreed, undoes the removal.
    Scripted().AnswerMessage(mrYes);
    form.CancelBtn->click();
    EXPECT_FALSE(form.isVisible());
  });
  // Five rows again means 60 is still stored after Cancel.
  EXPECT_EQ(codes().size(), 5);
}

TEST_F(BlockCodesTest, ANumericCodeMustBeAbove55AndNoCodeIsLongerThanTwoCharacters)
{
  // Kept is the cell's text after typing: either the new text, perhaps shortened, or the old 60
  // when the text is refused. An empty Message means that none may appear.
  struct TCase {
    QString Typed;
    QString Kept;
    QString Message;
  };
  // The bound itself is refused: 55 leaves 60 in place, 56 is the first number accepted. Letters
  // have no lower bound. The text is cut before it is checked, so 100 becomes 10, which is not
  // above 55, and is refused although 100 would pass.
  const std::vector<TCase> cases{
      {"56", "56", {}},
      {"55", "60", maxOf55Text},
      {"0", "60", maxOf55Text},
      {"-5", "60", maxOf55Text},
      {"AB", "AB", {}},
      {"ABC", "AB", {}},
      // The cell holds two characters: these are checked as the system's codes they become (10, 05).
      {"100", "60", maxOf55Text},
      {"056", "60", maxOf55Text},
  };
  open([&](TCircBlockCodesDlg &form) {
    for (const TCase &c : cases) {
      SCOPED_TRACE(c.Typed.toStdString());
      // Messages add up over the cases; clearing them leaves only this case's for the comparison
      // below.
      Scripted().ClearRequests();
      // Puts 60 back in the underlying list, since the case before may have left another code.
      // Without this the 55 case would fall back to 56, not to the expected 60.
      form.BlockCodes->SetCell(3, codeColumn, "60");
      if (!c.Message.isEmpty())
        Scripted().AnswerMessage(mrOk);
      typeCode(form, 3, c.Typed);
      EXPECT_EQ(form.BlockCodeTree->GetText(node(form, 3), codeColumn), c.Kept);
      EXPECT_EQ(Scripted().Messages(), c.Message.isEmpty() ? QStringList() : QStringList{c.Message});
    }
    // Typing into the cell's editor stops at two characters.
    EXPECT_TRUE(TListDriver(form.BlockCodeTree).Type(3, codeColumn, "XYZ"));
    EXPECT_EQ(form.BlockCodeTree->GetText(node(form, 3), codeColumn), "XY");
  });
}

TEST_F(BlockCodesTest, RenamingUpdatesTheRowInPlaceAndNewRowsAreAdded)
{
  open([&](TCircBlockCodesDlg &form) {
    // Row 3 is 60 and row 4 is XB. Renaming 60 must change its stored row: the result below has 70
    // with the old description and no 60 beside it.
    typeCode(form, 3, "70");
    form.BlockCodeTree->ToggleCheck(node(form, 4));
    form.AddBtn->click();
    // Add appends the row after the five others and opens the editor in its code cell at once. The
    // editor is cancelled before the cells are set directly.
    EXPECT_EQ(form.BlockCodeTree->EditedNode(), node(form, 5));
    EXPECT_EQ(form.BlockCodeTree->EditColumn(), codeColumn);
    form.BlockCodeTree->CancelEditNode();
    typeCode(form, 5, "ZZ");
    form.BlockCodeTree->SetText(node(form, 5), descriptionColumn, "Deceased");
    form.SaveBtn->click();
    EXPECT_FALSE(form.isVisible());
  });
  // XB ends with flag 1 because its check was toggled; ZZ gets 0 because a new row starts
  // unchecked.
  EXPECT_EQ(codes(), QStringList({"1|Overdue items|1", "2|Unpaid fines|1", "3|Lost items|1",
                                  "70|Damaged items|1", "XB|Address unknown|1", "ZZ|Deceased|0"}));
  EXPECT_EQ(Rows("select MODIFIED_BY from BLOCK_CODE where BLOCK_CODE_ID = 'ZZ'"), QStringList{"1"});
}

TEST_F(BlockCodesTest, DuplicatesAndIncompleteRowsStopTheSave)
{
  // Focused is the row the refused save moves to, and Editing tells whether an editor is open
  // there. An incomplete row opens one; a duplicate is only focused.
  struct TCase {
    const char *Name;
    std::function<void(TCircBlockCodesDlg &)> Edit;
    QString Message;
    int Focused;
    bool Editing;
  };
  const QString duplicate = QStringLiteral("Duplicate entries are not allowed.");
  const QString invalid = QStringLiteral("Invalid Entry: You must enter a code and description.");
  const std::vector<TCase> cases{
      {"same description",
       [](TCircBlockCodesDlg &f) {
         f.BlockCodeTree->SetText(node(f, 4), descriptionColumn, "Damaged items");
       },
       duplicate, 4, false},
      {"same code", [](TCircBlockCodesDlg &f) { typeCode(f, 4, "60"); }, duplicate, 4, false},
      {"description differing in case is no duplicate, a blank one is incomplete",
       [](TCircBlockCodesDlg &f) {
         f.BlockCodeTree->SetText(node(f, 4), descriptionColumn, "damaged items");
         // A description of spaces alone counts as missing, so row 3 is the one refused.
         f.BlockCodeTree->SetText(node(f, 3), descriptionColumn, "  ");
       },
       invalid, 3, true},
      {"new row without a code",
       [](TCircBlockCodesDlg &f) {
         // Cancelling the editor leaves the added row in the tree with an empty code, at index 5.
         f.AddBtn->click();
         f.BlockCodeTree->CancelEditNode();
         f.BlockCodeTree->SetText(node(f, 5), descriptionColumn, "No code");
       },
       invalid, 5, true},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    Scripted().ClearRequests();
    open([&](TCircBlockCodesDlg &form) {
      c.Edit(form);
      Scripted().AnswerMessage(mrOk);
      form.SaveBtn->click();
      EXPECT_EQ(Scripted().Messages(), QStringList{c.Message});
      EXPECT_TRUE(form.isVisible());
      // ASSERT because the next line dereferences the node. It leaves only this lambda, so the
      // loop goes on with the next case.
      ASSERT_TRUE(form.BlockCodeTree->FocusedNode());
      EXPECT_EQ(int(form.BlockCodeTree->FocusedNode()->Index()), c.Focused);
      EXPECT_EQ(form.BlockCodeTree->IsEditing(), c.Editing);
      // The incomplete cases leave an editor open; it is closed before the dialog goes away.
      form.BlockCodeTree->CancelEditNode();
    });
  }
  // None of the refused saves may have written a row.
  EXPECT_EQ(codes().size(), 5);
}

TEST_F(BlockCodesTest, ACodeInUseStaysAndOnlyItsRemovalIsUndone)
{
  open([&](TCircBlockCodesDlg &form) {
    // Row 3 is 60 here. Once it is removed, the same index selects XB below.
    select(form, {3});
    form.RemoveBtn->click();
    EXPECT_EQ(grid(form).size(), 4);
    // XB has a German text: its delete fails alone, and the removal of 60 stays pending.
    select(form, {3});
    Scripted().AnswerMessage(mrOk);
    form.RemoveBtn->click();
    // Lets work posted by the click run before the messages and the transaction are looked at.
    QCoreApplication::processEvents();
    EXPECT_EQ(Scripted().Messages(), QStringList{inUseText});
    EXPECT_EQ(grid(form),
              QStringList({"1|Overdue items|x", "2|Unpaid fines|x", "3|Lost items|x", "XB|Address unknown|-"}));
    EXPECT_FALSE(MainDM->MainSession->InTransaction()) << "no lock is held while the dialog waits";
    // The removal of 60 is remembered by the dialog although no transaction is open; it reaches
    // the table for good with Save.
    EXPECT_TRUE(form.HasPendingWork());
    // Saving deletes 60 for good.
    form.SaveBtn->click();
    EXPECT_FALSE(form.isVisible());
  });
  EXPECT_EQ(Rows("select BLOCK_CODE_ID from BLOCK_CODE order by 1"), QStringList({"1", "2", "3", "XB"}));
}

// Two workstations on one database: while the dialog waits with a removal pending, the other
// workstation saves a code of its own. The dialog's save is refused as changed elsewhere and shows
// the codes as stored; the removal made again is then saved for good.
TEST_F(BlockCodesTest, WhileTheDialogWaitsWithARemovalPendingAnotherWorkstationSaves)
{
  // A second session of its own stands for the other workstation; its writes would collide with a
  // lock held by the dialog's session.
  TOracleSession other;
  Database.LogOn(other);
  // Keeps the wait for a lock short, so that a dialog holding one makes the insert fail soon
  // instead of stalling the test.
  other.SetBusyTimeout(50);
  open([&](TCircBlockCodesDlg &form) {
    select(form, {3});
    form.RemoveBtn->click();
    QCoreApplication::processEvents();
    EXPECT_FALSE(MainDM->MainSession->InTransaction()) << "the dialog holds the write lock while it waits";
    TOracleQuery insert;
    insert.SetSession(&other);
    insert.SQL().Add("insert into BLOCK_CODE (BLOCK_CODE_ID, DESCRIPTION, DISPLAY_BLOCK_CODE) values ('QQ', "
                     "'Quarantine', 0)");
    // The commit belongs inside the check: it makes QQ visible to the dialog's session and ends
    // the other session's transaction before the dialog saves.
    EXPECT_NO_THROW({
      insert.Execute();
      other.Commit();
    });
    testsupport::ExpectChangedElsewhereRefusal(FPath, form.SaveBtn);
    // The refusal drops the pending removal, so 60 is back at index 3 and must be selected and
    // removed again. QQ sorts between 60 and XB.
    EXPECT_EQ(grid(form), QStringList({"1|Overdue items|x", "2|Unpaid fines|x", "3|Lost items|x",
                                       "60|Damaged items|x", "QQ|Quarantine|-", "XB|Address unknown|-"}));
    select(form, {3});
    form.RemoveBtn->click();
    form.SaveBtn->click();
    EXPECT_FALSE(form.isVisible());
  });
  EXPECT_EQ(Rows("select BLOCK_CODE_ID from BLOCK_CODE order by 1"),
            QStringList({"1", "2", "3", "QQ", "XB"}));
}

// Another workstation changes or deletes a code the user does not touch while the dialog shows the
// codes (the dialog saves in savepoint mode): the save is refused, writes nothing and shows the
// codes as stored; the user's edit made again is then saved beside the other workstation's work.
TEST_F(BlockCodesTest, ACodeChangedOrDeletedElsewhereStopsTheSaveAndTheCodesAreShownAsStored)
{
  // Elsewhere is the statement run while the dialog is open, Shown the tree after the refusal, and
  // Saved the table after the user's edit is made a second time.
  struct TCase {
    const char *Change;
    QString Elsewhere;
    QStringList Shown;
    QStringList Saved;
  };
  const std::vector<TCase> cases{
      {"another code's description",
       "update BLOCK_CODE set DESCRIPTION = 'Address not known' where BLOCK_CODE_ID = 'XB'",
       {"1|Overdue items|x", "2|Unpaid fines|x", "3|Lost items|x", "60|Damaged items|x",
        "XB|Address not known|-"},
       {"1|Overdue items|1", "2|Unpaid fines|1", "3|Lost and paid|1", "60|Damaged items|1",
        "XB|Address not known|0"}},
      {"another code deleted",
       "delete from BLOCK_CODE where BLOCK_CODE_ID = '60'",
       {"1|Overdue items|x", "2|Unpaid fines|x", "3|Lost items|x", "XB|Address unknown|-"},
       {"1|Overdue items|1", "2|Unpaid fines|1", "3|Lost and paid|1", "XB|Address unknown|0"}},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Change);
    // Each case changes the table for good, so the next one needs the five original codes again.
    reconnectToFreshDatabase();
    open([&](TCircBlockCodesDlg &form) {
      // Row 2 is code 3. Both changes made elsewhere concern later rows, so the index still fits
      // when the edit is repeated.
      form.BlockCodeTree->SetText(node(form, 2), descriptionColumn, "Lost and paid");
      exec(c.Elsewhere);
      testsupport::ExpectChangedElsewhereRefusal(FPath, form.SaveBtn);
      EXPECT_TRUE(form.isVisible());
      // Shown has Lost items once more: the refusal discards the user's own edit along with the
      // old view.
      EXPECT_EQ(grid(form), c.Shown);
      form.BlockCodeTree->SetText(node(form, 2), descriptionColumn, "Lost and paid");
      Scripted().ClearRequests();
      form.SaveBtn->click();
      EXPECT_FALSE(form.isVisible());
    });
    EXPECT_EQ(codes(), c.Saved);
  }
}

TEST_F(BlockCodesTest, AFailedSaveUndoesEverythingAndKeepsTheEdits)
{
  // The sweep repeats these steps with a fault at successive points of the save. Each run opens
  // the dialog on a fresh database, because a run that succeeds changes the table.
  testsupport::SweepListSave<TCircBlockCodesDlg>(
      FPath, {.OpenFresh =
                  [&](const std::function<void(TCircBlockCodesDlg &)> &drive) {
                    reconnectToFreshDatabase();
                    open(drive);
                  },
              .Edit =
                  [](TCircBlockCodesDlg &form) {
                    // Indexes move during the edit: with 60 gone, XB is row 3 and the added QQ is
                    // row 4. After a failed save 60 returns to row 3, which pushes XB to 4 and QQ
                    // to 5.
                    select(form, {3});
                    form.RemoveBtn->click();
                    form.BlockCodeTree->SetText(node(form, 3), descriptionColumn, "Address not known");
                    form.AddBtn->click();
                    form.BlockCodeTree->CancelEditNode();
                    typeCode(form, 4, "QQ");
                    form.BlockCodeTree->SetText(node(form, 4), descriptionColumn, "Quarantine");
                  },
              .Save = [](TCircBlockCodesDlg &form) { form.SaveBtn->click(); },
              .After =
                  [](TCircBlockCodesDlg &form, const testsupport::TFaultPoint &point) {
                    // Number 0 is the run without a fault, the only one in which the dialog
                    // closes.
                    EXPECT_EQ(form.isVisible(), point.Number != 0);
                    if (point.Number) {
                      EXPECT_EQ(grid(form), QStringList({"1|Overdue items|x", "2|Unpaid fines|x",
                                                         "3|Lost items|x", "60|Damaged items|x",
                                                         "XB|Address not known|-", "QQ|Quarantine|-"}))
                          << "the removed code is back and the edits stay";
                    }
                  }});
}

TEST_F(BlockCodesTest, TheListOfCodesIsInCodeOrder)
{
  const IListPtr list = TBlockCodeManagerFactory::CreateManager()->GetBlockCodes();
  QStringList result;
  for (const IBlockCode &code : TypedItems<IBlockCode>(list))
    result << code.GetCode() + u'|' + code.GetDescription();
  // XB is in the list although it is not offered, so the display flag does not filter this list.
  EXPECT_EQ(result, QStringList({"1|Overdue items", "2|Unpaid fines", "3|Lost items", "60|Damaged items",
                                 "XB|Address unknown"}));
}

// A plain TEST: the row builder and the check on a code need neither the login nor the dialog.
TEST(BlockCodeRecord, CodesKeepTwoCharactersAndOnly1To27AreTheSystems)
{
  // The stored code and the new one are both cut to two characters, ABC to AB and 100 to 10, so
  // the two stay comparable. The cases below compare by number: 07 counts as 7 and is the
  // system's, while 2A is no number and is not.
  const TListRow row = TBlockCodeDefinitionManager::Row("ABC", "100", "", true, false);
  EXPECT_EQ(row.Fields.value("OLD_BLOCK_CODE").toString(), "AB");
  EXPECT_EQ(row.Fields.value("BLOCK_CODE").toString(), "10");
  for (const auto &[code, system] : std::vector<std::pair<QString, bool>>{
           {"", false}, {"0", false}, {"1", true}, {"27", true}, {"28", false}, {"07", true}, {"2A", false}})
    EXPECT_EQ(IsSystemDefinedBlockCode(code), system) << code.toStdString();
}

// --- Translations ---

QStringList entries(const IBlockCodeTranslationManagerPtr &manager)
{
  QStringList result;
  for (const IBlockCodeTranslation &entry : TypedItems<IBlockCodeTranslation>(manager->GetTranslations()))
    result << QStringList{entry.GetBlockCodeId(), entry.GetTranslation(), entry.GetLanguageCode(),
                          entry.GetTranslated() ? "t" : "-"}
                  .join(u'|');
  return result;
}

TEST_F(BlockCodesTest, ALanguageLoadsItsTranslationsFirstAndTheOtherCodesWithTheirDescription)
{
  const IBlockCodeTranslationManagerPtr manager = TBlockCodeTranslationManagerFactory::CreateManager();
  manager->LoadLanguage("de");
  EXPECT_EQ(entries(manager),
            QStringList({"1|Überfällige Medien|de|t", "XB|Adresse unbekannt|de|t", "2|Unpaid fines|de|-",
                         "3|Lost items|de|-", "60|Damaged items|de|-"}));
  // Each load replaces the entries of the one before. French has no stored text, so all five codes
  // appear with their description, unmarked and in code order.
  manager->LoadLanguage("fr");
  EXPECT_EQ(entries(manager), QStringList({"1|Overdue items|fr|-", "2|Unpaid fines|fr|-", "3|Lost items|fr|-",
                                           "60|Damaged items|fr|-", "XB|Address unknown|fr|-"}));
  // LoadAll gives stored translations only, without the filled-in descriptions: two entries
  // instead of five.
  manager->LoadAll();
  EXPECT_EQ(entries(manager), QStringList({"1|Überfällige Medien|de|t", "XB|Adresse unbekannt|de|t"}));
}

TEST_F(BlockCodesTest, SavingALanguageWritesOnlyTheEntriesMarkedTranslated)
{
  const IBlockCodeTranslationManagerPtr manager = TBlockCodeTranslationManagerFactory::CreateManager();
  manager->LoadLanguage("de");
  const IListPtr list = manager->GetTranslations();
  // 60 gets a text; 3 keeps its base description unmarked; XB's text changes.
  auto at = [&](int i) { return ItemAs<IBlockCodeTranslation>(list->IteratorAt(i)); };
  // Indexes follow the order after loading German: 1, XB, 2, 3, 60. So 1 is XB and 4 is 60. The
  // items are changed in place, and the manager saves these same entries.
  at(1)->SetTranslation("Unbekannt verzogen");
  at(4)->SetTranslation("Beschädigte Medien");
  at(4)->SetTranslated(true);
  manager->SaveLanguage("de");
  // Codes 2 and 3 carry a text as well, their description, but without the mark they get no row.
  EXPECT_EQ(Rows("select BLOCK_CODE_ID, TRANSLATION, LANGUAGE_CODE from BLOCK_CODE_TRANSLATION order by 1"),
            QStringList({"1|Überfällige Medien|de", "60|Beschädigte Medien|de", "XB|Unbekannt verzogen|de"}));
  // SaveLanguage ends its own transaction; the caller has nothing to commit.
  EXPECT_FALSE(MainDM->MainSession->InTransaction());
}

TEST_F(BlockCodesTest, AFailedLanguageSaveKeepsTheLanguagesRows)
{
  testsupport::SweepSaveFaults([&](testsupport::TFaultPoint &point) {
    reconnectToFreshDatabase();
    const IBlockCodeTranslationManagerPtr manager = TBlockCodeTranslationManagerFactory::CreateManager();
    manager->LoadLanguage("de");
    // Index 2 is code 2, so the save has a new German row to write besides the two already stored.
    ItemAs<IBlockCodeTranslation>(manager->GetTranslations()->IteratorAt(2))->SetTranslated(true);
    testsupport::SaveUnderFault(point, FPath, [&] { manager->SaveLanguage("de"); },
                                {"Database was not updated"});
    Scripted().ClearRequests();
  });
}

} // namespace
