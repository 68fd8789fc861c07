#include "foundation/StrWiz.h"
#include "foundation/StrUtils.h"
#include "tests/support/Printers.h"

#include <gtest/gtest.h>

TEST(StringWizard, Fields)
{
  struct Case {
    QString S;
    char Delim;
    int N;
    int Count;
    QString Field;
    QString Deleted;
  };
  const Case cases[] = {
      {"", ',', 1, 1, "", ""},           {"a,,b", ',', 2, 3, "", "a,b"},   {"a,,b", ',', 3, 3, "b", "a,"},
      {"a,b,c", ',', 1, 3, "a", ",b,c"}, {"a,b,c", ',', 2, 3, "b", "a,c"}, {"a.b.c", '.', 3, 3, "c", "a.b"},
      {"a", '.', 1, 1, "a", ""},         {"a,b", ',', 0, 2, "", "a,b"},    {"a,b", ',', 3, 2, "", "a,b"},
      {"a  b", ' ', 2, 3, "", "a b"},    {",x", ',', 1, 2, "", ",x"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.S.toStdString() + " #" + std::to_string(c.N));
    EXPECT_EQ(TStringWizard::FieldCount(c.S, QChar(c.Delim)), c.Count);
    EXPECT_EQ(TStringWizard::GetField(c.S, QChar(c.Delim), c.N), c.Field);
    EXPECT_EQ(TStringWizard::DeleteField(c.S, QChar(c.Delim), c.N), c.Deleted);
  }
}

TEST(StringWizard, Words)
{
  struct Case {
    QString S;
    int N;
    QString Word;
  };
  const Case cases[] = {{"a  b", 1, "a"},     {"a  b", 2, "b"},  {"a  b", 3, ""},  {"  a b", 1, ""},
                        {"  a b", 2, "a"},    {"a b  ", 2, "b"}, {"a b  ", 3, ""}, {"a b  ", 4, ""},
                        {"one two", 0, ""},   {"", 1, ""},       {"x", 1, "x"},    {"x", 2, ""},
                        {"ab   cd e", 3, "e"}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.S.toStdString() + " #" + std::to_string(c.N));
    EXPECT_EQ(TStringWizard::GetWord(c.S, u' ', c.N), c.Word);
  }
}

TEST(StringWizard, CharactersAndCounts)
{
  EXPECT_EQ(TStringWizard::DigitCount("a1b22-3"), 4);
  EXPECT_TRUE(TStringWizard::IsNumeric(""));
  EXPECT_TRUE(TStringWizard::IsNumeric("0123456789"));
  EXPECT_FALSE(TStringWizard::IsNumeric("12a"));
  EXPECT_FALSE(TStringWizard::IsNumeric("-1"));
  EXPECT_FALSE(TStringWizard::IsNumeric(QStringLiteral("\u0661"))); // a digit of another script
  EXPECT_EQ(TStringWizard::CharCount("a,b,,c", u','), 3);
  EXPECT_TRUE(TStringWizard::ContainsChar("a,b", u','));
  EXPECT_FALSE(TStringWizard::ContainsChar("ab", u','));
  EXPECT_EQ(TStringWizard::RemoveChar("a-b--c", u'-'), "abc");
  EXPECT_EQ(TStringWizard::NewlinesToSpaces("a\r\nb\nc\rd"), "a  b c d");
  EXPECT_TRUE(TStringWizard::IsDigit(u'7'));
  EXPECT_FALSE(TStringWizard::IsDigit(u'x'));
  EXPECT_TRUE(TStringWizard::IsLetter(u'a'));
  EXPECT_TRUE(TStringWizard::IsLetter(u'Z'));
  EXPECT_FALSE(TStringWizard::IsLetter(u'1'));
  EXPECT_FALSE(TStringWizard::IsLetter(QChar(0xE9))); // not ASCII
}

TEST(StringWizard, Utf8)
{
  struct Case {
    int Lead;
    int Length;
  };
  for (const Case &c : {Case{0, 1}, Case{127, 1}, Case{128, 1}, Case{191, 1}, Case{192, 2}, Case{223, 2},
                        Case{224, 3}, Case{239, 3}, Case{240, 4}, Case{248, 4}, Case{249, 1}, Case{255, 1}}) {
    SCOPED_TRACE(c.Lead);
    EXPECT_EQ(TStringWizard::Utf8SequenceLength(static_cast<unsigned char>(c.Lead)), c.Length);
  }
  EXPECT_EQ(TStringWizard::Utf8Length(QByteArray()), 0);
  EXPECT_EQ(TStringWizard::Utf8Length(QByteArray("abc")), 3);
  EXPECT_EQ(TStringWizard::Utf8Length(QStringLiteral("a\u00e9\u20ac\U0001F600")), 4);
  // The euro sign cut after its first two bytes still counts as one character.
  EXPECT_EQ(TStringWizard::Utf8Length(QByteArray("a\xe2\x82")), 2);
  EXPECT_EQ(TStringWizard::Utf8Length(QByteArray("\xf0")), 1);
}

TEST(StringWizard, PadLeft)
{
  EXPECT_EQ(TStringWizard::PadLeft("7", 3, u'0'), "007");
  EXPECT_EQ(TStringWizard::PadLeft("1234", 3, u'0'), "1234");
  EXPECT_EQ(TStringWizard::PadLeft("", 2, u' '), "  ");
  EXPECT_EQ(TStringWizard::PadLeft("ab", -1, u' '), "ab");
}

TEST(StringWizard, ReplaceString)
{
  struct Case {
    QString S;
    QString Old;
    QString New;
    int Flags;
    QString Expected;
  };
  const Case cases[] = {
      {"Abc abc ABC", "abc", "x", 0, "Abc x ABC"},
      {"Abc abc ABC", "abc", "x", 1, "Abc x ABC"},
      {"Abc abc ABC", "abc", "x", 2, "x abc ABC"},
      {"Abc abc ABC", "abc", "x", 3, "x x x"},
      {"aaa", "aa", "b", 1, "ba"},
      {"abc", "", "x", 3, "abc"},
      {"", "a", "x", 3, ""},
      {"abc", "abc", "", 0, ""},
      {"a.b.c", ".", "..", 1, "a..b..c"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.S.toStdString() + " / " + c.Old.toStdString() + " / " + std::to_string(c.Flags));
    EXPECT_EQ(TStringWizard::ReplaceString(c.S, c.Old, c.New, c.Flags), c.Expected);
  }
}

TEST(StringWizard, FormatDateTimeText)
{
  const QDateTime afternoon(QDate(2026, 3, 5), QTime(14, 7, 9));
  const QDateTime midnight(QDate(2026, 12, 31), QTime(0, 0));
  EXPECT_EQ(TStringWizard::FormatDateTimeText("c", afternoon), "3/5/2026 2:07:09 PM");
  EXPECT_EQ(TStringWizard::FormatDateTimeText("ddddd tt", afternoon), "3/5/2026 2:07:09 PM");
  EXPECT_EQ(TStringWizard::FormatDateTimeText("tt", afternoon), "2:07:09 PM");
  EXPECT_EQ(TStringWizard::FormatDateTimeText("c", midnight), "12/31/2026");
  EXPECT_EQ(TStringWizard::FormatDateTimeText("ddddd tt", midnight), "12/31/2026 12:00:00 AM");
  // A time of day alone, as a serial.
  EXPECT_EQ(TStringWizard::FormatDateTimeText("tt", EncodeTime(9, 30, 0, 0)), "9:30:00 AM");
}

TEST(StrUtils, ReplaceAllAndRepeatChar)
{
  EXPECT_EQ(StrUtils::ReplaceAll("$1,234.00$", "$", ""), "1,234.00");
  EXPECT_EQ(StrUtils::ReplaceAll("aaaa", "aa", "a"), "aa");
  EXPECT_EQ(StrUtils::ReplaceAll("Abc", "a", "x"), "Abc");
  EXPECT_EQ(StrUtils::ReplaceAll("abc", "", "x"), "abc");
  EXPECT_EQ(StrUtils::RepeatChar(u'0', 3), "000");
  EXPECT_EQ(StrUtils::RepeatChar(u'0', 0), "");
  EXPECT_EQ(StrUtils::RepeatChar(u'0', -2), "");
}

TEST(IntegerList, Entries)
{
  TIntegerList list;
  EXPECT_EQ(list.Add(4), 0);
  EXPECT_EQ(list.Add(7), 1);
  EXPECT_EQ(list.Add(4), 2);
  EXPECT_EQ(list.Count(), 3);
  EXPECT_EQ(list.IndexOf(4), 0);
  EXPECT_EQ(list.IndexOf(9), -1);
  list.Delete(0);
  EXPECT_EQ(list.GetItem(0), 7);
  EXPECT_EQ(list.IndexOf(4), 1);
  for (int index : {-1, 2}) {
    try {
      list.GetItem(index);
      ADD_FAILURE() << "nothing raised";
    } catch (const EListError &error) {
      EXPECT_EQ(error.Message(), QStringLiteral("List index out of bounds (%1)").arg(index));
    }
    EXPECT_THROW(list.Delete(index), EListError);
  }
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
}
