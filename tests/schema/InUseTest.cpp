// The dialogs tell a row "in use" when the database refuses its delete with ORA-02292. Each delete
// below is the dialog's own statement, run on the demo database against a row that a real
// reference of the schema names: the refusal must come, from a foreign key of the schema that
// refers to the deleted table.
#include "platform/oracle/OracleError.h"
#include "platform/oracle/Query.h"
#include "platform/oracle/Session.h"
#include "tests/support/db/TestDatabase.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using testsupport::TTestDatabase;

namespace {

// One refused delete, as up to three statements run in the order reference, parent, remove. The
// column aliases of parent tie it to remove: each column becomes a bind variable of the same name,
// so "select 903 as PrinterID" supplies :PrinterID. A variable in remove that no column supplies
// would stay unbound.
struct TInUsePath {
  // Goes into SCOPED_TRACE, so that a failure in the shared loop tells which case it came from.
  const char *name;
  // Makes a row refer to the parent (empty when the demo rows already do).
  const char *reference;
  // The parent's key, in columns named as the delete's variables.
  const char *parent;
  // The dialog's delete.
  const char *remove;
};

// Where the reference statement writes the key itself, parent repeats that key from dual: the
// first case sets ASR_PRINTER to 903 and then deletes printer 903, so the two numbers must be
// changed together. Where reference is empty, parent mostly looks up a key that a demo row already
// uses. A select from dual yields a row whatever the data hold, so in those cases a lost reference
// shows up only later, when the delete is not refused. A new entry's remove must begin with
// "delete from" and the table name, because the test reads the table out of it.
const TInUsePath inUsePaths[] = {
    {"a printer a location prints on",
     "update LOCATION_VALUES set ASR_PRINTER = 903 where LOCATION_ID = 10000",
     "select 903 as PrinterID from dual", "delete from ASR_PRINTER where PRINTER_ID = :PrinterID"},
    {"a processing pattern a location follows",
     "update LOCATION_VALUES set ASR_PROCESS_PATTERN = 1 where LOCATION_ID = 10000",
     "select 1 as PatternID from dual", "Delete from ASR_Processing_Pattern where Pattern_ID =  :PatternID"},
    {"a request slip code of a location",
     "update LOCATION_VALUES set ASR_SLIP_CODE_ID = 901 where LOCATION_ID = 10000",
     "select 901 as CodeID from dual", "Delete from Request_Slip_Code where Code_ID =  :CodeID"},
    {"a request slip code of a route", "",
     "select REQUEST_SLIP_CODE_ID as CodeID from ASR_ROUTE where ROUTE_ID = 901",
     "Delete from Request_Slip_Code where Code_ID =  :CodeID"},
    {"a location's ASR calendar", "update LOCATION_VALUES set ASR_CALENDAR = 101 where LOCATION_ID = 10000",
     "select 101 as CalendarId from dual", "DELETE FROM CALENDAR WHERE  calendar_id = :CalendarId"},
    {"a location's calendar", "update LOCATION_VALUES set CALENDAR_ID = 101 where LOCATION_ID = 10001",
     "select 101 as CalendarId from dual", "DELETE FROM CALENDAR WHERE  calendar_id = :CalendarId"},
    {"a library hours category of a calendar", "",
     "select CATEGORY_ID as CategoryId from CALENDAR_LIBRARY_HOURS where rownum = 1",
     "DELETE FROM LIBRARY_HOURS_CATEGORY WHERE category_id = :CategoryId"},
    {"a fiscal year of a fund account", "",
     "select FISCAL_YEAR_ID as FiscalId, INSTITUTION_ID as InstitutionId from FISCAL_YEAR where "
     "FISCAL_YEAR_ID "
     "in (select FISCAL_YEAR_ID from FUND_ACCOUNT) and rownum = 1",
     "Delete from FISCAL_YEAR where FISCAL_YEAR_ID = :FiscalId and  INSTITUTION_ID = :InstitutionId"},
    {"a closed date category of a calendar", "",
     "select CATEGORY_ID as CategoryId from CALENDAR_CLOSED_DATE where rownum = 1",
     "delete from CLOSED_DATE_CATEGORY  where category_id = :CategoryId "},
    {"a library date category with dates", "",
     "select CATEGORY_ID as CategoryId from LIBRARY_DEFINED_DATE where rownum = 1",
     "DELETE FROM library_date_category WHERE category_id = :CategoryId"},
    {"an enriched type with values", "",
     "select PO_ENRICHED_TYPE_ID as ValueId from PO_ENRICHED_VALUE where rownum = 1",
     "delete from PO_ENRICHED_TYPE where  PO_ENRICHED_TYPE_ID = :ValueId"},
    {"a country of an ISSN center", "",
     "select ISO_COUNTRY_ID as CountryID from ISSN_NATIONAL_CENTER_LIST where rownum = 1",
     "delete from ISO_COUNTRY_CODE where ISO_Country_ID  = :CountryID "},
    {"a cataloging country linked to a country", "",
     "select LC_COUNTRY_ID as CountryID from ISO_LC_COUNTRY_LINK where rownum = 1",
     "delete from LC_COUNTRY_CODE where LC_Country_ID  = :CountryID "},
    {"an item class of a location's rules", "",
     "select ITEM_CLASS_ID as ItemClass from LOCATION_ITEM where rownum = 1",
     "Delete from ITEM_CLASS where ITEM_CLASS_ID = :ItemClass"},
    {"a collection code of a location's item settings", "",
     "select COLLECTION_CODE_ID as Id from ALLOW_LOCATION_ITEM_SETTING where COLLECTION_CODE_ID is not "
     "null and rownum = 1",
     "delete from COLLECTION_CODE where COLLECTION_CODE_ID = :Id "},
    {"a collection code that is its group's only member", "", "select 3 as Id from dual",
     "delete from COLLECTION_CODE where COLLECTION_CODE_ID = :Id "},
    {"a district of a reading program", "",
     "select DISTRICT_ID as Id from PATRON_READING_PROGRAM where DISTRICT_ID is not null and rownum = 1",
     "delete from PATRON_DISTRICT where DISTRICT_ID = :Id "},
    {"a nominator of a reading program", "",
     "select NOMINATOR_ID as Id from PATRON_READING_PROGRAM where NOMINATOR_ID is not null and rownum = 1",
     "delete from READING_PROGRAM_NOMINATOR where NOMINATOR_ID = :Id "},
    {"an account note of a fee adjustment", "",
     "select REASON_ID as ReasonId from PATRON_FEE_ADJUSTMENT where REASON_ID is not null and rownum = 1",
     "delete from PATRON_FEE_ADJUST_REASON where REASON_ID =  :ReasonId"},
    {"a purchase request category of a request", "",
     "select c.CATEGORY_ID as CategoryID, c.INSTITUTION_ID as InstitutionId from PURCHASE_REQUEST_CAT c, "
     "PURCHASE_REQUEST r where r.CATEGORY_ID = c.CATEGORY_ID and rownum = 1",
     "delete from PURCHASE_REQUEST_CAT where CATEGORY_ID  = :CategoryID and INSTITUTION_ID = :InstitutionId"},
    {"a purchase request group of a request", "",
     "select g.PURCHASE_REQUEST_GROUP_ID as GroupId, g.INSTITUTION_ID as InstitutionId from "
     "PURCHASE_REQUEST_GROUP g, PURCHASE_REQUEST r where r.PURCHASE_REQUEST_GROUP_ID = "
     "g.PURCHASE_REQUEST_GROUP_ID and rownum = 1",
     "Delete from PURCHASE_REQUEST_GROUP where  PURCHASE_REQUEST_GROUP_ID = :GroupId and  INSTITUTION_ID = "
     ":InstitutionId"},
    {"an order prefix of an order", "",
     "select p.PREFIX_ID as PrefixId, p.INSTITUTION_ID as InstitutionId from PO_PREFIX p, PO_HEADER h where "
     "h.PREFIX_ID = p.PREFIX_ID and rownum = 1",
     "Delete from PO_PREFIX where PREFIX_ID = :PrefixId and  INSTITUTION_ID = :InstitutionId"},
    {"an item class group of an item class", "",
     "select GROUP_ID as GroupId from ITEM_CLASS where GROUP_ID is not null and rownum = 1",
     "delete from item_class_group where group_id = :GroupId"},
    {"a template a user deny list names", "",
     "select TEMPLATE_ID as TemplateID from USER_DENY_LOGIN_TEMPLATE where rownum = 1",
     "delete from USER_TEMPLATE where TEMPLATE_ID  = :TemplateID "},
    {"a location a user logs in at", "",
     "select LOGIN_LOCATION as LocationId from USERS where LOGIN_LOCATION is not null and rownum = 1",
     "delete from LOCATION where Location_Id = :LocationId "},
    // The PAC codes dialog binds the code as text.
    {"a PAC code a location gives its items",
     "update LOCATION_VALUES set PAC_CODE = 2 where LOCATION_ID = 10000", "select '2' as PACCodeID from dual",
     "delete from PAC_Code where PAC_Code_ID = :PACCodeID"},
    {"a block code with its texts in other languages", "",
     "select BLOCK_CODE_ID as BlockCodeID from BLOCK_CODE_TRANSLATION where BLOCK_CODE_ID = 'XB'",
     "delete from Block_Code where Block_Code_ID = :BlockCodeID"},
    {"a block code a cell turns unpaid fines into",
     "update LOCATION_PATRON_ITEM set CONVERT_FINE_TO_BLOCK_CODE = '60' where LOCATION_ID = 10000 and "
     "PATRON_TYPE_ID = 'ADULT' and ITEM_CLASS_ID = 1",
     "select '60' as BlockCodeID from dual", "delete from Block_Code where Block_Code_ID = :BlockCodeID"},
    {"a request group a request works through", "",
     "select REQUEST_GROUP as GroupID from HLRCDETL where REQUEST_GROUP is not null and rownum = 1",
     " delete from request_group where Group_Id = :GroupID "},
    {"a record state of a bibliographic record",
     "insert into STATE_RECORD_BIBLIOGRAPHIC (RECORD_ID, STATE_ID) values (1, 3)",
     "select 3 as StateID from dual", "Delete from RECORD_STATE where STATE_ID = :StateID"},
    {"a record state of an authority record",
     "insert into STATE_RECORD_AUTHORITY (RECORD_ID, STATE_ID) values (1, 3)",
     "select 3 as StateID from dual", "Delete from RECORD_STATE where STATE_ID = :StateID"},
    {"a record state of a patron record",
     "insert into STATE_RECORD_PATRON (RECORD_ID, STATE_ID) values (1, 3)", "select 3 as StateID from dual",
     "Delete from RECORD_STATE where STATE_ID = :StateID"},
    {"a record state of a holdings record",
     "insert into STATE_RECORD_HOLDINGS (RECORD_ID, STATE_ID) values (1, 3)", "select 3 as StateID from dual",
     "Delete from RECORD_STATE where STATE_ID = :StateID"},
    {"an item status an item has", "insert into ITEM_ITEM_STATUS (ITEM_ID, ITEM_STATUS_ID) values (1, 104)",
     "select 104 as StatusID from dual", "delete from item_status where item_status_id = :StatusID"},
    {"a patron type with alerts and blocks", "",
     "select PATRON_TYPE_ID as PatronTypeId from ALERT_BLOCK where rownum = 1",
     "delete from PATRON_TYPE where patron_type_id = :PatronTypeId "},
    {"a department a patron belongs to", "",
     "select DEPARTMENT_ID as ValueID from PATRON_CONTROLLED_VALUE where DEPARTMENT_ID is not null and "
     "rownum = 1",
     "Delete from Department where Value_ID =  :ValueID"},
    {"a request group a location defaults to",
     "update LOCATION_VALUES set DEFAULT_REQUEST_GROUP_ID = 1 where LOCATION_ID = 10001",
     "select 1 as GroupID from dual", " delete from request_group where Group_Id = :GroupID "},
    {"a library date category a loan rule falls due on",
     "update LOCATION_PATRON_ITEM set RENEWAL_FIXED_CATEGORY = 102 where LOCATION_ID = 10000 and "
     "PATRON_TYPE_ID = 'ADULT' and ITEM_CLASS_ID = 1",
     "select 102 as CategoryId from dual", "DELETE FROM library_date_category WHERE category_id = :CategoryId"},
    {"the interlibrary loan item class", "",
     "select ITEM_CLASS_ID as ItemClass from INTERLIBRARY_LOAN where ITEM_CLASS_ID is not null and rownum = 1",
     "Delete from ITEM_CLASS where ITEM_CLASS_ID = :ItemClass"},
    {"an item class an item data rule allows", "",
     "select 3 as ItemClass from ALLOW_LOCATION_ITEM_SETTING where ITEM_CLASS_ID = 3",
     "Delete from ITEM_CLASS where ITEM_CLASS_ID = :ItemClass"},
    {"the patron type another type's age rule moves to",
     "insert into PATRON_TYPE_UPDATE_AGE (PATRON_TYPE_ID, NEXT_PATRON_TYPE, UPDATE_AGE) values ('ADULT', "
     "'CHILD', 99)",
     "select 'CHILD' as PatronTypeId from dual", "delete from PATRON_TYPE where patron_type_id = :PatronTypeId "},
    {"the institution's default patron type",
     "update INSTITUTION set DEFAULT_PATRON_TYPE = 'CHILD' where INSTITUTION_ID = 1",
     "select 'CHILD' as PatronTypeId from dual", "delete from PATRON_TYPE where patron_type_id = :PatronTypeId "},
    {"a location's default item status", "update LOCATION_VALUES set DEFAULT_STATUS = 102 where LOCATION_ID = 10000",
     "select 102 as StatusID from dual", "delete from item_status where item_status_id = :StatusID"},
    {"a location's check-in item status", "update LOCATION_VALUES set CHECKIN_STATUS = 102 where LOCATION_ID = 10000",
     "select 102 as StatusID from dual", "delete from item_status where item_status_id = :StatusID"},
    {"an institution's item status", "update INSTITUTION set STREET_DATE_STATUS = 102 where INSTITUTION_ID = 1",
     "select 102 as StatusID from dual", "delete from item_status where item_status_id = :StatusID"},
    {"a location a user template logs in at", "",
     "select LOGIN_LOCATION as LocationId from USER_TEMPLATE where LOGIN_LOCATION is not null and rownum = 1",
     "delete from LOCATION where Location_Id = :LocationId "},
    {"an acquisitions address an order kind ships to by default", "",
     "select INTERNAL_LIBRARY_ID as InternalLibraryId, INSTITUTION_ID as InstitutionID from ACQ_ADDRESS where "
     "INTERNAL_LIBRARY_ID in (select INTERNAL_LIBRARY_ID from ACQ_ADDRESS_DEFAULT) and rownum = 1",
     "delete from Acq_Address where Internal_Library_Id = :InternalLibraryId and INSTITUTION_ID = :InstitutionID"},
    {"a tarvelin group a patron belongs to", "",
     "select TARVELIN_GROUP_ID as ValueID from PATRON_CONTROLLED_VALUE where TARVELIN_GROUP_ID is not null "
     "and rownum = 1",
     "Delete from Tarvelin_Group where Value_ID =  :ValueID"},
};

} // namespace

// Runs the cases one after another in a single session: set a savepoint, make the reference if one
// is given, fetch the parent's key, send the delete, roll back. A refusal alone is not enough to
// pass. The error must be ORA-02292, and the constraint its message names must be a foreign key
// that points at the very table the delete was aimed at.
TEST(InUseTest, EveryInUseDeleteIsRefusedThroughARealReference)
{
  // Declared before the session and therefore destroyed after it, as C++ destroys locals in
  // reverse order. Keep this order, so that the session ends while the database object still
  // exists.
  TTestDatabase demo(TTestDatabase::Demo);
  TOracleSession session;
  demo.LogOn(session);
  // Oracle puts the violated constraint in brackets as owner and name: from "(DBADMIN.SOME_FK)"
  // the first capture is SOME_FK. The owner is fixed, so a constraint of another schema is not
  // captured.
  static const QRegularExpression named(QStringLiteral("\\(DBADMIN\\.([A-Z0-9_$#]+)\\)"));
  // Reads the table name from the dialog's own statement, so the entries need not state it twice.
  // The statements keep the dialogs' spacing and letter case, hence the optional blanks and the
  // case-insensitive match: " delete from request_group where ..." gives request_group.
  static const QRegularExpression deleted(QStringLiteral("^\\s*delete\\s+from\\s+([A-Za-z0-9_$#]+)"),
                                          QRegularExpression::CaseInsensitiveOption);
  for (const TInUsePath &path : inUsePaths) {
    SCOPED_TRACE(path.name);
    // The name is reused on each round, and Oracle then moves the savepoint to the present point.
    // Several cases change the same row, such as location 10000 in LOCATION_VALUES, and would
    // otherwise build on each other's changes.
    session.Savepoint(QStringLiteral("PATH"));
    TOracleQuery query;
    query.SetSession(&session);
    // The first character of an empty string is its terminator, so this skips the cases that rely
    // on demo rows.
    if (*path.reference) {
      query.SQL().Add(QString::fromLatin1(path.reference));
      query.Execute();
      // The reference must touch exactly one row. With 0, for instance because the demo has no
      // such location, the delete would be tried without the reference it is meant to meet. An
      // ASSERT leaves the test function, so the cases after this one do not run.
      ASSERT_EQ(query.RowsProcessed(), 1);
    }
    // A second query object is needed, because the fields of this one are still being read while
    // the other is given the delete and its variables.
    TOracleQuery parent;
    parent.SetSession(&session);
    parent.SQL().Add(QString::fromLatin1(path.parent));
    parent.Execute();
    ASSERT_FALSE(parent.Eof()) << "no row is referred to";
    // The reference statement has to go first, since Add appends to the text that is already
    // there.
    query.Clear();
    query.SQL().Add(QString::fromLatin1(path.remove));
    // Only the row the query stands on after Execute is used, even if parent returns more. A key
    // of several columns gives several variables: the fiscal year case declares FiscalId and
    // InstitutionId, both from that one row, so the pair belongs together.
    for (int i = 0; i < parent.FieldCount(); ++i) {
      // Bound as the dialog binds it: a text key as text, any other as an integer.
      query.DeclareVariable(parent.FieldName(i), parent.FieldType(i) == otString ? otString : otInteger);
      query.SetVariable(parent.FieldName(i), parent.Field(i));
    }
    // Here the exception is the expected way out. ADD_FAILURE records the failure without leaving
    // the function, so the rollback below still runs and takes back a delete that went through. A
    // delete that matches no row raises nothing either and is reported in the same way.
    try {
      query.Execute();
      ADD_FAILURE() << "the delete went through";
    } catch (const EOracleError &e) {
      // Other mistakes throw as well, a misspelt table name for example, so the error number is
      // compared and not just the fact that something was thrown.
      EXPECT_EQ(e.ErrorCode(), 2292) << e.Message().toStdString();
      const QString constraint = named.match(e.Message()).captured(1);
      // Oracle stores unquoted names in upper case, so library_date_category has to become
      // LIBRARY_DATE_CATEGORY before it can equal TABLE_NAME.
      const QString table = deleted.match(QString::fromLatin1(path.remove)).captured(1).toUpper();
      // In the lookup, r is the violated foreign key (type R) and p is the key it refers to, so
      // p.TABLE_NAME is the parent side. Comparing it matters because a delete can cascade into
      // dependent rows, and a reference to one of those would be refused with the same ORA-02292.
      // For the printer case the result must be exactly the one name ASR_PRINTER; an empty result
      // fails too.
      EXPECT_EQ(
          testsupport::Rows(session, QStringLiteral("select p.TABLE_NAME from ALL_CONSTRAINTS r, "
                                                    "ALL_CONSTRAINTS p where r.CONSTRAINT_NAME = '%1' and "
                                                    "r.CONSTRAINT_TYPE = 'R' and p.CONSTRAINT_NAME = "
                                                    "r.R_CONSTRAINT_NAME")
                                         .arg(constraint)),
          QStringList{table})
          << e.Message().toStdString();
    }
    // A refused statement undoes only its own work in Oracle, so the row changed by the reference
    // is still pending at this point and has to be rolled back before the next case.
    session.RollbackToSavepoint(QStringLiteral("PATH"));
  }
}

namespace {

// Rows that belong to the row a delete removes go with it, whoever deletes it.
struct TTakenAlong {
  const char *name;
  // Makes the rows (empty when the demo has them).
  const char *reference;
  // The delete, as the dialog or another program sends it.
  const char *remove;
  // Counts the rows that must be gone.
  const char *left;
};

// No variables are bound for these entries, so the key stands as a literal in both remove and left
// and must be the same in the two. The reference may also clear the way: item classes in group 101
// are set to NULL first, because a class still pointing at the group would get the delete refused,
// while the group's limits are what should vanish with it. For the distribution group the two
// counts are added, and the sum is 0 only when both tables have no rows of group 1.
const TTakenAlong takenAlong[] = {
    {"a collection code group's links", "", "delete from collection_code_group where group_id = 2",
     "select count(*) from COLLECTION_CODE_GROUP_LINK where GROUP_ID = 2"},
    {"a distribution group's accounts and libraries, deleted alone", "",
     "Delete from DISTRIBUTION_GROUP where GROUP_ID = 1",
     "select (select count(*) from DISTRIBUTION_GROUP_ACCOUNT where GROUP_ID = 1) + (select count(*) from "
     "DISTRIBUTION_GROUP_LIBRARY where GROUP_ID = 1) from dual"},
    {"a patron type's own age rule",
     "begin insert into PATRON_TYPE (PATRON_TYPE_ID, INSTITUTION_ID, NAME) values ('YOUTH', 1, 'Youth'); "
     "insert into PATRON_TYPE_UPDATE_AGE (PATRON_TYPE_ID, NEXT_PATRON_TYPE, UPDATE_AGE) values ('YOUTH', "
     "'ADULT', 18); end;",
     "delete from PATRON_TYPE where patron_type_id = 'YOUTH' ",
     "select count(*) from PATRON_TYPE_UPDATE_AGE where PATRON_TYPE_ID = 'YOUTH'"},
    {"an item class group's check-out limits", "update ITEM_CLASS set GROUP_ID = NULL where GROUP_ID = 101",
     "delete from item_class_group where group_id = 101",
     "select count(*) from PATRON_ITEM_CLASS_GROUP_LIMIT where ITEM_CLASS_GROUP_ID = 101"},
    {"a request group's locations", "update HLRCDETL set REQUEST_GROUP = NULL",
     " delete from request_group where Group_Id = 1 ",
     "select count(*) from REQUEST_GROUP_LINK where GROUP_ID = 1"},
};

} // namespace

// The counterpart of the refused deletes: here the delete must succeed and take dependent rows
// with it. The test counts those rows, sends the one delete, and counts again. It never deletes
// from the dependent tables itself, so the database has to do that, whichever program sends the
// statement.
TEST(InUseTest, RowsThatBelongToTheDeletedRowGoWithIt)
{
  TTestDatabase demo(TTestDatabase::Demo);
  TOracleSession session;
  demo.LogOn(session);
  for (const TTakenAlong &path : takenAlong) {
    SCOPED_TRACE(path.name);
    session.Savepoint(QStringLiteral("PATH"));
    TOracleQuery query;
    query.SetSession(&session);
    // The number of rows processed is not checked here, as a reference may change many rows, like
    // the update of HLRCDETL without a where clause, or be a whole PL/SQL block. The count that
    // follows checks the setup instead.
    if (*path.reference) {
      query.SQL().Add(QString::fromLatin1(path.reference));
      query.Execute();
    }
    // Without this, a count of 0 after the delete would prove nothing. Rows hands its values back
    // as text, hence the comparison with "0". For YOUTH the block has just inserted one age rule,
    // so the count is 1 here.
    EXPECT_NE(testsupport::Rows(session, QString::fromLatin1(path.left)), QStringList({"0"}))
        << "the rows exist before the delete";
    query.Clear();
    query.SQL().Add(QString::fromLatin1(path.remove));
    query.Execute();
    // Oracle counts only rows of the table named in the delete, not those removed by a cascade, so
    // one group gives 1 however many links go with it. A 0 would mean that the key was not there.
    EXPECT_EQ(query.RowsProcessed(), 1);
    // The count has to run in the same session and before the rollback, since the delete is
    // uncommitted and only this session sees its effect.
    EXPECT_EQ(testsupport::Rows(session, QString::fromLatin1(path.left)), QStringList({"0"}));
    // Brings back the deleted row, the rows that went with it and whatever the reference changed,
    // so the next case starts from the demo data again.
    session.RollbackToSavepoint(QStringLiteral("PATH"));
  }
}
