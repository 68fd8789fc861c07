// The main window: the institution row, the six module trees on their tabs, the status bar, the
// menus and the message texts; the check of the Oracle client installation at start-up; and the
// factory through which every parameter dialog is made.
#pragma once

#include "calendar/CategoryCopyPaste.h"
#include "core/MainWindowConnection.h"
#include "core/MainWindowServices.h"
#include "global/LocationManager.h"
#include "platform/ui/Actions.h"
#include "platform/ui/Components.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "platform/ui/TreeView.h"
#include "shell/NodeDispatch.h"
#include "shell/TreeBuilders.h"

#include <QFrame>
#include <QLabel>
#include <QMenuBar>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QTabWidget>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

class ICopyCommand;
class QHBoxLayout;
class TCharMapper;
class TDruxComboBox;
class TLanguageAction;
class TQuarnellImageModule;
struct TNodeRecord;

class TMainForm : public TForm, public IMainWindowServices, public IMainWindowConnection {
  Q_OBJECT

public:
  // The command-line parameters are the program's, without the program file.
  explicit TMainForm(const QStringList &parameters, QWidget *owner = nullptr);
  ~TMainForm() override;

  // The institution row, hidden until a log-on. The combo, which only an institution-wide user
  // sees, is built at the first log-on: until then it is null.
  QLabel *InstitutionLabel;
  QLabel *InstitutionDataLabel;
  TDruxComboBox *InstitutionCombo = nullptr;

  QFrame *Panel1;
  QTabWidget *PageControl;
  QWidget *GlobalSettingsTab;
  QWidget *OPACTab;
  QWidget *CatalogingTab;
  QWidget *CirculationTab;
  QWidget *AcquisitionsTab;
  QWidget *ASRTab;
  TTreeView *GlobalSettingsTree;
  TTreeView *OPACTree;
  TTreeView *CatalogingTree;
  TTreeView *CirculationTree;
  TTreeView *AcquisitionsTree;
  TTreeView *ASRTree;
  TStatusBar *StatusBar;

  QMenuBar *PWBMainMenu;
  QMenu *File1;
  QAction *ConnectMainMenuItem;
  QAction *UpdatePermissionsMainMenuItem;
  QAction *CopyParametersMainMenuItem;
  QAction *MARCViewEditorMenuItem;
  QAction *ExitMainMenuItem;
  QMenu *Edit1;
  QAction *AddMainMenuItem;
  QAction *DeleteMainMenuItem;
  QAction *ModifyMainMenuItem;
  QMenu *System1;
  QAction *GeneralSettings1;
  QAction *OPAC1;
  QAction *Circulation1;
  QAction *Cataloging1;
  QAction *Acquisitions1;
  QAction *ASRMenuItem;
  QMenu *Options1;
  QAction *FontMenuItem;
  QMenu *LocationSort;
  QAction *LocationsSortedByName;
  QAction *LocationsSortedByNumber;
  QMenu *LanguageMenuItem;
  QMenu *Help1;
  QAction *About1;
  QAction *PermissionsMainMenuItem;

  TPopupMenu *GlobalSettingsPopupMenu;
  QAction *GlobalAddPopupItem;
  QAction *GlobalDeletePopupItem;
  QAction *GlobalModifyPopupItem;
  QAction *GlobalScheduleStatusesPopUp;
  TPopupMenu *OPACPopupMenu;
  QAction *OPACAddPopupItem;
  QAction *OPACDeletePopupItem;
  QAction *OPACModifyPopupItem;
  TPopupMenu *UserGroupsPopupMenu;
  QAction *AddGroupPopupItem;
  QAction *DeleteGroupPopupItem;
  QAction *ModifyGroupPopupItem;
  QAction *AddUserPopupItem;
  QAction *DeleteUserPopupItem;
  QAction *ModifyUserPopupItem;
  TPopupMenu *CirculationPopupMenu;
  QAction *CircAddPopupItem;
  QAction *CircDeletePopupItem;
  QAction *CircModifyPopupItem;
  QAction *CircCopyPopupItem;
  QAction *CopyToInstitutionsPopupItem;
  QAction *CircPastePopUpMenuItem;
  TPopupMenu *WhatsThisPopupMenu;
  TPopupMenu *AcquisitionsPopupMenu;
  QAction *AcqAddMenuItem;
  QAction *AcqModifyMenuItem;
  QAction *AcqDeleteMenuItem;
  TPopupMenu *CatalogingPopupMenu;
  QAction *CatAddMenuItem;
  QAction *CatModifyMenuItem;
  QAction *CatDeleteMenuItem;

  TAction *HelpPermissionsAction;
  TAction *CircPasteAction;
  TAction *CircCopyAction;
  TAction *AddAction;
  TAction *ModifyAction;
  TAction *DeleteAction;
  TAction *CatAddAction;
  TAction *CatModifyAction;
  TAction *CatDeleteAction;

  QTimer *CheckDBConnectionTimer;
  TFontDialog *FontDialog;
  TOpenDialog *OpenFileDialog;

  TMessageString *LocationDeletedMessage;
  TMessageString *RecordInUseMessage;
  TMessageString *DatabaseNotUpdatedMessage;
  TMessageString *DeleteParameterQuestion;
  TMessageString *UpdatePermissionsMessage;
  // Asked with UpdatePermissionsMessage before an import runs: Cancel leaves the catalogue as it is.
  TMessageString *ImportReplacesCatalogueMessage;
  TMessageString *DbConnectionClosedMessage;
  TMessageString *DbConnectionLostMessage;
  TMessageString *OracleNotFoundMessage;
  TMessageString *OracleNotInstalledMessage;
  TMessageString *OracleParametersNotSetMessage;
  TMessageString *OracleNLSLANGIncorrect;
  TMessageString *ConfirmDelete;
  TMessageString *NoItemClassesMessage;

  // The logged-on staff user may work on any institution.
  bool InstitutionWideUser = false;
  // The logged-on user's primary group is a root group.
  bool RootUser = false;
  // The OPAC tree's client views are read again on their next use.
  bool OpacViewsStale = false;

  // True when the Oracle client installation looks usable; the messages of what is missing are
  // shown. Run once while the window is created.
  bool CheckOracleClient();
  // Whether the check at creation passed; when it did not, Connect, Import New Permissions and
  // Copy Parameters stay disabled for the run.
  bool OracleClientUsable() const { return FOracleClientUsable; }
  // Makes the interface language last chosen current.
  void ApplyRegistryLanguage();
  // Binds the items of the Language menu to the language actions of the general data module
  // (created after the main window). The items are made when the menu is first about to show.
  void BindLanguageActions(const QList<TLanguageAction *> &actions);
  void MakeLanguageItems();
  // The items and submenus made on the menu that have not joined it yet join it, in the order they
  // were made. Most menus take their items so when they are first about to show.
  static void JoinItems(QMenu *menu);

  // File > Connect: the log-on, then the classification of the user, the watchdog, the home
  // currency, the trees and the institution row. A failed log-on leaves the window not connected.
  void ConnectMainMenuItemClick();
  // The six module trees for the current user and database, with the institution row. A module the
  // log-on hid keeps a bare root.
  void BuildAllTrees();
  // Run first whenever the trees are built for a log-on: the program block makes the tree captions
  // module then, the first time.
  void SetBeforeBuildingTrees(std::function<void()> prepare) { FBeforeBuildingTrees = std::move(prepare); }
  // Whether the log-on showed the module's tab (the user may use the module).
  bool ModulePermitted(QWidget *tab) const;
  // Makes the tabs the log-on hid unreachable and shows only the System entries of the others.
  void ApplyModulePermissions();
  // Shows the institution row and sets the current institution.
  void ShowInstitution();
  // Deletes the first node, in display order, whose data Id is key, with its subtree.
  static void RemoveNodeByKey(const QString &key, TTreeView *treeView);
  // Tree events shared by the six trees: a click runs the tree's click handler and, when that
  // added nodes, sorts the children of the selected node; an expansion or collapse selects the node
  // first (an expansion then runs the click).
  void TreeViewClick(TTreeView *tree);
  void TreeViewKeyUp(TTreeView *tree, int key);
  void TreeExpanding(TTreeView *tree, TTreeNode *node, bool &allow);
  void TreeCollapsing(TTreeView *tree, TTreeNode *node, bool &allow);
  // The tree's popup and Edit entries follow its selection however it moved (a click, the arrow
  // keys, Left to the parent, the program): a command acts on the node they were set for.
  void TreeSelectionMoved(TTreeView *tree);
  // The Edit entries take the state of the tree's popup, when the tree is the one shown.
  void editEntriesFollowPopup(TTreeView *tree);
  // The click handlers of the trees: each loads the record nodes of the selected node.
  void GlobalTreeClick();
  void OpacTreeClick();
  void CatalogingTreeClick();
  void CirculationTreeClick();
  // Loads the level below the ASR node clicked, once.
  void AsrTreeClick();
  void AcquisitionsTreeClick();
  // Opens the selected node of the tree (Enter, Modify): runs the tree's dispatcher.
  void DispatchSelectedNode(TTreeView *tree);
  // A double-click runs the dispatcher and re-sorts the selected node's children when the dialog
  // changed the tree's node count.
  void TreeViewDblClick(TTreeView *tree);
  // The dispatchers of the six trees: the selected node's dialog, with its edit mode and mode
  // calls (NodeDispatch.h). A node whose dialog is not built says so in the status bar.
  void GlobalDispatch();
  void OpacDispatch();
  void CatalogingDispatch();
  void CirculationDispatch();
  void AcquisitionsDispatch();
  void AsrDispatch();
  // The Add variants and the entries that set the mode before a dispatcher.
  void GlobalAddPopupItemClick();
  void CirculationAddDispatch();
  void CircModifyPopupItemClick();
  // The popup of the Global Settings tree for the selected node, with its Add, Delete and Modify
  // (and the Edit menu's, where they follow the popup): runs at each click and when it pops up.
  void GlobalSettingsPopupMenuConfigure();
  void ConfigureLocationMenus();
  void ConfigureStatusMenus();
  void ConfigureIssnCenterMenus();
  // The group and user entries: all off, then those the user's access to his own primary group
  // (an ancestor of the node below the root groups) gives.
  void ResetUserGroupsPopup();
  // Kind: the group or the user node key.
  void EnablePrimaryGroupItems(const QString &kind);
  // A root user (or one of group 0) may change every group and user but the root ones.
  void EnableRootUserGroupItems();
  // The Circulation tree's popup and its entries for the selected node; the last step of its click.
  void ConfigureCirculationPopup();
  // The OPAC tree's popup entries and help context for the selected node; the first step of its
  // click.
  void ConfigureOpacPopup();
  // The idle updates of the actions of the Circulation, Cataloging and Acquisitions trees.
  void CircCopyActionUpdate();
  void CircPasteActionUpdate();
  void CatAddActionUpdate();
  void CatModifyActionUpdate();
  void CatDeleteActionUpdate();
  void AddActionUpdate();
  void ModifyActionUpdate();
  void DeleteActionUpdate();
  // The Edit menu: its entries take the state of the active tab's popup when it opens, and act on
  // that tab.
  void Edit1Click();
  void AddMainMenuItemClick();
  void DeleteMainMenuItemClick();
  void ModifyMainMenuItemClick();
  // The deletions the trees offer; each acts on the selected node of its tree. A failed deletion
  // leaves nothing pending on the main session and the node in its tree.
  void GlobalDeletePopupItemClick();
  void DeleteLocation(const TNodeRecord &asked);
  void DeleteStatus(const TNodeRecord &asked);
  void DeleteIssnCenter(const TNodeRecord &asked);
  void OPACDeletePopupItemClick();
  void DeleteClientView();
  void DeleteGroupPopupItemClick();
  void DeleteUserPopupItemClick();
  void DeleteGroup();
  // The user is deactivated and taken out of his group, never removed.
  void DeleteUser();
  // Delete on the Circulation tree: after the question, the selected record of its kind.
  void CircDeletePopupItemClick();
  void DeletePatronType();
  void DeleteRequestGroup();
  void DeleteLibraryHoursCategory();
  void DeleteClosedDateCategory();
  void DeleteLibraryDateCategory();
  void DeleteItemClassGroup();
  void CatDeleteActionExecute();
  void DeleteActionExecute();
  // Copy takes the selected closed-date or library-hours category; Paste puts it into the
  // selected category of the same kind.
  void CircCopyActionExecute();
  void CircPasteActionExecute();
  // The category last copied, with the database it was copied from; it outlives log-ons and
  // institution changes.
  ICopyCommandPtr CopyBuffer;
  // File > Import New Permissions: a permissions file merged into the database, its report saved
  // and opened, the old permissions migrated after the commit.
  void UpdatePermissionsMainMenuItemClick();
  void ImportNewPermissions();
  // File > Copy Parameters: the Parameter Copy Utility, kept as the copy dialog while it is shown.
  void CopyParametersMainMenuItemClick();
  // Help > About: the About dialog, not modal, while the main window takes no input.
  void About1Click();
  void DeleteCalendar();
  // Copy To Institutions on a calendar node of the Circulation tree.
  void CopyToInstitutionsPopupItemClick();
  void AddActionExecute();
  void ModifyActionExecute();
  void CatAddActionExecute();
  void CatModifyActionExecute();
  // OPAC Add and File > MARC View Editor: the view editor on a new view, for the current
  // institution when an OPAC node is selected.
  void LaunchMARCViewEditor();
  void GlobalScheduleStatusesPopUpClick();
  // The staff group and user entries of the group and user nodes' popup.
  void AddGroupPopupItemClick();
  void ModifyGroupPopupItemClick();
  void AddUserPopupItemClick();
  void ModifyUserPopupItemClick();
  // The staff group and user dialogs, opened only for a user allowed to (the popup's entries, his
  // own primary group, or an institution-wide or root user).
  void OpenGroupDialog();
  void OpenUserDialog(int mode);
  // The view editor on the node's view (UseNodeId and a client view), else on a new view; for the
  // current institution when a node is given, else for institution -1.
  void OpenMarcViewEditor(const IDataNode *nodeData, bool useNodeId);
  // After an ISSN center dialog: the ISSN Centers node is collapsed and expanded again, which
  // reads the centers again.
  void RefreshIssnCenterNode();
  // After the patron cataloging options: the Controlled Patron Values branch is built again and
  // the Circulation tree sorted.
  void RebuildControlledPatronValues();
  // The institution combo: the chosen institution becomes the current one and the six trees are
  // built again for it, without the record nodes of the previous one.
  void InstitutionComboChange();
  void ChangeInstitution();
  // Reads the client views of the current institution again under the Client Views node when
  // they are stale and the main session is connected; the node is expanded when the view of the
  // id is among them.
  void RefreshOpacViews(const QString &viewId);
  // Options > Sort Locations By: the order of every location list, and the trees that show
  // locations rebuilt in it while logged on.
  void LocationsSortedByNameClick();
  void LocationsSortedByNumberClick();
  // Child loaders: each one fills the node it is given with record nodes in the order of its source.
  void LoadUserProfiles(TTreeNode *node);
  void LoadRootGroups(TTreeNode *node);
  void LoadSubGroups(TTreeNode *node);
  void LoadGroupUsers(TTreeNode *node);
  void LoadGroupBranch(TTreeNode *node);
  // The libraries of the current institution under Location Names; each library's sub-locations
  // are read when it is first clicked or expanded (LoadSubLocationNodes), or when something is
  // added under it (Add clicks the node first).
  void LoadLibraryNodes();
  void LoadSubLocationNodes(TTreeNode *library);
  void LoadStatusNodes(TTreeNode *node);
  void LoadIssnCenterNodes(TTreeNode *node);
  // Which locations LoadLocationChildren lists.
  enum TLocationKind { lkLibraries = 0, lkClosedStacks = 1, lkReadingRooms = 2 };
  // The locations of the kind of the current institution, or of the institution whose id the node
  // has, each with the key as TypeKey and ParentId; `markChildren` gives them an expand button.
  // Libraries under Library Defined Dates get one only when they have date categories, closed
  // stacks under Route Configuration always.
  void LoadLocationChildren(TTreeNode *node, const QString &key, bool useCurrentInstitution,
                            bool markChildren, TLocationKind kind);
  // LoadLocationChildren's two steps: the locations read, and their nodes made in place of the
  // node's children.
  TLocationRows readLocations(const TTreeNode *node, bool useCurrentInstitution, TLocationKind kind);
  void hangLocationChildren(TTreeNode *node, const QString &key, const TLocationRows &locations,
                            bool markChildren);
  // Whether the call number increment node shows the libraries read, each by its id and name,
  // and "ALL LOCATIONS" last.
  bool showsLibraries(const TTreeNode *node, const TLocationRows &libraries, const QString &key) const;
  // An empty key stands for the node's own TypeKey.
  void LoadCollectionCodeGroupNodes(TTreeNode *node, const QString &key);
  void LoadEnrichedTypeNodes(TTreeNode *node, const QString &key);
  void LoadClosedDateCategoryChildren(TTreeNode *node, const QString &key);
  void LoadLibraryHoursCategoryChildren(TTreeNode *node, const QString &key);
  void LoadCalendarChildren(TTreeNode *node, const QString &key);
  // One node per institution of the kind `key`: those with reading rooms, closed stacks, patron
  // types or item classes as the chain needs, or every one (item class definitions and groups,
  // request groups); under a group institution its item class groups or request groups at once.
  void LoadInstitutionChildren(TTreeNode *node, const QString &key);
  void LoadItemClassGroupChildren(TTreeNode *node, int institutionId);
  void LoadRequestGroupChildren(TTreeNode *node, int institutionId);
  // The patron types of the institution that is the node's id, captioned "name (id)".
  void LoadPatronTypeChildren(TTreeNode *node, const QString &key, bool markChildren);
  // The item classes of the current institution, or of the institution whose id the node has.
  void LoadItemClassChildren(TTreeNode *node, const QString &key, bool useCurrentInstitution);
  // From the given node over its following siblings: Closed Dates, Library Hours and Library
  // Calendars get an expand button exactly when the current institution has such records.
  void MarkCategoryNodes(TTreeNode *first);
  // The sibling order of the trees now.
  TTreeSortSettings TreeSortSettings() const;

  // The watchdog tick: a lost connection is reported once and puts the window into the
  // not-connected state.
  void CheckDBConnectionTimerTimer();

  // File > Exit closes the window as its close box does.
  void ExitMainMenuItemClick();
  // Options > Font: the window's font, which every window of the program uses, becomes the one
  // chosen; Apply takes it at once.
  void FontMenuItemClick();
  void FontDialogApply(const QFont &font);
  // Help > Permissions Help: the contents of the permissions help file of the program's folder.
  void HelpPermissionsActionExecute();
  // The images of the Global Settings tree and of the module tabs.
  void UseImageModule(const TQuarnellImageModule &imageModule);

  // The mapper of the tree captions' sort keys: "mapfile.map" of the current folder, else of the
  // program's folder. A file that cannot be read is reported and the captions sort as they are.
  // Read when the trees are first built.
  void LoadCharMapper();
  TCharMapper *CharMapper() const override { return FCharMapper.get(); }

  // What the data module's log-on changes on the window.
  QTabWidget *ModulePageControl() override { return PageControl; }
  QWidget *ModuleTab(TModuleTab tab) override;
  void SetStatusText(const QString &text) override;
  void SetConnectedMenusEnabled(bool enabled) override;
  ICopyParametersStatus *CopyParametersForm() override;
  void CloseMainWindow() override { close(); }

  // The dialog factory.
  QWidget *Window() override { return this; }
  TForm *CreateDialog(const TFormClass &formClass, const TDialogContext &context = {}) override;
  void ShowDialog(const TFormClass &formClass, const TDialogContext &context = {}) override;
  bool ShowMarcDelimiters() const override { return FShowMarcDelimiters; }
  TTreeNode *SelectedNode(TMainTree tree) override;
  TTreeNode *AddRecordNode(TTreeNode *parent, const QString &caption, const IDataNodePtr &data,
                           int imageIndex) override;
  void RenameSelectedNode(TMainTree tree, const QString &caption) override;
  bool DialogRecordStored(const TDialogContext &context) override;

  // Whether a parameter of the program switches the MARC delimiters on (exactly "-KVEN48TIDE").
  static bool MarcDelimitersRequested(const QStringList &parameters);

protected:
  void FormCreate() override;
  void FormShow() override;
  void FormClose(TCloseAction &action) override;
  // Escape closes a dialog; the main window it leaves alone: File > Exit and the close box end the
  // program.
  void keyPressEvent(QKeyEvent *event) override;

private:
  // The window's size and place as the user last left them (else a first size), kept per user.
  void RestoreWindowPlace();
  void SaveWindowPlace();
  QPointer<TForm> FCopyParametersForm;
  void CreateComponents();
  void CreateMainMenu();
  void CreatePopupMenus();
  void CreateMessages();
  // Puts InstitutionCombo, hidden, in the institution row after the data label.
  void CreateInstitutionCombo();
  TTreeView *AddTreeTab(QWidget *&tab, const QString &tabName, const QString &caption,
                        const QString &treeName, int helpContext, TPopupMenu *popup);
  // Runs the command line's options: option L with the value INCONTEXT switches the translation to
  // in-context mode.
  void ApplyCommandLine();
  TModalResult ShowMessage(const TMessageString *message, int dlgType, TMsgDlgButtons buttons);
  // Runs the tree's click handler; an expansion that the handler causes does not run it again.
  void runClickHandler(TTreeView *tree);
  // Rebuilds the trees that show locations, in the current location order.
  void rebuildLocationTrees();
  // Builds the tree of a module the log-on showed; the tree of a hidden module keeps a bare root,
  // so that nothing of it can be reached.
  void buildModuleTree(TTreeView *tree, TModuleTree module, const TTreeSortSettings &settings);
  // Takes out of the built trees the nodes this database or user does not have.
  void removeUnavailableNodes();
  void connectDispatchEntries();
  // Makes each item of the Language menu follow the language actions of its name.
  void bindLanguageItems();
  // Runs the first row of the table that takes the selected node; a key that no table names opens
  // the class registered for it in Modify mode. Answers whether a dialog was shown. Once the dialog
  // closed, the node it was opened from is selected again when the tree read its branch again.
  bool dispatchByTable(NodeDispatch::TTable table, TTreeView *tree);
  bool dispatchSelected(NodeDispatch::TTable table, TTreeView *tree);
  // Selects the node of the identity (kind, id, parent's kind and id) again when the tree shows it
  // and the selection went to a node above it or to none.
  void keepSelection(TTreeView *tree, const QStringList &opened);
  // Makes the row's dialog for the node (none: a menu opened it), makes its mode calls, shows it
  // modally and releases it. `byNodeKey`: the class registered for the node's key, when there is
  // one, stands for the row's class. A class that is not registered, or does not take a mode call,
  // is named in the status bar (`where`, else the node's caption, says where) and nothing opens.
  // False also when the dialog found its record deleted elsewhere: the node is gone then.
  bool openDialog(const NodeDispatch::TDispatchRow &row, TTreeNode *node, const IDataNode *data,
                  bool byNodeKey, const QString &where = QString());
  void afterDialog(NodeDispatch::TAfter after, TTreeView *tree, TTreeNode *node);
  // Selects the node, deletes its children and runs the tree's click handler, which loads them.
  void reloadChildren(TTreeView *tree, TTreeNode *node);
  // The loading part of the Circulation tree's click: the record nodes of the selected node.
  void loadCirculationChildren();
  // The Edit menu's Add, Delete and Modify take these states.
  void setEditEntries(bool add, bool remove, bool modify);
  // Removes the selected node of the tree (its data is released with it).
  void deleteSelectedNode(TTreeView *tree);
  // A rollback of the main session after a failure; a lost connection took the work with it.
  void rollbackMainSession();
  // The error box with DatabaseNotUpdatedMessage, after a beep when asked.
  void showNotUpdated(bool beep);
  // The category deletions of the Circulation tree: the manager's deletion of the node's id,
  // commit, the node removed, the tree clicked again.
  void deleteCategory(const std::function<void(int)> &deletion);

  QStringList FParameters;
  QHBoxLayout *FInstitutionRow = nullptr;
  // The MARC record writer shows the subfield delimiters.
  bool FShowMarcDelimiters = false;
  // The dialog open now found the record it modifies deleted elsewhere.
  bool FDialogRecordGone = false;
  // What the status bar says of the connection, shown again once a node is dispatched.
  QString FConnectionText;
  bool FOracleClientUsable = true;
  std::unique_ptr<TCharMapper> FCharMapper;
  bool FCharMapperLoaded = false;
  QSet<TTreeView *> FTreesInClick;
  // The node whose children the click's loader has just put in the tree's order.
  TTreeNode *FOrderedByLoader = nullptr;
  // The application's font before this window made its own the application's.
  QFont FSavedApplicationFont;
  // The general data module's language actions, which the Language menu's items show.
  std::vector<QPointer<TLanguageAction>> FLanguageActions;
  std::function<void()> FBeforeBuildingTrees;
};

// The main window of the program, set when the program creates it.
extern TMainForm *MainForm;
