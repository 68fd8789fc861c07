/*
 * Dialogs that show one stored job of the schedule and let the user schedule or unschedule it. The
 * base form does the work through two texts its derived forms supply, the job's command and its
 * arguments: Refresh looks the job up by them, shows its description and keeps the rows as read,
 * and Unschedule deletes the job only while those rows are still stored unchanged. Derived forms
 * build the two texts from their controls, so a new choice in a control means another job and
 * another Refresh. SyncWithDb refills the choices from the database first and ends in, or
 * includes, that Refresh. The form for expired stack requests goes the other way and fills its
 * controls from the arguments of the job it found.
 */
#include "calendar/ScheduledJobs.h"

#include "calendar/ScheduleInformation.h"
#include "calendar/SchedulingForm.h"
#include "core/ItemClassServices.h"
#include "core/JobScheduleServices.h"
#include "core/MainDataModule.h"
#include "core/QueryHelpers.h"
#include "core/SafeOracleQuery.h"
#include "foundation/StdTypedList.h"
#include "foundation/Translator.h"
#include "global/LocationManager.h"
#include "platform/oracle/Session.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/BulkFill.h"
#include "platform/ui/Components.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>

namespace {

TButton *button(QWidget *parent, const char *name, const QString &caption)
{
  return ui::Named(new TButton(caption, parent), name);
}

// Gives 0 when there is no main data module; the queries and job arguments built from it then
// carry institution 0.
int institutionId()
{
  return MainDM ? MainDM->InstitutionId : 0;
}

// Active users only, taken by the institution of their login location and sorted by name without
// regard to case.
const QString userListSql = QStringLiteral(
    " select USER_ID, USER_NAME from USERS where ACTIVE = 1  and LOGIN_LOCATION  in (select LOCATION_ID "
    "from LOCATION where INSTITUTION_ID =  :InstitutionId) order by Upper(USER_NAME) ");

} // namespace

namespace scheduling {

// Reads the users once, on construction; the list does not follow later changes in the database,
// so a form that wants fresh names makes a new one.
TUserList::TUserList(TOracleSession *session, int institutionId)
{
  TSafeOracleQuery query;
  UseSession(query, session);
  SetStatement(query, userListSql, {{"InstitutionId", institutionId}});
  for (query.Execute(); !query.Eof(); query.Next())
    FUsers.push_back({query.FieldAsInteger("USER_ID"), query.FieldAsString("USER_NAME")});
}

// Replaces what the combo held. Each entry shows the user's name and carries the user id as its
// data, in the order of the query.
void TUserList::GetUserNames(QComboBox *strings) const
{
  strings->clear();
  for (const TUser &user : FUsers)
    strings->addItem(user.UserName, user.UserId);
}

} // namespace scheduling

// ---------------------------------------------------------------------------------------------

TScheduledJobForm::TScheduledJobForm(QWidget *owner, const QString &unscheduleCaption)
    : TQuarnellForm(owner), ScheduleMemo(ui::Named(new QPlainTextEdit(this), "ScheduleMemo")),
      ScheduleBtn(button(this, "ScheduleBtn", QStringLiteral("Schedule"))),
      UnScheduleBtn(button(this, "UnScheduleBtn", unscheduleCaption)),
      CloseBtn(button(this, "CloseBtn", QStringLiteral("Close"))), Body(new QVBoxLayout)
{
  ScheduleMemo->setFocusPolicy(Qt::NoFocus);
  ScheduleBtn->SetOnClick([this] { ScheduleBtnClick(); });
  UnScheduleBtn->SetOnClick([this] { UnScheduleBtnClick(); });
  CloseBtn->SetModalResult(mrCancel);
  CloseBtn->SetCancel(true);

  auto *layout = new QVBoxLayout(this);
  layout->addLayout(Body);
  layout->addWidget(ScheduleMemo, 1);
  auto *buttons = new QHBoxLayout;
  buttons->addWidget(ScheduleBtn);
  buttons->addWidget(UnScheduleBtn);
  buttons->addStretch();
  buttons->addWidget(CloseBtn);
  layout->addLayout(buttons);
}

// Keeps the rows of the job as they are stored now; UnScheduleBtnClick compares the database with
// them before it deletes. It must run whenever the job shown changes, or the comparison would be
// made with the rows of another job.
void TScheduledJobForm::ReadJobRows()
{
  FJobRows->SetSelects({TScheduleInformation::RowsOf(Command(), Arguments())});
  FJobRows->Read(GetSession());
}

// Shows the job the current Command and Arguments stand for. The rows are kept before the job is
// looked up for display: a change that falls between the two reads leaves the kept rows older than
// the text, so Unschedule refuses. In the reverse order the kept rows would be newer than the
// text, and a change the user never saw could be deleted.
void TScheduledJobForm::Refresh()
{
  ReadJobRows();
  TScheduleInformation information(GetSession(), Command(), Arguments());
  // A job id of 0 marks the new job with defaults that the lookup gives when no row matches.
  const bool scheduled = information.GetJobId() != 0;
  ScheduleMemo->setPlainText(scheduled ? ScheduleText(information) : NotScheduledText());
  UnScheduleBtn->setEnabled(scheduled);
}

// Refreshes whatever the outcome of the scheduling dialog, since the job may have been added,
// changed or left as it was.
void TScheduledJobForm::ScheduleBtnClick()
{
  TSchedulingForm::ScheduleJob(Command(), Arguments());
  Refresh();
}

// Nothing is deleted unless the user confirms and CanDelete agrees, in that order. The refresh at
// the end runs after a refusal or a No as well.
void TScheduledJobForm::UnScheduleBtnClick()
{
  // A schedule another workstation changed or made again since the dialog showed it is not
  // deleted: the refusal is told and the refresh shows the job as stored.
  if (MessageDlg(DeleteConfirmation(), mtConfirmation, mbYesNo, 0) == mrYes && CanDelete())
    RunSave(
        [this](TSaveScope &scope) {
          // The comparison comes directly before the delete, within the same save; the exception
          // leaves the function before Delete is reached.
          if (!FJobRows->StoredAsRead(scope.Session(), QStringLiteral("COMMAND"), Command()))
            throw EChangedElsewhere();
          // The job is looked up again by the same command and arguments, because Delete picks its
          // rows by the arguments of that lookup. With empty arguments it removes every row of the
          // command, so a form must not get here with its choice still unmade.
          TScheduleInformation information(GetSession(), Command(), Arguments());
          information.Delete(GetSession());
        },
        {});
  Refresh();
}

// By default the description is shown as the job holds it; forms that want it in the current
// language override this with TranslatedDescription, and NotScheduledText with
// TranslatedNotScheduled.
QString TScheduledJobForm::ScheduleText(TScheduleInformation &information) const
{
  return information.GetDescription();
}

QString TScheduledJobForm::NotScheduledText() const
{
  return QStringLiteral("Not Scheduled");
}

QString TScheduledJobForm::TranslatedDescription(TScheduleInformation &information) const
{
  return TSchedulerDataModule::Instance()->GetScheduleDescription(information);
}

QString TScheduledJobForm::TranslatedNotScheduled() const
{
  TSchedulerDataModule *module = TSchedulerDataModule::Instance();
  return module->Text(module->NotScheduledString);
}

// ---------------------------------------------------------------------------------------------

TScheduleCircBackupProcessesForm::TScheduleCircBackupProcessesForm(QWidget *owner)
    : TScheduledJobForm(owner, QStringLiteral("Un-Schedule")),
      ScheduleBlackListCaption(new TMessageString(QStringLiteral("ScheduleBlackListCaption"),
                                                  QStringLiteral("Blacklist Generation"), this)),
      ScheduleWhiteListCaption(new TMessageString(QStringLiteral("ScheduleWhiteListCaption"),
                                                  QStringLiteral("Whitelist Generation"), this)),
      ScheduleBlockPatCaption(
          new TMessageString(QStringLiteral("ScheduleBlockPatCaption"), QStringLiteral("BlockPat"), this)),
      DeleteScheduleConfirmation(new TMessageString(
          QStringLiteral("DeleteScheduleConfirmation"),
          QStringLiteral("Are you sure you want to delete this previously scheduled process?"), this))
{
  SetName(QStringLiteral("ScheduleCircBackupProcessesForm"));
}

// Makes the form serve one of three processes, numbered from 1. Kind 2 takes kinds[1]: the command
// Dorrasin.sh, the whitelist caption and the help contexts 676 for the form, 677 for Unschedule
// and 678 for Schedule. Any other number returns early and leaves the command, the caption and the
// display as they were.
void TScheduleCircBackupProcessesForm::SetProcess(int kind)
{
  struct TKind {
    const char *Command;
    TMessageString *Caption;
    int Form, Unschedule, Schedule;
  };
  // The three numbers follow the field order of TKind: form, then Unschedule, then Schedule. A new
  // row also needs the upper bound in the check below raised.
  const TKind kinds[] = {{"Quistel.sh", ScheduleBlackListCaption, 670, 671, 672},
                         {"Dorrasin.sh", ScheduleWhiteListCaption, 676, 677, 678},
                         {"Drimmle.exe ptrnblok", ScheduleBlockPatCaption, 673, 674, 675}};
  if (kind < 1 || kind > 3)
    return;
  const TKind &chosen = kinds[kind - 1];
  FKind = kind;
  FCommand = QString::fromLatin1(chosen.Command);
  SetCaption(TStringTranslator::TranslateFormMessage(this, chosen.Caption));
  SetHelpContext(chosen.Form);
  ui::SetHelpContext(UnScheduleBtn, chosen.Unschedule);
  ui::SetHelpContext(ScheduleBtn, chosen.Schedule);
  // Comes last, because the lookup needs the command set above.
  Refresh();
}

QString TScheduleCircBackupProcessesForm::ScheduleText(TScheduleInformation &information) const
{
  return TranslatedDescription(information);
}

QString TScheduleCircBackupProcessesForm::NotScheduledText() const
{
  return TranslatedNotScheduled();
}

QString TScheduleCircBackupProcessesForm::DeleteConfirmation() const
{
  return TStringTranslator::TranslateFormMessage(this, DeleteScheduleConfirmation);
}

// ---------------------------------------------------------------------------------------------

TAutoCheckinsForm::TAutoCheckinsForm(QWidget *owner)
    : TScheduledJobForm(owner, QStringLiteral("Unschedule")),
      ItemClassListBox(ui::Named(new QListWidget(this), "ItemClassListBox")),
      SelectItemClass(new TMessageString(QStringLiteral("SelectItemClass"),
                                         QStringLiteral("Please select an item class."), this)),
      DeleteConfirm(new TMessageString(
          QStringLiteral("DeleteConfirm"),
          QStringLiteral("Are you sure you want to delete this schedule for Automatic Check-ins?"), this))
{
  SetName(QStringLiteral("AutoCheckinsForm"));
  SetCaption(QStringLiteral("Schedule Automatic Check-ins"));
  SetHelpContext(719);
  ScheduleMemo->setReadOnly(true);
  ui::SetHelpContext(ItemClassListBox, 720);
  ui::SetHelpContext(ScheduleMemo, 721);
  ui::SetHelpContext(UnScheduleBtn, 722);
  ui::SetHelpContext(ScheduleBtn, 723);
  ui::SetHelpContext(CloseBtn, 724);
  Body->addWidget(ui::Named(new QLabel(QStringLiteral("Item Classes:"), this), "ItemClassLabel"));
  Body->addWidget(ItemClassListBox);
  // The selection, by mouse or keys, decides the class the memo and the buttons are for.
  ui::OnEvent(ItemClassListBox, &QListWidget::itemSelectionChanged, this, [this] { Refresh(); });
}

// Refills the class list and shows the job of the class still selected. If that class is no longer
// in the list, nothing is selected, and Refresh clears the memo and disables Unschedule.
void TAutoCheckinsForm::SyncWithDb()
{
  // Read again (Unschedule refused over a job changed elsewhere): the class chosen stays chosen.
  const int selected = SelectedItemClassId();
  {
    // Clearing the list and selecting an item would each signal a selection change and run Refresh
    // on a half-filled list. The blocker ends with this block, and the one Refresh after it does
    // the work.
    const QSignalBlocker quiet(ItemClassListBox);
    ItemClassListBox->clear();
    for (const TItemClassEntry &itemClass : Service<IItemClassNames>().GetItemClasses(institutionId())) {
      // Giving the list box as parent adds the item at once; it has to be in the list before
      // setSelected can have an effect.
      auto *item = new QListWidgetItem(itemClass.Name, ItemClassListBox);
      item->setData(Qt::UserRole, itemClass.Id);
      item->setSelected(itemClass.Id == selected);
    }
  }
  Refresh();
}

// The id of the first selected class, or -1 when none is selected; the other methods test for that
// -1.
int TAutoCheckinsForm::SelectedItemClassId() const
{
  for (int row = 0; row < ItemClassListBox->count(); ++row)
    if (ItemClassListBox->item(row)->isSelected())
      return ItemClassListBox->item(row)->data(Qt::UserRole).toInt();
  return -1;
}

// Without a class the arguments are empty, and a lookup with empty arguments accepts any row of
// the command. The base Refresh would then show some class's job as this one and enable an
// Unschedule that deletes the jobs of every class, so it is not called.
void TAutoCheckinsForm::Refresh()
{
  if (SelectedItemClassId() == -1) {
    ScheduleMemo->clear();
    UnScheduleBtn->setEnabled(false);
    return;
  }
  TScheduledJobForm::Refresh();
}

void TAutoCheckinsForm::ScheduleBtnClick()
{
  // Keeps a job without a class from being scheduled; the user is asked to choose one and the list
  // stays as it is.
  if (SelectedItemClassId() == -1) {
    TStringTranslator::ShowFormMessage(this, SelectItemClass, mtError, mbOK, 0);
    return;
  }
  TSchedulingForm::ScheduleJob(Command(), Arguments());
  // A class another workstation deleted, whose schedule was refused, leaves the list.
  SyncWithDb();
}

QString TAutoCheckinsForm::Command() const
{
  return JobCommand::AutoCheckins;
}

// The class id as plain digits, such as "12" for class 12. This text is what tells the jobs of the
// classes apart, as they share one command.
QString TAutoCheckinsForm::Arguments() const
{
  const int id = SelectedItemClassId();
  return id == -1 ? QString() : QString::number(id);
}

QString TAutoCheckinsForm::ScheduleText(TScheduleInformation &information) const
{
  return TranslatedDescription(information);
}

QString TAutoCheckinsForm::NotScheduledText() const
{
  return TranslatedNotScheduled();
}

QString TAutoCheckinsForm::DeleteConfirmation() const
{
  return TStringTranslator::TranslateFormMessage(this, DeleteConfirm);
}

// ---------------------------------------------------------------------------------------------

TScheduleAutoClaimForm::TScheduleAutoClaimForm(QWidget *owner)
    : TScheduledJobForm(owner, QStringLiteral("Un-Schedule")),
      ClaimTypeCombo(ui::Named(new QComboBox(this), "ClaimTypeCombo")),
      InstitutionLabel(ui::Named(new QLabel(this), "InstitutionLabel"))
{
  SetName(QStringLiteral("ScheduleAutoClaimForm"));
  SetCaption(QStringLiteral("Schedule Auto Claim"));
  SetHelpContext(816);
  // The position of an entry is the number written after -t by Arguments: All is 0, Serials 1,
  // Acquisitions 2. Reordering the entries would make stored jobs show under the wrong claim type.
  ClaimTypeCombo->addItems(
      {QStringLiteral("All"), QStringLiteral("Serials"), QStringLiteral("Acquisitions")});
  ui::SetHelpContext(ClaimTypeCombo, 822);
  ui::SetHelpContext(ScheduleMemo, 823);
  ui::SetHelpContext(ScheduleBtn, 824);
  ui::SetHelpContext(UnScheduleBtn, 825);
  ui::SetHelpContext(CloseBtn, 826);
  auto *institution = new QHBoxLayout;
  institution->addWidget(ui::Named(new QLabel(QStringLiteral("Auto Claim Schedule for Institution: "), this),
                                   "AutoClaimInstitutionLabel"));
  institution->addWidget(InstitutionLabel, 1);
  Body->addLayout(institution);
  Body->addWidget(ClaimTypeCombo);
  // Connected after the entries are added: the first entry moves the index from -1 to 0, which
  // would otherwise run Refresh, and its database reads, inside the constructor.
  ui::OnEvent(ClaimTypeCombo, &QComboBox::currentIndexChanged, this, [this] { Refresh(); });
}

void TScheduleAutoClaimForm::SyncWithDb()
{
  // The combo starts on "All"; read again, it keeps the claim type chosen.
  Refresh();
  InstitutionLabel->setText(MainDM ? MainDM->InstitutionName : QString());
}

QString TScheduleAutoClaimForm::Command() const
{
  return QStringLiteral("Fennick.exe");
}

// Institution 3 with Serials chosen gives "-i 3 -t 1". The lookup compares this text with the
// stored arguments, so a change in its spacing or order would leave jobs scheduled earlier
// unfound.
QString TScheduleAutoClaimForm::Arguments() const
{
  return QStringLiteral("-i ") + QString::number(institutionId()) + QStringLiteral(" -t ") +
         QString::number(ClaimTypeCombo->currentIndex());
}

QString TScheduleAutoClaimForm::DeleteConfirmation() const
{
  return QStringLiteral("Are you sure you want to delete previously scheduled Auto Claims?");
}

// ---------------------------------------------------------------------------------------------

TScheduleItemStatusMonitorForm::TScheduleItemStatusMonitorForm(QWidget *owner)
    : TScheduledJobForm(owner, QStringLiteral("Un-Schedule")),
      UserCombo(ui::Named(new QComboBox(this), "UserCombo"))
{
  SetName(QStringLiteral("ScheduleItemStatusMonitorForm"));
  SetCaption(QStringLiteral("Item Status Monitor Schedule"));
  auto *user = new QHBoxLayout;
  user->addWidget(ui::Named(new QLabel(QStringLiteral("User:"), this), "UserLabel"));
  user->addWidget(UserCombo, 1);
  Body->addLayout(user);
  ui::OnEvent(UserCombo, &QComboBox::currentIndexChanged, this, [this] { Refresh(); });
}

TScheduleItemStatusMonitorForm::~TScheduleItemStatusMonitorForm() = default;

// Reads the users anew, restores the choice by name and shows that user's job.
void TScheduleItemStatusMonitorForm::SyncWithDb()
{
  FUsers = std::make_unique<scheduling::TUserList>(GetSession(), institutionId());
  {
    // Read again (Unschedule refused over a job changed elsewhere): the user chosen stays chosen.
    const QString chosen = UserCombo->currentText();
    // Clearing and refilling the combo moves its index several times; blocked, those moves do not
    // each look up a job, and the Refresh at the end does it once.
    const QSignalBlocker quiet(UserCombo);
    FUsers->GetUserNames(UserCombo);
    // Without a user there is no job to schedule: the entry only says so.
    if (UserCombo->count() == 0)
      UserCombo->addItem(QStringLiteral("ERROR - No Users Have Been Defined!"));
    // findText gives -1 when the earlier user is gone or on the first fill, and max turns that
    // into 0, the first entry. The combo therefore always has a current entry here.
    UserCombo->setCurrentIndex(std::max(0, UserCombo->findText(chosen)));
  }
  // With no users the combo's only entry is the error text, which Arguments would otherwise put
  // into a job as a user's name.
  ScheduleBtn->setEnabled(!FUsers->Users().empty());
  Refresh();
}

void TScheduleItemStatusMonitorForm::ScheduleBtnClick()
{
  TSchedulingForm::ScheduleJob(Command(), Arguments());
  // A user another workstation renamed or deleted, whose schedule was refused, leaves the list.
  SyncWithDb();
}

// The institution number is part of the command itself, so each institution's monitor jobs are
// looked up and deleted apart from those of the others.
QString TScheduleItemStatusMonitorForm::Command() const
{
  return JobCommand::ItemStatusMonitor + QString::number(institutionId());
}

// The job is tied to the user's name, not to the id the entry carries. After a rename, a job
// stored under the old name is not found for the new one.
QString TScheduleItemStatusMonitorForm::Arguments() const
{
  return JobCommand::ItemStatusMonitorUser + UserCombo->currentText();
}

QString TScheduleItemStatusMonitorForm::DeleteConfirmation() const
{
  return QStringLiteral("Are you sure you want to delete previously scheduled Item Status Monitor?");
}

// ---------------------------------------------------------------------------------------------

TScheduleCancelExpiredStackRequestsForm::TScheduleCancelExpiredStackRequestsForm(QWidget *owner)
    : TScheduledJobForm(owner, QStringLiteral("Un-Schedule")),
      UserEdit(ui::Named(new QLineEdit(this), "UserEdit")),
      LocationCombo(ui::Named(new QComboBox(this), "LocationCombo")),
      ReportEdit(ui::Named(new QLineEdit(this), "ReportEdit"))
{
  SetName(QStringLiteral("ScheduleCancelExpiredStackRequestsForm"));
  SetCaption(QStringLiteral("Cancel Expired Stack Requests"));
  SetHelpContext(2801);
  ui::SetHelpContext(UserEdit, 2802);
  ui::SetHelpContext(LocationCombo, 2803);
  ui::SetHelpContext(ReportEdit, 2804);
  ui::SetHelpContext(ScheduleBtn, 2805);
  ui::SetHelpContext(ScheduleMemo, 2806);
  ui::SetHelpContext(UnScheduleBtn, 825);
  ui::SetHelpContext(CloseBtn, 2);
  auto *fields = new QGridLayout;
  fields->addWidget(new QLabel(QStringLiteral("User:"), this), 0, 0);
  fields->addWidget(UserEdit, 0, 1);
  fields->addWidget(new QLabel(QStringLiteral("Location:"), this), 1, 0);
  fields->addWidget(LocationCombo, 1, 1);
  fields->addWidget(new QLabel(QStringLiteral("Report File:"), this), 2, 0);
  fields->addWidget(ReportEdit, 2, 1);
  Body->addLayout(fields);
}

void TScheduleCancelExpiredStackRequestsForm::SyncWithDb()
{
  // Walked once and filled in one step: by index, every location would walk the list from its head.
  QStringList names;
  // Kept in step with the names: entry n of both lists is the same location, and the id becomes
  // the entry's data that showArguments searches and ControlArguments reads.
  QVariantList ids;
  for (const ILocation &location : TypedItems<ILocation>(TLocationManager(GetSession()).GetAllLocations())) {
    names << location.GetName();
    ids << location.GetId();
  }
  ui::FillItems(LocationCombo, names, ids);
  LocationCombo->setCurrentIndex(-1);
  Refresh();
}

// The controls do not choose the job here; they are emptied and then filled from the stored
// arguments of the job found. Whatever was typed but not scheduled is lost, also when Unschedule
// is answered with No.
void TScheduleCancelExpiredStackRequestsForm::Refresh()
{
  UserEdit->clear();
  LocationCombo->setCurrentIndex(-1);
  ReportEdit->clear();
  ReadJobRows();
  TScheduleInformation information(GetSession(), Command(), Arguments());
  const bool scheduled = information.GetJobId() != 0;
  // Only a stored job has arguments to show. For a new one the description is set on the object in
  // memory for the memo below and is not saved.
  if (scheduled)
    showArguments(information.GetCommandArguments());
  else
    information.SetDescription(QStringLiteral("Not Scheduled"));
  ScheduleMemo->setPlainText(information.GetDescription());
  UnScheduleBtn->setEnabled(scheduled);
}

// Splits the text written by ControlArguments back into the controls. An option is a space, a dash
// and one letter, with its value directly behind and running to the next space and dash. In "
// -ufront desk -l12" the first option starts at 0, the next at 13, so the value is the 10
// characters from 3, "front desk"; then l gives 12. Letters other than u, l and r are passed over.
void TScheduleCancelExpiredStackRequestsForm::showArguments(const QString &arguments)
{
  const QString option = QStringLiteral(" -");
  qsizetype at = arguments.indexOf(option);
  // There must be a character after the dash to read as the letter; a text ending in a bare " -"
  // stops here. An option without a value, as in " -u", passes and yields an empty one.
  while (at >= 0 && at + 2 < arguments.size()) {
    const QChar letter = arguments.at(at + 2);
    const qsizetype next = arguments.indexOf(option, at + 3);
    // A length of -1 takes the rest of the text, for the last option.
    const QString value = arguments.mid(at + 3, next < 0 ? -1 : next - (at + 3));
    if (letter == u'u') {
      UserEdit->setText(value);
    } else if (letter == u'l') {
      // A value that is no location id leaves the location unchosen.
      int id = 0;
      // An id that is not among the locations listed makes findData give -1, which also leaves the
      // combo without a choice.
      if (TryStrToInt(value, id))
        LocationCombo->setCurrentIndex(LocationCombo->findData(id));
    } else if (letter == u'r') {
      ReportEdit->setText(value);
    }
    // After the last option this is -1 and ends the loop.
    at = next;
  }
}

// Writes the options that showArguments reads: user "desk", location 12 and no report give "
// -udesk -l12". Empty fields and an unchosen location add nothing, so the result can be empty.
// Each option needs its leading space, the first one too, because the reader looks for the space
// and the dash together.
QString TScheduleCancelExpiredStackRequestsForm::ControlArguments() const
{
  QString arguments;
  if (!UserEdit->text().isEmpty())
    arguments += QStringLiteral(" -u") + UserEdit->text();
  if (LocationCombo->currentIndex() >= 0)
    arguments += QStringLiteral(" -l") + QString::number(LocationCombo->currentData().toInt());
  if (!ReportEdit->text().isEmpty())
    arguments += QStringLiteral(" -r") + ReportEdit->text();
  return arguments;
}

void TScheduleCancelExpiredStackRequestsForm::ScheduleBtnClick()
{
  // The controls' text goes in as the third argument, apart from the empty second one, since these
  // controls describe the job and do not identify it. It has to be taken before SyncWithDb, which
  // empties the controls.
  TSchedulingForm::ScheduleJobWithArguments(Command(), QString(), ControlArguments());
  // A location another workstation deleted, whose schedule was refused, leaves the list.
  SyncWithDb();
}

QString TScheduleCancelExpiredStackRequestsForm::Command() const
{
  return JobCommand::CancelExpiredStackRequests;
}

QString TScheduleCancelExpiredStackRequestsForm::DeleteConfirmation() const
{
  return QStringLiteral("Are you sure you want to delete the previously scheduled job?");
}
