// The permission pages of the group dialog and of the staff user dialog: one tree per visual
// permission page, the operational permissions, the allowed searches on the OPAC page, the record
// states in a grid and the cataloging tag permissions. The group flavour edits a group's values
// (denied or granted); the user flavour edits a user's values against his member groups (denied,
// granted or inherited).
#pragma once

#include "foundation/StdContainers.h"
#include "platform/ui/TreeView.h"
#include "platform/ui/VirtualTree.h"
#include "users/TagPermissions.h"

#include <QList>
#include <QString>
#include <QWidget>
#include <vector>

class QTabWidget;
class TButton;
class TComboCell;
class TCheckCell;
class TMaskCell;
class TOracleSession;
class TSelvarGrid;

enum class TPermissionPagesKind { Group, User };

// A read-only permission tree whose node images are clicked to change a value.
class TPermissionTree : public TTreeView {
  Q_OBJECT

public:
  explicit TPermissionTree(QWidget *parent = nullptr);

  // Where the node's image is drawn (viewport coordinates); empty for a node without image.
  QRect ImageRect(TTreeNode *node) const;
  // A press on a node's image, or the space bar on the selected node.
  std::function<void(TTreeNode *node)> OnToggle;

protected:
  void mousePressEvent(QMouseEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
};

// A visual or operational permission as loaded; Subsystem 9 marks an operational one.
struct TPermissionEntry {
  int PermissionId = 0;
  QString Name;
  int Subsystem = 0;
  int Parent = 0;
  int NewValue = 0;
  int GroupValue = 0;
  int UserValue = 0;
  QString Text;
  bool Configurable = false;
};

struct TSearchEntry {
  int SearchId = 0;
  int TreeLevel = 0;
  int Parent = 0;
  int NewValue = 0;
  int GroupValue = 0;
  int UserValue = 0;
  QString Name;
};

struct TStateEntry {
  int StateId = 0;
  int Value = 0;
  bool Inherit = false; // user flavour: the user takes his groups' value
  QString Name;
};

// The permission trees are made when the frame is first shown or loaded, whichever comes first:
// until then their pointers are null.
class TPermissionPagesFrame : public QWidget {
  Q_OBJECT

public:
  TPermissionPagesFrame(TPermissionPagesKind kind, QWidget *parent = nullptr);
  ~TPermissionPagesFrame() override;

  QTabWidget *PermisisonsPageControl;
  TPermissionTree *AcquisitionsTree = nullptr;
  TPermissionTree *CatalogingTree = nullptr;
  TVirtualStringTree *TagPermissionsTree;
  TButton *AddTagButton;
  TButton *DeleteTagButton;
  TPermissionTree *CirculationTree = nullptr;
  TPermissionTree *GeneralTree = nullptr;
  TPermissionTree *OPACTree = nullptr;
  TPermissionTree *QuarnellTree = nullptr;
  TPermissionTree *ReportsTree = nullptr;
  TPermissionTree *OperationalSecurityTree = nullptr;
  TSelvarGrid *StateGrid;
  TButton *DisableAllBtn;
  TButton *EnableAllBtn;
  TButton *InheritAllBtn;          // user flavour only
  TButton *HelpButton;             // user flavour only
  TButton *PrintPermissionsButton; // user flavour only; its host prints

  TPermissionPagesKind Kind() const { return FKind; }

  // Group flavour: the values of the group (for a new group, of its parent).
  void LoadGroup(TOracleSession *session, int groupId, bool issnVersion);
  // User flavour: the user's values and, for inheriting, the highest value of the member groups.
  void LoadUser(TOracleSession *session, int userId, const QList<int> &memberGroups, bool issnVersion);
  // User flavour, each time the page is shown: loads the pages the first time; when the member
  // groups differ from those of the last load, warns that the pages are set up again and reloads
  // them (changes made on them are lost). Answers whether the pages were loaded.
  bool PreparePermissionPages(TOracleSession *session, int userId, const QList<int> &memberGroups,
                              bool issnVersion);
  // Whether the pages hold what was loaded (the Acquisitions tree has a node).
  bool Loaded() const;

  // The tag permissions shown on their page; the list is edited in place.
  void SetTagPermissions(const IListPtr &list, int ownerId);
  IListPtr TagPermissions() const { return FTagList; }

  // Writes the owner's visual, operational, search and state values (update, else insert); the
  // caller's save scope commits. A value not shown on a page is written back as loaded.
  void WriteValues(TOracleSession *session, int ownerId);
  // Whether the tag list may be saved (an empty list may).
  bool TagPermissionsValid() const;
  // Saves the tag list through the manager, its rows for the owner.
  void SaveTagPermissions(const ITagPermissionsManagerPtr &manager, int ownerId) const;
  // Tells the user that the tag list was not saved.
  void ShowTagPermissionsNotSaved() const;

  // The tree of the page shown last (the Acquisitions tree at first).
  TPermissionTree *CurrentTree() const { return FCurrentTree; }
  void ToggleNode(TTreeNode *node);
  void EnableAll();
  void DisableAll();
  void InheritAll();
  void AddTagPermission();
  void DeleteTagPermissions();
  // The state grid's edits: the Permission column's item and the Inherit box of a data row.
  void SetStatePermission(int row, int item);
  void ToggleStateInherit(int row);
  const std::vector<TStateEntry> &States() const { return FStates; }
  // The text of a state's value in the Permission list ("None", "View", "Edit").
  QString StatePermissionText(int value) const;
  // The tag permissions in the order of the tag page's rows.
  std::vector<ITagPermissionPtr> TagPermissionRows() const;
  const std::vector<TPermissionEntry> &Permissions() const { return FPermissions; }
  const std::vector<TSearchEntry> &Searches() const { return FSearches; }

protected:
  void showEvent(QShowEvent *event) override;

private:
  void makeTrees();
  QList<TPermissionTree *> trees() const;
  TPermissionTree *treeOfSubsystem(int subsystem) const;
  void clearTrees();
  void buildTrees(bool issnVersion);
  void fillStateGrid();
  void pageChanged(int index);
  void collectValues();
  int nodeImage(const TPermissionEntry &entry) const;
  int searchImage(const TSearchEntry &entry) const;
  int inheritedImage(int groupValue) const;
  void setImage(TTreeNode *node, int image);
  void setupTagTree();
  void refreshTagTree();
  void tagColumnClick(int column);
  ITagPermissionPtr tagOf(PVirtualNode node) const;

  TPermissionPagesKind FKind;
  // The session of the last load, whose tables' widths the tag editor keeps to.
  TOracleSession *FSession = nullptr;
  TPermissionTree *FCurrentTree = nullptr;
  std::vector<TPermissionEntry> FPermissions;
  std::vector<TSearchEntry> FSearches;
  std::vector<TStateEntry> FStates;
  QList<int> FLoadedGroups;
  IListPtr FTagList;
  int FTagOwner = 0;
  TMaskCell *FNameCell = nullptr;
  TComboCell *FPermissionCell = nullptr;
  TCheckCell *FInheritCell = nullptr;
  std::shared_ptr<class TListBoxEditLink> FRecordTypeLink;
};
