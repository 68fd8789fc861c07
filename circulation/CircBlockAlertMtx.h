// The "Block/Alert Matrix" dialog: the alert and block thresholds of the patron type whose node
// opened it, for the current institution, as twelve rows (an alert and a block row per kind of
// transaction) of eight delinquencies; saved, or copied to other patron types.
#pragma once

#include "circulation/AlertBlockObjects.h"
#include "core/QuarnellForm.h"

#include <memory>

class TMessageString;
class TStatusBar;
class TVirtualStringTree;

class TBlockAlertMatrixDlg : public TQuarnellForm {
  Q_OBJECT

public:
  explicit TBlockAlertMatrixDlg(QWidget *owner = nullptr);
  ~TBlockAlertMatrixDlg() override;

  TVirtualStringTree *AlertBlockTree;
  TButton *SaveBtn;
  TButton *ApplyToButton;
  TButton *CancelBtn;
  TStatusBar *StatusBar;
  TMessageString *NonNumericNonPositiveValueError;

  // Loads the thresholds of the node's patron type for the current institution.
  void SyncWithDb() override;
  TAlertBlockRecordList *List() const { return FList.get(); }

  // Writes the 48 thresholds and closes; a failed save keeps the dialog open with the values, and
  // thresholds another workstation changed since they were read show as stored.
  void SaveBtnClick();
  // Copies the values shown to the patron types chosen in the Apply Settings dialog.
  void ApplyToButtonClick();

private:
  std::unique_ptr<TAlertBlockRecordList> FList;
  // The patron type's thresholds as read: Save writes them back.
  TRowsRead *const FRowsRead = new TRowsRead(this);
};
