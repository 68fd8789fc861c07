// Two administrators on every built list dialog: while the dialog is open, another workstation changes
// a row the dialog read. Save is then refused with the changed-elsewhere text and writes nothing, the
// dialog shows the row as stored, and the next Save goes through without reverting the change.
#include "core/ColumnWidths.h"
#include "core/DialogTexts.h"
#include "core/ListPane.h"
#include "tests/support/db/TestDatabase.h"
#include "tests/support/dialogs/EveryDialog.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <QPushButton>
#include <algorithm>
#include <optional>

namespace {

using testsupport::Scripted;

// A text of another workstation's change: the cell's text with its last character replaced (or one
// added), within the column's width.
QString changedText(const QString &text, int width)
{
  const QChar mark = text.endsWith(u'Z') ? u'Y' : u'Z';
  return text.size() < width ? text + mark : text.left(width - 1) + mark;
}

QString literal(const QVariant &value)
{
  if (value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong)
    return value.toString();
  return "'" + value.toString().replace("'", "''") + "'";
}

// A row of a list pane, changed by another workstation in one text column the pane shows.
struct TChange {
  TListPane *Pane;
  QString Field;
  QString Text;
  QString Select; // the changed row's column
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

  // Changes, on a session of its own, a text cell of a row the dialog's list panes loaded: found in
  // the pane's table by the cell and one of the row's whole numbers (its id), so exactly that row.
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
      for (const TListRow &row : pane->Rows())
        for (const TListColumn &column : pane->Columns()) {
          const QString old = row.Fields.value(column.Field).toString();
          const QString name = column.Column.isEmpty() ? column.Field : column.Column;
          const std::optional<TTextWidth> width = ColumnTextWidth(dialog->GetSession(), table, name);
          if (column.Kind != TListColumnKind::Text || old.trimmed().isEmpty() || !width)
            continue;
          for (auto key = row.Fields.begin(); key != row.Fields.end(); ++key) {
            if (key.value().typeId() != QMetaType::Int && key.value().typeId() != QMetaType::LongLong)
              continue;
            const QString where = QStringLiteral(" where %1 = %2 and %3 = %4")
                                      .arg(key.key(), literal(key.value()), name, literal(old));
            if (count("select count(*) from " + table + where) != 1)
              continue;
            const QString text = changedText(old, width->Length);
            exec("update " + table + " set " + name + " = " + literal(text) + where);
            return TChange{pane, column.Field, text,
                           QStringLiteral("select %1 from %2 where %3 = %4")
                               .arg(name, table, key.key(), literal(key.value()))};
          }
        }
    }
    return std::nullopt;
  }
};

TEST_P(ChangedElsewhereTest, SaveIsRefusedWritesNothingShowsTheStoredRowAndTheNextSaveGoesThrough)
{
  const QString key = QString::fromStdString(GetParam());
  const QString id = nodeIdOnSomeVariant(key);
  if (id.isEmpty())
    GTEST_SKIP() << "neither the demo database nor a variant of it shows the node " << GetParam();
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
    const QString before = testsupport::DatabaseDigests(FPath);
    Scripted().AnswerMessage(mrOk);
    save->click();
    EXPECT_EQ(Scripted().Messages(), QStringList{DialogText::ChangedElsewhere});
    EXPECT_EQ(testsupport::DatabaseDigests(FPath).toStdString(), before.toStdString()) << "nothing written";
    ASSERT_TRUE(form.isVisible());
    const std::vector<TListRow> &rows = change->Pane->Rows();
    EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [&](const TListRow &row) {
      return row.Fields.value(change->Field).toString() == change->Text;
    })) << "the dialog shows the row as stored";
    Scripted().ClearRequests();
    if (form.isVisible() && save->isVisible() && save->isEnabled())
      save->click();
    EXPECT_EQ(Scripted().Messages(), QStringList()) << "the next save goes through";
    EXPECT_EQ(Rows(change->Select), QStringList{change->Text}) << "the other workstation's change stays";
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
