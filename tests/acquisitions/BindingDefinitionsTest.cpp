/*
 * Tests the binding lists for types, attributes, sizes and colors at three levels: the manager
 * that reads and writes a list, the function that finds its first fault, and the dialogs driven by
 * clicks. A deletion sets a flag at the click but stays uncommitted until the save, so cancelling
 * or a failed save has to bring the entry back. The save checks the entries still listed and then
 * writes them. Tree rows are ordered by name while types() lists by id, so row 1 is Library
 * binding with id 3 and row 2 is Paperback with id 2.
 */
#include "acquisitions/BindingDefinitions.h"
#include "core/ListPane.h"
#include "core/MainDataModule.h"
#include "core/NodeKeys.h"
#include "platform/oracle/Session.h"
#include "platform/ui/VirtualTree.h"
#include "tests/support/db/FaultSweep.h"
#include "tests/support/dialogs/DemoMainWindow.h"
#include "tests/support/dialogs/ListDriver.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

using testsupport::Scripted;
using testsupport::TListDriver;

// The demo's types: Hardcover (the Wyn default), Library binding, Paperback (the participants'
// default); Spiral is deleted.
class BindingDefinitionsTest : public TDemoMainWindowTest {
protected:
  // Adds the script for the WYN schema, whose tables these lists are stored in.
  BindingDefinitionsTest()
      : TDemoMainWindowTest({QStringLiteral("tests/acquisitions/schema/wyn-database.sql")})
  {}

  void openTypes(const std::function<void(TBindingTypeDefinitions &)> &drive)
  {
    Open<TBindingTypeDefinitions>(NodeKey::AcqBindingTypes, drive);
  }

  // One text per stored type: id, name, deleted flag, Wyn default and participants' default.
  // Deleted types are included, so a test can see that a row was flagged and not removed.
  QStringList types() const
  {
    return Rows("select BINDING_TYPE_ID, NAME, IS_DELETED, IS_WYN_DEFAULT, IS_PARTICIPANT_DEFAULT from "
                "WYN.BINDING_TYPE order by 1");
  }

  static QStringList shown(TBindingDefinitionsDlg &dlg) { return TListDriver(dlg.Tree).Column(); }

  // Sends a real mouse click to the middle of the cell, so the tree itself works out which row and
  // column were hit. The row is an index from the top, as displayed.
  static void clickCell(TBindingDefinitionsDlg &dlg, int row, int column)
  {
    QTest::mouseClick(dlg.Tree->viewport(), Qt::LeftButton, {},
                      dlg.Tree->CellRect(TListDriver(dlg.Tree).Node(row), column).center());
  }

  // The default flags of the rows, one text per row ("10": the first flag set).
  static QStringList flags(TBindingDefinitionsDlg &dlg)
  {
    QStringList result;
    // Reads the entries the dialog holds, not the database, so it shows edits before they are
    // saved.
    for (int r = 0; r < dlg.Entries->RowCount(); ++r) {
      QString row;
      // Column 0 is the name, so the flags start at 1. A list with a name column only, such as the
      // attributes, gives an empty text per row.
      for (size_t c = 1; c < dlg.Entries->Columns().size(); ++c)
        row += dlg.Entries->Row(r).Fields.value(dlg.Entries->Columns()[c].Field).toString();
      result << row;
    }
    return result;
  }

  // Sets the name through the tree without opening an editor first.
  static void rename(TBindingDefinitionsDlg &dlg, int row, const QString &name)
  {
    dlg.Tree->SetText(TListDriver(dlg.Tree).Node(row), 0, name);
  }
};

// The stored types before any edit, which a cancelled or failed change has to leave as they are.
const QStringList demoTypes{"1|Hardcover|0|1|0", "2|Paperback|0|0|1", "3|Library binding|0|0|0",
                            "4|Spiral|1|0|0"};

TEST_F(BindingDefinitionsTest, EachNodeOpensItsListByNameWithItsDefaultColumns)
{
  // Each case pairs the node's key with the caption, columns, names and flags its dialog must
  // show. Deleted entries such as Spiral must be missing from the names.
  const struct {
    QString key;
    QString caption;
    QStringList columns;
    QStringList names;
    QStringList flags;
  } cases[] = {
      {NodeKey::AcqBindingTypes,
       "Binding Type Definitions",
       {"Name", "Wyn Default", "Participant Default"},
       {"Hardcover", "Library binding", "Paperback"},
       {"10", "00", "01"}},
      {NodeKey::AcqBindingAttributes,
       "Binding Attribute Definitions",
       {"Name"},
       {"Gold lettering", "Reinforced spine"},
       {"", ""}},
      {NodeKey::AcqBindingSizes,
       "Binding Size Definitions",
       {"Name", "Default"},
       {"Folio", "Octavo", "Quarto"},
       {"0", "1", "0"}},
      {NodeKey::AcqBindingColors,
       "Binding Color Definitions",
       {"Name", "Default"},
       {"Black", "Dark blue", "Maroon"},
       {"1", "0", "0"}},
  };
  connectAdmin();
  for (const auto &c : cases)
    EXPECT_TRUE(openNode(c.key, QString(), [&](TForm &form) {
      auto *dlg = dynamic_cast<TBindingDefinitionsDlg *>(&form);
      // Stops this case if another form opened, since the pointer is used from here on.
      ASSERT_TRUE(dlg) << form.metaObject()->className();
      EXPECT_EQ(dlg->Caption(), c.caption);
      QStringList columns;
      for (const TListColumn &column : dlg->Entries->Columns())
        columns << column.Caption;
      EXPECT_EQ(columns, c.columns);
      EXPECT_EQ(shown(*dlg), c.names);
      EXPECT_EQ(flags(*dlg), c.flags);
      form.Close();
    })) << c.key.toStdString();
}

TEST_F(BindingDefinitionsTest, TheManagerReadsOnceDeletesByFlagAndSavesByUpdateOrInsert)
{
  connectAdmin();
  TBindingManager manager(MainDM->MainSession, BindingLists::Types);
  // A reference to the list the manager holds, so a change made through it is seen by later calls.
  std::vector<TListRow> &list = manager.GetList();
  ASSERT_EQ(list.size(), 3u);
  // Marks the held list. Reading it again would bring back "Hardcover" and, with the row inserted
  // next, make four entries instead of three.
  list[0].Fields.insert("NAME", "Hard cover");
  exec("insert into WYN.BINDING_TYPE (BINDING_TYPE_ID, NAME) values (9, 'Cloth')");
  EXPECT_EQ(&manager.GetList(), &list) << "the same list, not read again";
  EXPECT_EQ(manager.GetList().size(), 3u);
  EXPECT_EQ(manager.GetList()[0].Fields.value("NAME"), "Hard cover");

  manager.Delete(3);
  manager.Delete(77); // never saved: no row, nothing said
  // Rows still shows 0, so the manager flags the row inside the open transaction and leaves the
  // commit to its caller.
  EXPECT_EQ(Rows("select IS_DELETED from WYN.BINDING_TYPE where BINDING_TYPE_ID = 3"), QStringList({"0"}))
      << "not committed";
  // Takes the deletion of type 3 back, which is why it ends with the flag at 0 below.
  MainDM->MainSession->Rollback();

  // Someone else flags Paperback as deleted, though the held list still has it. The save writes
  // the whole entry and so clears the flag again.
  exec("update WYN.BINDING_TYPE set IS_DELETED = 1 where BINDING_TYPE_ID = 2");
  std::vector<TListRow> entries = list;
  TListRow added;
  // No stored row has the id 12, so this entry has to be inserted. It is a second default for
  // participants beside Paperback, which the manager stores without checking.
  added.Fields = {
      {"BINDING_TYPE_ID", 12}, {"NAME", " Cloth "}, {"IS_WYN_DEFAULT", 0}, {"IS_PARTICIPANT_DEFAULT", 1}};
  entries.push_back(added);
  int current = -1;
  manager.Save(entries, current);
  // Four entries were saved, so the index ends at 3, the last of them.
  EXPECT_EQ(current, 3);
  MainDM->MainSession->Commit();
  // Row 9 was in no list given to the save and stays untouched.
  EXPECT_EQ(types(), QStringList({"1|Hard cover|0|1|0", "2|Paperback|0|0|1", "3|Library binding|0|0|0",
                                  "4|Spiral|1|0|0", "9|Cloth|0|0|0", "12| Cloth |0|0|1"}))
      << "a stored row is updated, deleted flag included; a new one inserted with its id and its name as "
         "held";
}

TEST(BindingListFault, ChecksInOrderBlankDuplicateTooLongThenEachDefault)
{
  const QStringList typeFlags{"IS_WYN_DEFAULT", "IS_PARTICIPANT_DEFAULT"};
  // Both flags are set unless a case says otherwise, so cases about names cannot fail for want of
  // a default. Several entries may carry the same flag: the check asks for at least one.
  const auto entry = [](const QString &name, int wyn = 1, int participant = 1) {
    return TListRow{
        .Fields = {{"NAME", name}, {"IS_WYN_DEFAULT", wyn}, {"IS_PARTICIPANT_DEFAULT", participant}}};
  };
  // The longest name allowed; one more character makes it too long.
  const QString eighty(80, u'x');
  const struct {
    const char *what;
    std::vector<TListRow> entries;
    QStringList flags;
    // An int and not the enumeration, because a missing default is reported as NoDefault plus the
    // position of its flag. The participants' flag is second in typeFlags and gives NoDefault + 1.
    int fault;
  } cases[] = {
      {"valid", {entry("Cloth"), entry("Paper", 0, 0)}, typeFlags, BindingListValid},
      {"blank", {entry("Cloth"), entry("")}, typeFlags, BlankName},
      {"case of a to z", {entry("cloth"), entry("CLOTH")}, typeFlags, DuplicateName},
      {"surrounding blanks and controls", {entry("Cloth"), entry(" \tCloth\n ")}, typeFlags, DuplicateName},
      {"case of an accented letter",
       {entry(QStringLiteral("Äb")), entry(QStringLiteral("äb"))},
       typeFlags,
       BindingListValid},
      {"80 characters", {entry(eighty)}, typeFlags, BindingListValid},
      {"81 characters", {entry(eighty + "y")}, typeFlags, NameTooLong},
      {"80 between blanks", {entry("  " + eighty + " ")}, typeFlags, BindingListValid},
      {"blank before a duplicate", {entry("A"), entry("a"), entry("")}, typeFlags, BlankName},
      {"duplicate before too long", {entry(eighty + "y"), entry("A"), entry("a")}, typeFlags, DuplicateName},
      {"too long before a default", {entry(eighty + "y", 0, 0)}, typeFlags, NameTooLong},
      {"no Wyn default", {entry("A", 0, 1), entry("B", 0, 0)}, typeFlags, NoDefault},
      {"no participant default", {entry("A", 1, 0)}, typeFlags, NoDefault + 1},
      {"an empty list with defaults", {}, {"IS_DEFAULT"}, NoDefault},
      {"an empty list without", {}, {}, BindingListValid},
      {"two new entries", {entry("Default"), entry("Default")}, typeFlags, DuplicateName},
  };
  for (const auto &c : cases)
    EXPECT_EQ(BindingListFault(c.entries, c.flags), c.fault) << c.what;
}

TEST_F(BindingDefinitionsTest, ADefaultClickMovesTheFlagAndOnTheDefaultClearsIt)
{
  openTypes([&](TBindingTypeDefinitions &dlg) {
    TListDriver(dlg.Tree).Select({2});
    // Column 1 is the Wyn default. Setting it on Paperback takes it from Hardcover, so the flags
    // go from 10, 00, 01 to 00, 00, 11.
    clickCell(dlg, 2, 1);
    EXPECT_EQ(flags(dlg), QStringList({"00", "00", "11"})) << "Paperback is the only Wyn default";
    // Paperback already is the participants' default, so this click leaves that column without
    // one, and the save below has to name the missing default.
    clickCell(dlg, 2, 2);
    EXPECT_EQ(flags(dlg), QStringList({"00", "00", "10"})) << "a click on the default clears it";
    clickCell(dlg, 0, 0);
    EXPECT_EQ(flags(dlg), QStringList({"00", "00", "10"})) << "the name column sets nothing";
    Scripted().AnswerMessage(mrOk);
    dlg.SaveBtn->click();
    EXPECT_EQ(Scripted().Messages(),
              QStringList({"You must select a default Binding Type for participants, please correct."}));
    EXPECT_EQ(Scripted().Requests(testsupport::Request::Message)[0].type, mtError);
    EXPECT_TRUE(dlg.isVisible());
    Scripted().ClearRequests();
    // Makes Library binding the participants' default, which is all the refused save lacked.
    clickCell(dlg, 1, 2);
    dlg.SaveBtn->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  EXPECT_EQ(types(), QStringList({"1|Hardcover|0|0|0", "2|Paperback|0|1|0", "3|Library binding|0|0|1",
                                  "4|Spiral|1|0|0"}));
}

TEST_F(BindingDefinitionsTest, NewEntriesAreNamedDefaultAndMustBeRenamedApart)
{
  Open<TBindingColorDefinitions>(NodeKey::AcqBindingColors, [&](TBindingColorDefinitions &dlg) {
    dlg.AddBtn->click();
    EXPECT_TRUE(dlg.Tree->IsEditing());
    // Ending the edit leaves the entry in the list under the name it was given, so the second add
    // produces a duplicate.
    dlg.Tree->CancelEditNode();
    dlg.AddBtn->click();
    dlg.Tree->CancelEditNode();
    EXPECT_EQ(shown(dlg), QStringList({"Black", "Dark blue", "Maroon", "Default", "Default"}));
    Scripted().AnswerMessage(mrOk);
    dlg.SaveBtn->click();
    EXPECT_EQ(Scripted().Messages(),
              QStringList({"Duplicate Binding Color definitions are not allowed, please correct."}));
    Scripted().ClearRequests();
    // Row 4 is the second new entry. It is stored as "Green" without the tab and blanks, although
    // the manager writes names as held, so the trimming takes place before the manager's save.
    rename(dlg, 4, " \tGreen  ");
    dlg.SaveBtn->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  // The two new colors got the ids 4 and 5, and neither was made a default.
  EXPECT_EQ(
      Rows("select BINDING_COLOR_ID, NAME, IS_DEFAULT from WYN.BINDING_COLOR where BINDING_COLOR_ID > 3 "
           "order by 1"),
      QStringList({"4|Default|0", "5|Green|0"}));
}

TEST_F(BindingDefinitionsTest, WithoutAnIdFromTheSequenceAnAddIsRefusedAndTold)
{
  Open<TBindingSizeDefinitions>(NodeKey::AcqBindingSizes, [&](TBindingSizeDefinitions &dlg) {
    MainDM->MainSession->ResetExecutionCount();
    // The id is fetched when Add is clicked, and that is the first statement counted after the
    // reset. Oracle's 8002 says that the sequence has no current value in this session.
    MainDM->MainSession->InjectFault(1, 8002);
    Scripted().AnswerMessage(mrOk);
    dlg.AddBtn->click();
    MainDM->MainSession->InjectFault(0, 0);
    EXPECT_EQ(Scripted().Messages(), QStringList({"Database was not updated"}));
    EXPECT_EQ(shown(dlg), QStringList({"Folio", "Octavo", "Quarto"})) << "no entry under id -1";
    Scripted().ClearRequests();
    // With the fault gone the same dialog can add again, at row 3 after the three sizes; the
    // failed attempt has left nothing behind.
    dlg.AddBtn->click();
    dlg.Tree->CancelEditNode();
    rename(dlg, 3, "Duodecimo");
    dlg.SaveBtn->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  // An entry saved under the failed id would have a negative one.
  EXPECT_EQ(Rows("select NAME from WYN.BINDING_SIZE where BINDING_SIZE_ID < 0"), QStringList());
  EXPECT_EQ(Rows("select count(*) from WYN.BINDING_SIZE where NAME = 'Duodecimo'"), QStringList({"1"}));
}

TEST_F(BindingDefinitionsTest, ADeletionIsKeptFlaggedBySaveAndUndoneByCancel)
{
  openTypes([&](TBindingTypeDefinitions &dlg) {
    // Row 1 is Library binding, which is no default, so its deletion alone would not keep the list
    // from being saved.
    TListDriver(dlg.Tree).Select({1});
    dlg.DeleteBtn->click();
    EXPECT_EQ(shown(dlg), QStringList({"Hardcover", "Paperback"}));
    Scripted().AnswerMessage(mrYes); // exit without saving
    dlg.CancelBtn->click();
    EXPECT_FALSE(dlg.isVisible());
    Scripted().ClearRequests();
  });
  // The flag was set in an open transaction. Cancel has to end it, or the change would still be
  // pending on the session.
  EXPECT_FALSE(MainDM->MainSession->InTransaction());
  EXPECT_EQ(types(), demoTypes);
  openTypes([&](TBindingTypeDefinitions &dlg) {
    TListDriver(dlg.Tree).Select({0});
    dlg.DeleteBtn->click();
    Scripted().AnswerMessage(mrOk);
    dlg.SaveBtn->click();
    EXPECT_EQ(Scripted().Messages(),
              QStringList({"You must select a default Binding Type for Wyn, please correct."}))
        << "the deleted entry took the Wyn default with it";
    Scripted().ClearRequests();
    // With Hardcover gone, Library binding has moved up to row 0 and is made the Wyn default.
    TListDriver(dlg.Tree).Select({0});
    clickCell(dlg, 0, 1);
    dlg.SaveBtn->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  // Hardcover is flagged deleted, so its deletion outlived the refused save. Two rows now have the
  // Wyn flag, but a deleted one does not count as the default when the list is checked.
  EXPECT_EQ(types(), QStringList({"1|Hardcover|1|1|0", "2|Paperback|0|0|1", "3|Library binding|0|1|0",
                                  "4|Spiral|1|0|0"}))
      << "the deleted entry keeps its flag";
}

TEST_F(BindingDefinitionsTest, AFailedDeletionIsToldAndTheEntryStays)
{
  openTypes([&](TBindingTypeDefinitions &dlg) {
    TListDriver(dlg.Tree).Select({1});
    MainDM->MainSession->ResetExecutionCount();
    // The deletion is the first statement after the reset, so it is the one that fails.
    MainDM->MainSession->InjectFault(1, 4091);
    Scripted().AnswerMessage(mrOk);
    dlg.DeleteBtn->click();
    MainDM->MainSession->InjectFault(0, 0);
    EXPECT_EQ(Scripted().Messages(), QStringList({"Database was not updated"}));
    Scripted().ClearRequests();
    EXPECT_EQ(shown(dlg), QStringList({"Hardcover", "Library binding", "Paperback"}));
    // The list is as it was opened, so it passes the checks, and the types must come out
    // unchanged.
    dlg.SaveBtn->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  EXPECT_EQ(types(), demoTypes);
}

TEST_F(BindingDefinitionsTest, AFailedSaveBringsTheDeletedEntriesBackAndTheNextSaveDeletesThem)
{
  testsupport::SweepListSave<TBindingAttributeDefinitions>(
      FPath, {.OpenFresh =
                  [&](const std::function<void(TBindingAttributeDefinitions &)> &drive) {
                    reconnectToFreshDatabase();
                    Open<TBindingAttributeDefinitions>(NodeKey::AcqBindingAttributes, drive);
                  },
              .Edit =
                  [](TBindingAttributeDefinitions &dlg) {
                    // Deletes Gold lettering. Reinforced spine moves up to row 0 and is the entry
                    // renamed next. Attributes have no default, so the deletion needs no
                    // replacement.
                    TListDriver(dlg.Tree).Select({0});
                    dlg.DeleteBtn->click();
                    rename(dlg, 0, "Spine");
                  },
              .Save = [](TBindingAttributeDefinitions &dlg) { dlg.SaveBtn->click(); },
              .After =
                  [&](TBindingAttributeDefinitions &dlg, const testsupport::TFaultPoint &point) {
                    // Only numbered points are checked further, and not those with 3113, where the
                    // connection to Oracle is lost.
                    if (!point.Number || point.ErrorCode == 3113)
                      return;
                    EXPECT_EQ(Scripted().Messages(), QStringList({"Database was not updated"}));
                    EXPECT_TRUE(dlg.isVisible());
                    // The rollback brought the deleted entry back at row 0, while the new name of
                    // the other entry was kept.
                    EXPECT_EQ(shown(dlg), QStringList({"Gold lettering", "Spine"}));
                    Scripted().ClearRequests();
                    // The deletion has to be made again, since the failed save undid it. The
                    // rename is still held and is written by this save.
                    TListDriver(dlg.Tree).Select({0});
                    dlg.DeleteBtn->click();
                    dlg.SaveBtn->click();
                    EXPECT_TRUE(Scripted().Messages().isEmpty());
                    // Read while the callback still runs, so both changes must have been committed
                    // by the second save.
                    EXPECT_EQ(Rows("select NAME, IS_DELETED from WYN.BINDING_ATTRIBUTE order by 1"),
                              QStringList({"Gold lettering|1", "Spine|0"}));
                  }});
}

} // namespace
