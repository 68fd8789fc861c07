// Non-Parameterized Shelf Locations: the shelf location descriptions in an editable one-column
// list. Deletions are written at once and wait for Save or Cancel with the rest.
#pragma once

#include "core/QuarnellForm.h"
#include "global/NonParamShelfLocation.h"

class TAction;
class TButton;
class TListPane;
class TStatusBar;
class TVirtualStringTree;

class TNonParamShelfLocationsForm : public TQuarnellForm {
  Q_OBJECT

public:
  explicit TNonParamShelfLocationsForm(QWidget *owner = nullptr);
  ~TNonParamShelfLocationsForm() override;

  // Loads the shelf locations and writes who changed them last in the status bar.
  void SyncWithDb() override;

  // A failed delete is undone alone: its row stays and the deletions before it stay pending.
  TListPane *const Locations;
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
  void DeleteActionUpdate();
  // Saves the list and commits the deletions with it; the dialog closes on success and stays open
  // with the user's edits and the deleted rows back otherwise.
  void SaveActionExecute();
  void CancelActionExecute();

  std::shared_ptr<TNonParamShelfLocationManager> FManager;
};
