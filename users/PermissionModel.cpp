/*
 * Works out which permission value applies, picks the image for it, builds the permission trees
 * and writes values back to the database. The tree builders hang each row under a parent placed
 * earlier, so rows must arrive with parents before children; a row whose parent is not found is
 * left out. A node owns its children and points back to its parent without owning it.
 * TPermissionWriter is independent of the trees and takes plain key and value rows.
 */
#include "users/PermissionModel.h"

#include "core/SafeOracleQuery.h"
#include "foundation/LanguageTable.h"
#include "foundation/StrWiz.h"
#include "platform/oracle/Session.h"

#include <algorithm>

// A user's own denial or grant wins over the groups. Otherwise one granting group is enough,
// however many deny: no user value with groups Denied and Granted gives Granted. No groups at all
// gives Denied.
int EffectivePermissionValue(std::optional<int> userValue, const std::vector<int> &groupValues)
{
  if (userValue && (*userValue == PermissionUserValue::Denied || *userValue == PermissionUserValue::Granted))
    return *userValue;
  return std::count(groupValues.begin(), groupValues.end(), PermissionUserValue::Granted) > 0
             ? PermissionUserValue::Granted
             : PermissionUserValue::Denied;
}

// Any user value wins, even 0. Otherwise the highest group value counts, with a null row taken as
// 0: {null, 2, 1} gives 2 and {null} gives 0. Only an empty list gives no value.
std::optional<int> EffectiveStateValue(std::optional<int> userValue,
                                       const std::vector<std::optional<int>> &groupRows)
{
  if (userValue)
    return userValue;
  std::optional<int> highest;
  for (const std::optional<int> &row : groupRows)
    highest = std::max(highest.value_or(0), row.value_or(0));
  return highest;
}

int PermissionImageIndex(bool configurable, int groupValue)
{
  // The group's value serves directly as the image index; -1 means no image.
  return configurable ? groupValue : -1;
}

// Images 0 and 1 show the user's own denial or grant, 2 and 3 the same result inherited from the
// groups. PermissionPrintMarker relies on this numbering.
int UserPermissionImageIndex(bool configurable, int userValue, int groupsValue)
{
  if (!configurable)
    return -1;
  if (userValue == PermissionUserValue::Inherit)
    return groupsValue == PermissionUserValue::Granted ? 3 : 2;
  return userValue == PermissionUserValue::Granted ? 1 : 0;
}

QString PermissionPrintMarker(int imageIndex)
{
  // "Y" marks a grant and "!" a value of the user's own. Each marker, the blank one included, is
  // five characters wide, so the printed texts line up.
  switch (imageIndex) {
  case 0:
    return QStringLiteral("[ !] ");
  case 1:
    return QStringLiteral("[Y!] ");
  case 2:
    return QStringLiteral("[  ] ");
  case 3:
    return QStringLiteral("[Y ] ");
  default:
    return QStringLiteral("     ");
  }
}

TPermissionNode *TPermissionNode::AddChild(const TNodeData &data, const QString &text, int imageIndex)
{
  auto node = std::make_unique<TPermissionNode>();
  node->Data = data;
  node->Text = text;
  node->ImageIndex = imageIndex;
  node->Parent = this;
  Children.push_back(std::move(node));
  // The pointer stays valid when Children grows, because the vector moves only the owning pointers
  // and not the nodes.
  return Children.back().get();
}

namespace {

// Searches depth first: a child is tested before its own subtree, and that before the next
// sibling. The starting node itself is not tested.
TPermissionNode *findFirst(TPermissionNode &node, const std::function<bool(const TPermissionNode &)> &match)
{
  for (const auto &child : node.Children) {
    if (match(*child))
      return child.get();
    if (TPermissionNode *found = findFirst(*child, match))
      return found;
  }
  return nullptr;
}

void collect(const TPermissionNode &node, std::vector<const TPermissionNode *> &nodes)
{
  for (const auto &child : node.Children) {
    nodes.push_back(child.get());
    collect(*child, nodes);
  }
}

} // namespace

TPermissionNode *TPermissionPage::FindFirst(const std::function<bool(const TPermissionNode &)> &match)
{
  return findFirst(Root, match);
}

std::vector<const TPermissionNode *> TPermissionPage::Nodes() const
{
  std::vector<const TPermissionNode *> nodes;
  collect(Root, nodes);
  return nodes;
}

TVisualPermissionPages::TVisualPermissionPages(const std::set<int> &subsystemsWithPage)
{
  // Indexing is enough to create an empty page for the subsystem.
  for (int subsystem : subsystemsWithPage)
    FPages[subsystem];
}

TPermissionPage *TVisualPermissionPages::Page(int subsystem)
{
  const auto it = FPages.find(subsystem);
  return it == FPages.end() ? nullptr : &it->second;
}

TPermissionNode *TVisualPermissionPages::Place(const TVisualPermissionRow &row)
{
  // A row whose subsystem has no page goes to the page used last, so the result depends on the
  // order of the calls. Until a first page has been found, rows are dropped.
  if (TPermissionPage *page = Page(row.Subsystem))
    FLast = page;
  if (!FLast)
    return nullptr;
  const TNodeData data{row.PermissionId, QString(), 0};
  const int image = row.Configurable ? row.ValueImage : -1;
  // A permission that is its own parent is a top node.
  if (row.PermissionId == row.Parent)
    return FLast->Root.AddChild(data, row.Text, image);
  TPermissionNode *parent = FLast->FindFirst(
      [&](const TPermissionNode &node) { return node.Data.Kind == 0 && node.Data.Id == row.Parent; });
  return parent ? parent->AddChild(data, row.Text, image) : nullptr;
}

void BuildOperationalPage(TPermissionPage &page, const std::vector<TOperationalPermissionRow> &rows,
                          bool issnVersion, TPermissionDialog dialog)
{
  const QChar dot(u'.');
  for (const TOperationalPermissionRow &row : rows) {
    const QString &name = row.PermissionId;
    // These rows are left out of the tree in either dialog, the next one only in the user dialog.
    if (!issnVersion &&
        (name == QLatin1String("portalLSTWASearch") || name == QLatin1String("portalSubmissionOfLists")))
      continue;
    if (!issnVersion && dialog == TPermissionDialog::User &&
        name == QLatin1String("cataloging.override776Protection"))
      continue;
    const TNodeData data{0, name, 0};
    const int fields = TStringWizard::FieldCount(name, dot);
    if (fields == 1) {
      page.Root.AddChild(data, row.Name, -1);
      continue;
    }
    // Dropping the last field gives the parent: "a.b.c" has three fields and belongs under "a.b".
    const QString parentName = TStringWizard::DeleteField(name, dot, fields);
    TPermissionNode *parent = page.FindFirst(
        [&](const TPermissionNode &node) { return node.Data.Kind == 0 && node.Data.Name == parentName; });
    if (!parent)
      continue;
    // A heading when a permission of more fields lies below it. Only whole fields count:
    // "a.b" is no heading for "a.bc.d", and its value must not be lost as a heading's.
    const QString below = name + dot;
    const bool heading = std::any_of(rows.begin(), rows.end(), [&](const TOperationalPermissionRow &other) {
      return other.PermissionId.startsWith(below) &&
             TStringWizard::FieldCount(other.PermissionId, dot) != fields;
    });
    parent->AddChild(data, row.Name, heading ? -1 : row.ValueImage);
  }
}

void AddSearches(TPermissionPage &page, const std::vector<TSearchRow> &rows,
                 const std::function<QString(int)> &indexNumberName)
{
  // The searches come before the page's other nodes: build them apart, then put them in front.
  TPermissionPage searches;
  for (const TSearchRow &row : rows) {
    QString text = row.SearchName;
    // These types take the name of their index. A single space from indexNumberName means there is
    // none, and the search keeps its own name.
    if (row.SearchType == 3 || row.SearchType == 5 || row.SearchType == 6) {
      const QString indexName = indexNumberName(row.UseAttribute);
      if (indexName != QLatin1String(" "))
        text = indexName;
    }
    // Kind 1 keeps searches apart from permissions, which have kind 0, so equal ids are not
    // confused when a parent is looked up.
    const TNodeData data{row.SearchId, QString(), 1};
    if (row.TreeLevel == 0) {
      searches.Root.AddChild(data, text, -1);
      continue;
    }
    TPermissionNode *parent = searches.FindFirst(
        [&](const TPermissionNode &node) { return node.Data.Kind == 1 && node.Data.Id == row.Parent; });
    if (parent)
      parent->AddChild(data, text, row.TreeLevel == 1 ? -1 : row.ValueImage);
  }
  // The top nodes still point to the local root, which is gone after the return. This has to
  // happen before the move, which leaves the pointers in searches empty; deeper nodes keep their
  // parents.
  for (auto &root : searches.Root.Children)
    root->Parent = &page.Root;
  page.Root.Children.insert(page.Root.Children.begin(),
                            std::make_move_iterator(searches.Root.Children.begin()),
                            std::make_move_iterator(searches.Root.Children.end()));
}

void TPermissionStringRetriever::GetPermissionString(const QString &formName, const QString &componentName,
                                                     QString &text, const QString &description)
{
  text = TSingleton::Instance<TLanguageTable>().Lookup(formName, componentName, QStringLiteral("Caption"),
                                                       QString());
  // Without a caption in the language table, the description is shown.
  if (text.isEmpty())
    text = description;
}

namespace {

struct TFamilyTables {
  const char *groupTable;
  const char *userTable;
  const char *keyColumn;
  const char *keyVariable;
  TOracleVariableType keyType;
};

TFamilyTables tablesOf(TPermissionFamily family)
{
  switch (family) {
  case TPermissionFamily::Visual:
    return {"GROUP_VISUAL_PERMISSION", "USER_VISUAL_PERMISSION", "PERMISSION_ID", "PermissionID", otInteger};
  case TPermissionFamily::Operational:
    return {"GROUP_PERMISSION", "USER_PERMISSION", "PERMISSION_ID", "PermissionID", otString};
  case TPermissionFamily::Search:
    return {"GROUP_ALLOWED_SEARCHES", "USER_ALLOWED_SEARCHES", "SEARCH_ID", "SearchID", otInteger};
  case TPermissionFamily::State:
    break;
  }
  // State is returned here, after the switch, so every path returns a value.
  return {"STATE_GROUP_PERMISSION", "STATE_USER_PERMISSION", "STATE_ID", "StateID", otInteger};
}

} // namespace

// Updates each value and inserts the row if the update found none. With two rows for one key the
// later one wins. Commit is not called here, so after an exception the rows already written are
// for the caller to roll back.
void TPermissionWriter::Write(TOracleSession *session, TPermissionFamily family, TPermissionOwner owner,
                              int ownerId, const std::vector<TPermissionValueRow> &rows)
{
  if (rows.empty())
    return;
  const TFamilyTables tables = tablesOf(family);
  const bool group = owner == TPermissionOwner::Group;
  const QString table = QString::fromLatin1(group ? tables.groupTable : tables.userTable);
  const QString ownerColumn = group ? QStringLiteral("GROUP_ID") : QStringLiteral("USER_ID");
  const QString ownerVariable = group ? QStringLiteral("GroupID") : QStringLiteral("UserID");
  const QString keyColumn = QString::fromLatin1(tables.keyColumn);
  const QString keyVariable = QString::fromLatin1(tables.keyVariable);
  TSafeOracleQuery query;
  UseSession(query, session);
  // Numbered places let arg use a name more than once, and SQL%NOTFOUND stays intact because no
  // digit follows its percent sign.
  query.SQL().Add(
      QStringLiteral("begin update %1 set VALUE = :Value  where %2 = :%3 and %4 = :%5;  if "
                     "SQL%NOTFOUND then  insert into %1 (%2, %4, VALUE)  values (:%3, :%5, :Value);  "
                     "end if; end; ")
          .arg(table, ownerColumn, ownerVariable, keyColumn, keyVariable));
  query.DeclareVariable(QStringLiteral("Value"), otInteger);
  query.DeclareVariable(ownerVariable, otInteger);
  query.DeclareVariable(keyVariable, tables.keyType);
  query.SetVariable(ownerVariable, ownerId);
  for (const TPermissionValueRow &row : rows) {
    // A missing value is written as null; the row is not deleted.
    query.SetVariable(QStringLiteral("Value"), row.Value ? QVariant(*row.Value) : QVariant());
    query.SetVariable(keyVariable, row.Key);
    query.Execute();
  }
}
