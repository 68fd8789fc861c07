/*
 * Composes the ORA message at construction; the position stays out of it.
 */
#include "platform/oracle/dialect/DialectError.h"

namespace oracle::dialect {

// For 900 the detail is reachable only through Detail(); other codes are zero-padded, so 932 gives
// "ORA-00932: " plus the detail.
EDialectError::EDialectError(int position, const QString &detail, int code)
    : Exception(code == 900 ? QStringLiteral("ORA-00900: invalid SQL statement")
                            : QStringLiteral("ORA-%1: %2").arg(code, 5, 10, QLatin1Char('0')).arg(detail)),
      FPosition(position), FDetail(detail), FCode(code)
{}

} // namespace oracle::dialect
