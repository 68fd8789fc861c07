// The patron dialogs opened from their tree nodes in the main window on a copy of the demo
// database, with the general data module whose messages they show.
#pragma once

#include "foundation/GeneralModule.h"
#include "tests/support/dialogs/DemoMainWindow.h"

class TPatronsDialogTest : public TDemoMainWindowTest {
protected:
  TGeneralDataModule General;
};

// The demo rows' audit line.
inline const QString DemoModified =
    QStringLiteral("Last modified at 1/15/2026 10:30:00 AM by Demo Administrator");
