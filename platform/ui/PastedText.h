// A paste goes past the filters that see typed keys: what is pasted into an edit whose keys a
// filter refuses is held to the same filter here. A paste (Ctrl+V, Shift+Insert, the context
// menu's Paste, a drop, the selection pasted with the middle button) whose text holds a character
// the filter refuses is refused whole, and the refusal is told as the refused key is told (a beep,
// a message or nothing). ui::OnKeyPress and ui::RefuseFractions hold the pastes of the edits they
// filter; an edit that filters its keys otherwise gives its rule with HoldPastes.
#pragma once

#include <QChar>
#include <QString>
#include <functional>

class QLineEdit;
class QWidget;

namespace ui {

// Answers whether one character of a pasted text is refused, after telling it as a typed key is
// told.
using TRefusesCharacter = std::function<bool(QChar c)>;

// Holds the pastes into a line edit or a multi-line edit to the rule (any other widget is left as
// it is). An edit may have several rules: those given later are asked first about each character,
// as the key filters installed later see a key first, and the first refusal ends the asking.
void HoldPastes(QWidget *edit, TRefusesCharacter refuses);

// A multi-line edit whose Enter key starts no line (it is refused or presses a button) takes no
// pasted line break either: such a paste is refused, as silently as Enter.
void RefusePastedLineBreaks(QWidget *memo);

// Whether the edit's rules take the text; the refusal is told. True for an edit without rules.
bool TakesPaste(QWidget *edit, const QString &text);

// Pastes the clipboard's text into the edit as its own Paste does, held to its rules (an Edit
// menu's Paste).
void Paste(QLineEdit *edit);

} // namespace ui
