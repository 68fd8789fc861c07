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
// Both start in the same environment of the bench's own, so that the figure does not depend on the
// machine or on the shell the bench runs from (TStartEnvironment):
// - only the variables set here: the bench's X server, Qt's X11 platform, a home and a runtime
//   folder of the bench's own (empty: no settings file, no X resources, no icon or cursor theme of
//   the user's), the program's configuration folder the bench wrote (OracleClient.h), LANG=C.UTF-8
//   and TZ=UTC. No desktop is named, so Qt takes its generic theme, and no platform theme, style,
//   scale or input method is asked for;
// - no desktop bus (DBUS_SESSION_BUS_ADDRESS=disabled:): unset, the bus library would launch a
//   session bus under X, which a machine has or not, and Qt would talk to whatever answers;
// - fonts: fontconfig reads only the bench's configuration, under a root folder of its own
//   (FONTCONFIG_SYSROOT): DejaVu Sans, book and bold (Debian's fonts-dejavu-core, which
//   scripts/bench installs), so every family asked for is drawn with it, fixed rendering
//   settings, and a font cache in that root that the first, uncounted runs write. So neither the
//   fonts installed, the system's configuration files (fontconfig parses every file of its
//   template folder at start) nor the state of the system's font cache count;
// - the mouse pointer: no cursor theme is searched (XCURSOR_PATH is an empty folder), so the X
//   server's own cursor is used.
// Under callgrind the one thing left of the machine is which of valgrind's few processor models
// its processor reports (any with AVX2 reports the same), by which glibc and Qt pick routines.
//
//   bench_start [--runs=N] [--callgrind=N]
#include "bench/OracleClient.h"
#include "bench/XServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <optional>
#include <vector>

namespace {

constexpr double Goal = 1.05;

// The fonts the programs have: DejaVu Sans as Debian's fonts-dejavu-core installs it.
const char *const FontFolder = "/usr/share/fonts/truetype/dejavu";
const char *const FontFiles[] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"};

// fontconfig's configuration, read under the bench's font root: its paths are in that root. The
// fonts' folder there holds links to the fonts and has their folder's path, since fontconfig
// gives a font's file without the root and Qt opens that.
const char *const FontConfiguration = R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <dir>%1</dir>
  <cachedir>/cache</cachedir>
  <match target="font">
    <edit name="antialias" mode="assign"><bool>true</bool></edit>
    <edit name="hinting" mode="assign"><bool>true</bool></edit>
    <edit name="hintstyle" mode="assign"><const>hintslight</const></edit>
    <edit name="rgba" mode="assign"><const>none</const></edit>
  </match>
</fontconfig>
)";

// The environment the two programs start in (the header comment says what it fixes), in folders
// the bench removes when it ends.
class TStartEnvironment {
public:
  TStartEnvironment(const QByteArray &display, const QString &configFolder)
  {
    if (!FRoot.isValid()) {
      std::fprintf(stderr, "no temporary folder for the programs' environment\n");
      return;
    }
    const QDir root(FRoot.path());
    const QString fontLinks = QStringLiteral("fontroot") + QString::fromLatin1(FontFolder);
    for (const QString &folder : {QStringLiteral("home"), QStringLiteral("runtime"),
                                  QStringLiteral("cursors"), QStringLiteral("fontroot/etc/fonts"), fontLinks})
      root.mkpath(folder);
    // Qt wants the runtime folder to be the user's alone.
    QFile::setPermissions(root.filePath(QStringLiteral("runtime")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    for (const char *font : FontFiles) {
      const QString installed = QDir(QString::fromLatin1(FontFolder)).filePath(QString::fromLatin1(font));
      if (!QFile::exists(installed) ||
          !QFile::link(installed, QDir(root.filePath(fontLinks)).filePath(QString::fromLatin1(font)))) {
        std::fprintf(stderr, "no font %s (scripts/bench installs the package fonts-dejavu-core)\n",
                     qPrintable(installed));
        return;
      }
    }
    QFile configuration(root.filePath(QStringLiteral("fontroot/etc/fonts/fonts.conf")));
    const QString text = QString::fromLatin1(FontConfiguration).arg(QString::fromLatin1(FontFolder));
    if (!configuration.open(QIODevice::WriteOnly) || configuration.write(text.toUtf8()) < 0) {
      std::fprintf(stderr, "the fonts' configuration could not be written\n");
      return;
    }
    const QString programFolder = QCoreApplication::applicationDirPath();
    FEnvironment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(display));
    FEnvironment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // The program's folder on the PATH, as the set-up program leaves it (OracleClient.h).
    FEnvironment.insert(QStringLiteral("PATH"), programFolder + QStringLiteral(":/usr/bin:/bin"));
    FEnvironment.insert(QStringLiteral("HOME"), root.filePath(QStringLiteral("home")));
    FEnvironment.insert(QStringLiteral("XDG_RUNTIME_DIR"), root.filePath(QStringLiteral("runtime")));
    FEnvironment.insert(QStringLiteral("QUARNELL_CONFIG_DIR"), configFolder);
    FEnvironment.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    FEnvironment.insert(QStringLiteral("TZ"), QStringLiteral("UTC"));
    FEnvironment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("disabled:"));
    FEnvironment.insert(QStringLiteral("FONTCONFIG_SYSROOT"), root.filePath(QStringLiteral("fontroot")));
    FEnvironment.insert(QStringLiteral("FONTCONFIG_FILE"), QStringLiteral("/etc/fonts/fonts.conf"));
    FEnvironment.insert(QStringLiteral("XCURSOR_PATH"), root.filePath(QStringLiteral("cursors")));
    FValid = true;
  }

  bool IsValid() const { return FValid; }
  const QProcessEnvironment &Environment() const { return FEnvironment; }

private:
  QTemporaryDir FRoot;
  QProcessEnvironment FEnvironment;
  bool FValid = false;
};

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

std::optional<TFigure> runOnce(const QString &path, const QProcessEnvironment &environment)
{
  QProcess process;
  process.setProgram(path);
  process.setProcessEnvironment(environment);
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
qint64 instructions(const QString &valgrind, const QString &path, const QProcessEnvironment &environment)
{
  QProcess process;
  process.setProgram(valgrind);
  process.setProcessEnvironment(environment);
  process.setArguments({QStringLiteral("--tool=callgrind"), QStringLiteral("--callgrind-out-file=/dev/null"), path,
                        QString::number(steadyNs())});
  process.start();
  const qint64 pid = process.processId();
  process.waitForFinished(-1);
  // The program's own count: a process it forks would report its own before.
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
  const TStartEnvironment environment(xServer.Display(), configDir.path());
  if (!environment.IsValid())
    return 1;
  const QProcessEnvironment &childEnvironment = environment.Environment();
  const int runs = std::max(1, argument(argc, argv, "runs", 15));
  const int callgrindRuns = std::max(0, argument(argc, argv, "callgrind", 3));
  const QString bare = program("bench_start_bare");
  const QString window = program("bench_start_window");

  // One run of each first, not counted: the files the programs read are in the cache after it, and
  // the first writes the font cache of the bench's font root.
  runOnce(bare, childEnvironment);
  runOnce(window, childEnvironment);
  std::vector<double> bareCpu, bareWall, windowCpu, windowWall;
  for (int run = 0; run < runs; ++run) {
    const std::optional<TFigure> b = runOnce(bare, childEnvironment);
    const std::optional<TFigure> w = runOnce(window, childEnvironment);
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
  const QString valgrind = QStandardPaths::findExecutable(QStringLiteral("valgrind"));
  if (callgrindRuns > 0 && valgrind.isEmpty()) {
    std::printf("  instructions: no valgrind (scripts/bench installs it)\n");
  } else if (callgrindRuns > 0) {
    std::vector<qint64> bareCount, windowCount;
    for (int run = 0; run < callgrindRuns; ++run) {
      bareCount.push_back(instructions(valgrind, bare, childEnvironment));
      windowCount.push_back(instructions(valgrind, window, childEnvironment));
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
