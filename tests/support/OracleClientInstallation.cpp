/*
 * Sets up, changes and removes the registry keys and the PATH entry that make up an Oracle client
 * installation for tests. Writing is possible only inside a scope that makes HKEY_LOCAL_MACHINE
 * writable and then restores the former state. Installing fills in what is missing, so it can be
 * repeated.
 */
#include "tests/support/OracleClientInstallation.h"

#include "platform/registry/Registry.h"
#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace testsupport {

namespace {

// Writes HKEY_LOCAL_MACHINE while it lives.
class LocalMachineWrite {
public:
  // Keeps the former state instead of assuming read-only, so nested scopes do not lock the key too
  // early.
  LocalMachineWrite() : FWas(TRegistry::LocalMachineWritable()) { TRegistry::SetLocalMachineWritable(true); }
  ~LocalMachineWrite() { TRegistry::SetLocalMachineWritable(FWas); }

private:
  bool FWas;
};

void writeClientKey(TRegistry &registry, const QString &key)
{
  // An existing key is left untouched, so values a test has set before installing survive.
  if (registry.KeyExists(key))
    return;
  registry.OpenKey(key, true);
  registry.WriteString(QStringLiteral("NLS_LANG"), QStringLiteral("AMERICAN_AMERICA.AL32UTF8"));
  registry.WriteString(QStringLiteral("ORACLE_HOME"), oracleHome());
  registry.CloseKey();
}

} // namespace

QString oracleHome()
{
  // For a program in /build/bin this gives /build, as cleanPath resolves the "..".
  return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/.."));
}

void installOracleClient()
{
  const LocalMachineWrite writable;
  TRegistry registry;
  registry.SetRootKey(HKEY_LOCAL_MACHINE);
  writeClientKey(registry, OracleClient11gKey);
  if (!registry.KeyExists(OracleAllHomesKey)) {
    registry.OpenKey(OracleAllHomesKey, true);
    registry.WriteString(QStringLiteral("LAST_HOME"), QStringLiteral("0"));
    registry.CloseKey();
  }
  writeClientKey(registry, OracleHome0Key);

  const QString programDir = QCoreApplication::applicationDirPath();
  const QString path = qEnvironmentVariable("PATH");
  // Whole entries are compared, so a longer path that merely starts with the folder does not
  // count. An empty PATH gets no colon, since an empty entry would mean the current directory.
  if (!path.split(QLatin1Char(':')).contains(programDir))
    qputenv("PATH", (path.isEmpty() ? programDir : programDir + QLatin1Char(':') + path).toLocal8Bit());
}

void removeOracleClient()
{
  // The client's keys are all that is kept under HKEY_LOCAL_MACHINE: its file goes.
  QFile::remove(QDir(configFolder()).filePath(QStringLiteral("HKEY_LOCAL_MACHINE.ini")));
}

void setOracleClientValue(const QString &key, const QString &name, const QString &value)
{
  const LocalMachineWrite writable;
  TRegistry registry;
  registry.SetRootKey(HKEY_LOCAL_MACHINE);
  registry.OpenKey(key, true);
  if (value.isEmpty())
    registry.DeleteValue(name);
  else
    registry.WriteString(name, value);
}

} // namespace testsupport
