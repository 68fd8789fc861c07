/*
 * Tests the entry checks of the MARC view editor in two layers. The static checks and their
 * message texts are called directly on strings, without a form. The fixture then opens a temporary
 * view file in a real editor form with a counting stub as its page, hands check results to
 * SetEntryState and watches which menu actions are refused while an entry is invalid. Message
 * boxes, file choices and beeps go through the scripted interaction, so an answer has to be queued
 * before the action that asks for it.
 */
#include "marc/ViewEditor.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using testsupport::Scripted;

namespace {

using TCheck = bool (*)(const QString &);

// A check with texts it must accept and texts it must refuse; the name just labels a failure.
struct TEntryCase {
  const char *name;
  TCheck check;
  QStringList valid;
  QStringList invalid;
};

TEST(ViewEntryChecks, EachCheckTakesItsGrammar)
{
  // Valid and invalid texts are picked as near neighbours, so a loosened rule shows at once. An
  // occurrence is "**" or "01" to "99", so a half star such as "*1" fails, and so does "00".
  // Indicators are judged by length and not by digits: "NA" and two blanks pass, "1" and "100"
  // fail. The width may be empty, but "4O" fails because its second character is a letter.
  const TEntryCase cases[] = {
      {"tag number",
       &TMARCViewEditForm::IsValidTagNumber,
       {"245", "001", "999"},
       {"000", "24", "2450", "2a5", ""}},
      {"indicators", &TMARCViewEditForm::IsValidIndicators, {"10", "NA", "  "}, {"1", "100", ""}},
      {"occurrence",
       &TMARCViewEditForm::IsValidOccurrence,
       {"**", "01", "99"},
       {"*1", "1*", "00", "1", "", "a1"}},
      {"fixed field",
       &TMARCViewEditForm::IsValidFixedField,
       // Free leading and trailing texts; a missing start counts as 0; an end left open at the
       // end of the text is not compared.
       {"(%1.1)", "x%.5", "a%7.10b", "%0.9999", "x%5."},
       {"%5.3", "%5.", "%1.1%2.2", "%10000.10001", "x%5.y", "x%a.5", "x%15", "abc%", "a1.1"}},
      {"subfield",
       &TMARCViewEditForm::IsValidSubfield,
       // Characters other than digits and letters are passed over in the occurrence.
       {"(%a1)", "x%a*", "x%b12y", "%9-12", "x%a9999"},
       {"%a0", "x%ab", "%-1", "%a12345", "%a", "%a1%b1"}},
      {"value", &TMARCViewEditForm::IsValidValue, {"a", "  "}, {"", " "}},
      {"width", &TMARCViewEditForm::IsValidWidth, {"", "40", "100"}, {"4O", "-1", " 40"}},
  };
  // The cases share two expectation lines, so the name and the text are streamed to tell which
  // entry failed.
  for (const TEntryCase &c : cases) {
    for (const QString &text : c.valid)
      EXPECT_TRUE(c.check(text)) << c.name << ": " << text.toStdString();
    for (const QString &text : c.invalid)
      EXPECT_FALSE(c.check(text)) << c.name << ": " << text.toStdString();
  }
}

TEST(ViewEntryChecks, ATagListIsOfControlFieldsOrOfDataFields)
{
  // An entry is the tag number, two indicator characters and the occurrence, so "008NA**" reads as
  // 008, NA and **. The 999 entry counts with the numbers below 010: it passes beside 008 and is
  // refused beside 650. 010 itself belongs to the data fields and passes beside 245.
  EXPECT_TRUE(TMARCViewEditForm::IsConsistentTagList({"008NA**", "999NA**"}));
  EXPECT_TRUE(TMARCViewEditForm::IsConsistentTagList({"245  **", "010  01"}));
  EXPECT_FALSE(TMARCViewEditForm::IsConsistentTagList({"008NA**", "245  **"}));
  EXPECT_FALSE(TMARCViewEditForm::IsConsistentTagList({"650 0**", "999NA**"}));
  // An empty list has no two entries that could disagree.
  EXPECT_TRUE(TMARCViewEditForm::IsConsistentTagList({}));
}

TEST(ViewEntryChecks, TheMessagesOfTheChecks)
{
  using P = TViewPage;
  // The page is passed along with the check because a text may differ by page, as the subfield
  // text below does.
  EXPECT_EQ(TMARCViewEditForm::EntryErrorText(TEntryCheck::TagNumber, P::General),
            "The Tag Number must have three digits and be greater than 0.");
  EXPECT_EQ(
      TMARCViewEditForm::EntryErrorText(TEntryCheck::TagList, P::Primary),
      "The list of tag numbers must all be less than 010 and may include 999 OR they must all be greater "
      "than or equal to 010.");
  EXPECT_EQ(TMARCViewEditForm::EntryErrorText(TEntryCheck::Indicators, P::Primary),
            "The Tag Indicator must have two digits.");
  EXPECT_EQ(TMARCViewEditForm::EntryErrorText(TEntryCheck::Occurrence, P::Primary),
            "The Tag Occurrence must be either \"**\" or two digits greater than 0.");
  EXPECT_EQ(
      TMARCViewEditForm::EntryErrorText(TEntryCheck::FixedField, P::General),
      "The fixed field you have specified is invalid.  A fixed field must look like the following:\n\n"
      "<leading text>%<start position>.<end position><trailing text>\n\nwhere the range of the start/end "
      "position is 0 to 9999 and start position <= end position.");
  EXPECT_EQ(
      TMARCViewEditForm::EntryErrorText(TEntryCheck::Subfield, P::Primary),
      "The subfield you have specified is invalid. A subfield must look like the following:\n\n"
      "<leading text>%<subfield character><subfield occurrence><trailing text>\n\nwhere <subfield "
      "character> is a single alpha-numeric digit and<subfield occurrence> is a number between 1 and 9999 "
      "or a star(*).");
  // The same check on the General page has single line breaks around the pattern and a space
  // before "<subfield occurrence>", where the Primary page has blank lines and no space. The texts
  // are compared in full, so merging the two breaks one of these expectations.
  EXPECT_EQ(TMARCViewEditForm::EntryErrorText(TEntryCheck::Subfield, P::General),
            "The subfield you have specified is invalid. A subfield must look like the following:\n"
            "<leading text>%<subfield character><subfield occurrence><trailing text>\nwhere <subfield "
            "character> is a single alpha-numeric digit and <subfield occurrence> is a number between 1 and "
            "9999 or a star(*).");
  EXPECT_EQ(TMARCViewEditForm::EntryErrorText(TEntryCheck::Value, P::Primary),
            "You cannot specify a blank value");
  EXPECT_EQ(TMARCViewEditForm::EntryErrorText(TEntryCheck::Translation, P::General),
            "You cannot specify a blank translation");
}

// A page's contents as the editor sees them: the field it reports invalid and how often it was
// filled and focused.
class TTestPage : public IViewEditorPage {
public:
  // Counting replaces real filling, so a test can prove that a refused click left the page
  // untouched.
  void Fill() override { ++Fills; }
  void FocusMainList() override { ++Focused; }
  QString InvalidFieldName() const override { return Invalid; }
  int Fills = 0;
  int Focused = 0;
  QString Invalid;
};

// The editor without a database, on a view file with a format and a language.
class ViewEditorLockTest : public ::testing::Test {
protected:
  // The page contents and the edit are in place before the form is shown, and the file answer is
  // queued before the open item asks for a file.
  void SetUp() override
  {
    Editor = CreateForm<TMARCViewEditForm>();
    // The editor is given the address of a fixture member, so the page must live as long as the
    // editor does.
    Editor->SetPageContents(TViewPage::Primary, &Page);
    Edit = new QLineEdit(Editor->Page(TViewPage::Primary));
    Editor->Show();
    TMARCView view;
    // Adds a second format and a second language after "Default", which gives the tests an
    // unchosen item at index 1 of each menu.
    view.AddFormat();
    view.AddLanguage();
    view.AddViewTag("999", "", false, "\\a 20001");
    FileName = Dir.filePath("view.REC");
    view.SaveToFile(FileName);
    Scripted().AnswerFile(FileName);
    Editor->OpenMenuItem->trigger();
  }
  void TearDown() override
  {
    // Deleted by hand, while the page it points to still exists; the edit goes with its parent
    // widget.
    delete Editor;
    Scripted().EndTest();
  }
  // Returns every checked item, so a comparison with a list of one text also proves that no other
  // item is checked.
  static QStringList Checked(const QMenu *menu)
  {
    QStringList checked;
    for (const QAction *item : menu->actions())
      if (item->isChecked())
        checked.append(item->text());
    return checked;
  }

  QTemporaryDir Dir;
  QString FileName;
  TTestPage Page;
  TMARCViewEditForm *Editor = nullptr;
  QLineEdit *Edit = nullptr;
};

TEST_F(ViewEditorLockTest, AFailedCheckLocksTheMenusUntilAnyCheckPasses)
{
  ASSERT_EQ(Checked(Editor->FormatMenu), QStringList{"Default"});
  Edit->setText("24");
  Scripted().AnswerMessage(mrOk);
  // The caller judges the text and passes the result in; SetEntryState reacts to a failure with
  // the message, one beep and the whole text selected for retyping.
  Editor->SetEntryState(Edit, TMARCViewEditForm::IsValidTagNumber(Edit->text()), TEntryCheck::TagNumber);
  EXPECT_EQ(Scripted().Messages(),
            QStringList{"The Tag Number must have three digits and be greater than 0."});
  EXPECT_EQ(Scripted().Beeps(), 1);
  EXPECT_TRUE(Editor->EntryInvalid());
  EXPECT_EQ(Edit->selectedText(), "24");

  // The page's list gets the focus first, then the click is refused.
  Page.Fills = 0;
  // Opening the file may already have filled the page, hence the count set to 0 just before. Each
  // menu is clicked on an item that is not the current one.
  Editor->FormatMenu->actions().at(1)->trigger();
  Editor->LanguageMenu->actions().at(1)->trigger();
  Editor->UNIMARCMenuItem->trigger();
  // Three clicks are refused but the list gets the focus twice, so the count is not one for each
  // click.
  EXPECT_EQ(Page.Focused, 2);
  EXPECT_EQ(Page.Fills, 0);
  // Qt flips the mark of a checkable action by itself when it is triggered, so a refusal has to
  // leave the old item checked as well as the view unchanged.
  EXPECT_EQ(Checked(Editor->FormatMenu), QStringList{"Default"});
  EXPECT_EQ(Checked(Editor->LanguageMenu), QStringList{"Default"});
  EXPECT_EQ(Checked(Editor->MARCFormatMenu), QStringList{"&MARC 21"});
  EXPECT_EQ(Editor->View()->CurrentFormat, 0);

  // Drops the message and the beep recorded so far; without this the beep count below would be 2.
  Scripted().ClearRequests();
  Scripted().AnswerMessage(mrOk);
  // A disabled action ignores trigger(), so the item is enabled by hand to reach its check.
  Editor->EditFormatListMenuItem->setEnabled(true);
  Editor->EditFormatListMenuItem->trigger();
  EXPECT_EQ(Scripted().Messages(),
            QStringList{"You must correct the invalid data before attempting to edit the format list."});
  EXPECT_EQ(Scripted().Beeps(), 1);

  // The edit still holds "24". The lock follows the last result reported and does not read the
  // text again.
  Editor->SetEntryState(Edit, true);
  EXPECT_FALSE(Editor->EntryInvalid());
  Editor->FormatMenu->actions().at(1)->trigger();
  EXPECT_EQ(Checked(Editor->FormatMenu), QStringList{"NewFormat"});
  EXPECT_EQ(Editor->View()->CurrentFormat, 1);
  Editor->LanguageMenu->actions().at(1)->trigger();
  EXPECT_EQ(Editor->View()->CurrentLanguage, 1);
  // One fill for the format and one for the language; the refused clicks added none.
  EXPECT_EQ(Page.Fills, 2);
}

TEST_F(ViewEditorLockTest, APageFieldThatFailsItsCheckRefusesTheSave)
{
  // Here the page names the bad field and SetEntryState is not involved. No file answer is queued,
  // as the save is refused with a message.
  Page.Invalid = "Occur";
  Scripted().AnswerMessage(mrOk);
  Editor->SaveToFileMenuItem->trigger();
  EXPECT_EQ(Scripted().Messages(),
            QStringList{"Cannot save changes because the Occur field contains an invalid value."});
  EXPECT_EQ(Scripted().Beeps(), 1);
}

TEST_F(ViewEditorLockTest, TheEditMenuFollowsTheFocusedEditAndTheClipboard)
{
  // Paste needs text on the clipboard to be enabled.
  QApplication::clipboard()->setText("clip");
  Editor->Page(TViewPage::Primary)->show();
  Edit->setText("Title");
  Edit->setFocus();
  // focusWidget() belongs to the active window, so without this the edit would not count as
  // focused and the menu would have nothing to follow.
  QApplication::setActiveWindow(Editor);
  Edit->setSelection(0, 3);
  ASSERT_EQ(QApplication::focusWidget(), Edit);
  Editor->UpdateEditMenu();
  EXPECT_TRUE(Editor->CutMenuItem->isEnabled());
  EXPECT_TRUE(Editor->PastePopupItem->isEnabled());
  Editor->CutMenuItem->trigger();
  // Cutting the first three characters of "Title" leaves "le" with the cursor at 0, so the paste
  // further down puts "Tit" back in front.
  EXPECT_EQ(Edit->text(), "le");
  EXPECT_EQ(QApplication::clipboard()->text(), "Tit");
  // UpdateEditMenu is not called again here: the menu must notice by itself that the cut ended the
  // selection.
  EXPECT_FALSE(Editor->CopyMenuItem->isEnabled());
  Editor->PasteMenuItem->trigger();
  EXPECT_EQ(Edit->text(), "Title");
}

} // namespace
