/*
 * Answers yes-or-no questions from global system parameters and one table count, all on the main
 * session. Nothing is cached, so MainDM must exist before any call.
 */
#include "core/ParameterFlags.h"

#include "core/MainDataModule.h"
#include "core/SafeOracleQuery.h"
#include "core/SystemParameters.h"

#include <optional>

namespace {

// The global row's value, as wide as its column, or nothing when there is no row.
std::optional<qint64> globalValue(TParameterKind kind, int parameterId)
{
  const std::optional<QVariant> value = TSystemParameters::Value(MainDM->MainSession, kind, parameterId);
  if (!value)
    return std::nullopt;
  return value->toLongLong();
}

} // namespace

bool TWynDatabaseFlag::IsWynDatabase()
{
  // A missing row compares unequal to any number, so it answers false.
  return globalValue(TParameterKind::Toggle, SystemParameter::WynDatabase) == 1;
}

bool TZembKivParameter::IsZembKivEdition()
{
  return globalValue(TParameterKind::Toggle, SystemParameter::Edition) == 8;
}

bool TPatronEditorInterfaceParameter::IsExtendedInterface()
{
  return globalValue(TParameterKind::Numeric, SystemParameter::PatronEditorInterface) == 1;
}

bool TSupportAlternatePatronFields::IsEnabled()
{
  // The default is needed here: an empty optional compared with != 0 would be true and switch the
  // fields on.
  return globalValue(TParameterKind::Toggle, SystemParameter::AlternatePatronFields).value_or(0) != 0;
}

bool TPOEnrichedTypeChecker::TypesExist()
{
  TSafeOracleQuery query;
  UseSession(query, MainDM->MainSession);
  query.SQL().Add(QStringLiteral("select COUNT(*) as TYPE_COUNT from PO_ENRICHED_TYPE "));
  query.Execute();
  // COUNT(*) yields one row even for an empty table, so the field can be read unchecked.
  return query.FieldAsInteger(QStringLiteral("TYPE_COUNT")) > 0;
}
