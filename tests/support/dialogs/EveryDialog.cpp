#include "tests/support/dialogs/EveryDialog.h"

#include "core/DataNode.h"
#include "core/DialogRegistry.h"
#include "shell/NodeDispatch.h"
#include "subsystems/Subsystems.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <QTreeWidgetItemIterator>
#include <iterator>
#include <set>

namespace {

using namespace NodeDispatch;

// The demo is a database of the standard edition opened by its administrator. A node it hides shows
// on a fresh copy under one of these, run before the log-on: a switch, or (null) the log-on of the
// institution-wide user, who alone maintains the institutions.
const char *const demoVariants[] = {
    "update SYSTEM_TOGGLE set TOGGLE_VALUE = 1 where PARAMETER_ID = 176 and INSTITUTION_ID is null", // Wyn
    "update SYSTEM_TOGGLE set TOGGLE_VALUE = 8 where PARAMETER_ID = 9 and INSTITUTION_ID is null", // ZembKiv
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
  freshDatabase();
  return nodeIdOnSomeVariant(key);
}

void TEveryDialogTest::forEachFreshNode(
    const std::vector<std::string> &keys, const std::function<void(const QString &key, const QString &id)> &check)
{
  for (const std::string &keyText : keys) {
    const QString key = QString::fromStdString(keyText);
    SCOPED_TRACE(keyText);
    if (const QString id = freshNodeIdOnSomeVariant(key); !id.isEmpty())
      check(key, id);
  }
}

QString TEveryDialogTest::nodeIdOf(const QString &key)
{
  const auto trees = {Form->GlobalSettingsTree, Form->OPACTree, Form->CatalogingTree,
                      Form->CirculationTree,    Form->AcquisitionsTree, Form->ASRTree};
  std::set<TTreeNode *> clicked;
  for (bool more = true; more;) {
    more = false;
    TTreeNode *staticNode = nullptr;
    for (TTreeView *tree : trees)
      for (QTreeWidgetItemIterator at(tree); *at; ++at) {
        auto *node = static_cast<TTreeNode *>(*at);
        const IDataNode *data = QuarnellTreeUtil::DataNodeOf(node);
        if (data && data->GetTypeKey() == key) {
          if (data->GetId() != key)
            return data->GetId();
          staticNode = node;
        }
      }
    if (staticNode && !clicked.insert(staticNode).second)
      return key;
    if (staticNode) { // its records may hang under it
      staticNode->TreeView()->SetSelected(staticNode);
      Form->TreeViewClick(staticNode->TreeView());
      more = true;
      continue;
    }
    for (TTreeView *tree : trees)
      for (TTreeNode *node = tree->GetFirstNode(); node; node = node->GetNext())
        if (clicked.insert(node).second) {
          tree->SetSelected(node);
          Form->TreeViewClick(tree);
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
