// NCOA Updates: whether the patrons' NCOA updates are logged and for how long. Logging is on
// exactly while the global numeric 142 (the period) has a row; 143 holds the period's unit
// (1 minutes, 2 hours, 3 days, 4 years) and the toggle 169 is written for the server's programs.
#pragma once

#include "core/SwitchDialog.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class TAction;
class TStatusBar;

// Save writes the toggle 169 (1 or 0); with logging on the period (142) and its unit (143), with
// logging off it deletes both. A failure is undone, the system beeps and "Database was not
// updated" is shown; the dialog then stays open. The status bar tells who set the period when;
// without a period row, now and the current user.
class TPatronNCOAUpdates : public TSwitchDialog {
  Q_OBJECT

public:
  explicit TPatronNCOAUpdates(QWidget *owner = nullptr);

  void SyncWithDb() override;

  QCheckBox *const LogPatronNCOAUpdates;
  QGroupBox *const PeriodGroupBox;
  QLineEdit *const PeriodEdit;
  QComboBox *const PeriodTypeCombo;
  TAction *const SaveAction;
  TStatusBar *const StatusBar;

private:
  void LogPatronNCOAUpdatesClick();
  // Save is possible with logging off, or with a period and a unit.
  void SaveActionUpdate();
};
