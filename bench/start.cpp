// Start-up: the program's main window against a bare Qt window with a menu, six tabbed trees and a
// status bar (start_bare.cpp, linked with Qt Widgets alone), each in fresh processes taken in
// turns so that whatever else the machine does falls on both alike, on an X server the bench starts
// (XServer.h) as a user's program starts on a desktop. Each is timed from just
// before its process starts until its window is shown and painted (FirstPaint.h): the wall time
// and the process's processor time, the libraries' loading included. The program starts as on a
// machine it was installed on (the client check passes, nothing asks). Prints the medians and the
// ratios main / bare beside the goal (1.05x). The two also run --callgrind=N times each (3 unless
// told) under callgrind, whose instruction counts (from the process's start to the painted window)
// are the steady figure on a busy machine, by which the goal is judged.
//
//   bench_start [--runs=N] [--callgrind=N]
#include "bench/OracleClient.h"
#include "bench/XServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <optional>
#include <vector>

namespace {

constexpr double Goal = 1.05;

struct TFigure {
  double CpuMs = 0;
  double WallMs = 0;
};

qint64 steadyNs()
{
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

QString program(const char *name)
{
  return QDir(QCoreApplication::applicationDirPath()).filePath(QString::fromLatin1(name));
}

std::optional<TFigure> runOnce(const QString &path)
{
  QProcess process;
  process.setProgram(path);
  process.setProcessChannelMode(QProcess::SeparateChannels);
  process.setArguments({QString::number(steadyNs())});
  process.start();
  process.waitForFinished(-1);
  const QString output = QString::fromLocal8Bit(process.readAllStandardOutput());
  for (const QString &line : output.split(QLatin1Char('\n')))
    if (line.startsWith(QLatin1String("ms ")))
      return TFigure{line.section(QLatin1Char(' '), 1, 1).toDouble(), line.section(QLatin1Char(' '), 2, 2).toDouble()};
  std::fprintf(stderr, "%s gave no figure: %s\n", qPrintable(path),
               qPrintable(QString::fromLocal8Bit(process.readAllStandardError()).right(400)));
  return std::nullopt;
}

// The instructions callgrind counts for one run of the program, or 0.
qint64 instructions(const QString &path)
{
  QProcess process;
  process.setProgram(QStringLiteral("valgrind"));
  process.setArguments({QStringLiteral("--tool=callgrind"), QStringLiteral("--callgrind-out-file=/dev/null"), path,
                        QString::number(steadyNs())});
  process.start();
  const qint64 pid = process.processId();
  process.waitForFinished(-1);
  // The program's own count: a process it forks (under X, a helper of the desktop bus) reports its
  // own before.
  const QString log = QString::fromLocal8Bit(process.readAllStandardError());
  const QRegularExpressionMatch match =
      QRegularExpression(QStringLiteral("==%1== Collected : (\\d+)").arg(pid)).match(log);
  return match.hasMatch() ? match.captured(1).toLongLong() : 0;
}

template <typename T> T median(std::vector<T> values)
{
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

int argument(int argc, char **argv, const char *name, int fallback)
{
  const QByteArray prefix = QByteArray("--") + name + '=';
  for (int i = 1; i < argc; ++i)
    if (QByteArray(argv[i]).startsWith(prefix))
      return QByteArray(argv[i] + prefix.size()).toInt();
  return fallback;
}

const char *verdict(double ratio)
{
  return ratio <= Goal ? "met" : "not met";
}

} // namespace

int main(int argc, char **argv)
{
  const TXServer xServer;
  if (!xServer.Use())
    return 1;
  // A configuration folder of the bench's own, shared by the runs: the user's is never touched.
  QTemporaryDir configDir;
  qputenv("QUARNELL_CONFIG_DIR", configDir.path().toUtf8());
  QCoreApplication application(argc, argv);
  installOracleClient();
  const int runs = std::max(1, argument(argc, argv, "runs", 15));
  const int callgrindRuns = std::max(0, argument(argc, argv, "callgrind", 3));
  const QString bare = program("bench_start_bare");
  const QString window = program("bench_start_window");

  // One run of each first, not counted: the files the programs read are in the cache after it.
  runOnce(bare);
  runOnce(window);
  std::vector<double> bareCpu, bareWall, windowCpu, windowWall;
  for (int run = 0; run < runs; ++run) {
    const std::optional<TFigure> b = runOnce(bare);
    const std::optional<TFigure> w = runOnce(window);
    if (!b || !w)
      return 1;
    bareCpu.push_back(b->CpuMs);
    bareWall.push_back(b->WallMs);
    windowCpu.push_back(w->CpuMs);
    windowWall.push_back(w->WallMs);
  }
  const double cpuRatio = median(windowCpu) / median(bareCpu);
  const double wallRatio = median(windowWall) / median(bareWall);
  std::printf("start until the window is shown and painted, medians of %d fresh processes each, taken in turns\n",
              runs);
  std::printf("  %-28s %9s %9s\n", "", "CPU ms", "wall ms");
  std::printf("  %-28s %9.2f %9.2f\n", "bare window", median(bareCpu), median(bareWall));
  std::printf("  %-28s %9.2f %9.2f\n", "main window", median(windowCpu), median(windowWall));
  std::printf("  main / bare: CPU %.2fx (goal %.2fx, %s), wall %.2fx (goal %.2fx, %s)\n", cpuRatio, Goal,
              verdict(cpuRatio), wallRatio, Goal, verdict(wallRatio));
  if (callgrindRuns > 0) {
    std::vector<qint64> bareCount, windowCount;
    for (int run = 0; run < callgrindRuns; ++run) {
      bareCount.push_back(instructions(bare));
      windowCount.push_back(instructions(window));
    }
    const qint64 b = median(bareCount);
    const qint64 w = median(windowCount);
    if (b > 0 && w > 0) {
      const double ratio = double(w) / double(b);
      std::printf("  instructions (callgrind, median of %d): bare %lld, main %lld, main / bare %.3fx (goal %.2fx, "
                  "%s)\n",
                  callgrindRuns, b, w, ratio, Goal, verdict(ratio));
    } else {
      std::printf("  instructions: callgrind gave no count\n");
    }
  }
  return 0;
}
