// Changing and saving every built dialog as a person does, for the sweeps over every dialog's save:
// the changes worth trying on a dialog (the first, then the last, target of each list of an
// apply-to dialog, a text cell of each list pane, then the option controls), one of them made,
// Save pressed, and whether the clean save of a change wrote it. A dialog opened from another one
// is reached through its opener's buttons.
#pragma once

#include "core/ApplyToDialog.h"
#include "core/MainDataModule.h"
#include "core/NodeKeys.h"
#include "platform/oracle/Session.h"
#include "platform/ui/VirtualTree.h"
#include "tests/support/db/TestDatabase.h"
#include "tests/support/dialogs/DialogChanges.h"
#include "tests/support/dialogs/EveryDialog.h"
#include "tests/support/dialogs/UnchangedSave.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTabWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace dialogdrives {

using testsupport::Scripted;

// A change a person makes: the first (or, LastTarget, the last; EveryTarget, every) entry of every
// target list of an apply-to dialog chosen (Targets), a list pane's text cell typed (Pane: its number among
// the dialog's panes), else the option control numbered Control changed, and with Add its text added to a
// list by the Add button beside it.
struct TDrive {
  bool Targets = false;
  int Pane = -1;
  int Row = -1;
  int Column = -1;
  QString Text = {};
  int Control = -1;
  bool Add = false;
  bool LastTarget = false;
  bool EveryTarget = false;
  int Given = -1; // the change numbered so among the dialog's givenChanges

  std::string Describe() const;
};

// A change the kit makes on a dialog whose change the driver does not find (a grid of its own, a
// list without a table, a control of a page it does not bring forward): made on the dialog as
// opened; false when it cannot be made. Given by class, one for each table the dialog's save
// writes that no change the driver finds writes.
// Store, when given, is what stores the change in place of Save: a button that writes at once (a
// delete without Save); it answers whether it was pressed.
struct TGivenChange {
  const char *What;
  std::function<bool(TForm &)> Make;
  std::function<bool(TForm &)> Store = {};
  // Store deletes the record the dialog shows: pressed again after a refusal, it deletes the
  // record as now stored.
  bool Deletes = false;
};
const std::vector<TGivenChange> &givenChanges(const QString &className);

// The dialogs a sweep of the rows a save writes passes over when no change is found, by class, and
// why: what they write is no row a save writes over (they write nothing themselves, or only add).
// Any other dialog without a change fails the sweep: it writes, and needs a change given.
const char *writesNothingSwept(const QString &className);

// Whether the change is one given with a button that deletes the dialog's record at once.
inline bool deletesAtOnce(const QString &className, const TDrive &drive)
{
  const std::vector<TGivenChange> &given = givenChanges(className);
  return drive.Given >= 0 && drive.Given < int(given.size()) && given[size_t(drive.Given)].Deletes;
}

inline std::string TDrive::Describe() const
{
  {
    if (Given >= 0)
      return "the change given for it: " + Text.toStdString();
    if (Targets)
      return EveryTarget  ? "every target of each list chosen"
             : LastTarget ? "the last target of each list chosen"
                          : "the first target of each list chosen";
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
}

// How many option controls are tried before a dialog is passed over: the first ones a person meets
// are those its save stores.
constexpr int MaxControls = 4;

// The answer a person gives to go on: Yes to a question (a reminder before the save), OK to a
// message.
inline TModalResult goOn(const testsupport::Request &request)
{
  return (request.buttons & mbYes) ? mrYes : mrOk;
}

// The target lists and trees of an apply-to dialog that offer an entry.
inline QList<QWidget *> targetLists(TForm &form)
{
  QList<QWidget *> lists;
  if (!qobject_cast<TApplyToDialog *>(&form))
    return lists;
  for (QListWidget *list : form.findChildren<QListWidget *>())
    if (list->isVisibleTo(&form) && list->count() > 0)
      lists << list;
  for (TVirtualStringTree *tree : form.findChildren<TVirtualStringTree *>())
    if (tree->isVisibleTo(&form) && tree->RootNodeCount() > 0)
      lists << tree;
  return lists;
}

// The last of a node's siblings from `node` on.
inline PVirtualNode lastSibling(const TVirtualStringTree &tree, PVirtualNode node)
{
  while (node && tree.GetNextSibling(node))
    node = tree.GetNextSibling(node);
  return node;
}

// Chooses the first entry of a target list, or of a tree the first record under its first node;
// `last`: the last entry, or the last record under the last node. The first is often the opener's
// own record, the last another one. `every`: every entry, or every node of a tree.
inline void chooseTarget(QWidget *target, bool last, bool every = false)
{
  if (auto *list = qobject_cast<QListWidget *>(target)) {
    list->clearSelection();
    for (int entry = 0; entry < list->count(); ++entry)
      if (every || entry == (last ? list->count() - 1 : 0))
        list->item(entry)->setSelected(true);
    return;
  }
  auto *tree = qobject_cast<TVirtualStringTree *>(target);
  tree->ClearSelection();
  if (every) {
    std::vector<PVirtualNode> nodes;
    for (PVirtualNode node = tree->GetFirst(); node; node = tree->GetNext(node))
      nodes.push_back(node);
    tree->SetSelectedNodes(nodes);
    return;
  }
  const PVirtualNode top = last ? lastSibling(*tree, tree->GetFirst()) : tree->GetFirst();
  const PVirtualNode child = tree->GetFirstChild(top);
  const PVirtualNode record = last ? lastSibling(*tree, child) : child;
  tree->SetSelected(record ? record : top, true);
}

// Brings forward every page the widget sits on in the form, as the user picks its tab.
inline void showPagesOf(QWidget &widget, const QWidget &form)
{
  for (QWidget *page = &widget; page && page != &form; page = page->parentWidget()) {
    auto *pages = qobject_cast<QStackedWidget *>(page->parentWidget());
    if (!pages)
      continue;
    if (auto *tabs = qobject_cast<QTabWidget *>(pages->parentWidget()))
      tabs->setCurrentWidget(page);
    else
      pages->setCurrentWidget(page);
  }
}

// A dialog to sweep: the node it opens from, and the buttons that open it from the node's dialog
// when it is opened from another one, as the test's parameter "key" or "key>button>button".
inline std::pair<QString, QStringList> dialogPath(const std::string &parameter)
{
  QStringList parts = QString::fromStdString(parameter).split(QLatin1Char('>'));
  const QString key = parts.takeFirst();
  return {key, parts};
}

// The dialogs opened from another dialog that write: the node of their opener and the buttons that
// open them (see dialogPath).
inline std::vector<std::string> nestedDialogs()
{
  std::vector<std::string> paths;
  for (const auto &[key, buttons] : std::vector<std::pair<QString, const char *>>{
           {NodeKey::GlobalLocationNames, "ItemDataButton"},
           {NodeKey::GlobalLocationNames, "ItemDataButton>ApplyToBtn"},
           {NodeKey::CircLocationPatronItemRecord, "ApplyToBtn"},
           {NodeKey::CircLocationPatronRecord, "ApplyToBtn"},
           {NodeKey::CircLocationItemRecord, "ApplyToBtn"},
           {NodeKey::CircAlertsBlocksRecord, "ApplyToButton"},
           {NodeKey::AsrPatronTypeRecord, "ApplyToBtn"},
           {NodeKey::AsrItemClassRecord, "ApplyToBtn"},
           {NodeKey::AsrRouteReadingRoomRecord, "PatronTypesApplyToButton"},
           {NodeKey::CircCalendarRecord, "SetCalendarButton"},
           {NodeKey::CircCalendarRecord, "ApplyToASRButton"},
           {NodeKey::CircCalendarRecord, "SetLocationBtn"},
           {NodeKey::CircScheduleBlackList, "ScheduleBtn"},
       })
    paths.push_back((key + ">" + buttons).toStdString());
  return paths;
}
class TDrivenDialogTest : public TEveryDialogTest, public testing::WithParamInterface<std::string> {
protected:
  // The look-up of the base, which leaves the copy it found the node on connected: the next
  // openFresh of the key under that variant opens on this copy when nothing was written to it
  // since, instead of making and connecting another fresh copy of the same rows.
  QString freshNodeIdOnSomeVariant(const QString &key)
  {
    const QString id = TEveryDialogTest::freshNodeIdOnSomeVariant(key);
    FLookedUp = id.isEmpty() ? TLookedUp{} : TLookedUp{key, nodeVariant(), id, Database.Digests()};
    return id;
  }

  // The changes worth trying on the dialog as opened: the first text cell of each list pane that
  // its table holds once (a pane without a table: that no other row shows), then the option
  // controls, then those of them whose text an Add button beside them adds to a list.
  std::vector<TDrive> drives(TForm &form) const
  {
    std::vector<TDrive> found;
    if (!targetLists(form).isEmpty()) {
      found.push_back({.Targets = true});
      found.push_back({.Targets = true, .LastTarget = true});
    }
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
    const std::vector<TGivenChange> &given = givenChanges(form.metaObject()->className());
    for (int g = 0; g < int(given.size()); ++g)
      found.push_back({.Text = QString::fromUtf8(given[size_t(g)].What), .Given = g});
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
    if (drive.Given >= 0) {
      const std::vector<TGivenChange> &given = givenChanges(form.metaObject()->className());
      const bool made = drive.Given < int(given.size()) && given[size_t(drive.Given)].Make(form);
      QCoreApplication::processEvents();
      return made;
    }
    if (drive.Targets) {
      const QList<QWidget *> lists = targetLists(form);
      for (QWidget *list : lists)
        chooseTarget(list, drive.LastTarget, drive.EveryTarget);
      QCoreApplication::processEvents();
      return !lists.isEmpty();
    }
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
  // whether the dialog had such a button. With a change given a button of its own that stores it,
  // presses that one.
  static bool save(TForm &form, const TDrive &drive = {})
  {
    Scripted().ClearRequests();
    const std::vector<TGivenChange> &given = givenChanges(form.metaObject()->className());
    const bool pressed = drive.Given >= 0 && drive.Given < int(given.size()) && given[size_t(drive.Given)].Store
                             ? given[size_t(drive.Given)].Store(form)
                             : !testsupport::PressSaveButton(form).isEmpty();
    QCoreApplication::processEvents();
    return pressed;
  }

  // Opens the dialog on a fresh copy under the node's variant, with the statements of Seed run on
  // it first (through the buttons of Openers, each opening a modal dialog from the one before), and
  // hands it to `drive`, which may leave it open.
  bool openFresh(const QString &key, int variant, const std::function<void(TForm &)> &drive)
  {
    const bool lookedUp = Seed.isEmpty() && FLookedUp.Key == key && FLookedUp.Variant == variant &&
                          MainDM->MainSession->Connected() && Database.Digests() == FLookedUp.Digests;
    const QString id = lookedUp ? FLookedUp.Id : freshNodeIdOnVariant(key, variant);
    FLookedUp = {};
    if (id.isEmpty()) {
      ADD_FAILURE() << "the node is gone from a fresh copy";
      return false;
    }
    for (const QString &statement : Seed)
      exec(statement);
    return openNode(key, id, [&](TForm &form) {
      throughOpeners(form, 0, drive);
      if (form.isVisible())
        form.Close();
    });
  }

  // Clicks the opener's button numbered `level` among Openers on the form and drives the modal
  // dialog it opens the same way; past the last, drives the form.
  void throughOpeners(TForm &form, int level, const std::function<void(TForm &)> &drive)
  {
    if (level == Openers.size()) {
      drive(form);
      return;
    }
    auto *button = form.findChild<QAbstractButton *>(Openers[level]);
    if (button)
      showPagesOf(*button, form);
    if (!button || !button->isVisibleTo(&form) || !button->isEnabled()) {
      ADD_FAILURE() << form.Name().toStdString() << " has no usable button " << Openers[level].toStdString();
      return;
    }
    bool shown = false;
    Scripted().AnswerModal([&](TForm &nested) {
      shown = true;
      throughOpeners(nested, level + 1, drive);
      if (nested.IsModal() && nested.ModalResult() == mrNone)
        nested.SetModalResult(mrCancel);
    });
    button->click();
    QCoreApplication::processEvents();
    if (!shown)
      ADD_FAILURE() << Openers[level].toStdString() << " opened no dialog";
  }

  // The buttons that open the dialog to drive from the node's dialog, in turn.
  QStringList Openers;
  // Statements that give every fresh copy rows the demo database lacks, before the dialog opens.
  QStringList Seed;

  // Whether the save of the change, run cleanly, writes more than the audit columns, tells nothing
  // and leaves nothing pending: a change its save has to write. Every change is tried on a fresh
  // copy: the rows before the save are read once.
  bool written(TForm &form, const TDrive &drive, QString &why)
  {
    QCoreApplication::processEvents();
    if (FBeforeDigests.isEmpty()) {
      FBeforeDigests = testsupport::DatabaseDigests(FPath);
      FBefore = testsupport::DatabaseRows(FPath);
    }
    std::vector<std::unique_ptr<TOracleQuery>> statements;
    if (!savedNoting(form, drive, statements)) {
      why = "the dialog has no button that stores it";
      return false;
    }
    noteRowsNamed(statements);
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
    const auto after = testsupport::DatabaseRowsSince(FPath, FBefore, FBeforeDigests);
    FAfter = after;
    if (testsupport::RowDifferences(FBefore, after, testsupport::AuditColumns(after)).isEmpty()) {
      why = "the save wrote no change";
      return false;
    }
    return true;
  }

  // A copy of each statement of the main session that may have written, kept while Save runs.
  struct TNoting {
    std::vector<std::unique_ptr<TOracleQuery>> *Statements;
    void operator()(const TOracleQuery &statement) const { Statements->push_back(statement.Copy()); }
  };

  // Presses Save as save() does, keeping a copy of each statement of the main session that may
  // have written. A dialog in savepoint mode keeps a journal of its own: its statements are not
  // kept (they ran as the user went).
  static bool savedNoting(TForm &form, const TDrive &drive, std::vector<std::unique_ptr<TOracleQuery>> &statements)
  {
    TOracleSession &session = *MainDM->MainSession;
    const bool noting = !session.Journal();
    if (noting)
      session.SetJournal(TNoting{&statements});
    const bool pressed = save(form, drive);
    if (noting && session.Journal() && session.Journal().target<TNoting>())
      session.SetJournal({});
    return pressed;
  }

  // The rows the save's updates and deletes named, as stored after the save (a row the save
  // deleted and stored again, or wrote with the values it held, is still there), by table: the
  // condition of each statement (of a block's first statement: an update, else an insert) read
  // with the statement's variables.
  void noteRowsNamed(std::vector<std::unique_ptr<TOracleQuery>> &statements)
  {
    FWrittenRows.clear();
    static const QRegularExpression named(
        QStringLiteral(R"(^\s*(?:begin\s+)?(?:update\s+(\w+)\s+set\b[^;]*?|delete\s+(?:from\s+)?(\w+)\s+)(where\b[^;]*))"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    for (const std::unique_ptr<TOracleQuery> &statement : statements) {
      const QRegularExpressionMatch match = named.match(statement->SQL().Text());
      if (!match.hasMatch())
        continue;
      const QString table = (match.captured(1).isEmpty() ? match.captured(2) : match.captured(1)).toUpper();
      statement->SQL().SetText("select * from " + table + " " + match.captured(3));
      statement->SetSession(&Database.Session());
      try {
        statement->Execute();
      } catch (const std::exception &) {
        continue; // a condition read otherwise than as a query's (an array of values)
      }
      QStringList &rows = FWrittenRows[table];
      for (; !statement->Eof(); statement->Next()) {
        QStringList cells;
        for (int i = 0; i < statement->FieldCount(); ++i)
          cells << (statement->FieldIsNull(i) ? QStringLiteral("NULL") : statement->Field(i).toString());
        if (const QString row = cells.join(QLatin1Char('|')); !rows.contains(row))
          rows << row;
      }
    }
  }

  // The first of the dialog's changes that its save writes, each tried on a fresh copy under the
  // variant; `passedOver` gets why the others were not taken. Its clean save's rows are then in
  // FBefore and FAfter.
  std::optional<TDrive> firstWrittenDrive(const QString &key, int variant, QString &className,
                                          QStringList &passedOver)
  {
    std::vector<TDrive> tried;
    std::optional<TDrive> drive;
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
        if (change(form, tried[d]) && written(form, tried[d], why))
          drive = tried[d];
        else
          passedOver << QString::fromStdString(tried[d].Describe()) + ": " + why;
      });
      Scripted().ClearRequests();
    }
    return drive;
  }

  // The changes given for the dialog's class other than `first`: each writes tables of its own, and
  // is swept beside the first.
  static std::vector<TDrive> furtherGivenDrives(const QString &className, const TDrive &first)
  {
    std::vector<TDrive> further;
    const std::vector<TGivenChange> &given = givenChanges(className);
    for (int g = 0; g < int(given.size()); ++g)
      if (g != first.Given)
        further.push_back({.Text = QString::fromUtf8(given[size_t(g)].What), .Given = g});
    return further;
  }

  // Whether the clean save of the change writes it, tried on a fresh copy under the variant; its
  // rows are then in FBefore and FAfter, as after firstWrittenDrive.
  bool writtenOnFresh(const QString &key, int variant, const TDrive &drive, QString &why)
  {
    bool writes = false;
    why = "the change cannot be made";
    openFresh(key, variant, [&](TForm &form) { writes = change(form, drive) && written(form, drive, why); });
    Scripted().ClearRequests();
    return writes;
  }

  // The copy the last look-up left connected, as it was then.
  struct TLookedUp {
    QString Key;
    int Variant = -1;
    QString Id;
    QString Digests;
  };
  TLookedUp FLookedUp;

  QString FBeforeDigests;
  QMap<QString, testsupport::TTableRows> FBefore;
  QMap<QString, testsupport::TTableRows> FAfter;
  // The rows the clean save's updates and deletes named, by table (noteRowsNamed).
  QMap<QString, QStringList> FWrittenRows;
};

} // namespace dialogdrives
