/*
 * Drives the nature of contents dialog over the demo database and compares its grid and messages
 * with the rows of NATURE_OF_CONTENTS. The fixture opens the dialog from its node and passes it to
 * a callback, which types and clicks through a list driver. Edits stay in the grid until Save, so
 * the table is mostly checked after the callback returns. An expected message gets its answer
 * before the click that raises it.
 */
#include "opac/NatureOfContents.h"
#include "core/NodeKeys.h"
#include "platform/ui/VirtualTree.h"
#include "tests/support/dialogs/DemoMainWindow.h"
#include "tests/support/dialogs/ListDriver.h"
#include "tests/support/ui/ScriptedInteraction.h"

namespace {

using testsupport::Scripted;
using testsupport::TListDriver;

const QString invalidEntry =
    QStringLiteral("There is at least one invalid entry - description cannot be empty.");

class NatureOfContentsTest : public TDemoMainWindowTest {
protected:
  void open(const std::function<void(TOPACNatureOfContentsForm &)> &drive)
  {
    Open<TOPACNatureOfContentsForm>(NodeKey::OPACNatureOfContents, drive);
  }
  // Joins id, code and description with colons, so an empty code shows as two colons in a row, as
  // in 100::Catalogues.
  QStringList stored() const
  {
    return Rows(
        "select NATURE_OF_CONTENTS_ID || ':' || CODE || ':' || DESCRIPTION from NATURE_OF_CONTENTS order by "
        "NATURE_OF_CONTENTS_ID");
  }
};

TEST_F(NatureOfContentsTest, OpensFromItsNodeOrderedByDescriptionInAnyCase)
{
  open([](TOPACNatureOfContentsForm &dlg) {
    EXPECT_EQ(dlg.Caption(), "Nature Of Contents");
    const TListDriver list(dlg.Grid);
    // Case is ignored in the order: a plain character comparison would put the lower-case
    // dictionaries after Encyclopedias.
    EXPECT_EQ(list.Column(0), QStringList({"b", "d", "e"}));
    EXPECT_EQ(list.Column(1), QStringList({"Bibliographies", "dictionaries", "Encyclopedias"}));
  });
}

TEST_F(NatureOfContentsTest, SaveReplacesTheRowsKeepingTheirIdsAndNewRowsTakeSequenceValues)
{
  open([this](TOPACNatureOfContentsForm &dlg) {
    const TListDriver list(dlg.Grid);
    EXPECT_TRUE(list.Type(1, 1, "Dictionaries"));
    dlg.AddButton->click();
    EXPECT_EQ(list.EditedRow(), 3);
    EXPECT_EQ(list.EditedColumn(), 0) << "a new row opens on its code";
    EXPECT_TRUE(list.Type(3, 1, "Catalogues"));
    // Row 0 is Bibliographies with id 1, so that id is missing from the rows expected after the
    // save.
    list.Select({0});
    dlg.DeleteButton->click();
    EXPECT_EQ(list.Column(1), QStringList({"Dictionaries", "Encyclopedias", "Catalogues"}));
    EXPECT_EQ(stored().size(), 3) << "nothing is written before Save";
    dlg.SaveButton->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  EXPECT_EQ(stored(), QStringList({"2:d:Dictionaries", "3:e:Encyclopedias", "100::Catalogues"}))
      << "an empty code is stored empty";
}

TEST_F(NatureOfContentsTest, ABlankDescriptionBlocksAddAndSaveAndOpensItsCode)
{
  open([&](TOPACNatureOfContentsForm &dlg) {
    const TListDriver list(dlg.Grid);
    EXPECT_TRUE(list.Type(2, 1, "   "));
    for (TButton *button : {dlg.AddButton, dlg.SaveButton}) {
      Scripted().AnswerMessage(mrOk);
      button->click();
      EXPECT_EQ(Scripted().Messages(), QStringList({invalidEntry}));
      EXPECT_EQ(Scripted().Beeps(), 1);
      EXPECT_EQ(list.EditedRow(), 2);
      EXPECT_EQ(list.EditedColumn(), 0);
      Scripted().ClearRequests();
      // Closes the editor that the refusal opened, so Save is tried from the same state as Add.
      dlg.Grid->EndEditNode();
    }
    // The refused Add must not have left a fourth row behind.
    EXPECT_EQ(list.RowCount(), 3);
    EXPECT_TRUE(dlg.isVisible());
  });
  EXPECT_EQ(stored(), QStringList({"1:b:Bibliographies", "2:d:dictionaries", "3:e:Encyclopedias"}));
}

TEST_F(NatureOfContentsTest, DeleteWithoutAFocusedRowAsksForOneAndAnEmptyListEmptiesTheTable)
{
  open([](TOPACNatureOfContentsForm &dlg) {
    const TListDriver list(dlg.Grid);
    Scripted().AnswerMessage(mrOk);
    dlg.DeleteButton->click();
    EXPECT_EQ(Scripted().Messages(), QStringList({"You must first select an entry prior to deleting."}));
    EXPECT_EQ(list.RowCount(), 3);
    Scripted().ClearRequests();
    // The remaining rows move up after a delete, so selecting row 0 three times empties the list.
    for (int i = 0; i < 3; ++i) {
      list.Select({0});
      dlg.DeleteButton->click();
    }
    EXPECT_EQ(list.RowCount(), 0);
    dlg.SaveButton->click();
  });
  EXPECT_TRUE(stored().isEmpty());
}

TEST_F(NatureOfContentsTest, AFailedSaveLeavesTheTableAsItWasAndTheDialogOpenWithTheEdits)
{
  testsupport::SweepListSave<TOPACNatureOfContentsForm>(
      FPath,
      {.OpenFresh =
           [&](const std::function<void(TOPACNatureOfContentsForm &)> &drive) {
             reconnectToFreshDatabase();
             open(drive);
           },
       .Edit =
           [](TOPACNatureOfContentsForm &dlg) {
             const TListDriver list(dlg.Grid);
             list.Select({0});
             dlg.DeleteButton->click();
             // With Bibliographies deleted, dictionaries has moved from row 1 to row 0.
             list.Type(0, 1, "Dictionaries");
           },
       .Save = [](TOPACNatureOfContentsForm &dlg) { dlg.SaveButton->click(); },
       .After =
           [](TOPACNatureOfContentsForm &dlg, const testsupport::TFaultPoint &point) {
             // Number 0 is the run without a fault, in which the save succeeds and closes the
             // dialog.
             EXPECT_EQ(dlg.isVisible(), point.Number != 0);
             // A fault with code 3113 must still leave the dialog open, but its message and list
             // are not compared.
             if (!point.Number || point.ErrorCode == 3113)
               return;
             EXPECT_EQ(Scripted().Messages(), QStringList({"Database was not updated"}));
             EXPECT_EQ(TListDriver(dlg.Grid).Column(1), QStringList({"Dictionaries", "Encyclopedias"}));
           }});
}

} // namespace
