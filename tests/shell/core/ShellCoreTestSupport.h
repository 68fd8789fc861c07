// Databases made from the repository's schema for the tests of this folder, and a data module
// installed as the program's one.
#pragma once

#include "shell/core/MainDataModule.h"
#include "tests/support/Printers.h"

#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class TOracleSession;

namespace shellcoretest {

// The password of the test databases' dbadmin account.
QString TestPassword();

// A fresh copy of a database made once per test program from schema/, in a temporary folder that
// goes with the object.
class TTestDatabase {
public:
  explicit TTestDatabase(const QString &name = QStringLiteral("quarnell.db"));
  const QString &Path() const { return FPath; }
  // Sets the session's log-on entries to this database and logs on.
  void LogOn(TOracleSession &session) const;

private:
  QTemporaryDir FDir;
  QString FPath;
};

// A test with its own data module as MainDM.
class MainDMTest : public testing::Test {
protected:
  MainDMTest() { MainDM = &Module; }
  ~MainDMTest() override { MainDM = nullptr; }

  TMainDM Module;
};

} // namespace shellcoretest
