// A log-on to a database made from the repository's schema as File > Connect does it: the log-on
// dialog logs the session on (opening the files, reading the schema and the dictionary, checking
// the account with a real hash count), then the data module logs it off and on again. Opening the
// database alone is the baseline. Prints real and CPU milliseconds and their ratios at the end
// (CPU time is the steadier figure on a busy machine).
#include "platform/oracle/Database.h"
#include "platform/oracle/Session.h"
#include "platform/oracle/internal/Connection.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>
#include <utility>

namespace {

const QString password = QStringLiteral("bench-password");

struct TSchemaDatabase {
  QTemporaryDir Dir;
  QString Path = Dir.filePath(QStringLiteral("bench.db"));

  TSchemaDatabase()
  {
    oracle::CreateDatabase(
        Path, oracle::SchemaFiles(QDir(QStringLiteral(QUARNELL_BENCH_SOURCE_DIR)).filePath("schema")),
        QStringLiteral("dbadmin"), password);
  }
};

TSchemaDatabase &database()
{
  static TSchemaDatabase instance;
  return instance;
}

void setLogon(TOracleSession &session)
{
  session.SetLogonUsername(QStringLiteral("dbadmin"));
  session.SetLogonPassword(password);
  session.SetLogonDatabase(database().Path);
}

void OpenDatabase(benchmark::State &state)
{
  for (auto _ : state) {
    auto connection = oracle::TConnection::Open(database().Path);
    benchmark::DoNotOptimize(connection);
  }
}

void Connect(benchmark::State &state)
{
  for (auto _ : state) {
    TOracleSession session;
    setLogon(session);
    session.LogOn();
    session.LogOff();
    session.LogOn();
  }
}

BENCHMARK(OpenDatabase)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(Connect)->Unit(benchmark::kMillisecond)->Iterations(10);

class TLogonReporter : public benchmark::ConsoleReporter {
public:
  void ReportRuns(const std::vector<Run> &runs) override
  {
    for (const Run &run : runs)
      if (run.run_type == Run::RT_Iteration ? run.repetitions <= 1 : run.aggregate_name == "median")
        FTimes[run.run_name.function_name] = {run.GetAdjustedRealTime(), run.GetAdjustedCPUTime()};
    ConsoleReporter::ReportRuns(runs);
  }

  void PrintSummary()
  {
    std::printf(
        "\nms real, ms CPU (medians with --benchmark_repetitions), CPU ratio to opening the database\n");
    for (const char *name : {"OpenDatabase", "Connect"})
      if (FTimes.count(name) && FTimes.count("OpenDatabase"))
        std::printf("  %-12s %8.2f %8.2f %6.2f\n", name, FTimes[name].first, FTimes[name].second,
                    FTimes[name].second / FTimes["OpenDatabase"].second);
  }

private:
  std::map<std::string, std::pair<double, double>> FTimes;
};

} // namespace

int main(int argc, char **argv)
{
  benchmark::Initialize(&argc, argv);
  database();
  TLogonReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintSummary();
  benchmark::Shutdown();
  return 0;
}
