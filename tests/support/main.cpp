// The main of every test program: an offscreen QApplication and a private configuration folder,
// so no test touches the user's real configuration.
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class ModalGuardListener : public testing::EmptyTestEventListener {
  void OnTestEnd(const testing::TestInfo &) override { testsupport::runModalGuard(); }
};

}  // namespace

int main(int argc, char **argv)
{
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");

  QTemporaryDir configDir;
  if (!configDir.isValid())
    return 2;
  qputenv("QUARNELL_CONFIG_DIR", configDir.path().toUtf8());
  // The desktop's folders too (the documents folder among them) are the test program's own.
  qputenv("XDG_CONFIG_HOME", (configDir.path() + QStringLiteral("/xdg")).toUtf8());
  testsupport::setDocumentsFolder(configDir.path() + QStringLiteral("/Documents"));

  QApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  testing::UnitTest::GetInstance()->listeners().Append(new ModalGuardListener);
  return RUN_ALL_TESTS();
}
