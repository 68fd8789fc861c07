#include "platform/ui/PrintSupport.h"

#include "platform/rtl/Exception.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

namespace ui {

namespace {

const QString ModuleFile = QStringLiteral("libquarnell_print.so");

// The module beside the program; a program of the build tree that stands elsewhere (a test, a
// benchmark) takes it where the build put it.
IPrintSupport *loadPrintSupport()
{
  QStringList tried;
  QString errors;
  for (const QString &path : {QDir(QCoreApplication::applicationDirPath()).filePath(ModuleFile),
                              QStringLiteral(QUARNELL_PRINT_MODULE)}) {
    if (tried.contains(path))
      continue;
    tried << path;
    QLibrary module(path);
    if (auto *entry = reinterpret_cast<QuarnellPrintSupportEntry *>(module.resolve("quarnellPrintSupport")))
      return entry();
    errors += QLatin1Char('\n') + module.errorString();
  }
  throw Exception(QStringLiteral("The print support could not be loaded:") + errors);
}

} // namespace

IPrintSupport &PrintSupport()
{
  static IPrintSupport *const support = loadPrintSupport();
  return *support;
}

} // namespace ui
