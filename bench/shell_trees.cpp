// The module trees of a logged-on main window on a database of 100 institutions with 10,000
// locations (10 libraries of 10 locations each per institution): building all six trees, and the
// location level of the Global Settings tree appearing on the first click of Location Names
// (loaders, nodes and sort). The baseline is the two location queries alone, which the click
// runs; the ratio to it is printed at the end, by time and, where the processor's counter can be
// read (Instructions.h), by instructions, beside the goal of a first click (60 M instructions).
#include "bench/BenchApplication.h"
#include "bench/Instructions.h"
#include "platform/oracle/internal/Connection.h"
#include "platform/oracle/Database.h"
#include "platform/oracle/Session.h"
#include "platform/oracle/internal/Sqlite.h"
#include "shell/MainForm.h"
#include "core/DataNode.h"
#include "core/MainDataModule.h"
#include "core/TreeStrings.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

constexpr int Institutions = 100;
constexpr int LibrariesPerInstitution = 10;
constexpr int LocationsPerLibrary = 10; // the library itself and 9 sub-locations
const QString password = QStringLiteral("bench-password");

QString makeDatabase(const QTemporaryDir &dir)
{
  const QString path = dir.filePath(QStringLiteral("bench.db"));
  oracle::CreateDatabase(
      path, oracle::SchemaFiles(QDir(QStringLiteral(QUARNELL_BENCH_SOURCE_DIR)).filePath("schema")),
      QStringLiteral("dbadmin"), password, 1000);
  auto connection = oracle::TConnection::Open(path);
  sqlite3 *db = connection->Handle();
  oracle::ExecRaw(db, QStringLiteral("BEGIN"));
  oracle::TStatementPtr institution = oracle::PrepareRaw(
      db,
      QStringLiteral("INSERT INTO INSTITUTION (INSTITUTION_ID, INSTITUTION_SYMBOL, INSTITUTION_NAME, HIDDEN) "
                     "VALUES (?1, 'I' || ?1, 'Institution ' || ?1, 0)"));
  // Names that do not sort by number, so the name order and the id order differ.
  oracle::TStatementPtr location = oracle::PrepareRaw(
      db, QStringLiteral("INSERT INTO LOCATION (LOCATION_ID, NAME, INSTITUTION_ID, LOCATION_ORDER) "
                         "VALUES (?1, 'Location ' || ((?1 * 7919) % 100003), ?2, ?1)"));
  int block = 0;
  for (int i = 1; i <= Institutions; ++i) {
    sqlite3_reset(institution.get());
    sqlite3_bind_int(institution.get(), 1, i);
    sqlite3_step(institution.get());
    for (int l = 0; l < LibrariesPerInstitution; ++l) {
      ++block;
      for (int s = 0; s < LocationsPerLibrary; ++s) {
        sqlite3_reset(location.get());
        sqlite3_bind_int(location.get(), 1, block * 10000 + s);
        sqlite3_bind_int(location.get(), 2, i);
        sqlite3_step(location.get());
      }
    }
  }
  oracle::ExecRaw(db, QStringLiteral("COMMIT"));
  return path;
}

// A main window logged on to the bench database, made once for the program.
struct TBenchWindow {
  TBenchWindow()
  {
    Path = makeDatabase(Dir);
    MainDM = &Module;
    TreeStringsDataModule = &Strings;
    Form = CreateForm<TMainForm>(QStringList());
    Module.MainSession->SetLogonUsername(QStringLiteral("dbadmin"));
    Module.MainSession->SetLogonPassword(password);
    Module.MainSession->SetLogonDatabase(Path);
    Module.MainSession->LogOn();
    Module.InstitutionId = 1;
    Form->BuildAllTrees();
    Module.InstitutionId = 50;
  }
  ~TBenchWindow()
  {
    delete Form;
    TreeStringsDataModule = nullptr;
    MainDM = nullptr;
  }
  TTreeNode *LocationNames() const
  {
    for (TTreeNode *node = Form->GlobalSettingsTree->GetFirstNode(); node; node = node->GetNext())
      if (const IDataNode *data = QuarnellTreeUtil::DataNodeOf(node); data && data->GetId() == "99999999104")
        return node;
    return nullptr;
  }

  QTemporaryDir Dir;
  QString Path;
  TMainDM Module;
  TTreeStringsDataModule Strings;
  TMainForm *Form = nullptr;
};

// Made on first use; the program deletes it before the application goes.
std::unique_ptr<TBenchWindow> benchWindow;

TBenchWindow &window()
{
  if (!benchWindow)
    benchWindow = std::make_unique<TBenchWindow>();
  return *benchWindow;
}

constexpr double ClickGoalInstructions = 60e6;

// Seconds and instructions (-1 where not counted) of one run, by name.
std::map<std::string, std::pair<double, double>> &results()
{
  static std::map<std::string, std::pair<double, double>> map;
  return map;
}

void record(benchmark::State &state, const std::string &name, double seconds, std::int64_t instructions)
{
  const double runs = static_cast<double>(state.iterations());
  results()[name] = {seconds / runs, Instructions().Available() ? double(instructions) / runs : -1};
  state.counters["ms"] = results()[name].first * 1000.0;
  if (Instructions().Available())
    state.counters["instructions"] = results()[name].second;
}

void BM_BuildAllTrees(benchmark::State &state)
{
  TBenchWindow &w = window();
  for (auto _ : state)
    w.Form->BuildAllTrees();
  w.Module.InstitutionId = 50;
}

// The two location lists of one institution, read as the click reads them.
void BM_LocationListsBaseline(benchmark::State &state)
{
  TBenchWindow &w = window();
  double seconds = 0;
  std::int64_t instructions = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const std::int64_t counted = Instructions().Read();
    w.Module.LoadLibraries(w.Module.InstitutionId);
    w.Module.LoadLocations(w.Module.InstitutionId);
    instructions += Instructions().Read() - counted;
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  record(state, "baseline", seconds, instructions);
}

// The first click on Location Names of a freshly built Global Settings tree, until its libraries
// and their sub-locations are in the tree and sorted.
void BM_GlobalLocationLevel(benchmark::State &state)
{
  TBenchWindow &w = window();
  TTreeView *tree = w.Form->GlobalSettingsTree;
  double seconds = 0;
  std::int64_t instructions = 0;
  for (auto _ : state) {
    state.PauseTiming();
    QuarnellTreeUtil::BuildTree(tree, TModuleTree::GlobalSettings, w.Form->TreeSortSettings());
    TTreeNode *node = w.LocationNames();
    tree->SetSelected(node);
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    const std::int64_t counted = Instructions().Read();
    w.Form->TreeViewClick(tree);
    instructions += Instructions().Read() - counted;
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (node->Count() != LibrariesPerInstitution)
      state.SkipWithError("the libraries did not appear");
  }
  record(state, "location level", seconds, instructions);
}

BENCHMARK(BM_BuildAllTrees)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LocationListsBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GlobalLocationLevel)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
  TBenchApplication application(argc, argv);

  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  const auto &r = results();
  if (r.count("baseline") && r.count("location level") && r.at("baseline").first > 0) {
    const auto [seconds, instructions] = r.at("location level");
    const auto [baseSeconds, baseInstructions] = r.at("baseline");
    std::printf("location level: %.2f ms, %.2fx the location queries alone", seconds * 1000.0, seconds / baseSeconds);
    if (instructions >= 0 && baseInstructions > 0)
      std::printf("; %.1f M instructions, %.2fx theirs (goal of a first click <=%.0f M): %s\n", instructions / 1e6,
                  instructions / baseInstructions, ClickGoalInstructions / 1e6,
                  instructions <= ClickGoalInstructions ? "met" : "NOT met");
    else
      std::printf("; no instructions (%s)\n", Instructions().Unavailable().c_str());
  }
  benchmark::Shutdown();
  benchWindow.reset();
  return 0;
}
