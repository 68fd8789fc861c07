/*
 * Runs a copy of library parameters between two databases from a window of six trees of ticked
 * nodes. The node definitions fill the trees, each parameter node carrying its copies;
 * CopySections fixes the order in which ticked nodes are copied, and copiesOf turns the two into
 * the copies of a run. Copy needs both sessions connected, then passes the release check and the
 * choice of a user before copyAll works through the sections on the target. A failing copy is
 * rolled back to its own savepoint and the run goes on, while a failure outside a copy reaches
 * RunCopy, which hands the target to undoRun. Nodes are named by keys such as "G22", a tree's
 * letter and a position in it, so the order of the node definitions, the sections and the
 * requirements must agree.
 */
#include "copyparams/CPMainForm.h"

#include "copyparams/CPGenericParam.h"
#include "copyparams/CPParameterTrees.h"
#include "core/ImageModule.h"
#include "core/MainDataModule.h"
#include "core/ParameterFlags.h"
#include "foundation/StrWiz.h"
#include "foundation/Translator.h"
#include "platform/oracle/DiskErrors.h"
#include "platform/oracle/OracleError.h"
#include "platform/oracle/Query.h"
#include "platform/oracle/Session.h"
#include "platform/rtl/DateUtils.h"
#include "platform/ui/Application.h"
#include "platform/ui/Components.h"
#include "platform/ui/TreeView.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QProgressBar>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <any>
#include <exception>
#include <iterator>

namespace {

// Deferred for the run, in this order: rows arrive before the rows they name.
const char *const deferredConstraints[] = {"FK2User_Deny_Login_Location", "FK1_Item_Status", "FK1_Groups",
                                           "FK2_Users", "XFK2_Patron_Type"};
// Deferred too where the target has them deferrable: an institution arrives before the patron
// types and statuses it chooses. A database made before they were keys, or by another program,
// lacks them and checks nothing there to defer.
const char *const institutionConstraints[] = {"FK1_INSTITUTION", "FK2_INSTITUTION", "FK3_INSTITUTION",
                                              "FK4_INSTITUTION", "FK5_INSTITUTION", "FK6_INSTITUTION",
                                              "FK7_INSTITUTION"};
// Switched off for the run, in this order.
const char *const runTriggers[] = {"TBUDR_ITEM_STATUS", "TAIUDR_PO_STATUS", "TAIUDR_INVOICE_STATUS",
                                   "TAIUDR_CREDIT_STATUS", "TAIUDR_PAYMENT_STATUS"};
// Taken from the array, so that a trigger added there is switched with the others without a second
// change.
constexpr int triggerCount = int(std::size(runTriggers));

// Trimmed because the text is set into the middle of sentences, as in "Reason: ... . Migration for
// this parameter aborted.", where a trailing line break would split the line.
QString reasonOf(const std::exception &error)
{
  return QString::fromUtf8(error.what()).trimmed();
}

// The reason of a failure with its cause first: where the database layer gave a failure of the
// database file its code and put the file's own words in brackets ("ORA-00900: invalid SQL
// statement (disk I/O error)"), those words lead ("disk I/O error (ORA-00900: invalid SQL
// statement)").
QString causeFirst(const QString &reason)
{
  // Group 1 is the code with its text up to the first bracket, group 2 what stands between that
  // bracket and a closing one at the very end. A reason with text after the last bracket, or with
  // no bracket, does not match and is returned as it came. The option lets the bracketed words run
  // over several lines.
  static const QRegularExpression wrapped(QStringLiteral("^(ORA-\\d{5}: [^(]*?) \\((.+)\\)$"),
                                          QRegularExpression::DotMatchesEverythingOption);
  const QRegularExpressionMatch match = wrapped.match(reason);
  if (!match.hasMatch())
    return reason;
  return match.captured(2) + QStringLiteral(" (") + match.captured(1) + QLatin1Char(')');
}

// For the lines that end or undo a run. The line of a single skipped copy uses reasonOf and keeps
// the database layer's order of words.
QString causeOf(const std::exception &error)
{
  return causeFirst(reasonOf(error));
}

// "15.1.0.3" gives "151": a major release is its first two numbers.
QString majorRelease(const QString &release)
{
  return TStringWizard::GetWord(release, QLatin1Char('.'), 1) +
         TStringWizard::GetWord(release, QLatin1Char('.'), 2);
}

// Entries for CopySections in the order of the keys, all under one edition condition. Their Copies
// stay empty, which tells copiesOf to take the copies that the tree node itself carries.
std::vector<TCPSectionNode> nodes(std::initializer_list<const char *> keys, TCPEdition when = TCPEdition::Any)
{
  std::vector<TCPSectionNode> result;
  for (const char *key : keys)
    result.push_back({QString::fromLatin1(key), when});
  return result;
}

// Joins lists so that entries with different edition conditions can stand in one section. The
// order of the operands is the order of copying, so an operand must not be moved past one that its
// rows depend on.
std::vector<TCPSectionNode> operator+(std::vector<TCPSectionNode> first,
                                      const std::vector<TCPSectionNode> &second)
{
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

// Makes one tab with its tree and sets the caller's member through the reference, so the member is
// valid as soon as this returns. Editing is switched off because Space and mouse presses change
// ticks here and must not open an editor on the caption.
QWidget *addTreeTab(QTabWidget *pages, const char *tabName, const QString &caption, TTreeView *&tree,
                    const char *treeName, int helpContext)
{
  QWidget *tab = ui::Named(new QWidget(pages), tabName);
  tree = ui::Named(new TTreeView(tab), treeName, helpContext);
  tree->setHeaderHidden(true);
  tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
  auto *layout = new QVBoxLayout(tab);
  layout->addWidget(tree);
  pages->addTab(tab, caption);
  return tab;
}

// A copy is held as a maker, and the copier itself is made only when copyOne reaches it, so every
// run works with a fresh one. The name and the id are captured by value because the maker outlives
// this call.
template <class TCopier> TCPCopy parameterCopy(const QString &name, int parameterId, bool counts)
{
  return {[name, parameterId](TCPCopyContext &form) {
            return std::make_unique<TCopier>(form, name, parameterId);
          },
          counts};
}

// Hands the presses of a mouse button on a tree to the form, before the tree takes them.
class TPressFilter : public QObject {
public:
  // The parent owns the filter, so it goes with its tree.
  TPressFilter(QObject *parent, std::function<void(const QPoint &)> onPress)
      : QObject(parent), FOnPress(std::move(onPress))
  {}
  bool eventFilter(QObject *, QEvent *event) override
  {
    if (event->type() == QEvent::MouseButtonPress)
      ui::RunHandler([&] { FOnPress(static_cast<QMouseEvent *>(event)->position().toPoint()); });
    // False lets the press go on to the tree, which still selects and expands as usual after the
    // form has handled the tick.
    return false;
  }

private:
  std::function<void(const QPoint &)> FOnPress;
};

// Both indexes are set together so that a node keeps showing its tick state while it is selected.
void showImage(TTreeNode *node, int image)
{
  node->SetImageIndex(image);
  node->SetSelectedIndex(image);
}

} // namespace

// A copy of a whole table through the base copier. The flag says whether the copy is one of those
// that the "left to copy" count includes; copyOne lowers the count only for these.
TCPCopy TableCopy(const QString &name, const QString &tableName, bool counts)
{
  return {[name, tableName](TCPCopyContext &form) {
            return std::make_unique<TCPGenericParam>(form, name, tableName);
          },
          counts};
}

// This and the two functions below differ only in the copier class, which decides the kind of
// system parameter rows written for the id.
TCPCopy SystemToggleCopy(const QString &name, int parameterId, bool counts)
{
  return parameterCopy<TCPSystemToggleParameter>(name, parameterId, counts);
}

TCPCopy SystemStringCopy(const QString &name, int parameterId, bool counts)
{
  return parameterCopy<TCPSystemStringParameter>(name, parameterId, counts);
}

TCPCopy SystemNumericCopy(const QString &name, int parameterId, bool counts)
{
  return parameterCopy<TCPSystemNumericParameter>(name, parameterId, counts);
}

// The plan of a run: sections in order, and within each the nodes in order. Keys are deliberately
// not in numeric order, since rows must arrive before the rows that name them; Q7 therefore stands
// before Q2. A ticked node that no section lists is neither copied nor counted, so a new parameter
// node needs an entry here as well as its definition.
const std::vector<TCPSection> &CopySections()
{
  // Built once and kept for the life of the program, because copiesOf hands out pointers to the
  // copies stored in it.
  static const std::vector<TCPSection> sections = {
      // Item class groups come before the item classes, which name their group; collection codes
      // before the locations, whose allowed item settings name them.
      {QStringLiteral("Parameters that are relied upon by other parameters"),
       nodes({"G22", "C5", "G5", "C18", "C17", "G21", "K22"}) + nodes({"K23"}, TCPEdition::ZembKiv) +
           nodes({"C13", "C20", "C19", "A6", "A8", "A15", "K15", "G11", "Q8", "Q1", "K9", "C29"})},
      {QStringLiteral("Global Settings"),
       nodes({"G1", "G3", "G6", "G7", "G8", "G9", "G10", "G12", "G13", "G15", "G16", "G17", "G18", "G20",
              "G2", "G4"}) +
           nodes({"G19", "G14"}, TCPEdition::Wyn) +
           std::vector<TCPSectionNode>{
               {QStringLiteral("G9"),
                TCPEdition::Wyn,
                {TableCopy(QStringLiteral("Wyn Location Values"), QStringLiteral("WYN.WYN_LOCATION"))}}}},
      {QStringLiteral("OPAC"), nodes({"O2", "O3", "O4", "O5"})},
      // Block codes and library date categories come before the location-patron-item rows, which
      // name them.
      {QStringLiteral("Circulation"),
       nodes({"C1",  "C2",  "C10", "C4",  "C3", "C8", "C11", "C12", "C14", "C15", "C16",
              "C24", "C27", "C28", "C30", "C7", "C9", "C25", "C22", "C26", "C21", "C23"})},
      {QStringLiteral("Cataloging"),
       nodes({"K1",  "K2",  "K4",  "K5",  "K6",  "K7",  "K10", "K11", "K12", "K13", "K16", "K17", "K14",
              "K18", "K28", "K19", "K20", "K21", "K25", "K26", "K27", "K29", "K30", "K31", "K32", "K24"})},
      // Enriched data field types come before the basic options, whose institution settings name
      // them.
      {QStringLiteral("Acquisitions"),
       nodes({"Q7", "Q2"}) + nodes({"Q3"}, TCPEdition::Wyn) +
           nodes({"Q4", "Q5", "Q6", "Q9", "Q10", "Q11", "Q14", "Q13", "Q15", "Q16", "Q17"}) +
           nodes({"Q18"}, TCPEdition::NotWyn) + nodes({"Q19", "Q20", "Q21", "Q22"})},
      {QStringLiteral("ASR"), nodes({"A1", "A2", "A3", "A4", "A5", "A9", "A10", "A16", "A12", "A13", "A14"})},
  };
  return sections;
}

// Builds the controls, then the layout, then the nodes. The trees must exist before buildTrees
// runs, since it finds them through treeOf and trees.
TCPMainFormDlg::TCPMainFormDlg(QWidget *owner) : TForm(owner)
{
  SetName(QStringLiteral("CPMainFormDlg"));
  SetCaption(QStringLiteral("Parameter Copy Utility"));
  SetHelpContext(1607);

  MainMenu = ui::Named(new QMenuBar(this), "MainMenu");
  ConnectMenu = ui::Named(MainMenu->addMenu(QStringLiteral("&Connect")), "Connect1");
  SourceConnect = ui::Named(ConnectMenu->addAction(QStringLiteral("&Source")), "SourceConnect");
  TargetConnect = ui::Named(ConnectMenu->addAction(QStringLiteral("&Target")), "TargetConnect");
  ui::OnEvent(SourceConnect, &QAction::triggered, this, [this] { SourceConnectClick(); });
  ui::OnEvent(TargetConnect, &QAction::triggered, this, [this] { TargetConnectClick(); });
  DataLoadMenu = ui::Named(MainMenu->addMenu(QStringLiteral("&Data Load?")), "DataLoad1");
  DataLoad = ui::Named(DataLoadMenu->addAction(QStringLiteral("&Migrate data load parameters")), "DataLoad");
  DataLoad->setCheckable(true);
  ui::OnEvent(DataLoad, &QAction::triggered, this, [this] { DataLoadClick(); });

  ParametersLeftLbl =
      ui::Named(new QLabel(QStringLiteral("Number of parameters left to copy:"), this), "ParametersLeftLbl");
  ParameterCountLbl = ui::Named(new QLabel(QStringLiteral("0"), this), "ParameterCountLbl");
  ParameterCountLbl->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

  TabSheet = ui::Named(new QTabWidget(this), "TabSheet");
  GeneralTab =
      addTreeTab(TabSheet, "GeneralTab", QStringLiteral("General Settings"), GlobalTree, "GlobalTree", 1662);
  OPACTab = addTreeTab(TabSheet, "OPACTab", QStringLiteral("OPAC"), OPACTree, "OPACTree", 1663);
  CatalogingTab = addTreeTab(TabSheet, "CatalogingTab", QStringLiteral("Cataloging"), CataloguingTree,
                             "CataloguingTree", 1664);
  CirculationTab = addTreeTab(TabSheet, "CirculationTab", QStringLiteral("Circulation"), CirculationTree,
                              "CirculationTree", 1665);
  AcquisitionsTab = addTreeTab(TabSheet, "AcquisitionsTab", QStringLiteral("Acquisitions"), AcquisitionsTree,
                               "AcquisitionsTree", 1666);
  ASRTab = addTreeTab(TabSheet, "ASRTab", QStringLiteral("ASR"), ASRTree, "ASRTree", 1666);
  // The six tabs show whole, side by side: the window is never narrower than they are.
  TabSheet->tabBar()->setElideMode(Qt::ElideNone);
  TabSheet->tabBar()->setUsesScrollButtons(false);

  ParameterGrp = ui::Named(new QGroupBox(QStringLiteral("Parameter being copied"), this), "ParameterGrp");
  ParameterLbl = ui::Named(new QLabel(ParameterGrp), "ParameterLbl");
  CopyProgress = ui::Named(new QProgressBar(ParameterGrp), "CopyProgress");
  CopyProgress->setRange(0, 100);
  CopyProgress->setValue(0);
  auto *parameterLayout = new QVBoxLayout(ParameterGrp);
  parameterLayout->addWidget(ParameterLbl);
  parameterLayout->addWidget(CopyProgress);

  CopyBtn = ui::Named(new TButton(QStringLiteral("Copy"), this), "CopyBtn", 1669);
  // Stays off until UpdateCopyButton finds both sessions connected.
  CopyBtn->setEnabled(false);
  CopyBtn->SetOnClick([this] { CopyBtnClick(); });
  CheckAllBtn = ui::Named(new TButton(QStringLiteral("Uncheck All"), this), "CheckAllBtn", 1668);
  CheckAllBtn->SetOnClick([this] { CheckAllBtnClick(); });

  SourceStatusBar = ui::Named(new TStatusBar(this), "SourceStatusBar");
  SourceStatusBar->SetSimpleText(QStringLiteral("SOURCE - NOT CONNECTED"));
  TargetStatusBar = ui::Named(new TStatusBar(this), "TargetStatusBar");
  TargetStatusBar->SetSimpleText(QStringLiteral("TARGET - NOT CONNECTED"));

  MajorVersionDifferMessage = new TMessageString(
      QStringLiteral("MajorVersionDifferMessage"),
      QStringLiteral("The Copy Parameter functionality requires the Source and Target databases be migrated "
                     "to the same major release."),
      this);
  ReleaseUnreadableMessage = new TMessageString(
      QStringLiteral("ReleaseUnreadableMessage"),
      QStringLiteral("The release of the Source or Target database could not be read, so the Copy Parameter "
                     "functionality cannot tell whether both are of the same major release."),
      this);

  auto *countRow = new QHBoxLayout;
  countRow->addWidget(ParametersLeftLbl);
  countRow->addWidget(ParameterCountLbl);
  countRow->addStretch();
  auto *buttonRow = new QHBoxLayout;
  buttonRow->addWidget(CheckAllBtn);
  buttonRow->addStretch();
  buttonRow->addWidget(CopyBtn);
  auto *layout = new QVBoxLayout(this);
  layout->setMenuBar(MainMenu);
  layout->addLayout(countRow);
  layout->addWidget(TabSheet);
  layout->addWidget(ParameterGrp);
  layout->addLayout(buttonRow);
  layout->addWidget(SourceStatusBar);
  layout->addWidget(TargetStatusBar);

  buildTrees();
}

TCPMainFormDlg::~TCPMainFormDlg() = default;

// The sessions belong to MainDM, not to the form; this and targetSession look them up at each
// call, so MainDM must be there whenever they are used.
TOracleSession &TCPMainFormDlg::sourceSession() const
{
  return *MainDM->SourceSession;
}

TOracleSession &TCPMainFormDlg::targetSession() const
{
  return *MainDM->TargetSession;
}

// Each showing starts with an empty report and no default user, so that nothing of an earlier use
// goes into the next run. Only the first node of each tree is expanded here.
void TCPMainFormDlg::FormShow()
{
  for (TTreeView *tree : trees())
    if (TTreeNode *root = tree->GetFirstNode())
      root->Expand(true);
  Report.Restart();
  DefaultUserId = NoUserId;
  showTickedCount();
}

void TCPMainFormDlg::showTickedCount()
{
  // Before a run the count is of the parameters ticked; the run counts it down.
  showCount(countedCopies());
}

void TCPMainFormDlg::FormClose(TCloseAction &)
{
  FRequirements.clear();
  MainDM->DisconnectSourceTarget();
}

void TCPMainFormDlg::SetSourceStatusText(const QString &text)
{
  SourceStatusBar->SetSimpleText(text);
}

void TCPMainFormDlg::SetTargetStatusText(const QString &text)
{
  TargetStatusBar->SetSimpleText(text);
}

// The menu is off while a connection is being made, so that a second one cannot be started
// meanwhile. The guard switches it on again when the function ends, also by an exception. Where
// the connection is not made, the status bar keeps its earlier text, and the Copy button is set
// from the sessions' real state in either case.
void TCPMainFormDlg::connectSession(bool source)
{
  ConnectMenu->setEnabled(false);
  struct EnableAgain {
    QMenu *menu;
    ~EnableAgain() { menu->setEnabled(true); }
  } enableAgain{ConnectMenu};
  QString statusText;
  if (source ? MainDM->ConnectSource(statusText) : MainDM->ConnectTarget(statusText))
    (source ? SourceStatusBar : TargetStatusBar)->SetSimpleText(statusText);
  UpdateCopyButton();
}

void TCPMainFormDlg::SourceConnectClick()
{
  connectSession(true);
}

void TCPMainFormDlg::TargetConnectClick()
{
  connectSession(false);
}

// Depends on the two connections alone, not on the ticks: with nothing ticked, Copy can still be
// pressed and the run then finds no copies in its sections.
void TCPMainFormDlg::UpdateCopyButton()
{
  CopyBtn->setEnabled(sourceSession().Connected() && targetSession().Connected());
}

// Fills the trees from the node definitions, gives them images and handlers, and last links the
// requirements, which can be looked up only when all nodes are in place. The definitions must list
// a parent before its children, use levels 0 to 2 and begin each key with a letter that treeOf
// knows.
void TCPMainFormDlg::buildTrees()
{
  // The latest node at each level. A definition at level 2 hangs under the latest node of level 1,
  // so the order of the definitions alone gives the shape of the trees.
  TTreeNode *parents[3] = {};
  for (const TCPNodeDef &def : ParameterNodeDefs()) {
    TTreeView *tree = treeOf(QLatin1Char(def.Key[0]));
    TTreeNode *parent = def.Level > 0 ? parents[def.Level - 1] : nullptr;
    // A group gets no data, which is what IsParameterNode later tells it by; a parameter node
    // carries its list of copies even if that list is empty.
    TTreeNode *node = def.Start == TCPStart::Group ? tree->AddChild(parent, def.Caption)
                                                   : tree->AddChild(parent, def.Caption, def.Copies);
    parents[def.Level] = node;
    // Set directly and not through ApplyTick, which would also ask both sessions for their
    // connection each time.
    showImage(node, def.Start == TCPStart::Group    ? -1
                    : def.Start == TCPStart::Ticked ? TickedImage
                                                    : UntickedImage);
  }
  for (TTreeView *tree : trees()) {
    if (QuarnellImageModule)
      tree->SetImages(QuarnellImageModule->TagPermissionImages);
    // A tree takes keys and presses only once it was entered.
    tree->SetOnKeyDown([this, tree](int &key, Qt::KeyboardModifiers) {
      CurrentTree = tree;
      TreeKeyPress(key);
    });
    tree->viewport()->installEventFilter(
        new TPressFilter(tree, [this, tree](const QPoint &position) { TreeMouseDown(tree, position); }));
  }
  // The keys must name nodes that exist, since the result of ParameterNode is stored as it is and
  // AskRequirements later uses the stored nodes without a check.
  for (const TCPRequirementDef &link : RequirementDefs())
    for (const char *required : link.Requires)
      AddRequirement(ParameterNode(QLatin1String(link.Key)), ParameterNode(QLatin1String(required)));
}

// The order in which the trees are walked and counted. A new tree must also be given its letter in
// treeOf, and a place in otherTrees if the data-load mode is to disable it.
std::vector<TTreeView *> TCPMainFormDlg::trees() const
{
  return {GlobalTree, OPACTree, CataloguingTree, CirculationTree, AcquisitionsTree, ASRTree};
}

// All trees but the Cataloging one, which alone stays in use in the data-load mode.
std::vector<TTreeView *> TCPMainFormDlg::otherTrees() const
{
  return {GlobalTree, OPACTree, CirculationTree, AcquisitionsTree, ASRTree};
}

TTreeView *TCPMainFormDlg::treeOf(QChar letter) const
{
  const std::pair<QChar, TTreeView *> letters[] = {{u'G', GlobalTree},       {u'O', OPACTree},
                                                   {u'K', CataloguingTree},  {u'C', CirculationTree},
                                                   {u'Q', AcquisitionsTree}, {u'A', ASRTree}};
  for (const auto &[treeLetter, tree] : letters)
    if (letter == treeLetter)
      return tree;
  return nullptr;
}

// Each link is stored in both directions: ticking a node looks at what it requires, unticking one
// looks at what requires it.
void TCPMainFormDlg::AddRequirement(TTreeNode *node, TTreeNode *requiredNode)
{
  FRequirements[node].Requires.push_back(requiredNode);
  FRequirements[requiredNode].RequiredBy.push_back(node);
}

// Tells by the type of the node's data: the pointer form of any_cast gives null for a group, which
// holds no list of copies, instead of raising.
bool TCPMainFormDlg::IsParameterNode(const TTreeNode *node)
{
  return node && std::any_cast<std::vector<TCPCopy>>(&node->Data()) != nullptr;
}

// Sets the image, which is the only place a tick is stored, without asking about requirements. A
// group keeps -1 whatever is asked for, so callers may pass any node of a tree.
void TCPMainFormDlg::ApplyTick(TTreeNode *node, bool tick)
{
  showImage(node, !IsParameterNode(node) ? -1 : tick ? TickedImage : UntickedImage);
  UpdateCopyButton();
}

// Changes a tick together with those linked to it, and gives false when the person declined. With
// A requiring B and B requiring C, ticking A asks about B, which in turn asks about C; on two
// answers of Yes, C is ticked first, then B, then A. The node itself changes last, so a No further
// down leaves it as it was.
bool TCPMainFormDlg::SetTick(TTreeNode *node, bool tick)
{
  bool proceed = true;
  if (const auto links = FRequirements.find(node); links != FRequirements.end())
    proceed = AskRequirements(tick ? links->second.Requires : links->second.RequiredBy, node->Text(), tick);
  if (proceed)
    ApplyTick(node, tick);
  return proceed;
}

// Asks once about all linked nodes not yet in the wanted state, and on Yes changes them through
// SetTicks, which may ask further questions for their own links. Nothing pending means true
// without a question.
bool TCPMainFormDlg::AskRequirements(const std::vector<TTreeNode *> &list, const QString &caption, bool tick)
{
  const int wanted = tick ? TickedImage : UntickedImage;
  std::vector<TTreeNode *> pending;
  QString names;
  for (TTreeNode *node : list) {
    if (node->ImageIndex() != wanted) {
      pending.push_back(node);
      names += QStringLiteral(", ") + node->Text();
    }
  }
  if (pending.empty())
    return true;
  QString text;
  if (tick) {
    // Names were gathered as ", X, Y". Taking off the first comma leaves " X, Y", and replacing
    // the last comma gives " X and Y", still with the leading space that the sentence needs after
    // "requires that". A single name becomes " X" and skips the second step.
    names.remove(0, 1);
    if (pending.size() > 1) {
      const qsizetype last = names.lastIndexOf(QLatin1Char(','));
      names = names.left(last) + QStringLiteral(" and") + names.mid(last + 1);
    }
    text = caption + QStringLiteral(" requires that") + names +
           (pending.size() == 1 ? QStringLiteral(" be copied.  Would you like to copy this parameter?")
                                : QStringLiteral(" be copied.  Would you like to copy these parameters?"));
  } else {
    text = QStringLiteral("This will uncheck all parameters that require ") + caption +
           QStringLiteral(". Continue?");
  }
  if (MessageDlg(WrapText(text, 45), mtConfirmation, mbYesNo, 0) != mrYes)
    return false;
  return SetTicks(pending, tick);
}

// All nodes passed in are in the opposite state, as AskRequirements selects only such nodes. That
// is why a refusal can put the whole list back with !tick, including nodes the loop has not
// reached yet.
bool TCPMainFormDlg::SetTicks(const std::vector<TTreeNode *> &list, bool tick)
{
  for (TTreeNode *node : list) {
    if (!SetTick(node, tick)) {
      // Nodes changed further down the chain keep their change.
      for (TTreeNode *each : list)
        ApplyTick(each, !tick);
      return false;
    }
  }
  return true;
}

// The place of the node's image in viewport coordinates, worked out by the style from the same
// kind of option an item is drawn with. An empty rectangle, for no node or a node without an icon,
// contains no point, so presses on groups change nothing.
QRect TCPMainFormDlg::ImageRect(TTreeView *tree, TTreeNode *node)
{
  if (!node || node->icon(0).isNull())
    return {};
  QStyleOptionViewItem option;
  option.initFrom(tree);
  option.rect = tree->visualItemRect(node);
  option.features = QStyleOptionViewItem::HasDecoration | QStyleOptionViewItem::HasDisplay;
  option.icon = node->icon(0);
  option.text = node->text(0);
  option.decorationPosition = QStyleOptionViewItem::Left;
  option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
  const int side = tree->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, tree);
  // A tree without an icon size of its own falls back to the style's small icon size.
  option.decorationSize = tree->iconSize().isValid() ? tree->iconSize() : QSize(side, side);
  return tree->style()->subElementRect(QStyle::SE_ItemViewItemDecoration, &option, tree);
}

// Looks the keys up at each call and compares nodes, not captions, so a changed caption does not
// matter.
bool TCPMainFormDlg::IsDataLoadNode(const TTreeNode *node) const
{
  const std::vector<const char *> &keys = DataLoadKeys();
  return node && std::any_of(keys.begin(), keys.end(),
                             [&](const char *key) { return ParameterNode(QLatin1String(key)) == node; });
}

// Space switches the tick of the selected node of CurrentTree; other keys are left to the tree.
// The count is shown anew even after a No, because nodes further down the chain may have changed.
void TCPMainFormDlg::TreeKeyPress(int &key)
{
  if (key != Qt::Key_Space)
    return;
  // Marks the key as used, so that it has no further effect in the tree.
  key = 0;
  TTreeNode *node = CurrentTree ? CurrentTree->Selected() : nullptr;
  if (!node)
    return;
  // The Cataloging tree's data load changes only in the data-load mode, its other nodes only
  // outside it.
  if (CurrentTree == CataloguingTree && DataLoad->isChecked() != IsDataLoadNode(node))
    return;
  // Only an unticked image asks for a tick. A ticked node is unticked, and a group, whose image is
  // -1, also gives false here and stays without an image.
  SetTick(node, node->ImageIndex() == UntickedImage);
  showTickedCount();
}

// A press counts only on the image; one on the caption just selects. The node is selected first
// because TreeKeyPress works on the selection, and the press then takes the same path as Space,
// with the same data-load rule and the same questions.
void TCPMainFormDlg::TreeMouseDown(TTreeView *tree, const QPoint &position)
{
  auto *node = static_cast<TTreeNode *>(tree->itemAt(position));
  if (!node || !ImageRect(tree, node).contains(position))
    return;
  CurrentTree = tree;
  tree->SetSelected(node);
  int key = Qt::Key_Space;
  TreeKeyPress(key);
}

// Goes past the requirement questions, which is why it suits changes to whole trees: the person is
// not asked node by node.
void TCPMainFormDlg::applyToAll(const std::vector<TTreeView *> &treeList, bool tick)
{
  for (TTreeView *tree : treeList)
    for (TTreeNode *node = tree->GetFirstNode(); node; node = node->GetNext())
      ApplyTick(node, tick);
}

void TCPMainFormDlg::applyToDataLoad(bool tick)
{
  for (const char *key : DataLoadKeys())
    ApplyTick(ParameterNode(QLatin1String(key)), tick);
}

// The caption holds the state: it says what the next press will do. Unchecking clears all trees.
// Checking depends on the mode: in the data-load mode only the data load nodes of the Cataloging
// tree are ticked, otherwise everything except them.
void TCPMainFormDlg::CheckAllBtnClick()
{
  if (CheckAllBtn->text() != QStringLiteral("Check All")) {
    applyToAll(trees(), false);
    CheckAllBtn->setText(QStringLiteral("Check All"));
    showTickedCount();
    return;
  }
  if (DataLoad->isChecked()) {
    applyToAll({CataloguingTree}, false);
    applyToDataLoad(true);
  } else {
    applyToAll(trees(), true);
    // Must follow the line above, which ticks the data load nodes along with the rest.
    applyToDataLoad(false);
  }
  CheckAllBtn->setText(QStringLiteral("Uncheck All"));
  showTickedCount();
}

// Entering the mode disables the other trees, clears every tick and ticks the data load nodes;
// leaving it enables the trees and unticks the data load nodes. Ticks cleared on entry are not
// brought back on leaving.
void TCPMainFormDlg::DataLoadClick()
{
  // The menu item shows the mode: the click has switched its check already.
  const bool on = DataLoad->isChecked();
  for (TTreeView *tree : otherTrees())
    tree->setEnabled(!on);
  if (on)
    applyToAll(trees(), false);
  applyToDataLoad(on);
  showTickedCount();
}

// Finds a node by position: "G0" is the first node of the G tree and "G22" the one reached by 22
// steps of GetNext, groups included. A node inserted in the middle of a tree therefore shifts the
// keys of all nodes after it, in the sections, the requirements and the data load list alike. A
// malformed key, an unknown letter or a number past the end gives null.
TTreeNode *TCPMainFormDlg::ParameterNode(const QString &key) const
{
  bool isNumber = false;
  const int number = key.mid(1).toInt(&isNumber);
  TTreeView *tree = key.isEmpty() ? nullptr : treeOf(key.front());
  if (!tree || !isNumber || number < 0)
    return nullptr;
  TTreeNode *node = tree->GetFirstNode();
  for (int i = 0; node && i < number; ++i)
    node = node->GetNext();
  return node;
}

bool TCPMainFormDlg::IsTicked(const TTreeNode *node)
{
  return node && node->ImageIndex() == TickedImage;
}

// Counts nodes, unlike countedCopies, which counts copies and leaves out nodes that the edition or
// the sections exclude.
int TCPMainFormDlg::TickedCount() const
{
  int count = 0;
  for (TTreeView *tree : trees())
    for (TTreeNode *node = tree->GetFirstNode(); node; node = node->GetNext())
      count += IsTicked(node) ? 1 : 0;
  return count;
}

// Repainted at once, since a run holds up the event loop while a copy works. The label is also the
// run's counter: copyOne reads the number back from it, so its text must stay a plain number.
void TCPMainFormDlg::showCount(int count)
{
  ParameterCountLbl->setText(QString::number(count));
  ParameterCountLbl->repaint();
}

void TCPMainFormDlg::ShowParameter(const QString &text)
{
  ParameterLbl->setText(text);
  ParameterLbl->repaint();
}

// Called during a copy to set how many steps it will report; copyOne has put the bar back to its
// minimum before.
void TCPMainFormDlg::SetMaxSteps(int value)
{
  CopyProgress->setMaximum(value);
}

// Held at the maximum, so a copy that reports more steps than it announced leaves the bar full.
void TCPMainFormDlg::StepIt()
{
  CopyProgress->setValue(std::min(CopyProgress->value() + 1, CopyProgress->maximum()));
}

// The steps before a run, each of which can end it with nothing copied: the confirmation, then the
// release check. The report is started afresh only after both.
void TCPMainFormDlg::CopyBtnClick()
{
  // Savepoint names start again at SAVEPOINT1 in each run.
  SavepointCount = 0;
  // Off for the whole run. ApplyTick also sets this button, so ticks must not be changed from code
  // while a run is on.
  CopyBtn->setEnabled(false);
  // Whatever ends the click, Copy works again while both databases are connected.
  struct UpdateAtEnd {
    TCPMainFormDlg *form;
    ~UpdateAtEnd() { form->UpdateCopyButton(); }
  } updateAtEnd{this};
  if (MessageDlg(QStringLiteral("Copying parameters is irreversible and may take a long time. \nAre you sure "
                                "you want to copy the selected parameters?"),
                 mtWarning, mbOKCancel, 0) != mrOk)
    return;
  if (!CheckReleases())
    return;
  Report.Restart();
  RunCopy();
}

// Reads one database's release; false means there is none to compare. The failure text is filled
// only when reading raised. An empty table makes max() give NULL, which ends as false with no
// failure text, and the message then shows no reason.
bool TCPMainFormDlg::readRelease(TOracleSession &session, QString &release, QString &failure)
{
  TOracleQuery query;
  query.SetSession(&session);
  const auto read = [&](const QString &sql) {
    query.Clear();
    query.SQL().Add(sql);
    query.Execute();
    release = query.FieldAsString(QStringLiteral("Release"));
  };
  try {
    // The inner try handles only the absent table, Oracle's error 942. Any other error, and a
    // failure of the second query too, goes to the outer handler and becomes the failure text.
    try {
      read(QStringLiteral("Select max(release) Release from Selvar_Release"));
    } catch (const EOracleError &error) {
      // A database of an older release keeps its release in the older table.
      if (error.ErrorCode() != 942)
        throw;
      read(QStringLiteral("Select max(release) Release from Selvar_DB"));
    }
  } catch (const std::exception &error) {
    failure = reasonOf(error);
    return false;
  }
  return !release.trimmed().isEmpty();
}

// Stops at the first release that cannot be read, so the person sees one message and not two.
bool TCPMainFormDlg::CheckReleases()
{
  QString releases[2];
  QString failure;
  TOracleSession *sessions[2] = {&sourceSession(), &targetSession()};
  for (int i = 0; i < 2; ++i) {
    // A release that cannot be read is no release to compare: two unknown releases are not the same.
    if (!readRelease(*sessions[i], releases[i], failure)) {
      QString text = TStringTranslator::TranslateFormMessage(this, ReleaseUnreadableMessage);
      if (!failure.isEmpty())
        text += QLatin1Char('\n') + failure;
      MessageDlg(text, mtError, mbOK, 0);
      return false;
    }
  }
  if (majorRelease(releases[0]) != majorRelease(releases[1])) {
    TStringTranslator::ShowFormMessage(this, MajorVersionDifferMessage, mtError, mbOK, 0);
    return false;
  }
  return true;
}

// Settles whose user id the copied rows are to carry, before anything is written. With G22 ticked
// no default user is used and no log-on is asked for; otherwise a person has to log on and that id
// becomes the default. False means the run must not start.
bool TCPMainFormDlg::SelectUserStamp()
{
  if (IsTicked(ParameterNode(QStringLiteral("G22")))) {
    UseDefaultUserId = false;
    return true;
  }
  // The staff part of the log-on form checks the user; the form goes in every case.
  const QPointer<TForm> logon = Service<ILogonFormMaker>().Create();
  struct ReleaseAtEnd {
    const QPointer<TForm> &form;
    ~ReleaseAtEnd()
    {
      if (form)
        form->Release();
    }
  } release{logon};
  dynamic_cast<ILogonForm &>(*logon).SetLogon(MainDM->MainSession, 2);
  if (logon->ShowModal() != mrOk)
    return false;
  DefaultUserId = MainDM->SecondUserId;
  UseDefaultUserId = true;
  // A log-on confirmed without yielding a user id counts as declined.
  return DefaultUserId != NoUserId;
}

// Carries a run from the choice of the user to its report. Whatever copyAll raises as a standard
// exception becomes the outcome text, so that the report, the new log-on of both sessions and the
// display follow in the same way after success and failure.
void TCPMainFormDlg::RunCopy()
{
  if (!SelectUserStamp()) {
    MessageDlg(QStringLiteral("Parameters not copied."), mtInformation, mbOK, 0);
    return;
  }
  // Counted down by the copies that count, so that it ends at 0 whatever the nodes ticked.
  showCount(countedCopies());
  CopyProgress->setMinimum(0);
  CopyProgress->setValue(0);
  const TDateTime started = Now();
  LogNormalMessage(QStringLiteral("Started copying at ") + DateToStr(started) + QLatin1Char(' ') +
                   TimeToStr(started));
  // The run's last word: its finished line or its fatal error.
  QString outcome;
  {
    // The scope ends before the report and the dialogs, so that the person does not meet them with
    // a wait cursor.
    const ui::CursorScope wait(crSQLWait);
    try {
      outcome = copyAll();
    } catch (const std::exception &error) {
      // The lines gathered so far tell of copies belonging to a run that did not finish; the
      // report keeps only the fatal line and what undoRun may add.
      Report.Restart();
      // A commit that may come back from the log after a crash may have copied everything.
      const auto *oracleError = dynamic_cast<const EOracleError *>(&error);
      const bool mayBeStored = oracleError && oracleError->ErrorCode() == oracle::CommitMayBeStoredCode;
      outcome = QStringLiteral("Fatal error occurred. Reason: ") + causeOf(error) +
                (mayBeStored ? QStringLiteral(".") : QStringLiteral(". No parameters were copied."));
      LogCriticalError(outcome);
      undoRun();
    }
  }
  // The sessions start afresh and the display shows how the run ended also when the report cannot
  // be shown.
  std::exception_ptr reportFailure;
  TCPParameterReport::TSaved report;
  try {
    report = Report.ShowReport();
  } catch (...) {
    reportFailure = std::current_exception();
  }
  for (TOracleSession *session : {&sourceSession(), &targetSession()}) {
    session->LogOff();
    session->LogOn();
  }
  ParameterLbl->setText(outcome);
  CopyProgress->setValue(CopyProgress->minimum());
  // The run has counted down to 0; the ticks stay, and the count says again what they copy.
  showTickedCount();
  if (reportFailure)
    std::rethrow_exception(reportFailure);
  // Without a program to show it, the report is where the person can find it later.
  if (!report.Opened)
    MessageDlg(outcome +
                   QStringLiteral("\n\nThe report of the copy could not be opened here; it is saved as %1.")
                       .arg(QDir::toNativeSeparators(report.Path)),
               mtInformation, mbOK, 0);
}

// The run's work on the target, in an order that matters: triggers off, constraints deferred,
// constraint list read, sections copied, sequences refreshed, triggers on, commit. A failure at
// any step leaves by exception and is handled by RunCopy. The text returned is the finished line
// for the display.
QString TCPMainFormDlg::copyAll()
{
  FTargetQuery = std::make_unique<TOracleQuery>();
  FTargetQuery->SetSession(&targetSession());
  // The triggers go off first: where switching one commits, the deferral below still holds for the
  // whole run.
  switchTriggers(false, triggerCount);
  // The first list is deferred unasked, so a target that lacks one of those constraints ends the
  // run at the statement below. The institution constraints are first looked up and only those
  // found deferrable are added.
  QStringList deferred;
  for (const char *constraint : deferredConstraints)
    deferred << QString::fromLatin1(constraint);
  deferred += deferrableOnTarget(institutionConstraints);
  for (const QString &constraint : deferred) {
    FTargetQuery->Clear();
    FTargetQuery->SQL().Add(QStringLiteral("set constraint dbadmin.") + constraint +
                            QStringLiteral(" deferred"));
    FTargetQuery->Execute();
  }
  try {
    LoadConstraints(*FTargetQuery);
  } catch (...) {
    // Read whole or not at all: the table is read only while it is empty.
    Constraints.clear();
    throw;
  }
  // Each run decides afresh how the two databases numbered their records.
  Numbering.Clear();
  for (const TCPSection &section : CopySections())
    copySection(section);
  FTargetQuery->Clear();
  FTargetQuery->SQL().Add(QStringLiteral("begin dba_util.Refresh_Sequences; end;"));
  FTargetQuery->Execute();
  const TDateTime finished = Now();
  const QString finishedLine =
      QStringLiteral("Finished copying at ") + DateToStr(finished) + QLatin1Char(' ') + TimeToStr(finished);
  LogNormalMessage(finishedLine);
  switchTriggers(true, triggerCount);
  targetSession().Commit();
  return finishedLine;
}

// Gives those of the named constraints that can be deferred, in the order given. The names are
// compared as text with the dictionary, which holds unquoted names in capitals, so the list passed
// in must be in capitals too. The variable is declared once and only its value changes for each
// name.
QStringList TCPMainFormDlg::deferrableOnTarget(std::span<const char *const> constraints)
{
  FTargetQuery->Clear();
  FTargetQuery->SQL().Add(QStringLiteral("select count(*) from ALL_CONSTRAINTS where OWNER = 'DBADMIN' and "
                                         "CONSTRAINT_NAME = :Name and DEFERRABLE = 'DEFERRABLE'"));
  FTargetQuery->DeclareVariable(QStringLiteral("Name"), otString);
  QStringList deferrable;
  for (const char *constraint : constraints) {
    FTargetQuery->SetVariable(QStringLiteral("Name"), QString::fromLatin1(constraint));
    FTargetQuery->Execute();
    if (FTargetQuery->FieldAsInteger(0) > 0)
      deferrable << QString::fromLatin1(constraint);
  }
  return deferrable;
}

// Works on the first `count` triggers of the list. On switching off, FTriggersOff grows after each
// success: if the third statement fails it is 2, and undoRun then switches on just the first two.
void TCPMainFormDlg::switchTriggers(bool enabled, int count)
{
  for (int i = 0; i < count; ++i) {
    FTargetQuery->Clear();
    FTargetQuery->SQL().Add(QStringLiteral("alter TRIGGER ") + QString::fromLatin1(runTriggers[i]) +
                            (enabled ? QStringLiteral(" enable") : QStringLiteral(" disable")));
    FTargetQuery->Execute();
    FTriggersOff = enabled ? count - i - 1 : i + 1;
  }
}

// Called when a run has failed. A failure in here is caught and logged and not passed on, so that
// RunCopy can still show the report and log both sessions on again.
void TCPMainFormDlg::undoRun()
{
  // A lost connection took the run's work with it; a new log-on follows.
  if (targetSession().CheckConnection(false) != ccOK)
    return;
  try {
    // Rolled back before the triggers go on again: where switching one commits, nothing of the run
    // may be pending then.
    targetSession().Rollback();
    switchTriggers(true, FTriggersOff);
  } catch (const std::exception &error) {
    // Nothing of the run may stay pending on the target, holding its write lock against every
    // other workstation: the session ends, and its uncommitted work with it.
    targetSession().LogOff();
    LogCriticalError(QStringLiteral("The copy could not be undone. Reason: ") + causeOf(error) +
                     QStringLiteral(". The session on the target database was ended, which undid the work "
                                    "of the copy."));
  }
}

bool TCPMainFormDlg::applies(TCPEdition when) const
{
  switch (when) {
  case TCPEdition::Any:
    return true;
  case TCPEdition::Wyn:
    return TWynDatabaseFlag::IsWynDatabase();
  case TCPEdition::NotWyn:
    return !TWynDatabaseFlag::IsWynDatabase();
  case TCPEdition::ZembKiv:
    return TZembKivParameter::IsZembKivEdition();
  }
  // Reached only by a value outside the enumeration; an entry with such a condition is not copied.
  return false;
}

// The copies a section will make now: those of ticked nodes whose edition condition holds, in the
// section's order. On a Wyn database a ticked G9 gives its own copies first and then the table
// copy its second entry names. The pointers lead into the nodes' data and into CopySections, so
// nodes must not be removed or given other data while the list is in use.
std::vector<const TCPCopy *> TCPMainFormDlg::copiesOf(const TCPSection &section) const
{
  std::vector<const TCPCopy *> copies;
  for (const TCPSectionNode &entry : section.Nodes) {
    const TTreeNode *node = ParameterNode(entry.Key);
    if (!IsTicked(node) || !applies(entry.When))
      continue;
    const auto *ownCopies = std::any_cast<std::vector<TCPCopy>>(&node->Data());
    // An entry's own copies take the place of the node's. Both sides of the choice are constant
    // references to stored lists, so no temporary list is made; with one, the pointers taken below
    // would lead nowhere.
    for (const TCPCopy &copy : entry.Copies.empty() && ownCopies ? *ownCopies : entry.Copies)
      copies.push_back(&copy);
  }
  return copies;
}

// Uses the same selection as copySection, so the number shown before a run is the number the run
// counts down.
int TCPMainFormDlg::countedCopies() const
{
  int count = 0;
  for (const TCPSection &section : CopySections())
    for (const TCPCopy *copy : copiesOf(section))
      count += copy->Counts ? 1 : 0;
  return count;
}

// The heading goes into the report even if the section has nothing to copy. Deferred deletes are
// carried out per section, not per run, so a row still named by rows of a later section is tried
// before those are copied.
void TCPMainFormDlg::copySection(const TCPSection &section)
{
  Report.AddHeading(section.Heading);
  // A row a copy cannot prune while other rows name it is deleted once the section's copies ran.
  DeferPrunes();
  for (const TCPCopy *copy : copiesOf(section))
    copyOne(*copy);
  DeletePrunesDeferred(targetSession());
}

// Makes one copy under a savepoint of its own. A standard exception from the copy is logged and
// undone and the run continues; only a savepoint that cannot be rolled back to passes the failure
// on. The copier is made outside the try, so a failure to make it ends the run.
void TCPMainFormDlg::copyOne(const TCPCopy &copy)
{
  std::unique_ptr<TCPGenericParam> copier = copy.MakeCopier(*this);
  CopyProgress->setValue(CopyProgress->minimum());
  ++SavepointCount;
  const QString savepoint = QStringLiteral("SAVEPOINT") + QString::number(SavepointCount);
  // The number of deletes waiting before this copy. If the copy fails, those it added are dropped
  // back to this mark, as they belong to work being undone, while those of earlier copies in the
  // section remain.
  const size_t deferred = PrunesDeferred();
  try {
    targetSession().Savepoint(savepoint);
    copier->Copy(sourceSession(), targetSession());
  } catch (const std::exception &error) {
    ForgetPrunesDeferredSince(deferred);
    LogCriticalError(QStringLiteral("Error occurred while migrating ") + copier->Name +
                     QStringLiteral(". Reason: ") + reasonOf(error) +
                     QStringLiteral(". Migration for this parameter aborted. "));
    // A savepoint that cannot be rolled back to ends the run: the copy's failure ended the target's
    // transaction with it (a disk that failed), and the run's fatal line names that failure first.
    try {
      targetSession().RollbackToSavepoint(savepoint);
    } catch (const EOracleError &undo) {
      const auto *oracleError = dynamic_cast<const EOracleError *>(&error);
      // Keeps the code of the copy's own failure where it has one, since RunCopy decides by the
      // code whether the work may be stored after all; the code of the failed rollback serves only
      // when the copy's error was not an Oracle error.
      throw EOracleError(oracleError ? oracleError->ErrorCode() : undo.ErrorCode(),
                         causeOf(error) + QStringLiteral(". The copy of ") + copier->Name +
                             QStringLiteral(" could not be undone: ") + reasonOf(undo));
    }
    // The name is free again after the rollback: if the copy under SAVEPOINT3 fails, the next copy
    // uses SAVEPOINT3 once more.
    --SavepointCount;
  }
  // Fills the bar also for a copy that reported fewer steps than announced or failed on the way.
  CopyProgress->setValue(CopyProgress->maximum());
  // A failed copy is counted down like a successful one, since the count is of copies still to be
  // tried.
  if (copy.Counts)
    showCount(ParameterCountLbl->text().toInt() - 1);
  // The window is painted again between the families (moved, uncovered); what the person types
  // or clicks meanwhile waits for the run to end.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
