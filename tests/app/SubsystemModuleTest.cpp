#include "shell/SubsystemModule.h"
#include "core/DialogRegistry.h"
#include "core/PermissionImportServices.h"
#include "core/ServiceRegistry.h"
#include "core/SubsystemLoader.h"
#include "core/UserServices.h"
#include "shell/NodeDispatch.h"

#include <gtest/gtest.h>

namespace {

using namespace NodeDispatch;

// This test program is built as the tool is: the subsystems are not linked in, and the program
// loads their module as the tool does, at the first look-up of a dialog class or service. Every
// dialog the trees and their Add commands open is then found, and the services the log-on and the
// menus ask for are installed.
TEST(SubsystemModuleTest, TheFirstLookUpLoadsEverySubsystemFromTheModule)
{
  SetSubsystemLoader(LoadSubsystemModule);
  EXPECT_TRUE(ServiceInstalled<IUserManagerMaker>());
  EXPECT_TRUE(ServiceInstalled<IPermissionImportMaker>());
  int dialogs = 0;
  for (const TTable table : {TTable::GlobalDispatch, TTable::GlobalAdd, TTable::OpacDispatch,
                             TTable::CatalogingDispatch, TTable::CirculationDispatch, TTable::CirculationAdd,
                             TTable::AcquisitionsDispatch, TTable::AcquisitionsAdd, TTable::AsrDispatch})
    for (const TDispatchRow &row : Rows(table)) {
      if (row.Opening != TOpening::Dialog)
        continue;
      ++dialogs;
      bool found = !row.ClassName.isEmpty() && TDialogRegistry::Instance().FindClass(row.ClassName);
      for (const QString &key : row.Keys)
        found = found || TDialogRegistry::Instance().Contains(key);
      EXPECT_TRUE(found) << row.ClassName.toStdString() << " "
                         << row.Keys.join(QLatin1Char(' ')).toStdString();
    }
  EXPECT_GT(dialogs, 100);
  // What the File menu opens by its class.
  EXPECT_TRUE(TDialogRegistry::Instance().FindClass(QStringLiteral("TCPMainFormDlg")));
  SetSubsystemLoader({});
}

} // namespace
