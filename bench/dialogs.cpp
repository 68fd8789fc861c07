// Opening every dialog the six trees and the File menu open, as a person does, on a large
// library: the demo database enlarged by its dictionary (LargeLibrary.h) to 10,005 locations, every
// other table (but the one institution) at 100 times its rows. The bench connects a main window
// through its log-on form and clicks down its trees to find every kind of node and the dialogs they
// open. Each dialog is then opened first thing in a fresh process (the bench runs itself): the main
// window connected, the nodes above the dialog's node clicked and expanded as a person reaches it,
// the node clicked, and the dialog opened through the main window's dispatcher (or its Add, or the
// File menu), timed from the node's Enter until the dialog is shown and painted. Every kind of tree
// node is likewise clicked and expanded first thing in a fresh process, timed until the tree is
// painted with the node expanded. The trees are read on two log-ons (TLogOn): the enlarged library
// as its staff administrator sees it gives the figures of every node it shows; a copy of it set up
// as a Wyn database of the ZembKiv edition with the extended patron editor interface, logged on to
// as the administrator of every institution, gives those of the nodes only it shows (the
// institutions, the Wyn and ZembKiv code lists, the patron districts, ...), so that every dialog
// the dispatch tables name is opened. The bench and its children run on an X server the bench starts
// (XServer.h): the first X11 paint of a large dialog costs several times the offscreen one.
// The summary at the end gives each figure against its goal (a dialog <100 ms, a click <50 ms):
// the processor time of the process, with the wall time beside it, and the instructions of the
// same work against theirs (a dialog <=120 M, a click <=60 M), by which the figure is judged where
// the processor's counter can be read (Instructions.h): a count stays the same on a loaded machine.
// Where it cannot, --callgrind counts them otherwise: each figure's child runs once more under
// callgrind (valgrind), which counts the timed function alone ('*timedClick*', '*timedOpen*'),
// some ten times slower than the child. Without either the processor time judges the figure.
// --keep=<folder> makes the database in the folder (or takes the one made there before) and prints
// every child's arguments: a child run again by hand under callgrind with --toggle-collect=
// '*timedClick*' or '*timedOpen*' counts the instructions of its figure alone (DISPLAY set to an X
// server; the child starts none).
#include "BenchApplication.h"
#include "Instructions.h"
#include "LargeLibrary.h"
#include "OracleClient.h"
#include "XServer.h"
#include "core/DataNode.h"
#include "core/DialogRegistry.h"
#include "core/MainDataModule.h"
#include "core/NodeKeys.h"
#include "core/TreeStrings.h"
#include "platform/oracle/Database.h"
#include "platform/oracle/Query.h"
#include "platform/oracle/Session.h"
#include "platform/ui/Interaction.h"
#include "shell/MainForm.h"
#include "shell/NodeDispatch.h"
#include "shell/OracleLogonForm.h"
#include "subsystems/Subsystems.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

// Copies of the demo's five locations beside them: 10,005 locations.
constexpr int LocationCopies = 2000;
constexpr int TableCopies = 99;
constexpr double DialogGoalMs = 100;
constexpr double ClickGoalMs = 50;
constexpr double DialogGoalInstructions = 120e6;
constexpr double ClickGoalInstructions = 60e6;
// The fresh processes of a figure that missed its goal, the median taken.
constexpr int RunsOfAMiss = 3;
const QString dbPassword = QStringLiteral("bench-password");
const QString staffPassword = QStringLiteral("bench-staff-5");

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start)
{
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The processor time of the process so far, in ms: what a figure costs whatever else the shared
// machine runs.
double cpuMs()
{
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return double(now.tv_sec) * 1000 + double(now.tv_nsec) / 1e6;
}

// Answers the log-on form with the bench's account, shows every other modal form until it is
// painted, then cancels it; confirms every box. The time of the first form shown after Arm is
// kept.
class TBenchInteraction : public ui::Interaction {
public:
  QString DatabasePath;
  QString StaffUser;

  void Arm()
  {
    FStart = Clock::now();
    FCpuStart = cpuMs();
    FInstructionsStart = Instructions().Read();
    FShownMs = -1;
    FShownClass.clear();
  }
  double ShownMs() const { return FShownMs; }
  double ShownCpuMs() const { return FShownCpuMs; }
  // The instructions until the form was shown; -1 where they are not counted.
  std::int64_t ShownInstructions() const { return FShownInstructions; }
  const QString &ShownClass() const { return FShownClass; }

  TModalResult MessageBox(const ui::MessageRequest &request) override
  {
    FMessages << request.text;
    return mrOk;
  }
  TModalResult ShowModal(TForm &form) override
  {
    QPointer<TForm> guard(&form);
    ui::ModalLoopScope scope;
    form.StartModal();
    if (auto *logon = dynamic_cast<TOracleLogonForm *>(&form); logon && guard && form.IsModal()) {
      fillLogOn(*logon, DatabasePath, dbPassword, staffPassword, StaffUser);
      logon->OkBtn->click();
    } else if (guard && form.IsModal()) {
      QCoreApplication::processEvents();
      if (FShownMs < 0) {
        FShownMs = msSince(FStart);
        FShownCpuMs = cpuMs() - FCpuStart;
        FShownInstructions = Instructions().Available() ? Instructions().Read() - FInstructionsStart : -1;
        FShownClass = QString::fromLatin1(form.metaObject()->className());
      }
    }
    if (guard && form.IsModal())
      form.SetModalResult(mrCancel);
    return guard ? form.ModalResult() : mrCancel;
  }
  QString OpenFileName(const ui::FileDialogRequest &) override { return {}; }
  QString SaveFileName(const ui::FileDialogRequest &) override { return {}; }
  bool ChooseFont(ui::FontRequest &) override { return false; }
  QStringList PrinterNames() override { return {}; }
  QString DefaultPrinterName() override { return {}; }
  std::unique_ptr<QPrinter> CreatePrinter(const QString &) override { return nullptr; }
  bool OpenDocument(const QString &) override { return false; }
  void ShowHelp(const ui::HelpRequest &) override {}
  void Beep() override {}

  // The boxes shown since the last call.
  QStringList TakeMessages() { return std::exchange(FMessages, {}); }

private:
  Clock::time_point FStart;
  double FCpuStart = 0;
  double FShownMs = -1;
  double FShownCpuMs = -1;
  std::int64_t FInstructionsStart = 0;
  std::int64_t FShownInstructions = -1;
  QString FShownClass;
  QStringList FMessages;
};

TBenchInteraction *interaction = nullptr;

// A log-on the trees are read with: the database in the bench's folder and the staff user. The
// second's database is a copy of the first's with the settings that show the nodes the first
// hides, its staff user the one who works for every institution (user id 0).
struct TLogOn {
  const char *File;
  const char *StaffUser;
  // What the names of its figures say after the node's caption.
  const char *Label;
};
const TLogOn logOns[] = {{"bench.db", "admin", ""},
                         {"bench-other.db", "sysadmin", ", as sysadmin on the Wyn ZembKiv copy"}};

// The next windows log on as the log-on says, to its database in the folder.
void useLogOn(const QDir &folder, int logOn)
{
  interaction->DatabasePath = folder.filePath(QString::fromLatin1(logOns[logOn].File));
  interaction->StaffUser = QString::fromLatin1(logOns[logOn].StaffUser);
}

// The demo database enlarged; the administrator gets the bench's staff password.
void makeDatabase(const QDir &dir)
{
  const QDir source(QStringLiteral(QUARNELL_BENCH_SOURCE_DIR));
  const QString path = dir.filePath(QString::fromLatin1(logOns[0].File));
  QStringList files = oracle::SchemaFiles(source.filePath(QStringLiteral("schema")));
  files += oracle::SchemaFiles(source.filePath(QStringLiteral("schema/demo")));
  oracle::CreateDatabase(path, files, QStringLiteral("dbadmin"), dbPassword, 1000);
  TOracleSession session;
  session.SetLogonUsername(QStringLiteral("dbadmin"));
  session.SetLogonPassword(dbPassword);
  session.SetLogonDatabase(path);
  session.LogOn();
  // The one institution stays: it is the administrator's, whose dialogs show what hangs below it.
  TEnlargement enlargement;
  enlargement.Copies = TableCopies;
  enlargement.CopiesOf.insert(QStringLiteral("DBADMIN.LOCATION"), LocationCopies);
  enlargement.Kept << QStringLiteral("DBADMIN.INSTITUTION");
  const auto start = Clock::now();
  const TEnlargementReport report = EnlargeDatabase(session, enlargement);
  TOracleQuery query;
  query.SetSession(&session);
  query.SQL().Add(QStringLiteral("select count(*) from LOCATION"));
  query.Execute();
  std::printf("%d tables with rows, %d copied: %lld rows added in %.0f s, %d locations; %lld copies "
              "refused%s%s\n",
              report.Tables, report.Multiplied, report.RowsAdded, msSince(start) / 1000, query.FieldAsInteger(0),
              report.Refused, report.RefusedIn.isEmpty() ? "" : ": ",
              qPrintable(report.RefusedIn.join(QStringLiteral(", "))));
  query.Clear();
  query.SQL().Add(
      QStringLiteral("update USERS set PASSWORD = dbadmin.selvar_crypto.md5(:Password), VALID_FROM = "
                     "to_date('2000-01-01', 'YYYY-MM-DD'), VALID_TO = to_date('2099-12-31', "
                     "'YYYY-MM-DD'), ACTIVE = 1 where USER_NAME = 'admin'"));
  query.DeclareVariable(QStringLiteral("Password"), otString);
  query.SetVariable(QStringLiteral("Password"), staffPassword);
  query.Execute();
  query.Clear();
  query.SQL().Add(QStringLiteral("begin dba_util.Refresh_Sequences; end;"));
  query.Execute();
  session.Commit();
  session.LogOff();
}

// The second log-on's database: a copy of the enlarged one made a Wyn database (global toggle 176)
// of the ZembKiv edition (global toggle 9) with the extended patron editor interface (global
// numeric 134), as their administrators set them, and the staff user "sysadmin" who works for
// every institution, with the bench's staff password.
void makeOtherDatabase(const QDir &dir)
{
  const QString source = dir.filePath(QString::fromLatin1(logOns[0].File));
  const QString path = dir.filePath(QString::fromLatin1(logOns[1].File));
  // The database and the file of its sequences beside it.
  for (const QString &suffix : {QString(), QStringLiteral(".seq")}) {
    QFile::remove(path + suffix);
    if (!QFile::copy(source + suffix, path + suffix))
      qFatal("the bench could not copy %s", qPrintable(source + suffix));
  }
  TOracleSession session;
  session.SetLogonUsername(QStringLiteral("dbadmin"));
  session.SetLogonPassword(dbPassword);
  session.SetLogonDatabase(path);
  session.LogOn();
  TOracleQuery query;
  query.SetSession(&session);
  const auto run = [&](const QString &sql) {
    query.Clear();
    query.SQL().Add(sql);
    if (sql.contains(QLatin1String(":Password"))) {
      query.DeclareVariable(QStringLiteral("Password"), otString);
      query.SetVariable(QStringLiteral("Password"), staffPassword);
    }
    query.Execute();
  };
  run(QStringLiteral("update SYSTEM_TOGGLE set TOGGLE_VALUE = 1 where PARAMETER_ID = 176 and INSTITUTION_ID is null"));
  run(QStringLiteral("update SYSTEM_TOGGLE set TOGGLE_VALUE = 8 where PARAMETER_ID = 9 and INSTITUTION_ID is null"));
  run(QStringLiteral("insert into SYSTEM_NUMERIC (NUMERIC_ID, PARAMETER_ID, INSTITUTION_ID, VALUE) values "
                     "(GENERIC_SEQ.NEXTVAL, 134, NULL, 1)"));
  run(QStringLiteral("insert into USERS (USER_ID, USER_NAME, DESCRIPTION, PRIMARY_GROUP, PRIM_GRP_ACCESS, "
                     "LOGIN_LOCATION, FIRST_NAME, LAST_NAME, ACTIVE, PASSWORD, VALID_FROM, VALID_TO) values (0, "
                     "'sysadmin', 'Every institution', 1, 3, 10000, 'System', 'Administrator', 1, "
                     "dbadmin.selvar_crypto.md5(:Password), to_date('2000-01-01', 'YYYY-MM-DD'), "
                     "to_date('2099-12-31', 'YYYY-MM-DD'))"));
  run(QStringLiteral("insert into USER_GROUPS (USER_ID, GROUP_ID) values (0, 1)"));
  session.Commit();
  session.LogOff();
}

QString keyOf(const TTreeNode *node)
{
  const IDataNode *data = QuarnellTreeUtil::DataNodeOf(node);
  return data ? data->GetTypeKey() : QString();
}

bool isRecord(const TTreeNode *node)
{
  const IDataNode *data = QuarnellTreeUtil::DataNodeOf(node);
  return data && data->GetId() != data->GetTypeKey();
}

// A main window connected through its log-on form, its trees built.
struct TWindow {
  TMainDM Module;
  TTreeStringsDataModule Strings;
  TMainForm *Form = nullptr;

  explicit TWindow(const QString &folder)
  {
    MainDM = &Module;
    TreeStringsDataModule = &Strings;
    Form = CreateForm<TMainForm>(QStringList());
    // The form makes the program's folder current; the mapping file is in the bench's own.
    QDir::setCurrent(folder);
    Form->ConnectMainMenuItem->trigger();
    if (!Module.AppLoggedOn)
      qFatal("the bench could not log on: %s", qPrintable(interaction->TakeMessages().join(" | ")));
    interaction->TakeMessages();
  }
  ~TWindow()
  {
    if (Module.MainSession->Connected())
      Module.MainSession->LogOff();
    delete Form;
    TreeStringsDataModule = nullptr;
    MainDM = nullptr;
  }
  std::vector<TTreeView *> Trees() const
  {
    return {Form->GlobalSettingsTree, Form->OPACTree,         Form->CatalogingTree,
            Form->CirculationTree,    Form->AcquisitionsTree, Form->ASRTree};
  }
  TTreeNode *Find(const QString &key, bool record) const
  {
    for (TTreeView *tree : Trees())
      for (TTreeNode *node = tree->GetFirstNode(); node; node = node->GetNext())
        if (keyOf(node) == key && isRecord(node) == record)
          return node;
    return nullptr;
  }
  // Clicks every node down the trees as a person opening them would, to load the record levels:
  // of the records of one kind under one parent only the first two are opened further.
  void LoadLevels()
  {
    for (TTreeView *tree : Trees()) {
      QSet<TTreeNode *> clicked;
      std::function<void(TTreeNode *, int)> open = [&](TTreeNode *node, int depth) {
        if (depth > 7 || clicked.contains(node))
          return;
        clicked.insert(node);
        tree->SetSelected(node);
        Form->TreeViewClick(tree);
        interaction->TakeMessages();
        QHash<QString, int> seen;
        std::vector<TTreeNode *> children;
        for (int i = 0; i < node->Count(); ++i)
          children.push_back(node->Item(i));
        for (TTreeNode *child : children)
          if (!isRecord(child) || seen[keyOf(child)]++ < 2)
            open(child, depth + 1);
      };
      for (TTreeNode *root = tree->GetFirstNode(); root; root = root->getNextSibling())
        open(root, 0);
    }
  }
};

// How a dialog is opened: from its node by the tree's dispatcher or its Add, or by the File menu.
enum class TWay { Dispatch, GlobalAdd, CirculationAdd, AcquisitionsAdd, CatalogingAdd, FileMenu };

const char *wayName(TWay way)
{
  switch (way) {
  case TWay::Dispatch:
    return "";
  case TWay::FileMenu:
    return ", File menu";
  default:
    return ", Add";
  }
}

// The class the table opens for the node; empty when it opens none.
QString classOf(NodeDispatch::TTable table, const TTreeNode *node, bool adding)
{
  using namespace NodeDispatch;
  const QString key = keyOf(node);
  const TDispatchRow *row = Match(table, key, isRecord(node));
  const TDialogRegistry &all = TDialogRegistry::Instance();
  if (!row) {
    // A key no table names opens the class registered for it; one a table names opens nothing.
    if (adding || NamedByTables(key) || !all.Find(key))
      return {};
    return all.Find(key).ClassName;
  }
  switch (row->Opening) {
  case TOpening::GroupDialog:
    return QStringLiteral("TSysGroupsDlg");
  case TOpening::UserDialog:
    return QStringLiteral("TSysUserGeneralDlg");
  case TOpening::MarcViewEditor:
    return QStringLiteral("TMARCViewEditForm");
  case TOpening::Dialog:
    break;
  }
  const TFormClass formClass = all.Find(key) ? all.Find(key) : all.FindClass(row->ClassName);
  return formClass ? formClass.ClassName : QString();
}

struct TFigure {
  std::string Name;
  // Processor time and wall time, medians.
  double Ms = 0;
  double WallMs = 0;
  double Goal = 0;
  // The instructions, median, -1 where they are not counted; their goal.
  double Instructions = -1;
  double InstructionGoal = 0;
  // Why there is no figure.
  std::string Failure;
};

std::unique_ptr<QTemporaryDir> folder;
// The folder of the database and the mapping file: the bench's, or in a child its parent's.
QString folderPath;
std::unique_ptr<TWindow> window;
std::vector<TFigure> figures;

double median(std::vector<double> times)
{
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

void recordFigure(benchmark::State &state, const std::string &name, const std::vector<double> &cpuTimes,
                  const std::vector<double> &wallTimes, const std::vector<double> &instructions, double goal,
                  double instructionGoal, const std::string &failure)
{
  if (cpuTimes.empty()) {
    figures.push_back({name, -1, -1, goal, -1, instructionGoal, failure.empty() ? "no figure" : failure});
    return;
  }
  state.counters["cpu_ms"] = median(cpuTimes);
  state.counters["wall_ms"] = median(wallTimes);
  const double counted = instructions.empty() ? -1 : median(instructions);
  if (counted >= 0)
    state.counters["instructions"] = counted;
  figures.push_back({name, median(cpuTimes), median(wallTimes), goal, counted, instructionGoal, {}});
}

// Whether a figure meets its goal: by its instructions where they were counted, else by its
// processor time.
bool meets(double ms, double goal, double instructions, double instructionGoal)
{
  if (ms < 0)
    return false;
  return instructions >= 0 ? instructions <= instructionGoal : ms < goal;
}

// A node by the positions of it and of the nodes above it among their siblings, the tree first.
struct TNodePath {
  int Tree = 0;
  std::vector<int> Positions;
  QString Kind; // the node's key, "/record" after a record's

  QString Text() const
  {
    QStringList parts{QString::number(Tree)};
    for (int position : Positions)
      parts << QString::number(position);
    return parts.join(QLatin1Char('.')) + QLatin1Char(':') + Kind;
  }
  static TNodePath FromText(const QString &text)
  {
    TNodePath path;
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    QStringList parts = text.left(colon).split(QLatin1Char('.'));
    path.Tree = parts.takeFirst().toInt();
    for (const QString &part : parts)
      path.Positions.push_back(part.toInt());
    path.Kind = text.mid(colon + 1);
    return path;
  }
};

QString kindOf(const TTreeNode *node)
{
  return keyOf(node) + (isRecord(node) ? QStringLiteral("/record") : QString());
}

TNodePath pathOf(const std::vector<TTreeView *> &trees, TTreeNode *node)
{
  TNodePath path;
  path.Kind = kindOf(node);
  for (TTreeNode *at = node; at; at = at->Parent()) {
    int position = 0;
    for (TTreeNode *before = at->getPrevSibling(); before; before = before->getPrevSibling())
      ++position;
    path.Positions.insert(path.Positions.begin(), position);
  }
  path.Tree = int(std::find(trees.begin(), trees.end(), node->TreeView()) - trees.begin());
  return path;
}

// The arguments that make a child log on as the log-on says (the first without any).
QStringList logOnArguments(int logOn)
{
  return logOn == 0 ? QStringList() : QStringList{QStringLiteral("--logon=") + QString::number(logOn)};
}

// A dialog to open: from its node, or by the File menu's item (its object name) with the first node
// of the OPAC tree selected; on the log-on that shows the node.
struct TTarget {
  TNodePath Path;
  QString ClassName;
  QString Caption;
  bool Record = false;
  TWay Way = TWay::Dispatch;
  QString Item;
  int LogOn = 0;

  QStringList Arguments() const
  {
    return QStringList{QStringLiteral("--open=") + ClassName, QStringLiteral("--way=") + QString::number(int(Way)),
                       Way == TWay::FileMenu ? QStringLiteral("--item=") + Item
                                             : QStringLiteral("--node=") + Path.Text()} +
           logOnArguments(LogOn);
  }
};

// In a process of its own: the main window shown on a fresh log-on, with the tree of the path in
// front; the nodes above the path's node clicked and expanded as a person reaches it. Answers the
// node, or null (after saying so) when it is not where it was.
TTreeNode *reach(const TNodePath &path)
{
  window = std::make_unique<TWindow>(folderPath);
  TMainForm *form = window->Form;
  TTreeView *tree = window->Trees().at(size_t(path.Tree));
  form->show();
  form->PageControl->setCurrentWidget(tree->parentWidget());
  QCoreApplication::processEvents();
  TTreeNode *node = nullptr;
  for (size_t i = 0; i < path.Positions.size(); ++i) {
    node = node ? node->getFirstChild() : tree->GetFirstNode();
    for (int p = 0; p < path.Positions[i] && node; ++p)
      node = node->getNextSibling();
    if (!node)
      break;
    if (i + 1 == path.Positions.size())
      break;
    tree->SetSelected(node);
    form->TreeViewClick(tree);
    node->Expand(false);
    QCoreApplication::processEvents();
  }
  if (!node || kindOf(node) != path.Kind) {
    std::printf("error the node is not where it was\n");
    return nullptr;
  }
  QCoreApplication::processEvents();
  interaction->TakeMessages();
  return node;
}

// What a figure times, each in a function of its own for callgrind's --toggle-collect
// ('*timedClick*', '*timedOpen*').
[[gnu::noinline]] void timedClick(TTreeNode *node)
{
  TTreeView *tree = node->TreeView();
  tree->SetSelected(node);
  window->Form->TreeViewClick(tree);
  node->Expand(false);
  tree->viewport()->repaint();
}

[[gnu::noinline]] void timedOpen(TWay way, TTreeView *tree, const QString &itemName)
{
  TMainForm *form = window->Form;
  switch (way) {
  case TWay::Dispatch:
    form->DispatchSelectedNode(tree);
    break;
  case TWay::GlobalAdd:
    form->GlobalAddPopupItemClick();
    break;
  case TWay::CirculationAdd:
    form->CirculationAddDispatch();
    break;
  case TWay::AcquisitionsAdd:
    form->AddActionExecute();
    break;
  case TWay::CatalogingAdd:
    form->CatAddActionExecute();
    break;
  case TWay::FileMenu:
    if (QAction *item = form->findChild<QAction *>(itemName))
      item->trigger();
    break;
  }
}

// In a process of its own: the node reached, then clicked and expanded, timed until the tree is
// painted. Prints the time, or why there is none.
int clickInFreshProcess(const TNodePath &path)
{
  TTreeNode *node = reach(path);
  if (!node)
    return 1;
  const auto start = Clock::now();
  const double cpuStart = cpuMs();
  const std::int64_t instructionsStart = Instructions().Read();
  timedClick(node);
  const std::int64_t instructions = Instructions().Available() ? Instructions().Read() - instructionsStart : -1;
  const double ms = msSince(start);
  std::printf("ms %.3f %.3f %lld\n", cpuMs() - cpuStart, ms, static_cast<long long>(instructions));
  window.reset();
  return 0;
}

// In a process of its own: the dialog's node reached and clicked (or the OPAC tree's first node
// for the File menu), then the dialog opened as the target says, timed until it is shown and
// painted. Prints the time, or why there is none.
int openInFreshProcess(const QString &className, TWay way, const QString &nodeText, const QString &itemName)
{
  TTreeNode *node = reach(way == TWay::FileMenu ? TNodePath::FromText(QStringLiteral("1.0:") + NodeKey::Opac)
                                                : TNodePath::FromText(nodeText));
  if (!node)
    return 1;
  TMainForm *form = window->Form;
  TTreeView *tree = node->TreeView();
  tree->SetSelected(node);
  form->TreeViewClick(tree);
  QCoreApplication::processEvents();
  interaction->TakeMessages();
  interaction->Arm();
  timedOpen(way, tree, itemName);
  const double ms = interaction->ShownMs();
  if (ms < 0 || interaction->ShownClass() != className) {
    std::printf("error no %s was shown%s %s\n", qPrintable(className),
                ms < 0 ? "" : qPrintable(QStringLiteral(", but ") + interaction->ShownClass()),
                qPrintable(interaction->TakeMessages().join(QStringLiteral(" | "))));
    return 1;
  }
  std::printf("ms %.3f %.3f %lld\n", interaction->ShownCpuMs(), ms,
              static_cast<long long>(interaction->ShownInstructions()));
  window.reset();
  return 0;
}

// The processor time a child started with the arguments printed, its wall time and instructions
// (-1 where not counted); a negative time when the process failed, with what it said.
double runChild(const QStringList &arguments, double &wallMs, double &instructions, std::string &failure)
{
  QProcess process;
  process.setProgram(QCoreApplication::applicationFilePath());
  process.setArguments(arguments + QStringList{QStringLiteral("--folder=") + folderPath});
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start();
  process.waitForFinished(-1);
  const QString output = QString::fromLocal8Bit(process.readAll());
  for (const QString &line : output.split(QLatin1Char('\n')))
    if (line.startsWith(QLatin1String("ms "))) {
      wallMs = line.section(QLatin1Char(' '), 2, 2).toDouble();
      instructions = line.section(QLatin1Char(' '), 3, 3).toDouble();
      return line.section(QLatin1Char(' '), 1, 1).toDouble();
    }
  failure = output.simplified().right(300).toStdString();
  return -1;
}

// Whether the figures' instructions are counted under callgrind (--callgrind), the processor's
// counter being unavailable.
bool countUnderCallgrind = false;

// The instructions of the timed function of a child started with the arguments, counted by
// callgrind, or -1 (after saying why).
double callgrindCount(const QStringList &arguments)
{
  const bool click = std::any_of(arguments.begin(), arguments.end(),
                                 [](const QString &argument) { return argument.startsWith(QLatin1String("--click=")); });
  QProcess process;
  process.setProgram(QStringLiteral("valgrind"));
  process.setArguments(QStringList{QStringLiteral("--tool=callgrind"), QStringLiteral("--callgrind-out-file=/dev/null"),
                                   click ? QStringLiteral("--toggle-collect=*timedClick*")
                                         : QStringLiteral("--toggle-collect=*timedOpen*"),
                                   QCoreApplication::applicationFilePath()} +
                       arguments + QStringList{QStringLiteral("--folder=") + folderPath});
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start();
  const qint64 pid = process.processId();
  process.waitForFinished(-1);
  // The child's own count: a process it starts (a helper of the desktop bus) reports its own.
  const QString output = QString::fromLocal8Bit(process.readAll());
  const QRegularExpressionMatch match =
      QRegularExpression(QStringLiteral("==%1== Collected : (\\d+)").arg(pid)).match(output);
  if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0 || !match.hasMatch()) {
    std::fprintf(stderr, "callgrind gave no count: %s\n", qPrintable(output.simplified().right(300)));
    return -1;
  }
  return match.captured(1).toDouble();
}

// A figure of a fresh process started with the arguments.
void InFreshProcess(benchmark::State &state, const QStringList &arguments, const std::string &name, double goal,
                    double instructionGoal)
{
  std::vector<double> times, wallTimes, counts;
  std::string failure;
  // A miss is run twice more, the median kept: one fresh process swings on a shared machine (the
  // count of its instructions far less).
  const auto missed = [&] {
    if (counts.size() == times.size() && !counts.empty())
      return *std::min_element(counts.begin(), counts.end()) > instructionGoal;
    return *std::min_element(times.begin(), times.end()) >= goal;
  };
  for (auto _ : state) {
    while (failure.empty() && (times.empty() || (times.size() < size_t(RunsOfAMiss) && missed()))) {
      double wallMs = 0;
      double instructions = -1;
      const double ms = runChild(arguments, wallMs, instructions, failure);
      if (ms >= 0) {
        times.push_back(ms);
        wallTimes.push_back(wallMs);
        if (instructions >= 0)
          counts.push_back(instructions);
      }
    }
    if (times.empty()) {
      state.SkipWithError(failure.c_str());
      break;
    }
    state.SetIterationTime(median(times) / 1000.0);
    if (countUnderCallgrind && counts.size() != times.size())
      if (const double count = callgrindCount(arguments); count >= 0)
        counts.assign(times.size(), count);
  }
  recordFigure(state, name, times, wallTimes, counts.size() == times.size() ? counts : std::vector<double>{}, goal,
               instructionGoal, failure);
}

} // namespace

int main(int argc, char **argv)
{
  // The children run on the parent's server.
  std::unique_ptr<TXServer> xServer;
  const bool child = !BenchArgument(argc, argv, "folder").isEmpty();
  if (!child) {
    xServer = std::make_unique<TXServer>();
    if (!xServer->Use())
      return 1;
  }
  // A configuration folder of the bench's own: the user's configuration is never touched.
  QTemporaryDir configDir;
  qputenv("QUARNELL_CONFIG_DIR", configDir.path().toUtf8());
  QApplication app(argc, argv);
  auto owned = std::make_unique<TBenchInteraction>();
  interaction = owned.get();
  ui::SetInteraction(std::move(owned));
  TDialogRegistry::Instance().Clear();
  RegisterSubsystems();
  TOracleLogonForm::Register();

  if (child) {
    // A child: the parent's folder, with the database it made.
    folderPath = BenchArgument(argc, argv, "folder");
    useLogOn(QDir(folderPath), BenchArgument(argc, argv, "logon").toInt());
    installOracleClient();
    if (const QString click = BenchArgument(argc, argv, "click"); !click.isEmpty())
      return clickInFreshProcess(TNodePath::FromText(click));
    return openInFreshProcess(BenchArgument(argc, argv, "open"), TWay(BenchArgument(argc, argv, "way").toInt()),
                              BenchArgument(argc, argv, "node"), BenchArgument(argc, argv, "item"));
  }

  benchmark::Initialize(&argc, argv);
  // --keep=<folder>: the database is made there once and kept, and each child's arguments are
  // printed, so that a child can be run again by hand (under callgrind, say).
  const QString kept = BenchArgument(argc, argv, "keep");
  countUnderCallgrind = !Instructions().Available() &&
                        std::any_of(argv + 1, argv + argc, [](const char *a) { return qstrcmp(a, "--callgrind") == 0; });
  if (kept.isEmpty()) {
    folder = std::make_unique<QTemporaryDir>();
    folderPath = folder->path();
  } else {
    QDir().mkpath(kept);
    folderPath = QDir(kept).absolutePath();
  }
  const QDir folderDir(folderPath);
  QFile::copy(
      QDir(QStringLiteral(QUARNELL_BENCH_SOURCE_DIR)).filePath(QStringLiteral("foundation/mapfile.map")),
      folderDir.filePath(QStringLiteral("mapfile.map")));
  const bool made = kept.isEmpty() || !folderDir.exists(QString::fromLatin1(logOns[0].File));
  if (made)
    makeDatabase(folderDir);
  if (made || !folderDir.exists(QString::fromLatin1(logOns[1].File)))
    makeOtherDatabase(folderDir);
  installOracleClient();

  using NodeDispatch::TTable;
  const std::vector<TTable> &tables = NodeDispatch::DispatchTables();
  // The Add of each tree that has one, as its menu opens it.
  const std::vector<std::pair<TTable, TWay>> adds[] = {
      {{TTable::GlobalAdd, TWay::GlobalAdd}},
      {},
      {{TTable::CatalogingDispatch, TWay::CatalogingAdd}},
      {{TTable::CirculationAdd, TWay::CirculationAdd}},
      {{TTable::AcquisitionsAdd, TWay::AcquisitionsAdd}},
      {}};
  std::vector<TTarget> targets;
  // A kind of node to click, with its caption (a record's marked) and the log-on that shows it.
  struct TClick {
    TNodePath Path;
    QString Text;
    int LogOn = 0;
  };
  std::vector<TClick> clicks;
  QSet<QString> kinds;
  // The kinds of node the window's trees show that no log-on before showed, and the dialogs they
  // open.
  const auto collect = [&](int logOn) {
    const std::vector<TTreeView *> trees = window->Trees();
    for (size_t t = 0; t < trees.size(); ++t)
      for (TTreeNode *node = trees[t]->GetFirstNode(); node; node = node->GetNext()) {
        const QString kind = kindOf(node);
        if (keyOf(node).isEmpty() || kinds.contains(kind))
          continue;
        kinds.insert(kind);
        const TNodePath path = pathOf(trees, node);
        clicks.push_back({path, node->Text() + (isRecord(node) ? QStringLiteral(", a record") : QString()), logOn});
        if (const QString className = classOf(tables[t], node, false); !className.isEmpty())
          targets.push_back({path, className, node->Text(), isRecord(node), TWay::Dispatch, {}, logOn});
        for (const auto &[table, way] : adds[t]) {
          // The Cataloging tree's Add is offered on the collection code groups only.
          if (way == TWay::CatalogingAdd && keyOf(node) != NodeKey::CatCollectionCodeGroups)
            continue;
          if (const QString className = classOf(table, node, true); !className.isEmpty())
            targets.push_back({path, className, node->Text(), isRecord(node), way, {}, logOn});
        }
      }
  };
  useLogOn(folderDir, 0);
  window = std::make_unique<TWindow>(folderPath);
  window->LoadLevels();
  collect(0);
  const auto fileItem = [&](QAction *item, const char *className) {
    targets.push_back({{}, QString::fromLatin1(className), item->text().remove(QLatin1Char('&')), false,
                       TWay::FileMenu, item->objectName()});
  };
  fileItem(window->Form->CopyParametersMainMenuItem, "TCPMainFormDlg");
  fileItem(window->Form->MARCViewEditorMenuItem, "TMARCViewEditForm");
  window.reset();
  useLogOn(folderDir, 1);
  window = std::make_unique<TWindow>(folderPath);
  window->LoadLevels();
  collect(1);

  // Each dialog and each click is timed first thing in a fresh process: what a person waits for.
  const auto add = [&](const std::string &benchmarkName, const std::string &name, const QStringList &arguments,
                       double goal, double instructionGoal) {
    if (!kept.isEmpty())
      std::printf("%s: --folder=%s %s\n", name.c_str(), qPrintable(folderPath),
                  qPrintable(arguments.join(QLatin1Char(' '))));
    benchmark::RegisterBenchmark(benchmarkName.c_str(),
                                 [arguments, name, goal, instructionGoal](benchmark::State &state) {
                                   InFreshProcess(state, arguments, name, goal, instructionGoal);
                                 })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
  };
  for (const TTarget &target : targets) {
    const std::string name = (target.ClassName + " (" + target.Caption +
                              (target.Record ? QStringLiteral(", a record") : QString()) + wayName(target.Way) +
                              QString::fromLatin1(logOns[target.LogOn].Label) + ")")
                                 .toStdString();
    add("open " + name, name, target.Arguments(), DialogGoalMs, DialogGoalInstructions);
  }
  for (const TClick &click : clicks) {
    const std::string name =
        ("first click and expand on " + click.Text + QString::fromLatin1(logOns[click.LogOn].Label)).toStdString();
    add(name, name, QStringList{QStringLiteral("--click=") + click.Path.Text()} + logOnArguments(click.LogOn),
        ClickGoalMs, ClickGoalInstructions);
  }

  // The children log on themselves.
  window.reset();
  benchmark::RunSpecifiedBenchmarks();
  // What the tables name that no node of the trees opened (a node the trees did not show).
  QSet<QString> opened, unopened;
  for (const TTarget &target : targets)
    opened.insert(target.ClassName);
  for (const TTable table : {TTable::GlobalDispatch, TTable::GlobalAdd, TTable::OpacDispatch,
                             TTable::CatalogingDispatch, TTable::CirculationDispatch, TTable::CirculationAdd,
                             TTable::AcquisitionsDispatch, TTable::AcquisitionsAdd, TTable::AsrDispatch})
    for (const NodeDispatch::TDispatchRow &row : NodeDispatch::Rows(table))
      if (row.Opening == NodeDispatch::TOpening::Dialog && !opened.contains(row.ClassName))
        unopened.insert(row.ClassName);
  QStringList unopenedNames(unopened.begin(), unopened.end());
  unopenedNames.sort();
  std::printf("\n%lld dialog classes opened; named by the dispatch tables but opened by no node shown: %s\n",
              qsizetype(opened.size()), unopenedNames.isEmpty() ? "none" : qPrintable(unopenedNames.join(", ")));
  std::printf("\nmedian processor ms, goal, median wall ms, median instructions (M), goal (M) (%zu dialogs opened, "
              "%zu kinds of node clicked in a fresh process); judged by %s\n",
              targets.size(), clicks.size(),
              Instructions().Available() ? "the instructions"
              : countUnderCallgrind      ? "the instructions, counted under callgrind"
                                         : "the processor time: no instructions counted here");
  if (!Instructions().Available() && !countUnderCallgrind)
    std::printf("  (%s)\n", Instructions().Unavailable().c_str());
  const auto millions = [](double instructions) {
    return instructions >= 0 ? QString::number(instructions / 1e6, 'f', 1).toStdString() : std::string("-");
  };
  std::vector<const TFigure *> misses;
  for (const TFigure &figure : figures) {
    const bool met = meets(figure.Ms, figure.Goal, figure.Instructions, figure.InstructionGoal);
    if (!met)
      misses.push_back(&figure);
    if (figure.Ms >= 0)
      std::printf("  %8.2f  <%-4.0f %8.2f %8s  <=%-4.0f %s %s\n", figure.Ms, figure.Goal, figure.WallMs,
                  millions(figure.Instructions).c_str(), figure.InstructionGoal / 1e6, met ? "  " : "!!",
                  figure.Name.c_str());
    else
      std::printf("  %8s  <%-4.0f %8s %8s  <=%-4.0f !! %s: %s\n", "-", figure.Goal, "-", "-",
                  figure.InstructionGoal / 1e6, figure.Name.c_str(), figure.Failure.c_str());
  }
  std::sort(misses.begin(), misses.end(), [](const TFigure *a, const TFigure *b) {
    return a->Instructions >= 0 && b->Instructions >= 0 ? a->Instructions > b->Instructions : a->Ms > b->Ms;
  });
  std::printf("\n%zu figures, %zu over their goal or missing, the slowest first:\n", figures.size(), misses.size());
  for (const TFigure *figure : misses)
    std::printf("  %8.2f  <%-4.0f %8.2f %8s  <=%-4.0f %s%s%s\n", figure->Ms, figure->Goal, figure->WallMs,
                millions(figure->Instructions).c_str(), figure->InstructionGoal / 1e6, figure->Name.c_str(),
                figure->Failure.empty() ? "" : ": ", figure->Failure.c_str());
  benchmark::Shutdown();
  folder.reset();
  return 0;
}
