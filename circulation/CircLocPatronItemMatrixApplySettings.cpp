/*
 * Copies the rules of one matrix cell to the cells formed by crossing the chosen libraries, patron
 * types and item classes. The constructor fills the three lists from the main data module and
 * names the institution's matrix rows as those to watch for changes. The OK button runs
 * ApplySettings, which compares the rows of the chosen cells before the first write and then calls
 * ApplyToCell for each combination. The caller has to set SourceMatrix before the dialog runs.
 */
#include "circulation/CircLocPatronItemMatrixApplySettings.h"

#include "circulation/LocationPatronItemMatrix.h"
#include "core/DialogTexts.h"
#include "core/MainDataModule.h"
#include "core/SaveScope.h"

#include <QLabel>

TCircLocPatronItemMatrixApplySettingsDlg::TCircLocPatronItemMatrixApplySettingsDlg(QWidget *owner)
    : TApplyToDialog(owner, ui::TButtonKind::Ok, [this] { ApplySettings(); }),
      LocationsLabel(ui::Named(new QLabel(QStringLiteral("Locations"), this), "LocationsLabel")),
      LocationsListBox(TargetList("LocationsListBox", QAbstractItemView::ExtendedSelection)),
      PatronTypesLabel(ui::Named(new QLabel(QStringLiteral("Patron Types"), this), "PatronTypesLabel")),
      PatronTypesListBox(TargetList("PatronTypesListBox", QAbstractItemView::ExtendedSelection)),
      ItemClassesLabel(ui::Named(new QLabel(QStringLiteral("Item Classes"), this), "ItemClassesLabel")),
      ItemClassesListBox(TargetList("ItemClassesListBox", QAbstractItemView::ExtendedSelection))
{
  SetName(QStringLiteral("CircLocPatronItemMatrixApplySettingsDlg"));
  SetCaption(QStringLiteral("Apply Settings"));
  // Each load has to come before the fill below it, because the fill reads the list held by the
  // data module.
  MainDM->LoadLibraries(MainDM->InstitutionId);
  FillTargets(LocationsListBox, MainDM->Libraries, &TLocationRecord::LocationId);
  MainDM->LoadPatronTypes();
  FillTargets(PatronTypesListBox, MainDM->PatronTypes, &TPatronTypeRecord::PatronTypeId);
  MainDM->LoadItemClasses(MainDM->InstitutionId);
  FillTargets(ItemClassesListBox, MainDM->ItemClasses, &TItemClassRecord::ItemClassId);
  AddTargets(LocationsLabel, LocationsListBox);
  AddTargets(PatronTypesLabel, PatronTypesListBox);
  AddTargets(ItemClassesLabel, ItemClassesListBox);
  LayOut(600, 360);
  // The selection is not known yet, so the rows of the whole institution are named here and
  // narrowed to the chosen ids when applying.
  SetTargetRows(TLocationPatronItemMatrix::InstitutionRows(MainDM->InstitutionId));
}

void TCircLocPatronItemMatrixApplySettingsDlg::ApplySettings()
{
  if (!SourceMatrix)
    return;
  const std::vector<QString> patronTypes = Chosen<QString>(PatronTypesListBox);
  const std::vector<int> itemClasses = Chosen<int>(ItemClassesListBox);
  // Gives the ids of the chosen items as variants, the form in which the comparison takes its key
  // values.
  const auto idsOf = [](const QListWidget *list) {
    QVariantList ids;
    for (const QListWidgetItem *item : ChosenItems(list))
      ids << item->data(Qt::UserRole);
    return ids;
  };
  // Each cell is committed on its own: the rows of every cell chosen are compared first.
  if (TargetsChangedElsewhere({{QStringLiteral("LOCATION_ID"), idsOf(LocationsListBox)},
                               {QStringLiteral("PATRON_TYPE_ID"), idsOf(PatronTypesListBox)},
                               {QStringLiteral("ITEM_CLASS_ID"), idsOf(ItemClassesListBox)}},
                              {.Other = DialogText::DatabaseNotUpdated}))
    return;
  // Writes the full cross product: 2 libraries, 3 patron types and 4 item classes make 24 cells,
  // and an empty selection in one list makes none. The answer of ApplyToCell is not used, so a
  // failing cell does not stop those after it.
  for (const int locationId : Chosen<int>(LocationsListBox))
    for (const QString &patronTypeId : patronTypes)
      for (const int itemClassId : itemClasses)
        ApplyToCell(locationId, patronTypeId, itemClassId);
}

bool TCircLocPatronItemMatrixApplySettingsDlg::ApplyToCell(int locationId, const QString &patronTypeId,
                                                           int itemClassId)
{
  // Declared outside the try block because the code after it fills and writes the cell. A cell
  // that cannot be loaded is reported before anything is written.
  std::unique_ptr<TLocationPatronItemMatrix> target;
  try {
    target = std::make_unique<TLocationPatronItemMatrix>(MainDM->MainSession, locationId, patronTypeId,
                                                         itemClassId);
  } catch (const std::exception &error) {
    TellSaveFailure(error, {.Other = DialogText::DatabaseNotUpdated}, true);
    return false;
  }
  TLocationPatronItemMatrix &source = *SourceMatrix;
  // The target's own values have to be copied before the next assignment overwrites them.
  const TLocationPatronItemValues own = *target;
  // The cast limits the assignment to the base class part, so what the matrix class itself adds,
  // such as the override lists, is not carried over and is copied separately below.
  static_cast<TLocationPatronItemValues &>(*target) = source;
  // The writer and the time are the save's own.
  target->UserId = own.UserId;
  target->Timestamp = own.Timestamp;
  // Method and category go back together, so a fixed method keeps the category it was stored with.
  if (locationId != source.LocationId()) {
    target->RegularDueDateMethod = own.RegularDueDateMethod;
    target->InhouseDueDateMethod = own.InhouseDueDateMethod;
    target->RenewalDueDateMethod = own.RenewalDueDateMethod;
    target->RegularFixedCategory = own.RegularFixedCategory;
    target->InhouseFixedCategory = own.InhouseFixedCategory;
    target->RenewalFixedCategory = own.RenewalFixedCategory;
  }
  target->SetRecalledNotices(source.GetRecalledNotices());
  target->SetNonRecalledNotices(source.GetNonRecalledNotices());
  target->SetRecalledFines(source.GetRecalledFines());
  target->SetNonRecalledFines(source.GetNonRecalledFines());
  // The cell's row and its lists are one unit, compared first with the rows read of the cell.
  return SaveInScope(
      MainDM->MainSession,
      [&](TSaveScope &scope) {
        // The key lists hold one id each, so the comparison covers this cell and not the rest of
        // the institution.
        WriteTargets(scope, false, [&] { target->Write(Context().UserId); },
                     {{QStringLiteral("LOCATION_ID"), {locationId}},
                      {QStringLiteral("PATRON_TYPE_ID"), {patronTypeId}},
                      {QStringLiteral("ITEM_CLASS_ID"), {itemClassId}}});
      },
      {.Other = DialogText::DatabaseNotUpdated}, true);
}
