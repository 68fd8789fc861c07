// The family copiers, each run on its own between two databases made from the schema (the source
// of the last test holds the demo rows).
#include "copyparams/CPFamilyCopiers.h"
#include "copyparams/CPParameterTrees.h"
#include "core/MainDataModule.h"
#include "platform/oracle/OracleError.h"
#include "platform/oracle/Query.h"
#include "platform/oracle/Session.h"
#include "platform/rtl/Exception.h"
#include "tests/copyparams/CopierTest.h"
#include "tests/support/db/TestDatabase.h"

#include <QRegularExpression>
#include <algorithm>
#include <gtest/gtest.h>

using testsupport::TTestDatabase;

namespace {

class FamilyCopiersTest : public TCopierTest {
protected:
  explicit FamilyCopiersTest(TTestDatabase::TKind sourceKind = TTestDatabase::Schema,
                             TTestDatabase::TKind targetKind = TTestDatabase::Schema)
      : TCopierTest(sourceKind, targetKind)
  {
    MainDM = &FModule;
    FModule.SecondUserId = 77;
    FModule.InstitutionId = 1;
  }
  ~FamilyCopiersTest() override { MainDM = nullptr; }
  void copy(const TCPCopy &family) { family.MakeCopier(FForm)->Copy(FSourceSession, FTargetSession); }
  // The target as the copy left it, uncommitted.
  QStringList target(const QString &sql) { return testsupport::Rows(FTargetSession, sql); }
  QStringList reportLines(const char *colour) const
  {
    return FForm.Report.PageLines().filter(QStringLiteral("<Font Color='%1'>").arg(QLatin1String(colour)));
  }

  TMainDM FModule;
};

} // namespace

TEST_F(FamilyCopiersTest, UsersAndGroupsRefillThePermissionsAndLinkUsersByName)
{
  FSource.Execute(
      {"insert into GROUPS (GROUP_ID, GROUP_NAME, MODIFIED_BY) values (1, 'Staff', 5)",
       "insert into USERS (USER_ID, USER_NAME, PRIMARY_GROUP, MODIFIED_BY, PASSWORD) values (5, 'ann', 1, 5, "
       "'hash of ann')",
       // A name the target lacks, with an id the target gives another user.
       "insert into USERS (USER_ID, USER_NAME, PRIMARY_GROUP, MODIFIED_BY, PASSWORD) values (6, 'bob', 1, 5, "
       "'hash of bob')",
       "insert into USERS (USER_ID, USER_NAME, PRIMARY_GROUP) values (8, 'dan', 1)",
       "insert into PERMISSION (PERMISSION_ID, NAME) values ('cat', 'Cataloging')",
       "insert into USER_GROUPS (USER_ID, GROUP_ID) values (5, 1)",
       "insert into USER_GROUPS (USER_ID, GROUP_ID) values (6, 1)",
       "insert into USER_PERMISSION (USER_ID, PERMISSION_ID, VALUE) values (5, 'cat', 1)",
       "insert into GROUP_PERMISSION (GROUP_ID, PERMISSION_ID, VALUE) values (1, 'cat', 1)",
       "insert into TAG_PERMISSIONS_USER (USER_ID, TAG, RECORD_TYPE, PERMISSION_VALUE, MODIFIED_BY) values "
       "(6, '245', 1, 1, 6)"});
  FTarget.Execute({"insert into GROUPS (GROUP_ID, GROUP_NAME) values (9, 'Old')",
                   "insert into USERS (USER_ID, USER_NAME, PASSWORD) values (50, 'ann', 'hash of ann before')",
                   "insert into USERS (USER_ID, USER_NAME) values (6, 'carl')",
                   // Target-only users: one still referred to by a table the family leaves alone.
                   "insert into USERS (USER_ID, USER_NAME) values (70, 'erin')",
                   "insert into USERS (USER_ID, USER_NAME) values (71, 'fay')",
                   "insert into USER_HOSTNAME (USER_ID, HOSTNAME) values (70, 'desk')",
                   "insert into PERMISSION (PERMISSION_ID, NAME) values ('old', 'Old')",
                   "insert into USER_GROUPS (USER_ID, GROUP_ID) values (50, 9)",
                   "insert into USER_PERMISSION (USER_ID, PERMISSION_ID, VALUE) values (71, 'old', 1)",
                   "insert into GROUP_PERMISSION (GROUP_ID, PERMISSION_ID, VALUE) values (9, 'old', 0)"});
  FForm.UseDefaultUserId = false;
  copy(FamilyCopy<TCPUsersGroups>());

  EXPECT_EQ(target("select GROUP_ID, GROUP_NAME, MODIFIED_BY from GROUPS"), QStringList{"1|Staff|50"});
  // Not 6, which is carl's: the first value of the target's user id sequence.
  const QString bob = target("select USER_ID from USERS where USER_NAME = 'bob'").value(0);
  EXPECT_EQ(bob, "1");
  EXPECT_EQ(target("select USER_ID, USER_NAME, PRIMARY_GROUP, MODIFIED_BY from USERS order by USER_NAME"),
            QStringList({"50|ann|1|50", bob + "|bob|1|50", "8|dan|1|NULL", "70|erin|NULL|NULL"}));
  EXPECT_EQ(target("select USER_ID, GROUP_ID from USER_GROUPS order by 1"),
            QStringList({bob + "|1", "50|1"}));
  EXPECT_EQ(target("select USER_ID || PERMISSION_ID from USER_PERMISSION"), QStringList{"50cat"});
  EXPECT_EQ(target("select GROUP_ID || PERMISSION_ID from GROUP_PERMISSION"), QStringList{"1cat"});
  EXPECT_EQ(target("select PERMISSION_ID from PERMISSION"), QStringList{"cat"});
  EXPECT_EQ(target("select USER_ID, MODIFIED_BY from TAG_PERMISSIONS_USER"), QStringList{bob + "|" + bob});
  const QStringList refused = reportLines("BLUE");
  ASSERT_EQ(refused.size(), 1);
  EXPECT_TRUE(refused[0].contains("Unable to drop row from USERS because child rows exist."))
      << refused[0].toStdString();
  EXPECT_TRUE(refused[0].contains("USER_ID: 70"));
  // Who logs on to the target with his password of the source; dan has none.
  EXPECT_EQ(target("select USER_NAME, PASSWORD from USERS where PASSWORD is not null order by 1"),
            QStringList({"ann|hash of ann", "bob|hash of bob"}));
  EXPECT_EQ(reportLines("BLACK").filter("passwords"),
            QStringList{"<br><Font Color='BLACK'>Staff users copied with their passwords, who now log on to the "
                        "target database with the password they have on the source: ann, bob.</Font><br>"});
}

TEST_F(FamilyCopiersTest, TheDeleteScriptStopsAtItsFirstFailureAndUndoesItself)
{
  FTarget.Execute({"insert into GROUPS (GROUP_ID, GROUP_NAME) values (9, 'Old')",
                   "insert into USERS (USER_ID, USER_NAME) values (50, 'ann')",
                   "insert into USER_GROUPS (USER_ID, GROUP_ID) values (50, 9)",
                   "insert into SEARCHES (SEARCH_ID, PARENT) values (1, 3)",
                   // Keeps its group: the script's delete of the groups fails.
                   "insert into CP_GROUP_NOTE (GROUP_ID) values (9)"});
  FForm.UseDefaultUserId = false;
  EXPECT_THROW(copy(FamilyCopy<TCPUsersGroups>()), EOracleError);
  EXPECT_EQ(target("select count(*) from USER_GROUPS"), QStringList{"1"});
  EXPECT_EQ(target("select count(*) from SEARCHES"), QStringList{"1"});
  EXPECT_EQ(target("select count(*) from USER_DENY_LOGIN_LOCATION"), QStringList{"0"});
}

TEST_F(FamilyCopiersTest, ViewsEqualTheSourcesAndCarryTheRunsStaffUser)
{
  const QString marc = QStringLiteral("00026nz  a2200025n 4500").repeated(400);
  // Both hold the institution a view names.
  for (const TTestDatabase *database : {&FSource, &FTarget})
    database->Execute({"insert into INSTITUTION (INSTITUTION_ID, INSTITUTION_SYMBOL) values (1, 'MAIN')"});
  FSource.Execute({"insert into SELVAR_VIEW (VIEW_ID, TYPE, INSTITUTION_ID, NAME, MARC_RECORD, MODIFIED_BY) "
                   "values (10, 1, null, 'Staff', '" +
                       marc + "', 3)",
                   "insert into SELVAR_VIEW (VIEW_ID, TYPE, INSTITUTION_ID, NAME, MARC_RECORD, MODIFIED_BY) "
                   "values (11, 2, 1, 'Public', null, 3)"});
  FTarget.Execute({"insert into SELVAR_VIEW (VIEW_ID, TYPE, NAME, MARC_RECORD) values (10, 5, 'Old', 'x')",
                   "insert into SELVAR_VIEW (VIEW_ID, TYPE, NAME, MARC_RECORD) values (12, 1, 'Gone', 'y')"});
  copy(FamilyCopy<TCPOpacViews>());
  EXPECT_EQ(target("select VIEW_ID, TYPE, INSTITUTION_ID, NAME, MODIFIED_BY from SELVAR_VIEW order by 1"),
            QStringList({"10|1|NULL|Staff|77", "11|2|1|Public|77"}));
  EXPECT_EQ(target("select MARC_RECORD from SELVAR_VIEW where VIEW_ID = 10"), QStringList{marc});
  EXPECT_EQ(target("select count(*) from SELVAR_VIEW where TIMESTAMP is null"), QStringList{"0"});
}

TEST_F(FamilyCopiersTest, KeywordSearchesFollowTheRulesAndTheFixedSearchesAreNamed)
{
  FSource.Execute(
      {"insert into KW_RULE_INDEX (USE_ATTRIBUTE, NAME) values (1003, 'Author index name cut at the "
       "thirty-first character')",
       "insert into KW_RULE_INDEX (USE_ATTRIBUTE, NAME) values (1004, 'Title')",
       "insert into KW_RULE_INDEX (USE_ATTRIBUTE, NAME) values (1005, 'No rules')",
       "insert into KW_RULE_VARIABLE_FIELD values (1003, 100, 'a')",
       "insert into KW_RULE_UNIMARC_VARIABLE_FIELD values (1004, 200, 'a')"});
  FTarget.Execute({"insert into KW_RULE_INDEX (USE_ATTRIBUTE, NAME) values (1006, 'Subject')",
                   "insert into KW_RULE_VARIABLE_FIELD values (1006, 650, 'a')",
                   "insert into KW_RULE_VARIABLE_FIELD values (1003, 245, 'b')",
                   "insert into KW_RULE_LEADER values (1006, 6, 1)"});
  QStringList searches;
  int id = 1;
  for (int useAttribute : {1003, 1004, 1005, 1006, 1035, 8999, 8900})
    searches << QStringLiteral(
                    "insert into SEARCHES (SEARCH_ID, TREE_LEVEL, PARENT, SEARCH_NAME, USE_ATTRIBUTE, "
                    "DISABLED) values (%1, 2, 3, 'old', %2, %3)")
                    .arg(id++)
                    .arg(useAttribute)
                    .arg(useAttribute == 1035 ? 1 : 0);
  FTarget.Execute(searches);
  copy(FamilyCopy<TCPKeywordIndex>());

  EXPECT_EQ(target("select USE_ATTRIBUTE, FIELD_TAG, SUBFIELD_LIST from KW_RULE_VARIABLE_FIELD"),
            QStringList{"1003|100|a"});
  EXPECT_EQ(target("select count(*) from KW_RULE_LEADER"), QStringList{"0"});
  EXPECT_EQ(target("select USE_ATTRIBUTE from KW_RULE_INDEX order by 1"),
            QStringList({"1003", "1004", "1005"}));
  EXPECT_EQ(target("select USE_ATTRIBUTE, SEARCH_NAME, DISABLED from SEARCHES order by SEARCH_ID"),
            QStringList({"1003|Author index name cut at the th|0", "1004|Title|0", "1005|old|1", "1006|old|1",
                         "1035|aw|0", "8999|loc|0", "8900|full|0"}));
}

TEST_F(FamilyCopiersTest, IndexRulesAreReplacedAndCallNumberTagsPadded)
{
  const char *const rule =
      "insert into INDEX_RULES (ID_TYPE, RULE_NUMBER, LINE_NUMBER, INDEX_NAME, IO, TAG, IND1, "
      "IND2, SUBFIELDS, MODIFIED_BY) values ";
  FSource.Execute(
      {QString::fromLatin1(rule) + "(101, 1, 1, 'LC', 'I', '50', '0', null, 'ab', 4)",
       QString::fromLatin1(rule) + "(101, 2, 1, 'LC', 'O', '090', null, null, 'a', 4)",
       QString::fromLatin1(rule) + "(101, 1, 1, 'ZTAG      ', 'T', '600', '1', '0', 'ax', 4)",
       QString::fromLatin1(rule) + "(101, 1, 2, 'ZTAG      ', 'T', '610', null, null, 'a', 4)",
       QString::fromLatin1(rule) + "(101, 1, 1, 'UDC       ', 'T', '080', null, null, 'a', 4)",
       "insert into CALL_NUMBER_PRIORITY (PRIORITY_NUMBER, TAG, MODIFIED_BY) values (1, '050', 4)",
       "insert into INDEX_NAME_ATTRIBUTES (INDEX_NAME, USE_ATTRIBUTE, MODIFIED_BY) values ('LC', 16, 4)"});
  FTarget.Execute({QString::fromLatin1(rule) + "(101, 9, 1, 'OLD', 'I', '099', null, null, 'a', 1)",
                   QString::fromLatin1(rule) + "(101, 1, 5, 'ZTAG      ', 'T', '650', null, null, 'a', 1)",
                   QString::fromLatin1(rule) + "(101, 1, 6, 'UDC       ', 'T', '675', null, null, 'a', 1)",
                   // Rows of other owners stay.
                   QString::fromLatin1(rule) + "(101, 1, 1, 'OTHER     ', 'T', '700', null, null, 'a', 1)",
                   QString::fromLatin1(rule) + "(102, 1, 1, 'LC', 'I', '050', null, null, 'a', 1)",
                   "insert into CALL_NUMBER_PRIORITY (PRIORITY_NUMBER, TAG) values (2, '090')"});
  const QString rules =
      QStringLiteral("select ID_TYPE, RULE_NUMBER, LINE_NUMBER, INDEX_NAME || '|' || IO, TAG, IND1, "
                     "IND2, SUBFIELDS, MODIFIED_BY from INDEX_RULES order by 1, 4, 2, 3");
  struct TCase {
    TCPCopy family;
    QStringList after;
  };
  const QString other = QStringLiteral("101|1|1|OTHER     |T|700|NULL|NULL|a|1");
  const QString zTags[] = {QStringLiteral("101|1|1|ZTAG      |T|600|1|0|ax|4"),
                           QStringLiteral("101|1|2|ZTAG      |T|610|NULL|NULL|a|4")};
  const QString otherType = QStringLiteral("102|1|1|LC|I|050|NULL|NULL|a|1");
  const TCase cases[] = {
      {FamilyCopy<TCPTagsIndexedForZSearch>(),
       {"101|9|1|OLD|I|099|NULL|NULL|a|1", other, "101|1|6|UDC       |T|675|NULL|NULL|a|1", zTags[0],
        zTags[1], otherType}},
      {FamilyCopy<TCPTagsIndexedForUDCSearch>(),
       {"101|9|1|OLD|I|099|NULL|NULL|a|1", other, "101|1|1|UDC       |T|080|NULL|NULL|a|4", zTags[0],
        zTags[1], otherType}},
      // The tag "50" arrives as "050".
      {FamilyCopy<TCPCallNumberIndexAndPriority>(),
       {"101|1|1|LC|I|050|0|NULL|ab|4", "101|2|1|LC|O|090|NULL|NULL|a|4", other,
        "101|1|1|UDC       |T|080|NULL|NULL|a|4", zTags[0], zTags[1], otherType}},
  };
  for (const TCase &c : cases) {
    copy(c.family);
    EXPECT_EQ(target(rules), c.after) << target(rules).join('\n').toStdString();
  }
  EXPECT_EQ(target("select PRIORITY_NUMBER, TAG, MODIFIED_BY from CALL_NUMBER_PRIORITY"),
            QStringList{"1|050|77"});
  EXPECT_EQ(target("select INDEX_NAME, USE_ATTRIBUTE from INDEX_NAME_ATTRIBUTES"), QStringList{"LC|16"});
}

TEST_F(FamilyCopiersTest, TagsToBeDeletedTakeIdsOfTheTargetsOwnSequence)
{
  FSource.Execute(
      {"insert into TAGS_TO_BE_DELETED (TAG_ID, TAG, FIRST_INDICATOR, SECOND_INDICATOR, SUBFIELDS, "
       "INCOMING_003, MODIFIED_BY) values (1, 245, '1', null, 'ab', 'OCoLC', 4)",
       "insert into TAGS_TO_BE_DELETED (TAG_ID, TAG, MODIFIED_BY) values (2, 9, 4)"});
  FTarget.Execute({"insert into TAGS_TO_BE_DELETED (TAG_ID, TAG) values (5, 500)"});
  // The target's sequence has run ahead of the source's; the main session's database is neither.
  for (int i = 0; i < 40; ++i)
    FTarget.Rows(QStringLiteral("select GENERIC_SEQ.NEXTVAL from dual"));
  FSource.Rows(QStringLiteral("select GENERIC_SEQ.NEXTVAL from dual"));
  copy(FamilyCopy<TCPTagsToBeDeleted>());
  const QStringList copied =
      target("select TAG_ID, TAG, FIRST_INDICATOR, SECOND_INDICATOR, SUBFIELDS, INCOMING_003, "
             "MODIFIED_BY from TAGS_TO_BE_DELETED order by TAG");
  ASSERT_EQ(copied.size(), 2);
  EXPECT_TRUE(copied[0].endsWith("|9|NULL|NULL|NULL|NULL|4")) << copied[0].toStdString();
  EXPECT_TRUE(copied[1].endsWith("|245|1|NULL|ab|OCoLC|4")) << copied[1].toStdString();
  for (const QString &row : copied)
    EXPECT_GT(row.section('|', 0, 0).toInt(), 40) << row.toStdString();
  EXPECT_EQ(target("select count(*) from TAGS_TO_BE_DELETED where TIMESTAMP is null"), QStringList{"0"});
}

TEST_F(FamilyCopiersTest, FormatFiltersCategoriesAndStringsAreCopiedWhereTheyBelong)
{
  // Both hold the institutions the rows name.
  for (const TTestDatabase *database : {&FSource, &FTarget})
    database->Execute({"insert into INSTITUTION (INSTITUTION_ID, INSTITUTION_SYMBOL) values (1, 'MAIN')",
                       "insert into INSTITUTION (INSTITUTION_ID, INSTITUTION_SYMBOL) values (2, 'BRANCH')"});
  const QString data = QStringLiteral("00132nzx  2200061   4500").repeated(300);
  TOracleQuery insert;
  insert.SetSession(&FSourceSession);
  insert.SQL().Add(
      QStringLiteral("insert into ISO_2709_LONG_PARAMS values (8000, 300, 1, 1, '100', ' ', :Data)"));
  insert.DeclareVariable(QStringLiteral("Data"), otLong);
  insert.SetVariable(QStringLiteral("Data"), data);
  insert.Execute();
  FSourceSession.Commit();
  FSource.Execute(
      {"insert into ISO_2709_LONG_PARAMS values (8000, 300, 2, 1, '245', 'a', 'b')",
       "insert into ISO_2709_LONG_PARAMS values (8001, 300, 1, 1, '100', ' ', 'not a filter')",
       "insert into PURCHASE_REQUEST_CAT (CATEGORY_ID, CATEGORY_NAME, INSTITUTION_ID, MODIFIED_BY) values "
       "(1, '  Books "
       " ', 1, 4)",
       "insert into PURCHASE_REQUEST_CAT (CATEGORY_ID, CATEGORY_NAME, INSTITUTION_ID, MODIFIED_BY) values "
       "(2, 'Other', "
       "2, 4)",
       "insert into SYSTEM_STRING (STRING_ID, PARAMETER_ID, STRING_VALUE, MODIFIED_BY) values (900, 3, "
       "'650651', 4)",
       "insert into SYSTEM_STRING (STRING_ID, PARAMETER_ID, INSTITUTION_ID, STRING_VALUE, MODIFIED_BY) "
       "values "
       "(901, 12, 1, 'ldap://a', 4)",
       // A row whose id is a parameter's number is no row of that parameter.
       "insert into SYSTEM_STRING (STRING_ID, PARAMETER_ID, STRING_VALUE) values (13, 40, 'unrelated')"});
  FTarget.Execute(
      {"insert into ISO_2709_LONG_PARAMS values (8000, 300, 9, 9, '999', 'z', 'old')",
       "insert into ISO_2709_LONG_PARAMS values (8000, 301, 1, 1, '100', 'a', 'kept')",
       "insert into PURCHASE_REQUEST_CAT (CATEGORY_ID, CATEGORY_NAME, INSTITUTION_ID) values (3, "
       "'Deleted in the source', 1)",
       "insert into SYSTEM_STRING (STRING_ID, PARAMETER_ID, STRING_VALUE) values (3, 41, 'other')",
       "insert into SYSTEM_STRING (STRING_ID, PARAMETER_ID, STRING_VALUE) values (500, 3, '600')"});
  for (const TCPCopy &family :
       {FamilyCopy<TCPopacFormatFilters>(), FamilyCopy<TCPACQPurchaseRequestCategories>(),
        FamilyCopy<TCPNewHeadingMessage>(), FamilyCopy<TCPLDAPOptions>()})
    copy(family);
  EXPECT_EQ(target("select ID, IDTYPE, FIELD_SEQUENCE, SUBFIELD_SEQUENCE, FIELD_TAG, SUBFIELD_CODE from "
                   "ISO_2709_LONG_PARAMS order by 1, 2, 3"),
            QStringList({"8000|300|1|1|100| ", "8000|300|2|1|245|a", "8000|301|1|1|100|a"}));
  EXPECT_EQ(
      target("select SUBFIELD_DATA from ISO_2709_LONG_PARAMS where FIELD_SEQUENCE = 1 and IDTYPE = 300"),
      QStringList{data});
  EXPECT_EQ(
      target("select CATEGORY_ID, CATEGORY_NAME, INSTITUTION_ID, MODIFIED_BY from PURCHASE_REQUEST_CAT order "
             "by 1"),
      QStringList({"1|Books|1|4", "3|Deleted in the source|1|NULL"}));
  // The message's row keeps its id in the target; the LDAP row, new there, takes one of the target's.
  EXPECT_EQ(
      target("select STRING_ID, PARAMETER_ID, INSTITUTION_ID, STRING_VALUE, MODIFIED_BY from SYSTEM_STRING "
             "where PARAMETER_ID <> 12 order by 1"),
      QStringList({"3|41|NULL|other|NULL", "500|3|NULL|650651|77"}));
  EXPECT_EQ(
      target("select INSTITUTION_ID, STRING_VALUE, MODIFIED_BY from SYSTEM_STRING where PARAMETER_ID = 12 "
             "and STRING_ID not in (901, 3, 500)"),
      QStringList{"1|ldap://a|77"});
  // A heading per family (the lines below them tell how the databases numbered the categories).
  EXPECT_EQ(FForm.Report.PageLines().filter(QRegularExpression("^<li><Font Color='BLACK'>")).size(), 4);
}

namespace {

// Every copy of every node, as a run with every node ticked makes them, from the demo database into
// the target; the nodes of every edition are copied, so that each family is.
class FamilyCopiersFromDemoTest : public FamilyCopiersTest {
protected:
  explicit FamilyCopiersFromDemoTest(TTestDatabase::TKind targetKind = TTestDatabase::Schema)
      : FamilyCopiersTest(TTestDatabase::Demo, targetKind)
  {
    // The country list is no parameter the copy carries: an empty target holds the source's, as a
    // database of the same library system does (a staff user of a country the target lacks is
    // refused by its key).
    if (targetKind != TTestDatabase::Schema)
      return;
    QStringList countries;
    for (const QString &values : FSource.Rows(
             "select ISO_COUNTRY_ID || ', ''' || ISO_COUNTRY_CODE || ''', ''' || ISO_COUNTRY_NAME || "
             "'''' from ISO_COUNTRY_CODE"))
      countries
          << "insert into ISO_COUNTRY_CODE (ISO_COUNTRY_ID, ISO_COUNTRY_CODE, ISO_COUNTRY_NAME) values (" +
                 values + ")";
    FTarget.Execute(countries);
  }

  // Gives the database a row in each table a copy writes that the demo leaves empty, each naming
  // the demo's rows, so that every family has rows to copy; answers the tables.
  static QStringList fillTheDemosEmptyTables(const TTestDatabase &database)
  {
    const QStringList rows = {
        "insert into ASR_PROCESSING_SCHEDULE (PATTERN_ID, PROCESSING_DAY, PROCESSING_TIME) values (1, 2, "
        "sysdate)",
        "insert into ASR_ROUTE_WAYSTATION (ROUTE_ID, WAYSTATION_ID, POSITION) values (901, 10001, 1)",
        "insert into INSTITUTION_LOCATION (INSTITUTION_ID, LOCATION_ID, LOCATION_ORDER) values (1, 10001, 1)",
        "insert into LOCATION_PATRON_LIMIT (LOCATION_ID, PATRON_TYPE_ID, REGULAR_LIMIT, USER_ID) values "
        "(10000, 'ADULT', 5, 1)",
        "insert into LPI_RECALLED_FINE (LOCATION_ID, PATRON_TYPE_ID, ITEM_CLASS_ID, START_PERIOD, FINE) "
        "values (10000, 'ADULT', 1, 1, 50)",
        "insert into LPI_RECALLED_NOTICE (LOCATION_ID, PATRON_TYPE_ID, ITEM_CLASS_ID, NOTICE_NUMBER, "
        "COMMUNICATION_PREFERENCE) values (10000, 'ADULT', 1, 1, 1)",
        "insert into PATRON_TYPE_PRIORITY (INSTITUTION_ID, PATRON_TYPE_ID, PATRON_TYPE_ORDER) values (1, "
        "'CHILD', 1)",
        "insert into USER_PERMISSION (USER_ID, PERMISSION_ID, VALUE) values (1, 'cataloging', 1)",
        "insert into USER_ALLOWED_SEARCHES (USER_ID, SEARCH_ID, VALUE) values (1, 2, 1)",
        "insert into USER_VISUAL_PERMISSION (USER_ID, PERMISSION_ID, VALUE) values (1, 2, 1)",
        "insert into STATE_USER_PERMISSION (USER_ID, STATE_ID, VALUE) values (1, 3, 1)",
        "insert into COURSE (VALUE_ID, CODE, DESCRIPTION) values (20, 'HIST', 'History')",
        "insert into TUTOR (VALUE_ID, CODE, DESCRIPTION) values (30, 'TUT', 'Tutor')",
        "insert into KW_RULE_UNIMARC_FIXED (USE_ATTRIBUTE, FIELD_TAG, FIELD_SUBFIELD, FIELD_OFFSET, "
        "FIELD_SIZE) values (59, 100, 'a', 9, 4)",
        "insert into KW_RULE_UNIMARC_VARIABLE_FIELD (USE_ATTRIBUTE, FIELD_TAG, SUBFIELD_LIST) values (59, "
        "200, 'a')"};
    database.Execute(rows);
    QStringList tables;
    for (const QString &row : rows)
      tables << row.section(QLatin1Char(' '), 2, 2);
    return tables;
  }

  // Runs the copies in the run's order, each inside a savepoint of its own as the run does, and
  // commits; answers the copies that failed, each with its reason.
  QStringList copyEverything()
  {
    FForm.UseDefaultUserId = false;
    for (const char *constraint :
         {"FK2User_Deny_Login_Location", "FK1_Item_Status", "FK1_Groups", "FK2_Users", "XFK2_Patron_Type",
          "FK1_INSTITUTION", "FK2_INSTITUTION", "FK3_INSTITUTION", "FK4_INSTITUTION", "FK5_INSTITUTION",
          "FK6_INSTITUTION", "FK7_INSTITUTION"})
      exec(QStringLiteral("set constraint dbadmin.%1 deferred").arg(QLatin1String(constraint)));
    QStringList failed;
    for (const TCPSection &section : CopySections())
      for (const TCPSectionNode &entry : section.Nodes) {
        const auto node =
            std::find_if(ParameterNodeDefs().begin(), ParameterNodeDefs().end(),
                         [&](const TCPNodeDef &def) { return entry.Key == QLatin1String(def.Key); });
        EXPECT_NE(node, ParameterNodeDefs().end()) << entry.Key.toStdString();
        if (node == ParameterNodeDefs().end())
          continue;
        for (const TCPCopy &copy : entry.Copies.empty() ? node->Copies : entry.Copies) {
          std::unique_ptr<TCPGenericParam> copier = copy.MakeCopier(FForm);
          FTargetSession.Savepoint(QStringLiteral("COPY"));
          try {
            copier->Copy(FSourceSession, FTargetSession);
          } catch (const std::exception &e) {
            failed << entry.Key + QLatin1Char(' ') + copier->Name + QStringLiteral(": ") +
                          QString::fromUtf8(e.what());
            FTargetSession.RollbackToSavepoint(QStringLiteral("COPY"));
          }
          ++FCopies;
        }
      }
    exec(QStringLiteral("begin dba_util.Refresh_Sequences; end;"));
    FTargetSession.Commit();
    return failed;
  }
  void exec(const QString &sql)
  {
    TOracleQuery query;
    query.SetSession(&FTargetSession);
    query.SQL().Add(sql);
    query.Execute();
  }
  // The rows of every table of the source that the target lacks: a row is held when the target
  // has its primary key, or a row of the same values but for the key (a copy that numbers the rows
  // by the target's own sequence), the user and time stamps, long texts aside. Only the given
  // tables when there are any.
  QStringList sourceRowsTheTargetLacks(const QStringList &only = {})
  {
    QStringList lacking;
    const QStringList tables =
        !only.isEmpty() ? only
                        : FSource.Rows(QStringLiteral("select distinct TABLE_NAME from ALL_TAB_COLUMNS where "
                                                      "TABLE_NAME not like 'QUARNELL%' order by 1"));
    for (const QString &table : tables) {
      const QStringList keys = FSource.Rows(
          QStringLiteral("select c.COLUMN_NAME from ALL_CONS_COLUMNS c, ALL_CONSTRAINTS k where "
                         "k.TABLE_NAME = '%1' and k.CONSTRAINT_TYPE = 'P' and c.CONSTRAINT_NAME = "
                         "k.CONSTRAINT_NAME order by c.POSITION")
              .arg(table));
      QStringList content;
      for (const QString &column :
           FSource.Rows(QStringLiteral("select COLUMN_NAME from ALL_TAB_COLUMNS where TABLE_NAME = '%1' and "
                                       "COLUMN_NAME not in ('TIMESTAMP', 'MODIFIED_BY', 'USER_ID') and "
                                       "DATA_TYPE not in ('LONG', 'CLOB') order by COLUMN_ID")
                            .arg(table)))
        if (!keys.contains(column))
          content << column;
      const auto select = [&](const QStringList &columns) {
        return QStringLiteral("select %1 from %2 order by %3")
            .arg(columns.join(QStringLiteral(", ")), table,
                 (keys.isEmpty() ? content : keys).join(QStringLiteral(", ")));
      };
      const QStringList sourceKeys = keys.isEmpty() ? QStringList() : FSource.Rows(select(keys));
      const QStringList sourceContent = content.isEmpty() ? QStringList() : FSource.Rows(select(content));
      const QStringList targetKeys = keys.isEmpty() ? QStringList() : target(select(keys));
      const QStringList targetContent = content.isEmpty() ? QStringList() : target(select(content));
      const qsizetype count = keys.isEmpty() ? sourceContent.size() : sourceKeys.size();
      for (qsizetype i = 0; i < count; ++i) {
        const bool held = (!keys.isEmpty() && targetKeys.contains(sourceKeys[i])) ||
                          (!content.isEmpty() && targetContent.contains(sourceContent[i]));
        if (!held)
          lacking << table + QStringLiteral(": ") + (keys.isEmpty() ? sourceContent[i] : sourceKeys[i]);
      }
    }
    return lacking;
  }
  QStringList redLines() const { return reportLines("RED"); }
  // The report's lines of the source rows the target refused, each naming its table and row, but
  // for the refusals the copy prescribes into a target without acquisition accounts (no copy
  // writes FUND_ACCOUNT): a distribution group's accounts, the fee types and the tax types.
  QStringList unexpectedRefusals(bool targetWithoutAccounts) const
  {
    const QString refusal = QStringLiteral("Unable to insert row into ");
    QStringList refused;
    for (const QString &line : reportLines("BLUE")) {
      if (!line.contains(refusal))
        continue;
      const bool prescribed =
          targetWithoutAccounts &&
          std::any_of(std::begin(accountTables), std::end(accountTables), [&](const char *table) {
            return line.contains(
                refusal + QLatin1String(table) +
                QStringLiteral("\r\n Acquisition Accounts need  to be configured first! \r\n"));
          });
      if (!prescribed)
        refused << line;
    }
    return refused;
  }
  static constexpr const char *accountTables[] = {"DISTRIBUTION_GROUP_ACCOUNT", "INVOICE_FEE_TYPE",
                                                  "INVOICE_TAX_TYPE"};

  int FCopies = 0;
};

class FamilyCopiersIntoDemoTest : public FamilyCopiersFromDemoTest {
protected:
  FamilyCopiersIntoDemoTest() : FamilyCopiersFromDemoTest(TTestDatabase::Demo) {}
};

} // namespace

// Every family copies the demo database into an empty one, none of them failing.
TEST_F(FamilyCopiersFromDemoTest, EveryFamilyCopiesTheDemoDatabase)
{
  // The target holds the demo's institutions, which the families' parameters and views name (a row
  // naming one the target lacks is not copied).
  QStringList institutions;
  for (const QString &values :
       FSource.Rows("select INSTITUTION_ID || ', ''' || INSTITUTION_SYMBOL || '''' from INSTITUTION"))
    institutions << "insert into INSTITUTION (INSTITUTION_ID, INSTITUTION_SYMBOL) values (" + values + ")";
  FTarget.Execute(institutions);
  // Users and groups first, as a run copies them: the other families map their user ids. Their
  // libraries come later, which the run's deferred constraints allow.
  FForm.UseDefaultUserId = false;
  for (const char *constraint : {"FK1_Groups", "FK2_Users", "FK2User_Deny_Login_Location"}) {
    TOracleQuery defer;
    defer.SetSession(&FTargetSession);
    defer.SQL().Add(QStringLiteral("set constraint dbadmin.%1 deferred").arg(QLatin1String(constraint)));
    defer.Execute();
  }
  const std::vector<TCPCopy> families = {FamilyCopy<TCPUsersGroups>(),
                                         FamilyCopy<TCPLocationNames>(),
                                         FamilyCopy<TCPCheckOutLimits>(),
                                         FamilyCopy<TCPRequestGroups>(),
                                         FamilyCopy<TCPDistributionGroups>(),
                                         FamilyCopy<TCPAcqLibraries>(),
                                         FamilyCopy<TCPTaxes>(),
                                         FamilyCopy<TCPSAPCodes>(),
                                         FamilyCopy<TCPLanguageCodes>(),
                                         FamilyCopy<TCPLCCountryCodes>(),
                                         FamilyCopy<TCPRecordValidation>(),
                                         FamilyCopy<TCPacqEdifactNoteCodes>(),
                                         FamilyCopy<TCPacqEnrichedType>(),
                                         FamilyCopy<TCPacqShippingMethods>(),
                                         FamilyCopy<TCPacqSourceOfSelection>(),
                                         FamilyCopy<TCPDeleteReasons>(),
                                         FamilyCopy<TCPCircAcctNotes>(),
                                         FamilyCopy<TCPMultipleSubjectHeadings>(),
                                         FamilyCopy<TCPAdditionalAccessPoints>(),
                                         FamilyCopy<TCPacqBasicOptions>(),
                                         FamilyCopy<TCPCircBasicOptions>(),
                                         FamilyCopy<TCPCatBasicOptions>(),
                                         FamilyCopy<TCPOpacBasicOptions>(),
                                         FamilyCopy<TCPASRGlobalOptions>(),
                                         FamilyCopy<TCPglobPasswordManagement>(),
                                         FamilyCopy<TCPPatronCatalogingOptions>(),
                                         FamilyCopy<TCPCircNotificationOptions>(),
                                         FamilyCopy<TCPAcqBindingOptions>(),
                                         FamilyCopy<TCPOpacViews>(),
                                         FamilyCopy<TCPKeywordIndex>(),
                                         FamilyCopy<TCPCallNumberIndexAndPriority>(),
                                         FamilyCopy<TCPTagsIndexedForZSearch>(),
                                         FamilyCopy<TCPTagsIndexedForUDCSearch>(),
                                         FamilyCopy<TCPTagsToBeDeleted>(),
                                         FamilyCopy<TCPNewHeadingMessage>(),
                                         FamilyCopy<TCPLDAPOptions>(),
                                         FamilyCopy<TCPACQPurchaseRequestCategories>(),
                                         FamilyCopy<TCPopacFormatFilters>()};
  QStringList names;
  QStringList failed;
  for (const TCPCopy &family : families) {
    std::unique_ptr<TCPGenericParam> copier = family.MakeCopier(FForm);
    FTargetSession.Savepoint(QStringLiteral("FAMILY"));
    try {
      copier->Copy(FSourceSession, FTargetSession);
    } catch (const std::exception &e) {
      failed << copier->Name + QStringLiteral(": ") + QString::fromUtf8(e.what());
      FTargetSession.RollbackToSavepoint(QStringLiteral("FAMILY"));
    }
    names << copier->Name;
  }
  EXPECT_EQ(names.removeDuplicates(), 0);
  EXPECT_EQ(names.size(), 38);
  EXPECT_EQ(failed, QStringList());
  // The demo's rows arrived.
  EXPECT_EQ(target("select count(*) from SELVAR_VIEW"), FSource.Rows("select count(*) from SELVAR_VIEW"));
  EXPECT_EQ(target("select USER_NAME from USERS order by 1"),
            FSource.Rows("select USER_NAME from USERS order by 1"));
  EXPECT_EQ(target("select count(*) from ISO_2709_LONG_PARAMS"), QStringList{"1"});
}

// Every copy of every node takes the demo database into an empty one. A location-patron-item cell
// that names a block code and a library date category arrives too: the block codes and the
// categories are copied before the cells. An item class
// of a group arrives, and the rows that name the item class with it: the groups are copied before
// the item classes. The institutions' enriched data field types arrive: the types are copied
// before the acquisitions basic options. No row is refused but the accounts' rows, which an empty
// target cannot take.
TEST_F(FamilyCopiersFromDemoTest, EveryCopyTakesTheDemoDatabaseIntoAnEmptyOne)
{
  ASSERT_EQ(FSource.Rows("select count(*) from ITEM_CLASS where GROUP_ID is not null"), QStringList{"2"});
  FSource.Execute(
      {"update LOCATION_PATRON_ITEM set CONVERT_FINE_TO_BLOCK_CODE = '60', REGULAR_FIXED_CATEGORY = 101"});
  const QStringList filled = fillTheDemosEmptyTables(FSource);
  EXPECT_EQ(copyEverything(), QStringList());
  EXPECT_EQ(redLines(), QStringList());
  const QStringList refused = unexpectedRefusals(true);
  EXPECT_TRUE(refused.isEmpty()) << refused.join(QLatin1Char('\n')).toStdString();
  // The groups arrived: their accounts were refused for the accounts alone.
  EXPECT_EQ(sourceRowsTheTargetLacks(filled + QStringList{"DISTRIBUTION_GROUP"}), QStringList());
  // Of the accounts' tables the target holds the rows that name no account.
  for (const char *table : accountTables) {
    const QString sql =
        QStringLiteral("select count(*) from %1 where INTERNAL_ACCT_ID is null").arg(QLatin1String(table));
    EXPECT_EQ(target(QStringLiteral("select count(*) from %1").arg(QLatin1String(table))), FSource.Rows(sql))
        << table;
  }
  EXPECT_GT(FCopies, 100);
  EXPECT_EQ(target("select count(*) from SELVAR_VIEW"), FSource.Rows("select count(*) from SELVAR_VIEW"));
  EXPECT_EQ(target("select USER_NAME from USERS order by 1"),
            FSource.Rows("select USER_NAME from USERS order by 1"));
  EXPECT_EQ(target("select count(*) from ISO_2709_LONG_PARAMS"), QStringList{"1"});
  EXPECT_EQ(target("select CONVERT_FINE_TO_BLOCK_CODE, REGULAR_FIXED_CATEGORY from LOCATION_PATRON_ITEM"),
            QStringList{"60|101"});
}

// A target that holds the source's rows keeps every one of them, the rows no copy writes (a user
// template's groups) too.
TEST_F(FamilyCopiersIntoDemoTest, EveryCopyKeepsEveryRowOfATargetThatHoldsTheSources)
{
  ASSERT_EQ(target("select TEMPLATE_ID, GROUP_ID from USER_GROUP_TEMPLATE"), QStringList{"1|1"});
  fillTheDemosEmptyTables(FSource);
  fillTheDemosEmptyTables(FTarget);
  EXPECT_EQ(copyEverything(), QStringList());
  EXPECT_EQ(redLines(), QStringList());
  const QStringList refused = unexpectedRefusals(false);
  EXPECT_TRUE(refused.isEmpty()) << refused.join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(sourceRowsTheTargetLacks(), QStringList());
  EXPECT_EQ(target("select TEMPLATE_ID, GROUP_ID from USER_GROUP_TEMPLATE"), QStringList{"1|1"});
}

// A target with rows of its own takes the source's rows, those of the tables the demo leaves empty
// too, and keeps its own that are still in use:
// a printer and a request slip code a location of its own uses, a template's link to a group the
// copy brings again.
TEST_F(FamilyCopiersIntoDemoTest, EveryCopyKeepsTheTargetsOwnRowsInUse)
{
  FTarget.Execute(
      {"insert into ASR_PRINTER (PRINTER_ID, NAME, DESTINATION) values (950, 'Annex Printer', 'lp5')",
       "insert into REQUEST_SLIP_CODE (CODE_ID, CODE_TEXT) values (950, 'ANNEX')",
       "insert into LOCATION (LOCATION_ID, NAME, INSTITUTION_ID, LOCATION_ORDER) values (95000, 'Annex', 1, "
       "95000)",
       "insert into LOCATION_VALUES (LOCATION_ID, ASR_PRINTER, ASR_SLIP_CODE_ID) values (95000, 950, 950)",
       "insert into USER_TEMPLATE (TEMPLATE_ID, TEMPLATE_NAME) values (2, 'Annex staff')",
       "insert into USER_GROUP_TEMPLATE (TEMPLATE_ID, GROUP_ID) values (2, 1)"});
  fillTheDemosEmptyTables(FSource);
  EXPECT_EQ(copyEverything(), QStringList());
  EXPECT_EQ(redLines(), QStringList());
  const QStringList refused = unexpectedRefusals(false);
  EXPECT_TRUE(refused.isEmpty()) << refused.join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(sourceRowsTheTargetLacks(), QStringList());
  EXPECT_EQ(target("select TEMPLATE_ID, GROUP_ID from USER_GROUP_TEMPLATE order by 1"),
            QStringList({"1|1", "2|1"}));
  EXPECT_EQ(target("select PRINTER_ID from ASR_PRINTER where PRINTER_ID = 950"), QStringList{"950"});
  EXPECT_EQ(target("select CODE_ID from REQUEST_SLIP_CODE where CODE_ID = 950"), QStringList{"950"});
}
