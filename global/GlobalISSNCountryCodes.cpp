#include "global/GlobalISSNCountryCodes.h"

#include "core/MainDataModule.h"
#include "core/QueryHelpers.h"
#include "core/SafeOracleQuery.h"
#include "core/SaveScope.h"
#include "platform/oracle/OracleError.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/Components.h"
#include "platform/ui/VirtualTree.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QSet>
#include <QVBoxLayout>

TISSNCountryCodes::TISSNCountryCodes(QWidget *owner)
    : TCodeListDialog(owner), ISOCountriesGroupBox(new QGroupBox(QStringLiteral("ISO Countries"), this)),
      LCCountriesGroupBox(new QGroupBox(QStringLiteral("LC Countries"), this)),
      LCCountryCodeTree(new TVirtualStringTree(LCCountriesGroupBox)),
      LCSelectAllBtn(
          ui::Named(new TButton(QStringLiteral("Select All"), LCCountriesGroupBox), "LCSelectAllBtn")),
      LCClearAllBtn(
          ui::Named(new TButton(QStringLiteral("Clear All"), LCCountriesGroupBox), "LCClearAllBtn")),
      SaveLCCountriesBtn(
          ui::Named(new TButton(QStringLiteral("Save"), LCCountriesGroupBox), "SaveLCCountriesBtn"))
{
  SetName(QStringLiteral("ISSNCountryCodes"));
  SetCaption(QStringLiteral("Edit ISO/LC Country Associations"));
  SetHelpContext(1717);
  SetInUseMessage(
      QStringLiteral("The selected Country may not be deleted because it is in use by the system."));
  Texts.SaveErrors.InUse = StatementTexts.InUse;
  Texts.AddBlocked = QStringLiteral("There is at least one country with a blank Name or Code.");
  Texts.Blank = QStringLiteral("Country Name or Code may not be blank");
  SetDefinition({
      .Select = QStringLiteral(" select * from ISO_COUNTRY_CODE order by  Upper(ISO_COUNTRY_CODE) "),
      .NewRow =
          QStringLiteral("select ISO_Country_Id_Seq.NEXTVAL as ISO_COUNTRY_ID,  '   ' as ISO_COUNTRY_CODE, "
                         "'   ' as  ISO_COUNTRY_NAME, 0 as Modified_By, sysdate as timestamp from dual "),
      .Save = QStringLiteral("begin update ISO_COUNTRY_CODE set  ISO_COUNTRY_CODE = :CountryCode, "
                             "ISO_COUNTRY_NAME = :CountryName,  "
                             "Modified_By = :ModifiedBy, timestamp  = sysdate where ISO_Country_ID = "
                             ":CountryId;  if SQL%NOTFOUND "
                             "then insert into ISO_COUNTRY_CODE  (ISO_Country_ID, ISO_COUNTRY_CODE, "
                             "ISO_Country_NAME, Modified_By,  "
                             "timestamp) values (:CountryId, :CountryCode, :CountryName,   :ModifiedBy, "
                             "sysdate); end if; end; "),
      .Delete = QStringLiteral("delete from ISO_COUNTRY_CODE where ISO_Country_ID  = :CountryID "),
      .SaveBinds = {{"CountryId", "ISO_COUNTRY_ID", otInteger},
                    {"CountryCode", "ISO_COUNTRY_CODE"},
                    {"CountryName", "ISO_COUNTRY_NAME"},
                    {"ModifiedBy", "", otInteger}},
      .DeleteBinds = {{"CountryID", "ISO_COUNTRY_ID", otInteger}},
      .Columns = {{.Caption = "Country Code", .Field = "ISO_COUNTRY_CODE", .Width = 90, .Required = true},
                  {.Caption = "Country Name", .Field = "ISO_COUNTRY_NAME", .Width = 220, .Required = true}},
  });
  Grid->setObjectName(QStringLiteral("CountryListTree"));
  Grid->SetMultiSelect(false);
  Grid->OnColumnClick = [this](TColumnIndex, Qt::KeyboardModifiers) { CountryListTreeColumnClick(); };
  AddButton->SetOnClick([this] {
    LCCountryCodeTree->ClearSelection();
    AddRow();
  });
  DeleteButton->SetOnClick([this] {
    LCCountryCodeTree->ClearSelection();
    DeleteSelectedRows();
  });
  SaveButton->SetOnClick([this] {
    if (Grid->IsEditing())
      Grid->EndEditNode();
    if (Validate() && RunListSave([this](TSaveScope &scope) {
          Pane->Save(scope);
          keepAddressCountries();
        }))
      loadedCodes();
  });

  LCCountryCodeTree->setObjectName(QStringLiteral("LCCountryCodeTree"));
  LCCountryCodeTree->Header().AddColumn(QStringLiteral("Country Code"), 90);
  LCCountryCodeTree->Header().AddColumn(QStringLiteral("Country Name"), 220);
  LCCountryCodeTree->SetFullRowSelect(true);
  LCCountryCodeTree->SetMultiSelect(true);
  LCCountryCodeTree->OnGetText = [this](PVirtualNode node, TColumnIndex column, QString &text) {
    if (const TLCCountryCode *country = FLCCountries ? FLCCountries->GetItem(int(node->Index())) : nullptr)
      text = column == 0 ? country->Code : country->Name;
  };
  LCSelectAllBtn->SetOnClick([this] {
    for (PVirtualNode node = LCCountryCodeTree->GetFirst(); node;
         node = LCCountryCodeTree->GetNextSibling(node))
      LCCountryCodeTree->SetSelected(node, true);
  });
  LCClearAllBtn->SetOnClick([this] { LCCountryCodeTree->ClearSelection(); });
  SaveLCCountriesBtn->SetOnClick([this] { SaveLCCountries(); });

  // The base's grid and buttons go into the "ISO Countries" box, the LC tree and its buttons
  // beside it.
  delete layout();
  auto *isoButtons = new QVBoxLayout;
  for (TButton *button : {AddButton, DeleteButton, SaveButton, CancelButton})
    isoButtons->addWidget(button);
  isoButtons->addStretch();
  auto *isoLayout = new QHBoxLayout(ISOCountriesGroupBox);
  isoLayout->addWidget(Grid, 1);
  isoLayout->addLayout(isoButtons);
  auto *lcButtons = new QVBoxLayout;
  for (TButton *button : {LCSelectAllBtn, LCClearAllBtn, SaveLCCountriesBtn})
    lcButtons->addWidget(button);
  lcButtons->addStretch();
  auto *lcLayout = new QHBoxLayout(LCCountriesGroupBox);
  lcLayout->addWidget(LCCountryCodeTree, 1);
  lcLayout->addLayout(lcButtons);
  auto *boxes = new QHBoxLayout;
  boxes->addWidget(ISOCountriesGroupBox, 1);
  boxes->addWidget(LCCountriesGroupBox, 1);
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(boxes, 1);
  layout->addWidget(StatusBar);
}

TISSNCountryCodes::~TISSNCountryCodes() = default;

void TISSNCountryCodes::SyncWithDb()
{
  TCodeListDialog::SyncWithDb();
  loadedCodes();
  FLCCountries = std::make_unique<TLCCountryCodeList>(GetSession());
  LCCountryCodeTree->Clear();
  LCCountryCodeTree->SetRootNodeCount(unsigned(FLCCountries->Count()));
  LCCountriesGroupBox->setEnabled(false);
}

bool TISSNCountryCodes::focusedCountry(int &id) const
{
  const PVirtualNode node = Grid->FocusedNode();
  if (!node || int(node->Index()) >= RowCount())
    return false;
  id = Row(int(node->Index())).Fields.value(QStringLiteral("ISO_COUNTRY_ID")).toInt();
  return true;
}

// An acquisitions address names its country by the code alone, which no key keeps unique, so no
// key refuses the delete or a new code of a country an address names: the dialog counts them.
int TISSNCountryCodes::addressesNaming(const QString &code, int exceptCountryId) const
{
  TSafeOracleQuery query;
  UseSession(query, GetSession());
  SetStatement(query,
               QStringLiteral("select count(*) from ACQ_ADDRESS where COUNTRY_CODE = :Code and not exists (select 1 "
                              "from ISO_COUNTRY_CODE where ISO_COUNTRY_CODE = :Code and ISO_COUNTRY_ID <> :CountryId)"),
               {{"Code", code}, {"CountryId", exceptCountryId}});
  query.Execute();
  return query.FieldAsInteger(0);
}

void TISSNCountryCodes::loadedCodes()
{
  FLoadedCodes.clear();
  for (int i = 0; i < RowCount(); ++i)
    FLoadedCodes.insert(Row(i).Fields.value(QStringLiteral("ISO_COUNTRY_ID")).toInt(),
                        Row(i).Fields.value(QStringLiteral("ISO_COUNTRY_CODE")).toString());
}

void TISSNCountryCodes::keepAddressCountries() const
{
  QSet<QString> kept;
  for (int i = 0; i < RowCount(); ++i)
    kept.insert(Row(i).Fields.value(QStringLiteral("ISO_COUNTRY_CODE")).toString());
  for (const QString &code : FLoadedCodes)
    if (!kept.contains(code) && addressesNaming(code, 0) > 0)
      throw EOracleError(OracleCode::ChildRecordFound,
                         QStringLiteral("ORA-02292: integrity constraint (DBADMIN.ACQ_ADDRESS) violated - child "
                                        "record found"));
}

bool TISSNCountryCodes::CanDelete(int row)
{
  const int id = Row(row).Fields.value(QStringLiteral("ISO_COUNTRY_ID")).toInt();
  if (!FLoadedCodes.contains(id) || addressesNaming(FLoadedCodes.value(id), id) == 0)
    return true;
  MessageDlg(StatementTexts.InUse, mtError, mbOK, 0);
  return false;
}

void TISSNCountryCodes::CountryListTreeColumnClick()
{
  if (!LCCountriesGroupBox->isEnabled())
    LCCountriesGroupBox->setEnabled(true);
  LCCountryCodeTree->ClearSelection();
  int countryId = 0;
  if (!focusedCountry(countryId))
    return;
  SetStatement(*Query,
               QStringLiteral(" select * from ISO_LC_COUNTRY_LINK where ISO_COUNTRY_ID =  :ISOCountryId"),
               {{"ISOCountryId", countryId}});
  if (!ExecuteQuery())
    return;
  for (; !Query->Eof(); Query->Next()) {
    const int lcId = Query->FieldAsInteger(QStringLiteral("LC_COUNTRY_ID"));
    for (PVirtualNode node = LCCountryCodeTree->GetFirst(); node;
         node = LCCountryCodeTree->GetNextSibling(node))
      if (FLCCountries->GetItem(int(node->Index()))->Id == lcId) {
        LCCountryCodeTree->SetSelected(node, true);
        break;
      }
  }
}

void TISSNCountryCodes::SaveLCCountries()
{
  int countryId = 0;
  const bool focused = focusedCountry(countryId);
  // Without a focused ISO row no link is written; the commit still takes the pending deletes, which
  // keep the countries addresses name.
  const bool saved = RunListSave([&](TSaveScope &) {
    if (focused) {
      SetStatement(*Query,
                   QStringLiteral("delete from ISO_LC_COUNTRY_LINK where ISO_Country_ID  = :ISOCountryID "),
                   {{"ISOCountryID", countryId}});
      Query->Execute();
      const int userId = Context().UserId;
      for (PVirtualNode node = LCCountryCodeTree->GetFirst(); node;
           node = LCCountryCodeTree->GetNextSibling(node)) {
        if (!LCCountryCodeTree->Selected(node))
          continue;
        SetStatement(
            *Query,
            QStringLiteral("insert into ISO_LC_COUNTRY_LINK  (ISO_COUNTRY_ID, LC_COUNTRY_ID, Modified_By, "
                           "timestamp) values  (:ISOCountryId, :LCCountryId, :ModifiedBy, sysdate) "),
            {{"ISOCountryId", countryId},
             {"LCCountryId", FLCCountries->GetItem(int(node->Index()))->Id},
             {"ModifiedBy", userId}});
        Query->Execute();
      }
    }
    keepAddressCountries();
  });
  if (saved)
    SetModalResult(mrCancel);
}
