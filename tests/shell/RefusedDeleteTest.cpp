// Every built list dialog whose deletes are written at once (kept pending until Save): the user
// deletes a row, then deletes another that the database refuses to delete (a row still referred
// to). The first delete is still pending after the refusal, and Save stores exactly the rows the
// grid shows. The event loop runs between the user's steps, as it does while a person works.
#include "core/ListPane.h"
#include "core/SaveScope.h"
#include "platform/oracle/Session.h"
#include "platform/ui/VirtualTree.h"
#include "tests/support/dialogs/EveryDialog.h"
#include "tests/support/dialogs/ListDriver.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <QCoreApplication>
#include <QPushButton>
#include <algorithm>
#include <cstdio>
#include <initializer_list>

namespace {

using testsupport::Scripted;

constexpr int childRecordFound = 2292;

// The visible, enabled button of one of the captions.
QPushButton *buttonOf(TForm &form, std::initializer_list<const char *> captions)
{
  for (QPushButton *button : form.findChildren<QPushButton *>()) {
    const QString text = QString(button->text()).remove(u'&').trimmed();
    if (button->isVisible() && button->isEnabled())
      for (const char *caption : captions)
        if (text.compare(QLatin1String(caption), Qt::CaseInsensitive) == 0)
          return button;
  }
  return nullptr;
}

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
  // Selects the row and clicks Delete; the event loop runs after it. Answers whether the row left
  // the grid.
  static bool deleteRow(TListPane &pane, QPushButton &button, int row)
  {
    const int rows = pane.RowCount();
    testsupport::TListDriver(pane.Grid).Select({row});
    button.click();
    QCoreApplication::processEvents();
    return pane.RowCount() < rows;
  }

  // Drives the dialog; answers why it could not be driven, or "" when it was.
  static QString drive(TForm &form)
  {
    auto *dialog = dynamic_cast<TQuarnellForm *>(&form);
    QPushButton *remove = buttonOf(form, {"Delete", "Remove"});
    QPushButton *save = buttonOf(form, {"Save", "OK"});
    if (!remove)
      return {}; // no list with deletions
    if (form.findChildren<TListPane *>().isEmpty())
      return QStringLiteral("its list is a grid of its own");
    TListPane *pane = paneOf(form);
    if (!dialog || !pane)
      return QStringLiteral("no list of two rows or more whose delete writes before Save");
    if (!save)
      return QStringLiteral("no Save button");
    if (dialog->UsesSavepoints())
      return QStringLiteral("its statements are written as the user goes");
    TOracleSession *session = dialog->GetSession();
    // The first row the dialog lets go, and the executions its delete takes.
    int first = 0;
    bool deleted = false;
    for (; first < pane->RowCount() && !deleted; ++first) {
      session->ResetExecutionCount();
      deleted = deleteRow(*pane, *remove, first);
    }
    const int executions = session->ExecutionCount();
    if (!deleted || !dialog->HasPendingWork())
      return QStringLiteral("no row's delete is kept pending");
    // The statements replayed before the next delete: the pending one.
    int replayed = 0;
    {
      session->ResetExecutionCount();
      TSaveScope check(session);
      replayed = session->ExecutionCount();
      check.Undo();
    }
    // The next row's delete, refused by the database at its last statement (unless a check of the
    // dialog refuses it first).
    Scripted().ClearRequests();
    const int refused = std::min(first - 1, pane->RowCount() - 1);
    const TListRow kept = pane->Row(refused);
    session->ResetExecutionCount();
    session->InjectFault(replayed + executions, childRecordFound);
    const bool gone = deleteRow(*pane, *remove, refused);
    const int ran = session->ExecutionCount();
    session->InjectFault(0, 0);
    if (gone && ran < replayed + executions)
      return QStringLiteral("the next row's delete ran fewer statements than the first: no refusal came");
    EXPECT_FALSE(testsupport::ToldMessages().isEmpty()) << "the refusal was told";
    const std::vector<TListRow> shown = pane->Rows();
    EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [&](const TListRow &row) {
      return row.Fields == kept.Fields;
    })) << "the row whose delete was refused is shown";
    // Save stores the rows shown.
    Scripted().ClearRequests();
    save->click();
    QCoreApplication::processEvents();
    // A check of the save may refuse the rows left (a list that must keep a default row, say).
    if (!testsupport::ToldMessages().isEmpty())
      return QStringLiteral("its save refuses the rows left: ") + testsupport::ToldMessages().join(QStringLiteral(" / "));
    EXPECT_EQ(rowTexts(pane->Source()->Stored()), rowTexts(shown)) << "the rows stored are those shown";
    std::printf("[ driven     ] %s\n", form.metaObject()->className());
    return {};
  }
};

TEST_P(RefusedDeleteTest, ARefusedDeleteLeavesTheEarlierOnePendingAndSaveStoresTheRowsShown)
{
  for (const std::string &keyText : GetParam().second) {
    const QString key = QString::fromStdString(keyText);
    SCOPED_TRACE(keyText);
    const QString id = freshNodeIdOnSomeVariant(key);
    if (id.isEmpty())
      continue;
    // A question (Delete? Save?) is answered to go on; a dialog the delete or the save opens is
    // cancelled.
    Scripted().AnswerUnscriptedMessages(
        [](const testsupport::Request &request) { return (request.buttons & mbYes) ? mrYes : mrOk; });
    Scripted().AnswerUnscriptedModals([](TForm &form) { form.SetModalResult(mrCancel); });
    QString className;
    QString notDriven;
    const bool opened = openNode(key, id, [&](TForm &form) {
      className = QString::fromLatin1(form.metaObject()->className());
      SCOPED_TRACE(className.toStdString());
      notDriven = drive(form);
      if (form.isVisible())
        form.Close();
    });
    Scripted().EndTest();
    EXPECT_TRUE(opened) << "the node opened no dialog";
    if (!notDriven.isEmpty())
      std::printf("[ not driven ] %s %s: %s\n", keyText.c_str(), qPrintable(className), qPrintable(notDriven));
  }
}

INSTANTIATE_TEST_SUITE_P(BuiltDialogs, RefusedDeleteTest, testing::ValuesIn(testsupport::BuiltDialogKeysByTree()),
                         [](const auto &info) { return info.param.first; });

} // namespace
