// Two administrators on every built dialog: while the dialog is open, another workstation changes a
// row or setting the dialog read, and the user changes another. Save is then refused with the
// changed-elsewhere text and writes nothing, the dialog shows what is stored, and the next Save of the
// user's change goes through without reverting the other workstation's. List dialogs are driven
// through their list panes (those in savepoint mode too); option dialogs through the controls that
// save a system parameter. The staff user and group dialogs are among them.
#include "core/DialogTexts.h"
#include "core/ListPane.h"
#include "tests/support/db/TestDatabase.h"
#include "tests/support/dialogs/DialogChanges.h"
#include "tests/support/dialogs/EveryDialog.h"
#include "tests/support/dialogs/UnchangedSave.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <QCoreApplication>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <algorithm>
#include <optional>

namespace {

using testsupport::CellChange;
using testsupport::ChangeControl;
using testsupport::OptionControls;
using testsupport::PaneTable;
using testsupport::Scripted;
using testsupport::TCellChange;

// Rows of other tables that name what the user's change is made to, moved away before it by class:
// the change would otherwise be refused for the record being in use, not for the other
// workstation's change. The demo's addresses name Canada, whose code the user changes.
const std::map<QString, QString> freedBeforeTheChange = {
    {"TISSNCountryCodes", "update ACQ_ADDRESS set COUNTRY_CODE = 'GB' where COUNTRY_CODE = 'CA'"},
};

// Another workstation's change of a row the pane read, and the user's own change of another row's
// cell (none when the pane offers no other), so that the save has something to write.
struct TChange {
  TListPane *Pane;
  TCellChange Elsewhere;
  std::optional<TCellChange> Own;
  TListRow OwnRow; // as loaded
};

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

class ChangedElsewhereTest : public TEveryDialogTest, public testing::WithParamInterface<std::string> {
protected:
  // Changes, on a session of its own, a text cell of a row the dialog's list panes loaded, and
  // finds a text cell of another row the user may change.
  std::optional<TChange> changeARowRead(TForm &form)
  {
    for (TListPane *pane : form.findChildren<TListPane *>()) {
      const QString table = PaneTable(*pane);
      if (table.isEmpty() || !pane->isVisibleTo(&form))
        continue;
      const int columns = int(pane->Columns().size());
      for (int r = 0; r < pane->RowCount(); ++r)
        for (int c = 0; c < columns; ++c) {
          std::optional<TCellChange> elsewhere = CellChange(Database, form, *pane, table, r, c);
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
            own = CellChange(Database, form, *pane, table, ownRow, ownColumn);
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
      const QList<QPointer<QWidget>> options = OptionControls(form);
      controls = int(options.size());
      dialog = form.metaObject()->className();
      Scripted().ClearRequests();
      if (index < controls && ChangeControl(options[index]) && !testsupport::PressSaveButton(form).isEmpty()) {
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
    FAIL() << "neither the demo database nor a variant of it shows the node " << GetParam();
  // A question before the save (a reminder, say) is answered to go on with it.
  Scripted().AnswerUnscriptedMessages(
      [](const testsupport::Request &request) { return (request.buttons & mbYes) ? mrYes : mrOk; });
  bool changed = false;
  const bool opened = openNode(key, id, [&](TForm &form) {
    const std::optional<TChange> change = changeARowRead(form);
    QPushButton *save = testsupport::SaveButton(form);
    if (!change || !save) {
      form.Close();
      return;
    }
    changed = true;
    SCOPED_TRACE(form.metaObject()->className());
    if (const auto freed = freedBeforeTheChange.find(form.metaObject()->className());
        freed != freedBeforeTheChange.end())
      exec(freed->second);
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
    FAIL() << "neither the demo database nor a variant of it shows the node " << GetParam();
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
    const QPointer<QWidget> control = OptionControls(form).value(own);
    ASSERT_TRUE(control);
    SCOPED_TRACE(control->objectName().toStdString());
    // The other workstation stores both options while the dialog is open; then the user changes
    // the first.
    storeElsewhere(ownWritten);
    storeElsewhere(otherWritten);
    const TParameterRows elsewhere = parameterRows();
    ASSERT_TRUE(ChangeControl(control));
    const QString before = testsupport::DatabaseDigests(FPath);
    Scripted().ClearRequests();
    testsupport::PressSaveButton(form);
    QCoreApplication::processEvents();
    EXPECT_EQ(testsupport::ToldMessages().join(" / ").toStdString(), DialogText::ChangedElsewhere.toStdString());
    EXPECT_EQ(testsupport::TablesWritten(before, testsupport::DatabaseDigests(FPath)), "") << "nothing written";
    ASSERT_TRUE(form.isVisible());
    // The user changes the option again as the dialog now shows it, and saves.
    Scripted().ClearRequests();
    ASSERT_TRUE(control && ChangeControl(control));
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
                         testing::ValuesIn(testsupport::BuiltDialogKeys(true)));

} // namespace
