// Texts the dialogs of this subsystem share: the messages of the general data module and the
// last-modified line of a parameter row.
#pragma once

#include "core/LastModified.h"

#include <QString>

class TGeneralDataModule;
class TMessageString;

// The message of the general data module in the current language; empty while the module does
// not exist (a save failure then shows the error's own text).
QString GeneralMessage(TMessageString *TGeneralDataModule::*message);
