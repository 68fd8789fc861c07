// Sets up this machine for the tool, as an installation does: the Oracle client keys under
// HKEY_LOCAL_MACHINE that the start-up check reads (written when absent, pointed at this build when
// they name another build of the tool), and optionally a database alias. The client layer is part
// of the tool, so the client's home is the folder above the program's, whose "bin" is the
// program's folder.
//
//   quarnell_setup [ALIAS PATH]
//
// Prints the configuration folder it wrote to.
#include "platform/oracle/Session.h"
#include "platform/registry/Registry.h"
#include "platform/rtl/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>

namespace {

// Whether the folder is the installation prefix of a build of this tool (or one that is gone), not
// an Oracle client of its own.
bool isToolBuild(const QString &folder)
{
  const QDir dir(folder);
  return !dir.exists() || QFileInfo::exists(dir.filePath(QStringLiteral("app/quarnell"))) ||
         QFileInfo::exists(dir.filePath(QStringLiteral("app/quarnell_setup")));
}

// A missing key is written whole; one that names another build of the tool (a second clone or build
// folder) is pointed at this one, so that the program started next finds its client. A key of a
// real client installation is left alone.
void writeClientKey(TRegistry &registry, const QString &key, const QString &oracleHome)
{
  if (registry.KeyExists(key)) {
    registry.OpenKey(key, false);
    const QString current = QDir::cleanPath(
        registry.ReadString(QStringLiteral("ORACLE_HOME")).replace(QLatin1Char('\\'), QLatin1Char('/')));
    if (current.isEmpty() || (current != oracleHome && isToolBuild(current)))
      registry.WriteString(QStringLiteral("ORACLE_HOME"), oracleHome);
    registry.CloseKey();
    return;
  }
  registry.OpenKey(key, true);
  registry.WriteString(QStringLiteral("NLS_LANG"), QStringLiteral("AMERICAN_AMERICA.AL32UTF8"));
  registry.WriteString(QStringLiteral("ORACLE_HOME"), oracleHome);
  registry.CloseKey();
}

} // namespace

int main(int argc, char **argv)
{
  QCoreApplication application(argc, argv);
  const QStringList arguments = QCoreApplication::arguments().mid(1);
  if (arguments.size() != 0 && arguments.size() != 2) {
    std::fprintf(stderr, "usage: quarnell_setup [ALIAS PATH]\n");
    return 2;
  }
  try {
    const QString oracleHome =
        QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/.."));
    TRegistry::SetLocalMachineWritable(true);
    TRegistry registry;
    registry.SetRootKey(HKEY_LOCAL_MACHINE);
    writeClientKey(registry, QStringLiteral("\\Software\\Oracle\\KEY_OraClient11g_home1"), oracleHome);
    if (!registry.KeyExists(QStringLiteral("\\Software\\Oracle\\ALL_HOMES"))) {
      registry.OpenKey(QStringLiteral("\\Software\\Oracle\\ALL_HOMES"), true);
      registry.WriteString(QStringLiteral("LAST_HOME"), QStringLiteral("0"));
      registry.CloseKey();
    }
    writeClientKey(registry, QStringLiteral("\\Software\\Oracle\\HOME0"), oracleHome);
    TRegistry::SetLocalMachineWritable(false);
  } catch (const Exception &error) {
    std::fprintf(stderr, "%s\n", qPrintable(error.Message()));
    return 1;
  }

  if (arguments.size() == 2) {
    try {
      TOracleSession::RegisterDatabaseAlias(arguments[0], arguments[1]);
    } catch (const Exception &error) {
      std::fprintf(stderr, "%s\n", qPrintable(error.Message()));
      return 1;
    }
  }
  std::printf("%s\n", qPrintable(ConfigurationFolder()));
  return 0;
}
