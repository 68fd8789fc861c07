// Key filters of a list pane's text columns.
#pragma once

#include <QString>

class TListPane;

// The column's editor takes only the characters of `accepted` (and editing keys); any other
// printable key is dropped. Call after SetColumns.
void AcceptOnlyKeys(TListPane &pane, int column, const QString &accepted);

inline const QString DigitKeys = QStringLiteral("0123456789");
