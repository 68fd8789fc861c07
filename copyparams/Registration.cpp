/*
 * Adds one form class to the single dialog registry when called.
 */
#include "copyparams/Registration.h"

#include "copyparams/CPMainForm.h"
#include "core/DialogRegistry.h"

void RegisterCopyParamsSubsystem()
{
  TDialogRegistry::Instance().RegisterClass(FormClassOf<TCPMainFormDlg>());
}
