// Email Configuration: whether the server sends the e-mails of the staff clients (the global
// toggle 156).
#pragma once

#include "core/SwitchDialog.h"

class QCheckBox;

// The toggle: on for any value but 0, off without a row.
class TEmailConfigurationForm : public TSwitchDialog {
  Q_OBJECT

public:
  explicit TEmailConfigurationForm(QWidget *owner = nullptr);

  QCheckBox *const UseServerCheckBox;
};
