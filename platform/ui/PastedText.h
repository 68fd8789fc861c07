// A paste goes past the filters that see typed keys: what is pasted into an edit whose keys a
// filter refuses is held to the same filter here. A paste (Ctrl+V, Shift+Insert, the context
// menu's Paste, a drop, the selection pasted with the middle button) whose text holds a character
// the filter refuses is refused whole, and the refusal is told as the refused key is told (a beep,
// a message or nothing). ui::OnKeyPress and ui::RefuseFractions hold the pastes of the edits they
// filter; an edit that filters its keys otherwise may give its rule with HoldPastes. Whatever rules
// an edit has, a paste into a line edit is also put to the filters of its keys themselves, as the
// keys that type it (HoldEveryPaste): no filter of keys is passed by a paste. Nor does a paste bring
// in a character that typing never enters: typing enters printable characters, formatting ones (a
// joiner, a direction mark) and those of private use, as a key's text or an input method brings
// them, and into a multi-line edit line breaks (where Enter starts a line: RefusePastedLineBreaks)
// and a tab where Tab types one. A paste holding a control character, a lone half of a surrogate
// pair, an unassigned code point, or a line break or a tab where typing enters none (any line edit,
// the edit of a combo box too) is refused whole with a beep.
#pragma once

#include <QChar>
#include <QString>
#include <functional>

class QEvent;
class QLineEdit;
class QWidget;

namespace ui {

// Answers whether one character of a pasted text is refused, after telling it as a typed key is
// told.
using TRefusesCharacter = std::function<bool(QChar c)>;

// Holds the pastes into every line edit and multi-line edit of the program to the filters of their
// keys, whatever kind of filter they have: each character of a paste into a line edit is put to its
// filters as the key that types it, and a paste holding one they refuse is refused whole (the edits
// of combo and spin boxes are held by their boxes). A form does it when it is made; HoldPastes too.
void HoldEveryPaste();

// Whether the key is one of a paste's characters put to the filters of an edit's keys: a filter
// that gave its rule with HoldPastes lets it pass, as its rule was asked about the character.
bool IsPastedKey(const QEvent *event);

// Holds the pastes into a line edit or a multi-line edit to the rule (any other widget is left as
// it is). An edit may have several rules: those given later are asked first about each character,
// as the key filters installed later see a key first, and the first refusal ends the asking.
void HoldPastes(QWidget *edit, TRefusesCharacter refuses);

// A multi-line edit whose Enter key starts no line (it is refused or presses a button) takes no
// pasted line break either: such a paste is refused, as silently as Enter.
void RefusePastedLineBreaks(QWidget *memo);

// Whether the edit's rules and the filters of its keys take the text; the refusal is told.
bool TakesPaste(QWidget *edit, const QString &text);

// Pastes the clipboard's text into the edit as its own Paste does, held to its rules (an Edit
// menu's Paste).
void Paste(QLineEdit *edit);

// An edit that makes its text its own way of the keys typed (an amount typed into fixed decimals)
// takes a paste its own way too: whichever way a paste comes (the keys, the context menu, the
// middle button, an Edit menu's Paste), what its rules take is handed to `type`, which types it, in
// place of the edit's own paste. Such an edit takes no drops, which land where the mouse leaves them.
void TypePastes(QLineEdit *edit, std::function<void(const QString &text)> type);

// An edit that makes its text of the person's keys its own way (setting the text it computes) notes
// that text as typed, as a line edit notes what is typed into it: a way out of its form asks before
// it drops it (TForm::ControlsChanged, Forms.cpp).
void NoteTyped(QLineEdit *edit);

} // namespace ui
