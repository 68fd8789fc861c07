// Key filters of a list pane's text columns.
#pragma once

#include <QString>

class TListPane;

// The column's editor takes only the characters of `accepted` (and editing keys); any other
// printable key is dropped. Call after SetColumns.
void AcceptOnlyKeys(TListPane &pane, int column, const QString &accepted);
// The column's editor refuses a text holding a delimiter of a MARC record (0x1D, 0x1E, 0x1F), typed
// or pasted: the column's text ends up in a field of a record, where one would read back as another
// subfield or field. Call after SetColumns.
void RefuseRecordDelimiters(TListPane &pane, int column);

inline const QString DigitKeys = QStringLiteral("0123456789");
