// A save's Oracle error of an empty or too long value, with the row and field it concerns.
#pragma once

#include "platform/oracle/OracleError.h"

#include <QString>
#include <exception>

// The Oracle error with where it happened in the dialog's own words ("Row 3, City"): a dialog
// whose text for it is the general one tells what is wrong after it.
class ESaveFieldError : public EOracleError {
public:
  ESaveFieldError(const EOracleError &error, const QString &where);
  const QString &Where() const { return FWhere; }

private:
  QString FWhere;
};

// The column an error of an empty or too long value names ("CITY" of "DBADMIN"."POSTAL_CODE"."CITY");
// empty for every other error.
QString FieldOfError(const std::exception &error);

// What is wrong, named where it is ("Row 3, City: a value is required."); empty for an error
// that is no empty or too long value.
QString FieldFault(const std::exception &error);
