/*
 * Drives the format filter dialog and its value dialog through grid cells, keys and buttons,
 * against a test database. A test opens the dialog from its navigation node, acts in a callback
 * while it is shown, and afterwards reads the stored row back through stored(). The filters share
 * one MARC record in one row, a tag 100 for each, so a save rewrites that row as a whole and has
 * to notice when somebody else changed it. Nested dialogs and messages are answered by callbacks
 * and replies queued before the click that raises them.
 */
#include "opac/FormatFilterDialogs.h"
#include "core/DialogTexts.h"
#include "core/NodeKeys.h"
#include "marc/MARCUnit.h"
#include "platform/ui/VirtualTree.h"
#include "tests/support/TestSupport.h"
#include "tests/support/dialogs/DemoMainWindow.h"
#include "tests/support/dialogs/ListDriver.h"
#include "tests/support/ui/Pasting.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

namespace {

using testsupport::Scripted;
using testsupport::TListDriver;

// Clicks the cell as a person does; a code column opens its value dialog.
void clickCell(TFormatFilters &dlg, int row, int column)
{
  // The cell is found by node and column and clicked at its centre. An empty rectangle means there
  // is nothing to hit; the assertion then leaves just this helper, and the calling test goes on.
  const PVirtualNode node = TListDriver(dlg.FormatTree).Node(row);
  const QRect cell = dlg.FormatTree->CellRect(node, column);
  ASSERT_FALSE(cell.isEmpty());
  QTest::mouseClick(dlg.FormatTree->viewport(), Qt::LeftButton, {}, cell.center());
}

// The value dialog's lines, the chosen ones marked "+".
QStringList values(const TFormatFilterValues &dlg)
{
  // The mark is a prefix, so a selected "m" reads "+m" and one comparison covers the order, the
  // content and the selection.
  QStringList lines;
  for (int i = 0; i < dlg.ValueListBox->count(); ++i)
    lines << (dlg.ValueListBox->item(i)->isSelected() ? "+" : "") + dlg.ValueListBox->item(i)->text();
  return lines;
}

class FormatFilterDialogsTest : public TDemoMainWindowTest {
protected:
  void SetUp() override
  {
    connectAdmin();
    // Without this toggle row the value dialog offers the lists of the default format; the UNIMARC
    // test inserts the row itself.
    exec("delete from SYSTEM_TOGGLE where PARAMETER_ID = 8");
  }
  void open(const std::function<void(TFormatFilters &)> &drive)
  {
    Open<TFormatFilters>(NodeKey::OPACFormats, drive);
  }
  // The stored filters as "name:$a|$b|$c|$d".
  QStringList stored() const
  {
    // Reads the database and not the dialog, so it shows what a save really wrote.
    const QStringList texts =
        Rows("select SUBFIELD_DATA from ISO_2709_LONG_PARAMS where ID = 8000 and IDTYPE = 300");
    // Any row count but one becomes a text such as "0 rows". An empty result therefore means one
    // row whose record holds no filter.
    if (texts.size() != 1)
      return {QStringLiteral("%1 rows").arg(texts.size())};
    TMARCRec record(texts.first().toUtf8());
    QStringList filters;
    for (int n = 0; n < record.GetTagCount(100); ++n) {
      const TMARCTag *tag = record.GetTag(100, n);
      // The name is in $e but is put first. The codes of a list are stored without separators: the
      // grid's "a,m" is "am" here.
      filters << QString::fromUtf8(tag->GetSubfield('e', 0) + ':' + tag->GetSubfield('a', 0) + '|' +
                                   tag->GetSubfield('b', 0) + '|' + tag->GetSubfield('c', 0) + '|' +
                                   tag->GetSubfield('d', 0));
    }
    return filters;
  }
};

TEST_F(FormatFilterDialogsTest, OpensFromItsNodeWithOneRowPerFilterAndItsCodesCommaSeparated)
{
  open([](TFormatFilters &dlg) {
    EXPECT_EQ(dlg.Caption(), "Format Filters");
    // Five columns for each row: the name, then the record types, bibliographic levels, item forms
    // and material types.
    EXPECT_EQ(TListDriver(dlg.FormatTree).Rows(5),
              QStringList({"Books|a|a,m|*|*", "Serials|a|s|*|*", "Videos|g|*|*|v"}));
  });
}

TEST_F(FormatFilterDialogsTest, ABlankNameIsRefusedAndItsEditorOpensAgain)
{
  open([](TFormatFilters &dlg) {
    const TListDriver list(dlg.FormatTree);
    // The refusal shows a message box, so its answer is queued before the blank name is typed.
    Scripted().AnswerMessage(mrOk);
    list.Type(1, 0, "");
    EXPECT_EQ(Scripted().Messages(), QStringList({"The format name cannot be blank"}));
    EXPECT_EQ(list.EditedRow(), 1);
    EXPECT_EQ(list.EditedColumn(), 0);
    Scripted().ClearRequests();
    // Leaving the reopened editor by cancel must bring back the old name, "Serials", and not the
    // blank one.
    dlg.FormatTree->CancelEditNode();
    EXPECT_EQ(list.Column(0), QStringList({"Books", "Serials", "Videos"}));
  });
}

TEST_F(FormatFilterDialogsTest, AddRenameAndDeleteAreWrittenOnlyBySaveAndANamelessFilterIsNotStored)
{
  open([](TFormatFilters &dlg) {
    const TListDriver list(dlg.FormatTree);
    dlg.AddBtn->click();
    // The three stored filters are rows 0 to 2, so the new one is row 3 and its name editor is
    // already open.
    EXPECT_EQ(list.EditedRow(), 3);
    EXPECT_EQ(list.EditedColumn(), 0);
    // Cancelling the edit keeps the nameless row, so the second Add makes row 4.
    dlg.FormatTree->CancelEditNode();
    dlg.AddBtn->click();
    EXPECT_TRUE(list.Type(4, 0, "Music"));
    EXPECT_TRUE(list.Type(0, 0, "Monographs"));
    // Removes Serials and Videos together. Five rows become three, with the nameless one in the
    // middle, where the save has to skip it.
    list.Select({1, 2});
    dlg.DeleteButton->click();
    EXPECT_EQ(list.Column(0), QStringList({"Monographs", "", "Music"}));
    dlg.SaveBtn->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  // A new filter starts with four empty lists and not with "*", hence "Music:|||".
  EXPECT_EQ(stored(), QStringList({"Monographs:a|am|*|*", "Music:|||"}));
}

// Tab from the last filter's name ends its edit and leaves the focus in the grid, so the Return that
// follows saves the new filter instead of pressing a button the focus moved on to.
TEST_F(FormatFilterDialogsTest, TabFromTheNewFiltersNameKeepsTheFocusInTheGrid)
{
  open([](TFormatFilters &dlg) {
    // The focus is the active window's: the dialog is made active before the keys.
    ASSERT_TRUE(testsupport::showActive(&dlg));
    dlg.AddBtn->click();
    // The name editor is a child of the grid and exists once Add has opened it.
    auto *editor = dlg.FormatTree->findChild<QLineEdit *>();
    ASSERT_TRUE(editor && editor->isVisible());
    editor->setFocus();
    QTest::keyClicks(editor, "Music");
    QTest::keyClick(editor, Qt::Key_Tab);
    EXPECT_FALSE(dlg.FormatTree->IsEditing());
    EXPECT_EQ(TListDriver(dlg.FormatTree).Column(0), QStringList({"Books", "Serials", "Videos", "Music"}));
    QWidget *focused = QApplication::focusWidget();
    ASSERT_TRUE(focused);
    // Either the grid or a widget inside it may hold the focus.
    EXPECT_TRUE(focused == dlg.FormatTree || dlg.FormatTree->isAncestorOf(focused))
        << focused->objectName().toStdString();
    // Return goes to whatever has the focus, as with a real keyboard; sending it to the dialog
    // would hide a focus that had moved to a button.
    QTest::keyClick(focused, Qt::Key_Return);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.ModalResult(), mrOk);
  });
  EXPECT_EQ(stored(), QStringList({"Books:a|am|*|*", "Serials:a|s|*|*", "Videos:g|*|*|v", "Music:|||"}));
}

// A name is a subfield of the filters' record: one holding a delimiter of the record would be read
// back cut, with a hidden subfield or field after it. The name editor refuses them, typed or pasted,
// and keeps its text.
TEST_F(FormatFilterDialogsTest, ANameTakesNoDelimiterOfTheRecord)
{
  // The whole record text is kept, so a hidden extra subfield or field would show in the
  // comparison at the end.
  const QString before =
      Rows("select SUBFIELD_DATA from ISO_2709_LONG_PARAMS where ID = 8000 and IDTYPE = 300").value(0);
  open([](TFormatFilters &dlg) {
    const TListDriver list(dlg.FormatTree);
    // In ISO 2709 these are the record terminator, the field terminator and the subfield
    // delimiter.
    for (const char16_t delimiter : {u'\x1D', u'\x1E', u'\x1F'}) {
      const QString name = QStringLiteral("Books") + QChar(delimiter) + QStringLiteral("cX");
      EXPECT_TRUE(list.Type(0, 0, name));
      // The typed attempt is over, so the editor is opened again for the paste.
      ASSERT_TRUE(dlg.FormatTree->EditNode(list.Node(0), 0));
      QLineEdit *edit = std::dynamic_pointer_cast<TStringEditLink>(dlg.FormatTree->EditLink())->Edit();
      // With everything selected, an accepted paste would replace the name; "Books" still standing
      // proves that the whole paste was refused.
      edit->selectAll();
      testsupport::PasteInto(edit, name, testsupport::TPasteWay::ShiftInsert);
      EXPECT_EQ(edit->text(), "Books");
      dlg.FormatTree->EndEditNode();
    }
    EXPECT_EQ(list.Column(0), QStringList({"Books", "Serials", "Videos"}));
    // Saving after the refused names must write the same record text as before.
    dlg.SaveBtn->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  EXPECT_EQ(Rows("select SUBFIELD_DATA from ISO_2709_LONG_PARAMS where ID = 8000 and IDTYPE = 300").value(0),
            before);
}

// Another workstation saves the filters, changes their row or deletes it while the dialog is open:
// Save writes nothing and tells it, the dialog shows the filters as stored, and the next Save of the
// user's change keeps the other workstation's.
TEST_F(FormatFilterDialogsTest, FiltersChangedElsewhereStopTheSaveAndTheDialogShowsThemAsStored)
{
  // The other workstation's save: the videos renamed (a name of the same length).
  const QString renamed = Rows("select SUBFIELD_DATA from ISO_2709_LONG_PARAMS where ID = 8000").value(0);
  ASSERT_TRUE(renamed.contains("Videos"));
  // Each case changes the row in a way a weak comparison could miss: other text of the same
  // length, another column with the filters untouched, and no row left at all.
  const struct {
    QString elsewhere;
    QStringList shown;  // the names after the refusal
    QStringList stored; // after the next Save
  } cases[] = {
      {"update ISO_2709_LONG_PARAMS set SUBFIELD_DATA = '" +
           QString(renamed).replace("Videos", "Movies").replace("'", "''") + "' where ID = 8000",
       {"Books", "Serials", "Movies"},
       {"Monographs:a|am|*|*", "Serials:a|s|*|*", "Movies:g|*|*|v"}},
      {"update ISO_2709_LONG_PARAMS set FIELD_SEQUENCE = 2 where ID = 8000",
       {"Books", "Serials", "Videos"},
       {"Monographs:a|am|*|*", "Serials:a|s|*|*", "Videos:g|*|*|v"}},
      {"delete from ISO_2709_LONG_PARAMS where ID = 8000", {}, {}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.elsewhere.toStdString());
    // Each case alters or deletes the shared row, so each starts from a fresh database. The toggle
    // is deleted again because SetUp ran on the earlier one.
    reconnectToFreshDatabase();
    exec("delete from SYSTEM_TOGGLE where PARAMETER_ID = 8");
    open([&](TFormatFilters &dlg) {
      const TListDriver list(dlg.FormatTree);
      // The user's edit comes first and the outside change second, so the dialog holds data older
      // than the row when Save is clicked.
      EXPECT_TRUE(list.Type(0, 0, "Monographs"));
      exec(c.elsewhere);
      testsupport::ExpectChangedElsewhereRefusal(FPath, dlg.SaveBtn);
      ASSERT_TRUE(dlg.isVisible());
      // The refused edit is gone as well: row 0 reads "Books" again, or the list is empty after
      // the delete.
      EXPECT_EQ(list.Column(0), c.shown);
      Scripted().ClearRequests();
      // After the delete there is no row 0 left to rename, and the second save goes out with an
      // empty list.
      if (!c.shown.isEmpty()) {
        EXPECT_TRUE(list.Type(0, 0, "Monographs"));
      }
      dlg.SaveBtn->click();
      EXPECT_EQ(Scripted().Messages(), QStringList()) << "the next save goes through";
      EXPECT_FALSE(dlg.isVisible());
    });
    // For the deleted row an empty list is expected and not "0 rows", so the second save has put a
    // row with an empty record back.
    EXPECT_EQ(stored(), c.stored);
    if (c.elsewhere.contains("FIELD_SEQUENCE")) {
      EXPECT_EQ(Rows("select FIELD_SEQUENCE from ISO_2709_LONG_PARAMS where ID = 8000"), QStringList({"2"}))
          << "the other workstation's change stays";
    }
    Scripted().ClearRequests();
  }
}

TEST_F(FormatFilterDialogsTest, CancelWritesNothing)
{
  const QStringList before = stored();
  open([](TFormatFilters &dlg) {
    TListDriver(dlg.FormatTree).Type(0, 0, "Monographs");
    dlg.CancelBtn->click();
  });
  EXPECT_EQ(stored(), before);
}

TEST_F(FormatFilterDialogsTest, TheValueDialogAppendsNewCodesInPickListOrderAndKeepsCodesItDoesNotOffer)
{
  // "x" and "y" are no bibliographic level of either format.
  TMARCRec record;
  // $c is left unset on purpose. It reads as an empty list and must still be empty after the save.
  TMARCTag *tag = record.AddTag(QStringLiteral("100"), {}, {});
  tag->SetSubfield('a', 0, "a");
  tag->SetSubfield('b', 0, "xmy");
  tag->SetSubfield('d', 0, "*");
  tag->SetSubfield('e', 0, "Books");
  exec("delete from ISO_2709_LONG_PARAMS");
  exec(QStringLiteral("insert into ISO_2709_LONG_PARAMS (ID, IDTYPE, SUBFIELD_DATA) values (8000, 300, '%1')")
           .arg(QString::fromUtf8(record.GetRecordText())));
  open([](TFormatFilters &dlg) {
    Scripted().AnswerModal([](TForm &form) {
      auto &values = dynamic_cast<TFormatFilterValues &>(form);
      EXPECT_EQ(values.Caption(), "Bib Levels");
      // The function is named with :: because the local variable of the same name hides it. "x"
      // and "y" are missing from the lines, and "m" is the one selected.
      EXPECT_EQ(::values(values),
                QStringList({"*", "a", "b", "c", "d", "i", "+m", "n", "o", "p", "q", "s", "z"}));
      // The clicks go s, m, a, so an append in click order would give "s,a" and be caught.
      values.ValueListBox->item(11)->setSelected(true); // s
      values.ValueListBox->item(6)->setSelected(false); // m
      values.ValueListBox->item(1)->setSelected(true);  // a
      values.OkBtn->click();
    });
    clickCell(dlg, 0, 2);
    // From x,m,y the deselected m is dropped and x,y keep their places. The new codes then follow
    // in pick list order, a before s.
    EXPECT_EQ(TListDriver(dlg.FormatTree).Column(2).value(0), "x,y,a,s");
    Scripted().AnswerModal([](TForm &form) {
      auto &values = dynamic_cast<TFormatFilterValues &>(form);
      EXPECT_EQ(values.Caption(), "Material Types");
      // A selection is made before Cancel, so there is a change to throw away.
      values.ValueListBox->item(2)->setSelected(true);
      values.CancelBtn->click();
    });
    clickCell(dlg, 0, 4);
    EXPECT_EQ(TListDriver(dlg.FormatTree).Column(4).value(0), "*") << "Cancel leaves the codes";
    dlg.SaveBtn->click();
  });
  EXPECT_EQ(stored(), QStringList({"Books:a|xyas||*"}));
}

TEST_F(FormatFilterDialogsTest, TheValueDialogOffersTheUnimarcSetOnAUnimarcDatabase)
{
  // SetUp removed the toggle row; a value of 1 switches the pick lists to UNIMARC.
  exec("insert into SYSTEM_TOGGLE (TOGGLE_ID, PARAMETER_ID, TOGGLE_VALUE) values (908008, 8, 1)");
  open([](TFormatFilters &dlg) {
    Scripted().AnswerModal([](TForm &form) {
      auto &values = dynamic_cast<TFormatFilterValues &>(form);
      EXPECT_EQ(values.Caption(), "Item Forms");
      EXPECT_EQ(::values(values), QStringList({"+*", "d", "e", "f", "g", "h", "i", "j", "r", "s", "t", "z"}));
      values.OkBtn->click();
    });
    // Row 2 is Videos and column 3 its item forms, stored as "*", which is why that line is the
    // selected one.
    clickCell(dlg, 2, 3);
  });
}

TEST_F(FormatFilterDialogsTest, AFailedSaveKeepsTheDialogOpenWithTheEditedFilters)
{
  // The callback runs once for each fault point. Number 0 is the run without a fault, in which the
  // save must succeed and close the dialog.
  testsupport::SweepSaveFaults([&](testsupport::TFaultPoint &point) {
    reconnectToFreshDatabase();
    open([&](TFormatFilters &dlg) {
      const TListDriver list(dlg.FormatTree);
      // The rename comes before the delete, because deleting row 0 moves Videos up from row 2.
      list.Type(2, 0, "Films");
      list.Select({0});
      dlg.DeleteButton->click();
      testsupport::SaveUnderFault(point, FPath, [&] { dlg.SaveBtn->click(); });
      EXPECT_EQ(dlg.isVisible(), point.Number != 0);
      if (point.Number) {
        // Both edits must survive the failure, so the user can save again without repeating them.
        EXPECT_EQ(list.Column(0), QStringList({"Serials", "Films"}));
      }
      // A failed save leaves its messages recorded; they must not reach the next run.
      Scripted().ClearRequests();
    });
  });
}

} // namespace
