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
#include <memory>
#include <vector>

class QAction;
class QGroupBox;
class QLabel;
class QMenu;
class QMenuBar;
class QProgressBar;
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
  TStatusBar *SourceStatusBar;
  TStatusBar *TargetStatusBar;
  TMessageString *MajorVersionDifferMessage;
  TMessageString *ReleaseUnreadableMessage;

  // The number of the last savepoint the run took: a copy that failed gives its number back.
  int SavepointCount = 0;

  void SourceConnectClick();
  void TargetConnectClick();
  void CopyBtnClick();
  // Copy is enabled while both sessions are connected.
  void UpdateCopyButton();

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
  // The release of the session's database, or a text that says why it cannot be read.
  bool readRelease(TOracleSession &session, QString &release, QString &failure);
  void connectSession(bool source);
  void copyAll();
  void copySection(const TCPSection &section);
  void copyOne(const TCPCopy &copy);
  bool applies(TCPEdition when) const;
  // Switches the first `count` triggers of the run; an error passes with those switched counted.
  void switchTriggers(bool enabled, int count);
  void undoRun();
  void showCount(int count);
  TOracleSession &targetSession() const;
  TOracleSession &sourceSession() const;

  std::unique_ptr<TOracleQuery> FTargetQuery;
  // How many of the run's triggers are switched off now.
  int FTriggersOff = 0;
};
