#include "circulation/CircCalendarApplySettings.h"

#include "circulation/ItemClassSelection.h"
#include "circulation/LocationItemMatrix.h"
#include "core/MainDataModule.h"
#include "core/QueryHelpers.h"
#include "core/SafeOracleQuery.h"
#include "core/SaveScope.h"
#include "foundation/StdAlgorithms.h"
#include "global/LocationSelectionFrame.h"
#include "platform/ui/VirtualTree.h"

namespace {

// The ids of the items of a list of locations or item classes.
template <class I> QVariantList idsOf(const IListPtr &items)
{
  QVariantList ids;
  const IIteratorPtr end = items->EndIterator();
  for (IIteratorPtr it = items->BeginIterator(); !it->Equals(end); it = it->Next())
    ids << InterfaceAs<I>(it->GetItem())->GetId();
  return ids;
}

// Sets the calendar of the location-item rules of one location with the item class it is given.
class TApplyItemClassSettings final : public IUnaryFunctor {
public:
  TApplyItemClassSettings(TOracleSession *session, int locationId, int calendarId, int userId)
      : FSession(session), FLocationId(locationId), FCalendarId(calendarId), FUserId(userId)
  {}
  bool Execute(const IInterfacePtr &item) override
  {
    TLocationItemMatrix rules(FSession, FLocationId, InterfaceAs<IItemClass>(item)->GetId(), FUserId);
    rules.CalendarId = FCalendarId;
    rules.WriteWholeRow();
    return true;
  }

private:
  TOracleSession *FSession;
  int FLocationId;
  int FCalendarId;
  int FUserId;
};

// Runs the item class settings over the chosen item classes for the location it is given.
class TApplyLocationSettings final : public IUnaryFunctor {
public:
  TApplyLocationSettings(TOracleSession *session, const IListPtr &itemClasses, int calendarId, int userId)
      : FSession(session), FItemClasses(itemClasses), FCalendarId(calendarId), FUserId(userId)
  {}
  bool Execute(const IInterfacePtr &item) override
  {
    StdAlgorithms::ForEach(FItemClasses->BeginIterator(), FItemClasses->EndIterator(),
                           std::make_shared<TApplyItemClassSettings>(
                               FSession, InterfaceAs<ILocation>(item)->GetId(), FCalendarId, FUserId));
    return true;
  }

private:
  TOracleSession *FSession;
  IListPtr FItemClasses;
  int FCalendarId;
  int FUserId;
};

} // namespace

TCircCalendarApplySettingsDlg::TCircCalendarApplySettingsDlg(QWidget *owner)
    : TApplyToDialog(owner, ui::TButtonKind::Ok, [this] { OKBtnClick(); }),
      LocationsLabel(ui::Named(new QLabel(QStringLiteral("Locations"), this), "LocationsLabel")),
      LocationSelectionFrame(ui::Named(new TLocationSelection(this), "LocationSelectionFrame")),
      ItemClassesLabel(ui::Named(new QLabel(QStringLiteral("Item Classes"), this), "ItemClassesLabel")),
      ItemClassSelectionFrame(ui::Named(new TItemClassSelection(this), "ItemClassSelectionFrame"))
{
  SetName(QStringLiteral("CircCalendarApplySettingsDlg"));
  SetCaption(QStringLiteral("Circulation Calendar Apply Settings"));
  LocationSelectionFrame->LocationTree->OnChange = [this](PVirtualNode) { UpdateOK(); };
  ItemClassSelectionFrame->ItemClassTree->OnChange = [this](PVirtualNode) { UpdateOK(); };
  SetOKEnabledWhen([this] {
    return LocationSelectionFrame->LocationTree->SelectedCount() > 0 &&
           ItemClassSelectionFrame->ItemClassTree->SelectedCount() > 0;
  });
  AddTargets(LocationsLabel, LocationSelectionFrame);
  AddTargets(ItemClassesLabel, ItemClassSelectionFrame);
  LayOut(520, 360);
}

void TCircCalendarApplySettingsDlg::SyncWithDb()
{
  LocationSelectionFrame->LoadTree(MainDM->InstitutionId, TLocationManagerFactory::CreateManager(),
                                   lskMainLocations);
  ItemClassSelectionFrame->LoadItemClasses(MainDM->InstitutionId, TItemClassManagerFactory::CreateManager());
  // The rules of the locations offered, as read with them: a rule another workstation changed,
  // stored or deleted since is not overwritten unseen.
  SetTargetRows({TLocationItemMatrix::InstitutionRows(MainDM->InstitutionId)});
  TApplyToDialog::SyncWithDb();
  UpdateOK();
}

void TCircCalendarApplySettingsDlg::OKBtnClick()
{
  const IListPtr itemClasses = ItemClassSelectionFrame->GetCheckedItemClasses();
  const IListPtr locations = LocationSelectionFrame->GetCheckedLocations();
  ApplyInOneUnit(
      [&] {
        // The rules name their calendar without a key: a calendar another workstation deleted since
        // the calendar dialog read it is not written into them. Read under the write lock.
        TSafeOracleQuery calendar;
        UseSession(calendar, GetSession());
        SetStatement(calendar,
                     QStringLiteral("select count(*) from CALENDAR where CALENDAR_ID = :CalendarId"),
                     {{"CalendarId", CalendarId}});
        calendar.Execute();
        if (calendar.FieldAsInteger(0) == 0)
          throw EChangedElsewhere();
        StdAlgorithms::ForEach(locations->BeginIterator(), locations->EndIterator(),
                               std::make_shared<TApplyLocationSettings>(GetSession(), itemClasses, CalendarId,
                                                                        Context().UserId));
      },
      {.Other = QStringLiteral("The database was not updated")}, true, false,
      {{QStringLiteral("LOCATION_ID"), idsOf<ILocation>(locations)},
       {QStringLiteral("ITEM_CLASS_ID"), idsOf<IItemClass>(itemClasses)}});
}
