// A log-on to a database made from the repository's schema as File > Connect does it: the log-on
// dialog logs the session on (opening the files, reading the schema and the dictionary, checking
// the account with a real hash count), then the data module logs it off and on again. Opening the
// database alone is the baseline. Then the staff user's check refusing a known name's wrong
// password (the baseline of the refusals), an unknown name and a locked account's right password:
// their ratios tell how far the time taken gives away which one it was. Prints real and CPU
// milliseconds and their ratios at the end (CPU time is the steadier figure on a busy machine;
// real time counts the writes to the disk).
#include "bench/SilentInteraction.h"
#include "core/MainDataModule.h"
#include "platform/oracle/Database.h"
#include "platform/oracle/Query.h"
#include "platform/oracle/Session.h"
#include "platform/oracle/internal/Connection.h"
#include "users/UserManager.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <memory>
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

// The data module logged on to the bench database, with a staff user "clerk" and a locked one
// "held" (password "secret" both).
struct TStaffLogOn {
  TMainDM Module;

  TStaffLogOn()
  {
    MainDM = &Module;
    TUserManagerFactory::Register();
    setLogon(*Module.MainSession);
    Module.MainSession->LogOn();
    const QString hash = QString::fromLatin1(
        QCryptographicHash::hash(QByteArrayLiteral("secret"), QCryptographicHash::Md5).toHex());
    for (const QString &sql :
         {QStringLiteral("insert into GROUPS (GROUP_ID, GROUP_NAME, PRIMARY_GROUP, GROUP_LEVEL) values (1, "
                         "'Staff', 0, 0)"),
          QStringLiteral(
              "insert into USERS (USER_ID, USER_NAME, PASSWORD, PRIMARY_GROUP, VALID_FROM, VALID_TO) "
              "values (5, 'clerk', '%1', 1, sysdate - 1, sysdate + 365)")
              .arg(hash),
          QStringLiteral(
              "insert into USERS (USER_ID, USER_NAME, PASSWORD, PRIMARY_GROUP, VALID_FROM, VALID_TO, "
              "ACCOUNT_LOCKED_OUT) values (6, 'held', '%1', 1, sysdate - 1, sysdate + 365, 1)")
              .arg(hash)}) {
      TOracleQuery query;
      query.SetSession(Module.MainSession);
      query.SQL().Add(sql);
      query.Execute();
    }
    Module.MainSession->Commit();
  }
  ~TStaffLogOn() { MainDM = nullptr; }
};

// Made on first use; the program deletes it before the application goes.
std::unique_ptr<TStaffLogOn> staffLogOn;

TStaffLogOn &staff()
{
  if (!staffLogOn)
    staffLogOn = std::make_unique<TStaffLogOn>();
  return *staffLogOn;
}

void refuse(benchmark::State &state, const QString &name, const QString &password)
{
  TMainDM &module = staff().Module;
  for (auto _ : state)
    if (module.CheckUser(name, password, false))
      state.SkipWithError("the log-on was accepted");
}

void KnownName(benchmark::State &state)
{
  refuse(state, QStringLiteral("clerk"), QStringLiteral("wrong"));
}

void UnknownName(benchmark::State &state)
{
  refuse(state, QStringLiteral("nobody"), QStringLiteral("wrong"));
}

void LockedAccount(benchmark::State &state)
{
  refuse(state, QStringLiteral("held"), QStringLiteral("secret"));
}

BENCHMARK(OpenDatabase)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(Connect)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(KnownName)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(UnknownName)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(LockedAccount)->Unit(benchmark::kMillisecond)->Iterations(200);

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
    std::printf("\nms real, ms CPU (medians with --benchmark_repetitions), real and CPU ratios to the "
                "group's first line\n");
    printGroup({"OpenDatabase", "Connect"});
    printGroup({"KnownName", "UnknownName", "LockedAccount"});
  }

private:
  void printGroup(std::initializer_list<const char *> names)
  {
    const char *base = *names.begin();
    if (!FTimes.count(base))
      return;
    for (const char *name : names)
      if (FTimes.count(name))
        std::printf("  %-14s %8.3f %8.3f %6.2f %6.2f\n", name, FTimes[name].first, FTimes[name].second,
                    FTimes[name].first / FTimes[base].first, FTimes[name].second / FTimes[base].second);
  }

  std::map<std::string, std::pair<double, double>> FTimes;
};

} // namespace

int main(int argc, char **argv)
{
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  // A configuration folder of the bench's own: the user's configuration is never touched.
  QTemporaryDir configDir;
  qputenv("QUARNELL_CONFIG_DIR", configDir.path().toUtf8());
  QApplication app(argc, argv);
  ui::SetInteraction(std::make_unique<TSilentInteraction>());
  benchmark::Initialize(&argc, argv);
  database();
  TLogonReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintSummary();
  benchmark::Shutdown();
  staffLogOn.reset();
  return 0;
}
