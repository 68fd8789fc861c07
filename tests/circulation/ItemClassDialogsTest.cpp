/*
 * Drives the dialogs for item class definitions and item class groups from the Circulation tree
 * and checks grid, lists, tree nodes and tables after each save, refusal or failure. A test clicks
 * a static node to load its institutions, opens the dialog on an institution or group, and works
 * on the live form inside a lambda. Statements run through exec() while a dialog is open play the
 * part of another workstation. The refusal tests rest on that: the dialog compares what it read
 * with what is stored before it writes. Tests that loop over cases start again from known rows,
 * since a saved case changes the database.
 */
#include "circulation/CircItemClassDefDlg.h"
#include "circulation/CircItemClassGroupsDlg.h"
#include "core/DataNode.h"
#include "core/DialogTexts.h"
#include "core/MainDataModule.h"
#include "core/NodeKeys.h"
#include "platform/oracle/Query.h"
#include "platform/oracle/Session.h"
#include "platform/ui/Components.h"
#include "platform/ui/VirtualTree.h"
#include "tests/support/db/FaultSweep.h"
#include "tests/support/dialogs/DemoMainWindow.h"
#include "tests/support/dialogs/ListDriver.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {

using testsupport::Scripted;

const QString inUseText =
    QStringLiteral("This item class is in use by the system.  Before you can delete or change the code of an "
                   "item class, there "
                   "must be no items, matrix rows, or other parameter values that refer to the item class.");
const QString duplicateText =
    QStringLiteral("At least two item classes have the same definition or code. Duplicate definitions are "
                   "not allowed within "
                   "an institution; duplicate codes are not allowed within the database.");

// The demo library (institution 1: Book 1, Reference 2, DVD 3; group 101 "Lending Stock" of Book
// and DVD; Book and DVD have location + item rules; Book is the interlibrary loan class, so that no
// row refers to Reference) and institution 2 with its class Map 20 and group 201 "Maps".
class ItemClassDialogsTest : public TDemoMainWindowTest {
protected:
  // The extra rows are not part of the demo database, so each test that makes a fresh one and
  // needs them calls addRows() again.
  void SetUp() override
  {
    addRows();
    connectAdmin();
  }

  // The order follows the references: the institution comes before its group, and the group before
  // the class that names it. Map is given no type, media type or user, which is why it shows as
  // Regular and Audio Tape with no writer.
  void addRows()
  {
    exec("update INTERLIBRARY_LOAN set ITEM_CLASS_ID = 1 where INSTITUTION_ID = 1");
    exec("insert into INSTITUTION (INSTITUTION_ID, INSTITUTION_NAME) values (2, 'Second Library')");
    exec("insert into ITEM_CLASS_GROUP (GROUP_ID, INSTITUTION_ID, NAME) values (201, 2, 'Maps')");
    exec("insert into ITEM_CLASS (ITEM_CLASS_ID, NAME, INSTITUTION_ID, GROUP_ID) values (20, 'Map', 2, 201)");
  }

  // Clicks the static node of the Circulation tree, which loads its institutions.
  void click(const QString &key)
  {
    TTreeNode *node = findNode(key);
    ASSERT_TRUE(node) << key.toStdString();
    // The click handler is passed the tree and not the node, so the node has to be selected first.
    Form->CirculationTree->SetSelected(node);
    Form->TreeViewClick(Form->CirculationTree);
  }

  void openDefinitions(int institutionId, const std::function<void(TCircItemClassDefDlg &)> &drive)
  {
    // The institution nodes exist only once the static node has been clicked; without this step
    // there is no node for Open to find.
    click(NodeKey::CircItemClassDefinitions);
    Open<TCircItemClassDefDlg>(NodeKey::CircItemClassInstitution, QString::number(institutionId), drive);
  }

  // Modify on a group node (record id), or Add on an institution node under Item Class Groups.
  void openGroup(bool add, const QString &id, const std::function<void(TCircItemClassGroupsDlg &)> &drive)
  {
    // Loads the nodes under Item Class Groups before one is looked up. The id names an institution
    // for Add but a group for Modify.
    click(NodeKey::CircItemClassGroups);
    add ? Add<TCircItemClassGroupsDlg>(NodeKey::CircItemClassGroupInstitution, id, drive)
        : Open<TCircItemClassGroupsDlg>(NodeKey::CircItemClassGroupRecord, id, drive);
  }

  static PVirtualNode row(TVirtualStringTree *tree, int index)
  {
    return testsupport::TListDriver(tree).Node(index);
  }

  // One text for each row: code|name|type|media type and then x or - for the check box, which is
  // stored as CANNOT_DELETE_ITEM. It reads the grid as shown, so unsaved edits are in it.
  static QStringList grid(TCircItemClassDefDlg &form)
  {
    QStringList result;
    TVirtualStringTree *tree = form.ItemClassTree;
    for (PVirtualNode node = tree->GetFirst(); node; node = tree->GetNextSibling(node)) {
      QStringList cells;
      for (int column = 0; column < 4; ++column)
        cells << tree->GetText(node, column);
      cells << (tree->CheckState(node) == csCheckedNormal ? "x" : "-");
      result << cells.join(u'|');
    }
    return result;
  }

  // Clears the selection first so that Delete meets one selected row. The index is the place in
  // the grid now: with Reference deleted, row 1 is DVD.
  static void selectRow(TCircItemClassDefDlg &form, int index)
  {
    form.ItemClassTree->ClearSelection();
    form.ItemClassTree->SetSelected(row(form.ItemClassTree, index), true);
  }

  static QStringList items(QListWidget *box)
  {
    QStringList result;
    for (int i = 0; i < box->count(); ++i)
      result << box->item(i)->text();
    return result;
  }

  // Selects exactly the named entries and drops any earlier selection. A text that is not in the
  // list is passed over silently, so a wrong name shows up only in the checks that follow.
  static void selectItems(QListWidget *box, const QStringList &texts)
  {
    box->clearSelection();
    for (int i = 0; i < box->count(); ++i)
      box->item(i)->setSelected(texts.contains(box->item(i)->text()));
  }

  // Reads the classes of both institutions, so a save that touched Map of institution 2 would show
  // in the expected list. The last column is the group, NULL for a class in none.
  QStringList classes()
  {
    return Rows(
        "select ITEM_CLASS_ID, NAME, CLASS_TYPE, MEDIA_TYPE, INSTITUTION_ID, CANNOT_DELETE_ITEM, GROUP_ID "
        "from ITEM_CLASS order by ITEM_CLASS_ID");
  }
};

// The name's editor stops at ITEM_CLASS.NAME's 100 bytes.
TEST_F(ItemClassDialogsTest, ANameStopsAtTheWidthOfItsColumn)
{
  // The euro sign takes three bytes in UTF-8: 33 of them make 99 bytes and fit, a 34th would make
  // 102. The limit therefore counts bytes and drops a character whole instead of cutting it.
  const QString euro = QString::fromUtf8("€");
  const struct {
    QString Typed;
    QString Kept;
  } cases[] = {{QString(105, u'n'), QString(100, u'n')}, {euro.repeated(34), euro.repeated(33)}};
  openDefinitions(1, [&](TCircItemClassDefDlg &form) {
    for (const auto &c : cases) {
      // Types through the cell's editor, where the limit sits, and not through SetText as the
      // other tests do. Each typing replaces the text of the case before.
      EXPECT_TRUE(testsupport::TListDriver(form.ItemClassTree).Type(1, 1, c.Typed));
      EXPECT_EQ(form.Manager()->GetRecord(1)->Name, c.Kept);
    }
  });
}

// Reference in row 1 gets every column changed at once. The save turns 2|Reference into 12|Atlas
// with type 2, media type 9 and the check stored as 1, and leaves Book, DVD and Map as they were.
TEST_F(ItemClassDialogsTest, TheInstitutionsNodeShowsItsClassesAndEditsThemInTheGrid)
{
  openDefinitions(1, [&](TCircItemClassDefDlg &form) {
    EXPECT_EQ(form.Caption(), "Item Class Definitions");
    EXPECT_EQ(grid(form), QStringList({"1|Book|Regular|Book|-", "2|Reference|Reserve|Book|-",
                                       "3|DVD|Regular|Video Tape *MAGNETIC*|-"}));
    EXPECT_TRUE(form.SaveBtn->isEnabled());
    TVirtualStringTree *tree = form.ItemClassTree;
    // Only whole numbers above 0 are codes.
    for (const char *refused : {"0", "-4", "abc", "", "2.5"}) {
      // A refused text leaves the record's code at 2, so the loop can go on with the same row.
      tree->SetText(row(tree, 1), 0, refused);
      EXPECT_EQ(form.Manager()->GetRecord(1)->ItemClassId, 2) << refused;
    }
    tree->SetText(row(tree, 1), 0, "12");
    tree->SetText(row(tree, 1), 1, " Atlas ");
    tree->SetText(row(tree, 1), 2, "Bookable");
    tree->SetText(row(tree, 1), 3, "Magazine");
    tree->ToggleCheck(row(tree, 1));
    // The blanks around the name are still there in the grid; the stored name below is Atlas, so
    // the trimming belongs to the save.
    EXPECT_EQ(grid(form).at(1), "12| Atlas |Bookable|Magazine|x");
    form.SaveBtn->click();
    EXPECT_FALSE(form.isVisible());
  });
  // The stored class keeps its row under the new code; every row is stamped by the user.
  EXPECT_EQ(classes(), QStringList({"1|Book|0|1|1|0|101", "3|DVD|0|11|1|0|101", "12|Atlas|2|9|1|1|NULL",
                                    "20|Map|0|0|2|0|201"}));
  EXPECT_EQ(Rows("select distinct USER_ID from ITEM_CLASS where INSTITUTION_ID = 1"), QStringList({"1"}));
  EXPECT_FALSE(MainDM->MainSession->InTransaction());
}

// Book is refused because its trimmed name equals that of the institution's class 1. Code 20
// belongs to Map of institution 2, which this grid does not show, so the grid alone cannot find
// that clash. Codes 2 and 1 are those of Reference and Book.
TEST_F(ItemClassDialogsTest, DuplicateNamesAndCodesAreRefusedBeforeAnythingIsWritten)
{
  struct TCase {
    const char *code;
    const char *name;
    bool refused;
  };
  // Names are trimmed and compared exactly; codes are unique in the whole database.
  const TCase cases[] = {{"7", " Book ", true},
                         {"7", "book", false},
                         {"20", "Globe", true},
                         {"2", "Globe", true},
                         {"1", "Default Record", true}};
  for (const TCase &c : cases) {
    Scripted().ClearRequests();
    openDefinitions(1, [&](TCircItemClassDefDlg &form) {
      form.AddBtn->click();
      EXPECT_TRUE(form.ItemClassTree->IsEditing()) << "the new code is being edited";
      form.ItemClassTree->CancelEditNode();
      // The three stored classes fill rows 0 to 2, so the added one is row 3.
      PVirtualNode added = row(form.ItemClassTree, 3);
      form.ItemClassTree->SetText(added, 0, c.code);
      form.ItemClassTree->SetText(added, 1, c.name);
      if (c.refused)
        Scripted().AnswerMessage(mrOk);
      form.SaveBtn->click();
      EXPECT_EQ(form.isVisible(), c.refused) << c.code << " " << c.name;
    });
    EXPECT_EQ(Scripted().Messages(), c.refused ? QStringList({duplicateText}) : QStringList()) << c.name;
    if (c.refused) {
      // Book, Reference, DVD and Map: a refusal adds no row.
      EXPECT_EQ(Rows("select count(*) from ITEM_CLASS"), QStringList({"4"}));
    } else {
      EXPECT_EQ(Rows("select NAME from ITEM_CLASS where ITEM_CLASS_ID = 7"), QStringList({"book"}));
      // Takes the saved class away again so that the following cases start from the same four
      // classes and code 7 is free.
      exec("delete from ITEM_CLASS where ITEM_CLASS_ID = 7");
    }
  }
}

// The record that Add makes has code 1 while that code is free, the name Default Record, zero for
// type, media type and check, and no group.
TEST_F(ItemClassDialogsTest, AddAndSaveWithoutEditsStoresTheDefaultRecord)
{
  // Code 1 is free once the demo's Book, its rules and the interlibrary loans' use of it are gone.
  for (const char *table : {"LPI_NONRECALLED_NOTICE", "LPI_NONRECALLED_FINE", "LOCATION_PATRON_ITEM",
                            "LOCATION_ITEM", "ALLOW_LOCATION_ITEM_SETTING", "ASR_LOCATION_PATRON_ITEM"})
    exec(QStringLiteral("delete from %1 where ITEM_CLASS_ID = 1").arg(table));
  // addRows() made Book the interlibrary loan class of institution 1, so the loans are moved to
  // Reference before Book is deleted.
  exec("update INTERLIBRARY_LOAN set ITEM_CLASS_ID = 2 where ITEM_CLASS_ID = 1");
  exec("delete from ITEM_CLASS where ITEM_CLASS_ID = 1");
  openDefinitions(1, [&](TCircItemClassDefDlg &form) {
    form.AddBtn->click();
    form.SaveBtn->click();
    EXPECT_FALSE(form.isVisible());
  });
  EXPECT_EQ(
      Rows("select ITEM_CLASS_ID, NAME, CLASS_TYPE, MEDIA_TYPE, CANNOT_DELETE_ITEM, GROUP_ID from ITEM_CLASS "
           "where ITEM_CLASS_ID = 1"),
      QStringList({"1|Default Record|0|0|0|NULL"}));
}

// Another workstation changes or deletes a class while the dialog shows them: the save is refused,
// writes nothing and shows the classes as stored; the user's edit made again is saved beside the
// other workstation's work.
TEST_F(ItemClassDialogsTest, AClassChangedOrDeletedElsewhereStopsTheSaveAndTheClassesAreShownAsStored)
{
  // Works by row, and is run again after the refusal. That holds because Book is row 0 in each
  // list expected after the refusal.
  const auto renameBook = [](TCircItemClassDefDlg &form) {
    form.ItemClassTree->SetText(row(form.ItemClassTree, 0), 1, "Books");
  };
  // After the refusal row 1 is the class with code 2 again, under its new name Atlas, so the same
  // steps delete it a second time.
  const auto deleteReference = [](TCircItemClassDefDlg &form) {
    selectRow(form, 1);
    form.DeleteBtn->click();
    QCoreApplication::processEvents();
  };
  // Elsewhere runs between the edit and the first Save. Shown is the grid right after the refusal,
  // without the user's edit; Saved is the table after the edit is made again and saved.
  struct TCase {
    const char *Change;
    std::function<void(TCircItemClassDefDlg &)> Edit;
    QString Elsewhere;
    QStringList Shown;
    QStringList Saved;
  };
  // In the first two cases the class changed elsewhere is not the one the user edits: Book is
  // renamed here while DVD or Reference changes there. The save is still refused, so the
  // comparison covers the classes the dialog read and not just the edited ones.
  const std::vector<TCase> cases{
      {"another class renamed",
       renameBook,
       "update ITEM_CLASS set NAME = 'Videos' where ITEM_CLASS_ID = 3",
       {"1|Book|Regular|Book|-", "2|Reference|Reserve|Book|-", "3|Videos|Regular|Video Tape *MAGNETIC*|-"},
       {"1|Books|0|1|1|0|101", "2|Reference|1|1|1|0|NULL", "3|Videos|0|11|1|0|101", "20|Map|0|0|2|0|201"}},
      {"another class deleted",
       renameBook,
       "delete from ITEM_CLASS where ITEM_CLASS_ID = 2",
       {"1|Book|Regular|Book|-", "3|DVD|Regular|Video Tape *MAGNETIC*|-"},
       {"1|Books|0|1|1|0|101", "3|DVD|0|11|1|0|101", "20|Map|0|0|2|0|201"}},
      {"a class deleted in the dialog renamed",
       deleteReference,
       "update ITEM_CLASS set NAME = 'Atlas' where ITEM_CLASS_ID = 2",
       {"1|Book|Regular|Book|-", "2|Atlas|Reserve|Book|-", "3|DVD|Regular|Video Tape *MAGNETIC*|-"},
       {"1|Book|0|1|1|0|101", "3|DVD|0|11|1|0|101", "20|Map|0|0|2|0|201"}},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Change);
    // Each case ends in a successful save, so the next one needs a database of its own.
    freshDatabase();
    addRows();
    connectAdmin();
    openDefinitions(1, [&](TCircItemClassDefDlg &form) {
      c.Edit(form);
      exec(c.Elsewhere);
      testsupport::ExpectChangedElsewhereRefusal(FPath, form.SaveBtn);
      ASSERT_TRUE(form.isVisible());
      EXPECT_EQ(grid(form), c.Shown);
      Scripted().ClearRequests();
      // The refusal replaced the edit with the stored classes, so it has to be made again before
      // the second Save.
      c.Edit(form);
      form.SaveBtn->click();
      EXPECT_TRUE(Scripted().Messages().isEmpty()) << Scripted().Messages().join("\n").toStdString();
      EXPECT_FALSE(form.isVisible());
    });
    EXPECT_EQ(classes(), c.Saved);
  }
}

TEST_F(ItemClassDialogsTest, AClassInUseIsNotDeletedAndTheDeletesBeforeItStayPending)
{
  // Leaves the dialog with one delete pending and one refused. Row 1 is Reference; once it is gone
  // Book is still row 0 and DVD has moved up to row 1, so two rows remain.
  const auto deleteReferenceThenBook = [&](TCircItemClassDefDlg &form) {
    selectRow(form, 1);
    form.DeleteBtn->click(); // Reference: no rules refer to it
    QCoreApplication::processEvents();
    EXPECT_EQ(grid(form).size(), 2);
    selectRow(form, 0);
    Scripted().AnswerMessage(mrOk);
    form.DeleteBtn->click(); // Book: location + item rules refer to it
    QCoreApplication::processEvents();
    EXPECT_EQ(Scripted().Messages(), QStringList({inUseText}));
    EXPECT_GE(Scripted().Beeps(), 1);
    // Drops the refusal from the record so that the second dialog's check again finds exactly one
    // message.
    Scripted().ClearRequests();
    EXPECT_EQ(grid(form).size(), 2) << "Reference stays deleted";
    EXPECT_FALSE(MainDM->MainSession->InTransaction()) << "no lock is held while the dialog waits";
  };
  openDefinitions(1, [&](TCircItemClassDefDlg &form) {
    deleteReferenceThenBook(form);
    // A class added in the dialog goes without touching the database.
    form.AddBtn->click();
    form.ItemClassTree->CancelEditNode();
    // Book and DVD are rows 0 and 1, so the class just added is row 2.
    selectRow(form, 2);
    form.DeleteBtn->click();
    EXPECT_EQ(grid(form).size(), 2);
    // Cancel drops the pending delete.
    form.CancelBtn->click();
  });
  // All four classes are still stored: neither the pending delete of Reference nor the added class
  // reached the table.
  const QStringList stored = Rows("select ITEM_CLASS_ID, NAME from ITEM_CLASS order by 1");
  EXPECT_EQ(stored.size(), 4);
  // Save deletes Reference, which the refusal left pending, and keeps Book.
  openDefinitions(1, [&](TCircItemClassDefDlg &form) {
    deleteReferenceThenBook(form);
    form.SaveBtn->click();
    EXPECT_FALSE(form.isVisible());
  });
  // Book, DVD and Map are left; Reference went with the Save although the delete of Book after it
  // had been refused.
  const QStringList saved = Rows("select ITEM_CLASS_ID, NAME from ITEM_CLASS order by 1");
  EXPECT_EQ(saved.size(), 3);
  EXPECT_TRUE(saved.filter(QStringLiteral("|Reference")).isEmpty()) << saved.join(' ').toStdString();
  EXPECT_FALSE(saved.filter(QStringLiteral("|Book")).isEmpty()) << saved.join(' ').toStdString();
}

// Reference is in use once the interlibrary loans, an item data rule, a location's defaults or the
// automatic check-ins job name it (the defaults keep 0 for none and the job names it in its
// arguments: neither carries a key, the dialog looks at them).
TEST_F(ItemClassDialogsTest, AClassNamedByTheInterlibraryLoansAnItemDataRuleALocationOrAJobIsInUse)
{
  // Each statement makes one thing name class 2, Reference, and each runs on a fresh database, so
  // the refusal comes from that one reference and not from an earlier one.
  for (const char *reference :
       {"update INTERLIBRARY_LOAN set ITEM_CLASS_ID = 2 where INSTITUTION_ID = 1",
        "insert into ALLOW_LOCATION_ITEM_SETTING (LOCATION_ID, COLLECTION_CODE_ID, ITEM_CLASS_ID) values "
        "(10001, 1, 2)",
        "update LOCATION_VALUES set DEFAULT_ITEM_CLASS = 2 where LOCATION_ID = 10001",
        "update LOCATION_VALUES set DEFAULT_RESERVE_ITEM_CLASS = 2 where LOCATION_ID = 10001",
        "insert into JOB_SCHEDULE (JOB_ID, COMMAND, COMMAND_ARGUMENTS) values (77, 'Tamblet.exe -i ', '2')"}) {
    SCOPED_TRACE(reference);
    reconnectToFreshDatabase();
    addRows();
    exec(reference);
    openDefinitions(1, [&](TCircItemClassDefDlg &form) {
      selectRow(form, 1);
      Scripted().AnswerMessage(mrOk);
      form.DeleteBtn->click();
      QCoreApplication::processEvents();
      EXPECT_EQ(Scripted().Messages(), QStringList({inUseText}));
      EXPECT_EQ(grid(form).size(), 3) << "Reference stays";
      // A refused delete leaves nothing pending, so this Save must not remove Reference; the query
      // after the dialog checks that.
      form.SaveBtn->click();
    });
    EXPECT_EQ(Rows("select NAME from ITEM_CLASS where ITEM_CLASS_ID = 2"), QStringList({"Reference"}));
    Scripted().ClearRequests();
  }
}

// A class deleted in the dialog waits for Save; meanwhile another workstation makes something name
// it. Save is refused and writes nothing, and the class is shown again. Where the dialog read what
// now names it (the in-use check made at the delete), the refusal is one of a change elsewhere and
// the classes are shown as stored; else Save looks at the pending delete again in its unit, refuses
// it with the in-use text, and the user's other edits stay for the next Save.
TEST_F(ItemClassDialogsTest, AClassNamedMeanwhileStopsTheSaveOfItsPendingDelete)
{
  // The flag tells whether the in-use check made at the delete has already read the table that the
  // statement changes. It decides which message is expected and whether the rename of Book
  // outlives the refusal.
  const struct {
    const char *reference;
    bool read;
  } cases[] = {
      {"update LOCATION_VALUES set DEFAULT_ITEM_CLASS = 2 where LOCATION_ID = 10001", true},
      {"update LOCATION_VALUES set DEFAULT_RESERVE_ITEM_CLASS = 2 where LOCATION_ID = 10001", true},
      {"insert into JOB_SCHEDULE (JOB_ID, COMMAND, COMMAND_ARGUMENTS) values (77, 'Tamblet.exe -i ', '2')", true},
      {"insert into ALLOW_LOCATION_ITEM_SETTING (LOCATION_ID, COLLECTION_CODE_ID, ITEM_CLASS_ID) values "
       "(10001, 1, 2)",
       false},
  };
  for (const auto &c : cases) {
    const bool read = c.read;
    SCOPED_TRACE(c.reference);
    reconnectToFreshDatabase();
    addRows();
    const QString before = testsupport::DatabaseDigests(FPath);
    const QStringList stored = Rows("select NAME from ITEM_CLASS where ITEM_CLASS_ID in (1, 2) order by 1");
    openDefinitions(1, [&](TCircItemClassDefDlg &form) {
      // An unrelated edit beside the delete, to see what the refusal does to the user's other
      // work.
      form.ItemClassTree->SetText(row(form.ItemClassTree, 0), 1, "Books");
      selectRow(form, 1);
      form.DeleteBtn->click();
      QCoreApplication::processEvents();
      // The delete is accepted here because nothing names Reference yet; the reference is made
      // only afterwards.
      ASSERT_EQ(grid(form).size(), 2);
      exec(c.reference);
      // Taken after the other workstation's statement, so that its own change does not count as
      // something the refused Save wrote.
      const QString named = testsupport::DatabaseDigests(FPath);
      Scripted().AnswerMessage(mrOk);
      form.SaveBtn->click();
      EXPECT_EQ(Scripted().Messages(), QStringList({read ? DialogText::ChangedElsewhere : inUseText}));
      EXPECT_TRUE(form.isVisible());
      EXPECT_EQ(testsupport::DatabaseDigests(FPath), named) << "nothing is written";
      // Shows that the digest notices the reference. If it did not, the equality just checked
      // would prove nothing.
      EXPECT_NE(named, before);
      EXPECT_EQ(grid(form).size(), 3) << "the class is shown again";
      EXPECT_FALSE(MainDM->MainSession->InTransaction());
      Scripted().ClearRequests();
      // No delete is pending any more, so the second Save goes through and Reference stays in both
      // kinds of case.
      form.SaveBtn->click();
      EXPECT_FALSE(form.isVisible());
    });
    EXPECT_TRUE(Scripted().Messages().isEmpty());
    // Where the classes were shown again as stored, the rename is lost and Book and Reference
    // remain. In the other case the rename was kept and this Save wrote it, giving Books and
    // Reference.
    EXPECT_EQ(Rows("select NAME from ITEM_CLASS where ITEM_CLASS_ID in (1, 2) order by 1"),
              read ? stored : QStringList({"Books", "Reference"}));
    Scripted().ClearRequests();
  }
}

// A new code for a class a location names as its default, or the automatic check-ins job names in
// its arguments, is refused, as a key refuses it: they would name a class that is gone.
TEST_F(ItemClassDialogsTest, AClassALocationOrAJobNamesKeepsItsCode)
{
  // Both statements name class 2 by its number, so a change of Reference's code from 2 to 9 would
  // leave them pointing at a code without a class.
  for (const char *reference :
       {"update LOCATION_VALUES set DEFAULT_RESERVE_ITEM_CLASS = 2 where LOCATION_ID = 10001",
        "insert into JOB_SCHEDULE (JOB_ID, COMMAND, COMMAND_ARGUMENTS) values (77, 'Tamblet.exe -i ', '2')"}) {
    SCOPED_TRACE(reference);
    reconnectToFreshDatabase();
    exec(reference);
    openDefinitions(1, [&](TCircItemClassDefDlg &form) {
      form.ItemClassTree->SetText(row(form.ItemClassTree, 1), 0, "9");
      Scripted().AnswerMessage(mrOk);
      form.SaveBtn->click();
      EXPECT_EQ(Scripted().Messages().size(), 1) << "the refusal is told";
      EXPECT_TRUE(form.isVisible());
    });
    // Looks under the old code: had the new one been stored, no row would be found for 2.
    EXPECT_EQ(Rows("select NAME from ITEM_CLASS where ITEM_CLASS_ID = 2"), QStringList({"Reference"}));
    Scripted().ClearRequests();
  }
}

// Map belongs to institution 2. The dialog still opens and lists it, but adding, deleting and
// saving are switched off.
TEST_F(ItemClassDialogsTest, AnotherInstitutionsClassesAreReadOnlyForAUserOfOneInstitution)
{
  openDefinitions(2, [&](TCircItemClassDefDlg &form) {
    EXPECT_EQ(grid(form), QStringList({"20|Map|Regular|Audio Tape *MAGNETIC*|-"}));
    EXPECT_EQ(form.StatusBar->SimpleText(), "NOT SET!") << "the row has no writer";
    EXPECT_FALSE(form.AddBtn->isEnabled());
    EXPECT_FALSE(form.DeleteBtn->isEnabled());
    EXPECT_FALSE(form.SaveBtn->isEnabled());
  });
}

// After the delete of Reference, row 1 is DVD, so that is the class renamed to Discs. A failed
// save puts Reference back as record 1 and moves the renamed class to record 2. The run with
// Number 0 is the one whose save succeeds.
TEST_F(ItemClassDialogsTest, AFailedSaveKeepsTheDialogOpenWithItsEntries)
{
  testsupport::SweepSaveFaults([&](testsupport::TFaultPoint &point) {
    reconnectToFreshDatabase();
    addRows();
    openDefinitions(1, [&](TCircItemClassDefDlg &form) {
      selectRow(form, 1);
      form.DeleteBtn->click();
      form.ItemClassTree->SetText(row(form.ItemClassTree, 1), 1, "Discs");
      testsupport::SaveUnderFault(point, FPath, [&] { form.SaveBtn->click(); });
      // Messages of a failed save are dropped so that they do not reach the next run.
      Scripted().ClearRequests();
      if (point.Number) {
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(grid(form).size(), 3) << "the undone delete's entry is back";
        EXPECT_EQ(form.Manager()->GetRecord(1)->Name, "Reference");
        EXPECT_EQ(form.Manager()->GetRecord(2)->Name, "Discs") << "the edit stays";
      } else {
        EXPECT_FALSE(form.isVisible());
      }
    });
  });
}

// Swaps Book for Reference in group 101. Both members are taken out and DVD and Reference put in,
// so Book ends with no group, Reference enters and DVD keeps the group it had.
TEST_F(ItemClassDialogsTest, AGroupNodeOpensItsGroupAndSavesTheNewMembership)
{
  openGroup(false, "101", [&](TCircItemClassGroupsDlg &form) {
    EXPECT_EQ(form.Caption(), "Modify Item Class Group");
    EXPECT_EQ(form.GroupNameEdit->text(), "Lending Stock");
    EXPECT_EQ(form.StatusBar->SimpleText(), "Last modified at 1/15/2025 9:30:00 AM by Demo Administrator");
    EXPECT_EQ(items(form.MemberItemClassesListBox), QStringList({"Book", "DVD"}));
    EXPECT_EQ(items(form.AvailableItemClassesListBox), QStringList({"Reference"})) << "Map is another's";
    selectItems(form.MemberItemClassesListBox, {"Book", "DVD"});
    form.RemoveItemClassBtn->click();
    // Save depends on the members as well as the name: with the list empty it is off although the
    // name is still filled in.
    EXPECT_FALSE(form.SaveBtn->isEnabled()) << "no member";
    selectItems(form.AvailableItemClassesListBox, {"DVD", "Reference"});
    form.AddItemClassBtn->click();
    // Reference stands before DVD, as their codes 2 and 3 do, and not by name.
    EXPECT_EQ(items(form.MemberItemClassesListBox), QStringList({"Reference", "DVD"}));
    // The trailing blank makes this a changed name, and it is kept: the table and the tree node
    // both show it. Class names, in contrast, are trimmed when saved.
    form.GroupNameEdit->setText("Lending Stock ");
    ASSERT_TRUE(form.SaveBtn->isEnabled());
    form.SaveBtn->click();
    EXPECT_FALSE(form.isVisible());
  });
  EXPECT_EQ(Rows("select ITEM_CLASS_ID, GROUP_ID from ITEM_CLASS where INSTITUTION_ID = 1 order by 1"),
            QStringList({"1|NULL", "2|101", "3|101"}));
  EXPECT_EQ(Rows("select NAME, MODIFIED_BY from ITEM_CLASS_GROUP where GROUP_ID = 101"),
            QStringList({"Lending Stock |1"}));
  EXPECT_EQ(findNode(NodeKey::CircItemClassGroupRecord, "101")->Text(), "Lending Stock ");
}

// Another workstation moves a member into another group while the dialog is open: Save writes
// nothing and tells it, the dialog shows the members as stored, and the next Save leaves the class
// in the other group.
TEST_F(ItemClassDialogsTest, AMemberMovedElsewhereStopsTheSaveAndStaysInItsNewGroup)
{
  openGroup(false, "101", [&](TCircItemClassGroupsDlg &form) {
    form.GroupNameEdit->setText("Lending Stock 2");
    // The new group has to exist before DVD can be moved into it.
    exec("insert into ITEM_CLASS_GROUP (GROUP_ID, INSTITUTION_ID, NAME) values (102, 1, 'Media')");
    exec("update ITEM_CLASS set GROUP_ID = 102 where ITEM_CLASS_ID = 3");
    testsupport::ExpectChangedElsewhereRefusal(FPath, form.SaveBtn);
    ASSERT_TRUE(form.isVisible());
    EXPECT_EQ(items(form.MemberItemClassesListBox), QStringList({"Book"})) << "shown as stored";
    Scripted().ClearRequests();
    form.GroupNameEdit->setText("Lending Stock 2");
    form.SaveBtn->click();
    EXPECT_EQ(Scripted().Messages(), QStringList()) << "the next save goes through";
  });
  // DVD stays in group 102. Had the second Save written the member list as first read, Book and
  // DVD, it would have pulled DVD back into 101.
  EXPECT_EQ(Rows("select ITEM_CLASS_ID, GROUP_ID from ITEM_CLASS where INSTITUTION_ID = 1 order by 1"),
            QStringList({"1|101", "2|NULL", "3|102"}));
}

TEST_F(ItemClassDialogsTest, AddOnAnInstitutionMakesAGroupAndItsNode)
{
  int groupId = 0;
  openGroup(true, "1", [&](TCircItemClassGroupsDlg &form) {
    // The id is known before anything is saved. It is copied out of the lambda because the checks
    // after the dialog look up the row and the node by it.
    groupId = form.GroupId();
    EXPECT_EQ(form.Caption(), "Add Item Class Group");
    EXPECT_EQ(form.StatusBar->SimpleText(), "NOT SET!");
    EXPECT_TRUE(items(form.MemberItemClassesListBox).isEmpty());
    EXPECT_FALSE(form.SaveBtn->isEnabled());
    form.GroupNameEdit->setText("Reference Only");
    // A name alone is not enough; the button stays off until Reference is a member.
    EXPECT_FALSE(form.SaveBtn->isEnabled());
    selectItems(form.AvailableItemClassesListBox, {"Reference"});
    form.AddItemClassBtn->click();
    form.SaveBtn->click();
    EXPECT_FALSE(form.isVisible());
  });
  EXPECT_GT(groupId, 101);
  EXPECT_EQ(Rows(QStringLiteral("select INSTITUTION_ID, NAME from ITEM_CLASS_GROUP where GROUP_ID = %1")
                     .arg(groupId)),
            QStringList({"1|Reference Only"}));
  EXPECT_EQ(Rows("select GROUP_ID from ITEM_CLASS where ITEM_CLASS_ID = 2"),
            QStringList({QString::number(groupId)}));
  // Stops the test if the node is missing, since the next line uses the pointer.
  ASSERT_TRUE(findNode(NodeKey::CircItemClassGroupRecord, QString::number(groupId)));
  EXPECT_EQ(findNode(NodeKey::CircItemClassGroupRecord, QString::number(groupId))->Text(), "Reference Only");
}

// Maps is group 201 of institution 2, while the renamed group belongs to institution 1: group
// names must differ across the whole database, not just within an institution.
TEST_F(ItemClassDialogsTest, AGroupNameOfAnyInstitutionIsRefusedAndTheDialogStaysOpen)
{
  openGroup(false, "101", [&](TCircItemClassGroupsDlg &form) {
    form.GroupNameEdit->setText("Maps");
    Scripted().AnswerMessage(mrOk);
    form.SaveBtn->click();
    EXPECT_EQ(Scripted().Messages(),
              QStringList({"An item class group with this name already exists: Maps."}));
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.GroupNameEdit->text(), "Maps");
  });
  EXPECT_EQ(Rows("select NAME from ITEM_CLASS_GROUP order by GROUP_ID"),
            QStringList({"Lending Stock", "Maps"}));
}

// The group can be looked at, with Map as its member, but not saved, as with the definitions of
// institution 2.
TEST_F(ItemClassDialogsTest, AnotherInstitutionsGroupCannotBeSaved)
{
  openGroup(false, "201", [&](TCircItemClassGroupsDlg &form) {
    EXPECT_EQ(items(form.MemberItemClassesListBox), QStringList({"Map"}));
    EXPECT_FALSE(form.SaveBtn->isEnabled());
  });
}

// Each run takes Book out, puts Reference in and renames the group, so the save has both class
// rows and the group row to write and each of its statements can fail in turn.
TEST_F(ItemClassDialogsTest, AFailedGroupSaveKeepsTheDialogOpen)
{
  testsupport::SweepSaveFaults([&](testsupport::TFaultPoint &point) {
    reconnectToFreshDatabase();
    addRows();
    openGroup(false, "101", [&](TCircItemClassGroupsDlg &form) {
      selectItems(form.MemberItemClassesListBox, {"Book"});
      form.RemoveItemClassBtn->click();
      selectItems(form.AvailableItemClassesListBox, {"Reference"});
      form.AddItemClassBtn->click();
      form.GroupNameEdit->setText("Stock");
      testsupport::SaveUnderFault(point, FPath, [&] { form.SaveBtn->click(); });
      Scripted().ClearRequests();
      EXPECT_EQ(form.isVisible(), point.Number != 0);
      // The tree takes the new name only from a save that went through; after a failed one the
      // node still reads Lending Stock.
      EXPECT_EQ(findNode(NodeKey::CircItemClassGroupRecord, "101")->Text(),
                point.Number ? "Lending Stock" : "Stock");
    });
  });
}

TEST_F(ItemClassDialogsTest, DeletingAGroupNodeDeletesThatGroupAndReleasesItsClasses)
{
  click(NodeKey::CircItemClassGroups);
  TTreeNode *node = findNode(NodeKey::CircItemClassGroupRecord, "101");
  ASSERT_TRUE(node);
  // The menu handler takes no argument and works on the tree's selected node, so the selection
  // decides which group goes.
  Form->CirculationTree->SetSelected(node);
  // The delete raises a message, so its answer is queued before the handler runs.
  Scripted().AnswerMessage(mrOk);
  Form->CircDeletePopupItemClick();
  EXPECT_EQ(Rows("select GROUP_ID, NAME from ITEM_CLASS_GROUP order by 1"), QStringList({"201|Maps"}));
  // Book and DVD were the members of group 101; none may still name it once the group is gone.
  EXPECT_EQ(Rows("select count(*) from ITEM_CLASS where GROUP_ID = 101"), QStringList({"0"}));
  EXPECT_FALSE(findNode(NodeKey::CircItemClassGroupRecord, "101"));
  EXPECT_FALSE(MainDM->MainSession->InTransaction());
}

} // namespace
