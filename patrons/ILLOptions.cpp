#include "patrons/ILLOptions.h"

#include "components/DruxComboBox.h"
#include "core/DialogTexts.h"
#include "core/ItemClassServices.h"
#include "core/MainDataModule.h"
#include "core/QueryHelpers.h"
#include "core/SafeOracleQuery.h"
#include "core/SaveScope.h"
#include "foundation/GeneralModule.h"
#include "foundation/Translator.h"
#include "global/LocationManager.h"
#include "platform/ui/BulkFill.h"
#include "platform/ui/Components.h"
#include "platform/ui/DialogChrome.h"
#include "platform/ui/Forms.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <set>

TILLOptionsManager::TILLOptionsManager(TOracleSession *session, int institutionId)
    : FSession(session), FInstitutionId(institutionId)
{
  auto query = SessionQuery(FSession);
  SetStatement(*query,
               QStringLiteral("select * from INTERLIBRARY_LOAN where INSTITUTION_ID = :InstitutionID"),
               {{"InstitutionID", FInstitutionId}});
  query->Execute();
  if (!query->Eof()) {
    FLocationId = query->FieldAsInteger(QStringLiteral("LOCATION_ID"));
    FItemClassId = query->FieldAsInteger(QStringLiteral("ITEM_CLASS_ID"));
  }
  SetStatement(
      *query,
      QStringLiteral("select PATRON_ID, BARCODE from PATRON_BARCODE where INSTITUTION_ID = :InstitutionID "
                     "and TYPE = 1 and DISABLED_REASON IS NULL and PATRON_ID IN ( SELECT PATRON_ID from "
                     "INTERLIBRARY_LOAN_PATRON where INSTITUTION_ID = :InstitutionID)"),
      {{"InstitutionID", FInstitutionId}});
  std::set<int> seen;
  for (query->Execute(); !query->Eof(); query->Next()) {
    const int patron = query->FieldAsInteger(QStringLiteral("PATRON_ID"));
    if (seen.insert(patron).second)
      FBarcodes.push_back({query->FieldAsString(QStringLiteral("BARCODE")), patron});
  }
  SetStatement(*query,
               QStringLiteral("select PATRON_ID from INTERLIBRARY_LOAN_PATRON where INSTITUTION_ID = "
                              ":InstitutionID order by PATRON_ID"),
               {{"InstitutionID", FInstitutionId}});
  for (query->Execute(); !query->Eof(); query->Next())
    if (const int patron = query->FieldAsInteger(QStringLiteral("PATRON_ID")); !seen.contains(patron))
      FUnlisted.push_back(patron);
}

int TILLOptionsManager::FindPatronId(const QString &barcode) const
{
  // A disabled barcode is refused: the next opening would not list it, and its save would drop it.
  auto query = SessionQuery(FSession);
  SetStatement(
      *query,
      QStringLiteral("select PATRON_ID from PATRON_BARCODE where INSTITUTION_ID = :InstitutionID and "
                     "BARCODE = :Barcode and TYPE = 1 and DISABLED_REASON IS NULL"),
      {{"InstitutionID", FInstitutionId}, {"Barcode", barcode}});
  query->Execute();
  return query->Eof() ? -1 : query->FieldAsInteger(QStringLiteral("PATRON_ID"));
}

void TILLOptionsManager::ReadRows(TOracleSession *session, TRowsRead &read, int institutionId)
{
  const TBind institution("InstitutionID", institutionId);
  read.SetSelects(
      {{QStringLiteral("INTERLIBRARY_LOAN"),
        QStringLiteral("select * from INTERLIBRARY_LOAN where INSTITUTION_ID = :InstitutionID"),
        {institution}},
       {QStringLiteral("INTERLIBRARY_LOAN_PATRON"),
        QStringLiteral("select * from INTERLIBRARY_LOAN_PATRON where INSTITUTION_ID = :InstitutionID"),
        {institution}}});
  read.Read(session);
}

bool TILLOptionsManager::Save(TRowsRead *read, bool *changedElsewhere)
{
  const auto write = [this] {
    auto query = SessionQuery(FSession);
    SetStatement(*query,
                 QStringLiteral("delete from INTERLIBRARY_LOAN where INSTITUTION_ID = :InstitutionID"),
                 {{"InstitutionID", FInstitutionId}});
    query->Execute();
    SetStatement(
        *query,
        QStringLiteral("insert into INTERLIBRARY_LOAN values (:InstitutionID, :LocationID, :ItemClassID)"),
        {{"InstitutionID", FInstitutionId}, {"LocationID", FLocationId}, {"ItemClassID", FItemClassId}});
    query->Execute();
    SetStatement(*query,
                 QStringLiteral("delete from INTERLIBRARY_LOAN_PATRON where INSTITUTION_ID = :InstitutionID"),
                 {{"InstitutionID", FInstitutionId}});
    query->Execute();
    // The patron found for the barcode in this institution, not a look-up by barcode alone; then
    // the patrons the list could not show.
    std::vector<int> patrons;
    for (const TPatronBarcode &barcode : FBarcodes)
      patrons.push_back(barcode.PatronId);
    for (const int patron : FUnlisted)
      if (std::find(patrons.begin(), patrons.end(), patron) == patrons.end())
        patrons.push_back(patron);
    for (const int patron : patrons) {
      SetStatement(*query,
                   QStringLiteral("insert into INTERLIBRARY_LOAN_PATRON values (:InstitutionID, :PatronID)"),
                   {{"InstitutionID", FInstitutionId}, {"PatronID", patron}});
      query->Execute();
    }
  };
  const TDialogErrorTexts texts{.Other = GeneralMessage(&TGeneralDataModule::DbNotUpdatedMessage)};
  return SaveInScope(
      FSession,
      [&](TSaveScope &scope) {
        if (read)
          read->Write(scope, write);
        else
          write();
      },
      [&](const std::exception &error) {
        if (changedElsewhere)
          *changedElsewhere = dynamic_cast<const EChangedElsewhere *>(&error) != nullptr;
        TellSaveFailure(error, texts, true);
      });
}

namespace {

TDruxComboBox *idCombo(QWidget *owner, const char *name)
{
  auto *combo = ui::Named(new TDruxComboBox(owner), name);
  combo->SetAutoSizeDropDown(true);
  return combo;
}

// Selects the item whose id is `id`, else the first.
void selectId(QComboBox *combo, int id)
{
  const int index = combo->findData(id);
  combo->setCurrentIndex(index >= 0 ? index : (combo->count() > 0 ? 0 : -1));
}

} // namespace

TILLOptionsForm::TILLOptionsForm(QWidget *owner)
    : TQuarnellForm(owner), ItemClassComboBox(idCombo(this, "ItemClassComboBox")),
      LocationComboBox(idCombo(this, "LocationComboBox")),
      PatronBarcodeListBox(ui::Named(new QListWidget(this), "PatronBarcodeListBox")),
      PatronBarcodeEdit(ui::Named(new QLineEdit(this), "PatronBarcodeEdit")),
      AddButton(ui::Named(new TButton(QStringLiteral("Add"), this), "AddButton")),
      RemoveButton(ui::Named(new TButton(QStringLiteral("Remove"), this), "RemoveButton")),
      SaveButton(ui::Button(this, "SaveButton", QStringLiteral("Save"), ui::TButtonKind::Default,
                            [this] { SaveButtonClick(); })),
      CancelButton(ui::Button(this, "CancelButton", QStringLiteral("Cancel"), ui::TButtonKind::Cancel)),
      PatronBarcodeNotFound(new TMessageString(
          QStringLiteral("PatronBarcodeNotFound"),
          QStringLiteral("The primary patron barcode could not be located in the database."), this))
{
  SetName(QStringLiteral("ILLOptionsForm"));
  SetCaption(QStringLiteral("ILL Options"));
  PatronBarcodeListBox->setSelectionMode(QAbstractItemView::ExtendedSelection);
  AddButton->SetOnClick([this] { AddButtonClick(); });
  RemoveButton->SetOnClick([this] { RemoveButtonClick(); });

  auto *choices = new QFormLayout;
  choices->addRow(QStringLiteral("Item Class"), ItemClassComboBox);
  choices->addRow(QStringLiteral("Location"), LocationComboBox);
  auto *barcodes =
      ui::Named(new QGroupBox(QStringLiteral("Primary Patron Barcodes"), this), "BarcodeGroupBox");
  auto *entry = new QHBoxLayout;
  entry->addWidget(PatronBarcodeEdit, 1);
  entry->addWidget(AddButton);
  entry->addWidget(RemoveButton);
  auto *group = new QVBoxLayout(barcodes);
  group->addWidget(PatronBarcodeListBox, 1);
  group->addLayout(entry);
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(choices);
  layout->addWidget(barcodes, 1);
  layout->addLayout(ui::ButtonRow({SaveButton, CancelButton}));
}

void TILLOptionsForm::SyncWithDb()
{
  const int institution = MainDM->InstitutionId;
  TILLOptionsManager::ReadRows(GetSession(), *FRowsRead, institution);
  FManager = std::make_unique<TILLOptionsManager>(GetSession(), institution);
  // The item classes and every location of the institution, hundreds and thousands at a large
  // library: each list filled in one step.
  QStringList names;
  QVariantList ids;
  for (const TItemClassEntry &itemClass : Service<IItemClassNames>().GetItemClasses(institution)) {
    names << itemClass.Name;
    ids << itemClass.Id;
  }
  ui::FillItems(ItemClassComboBox, names, ids);
  selectId(ItemClassComboBox, FManager->GetItemClassId());
  const IListPtr locations = TLocationManager(GetSession()).GetInstitutionLocations(institution);
  names.clear();
  ids.clear();
  for (int i = 0; i < locations->Count(); ++i) {
    const ILocationPtr location = ItemAs<ILocation>(locations->IteratorAt(i));
    names << location->GetName();
    ids << location->GetId();
  }
  ui::FillItems(LocationComboBox, names, ids);
  selectId(LocationComboBox, FManager->GetLocationId());
  FListed = FManager->GetPatronBarcodes();
  PatronBarcodeListBox->clear();
  for (const TPatronBarcode &barcode : FListed)
    PatronBarcodeListBox->addItem(barcode.Barcode);
  updateSave();
}

void TILLOptionsForm::updateSave()
{
  SaveButton->setEnabled(ItemClassComboBox->currentIndex() >= 0 && LocationComboBox->currentIndex() >= 0);
}

void TILLOptionsForm::AddButtonClick()
{
  const QString text = PatronBarcodeEdit->text().trimmed();
  const int patron = FManager->FindPatronId(text);
  if (patron == -1) {
    TStringTranslator::ShowFormMessage(this, PatronBarcodeNotFound, mtError, mbOK, 0);
    return;
  }
  // A patron is listed once, by whichever of his barcodes came first.
  if (std::any_of(FListed.begin(), FListed.end(), [&](const TPatronBarcode &listed) {
        return listed.Barcode == text || listed.PatronId == patron;
      }))
    return;
  FListed.push_back({text, patron});
  PatronBarcodeListBox->addItem(text);
  PatronBarcodeEdit->clear();
}

void TILLOptionsForm::RemoveButtonClick()
{
  for (int row = PatronBarcodeListBox->count() - 1; row >= 0; --row)
    if (PatronBarcodeListBox->item(row)->isSelected()) {
      delete PatronBarcodeListBox->takeItem(row);
      FListed.erase(FListed.begin() + row);
    }
}

void TILLOptionsForm::SaveButtonClick()
{
  FManager->SetLocationId(LocationComboBox->currentData().toInt());
  FManager->SetItemClassId(ItemClassComboBox->currentData().toInt());
  FManager->SetPatronBarcodes(FListed);
  bool changedElsewhere = false;
  if (FManager->Save(FRowsRead, &changedElsewhere))
    SetModalResult(mrOk);
  else if (changedElsewhere)
    SyncWithDb(); // the options as stored
}
