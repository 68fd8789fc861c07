// A month calendar in which a range of consecutive days can be selected: a click selects one day,
// a click with Shift held extends the selection from the day first clicked. The selection never
// spans more than MaxSelectRange days.
#pragma once

#include <QCalendarWidget>
#include <QDate>

class TMonthCalendar : public QCalendarWidget {
  Q_OBJECT

public:
  explicit TMonthCalendar(QWidget *parent = nullptr);

  bool MultiSelect() const { return FMultiSelect; }
  void SetMultiSelect(bool value);
  int MaxSelectRange() const { return FMaxSelectRange; }
  void SetMaxSelectRange(int days);

  // The first and the last selected day (equal for one day).
  QDate Date() const { return FFirst; }
  QDate EndDate() const { return FLast; }
  // Selects the one day.
  void SetDate(const QDate &date);
  // Selects the days from `first` to `last` (either order); without multiple selection only the
  // first, and never more than MaxSelectRange days counted from the day the selection starts at.
  void SetSelection(const QDate &anchor, const QDate &other);

signals:
  void SelectionChanged();

private:
  void dayClicked(const QDate &date);
  void paintSelection();

  bool FMultiSelect = false;
  int FMaxSelectRange = 31;
  QDate FAnchor;
  QDate FFirst;
  QDate FLast;
};
