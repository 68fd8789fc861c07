/*
 * Checks how tag permissions are encoded as single numbers, when a list of them is valid, and how
 * group and user managers load and save them. The first two tests work in memory; the rest log a
 * session on to a test database, insert rows with plain SQL, run a manager and compare the tables
 * or the loaded list as text. One entry covers a tag, a value and several record types, while the
 * tables hold one row per record type, so loading merges rows and saving splits entries. The value
 * 7 marks a user's row that takes its value from the user's groups.
 */
#include "users/TagPermissions.h"
#include "foundation/StdTypedList.h"
#include "platform/oracle/Query.h"
#include "platform/oracle/Session.h"
#include "tests/support/Printers.h"
#include "tests/support/db/TestDatabase.h"

#include <gtest/gtest.h>

namespace {

// Runs each value both ways: decoded by the factory, then encoded again by the object and by the
// free function. Value 5, for example, gives Add and Edit without Delete, and those flags give 5
// again.
TEST(TagPermission, ValuesDecodeAndEncodeAsStored)
{
  struct Case {
    int value;
    bool add, edit, del;
  } cases[] = {{0, false, false, true}, {1, false, true, false}, {2, false, true, true},
               {3, true, false, false}, {4, true, false, true},  {5, true, true, false},
               {6, true, true, true}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.value);
    const ITagPermissionPtr p = TTagPermissionFactory::Create(3, "245", c.value);
    EXPECT_EQ(p->GetDisallowAdd(), c.add);
    EXPECT_EQ(p->GetDisallowEdit(), c.edit);
    EXPECT_EQ(p->GetDisallowDelete(), c.del);
    EXPECT_FALSE(p->GetInherit());
    EXPECT_EQ(p->GetValue(), c.value);
    EXPECT_EQ(TagPermissionValue(c.add, c.edit, c.del), c.value);
  }
  // 7 inherits; decoded like any other value it is above 2 and in neither the Edit nor the Delete set.
  const ITagPermissionPtr inherit = TTagPermissionFactory::Create(3, "245", 7);
  EXPECT_TRUE(inherit->GetInherit());
  EXPECT_EQ(inherit->GetValue(), 7);
  EXPECT_TRUE(inherit->GetDisallowAdd());
  EXPECT_FALSE(inherit->GetDisallowEdit());
  EXPECT_FALSE(inherit->GetDisallowDelete());
  // Clearing the inherit mark leaves the three flags as 7 had decoded them, so the value is now
  // computed from Add alone.
  inherit->SetInherit(false);
  EXPECT_EQ(inherit->GetValue(), 3) << "Disallow Add only";

  // No prohibition at all stores 0, which reads back as Disallow Delete.
  const ITagPermissionPtr none = TTagPermissionFactory::Create(3, "245", 6);
  // Starting from 6, where all three flags are set, means each of them has to be cleared to reach
  // the state without prohibitions.
  none->SetDisallowAdd(false);
  none->SetDisallowEdit(false);
  none->SetDisallowDelete(false);
  EXPECT_EQ(none->GetValue(), 0);
  EXPECT_TRUE(TTagPermissionFactory::Create(3, "245", none->GetValue())->GetDisallowDelete());
}

// A list of permissions from "tag:value:record types" entries.
IListPtr listOf(std::initializer_list<const char *> entries, int owner = 4)
{
  IListPtr list = TStdTypedListFactory::CreateList<ITagPermission>();
  for (const char *entry : entries) {
    // "245:6:1,2" splits into tag, value and record type codes. An entry needs at least one colon
    // because the second part is read unconditionally; a missing third part just reads as empty.
    const QStringList parts = QString::fromLatin1(entry).split(u':');
    const ITagPermissionPtr p = TTagPermissionFactory::Create(owner, parts[0], parts[1].toInt());
    // "none" converts to 0, which would decode as Disallow Delete. The flags are cleared by hand
    // because no number decodes to an entry that prohibits nothing.
    if (parts[1] == "none") {
      p->SetDisallowAdd(false);
      p->SetDisallowEdit(false);
      p->SetDisallowDelete(false);
    }
    // Empty parts must be skipped: "245:6:" should give an entry without record types, but an
    // empty code would convert to 0, which is a real record type.
    for (const QString &code : parts.value(2).split(u',', Qt::SkipEmptyParts))
      p->AddRecordType(TagRecordType::Name(code.toInt()), code.toInt());
    list->Add(p);
  }
  return list;
}

// Overlap is judged per tag as written. "245" may appear twice with types 0 and 1,2, but not with
// 0,1 and 3,1, which share 1; "1xx" and "100" may share a type although the pattern covers the
// tag.
TEST(TagPermission, ListsAreValidWithGoodTagsRecordTypesFlagsAndNoSharedRecordType)
{
  const ITagPermissionsManagerPtr manager = TTagPermissionsManagerFactory::CreateGroupManager(nullptr, 1, 1);
  struct Case {
    std::initializer_list<const char *> entries;
    bool valid;
  } cases[] = {
      {{}, true},
      {{"1xx:6:1", "24x:0:1", "245:5:0", "245:1:1,2"}, true},
      {{"X45:6:1"}, false},
      {{"2X5:6:1"}, false},
      {{"a45:6:1"}, false},
      {{"2455:6:1"}, false},
      {{"24:6:1"}, false},
      {{"245:6:"}, false},
      {{"245:none:1"}, false},
      {{"245:6:0,1", "100:6:1", "245:2:3,1"}, false},
      {{"1xx:6:1", "100:6:1"}, true},
  };
  for (const Case &c : cases) {
    const IListPtr list = listOf(c.entries);
    SCOPED_TRACE(list->Count());
    // The first entry names the failing case; the size check keeps the empty list from being
    // dereferenced.
    EXPECT_EQ(manager->IsValid(list), c.valid) << (c.entries.size() ? *c.entries.begin() : "empty");
  }
  EXPECT_EQ(ItemAs<ITagPermission>(listOf({"245:5:0,1,3"})->BeginIterator())->GetRecordTypesText(),
            "Authority, Bibliographic, Patron");
}

// Gives each test a fresh database with two overlapping groups: user 10 is in group 4, user 11 in
// groups 4 and 5, user 12 in group 5 only.
class TagPermissionsDbTest : public testing::Test {
protected:
  TagPermissionsDbTest()
  {
    // The logon has to come first, since exec runs its statements on this session.
    Database.LogOn(Session);
    exec({"insert into GROUPS (GROUP_ID, GROUP_NAME) values (4, 'Catalogers')",
          "insert into GROUPS (GROUP_ID, GROUP_NAME) values (5, 'Authorities')",
          "insert into USERS (USER_ID, USER_NAME, PRIMARY_GROUP) values (10, 'Ann', 4)",
          "insert into USERS (USER_ID, USER_NAME, PRIMARY_GROUP) values (11, 'Bob', 4)",
          "insert into USERS (USER_ID, USER_NAME, PRIMARY_GROUP) values (12, 'Cid', 5)",
          "insert into USER_GROUPS (USER_ID, GROUP_ID) values (10, 4)",
          "insert into USER_GROUPS (USER_ID, GROUP_ID) values (11, 4)",
          "insert into USER_GROUPS (USER_ID, GROUP_ID) values (11, 5)",
          "insert into USER_GROUPS (USER_ID, GROUP_ID) values (12, 5)"});
  }

  void exec(const QStringList &statements)
  {
    for (const QString &sql : statements) {
      TOracleQuery query;
      query.SetSession(&Session);
      query.SQL().Add(sql);
      query.Execute();
    }
    // Commits once after the loop, so the statements of one call are committed together.
    Session.Commit();
  }

  // The rows of a table as owner, tag, record type and value, in key order.
  QStringList rows(const QString &table, const QString &owner)
  {
    // Table and column names are put into the SQL text because identifiers cannot be bound as
    // parameters.
    return testsupport::Rows(
        Session, QStringLiteral("select %1, TAG, RECORD_TYPE, PERMISSION_VALUE from %2 order by 1, 2, 3")
                     .arg(owner, table));
  }

  // A loaded list as "tag/value/inherit/record types" entries.
  static QStringList shown(const IListPtr &list)
  {
    QStringList result;
    // The number is rebuilt from the flags, as GetValue would give 7 for an inheriting entry and
    // hide the group's value. An inherited 5 thus shows as "245/5/inherit/Authority".
    for (ITagPermission &p : TypedItems<ITagPermission>(list))
      result << QStringLiteral("%1/%2/%3/%4")
                    .arg(p.GetTag())
                    .arg(TagPermissionValue(p.GetDisallowAdd(), p.GetDisallowEdit(), p.GetDisallowDelete()))
                    .arg(p.GetInherit() ? "inherit" : "own")
                    .arg(p.GetRecordTypesText());
    return result;
  }

  // Declared before the session, so it is constructed first and destroyed last.
  testsupport::TTestDatabase Database;
  TOracleSession Session;
};

TEST_F(TagPermissionsDbTest, GroupSaveGivesMembersInheritingRowsAndKeepsTheirOwnValues)
{
  exec({// The group had 245 for authority and bibliographic records, and 650.
        "insert into TAG_PERMISSIONS_GROUP (GROUP_ID, TAG, RECORD_TYPE, PERMISSION_VALUE) values (4, '245', "
        "0, 6)",
        "insert into TAG_PERMISSIONS_GROUP (GROUP_ID, TAG, RECORD_TYPE, PERMISSION_VALUE) values (4, '245', "
        "1, 6)",
        "insert into TAG_PERMISSIONS_GROUP (GROUP_ID, TAG, RECORD_TYPE, PERMISSION_VALUE) values (4, '650', "
        "1, 6)",
        // Ann's own values: 245 bibliographic (the group keeps it), 245 holdings (a record type the
        // group never had), 650 bibliographic (a tag the group gives up); she inherited 245 authority.
        "insert into TAG_PERMISSIONS_USER (USER_ID, TAG, RECORD_TYPE, PERMISSION_VALUE) values (10, '245', "
        "1, 3)",
        "insert into TAG_PERMISSIONS_USER (USER_ID, TAG, RECORD_TYPE, PERMISSION_VALUE) values (10, '245', "
        "2, 1)",
        "insert into TAG_PERMISSIONS_USER (USER_ID, TAG, RECORD_TYPE, PERMISSION_VALUE) values (10, '650', "
        "1, 0)",
        "insert into TAG_PERMISSIONS_USER (USER_ID, TAG, RECORD_TYPE, PERMISSION_VALUE) values (10, '245', "
        "0, 7)",
        // Bob inherits 245 authority from his other group too.
        "insert into TAG_PERMISSIONS_GROUP (GROUP_ID, TAG, RECORD_TYPE, PERMISSION_VALUE) values (5, '245', "
        "0, 2)",
        "insert into TAG_PERMISSIONS_USER (USER_ID, TAG, RECORD_TYPE, PERMISSION_VALUE) values (11, '245', "
        "0, 7)",
        "insert into TAG_PERMISSIONS_USER (USER_ID, TAG, RECORD_TYPE, PERMISSION_VALUE) values (12, '245', "
        "0, 7)"});
  const ITagPermissionsManagerPtr manager = TTagPermissionsManagerFactory::CreateGroupManager(&Session, 4, 1);
  // The group now holds 245 for bibliographic and patron records and 1xx for authorities.
  manager->Save(listOf({"245:4:1,3", "1xx:0:0"}));
  Session.Commit();
  // Group 4's rows now match the saved list: 245 for type 0 and 650 are gone, and 245 for type 1
  // went from 6 to 4. Group 5's row is unaffected.
  EXPECT_EQ(rows("TAG_PERMISSIONS_GROUP", "GROUP_ID"),
            QStringList({"4|1xx|0|0", "4|245|1|4", "4|245|3|4", "5|245|0|2"}));
  // User 10 loses the inheriting row for 245 type 0, because group 4 dropped that pair and no
  // other group of hers has it. User 12, outside group 4, gains nothing.
  EXPECT_EQ(rows("TAG_PERMISSIONS_USER", "USER_ID"),
            QStringList({
                "10|1xx|0|7",
                "10|245|1|3", // her value of a pair the group still has
                "10|245|2|1", // her value of another record type
                "10|245|3|7",
                "10|650|1|0", // a tag the group gave up: untouched
                "11|1xx|0|7",
                "11|245|0|7", // still handed down by his other group
                "11|245|1|7",
                "11|245|3|7",
                "12|245|0|7",
            }));
  // The 245 rows for types 1 and 3 share the value 4, so they load as one entry.
  EXPECT_EQ(shown(manager->Load()), QStringList({"1xx/0/own/Authority", "245/4/own/Bibliographic, Patron"}));
}

TEST_F(TagPermissionsDbTest, GroupLoadKeepsOneTagOfDifferentValuesApart)
{
  exec({"insert into TAG_PERMISSIONS_GROUP (GROUP_ID, TAG, RECORD_TYPE, PERMISSION_VALUE) values (4, '245', "
        "1, 6)",
        "insert into TAG_PERMISSIONS_GROUP (GROUP_ID, TAG, RECORD_TYPE, PERMISSION_VALUE) values (4, '245', "
        "0, 1)"});
  const IListPtr list = TTagPermissionsManagerFactory::CreateGroupManager(&Session, 4, 1)->Load();
  QStringList permissions = shown(list);
  // Sorted so that the check does not depend on the order of two entries with the same tag.
  permissions.sort();
  EXPECT_EQ(permissions, QStringList({"245/1/own/Authority", "245/6/own/Bibliographic"}));
  EXPECT_TRUE(TTagPermissionsManagerFactory::CreateGroupManager(&Session, 4, 1)->IsValid(list));
}

TEST_F(TagPermissionsDbTest, UserLoadShowsTheGroupsValueOfInheritingRowsAndSaveWritesThemAsInheriting)
{
  exec({"insert into TAG_PERMISSIONS_GROUP (GROUP_ID, TAG, RECORD_TYPE, PERMISSION_VALUE) values (4, '245', "
        "0, 2)",
        "insert into TAG_PERMISSIONS_GROUP (GROUP_ID, TAG, RECORD_TYPE, PERMISSION_VALUE) values (4, '245', "
        "1, 0)",
        // Bob's other group holds 245 authority as well: the higher value counts.
        "insert into TAG_PERMISSIONS_GROUP (GROUP_ID, TAG, RECORD_TYPE, PERMISSION_VALUE) values (5, '245', "
        "0, 5)",
        "insert into TAG_PERMISSIONS_USER (USER_ID, TAG, RECORD_TYPE, PERMISSION_VALUE) values (11, '245', "
        "0, 7)",
        "insert into TAG_PERMISSIONS_USER (USER_ID, TAG, RECORD_TYPE, PERMISSION_VALUE) values (11, '245', "
        "1, 7)",
        "insert into TAG_PERMISSIONS_USER (USER_ID, TAG, RECORD_TYPE, PERMISSION_VALUE) values (11, '100', "
        "2, 3)",
        "insert into TAG_PERMISSIONS_USER (USER_ID, TAG, RECORD_TYPE, PERMISSION_VALUE) values (11, '100', "
        "3, 3)"});
  const ITagPermissionsManagerPtr manager = TTagPermissionsManagerFactory::CreateUserManager(&Session, 11, 1);
  const IListPtr list = manager->Load();
  // For 245 type 0 the groups hold 2 and 5, so 5 is shown; type 1 gets group 4's 0. The two rows
  // for 100 share the value 3 and merge.
  EXPECT_EQ(shown(list), QStringList({"100/3/own/Holdings, Patron", "245/5/inherit/Authority",
                                      "245/0/inherit/Bibliographic"}));
  // Owner 11 is passed because listOf otherwise creates entries for owner 4.
  list->Add(listOf({"650:6:1"}, 11)->Front());
  manager->Save(list);
  Session.Commit();
  // The inheriting entries were shown as 5 and 0 but are stored as 7 again, so later changes to
  // the group still reach the user. The merged entry for 100 is split back into two rows.
  EXPECT_EQ(rows("TAG_PERMISSIONS_USER", "USER_ID"),
            QStringList({"11|100|2|3", "11|100|3|3", "11|245|0|7", "11|245|1|7", "11|650|1|6"}));
}

} // namespace
