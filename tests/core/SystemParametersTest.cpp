/*
 * Runs the select, set, delete and copy helpers of the three system parameter tables, and the
 * bindings between a parameter and a widget or variable, against test databases. The array of
 * table descriptions lets one test body serve toggles, numbers and strings. Rows are planted and
 * read back with separate SQL, not through the helpers, so a helper cannot hide its own mistake.
 * One fixture logs on a single database, the other a source and a target, each with a fixed clock
 * on the session that is written. An institution of -1 asks a helper for the global row, stored
 * with a null institution.
 */
#include "core/SystemParameters.h"
#include "components/CurrencyController.h"
#include "core/MainDataModule.h"
#include "core/SafeOracleQuery.h"
#include "core/SystemParameterCopiers.h"
#include "platform/oracle/Query.h"
#include "platform/oracle/Session.h"
#include "tests/core/ShellCoreTestSupport.h"

#include <QCheckBox>
#include <QDateTime>
#include <QLineEdit>
#include <QSpinBox>
#include <functional>
#include <vector>

using namespace shellcoretest;

namespace {

// One of the three parameter tables and the operations on it.
struct ParameterTable {
  const char *name;
  const char *idColumn;
  const char *valueColumn;
  TOracleVariableType valueType;
  void (TMainDM::*select)(TOracleQuery &, int, int);
  // A plain function and not a member pointer, because the setters take an int or a QString; each
  // lambda converts the QVariant to what its setter wants.
  void (*set)(TMainDM &, TOracleQuery &, int, int, const QVariant &);
  // No module is passed, yet the copied rows carry the SecondUserId set on the fixture's Module.
  void (*copy)(int, TOracleQuery &, TOracleQuery &);
  // Two values that differ within a table, so an update from one to the other shows in the row.
  QVariant first;
  QVariant second;
};

// The order matters: later tests pick the toggle, numeric and string tables as tables[0],
// tables[1] and tables[2]. The values include a negative number and a text with non-ASCII letters
// and quotes.
const ParameterTable tables[] = {
    {"SYSTEM_TOGGLE", "TOGGLE_ID", "TOGGLE_VALUE", otInteger, &TMainDM::SelectSystemToggle,
     [](TMainDM &dm, TOracleQuery &q, int p, int i, const QVariant &v) {
       dm.SetSystemToggle(q, p, i, v.toInt());
     },
     &TSystemToggleCopier::Copy, 1, 2},
    {"SYSTEM_NUMERIC", "NUMERIC_ID", "VALUE", otInteger, &TMainDM::SelectSystemNumeric,
     [](TMainDM &dm, TOracleQuery &q, int p, int i, const QVariant &v) {
       dm.SetSystemNumeric(q, p, i, v.toInt());
     },
     &TSystemNumericCopier::Copy, 1500, -7},
    {"SYSTEM_STRING", "STRING_ID", "STRING_VALUE", otString, &TMainDM::SelectSystemString,
     [](TMainDM &dm, TOracleQuery &q, int p, int i, const QVariant &v) {
       dm.SetSystemString(q, p, i, v.toString());
     },
     &TSystemStringCopier::Copy, QStringLiteral("Reading room"), QStringLiteral("Ünïcode, 'quoted'")},
};

// A row of a parameter table as the database holds it.
struct Row {
  int id;
  QVariant institution; // invalid for the global row
  QVariant value;
  int modifiedBy;
  QDateTime timestamp;
};

// Stamps planted rows by default, while the sessions' clock gives the later instant below, so a
// timestamp tells whether a helper wrote the row or left it alone.
const QDateTime earlier(QDate(2025, 1, 2), QTime(3, 4, 5));
const QDateTime now(QDate(2026, 3, 4), QTime(10, 11, 12));
constexpr int parameter = 77;
// Its rows are bystanders: a helper called for 77 must neither return nor touch them.
constexpr int otherParameter = 78;

// Writes a row as it stands, committed.
void insertRow(TOracleSession &session, const ParameterTable &table, int id, int parameterId,
               const QVariant &institution, const QVariant &value, int modifiedBy = 5,
               const QDateTime &timestamp = earlier)
{
  // Table and column names cannot be bind variables, so they are spliced into the text: the first
  // table gives "insert into SYSTEM_TOGGLE (TOGGLE_ID, PARAMETER_ID, INSTITUTION_ID, TOGGLE_VALUE,
  // ...". The values are bound, so quotes in a text need no escaping.
  TOracleQuery query;
  query.SetSession(&session);
  query.SQL().Add(
      QStringLiteral("insert into %1 (%2, PARAMETER_ID, INSTITUTION_ID, %3, MODIFIED_BY, TIMESTAMP) "
                     "values (:Id, :Parameter, :Institution, :Value, :ModifiedBy, :Stamp)")
          .arg(QLatin1String(table.name), QLatin1String(table.idColumn), QLatin1String(table.valueColumn)));
  query.DeclareVariable(QStringLiteral("Id"), otInteger);
  query.DeclareVariable(QStringLiteral("Parameter"), otInteger);
  query.DeclareVariable(QStringLiteral("Institution"), otInteger);
  query.DeclareVariable(QStringLiteral("Value"), table.valueType);
  query.DeclareVariable(QStringLiteral("ModifiedBy"), otInteger);
  query.DeclareVariable(QStringLiteral("Stamp"), otDate);
  query.SetVariable(QStringLiteral("Id"), id);
  query.SetVariable(QStringLiteral("Parameter"), parameterId);
  // An invalid QVariant goes in as null and makes the row the global one.
  query.SetVariable(QStringLiteral("Institution"), institution);
  query.SetVariable(QStringLiteral("Value"), value);
  query.SetVariable(QStringLiteral("ModifiedBy"), modifiedBy);
  query.SetVariable(QStringLiteral("Stamp"), timestamp);
  query.Execute();
  // The commit lets other sessions see the row and keeps it through the rollbacks the tests make
  // later.
  session.Commit();
}

// The parameter's rows, the global row last.
std::vector<Row> rowsOf(TOracleSession &session, const ParameterTable &table, int parameterId = parameter)
{
  // Oracle sorts nulls last in ascending order, which puts the global row at the end; the tests
  // index the result by that order. The field numbers below follow the select list, and no match
  // gives an empty vector.
  TOracleQuery query;
  query.SetSession(&session);
  query.SQL().Add(
      QStringLiteral("select %1, INSTITUTION_ID, %2, MODIFIED_BY, TIMESTAMP from %3 "
                     "where PARAMETER_ID = :Parameter order by INSTITUTION_ID")
          .arg(QLatin1String(table.idColumn), QLatin1String(table.valueColumn), QLatin1String(table.name)));
  query.DeclareVariable(QStringLiteral("Parameter"), otInteger);
  query.SetVariable(QStringLiteral("Parameter"), parameterId);
  query.Execute();
  std::vector<Row> rows;
  for (; !query.Eof(); query.Next())
    rows.push_back({query.FieldAsInteger(0),
                    query.FieldIsNull(1) ? QVariant() : QVariant(query.FieldAsInteger(1)), query.Field(2),
                    query.FieldAsInteger(3), query.FieldAsDate(4)});
  return rows;
}

// The next value Generic_Seq gives on the session.
int nextGenericId(TOracleSession &session)
{
  // Reading the sequence uses a value up. A caller that gets id + 1 right after an insert knows
  // the row took the value just before it.
  TOracleQuery query;
  query.SetSession(&session);
  query.SQL().Add(QStringLiteral("select Generic_Seq.NEXTVAL from DUAL"));
  query.Execute();
  return query.FieldAsInteger(0);
}

// Leaves the id to the callers, who compare it to tell an update from an insert. Values are
// compared as text, so the type a field comes back as does not matter.
void expectRow(const Row &row, const QVariant &institution, const QVariant &value, int modifiedBy,
               const QDateTime &timestamp)
{
  EXPECT_EQ(row.institution, institution);
  EXPECT_EQ(row.value.toString(), value.toString());
  EXPECT_EQ(row.modifiedBy, modifiedBy);
  EXPECT_EQ(row.timestamp, timestamp);
}

// The base class has already installed Module as MainDM when this constructor runs.
class SystemParametersTest : public MainDMTest {
protected:
  SystemParametersTest()
  {
    Database.LogOn(*Module.MainSession);
    // A fixed clock lets a test compare the TIMESTAMP a setter writes with an exact value.
    Module.MainSession->SetClock([] { return now; });
    Query.SetSession(Module.MainSession);
  }

  TTestDatabase Database;
  TSafeOracleQuery Query;
};

TEST_F(SystemParametersTest, NewModuleShowsDollarsAtAFactorOfOne)
{
  TCurrencyController &controller = *Module.CurrencyController;
  EXPECT_EQ(controller.DefaultCurrency(), QStringLiteral("USD"));
  ASSERT_EQ(controller.Formats()->Count(), 1);
  const TCurrencyFormat &dollars = *controller.Formats()->GetItem(0);
  EXPECT_EQ(dollars.Description(), QStringLiteral("U.S. Dollars"));
  EXPECT_EQ(dollars.ConversionFactor(), 1.0);
  EXPECT_EQ(dollars.AltConversionFactor(), 0.0);
  // Amounts are in ten-thousandths of a dollar: 12345000 / 10000 is 1234.5, and -5000 / 10000 is
  // -0.5, shown in parentheses and without a leading zero.
  EXPECT_EQ(controller.FormatCurrency(QString(), 12345000), QStringLiteral("$1,234.50"));
  EXPECT_EQ(controller.FormatCurrency(QString(), -5000), QStringLiteral("($.50)"));

  EXPECT_TRUE(Module.MainSession->Preferences.UseOCI7); // until the first Connect

  // The fixture has logged Module on, so a second module is needed to see the sessions before any
  // log-on.
  TMainDM fresh;
  EXPECT_FALSE(fresh.MainSession->Connected());
  EXPECT_NE(fresh.SourceSession, fresh.TargetSession);
  EXPECT_NE(fresh.MainSession, fresh.SourceSession);
}

TEST_F(SystemParametersTest, SelectOpensTheGlobalOrTheInstitutionRow)
{
  for (const ParameterTable &table : tables) {
    SCOPED_TRACE(table.name);
    // One wrong condition would mix these rows up: the global row, institution 3's row and another
    // parameter's global row. The modifiers 7 and 8 tell the first two apart.
    insertRow(*Module.MainSession, table, 901, parameter, QVariant(), table.first, 7, earlier);
    insertRow(*Module.MainSession, table, 902, parameter, 3, table.second, 8, now);
    insertRow(*Module.MainSession, table, 903, otherParameter, QVariant(), table.second);

    (Module.*table.select)(Query, parameter, -1);
    ASSERT_FALSE(Query.Eof());
    // The select answers the field as Value for each table, though the column is TOGGLE_VALUE or
    // STRING_VALUE in two of them.
    EXPECT_EQ(Query.Field(QStringLiteral("Value")).toString(), table.first.toString());
    EXPECT_EQ(Query.FieldAsInteger(QStringLiteral("Modified_By")), 7);
    EXPECT_EQ(Query.FieldAsDate(QStringLiteral("Timestamp")), earlier);
    Query.Next();
    EXPECT_TRUE(Query.Eof());

    (Module.*table.select)(Query, parameter, 3);
    ASSERT_FALSE(Query.Eof());
    EXPECT_EQ(Query.Field(QStringLiteral("Value")).toString(), table.second.toString());
    EXPECT_EQ(Query.FieldAsInteger(QStringLiteral("Modified_By")), 8);
    Query.Next();
    EXPECT_TRUE(Query.Eof());

    (Module.*table.select)(Query, parameter, 4);
    // Institution 4 has no row, and the select does not fall back to the global one; the caller
    // gets an open, empty query.
    EXPECT_TRUE(Query.Eof());
    (Module.*table.select)(Query, parameter + 100, -1);
    EXPECT_TRUE(Query.Eof());
  }
}

TEST_F(SystemParametersTest, HelpersClearWhatTheQueryHeld)
{
  // If the helper added its SQL to this text instead of clearing it first, the statement could not
  // run.
  Query.SQL().Add(QStringLiteral("select * from NO_SUCH_TABLE"));
  Query.DeclareVariable(QStringLiteral("Stale"), otString);
  Module.SelectSystemNumeric(Query, parameter, 3);
  EXPECT_TRUE(Query.Eof());
  EXPECT_EQ(Query.VariableIndex(QStringLiteral("Stale")), -1);
}

TEST_F(SystemParametersTest, DeleteRemovesOnlyTheNamedRowAndCommitsNothing)
{
  struct DeleteCase {
    const ParameterTable &table;
    void (TMainDM::*remove)(TOracleQuery &, int, int);
  };
  const DeleteCase cases[] = {{tables[1], &TMainDM::DeleteSystemNumeric},
                              {tables[2], &TMainDM::DeleteSystemString}};
  for (const DeleteCase &c : cases) {
    SCOPED_TRACE(c.table.name);
    TOracleSession &session = *Module.MainSession;
    // insertRow commits these four, so the transaction found open further down comes from the
    // deletes.
    insertRow(session, c.table, 911, parameter, QVariant(), c.table.first);
    insertRow(session, c.table, 912, parameter, 3, c.table.second);
    insertRow(session, c.table, 913, parameter, 4, c.table.second);
    insertRow(session, c.table, 914, otherParameter, QVariant(), c.table.first);

    (Module.*c.remove)(Query, parameter, -1);
    std::vector<Row> rows = rowsOf(session, c.table);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].id, 912);
    EXPECT_EQ(rows[1].id, 913);

    (Module.*c.remove)(Query, parameter, 3);
    rows = rowsOf(session, c.table);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].id, 913);
    EXPECT_EQ(rowsOf(session, c.table, otherParameter).size(), 1u);

    // Another session still sees every row; a rollback brings them back.
    EXPECT_TRUE(session.InTransaction());
    TOracleSession other;
    Database.LogOn(other);
    EXPECT_EQ(rowsOf(other, c.table).size(), 3u);
    session.Rollback();
    EXPECT_EQ(rowsOf(session, c.table).size(), 3u);
  }
}

TEST_F(SystemParametersTest, HelperOnASessionNotLoggedOnRaisesSessionNotConnected)
{
  // Module's main session is logged on, yet each call fails: the helpers work on the session of
  // the query they are given.
  TOracleSession loggedOff;
  Query.SetSession(&loggedOff);
  EXPECT_THROW(Module.SelectSystemToggle(Query, parameter, -1), ESessionNotConnected);
  EXPECT_THROW(Module.SetSystemString(Query, parameter, 3, QStringLiteral("x")), ESessionNotConnected);
  EXPECT_THROW(Module.DeleteSystemNumeric(Query, parameter, 3), ESessionNotConnected);
}

TEST_F(SystemParametersTest, SetInsertsTheGlobalRowOnceThenUpdatesIt)
{
  for (const ParameterTable &table : tables) {
    SCOPED_TRACE(table.name);
    TOracleSession &session = *Module.MainSession;
    // The setter writes this as MODIFIED_BY; the other user before the second call shows that an
    // update refreshes it too.
    Module.UserId = 42;
    table.set(Module, Query, parameter, -1, table.first);
    std::vector<Row> rows = rowsOf(session, table);
    ASSERT_EQ(rows.size(), 1u);
    expectRow(rows[0], QVariant(), table.first, 42, now);
    const int id = rows[0].id;
    EXPECT_EQ(nextGenericId(session), id + 1) << "the row id comes from Generic_Seq";

    Module.UserId = 43;
    table.set(Module, Query, parameter, -1, table.second);
    rows = rowsOf(session, table);
    ASSERT_EQ(rows.size(), 1u);
    // The same id shows that the row was updated in place, not deleted and inserted again.
    EXPECT_EQ(rows[0].id, id);
    expectRow(rows[0], QVariant(), table.second, 43, now);
  }
}

TEST_F(SystemParametersTest, InstitutionAndGlobalRowsCoexistAndNothingIsCommitted)
{
  for (const ParameterTable &table : tables) {
    SCOPED_TRACE(table.name);
    TOracleSession &session = *Module.MainSession;
    Module.UserId = 9;
    table.set(Module, Query, parameter, 3, table.first);
    table.set(Module, Query, parameter, -1, table.second);
    table.set(Module, Query, parameter, 3, table.first); // updates, adds nothing
    std::vector<Row> rows = rowsOf(session, table);
    ASSERT_EQ(rows.size(), 2u);
    expectRow(rows[0], 3, table.first, 9, now);
    expectRow(rows[1], QVariant(), table.second, 9, now);
    EXPECT_NE(rows[0].id, rows[1].id);

    (Module.*table.select)(Query, parameter, -1);
    ASSERT_FALSE(Query.Eof());
    EXPECT_EQ(Query.Field(QStringLiteral("Value")).toString(), table.second.toString());
    Query.Next();
    EXPECT_TRUE(Query.Eof());

    // No row was planted here, so all the table holds is the setters' uncommitted work: another
    // session sees nothing and the rollback empties the table.
    EXPECT_TRUE(session.InTransaction());
    TOracleSession other;
    Database.LogOn(other);
    EXPECT_TRUE(rowsOf(other, table).empty());
    session.Rollback();
    EXPECT_TRUE(rowsOf(session, table).empty());
  }
}

// Two databases of the same schema in separate files, so a copy written to the wrong side would
// show. The fixture does not log on the main session; the copiers work with the source and target
// sessions.
class SystemParameterCopierTest : public MainDMTest {
protected:
  SystemParameterCopierTest()
      : Source(TTestDatabase::Schema, QStringLiteral("source.db")),
        Target(TTestDatabase::Schema, QStringLiteral("target.db"))
  {
    Source.LogOn(*Module.SourceSession);
    Target.LogOn(*Module.TargetSession);
    Module.TargetSession->SetClock([] { return now; });
    SourceQuery.SetSession(Module.SourceSession);
    TargetQuery.SetSession(Module.TargetSession);
  }

  TTestDatabase Source;
  TTestDatabase Target;
  TSafeOracleQuery SourceQuery;
  TSafeOracleQuery TargetQuery;
};

TEST_F(SystemParameterCopierTest, SourceRowsUpdateOrInsertTheirTargetRowsAndLeaveTheOthers)
{
  Module.SecondUserId = -999999;
  for (const ParameterTable &table : tables) {
    SCOPED_TRACE(table.name);
    TOracleSession &source = *Module.SourceSession;
    TOracleSession &target = *Module.TargetSession;
    // The values are crossed: institution 1 goes from first to second and institution 2 from
    // second to first, so each update changes something. The global row has no counterpart in the
    // target, and institution 3 has none in the source.
    insertRow(source, table, 801, parameter, 1, table.second);
    insertRow(source, table, 802, parameter, 2, table.first);
    insertRow(source, table, 803, parameter, QVariant(), table.second);
    insertRow(source, table, 804, otherParameter, QVariant(), table.second);
    insertRow(target, table, 901, parameter, 1, table.first, 5, earlier);
    insertRow(target, table, 902, parameter, 2, table.second, 5, earlier);
    insertRow(target, table, 903, parameter, 3, table.first, 5, earlier);

    table.copy(parameter, SourceQuery, TargetQuery);
    std::vector<Row> rows = rowsOf(target, table);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].id, 901);
    expectRow(rows[0], 1, table.second, -999999, now);
    EXPECT_EQ(rows[1].id, 902);
    expectRow(rows[1], 2, table.first, -999999, now);
    EXPECT_EQ(rows[2].id, 903);
    // No source row names institution 3, so its old user and timestamp stay.
    expectRow(rows[2], 3, table.first, 5, earlier);
    expectRow(rows[3], QVariant(), table.second, -999999, now);
    const int newId = rows[3].id;
    EXPECT_EQ(nextGenericId(target), newId + 1) << "a new id from the target's Generic_Seq";
    EXPECT_TRUE(rowsOf(target, table, otherParameter).empty());

    // Copied again, the global row is updated in place.
    Module.SecondUserId = 12;
    // In SQL a null does not equal a null, so matching the global row by plain equality would miss
    // it and insert a fifth row; the count of four rules that out.
    table.copy(parameter, SourceQuery, TargetQuery);
    rows = rowsOf(target, table);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[3].id, newId);
    expectRow(rows[3], QVariant(), table.second, 12, now);
    // Back to the value the next table's first copy is checked against.
    Module.SecondUserId = -999999;

    // The copy leaves the commit to its caller: the rollback takes the new global row away and the
    // three planted rows remain.
    EXPECT_TRUE(target.InTransaction());
    EXPECT_FALSE(source.InTransaction());
    target.Rollback();
    EXPECT_EQ(rowsOf(target, table).size(), 3u);
  }
}

} // namespace

// A parameter another program stored past 32 bits: bound to an edit, a check box or a model's
// field, it shows as stored, an unchanged save writes it back as stored, and a change writes the
// change.
struct TWideCase {
  const char *name;
  TParameterKind kind;
  // Binds the parameter and answers what it shows, and a change of it.
  std::function<void(TParameterBindings &, int id)> bind;
  std::function<QString()> shown;
  std::function<void()> change;
  const char *stored;
  const char *expectedShown;
  const char *changed;
};

TEST_F(SystemParametersTest, ANumberPast32BitsShowsAndStaysAsStored)
{
  // Declared before any bindings exist, so they outlive them. The cases share them, and each Load
  // overwrites what the last case left.
  QLineEdit edit;
  QCheckBox box;
  qint64 number = 0;
  bool flag = false;
  // Both sizes break when cut to 32 bits: 3000000000 is above 2147483647 and would turn into
  // -1294967296, and 4294967296 is 2 to the 32nd, whose low 32 bits are zero, so a set toggle
  // would look cleared.
  const TWideCase cases[] = {
      {"numeric edit", TParameterKind::Numeric,
       [&](TParameterBindings &b, int id) { b.AddNumeric(&edit, id); }, [&] { return edit.text(); },
       [&] { edit.setText(QStringLiteral("3000000001")); }, "3000000000", "3000000000", "3000000001"},
      {"negative numeric edit", TParameterKind::Numeric,
       [&](TParameterBindings &b, int id) { b.AddNumeric(&edit, id); }, [&] { return edit.text(); },
       [&] { edit.setText(QStringLiteral("7")); }, "-3000000000", "-3000000000", "7"},
      {"toggle check box", TParameterKind::Toggle,
       [&](TParameterBindings &b, int id) { b.AddToggle(&box, id); },
       [&] { return QString::number(box.isChecked()); }, [&] { box.setChecked(false); }, "4294967296", "1",
       "0"},
      {"numeric field", TParameterKind::Numeric,
       [&](TParameterBindings &b, int id) { b.AddField(number, TParameterKind::Numeric, id, 0); },
       [&] { return QString::number(number); }, [&] { number = 3000000001; }, "3000000000", "3000000000",
       "3000000001"},
      {"toggle field", TParameterKind::Toggle, [&](TParameterBindings &b, int id) { b.AddField(flag, id); },
       [&] { return QString::number(flag); }, [&] { flag = false; }, "4294967296", "1", "0"},
  };
  int id = 990;
  for (const TWideCase &c : cases) {
    SCOPED_TRACE(c.name);
    const ParameterTable &table = tables[c.kind == TParameterKind::Toggle ? 0 : 1];
    // Serves as row id and parameter id alike, from 991 to 995, so no case meets another's row.
    ++id;
    insertRow(*Module.MainSession, table, id, id, QVariant(), QString::fromLatin1(c.stored).toLongLong());
    // The untouched pass comes first, because the second one overwrites the stored number.
    for (const bool changed : {false, true}) {
      // New bindings for each pass, so nothing remembered from an earlier load can help the save.
      TParameterBindings bindings;
      c.bind(bindings, id);
      bindings.Load(Module.MainSession);
      if (!changed)
        EXPECT_EQ(c.shown(), QLatin1String(c.expectedShown));
      else
        c.change();
      bindings.Save(Module.MainSession, 5);
      Module.MainSession->Commit();
      const std::vector<Row> rows = rowsOf(*Module.MainSession, table, id);
      ASSERT_EQ(rows.size(), 1u);
      EXPECT_EQ(rows[0].value.toString(), QLatin1String(changed ? c.changed : c.stored))
          << (changed ? "changed" : "saved as shown");
    }
  }
}

// A row an edit cannot show whole (a text past the edit's limit, a number past a spin box's range)
// is shown cut; left as shown, the save writes the row back as stored, and a change writes the
// change.
TEST_F(SystemParametersTest, ARowAnEditShowsCutIsWrittenBackAsStoredWhenLeftAsShown)
{
  QLineEdit text;
  // The stored text has 23 characters, so the edit can take only the first eight, "Reading" and a
  // space.
  text.setMaxLength(8);
  QSpinBox count;
  count.setRange(0, 999);
  struct {
    const char *name;
    const ParameterTable &table;
    std::function<void(TParameterBindings &, int id)> bind;
    std::function<QString()> shown;
    std::function<void()> change;
    QVariant stored;
    const char *changed;
  } cases[] = {
      {"text past the edit's limit", tables[2],
       [&](TParameterBindings &b, int id) { b.AddString(&text, id); }, [&] { return text.text(); },
       [&] { text.setText(QStringLiteral("Annex")); }, QStringLiteral("Reading room, east wing"), "Annex"},
      {"number past the spin box's range", tables[1],
       [&](TParameterBindings &b, int id) { b.Bind(&count, TParameterKind::Numeric, id); },
       [&] { return QString::number(count.value()); }, [&] { count.setValue(5); }, Q_INT64_C(3000000000),
       "5"},
  };
  int id = 980;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    ++id;
    insertRow(*Module.MainSession, c.table, id, id, QVariant(), c.stored);
    for (const bool changed : {false, true}) {
      TParameterBindings bindings;
      c.bind(bindings, id);
      bindings.Load(Module.MainSession);
      if (changed)
        c.change();
      else
        EXPECT_NE(c.shown(), c.stored.toString()) << "shown cut";
      // Writing back what the control shows would store the cut value on the first pass; on the
      // second the new value, Annex or 5, must win.
      bindings.Save(Module.MainSession, 5);
      Module.MainSession->Commit();
      const std::vector<Row> rows = rowsOf(*Module.MainSession, c.table, id);
      ASSERT_EQ(rows.size(), 1u);
      EXPECT_EQ(rows[0].value.toString().toStdString(), changed ? c.changed : c.stored.toString().toStdString())
          << (changed ? "changed" : "saved as shown");
    }
  }
}
