/*
 * Edits one matrix cell in a window and copies its settings to other cells. SyncWithDb works out
 * the cell's key from the tree node and its ancestors, loads the cell, fills the controls and then
 * records the row as read. Save and Apply To both first move the controls into the cell; Save
 * writes that cell through the recorded row, while Apply To passes it to a modal dialog as the
 * source. That dialog loads each chosen combination as a cell of its own, copies the source's
 * values into it and saves it in a separate scope. The base classes hold this sequence, and the
 * subclasses supply the key, the controls and the cell type.
 */
#include "asr/ASRLocationMatrixDlg.h"

#include "circulation/ItemClass.h"
#include "circulation/ItemClassSelection.h"
#include "core/DialogFactory.h"
#include "core/DialogTexts.h"
#include "core/MainDataModule.h"
#include "core/SaveScope.h"
#include "global/InstitutionLocationSelectionFrame.h"
#include "global/InstitutionManager.h"
#include "global/Location.h"
#include "global/LocationManager.h"
#include "patrons/InstitutionPatronTypeSelectionFrame.h"
#include "patrons/PatronType.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Binder.h"
#include "platform/ui/Components.h"
#include "platform/ui/DialogChrome.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/TextLimit.h"
#include "platform/ui/VirtualTree.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

const TDialogErrorTexts saveTexts = {.Other = DialogText::DatabaseNotUpdated};

// Only the length is limited here; text that is not a number is turned down later, when StrToInt64
// throws in TakeControls.
QLineEdit *NumberEdit(QWidget *parent, const char *name, int helpContext)
{
  auto *edit = ui::Named(new QLineEdit(parent), name, helpContext);
  LimitText(edit, {4, TLengthUnit::Characters});
  return edit;
}

// The order of the entries is part of the data format: the stored unit is the index plus one, so
// Minutes is 1 and Years is 4. Reordering them or inserting one in between would change the
// meaning of stored rows.
QComboBox *UnitCombo(QWidget *parent, const char *name, int helpContext)
{
  auto *combo = ui::Named(new QComboBox(parent), name, helpContext);
  combo->addItems(
      {QStringLiteral("Minutes"), QStringLiteral("Hours"), QStringLiteral("Days"), QStringLiteral("Years")});
  return combo;
}

// Shows each apply dialog modally with the cell as its source, and releases it.
template <class TApplyDlg, class TCell>
void ShowApplyDialog(TQuarnellForm &owner, const TCell &source, TRowsRead *sourceRead)
{
  std::unique_ptr<TForm> form(CreateDialog(&owner, owner.GetSession(), FormClassOf<TApplyDlg>()));
  // If the created form is of another type nothing is shown, and the unique_ptr still frees it.
  if (auto *apply = dynamic_cast<TApplyDlg *>(form.get())) {
    // The dialog keeps a bare pointer to the opener's cell. It must be set before ShowModal,
    // because ApplyToCell reads through it, and it stays valid because the opener's cell outlives
    // the modal call.
    apply->Source = &source;
    // The opener's record of its row goes along because the source cell may itself be among the
    // chosen targets.
    apply->SetOpenerRowsRead(sourceRead);
    apply->ShowModal();
  }
}

} // namespace

TASRMatrixCellDlg::TASRMatrixCellDlg(QWidget *owner)
    : TQuarnellForm(owner),
      SaveButton(ui::Button(
          this, "SaveButton", QStringLiteral("Save"), ui::TButtonKind::Ok, [this] { SaveButtonClick(); }, 2)),
      CancelBtn(ui::Button(this, "CancelBtn", QStringLiteral("Cancel"), ui::TButtonKind::Cancel, {}, 3)),
      ApplyToBtn(ui::Named(new TButton(QStringLiteral("Apply To"), this), "ApplyToBtn")),
      StatusBar(ui::Named(new TStatusBar(this), "StatusBar")), FRowsRead(new TRowsRead(this))
{
  SaveButton->setToolTip(QStringLiteral("Updates Database"));
  ApplyToBtn->SetOnClick([this] { ApplyToBtnClick(); });
}

// Asks the cell for its select, so SyncWithDb may call this only after it has created the cell.
void TASRMatrixCellDlg::ReadCellRow()
{
  FRowsRead->SetSelects({Cell().Row()});
  FRowsRead->Read(GetSession());
}

// Called from each subclass's constructor, since its controls do not exist yet while this base
// class is being constructed.
void TASRMatrixCellDlg::LayOut(QLayout *controls)
{
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(controls);
  layout->addLayout(ui::ButtonRow({ApplyToBtn, SaveButton, CancelBtn}));
  layout->addWidget(StatusBar);
}

// The ancestors alternate between institution and record, starting with the node's own institution
// at 0. The count includes the node itself.
void TASRMatrixCellDlg::SetMatrixCaption(int records)
{
  // Bottom up: the node and its institution, then each record above with its institution.
  QStringList pairs;
  const QList<TContextNode> &above = Context().Ancestors;
  for (int record = 0; record < records; ++record) {
    // For three records the names come from the node, ancestor 1 and ancestor 3, and their
    // institutions from ancestors 0, 2 and 4. Prepending puts the topmost first, as in "Room [A] +
    // Staff [A] + Book [A] Matrix". QList::value returns an empty entry past the end, so a short
    // path gives empty brackets instead of an invalid access.
    const QString name = record == 0 ? Context().NodeText : above.value(2 * record - 1).Text;
    pairs.prepend(name + " [" + above.value(2 * record).Text + "]");
  }
  SetCaption(pairs.join(QStringLiteral(" + ")) + " Matrix");
}

void TASRMatrixCellDlg::ShowAudit(const TASRMatrixCell &cell)
{
  // Timestamp and ModifiedBy mean something only when a row was read, so Stored decides the text.
  StatusBar->SetSimpleText(cell.Stored ? LastModifiedAtText(cell.Timestamp, cell.ModifiedBy)
                                       : DialogText::NotSet);
}

// Returns false after showing the conversion message, so callers can stop without reporting again.
// Only EConvertError is handled; other exceptions pass through to the caller.
bool TASRMatrixCellDlg::TakeControlsTold()
{
  try {
    TakeControls();
    return true;
  } catch (const EConvertError &error) {
    MessageDlg(error.Message(), mtError, mbOK, 0);
    return false;
  }
}

void TASRMatrixCellDlg::SaveButtonClick()
{
  // The order matters: when the controls cannot be converted, the short circuit keeps RunSave from
  // starting at all. The cell is written inside FRowsRead->Write, which holds the row as this
  // window read it.
  if (!TakeControlsTold() ||
      !RunSave(
          [this](TSaveScope &scope) { FRowsRead->Write(scope, [this] { Cell().Save(Context().UserId); }); },
          saveTexts, true))
    SetModalResult(mrNone);
}

// The cell takes the values on screen first, so the settings applied are those shown, even if they
// have not been saved to this cell. Text that cannot be converted stops it before the dialog
// opens.
void TASRMatrixCellDlg::ApplyToBtnClick()
{
  if (TakeControlsTold())
    ApplyTo();
}

TASRLocationPatronDlg::TASRLocationPatronDlg(QWidget *owner)
    : TASRMatrixCellDlg(owner),
      MaxStackRequestsLabel(
          ui::Named(new QLabel(QStringLiteral("Max Stack Requests"), this), "MaxStackRequestsLabel")),
      MaxStackRequestsEdit(NumberEdit(this, "MaxStackRequestsEdit", 2829)),
      SeatSelectionCheckBox(ui::Named(new QCheckBox(QStringLiteral("Seat Selection Required"), this),
                                      "SeatSelectionCheckBox", 2830))
{
  SetName(QStringLiteral("ASRLocationPatronDlg"));
  SetHelpContext(2828);
  // The base constructor named the button without a help context because the context differs per
  // window; naming it again adds this window's own.
  ui::Named(ApplyToBtn, "ApplyToBtn", 2831);
  auto *controls = new QGridLayout;
  controls->addWidget(MaxStackRequestsLabel, 0, 0);
  controls->addWidget(MaxStackRequestsEdit, 0, 1);
  controls->addWidget(SeatSelectionCheckBox, 1, 0, 1, 2);
  LayOut(controls);
}

// Defined here, where the cell type is complete, as the unique_ptr FCell needs that to delete it.
TASRLocationPatronDlg::~TASRLocationPatronDlg() = default;

void TASRLocationPatronDlg::SyncWithDb()
{
  SetMatrixCaption(2);
  // The node is the patron type, whose id is text, and ancestor 1 is the reading room. Ancestor 0
  // is skipped because it is the institution of the node.
  FCell = std::make_unique<TASRLocationPatronMatrix>(GetSession(), Context().Ancestors.value(1).Id.toInt(),
                                                     Context().NodeId);
  MaxStackRequestsEdit->setText(QString::number(FCell->MaxStackRequests));
  SeatSelectionCheckBox->setChecked(FCell->SeatSelectionRequired);
  ShowAudit(*FCell);
  // Comes after FCell is set, since the select recorded is built from that cell's key.
  ReadCellRow();
}

void TASRLocationPatronDlg::TakeControls()
{
  // Converted into a local first: if StrToInt64 throws, the cell still holds all its former
  // values.
  const qint64 maxStackRequests = StrToInt64(MaxStackRequestsEdit->text());
  FCell->MaxStackRequests = maxStackRequests;
  FCell->SeatSelectionRequired = SeatSelectionCheckBox->isChecked();
}

void TASRLocationPatronDlg::ApplyTo()
{
  ShowApplyDialog<TASRLocationPatronApplySettingsDlg>(*this, *FCell, CellRowRead());
}

TASRLocationPatronItemDlg::TASRLocationPatronItemDlg(QWidget *owner)
    : TASRMatrixCellDlg(owner),
      ConsultationPeriodLabel(
          ui::Named(new QLabel(QStringLiteral("Consultation Period "), this), "ConsultationPeriodLabel")),
      ConsultationPeriodEdit(NumberEdit(this, "ConsultationPeriodEdit", 2835)),
      ConsultationPeriodTypeComboBox(UnitCombo(this, "ConsultationPeriodTypeComboBox", 2836)),
      RenewalPeriodLabel(
          ui::Named(new QLabel(QStringLiteral("Renewal Period "), this), "RenewalPeriodLabel")),
      RenewalPeriodEdit(NumberEdit(this, "RenewalPeriodEdit", 2837)),
      RenewalPeriodTypeComboBox(UnitCombo(this, "RenewalPeriodTypeComboBox", 2838)),
      MaxNumberOfRenewalsLabel(
          ui::Named(new QLabel(QStringLiteral("Max Number Of Renewals"), this), "MaxNumberOfRenewalsLabel")),
      MaxNumberOfRenewalsEdit(NumberEdit(this, "MaxNumberOfRenewalsEdit", 2839)),
      AllowASRCheckBox(ui::Named(new QCheckBox(QStringLiteral("Allow ASR"), this), "AllowASRCheckBox", 2840))
{
  SetName(QStringLiteral("ASRLocationPatronItemDlg"));
  SetHelpContext(2834);
  // Gives the inherited button the help context of this window, as in the patron window.
  ui::Named(ApplyToBtn, "ApplyToBtn", 2841);
  auto *controls = new QGridLayout;
  controls->addWidget(ConsultationPeriodLabel, 0, 0);
  controls->addWidget(ConsultationPeriodEdit, 0, 1);
  controls->addWidget(ConsultationPeriodTypeComboBox, 0, 2);
  controls->addWidget(RenewalPeriodLabel, 1, 0);
  controls->addWidget(RenewalPeriodEdit, 1, 1);
  controls->addWidget(RenewalPeriodTypeComboBox, 1, 2);
  controls->addWidget(MaxNumberOfRenewalsLabel, 2, 0);
  controls->addWidget(MaxNumberOfRenewalsEdit, 2, 1);
  controls->addWidget(AllowASRCheckBox, 3, 0, 1, 3);
  LayOut(controls);
}

// Defaulted here for the same reason as in the patron window: FCell's type must be complete.
TASRLocationPatronItemDlg::~TASRLocationPatronItemDlg() = default;

void TASRLocationPatronItemDlg::SyncWithDb()
{
  SetMatrixCaption(3);
  // One level deeper than the patron window: the node is the item class, ancestor 1 the patron
  // type and ancestor 3 the reading room. The patron type id is passed on as text, the other two
  // are converted to integers.
  FCell = std::make_unique<TASRLocationPatronItemMatrix>(
      GetSession(), Context().Ancestors.value(3).Id.toInt(), Context().Ancestors.value(1).Id,
      Context().NodeId.toInt());
  ConsultationPeriodEdit->setText(QString::number(FCell->ConsultationPeriod));
  // Codes start at 1 and combo indexes at 0, so the default unit 2 selects entry 1, "Hours". A
  // code of 0 becomes -1, which leaves the combo without a selection.
  ConsultationPeriodTypeComboBox->setCurrentIndex(FCell->ConsultationPeriodType - 1);
  RenewalPeriodEdit->setText(QString::number(FCell->RenewalPeriod));
  RenewalPeriodTypeComboBox->setCurrentIndex(FCell->RenewalPeriodType - 1);
  MaxNumberOfRenewalsEdit->setText(QString::number(FCell->MaxNumberRenewals));
  AllowASRCheckBox->setChecked(FCell->AllowASR);
  ShowAudit(*FCell);
  ReadCellRow();
}

void TASRLocationPatronItemDlg::TakeControls()
{
  // NUMBER(10) columns: a stored number past 32 bits is taken back whole.
  const qint64 consultationPeriod = StrToInt64(ConsultationPeriodEdit->text());
  const qint64 renewalPeriod = StrToInt64(RenewalPeriodEdit->text());
  const qint64 maxNumberRenewals = StrToInt64(MaxNumberOfRenewalsEdit->text());
  // Assignment starts only after all three conversions have succeeded, so one bad number cannot
  // leave the cell half changed.
  FCell->ConsultationPeriod = consultationPeriod;
  // A unit that is none of the list's (1 Minutes ...) shows none and stays until one is chosen.
  FCell->ConsultationPeriodType =
      int(ChosenCode(ConsultationPeriodTypeComboBox, FCell->ConsultationPeriodType, 1));
  FCell->RenewalPeriod = renewalPeriod;
  FCell->RenewalPeriodType = int(ChosenCode(RenewalPeriodTypeComboBox, FCell->RenewalPeriodType, 1));
  FCell->MaxNumberRenewals = maxNumberRenewals;
  FCell->AllowASR = AllowASRCheckBox->isChecked();
}

void TASRLocationPatronItemDlg::ApplyTo()
{
  ShowApplyDialog<TASRLocPatronItemMatrixApplySettingsDlg>(*this, *FCell, CellRowRead());
}

// Serves both matrices: without item classes the third frame stays null, and the other methods
// test that pointer to tell which matrix they are working on.
TASRMatrixApplyDlg::TASRMatrixApplyDlg(QWidget *owner, bool withItemClasses)
    : TApplyToDialog(owner, ui::TButtonKind::Ok, [this] { ApplyToChosen(); }),
      LocationSelectionFrame(ui::Named(new TInstitutionLocationSelection(this), "LocationSelectionFrame")),
      PatronTypeSelectionFrame(
          ui::Named(new TInstitutionPatronTypeSelection(this), "PatronTypeSelectionFrame")),
      ItemClassSelectionFrame(
          withItemClasses ? ui::Named(new TInstitutionItemClassSelection(this), "ItemClassSelectionFrame")
                          : nullptr)
{
  // The order of targets follows the key: location, patron type, then item class if there is one.
  // The vector is local, so the OK condition below captures a copy of it; a reference would dangle
  // once the constructor returns.
  std::vector<TVirtualStringTree *> trees = {LocationSelectionFrame->LocationTree,
                                             PatronTypeSelectionFrame->PatronTypeTree};
  AddTargets(ui::Named(new QLabel(QStringLiteral("Locations"), this), "LocationsLabel"),
             LocationSelectionFrame);
  AddTargets(ui::Named(new QLabel(QStringLiteral("Patron Types"), this), "PatronTypesLabel"),
             PatronTypeSelectionFrame);
  if (ItemClassSelectionFrame) {
    trees.push_back(ItemClassSelectionFrame->ItemClassTree);
    AddTargets(ui::Named(new QLabel(QStringLiteral("Item Classes"), this), "ItemClassesLabel"),
               ItemClassSelectionFrame);
  }
  // Any of the trees can complete or break the choice, so each one triggers the same check.
  for (TVirtualStringTree *tree : trees)
    tree->OnChange = [this](PVirtualNode) { UpdateOK(); };
  // Every tree shown needs at least one selected node, because an empty side would leave no
  // combination to apply to.
  SetOKEnabledWhen([trees] {
    return std::all_of(trees.begin(), trees.end(),
                       [](TVirtualStringTree *tree) { return tree->SelectedCount() > 0; });
  });
  LayOut(withItemClasses ? 720 : 500, 380);
  const QString table =
      withItemClasses ? QStringLiteral("ASR_LOCATION_PATRON_ITEM") : QStringLiteral("ASR_LOCATION_PATRON");
  // The select has no where clause, as the targets are not known yet; ApplyToChosen and SaveCell
  // pass the key values that narrow it.
  SetTargetRows({{table, QStringLiteral("select * from ") + table}});
}

void TASRMatrixApplyDlg::SyncWithDb()
{
  const IInstitutionManagerPtr institutions = TInstitutionManagerFactory::CreateManager(GetSession());
  // Cells are keyed by reading room, so the location tree is loaded for reading rooms only.
  LocationSelectionFrame->LoadTree(institutions, TLocationManagerFactory::CreateManager(), lskReadingRooms);
  PatronTypeSelectionFrame->LoadTree(institutions, TPatronTypeManagerFactory::CreateManager());
  if (ItemClassSelectionFrame)
    ItemClassSelectionFrame->LoadTree(institutions, TItemClassManagerFactory::CreateManager());
  TApplyToDialog::SyncWithDb();
  // Runs last so that OK reflects the freshly loaded trees before the user has changed any
  // selection.
  UpdateOK();
}

// Writes the settings to every combination of the chosen entries: 2 locations, 3 patron types and
// 4 item classes make 24 cells. The choice is first collected as key values for one comparison
// over all targets, and only then are the cells written one at a time.
void TASRMatrixApplyDlg::ApplyToChosen()
{
  const IListPtr locations = LocationSelectionFrame->GetCheckedLocations();
  const IListPtr patronTypes = PatronTypeSelectionFrame->GetSelectedPatronTypes();
  std::vector<int> itemClasses;
  if (ItemClassSelectionFrame) {
    const IListPtr chosen = ItemClassSelectionFrame->GetCheckedItemClasses();
    for (IIteratorPtr at = chosen->BeginIterator(); !at->Equals(chosen->EndIterator()); at = at->Next())
      itemClasses.push_back(ItemAs<IItemClass>(at)->GetId());
  } else {
    // A single -1 stands for "no item class", so the innermost loop below still runs once per
    // location and patron type. With an empty list it would write nothing.
    itemClasses.push_back(-1);
  }
  // Each cell is committed on its own: the rows of every cell chosen are compared first.
  TRowsRead::TWithin chosen = {{QStringLiteral("LOCATION_ID"), {}}, {QStringLiteral("PATRON_TYPE_ID"), {}}};
  // The entries of chosen are addressed by position: 0 for locations, 1 for patron types and 2 for
  // item classes. Column names and fill loops have to stay in step.
  for (IIteratorPtr at = locations->BeginIterator(); !at->Equals(locations->EndIterator()); at = at->Next())
    chosen[0].second << ItemAs<ILocation>(at)->GetId();
  for (IIteratorPtr at = patronTypes->BeginIterator(); !at->Equals(patronTypes->EndIterator());
       at = at->Next())
    chosen[1].second << ItemAs<IPatronType>(at)->GetId();
  // The column is added only for the item matrix; the patron table's key has no item class, and
  // the -1 above must not become a key value.
  if (ItemClassSelectionFrame) {
    chosen.push_back({QStringLiteral("ITEM_CLASS_ID"), {}});
    for (int itemClass : itemClasses)
      chosen[2].second << itemClass;
  }
  // Must come before the first write: cells are committed separately, so a change found halfway
  // through could no longer undo those already written.
  if (TargetsChangedElsewhere(chosen, saveTexts))
    return;
  for (IIteratorPtr location = locations->BeginIterator(); !location->Equals(locations->EndIterator());
       location = location->Next())
    for (IIteratorPtr patronType = patronTypes->BeginIterator();
         !patronType->Equals(patronTypes->EndIterator()); patronType = patronType->Next())
      for (int itemClass : itemClasses)
        ApplyToCell(ItemAs<ILocation>(location)->GetId(), ItemAs<IPatronType>(patronType)->GetId(),
                    itemClass);
}

// Writes one target in a scope of its own, so the delete and insert in the cell's Save succeed or
// fail together. The flag own tells WriteTargets that the target is the very cell the dialog was
// opened from.
void TASRMatrixApplyDlg::SaveCell(TASRMatrixCell &cell, bool own, int locationId, const QString &patronTypeId,
                                  int itemClassId)
{
  TRowsRead::TWithin key = {{QStringLiteral("LOCATION_ID"), {locationId}},
                            {QStringLiteral("PATRON_TYPE_ID"), {patronTypeId}}};
  // Zero and above count as a real item class; the -1 from the patron dialog leaves the key at two
  // columns.
  if (itemClassId >= 0)
    key.push_back({QStringLiteral("ITEM_CLASS_ID"), {itemClassId}});
  SaveInScope(
      GetSession(),
      [&](TSaveScope &scope) {
        WriteTargets(
            scope, own, [&] { cell.Save(Context().UserId); }, key);
      },
      saveTexts, true);
}

TASRLocationPatronApplySettingsDlg::TASRLocationPatronApplySettingsDlg(QWidget *owner)
    : TASRMatrixApplyDlg(owner, false)
{
  SetName(QStringLiteral("ASRLocationPatronApplySettingsDlg"));
  SetCaption(QStringLiteral("Apply ASR Location + Patron Settings"));
  SetHelpContext(2832);
  ui::Named(OKBtn, "OKBtn", 2833);
}

// The unnamed last parameter receives the -1 that stands for no item class and is not needed here.
void TASRLocationPatronApplySettingsDlg::ApplyToCell(int locationId, const QString &patronTypeId, int)
{
  // The cell is constructed with the target's key, which is what Save will write under. The values
  // it reads there are then replaced by those of the source, along with the set of empty columns.
  TASRLocationPatronMatrix cell(GetSession(), locationId, patronTypeId);
  cell.CopyValues(*Source);
  // The target is the opener's own cell only if both key parts match; sharing just the reading
  // room or just the patron type makes it a different row.
  SaveCell(cell, locationId == Source->LocationId && patronTypeId == Source->PatronTypeId, locationId,
           patronTypeId, -1);
}

TASRLocPatronItemMatrixApplySettingsDlg::TASRLocPatronItemMatrixApplySettingsDlg(QWidget *owner)
    : TASRMatrixApplyDlg(owner, true)
{
  SetName(QStringLiteral("ASRLocPatronItemMatrixApplySettingsDlg"));
  SetCaption(QStringLiteral("Apply ASR Location + Patron + Item Settings"));
  SetHelpContext(2842);
  ui::Named(OKBtn, "OKBtn", 2843);
}

void TASRLocPatronItemMatrixApplySettingsDlg::ApplyToCell(int locationId, const QString &patronTypeId,
                                                          int itemClassId)
{
  // Same steps as for the patron matrix: the target supplies the key, the source the values.
  TASRLocationPatronItemMatrix cell(GetSession(), locationId, patronTypeId, itemClassId);
  cell.CopyValues(*Source);
  // All three key parts must match for the target to count as the source cell, and the real item
  // class id is passed so that SaveCell adds it to the key.
  SaveCell(cell,
           locationId == Source->LocationId && patronTypeId == Source->PatronTypeId &&
               itemClassId == Source->ItemClassId,
           locationId, patronTypeId, itemClassId);
}
