// PL/SQL blocks and scripts, the routines, LOB locators, deferred keys at commit and switching
// triggers, through sessions and queries as the system uses them.
#include "platform/oracle/Database.h"
#include "platform/oracle/LOBLocator.h"
#include "platform/oracle/Query.h"
#include "platform/oracle/Session.h"
#include "tests/platform/oracle/OracleTestSupport.h"

#include <gtest/gtest.h>

using namespace oracletest;

namespace {

// The rows are chosen so that a wrong match shows. PARAM holds parameter 7 twice, once with a null
// INSTITUTION_ID and once with 5, so an upsert of the global row must leave the other alone. CODE
// row 1 goes in before TAIR_CODE exists, so CODE_AUDIT starts empty. GENERIC_SEQ starts at 100,
// clear of the literal ids 1 and 2, and the "feeds" line ties it to PARAM.PARAM_ID, which the
// sequence refresh relies on.
const char *const plsqlSchema = R"(
CREATE TABLE DUAL (DUMMY VARCHAR2(1));
INSERT INTO DUAL (DUMMY) VALUES ('X');
-- feeds PARAM.PARAM_ID
CREATE SEQUENCE GENERIC_SEQ START WITH 100;
CREATE TABLE PARAM (PARAM_ID NUMBER(10) NOT NULL, PARAMETER_ID NUMBER(10) NOT NULL,
  INSTITUTION_ID NUMBER(10), VALUE VARCHAR2(20), TIMESTAMP DATE,
  CONSTRAINT XPK_PARAM PRIMARY KEY (PARAM_ID));
INSERT INTO PARAM VALUES (1, 7, NULL, 'global', NULL);
INSERT INTO PARAM VALUES (2, 7, 5, 'local', NULL);
CREATE TABLE CODE (CODE_ID NUMBER(10) NOT NULL, NAME VARCHAR2(10), LOCATION_ID NUMBER(10),
  CONSTRAINT XPK_CODE PRIMARY KEY (CODE_ID));
INSERT INTO CODE VALUES (1, 'one', 4);
CREATE TABLE CODE_AUDIT (CODE_ID NUMBER(10));
CREATE TRIGGER TAIR_CODE AFTER INSERT ON CODE FOR EACH ROW
BEGIN
  INSERT INTO CODE_AUDIT (CODE_ID) VALUES (NEW.CODE_ID);
END;
/
CREATE TABLE GROUP_PERMISSION (GROUP_ID NUMBER(10), PERMISSION_ID NUMBER(10), VALUE NUMBER(1));
CREATE TABLE GROUP_VISUAL_PERMISSION (GROUP_ID NUMBER(10), PERMISSION_ID NUMBER(10), VALUE NUMBER(1));
INSERT INTO GROUP_PERMISSION VALUES (1, 50, 1);
INSERT INTO GROUP_PERMISSION VALUES (2, 50, 0);
INSERT INTO GROUP_PERMISSION VALUES (3, 51, 1);
INSERT INTO GROUP_VISUAL_PERMISSION VALUES (1, 60, 2);
INSERT INTO GROUP_VISUAL_PERMISSION VALUES (2, 60, 2);
INSERT INTO GROUP_VISUAL_PERMISSION VALUES (3, 60, 2);
INSERT INTO GROUP_VISUAL_PERMISSION VALUES (1, 61, 2);
CREATE TABLE ORDERED (ID NUMBER(10) NOT NULL, SORT_ORDER NUMBER(10),
  CONSTRAINT XPK_ORDERED PRIMARY KEY (ID),
  CONSTRAINT XAK1_ORDERED UNIQUE (SORT_ORDER) DEFERRABLE);
INSERT INTO ORDERED VALUES (1, 1);
INSERT INTO ORDERED VALUES (2, 2);
CREATE TABLE VIEWS (VIEW_ID NUMBER(10) NOT NULL, NAME VARCHAR2(20), MARC_RECORD CLOB,
  TIMESTAMP DATE, CONSTRAINT XPK_VIEWS PRIMARY KEY (VIEW_ID));
CREATE TABLE NOTE (NOTE_ID NUMBER(10) NOT NULL, BODY LONG);
)";

// Googletest builds a new fixture for each test, so each one gets its own folder, database file
// and sequence values. The expected rows below count on this: nothing that one test commits
// reaches another.
class PlSqlTest : public testing::Test {
protected:
  void SetUp() override { path = MakeDatabase(folder, {QString::fromUtf8(plsqlSchema)}); }

  // A separate session on the same file at each call. A test that needs to see what is still
  // uncommitted calls it twice and compares the two.
  std::unique_ptr<TOracleSession> logOn() { return LogOnSession(path); }

  // Runs `sql` with variables: integers, or strings when given as text.
  static void exec(TOracleSession &session, const QString &sql,
                   const std::map<QString, QVariant> &values = {})
  {
    ExecSql(session, sql, values);
  }

  // Every row of a query, cells joined by ':', NULL as "null".
  static QStringList rows(TOracleSession &session, const QString &sql)
  {
    // The query runs in the caller's session, so it also sees that session's uncommitted rows. A
    // query without rows gives an empty list, which tests compare with QStringList().
    TOracleQuery query;
    query.SetSession(&session);
    query.SQL().Add(sql);
    query.Execute();
    QStringList result;
    for (; !query.Eof(); query.Next()) {
      QStringList cells;
      // NULL is asked for before the text is read, so a null column shows as "null" and is not
      // mistaken for an empty cell.
      for (int i = 0; i < query.FieldCount(); ++i)
        cells << (query.FieldIsNull(i) ? QStringLiteral("null") : query.FieldAsString(i));
      result << cells.join(u':');
    }
    return result;
  }

  TTempFolder folder;
  QString path;
};

TEST_F(PlSqlTest, UpsertBlocksChangeExactlyTheExpectedRows)
{
  // SQL%NOTFOUND speaks of the update just before it, so the insert runs when no global row for
  // the parameter exists. :Id and :Value occur twice in the block but are bound once, by name.
  const QString globalParameter = "begin update PARAM set Value = :Value, Timestamp = sysdate where "
                                  "Parameter_Id = :Id and institution_id "
                                  "is Null; if SQL%NOTFOUND then insert into PARAM (Parameter_Id, Value, "
                                  "Timestamp, Param_ID) values (:Id, "
                                  ":Value, sysdate, Generic_Seq.NEXTVAL); end if; end;";
  // Here -1 is the caller's way to say "no location": Decode(-1, -1, null, -1) gives null, while
  // Decode(9, -1, null, 9) gives 9. Both branches need it, or a missed update would store -1.
  const QString decodeLocation =
      "begin update CODE set NAME = :Name, LOCATION_ID = Decode(:LocationId, -1, null, :LocationId) where "
      "CODE_ID = :Id;  if SQL%NOTFOUND then insert into CODE (CODE_ID, NAME, LOCATION_ID) values (:Id, "
      ":Name, "
      "Decode(:LocationId, -1, null, :LocationId)); end if; end;";
  // The update leaves LOCATION_ID out, so a renamed key keeps its location, whereas a row made by
  // the insert branch has none.
  const QString keyChange =
      "begin update CODE set  CODE_ID = :NewId, NAME = :Name where CODE_ID = :OldId; if "
      "Sql%NotFound then insert into CODE (CODE_ID, NAME) values (:NewId, :Name); end if; end;";
  // The cases share one session and run in order, so `expected` is the whole table after this case
  // and those before it. Moving or removing a case changes the later expectations.
  struct TCase {
    const char *what;
    QString block;
    std::map<QString, QVariant> values;
    QString table;
    QStringList expected;
  };
  // Parameter 8 has no row, so it takes 100, the sequence's first value. Code 2 is inserted with
  // location 9 and then becomes 3, still with 9. When the last case looks for code 2 again it is
  // gone, so code 4 is inserted with a null location.
  const TCase cases[] = {
      {"hit, the global row only",
       globalParameter,
       {{"Id", 7}, {"Value", QString("new")}},
       "select PARAM_ID, PARAMETER_ID, INSTITUTION_ID, VALUE from PARAM order by PARAM_ID",
       {"1:7:null:new", "2:7:5:local"}},
      {"miss, with NEXTVAL",
       globalParameter,
       {{"Id", 8}, {"Value", QString("added")}},
       "select PARAM_ID, PARAMETER_ID, INSTITUTION_ID, VALUE from PARAM order by PARAM_ID",
       {"1:7:null:new", "2:7:5:local", "100:8:null:added"}},
      {"hit with DECODE",
       decodeLocation,
       {{"Id", 1}, {"Name", QString("uno")}, {"LocationId", -1}},
       "select CODE_ID, NAME, LOCATION_ID from CODE order by CODE_ID",
       {"1:uno:null"}},
      {"miss with DECODE",
       decodeLocation,
       {{"Id", 2}, {"Name", QString("two")}, {"LocationId", 9}},
       "select CODE_ID, NAME, LOCATION_ID from CODE order by CODE_ID",
       {"1:uno:null", "2:two:9"}},
      {"key change",
       keyChange,
       {{"OldId", 2}, {"NewId", 3}, {"Name", QString("three")}},
       "select CODE_ID, NAME, LOCATION_ID from CODE order by CODE_ID",
       {"1:uno:null", "3:three:9"}},
      {"key change missing",
       keyChange,
       {{"OldId", 2}, {"NewId", 4}, {"Name", QString("four")}},
       "select CODE_ID, NAME, LOCATION_ID from CODE order by CODE_ID",
       {"1:uno:null", "3:three:9", "4:four:null"}},
  };
  auto session = logOn();
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.what);
    exec(*session, c.block, c.values);
    EXPECT_EQ(rows(*session, c.table), c.expected);
  }
  // No block commits by itself: the work of all six is still one open transaction that the session
  // has to end.
  EXPECT_TRUE(session->InTransaction());
  session->Commit();
  // Only the two inserts fired the insert trigger.
  EXPECT_EQ(rows(*session, "select CODE_ID from CODE_AUDIT order by 1"), QStringList({"2", "4"}));
}

TEST_F(PlSqlTest, CursorForLoopsUseTheRecordInTheirBody)
{
  // Two blocks sent as the system sends them, each loop's query read whole before its body runs.
  auto session = logOn();
  // Permission 50 belongs to group 1 with value 1 and group 2 with value 0, so the loop runs twice
  // and copies those values to label 60. Permission 62 has no rows and changes nothing.
  exec(*session,
       "begin for myGroup in (select group_id from group_permission where permission_id = :OperationalID) "
       "loop\nupdate group_visual_permission set value = (select value from group_permission where "
       "permission_id = :OperationalID and group_id = myGroup.group_id) where permission_id  in (:LabelID, "
       ":ComboID)  and group_id = myGroup.group_id; end loop; end;",
       {{"OperationalID", 50}, {"LabelID", 60}, {"ComboID", 62}});
  // Two rows must keep their 2: 3:60, because group 3 lacks permission 50, and 1:61, because 61 is
  // not in the list.
  EXPECT_EQ(
      rows(*session, "select GROUP_ID, PERMISSION_ID, VALUE from GROUP_VISUAL_PERMISSION order by 1, 2"),
      QStringList({"1:60:1", "1:61:2", "2:60:0", "3:60:2"}));
  // A loop over rows that the body changes, nested in IF, with NULL and ELSIF/ELSE.
  exec(*session,
       "BEGIN update GROUP_PERMISSION set VALUE = VALUE where PERMISSION_ID = 50;\n"
       "IF sql%rowcount >= 2 THEN\n"
       "  FOR r IN (select GROUP_ID, PERMISSION_ID P from GROUP_PERMISSION order by GROUP_ID) LOOP\n"
       "    insert into GROUP_PERMISSION (GROUP_ID, PERMISSION_ID, VALUE) values (r.GROUP_ID + 10, r.P, 1);\n"
       "  END LOOP;\n"
       "ELSIF SQL%FOUND THEN null;\n"
       "ELSE delete from GROUP_PERMISSION;\n"
       "END IF;\n"
       "END;");
  // The first update sets VALUE to itself but still counts two rows, so the IF branch is taken.
  // The loop then adds 11, 12 and 13 for groups 1, 2 and 3. If it read the table while inserting,
  // it would meet its own new rows and go on to 21 and beyond.
  EXPECT_EQ(rows(*session, "select GROUP_ID, PERMISSION_ID from GROUP_PERMISSION order by 1"),
            QStringList({"1:50", "2:50", "3:51", "11:50", "12:50", "13:51"}));
}

TEST_F(PlSqlTest, FailingStatementUndoesTheWholeBlockButNotEarlierWork)
{
  auto session = logOn();
  // This row stands for work done before the block. It must outlive the failure below although it
  // is not committed.
  exec(*session, "insert into CODE (CODE_ID, NAME) values (5, 'before')");
  QString message;
  // The block's first two statements succeed; the third repeats key 1 and fails. Code 6 and the
  // changed parameter must then be gone as well.
  EXPECT_EQ(OracleCode(
                [&] {
                  exec(*session,
                       "begin insert into CODE (CODE_ID, NAME) values (6, 'first'); update PARAM set VALUE = "
                       "'x' where PARAM_ID = 1; insert into CODE (CODE_ID) values (1); end;");
                },
                &message),
            1);
  // The message names the owner DBADMIN although the statement gave none.
  EXPECT_TRUE(message.startsWith("ORA-00001: unique constraint (DBADMIN.XPK_CODE) violated"))
      << message.toStdString();
  // A failed block leaves the transaction open, so code 5 can still be committed or rolled back.
  EXPECT_TRUE(session->InTransaction());
  EXPECT_EQ(rows(*session, "select CODE_ID from CODE order by 1"), QStringList({"1", "5"}));
  EXPECT_EQ(rows(*session, "select VALUE from PARAM where PARAM_ID = 1"), QStringList({"global"}));
  // The audit row that the trigger wrote for code 6 is undone with its insert; the one for code 5
  // stays.
  EXPECT_EQ(rows(*session, "select CODE_ID from CODE_AUDIT order by 1"), QStringList({"5"}));

  // A script runs its statements in order, all or nothing.
  exec(*session, "delete from CODE_AUDIT;\n delete from GROUP_VISUAL_PERMISSION where GROUP_ID = 1;\n");
  // Groups 1, 2 and 3 had label 60 and group 1 also had 61. Deleting group 1 takes two of the four
  // rows.
  EXPECT_EQ(rows(*session, "select count(*) from GROUP_VISUAL_PERMISSION"), QStringList({"2"}));
  // The delete succeeds first, then code 5 meets the row inserted above. The count of 2 afterwards
  // shows that the delete was taken back.
  EXPECT_EQ(OracleCode([&] {
              exec(*session, "delete from GROUP_VISUAL_PERMISSION; insert into CODE (CODE_ID) values (5);");
            }),
            1);
  EXPECT_EQ(rows(*session, "select count(*) from GROUP_VISUAL_PERMISSION"), QStringList({"2"}));
  // DDL, which commits, has no place in a script.
  EXPECT_EQ(OracleCode([&] {
              // The script is refused as a compilation error, 6550, and the delete in front of the
              // DDL has no effect either.
              exec(*session, "delete from GROUP_VISUAL_PERMISSION; alter trigger TAIR_CODE disable;");
            }),
            6550);
  EXPECT_TRUE(session->InTransaction());
  EXPECT_EQ(rows(*session, "select count(*) from GROUP_VISUAL_PERMISSION"), QStringList({"2"}));
}

TEST_F(PlSqlTest, TextsOutsideTheSubsetRaise6550AndRunNothing)
{
  // Each text holds an update that would be valid by itself and would turn NAME into 'x'. If a
  // block ran up to the part that is refused, the last check of the test would find 'x' instead of
  // 'one'. `names` is the piece of the message that must point at the refused word.
  const struct {
    const char *text;
    const char *names;
  } cases[] = {
      {"begin update CODE set NAME = 'x'; select NAME from CODE; end;", "\"select\""},
      {"begin update CODE set NAME = 'x'; no_such_routine; end;", "'NO_SUCH_ROUTINE' must be declared"},
      {"declare n number; begin update CODE set NAME = 'x'; end;", "\"declare\""},
      {"begin update CODE set NAME = 'x'; loop null; end loop; end;", "\"loop\""},
      {"begin update CODE set NAME = 'x'; if NAME = 'x' then null; end if; end;", "\"NAME\""},
      {"begin update CODE set NAME = 'x' end;", "end-of-file"},
      {"begin update CODE set NAME = 'x'; end; commit;", "\"commit\""},
      {"begin update CODE set NAME = 'x'; if sql%isopen then null; end if; end;", "\"isopen\""},
  };
  auto session = logOn();
  for (const auto &c : cases) {
    SCOPED_TRACE(c.text);
    QString message;
    EXPECT_EQ(OracleCode([&] { exec(*session, c.text); }, &message), 6550);
    EXPECT_TRUE(message.startsWith("ORA-06550: line ")) << message.toStdString();
    // Case is ignored because the message may show a word in another case than the text has it:
    // no_such_routine is reported as NO_SUCH_ROUTINE.
    EXPECT_TRUE(message.contains(c.names, Qt::CaseInsensitive)) << message.toStdString();
  }
  EXPECT_EQ(rows(*session, "select NAME from CODE"), QStringList({"one"}));
  // A refused text does not even open a transaction, so the caller has nothing to roll back.
  EXPECT_FALSE(session->InTransaction());
}

TEST_F(PlSqlTest, RoutinesAreFoundByNameAsTheSystemWritesThem)
{
  auto session = logOn();
  // The two calls differ in owner prefix, letter case and the empty parentheses, and must reach
  // the same routine.
  exec(*session, "begin dbadmin.acq_currency_update; end;");
  exec(*session, "BEGIN ACQ_CURRENCY_UPDATE(); END;");
  // Rows written without the sequence: the refresh moves it beyond them.
  exec(*session, "insert into PARAM (PARAM_ID, PARAMETER_ID) values (250, 1)");
  exec(*session, "begin dba_util.Refresh_Sequences; end;");
  // The highest PARAM_ID is now 250, so the next value is 251. Without the refresh it would be
  // 100, and later inserts would run into existing keys once the sequence reached 250.
  EXPECT_EQ(rows(*session, "select Generic_Seq.NEXTVAL from DUAL"), QStringList({"251"}));
  exec(*session, "begin DBADMIN.DBA_UTIL.refresh_sequences; end;");
  // 251 was handed out but not stored, so the table's maximum is still 250. The second refresh
  // must not set the sequence back, or 251 would come again.
  EXPECT_EQ(rows(*session, "select Generic_Seq.NEXTVAL from DUAL"), QStringList({"252"}));
  // A known routine name under an unknown package is not accepted: the qualifier counts too.
  EXPECT_EQ(OracleCode([&] { exec(*session, "begin other_util.Refresh_Sequences; end;"); }), 6550);
}

TEST_F(PlSqlTest, ClobInsertStoresTextWrittenThroughTheLocator)
{
  auto session = logOn();
  // Fourteen characters repeated 3000 times plus three more make 42003, far beyond what a VARCHAR2
  // column holds. The accented letter takes two bytes in UTF-8, so a length counted in bytes would
  // be 42004 and fail the size check below.
  const QString marc = QString("00042nam a22  ").repeated(3000) + QString::fromUtf8("\xc3\xa9\x1e\x1d");
  TOracleQuery insert;
  insert.SetSession(session.get());
  // The insert stores an empty value, and RETURNING hands back the locator of that new row's
  // column. The text itself is written afterwards through the locator.
  insert.SQL().Add("insert into VIEWS (view_id, name, marc_record, timestamp) values (:viewid, :Name,  "
                   "empty_clob(), sysdate) returning marc_record into :MarcRecord");
  insert.DeclareVariable("ViewID", otInteger);
  insert.DeclareVariable("Name", otString);
  insert.DeclareVariable("MarcRecord", otCLOB);
  TLOBLocator lob(session.get(), otCLOB);
  EXPECT_TRUE(lob.IsNull());
  insert.SetVariable("ViewID", 1);
  insert.SetVariable("Name", "brief");
  // The variable is given the address of `lob`, and Execute fills it in, so the locator has to
  // outlive the call.
  insert.SetComplexVariable("MarcRecord", &lob);
  insert.Execute();
  EXPECT_EQ(insert.RowsProcessed(), 1);
  // empty_clob() is an empty value, not NULL.
  EXPECT_FALSE(lob.IsNull());
  EXPECT_EQ(rows(*session, "select count(*) from VIEWS where MARC_RECORD is not null"), QStringList({"1"}));
  // The second write continues where the first ended: 100 characters, then the other 41903. If it
  // began at the start again, size and text would both be wrong.
  lob.Write(marc.left(100));
  lob.Write(marc.mid(100));
  EXPECT_EQ(lob.Size(), marc.size());
  TOracleQuery select;
  select.SetSession(session.get());
  select.SQL().Add("select name, marc_record from VIEWS where View_ID = :ViewID");
  select.DeclareVariable("ViewID", otInteger);
  select.SetVariable("ViewID", 1);
  select.Execute();
  EXPECT_EQ(select.FieldType(1), otCLOB);
  EXPECT_EQ(select.FieldAsString("MARC_RECORD"), marc);
  // The write belongs to the session's transaction.
  session->Rollback();
  // The row and the text written after the insert vanish together, so a caller need not clean up a
  // half-written record itself.
  EXPECT_EQ(rows(*session, "select count(*) from VIEWS"), QStringList({"0"}));

  // LONG binds and reads keep long text whole.
  TOracleQuery note;
  note.SetSession(session.get());
  note.SQL().Add("insert into NOTE (NOTE_ID, BODY) values (1, :Body)");
  note.DeclareVariable("Body", otLong);
  // The same 42003 characters are bound directly as one value this time, with no locator in
  // between.
  note.SetVariable("Body", marc);
  note.Execute();
  select.SQL().SetText("select BODY from NOTE");
  select.Execute();
  EXPECT_EQ(select.FieldType(0), otLong);
  EXPECT_EQ(select.FieldAsString(0), marc);
}

TEST_F(PlSqlTest, DeferredUniqueSwapCommitsAndAnUnresolvedOneRollsBack)
{
  auto session = logOn();
  exec(*session, "set constraint dbadmin.XAK1_ORDERED  deferred");
  // For a moment both rows hold 2. With the key checked per statement this update would fail; the
  // next one resolves the clash before the commit looks.
  exec(*session, "update ORDERED set SORT_ORDER = 2 where ID = 1");
  exec(*session, "update ORDERED set SORT_ORDER = 1 where ID = 2");
  session->Commit();
  EXPECT_EQ(rows(*session, "select ID, SORT_ORDER from ORDERED order by ID"), QStringList({"1:2", "2:1"}));

  // The commit above ended the first deferral, so it has to be asked for again.
  exec(*session, "set constraint dbadmin.XAK1_ORDERED  deferred");
  // After the swap row 2 holds 1, so this makes a duplicate that nothing resolves.
  exec(*session, "update ORDERED set SORT_ORDER = 1 where ID = 1");
  // An unrelated valid row, there to show that a failed commit takes the whole transaction with it
  // and not just the clashing update.
  exec(*session, "insert into CODE (CODE_ID) values (9)");
  QString message;
  // The outer code is 2091 and the cause follows on the message's second line, so code that looks
  // for 1 alone would miss a key that fails at commit.
  EXPECT_EQ(OracleCode([&] { session->Commit(); }, &message), 2091);
  EXPECT_EQ(
      message,
      "ORA-02091: transaction rolled back\nORA-00001: unique constraint (DBADMIN.XAK1_ORDERED) violated");
  EXPECT_FALSE(session->InTransaction());
  EXPECT_EQ(rows(*session, "select ID, SORT_ORDER from ORDERED order by ID"), QStringList({"1:2", "2:1"}));
  EXPECT_EQ(rows(*session, "select count(*) from CODE where CODE_ID = 9"), QStringList({"0"}));
  // The deferral ended with the transaction.
  EXPECT_EQ(OracleCode([&] { exec(*session, "update ORDERED set SORT_ORDER = 1 where ID = 1"); }), 1);
}

TEST_F(PlSqlTest, AlterTriggerSwitchesTheTriggerInsideTheTransaction)
{
  auto session = logOn();
  // The second session shows what has really been committed, since it cannot see the first one's
  // pending changes.
  auto other = logOn();
  const auto status = [&](TOracleSession &reader) {
    return rows(reader, "select STATUS from ALL_TRIGGERS where TRIGGER_NAME = 'TAIR_CODE'");
  };
  // The switch commits nothing and goes with a rollback: a failed save cannot leave it off.
  exec(*session, "insert into CODE (CODE_ID) values (2)");
  exec(*session, "alter TRIGGER DBADMIN.TAIR_CODE disable");
  EXPECT_TRUE(session->InTransaction());
  // In Oracle DDL commits the transaction. Here the other session still counts just the schema's
  // row, so code 2 is pending and the switch did not commit it.
  EXPECT_EQ(rows(*other, "select count(*) from CODE"), QStringList({"1"}));
  EXPECT_EQ(status(*session), QStringList({"DISABLED"}));
  EXPECT_EQ(status(*other), QStringList({"ENABLED"}));
  // Inserted with the trigger off, so it writes no audit row. The one for code 2 goes with the
  // rollback, which leaves CODE_AUDIT empty.
  exec(*session, "insert into CODE (CODE_ID) values (3)");
  session->Rollback();
  EXPECT_EQ(status(*session), QStringList({"ENABLED"}));
  EXPECT_EQ(rows(*session, "select CODE_ID from CODE_AUDIT order by 1"), QStringList());

  // Committed, it holds for every session until it is enabled.
  exec(*session, "alter trigger TAIR_CODE disable");
  session->Commit();
  EXPECT_EQ(status(*other), QStringList({"DISABLED"}));
  // Another session's insert is not audited either, now that the switch is committed.
  exec(*other, "insert into CODE (CODE_ID) values (4)");
  other->Commit();
  EXPECT_EQ(rows(*session, "select CODE_ID from CODE_AUDIT order by 1"), QStringList());
  exec(*session, "alter trigger TAIR_CODE enable");
  exec(*session, "insert into CODE (CODE_ID) values (5)");
  EXPECT_EQ(rows(*session, "select CODE_ID from CODE_AUDIT order by 1"), QStringList({"5"}));
  // A lost connection takes an uncommitted switch with it.
  session->Commit();
  exec(*session, "alter trigger TAIR_CODE disable");
  // The switch of the line above was not committed. Its state is read through the other session,
  // as this one has lost its connection.
  session->BreakConnection(TOracleSession::TBreakMode::Reconnectable);
  EXPECT_EQ(status(*other), QStringList({"ENABLED"}));
  EXPECT_EQ(OracleCode([&] { exec(*other, "alter trigger NO_SUCH_TRIGGER disable"); }), 4080);
}

// The schema's stand-in of the trigger that the user dialog switches around its writes.
TEST(PlSqlRepositorySchema, UserTriggerSwitchesAndParameterUpsertRuns)
{
  TTempFolder folder;
  const QString path = folder.FilePath("repository.db");
  // This test runs on the repository's own schema files, not on the small schema above, so the
  // trigger and the tables are those the files define.
  oracle::CreateDatabase(path, RepositorySchema(), "dbadmin", TestPassword(), TestPasswordIterations);
  TOracleSession session;
  session.SetLogonUsername("dbadmin");
  session.SetLogonPassword(TestPassword());
  session.SetLogonDatabase(path);
  session.LogOn();
  TOracleQuery query;
  query.SetSession(&session);
  const auto run = [&](const QString &sql) {
    query.SQL().SetText(sql);
    query.Execute();
  };
  run("insert into USERS (USER_ID, USER_NAME) values (1, 'stamped')");
  // User 1 was written with the trigger on and has a TIMESTAMP; user 2 is written with it off and
  // keeps null. The select below therefore finds user 1 alone.
  run("alter TRIGGER DBADMIN.TBIUR_USERS disable");
  run("insert into USERS (USER_ID, USER_NAME) values (2, 'plain')");
  run("alter TRIGGER DBADMIN.TBIUR_USERS enable");
  run("select USER_ID from USERS where TIMESTAMP is not null order by USER_ID");
  EXPECT_EQ(query.RowCount(), 1);
  EXPECT_EQ(query.FieldAsInteger(0), 1);

  // The system parameters' upsert on the real tables: the first run inserts the global row, the
  // second updates it.
  query.SQL().SetText(
      "begin update System_Toggle set Toggle_Value = :Value, Modified_By = :CurrentUser, Timestamp = sysdate "
      "where Parameter_Id = :Id and institution_id is Null; if SQL%NOTFOUND then insert into System_Toggle "
      "(Parameter_Id, Toggle_Value, Modified_By, Timestamp, Toggle_ID) values (:Id, :Value, :CurrentUser, "
      "sysdate, Generic_Seq.NEXTVAL); end if; end;");
  for (const char *name : {"Value", "CurrentUser", "Id"})
    query.DeclareVariable(name, otInteger);
  query.SetVariable("Id", 12);
  query.SetVariable("CurrentUser", 1);
  // The first pass finds no global row and inserts one with 0; the second finds it and sets 1. One
  // row with 1 proves both branches, while two rows would mean that the update missed.
  for (int value : {0, 1}) {
    query.SetVariable("Value", value);
    query.Execute();
  }
  query.Clear();
  run("select TOGGLE_ID, PARAMETER_ID, INSTITUTION_ID, TOGGLE_VALUE from SYSTEM_TOGGLE");
  // ASSERT, not EXPECT: the field reads below need a current row.
  ASSERT_EQ(query.RowCount(), 1);
  EXPECT_EQ(query.FieldAsInteger("PARAMETER_ID"), 12);
  EXPECT_TRUE(query.FieldIsNull("INSTITUTION_ID"));
  EXPECT_EQ(query.FieldAsInteger("TOGGLE_VALUE"), 1);
}

} // namespace
