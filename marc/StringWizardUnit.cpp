/*
 * Treats a byte string as a delimited list that is read and edited by field number. GetField,
 * SetField, InsertField and DeleteField find their field through FieldBounds and cut or splice the
 * bytes there, while MoveField splits and rejoins the text. The editing functions return a new
 * array and leave their argument unchanged.
 */
#include "marc/StringWizardUnit.h"

#include <QList>

namespace StringWizardUnit {

namespace {

// The first byte of field N and the byte after its last one; false when there is no field N.
bool FieldBounds(const QByteArray &text, char delimiter, int n, qsizetype &start, qsizetype &end)
{
  if (n < 1)
    return false;
  // In "a,b,c" field 2 gives start 2 and end 3; an empty field gives start equal to end. After a
  // false return the bounds are not to be used.
  start = 0;
  for (int field = 1; field < n; ++field) {
    const qsizetype next = text.indexOf(delimiter, start);
    if (next < 0)
      return false;
    start = next + 1;
  }
  end = text.indexOf(delimiter, start);
  if (end < 0)
    end = text.size();
  return true;
}

} // namespace

int FieldCount(const QByteArray &text, char delimiter)
{
  return CharCount(text, delimiter) + 1;
}

QByteArray GetField(const QByteArray &text, char delimiter, int n)
{
  qsizetype start, end;
  if (!FieldBounds(text, delimiter, n, start, end))
    return {};
  return text.mid(start, end - start);
}

QByteArray GetFirstField(const QByteArray &text, char delimiter)
{
  return GetField(text, delimiter, 1);
}

QByteArray GetLastField(const QByteArray &text, char delimiter)
{
  // Without a delimiter lastIndexOf gives -1, so the copy starts at 0 and takes the whole text.
  return text.mid(text.lastIndexOf(delimiter) + 1);
}

QByteArray SetField(const QByteArray &text, char delimiter, int n, const QByteArray &newText)
{
  qsizetype start, end;
  if (!FieldBounds(text, delimiter, n, start, end))
    return text;
  QByteArray result = text;
  return result.replace(start, end - start, newText);
}

QByteArray SetFirstField(const QByteArray &text, char delimiter, const QByteArray &newText)
{
  return SetField(text, delimiter, 1, newText);
}

QByteArray InsertField(const QByteArray &newText, const QByteArray &text, char delimiter, bool after, int n)
{
  qsizetype start, end;
  if (newText.isEmpty() || !FieldBounds(text, delimiter, n, start, end))
    return text;
  // Before field 2 of "a,b" an X gives "a,X,b"; in "a,,b" it fills the empty field 2 and adds no
  // delimiter, whether inserted before or after it.
  if (after) {
    const QByteArray head = text.left(end);
    const QByteArray tail = text.mid(end);
    if (!head.isEmpty() && head.endsWith(delimiter))
      return head + newText + tail;
    return head + delimiter + newText + tail;
  }
  const QByteArray head = text.left(start);
  const QByteArray tail = text.mid(start);
  if (!tail.isEmpty() && tail.startsWith(delimiter))
    return head + newText + tail;
  return head + newText + delimiter + tail;
}

QByteArray DeleteField(const QByteArray &text, char delimiter, int n)
{
  qsizetype start, end;
  if (!FieldBounds(text, delimiter, n, start, end))
    return text;
  QByteArray result = text;
  // Deleting field 2 of "a,b,c" removes ",b" and leaves "a,c"; deleting field 1 removes "a,".
  if (start > 0)
    return result.remove(start - 1, end - start + 1);
  // The first field goes with the delimiter after it, when there is one.
  return result.remove(0, end < text.size() ? end + 1 : end);
}

QByteArray MoveField(const QByteArray &text, char delimiter, int from, int to)
{
  QList<QByteArray> fields = text.split(delimiter);
  const int count = static_cast<int>(fields.size());
  if (from == to || from < 1 || to < 1 || from > count || to > count)
    return text;
  // Positions count from 1 and list indexes from 0; moving 1 to 3 in "a,b,c" gives "b,c,a".
  fields.move(from - 1, to - 1);
  return fields.join(delimiter);
}

int CharCount(const QByteArray &text, char character)
{
  return static_cast<int>(text.count(character));
}

bool ContainsChar(const QByteArray &text, char character)
{
  return text.contains(character);
}

bool IsDigit(QChar character)
{
  // QChar::isDigit would also accept the digits of other scripts.
  return character >= u'0' && character <= u'9';
}

bool IsLetter(QChar character)
{
  return (character >= u'a' && character <= u'z') || (character >= u'A' && character <= u'Z');
}

bool IsAlphaNumeric(QChar character)
{
  return IsLetter(character) || IsDigit(character);
}

} // namespace StringWizardUnit
