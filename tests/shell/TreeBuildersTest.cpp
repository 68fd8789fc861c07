/*
 * Builds the settings trees against a test database and checks which nodes appear, how they nest,
 * how siblings are ordered and how long a node's data lives. The fixture points two global data
 * modules at its own members and logs on before a test body runs. Tests that depend on switches
 * store them with setFlags first and build afterwards, because the result follows the settings
 * stored at the time of the build. Nodes are then found by their data's Id, through pointers that
 * belong to the tree and end with it or with its next rebuild.
 */
#include "shell/TreeBuilders.h"

#include "foundation/CharMapper.h"
#include "foundation/StdTypedList.h"
#include "platform/oracle/Query.h"
#include "platform/oracle/Session.h"
#include "platform/ui/TreeView.h"
#include "core/MainDataModule.h"
#include "core/TreeStrings.h"
#include "tests/support/Printers.h"
#include "tests/support/TestSupport.h"
#include "tests/support/db/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>

namespace {

// The order of the fields matters: the "all" case fills them by position, and designated
// initializers must follow the declaration order.
struct TFlags {
  bool wyn = false;
  bool extended = false;
  bool zembKiv = false;
  bool alternatePatronFields = false;
  bool enrichedTypes = false;
};

class TreeBuildersTest : public testing::Test {
protected:
  // The members are constructed before this body runs, so the globals point at complete objects.
  // They are set before the logon, which goes through the module's own session.
  TreeBuildersTest()
  {
    MainDM = &Module;
    TreeStringsDataModule = &Strings;
    Database.LogOn(*Module.MainSession);
  }
  // The body runs before the members are destroyed, so the globals are cleared while the objects
  // they point at still exist.
  ~TreeBuildersTest() override
  {
    TreeStringsDataModule = nullptr;
    MainDM = nullptr;
  }

  // Runs one statement on the main session, the same one setFlags uses. The text goes in as it
  // stands, without bind variables.
  void exec(const QString &sql)
  {
    TOracleQuery query;
    query.SetSession(Module.MainSession);
    query.SQL().Add(sql);
    query.Execute();
  }

  // Writes a value for a switch that is off as well as for one that is on, so a case in a loop
  // inherits nothing from the case before it. Off is not 0 throughout: extended is stored as 1 or
  // 2, and zembKiv as 8 or 6.
  void setFlags(const TFlags &flags)
  {
    TOracleQuery query;
    query.SetSession(Module.MainSession);
    Module.SetSystemToggle(query, 176, -1, flags.wyn ? 1 : 0);
    Module.SetSystemNumeric(query, 134, -1, flags.extended ? 1 : 2);
    Module.SetSystemToggle(query, 9, -1, flags.zembKiv ? 8 : 6);
    Module.SetSystemToggle(query, 79, -1, flags.alternatePatronFields ? 1 : 0);
    // Emptying the table first lets the row with id 1 be inserted again on a later call, and
    // leaves no row behind when the flag is off.
    exec("delete from PO_ENRICHED_TYPE");
    if (flags.enrichedTypes)
      exec("insert into PO_ENRICHED_TYPE (PO_ENRICHED_TYPE_ID, DESCRIPTION) values (1, 'Cover')");
  }

  // The tree nodes by their data's Id.
  static std::map<QString, TTreeNode *> nodesById(TTreeView &tree)
  {
    // The walk goes through nested nodes too, not just the top level. Each node must carry a data
    // node, since its Id is read without a check. If two nodes shared an Id, the later one in the
    // walk would replace the earlier in the map.
    std::map<QString, TTreeNode *> nodes;
    for (TTreeNode *node = tree.GetFirstNode(); node; node = node->GetNext())
      nodes[QuarnellTreeUtil::DataNodeOf(node)->GetId()] = node;
    return nodes;
  }

  // Keeps the list's order and any duplicates, so a comparison with the result checks positions as
  // well as content.
  static QStringList ids(const IListPtr &list)
  {
    QStringList result;
    for (IDataNode &node : TypedItems<IDataNode>(list))
      result << node.GetId();
    return result;
  }

  // Takes the direct children in their current order; grandchildren are left out.
  static QStringList childTexts(TTreeNode *node)
  {
    QStringList texts;
    for (int i = 0; i < node->Count(); ++i)
      texts << node->Item(i)->Text();
    return texts;
  }

  // Members are destroyed in reverse order, so the database outlives the module whose session is
  // logged on to it.
  testsupport::TTestDatabase Database;
  TMainDM Module;
  TTreeStringsDataModule Strings;
};

TEST_F(TreeBuildersTest, TheRootIsItsOwnParentAtLevelZero)
{
  TTreeView tree;
  // A plain node without data stands in the tree before the first build. The root having no
  // sibling afterwards shows that the build cleared it.
  tree.AddChild(nullptr, "Global Settings");
  QuarnellTreeUtil::BuildTree(&tree, TModuleTree::GlobalSettings, {});
  TTreeNode *root = tree.GetFirstNode();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->getNextSibling(), nullptr);
  EXPECT_EQ(root->Text(), "SYSTEM");
  const IDataNode *data = QuarnellTreeUtil::DataNodeOf(root);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->GetId(), "99999999100");
  EXPECT_EQ(data->GetTypeKey(), "99999999100");
  EXPECT_EQ(data->GetParentId(), "99999999100");
  EXPECT_EQ(data->GetLevel(), 0);
  EXPECT_TRUE(data->GetHasChildren());
  EXPECT_EQ(data->GetCaption(), "SYSTEM");
  EXPECT_EQ(root->Count(), 21); // five more hang under ISSN Configuration

  // A rebuild replaces the nodes; User Profiles carries its image.
  QuarnellTreeUtil::BuildTree(&tree, TModuleTree::GlobalSettings, {});
  // The root, its 21 children and the 5 nodes one level deeper make 27. A rebuild that added to
  // the old nodes would give more.
  EXPECT_EQ(tree.Count(), 27);
  const auto nodes = nodesById(tree);
  EXPECT_EQ(nodes.at("99999999122")->ImageIndex(), 3);
  EXPECT_EQ(nodes.at("99999999122")->SelectedIndex(), 3);
  EXPECT_TRUE(nodes.at("99999999122")->HasChildren());
  EXPECT_EQ(nodes.at("99999999101")->ImageIndex(), -1);
  EXPECT_FALSE(nodes.at("99999999101")->HasChildren());
  EXPECT_EQ(nodes.at("99999999110")->Parent(), nodes.at("99999999109"));
}

TEST_F(TreeBuildersTest, RootCaptionsAndKeysOfTheSixTrees)
{
  const struct {
    TModuleTree tree;
    QString key, caption;
    // The root is counted too, so Global Settings has 27 here, while its flat list in the switches
    // test has 26 items.
    int nodes; // without any switch
  } cases[] = {
      {TModuleTree::GlobalSettings, "99999999100", "SYSTEM", 27},
      {TModuleTree::Opac, "99999999200", "OPAC", 6},
      {TModuleTree::Cataloging, "99999993000", "CATALOGING", 32},
      {TModuleTree::Circulation, "99999994000", "CIRCULATION", 1 + 35 + 8},
      {TModuleTree::Acquisitions, "99999995000", "ACQUISITIONS", 30},
      {TModuleTree::Asr, "99999996000", "ASR", 12},
  };
  // The expected counts hold with the switches off, so they are stored that way rather than taken
  // from whatever the database starts with.
  setFlags({});
  for (const auto &c : cases) {
    TTreeView tree;
    QuarnellTreeUtil::BuildTree(&tree, c.tree, {});
    EXPECT_EQ(tree.GetFirstNode()->Text(), c.caption);
    EXPECT_EQ(QuarnellTreeUtil::DataNodeOf(tree.GetFirstNode())->GetId(), c.key);
    EXPECT_EQ(tree.Count(), c.nodes) << c.key.toStdString();
  }
}

TEST_F(TreeBuildersTest, SwitchesDecideWhichNodesExist)
{
  // A switch can swap nodes as well as add them: with extended on, 99999993196 appears while
  // 99999993199 and 99999993201 go.
  const struct {
    const char *name;
    TFlags flags;
    // Items in the flat list, without the root. Wyn raises it from 26 to 28 by adding 99999999133
    // and 99999999131.
    int globalCount;
    // Looked up in all six trees together, so a case need not say which tree a key belongs to.
    QStringList present, absent;
    QString scheduledJobs;
  } cases[] = {
      {"none",
       {},
       26,
       {"99999995032", "99999993199", "99999993201", "99999984016", "99999984017", "99999984018"},
       {"99999999133", "99999999131", "99999995026", "99999995031", "99999993196", "99999993200",
        "99999984026", "99999984030", "99999984031", "99999984037", "99999984042"},
       "Schedule Circ Backup Job"},
      {"Wyn",
       {.wyn = true},
       28,
       {"99999999133", "99999999131", "99999995026", "99999995027", "99999995028", "99999995029",
        "99999995030", "99999995031"},
       {"99999995032"},
       "Schedule Circ Backup Job"},
      {"extended patron interface",
       {.extended = true},
       26,
       {"99999993196", "99999984026", "99999984030", "99999984031", "99999984029"},
       {"99999993199", "99999993201"},
       "Scheduled Jobs"},
      {"ZembKiv edition",
       {.zembKiv = true},
       26,
       {"99999993200"},
       {"99999993196"},
       "Schedule Circ Backup Job"},
      {"alternate patron fields",
       {.alternatePatronFields = true},
       26,
       {"99999984037", "99999984038", "99999984039", "99999984040", "99999984041", "99999984042"},
       {"99999984016", "99999984017", "99999984018"},
       "Schedule Circ Backup Job"},
      {"all",
       {true, true, true, true, true},
       28,
       {"99999999133", "99999995031", "99999993196", "99999993200", "99999984026", "99999984042"},
       {"99999995032", "99999993199", "99999984016"},
       "Scheduled Jobs"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    setFlags(c.flags);
    EXPECT_EQ(QuarnellTreeUtil::BuildGlobalSettingsList()->Count(), c.globalCount);
    const QStringList acquisitions = ids(QuarnellTreeUtil::BuildAcquisitionsList());
    // Checks position as well as presence: the item that depends on Wyn comes directly before
    // 99999995020, which ends the list either way.
    EXPECT_EQ(acquisitions.mid(acquisitions.size() - 2),
              (c.flags.wyn ? QStringList{"99999995031", "99999995020"}
                           : QStringList{"99999995032", "99999995020"}));

    std::map<QString, TTreeNode *> all;
    // Keeps the trees alive while the map's raw node pointers are in use. When the vector grows it
    // moves the owning pointers, not the trees, so the nodes stay where they are.
    std::vector<std::unique_ptr<TTreeView>> trees;
    for (TModuleTree tree : {TModuleTree::GlobalSettings, TModuleTree::Opac, TModuleTree::Cataloging,
                             TModuleTree::Circulation, TModuleTree::Acquisitions, TModuleTree::Asr}) {
      trees.push_back(std::make_unique<TTreeView>());
      QuarnellTreeUtil::BuildTree(trees.back().get(), tree, {});
      // merge leaves out a key that is already in the map, so an Id found in two trees would keep
      // the node of the tree built first.
      all.merge(nodesById(*trees.back()));
    }
    for (const QString &key : c.present)
      EXPECT_TRUE(all.count(key)) << key.toStdString();
    for (const QString &key : c.absent)
      EXPECT_FALSE(all.count(key)) << key.toStdString();
    // The scheduled jobs node exists in every case; only its caption changes.
    ASSERT_TRUE(all.count("99999984028"));
    EXPECT_EQ(all.at("99999984028")->Text(), c.scheduledJobs);
    // The node exists with or without enriched types; the row setFlags inserts decides whether it
    // is marked as having children.
    EXPECT_EQ(all.at("99999995006")->HasChildren(), c.flags.enrichedTypes);
  }
}

TEST_F(TreeBuildersTest, ControlledPatronValuesHangUnderTheirBranch)
{
  setFlags({.alternatePatronFields = true});
  IListPtr list = TStdTypedListFactory::CreateList<IDataNode>();
  QuarnellTreeUtil::AddControlledPatronValueNodes(list);
  // The branch itself comes first, ahead of its values. With the alternate fields on, the last
  // six, 99999984037 to 99999984042, are present.
  EXPECT_EQ(ids(list), (QStringList{"99999994107", "99999984012", "99999984013", "99999984014", "99999984015",
                                    "99999984037", "99999984038", "99999984039", "99999984040", "99999984041",
                                    "99999984042"}));
  TTreeView tree;
  QuarnellTreeUtil::BuildTree(&tree, TModuleTree::Circulation, {});
  const auto nodes = nodesById(tree);
  EXPECT_EQ(nodes.at("99999994107")->Parent(), nodes.at("99999994101"));
  EXPECT_EQ(nodes.at("99999984012")->Parent(), nodes.at("99999994107"));
  // Level 3 fits a root at 0, 99999994101 at 1 and 99999994107 at 2.
  EXPECT_EQ(QuarnellTreeUtil::DataNodeOf(nodes.at("99999984012"))->GetLevel(), 3);
}

TEST_F(TreeBuildersTest, SiblingsFollowTheMappedCaptions)
{
  const auto mapper =
      TCharMapper::LoadFromFile(QDir(testsupport::sourceFolder()).filePath("foundation/mapfile.map"));
  // The settings hold a raw pointer, so the mapper must outlive each build or sort that uses them.
  const TTreeSortSettings settings{mapper.get(), "UPPER(NAME)"};
  TTreeView tree;
  QuarnellTreeUtil::BuildTree(&tree, TModuleTree::Circulation, settings);
  const auto nodes = nodesById(tree);
  const QStringList institution = childTexts(nodes.at("99999994800"));
  EXPECT_LT(institution.indexOf("Item Class Definitions"), institution.indexOf("Item Class Groups"));
  EXPECT_LT(institution.indexOf("Library Calendars"), institution.indexOf("Library Hours"));
  // Every level is in mapped order, whatever the table order.
  for (TTreeNode *node = tree.GetFirstNode(); node; node = node->GetNext())
    for (int i = 1; i < node->Count(); ++i)
      EXPECT_LE(mapper->MapString(node->Item(i - 1)->Text()), mapper->MapString(node->Item(i)->Text()))
          << node->Item(i)->Text().toStdString();
  EXPECT_EQ(childTexts(nodes.at("99999994101")).first(), "Account Adjustment Notes");
}

TEST_F(TreeBuildersTest, LocationRecordsSortByNumberOnlyWhenLocationsDo)
{
  const auto mapper =
      TCharMapper::LoadFromFile(QDir(testsupport::sourceFolder()).filePath("foundation/mapfile.map"));
  TTreeView tree;
  QuarnellTreeUtil::BuildTree(&tree, TModuleTree::GlobalSettings, {mapper.get(), "UPPER(NAME)"});
  // The map is a temporary, but the node pointer taken from it belongs to the tree and stays
  // valid.
  TTreeNode *locations = nodesById(tree).at("99999999104");
  TTreeNode *statuses = nodesById(tree).at("99999999106");
  // Both branches get the same three records, with the same type key; the parent differs, so a
  // different order must come from the branch.
  for (TTreeNode *parent : {locations, statuses}) {
    const QString parentId = QuarnellTreeUtil::DataNodeOf(parent)->GetId();
    // The values tell the possible orders apart. By number they run 20000, 30000, 100000, which is
    // Mid, Alpha, Zulu; compared as text, "100000" would come first and give Zulu, Mid, Alpha; by
    // caption they run Alpha, Mid, Zulu.
    for (const auto &[id, name] : {std::pair{"30000", "Alpha"}, {"100000", "Zulu"}, {"20000", "Mid"}})
      tree.AddChild(parent, name,
                    QuarnellTreeUtil::NewQuarnellDataNode(TDataNodeFactory::CreateDataNode(
                        id, "99999999104", parentId, 2, name, false, -1, "")));
  }
  // Sorts the children by three routes, checks that they agree and returns the order for the
  // caller to compare. The pairwise comparison goes first and serves as the reference for the
  // other two.
  const auto sort = [&](TTreeNode *parent, const QString &orderBy) {
    const TTreeSortSettings settings{mapper.get(), orderBy};
    tree.CustomSort(parent, [&](TTreeNode *a, TTreeNode *b) {
      return QuarnellTreeUtil::CompareTreeNodes(a, b, settings);
    });
    const QStringList compared = childTexts(parent);
    // The sort that maps each caption once gives the same order.
    for (int i = parent->Count() - 1; i > 0; --i) // reversed first, so that the sort has to work
      parent->insertChild(0, parent->takeChild(i));
    QuarnellTreeUtil::SortChildren(&tree, parent, settings);
    EXPECT_EQ(childTexts(parent), compared);
    // Nodes sorted before they join the tree (a loader's) come in the same order, and the sort
    // of the tree then leaves them.
    QList<TTreeNode *> detached;
    // takeChildren hands the nodes over, so the parent no longer owns them until addChildren gives
    // them back. Prepending reverses them, so SortNodes starts from the wrong order.
    for (QTreeWidgetItem *item : parent->takeChildren())
      detached.prepend(static_cast<TTreeNode *>(item));
    QuarnellTreeUtil::SortNodes(detached, settings);
    parent->addChildren({detached.cbegin(), detached.cend()});
    EXPECT_EQ(childTexts(parent), compared);
    QuarnellTreeUtil::SortChildren(&tree, parent, settings);
    EXPECT_EQ(childTexts(parent), compared);
    return compared;
  };
  EXPECT_EQ(sort(locations, "LOCATION_ID"), (QStringList{"Mid", "Alpha", "Zulu"}));
  EXPECT_EQ(sort(locations, "UPPER(NAME)"), (QStringList{"Alpha", "Mid", "Zulu"}));
  // Other branches keep the caption order.
  EXPECT_EQ(sort(statuses, "LOCATION_ID"), (QStringList{"Alpha", "Mid", "Zulu"}));

  // Sort keys on both nodes decide alone, even by number.
  const QStringList keys{"b", "c", "a"};
  // The keys go by Id, not by position: Zulu gets "a", Mid "b" and Alpha "c", an order that
  // neither the numbers nor the captions give. They stay on the nodes, so this step has to follow
  // the sorts without keys.
  for (int i = 0; i < locations->Count(); ++i) {
    IDataNode *data = QuarnellTreeUtil::DataNodeOf(locations->Item(i));
    data->SetSortKey(data->GetId() == "30000" ? "c" : data->GetId() == "100000" ? "a" : "b");
  }
  EXPECT_EQ(sort(locations, "LOCATION_ID"), (QStringList{"Zulu", "Mid", "Alpha"}));
}

TEST_F(TreeBuildersTest, NodesHangUnderTheFirstMatchingNodeInDisplayOrder)
{
  TTreeView tree;
  TTreeNode *root = tree.AddChild(nullptr, "root",
                                  QuarnellTreeUtil::NewQuarnellDataNode(TDataNodeFactory::CreateDataNode(
                                      "1", "1", "1", 0, "root", true, -1, "")));
  IListPtr list = TStdTypedListFactory::CreateList<IDataNode>();
  // Two items share the Id "7", so the child that names "7" as its parent has two candidates. It
  // must go to "first", leaving "second" without children.
  list->Add(TDataNodeFactory::CreateDataNode("7", "k", "1", 1, "first", true, 2, ""));
  list->Add(TDataNodeFactory::CreateDataNode("7", "k", "1", 1, "second", false, -1, ""));
  list->Add(TDataNodeFactory::CreateDataNode("8", "k", "7", 2, "child", false, -1, ""));
  // No node has the Id "missing". Of the five nodes, counting the root, four therefore end up in
  // the tree.
  list->Add(TDataNodeFactory::CreateDataNode("9", "k", "missing", 2, "orphan", false, -1, ""));
  // Adds to the tree as it stands: the root made above is kept and becomes the parent of the items
  // that name "1".
  QuarnellTreeUtil::AddListToTree(&tree, list);
  ASSERT_EQ(childTexts(root), (QStringList{"first", "second"}));
  EXPECT_EQ(childTexts(root->Item(0)), QStringList{"child"});
  EXPECT_EQ(root->Item(1)->Count(), 0);
  EXPECT_EQ(root->Item(0)->ImageIndex(), 2);
  EXPECT_TRUE(root->Item(0)->HasChildren());
  // An item whose parent is not in the tree is left out.
  EXPECT_EQ(tree.Count(), 4);

  // The tree node's data holds the data node until the node goes.
  std::weak_ptr<IDataNode> held =
      std::const_pointer_cast<IDataNode>(std::any_cast<TQuarnellDataNode>(root->Item(1)->Data()).Node);
  // The list shares ownership of the data nodes, so it has to let go first. What keeps the node
  // alive after this is the tree node's data, since a weak pointer does not.
  list->Clear();
  EXPECT_FALSE(held.expired());
  tree.Delete(root->Item(1));
  EXPECT_TRUE(held.expired());
}

} // namespace
