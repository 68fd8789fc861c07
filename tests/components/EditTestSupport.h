// Helpers of the edit tests: the edit's text with its caret or selection marked, and typing.
#pragma once

#include <QLineEdit>
#include <QString>
#include <QWidget>
#include <string>

// The text with the caret as "|" or the selection in brackets: "12.|50", "1[2.5]0".
QString Marked(const QLineEdit &edit);
// Puts the caret or selection where the marked text says; the text itself must already match.
void Mark(QLineEdit &edit, const QString &marked);
// "Del", "BS", "Esc", "Ctrl+A", or the characters typed one by one.
void Type(QWidget *w, const std::string &key);
