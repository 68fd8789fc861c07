// A virtual X server for the benches that time what the user sees: Xvfb (Debian's package xvfb) on
// a display it picks itself, started by the bench and stopped when the bench ends. Use() puts the
// bench's own process, and so every child it starts after, on that display through Qt's X11
// platform (xcb): the first X11 paint of a window costs several times the offscreen one.
#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

class TXServer {
public:
  TXServer()
  {
    int ready[2];
    if (pipe(ready) != 0)
      return;
    FPid = fork();
    if (FPid == 0) {
      // Xvfb writes the display's number to the pipe once it takes connections.
      close(ready[0]);
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, STDOUT_FILENO);
      dup2(null, STDERR_FILENO);
      const std::string fd = std::to_string(ready[1]);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
             static_cast<char *>(nullptr));
      _exit(127);
    }
    close(ready[1]);
    if (FPid < 0) {
      close(ready[0]);
      return;
    }
    char buffer[16];
    ssize_t got = 0;
    while (got < ssize_t(sizeof buffer) - 1) {
      const ssize_t n = read(ready[0], buffer + got, sizeof buffer - 1 - size_t(got));
      if (n < 0 && errno == EINTR)
        continue;
      if (n <= 0 || buffer[got + n - 1] == '\n') {
        got += n > 0 ? n : 0;
        break;
      }
      got += n;
    }
    close(ready[0]);
    const QByteArray number = QByteArray(buffer, int(got)).trimmed();
    if (!number.isEmpty())
      FDisplay = ':' + number;
  }

  ~TXServer()
  {
    if (FPid > 0) {
      kill(FPid, SIGTERM);
      waitpid(FPid, nullptr, 0);
    }
  }

  TXServer(const TXServer &) = delete;
  TXServer &operator=(const TXServer &) = delete;

  // ":N", or empty when the server did not start (Xvfb missing: scripts/bench installs it).
  const QByteArray &Display() const { return FDisplay; }

  // Puts this process and the children it starts on the server's display; false, after saying
  // why, when there is none.
  bool Use() const
  {
    if (FDisplay.isEmpty()) {
      std::fprintf(stderr, "no X server: Xvfb did not start (scripts/bench installs the package xvfb)\n");
      return false;
    }
    qputenv("DISPLAY", FDisplay);
    qputenv("QT_QPA_PLATFORM", "xcb");
    return true;
  }

private:
  pid_t FPid = -1;
  QByteArray FDisplay;
};
