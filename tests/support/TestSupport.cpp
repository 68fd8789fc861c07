#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QTest>
#include <QWidget>

namespace testsupport {

namespace {
ModalGuard &modalGuard()
{
  static ModalGuard guard;
  return guard;
}
}  // namespace

QString configFolder() { return qEnvironmentVariable("QUARNELL_CONFIG_DIR"); }

QString sourceFolder()
{
  // CTest passes it to every test; a test program started by hand needs it set.
  return qEnvironmentVariable("QUARNELL_SOURCE_DIR");
}

void processDeferredDeletes()
{
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

bool showActive(QWidget *widget)
{
  widget->show();
  QApplication::setActiveWindow(widget);
  widget->activateWindow();
  return QTest::qWaitForWindowActive(widget);
}

void setModalGuard(ModalGuard guard) { modalGuard() = std::move(guard); }

void runModalGuard()
{
  if (modalGuard())
    modalGuard()();
}

}  // namespace testsupport
