// Lists of fields in one string, separated by a one-character delimiter (comma lists of numbers,
// translation pairs), and the character tests of the key filters.
//
// A string with k delimiters has k + 1 fields; two adjacent delimiters enclose an empty field and
// the empty string is one empty field. Fields are numbered from 1. The texts are the bytes of the
// record's subfields.
#pragma once

#include <QByteArray>
#include <QChar>

namespace StringWizardUnit {

int FieldCount(const QByteArray &text, char delimiter);
// The empty string when there is no field N.
QByteArray GetField(const QByteArray &text, char delimiter, int n);
QByteArray GetFirstField(const QByteArray &text, char delimiter);
QByteArray GetLastField(const QByteArray &text, char delimiter);
// Text with field N replaced; Text itself when there is no field N.
QByteArray SetField(const QByteArray &text, char delimiter, int n, const QByteArray &newText);
QByteArray SetFirstField(const QByteArray &text, char delimiter, const QByteArray &newText);
// Text with NewText inserted as a field before field N, or after it when After is true. An empty
// field next to the insertion point takes NewText in place of a new field (before field N: field N
// itself when it is empty and not the last; after it: field N when it is empty and not the first).
// Text itself when there is no field N or NewText is empty.
QByteArray InsertField(const QByteArray &newText, const QByteArray &text, char delimiter, bool after, int n);
// Text without field N and the delimiter before it (for the first field, the one after it).
// Text itself when there is no field N.
QByteArray DeleteField(const QByteArray &text, char delimiter, int n);
// Text with field From moved to position To; the other fields keep their order, empty ones
// included. Text itself unless From and To differ and both are fields of Text.
QByteArray MoveField(const QByteArray &text, char delimiter, int from, int to);

int CharCount(const QByteArray &text, char character);
bool ContainsChar(const QByteArray &text, char character);
// 0 to 9.
bool IsDigit(QChar character);
// The ASCII letters only.
bool IsLetter(QChar character);
bool IsAlphaNumeric(QChar character);

} // namespace StringWizardUnit
