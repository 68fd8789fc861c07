// The changes given to the sweeps over every dialog's save for the dialogs whose change their
// driver does not find, and the dialogs that write nothing such a sweep drives.
#include "tests/shell/DialogDrives.h"
#include "tests/support/dialogs/ListDriver.h"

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
          }};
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
    {"TSysCurrencyDlg", "the currencies (cell grid)"},
    {"TLibraryMembersDlg", "the member libraries (a name typed over its cell is not stored as typed)"},
    {"TInstitutionsDlg", "the institutions and their address ranges"},
    {"TPatronLanguageCodesForm", "the language codes' switches (check cells)"},
    {"TAcqDistributionPrioritiesForm", "the distribution priorities' order (moved by the arrow buttons)"},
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
