// The main of every test program: an offscreen QApplication and a private configuration folder,
// so no test touches the user's real configuration.
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class ModalGuardListener : public testing::EmptyTestEventListener {
  void OnTestEnd(const testing::TestInfo &) override { testsupport::runModalGuard(); }
};

}  // namespace

int main(int argc, char **argv)
{
  QTemporaryDir configDir;
  if (!configDir.isValid())
    return 2;
  // Offscreen, on a screen of 1024 x 768: the least screen every dialog must fit.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || qgetenv("QT_QPA_PLATFORM") == "offscreen") {
    QFile screens(configDir.filePath(QStringLiteral("screens.json")));
    if (!screens.open(QIODevice::WriteOnly) ||
        screens.write(R"({"screens": [{"name": "Test", "x": 0, "y": 0, "width": 1024, "height": 768,)"
                      R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})") < 0)
      return 2;
    screens.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + screens.fileName().toLocal8Bit());
  }
  qputenv("QUARNELL_CONFIG_DIR", configDir.path().toUtf8());
  // The desktop's folders too (the documents folder among them) are the test program's own.
  qputenv("XDG_CONFIG_HOME", (configDir.path() + QStringLiteral("/xdg")).toUtf8());
  testsupport::setDocumentsFolder(configDir.path() + QStringLiteral("/Documents"));

  QApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  testing::UnitTest::GetInstance()->listeners().Append(new ModalGuardListener);
  return RUN_ALL_TESTS();
}
