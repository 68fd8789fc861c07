// Opening the dialogs of the global, staff user, calendar and circulation subsystems as a person
// does, on a large library: the demo database with 10,000 locations under its one institution
// (1,000 libraries of 10 locations) and 100 times its patron types, item classes and calendars.
// The main window is connected through its log-on form; each dialog is opened from its tree node
// through the main window's dispatcher, offscreen, and timed until it is shown and painted. The
// first click on Location Names is timed in a fresh main window on a fresh log-on. The summary at
// the end gives each figure against its goal (a dialog <100 ms, the click <50 ms).
#include "calendar/Registration.h"
#include "circulation/Registration.h"
#include "core/DataNode.h"
#include "core/DialogRegistry.h"
#include "core/MainDataModule.h"
#include "core/NodeKeys.h"
#include "core/TreeStrings.h"
#include "global/Registration.h"
#include "platform/oracle/Database.h"
#include "platform/oracle/Query.h"
#include "platform/oracle/Session.h"
#include "platform/registry/Registry.h"
#include "platform/ui/Interaction.h"
#include "shell/MainForm.h"
#include "shell/NodeDispatch.h"
#include "shell/OracleLogonForm.h"
#include "shell/Subsystems.h"
#include "users/Registration.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPrinter>
#include <QSet>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int Libraries = 1000;         // besides the demo's two
constexpr int LocationsPerLibrary = 10; // the library itself and 9 sub-locations
constexpr int PatronTypes = 200;
constexpr int ItemClasses = 300;
constexpr int Calendars = 100;
constexpr double DialogGoalMs = 100;
constexpr double ClickGoalMs = 50;
const QString dbPassword = QStringLiteral("bench-password");
const QString staffPassword = QStringLiteral("bench-staff-5");

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start)
{
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Answers the log-on form with the bench's account, shows every other modal form until it is
// painted, then cancels it; confirms every box. The time of the first form shown after Arm is
// kept.
class TBenchInteraction : public ui::Interaction {
public:
  QString DatabasePath;

  void Arm()
  {
    FStart = Clock::now();
    FShownMs = -1;
    FShownClass.clear();
  }
  double ShownMs() const { return FShownMs; }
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
      logon->OracleUsernameEdit->setText(QStringLiteral("dbadmin"));
      logon->OraclePasswordEdit->setText(dbPassword);
      logon->DatabaseCombo->setEditText(DatabasePath);
      logon->SelvarUserNameEdit->setText(QStringLiteral("admin"));
      logon->SelvarPasswordEdit->setText(staffPassword);
      logon->OkBtn->click();
    } else if (guard && form.IsModal()) {
      QCoreApplication::processEvents();
      if (FShownMs < 0) {
        FShownMs = msSince(FStart);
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
  double FShownMs = -1;
  QString FShownClass;
  QStringList FMessages;
};

TBenchInteraction *interaction = nullptr;

// Runs the statement once per number 1..count, binding the number as :N (integer) and, when
// `text` is given, :T as its text.
void execEach(TOracleQuery &query, const QString &sql, int count,
              const std::function<QString(int)> &text = {})
{
  query.Clear();
  query.SQL().Add(sql);
  query.DeclareVariable(QStringLiteral("N"), otInteger);
  if (text)
    query.DeclareVariable(QStringLiteral("T"), otString);
  for (int n = 1; n <= count; ++n) {
    query.SetVariable(QStringLiteral("N"), n);
    if (text)
      query.SetVariable(QStringLiteral("T"), text(n));
    query.Execute();
  }
}

// The demo database enlarged; the administrator gets the bench's staff password.
QString makeDatabase(const QTemporaryDir &dir)
{
  const QDir source(QStringLiteral(QUARNELL_BENCH_SOURCE_DIR));
  const QString path = dir.filePath(QStringLiteral("bench.db"));
  QStringList files = oracle::SchemaFiles(source.filePath(QStringLiteral("schema")));
  files += oracle::SchemaFiles(source.filePath(QStringLiteral("schema/demo")));
  oracle::CreateDatabase(path, files, QStringLiteral("dbadmin"), dbPassword, 1000);
  TOracleSession session;
  session.SetLogonUsername(QStringLiteral("dbadmin"));
  session.SetLogonPassword(dbPassword);
  session.SetLogonDatabase(path);
  session.LogOn();
  TOracleQuery query;
  query.SetSession(&session);
  // Libraries from 30000 on, each with its sub-locations in its block; names that do not sort by
  // number, so the name order and the id order differ.
  const auto locationId = [](int n) {
    return ((n - 1) / LocationsPerLibrary + 3) * 10000 + (n - 1) % LocationsPerLibrary;
  };
  query.SQL().Add(QStringLiteral("insert into LOCATION (LOCATION_ID, NAME, INSTITUTION_ID, LOCATION_ORDER) "
                                 "values (:Id, :Name, 1, :Id)"));
  query.DeclareVariable(QStringLiteral("Id"), otInteger);
  query.DeclareVariable(QStringLiteral("Name"), otString);
  for (int n = 1; n <= Libraries * LocationsPerLibrary; ++n) {
    query.SetVariable(QStringLiteral("Id"), locationId(n));
    query.SetVariable(QStringLiteral("Name"),
                      QStringLiteral("Location %1").arg((qint64(n) * 7919) % 1000003));
    query.Execute();
  }
  query.Clear();
  query.SQL().Add(
      QStringLiteral("insert into LOCATION_VALUES (LOCATION_ID) select LOCATION_ID from LOCATION where "
                     "LOCATION_ID >= 30000"));
  query.Execute();
  execEach(query,
           QStringLiteral("insert into PATRON_TYPE (PATRON_TYPE_ID, INSTITUTION_ID, NAME) values (:T, 1, "
                          "'Patron type ' || :N)"),
           PatronTypes - 2, [](int n) { return QStringLiteral("PT%1").arg(n); });
  execEach(
      query,
      QStringLiteral("insert into ITEM_CLASS (ITEM_CLASS_ID, NAME, CLASS_TYPE, MEDIA_TYPE, INSTITUTION_ID) "
                     "values (1000 + :N, 'Item class ' || :N, mod(:N, 2), 1, 1)"),
      ItemClasses - 3);
  // Each calendar as the demo's: its hours and its closed dates.
  execEach(
      query,
      QStringLiteral("insert into CALENDAR (CALENDAR_ID, NAME, INSTITUTION_ID, TIMESTAMP, USER_ID) values "
                     "(1000 + :N, 'Calendar ' || :N, 1, sysdate, 1)"),
      Calendars - 1);
  execEach(
      query,
      QStringLiteral("insert into CALENDAR_LIBRARY_HOURS (CALENDAR_ID, CATEGORY_ID, START_DATE, END_DATE) "
                     "values (1000 + :N, 102, to_date('2026-01-04', 'YYYY-MM-DD'), "
                     "to_date('2026-12-31', 'YYYY-MM-DD'))"),
      Calendars - 1);
  execEach(
      query,
      QStringLiteral("insert into CALENDAR_CLOSED_DATE (CALENDAR_ID, CATEGORY_ID) values (1000 + :N, 102)"),
      Calendars - 1);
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
  return path;
}

// The Oracle client installation the main window checks: the client's keys, its home the folder
// above the program's, and the program's folder on the PATH.
void installOracleClient()
{
  TRegistry::SetLocalMachineWritable(true);
  TRegistry registry;
  registry.SetRootKey(HKEY_LOCAL_MACHINE);
  const QString home = QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/.."));
  for (const char *key : {"\\Software\\Oracle\\KEY_OraClient11g_home1", "\\Software\\Oracle\\HOME0"}) {
    registry.OpenKey(QString::fromLatin1(key), true);
    registry.WriteString(QStringLiteral("NLS_LANG"), QStringLiteral("AMERICAN_AMERICA.AL32UTF8"));
    registry.WriteString(QStringLiteral("ORACLE_HOME"), home);
    registry.CloseKey();
  }
  registry.OpenKey(QStringLiteral("\\Software\\Oracle\\ALL_HOMES"), true);
  registry.WriteString(QStringLiteral("LAST_HOME"), QStringLiteral("0"));
  registry.CloseKey();
  TRegistry::SetLocalMachineWritable(false);
  qputenv("PATH", (QCoreApplication::applicationDirPath() + QLatin1Char(':') + qEnvironmentVariable("PATH"))
                      .toLocal8Bit());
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

// The Add variant of a tree's dispatcher, for the trees of the four subsystems that have one.
std::optional<NodeDispatch::TTable> addTableOf(NodeDispatch::TTable table)
{
  using NodeDispatch::TTable;
  if (table == TTable::GlobalDispatch)
    return TTable::GlobalAdd;
  if (table == TTable::CirculationDispatch)
    return TTable::CirculationAdd;
  return std::nullopt;
}

// What the node opens when it opens a class of the four subsystems: the class's name, and whether
// only the tree's Add opens it (a node its dispatcher leaves alone); an empty name otherwise.
std::pair<QString, bool> classOfOurs(const TDialogRegistry &ours, NodeDispatch::TTable table,
                                     const TTreeNode *node)
{
  using namespace NodeDispatch;
  const QString key = keyOf(node);
  const TDispatchRow *row = Match(table, key, isRecord(node));
  const TDialogRegistry &all = TDialogRegistry::Instance();
  bool adding = false;
  if (!row) {
    const std::optional<TTable> add = addTableOf(table);
    row = add ? Match(*add, key, isRecord(node)) : nullptr;
    adding = row != nullptr;
  }
  if (!row) {
    // A key no table names opens the class registered for it; one a table names opens nothing.
    if (NamedByTables(key) || !ours.Find(key))
      return {};
    return {ours.Find(key).ClassName, false};
  }
  switch (row->Opening) {
  case TOpening::GroupDialog:
    return {QStringLiteral("TSysGroupsDlg"), adding};
  case TOpening::UserDialog:
    return {QStringLiteral("TSysUserGeneralDlg"), adding};
  case TOpening::MarcViewEditor:
    return {};
  case TOpening::Dialog:
    break;
  }
  const TFormClass formClass = all.Find(key) ? all.Find(key) : all.FindClass(row->ClassName);
  if (!formClass || !ours.FindClass(formClass.ClassName))
    return {};
  return {formClass.ClassName, adding};
}

struct TTarget {
  QString Key;
  bool Record = false;
  QString ClassName;
  QString Caption;
  // Opened through the tree's Add.
  bool Adding = false;
};

struct TFigure {
  std::string Name;
  double Ms = 0;
  double Goal = 0;
};

std::unique_ptr<QTemporaryDir> folder;
std::unique_ptr<TWindow> window;
std::vector<TFigure> figures;

void recordFigure(benchmark::State &state, const std::string &name, const std::vector<double> &times,
                  double goal)
{
  if (times.empty())
    return;
  std::vector<double> sorted = times;
  std::sort(sorted.begin(), sorted.end());
  const double median = sorted[sorted.size() / 2];
  state.counters["median_ms"] = median;
  figures.push_back({name, median, goal});
}

void OpenDialog(benchmark::State &state, const TTarget &target)
{
  std::vector<double> times;
  for (auto _ : state) {
    TTreeNode *node = window->Find(target.Key, target.Record);
    if (!node) {
      state.SkipWithError("the node is gone");
      break;
    }
    TTreeView *tree = node->TreeView();
    tree->SetSelected(node);
    interaction->Arm();
    if (!target.Adding)
      window->Form->DispatchSelectedNode(tree);
    else if (tree == window->Form->GlobalSettingsTree)
      window->Form->GlobalAddPopupItemClick();
    else
      window->Form->CirculationAddDispatch();
    const double ms = interaction->ShownMs();
    if (ms < 0 || interaction->ShownClass() != target.ClassName) {
      const std::string told = interaction->TakeMessages().join(QStringLiteral(" | ")).toStdString();
      state.SkipWithError(("no " + target.ClassName.toStdString() + " was shown " + told).c_str());
      break;
    }
    state.SetIterationTime(ms / 1000.0);
    times.push_back(ms);
    interaction->TakeMessages();
  }
  recordFigure(state,
               target.ClassName.toStdString() + " (" + target.Caption.toStdString() +
                   (target.Adding ? ", Add" : "") + ")",
               times, DialogGoalMs);
}

// The first click on Location Names in a fresh main window on a fresh log-on.
void FirstLocationNamesClick(benchmark::State &state)
{
  std::vector<double> times;
  for (auto _ : state) {
    window.reset();
    window = std::make_unique<TWindow>(folder->path());
    TTreeNode *node = window->Find(NodeKey::GlobalLocationNames, false);
    TTreeView *tree = node->TreeView();
    tree->SetSelected(node);
    const auto start = Clock::now();
    window->Form->TreeViewClick(tree);
    const double ms = msSince(start);
    state.SetIterationTime(ms / 1000.0);
    times.push_back(ms);
    if (node->Count() != Libraries + 2)
      state.SkipWithError("the libraries did not appear");
  }
  recordFigure(state, "first click on Location Names", times, ClickGoalMs);
}

} // namespace

int main(int argc, char **argv)
{
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  // A configuration folder of the bench's own: the user's configuration is never touched.
  QTemporaryDir configDir;
  qputenv("QUARNELL_CONFIG_DIR", configDir.path().toUtf8());
  QApplication app(argc, argv);
  auto owned = std::make_unique<TBenchInteraction>();
  interaction = owned.get();
  ui::SetInteraction(std::move(owned));
  benchmark::Initialize(&argc, argv);

  folder = std::make_unique<QTemporaryDir>();
  QFile::copy(
      QDir(QStringLiteral(QUARNELL_BENCH_SOURCE_DIR)).filePath(QStringLiteral("foundation/mapfile.map")),
      folder->filePath(QStringLiteral("mapfile.map")));
  interaction->DatabasePath = makeDatabase(*folder);
  installOracleClient();

  // The classes of the four subsystems, then every subsystem as the program registers them.
  TDialogRegistry &registry = TDialogRegistry::Instance();
  registry.Clear();
  RegisterGlobalSubsystem();
  RegisterUsersSubsystem();
  RegisterCalendarSubsystem();
  RegisterCirculationSubsystem();
  const TDialogRegistry ours = registry;
  registry.Clear();
  RegisterSubsystems();

  window = std::make_unique<TWindow>(folder->path());
  window->LoadLevels();
  std::vector<TTarget> targets;
  QSet<QString> kinds;
  const std::vector<NodeDispatch::TTable> &tables = NodeDispatch::DispatchTables();
  const std::vector<TTreeView *> trees = window->Trees();
  for (size_t t = 0; t < trees.size(); ++t)
    for (TTreeNode *node = trees[t]->GetFirstNode(); node; node = node->GetNext()) {
      const QString kind = keyOf(node) + (isRecord(node) ? QStringLiteral("/record") : QString());
      if (keyOf(node).isEmpty() || kinds.contains(kind))
        continue;
      kinds.insert(kind);
      const auto [className, adding] = classOfOurs(ours, tables[t], node);
      if (!className.isEmpty())
        targets.push_back({keyOf(node), isRecord(node), className, node->Text(), adding});
    }
  for (const TTarget &target : targets)
    benchmark::RegisterBenchmark(("open " + target.ClassName + " " + target.Key +
                                  (target.Record ? " record" : "") + (target.Adding ? " add" : ""))
                                     .toStdString()
                                     .c_str(),
                                 [target](benchmark::State &state) { OpenDialog(state, target); })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(5);
  benchmark::RegisterBenchmark("first click on Location Names", FirstLocationNamesClick)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond)
      ->Iterations(5);

  benchmark::RunSpecifiedBenchmarks();
  std::printf("\nmedian ms, goal, of %d locations\n", Libraries * LocationsPerLibrary + 5);
  int over = 0;
  for (const TFigure &figure : figures) {
    const bool met = figure.Ms < figure.Goal;
    over += met ? 0 : 1;
    std::printf("  %8.2f  <%-4.0f %s %s\n", figure.Ms, figure.Goal, met ? "  " : "!!", figure.Name.c_str());
  }
  std::printf("%zu figures, %d over their goal\n", figures.size(), over);
  benchmark::Shutdown();
  window.reset();
  folder.reset();
  return 0;
}
