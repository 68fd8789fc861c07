/*
 * Drives the format and language list editors over a real TMARCView with simulated keys and
 * clicks, then compares the widgets, the view and the recorded message boxes. The fixture template
 * owns one view and one dialog. A derived SetUp fills the view first, calls the base SetUp to
 * create and show the dialog, and then looks up the controls by object name. Answers to message
 * boxes are queued in the shared Scripted() object before the action that raises the box. What was
 * asked is read back from the same object afterwards.
 */
#include "marc/ListEditors.h"
#include "marc/MARCView.h"
#include "platform/ui/Actions.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using testsupport::Scripted;

namespace {

const QString TypesMessage =
    "A valid Format Type set consists of an alphabetical digit followed by 0 or more "
    "alphabetical digits separated by commas";
const QString BibLevelsMessage =
    "A valid Format Bib Levels set consists of an alphabetical digit followed by 0 "
    "or more alphabetical digits separated by commas";
const QString FormatQuestion = "You are about to delete all the labels for the selected format in this view "
                               "record.  Are you sure you want to proceed?";
const QString LanguageQuestion =
    "You are about to delete all the labels for the selected language in this view "
    "record.  Are you sure you want to proceed?";

// Reads the rows from top to bottom, so a comparison with the result checks the order of the list
// as well as its texts.
QStringList ItemsOf(const QListWidget *list)
{
  QStringList items;
  for (int row = 0; row < list->count(); ++row)
    items.append(list->item(row)->text());
  return items;
}

// Replaces the edit's text as a person does: everything selected, then the keys typed.
void Retype(QLineEdit *edit, const QString &text)
{
  // The Backspace matters when the new text is empty: keyClicks then types nothing, and the old
  // text would merely stay selected. A list row has to be chosen beforehand, because the edits are
  // disabled without one.
  edit->selectAll();
  QTest::keyClick(edit, Qt::Key_Backspace);
  QTest::keyClicks(edit, text);
}

template <class TEditor> class ListEditorTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    // The dialog holds a raw pointer to the view, so the view has to exist, already filled, when
    // SetView is called and has to outlive the dialog.
    Editor = new TEditor;
    Editor->SetView(View.get());
    Editor->Show();
  }
  void TearDown() override
  {
    // The dialog is deleted here, while View is still alive; the view goes later, with the fixture
    // object.
    delete Editor;
    Scripted().EndTest();
  }
  // A fresh view and dialog.
  void Restart()
  {
    // The old dialog goes before the view it points to is replaced. SetUp is virtual, so the call
    // reaches the derived fixture, which fills the new view and renews its control pointers; those
    // would otherwise point into the deleted dialog.
    delete Editor;
    View = std::make_unique<TMARCView>();
    SetUp();
  }

  // ASSERT macros cannot be used in a function that returns a value, so a name that is not found
  // is recorded as a failure and null is returned.
  template <class T> T *Control(const char *name) const
  {
    auto *control = Editor->template findChild<T *>(QString::fromLatin1(name));
    EXPECT_NE(control, nullptr) << name;
    return control;
  }
  // Closing the dialog (its close box): whether it closed.
  bool Close()
  {
    // A refused close leaves the dialog visible. An accepted one hides it but must not delete it,
    // since its visibility is read next and TearDown deletes it.
    Editor->Close();
    return !Editor->isVisible();
  }

  std::unique_ptr<TMARCView> View = std::make_unique<TMARCView>();
  TEditor *Editor = nullptr;
};

// A view with two formats besides the default and one primary row in each format.
class FormatListEditor : public ListEditorTest<TFormatListEditor> {
protected:
  void SetUp() override
  {
    // The second indicator carries the format number counted from one, while the view's methods
    // count formats from zero: the copy of this row for format 0 is tag 100 with " 1", for format
    // 1 it is " 2".
    View->AddViewTag("100", "", false, "\\a Title \\b 245**00 \\f %a*");
    View->AddFormat();
    View->AddFormat();
    View->SetFormatName(0, "Books");
    // One format gets types alone and the other levels alone. Either is enough for the closing
    // check, so a case can spoil one thing and be refused for that reason.
    View->SetFormatTypes(0, "a,t");
    View->SetFormatName(1, "Music");
    View->SetFormatBibLevels(1, "m");
    ListEditorTest::SetUp();
    // The controls belong to the dialog, so they can be looked up once the base SetUp has created
    // it.
    List = Control<QListWidget>("FormatListBox");
    Name = Control<QLineEdit>("FormatNameEdit");
    Types = Control<QLineEdit>("FormatTypesEdit");
    BibLevels = Control<QLineEdit>("FormatBibLevelsEdit");
    Delete = Control<QPushButton>("DeleteFormatButton");
  }

  QListWidget *List = nullptr;
  QLineEdit *Name = nullptr, *Types = nullptr, *BibLevels = nullptr;
  QPushButton *Delete = nullptr;
};

TEST_F(FormatListEditor, ShowsTheFormatsAndTheSelectedOnesDetails)
{
  EXPECT_EQ(Editor->Caption(), "Edit Formats");
  EXPECT_EQ(ItemsOf(List), (QStringList{"Books", "Music"}));
  for (QWidget *control : std::initializer_list<QWidget *>{Name, Types, BibLevels, Delete})
    EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();

  List->setCurrentRow(1);
  EXPECT_EQ(Name->text(), "Music");
  EXPECT_EQ(Types->text(), "");
  EXPECT_EQ(BibLevels->text(), "m");
  for (QWidget *control : std::initializer_list<QWidget *>{Name, Types, BibLevels, Delete})
    EXPECT_TRUE(control->isEnabled()) << control->objectName().toStdString();

  // In Qt clearSelection leaves the current row where it is, so the edits have to follow the
  // selection and not the current row to become empty and disabled here.
  List->clearSelection();
  EXPECT_EQ(Name->text(), "");
  EXPECT_FALSE(Name->isEnabled());
  EXPECT_FALSE(Delete->isEnabled());
  // Choosing rows fills the edits from the view, which must not count as a change by the user.
  EXPECT_FALSE(Editor->Modified());
}

TEST_F(FormatListEditor, TypingWritesToTheViewAsTyped)
{
  List->setCurrentRow(0);
  Retype(Name, "Texts");
  // An item starts with its subfield code, so the name and these levels are expected in tag 25 as
  // "aTexts" and "cam": code c followed by the data "am".
  Retype(BibLevels, "am");
  Retype(Types, "");
  EXPECT_EQ(ItemsOf(List), (QStringList{"Texts", "Music"}));
  EXPECT_EQ(View->GetFormatNames(), (QList<QByteArray>{"Texts", "Music"}));
  // The invalid levels are written all the same; the empty types remove the subfield.
  EXPECT_EQ(View->GetTag(25, 0)->Items().join('|'), "aTexts|cam");
  EXPECT_TRUE(Editor->Modified());
  // Typing raises no message even for the invalid "am"; the set is checked when the edit is left,
  // on Enter or on closing.
  EXPECT_TRUE(Scripted().Messages().isEmpty());
}

TEST_F(FormatListEditor, LetterSetsAreLettersSeparatedByCommas)
{
  // The empty set passes here. That a format needs a type or a level is a separate rule, applied
  // on closing.
  for (const QString text : {"a,m", "m", "", "Z,b,c"})
    EXPECT_TRUE(TFormatListEditor::IsValidLetterSet(text)) << text.toStdString();
  // A letter and a comma must alternate and a letter must come last: "am" lacks the comma, "a,"
  // ends with one and "a,,m" has two together. Blanks, digits and letters outside A to Z are
  // refused too.
  for (const QString text : {"am", "a,", ",a", "a,,m", "a m", "1", "a,1", "é"})
    EXPECT_FALSE(TFormatListEditor::IsValidLetterSet(text)) << text.toStdString();
}

TEST_F(FormatListEditor, AnInvalidSetIsToldWithABeep)
{
  List->setCurrentRow(0);
  Retype(Types, "a m");
  Retype(BibLevels, ",a");
  // One answer for each of the two checks called below, queued beforehand because the box opens
  // inside the call.
  Scripted().AnswerMessage(mrOk);
  Scripted().AnswerMessage(mrOk);
  EXPECT_FALSE(Editor->IsValidTypes());
  EXPECT_FALSE(Editor->IsValidBibLevels());
  EXPECT_EQ(Scripted().Messages(), (QStringList{TypesMessage, BibLevelsMessage}));
  EXPECT_EQ(Scripted().Beeps(), 2);
  // The refused text is left selected, so that the next key typed replaces it.
  EXPECT_EQ(BibLevels->selectedText(), ",a");

  // Forgets the two messages above; otherwise the check for no messages would still see them.
  Scripted().ClearRequests();
  Retype(Types, "a,m");
  EXPECT_TRUE(Editor->IsValidTypes());
  EXPECT_TRUE(Scripted().Messages().isEmpty());
}

TEST_F(FormatListEditor, ClosingIsRefusedUntilTheFormatsAreSound)
{
  // The lambdas capture the fixture and read List, Types and the other pointers when they run.
  // They therefore reach the controls of the dialog that Restart has just made, not those that
  // existed when the table was built.
  struct Case {
    const char *name;
    std::function<void()> make;
    QString told;
  } cases[] = {
      {"invalid types", [this] { List->setCurrentRow(0), Retype(Types, "a,"); }, TypesMessage},
      {"invalid levels", [this] { List->setCurrentRow(1), Retype(BibLevels, "mm"); }, BibLevelsMessage},
      {"two names alike", [this] { List->setCurrentRow(1), Retype(Name, "Books"); },
       "All Format Names must be unique"},
      {"a format without types or levels",
       [this] { QTest::mouseClick(Control<QPushButton>("NewFormatButton"), Qt::LeftButton); },
       "Each Format must have at least one Type or Bib Level defined"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    c.make();
    // Drops whatever the preparation recorded, so the message and the beep counted below come from
    // Close alone.
    Scripted().ClearRequests();
    Scripted().AnswerMessage(mrOk);
    EXPECT_FALSE(Close());
    EXPECT_EQ(Scripted().Messages(), QStringList{c.told});
    EXPECT_EQ(Scripted().Beeps(), 1);
  }
  // The last case mended: a level for the new format.
  List->setCurrentRow(2);
  // Row 2 is the new format, after Books and Music. A single level satisfies the rule without any
  // types.
  Retype(BibLevels, "s");
  EXPECT_TRUE(Close());
}

TEST_F(FormatListEditor, EnterMovesThroughTheEditsAndMakesANewFormat)
{
  // Keys can be sent to a widget in an inactive window, but hasFocus is true only in the active
  // one, so the test cannot be judged without activation.
  if (!testsupport::showActive(Editor))
    GTEST_SKIP() << "the window manager did not activate the window";
  List->setCurrentRow(1);
  Name->setFocus();
  QTest::keyClick(Name, Qt::Key_Return);
  EXPECT_TRUE(Types->hasFocus());
  QTest::keyClick(Types, Qt::Key_Return);
  EXPECT_TRUE(BibLevels->hasFocus());

  // An invalid text keeps the user in the edit.
  Retype(BibLevels, "m,");
  Scripted().AnswerMessage(mrOk);
  QTest::keyClick(BibLevels, Qt::Key_Return);
  EXPECT_TRUE(BibLevels->hasFocus());
  EXPECT_EQ(Scripted().Messages(), QStringList{BibLevelsMessage});
  // The refused Enter must stop before its second step, the making of a new format.
  EXPECT_EQ(View->FormatCount(), 2);

  Retype(BibLevels, "m,s");
  QTest::keyClick(BibLevels, Qt::Key_Return);
  EXPECT_EQ(ItemsOf(List), (QStringList{"Books", "Music", "NewFormat"}));
  EXPECT_EQ(View->GetFormatNames(), (QList<QByteArray>{"Books", "Music", "NewFormat"}));
  EXPECT_EQ(List->currentRow(), 2);
  EXPECT_TRUE(Name->hasFocus());
  // The provisional name is selected, so the user can type the real one over it at once.
  EXPECT_EQ(Name->selectedText(), "NewFormat");
  // The new format has a copy of the default format's row.
  EXPECT_EQ(View->CountTagsByIndicators(100, " 3"), 1);
}

TEST_F(FormatListEditor, LeavingAnInvalidSetReturnsToIt)
{
  if (!testsupport::showActive(Editor))
    GTEST_SKIP() << "the window manager did not activate the window";
  List->setCurrentRow(0);
  Types->setFocus();
  Retype(Types, "1");
  Scripted().AnswerMessage(mrOk);
  Name->setFocus(Qt::TabFocusReason);
  // Lets events posted during the focus change run before the message and the focus are examined.
  QCoreApplication::processEvents();
  EXPECT_EQ(Scripted().Messages(), QStringList{TypesMessage});
  EXPECT_TRUE(Types->hasFocus());
  EXPECT_EQ(Types->selectedText(), "1");
}

// Types left with a click on another format are checked as they were typed, and the click does
// not choose the other format while they fail.
TEST_F(FormatListEditor, TypesLeftForAnotherFormatAreCheckedAsTyped)
{
  if (!testsupport::showActive(Editor))
    GTEST_SKIP() << "the window manager did not activate the window";
  List->setCurrentRow(0);
  Types->setFocus();
  Retype(Types, "am");
  Scripted().AnswerMessage(mrOk);
  // An item view receives its mouse events in the viewport, and visualItemRect gives the row's
  // place in the viewport's coordinates.
  QTest::mouseClick(List->viewport(), Qt::LeftButton, {}, List->visualItemRect(List->item(1)).center());
  // Music has no types. Had the click chosen it first, the edit would have held an empty, valid
  // set and no message would have come, so this message proves that "am" was checked before the
  // row changed.
  EXPECT_EQ(Scripted().Messages(), QStringList{TypesMessage});
  EXPECT_EQ(List->currentRow(), 0);
  EXPECT_TRUE(Types->hasFocus());
  EXPECT_EQ(Types->selectedText(), "am");

  // Mended, the click chooses the other format.
  Retype(Types, "a,m");
  QTest::mouseClick(List->viewport(), Qt::LeftButton, {}, List->visualItemRect(List->item(1)).center());
  EXPECT_EQ(List->currentRow(), 1);
  EXPECT_EQ(View->GetFormatTypes(0), "a,m");
  // Still the one message from the first click: the mended set passed without another.
  EXPECT_EQ(Scripted().Messages(), QStringList{TypesMessage});
}

TEST_F(FormatListEditor, DeleteAsksThenRemovesTheFormatAndItsRows)
{
  List->setCurrentRow(0);
  Scripted().AnswerMessage(mrCancel);
  QTest::mouseClick(Delete, Qt::LeftButton);
  EXPECT_EQ(View->FormatCount(), 2);
  EXPECT_FALSE(Editor->Modified());

  Scripted().AnswerMessage(mrOk);
  QTest::mouseClick(Delete, Qt::LeftButton);
  // Both questions are still recorded, the cancelled one and the accepted one, as nothing was
  // cleared between them.
  EXPECT_EQ(Scripted().Messages(), (QStringList{FormatQuestion, FormatQuestion}));
  EXPECT_EQ(Scripted().Requests()[0].type, mtConfirmation);
  EXPECT_EQ(Scripted().Requests()[0].buttons, mbOKCancel);
  EXPECT_EQ(ItemsOf(List), QStringList{"Music"});
  EXPECT_EQ(View->GetFormatNames(), QList<QByteArray>{"Music"});
  // Format 2 became format 1; its row moved with it.
  EXPECT_EQ(View->CountTagsByIndicators(100, " 1"), 1);
  EXPECT_EQ(View->CountTagsByIndicators(100, " 2"), 0);
  // The format now at the deleted one's place is shown.
  EXPECT_EQ(List->currentRow(), 0);
  // The current row is 0 before and after the deletion, yet it stands for another format, so the
  // edits have to be refilled although the row number did not change.
  EXPECT_EQ(Name->text(), "Music");
  EXPECT_EQ(BibLevels->text(), "m");
  EXPECT_TRUE(Editor->Modified());
}

TEST_F(FormatListEditor, NoFormatIsListedWhenTheViewHasNoRoomForIt)
{
  while (View->FormatCount() < 99)
    View->AddFormat();
  // The formats were added directly to the view, so the dialog is given the view again to list
  // them. The button must then leave the 99 rows and the Modified state as they are.
  Editor->SetView(View.get());
  QTest::mouseClick(Control<QPushButton>("NewFormatButton"), Qt::LeftButton);
  EXPECT_EQ(List->count(), 99);
  EXPECT_FALSE(Editor->Modified());
}

TEST_F(FormatListEditor, EveryControlHasItsHelpAndTheWhatsThisMenu)
{
  auto *popup = Control<TPopupMenu>("FormatPopup");
  const struct {
    const char *name;
    int help;
  } controls[] = {{"FormatListBox", 3264},       {"FormatNameEdit", 3265},  {"FormatTypesEdit", 3266},
                  {"FormatBibLevelsEdit", 3267}, {"NewFormatButton", 3268}, {"DeleteFormatButton", 3269}};
  // Looking the controls up as QWidget works for list, edits and buttons alike, since findChild
  // also accepts derived classes. They have to share the very same popup object, not equal copies.
  for (const auto &c : controls) {
    QWidget *control = Control<QWidget>(c.name);
    EXPECT_EQ(ui::HelpContext(control), c.help) << c.name;
    EXPECT_EQ(ui::PopupMenu(control), popup) << c.name;
  }
  EXPECT_EQ(Control<QWidget>("NewFormatButton")->toolTip(), "Create a New Format");
  EXPECT_EQ(popup->actions().first()->text(), "What's This?");
}

// A view with three languages besides the default.
class LanguageListEditor : public ListEditorTest<TLanguageListEditor> {
protected:
  void SetUp() override
  {
    View->AddViewTag("100", "", false, "\\a Title \\b 245**00 \\f %a*");
    for (const QByteArray name : {"French", "German", "Welsh"}) {
      View->AddLanguage();
      // The language just added is the last, at index count minus one. Its labels go to tag 100
      // plus its number counted from one, so Welsh at index 2 has tag 103.
      View->SetLanguageName(View->LanguageCount() - 1, name);
    }
    ListEditorTest::SetUp();
    List = Control<QListWidget>("LanguageListBox");
    Name = Control<QLineEdit>("LanguageNameEdit");
    Delete = Control<QPushButton>("DeleteLanguageButton");
  }

  QListWidget *List = nullptr;
  QLineEdit *Name = nullptr;
  QPushButton *Delete = nullptr;
};

TEST_F(LanguageListEditor, DeletingTheLastSelectsTheNewLastAndTheOnlyEmptiesTheEdit)
{
  EXPECT_EQ(Editor->Caption(), "Edit Languages");
  EXPECT_EQ(Delete->toolTip(), "Delete Selected Language");
  // With row 2 of three deleted, no row is left at that place, so the selection has to fall back
  // to row 1, the new last.
  List->setCurrentRow(2);
  Scripted().AnswerMessage(mrOk);
  QTest::mouseClick(Delete, Qt::LeftButton);
  EXPECT_EQ(Scripted().Messages(), QStringList{LanguageQuestion});
  EXPECT_EQ(List->currentRow(), 1);
  EXPECT_EQ(Name->text(), "German");
  EXPECT_EQ(View->GetTagCount(103), 0);

  // Without confirmations Delete acts at once.
  Editor->DisableDeleteWarnings();
  Scripted().ClearRequests();
  QTest::mouseClick(Delete, Qt::LeftButton);
  // Chosen explicitly, so the last deletion does not depend on which row was selected after the
  // previous one.
  List->setCurrentRow(0);
  QTest::mouseClick(Delete, Qt::LeftButton);
  EXPECT_TRUE(Scripted().Messages().isEmpty());
  EXPECT_EQ(List->count(), 0);
  EXPECT_EQ(View->LanguageCount(), 0);
  EXPECT_EQ(View->GetTagCount(101), 0);
  EXPECT_EQ(Name->text(), "");
  EXPECT_FALSE(Name->isEnabled());
  EXPECT_FALSE(Delete->isEnabled());
  EXPECT_TRUE(Editor->Modified());
}

TEST_F(LanguageListEditor, EnterInTheNameMakesANewLanguageAndNamesMustBeUnique)
{
  List->setCurrentRow(0);
  Retype(Name, "Welsh");
  EXPECT_EQ(View->GetLanguageNames(), (QList<QByteArray>{"Welsh", "German", "Welsh"}));
  Scripted().AnswerMessage(mrOk);
  EXPECT_FALSE(Close());
  EXPECT_EQ(Scripted().Messages(), QStringList{"All Language Names must be unique"});
  EXPECT_EQ(Scripted().Beeps(), 1);

  // The key is sent straight to the edit, so no active window is needed. Enter adds a language
  // although two names are alike; uniqueness is checked on closing.
  QTest::keyClick(Name, Qt::Key_Return);
  EXPECT_EQ(ItemsOf(List), (QStringList{"Welsh", "German", "Welsh", "NewLanguage"}));
  EXPECT_EQ(Name->text(), "NewLanguage");
  // The new language has its tag of the row, with the default language's label.
  EXPECT_EQ(View->GetTag(104, 0)->GetSubfield('a', 0), "Title");
  List->setCurrentRow(0);
  // Removes the clash between rows 0 and 2. The provisional "NewLanguage" is unique and so does
  // not hold up closing.
  Retype(Name, "French");
  EXPECT_TRUE(Close());
}

} // namespace
