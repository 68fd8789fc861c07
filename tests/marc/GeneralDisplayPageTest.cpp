/*
 * Drives the general columns page of the view editor through its widgets and compares what the
 * widgets show, what the TMARCView behind them holds and which messages came up. The tests build
 * their view from a list of tags with openColumns, except the last, which opens a stored view with
 * openStored, saves it at a series of fault points and reads it back from the database. In these
 * views a tag 200 holds a column's name, source tags, elements, values and width, and the tag 201
 * in the same place holds its French name, elements and translations, so an edit has to reach one
 * tag or both. Message boxes are answered from a script reached through Scripted(): an answer is
 * queued before the step that raises the question, and ClearRequests separates the messages of one
 * step from those of the next.
 */
#include "marc/GeneralDisplayPage.h"
#include "core/NodeKeys.h"
#include "core/SafeOracleQuery.h"
#include "platform/oracle/Session.h"
#include "platform/ui/Components.h"
#include "tests/marc/ViewFileTest.h"
#include "tests/support/TestSupport.h"
#include "tests/support/db/FaultSweep.h"
#include "tests/support/dialogs/ListDriver.h"
#include "tests/support/ui/EditingKeys.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <gtest/gtest.h>

using testsupport::Scripted;

namespace {

using TTags = QList<std::tuple<QString, QByteArray, QByteArray>>;

constexpr int HoldingsView = 20002;

// Opens the editor on the page under test in two ways, from a list of tags or from the tree node
// of a stored view, and hands the editor and the page to the test's own steps.
class GeneralDisplayPageTest : public TViewFileTest {
protected:
  // The tags become a view file, and the drive function runs while the editor is open on it. A
  // failed ASSERT returns from the lambda alone, so the drive function is skipped when the page is
  // missing or not shown, and the test goes on after openColumns with the failure recorded.
  void openColumns(const TTags &tags,
                   const std::function<void(TMARCViewEditForm &, TGeneralDisplayPage &)> &drive)
  {
    openTypedViewFile(HoldingsView, tags, [&](TMARCViewEditForm &editor) {
      auto *page = editor.findChild<TGeneralDisplayPage *>();
      ASSERT_NE(page, nullptr);
      ASSERT_TRUE(editor.PageShown(TViewPage::General));
      drive(editor, *page);
    });
  }
  // The editor of the stored view, opened from its node.
  void openStored(int viewId, const std::function<void(TMARCViewEditForm &, TGeneralDisplayPage &)> &drive)
  {
    // Connects only when nobody is logged on, so a caller that has already connected keeps its
    // session.
    if (!MainDM->AppLoggedOn)
      connectAdmin();
    // The views node is selected before the click handler is called, since the handler gets just
    // the tree and no node of its own. Open then goes by the node key and the view's id as text.
    TTreeNode *views = findNode(NodeKey::OPACClientViews);
    ASSERT_NE(views, nullptr);
    Form->OPACTree->SetSelected(views);
    Form->TreeViewClick(Form->OPACTree);
    Open<TMARCViewEditForm>(
        NodeKey::OPACClientViews, QString::number(viewId), [&](TMARCViewEditForm &editor) {
          auto *page = editor.findChild<TGeneralDisplayPage *>(QStringLiteral("GeneralDisplay"));
          ASSERT_NE(page, nullptr);
          drive(editor, *page);
        });
  }
  // The state of the page while no column is chosen: the details are empty and disabled. The total
  // of the widths is left out on purpose, since it belongs to the whole format and not to the
  // chosen column; it can read "100" while these edits are empty.
  static void expectColumnCleared(const TGeneralDisplayPage &page)
  {
    EXPECT_EQ(page.GeneralColumnNameEdit->text(), "");
    EXPECT_FALSE(page.GeneralColumnNameEdit->isEnabled());
    EXPECT_FALSE(page.DeleteGeneralColumnButton->isEnabled());
    EXPECT_EQ(page.Source.TypeCombo->currentText(), "");
    EXPECT_FALSE(page.Source.TypeCombo->isEnabled());
    EXPECT_EQ(page.Source.TagList->count(), 0);
    EXPECT_FALSE(page.Source.TagList->isEnabled());
    EXPECT_FALSE(page.Source.NewTagButton->isEnabled());
    EXPECT_FALSE(page.Source.NumberEdit->isEnabled());
    EXPECT_EQ(page.Source.ElementList->count(), 0);
    EXPECT_FALSE(page.Source.ElementList->isEnabled());
    EXPECT_FALSE(page.Source.NewElementButton->isEnabled());
    EXPECT_EQ(page.GeneralColumnWidthEdit->text(), "");
    EXPECT_FALSE(page.GeneralColumnWidthEdit->isEnabled());
  }
};

// Three columns of the default format in the default language and in French, and one of the
// format "Serials".
const TTags Columns = {
    {"025", "", "\\a Serials"},
    {"050", "", "\\a French"},
    {"200", "", "\\a Location \\b 852**00 \\f %b* \\i 30"},
    {"200", "", "\\a Call Number \\b 090**00 \\b 099**01 \\f %a* \\f %b1 \\i 30"},
    {"200", "", "\\a Status \\b 852**00 \\f %z* \\i 40"},
    {"200", " 1", "\\a Location \\b 852**00 \\f %b* \\i 50"},
    {"201", "", "\\a Localisation \\f %b*"},
    {"201", "", "\\a Cote \\f %a* \\f %b1"},
    {"201", "", "\\a Statut \\f %z*"},
    {"201", " 1", "\\a Localisation \\f %b*"},
};

// Follows the same three columns from the default language into French, to show which parts of a
// column the languages share and which they keep apart.
TEST_F(GeneralDisplayPageTest, ColumnsShowTheirTagsElementsAndWidthsWithTheTotal)
{
  openColumns(Columns, [&](TMARCViewEditForm &editor, TGeneralDisplayPage &page) {
    TMARCView &view = *editor.View();
    // The fourth tag 200 of Columns, with the indicators " 1", belongs to the format "Serials" and
    // is not listed here.
    EXPECT_EQ(items(page.GeneralColumnListBox), (QStringList{"Location", "Call Number", "Status"}));
    // 30 + 30 + 40 of the default format; the 50 of the "Serials" column is not counted.
    EXPECT_EQ(page.GeneralColumnWidthTotalEdit->text(), "100");
    EXPECT_TRUE(page.GeneralColumnWidthTotalEdit->isReadOnly());
    expectColumnCleared(page);

    // Occurrences are shown one more than the view holds them.
    page.GeneralColumnListBox->setCurrentRow(1);
    EXPECT_EQ(page.GeneralColumnNameEdit->text(), "Call Number");
    EXPECT_EQ(page.Source.TypeCombo->currentText(), "Normal Tag");
    EXPECT_EQ(items(page.Source.TagList), (QStringList{"090**01", "099**02"}));
    EXPECT_EQ(items(page.Source.ElementList), (QStringList{"%a*", "%b2"}));
    // An invalid QVariant for the check state means that the line has no check box at all; a box
    // that is merely not ticked would give Qt::Unchecked.
    EXPECT_EQ(page.Source.ElementList->item(0)->data(Qt::CheckStateRole), QVariant());
    EXPECT_EQ(page.GeneralColumnWidthEdit->text(), "30");
    EXPECT_TRUE(page.GeneralColumnWidthEdit->isEnabled());
    // Row 1 of three has a neighbour on either side, so it can move both ways.
    EXPECT_TRUE(page.MoveGeneralColumnUpButton->isEnabled());
    EXPECT_TRUE(page.MoveGeneralColumnDownButton->isEnabled());

    // A width typed keeps its digits; the total follows.
    type(page.GeneralColumnWidthEdit, "2x5");
    // The "x" is dropped while typing, so "2x5" arrives as "25" in the edit and in the view alike.
    EXPECT_EQ(page.GeneralColumnWidthEdit->text(), "25");
    EXPECT_EQ(view.GetGeneralColumnWidth(1), "25");
    // 30 + 25 + 40, with the new width already in the sum though the edit was not left.
    EXPECT_EQ(page.GeneralColumnWidthTotalEdit->text(), "95");
    EXPECT_TRUE(editor.Modified());

    // The French names; a renamed column is renamed in French only.
    editor.LanguageMenu->actions()[1]->trigger();
    EXPECT_EQ(items(page.GeneralColumnListBox), (QStringList{"Localisation", "Cote", "Statut"}));
    // The widths stand in tag 200 alone, as \i, and the French tags 201 have none. The total is
    // therefore the same in both languages, with the changed width in it.
    EXPECT_EQ(page.GeneralColumnWidthTotalEdit->text(), "95");
    page.GeneralColumnListBox->setCurrentRow(2);
    type(page.GeneralColumnNameEdit, "Etat");
    EXPECT_EQ(items(page.GeneralColumnListBox), (QStringList{"Localisation", "Cote", "Etat"}));
    // tagTexts gives the indicators, a bar and the text of the tag. Nothing stands before the bar
    // for the default format, while a column of "Serials" starts with " 1|".
    EXPECT_EQ(tagTexts(view, 201)[2], "|\\a Etat \\f %z*");
    EXPECT_EQ(tagTexts(view, 200)[2], "|\\a Status \\b 852**00 \\f %z* \\i 40");
  });
}

// The table covers widths that are given, missing and zero. A missing width adds nothing, so 30,
// none and 40 make "70", and a sum of zero leaves the total blank instead of showing "0".
TEST_F(GeneralDisplayPageTest, TheTotalAddsTheWidthsAndShowsNothingAtZero)
{
  const struct {
    QList<QByteArray> widths;
    QString total;
  } cases[] = {
      {{"30", "30", "40"}, "100"},
      {{"30", "", "40"}, "70"},
      {{"", "", ""}, ""},
      {{"0", "", "0"}, ""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.widths.join(',').toStdString());
    TTags tags;
    // An empty width leaves the \i subfield out of the tag altogether, so the case tests a missing
    // subfield and not an empty one.
    for (const QByteArray &width : c.widths)
      tags.append({"200", "", "\\a Column \\b 245**00 \\f %a*" + (width.isEmpty() ? "" : " \\i " + width)});
    openColumns(tags, [&](TMARCViewEditForm &, TGeneralDisplayPage &page) {
      EXPECT_EQ(page.GeneralColumnWidthTotalEdit->text(), c.total);
    });
  }
}

// Clearing the width passes through an empty text, which is no number. It has to be taken quietly
// as zero, because a message at this point would interrupt a user who is just about to type the
// new width.
TEST_F(GeneralDisplayPageTest, AClearedWidthCountsZeroInTheTotal)
{
  openColumns(Columns, [&](TMARCViewEditForm &editor, TGeneralDisplayPage &page) {
    page.GeneralColumnListBox->setCurrentRow(1);
    // Selects and deletes by key, so that the empty text reaches the page as a state of its own
    // before new digits follow.
    page.GeneralColumnWidthEdit->selectAll();
    QTest::keyClick(page.GeneralColumnWidthEdit, Qt::Key_Backspace);
    EXPECT_TRUE(Scripted().Messages().isEmpty()) << Scripted().Messages().join('|').toStdString();
    // 30 + 0 + 40. The view holds the cleared width as an empty text, not as "0".
    EXPECT_EQ(page.GeneralColumnWidthTotalEdit->text(), "70");
    EXPECT_EQ(editor.View()->GetGeneralColumnWidth(1), "");
    QTest::keyClicks(page.GeneralColumnWidthEdit, "25");
    // The digits come one at a time after the empty state, and the total ends at 30 + 25 + 40.
    EXPECT_EQ(page.GeneralColumnWidthTotalEdit->text(), "95");
  });
}

// The columns of the default format add up to 100, so the refused save comes from "Serials", whose
// one column has 50.
TEST_F(GeneralDisplayPageTest, ANamedFormatWithOneColumnShowsItsWidthAndTheSaveIsRefused)
{
  openColumns(Columns, [&](TMARCViewEditForm &editor, TGeneralDisplayPage &page) {
    // The second entry of the format menu is "Serials", the format named by tag 025 of Columns.
    editor.FormatMenu->actions()[1]->trigger();
    EXPECT_EQ(items(page.GeneralColumnListBox), QStringList{"Location"});
    EXPECT_EQ(page.GeneralColumnWidthTotalEdit->text(), "50");
    page.GeneralColumnListBox->setCurrentRow(0);
    EXPECT_EQ(page.GeneralColumnWidthEdit->text(), "50");

    // The answer is queued first because the message box comes up inside the click and must be
    // answered before click() returns.
    Scripted().AnswerMessage(mrOk);
    editor.SaveButton->click();
    EXPECT_EQ(
        Scripted().Messages(),
        QStringList{"Cannot save changes because the item column width percentages of the General Tabular "
                    "Display do not add up to 100%."});
    EXPECT_EQ(Scripted().Beeps(), 1);
    // The id is still -1, so the refused save gave the view no id of its own.
    EXPECT_EQ(editor.ViewId(), -1);
  });
}

// New, move and delete are followed in tag 200 and tag 201 together. The two lists are matched by
// position, so a step that changed just one of them would pair a column with the French name of
// another.
TEST_F(GeneralDisplayPageTest, NewColumnsAreMARC21InEveryLanguageAndMoveAndGoInEach)
{
  // A UNIMARC primary row makes the editor show the UNIMARC variant.
  TTags tags = Columns;
  // The \9 1 on the primary row and on its French tag is what marks them as UNIMARC; the columns
  // taken from Columns carry no such mark.
  tags.append({"100", "", "\\a Titre \\b 200**00 \\f %a* \\9 1"});
  tags.append({"101", "", "\\a Titre \\f %a* \\9 1"});
  openColumns(tags, [&](TMARCViewEditForm &editor, TGeneralDisplayPage &page) {
    TMARCView &view = *editor.View();
    // A precondition of the test: without the UNIMARC variant on show, the check that new columns
    // carry no \9 would prove nothing.
    ASSERT_EQ(view.MarcVariant, 1);
    page.NewGeneralColumnButton->click();
    // The new column goes to the end of the list, is chosen at once and has its name selected, so
    // that typing replaces it.
    EXPECT_EQ(items(page.GeneralColumnListBox),
              (QStringList{"Location", "Call Number", "Status", "NewColumn"}));
    EXPECT_EQ(page.GeneralColumnListBox->currentRow(), 3);
    EXPECT_EQ(page.GeneralColumnNameEdit->selectedText(), "NewColumn");
    EXPECT_EQ(page.Source.TypeCombo->currentText(), "Normal Tag");
    EXPECT_TRUE(page.Source.NewTagButton->isEnabled());
    EXPECT_EQ(page.GeneralColumnWidthEdit->text(), "");
    // There is no \9 in either text, although the editor shows the other variant, and no
    // indicators before the bar, so the column belongs to the default format.
    EXPECT_EQ(tagTexts(view, 200).last(), "|\\a NewColumn");
    EXPECT_EQ(tagTexts(view, 201).last(), "|\\a NewColumn");
    // Enter in the name adds another.
    QTest::keyClick(page.GeneralColumnNameEdit, Qt::Key_Return);
    // Three columns of the default format and two new ones. Tag 201 counts 6 because the French
    // tag of the "Serials" column is among them.
    EXPECT_EQ(view.GetGeneralColumnNames().size(), 5);
    EXPECT_EQ(view.GetTagCount(201), 6);

    // A move takes the column's tag in every language.
    page.GeneralColumnListBox->setCurrentRow(0);
    // The first row has nothing above it. After the move down the selection stays with the moved
    // column, now in row 1.
    EXPECT_FALSE(page.MoveGeneralColumnUpButton->isEnabled());
    page.MoveGeneralColumnDownButton->click();
    EXPECT_EQ(items(page.GeneralColumnListBox).mid(0, 2), (QStringList{"Call Number", "Location"}));
    EXPECT_EQ(page.GeneralColumnListBox->currentRow(), 1);
    EXPECT_EQ(tagTexts(view, 201).mid(0, 2),
              (QList<QByteArray>{"|\\a Cote \\f %a* \\f %b1", "|\\a Localisation \\f %b*"}));

    // A delete asks first and takes the column from every language.
    Scripted().AnswerMessage(mrCancel);
    // With Cancel the five columns stay; the same click answered with OK removes the chosen one.
    page.DeleteGeneralColumnButton->click();
    EXPECT_EQ(Scripted().Messages(), QStringList{"Do you really want to delete the selected column?"});
    EXPECT_EQ(page.GeneralColumnListBox->count(), 5);
    Scripted().AnswerMessage(mrOk);
    page.DeleteGeneralColumnButton->click();
    // "Location" was in row 1, and the column that moves up into its place, "Status", becomes the
    // chosen one with its details shown.
    EXPECT_EQ(items(page.GeneralColumnListBox),
              (QStringList{"Call Number", "Status", "NewColumn", "NewColumn"}));
    EXPECT_EQ(page.GeneralColumnNameEdit->text(), "Status");
    // 30 + 40; the two new columns have no width yet and add nothing.
    EXPECT_EQ(page.GeneralColumnWidthTotalEdit->text(), "70");
    EXPECT_EQ(tagTexts(view, 201).mid(0, 2),
              (QList<QByteArray>{"|\\a Cote \\f %a* \\f %b1", "|\\a Statut \\f %z*"}));
    // The column of "Serials" with the same name survives: a delete is confined to the format on
    // show.
    EXPECT_TRUE(tagTexts(view, 200).contains(" 1|\\a Location \\b 852**00 \\f %b* \\i 50"));

    // Without warnings the last columns go at once; the details and the total empty.
    editor.DeleteWarningsMenuItem->trigger();
    // The earlier questions must go from the record first, or the check for no messages below
    // would find them.
    Scripted().ClearRequests();
    // Four columns are left at this point, and taking the last row each time ends with an empty
    // list.
    for (int n = 0; n < 4; ++n) {
      page.GeneralColumnListBox->setCurrentRow(page.GeneralColumnListBox->count() - 1);
      page.DeleteGeneralColumnButton->click();
    }
    EXPECT_TRUE(Scripted().Messages().isEmpty());
    EXPECT_EQ(page.GeneralColumnListBox->count(), 0);
    expectColumnCleared(page);
    EXPECT_EQ(page.GeneralColumnWidthTotalEdit->text(), "");
    // The tag left over is the French one of the "Serials" column, which the deletes in the
    // default format do not touch.
    EXPECT_EQ(view.GetTagCount(201), 1);
  });
}

// One column with four source tags and the full width of 100. Its French tag has the name and the
// element but no \b, so a change of the source tags leaves it as it is.
const TTags FourTags = {
    {"050", "", "\\a French"},
    {"200", "", "\\a Tags \\b 245**00 \\b 246**00 \\b 247**00 \\b 248**00 \\f %a* \\i 100"},
    {"201", "", "\\a Etiquettes \\f %a*"},
};

// The type "Leader" has no tag list, so choosing it drops the source tags. The question comes up
// only while there are tags to lose; the name, the elements and the width stay.
TEST_F(GeneralDisplayPageTest, ChangingAColumnWithTagsToLeaderAsksFirst)
{
  openColumns(FourTags, [&](TMARCViewEditForm &editor, TGeneralDisplayPage &page) {
    TMARCView &view = *editor.View();
    page.GeneralColumnListBox->setCurrentRow(0);
    // One tag 200 followed by one tag 201, so before.mid(1) below is the French tag alone.
    const QList<QByteArray> before = tagTexts(view, 200) + tagTexts(view, 201);
    const QString question =
        "Changing the tag type will result in the deletion of the tags defined in the Tag List "
        "box.  Do you wish to proceed?";

    Scripted().AnswerMessage(mrCancel);
    // Index 0 of the box is "Normal Tag" and index 1 is "Leader". The question comes up inside
    // this call, and on Cancel the box is set back to "Normal Tag".
    page.Source.TypeCombo->setCurrentIndex(1);
    EXPECT_EQ(Scripted().Messages(), QStringList{question});
    EXPECT_EQ(page.Source.TypeCombo->currentText(), "Normal Tag");
    EXPECT_EQ(tagTexts(view, 200) + tagTexts(view, 201), before);
    EXPECT_EQ(items(page.Source.TagList), (QStringList{"245**01", "246**01", "247**01", "248**01"}));
    EXPECT_TRUE(page.Source.TagList->isEnabled());

    Scripted().ClearRequests();
    Scripted().AnswerMessage(mrOk);
    page.Source.TypeCombo->setCurrentIndex(1);
    EXPECT_EQ(Scripted().Messages(), QStringList{question});
    // The four \b are gone and a single \b Leader stands in their place. It is added after \i, so
    // the order of the subfields differs from that of a normal column.
    EXPECT_EQ(tagTexts(view, 200), QList<QByteArray>{"|\\a Tags \\f %a* \\i 100 \\b Leader"});
    EXPECT_EQ(view.GetGeneralTagType(0), "Leader");
    EXPECT_EQ(tagTexts(view, 201), before.mid(1));
    EXPECT_EQ(page.Source.TagList->count(), 0);
    EXPECT_FALSE(page.Source.TagList->isEnabled());
    EXPECT_FALSE(page.Source.NewTagButton->isEnabled());
    EXPECT_EQ(page.GeneralColumnWidthEdit->text(), "100");
    // A leader column lists fixed fields; a new one is "%1.1" in every language.
    EXPECT_EQ(items(page.Source.ElementList), QStringList{"%a*"});
    page.Source.NewElementButton->click();
    EXPECT_EQ(items(page.Source.ElementList), (QStringList{"%a*", "%1.1"}));
    EXPECT_EQ(page.Source.ElementEdit->selectedText(), "1.1");
    EXPECT_EQ(tagTexts(view, 201), QList<QByteArray>{"|\\a Etiquettes \\f %a* \\f %1.1"});

    // Back to a normal tag and to the leader again: without tags nothing is asked.
    page.Source.TypeCombo->setCurrentIndex(0);
    // The tag list is enabled again but empty; the four tags do not come back. This is why the
    // next change to the leader has nothing to ask about.
    EXPECT_TRUE(page.Source.TagList->isEnabled());
    EXPECT_EQ(view.GetGeneralTagType(0), "Normal Tag");
    Scripted().ClearRequests();
    page.Source.TypeCombo->setCurrentIndex(1);
    EXPECT_TRUE(Scripted().Messages().isEmpty());
    EXPECT_EQ(view.GetGeneralTagType(0), "Leader");
  });
}

// A type that is neither of the two in the box clears the column down to its name. The question is
// a different one from that for the leader, since the elements and the width go as well.
TEST_F(GeneralDisplayPageTest, AnotherTypeAsksBeforeClearingTheColumnsData)
{
  openColumns(FourTags, [&](TMARCViewEditForm &editor, TGeneralDisplayPage &page) {
    TMARCView &view = *editor.View();
    page.GeneralColumnListBox->setCurrentRow(0);
    const QList<QByteArray> before = tagTexts(view, 200) + tagTexts(view, 201);
    const QString question =
        "Do you really want to delete all of the data defined for the selected column label?";

    Scripted().AnswerMessage(mrCancel);
    // The box is editable, so a text outside its list can be set. On Cancel the old type is put
    // back and nothing in the view has changed.
    page.Source.TypeCombo->setEditText("X");
    EXPECT_EQ(Scripted().Messages(), QStringList{question});
    EXPECT_EQ(page.Source.TypeCombo->currentText(), "Normal Tag");
    EXPECT_EQ(tagTexts(view, 200) + tagTexts(view, 201), before);
    EXPECT_EQ(page.Source.TagList->count(), 4);

    Scripted().ClearRequests();
    Scripted().AnswerMessage(mrOk);
    page.Source.TypeCombo->setEditText("X");
    EXPECT_EQ(Scripted().Messages(), QStringList{question});
    // The column keeps its name in the current language; the view keeps no type but "Leader".
    EXPECT_EQ(tagTexts(view, 200), QList<QByteArray>{"|\\a Tags"});
    // The clearing stops at the current language: the French tag keeps its element.
    EXPECT_EQ(tagTexts(view, 201), before.mid(1));
    EXPECT_EQ(page.Source.TagList->count(), 0);
    EXPECT_FALSE(page.Source.NewTagButton->isEnabled());
    EXPECT_EQ(page.Source.ElementList->count(), 0);
    EXPECT_FALSE(page.Source.NewElementButton->isEnabled());
    // The width went with the data, and the total with it.
    EXPECT_EQ(page.GeneralColumnWidthEdit->text(), "");
    // The width can still be typed, unlike the tags and elements, which stay disabled until the
    // column has a type that offers them.
    EXPECT_TRUE(page.GeneralColumnWidthEdit->isEnabled());
    EXPECT_EQ(page.GeneralColumnWidthTotalEdit->text(), "");
  });
}

// An element left with a click on another element is checked as it was typed, and the click
// does not choose the other element while it fails.
TEST_F(GeneralDisplayPageTest, AnElementLeftForAnotherIsCheckedAsTyped)
{
  openColumns({{"200", "", "\\a Form \\b 245**00 \\f %a* \\f %b* \\i 100"}},
              [&](TMARCViewEditForm &editor, TGeneralDisplayPage &page) {
                // The check runs when the edit loses the focus, and the focus moves between
                // widgets only in an active window. Where the window cannot be activated the test
                // is skipped, as a failure would say nothing about the page.
                if (!testsupport::showActive(&editor))
                  GTEST_SKIP() << "the window manager did not activate the window";
                page.GeneralColumnListBox->setCurrentRow(0);
                page.Source.ElementList->setCurrentRow(0);
                page.Source.ElementEdit->setFocus();
                type(page.Source.ElementEdit, "%");
                Scripted().AnswerMessage(mrOk);
                // The click takes the focus from the edit first. The failed check then keeps row 0
                // chosen and selects the bad text, so that it can be retyped.
                clickRow(page.Source.ElementList, 1);
                EXPECT_EQ(Scripted().Messages(),
                          QStringList{TMARCViewEditForm::EntryErrorText(TEntryCheck::Subfield, TViewPage::General)});
                EXPECT_TRUE(editor.EntryInvalid());
                EXPECT_EQ(page.Source.ElementList->currentRow(), 0);
                EXPECT_EQ(page.Source.ElementEdit->selectedText(), "%");
                // The save finds the field still shown.
                Scripted().ClearRequests();
                Scripted().AnswerMessage(mrOk);
                editor.SaveButton->click();
                EXPECT_EQ(Scripted().Messages(),
                          QStringList{"Cannot save changes because the Fixed Field/Subfield field contains an "
                                      "invalid value."});
              });
}

// Goes through tags, elements and values of one column in turn. Each part starts from the view the
// part before it left, so the order of the steps matters.
TEST_F(GeneralDisplayPageTest, TagsElementsAndValuesOfAColumnAreEditedInPlace)
{
  openColumns(
      {{"050", "", "\\a French"},
       {"200", "", "\\a Form \\b 245**00 \\f %a* \\g 0,a,b \\h 0,Atlas,Book \\i 100"},
       {"201", "", "\\a Forme \\f %a* \\h 0,Atlas FR,Livre"}},
      [&](TMARCViewEditForm &editor, TGeneralDisplayPage &page) {
        TMARCView &view = *editor.View();
        page.GeneralColumnListBox->setCurrentRow(0);

        // Tags: a new one is "100****"; the occurrence is held one less.
        page.Source.NewTagButton->click();
        EXPECT_EQ(items(page.Source.TagList), (QStringList{"245**01", "100****"}));
        EXPECT_EQ(page.Source.NumberEdit->selectedText(), "100");
        // The tag number's filter takes digits and never the editing keys, Tab or Escape, nor the
        // shortcuts; Enter is the number's own (it goes on to the indicators).
        QApplication::setActiveWindow(&editor);
        // The key check below tries many keys, and some may raise a message; those are answered
        // with OK and then cleared, so that they do not mix with the messages tested later.
        Scripted().AnswerUnscriptedMessages([](const testsupport::Request &) { return mrOk; });
        EXPECT_EQ(testsupport::EditingKeyFaults(page.Source.NumberEdit, editor), QStringList());
        Scripted().ClearRequests();
        type(page.Source.NumberEdit, "246");
        type(page.Source.OccurrenceEdit, "12");
        // The occurrence is typed as 12 and held as 11, and the number typed over "100" gives
        // "246".
        EXPECT_EQ(view.GetGeneralTags(0), (QList<QByteArray>{"245**00", "246**11"}));
        Scripted().AnswerMessage(mrOk);
        page.Source.DeleteTagButton->click();
        EXPECT_EQ(Scripted().Messages(), QStringList{"Do you really want to delete the selected tag?"});
        EXPECT_EQ(view.GetGeneralTags(0), QList<QByteArray>{"245**00"});

        // Subfields: a new one is "%x*" in every language; a bad one gets the page's short message.
        Scripted().ClearRequests();
        page.Source.NewElementButton->click();
        EXPECT_EQ(items(page.Source.ElementList), (QStringList{"%a*", "%x*"}));
        EXPECT_EQ(page.Source.ElementEdit->selectedText(), "x");
        // The new element is added to the French tag too, which keeps the elements of both
        // languages in step.
        EXPECT_EQ(view.GetTag(201, 0)->CountSubfield('f'), 2);
        EXPECT_EQ(view.GetTag(201, 0)->GetSubfield('f', 1), "%x*");
        // Shown occurrences count from one, so "%b0" names none and is refused, while the "%b2"
        // typed below is accepted and held as "%b1".
        type(page.Source.ElementEdit, "%b0");
        Scripted().AnswerMessage(mrOk);
        QTest::keyClick(page.Source.ElementEdit, Qt::Key_Return);
        EXPECT_EQ(Scripted().Messages(),
                  QStringList{TMARCViewEditForm::EntryErrorText(TEntryCheck::Subfield, TViewPage::General)});
        EXPECT_TRUE(editor.EntryInvalid());
        type(page.Source.ElementEdit, "%b2");
        leave(page.Source.ElementEdit);
        EXPECT_FALSE(editor.EntryInvalid());
        EXPECT_EQ(view.GetGeneralElements(0), (QList<QByteArray>{"%a*", "%b1"}));
        Scripted().ClearRequests();
        Scripted().AnswerMessage(mrOk);
        page.Source.DeleteElementButton->click();
        EXPECT_EQ(Scripted().Messages(),
                  QStringList{"Do you really want to delete the selected fixed field/subfield?"});
        // The delete took the second \f from the French tag as well, and its translations in \h
        // are untouched.
        EXPECT_EQ(tagTexts(view, 201), QList<QByteArray>{"|\\a Forme \\f %a* \\h 0,Atlas FR,Livre"});

        // Values: one list for every language, translations in the current one.
        page.Source.ElementList->setCurrentRow(0);
        // The leading 0 of \g and \h is not listed. The items after it are paired by position: a
        // with Atlas, b with Book.
        EXPECT_EQ(items(page.Source.ValueList), (QStringList{"a Atlas", "b Book"}));
        page.Source.NewValueButton->click();
        EXPECT_EQ(page.Source.ValueEdit->selectedText(), "c");
        type(page.Source.TranslationEdit, "Map");
        // The typed translation goes to the current language, and French gets a placeholder, so
        // that both \h lists stay as long as the list of values.
        EXPECT_EQ(view.GetTag(200, 0)->GetSubfield('h', 0), "0,Atlas,Book,Map");
        EXPECT_EQ(view.GetTag(201, 0)->GetSubfield('h', 0), "0,Atlas FR,Livre,NewTranslation");
        // Leaving an empty value is no check on this page; Enter in a blank translation is.
        Scripted().ClearRequests();
        type(page.Source.ValueEdit, " ");
        leave(page.Source.ValueEdit);
        EXPECT_TRUE(Scripted().Messages().isEmpty());
        // The value is made good again first, so that the blank translation is the one thing wrong
        // when Enter is pressed.
        type(page.Source.ValueEdit, "c");
        type(page.Source.TranslationEdit, " ");
        Scripted().AnswerMessage(mrOk);
        QTest::keyClick(page.Source.TranslationEdit, Qt::Key_Return);
        EXPECT_EQ(Scripted().Messages(), QStringList{"You cannot specify a blank translation"});
        EXPECT_EQ(Scripted().Beeps(), 1);
      });
}

// A value holding a blank fills the value and translation edits as the view keeps them, not as
// the list's line splits at its first blank; a translation retyped keeps the value whole.
TEST_F(GeneralDisplayPageTest, AValueWithABlankShowsAndKeepsItsTranslationApart)
{
  openColumns(
      {{"050", "", "\\a French"},
       {"200", "", "\\a Form \\b 245**00 \\f %a* \\g 0,a,electronic resource \\h 0,Atlas,Map \\i 100"},
       {"201", "", "\\a Forme \\f %a* \\h 0,Atlas FR,Carte"}},
      [&](TMARCViewEditForm &editor, TGeneralDisplayPage &page) {
        TMARCView &view = *editor.View();
        page.GeneralColumnListBox->setCurrentRow(0);
        page.Source.ElementList->setCurrentRow(0);
        // The line joins value and translation with a blank. Split at its first blank, "electronic
        // resource Map" would give "electronic" and "resource Map", so the edits cannot be filled
        // from it.
        EXPECT_EQ(items(page.Source.ValueList), (QStringList{"a Atlas", "electronic resource Map"}));
        page.Source.ValueList->setCurrentRow(1);
        EXPECT_EQ(page.Source.ValueEdit->text(), "electronic resource");
        EXPECT_EQ(page.Source.TranslationEdit->text(), "Map");
        type(page.Source.TranslationEdit, "Maps");
        // The value still has both words after the translation was retyped, and the French
        // translation is not affected.
        EXPECT_EQ(view.GetTag(200, 0)->GetSubfield('g', 0), "0,a,electronic resource");
        EXPECT_EQ(view.GetTag(200, 0)->GetSubfield('h', 0), "0,Atlas,Maps");
        EXPECT_EQ(view.GetTag(201, 0)->GetSubfield('h', 0), "0,Atlas FR,Carte");
      });
}

// The same edit and save are repeated for a series of fault points. A save that fails must be told
// to the user and leave the editor modified; one that succeeds must leave the new widths in the
// database.
TEST_F(GeneralDisplayPageTest, TheGeneralPageOfAStoredViewOpensFromItsNodeAndItsSaveIsOneUnit)
{
  testsupport::SweepSaveFaults([&](testsupport::TFaultPoint &point) {
    // Every pass starts from a fresh database, so that what an earlier pass saved cannot make a
    // later one look right.
    reconnectToFreshDatabase();
    openStored(2, [&](TMARCViewEditForm &editor, TGeneralDisplayPage &page) {
      editor.PageControl->setCurrentIndex(int(TViewPage::General));
      EXPECT_EQ(items(page.GeneralColumnListBox), (QStringList{"Location", "Status"}));
      EXPECT_EQ(page.GeneralColumnWidthTotalEdit->text(), "100");
      // The total may differ from 100 between the two edits, so it is checked after both: 70 + 30.
      // Otherwise the save would be refused for its widths before it reached a fault point.
      for (const auto &[column, width] : {std::pair{0, "70"}, std::pair{1, "30"}}) {
        page.GeneralColumnListBox->setCurrentRow(column);
        type(page.GeneralColumnWidthEdit, width);
      }
      EXPECT_EQ(page.GeneralColumnWidthTotalEdit->text(), "100");
      Scripted().ClearRequests();
      testsupport::SaveUnderFault(point, FPath, [&] { editor.SaveButton->click(); });
      // A failed save leaves the view modified: leaving it is confirmed.
      EXPECT_EQ(editor.Modified(), point.Told);
      // The answer is queued while the editor is still open, because the question comes up when it
      // closes after these steps.
      if (editor.Modified())
        Scripted().AnswerMessage(mrYes);
    });
    // Only the pass with point number zero looks for the new widths. It reads the record with a
    // query of its own into a new TMARCView, after the editor has closed, so the check does not
    // rest on what the editor held in memory.
    if (!point.Number) {
      auto query = SessionQuery(MainDM->MainSession);
      query->SQL().Add(QStringLiteral("select marc_record from selvar_view where view_id = 2"));
      query->Execute();
      const TMARCView stored(query->FieldAsString(0).toUtf8());
      EXPECT_EQ(stored.GetGeneralColumnWidth(0), "70");
      EXPECT_EQ(stored.GetGeneralColumnWidth(1), "30");
    }
  });
}

} // namespace
