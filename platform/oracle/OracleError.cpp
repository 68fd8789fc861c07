/*
 * Builds the layer's errors in Oracle's form, a code and a message that starts with "ORA-" and
 * five digits. MakeError calls ErrorText, which takes the wording from templateOf and fills in the
 * arguments; CodeOfMessage goes the other way and reads the code back from such a message. The
 * prefix written by one and the pattern read by the other must therefore stay in step.
 */
#include "platform/oracle/OracleError.h"
#include "platform/oracle/DiskErrors.h"
#include "platform/oracle/internal/Connection.h"

#include <QRegularExpression>

EOracleError::EOracleError(int errorCode, const QString &message, int errorPosition)
    : Exception(message), FErrorCode(errorCode), FErrorPosition(errorPosition)
{}

ENotLoggedOn::ENotLoggedOn() : Exception(QStringLiteral("Not logged on")) {}

namespace oracle {

namespace {

// The highest marker in a template decides how many arguments ErrorText uses, so a template with
// %3 must also hold %1 and %2.
QString templateOf(int code)
{
  switch (code) {
  case 1:
    return QStringLiteral("unique constraint (%1) violated");
  case 54:
    return QStringLiteral("resource busy and acquire with NOWAIT specified or timeout expired");
  case 904:
    return QStringLiteral("%1: invalid identifier");
  case 932:
    return QStringLiteral("inconsistent datatypes: %1");
  case 942:
    return QStringLiteral("table or view does not exist");
  case 1008:
    return QStringLiteral("not all variables bound (:%1)");
  case 8002:
    return QStringLiteral("sequence %1.CURRVAL is not yet defined in this session");
  case 1455:
    return QStringLiteral("converting column overflows integer datatype");
  case 1438:
    return QStringLiteral("value larger than specified precision allowed for this column");
  case 1407:
    return QStringLiteral("cannot update (%1) to NULL");
  case 16000:
    return QStringLiteral("database open for read-only access");
  case 1017:
    return QStringLiteral("invalid username/password; logon denied");
  case 1400:
    return QStringLiteral("cannot insert NULL into (%1)");
  case 1722:
    return QStringLiteral("invalid number");
  case 1858:
    return QStringLiteral("a non-numeric character was found where a numeric was expected");
  case 2091:
    return QStringLiteral("transaction rolled back");
  case 2291:
    return QStringLiteral("integrity constraint (%1) violated - parent key not found");
  case 2292:
    return QStringLiteral("integrity constraint (%1) violated - child record found");
  case 2290:
    return QStringLiteral("check constraint (%1) violated");
  case 1861:
    return QStringLiteral("literal does not match format string");
  case 900:
    return QStringLiteral("invalid SQL statement (%1)");
  case 2447:
    return QStringLiteral("cannot defer a constraint that is not deferrable");
  case 2448:
    return QStringLiteral("constraint does not exist");
  case 1086:
    return QStringLiteral("savepoint '%1' never established in this session or is invalid");
  case 2289:
    return QStringLiteral("sequence does not exist");
  case DiskFullCode:
    return QStringLiteral("the database could not be written: the disk is full");
  case DiskFailingCode:
    return QStringLiteral("the database could not be written: the disk is failing");
  case CommitMayBeStoredCode:
    return QStringLiteral("the database could not be written: the disk is failing; the save may have been "
                          "stored");
  case 3113:
    return QStringLiteral("end-of-file on communication channel");
  case 12545:
    return QStringLiteral("Connect failed because target host or object does not exist");
  case 12560:
    return QStringLiteral("TNS:protocol adapter error");
  case 4080:
    return QStringLiteral("trigger '%1' does not exist");
  case 22922:
    return QStringLiteral("nonexistent LOB value");
  case 6550:
    return QStringLiteral("%1:\n%2");
  case 12899:
    return QStringLiteral("value too large for column %1 (actual: %2, maximum: %3)");
  default:
    // A code without wording of its own shows the first argument as its whole text.
    return QStringLiteral("%1");
  }
}

} // namespace

QString ErrorText(int code, const QString &arg1, const QString &arg2, const QString &arg3)
{
  QString text = templateOf(code);
  // The highest marker is looked for first, since a template with %3 contains the lower ones too.
  // Passing the arguments in one call replaces them together, so an argument that itself contains
  // "%2" is left as it is. Code 12899 with T.C, 12 and 10 ends in "column T.C (actual: 12,
  // maximum: 10)".
  if (text.contains(QLatin1String("%3")))
    text = text.arg(arg1, arg2, arg3);
  else if (text.contains(QLatin1String("%2")))
    text = text.arg(arg1, arg2);
  else if (text.contains(QLatin1String("%1")))
    text = text.arg(arg1);
  // Padded with zeros to five digits, so code 1 gives "ORA-00001: ". The text is appended after
  // the number is filled in, so a percent sign in it is not taken for a marker.
  return QStringLiteral("ORA-%1: ").arg(code, 5, 10, QLatin1Char('0')) + text;
}

// Returns the error and leaves the throw to the caller; no error position is given.
EOracleError MakeError(int code, const QString &arg1, const QString &arg2, const QString &arg3)
{
  return EOracleError(code, ErrorText(code, arg1, arg2, arg3));
}

// Only a code at the very start counts: "ORA-01017: ..." gives 1017, while a message that quotes a
// code further on gives 0, as does one without a code.
int CodeOfMessage(const QString &message)
{
  static const QRegularExpression pattern(QStringLiteral("^ORA-(\\d{5})"));
  const QRegularExpressionMatch match = pattern.match(message);
  return match.hasMatch() ? match.captured(1).toInt() : 0;
}

} // namespace oracle
