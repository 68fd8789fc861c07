// The parameter copy of one table through the generic table copier against the same rows moved by
// SQLite alone between two attached database files: into an empty target (every row inserted)
// and into a target that already holds them (every row updated), at 2,000, 20,000 and 200,000 rows.
// Prints the ratio of each copier figure to its raw baseline at the end beside the goal, then how much the peak memory of the process
// rises while the copier copies 2,000, 20,000 and 200,000 rows, and how much of that is SQLite's
// page cache. Every iteration is rolled back.
#include "copyparams/CPCopyContext.h"
#include "copyparams/CPGenericParam.h"
#include "platform/oracle/Database.h"
#include "platform/oracle/Query.h"
#include "platform/oracle/Session.h"
#include "platform/oracle/internal/Connection.h"
#include "platform/oracle/internal/Sqlite.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <fstream>
#ifdef QUARNELL_MIMALLOC_HEAP
#include <mimalloc.h>
#else
#include <malloc.h>
#endif
#include <map>
#include <string>

namespace {

constexpr int Rows = 2000;
const QString password = QStringLiteral("bench-password");

// DUAL as every database of the schema has it.
const char *const schema =
    "CREATE TABLE DUAL (DUMMY VARCHAR2(1));\nINSERT INTO DUAL (DUMMY) VALUES ('X');\n"
    "CREATE TABLE ITEM (ITEM_ID NUMBER(10) NOT NULL, NAME VARCHAR2(40), DESCRIPTION VARCHAR2(200), "
    "PRICE NUMBER(10,2), MODIFIED_BY NUMBER(10), TIMESTAMP DATE, CONSTRAINT XPK_ITEM PRIMARY KEY (ITEM_ID));";

// A source database with `rows` items and a target database without any.
class TBenchDatabases {
public:
  explicit TBenchDatabases(int rows)
  {
    QFile file(FDir.filePath(QStringLiteral("schema.sql")));
    file.open(QIODevice::WriteOnly);
    file.write(schema);
    file.close();
    FSource = FDir.filePath(QStringLiteral("source.db"));
    FTarget = FDir.filePath(QStringLiteral("target.db"));
    for (const QString &path : {FSource, FTarget})
      oracle::CreateDatabase(path, {file.fileName()}, QStringLiteral("dbadmin"), password, 1000);
    auto connection = oracle::TConnection::Open(FSource);
    oracle::ExecRaw(connection->Handle(), QStringLiteral("BEGIN"));
    oracle::TStatementPtr insert =
        oracle::PrepareRaw(connection->Handle(), QStringLiteral("INSERT INTO ITEM VALUES (?1, 'Item ' || ?1, "
                                                                "'An item of the benchmark', ?1 / 4.0, 5, "
                                                                "2460374.5)"));
    for (int id = 1; id <= rows; ++id) {
      sqlite3_reset(insert.get());
      sqlite3_bind_int(insert.get(), 1, id);
      sqlite3_step(insert.get());
    }
    oracle::ExecRaw(connection->Handle(), QStringLiteral("COMMIT"));
  }
  const QString &Source() const { return FSource; }
  const QString &Target() const { return FTarget; }

private:
  QTemporaryDir FDir;
  QString FSource;
  QString FTarget;
};

// The databases of `rows` items, made once.
TBenchDatabases &databases(int rows = Rows)
{
  static std::map<int, std::unique_ptr<TBenchDatabases>> instances;
  std::unique_ptr<TBenchDatabases> &instance = instances[rows];
  if (!instance)
    instance = std::make_unique<TBenchDatabases>(rows);
  return *instance;
}

std::unique_ptr<TOracleSession> logOn(const QString &path)
{
  auto session = std::make_unique<TOracleSession>();
  session->SetLogonUsername(QStringLiteral("dbadmin"));
  session->SetLogonPassword(password);
  session->SetLogonDatabase(path);
  session->LogOn();
  return session;
}

// The sizes timed: state.range(1).
constexpr int Sizes[] = {Rows, 10 * Rows, 100 * Rows};
constexpr double Goal = 3;

// state.range(0): 1 when the target already holds the rows; state.range(1): the rows.
void CopyLayer(benchmark::State &state)
{
  const int rows = int(state.range(1));
  auto source = logOn(databases(rows).Source());
  auto target = logOn(databases(rows).Target());
  TCPCopyContext form;
  form.DefaultUserId = 7;
  form.UseDefaultUserId = true;
  const bool filled = state.range(0) == 1;
  for (auto _ : state) {
    if (filled) {
      state.PauseTiming();
      TCPGenericParam fill(form, QStringLiteral("Items"), QStringLiteral("ITEM"));
      fill.Copy(*source, *target);
      state.ResumeTiming();
    }
    TCPGenericParam copier(form, QStringLiteral("Items"), QStringLiteral("ITEM"));
    copier.Copy(*source, *target);
    state.PauseTiming();
    target->Rollback();
    form.Report.Restart();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * rows);
}

void CopyRaw(benchmark::State &state)
{
  const int rows = int(state.range(1));
  auto connection = oracle::TConnection::Open(databases(rows).Target());
  sqlite3 *db = connection->Handle();
  QString source = databases(rows).Source();
  oracle::ExecRaw(db, QStringLiteral("ATTACH DATABASE '%1' AS SRC").arg(source.replace('\'', "''")));
  const QString copy =
      QStringLiteral("INSERT INTO ITEM (ITEM_ID, NAME, DESCRIPTION, PRICE, MODIFIED_BY, "
                     "TIMESTAMP) SELECT ITEM_ID, NAME, DESCRIPTION, PRICE, 7, TIMESTAMP FROM "
                     "SRC.ITEM");
  const QString update =
      QStringLiteral("UPDATE ITEM SET NAME = S.NAME, DESCRIPTION = S.DESCRIPTION, PRICE = "
                     "S.PRICE, MODIFIED_BY = 7, TIMESTAMP = S.TIMESTAMP FROM SRC.ITEM S WHERE "
                     "S.ITEM_ID = ITEM.ITEM_ID");
  const bool filled = state.range(0) == 1;
  for (auto _ : state) {
    oracle::ExecRaw(db, QStringLiteral("BEGIN IMMEDIATE"));
    if (filled) {
      state.PauseTiming();
      oracle::ExecRaw(db, copy);
      state.ResumeTiming();
    }
    oracle::ExecRaw(db, filled ? update : copy);
    state.PauseTiming();
    oracle::ExecRaw(db, QStringLiteral("ROLLBACK"));
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * rows);
}

// A field of /proc/self/status in kB ("VmHWM", "VmRSS"); -1 where it cannot be read.
long statusKilobytes(const std::string &field)
{
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(field + ':', 0) == 0)
      return std::stol(line.substr(field.size() + 1));
  return -1;
}

// The memory of SQLite's page cache on the session's connection, in kB.
long pageCacheKilobytes(TOracleSession &session)
{
  int used = 0;
  int highWater = 0;
  sqlite3_db_status(session.Connection().Handle(), SQLITE_DBSTATUS_CACHE_USED, &used, &highWater, 0);
  return used / 1024;
}

struct TMemoryRise {
  long Peak = -1;      // the rise of the process's peak resident memory
  long PageCache = -1; // what SQLite's page caches of the two connections hold at the end
};

// The memory a copy of `rows` items into an empty and then into a filled target takes, in kB; the
// peak is -1 where it cannot be reset (Linux resets it on "5" written to clear_refs).
TMemoryRise copyMemoryRise(int rows)
{
  auto source = logOn(databases(rows).Source());
  auto target = logOn(databases(rows).Target());
  TCPCopyContext form;
  form.DefaultUserId = 7;
  form.UseDefaultUserId = true;
  TMemoryRise rise;
  const long cacheBefore = pageCacheKilobytes(*source) + pageCacheKilobytes(*target);
  // The heap's free memory goes back to the system first, so that what the copy takes shows.
#ifdef QUARNELL_MIMALLOC_HEAP
  mi_collect(true);
#else
  malloc_trim(0);
#endif
  {
    std::ofstream reset("/proc/self/clear_refs");
    reset << "5";
    if (!reset.flush())
      return rise;
  }
  const long before = statusKilobytes("VmRSS");
  for (int pass = 0; pass < 2; ++pass) {
    TCPGenericParam copier(form, QStringLiteral("Items"), QStringLiteral("ITEM"));
    copier.Copy(*source, *target);
  }
  const long peak = statusKilobytes("VmHWM");
  rise.PageCache = pageCacheKilobytes(*source) + pageCacheKilobytes(*target) - cacheBefore;
  target->Rollback();
  if (before >= 0 && peak >= 0)
    rise.Peak = peak - before;
  return rise;
}

void sizes(benchmark::internal::Benchmark *benchmark)
{
  for (const int rows : Sizes)
    for (const int filled : {0, 1})
      benchmark->Args({filled, rows});
}

BENCHMARK(CopyLayer)->Apply(sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(CopyRaw)->Apply(sizes)->Unit(benchmark::kMillisecond);

// Remembers the time per iteration of each benchmark and prints copier / raw after the run.
class TCopyRatioReporter : public benchmark::ConsoleReporter {
public:
  void ReportRuns(const std::vector<Run> &runs) override
  {
    for (const Run &run : runs)
      if (run.run_type == Run::RT_Iteration ? run.repetitions <= 1 : run.aggregate_name == "median")
        FTimes[run.run_name.function_name + '/' + run.run_name.args] = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }

  void PrintRatios()
  {
    std::printf("\nratio copier / raw INSERT ... SELECT or UPDATE ... FROM, goal <= %.0f\n", Goal);
    std::printf("  %8s %14s %14s\n", "rows", "empty target", "filled target");
    for (const int rows : Sizes) {
      std::printf("  %8d", rows);
      for (const int filled : {0, 1}) {
        const std::string args = std::to_string(filled) + '/' + std::to_string(rows);
        const std::string layer = "CopyLayer/" + args;
        const std::string raw = "CopyRaw/" + args;
        if (FTimes.count(layer) && FTimes.count(raw)) {
          const double ratio = FTimes[layer] / FTimes[raw];
          std::printf(" %11.2f %s", ratio, ratio <= Goal ? "  " : "!!");
        } else {
          std::printf(" %14s", "-");
        }
      }
      std::printf("\n");
    }
  }

private:
  std::map<std::string, double> FTimes;
};

} // namespace

int main(int argc, char **argv)
{
  benchmark::Initialize(&argc, argv);
  TCopyRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  // --no_memory leaves the memory figures out (for a run under an instruction counter).
  if (argc < 2 || std::string(argv[1]) != "--no_memory") {
    // SQLite's page cache of each connection fills up to its fixed size (2 MB by default) and
    // stays there; the rest is what the copier and the layer hold.
    std::printf("\npeak memory rise of the copier, empty then filled target\n"
                "      rows    peak rise   SQLite page cache   rest\n");
    for (const int rows : Sizes) {
      const TMemoryRise rise = copyMemoryRise(rows);
      std::printf("  %8d %9ld kB %14ld kB %6ld kB\n", rows, rise.Peak, rise.PageCache,
                  rise.Peak < 0 ? -1 : rise.Peak - rise.PageCache);
    }
  }
  benchmark::Shutdown();
  return 0;
}
