// For the start-up bench's windows: ends the process as soon as the named top-level window has
// been shown and painted, printing "ms <CPU> <wall>": the process's processor time so far and the
// wall time since the moment the parent gave (its steady clock in nanoseconds, just before it
// started the process), so both count the loading of the program and its libraries.
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <cstdio>
#include <ctime>
#include <unistd.h>

class TFirstPaintExit : public QObject {
public:
  TFirstPaintExit(const QString &windowName, qint64 startNs) : FWindowName(windowName), FStartNs(startNs)
  {
    QCoreApplication::instance()->installEventFilter(this);
  }

  bool eventFilter(QObject *watched, QEvent *event) override
  {
    // The window's paint event is delivered as it is painted; once that and the flush to the
    // screen that follows are done, the events queued after them run.
    if (!FSeen && event->type() == QEvent::Paint && watched->isWidgetType() &&
        static_cast<QWidget *>(watched)->isWindow() && watched->objectName() == FWindowName) {
      FSeen = true;
      QTimer::singleShot(0, this, [this] { report(); });
    }
    return false;
  }

private:
  void report()
  {
    timespec cpu{}, now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
    clock_gettime(CLOCK_MONOTONIC, &now);
    const double cpuMs = double(cpu.tv_sec) * 1e3 + double(cpu.tv_nsec) / 1e6;
    const double wallMs = (double(now.tv_sec) * 1e9 + double(now.tv_nsec) - double(FStartNs)) / 1e6;
    std::printf("ms %.3f %.3f\n", cpuMs, wallMs);
    std::fflush(stdout);
    // What the user waits for is done: nothing of the program's end is counted.
    _exit(0);
  }

  QString FWindowName;
  qint64 FStartNs;
  bool FSeen = false;
};
