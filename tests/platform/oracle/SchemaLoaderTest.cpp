/*
 * Builds SQLite databases from Oracle DDL files and checks that they answer as Oracle would, in
 * dictionary views, stored values, error codes and constraint names. The fixture loads two schema
 * files into one database and opens a plain connection to it, on which a test must itself begin
 * and end transactions and ask for deferred checks. The tests after it make their own databases:
 * some feed the loader bad DDL or foreign files, others put back the triggers and FORMAT number of
 * earlier formats and then write through a session. A database is a pair of files, the second
 * ending in ".seq", and opening needs both.
 */
#include "platform/oracle/internal/SchemaLoader.h"
#include "platform/oracle/Database.h"
#include "platform/oracle/internal/Connection.h"
#include "platform/oracle/internal/Sqlite.h"
#include "platform/oracle/dialect/Translator.h"
#include "tests/platform/oracle/OracleTestSupport.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace oracletest;
using oracle::TConnection;

namespace {

// Every DDL form the loader reads, in two files (a foreign key to a table of the later file).
const char *const schemaOne = R"(
/* Parents and children */
CREATE TABLE DBADMIN.PARENT (
  PARENT_ID   NUMBER(9) NOT NULL,
  CODE        VARCHAR2(4 BYTE) NOT NULL,
  NAME        VARCHAR2(3 CHAR),
  LETTER      CHAR(1) DEFAULT 'A',
  AMOUNT      NUMBER(12,4),
  RATE        NUMBER,
  CREATED     DATE DEFAULT SYSDATE,
  STAMP       TIMESTAMP,
  NOTES       LONG,
  BODY        CLOB,
  CONSTRAINT XPK_PARENT PRIMARY KEY (PARENT_ID),
  CONSTRAINT XAK1_PARENT UNIQUE (CODE),
  CONSTRAINT CK_PARENT_LETTER CHECK (LETTER IN ('A', 'B'))
);
create table Wyn.Child (
  Child_Id   integer primary key,
  Parent_Id  integer constraint FK_CHILD_PARENT references DBADMIN.PARENT on delete cascade,
  Other_Id   integer,
  Sort_Order integer,
  CONSTRAINT XAK1_CHILD UNIQUE (Parent_Id, Sort_Order) DEFERRABLE INITIALLY IMMEDIATE,
  CONSTRAINT FK_CHILD_OTHER FOREIGN KEY (Other_Id) REFERENCES KIV.OTHER (OTHER_ID) DEFERRABLE
);
CREATE UNIQUE INDEX XIE1_CHILD ON WYN.CHILD (OTHER_ID, CHILD_ID DESC);
CREATE INDEX XIE1_PARENT ON PARENT (RATE, UPPER(NAME), NAME);
-- feeds PARENT.PARENT_ID
CREATE SEQUENCE DBADMIN.PARENT_SEQ START WITH 100 INCREMENT BY 10 NOCACHE NOCYCLE;
)";

// The key of OTHER comes by ALTER TABLE, after the table and after the first file's reference to
// it. The trigger names AUDIT_LOG without an owner. The last insert gives no LABEL, so the WHEN
// condition fails and AUDIT_LOG is still empty when a test starts.
const char *const schemaTwo = R"(
CREATE TABLE KIV.OTHER (OTHER_ID INTEGER NOT NULL, LABEL VARCHAR2(10));
ALTER TABLE KIV.OTHER ADD CONSTRAINT XPK_OTHER PRIMARY KEY (OTHER_ID);
CREATE TABLE DBADMIN.AUDIT_LOG (LOG_ID INTEGER, MESSAGE VARCHAR2(100));
CREATE OR REPLACE VIEW DBADMIN.PARENT_VIEW AS SELECT p.PARENT_ID, p.CODE FROM DBADMIN.PARENT p WHERE p.RATE IS NULL;
CREATE OR REPLACE TRIGGER DBADMIN.TAIR_OTHER AFTER INSERT ON KIV.OTHER FOR EACH ROW
WHEN (NEW.LABEL IS NOT NULL)
BEGIN
  INSERT INTO AUDIT_LOG (LOG_ID, MESSAGE) VALUES (NEW.OTHER_ID, CASE WHEN NEW.LABEL = 'x' THEN 'ex' ELSE NEW.LABEL END);
END;
/
COMMENT ON TABLE DBADMIN.PARENT IS 'parents';
INSERT INTO OTHER (OTHER_ID) VALUES (1);
)";

// Members are destroyed in reverse order, so `db` closes its connection before the temporary
// folder goes. Keep `db` declared last.
class SchemaLoaderTest : public testing::Test {
protected:
  void SetUp() override
  {
    // Both texts are loaded in one call, which lets FK_CHILD_OTHER in the first refer to a table
    // of the second.
    path = MakeDatabase(folder, {QString::fromUtf8(schemaOne), QString::fromUtf8(schemaTwo)});
    db = TConnection::Open(path);
  }
  TTempFolder folder;
  QString path;
  std::unique_ptr<TConnection> db;
};

} // namespace

TEST_F(SchemaLoaderTest, CreatesEveryObjectWithOracleNamesAndSqliteTypes)
{
  // DUAL is asked for but missing from the answer: the loader adds no such table by itself, a
  // schema has to create it.
  EXPECT_EQ(Scalar(*db,
                   "SELECT group_concat(name, ',') FROM (SELECT name FROM sqlite_master WHERE type = 'table' "
                   "AND name IN ('PARENT', 'CHILD', 'OTHER', 'AUDIT_LOG', 'DUAL') ORDER BY name)"),
            "AUDIT_LOG,CHILD,OTHER,PARENT");
  EXPECT_EQ(Scalar(*db, "SELECT count(*) FROM sqlite_master WHERE type = 'view' AND name = 'PARENT_VIEW'"),
            "1");
  // No Oracle type name reaches SQLite.
  EXPECT_EQ(Scalar(*db, "SELECT group_concat(type, ',') FROM pragma_table_info('PARENT')"),
            "NUMERIC,TEXT,TEXT,TEXT,NUMERIC,NUMERIC,REAL,REAL,TEXT,TEXT");
  // Each entry reads owner.type/length/precision/scale/nullable. VARCHAR2(3 CHAR) has length 12,
  // four bytes for each character, while VARCHAR2(4 BYTE) stays 4. NUMBER(9) has scale 0, but a
  // plain NUMBER has neither precision nor scale, shown as '-'.
  EXPECT_EQ(
      Scalar(*db,
             "SELECT group_concat(OWNER || '.' || DATA_TYPE || '/' || DATA_LENGTH || '/' || "
             "ifnull(DATA_PRECISION, '-') || '/' || ifnull(DATA_SCALE, '-') || '/' || NULLABLE, ',') FROM "
             "(SELECT * FROM ALL_TAB_COLUMNS WHERE TABLE_NAME = 'PARENT' ORDER BY COLUMN_ID)"),
      "DBADMIN.NUMBER/22/9/0/N,DBADMIN.VARCHAR2/4/-/-/N,DBADMIN.VARCHAR2/12/-/-/Y,DBADMIN.CHAR/1/-/-/Y,"
      "DBADMIN.NUMBER/22/12/4/Y,DBADMIN.NUMBER/22/-/-/Y,DBADMIN.DATE/7/-/-/Y,DBADMIN.TIMESTAMP(6)/11/-/-/Y,"
      "DBADMIN.LONG/0/-/-/Y,DBADMIN.CLOB/4000/-/-/Y");
  // Child's primary key was declared without a name and got SYS_C0000001. R is a foreign key, P a
  // primary key and U a unique one. FK_CHILD_PARENT did not say DEFERRABLE, so it is not.
  EXPECT_EQ(
      Scalar(*db,
             "SELECT group_concat(CONSTRAINT_NAME || ':' || CONSTRAINT_TYPE || ':' || OWNER || ':' || "
             "\"DEFERRABLE\", ',') FROM (SELECT * FROM ALL_CONSTRAINTS WHERE TABLE_NAME = 'CHILD' ORDER BY "
             "CONSTRAINT_NAME)"),
      "FK_CHILD_OTHER:R:WYN:DEFERRABLE,FK_CHILD_PARENT:R:WYN:NOT DEFERRABLE,SYS_C0000001:P:WYN:NOT "
      "DEFERRABLE,"
      "XAK1_CHILD:U:WYN:DEFERRABLE");
  EXPECT_EQ(Scalar(*db, "SELECT DELETE_RULE FROM DBA_CONSTRAINTS WHERE CONSTRAINT_NAME = 'FK_CHILD_PARENT'"),
            "CASCADE");
  EXPECT_EQ(
      Scalar(*db,
             "SELECT group_concat(COLUMN_NAME || ' ' || DESCEND, ',') FROM (SELECT * FROM ALL_IND_COLUMNS "
             "WHERE INDEX_NAME = 'XIE1_CHILD' ORDER BY COLUMN_POSITION)"),
      "OTHER_ID ASC,CHILD_ID DESC");
  // The link comes from the "-- feeds PARENT.PARENT_ID" line in front of CREATE SEQUENCE. That
  // line is read, not skipped like other comments, so removing it from a schema loses the link.
  EXPECT_EQ(
      Scalar(*db,
             "SELECT TABLE_NAME || ' ' || COLUMN_NAME FROM QUARNELL_SEQUENCE_COLUMN WHERE SEQUENCE_NAME = "
             "'PARENT_SEQ'"),
      "PARENT PARENT_ID");
  EXPECT_EQ(Scalar(*db,
                   "SELECT TABLE_NAME || ' ' || TRIGGERING_EVENT || ' ' || STATUS FROM ALL_TRIGGERS WHERE "
                   "TRIGGER_NAME = 'TAIR_OTHER'"),
            "OTHER INSERT ENABLED");
  // DEFAULT SYSDATE takes the statement's clock; CHAR's default; the passed-through INSERT.
  db->SetClock([] { return QDateTime(QDate(2024, 2, 29), QTime(12, 0)); });
  // LETTER and CREATED are left out so that their defaults apply. With the clock fixed, the date
  // can be compared exactly.
  RunSql(*db, "INSERT INTO PARENT (PARENT_ID, CODE) VALUES (1, 'A1')");
  EXPECT_EQ(Scalar(*db, "SELECT LETTER || ' ' || datetime(CREATED) FROM PARENT"), "A 2024-02-29 12:00:00");
  // The one row is what the INSERT at the end of the second schema file wrote.
  EXPECT_EQ(Scalar(*db, "SELECT count(*) FROM OTHER"), "1");
}

// A list ordered by UPPER(column) reads an index on UPPER of that column in its order, NULLs last as
// Oracle sorts them, and takes every value it shows from the index.
TEST_F(SchemaLoaderTest, AnIndexOnUpperServesAnOrderByUpper)
{
  // An expression in an index has no column name of its own. PARENT has ten columns, so
  // UPPER(NAME) appears as the hidden eleventh, SYS_NC00011$.
  EXPECT_EQ(Scalar(*db, "SELECT group_concat(COLUMN_NAME || ' ' || DESCEND, ',') FROM (SELECT * FROM "
                        "ALL_IND_COLUMNS WHERE INDEX_NAME = 'XIE1_PARENT' ORDER BY COLUMN_POSITION)"),
            "RATE ASC,SYS_NC00011$ ASC,NAME ASC");
  int id = 0;
  // "NULL" in this list becomes the bare keyword, the other names are quoted. `id` runs from 1 to
  // 5 and also makes the codes C1 to C5, which keeps both keys of PARENT unique.
  for (const char *name : {"b", "A", "NULL", "C", "a"})
    RunSql(*db, QStringLiteral("INSERT INTO PARENT (PARENT_ID, CODE, NAME, RATE) VALUES (%1, 'C%1', %2, 1)")
                    .arg(++id)
                    .arg(QString::fromLatin1(name) == QLatin1String("NULL") ? QStringLiteral("NULL")
                                                                            : QStringLiteral("'%1'").arg(name)));
  const QString list =
      oracle::dialect::TranslateOracleSql("select NAME from PARENT where RATE = 1 order by UPPER(NAME)").Sql;
  // 'A' and 'a' are equal under UPPER, so the index's next column, NAME itself, decides, and the
  // capital sorts first. The null name comes last.
  EXPECT_EQ(Scalar(*db, "select group_concat(coalesce(NAME, 'null'), ',') from (" + list + ")"),
            "A,a,b,C,null");
  oracle::TStatementPtr plan = oracle::PrepareRaw(db->Handle(), "EXPLAIN QUERY PLAN " + list);
  QStringList steps;
  // Column 3 of SQLite's EXPLAIN QUERY PLAN is the readable description of a step.
  while (sqlite3_step(plan.get()) == SQLITE_ROW)
    steps << oracle::ColumnText(plan.get(), 3);
  // One step is the whole plan. A sort would add a step of its own, and a read of the table would
  // drop the word COVERING.
  EXPECT_EQ(steps, QStringList{"SEARCH PARENT USING COVERING INDEX XIE1_PARENT (RATE=?)"});
}

// The member groups of a staff user: the groups his administrator may give are found through a
// subquery on GROUPS that depends on the administrator's row. It looks each group up by its key
// rather than building the list of the administrator's groups again for every group.
TEST(SchemaLoaderRepositorySchema, TheGroupsAStaffUserMayJoinAreLookedUpByTheirKey)
{
  TTempFolder folder;
  const QString path = folder.FilePath("repository.db");
  oracle::CreateDatabase(path, RepositorySchema(), "dbadmin", TestPassword(), TestPasswordIterations);
  auto db = TConnection::Open(path);
  const QString groups =
      oracle::dialect::TranslateOracleSql(
          "select distinct(groups.group_id), group_name, group_level, "
          "decode(accessed_user.member_groups, NULL, 0, 1) as is_member from groups, (select "
          "group_id as member_groups from user_groups where user_id = :AccessedUser) "
          "accessed_user, (select groups.group_id as member_groups, users.primary_group from "
          "groups, user_groups, users where groups.group_id = user_groups.group_id and "
          "user_groups.user_id = users.user_id and users.user_id = :LoggedUser) logged_user "
          "where groups.group_id = accessed_user.member_groups (+) and (groups.group_id in "
          "accessed_user.member_groups or (groups.group_id in logged_user.member_groups and "
          "groups.institution_id = :InstitutionID) or groups.group_id in (select group_id "
          "from groups where (primary_group = logged_user.primary_group and "
          "groups.institution_id = :InstitutionID) or groups.institution_id = "
          ":InstitutionID)) order by upper(group_name)")
          .Sql;
  // The statement is only explained, not run, so its variables can stay unbound.
  oracle::TStatementPtr plan = oracle::PrepareRaw(db->Handle(), "EXPLAIN QUERY PLAN " + groups);
  QStringList steps;
  while (sqlite3_step(plan.get()) == SQLITE_ROW)
    steps << oracle::ColumnText(plan.get(), 3);
  // The step's text must match exactly, alias included, so a change in how the translator names
  // the subquery's table shows up here as well as a change of plan.
  EXPECT_TRUE(steps.contains("SEARCH quarnell$in1 USING INDEX XPK_GROUPS (GROUP_ID=?)"))
      << steps.join('\n').toStdString();
  // SQLite writes "LIST SUBQUERY" when it collects an IN subquery into a list. Since this one
  // depends on the outer row, that list would be built again and again.
  EXPECT_FALSE(steps.join('\n').contains("LIST SUBQUERY")) << steps.join('\n').toStdString();
}

TEST_F(SchemaLoaderTest, DictionaryAnswersKeyColumnsAndParentTables)
{
  RunSql(*db, "CREATE TABLE T_DUMMY (X)"); // unrelated tables do not disturb the answers
  // The generic table copier's question: the primary-key columns of a table, in key order.
  const char *keyColumns =
      "select all_ind_columns.column_name column_name, data_type,  data_scale from all_ind_columns, "
      "all_tab_columns "
      " where all_ind_columns.table_name = Upper(:TableName) and  index_name = (select constraint_name from "
      "all_constraints  where table_name = Upper(:TableName) and constraint_type = 'P')  and "
      "all_ind_columns.column_name = all_tab_columns.column_name  and all_tab_columns.table_name = "
      "Upper(:TableName)  order by column_position";
  // The columns are declared as SORT_ORDER, ITEM_DATE, CODE but the key lists them the other way
  // round, so an answer in table order would fail the test.
  const QString composite = folder.FilePath("composite.db");
  oracle::CreateDatabase(
      composite,
      {folder.WriteFile("composite.sql", "CREATE TABLE ITEM_SORT_ORDER (SORT_ORDER NUMBER(4) NOT NULL, "
                                         "ITEM_DATE DATE NOT NULL, CODE VARCHAR2(5) NOT NULL, CONSTRAINT "
                                         "XPK_ITEM_SORT_ORDER PRIMARY KEY (CODE, ITEM_DATE, SORT_ORDER));")},
      "dbadmin", TestPassword(), TestPasswordIterations);
  auto other = TConnection::Open(composite);
  // The text is prepared without translation: the dictionary views must be readable by plain
  // SQLite as they are.
  oracle::TStatementPtr statement = oracle::PrepareRaw(other->Handle(), keyColumns);
  // The name occurs three times in the query but is one parameter to SQLite, so one bind is
  // enough. It is given in lower case because the query itself applies Upper.
  oracle::BindText(statement.get(), sqlite3_bind_parameter_index(statement.get(), ":TableName"),
                   "item_sort_order");
  QStringList rows;
  while (sqlite3_step(statement.get()) == SQLITE_ROW)
    rows << oracle::ColumnText(statement.get(), 0) + " " + oracle::ColumnText(statement.get(), 1) + " " +
                oracle::ColumnText(statement.get(), 2);
  // VARCHAR2 and DATE have no scale, hence the trailing blank. NUMBER(4) has scale 0, not null.
  EXPECT_EQ(rows, QStringList({"CODE VARCHAR2 ", "ITEM_DATE DATE ", "SORT_ORDER NUMBER 0"}));

  // The parent table of a foreign key.
  EXPECT_EQ(Scalar(*db,
                   "SELECT p.TABLE_NAME FROM ALL_CONSTRAINTS c, ALL_CONSTRAINTS p WHERE c.CONSTRAINT_NAME = "
                   "'FK_CHILD_OTHER' AND p.CONSTRAINT_NAME = c.R_CONSTRAINT_NAME"),
            "OTHER");
  // The column's REFERENCES clause names just the table, so the key is found by the loader: the
  // parent's primary key.
  EXPECT_EQ(Scalar(*db,
                   "SELECT R_CONSTRAINT_NAME || ' ' || R_OWNER FROM ALL_CONSTRAINTS WHERE CONSTRAINT_NAME = "
                   "'FK_CHILD_PARENT'"),
            "XPK_PARENT DBADMIN");
}

// A dictionary is made once for databases of the same schema; one whose schema changed makes its own.
TEST_F(SchemaLoaderTest, AConnectionReadsTheDictionaryOfItsOwnDatabaseAfterAnotherChangedTheSame)
{
  const QString copy = folder.FilePath("copy.db");
  // The copy is made before the load below, so the two databases start with the same schema and
  // then part. That is when a dictionary shared between them would show the wrong one.
  oracle::CopyDatabase(path, copy);
  auto onCopy = TConnection::Open(copy);
  oracle::LoadSchema(
      *db, {folder.WriteFile("later.sql", "CREATE TABLE DBADMIN.LATER (LATER_ID NUMBER(9) NOT NULL, "
                                          "CONSTRAINT XPK_LATER PRIMARY KEY (LATER_ID));"
                                          "ALTER TABLE KIV.OTHER ADD CONSTRAINT XAK1_OTHER UNIQUE "
                                          "(LABEL);")});
  // Says whether the new table's column and the new key are known, and who owns LATER. The owner
  // comes out as DBADMIN even where the table does not exist, so the two flags are what tells the
  // databases apart.
  const auto changed = [](TConnection &connection) {
    return QStringLiteral("%1 %2 %3")
        .arg(connection.Column("LATER", "LATER_ID").has_value())
        .arg(connection.Constraint("XAK1_OTHER") != nullptr)
        .arg(connection.OwnerOf("LATER"));
  };
  EXPECT_EQ(changed(*db), "1 1 DBADMIN");
  // A connection opened after the load must agree with the one that did the loading.
  EXPECT_EQ(changed(*TConnection::Open(path)), "1 1 DBADMIN");
  // ASSERT_TRUE leaves the enclosing function, which therefore has to return nothing. It guards
  // the reads of the column's length after it.
  const auto unchanged = [&](TConnection &connection, int id) {
    EXPECT_EQ(changed(connection), "0 0 DBADMIN");
    ASSERT_TRUE(connection.Column("PARENT", "NAME"));
    EXPECT_EQ(connection.Column("PARENT", "NAME")->length, db->Column("PARENT", "NAME")->length);
    // No key holds the labels of the copy.
    RunSql(connection, QStringLiteral("INSERT INTO OTHER (OTHER_ID, LABEL) VALUES (%1, 'same')").arg(id));
  };
  // Ids 7 and 8 both go into the copy with the label 'same', through a connection opened before
  // the other database changed and through one opened after.
  unchanged(*onCopy, 7);
  unchanged(*TConnection::Open(copy), 8);
  RunSql(*db, "INSERT INTO OTHER (OTHER_ID, LABEL) VALUES (7, 'same')");
  // In the changed database the second 'same' breaks XAK1_OTHER, so the key is enforced there and
  // not merely listed.
  EXPECT_EQ(ErrorOf(*db, "INSERT INTO OTHER (OTHER_ID, LABEL) VALUES (8, 'same')"), 1);
}

TEST_F(SchemaLoaderTest, TypesKeepOracleMeaning)
{
  // '00042' in a NUMBER column becomes the integer 42, while text columns keep their leading
  // zeros. 'ééé' takes six bytes and still fits NAME, which is declared as three characters.
  RunSql(*db, "INSERT INTO PARENT (PARENT_ID, CODE, NOTES, NAME) VALUES ('00042', '0012', '00123', 'ééé')");
  EXPECT_EQ(
      Scalar(*db,
             "SELECT typeof(PARENT_ID) || ' ' || PARENT_ID || ' ' || typeof(NOTES) || ' ' || NOTES || ' ' "
             "|| CODE FROM PARENT"),
      "integer 42 text 00123 0012");
  QString message;
  // An ISO date given as plain text is refused for a DATE column rather than stored as text, which
  // would break later date comparisons.
  EXPECT_EQ(
      ErrorOf(*db, "INSERT INTO PARENT (PARENT_ID, CODE, CREATED) VALUES (2, 'B', '2024-01-01')", &message),
      1861);
  // VARCHAR2 counts bytes unless declared in characters.
  EXPECT_EQ(ErrorOf(*db, "INSERT INTO PARENT (PARENT_ID, CODE) VALUES (3, 'ééé')", &message), 12899);
  // Three accented letters of two bytes each give the actual size 6 against the limit of 4.
  EXPECT_EQ(message,
            "ORA-12899: value too large for column \"DBADMIN\".\"PARENT\".\"CODE\" (actual: 6, maximum: 4)");
  // Four characters are one too many for NAME; here characters are counted, not bytes.
  EXPECT_EQ(ErrorOf(*db, "INSERT INTO PARENT (PARENT_ID, CODE, NAME) VALUES (4, 'D', 'éééé')", &message),
            12899);
  // 0 is ErrorOf's answer for a statement that went through.
  EXPECT_EQ(ErrorOf(*db, "INSERT INTO PARENT (PARENT_ID, CODE, NAME) VALUES (5, 'E', 'abc')"), 0);
}

TEST_F(SchemaLoaderTest, ConstraintsRaiseOracleErrorsNamingTheConstraint)
{
  // Parent 1, other 7 and child 10 are the rows that the cases below collide with or point to.
  RunSql(*db, "INSERT INTO PARENT (PARENT_ID, CODE) VALUES (1, 'A'); INSERT INTO OTHER (OTHER_ID) VALUES (7);"
              "INSERT INTO CHILD (CHILD_ID, PARENT_ID, OTHER_ID) VALUES (10, 1, 7)");
  struct Case {
    const char *sql;
    int code;
    const char *message;
  };
  // The cases run in order on one database and build on each other: child 11 is inserted before
  // the case that repeats it. A refused statement leaves nothing, so parent id 3 can serve twice.
  // Children 11 and 12 both have a null PARENT_ID and SORT_ORDER, and XAK1_CHILD accepts them,
  // because a key that is wholly null does not clash.
  const Case cases[] = {
      {"INSERT INTO PARENT (PARENT_ID, CODE) VALUES (1, 'Z')", 1,
       "ORA-00001: unique constraint (DBADMIN.XPK_PARENT) violated"},
      {"INSERT INTO PARENT (PARENT_ID, CODE) VALUES (2, 'A')", 1,
       "ORA-00001: unique constraint (DBADMIN.XAK1_PARENT) violated"},
      {"INSERT INTO CHILD (CHILD_ID, OTHER_ID) VALUES (11, 7)", 0, ""},
      {"INSERT INTO CHILD (CHILD_ID) VALUES (11)", 1,
       "ORA-00001: unique constraint (WYN.SYS_C0000001) violated"},
      {"INSERT INTO CHILD (CHILD_ID, OTHER_ID) VALUES (12, 7)", 0, ""},
      {"INSERT INTO PARENT (PARENT_ID) VALUES (3)", 1400,
       "ORA-01400: cannot insert NULL into (\"DBADMIN\".\"PARENT\".\"CODE\")"},
      {"INSERT INTO PARENT (PARENT_ID, CODE, LETTER) VALUES (3, 'C', 'Q')", 2290,
       "ORA-02290: check constraint (DBADMIN.CK_PARENT_LETTER) violated"},
      {"INSERT INTO CHILD (CHILD_ID, PARENT_ID) VALUES (13, 99)", 2291,
       "ORA-02291: integrity constraint (WYN.FK_CHILD_PARENT) violated - parent key not found"},
      {"UPDATE CHILD SET OTHER_ID = 8 WHERE CHILD_ID = 10", 2291,
       "ORA-02291: integrity constraint (WYN.FK_CHILD_OTHER) violated - parent key not found"},
      {"DELETE FROM OTHER WHERE OTHER_ID = 7", 2292,
       "ORA-02292: integrity constraint (WYN.FK_CHILD_OTHER) violated - child record found"},
      {"UPDATE OTHER SET OTHER_ID = 8 WHERE OTHER_ID = 7", 2292,
       "ORA-02292: integrity constraint (WYN.FK_CHILD_OTHER) violated - child record found"},
      {"INSERT INTO CHILD (CHILD_ID, PARENT_ID, SORT_ORDER) VALUES (14, 1, 5)", 0, ""},
      {"INSERT INTO CHILD (CHILD_ID, PARENT_ID, SORT_ORDER) VALUES (15, 1, 5)", 1,
       "ORA-00001: unique constraint (WYN.XAK1_CHILD) violated"},
      {"SELECT * FROM NO_SUCH_TABLE", 942, "ORA-00942: table or view does not exist"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.sql);
    QString message;
    EXPECT_EQ(ErrorOf(*db, c.sql, &message), c.code);
    EXPECT_EQ(message, QString::fromUtf8(c.message));
  }
}

TEST_F(SchemaLoaderTest, DeleteCascadesToChildren)
{
  // Children 10 and 11 belong to parent 1, child 12 to parent 2, so the delete has rows to take
  // and one to spare.
  RunSql(*db, "INSERT INTO PARENT (PARENT_ID, CODE) VALUES (1, 'A'); INSERT INTO PARENT (PARENT_ID, CODE) "
              "VALUES (2, 'B');"
              "INSERT INTO CHILD (CHILD_ID, PARENT_ID, SORT_ORDER) VALUES (10, 1, 1); INSERT INTO CHILD "
              "(CHILD_ID, PARENT_ID, SORT_ORDER) VALUES (11, 1, 2);"
              "INSERT INTO CHILD (CHILD_ID, PARENT_ID) VALUES (12, 2)");
  // FK_CHILD_PARENT was declared with ON DELETE CASCADE. FK_CHILD_OTHER was not, and a delete of
  // its parent raises 2292 instead.
  RunSql(*db, "DELETE FROM PARENT WHERE PARENT_ID = 1");
  EXPECT_EQ(Scalar(*db, "SELECT group_concat(CHILD_ID) FROM CHILD"), "12");
}

TEST_F(SchemaLoaderTest, StatementCheckedKeySurvivesShiftingItsValues)
{
  RunSql(*db, "INSERT INTO PARENT (PARENT_ID, CODE) VALUES (1, 'A');"
              "INSERT INTO CHILD (CHILD_ID, PARENT_ID, SORT_ORDER) VALUES (10, 1, 1);"
              "INSERT INTO CHILD (CHILD_ID, PARENT_ID, SORT_ORDER) VALUES (11, 1, 2);"
              "INSERT INTO CHILD (CHILD_ID, PARENT_ID, SORT_ORDER) VALUES (12, 1, 3)");
  // Without this, keys are checked as rows are written: moving 1 to 2 would meet the row that
  // still holds 2, although the finished statement has no duplicates.
  db->CheckAfterStatement();
  EXPECT_EQ(ErrorOf(*db, "UPDATE CHILD SET SORT_ORDER = SORT_ORDER + 1"), 0);
  EXPECT_EQ(Scalar(*db, "SELECT group_concat(SORT_ORDER) FROM (SELECT SORT_ORDER FROM CHILD ORDER BY 1)"),
            "2,3,4");
  // After the shift child 10 holds 2 and child 12 holds 4. This clash is still there when the
  // statement ends, so the later check must refuse it.
  EXPECT_EQ(ErrorOf(*db, "UPDATE CHILD SET SORT_ORDER = 2 WHERE CHILD_ID = 12"), 1);
}

TEST_F(SchemaLoaderTest, DeferredConstraintsAreCheckedOnlyWhenAsked)
{
  RunSql(*db, "INSERT INTO PARENT (PARENT_ID, CODE) VALUES (1, 'A');"
              "INSERT INTO CHILD (CHILD_ID, PARENT_ID, SORT_ORDER) VALUES (10, 1, 1);"
              "INSERT INTO CHILD (CHILD_ID, PARENT_ID, SORT_ORDER) VALUES (11, 1, 2)");
  db->CheckAfterStatement();
  RunSql(*db, "BEGIN");
  // Constraints are deferred by name and one by one; others keep being checked with their
  // statement.
  db->SetConstraintDeferred("XAK1_CHILD", true);
  db->SetConstraintDeferred("FK_CHILD_OTHER", true);
  // Swapping two sort orders row by row, and a child written before its parent.
  EXPECT_EQ(ErrorOf(*db, "UPDATE CHILD SET SORT_ORDER = 2 WHERE CHILD_ID = 10"), 0);
  // The first update left two rows with sort order 2 under parent 1, and this one resolves it.
  // Without the deferral the first would have failed.
  EXPECT_EQ(ErrorOf(*db, "UPDATE CHILD SET SORT_ORDER = 1 WHERE CHILD_ID = 11"), 0);
  // OTHER has no row 5 yet; the next statement adds it.
  EXPECT_EQ(ErrorOf(*db, "INSERT INTO CHILD (CHILD_ID, OTHER_ID) VALUES (12, 5)"), 0);
  EXPECT_EQ(ErrorOf(*db, "INSERT INTO OTHER (OTHER_ID) VALUES (5)"), 0);
  // A plain COMMIT on this connection knows nothing of deferred keys, so the check has to come
  // first and EndTransaction has to follow. A caller that leaves the check out could commit rows
  // that break a key.
  EXPECT_NO_THROW(db->CheckBeforeCommit());
  RunSql(*db, "COMMIT");
  db->EndTransaction();

  // What is still violated at commit fails it, naming the constraint.
  RunSql(*db, "BEGIN");
  // The name is accepted in lower case, like other Oracle names.
  db->SetConstraintDeferred("fk_child_other", true);
  EXPECT_EQ(ErrorOf(*db, "INSERT INTO CHILD (CHILD_ID, OTHER_ID) VALUES (13, 6)"), 0);
  try {
    db->CheckBeforeCommit();
    // Reached when no exception was thrown. Without this line the test would pass even if the
    // check reported nothing.
    ADD_FAILURE() << "no error";
  } catch (const EOracleError &error) {
    EXPECT_EQ(error.ErrorCode(), 2091);
    EXPECT_EQ(error.Message(), "ORA-02091: transaction rolled back\nORA-02291: integrity constraint "
                               "(WYN.FK_CHILD_OTHER) violated - parent key not found");
  }
  // The failed check reports the error but does not end the SQLite transaction, so the rollback is
  // made here by hand.
  RunSql(*db, "ROLLBACK");
  db->EndTransaction();

  // Setting it back to immediate checks at once; a key that is not deferrable cannot be deferred.
  RunSql(*db, "BEGIN");
  db->SetConstraintDeferred("FK_CHILD_OTHER", true);
  EXPECT_EQ(ErrorOf(*db, "INSERT INTO CHILD (CHILD_ID, OTHER_ID) VALUES (14, 9)"), 0);
  // Child 14 points to the missing row 9. The switch back to immediate looks at rows already
  // written, not just at those to come.
  EXPECT_THROW(db->SetConstraintDeferred("FK_CHILD_OTHER", false), EOracleError);
  RunSql(*db, "ROLLBACK");
  db->EndTransaction();
  try {
    db->SetConstraintDeferred("XPK_PARENT", true);
    ADD_FAILURE() << "no error";
  } catch (const EOracleError &error) {
    // XPK_PARENT was declared without DEFERRABLE. The refusal comes when deferral is asked for,
    // not at the commit.
    EXPECT_EQ(error.ErrorCode(), 2447);
  }
}

TEST_F(SchemaLoaderTest, TriggerStandInsFollowTheirState)
{
  // Label 'x' passes through the trigger's CASE and becomes 'ex', logged as 2ex. Row 3 has no
  // label, so the WHEN condition keeps the trigger from firing.
  RunSql(*db, "INSERT INTO OTHER (OTHER_ID, LABEL) VALUES (2, 'x'); INSERT INTO OTHER (OTHER_ID) VALUES (3)");
  EXPECT_EQ(Scalar(*db, "SELECT group_concat(LOG_ID || MESSAGE) FROM AUDIT_LOG"), "2ex");
  // The trigger stays in the database and is switched by a flag in a table, so the change is an
  // ordinary row update that belongs to the current transaction.
  RunSql(*db, "UPDATE QUARNELL_TRIGGER SET ENABLED = 0 WHERE TRIGGER_NAME = 'TAIR_OTHER'");
  RunSql(*db, "INSERT INTO OTHER (OTHER_ID, LABEL) VALUES (4, 'y')");
  // The count stays at the one row from before: label 'y' would have been logged had the trigger
  // been on.
  EXPECT_EQ(Scalar(*db, "SELECT count(*) FROM AUDIT_LOG"), "1");
  EXPECT_EQ(Scalar(*db, "SELECT STATUS FROM ALL_TRIGGERS WHERE TRIGGER_NAME = 'TAIR_OTHER'"), "DISABLED");
}

// The text-index engine's objects live in its own schema; its rows are written with the prefix.
TEST(SchemaLoaderOwners, TheTextIndexSchemaOwnsItsTables)
{
  TTempFolder folder;
  const QString path = MakeDatabase(
      folder, {QStringLiteral("CREATE TABLE CTXSYS.STOPS (LIST VARCHAR2(30), WORD VARCHAR2(80));\n"
                              "INSERT INTO CTXSYS.STOPS (LIST, WORD) VALUES ('L', 'THE');\n"
                              "CREATE VIEW CTXSYS.STOP_WORDS AS SELECT WORD FROM CTXSYS.STOPS;")});
  const std::unique_ptr<TConnection> db = TConnection::Open(path);
  // The view was created with its owner's prefix but is found without it, so object names must be
  // unique across owners.
  EXPECT_EQ(Scalar(*db, "SELECT WORD FROM STOP_WORDS"), "THE");
  EXPECT_EQ(db->OwnerOf(QStringLiteral("STOPS")), "CTXSYS");
}

TEST(SchemaLoaderErrors, MalformedDdlNamesFileAndLineAndLeavesNothing)
{
  struct Case {
    const char *text;
    const char *start;
  };
  const Case cases[] = {
      {"CREATE TABLE A (X INTEGER);\n\nCREATE TABLE B (\n  Y VARCHAR2\n);",
       "bad.sql-00.sql:5: VARCHAR2 needs a length"},
      {"CREATE TABLE A (X INTEGER,\n Y BLOBBY);", "bad.sql-00.sql:2: unsupported type BLOBBY"},
      {"CREATE TABLE A (X INTEGER);\nDROP TABLE A;", "bad.sql-00.sql:2: unsupported statement"},
      {"CREATE TABLE A (X INTEGER);\nCREATE TABLE A (X INTEGER);",
       "bad.sql-00.sql:2: table \"A\" already exists"},
      {"CREATE TABLE A (X INTEGER);\n\nCREATE TABLE B (Y INTEGER REFERENCES A);",
       "bad.sql-00.sql:3: A has no key for SYS_C0000001"},
      {"CREATE TABLE A (X VARCHAR2(5) DEFAULT 'abc);", "bad.sql-00.sql:1: unterminated"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    // A new folder for each case, so that a file left by one could not be taken for another's.
    TTempFolder folder;
    try {
      MakeDatabase(folder, {QString::fromUtf8(c.text)}, "bad.sql");
      ADD_FAILURE() << "no error";
    } catch (const oracle::ESchemaError &error) {
      EXPECT_TRUE(error.Message().startsWith(QString::fromUtf8(c.start))) << error.Message().toStdString();
    }
    // Neither of the two files may remain, even though some statements before the bad one had
    // succeeded. A later open would otherwise find half a schema.
    EXPECT_FALSE(QFile::exists(folder.FilePath("bad.sql")));
    EXPECT_FALSE(QFile::exists(folder.FilePath("bad.sql.seq")));
  }
}

TEST(DatabaseFiles, OpeningNeverCreatesAndRefusesForeignFiles)
{
  TTempFolder folder;
  // Every refusal has the same code and message, whatever the cause: the caller is told that the
  // database cannot be reached, not why.
  auto expect12560 = [](const QString &path) {
    try {
      TConnection::Open(path);
      ADD_FAILURE() << "opened " << path.toStdString();
    } catch (const EOracleError &error) {
      EXPECT_EQ(error.ErrorCode(), 12560);
      EXPECT_EQ(error.Message(), "ORA-12560: TNS:protocol adapter error");
    }
  };
  expect12560(folder.FilePath("mistyped.db"));
  // By default SQLite creates a file that is missing. A mistyped path must not leave an empty
  // database behind.
  EXPECT_FALSE(QFile::exists(folder.FilePath("mistyped.db")));
  // The text file is tried first without a companion and then, two lines below, with one, so its
  // own content has to be refused too.
  expect12560(folder.WriteFile("text.db", "not a database"));
  folder.WriteFile("text.db.seq", "not a database");
  expect12560(folder.FilePath("text.db"));
  {
    // A real SQLite database made without the loader, with a ".seq" file beside it. It opens in
    // SQLite, so it has to be refused for what it lacks inside.
    sqlite3 *raw = nullptr;
    sqlite3_open(folder.FilePath("plain.db").toUtf8().constData(), &raw);
    sqlite3_exec(raw, "CREATE TABLE T (X)", nullptr, nullptr, nullptr);
    sqlite3_close(raw);
    folder.WriteFile("plain.db.seq", "");
  }
  expect12560(folder.FilePath("plain.db"));
  const QString good = MakeDatabase(folder, {"CREATE TABLE T (X INTEGER);"});
  EXPECT_NO_THROW(TConnection::Open(good));
  // The same database opened a moment ago. Without its sequence file it is refused, and no new one
  // is made: a fresh file would start the sequences over and hand out numbers already in use.
  QFile::remove(good + ".seq");
  expect12560(good);
  EXPECT_FALSE(QFile::exists(good + ".seq"));
}

TEST(DatabaseFiles, RepositorySchemaLoads)
{
  TTempFolder folder;
  const QString path = folder.FilePath("core.db");
  const QStringList files = RepositorySchema();
  // first() on an empty list is not allowed, so the test stops here if no schema file is found.
  ASSERT_FALSE(files.isEmpty());
  // The files are loaded in list order, and the core file has to lead.
  EXPECT_TRUE(files.first().endsWith("schema/00-core.sql"));
  oracle::CreateDatabase(path, files, "dbadmin", TestPassword(), TestPasswordIterations);
  auto db = TConnection::Open(path);
  EXPECT_EQ(Scalar(*db, "SELECT DUMMY FROM DUAL"), "X");
  // The sequence is found by its lower-case name, and a newly created database hands out 1 first.
  EXPECT_EQ(db->Sequences().NextValue("generic_seq"), 1);
  EXPECT_EQ(Scalar(*db, "SELECT count(*) FROM ALL_CONSTRAINTS WHERE CONSTRAINT_NAME LIKE 'XPK_SYSTEM_%'"),
            "3");
}

// A key of the second format, a plain index with triggers that call the layer's row checks, is
// still checked as it was: row by row on insert, at the end of an update that changes it.
TEST(DatabaseFiles, SecondFormatKeysStillHold)
{
  TTempFolder folder;
  const QString path = MakeDatabase(
      folder,
      {"CREATE TABLE P (ID NUMBER(5) NOT NULL, NAME VARCHAR2(10), CONSTRAINT XPK_P PRIMARY KEY (ID));"});
  {
    auto db = TConnection::Open(path);
    // The key's unique index is replaced by an ordinary one of the same name, so from here on the
    // triggers alone keep ID unique. The update trigger just marks the key as touched, and skips
    // rows whose ID stays as it was or becomes null.
    RunSql(*db, "DROP INDEX \"XPK_P\"; CREATE INDEX \"XPK_P\" ON \"P\" (\"ID\");"
                "CREATE TRIGGER \"XPK_P$I\" AFTER INSERT ON \"P\" FOR EACH ROW BEGIN SELECT "
                "oracle_key_row('XPK_P', NEW.rowid, NEW.\"ID\"); END;"
                "CREATE TRIGGER \"XPK_P$U\" AFTER UPDATE OF \"ID\" ON \"P\" FOR EACH ROW WHEN (OLD.\"ID\" IS "
                "NOT NEW.\"ID\") AND NOT (NEW.\"ID\" IS NULL) BEGIN SELECT oracle_touch('XPK_P'); END;"
                "UPDATE QUARNELL_DATABASE SET FORMAT = 2;");
  }
  // The connection that rewrote the key was closed with its block, so the session opens a database
  // that already says format 2.
  auto session = LogOnSession(path);
  ExecSql(*session, "insert into P (ID, NAME) values (1, 'a')");
  ExecSql(*session, "insert into P (ID, NAME) values (2, 'b')");
  QString message;
  EXPECT_EQ(OracleCode([&] { ExecSql(*session, "insert into P (ID) values (2)"); }, &message), 1);
  EXPECT_EQ(message, "ORA-00001: unique constraint (DBADMIN.XPK_P) violated");
  // Ids 1 and 2 become 2 and 3. A check after each row would find 2 twice; the check at the end
  // finds no clash.
  EXPECT_EQ(Answer(*session, "update P set ID = ID + 1"), "");
  // 3 belongs to row 'b' since the shift, so this one fails and leaves the rows as they were.
  EXPECT_EQ(Answer(*session, "update P set ID = 3 where ID = 2"), "ORA-1");
  EXPECT_EQ(Answer(*session, "select ID || NAME from P order by ID"), "2a,3b");
  session->Commit();
  // Writing to the database does not raise its format, and the session had to commit before
  // another connection reads it.
  EXPECT_EQ(Scalar(*TConnection::Open(path), "SELECT FORMAT FROM QUARNELL_DATABASE"), "2");
}

// A database of the first format keeps the triggers it was made with (each with its own queries)
// and is read and written as before; a schema loaded into it makes keys and triggers of the
// current format, which an earlier program cannot run, so the database says it is of that format.
TEST(DatabaseFiles, FirstFormatTriggersStillHoldAndLoadingASchemaRaisesTheFormat)
{
  TTempFolder folder;
  // The loader makes both tables in the current format first. P stays that way; C is dropped and
  // made again below with the triggers of the first format.
  const QString path = MakeDatabase(
      folder, {"CREATE TABLE P (ID NUMBER(5) NOT NULL, CONSTRAINT XPK_P PRIMARY KEY (ID));"
               "CREATE TABLE C (ID NUMBER(5) NOT NULL, P_ID NUMBER(5), CONSTRAINT XPK_C PRIMARY KEY (ID), "
               "CONSTRAINT FK_C FOREIGN KEY (P_ID) REFERENCES P);"});
  {
    auto db = TConnection::Open(path);
    // C as the first format made it, with its triggers.
    RunSql(*db,
           QStringLiteral(
               "DROP TABLE \"C\"; CREATE TABLE \"C\" (\"ID\" NUMERIC NOT NULL, \"P_ID\" NUMERIC);"
               "CREATE INDEX \"XPK_C\" ON \"C\" (\"ID\");"
               "CREATE TRIGGER \"XPK_C$I\" AFTER INSERT ON \"C\" FOR EACH ROW WHEN NOT (NEW.\"ID\" IS NULL) "
               "BEGIN SELECT RAISE(ABORT, '%1') WHERE EXISTS (SELECT 1 FROM \"C\" WHERE \"ID\" IS "
               "NEW.\"ID\" AND rowid <> NEW.rowid); END;"
               "CREATE TRIGGER \"C$NI\" AFTER INSERT ON \"C\" FOR EACH ROW WHEN "
               "(oracle_value_changes(NEW.\"ID\", 1005500, NEW.\"P_ID\", 1005500)) > 0 BEGIN UPDATE \"C\" "
               "SET \"ID\" = oracle_value(\"ID\", 1005500), \"P_ID\" = oracle_value(\"P_ID\", 1005500) "
               "WHERE rowid = NEW.rowid; SELECT RAISE(ABORT, '%1') WHERE EXISTS (SELECT 1 FROM \"C\" a, "
               "\"C\" b WHERE a.rowid = NEW.rowid AND b.rowid <> a.rowid AND b.\"ID\" IS a.\"ID\" AND NOT "
               "(a.\"ID\" IS NULL)); END;"
               "CREATE TRIGGER \"FK_C$I\" AFTER INSERT ON \"C\" FOR EACH ROW WHEN NEW.\"P_ID\" IS NOT NULL "
               "BEGIN SELECT RAISE(ABORT, '%2') WHERE NOT EXISTS (SELECT 1 FROM \"P\" WHERE \"ID\" = "
               "NEW.\"P_ID\"); END;"
               "UPDATE QUARNELL_DATABASE SET FORMAT = 1;")
               .arg(oracle::ErrorText(1, "DBADMIN.XPK_C"), oracle::ErrorText(2291, "DBADMIN.FK_C")));
  }
  {
    auto session = LogOnSession(path);
    ExecSql(*session, "insert into P (ID) values (1)");
    // The C$NI trigger rewrites the stored row, so 2.6 ends up as 3 in a NUMBER(5) column.
    ExecSql(*session, "insert into C (ID, P_ID) values (2.6, 1)");
    EXPECT_EQ(Answer(*session, "select ID from C"), "3");
    EXPECT_EQ(Answer(*session, "insert into C (ID) values (3)"), "ORA-1");
    // 2.5 differs from the stored 3 until it is rounded up to 3. This is why C$NI looks for a
    // duplicate again after rewriting the values; the key's own trigger compares the value as it
    // was given.
    EXPECT_EQ(Answer(*session, "insert into C (ID) values (2.5)"), "ORA-1");
    // Parent 9 does not exist. Id 4 must be free again afterwards, as the next insert uses it.
    EXPECT_EQ(Answer(*session, "insert into C (ID, P_ID) values (4, 9)"), "ORA-2291");
    EXPECT_EQ(Answer(*session, "insert into C (ID, P_ID) values (4, 1)"), "");
    EXPECT_EQ(Answer(*session, "select ID || '/' || P_ID from C order by ID"), "3/1,4/1");
    session->Commit();
  }
  auto db = TConnection::Open(path);
  EXPECT_EQ(Scalar(*db, "SELECT FORMAT FROM QUARNELL_DATABASE"), "1");
  oracle::LoadSchema(*db, {folder.WriteFile("more.sql", "CREATE TABLE D (ID NUMBER(5));")});
  // Loading even one new table raises the number from 1 to 5, although C keeps its old triggers.
  // The number tells which program can open the database, not how each table was made.
  EXPECT_EQ(Scalar(*db, "SELECT FORMAT FROM QUARNELL_DATABASE"), "5");
  // Closes the connection that did the loading before a session opens the same file.
  db.reset();
  auto session = LogOnSession(path);
  // D was loaded in the current format and has no trigger from the test, yet 7.5 is stored as 8
  // just the same.
  ExecSql(*session, "insert into D values (7.5)");
  EXPECT_EQ(Answer(*session, "select ID from D"), "8");
  // The first format's table is still written through its triggers.
  EXPECT_EQ(Answer(*session, "insert into C (ID, P_ID) values (5.5, 9)"), "ORA-2291");
  // 5.5 is stored as 6, so C holds 3, 4 and 6 at the end. The same id with parent 9 was refused
  // just before and left no row.
  EXPECT_EQ(Answer(*session, "insert into C (ID, P_ID) values (5.5, 1)"), "");
  EXPECT_EQ(Answer(*session, "select ID from C where P_ID = 1 order by ID"), "3,4,6");
}

// A table of the fourth format has no insert trigger: the layer's inserts store each NUMBER and CHAR
// value as its column holds it (a default too, rows of any query too) or refuse it, and a foreign
// key declared with its table is a CHECK constraint, which refuses a missing parent on insert and
// update, SQLite's own statements included. The schema's own inserts store their values alike.
TEST(DatabaseFiles, FourthFormatInsertsStoreValuesAndCheckForeignKeysWithoutTriggers)
{
  TTempFolder folder;
  // The loader's own inserts must round and pad as well: 1.4 becomes 1 in P, 2.675 becomes 2.68 in
  // PRICE, and 'B' is padded to three characters. S has looser types than C, so its row 30.5,
  // 0.999, 'S' must be converted when it is copied later.
  const QString path =
      MakeDatabase(folder, {"CREATE TABLE P (ID NUMBER(5) NOT NULL, CONSTRAINT XPK_P PRIMARY KEY (ID));"
                            "CREATE TABLE C (ID NUMBER(5) NOT NULL, P_ID NUMBER(5) CONSTRAINT FK_C "
                            "REFERENCES P, PRICE NUMBER(7,2) "
                            "DEFAULT 1.005, FLAG CHAR(3) DEFAULT 'A', CONSTRAINT XPK_C PRIMARY KEY (ID));"
                            "CREATE TABLE S (ID NUMBER, P_ID NUMBER, PRICE NUMBER, FLAG VARCHAR2(3));"
                            "INSERT INTO P (ID) VALUES (1.4);"
                            "INSERT INTO C (ID, P_ID, PRICE, FLAG) VALUES (1, 1, 2.675, 'B');"
                            "INSERT INTO S VALUES (30.5, 1, 0.999, 'S');"});
  {
    auto db = TConnection::Open(path);
    EXPECT_EQ(Scalar(*db, "SELECT FORMAT FROM QUARNELL_DATABASE"), "5");
    // The whole database is searched, so a trigger on any table that fires after an insert would
    // fail the test.
    EXPECT_EQ(
        Scalar(*db,
               "SELECT count(*) FROM sqlite_schema WHERE type = 'trigger' AND sql LIKE '%AFTER INSERT%'"),
        "0");
    EXPECT_EQ(Scalar(*db, "SELECT ID || '/' || P_ID || '/' || PRICE || '/' || FLAG || '|' FROM C"),
              "1/1/2.68/B  |");
    EXPECT_EQ(Scalar(*db, "SELECT ID FROM P"), "1");
    QString message;
    // This connection has no session or translation above it, and the parent is still checked,
    // because the rule is part of the table itself.
    EXPECT_EQ(ErrorOf(*db, "INSERT INTO C (ID, P_ID) VALUES (2, 9)", &message), 2291);
    EXPECT_EQ(message, "ORA-02291: integrity constraint (DBADMIN.FK_C) violated - parent key not found");
    EXPECT_EQ(ErrorOf(*db, "UPDATE C SET P_ID = 9", &message), 2291);
    // C's first row points to parent 1. Deleting is the parent's side of the key, so it raises
    // 2292 and not 2291. The refused statements leave both tables as loaded for the session below.
    EXPECT_EQ(ErrorOf(*db, "DELETE FROM P", &message), 2292);
  }
  auto session = LogOnSession(path);
  struct TCase {
    const char *sql;
    const char *answer;
  };
  // The cases run in order and share their rows. 99999.995 rounds to 100000.00, which has six
  // digits before the point where NUMBER(7,2) allows five. Id 1 with parent 2 breaks two keys, and
  // the unique one is reported. In the insert that uses decode, the row with ID 3 fails after
  // others could have gone in. In the next one just ID 1 is a valid parent.
  const TCase cases[] = {
      {"insert into C (ID, P_ID) values (2, 1)", ""},
      {"insert into C values (3, null, 0.125, 'x')", ""},
      {"insert into C (ID, PRICE) values (4, 99999.995)", "ORA-1438"},
      {"insert into C (ID, FLAG) values (4, 'ABCD')", "ORA-12899"},
      {"insert into C (ID, P_ID) values (4, 2)", "ORA-2291"},
      {"insert into C (ID, P_ID) values (1, 2)", "ORA-1"},
      {"insert into C select ID + 10, P_ID, PRICE + 0.004, 'y' from C where ID < 3", ""},
      {"insert into C (FLAG, ID) select 'z', ID + 20 from P union all select 'zz', 22 from P", ""},
      {"insert into C select * from S", ""},
      // A row refused part way leaves none of the statement's rows.
      {"insert into C (ID, PRICE) select ID + 40, decode(ID, 3, 99999.999, ID) from C", "ORA-1438"},
      {"insert into C (ID, P_ID) select ID + 40, ID from C", "ORA-2291"},
      {"update C set P_ID = 5 where ID = 2", "ORA-2291"},
      // Keys shifted through their own values are checked at the end of the statement, the
      // foreign key too.
      {"update C set ID = ID + 1, P_ID = 9 where ID in (11, 12)", "ORA-2291"},
      {"update C set ID = ID + 1 where ID in (11, 12)", ""},
      // A foreign key is checked on the value the row stores.
      {"update C set P_ID = 1.4 where ID = 2", ""},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.sql);
    // An empty answer means success without rows. Errors come as "ORA-" and the number without
    // leading zeros.
    EXPECT_EQ(Answer(*session, c.sql), c.answer);
  }
  // Row 2 took the default price 1.005, stored as 1.01. Rows 12 and 13 are the copies of 1 and 2,
  // inserted as 11 and 12 and then shifted by one. Row 31 came from S with 30.5 and 0.999, now 31
  // and 1. No id of 41 or more appears, so the refused inserts left nothing.
  EXPECT_EQ(Answer(*session, "select ID, P_ID, PRICE, FLAG || '|' from C order by ID"),
            "1|1|2.68|B  |,2|1|1.01|A  |,3|null|0.13|x  |,12|1|2.68|y  |,13|1|1.01|y  |,21|null|1.01|z  |,"
            "22|null|1.01|zz |,31|1|1|S  |");
}

// A database of the third format keeps the insert triggers it was made with, which store the values
// and check the foreign keys as before, and stays of its format while it is only written.
TEST(DatabaseFiles, ThirdFormatInsertTriggersStillHold)
{
  TTempFolder folder;
  // The foreign key is added by ALTER TABLE instead of being declared within C. This way the
  // loader gives it an insert trigger, FK_C$I, which is the form this test needs.
  const QString path = MakeDatabase(
      folder,
      {"CREATE TABLE P (ID NUMBER(5) NOT NULL, CONSTRAINT XPK_P PRIMARY KEY (ID));"
       "CREATE TABLE C (ID NUMBER(5) NOT NULL, P_ID NUMBER(5), FLAG CHAR(2), CONSTRAINT XPK_C PRIMARY "
       "KEY (ID));"
       "ALTER TABLE C ADD CONSTRAINT FK_C FOREIGN KEY (P_ID) REFERENCES P;"});
  {
    auto db = TConnection::Open(path);
    // The insert trigger of C's values as the third format made it.
    RunSql(*db,
           "CREATE TRIGGER \"C$NI\" AFTER INSERT ON \"C\" FOR EACH ROW BEGIN SELECT oracle_row_values('C', "
           "1, NEW.rowid, 0, NEW.\"ID\", NEW.\"P_ID\", NEW.\"FLAG\"); END;"
           "UPDATE QUARNELL_DATABASE SET FORMAT = 3;");
    // Makes sure that the foreign key really rests on a trigger; otherwise the 2291 below would
    // prove nothing about triggers.
    EXPECT_EQ(Scalar(*db, "SELECT count(*) FROM sqlite_schema WHERE name = 'FK_C$I'"), "1");
  }
  auto session = LogOnSession(path);
  ExecSql(*session, "insert into P (ID) values (1)");
  EXPECT_EQ(Answer(*session, "insert into C (ID, P_ID, FLAG) values (2.6, 1, 'a')"), "");
  EXPECT_EQ(Answer(*session, "insert into C (ID, P_ID) values (5, 9)"), "ORA-2291");
  // 2.5 rounds to 3, the id that 2.6 got two lines above, so the key is checked on the stored
  // value.
  EXPECT_EQ(Answer(*session, "insert into C (ID) values (2.5)"), "ORA-1");
  EXPECT_EQ(Answer(*session, "insert into C (ID, FLAG) values (4, 'abc')"), "ORA-12899");
  // One row remains of four inserts, with its id rounded and its flag padded to two characters.
  EXPECT_EQ(Answer(*session, "select ID, P_ID, FLAG || '|' from C"), "3|1|a |");
  session->Commit();
  // The session is committed and closed first, so that the plain connection below sees the row and
  // can write.
  session->LogOff();
  auto db = TConnection::Open(path);
  // This insert does not pass through a session, so the values can be put right by the table's
  // trigger: 7.7 becomes 8 and 'b' gets its blank.
  RunSql(*db, "INSERT INTO C (ID, FLAG) VALUES (7.7, 'b')");
  EXPECT_EQ(Scalar(*db, "SELECT ID || FLAG || '|' FROM C WHERE ID > 3"), "8b |");
  // Neither the session's writes nor the plain one changed the format; loading a schema would
  // have.
  EXPECT_EQ(Scalar(*db, "SELECT FORMAT FROM QUARNELL_DATABASE"), "3");
}
