// The dialogs that schedule the server's unattended programs, one per kind of job. Each knows the
// command and arguments of its job, shows whether and how the job is scheduled, opens the
// Scheduler for it and deletes its schedule.
#pragma once

#include "core/QuarnellForm.h"
#include "core/RowsRead.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <memory>
#include <vector>

class TMessageString;
class TScheduleInformation;

namespace scheduling {

// An active staff user of the current institution, as the item status monitor offers him.
struct TUser {
  int UserId = 0;
  QString UserName;
};

// The active users whose log-in location belongs to the institution, by upper-cased name.
class TUserList {
public:
  TUserList(TOracleSession *session, int institutionId);

  // Clears the combo and adds every user's name with his id attached.
  void GetUserNames(QComboBox *strings) const;
  const std::vector<TUser> &Users() const { return FUsers; }

private:
  std::vector<TUser> FUsers;
};

} // namespace scheduling

// What the job dialogs share: the schedule memo, the buttons and refreshing, scheduling and
// unscheduling one job.
class TScheduledJobForm : public TQuarnellForm {
  Q_OBJECT

public:
  explicit TScheduledJobForm(QWidget *owner, const QString &unscheduleCaption);

  QPlainTextEdit *ScheduleMemo;
  TButton *ScheduleBtn;
  TButton *UnScheduleBtn;
  TButton *CloseBtn;

  // Looks the job up and shows its schedule; the unschedule button is enabled for a scheduled job.
  virtual void Refresh();
  // Opens the Scheduler for the job, then refreshes.
  virtual void ScheduleBtnClick();
  // After the confirmation deletes the job's schedule (committed), then refreshes.
  virtual void UnScheduleBtnClick();

protected:
  virtual QString Command() const = 0;
  virtual QString Arguments() const = 0;
  // The text of a scheduled job, and of one that is not.
  virtual QString ScheduleText(TScheduleInformation &information) const;
  virtual QString NotScheduledText() const;
  virtual QString DeleteConfirmation() const = 0;
  // Whether Unschedule may delete after Yes.
  virtual bool CanDelete() const { return true; }
  // The controls above the memo go into this layout.
  class QVBoxLayout *Body;

  QString TranslatedDescription(TScheduleInformation &information) const;
  QString TranslatedNotScheduled() const;
  // Reads the job's rows as the dialog shows them; a refresh calls it before its lookup.
  void ReadJobRows();

private:
  // The job's rows as shown: Unschedule deletes them only as they were read.
  TRowsRead *const FJobRows = new TRowsRead(this);
};

class TScheduleCircBackupProcessesForm : public TScheduledJobForm {
  Q_OBJECT

public:
  explicit TScheduleCircBackupProcessesForm(QWidget *owner = nullptr);

  // 1 blacklist, 2 whitelist, 3 block file: the command, caption and help contexts; any other
  // kind sets nothing.
  void SetProcess(int kind);
  int Process() const { return FKind; }

  TMessageString *ScheduleBlackListCaption;
  TMessageString *ScheduleWhiteListCaption;
  TMessageString *ScheduleBlockPatCaption;
  TMessageString *DeleteScheduleConfirmation;

protected:
  QString Command() const override { return FCommand; }
  QString Arguments() const override { return QString(); }
  QString ScheduleText(TScheduleInformation &information) const override;
  QString NotScheduledText() const override;
  QString DeleteConfirmation() const override;

private:
  int FKind = 0;
  QString FCommand;
};

class TAutoCheckinsForm : public TScheduledJobForm {
  Q_OBJECT

public:
  explicit TAutoCheckinsForm(QWidget *owner = nullptr);

  void SyncWithDb() override;
  void Refresh() override;
  void ScheduleBtnClick() override;

  QListWidget *ItemClassListBox;
  TMessageString *SelectItemClass;
  TMessageString *DeleteConfirm;

  // The id of the first selected item class; -1 with none.
  int SelectedItemClassId() const;

protected:
  QString Command() const override;
  QString Arguments() const override;
  QString ScheduleText(TScheduleInformation &information) const override;
  QString NotScheduledText() const override;
  QString DeleteConfirmation() const override;
  bool CanDelete() const override { return SelectedItemClassId() != -1; }
};

class TScheduleAutoClaimForm : public TScheduledJobForm {
  Q_OBJECT

public:
  explicit TScheduleAutoClaimForm(QWidget *owner = nullptr);

  void SyncWithDb() override;

  QComboBox *ClaimTypeCombo;
  QLabel *InstitutionLabel;

protected:
  QString Command() const override;
  QString Arguments() const override;
  QString DeleteConfirmation() const override;
};

class TScheduleItemStatusMonitorForm : public TScheduledJobForm {
  Q_OBJECT

public:
  explicit TScheduleItemStatusMonitorForm(QWidget *owner = nullptr);
  ~TScheduleItemStatusMonitorForm() override;

  void SyncWithDb() override;
  void ScheduleBtnClick() override;

  QComboBox *UserCombo;

protected:
  QString Command() const override;
  QString Arguments() const override;
  QString DeleteConfirmation() const override;

private:
  std::unique_ptr<scheduling::TUserList> FUsers;
};

class TScheduleCancelExpiredStackRequestsForm : public TScheduledJobForm {
  Q_OBJECT

public:
  explicit TScheduleCancelExpiredStackRequestsForm(QWidget *owner = nullptr);

  void SyncWithDb() override;
  void Refresh() override;
  void ScheduleBtnClick() override;

  QLineEdit *UserEdit;
  QComboBox *LocationCombo;
  QLineEdit *ReportEdit;

  // The arguments the controls make: " -u" user, " -l" location id, " -r" report file.
  QString ControlArguments() const;

protected:
  QString Command() const override;
  QString Arguments() const override { return QString(); }
  QString DeleteConfirmation() const override;

private:
  void showArguments(const QString &arguments);
};
