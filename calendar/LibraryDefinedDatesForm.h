// The "Library Defined Dates" dialog: one library-defined date category of a location, its name
// and its date ranges, each with a due date and due time. Save checks the ranges and stores the
// category with its ranges.
#pragma once

#include "calendar/LibraryDefinedDate.h"
#include "core/QuarnellForm.h"
#include "core/RowsRead.h"

#include <QLineEdit>
#include <memory>

class TDateTimeEditLink;
class TStatusBar;
class TVirtualStringTree;

class TLibraryDefinedDatesForm : public TQuarnellForm {
  Q_OBJECT

public:
  explicit TLibraryDefinedDatesForm(QWidget *owner = nullptr);
  ~TLibraryDefinedDatesForm() override;

  QLineEdit *const NameEdit;
  TVirtualStringTree *const DateTree;
  TButton *const AddButton;
  TButton *const DeleteButton;
  TButton *const SaveButton;
  TButton *const CancelButton;
  TStatusBar *const StatusBar;

  // Loads the category of the location (-1: a new category, which takes its id now and is
  // written only by Save).
  void SetCategory(const QString &locationId, int categoryId);
  void SyncWithDb() override;
  int CategoryId() const { return FCategoryId; }
  const ILibraryDateCategoryPtr &Category() const { return FCategory; }
  const IListPtr &Dates() const { return FDates; }

  // Appends a range of today with the due time 23:59 and starts editing its begin date.
  void AddButtonClick();
  // Removes the first selected range; the row after it (else before it) is selected.
  void DeleteButtonClick();
  // Checks the ranges, then stores the name, the category and its ranges and closes; a refused or
  // failed save keeps the dialog open.
  void SaveButtonClick();
  // Shows the first range whose end is before its begin, or two ranges that share a day, and
  // answers false; true when the ranges are sound.
  bool ValidateDates();

private:
  // Shows the category's name and its ranges as stored, and reads the rows its save replaces.
  void showCategory();
  void fillTree();
  void updateButtons();
  void selectRow(int index);

  int FLocationId = 0;
  int FCategoryId = -1;
  ILibraryDateCategoryManagerPtr FCategoryManager;
  ILibraryDateManagerPtr FDateManager;
  ILibraryDateCategoryPtr FCategory;
  IListPtr FDates;
  TRowsRead *const FRowsRead = new TRowsRead(this);
  // The picker open on a cell.
  std::shared_ptr<TDateTimeEditLink> FDateLink;
};
