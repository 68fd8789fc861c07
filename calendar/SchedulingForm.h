// The "Scheduler" dialog: the timing of one server job (start, interval, daily window, week days,
// notification). Every place that schedules a job opens it through ScheduleJob; OK stores the job
// and commits, Cancel changes nothing.
#pragma once

#include "calendar/ScheduleInformation.h"
#include "core/QuarnellForm.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTimeEdit>
#include <memory>

class TMessageString;
class TRowsRead;
namespace ui {
class TDateEdit;
}

class TSchedulingForm : public TQuarnellForm {
  Q_OBJECT

public:
  explicit TSchedulingForm(QWidget *owner = nullptr);
  ~TSchedulingForm() override;

  // Looks the job up, shows its timing modally and stores it on OK. The caller refreshes its own
  // display afterwards, whichever button closed the dialog.
  static void ScheduleJob(const QString &command, const QString &arguments);
  // The same with the arguments written to the row apart from those the job is looked up by.
  static void ScheduleJobWithArguments(const QString &command, const QString &lookupArguments,
                                       const QString &commandArguments);

  // The job the dialog is for; LoadJob looks it up.
  void SetJob(const QString &command, const QString &lookupArguments, const QString &commandArguments);
  void LoadJob();
  // The job as stored now, once it is set (a save refused as changed elsewhere shows it).
  void SyncWithDb() override;
  // Window and week days can be changed for intervals in minutes or hours only.
  void UpdateControlsForUnits();
  // Stores the job from the controls and commits; false (told, nothing stored) when it failed.
  bool SaveJob();
  void OKButtonClick();

  const TScheduleInformation *ScheduleInformation() const { return FScheduleInformation.get(); }

  QLabel *ProcessLabel;
  QLabel *ProcessNameLabel;
  QTimeEdit *StartTimeEdit;
  ui::TDateEdit *StartDatePicker;
  QLineEdit *IntervalEdit;
  QComboBox *IntervalCombo;
  QGroupBox *IntervalGroupBox;
  QTimeEdit *IntervalStartPicker;
  QLabel *AndLabel;
  QTimeEdit *IntervalEndPicker;
  QGroupBox *StartGroupBox;
  QCheckBox *MondayCheckBox;
  QCheckBox *TuesdayCheckBox;
  QCheckBox *WednesdayCheckBox;
  QCheckBox *ThursdayCheckBox;
  QCheckBox *FridayCheckBox;
  QCheckBox *SaturdayCheckBox;
  QCheckBox *SundayCheckBox;
  QGroupBox *NotificationGroup;
  QLineEdit *TriesBeforeNotifyEdit;
  QAbstractSpinBox *TriesBeforeNotificationUpDown;
  QLineEdit *EmailEdit;
  QLabel *CurrencyFileLabel;
  QLineEdit *CurrencyFileEdit;
  TButton *OKButton;
  TButton *CancelButton;

  TMessageString *CurrencyUpdate;
  TMessageString *AltCurrencyUpdate;
  TMessageString *ItemStatusMonitor;
  TMessageString *AutoClaim;
  TMessageString *StackRequestPrinter;
  TMessageString *CancelExpiredStackRequests;
  TMessageString *BlacklistCaption;
  TMessageString *WhitelistCaption;
  TMessageString *BlockpatCaption;
  TMessageString *AutoCheckinCaption;
  TMessageString *InvalidJobType;

private:
  // The caption component of the job, and whether it is the currency-rate job.
  TMessageString *jobCaption(bool &currencyJob) const;
  QList<QCheckBox *> dayBoxes() const;

  std::unique_ptr<TScheduleInformation> FScheduleInformation;
  // The jobs of the command as read: the save updates the job, or adds it when none is stored.
  TRowsRead *FRowsRead;
  QString FCommand;
  QString FCommandArguments;
  QString FLookupArguments;
};
