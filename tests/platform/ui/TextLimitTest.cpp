/*
 * Checks how the length of an edit's text is limited, in code points or in UTF-8 bytes. The
 * counting and cutting functions are tested first on plain strings; the later tests attach a limit
 * to a QLineEdit or QPlainTextEdit and then type, paste or set text. What the user enters is held
 * to the width, while a longer text set by the program stays whole. A limit can also be attached
 * before its width is known, and it holds nothing back until the width is set.
 */
#include "platform/ui/TextLimit.h"
#include "platform/ui/KeyRefusal.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QTest>
#include <gtest/gtest.h>

namespace {

constexpr TTextWidth bytes(int length)
{
  return {length, TLengthUnit::Utf8Bytes};
}
constexpr TTextWidth characters(int length)
{
  return {length, TLengthUnit::Characters};
}

// Types the text key by key, letters beyond ASCII too.
void type(QWidget *edit, const QString &text)
{
  // This goes by UTF-16 units, so a character outside the BMP would arrive as two key presses; the
  // texts typed here hold none.
  for (const QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(edit, &press);
  }
}

TEST(TextLimit, LengthsCountCodePointsOrUtf8Bytes)
{
  const QString text =
      QString::fromUtf8("Bü€\xF0\x9F\x93\x9A"); // B, u-umlaut, euro, a book (outside the BMP)
  EXPECT_EQ(LengthIn(text, TLengthUnit::Characters), 4);
  EXPECT_EQ(LengthIn(text, TLengthUnit::Utf8Bytes), 1 + 2 + 3 + 4);
  EXPECT_EQ(LengthIn(QString(), TLengthUnit::Utf8Bytes), 0);
}

TEST(TextLimit, ACutTakesWhatStandsBeforeThePositionThenTheEndAndNeverHalfACharacter)
{
  // Both positions are cursor positions in UTF-16 units, whatever unit the width counts in.
  struct Case {
    const char *name;
    const char *text;
    int position;
    TTextWidth width;
    const char *kept;
    int keptPosition;
  };
  // In "abXYZcd" two characters are too many, so Y and Z before the cursor go and it moves from 5
  // to 3. In "abcdef" three are too many but only two stand before the cursor: a and b go, then f
  // from the end. The book takes two positions, so the cursor behind it stands at 3 though only
  // two characters are kept. With four bytes allowed, "a" and the book are one byte over, and the
  // whole book goes.
  const Case cases[] = {
      {"fits", "abcde", 5, bytes(5), "abcde", 5},
      {"typed at the end", "abcdef", 6, characters(5), "abcde", 5},
      {"pasted in the middle", "abXYZcd", 5, characters(5), "abXcd", 3},
      {"set by the program, cursor at the start", "123456789", 0, characters(5), "12345", 0},
      {"more than what was inserted", "abcdef", 2, characters(3), "cde", 0},
      {"a two-byte character does not fit one byte", "abcü", 4, bytes(4), "abc", 3},
      {"three-byte characters", "€€€", 3, bytes(7), "€€", 2},
      {"a character outside the BMP is one character",
       "a\xF0\x9F\x93\x9A"
       "b",
       4, characters(2), "a\xF0\x9F\x93\x9A", 3},
      {"and four bytes, cut whole", "a\xF0\x9F\x93\x9A", 3, bytes(4), "a", 1},
      {"width nought", "abc", 3, bytes(0), "", 0},
  };
  for (const Case &c : cases) {
    QString text = QString::fromUtf8(c.text);
    int position = c.position;
    // CutToFit changes the text and the position in place and returns whether it took anything
    // away.
    const bool cut = CutToFit(text, position, c.width);
    EXPECT_EQ(text, QString::fromUtf8(c.kept)) << c.name;
    EXPECT_EQ(position, c.keptPosition) << c.name;
    EXPECT_EQ(cut, text != QString::fromUtf8(c.text)) << c.name;
  }
}

TEST(TextLimit, ALineEditStopsTypingAndCutsAPasteAtTheWidth)
{
  QWidget parent;
  auto *edit = new QLineEdit(&parent);
  LimitText(edit, bytes(6));
  // B, c, h and e take one byte each and the umlaut two, which makes six; the next letter is
  // already too much.
  type(edit, QString::fromUtf8("Büchereien"));
  EXPECT_EQ(edit->text(), QString::fromUtf8("Büche")) << "six bytes";
  edit->clear();
  QApplication::clipboard()->setText(QStringLiteral("Regal 1234"));
  edit->paste();
  EXPECT_EQ(edit->text(), QStringLiteral("Regal "));
  // Pasted into the middle: what is around the cursor stays.
  edit->setText(QStringLiteral("ab"));
  edit->setCursorPosition(1);
  // The clipboard still holds "Regal 1234". "ab" leaves four of the six bytes free, so "Rega" goes
  // in and the b behind the cursor is kept.
  edit->paste();
  EXPECT_EQ(edit->text(), QStringLiteral("aRegab"));
  EXPECT_EQ(TextLimitOf(edit)->Width(), bytes(6));
  EXPECT_TRUE(TextLimitOf(edit)->Column().isEmpty());
}

TEST(TextLimit, AValidatorTheEditHadStillRefusesWhatItRefused)
{
  QWidget parent;
  auto *edit = new QLineEdit(&parent);
  auto *digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit);
  edit->setValidator(digits);
  // The validator has to be on the edit before the limit is attached; the limit then hands it back
  // as Inner().
  LimitText(edit, characters(3));
  // The letters fall to the validator and the 4 to the limit, as three digits are in by then.
  QTest::keyClicks(edit, QStringLiteral("1a2b34"));
  EXPECT_EQ(edit->text(), QStringLiteral("123"));
  // A limit set again replaces the first and keeps the validator.
  LimitText(edit, characters(4));
  QTest::keyClicks(edit, QStringLiteral("x45"));
  EXPECT_EQ(edit->text(), QStringLiteral("1234"));
  EXPECT_EQ(TextLimitOf(edit)->Inner(), digits);
  // Setting a limit again must not pile up a second TTextLimit under the edit.
  EXPECT_EQ(edit->findChildren<TTextLimit *>().size(), 1);
}

TEST(TextLimit, AMemoCutsTypingAndPastesInBytes)
{
  QWidget parent;
  auto *memo = new QPlainTextEdit(&parent);
  LimitText(memo, bytes(7));
  // The umlaut and the sharp s take two bytes each, so "Grüße" fills all seven and the space is
  // refused.
  type(memo, QString::fromUtf8("Grüße aus"));
  EXPECT_EQ(memo->toPlainText(), QString::fromUtf8("Grüße")) << "seven bytes";
  memo->setPlainText(QStringLiteral("a\nb"));
  QTextCursor cursor = memo->textCursor();
  cursor.setPosition(2);
  memo->setTextCursor(cursor);
  // The three bytes already there, line break included, leave room for four: one euro sign of
  // three bytes fits, a second does not. The cursor ends up behind the one that went in.
  memo->insertPlainText(QString::fromUtf8("€€€"));
  EXPECT_EQ(memo->toPlainText(), QString::fromUtf8("a\n€b"));
  EXPECT_EQ(memo->textCursor().position(), 3);
}

// A text cut to its width is told below the edit, in the unit the width counts: a limit in bytes
// holds fewer letters of another script than its number says. Nothing is told while the text fits.
TEST(TextLimit, ACutIsToldBelowTheEdit)
{
  struct Case {
    const char *name;
    bool memo;
    TTextWidth width;
    const char *fits;
    const char *typed;
    const char *kept;
  };
  // Cyrillic and Greek letters take two bytes, so an odd width leaves one byte unused: nine bytes
  // hold four letters, eleven hold five. The Latin case counts characters and fills its width of
  // 13 exactly.
  const Case cases[] = {
      {"Cyrillic in a line edit", false, bytes(9), "\u041C\u0438\u0440",
       "\u041C\u0438\u0440\u043E\u0432\u043E\u0439", "\u041C\u0438\u0440\u043E"},
      {"Greek in a memo", true, bytes(11), "\u0391\u03B8", "\u0391\u03B8\u03AE\u03BD\u03B1\u03B9",
       "\u0391\u03B8\u03AE\u03BD\u03B1"},
      {"Latin in characters", false, characters(13), "Regal", "Regalbuchstaben", "Regalbuchstab"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    QWidget parent;
    // The cast gives both branches one type; pointers to the two edit classes have no common type
    // of their own accord.
    QWidget *edit = c.memo ? static_cast<QWidget *>(new QPlainTextEdit(&parent)) : new QLineEdit(&parent);
    LimitText(edit, c.width);
    const auto text = [&] {
      return c.memo ? static_cast<QPlainTextEdit *>(edit)->toPlainText()
                    : static_cast<QLineEdit *>(edit)->text();
    };
    type(edit, QString::fromUtf8(c.fits));
    // The widths differ from case to case, so a tip still up from the case before would not pass
    // for this one's.
    EXPECT_NE(ui::RefusedKeyTip(), CutToWidthText(c.width)) << "it fits";
    if (c.memo)
      static_cast<QPlainTextEdit *>(edit)->clear();
    else
      static_cast<QLineEdit *>(edit)->clear();
    type(edit, QString::fromUtf8(c.typed));
    EXPECT_EQ(text(), QString::fromUtf8(c.kept));
    EXPECT_EQ(ui::RefusedKeyTip(), CutToWidthText(c.width));
  }
  EXPECT_EQ(CutToWidthText(bytes(9)),
            "This field holds 9 bytes: the text was cut to fit. A letter or sign outside the "
            "basic Latin ones takes two to four bytes.");
}

// A text the program shows (a stored value longer than a stated limit) is shown and kept whole;
// the user may shorten it but not make it longer, and what he types or pastes is cut to the limit.
TEST(TextLimit, ATextTheProgramSetsIsNeverCutOnlyWhatIsTypedOrPasted)
{
  QWidget parent;
  auto *edit = new QLineEdit(&parent);
  LimitText(edit, characters(4));
  auto *memo = new QPlainTextEdit(&parent);
  LimitText(memo, bytes(4));
  for (const QString &stored : {QStringLiteral("12345"), QStringLiteral("-1000")}) {
    edit->setText(stored);
    EXPECT_EQ(edit->text(), stored);
  }
  memo->setPlainText(QString::fromUtf8("Grüße"));
  EXPECT_EQ(memo->toPlainText(), QString::fromUtf8("Grüße"));

  edit->setText(QStringLiteral("123456"));
  edit->setCursorPosition(2);
  // Six characters are already over the limit of four. The digit is refused outright, and nothing
  // already in the edit makes way for it.
  QTest::keyClicks(edit, QStringLiteral("7"));
  EXPECT_EQ(edit->text(), QStringLiteral("123456")) << "a digit typed into it is refused";
  QTest::keyClick(edit, Qt::Key_Backspace);
  EXPECT_EQ(edit->text(), QStringLiteral("13456"));
  // Five characters are left, still over the limit, and that shorter length is now the most the
  // edit takes.
  QTest::keyClicks(edit, QStringLiteral("2"));
  EXPECT_EQ(edit->text(), QStringLiteral("13456")) << "shortened, it may not grow again";
  edit->selectAll();
  QApplication::clipboard()->setText(QStringLiteral("987654"));
  // The five characters being replaced set the room here, not the limit of four, so only the 4 at
  // the end is lost.
  edit->paste();
  EXPECT_EQ(edit->text(), QStringLiteral("98765")) << "a paste over the whole of it is cut to its length";

  QTextCursor cursor = memo->textCursor();
  cursor.movePosition(QTextCursor::End);
  memo->setTextCursor(cursor);
  // The stored text takes seven bytes against a limit of four, so even one more byte is refused.
  type(memo, QStringLiteral("!"));
  EXPECT_EQ(memo->toPlainText(), QString::fromUtf8("Grüße"));
  // Once the memo is emptied no longer text stretches the limit: G, r and the umlaut fill the four
  // bytes, and the sharp s would need two more.
  memo->setPlainText(QString());
  type(memo, QString::fromUtf8("Grüße"));
  EXPECT_EQ(memo->toPlainText(), QString::fromUtf8("Grü")) << "four bytes";
}

TEST(TextLimit, AColumnLimitWaitsForItsWidthAndKeepsWhatTheEditHoldsThen)
{
  QWidget parent;
  auto *edit = new QLineEdit(QStringLiteral("abcdefgh"), &parent);
  // The table and column names come back in capitals, joined by a dot. Width() is empty until
  // SetWidth is called.
  TTextLimit *limit = LimitToColumn(edit, QStringLiteral("status_type"), QStringLiteral("descriptor"));
  EXPECT_EQ(limit->Column(), QStringLiteral("STATUS_TYPE.DESCRIPTOR"));
  EXPECT_FALSE(limit->Width());
  QTest::keyClicks(edit, QStringLiteral("ij"));
  EXPECT_EQ(edit->text(), QStringLiteral("abcdefghij")) << "no width yet: no limit";
  // A width that arrives late does not cut the ten letters already there; it takes hold once the
  // edit has been emptied.
  limit->SetWidth(characters(4));
  EXPECT_EQ(edit->text(), QStringLiteral("abcdefghij"));
  edit->setText(QString());
  QTest::keyClicks(edit, QStringLiteral("abcdef"));
  EXPECT_EQ(edit->text(), QStringLiteral("abcd"));
  // Controls that hold no free text take no limit.
  EXPECT_EQ(LimitText(&parent, characters(4)), nullptr);
  EXPECT_EQ(TextLimitOf(&parent), nullptr);
}

} // namespace
