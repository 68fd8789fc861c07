/*
 * Drives one TMonthCalendar without showing it and checks the first and last day its selection
 * ends up with. The steps share that calendar, so the multiple selection and the span of 100 days
 * set early on still hold for the table of cases.
 */
#include "platform/ui/MonthCalendar.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

TEST(MonthCalendar, SelectsARangeInEitherOrderUpToItsLargestSpan)
{
  TMonthCalendar calendar;
  EXPECT_EQ(calendar.Date(), QDate::currentDate());
  EXPECT_EQ(calendar.EndDate(), QDate::currentDate());

  // Without multiple selection a range is its first day.
  calendar.SetSelection(QDate(2026, 3, 3), QDate(2026, 3, 7));
  EXPECT_EQ(calendar.EndDate(), QDate(2026, 3, 3));

  calendar.SetMultiSelect(true);
  calendar.SetMaxSelectRange(100);
  QSignalSpy changed(&calendar, &TMonthCalendar::SelectionChanged);
  // The later day goes in first: the dates come back in order, with one signal for both ends.
  calendar.SetSelection(QDate(2026, 3, 7), QDate(2026, 3, 3));
  EXPECT_EQ(calendar.Date(), QDate(2026, 3, 3));
  EXPECT_EQ(calendar.EndDate(), QDate(2026, 3, 7));
  EXPECT_EQ(changed.count(), 1);

  // The anchor stays and the other end gives way: 100 days from 1 January end on 10 April (31 + 28
  // + 31 + 10).
  struct Case {
    QDate anchor, other, first, last;
  } cases[] = {
      {QDate(2026, 1, 1), QDate(2026, 4, 10), QDate(2026, 1, 1), QDate(2026, 4, 10)}, // 100 days
      {QDate(2026, 1, 1), QDate(2026, 4, 11), QDate(2026, 1, 1), QDate(2026, 4, 10)}, // cut at 100
      {QDate(2026, 4, 11), QDate(2026, 1, 1), QDate(2026, 1, 2), QDate(2026, 4, 11)}, // backwards, cut
  };
  for (const Case &c : cases) {
    calendar.SetSelection(c.anchor, c.other);
    EXPECT_EQ(calendar.Date(), c.first);
    EXPECT_EQ(calendar.EndDate(), c.last);
  }

  // A click without Shift starts a new selection at the day clicked.
  emit calendar.clicked(QDate(2026, 5, 1));
  EXPECT_EQ(calendar.Date(), QDate(2026, 5, 1));
  EXPECT_EQ(calendar.EndDate(), QDate(2026, 5, 1));
}

} // namespace
