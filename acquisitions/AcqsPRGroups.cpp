#include "acquisitions/AcqsPRGroups.h"

#include "acquisitions/PRGroupManager.h"
#include "components/DruxCurrencyEdit.h"
#include "components/EditLinks.h"
#include "core/DialogTexts.h"
#include "core/ListChoices.h"
#include "core/ListPane.h"
#include "global/InstitutionLocationManager.h"
#include "platform/ui/Components.h"
#include "platform/ui/DialogChrome.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/VirtualTree.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QListWidget>
#include <QVBoxLayout>
#include <algorithm>

using namespace PRGroupField;

namespace {

constexpr int descriptionColumn = 1;
constexpr int locationColumn = 2;

TButton *newButton(QWidget *parent, const char *name, const char *caption, int helpContext)
{
  auto *button = ui::Named(new TButton(QString::fromLatin1(caption), parent), name);
  ui::SetHelpContext(button, helpContext);
  return button;
}

bool isDefault(const TListRow &group)
{
  return group.Fields.value(IsDefault).toInt() != 0;
}

} // namespace

TPurchaseRequestGroupsForm::TPurchaseRequestGroupsForm(QWidget *owner)
    : TQuarnellForm(owner), Groups(new TListPane(*this)), PRGroupsTree(Groups->Grid),
      AddButton(newButton(this, "AddButton", "Add", 886)),
      DeleteButton(newButton(this, "DeleteButton", "Delete", 887)),
      SaveButton(ui::Button(
          this, "SaveButton", QStringLiteral("Save"), ui::TButtonKind::Default, [this] { SaveButtonClick(); },
          625)),
      CancelButton(
          ui::Button(this, "CancelButton", QStringLiteral("Cancel"), ui::TButtonKind::Cancel, {}, 626))
{
  SetName(QStringLiteral("PurchaseRequestGroupsForm"));
  SetCaption(QStringLiteral("Purchase Request Groups"));
  SetHelpContext(885);
  PRGroupsTree->setObjectName(QStringLiteral("PRGroupsTree"));
  ui::SetHelpContext(PRGroupsTree, 888);
  PRGroupsTree->SetMultiSelect(false);
  Groups->SetColumns({
      {.Caption = QStringLiteral("Global"), .Field = IsGlobal, .Width = 66, .Kind = TListColumnKind::Check},
      {.Caption = QStringLiteral("Group Description"), .Field = Description, .Width = 220},
      {.Caption = QStringLiteral("Location"),
       .Field = LocationId,
       .Width = 223,
       .Kind = TListColumnKind::Choice},
  });
  Groups->TextOf = [this](const TListRow &group, int column) {
    if (column == descriptionColumn)
      return group.Fields.value(Description).toString();
    return column == locationColumn ? LocationName(group.Fields.value(LocationId).toInt()) : QString();
  };

  Groups->Editable = [](const TListRow &group, int column) {
    return column == descriptionColumn || !isDefault(group);
  };
  Groups->MarkRed(
      [](const TListRow &group, int column) { return column == descriptionColumn && isDefault(group); },
      QStringLiteral("The group in red is the default group: only its description can be changed, and it "
                     "cannot be deleted."));
  Groups->CanDelete = [this](int row) { return CanDelete(row); };
  PRGroupsTree->OnChecking = [this](PVirtualNode node, TCheckState &, bool &allowed) {
    allowed = node->Index() < unsigned(Groups->RowCount()) && !isDefault(Groups->Row(int(node->Index())));
  };
  // The location is chosen among the libraries by its id (two libraries may share a name); a global
  // group offers none.
  ChooseByIds(*Groups, locationColumn, [this](const TListRow &group) { return LocationChoices(group); });
  AddButton->SetOnClick([this] { Groups->AddRow(); });
  DeleteButton->SetOnClick([this] {
    if (PRGroupsTree->GetFirstSelected())
      Groups->DeleteSelectedRows({.Other = DbNotUpdatedText()});
  });

  auto *buttons = new QHBoxLayout;
  for (TButton *button : {AddButton, DeleteButton})
    buttons->addWidget(button);
  buttons->addStretch();
  for (TButton *button : {SaveButton, CancelButton})
    buttons->addWidget(button);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(Groups, 1);
  layout->addLayout(buttons);
}

TPurchaseRequestGroupsForm::~TPurchaseRequestGroupsForm() = default;

void TPurchaseRequestGroupsForm::SyncWithDb()
{
  MainLocations = std::make_unique<TInstitutionLocationManager>();
  MainLocations->LoadMainLocations();
  AllLocations = std::make_unique<TInstitutionLocationManager>();
  AllLocations->LoadAll();
  QStringList names;
  MainLocationEntries.clear();
  MainLocations->FillStrings(names, MainLocationEntries);
  Manager = std::make_shared<TPRGroupManager>(GetSession());
  Groups->SetSource(Manager);
  Groups->Load();
}

QString TPurchaseRequestGroupsForm::LocationName(int locationId) const
{
  if (locationId <= 0 || !AllLocations)
    return {};
  const TInstitutionLocation *location = AllLocations->FindByLocationId(locationId);
  return location ? location->Name : QString();
}

std::vector<TListChoice> TPurchaseRequestGroupsForm::LocationChoices(const TListRow &group) const
{
  std::vector<TListChoice> items;
  if (group.Fields.value(IsGlobal).toInt())
    return items;
  // A location that is no library is offered first, before the libraries.
  const int current = group.Fields.value(LocationId).toInt();
  const QString name = LocationName(current);
  if (!name.isEmpty() &&
      std::none_of(MainLocationEntries.begin(), MainLocationEntries.end(),
                   [current](const TInstitutionLocation *entry) { return entry->LocationId == current; }))
    items.push_back({name, current});
  for (const TInstitutionLocation *entry : MainLocationEntries)
    items.push_back({entry->Name, entry->LocationId});
  return items;
}

bool TPurchaseRequestGroupsForm::CanDelete(int row)
{
  const TListRow &group = Groups->Row(row);
  if (isDefault(group))
    return false;
  if (!group.Fields.value(StoredRowField).toBool())
    return true;
  PendingWork();
  return !Manager->IsInUse(group) ||
         MessageDlg(GeneralModuleText("PurchaseRequestGroupInUse",
                                      "Selected purchase request group is in use.  Delete anyway?"),
                    mtConfirmation, mbYesNo, 0) == mrYes;
}

void TPurchaseRequestGroupsForm::SaveButtonClick()
{
  if (PRGroupsTree->IsEditing())
    PRGroupsTree->EndEditNode();
  if (TPRGroupManager::GroupWithoutLocation(Groups->Rows()) >= 0) {
    MessageDlg(GeneralModuleText("SelectLocation", "Non global groups must have a location selected"),
               mtError, mbOK, 0);
    return;
  }
  const bool saved =
      RunSave([this](TSaveScope &scope) { Groups->Save(scope); }, {.Other = DbNotUpdatedText()}, true);
  Groups->SaveEnded(saved);
  if (saved)
    SetModalResult(mrOk);
}
