// The catalogue of visual permissions as a tree: read from VISUAL_PERMISSION or from a permission
// file of the staff client (*.prf), and the import that brings the stored catalogue in line with
// such a file.
//
// A permission file is a run of entries of eight lines: level, subsystem, form name, parent name,
// component name, description, configurable, and a separator line that is not read. Each field is
// cut to its length (2 for the numbers, 80 for the texts). A permission is the same across the file
// and the database when its form name and component name are.
#pragma once

#include "foundation/Composite.h"

#include <QString>
#include <memory>
#include <vector>

class THTMLDocument;
class THTMLTable;
class TOracleQuery;
class TOracleSession;

class TVisualPermission : public TComposite {
public:
  // The root of an empty tree.
  TVisualPermission() = default;

  // The tree of VISUAL_PERMISSION: its roots under the returned root, each with the rows whose
  // parent it is. Rows whose parent does not exist are not in the tree.
  static std::unique_ptr<TVisualPermission> CreateFromDatabase(TOracleSession *session);
  // The tree of a permission file. The whole file is checked before the tree is built: a file
  // that cannot be read raises EInOutError; a file without entries, an entry cut short and a
  // number field that is not an integer raise EConvertError naming the line. Entries whose parent
  // is not in the tree are left out, with their descendants.
  static std::unique_ptr<TVisualPermission> CreateFromFile(const QString &fileName);

  // Sets the id and makes it the parent id of the direct children.
  void SetPermissionId(int id);

  // Empties TEMP_PERMISSIONS (on the root) and writes the entries of the tree into it, each node
  // before its children. Does not commit.
  void SaveToTemp(TOracleSession *session) const;

  // Called on the database tree's root: fills TEMP_PERMISSIONS from the file tree, builds the
  // report of the old and new permissions, deletes the old ones and inserts the new ones, and
  // gives every group and active user a row for each permission that lacks one. Permissions on
  // both sides keep their stored rows. Does not commit; answers nullptr on a node that is not a
  // root.
  std::unique_ptr<THTMLDocument> ImportPermissions(TOracleSession *session,
                                                   const TVisualPermission &fileTree);
  // The report of TEMP_PERMISSIONS against VISUAL_PERMISSION as they stand: the table of old
  // permissions, then the table of new ones.
  std::unique_ptr<THTMLDocument> BuildReport(TOracleSession *session) const;
  std::unique_ptr<THTMLTable> OldPermissionsTable(TOracleSession *session) const;
  std::unique_ptr<THTMLTable> NewPermissionsTable(TOracleSession *session) const;
  // The two writing steps of the import; nothing on a node that is not a root.
  void DeleteObsolete(TOracleSession *session) const;
  void InsertNew(TOracleSession *session) const;

  bool IsRoot() const { return Parent() == nullptr; }
  TVisualPermission *Child(int index) const { return static_cast<TVisualPermission *>(GetChild(index)); }

  int Subsystem = 0;
  int PermissionId = 0;
  int ParentId = 0;
  int Configurable = 0;
  QString FormName;
  QString ComponentName;
  QString Description;
  int TreeLevel = 0;
  QString ParentName;

private:
  using TEntryList = std::vector<std::unique_ptr<TVisualPermission>>;

  static std::unique_ptr<TVisualPermission> createFromQuery(const TOracleQuery &query);
  void loadChildren(TOracleSession *session);
  // Moves the entries of the list that belong under this node into the tree (an entry of level 0
  // under the root, another under a node whose component name it names as its parent), each node
  // walking the list from its end; a taken entry leaves an empty place. Linear in the list, and
  // without recursion however deep the tree.
  void attachChildren(TEntryList &list);
  // Writes this node's entry alone.
  void saveToTemp(TOracleQuery &query) const;
};
