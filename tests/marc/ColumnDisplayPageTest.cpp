/*
 * Checks the page that edits the columns of a tabular display inside the view editor: names,
 * fields, widths and their total. Most tests build a view from a list of tags, let openColumns
 * find the right page, then work the widgets and compare them with the tags of the view behind
 * them. Tag 300 holds a column's name, field number and width, and tag 301 its French name,
 * matched by position within the same format. Selecting a row in the column list is what fills the
 * detail controls, so it comes before edits to them.
 */
#include "marc/ColumnDisplayPage.h"
#include "core/NodeKeys.h"
#include "platform/ui/Components.h"
#include "tests/marc/ViewFileTest.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ui/Pasting.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <QComboBox>
#include <QTabWidget>
#include <gtest/gtest.h>

using testsupport::Scripted;

namespace {

using TTags = QList<std::tuple<QString, QByteArray, QByteArray>>;

// View type numbers. openColumns sends ItemsView to the Items page and the other types to the
// Patron page.
constexpr int ItemsView = 20009;
constexpr int CheckedOutView = 20010;
constexpr int AccountView = 20019;
constexpr int CheckOutView = 20023;
constexpr int CheckInView = 20024;

class ColumnDisplayPageTest : public TViewFileTest {
protected:
  // Opens a view of the given type built from the tags and passes the editor and its column page
  // to drive. The checks on the page and its visibility return from the inner callback when they
  // fail, so drive never runs with a null page.
  void openColumns(int viewType, const TTags &tags,
                   const std::function<void(TMARCViewEditForm &, TColumnDisplayPage &)> &drive)
  {
    openTypedViewFile(viewType, tags, [&](TMARCViewEditForm &editor) {
      const TViewPage shown = viewType == ItemsView ? TViewPage::Items : TViewPage::Patron;
      TColumnDisplayPage *page = nullptr;
      // A search by type alone could return the column page of another tab, so the parent decides
      // which one is meant.
      for (auto *contents : editor.findChildren<TColumnDisplayPage *>())
        if (contents->parent() == editor.Page(shown))
          page = contents;
      ASSERT_NE(page, nullptr);
      ASSERT_TRUE(editor.PageShown(shown));
      drive(editor, *page);
    });
  }
  // Gives each entry as its text and its field number, for example "URL 13", so one comparison
  // covers both the label and the number stored with it.
  static QStringList fields(const QComboBox *combo)
  {
    QStringList texts;
    for (int n = 0; n < combo->count(); ++n)
      texts.append(QStringLiteral("%1 %2").arg(combo->itemText(n)).arg(combo->itemData(n).toInt()));
    return texts;
  }
};

// Three items columns of the default format in the default language and in French, and one of
// the format "Serials".
const TTags ItemsColumns = {
    {"025", "", "\\a Serials"},
    {"050", "", "\\a French"},
    {"300", "", "\\a Barcode \\b 25 \\i 30"},
    {"300", "", "\\a Collection \\b 168 \\i 30"},
    {"300", "", "\\a Status \\b 5 \\i 40"},
    {"300", " 1", "\\a Barcode \\b 25 \\i 50"},
    {"301", "", "\\a Code-barres"},
    {"301", "", "\\a Collection"},
    {"301", "", "\\a Statut"},
    {"301", " 1", "\\a Code-barres"},
};

TEST_F(ColumnDisplayPageTest, TheItemsPageShowsTheColumnsTheirFieldsAndTheWidthTotal)
{
  openColumns(ItemsView, ItemsColumns, [&](TMARCViewEditForm &editor, TColumnDisplayPage &page) {
    EXPECT_EQ(items(page.ColumnListBox), (QStringList{"Barcode", "Collection", "Status"}));
    // 30 + 30 + 40 from the three default columns; the Serials column's 50 is left out.
    EXPECT_EQ(page.ColumnWidthTotalEdit->text(), "100");
    EXPECT_TRUE(page.ColumnWidthTotalEdit->isReadOnly());
    // No column is selected yet, so there is nothing for the detail controls to edit.
    EXPECT_FALSE(page.ColumnNameEdit->isEnabled());
    EXPECT_FALSE(page.FieldComboBox->isEnabled());
    EXPECT_FALSE(page.ColumnWidthEdit->isEnabled());
    EXPECT_FALSE(page.DeleteColumnButton->isEnabled());
    ASSERT_EQ(page.FieldComboBox->count(), 45);
    EXPECT_EQ(fields(page.FieldComboBox).first(), "Accession Number 158");
    EXPECT_EQ(fields(page.FieldComboBox).last(), "URL 13");
    EXPECT_EQ(page.FieldComboBox->maxVisibleItems(), 20);

    page.ColumnListBox->setCurrentRow(1);
    EXPECT_EQ(page.ColumnNameEdit->text(), "Collection");
    // The column's name and its field are separate: the tag's \b 168 selects the entry "Collection
    // Code", whatever the column is called.
    EXPECT_EQ(page.FieldComboBox->currentText(), "Collection Code");
    EXPECT_EQ(page.ColumnWidthEdit->text(), "30");
    EXPECT_TRUE(page.MoveColumnUpButton->isEnabled());
    EXPECT_TRUE(page.MoveColumnDownButton->isEnabled());

    // A field chosen goes into the column; a width typed into it and the total.
    page.FieldComboBox->setCurrentIndex(page.FieldComboBox->findText("Shelf Location"));
    // Setting the index from code does not emit activated, which Qt keeps for a choice by the
    // user, so the test emits it itself.
    emit page.FieldComboBox->activated(page.FieldComboBox->currentIndex());
    EXPECT_EQ(editor.View()->GetColumnField(1), "4");
    // The x is dropped and the digits around it stay, giving 25. The total becomes 30 + 25 + 40 =
    // 95.
    type(page.ColumnWidthEdit, "2x5");
    EXPECT_EQ(page.ColumnWidthEdit->text(), "25");
    EXPECT_EQ(editor.View()->GetColumnWidth(1), "25");
    EXPECT_EQ(page.ColumnWidthTotalEdit->text(), "95");
    EXPECT_TRUE(editor.Modified());

    // The format "Serials" has a column of its own; its total is its width.
    editor.FormatMenu->actions()[1]->trigger();
    EXPECT_EQ(items(page.ColumnListBox), QStringList{"Barcode"});
    EXPECT_EQ(page.ColumnWidthTotalEdit->text(), "50");
    // Changing the format also drops the selection, so the details are disabled again.
    EXPECT_FALSE(page.ColumnNameEdit->isEnabled());

    // The French names; a renamed column is renamed in French only.
    editor.FormatMenu->actions()[0]->trigger();
    editor.LanguageMenu->actions()[1]->trigger();
    EXPECT_EQ(items(page.ColumnListBox), (QStringList{"Code-barres", "Collection", "Statut"}));
    page.ColumnListBox->setCurrentRow(2);
    type(page.ColumnNameEdit, "Etat");
    EXPECT_EQ(items(page.ColumnListBox), (QStringList{"Code-barres", "Collection", "Etat"}));
    // Index 2 is the third default column. The text before the bar is the tag's indicators, empty
    // for the default format and " 1" for Serials.
    EXPECT_EQ(tagTexts(*editor.View(), 301)[2], "|\\a Etat");
    EXPECT_EQ(tagTexts(*editor.View(), 300)[2], "|\\a Status \\b 5 \\i 40");
  });
}

TEST_F(ColumnDisplayPageTest, AClearedWidthCountsZeroInTheTotal)
{
  openColumns(ItemsView, ItemsColumns, [&](TMARCViewEditForm &editor, TColumnDisplayPage &page) {
    page.ColumnListBox->setCurrentRow(2);
    // Selecting all first lets a single Backspace empty the field. The total is then 30 + 30 + 0 =
    // 60, and the view stores an empty width, not "0".
    page.ColumnWidthEdit->selectAll();
    QTest::keyClick(page.ColumnWidthEdit, Qt::Key_Backspace);
    EXPECT_TRUE(Scripted().Messages().isEmpty()) << Scripted().Messages().join('|').toStdString();
    EXPECT_EQ(page.ColumnWidthTotalEdit->text(), "60");
    EXPECT_EQ(editor.View()->GetColumnWidth(2), "");
  });
}

// Widths another program stored are added in 64 bits: two widths at the end of 32 bits and 102
// never wrap round onto a total of 100, and the save is refused.
TEST_F(ColumnDisplayPageTest, WidthsBeyond32BitsAddUpToTheirTotalAndTheSaveIsRefused)
{
  openColumns(ItemsView,
              {{"300", "", "\\a Barcode \\b 25 \\i 2147483647"},
               {"300", "", "\\a Collection \\b 168 \\i 2147483647"},
               {"300", "", "\\a Status \\b 5 \\i 102"}},
              [&](TMARCViewEditForm &editor, TColumnDisplayPage &page) {
                // 2147483647 twice plus 102 is 4294967396, which is 2^32 + 100. In 32 bits that
                // would come out as exactly 100 and pass the check made on saving.
                EXPECT_EQ(page.ColumnWidthTotalEdit->text(), "4294967396");
                EXPECT_TRUE(editor.View()->HasItemsWidthNot100());
                page.ColumnListBox->setCurrentRow(0);
                EXPECT_EQ(page.ColumnWidthEdit->text(), "2147483647");
                Scripted().AnswerMessage(mrOk);
                editor.SaveButton->click();
                EXPECT_EQ(Scripted().Messages(),
                          QStringList{"Cannot save changes because the item column width percentages of the "
                                      "Items Tabular Display do not add up to 100%."});
                // The id is still -1 after the refused save.
                EXPECT_EQ(editor.ViewId(), -1);
              });
}

// A width is a percentage of the table: a digit that would make it more than 100 is refused with a
// beep like any other key, and a paste that would is refused whole; a width stored above 100 is
// shown as it is and may be typed over.
TEST_F(ColumnDisplayPageTest, AWidthAbove100IsRefusedAsTyped)
{
  // Each row gives the keys typed, the text left and the number of beeps, one for each refused
  // digit. For "101", 1 and 10 are accepted and 101 is refused, leaving "10" and one beep. For
  // "2147483647", 2 and 21 are accepted and the other eight digits are refused in turn. "0100"
  // passes because its value, not its length, is limited.
  const struct {
    const char *typed;
    const char *shown;
    int beeps;
  } typing[] = {
      {"100", "100", 0},   {"101", "10", 1}, {"150", "15", 1},        {"1000", "100", 1},
      {"0100", "0100", 0}, {"99", "99", 0},  {"2147483647", "21", 8},
  };
  openColumns(ItemsView, ItemsColumns, [&](TMARCViewEditForm &editor, TColumnDisplayPage &page) {
    page.ColumnListBox->setCurrentRow(0);
    for (const auto &c : typing) {
      SCOPED_TRACE(c.typed);
      // Resets the record so that the beeps counted below belong to this row of the table alone.
      Scripted().ClearRequests();
      type(page.ColumnWidthEdit, QString::fromLatin1(c.typed));
      EXPECT_EQ(page.ColumnWidthEdit->text(), QLatin1String(c.shown));
      EXPECT_EQ(editor.View()->GetColumnWidth(0), QByteArray(c.shown));
      EXPECT_EQ(Scripted().Beeps(), c.beeps);
    }
    // A digit typed into the middle counts where it goes.
    type(page.ColumnWidthEdit, QStringLiteral("10"));
    // The limit applies to the text as it would become: 1 typed after the first digit of "10"
    // would give 110 and is refused, while 0 typed at the front gives 010, which is 10, and is
    // accepted.
    page.ColumnWidthEdit->setCursorPosition(1);
    QTest::keyClicks(page.ColumnWidthEdit, QStringLiteral("1"));
    EXPECT_EQ(page.ColumnWidthEdit->text(), "10");
    page.ColumnWidthEdit->setCursorPosition(0);
    QTest::keyClicks(page.ColumnWidthEdit, QStringLiteral("0"));
    EXPECT_EQ(page.ColumnWidthEdit->text(), "010");
    // A paste is held to what typing allows: refused whole.
    for (const auto &[pasted, shown] : {std::pair{"150", "40"}, {"1x00", "40"}, {"2147483647", "40"}, {"99", "99"}}) {
      SCOPED_TRACE(pasted);
      // Starting from 40 with everything selected, an accepted paste replaces the text and a
      // refused one leaves 40. "1x00" shows the difference from typing: the x is not filtered out
      // to make 100, the whole paste is dropped.
      page.ColumnWidthEdit->setText(QStringLiteral("40"));
      page.ColumnWidthEdit->selectAll();
      testsupport::PasteInto(page.ColumnWidthEdit, QString::fromLatin1(pasted), testsupport::TPasteWay::CtrlV);
      EXPECT_EQ(page.ColumnWidthEdit->text(), QLatin1String(shown));
    }
    // A width stored above 100 shows whole and is typed over.
    editor.View()->SetColumnWidth(1, "2147483647");
    page.ColumnListBox->setCurrentRow(1);
    EXPECT_EQ(page.ColumnWidthEdit->text(), "2147483647");
    type(page.ColumnWidthEdit, QStringLiteral("30"));
    EXPECT_EQ(editor.View()->GetColumnWidth(1), "30");
  });
}

TEST_F(ColumnDisplayPageTest, ColumnsAreAddedMovedAndDeletedInEveryLanguage)
{
  openColumns(ItemsView, ItemsColumns, [&](TMARCViewEditForm &editor, TColumnDisplayPage &page) {
    TMARCView &view = *editor.View();
    // A new column: "NewColumn" at the end of the format's columns in every language.
    page.NewColumnButton->click();
    EXPECT_EQ(items(page.ColumnListBox), (QStringList{"Barcode", "Collection", "Status", "NewColumn"}));
    EXPECT_EQ(page.ColumnListBox->currentRow(), 3);
    // The name is selected as well, so typing replaces the placeholder at once.
    EXPECT_EQ(page.ColumnNameEdit->selectedText(), "NewColumn");
    EXPECT_EQ(page.FieldComboBox->currentIndex(), -1);
    EXPECT_EQ(page.ColumnWidthEdit->text(), "");
    // A new tag has the name alone; there is no \b or \i until a field and a width are chosen. It
    // also stands after the Serials tag, since it is the last 300 of the whole view.
    EXPECT_EQ(tagTexts(view, 300).last(), "|\\a NewColumn");
    EXPECT_EQ(tagTexts(view, 301).last(), "|\\a NewColumn");
    // Enter in the name adds another; the arrows walk the columns from the name.
    QTest::keyClick(page.ColumnNameEdit, Qt::Key_Return);
    EXPECT_EQ(page.ColumnListBox->count(), 5);
    // The second new column was row 4, so Up goes to row 3, the first one added.
    QTest::keyClick(page.ColumnNameEdit, Qt::Key_Up);
    EXPECT_EQ(page.ColumnListBox->currentRow(), 3);
    EXPECT_EQ(page.ColumnNameEdit->selectedText(), "NewColumn");
    // Five columns of the default format; the one of Serials is not among them although its tag is
    // in the same view.
    EXPECT_EQ(view.GetColumnNames().size(), 5);

    // A move takes the column's tag in every language.
    page.ColumnListBox->setCurrentRow(0);
    EXPECT_FALSE(page.MoveColumnUpButton->isEnabled());
    page.MoveColumnDownButton->click();
    EXPECT_EQ(items(page.ColumnListBox).mid(0, 2), (QStringList{"Collection", "Barcode"}));
    EXPECT_EQ(page.ColumnListBox->currentRow(), 1);
    // Field 25 is Barcode's, so the move carried the whole tag and not just the name. The
    // selection follows the moved column to row 1.
    EXPECT_EQ(view.GetColumnField(1), "25");
    EXPECT_EQ(tagTexts(view, 301).mid(0, 2), (QList<QByteArray>{"|\\a Collection", "|\\a Code-barres"}));

    // A delete asks first; Cancel keeps the column.
    Scripted().AnswerMessage(mrCancel);
    page.DeleteColumnButton->click();
    EXPECT_EQ(Scripted().Messages(), QStringList{"Do you really want to delete the selected column?"});
    EXPECT_EQ(page.ColumnListBox->count(), 5);
    Scripted().AnswerMessage(mrOk);
    page.DeleteColumnButton->click();
    EXPECT_EQ(items(page.ColumnListBox), (QStringList{"Collection", "Status", "NewColumn", "NewColumn"}));
    // Barcode was deleted from row 1, and the selection stays at that position, now held by
    // Status. The total is 30 + 40 = 70, as the two new columns have no width.
    EXPECT_EQ(page.ColumnListBox->currentRow(), 1);
    EXPECT_EQ(page.ColumnNameEdit->text(), "Status");
    EXPECT_EQ(page.ColumnWidthTotalEdit->text(), "70");
    EXPECT_EQ(tagTexts(view, 301).mid(0, 2), (QList<QByteArray>{"|\\a Collection", "|\\a Statut"}));
    // The format "Serials" keeps its column.
    EXPECT_TRUE(tagTexts(view, 300).contains(" 1|\\a Barcode \\b 25 \\i 50"));

    // Without warnings the last columns go at once; the details and the total empty.
    editor.DeleteWarningsMenuItem->trigger();
    // The two delete questions asked above are still recorded and would fail the check for no
    // messages after the loop.
    Scripted().ClearRequests();
    for (int n = 0; n < 4; ++n) {
      // Selects the last row on each pass, because the count shrinks by one with each deletion
      // until the four columns are gone.
      page.ColumnListBox->setCurrentRow(page.ColumnListBox->count() - 1);
      page.DeleteColumnButton->click();
    }
    EXPECT_TRUE(Scripted().Messages().isEmpty());
    EXPECT_EQ(page.ColumnListBox->count(), 0);
    EXPECT_EQ(page.ColumnNameEdit->text(), "");
    EXPECT_FALSE(page.ColumnNameEdit->isEnabled());
    EXPECT_EQ(page.FieldComboBox->currentIndex(), -1);
    EXPECT_FALSE(page.FieldComboBox->isEnabled());
    EXPECT_EQ(page.ColumnWidthEdit->text(), "");
    EXPECT_FALSE(page.ColumnWidthEdit->isEnabled());
    // With no columns left the total is empty rather than 0, unlike a column whose width was
    // cleared, which still counts as zero.
    EXPECT_EQ(page.ColumnWidthTotalEdit->text(), "");
    EXPECT_FALSE(page.DeleteColumnButton->isEnabled());
    // What remains is the French name of the Serials column.
    EXPECT_EQ(view.GetTagCount(301), 1);
  });
}

TEST_F(ColumnDisplayPageTest, ThePatronPageOffersTheFieldsOfItsList)
{
  // The count with the first and last entry pins down the list offered for each type. The same
  // text can carry another number elsewhere: Author is 2 for Check Out/Renew and 1 for Check In.
  const struct {
    int ViewType;
    QString Caption;
    int Count;
    QString First, Last;
  } cases[] = {
      {CheckedOutView, "Patron Activity Display", 19, "Call Number 102", "Units 108"},
      {AccountView, "Patron Account Display", 30, "Accession Number 57", "Waive Date 47"},
      {CheckOutView, "Patron Check Out/Renew Display", 15, "Author 2", "Title 1"},
      {CheckInView, "Patron Check In Display", 17, "Author 1", "Line Number 17"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Caption.toStdString());
    openColumns(c.ViewType, {{"300", "", "\\a Due \\i 100"}},
                [&](TMARCViewEditForm &editor, TColumnDisplayPage &page) {
                  EXPECT_EQ(editor.PageControl->tabText(int(TViewPage::Patron)), c.Caption);
                  ASSERT_EQ(page.FieldComboBox->count(), c.Count);
                  EXPECT_EQ(fields(page.FieldComboBox).first(), c.First);
                  EXPECT_EQ(fields(page.FieldComboBox).last(), c.Last);
                  EXPECT_EQ(page.ColumnWidthTotalEdit->text(), "100");
                  page.ColumnListBox->setCurrentRow(0);
                  // The column's tag has no \b, so no field is selected until one is chosen below.
                  EXPECT_EQ(page.FieldComboBox->currentIndex(), -1);
                  page.FieldComboBox->setCurrentIndex(c.Count - 1);
                  emit page.FieldComboBox->activated(c.Count - 1);
                  // The field number goes into the view, not the entry's position: the last
                  // Checked Out entry is at index 18 but is stored as 108.
                  EXPECT_EQ(editor.View()->GetColumnField(0),
                            QByteArray::number(page.FieldComboBox->itemData(c.Count - 1).toInt()));
                });
  }
}

TEST_F(ColumnDisplayPageTest, AnActivityFieldTheTypeDoesNotOfferIsShownOnTop)
{
  // "Booking Start Date/Time" (501) is no field of the Checked Out list.
  openColumns(CheckedOutView,
              {{"300", "", "\\a Booked \\b 501 \\i 40"},
               {"300", "", "\\a Due \\b 151 \\i 60"},
               {"300", "", "\\a Unknown \\b 999"}},
              [&](TMARCViewEditForm &, TColumnDisplayPage &page) {
                page.ColumnListBox->setCurrentRow(0);
                // The 19 fields of the type plus the column's own, put at index 0. Without the
                // extra entry the list could not show what the column holds.
                EXPECT_EQ(page.FieldComboBox->count(), 20);
                EXPECT_EQ(page.FieldComboBox->currentIndex(), 0);
                EXPECT_EQ(page.FieldComboBox->currentText(), "Booking Start Date/Time");
                // Another column's list is the type's own again.
                QTest::keyClick(page.ColumnListBox, Qt::Key_Down);
                EXPECT_EQ(page.ColumnNameEdit->text(), "Due");
                EXPECT_EQ(page.FieldComboBox->count(), 19);
                EXPECT_EQ(page.FieldComboBox->currentText(), "Due Date");
                // A number no field has selects nothing.
                QTest::keyClick(page.ColumnListBox, Qt::Key_Down);
                EXPECT_EQ(page.ColumnNameEdit->text(), "Unknown");
                // Unlike 501, the number 999 has no known field behind it, so no entry is added to
                // the list.
                EXPECT_EQ(page.FieldComboBox->count(), 19);
                EXPECT_EQ(page.FieldComboBox->currentIndex(), -1);
                // 40 + 60; the Unknown column has no width and adds nothing.
                EXPECT_EQ(page.ColumnWidthTotalEdit->text(), "100");
              });
}

TEST_F(ColumnDisplayPageTest, AViewOfAnotherActivityTypeOpenedSinceOffersItsOwnFields)
{
  TMARCView pickup;
  pickup.AddViewTag("300", "", false, "\\a Notice \\b 556 \\i 100");
  // Tag 999 carries the view type, which the editor reports as 20016 once the file is open.
  pickup.AddViewTag("999", "", false, "\\a 20016");
  const QString fileName = FDir.filePath(QStringLiteral("pickup.REC"));
  pickup.SaveToFile(fileName);
  openColumns(CheckedOutView, {{"300", "", "\\a Due \\b 151 \\i 100"}},
              [&](TMARCViewEditForm &editor, TColumnDisplayPage &page) {
                ASSERT_EQ(page.FieldComboBox->count(), 19);
                // The file name has to be queued before the menu item is triggered, because
                // opening asks for it.
                Scripted().AnswerFile(fileName);
                editor.OpenMenuItem->trigger();
                ASSERT_EQ(editor.ViewType(), 20016);
                // The same page object now offers 14 fields instead of 19, so the list follows the
                // type of the view that was opened and not the one the editor started with.
                EXPECT_EQ(page.FieldComboBox->count(), 14);
                EXPECT_EQ(fields(page.FieldComboBox).first(), "Available Notice Sent 556");
                page.ColumnListBox->setCurrentRow(0);
                // Field 556 is the first entry of the new list. The count above was already 14
                // before the column was selected, so this is the type's own entry and not one
                // added on top.
                EXPECT_EQ(page.FieldComboBox->currentIndex(), 0);
                // The save warns of no field the type supports.
                editor.SaveToFileMenuItem->trigger();
                EXPECT_TRUE(Scripted().Messages().isEmpty())
                    << Scripted().Messages().join("\n").toStdString();
              });
}

TEST_F(ColumnDisplayPageTest, TheItemsPageOfAStoredViewOpensFromItsNode)
{
  connectAdmin();
  TTreeNode *views = findNode(NodeKey::OPACClientViews);
  ASSERT_NE(views, nullptr);
  // Selecting the node from code is followed by an explicit call to the click handler, and both
  // come before the view is opened from that node.
  Form->OPACTree->SetSelected(views);
  Form->TreeViewClick(Form->OPACTree);
  Open<TMARCViewEditForm>(NodeKey::OPACClientViews, QStringLiteral("3"), [&](TMARCViewEditForm &editor) {
    // Found by object name here, since this test opens the editor itself and does not go through
    // openColumns.
    auto *page = editor.findChild<TColumnDisplayPage *>(QStringLiteral("ItemsDisplay"));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(editor.ViewType(), ItemsView);
    // The Items tab is brought to the front by hand before its column list is used.
    editor.PageControl->setCurrentIndex(int(TViewPage::Items));
    EXPECT_EQ(items(page->ColumnListBox), (QStringList{"Barcode", "Collection", "Status"}));
    EXPECT_EQ(page->ColumnWidthTotalEdit->text(), "100");
    page->ColumnListBox->setCurrentRow(1);
    EXPECT_EQ(page->FieldComboBox->currentText(), "Collection Code");
  });
}

} // namespace
