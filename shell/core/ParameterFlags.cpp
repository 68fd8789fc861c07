/*
 * Answers yes-or-no questions about the installation from global system parameters and one table
 * count. Each call runs its own query on the main session and caches nothing, so MainDM has to
 * exist first.
 */
#include "shell/core/ParameterFlags.h"

#include "shell/core/MainDataModule.h"
#include "shell/core/SafeOracleQuery.h"

#include <optional>

namespace {

constexpr int globalRow = -1;

enum class TParameterKind { Toggle, Numeric };

// The global row's value, or nothing when there is no row.
std::optional<int> globalValue(TParameterKind kind, int parameterId)
{
  TSafeOracleQuery query;
  query.SetConnectOnExecute(true);
  query.SetSession(MainDM->MainSession);
  if (kind == TParameterKind::Toggle)
    MainDM->SelectSystemToggle(query, parameterId, globalRow);
  else
    MainDM->SelectSystemNumeric(query, parameterId, globalRow);
  if (query.Eof())
    return std::nullopt;
  return query.FieldAsInteger(QStringLiteral("Value"));
}

} // namespace

bool TWynDatabaseFlag::IsWynDatabase()
{
  // A missing row gives nullopt, which is unequal to 1, so the answer is then false.
  return globalValue(TParameterKind::Toggle, 176) == 1;
}

bool TZembKivParameter::IsZembKivEdition()
{
  return globalValue(TParameterKind::Toggle, 9) == 8;
}

bool TPatronEditorInterfaceParameter::IsExtendedInterface()
{
  return globalValue(TParameterKind::Numeric, 134) == 1;
}

bool TSupportAlternatePatronFields::IsEnabled()
{
  // Differs from the exact comparisons above: a value other than 0 counts as enabled, and a
  // missing row as 0.
  return globalValue(TParameterKind::Toggle, 79).value_or(0) != 0;
}

bool TPOEnrichedTypeChecker::TypesExist()
{
  TSafeOracleQuery query;
  query.SetConnectOnExecute(true);
  query.SetSession(MainDM->MainSession);
  query.SQL().Add(QStringLiteral("select COUNT(*) as TYPE_COUNT from PO_ENRICHED_TYPE "));
  query.Execute();
  // COUNT(*) returns one row even for an empty table, so Eof needs no check.
  return query.FieldAsInteger(QStringLiteral("TYPE_COUNT")) > 0;
}
