/*
 * Works out changes to what a dialog shows, makes them as clicks and typing would, and puts them
 * back. For a list cell, CellChange leaves the pane alone and answers a new text with a condition
 * that finds the row before and after a save. For other controls, OptionControls lists the
 * candidates and ChangeControl alters one. ShownStateOf has to be read before that change, since
 * PutBackShown restores just what it recorded. Controls are recorded by their path in the form,
 * not by pointer, so a state stays usable after its dialog is gone.
 */
#include "tests/support/dialogs/DialogChanges.h"

#include "core/ColumnWidths.h"
#include "core/QuarnellForm.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QValidator>

namespace testsupport {

namespace {

// The single number a query answers; -1 when it answers otherwise or fails (a field that is no
// column of the table).
int count(const TTestDatabase &database, const QString &sql)
{
  try {
    const QStringList rows = database.Rows(sql);
    return rows.size() == 1 ? rows.front().toInt() : -1;
  } catch (const std::exception &) {
    // CellChange wants exactly 0 or exactly 1, so -1 fails both tests: a query that cannot run
    // rejects the text or the key instead of ending the test.
    return -1;
  }
}

// Only these two integer types count. A double or a date is no number here, so it is neither tried
// as an id nor written unquoted.
bool isNumber(const QVariant &value)
{
  return value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong;
}

// Conditions that may find the row in its table, but for the column `name`: its primary key, one
// of its whole numbers (its id; not the writer's, which a save rewrites), or its texts.
QStringList rowKeys(const TTestDatabase &database, const QString &table, const TListRow &row, const QString &name)
{
  // The order matters, as CellChange takes the first key that leaves one row: the primary key,
  // then each whole number by itself, then all texts joined.
  QStringList keys;
  QStringList primary;
  for (const QString &column :
       database.Rows(QStringLiteral("select c.COLUMN_NAME from ALL_CONS_COLUMNS c, ALL_CONSTRAINTS k "
                                    "where k.TABLE_NAME = '%1' and k.CONSTRAINT_TYPE = 'P' and "
                                    "c.CONSTRAINT_NAME = k.CONSTRAINT_NAME order by c.POSITION")
                         .arg(table))) {
    const QVariant value = row.Fields.value(column);
    // The changed column is left out because the caller's cell condition covers it with both
    // texts. With a key of A and B and a change in B, only "A = 5" is kept here.
    if (column == name)
      continue;
    // A key column missing from the row's fields gives an invalid value, neither number nor text.
    // The whole primary key is then dropped, because a part of it could match several rows.
    if (!isNumber(value) && value.typeId() != QMetaType::QString) {
      primary.clear();
      break;
    }
    primary << column + " = " + SqlLiteral(value);
  }
  if (!primary.isEmpty())
    keys << primary.join(" and ");
  QStringList texts;
  for (auto field = row.Fields.begin(); field != row.Fields.end(); ++field) {
    if (field.key() == name || field.key() == QLatin1String("MODIFIED_BY"))
      continue;
    // Each number is a key of its own, so one that is no column spoils only itself. The texts form
    // a single condition that one false column would break, hence the look into ALL_TAB_COLUMNS
    // for each. Empty texts are left out, as Oracle takes '' for null, which = never matches.
    if (isNumber(field.value()))
      keys << field.key() + " = " + SqlLiteral(field.value());
    else if (field.value().typeId() == QMetaType::QString && !field.value().toString().isEmpty() &&
             count(database, QStringLiteral("select count(*) from ALL_TAB_COLUMNS where TABLE_NAME = '%1' and "
                                            "COLUMN_NAME = '%2'")
                                 .arg(table, field.key())) == 1)
      texts << field.key() + " = " + SqlLiteral(field.value());
  }
  if (!texts.isEmpty())
    keys << texts.join(" and ");
  return keys;
}

} // namespace

QString SqlLiteral(const QVariant &value)
{
  if (isNumber(value))
    return value.toString();
  // Quotes inside the text are doubled: O'Neil becomes 'O''Neil'.
  return "'" + value.toString().replace("'", "''") + "'";
}

QString ChangedText(const QString &text)
{
  // The text must not be empty, as back() needs a character. "AB12" becomes "AB19", and "AB19"
  // becomes "AB18". A last character that is neither a digit nor a lower-case letter takes the
  // capital branch, so "A-" becomes "AZ".
  const QChar last = text.back();
  const QChar mark = last.isDigit()   ? (last == u'9' ? u'8' : u'9')
                     : last.isLower() ? (last == u'z' ? u'y' : u'z')
                                      : (last == u'Z' ? u'Y' : u'Z');
  return text.chopped(1) + mark;
}

QString ElsewhereText(const QString &text)
{
  // Needs a text that is not empty. The marks 7/3, w/v and W/V share none with ChangedText (9/8,
  // z/y, Z/Y) or TypedText (5/6, q/r, Q/R), so the three results for one text always differ. Keep
  // the sets apart when changing one.
  const QChar last = text.back();
  const QChar mark = last.isDigit()   ? (last == u'7' ? u'3' : u'7')
                     : last.isLower() ? (last == u'w' ? u'v' : u'w')
                                      : (last == u'W' ? u'V' : u'W');
  return text.chopped(1) + mark;
}

QString TypedText(const QString &text, bool digits)
{
  // Unlike its two siblings this accepts an empty text, since an edit or memo may start out empty.
  if (text.isEmpty())
    return digits ? QStringLiteral("5") : QStringLiteral("Q");
  const QChar last = text.back();
  const QChar mark = last.isDigit()   ? (last == u'5' ? u'6' : u'5')
                     : last.isLower() ? (last == u'q' ? u'r' : u'q')
                                      : (last == u'Q' ? u'R' : u'Q');
  return text.chopped(1) + mark;
}

QString PaneTable(const TListPane &pane)
{
  return !pane.Table.isEmpty() ? pane.Table : pane.Source() ? pane.Source()->Table() : QString();
}

std::optional<TCellChange> CellChange(const TTestDatabase &database, TForm &form, const TListPane &pane,
                                      const QString &table, int r, int c)
{
  auto *dialog = dynamic_cast<TQuarnellForm *>(&form);
  const TListRow &row = pane.Row(r);
  const TListColumn &column = pane.Columns()[size_t(c)];
  const QString old = row.Fields.value(column.Field).toString();
  const QString name = column.Column.isEmpty() ? column.Field : column.Column;
  if (!dialog || column.Kind != TListColumnKind::Text || old.trimmed().isEmpty())
    return std::nullopt;
  // A cell showing its field otherwise (a code by its name) is typed as shown.
  if (!ColumnTextWidth(dialog->GetSession(), table, name) || (pane.TextOf && pane.TextOf(row, c) != old))
    return std::nullopt;
  const QString text = ChangedText(old);
  // Were the new text in another row already, the condition below could match that row too. A
  // failed count (-1) also ends here, for instance when the name is no column of the table.
  if (count(database, "select count(*) from " + table + " where " + name + " = " + SqlLiteral(text)) != 0)
    return std::nullopt; // the text another row holds
  // Both texts are listed, as in CODE in ('AB12', 'AB19'), so the same condition holds before and
  // after the save.
  const QString cell = QStringLiteral("%1 in (%2, %3)").arg(name, SqlLiteral(old), SqlLiteral(text));
  // The cell alone first: a save may give the row a new id (replacing the table) or columns of its
  // own (a sort form).
  for (const QString &key : QStringList{QString()} + rowKeys(database, table, row, name)) {
    const QString where = " where " + (key.isEmpty() ? cell : key + " and " + cell);
    // If two rows hold 'AB12', the cell alone counts 2 and the next key is tried, such as ID = 7
    // and CODE in ('AB12', 'AB19'). Only a count of exactly 1 is accepted.
    if (count(database, "select count(*) from " + table + where) == 1)
      return TCellChange{r, c, column.Field, text, table, name, where};
  }
  return std::nullopt;
}

QList<QPointer<QWidget>> OptionControls(TForm &form)
{
  // Guarded pointers, because changing one control can make a dialog delete others; a deleted one
  // then reads as null.
  QList<QPointer<QWidget>> controls;
  for (QWidget *widget : form.findChildren<QWidget *>()) {
    if (!widget->isVisibleTo(&form) || !widget->isEnabled())
      continue;
    bool inAList = false;
    // The walk starts at the parent, so a spin box or combo box is itself listed while the line
    // edit inside it is not. Without this the same option would be changed twice.
    for (QWidget *w = widget->parentWidget(); w && w != &form && !inAList; w = w->parentWidget())
      inAList = qobject_cast<TListPane *>(w) || qobject_cast<QAbstractItemView *>(w) ||
                qobject_cast<QComboBox *>(w) || qobject_cast<QAbstractSpinBox *>(w);
    if (inAList)
      continue;
    const auto *edit = qobject_cast<QLineEdit *>(widget);
    const auto *radio = qobject_cast<QRadioButton *>(widget);
    // Left out are controls where a change could do nothing or would not be an option: a chosen
    // radio button, a combo box with fewer than two items, a read-only edit or memo, and an edit
    // that hides its text.
    if (qobject_cast<QCheckBox *>(widget) || (radio && !radio->isChecked()) ||
        qobject_cast<QAbstractSpinBox *>(widget) ||
        (qobject_cast<QComboBox *>(widget) && static_cast<QComboBox *>(widget)->count() > 1) ||
        (edit && !edit->isReadOnly() && edit->echoMode() == QLineEdit::Normal) ||
        (qobject_cast<QPlainTextEdit *>(widget) && !static_cast<QPlainTextEdit *>(widget)->isReadOnly()))
      controls << widget;
  }
  return controls;
}

bool ChangeControl(QWidget *control)
{
  bool changed = true;
  if (auto *radio = qobject_cast<QRadioButton *>(control)) {
    // Clicking a chosen radio button does not clear it, so the first other one under the same
    // parent that is shown and enabled is clicked. With none, the answer is false.
    if (radio->isChecked()) {
      radio = nullptr;
      for (QRadioButton *other : control->parentWidget()->findChildren<QRadioButton *>(Qt::FindDirectChildrenOnly))
        if (!other->isChecked() && other->isVisible() && other->isEnabled() && !radio)
          radio = other;
    }
    changed = radio != nullptr;
    if (radio)
      radio->click();
  } else if (auto *check = qobject_cast<QCheckBox *>(control)) {
    check->click();
  } else if (auto *combo = qobject_cast<QComboBox *>(control)) {
    // The next item, wrapping round: from index 2 of 3 items to 0, and from no item (-1) to 0. The
    // box must have an item, or the remainder divides by zero; OptionControls lists only boxes
    // with several.
    const int next = (combo->currentIndex() + 1) % combo->count();
    combo->setCurrentIndex(next);
    // setCurrentIndex does not send these two signals, which Qt keeps for a person's choice, so a
    // dialog listening to them would miss the change.
    Q_EMIT combo->activated(next);
    Q_EMIT combo->textActivated(combo->itemText(next));
  } else if (auto *spin = qobject_cast<QAbstractSpinBox *>(control)) {
    const QString before = spin->text();
    spin->stepBy(1);
    // At its maximum a spin box stays put on a step up, so a step down is tried.
    if (spin->text() == before)
      spin->stepBy(-1);
    changed = spin->text() != before;
  } else if (auto *edit = qobject_cast<QLineEdit *>(control)) {
    QString letter = QStringLiteral("a");
    int position = 1;
    // A validator that finds the letter "a" invalid is taken to want digits. This matters for an
    // empty edit, which then gets "5" instead of "Q".
    const bool digits = edit->validator() && edit->validator()->validate(letter, position) == QValidator::Invalid;
    const QString before = edit->text();
    edit->setFocus();
    edit->selectAll();
    // Typed over the selection with insert, not setText: the validator can then refuse the text
    // and textEdited is sent. The comparison after it notices a refusal.
    edit->insert(TypedText(before, digits));
    changed = edit->text() != before;
  } else if (auto *memo = qobject_cast<QPlainTextEdit *>(control)) {
    const QString before = memo->toPlainText();
    memo->setFocus();
    memo->selectAll();
    memo->insertPlainText(TypedText(before, false));
    changed = memo->toPlainText() != before;
  }
  // Queued work of the dialog runs here and may delete the control, so it must not be touched
  // after this.
  QCoreApplication::processEvents();
  return changed;
}

namespace {

// The position of the widget among its parent's children of its kind and name.
int likeSiblingsBefore(const QWidget &widget)
{
  int index = 0;
  if (const QWidget *parent = widget.parentWidget())
    for (const QWidget *sibling : parent->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
      if (sibling == &widget)
        break;
      // Only siblings of the same class and name count, so the second of two unnamed check boxes
      // gets 1 even with other widgets between them.
      index += sibling->metaObject() == widget.metaObject() && sibling->objectName() == widget.objectName();
    }
  return index;
}

QString stepOf(const QWidget &widget)
{
  // An unnamed second check box gives "QCheckBox:#1". The number keeps the steps of siblings
  // distinct, so ControlAtPath can take the first match.
  return QStringLiteral("%1:%2#%3")
      .arg(QString::fromLatin1(widget.metaObject()->className()), widget.objectName())
      .arg(likeSiblingsBefore(widget));
}

} // namespace

QString ControlPath(const QWidget &form, const QWidget &control)
{
  QStringList steps;
  // Built from the control upwards but read from the top down. The form itself is no step, so its
  // own path is empty, and ControlAtPath finds nothing for that.
  for (const QWidget *w = &control; w && w != &form; w = w->parentWidget())
    steps.prepend(stepOf(*w));
  return steps.join(QLatin1Char('/'));
}

QWidget *ControlAtPath(QWidget &form, const QString &path)
{
  QWidget *at = &form;
  for (const QString &step : path.split(QLatin1Char('/'))) {
    QWidget *next = nullptr;
    for (QWidget *child : at->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
      if (stepOf(*child) == step) {
        next = child;
        break;
      }
    if (!next)
      return nullptr;
    at = next;
  }
  return at;
}

QString ControlName(const QWidget &control)
{
  QString name = control.objectName();
  // An unnamed control is placed by its nearest named parent, as in: QCheckBox in OptionsBox
  // "Active".
  if (name.isEmpty())
    for (const QWidget *w = control.parentWidget(); w && name.isEmpty(); w = w->parentWidget())
      if (!w->objectName().isEmpty())
        name = QString::fromLatin1(control.metaObject()->className()) + QStringLiteral(" in ") + w->objectName();
  if (const auto *button = qobject_cast<const QAbstractButton *>(&control); button && !button->text().isEmpty())
    name += QStringLiteral(" \"") + QString(button->text()).remove(u'&') + QLatin1Char('"');
  return name;
}

namespace {

// The radio buttons of the button's group: its button group's, else its parent's own.
QList<QRadioButton *> radiosBeside(QRadioButton *radio)
{
  QList<QRadioButton *> radios;
  // A button group may span several parents, so it is preferred to the siblings.
  if (QButtonGroup *group = radio->group()) {
    for (QAbstractButton *button : group->buttons())
      if (auto *other = qobject_cast<QRadioButton *>(button))
        radios << other;
    return radios;
  }
  return radio->parentWidget()->findChildren<QRadioButton *>(Qt::FindDirectChildrenOnly);
}

} // namespace

TShownState ShownStateOf(const QWidget &form, QWidget *control)
{
  // Value holds a bool, an index or a text depending on the control. PutBackShown tests the kinds
  // in the same order and reads it accordingly, so a new kind has to be added to both.
  TShownState state{ControlPath(form, *control), {}, {}};
  if (auto *radio = qobject_cast<QRadioButton *>(control)) {
    for (QRadioButton *other : radiosBeside(radio))
      if (other->isChecked())
        state.Chosen = ControlPath(form, *other);
  } else if (auto *check = qobject_cast<QCheckBox *>(control)) {
    state.Value = check->isChecked();
  } else if (auto *combo = qobject_cast<QComboBox *>(control)) {
    state.Value = combo->currentIndex();
  } else if (auto *spin = qobject_cast<QAbstractSpinBox *>(control)) {
    state.Value = spin->text();
  } else if (auto *edit = qobject_cast<QLineEdit *>(control)) {
    state.Value = edit->text();
  } else if (auto *memo = qobject_cast<QPlainTextEdit *>(control)) {
    state.Value = memo->toPlainText();
  }
  return state;
}

bool PutBackShown(QWidget &form, const TShownState &state)
{
  // For a radio button the one chosen before is clicked, not the one recorded as the control,
  // since choosing it clears the others of its group.
  QWidget *control = ControlAtPath(form, state.Chosen.isEmpty() ? state.Control : state.Chosen);
  if (!control || !control->isVisibleTo(&form) || !control->isEnabled())
    return false;
  if (auto *radio = qobject_cast<QRadioButton *>(control)) {
    // A click is made only where the state differs; on a check box already right it would undo it.
    if (!radio->isChecked())
      radio->click();
  } else if (auto *check = qobject_cast<QCheckBox *>(control)) {
    if (check->isChecked() != state.Value.toBool())
      check->click();
  } else if (auto *combo = qobject_cast<QComboBox *>(control)) {
    const int index = state.Value.toInt();
    combo->setCurrentIndex(index);
    // Index -1 means no item was chosen. Setting it clears the box, and no choice is signalled as
    // there is no item to name.
    if (index >= 0) {
      Q_EMIT combo->activated(index);
      Q_EMIT combo->textActivated(combo->itemText(index));
    }
  } else if (auto *spin = qobject_cast<QAbstractSpinBox *>(control)) {
    if (auto *edit = spin->findChild<QLineEdit *>()) {
      edit->selectAll();
      edit->insert(state.Value.toString());
      // Makes the spin box take the typed text as its value at once, even where it does not follow
      // each key.
      spin->interpretText();
    }
  } else if (auto *edit = qobject_cast<QLineEdit *>(control)) {
    edit->setFocus();
    edit->selectAll();
    if (state.Value.toString().isEmpty())
      edit->del();
    else
      edit->insert(state.Value.toString());
  } else if (auto *memo = qobject_cast<QPlainTextEdit *>(control)) {
    memo->setFocus();
    memo->selectAll();
    memo->insertPlainText(state.Value.toString());
  }
  QCoreApplication::processEvents();
  // True means the control was reached. Unlike in ChangeControl, the text it shows is not compared
  // afterwards.
  return true;
}

QPushButton *AddButtonBeside(QWidget *control)
{
  if (!control || !control->parentWidget())
    return nullptr;
  // Captions are compared without the shortcut mark, so "&Add" matches. isVisible also requires
  // the dialog itself to be on screen, where SaveButton's isVisibleTo does not.
  for (QPushButton *button : control->parentWidget()->findChildren<QPushButton *>(Qt::FindDirectChildrenOnly))
    if (QString(button->text()).remove(u'&') == QLatin1String("Add") && button->isVisible() &&
        button->isEnabled())
      return button;
  return nullptr;
}

QPushButton *SaveButton(TForm &form)
{
  QPushButton *ok = nullptr;
  for (QPushButton *button : form.findChildren<QPushButton *>()) {
    const QString text = QString(button->text()).remove(u'&');
    if (!button->isVisibleTo(&form) || !button->isEnabled())
      continue;
    if (text == QLatin1String("Save"))
      return button;
    // The first OK is only remembered while the search goes on, so a usable Save found later still
    // wins. A disabled Save was skipped above, which leaves the OK.
    if (text.compare(QLatin1String("OK"), Qt::CaseInsensitive) == 0 && !ok)
      ok = button;
  }
  return ok;
}

} // namespace testsupport
