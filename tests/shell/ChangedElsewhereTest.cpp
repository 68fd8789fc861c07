// Two administrators on every built dialog: while the dialog is open, another workstation changes a
// row or setting the dialog read, and the user changes another. Save is then refused with the
// changed-elsewhere text and writes nothing, the dialog shows what is stored, and the next Save of the
// user's change goes through without reverting the other workstation's. List dialogs are driven
// through their list panes; option dialogs through the controls that save a system parameter.
#include "core/ColumnWidths.h"
#include "core/DialogTexts.h"
#include "core/ListPane.h"
#include "tests/support/db/TestDatabase.h"
#include "tests/support/dialogs/EveryDialog.h"
#include "tests/support/dialogs/UnchangedSave.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QValidator>
#include <algorithm>
#include <optional>

namespace {

using testsupport::Scripted;

// A changed text of a cell, of the same length and kind, so that a code keeps its form: its last
// character replaced, a digit by a digit and a letter by a letter of its case.
QString changedText(const QString &text)
{
  const QChar last = text.back();
  const QChar mark = last.isDigit()   ? (last == u'9' ? u'8' : u'9')
                     : last.isLower() ? (last == u'z' ? u'y' : u'z')
                                      : (last == u'Z' ? u'Y' : u'Z');
  return text.chopped(1) + mark;
}

QString literal(const QVariant &value)
{
  if (value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong)
    return value.toString();
  return "'" + value.toString().replace("'", "''") + "'";
}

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
  QString Update() const { return "update " + Table + " set " + Name + " = " + literal(Text) + Where; }
};

// Another workstation's change of a row the pane read, and the user's own change of another row's
// cell (none when the pane offers no other), so that the save has something to write.
struct TChange {
  TListPane *Pane;
  TCellChange Elsewhere;
  std::optional<TCellChange> Own;
  TListRow OwnRow; // as loaded
};

// The save button: "Save", else "OK".
QPushButton *saveButton(TForm &form)
{
  QPushButton *ok = nullptr;
  for (QPushButton *button : form.findChildren<QPushButton *>()) {
    const QString text = QString(button->text()).remove(u'&');
    if (!button->isVisibleTo(&form) || !button->isEnabled())
      continue;
    if (text == QLatin1String("Save"))
      return button;
    if (text.compare(QLatin1String("OK"), Qt::CaseInsensitive) == 0 && !ok)
      ok = button;
  }
  return ok;
}

// The rows of the system parameter tables as "TABLE|PARAMETER_ID|INSTITUTION_ID" -> the value as
// Rows reads it; a parameter with several rows of one institution is left out (no dialog can tell
// them apart).
struct TParameterTable {
  QString Table;
  QString Id;
  QString Value;
};
const TParameterTable ParameterTables[] = {{"SYSTEM_TOGGLE", "TOGGLE_ID", "TOGGLE_VALUE"},
                                           {"SYSTEM_NUMERIC", "NUMERIC_ID", "VALUE"},
                                           {"SYSTEM_STRING", "STRING_ID", "STRING_VALUE"}};
using TParameterRows = QMap<QString, QString>;

// The parameter rows whose value differs between two reads (absent rows included), with the value
// of the later read; nothing for a row gone.
QMap<QString, std::optional<QString>> changedParameters(const TParameterRows &before, const TParameterRows &after)
{
  QMap<QString, std::optional<QString>> changed;
  for (auto row = after.begin(); row != after.end(); ++row)
    if (!before.contains(row.key()) || before.value(row.key()) != row.value())
      changed.insert(row.key(), row.value());
  for (auto row = before.begin(); row != before.end(); ++row)
    if (!after.contains(row.key()))
      changed.insert(row.key(), std::nullopt);
  return changed;
}

// A control a person changes to change an option: a check box, a radio button not chosen, a combo
// box of several items, an edit or a memo, a spin box; shown and enabled, and not part of a list's grid.
QList<QPointer<QWidget>> optionControls(TForm &form)
{
  QList<QPointer<QWidget>> controls;
  for (QWidget *widget : form.findChildren<QWidget *>()) {
    if (!widget->isVisibleTo(&form) || !widget->isEnabled())
      continue;
    bool inAList = false;
    for (QWidget *w = widget->parentWidget(); w && w != &form && !inAList; w = w->parentWidget())
      inAList = qobject_cast<TListPane *>(w) || qobject_cast<QAbstractItemView *>(w) ||
                qobject_cast<QComboBox *>(w) || qobject_cast<QAbstractSpinBox *>(w);
    if (inAList)
      continue;
    const auto *edit = qobject_cast<QLineEdit *>(widget);
    const auto *radio = qobject_cast<QRadioButton *>(widget);
    if (qobject_cast<QCheckBox *>(widget) || (radio && !radio->isChecked()) ||
        qobject_cast<QAbstractSpinBox *>(widget) ||
        (qobject_cast<QComboBox *>(widget) && static_cast<QComboBox *>(widget)->count() > 1) ||
        (edit && !edit->isReadOnly() && edit->echoMode() == QLineEdit::Normal) ||
        (qobject_cast<QPlainTextEdit *>(widget) && !static_cast<QPlainTextEdit *>(widget)->isReadOnly()))
      controls << widget;
  }
  return controls;
}

// The text typed over an edit's text to change it: its last character replaced (a digit by a
// digit, a letter by a letter of its case), a letter or digit in an empty edit. Never the text
// changedText gives, so that it differs from another workstation's change too.
QString typedText(const QString &text, bool digits)
{
  if (text.isEmpty())
    return digits ? QStringLiteral("5") : QStringLiteral("Q");
  const QChar last = text.back();
  const QChar mark = last.isDigit()   ? (last == u'5' ? u'6' : u'5')
                     : last.isLower() ? (last == u'q' ? u'r' : u'q')
                                      : (last == u'Q' ? u'R' : u'Q');
  return text.chopped(1) + mark;
}

// Changes the control as a person does (a radio button already chosen by choosing another of its
// group); false when it cannot be changed (an edit or a spin box that refuses the change).
bool changeControl(QWidget *control)
{
  bool changed = true;
  if (auto *radio = qobject_cast<QRadioButton *>(control)) {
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
    const int next = (combo->currentIndex() + 1) % combo->count();
    combo->setCurrentIndex(next);
    Q_EMIT combo->activated(next);
    Q_EMIT combo->textActivated(combo->itemText(next));
  } else if (auto *spin = qobject_cast<QAbstractSpinBox *>(control)) {
    const QString before = spin->text();
    spin->stepBy(1);
    if (spin->text() == before)
      spin->stepBy(-1);
    changed = spin->text() != before;
  } else if (auto *edit = qobject_cast<QLineEdit *>(control)) {
    QString letter = QStringLiteral("a");
    int position = 1;
    const bool digits = edit->validator() && edit->validator()->validate(letter, position) == QValidator::Invalid;
    const QString before = edit->text();
    edit->setFocus();
    edit->selectAll();
    edit->insert(typedText(before, digits));
    changed = edit->text() != before;
  } else if (auto *memo = qobject_cast<QPlainTextEdit *>(control)) {
    const QString before = memo->toPlainText();
    memo->setFocus();
    memo->selectAll();
    memo->insertPlainText(typedText(before, false));
    changed = memo->toPlainText() != before;
  }
  QCoreApplication::processEvents();
  return changed;
}

// The tables whose digest lines (DatabaseDigests) differ between two reads.
std::string tablesWritten(const QString &before, const QString &after)
{
  const QStringList old = before.split(u'\n');
  QStringList tables;
  for (const QString &line : after.split(u'\n'))
    if (!old.contains(line))
      tables << line.section(u' ', 0, 0);
  return tables.join(u' ').toStdString();
}

class ChangedElsewhereTest : public TEveryDialogTest, public testing::WithParamInterface<std::string> {
protected:
  int count(const QString &sql) const
  {
    try {
      const QStringList rows = Rows(sql);
      return rows.size() == 1 ? rows.front().toInt() : -1;
    } catch (const std::exception &) {
      return -1; // a field that is no column of the table
    }
  }

  // Conditions that may find the row in its table, but for the column `name`: its primary key, one
  // of its whole numbers (its id; not the writer's, which a save rewrites), or its texts.
  QStringList rowKeys(const QString &table, const TListRow &row, const QString &name) const
  {
    const auto isNumber = [](const QVariant &value) {
      return value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong;
    };
    QStringList keys;
    QStringList primary;
    for (const QString &column :
         Rows(QStringLiteral("select c.COLUMN_NAME from ALL_CONS_COLUMNS c, ALL_CONSTRAINTS k "
                             "where k.TABLE_NAME = '%1' and k.CONSTRAINT_TYPE = 'P' and "
                             "c.CONSTRAINT_NAME = k.CONSTRAINT_NAME order by c.POSITION")
                  .arg(table))) {
      const QVariant value = row.Fields.value(column);
      if (column == name)
        continue;
      if (!isNumber(value) && value.typeId() != QMetaType::QString) {
        primary.clear();
        break;
      }
      primary << column + " = " + literal(value);
    }
    if (!primary.isEmpty())
      keys << primary.join(" and ");
    QStringList texts;
    for (auto field = row.Fields.begin(); field != row.Fields.end(); ++field) {
      if (field.key() == name || field.key() == QLatin1String("MODIFIED_BY"))
        continue;
      if (isNumber(field.value()))
        keys << field.key() + " = " + literal(field.value());
      else if (field.value().typeId() == QMetaType::QString && !field.value().toString().isEmpty() &&
               count(QStringLiteral("select count(*) from ALL_TAB_COLUMNS where TABLE_NAME = '%1' and "
                                    "COLUMN_NAME = '%2'")
                         .arg(table, field.key())) == 1)
        texts << field.key() + " = " + literal(field.value());
    }
    if (!texts.isEmpty())
      keys << texts.join(" and ");
    return keys;
  }

  // A change of the text cell to a text no row holds, if the row is found in the table by the cell
  // alone (its old or new text), else with a key of the row.
  std::optional<TCellChange> cellChange(TForm &form, TListPane &pane, const QString &table, int r, int c)
  {
    auto *dialog = dynamic_cast<TQuarnellForm *>(&form);
    const TListRow &row = pane.Row(r);
    const TListColumn &column = pane.Columns()[size_t(c)];
    const QString old = row.Fields.value(column.Field).toString();
    const QString name = column.Column.isEmpty() ? column.Field : column.Column;
    if (column.Kind != TListColumnKind::Text || old.trimmed().isEmpty())
      return std::nullopt;
    // A cell showing its field otherwise (a code by its name) is typed as shown.
    if (!ColumnTextWidth(dialog->GetSession(), table, name) || (pane.TextOf && pane.TextOf(row, c) != old))
      return std::nullopt;
    const QString text = changedText(old);
    if (count("select count(*) from " + table + " where " + name + " = " + literal(text)) != 0)
      return std::nullopt; // the text another row holds
    const QString cell = QStringLiteral("%1 in (%2, %3)").arg(name, literal(old), literal(text));
    // The cell alone first: a save may give the row a new id (replacing the table) or columns of its
    // own (a sort form).
    for (const QString &key : QStringList{QString()} + rowKeys(table, row, name)) {
      const QString where = " where " + (key.isEmpty() ? cell : key + " and " + cell);
      if (count("select count(*) from " + table + where) == 1)
        return TCellChange{r, c, column.Field, text, table, name, where};
    }
    return std::nullopt;
  }

  // Changes, on a session of its own, a text cell of a row the dialog's list panes loaded, and
  // finds a text cell of another row the user may change.
  std::optional<TChange> changeARowRead(TForm &form)
  {
    auto *dialog = dynamic_cast<TQuarnellForm *>(&form);
    if (!dialog || dialog->UsesSavepoints())
      return std::nullopt; // its statements are written as the user goes
    for (TListPane *pane : form.findChildren<TListPane *>()) {
      const QString table = !pane->Table.isEmpty() ? pane->Table
                            : pane->Source()       ? pane->Source()->Table()
                                                   : QString();
      if (table.isEmpty() || !pane->isVisibleTo(&form))
        continue;
      const int columns = int(pane->Columns().size());
      for (int r = 0; r < pane->RowCount(); ++r)
        for (int c = 0; c < columns; ++c) {
          std::optional<TCellChange> elsewhere = cellChange(form, *pane, table, r, c);
          if (!elsewhere)
            continue;
          exec(elsewhere->Update());
          std::optional<TCellChange> own;
          // A cell of another row, of the column first.
          for (int o = 0; o < (pane->RowCount() - 1) * columns && !own; ++o) {
            const int ownRow = (r + 1 + o / columns) % pane->RowCount();
            const int ownColumn = (c + o % columns) % columns;
            if (pane->Editable && !pane->Editable(pane->Row(ownRow), ownColumn))
              continue;
            own = cellChange(form, *pane, table, ownRow, ownColumn);
          }
          return TChange{pane, *elsewhere, own, own ? pane->Row(own->Row) : TListRow()};
        }
    }
    return std::nullopt;
  }

  TParameterRows parameterRows() const
  {
    TParameterRows rows;
    QSet<QString> repeated;
    for (const TParameterTable &table : ParameterTables)
      for (const QString &row :
           Rows("select PARAMETER_ID, INSTITUTION_ID, " + table.Value + " from " + table.Table)) {
        const int value = int(row.lastIndexOf(u'|'));
        const QString key = table.Table + "|" + row.left(value);
        if (rows.contains(key))
          repeated << key;
        rows.insert(key, row.mid(value + 1));
      }
    for (const QString &key : repeated)
      rows.remove(key);
    return rows;
  }

  // Another workstation stores the values (a row without a value deleted, a missing one inserted).
  void storeElsewhere(const QMap<QString, std::optional<QString>> &values)
  {
    const TParameterRows stored = parameterRows();
    for (auto value = values.begin(); value != values.end(); ++value) {
      const QStringList key = value.key().split(u'|');
      const TParameterTable &table = *std::find_if(std::begin(ParameterTables), std::end(ParameterTables),
                                                   [&](const TParameterTable &t) { return t.Table == key[0]; });
      const QString where = " where PARAMETER_ID = " + key[1] + " and INSTITUTION_ID " +
                            (key[2] == QLatin1String("NULL") ? QStringLiteral("is null") : "= " + key[2]);
      const QString text = value.value().value_or(QString());
      const QString literal = text == QLatin1String("NULL") || table.Table != QLatin1String("SYSTEM_STRING")
                                  ? text
                                  : "'" + QString(text).replace("'", "''") + "'";
      if (!value.value())
        exec("delete from " + table.Table + where);
      else if (stored.contains(value.key()))
        exec("update " + table.Table + " set " + table.Value + " = " + literal + where);
      else
        exec("insert into " + table.Table + " (" + table.Id + ", PARAMETER_ID, INSTITUTION_ID, " + table.Value +
             ") values (GENERIC_SEQ.NEXTVAL, " + key[1] + ", " + key[2] + ", " + literal + ")");
    }
  }

  // What a Save wrote to the system parameters after the change of the control numbered `index` of
  // the dialog opened on a fresh copy; nothing when the control cannot be changed, or the save told
  // something or wrote no parameter. `controls` gets the number of controls.
  std::optional<QMap<QString, std::optional<QString>>> parametersSaved(const QString &key, int index, int &controls,
                                                                      QString &dialog)
  {
    std::optional<QMap<QString, std::optional<QString>>> written;
    controls = 0;
    const QString id = freshNodeIdOnSomeVariant(key);
    const TParameterRows before = parameterRows();
    openNode(key, id, [&](TForm &form) {
      const QList<QPointer<QWidget>> options = optionControls(form);
      controls = int(options.size());
      dialog = form.metaObject()->className();
      Scripted().ClearRequests();
      if (index < controls && changeControl(options[index]) && !testsupport::PressSaveButton(form).isEmpty()) {
        QCoreApplication::processEvents();
        const auto changed = changedParameters(before, parameterRows());
        if (testsupport::ToldMessages().isEmpty() && !changed.isEmpty())
          written = changed;
      }
      if (form.isVisible())
        form.Close();
    });
    Scripted().ClearRequests();
    return written;
  }

  // The user's change, typed into the cell as the grid stores it; the event loop runs after it.
  static void makeOwnChange(const TChange &change)
  {
    if (!change.Own)
      return;
    const std::vector<TListRow> &rows = change.Pane->Rows();
    const auto row = std::find_if(rows.begin(), rows.end(),
                                  [&](const TListRow &r) { return r.Fields == change.OwnRow.Fields; });
    ASSERT_NE(row, rows.end()) << "the row the user changes is shown";
    change.Pane->SetCell(int(row - rows.begin()), change.Own->Column, change.Own->Text);
    QCoreApplication::processEvents();
  }
};

TEST_P(ChangedElsewhereTest, SaveIsRefusedWritesNothingShowsTheStoredRowAndTheNextSaveGoesThrough)
{
  const QString key = QString::fromStdString(GetParam());
  const QString id = nodeIdOnSomeVariant(key);
  if (id.isEmpty())
    GTEST_SKIP() << "neither the demo database nor a variant of it shows the node " << GetParam();
  // A question before the save (a reminder, say) is answered to go on with it.
  Scripted().AnswerUnscriptedMessages(
      [](const testsupport::Request &request) { return (request.buttons & mbYes) ? mrYes : mrOk; });
  bool changed = false;
  const bool opened = openNode(key, id, [&](TForm &form) {
    const std::optional<TChange> change = changeARowRead(form);
    QPushButton *save = saveButton(form);
    if (!change || !save) {
      form.Close();
      return;
    }
    changed = true;
    SCOPED_TRACE(form.metaObject()->className());
    // The user's change, made after the other workstation's: Save has something to write.
    makeOwnChange(*change);
    const QString before = testsupport::DatabaseDigests(FPath);
    save->click();
    EXPECT_EQ(testsupport::ToldMessages(), QStringList{DialogText::ChangedElsewhere});
    EXPECT_EQ(testsupport::DatabaseDigests(FPath).toStdString(), before.toStdString()) << "nothing written";
    ASSERT_TRUE(form.isVisible());
    const std::vector<TListRow> &rows = change->Pane->Rows();
    EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [&](const TListRow &row) {
      return row.Fields.value(change->Elsewhere.Field).toString() == change->Elsewhere.Text;
    })) << "the dialog shows the row as stored";
    // The user makes the change again on the rows as stored, and saves.
    Scripted().ClearRequests();
    makeOwnChange(*change);
    if (form.isVisible() && save->isVisible() && save->isEnabled())
      save->click();
    EXPECT_EQ(testsupport::ToldMessages(), QStringList()) << "the next save goes through";
    EXPECT_EQ(Rows(change->Elsewhere.Select()), QStringList{change->Elsewhere.Text})
        << "the other workstation's change stays";
    if (change->Own) {
      EXPECT_EQ(Rows(change->Own->Select()), QStringList{change->Own->Text}) << "the user's change is stored";
    }
    if (form.isVisible())
      form.Close();
  });
  EXPECT_TRUE(opened) << "the node opened no dialog";
  if (!changed)
    GTEST_SKIP() << "the dialog shows no list of rows it read from a table";
}

TEST_P(ChangedElsewhereTest, OptionSaveIsRefusedWritesNothingShowsTheStoredSettingsAndTheNextSaveGoesThrough)
{
  const QString key = QString::fromStdString(GetParam());
  if (nodeIdOnSomeVariant(key).isEmpty())
    GTEST_SKIP() << "neither the demo database nor a variant of it shows the node " << GetParam();
  Scripted().AnswerUnscriptedMessages(
      [](const testsupport::Request &request) { return (request.buttons & mbYes) ? mrYes : mrOk; });
  Scripted().AnswerUnscriptedModals([](TForm &form) { form.SetModalResult(mrCancel); });
  // The user's option: the first control whose change Save stores in a system parameter; and
  // another workstation's, a control saving other parameters (none when the dialog has no other).
  constexpr int MaxControls = 4;
  int own = -1;
  QMap<QString, std::optional<QString>> ownWritten, otherWritten;
  int controls = MaxControls;
  QString dialog;
  for (int index = 0; index < std::min(controls, MaxControls) && otherWritten.isEmpty(); ++index) {
    const auto written = parametersSaved(key, index, controls, dialog);
    if (!written)
      continue;
    const QList<QString> keys = written->keys();
    if (own < 0) {
      own = index;
      ownWritten = *written;
    } else if (std::none_of(keys.begin(), keys.end(), [&](const QString &k) { return ownWritten.contains(k); })) {
      otherWritten = *written;
    }
  }
  if (own < 0)
    GTEST_SKIP() << "no control of " << dialog.toStdString() << " saves a system parameter";

  const QString id = freshNodeIdOnSomeVariant(key);
  const auto check = [&](TForm &form) {
    SCOPED_TRACE(form.metaObject()->className());
    const QPointer<QWidget> control = optionControls(form).value(own);
    ASSERT_TRUE(control);
    SCOPED_TRACE(control->objectName().toStdString());
    // The other workstation stores both options while the dialog is open; then the user changes
    // the first.
    storeElsewhere(ownWritten);
    storeElsewhere(otherWritten);
    const TParameterRows elsewhere = parameterRows();
    ASSERT_TRUE(changeControl(control));
    const QString before = testsupport::DatabaseDigests(FPath);
    Scripted().ClearRequests();
    testsupport::PressSaveButton(form);
    QCoreApplication::processEvents();
    EXPECT_EQ(testsupport::ToldMessages().join(" / ").toStdString(), DialogText::ChangedElsewhere.toStdString());
    EXPECT_EQ(tablesWritten(before, testsupport::DatabaseDigests(FPath)), "") << "nothing written";
    ASSERT_TRUE(form.isVisible());
    // The user changes the option again as the dialog now shows it, and saves.
    Scripted().ClearRequests();
    ASSERT_TRUE(control && changeControl(control));
    testsupport::PressSaveButton(form);
    QCoreApplication::processEvents();
    EXPECT_EQ(testsupport::ToldMessages().join(" / ").toStdString(), "") << "the next save goes through";
    const TParameterRows after = parameterRows();
    for (auto other = otherWritten.begin(); other != otherWritten.end(); ++other)
      EXPECT_EQ(after.value(other.key()), elsewhere.value(other.key()))
          << other.key().toStdString() << ": the other workstation's option stays";
    const auto changed = changedParameters(elsewhere, after);
    EXPECT_TRUE(std::any_of(changed.keyBegin(), changed.keyEnd(), [&](const QString &k) { return ownWritten.contains(k); }))
        << "the user's change of the option as stored is saved";
  };
  openNode(key, id, [&](TForm &form) {
    check(form);
    if (form.isVisible())
      form.Close();
  });
}

INSTANTIATE_TEST_SUITE_P(BuiltDialogs, ChangedElsewhereTest,
                         testing::ValuesIn(testsupport::BuiltDialogKeys()));

} // namespace
