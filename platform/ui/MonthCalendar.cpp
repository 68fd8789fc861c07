/*
 * Adds a range to Qt's calendar, which itself selects one day. Clicks and date changes end in
 * SetSelection, which cuts the range to the limit, stores it, moves Qt's selected day to its end,
 * repaints the highlight and then emits SelectionChanged.
 */
#include "platform/ui/MonthCalendar.h"

#include <QGuiApplication>
#include <QPalette>
#include <QTextCharFormat>

TMonthCalendar::TMonthCalendar(QWidget *parent) : QCalendarWidget(parent)
{
  connect(this, &QCalendarWidget::clicked, this, &TMonthCalendar::dayClicked);
  SetDate(QDate::currentDate());
}

void TMonthCalendar::SetMultiSelect(bool value)
{
  FMultiSelect = value;
  if (!value)
    SetDate(FFirst);
}

void TMonthCalendar::SetMaxSelectRange(int days)
{
  FMaxSelectRange = qMax(1, days);
  // The anchor is one end of the range, so the opposite end is passed again and cut to the new
  // limit.
  SetSelection(FAnchor, FAnchor == FFirst ? FLast : FFirst);
}

void TMonthCalendar::SetDate(const QDate &date)
{
  SetSelection(date, date);
}

void TMonthCalendar::SetSelection(const QDate &anchor, const QDate &other)
{
  QDate end = FMultiSelect && other.isValid() ? other : anchor;
  // The days beyond the largest range, counted from the anchor, are left out.
  const qint64 span = anchor.daysTo(end);
  // Both end days count: with a limit of 31, 1 March to 10 April gives a span of 40, and the end
  // becomes 1 March plus 30 days, 31 March.
  if (span >= FMaxSelectRange)
    end = anchor.addDays(FMaxSelectRange - 1);
  else if (-span >= FMaxSelectRange)
    end = anchor.addDays(-(FMaxSelectRange - 1));
  FAnchor = anchor;
  FFirst = qMin(anchor, end);
  FLast = qMax(anchor, end);
  {
    const QSignalBlocker block(this);
    setSelectedDate(end);
  }
  paintSelection();
  emit SelectionChanged();
}

void TMonthCalendar::dayClicked(const QDate &date)
{
  if (FMultiSelect && (QGuiApplication::keyboardModifiers() & Qt::ShiftModifier) && FAnchor.isValid())
    SetSelection(FAnchor, date);
  else
    SetDate(date);
}

void TMonthCalendar::paintSelection()
{
  // A null date clears the format of every day, so the previous range loses its highlight.
  setDateTextFormat(QDate(), QTextCharFormat());
  if (FFirst == FLast)
    return;
  QTextCharFormat selected;
  selected.setBackground(palette().brush(QPalette::Highlight));
  selected.setForeground(palette().brush(QPalette::HighlightedText));
  for (QDate day = FFirst; day <= FLast; day = day.addDays(1))
    setDateTextFormat(day, selected);
}
