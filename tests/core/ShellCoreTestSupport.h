// The test databases of this folder and a data module installed as the program's one.
#pragma once

#include "core/MainDataModule.h"
#include "tests/support/Printers.h"
#include "tests/support/db/TestDatabase.h"

#include <QString>
#include <gtest/gtest.h>

namespace shellcoretest {

// The password of the test databases' dbadmin account.
inline QString TestPassword()
{
  return testsupport::TTestDatabase::Password();
}

using testsupport::TTestDatabase;

// A test with its own data module as MainDM.
class MainDMTest : public testing::Test {
protected:
  MainDMTest() { MainDM = &Module; }
  ~MainDMTest() override { MainDM = nullptr; }

  TMainDM Module;
};

} // namespace shellcoretest
