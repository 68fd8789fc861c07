// The four switches of the library system that concern locations, each a SYSTEM_TOGGLE row edited
// in a small dialog of its own: the check-in and log-in defaults of new locations (166, 178), how
// lists of locations are sorted (124) and, per institution, whether a user's location may be
// overridden (109).
#pragma once

#include "core/QuarnellForm.h"
#include "core/SwitchDialog.h"
#include "core/SystemParameters.h"
#include "global/ParameterIds.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QRadioButton;

class TCheckinLocationDefaultForm : public TSwitchDialog {
  Q_OBJECT

public:
  explicit TCheckinLocationDefaultForm(QWidget *owner = nullptr);

  QCheckBox *const CheckinLocationDefaultCheckBox;
  QLabel *const CheckinLocationDefaultLabel;
};

class TLoginLocationDefaultForm : public TSwitchDialog {
  Q_OBJECT

public:
  explicit TLoginLocationDefaultForm(QWidget *owner = nullptr);

  QCheckBox *const LoginLocationDefaultCheckBox;
  QLabel *const LoginLocationDefaultLabel;
};

class TLocationListSortForm : public TSwitchDialog {
  Q_OBJECT

public:
  explicit TLocationListSortForm(QWidget *owner = nullptr);

  QGroupBox *const SortGroupBox;
  QRadioButton *const CodeRadioButton;
  QRadioButton *const NameRadioButton;
};

// The switch of the main window's current institution.
class TOverrideUserLevelLocationForm : public TSwitchDialog {
  Q_OBJECT

public:
  explicit TOverrideUserLevelLocationForm(QWidget *owner = nullptr);

  QCheckBox *const OverrideUserLevelLocationCheckBox;
};
