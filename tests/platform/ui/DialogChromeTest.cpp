/*
 * Tests the helpers that dialogs are built from: buttons and their row, edits, memos, check boxes,
 * form rows and the hooks that filter or bind keys. TChromeDlg is a small dialog put together with
 * those helpers; the button tests send keys to it and read its log of clicks. The other tests put
 * single controls on a plain parent widget and type into them with QTest. Scripted() supplies the
 * input while a modal dialog runs and counts the beeps of refused keys. Limits and filters are
 * checked from two sides: they hold for what the user enters, while values set by the program pass
 * whole.
 */
#include "platform/ui/DialogChrome.h"
#include "platform/ui/KeyRefusal.h"
#include "platform/ui/WholeNumberKeys.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <QApplication>
#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using testsupport::Scripted;

namespace {

// A dialog with Save, a button of its own and Cancel in its row, and an edit that Enter and Esc are
// typed in.
class TChromeDlg : public TForm {
public:
  // Members are initialized in the order they are declared, so Other is created before Ok. The row
  // below lists Ok first, so the order tested later must come from the list and not from creation.
  // The handler uses Clicked, which is constructed after the button; that works because it runs
  // only on a click.
  TChromeDlg()
      : Edit(new QLineEdit(this)),
        Other(ui::Named(new TButton(QStringLiteral("Apply To"), this), "ApplyToBtn")),
        Ok(ui::Button(
            this, "SaveBtn", QStringLiteral("Save"), ui::TButtonKind::Ok,
            [this] { Clicked.push_back(QStringLiteral("SaveBtn")); }, 1831)),
        Cancel(ui::Button(this, "CancelBtn", QStringLiteral("Cancel"), ui::TButtonKind::Cancel))
  {
    SetName(QStringLiteral("ChromeDlg"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Edit);
    Row = ui::ButtonRow({Ok, Other, Cancel});
    layout->addLayout(Row);
  }

  QLineEdit *Edit;
  TButton *Other;
  TButton *Ok;
  TButton *Cancel;
  QHBoxLayout *Row;
  // Object names of the buttons whose handlers ran, in order. Cancel and Other have no handler and
  // never appear here.
  QStringList Clicked;
};

TEST(DialogChrome, EachButtonKindSetsItsResultFlagsAndName)
{
  struct Case {
    ui::TButtonKind kind;
    TModalResult result;
    bool isDefault;
    bool isCancel;
  };
  // Ok and Default both answer Enter, but only Ok carries a modal result. A Default button
  // therefore runs its handler without giving the dialog a result to close with.
  const Case cases[] = {{ui::TButtonKind::Ok, mrOk, true, false},
                        {ui::TButtonKind::Default, mrNone, true, false},
                        {ui::TButtonKind::Cancel, mrCancel, false, true},
                        {ui::TButtonKind::Plain, mrNone, false, false}};
  QWidget parent;
  for (const Case &c : cases) {
    // The handler is left empty, as only the properties matter here. All four buttons belong to
    // the same parent, which deletes them.
    TButton *button = ui::Button(&parent, "TheBtn", QStringLiteral("Caption"), c.kind, {}, 77);
    EXPECT_EQ(button->ModalResult(), c.result) << int(c.kind);
    EXPECT_EQ(button->Default(), c.isDefault) << int(c.kind);
    EXPECT_EQ(button->Cancel(), c.isCancel) << int(c.kind);
    EXPECT_EQ(button->objectName(), QStringLiteral("TheBtn"));
    EXPECT_EQ(button->text(), QStringLiteral("Caption"));
    EXPECT_EQ(button->parentWidget(), &parent);
    EXPECT_EQ(ui::HelpContext(button), 77);
  }
}

TEST(DialogChrome, RowPutsTheButtonsRightInTheirOrder)
{
  TChromeDlg dlg;
  QStringList order;
  for (int i = 0; i < dlg.Row->count(); ++i) {
    QLayoutItem *item = dlg.Row->itemAt(i);
    // A layout item without a widget is the stretch, written as a bar. Standing first, it takes
    // the free space and pushes the buttons to the right.
    order << (item->widget() ? item->widget()->objectName() : QStringLiteral("|"));
  }
  EXPECT_EQ(order, QStringList({"|", "SaveBtn", "ApplyToBtn", "CancelBtn"}));
}

TEST(DialogChrome, EnterRunsTheOkHandlerAndClosesEscCancels)
{
  for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
    auto *dlg = new TChromeDlg;
    // ShowModal does not return until the dialog closes, so the key press has to be registered
    // beforehand; it is then sent from inside the modal run.
    Scripted().AnswerModal([&](TForm &) { QTest::keyClick(dlg->Edit, key); });
    EXPECT_EQ(dlg->ShowModal(), key == Qt::Key_Escape ? mrCancel : mrOk);
    // Esc must close without running the Save handler. The log can still be read because the
    // dialog is deleted by hand afterwards.
    EXPECT_EQ(dlg->Clicked, key == Qt::Key_Escape ? QStringList() : QStringList({"SaveBtn"}));
    delete dlg;
  }
}

// A dialog has one default button, drawn as such whatever has the focus: making another button the
// default takes the mark from the first, Enter in an edit presses the one default, and Enter on a
// button with the focus presses that button.
TEST(DialogChrome, OneButtonIsTheDefaultAndEnterPressesIt)
{
  TChromeDlg dlg;
  // Add is created last and as a default button, so it takes the mark from Save; the SetDefault
  // call below gives it back. The mark thus moves twice before the check, and no flag may be left
  // behind.
  TButton *add = ui::Button(&dlg, "AddBtn", QStringLiteral("Add"), ui::TButtonKind::Default,
                            [&dlg] { dlg.Clicked.push_back(QStringLiteral("AddBtn")); });
  dlg.Row->insertWidget(0, add);
  dlg.Ok->SetDefault(true);
  dlg.show();
  QApplication::setActiveWindow(&dlg);
  const QList<TButton *> buttons = dlg.findChildren<TButton *>();
  QStringList drawn, flagged;
  for (TButton *button : buttons) {
    // isDefault() is the state Qt draws, Default() the button's own flag. Both are collected over
    // all buttons, so a second default would show up in either list.
    if (button->isDefault())
      drawn << button->objectName();
    if (button->Default())
      flagged << button->objectName();
  }
  EXPECT_EQ(drawn, QStringList({"SaveBtn"}));
  EXPECT_EQ(flagged, QStringList({"SaveBtn"}));

  QTest::keyClick(dlg.Edit, Qt::Key_Return);
  EXPECT_EQ(dlg.Clicked, QStringList({"SaveBtn"}));

  dlg.Clicked.clear();
  // The Enter above pressed Save, whose kind carries mrOk. The log and the result are reset so
  // that the next press starts from a dialog still open.
  dlg.SetModalResult(mrNone);
  add->setFocus();
  EXPECT_FALSE(add->isDefault()) << "the focus does not move the mark";
  EXPECT_TRUE(dlg.Ok->isDefault());
  // The key goes to the focused Add button itself; Save stays the default and must not run as
  // well.
  QTest::keyClick(add, Qt::Key_Return);
  EXPECT_EQ(dlg.Clicked, QStringList({"AddBtn"}));
}

TEST(DialogChrome, DigitsEditTakesDigitsUpToItsLength)
{
  struct Case {
    int maxDigits;
    const char *typed;
    const char *kept;
  };
  // With a limit of 4, "12a3456" loses the letter, keeps 1 to 4 and drops 5 and 6, so the refused
  // letter does not use up a place. A limit of 0 lets all nine digits in. The sign of "-5" is
  // dropped like a letter.
  const Case cases[] = {{4, "12a3456", "1234"}, {0, "9x87654321", "987654321"}, {2, "-5", "5"}};
  QWidget parent;
  for (const Case &c : cases) {
    QLineEdit *edit = ui::DigitsEdit(&parent, "PeriodEdit", c.maxDigits);
    EXPECT_EQ(edit->objectName(), QStringLiteral("PeriodEdit"));
    QTest::keyClicks(edit, QString::fromLatin1(c.typed));
    EXPECT_EQ(edit->text(), QString::fromLatin1(c.kept)) << c.typed;
  }
}

// A point or comma typed into a whole-number edit is refused with a beep, and so are the digits
// typed straight after it: they never join the digits before it. Another key or a click ends the
// refused fraction.
TEST(DialogChrome, AFractionTypedIntoADigitsEditIsRefusedWithABeep)
{
  struct Case {
    const char *typed;
    const char *kept;
    int beeps;
  };
  // Each refused character beeps once. In "12,50" the comma, the 5 and the 0 are refused, which
  // makes three. In "3.x4" the point and the x beep, but the x also ends the fraction, so the 4
  // joins the 3. A letter alone starts no fraction: in "1e3" only the e is lost.
  const Case cases[] = {{"7.5", "7", 2},
                        {"12,50", "12", 3},
                        {"12.", "12", 1},
                        {"3.x4", "34", 2},
                        {"5", "5", 0},
                        // A sign or a letter is refused and told too.
                        {"-4", "4", 1},
                        {"4+2", "42", 1},
                        {"1e3", "13", 1}};
  QWidget parent;
  for (const Case &c : cases) {
    QLineEdit *edit = ui::DigitsEdit(&parent, "PeriodEdit", 9);
    // The counter runs on through the whole test, so each case compares it with its value before
    // typing.
    const int before = Scripted().Beeps();
    QTest::keyClicks(edit, QString::fromLatin1(c.typed));
    EXPECT_EQ(edit->text(), QString::fromLatin1(c.kept)) << c.typed;
    EXPECT_EQ(Scripted().Beeps() - before, c.beeps) << c.typed;
  }
  QLineEdit *edit = ui::DigitsEdit(&parent, "PeriodEdit", 9);
  QTest::keyClicks(edit, QStringLiteral("4."));
  QTest::mouseClick(edit, Qt::LeftButton);
  QTest::keyClicks(edit, QStringLiteral("2"));
  // Only the length is checked, because where the 2 lands depends on where the click put the
  // cursor.
  EXPECT_EQ(edit->text().size(), 2) << "a click ends the fraction";
  // An edit whose digits the dialog checks itself refuses the fraction the same way.
  QLineEdit own(&parent);
  // Installs the refusal on an ordinary QLineEdit that was not made by DigitsEdit.
  ui::RefuseFractions(&own);
  QTest::keyClicks(&own, QStringLiteral("7.5"));
  EXPECT_EQ(own.text(), QStringLiteral("7"));
  // The beep is not all: the edit says what it takes.
  EXPECT_EQ(ui::RefusedKeyTip(), QStringLiteral("This field takes whole numbers only."));
}

TEST(DialogChrome, EditKeepsItsLengthAndShowsItsText)
{
  QWidget parent;
  QLineEdit *limited = ui::Edit(&parent, "CodeEdit", 3, QStringLiteral("ab"));
  EXPECT_EQ(limited->objectName(), QStringLiteral("CodeEdit"));
  EXPECT_EQ(limited->parentWidget(), &parent);
  EXPECT_EQ(limited->text(), QStringLiteral("ab"));
  // Moves the cursor behind "ab" without selecting, so the typing adds to the text instead of
  // replacing it.
  limited->end(false);
  // The c takes the third and last place, and the dash and the d find none. Unlike in a digits
  // edit, the kind of character does not matter.
  QTest::keyClicks(limited, QStringLiteral("c-d"));
  EXPECT_EQ(limited->text(), QStringLiteral("abc")) << "typing stops at the limit, any character counts";
  // Without a length argument the edit takes far more than a dialog field usually needs.
  QLineEdit *free = ui::Edit(&parent, "NameEdit");
  QTest::keyClicks(free, QString(300, QLatin1Char('x')));
  EXPECT_EQ(free->text().size(), 300);
}

TEST(DialogChrome, AValueTheProgramShowsIsNeverCutByTheEditsLimit)
{
  QWidget parent;
  // Qt's own maxLength also cuts what setText is given, so the limit cannot rest on it alone. Each
  // value here breaks a rule for typing: it is longer than the limit, or has a sign in a digits
  // edit.
  const struct {
    QLineEdit *edit;
    const char *shown;
  } cases[] = {
      {ui::Edit(&parent, "CodeEdit", 4), "12345"},
      {ui::Edit(&parent, "CodeEdit", 4), "-1000"},
      {ui::DigitsEdit(&parent, "LengthEdit", 9), "2147483647"},
      {ui::DigitsEdit(&parent, "LengthEdit", 4), "-1000"},
  };
  for (const auto &c : cases) {
    c.edit->setText(QString::fromLatin1(c.shown));
    EXPECT_EQ(c.edit->text(), QString::fromLatin1(c.shown));
  }
  // This edit now holds ten digits with a limit of nine. The limit still works for typing: the
  // next digit is refused and nothing already shown is cut.
  QLineEdit *length = cases[2].edit;
  length->end(false);
  QTest::keyClicks(length, QStringLiteral("1"));
  EXPECT_EQ(length->text(), QStringLiteral("2147483647")) << "nothing typed beyond it";
}

TEST(DialogChrome, CheckHasItsNameAndCaption)
{
  QWidget parent;
  QCheckBox *box = ui::Check(&parent, "LongLoanCheckBox", QStringLiteral("Use long loans"));
  EXPECT_EQ(box->objectName(), QStringLiteral("LongLoanCheckBox"));
  EXPECT_EQ(box->text(), QStringLiteral("Use long loans"));
  EXPECT_EQ(box->parentWidget(), &parent);
  EXPECT_FALSE(box->isChecked());
  // Without a help number the context reads as 0; the next check passes one.
  EXPECT_EQ(ui::HelpContext(box), 0);
  EXPECT_EQ(ui::HelpContext(ui::Check(&parent, "NotifyCheckBox", QStringLiteral("Notify"), 860)), 860);
}

// Each row answers its control: a caption beside it (its label named when asked) or the control
// across the row.
TEST(DialogChrome, FormRowsPutEachControlBesideItsCaptionOrAcrossItsRow)
{
  QWidget page;
  ui::TFormRows rows(&page);
  QLineEdit *period = ui::DigitsEdit(&page, "PeriodEdit", 4);
  // Row gives back the control it was handed, with its type, so a control can be created and
  // placed in one expression, as the Name row below does.
  EXPECT_EQ(rows.Row(QStringLiteral("Period"), period, "PeriodLabel"), period);
  QCheckBox *box = ui::Check(&page, "AuditTrailCheckBox", QStringLiteral("Audit"));
  EXPECT_EQ(rows.Row(box), box);
  QLineEdit *name = rows.Row(QStringLiteral("Name"), ui::Edit(&page, "NameEdit"));
  QFormLayout *layout = rows.Layout();
  // The checks below read items out of this layout, so the test stops here if the layout or the
  // number of rows is wrong.
  ASSERT_EQ(page.layout(), layout);
  ASSERT_EQ(layout->rowCount(), 3);
  // Only for rows that have a caption: itemAt gives null for a missing label, and the lambda would
  // then follow a null pointer. Row 1 is such a row and is checked without it.
  const auto label = [&](int row) {
    return qobject_cast<QLabel *>(layout->itemAt(row, QFormLayout::LabelRole)->widget());
  };
  ASSERT_NE(label(0), nullptr);
  EXPECT_EQ(label(0)->text(), QStringLiteral("Period"));
  EXPECT_EQ(label(0)->objectName(), QStringLiteral("PeriodLabel"));
  EXPECT_EQ(label(0)->parentWidget(), &page);
  EXPECT_EQ(layout->itemAt(0, QFormLayout::FieldRole)->widget(), period);
  EXPECT_EQ(layout->itemAt(1, QFormLayout::SpanningRole)->widget(), box);
  EXPECT_EQ(layout->itemAt(1, QFormLayout::LabelRole), nullptr);
  EXPECT_EQ(label(2)->text(), QStringLiteral("Name"));
  // The name argument was left out for this row, so its label has no object name.
  EXPECT_TRUE(label(2)->objectName().isEmpty());
  EXPECT_EQ(layout->itemAt(2, QFormLayout::FieldRole)->widget(), name);
}

TEST(DialogChrome, MemoKeepsItsLengthForWhatIsTypedOrPasted)
{
  QWidget parent;
  QPlainTextEdit *memo = ui::Memo(&parent, "NoteMemo", 5);
  EXPECT_EQ(memo->objectName(), QStringLiteral("NoteMemo"));
  QTest::keyClicks(memo, QStringLiteral("abcdefg"));
  EXPECT_EQ(memo->toPlainText(), QStringLiteral("abcde")) << "typing stops at the limit";
  // Typed in the middle: the text before the cursor and after it stay.
  memo->setPlainText(QStringLiteral("abd"));
  QTextCursor cursor = memo->textCursor();
  // Between the b and the d.
  cursor.setPosition(2);
  memo->setTextCursor(cursor);
  // Three characters are there and five are allowed, so two of the four inserted fit: "c" and "X".
  // The cut falls on the new text, and the d behind the cursor is kept.
  memo->insertPlainText(QStringLiteral("cXYZ"));
  EXPECT_EQ(memo->toPlainText(), QStringLiteral("abcXd"));
  memo->setPlainText(QStringLiteral("123456789"));
  EXPECT_EQ(memo->toPlainText(), QStringLiteral("123456789"))
      << "a longer text the program sets is shown whole";
  // No length given, so no limit applies.
  QPlainTextEdit *unlimited = ui::Memo(&parent, "FreeMemo");
  unlimited->setPlainText(QString(3000, QLatin1Char('x')));
  EXPECT_EQ(unlimited->toPlainText().size(), 3000);
}

TEST(DialogChrome, KeyPressHandlerSwallowsTheKeysItAnswersTrueFor)
{
  QWidget parent;
  auto *edit = new QLineEdit(&parent);
  QStringList seen;
  // Answering true swallows the key, false lets the edit have it. All three keys are asked about,
  // including those that pass.
  ui::OnKeyPress(edit, [&](QKeyEvent *event) {
    seen << event->text();
    return event->text() == QStringLiteral("x");
  });
  QTest::keyClicks(edit, QStringLiteral("axb"));
  EXPECT_EQ(edit->text(), QStringLiteral("ab"));
  EXPECT_EQ(seen, QStringList({"a", "x", "b"}));
}

// A key filter filters characters: the editing keys, the dialog's keys and the shortcuts never reach
// it, and do in the edit and its dialog what they do elsewhere.
TEST(DialogChrome, AKeyFilterNeverTakesEditingOrDialogKeys)
{
  QWidget parent;
  auto *edit = new QLineEdit(QStringLiteral("abc"), &parent);
  auto *next = new QLineEdit(&parent);
  QStringList asked;
  // Refuses every character but b and c. The a already in the edit was put there by the program
  // and is not questioned.
  ui::OnKeyPress(edit, [&](QKeyEvent *event) {
    asked << event->text();
    return event->text() != QStringLiteral("b") && event->text() != QStringLiteral("c");
  });
  // The focus checks and the move by Tab need an active window.
  ASSERT_TRUE(testsupport::showActive(&parent));
  edit->setFocus();
  QTest::keyClicks(edit, QStringLiteral("x"));
  EXPECT_EQ(edit->text(), QStringLiteral("abc")) << "a character refused";
  edit->setCursorPosition(3);
  // From "abc", Home and Delete take away the a. End, Left and Backspace then remove the b and
  // leave "c". None of these keys may show up in the list of characters asked about.
  QTest::keyClick(edit, Qt::Key_Home);
  EXPECT_EQ(edit->cursorPosition(), 0);
  QTest::keyClick(edit, Qt::Key_Delete);
  EXPECT_EQ(edit->text(), QStringLiteral("bc"));
  QTest::keyClick(edit, Qt::Key_End);
  QTest::keyClick(edit, Qt::Key_Left);
  QTest::keyClick(edit, Qt::Key_Backspace);
  EXPECT_EQ(edit->text(), QStringLiteral("c"));
  // Undo brings the b back without asking the filter, as the final list shows: it has just one b,
  // and that comes from the paste.
  QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(edit->text(), QStringLiteral("bc"));
  QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(edit->selectedText(), QStringLiteral("bc"));
  QTest::keyClick(edit, Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(edit->text(), QString());
  // The clipboard holds "bc" from the cut before. The filter is asked about each character in turn
  // and lets both in.
  QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(edit->text(), QStringLiteral("bc"));
  bool returned = false;
  QObject::connect(edit, &QLineEdit::returnPressed, edit, [&] { returned = true; });
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_TRUE(returned);
  // Tab leaves for the second edit, so the filter does not trap the focus.
  QTest::keyClick(edit, Qt::Key_Tab);
  EXPECT_TRUE(next->hasFocus());
  // The paste was held to the filter as its characters are typed.
  EXPECT_EQ(asked, QStringList({"x", "b", "c"})) << "asked about characters only";
}

// A key binding takes the keys it names, with their modifiers, and no other.
TEST(DialogChrome, AKeyBindingTakesOnlyTheKeysItNames)
{
  QWidget parent;
  auto *edit = new QLineEdit(QStringLiteral("abc"), &parent);
  QStringList taken;
  // Here true means that the binding has used up the key, so the edit never sees it.
  ui::OnKeys(edit, {Qt::Key_Return, Qt::CTRL | Qt::Key_Up}, [&](QKeyEvent *event) {
    taken << QKeySequence(event->keyCombination()).toString();
    return true;
  });
  // The bound keys can be read back, in the order they were given.
  EXPECT_EQ(ui::BoundKeys(edit), (QList<QKeyCombination>{Qt::Key_Return, Qt::CTRL | Qt::Key_Up}));
  bool returned = false;
  QObject::connect(edit, &QLineEdit::returnPressed, edit, [&] { returned = true; });
  QTest::keyClick(edit, Qt::Key_Return);
  QTest::keyClick(edit, Qt::Key_Up, Qt::ControlModifier);
  // Up without Ctrl is another combination than the one bound, so it does not appear in the list.
  QTest::keyClick(edit, Qt::Key_Up);
  QTest::keyClick(edit, Qt::Key_Home);
  QTest::keyClick(edit, Qt::Key_Delete);
  EXPECT_EQ(taken, QStringList({"Return", "Ctrl+Up"}));
  // The binding took Return before the edit could act on it, so its signal never came.
  EXPECT_FALSE(returned);
  // Home and Delete are not bound and still edit: the a is gone.
  EXPECT_EQ(edit->text(), QStringLiteral("bc"));
}

} // namespace
