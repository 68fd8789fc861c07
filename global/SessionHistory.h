// Connection History: whether the library system collects the history of its connections (the
// global toggle 58).
#pragma once

#include "core/QuarnellForm.h"
#include "core/SystemParameters.h"

class QCheckBox;
class TButton;
class TStatusBar;

class TSessionHistoryForm : public TQuarnellForm {
  Q_OBJECT

public:
  explicit TSessionHistoryForm(QWidget *owner = nullptr);

  // Shows the toggle and, in the status bar, who set it when ("NOT SET!" without a row).
  void SyncWithDb() override;

  QCheckBox *const CollectHistoryCheckBox;
  TButton *const SaveBtn;
  TButton *const CancelBtn;
  TStatusBar *const StatusBar;

private:
  // Writes the toggle and commits; a failure is undone and shown, and the dialog stays open.
  void SaveBtnClick();

  TParameterBindings Bindings;
};
