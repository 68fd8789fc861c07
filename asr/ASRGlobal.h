// ASR Global Parameters: how long a stack request stays valid and how long its history is kept,
// each a whole number with a unit (1 Minutes, 2 Hours, 3 Days, 4 Years), four global parameters.
#pragma once

#include "core/QuarnellForm.h"
#include "core/SystemParameters.h"

class QComboBox;
class QLineEdit;
class TBinder;
class TButton;
class TOracleQuery;
class TOracleSession;

class TASRGlobalUnit {
public:
  // Reads the four rows on the session; a missing row leaves the period 0 and the unit 1.
  explicit TASRGlobalUnit(TOracleSession *session);
  TASRGlobalUnit(const TASRGlobalUnit &) = delete;
  TASRGlobalUnit &operator=(const TASRGlobalUnit &) = delete;

  // Writes expiry unit, expiry period, history unit and history period as the user; the caller's
  // save scope commits.
  void Save(TOracleSession *session, int currentUser) const;
  // The parameter copy: the four parameters in the order they are saved.
  static void CopyParameters(TOracleQuery &sourceQuery, TOracleQuery &targetQuery);

  // As wide as their columns (64 bits).
  qint64 ExpiryPeriod = 0;
  qint64 ExpiryPeriodUnit = 1;
  qint64 HistoryPeriod = 0;
  qint64 HistoryPeriodUnit = 1;

private:
  TParameterBindings FBindings;
};

class TASRGlobalDlg : public TQuarnellForm {
  Q_OBJECT

public:
  explicit TASRGlobalDlg(QWidget *owner = nullptr);
  ~TASRGlobalDlg() override;

  void SyncWithDb() override;

  QLineEdit *const ExpiryPeriodEdit;
  QComboBox *const ExpiryPeriodTypeComboBox;
  QLineEdit *const HistoryPeriodEdit;
  QComboBox *const HistoryPeriodComboBox;
  TButton *const SaveButton;
  TButton *const CancelButton;

private:
  // A period that is no whole number is refused with the conversion's message; a failed save is
  // undone and shown. Either way the dialog stays open with the user's entries.
  void SaveButtonClick();

  std::unique_ptr<TASRGlobalUnit> FUnit;
  // The units' boxes on the unit's fields: a box left as shown keeps its unit as stored, one that
  // is none of the four included.
  std::unique_ptr<TBinder> FUnitBinder;
};
