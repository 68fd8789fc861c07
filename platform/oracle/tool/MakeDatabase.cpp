// quarnell_make_database PATH SCHEMA_FOLDER: makes a database from the folder's *.sql files with the
// account dbadmin. The password comes from QUARNELL_DB_PASSWORD or standard input, never from the
// command line.
#include "platform/oracle/Database.h"
#include "platform/rtl/Exception.h"

#include <QElapsedTimer>
#include <cstdio>
#include <iostream>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace {

QString readPassword()
{
  const QString fromEnvironment = qEnvironmentVariable("QUARNELL_DB_PASSWORD");
  if (!fromEnvironment.isEmpty())
    return fromEnvironment;
  const bool terminal = isatty(STDIN_FILENO);
  termios saved{};
  if (terminal) {
    std::cerr << "Password for dbadmin: " << std::flush;
    tcgetattr(STDIN_FILENO, &saved);
    termios silent = saved;
    silent.c_lflag &= ~tcflag_t(ECHO);
    tcsetattr(STDIN_FILENO, TCSANOW, &silent);
  }
  std::string line;
  std::getline(std::cin, line);
  if (terminal) {
    tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    std::cerr << '\n';
  }
  return QString::fromStdString(line);
}

} // namespace

int main(int argc, char **argv)
{
  if (argc != 3) {
    std::cerr << "usage: quarnell_make_database PATH SCHEMA_FOLDER\n"
                 "The password of dbadmin is read from QUARNELL_DB_PASSWORD or standard input.\n";
    return 2;
  }
  const QString path = QString::fromLocal8Bit(argv[1]);
  const QStringList files = oracle::SchemaFiles(QString::fromLocal8Bit(argv[2]));
  if (files.isEmpty()) {
    std::cerr << "No schema files in " << argv[2] << '\n';
    return 1;
  }
  const QString password = readPassword();
  if (password.isEmpty()) {
    std::cerr << "No password given for dbadmin.\n";
    return 1;
  }
  try {
    QElapsedTimer timer;
    timer.start();
    oracle::CreateDatabase(path, files, QStringLiteral("dbadmin"), password);
    std::cout << "Made " << path.toStdString() << " from " << files.size() << " schema files in "
              << timer.elapsed() << " ms.\n";
  } catch (const Exception &error) {
    std::cerr << error.Message().toStdString() << '\n';
    return 1;
  }
  return 0;
}
