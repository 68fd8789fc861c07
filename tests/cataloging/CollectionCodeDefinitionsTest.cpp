/*
 * Drives the collection code dialog on the demo database and compares what it shows, tells and
 * stores. A test opens the dialog through open, changes rows by typing into the tree or by setting
 * cells of the dialog's Codes list, and clicks its buttons; the database is read once the drive
 * has ended. Rows of the dialog are numbered in the order shown, while stored() lists them by id:
 * row 0 (AV) is code 2 and row 1 (FIC) is code 1. Loops whose cases each need the demo data
 * unchanged reconnect to a fresh database first.
 */
#include "cataloging/CollectionCodeDefinitions.h"
#include "core/ListPane.h"
#include "core/MainDataModule.h"
#include "core/NodeKeys.h"
#include "platform/oracle/Session.h"
#include "platform/ui/VirtualTree.h"
#include "tests/cataloging/SaveSweep.h"
#include "tests/cataloging/Told.h"
#include "tests/support/db/FaultSweep.h"
#include "tests/support/dialogs/DemoMainWindow.h"
#include "tests/support/dialogs/ListDriver.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <gtest/gtest.h>

namespace {

using testsupport::Scripted;
using testsupport::TListDriver;

const QString inUse = QStringLiteral("This collection code is in use by the system and cannot be deleted.");
const QString duplicate =
    QStringLiteral("Duplicate Collection Code definitions are not allowed, please correct.");
const QString codeTooLong = QStringLiteral("Collection Codes must be limited to 20 bytes, please correct.");

// The demo's codes by upper-cased code: AV 2, FIC 1, JUV 4 and ref 3; all but ref have location
// rules, and ref is the only member of a group, which keep them from being deleted.
class CollectionCodeDefinitionsTest : public TDemoMainWindowTest {
protected:
  void SetUp() override { connectAdmin(); }

  // The drive runs while the dialog is open, so checks inside it see the dialog's state and checks
  // after open see what was left in the database.
  void open(const std::function<void(TCollectionCodeDefinitions &)> &drive)
  {
    Open<TCollectionCodeDefinitions>(NodeKey::CatCollectionCodeDefinitions, drive);
  }

  // Each row's cells, "x" for a checked "Cannot Delete Item".
  static QStringList grid(TCollectionCodeDefinitions &dlg)
  {
    const TListDriver codes(dlg.CollectionCodeTree);
    QStringList rows;
    for (int r = 0; r < codes.RowCount(); ++r) {
      QStringList cells;
      // Column 4 shows a check box, not text, so its state is read from the tree's node; the other
      // five columns are read as text.
      for (int c = 0; c < 6; ++c)
        cells << (c == 4 ? (dlg.CollectionCodeTree->CheckState(codes.Node(r)) == csCheckedNormal ? "x" : "-")
                         : codes.Column(c).value(r));
      rows << cells.join(u'|');
    }
    return rows;
  }

  // Column order is that of the table: id, code, description, prefix, call number type, the
  // "Cannot Delete Item" flag as 0 or 1, and other id. An empty prefix or other id comes out as
  // NULL.
  QStringList stored() const { return Rows("select * from COLLECTION_CODE order by 1"); }
};

TEST_F(CollectionCodeDefinitionsTest, OpensFromItsNodeWithEveryCodeByUpperCasedCode)
{
  open([&](TCollectionCodeDefinitions &dlg) {
    EXPECT_EQ(dlg.Caption(), "Collection Code Definitions");
    EXPECT_EQ(grid(dlg), QStringList({"AV|Audio-Visual|AV||-|", "FIC|Adult Fiction|FIC||-|",
                                      "JUV|Juvenile|J|DDC|-|", "ref|Reference Works|R|DDC|x|12"}));
  });
}

TEST_F(CollectionCodeDefinitionsTest, EditedCellsAreTrimmedAndSavedAsShown)
{
  // Type 7 has no text in the list, so the cell shows blank just as it did before the update. Only
  // the stored value checked at the end tells whether Save kept the 7.
  exec("update COLLECTION_CODE set CALL_NUMBER_TYPE = 7 where COLLECTION_CODE_ID = 1");
  open([&](TCollectionCodeDefinitions &dlg) {
    const TListDriver codes(dlg.CollectionCodeTree);
    // The blanks and the tab around the code are dropped, giving "Maps"; the prefix of one blank
    // below becomes empty and is stored as NULL.
    EXPECT_TRUE(codes.Type(0, 0, QStringLiteral("  Maps\t")));
    EXPECT_TRUE(codes.Type(0, 2, QStringLiteral(" ")));
    // The type is set by its text and stored by its number: LCM becomes 4.
    dlg.Codes->SetCell(0, 3, QStringLiteral("LCM"));
    // The two toggles go opposite ways: AV is checked and stored as 1, ref is unchecked and stored
    // as 0.
    dlg.CollectionCodeTree->ToggleCheck(codes.Node(0));
    dlg.CollectionCodeTree->ToggleCheck(codes.Node(3));
    // Other ID: digits or -1, the empty text being -1; anything else leaves the cell.
    const struct {
      const char *typed;
      const char *shown;
    } otherIds[] = {{"12a", "12"}, {"+5", "12"}, {"-2", "12"}, {"0042", "42"},
                    {"", ""},      {"7", "7"},   {"-1", ""}};
    // The entries share one cell and depend on their order. It starts at 12, which "+5" and "-2"
    // leave standing; "0042" then makes it 42, and the last entry, -1, leaves it empty, so that
    // ref is stored with NULL.
    for (const auto &c : otherIds) {
      SCOPED_TRACE(c.typed);
      EXPECT_TRUE(codes.Type(3, 5, QString::fromLatin1(c.typed)));
      EXPECT_EQ(codes.Column(5).value(3), c.shown);
    }
    // The largest 32-bit integer has ten digits, so it passes both the digit limit and the
    // conversion.
    EXPECT_TRUE(codes.Type(1, 5, QStringLiteral("2147483647")));
    // Ten digits are read; beyond the integers they are refused with the conversion's message.
    EXPECT_EQ(Told([&] { codes.Type(2, 5, QStringLiteral("99999999999")); }),
              QStringList({"'9999999999' is not a valid integer value"}));
    // Of the eleven nines typed, ten were read; 9999999999 is above 2147483647, so the conversion
    // failed and the cell kept its empty text.
    EXPECT_EQ(codes.Column(5).value(2), "");
    EXPECT_EQ(grid(dlg), QStringList({"Maps|Audio-Visual||LCM|x|", "FIC|Adult Fiction|FIC||-|2147483647",
                                      "JUV|Juvenile|J|DDC|-|", "ref|Reference Works|R|DDC|-|"}));
    dlg.SaveBtn->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  // The type beyond the list was not edited and stays.
  EXPECT_EQ(stored(),
            QStringList({"1|FIC|Adult Fiction|FIC|7|0|2147483647", "2|Maps|Audio-Visual|NULL|4|1|NULL",
                         "3|ref|Reference Works|R|1|0|NULL", "4|JUV|Juvenile|J|1|0|NULL"}));
}

TEST_F(CollectionCodeDefinitionsTest, SaveTellsTheFirstFaultOfTheFirstFaultyCode)
{
  // One character of three bytes tells a limit in bytes from one in characters: seven of them are
  // 21 bytes and refused, while 17 letters and one of them are 20 bytes in 18 characters and
  // saved.
  const QString threeBytes = QString::fromUtf8("\xe2\x82\xac"); // the euro sign
  const struct {
    const char *name;
    int row;
    int column;
    QString typed;
    QString told; // empty: saved
  } cases[] = {
      {"blank code", 1, 0, QStringLiteral(" "), "Blank Collection Codes are not allowed, please correct."},
      {"blank description", 1, 1, QString(),
       "Blank Collection Code Descriptions are not allowed, please correct."},
      {"21 bytes", 1, 0, QString(21, u'c'), codeTooLong},
      {"seven three-byte characters", 1, 0, threeBytes.repeated(7), codeTooLong},
      {"twenty bytes", 1, 0, QString(17, u'c') + threeBytes, QString()},
      {"501 bytes", 1, 1, QString(501, u'd'),
       "Collection Code Descriptions must be limited to 500 bytes, please correct."},
      {"500 bytes", 1, 1, QString(497, u'd') + threeBytes, QString()},
      {"61 bytes", 1, 2, QString(61, u'p'),
       "Collection Code Prefixes must be limited to 60 bytes, please correct."},
      {"60 bytes", 1, 2, QString(60, u'p'), QString()},
      {"other case", 1, 0, QStringLiteral("jUv"), duplicate},
      {"an earlier duplicate", 3, 0, QStringLiteral("fic"), duplicate},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    // A case that is saved changes code 1, so the next one must not start from its result.
    reconnectToFreshDatabase();
    open([&](TCollectionCodeDefinitions &dlg) {
      // The cell is set in the list itself, past the cell editor. Typing into these lists stops at
      // the column's width, and a text too long would not reach Save's own test.
      dlg.Codes->SetCell(c.row, c.column, c.typed);
      if (c.told.isEmpty()) {
        dlg.SaveBtn->click();
        EXPECT_FALSE(dlg.isVisible());
        return;
      }
      EXPECT_EQ(Told([&] { dlg.SaveBtn->click(); }), QStringList({c.told}));
      EXPECT_TRUE(dlg.isVisible());
    });
    // Row 1 is code 1.
    const char *columns[] = {"COLLECTION_CODE", "DESCRIPTION", "PREFIX"};
    // Code 1 holds the typed text exactly when the save was to go through. For the last case the
    // fault is in row 3, so code 1 still holds "FIC", which differs from the typed "fic" by case.
    EXPECT_EQ(Rows(QStringLiteral("select %1 from COLLECTION_CODE where COLLECTION_CODE_ID = 1")
                       .arg(QLatin1String(columns[c.column]))) == QStringList({c.typed}),
              c.told.isEmpty());
  }
}

TEST_F(CollectionCodeDefinitionsTest, ACodeTooLongIsToldBeforeItsDuplicateAndBlanksCountInNeither)
{
  // The update writes the blanks straight into the table, since a code typed in the dialog is
  // trimmed.
  exec("update COLLECTION_CODE set COLLECTION_CODE = ' AV ' where COLLECTION_CODE_ID = 2");
  open([&](TCollectionCodeDefinitions &dlg) {
    // " AV " sorts first; "av" of another row is its duplicate, blanks and case aside.
    dlg.Codes->SetCell(1, 0, QStringLiteral("av"));
    EXPECT_EQ(Told([&] { dlg.SaveBtn->click(); }), QStringList({duplicate}));
    // Rows 1 and 2 now share a code of 21 bytes, which is both too long and a duplicate; the
    // length has to be the fault told.
    dlg.Codes->SetCell(1, 0, QString(21, u'a'));
    dlg.Codes->SetCell(2, 0, QString(21, u'a'));
    EXPECT_EQ(Told([&] { dlg.SaveBtn->click(); }), QStringList({codeTooLong}));
  });
}

TEST_F(CollectionCodeDefinitionsTest, AddGivesANewIdAndTwoUntouchedAdditionsAreDuplicates)
{
  int firstId = 0;
  open([&](TCollectionCodeDefinitions &dlg) {
    const TListDriver codes(dlg.CollectionCodeTree);
    dlg.AddBtn->click();
    // The new row goes to the end, after the four of the demo, with the editor open on its code.
    EXPECT_EQ(codes.EditedRow(), 4);
    EXPECT_EQ(codes.EditedColumn(), 0);
    // Cancelling ends the editing only; the row stays with its "Default" texts.
    dlg.CollectionCodeTree->CancelEditNode();
    dlg.AddBtn->click();
    dlg.CollectionCodeTree->CancelEditNode();
    EXPECT_EQ(grid(dlg).mid(4), QStringList({"Default|Default|Default||-|", "Default|Default|Default||-|"}));
    // The id is taken when the row is added, before any save, so the saved rows can be checked
    // against it. The second addition gets the next number of the sequence.
    firstId = dlg.Codes->Row(4).Fields.value("COLLECTION_CODE_ID").toInt();
    EXPECT_EQ(dlg.Codes->Row(5).Fields.value("COLLECTION_CODE_ID").toInt(), firstId + 1);
    EXPECT_EQ(Told([&] { dlg.SaveBtn->click(); }), QStringList({duplicate}));
    // Changing one of the two codes is enough to lift the duplicate; the other is saved as
    // "Default".
    EXPECT_TRUE(codes.Type(5, 0, QStringLiteral("ATL")));
    dlg.SaveBtn->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  EXPECT_EQ(stored().mid(4),
            QStringList({QStringLiteral("%1|Default|Default|Default|0|0|NULL").arg(firstId),
                         QStringLiteral("%1|ATL|Default|Default|0|0|NULL").arg(firstId + 1)}));
}

// Without an id from the sequence an Add is refused and told: no two codes share an id.
TEST_F(CollectionCodeDefinitionsTest, WithoutAnIdFromTheSequenceAnAddIsRefusedAndTold)
{
  open([&](TCollectionCodeDefinitions &dlg) {
    // The count starts again here so that the fault meets the first statement the Add executes,
    // not one counted since the connection.
    MainDM->MainSession->ResetExecutionCount();
    MainDM->MainSession->InjectFault(1, 8002);
    const QStringList told = Told([&] { dlg.AddBtn->click(); });
    // The fault is taken away before the second Add, which has to get its id and be saved.
    MainDM->MainSession->InjectFault(0, 0);
    EXPECT_EQ(told, QStringList({"Database was not updated"}));
    EXPECT_EQ(dlg.Codes->RowCount(), 4) << "no code under id -1";
    dlg.AddBtn->click();
    dlg.CollectionCodeTree->CancelEditNode();
    EXPECT_TRUE(TListDriver(dlg.CollectionCodeTree).Type(4, 0, QStringLiteral("ATL")));
    dlg.SaveBtn->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  EXPECT_EQ(Rows("select count(*) from COLLECTION_CODE where COLLECTION_CODE_ID < 0"), QStringList({"0"}));
  EXPECT_EQ(Rows("select count(*) from COLLECTION_CODE where COLLECTION_CODE = 'ATL'"), QStringList({"1"}));
}

// A refused delete keeps its row and leaves the deletes before it pending; they are stored by
// Save and undone by Cancel.
TEST_F(CollectionCodeDefinitionsTest, ACodeInUseStaysAndTheOtherDeletesWaitForSave)
{
  for (const bool save : {false, true}) {
    SCOPED_TRACE(save);
    reconnectToFreshDatabase();
    // Code 5 has neither location rules nor a group, so it can be deleted. "ATL" sorts before "AV"
    // and becomes row 0.
    exec("insert into COLLECTION_CODE (COLLECTION_CODE_ID, COLLECTION_CODE, DESCRIPTION) values (5, 'ATL', "
         "'Atlases')");
    open([&](TCollectionCodeDefinitions &dlg) {
      const TListDriver codes(dlg.CollectionCodeTree);
      codes.Select({0});
      dlg.DeleteBtn->click();
      // With ATL gone the rows have moved up: row 2 is JUV, held by its location rules, and row 3
      // is ref, held by its group.
      codes.Select({2});
      EXPECT_EQ(Told([&] { dlg.DeleteBtn->click(); }), QStringList({inUse}));
      EXPECT_EQ(codes.Column(0), QStringList({"AV", "FIC", "JUV", "ref"}));
      // A code a group holds, its group's only member, is in use too.
      codes.Select({3});
      EXPECT_EQ(Told([&] { dlg.DeleteBtn->click(); }), QStringList({inUse}));
      EXPECT_EQ(codes.Column(0), QStringList({"AV", "FIC", "JUV", "ref"}));
      // The pending delete makes Cancel ask, and the answer has to be waiting before the click.
      if (!save)
        Scripted().AnswerMessage(mrYes); // exit without saving
      (save ? dlg.SaveBtn : dlg.CancelBtn)->click();
      EXPECT_FALSE(dlg.isVisible());
    });
    EXPECT_EQ(Rows("select COLLECTION_CODE from COLLECTION_CODE order by 1"),
              save ? QStringList({"AV", "FIC", "JUV", "ref"}) : QStringList({"ATL", "AV", "FIC", "JUV", "ref"}));
    // The refused delete of ref must not have cost it its place in the group, whichever way the
    // dialog was left.
    EXPECT_EQ(Rows("select GROUP_ID from COLLECTION_CODE_GROUP_LINK where COLLECTION_CODE_ID = 3"),
              QStringList({"1"}));
    // Both ways out have to end the transaction that held the pending delete.
    EXPECT_FALSE(MainDM->MainSession->InTransaction());
  }
}

TEST_F(CollectionCodeDefinitionsTest, AFailedSaveIsUndoneWithTheDeletesAndKeepsTheEdits)
{
  // The edit joins a delete, an update and an insert, so a failure at one of them has to undo the
  // others as well. The dialog must still show the changed and the added row afterwards.
  SweepDialogSave<TCollectionCodeDefinitions>(
      FPath, {.OpenFresh =
                  [&](const std::function<void(TCollectionCodeDefinitions &)> &drive) {
                    reconnectToFreshDatabase();
                    // ref leaves its group, so that nothing holds it.
                    exec("delete from COLLECTION_CODE_GROUP_LINK where COLLECTION_CODE_ID = 3");
                    open(drive);
                  },
              .Edit =
                  [](TCollectionCodeDefinitions &dlg) {
                    const TListDriver codes(dlg.CollectionCodeTree);
                    codes.Select({3});
                    // Deleting row 3 leaves three rows, so the code added next becomes row 3 in
                    // its turn.
                    dlg.DeleteBtn->click();
                    codes.Type(0, 1, QStringLiteral("Audio and Video"));
                    dlg.AddBtn->click();
                    codes.Type(3, 0, QStringLiteral("ATL"));
                  },
              .Save = [](TCollectionCodeDefinitions &dlg) { dlg.SaveBtn->click(); },
              .Told = QStringLiteral("Database was not updated"),
              .Kept =
                  [](TCollectionCodeDefinitions &dlg) {
                    // The deleted code is back, as the database still has it.
                    EXPECT_EQ(TListDriver(dlg.CollectionCodeTree).Column(1),
                              QStringList({"Audio and Video", "Adult Fiction", "Juvenile", "Reference Works",
                                           "Default"}));
                  }});
}

} // namespace
