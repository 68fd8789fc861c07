// Every built dialog's save under faults: the dialog is opened from its node on a fresh database,
// changed as a person changes it (a text cell of a list pane, else an option control), and saved
// once cleanly, then again failing at every statement and at the commit. Each time the database
// holds exactly what it held before the save or after the clean one, nothing is pending, the user
// was told (an error no dialog has a text of its own for in the form every dialog shares, never
// by the database's own message), and a dialog left open saves the change again cleanly.
#include "tests/support/db/FaultSweep.h"
#include "tests/support/db/TestDatabase.h"
#include "tests/support/dialogs/DialogChanges.h"
#include "tests/support/dialogs/EveryDialog.h"
#include "tests/support/dialogs/UnchangedSave.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include "platform/oracle/Session.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <map>
#include <optional>

namespace {

using testsupport::Scripted;

// A change a person makes: a list pane's text cell typed (Pane: its number among the dialog's
// panes), else the option control numbered Control changed, and with Add its text added to a list
// by the Add button beside it.
struct TDrive {
  int Pane = -1;
  int Row = -1;
  int Column = -1;
  QString Text = {};
  int Control = -1;
  bool Add = false;

  std::string Describe() const
  {
    return Pane >= 0 ? QStringLiteral("list pane %1, row %2, column %3 typed \"%4\"")
                           .arg(Pane)
                           .arg(Row)
                           .arg(Column)
                           .arg(Text)
                           .toStdString()
                     : QStringLiteral("option control %1 changed%2")
                           .arg(Control)
                           .arg(Add ? QStringLiteral(" and added") : QString())
                           .toStdString();
  }
};

// How many option controls are tried before a dialog is passed over: the first ones a person meets
// are those its save stores.
constexpr int MaxControls = 4;

// The dialogs whose save commits its parts one by one by design, by class, and why: a failed part
// leaves the others saved. Each failure must still be told and leave nothing pending, and the next
// save must store what a clean one stores.
const std::map<QString, const char *> savedInParts = {
    {"TReceiptSlipSetupForm", "each printout type's row is replaced and committed by itself, so that a type "
                              "that fails does not stop the types after it"},
};

// An error no dialog has a text of its own for: a check constraint violated.
constexpr int unexpectedFault = 2290;

// Whether the texts tell a failed save in the form every dialog shares: a text that says the
// database was not updated (the dialog's own spelling, what is wrong after it where the error
// names it), and no text that shows the database's own message ("ORA-...").
bool toldInSharedForm(const QStringList &told)
{
  static const QRegularExpression databaseMessage(QStringLiteral("ORA-\\d{5}"));
  bool notUpdated = false;
  for (const QString &text : told) {
    if (text.contains(databaseMessage))
      return false;
    notUpdated = notUpdated || text.contains(QLatin1String("not updated"), Qt::CaseInsensitive);
  }
  return notUpdated;
}

// The answer a person gives to go on: Yes to a question (a reminder before the save), OK to a
// message.
TModalResult goOn(const testsupport::Request &request)
{
  return (request.buttons & mbYes) ? mrYes : mrOk;
}

class SaveFaultsTest : public TEveryDialogTest, public testing::WithParamInterface<std::string> {
protected:
  // The changes worth trying on the dialog as opened: the first text cell of each list pane that
  // its table holds once (a pane without a table: that no other row shows), then the option
  // controls, then those of them whose text an Add button beside them adds to a list.
  std::vector<TDrive> drives(TForm &form) const
  {
    std::vector<TDrive> found;
    const QList<TListPane *> panes = form.findChildren<TListPane *>();
    for (int p = 0; p < panes.size(); ++p) {
      TListPane &pane = *panes[p];
      const QString table = testsupport::PaneTable(pane);
      if (!pane.isVisibleTo(&form))
        continue;
      std::optional<TDrive> change;
      for (int r = 0; r < pane.RowCount() && !change; ++r)
        for (int c = 0; c < int(pane.Columns().size()) && !change; ++c) {
          if (pane.Editable && !pane.Editable(pane.Row(r), c))
            continue;
          if (!table.isEmpty()) {
            if (const auto cell = testsupport::CellChange(Database, form, pane, table, r, c))
              change = TDrive{.Pane = p, .Row = r, .Column = c, .Text = cell->Text};
          } else if (const QString text = shownChange(pane, r, c); !text.isEmpty()) {
            change = TDrive{.Pane = p, .Row = r, .Column = c, .Text = text};
          }
        }
      if (change)
        found.push_back(*change);
    }
    const QList<QPointer<QWidget>> controls = testsupport::OptionControls(form);
    const int tried = std::min(int(controls.size()), MaxControls);
    for (int c = 0; c < tried; ++c)
      found.push_back({.Control = c});
    for (int c = 0; c < tried; ++c)
      if (testsupport::AddButtonBeside(controls[c]))
        found.push_back({.Control = c, .Add = true});
    return found;
  }

  // A pane that writes through a model of its own (no table of its own): its text cell changed to
  // a text no row of the column shows; "" for a cell of another kind, an empty one or one showing
  // its field otherwise.
  static QString shownChange(const TListPane &pane, int r, int c)
  {
    const TListColumn &column = pane.Columns()[size_t(c)];
    const QString old = pane.Row(r).Fields.value(column.Field).toString();
    if (column.Kind != TListColumnKind::Text || old.trimmed().isEmpty() ||
        (pane.TextOf && pane.TextOf(pane.Row(r), c) != old))
      return {};
    const QString text = testsupport::ChangedText(old);
    for (const TListRow &row : pane.Rows())
      if (row.Fields.value(column.Field).toString().compare(text, Qt::CaseInsensitive) == 0)
        return {};
    return text;
  }

  // Makes the change on the dialog as opened; false when it cannot be made.
  static bool change(TForm &form, const TDrive &drive)
  {
    if (drive.Pane >= 0) {
      const QList<TListPane *> panes = form.findChildren<TListPane *>();
      if (drive.Pane >= panes.size() || drive.Row >= panes[drive.Pane]->RowCount())
        return false;
      panes[drive.Pane]->SetCell(drive.Row, drive.Column, drive.Text);
      QCoreApplication::processEvents();
      return true;
    }
    const QPointer<QWidget> control = testsupport::OptionControls(form).value(drive.Control);
    if (!control || !testsupport::ChangeControl(control))
      return false;
    if (!drive.Add)
      return true;
    QPushButton *add = testsupport::AddButtonBeside(control);
    if (!add)
      return false;
    add->click();
    QCoreApplication::processEvents();
    return true;
  }

  // Presses Save (OK, Apply) with the event loop run after it, as the session meets it; answers
  // whether the dialog had such a button.
  static bool save(TForm &form)
  {
    Scripted().ClearRequests();
    const bool pressed = !testsupport::PressSaveButton(form).isEmpty();
    QCoreApplication::processEvents();
    return pressed;
  }

  // Opens the dialog on a fresh copy under the node's variant and hands it to `drive`, which may
  // leave it open.
  bool openFresh(const QString &key, int variant, const std::function<void(TForm &)> &drive)
  {
    const QString id = freshNodeIdOnVariant(key, variant);
    if (id.isEmpty()) {
      ADD_FAILURE() << "the node is gone from a fresh copy";
      return false;
    }
    return openNode(key, id, [&](TForm &form) {
      drive(form);
      if (form.isVisible())
        form.Close();
    });
  }

  // Whether the save of the change, run cleanly, writes more than the audit columns, tells nothing
  // and leaves nothing pending: a change its save has to write. Every change is tried on a fresh
  // copy: the rows before the save are read once.
  bool written(TForm &form, QString &why)
  {
    QCoreApplication::processEvents();
    if (FBeforeDigests.isEmpty()) {
      FBeforeDigests = testsupport::DatabaseDigests(FPath);
      FBefore = testsupport::DatabaseRows(FPath);
    }
    if (!save(form)) {
      why = "the dialog has no button that stores it";
      return false;
    }
    if (!testsupport::ToldMessages().isEmpty()) {
      why = "the save told " + testsupport::ToldMessages().join(" / ");
      return false;
    }
    if (MainDM->MainSession->InTransaction()) {
      why = "the save left work pending";
      return false;
    }
    if (testsupport::DatabaseDigests(FPath) == FBeforeDigests) {
      why = "the save wrote nothing";
      return false;
    }
    const auto after = testsupport::DatabaseRows(FPath);
    if (testsupport::RowDifferences(FBefore, after, testsupport::AuditColumns(after)).isEmpty()) {
      why = "the save wrote no change";
      return false;
    }
    return true;
  }

  QString FBeforeDigests;
  QMap<QString, testsupport::TTableRows> FBefore;
};

TEST_P(SaveFaultsTest, EveryFailureOfTheSaveOfAChangeLeavesTheDatabaseBeforeOrAfterAndIsTold)
{
  const QString key = QString::fromStdString(GetParam());
  if (freshNodeIdOnSomeVariant(key).isEmpty())
    GTEST_SKIP() << "neither the demo database nor a variant of it shows the node " << GetParam();
  const int variant = nodeVariant();
  Scripted().AnswerUnscriptedMessages(goOn);
  Scripted().AnswerUnscriptedModals([](TForm &form) { form.SetModalResult(mrCancel); });

  // The change: the first of the dialog's changes that its save writes.
  std::vector<TDrive> tried;
  std::optional<TDrive> drive;
  QString className;
  QStringList passedOver;
  // The dialog's changes are found on its first opening, which tries the first of them.
  for (size_t d = 0; !drive && (d == 0 || d < tried.size()); ++d) {
    openFresh(key, variant, [&](TForm &form) {
      if (d == 0) {
        className = form.metaObject()->className();
        tried = drives(form);
      }
      if (d >= tried.size())
        return;
      QString why = "the change cannot be made";
      if (change(form, tried[d]) && written(form, why))
        drive = tried[d];
      else
        passedOver << QString::fromStdString(tried[d].Describe()) + ": " + why;
    });
    Scripted().ClearRequests();
  }
  if (!drive)
    GTEST_SKIP() << className.toStdString() << ": no change the save writes; "
                 << (passedOver.isEmpty() ? QStringLiteral("no list cell or option control to change")
                                          : passedOver.join("; "))
                        .toStdString();
  SCOPED_TRACE(className.toStdString() + ": " + drive->Describe());

  // What the clean save stored; the next save after a failure is compared with it but for the audit
  // columns and the columns a sequence fills (a failed save may have drawn numbers, which are not
  // given back, so the next save stores new ids).
  QString cleanAfter;
  QMap<QString, testsupport::TTableRows> cleanRows;
  QSet<QString> sequenced;
  QSet<QString> ignored;
  for (const QString &column : Rows("select TABLE_NAME || '.' || COLUMN_NAME from QUARNELL_SEQUENCE_COLUMN"))
    sequenced << column;
  // Every statement and the commit fail once, the errors in turn: the dialog's own tests sweep each
  // error at every one. A save of two executions or more also meets an error no dialog has a text
  // of its own for, which every dialog tells in the shared form.
  const std::vector<int> faults{3113, unexpectedFault, 2292, 1};
  testsupport::SweepSaveFaultsInTurn([&](testsupport::TFaultPoint &point) {
    openFresh(key, variant, [&](TForm &form) {
      ASSERT_TRUE(change(form, *drive));
      Scripted().ClearRequests();
      point.Arm(MainDM->MainSession, FPath);
      save(form);
      const QStringList told = testsupport::ToldMessages();
      point.Told = !told.isEmpty();
      point.Saved();
      if (point.ErrorCode == unexpectedFault && point.Told) {
        EXPECT_TRUE(toldInSharedForm(told)) << "told: " << told.join(" / ").toStdString();
      }
      point.GoesOn = savedInParts.count(className) != 0;
      if (!point.Number) {
        cleanAfter = point.After;
        cleanRows = testsupport::DatabaseRows(FPath);
        ignored = sequenced + testsupport::AuditColumns(cleanRows);
        return;
      }
      // A dialog left open keeps the change: its next save stores it cleanly, at the same time as
      // the clean one. (After a lost connection a dialog disables its controls: it cannot save.)
      if (!form.isVisible())
        return;
      MainDM->MainSession->SetClock([clock = point.Clock] { return clock; });
      const bool pressed = save(form);
      MainDM->MainSession->SetClock({});
      if (!pressed)
        return;
      EXPECT_EQ(testsupport::ToldMessages().join(" / ").toStdString(), "") << "the save after the failure";
      EXPECT_FALSE(MainDM->MainSession->InTransaction()) << "the save after the failure left work pending";
      const QString again = testsupport::DatabaseDigests(FPath);
      if (again != cleanAfter) {
        const QStringList differences =
            testsupport::RowDifferences(cleanRows, testsupport::DatabaseRows(FPath), ignored);
        EXPECT_EQ(differences.mid(0, 10).join("\n").toStdString(), "")
            << "the save after the failure stores what the clean save stores (tables "
            << testsupport::TablesWritten(cleanAfter, again) << ")";
      }
    });
    Scripted().ClearRequests();
  }, faults);
}

INSTANTIATE_TEST_SUITE_P(BuiltDialogs, SaveFaultsTest, testing::ValuesIn(testsupport::BuiltDialogKeys()));

} // namespace
