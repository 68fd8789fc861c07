/*
 * Fills a percent-style pattern with arguments whose kinds are checked while it runs. run copies
 * plain text and takes each specifier apart in the order index, minus, width, precision, type,
 * then pads what convert returns. readNumber and convert both take arguments through the shared
 * position next, so the order of these calls decides which argument goes where. A malformed
 * specifier, an argument of the wrong kind or a missing one raises EConvertError.
 */
#include "platform/rtl/Exception.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/SysUtils.h"

#include <vector>

namespace {

class Formatter {
public:
  Formatter(const QString &format, std::initializer_list<TVarRec> args, const TFormatSettings &settings)
      : fmt(format), arguments(args), fs(settings)
  {}

  QString run()
  {
    QString out;
    qsizetype i = 0;
    const qsizetype n = fmt.size();
    while (i < n) {
      const QChar c = fmt[i++];
      if (c != u'%') {
        out += c;
        continue;
      }
      if (i < n && fmt[i] == u'%') {
        out += u'%';
        ++i;
        continue;
      }
      // ["index:"] ["-"] [width] ["." precision] type
      int number = readNumber(i);
      if (i < n && fmt[i] == u':') {
        if (number < 0)
          invalid();
        // Later specifiers count on from here: after %1:s a plain %s takes argument 2, counted
        // from 0.
        next = static_cast<std::size_t>(number);
        ++i;
        number = -1;
      }
      bool left = false;
      if (number < 0 && i < n && fmt[i] == u'-') {
        left = true;
        ++i;
      }
      // A number right after the percent sign that no colon followed was already the width.
      const int width = number >= 0 ? number : readNumber(i);
      int precision = -1;
      if (i < n && fmt[i] == u'.') {
        ++i;
        precision = readNumber(i);
        if (precision < 0)
          invalid();
      }
      if (i >= n)
        invalid();
      const char16_t type = fmt[i++].toLower().unicode();
      QString text = convert(type, precision);
      if (width > text.size())
        text = left ? text.leftJustified(width) : text.rightJustified(width);
      out += text;
    }
    return out;
  }

private:
  const QString &fmt;
  std::vector<TVarRec> arguments;
  const TFormatSettings &fs;
  std::size_t next = 0;

  [[noreturn]] void invalid() const
  {
    throw EConvertError(QStringLiteral("Format '%1' invalid or incompatible with argument").arg(fmt));
  }

  const TVarRec &argument()
  {
    if (next >= arguments.size())
      throw EConvertError(QStringLiteral("No argument for format '%1'").arg(fmt));
    return arguments[next++];
  }

  // Digits, or "*" for the next integer argument; -1 when neither is there.
  int readNumber(qsizetype &i)
  {
    // The star uses up its argument ahead of the value: %*d with 5 and 42 writes 42 in a field of
    // five.
    if (i < fmt.size() && fmt[i] == u'*') {
      ++i;
      const TVarRec &arg = argument();
      if (arg.kind() != TVarRec::Kind::Integer)
        invalid();
      return static_cast<int>(arg.integer());
    }
    int value = -1;
    while (i < fmt.size() && fmt[i] >= u'0' && fmt[i] <= u'9') {
      value = std::max(value, 0) * 10 + (fmt[i].unicode() - u'0');
      // Tested after each digit, so value cannot overflow.
      if (value > 100000)
        invalid();
      ++i;
    }
    return value;
  }

  QString convert(char16_t type, int precision)
  {
    const TVarRec &arg = argument();
    const bool isInteger = arg.kind() == TVarRec::Kind::Integer || arg.kind() == TVarRec::Kind::Int64;
    switch (type) {
    case u'd':
    case u'u': {
      if (!isInteger)
        invalid();
      qint64 value = arg.integer();
      // A 32-bit -1 shows as 4294967295 under %u.
      if (type == u'u' && value < 0 && arg.kind() == TVarRec::Kind::Integer)
        value = static_cast<quint32>(value);
      // Negated as unsigned because the lowest qint64 has no positive counterpart.
      const QString digits =
          value < 0 ? QString::number(-static_cast<quint64>(value)) : QString::number(value);
      // Precision counts digits without the sign: -7 under %.3d gives -007.
      const QString padded = precision > digits.size() ? digits.rightJustified(precision, u'0') : digits;
      return value < 0 ? u'-' + padded : padded;
    }
    case u'x': {
      if (!isInteger)
        invalid();
      // The argument's own width decides the digits of a negative number: -1 gives eight F's as
      // Integer and sixteen as Int64.
      const quint64 value = arg.kind() == TVarRec::Kind::Integer ? static_cast<quint32>(arg.integer())
                                                                 : static_cast<quint64>(arg.integer());
      const QString digits = QString::number(value, 16).toUpper();
      return precision > digits.size() ? digits.rightJustified(precision, u'0') : digits;
    }
    case u's': {
      if (arg.kind() != TVarRec::Kind::String)
        invalid();
      return precision >= 0 ? arg.string().left(precision) : arg.string();
    }
    case u'f':
    case u'n': {
      if (arg.kind() != TVarRec::Kind::Float)
        invalid();
      return rtl_detail::fixedText(arg.floating(), precision < 0 ? 2 : std::min(precision, 18), type == u'n',
                                   fs);
    }
    default:
      // Reached for an unknown type letter; convert has already taken an argument by then.
      invalid();
    }
  }
};

} // namespace

QString Format(const QString &format, std::initializer_list<TVarRec> args, const TFormatSettings &settings)
{
  return Formatter(format, args, settings).run();
}

QString Format(const QString &format, std::initializer_list<TVarRec> args)
{
  return Format(format, args, FormatSettings);
}
