/*
 * Checks four parameter flags, each read from a parameter row in the database, by running them
 * through one table of cases. For each case both parameter tables are emptied, the case's rows are
 * inserted with ready-made SQL, and the flag is called and compared.
 */
#include "core/ParameterFlags.h"
#include "tests/core/ShellCoreTestSupport.h"

#include <functional>

using namespace shellcoretest;

namespace {

class ParameterFlagsTest : public MainDMTest {
protected:
  ParameterFlagsTest() { Database.LogOn(*Module.MainSession); }

  TTestDatabase Database;
};

struct FlagCase {
  const char *name;
  // The flags are static functions of unrelated classes; wrapping each call lets one table hold
  // them all.
  std::function<bool()> flag;
  // The rows before the call (none: the parameter has no row).
  QStringList rows;
  bool expected;
};

// Value and institution are SQL text, so "NULL" becomes a database null. toggleRow(176, "1")
// inserts (1176, 176, NULL, 1).
QString toggleRow(int id, const QString &value, const QString &institution = QStringLiteral("NULL"))
{
  return QStringLiteral(
             "insert into SYSTEM_TOGGLE (TOGGLE_ID, PARAMETER_ID, INSTITUTION_ID, TOGGLE_VALUE) values "
             "(%1, %2, %3, %4)")
      .arg(1000 + id)
      .arg(id)
      .arg(institution, value);
}

QString numericRow(int id, const QString &value)
{
  return QStringLiteral("insert into SYSTEM_NUMERIC (NUMERIC_ID, PARAMETER_ID, VALUE) values (%1, %2, %3)")
      .arg(2000 + id)
      .arg(id)
      .arg(value);
}

TEST_F(ParameterFlagsTest, EachFlagIsOnOnlyForItsValueInTheGlobalRow)
{
  const auto wyn = [] { return TWynDatabaseFlag::IsWynDatabase(); };
  const auto zembKiv = [] { return TZembKivParameter::IsZembKivEdition(); };
  const auto extended = [] { return TPatronEditorInterfaceParameter::IsExtendedInterface(); };
  const auto alternate = [] { return TSupportAlternatePatronFields::IsEnabled(); };
  const QString institution = QStringLiteral("1");
  // An institution's own row does not count for the global flag, and a toggle numbered 134 does
  // not stand in for the numeric parameter 134. The alternate fields are on for 1 and for 2,
  // unlike the flags that accept a single value.
  const FlagCase cases[] = {
      {"Wyn: no row", wyn, {}, false},
      {"Wyn: 1", wyn, {toggleRow(176, "1")}, true},
      {"Wyn: 2", wyn, {toggleRow(176, "2")}, false},
      {"Wyn: NULL", wyn, {toggleRow(176, "NULL")}, false},
      {"Wyn: an institution's 1", wyn, {toggleRow(176, "1", institution)}, false},
      {"ZembKiv: no row", zembKiv, {}, false},
      {"ZembKiv: 8", zembKiv, {toggleRow(9, "8")}, true},
      {"ZembKiv: 6, the ISSN version", zembKiv, {toggleRow(9, "6")}, false},
      {"extended: no row", extended, {}, false},
      {"extended: 1", extended, {numericRow(134, "1")}, true},
      {"extended: 2", extended, {numericRow(134, "2")}, false},
      {"extended: a toggle 134", extended, {toggleRow(134, "1")}, false},
      {"alternate: no row", alternate, {}, false},
      {"alternate: 1", alternate, {toggleRow(79, "1")}, true},
      {"alternate: 2", alternate, {toggleRow(79, "2")}, true},
      {"alternate: 0", alternate, {toggleRow(79, "0")}, false},
      {"alternate: NULL", alternate, {toggleRow(79, "NULL")}, false},
  };
  for (const FlagCase &c : cases) {
    SCOPED_TRACE(c.name);
    // Without this a row left by one case could decide the next one, above all the "no row" cases.
    Database.Execute({"delete from SYSTEM_TOGGLE", "delete from SYSTEM_NUMERIC"});
    Database.Execute(c.rows);
    EXPECT_EQ(c.flag(), c.expected);
  }
}

} // namespace
