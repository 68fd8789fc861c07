// NCOA Updates: whether the patrons' NCOA updates are logged and for how long. Logging is on
// exactly while the global numeric 142 (the period) has a row; 143 holds the period's unit
// (1 minutes, 2 hours, 3 days, 4 years) and the toggle 169 is written for the server's programs.
#pragma once

#include "foundation/Interface.h"
#include "core/QuarnellForm.h"

#include <QDateTime>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class TAction;
class TButton;
class TOracleSession;
class TStatusBar;

class IPatronNCOAOptionsManager : public IInterface {
public:
  virtual bool GetLogUpdates() const = 0;
  virtual int GetPeriod() const = 0;
  virtual int GetPeriodType() const = 0;
  virtual QDateTime GetTimestamp() const = 0;
  virtual int GetModifiedBy() const = 0;
  // Writes the toggle 169 (1 or 0); with logging on the period (142) and its unit (143), with
  // logging off deletes both. The caller commits.
  virtual void Save(bool logUpdates, int period, int periodType) = 0;
};

using IPatronNCOAOptionsManagerPtr = std::shared_ptr<IPatronNCOAOptionsManager>;

class TPatronNCOAOptionsManager : public IPatronNCOAOptionsManager {
public:
  // Reads the options on the session. Without a period row logging is off and the time and user
  // are now and the current user; without a unit row the unit is minutes.
  explicit TPatronNCOAOptionsManager(TOracleSession *session);

  bool GetLogUpdates() const override { return FLogUpdates; }
  int GetPeriod() const override { return FPeriod; }
  int GetPeriodType() const override { return FPeriodType; }
  QDateTime GetTimestamp() const override { return FTimestamp; }
  int GetModifiedBy() const override { return FModifiedBy; }
  void Save(bool logUpdates, int period, int periodType) override;

private:
  TOracleSession *FSession;
  bool FLogUpdates = false;
  int FPeriod = 0;
  int FPeriodType = 1;
  QDateTime FTimestamp;
  int FModifiedBy = 0;
};

class TPatronNCOAUpdates : public TQuarnellForm {
  Q_OBJECT

public:
  explicit TPatronNCOAUpdates(QWidget *owner = nullptr);

  void SyncWithDb() override;

  QCheckBox *const LogPatronNCOAUpdates;
  QGroupBox *const PeriodGroupBox;
  QLineEdit *const PeriodEdit;
  QComboBox *const PeriodTypeCombo;
  TAction *const SaveAction;
  TButton *const SaveButton;
  TButton *const CancelButton;
  TStatusBar *const StatusBar;

private:
  void LogPatronNCOAUpdatesClick();
  // Save is possible with logging off, or with a period and a unit.
  void SaveActionUpdate();
  // Saves and commits. A failure is undone, the system beeps and "Database was not updated" is
  // shown; the dialog then stays open.
  void SaveActionExecute();

  IPatronNCOAOptionsManagerPtr Manager;
};
