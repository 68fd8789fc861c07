/*
 * Connects the calendar dialogs and two calendar services to the rest of the program. Registration
 * installs the service objects first, then enters the form classes in the dialog registry, some
 * under node keys and some by class alone. The services are thin adapters, through which other
 * code can schedule jobs or list calendar names without including the calendar headers.
 */
#include "calendar/Registration.h"

#include "calendar/Calendar.h"
#include "calendar/CalendarApplySettings.h"
#include "calendar/CalendarCopyToInstitutions.h"
#include "calendar/CalendarForm.h"
#include "calendar/CircLibHoursDlg.h"
#include "calendar/ClosedDatesForm.h"
#include "calendar/LibraryDefinedDatesForm.h"
#include "calendar/ScheduleInformation.h"
#include "calendar/ScheduledJobs.h"
#include "calendar/SchedulingForm.h"
#include "core/DialogRegistry.h"
#include "core/JobScheduleServices.h"
#include "core/LocationListServices.h"
#include "core/NodeKeys.h"

namespace {

// Holds no state: each call goes straight to the scheduling form or to a job object made for that
// call.
class TJobSchedule : public IJobSchedule {
public:
  void ScheduleJob(const QString &command, const QString &arguments) override
  {
    TSchedulingForm::ScheduleJob(command, arguments);
  }
  void UnscheduleCurrencyRateJob(TOracleSession *session, const QString &command,
                                 const QString &arguments) override
  {
    // The constructor looks up the stored job and DeleteJob removes that row by its id; when no
    // job fits, nothing is deleted. The same session serves both steps.
    TCurrencyRateUpdater(session, command, arguments).DeleteJob(session);
  }
};

class TCalendarNames : public ICalendarNames {
public:
  std::vector<TNamedId> CalendarNames(int institutionId) override
  {
    return TCalendarManagerFactory::CreateManager(/* only reads */ 0)->GetCalendarNames(institutionId);
  }
};

} // namespace

void RegisterCalendarSubsystem()
{
  InstallService<IJobSchedule>(std::make_shared<TJobSchedule>());
  InstallService<ICalendarNames>(std::make_shared<TCalendarNames>());
  TDialogRegistry &registry = TDialogRegistry::Instance();
  // One form class entered under two keys, so both kinds of node lead to the same dialog. The
  // setter is registered by name, and that string has to be kept in step with whoever asks for it.
  const TFormClass closedDates =
      FormClassOf<TClosedDatesForm>({{"SetCategoryId", &TClosedDatesForm::SetCategoryId}});
  registry.Register(NodeKey::CircClosedDates, closedDates);
  registry.Register(NodeKey::ClosedDateCategoryRecord, closedDates);
  const TFormClass libraryHours =
      FormClassOf<TCircLibHoursDlg>({{"SetCategoryId", &TCircLibHoursDlg::SetCategoryId}});
  registry.Register(NodeKey::CircLibraryHours, libraryHours);
  registry.Register(NodeKey::LibraryHoursCategoryRecord, libraryHours);
  const TFormClass libraryDates =
      FormClassOf<TLibraryDefinedDatesForm>({{"SetCategory", &TLibraryDefinedDatesForm::SetCategory}});
  registry.Register(NodeKey::CircLibraryDateCategory, libraryDates);
  registry.Register(NodeKey::CircLibraryDateLibrary, libraryDates);
  const TFormClass calendars = FormClassOf<TCalendarForm>({{"SetCalendarId", &TCalendarForm::SetCalendarId}});
  registry.Register(NodeKey::CircLibraryCalendars, calendars);
  registry.Register(NodeKey::CircCalendarRecord, calendars);
  // Entered without a node key, so no node leads to these forms through this registration.
  registry.RegisterClass(FormClassOf<TCalendarApplySettingsDlg>());
  registry.RegisterClass(FormClassOf<TCalendarCopyToInstitutionsForm>(
      {{"SetCalendarId", &TCalendarCopyToInstitutionsForm::SetCalendarId}}));

  // Three schedules share this form; SetProcess is registered with it, whereas the forms after it
  // have no setter.
  const TFormClass backups = FormClassOf<TScheduleCircBackupProcessesForm>(
      {{"SetProcess", &TScheduleCircBackupProcessesForm::SetProcess}});
  registry.Register(NodeKey::CircScheduleBlockPat, backups);
  registry.Register(NodeKey::CircScheduleBlackList, backups);
  registry.Register(NodeKey::CircScheduleWhiteList, backups);
  registry.Register(NodeKey::CircAutoCheckins, FormClassOf<TAutoCheckinsForm>());
  registry.Register(NodeKey::AcqScheduleAutoClaim, FormClassOf<TScheduleAutoClaimForm>());
  registry.Register(NodeKey::ASRCancelExpiredStackRequests,
                    FormClassOf<TScheduleCancelExpiredStackRequestsForm>());
  registry.RegisterClass(FormClassOf<TScheduleItemStatusMonitorForm>());
  registry.RegisterClass(FormClassOf<TSchedulingForm>());
}
