/*
 * Exercises the dialog base class TQuarnellForm through a small derived dialog on a test database:
 * how it runs statements, reports failures, rolls back and notices changes. The fixture logs the
 * main session on, CreateDialog makes the form and hands it that session, and Run sends SQL
 * through ExecuteQuery, while Count and InsertStray work on the same session past the dialog.
 * Message boxes are answered by the shared Scripted object, and the answer is queued before the
 * step that opens the box. Savepoint mode is switched on while the form is created, so the test of
 * plain mode turns it off afterwards.
 */
#include "core/QuarnellForm.h"

#include "platform/oracle/OracleError.h"
#include "platform/oracle/Query.h"
#include "platform/oracle/Session.h"
#include "platform/ui/Components.h"
#include "tests/core/ShellCoreTestSupport.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <functional>

using namespace shellcoretest;
using testsupport::Scripted;

namespace {

// A dialog on the base form, as the subsystems write them: its controls, its data loading, and a
// way for the test to work on the session while a failure is being handled.
class TTestParameterDlg : public TQuarnellForm {
public:
  explicit TTestParameterDlg(QWidget *owner = nullptr) : TQuarnellForm(owner)
  {
    SetName("TestParameterDlg");
    NameEdit = new QLineEdit(this);
    NameEdit->setObjectName("NameEdit");
    NotesMemo = new QPlainTextEdit(this);
    NotesMemo->setObjectName("NotesMemo");
    OptionsBox = new QGroupBox("Options", this);
    OptionsBox->setObjectName("OptionsBox");
    // Its parent is the group box, not the dialog, which puts it one level below the controls that
    // a lost connection disables.
    NestedCancel = new TButton("Cancel", OptionsBox);
    NestedCancel->setObjectName("NestedCancel");
    OKBtn = new TButton("OK", this);
    OKBtn->setObjectName("OKBtn");
    CloseBtn = new TButton("Close", this);
    CloseBtn->setObjectName("CloseBtn");
    // Kept enabled by its role, whatever its caption says in the user's language.
    CancelBtn = new TButton("Abbrechen", this);
    CancelBtn->setObjectName("CancelBtn");
    // The modal result gives this button its cancel role. EscapeBtn is marked with SetCancel
    // instead; CloseBtn has neither mark and is disabled with the rest when the connection is
    // lost.
    CancelBtn->SetModalResult(mrCancel);
    EscapeBtn = new TButton("Cancel", this);
    EscapeBtn->setObjectName("EscapeBtn");
    EscapeBtn->SetCancel(true);
  }

  using TQuarnellForm::SavepointCount;
  using TQuarnellForm::StatementTexts;
  using TQuarnellForm::UseSavepoints;

  // Counts the loads, so a test can tell that setting the session loads the dialog exactly once.
  void SyncWithDb() override { ++Syncs; }

  QLineEdit *NameEdit;
  QPlainTextEdit *NotesMemo;
  QGroupBox *OptionsBox;
  TButton *NestedCancel;
  TButton *OKBtn;
  TButton *CloseBtn;
  TButton *CancelBtn;
  TButton *EscapeBtn;
  int Syncs = 0;
  bool QueryAtCreation = false;
  bool SavepointsAtCreation = false;
  // Runs on the session before the base form handles a failed statement.
  std::function<void()> BeforeHandling;

protected:
  // Runs during CreateForm, before any session is set. What it finds is recorded here because a
  // test can look at the dialog only after creation has ended.
  void FormCreate() override
  {
    QueryAtCreation = Query != nullptr;
    SetUseSavepoints(true);
    SavepointsAtCreation = UseSavepoints;
  }
  // The hook runs before the base handler because that handler rolls back: what the hook writes
  // must already be on the session to show that it is undone too.
  void HandleConstraintError(const EOracleError &error) override
  {
    if (BeforeHandling)
      BeforeHandling();
    TQuarnellForm::HandleConstraintError(error);
  }
  // The same hook in the handler for other Oracle errors, so a test need not know which of the two
  // a failure reaches.
  void HandleOracleError(const Exception &error) override
  {
    if (BeforeHandling)
      BeforeHandling();
    TQuarnellForm::HandleOracleError(error);
  }
};

// Written out here and not taken from the form, so that a changed default text fails the test that
// compares them.
const QString inUseText = QStringLiteral(
    "Unable to delete or modify a parameter because this parameter is being used by the system.");
const QString parentMissingText =
    QStringLiteral("Unable to add a parameter because a parent parameter was not found");
const QString connectionLostText =
    QStringLiteral("Database connection lost. \r\nPlease contact your system administrator.");

class QuarnellFormTest : public MainDMTest {
protected:
  QuarnellFormTest()
  {
    Scripted();
    Database.LogOn(*Module.MainSession);
  }
  ~QuarnellFormTest() override
  {
    // The dialog goes first, while the session and the scripted answers are still there, since its
    // destruction rolls back on that session. If the test already deleted it, the pointer is null
    // and this does nothing.
    delete Form.data();
    Scripted().EndTest();
  }

  TOracleSession &Session() { return *Module.MainSession; }

  // A dialog made as the factory makes it: created, then given the main session.
  TTestParameterDlg *CreateDialog()
  {
    // Replaces the tracked pointer without deleting an earlier dialog, so tests that loop delete
    // theirs before coming here again.
    Form = CreateForm<TTestParameterDlg>();
    Form->SetSession(Module.MainSession);
    return Form;
  }

  // Runs the statement through the dialog's ExecuteQuery.
  bool Run(const QString &sql)
  {
    // Clearing first keeps the previous statement's text out of this one. The result is false when
    // the dialog handled a failure itself; without savepoint mode the exception passes through
    // instead.
    Form->Query->Clear();
    Form->Query->SQL().Add(sql);
    return Form->ExecuteQuery();
  }

  int Count(const QString &sql)
  {
    // Uses a query of its own, so counting changes neither the dialog's query nor its savepoint
    // count.
    TOracleQuery query;
    query.SetSession(Module.MainSession);
    query.SQL().Add(sql);
    query.Execute();
    return query.FieldAsInteger(0);
  }

  // Other code's work on the session, outside the dialog's statements.
  void InsertStray()
  {
    TOracleQuery stray;
    stray.SetSession(Module.MainSession);
    // Id 7 is used by no other insert here, so looking for it tells whether the stray row
    // survived.
    stray.SQL().Add("insert into INSTITUTION (INSTITUTION_ID, INSTITUTION_NAME) values (7, 'Stray')");
    stray.Execute();
  }

  int Institutions() { return Count("select count(*) from INSTITUTION"); }
  int Locations() { return Count("select count(*) from LOCATION"); }

  TTestDatabase Database;
  // Becomes null as soon as the dialog is destroyed, by whatever route; the destruction test and
  // the fixture's cleanup rely on that.
  QPointer<TTestParameterDlg> Form;
};

TEST_F(QuarnellFormTest, TheDialogWritesAsTheUserLoggedOnUnlessItsContextNamesOne)
{
  // Set before any dialog is made, because a new dialog already reports this user without having
  // been given a context.
  Module.UserId = 12;
  // A user id of -1 names nobody, so the logged on user 12 takes its place; 5 is kept as given.
  // The rest of the context, such as the node key, passes unchanged.
  const struct {
    int given;
    int writer;
  } cases[] = {{-1, 12}, {5, 5}};
  for (const auto &c : cases) {
    TTestParameterDlg *dlg = CreateForm<TTestParameterDlg>();
    EXPECT_EQ(dlg->Context().UserId, 12) << "a dialog made without a context";
    TDialogContext context;
    context.NodeKey = "Node";
    context.UserId = c.given;
    dlg->SetContext(context);
    EXPECT_EQ(dlg->Context().UserId, c.writer) << c.given;
    EXPECT_EQ(dlg->Context().NodeKey, "Node");
    delete dlg;
  }
}

TEST_F(QuarnellFormTest, TheFactorysSessionLoadsTheDialogWhoseCreationFoundItsQuery)
{
  TTestParameterDlg *dlg = CreateForm<TTestParameterDlg>();
  // Hands the dialog to the fixture for cleanup, since this test makes it without CreateDialog in
  // order to see it before it has a session.
  Form = dlg;
  EXPECT_TRUE(dlg->QueryAtCreation);
  EXPECT_TRUE(dlg->SavepointsAtCreation) << "the creation handler may switch savepoint mode on";
  EXPECT_EQ(dlg->Syncs, 0);
  // Creation alone gives the dialog no session and loads nothing; both come with SetSession below.
  EXPECT_EQ(dlg->GetSession(), nullptr);
  EXPECT_EQ(dlg->SavepointCount, 0);
  EXPECT_EQ(dlg->StatementTexts.ParentMissing, parentMissingText);
  EXPECT_EQ(dlg->StatementTexts.InUse, inUseText);
  EXPECT_EQ(dlg->StatementTexts.ConnectionLost, connectionLostText);
  // Being a child of the dialog, the query is destroyed along with it.
  EXPECT_EQ(dlg->Query->parent(), dlg);

  dlg->SetSession(&Session());
  EXPECT_EQ(dlg->GetSession(), &Session());
  EXPECT_EQ(dlg->Query->Session(), &Session());
  EXPECT_EQ(dlg->Syncs, 1);
}

TEST_F(QuarnellFormTest, WithoutSavepointModeStatementsRunPlainAndErrorsReachTheDialog)
{
  // FormCreate has switched the mode on, so it has to be switched off after creation.
  CreateDialog()->SetUseSavepoints(false);
  // Set to true first so that the false below proves ExecuteQuery resets it in this mode, and not
  // merely that false is the default.
  Form->Query->SetConnectOnExecute(true);
  EXPECT_TRUE(Run("insert into INSTITUTION (INSTITUTION_ID, INSTITUTION_NAME) values (1, 'North')"));
  EXPECT_FALSE(Form->Query->ConnectOnExecute());
  EXPECT_EQ(Form->SavepointCount, 0);
  EXPECT_THROW(Session().RollbackToSavepoint("SAVEPOINT0"), EOracleError) << "no savepoint was set";

  try {
    Run("insert into LOCATION (LOCATION_ID, NAME, INSTITUTION_ID) values (10000, 'Main', 99)");
    // Reached only if the statement raised nothing; without it a missing error would pass
    // unnoticed.
    ADD_FAILURE() << "the error did not reach the dialog";
  } catch (const EOracleError &error) {
    // Institution 99 does not exist, so the location has no parent row, which Oracle reports as
    // error 2291.
    EXPECT_EQ(error.ErrorCode(), 2291);
  }
  EXPECT_TRUE(Scripted().Messages().isEmpty());
  EXPECT_EQ(Institutions(), 1);

  // A session that is not logged on is not logged on again in this mode.
  Session().LogOff();
  // With ConnectOnExecute off, the statement raises an error and the session stays logged off.
  EXPECT_THROW(Run("select count(*) from INSTITUTION"), ESessionNotConnected);
  EXPECT_FALSE(Session().Connected());
  EXPECT_TRUE(Scripted().Messages().isEmpty());
}

TEST_F(QuarnellFormTest, SavepointModeRollsAFailedStatementBackToItsOwnSavepoint)
{
  CreateDialog();
  ASSERT_TRUE(Form->UseSavepoints);
  EXPECT_TRUE(Run("insert into INSTITUTION (INSTITUTION_ID, INSTITUTION_NAME) values (1, 'North')"));
  EXPECT_TRUE(Form->Query->ConnectOnExecute());
  EXPECT_TRUE(Run("insert into INSTITUTION (INSTITUTION_ID, INSTITUTION_NAME) values (2, 'South')"));
  EXPECT_TRUE(Run("insert into LOCATION (LOCATION_ID, NAME, INSTITUTION_ID) values (10000, 'Main', 1)"));
  // The count grows by one for each statement that succeeded, and it is also the number of the
  // next savepoint: these three ran after SAVEPOINT0, SAVEPOINT1 and SAVEPOINT2.
  EXPECT_EQ(Form->SavepointCount, 3);

  // Work that other code did on the session after the failed statement's savepoint goes with it.
  Form->BeforeHandling = [this] { InsertStray(); };
  Scripted().AnswerMessage(mrOk);
  // Fails because location 10000 still refers to institution 1. The dialog shows the error and
  // returns false; nothing is thrown.
  EXPECT_FALSE(Run("delete from INSTITUTION where INSTITUTION_ID = 1"));
  const auto boxes = Scripted().Requests(testsupport::Request::Message);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, inUseText);
  EXPECT_EQ(boxes[0].type, mtError);
  EXPECT_EQ(boxes[0].buttons, mbOK);
  // The stray row was written after the delete's savepoint and before the rollback to it, so it is
  // gone.
  EXPECT_EQ(Count("select count(*) from INSTITUTION where INSTITUTION_ID = 7"), 0);
  // The three earlier statements stay until the dialog commits or closes.
  EXPECT_EQ(Institutions(), 2);
  EXPECT_EQ(Locations(), 1);
  EXPECT_TRUE(Session().InTransaction());
  // A failed statement does not raise the count, which leaves its savepoint number free for the
  // next statement.
  EXPECT_EQ(Form->SavepointCount, 3);

  // The next statement sets SAVEPOINT3 again, right before itself.
  Form->BeforeHandling = nullptr;
  EXPECT_TRUE(Run("insert into INSTITUTION (INSTITUTION_ID, INSTITUTION_NAME) values (3, 'East')"));
  EXPECT_EQ(Form->SavepointCount, 4);
  EXPECT_EQ(Institutions(), 3);
  // Only 'East' ran after this savepoint, so the institutions drop from three to two and the
  // location stays.
  Session().RollbackToSavepoint("SAVEPOINT3");
  EXPECT_EQ(Institutions(), 2);
  EXPECT_EQ(Locations(), 1);
  Session().RollbackToSavepoint("SAVEPOINT0");
  EXPECT_EQ(Institutions(), 0) << "the first statement ran after SAVEPOINT0";
}

// A failing statement in savepoint mode and the box it shows.
struct FailureCase {
  const char *name;
  const char *sql;
  QString replacement; // set through the dialog's setter when not empty
  QString shown;
  // Checked against the statement run directly, and also used to choose which of the dialog's two
  // message setters gets the replacement.
  int errorCode;
};

TEST_F(QuarnellFormTest, SavepointModeShowsEachFailureAndRollsItBack)
{
  // Each of the two constraint errors appears once with the default text and once with a text set
  // by the dialog. The last two cases share one general text although their causes differ.
  const FailureCase cases[] = {
      {"parent key not found",
       "insert into LOCATION (LOCATION_ID, NAME, INSTITUTION_ID) values (20000, 'X', 99)",
       {},
       parentMissingText,
       2291},
      {"parent key not found, dialog's text",
       "insert into LOCATION (LOCATION_ID, NAME, INSTITUTION_ID) values (20000, 'X', 99)", "Kein Elternteil",
       "Kein Elternteil", 2291},
      {"child record found", "delete from INSTITUTION where INSTITUTION_ID = 1", {}, inUseText, 2292},
      {"child record found, dialog's text", "delete from INSTITUTION where INSTITUTION_ID = 1",
       "In Benutzung", "In Benutzung", 2292},
      // Any other Oracle error in the shared form of a failed save, never by its message.
      {"any other Oracle error",
       "insert into INSTITUTION (INSTITUTION_ID, INSTITUTION_NAME) values (1, 'Again')",
       {},
       "The database was not updated",
       1},
      {"missing table", "delete from NO_SUCH_TABLE", {}, "The database was not updated", 942},
  };
  for (const FailureCase &c : cases) {
    SCOPED_TRACE(c.name);
    Scripted().ClearRequests();
    // Clears the session of open work before the new dialog, so its two inserts below meet no
    // leftover rows.
    Session().Rollback();
    CreateDialog();
    if (!c.replacement.isEmpty()) {
      if (c.errorCode == 2291)
        Form->SetParentMissingMessage(c.replacement);
      else
        Form->SetInUseMessage(c.replacement);
    }
    ASSERT_TRUE(Run("insert into INSTITUTION (INSTITUTION_ID, INSTITUTION_NAME) values (1, 'North')"));
    ASSERT_TRUE(Run("insert into LOCATION (LOCATION_ID, NAME, INSTITUTION_ID) values (10000, 'Main', 1)"));
    Form->BeforeHandling = [this] { InsertStray(); };

    // What the statement raises when it runs on its own.
    QString message;
    {
      // Running the statement past the dialog first confirms that it really raises the expected
      // code, so the box seen later belongs to that error. The failed statement leaves the earlier
      // rows in place.
      TOracleQuery direct;
      direct.SetSession(&Session());
      direct.SQL().Add(c.sql);
      try {
        direct.Execute();
      } catch (const EOracleError &error) {
        EXPECT_EQ(error.ErrorCode(), c.errorCode);
        message = error.Message();
      }
    }
    ASSERT_FALSE(message.isEmpty());

    Scripted().AnswerMessage(mrOk);
    EXPECT_FALSE(Run(c.sql));
    const auto boxes = Scripted().Requests(testsupport::Request::Message);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, c.shown);
    EXPECT_EQ(boxes[0].type, mtError);
    EXPECT_EQ(boxes[0].buttons, mbOK);
    // The two preparing inserts count and the failed statement does not. One institution is left,
    // not two, so the stray row went with the rollback.
    EXPECT_EQ(Form->SavepointCount, 2);
    EXPECT_EQ(Institutions(), 1);
    EXPECT_EQ(Locations(), 1);
    delete Form.data();
  }
}

// How the session is lost before the dialog runs a statement in savepoint mode.
struct LostCase {
  const char *name;
  std::function<void(TOracleSession &)> lose;
};

TEST_F(QuarnellFormTest, ALostConnectionDisablesTheDialogExceptItsCancelButton)
{
  const LostCase cases[] = {
      {"server unreachable",
       [](TOracleSession &s) { s.BreakConnection(TOracleSession::TBreakMode::Unreachable); }},
      {"logged off, no password remembered",
       [](TOracleSession &s) {
         s.LogOff();
         s.SetLogonPassword(QString());
       }},
  };
  for (const LostCase &c : cases) {
    SCOPED_TRACE(c.name);
    Scripted().ClearRequests();
    // The previous round left the session broken or logged off without a password, so it is mended
    // before logging on again.
    Session().ClearBreak();
    Database.LogOn(Session());
    CreateDialog();
    // One round uses the standard text and the other a replacement, so the box must take its text
    // from the dialog's current setting.
    Form->SetConnectionLostMessage(
        c.name == std::string("server unreachable") ? connectionLostText : QStringLiteral("Verbindung weg"));
    // The union with DUAL yields a row even if SYSTEM_TOGGLE is empty. The query thus stands on a
    // row before the loss, which gives the later check for its end a meaning.
    ASSERT_TRUE(Run("select TOGGLE_ID from SYSTEM_TOGGLE union all select 1 from DUAL"));
    ASSERT_FALSE(Form->Query->Eof());

    c.lose(Session());
    Scripted().AnswerMessage(mrOk);
    EXPECT_FALSE(Run("insert into INSTITUTION (INSTITUTION_ID, INSTITUTION_NAME) values (1, 'North')"));
    const auto boxes = Scripted().Requests(testsupport::Request::Message);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, Form->StatementTexts.ConnectionLost);
    EXPECT_EQ(boxes[0].type, mtError);
    EXPECT_EQ(boxes[0].buttons, mbOK);
    // The row read before the loss must no longer be offered, so the status line built from this
    // query says "NOT SET!" and shows no old data.
    EXPECT_TRUE(Form->Query->Eof());
    TStatusBar statusBar;
    Form->ShowLastModified(&statusBar);
    EXPECT_EQ(statusBar.SimpleText(), "NOT SET!");
    // Counts the select that succeeded before the loss; the insert that found no connection adds
    // nothing.
    EXPECT_EQ(Form->SavepointCount, 1);

    EXPECT_TRUE(Form->CancelBtn->isEnabled());
    EXPECT_TRUE(Form->EscapeBtn->isEnabled());
    EXPECT_FALSE(Form->CloseBtn->isEnabled());
    EXPECT_FALSE(Form->OKBtn->isEnabled());
    EXPECT_FALSE(Form->NameEdit->isEnabled());
    EXPECT_FALSE(Form->OptionsBox->isEnabled());
    // Nested controls are not visited: the one in the group box keeps its own setting.
    EXPECT_TRUE(Form->NestedCancel->isEnabledTo(Form->OptionsBox));
    delete Form.data();
  }
  Session().ClearBreak();
}

TEST_F(QuarnellFormTest, DestroyingTheDialogRollsBackWhatItLeftUncommitted)
{
  // Deleted with its owner, released, or freed: every way a dialog goes rolls back.
  const std::function<void(TTestParameterDlg *)> ends[] = {
      [](TTestParameterDlg *dlg) { delete dlg; },
      [](TTestParameterDlg *dlg) {
        // Release only schedules the deletion, so the deferred deletes have to run before the test
        // can look at the result.
        dlg->Release();
        testsupport::processDeferredDeletes();
      },
      [](TTestParameterDlg *dlg) { dlg->Free(); },
  };
  // Serves both as the id of each round's kept row and as the number of rows expected: after round
  // two, ids 1 and 2 remain.
  int committed = 0;
  for (const auto &end : ends) {
    CreateDialog();
    Run(QStringLiteral("insert into INSTITUTION (INSTITUTION_ID, INSTITUTION_NAME) values (%1, 'Kept')")
            .arg(++committed));
    // Committed directly on the session, so the dialog's rollback on destruction can reach only
    // the row inserted next.
    Session().Commit();
    Run("insert into INSTITUTION (INSTITUTION_ID, INSTITUTION_NAME) values (100, 'Pending')");
    ASSERT_EQ(Institutions(), committed + 1);
    end(Form);
    EXPECT_TRUE(Form.isNull());
    EXPECT_FALSE(Session().InTransaction());
    EXPECT_EQ(Institutions(), committed);
  }

  // A dialog whose connection broke, or that never had a session, goes quietly.
  CreateDialog();
  Run("insert into INSTITUTION (INSTITUTION_ID, INSTITUTION_NAME) values (100, 'Pending')");
  // Breaks the connection while a row is pending, so the destructor has no working connection to
  // roll back on and must raise nothing.
  Session().BreakConnection(TOracleSession::TBreakMode::Reconnectable);
  delete Form.data();
  Session().ClearBreak();
  // The session logs on again, and the count below shows that the pending row did not survive the
  // break.
  EXPECT_EQ(Session().CheckConnection(true), ccReconnected);
  EXPECT_EQ(Institutions(), committed);
  // This dialog was never given a session, so its destructor must cope with having nothing to roll
  // back.
  delete CreateForm<TTestParameterDlg>();
}

class LastModifiedTest : public QuarnellFormTest {
protected:
  LastModifiedTest()
  {
    CreateDialog();
    TOracleQuery insert;
    insert.SetSession(&Session());
    insert.SQL().Add(
        "insert into USERS (USER_ID, USER_NAME, PREFIX, FIRST_NAME, LAST_NAME) values (:Id, :Name, "
        ":Prefix, :First, :Last)");
    // Declared once and set anew for each user, so the same statement can be executed repeatedly.
    insert.DeclareVariable("Id", otInteger);
    for (const char *name : {"Name", "Prefix", "First", "Last"})
      insert.DeclareVariable(name, otString);
    // 41 has a prefix and 42 an empty one. The cases also use 43, which is left out here so that
    // its name cannot be found.
    const struct {
      int id;
      const char *prefix;
    } users[] = {{41, "Dr"}, {42, ""}};
    for (const auto &user : users) {
      insert.SetVariable("Id", user.id);
      insert.SetVariable("Name", QStringLiteral("user%1").arg(user.id));
      insert.SetVariable("Prefix", user.prefix);
      insert.SetVariable("First", "Ada");
      insert.SetVariable("Last", "Byron");
      insert.Execute();
    }
    // Committed so that a later rollback by the dialog does not take the users away.
    Session().Commit();
  }

  // Opens a row of the columns the status line reads, as the system-parameter helpers do.
  void OpenRow(const QVariant &modifiedBy,
               const QVariant &stamp = QDateTime(QDate(2026, 3, 5), QTime(14, 7, 9)))
  {
    Form->Query->Clear();
    // The status line finds its values by these column names, so the aliases must stay as they
    // are.
    Form->Query->SQL().Add("select 1 as VALUE, :Stamp as TIMESTAMP, :By as MODIFIED_BY from DUAL");
    Form->Query->DeclareVariable("Stamp", otDate);
    Form->Query->DeclareVariable("By", otInteger);
    Form->Query->SetVariable("Stamp", stamp);
    // An invalid variant, as passed for "no writer", puts a null into MODIFIED_BY.
    Form->Query->SetVariable("By", modifiedBy);
    Form->Query->Execute();
  }
};

TEST_F(LastModifiedTest, TheStatusLineNamesTheTimeAndTheWriter)
{
  // An empty stamp means the default time of OpenRow, 14:07:09, shown as 2:07:09 PM. The last case
  // passes a date-time variant that is valid but null, so it does reach the row and leaves it
  // without a time.
  const struct {
    const char *name;
    QVariant modifiedBy;
    QVariant stamp;
    QString status;
  } cases[] = {
      {"user with a prefix", 41, {}, "Last modified at 3/5/2026 2:07:09 PM by Dr Ada Byron"},
      {"user without a prefix", 42, {}, "Last modified at 3/5/2026 2:07:09 PM by Ada Byron"},
      {"user no longer there", 43, {}, "Last modified at 3/5/2026 2:07:09 PM by User Unknown"},
      {"no writer", QVariant(), {}, "Last modified at 3/5/2026 2:07:09 PM by User Unknown"},
      // A row without a time tells nothing (no "12/30/1899 12:00:00 AM by").
      {"no time", 41, QVariant(QMetaType(QMetaType::QDateTime)), ""},
  };
  // Shared by the cases, so each text has to replace the one before; the case without a time must
  // empty a line that still names a writer.
  TStatusBar statusBar;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    if (c.stamp.isValid())
      OpenRow(c.modifiedBy, c.stamp);
    else
      OpenRow(c.modifiedBy);
    Form->ShowLastModified(&statusBar);
    EXPECT_EQ(statusBar.SimpleText(), c.status);
  }
}

TEST_F(LastModifiedTest, AQueryAtItsEndIsNotSet)
{
  Form->Query->Clear();
  Form->Query->SQL().Add(
      "select TOGGLE_VALUE as VALUE, TIMESTAMP, MODIFIED_BY from SYSTEM_TOGGLE where 1 = 0");
  Form->Query->Execute();
  ASSERT_TRUE(Form->Query->Eof());
  TStatusBar statusBar;
  // An old text shows that the line is really rewritten and not just left alone when there is no
  // row.
  statusBar.SetSimpleText("old");
  Form->ShowLastModified(&statusBar);
  EXPECT_EQ(statusBar.SimpleText(), "NOT SET!");
}

} // namespace

TEST_F(QuarnellFormTest, InSavepointModeAFailedStatementAloneIsUndoneAndShown)
{
  // Three statements and the dialog's commit, the k-th statement failing: the other two are saved.
  const QStringList inserts{"insert into INSTITUTION (INSTITUTION_ID, INSTITUTION_NAME) values (1, 'North')",
                            "insert into INSTITUTION (INSTITUTION_ID, INSTITUTION_NAME) values (2, 'South')",
                            "insert into INSTITUTION (INSTITUTION_ID, INSTITUTION_NAME) values (3, 'East')"};
  // A child record, a duplicate key and a value too large for its column: the outcome must not
  // depend on the kind of error.
  for (const int code : {2292, 1, 12899})
    for (int k = 1; k <= int(inserts.size()); ++k) {
      SCOPED_TRACE(QStringLiteral("error %1 at statement %2").arg(code).arg(k).toStdString());
      // Removing the last round's dialog first lets its rollback happen before the table is
      // emptied. In the first round the pointer is null.
      delete Form.data();
      Database.Execute({"delete from INSTITUTION"});
      CreateDialog();
      Session().ResetExecutionCount();
      // The count was just reset, so k means the k-th insert below: with k = 2, 'South' fails
      // while 'North' and 'East' are saved.
      Session().InjectFault(k, code);
      Scripted().AnswerMessage(mrOk);
      for (const QString &sql : inserts)
        Run(sql);
      // Switched off before the commit and the counting queries, which must not meet the fault.
      Session().InjectFault(0, 0);
      Session().Commit();
      EXPECT_EQ(Scripted().Messages().size(), 1);
      Scripted().ClearRequests();
      EXPECT_EQ(Institutions(), 2);
      EXPECT_EQ(Count(QStringLiteral("select count(*) from INSTITUTION where INSTITUTION_ID = %1").arg(k)),
                0);
      EXPECT_FALSE(Session().InTransaction());
    }
}

// Two workstations on one database: while a dialog in savepoint mode waits for the user with its
// statements pending (one of them failed and undone), the other workstation saves; then the
// dialog's save commits its statements but the failed one and what was undone with it.
TEST_F(QuarnellFormTest, InSavepointModeAWaitingDialogLocksNoOtherWorkstation)
{
  CreateDialog();
  ASSERT_TRUE(Form->UseSavepoints);
  EXPECT_TRUE(Run("insert into INSTITUTION (INSTITUTION_ID, INSTITUTION_NAME) values (1, 'North')"));
  // The dialog gives up its transaction once events are processed, so the test has to let them run
  // before it looks at the session.
  QCoreApplication::processEvents();
  EXPECT_FALSE(Session().InTransaction()) << "the dialog holds the write lock while it waits";
  // What other code wrote after the failed statement's savepoint is undone with it, and not saved.
  Form->BeforeHandling = [this] { InsertStray(); };
  Scripted().AnswerMessage(mrOk);
  // Fails because there is no institution 99. The undo takes the stray row with it but must keep
  // the first insert, which is still pending.
  EXPECT_FALSE(Run("insert into LOCATION (LOCATION_ID, NAME, INSTITUTION_ID) values (10000, 'Main', 99)"));
  EXPECT_EQ(Scripted().Messages(), QStringList{parentMissingText});
  Form->BeforeHandling = nullptr;
  // The next statement meets the first: its location finds its institution.
  EXPECT_TRUE(Run("insert into LOCATION (LOCATION_ID, NAME, INSTITUTION_ID) values (10001, 'Annex', 1)"));
  QCoreApplication::processEvents();
  EXPECT_FALSE(Session().InTransaction());
  // Not being in a transaction does not mean that nothing is left to save: the dialog still holds
  // its two good statements.
  EXPECT_TRUE(Form->HasPendingWork());

  TOracleSession other;
  Database.LogOn(other);
  // A short wait makes the insert fail soon if the dialog still holds a lock, where a longer one
  // would stall the test.
  other.SetBusyTimeout(50);
  TOracleQuery insert;
  insert.SetSession(&other);
  insert.SQL().Add("insert into INSTITUTION (INSTITUTION_ID, INSTITUTION_NAME) values (3, 'East')");
  EXPECT_NO_THROW({
    insert.Execute();
    other.Commit();
  });
  EXPECT_EQ(testsupport::Rows(other, "select INSTITUTION_ID from INSTITUTION order by 1"), QStringList{"3"})
      << "nothing of the waiting dialog is committed";

  // The save body is empty, so what gets written is just what the dialog held pending.
  EXPECT_TRUE(Form->RunSave([](TSaveScope &) {}, {}));
  EXPECT_FALSE(Form->HasPendingWork());
  EXPECT_FALSE(Session().InTransaction());
  // Row 1 comes from the dialog and row 3 from the other session; the stray 7 stays away. The
  // locations likewise lack 10000, whose insert failed.
  EXPECT_EQ(testsupport::Rows(other, "select INSTITUTION_ID from INSTITUTION order by 1"),
            QStringList({"1", "3"}));
  EXPECT_EQ(testsupport::Rows(other, "select LOCATION_ID from LOCATION order by 1"), QStringList{"10001"});
}

// Where a dialog notices it has changes: a text typed into an edit or a memo counts as soon as it
// is typed, before the edit is left, whatever way out follows; what the program puts into them
// does not; a save, or the dialog's own word, makes what they hold count as stored again.
TEST_F(QuarnellFormTest, ATextTypedIsAChangeBeforeItsEditIsLeft)
{
  TTestParameterDlg *dlg = CreateDialog();
  dlg->Show();
  EXPECT_FALSE(dlg->Modified());
  dlg->NameEdit->setText("Main");
  dlg->NameEdit->clear();
  dlg->NotesMemo->setPlainText("Set by the program");
  dlg->NotesMemo->clear();
  EXPECT_FALSE(dlg->Modified()) << "set by the program";

  // Sends key events as a user would, which setText and setPlainText above do not; that difference
  // is what the dialog has to tell apart.
  QTest::keyClicks(dlg->NameEdit, "x");
  EXPECT_TRUE(dlg->ControlsChanged());
  EXPECT_TRUE(dlg->Modified());
  EXPECT_TRUE(dlg->RunSave([](TSaveScope &) {}, {}));
  EXPECT_FALSE(dlg->Modified()) << "saved";

  QTest::keyClicks(dlg->NotesMemo, "y");
  EXPECT_TRUE(dlg->Modified());
  // Clears the mark for typed text as well, although the text itself stays in the memo.
  dlg->SetModified(false);
  EXPECT_FALSE(dlg->Modified());
  // Without an argument it sets the mark, with no control having changed.
  dlg->SetModified();
  EXPECT_TRUE(dlg->Modified()) << "the dialog's own change";
  dlg->SetModified(false);

  // An edit made after the dialog showed counts while it has the focus.
  if (!testsupport::showActive(dlg))
    GTEST_SKIP() << "the window manager did not activate the window";
  // Made after the dialog was shown, so this edit is noticed through the focus; that requires an
  // active window, hence the skip above.
  auto *later = new QLineEdit(dlg);
  later->setText("Made later");
  later->show();
  later->setFocus();
  EXPECT_FALSE(dlg->Modified());
  QTest::keyClicks(later, "z");
  EXPECT_TRUE(dlg->Modified());
}

// A way out that cancels a dialog with changes asks first: Yes drops them and the dialog closes, No
// keeps it open as it is. Unchanged, saved, or with its connection lost (nothing can be saved) it
// closes unasked.
TEST_F(QuarnellFormTest, CancelWithChangesAsksWhetherToExitWithoutSaving)
{
  const QString question =
      QStringLiteral("There are unsaved changes.  Do you wish to exit without saving your changes?");
  const struct {
    const char *state;
    // Brings the open dialog into the state named, before its cancel button is clicked.
    std::function<void(TTestParameterDlg &, QCheckBox &)> make;
    bool asks;
  } cases[] = {
      {"unchanged", [](TTestParameterDlg &, QCheckBox &) {}, false},
      {"typed", [](TTestParameterDlg &d, QCheckBox &) { QTest::keyClicks(d.NotesMemo, "x"); }, true},
      {"a box clicked", [](TTestParameterDlg &, QCheckBox &box) { box.click(); }, true},
      {"changed by the dialog", [](TTestParameterDlg &d, QCheckBox &) { d.SetModified(); }, true},
      {"saved",
       [](TTestParameterDlg &d, QCheckBox &box) {
         box.click();
         EXPECT_TRUE(d.RunSave([](TSaveScope &) {}, {}));
       },
       false},
      {"its connection lost",
       [this](TTestParameterDlg &d, QCheckBox &) {
         QTest::keyClicks(d.NameEdit, "x");
         Session().BreakConnection(TOracleSession::TBreakMode::Unreachable);
         Scripted().AnswerMessage(mrOk);
         // This failure opens a box of its own, answered in advance by mrOk. It also tells the
         // dialog that the connection is gone, so the text typed before no longer leads to a
         // question.
         EXPECT_FALSE(Run("insert into INSTITUTION (INSTITUTION_ID, INSTITUTION_NAME) values (1, 'North')"));
       },
       false},
  };
  for (const auto &c : cases)
    for (const TModalResult answer : {mrNo, mrYes}) {
      SCOPED_TRACE(std::string(c.state) + (answer == mrYes ? ", Yes" : ", No"));
      Session().ClearBreak();
      Database.LogOn(Session());
      CreateDialog();
      auto *box = new QCheckBox(QStringLiteral("Active"), Form);
      bool stayed = false;
      // Queued before ShowModal, which blocks: the function runs while the dialog is open and has
      // to see to it that the dialog closes.
      Scripted().AnswerModal([&](TForm &) {
        c.make(*Form, *box);
        // Drops boxes opened while the state was made, such as the one about the lost connection,
        // so the count below covers the cancel alone.
        Scripted().ClearRequests();
        if (c.asks)
          Scripted().AnswerMessage(answer);
        Form->CancelBtn->click();
        const auto boxes = Scripted().Requests(testsupport::Request::Message);
        ASSERT_EQ(boxes.size(), c.asks ? 1u : 0u);
        if (c.asks) {
          EXPECT_EQ(boxes[0].text, question);
          EXPECT_EQ(boxes[0].type, mtConfirmation);
          EXPECT_EQ(boxes[0].buttons, mbYesNo);
        }
        // Still modal means that No kept the dialog open. It is then closed with mrYes, a result
        // the cancel button does not give, so ShowModal's return value tells the two ways out
        // apart.
        stayed = Form->IsModal();
        if (stayed)
          Form->CloseForGood(mrYes);
      });
      const TModalResult result = Form->ShowModal();
      EXPECT_EQ(result, stayed ? mrYes : mrCancel);
      EXPECT_EQ(stayed, c.asks && answer == mrNo);
      delete Form.data();
    }
  Session().ClearBreak();
}

TEST_F(QuarnellFormTest, FramesGetTheSessionBeforeTheDialogLoads)
{
  class TSessionFrame : public TFrame, public ISessionFrame {
  public:
    using TFrame::TFrame;
    void SetSession(TOracleSession *session) override { Session = session; }
    TOracleSession *Session = nullptr;
  };
  class TFramedDlg : public TQuarnellForm {
  public:
    // The frame's parent is a plain widget inside the dialog, so handing on the session has to
    // reach below the dialog's direct children.
    explicit TFramedDlg(QWidget *owner = nullptr)
        : TQuarnellForm(owner), Frame(new TSessionFrame(new QWidget(this)))
    {}
    // Notes what the frame holds at the moment of loading; if the frame got its session after the
    // load, this would stay null.
    void SyncWithDb() override { SessionAtLoad = Frame->Session; }
    TSessionFrame *Frame;
    TOracleSession *SessionAtLoad = nullptr;
  };
  std::unique_ptr<TFramedDlg> dlg(CreateForm<TFramedDlg>());
  dlg->SetSession(&Session());
  EXPECT_EQ(dlg->SessionAtLoad, &Session()) << "a frame nested in a panel gets it too";
}
