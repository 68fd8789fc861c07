// A global toggle shown as the position of a drop-down list's entry, and the dialogs that edit one
// such toggle.
#pragma once

#include "core/SwitchDialog.h"

class QComboBox;
class QLabel;
class TStatusBar;

// The stored value selects its entry (`missing` when there is no row); a value without an entry
// selects none, and Save then leaves the row as it is. The list takes no typed text.
TParameterBindings::TBinding ToggleChoice(QComboBox *combo, int parameterId, int missing);

// One toggle as a choice from a list, with a text above it (none when empty). The status bar tells
// when the toggle was last set; a failed save is told after a beep and the dialog stays open.
class TToggleChoiceDlg : public TSwitchDialog {
  Q_OBJECT

public:
  QLabel *const TextLabel;
  QComboBox *const ToggleComboBox;
  TButton *const SaveBtn;
  TButton *const CancelBtn;
  TStatusBar *const StatusBar;

protected:
  struct TChoice {
    const char *Name;
    QString Caption;
    QString Text;
    QStringList Items;
    int ParameterId;
    int Missing;
  };
  TToggleChoiceDlg(QWidget *owner, const TChoice &choice);
};
