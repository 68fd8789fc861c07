#include "core/NumberScale.h"

#include "platform/oracle/ColumnWidth.h"
#include "platform/rtl/SysUtils.h"

#include <algorithm>

std::optional<int> ColumnScale(TOracleSession *session, const QString &table, const QString &column)
{
  return NumberColumnScale(session, table, column);
}

std::optional<int> DecimalsOf(const QString &text)
{
  const QString number = text.trimmed();
  qsizetype at = 0;
  const auto digits = [&] {
    const qsizetype start = at;
    while (at < number.size() && number[at] >= u'0' && number[at] <= u'9')
      ++at;
    return number.mid(start, at - start);
  };
  if (at < number.size() && (number[at] == u'+' || number[at] == u'-'))
    ++at;
  const QString whole = digits();
  QString fraction;
  if (at < number.size() && number[at] == FormatSettings.DecimalSeparator) {
    ++at;
    fraction = digits();
  }
  if (whole.isEmpty() && fraction.isEmpty())
    return std::nullopt;
  int exponent = 0;
  if (at < number.size() && (number[at] == u'e' || number[at] == u'E')) {
    ++at;
    const bool negative = at < number.size() && number[at] == u'-';
    if (at < number.size() && (number[at] == u'+' || number[at] == u'-'))
      ++at;
    const QString power = digits();
    bool ok = false;
    exponent = power.toInt(&ok);
    if (!ok || exponent > 400)
      return std::nullopt;
    if (negative)
      exponent = -exponent;
  }
  if (at != number.size())
    return std::nullopt;
  while (fraction.endsWith(u'0'))
    fraction.chop(1);
  return std::max(0, int(fraction.size()) - exponent);
}

bool HasMoreDecimals(const QString &text, int scale)
{
  if (scale < 0)
    return false;
  const std::optional<int> decimals = DecimalsOf(text);
  return decimals && *decimals > scale;
}

QString TooManyDecimalsText(const QString &field, int scale)
{
  if (scale == 0)
    return field + QStringLiteral(" takes whole numbers only.");
  return field + QStringLiteral(" takes at most %1 %2.")
                     .arg(scale)
                     .arg(scale == 1 ? QStringLiteral("decimal") : QStringLiteral("decimals"));
}
