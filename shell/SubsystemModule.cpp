#include "shell/SubsystemModule.h"

#include "platform/rtl/Exception.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

namespace {

const QString ModuleFile = QStringLiteral("libquarnell_subsystems.so");

} // namespace

// The module beside the program; a program of the build tree that stands elsewhere (a test, a
// benchmark) takes it where the build put it.
void LoadSubsystemModule()
{
  QStringList tried;
  QString errors;
  for (const QString &path : {QDir(QCoreApplication::applicationDirPath()).filePath(ModuleFile),
                              QStringLiteral(QUARNELL_SUBSYSTEMS_MODULE)}) {
    if (tried.contains(path))
      continue;
    tried << path;
    QLibrary module(path);
    // Every symbol bound now: a module that does not fit the program fails here, not in a dialog.
    module.setLoadHints(QLibrary::ResolveAllSymbolsHint);
    if (auto *entry =
            reinterpret_cast<QuarnellSubsystemsEntry *>(module.resolve(QUARNELL_SUBSYSTEMS_ENTRY))) {
      entry();
      return;
    }
    errors += QLatin1Char('\n') + module.errorString();
  }
  throw Exception(QStringLiteral("The subsystems could not be loaded:") + errors);
}
