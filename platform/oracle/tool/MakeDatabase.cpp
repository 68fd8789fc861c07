// quarnell_make_database [--demo] PATH SCHEMA_FOLDER: makes a database from the folder's *.sql files
// with the account dbadmin. The password comes from QUARNELL_DB_PASSWORD or standard input, never
// from the command line.
//
// Without --demo the rows of the folder's new/*.sql come too (the release, the permissions the tool
// reads and the staff user "sysadmin", who works for every institution), and the password of dbadmin
// is also his. With --demo the rows of the folder's demo/*.sql come instead (a small library system
// with the staff administrator "admin" and "sysadmin"), and one password serves dbadmin, admin and
// sysadmin: QUARNELL_DEMO_PASSWORD, or one generated and printed once. Only hashes of it are stored:
// dbadmin's salted and iterated, the staff users' unsalted MD5, as the library system stores them.
#include "platform/oracle/Database.h"
#include "platform/oracle/Query.h"
#include "platform/oracle/Session.h"
#include "platform/rtl/Exception.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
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

// A password of 20 letters and digits from the system's random source.
QString generatePassword()
{
  const QString alphabet = QStringLiteral("ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789");
  QString password;
  for (int i = 0; i < 20; ++i)
    password += alphabet.at(int(QRandomGenerator::system()->bounded(quint32(alphabet.size()))));
  return password;
}

void run(TOracleSession &session, const QString &sql, const QString &password = {})
{
  TOracleQuery query;
  query.SetSession(&session);
  query.SQL().Add(sql);
  if (!password.isEmpty()) {
    query.DeclareVariable(QStringLiteral("Password"), otString);
    query.SetVariable(QStringLiteral("Password"), password);
  }
  query.Execute();
}

// Gives a staff user of the seed rows his password and a validity of ten years.
void activateStaffUser(TOracleSession &session, const QString &userName, const QString &password)
{
  TOracleQuery query;
  query.SetSession(&session);
  query.SQL().Add(QStringLiteral(
      "update USERS set PASSWORD = dbadmin.selvar_crypto.md5(:Password), VALID_FROM = sysdate - 1, "
      "VALID_TO = sysdate + 3650, ACTIVE = 1 where USER_NAME = :UserName"));
  query.DeclareVariable(QStringLiteral("Password"), otString);
  query.SetVariable(QStringLiteral("Password"), password);
  query.DeclareVariable(QStringLiteral("UserName"), otString);
  query.SetVariable(QStringLiteral("UserName"), userName);
  query.Execute();
}

void logOn(TOracleSession &session, const QString &path, const QString &password)
{
  session.SetLogonUsername(QStringLiteral("dbadmin"));
  session.SetLogonPassword(password);
  session.SetLogonDatabase(path);
  session.LogOn();
}

// Gives the staff user of a new database the password of dbadmin, so that he can log on.
void finishNew(const QString &path, const QString &password)
{
  TOracleSession session;
  logOn(session, path, password);
  activateStaffUser(session, QStringLiteral("sysadmin"), password);
  session.Commit();
  session.LogOff();
}

// Gives the staff administrator his password and a validity, adds the administrator of every
// institution with the same password, and moves the sequences above the demo rows.
void finishDemo(const QString &path, const QString &password)
{
  TOracleSession session;
  logOn(session, path, password);
  activateStaffUser(session, QStringLiteral("admin"), password);
  // The staff user with id 0 works for every institution: he chooses the institution after the
  // log-on and is the one who maintains the institutions themselves.
  run(session,
      QStringLiteral(
          "insert into USERS (USER_ID, USER_NAME, DESCRIPTION, PRIMARY_GROUP, PRIM_GRP_ACCESS, "
          "LOGIN_LOCATION, "
          "FIRST_NAME, LAST_NAME, ACTIVE, PASSWORD, VALID_FROM, VALID_TO) values (0, 'sysadmin', 'Every "
          "institution', 1, 3, 10000, 'System', 'Administrator', 1, dbadmin.selvar_crypto.md5(:Password), "
          "sysdate - 1, sysdate + 3650)"),
      password);
  run(session, QStringLiteral("insert into USER_GROUPS (USER_ID, GROUP_ID) values (0, 1)"));
  run(session, QStringLiteral("begin dba_util.Refresh_Sequences; end;"));
  session.Commit();
  session.LogOff();
}

} // namespace

int main(int argc, char **argv)
{
  const bool demo = argc == 4 && std::string(argv[1]) == "--demo";
  if (argc != 3 && !demo) {
    std::cerr << "usage: quarnell_make_database [--demo] PATH SCHEMA_FOLDER\n"
                 "The password of dbadmin is read from QUARNELL_DB_PASSWORD or standard input; with --demo\n"
                 "from QUARNELL_DEMO_PASSWORD, else one is generated and printed once.\n";
    return 2;
  }
  const QString path = QString::fromLocal8Bit(argv[demo ? 2 : 1]);
  const QString schemaFolder = QString::fromLocal8Bit(argv[demo ? 3 : 2]);
  QStringList files = oracle::SchemaFiles(schemaFolder);
  if (files.isEmpty()) {
    std::cerr << "No schema files in " << schemaFolder.toStdString() << '\n';
    return 1;
  }
  QString password;
  bool generated = false;
  if (demo) {
    files += oracle::SchemaFiles(QDir(schemaFolder).filePath(QStringLiteral("demo")));
    password = qEnvironmentVariable("QUARNELL_DEMO_PASSWORD");
    generated = password.isEmpty();
    if (generated)
      password = generatePassword();
  } else {
    files += oracle::SchemaFiles(QDir(schemaFolder).filePath(QStringLiteral("new")));
    password = readPassword();
  }
  if (password.isEmpty()) {
    std::cerr << "No password given for dbadmin.\n";
    return 1;
  }
  try {
    QElapsedTimer timer;
    timer.start();
    // Built under a temporary name: a run that is stopped leaves nothing that opens.
    oracle::CreateDatabase(path, files, QStringLiteral("dbadmin"), password,
                           oracle::DefaultPasswordIterations, [&](const QString &partial) {
                             if (demo)
                               finishDemo(partial, password);
                             else
                               finishNew(partial, password);
                           });
    if (demo) {
      std::cout << "Demo library system: database account dbadmin, staff users admin and sysadmin (every "
                   "institution).\n";
      if (generated)
        std::cout << "Password of both (generated; it is not shown again): " << password.toStdString()
                  << '\n';
    } else {
      std::cout << "Staff user sysadmin (every institution) logs on with the password of dbadmin.\n";
    }
    std::cout << "Made " << path.toStdString() << " from " << files.size() << " schema files in "
              << timer.elapsed() << " ms.\n";
  } catch (const Exception &error) {
    std::cerr << error.Message().toStdString() << '\n';
    return 1;
  }
  return 0;
}
