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
// Then the log-on as the user waits for it: the shipped program (app/quarnell, with its subsystems'
// module, as the build makes it for users) started in a fresh process on an X server the bench
// starts (XServer.h), set up as an installation is (app/quarnell_setup, the database under an alias),
// and driven from outside with the keyboard as a user does (xdotool): File > Connect, the log-on form
// filled in, Enter. Timed from outside, from Enter until the program is idle again with the six
// module trees built and the window painted, on the demo database and on a large library (the demo
// enlarged by its dictionary, LargeLibrary.h, to 10,005 locations and every other table at 100 times
// its rows), both with the database password hashed at full strength. Printed with the goal (50 ms)
// beside each figure: the processor time the kernel counts for the process, by which the goal is
// judged on a shared machine, and the wall time. With --folder=DIR the log-on databases and the
// program's configuration are made in DIR, once, and kept, so that the program can be run on them
// alone (QUARNELL_CONFIG_DIR=DIR/config app/quarnell, the aliases bench-demo and bench-large), under
// a profiler for one.
#include "bench/BenchApplication.h"
#include "bench/Instructions.h"
#include "bench/LargeLibrary.h"
#include "bench/XServer.h"
#include "core/MainDataModule.h"
#include "platform/oracle/Database.h"
#include "platform/oracle/OpenAhead.h"
#include "platform/oracle/Query.h"
#include "platform/oracle/Session.h"
#include "platform/oracle/internal/Accounts.h"
#include "platform/oracle/internal/Connection.h"
#include "platform/oracle/internal/Sqlite.h"
#include "platform/registry/Registry.h"
#include "platform/ui/QtInteraction.h"
#include "shell/OracleLogonForm.h"
#include "users/UserManager.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QMenuBar>
#include <QProcess>
#include <QPointer>
#include <QScopeGuard>
#include <QStatusBar>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <map>
#include <openssl/evp.h>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>
#include <unistd.h>

namespace {

const QString password = QStringLiteral("bench-password");

double median(std::vector<double> values)
{
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// The instructions of one run of the loop that began when the counter read `before`, as the
// benchmark's counter "instructions" (none where the processor's counter cannot be read).
void countInstructions(benchmark::State &state, std::int64_t before)
{
  if (Instructions().Available() && state.iterations() > 0)
    state.counters["instructions"] = double(Instructions().Read() - before) / double(state.iterations());
}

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
  const std::int64_t before = Instructions().Read();
  for (auto _ : state) {
    auto connection = oracle::TConnection::Open(database().Path);
    benchmark::DoNotOptimize(connection);
  }
  countInstructions(state, before);
}

void Connect(benchmark::State &state)
{
  const std::int64_t before = Instructions().Read();
  for (auto _ : state) {
    TOracleSession session;
    setLogon(session);
    session.LogOn();
    session.LogOff();
    session.LogOn();
  }
  countInstructions(state, before);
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
  const std::int64_t before = Instructions().Read();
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
  countInstructions(state, before);
  MainDM = &main;
}

// One hash of the database password at full strength, as the account check of Connect and LogOn
// computes it (a log-on again with the same password skips it).
void PasswordHash(benchmark::State &state)
{
  const QByteArray salt(16, 's');
  const std::int64_t before = Instructions().Read();
  for (auto _ : state)
    benchmark::DoNotOptimize(
        oracle::Pbkdf2Sha256(password.toUtf8(), salt, oracle::DefaultPasswordIterations, 32));
  countInstructions(state, before);
}

// The yardstick of the hash: the crypto library's own SHA-256 over as many blocks as the hash
// compresses, two per iteration, in one digest of one buffer (the library's fastest way through
// them). The hash's goal is within HashGoal times its time.
constexpr double HashGoal = 1.5;

void DigestYardstick(benchmark::State &state)
{
  const std::vector<unsigned char> blocks(size_t(oracle::DefaultPasswordIterations) * 2 * 64, 's');
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  const std::int64_t before = Instructions().Read();
  for (auto _ : state) {
    if (EVP_Digest(blocks.data(), blocks.size(), digest, &length, EVP_sha256(), nullptr) != 1)
      state.SkipWithError("the library's digest failed");
    benchmark::DoNotOptimize(digest);
  }
  countInstructions(state, before);
}

// --- File > Connect to the log-on form painted ------------------------------------------------

// File > Connect in a running program, Remember Log-in ticked and the bench database remembered:
// the log-on form's first paint, timed from the command (processor time of the process, wall time
// and instructions) until the paint and its flush to the screen are done; then whether the
// database the form names was opened ahead after the paint, while the user would type. The form
// is cancelled once it has. The first run is the first log-on form of the process, shown over a
// window as the program's.
constexpr double FormPaintGoalMs = 50;

struct TFormPaintFigure {
  double CpuMs = 0;
  double WallMs = 0;
  std::int64_t Instructions = -1;
  bool OpenedBeforePaint = false;
  bool OpenedAfterPaint = false;
};
std::vector<TFormPaintFigure> formPaintFigures;

double processCpuMs()
{
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// Watches the application's events for the log-on form's first paint; once the paint is done,
// notes the figures, waits for the database opened ahead (ten seconds at most) and cancels the form.
class TFormPaintWatch : public QObject {
public:
  TFormPaintWatch()
      : FCpuMs(processCpuMs()), FInstructions(Instructions().Read()), FStart(std::chrono::steady_clock::now())
  {
    QCoreApplication::instance()->installEventFilter(this);
  }

  bool eventFilter(QObject *watched, QEvent *event) override
  {
    if (!FForm && event->type() == QEvent::Paint && watched->isWidgetType() &&
        static_cast<QWidget *>(watched)->isWindow() && watched->objectName() == QLatin1String("OracleLogonForm")) {
      FForm = static_cast<TOracleLogonForm *>(watched);
      Figure.OpenedBeforePaint = oracle::DatabaseOpenedAhead(database().Path);
      QTimer::singleShot(0, this, [this] { painted(); });
    }
    return false;
  }

  TFormPaintFigure Figure;

private:
  void painted()
  {
    Figure.CpuMs = processCpuMs() - FCpuMs;
    Figure.WallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - FStart).count();
    if (Instructions().Available())
      Figure.Instructions = Instructions().Read() - FInstructions;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    auto *poll = new QTimer(this);
    connect(poll, &QTimer::timeout, this, [this, poll, deadline] {
      Figure.OpenedAfterPaint = oracle::DatabaseOpenedAhead(database().Path);
      if (!Figure.OpenedAfterPaint && std::chrono::steady_clock::now() < deadline)
        return;
      poll->stop();
      if (FForm)
        FForm->CancelBtn->click();
    });
    poll->start(1);
  }

  double FCpuMs;
  std::int64_t FInstructions;
  std::chrono::steady_clock::time_point FStart;
  QPointer<TOracleLogonForm> FForm;
};

void ConnectToFormPaint(benchmark::State &state)
{
  TRegistry registry;
  registry.OpenKey(QStringLiteral("\\Software\\Drux\\Kestrin"), true);
  registry.WriteBool(QStringLiteral("Remember Connection Information"), true);
  registry.WriteString(QStringLiteral("Username"), QStringLiteral("dbadmin"));
  registry.WriteString(QStringLiteral("Database"), database().Path);
  registry.CloseKey();
  // The forms shown as the program shows them, for this case alone.
  std::unique_ptr<ui::Interaction> silent = ui::SetInteraction(std::make_unique<ui::QtInteraction>());
  TOracleLogonForm::Register();
  // The program's window stands shown and painted when File > Connect is chosen: a window of its
  // size here, with a menu bar and a status line, so that the first run does not count the
  // process's first window, nor its first text (the font database, which the program's window
  // reads for its menus at start).
  QMainWindow mainWindow;
  mainWindow.menuBar()->addMenu(QStringLiteral("&File"));
  mainWindow.statusBar()->showMessage(QStringLiteral("Not connected"));
  mainWindow.resize(1000, 700);
  mainWindow.show();
  const auto shownBy = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!mainWindow.windowHandle()->isExposed() && std::chrono::steady_clock::now() < shownBy)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  QCoreApplication::processEvents();
  for (auto _ : state) {
    TMainDM module;
    MainDM = &module;
    TFormPaintWatch watch;
    module.Connect();
    formPaintFigures.push_back(watch.Figure);
    state.SetIterationTime(watch.Figure.WallMs / 1000);
  }
  MainDM = nullptr;
  ui::SetInteraction(std::move(silent));
}

void printFormPaintFigures()
{
  if (formPaintFigures.empty())
    return;
  std::vector<double> cpu, wall, counted;
  bool openedBefore = false, openedAfter = true;
  for (const TFormPaintFigure &figure : formPaintFigures) {
    cpu.push_back(figure.CpuMs);
    wall.push_back(figure.WallMs);
    if (figure.Instructions >= 0)
      counted.push_back(double(figure.Instructions));
    openedBefore = openedBefore || figure.OpenedBeforePaint;
    openedAfter = openedAfter && figure.OpenedAfterPaint;
  }
  const TFormPaintFigure &first = formPaintFigures.front();
  const double worst = *std::max_element(cpu.begin(), cpu.end());
  std::printf("\nFile > Connect to the log-on form painted, Remember Log-in ticked (%zu runs): CPU ms, wall ms, "
              "instructions; goal <%.0f ms CPU in every run\n",
              formPaintFigures.size(), FormPaintGoalMs);
  const auto line = [](const char *name, double cpuMs, double wallMs, double instructions) {
    if (instructions >= 0)
      std::printf("  %-7s %8.2f %8.2f %12.0f\n", name, cpuMs, wallMs, instructions);
    else
      std::printf("  %-7s %8.2f %8.2f %12s\n", name, cpuMs, wallMs, "-");
  };
  line("first", first.CpuMs, first.WallMs, double(first.Instructions));
  line("median", median(cpu), median(wall), counted.empty() ? -1.0 : median(counted));
  std::printf("  slowest %.2f ms CPU: goal %s; the database opened %s\n", worst,
              worst < FormPaintGoalMs ? "met" : "NOT met",
              openedBefore ? "before the paint (NOT met)"
                           : (openedAfter ? "after the paint in every run" : "after the paint, not in every run"));
}

BENCHMARK(ConnectToFormPaint)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

BENCHMARK(OpenDatabase)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(PasswordHash)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(DigestYardstick)->Unit(benchmark::kMillisecond)->Iterations(10);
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
const QString staffPassword = QStringLiteral("bench-staff-5");
// The program's main window and its log-on form, by their captions.
const QString mainCaption = QStringLiteral("Selvar Quarnell");
const QString logonCaption = QStringLiteral("Log-in");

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
// The folder of the log-on databases and the program's configuration: a temporary one, or the one given.
QString treesFolder;
std::vector<TTreesFigure> treesFigures;


// The shipped program and its set-up, as the build makes them for users.
QString appProgram(const char *name)
{
  return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../app/") + QLatin1String(name));
}

// The processor time a process has had (ns), all its threads, read from outside: what the kernel
// counts for each thread (/proc/<pid>/task/<tid>/schedstat), a thread that has ended keeping what
// it had when last read.
class TProcessCpu {
public:
  explicit TProcessCpu(qint64 pid) : FTasks(QStringLiteral("/proc/%1/task").arg(pid)) {}

  qint64 Read()
  {
    for (const QString &task : QDir(FTasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
      QFile file(FTasks + QLatin1Char('/') + task + QStringLiteral("/schedstat"));
      if (file.open(QIODevice::ReadOnly))
        FThreads[task] = file.readLine().split(' ').value(0).toLongLong();
    }
    qint64 total = 0;
    for (const auto &[task, ns] : FThreads)
      total += ns;
    return total;
  }

private:
  QString FTasks;
  std::map<QString, qint64> FThreads;
};

// Runs xdotool (Debian's package xdotool) with the arguments: its output, or nothing when it failed.
// A search reads every window of the display, and stops with BadWindow when the program destroys
// one of them meanwhile (a menu closing): it is run again.
std::optional<QString> xdotool(const QStringList &arguments)
{
  for (int attempt = 0; attempt < 5; ++attempt) {
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit)
      return std::nullopt;
    if (process.exitCode() == 0)
      return QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
    if (!process.readAllStandardError().contains("BadWindow"))
      return std::nullopt;
  }
  return std::nullopt;
}

// Waits until the process has used less than a fifth of a millisecond of processor time for
// QuietMs (less than a text cursor's blink); the time of the last use before that and the
// processor time then.
struct TQuiet {
  std::chrono::steady_clock::time_point At;
  qint64 CpuNs = 0;
};
constexpr int QuietMs = 400;

std::optional<TQuiet> waitQuiet(TProcessCpu &cpu, QProcess &tool)
{
  TQuiet last{std::chrono::steady_clock::now(), cpu.Read()};
  const auto deadline = last.At + std::chrono::seconds(120);
  for (;;) {
    usleep(1000);
    const auto now = std::chrono::steady_clock::now();
    if (tool.state() != QProcess::Running || now > deadline)
      return std::nullopt;
    const qint64 ns = cpu.Read();
    if (ns - last.CpuNs > 200000)
      last = {now, ns};
    else if (now - last.At >= std::chrono::milliseconds(QuietMs))
      return last;
  }
}

// One log-on in a fresh process of the shipped program, as a user makes it on the server's
// display: the program started, File > Connect chosen, the log-on form filled in with the keyboard
// and OK pressed with Enter, timed from outside until the program is idle again (the trees built
// and the window painted). The figures, or why there are none.
std::optional<std::pair<double, double>> logOnOnce(const QString &alias, std::string &failure)
{
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("QUARNELL_CONFIG_DIR"), QDir(treesFolder).filePath(QStringLiteral("config")));
  QProcess tool;
  tool.setProgram(appProgram("quarnell"));
  tool.setProcessEnvironment(environment);
  tool.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  tool.setStandardOutputFile(QProcess::nullDevice());
  tool.start();
  if (!tool.waitForStarted()) {
    failure = "the program did not start";
    return std::nullopt;
  }
  const auto stop = qScopeGuard([&tool] {
    tool.kill();
    tool.waitForFinished();
  });
  const QString pid = QString::number(tool.processId());
  TProcessCpu cpu(tool.processId());
  const auto fail = [&failure](const char *why) {
    failure = why;
    return std::nullopt;
  };
  const std::optional<QString> window = xdotool({QStringLiteral("search"), QStringLiteral("--sync"),
                                                 QStringLiteral("--all"), QStringLiteral("--onlyvisible"),
                                                 QStringLiteral("--pid"), pid,
                                                 QStringLiteral("--name"), QLatin1Char('^') + mainCaption + QLatin1Char('$')});
  if (!window || !waitQuiet(cpu, tool))
    return fail("the main window did not show");
  // File > Connect from the keyboard; the menu is open before its item is chosen.
  if (!xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window->section(QLatin1Char('\n'), 0, 0),
                QStringLiteral("key"), QStringLiteral("alt+f")}) ||
      !waitQuiet(cpu, tool) || !xdotool({QStringLiteral("key"), QStringLiteral("c")}))
    return fail("File > Connect could not be chosen");
  // The form opens on its empty database user name; the staff user's boxes follow the remembering
  // box. A tab in the text typed is the Tab key. The user types once the form is there, with the
  // focus in its first field.
  if (!xdotool({QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--all"),
                QStringLiteral("--onlyvisible"), QStringLiteral("--pid"), pid, QStringLiteral("--name"),
                QLatin1Char('^') + logonCaption + QLatin1Char('$'), QStringLiteral("windowfocus"),
                QStringLiteral("--sync"), QStringLiteral("%1")}) ||
      !waitQuiet(cpu, tool))
    return fail("the log-on form did not show");
  if (!xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("0"),
                QStringList{QStringLiteral("dbadmin"), password, alias, QString(), QStringLiteral("admin"),
                            staffPassword}
                    .join(QLatin1Char('\t'))}))
    return fail("the log-on form could not be filled in");
  const std::optional<TQuiet> filled = waitQuiet(cpu, tool);
  if (!filled)
    return fail("the program did not settle on the log-on form");
  const qint64 before = cpu.Read();
  if (!xdotool({QStringLiteral("key"), QStringLiteral("Return")}))
    return fail("OK could not be pressed");
  const auto pressed = std::chrono::steady_clock::now();
  const std::optional<TQuiet> done = waitQuiet(cpu, tool);
  if (!done)
    return fail("the program did not settle after OK");
  // Logged on: the main window alone is shown, no form or message is left.
  const std::optional<QString> shown =
      xdotool({QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("--onlyvisible"),
               QStringLiteral("--pid"), pid, QStringLiteral("--name"), QStringLiteral(".")});
  QStringList captions;
  for (const QString &id : shown.value_or(QString()).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
    captions << xdotool({QStringLiteral("getwindowname"), id}).value_or(QString());
  if (captions != QStringList{mainCaption}) {
    failure = "not logged on; shown: " + captions.join(QStringLiteral(" | ")).toStdString();
    return std::nullopt;
  }
  return std::make_pair(double(done->CpuNs - before) / 1e6,
                        std::chrono::duration<double, std::milli>(done->At - pressed).count());
}

void LogOnToTrees(benchmark::State &state, bool large)
{
  if (treesFolder.isEmpty()) {
    treesTemporaryFolder = std::make_unique<QTemporaryDir>();
    treesFolder = treesTemporaryFolder->path();
  }
  const QDir folder(treesFolder);
  const QString database = folder.filePath(large ? QStringLiteral("large.db") : QStringLiteral("demo.db"));
  if (!QFile::exists(database))
    makeLogonDatabase(folder.path(), large);
  // The machine set up as an installation does, the database under an alias of its own.
  const QString alias = large ? QStringLiteral("bench-large") : QStringLiteral("bench-demo");
  QProcess setup;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("QUARNELL_CONFIG_DIR"), folder.filePath(QStringLiteral("config")));
  setup.setProcessEnvironment(environment);
  setup.start(appProgram("quarnell_setup"), {alias, database});
  TTreesFigure figure;
  figure.Name = large ? "large library" : "demo database";
  if (!setup.waitForFinished(-1) || setup.exitCode() != 0)
    figure.Failure = "the set-up failed: " + QString::fromLocal8Bit(setup.readAllStandardError()).toStdString();
  std::vector<double> cpuTimes, wallTimes;
  for (auto _ : state) {
    for (int run = 0; run < TreesRuns && figure.Failure.empty(); ++run)
      if (const auto times = logOnOnce(alias, figure.Failure)) {
        cpuTimes.push_back(times->first);
        wallTimes.push_back(times->second);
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

void printTreesFigures(double hashCpuMs)
{
  if (treesFigures.empty())
    return;
  std::printf("\nthe shipped program under X, from Enter on the log-on form to the six trees built and painted "
              "(timed from outside until the program is idle), median of %d fresh processes: CPU ms, goal, "
              "wall ms, the password hash's share of the CPU (the bench's own hash)\n",
              TreesRuns);
  for (const TTreesFigure &figure : treesFigures)
    if (figure.CpuMs >= 0)
      std::printf("  %8.2f  <%-4.0f %8.2f %s %s, hash %s\n", figure.CpuMs, TreesGoalMs, figure.WallMs,
                  figure.CpuMs < TreesGoalMs ? "  " : "!!", figure.Name.c_str(),
                  hashCpuMs >= 0 ? (std::to_string(std::lround(100 * hashCpuMs / figure.CpuMs)) + "%").c_str() : "-");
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
        if (const auto counted = run.counters.find("instructions"); counted != run.counters.end())
          FInstructions[run.run_name.function_name] = double(counted->second);
        if (run.run_name.function_name == "KnownBesideUnknown")
          FSideBySide = run.counters;
      }
    ConsoleReporter::ReportRuns(runs);
  }

  void PrintSummary()
  {
    std::printf("\nms real, ms CPU (medians with --benchmark_repetitions), real and CPU ratios to the "
                "group's first line, instructions of one run\n");
    if (!Instructions().Available())
      std::printf("  (no instructions: %s)\n", Instructions().Unavailable().c_str());
    printGroup({"OpenDatabase", "Connect", "LogOn"});
    if (FTimes.count("PasswordHash") && FTimes.count("DigestYardstick")) {
      const double hash = FTimes["PasswordHash"].second;
      const double digest = FTimes["DigestYardstick"].second;
      std::printf("  of which the password hash (%d iterations): %.3f real, %.3f CPU, %s instructions",
                  oracle::DefaultPasswordIterations, FTimes["PasswordHash"].first, hash,
                  instructions("PasswordHash").c_str());
      if (FTimes.count("LogOn"))
        std::printf("; %.0f%% of LogOn's CPU", 100 * hash / FTimes["LogOn"].second);
      std::printf("\n");
      std::printf("  the library's SHA-256 over as many blocks: %.3f CPU, %s instructions\n", digest,
                  instructions("DigestYardstick").c_str());
      const bool counted = FInstructions.count("PasswordHash") && FInstructions.count("DigestYardstick");
      const double ratio = counted ? FInstructions["PasswordHash"] / FInstructions["DigestYardstick"] : hash / digest;
      std::printf("  hash / digest: %.2fx CPU", hash / digest);
      if (counted)
        std::printf(", %.2fx instructions", ratio);
      std::printf(" (goal %.1fx by %s): %s\n", HashGoal, counted ? "instructions" : "CPU",
                  ratio <= HashGoal ? "met" : "NOT met");
    }
    printGroup({"KnownName", "UnknownName", "LockedAccount"});
    if (FSideBySide.count("real_ratio"))
      std::printf("\nside by side, a wrong password of a known name and an unknown name:\n"
                  "  known   %8.3f %8.3f\n  unknown %8.3f %8.3f\n  unknown / known: real %.2f, CPU %.2f\n",
                  double(FSideBySide["known_ms"]), double(FSideBySide["known_cpu_ms"]),
                  double(FSideBySide["unknown_ms"]), double(FSideBySide["unknown_cpu_ms"]),
                  double(FSideBySide["real_ratio"]), double(FSideBySide["cpu_ratio"]));
  }

  // The hash's CPU milliseconds, or a negative figure when it was not run.
  double HashCpuMs() { return FTimes.count("PasswordHash") ? FTimes["PasswordHash"].second : -1; }

private:
  void printGroup(std::initializer_list<const char *> names)
  {
    const char *base = *names.begin();
    if (!FTimes.count(base))
      return;
    for (const char *name : names)
      if (FTimes.count(name))
        std::printf("  %-14s %8.3f %8.3f %6.2f %6.2f %14s\n", name, FTimes[name].first, FTimes[name].second,
                    FTimes[name].first / FTimes[base].first, FTimes[name].second / FTimes[base].second,
                    instructions(name).c_str());
  }

  std::string instructions(const std::string &name)
  {
    return FInstructions.count(name) ? std::to_string(std::llround(FInstructions[name])) : std::string("-");
  }

  std::map<std::string, std::pair<double, double>> FTimes;
  std::map<std::string, double> FInstructions;
  benchmark::UserCounters FSideBySide;
};

} // namespace

int main(int argc, char **argv)
{
  // The bench and the programs it starts on an X server of its own.
  const TXServer xServer;
  if (!xServer.Use())
    return 1;
  TBenchApplication application(argc, argv);
  treesFolder = BenchArgument(argc, argv, "folder");
  benchmark::Initialize(&argc, argv);
  database();
  TLogonReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintSummary();
  printFormPaintFigures();
  printTreesFigures(reporter.HashCpuMs());
  benchmark::Shutdown();
  staffLogOn.reset();
  treesTemporaryFolder.reset();
  return 0;
}
