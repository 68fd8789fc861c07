// The exception classes of the run-time library: every error the program shows to the user
// derives from Exception, which carries the message text.
#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

class Exception : public std::exception {
public:
  explicit Exception(const QString &message);

  const QString &Message() const { return FMessage; }
  // The name of the exception's class, as the default error box shows it ("EConvertError").
  QString ClassName() const;
  const char *what() const noexcept override { return FUtf8.constData(); }

private:
  QString FMessage;
  QByteArray FUtf8;
};

// A failed conversion of text to a number, date or time.
class EConvertError : public Exception {
public:
  using Exception::Exception;
};

// A file that cannot be opened, read or written.
class EInOutError : public Exception {
public:
  using Exception::Exception;
};
