/*
 * Shows the timing of one server job in a modal dialog and stores it on OK.
 * ScheduleJobWithArguments creates the dialog, names the job with SetJob, fills the controls with
 * LoadJob and runs it. LoadJob keeps two things for the save: the rows of the command as read in
 * FRowsRead, and the job's values in FScheduleInformation. SaveJob copies the controls into that
 * same FScheduleInformation and saves it through FRowsRead, so SetJob, LoadJob and SaveJob have to
 * run in this order.
 */
#include "calendar/SchedulingForm.h"

#include "core/DialogFactory.h"
#include "core/JobScheduleServices.h"
#include "core/MainDataModule.h"
#include "core/MainWindowServices.h"
#include "core/QueryHelpers.h"
#include "core/RowsRead.h"
#include "core/SafeOracleQuery.h"
#include "core/SaveScope.h"
#include "foundation/Translator.h"
#include "platform/oracle/Session.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Components.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/DialogChrome.h"
#include "platform/ui/TextLimit.h"

#include <QAbstractSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {

// Hands the object back so that a help context can be set inside the constructor's initializer
// list.
template <class T> T *helped(T *object, int context)
{
  ui::SetHelpContext(object, context);
  return object;
}

// Shared by the currency update and the alternate one, which differ in their arguments; jobCaption
// tells them apart, while LoadJob goes by the command alone.
const QString currencyCommand = QStringLiteral("Pellmor.exe");

// A job whose arguments name a record (the automatic check-ins' item class, the item status
// monitor's staff user, the location of the cancelling of expired stack requests) is stored only
// while the record is: its dialog offers what it read when it opened, so the record is read again in
// the save's unit, under the write lock. Another workstation deleted it: changed elsewhere.
void refuseUnlessNamedStored(TOracleSession *session, const QString &command, const QString &arguments)
{
  // The query runs in the session of the save, so it sees the data of the same transaction that
  // then writes the job.
  TSafeOracleQuery query;
  UseSession(query, session);
  if (command == JobCommand::AutoCheckins) {
    // The arguments of this job are the bare item class id; text that is no number becomes 0 and
    // is looked up as such.
    SetStatement(query, QStringLiteral("select count(*) from ITEM_CLASS where ITEM_CLASS_ID = :ItemClass"),
                 {{"ItemClass", arguments.toInt()}});
  } else if (command.startsWith(JobCommand::ItemStatusMonitor)) {
    // The option is put before each stored name and the result compared with the whole arguments,
    // so the name need not be cut out of them. A user who is stored but no longer active counts as
    // missing.
    SetStatement(
        query,
        QStringLiteral("select count(*) from USERS where ACTIVE = 1 and :Option || USER_NAME = :Arguments"),
        {{"Option", JobCommand::ItemStatusMonitorUser}, {"Arguments", arguments}});
  } else if (command == JobCommand::CancelExpiredStackRequests) {
    // The location follows " -l" up to the next option; none chosen names none.
    static const QRegularExpression location(QStringLiteral(" -l([0-9]+)(?= -|$)"));
    // The lookahead wants the digits to end at the next option or at the end of the text: " -l12
    // -rout.txt" gives 12, " -l12x" gives no match. Without a match the job is stored unchecked.
    const QRegularExpressionMatch named = location.match(arguments);
    if (!named.hasMatch())
      return;
    SetStatement(query, QStringLiteral("select count(*) from LOCATION where LOCATION_ID = :LocationId"),
                 {{"LocationId", named.captured(1).toInt()}});
  } else {
    // The arguments of other commands name no record that could have been deleted.
    return;
  }
  // A count yields one row even when nothing matches, so the field can be read without testing for
  // the end of the rows.
  query.Execute();
  if (query.FieldAsInteger(0) == 0)
    throw EChangedElsewhere();
}

QTime timeOf(TDateTime value)
{
  // Drops the date part, which the time controls do not show.
  return TDateTimeToQDateTime(value).time();
}

TDateTime timeOfDay(const QTime &time)
{
  // A TDateTime counts days, so a time is a fraction of one: 06:00 is 21,600,000 ms of 86,400,000,
  // which gives 0.25.
  return double(time.msecsSinceStartOfDay()) / MSecsPerDay;
}

TDateTime dateOf(const QDate &date)
{
  // Midnight of the date, a whole number of days; adding timeOfDay gives the full moment.
  return EncodeDate(date.year(), date.month(), date.day());
}

// An edit with arrows beside its text, one control: the arrows step the number shown within their
// range, and a number typed is taken as typed (its check comes with OK).
class TEditWithArrows final : public QAbstractSpinBox {
public:
  // The edit has to exist already, and it becomes a child of this control. In TSchedulingForm that
  // rests on TriesBeforeNotifyEdit being declared before TriesBeforeNotificationUpDown.
  TEditWithArrows(QWidget *parent, QLineEdit *edit, int minimum, int maximum)
      : QAbstractSpinBox(parent), FMinimum(minimum), FMaximum(maximum)
  {
    setLineEdit(edit);
  }

  void stepBy(int steps) override
  {
    // The sum is clamped, not the number typed: with the range 0 to 10000, one step down from a
    // typed 20000 gives 10000, not 19999. From an empty text one step up gives 1.
    lineEdit()->setText(QString::number(std::clamp<qint64>(shown() + steps, FMinimum, FMaximum)));
    lineEdit()->selectAll();
  }

protected:
  // Each arrow is judged against its own limit only, so a number typed beyond the range can still
  // be stepped back into it.
  StepEnabled stepEnabled() const override
  {
    StepEnabled enabled = StepNone;
    if (shown() < FMaximum)
      enabled |= StepUpEnabled;
    if (shown() > FMinimum)
      enabled |= StepDownEnabled;
    return enabled;
  }

private:
  // The number shown, the least of the range where the text is none.
  qint64 shown() const
  {
    // The flag separates a real 0 from text that cannot be read, such as an empty edit or a number
    // too large for 64 bits.
    bool number = false;
    const qint64 value = lineEdit()->text().trimmed().toLongLong(&number);
    return number ? value : FMinimum;
  }

  const int FMinimum;
  const int FMaximum;
};

} // namespace

// Members are initialized in the order the header declares them, whatever the order here. The
// group boxes serve as parents of the controls inside them, so each must stay declared before its
// pickers, check boxes or edits.
TSchedulingForm::TSchedulingForm(QWidget *owner)
    : TQuarnellForm(owner),
      ProcessLabel(ui::Named(new QLabel(QStringLiteral("Scheduling:"), this), "ProcessLabel")),
      ProcessNameLabel(ui::Named(new QLabel(this), "ProcessNameLabel")),
      StartTimeEdit(helped(ui::Named(new ui::TTimeEdit(this), "StartTimeEdit"), 1745)),
      StartDatePicker(helped(ui::Named(new ui::TDateEdit(this), "StartDatePicker"), 1746)),
      IntervalEdit(helped(ui::Named(new QLineEdit(this), "IntervalEdit"), 1747)),
      IntervalCombo(helped(ui::Named(new QComboBox(this), "IntervalCombo"), 1747)),
      IntervalGroupBox(helped(
          ui::Named(new QGroupBox(QStringLiteral("Between the hours of:"), this), "IntervalGroupBox"), 1748)),
      IntervalStartPicker(ui::Named(new ui::TTimeEdit(IntervalGroupBox), "IntervalStartPicker")),
      AndLabel(ui::Named(new QLabel(QStringLiteral("and"), IntervalGroupBox), "AndLabel")),
      IntervalEndPicker(ui::Named(new ui::TTimeEdit(IntervalGroupBox), "IntervalEndPicker")),
      StartGroupBox(helped(ui::Named(new QGroupBox(QStringLiteral("On"), this), "StartGroupBox"), 1749)),
      MondayCheckBox(ui::Named(new QCheckBox(QStringLiteral("Monday"), StartGroupBox), "MondayCheckBox")),
      TuesdayCheckBox(ui::Named(new QCheckBox(QStringLiteral("Tuesday"), StartGroupBox), "TuesdayCheckBox")),
      WednesdayCheckBox(
          ui::Named(new QCheckBox(QStringLiteral("Wednesday"), StartGroupBox), "WednesdayCheckBox")),
      ThursdayCheckBox(
          ui::Named(new QCheckBox(QStringLiteral("Thursday"), StartGroupBox), "ThursdayCheckBox")),
      FridayCheckBox(ui::Named(new QCheckBox(QStringLiteral("Friday"), StartGroupBox), "FridayCheckBox")),
      SaturdayCheckBox(
          ui::Named(new QCheckBox(QStringLiteral("Saturday"), StartGroupBox), "SaturdayCheckBox")),
      SundayCheckBox(ui::Named(new QCheckBox(QStringLiteral("Sunday"), StartGroupBox), "SundayCheckBox")),
      NotificationGroup(ui::Named(new QGroupBox(QStringLiteral("Notification"), this), "NotificationGroup")),
      TriesBeforeNotifyEdit(
          helped(ui::Named(new QLineEdit(NotificationGroup), "TriesBeforeNotifyEdit"), 1750)),
      TriesBeforeNotificationUpDown(
          ui::Named(new TEditWithArrows(NotificationGroup, TriesBeforeNotifyEdit, 0, 10000),
                    "TriesBeforeNotificationUpDown")),
      EmailEdit(helped(ui::Named(new QLineEdit(NotificationGroup), "EmailEdit"), 1751)),
      CurrencyFileLabel(
          ui::Named(new QLabel(QStringLiteral("Currency File Path:"), this), "CurrencyFileLabel")),
      CurrencyFileEdit(helped(ui::Named(new QLineEdit(this), "CurrencyFileEdit"), 1822)),
      OKButton(ui::Button(this, "OKButton", QStringLiteral("OK"), ui::TButtonKind::Default,
                          [this] { OKButtonClick(); })),
      CancelButton(ui::Button(this, "CancelButton", QStringLiteral("Cancel"), ui::TButtonKind::Cancel)),
      CurrencyUpdate(
          new TMessageString(QStringLiteral("CurrencyUpdate"), QStringLiteral("Currency Update"), this)),
      AltCurrencyUpdate(new TMessageString(QStringLiteral("AltCurrencyUpdate"),
                                           QStringLiteral("Alternate Currency Update"), this)),
      ItemStatusMonitor(new TMessageString(QStringLiteral("ItemStatusMonitor"),
                                           QStringLiteral("Item Status Monitor"), this)),
      AutoClaim(new TMessageString(QStringLiteral("AutoClaim"), QStringLiteral("Auto Claim"), this)),
      StackRequestPrinter(new TMessageString(QStringLiteral("StackRequestPrinter"),
                                             QStringLiteral("Stack Request Printer"), this)),
      CancelExpiredStackRequests(new TMessageString(QStringLiteral("CancelExpiredStackRequests"),
                                                    QStringLiteral("Cancel Expired Stack Requests"), this)),
      BlacklistCaption(new TMessageString(QStringLiteral("BlacklistCaption"),
                                          QStringLiteral("Generate Patron Blacklist"), this)),
      WhitelistCaption(new TMessageString(QStringLiteral("WhitelistCaption"),
                                          QStringLiteral("Generate Patron Whitelist"), this)),
      BlockpatCaption(new TMessageString(QStringLiteral("BlockpatCaption"),
                                         QStringLiteral("Generate Patron Block File"), this)),
      AutoCheckinCaption(new TMessageString(QStringLiteral("AutoCheckinCaption"),
                                            QStringLiteral("Automatic Check-ins"), this)),
      InvalidJobType(
          new TMessageString(QStringLiteral("InvalidJobType"), QStringLiteral("Invalid Job Type"), this)),
      FRowsRead(new TRowsRead(this))
{
  SetName(QStringLiteral("SchedulingForm"));
  SetCaption(QStringLiteral("Scheduler"));
  LimitToColumn(EmailEdit, "JOB_SCHEDULE", "EMAIL_ADDRESS");
  SetHelpContext(1744);
  setSizeGripEnabled(false);

  StartDatePicker->setCalendarPopup(true);
  // The position of an entry is the unit itself: LoadJob sets the index from the stored units and
  // SaveJob stores the index. Reordering the entries or inserting one would change the meaning of
  // jobs already stored.
  IntervalCombo->addItems(
      {QStringLiteral("Minutes"), QStringLiteral("Hours"), QStringLiteral("Days"), QStringLiteral("Weeks")});
  // Connected after the filling, because the first entry added to an empty combo moves its index
  // from -1 to 0 and would already report a change.
  ui::OnEvent(IntervalCombo, &QComboBox::currentIndexChanged, this, [this] { UpdateControlsForUnits(); });

  auto *layout = new QVBoxLayout(this);
  auto *process = new QHBoxLayout;
  process->addWidget(ProcessLabel);
  process->addWidget(ProcessNameLabel, 1);
  layout->addLayout(process);
  auto *start = new QGridLayout;
  start->addWidget(new QLabel(QStringLiteral("Start Time:"), this), 0, 0);
  start->addWidget(StartTimeEdit, 0, 1);
  start->addWidget(StartDatePicker, 0, 2);
  start->addWidget(new QLabel(QStringLiteral("Every:"), this), 1, 0);
  start->addWidget(IntervalEdit, 1, 1);
  start->addWidget(IntervalCombo, 1, 2);
  layout->addLayout(start);
  auto *window = new QHBoxLayout(IntervalGroupBox);
  window->addWidget(IntervalStartPicker);
  window->addWidget(AndLabel);
  window->addWidget(IntervalEndPicker);
  layout->addWidget(IntervalGroupBox);
  auto *days = new QGridLayout(StartGroupBox);
  // Four boxes to a row: Monday to Thursday fill the first, Friday to Sunday the second. Saturday,
  // at index 5, lands in row 1, column 1.
  const QList<QCheckBox *> boxes = dayBoxes();
  for (int i = 0; i < boxes.size(); ++i)
    days->addWidget(boxes[i], i / 4, i % 4);
  layout->addWidget(StartGroupBox);
  auto *notification = new QGridLayout(NotificationGroup);
  notification->addWidget(new QLabel(QStringLiteral("Tries Before Library Notification:"), NotificationGroup),
                          0, 0);
  // The control with the arrows goes into the layout, not TriesBeforeNotifyEdit, which lies inside
  // it.
  notification->addWidget(TriesBeforeNotificationUpDown, 0, 1, 1, 2);
  notification->addWidget(new QLabel(QStringLiteral("Email:"), NotificationGroup), 1, 0);
  notification->addWidget(EmailEdit, 1, 1, 1, 2);
  layout->addWidget(NotificationGroup);
  layout->addWidget(CurrencyFileLabel);
  layout->addWidget(CurrencyFileEdit);
  auto *buttons = ui::ButtonRow({OKButton, CancelButton});
  layout->addLayout(buttons);
  // The dialog follows the size its layout asks for, so it closes up when LoadJob hides the
  // currency file controls.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

TSchedulingForm::~TSchedulingForm() = default;

// Monday first; LoadJob pairs these boxes by index with its own array of day values, so both
// orders must change together.
QList<QCheckBox *> TSchedulingForm::dayBoxes() const
{
  return {MondayCheckBox, TuesdayCheckBox,  WednesdayCheckBox, ThursdayCheckBox,
          FridayCheckBox, SaturdayCheckBox, SundayCheckBox};
}

// For jobs whose stored arguments are also the ones they are looked up by.
void TSchedulingForm::ScheduleJob(const QString &command, const QString &arguments)
{
  ScheduleJobWithArguments(command, arguments, arguments);
}

void TSchedulingForm::ScheduleJobWithArguments(const QString &command, const QString &lookupArguments,
                                               const QString &commandArguments)
{
  // Without main window services the dialog has no owner, and without the main data module it gets
  // a null session.
  QWidget *owner = MainWindowServices ? MainWindowServices->Window() : nullptr;
  TForm *form = CreateDialog(owner, MainDM ? MainDM->MainSession : nullptr, FormClassOf<TSchedulingForm>());
  // The cast holds because the class handed to CreateDialog is TSchedulingForm.
  auto *scheduler = static_cast<TSchedulingForm *>(form);
  // LoadJob needs the job set before it. UpdateControlsForUnits is called explicitly because
  // setting the combo to the index it already has, such as 0 for minutes, reports no change. An
  // exception frees the dialog before it goes on to the caller.
  try {
    scheduler->SetJob(command, lookupArguments, commandArguments);
    scheduler->LoadJob();
    scheduler->UpdateControlsForUnits();
    scheduler->ShowModal();
  } catch (...) {
    scheduler->Free();
    throw;
  }
  scheduler->Free();
}

void TSchedulingForm::SetJob(const QString &command, const QString &lookupArguments,
                             const QString &commandArguments)
{
  // Only remembers the job; the controls keep their contents until LoadJob runs.
  FCommand = command;
  FLookupArguments = lookupArguments;
  FCommandArguments = commandArguments;
}

TMessageString *TSchedulingForm::jobCaption(bool &currencyJob) const
{
  // Set only for the two argument forms below. The currency command with other arguments ends as
  // InvalidJobType, and LoadJob then hides the file controls although it still creates a
  // TCurrencyRateUpdater.
  currencyJob = false;
  if (FCommand == currencyCommand && FCommandArguments.isEmpty()) {
    currencyJob = true;
    return CurrencyUpdate;
  }
  if (FCommand == currencyCommand && FCommandArguments == QStringLiteral("-a")) {
    currencyJob = true;
    return AltCurrencyUpdate;
  }
  // Compared by its beginning, since this command goes on after the option. The commands in the
  // table below must match whole, including the trailing blank of the automatic check-ins.
  if (FCommand.startsWith(QStringLiteral("Ostrabel.exe -i ")))
    return ItemStatusMonitor;
  const std::pair<const char *, TMessageString *> exact[] = {{"Fennick.exe", AutoClaim},
                                                             {"Kindrel.exe", StackRequestPrinter},
                                                             {"Vorrigan.exe", CancelExpiredStackRequests},
                                                             {"Quistel.sh", BlacklistCaption},
                                                             {"Dorrasin.sh", WhitelistCaption},
                                                             {"Drimmle.exe ptrnblok", BlockpatCaption},
                                                             {"Tamblet.exe -i ", AutoCheckinCaption}};
  for (const auto &[command, caption] : exact)
    if (FCommand == QLatin1String(command))
      return caption;
  return InvalidJobType;
}

void TSchedulingForm::SyncWithDb()
{
  // A refresh can come before SetJob has named a job; there is nothing to look up then.
  if (FCommand.isEmpty())
    return;
  LoadJob();
  UpdateControlsForUnits();
}

void TSchedulingForm::LoadJob()
{
  // The select goes by the command without the lookup arguments, so other jobs of the same
  // command, such as check-ins of another item class, are among the rows read.
  FRowsRead->SetSelects({{QStringLiteral("JOB_SCHEDULE"),
                          QStringLiteral("select * from job_schedule where command = :Command"),
                          {{"Command", FCommand}}}});
  // Read before the lookup below: a change stored between the two then differs from the rows held
  // here. In the other order it would count as read without having been shown.
  FRowsRead->Read(GetSession());
  bool currencyJob = false;
  ProcessNameLabel->setText(TStringTranslator::TranslateFormMessage(this, jobCaption(currencyJob)));
  if (FCommand == currencyCommand) {
    // The file is asked for while the pointer still has the derived type; after the move only
    // TScheduleInformation is known and updater is empty.
    auto updater = std::make_unique<TCurrencyRateUpdater>(GetSession(), FCommand, FLookupArguments);
    CurrencyFileEdit->setText(updater->GetCurrencyFile());
    FScheduleInformation = std::move(updater);
  } else {
    FScheduleInformation = std::make_unique<TScheduleInformation>(GetSession(), FCommand, FLookupArguments);
  }
  const TScheduleInformation &job = *FScheduleInformation;
  StartTimeEdit->setTime(timeOf(job.GetNextRun()));
  StartDatePicker->setDate(TDateTimeToQDateTime(job.GetNextRun()).date());
  IntervalEdit->setText(QString::number(job.GetInterval()));
  IntervalCombo->setCurrentIndex(job.GetIntervalUnits());
  IntervalStartPicker->setTime(timeOf(job.GetInclusionStartTime()));
  IntervalEndPicker->setTime(timeOf(job.GetInclusionStopTime()));
  // In the order of dayBoxes, Monday to Sunday.
  const bool days[] = {job.GetMonday(), job.GetTuesday(),  job.GetWednesday(), job.GetThursday(),
                       job.GetFriday(), job.GetSaturday(), job.GetSunday()};
  const QList<QCheckBox *> boxes = dayBoxes();
  for (int i = 0; i < boxes.size(); ++i)
    boxes[i]->setChecked(days[i]);
  // The edit shows the stored number whole; its arrows step from it within their range.
  TriesBeforeNotifyEdit->setText(QString::number(job.GetTriesBeforeNotify()));
  EmailEdit->setText(job.GetEmailAddress());
  // The hiding also steers the save: SaveJob adds the file option only while CurrencyFileEdit is
  // not hidden.
  if (!currencyJob) {
    CurrencyFileLabel->hide();
    CurrencyFileEdit->hide();
  }
}

void TSchedulingForm::UpdateControlsForUnits()
{
  // True for minutes and hours, when the job can run several times a day. Disabling leaves times
  // and check marks as they are, and SaveJob stores them for days and weeks too.
  const bool daily = IntervalCombo->currentIndex() == suMinutes || IntervalCombo->currentIndex() == suHours;
  for (QWidget *control : {static_cast<QWidget *>(IntervalStartPicker), static_cast<QWidget *>(AndLabel),
                           static_cast<QWidget *>(IntervalEndPicker), static_cast<QWidget *>(StartGroupBox)})
    control->setEnabled(daily);
  for (QCheckBox *box : dayBoxes())
    box->setEnabled(daily);
}

bool TSchedulingForm::SaveJob()
{
  // FScheduleInformation must have been created by LoadJob. Both numbers are parsed before the
  // first setter, so refused text leaves the job object untouched.
  qint64 interval = 0;
  qint64 tries = 0;
  // A text that is no whole number is refused before anything is written; the dialog stays open.
  for (const auto &[edit, value] :
       {std::pair{IntervalEdit, &interval}, std::pair{TriesBeforeNotifyEdit, &tries}})
    if (!TryStrToInt64(edit->text(), *value)) {
      // The interval is tested first, so with two bad texts only that one is reported and gets the
      // focus.
      MessageDlg(QStringLiteral("'%1' is not a valid integer value").arg(edit->text()), mtError, mbOK, 0);
      edit->setFocus();
      return false;
    }
  TScheduleInformation &job = *FScheduleInformation;
  // Whole days plus a fraction: a start at 18:00 is the chosen date plus 0.75.
  job.SetNextRun(dateOf(StartDatePicker->date()) + timeOfDay(StartTimeEdit->time()));
  job.SetInterval(interval);
  job.SetIntervalUnits(IntervalCombo->currentIndex());
  // Today's date only fills the date part; LoadJob shows just the time of day of both limits.
  job.SetInclusionStartTime(Date() + timeOfDay(IntervalStartPicker->time()));
  job.SetInclusionStopTime(Date() + timeOfDay(IntervalEndPicker->time()));
  job.SetMonday(MondayCheckBox->isChecked());
  job.SetTuesday(TuesdayCheckBox->isChecked());
  job.SetWednesday(WednesdayCheckBox->isChecked());
  job.SetThursday(ThursdayCheckBox->isChecked());
  job.SetFriday(FridayCheckBox->isChecked());
  job.SetSaturday(SaturdayCheckBox->isChecked());
  job.SetSunday(SundayCheckBox->isChecked());
  job.SetTriesBeforeNotify(tries);
  job.SetEmailAddress(EmailEdit->text());
  job.SetCommand(FCommand);
  // Kept apart from the arguments written below, so the job is still found by its old key when a
  // file option is added to the row.
  job.LookupArguments = FLookupArguments;
  // The file option is added to the arguments of this save only, so a second OK after a failed
  // one does not add it twice.
  QString arguments = FCommandArguments;
  // isVisibleTo asks whether the edit itself is hidden, not whether the dialog is on screen. With
  // the arguments "-a" and the file "rates.txt" the row gets "-a -frates.txt".
  if (CurrencyFileEdit->isVisibleTo(this) && !CurrencyFileEdit->text().isEmpty())
    arguments += QStringLiteral(" -f") + CurrencyFileEdit->text().trimmed();
  job.SetCommandArguments(arguments);
  return RunSave(
      [&](TSaveScope &scope) {
        FRowsRead->Write(scope, [&] {
          // Runs ahead of job.Save, so its exception leaves before the job is written. It gets the
          // arguments as they will be stored.
          refuseUnlessNamedStored(scope.Session(), FCommand, arguments);
          job.Save(GetSession());
        });
      },
      {});
}

void TSchedulingForm::OKButtonClick()
{
  // After a failed save no result is set, so the dialog stays open for another try.
  if (SaveJob())
    SetModalResult(mrOk);
}
