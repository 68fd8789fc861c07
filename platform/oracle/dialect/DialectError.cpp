#include "platform/oracle/dialect/DialectError.h"

namespace oracle::dialect {

EDialectError::EDialectError(int position, const QString &detail)
    : Exception(QStringLiteral("ORA-00900: invalid SQL statement")), FPosition(position), FDetail(detail)
{}

} // namespace oracle::dialect
