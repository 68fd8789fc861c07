// The error of the SQL dialect translator: a text it cannot translate is Oracle's 900
// ("invalid SQL statement"), with the place in the text where translation stopped.
#pragma once

#include "platform/rtl/Exception.h"

namespace oracle::dialect {

class EDialectError : public Exception {
public:
  EDialectError(int position, const QString &detail);

  int ErrorCode() const { return 900; }
  // Offset of the offending character in the Oracle text (0-based).
  int Position() const { return FPosition; }
  // What the translator could not handle, for the developer.
  const QString &Detail() const { return FDetail; }

private:
  int FPosition;
  QString FDetail;
};

} // namespace oracle::dialect
