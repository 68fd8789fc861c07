#include "platform/rtl/SysUtils.h"

#include "platform/rtl/Exception.h"

#include <QCollator>
#include <QLocale>

TFormatSettings FormatSettings;

QString Trim(const QString &s)
{
  qsizetype first = 0;
  qsizetype last = s.size();
  while (first < last && s[first] <= u' ')
    ++first;
  while (last > first && s[last - 1] <= u' ')
    --last;
  return s.mid(first, last - first);
}

QString TrimLeft(const QString &s)
{
  qsizetype first = 0;
  while (first < s.size() && s[first] <= u' ')
    ++first;
  return s.mid(first);
}

QString TrimRight(const QString &s)
{
  qsizetype last = s.size();
  while (last > 0 && s[last - 1] <= u' ')
    --last;
  return s.left(last);
}

QString UpperCase(const QString &s)
{
  QString result = s;
  for (QChar &c : result) {
    if (c >= u'a' && c <= u'z')
      c = QChar(c.unicode() - u'a' + u'A');
  }
  return result;
}

QString AnsiUpperCase(const QString &s)
{
  // Character by character, so the length never changes (no "SS" for the sharp s).
  QString result = s;
  for (QChar &c : result)
    c = c.toUpper();
  return result;
}

int CompareStr(const QString &s1, const QString &s2)
{
  const qsizetype common = std::min(s1.size(), s2.size());
  for (qsizetype i = 0; i < common; ++i) {
    if (s1[i] != s2[i])
      return s1[i].unicode() - s2[i].unicode();
  }
  return static_cast<int>(s1.size() - s2.size());
}

namespace {

int collate(const QString &s1, const QString &s2, Qt::CaseSensitivity cs)
{
  static thread_local const QCollator caseSensitive = [] {
    QCollator collator(QLocale(QLocale::English, QLocale::UnitedStates));
    collator.setCaseSensitivity(Qt::CaseSensitive);
    return collator;
  }();
  static thread_local const QCollator caseInsensitive = [] {
    QCollator collator(QLocale(QLocale::English, QLocale::UnitedStates));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
  }();
  const int result = (cs == Qt::CaseSensitive ? caseSensitive : caseInsensitive).compare(s1, s2);
  // The collation may consider different texts equal (ignorable characters); the case-sensitive
  // comparison then decides, as an ordinal comparison would.
  if (result == 0 && cs == Qt::CaseSensitive)
    return CompareStr(s1, s2);
  return result;
}

} // namespace

int AnsiCompareStr(const QString &s1, const QString &s2)
{
  return collate(s1, s2, Qt::CaseSensitive);
}

int AnsiCompareText(const QString &s1, const QString &s2)
{
  return collate(s1, s2, Qt::CaseInsensitive);
}

QString QuotedStr(const QString &s)
{
  QString result = s;
  result.replace(u'\'', QStringLiteral("''"));
  return u'\'' + result + u'\'';
}

QString IntToStr(qint64 value)
{
  return QString::number(value);
}

namespace {

// The text's integer of `bits` (32 or 64): decimal values must fit the signed range, hexadecimal
// ones the bits (0xFFFFFFFF is -1 in 32).
bool TryStrToBits(const QString &s, int bits, qint64 &value)
{
  qsizetype i = 0;
  const qsizetype n = s.size();
  while (i < n && s[i] == u' ')
    ++i;
  bool negative = false;
  if (i < n && (s[i] == u'+' || s[i] == u'-')) {
    negative = s[i] == u'-';
    ++i;
  }
  int base = 10;
  if (i < n && (s[i] == u'$' || s[i] == u'x' || s[i] == u'X')) {
    base = 16;
    ++i;
  } else if (i + 1 < n && s[i] == u'0' && (s[i + 1] == u'x' || s[i + 1] == u'X')) {
    base = 16;
    i += 2;
  }
  if (i == n)
    return false;
  const quint64 top = quint64(1) << (bits - 1);
  const quint64 limit = base == 16 ? top + (top - 1) : (negative ? top : top - 1);
  quint64 magnitude = 0;
  for (; i < n; ++i) {
    int v = -1;
    if (s[i] >= u'0' && s[i] <= u'9')
      v = s[i].unicode() - u'0';
    else if (base == 16 && s[i] >= u'a' && s[i] <= u'f')
      v = s[i].unicode() - u'a' + 10;
    else if (base == 16 && s[i] >= u'A' && s[i] <= u'F')
      v = s[i].unicode() - u'A' + 10;
    if (v < 0 || magnitude > (limit - quint64(v)) / quint64(base))
      return false;
    magnitude = magnitude * quint64(base) + quint64(v);
  }
  const quint64 bitsOfValue = negative ? quint64(0) - magnitude : magnitude;
  value = bits == 32 ? qint64(qint32(quint32(bitsOfValue))) : qint64(bitsOfValue);
  return true;
}

[[noreturn]] void notAnInteger(const QString &s)
{
  throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(s));
}

} // namespace

bool TryStrToInt(const QString &s, int &value)
{
  qint64 whole = 0;
  if (!TryStrToBits(s, 32, whole))
    return false;
  value = int(whole);
  return true;
}

int StrToInt(const QString &s)
{
  int value;
  if (!TryStrToInt(s, value))
    notAnInteger(s);
  return value;
}

bool TryStrToInt64(const QString &s, qint64 &value)
{
  return TryStrToBits(s, 64, value);
}

qint64 StrToInt64(const QString &s)
{
  qint64 value;
  if (!TryStrToInt64(s, value))
    notAnInteger(s);
  return value;
}

int StrToIntDef(const QString &s, int defaultValue)
{
  int value;
  return TryStrToInt(s, value) ? value : defaultValue;
}
