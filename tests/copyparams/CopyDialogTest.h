// The Parameter Copy Utility opened from File > Copy Parameters of the main window on the demo
// database.
#pragma once

#include "copyparams/CPMainForm.h"
#include "tests/support/dialogs/DemoMainWindow.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <functional>

class TCopyDialogTest : public TDemoMainWindowTest {
protected:
  // File > Copy Parameters; `drive` gets the shown dialog, which is closed after it.
  void openCopyDialog(const std::function<void(TCPMainFormDlg &)> &drive)
  {
    if (!MainDM->AppLoggedOn)
      connectAdmin();
    bool shown = false;
    testsupport::Scripted().AnswerModal([&](TForm &form) {
      shown = true;
      auto &dialog = dynamic_cast<TCPMainFormDlg &>(form);
      EXPECT_EQ(Form->CopyParametersForm(), &dialog);
      drive(dialog);
      dialog.Close();
    });
    Form->CopyParametersMainMenuItem->trigger();
    EXPECT_TRUE(shown);
  }
};
