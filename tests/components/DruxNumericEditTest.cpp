#include "components/DruxNumericEdit.h"
#include "components/DruxPercentEdit.h"
#include "foundation/StdContainers.h"
#include "platform/rtl/Beep.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/KeyRefusal.h"
#include "tests/components/EditTestSupport.h"
#include "tests/support/Printers.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <map>

namespace {

// A window with the edit under test and another edit to take the focus away.
template <typename TEdit> struct TEditWindow {
  QWidget Window;
  QLineEdit *Other = new QLineEdit(&Window);
  TEdit *Edit = new TEdit(&Window);

  TEditWindow()
  {
    auto *layout = new QVBoxLayout(&Window);
    layout->addWidget(Other);
    layout->addWidget(Edit);
  }
  bool Show()
  {
    if (!testsupport::showActive(&Window))
      return false;
    Other->setFocus(Qt::TabFocusReason);
    return Other->hasFocus();
  }
  void Enter() { Edit->setFocus(Qt::TabFocusReason); }
  void Leave() { Other->setFocus(Qt::TabFocusReason); }
};

struct TStep {
  std::string Key;
  QString After; // marked text after the key
};

struct TKeyCase {
  const char *Name;
  double Value;
  QString Start; // marked text before the first key ("" keeps the selection made on entry)
  std::vector<TStep> Steps;
  int Beeps = 0;
  int Decimals = 2;
  double MaxValue = 0;
  double MinValue = 0;
};

void PrintTo(const TKeyCase &c, std::ostream *os)
{
  *os << c.Name;
}

class NumericEditKeys : public testing::TestWithParam<TKeyCase> {};

TEST_P(NumericEditKeys, CaretAndTextAfterEachKey)
{
  const TKeyCase &c = GetParam();
  TEditWindow<TDruxNumericEdit> w;
  ASSERT_TRUE(w.Show());
  w.Edit->SetDecimalDigits(c.Decimals);
  w.Edit->SetMaxValue(c.MaxValue);
  w.Edit->SetMinValue(c.MinValue);
  w.Edit->SetValue(c.Value);
  w.Enter();
  ASSERT_TRUE(w.Edit->hasFocus());
  if (!c.Start.isEmpty())
    Mark(*w.Edit, c.Start);
  TBeepCounter beeps;
  for (const TStep &step : c.Steps) {
    Type(w.Edit, step.Key);
    EXPECT_EQ(Marked(*w.Edit), step.After) << "after " << step.Key;
  }
  EXPECT_EQ(beeps.Count(), c.Beeps);
}

const TKeyCase keyCases[] = {
    {"TypingReplacesTheSelectionMadeOnEntry", 0, "[0.00]", {{"5", "5|.00"}, {"3", "53|.00"}}},
    {"DigitBehindALoneLeadingZeroReplacesIt", 0, "0|.00", {{"7", "7|.00"}}},
    {"DigitInTheDecimalsOverwrites", 12.5, "12.|50", {{"9", "12.9|0"}, {"1", "12.91|"}}},
    {"DigitAtTheEndIsDropped", 12.5, "12.50|", {{"9", "12.50|"}}},
    {"DeletingASelectionAcrossTheSeparatorPutsItBack", 12.5, "1[2.5]0", {{"Del", "1|.00"}}},
    {"DeleteBeforeTheSeparatorOnlyMovesTheCaret", 12.5, "12|.50", {{"Del", "12.|50"}, {"BS", "12|.50"}}},
    {"BackspaceDeletesAndPadsTheDecimals", 12.55, "12.55|", {{"BS", "12.5|0"}, {"BS", "12.|00"}}},
    {"DeletingTheOnlyIntegerDigitLeavesALeadingZero", 5, "|5.00", {{"Del", "0|.00"}}},
    {"BackspaceAtTheStartDeletesNothing", 5, "|5.00", {{"BS", "|5.00"}}},
    {"DigitBeforeTheSeparatorInserts", 12.5, "12|.50", {{"4", "124|.50"}}},
    {"SeparatorMovesTheCaretBehindIt", 12.5, "", {{".", "12.|50"}, {"7", "12.7|0"}}},
    // A sign, a letter or a blank is no part of the number: each is refused with a beep and the hint.
    {"MinusAndLettersAreRefused", 12.5, "12|.50", {{"-", "12|.50"}, {"a", "12|.50"}, {" ", "12|.50"}}, 3},
    {"AnEighthIntegerDigitIsRefused", 1234567, "1234567|.00", {{"8", "1234567|.00"}}, 1},
    {"ADigitAboveTheMaximumIsRefused", 100, "100|.00", {{"0", "100|.00"}}, 1, 2, 100},
    {"UpToTheMaximumIsAccepted", 10, "10|.00", {{"0", "100|.00"}}, 0, 2, 100},
    {"ADigitBelowTheMinimumIsRefused", 0, "|0.00", {{"0", "|0.00"}, {"5", "5|0.00"}}, 1, 2, 0, 1},
    // Without decimals there is no separator to keep: digits insert and Backspace deletes.
    {"NoDecimalsInsertsBetweenDigits", 35, "3|5", {{"4", "34|5"}}, 0, 0},
    {"NoDecimalsBackspaceDeletes", 123, "12|3", {{"BS", "1|3"}}, 0, 0},
    {"NoDecimalsAtTheEnd", 123, "123|", {{"4", "1234|"}, {"BS", "123|"}, {"Del", "123|"}}, 0, 0},
    {"NoDecimalsLeadingZero", 0, "0|", {{"7", "7|"}}, 0, 0},
    // A whole number refuses a fraction as typed: the separator and the digits behind it beep.
    {"NoDecimalsRefusesTheSeparatorAndItsDigits",
     0,
     "",
     {{"1", "1|"}, {"2", "12|"}, {".", "12|"}, {"5", "12|"}, {"0", "12|"}},
     3,
     0},
    {"NoDecimalsTakesDigitsAgainAfterAnotherKey",
     12,
     "12|",
     {{".", "12|"}, {"BS", "1|"}, {"3", "13|"}},
     1,
     0},
};

INSTANTIATE_TEST_SUITE_P(NumericEdit, NumericEditKeys, testing::ValuesIn(keyCases),
                         [](const testing::TestParamInfo<TKeyCase> &info) { return info.param.Name; });

TEST(NumericEdit, CtrlASelectsTheWholeText)
{
  for (const int decimals : {0, 2}) {
    TEditWindow<TDruxNumericEdit> w;
    ASSERT_TRUE(w.Show());
    w.Edit->SetDecimalDigits(decimals);
    w.Edit->SetValue(50000);
    w.Enter();
    Mark(*w.Edit, decimals ? "500|00.00" : "500|00");
    QTest::keyClick(w.Edit, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(Marked(*w.Edit), decimals ? "[50000.00]" : "[50000]");
    Type(w.Edit, "125");
    EXPECT_EQ(w.Edit->Value(), 125) << decimals << " decimals";
  }
}

TEST(NumericEdit, CreatedRightAlignedWithZero)
{
  TDruxNumericEdit edit;
  EXPECT_EQ(edit.text(), "0.00");
  EXPECT_EQ(edit.DecimalDigits(), 2);
  EXPECT_EQ(edit.Precision(), 7);
  EXPECT_EQ(edit.MaxValue(), 0);
  EXPECT_EQ(edit.MinValue(), 0);
  EXPECT_TRUE(edit.alignment() & Qt::AlignRight);
}

TEST(NumericEdit, ValueFollowsTheTypedText)
{
  TEditWindow<TDruxNumericEdit> w;
  ASSERT_TRUE(w.Show());
  w.Enter();
  QTest::keyClick(w.Edit, '5');
  QTest::keyClick(w.Edit, '3');
  EXPECT_EQ(w.Edit->GetValue(), 53);
  QTest::keyClick(w.Edit, '.');
  QTest::keyClick(w.Edit, '2');
  EXPECT_EQ(w.Edit->GetValue(), 53.2);
  EXPECT_EQ(w.Edit->GetAsString(), "53.20") << "the text while focused";
  w.Leave();
  EXPECT_EQ(w.Edit->text(), "53.20");
  EXPECT_EQ(w.Edit->GetAsInteger(), 53);
}

// The edit makes its text of the keys itself; what the person types still counts as his, as in a
// line edit (its form asks before a way out drops it), and a value the program sets does not.
TEST(NumericEdit, TypedDigitsAndDeletesCountAsThePersonsText)
{
  TEditWindow<TDruxNumericEdit> w;
  ASSERT_TRUE(w.Show());
  w.Edit->SetValue(12);
  EXPECT_FALSE(w.Edit->isModified());
  w.Enter();
  QTest::keyClick(w.Edit, '5');
  EXPECT_TRUE(w.Edit->isModified());
  w.Edit->SetValue(7);
  EXPECT_FALSE(w.Edit->isModified()) << "set by the program";
  w.Enter();
  QTest::keyClick(w.Edit, Qt::Key_Backspace);
  EXPECT_TRUE(w.Edit->isModified());
}

// Esc undoes the typing and stops there, so that the dialog does not close on it unseen; only an
// Esc with nothing left to undo is the dialog's.
TEST(NumericEdit, EscRestoresTheValueAtFocusEntryAndOnlyThenGoesToTheWindow)
{
  TEditWindow<TDruxNumericEdit> w;
  ASSERT_TRUE(w.Show());
  w.Edit->SetValue(12.5);
  w.Enter();
  QTest::keyClick(w.Edit, '9');
  QTest::keyClick(w.Edit, Qt::Key_Backspace);
  QTest::keyClick(w.Edit, '4');
  ASSERT_EQ(w.Edit->text(), "4.00");

  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(w.Edit, &esc);
  EXPECT_TRUE(esc.isAccepted()) << "the Esc that undid the typing stays with the edit";
  EXPECT_EQ(Marked(*w.Edit), "[12.50]");
  EXPECT_EQ(w.Edit->GetValue(), 12.5);
  EXPECT_FALSE(w.Edit->isModified());

  QKeyEvent again(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(w.Edit, &again);
  EXPECT_FALSE(again.isAccepted()) << "with nothing to undo Esc reaches the dialog";
  EXPECT_EQ(w.Edit->text(), "12.50");

  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
  QApplication::sendEvent(w.Edit, &enter);
  EXPECT_FALSE(enter.isAccepted()) << "Enter reaches the dialog's default button";
  EXPECT_EQ(w.Edit->text(), "12.50");

  // Typed, left and come back to: nothing was typed since the focus came, so Esc is the dialog's,
  // and what was typed before stays the person's typing, which the dialog asks about.
  QTest::keyClick(w.Edit, '7');
  w.Leave();
  w.Enter();
  QKeyEvent later(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(w.Edit, &later);
  EXPECT_FALSE(later.isAccepted());
  EXPECT_EQ(w.Edit->GetValue(), 7);
  EXPECT_TRUE(w.Edit->isModified());
}

TEST(NumericEdit, ReadOnlyKeepsItsText)
{
  TEditWindow<TDruxNumericEdit> w;
  ASSERT_TRUE(w.Show());
  w.Edit->SetValue(7);
  w.Edit->setReadOnly(true);
  w.Enter();
  w.Edit->setCursorPosition(1);
  for (const char *key : {"3", "Del", "BS"})
    Type(w.Edit, key);
  EXPECT_EQ(w.Edit->text(), "7.00");
}

TEST(NumericEdit, ReadingTheText)
{
  TDruxNumericEdit edit;
  struct TCase {
    const char *Text;
    double Value;
  };
  const TCase cases[] = {
      {"12.50", 12.5}, {"(1,234.5)", -1234.5}, {"12-5", -125}, {"$ 3.25 %", 3.25}, {"abc", 0},
      {"", 0},         {"1.2.3", 0},           {".5", 0.5},
  };
  for (const TCase &c : cases) {
    edit.setText(c.Text);
    EXPECT_EQ(edit.GetValue(), c.Value) << c.Text;
  }
}

TEST(NumericEdit, TheLocaleSeparatorIsKept)
{
  FormatSettings.DecimalSeparator = u',';
  FormatSettings.ThousandSeparator = u'.';
  {
    TEditWindow<TDruxNumericEdit> w;
    ASSERT_TRUE(w.Show());
    w.Edit->SetValue(12.5);
    EXPECT_EQ(w.Edit->text(), "12,50");
    w.Enter();
    QTest::keyClick(w.Edit, ',');
    QTest::keyClick(w.Edit, '7');
    EXPECT_EQ(Marked(*w.Edit), "12,7|0");
    EXPECT_EQ(w.Edit->GetValue(), 12.7);
  }
  FormatSettings = TFormatSettings();
}

TEST(NumericEdit, NegativeValues)
{
  TDruxNumericEdit edit;
  edit.SetValue(-5);
  EXPECT_EQ(edit.text(), "-5.00");
  EXPECT_EQ(edit.GetValue(), -5);
  EXPECT_EQ(edit.GetAsInteger(), -5);
}

TEST(NumericEdit, AsIntegerAndAsString)
{
  TDruxNumericEdit edit;
  edit.SetValue(-7.9);
  EXPECT_EQ(edit.GetAsInteger(), -7) << "truncated toward zero";
  edit.SetAsInteger(42);
  EXPECT_EQ(edit.text(), "42.00");
  edit.SetValue(3e9);
  try {
    edit.GetAsInteger();
    ADD_FAILURE() << "no range error";
  } catch (const ERangeError &e) {
    EXPECT_EQ(e.Message(), "Range check error");
  }
  edit.SetAsString("2.5");
  EXPECT_EQ(edit.text(), "2.50");
  EXPECT_EQ(edit.GetAsString(), "2.50");
  EXPECT_THROW(edit.SetAsString("2,5x"), EConvertError);
  EXPECT_EQ(edit.GetValue(), 2.5);
}

TEST(NumericEdit, DecimalDigitsAndPrecisionRedisplay)
{
  TDruxNumericEdit edit;
  edit.SetValue(12.375);
  EXPECT_EQ(edit.text(), "12.38") << "rounded";
  edit.SetDecimalDigits(3);
  EXPECT_EQ(edit.text(), "12.375");
  edit.SetDecimalDigits(-1);
  EXPECT_EQ(edit.DecimalDigits(), 3) << "a negative count is ignored";
  edit.SetDecimalDigits(0);
  EXPECT_EQ(edit.text(), "12") << "no separator without decimals";
  edit.SetPrecision(3);
  EXPECT_EQ(edit.Precision(), 3);
}

TEST(NumericEdit, PrecisionCountsTheIntegerDigits)
{
  TEditWindow<TDruxNumericEdit> w;
  ASSERT_TRUE(w.Show());
  w.Edit->SetPrecision(3);
  w.Edit->SetValue(123);
  w.Enter();
  Mark(*w.Edit, "123|.00");
  TBeepCounter beeps;
  QTest::keyClick(w.Edit, '4');
  EXPECT_EQ(Marked(*w.Edit), "123|.00");
  EXPECT_EQ(beeps.Count(), 1);
  Mark(*w.Edit, "123.|00");
  QTest::keyClick(w.Edit, '4');
  EXPECT_EQ(Marked(*w.Edit), "123.4|0") << "decimals overwrite without lengthening the text";
}

// A refused key says beside the edit what the edit takes.
TEST(NumericEdit, ARefusedKeyShowsTheLimitThatRefusedIt)
{
  const struct {
    const char *name;
    int decimals;
    double max;
    const char *start;
    char key;
    const char *tip;
  } cases[] = {
      {"a point into a whole number", 0, 0, "12|", '.', "This field takes whole numbers only."},
      {"a decimal past the last", 2, 0, "12.50|", '9', "This field takes 2 decimals."},
      {"a digit too many", 2, 0, "1234567|.00", '8',
       "This field takes at most 7 digits before the decimal point."},
      {"above the maximum", 2, 100, "100|.00", '0', "This field takes values up to 100."},
      {"a letter into a whole number", 0, 0, "12|", 'x', "This field takes whole numbers only."},
      {"a sign into a whole number", 0, 0, "1|2", '-', "This field takes whole numbers only."},
      {"a letter into a number with decimals", 2, 0, "12|.50", 'e', "This field takes numbers only."},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    TEditWindow<TDruxNumericEdit> w;
    ASSERT_TRUE(w.Show());
    w.Edit->SetDecimalDigits(c.decimals);
    w.Edit->SetMaxValue(c.max);
    w.Edit->SetValue(QString::fromLatin1(c.start).remove('|').toDouble());
    w.Enter();
    Mark(*w.Edit, QString::fromLatin1(c.start));
    QTest::keyClick(w.Edit, c.key);
    EXPECT_EQ(Marked(*w.Edit), QString::fromLatin1(c.start));
    EXPECT_EQ(ui::RefusedKeyTip(), QString::fromLatin1(c.tip));
  }
}

// A pasted number is held to the bounds of a typed one: refused with a beep, the text as it was.
TEST(NumericEdit, APasteBeyondTheBoundsOfATypedDigitIsRefused)
{
  const struct {
    const char *name;
    double max;
    int decimals;
    const char *pasted;
    bool taken;
  } cases[] = {
      {"above the maximum", 99999, 2, "99999999999", false},
      {"within the maximum", 99999, 2, "12345.5", true},
      {"more whole digits than the precision", 0, 0, "99999999999", false},
      {"within the precision", 0, 0, "9999999", true},
      {"more decimals", 0, 2, "1.234", false},
      {"no number", 0, 2, "12a", false},
      {"a sign, which no key types", 0, 2, "-5", false},
      {"parentheses of a negative", 0, 2, "(5.00)", false},
  };
  for (const auto &c : cases) {
    TEditWindow<TDruxNumericEdit> w;
    ASSERT_TRUE(w.Show());
    w.Edit->SetMaxValue(c.max);
    w.Edit->SetDecimalDigits(c.decimals);
    w.Enter();
    const QString before = w.Edit->text();
    QApplication::clipboard()->setText(QString::fromLatin1(c.pasted));
    TBeepCounter beeps;
    w.Edit->selectAll();
    w.Edit->paste(); // as the context menu pastes
    EXPECT_EQ(w.Edit->text(), c.taken ? QString::fromLatin1(c.pasted) : before) << c.name;
    EXPECT_EQ(beeps.Count(), c.taken ? 0 : 1) << c.name;
  }
  TEditWindow<TDruxPercentEdit> percent;
  ASSERT_TRUE(percent.Show());
  percent.Enter();
  QApplication::clipboard()->setText(QStringLiteral("99999999999"));
  percent.Edit->selectAll();
  percent.Edit->paste();
  EXPECT_EQ(percent.Edit->GetValue(), 0) << "above 100";
  percent.Edit->SetValue(250);
  EXPECT_EQ(percent.Edit->GetValue(), 250) << "a value the program sets is shown as it is";
}

// A negative number the program shows keeps its sign: digits pasted into it are taken.
TEST(NumericEdit, DigitsPastedIntoANegativeNumberTheProgramShowsAreTaken)
{
  TEditWindow<TDruxNumericEdit> w;
  ASSERT_TRUE(w.Show());
  w.Edit->SetMinValue(-100);
  w.Enter();
  w.Edit->SetValue(-5);
  const qsizetype five = w.Edit->text().indexOf(QLatin1Char('5'));
  ASSERT_GE(five, 0) << w.Edit->text().toStdString();
  w.Edit->setCursorPosition(int(five));
  QApplication::clipboard()->setText(QStringLiteral("1"));
  w.Edit->paste();
  EXPECT_EQ(w.Edit->GetValue(), -15);
}

TEST(PercentEdit, ShowsTheSignOnlyWithoutTheFocus)
{
  TEditWindow<TDruxPercentEdit> w;
  EXPECT_EQ(w.Edit->text(), "0.00 %");
  EXPECT_EQ(w.Edit->MaxValue(), 100);
  ASSERT_TRUE(w.Show());
  w.Edit->SetValue(12.5);
  EXPECT_EQ(w.Edit->text(), "12.50 %");
  EXPECT_EQ(w.Edit->GetValue(), 12.5);
  EXPECT_EQ(w.Edit->GetAsString(), "12.50 %");
  w.Enter();
  EXPECT_EQ(w.Edit->text(), "12.50");
  EXPECT_EQ(w.Edit->GetValue(), 12.5);
  EXPECT_EQ(w.Edit->GetAsString(), "12.50");

  TBeepCounter beeps;
  Mark(*w.Edit, "12|.50");
  QTest::keyClick(w.Edit, '0');
  EXPECT_EQ(w.Edit->text(), "12.50") << "120 is above the maximum of 100";
  EXPECT_EQ(beeps.Count(), 1);
  w.Leave();
  EXPECT_EQ(w.Edit->text(), "12.50 %");

  w.Edit->SetValue(-5);
  EXPECT_EQ(w.Edit->text(), "-5.00 %");
  EXPECT_EQ(w.Edit->GetValue(), -5);
}

} // namespace
