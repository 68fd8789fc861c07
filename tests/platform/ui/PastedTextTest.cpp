#include "platform/ui/PastedText.h"

#include "platform/rtl/Beep.h"
#include "platform/ui/DialogChrome.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/WholeNumberKeys.h"
#include "tests/support/ui/Pasting.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>

using testsupport::PasteInto;
using testsupport::PasteWays;
using testsupport::Scripted;
using testsupport::TPasteWay;

namespace {

// Digits only, as a dialog filters them: a refused key beeps.
bool refusedDigit(QKeyEvent *event)
{
  const QString typed = event->text();
  if (typed.size() != 1 || !typed[0].isPrint() || typed[0].isDigit())
    return false;
  Beep();
  return true;
}

QString textOf(const QWidget *edit)
{
  if (const auto *line = qobject_cast<const QLineEdit *>(edit))
    return line->text();
  return static_cast<const QPlainTextEdit *>(edit)->toPlainText();
}

// A text each way of pasting brings in, and one each refuses as its key would be refused: the
// edit keeps its text and the refusal is told once, whatever the paste's length.
TEST(PastedText, APasteIntoAFilteredEditIsHeldToTheFilterWhicheverWayItComes)
{
  for (const TPasteWay way : PasteWays) {
    SCOPED_TRACE(testsupport::NameOf(way));
    QWidget parent;
    auto *edit = new QLineEdit(QStringLiteral("12"), &parent);
    ui::OnKeyPress(edit, refusedDigit);
    edit->setCursorPosition(2);
    Scripted().EndTest();
    PasteInto(edit, QStringLiteral("-5"), way);
    EXPECT_EQ(edit->text(), "12");
    EXPECT_EQ(Scripted().Beeps(), 1);
    PasteInto(edit, QStringLiteral("AB-9999"), way);
    EXPECT_EQ(edit->text(), "12");
    EXPECT_EQ(Scripted().Beeps(), 2) << "one refusal, one beep";
    PasteInto(edit, QStringLiteral("34"), way);
    EXPECT_EQ(edit->text().size(), 4) << edit->text().toStdString();
    EXPECT_EQ(Scripted().Beeps(), 2);
    Scripted().EndTest();
  }
}

// The keys a filter swallows besides typed characters (Enter, Tab, the arrows) are commands: a
// paste asks the filter about the characters it holds only. (The tab, which no key types into a
// line edit, then refuses the paste.)
TEST(PastedText, TheFilterIsAskedAboutEachCharacterAsTheKeyThatTypesIt)
{
  QWidget parent;
  auto *edit = new QLineEdit(&parent);
  QStringList asked;
  ui::OnKeyPress(edit, [&](QKeyEvent *event) {
    asked << QStringLiteral("%1:%2").arg(event->text()).arg(event->key(), 0, 16);
    return false;
  });
  QApplication::clipboard()->setText(QStringLiteral("a1\t-"));
  ui::Paste(edit);
  EXPECT_EQ(asked, (QStringList{"a:41", "1:31", "-:2d"}));
  EXPECT_EQ(edit->text(), QString());
  asked.clear();
  QApplication::clipboard()->setText(QStringLiteral("a1-"));
  ui::Paste(edit);
  EXPECT_EQ(asked, (QStringList{"a:41", "1:31", "-:2d"}));
  EXPECT_EQ(edit->text(), QStringLiteral("a1-"));
  Scripted().EndTest();
}

// No paste brings in a character that typing never enters: typing enters printable characters
// (a surrogate pair of one too), formatting ones and those of private use into any edit, and line
// breaks, and a tab where Tab types one, into a multi-line edit. Whichever way it comes, a paste
// holding any other is refused whole with a beep, in a line edit, the edit of a combo box and a
// multi-line edit alike; without a filter of keys or a rule of their own.
TEST(PastedText, APasteHoldingACharacterTypingNeverEntersIsRefusedWholeWithABeep)
{
  ui::HoldEveryPaste();
  const QString a = QStringLiteral("a");
  const QChar high(0xD83D);
  const QChar low(0xDE00);
  const QChar nul(0);
  enum TEdit { Line, Combo, Memo, TabbingMemo };
  const struct {
    const char *name;
    QString text;
    bool taken[4]; // by the line edit, the combo box, the memo, the memo whose Tab moves the focus
  } cases[] = {
      {"NUL and U+0001 amid text, a lone surrogate",
       QStringLiteral("Q") + nul + QChar(1) + high + QStringLiteral("Z7"),
       {false, false, false, false}},
      {"NUL", a + nul, {false, false, false, false}},
      {"U+0001", a + QChar(1), {false, false, false, false}},
      {"DEL", a + QChar(0x7F), {false, false, false, false}},
      {"next line U+0085", a + QChar(0x85), {false, false, false, false}},
      {"vertical tab", a + QChar(0x0B), {false, false, false, false}},
      {"a lone high surrogate", a + high + a, {false, false, false, false}},
      {"a lone low surrogate", a + low, {false, false, false, false}},
      {"a reversed pair", a + low + high, {false, false, false, false}},
      {"a noncharacter", a + QChar(0xFFFF), {false, false, false, false}},
      {"the text format's frame mark U+FDD0", a + QChar(0xFDD0), {false, false, false, false}},
      {"line feed", QStringLiteral("a\nb"), {false, false, true, true}},
      {"carriage return and line feed", QStringLiteral("a\r\nb"), {false, false, true, true}},
      {"line separator", a + QChar(QChar::LineSeparator) + a, {false, false, true, true}},
      {"paragraph separator", a + QChar(QChar::ParagraphSeparator) + a, {false, false, true, true}},
      {"tab", QStringLiteral("a\tb"), {false, false, true, false}},
      {"a surrogate pair of an emoji", a + high + low, {true, true, true, true}},
      {"a zero-width joiner and a direction mark",
       a + QChar(0x200D) + QChar(0x200F),
       {true, true, true, true}},
      {"private use", a + QChar(0xE000), {true, true, true, true}},
      {"accented letters, a no-break space, a euro",
       QStringLiteral("\u00E9\u00A0\u20AC"),
       {true, true, true, true}},
  };
  for (const TPasteWay way : PasteWays) {
    SCOPED_TRACE(testsupport::NameOf(way));
    QWidget parent;
    parent.resize(300, 200);
    auto *line = new QLineEdit(&parent);
    auto *combo = new QComboBox(&parent);
    combo->setEditable(true);
    combo->resize(200, 30);
    auto *memo = new QPlainTextEdit(&parent);
    auto *tabbing = new QPlainTextEdit(&parent);
    tabbing->setTabChangesFocus(true);
    for (QPlainTextEdit *m : {memo, tabbing})
      m->resize(200, 100);
    QWidget *const edits[] = {line, combo->lineEdit(), memo, tabbing};
    for (const auto &c : cases) {
      SCOPED_TRACE(c.name);
      for (const TEdit e : {Line, Combo, Memo, TabbingMemo}) {
        QWidget *edit = edits[e];
        SCOPED_TRACE(edit->metaObject()->className() + std::string(e == Combo ? " of a combo box" : "") +
                     (e == TabbingMemo ? " whose Tab moves the focus" : ""));
        if (auto *l = qobject_cast<QLineEdit *>(edit))
          l->setText(QStringLiteral("12"));
        else
          static_cast<QPlainTextEdit *>(edit)->setPlainText(QStringLiteral("12"));
        Scripted().ClearRequests();
        PasteInto(edit, c.text, way);
        if (c.taken[e]) {
          EXPECT_NE(textOf(edit), "12");
          EXPECT_EQ(Scripted().Beeps(), 0);
        } else {
          EXPECT_EQ(textOf(edit), "12");
          EXPECT_EQ(Scripted().Beeps(), 1);
        }
        EXPECT_EQ(ui::TakesPaste(edit, c.text), c.taken[e]);
      }
    }
    Scripted().EndTest();
  }
}

// Filters installed later see a key first; so they are asked first about a pasted character, and
// the first that refuses it tells it alone.
TEST(PastedText, TheFilterInstalledLastIsAskedFirstAndTheFirstRefusalIsTheOnlyOneTold)
{
  QWidget parent;
  auto *edit = new QLineEdit(&parent);
  QStringList told;
  ui::OnKeyPress(edit, [&](QKeyEvent *event) {
    if (event->text() != QStringLiteral("x"))
      return false;
    told << QStringLiteral("letter");
    return true;
  });
  ui::RefuseFractions(edit);
  Scripted().EndTest();
  QApplication::clipboard()->setText(QStringLiteral("7.5x"));
  ui::Paste(edit);
  EXPECT_EQ(edit->text(), QString());
  EXPECT_EQ(Scripted().Beeps(), 1) << "the point's beep";
  EXPECT_TRUE(told.isEmpty());
  QApplication::clipboard()->setText(QStringLiteral("x.5"));
  ui::Paste(edit);
  EXPECT_EQ(edit->text(), QString());
  EXPECT_EQ(Scripted().Beeps(), 1);
  EXPECT_EQ(told, QStringList{"letter"});
  QApplication::clipboard()->setText(QStringLiteral("75"));
  ui::Paste(edit);
  EXPECT_EQ(edit->text(), QStringLiteral("75"));
  Scripted().EndTest();
}

// A whole-number edit takes no pasted fraction: typed, its point beeps; pasted, it does too and
// nothing is pasted.
TEST(PastedText, AWholeNumberEditRefusesAPastedFractionWithTheBeepOfItsPoint)
{
  for (const TPasteWay way : PasteWays) {
    SCOPED_TRACE(testsupport::NameOf(way));
    QWidget parent;
    auto *edit = ui::DigitsEdit(&parent, "DaysEdit", 0, QStringLiteral("3"));
    Scripted().EndTest();
    for (const QString &fraction : {QStringLiteral("7.5"), QStringLiteral("1,000")}) {
      edit->selectAll();
      PasteInto(edit, fraction, way);
      EXPECT_EQ(edit->text(), "3") << fraction.toStdString();
    }
    EXPECT_EQ(Scripted().Beeps(), 2);
    Scripted().EndTest();
  }
}

// A digits edit showing a number it would not take (a negative one another program stored) is
// held to its validator by a paste, as it is by the keys: a pasted sign or letter is refused with a
// beep, pasted digits replace the number.
TEST(PastedText, AnEditShowingATextItsValidatorRefusesIsHeldToItByAPaste)
{
  for (const TPasteWay way : PasteWays) {
    SCOPED_TRACE(testsupport::NameOf(way));
    QWidget parent;
    auto *edit = ui::DigitsEdit(&parent, "AgeEdit", 4);
    edit->setText(QStringLiteral("-9999"));
    Scripted().EndTest();
    for (const QString &refused : {QStringLiteral("1a"), QStringLiteral("-1")}) {
      edit->selectAll();
      PasteInto(edit, refused, way);
      EXPECT_EQ(edit->text(), "-9999") << refused.toStdString();
    }
    EXPECT_EQ(Scripted().Beeps(), 2);
    // A drop goes to the left end, not over the selection.
    if (way != TPasteWay::Drop) {
      edit->selectAll();
      PasteInto(edit, QStringLiteral("12"), way);
      EXPECT_EQ(edit->text(), "12");
    }
    Scripted().EndTest();
  }
}

// A memo whose Enter starts no line takes no pasted line break; other text passes.
TEST(PastedText, AMemoThatTakesNoLineBreaksRefusesAPastedOne)
{
  for (const TPasteWay way : PasteWays) {
    SCOPED_TRACE(testsupport::NameOf(way));
    QWidget parent;
    auto *memo = new QPlainTextEdit(QStringLiteral("Note"), &parent);
    parent.resize(200, 100);
    memo->resize(200, 100);
    ui::OnKeys(memo, {Qt::Key_Return}, [](QKeyEvent *) { return true; });
    ui::RefusePastedLineBreaks(memo);
    Scripted().EndTest();
    for (const QString &lines : {QStringLiteral("a\nb"), QStringLiteral("a\r\nb"), QStringLiteral("a") + QChar(QChar::ParagraphSeparator) + QStringLiteral("b")}) {
      PasteInto(memo, lines, way);
      EXPECT_EQ(textOf(memo), "Note");
    }
    PasteInto(memo, QStringLiteral("ab"), way);
    EXPECT_EQ(textOf(memo).size(), 6);
    EXPECT_EQ(Scripted().Beeps(), 0) << "as silently as Enter";
    Scripted().EndTest();
  }
}

// An Edit menu's Paste is held as the edit's own is; an edit without rules pastes anything, and a
// read-only one nothing.
TEST(PastedText, AnEditMenusPasteIsHeldToTheEditsRules)
{
  QWidget parent;
  auto *filtered = new QLineEdit(&parent);
  ui::OnKeyPress(filtered, refusedDigit);
  auto *free = new QLineEdit(&parent);
  auto *readOnly = new QLineEdit(&parent);
  readOnly->setReadOnly(true);
  ui::OnKeyPress(readOnly, refusedDigit);
  Scripted().EndTest();
  QApplication::clipboard()->setText(QStringLiteral("5a"));
  for (QLineEdit *edit : {filtered, free, readOnly})
    ui::Paste(edit);
  EXPECT_EQ(filtered->text(), QString());
  EXPECT_EQ(free->text(), QStringLiteral("5a"));
  EXPECT_EQ(readOnly->text(), QString());
  EXPECT_EQ(Scripted().Beeps(), 1);
  EXPECT_FALSE(ui::TakesPaste(filtered, QStringLiteral("x")));
  EXPECT_TRUE(ui::TakesPaste(free, QStringLiteral("x")));
  Scripted().EndTest();
}

// An edit that types its pastes gets each paste its rules take to type, whichever way it comes, in
// place of its own paste; a paste they refuse never reaches it. It takes no drops.
TEST(PastedText, AnEditThatTypesItsPastesGetsEachTakenOneToType)
{
  ui::HoldEveryPaste();
  QWidget parent;
  auto *edit = new QLineEdit(QStringLiteral("12"), &parent);
  ui::OnKeyPress(edit, refusedDigit);
  QStringList typed;
  ui::TypePastes(edit, [&](const QString &text) { typed << text; });
  EXPECT_FALSE(edit->acceptDrops());
  Scripted().EndTest();
  for (const TPasteWay way : {TPasteWay::CtrlV, TPasteWay::ShiftInsert, TPasteWay::ContextMenu}) {
    for (const QString &text : {QStringLiteral("34"), QStringLiteral("5a"), QStringLiteral("3") + QChar(0)})
      PasteInto(edit, text, way);
  }
  QApplication::clipboard()->setText(QStringLiteral("56"));
  ui::Paste(edit);
  EXPECT_EQ(typed, (QStringList{"34", "34", "34", "56"}));
  EXPECT_EQ(edit->text(), "12");
  EXPECT_EQ(Scripted().Beeps(), 6);
  Scripted().EndTest();
}

// A filter of an edit's keys that was given no rule for pastes (an event filter of the dialog's
// own, the edit's own key handling): a paste is put to it as typing is, each way, and a text
// holding a key it refuses is refused whole and told once, as the key typed is.
class TSignFilter final : public QObject {
public:
  using QObject::QObject;

protected:
  bool eventFilter(QObject *, QEvent *event) override
  {
    if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent *>(event)->text() != QStringLiteral("-"))
      return false;
    Beep();
    return true;
  }
};

class TLetterRefusingEdit final : public QLineEdit {
public:
  using QLineEdit::QLineEdit;

protected:
  void keyPressEvent(QKeyEvent *event) override
  {
    if (event->text().size() == 1 && event->text()[0].isLetter()) {
      Beep();
      event->accept();
      return;
    }
    QLineEdit::keyPressEvent(event);
  }
};

// The keys that reach the parent of the edits.
class TKeysSeen final : public QWidget {
public:
  QStringList Seen;

protected:
  void keyPressEvent(QKeyEvent *event) override { Seen << event->text(); }
};

TEST(PastedText, AnEditsKeyFilterWithoutARuleHoldsAPasteAsItHoldsTyping)
{
  ui::HoldEveryPaste();
  for (const TPasteWay way : PasteWays) {
    SCOPED_TRACE(testsupport::NameOf(way));
    TKeysSeen parent;
    auto *signless = new QLineEdit(QStringLiteral("12"), &parent);
    signless->installEventFilter(new TSignFilter(signless));
    auto *letterless = new TLetterRefusingEdit(QStringLiteral("12"), &parent);
    const std::pair<QLineEdit *, QString> refused[] = {{signless, QStringLiteral("-5")},
                                                       {letterless, QStringLiteral("AB-9999")}};
    for (const auto &[edit, text] : refused) {
      Scripted().EndTest();
      QTest::keyClicks(edit, text.left(1));
      ASSERT_EQ(edit->text(), "12") << "typing refuses it";
      Scripted().EndTest();
      edit->selectAll();
      PasteInto(edit, text, way);
      EXPECT_EQ(edit->text(), "12") << text.toStdString();
      EXPECT_EQ(Scripted().Beeps(), 1) << text.toStdString();
      // What typing takes is pasted, and put to the filters leaves no key elsewhere.
      edit->selectAll();
      PasteInto(edit, QStringLiteral("34"), way);
      EXPECT_EQ(edit->text().size(), way == TPasteWay::Drop ? 4 : 2) << edit->text().toStdString();
      EXPECT_TRUE(edit->text().contains(QStringLiteral("34"))) << edit->text().toStdString();
      EXPECT_FALSE(edit->isReadOnly());
    }
    EXPECT_TRUE(parent.Seen.isEmpty()) << parent.Seen.join(QLatin1Char(' ')).toStdString();
    Scripted().EndTest();
  }
}

// A paste taken after its keys were put to the filters is undone in one step, as any paste.
TEST(PastedText, ATakenPasteIsUndoneAsAPaste)
{
  ui::HoldEveryPaste();
  QWidget parent;
  auto *edit = new QLineEdit(&parent);
  edit->installEventFilter(new TSignFilter(edit));
  QTest::keyClicks(edit, QStringLiteral("7"));
  edit->setModified(false);
  PasteInto(edit, QStringLiteral("89"), TPasteWay::ShiftInsert);
  EXPECT_EQ(edit->text(), "789");
  EXPECT_TRUE(edit->isModified());
  edit->undo();
  EXPECT_EQ(edit->text(), "7");
  Scripted().EndTest();
}

} // namespace
