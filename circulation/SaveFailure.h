// How the circulation records tell the user that a save of theirs failed: a beep and an error box.
#pragma once

#include <QString>

// Beeps and shows the text in an error box with an OK button.
void ReportSaveFailure(const QString &text);
// The general data module's "Database was not updated", translated.
QString DbNotUpdatedText();
// The general data module's message component in the current language; the English text while
// the module does not exist.
QString GeneralModuleText(const char *component, const char *english);
