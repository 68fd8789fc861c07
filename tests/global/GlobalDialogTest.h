// The dialogs of the subsystem opened from their tree nodes in the main window on a copy of the
// demo database, with the general data module whose messages they show.
#pragma once

#include "foundation/GeneralModule.h"
#include "tests/support/dialogs/DemoMainWindow.h"

#include <QStringList>
#include <functional>

class TGlobalDialogTest : public TDemoMainWindowTest {
protected:
  explicit TGlobalDialogTest(const QStringList &testSchemaFiles = {}) : TDemoMainWindowTest(testSchemaFiles)
  {}

  TGeneralDataModule General;
};
