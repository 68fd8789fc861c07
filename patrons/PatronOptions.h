// The single-value patron options, each a global system parameter: the note shown for a billed
// patron, how long patron block history is kept, whether patron system blocks apply per
// institution, and whether patrons may have deposit accounts. Save writes and commits; a failed or
// refused save is told and the dialog stays open.
#pragma once

#include "core/SwitchDialog.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class TAction;
class TMessageString;
class TStatusBar;

// The note (at most 1000 characters; an empty note is stored as one blank) and who set it when.
class TBilledPatronNote : public TSwitchDialog {
  Q_OBJECT

public:
  explicit TBilledPatronNote(QWidget *owner = nullptr);

  void SyncWithDb() override;

  QPlainTextEdit *const NoteMemo;
  TStatusBar *const StatusBar;
  TMessageString *const NoteLength;

protected:
  bool CanSave() override;
};

// Whether block history is kept, and for how long (a period and its unit); a history not kept has
// neither row.
class TPatronBlockHistory : public TSwitchDialog {
  Q_OBJECT

public:
  explicit TPatronBlockHistory(QWidget *owner = nullptr);

  void SyncWithDb() override;

  QCheckBox *const KeepHistoryCheckbox;
  QGroupBox *const HistoryGroupBox;
  QLineEdit *const HistoryPeriodEdit;
  QComboBox *const HistoryPeriodTypeCombo;
  TStatusBar *const StatusBar;
  TAction *const SaveAction;

private:
  void KeepHistoryCheckboxClick();
};

// No row: per institution.
class TPatronSystemBlockScopeForm : public TSwitchDialog {
  Q_OBJECT

public:
  explicit TPatronSystemBlockScopeForm(QWidget *owner = nullptr);

  QRadioButton *const InstitutionRadioButton;
  QRadioButton *const GlobalRadioButton;
};

// No row: not allowed.
class TPatronDepositAccountForm : public TSwitchDialog {
  Q_OBJECT

public:
  explicit TPatronDepositAccountForm(QWidget *owner = nullptr);

  QCheckBox *const AllowDepositAccounts;
};
