// The request queue priority number of one patron type within the current institution. An
// emptied number is refused and the stored one comes back; a failed save is told and the dialog
// stays open.
#pragma once

#include "core/QuarnellForm.h"
#include "core/RowsRead.h"
#include "patrons/PatronRequestPriority.h"

class QLineEdit;
class TStatusBar;

class TInstitutionPatronTypeDlg : public TQuarnellForm {
  Q_OBJECT

public:
  explicit TInstitutionPatronTypeDlg(QWidget *owner = nullptr);

  void SyncWithDb() override;

  QLineEdit *const RequestQueueEdit;
  TButton *const SaveButton;
  TButton *const CancelBtn;
  TStatusBar *const StatusBar;

private:
  // The edit's number into the record; false when the edit is empty (told, the stored number put
  // back) or holds no whole number (told).
  bool TakeValue();
  void SaveButtonClick();

  TPatronRequestPriority FPriority;
  TRowsRead *const FRowsRead = new TRowsRead(this);
};
