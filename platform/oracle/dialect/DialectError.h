// The error of the SQL dialect translator: a text it cannot translate is Oracle's 900
// ("invalid SQL statement"), with the place in the text where translation stopped; a value whose
// type the target refuses is 932, with the types in the detail ("expected DATE got NUMBER").
#pragma once

#include "platform/rtl/Exception.h"

namespace oracle::dialect {

class EDialectError : public Exception {
public:
  EDialectError(int position, const QString &detail, int code = 900);

  int ErrorCode() const { return FCode; }
  // Offset of the offending character in the Oracle text (0-based).
  int Position() const { return FPosition; }
  // What the translator could not handle, for the developer.
  const QString &Detail() const { return FDetail; }

private:
  int FPosition;
  QString FDetail;
  int FCode;
};

} // namespace oracle::dialect
