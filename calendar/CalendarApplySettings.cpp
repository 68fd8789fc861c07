#include "calendar/CalendarApplySettings.h"

#include "core/DialogFactory.h"
#include "core/DialogTexts.h"
#include "core/MainDataModule.h"
#include "core/MainWindowServices.h"
#include "core/QueryHelpers.h"
#include "core/SafeOracleQuery.h"
#include "core/SaveScope.h"
#include "foundation/StdAlgorithms.h"
#include "foundation/Translator.h"
#include "global/LocationSelectionFrame.h"
#include "global/LocationValues.h"
#include "platform/ui/Components.h"
#include "platform/ui/VirtualTree.h"

#include <memory>

namespace {

// Sets a calendar of the location it is given: the ASR calendar or the circulation calendar,
// written as the staff user `userId`.
class TApplyLocationCalendar final : public IUnaryFunctor {
public:
  TApplyLocationCalendar(int TLocationValuesRecord::*calendar, int calendarId, int userId)
      : FCalendar(calendar), FCalendarId(calendarId), FUserId(userId)
  {}
  bool Execute(const IInterfacePtr &item) override
  {
    const int locationId = InterfaceAs<ILocation>(item)->GetId();
    // The location's values are written back whole: a location whose values another workstation
    // deleted since the tree was read would come back with defaults.
    const auto stored = SessionQuery(MainDM->MainSession);
    SetStatement(*stored,
                 QStringLiteral("select count(*) from LOCATION_VALUES where LOCATION_ID = :Location"),
                 {{"Location", locationId}});
    stored->Execute();
    if (stored->FieldAsInteger(0) == 0)
      throw EChangedElsewhere();
    TLocationValuesRecord values(locationId);
    values.*FCalendar = FCalendarId;
    values.SaveToDb(FUserId);
    return true;
  }

private:
  int TLocationValuesRecord::*FCalendar;
  int FCalendarId;
  int FUserId;
};

} // namespace

TCalendarApplySettingsDlg::TCalendarApplySettingsDlg(QWidget *owner)
    : TApplyToDialog(owner, ui::TButtonKind::Ok, [this] { OKBtnClick(); }),
      LocationsLabel(ui::Named(new QLabel(QStringLiteral("Locations"), this), "LocationsLabel")),
      LocationSelectionFrame(ui::Named(new TLocationSelection(this), "LocationSelectionFrame")),
      ApplyCalendar(
          new TMessageString(QStringLiteral("ApplyCalendar"), QStringLiteral("Apply Calendar"), this))
{
  SetName(QStringLiteral("CalendarApplySettingsDlg"));
  SetCaption(QStringLiteral("ASR Calendar Apply Settings"));
  LocationSelectionFrame->LocationTree->OnChange = [this](PVirtualNode) { UpdateOK(); };
  SetOKEnabledWhen([this] { return LocationSelectionFrame->LocationTree->SelectedCount() > 0; });
  AddTargets(LocationsLabel, LocationSelectionFrame);
  LayOut(300, 360);
}

void TCalendarApplySettingsDlg::ApplyASRCalendar(int calendarId)
{
  apply(calendarId, TMode::ASR);
}

void TCalendarApplySettingsDlg::ApplyLocationCalendar(int calendarId)
{
  apply(calendarId, TMode::Location);
}

void TCalendarApplySettingsDlg::apply(int calendarId, TMode mode)
{
  const TFormClass formClass = FormClassOf<TCalendarApplySettingsDlg>();
  std::unique_ptr<TForm> form(MainWindowServices ? MainWindowServices->CreateDialog(formClass)
                                                 : CreateDialog(nullptr, MainDM->MainSession, formClass));
  auto *dialog = dynamic_cast<TCalendarApplySettingsDlg *>(form.get());
  if (!dialog)
    return;
  dialog->SetCalendar(calendarId, mode);
  dialog->ShowModal();
}

void TCalendarApplySettingsDlg::SetCalendar(int calendarId, TMode mode)
{
  FCalendarId = calendarId;
  FMode = mode;
  if (mode == TMode::Location)
    SetCaption(TStringTranslator::TranslateFormMessage(this, ApplyCalendar));
}

void TCalendarApplySettingsDlg::SyncWithDb()
{
  LocationSelectionFrame->LoadTree(MainDM->InstitutionId, TLocationManagerFactory::CreateManager(),
                                   lskAllLocations);
  // The values of the locations offered, as read with them: a calendar another workstation set
  // since is not overwritten unseen.
  SetTargetRows({{QStringLiteral("LOCATION_VALUES"),
                  QStringLiteral("select * from LOCATION_VALUES where LOCATION_ID in "
                                 "(select LOCATION_ID from LOCATION where INSTITUTION_ID = :Institution)"),
                  {TBind("Institution", MainDM->InstitutionId)}}});
  TApplyToDialog::SyncWithDb();
  UpdateOK();
}

void TCalendarApplySettingsDlg::OKBtnClick()
{
  const IListPtr locations = LocationSelectionFrame->GetCheckedLocations();
  const IUnaryFunctorPtr apply = std::make_shared<TApplyLocationCalendar>(
      FMode == TMode::ASR ? &TLocationValuesRecord::ASRCalendar : &TLocationValuesRecord::CalendarId,
      FCalendarId, Context().UserId);
  QVariantList ids;
  for (IIteratorPtr at = locations->BeginIterator(); !at->Equals(locations->EndIterator()); at = at->Next())
    ids << InterfaceAs<ILocation>(at->GetItem())->GetId();
  ApplyInOneUnit([&] { StdAlgorithms::ForEach(locations->BeginIterator(), locations->EndIterator(), apply); },
                 {.Other = DialogText::SaveFailed}, true, false, {{QStringLiteral("LOCATION_ID"), ids}});
}
