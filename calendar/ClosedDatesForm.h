// The "Library Closed Dates" dialog: one closed-date category, its name and its closed days, each
// with a description. Days are picked as a range in a month calendar and added with the
// description typed; Ok stores the category with all its days.
#pragma once

#include "calendar/ClosedDateCategory.h"
#include "platform/ui/EditLink.h"
#include "core/QuarnellForm.h"
#include "core/RowsRead.h"

#include <QLineEdit>

class TMonthCalendar;
class TVirtualStringTree;

class TClosedDatesForm : public TQuarnellForm {
  Q_OBJECT

public:
  explicit TClosedDatesForm(QWidget *owner = nullptr);

  QLineEdit *NameEdit;
  TMonthCalendar *MonthCalendar;
  QLineEdit *NewDefinitionEdit;
  TButton *AddButton;
  TVirtualStringTree *DateTree;
  TButton *DeleteButton;
  TButton *OKBtn;
  TButton *CancelBtn;
  TStatusBar *StatusBar;

  // Loads the category (-1: a new one). The dialog loads the category its tree node names when it
  // opens; this is for an opener that names another.
  void SetCategoryId(int categoryId);
  int CategoryId() const { return FCategoryId; }
  const IClosedDateCategoryPtr &Category() const { return FCategory; }

  // Loads the category of the node; read again, the stored category loaded shows as stored.
  void SyncWithDb() override;

  // Adds every selected day of the calendar with the new definition.
  void AddButtonClick();
  // Removes the selected days.
  void DeleteButtonClick();
  // Stores the category with its days; the dialog closes when they were stored, and shows the
  // category as stored when another workstation changed it since it was read.
  void OKBtnClick();

protected:
  void FormCreate() override;

private:
  void refresh();
  void showStatus();
  void updateButtons();
  void takeName();
  void headerClick(TColumnIndex column);

  int FCategoryId = -1;
  bool FCategoryLoaded = false;
  IClosedDateCategoryManagerPtr FManager;
  IClosedDateCategoryPtr FCategory;
  // The category's row and days as read: OK writes them back.
  TRowsRead *const FRowsRead = new TRowsRead(this);
};
