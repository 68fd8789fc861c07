// One change, its own columns: every built dialog, the staff user and group dialogs among them, is
// opened from its node on the demo and on the edge database, and each control a person changes (an
// option control, the first text cell of each list pane) is changed alone and saved, then changed
// again (back, or to a second value) and saved. What each save changed is read cell by cell; the
// cells a control stands for move on both of its saves, so a cell that only one of them wrote is
// another control's (a flag stored as 2 read into a box that cannot show it and written back 0 by
// the first save of any other change). The dialog stays open between the saves where it does; one
// that closes on its save is opened again on the rows as they now are, and its option controls after
// the first are changed in two halves, each half in one save and put back in one more. A dialog none
// of whose changes can be saved fails, unless it writes nothing; so does a node no variant of the
// database shows. What the sweep still finds is listed by node below, and the list only shrinks.
#include "core/MainDataModule.h"
#include "platform/ui/Actions.h"
#include "tests/shell/DialogDrives.h"
#include "tests/support/db/TestDatabase.h"
#include "tests/support/dialogs/DialogChanges.h"
#include "tests/support/dialogs/EveryDialog.h"
#include "tests/support/dialogs/UnchangedSave.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QHash>
#include <QLineEdit>
#include <QPointer>
#include <algorithm>
#include <cstdio>
#include <map>

namespace {

using testsupport::Scripted;
using testsupport::TChangedCell;
using testsupport::TTestDatabase;

// A control the sweep changes: an option control by its place in the form, or a list pane's text
// cell by the pane's number among the form's panes, its row and column, with the text typed first
// and the one it held (typed back second).
struct TChanged {
  QString Path;
  QString Name;
  int Pane = -1;
  int Row = -1;
  int Column = -1;
  QString Field = {};
  QString Typed = {};
  QString Held = {};
  // A change given for the dialog's class (dialogdrives::givenChanges), made once.
  int Given = -1;
  // No change: the dialog saved as shown, once, where it inserts rows missing on every save by
  // design (the parameters of a switch dialog), so that the changes after it meet the rows stored.
  bool AsShown = false;
  // What the option control showed before its first change, put back as its second.
  testsupport::TShownState Shown = {};
  // Option controls changed together (a dialog that closes on its save, opened again for each
  // save), and what each showed.
  QStringList Members = {};
  std::vector<testsupport::TShownState> MembersShown = {};
  // What each of its two saves changed, whether it went through, and why not.
  std::vector<TChangedCell> Written[2] = {};
  bool Saved[2] = {false, false};
  QString Refused = {};
};

QString cellsText(const std::vector<TChangedCell> &cells)
{
  QStringList texts;
  for (const TChangedCell &cell : cells)
    texts << cell.Text();
  texts.removeDuplicates();
  if (texts.size() > 12)
    texts = texts.mid(0, 12) << QStringLiteral("...");
  return texts.join(QStringLiteral(", "));
}

// The cells of `cells` that no cell of `others` meets.
std::vector<TChangedCell> unmet(const std::vector<TChangedCell> &cells, const std::vector<TChangedCell> &others)
{
  std::vector<TChangedCell> left;
  for (const TChangedCell &cell : cells)
    if (std::none_of(others.begin(), others.end(), [&](const TChangedCell &other) { return cell.Meets(other); }))
      left.push_back(cell);
  return left;
}

// The database a dialog saves on at all, by class: statements run before its first save.
const std::map<QString, QStringList> savesOn = {
    // "Since you are not connected to a Union database, Selvar cannot save Library Members."
    {"TLibraryMembersDlg", {"update CHECK_USER set LIBRARY_TYPE = 'UNION'"}},
};

// Fills what a dialog that keeps Save disabled after a change asks for first: every shown, enabled
// edit left empty and every box showing no item, but the control changed; answers whether one was.
bool fillWhatIsEmpty(TForm &form, const QWidget *changed)
{
  bool filled = false;
  for (const QPointer<QWidget> &control : testsupport::OptionControls(form)) {
    const auto *edit = qobject_cast<QLineEdit *>(control.data());
    const auto *combo = qobject_cast<QComboBox *>(control.data());
    if (control == changed || !((edit && edit->text().isEmpty()) || (combo && combo->currentIndex() < 0)))
      continue;
    filled = testsupport::ChangeControl(control) || filled;
  }
  return filled;
}

// What the sweep still finds, by node key, on the demo (Demo) and on the edge database (Edge),
// with why it is open: the list only shrinks. A key listed for a database where the sweep then
// finds nothing fails, so that its entry goes.
struct TStillOpen {
  const char *Demo;
  const char *Edge;
};
const char *const noChange = "the driver finds no control or cell of it to change: a change is to be given";
const char *const saveStaysDisabled = "Save stays disabled after its one edit is typed over";
const char *const cellsToTriage = "a change of its controls wrote a cell its put-back did not: to be triaged "
                                  "(another control's column, or a column the control stands for one way only)";
const std::map<QString, TStillOpen> stillOpen = {
    // TPasswordManagementForm
    {"99999999123", {nullptr, cellsToTriage}},
    // TKeywordIndexDlg
    {"99999993010", {nullptr, "its given change (a category typed over) cannot be made on the edge database"}},
    // TNewHeadingMessageDlg, TCollectionCodeDefinitions
    {"99999993032", {noChange, noChange}},
    {"99999993195", {noChange, noChange}},
    // TCatStopwordsDlg
    {"99999993140", {nullptr, "its save is refused: \"Database was not updated\""}},
    // TCatBasicOptionsDlg: the barcode type writes a toggle one way only; unticking the barcode
    // history deletes it
    {"99999993180", {cellsToTriage, cellsToTriage}},
    // TAddedTagsForm
    {"99999993194", {nullptr, "its save is refused: \"There is at least one tag that has no indicator or subfield.\""}},
    // TItemBarcodeValidationOptionsForm
    {"99999993199", {nullptr, noChange}},
    // TCircPatronMatrixDlg: four request positions stored no item offers refuse every save
    {"99999974200", {nullptr, "its save is refused: \"Duplicate Request Placement Order!\", naming no control"}},
    // TBilledPatronNote
    {"99999984025", {nullptr, "its save is refused: \"Sorry, the note is limited to 1000 chars.\" (the note stored longer)"}},
    // TCircLocItemUsrMatrixDlg, TCircItemLocMtrxDlg: radio buttons and boxes of one save
    {"99999984300", {nullptr, cellsToTriage}},
    {"99999984500", {nullptr, cellsToTriage}},
    // TBlockAlertMatrixDlg
    {"99999984600", {nullptr, "its given change (an alert's count typed over) cannot be made on the edge database"}},
    // TCircLibHoursDlg
    {"99999984703", {nullptr, "its save is refused: \"Please make sure that all of the close days/times occur after "
                              "the opening days/times.\""}},
    // TAcqsDistributionGroupsDlg
    {"99999995002", {nullptr, "its save is refused: \"Sorry, there exists at least one Distribution Group with either "
                              "duplicate account entries or account percentages that do not total 100.\""}},
    // TAcqAddressFrm
    {"99999995012", {nullptr, cellsToTriage}},
    // TOrderPrefixesForm
    {"99999995024", {nullptr, "its save is refused: \"Prefix exceeds maximum length. A prefix holds at most 15 "
                              "characters.\" (a prefix stored longer)"}},
    // TBindingTypeDefinitions, TBindingAttributeDefinitions, TBindingSizeDefinitions,
    // TBindingColorDefinitions
    {"99999995027", {noChange, noChange}},
    {"99999995028", {noChange, noChange}},
    {"99999995029", {noChange, noChange}},
    {"99999995030", {noChange, noChange}},
    // TASRReadingRoomDlg, TASRRequestSlipCodeForm: Save stays disabled after the edit is typed
    {"99999996016", {saveStaysDisabled, saveStaysDisabled}},
    {"99999996021", {saveStaysDisabled, saveStaysDisabled}},
};

// Puts the option controls of the changes from `first` on into two changes, each of every other one.
void groupOptionControls(std::vector<TChanged> &changes, size_t first)
{
  TChanged halves[2];
  std::vector<TChanged> kept(changes.begin(), changes.begin() + qsizetype(std::min(first, changes.size())));
  for (size_t c = first; c < changes.size(); ++c) {
    if (changes[c].Pane >= 0 || changes[c].Given >= 0 || changes[c].AsShown) {
      kept.push_back(changes[c]);
      continue;
    }
    TChanged &half = halves[(c - first) % 2];
    half.Members << changes[c].Path;
    half.Name += (half.Name.isEmpty() ? QStringLiteral("the controls ") : QStringLiteral(", ")) + changes[c].Name;
  }
  for (TChanged &half : halves)
    if (!half.Members.isEmpty())
      kept.push_back(std::move(half));
  changes = std::move(kept);
}

class ChangedControlColumnsTest
    : public TEveryDialogTest,
      public testing::WithParamInterface<std::pair<std::string, std::vector<std::string>>> {
protected:
  explicit ChangedControlColumnsTest(TTestDatabase::TKind kind = TTestDatabase::Edge)
      : TEveryDialogTest(kind), FOnDemo(kind == TTestDatabase::Demo)
  {}

  void sweepEveryDialog();

private:
  // The controls of the dialog as first opened that the sweep changes.
  std::vector<TChanged> changesOf(TForm &form) const;
  // Makes the change of `step` (0: the first, 1: the second, which puts back what the control
  // showed) on the dialog; false when it cannot.
  static bool make(TForm &form, TChanged &changed, int step);
  // The primary key columns of a table.
  QStringList keyOf(const QString &table) const;
  // Sweeps the dialog of the node and answers what it found.
  QStringList sweepDialog(const QString &key, const QString &id);

  const bool FOnDemo;
  // The rows by the digests of the database that holds them: most dialogs start from the same.
  std::map<QString, QMap<QString, testsupport::TTableRows>> FStartingRows;
  mutable QHash<QString, QStringList> FKeys;
};

std::vector<TChanged> ChangedControlColumnsTest::changesOf(TForm &form) const
{
  std::vector<TChanged> found;
  const QList<TListPane *> panes = form.findChildren<TListPane *>();
  for (int p = 0; p < panes.size(); ++p) {
    TListPane &pane = *panes[p];
    const QString table = testsupport::PaneTable(pane);
    if (!pane.isVisibleTo(&form) || table.isEmpty())
      continue;
    std::optional<testsupport::TCellChange> cell;
    for (int r = 0; r < pane.RowCount() && !cell; ++r)
      for (int c = 0; c < int(pane.Columns().size()) && !cell; ++c)
        if (!pane.Editable || pane.Editable(pane.Row(r), c))
          cell = testsupport::CellChange(Database, form, pane, table, r, c);
    if (cell)
      found.push_back({.Name = QStringLiteral("%1 row %2 %3").arg(pane.objectName()).arg(cell->Row).arg(cell->Name),
                       .Pane = p,
                       .Row = cell->Row,
                       .Column = cell->Column,
                       .Field = cell->Field,
                       .Typed = cell->Text,
                       .Held = pane.Row(cell->Row).Fields.value(cell->Field).toString()});
  }
  for (const QPointer<QWidget> &control : testsupport::OptionControls(form))
    found.push_back({.Path = testsupport::ControlPath(form, *control), .Name = testsupport::ControlName(*control)});
  // The changes given for a dialog whose changes the driver does not find, but one deleting the
  // dialog's record: its rows go whole.
  const std::vector<dialogdrives::TGivenChange> &given = dialogdrives::givenChanges(form.metaObject()->className());
  for (int g = 0; g < int(given.size()); ++g)
    if (!given[size_t(g)].Deletes)
      found.push_back({.Name = QString::fromUtf8(given[size_t(g)].What), .Given = g});
  return found;
}

bool ChangedControlColumnsTest::make(TForm &form, TChanged &changed, int step)
{
  if (changed.AsShown)
    return true;
  if (changed.Given >= 0) {
    const bool made = dialogdrives::givenChanges(form.metaObject()->className())[size_t(changed.Given)].Make(form);
    QCoreApplication::processEvents();
    return made;
  }
  if (!changed.Members.isEmpty()) {
    if (step == 1) {
      for (auto shown = changed.MembersShown.rbegin(); shown != changed.MembersShown.rend(); ++shown)
        testsupport::PutBackShown(form, *shown);
      return !changed.MembersShown.empty();
    }
    changed.MembersShown.clear();
    for (const QString &path : changed.Members)
      if (QWidget *control = testsupport::ControlAtPath(form, path);
          control && control->isVisibleTo(&form) && control->isEnabled()) {
        testsupport::TShownState shown = testsupport::ShownStateOf(form, control);
        if (testsupport::ChangeControl(control))
          changed.MembersShown.push_back(std::move(shown));
      }
    return !changed.MembersShown.empty();
  }
  if (changed.Pane < 0) {
    if (step == 1)
      return testsupport::PutBackShown(form, changed.Shown);
    QWidget *control = testsupport::ControlAtPath(form, changed.Path);
    if (!control || !control->isVisibleTo(&form) || !control->isEnabled())
      return false;
    changed.Shown = testsupport::ShownStateOf(form, control);
    return testsupport::ChangeControl(control);
  }
  const QList<TListPane *> panes = form.findChildren<TListPane *>();
  if (changed.Pane >= panes.size())
    return false;
  TListPane &pane = *panes[changed.Pane];
  // The row that holds the text the first change typed: a save may have sorted it elsewhere.
  int row = step == 0 ? changed.Row : -1;
  for (int r = 0; r < pane.RowCount() && row < 0; ++r)
    if (pane.Row(r).Fields.value(changed.Field).toString() == changed.Typed)
      row = r;
  if (row < 0 || row >= pane.RowCount())
    return false;
  pane.SetCell(row, changed.Column, step == 0 ? changed.Typed : changed.Held);
  QCoreApplication::processEvents();
  return true;
}

QStringList ChangedControlColumnsTest::keyOf(const QString &table) const
{
  if (const auto known = FKeys.constFind(table); known != FKeys.cend())
    return *known;
  const QStringList columns =
      Database.Rows(QStringLiteral("select c.COLUMN_NAME from ALL_CONS_COLUMNS c, ALL_CONSTRAINTS k "
                                   "where k.TABLE_NAME = '%1' and k.CONSTRAINT_TYPE = 'P' and "
                                   "c.CONSTRAINT_NAME = k.CONSTRAINT_NAME order by c.POSITION")
                        .arg(table));
  FKeys.insert(table, columns);
  return columns;
}

QStringList ChangedControlColumnsTest::sweepDialog(const QString &key, const QString &id)
{
  // The administrator reaches every group and user, also where his group's name was left empty.
  Form->RootUser = true;
  QString digests = Database.Digests();
  if (!FStartingRows.count(digests))
    FStartingRows[digests] = testsupport::DatabaseRows(FPath);
  QMap<QString, testsupport::TTableRows> before = FStartingRows[digests];
  Scripted().AnswerUnscriptedMessages(dialogdrives::goOn);
  // A dialog the save opens is saved as it shows.
  Scripted().AnswerUnscriptedModals([](TForm &form) {
    testsupport::PressSaveButton(form);
    if (form.isVisible())
      form.SetModalResult(mrCancel);
  });

  QString className;
  const testsupport::TWritesOnSave *writes = nullptr;
  std::vector<TChanged> changes;
  bool listed = false;
  size_t next = 0;
  int step = 0;
  int opens = 0;
  bool grouped = false;
  const auto advance = [&] {
    if (step == 0 && changes[next].Saved[0] && changes[next].Given < 0 && !changes[next].AsShown) {
      step = 1;
    } else {
      step = 0;
      ++next;
    }
  };
  // Each opening goes on where the last left off: a dialog that stays open after its save takes
  // every change in one opening.
  while (!listed || next < changes.size()) {
    if (++opens > int(2 * changes.size()) + 2) {
      ADD_FAILURE() << "the dialog could not be opened again";
      break;
    }
    bool opened = false;
    try {
      opened = openNode(key, id, [&](TForm &form) {
        if (!listed) {
          className = QString::fromLatin1(form.metaObject()->className());
          writes = testsupport::WritesOnSave(className);
          changes = changesOf(form);
          if (const auto database = savesOn.find(className); database != savesOn.end()) {
            for (const QString &statement : database->second)
              exec(statement);
            before = testsupport::DatabaseRowsSince(FPath, before, digests);
            digests = Database.Digests();
          }
          if (writes && !writes->InsertsInto.isEmpty())
            changes.insert(changes.begin(), {.Name = QStringLiteral("the dialog saved as shown"), .AsShown = true});
          listed = true;
        }
        while (next < changes.size() && form.isVisible()) {
          TChanged &changed = changes[next];
          QWidget *control = changed.Pane < 0 ? testsupport::ControlAtPath(form, changed.Path) : nullptr;
          if (!make(form, changed, step)) {
            changed.Refused = step == 0 ? QStringLiteral("it cannot be changed")
                                        : QStringLiteral("it cannot be changed after its first save");
            advance();
            continue;
          }
          // The actions' updates run as the event loop runs them before it waits: Save enables.
          ui::UpdateActions();
          Scripted().ClearRequests();
          const auto &given = dialogdrives::givenChanges(className);
          const auto press = [&] {
            return changed.Given >= 0 && given[size_t(changed.Given)].Store
                       ? given[size_t(changed.Given)].Store(form)
                       : !testsupport::PressSaveButton(form).isEmpty();
          };
          bool pressed = press();
          // Save kept disabled until what the change asks for is filled in: filled, then saved.
          if (!pressed && step == 0 && !changed.AsShown && fillWhatIsEmpty(form, control)) {
            ui::UpdateActions();
            pressed = press();
          }
          QCoreApplication::processEvents();
          const QStringList told = testsupport::ToldMessages();
          const auto after = testsupport::DatabaseRowsSince(FPath, before, digests);
          QSet<QString> ignored = testsupport::AuditColumns(after);
          if (writes)
            ignored += writes->Recomputed;
          std::vector<TChangedCell> cells = testsupport::CellDifferences(
              before, after, ignored, [this](const QString &table) { return keyOf(table); },
              [&](const QString &line) {
                return writes && ((changed.AsShown && writes->InsertsInto.contains(line.section(QLatin1Char(' '), 0, 0)) &&
                                   line.section(QLatin1Char(' '), 1, 1) == QLatin1String("+")) ||
                                  (writes->AlsoWrites && writes->AlsoWrites(key, line)));
              });
          before = after;
          digests = Database.Digests();
          if (!pressed || (cells.empty() && !told.isEmpty()) || MainDM->MainSession->InTransaction()) {
            changed.Refused = !pressed                                   ? QStringLiteral("Save could not be pressed")
                              : MainDM->MainSession->InTransaction() ? QStringLiteral("the save left work pending")
                                                                         : QStringLiteral("the save told \"%1\"")
                                                                               .arg(told.join(QStringLiteral(" / ")));
            if (form.isVisible() && step == 0 && changed.Given < 0 && !changed.AsShown)
              make(form, changed, 1);
            step = 1; // no second change after a refused one
            advance();
            continue;
          }
          changed.Written[step] = std::move(cells);
          changed.Saved[step] = true;
          const bool closes = step == 0 && !form.isVisible() && changed.Pane < 0 && changed.Given < 0 &&
                              !changed.AsShown && changed.Members.isEmpty();
          advance();
          // A dialog that closes on its save is opened again for each: its other option controls
          // are changed in two halves, each half in one save and put back in one more.
          if (closes && !grouped) {
            grouped = true;
            groupOptionControls(changes, next + 1);
          }
        }
        // A change left unsaved is not stored on the way out.
        Scripted().AnswerUnscriptedMessages(testsupport::LeaveUnsaved);
        if (form.isVisible())
          form.Close();
        Scripted().AnswerUnscriptedMessages(dialogdrives::goOn);
      });
    } catch (const std::exception &error) {
      Scripted().ClearAnswers();
      ADD_FAILURE() << "opening the node raised: " << error.what();
    }
    if (!opened) {
      ADD_FAILURE() << "the node opened no dialog";
      break;
    }
  }
  Scripted().EndTest();

  const QString dialog = className + " (" + key + ")";
  QStringList found;
  bool anySaved = false;
  QStringList refused;
  for (const TChanged &changed : changes) {
    if (changed.AsShown) {
      if (!changed.Written[0].empty())
        found << dialog + " saved as shown wrote " + cellsText(changed.Written[0]);
      continue;
    }
    anySaved = anySaved || changed.Saved[0];
    if (!changed.Refused.isEmpty())
      refused << changed.Name + ": " + changed.Refused;
    // A second change that stores nothing (a box that stands for nothing without the edit beside
    // it) tells nothing of the first.
    if (!changed.Saved[0] || !changed.Saved[1] || changed.Written[0].empty() || changed.Written[1].empty())
      continue;
    // A cell one save wrote and the other did not is no cell of the control's.
    for (int s = 0; s < 2; ++s)
      if (const std::vector<TChangedCell> other = unmet(changed.Written[s], changed.Written[1 - s]); !other.empty())
        found << QStringLiteral("%1: the %2 change of %3 alone also wrote %4, which its %5 change did not (it wrote %6)")
                     .arg(dialog, s == 0 ? QStringLiteral("first") : QStringLiteral("second"), changed.Name,
                          cellsText(other), s == 0 ? QStringLiteral("second") : QStringLiteral("first"),
                          cellsText(changed.Written[1 - s]));
  }
  if (!refused.isEmpty())
    std::printf("[ refused  ] %s %s: %s\n", qPrintable(key), qPrintable(className),
                qPrintable(refused.join(QStringLiteral("; "))));
  if (!anySaved && !dialogdrives::writesNothingSwept(className))
    found << QStringLiteral("%1 saved none of its %2 changes: %3")
                 .arg(dialog)
                 .arg(changes.size())
                 .arg(refused.join(QStringLiteral("; ")));
  return found;
}

void ChangedControlColumnsTest::sweepEveryDialog()
{
  for (const std::string &keyText : GetParam().second) {
    const QString key = QString::fromStdString(keyText);
    SCOPED_TRACE(keyText);
    const QString id = freshNodeIdOnSomeVariant(key);
    const QStringList found =
        id.isEmpty() ? QStringList{QStringLiteral("no variant of the database shows the node")} : sweepDialog(key, id);
    const auto listed = stillOpen.find(key);
    const char *open = listed == stillOpen.end() ? nullptr : FOnDemo ? listed->second.Demo : listed->second.Edge;
    if (open && found.isEmpty())
      ADD_FAILURE() << "the sweep finds nothing on " << keyText << " now: take it off the list of what is open";
    else if (open)
      std::printf("[ open     ] %s: %s\n", keyText.c_str(), open);
    else
      for (const QString &fault : found)
        ADD_FAILURE() << fault.toStdString();
  }
}

TEST_P(ChangedControlColumnsTest, EachChangeWritesItsOwnColumnsAlone)
{
  sweepEveryDialog();
}

// The demo as it ships, whose rows hold the values every control can show.
class ChangedControlColumnsOnDemoTest : public ChangedControlColumnsTest {
protected:
  ChangedControlColumnsOnDemoTest() : ChangedControlColumnsTest(TTestDatabase::Demo) {}
};

TEST_P(ChangedControlColumnsOnDemoTest, EachChangeWritesItsOwnColumnsAlone)
{
  sweepEveryDialog();
}

const auto treeName = [](const auto &info) { return info.param.first; };

INSTANTIATE_TEST_SUITE_P(BuiltDialogs, ChangedControlColumnsTest,
                         testing::ValuesIn(testsupport::BuiltDialogKeysByTree(true)), treeName);
INSTANTIATE_TEST_SUITE_P(BuiltDialogs, ChangedControlColumnsOnDemoTest,
                         testing::ValuesIn(testsupport::BuiltDialogKeysByTree(true)), treeName);

} // namespace
