/*
 * Table-driven checks of helpers that treat a byte string as a list of fields split by a
 * one-character separator. Fields are numbered from 1. The first test reads and counts fields, the
 * second edits them and compares the whole resulting string, and the third covers separator
 * counting and character classes. Tables hold expected values as literals, so a new edge case
 * usually needs just another row.
 */
#include "marc/StringWizardUnit.h"

#include <gtest/gtest.h>

using namespace StringWizardUnit;

TEST(StringWizardUnit, ReadsFields)
{
  struct Case {
    QByteArray Text;
    int N;
    int Count;
    QByteArray Field;
  };
  // The count is the number of separators plus one, so "5,,7" has three fields and empty text
  // still has one, which is empty. A position outside the list, including 0 and -1, reads as
  // empty.
  const Case cases[] = {{"", 1, 1, ""},      {",", 1, 2, ""},      {",", 2, 2, ""},    {"5,,7", 2, 3, ""},
                        {"5,,7", 3, 3, "7"}, {"5,,7", 4, 3, ""},   {"5,,7", 0, 3, ""}, {"a,b,c", 1, 3, "a"},
                        {"a,b,", 3, 3, ""},  {"abc", 1, 1, "abc"}, {"abc", -1, 1, ""}};
  for (const Case &c : cases) {
    // All rows share the same expectations, so the trace is what tells which row failed.
    SCOPED_TRACE(c.Text.toStdString() + " #" + std::to_string(c.N));
    EXPECT_EQ(FieldCount(c.Text, ','), c.Count);
    EXPECT_EQ(GetField(c.Text, ',', c.N), c.Field);
  }
  EXPECT_EQ(GetFirstField("x;y;z", ';'), "x");
  EXPECT_EQ(GetLastField("x;y;z", ';'), "z");
  EXPECT_EQ(GetLastField("x;y;", ';'), "");
  EXPECT_EQ(GetLastField("x", ';'), "x");
}

TEST(StringWizardUnit, ChangesFields)
{
  enum Op { Set, InsertBefore, InsertAfter, Delete, Move };
  struct Case {
    Op Operation;
    QByteArray Text;
    int N;
    QByteArray NewText; // Move: the target position as text
    QByteArray Result;
  };
  // For Set, Delete and Move, a position outside the list leaves the text unchanged. An empty last
  // field is not reused by an insertion: "a," before field 2 gives "a,x,".
  const Case cases[] = {
      {Set, "a,b,c", 2, "x", "a,x,c"},
      {Set, "a,b,c", 5, "x", "a,b,c"},
      {Set, "a,b,c", 0, "x", "a,b,c"},
      {Set, "", 1, "x", "x"},
      // An empty field next to the insertion point takes the new text.
      {InsertBefore, "a,,c", 2, "x", "a,x,c"},
      {InsertBefore, "a,b", 2, "x", "a,x,b"},
      {InsertBefore, "a,b", 1, "x", "x,a,b"},
      {InsertBefore, ",b", 1, "x", "x,b"},
      {InsertBefore, "a,", 2, "x", "a,x,"},
      {InsertBefore, "", 1, "x", "x,"},
      {InsertAfter, "a,b", 1, "x", "a,x,b"},
      {InsertAfter, "a,,c", 2, "x", "a,x,c"},
      {InsertAfter, "a,b", 2, "x", "a,b,x"},
      {InsertAfter, ",b", 1, "x", ",x,b"},
      {InsertAfter, "", 1, "x", ",x"},
      {InsertAfter, "a,b", 3, "x", "a,b"},
      {InsertAfter, "a,b", 1, "", "a,b"},
      {Delete, "5,7", 1, "", "7"},
      {Delete, "5,7", 2, "", "5"},
      {Delete, "5", 1, "", ""},
      {Delete, "a,,c", 2, "", "a,c"},
      {Delete, ",b", 1, "", "b"},
      {Delete, "a,b,c", 4, "", "a,b,c"},
      {Delete, "a,b,c", 0, "", "a,b,c"},
      {Move, "a,b,c", 1, "3", "b,c,a"},
      {Move, "a,b,c", 3, "1", "c,a,b"},
      {Move, "a,b,c", 2, "2", "a,b,c"},
      {Move, "a,b,c", 1, "4", "a,b,c"},
      {Move, "a,b,c", 0, "2", "a,b,c"},
      // Empty fields move and stay like any other: the list keeps its length.
      {Move, "a,,c,d", 4, "2", "a,d,,c"},
      {Move, "a,,c", 2, "1", ",a,c"},
      {Move, "a,,c", 1, "2", ",a,c"},
      {Move, "a,b,", 1, "3", "b,,a"},
  };
  for (const Case &c : cases) {
    // The operation prints as its enum number, from 0 for Set to 4 for Move.
    SCOPED_TRACE(c.Text.toStdString() + " #" + std::to_string(c.N) + " op " + std::to_string(c.Operation));
    switch (c.Operation) {
    case Set:
      EXPECT_EQ(SetField(c.Text, ',', c.N, c.NewText), c.Result);
      break;
    case InsertBefore:
    case InsertAfter:
      EXPECT_EQ(InsertField(c.NewText, c.Text, ',', c.Operation == InsertAfter, c.N), c.Result);
      break;
    case Delete:
      EXPECT_EQ(DeleteField(c.Text, ',', c.N), c.Result);
      break;
    case Move:
      // The target counts positions in the finished list: moving field 1 of "a,b,c" to 3 gives
      // "b,c,a".
      EXPECT_EQ(MoveField(c.Text, ',', c.N, c.NewText.toInt()), c.Result);
      break;
    }
  }
  EXPECT_EQ(SetFirstField("a,b", ',', "z"), "z,b");
}

TEST(StringWizardUnit, CharacterTests)
{
  EXPECT_EQ(CharCount("a,b,,c", ','), 3);
  EXPECT_EQ(CharCount("", ','), 0);
  EXPECT_TRUE(ContainsChar("a,b", ','));
  EXPECT_FALSE(ContainsChar("ab", ','));
  // Going past ASCII proves that accented letters such as U+00E9 are rejected, which
  // QChar::isLetter would accept.
  for (char16_t c = 0; c < 0x200; ++c) {
    const bool digit = c >= u'0' && c <= u'9';
    const bool letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
    SCOPED_TRACE(int(c));
    EXPECT_EQ(IsDigit(QChar(c)), digit);
    EXPECT_EQ(IsLetter(QChar(c)), letter);
    EXPECT_EQ(IsAlphaNumeric(QChar(c)), digit || letter);
  }
  EXPECT_FALSE(IsDigit(QChar(0x0661))); // a digit of another script
}
