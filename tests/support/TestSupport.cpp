/*
 * Gives test programs their folders from environment variables, and helpers for deferred deletion,
 * window activation and the modal check. The check is a replaceable function, so this code needs
 * no knowledge of who installs it.
 */
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QTest>
#include <QWidget>

namespace testsupport {

namespace {
// Created at first use, so a guard can be set even during static initialization.
ModalGuard &modalGuard()
{
  static ModalGuard guard;
  return guard;
}
}  // namespace

QString configFolder() { return qEnvironmentVariable("QUARNELL_CONFIG_DIR"); }

void setDocumentsFolder(const QString &folder)
{
  const QString configHome = QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME"));
  QDir().mkpath(configHome);
  QFile dirs(QDir(configHome).filePath(QStringLiteral("user-dirs.dirs")));
  if (dirs.open(QIODevice::WriteOnly | QIODevice::Truncate))
    dirs.write("XDG_DOCUMENTS_DIR=\"" + folder.toLocal8Bit() + "\"\n");
}

QString sourceFolder()
{
  // CTest passes it to every test; a test program started by hand needs it set.
  return qEnvironmentVariable("QUARNELL_SOURCE_DIR");
}

void processDeferredDeletes()
{
  // processEvents() does not deliver deferred deletes, so they are sent explicitly; the null
  // receiver covers all objects.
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
  // Calling an empty std::function would throw.
  if (modalGuard())
    modalGuard()();
}

}  // namespace testsupport
