/*
 * Builds and runs a tabbed window for editing system-wide circulation options, plus a small
 * warning form it opens when the renewal basis changes. Data makes a round trip: loading reads the
 * options into one object and spreads it over the controls; saving copies the controls back into
 * that object and writes it in a guarded save. Between those two steps the object also carries
 * values the controls cannot show, such as an unlisted status, so these survive a save. Loading
 * must therefore come before saving, and the renewal question is settled before the object is
 * touched.
 */
#include "circulation/CircBasicOptionsDlg.h"

#include "core/DialogTexts.h"
#include "core/MainDataModule.h"
#include "core/MainWindowServices.h"
#include "foundation/Translator.h"
#include "global/StatusCodesManager.h"
#include "platform/rtl/DateUtils.h"
#include "platform/ui/Components.h"
#include "platform/ui/DialogChrome.h"
#include "platform/ui/PastedText.h"
#include "platform/ui/SideTabs.h"
#include "platform/ui/TextLimit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <limits>

namespace {

// Makes a named radio button from a UTF-8 caption. Qt lets radio buttons with the same parent
// exclude each other, so the parent passed here, or set later, decides which buttons form one
// choice.
QRadioButton *radio(const char *name, const char *caption, QWidget *parent)
{
  return ui::Named(new QRadioButton(QString::fromUtf8(caption), parent), name);
}

// Makes an empty status list that also accepts typed text. LoadStatusLists fills it, and
// selectedEntry turns its text back into an entry.
QComboBox *statusList(const char *name, QWidget *parent)
{
  QComboBox *combo = ui::Named(new QComboBox(parent), name);
  combo->setEditable(true);
  // Without NoInsert, pressing Enter on a typed text would add it as a new entry that carries no
  // status id.
  combo->setInsertPolicy(QComboBox::NoInsert);
  return combo;
}

// The entry of an editable list that its text names: the current entry while the text is its
// own, else the first entry of that text; -1 for a text that is none of them.
int selectedEntry(const QComboBox *combo)
{
  // Typing into an editable list can leave the current index on an entry whose text differs, so
  // the index counts only while the texts agree. Checking it first also matters for duplicates:
  // with the same name at entries 1 and 3 and entry 3 chosen, findText alone would answer 1.
  const int index = combo->currentIndex();
  if (index >= 0 && combo->itemText(index) == combo->currentText())
    return index;
  return combo->findText(combo->currentText(), Qt::MatchExactly | Qt::MatchCaseSensitive);
}

// Lays the widgets out one below the other, with the room left at the bottom.
QWidget *page(QTabWidget *pages, const char *name, const char *caption, const QList<QWidget *> &widgets)
{
  auto *sheet = ui::Named(new QWidget(pages), name);
  auto *layout = new QVBoxLayout(sheet);
  for (QWidget *widget : widgets) {
    // Widgets arrive here as children of the dialog. Moving them to the sheet gives the sheet
    // their ownership, and makes radio buttons on it a group apart from those elsewhere.
    widget->setParent(sheet);
    layout->addWidget(widget);
  }
  layout->addStretch();
  // Tabs appear in the order in which page is called.
  pages->addTab(sheet, QString::fromUtf8(caption));
  return sheet;
}

const char *warningText =
    "Choosing \"Use due date for renewals\" lets a patron renew an item right after checking it out, and "
    "again and again when the renewal limit is 2 or more, unless the \"Allow Renewals Within __ Days of the "
    "Due Date\" parameter of the location/item rules is set. The options below set it for all "
    "location/item combinations where it is not set yet.";

} // namespace

// Builds the warning form with "set a value" as the starting choice. C++ initializes members in
// the order of their declaration, so OptionsGroupBox has to be declared before the radio buttons,
// edit and label that take it as their parent.
TDueDateRenewalDlg::TDueDateRenewalDlg(QWidget *owner)
    : TForm(owner), WarningMemo(ui::Named(new QPlainTextEdit(this), "WarningMemo")),
      OptionsGroupBox(ui::Named(new QGroupBox(QStringLiteral("Options"), this), "OptionsGroupBox")),
      IgnoreRadio(radio("IgnoreRadio", "Ignore this warning.", OptionsGroupBox)),
      UseValueRadio(radio("UseValueRadio", "Set \"Allow Renewals Within __ Days of the Due Date\" to",
                          OptionsGroupBox)),
      RenewalDaysEdit(ui::Named(new QLineEdit(OptionsGroupBox), "RenewalDaysEdit")),
      UnsetCombinationsLabel(
          ui::Named(new QLabel(QStringLiteral("for all unset location/item combinations."), OptionsGroupBox),
                    "UnsetCombinationsLabel")),
      SaveButton(ui::Button(this, "SaveButton", QStringLiteral("Save"), ui::TButtonKind::Default,
                            [this] { SaveButtonClick(); })),
      CancelButton(ui::Button(this, "CancelButton", QStringLiteral("Cancel"), ui::TButtonKind::Cancel)),
      NoDaysValue(new TMessageString(QStringLiteral("NoDaysValue"),
                                     QStringLiteral("Renewal within days of due date must be set."), this))
{
  SetName(QStringLiteral("DueDateRenewalDlg"));
  SetCaption(QStringLiteral("Use Due Date for Renewals Warning"));
  WarningMemo->setReadOnly(true);
  WarningMemo->setPlainText(QString::fromUtf8(warningText));
  // Nine digits give at most 999999999, which fits an int, so toInt cannot overflow on a number
  // typed here.
  LimitText(RenewalDaysEdit, {9, TLengthUnit::Characters});
  // The filter answers false for a single character from 0 to 9 and true for everything else. The
  // plain range test is narrower than QChar::isDigit, which also accepts digits of other scripts
  // that toInt does not read.
  ui::OnKeyPress(RenewalDaysEdit, [](QKeyEvent *event) {
    const QString text = event->text();
    return !(text.size() == 1 && text[0] >= u'0' && text[0] <= u'9');
  });
  // The clicked signal is not sent by setChecked, so RadioClick does not run for this first
  // choice. None is needed, as the edit starts out enabled, which is the state that goes with this
  // button.
  UseValueRadio->setChecked(true);
  connect(IgnoreRadio, &QRadioButton::clicked, this, [this] { RadioClick(); });
  connect(UseValueRadio, &QRadioButton::clicked, this, [this] { RadioClick(); });

  auto *options = new QGridLayout(OptionsGroupBox);
  options->addWidget(IgnoreRadio, 0, 0, 1, 3);
  options->addWidget(UseValueRadio, 1, 0);
  options->addWidget(RenewalDaysEdit, 1, 1);
  options->addWidget(UnsetCombinationsLabel, 1, 2);
  auto *buttons = ui::ButtonRow({SaveButton, CancelButton});
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(WarningMemo);
  layout->addWidget(OptionsGroupBox);
  layout->addLayout(buttons);
}

// Brings the days edit in line with the chosen radio button. Choosing to ignore the warning also
// empties the edit, so a number typed before has to be typed again after switching back.
void TDueDateRenewalDlg::RadioClick()
{
  if (IgnoreRadio->isChecked()) {
    RenewalDaysEdit->setEnabled(false);
    RenewalDaysEdit->clear();
  } else {
    RenewalDaysEdit->setEnabled(true);
    RenewalDaysEdit->setFocus();
  }
}

// Closes the form with mrOk once the choice is complete. QString::toInt gives 0 for an empty or
// unreadable text as well as for "0", so one comparison refuses all three, while "14" passes. With
// the ignore button chosen the days are not looked at.
void TDueDateRenewalDlg::SaveButtonClick()
{
  if (UseValueRadio->isChecked() && RenewalDaysEdit->text().toInt() == 0) {
    TStringTranslator::ShowFormMessage(this, NoDaysValue, mtError, mbOK, 0);
    // No modal result has been set at this point, so the form stays open for the user to enter a
    // number.
    return;
  }
  SetModalResult(mrOk);
}

// Creates the controls first, mostly as direct children of the dialog, and then sorts them into
// tabs with page. No stored option is read here; LoadControls does that later, and its setChecked
// calls then drive the toggled handlers connected below.
TCircBasicOptionsDlg::TCircBasicOptionsDlg(QWidget *owner)
    : TQuarnellForm(owner), PageControl(ui::Named(new ui::TSideTabs(this), "PageControl")),
      DeleteOutstandingRequestsCheckBox(
          ui::Check(this, "DeleteOutstandingRequestsCheckBox", "Delete Outstanding Requests")),
      DeleteSpecialStatusFlagCheckBox(
          ui::Check(this, "DeleteSpecialStatusFlagCheckBox", "Delete Special Status")),
      RequireActivityDisputeWaiveNotesCheckBox(ui::Check(this, "RequireActivityDisputeWaiveNotesCheckBox",
                                                         "Require Activity Dispute/Waive Notes ")),
      CheckedOutWithdrawalCheckBox(
          ui::Check(this, "CheckedOutWithdrawalCheckBox", "Allow withdrawal of checked out items")),
      FeesGroupBox(
          ui::Named(new QGroupBox(QStringLiteral("When fees are present..."), this), "FeesGroupBox")),
      DoNotAllowDeletionRadioButton(
          radio("DoNotAllowDeletionRadioButton", "Do not allow item deletion", FeesGroupBox)),
      WaiveFeesRadioButton(radio("WaiveFeesRadioButton", "Waive fees", FeesGroupBox)),
      KeepFeesRadioButton(radio("KeepFeesRadioButton", "Keep fees", FeesGroupBox)),
      CheckinEmailRequestNotificationCheckBox(ui::Check(this, "CheckinEmailRequestNotificationCheckBox",
                                                        "Send e-mail when requested item is checked in")),
      RenewalOverrideCheckBox(
          ui::Check(this, "RenewalOverrideCheckBox", "Allow renewal of items with outstanding requests")),
      AlwaysRadioButton(radio("AlwaysRadioButton", "Always", this)),
      OnlyWhenItemAvailRadioButton(
          radio("OnlyWhenItemAvailRadioButton", "Only when at least one available item exists", this)),
      OnlyWhenQualItemAvailRadioButton(radio("OnlyWhenQualItemAvailRadioButton",
                                             "Only when at least one qualifying item is available", this)),
      UpdateRequestExpirationCheckBox(
          ui::Check(this, "UpdateRequestExpirationCheckBox", "Update request expiration date at check-in")),
      ShowTotalRequestsCheckBox(
          ui::Check(this, "ShowTotalRequestsCheckBox", "Show total requests with request queue position")),
      BookOverSatReqCheckBox(
          ui::Check(this, "BookOverSatReqCheckBox", "Bookings take priority over satisfied requests")),
      AllowLoansAtRequestingLocationCheckBox(
          ui::Check(this, "AllowLoansAtRequestingLocationCheckBox", "Allow loans at requesting location")),
      RequestClearNotificationCheckBox(
          ui::Check(this, "RequestClearNotificationCheckBox", "Request Clear Notification")),
      AllowRequestsOnItemsCheckedOutCheckBox(
          ui::Check(this, "AllowRequestsOnItemsCheckedOutCheckBox",
                    "Allow patrons to request items they have checked out")),
      DenyLoanPageCheckBox(
          ui::Check(this, "DenyLoanPageCheckBox", "Deny request when status added disallows loan/page")),
      RecheckPatronEligibilityCheckBox(ui::Check(this, "RecheckPatronEligibilityCheckBox",
                                                 "Check patron eligibility before trapping an item")),
      AgencyRequestPriorityGroupBox(ui::Named(new QGroupBox(QStringLiteral("Agency Request Priority"), this),
                                              "AgencyRequestPriorityGroupBox")),
      CheckAgencyRequestsLastRadio(radio("CheckAgencyRequestsLastRadio", "Check for agency requests last",
                                         AgencyRequestPriorityGroupBox)),
      CheckAgencyRequestsFirstRadio(radio("CheckAgencyRequestsFirstRadio", "Check for agency requests first",
                                          AgencyRequestPriorityGroupBox)),
      RequestedRecalledOptionsRadioGroup(
          ui::Named(new TRadioGroup(QStringLiteral("Patron Activity Requested/Recalled tab options"), this),
                    "RequestedRecalledOptionsRadioGroup")),
      RestrictCheckoutsCheckBox(
          ui::Check(this, "RestrictCheckoutsCheckBox", "Restrict check-outs to owned items")),
      RestrictRenewalCheckBox(
          ui::Check(this, "RestrictRenewalCheckBox", "Restrict staff mediated renewals to owned items")),
      TrapNewItemsCheckBox(ui::Check(this, "TrapNewItemsCheckBox", "Do not trap new items")),
      DisallowNewStatusCheckBox(
          ui::Check(this, "DisallowNewStatusCheckBox", "Disallow new status for checked out items")),
      ProhibitPayFineCheckBox(ui::Check(this, "ProhibitPayFineCheckBox",
                                        "Prohibit item fine payments at non-assessed locations")),
      CheckOutMessagesGroupBox(ui::Named(new QGroupBox(QStringLiteral("Check-Out Messages/Fines"), this),
                                         "CheckOutMessagesGroupBox")),
      NoMessageOrFinesCheckBox(ui::Check(CheckOutMessagesGroupBox, "NoMessageOrFinesCheckBox",
                                         "No message or fines at check-out")),
      NoMessageOrFinesForNonStaff(ui::Check(CheckOutMessagesGroupBox, "NoMessageOrFinesForNonStaff",
                                            "Also apply to non-staff check-outs")),
      UseTransactionLocationForDueDates(ui::Check(this, "UseTransactionLocationForDueDates",
                                                  "Use transaction location for due date calculations")),
      SpecifyStatusCheckBox(ui::Check(this, "SpecifyStatusCheckBox", "Paid for replacement status")),
      SpecifyStatusCombo(statusList("SpecifyStatusCombo", this)),
      DeletedBilledReplacementStatusCheckBox(ui::Check(this, "DeletedBilledReplacementStatusCheckBox",
                                                       "Deleted billed for replacement dispute status")),
      DeletedBilledReplacementStatusCombo(statusList("DeletedBilledReplacementStatusCombo", this)),
      NotAvailableUntilStreetDateStatusCheckBox(ui::Check(this, "NotAvailableUntilStreetDateStatusCheckBox",
                                                          "Not available until street date status")),
      NotAvailableUntilStreetDateStatusCombo(statusList("NotAvailableUntilStreetDateStatusCombo", this)),
      AgencyRequestCheckBox(ui::Check(this, "AgencyRequestCheckBox", "Agency request satisfied status")),
      AgencyRequestStatusCombo(statusList("AgencyRequestStatusCombo", this)),
      LostAndPaidStatusCheckBox(ui::Check(this, "LostAndPaidStatusCheckBox", "Lost and paid status")),
      LostAndPaidStatusCombo(statusList("LostAndPaidStatusCombo", this)),
      DamagedAndPaidStatusCheckBox(
          ui::Check(this, "DamagedAndPaidStatusCheckBox", "Damaged and paid status")),
      DamagedAndPaidStatusCombo(statusList("DamagedAndPaidStatusCombo", this)),
      UseCurrentDateForRenewRadio(
          radio("UseCurrentDateForRenewRadio", "Use current date for renewals", this)),
      UseDueDateForRenewRadio(radio("UseDueDateForRenewRadio", "Use due date for renewals", this)),
      HoldRecallFlagComboBox(ui::Named(new QComboBox(this), "HoldRecallFlagComboBox")),
      LoanFlagComboBox(ui::Named(new QComboBox(this), "LoanFlagComboBox")),
      PageFlagComboBox(ui::Named(new QComboBox(this), "PageFlagComboBox")),
      ErrorMessagaMemo(ui::Named(new QPlainTextEdit(this), "ErrorMessagaMemo")),
      Recallable3MEdit(ui::Named(new QLineEdit(this), "Recallable3MEdit")),
      AuditTrailCheckBox(
          ui::Check(this, "AuditTrailCheckBox", "Log financial transactions to the Audit Trail")),
      LongLoanCheckBox(ui::Check(this, "LongLoanCheckBox", "Use long loans")),
      MinimumCirculationQuestionCheckBox(
          ui::Check(this, "MinimumCirculationQuestionCheckBox", "Display minimum circulation question")),
      MultimartUniqueCirculationCheckBox(ui::Check(this, "MultimartUniqueCirculationCheckBox",
                                                   "Each part of a multi-part is unique circulation")),
      ExtraFeesCheckBox(
          ui::Check(this, "ExtraFeesCheckBox", "Apply extra 'Canceled/Remains At Check-in' fees")),
      RemoveFocusCheckBox(
          ui::Check(this, "RemoveFocusCheckBox", "Remove focus from Close button on Check-in and")),
      IncludeBilledOverdueFines(
          ui::Check(this, "IncludeBilledOverdueFines", "Billed Overdue fines in Bills report?")),
      OKBtn(ui::Button(this, "OKBtn", QStringLiteral("Save"), ui::TButtonKind::Ok, [this] { OKBtnClick(); })),
      CancelBtn(ui::Button(this, "CancelBtn", QStringLiteral("Cancel"), ui::TButtonKind::Cancel,
                           [this] { Close(); })),
      StatusBar(ui::Named(new TStatusBar(this), "StatusBar"))
{
  SetName(QStringLiteral("CircBasicOptionsDlg"));
  SetCaption(QStringLiteral("Circulation Basic Options"));
  // Both 3M texts are limited by the same database column, so neither can be typed longer than its
  // stored value may be.
  LimitToColumn(ErrorMessagaMemo, "SYSTEM_STRING", "STRING_VALUE");
  LimitToColumn(Recallable3MEdit, "SYSTEM_STRING", "STRING_VALUE");

  // Delete / Waive Options
  auto *fees = new QVBoxLayout(FeesGroupBox);
  fees->addWidget(DoNotAllowDeletionRadioButton);
  fees->addWidget(WaiveFeesRadioButton);
  fees->addWidget(KeepFeesRadioButton);
  page(PageControl, "DeleteWaiveSheet", "Delete / Waive Options",
       {DeleteOutstandingRequestsCheckBox, DeleteSpecialStatusFlagCheckBox,
        RequireActivityDisputeWaiveNotesCheckBox, CheckedOutWithdrawalCheckBox, FeesGroupBox});

  // Request Options: the three choices of renewals with outstanding requests sit under their box.
  auto *renewalChoices = ui::Named(new QWidget(this), "RenewalOverridePanel");
  auto *choices = new QVBoxLayout(renewalChoices);
  // The left margin of 20 indents the three choices, which marks them as depending on the box
  // above.
  choices->setContentsMargins(20, 0, 0, 0);
  for (QRadioButton *button :
       {AlwaysRadioButton, OnlyWhenItemAvailRadioButton, OnlyWhenQualItemAvailRadioButton}) {
    // Until now these three share the dialog as parent with the two renewal date buttons. A panel
    // of their own keeps a choice here from clearing the choice made there.
    button->setParent(renewalChoices);
    choices->addWidget(button);
  }
  auto *agency = new QVBoxLayout(AgencyRequestPriorityGroupBox);
  agency->addWidget(CheckAgencyRequestsLastRadio);
  agency->addWidget(CheckAgencyRequestsFirstRadio);
  // The position of an item is the code that gets stored: the first is 0, the second 1, the third
  // 2. Reordering the texts would change the meaning of options already saved, and a new choice
  // belongs at the end.
  RequestedRecalledOptionsRadioGroup->SetItems(
      {QStringLiteral("Recalls on Recalled tab, no Requested tab"),
       QStringLiteral("All requests on Requested tab, no Recalled tab"),
       QStringLiteral("Recalls on Recalled tab, others on Requested tab")});
  page(PageControl, "RequestSheet", "Request Options",
       {CheckinEmailRequestNotificationCheckBox, RenewalOverrideCheckBox, renewalChoices,
        UpdateRequestExpirationCheckBox, ShowTotalRequestsCheckBox, BookOverSatReqCheckBox,
        AllowLoansAtRequestingLocationCheckBox, RequestClearNotificationCheckBox,
        AllowRequestsOnItemsCheckedOutCheckBox, DenyLoanPageCheckBox, RecheckPatronEligibilityCheckBox,
        AgencyRequestPriorityGroupBox, RequestedRecalledOptionsRadioGroup});

  // Item Options
  auto *messages = new QVBoxLayout(CheckOutMessagesGroupBox);
  messages->addWidget(NoMessageOrFinesCheckBox);
  messages->addWidget(NoMessageOrFinesForNonStaff);
  page(PageControl, "ItemSheet", "Item Options",
       {RestrictCheckoutsCheckBox, RestrictRenewalCheckBox, TrapNewItemsCheckBox, DisallowNewStatusCheckBox,
        ProhibitPayFineCheckBox, CheckOutMessagesGroupBox, UseTransactionLocationForDueDates});

  // Item Statuses: each list below its box, enabled while the box is ticked.
  QList<QWidget *> statuses;
  for (const TStatusPair &pair : StatusPairs()) {
    statuses << pair.Box << pair.List;
    // The handler captures a copy of the pointer because pair refers into a temporary array that
    // is gone after the loop.
    QComboBox *list = pair.List;
    connect(pair.Box, &QCheckBox::toggled, this, [list](bool ticked) { list->setEnabled(ticked); });
  }
  page(PageControl, "ItemStatusSheet", "Item Statuses", statuses);

  // On this sheet the two buttons are each other's only radio siblings, so exactly one basis can
  // be chosen.
  page(PageControl, "RenewalSheet", "Renewal Options",
       {UseCurrentDateForRenewRadio, UseDueDateForRenewRadio});

  // Global Request Trapping Options
  auto *trapping = ui::Named(new QWidget(this), "TrappingPanel");
  auto *trappingLayout = new QGridLayout(trapping);
  const std::array<std::pair<QComboBox *, const char *>, 3> trappingLists = {
      {{HoldRecallFlagComboBox, "Hold / Recall"}, {LoanFlagComboBox, "Loan"}, {PageFlagComboBox, "Page"}}};
  QStringList names;
  QVariantList values;
  // Names and values run in parallel: entry i of one belongs to entry i of the other. The value
  // travels as item data, which LoadControls searches with findData and SaveControls reads back.
  TrappingOptions.FillStrings(names, values);
  for (int row = 0; row < 3; ++row) {
    QComboBox *list = trappingLists[size_t(row)].first;
    for (int i = 0; i < names.size(); ++i)
      list->addItem(names[i], values[i]);
    trappingLayout->addWidget(new QLabel(QString::fromUtf8(trappingLists[size_t(row)].second), trapping), row,
                              0);
    trappingLayout->addWidget(list, row, 1);
  }
  // Loans do not offer the Local scope. The entry is found by its name, so it has to match the
  // text that FillStrings supplies; if there is none, findText gives -1 and removeItem does
  // nothing.
  LoanFlagComboBox->removeItem(LoanFlagComboBox->findText(QStringLiteral("Local")));
  page(PageControl, "TrappingSheet", "Global Request Trapping Options", {trapping});

  // 3M Options
  // Enter in the memo is the dialog's (Save), not a new line.
  ui::OnKeys(ErrorMessagaMemo, {Qt::Key_Return, Qt::Key_Enter}, [this](QKeyEvent *event) {
    keyPressEvent(event);
    return true;
  });
  // Together with the Enter handling above, this keeps the message to a single line.
  ui::RefusePastedLineBreaks(ErrorMessagaMemo);
  page(PageControl, "ThreeMSheet", "3M Options",
       {new QLabel(QStringLiteral("3M Error Message"), this), ErrorMessagaMemo,
        new QLabel(QStringLiteral("Recallable date on 3M receipt"), this), Recallable3MEdit});

  // Other Options
  page(PageControl, "OtherSheet", "Other Options",
       {AuditTrailCheckBox, LongLoanCheckBox, MinimumCirculationQuestionCheckBox,
        MultimartUniqueCirculationCheckBox, ExtraFeesCheckBox,
        new QLabel(QStringLiteral("to patron account at check-in"), this), RemoveFocusCheckBox,
        new QLabel(QStringLiteral("Check-out messages"), this), IncludeBilledOverdueFines});

  // These use toggled rather than clicked, so they also run when LoadControls changes a box by
  // code. A setChecked that leaves the box as it was sends no signal, which is why LoadControls
  // sets the dependent states itself too.
  connect(RenewalOverrideCheckBox, &QCheckBox::toggled, this, [this] { RenewalOverrideCheckBoxClick(); });
  connect(NoMessageOrFinesCheckBox, &QCheckBox::toggled, this, [this] { NoMessageOrFinesCheckBoxClick(); });

  OKBtn->setToolTip(QStringLiteral("Updates Database"));

  auto *buttons = ui::ButtonRow({OKBtn, CancelBtn});
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(PageControl);
  layout->addLayout(buttons);
  layout->addWidget(StatusBar);
}

TCircBasicOptionsDlg::~TCircBasicOptionsDlg() = default;

// Pairs each status box with its list. LoadStatusLists and SaveControls use the position in this
// array as the index into Options->Statuses, so a swapped row would load and store a status under
// the wrong option. The constructor takes the layout order of the tab from it as well.
std::array<TCircBasicOptionsDlg::TStatusPair, TCircBasicOptions::StatusOptionCount>
TCircBasicOptionsDlg::StatusPairs() const
{
  // In the order of TCircBasicOptions::TStatusOption.
  return {{{SpecifyStatusCheckBox, SpecifyStatusCombo},
           {DeletedBilledReplacementStatusCheckBox, DeletedBilledReplacementStatusCombo},
           {NotAvailableUntilStreetDateStatusCheckBox, NotAvailableUntilStreetDateStatusCombo},
           {AgencyRequestCheckBox, AgencyRequestStatusCombo},
           {LostAndPaidStatusCheckBox, LostAndPaidStatusCombo},
           {DamagedAndPaidStatusCheckBox, DamagedAndPaidStatusCombo}}};
}

// Each sync reloads everything, so edits in the controls that were not saved are replaced by the
// stored values.
void TCircBasicOptionsDlg::SyncWithDb()
{
  LoadControls();
}

// Replaces Options with a freshly read object and sets the controls from it. Some steps depend on
// earlier ones: the status boxes must be set before LoadStatusLists, and the no-message box before
// its non-staff companion.
void TCircBasicOptionsDlg::LoadControls()
{
  // Read before the options are loaded: what changes in between stops the save rather than goes
  // unseen.
  FRowsRead->SetSelects({TCircBasicOptions::StatusRows()});
  FRowsRead->Read(GetSession());
  // The object stays alive after loading, because SaveControls changes it in place and leaves
  // alone the values that the controls could not show.
  Options = std::make_unique<TCircBasicOptions>(GetSession());
  const TCircBasicOptions &o = *Options;
  // Kept apart from Options because SaveControls overwrites o.DueDateRenewals before the write. If
  // that write fails, this field still holds the loaded basis, and ConfirmRenewalBasis asks again
  // at the next attempt.
  LoadedDueDateRenewals = o.DueDateRenewals;

  ErrorMessagaMemo->setPlainText(o.ErrorMessage3M);
  DeleteOutstandingRequestsCheckBox->setChecked(o.DeleteOutstandingRequests);
  // Keep fees wins over waive fees when both are stored.
  (o.WaiveFees ? WaiveFeesRadioButton : DoNotAllowDeletionRadioButton)->setChecked(true);
  // With both flags stored, the waive button is checked first and then unchecked by this one, as
  // they share a group. A later save then stores WaiveFees as false and KeepFees as true.
  if (o.KeepFees)
    KeepFeesRadioButton->setChecked(true);
  DeleteSpecialStatusFlagCheckBox->setChecked(o.DeleteSpecialStatus);
  AuditTrailCheckBox->setChecked(o.AuditTrail);
  CheckinEmailRequestNotificationCheckBox->setChecked(o.CheckinEmailRequestNotification);
  LongLoanCheckBox->setChecked(o.LongLoans);
  MinimumCirculationQuestionCheckBox->setChecked(o.MinimumCirculationQuestion);
  RenewalOverrideCheckBox->setChecked(o.RenewalOverride);
  UpdateRequestExpirationCheckBox->setChecked(o.UpdateRequestExpiration);

  // A scope that is not in a list (a loan scope of Local) shows no selection.
  HoldRecallFlagComboBox->setCurrentIndex(HoldRecallFlagComboBox->findData(o.HoldRecallTrapping));
  LoanFlagComboBox->setCurrentIndex(LoanFlagComboBox->findData(o.LoanTrapping));
  PageFlagComboBox->setCurrentIndex(PageFlagComboBox->findData(o.PageTrapping));

  // Options without a valid timestamp pass an empty text to the status bar message instead of a
  // converted date.
  const QString timestamp =
      o.Timestamp().isValid() ? DateTimeToStr(QDateTimeToTDateTime(o.Timestamp())) : QString();
  StatusBar->SetSimpleText(LastModifiedAtText(timestamp, o.ModifiedBy()));

  ShowTotalRequestsCheckBox->setChecked(o.ShowTotalRequests);
  MultimartUniqueCirculationCheckBox->setChecked(o.MultipartUniqueCirculation);
  BookOverSatReqCheckBox->setChecked(o.BookingsOverSatisfiedRequests);
  ProhibitPayFineCheckBox->setChecked(o.ProhibitPayFine);
  RestrictRenewalCheckBox->setChecked(o.RestrictRenewals);
  Recallable3MEdit->setText(o.Recallable3M);
  TrapNewItemsCheckBox->setChecked(o.DoNotTrapNewItems);
  RestrictCheckoutsCheckBox->setChecked(o.RestrictCheckouts);
  SpecifyStatusCheckBox->setChecked(o.Statuses[TCircBasicOptions::PaidForReplacement].Set);
  DisallowNewStatusCheckBox->setChecked(o.DisallowNewStatus);
  // Has to come before the non-staff box is set: a change to unticked runs
  // NoMessageOrFinesCheckBoxClick, which would clear a tick placed there earlier.
  NoMessageOrFinesCheckBox->setChecked(o.NoMessageOrFines);
  // Set directly because no signal comes when the stored value equals the box's present state.
  NoMessageOrFinesForNonStaff->setEnabled(NoMessageOrFinesCheckBox->isChecked());
  NoMessageOrFinesForNonStaff->setChecked(o.NoMessageOrFinesForNonStaff);
  ExtraFeesCheckBox->setChecked(o.ExtraFees);
  RemoveFocusCheckBox->setChecked(o.RemoveFocus);
  RequireActivityDisputeWaiveNotesCheckBox->setChecked(o.RequireActivityDisputeWaiveNotes);
  AllowLoansAtRequestingLocationCheckBox->setChecked(o.AllowLoansAtRequestingLocation);
  RequestClearNotificationCheckBox->setChecked(o.RequestClearNotification);
  UseTransactionLocationForDueDates->setChecked(o.TransactionLocationForDueDates);

  (o.OnlyWhenItemAvailable             ? OnlyWhenItemAvailRadioButton
   : o.OnlyWhenQualifyingItemAvailable ? OnlyWhenQualItemAvailRadioButton
                                       : AlwaysRadioButton)
      ->setChecked(true);

  DeletedBilledReplacementStatusCheckBox->setChecked(o.Statuses[TCircBasicOptions::BilledDisputeDelete].Set);
  NotAvailableUntilStreetDateStatusCheckBox->setChecked(o.Statuses[TCircBasicOptions::StreetDate].Set);
  (o.DueDateRenewals ? UseDueDateForRenewRadio : UseCurrentDateForRenewRadio)->setChecked(true);
  // Called by hand for the case without a signal. In a new dialog the box starts unticked, so a
  // stored false changes nothing, sends no toggled, and would leave the three buttons enabled.
  RenewalOverrideCheckBoxClick();

  AgencyRequestCheckBox->setChecked(o.Statuses[TCircBasicOptions::AgencyRequest].Set);
  (o.CheckAgencyRequestsLast ? CheckAgencyRequestsLastRadio : CheckAgencyRequestsFirstRadio)
      ->setChecked(true);
  LostAndPaidStatusCheckBox->setChecked(o.Statuses[TCircBasicOptions::LostAndPaid].Set);
  DamagedAndPaidStatusCheckBox->setChecked(o.Statuses[TCircBasicOptions::DamagedAndPaid].Set);

  // Needs all six status boxes in their final state, since it enables each list according to its
  // box.
  LoadStatusLists();

  IncludeBilledOverdueFines->setChecked(o.IncludeBilledOverdueFines);
  AllowRequestsOnItemsCheckedOutCheckBox->setChecked(o.AllowRequestsOnItemsCheckedOut);
  // The range test comes before the cast so that the cast cannot alter the code: 2 stays 2, while
  // a negative code or one beyond the int range becomes -1, no selection. SaveControls then keeps
  // the stored code.
  RequestedRecalledOptionsRadioGroup->SetItemIndex(
      o.RequestedRecalledOption >= 0 && o.RequestedRecalledOption <= std::numeric_limits<int>::max()
          ? int(o.RequestedRecalledOption)
          : -1);
  CheckedOutWithdrawalCheckBox->setChecked(o.CheckedOutWithdrawal);
  DenyLoanPageCheckBox->setChecked(o.DenyLoanPage);
  RecheckPatronEligibilityCheckBox->setChecked(o.RecheckPatronEligibility);
}

// Fills the six status lists with the same names and ids and selects the stored status in each. It
// relies on Options being loaded and the status boxes being set.
void TCircBasicOptionsDlg::LoadStatusLists()
{
  // Without a main data module the institution id falls back to 0.
  TStatusCodesManager manager(MainDM ? MainDM->InstitutionId : 0);
  manager.LoadCommonStatuses();
  QStringList names;
  QVariantList ids;
  manager.FillStrings(names, ids);
  const auto pairs = StatusPairs();
  for (int option = 0; option < TCircBasicOptions::StatusOptionCount; ++option) {
    const TStatusPair &pair = pairs[size_t(option)];
    const TCircBasicOptions::TInstitutionStatus &stored = Options->Statuses[size_t(option)];
    // Emptied first because this runs at every load; otherwise a second load would list each
    // status twice.
    pair.List->clear();
    for (int i = 0; i < names.size(); ++i)
      pair.List->addItem(names[i], ids[i]);
    pair.List->setEnabled(pair.Box->isChecked());
    // Starts on the first entry, so that ticking a box without a stored status already offers one.
    // An empty list gets -1.
    pair.List->setCurrentIndex(pair.List->count() > 0 ? 0 : -1);
    // The first three columns count as chosen when they hold an id other than 0, the others when
    // they are not NULL.
    const bool present = option <= TCircBasicOptions::StreetDate ? stored.StatusId != 0 : stored.Set;
    // For example, StreetDate with id 0 counts as not chosen even when Set is true and keeps the
    // first entry, while AgencyRequest with Set true goes on to the lookup whatever its id.
    if (!present)
      continue;
    // A status that is not listed (deleted, or its code missing in another institution) shows no
    // selection and is kept as it is.
    const TStatusCodeRecord *status = manager.FindById(stored.StatusId);
    // Index -1 also empties the text of the editable list. At save selectedEntry then finds no
    // entry for it and StatusId stays untouched, which is how an unlisted status is kept.
    pair.List->setCurrentIndex(
        status ? pair.List->findText(status->Name, Qt::MatchExactly | Qt::MatchCaseSensitive) : -1);
  }
}

// Enables the three availability choices along with the renewal box. Disabling does not clear the
// choice: SaveControls still stores the checked button, so it is there again when the box is
// ticked later.
void TCircBasicOptionsDlg::RenewalOverrideCheckBoxClick()
{
  const bool enabled = RenewalOverrideCheckBox->isChecked();
  for (QRadioButton *button :
       {AlwaysRadioButton, OnlyWhenItemAvailRadioButton, OnlyWhenQualItemAvailRadioButton})
    button->setEnabled(enabled);
}

// Makes the non-staff box depend on the main one. Unlike the renewal choices, unticking here also
// clears the dependent box, so ticking the main box again does not bring the old tick back.
void TCircBasicOptionsDlg::NoMessageOrFinesCheckBoxClick()
{
  const bool ticked = NoMessageOrFinesCheckBox->isChecked();
  NoMessageOrFinesForNonStaff->setEnabled(ticked);
  if (!ticked)
    NoMessageOrFinesForNonStaff->setChecked(false);
}

// Decides whether a save may go ahead and sets RenewDays for it. False means the user cancelled
// the warning; true leaves RenewDays at -1 unless a number of days was entered.
bool TCircBasicOptionsDlg::ConfirmRenewalBasis()
{
  // Asked again at every save that switches to the due date, so an earlier answer never carries
  // over to a later save.
  RenewDays = -1;
  // No question is needed when the current date is the basis, when the due date already was at
  // loading, or when no combination is unset. The session is consulted last, so the first two
  // answers avoid that call.
  if (!UseDueDateForRenewRadio->isChecked() || LoadedDueDateRenewals ||
      !TCircBasicOptions::HasUnsetRenewalDays(GetSession()))
    return true;
  std::unique_ptr<TDueDateRenewalDlg> warning(CreateForm<TDueDateRenewalDlg>(this));
  if (warning->ShowModal() != mrOk) {
    // Cancelling goes back to the current date as well as stopping this save, so pressing Save
    // again goes through without the warning unless the due date is chosen anew.
    UseCurrentDateForRenewRadio->setChecked(true);
    return false;
  }
  UseDueDateForRenewRadio->setChecked(true);
  // Entering 14 gives RenewDays 14; choosing to ignore the warning leaves it at -1.
  // SaveButtonClick has already refused 0.
  if (warning->UseValueRadio->isChecked())
    RenewDays = warning->RenewalDaysEdit->text().toInt();
  return true;
}

// Copies the controls into Options in memory; nothing reaches the database until OKBtnClick runs
// the save. Disabled controls are read like enabled ones.
void TCircBasicOptionsDlg::SaveControls()
{
  TCircBasicOptions &o = *Options;
  o.ErrorMessage3M = ErrorMessagaMemo->toPlainText();
  o.DeleteOutstandingRequests = DeleteOutstandingRequestsCheckBox->isChecked();
  o.WaiveFees = WaiveFeesRadioButton->isChecked();
  o.KeepFees = KeepFeesRadioButton->isChecked();
  o.DeleteSpecialStatus = DeleteSpecialStatusFlagCheckBox->isChecked();
  o.AuditTrail = AuditTrailCheckBox->isChecked();
  o.CheckinEmailRequestNotification = CheckinEmailRequestNotificationCheckBox->isChecked();
  o.LongLoans = LongLoanCheckBox->isChecked();
  o.MinimumCirculationQuestion = MinimumCirculationQuestionCheckBox->isChecked();
  o.RenewalOverride = RenewalOverrideCheckBox->isChecked();
  o.UpdateRequestExpiration = UpdateRequestExpirationCheckBox->isChecked();
  // A list without a selection keeps the scope loaded.
  const auto scope = [](const QComboBox *list, int &value) {
    if (list->currentIndex() >= 0)
      value = list->currentData().toInt();
  };
  scope(HoldRecallFlagComboBox, o.HoldRecallTrapping);
  scope(LoanFlagComboBox, o.LoanTrapping);
  scope(PageFlagComboBox, o.PageTrapping);
  o.ShowTotalRequests = ShowTotalRequestsCheckBox->isChecked();
  o.MultipartUniqueCirculation = MultimartUniqueCirculationCheckBox->isChecked();
  o.BookingsOverSatisfiedRequests = BookOverSatReqCheckBox->isChecked();
  o.ProhibitPayFine = ProhibitPayFineCheckBox->isChecked();
  o.RestrictRenewals = RestrictRenewalCheckBox->isChecked();
  // Spaces around the text are dropped, so one made up of spaces is stored as empty. The 3M error
  // message above is kept exactly as typed.
  o.Recallable3M = Recallable3MEdit->text().trimmed();
  o.RestrictCheckouts = RestrictCheckoutsCheckBox->isChecked();
  o.DoNotTrapNewItems = TrapNewItemsCheckBox->isChecked();
  o.DisallowNewStatus = DisallowNewStatusCheckBox->isChecked();
  o.DueDateRenewals = UseDueDateForRenewRadio->isChecked();
  o.OnlyWhenItemAvailable = OnlyWhenItemAvailRadioButton->isChecked();
  o.OnlyWhenQualifyingItemAvailable = OnlyWhenQualItemAvailRadioButton->isChecked();
  o.NoMessageOrFines = NoMessageOrFinesCheckBox->isChecked();
  o.NoMessageOrFinesForNonStaff = NoMessageOrFinesForNonStaff->isChecked();
  o.ExtraFees = ExtraFeesCheckBox->isChecked();
  o.RemoveFocus = RemoveFocusCheckBox->isChecked();
  o.AllowLoansAtRequestingLocation = AllowLoansAtRequestingLocationCheckBox->isChecked();
  o.CheckAgencyRequestsLast = CheckAgencyRequestsLastRadio->isChecked();
  o.RequestClearNotification = RequestClearNotificationCheckBox->isChecked();
  o.RequireActivityDisputeWaiveNotes = RequireActivityDisputeWaiveNotesCheckBox->isChecked();
  o.TransactionLocationForDueDates = UseTransactionLocationForDueDates->isChecked();
  o.IncludeBilledOverdueFines = IncludeBilledOverdueFines->isChecked();
  o.AllowRequestsOnItemsCheckedOut = AllowRequestsOnItemsCheckedOutCheckBox->isChecked();
  o.DenyLoanPage = DenyLoanPageCheckBox->isChecked();
  o.RecheckPatronEligibility = RecheckPatronEligibilityCheckBox->isChecked();
  // No button chosen (a code none of them stands for): the stored code stays.
  if (RequestedRecalledOptionsRadioGroup->ItemIndex() >= 0)
    o.RequestedRecalledOption = RequestedRecalledOptionsRadioGroup->ItemIndex();
  o.CheckedOutWithdrawal = CheckedOutWithdrawalCheckBox->isChecked();
  // A list whose text names no status keeps the status loaded.
  const auto pairs = StatusPairs();
  for (int option = 0; option < TCircBasicOptions::StatusOptionCount; ++option) {
    TCircBasicOptions::TInstitutionStatus &status = o.Statuses[size_t(option)];
    const TStatusPair &pair = pairs[size_t(option)];
    // The tick and the status id are taken separately, so unticking a box does not by itself reset
    // the id.
    status.Set = pair.Box->isChecked();
    const int entry = selectedEntry(pair.List);
    // Typed text counts when it matches a name exactly, including case. With an entry "Lost",
    // typing "Lost" stores its id, while "lost" gives -1 and the loaded id remains.
    if (entry >= 0)
      status.StatusId = pair.List->itemData(entry).toInt();
  }
}

// Runs the save in three steps: settle the renewal basis, copy the controls into Options, then
// write. A failure or refusal in the first step leaves Options as it was.
void TCircBasicOptionsDlg::OKBtnClick()
{
  // Starts as false so that an exception from the confirmation takes the same way out as a
  // cancelled warning, after being reported.
  bool confirmed = false;
  try {
    confirmed = ConfirmRenewalBasis();
  } catch (const std::exception &error) {
    SaveFailed(error, {});
  }
  if (!confirmed) {
    // Resetting the modal result keeps the dialog open with the user's entries, here and after a
    // failed save below.
    SetModalResult(mrNone);
    return;
  }
  SaveControls();
  if (!RunSave(
          [this](TSaveScope &scope) {
            // The write goes through the rows that LoadControls read, so a change to them since
            // then stops it. Options->Save runs inside that check and receives the RenewDays just
            // set by ConfirmRenewalBasis, where -1 means that no number was chosen.
            FRowsRead->Write(scope, [this] { Options->Save(GetSession(), Context().UserId, RenewDays); });
          },
          {}))
    SetModalResult(mrNone);
}
