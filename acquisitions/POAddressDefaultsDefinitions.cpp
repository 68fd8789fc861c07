#include "acquisitions/POAddressDefaultsDefinitions.h"

#include "acquisitions/AcqAddress.h"
#include "acquisitions/AcqsBasicOptionsUnit.h"
#include "acquisitions/POAddressDefaults.h"
#include "acquisitions/POTypes.h"
#include "core/DialogTexts.h"
#include "core/ListChoices.h"
#include "core/ListPane.h"
#include "core/MainDataModule.h"
#include "foundation/Translator.h"
#include "platform/ui/Components.h"
#include "platform/ui/DialogChrome.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/VirtualTree.h"

#include <QVBoxLayout>

using namespace POAddressDefaultField;

namespace {

constexpr int typeColumn = 0;
constexpr int addressColumn = 1;

QString nameOf(const std::vector<std::pair<int, QString>> &names, int id)
{
  for (const auto &[itemId, name] : names)
    if (itemId == id)
      return name;
  return {};
}

} // namespace

TPOAddressDefaultDefinitions::TPOAddressDefaultDefinitions(QWidget *owner)
    : TQuarnellForm(owner), Defaults(new TListPane(*this)), POAddressDefaultTree(Defaults->Grid),
      SaveBtn(ui::Button(this, "SaveBtn", QStringLiteral("Save"), ui::TButtonKind::Default,
                         [this] { saveBtnClick(); })),
      CancelBtn(ui::Button(this, "CancelBtn", QStringLiteral("Cancel"), ui::TButtonKind::Cancel)),
      NoDefault(new TMessageString(QStringLiteral("NoDefault"), QStringLiteral("No Default"), this)),
      MultiLocationFlagAlert(new TMessageString(
          QStringLiteral("MultiLocationFlagAlert"),
          QStringLiteral("Address defaults cannot be saved unless the Allow ordering for multiple locations "
                         "option has been set in the Acquisitions Basic Options parameter."),
          this))
{
  SetName(QStringLiteral("POAddressDefaultDefinitions"));
  SetCaption(QStringLiteral("Ship To Address Defaults"));
  POAddressDefaultTree->setObjectName(QStringLiteral("POAddressDefaultTree"));
  POAddressDefaultTree->SetMultiSelect(false);
  Defaults->SetColumns({
      {.Caption = QStringLiteral("Purchase Order Type"),
       .Field = TypeName,
       .Width = 180,
       .Kind = TListColumnKind::ReadOnly},
      {.Caption = QStringLiteral("Address"),
       .Field = InternalLibraryId,
       .Width = 260,
       .Kind = TListColumnKind::Choice},
  });
  Defaults->TextOf = [this](const TListRow &row, int column) { return cellText(row, column); };
  // The address chosen is stored by its id: two addresses may have one name.
  ChooseByIds(*Defaults, addressColumn, [this](const TListRow &) {
    std::vector<TListChoice> addresses;
    for (const auto &[id, name] : FAddresses)
      addresses.push_back({name, id});
    return addresses;
  });

  auto *layout = new QVBoxLayout(this);
  layout->addWidget(Defaults, 1);
  layout->addLayout(ui::ButtonRow({SaveBtn, CancelBtn}));
  resize(480, 260);
}

TPOAddressDefaultDefinitions::~TPOAddressDefaultDefinitions() = default;

void TPOAddressDefaultDefinitions::SyncWithDb()
{
  FTypes.clear();
  if (POTypesModule)
    POTypesModule->FillPOTypes(FTypes);
  FAddresses.clear();
  for (const TAcqAddressList::TValidName &address :
       TAcqAddressList::LoadValidNames(GetSession(), MainDM->InstitutionId))
    FAddresses.emplace_back(address.InternalLibraryId, address.LibraryName);
  FAddresses.emplace_back(NoDefaultLibraryId, TStringTranslator::TranslateFormMessage(this, NoDefault));
  FManager = std::make_shared<TPOAddressDefaultsManager>(GetSession());
  Defaults->SetSource(FManager);
  Defaults->Load();
}

QString TPOAddressDefaultDefinitions::cellText(const TListRow &row, int column) const
{
  if (column == typeColumn) {
    const int type = row.Fields.value(OrderType).toInt();
    const QString name = nameOf(FTypes, type);
    return name.isEmpty() ? row.Fields.value(TypeName).toString() : name;
  }
  // An address no longer valid for use shows nothing, as does a stored default without an address.
  const QVariant libraryId = row.Fields.value(InternalLibraryId);
  return column == addressColumn && !libraryId.isNull() ? nameOf(FAddresses, libraryId.toInt()) : QString();
}

void TPOAddressDefaultDefinitions::saveBtnClick()
{
  if (POAddressDefaultTree->IsEditing())
    POAddressDefaultTree->EndEditNode();
  if (!TAcqMultiLocationOrdering::IsAllowed()) {
    TStringTranslator::ShowDialogMessage(this, MultiLocationFlagAlert, mtError, mbOK, 0);
    return;
  }
  // Any failure, a delete's too, undoes the whole save and the dialog stays open with the edits.
  const bool saved =
      RunSave([this](TSaveScope &scope) { Defaults->Save(scope); }, {.Other = DbNotUpdatedText()}, true);
  Defaults->SaveEnded(saved);
  if (saved)
    SetModalResult(mrOk);
}
