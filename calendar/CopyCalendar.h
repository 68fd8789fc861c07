// Giving a calendar to other institutions: each gets a new calendar of the same name with new
// closed-date and library-hours categories of its own, assigned over the same date ranges.
#pragma once

#include "calendar/Calendar.h"
#include "calendar/LibraryHoursCategory.h"
#include "foundation/StdAlgorithms.h"

#include <vector>

class TCopyCalendar final : public IUnaryFunctor {
public:
  // The copies are written as the user `userId`.
  TCopyCalendar(const ICalendarPtr &calendar, int userId) : FCalendar(calendar), FUserId(userId) {}
  static IUnaryFunctorPtr Create(const ICalendarPtr &calendar, int userId)
  {
    return std::make_shared<TCopyCalendar>(calendar, userId);
  }

  // The item is an institution: the calendar is copied to it.
  bool Execute(const IInterfacePtr &item) override;
  // One copy, stored as one unit and committed: the closed-date categories with their days, the
  // library-hours categories with both weeks of their source and the Sunday its first week starts
  // on, and the calendar assigning them. A failure to store it is undone and reported here; the answer
  // says whether the copy was stored. A failed read passes to the caller. Nothing happens without
  // a source calendar.
  bool CopyTo(int institutionId);

  // A copy read and given its new ids, not yet written.
  struct TCopy {
    ICalendarPtr Calendar;
    IListPtr ClosedDateCategories;
    std::vector<ILibraryHoursCategoryPtr> HoursCategories;
    std::vector<ILibraryHoursPtr> FirstWeeks;
    std::vector<ILibraryHoursPtr> SecondWeeks;
    int UserId = 0; // the user the copy is written as
  };
  // The two halves of CopyTo: everything read and every new id drawn, then everything written.
  TCopy Prepare(int institutionId) const;
  static bool Store(const TCopy &copy);

private:
  ICalendarPtr FCalendar;
  int FUserId;
};
