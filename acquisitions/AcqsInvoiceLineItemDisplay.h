// "Invoice Line Item Display": whether the Add Invoice window of the current institution lists all
// purchase order line items (no row, or 0) or only the received ones (1).
#pragma once

#include "core/SwitchDialog.h"

class QGroupBox;
class QRadioButton;
class TStatusBar;

class TAcqsInvoiceLineItemDisplayDlg : public TSwitchDialog {
  Q_OBJECT

public:
  explicit TAcqsInvoiceLineItemDisplayDlg(QWidget *owner = nullptr);

  QGroupBox *const LineItemDisplayRadioGroup;
  QRadioButton *const AllLineItemsRB;
  QRadioButton *const ReceivedPOLineItemsOnlyRB;
  TButton *const SaveBtn;
  TButton *const CancelBtn;
  TStatusBar *const StatusBar;
};
