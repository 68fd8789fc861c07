// The Parameter Copy Utility: logs the source and target databases on and copies the ticked
// parameter nodes of its six trees from the source to the target, in a fixed order of sections,
// inside one transaction of the target with a savepoint for each copy, and shows the report of
// the run.
#pragma once

#include "copyparams/CPCopyContext.h"
#include "core/MainWindowConnection.h"
#include "platform/ui/Forms.h"

#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <vector>

class QAction;
class QGroupBox;
class QLabel;
class QMenu;
class QMenuBar;
class QPoint;
class QProgressBar;
class QRect;
class QTabWidget;
class TCPGenericParam;
class TMessageString;
class TOracleSession;
class TStatusBar;
class TTreeNode;
class TTreeView;

// One copy a parameter node makes: the copier it runs and whether it lowers the count of
// parameters left to copy.
struct TCPCopy {
  std::function<std::unique_ptr<TCPGenericParam>(TCPCopyContext &form)> MakeCopier;
  bool Counts = true;
};

// The generic table copier on one table, and the copiers of the rows of one system parameter.
TCPCopy TableCopy(const QString &name, const QString &tableName, bool counts = true);
TCPCopy SystemToggleCopy(const QString &name, int parameterId, bool counts = true);
TCPCopy SystemStringCopy(const QString &name, int parameterId, bool counts = true);
TCPCopy SystemNumericCopy(const QString &name, int parameterId, bool counts = true);

// The databases a node of a section is copied for; the flags are read on the main session.
enum class TCPEdition { Any, Wyn, NotWyn, ZembKiv };

// A node of a section by its key: the letter of its tree and its number in display order, the
// root 0 ("G22"). It is copied when it is ticked; Copies, when given, are made instead of the
// copies the node carries.
struct TCPSectionNode {
  QString Key;
  TCPEdition When = TCPEdition::Any;
  std::vector<TCPCopy> Copies = {};
};

struct TCPSection {
  QString Heading;
  std::vector<TCPSectionNode> Nodes;
};

// The seven sections in the order of the run: first the parameters the others rely on.
const std::vector<TCPSection> &CopySections();

class TCPMainFormDlg : public TForm, public TCPCopyContext, public ICopyParametersStatus {
  Q_OBJECT

public:
  // The images of a parameter node; the root and group nodes show none. A parameter node's data
  // is what it copies, a std::vector<TCPCopy>.
  static constexpr int UntickedImage = 0;
  static constexpr int TickedImage = 1;

  explicit TCPMainFormDlg(QWidget *owner = nullptr);
  ~TCPMainFormDlg() override;

  QMenuBar *MainMenu;
  QMenu *ConnectMenu;
  QAction *SourceConnect;
  QAction *TargetConnect;
  QMenu *DataLoadMenu;
  QAction *DataLoad;
  QLabel *ParametersLeftLbl;
  QLabel *ParameterCountLbl;
  QTabWidget *TabSheet;
  QWidget *GeneralTab;
  QWidget *OPACTab;
  QWidget *CatalogingTab;
  QWidget *CirculationTab;
  QWidget *AcquisitionsTab;
  QWidget *ASRTab;
  TTreeView *GlobalTree;
  TTreeView *OPACTree;
  TTreeView *CataloguingTree;
  TTreeView *CirculationTree;
  TTreeView *AcquisitionsTree;
  TTreeView *ASRTree;
  QGroupBox *ParameterGrp;
  QLabel *ParameterLbl;
  QProgressBar *CopyProgress;
  TButton *CopyBtn;
  TButton *CheckAllBtn;
  TStatusBar *SourceStatusBar;
  TStatusBar *TargetStatusBar;
  TMessageString *MajorVersionDifferMessage;
  TMessageString *ReleaseUnreadableMessage;

  // The tree that last took a key or a press: Space and a press on an image toggle its selected
  // node.
  TTreeView *CurrentTree = nullptr;

  // The number of the last savepoint the run took: a copy that failed gives its number back.
  int SavepointCount = 0;

  void SourceConnectClick();
  void TargetConnectClick();
  void CopyBtnClick();
  // Copy is enabled while both sessions are connected.
  void UpdateCopyButton();

  // Space toggles the selected node of CurrentTree; the key goes no further.
  void TreeKeyPress(int &key);
  // Where the node's image is drawn in its tree's viewport; empty when it shows none.
  static QRect ImageRect(TTreeView *tree, TTreeNode *node);
  // A press on a node's image selects the node and toggles it as Space does.
  void TreeMouseDown(TTreeView *tree, const QPoint &position);
  // Unticks every node, or ticks them all but the data load (only the data load in its mode),
  // by the button's caption, without questions.
  void CheckAllBtnClick();
  // Switches the data-load mode: only the data-load nodes are ticked and can change.
  void DataLoadClick();

  // Node needs RequiredNode: ticking Node asks to tick RequiredNode, unticking RequiredNode asks
  // to untick Node.
  void AddRequirement(TTreeNode *node, TTreeNode *requiredNode);
  // Ticks or unticks the node after the nodes it needs (ticking) or the nodes that need it
  // (unticking) have followed; false when the user declined.
  bool SetTick(TTreeNode *node, bool tick);
  // Asks to bring the nodes of the list that differ to the tick, naming them, and does it.
  bool AskRequirements(const std::vector<TTreeNode *> &list, const QString &caption, bool tick);
  // SetTick for each node in order; when one is declined, every node of the list gets the
  // opposite tick.
  bool SetTicks(const std::vector<TTreeNode *> &list, bool tick);
  // Shows the tick on a parameter node (root and group nodes show none).
  void ApplyTick(TTreeNode *node, bool tick);
  bool IsDataLoadNode(const TTreeNode *node) const;
  static bool IsParameterNode(const TTreeNode *node);

  // The node of a key, or null when its tree has no such node.
  TTreeNode *ParameterNode(const QString &key) const;
  static bool IsTicked(const TTreeNode *node);
  // The ticked nodes of the six trees.
  int TickedCount() const;

  // Whether the two databases are of the same major release; tells the user when they are not,
  // or when the release of one cannot be read.
  bool CheckReleases();
  // The user whose id the copies write: mapped when Users & Groups is copied, else the staff
  // user who logs on now. False when nobody did.
  bool SelectUserStamp();
  void RunCopy();

  void SetMaxSteps(int value) override;
  void StepIt() override;
  void SetSourceStatusText(const QString &text) override;
  void SetTargetStatusText(const QString &text) override;

protected:
  void FormShow() override;
  void FormClose(TCloseAction &action) override;
  void ShowParameter(const QString &text) override;

private:
  struct TRequirements {
    std::vector<TTreeNode *> Requires;
    std::vector<TTreeNode *> RequiredBy;
  };
  void buildTrees();
  std::vector<TTreeView *> trees() const;
  TTreeView *treeOf(QChar letter) const;
  // The five trees other than the Cataloging tree.
  std::vector<TTreeView *> otherTrees() const;
  void applyToAll(const std::vector<TTreeView *> &trees, bool tick);
  void applyToDataLoad(bool tick);

  // The release of the session's database, or a text that says why it cannot be read.
  bool readRelease(TOracleSession &session, QString &release, QString &failure);
  void connectSession(bool source);
  // Runs the ticked copies in one unit of the target; answers the run's finished line.
  QString copyAll();
  // Those of the constraints that the target's dictionary lists as deferrable.
  QStringList deferrableOnTarget(std::span<const char *const> constraints);
  // The copies a run makes of the section's ticked nodes, in their order.
  std::vector<const TCPCopy *> copiesOf(const TCPSection &section) const;
  // The copies of a run that count down the parameters left.
  int countedCopies() const;
  void copySection(const TCPSection &section);
  void copyOne(const TCPCopy &copy);
  bool applies(TCPEdition when) const;
  // Switches the first `count` triggers of the run; an error passes with those switched counted.
  void switchTriggers(bool enabled, int count);
  void undoRun();
  void showCount(int count);
  // Shows the number of parameters the ticks would copy.
  void showTickedCount();
  TOracleSession &targetSession() const;
  TOracleSession &sourceSession() const;

  std::map<const TTreeNode *, TRequirements> FRequirements;
  std::unique_ptr<TOracleQuery> FTargetQuery;
  // How many of the run's triggers are switched off now.
  int FTriggersOff = 0;
};
