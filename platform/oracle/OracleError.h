// Errors of the database layer, with Oracle's codes and message texts.
#pragma once

#include "platform/rtl/Exception.h"

#include <QString>

// A database error: ErrorCode is Oracle's number (1 for "ORA-00001: ..."), Message its full text.
class EOracleError : public Exception {
public:
  EOracleError(int errorCode, const QString &message, int errorPosition = -1);

  int ErrorCode() const { return FErrorCode; }
  // Offset in the statement text where it could not be understood (900, 6550); -1 otherwise.
  int ErrorPosition() const { return FErrorPosition; }

private:
  int FErrorCode;
  int FErrorPosition;
};

// Raised when a session, or a query of one, is used while it is not logged on.
class ENotLoggedOn : public Exception {
public:
  ENotLoggedOn();
};

namespace oracle {

// Oracle's text for an error code; %1, %2, %3 of the text are filled from the arguments
// (the constraint "DBADMIN.FK1_X", the column "\"DBADMIN\".\"T\".\"C\"", lengths).
QString ErrorText(int code, const QString &arg1 = {}, const QString &arg2 = {}, const QString &arg3 = {});

// Builds the error for a code with its Oracle text.
EOracleError MakeError(int code, const QString &arg1 = {}, const QString &arg2 = {},
                       const QString &arg3 = {});

// The code of a message that starts with "ORA-nnnnn", else 0.
int CodeOfMessage(const QString &message);

} // namespace oracle
