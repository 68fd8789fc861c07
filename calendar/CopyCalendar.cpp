#include "calendar/CopyCalendar.h"

#include "calendar/CalendarItems.h"
#include "core/DialogTexts.h"
#include "core/MainDataModule.h"
#include "core/SaveScope.h"
#include "foundation/StdTypedList.h"
#include "global/InstitutionManager.h"

bool TCopyCalendar::Execute(const IInterfacePtr &item)
{
  if (const auto institution = InterfaceAs<IInstitution>(item))
    CopyTo(institution->GetId());
  return true;
}

bool TCopyCalendar::CopyTo(int institutionId)
{
  if (!FCalendar)
    return false;
  return Store(Prepare(institutionId));
}

TCopyCalendar::TCopy TCopyCalendar::Prepare(int institutionId) const
{
  TCopy copy;
  copy.UserId = FUserId;
  copy.Calendar = TCalendarManagerFactory::CreateManager(FUserId)->GetCalendar(-1);
  copy.Calendar->SetInstitutionId(institutionId);
  copy.Calendar->SetName(FCalendar->GetName());

  const IClosedDateCategoryManagerPtr closedDates = TClosedDateCategoryManagerFactory::CreateManager(FUserId);
  copy.ClosedDateCategories = TStdTypedListFactory::CreateList<IClosedDateCategory>();
  for (const IClosedDateCategoryPtr &source :
       ItemsOf<IClosedDateCategory>(FCalendar->GetClosedDateCategories())) {
    const IClosedDateCategoryPtr category = closedDates->GetCategory(-1);
    category->SetName(source->GetName());
    category->SetInstitutionId(institutionId);
    category->GetClosedDates()->SetCategoryId(category->GetId());
    category->GetClosedDates()->SetDates(source->GetClosedDates()->GetDates());
    copy.ClosedDateCategories->Add(category);
  }
  copy.Calendar->SetClosedDateCategories(copy.ClosedDateCategories);

  // Each hours entry gets a category of its own, also when two entries share their source. A
  // category of two alternating weeks keeps both and the Sunday its first week starts on: without
  // them its libraries would open on the first week's hours every week.
  const ILibraryHoursCategoryManagerPtr hoursCategories =
      TLibraryHoursCategoryManagerFactory::CreateManager(FUserId);
  const ILibraryHoursManagerPtr hours = TLibraryHoursManagerFactory::CreateManager();
  const IListPtr entries = TStdTypedListFactory::CreateList<ICalendarHours>();
  for (const ICalendarHoursPtr &entry : ItemsOf<ICalendarHours>(FCalendar->GetHours())) {
    const ILibraryHoursCategoryPtr category = hoursCategories->GetCategory(-1);
    category->SetName(entry->GetName());
    category->SetInstitutionId(institutionId);
    if (const ILibraryHoursCategoryPtr source = hoursCategories->GetCategory(entry->GetCategoryId()))
      category->SetStartWeek(source->GetStartWeek());
    const ILibraryHoursPtr firstWeek = TLibraryHoursFactory::Create(category->GetId());
    firstWeek->SetPeriods(hours->GetHours(entry->GetCategoryId(), true)->GetPeriods());
    const ILibraryHoursPtr secondWeek = TLibraryHoursFactory::Create(category->GetId());
    secondWeek->SetPeriods(hours->GetHours(entry->GetCategoryId(), false)->GetPeriods());
    copy.HoursCategories.push_back(category);
    copy.FirstWeeks.push_back(firstWeek);
    copy.SecondWeeks.push_back(secondWeek);
    entries->Add(TCalendarHoursFactory::Create(category->GetId(), entry->GetName(), entry->GetStartDate(),
                                               entry->GetEndDate()));
  }
  copy.Calendar->SetHours(entries);
  return copy;
}

bool TCopyCalendar::Store(const TCopy &copy)
{
  const IClosedDateCategoryManagerPtr closedDates =
      TClosedDateCategoryManagerFactory::CreateManager(copy.UserId);
  const ILibraryHoursCategoryManagerPtr hoursCategories =
      TLibraryHoursCategoryManagerFactory::CreateManager(copy.UserId);
  const ILibraryHoursManagerPtr hours = TLibraryHoursManagerFactory::CreateManager();
  const ICalendarManagerPtr calendars = TCalendarManagerFactory::CreateManager(copy.UserId);
  return SaveInScope(
      MainDM->MainSession,
      [&](TSaveScope &) {
        for (const IClosedDateCategoryPtr &category : ItemsOf<IClosedDateCategory>(copy.ClosedDateCategories))
          closedDates->WriteCategory(*category);
        for (std::size_t i = 0; i < copy.HoursCategories.size(); ++i) {
          hoursCategories->WriteCategory(*copy.HoursCategories[i]);
          hours->WriteHours(*copy.FirstWeeks[i], true);
          hours->WriteHours(*copy.SecondWeeks[i], false);
        }
        calendars->WriteCalendar(*copy.Calendar);
      },
      {.Other = DialogText::SaveFailed}, true);
}
