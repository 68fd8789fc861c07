/*
 * Builds trees of permissions from the Visual_Permission table or from a text file, and brings
 * that table in line with a file's tree by way of the work table Temp_Permissions. A file is read
 * into lines, parsed into a flat list of entries, and then hung into a tree by matching each
 * entry's parent name to a component name. The import writes that tree to the work table, builds
 * the HTML report, deletes stored permissions without a counterpart and inserts the new ones. This
 * order matters, because the report, the deletion and the insertion each compare the two tables as
 * they stand at that moment.
 */
#include "users/VisualPermission.h"

#include "core/QueryHelpers.h"
#include "core/SafeOracleQuery.h"
#include "foundation/HtmlDocument.h"
#include "platform/rtl/Exception.h"
#include "users/PermissionsDefault.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringList>
#include <QFileInfo>
#include <unordered_map>

namespace {

// The lengths to which the seven fields of an entry are cut.
constexpr int NumberLength = 2;
// Counted in characters of the decoded text, not in bytes; a shorter field is taken as it is.
constexpr int TextLength = 80;
constexpr int LinesPerEntry = 8;
constexpr int FieldLines = 7;

// A row that is its own parent is a root; InsertNew writes new level 0 rows in the same form.
const QString selectRoots =
    QStringLiteral("select Permission_Id, Tree_Level, Description, Form_Name,        Component_Name, "
                   "Subsystem, Parent, Configurable   from Visual_Permission  where Permission_Id = Parent "
                   "order by subsystem, Form_Name, Component_Name");

// The staff client's main form stands in the file for the "SystemClient" parent.
const QString systemClientName = QStringLiteral("SystemClient");
const QString mainFormName = QStringLiteral("PWBMainForm");

// Far above the largest catalogue of the staff client (a few thousand entries of a few hundred
// bytes); a larger file is refused before it is read.
constexpr qint64 MaxFileSize = 8 * 1024 * 1024;

// Trouble in getting at the file raises EInOutError, while trouble with its contents raises
// EConvertError, so a caller can tell the two apart.
[[noreturn]] void cannotRead(const QString &fileName, const QString &why)
{
  throw EInOutError(QStringLiteral("The permissions file %1 cannot be read: %2").arg(fileName, why));
}

// The text of the file: UTF-8 when it is, else the single-byte text the staff client writes.
QStringList readLines(const QString &fileName)
{
  const QFileInfo info(fileName);
  const QString tooLarge = QStringLiteral("it is larger than %1 bytes").arg(MaxFileSize);
  // This refuses a directory, for example. A path that does not exist passes here, with a size of
  // 0, and is reported by the failed open with the system's own message.
  if (info.exists() && !info.isFile())
    cannotRead(fileName, QStringLiteral("it is not a file"));
  if (info.size() > MaxFileSize)
    cannotRead(fileName, tooLarge);
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly))
    cannotRead(fileName, file.errorString());
  // A file that grew since it was looked at is still read no further than the limit.
  const QByteArray bytes = file.read(MaxFileSize + 1);
  // A failed read can return few or no bytes, which would otherwise look like a short or empty
  // file.
  if (file.error() != QFileDevice::NoError)
    cannotRead(fileName, file.errorString());
  // The read asks for one byte more than the limit: 8388609 bytes returned mean that the file is
  // too large, 8388608 are still accepted.
  if (bytes.size() > MaxFileSize)
    cannotRead(fileName, tooLarge);
  QStringDecoder utf8(QStringDecoder::Utf8);
  // The decoder hands back a proxy that is decoded only on conversion to QString. The variable
  // must therefore be a QString, or hasError would be asked before anything was decoded. After an
  // error the whole file is decoded again as Latin-1, which has a character for every byte.
  QString text = utf8(bytes);
  if (utf8.hasError())
    text = QString::fromLatin1(bytes);
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  // An empty file splits into one empty line, which is dropped below, so the caller receives an
  // empty list.
  QStringList lines = text.split(QLatin1Char('\n'));
  // The line feed that ends the last line opens no further line.
  if (!lines.isEmpty() && lines.constLast().isEmpty())
    lines.removeLast();
  return lines;
}

// Skips leading white space and converts the rest as a decimal number; an empty field is an error,
// not 0. The field arrives already cut, so the message shows the cut text, and the line number
// counts from 1.
int toInteger(const QString &field, int lineNumber, const QString &fileName)
{
  qsizetype start = 0;
  while (start < field.size() && field.at(start).isSpace())
    ++start;
  bool ok = false;
  const int value = field.mid(start).toInt(&ok, 10);
  if (!ok)
    throw EConvertError(QStringLiteral("'%1' is not a valid integer value (line %2 of %3).")
                            .arg(field)
                            .arg(lineNumber)
                            .arg(fileName));
  return value;
}

} // namespace

// ParentName stays empty on nodes read from the database, since the parent is known there by its
// id alone.
std::unique_ptr<TVisualPermission> TVisualPermission::createFromQuery(const TOracleQuery &query)
{
  auto node = std::make_unique<TVisualPermission>();
  node->PermissionId = query.FieldAsInteger(QStringLiteral("Permission_Id"));
  node->TreeLevel = query.FieldAsInteger(QStringLiteral("Tree_Level"));
  node->Description = query.FieldAsString(QStringLiteral("Description"));
  node->FormName = query.FieldAsString(QStringLiteral("Form_Name"));
  node->ComponentName = query.FieldAsString(QStringLiteral("Component_Name"));
  node->Subsystem = query.FieldAsInteger(QStringLiteral("Subsystem"));
  node->ParentId = query.FieldAsInteger(QStringLiteral("Parent"));
  node->Configurable = query.FieldAsInteger(QStringLiteral("Configurable"));
  return node;
}

// Runs one query per node and recurses as deep as the stored tree. The condition Permission_Id <>
// Parent keeps a root, which is its own parent, from being loaded as its own child without end.
void TVisualPermission::loadChildren(TOracleSession *session)
{
  std::vector<std::unique_ptr<TVisualPermission>> children;
  {
    // The rows are collected first and the query is destroyed before the recursion, so that the
    // levels do not each hold a query open.
    TSafeOracleQuery query;
    UseSession(query, session);
    SetStatement(
        query,
        QStringLiteral("select Permission_Id, Tree_Level, Description, Form_Name,        Component_Name, "
                       "Subsystem, Parent, Configurable   from Visual_Permission  where Parent = :ParentId "
                       "and Permission_Id <> Parent order by subsystem, Form_Name, Component_Name"),
        {{"ParentId", PermissionId}});
    query.Execute();
    for (; !query.Eof(); query.Next())
      children.push_back(createFromQuery(query));
  }
  for (auto &child : children) {
    child->loadChildren(session);
    Add(std::move(child));
  }
}

std::unique_ptr<TVisualPermission> TVisualPermission::CreateFromDatabase(TOracleSession *session)
{
  // This node stands for no row: its id stays 0, and the stored roots under it keep their own ids
  // as ParentId.
  auto root = std::make_unique<TVisualPermission>();
  std::vector<std::unique_ptr<TVisualPermission>> roots;
  {
    TSafeOracleQuery query;
    UseSession(query, session);
    SetStatement(query, selectRoots);
    query.Execute();
    for (; !query.Eof(); query.Next())
      roots.push_back(createFromQuery(query));
  }
  for (auto &node : roots) {
    node->loadChildren(session);
    root->Add(std::move(node));
  }
  return root;
}

std::unique_ptr<TVisualPermission> TVisualPermission::CreateFromFile(const QString &fileName)
{
  const QStringList lines = readLines(fileName);
  // An empty tree must not reach the import: with an empty work table, the stored permissions
  // would count as obsolete.
  if (lines.isEmpty())
    throw EConvertError(QStringLiteral("The permissions file %1 holds no permissions.").arg(fileName));

  TEntryList entries;
  for (qsizetype first = 0; first < lines.size(); first += LinesPerEntry) {
    // An entry needs its seven fields; the separator line after them may be missing at the end.
    if (lines.size() - first < FieldLines)
      throw EConvertError(QStringLiteral("The entry that begins on line %1 of %2 is incomplete.")
                              .arg(first + 1)
                              .arg(fileName));
    // The cut comes before the conversion, so a number field "123" is read as 12.
    const auto field = [&](int index, int length) { return lines.at(first + index).left(length); };
    const auto number = [&](int index) {
      return toInteger(field(index, NumberLength), static_cast<int>(first + index + 1), fileName);
    };
    auto entry = std::make_unique<TVisualPermission>();
    entry->TreeLevel = number(0);
    entry->Subsystem = number(1);
    entry->FormName = field(2, TextLength);
    entry->ParentName = field(3, TextLength);
    entry->ComponentName = field(4, TextLength);
    entry->Description = field(5, TextLength);
    entry->Configurable = number(6);
    // Marks the entry as having no stored id. It has no children yet, so no parent id is touched.
    entry->SetPermissionId(-1);
    entries.push_back(std::move(entry));
  }

  // Entries that no node takes stay in the list and are freed with it on return.
  auto root = std::make_unique<TVisualPermission>();
  root->attachChildren(entries);
  // Entries were read but none could start the tree; the empty tree is refused for the same reason
  // as an empty file.
  if (root->ChildCount() == 0)
    throw EConvertError(
        QStringLiteral("The permissions file %1 holds no permission of level 0.").arg(fileName));
  return root;
}

namespace {

// The entries that name one parent (or, for the root, the entries of level 0), in file order.
// Taken entries are skipped by links to the next one before them, so that every walk over a
// bucket costs about one step per entry, however many nodes walk it.
struct TBucket {
  // Indexes into the entry list, in ascending order; the positions used by Before and by the
  // cursors are indexes into this vector.
  std::vector<size_t> Entries;
  std::vector<qsizetype> Before; // Before[k] == k while entry k is left

  // The last entry left at or before position k, or -1.
  qsizetype Last(qsizetype k)
  {
    // Follows the links to the nearest entry left, then points each link passed straight at it.
    // With positions 2 and 3 of four taken, Before is 0, 1, 1, 2; Last(3) goes 3, 2, 1, returns 1
    // and sets Before[3] to 1. When nothing is left the links lead to -1.
    qsizetype found = k;
    while (found >= 0 && Before[size_t(found)] != found)
      found = Before[size_t(found)];
    while (k >= 0 && Before[size_t(k)] != k) {
      const qsizetype next = Before[size_t(k)];
      Before[size_t(k)] = found;
      k = next;
    }
    return found;
  }
  // Only for an entry that is still left. Position 0 gets -1, which ends the search in Last.
  void Take(qsizetype k) { Before[size_t(k)] = k - 1; }
};

// Where a node's walk over one bucket stands.
struct TCursor {
  TBucket *Bucket = nullptr;
  qsizetype Position = -1;
};

} // namespace

void TVisualPermission::attachChildren(TEntryList &list)
{
  // The buckets are all filled before the first cursor is made; from then on the map is only
  // searched, so the bucket pointers in the cursors stay valid.
  std::unordered_map<QString, TBucket> byParent;
  TBucket levelZero;
  for (size_t i = 0; i < list.size(); ++i) {
    if (!list[i])
      continue;
    // At level 0 the parent name is ignored. At other levels only the name counts: the level is
    // not compared with the depth at which the entry lands.
    TBucket &bucket = list[i]->TreeLevel == 0 ? levelZero : byParent[list[i]->ParentName];
    // Must come before the entry is added, so that the number of entries so far is its own
    // position, which marks it as left.
    bucket.Before.push_back(qsizetype(bucket.Entries.size()));
    bucket.Entries.push_back(i);
  }
  // A missing or empty bucket starts at -1 and yields nothing.
  const auto cursor = [](TBucket *bucket) {
    return TCursor{bucket, bucket ? qsizetype(bucket->Entries.size()) - 1 : -1};
  };
  const auto bucketOf = [&](const QString &parentName) {
    const auto found = byParent.find(parentName);
    return found == byParent.end() ? nullptr : &found->second;
  };
  // Depth first, as the nodes take their children: each node walks the entries that name it from
  // the end of the file, and a taken entry takes its own children before its parent goes on.
  struct TFrame {
    TVisualPermission *Node;
    TCursor Cursors[2];
  };
  // Nodes with the same component name share one bucket, so the first one to finish its walk
  // leaves nothing for the others.
  const auto frameOf = [&](TVisualPermission *node) {
    if (node->IsRoot())
      return TFrame{node, {cursor(&levelZero), {}}};
    // The staff client's main form also takes the entries under the "SystemClient" parent.
    return TFrame{node,
                  {cursor(bucketOf(node->ComponentName)),
                   cursor(node->ComponentName == mainFormName ? bucketOf(systemClientName) : nullptr)}};
  };
  // Each round either takes an entry for good or drops a finished node, so the loop ends even when
  // parent names form a circle.
  std::vector<TFrame> stack{frameOf(this)};
  while (!stack.empty()) {
    TFrame &frame = stack.back();
    TCursor *next = nullptr;
    qsizetype nextPosition = -1;
    for (TCursor &candidate : frame.Cursors) {
      if (!candidate.Bucket)
        continue;
      // Asked anew in each round, because a descendant walking the same bucket may have taken
      // entries since this node last looked.
      const qsizetype position = candidate.Bucket->Last(candidate.Position);
      candidate.Position = position;
      // Merges the two buckets from the end of the file by comparing list indexes. If the main
      // form's own entries are at 2 and 9 and a "SystemClient" entry is at 5, they are taken as 9,
      // 5, 2.
      if (position >= 0 && (!next || candidate.Bucket->Entries[size_t(position)] >
                                         next->Bucket->Entries[size_t(nextPosition)])) {
        next = &candidate;
        nextPosition = position;
      }
    }
    if (!next) {
      stack.pop_back();
      continue;
    }
    next->Bucket->Take(nextPosition);
    next->Position = nextPosition - 1;
    std::unique_ptr<TVisualPermission> entry = std::move(list[next->Bucket->Entries[size_t(nextPosition)]]);
    // Entries directly under the root keep ParentId 0; deeper ones get their parent's id, which is
    // -1 in a tree read from a file.
    if (!frame.Node->IsRoot())
      entry->ParentId = frame.Node->PermissionId;
    TVisualPermission *child = entry.get();
    frame.Node->Add(std::move(entry));
    // The push may move the stack's storage, so the reference frame must not be used after it.
    stack.push_back(frameOf(child));
  }
}

void TVisualPermission::SetPermissionId(int id)
{
  // With an unchanged id the children are not visited, so their ParentId is left as it is.
  if (id == PermissionId)
    return;
  PermissionId = id;
  for (int i = 0; i < ChildCount(); ++i)
    Child(i)->ParentId = id;
}

void TVisualPermission::SaveToTemp(TOracleSession *session) const
{
  TSafeOracleQuery query;
  UseSession(query, session);
  // Saving a node below the root adds to what the work table holds.
  if (IsRoot()) {
    SetStatement(query, QStringLiteral("Delete from Temp_Permissions"));
    query.Execute();
  }
  // TEMP_ID is one above the highest so far, or 1 in an empty table. The values here are
  // placeholders that are bound anew for each node.
  SetStatement(
      query,
      QStringLiteral("insert into TEMP_PERMISSIONS (TEMP_ID, DESCRIPTION,  FORM_NAME, COMPONENT_NAME, "
                     "PARENT_NAME, SUBSYSTEM, TREE_LEVEl,  CONFIGURABLE)  values ((select nvl((max(TEMP_ID) "
                     "+ 1), 1) from TEMP_PERMISSIONS),  :Description, :FormName, :ComponentName,  "
                     ":ParentName, :Subsystem, :TreeLevel, :Configurable) "),
      {{"Description", QString()},
       {"FormName", QString()},
       {"ComponentName", QString()},
       {"ParentName", QString()},
       {"Subsystem", 0},
       {"TreeLevel", 0},
       {"Configurable", 0}});
  // Each node before its children, without recursion however deep the tree.
  std::vector<std::pair<const TVisualPermission *, int>> path{{this, 0}};
  // The root stands for no permission and gets no row; any other starting node is written before
  // its descendants.
  if (!IsRoot())
    saveToTemp(query);
  while (!path.empty()) {
    // next is the index of the child to visit and lives in the path entry itself. Both names refer
    // into the vector, so they must not be used after emplace_back.
    auto &[node, next] = path.back();
    if (next == node->ChildCount()) {
      path.pop_back();
      continue;
    }
    const TVisualPermission *child = node->Child(next++);
    child->saveToTemp(query);
    path.emplace_back(child, 0);
  }
}

void TVisualPermission::saveToTemp(TOracleQuery &query) const
{
  Bind(query, {{"Description", Description},
               {"FormName", FormName},
               {"ComponentName", ComponentName},
               {"ParentName", ParentName},
               {"Subsystem", Subsystem},
               {"TreeLevel", TreeLevel},
               {"Configurable", Configurable}});
  query.Execute();
}

// This node serves only to check that the call is made on a root; its tree in memory is not
// changed and must be read again to show the result. The file tree should be passed by its root,
// or earlier rows stay in the work table and take part in the comparison.
std::unique_ptr<THTMLDocument> TVisualPermission::ImportPermissions(TOracleSession *session,
                                                                    const TVisualPermission &fileTree)
{
  if (!IsRoot())
    return nullptr;
  fileTree.SaveToTemp(session);
  // Must run before the two writing steps, after which the differences it lists would be gone.
  std::unique_ptr<THTMLDocument> report = BuildReport(session);
  DeleteObsolete(session);
  InsertNew(session);
  return report;
}

std::unique_ptr<THTMLDocument> TVisualPermission::BuildReport(TOracleSession *session) const
{
  auto report = std::make_unique<THTMLDocument>();
  report->Body.Add(OldPermissionsTable(session));
  report->Body.Add(NewPermissionsTable(session));
  return report;
}

namespace {

// Spans both columns of the table, Parent and Description.
std::unique_ptr<THTMLTableData> titleCell(const QString &text, const QString &size)
{
  auto paragraph = std::make_unique<THTMLParagraph>();
  paragraph->Text = text;
  paragraph->Align = QStringLiteral("center");
  paragraph->Attributes = QStringLiteral(" style=\"font.size=%1\"").arg(size);
  auto cell = std::make_unique<THTMLTableData>();
  cell->ColSpan = 2;
  cell->Add(std::move(paragraph));
  return cell;
}

// Takes over the cells, so the caller's vector must be filled again for the next row.
void addRow(THTMLTable &table, std::vector<std::unique_ptr<THTMLTableData>> cells)
{
  auto row = std::make_unique<THTMLTableRow>();
  for (auto &cell : cells)
    row->Add(std::move(cell));
  table.Add(std::move(row));
}

std::unique_ptr<THTMLTableData> textCell(const QString &text, bool header)
{
  auto paragraph = std::make_unique<THTMLParagraph>();
  paragraph->Text = text;
  auto cell = std::make_unique<THTMLTableData>();
  cell->SetHeader(header);
  cell->Add(std::move(paragraph));
  return cell;
}

// A table of the report: its title, then per subsystem (in the query's order) the subsystem's
// name, the header row and a row per permission.
std::unique_ptr<THTMLTable> permissionsTable(TOracleSession *session, const QString &title,
                                             const QString &sql)
{
  auto table = std::make_unique<THTMLTable>();
  table->Align = QStringLiteral("center");
  table->Border = 1;
  table->CellPadding = 3;
  std::vector<std::unique_ptr<THTMLTableData>> cells;
  cells.push_back(titleCell(title, QStringLiteral("150%")));
  addRow(*table, std::move(cells));

  TSafeOracleQuery query;
  UseSession(query, session);
  SetStatement(query, sql);
  query.Execute();
  QString subsystem;
  // Without this flag, an empty subsystem name in the first row would equal the initial empty
  // string, and its rows would get no heading.
  bool first = true;
  for (; !query.Eof(); query.Next()) {
    const QString name = query.FieldAsString(QStringLiteral("Subsystem"));
    // One heading per subsystem relies on the query sorting by subsystem first.
    if (first || name != subsystem) {
      first = false;
      subsystem = name;
      // The vector was moved from; clear brings it back to a known, empty state before it is
      // filled again.
      cells.clear();
      cells.push_back(titleCell(name, QStringLiteral("125%")));
      addRow(*table, std::move(cells));
      cells.clear();
      cells.push_back(textCell(QStringLiteral("Parent"), true));
      cells.push_back(textCell(QStringLiteral("Description"), true));
      addRow(*table, std::move(cells));
    }
    cells.clear();
    cells.push_back(textCell(query.FieldAsString(QStringLiteral("Parent")), false));
    cells.push_back(textCell(query.FieldAsString(QStringLiteral("Description")), false));
    addRow(*table, std::move(cells));
  }
  return table;
}

} // namespace

std::unique_ptr<THTMLTable> TVisualPermission::OldPermissionsTable(TOracleSession *session) const
{
  // The outer join leaves NewList null where no work row has the same form and component name, and
  // those stored rows are kept. A root is joined to itself as its parent, so its own description
  // stands in the Parent column. The sort uses the decoded names, so Acquisitions (1) comes before
  // General (0).
  return permissionsTable(
      session, QStringLiteral("Old Selvar Permissions"),
      QStringLiteral(
          "SELECT OldList.Description Description,       ParentList.Description    Parent,        decode "
          "(OldList.Subsystem,                0, 'General',                  1, 'Acquisitions',              "
          "  2, 'Cataloging',                3, 'Circulation',                4, 'OPAC',                5, "
          "'Serials',                6, 'System Client',               7, 'Reports') Subsystem   FROM "
          "Visual_Permission OldList,        Visual_Permission ParentList,          Temp_Permissions NewList "
          " WHERE OldList.Parent = ParentList.Permission_ID    and OldList.Form_Name = NewList.Form_Name (+) "
          "     and NewList.Form_Name is NULL    and OldList.Component_Name = NewList.Component_Name (+)    "
          "and NewList.Component_Name is Null     order by Subsystem, ParentList.Description, "
          "OldList.Description"));
}

std::unique_ptr<THTMLTable> TVisualPermission::NewPermissionsTable(TOracleSession *session) const
{
  // The same comparison the other way round. The Parent column shows the parent name from the
  // file, as the work table holds no parent ids.
  return permissionsTable(
      session, QStringLiteral("New Selvar Permissions"),
      QStringLiteral(
          "SELECT NewList.Description Description,       NewList.Parent_Name Parent,       DECODE "
          "(NewList.SUBSYSTEM,                0, 'General',                  1, 'Acquisitions',              "
          "  2, 'Cataloging',                3, 'Circulation',                4, 'OPAC',                5, "
          "'Serials',                6, 'System Client',               7, 'Reports') SUBSYSTEM   FROM "
          "VISUAL_PERMISSION OldList,        TEMP_PERMISSIONS NewList  WHERE NewList.Form_Name = "
          "OldList.Form_Name (+)      AND OldList.Form_Name IS NULL    AND NewList.Component_Name = "
          "OldList.Component_Name (+)    AND OldList.Component_Name IS NULL     ORDER BY SUBSYSTEM, "
          "NewList.Parent_Name, NewList.Description"));
}

void TVisualPermission::DeleteObsolete(TOracleSession *session) const
{
  if (!IsRoot())
    return;
  TSafeOracleQuery query;
  UseSession(query, session);
  // The order matters: the first statement removes the rows without a counterpart in the work
  // table, the second those whose parent is gone. A null parent makes NOT IN neither true nor
  // false, so such rows need the third statement. A permission renamed in the file counts as one
  // deleted and one new.
  for (const QString &sql :
       {QStringLiteral(
            " DELETE FROM VISUAL_PERMISSION WHERE VISUAL_PERMISSION.PERMISSION_ID IN (SELECT  "
            "OLD_LIST.PERMISSION_ID FROM VISUAL_PERMISSION OLD_LIST, VISUAL_PERMISSION  PARENTLIST, "
            "TEMP_PERMISSIONS NEW_LIST WHERE OLD_LIST.PARENT =  PARENTLIST.PERMISSION_ID AND "
            "OLD_LIST.FORM_NAME = NEW_LIST.FORM_NAME  (+) AND NEW_LIST.FORM_NAME IS NULL AND "
            "OLD_LIST.COMPONENT_NAME =  NEW_LIST.COMPONENT_NAME (+) AND NEW_LIST.COMPONENT_NAME IS NULL)"),
        QStringLiteral("delete from visual_permission where parent not in (select permission_id from "
                       "visual_permission)"),
        QStringLiteral("delete from visual_permission where parent is null")}) {
    SetStatement(query, sql);
    query.Execute();
  }
}

void TVisualPermission::InsertNew(TOracleSession *session) const
{
  if (!IsRoot())
    return;
  const TPermissionsDefaultManager option(session);
  TSafeOracleQuery query;
  UseSession(query, session);
  SetStatement(query, QStringLiteral("Select max(Tree_Level) max_level from Temp_Permissions"));
  query.Execute();
  // An empty work table has no deepest level: there is nothing to insert.
  const QVariant deepest = query.Eof() ? QVariant() : query.Field(QStringLiteral("max_level"));
  if (!deepest.isNull()) {
    // Both subselects see the table as it was when the statement began, so id and parent come out
    // equal. With a highest id of 40, two new roots get 41 and 42, each its own parent; in an
    // empty table the ids begin at 2.
    SetStatement(
        query,
        QStringLiteral(
            "INSERT INTO Visual_Permission   (Permission_ID, Tree_Level, Description,    Form_Name, "
            "Component_Name, Subsystem, Configurable, Parent)   (SELECT nvl((SELECT MAX(Permission_ID) from "
            "visual_permission), 1) + rownum,         Tree_Level, Description, Form_Name, Component_Name,    "
            "      Subsystem, Configurable,      nvl((SELECT MAX(Permission_ID) from visual_permission), 1) "
            "+ rownum     from Temp_Permissions T    where not exists (select 1 from visual_permission p     "
            "                  where p.form_name = t.form_name                         and p.component_name "
            "= t.component_name)      and Tree_Level = 0)"));
    query.Execute();
    // The parent is looked up by component name within the same form, and rownum = 1 keeps the
    // subselect to one row, since a second would raise an error. It gives null when no row
    // matches.
    SetStatement(
        query,
        QStringLiteral(
            "INSERT INTO Visual_Permission    (Permission_ID, Tree_Level, Description,     Form_Name, "
            "Component_Name, Subsystem, Configurable, Parent)    (SELECT nvl((SELECT MAX(Permission_ID) from "
            "visual_permission), 1) + rownum,         Tree_Level, Description, Form_Name, Component_Name,    "
            "      Subsystem, Configurable,          (SELECT p.Permission_ID FROM Visual_Permission p        "
            "     WHERE p.Component_Name = t.Parent_Name              AND p.Form_Name = t.Form_Name and "
            "rownum = 1)    from Temp_Permissions T      where not exists (select 1 from visual_permission p "
            "                      where p.form_name = t.form_name                        and "
            "p.component_name = t.component_name)     and Tree_Level = :CurrentTreeLevel)"),
        {{"CurrentTreeLevel", 0}});
    // Levels go upward so that the parents are already stored when their children look them up. A
    // level without new entries inserts nothing.
    for (int level = 1; level <= deepest.toInt(); ++level) {
      Bind(query, {{"CurrentTreeLevel", level}});
      query.Execute();
    }
  }
  // This and the user rows below are also written when no permission was inserted, so they fill
  // gaps left by new groups or users too.
  QString groups = QStringLiteral(
      "insert into Group_Visual_Permission    (Group_Id, Permission_Id, Value)    (Select Group_Id, "
      "Permission_Id, 0     from groups, visual_permission    where not exists (Select 1 from "
      "group_visual_permission g                        where g.permission_id = "
      "visual_permission.permission_id                         and g.group_id = groups.group_id))");
  // The value is changed by finding this exact text, including the space after the 0. If the
  // select is reworded and the text no longer matches, the value stays 0 without an error.
  if (!option.DisableNewFeatures)
    groups.replace(QStringLiteral("Permission_Id, 0 "), QStringLiteral("Permission_Id, 1 "));
  SetStatement(query, groups);
  query.Execute();
  // Existing user rows keep their value; only missing pairs of active user and permission are
  // added, with the value 2 whatever the option says.
  SetStatement(query, QStringLiteral(
                          "Insert Into User_Visual_Permission    (User_Id, Permission_Id, Value)    (Select "
                          "User_Id, Permission_Id, 2 from Users, visual_permission p      where Active = 1   "
                          " and not exists (Select 1 from User_Visual_Permission u                     where "
                          "u.Permission_id = p.permission_id               and u.User_id = users.user_id))"));
  query.Execute();
}
