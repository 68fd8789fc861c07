// Two administrators on every built list dialog: while the dialog is open, another workstation changes
// a row the dialog read, and the user changes another. Save is then refused with the changed-elsewhere
// text and writes nothing, the dialog shows the row as stored, and the next Save of the user's change
// goes through without reverting the other workstation's.
#include "core/ColumnWidths.h"
#include "core/DialogTexts.h"
#include "core/ListPane.h"
#include "tests/support/db/TestDatabase.h"
#include "tests/support/dialogs/EveryDialog.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <QCoreApplication>
#include <QPushButton>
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

INSTANTIATE_TEST_SUITE_P(BuiltDialogs, ChangedElsewhereTest,
                         testing::ValuesIn(testsupport::BuiltDialogKeys()));

} // namespace
