// The one editor of a date, in dialogs and in grid cells: the person types the date in the
// locale's short form, with or without its separators ("3/15/2028" or "03152028"), or picks it
// from the calendar. The text is taken as typed when it ends (Enter, leaving the edit, the end of a
// cell's edit), or refused with a message that names the expected form; a typed date is never
// replaced by another one.
#pragma once

#include <QDate>
#include <QLineEdit>
#include <QTimeEdit>

class QCalendarWidget;

namespace ui {

// The date a person typed in the locale's short form, its parts separated or written as digits
// only (two digits for the day and the month, four or two for the year); false for a text that is
// no date of the calendar.
bool ReadTypedDate(const QString &text, QDate &date);
// The forms ReadTypedDate takes, for a person: "mm/dd/yyyy or mmddyyyy".
QString TypedDateForms();
// The refusal of a typed text: "\"2/31/2029\" is not a date. Type the date as mm/dd/yyyy or mmddyyyy."
QString NotADateText(const QString &typed);
// The date in the locale's short form, "3/15/2028"; "" for no date.
QString ShortDateText(const QDate &date);

class TDateEdit : public QLineEdit {
  Q_OBJECT
  Q_PROPERTY(QDate date READ date WRITE setDate NOTIFY dateChanged USER true)

public:
  explicit TDateEdit(QWidget *parent = nullptr);
  TDateEdit(const QDate &date, QWidget *parent);

  // The date last taken; invalid while the edit is empty.
  QDate date() const { return FDate; }
  void setDate(const QDate &date);
  // Whether leaving the edit takes the text (default true); a grid's cell edit is ended by its grid.
  void SetTakenOnFocusOut(bool taken) { FTakenOnFocusOut = taken; }
  // A button beside the text that drops the calendar down.
  void setCalendarPopup(bool popup);
  // The calendar that drops down; a day clicked or activated there becomes the date and closes it.
  QCalendarWidget *calendarWidget();

  // Takes the text as typed: true when it is a date (now shown in the short form); otherwise tells
  // the person the expected form, leaves the text as typed and answers false.
  bool TakeTyped();

signals:
  void dateChanged(const QDate &date);

protected:
  void keyPressEvent(QKeyEvent *event) override;
  void focusOutEvent(QFocusEvent *event) override;

private:
  void showCalendar();

  QDate FDate;
  bool FTakenOnFocusOut = true;
  bool FTelling = false;
  QAction *FCalendarAction = nullptr;
  QWidget *FPopup = nullptr;
  QCalendarWidget *FCalendar = nullptr;
};

// The one editor of a time of day, in dialogs and in grid cells. A click into it selects the part
// clicked (the hours, the minutes), as Tab does, so the digits then typed replace that part and go
// on into the next; Qt's own time edit refuses a digit typed into a part it has not selected.
class TTimeEdit : public QTimeEdit {
  Q_OBJECT

public:
  explicit TTimeEdit(QWidget *parent = nullptr);
  TTimeEdit(const QTime &time, QWidget *parent);

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace ui
