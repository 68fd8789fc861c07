// The changes given to the sweeps over every dialog's save for the dialogs whose change their
// driver does not find, and the dialogs that write nothing such a sweep drives.
#include "asr/ASRJourneyLegConfig.h"
#include "asr/ProcessPatternConfig.h"
#include "global/InstitutionLocationSelectionFrame.h"
#include "tests/shell/DialogDrives.h"
#include "tests/support/dialogs/ListDriver.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimeEdit>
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

const std::map<QString, std::vector<TGivenChange>> given = {
    {"TCircItemClassDefDlg", {typedCell("an item class's name typed over", "ItemClassTree", 1, 1)}},
    {"TBlockAlertMatrixDlg", {typedCell("an alert's count typed over", "AlertBlockTree", 0, 1)}},
    {"TPrinterSetupDlg", {typedCell("a printer's name typed over", "ConfigurationTree", 0, 0)}},
    {"TPublisherPrefixConfigForm",
     {typedCell("an industry code's description typed over", "IndustryCodeTree", 0, 1)}},
    {"TPOAddressDefaultDefinitions", {anyCell("a cell of an address default changed", nullptr)}},
    {"TCatArabicStopwordsForm", {anyCell("a stopword typed over", "StopwordTree")}},
    {"TRecordValidationRulesDlg", {anyCell("a rule's action chosen", nullptr)}},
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
