/*
 * Holds one program-wide maker of permission importers: registering replaces the one before, each
 * create call runs it anew, and creating while none is set raises an exception.
 */
#include "core/PermissionImportServices.h"

#include "platform/rtl/Exception.h"

namespace {

TPermissionImportCreator &creator()
{
  static TPermissionImportCreator installed;
  return installed;
}

} // namespace

void RegisterPermissionImportCreator(TPermissionImportCreator value)
{
  creator() = std::move(value);
}

bool PermissionImportInstalled()
{
  return static_cast<bool>(creator());
}

std::unique_ptr<IPermissionImport> CreatePermissionImport()
{
  if (!creator())
    throw Exception(QStringLiteral("No permission import is installed."));
  return creator()();
}
