// What the benches share to log on: the Oracle client installation the main window checks, as the
// set-up program writes it (the client's keys, its home the folder above the program's, and the
// program's folder on the PATH), and the log-on form's entries.
#pragma once

#include "platform/registry/Registry.h"
#include "shell/OracleLogonForm.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>

inline void installOracleClient()
{
  TRegistry::SetLocalMachineWritable(true);
  TRegistry registry;
  registry.SetRootKey(HKEY_LOCAL_MACHINE);
  const QString home = QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/.."));
  for (const char *key : {"\\Software\\Oracle\\KEY_OraClient11g_home1", "\\Software\\Oracle\\HOME0"}) {
    registry.OpenKey(QString::fromLatin1(key), true);
    registry.WriteString(QStringLiteral("NLS_LANG"), QStringLiteral("AMERICAN_AMERICA.AL32UTF8"));
    registry.WriteString(QStringLiteral("ORACLE_HOME"), home);
    registry.CloseKey();
  }
  registry.OpenKey(QStringLiteral("\\Software\\Oracle\\ALL_HOMES"), true);
  registry.WriteString(QStringLiteral("LAST_HOME"), QStringLiteral("0"));
  registry.CloseKey();
  TRegistry::SetLocalMachineWritable(false);
  qputenv("PATH", (QCoreApplication::applicationDirPath() + QLatin1Char(':') + qEnvironmentVariable("PATH"))
                      .toLocal8Bit());
}

// The log-on form filled in as the benches log on: the database's owner and the staff user, "admin"
// unless another is named.
inline void fillLogOn(TOracleLogonForm &logon, const QString &database, const QString &databasePassword,
                      const QString &staffPassword, const QString &staffUser = QStringLiteral("admin"))
{
  logon.OracleUsernameEdit->setText(QStringLiteral("dbadmin"));
  logon.OraclePasswordEdit->setText(databasePassword);
  logon.DatabaseCombo->setEditText(database);
  logon.SelvarUserNameEdit->setText(staffUser);
  logon.SelvarPasswordEdit->setText(staffPassword);
}
