/*
 * Cuts, counts and rewrites delimited text, and keeps a bounds-checked list of integers. GetField
 * and DeleteField take their positions from FindField, while GetWord scans by itself because it
 * treats a run of delimiters as one. The string functions share no state and leave their arguments
 * unchanged. In the list, GetItem and Delete pass through Check before they touch the vector.
 */
#include "foundation/StrWiz.h"

#include <algorithm>

namespace {

// The start and end (exclusive) of field N, or false when there is none.
bool FindField(const QString &s, QChar delim, int n, qsizetype &start, qsizetype &end)
{
  if (n < 1)
    return false;
  // For field 3 of "a,,c" start goes from 0 to 2 to 3, and end becomes the size, 4. Running out of
  // delimiters on the way means that there are fewer than N fields.
  start = 0;
  for (int field = 1; field < n; ++field) {
    const qsizetype next = s.indexOf(delim, start);
    if (next < 0)
      return false;
    start = next + 1;
  }
  end = s.indexOf(delim, start);
  // The last field has no delimiter after it. An empty string so has one empty field, in line with
  // FieldCount, which answers 1.
  if (end < 0)
    end = s.size();
  return true;
}

} // namespace

int TStringWizard::FieldCount(const QString &s, QChar delim)
{
  return CharCount(s, delim) + 1;
}

QString TStringWizard::GetField(const QString &s, QChar delim, int n)
{
  qsizetype start, end;
  if (!FindField(s, delim, n, start, end))
    return QString();
  return s.mid(start, end - start);
}

QString TStringWizard::DeleteField(const QString &s, QChar delim, int n)
{
  qsizetype start, end;
  if (!FindField(s, delim, n, start, end))
    return s;
  // Field 2 of "a,b,c" has start 2 and end 3, so "a" and ",c" remain; field 1 has no delimiter
  // before it to take along, which leaves ",b,c".
  const qsizetype before = start > 0 ? start - 1 : 0;
  return s.left(before) + s.mid(end);
}

QString TStringWizard::GetWord(const QString &s, QChar delim, int n)
{
  if (n < 1)
    return QString();
  const qsizetype size = s.size();
  qsizetype i = 0;
  for (int word = 1;; ++word) {
    const qsizetype start = i;
    while (i < size && s[i] != delim)
      ++i;
    if (word == n)
      return s.mid(start, i - start);
    // The text ended within this word, so no later one exists. With a trailing run i still stands
    // on a delimiter here; the run is skipped and the next pass finds the empty word after it.
    if (i == size)
      return QString();
    while (i < size && s[i] == delim)
      ++i;
  }
}

int TStringWizard::DigitCount(const QString &s)
{
  return static_cast<int>(std::count_if(s.begin(), s.end(), IsDigit));
}

bool TStringWizard::IsNumeric(const QString &s)
{
  return std::all_of(s.begin(), s.end(), IsDigit);
}

int TStringWizard::CharCount(const QString &s, QChar ch)
{
  return static_cast<int>(s.count(ch));
}

bool TStringWizard::ContainsChar(const QString &s, QChar ch)
{
  return CharCount(s, ch) > 0;
}

QString TStringWizard::RemoveChar(const QString &s, QChar ch)
{
  QString result = s;
  result.remove(ch);
  return result;
}

QString TStringWizard::NewlinesToSpaces(const QString &s)
{
  QString result = s;
  for (QChar &ch : result)
    if (ch == u'\r' || ch == u'\n')
      ch = u' ';
  return result;
}

bool TStringWizard::IsDigit(QChar ch)
{
  return ch >= u'0' && ch <= u'9';
}

bool TStringWizard::IsLetter(QChar ch)
{
  return (ch >= u'A' && ch <= u'Z') || (ch >= u'a' && ch <= u'z');
}

int TStringWizard::Utf8SequenceLength(unsigned char lead)
{
  if (lead >= 192 && lead <= 223)
    return 2;
  if (lead >= 224 && lead <= 239)
    return 3;
  if (lead >= 240 && lead <= 248)
    return 4;
  return 1;
}

int TStringWizard::Utf8Length(const QByteArray &utf8)
{
  int count = 0;
  // Each step is at least 1, so the loop ends on malformed bytes too; a stray continuation byte
  // counts as one character.
  for (qsizetype i = 0; i < utf8.size(); i += Utf8SequenceLength(static_cast<unsigned char>(utf8[i])))
    ++count;
  return count;
}

QString TStringWizard::FormatDateTimeText(const QString &format, const QDateTime &dateTime)
{
  return FormatDateTime(format, dateTime);
}

QString TStringWizard::FormatDateTimeText(const QString &format, TDateTime dateTime)
{
  return FormatDateTime(format, dateTime);
}

QString TStringWizard::PadLeft(const QString &s, int length, QChar ch)
{
  // Longer text comes back whole, and the fill count below cannot become negative.
  if (s.size() >= length)
    return s;
  return QString(length - s.size(), ch) + s;
}

QString TStringWizard::ReplaceString(const QString &s, const QString &oldPattern, const QString &newPattern,
                                     int flags)
{
  if (oldPattern.isEmpty())
    return s;
  const Qt::CaseSensitivity sensitivity = (flags & rfIgnoreCase) ? Qt::CaseInsensitive : Qt::CaseSensitive;
  QString result;
  qsizetype from = 0;
  for (qsizetype found = s.indexOf(oldPattern, 0, sensitivity); found >= 0;
       found = s.indexOf(oldPattern, from, sensitivity)) {
    // Copied from S itself, so the text between matches keeps its case even when the search
    // ignores case.
    result += QStringView(s).mid(from, found - from);
    result += newPattern;
    from = found + oldPattern.size();
    if (!(flags & rfReplaceAll))
      break;
  }
  result += QStringView(s).mid(from);
  return result;
}

// --- TIntegerList

int TIntegerList::Add(int value)
{
  FItems.push_back(value);
  return Count() - 1;
}

int TIntegerList::GetItem(int index) const
{
  Check(index);
  return FItems[static_cast<std::size_t>(index)];
}

int TIntegerList::IndexOf(int value) const
{
  auto found = std::find(FItems.begin(), FItems.end(), value);
  return found == FItems.end() ? -1 : static_cast<int>(found - FItems.begin());
}

void TIntegerList::Delete(int index)
{
  Check(index);
  // The entries behind it move down by one, so indexes to them taken earlier no longer fit.
  FItems.erase(FItems.begin() + index);
}

// Has to run before the index is used, since neither the vector's operator[] nor erase reports a
// bad one.
void TIntegerList::Check(int index) const
{
  if (index < 0 || index >= Count())
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
}
