// Text routines used across the program: delimited fields and words, character tests and counts,
// UTF-8 lengths, padding, date-time texts and replacing; and a list of integers.
#pragma once

#include "foundation/StdContainers.h"
#include "platform/rtl/DateUtils.h"

#include <QByteArray>
#include <QString>
#include <vector>

class TStringWizard {
public:
  // Flags of ReplaceString.
  enum TReplaceFlag { rfReplaceAll = 1, rfIgnoreCase = 2 };

  // Fields: every Delim separates two fields, so adjacent delimiters enclose an empty field.
  // Numbered from 1.
  static int FieldCount(const QString &s, QChar delim);
  static QString GetField(const QString &s, QChar delim, int n);
  // S without field N and the delimiter before it (for the first field, the delimiter after it
  // stays); S unchanged when there is no field N.
  static QString DeleteField(const QString &s, QChar delim, int n);
  // Words: a run of Delim characters is one separator; a leading run makes the first word empty, a
  // trailing run makes the word after it empty. Numbered from 1; empty when there is no word N.
  static QString GetWord(const QString &s, QChar delim, int n);

  static int DigitCount(const QString &s);
  // True when every character is a digit, and for an empty string.
  static bool IsNumeric(const QString &s);
  static int CharCount(const QString &s, QChar ch);
  static bool ContainsChar(const QString &s, QChar ch);
  static QString RemoveChar(const QString &s, QChar ch);
  // Every carriage return and every line feed becomes one blank.
  static QString NewlinesToSpaces(const QString &s);
  static bool IsDigit(QChar ch);
  // An ASCII letter.
  static bool IsLetter(QChar ch);

  // The length of the UTF-8 sequence that the lead byte starts: 2 for 192 to 223, 3 for 224 to
  // 239, 4 for 240 to 248, else 1.
  static int Utf8SequenceLength(unsigned char lead);
  // The number of characters of UTF-8 text, stepping by the sequence length of each lead byte; a
  // sequence cut short by the end counts as one.
  static int Utf8Length(const QByteArray &utf8);
  static int Utf8Length(const QString &s) { return Utf8Length(s.toUtf8()); }

  // The date-time formatted with the run-time library's FormatDateTime patterns and the current
  // format settings: "c" (short date and long time), "ddddd tt" (short date, a blank, long time),
  // "tt" (long time).
  static QString FormatDateTimeText(const QString &format, const QDateTime &dateTime);
  static QString FormatDateTimeText(const QString &format, TDateTime dateTime);

  // S preceded by as many Ch as make it Length characters long.
  static QString PadLeft(const QString &s, int length, QChar ch);
  // OldPattern replaced by NewPattern: every occurrence with rfReplaceAll, else the first;
  // rfIgnoreCase searches regardless of case. An empty OldPattern is never found.
  static QString ReplaceString(const QString &s, const QString &oldPattern, const QString &newPattern,
                               int flags);
};

// A list of integers, indexed from 0. An index outside the list raises EListError.
class TIntegerList {
public:
  // The index of the new entry.
  int Add(int value);
  int GetItem(int index) const;
  int Count() const { return static_cast<int>(FItems.size()); }
  // The index of the first entry equal to Value, or -1.
  int IndexOf(int value) const;
  void Clear() { FItems.clear(); }
  void Delete(int index);

private:
  void Check(int index) const;

  std::vector<int> FItems;
};
