/*
 * Drives the page that edits the tag labels of a view through its widgets, and checks both what
 * the widgets show and what the view holds. Most tests open a small view file in the editor
 * through openViewFile and act on the page in a callback; the last one edits a view stored in the
 * database and reads it back. Replies to message boxes are queued with AnswerMessage before the
 * action that raises the box, and ClearRequests drops recorded messages so that the next check
 * sees just its own. tagTexts gives a tag as its indicators, a bar and its subfields, which lets a
 * check compare the exact stored text.
 */
#include "marc/PrimaryDisplayPage.h"
#include "core/NodeKeys.h"
#include "core/QueryHelpers.h"
#include "core/SafeOracleQuery.h"
#include "platform/oracle/Session.h"
#include "platform/ui/Components.h"
#include "tests/marc/ViewFileTest.h"
#include "tests/support/TestSupport.h"
#include "tests/support/dialogs/DemoMainWindow.h"
#include "tests/support/ui/Pasting.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

using testsupport::Scripted;

namespace {

// Adds to the view file fixture a way to reach the page itself. A tag is given as number,
// indicators and subfields, and the callback gets the editor, for its menus and its view, together
// with the page found inside it.
class PrimaryDisplayPageTest : public TViewFileTest {
protected:
  // The editor showing a view file of the List of Titles type that holds the tags given.
  void openViewFile(const QList<std::tuple<QString, QByteArray, QByteArray>> &tags,
                    const std::function<void(TMARCViewEditForm &, TPrimaryDisplayPage &)> &drive)
  {
    openTypedViewFile(20001, tags, [&](TMARCViewEditForm &editor) {
      auto *page = editor.findChild<TPrimaryDisplayPage *>();
      // A missing page is recorded as a failure and the callback is then skipped, so no test body
      // works on a null page.
      EXPECT_NE(page, nullptr);
      if (page)
        drive(editor, *page);
    });
  }
};

// A view of two languages besides the default, one format besides it, and a label "Title" of
// the default format in each language.
const QList<std::tuple<QString, QByteArray, QByteArray>> TwoLanguages = {
    {"025", "", "\\a Serials"},
    {"050", "", "\\a French \\a German"},
    {"100", "", "\\a Title \\b 245**00 \\f %a*"},
    {"101", "", "\\a Titre \\f %a*"},
    {"102", "", "\\a Titel \\f %a*"},
};

TEST_F(PrimaryDisplayPageTest, ANewLabelGetsATagInEveryLanguageOfTheFormatAndVariant)
{
  // The labels of language n are in tag 100 + n: 100 for the default language, 101 for French and
  // 102 for German. The tests below compare these tags side by side to see which changes reach one
  // language and which reach all three.
  openViewFile(TwoLanguages, [&](TMARCViewEditForm &editor, TPrimaryDisplayPage &page) {
    EXPECT_EQ(items(page.PrimaryTagLabelListBox), QStringList{"Title"});
    // The label is listed when the page opens but not yet chosen, so there is nothing to rename or
    // delete.
    EXPECT_FALSE(page.TagLabelEdit->isEnabled());
    EXPECT_FALSE(page.DeleteTagLabelButton->isEnabled());

    // The format "Serials" has no labels yet.
    editor.FormatMenu->actions()[1]->trigger();
    // The list shows the labels of one format at a time, so "Title", which belongs to the default
    // format, must be gone after the switch.
    EXPECT_EQ(page.PrimaryTagLabelListBox->count(), 0);
    page.NewTagLabelButton->click();
    EXPECT_EQ(items(page.PrimaryTagLabelListBox), QStringList{"NewTagLabel"});
    EXPECT_EQ(page.PrimaryTagLabelListBox->currentRow(), 0);
    EXPECT_EQ(page.TagLabelEdit->text(), "NewTagLabel");
    EXPECT_TRUE(page.TagLabelEdit->isEnabled());
    // The whole placeholder is selected, so the first key typed replaces it.
    EXPECT_EQ(page.TagLabelEdit->selectedText(), "NewTagLabel");
    EXPECT_EQ(page.PrimaryTagListComboBox->currentText(), "Normal Tag");
    EXPECT_TRUE(editor.Modified());
    // Showing the label gives it the 880 mode "Ignore 880" in its base tag.
    EXPECT_EQ(tagTexts(*editor.View(), 100).last(), " 1|\\a NewTagLabel \\n 0");
    // The indicators " 1" tie the new tags to format 1. The other languages get the bare label,
    // without the 880 mode, which is kept in tag 100 for all of them.
    for (const int number : {101, 102})
      EXPECT_EQ(tagTexts(*editor.View(), number).last(), " 1|\\a NewTagLabel") << number;

    // Renaming names the label in the current language only.
    type(page.TagLabelEdit, "Journal");
    EXPECT_EQ(items(page.PrimaryTagLabelListBox), QStringList{"Journal"});
    EXPECT_EQ(tagTexts(*editor.View(), 100).last(), " 1|\\a Journal \\n 0");
    EXPECT_EQ(tagTexts(*editor.View(), 101).last(), " 1|\\a NewTagLabel");
  });

  // A view whose labels are UNIMARC ones is shown in UNIMARC, and its new labels are UNIMARC too.
  openViewFile({{"100", "", "\\a Titre \\b 200**00 \\f %a* \\9 1"}},
               [&](TMARCViewEditForm &editor, TPrimaryDisplayPage &page) {
                 // Subfield 9 with the value 1 marks a UNIMARC label. This is asserted because the
                 // new label below takes its mark from the variant the editor shows; in the other
                 // variant it would have none and the old label would not be listed.
                 ASSERT_TRUE(editor.UNIMARCMenuItem->isChecked());
                 page.NewTagLabelButton->click();
                 EXPECT_EQ(items(page.PrimaryTagLabelListBox), (QStringList{"Titre", "NewTagLabel"}));
                 EXPECT_EQ(tagTexts(*editor.View(), 100).last(), "|\\a NewTagLabel \\9 1 \\n 0");
               });
}

TEST_F(PrimaryDisplayPageTest, ShownFormsAreStoredAsTheViewHoldsThem)
{
  openViewFile(TwoLanguages, [&](TMARCViewEditForm &editor, TPrimaryDisplayPage &page) {
    // This refers to the editor's own view, so an edit on the page can be seen here as soon as it
    // is typed, without a save.
    TMARCView &view = *editor.View();
    page.PrimaryTagLabelListBox->setCurrentRow(0);
    EXPECT_EQ(items(page.PrimaryTagListBox), QStringList{"245**01"});
    EXPECT_EQ(items(page.PrimaryFixedFieldSubfieldListBox), QStringList{"%a*"});

    // Tags: the occurrence is held one less, "**" as it is.
    page.NewTagButton->click();
    EXPECT_EQ(items(page.PrimaryTagListBox), (QStringList{"245**01", "100****"}));
    // A new entry is number 100 with "**" for the indicators and "**" for the occurrence. The
    // number is selected so that typing replaces it.
    EXPECT_EQ(page.PrimaryTagNumberEdit->selectedText(), "100");
    type(page.PrimaryTagNumberEdit, "245");
    type(page.PrimaryTagOccurrenceEdit, "12");
    EXPECT_EQ(items(page.PrimaryTagListBox), (QStringList{"245**01", "245**12"}));
    // The 12 typed into the edit is held as 11, and the first entry, shown as 245**01, still has
    // its 00. A check that mixed up the two forms would be off by one.
    EXPECT_EQ(view.GetPrimaryTags(0), (QList<QByteArray>{"245**00", "245**11"}));
    type(page.PrimaryTagOccurrenceEdit, "**");
    EXPECT_EQ(view.GetPrimaryTags(0), (QList<QByteArray>{"245**00", "245****"}));
    // A control field shows no indicators and keeps "**" in the view.
    type(page.PrimaryTagNumberEdit, "008");
    // Enter finishes the entry. A number below 010, such as 008, is a control field, and in MARC
    // these have no indicators.
    QTest::keyClick(page.PrimaryTagNumberEdit, Qt::Key_Return);
    EXPECT_EQ(page.PrimaryTagIndicatorEdit->text(), "NA");
    EXPECT_FALSE(page.PrimaryTagIndicatorEdit->isEnabled());
    type(page.PrimaryTagOccurrenceEdit, "01");
    // The text "NA" belongs to the edit alone. In the view the indicators of 008 stay "**", and
    // the occurrence typed as 01 is held as 00.
    EXPECT_EQ(view.GetPrimaryTags(0), (QList<QByteArray>{"245**00", "008**00"}));

    // Subfields: the occurrence right after the code is held one less.
    page.PrimaryFixedFieldSubfieldListBox->setCurrentRow(0);
    // There are two digits in this entry, and they are treated differently: the 2 before the
    // percent sign stays as typed, and the 2 after the code a drops by one, which gives 2%a1 in
    // the view.
    type(page.PrimaryFixedFieldSubfieldEdit, "2%a2");
    EXPECT_EQ(items(page.PrimaryFixedFieldSubfieldListBox), QStringList{"2%a2"});
    EXPECT_EQ(view.GetPrimaryElements(0), QList<QByteArray>{"2%a1"});

    // Punctuation: a blank at the end of the beginning text, or the start of the ending text, is
    // marked with "#".
    type(page.BeginPunctEdit, "word ");
    type(page.EndPunctEdit, " end");
    // The mark is put beside the blank and not in its place: "word " becomes "word #" and " end"
    // becomes "# end". Taking the mark off therefore gives back the text as typed.
    EXPECT_EQ(view.GetBeginPunctuation(0), "word #");
    EXPECT_EQ(view.GetEndPunctuation(0), "# end");
    // Dropping the selection empties the edits, so the texts seen after the label is chosen again
    // must have been read back from the view, with the marks taken off and the occurrence raised
    // by one.
    page.PrimaryTagLabelListBox->setCurrentRow(-1);
    EXPECT_EQ(page.BeginPunctEdit->text(), "");
    page.PrimaryTagLabelListBox->setCurrentRow(0);
    EXPECT_EQ(page.BeginPunctEdit->text(), "word ");
    EXPECT_EQ(page.EndPunctEdit->text(), " end");
    EXPECT_EQ(items(page.PrimaryFixedFieldSubfieldListBox), QStringList{"2%a2"});
    page.BeginPunctEdit->selectAll();
    QTest::keyClick(page.BeginPunctEdit, Qt::Key_Delete);
    EXPECT_EQ(view.GetTagLabels(), QList<QByteArray>{"Title"});
    // Clearing the beginning text removes subfield d altogether and does not leave an empty one
    // behind. The label itself is untouched.
    EXPECT_EQ(view.GetTag(100, 0)->CountSubfield('d'), 0);
  });
}

TEST_F(PrimaryDisplayPageTest, ChangingALabelWithDataToLeaderAsksFirst)
{
  openViewFile(TwoLanguages, [&](TMARCViewEditForm &editor, TPrimaryDisplayPage &page) {
    TMARCView &view = *editor.View();
    page.PrimaryTagLabelListBox->setCurrentRow(0);
    // The tags of all three languages are joined into one list, so a single comparison shows that
    // Cancel changed none of them.
    const QList<QByteArray> before = tagTexts(view, 100) + tagTexts(view, 101) + tagTexts(view, 102);
    const QString question =
        "Do you really want to delete all of the data defined for the selected tag label?";

    Scripted().AnswerMessage(mrCancel);
    // Index 1 is the leader. The combo box has already moved when the question comes up, so Cancel
    // has to set it back to "Normal Tag" as well as keep the data.
    page.PrimaryTagListComboBox->setCurrentIndex(1);
    EXPECT_EQ(Scripted().Messages(), QStringList{question});
    EXPECT_EQ(page.PrimaryTagListComboBox->currentText(), "Normal Tag");
    EXPECT_EQ(tagTexts(view, 100) + tagTexts(view, 101) + tagTexts(view, 102), before);
    EXPECT_EQ(items(page.PrimaryTagListBox), QStringList{"245**01"});
    EXPECT_TRUE(page.PrimaryTagListBox->isEnabled());

    // The first question is dropped from the record here; otherwise the check below would find
    // two.
    Scripted().ClearRequests();
    Scripted().AnswerMessage(mrOk);
    page.PrimaryTagListComboBox->setCurrentIndex(1);
    EXPECT_EQ(Scripted().Messages(), QStringList{question});
    // OK leaves the label names and the word "Leader", which takes the place of the tag entries in
    // subfield b. The elements in subfield f go in each language, while the names Title, Titre and
    // Titel stay.
    EXPECT_EQ(tagTexts(view, 100), QList<QByteArray>{"|\\a Title \\b Leader"});
    EXPECT_EQ(tagTexts(view, 101), QList<QByteArray>{"|\\a Titre"});
    EXPECT_EQ(tagTexts(view, 102), QList<QByteArray>{"|\\a Titel"});
    EXPECT_EQ(page.PrimaryTagListBox->count(), 0);
    // The MARC leader occurs once and has no tag number, indicators or 880 counterpart, so the
    // controls for these are switched off.
    EXPECT_FALSE(page.PrimaryTagListBox->isEnabled());
    EXPECT_FALSE(page.NewTagButton->isEnabled());
    EXPECT_FALSE(page.ShowAllFoundRadioButton->isEnabled());
    EXPECT_FALSE(page.Tag880SelectionCombo->isEnabled());
    EXPECT_FALSE(page.ShowAsSearchLinkCheckBox->isEnabled());
    // A leader label lists fixed fields.
    EXPECT_TRUE(page.NewPrimaryFixedFieldSubfieldButton->isEnabled());
    page.NewPrimaryFixedFieldSubfieldButton->click();
    EXPECT_EQ(items(page.PrimaryFixedFieldSubfieldListBox), QStringList{"%1.1"});
    // The selection leaves out the percent sign, so typing replaces 1.1 and keeps the sign in
    // front of it.
    EXPECT_EQ(page.PrimaryFixedFieldSubfieldEdit->selectedText(), "1.1");

    // Back to a normal tag: the leader goes from the tag list.
    page.PrimaryTagListComboBox->setCurrentIndex(0);
    EXPECT_TRUE(page.PrimaryTagListBox->isEnabled());
    EXPECT_TRUE(view.GetPrimaryTags(0).isEmpty());
    // The change to the leader removed the stored settings, so the label starts again with the
    // choice of showing all tags found.
    EXPECT_TRUE(page.ShowAllFoundRadioButton->isChecked());
  });
}

TEST_F(PrimaryDisplayPageTest, SearchFieldsFollowTheirEntriesAndUncheckingTheLinkDropsItsData)
{
  // In the tag below, subfield p lists the rows of the subfield f entries that are searched: 0 and
  // 2 stand for %a* and %z*. Subfields r and m hold the search type, and subfield s holds the
  // linking entry code.
  openViewFile(
      {{"100", "",
        "\\a Subject \\b 650**** \\f %a* \\f %x* \\f %z* \\j Exists \\k Old \\l First "
        "\\m 21 \\r AU \\p 0,2 \\q Exists \\s 760"}},
      [&](TMARCViewEditForm &editor, TPrimaryDisplayPage &page) {
        TMARCView &view = *editor.View();
        page.PrimaryTagLabelListBox->setCurrentRow(0);
        EXPECT_TRUE(page.ShowAsSearchLinkCheckBox->isChecked());
        EXPECT_EQ(page.PrimarySearchTypeCombo->currentText(), "AU: Subject");
        // Item 1 stands for the first indicator, as subfield l says. A link that has just been
        // switched on starts at item 0, as the next test shows.
        EXPECT_EQ(page.NonFilingIndicatorRadioGroup->ItemIndex(), 1);
        EXPECT_TRUE(page.ShowSearchLinksBySubfieldCheckbox->isChecked());
        EXPECT_EQ(page.LinkingEntryFieldsMARCCodeEdit->text(), "760");
        // 650 is no linking entry field.
        EXPECT_FALSE(page.LinkingEntryFieldsMARCCodeEdit->isEnabled());
        // Collects the rows whose box is ticked from the list items themselves, so that the boxes
        // on the page can be compared with the row numbers kept in subfield p.
        const auto checked = [&] {
          QList<int> rows;
          for (int n = 0; n < page.PrimaryFixedFieldSubfieldListBox->count(); ++n)
            if (page.PrimaryFixedFieldSubfieldListBox->item(n)->checkState() == Qt::Checked)
              rows.append(n);
          return rows;
        };
        EXPECT_EQ(checked(), (QList<int>{0, 2}));

        // Row 1, %x*, is not a search field, but deleting it moves %z* from row 2 to row 1. The
        // stored rows must change from 0,2 to 0,1 with it, or the second number would point past
        // the end of the list.
        page.PrimaryFixedFieldSubfieldListBox->setCurrentRow(1);
        Scripted().AnswerMessage(mrOk);
        page.DeletePrimaryFixedFieldSubfieldButton->click();
        EXPECT_EQ(Scripted().Messages(), QStringList{"Do you really want to delete the selected subfield?"});
        EXPECT_EQ(items(page.PrimaryFixedFieldSubfieldListBox), (QStringList{"%a*", "%z*"}));
        EXPECT_EQ(checked(), (QList<int>{0, 1}));
        EXPECT_EQ(view.GetSearchLinkFields(0), "0,1");
        // The entry that moved up into the deleted row becomes the current one.
        EXPECT_EQ(page.PrimaryFixedFieldSubfieldListBox->currentRow(), 1);

        // A box clicked off leaves the search fields.
        page.PrimaryFixedFieldSubfieldListBox->item(0)->setCheckState(Qt::Unchecked);
        // Unticking %a* takes its number 0 out of the list. The entry itself stays in row 0, so
        // %z* keeps the number 1.
        EXPECT_EQ(view.GetSearchLinkFields(0), "1");

        // With the delete warnings off, unchecking the link deletes its data without a question,
        // so no reply is queued and the record of messages must stay empty.
        editor.DeleteWarningsMenuItem->trigger();
        Scripted().ClearRequests();
        page.ShowAsSearchLinkCheckBox->click();
        EXPECT_TRUE(Scripted().Messages().isEmpty());
        const TMARCTag *tag = view.GetTag(100, 0);
        for (const char code : {'j', 'k', 'l', 'm', 'r', 'p', 's'})
          EXPECT_EQ(tag->CountSubfield(code), 0) << code;
        // Subfield q is not among the data of the link, so it must outlive the seven subfields
        // checked above.
        EXPECT_EQ(tag->CountSubfield('q'), 1);
        EXPECT_EQ(checked(), QList<int>{});
        // The entries stay in the list when the link goes, but they lose their boxes, since there
        // is no search they could take part in.
        EXPECT_FALSE(page.PrimaryFixedFieldSubfieldListBox->item(0)->flags() & Qt::ItemIsUserCheckable);
        EXPECT_FALSE(page.PrimarySearchTypeCombo->isEnabled());
        // No entry is shown at all, so the disabled combo box does not suggest that a search type
        // is still set.
        EXPECT_EQ(page.PrimarySearchTypeCombo->currentIndex(), -1);
        EXPECT_FALSE(page.NonFilingIndicatorRadioGroup->isEnabled());
      });
}

TEST_F(PrimaryDisplayPageTest, CheckingTheLinkAsksForItsSettings)
{
  openViewFile({{"100", "", "\\a Series \\b 780**** \\f %t*"}},
               [&](TMARCViewEditForm &editor, TPrimaryDisplayPage &page) {
                 TMARCView &view = *editor.View();
                 page.PrimaryTagLabelListBox->setCurrentRow(0);
                 EXPECT_FALSE(page.PrimarySearchTypeCombo->isEnabled());
                 page.ShowAsSearchLinkCheckBox->click();
                 EXPECT_TRUE(view.IsSearchLink(0));
                 EXPECT_TRUE(page.PrimarySearchTypeCombo->isEnabled());
                 EXPECT_EQ(page.NonFilingIndicatorRadioGroup->ItemIndex(), 0);
                 // 780 is a linking entry field.
                 EXPECT_TRUE(page.LinkingEntryFieldsMARCCodeEdit->isEnabled());
                 page.PrimarySearchTypeCombo->setCurrentIndex(3);
                 // Qt sends activated only when a user picks an entry, not for setCurrentIndex, so
                 // the test sends it to have the page store the type.
                 emit page.PrimarySearchTypeCombo->activated(3);
                 EXPECT_EQ(view.GetSearchType(0), "BR: Call Number");
                 // One choice fills two subfields: the code BR goes into subfield r and the number
                 // 20 into subfield m. A change to either must keep the pair together.
                 EXPECT_EQ(view.GetTag(100, 0)->GetSubfield('r', 0), "BR");
                 EXPECT_EQ(view.GetTag(100, 0)->GetSubfield('m', 0), "20");
                 page.NonFilingIndicatorRadioGroup->SetItemIndex(2);
                 EXPECT_TRUE(view.IsNonFilingSecond(0));
                 page.PrimaryFixedFieldSubfieldListBox->item(0)->setCheckState(Qt::Checked);
                 // What is stored is the row of the entry, 0 for %t*, and not its text.
                 EXPECT_EQ(view.GetSearchLinkFields(0), "0");
                 type(page.LinkingEntryFieldsMARCCodeEdit, "w");
                 // Leaving the edit is one of the moments when an entry is checked. The code w
                 // passes, so it need not be a three-digit number such as 760.
                 leave(page.LinkingEntryFieldsMARCCodeEdit);
                 EXPECT_EQ(view.GetLinkingEntryCode(0), "w");

                 // With warnings on, Cancel keeps the link.
                 Scripted().AnswerMessage(mrCancel);
                 page.ShowAsSearchLinkCheckBox->click();
                 // The click has already cleared the box by the time the question is asked. Cancel
                 // has to put the tick back and leave the link with the search fields it had.
                 EXPECT_TRUE(page.ShowAsSearchLinkCheckBox->isChecked());
                 EXPECT_TRUE(view.IsSearchLink(0));
                 EXPECT_EQ(view.GetSearchLinkFields(0), "0");
               });
}

TEST_F(PrimaryDisplayPageTest, DeletingAndMovingALabelActOnItsOwnVariantInEveryLanguage)
{
  // The UNIMARC label, marked by subfield 9, stands between the two other labels in both
  // languages. A row of the list is therefore not the place of its tag: "Title" is in row 1 but is
  // the tag with index 2. Moving or deleting by row number alone would hit "Cote".
  openViewFile({{"050", "", "\\a French"},
                {"100", "", "\\a Call Number \\b 090**00 \\f %a*"},
                {"100", "", "\\a Cote \\b 690**00 \\f %a* \\9 1"},
                {"100", "", "\\a Title \\b 245**00 \\f %a*"},
                {"101", "", "\\a Numero \\f %a*"},
                {"101", "", "\\a Cote FR \\f %a* \\9 1"},
                {"101", "", "\\a Titre \\f %a*"}},
               [&](TMARCViewEditForm &editor, TPrimaryDisplayPage &page) {
                 TMARCView &view = *editor.View();
                 EXPECT_EQ(items(page.PrimaryTagLabelListBox), (QStringList{"Call Number", "Title"}));
                 page.PrimaryTagLabelListBox->setCurrentRow(0);
                 EXPECT_FALSE(page.MovePrimaryTagLabelUpButton->isEnabled());
                 EXPECT_TRUE(page.MovePrimaryTagLabelDownButton->isEnabled());
                 page.MovePrimaryTagLabelDownButton->click();
                 EXPECT_EQ(items(page.PrimaryTagLabelListBox), (QStringList{"Title", "Call Number"}));
                 EXPECT_EQ(page.PrimaryTagLabelListBox->currentRow(), 1);
                 EXPECT_EQ(view.GetTagLabels(), (QList<QByteArray>{"Title", "Call Number"}));
                 // The view itself is switched to French for one look at the order there. It is
                 // set back before the page is used again, because the edits on the page work on
                 // the current language of the view.
                 view.CurrentLanguage = 1;
                 EXPECT_EQ(view.GetTagLabels(), (QList<QByteArray>{"Titre", "Numero"}));
                 view.CurrentLanguage = 0;
                 // Up and Down in the label's edit walk the list.
                 QTest::keyClick(page.TagLabelEdit, Qt::Key_Up);
                 EXPECT_EQ(page.PrimaryTagLabelListBox->currentRow(), 0);
                 EXPECT_EQ(page.TagLabelEdit->text(), "Title");
                 EXPECT_EQ(items(page.PrimaryTagListBox), QStringList{"245**01"});
                 // At the first label Up stays where it is and does not wrap round to the last
                 // one.
                 QTest::keyClick(page.TagLabelEdit, Qt::Key_Up);
                 EXPECT_EQ(page.PrimaryTagLabelListBox->currentRow(), 0);
                 QTest::keyClick(page.TagLabelEdit, Qt::Key_Down);
                 EXPECT_EQ(page.TagLabelEdit->text(), "Call Number");

                 Scripted().AnswerMessage(mrOk);
                 page.DeleteTagLabelButton->click();
                 EXPECT_EQ(Scripted().Messages(),
                           QStringList{"Do you really want to delete the selected tag label?"});
                 EXPECT_EQ(items(page.PrimaryTagLabelListBox), QStringList{"Title"});
                 // The deleted label was in the last row, so no label moves up into its place and
                 // the one before it becomes current.
                 EXPECT_EQ(page.PrimaryTagLabelListBox->currentRow(), 0);
                 EXPECT_EQ(page.TagLabelEdit->text(), "Title");
                 // "Cote" now comes before "Title". Moving "Call Number" down took it past both
                 // tags, from index 0 to index 2, and did not swap it with "Title"; deleting it
                 // then left these two in this order.
                 EXPECT_EQ(tagTexts(view, 100), (QList<QByteArray>{"|\\a Cote \\b 690**00 \\f %a* \\9 1",
                                                                   "|\\a Title \\b 245**00 \\f %a* \\n 0"}));
                 EXPECT_EQ(tagTexts(view, 101),
                           (QList<QByteArray>{"|\\a Cote FR \\f %a* \\9 1", "|\\a Titre \\f %a*"}));

                 // The UNIMARC label is still there.
                 editor.View()->MarcVariant = 1;
                 EXPECT_EQ(view.GetTagLabels(), QList<QByteArray>{"Cote"});
                 editor.View()->MarcVariant = 0;

                 editor.DeleteWarningsMenuItem->trigger();
                 page.DeleteTagLabelButton->click();
                 EXPECT_EQ(page.PrimaryTagLabelListBox->count(), 0);
                 EXPECT_FALSE(page.TagLabelEdit->isEnabled());
                 EXPECT_FALSE(page.DeleteTagLabelButton->isEnabled());
                 // The list on the page is empty, but the view is not: the tag left is the UNIMARC
                 // label, which the page does not show in this variant.
                 EXPECT_EQ(view.GetTagCount(100), 1);
               });
}

TEST_F(PrimaryDisplayPageTest, ShowSettingsFollowTheRadiosAndCounts)
{
  openViewFile({{"100", "", "\\a Author \\b 100**00 \\c Last3 \\f %a*"}},
               [&](TMARCViewEditForm &editor, TPrimaryDisplayPage &page) {
                 TMARCView &view = *editor.View();
                 page.PrimaryTagLabelListBox->setCurrentRow(0);
                 // Subfield c holds the mode and the count in one text. "Last3" is split into the
                 // radio button for the last tags and the count 3, and the other count stays
                 // empty.
                 EXPECT_TRUE(page.ShowOnlytheLastNRadioButton->isChecked());
                 EXPECT_EQ(page.PrimaryShowOnlytheLastNEdit->text(), "3");
                 EXPECT_EQ(page.PrimaryShowOnlytheFirstNEdit->text(), "");

                 page.ShowOnlytheFirstNRadioButton->click();
                 // Choosing a count's radio button starts the count at 1 and empties the other, so
                 // the two edits do not hold a number at the same time. The mode and the new count
                 // are written to the view at once as "First1".
                 EXPECT_EQ(page.PrimaryShowOnlytheFirstNEdit->text(), "1");
                 EXPECT_EQ(page.PrimaryShowOnlytheLastNEdit->text(), "");
                 // The Tab key passes over the count that is not in use, but a click can still
                 // enter it. The click further down relies on this to choose the radio button.
                 EXPECT_EQ(page.PrimaryShowOnlytheLastNEdit->focusPolicy(), Qt::ClickFocus);
                 EXPECT_EQ(view.GetTag(100, 0)->GetSubfield('c', 0), "First1");
                 type(page.PrimaryShowOnlytheFirstNEdit, "12");
                 EXPECT_EQ(view.GetTag(100, 0)->GetSubfield('c', 0), "First12");
                 // Only digits are typed; Enter is no typed key, and the count's filter leaves it.
                 Scripted().ClearRequests();
                 QTest::keyClicks(page.PrimaryShowOnlytheFirstNEdit, "x");
                 QTest::keyClick(page.PrimaryShowOnlytheFirstNEdit, Qt::Key_Return);
                 EXPECT_EQ(Scripted().Beeps(), 1);
                 EXPECT_EQ(view.GetTag(100, 0)->GetSubfield('c', 0), "First12");
                 // A pasted count is held to the keys: one that is no number is refused with a beep.
                 page.PrimaryShowOnlytheFirstNEdit->selectAll();
                 // The paste is refused as a whole: the 5 in "x5" is not picked out, and 12
                 // survives although it was selected to be replaced.
                 testsupport::PasteInto(page.PrimaryShowOnlytheFirstNEdit, "x5", testsupport::TPasteWay::ShiftInsert);
                 EXPECT_EQ(page.PrimaryShowOnlytheFirstNEdit->text(), "12");
                 // The number of beeps runs on from the refused key above, so the paste adds one
                 // to it.
                 EXPECT_EQ(Scripted().Beeps(), 2);
                 testsupport::PasteInto(page.PrimaryShowOnlytheFirstNEdit, "5", testsupport::TPasteWay::ShiftInsert);
                 EXPECT_EQ(page.PrimaryShowOnlytheFirstNEdit->text(), "5");
                 EXPECT_EQ(view.GetTag(100, 0)->GetSubfield('c', 0), "First5");

                 // Down in the first count goes to the last.
                 QTest::keyClick(page.PrimaryShowOnlytheFirstNEdit, Qt::Key_Down);
                 EXPECT_TRUE(page.ShowOnlytheLastNRadioButton->isChecked());
                 EXPECT_EQ(page.PrimaryShowOnlytheFirstNEdit->text(), "");
                 // The count starts again at 1; the 5 of the first count is not carried over when
                 // the mode changes.
                 EXPECT_EQ(page.PrimaryShowOnlytheLastNEdit->text(), "1");
                 EXPECT_EQ(view.GetTag(100, 0)->GetSubfield('c', 0), "Last1");

                 page.ShowAllFoundRadioButton->click();
                 EXPECT_EQ(page.PrimaryShowOnlytheLastNEdit->text(), "");
                 // This mode has no count, so the word stands alone, without a number behind it.
                 EXPECT_EQ(view.GetTag(100, 0)->GetSubfield('c', 0), "All");

                 // A click into a count chooses its radio.
                 QTest::mouseClick(page.PrimaryShowOnlytheLastNEdit, Qt::LeftButton);
                 EXPECT_TRUE(page.ShowOnlytheLastNRadioButton->isChecked());
                 EXPECT_EQ(page.PrimaryShowOnlytheLastNEdit->selectedText(), "1");
                 EXPECT_EQ(view.GetTag(100, 0)->GetSubfield('c', 0), "Last1");

                 page.Tag880SelectionCombo->setCurrentIndex(2);
                 emit page.Tag880SelectionCombo->activated(2);
                 // The view answers with the row of the combo box, 2, while subfield n holds 3 for
                 // it. The stored number and the row are different things and must not be used for
                 // each other.
                 EXPECT_EQ(view.GetTag880Selection(0), 2);
                 EXPECT_EQ(view.GetTag(100, 0)->GetSubfield('n', 0), "3");
                 page.Display880Checkbox->click();
                 EXPECT_TRUE(view.GetDisplay880Link(0));
               });
}

TEST_F(PrimaryDisplayPageTest, EntryFieldsFilterKeysAndCheckOnEnterAndExit)
{
  openViewFile({{"100", "", "\\a Title \\b 245**00 \\f %a*"}}, [&](TMARCViewEditForm &editor,
                                                                   TPrimaryDisplayPage &page) {
    page.PrimaryTagLabelListBox->setCurrentRow(0);
    page.PrimaryTagListBox->setCurrentRow(0);
    // Neither key may reach the edit, so 245 stays and the two keys give one beep apiece.
    QTest::keyClicks(page.PrimaryTagNumberEdit, "a,");
    EXPECT_EQ(page.PrimaryTagNumberEdit->text(), "245");
    EXPECT_EQ(Scripted().Beeps(), 2);

    Scripted().ClearRequests();
    // A number with too few digits can be typed, because its length is not checked until Enter or
    // until the edit is left.
    type(page.PrimaryTagNumberEdit, "24");
    Scripted().AnswerMessage(mrOk);
    QTest::keyClick(page.PrimaryTagNumberEdit, Qt::Key_Return);
    EXPECT_EQ(Scripted().Messages(),
              QStringList{"The Tag Number must have three digits and be greater than 0."});
    EXPECT_TRUE(editor.EntryInvalid());
    // The text that failed is kept and selected, so the user can see it and type over it.
    EXPECT_EQ(page.PrimaryTagNumberEdit->selectedText(), "24");

    // Save is refused while a shown field is invalid.
    Scripted().ClearRequests();
    Scripted().AnswerMessage(mrOk);
    // Save gives a message of its own that names the field, instead of showing the text of the
    // failed check again.
    editor.SaveButton->click();
    EXPECT_EQ(Scripted().Messages(),
              QStringList{"Cannot save changes because the Number field contains an invalid value."});

    // The lock goes with a passing check.
    type(page.PrimaryTagNumberEdit, "245");
    QTest::keyClick(page.PrimaryTagNumberEdit, Qt::Key_Return);
    EXPECT_FALSE(editor.EntryInvalid());

    // Leaving a passing number checks the list: a control field beside a data field fails.
    page.NewTagButton->click();
    EXPECT_EQ(page.PrimaryTagNumberEdit->text(), "100");
    // The number 008 passes its own check, being three digits and greater than 0. It fails beside
    // the 245 already in the list, since nothing but 999 may join the numbers below 010.
    type(page.PrimaryTagNumberEdit, "008");
    Scripted().ClearRequests();
    Scripted().AnswerMessage(mrOk);
    leave(page.PrimaryTagNumberEdit);
    EXPECT_EQ(Scripted().Messages(),
              QStringList{"The list of tag numbers must all be less than 010 and may include 999 OR "
                          "they must all be greater than or equal to 010."});
    // The indicator edit follows the number typed even though the list check failed: 008 shows
    // "NA" here, and 246 brings the "**" back below.
    EXPECT_EQ(page.PrimaryTagIndicatorEdit->text(), "NA");
    EXPECT_TRUE(editor.EntryInvalid());

    // Enter in a passing occurrence adds a tag.
    type(page.PrimaryTagNumberEdit, "246");
    QTest::keyClick(page.PrimaryTagNumberEdit, Qt::Key_Return);
    EXPECT_FALSE(editor.EntryInvalid());
    EXPECT_EQ(page.PrimaryTagIndicatorEdit->text(), "**");
    type(page.PrimaryTagOccurrenceEdit, "*1");
    Scripted().ClearRequests();
    Scripted().AnswerMessage(mrOk);
    QTest::keyClick(page.PrimaryTagOccurrenceEdit, Qt::Key_Return);
    EXPECT_EQ(Scripted().Messages(),
              QStringList{"The Tag Occurrence must be either \"**\" or two digits greater than 0."});
    type(page.PrimaryTagOccurrenceEdit, "02");
    QTest::keyClick(page.PrimaryTagOccurrenceEdit, Qt::Key_Return);
    EXPECT_EQ(items(page.PrimaryTagListBox), (QStringList{"245**01", "246**02", "100****"}));

    // Subfield entries: Enter after a passing check adds "%x*" with the code selected.
    page.PrimaryFixedFieldSubfieldListBox->setCurrentRow(0);
    // The page counts occurrences from 1, so a typed 0 is invalid, although the view holds exactly
    // "%a0" for the "%a1" that passes below. The check must therefore look at the text as shown
    // and not as stored.
    type(page.PrimaryFixedFieldSubfieldEdit, "%a0");
    Scripted().ClearRequests();
    Scripted().AnswerMessage(mrOk);
    QTest::keyClick(page.PrimaryFixedFieldSubfieldEdit, Qt::Key_Return);
    // Asserted, because front() needs a message to look at. Just the first sentence of the text is
    // compared.
    ASSERT_EQ(Scripted().Messages().size(), 1);
    EXPECT_TRUE(Scripted().Messages().front().startsWith("The subfield you have specified is invalid."));
    type(page.PrimaryFixedFieldSubfieldEdit, "%a1");
    QTest::keyClick(page.PrimaryFixedFieldSubfieldEdit, Qt::Key_Return);
    EXPECT_EQ(items(page.PrimaryFixedFieldSubfieldListBox), (QStringList{"%a1", "%x*"}));
    EXPECT_EQ(page.PrimaryFixedFieldSubfieldEdit->selectedText(), "x");
    EXPECT_EQ(editor.View()->GetPrimaryElements(0), (QList<QByteArray>{"%a0", "%x*"}));
  });
}

// A field left with a click on another entry of a list is checked, or taken, as it was typed;
// a click that leaves a field failing its check does not choose the entry.
TEST_F(PrimaryDisplayPageTest, AFieldLeftForAnotherEntryIsCheckedAsTyped)
{
  openViewFile({{"100", "", "\\a Title \\b 245**00 \\b 246**00 \\f %a*"}},
               [&](TMARCViewEditForm &editor, TPrimaryDisplayPage &page) {
                 // The test depends on the edit holding the focus and losing it to a click, which
                 // needs an active window. The skip returns from this callback only, so the second
                 // view below is still opened and tests its own window.
                 if (!testsupport::showActive(&editor))
                   GTEST_SKIP() << "the window manager did not activate the window";
                 page.PrimaryTagLabelListBox->setCurrentRow(0);
                 page.PrimaryTagListBox->setCurrentRow(0);
                 page.PrimaryTagNumberEdit->setFocus();
                 type(page.PrimaryTagNumberEdit, "24");
                 Scripted().AnswerMessage(mrOk);
                 // A click takes the focus from the edit before the list can choose the row, so
                 // the check of the number runs first and can stop the choice. Calling
                 // setCurrentRow, as above, would not test that order.
                 clickRow(page.PrimaryTagListBox, 1);
                 EXPECT_EQ(Scripted().Messages(),
                           QStringList{"The Tag Number must have three digits and be greater than 0."});
                 EXPECT_TRUE(editor.EntryInvalid());
                 // The old row stays current, so the failing 24 is not taken for the number of the
                 // other tag, and the focus is back in the edit to mend it.
                 EXPECT_EQ(page.PrimaryTagListBox->currentRow(), 0);
                 EXPECT_TRUE(page.PrimaryTagNumberEdit->hasFocus());
                 EXPECT_EQ(page.PrimaryTagNumberEdit->selectedText(), "24");

                 // Mended, the field lets the click choose the other tag.
                 Scripted().ClearRequests();
                 type(page.PrimaryTagNumberEdit, "240");
                 clickRow(page.PrimaryTagListBox, 1);
                 EXPECT_TRUE(Scripted().Messages().isEmpty());
                 EXPECT_FALSE(editor.EntryInvalid());
                 EXPECT_EQ(page.PrimaryTagListBox->currentRow(), 1);
                 EXPECT_EQ(page.PrimaryTagNumberEdit->text(), "246");
                 // The typed 240 belongs to the first entry, and the second still has its 246. Had
                 // the row changed before the number was stored, the wrong entry would have been
                 // overwritten.
                 EXPECT_EQ(editor.View()->GetPrimaryTags(0), (QList<QByteArray>{"240**00", "246**00"}));
               });

  // A linking entry code typed for one label stays with it when another label is clicked.
  const QByteArray link = " \\f %t* \\j Exists \\m 20 \\r BR \\p 0 \\s 760";
  // Both 780 and 785 are linking entry fields, so the code can be edited for either label. Both
  // labels start with 760, which means that a w in the view can come from the typing alone and
  // shows which label took it.
  openViewFile({{"100", "", "\\a Series \\b 780****" + link}, {"100", "", "\\a Later \\b 785****" + link}},
               [&](TMARCViewEditForm &editor, TPrimaryDisplayPage &page) {
                 if (!testsupport::showActive(&editor))
                   GTEST_SKIP() << "the window manager did not activate the window";
                 page.PrimaryTagLabelListBox->setCurrentRow(0);
                 ASSERT_TRUE(page.LinkingEntryFieldsMARCCodeEdit->isEnabled());
                 page.LinkingEntryFieldsMARCCodeEdit->setFocus();
                 type(page.LinkingEntryFieldsMARCCodeEdit, "w");
                 clickRow(page.PrimaryTagLabelListBox, 1);
                 EXPECT_EQ(page.PrimaryTagLabelListBox->currentRow(), 1);
                 // The code reaches label 0 although label 1 is current by now. The edit then
                 // shows the 760 of label 1.
                 EXPECT_EQ(editor.View()->GetLinkingEntryCode(0), "w");
                 EXPECT_EQ(editor.View()->GetLinkingEntryCode(1), "760");
                 EXPECT_EQ(page.LinkingEntryFieldsMARCCodeEdit->text(), "760");
               });
}

TEST_F(PrimaryDisplayPageTest, ValueTranslationsAreAddedEditedAndDeleted)
{
  // Subfield g lists the values once, in tag 100, and subfield h lists the translations in the tag
  // of each language. They belong together by place: b is the second value, so its translations
  // are the second ones, Book and Livre.
  openViewFile(
      {{"050", "", "\\a French"},
       {"100", "", "\\a Form \\b 008**** \\f %23.23 \\g 0,a,b \\h 0,Atlas,Book"},
       {"101", "", "\\a Forme \\f %23.23 \\h 0,Atlas FR,Livre"}},
      [&](TMARCViewEditForm &editor, TPrimaryDisplayPage &page) {
        TMARCView &view = *editor.View();
        page.PrimaryTagLabelListBox->setCurrentRow(0);
        EXPECT_EQ(items(page.PrimaryFixedFieldSubfieldListBox), QStringList{"%23.23"});
        page.PrimaryFixedFieldSubfieldListBox->setCurrentRow(0);
        EXPECT_EQ(items(page.PrimaryFieldValueTranslationListBox), (QStringList{"a Atlas", "b Book"}));
        EXPECT_TRUE(page.NewPrimaryValueTranslationButton->isEnabled());

        page.NewPrimaryValueTranslationButton->click();
        EXPECT_EQ(items(page.PrimaryFieldValueTranslationListBox),
                  (QStringList{"a Atlas", "b Book", "c NewTranslation"}));
        EXPECT_EQ(page.PrimaryValueEdit->selectedText(), "c");
        // French gets a placeholder too, so that its list stays as long as the list of values and
        // the places still match.
        EXPECT_EQ(view.GetTag(101, 0)->GetSubfield('h', 0), "0,Atlas FR,Livre,NewTranslation");
        type(page.PrimaryTranslationEdit, "Map");
        EXPECT_EQ(items(page.PrimaryFieldValueTranslationListBox).last(), "c Map");
        EXPECT_EQ(view.GetTag(100, 0)->GetSubfield('h', 0), "0,Atlas,Book,Map");
        EXPECT_EQ(view.GetTag(101, 0)->GetSubfield('h', 0), "0,Atlas FR,Livre,NewTranslation");
        // Commas and backslashes would break the lists.
        Scripted().ClearRequests();
        QTest::keyClicks(page.PrimaryTranslationEdit, ",\\");
        EXPECT_EQ(Scripted().Beeps(), 2);
        EXPECT_EQ(page.PrimaryTranslationEdit->text(), "Map");
        // Pasted, they are refused too.
        page.PrimaryTranslationEdit->end(false);
        testsupport::PasteInto(page.PrimaryTranslationEdit, "s,\\s", testsupport::TPasteWay::ShiftInsert);
        EXPECT_EQ(page.PrimaryTranslationEdit->text(), "Map");
        // Two beeps came from the two keys and one from the paste, which is refused as a whole
        // although the letter s in it is allowed.
        EXPECT_EQ(Scripted().Beeps(), 3);
        // The cursor was put at the end beforehand, so the accepted text is added behind "Map" and
        // does not replace it.
        testsupport::PasteInto(page.PrimaryTranslationEdit, "ss", testsupport::TPasteWay::ShiftInsert);
        EXPECT_EQ(page.PrimaryTranslationEdit->text(), "Mapss");
        EXPECT_EQ(view.GetTag(100, 0)->GetSubfield('h', 0), "0,Atlas,Book,Mapss");

        page.PrimaryFieldValueTranslationListBox->setCurrentRow(0);
        Scripted().AnswerMessage(mrOk);
        page.DeletePrimaryValueTranslationButton->click();
        EXPECT_EQ(Scripted().Messages(),
                  QStringList{"Do you really want to delete the selected value translation?"});
        EXPECT_EQ(items(page.PrimaryFieldValueTranslationListBox), (QStringList{"b Book", "c Mapss"}));
        // Deleting a translation takes out the same place in each list: a from the values, Atlas
        // from the default language and Atlas FR from French. Taking it from one list alone would
        // shift the later translations to the wrong values.
        EXPECT_EQ(view.GetTag(100, 0)->GetSubfield('g', 0), "0,b,c");
        EXPECT_EQ(view.GetTag(101, 0)->GetSubfield('h', 0), "0,Livre,NewTranslation");
        EXPECT_EQ(page.PrimaryValueEdit->text(), "b");
      });
}

// A value holding a blank fills the value and translation edits as the view keeps them, not as
// the list's line splits at its first blank; a translation retyped keeps the value whole.
TEST_F(PrimaryDisplayPageTest, AValueWithABlankShowsAndKeepsItsTranslationApart)
{
  openViewFile({{"050", "", "\\a French"},
                {"100", "", "\\a Form \\b 008**** \\f %23.23 \\g 0,a,electronic resource \\h 0,Atlas,Map"},
                {"101", "", "\\a Forme \\f %23.23 \\h 0,Atlas FR,Carte"}},
               [&](TMARCViewEditForm &editor, TPrimaryDisplayPage &page) {
                 TMARCView &view = *editor.View();
                 page.PrimaryTagLabelListBox->setCurrentRow(0);
                 page.PrimaryFixedFieldSubfieldListBox->setCurrentRow(0);
                 // The line joins value and translation with a blank. In "electronic resource Map"
                 // the line alone does not tell where the value ends, so the edits have to be
                 // filled from the lists of the view.
                 EXPECT_EQ(items(page.PrimaryFieldValueTranslationListBox),
                           (QStringList{"a Atlas", "electronic resource Map"}));
                 page.PrimaryFieldValueTranslationListBox->setCurrentRow(1);
                 EXPECT_EQ(page.PrimaryValueEdit->text(), "electronic resource");
                 EXPECT_EQ(page.PrimaryTranslationEdit->text(), "Map");
                 type(page.PrimaryTranslationEdit, "Maps");
                 // Retyping the translation changes its place in subfield h and leaves the list of
                 // values as it was, so the value is not cut down to "electronic".
                 EXPECT_EQ(view.GetTag(100, 0)->GetSubfield('g', 0), "0,a,electronic resource");
                 EXPECT_EQ(view.GetTag(100, 0)->GetSubfield('h', 0), "0,Atlas,Maps");
                 EXPECT_EQ(view.GetTag(101, 0)->GetSubfield('h', 0), "0,Atlas FR,Carte");
               });
}

// A linking entry code typed over the stored one is a change of the view as soon as it is typed,
// the edit still holding the focus: every way out that would drop it asks first (File > Exit,
// File > Open, Escape, the close box, Cancel), and Save to file writes the code shown.
TEST_F(PrimaryDisplayPageTest, ATypedLinkingEntryCodeIsAChangeWhateverWayOutFollows)
{
  const QString question = "The view has been modified.  Do you wish to exit without saving your changes?";
  const QByteArray link = " \\f %t* \\j Exists \\m 20 \\r BR \\p 0 \\s 760";
  openViewFile({{"100", "", "\\a Series \\b 780****" + link}}, [&](TMARCViewEditForm &editor,
                                                                   TPrimaryDisplayPage &page) {
    page.PrimaryTagLabelListBox->setCurrentRow(0);
    ASSERT_TRUE(page.LinkingEntryFieldsMARCCodeEdit->isEnabled());
    ASSERT_EQ(page.LinkingEntryFieldsMARCCodeEdit->text(), "760");
    // Choosing a label must not count as a change; otherwise the check after the typing would
    // prove nothing.
    EXPECT_FALSE(editor.Modified());
    page.LinkingEntryFieldsMARCCodeEdit->setFocus();
    type(page.LinkingEntryFieldsMARCCodeEdit, "w");
    EXPECT_TRUE(editor.Modified());

    const std::vector<std::pair<const char *, std::function<void()>>> ways = {
        {"File > Exit", [&] { editor.ExitMenuItem->trigger(); }},
        {"File > Open", [&] { editor.OpenMenuItem->trigger(); }},
        {"Escape", [&] { QTest::keyClick(page.LinkingEntryFieldsMARCCodeEdit, Qt::Key_Escape); }},
        {"the close box", [&] { editor.close(); }},
        {"Cancel", [&] { editor.CancelButton->click(); }},
    };
    for (const auto &[name, take] : ways) {
      SCOPED_TRACE(name);
      Scripted().ClearRequests();
      // The question is whether to exit without saving, so No keeps the editor open with the typed
      // code in place. That lets the five ways be tried in turn on the same unsaved edit.
      Scripted().AnswerMessage(mrNo);
      take();
      EXPECT_EQ(Scripted().Messages(), QStringList{question});
      // File > Open has to ask about the changes before it asks for a file, and No must stop it
      // there.
      EXPECT_TRUE(Scripted().Requests(testsupport::Request::OpenFile).empty()) << "no file is asked for";
      EXPECT_TRUE(editor.isVisible());
      EXPECT_EQ(page.LinkingEntryFieldsMARCCodeEdit->text(), "w");
    }

    // The file holds the code shown.
    Scripted().ClearRequests();
    editor.SaveToFileMenuItem->trigger();
    EXPECT_TRUE(Scripted().Messages().isEmpty());
    EXPECT_FALSE(editor.Modified());
    // The file is read into a new view, so the check rests on what was written and not on what the
    // editor has in memory.
    const std::unique_ptr<TMARCView> saved = TMARCView::CreateFromFile(editor.View()->FileName());
    EXPECT_EQ(saved->GetLinkingEntryCode(0), "w");
  });
}

TEST_F(PrimaryDisplayPageTest, AnEditOnThePageIsStoredWithTheView)
{
  // The connection belongs to the shared data module and may already be open, in which case no
  // second logon is made.
  if (!MainDM->AppLoggedOn)
    connectAdmin();
  TTreeNode *views = findNode(NodeKey::OPACClientViews);
  ASSERT_NE(views, nullptr);
  // The node is selected and the click handler of the tree is then run by hand, as a user's click
  // on the node would do.
  Form->OPACTree->SetSelected(views);
  Form->TreeViewClick(Form->OPACTree);
  // Opens the view with the key 1, which is the view_id that the query below reads.
  Open<TMARCViewEditForm>(NodeKey::OPACClientViews, QStringLiteral("1"), [&](TMARCViewEditForm &editor) {
    auto *page = editor.findChild<TPrimaryDisplayPage *>();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(items(page->PrimaryTagLabelListBox), (QStringList{"Title", "Author", "Publication"}));
    page->PrimaryTagLabelListBox->setCurrentRow(0);
    type(page->TagLabelEdit, "Main Title");
    editor.SaveButton->click();
    EXPECT_TRUE(Scripted().Messages().isEmpty());
    EXPECT_FALSE(editor.Modified());
  });
  auto query = SessionQuery(MainDM->MainSession);
  query->SQL().Add(QStringLiteral("select marc_record from selvar_view where view_id = 1"));
  query->Execute();
  // The column holds the record of the whole view, which is parsed again from its text. The two
  // labels that were not edited are compared too, so a save that lost or reordered them would fail
  // here.
  const TMARCView stored(query->FieldAsString(0).toUtf8());
  EXPECT_EQ(stored.GetTagLabels(), (QList<QByteArray>{"Main Title", "Author", "Publication"}));
}

} // namespace
