// "Loans/Pages Setup": the labels of the slip printed for loan and page requests.
#pragma once

#include "core/QuarnellForm.h"
#include "core/RowsRead.h"
#include "patrons/CircPrintoutConfig.h"
#include "platform/ui/Binder.h"

class QLabel;
class TButton;

// The stored labels of the slip mark a trailing blank with "#" after it; the dialog shows and takes
// them without the marker.
namespace LoanPageLabel {
QString Shown(const QString &stored);
QString Stored(const QString &shown);
} // namespace LoanPageLabel

class TLoanPageSetupForm : public TQuarnellForm {
  Q_OBJECT

public:
  explicit TLoanPageSetupForm(QWidget *owner = nullptr);

  // Loads the slip's row into the edits.
  void SyncWithDb() override;

  QLabel *const NoteLabel;
  TButton *const SaveButton;
  TButton *const CancelButton;

private:
  // Saves the labels; the dialog stays open when the save failed.
  void SaveButtonClick();

  TCircPrintoutConfigFields FRecord;
  TBinder FBinder;
  // The slip's row as read: the save writes it back.
  TRowsRead *const FRowsRead = new TRowsRead(this);
};
