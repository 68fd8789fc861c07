// The "Calendar Configuration" dialog: one calendar of the current institution
// with its name, its library-hours categories each over a range of days, and
// its closed-date categories; from it the saved calendar is applied to
// location-item rules, ASR locations and locations.
#pragma once

#include "calendar/Calendar.h"
#include "calendar/LibraryHoursCategory.h"
#include "platform/ui/EditLink.h"
#include "core/QuarnellForm.h"
#include "core/RowsRead.h"

#include <QLineEdit>
#include <QStringList>

class TAction;
class TComboEditLink;
class TDateTimeEditLink;
class TVirtualStringTree;

class TCalendarForm : public TQuarnellForm {
  Q_OBJECT

public:
  explicit TCalendarForm(QWidget *owner = nullptr);

  QLineEdit *NameEdit;
  TVirtualStringTree *HoursTree;
  TButton *AddHoursButton;
  TButton *DeleteHoursButton;
  TVirtualStringTree *ClosedDatesTree;
  TButton *AddClosedDatesButton;
  TButton *DeleteClosedDatesButton;
  TButton *SaveButton;
  TButton *CancelButton;
  TButton *SetCalendarButton;
  TButton *ApplyToASRButton;
  TButton *SetLocationBtn;
  TStatusBar *StatusBar;

  TAction *AddHoursAction;
  TAction *DeleteHoursAction;
  TAction *AddClosedDatesAction;
  TAction *DeleteClosedDatesAction;
  TAction *SaveAction;
  TAction *CancelAction;
  TAction *SetCircCalendarAction;
  TAction *ApplyToASRAction;
  TAction *SetLocationAction;

  // Loads the calendar (-1: a new one). The dialog loads the calendar its tree
  // node names when it opens; this is for an opener that names another.
  void SetCalendarId(int calendarId);
  int CalendarId() const { return FCalendarId; }
  const ICalendarPtr &Calendar() const { return FCalendar; }

  // Loads the calendar of the node; read again, the stored calendar loaded shows as stored.
  void SyncWithDb() override;

  void AddHoursExecute();
  void AddClosedDatesActionExecute();
  void DeleteHoursActionExecute();
  void DeleteClosedDatesActionExecute();
  // Checks the calendar, then stores it with its assignments as one unit and
  // closes; a refused or failed save keeps the dialog open with the edits.
  void SaveActionExecute();
  // The apply dialogs, each on the calendar as last saved.
  void SetCircCalendarActionExecute();
  void ApplyToASRActionExecute();
  void SetLocationActionExecute();

protected:
  void FormCreate() override;

private:
  struct TList {
    TVirtualStringTree *Tree;
    TAction *DeleteAction;
    IListPtr (ICalendar::*Items)() const;
  };
  TList hoursList() {
    return {HoursTree, DeleteHoursAction, &ICalendar::GetHours};
  }
  TList closedDatesList() {
    return {ClosedDatesTree, DeleteClosedDatesAction,
            &ICalendar::GetClosedDateCategories};
  }

  void setUpHoursTree();
  void setUpClosedDatesTree();
  template <class I>
  std::shared_ptr<I> itemAt(const TList &list, PVirtualNode node) const;
  void fillTree(const TList &list);
  void appendRow(const TList &list, TColumnIndex column);
  void deleteRow(const TList &list);
  void updateActions();
  void showStatus();

  int FCalendarId = -1;
  bool FCalendarLoaded = false;
  ICalendarManagerPtr FManager;
  ICalendarPtr FCalendar;
  // The calendar's row, hours and closed dates as read: Save writes them back.
  TRowsRead *const FRowsRead = new TRowsRead(this);
  IListPtr FHoursCategories;
  QStringList FHoursCategoryNames;
  IListPtr FClosedDateCategories;
  QStringList FClosedDateCategoryNames;
  std::shared_ptr<TComboEditLink> FComboLink;
  std::shared_ptr<TDateTimeEditLink> FDateLink;
};
