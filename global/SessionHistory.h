// Connection History: whether the library system collects the history of its connections (the
// global toggle 58).
#pragma once

#include "core/SwitchDialog.h"

class QCheckBox;
class TStatusBar;

// The toggle and, in the status bar, who set it when ("NOT SET!" without a row).
class TSessionHistoryForm : public TSwitchDialog {
  Q_OBJECT

public:
  explicit TSessionHistoryForm(QWidget *owner = nullptr);

  QCheckBox *const CollectHistoryCheckBox;
  TButton *const SaveBtn;
  TButton *const CancelBtn;
  TStatusBar *const StatusBar;
};
