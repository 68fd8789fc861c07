// A save's Oracle error of an empty or too long value, with the row and field it concerns.
#pragma once

#include "platform/oracle/OracleError.h"

#include <QString>
#include <exception>
#include <optional>

// The Oracle error with where it happened in the dialog's own words ("Row 3, City") or a field's
// name, and what is wrong there where the error's code does not say it: a dialog whose text for it
// is the general one tells it after that text.
class ESaveFieldError : public EOracleError {
public:
  ESaveFieldError(const EOracleError &error, const QString &where, const QString &fault = {});
  const QString &Where() const { return FWhere; }
  const QString &Fault() const { return FFault; }

private:
  QString FWhere;
  QString FFault;
};

class TOracleSession;

// A parent key not found (2291) at a save, with the field and the ids no parent row has, where the
// rows stored on the session show them (a row another program wrote with an id of no row): the
// error located, for the save's failure to tell. Nothing for any other error, or where nothing
// stored shows the missing parent.
std::optional<ESaveFieldError> LocateMissingParent(TOracleSession *session, const std::exception &error);

// The column an error of an empty or too long value names ("CITY" of "DBADMIN"."POSTAL_CODE"."CITY");
// empty for every other error.
QString FieldOfError(const std::exception &error);

// What is wrong, named where it is ("Row 3, City: a value is required."); empty for an error
// that is no empty or too long value, nor located.
QString FieldFault(const std::exception &error);
