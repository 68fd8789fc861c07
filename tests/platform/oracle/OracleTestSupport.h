// Temporary databases of the layer for the tests of this folder.
#pragma once

#include "platform/oracle/internal/Connection.h"
#include "platform/oracle/OracleError.h"
#include "platform/oracle/Session.h"
#include "tests/support/Printers.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>
#include <map>
#include <memory>

namespace oracletest {

// Few hash iterations keep the tests fast; the tool uses the default.
constexpr int TestPasswordIterations = 1000;

// A temporary folder; databases made in it are removed with it.
class TTempFolder {
public:
  TTempFolder();
  QString FilePath(const QString &name) const;
  // Writes a schema text to a file of the folder and returns its path.
  QString WriteFile(const QString &name, const QString &text) const;

private:
  QTemporaryDir FDir;
};

// The password of the test databases' dbadmin account.
QString TestPassword();

// Makes a database from schema texts (one file each, in order) and returns its path.
QString MakeDatabase(const TTempFolder &folder, const QStringList &schemaTexts,
                     const QString &name = QStringLiteral("test.db"));

// The repository's schema files.
QStringList RepositorySchema();

// Runs a statement on a connection; a failure raises the connection's EOracleError.
void RunSql(oracle::TConnection &connection, const QString &sql);
// The first column of the first row as text ("" when there is no row).
QString Scalar(oracle::TConnection &connection, const QString &sql);
// Runs a statement and returns the Oracle error code it raised (0 when it succeeded), with the
// message in `message`.
int ErrorOf(oracle::TConnection &connection, const QString &sql, QString *message = nullptr);

// EOracleError's code for what `action` raises (its message in `message`); 0 when it raises nothing.
template <typename Action> int OracleCode(Action action, QString *message = nullptr)
{
  try {
    action();
  } catch (const EOracleError &error) {
    if (message)
      *message = error.Message();
    return error.ErrorCode();
  }
  return 0;
}

// A session logged on as dbadmin to the database (alias or path), with a short busy wait.
std::unique_ptr<TOracleSession> LogOnSession(const QString &database);
// Runs `sql` on the session with the given variables: strings when given as text, else integers.
void ExecSql(TOracleSession &session, const QString &sql, const std::map<QString, QVariant> &values = {});
// The rows of a query on the session (cells joined by '|', rows by ',', NULL as "null"), or "ORA-n"
// for the error it raises; the variables are strings.
QString Answer(TOracleSession &session, const QString &sql, const std::map<QString, QString> &binds = {});

} // namespace oracletest
