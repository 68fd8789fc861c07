// Notification Options: how often a failed notification is sent again (the global numerics 139,
// 140 and 141: the count, the period and its unit, 0 days or 1 weeks).
#pragma once

#include "core/QuarnellForm.h"
#include "core/SystemParameters.h"

class QComboBox;
class QLineEdit;
class TButton;
class TMessageString;
class TOracleQuery;
class TOracleSession;

class TNotificationOptionsManager {
public:
  // Reads the three numerics on the session; a missing row leaves 0.
  explicit TNotificationOptionsManager(TOracleSession *session);

  // Writes the three numerics as `userId`; the caller commits. A numeric another workstation
  // changed after the manager read it stops the save before it writes (EChangedElsewhere).
  void Save(int userId);

  // The parameter copy: the three numerics from the source session to the target session.
  static void CopyParameters(TOracleQuery &sourceQuery, TOracleQuery &targetQuery);

  // As wide as their columns (64 bits).
  qint64 ResendCount = 0;
  qint64 Period = 0;
  qint64 PeriodType = 0;

private:
  TOracleSession *FSession;
  // The three numerics as read, in the order written.
  TParameterSet FParameters;
};

class TNotificationOptionsForm : public TQuarnellForm {
  Q_OBJECT

public:
  explicit TNotificationOptionsForm(QWidget *owner = nullptr);
  ~TNotificationOptionsForm() override;

  void SyncWithDb() override;

  QLineEdit *const ResendNotificationEdit;
  QLineEdit *const PeriodEdit;
  QComboBox *const PeriodTypeCombo;
  TButton *const SaveButton;
  TButton *const CancelButton;
  TMessageString *const SelectPeriodTypeMessageString;

private:
  // Refuses a period unit that is not one of the list; else saves and commits. A failure is
  // undone and shown, and the dialog stays open.
  void SaveButtonClick();
  // The entry of the list the combo shows; -1 for a text typed that is none of them.
  int PeriodTypeIndex() const;

  std::unique_ptr<TNotificationOptionsManager> Manager;
};
