#include "tests/shell/core/ShellCoreTestSupport.h"

#include "platform/oracle/Database.h"
#include "platform/oracle/Session.h"
#include "platform/rtl/Exception.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>

namespace shellcoretest {

namespace {

// Few hash iterations keep the tests fast; the tool uses the default.
constexpr int testPasswordIterations = 1000;

// The database every test copies, made at first use.
QString templateDatabase()
{
  static QTemporaryDir folder;
  static const QString path = [] {
    const QString schema = QDir(testsupport::sourceFolder()).filePath(QStringLiteral("schema"));
    const QString file = folder.filePath(QStringLiteral("template.db"));
    oracle::CreateDatabase(file, oracle::SchemaFiles(schema), QStringLiteral("dbadmin"), TestPassword(),
                           testPasswordIterations);
    return file;
  }();
  return path;
}

} // namespace

QString TestPassword()
{
  return QStringLiteral("shell-test-4");
}

TTestDatabase::TTestDatabase(const QString &name) : FPath(FDir.filePath(name))
{
  const QString source = templateDatabase();
  // The main file and the sequence file, with whatever their write-ahead logs still hold.
  for (const QString &suffix :
       {QString(), QStringLiteral("-wal"), QStringLiteral(".seq"), QStringLiteral(".seq-wal")})
    if (QFile::exists(source + suffix) && !QFile::copy(source + suffix, FPath + suffix))
      throw Exception(QStringLiteral("cannot copy ") + source + suffix);
}

void TTestDatabase::LogOn(TOracleSession &session) const
{
  session.SetLogonUsername(QStringLiteral("dbadmin"));
  session.SetLogonPassword(TestPassword());
  session.SetLogonDatabase(FPath);
  session.LogOn();
}

} // namespace shellcoretest
