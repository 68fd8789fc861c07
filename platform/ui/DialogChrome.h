// The controls every dialog makes, built in one call each: buttons from their kind and the row
// they stand in, edits, check boxes, combo boxes, rows of captioned controls and key-press
// handlers. Each control keeps the name the dialog gives it (translation, help and tests find it
// by that name).
#pragma once

#include "platform/ui/Forms.h"

#include <QKeyCombination>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <initializer_list>

class QCheckBox;
class QComboBox;
class QFormLayout;
class QHBoxLayout;
class QKeyEvent;
class QLineEdit;
class QPlainTextEdit;

namespace ui {

// What a button does in its dialog's button row. A dialog has one default button (Enter), its
// Save or OK; every other button of the row (Add, Delete, Help, Up, ...) is a plain one.
enum class TButtonKind {
  Ok,      // the default button; the dialog closes with mrOk unless its click resets the result
  Default, // the default button; its click closes the dialog when it is done
  Cancel,  // Esc; the dialog closes with mrCancel
  Plain,   // neither Enter nor Esc: its click alone runs
};

// A button of the kind; `onClick` runs before the dialog closes with the button's result.
TButton *Button(QWidget *parent, const char *name, const QString &caption, TButtonKind kind,
                std::function<void()> onClick = {}, int helpContext = 0);

// The row of buttons below a dialog's controls: the buttons on the right, in the order given.
QHBoxLayout *ButtonRow(std::initializer_list<QWidget *> buttons);

// A line edit showing `text` that takes at most `maxLength` characters (0: any number): typing
// stops at the limit and a longer paste is cut to it, but a text the program sets is shown whole
// (`TTextLimit`, TextLimit.h). No edit is limited with QLineEdit::setMaxLength, which cuts a
// stored value as it is shown.
QLineEdit *Edit(QWidget *parent, const char *name, int maxLength = 0, const QString &text = {});

// A line edit that takes digits only, at most `maxDigits` of them (0: any number), and is wide enough
// to show them, showing `text`; a longer value the program sets is shown whole. Typing or pasting a value
// above the largest whole number the program holds (2147483647) is refused.
QLineEdit *DigitsEdit(QWidget *parent, const char *name, int maxDigits = 0, const QString &text = {});

// A multi-line edit that keeps at most `maxLength` characters (0: any number): typing stops at the
// limit and a longer paste is cut to it.
QPlainTextEdit *Memo(QWidget *parent, const char *name, int maxLength = 0);

// A drop-down list of fixed items, chosen by index.
QComboBox *Combo(QWidget *parent, const char *name, const QStringList &items);

// A check box with its caption, and its help context when one is given.
QCheckBox *Check(QWidget *parent, const char *name, const QString &caption = {}, int helpContext = 0);

// The rows of captioned controls of a page or group box: each row a caption beside its control,
// or one control across the row (a check box). A row answers its control, so that a control is
// made, placed and bound in one line:
//   Bindings.AddNumeric(rows.Row("Period", ui::DigitsEdit(page, "PeriodEdit", 4)), 143);
class TFormRows {
public:
  explicit TFormRows(QWidget *parent);

  // The caption's label gets `labelName` when one is given.
  template <class T> T *Row(const QString &caption, T *control, const char *labelName = nullptr)
  {
    addRow(caption, control, labelName);
    return control;
  }
  template <class T> T *Row(T *control)
  {
    addRow(control);
    return control;
  }
  QFormLayout *Layout() const { return FLayout; }

private:
  void addRow(const QString &caption, QWidget *control, const char *labelName);
  void addRow(QWidget *control);

  QWidget *FParent;
  QFormLayout *FLayout;
};

// A key filter: runs `handler` for every key pressed in `widget` that types a character
// (TypesCharacter, KeyRefusal.h), before the widget sees the key; a handler that answers true refuses the
// character. Editing keys, the dialog's keys and shortcuts never reach it: they do in the widget
// what they do in any other. The handler goes with the widget. In a line edit or a multi-line edit
// a paste is held to the handler too (PastedText.h): each character of the pasted text is handed
// to it as the key that types it, and a paste of a character it refuses is refused whole.
void OnKeyPress(QWidget *widget, std::function<bool(QKeyEvent *event)> handler);

// Binds keys of `widget` to what they do there (Enter going on to the next field, Ctrl+Left adding
// the selected entries): `handler` runs for each of the keys named, pressed with exactly the
// modifiers named (the keypad's aside), before the widget sees it; a handler that answers true has
// done what the key does, and the key goes no further. No other key reaches the handler.
void OnKeys(QWidget *widget, std::initializer_list<QKeyCombination> keys,
            std::function<bool(QKeyEvent *event)> handler);
// The keys bound in the widget with OnKeys.
QList<QKeyCombination> BoundKeys(const QWidget *widget);

} // namespace ui
