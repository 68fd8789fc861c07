// Changing any dialog as a person does, for the checks over every dialog: a text cell of a list
// pane, or a control that holds an option (a check box, a radio button, a combo box, a spin box, an
// edit or a memo), and the button that stores it.
#pragma once

#include "core/ListPane.h"
#include "platform/ui/Forms.h"
#include "tests/support/db/TestDatabase.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

class QPushButton;
class QWidget;

namespace testsupport {

// A value as an SQL literal: a whole number as it is, anything else quoted.
QString SqlLiteral(const QVariant &value);
// A changed text of a cell, of the same length and kind, so that a code keeps its form: its last
// character replaced, a digit by a digit and a letter by a letter of its case.
QString ChangedText(const QString &text);
// The text typed over an edit's text to change it: its last character replaced (a digit by a
// digit, a letter by a letter of its case), a letter or digit in an empty edit. Never the text
// ChangedText gives, so that it differs from another workstation's change too.
QString TypedText(const QString &text, bool digits);
// Another workstation's change of a text: its last character replaced as by neither ChangedText
// nor TypedText, so that a save that writes the user's change over it is seen.
QString ElsewhereText(const QString &text);

// A text cell of a list pane's row changed to Text, and the condition that finds its row in the
// pane's table whether it holds the old text or the new one.
struct TCellChange {
  int Row;
  int Column;
  QString Field;
  QString Text;
  QString Table;
  QString Name;  // the cell's column in the table
  QString Where; // the condition

  QString Select() const { return "select " + Name + " from " + Table + Where; }
  QString Update() const { return "update " + Table + " set " + Name + " = " + SqlLiteral(Text) + Where; }
};

// The table a list pane reads and writes: its own, else its source's; "" when it has none.
QString PaneTable(const TListPane &pane);
// A change of the pane's text cell (row r, column c) to a text no row of the table holds, if the
// row is found in the table by the cell alone (its old or new text), else with a key of the row;
// none for a cell of another kind, an empty one, one showing its field otherwise (a code by its
// name) or one whose row cannot be told apart. Read on the database's own session.
std::optional<TCellChange> CellChange(const TTestDatabase &database, TForm &form, const TListPane &pane,
                                      const QString &table, int r, int c);

// The controls a person changes to change an option: a check box, a radio button not chosen, a
// combo box of several items, an edit or a memo, a spin box; shown and enabled, and not part of a
// list's grid.
QList<QPointer<QWidget>> OptionControls(TForm &form);
// Changes the control as a person does (a radio button already chosen by choosing another of its
// group); false when it cannot be changed (an edit or a spin box that refuses the change). The
// event loop runs after it.
bool ChangeControl(QWidget *control);

// A control's place in its form, the same in every opening of the dialog: the kinds, names and
// positions among like siblings of it and its parents up to the form.
QString ControlPath(const QWidget &form, const QWidget &control);
// The control at the place in the form; null when the form has none there.
QWidget *ControlAtPath(QWidget &form, const QString &path);
// A control as a report names it: its name, else its kind, with its caption where it has one.
QString ControlName(const QWidget &control);
// What a control shows, to be put back: a check box's state, the radio button chosen among its
// group, a box's item, a spin box's, an edit's or a memo's text; by their places in the form, so
// that it is put back in another opening of the dialog too.
struct TShownState {
  QString Control;
  QString Chosen; // a radio button: the place of the one chosen in its group
  QVariant Value;
};
TShownState ShownStateOf(const QWidget &form, QWidget *control);
// Puts it back as a person does (a click, an item chosen, the text typed over); false when the
// control is not shown and enabled.
bool PutBackShown(QWidget &form, const TShownState &state);

// The button captioned "Add" beside the control (a child of the same widget) that takes the
// control's text into a list, as a name list's edit has; shown and enabled; null when there is none.
QPushButton *AddButtonBeside(QWidget *control);

// The button that stores the dialog: "Save", else "OK"; shown and enabled; null when it has none.
QPushButton *SaveButton(TForm &form);

} // namespace testsupport
