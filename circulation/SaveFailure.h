// How the circulation records tell the user that a save of theirs failed: a beep and an error box.
#pragma once

#include <QString>

// Beeps and shows the text in an error box with an OK button.
void ReportSaveFailure(const QString &text);
// The general data module's "Database was not updated", translated.
QString DbNotUpdatedText();
