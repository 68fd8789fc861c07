/*
 * Drives the building blocks of a dialog's save against a test database: the scope that commits or
 * undoes, the texts that errors are told with, the bindings between controls and parameter rows,
 * and the rows read that stop a save over a change made elsewhere. The fixture writes on the main
 * session and reads outcomes back on another one, which sees just what was committed. Bindings and
 * parameter sets go through load, edit and save, and leave the commit to their caller. Injected
 * faults check that a failed save leaves nothing half done.
 */
#include "core/ColumnWidths.h"
#include "core/QueryHelpers.h"
#include "core/RowsRead.h"
#include "core/SafeOracleQuery.h"
#include "core/SaveScope.h"
#include "core/SystemParameterCopiers.h"
#include "core/SystemParameters.h"
#include "platform/oracle/DiskErrors.h"
#include "platform/oracle/OracleError.h"
#include "platform/oracle/Query.h"
#include "platform/oracle/Session.h"
#include "platform/ui/TextLimit.h"
#include "platform/ui/WholeNumber.h"
#include "tests/core/ShellCoreTestSupport.h"
#include "tests/support/db/FaultSweep.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <functional>
#include <limits>
#include <memory>
#include <tuple>

using namespace shellcoretest;
using testsupport::Scripted;

namespace {

class SaveBlocksTest : public MainDMTest {
protected:
  SaveBlocksTest() { Database.LogOn(Session()); }

  TOracleSession &Session() { return *Module.MainSession; }

  // Does not commit: the statement stays pending on the main session until a scope or the test
  // itself ends the transaction.
  void Run(const QString &sql, std::initializer_list<TBind> binds = {})
  {
    TOracleQuery query;
    query.SetSession(&Session());
    SetStatement(query, sql, binds);
    query.Execute();
  }

  // The first column of the rows, joined by commas, read on a session of its own.
  QString Committed(const QString &sql)
  {
    // A session of its own cannot see the main session's pending work, so a row that appears here
    // was really committed.
    TOracleSession other;
    Database.LogOn(other);
    TOracleQuery query;
    query.SetSession(&other);
    query.SQL().Add(sql);
    // NULL is spelled out to keep it apart from an empty text, and a missing row adds nothing: ids
    // 1 and 2 give "1,2", no rows give "".
    QStringList values;
    for (query.Execute(); !query.Eof(); query.Next())
      values << (query.FieldIsNull(0) ? QStringLiteral("NULL") : query.Field(0).toString());
    return values.join(',');
  }

  // Runs and commits a statement on a session of its own: another workstation's change.
  void Elsewhere(const QString &sql)
  {
    if (!FOther) {
      FOther = std::make_unique<TOracleSession>();
      Database.LogOn(*FOther);
    }
    TOracleQuery query;
    query.SetSession(FOther.get());
    SetStatement(query, sql);
    query.Execute();
    // Committed at once, so that the main session can see the change and meets no lock when it
    // writes next.
    FOther->Commit();
  }

  TTestDatabase Database;

private:
  // Made by the first call of Elsewhere and then kept. Declared after Database, so it is destroyed
  // before the database it is logged on to.
  std::unique_ptr<TOracleSession> FOther;
};

const char *insertInstitution =
    "insert into INSTITUTION (INSTITUTION_ID, INSTITUTION_NAME) values (:Id, :Name)";

TEST_F(SaveBlocksTest, AScopeLeftWithoutCommitLeavesNothingPendingAndAScopeInPendingWorkUndoesOnlyItsOwn)
{
  {
    // Nothing calls Commit, so the closing brace is what rolls the insert back.
    TSaveScope scope(&Session());
    Run(insertInstitution, {{"Id", 1}, {"Name", "North"}});
  }
  EXPECT_FALSE(Session().InTransaction()) << "the write lock went with the rollback";
  EXPECT_EQ(Committed("select INSTITUTION_ID from INSTITUTION"), "");

  Run(insertInstitution, {{"Id", 2}, {"Name", "South"}});
  {
    // Row 2 is already pending when this scope opens. Leaving it must take back row 3 alone; a
    // full rollback would lose row 2 and leave no transaction for the assertion below.
    TSaveScope scope(&Session());
    Run(insertInstitution, {{"Id", 3}, {"Name", "East"}});
  }
  ASSERT_TRUE(Session().InTransaction());
  // This scope writes nothing itself, yet its Commit stores row 2. Committing ends the whole
  // transaction, including work that was pending before the scope opened, whereas undoing reaches
  // back just to its opening.
  TSaveScope scope(&Session());
  scope.Commit();
  EXPECT_FALSE(scope.Open());
  EXPECT_EQ(Committed("select INSTITUTION_ID from INSTITUTION"), "2");
}

TEST_F(SaveBlocksTest, ACommitThatFailsIsUndoneAndALostConnectionIsNoError)
{
  {
    TSaveScope scope(&Session());
    Run(insertInstitution, {{"Id", 1}, {"Name", "North"}});
    // The count starts again after the insert, so execution 1 is the commit itself, and that is
    // what the fault hits with error 1.
    Session().ResetExecutionCount();
    Session().InjectFault(1, 1);
    EXPECT_THROW(scope.Commit(), EOracleError);
    // The fault is switched off before the scope ends, so that nothing after the commit fails
    // because of it.
    Session().InjectFault(0, 0);
  }
  EXPECT_FALSE(Session().InTransaction());
  EXPECT_EQ(Committed("select INSTITUTION_ID from INSTITUTION"), "");

  TSaveScope scope(&Session());
  Run(insertInstitution, {{"Id", 1}, {"Name", "North"}});
  Session().BreakConnection(TOracleSession::TBreakMode::Reconnectable);
  // Pending work ends with its connection, so an undo that finds the connection gone has reached
  // its aim and does not throw.
  EXPECT_NO_THROW(scope.Undo());
  EXPECT_EQ(Committed("select INSTITUTION_ID from INSTITUTION"), "");
}

TEST_F(SaveBlocksTest, ErrorsMapToTheDialogsTexts)
{
  // Five of the codes below have a text of their own: 1 is a duplicate key, 1400 a missing value,
  // 2291 a missing parent, 2292 a row still referred to and 12899 a value too long. 942 has none
  // and falls back to Other.
  const TDialogErrorTexts texts{.Duplicate = "dup",
                                .Required = "required",
                                .ParentMissing = "parent",
                                .InUse = "in use",
                                .TooLong = "long",
                                .Other = "other"};
  const struct {
    int code;
    const char *text;
  } cases[] = {{1, "dup"},
               {1400, "required"},
               {2291, "parent"},
               {2292, "in use"},
               {12899, "long"},
               {942, "other"},
               // A write lock met names its cause, not the dialog's text for any failure.
               {54, "The database was not updated: another workstation is saving. Please try again."}};
  for (const auto &c : cases)
    EXPECT_EQ(DialogErrorText(oracle::MakeError(c.code, "DBADMIN.X"), texts), c.text) << c.code;
  EXPECT_EQ(DialogErrorText(Exception("plain"), texts), "other");
  EXPECT_EQ(DialogErrorText(Exception("plain"), {}), "plain") << "without texts the error's own message";
  // A specific text that is left out falls back to Other, so a dialog need name just the errors it
  // can explain better.
  EXPECT_EQ(DialogErrorText(oracle::MakeError(2292, "DBADMIN.X"), {.Other = "other"}), "other");
  // An Oracle error without a text of its own is told in the shared form, never by its message;
  // a dialog's text of its own for the error still holds, and so does the message of another error.
  for (const int code : {2290, 900, 2091, 2292})
    EXPECT_EQ(DialogErrorText(oracle::MakeError(code, "DBADMIN.X"), {}), "The database was not updated")
        << code;
  EXPECT_EQ(DialogErrorText(oracle::MakeError(2292, "DBADMIN.X"), {.InUse = "in use"}), "in use");
  // The column is the last part of the quoted name in the error, here NAME; schema and table are
  // not shown to the user.
  EXPECT_EQ(DialogErrorText(oracle::MakeError(1400, "\"DBADMIN\".\"T\".\"NAME\""), {}),
            "The database was not updated\n\nNAME: a value is required.");
  // An error of the server's connection and a session that is not logged on both count as lost; a
  // constraint error does not, because the session still works after it.
  EXPECT_TRUE(IsConnectionLost(oracle::MakeError(3113)));
  EXPECT_TRUE(IsConnectionLost(ESessionNotConnected()));
  EXPECT_FALSE(IsConnectionLost(oracle::MakeError(2292, "DBADMIN.X")));
}

TEST_F(SaveBlocksTest, ALostConnectionHasATextOfItsOwnWhenTheDialogGivesOne)
{
  const TDialogErrorTexts texts{.InUse = "in use", .Other = "other", .ConnectionLost = "lost"};
  EXPECT_EQ(DialogErrorText(oracle::MakeError(3113), texts), "lost");
  EXPECT_EQ(DialogErrorText(ESessionNotConnected(), texts), "lost");
  EXPECT_EQ(DialogErrorText(oracle::MakeError(2292, "DBADMIN.X"), texts), "in use");
  // Without a ConnectionLost text the lost connection is treated as any other failure.
  EXPECT_EQ(DialogErrorText(oracle::MakeError(3113), {.Other = "other"}), "other");
}

TEST_F(SaveBlocksTest, TheSaveOutsideAFormStoresOrUndoesAndTellsWithTheTexts)
{
  Scripted();
  const TDialogErrorTexts texts{.InUse = "in use", .Other = "other"};
  const struct {
    int fault; // the error of the second statement, 0 for none
    bool beep;
    const char *told;
    // The ids committed after the save. Error 1 has no Duplicate text here, so it is told with
    // Other.
    const char *stored;
  } cases[] = {{0, false, "", "1,2"}, {2292, true, "in use", ""}, {1, false, "other", ""}};
  for (const auto &c : cases) {
    Run("delete from INSTITUTION");
    Session().Commit();
    Scripted().ClearRequests();
    // The counter runs on over the cases, so the beeps are compared as a difference from this
    // value.
    const int beeps = Scripted().Beeps();
    // An answer is prepared just for the cases that should show a box.
    if (c.fault)
      Scripted().AnswerMessage(mrOk);
    Session().ResetExecutionCount();
    // The fault hits the second insert, after the first has succeeded. An empty result afterwards
    // therefore proves that the first insert was undone, not merely that nothing was written.
    Session().InjectFault(c.fault ? 2 : 0, c.fault);
    const bool saved = SaveInScope(
        &Session(),
        [&](TSaveScope &) {
          Run(insertInstitution, {{"Id", 1}, {"Name", "North"}});
          Run(insertInstitution, {{"Id", 2}, {"Name", "South"}});
        },
        texts, c.beep);
    Session().InjectFault(0, 0);
    EXPECT_EQ(saved, c.fault == 0) << c.fault;
    EXPECT_FALSE(Session().InTransaction()) << c.fault;
    EXPECT_EQ(Committed("select INSTITUTION_ID from INSTITUTION order by 1"), c.stored) << c.fault;
    const auto boxes = Scripted().Requests(testsupport::Request::Message);
    // This must stop the test when it fails, because the first box is read below.
    ASSERT_EQ(boxes.size(), c.fault ? 1u : 0u) << c.fault;
    if (c.fault) {
      EXPECT_EQ(boxes[0].text, c.told);
      EXPECT_EQ(boxes[0].type, mtError);
    }
    EXPECT_EQ(Scripted().Beeps() - beeps, c.beep ? 1 : 0) << c.fault;
  }
  Scripted().EndTest();
}

// On a disk that keeps failing, a save whose commit's sync failed may come back from the log and is
// told so; a save whose commit could not be written stored nothing and is told as not stored. Once
// the disk answers the save is made again.
TEST_F(SaveBlocksTest, AFailedWriteOfTheCommitIsToldApartFromAFailedSync)
{
  Scripted();
  Run("delete from INSTITUTION");
  Session().Commit();
  Session().ResetExecutionCount();
  // The insert is execution 1 and the commit execution 2, so the fault strikes while the commit is
  // being stored and not while the row is written.
  Session().InjectFault(2, oracle::DiskFailingForGoodFault);
  QStringList told;
  // The fault is set once and stays in place for attempts 0 and 1. Attempt 0 meets the failed sync
  // and is told that the save may have been stored; attempt 1 meets the failed write and is told
  // that it was not. The fault is removed before attempt 2, which succeeds without a box.
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (attempt == 2)
      Session().InjectFault(0, 0);
    else
      Scripted().AnswerMessage(mrOk);
    Scripted().ClearRequests();
    const bool saved = SaveInScope(
        &Session(),
        [&](TSaveScope &) {
          Run(insertInstitution, {{"Id", 1}, {"Name", "North"}});
        },
        TDialogErrorTexts{.Other = "other"});
    EXPECT_EQ(saved, attempt == 2) << attempt;
    EXPECT_FALSE(Session().InTransaction()) << attempt;
    for (const auto &box : Scripted().Requests(testsupport::Request::Message))
      told << box.text;
  }
  EXPECT_EQ(told,
            QStringList({"The database could not be written: the disk is failing. The save may have been "
                         "stored; your changes are kept here, so that you can save them again.",
                         "The database was not updated: the database could not be written: the disk is "
                         "failing. Please try again."}));
  // A single 1 shows that neither failed attempt left its row beside that of the third.
  EXPECT_EQ(Committed("select INSTITUTION_ID from INSTITUTION"), "1");
  Scripted().EndTest();
}

TEST_F(SaveBlocksTest, EveryFailureOfASaveOutsideAFormIsUndoneAndTold)
{
  Scripted();
  // The function runs again for each fault point, with a database and a session of its own, so
  // that what one failure leaves behind cannot affect the next run.
  testsupport::SweepSaveFaults([&](testsupport::TFaultPoint &point) {
    TTestDatabase database;
    TOracleSession session;
    database.LogOn(session);
    Scripted().ClearRequests();
    // Number is 0 for a run without a fault, which shows no box and so needs no answer.
    if (point.Number)
      Scripted().AnswerMessage(mrOk);
    // Armed after the log-on, so that the fault falls in the save and not in the preparation.
    point.Arm(&session, database.Path());
    const bool saved = SaveInScope(
        &session,
        [&](TSaveScope &) {
          // Two rows, so that a fault between the writes would show as a save stored by half.
          for (int id : {1, 2}) {
            auto query = SessionQuery(&session);
            SetStatement(*query, insertInstitution, {{"Id", id}, {"Name", "North"}});
            query->Execute();
          }
        },
        TDialogErrorTexts{.Other = "other"});
    point.Saved();
    // A failure counts as told when the save answered false and exactly one box appeared; silence
    // and a second box are both wrong.
    point.Told = !saved && Scripted().Requests(testsupport::Request::Message).size() == 1;
  });
  Scripted().EndTest();
}

TEST_F(SaveBlocksTest, BindsTakeTheirTypeFromTheValueAndNullsNameTheirs)
{
  const QDateTime opened(QDate(2025, 6, 30), QTime(8, 15, 0));
  // Text, number and date each bring their own type. A null has no value to take a type from,
  // which is why Null is given one.
  Run("insert into CURRENCY_TYPE (CURRENCY_CODE, CONVERSION_FACTOR, DESCRIPTION, SYMBOL, TIMESTAMP) values "
      "(:Code, :Factor, :Description, :Symbol, :Opened)",
      {{"Code", "EUR"},
       {"Factor", 0.92},
       {"Description", ""},
       {"Symbol", Null(otString)},
       {"Opened", opened}});
  TOracleQuery query;
  query.SetSession(&Session());
  SetStatement(query,
               "select CONVERSION_FACTOR, DESCRIPTION, SYMBOL, TIMESTAMP from CURRENCY_TYPE where "
               "CURRENCY_CODE = :Code",
               {{"Code", "EUR"}});
  query.Execute();
  ASSERT_FALSE(query.Eof());
  EXPECT_DOUBLE_EQ(query.FieldAsFloat(0), 0.92);
  EXPECT_TRUE(query.FieldIsNull(1)) << "'' binds NULL";
  EXPECT_TRUE(query.FieldIsNull(2));
  EXPECT_EQ(query.FieldAsDate(3), opened);
  Run("insert into CURRENCY_TYPE (CURRENCY_CODE, DESCRIPTION) values ('USD', 'U.S. Dollars')");
  // The statement is not set again: binding Code anew is enough to make the next Execute find the
  // other row.
  Bind(query, {{"Code", "USD"}});
  query.Execute();
  EXPECT_EQ(query.FieldAsString(1), "U.S. Dollars") << "a second bind sets the declared variable again";
}

TEST_F(SaveBlocksTest, BoundControlsShowDefaultsForMissingRowsAndSaveWhatTheyShow)
{
  QCheckBox toggle;
  QLineEdit number;
  QLineEdit text;
  // The bindings hold pointers to the controls, which are declared first and so outlive them.
  TParameterBindings bindings;
  bindings.AddToggle(&toggle, 58);
  bindings.AddNumeric(&number, 143, SystemParameter::GlobalRow, 1);
  bindings.AddString(&text, 900, 1, true);
  // Checked beforehand to show that Load clears the box when there is no row, rather than leaving
  // it as it was.
  toggle.setChecked(true);
  bindings.Load(&Session());
  EXPECT_FALSE(toggle.isChecked());
  EXPECT_EQ(number.text(), "1");
  EXPECT_EQ(text.text(), "");

  Module.UserId = 1;
  TOracleQuery query;
  query.SetSession(&Session());
  Run("insert into INSTITUTION (INSTITUTION_ID, INSTITUTION_NAME) values (1, 'North')");
  Run("insert into SYSTEM_STRING (STRING_ID, PARAMETER_ID, INSTITUTION_ID, STRING_VALUE) values (5, 900, 1, "
      "'x')");
  // 2 is a value that the box can show as on but would not write itself; the save below must not
  // flatten it to 1.
  TSystemParameters::Set(query, TParameterKind::Toggle, 58, SystemParameter::GlobalRow, 1, 2);
  bindings.Load(&Session());
  EXPECT_TRUE(toggle.isChecked()) << "any value but 0 is on";
  EXPECT_EQ(text.text(), "x");

  // Text that cannot be read as a number is saved as the binding's default, 1, without an error.
  number.setText("not a number");
  // The text binding was added with true as its last argument, so an empty text removes the row
  // instead of storing NULL.
  text.clear();
  bindings.Save(query, Module.UserId);
  EXPECT_EQ(TSystemParameters::Value(&Session(), TParameterKind::Toggle, 58), QVariant(2))
      << "the box left alone keeps the value it shows as on";
  EXPECT_EQ(TSystemParameters::Value(&Session(), TParameterKind::Numeric, 143), QVariant(1));
  EXPECT_FALSE(TSystemParameters::Value(&Session(), TParameterKind::String, 900, 1))
      << "an empty text deletes";
}

// A row another program left NULL stays NULL through a save that leaves what it shows (0, an empty
// text, the binding's value for an empty row, a model's 0), a text's that an empty text deletes too;
// a value set is stored.
TEST_F(SaveBlocksTest, ARowReadEmptyStaysEmptyWhileItsValueIsWhatEmptyShowsAs)
{
  QCheckBox toggle;
  QLineEdit number;
  QLineEdit text;
  QLineEdit deletedWhenEmpty;
  TParameterBindings bindings;
  bindings.AddToggle(&toggle, 58);
  // An empty row shows as 7 here, so a 7 found at save time means that the row is still empty.
  bindings.AddNumeric(&number, 143, SystemParameter::GlobalRow, 7);
  bindings.AddString(&text, 900);
  bindings.AddString(&deletedWhenEmpty, 901, SystemParameter::GlobalRow, true);
  TParameterSet model;
  model.Add(TParameterKind::Numeric, 144);
  Run("insert into SYSTEM_TOGGLE (TOGGLE_ID, PARAMETER_ID, TOGGLE_VALUE) values (9001, 58, NULL)");
  Run("insert into SYSTEM_NUMERIC (NUMERIC_ID, PARAMETER_ID, VALUE) values (9002, 143, NULL)");
  Run("insert into SYSTEM_NUMERIC (NUMERIC_ID, PARAMETER_ID, VALUE) values (9003, 144, NULL)");
  Run("insert into SYSTEM_STRING (STRING_ID, PARAMETER_ID, STRING_VALUE) values (9004, 900, NULL)");
  Run("insert into SYSTEM_STRING (STRING_ID, PARAMETER_ID, STRING_VALUE) values (9005, 901, NULL)");
  // Gives five values: toggle 58, numbers 143 and 144, texts 900 and 901. A deleted row would
  // leave four values and fail the comparison, so NULL kept and row removed cannot be mixed up.
  const auto stored = [this] {
    return Committed(
        "select TOGGLE_VALUE from SYSTEM_TOGGLE where PARAMETER_ID = 58 union all select VALUE "
        "from SYSTEM_NUMERIC where PARAMETER_ID = 143 union all select VALUE from SYSTEM_NUMERIC "
        "where PARAMETER_ID = 144 union all select STRING_VALUE from SYSTEM_STRING where "
        "PARAMETER_ID = 900 union all select STRING_VALUE from SYSTEM_STRING where "
        "PARAMETER_ID = 901");
  };
  Session().Commit();
  TOracleQuery query;
  query.SetSession(&Session());
  struct TCase {
    const char *name;
    std::function<void()> edit;
    QString after;
  };
  // The rows are not reset between cases. This works because the first two leave all of them NULL,
  // so the case that stores values has to come last.
  const TCase cases[] = {
      {"left as shown", [] {}, "NULL,NULL,NULL,NULL,NULL"},
      {"set back to what it showed",
       [&] {
         // Touching a control is not what counts: the save compares the value at the end with the
         // one shown for the empty row.
         toggle.setChecked(true);
         toggle.setChecked(false);
         number.setText("8");
         number.setText("7");
         model[0].Value = 0;
       },
       "NULL,NULL,NULL,NULL,NULL"},
      {"changed",
       [&] {
         toggle.setChecked(true);
         // 0 differs from the 7 shown for the empty row, so it is stored as a real 0.
         number.setText("0");
         text.setText("x");
         deletedWhenEmpty.setText("y");
         model[0].Value = 5;
       },
       "1,0,5,x,y"},
  };
  for (const TCase &change : cases) {
    bindings.Load(&Session());
    model.Load(&Session());
    EXPECT_FALSE(toggle.isChecked()) << change.name;
    EXPECT_EQ(number.text(), "7") << change.name;
    EXPECT_EQ(text.text(), "") << change.name;
    change.edit();
    bindings.Save(query, 1);
    model.Save(query, 1);
    // Neither Save commits, and stored() reads on another session, so without this commit it would
    // still see the old rows.
    Session().Commit();
    EXPECT_EQ(stored(), change.after) << change.name;
  }
}

// A stored value a choice has no item for (another program's: a check box's 5, a list's 9, a radio
// group's 3, a model's toggle 4) is kept by a save that leaves the choice as it showed it, and is
// replaced by an item the user chooses; a choice written once is a choice when it goes back to the
// one shown too. A parameter without a row gets what is shown.
TEST_F(SaveBlocksTest, AValueNoItemOffersIsKeptUntilTheUserChoosesAnItem)
{
  QCheckBox check;
  QComboBox codes; // items keeping their codes
  codes.addItem("Minutes", 1);
  codes.addItem("Hours", 2);
  QComboBox positions; // items standing for 0, 1, 2
  positions.addItems({"None", "One", "Two"});
  QWidget group; // the radio buttons exclude each other
  QRadioButton byName("By name", &group);
  QRadioButton byCode("By code", &group);
  bool modelToggle = false;
  TParameterBindings bindings;
  bindings.Bind(&check, TParameterKind::Toggle, 58);
  bindings.Bind(&codes, TParameterKind::Toggle, 69, SystemParameter::GlobalRow, 1);
  bindings.Bind(&positions, TParameterKind::Numeric, 143);
  // A binding with functions of its own: the first shows a value, the second gives the one to
  // save. Anything but 1, a missing row included, selects byCode, which saves as 0. A stored 3
  // would thus turn into 0 if the binding did not remember what it had loaded.
  bindings.Add({TParameterKind::Toggle, 41, SystemParameter::GlobalRow,
                [&](const QVariant &value) {
                  (value.isValid() && value.toInt() == 1 ? byName : byCode).setChecked(true);
                },
                [&]() -> std::optional<QVariant> { return byName.isChecked() ? 1 : 0; }});
  bindings.AddField(modelToggle, 42);
  // Takes five values in the order 58, 69, 143, 41, 42 and replaces all rows of both tables; "-"
  // means that the parameter gets no row.
  const auto store = [this](const QString &values) {
    Run("delete from SYSTEM_TOGGLE");
    Run("delete from SYSTEM_NUMERIC");
    const QStringList v = values.split(',');
    int id = 9000;
    // The first element is the table together with the start of its column list, which is
    // completed below. For 58 and a value of 5 the statement becomes: insert into SYSTEM_TOGGLE
    // (TOGGLE_ID, PARAMETER_ID, TOGGLE_VALUE) values (9001, 58, 5).
    for (const auto &[table, parameter, value] :
         {std::tuple{"SYSTEM_TOGGLE (TOGGLE_ID", 58, v[0]}, std::tuple{"SYSTEM_TOGGLE (TOGGLE_ID", 69, v[1]},
          std::tuple{"SYSTEM_NUMERIC (NUMERIC_ID", 143, v[2]},
          std::tuple{"SYSTEM_TOGGLE (TOGGLE_ID", 41, v[3]}, std::tuple{"SYSTEM_TOGGLE (TOGGLE_ID", 42, v[4]}})
      if (value != "-")
        Run(QStringLiteral("insert into %1, PARAMETER_ID, %2) values (%3, %4, %5)")
                .arg(QString::fromLatin1(table),
                     QString::fromLatin1(table).startsWith("SYSTEM_TOGGLE") ? "TOGGLE_VALUE" : "VALUE")
                .arg(++id)
                .arg(parameter)
                .arg(value));
    Session().Commit();
  };
  // Lists the values in the order that store takes them, with "-" for a missing row, so both sides
  // of a case are written alike. It reads on the main session.
  const auto stored = [this] {
    QStringList values;
    for (const auto &[kind, parameter] :
         {std::pair{TParameterKind::Toggle, 58}, std::pair{TParameterKind::Toggle, 69},
          std::pair{TParameterKind::Numeric, 143}, std::pair{TParameterKind::Toggle, 41},
          std::pair{TParameterKind::Toggle, 42}}) {
      const std::optional<QVariant> value = TSystemParameters::Value(&Session(), kind, parameter);
      values << (value ? value->toString() : QStringLiteral("-"));
    }
    return values.join(',');
  };
  TOracleQuery query;
  query.SetSession(&Session());
  const struct {
    const char *name;
    QString before;
    std::function<void()> choose;
    QString after;
  } cases[] = {
      {"left as shown", "5,9,7,3,4", [] {}, "5,9,7,3,4"},
      {"each control changed and changed back", "5,9,7,3,4",
       [&] {
         // Each control ends as Load left it: 5 shows as checked, 9 and 7 as no item at all (index
         // -1), and 3 as byCode. Nothing was chosen in the end, so the stored values remain.
         check.setChecked(false);
         check.setChecked(true);
         codes.setCurrentIndex(1);
         codes.setCurrentIndex(-1);
         positions.setCurrentIndex(2);
         positions.setCurrentIndex(-1);
         byName.setChecked(true);
         byCode.setChecked(true);
       },
       "5,9,7,3,4"},
      // The list's first item stands for what the list saves for no item too: chosen, it is written.
      {"items chosen", "5,9,7,3,4",
       [&] {
         // The results come from the items: unchecked is 0, the second code item carries 2, the
         // first position stands for 0, byName gives 1 and the cleared field 0.
         check.setChecked(false);
         codes.setCurrentIndex(1);
         positions.setCurrentIndex(0);
         byName.setChecked(true);
         modelToggle = false;
       },
       "0,2,0,1,0"},
      {"no rows", "-,-,-,-,-", [] {}, "0,1,0,0,0"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    store(c.before);
    bindings.Load(&Session());
    c.choose();
    bindings.Save(query, 1);
    Session().Commit();
    EXPECT_EQ(stored(), c.after);
  }

  // A choice saved, then the one shown chosen again without loading anew: both are written.
  store("5,9,7,3,4");
  bindings.Load(&Session());
  // The first save writes 0 and with it gives up the 5 that was kept. Checking the box again then
  // stores 1, although the box looks just as it did after Load; the four untouched values stay.
  check.setChecked(false);
  bindings.Save(query, 1);
  check.setChecked(true);
  bindings.Save(query, 1);
  Session().Commit();
  EXPECT_EQ(stored(), "1,9,7,3,4");
}

TEST_F(SaveBlocksTest, AStringsEditHoldsNoMoreThanItsColumnUnlessItHasAShorterLimitOfItsOwn)
{
  QWidget dialog;
  auto *text = new QLineEdit(&dialog);
  auto *memo = new QPlainTextEdit(&dialog);
  auto *shorter = new QLineEdit(&dialog);
  // Set before the control is bound, since a limit that the edit already has is left in force and
  // no column limit is added.
  shorter->setMaxLength(10);
  auto *number = new QLineEdit(&dialog);
  TParameterBindings bindings;
  bindings.Bind(text, TParameterKind::String, 900);
  bindings.Bind(memo, TParameterKind::String, 901);
  bindings.Bind(shorter, TParameterKind::String, 902);
  bindings.Bind(number, TParameterKind::Numeric, 143);
  // The dialog's session gives the width: SYSTEM_STRING.STRING_VALUE holds 4000 bytes.
  TakeColumnWidths(&dialog, &Session());
  // The limit counts bytes of UTF-8, not characters, because that is how the column is measured.
  const TTextWidth width{4000, TLengthUnit::Utf8Bytes};
  EXPECT_EQ(TextLimitOf(text)->Width(), width);
  EXPECT_EQ(TextLimitOf(memo)->Width(), width);
  EXPECT_EQ(TextLimitOf(shorter), nullptr);
  EXPECT_EQ(TextLimitOf(number), nullptr);

  const QString euro = QString::fromUtf8("€");
  // The euro sign takes 3 bytes in UTF-8. 1333 of them make 3999 bytes and fit, while 1334 would
  // make 4002, so 1400 are cut to 1333. A limit of 4000 characters would have let all of them in
  // and the save would have failed.
  text->insert(euro.repeated(1400));
  EXPECT_EQ(text->text(), euro.repeated(1333));
  Module.UserId = 1;
  TOracleQuery query;
  query.SetSession(&Session());
  bindings.Save(query, Module.UserId);
  EXPECT_EQ(TSystemParameters::Value(&Session(), TParameterKind::String, 900), QVariant(euro.repeated(1333)));
}

TEST_F(SaveBlocksTest, TheAuditPairOfABoundRowIsShownOnlyWhenTheRowExists)
{
  QCheckBox first;
  QCheckBox second;
  TParameterBindings bindings;
  QStringList audits;
  const auto audit = [&](const QString &name) {
    // The name is copied, because the returned function is called by Load, long after this call
    // has ended; the list is shared by reference to collect the results of both bindings.
    return [&audits, name](const QDateTime &timestamp, int modifiedBy) {
      audits << QStringLiteral("%1 %2 %3").arg(name, timestamp.toString(Qt::ISODate)).arg(modifiedBy);
    };
  };
  bindings.AddToggle(&first, 58);
  // Belongs to the binding added just before it, so the order of these calls matters: moved below
  // the next AddToggle, it would report on parameter 156.
  bindings.ShowAudit(audit("58"));
  bindings.AddToggle(&second, 156);
  bindings.ShowAudit(audit("156"));
  Run("insert into SYSTEM_TOGGLE (TOGGLE_ID, PARAMETER_ID, TOGGLE_VALUE, MODIFIED_BY, TIMESTAMP) values (1, "
      "156, "
      "1, 4, to_date('2026-01-15 10:30', 'YYYY-MM-DD HH24:MI'))");
  bindings.Load(&Session());
  EXPECT_FALSE(first.isChecked());
  EXPECT_TRUE(second.isChecked());
  EXPECT_EQ(audits, QStringList({"156 2026-01-15T10:30:00 4"})) << "no row, no audit pair";

  // A missing row and a row holding NULL are told apart.
  QStringList shown;
  TParameterBindings strings;
  for (const int id : {900, 901})
    strings.Add({TParameterKind::String, id, SystemParameter::GlobalRow,
                 [&shown](const QVariant &value) {
                   // An invalid value stands for no row, and a valid one that is null for a row
                   // holding NULL. isValid has to be asked first, since an invalid QVariant is
                   // null as well.
                   shown << (value.isValid() ? (value.isNull() ? "null" : value.toString()) : "missing");
                 },
                 [] { return std::optional<QVariant>(); }});
  Run("insert into SYSTEM_STRING (STRING_ID, PARAMETER_ID, STRING_VALUE) values (2, 901, NULL)");
  strings.Load(&Session());
  EXPECT_EQ(shown, QStringList({"missing", "null"}));
}

// Any control with a value binds to a parameter in one line: a check box to a toggle, a combo box
// by the id of its item, an edit or a memo to a number or a text.
TEST_F(SaveBlocksTest, AnyControlBindsToAParameterAndSavesWhatItShows)
{
  QCheckBox toggle;
  QComboBox scope;
  scope.addItem("Institution", 0);
  scope.addItem("Location", 1);
  scope.addItem("Everywhere", 2);
  QLineEdit number;
  QPlainTextEdit memo;
  TParameterBindings bindings;
  bindings.Bind(&toggle, TParameterKind::Toggle, 58);
  bindings.Bind(&scope, TParameterKind::Toggle, 41, SystemParameter::GlobalRow, 1);
  bindings.Bind(&number, TParameterKind::Numeric, 143, SystemParameter::GlobalRow, 7);
  bindings.Bind(&memo, TParameterKind::String, 900);
  Run("insert into SYSTEM_TOGGLE (TOGGLE_ID, PARAMETER_ID, TOGGLE_VALUE) values (9001, 58, 3)");
  Run("insert into SYSTEM_STRING (STRING_ID, PARAMETER_ID, STRING_VALUE) values (9002, 900, :Text)",
      {{"Text", QStringLiteral("Line 1\nLine 2")}});
  bindings.Load(&Session());
  EXPECT_TRUE(toggle.isChecked()) << "any value but 0 is on";
  EXPECT_EQ(scope.currentText(), "Location") << "no row: the item of the default";
  EXPECT_EQ(number.text(), "7");
  EXPECT_EQ(memo.toPlainText(), "Line 1\nLine 2");
  // Loading is no change, even where a default stands in for a missing row or a stored 3 shows as
  // a plain check mark.
  EXPECT_FALSE(bindings.Changed());

  toggle.setChecked(false);
  scope.setCurrentIndex(2);
  // Spaces around the number are ignored, and 12 is stored.
  number.setText(" 12 ");
  memo.setPlainText("One line");
  EXPECT_TRUE(bindings.Changed());
  TOracleQuery query;
  query.SetSession(&Session());
  // Not committed: the values below are read on the same session, which sees its own pending work.
  bindings.Save(query, 1);
  EXPECT_EQ(TSystemParameters::Value(&Session(), TParameterKind::Toggle, 58), QVariant(0));
  EXPECT_EQ(TSystemParameters::Value(&Session(), TParameterKind::Toggle, 41), QVariant(2));
  EXPECT_EQ(TSystemParameters::Value(&Session(), TParameterKind::Numeric, 143), QVariant(12));
  EXPECT_EQ(TSystemParameters::Value(&Session(), TParameterKind::String, 900), QVariant("One line"));
}

// The numeric parameter's column holds 64 bits: a number past them is refused, one past 32 bits is
// stored as it is.
TEST_F(SaveBlocksTest, ANumberBeyondItsParameterIsRefusedNeverStoredWrappedOrAsTheDefault)
{
  QLineEdit typed;
  QDoubleSpinBox spun;
  // A spin box clamps values to its range, by default 0 to 99.99, so without this the numbers
  // below would never reach the binding.
  spun.setRange(-1e21, 1e21);
  TParameterBindings bindings;
  bindings.Bind(&typed, TParameterKind::Numeric, 143, SystemParameter::GlobalRow, 7);
  bindings.Bind(&spun, TParameterKind::Numeric, 144, SystemParameter::GlobalRow, 7);
  bindings.Load(&Session());
  TOracleQuery query;
  query.SetSession(&Session());
  // Each pair has one value that fits and one that does not. 64 bits end at 9223372036854775807
  // and -9223372036854775808, so the third text is too small by exactly one.
  for (const auto &[text, value] : {std::pair{"99999999999999999999", 1.0}, std::pair{"12", 1e20},
                                    std::pair{"-9223372036854775809", 1.0}, std::pair{"12", -1e20}}) {
    typed.setText(QString::fromLatin1(text));
    spun.setValue(value);
    EXPECT_THROW(bindings.Save(query, 1), ENumberTooLarge) << text << " " << value;
    // Neither parameter may have a row. With "12" and 1e20 the first control is valid and the
    // second is refused, yet the 12 is not stored either, although no scope is open to undo it.
    EXPECT_FALSE(TSystemParameters::Value(&Session(), TParameterKind::Numeric, 143)) << text;
    EXPECT_FALSE(TSystemParameters::Value(&Session(), TParameterKind::Numeric, 144)) << text;
  }
  // The lowest value that fits is accepted, as is the highest one further down: the bounds
  // themselves are in range.
  typed.setText("-9223372036854775808");
  spun.setValue(99999999999.0);
  bindings.Save(query, 1);
  EXPECT_EQ(TSystemParameters::Value(&Session(), TParameterKind::Numeric, 143),
            QVariant(std::numeric_limits<qint64>::min()));
  EXPECT_EQ(TSystemParameters::Value(&Session(), TParameterKind::Numeric, 144),
            QVariant(qint64(99999999999)));
  typed.setText("9223372036854775807");
  // One below the smallest 32-bit number, -2147483648, so a conversion through 32 bits would wrap
  // it into a positive one.
  spun.setValue(-2147483649.0);
  bindings.Save(query, 1);
  EXPECT_EQ(TSystemParameters::Value(&Session(), TParameterKind::Numeric, 143),
            QVariant(std::numeric_limits<qint64>::max()));
  EXPECT_EQ(TSystemParameters::Value(&Session(), TParameterKind::Numeric, 144),
            QVariant(qint64(-2147483649)));
}

// A parameter set, as a model holds its options: loaded with the rows' audit pairs, saved (a
// parameter without a value deletes its row) and copied to another database through the copiers.
TEST_F(SaveBlocksTest, AParameterSetLoadsSavesAndCopiesItsParameters)
{
  Run(insertInstitution, {{"Id", 1}, {"Name", QStringLiteral("North")}});
  Run("insert into SYSTEM_TOGGLE (TOGGLE_ID, PARAMETER_ID, TOGGLE_VALUE, MODIFIED_BY, TIMESTAMP) values "
      "(9001, "
      "58, "
      "1, 4, to_date('2026-01-15 10:30', 'YYYY-MM-DD HH24:MI'))");
  Run("insert into SYSTEM_NUMERIC (NUMERIC_ID, PARAMETER_ID, INSTITUTION_ID, VALUE) values (9002, 143, 1, "
      "5)");
  TParameterSet set;
  // The index used below follows the order of these calls: 0 is the toggle, 1 the number of
  // institution 1, 2 the text.
  set.Add(TParameterKind::Toggle, 58);
  set.Add(TParameterKind::Numeric, 143, 1);
  set.Add(TParameterKind::String, 900);
  set.Load(&Session());
  EXPECT_EQ(set[0].Value, QVariant(1));
  EXPECT_EQ(set[0].ModifiedBy, 4);
  EXPECT_EQ(set[0].Timestamp, QDateTime(QDate(2026, 1, 15), QTime(10, 30)));
  EXPECT_EQ(set[1].Value, QVariant(5));
  EXPECT_FALSE(set[2].Value) << "no row";

  set[0].Value = 0;
  // Having no value differs from 0: the toggle's 0 is written to its row, while this row is
  // deleted.
  set[1].Value.reset();
  set[2].Value = QStringLiteral("Reading room");
  TOracleQuery query;
  query.SetSession(&Session());
  set.Save(query, 1);
  EXPECT_EQ(TSystemParameters::Value(&Session(), TParameterKind::Toggle, 58), QVariant(0));
  EXPECT_FALSE(TSystemParameters::Value(&Session(), TParameterKind::Numeric, 143, 1));
  EXPECT_EQ(TSystemParameters::Value(&Session(), TParameterKind::String, 900), QVariant("Reading room"));

  // A file name of its own keeps this database apart from the fixture's.
  TTestDatabase target(TTestDatabase::Schema, "target.db");
  target.Execute({"insert into SYSTEM_NUMERIC (NUMERIC_ID, PARAMETER_ID, VALUE) values (7, 143, 9)"});
  target.LogOn(*Module.TargetSession);
  Module.SecondUserId = 1;
  TOracleQuery targetQuery;
  targetQuery.SetSession(Module.TargetSession);
  set.Copy(query, targetQuery);
  EXPECT_EQ(TSystemParameters::Value(Module.TargetSession, TParameterKind::Toggle, 58), QVariant(0));
  EXPECT_EQ(TSystemParameters::Value(Module.TargetSession, TParameterKind::String, 900),
            QVariant("Reading room"));
  EXPECT_EQ(TSystemParameters::Value(Module.TargetSession, TParameterKind::Numeric, 143), QVariant(9))
      << "the source has no row of 143 to copy";
}

TEST_F(SaveBlocksTest, EveryFailureOfTheParameterSettersInAScopeLeavesBeforeOrAfter)
{
  Module.UserId = 1;
  testsupport::SweepSaveFaults([&](testsupport::TFaultPoint &point) {
    TTestDatabase database;
    // The row gives the deletion below something to remove, so the sweep covers a removed row as
    // well as stored ones.
    database.Execute({"insert into SYSTEM_NUMERIC (NUMERIC_ID, PARAMETER_ID, VALUE) values (1, 142, 10)"});
    TOracleSession session;
    database.LogOn(session);
    TOracleQuery query;
    query.SetSession(&session);
    point.Arm(&session, database.Path());
    try {
      // Declared inside the try, so that an exception leaves the scope, and thereby undoes its
      // work, before the handler runs. Commit is inside as well, because it can fail like the
      // statements before it.
      TSaveScope scope(&session);
      MainDM->SetSystemToggle(query, 169, SystemParameter::GlobalRow, 0);
      MainDM->DeleteSystemNumeric(query, 142, SystemParameter::GlobalRow);
      MainDM->SetSystemString(query, 901, SystemParameter::GlobalRow, "kept");
      scope.Commit();
    } catch (const std::exception &) {
      point.Told = true;
    }
    point.Saved();
  });
}

TEST_F(SaveBlocksTest, EveryFailureOfTheCopiersInAScopeLeavesTheTargetBeforeOrAfter)
{
  // The source is just read, so one database serves the whole sweep; the target is made anew for
  // each fault point.
  TTestDatabase source(TTestDatabase::Schema, "source.db");
  source.Execute({"insert into SYSTEM_TOGGLE (TOGGLE_ID, PARAMETER_ID, TOGGLE_VALUE) values (1, 58, 1)",
                  "insert into SYSTEM_NUMERIC (NUMERIC_ID, PARAMETER_ID, VALUE) values (2, 139, 3)",
                  "insert into SYSTEM_STRING (STRING_ID, PARAMETER_ID, STRING_VALUE) values (3, 901, 'a')"});
  source.LogOn(*Module.SourceSession);
  Module.SecondUserId = 1;
  testsupport::SweepSaveFaults([&](testsupport::TFaultPoint &point) {
    TTestDatabase target(TTestDatabase::Schema, "target.db");
    // Parameter 139 already has a row with 1 that the source's 3 must replace, while the other two
    // have none. Both ways of writing to the target are thus exposed to the faults.
    target.Execute({"insert into SYSTEM_NUMERIC (NUMERIC_ID, PARAMETER_ID, VALUE) values (7, 139, 1)"});
    target.LogOn(*Module.TargetSession);
    TOracleQuery sourceQuery;
    sourceQuery.SetSession(Module.SourceSession);
    TOracleQuery targetQuery;
    targetQuery.SetSession(Module.TargetSession);
    // Faults are set on the target alone, where the writes and the commit happen.
    point.Arm(Module.TargetSession, target.Path());
    try {
      TSaveScope scope(Module.TargetSession);
      TSystemToggleCopier::Copy(58, sourceQuery, targetQuery);
      TSystemNumericCopier::Copy(139, sourceQuery, targetQuery);
      TSystemStringCopier::Copy(901, sourceQuery, targetQuery);
      scope.Commit();
    } catch (const std::exception &) {
      point.Told = true;
    }
    point.Saved();
    // The target session belongs to the module and is used again for the next point. Its break is
    // cleared and it is logged off before this target database goes, or the next log-on would
    // start from a damaged session.
    Module.TargetSession->ClearBreak();
    if (Module.TargetSession->Connected())
      Module.TargetSession->LogOff();
  });
}

// The rows a dialog read stop a save over another workstation's change, added row or deleted row,
// and nothing of the save is written; its own committed save is no change elsewhere, but what an
// undone save wrote is never taken as read; rows it deleted itself are left out.
TEST_F(SaveBlocksTest, TheRowsReadStopASaveOverAnotherWorkstationsChangeButNotOverItsOwn)
{
  Run(insertInstitution, {{"Id", 1}, {"Name", "North"}});
  Run(insertInstitution, {{"Id", 2}, {"Name", "South"}});
  Session().Commit();
  TRowsRead read(nullptr);
  read.SetSelects({{"INSTITUTION", "select INSTITUTION_ID, INSTITUTION_NAME from INSTITUTION"}});
  read.Read(&Session());
  // Writes the name of institution 1 through the rows read; answers whether the save was let through.
  const auto save = [&](const char *name, bool commit) {
    bool written = false;
    // Rolls back when the function returns without a commit. That happens after a refusal, and
    // also with commit false, where the write itself went through.
    TSaveScope scope(&Session());
    try {
      // Write compares the rows with those read before it calls the function, so on a refusal the
      // flag stays false and no statement has run.
      read.Write(scope, [&] {
        written = true;
        Run("update INSTITUTION set INSTITUTION_NAME = :Name where INSTITUTION_ID = 1", {{"Name", name}});
      });
    } catch (const EChangedElsewhere &) {
      EXPECT_FALSE(written) << "nothing is written";
      return false;
    }
    if (commit)
      scope.Commit();
    return true;
  };

  EXPECT_TRUE(save("Northern", true));
  EXPECT_TRUE(save("Northmost", true)) << "the dialog's own save is no change elsewhere";
  EXPECT_TRUE(save("Undone", false));
  // The other workstation stores the very name that the undone save wrote. Had that write been
  // taken as read, the rows would match and the next save would wrongly go through; the rows read
  // still say "Northmost".
  Elsewhere("update INSTITUTION set INSTITUTION_NAME = 'Undone' where INSTITUTION_ID = 1");
  EXPECT_FALSE(save("Again", true)) << "an undone save's rows are not taken as read";
  EXPECT_EQ(Committed("select INSTITUTION_NAME from INSTITUTION where INSTITUTION_ID = 1"), "Undone");

  for (const char *change : {"update INSTITUTION set INSTITUTION_NAME = 'Southern' where INSTITUTION_ID = 2",
                             "insert into INSTITUTION (INSTITUTION_ID, INSTITUTION_NAME) values (3, 'East')",
                             "delete from INSTITUTION where INSTITUTION_ID = 2"}) {
    SCOPED_TRACE(change);
    // Read anew for each change, so that a refusal is due to this change and not to one left from
    // the turn before.
    read.Read(&Session());
    Elsewhere(change);
    EXPECT_FALSE(save("Again", true));
  }

  read.Read(&Session());
  Run("delete from INSTITUTION where INSTITUTION_ID = 3");
  Session().Commit();
  // The deletion did not go through Write, so the rows read still hold institution 3. Without this
  // call its absence would count as a deletion elsewhere and the save would be refused.
  read.Forget("INSTITUTION_ID", 3);
  EXPECT_TRUE(save("Again", true)) << "a row the dialog deleted itself is no change elsewhere";
  EXPECT_EQ(Committed("select INSTITUTION_NAME from INSTITUTION order by INSTITUTION_ID"), "Again");
}

// Selects a dialog reads after the others (a page loaded when it is first shown) count from their
// own read: a change stored before it is what the dialog shows, one stored after stops the save.
// Read again, a select takes the place of its table's and the rows of the others stay as read.
TEST_F(SaveBlocksTest, SelectsReadAfterTheOthersCountFromTheirOwnRead)
{
  Run(insertInstitution, {{"Id", 1}, {"Name", "North"}});
  Run("insert into LOCATION (LOCATION_ID, NAME, INSTITUTION_ID) values (10, 'Desk', 1)");
  Session().Commit();
  const TRowsRead::TSelect institutions{"INSTITUTION",
                                        "select INSTITUTION_ID, INSTITUTION_NAME from INSTITUTION"};
  const TRowsRead::TSelect locations{"LOCATION", "select LOCATION_ID, NAME from LOCATION"};
  TRowsRead read(nullptr);
  // Writes the location's name through the rows read; answers whether the save was let through.
  const auto save = [&](const char *name) {
    TSaveScope scope(&Session());
    try {
      read.Write(scope, [&] {
        Run("update LOCATION set NAME = :Name where LOCATION_ID = 10", {{"Name", name}});
      });
    } catch (const EChangedElsewhere &) {
      return false;
    }
    scope.Commit();
    return true;
  };

  // Named before the others were read, they are read with them.
  read.SetSelects({institutions});
  // Nothing has been read yet, so this just adds the select to the list; its rows come with the
  // first Read.
  read.ReadSelects(&Session(), {locations});
  Elsewhere("update LOCATION set NAME = 'Counter' where LOCATION_ID = 10");
  EXPECT_FALSE(save("Mine")) << "rows never read are no rows read";
  read.Read(&Session());
  EXPECT_TRUE(save("Mine"));

  // Setting the selects again drops the locations from the list, which lets ReadSelects below add
  // them as a page opened later would.
  read.SetSelects({institutions});
  read.Read(&Session());
  Elsewhere("update LOCATION set NAME = 'Front' where LOCATION_ID = 10");
  read.ReadSelects(&Session(), {locations});
  ASSERT_EQ(read.Selects().size(), 2u);
  // The rows are kept by select, in the order of the selects: index 1 is the locations, and value
  // 1 of a row is its NAME.
  ASSERT_EQ(read.Rows().size(), 2u);
  ASSERT_EQ(read.Rows()[1].Rows.size(), 1u);
  EXPECT_EQ(read.Rows()[1].Rows[0].value(1).toString(), "Front");
  EXPECT_TRUE(save("Mine")) << "a change stored before the rows were read is what the dialog shows";
  Elsewhere("update LOCATION set NAME = 'Back' where LOCATION_ID = 10");
  EXPECT_FALSE(save("Again")) << "a change stored after they were read stops the save";

  Elsewhere("update INSTITUTION set INSTITUTION_NAME = 'Northern' where INSTITUTION_ID = 1");
  // The location is now up to date, but the institution's rows still say "North" while "Northern"
  // is stored. The save is refused although the row it writes has not changed since it was read.
  read.ReadSelects(&Session(), {locations});
  EXPECT_EQ(read.Selects().size(), 2u) << "the select takes its table's place";
  EXPECT_FALSE(save("Again")) << "the other rows stay as read, before the institution's change";
  EXPECT_EQ(Committed("select NAME from LOCATION"), "Back");
  // Reading all selects clears the refusal, since both tables then count from the present state.
  read.Read(&Session());
  EXPECT_TRUE(save("Again"));
  EXPECT_EQ(Committed("select NAME from LOCATION"), "Again");
}

} // namespace
