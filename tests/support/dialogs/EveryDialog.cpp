#include "tests/support/dialogs/EveryDialog.h"

#include "core/DataNode.h"
#include "core/DialogRegistry.h"
#include "shell/NodeDispatch.h"
#include "subsystems/Subsystems.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <QHash>
#include <QTreeWidgetItemIterator>
#include <iterator>
#include <set>

namespace {

using namespace NodeDispatch;

// The demo is a database of the ISSN edition opened by its administrator. A node it hides shows
// on a fresh copy under one of these, run before the log-on: a switch, or (null) the log-on of the
// institution-wide user, who alone maintains the institutions.
const char *const demoVariants[] = {
    "update SYSTEM_TOGGLE set TOGGLE_VALUE = 1 where PARAMETER_ID = 176 and INSTITUTION_ID is null", // Wyn
    "update SYSTEM_TOGGLE set TOGGLE_VALUE = 8 where PARAMETER_ID = 9 and INSTITUTION_ID is null", // ZembKiv
    // The ISSN edition, which the demo is, on a database whose edition another program stored past 32 bits.
    "update SYSTEM_TOGGLE set TOGGLE_VALUE = 6 where PARAMETER_ID = 9 and INSTITUTION_ID is null",
    // The extended patron editor, and the alternate patron fields.
    "insert into SYSTEM_NUMERIC (NUMERIC_ID, PARAMETER_ID, VALUE) values (95134, 134, 1)",
    "insert into SYSTEM_TOGGLE (TOGGLE_ID, PARAMETER_ID, TOGGLE_VALUE) values (95079, 79, 1)",
    nullptr,
};

const std::pair<TTable, const char *> dispatchTables[] = {
    {TTable::GlobalDispatch, "Global"},         {TTable::OpacDispatch, "Opac"},
    {TTable::CatalogingDispatch, "Cataloging"}, {TTable::CirculationDispatch, "Circulation"},
    {TTable::AcquisitionsDispatch, "Acquisitions"}, {TTable::AsrDispatch, "Asr"}};

// The keys of the table that open a built dialog (the view editor on a view's node among them; the
// staff user and group dialogs when asked).
std::set<std::string> builtKeysOf(TTable table, bool staffDialogs = false)
{
  std::set<std::string> keys;
  for (const TDispatchRow &row : Rows(table))
    for (const QString &key : row.Keys)
      if ((row.Opening == TOpening::Dialog || row.Opening == TOpening::MarcViewEditor ||
           (staffDialogs && (row.Opening == TOpening::UserDialog || row.Opening == TOpening::GroupDialog))) &&
          (TDialogRegistry::Instance().Contains(key) || TDialogRegistry::Instance().FindClass(row.ClassName)))
        keys.insert(key.toStdString());
  return keys;
}

} // namespace

std::vector<std::string> testsupport::BuiltDialogKeys(bool staffDialogs)
{
  RegisterSubsystems();
  std::set<std::string> keys;
  for (const auto &[table, name] : dispatchTables)
    keys.merge(builtKeysOf(table, staffDialogs));
  return {keys.begin(), keys.end()};
}

std::vector<std::pair<std::string, std::vector<std::string>>>
testsupport::BuiltDialogKeysByTree(bool staffDialogs)
{
  RegisterSubsystems();
  std::set<std::string> taken;
  std::vector<std::pair<std::string, std::vector<std::string>>> trees;
  for (const auto &[table, name] : dispatchTables) {
    std::vector<std::string> keys;
    for (const std::string &key : builtKeysOf(table, staffDialogs))
      if (taken.insert(key).second)
        keys.push_back(key);
    trees.emplace_back(name, std::move(keys));
  }
  return trees;
}

QString TEveryDialogTest::nodeIdOnSomeVariant(const QString &key)
{
  connectAdmin();
  FVariant = -1;
  QString id = nodeIdOf(key);
  for (int variant = 0; id.isEmpty() && variant < int(std::size(demoVariants)); ++variant) {
    freshVariant(variant);
    FVariant = variant;
    id = nodeIdOf(key);
  }
  return id;
}

QString TEveryDialogTest::freshNodeIdOnVariant(const QString &key, int variant)
{
  freshVariant(variant);
  FVariant = variant;
  return nodeIdOf(key);
}

void TEveryDialogTest::freshVariant(int variant)
{
  freshDatabase();
  if (variant < 0) {
    connectAdmin();
  } else if (const char *statement = demoVariants[variant]) {
    exec(QString::fromLatin1(statement));
    connectAdmin();
  } else {
    addInstitutionWideUser();
    connect(QStringLiteral("wide"), StaffPassword);
  }
}

QString TEveryDialogTest::freshNodeIdOnSomeVariant(const QString &key)
{
  // A fresh copy of the same template shows the node under the same variant: the demo and the
  // variants before it, which showed none, are not looked through again.
  static QHash<QString, int> variantShowing;
  const QString shownKey = Database.Template() + QLatin1Char('|') + key;
  if (const int variant = variantShowing.value(shownKey, -1); variant >= 0)
    if (const QString id = freshNodeIdOnVariant(key, variant); !id.isEmpty())
      return id;
  freshDatabase();
  const QString id = nodeIdOnSomeVariant(key);
  if (!id.isEmpty())
    variantShowing.insert(shownKey, FVariant);
  return id;
}

void TEveryDialogTest::forEachFreshNode(
    const std::vector<std::string> &keys, const std::function<void(const QString &key, const QString &id)> &check)
{
  for (const std::string &keyText : keys) {
    const QString key = QString::fromStdString(keyText);
    SCOPED_TRACE(keyText);
    if (const QString id = freshNodeIdOnSomeVariant(key); !id.isEmpty())
      check(key, id);
    else
      ADD_FAILURE() << "neither the database nor a variant of it shows the node";
  }
}

namespace {

// A node as a look-up names it again in the trees of another log-on: its kind and id.
using TNodeName = std::pair<QString, QString>;

// What a look-up of a key found on a log-on to a copy of a template under a variant: the id
// answered, and the nodes clicked on the way that hold its node or are it, from the top. A fresh
// log-on to the same rows shows the same trees: the next look-up clicks those nodes alone, as a
// person who knows the way, instead of unfolding every node before them again (a few hundred
// clicks for a record of the later trees).
struct TFoundNode {
  QString Id;
  std::vector<TNodeName> Way;
};

QHash<QString, TFoundNode> &foundNodes()
{
  static QHash<QString, TFoundNode> found;
  return found;
}

// The first node of the trees with the kind and id.
TTreeNode *nodeNamed(std::initializer_list<TTreeView *> trees, const TNodeName &name)
{
  for (TTreeView *tree : trees)
    for (QTreeWidgetItemIterator at(tree); *at; ++at) {
      auto *node = static_cast<TTreeNode *>(*at);
      const IDataNode *data = QuarnellTreeUtil::DataNodeOf(node);
      if (data && data->GetTypeKey() == name.first && data->GetId() == name.second)
        return node;
    }
  return nullptr;
}

} // namespace

QString TEveryDialogTest::nodeIdOf(const QString &key)
{
  const auto trees = {Form->GlobalSettingsTree, Form->OPACTree, Form->CatalogingTree,
                      Form->CirculationTree,    Form->AcquisitionsTree, Form->ASRTree};
  // The first record of the key in the trees; else null, with the key's static node (the last) in
  // `staticNode`.
  const auto look = [&](TTreeNode *&staticNode) -> TTreeNode * {
    staticNode = nullptr;
    for (TTreeView *tree : trees)
      for (QTreeWidgetItemIterator at(tree); *at; ++at) {
        auto *node = static_cast<TTreeNode *>(*at);
        const IDataNode *data = QuarnellTreeUtil::DataNodeOf(node);
        if (data && data->GetTypeKey() == key) {
          if (data->GetId() != key)
            return node;
          staticNode = node;
        }
      }
    return nullptr;
  };
  const auto click = [&](TTreeNode *node) {
    node->TreeView()->SetSelected(node);
    Form->TreeViewClick(node->TreeView());
  };

  // The way found before: taken again, it must lead to the node found then, as the look-up below
  // would (the first node of the key after the clicks); else the look-up runs.
  const QString foundKey =
      Database.Template() + QLatin1Char('|') + key + QLatin1Char('|') + QString::number(FVariant);
  if (const auto before = foundNodes().constFind(foundKey); before != foundNodes().cend()) {
    bool followed = true;
    for (const TNodeName &name : before->Way) {
      TTreeNode *node = nodeNamed(trees, name);
      if (!node) {
        followed = false;
        break;
      }
      click(node);
    }
    TTreeNode *staticNode = nullptr;
    if (followed) {
      const TTreeNode *record = look(staticNode);
      const QString id = record       ? QuarnellTreeUtil::DataNodeOf(record)->GetId()
                         : staticNode ? key
                                      : QString();
      if (id == before->Id)
        return id;
    }
  }

  std::set<TTreeNode *> clicked;
  // Remembers the way to the node: the clicked nodes that hold it or are it.
  const auto found = [&](TTreeNode *node, const QString &id) {
    std::vector<TNodeName> way;
    for (TTreeNode *on = node; on; on = on->Parent())
      if (clicked.count(on)) {
        const IDataNode *data = QuarnellTreeUtil::DataNodeOf(on);
        if (!data)
          return id; // a node the next look-up cannot name
        way.insert(way.begin(), {data->GetTypeKey(), data->GetId()});
      }
    foundNodes().insert(foundKey, {id, std::move(way)});
    return id;
  };
  for (bool more = true; more;) {
    more = false;
    TTreeNode *staticNode = nullptr;
    if (TTreeNode *record = look(staticNode))
      return found(record, QuarnellTreeUtil::DataNodeOf(record)->GetId());
    if (staticNode && clicked.count(staticNode))
      return found(staticNode, key);
    if (staticNode) { // its records may hang under it
      clicked.insert(staticNode);
      click(staticNode);
      more = true;
      continue;
    }
    for (TTreeView *tree : trees)
      for (QTreeWidgetItemIterator at(tree); *at; ++at)
        if (auto *node = static_cast<TTreeNode *>(*at); clicked.insert(node).second) {
          click(node);
          more = true;
          break; // a click may have changed the tree
        }
  }
  return {};
}

QStringList testsupport::ToldMessages()
{
  QStringList texts;
  for (const Request &request : Scripted().Requests(Request::Message))
    if (!(request.buttons & mbYes))
      texts << request.text;
  return texts;
}
