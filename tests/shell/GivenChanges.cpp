// The changes given to the sweeps over every dialog's save for the dialogs whose change their
// driver does not find, and the dialogs that write nothing such a sweep drives.
#include "asr/ASRJourneyLegConfig.h"
#include "asr/ProcessPatternConfig.h"
#include "components/ColumnGrid.h"
#include "global/InstitutionLocationSelectionFrame.h"
#include "platform/ui/Components.h"
#include "tests/shell/DialogDrives.h"
#include "tests/support/dialogs/ListDriver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTest>
#include <QTimeEdit>
#include <map>

namespace {

using dialogdrives::TGivenChange;

// The text typed key by key, as a person types it: any character, where QTest's clicks take ASCII
// alone (the edge database's texts hold others).
void typeKeys(QWidget *widget, const QString &text)
{
  for (const QChar c : text) {
    const int key = c.isLetterOrNumber() && c.unicode() < 128 ? int(c.toUpper().unicode()) : int(Qt::Key_unknown);
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
    QApplication::sendEvent(widget, &release);
  }
}

// The widget of the form of that name and kind, its pages brought forward; null when it is not shown.
template <class T> T *shown(TForm &form, const char *name)
{
  T *widget = dynamic_cast<T *>(form.findChild<QWidget *>(QString::fromLatin1(name)));
  if (!widget)
    return nullptr;
  dialogdrives::showPagesOf(*widget, form);
  return widget->isVisibleTo(&form) && widget->isEnabled() ? widget : nullptr;
}

// The grid of rows of that name; with none, the grid of the first list pane shown.
TVirtualStringTree *shownGrid(TForm &form, const char *name)
{
  if (name)
    return shown<TVirtualStringTree>(form, name);
  for (TListPane *pane : form.findChildren<TListPane *>())
    if (pane->isVisibleTo(&form))
      return pane->Grid;
  return nullptr;
}

// The cell of a grid of rows (a tree, or a list pane's grid) typed over as a person does, its text
// changed as the driver changes a cell; the text another row of the column holds is never typed.
bool typeCell(TForm &form, const char *grid, int row, int column)
{
  auto *tree = shownGrid(form, grid);
  if (!tree)
    return false;
  const testsupport::TListDriver driver(tree);
  const QStringList texts = driver.Column(column);
  if (row >= texts.size() || texts[row].trimmed().isEmpty())
    return false;
  const QString text = testsupport::ChangedText(texts[row]);
  return !texts.contains(text) && driver.Type(row, column, text) && driver.Column(column).value(row) == text;
}

// A cell of a grid of rows changed as a person changes it: the first of the first rows whose
// drop-down offers another choice, or whose text typed over (changed as the driver changes a cell)
// the grid takes.
bool changeAnyCell(TForm &form, const char *grid)
{
  auto *tree = shownGrid(form, grid);
  if (!tree)
    return false;
  const testsupport::TListDriver driver(tree);
  const int columns = std::max(1, tree->Header().ColumnCount());
  for (int row = 0; row < std::min(driver.RowCount(), 3); ++row)
    for (int column = 0; column < columns; ++column) {
      const QString old = driver.Column(column).value(row);
      const QStringList choices = driver.Choices(row, column);
      if (choices != QStringList{QStringLiteral("no drop-down")}) {
        for (const QString &choice : choices)
          if (choice != old && driver.Choose(row, column, choice) && driver.Column(column).value(row) != old)
            return true;
        continue;
      }
      if (!old.trimmed().isEmpty() && typeCell(form, grid, row, column))
        return true;
      if (driver.Editing())
        tree->CancelEditNode();
    }
  return false;
}

TGivenChange anyCell(const char *what, const char *grid)
{
  return {what, [=](TForm &form) { return changeAnyCell(form, grid); }};
}

TGivenChange typedCell(const char *what, const char *grid, int row, int column)
{
  return {what, [=](TForm &form) { return typeCell(form, grid, row, column); }};
}

// A text cell of a cell grid typed over key by key (the editor opened on the cell, its text
// changed as the driver changes a cell) and Enter pressed, which hands the text to the dialog.
bool typeGridCell(TForm &form, const char *grid, int column, int row)
{
  auto *cells = shown<TAbstractSelvarGrid>(form, grid);
  auto *line = cells ? qobject_cast<QLineEdit *>(testsupport::OpenCellEditor(cells, column, row)) : nullptr;
  if (!line || line->text().trimmed().isEmpty())
    return false;
  const QString text = testsupport::ChangedText(line->text());
  line->selectAll();
  typeKeys(line, text);
  QTest::keyClick(line, Qt::Key_Return);
  return !testsupport::ShownCellEditor(cells);
}

TGivenChange typedGridCell(const char *what, const char *grid, int column, int row)
{
  return {what, [=](TForm &form) { return typeGridCell(form, grid, column, row); }};
}

// The row of a grid of rows selected as a click selects it, and the button pressed; false when
// the grid has no such row or the button is not shown.
bool pressOnRow(TForm &form, const char *grid, int row, const char *button)
{
  auto *tree = shownGrid(form, grid);
  auto *pressed = shown<QAbstractButton>(form, button);
  const testsupport::TListDriver driver(tree);
  if (!tree || !pressed || row >= driver.RowCount())
    return false;
  driver.Select({row});
  pressed->click();
  return true;
}

// The check box of a grid's row clicked.
bool tickRow(TForm &form, const char *grid, int row)
{
  auto *tree = shownGrid(form, grid);
  const testsupport::TListDriver driver(tree);
  return tree && row < driver.RowCount() && tree->ToggleCheck(driver.Node(row));
}

// The catalogue, patron value, item data and view dialogs: a cell of a grid of cells typed over,
// a box of a list ticked, a row added through Add, an entry of a view editor's page typed over.

// The cell of a grid of cells typed over as a person does (the grid focused, the cell's editor
// opened, its text replaced and the editor closed as the grid's Save closes it), its text changed
// as the driver changes a cell.
bool typeCellOfGrid(TForm &form, const char *name, int column, int row)
{
  auto *grid = shown<TCustomSelvarGrid>(form, name);
  if (!grid || !grid->OnGetEditData || row >= grid->RowCount())
    return false;
  const auto cell = [&] {
    QVariant value;
    grid->OnGetEditData(grid, column, row, value);
    return value.toString();
  };
  const QString old = cell();
  if (old.trimmed().isEmpty())
    return false;
  const QString text = testsupport::ChangedText(old);
  auto *editor = qobject_cast<QLineEdit *>(testsupport::OpenCellEditor(grid, column, row));
  if (!editor)
    return false;
  editor->selectAll();
  typeKeys(editor, text);
  grid->HideEditor();
  return cell() == text;
}

// Save pressed; the reminder of that name the dialog shows once its change is stored (a message
// of its own, no failure) is read and put away, as the person does, when it is all it told.
bool saveReadingTheReminder(TForm &form, const char *reminder)
{
  const bool pressed = !testsupport::PressSaveButton(form).isEmpty();
  QCoreApplication::processEvents();
  if (const auto *message = form.findChild<TMessageString *>(QString::fromLatin1(reminder));
      message && testsupport::ToldMessages() == QStringList{message->Caption()})
    testsupport::Scripted().ClearRequests();
  return pressed;
}

// The cell typed over, the change saved past the dialog's reminder after a stored save.
TGivenChange gridCell(const char *what, const char *grid, int column, int row, const char *reminder)
{
  return {what, [=](TForm &form) { return typeCellOfGrid(form, grid, column, row); },
          [=](TForm &form) { return saveReadingTheReminder(form, reminder); }};
}

// The first box of a list's check column that is not ticked, ticked as a click on it does; the
// list may refuse it.
bool tickFirstBox(TForm &form, const char *name)
{
  auto *tree = shownGrid(form, name);
  if (!tree)
    return false;
  const testsupport::TListDriver driver(tree);
  for (int row = 0; row < driver.RowCount(); ++row)
    if (const PVirtualNode node = driver.Node(row); tree->CheckState(node) == csUncheckedNormal) {
      tree->ToggleCheck(node);
      if (tree->CheckState(node) == csCheckedNormal)
        return true;
    }
  return false;
}

// A row added by the button of that name and its cells typed: the first column a code, the
// second a description, texts no row of the list holds.
bool addRow(TForm &form, const char *button, const char *grid)
{
  auto *add = shown<QAbstractButton>(form, button);
  auto *tree = shownGrid(form, grid);
  if (!add || !tree)
    return false;
  const testsupport::TListDriver driver(tree);
  const int rows = driver.RowCount();
  add->click();
  QCoreApplication::processEvents();
  if (driver.RowCount() != rows + 1)
    return false;
  const QStringList codes = driver.Column(0);
  const QStringList descriptions = driver.Column(1);
  QString code = QStringLiteral("GIVEN");
  QString description = QStringLiteral("Given by the sweep");
  for (int n = 1; codes.contains(code) || descriptions.contains(description); ++n) {
    code = QStringLiteral("GIVEN%1").arg(n);
    description = QStringLiteral("Given by the sweep %1").arg(n);
  }
  return driver.Type(rows, 0, code) && driver.Type(rows, 1, description);
}

// The first row of a view editor's list of rows (a tag label, a column) selected and its name
// typed over in the edit below it, on the first page shown that holds such a list.
bool typeViewRowName(TForm &form)
{
  static const std::pair<const char *, const char *> lists[] = {
      {"PrimaryTagLabelListBox", "TagLabelEdit"},
      {"GeneralColumnListBox", "GeneralColumnNameEdit"},
      {"ItemsColumnListBox", "ItemsColumnNameEdit"},
      {"PatronColumnListBox", "PatronColumnNameEdit"},
  };
  for (const auto &[listName, editName] : lists) {
    auto *list = shown<QListWidget>(form, listName);
    if (!list || list->count() == 0)
      continue;
    list->setCurrentRow(0);
    QCoreApplication::processEvents();
    auto *edit = shown<QLineEdit>(form, editName);
    if (!edit || edit->text().isEmpty())
      continue;
    const QString text = testsupport::TypedText(edit->text(), false);
    edit->setFocus();
    edit->selectAll();
    typeKeys(edit, text);
    QCoreApplication::processEvents();
    if (list->count() > 0 && list->item(0)->text() == text)
      return true;
  }
  return false;
}

// The journey legs and processing patterns: a change their save takes as valid, made through
// their widgets.

// The location of that id selected in the frame, under its institution, as a person clicks its row
// with Ctrl held; false when the frame does not offer it.
bool selectLocation(TInstitutionLocationSelection &frame, int locationId)
{
  TVirtualStringTree *tree = frame.LocationTree;
  const testsupport::TListDriver driver(tree);
  for (PVirtualNode institution = tree->GetFirst(); institution; institution = tree->GetNextSibling(institution))
    for (int row = 0; PVirtualNode node = driver.Child(institution, row); ++row)
      if (const ILocationPtr location = frame.LocationOf(node); location && location->GetId() == locationId) {
        tree->SetSelected(node, true);
        return true;
      }
  return false;
}

// The demo's leg, from the North Branch stacks (20000) to the Central Library's reading room (10000),
// chosen with a journey time of 10 Hours: Apply writes over the stored leg (45 Minutes).
bool chooseTheDemoLeg(TForm &form)
{
  auto *dlg = qobject_cast<TASRJourneyLegConfigForm *>(&form);
  if (!dlg)
    return false;
  dlg->StackRadioButton->click();
  dlg->RRRadioButton->click();
  if (!selectLocation(*dlg->StartLocationSelectionFrame, 20000) ||
      !selectLocation(*dlg->EndLocationSelectionFrame, 10000))
    return false;
  dlg->InspectTimeEdit->setText(QStringLiteral("10"));
  dlg->InspectTimeComboBox->setCurrentIndex(int(JourneyTimeUnits.indexOf(QStringLiteral("Hours"))));
  return true;
}

// Apply pressed, unless the dialog disabled it (a lost connection); the window listing the stored
// legs of the pairs chosen, which asks before they are overwritten, answered Yes.
bool applyOverTheStoredLegs(TForm &form)
{
  auto *dlg = qobject_cast<TASRJourneyLegConfigForm *>(&form);
  if (!dlg || !dlg->ApplyButton->isVisible() || !dlg->ApplyButton->isEnabled())
    return false;
  testsupport::Scripted().AnswerModal([](TForm &asked) {
    if (auto *duplicates = qobject_cast<TASRViewDuplicateJourneyLegsForm *>(&asked))
      duplicates->YesBtn->click();
    else
      asked.SetModalResult(mrCancel);
  });
  dlg->ApplyButton->click();
  // The answer is left unused when no leg of the pairs chosen was stored: no window asked.
  testsupport::Scripted().ClearAnswers();
  return true;
}

// The selected pattern given the hours 08:00 to 17:00 and its timetable generated from its
// settings: Apply writes the pattern and its timetable.
bool generateATimetable(TForm &form)
{
  auto *dlg = qobject_cast<TASRProcessPatternConfigForm *>(&form);
  if (!dlg || !dlg->SelectedPattern())
    return false;
  dlg->TimeStartPicker->setTime(QTime(8, 0));
  dlg->TimeEndPicker->setTime(QTime(17, 0));
  dlg->GenerateScheduleButton->click();
  return dlg->SelectedPattern()->Builder.Count() > 0;
}

// A record dialog's own Delete, which deletes the record it shows at once: nothing changed first.
TGivenChange ownDelete(const char *what, const char *button)
{
  return {what, [](TForm &) { return true; },
          [=](TForm &form) {
            auto *pressed = shown<QAbstractButton>(form, button);
            if (!pressed)
              return false;
            pressed->click();
            return true;
          },
          true};
}

const std::map<QString, std::vector<TGivenChange>> given = {
    {"TASRRouteConfigForm", {ownDelete("the route deleted by the dialog's own Delete", "DeleteButton")}},
    {"TCircItemClassDefDlg", {typedCell("an item class's name typed over", "ItemClassTree", 1, 1)}},
    {"TBlockAlertMatrixDlg", {typedCell("an alert's count typed over", "AlertBlockTree", 0, 1)}},
    {"TPrinterSetupDlg", {typedCell("a printer's name typed over", "ConfigurationTree", 0, 0)}},
    {"TPublisherPrefixConfigForm",
     {typedCell("an industry code's description typed over", "IndustryCodeTree", 0, 1)}},
    {"TPOAddressDefaultDefinitions", {anyCell("a cell of an address default changed", nullptr)}},
    {"TCatArabicStopwordsForm", {anyCell("a stopword typed over", "StopwordTree")}},
    {"TRecordValidationRulesDlg", {anyCell("a rule's action chosen", nullptr)}},
    {"TSysCurrencyDlg", {typedGridCell("a currency's description typed over", "CurrencyGrid", 2, 1)}},
    {"TLibraryMembersDlg", {typedGridCell("a member library's name typed over", "LibraryMembersGrid", 2, 1)}},
    // Its save writes the institutions and both lists of ranges: one change reaches all three.
    {"TInstitutionsDlg",
     {{"an institution's name typed over and an allowed and a denied range of it deleted",
       [](TForm &form) {
         return typeCell(form, "InstitutionTree", 0, 2) &&
                pressOnRow(form, "AllowIPTree", 0, "AllowIPDeleteBtn") &&
                pressOnRow(form, "DenyIPTree", 0, "DenyIPDeleteBtn");
       }}}},
    {"TPatronLanguageCodesForm",
     {{"the second language (the first is the demo's default) shown in the editor no more",
       [](TForm &form) { return tickRow(form, "LanguageCodeTree", 1); }}}},
    {"TAcqDistributionPrioritiesForm",
     {{"the first location moved down",
       [](TForm &form) { return pressOnRow(form, "DistributionPrioritiesTree", 0, "MoveDownBtn"); }}}},
    {"TKeywordIndexDlg", {gridCell("an index's category typed over", "IndexGrid", 2, 1, "ReindexMessage")}},
    {"TSubjectHeadingsDlg", {{"a thesaurus ticked to be indexed",
                              [](TForm &form) { return tickFirstBox(form, "StandardThesauriGrid"); }}}},
    {"TPatronControlledValuesDlg",
     {{"a value added", [](TForm &form) { return addRow(form, "AddButton", "ControlValuesTree"); }}}},
    {"TItemDataConfigurationForm", {anyCell("an item data element's item class chosen", "ItemDataTree")}},
    {"TMARCViewEditForm", {{"a tag label's or column's name typed over", typeViewRowName}}},
    {"TFormatFilters", {typedCell("a format filter's name typed over", "FormatTree", 0, 0)}},
    {"TASRJourneyLegConfigForm",
     {{"the demo's leg given another journey time, applied over the stored one", chooseTheDemoLeg,
       applyOverTheStoredLegs}}},
    {"TASRProcessPatternConfigForm",
     {{"the first pattern's hours set and its timetable generated", generateATimetable}}},
};

const char *const noSave = "no Save: the scheduling window it opens writes the schedule (swept as a dialog of its "
                           "own), and Un-Schedule deletes it at once";

const std::map<QString, const char *> nothingSwept = {
    {"TUserList", "a list of the staff users a search finds: it writes nothing"},
    {"TScheduleCircBackupProcessesForm", noSave},
    {"TAutoCheckinsForm", noSave},
    {"TScheduleAutoClaimForm", noSave},
    {"TScheduleCancelExpiredStackRequestsForm", noSave},
    {"TApplyASRRoutePatronTypesForm",
     "its apply writes the route dialog's patron types over the routes chosen: on the demo database, whose one "
     "route is the opener's own, it writes them as stored; its apply over another route's patron types, as a "
     "first apply stored them, is swept with every target chosen"},
    {"TCollectionCodeGroupsForm",
     "opened on the groups' node of a database holding no group: its save adds a group, no row is written over"},
};

} // namespace

const std::vector<TGivenChange> &dialogdrives::givenChanges(const QString &className)
{
  static const std::vector<TGivenChange> none;
  const auto found = given.find(className);
  return found == given.end() ? none : found->second;
}

const char *dialogdrives::writesNothingSwept(const QString &className)
{
  const auto found = nothingSwept.find(className);
  return found == nothingSwept.end() ? nullptr : found->second;
}
