/*
 * Runs the real set-up program as a separate process and checks which Oracle home it leaves in the
 * two client keys of the registry. Each case clears the client's entries, writes its own starting
 * home if it has one, runs the program and reads both keys back. The program has to be built
 * already, since it is looked up in the build folder beside the tests.
 */
#include "platform/registry/Registry.h"
#include "tests/support/OracleClientInstallation.h"
#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString clientKeys[] = {testsupport::OracleClient11gKey, testsupport::OracleHome0Key};

// The set-up program of this build (tests/app/ and app/ lie side by side in the build folder).
QString setupProgram()
{
  return QDir::cleanPath(QCoreApplication::applicationDirPath() +
                         QStringLiteral("/../../app/quarnell_setup"));
}

// A missing key gives an empty string. No case expects an empty home, so a key that was not
// written fails the comparison.
QString oracleHomeOf(const QString &key)
{
  TRegistry registry(KEY_READ);
  registry.SetRootKey(HKEY_LOCAL_MACHINE);
  return registry.OpenKeyReadOnly(key) ? registry.ReadString(QStringLiteral("ORACLE_HOME")) : QString();
}

// Runs the set-up program on this test's configuration folder.
void runSetup()
{
  // A failed assertion leaves only this function. The caller goes on and compares the keys all the
  // same.
  QProcess setup;
  setup.start(setupProgram(), QStringList());
  ASSERT_TRUE(setup.waitForFinished(30000));
  ASSERT_EQ(setup.exitCode(), 0) << setup.readAllStandardError().toStdString();
}

// The prefix the set-up program's build gives the client: the folder above the program's.
QString setupPrefix()
{
  // For build/app/quarnell_setup the first step gives build/app and the second build.
  return QDir::cleanPath(QFileInfo(setupProgram()).absolutePath() + QStringLiteral("/.."));
}

void touch(const QString &path)
{
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

TEST(Setup, PointsTheClientKeysAtThisBuildUnlessTheyNameARealClient)
{
  QTemporaryDir folder;
  // What tells the two folders apart is the file put in each: app/quarnell marks a build, whose
  // home is replaced, and bin/oci.dll a real client, whose home is kept. The folder of the third
  // case is never created.
  const QString otherBuild = folder.filePath(QStringLiteral("other-clone/build"));
  touch(otherBuild + QStringLiteral("/app/quarnell"));
  const QString realClient = folder.filePath(QStringLiteral("oracle/client"));
  touch(realClient + QStringLiteral("/bin/oci.dll"));

  struct Case {
    const char *name;
    QString before; // empty: no keys at all
    QString after;
  };
  const Case cases[] = {
      {"no keys", QString(), setupPrefix()},
      {"keys of another build", otherBuild, setupPrefix()},
      {"keys of a build that is gone", folder.filePath(QStringLiteral("removed/build")), setupPrefix()},
      {"keys of a real client installation", realClient, realClient},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Clears what the case before left behind, or "no keys" would not start without keys on a
    // machine that has some.
    testsupport::removeOracleClient();
    if (!c.before.isEmpty()) {
      testsupport::setOracleClientValue(testsupport::OracleAllHomesKey, QStringLiteral("LAST_HOME"),
                                        QStringLiteral("0"));
      for (const QString &key : clientKeys) {
        testsupport::setOracleClientValue(key, QStringLiteral("NLS_LANG"),
                                          QStringLiteral("AMERICAN_AMERICA.WE8ISO8859P1"));
        testsupport::setOracleClientValue(key, QStringLiteral("ORACLE_HOME"), c.before);
      }
    }
    runSetup();
    for (const QString &key : clientKeys)
      EXPECT_EQ(oracleHomeOf(key), c.after) << key.toStdString();
  }
  // Only the home is pointed elsewhere: a character set chosen before stays.
  TRegistry registry(KEY_READ);
  registry.SetRootKey(HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(registry.OpenKeyReadOnly(testsupport::OracleClient11gKey));
  EXPECT_EQ(registry.ReadString(QStringLiteral("NLS_LANG")), "AMERICAN_AMERICA.WE8ISO8859P1");
}

} // namespace
