// The changes given to the sweeps over every dialog's save for the dialogs whose change their
// driver does not find, and the dialogs that write nothing such a sweep drives.
#include "tests/shell/DialogDrives.h"
#include "tests/support/dialogs/ListDriver.h"

#include "components/ColumnGrid.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QTest>
#include <map>

namespace {

using dialogdrives::TGivenChange;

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
  QTest::keyClicks(line, text);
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

const std::map<QString, std::vector<TGivenChange>> given = {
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
    // Its save writes the institutions and both lists of ranges, and the sweep drives the first change
    // a save writes: one change reaches all three.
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
};

const char *const noSave = "no Save: the scheduling window it opens writes the schedule (swept as a dialog of its "
                           "own), and Un-Schedule deletes it at once";

const std::map<QString, const char *> nothingSwept = {
    {"TUserList", "a list of the staff users a search finds: it writes nothing"},
    {"TScheduleCircBackupProcessesForm", noSave},
    {"TAutoCheckinsForm", noSave},
    {"TScheduleAutoClaimForm", noSave},
    {"TScheduleCancelExpiredStackRequestsForm", noSave},
    {"TCollectionCodeGroupsForm",
     "opened on the groups' node of a database holding no group: its save adds a group, no row is written over"},
};

const std::map<QString, const char *> notGivenYet = {
    {"TPatronControlledValuesDlg", "the values of the list (a list of no row on the demo database)"},
    {"TKeywordIndexDlg", "the keyword indexes and searches (cell grids)"},
    {"TSubjectHeadingsDlg", "the thesauri"},
    {"TMARCViewEditForm", "the view's rows"},
    {"TItemDataConfigurationForm", "the item data settings"},
    {"TFormatFilters", "the format filters"},
    {"TASRJourneyLegConfigForm", "the journey legs (an option changed alone is refused for want of a journey time)"},
    {"TASRProcessPatternConfigForm", "the processing patterns (an option changed alone is refused as no schedule)"},
    {"TApplyASRRoutePatronTypesForm",
     "the target routes' patron types (deleted and inserted again: no row of a target is written over)"},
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

const char *dialogdrives::noChangeGivenYet(const QString &className)
{
  const auto found = notGivenYet.find(className);
  return found == notGivenYet.end() ? nullptr : found->second;
}
