/*
 * Copies the rows of system parameters from what one query reads to where another writes, updating
 * a target row or else inserting it. TParameterSet::Copy picks the copier by the parameter's kind,
 * the copier hands copyRows the TCopySpec of its table, and copyRows runs the target block for the
 * source rows. A TCopiedInstitutionScope alive during the copy puts in a check that can skip rows.
 * Nothing here commits, so the caller's transaction decides whether the copies stay.
 */
#include "core/SystemParameterCopiers.h"

#include "core/MainDataModule.h"
#include "core/SafeOracleQuery.h"
#include "core/SystemParameters.h"
#include "platform/oracle/Query.h"
#include "platform/oracle/Session.h"

#include <set>
#include <utility>

namespace {

// One check for the whole program, empty unless a scope has set it.
TCopiedInstitution &copiedInstitution()
{
  static TCopiedInstitution check;
  return check;
}

// What the three copiers differ in.
struct TCopySpec {
  const char *table;
  const char *sourceSql;
  const char *valueColumn;
  // Written without the colon; it must match the bind name in targetBlock, as StringValue matches
  // :StringValue.
  const char *valueVariable;
  TOracleVariableType valueType;
  // Updates the target row of the same parameter and institution (institution_id null for a
  // global row), else inserts it.
  const char *targetBlock;
};

// In Oracle null is not equal to null, so the where clause has a second branch for global rows.
// With source rows for null and 7 and a target holding just the null one, the first run updates
// and the second finds nothing, so it inserts with a new Generic_Seq id.
const TCopySpec toggleCopy{
    "SYSTEM_TOGGLE",
    "select * from SYSTEM_TOGGLE where Parameter_Id = :Parameter",
    "Toggle_Value",
    "Value",
    otInteger,
    "begin update SYSTEM_TOGGLE set Toggle_Value = :Value, Modified_By = :ModifiedBy, timestamp = sysdate "
    "where Parameter_Id = :Parameter and (Institution_Id = :InstitutionId or (Institution_Id is null and "
    ":InstitutionId is null)); if SQL%NOTFOUND then insert into SYSTEM_TOGGLE  (Parameter_Id, Toggle_Value, "
    "Modified_By, timestamp, Toggle_Id,  Institution_Id) values (:Parameter, :Value, :ModifiedBy, sysdate,  "
    "Generic_Seq.NEXTVAL, :InstitutionId); end if; end;"};

const TCopySpec stringCopy{
    "SYSTEM_STRING",
    "select * from SYSTEM_STRING where Parameter_Id = :Parameter",
    "String_Value",
    "StringValue",
    otString,
    "begin update SYSTEM_STRING set String_Value = :StringValue, Modified_By = :ModifiedBy, timestamp = "
    "sysdate where Parameter_Id = :Parameter and (Institution_Id = :InstitutionId or (Institution_Id is null "
    "and :InstitutionId is null)); if SQL%NOTFOUND then insert into SYSTEM_STRING  (Parameter_Id, "
    "String_Value, Modified_By, timestamp, String_Id,  Institution_Id) values (:Parameter, :StringValue, "
    ":ModifiedBy, sysdate,  Generic_Seq.NEXTVAL, :InstitutionId); end if; end;"};

const TCopySpec numericCopy{
    "SYSTEM_NUMERIC",
    "select * from SYSTEM_NUMERIC where Parameter_Id = :Parameter",
    "Value",
    "Value",
    otInteger,
    "begin update system_numeric set Value = :Value, Modified_By = :ModifiedBy, timestamp = sysdate where "
    "Parameter_Id = :Parameter and (Institution_Id = :InstitutionId or (Institution_Id is null and "
    ":InstitutionId is null)); if SQL%NOTFOUND then insert into system_numeric  (Parameter_Id, Value, "
    "Modified_By, timestamp, Numeric_Id,  Institution_Id) values (:Parameter, :Value, :ModifiedBy, sysdate,  "
    "Generic_Seq.NEXTVAL, :InstitutionId); end if; end;"};

// The two queries must be different objects: the source is still being read while the target runs.
// Both lose the statement they held before.
void copyRows(const TCopySpec &spec, int parameterId, TOracleQuery &sourceQuery, TOracleQuery &targetQuery)
{
  const QString parameter = QStringLiteral("Parameter");
  const QString modifiedBy = QStringLiteral("ModifiedBy");
  const QString institutionId = QStringLiteral("InstitutionId");
  const QString valueVariable = QString::fromLatin1(spec.valueVariable);
  const QString valueColumn = QString::fromLatin1(spec.valueColumn);
  const QString institutionColumn = QStringLiteral("Institution_Id");

  sourceQuery.Clear();
  targetQuery.Clear();
  sourceQuery.DeclareVariable(parameter, otInteger);
  sourceQuery.SetVariable(parameter, parameterId);
  sourceQuery.SQL().Add(QString::fromLatin1(spec.sourceSql));
  sourceQuery.Execute();

  // Declared once for all runs of the block; Parameter keeps its value, while the others are set
  // again for each copied row.
  targetQuery.DeclareVariable(valueVariable, spec.valueType);
  targetQuery.DeclareVariable(modifiedBy, otInteger);
  targetQuery.DeclareVariable(institutionId, otInteger);
  targetQuery.DeclareVariable(parameter, otInteger);
  targetQuery.SetVariable(parameter, parameterId);
  targetQuery.SQL().Add(QString::fromLatin1(spec.targetBlock));
  for (; !sourceQuery.Eof(); sourceQuery.Next()) {
    // The null test comes first, so that a global row binds an empty variant and meets the block's
    // null branch.
    QVariant institution = sourceQuery.FieldIsNull(institutionColumn)
                               ? QVariant()
                               : QVariant(sourceQuery.FieldAsInteger(institutionColumn));
    // Without a check every row is copied; a false answer skips this row alone.
    if (copiedInstitution() &&
        !copiedInstitution()(QString::fromLatin1(spec.table), sourceQuery, institution))
      continue;
    targetQuery.SetVariable(valueVariable, sourceQuery.Field(valueColumn));
    // The copy is signed with this user, not with the source row's Modified_By, so MainDM must
    // exist by now.
    targetQuery.SetVariable(modifiedBy, MainDM->SecondUserId);
    targetQuery.SetVariable(institutionId, institution);
    targetQuery.Execute();
  }
}

} // namespace

// The former check is kept in FBefore, so that scopes can nest; they must end in reverse order for
// the right one to come back.
TCopiedInstitutionScope::TCopiedInstitutionScope(TCopiedInstitution check)
    : FBefore(std::move(copiedInstitution()))
{
  copiedInstitution() = std::move(check);
}

TCopiedInstitutionScope::~TCopiedInstitutionScope()
{
  copiedInstitution() = std::move(FBefore);
}

void TSystemToggleCopier::Copy(int parameterId, TOracleQuery &sourceQuery, TOracleQuery &targetQuery)
{
  copyRows(toggleCopy, parameterId, sourceQuery, targetQuery);
}

void TSystemStringCopier::Copy(int parameterId, TOracleQuery &sourceQuery, TOracleQuery &targetQuery)
{
  copyRows(stringCopy, parameterId, sourceQuery, targetQuery);
}

void TSystemNumericCopier::Copy(int parameterId, TOracleQuery &sourceQuery, TOracleQuery &targetQuery)
{
  copyRows(numericCopy, parameterId, sourceQuery, targetQuery);
}

// The set's copy lives with the copiers it runs, so that the parameters stay below the data module.
void TParameterSet::Copy(TOracleQuery &sourceQuery, TOracleQuery &targetQuery) const
{
  // Keyed by kind and id together: toggle 5 listed twice is copied once, while numeric 5 is still
  // copied.
  std::set<std::pair<TParameterKind, int>> copied;
  for (const TParameter &parameter : FParameters) {
    if (!copied.insert({parameter.Kind, parameter.ParameterId}).second)
      continue;
    switch (parameter.Kind) {
    case TParameterKind::Toggle:
      TSystemToggleCopier::Copy(parameter.ParameterId, sourceQuery, targetQuery);
      break;
    case TParameterKind::Numeric:
      TSystemNumericCopier::Copy(parameter.ParameterId, sourceQuery, targetQuery);
      break;
    case TParameterKind::String:
      TSystemStringCopier::Copy(parameter.ParameterId, sourceQuery, targetQuery);
      break;
    }
  }
}
