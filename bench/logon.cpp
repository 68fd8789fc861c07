// Log-ons to the demo database enlarged to 10,000 locations. Connect: the session's part of File >
// Connect (opening the files, reading the schema and the dictionary, checking the account with a
// real hash count, then the data module's log-off and log-on again); LogOn: the same with the
// staff user's log-on, in a program that has not opened the database yet. Opening the database
// alone is the baseline. Then the staff user's check refusing a known name's wrong
// password (the baseline of the refusals), an unknown name and a locked account's right password:
// their ratios tell how far the time taken gives away which one it was; KnownBesideUnknown takes
// the first two in turns in one loop and says their ratio. Prints real and CPU
// milliseconds and their ratios at the end (CPU time is the steadier figure on a busy machine;
// real time counts the writes to the disk).
#include "bench/BenchApplication.h"
#include "core/MainDataModule.h"
#include "platform/oracle/Database.h"
#include "platform/oracle/Query.h"
#include "platform/oracle/Session.h"
#include "platform/oracle/internal/Connection.h"
#include "platform/oracle/internal/Sqlite.h"
#include "users/UserManager.h"

#include <QCryptographicHash>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <utility>

namespace {

const QString password = QStringLiteral("bench-password");

// The demo database enlarged to 10,000 locations under its first institution.
struct TSchemaDatabase {
  QTemporaryDir Dir;
  QString Path = Dir.filePath(QStringLiteral("bench.db"));

  TSchemaDatabase()
  {
    const QDir schema(QDir(QStringLiteral(QUARNELL_BENCH_SOURCE_DIR)).filePath("schema"));
    oracle::CreateDatabase(Path,
                           oracle::SchemaFiles(schema.path()) +
                               oracle::SchemaFiles(schema.filePath(QStringLiteral("demo"))),
                           QStringLiteral("dbadmin"), password);
    auto connection = oracle::TConnection::Open(Path);
    sqlite3 *db = connection->Handle();
    oracle::ExecRaw(db, QStringLiteral("BEGIN"));
    oracle::TStatementPtr location = oracle::PrepareRaw(
        db, QStringLiteral("INSERT INTO LOCATION (LOCATION_ID, NAME, INSTITUTION_ID, LOCATION_ORDER) "
                           "VALUES (?1, 'Location ' || ?1, 1, ?1)"));
    for (int id = 100000; id < 100000 + Locations; ++id) {
      sqlite3_reset(location.get());
      sqlite3_bind_int(location.get(), 1, id);
      sqlite3_step(location.get());
    }
    oracle::ExecRaw(db, QStringLiteral("COMMIT"));
  }

  static constexpr int Locations = 10000;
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
// "held" in the demo's group 1, and the demo's administrator "admin" active (password "secret"
// all).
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
         {QStringLiteral("update USERS set PASSWORD = '%1', ACTIVE = 1, VALID_FROM = sysdate - 1, VALID_TO = "
                         "sysdate + 365 where USER_NAME = 'admin'")
              .arg(hash),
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

// A known name's wrong password and an unknown name, taken in turns in one loop so that whatever
// else the machine does falls on both alike: the ratio of their times is what an attacker could
// measure. Real and CPU milliseconds of each, and the ratios unknown / known.
void KnownBesideUnknown(benchmark::State &state)
{
  TMainDM &module = staff().Module;
  const auto cpuNow = [] {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
  };
  double real[2] = {0, 0};
  double cpu[2] = {0, 0};
  const QString names[2] = {QStringLiteral("clerk"), QStringLiteral("nobody")};
  for (auto _ : state)
    for (int which = 0; which < 2; ++which) {
      const auto start = std::chrono::steady_clock::now();
      const double cpuStart = cpuNow();
      if (module.CheckUser(names[which], QStringLiteral("wrong"), false))
        state.SkipWithError("the log-on was accepted");
      cpu[which] += cpuNow() - cpuStart;
      real[which] +=
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
  const double runs = double(state.iterations());
  state.counters["known_ms"] = real[0] / runs;
  state.counters["unknown_ms"] = real[1] / runs;
  state.counters["known_cpu_ms"] = cpu[0] / runs;
  state.counters["unknown_cpu_ms"] = cpu[1] / runs;
  state.counters["real_ratio"] = real[1] / real[0];
  state.counters["cpu_ratio"] = cpu[1] / cpu[0];
}

// A log-on as File > Connect makes it in a program that has not opened the database yet: the
// log-on dialog logs the session on and the staff user on, the data module logs the session off
// and on again.
void LogOn(benchmark::State &state)
{
  TMainDM &main = staff().Module;
  for (auto _ : state) {
    TMainDM module;
    MainDM = &module;
    setLogon(*module.MainSession);
    module.MainSession->LogOn();
    module.AppUserName = QStringLiteral("admin");
    module.AppPassword = QStringLiteral("secret");
    module.ApplicationLogOn();
    if (!module.AppLoggedOn)
      state.SkipWithError("the staff user was refused");
    module.MainSession->LogOff();
    module.MainSession->LogOn();
  }
  MainDM = &main;
}

BENCHMARK(OpenDatabase)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(Connect)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(LogOn)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(KnownName)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(UnknownName)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(LockedAccount)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(KnownBesideUnknown)->Unit(benchmark::kMillisecond)->Iterations(200);

class TLogonReporter : public benchmark::ConsoleReporter {
public:
  void ReportRuns(const std::vector<Run> &runs) override
  {
    for (const Run &run : runs)
      if (run.run_type == Run::RT_Iteration ? run.repetitions <= 1 : run.aggregate_name == "median") {
        FTimes[run.run_name.function_name] = {run.GetAdjustedRealTime(), run.GetAdjustedCPUTime()};
        if (run.run_name.function_name == "KnownBesideUnknown")
          FSideBySide = run.counters;
      }
    ConsoleReporter::ReportRuns(runs);
  }

  void PrintSummary()
  {
    std::printf("\nms real, ms CPU (medians with --benchmark_repetitions), real and CPU ratios to the "
                "group's first line\n");
    printGroup({"OpenDatabase", "Connect", "LogOn"});
    printGroup({"KnownName", "UnknownName", "LockedAccount"});
    if (FSideBySide.count("real_ratio"))
      std::printf("\nside by side, a wrong password of a known name and an unknown name:\n"
                  "  known   %8.3f %8.3f\n  unknown %8.3f %8.3f\n  unknown / known: real %.2f, CPU %.2f\n",
                  double(FSideBySide["known_ms"]), double(FSideBySide["known_cpu_ms"]),
                  double(FSideBySide["unknown_ms"]), double(FSideBySide["unknown_cpu_ms"]),
                  double(FSideBySide["real_ratio"]), double(FSideBySide["cpu_ratio"]));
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
  benchmark::UserCounters FSideBySide;
};

} // namespace

int main(int argc, char **argv)
{
  TBenchApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  database();
  TLogonReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintSummary();
  benchmark::Shutdown();
  staffLogOn.reset();
  return 0;
}
