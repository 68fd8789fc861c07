// Record States: the named states records are kept in. The states 0 to 2 are the system's and are
// never deleted; neither is any state while there are two or fewer.
#pragma once

#include "core/QuarnellForm.h"

class TListPane;
class TStatusBar;
class TVirtualStringTree;

class TCatRecordStatesDlg : public TQuarnellForm {
  Q_OBJECT

public:
  explicit TCatRecordStatesDlg(QWidget *owner = nullptr);
  ~TCatRecordStatesDlg() override;

  // Loads the states by id ("Default Record" with id 0 when there is none).
  void SyncWithDb() override;

  TListPane *const States;
  TVirtualStringTree *const StateTree;
  TButton *const AddBtn;
  TButton *const DeleteBtn;
  TButton *const SaveBtn;
  TButton *const CancelBtn;
  TStatusBar *const StatusBar;

private:
  // A new state gets the next id after the last; not while a name is blank.
  void AddBtnClick();
  // Stores every state and the deletions; the dialog stays open.
  void SaveBtnClick();
};
