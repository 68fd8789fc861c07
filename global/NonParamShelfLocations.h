// Non-Parameterized Shelf Locations: the shelf location descriptions in an editable one-column
// list. Deletions are written at once and wait for Save or Cancel with the rest.
#pragma once

#include "global/NonParamShelfLocation.h"
#include "platform/ui/VirtualTree.h"
#include "core/QuarnellForm.h"

#include <utility>
#include <vector>

class TAction;
class TButton;
class TStatusBar;

class TNonParamShelfLocationsForm : public TQuarnellForm {
  Q_OBJECT

public:
  explicit TNonParamShelfLocationsForm(QWidget *owner = nullptr);
  ~TNonParamShelfLocationsForm() override;

  // Loads the shelf locations and writes who changed them last in the status bar.
  void SyncWithDb() override;

  // The shelf locations the list shows, in its order.
  const IListPtr &ShelfLocations() const { return FLocations; }

  TVirtualStringTree *const LocationTree;
  TAction *const AddAction;
  TAction *const DeleteAction;
  TAction *const SaveAction;
  TAction *const CancelAction;
  TButton *const AddBtn;
  TButton *const DeleteBtn;
  TButton *const SaveBtn;
  TButton *const CancelBtn;
  TStatusBar *const StatusBar;

private:
  INonParamShelfLocationPtr locationAt(unsigned index) const;
  void fillTree(int focusIndex);
  // Puts the rows deleted since the last save back where they were: the database has them again.
  void restoreDeleted();

  void AddActionExecute();
  // Deletes the focused row's shelf location (uncommitted). A failure undoes every pending
  // deletion, so their rows come back with the failed one.
  void DeleteActionExecute();
  void DeleteActionUpdate();
  // Saves the list and commits the deletions with it; the dialog closes on success and stays open
  // with the user's edits and the deleted rows back otherwise.
  void SaveActionExecute();
  void CancelActionExecute();

  INonParamShelfLocationManagerPtr FManager;
  IListPtr FLocations;
  // The rows deleted since the last save, with the index each had.
  std::vector<std::pair<int, INonParamShelfLocationPtr>> FDeleted;
};
