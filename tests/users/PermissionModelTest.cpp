/*
 * Checks how permission values are resolved, how permission rows become trees of nodes on pages,
 * and how changed values are written back. The value, image and marker tests call free functions
 * with literal inputs. The page tests fill pages from row vectors and compare them as the indented
 * text of outline(), so one comparison covers nesting, order, text and image. The last test is the
 * one that needs a database: it inserts owners and permissions, writes through TPermissionWriter,
 * commits, and reads the tables back in the same session.
 */
#include "users/PermissionModel.h"
#include "platform/oracle/Query.h"
#include "platform/oracle/Session.h"
#include "tests/support/Printers.h"
#include "tests/support/db/TestDatabase.h"

#include <gtest/gtest.h>

namespace {

// A page as indented lines "text [image]", two blanks per level.
QStringList outline(const TPermissionPage &page)
{
  QStringList lines;
  for (const TPermissionNode *node : page.Nodes()) {
    int depth = 0;
    // Root belongs to the page but is no visible level, so a node directly below it gets depth 0
    // and no indent.
    for (const TPermissionNode *p = node->Parent; p && p != &page.Root; p = p->Parent)
      ++depth;
    lines << QString(2 * depth, u' ') + QStringLiteral("%1 [%2]").arg(node->Text).arg(node->ImageIndex);
  }
  return lines;
}

TEST(PermissionModel, ValuesThatCountForAUser)
{
  // The first argument is the user's own value, the list those of his groups. An own 0 or 1
  // decides alone; 2 or a missing value leaves it to the groups, where one 1 beside a 0 is enough.
  EXPECT_EQ(EffectivePermissionValue(0, {1, 1}), 0);
  EXPECT_EQ(EffectivePermissionValue(1, {}), 1);
  EXPECT_EQ(EffectivePermissionValue(2, {0, 1}), 1);
  EXPECT_EQ(EffectivePermissionValue(std::nullopt, {0, 0}), 0);
  EXPECT_EQ(EffectivePermissionValue(2, {}), 0) << "a user in no group who inherits is denied";

  // For record states 2 is a result of its own, not a request to ask the groups. An own value
  // still wins; without one the largest group value counts, so {1, NULL, 2} gives 2.
  EXPECT_EQ(EffectiveStateValue(0, {2}), 0);
  EXPECT_EQ(EffectiveStateValue(std::nullopt, {1, std::nullopt, 2}), 2);
  EXPECT_EQ(EffectiveStateValue(std::nullopt, {std::nullopt}), 0) << "a NULL group value counts as 0";
  EXPECT_EQ(EffectiveStateValue(std::nullopt, {}), std::nullopt) << "no group row: no group value";
}

TEST(PermissionModel, ImagesAndPrintMarkers)
{
  // An own 0 or 1 is the image itself; an own 2 gives 2 plus the groups' value, so 2 with groups
  // at 1 is 3. The marker has Y for the granted images 1 and 3, and ! where the user's own value
  // decides. Image -1 gives five blanks, as wide as the other markers.
  struct Case {
    bool configurable;
    int userValue, groupsValue, image;
    const char *marker;
  } cases[] = {{true, 2, 1, 3, "[Y ] "},
               {true, 2, 0, 2, "[  ] "},
               {true, 1, 0, 1, "[Y!] "},
               {true, 0, 1, 0, "[ !] "},
               {false, 1, 1, -1, "     "}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.image);
    EXPECT_EQ(UserPermissionImageIndex(c.configurable, c.userValue, c.groupsValue), c.image);
    EXPECT_EQ(PermissionPrintMarker(c.image), c.marker);
  }
  EXPECT_EQ(PermissionImageIndex(true, 1), 1);
  EXPECT_EQ(PermissionImageIndex(true, 0), 0);
  EXPECT_EQ(PermissionImageIndex(false, 1), -1);
}

TEST(PermissionModel, OperationalPermissionsArePlacedByTheirDottedNames)
{
  // "a.bc" must not land under "a.b", because names match by whole parts between dots. "x.y.z" has
  // no "x.y" and is left out instead of being hung under "x". Image -1 marks top-level rows and
  // rows with children; the leaves below show their value.
  const std::vector<TOperationalPermissionRow> rows = {
      {"a", "A", 1},
      {"a.b", "A B", 1},
      {"a.b.c", "A B C", 1},
      {"a.bc", "A BC", 0},
      {"a.bc.d", "A BC D", 1},
      {"a.e", "A E", 0},
      {"x", "X", 1},
      {"x.y.z", "X Y Z", 1},
      {"cataloging", "Cat", 0},
      {"cataloging.override776Protection", "776", 1},
      {"portalLSTWASearch", "LSTWA", 1},
  };
  TPermissionPage group;
  BuildOperationalPage(group, rows, false, TPermissionDialog::Group);
  EXPECT_EQ(outline(group), QStringList({"A [-1]", "  A B [-1]", "    A B C [1]", "  A BC [-1]",
                                         "    A BC D [1]", "  A E [0]", "X [-1]", "Cat [-1]", "  776 [1]"}));
  // The dotted name is the key that the writer takes for this family, so the numeric Id stays 0.
  EXPECT_EQ(group.Nodes()[1]->Data.Name, "a.b");
  EXPECT_EQ(group.Nodes()[1]->Data.Id, 0);

  // The ISSN permissions show only in the ISSN edition; the group dialog always shows the 776 one.
  const struct {
    bool issn;
    TPermissionDialog dialog;
    QStringList shown;
  } editions[] = {
      {false, TPermissionDialog::User, {"Cat [-1]"}},
      {true, TPermissionDialog::User, {"Cat [-1]", "  776 [1]", "LSTWA [-1]"}},
      {true, TPermissionDialog::Group, {"Cat [-1]", "  776 [1]", "LSTWA [-1]"}},
  };
  for (const auto &e : editions) {
    SCOPED_TRACE(e.issn);
    TPermissionPage page;
    BuildOperationalPage(page, rows, e.issn, e.dialog);
    // The first seven lines, "A" to "X", do not depend on the edition, so the comparison starts at
    // "Cat".
    EXPECT_EQ(outline(page).mid(7), e.shown);
  }
}

TEST(PermissionModel, VisualPermissionsGoToThePageOfTheirSubsystemUnderTheirParent)
{
  TVisualPermissionPages pages({0, 1, 4, 6});
  // A row whose parent number is its own is a root. Other parents are sought on the target page
  // alone: 99 is nowhere, and 10 is on page 1, not on page 4, so rows 12 and 21 are refused.
  const std::vector<TVisualPermissionRow> rows = {
      {10, 1, 10, false, "Acq", 0},        {20, 4, 20, true, "Opac", 1},      {11, 1, 10, true, "Orders", 1},
      {12, 1, 99, true, "Lost", 1},        {21, 4, 10, true, "Elsewhere", 1}, {30, 5, 11, true, "Serial", 0},
      {31, 5, 31, true, "Serial root", 1},
  };
  std::vector<bool> placed;
  // The order counts, and a refused row still sets the page for the next one. Row 30 follows row
  // 21 to page 4 and misses its parent 11; had it followed the last placed row to page 1, it would
  // have found it.
  for (const TVisualPermissionRow &row : rows)
    placed.push_back(pages.Place(row) != nullptr);
  EXPECT_EQ(placed, std::vector<bool>({true, true, true, false, false, false, true}));
  EXPECT_EQ(outline(*pages.Page(1)), QStringList({"Acq [-1]", "  Orders [1]"}));
  // Rows of subsystem 5, which has no page, go to the page of the row before them.
  EXPECT_EQ(outline(*pages.Page(4)), QStringList({"Opac [1]", "Serial root [1]"}));
  EXPECT_TRUE(outline(*pages.Page(0)).isEmpty());
  EXPECT_EQ(pages.Page(5), nullptr);

  // The searches go before the visual permissions of the OPAC page, named by index number where
  // their type asks for it.
  const std::vector<TSearchRow> searches = {
      {1, 0, 1, "Keyword", 0, 0, 0},  {2, 1, 1, "Title group", 0, 0, 0}, {3, 2, 2, "Title", 4, 3, 1},
      {4, 2, 2, "Unnamed", 77, 5, 0}, {5, 2, 2, "Plain", 4, 1, 1},       {6, 2, 9, "Orphan", 0, 0, 1},
  };
  // Searches 3 and 5 share number 4, but type 3 takes the index name and type 1 keeps its own
  // text. Number 77 yields a blank, and search 4 keeps its text. Search 6 is left out, as its
  // parent 9 does not exist.
  AddSearches(*pages.Page(4), searches,
              [](int index) { return index == 4 ? QString("Title index") : QString(" "); });
  EXPECT_EQ(outline(*pages.Page(4)),
            QStringList({"Keyword [-1]", "  Title group [-1]", "    Title index [1]", "    Unnamed [0]",
                         "    Plain [1]", "Opac [1]", "Serial root [1]"}));
  EXPECT_EQ(pages.Page(4)->Nodes()[2]->Data.Kind, 1);
  EXPECT_EQ(pages.Page(4)->Nodes()[0]->Parent, &pages.Page(4)->Root);
}

TEST(PermissionModel, WritersUpdateOrInsertTheOwnersRowsOfEveryFamily)
{
  testsupport::TTestDatabase database;
  TOracleSession session;
  database.LogOn(session);
  const auto exec = [&](const QString &sql) {
    TOracleQuery query;
    query.SetSession(&session);
    query.SQL().Add(sql);
    query.Execute();
  };
  exec("insert into GROUPS (GROUP_ID, GROUP_NAME) values (4, 'Desk')");
  exec("insert into USERS (USER_ID, USER_NAME, PRIMARY_GROUP) values (9, 'Ann', 4)");
  exec("insert into VISUAL_PERMISSION (PERMISSION_ID, PARENT) values (1, 1)");
  exec("insert into VISUAL_PERMISSION (PERMISSION_ID, PARENT) values (2, 1)");
  exec("insert into PERMISSION (PERMISSION_ID, NAME) values ('a', 'A')");
  exec("insert into PERMISSION (PERMISSION_ID, NAME) values ('a.b', 'A B')");
  exec("insert into SEARCHES (SEARCH_ID) values (7)");
  exec("insert into RECORD_STATE (STATE_ID, NAME) values (0, 'Default Record')");
  exec("insert into RECORD_STATE (STATE_ID, NAME) values (1, 'Draft')");
  // These two rows exist before the writers run, so their keys must be updated in place; the other
  // keys are inserted.
  exec("insert into GROUP_VISUAL_PERMISSION (GROUP_ID, PERMISSION_ID, VALUE) values (4, 1, 0)");
  exec("insert into STATE_USER_PERMISSION (USER_ID, STATE_ID, VALUE) values (9, 0, 2)");
  session.Commit();

  using F = TPermissionFamily;
  using O = TPermissionOwner;
  TPermissionWriter::Write(&session, F::Visual, O::Group, 4, {{1, 1}, {2, 0}});
  TPermissionWriter::Write(&session, F::Visual, O::User, 9, {{1, 2}, {2, 1}});
  TPermissionWriter::Write(&session, F::Operational, O::Group, 4, {{"a", 0}, {"a.b", 1}});
  TPermissionWriter::Write(&session, F::Operational, O::User, 9, {{"a.b", 2}});
  TPermissionWriter::Write(&session, F::Search, O::Group, 4, {{7, 1}});
  TPermissionWriter::Write(&session, F::Search, O::User, 9, {{7, 0}});
  TPermissionWriter::Write(&session, F::State, O::Group, 4, {{0, 1}, {1, 2}});
  // nullopt stores NULL over the existing 2; the row itself stays.
  TPermissionWriter::Write(&session, F::State, O::User, 9, {{0, std::nullopt}, {1, 1}});
  session.Commit();

  const auto rowsOf = [&](const char *table) {
    TOracleQuery query;
    query.SetSession(&session);
    // The fields are read by position, so this relies on the column order owner, permission,
    // value.
    query.SQL().Add(QStringLiteral("select * from %1").arg(QString::fromLatin1(table)));
    QStringList rows;
    for (query.Execute(); !query.Eof(); query.Next())
      rows << QStringLiteral("%1:%2:%3")
                  .arg(query.FieldAsString(0), query.FieldAsString(1),
                       query.FieldIsNull(2) ? QStringLiteral("null") : query.FieldAsString(2));
    // The query has no order, so the rows are sorted as text: "4:a.b:1" comes before "4:a:0"
    // because a dot sorts before a colon.
    rows.sort();
    return rows;
  };
  EXPECT_EQ(rowsOf("GROUP_VISUAL_PERMISSION"), QStringList({"4:1:1", "4:2:0"}));
  EXPECT_EQ(rowsOf("USER_VISUAL_PERMISSION"), QStringList({"9:1:2", "9:2:1"}));
  EXPECT_EQ(rowsOf("GROUP_PERMISSION"), QStringList({"4:a.b:1", "4:a:0"}));
  EXPECT_EQ(rowsOf("USER_PERMISSION"), QStringList({"9:a.b:2"}));
  EXPECT_EQ(rowsOf("GROUP_ALLOWED_SEARCHES"), QStringList({"4:7:1"}));
  EXPECT_EQ(rowsOf("USER_ALLOWED_SEARCHES"), QStringList({"9:7:0"}));
  EXPECT_EQ(rowsOf("STATE_GROUP_PERMISSION"), QStringList({"4:0:1", "4:1:2"}));
  EXPECT_EQ(rowsOf("STATE_USER_PERMISSION"), QStringList({"9:0:null", "9:1:1"}));
}

} // namespace
