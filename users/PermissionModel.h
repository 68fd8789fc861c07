// The permissions of the staff users and groups: the value codes of the four value families
// (visual, operational, allowed search, record state), the value that counts for a user, how a
// family's catalogue becomes the tree of a permission page, the image and print marker of a node,
// the display text of a visual permission, and how a dialog writes an owner's values.
#pragma once

#include <QString>
#include <QVariant>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

class TOracleSession;

// Values of visual and operational permissions and allowed searches.
namespace PermissionUserValue {
constexpr int Denied = 0;
constexpr int Granted = 1;
constexpr int Inherit = 2; // user rows only: take the groups' value
} // namespace PermissionUserValue

// Values of record-state permissions; a user row with a NULL value inherits.
namespace StatePermissionValue {
constexpr int None = 0;
constexpr int View = 1;
constexpr int Edit = 2;
} // namespace StatePermissionValue

// The subsystem code the dialogs give operational permissions in their lists.
constexpr int OperationalPermissionSubsystem = 9;

// The value that counts for a visual or operational permission or an allowed search: the user's
// own 0 or 1, else (2 or no row) 1 when one of the groups grants.
int EffectivePermissionValue(std::optional<int> userValue, const std::vector<int> &groupValues);
// The value that counts for a record state: the user's own value when there is one, else the
// highest of the member groups' rows (a NULL value counting as 0); nothing when no group has a row.
std::optional<int> EffectiveStateValue(std::optional<int> userValue,
                                       const std::vector<std::optional<int>> &groupRows);

// The image of a node (-1 heading, 0 denied, 1 granted; at user level 2 inherited and denied by
// the groups, 3 inherited and granted by a group).
int PermissionImageIndex(bool configurable, int groupValue);
int UserPermissionImageIndex(bool configurable, int userValue, int groupsValue);
// The print-out's marker before a node without children.
QString PermissionPrintMarker(int imageIndex);

// What a node of a permission page stands for.
struct TNodeData {
  int Id = 0;   // the visual permission id or the search id; 0 for an operational permission
  QString Name; // the operational permission's PERMISSION_ID
  int Kind = 0; // 0 permission node, 1 search node
};

// A node of a permission page.
struct TPermissionNode {
  TNodeData Data;
  QString Text;
  int ImageIndex = -1;
  TPermissionNode *Parent = nullptr;
  std::vector<std::unique_ptr<TPermissionNode>> Children;

  TPermissionNode *AddChild(const TNodeData &data, const QString &text, int imageIndex);
};

// One page's tree. Nodes are found in tree order (depth first, roots in order).
class TPermissionPage {
public:
  TPermissionNode Root; // holds the page's root nodes as its children

  TPermissionNode *FindFirst(const std::function<bool(const TPermissionNode &)> &match);
  // Every node in tree order.
  std::vector<const TPermissionNode *> Nodes() const;
};

// One catalogue row of VISUAL_PERMISSION with the image its value gives when configurable.
struct TVisualPermissionRow {
  int PermissionId = 0;
  int Subsystem = 0;
  int Parent = 0;
  bool Configurable = false;
  QString Text;
  int ValueImage = 0;
};

// The visual permission pages of a dialog: one per subsystem code that has a page. Rows are placed
// in the order read (TREE_LEVEL, DESCRIPTION); a row of a code without a page goes to the page of
// the row before it.
class TVisualPermissionPages {
public:
  explicit TVisualPermissionPages(const std::set<int> &subsystemsWithPage);

  // Places the row; answers its node, or null when the row is not shown (its parent is not on the
  // page, or no page has been used yet).
  TPermissionNode *Place(const TVisualPermissionRow &row);
  TPermissionPage *Page(int subsystem);

private:
  std::map<int, TPermissionPage> FPages;
  TPermissionPage *FLast = nullptr;
};

// One row of PERMISSION with the image its value gives.
struct TOperationalPermissionRow {
  QString PermissionId;
  QString Name;
  int ValueImage = 0;
};

// Which dialog builds the operational page: the staff user dialog hides the 776 override on the
// ISSN edition, the group dialog does not.
enum class TPermissionDialog { Group, User };

// Builds the operational page from the rows in PERMISSION_ID order.
void BuildOperationalPage(TPermissionPage &page, const std::vector<TOperationalPermissionRow> &rows,
                          bool issnVersion, TPermissionDialog dialog);

// One row of SEARCHES with the image its value gives.
struct TSearchRow {
  int SearchId = 0;
  int TreeLevel = 0;
  int Parent = 0;
  QString SearchName;
  int UseAttribute = 0;
  int SearchType = 0;
  int ValueImage = 0;
};

// Adds the searches (in TREE_LEVEL, SORT_KEY, SEARCH_NAME order) to the page, before whatever it
// holds; `indexNumberName` names an index number (" " when it has none).
void AddSearches(TPermissionPage &page, const std::vector<TSearchRow> &rows,
                 const std::function<QString(int)> &indexNumberName);

class TPermissionStringRetriever {
public:
  // The text of a visual permission: the translated caption of the staff client's component,
  // else the catalogue's description.
  static void GetPermissionString(const QString &formName, const QString &componentName, QString &text,
                                  const QString &description);
};

// The families whose values the dialogs write, and the owner they write them for.
enum class TPermissionFamily { Visual, Operational, Search, State };
enum class TPermissionOwner { Group, User };

// One value to write: the key is the permission id, search id or state id (an integer) or the
// operational permission's name; a NULL value writes an inheriting user state.
struct TPermissionValueRow {
  QVariant Key;
  std::optional<int> Value;
};

class TPermissionWriter {
public:
  // Updates the owner's row of each value, inserting it when there is none, one execution per
  // row (the dialog's save makes them one unit). Nothing is committed.
  static void Write(TOracleSession *session, TPermissionFamily family, TPermissionOwner owner, int ownerId,
                    const std::vector<TPermissionValueRow> &rows);
};
