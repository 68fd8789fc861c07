/*
 * Checks how TPatronEditorOptions loads, saves and copies its settings, which are rows in separate
 * tables for strings, toggles and numbers. The fixture's tests log a session on to a database
 * without such rows, save through that session, then compare the stored rows with what a newly
 * built options object reads back. The copy test stands apart, with a source and a target database
 * of its own. While a test runs, the global MainDM points at a live module, and it is cleared
 * again at the end.
 */
#include "patrons/PatronEditorOptions.h"
#include "core/MainDataModule.h"
#include "core/SafeOracleQuery.h"
#include "platform/oracle/Query.h"
#include "platform/oracle/Session.h"
#include "tests/support/Printers.h"
#include "tests/support/db/TestDatabase.h"

#include <gtest/gtest.h>

namespace {

// Every row as kind, id and value, by row id: rows written anew in the order written.
QStringList rows(const testsupport::TTestDatabase &database)
{
  // The first select names the columns and the other two match them by position, so the three must
  // list id, kind, parameter and value in the same order. A toggle row for parameter 108 holding 0
  // comes out as "T108=0".
  return database.Rows("select KIND || PARAMETER_ID || '=' || VALUE from (select STRING_ID ID, 'S' KIND, "
                       "PARAMETER_ID, STRING_VALUE VALUE from SYSTEM_STRING union all select TOGGLE_ID, 'T', "
                       "PARAMETER_ID, TOGGLE_VALUE from SYSTEM_TOGGLE union all select NUMERIC_ID, 'N', "
                       "PARAMETER_ID, VALUE from SYSTEM_NUMERIC) order by ID");
}

// The options on a database made from the schema, which holds none of their rows.
class PatronEditorOptionsTest : public testing::Test {
protected:
  PatronEditorOptionsTest()
  {
    // The global is set before the log-on and stays set for the whole test body.
    MainDM = &Module;
    Database.LogOn(*Module.MainSession);
  }
  // The destructor body runs before the members are destroyed, so the global never points at a
  // dead Module.
  ~PatronEditorOptionsTest() override { MainDM = nullptr; }

  // Saves through a query bound to the main session and then commits, so that the rows are there
  // for checks made through Database. The user number ends up in MODIFIED_BY.
  void save(const TPatronEditorOptions &options, int user = 5)
  {
    TSafeOracleQuery query;
    UseSession(query, Module.MainSession);
    options.Save(query, user);
    Module.MainSession->Commit();
  }
  TMainDM Module;
  testsupport::TTestDatabase Database;
};

TEST_F(PatronEditorOptionsTest, AnEmptyDatabaseReadsTheDefaults)
{
  const TPatronEditorOptions options(Module.MainSession);
  EXPECT_FALSE(options.ValidatePatronPassword);
  EXPECT_FALSE(options.ValidatePatronPin);
  EXPECT_EQ(options.MinimumPasswordLength, 0);
  EXPECT_EQ(options.MaximumPasswordLength, 0);
  EXPECT_EQ(options.MinimumPinLength, 0);
  EXPECT_EQ(options.MaximumPinLength, 0);
  // Missing rows do not all read as false: both keep switches and RequireState start out true.
  EXPECT_TRUE(options.KeepUnencryptedPasswords);
  EXPECT_TRUE(options.KeepUnencryptedPins);
  EXPECT_TRUE(options.RequireState);
  EXPECT_FALSE(options.RequireZipCode);
  EXPECT_FALSE(options.RequirePrimaryPhone);
  EXPECT_FALSE(options.RequireValidBirthDate);
  EXPECT_EQ(options.PhoneNumberFormat, "999-999-9999");
  EXPECT_EQ(options.DefaultCommunicationPreference, 0);
  // With no row the interface reads as -1, which differs from the 0 that the absent lengths give.
  EXPECT_EQ(options.PatronEditorInterface(), -1);
  EXPECT_FALSE(options.SupportAlternateControlledValues);
}

TEST_F(PatronEditorOptionsTest, SaveWritesTwentyThreeRowsWithTheKeepSwitchesNegated)
{
  TPatronEditorOptions options(Module.MainSession);
  options.KeepUnencryptedPins = false;
  options.PasswordCharacters = 2;
  options.DefaultEditorTab = 11;
  options.PhoneNumberFormat = "(999) 999-9999";
  options.RequireState = false;
  options.SupportAlternateControlledValues = true;
  save(options);
  // The two toggles at 1 are the pin switch, set to false and stored negated, and the alternate
  // values switch, stored as it is. The password switch kept its default of true and so is written
  // as 0. Untouched options get a row too.
  EXPECT_EQ(rows(Database),
            QStringList({"T108=0", "N11=2",  "N12=0",  "N130=11", "N131=0", "T112=0", "T113=0",
                         "T97=0",  "T67=0",  "T70=0",  "T127=0",  "T148=0", "T149=1", "N137=0",
                         "N138=0", "T179=0", "N147=0", "T182=0",  "T183=0", "T98=0",  "S19=(999) 999-9999",
                         "T195=0", "T79=1"}));
  // A single distinct value means that each toggle row carries the user given to save.
  EXPECT_EQ(Database.Rows("select distinct MODIFIED_BY from SYSTEM_TOGGLE"), QStringList({"5"}));

  // A second object reads the rows from the database, which shows that loading turns the negated
  // switches back.
  const TPatronEditorOptions loaded(Module.MainSession);
  EXPECT_TRUE(loaded.KeepUnencryptedPasswords);
  EXPECT_FALSE(loaded.KeepUnencryptedPins);
  EXPECT_EQ(loaded.DefaultEditorTab, 11);
  EXPECT_EQ(loaded.PhoneNumberFormat, "(999) 999-9999");
  EXPECT_FALSE(loaded.RequireState);
  EXPECT_TRUE(loaded.SupportAlternateControlledValues);
}

TEST_F(PatronEditorOptionsTest, SaveNeverWritesTheEditorInterface)
{
  // The row belongs to user 9 while save uses 5, so rewriting it with the same value would still
  // show, as "2|5".
  Database.Execute(
      {"insert into SYSTEM_NUMERIC (NUMERIC_ID, PARAMETER_ID, VALUE, MODIFIED_BY) values (500, 134, "
       "2, 9)"});
  const TPatronEditorOptions options(Module.MainSession);
  EXPECT_EQ(options.PatronEditorInterface(), 2);
  save(options);
  EXPECT_EQ(Database.Rows("select VALUE, MODIFIED_BY from SYSTEM_NUMERIC where PARAMETER_ID = 134"),
            QStringList({"2|9"}));
}

TEST(PatronEditorOptionsCopy, CopiesTheTwentyFourParametersAsStoredInTheirOrderWithoutCommitting)
{
  TMainDM module;
  MainDM = &module;
  module.SecondUserId = 7;
  testsupport::TTestDatabase source(testsupport::TTestDatabase::Schema, QStringLiteral("source.db"));
  // The rows go in out of the copy's order: parameter 67 is first here but ninth in the target.
  // Toggle 149 is stored as 0 and must arrive as 0, since a copy does not negate as Save does.
  source.Execute({
      "insert into SYSTEM_TOGGLE (TOGGLE_ID, PARAMETER_ID, TOGGLE_VALUE) values (1, 67, 1)",
      "insert into SYSTEM_TOGGLE (TOGGLE_ID, PARAMETER_ID, TOGGLE_VALUE) values (2, 149, 0)",
      "insert into SYSTEM_TOGGLE (TOGGLE_ID, PARAMETER_ID, TOGGLE_VALUE) values (3, 79, 1)",
      "insert into SYSTEM_TOGGLE (TOGGLE_ID, PARAMETER_ID, TOGGLE_VALUE) values (4, 108, 1)",
      // Not of the set.
      "insert into SYSTEM_TOGGLE (TOGGLE_ID, PARAMETER_ID, TOGGLE_VALUE) values (5, 185, 1)",
      "insert into SYSTEM_NUMERIC (NUMERIC_ID, PARAMETER_ID, VALUE) values (6, 134, 1)",
      "insert into SYSTEM_NUMERIC (NUMERIC_ID, PARAMETER_ID, VALUE) values (7, 11, 2)",
      "insert into SYSTEM_NUMERIC (NUMERIC_ID, PARAMETER_ID, VALUE) values (8, 147, 3)",
      "insert into SYSTEM_STRING (STRING_ID, PARAMETER_ID, STRING_VALUE) values (9, 19, '99-99')",
  });
  // Together with the rows above, leaving out 185, these make 24 parameters: 15 toggles, 8
  // numerics and one string. That is one more than Save writes, the extra one being 134.
  const QList<int> toggles = {112, 113, 97, 70, 127, 148, 179, 182, 183, 98, 195};
  const QList<int> numerics = {12, 130, 131, 137, 138};
  QStringList more;
  for (const int id : toggles)
    more << QStringLiteral(
                "insert into SYSTEM_TOGGLE (TOGGLE_ID, PARAMETER_ID, TOGGLE_VALUE) values (%1, %1, 0)")
                .arg(id);
  // The one arg call fills each %1, so a numeric's value equals its parameter number, and a value
  // copied to the wrong parameter would show.
  for (const int id : numerics)
    more << QStringLiteral("insert into SYSTEM_NUMERIC (NUMERIC_ID, PARAMETER_ID, VALUE) values (%1, %1, %1)")
                .arg(id);
  source.Execute(more);
  testsupport::TParameterCopyEnds ends(source);
  TPatronEditorOptions::CopyParameters(ends.SourceQuery, ends.TargetQuery);
  // Read before the commit below: the copy leaves its rows pending and the caller decides when
  // they become permanent.
  EXPECT_TRUE(ends.Target.Rows("select * from SYSTEM_TOGGLE").isEmpty()) << "nothing committed";
  ends.TargetSession.Commit();

  // New rows draw their ids from one sequence: in id order they are the copy's order.
  EXPECT_EQ(
      rows(ends.Target),
      QStringList({"T108=1", "N11=2",  "N12=12", "N130=130", "N131=131", "T112=0",    "T113=0",   "T97=0",
                   "T67=1",  "T70=0",  "T127=0", "N134=1",   "T148=0",   "T149=0",    "N137=137", "N138=138",
                   "T179=0", "N147=3", "T182=0", "T183=0",   "T98=0",    "S19=99-99", "T195=0",   "T79=1"}));
  // The module is local to this test, so the global must let go of it before it goes out of scope.
  MainDM = nullptr;
}

} // namespace
