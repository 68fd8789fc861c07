/*
 * Drives the form for the rules in TAGS_TO_BE_ADDED and checks how its text is turned into stored
 * data and back. On screen a rule has a check box, a tag, two indicators and subfields written as
 * "\a Demo title \b subtitle". In DATA the two indicators come first, then each subfield as
 * delimiter, code and text, while a control field holds its data alone. The tests type into cells,
 * save, and compare the rows read back from the database; refused input is seen from the scripted
 * messages.
 */
#include "cataloging/AddedTagsForm.h"
#include "core/ListPane.h"
#include "core/NodeKeys.h"
#include "platform/ui/Components.h"
#include "platform/ui/VirtualTree.h"
#include "tests/cataloging/SaveSweep.h"
#include "tests/support/Printers.h"
#include "tests/support/dialogs/DemoMainWindow.h"
#include "tests/support/dialogs/ListDriver.h"
#include "tests/support/ui/Pasting.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <QLineEdit>
#include <QTest>

namespace {

using testsupport::Scripted;
using testsupport::TListDriver;

const QString invalidTagNumber = QStringLiteral("Tag number must consist of 3 or less numbers.");
// The messages are compared as whole strings, so the two blanks before the 1 are part of the
// expected text.
const QString invalidIndicator = QStringLiteral("Indicator must be  1 number.");

// The demo's rules: 245 (indicators 1 and 0, subfields a and b), control field 005, and an
// inactive 590 whose second indicator is blank.
class TagsToBeAddedTest : public TDemoMainWindowTest {
protected:
  void open(const std::function<void(TAddedTagsForm &)> &drive)
  {
    Open<TAddedTagsForm>(NodeKey::CatTagsToBeAdded, drive);
  }
  // The rows with the subfield delimiter shown as "$".
  QStringList stored() const
  {
    // TAG_VALUE is a number, so the tag shown as 005 comes back as "5". An empty column reads as
    // "NULL", which keeps it apart from an empty text.
    return Rows("select ACTIVE_FLAG, TAG_VALUE, DATA from TAGS_TO_BE_ADDED")
        .replaceInStrings(QChar(0x1F), "$");
  }
  // Columns count from 0: active, tag, first indicator, second indicator, subfield data.
  static QStringList column(TAddedTagsForm &dlg, int c) { return TListDriver(dlg.TagTree).Column(c); }
  static QStringList checks(TAddedTagsForm &dlg)
  {
    QStringList states;
    // A state other than csCheckedNormal gives "-", so the demo's rules read as x, x, -.
    for (int r = 0; r < dlg.Tags->RowCount(); ++r)
      states << (dlg.TagTree->CheckState(TListDriver(dlg.TagTree).Node(r)) == csCheckedNormal ? "x" : "-");
    return states;
  }
  // Types the text; a refusal is answered with OK.
  static void type(TAddedTagsForm &dlg, int row, int column, const QString &text, bool refused = false)
  {
    // The answer must be waiting before the text is typed, because the refusal comes up while Type
    // is running.
    if (refused)
      Scripted().AnswerMessage(mrOk);
    // Type is expected to return true for refused text as well; whether the value was taken shows
    // in the messages and the stored data.
    EXPECT_TRUE(TListDriver(dlg.TagTree).Type(row, column, text));
  }
};

TEST_F(TagsToBeAddedTest, OpensFromItsNodeAndAnUnchangedSaveKeepsEveryDataText)
{
  const QStringList before = stored();
  EXPECT_EQ(before,
            QStringList({"1|245|10$aDemo title$bsubtitle", "1|5|20260115103000.0", "0|590|1 $aLocal note"}));
  open([](TAddedTagsForm &dlg) {
    EXPECT_EQ(dlg.Caption(), "Tags to be Added");
    EXPECT_EQ(dlg.HelpContext(), 2112);
    QStringList headings;
    for (int c = 0; c < dlg.TagTree->Header().ColumnCount(); ++c)
      headings << dlg.TagTree->Header().Column(c)->Text();
    EXPECT_EQ(headings, QStringList({"Active", "Tag", "Ind. One", "Ind. Two", "Subfield Data"}));
    EXPECT_EQ(checks(dlg), QStringList({"x", "x", "-"}));
    EXPECT_EQ(column(dlg, 1), QStringList({"245", "005", "590"})) << "a tag with its leading zeros";
    // Blank indicators show as empty cells, as for the second one of 590, and so do the indicators
    // that 005 does not have.
    EXPECT_EQ(column(dlg, 2), QStringList({"1", "", "1"}));
    EXPECT_EQ(column(dlg, 3), QStringList({"0", "", ""}));
    EXPECT_EQ(column(dlg, 4),
              QStringList({"\\a Demo title \\b subtitle", "20260115103000.0", "\\a Local note"}));
    EXPECT_EQ(dlg.StatusBar->SimpleText(), "");
    // A control field has no indicators to edit.
    EXPECT_FALSE(dlg.Tags->Editable(dlg.Tags->Row(1), 2));
    EXPECT_FALSE(dlg.Tags->Editable(dlg.Tags->Row(1), 3));
    EXPECT_TRUE(dlg.Tags->Editable(dlg.Tags->Row(1), 4));
    EXPECT_TRUE(dlg.Tags->Editable(dlg.Tags->Row(0), 2));
    dlg.SaveBtn->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  EXPECT_EQ(stored(), before);
  // The second round reads rows that the form itself has saved, so a small change in each round
  // would show up here.
  open([](TAddedTagsForm &dlg) { dlg.SaveBtn->click(); });
  EXPECT_EQ(stored(), before);
}

// Rules another program stored with empty columns: an unchanged save keeps them empty, and an edit
// of a rule's data leaves its other empty columns empty.
TEST_F(TagsToBeAddedTest, EmptyColumnsStayEmptyWhereTheRuleIsNotChanged)
{
  exec("delete from TAGS_TO_BE_ADDED");
  exec("insert into TAGS_TO_BE_ADDED (ACTIVE_FLAG, TAG_VALUE, DATA) values (NULL, 650, NULL)");
  exec("insert into TAGS_TO_BE_ADDED (ACTIVE_FLAG, TAG_VALUE, DATA) values (NULL, NULL, NULL)");
  const QStringList before = stored();
  EXPECT_EQ(before, QStringList({"NULL|650|NULL", "NULL|NULL|NULL"}));
  open([](TAddedTagsForm &dlg) {
    // A NULL flag looks like an inactive rule, yet an unchanged save must write back NULL and not
    // 0.
    EXPECT_EQ(checks(dlg), QStringList({"-", "-"}));
    dlg.SaveBtn->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  EXPECT_EQ(stored(), before);
  open([](TAddedTagsForm &dlg) {
    type(dlg, 0, 4, "\\a Topic");
    dlg.SaveBtn->click();
  });
  // The typed data makes a new DATA text, and the indicators that were never set become two blanks
  // in front of the delimiter. The flag of the same rule stays NULL.
  EXPECT_EQ(stored(), QStringList({"NULL|650|  $aTopic", "NULL|NULL|NULL"}));
}

// One click with the mouse on a cell opens its editor where the cell may be edited: not on the
// indicators of a control field.
// The subfield data is a field of a record: a delimiter of the record in it would store another
// subfield or field unseen. Its editor refuses them, typed or pasted, and keeps its text.
TEST_F(TagsToBeAddedTest, TheSubfieldDataTakesNoDelimiterOfARecord)
{
  const QStringList before = stored();
  open([](TAddedTagsForm &dlg) {
    const TListDriver list(dlg.TagTree);
    for (const char16_t delimiter : {u'\x1D', u'\x1E', u'\x1F'}) {
      // If the editor took 0x1F here, "bnote" would be stored as a subfield b with the text
      // "note".
      const QString data = QStringLiteral("\\a Local") + QChar(delimiter) + QStringLiteral("bnote");
      EXPECT_TRUE(list.Type(2, 4, data));
      // The paste needs an open editor, so a failure here leaves the lambda before the edit link
      // is used.
      ASSERT_TRUE(dlg.TagTree->EditNode(list.Node(2), 4));
      QLineEdit *edit = std::dynamic_pointer_cast<TStringEditLink>(dlg.TagTree->EditLink())->Edit();
      // With the whole text selected, an accepted paste would replace it, so the unchanged text
      // proves the refusal.
      edit->selectAll();
      testsupport::PasteInto(edit, data, testsupport::TPasteWay::ShiftInsert);
      EXPECT_EQ(edit->text(), "\\a Local note");
      // Ending the edit takes over the text the editor kept, and the save below must therefore
      // store the rule unchanged.
      dlg.TagTree->EndEditNode();
    }
    dlg.SaveBtn->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  EXPECT_EQ(stored(), before);
}

TEST_F(TagsToBeAddedTest, OneClickOnACellOpensItsEditorWhereItMayBeEdited)
{
  open([](TAddedTagsForm &dlg) {
    const TListDriver grid(dlg.TagTree);
    const struct {
      int Row;
      int Column;
      bool Edited;
    } cases[] = {{0, 4, true}, {2, 1, true}, {0, 2, true}, {1, 2, false}, {1, 3, false}};
    for (const auto &c : cases) {
      // Closes the editor of the case before; otherwise a cell that may not be edited could seem
      // to have opened one.
      dlg.TagTree->CancelEditNode();
      // The click goes to the middle of the visible part of the cell, since a wide column may
      // reach beyond the viewport.
      QTest::mouseClick(
          dlg.TagTree->viewport(), Qt::LeftButton, {},
          dlg.TagTree->CellRect(grid.Node(c.Row), c.Column).intersected(dlg.TagTree->viewport()->rect()).center());
      // Both positions are -1 while no cell is being edited.
      EXPECT_EQ(grid.EditedRow(), c.Edited ? c.Row : -1) << c.Row << "," << c.Column;
      EXPECT_EQ(grid.EditedColumn(), c.Edited ? c.Column : -1) << c.Row << "," << c.Column;
    }
    dlg.TagTree->CancelEditNode();
  });
}

TEST_F(TagsToBeAddedTest, ANewRuleIsAnActive999WhoseTagIsEdited)
{
  open([](TAddedTagsForm &dlg) {
    dlg.AddTagButton->click();
    TListDriver grid(dlg.TagTree);
    EXPECT_EQ(grid.EditedRow(), 3);
    EXPECT_EQ(grid.EditedColumn(), 1);
    EXPECT_EQ(column(dlg, 1).last(), "999");
    EXPECT_EQ(checks(dlg).last(), "x");
    // Cancelling the edit keeps the new rule with its preset tag 999.
    dlg.TagTree->CancelEditNode();
    // The blanks around a code are for display: "\a Added \x extra" is stored as "$aAdded$xextra",
    // with two blanks in front for the empty indicators.
    type(dlg, 3, 4, "\\a Added \\x extra");
    dlg.TagTree->ToggleCheck(grid.Node(0));
    dlg.SaveBtn->click();
  });
  EXPECT_EQ(stored(), QStringList({"0|245|10$aDemo title$bsubtitle", "1|5|20260115103000.0",
                                   "0|590|1 $aLocal note", "1|999|  $aAdded$xextra"}));
}

TEST_F(TagsToBeAddedTest, TypedTagsAndIndicatorsAreCheckedBeforeTheyAreTaken)
{
  struct Case {
    int column;
    const char *typed;
    const char *data; // DATA of the 245 rule afterwards
    // An empty refusal means that the value is taken without a message. After a refusal the rule
    // keeps its old value, so its data stays as in the demo.
    QString refusal;
  } cases[] = {
      {1, "7", "aDemo title", {}}, // a control field: its data alone
      {1, "1234", "10$aDemo title$bsubtitle", invalidTagNumber},
      {1, "24a", "10$aDemo title$bsubtitle", invalidTagNumber},
      {1, "-1", "10$aDemo title$bsubtitle", invalidTagNumber},
      {1, "abc", "10$aDemo title$bsubtitle", invalidTagNumber},
      {1, "246", "10$aDemo title$bsubtitle", {}},
      {2, "a", "10$aDemo title$bsubtitle", invalidIndicator},
      {2, "12", "10$aDemo title$bsubtitle", invalidIndicator},
      {2, "", " 0$aDemo title$bsubtitle", {}},
      {2, "4", "40$aDemo title$bsubtitle", {}},
      {3, "", "1 $aDemo title$bsubtitle", {}},
      {3, " ", "1 $aDemo title$bsubtitle", {}},
      {3, "x", "10$aDemo title$bsubtitle", invalidIndicator},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.typed);
    // Each case saves its change to rule 245, so the next one needs the demo's rules again.
    reconnectToFreshDatabase();
    open([&](TAddedTagsForm &dlg) {
      // Clears what was recorded earlier, so that the list below holds just the messages caused by
      // this typing.
      Scripted().ClearRequests();
      type(dlg, 0, c.column, QString::fromLatin1(c.typed), !c.refusal.isEmpty());
      EXPECT_EQ(Scripted().Messages(), c.refusal.isEmpty() ? QStringList() : QStringList({c.refusal}));
      dlg.SaveBtn->click();
    });
    // Skips the flag and the tag: "1|245|40$aDemo title$bsubtitle" leaves "40$aDemo
    // title$bsubtitle".
    EXPECT_EQ(stored()[0].section('|', 2), c.data);
  }
}

TEST_F(TagsToBeAddedTest, ABlankSecondIndicatorShowsEmptyAndIsSavedAsABlank)
{
  open([](TAddedTagsForm &dlg) {
    type(dlg, 0, 3, "");
    EXPECT_EQ(column(dlg, 3)[0], "");
    EXPECT_EQ(column(dlg, 2)[0], "1");
    dlg.SaveBtn->click();
  });
  // The blank holds the place of the second indicator; without it the delimiter would stand where
  // an indicator is read.
  EXPECT_EQ(stored()[0], "1|245|1 $aDemo title$bsubtitle");
}

TEST_F(TagsToBeAddedTest, ASubfieldTextOver2000BytesBlocksSave)
{
  open([](TAddedTagsForm &dlg) {
    // "\a " and 1997 bytes: two for each of the letters.
    const QString fits = "\\a " + QString(998, QChar(0xE4)) + "x";
    // The limit counts bytes, not characters: "fits" has 1002 characters but 3 + 1997 = 2000 bytes
    // in UTF-8, and the added "y" makes it 2001.
    type(dlg, 2, 4, fits + "y");
    Scripted().ClearRequests();
    Scripted().AnswerMessage(mrOk);
    dlg.SaveBtn->click();
    EXPECT_EQ(Scripted().Messages(),
              QStringList({"There is at least one tag that has no indicator or subfield."}));
    EXPECT_TRUE(dlg.isVisible());
    type(dlg, 2, 4, fits);
    // No answer is queued this time, because exactly 2000 bytes must be saved without a message.
    dlg.SaveBtn->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  const QStringList data = Rows("select DATA from TAGS_TO_BE_ADDED where TAG_VALUE = 590");
  ASSERT_EQ(data.size(), 1);
  // The stored data may be longer than 2000 bytes because the limit applies to the text as shown:
  // 2 + 1 + 1 + 1997 = 2001.
  EXPECT_EQ(data[0].toUtf8().size(), 2001) << "the indicators, the delimiter, the code and the 1997 bytes";
}

TEST_F(TagsToBeAddedTest, AFailedSaveIsUndoneToldAndKeepsTheDialogOpen)
{
  SweepDialogSave<TAddedTagsForm>(
      FPath, {.OpenFresh =
                  [&](const std::function<void(TAddedTagsForm &)> &drive) {
                    reconnectToFreshDatabase();
                    open(drive);
                  },
              .Edit =
                  [](TAddedTagsForm &dlg) {
                    // Removing 005 moves 590 up to row 1, so the rule added next is row 2. The
                    // edit thus covers both a deleted and a new rule.
                    TListDriver(dlg.TagTree).Select({1});
                    dlg.RemoveTagButton->click();
                    dlg.AddTagButton->click();
                    dlg.TagTree->CancelEditNode();
                    type(dlg, 2, 4, "\\a New");
                  },
              .Save = [](TAddedTagsForm &dlg) { dlg.SaveBtn->click(); },
              .Told = QStringLiteral("Database was not updated"),
              .Kept =
                  [](TAddedTagsForm &dlg) {
                    // After the failure the form still shows the edited rules: 005 stays removed
                    // and the new rule keeps its text, ready for another save.
                    EXPECT_EQ(column(dlg, 4),
                              QStringList({"\\a Demo title \\b subtitle", "\\a Local note", "\\a New"}));
                  }});
}

} // namespace
