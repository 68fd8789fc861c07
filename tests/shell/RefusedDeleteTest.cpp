// Every built list dialog with deletions: the user deletes a row, then deletes another that the
// database refuses to delete (a row still referred to). Where the deletes are written at once and
// kept pending until Save (also in savepoint mode, where each statement runs as the user goes),
// the first delete is still pending after the refusal, the refused one is not, and Save stores
// exactly the rows the grid shows; where a delete is committed at once, the refusal is told and
// changes nothing; where the deletes are written by Save, a refused save is told, keeps the rows
// shown (a list pane brings back the rows it was to delete), and the next Save stores them. The
// event loop runs between the user's steps, as it does while a person works.
#include "components/ColumnGrid.h"
#include "core/ListPane.h"
#include "core/SaveScope.h"
#include "platform/oracle/Session.h"
#include "platform/ui/VirtualTree.h"
#include "tests/shell/OwnGrids.h"
#include "tests/support/dialogs/EveryDialog.h"
#include "tests/support/dialogs/ListDriver.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <QCoreApplication>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <memory>

namespace {

using shelltests::TOwnGrid;
using testsupport::Scripted;

constexpr int childRecordFound = 2292;

// The visible button of one of the captions, enabled unless `enabled` is false (a Delete that waits
// for a row to be selected).
QPushButton *buttonOf(TForm &form, std::initializer_list<const char *> captions, bool enabled = true)
{
  for (QPushButton *button : form.findChildren<QPushButton *>()) {
    const QString text = QString(button->text()).remove(u'&').trimmed();
    if (button->isVisible() && (button->isEnabled() || !enabled))
      for (const char *caption : captions)
        if (text.compare(QLatin1String(caption), Qt::CaseInsensitive) == 0)
          return button;
  }
  return nullptr;
}

// The visible buttons whose caption begins with Delete or Remove (some are enabled only while a row
// is selected).
std::vector<QPushButton *> deleteButtonsOf(TForm &form)
{
  std::vector<QPushButton *> buttons;
  for (QPushButton *button : form.findChildren<QPushButton *>()) {
    const QString text = QString(button->text()).remove(u'&').trimmed();
    if (button->isVisible() && (text.startsWith(QLatin1String("Delete"), Qt::CaseInsensitive) ||
                                text.startsWith(QLatin1String("Remove"), Qt::CaseInsensitive)))
      buttons.push_back(button);
  }
  return buttons;
}

// The visible grids of the dialog's own with at least `rows` rows, by name; `paneGrid` counts as
// one too (a list pane's whose deletes are written by Save).
std::vector<QWidget *> ownGridsOf(TForm &form, int rows = 2, const QWidget *paneGrid = nullptr)
{
  std::vector<QWidget *> grids;
  // A pane whose deletes write is driven as a list pane.
  const auto inWritingPane = [](QWidget *widget) {
    for (QWidget *above = widget->parentWidget(); above; above = above->parentWidget())
      if (auto *pane = dynamic_cast<TListPane *>(above))
        return pane->Source() && pane->Source()->DeleteWrites();
    return false;
  };
  for (QWidget *widget : form.findChildren<QWidget *>()) {
    if (!widget->isVisible() || widget->objectName().isEmpty() ||
        (widget != paneGrid && inWritingPane(widget)))
      continue;
    if (const std::unique_ptr<TOwnGrid> grid = TOwnGrid::Of(widget); grid && grid->RowCount() >= rows)
      grids.push_back(widget);
  }
  return grids;
}

// A grid may show the rows of what another grid has chosen (an institution's address ranges): with
// no grid of two rows or more, the first row of each other grid is chosen, as a person does.
void chooseFirstRows(TForm &form)
{
  for (const QPointer<QWidget> chooser : ownGridsOf(form, 1))
    if (chooser && ownGridsOf(form).empty())
      TOwnGrid::Of(chooser)->Select(0);
}

QStringList sorted(QStringList rows)
{
  rows.sort();
  return rows;
}

// The rows a dialog's node needs in the test's copy of the database, beyond the demo's, for the
// dialog to show a list of two rows or more whose first row may be deleted, by node key.
const std::pair<const char *, std::vector<const char *>> rowsAdded[] = {
    // UDC is indexed from one tag.
    {"99999993070",
     {"insert into INDEX_RULES (ID_TYPE, RULE_NUMBER, LINE_NUMBER, INDEX_NAME, IO, TAG, IND1, IND2, "
      "SUBFIELDS, MODIFIED_BY) values (101, 1, 2, 'UDC       ', 'T', '084', '*', '*', 'a', 1)"}},
    // Every demo industry code is a range's: an unused one is deleted first.
    {"99999993200",
     {"insert into KIV.ISBN_BOOK_INDUSTRY (ISBN_BOOK_INDUSTRY_ID, CODE, DESCRIPTION) "
      "values (3, 100, 'Unused prefix')"}},
    // The first type shown has no values.
    {"99999995007",
     {"insert into PO_ENRICHED_VALUE (PO_ENRICHED_VALUE_ID, PO_ENRICHED_TYPE_ID, CODE, DESCRIPTION, "
      "IS_DISABLED) values (4, 2, 'HB', 'Hardback', 0)",
      "insert into PO_ENRICHED_VALUE (PO_ENRICHED_VALUE_ID, PO_ENRICHED_TYPE_ID, CODE, DESCRIPTION, "
      "IS_DISABLED) values (5, 2, 'PB', 'Paperback', 0)"}},
    // One payment and one credit status, both the system's.
    {"99999995411",
     {"insert into PAYMENT_STATUS (PAYMENT_STATUS_ID, STATUS, CATEGORY, IS_DEFAULT, IS_DELETED, "
      "PAYMENT_STATUS_CODE, INSTITUTION_ID) values (2, 'Queried', 2, 0, 0, 0, 1)",
      "insert into PAYMENT_STATUS (PAYMENT_STATUS_ID, STATUS, CATEGORY, IS_DEFAULT, IS_DELETED, "
      "PAYMENT_STATUS_CODE, INSTITUTION_ID) values (3, 'Returned', 2, 0, 0, 0, 1)"}},
    {"99999995511",
     {"insert into CREDIT_STATUS (CREDIT_STATUS_ID, STATUS, CATEGORY, IS_DEFAULT, IS_DELETED, "
      "CREDIT_STATUS_CODE, INSTITUTION_ID) values (2, 'Queried', 2, 0, 0, 0, 1)",
      "insert into CREDIT_STATUS (CREDIT_STATUS_ID, STATUS, CATEGORY, IS_DEFAULT, IS_DELETED, "
      "CREDIT_STATUS_CODE, INSTITUTION_ID) values (3, 'Refunded', 1, 0, 0, 0, 1)"}},
    // One processing pattern, without the window its timetable is made in.
    {"99999996019",
     {"update ASR_PROCESSING_PATTERN set START_TIME = to_date('2026-01-05 08:00:00', 'YYYY-MM-DD "
      "HH24:MI:SS'), "
      "END_TIME = to_date('2026-01-05 18:00:00', 'YYYY-MM-DD HH24:MI:SS') where PATTERN_ID = 1",
      "insert into ASR_PROCESSING_PATTERN (PATTERN_ID, PATTERN_NAME, PROCESS_TIME, PROCESS_TIME_UNITS, "
      "FREQUENCY, "
      "FREQUENCY_UNITS, FREQUENCY_IS_CONTINUOUS, START_TIME, END_TIME, ACTIVE_MONDAY, ACTIVE_TUESDAY, "
      "ACTIVE_WEDNESDAY, ACTIVE_THURSDAY, ACTIVE_FRIDAY, ACTIVE_SATURDAY, ACTIVE_SUNDAY, MODIFIED_BY) values "
      "(2, "
      "'Weekends', 60, 1, 60, 1, 0, to_date('2026-01-05 10:00:00', 'YYYY-MM-DD HH24:MI:SS'), "
      "to_date('2026-01-05 16:00:00', 'YYYY-MM-DD HH24:MI:SS'), 0, 0, 0, "
      "0, 0, 1, 1, 1)",
      "insert into ASR_PROCESSING_PATTERN (PATTERN_ID, PATTERN_NAME, PROCESS_TIME, PROCESS_TIME_UNITS, "
      "FREQUENCY, "
      "FREQUENCY_UNITS, FREQUENCY_IS_CONTINUOUS, START_TIME, END_TIME, ACTIVE_MONDAY, ACTIVE_TUESDAY, "
      "ACTIVE_WEDNESDAY, ACTIVE_THURSDAY, ACTIVE_FRIDAY, ACTIVE_SATURDAY, ACTIVE_SUNDAY, MODIFIED_BY) values "
      "(3, "
      "'Evenings', 15, 1, 15, 1, 0, to_date('2026-01-05 17:00:00', 'YYYY-MM-DD HH24:MI:SS'), "
      "to_date('2026-01-05 21:00:00', 'YYYY-MM-DD HH24:MI:SS'), 1, 1, 1, "
      "1, 1, 0, 0, 1)"}},
    // The route has one patron type and no way stations.
    {"99999996027",
     {"insert into ASR_ROUTE_PATRON_TYPE (ROUTE_ID, PATRON_TYPE_ID) values (901, 'CHILD')",
      "insert into ASR_ROUTE_WAYSTATION (ROUTE_ID, WAYSTATION_ID, POSITION) values (901, 10001, 1)",
      "insert into ASR_ROUTE_WAYSTATION (ROUTE_ID, WAYSTATION_ID, POSITION) values (901, 10002, 2)"}},
    // The groups are edited only while the institution uses them.
    {"99999995002",
     {"insert into SYSTEM_TOGGLE (TOGGLE_ID, PARAMETER_ID, INSTITUTION_ID, TOGGLE_VALUE) "
      "values (9901, 10054, 1, 1)"}},
};

// Dialogs whose rows, opened again, are not those their save wrote, with the reason: the refusal
// is checked, the rows stored are not.
const std::pair<const char *, const char *> notReadBack[] = {
    {"TCatStopwordsDlg", "it also shows the server's stoplist, which a script rebuilds from the saved words"},
    {"TMARCViewEditForm",
     "the lists beside its labels show the parts of the label chosen, and it opens with none chosen"}};

// The list pane shown with at least two rows, whose deletes write.
TListPane *paneOf(TForm &form)
{
  for (TListPane *pane : form.findChildren<TListPane *>())
    if (pane->isVisible() && pane->Source() && pane->Source()->DeleteWrites() && pane->RowCount() >= 2)
      return pane;
  return nullptr;
}

// A row's fields without those a save sets whenever it writes a row (when and by whom).
QVariantMap withoutAudit(QVariantMap fields)
{
  for (const char *audit : {"TIMESTAMP", "MODIFIED_BY", "MODIFY_BY", "LAST_MODIFIED_DATE"})
    fields.remove(QLatin1String(audit));
  return fields;
}

// Each row's fields as text, sorted: the rows compared whatever their order.
QStringList rowTexts(const std::vector<TListRow> &rows)
{
  QStringList texts;
  for (const TListRow &row : rows) {
    QStringList fields;
    const QVariantMap map = withoutAudit(row.Fields);
    for (auto field = map.begin(); field != map.end(); ++field)
      fields << field.key() + QLatin1Char('=') + field.value().toString();
    texts << fields.join(QLatin1Char('|'));
  }
  texts.sort();
  return texts;
}

class RefusedDeleteTest
    : public TEveryDialogTest,
      public testing::WithParamInterface<std::pair<std::string, std::vector<std::string>>> {
protected:
  // What a drive found: why the dialog could not be driven ("" when it was), and for a grid of the
  // dialog's own the grid and the rows it must show when the dialog is opened again.
  struct TDrive {
    QString NotDriven;
    QString GridName;
    QStringList Expected;
  };
  static TDrive notDriven(const QString &why) { return {why, QString(), QStringList()}; }

  // Clicks Save with nothing told yet; the event loop runs after it. Answers why the dialog could
  // not be driven when the save told something (a check refusing the rows left, say), else "".
  static QString refusalOfSave(QPushButton &save)
  {
    Scripted().ClearRequests();
    save.click();
    QCoreApplication::processEvents();
    const QStringList told = testsupport::ToldMessages();
    return told.isEmpty()
               ? QString()
               : QStringLiteral("its save refuses the rows left: ") + told.join(QStringLiteral(" / "));
  }

  // Selects the row and clicks Delete; the event loop runs after it. Answers whether the row left
  // the grid.
  static bool deleteRow(TListPane &pane, QPushButton &button, int row)
  {
    const int rows = pane.RowCount();
    testsupport::TListDriver(pane.Grid).Select({row});
    if (!button.isEnabled())
      return false;
    button.click();
    QCoreApplication::processEvents();
    return pane.RowCount() < rows;
  }

  // The number of statements pending on the session: those the next save scope replays.
  static int pendingStatements(TOracleSession &session)
  {
    session.ResetExecutionCount();
    TSaveScope check(&session);
    const int replayed = session.ExecutionCount();
    check.Undo();
    return replayed;
  }

  // Drives the dialog; answers why it could not be driven, or "" when it was.
  TDrive drive(TForm &form)
  {
    auto *dialog = dynamic_cast<TQuarnellForm *>(&form);
    QPushButton *remove = buttonOf(form, {"Delete", "Remove"}, false);
    QPushButton *save = buttonOf(form, {"Save", "OK"});
    TListPane *pane = paneOf(form);
    if (!pane)
      return driveOwnGrid(form);
    if (!remove)
      return {}; // no list with deletions
    if (!dialog)
      return notDriven(QStringLiteral("no list of two rows or more whose delete writes before Save"));
    if (!save)
      return notDriven(QStringLiteral("no Save button"));
    TOracleSession *session = dialog->GetSession();
    // The first row the dialog lets go, and the executions its delete takes.
    int first = 0;
    bool deleted = false;
    for (; first < pane->RowCount() && !deleted; ++first) {
      session->ResetExecutionCount();
      deleted = deleteRow(*pane, *remove, first);
    }
    const int executions = session->ExecutionCount();
    if (!deleted)
      return notDriven(QStringLiteral("no row's delete takes the row"));
    // A delete Save writes (the row kept, marked deleted): the pane is driven as such a grid.
    if (!dialog->HasPendingWork())
      return pane->RowCount() >= 2 ? driveOwnGrid(form, pane->Grid)
                                   : notDriven(QStringLiteral(
                                         "its deletes are written by Save, and one row is left to delete"));
    // The statements replayed before the next delete: the pending one.
    const int replayed = pendingStatements(*session);
    // The next row's delete, refused by the database at its last statement (unless a check of the
    // dialog refuses it first).
    Scripted().ClearRequests();
    const int refused = std::min(first - 1, pane->RowCount() - 1);
    const TListRow kept = pane->Row(refused);
    const int rowsBeforeRefusal = pane->RowCount();
    session->ResetExecutionCount();
    session->InjectFault(replayed + executions, childRecordFound);
    const bool gone = deleteRow(*pane, *remove, refused);
    const int ran = session->ExecutionCount();
    session->InjectFault(0, 0);
    if (gone && ran < replayed + executions)
      return notDriven(
          QStringLiteral("the next row's delete ran fewer statements than the first: no refusal came"));
    EXPECT_FALSE(testsupport::ToldMessages().isEmpty()) << "the refusal was told";
    const std::vector<TListRow> shown = pane->Rows();
    EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [&](const TListRow &row) {
      return row.Fields == kept.Fields;
    })) << "the row whose delete was refused is shown";
    // The refused statement alone is undone, as in savepoint mode every statement is: the earlier
    // delete stays pending and the refused one is not kept for the replay.
    EXPECT_EQ(pendingStatements(*session), replayed)
        << "the statements pending after the refusal are those before it";
    EXPECT_EQ(pane->RowCount(), rowsBeforeRefusal)
        << "the rows deleted before the refusal stay out of the list";
    // Save stores the rows shown.
    if (const QString refusal = refusalOfSave(*save); !refusal.isEmpty())
      return notDriven(refusal);
    EXPECT_EQ(rowTexts(pane->Source()->Stored()), rowTexts(shown)) << "the rows stored are those shown";
    std::printf("[ driven     ] %s\n", form.metaObject()->className());
    return {};
  }

  // A grid of the dialog's own: the first of its rows that a Delete or Remove button takes from it
  // is deleted, then the next one, refused by the database; the dialog is opened again to see
  // what was stored.
  TDrive driveOwnGrid(TForm &form, const QWidget *paneGrid = nullptr)
  {
    auto *dialog = dynamic_cast<TQuarnellForm *>(&form);
    QPushButton *save = buttonOf(form, {"Save", "OK", "Apply"});
    const std::vector<QPushButton *> removes = deleteButtonsOf(form);
    if (removes.empty())
      return {}; // no list with deletions
    chooseFirstRows(form);
    if (ownGridsOf(form, 2, paneGrid).empty())
      return notDriven(QStringLiteral("no grid of two rows or more"));
    TOracleSession *session = dialog ? dialog->GetSession() : MainDM->MainSession;
    const auto hasPendingWork = [&] { return dialog && dialog->HasPendingWork(); };
    // The first button and grid of which a row's delete takes the row from the grid.
    QWidget *gridWidget = nullptr;
    QPushButton *remove = nullptr;
    std::unique_ptr<TOwnGrid> grid;
    int first = -1;
    int executions = 0;
    // A delete committed at once changes what is stored; one kept for Save does not, whatever it
    // reads.
    const QString stored = Database.Digests();
    for (QPushButton *button : removes)
      for (const QPointer<QWidget> candidate : ownGridsOf(form, 2, paneGrid)) {
        std::unique_ptr<TOwnGrid> each = candidate ? TOwnGrid::Of(candidate) : nullptr;
        for (int row = 0; each && first < 0 && row < std::min(each->RowCount(), 3); ++row) {
          const int rows = each->RowCount();
          each->Select(row);
          if (!button->isEnabled())
            continue;
          session->ResetExecutionCount();
          button->click();
          QCoreApplication::processEvents();
          if (each->RowCount() < rows) {
            first = row;
            executions = session->ExecutionCount();
            gridWidget = candidate;
            remove = button;
            grid = std::move(each);
          }
        }
        if (first >= 0)
          break;
      }
    if (first < 0)
      return notDriven(QStringLiteral("no Delete takes a row of a grid of its own of two rows or more"));
    if (grid->RowCount() < 1)
      return notDriven(QStringLiteral("no row is left to delete"));
    const QString name = gridWidget->objectName();
    const bool pending = hasPendingWork() || session->InTransaction();
    const bool committed = Database.Digests() != stored;
    const char *kind = pending ? "pending" : committed ? "at once" : "at Save";
    Scripted().ClearRequests();
    const int next = std::min(first, grid->RowCount() - 1);
    const QString kept = grid->Rows().value(next);
    if (!pending && !committed) {
      // Written by Save: the save is refused at its first statement.
      if (!save)
        return notDriven(QStringLiteral("no Save button"));
      session->ResetExecutionCount();
      session->InjectFault(1, childRecordFound);
      const QStringList shown = grid->Rows();
      save->click();
      QCoreApplication::processEvents();
      session->InjectFault(0, 0);
      if (session->ExecutionCount() == 0)
        return notDriven(QStringLiteral("its save wrote nothing"));
      EXPECT_FALSE(testsupport::ToldMessages().isEmpty()) << "the refused save was told";
      EXPECT_TRUE(form.isVisible()) << "the dialog stays open after a refused save";
      if (!form.isVisible())
        return {};
      // A list pane's failed save brings back the rows it was to delete, and shows the rows the
      // next save writes.
      if (!paneGrid) {
        EXPECT_EQ(grid->Rows(), shown) << "the refused save keeps the rows shown";
      }
      if (const QString refusal = refusalOfSave(*save); !refusal.isEmpty())
        return notDriven(refusal);
      std::printf("[ driven     ] %s (own grid %s, deletes %s)\n", form.metaObject()->className(),
                  qPrintable(name), kind);
      return {QString(), name, grid->Rows()};
    }
    // The statements replayed before the next delete: the pending ones.
    const int replayed = hasPendingWork() ? pendingStatements(*session) : 0;
    const QStringList beforeRefusal = grid->Rows();
    const int before = grid->RowCount();
    grid->Select(next);
    session->ResetExecutionCount();
    session->InjectFault(replayed + executions, childRecordFound);
    remove->click();
    QCoreApplication::processEvents();
    const int ran = session->ExecutionCount();
    session->InjectFault(0, 0);
    if (grid->RowCount() < before && ran < replayed + executions)
      return notDriven(
          QStringLiteral("the next row's delete ran fewer statements than the first: no refusal came"));
    EXPECT_FALSE(testsupport::ToldMessages().isEmpty()) << "the refusal was told";
    const QStringList shown = grid->Rows();
    EXPECT_TRUE(shown.contains(kept)) << "the row whose delete was refused is shown";
    EXPECT_EQ(shown, beforeRefusal) << "the refusal changes nothing shown: the first row stays deleted";
    if (pending) {
      if (!save)
        return notDriven(QStringLiteral("no Save button"));
      if (const QString refusal = refusalOfSave(*save); !refusal.isEmpty())
        return notDriven(refusal);
    }
    std::printf("[ driven     ] %s (own grid %s, deletes %s)\n", form.metaObject()->className(),
                qPrintable(name), kind);
    return {QString(), name, shown};
  }
};

TEST_P(RefusedDeleteTest, ARefusedDeleteLeavesTheEarlierOnePendingAndSaveStoresTheRowsShown)
{
  forEachFreshNode(GetParam().second, [&](const QString &key, const QString &id) {
    for (const auto &[node, statements] : rowsAdded)
      if (key == QLatin1String(node))
        for (const char *statement : statements)
          exec(QString::fromLatin1(statement));
    // A question (Delete? Save?) is answered to go on; a dialog the delete or the save opens is
    // cancelled.
    Scripted().AnswerUnscriptedMessages(
        [](const testsupport::Request &request) { return (request.buttons & mbYes) ? mrYes : mrOk; });
    Scripted().AnswerUnscriptedModals([](TForm &form) { form.SetModalResult(mrCancel); });
    QString className;
    TDrive driven;
    const bool opened = openNode(key, id, [&](TForm &form) {
      className = QString::fromLatin1(form.metaObject()->className());
      SCOPED_TRACE(className.toStdString());
      driven = drive(form);
      if (form.isVisible())
        form.Close();
    });
    EXPECT_TRUE(opened) << "the node opened no dialog";
    if (!driven.NotDriven.isEmpty())
      std::printf("[ not driven ] %s %s: %s\n", qPrintable(key), qPrintable(className),
                  qPrintable(driven.NotDriven));
    for (const auto &[name, reason] : notReadBack)
      if (!driven.GridName.isEmpty() && className == QLatin1String(name)) {
        std::printf("[ not read   ] %s: %s\n", name, reason);
        driven.GridName.clear();
      }
    if (!driven.GridName.isEmpty())
      // Opened again, the dialog shows what is stored: the rows it showed.
      openNode(key, id, [&](TForm &form) {
        SCOPED_TRACE(className.toStdString());
        chooseFirstRows(form);
        auto *widget = form.findChild<QWidget *>(driven.GridName);
        const std::unique_ptr<TOwnGrid> grid = widget ? TOwnGrid::Of(widget) : nullptr;
        ASSERT_TRUE(grid) << qPrintable(driven.GridName);
        EXPECT_EQ(sorted(grid->Rows()), sorted(driven.Expected)) << "the rows stored are those shown";
        if (form.isVisible())
          form.Close();
      });
    Scripted().EndTest();
  });
}

INSTANTIATE_TEST_SUITE_P(BuiltDialogs, RefusedDeleteTest,
                         testing::ValuesIn(testsupport::BuiltDialogKeysByTree()),
                         [](const auto &info) { return info.param.first; });

} // namespace
