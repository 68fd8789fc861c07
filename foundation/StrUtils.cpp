/*
 * Replaces text within a string or repeats a character, handing back the result.
 */
#include "foundation/StrUtils.h"

namespace StrUtils {

QString ReplaceAll(const QString &s, const QString &pattern, const QString &newText)
{
  // An empty pattern is found at 0 without from ever advancing, so the loop below would not end.
  if (pattern.isEmpty())
    return s;
  QString result;
  qsizetype from = 0;
  for (qsizetype found = s.indexOf(pattern); found >= 0; found = s.indexOf(pattern, from)) {
    result += QStringView(s).mid(from, found - from);
    result += newText;
    from = found + pattern.size();
  }
  result += QStringView(s).mid(from);
  return result;
}

QString RepeatChar(QChar ch, int count)
{
  return count < 1 ? QString() : QString(count, ch);
}

} // namespace StrUtils
