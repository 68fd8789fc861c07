// Log-ons to the demo database enlarged to 10,000 locations. Connect: the session's part of File >
// Connect (opening the files, reading the schema and the dictionary, checking the account with a
// real hash count, then the data module's log-off and log-on again); LogOn: the same with the
// staff user's log-on, in a program that has not opened the database yet. Opening the database
// alone is the baseline; the password hash is timed alone beside them. Then the staff user's check
// refusing a known name's wrong password (the baseline of the refusals), an unknown name and a
// locked account's right password:
// their ratios tell how far the time taken gives away which one it was; KnownBesideUnknown takes
// the first two in turns in one loop and says their ratio. Prints real and CPU
// milliseconds and their ratios at the end (CPU time is the steadier figure on a busy machine;
// real time counts the writes to the disk).
//
// Then the log-on as the user waits for it: File > Connect in a fresh process of the program
// bench_logon_window (logon_window.cpp, built as the tool is) whose main window is shown, from OK in the
// log-on form until the six module trees are built and the window painted, on the demo database and on a
// large library (the demo enlarged by its dictionary, LargeLibrary.h, to 10,005 locations and every other
// table at 100 times its rows), both with the database password hashed at full strength. Printed with the
// goal (50 ms) beside each figure: the process's CPU time, by which the goal is judged on a shared machine,
// and the wall time. With --folder=DIR the log-on databases are made in DIR, once, and kept, so that one
// child can be run alone (bench_logon_window --logon=DIR/demo.db --folder=DIR), under a profiler
// for one.
#include "bench/BenchApplication.h"
#include "bench/LargeLibrary.h"
#include "bench/LogonPasswords.h"
#include "bench/OracleClient.h"
#include "core/MainDataModule.h"
#include "platform/oracle/Database.h"
#include "platform/oracle/Query.h"
#include "platform/oracle/Session.h"
#include "platform/oracle/internal/Accounts.h"
#include "platform/oracle/internal/Connection.h"
#include "platform/oracle/internal/Sqlite.h"
#include "users/UserManager.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

const QString password = LogonDatabasePassword;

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

// One hash of the database password at full strength, through the crypto library's PBKDF2, as the
// account check of Connect and LogOn computes it (a log-on again with the same password skips it).
void PasswordHash(benchmark::State &state)
{
  const QByteArray salt(16, 's');
  for (auto _ : state)
    benchmark::DoNotOptimize(
        oracle::Pbkdf2Sha256(password.toUtf8(), salt, oracle::DefaultPasswordIterations, 32));
}

BENCHMARK(OpenDatabase)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(PasswordHash)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(Connect)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(LogOn)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(KnownName)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(UnknownName)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(LockedAccount)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(KnownBesideUnknown)->Unit(benchmark::kMillisecond)->Iterations(200);

// --- The log-on as the user waits for it ---------------------------------------------------------

constexpr double TreesGoalMs = 50;
// Fresh processes per database; the median is the figure.
constexpr int TreesRuns = 5;
const QString staffPassword = LogonStaffPassword;

// The demo database, enlarged to a large library when asked; the staff user "admin" gets the
// bench's staff password. The database password is hashed at full strength.
QString makeLogonDatabase(const QString &folder, bool large)
{
  const QDir source(QStringLiteral(QUARNELL_BENCH_SOURCE_DIR));
  const QString path = QDir(folder).filePath(large ? QStringLiteral("large.db") : QStringLiteral("demo.db"));
  oracle::CreateDatabase(path,
                         oracle::SchemaFiles(source.filePath(QStringLiteral("schema"))) +
                             oracle::SchemaFiles(source.filePath(QStringLiteral("schema/demo"))),
                         QStringLiteral("dbadmin"), password);
  TOracleSession session;
  session.SetLogonUsername(QStringLiteral("dbadmin"));
  session.SetLogonPassword(password);
  session.SetLogonDatabase(path);
  session.LogOn();
  if (large) {
    // The demo's five locations and 2,000 copies of each; every other table but the one
    // institution at 100 times its rows.
    TEnlargement enlargement;
    enlargement.CopiesOf.insert(QStringLiteral("DBADMIN.LOCATION"), 2000);
    enlargement.Kept << QStringLiteral("DBADMIN.INSTITUTION");
    const TEnlargementReport report = EnlargeDatabase(session, enlargement);
    std::printf("large library: %lld rows added to %d tables\n", report.RowsAdded, report.Multiplied);
  }
  TOracleQuery query;
  query.SetSession(&session);
  query.SQL().Add(
      QStringLiteral("update USERS set PASSWORD = dbadmin.selvar_crypto.md5(:Password), VALID_FROM = "
                     "to_date('2000-01-01', 'YYYY-MM-DD'), VALID_TO = to_date('2099-12-31', "
                     "'YYYY-MM-DD'), ACTIVE = 1 where USER_NAME = 'admin'"));
  query.DeclareVariable(QStringLiteral("Password"), otString);
  query.SetVariable(QStringLiteral("Password"), staffPassword);
  query.Execute();
  session.Commit();
  session.LogOff();
  return path;
}

struct TTreesFigure {
  std::string Name;
  double CpuMs = -1;
  double WallMs = -1;
  std::string Failure;
};

std::unique_ptr<QTemporaryDir> treesTemporaryFolder;
// The folder of the log-on databases and the mapping file: a temporary one, or the one given.
QString treesFolder;
std::vector<TTreesFigure> treesFigures;

double median(std::vector<double> values)
{
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

void LogOnToTrees(benchmark::State &state, bool large)
{
  if (treesFolder.isEmpty()) {
    treesTemporaryFolder = std::make_unique<QTemporaryDir>();
    treesFolder = treesTemporaryFolder->path();
  }
  const QDir folder(treesFolder);
  if (!folder.exists(QStringLiteral("mapfile.map")))
    QFile::copy(
        QDir(QStringLiteral(QUARNELL_BENCH_SOURCE_DIR)).filePath(QStringLiteral("foundation/mapfile.map")),
        folder.filePath(QStringLiteral("mapfile.map")));
  const QString database = folder.filePath(large ? QStringLiteral("large.db") : QStringLiteral("demo.db"));
  if (!QFile::exists(database))
    makeLogonDatabase(folder.path(), large);
  TTreesFigure figure;
  figure.Name = large ? "large library" : "demo database";
  std::vector<double> cpuTimes, wallTimes;
  for (auto _ : state) {
    for (int run = 0; run < TreesRuns && figure.Failure.empty(); ++run) {
      QProcess process;
      process.setProgram(
          QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("bench_logon_window")));
      process.setArguments(
          {QStringLiteral("--logon=") + database, QStringLiteral("--folder=") + treesFolder});
      process.setProcessChannelMode(QProcess::MergedChannels);
      process.start();
      process.waitForFinished(-1);
      const QString output = QString::fromLocal8Bit(process.readAll());
      bool found = false;
      for (const QString &line : output.split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("ms "))) {
          cpuTimes.push_back(line.section(QLatin1Char(' '), 1, 1).toDouble());
          wallTimes.push_back(line.section(QLatin1Char(' '), 2, 2).toDouble());
          found = true;
        }
      if (!found)
        figure.Failure = output.simplified().right(300).toStdString();
    }
    if (cpuTimes.empty()) {
      state.SkipWithError(figure.Failure.c_str());
      break;
    }
    state.SetIterationTime(median(wallTimes) / 1000);
  }
  if (!cpuTimes.empty()) {
    figure.CpuMs = median(cpuTimes);
    figure.WallMs = median(wallTimes);
    state.counters["cpu_ms"] = figure.CpuMs;
    state.counters["wall_ms"] = figure.WallMs;
  }
  treesFigures.push_back(figure);
}

void printTreesFigures()
{
  if (treesFigures.empty())
    return;
  std::printf("\nfrom OK in the log-on form to the six trees built and painted, median of %d fresh "
              "processes: CPU ms, goal, wall ms\n",
              TreesRuns);
  for (const TTreesFigure &figure : treesFigures)
    if (figure.CpuMs >= 0)
      std::printf("  %8.2f  <%-4.0f %8.2f %s %s\n", figure.CpuMs, TreesGoalMs, figure.WallMs,
                  figure.CpuMs < TreesGoalMs ? "  " : "!!", figure.Name.c_str());
    else
      std::printf("  %8s  <%-4.0f %8s !! %s: %s\n", "-", TreesGoalMs, "-", figure.Name.c_str(),
                  figure.Failure.c_str());
}


BENCHMARK_CAPTURE(LogOnToTrees, demo, false)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(LogOnToTrees, large, true)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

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
    if (FTimes.count("PasswordHash"))
      std::printf("  of which the password hash (%d iterations): %.3f real, %.3f CPU\n",
                  oracle::DefaultPasswordIterations, FTimes["PasswordHash"].first, FTimes["PasswordHash"].second);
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
  treesFolder = BenchArgument(argc, argv, "folder");
  benchmark::Initialize(&argc, argv);
  database();
  TLogonReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintSummary();
  printTreesFigures();
  benchmark::Shutdown();
  staffLogOn.reset();
  treesTemporaryFolder.reset();
  return 0;
}
