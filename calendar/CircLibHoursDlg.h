// The "Library Hours" dialog: one library-hours category with its name, its first week of open
// periods and an optional second week that alternates with it from a chosen Sunday.
#pragma once

#include "calendar/LibraryHoursCategory.h"
#include "platform/ui/EditLink.h"
#include "core/QuarnellForm.h"
#include "core/RowsRead.h"

#include <QLabel>
#include <QLineEdit>
#include <QStringList>

class QBoxLayout;
class TAction;
class TComboEditLink;
class TDateTimeEditLink;
namespace ui {
class TDateEdit;
}
class TMessageString;
class TVirtualStringTree;

class TCircLibHoursDlg : public TQuarnellForm {
  Q_OBJECT

public:
  explicit TCircLibHoursDlg(QWidget *owner = nullptr);

  QLineEdit *NameEdit;
  QWidget *FirstWeekPanel;
  QLabel *FirstWeekLabel;
  QLabel *StartWeekLabel;
  ui::TDateEdit *StartWeekDate;
  TVirtualStringTree *HoursTree;
  TButton *AddBtn;
  TButton *DeleteBtn;
  TButton *SecondWeekBtn;
  QWidget *SecondWeekPanel;
  QLabel *SecondWeekLabel;
  TVirtualStringTree *SecondWeekHoursTree;
  TButton *SecondWeekAddBtn;
  TButton *SecondWeekDeleteBtn;
  TButton *SaveBtn;
  TButton *CancelBtn;
  TStatusBar *StatusBar;

  TAction *AddHoursAction;
  TAction *DeleteHoursAction;
  TAction *SecondWeekAction;
  TAction *AddSecondWeekHoursAction;
  TAction *DeleteSecondWeekHoursAction;

  TMessageString *InvalidHours;
  TMessageString *OverlapHours;

  // Loads the category (-1: a new one) with its two weeks. The dialog loads the category its tree
  // node names when it opens; this is for an opener that names another.
  void SetCategoryId(int categoryId);
  int CategoryId() const { return FCategoryId; }
  const ILibraryHoursCategoryPtr &Category() const { return FCategory; }
  const ILibraryHoursPtr &FirstWeekHours() const { return FFirstWeekHours; }
  const ILibraryHoursPtr &SecondWeekHours() const { return FSecondWeekHours; }
  // The weekday names, Sunday first, in the interface language.
  const QStringList &DayNames() const { return FDayNames; }

  // Loads the category of the node; read again, the stored category loaded shows as stored.
  void SyncWithDb() override;

  // A start week that is not a Sunday becomes the Sunday before it.
  void StartWeekDateCloseUp();
  // Checks both weeks, then stores the category and both weeks as one unit and closes; a refused
  // or failed save keeps the dialog open with the edits.
  void SaveBtnClick();

protected:
  void FormCreate() override;

private:
  struct TWeek {
    TVirtualStringTree *Tree;
    TAction *DeleteAction;
    ILibraryHoursPtr *Hours;
  };

  void setUpTree(TVirtualStringTree *tree, TWeek week);
  IOpenPeriodPtr periodAt(const TWeek &week, PVirtualNode node) const;
  void fillTree(const TWeek &week);
  // Widens the columns to the texts of the periods shown.
  void showDaysWhole(const TWeek &week);
  void addPeriod(const TWeek &week);
  void deletePeriod(const TWeek &week);
  void updateDeleteAction(const TWeek &week);
  void hideSecondWeek();
  void showSecondWeek();
  void showStartWeek(TDateTime startWeek);
  void takeName();
  TWeek firstWeek() { return {HoursTree, DeleteHoursAction, &FFirstWeekHours}; }
  TWeek secondWeek() { return {SecondWeekHoursTree, DeleteSecondWeekHoursAction, &FSecondWeekHours}; }

  int FCategoryId = -1;
  bool FCategoryLoaded = false;
  ILibraryHoursCategoryManagerPtr FManager;
  ILibraryHoursCategoryPtr FCategory;
  // The category's row and hours as read: Save writes them back.
  TRowsRead *const FRowsRead = new TRowsRead(this);
  ILibraryHoursPtr FFirstWeekHours;
  ILibraryHoursPtr FSecondWeekHours;
  QStringList FDayNames;
  std::shared_ptr<TComboEditLink> FDayLink;
  std::shared_ptr<TDateTimeEditLink> FTimeLink;
  QBoxLayout *FFirstWeekButtons = nullptr;
  QBoxLayout *FCloseButtons = nullptr;
};
