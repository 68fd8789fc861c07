#include "circulation/CircCalendarApplySettings.h"

#include "circulation/ItemClassSelection.h"
#include "circulation/LocationItemMatrix.h"
#include "foundation/StdAlgorithms.h"
#include "global/LocationSelectionFrame.h"
#include "platform/ui/VirtualTree.h"
#include "core/MainDataModule.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// Sets the calendar of the location-item rules of one location with the item class it is given.
class TApplyItemClassSettings final : public IUnaryFunctor {
public:
  TApplyItemClassSettings(TOracleSession *session, int locationId, int calendarId)
      : FSession(session), FLocationId(locationId), FCalendarId(calendarId)
  {}
  bool Execute(const IInterfacePtr &item) override
  {
    TLocationItemMatrix rules(FSession, FLocationId, InterfaceAs<IItemClass>(item)->GetId());
    rules.CalendarId = FCalendarId;
    rules.WriteWholeRow();
    return true;
  }

private:
  TOracleSession *FSession;
  int FLocationId;
  int FCalendarId;
};

// Runs the item class settings over the chosen item classes for the location it is given.
class TApplyLocationSettings final : public IUnaryFunctor {
public:
  TApplyLocationSettings(TOracleSession *session, const IListPtr &itemClasses, int calendarId)
      : FSession(session), FItemClasses(itemClasses), FCalendarId(calendarId)
  {}
  bool Execute(const IInterfacePtr &item) override
  {
    StdAlgorithms::ForEach(FItemClasses->BeginIterator(), FItemClasses->EndIterator(),
                           std::make_shared<TApplyItemClassSettings>(
                               FSession, InterfaceAs<ILocation>(item)->GetId(), FCalendarId));
    return true;
  }

private:
  TOracleSession *FSession;
  IListPtr FItemClasses;
  int FCalendarId;
};

} // namespace

TCircCalendarApplySettingsDlg::TCircCalendarApplySettingsDlg(QWidget *owner)
    : TQuarnellForm(owner), LocationsLabel(new QLabel(QStringLiteral("Locations"), this)),
      LocationSelectionFrame(new TLocationSelection(this)),
      ItemClassesLabel(new QLabel(QStringLiteral("Item Classes"), this)),
      ItemClassSelectionFrame(new TItemClassSelection(this)), OKBtn(new TButton(QStringLiteral("OK"), this)),
      CancelBtn(new TButton(QStringLiteral("Cancel"), this))
{
  SetName(QStringLiteral("CircCalendarApplySettingsDlg"));
  SetCaption(QStringLiteral("Circulation Calendar Apply Settings"));
  LocationsLabel->setObjectName(QStringLiteral("LocationsLabel"));
  LocationSelectionFrame->setObjectName(QStringLiteral("LocationSelectionFrame"));
  ItemClassesLabel->setObjectName(QStringLiteral("ItemClassesLabel"));
  ItemClassSelectionFrame->setObjectName(QStringLiteral("ItemClassSelectionFrame"));
  OKBtn->setObjectName(QStringLiteral("OKBtn"));
  CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
  OKBtn->SetDefault(true);
  OKBtn->SetModalResult(mrOk);
  OKBtn->SetOnClick([this] { OKBtnClick(); });
  OKBtn->setEnabled(false);
  CancelBtn->SetModalResult(mrCancel);
  CancelBtn->SetCancel(true);
  LocationSelectionFrame->LocationTree->OnChange = [this](PVirtualNode) { updateOK(); };
  ItemClassSelectionFrame->ItemClassTree->OnChange = [this](PVirtualNode) { updateOK(); };

  auto *locations = new QVBoxLayout;
  locations->addWidget(LocationsLabel);
  locations->addWidget(LocationSelectionFrame, 1);
  auto *itemClasses = new QVBoxLayout;
  itemClasses->addWidget(ItemClassesLabel);
  itemClasses->addWidget(ItemClassSelectionFrame, 1);
  auto *lists = new QHBoxLayout;
  lists->addLayout(locations);
  lists->addLayout(itemClasses);
  auto *buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(OKBtn);
  buttons->addWidget(CancelBtn);
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(lists, 1);
  layout->addLayout(buttons);
  resize(520, 360);
}

void TCircCalendarApplySettingsDlg::SyncWithDb()
{
  LocationSelectionFrame->LoadTree(MainDM->InstitutionId, TLocationManagerFactory::CreateManager(),
                                   lskMainLocations);
  ItemClassSelectionFrame->LoadItemClasses(MainDM->InstitutionId, TItemClassManagerFactory::CreateManager());
  updateOK();
}

void TCircCalendarApplySettingsDlg::updateOK()
{
  OKBtn->setEnabled(LocationSelectionFrame->LocationTree->SelectedCount() > 0 &&
                    ItemClassSelectionFrame->ItemClassTree->SelectedCount() > 0);
}

void TCircCalendarApplySettingsDlg::OKBtnClick()
{
  const IListPtr itemClasses = ItemClassSelectionFrame->GetCheckedItemClasses();
  const IListPtr locations = LocationSelectionFrame->GetCheckedLocations();
  const bool saved = RunSave(
      [&](TSaveScope &) {
        StdAlgorithms::ForEach(
            locations->BeginIterator(), locations->EndIterator(),
            std::make_shared<TApplyLocationSettings>(GetSession(), itemClasses, CalendarId));
      },
      {.Other = QStringLiteral("The database was not updated")}, true);
  if (!saved)
    SetModalResult(mrNone);
}
