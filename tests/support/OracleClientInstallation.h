// The Oracle client installation that the start-up check and the character-set check read: keys
// under HKEY_LOCAL_MACHINE of the registry stand-in, and the program's folder on the PATH. The
// client layer is part of the program, so the installation prefix is the folder above the
// program's ("<ORACLE_HOME>\bin" is the program's folder).
#pragma once

#include <QString>

namespace testsupport {

// The client keys, each with NLS_LANG and ORACLE_HOME.
inline const QString OracleClient11gKey = QStringLiteral("\\Software\\Oracle\\KEY_OraClient11g_home1");
inline const QString OracleAllHomesKey = QStringLiteral("\\Software\\Oracle\\ALL_HOMES");
inline const QString OracleHome0Key = QStringLiteral("\\Software\\Oracle\\HOME0");

// The installation prefix of the running program.
QString oracleHome();

// Writes the keys that are missing (the 11g key, ALL_HOMES with LAST_HOME = "0" and HOME0, each with
// NLS_LANG = "AMERICAN_AMERICA.AL32UTF8" and ORACLE_HOME = the prefix) and puts the program's folder
// on the PATH when it is not there. HKEY_LOCAL_MACHINE is read-only again afterwards.
void installOracleClient();

// Removes every key of HKEY_LOCAL_MACHINE (the client's are all that is kept there); the PATH stays.
void removeOracleClient();

// Sets a string value of a key under HKEY_LOCAL_MACHINE (creating the key); an empty value
// deletes the value.
void setOracleClientValue(const QString &key, const QString &name, const QString &value);

} // namespace testsupport
