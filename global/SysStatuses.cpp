/*
 * Edits one item status: its name, four-digit code, request flags, age threshold and next status.
 * SyncWithDb has to run before the dialog is used, since it creates the manager, finds the record
 * behind FStatus, reads the row for the save and fills the controls. From then on the descriptor
 * lists and the typed digits both feed FCurrentCode, while FShowingCode keeps fills made by the
 * program from acting as user input. Save copies the controls into the record, checks name and
 * code for duplicates, writes in one unit, and then brings the tree up to date.
 */
#include "global/SysStatuses.h"

#include "core/DataNode.h"
#include "core/DialogTexts.h"
#include "core/MainDataModule.h"
#include "core/MainWindowServices.h"
#include "core/NodeKeys.h"
#include "core/QueryHelpers.h"
#include "core/RowsRead.h"
#include "core/SafeOracleQuery.h"
#include "core/SaveScope.h"
#include "foundation/Translator.h"
#include "global/StatusCodeRecord.h"
#include "global/StatusCodesManager.h"
#include "platform/ui/Components.h"
#include "platform/ui/DialogChrome.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/TextLimit.h"
#include "platform/ui/TreeView.h"
#include "platform/ui/WholeNumberKeys.h"
#include "platform/ui/Binder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cstdlib>
#include <initializer_list>

namespace {

// Caption of the last entry in the next-status list, which stands for a NextStatusId of -1.
const QString noneItem = QStringLiteral("NONE");

QComboBox *newCombo(QWidget *parent, const char *name, int helpContext, const QStringList &items)
{
  auto *combo = ui::Named(new QComboBox(parent), name, helpContext);
  combo->addItems(items);
  return combo;
}

QLineEdit *newEdit(QWidget *parent, const char *name, int helpContext, int maxLength = 0,
                   bool digitsOnly = false)
{
  auto *edit = ui::Named(new QLineEdit(parent), name, helpContext);
  if (digitsOnly) {
    // The pattern also accepts an empty field, so code that reads a digits-only edit has to cope
    // with no text at all.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    ui::RefuseFractions(edit);
  }
  // A maxLength of 0 sets no limit here. StatusNameEdit relies on that, as the constructor limits
  // it by its database column instead.
  if (maxLength)
    LimitText(edit, {maxLength, TLengthUnit::Characters});
  return edit;
}

// Whether the descriptor lists show the code: four digits, the first 2 to 7 and the second 1 to 8.
bool descriptorsShow(int code)
{
  // The second digit is the hundreds digit: 4312 / 100 is 43, and 43 % 10 is 3. A code such as
  // 2950 is refused although it lies between 2000 and 7999, because its second digit 9 has no list
  // entry.
  const int second = code / 100 % 10;
  return code >= 2000 && code <= 7999 && second >= 1 && second <= 8;
}

QString lastTwoDigits(int code)
{
  // Pads to two places, so 2105 gives "05". The absolute value keeps a minus sign out of the
  // digits field: -2105 gives "05" as well.
  return QStringLiteral("%1").arg(std::abs(code) % 100, 2, 10, QLatin1Char('0'));
}

QCheckBox *newCheck(QWidget *parent, const char *name, const char *caption, int helpContext = 0)
{
  return ui::Named(new QCheckBox(QString::fromLatin1(caption), parent), name, helpContext);
}

QWidget *newTab(QTabWidget *pages, const char *name, const char *caption, int helpContext)
{
  auto *tab = ui::Named(new QWidget(pages), name, helpContext);
  pages->addTab(tab, QString::fromLatin1(caption));
  return tab;
}

} // namespace

// Members are initialized in the order the header declares them, not the order written here.
// PageControl must therefore stay declared before the tabs, and each tab before the controls that
// take it as parent.
TSysStatusesDlg::TSysStatusesDlg(QWidget *owner)
    : TQuarnellForm(owner), PageControl(ui::Named(new QTabWidget(this), "PageControl")),
      GeneralTab(newTab(PageControl, "GeneralTab", "General", 1654)),
      RequestsTab(newTab(PageControl, "RequestsTab", "Requests/Circulation", 1655)),
      ReportsTab(newTab(PageControl, "ReportsTab", "Reports", 1659)),
      FirstDigitCombo(
          newCombo(GeneralTab, "FirstDigitCombo", 211,
                   {QStringLiteral("2  No action"), QStringLiteral("3  Display warning to operator"),
                    QStringLiteral("4  Display warning and clear status"),
                    QStringLiteral("5  Clear status without warning"),
                    QStringLiteral("6  Warn during all transactions"),
                    QStringLiteral("7  Display warning to operator")})),
      SecondDigitCombo(newCombo(
          GeneralTab, "SecondDigitCombo", 212,
          {QStringLiteral("1  Check-out"), QStringLiteral("2  Check-in"), QStringLiteral("3  Renew"),
           QStringLiteral("4  Check-out and check-in"), QStringLiteral("5  Check-out and renew"),
           QStringLiteral("6  Check-in and renew"), QStringLiteral("7  Check-out, check-in, and renew"),
           QStringLiteral("8  Reserved for acquisitions")})),
      LastDigitsEdit(newEdit(GeneralTab, "LastDigitsEdit", 213, 2, true)),
      StatusNameEdit(newEdit(GeneralTab, "StatusNameEdit", 210)),
      FullStatusCodeEdit(newEdit(GeneralTab, "FullStatusCodeEdit", 0)),
      HoldAllowedCheckBox(newCheck(RequestsTab, "HoldAllowedCheckBox", "Hold Allowed", 215)),
      RecallAllowedCheckBox(newCheck(RequestsTab, "RecallAllowedCheckBox", "Recall Allowed", 216)),
      LoanAllowedCheckBox(newCheck(RequestsTab, "LoanAllowedCheckBox", "Loan Allowed", 217)),
      CheckinAllowedCheckBox(newCheck(RequestsTab, "CheckinAllowedCheckBox", "Checkin Allowed")),
      PageAllowedCheckBox(newCheck(RequestsTab, "PageAllowedCheckBox", "Page Allowed", 218)),
      RenewalAllowedCheckBox(newCheck(RequestsTab, "RenewalAllowedCheckBox", "Renewal Allowed", 1808)),
      StackRequestAllowedCheckBox(
          newCheck(RequestsTab, "StackRequestAllowedCheckBox", "Stack Request Allowed", 1809)),
      CheckoutAllowedCheckBox(newCheck(RequestsTab, "CheckoutAllowedCheckBox", "Checkout Allowed")),
      AgeEdit(newEdit(ReportsTab, "AgeEdit", 1632, 4, true)),
      AgePeriodTypeComboBox(newCombo(ReportsTab, "AgePeriodTypeComboBox", 1626,
                                     {QStringLiteral("Hours"), QStringLiteral("Days")})),
      NextStatusCheck(newCheck(ReportsTab, "NextStatusCheck", "Next Status", 1633)),
      NextStatusCombo(newCombo(ReportsTab, "NextStatusCombo", 1634, {})),
      SuppressWarningCheckBox(newCheck(this, "SuppressWarningCheckBox", "Suppress Warning", 1754)),
      MaskStatusCheckBox(newCheck(this, "MaskStatusCheckBox", "Mask Status", 1806)),
      UnserviceableCheckBox(newCheck(this, "UnserviceableCheckBox", "Unserviceable", 1818)),
      SaveBtn(ui::Button(
          this, "SaveBtn", QStringLiteral("Save"), ui::TButtonKind::Default, [this] { SaveBtnClick(); }, 2)),
      CancelBtn(ui::Button(this, "CancelBtn", QStringLiteral("Cancel"), ui::TButtonKind::Cancel, {}, 3)),
      StatusBar(ui::Named(new TStatusBar(this), "StatusBar")),
      StatusExistsMessage(
          new TMessageString(QStringLiteral("StatusExistsMessage"),
                             QStringLiteral("A status with this name or code already exists."), this)),
      FRowsRead(new TRowsRead(this))
{
  SetName(QStringLiteral("SysStatusesDlg"));
  SetCaption(QStringLiteral("Statuses"));
  LimitToColumn(StatusNameEdit, "ITEM_STATUS", "NAME");
  SetHelpContext(209);
  // The full code is display only; it changes through the descriptors and the last two digits.
  FullStatusCodeEdit->setEnabled(false);
  NextStatusCombo->setEnabled(false);

  const auto descriptorChanged = [this] {
    if (!FShowingCode)
      ProposeCode();
  };
  // Connected after the lists got their items, so filling them in the constructor proposes no
  // code. ProposeCode needs FManager, which does not exist until SyncWithDb.
  connect(FirstDigitCombo, &QComboBox::currentIndexChanged, this, descriptorChanged);
  connect(SecondDigitCombo, &QComboBox::currentIndexChanged, this, descriptorChanged);
  StoredIn(AgeEdit, QStringLiteral("ITEM_STATUS.AGE_THRESHOLD"));
  connect(LastDigitsEdit, &QLineEdit::textChanged, this, [this] {
    if (!FShowingCode)
      LastDigitsEditChange();
  });
  connect(StatusNameEdit, &QLineEdit::textChanged, this, [this] { StatusNameEditChange(); });
  // Uses clicked, which setChecked does not emit. With toggled, ShowNextStatus ticking the box
  // would run the handler whenever the state changed, as if the user had ticked it.
  connect(NextStatusCheck, &QCheckBox::clicked, this, [this] { NextStatusCheckClick(); });

  auto *general = new QGridLayout(GeneralTab);
  const auto addRow = [](QGridLayout *grid, int row, const char *caption, QWidget *control) {
    grid->addWidget(new QLabel(QString::fromLatin1(caption), control->parentWidget()), row, 0);
    grid->addWidget(control, row, 1);
  };
  addRow(general, 0, "First Digit Descriptor", FirstDigitCombo);
  addRow(general, 1, "Second Digit Descriptor", SecondDigitCombo);
  addRow(general, 2, "Last Two Digits Code", LastDigitsEdit);
  addRow(general, 3, "Status Descriptor", StatusNameEdit);
  addRow(general, 4, "Status Code", FullStatusCodeEdit);
  general->setRowStretch(5, 1);
  auto *requests = new QGridLayout(RequestsTab);
  int position = 0;
  for (QCheckBox *box :
       {HoldAllowedCheckBox, RecallAllowedCheckBox, LoanAllowedCheckBox, CheckinAllowedCheckBox,
        PageAllowedCheckBox, RenewalAllowedCheckBox, StackRequestAllowedCheckBox, CheckoutAllowedCheckBox}) {
    // Fills downwards, four boxes to a column: position 5, Renewal Allowed, lands in row 1 of
    // column 1. Row 4 stays empty and takes the spare height.
    requests->addWidget(box, position % 4, position / 4);
    ++position;
  }
  requests->setRowStretch(4, 1);
  auto *reports = new QGridLayout(ReportsTab);
  addRow(reports, 0, "Age Threshold", AgeEdit);
  reports->addWidget(AgePeriodTypeComboBox, 0, 2);
  reports->addWidget(NextStatusCheck, 1, 0);
  reports->addWidget(NextStatusCombo, 1, 1, 1, 2);
  reports->setRowStretch(2, 1);
  auto *flags = new QHBoxLayout;
  flags->addWidget(SuppressWarningCheckBox);
  flags->addWidget(MaskStatusCheckBox);
  flags->addWidget(UnserviceableCheckBox);
  flags->addStretch();
  auto *buttons = ui::ButtonRow({SaveBtn, CancelBtn});
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(PageControl, 1);
  layout->addLayout(flags);
  layout->addLayout(buttons);
  layout->addWidget(StatusBar);
}

TSysStatusesDlg::~TSysStatusesDlg() = default;

// The order matters. InitStatus creates the manager that SetDefaults needs to propose a code, and
// the next-status list must be filled before LoadControls selects an entry in it. The closing
// StatusNameEditChange sets the Save button again, because LoadControls may return early and
// otherwise clears FRangeFull only after it has set the name.
void TSysStatusesDlg::SyncWithDb()
{
  ++FReads;
  InitStatus();
  SetDefaults();
  SetCaptionText();
  FillNextStatuses();
  FStatus = FManager->FindById(FStatusId);
  // The status's row as read: another workstation's rename or delete since stops the save.
  FRowsRead->SetSelects({{QStringLiteral("ITEM_STATUS"),
                          QStringLiteral("select * from ITEM_STATUS where ITEM_STATUS_ID = :Status"),
                          {TBind("Status", FStatusId)}}});
  FRowsRead->Read(GetSession());
  LoadControls();
  ShowStatusBar();
  LockCode();
  StatusNameEditChange();
}

void TSysStatusesDlg::InitStatus()
{
  // Every edit mode other than add counts as modify, and the id then comes from the node. A node
  // id that is not a number becomes 0.
  FMode = Context().EditMode == EditModeAdd ? ModeAdd : ModeModify;
  FInstitutionId = MainDM->InstitutionId;
  FManager = std::make_unique<TStatusCodesManager>(FInstitutionId);
  FStatusId = FMode == ModeAdd ? FManager->AddNew() : Context().NodeId.toInt();
}

void TSysStatusesDlg::SetDefaults()
{
  StatusNameEdit->clear();
  SaveBtn->setEnabled(false);
  AgePeriodTypeComboBox->setCurrentIndex(0);
  // With 0 here no proposed code can match the initial one, since the lowest candidate is 2100.
  // The code of a status loaded earlier is thereby forgotten too.
  FInitialCode = 0;
  showCode(2100);
  ProposeCode();
  for (QCheckBox *box :
       {HoldAllowedCheckBox, RecallAllowedCheckBox, LoanAllowedCheckBox, CheckinAllowedCheckBox,
        PageAllowedCheckBox, RenewalAllowedCheckBox, StackRequestAllowedCheckBox, CheckoutAllowedCheckBox})
    box->setChecked(true);
  AgeEdit->setText(QStringLiteral("00"));
  NextStatusCheck->setChecked(false);
  NextStatusCombo->setEnabled(false);
}

void TSysStatusesDlg::SetCaptionText()
{
  SetCaption(FMode == ModeAdd ? QStringLiteral("Add New Status")
                              : QStringLiteral("Modify ") + Context().NodeText + QStringLiteral(" Status"));
}

// A system status or one in use keeps its code, but its name, flags and other values stay
// editable. Disabling the fields stops the user only; showCode can still fill them.
void TSysStatusesDlg::LockCode()
{
  const bool locked =
      IMainWindowServices::IsSystemStatus(FStatusId) || IMainWindowServices::IsStatusInUse(FStatusId);
  FirstDigitCombo->setEnabled(!locked);
  SecondDigitCombo->setEnabled(!locked);
  LastDigitsEdit->setEnabled(!locked);
}

void TSysStatusesDlg::ShowStatusBar()
{
  if (!FStatus || FStatus->ModifiedBy == -1) {
    StatusBar->SetSimpleText(DialogText::NotSet);
    return;
  }
  StatusBar->SetSimpleText(LastModifiedAtText(FStatus->Timestamp, FStatus->ModifiedBy));
}

// Shows a code without proposing or composing another. 4312 selects entry 2 in both lists and puts
// "12" in the digits field. The flag is needed because each of these setters can fire a handler
// that would overwrite the code being shown.
void TSysStatusesDlg::showCode(int code)
{
  FShowingCode = true;
  // A code the lists have no descriptors for shows none, and the code itself whole.
  const bool described = descriptorsShow(code);
  FirstDigitCombo->setCurrentIndex(described ? code / 1000 - 2 : -1);
  SecondDigitCombo->setCurrentIndex(described ? code / 100 % 10 - 1 : -1);
  LastDigitsEdit->setText(lastTwoDigits(code));
  FullStatusCodeEdit->setText(QString::number(code));
  FCurrentCode = code;
  FShowingCode = false;
}

void TSysStatusesDlg::LoadControls()
{
  // A missing record, or one without a name, leaves the values of SetDefaults in the controls.
  if (!FStatus || FStatus->Name.isEmpty())
    return;
  StatusNameEdit->setText(FStatus->Name);
  showCode(FStatus->StatusCode);
  // Remembered so that ProposeCode can return to this code when the user changes a descriptor and
  // then changes it back.
  FInitialCode = FCurrentCode;
  FRangeFull = false;
  HoldAllowedCheckBox->setChecked(FStatus->HoldAllowed.Ticked());
  RecallAllowedCheckBox->setChecked(FStatus->RecallAllowed.Ticked());
  LoanAllowedCheckBox->setChecked(FStatus->LoanAllowed.Ticked());
  PageAllowedCheckBox->setChecked(FStatus->PageAllowed.Ticked());
  RenewalAllowedCheckBox->setChecked(FStatus->RenewalAllowed.Ticked());
  StackRequestAllowedCheckBox->setChecked(FStatus->ASRAllowed.Ticked());
  SuppressWarningCheckBox->setChecked(FStatus->SuppressWarning.Ticked());
  MaskStatusCheckBox->setChecked(FStatus->Masked.Ticked());
  UnserviceableCheckBox->setChecked(FStatus->Unserviceable.Ticked());
  CheckinAllowedCheckBox->setChecked(FStatus->CheckinAllowed.Ticked());
  CheckoutAllowedCheckBox->setChecked(FStatus->CheckoutAllowed.Ticked());
  AgeEdit->setText(QString::number(FStatus->AgeThreshold));
  // Hours (2) or days (3); a period of neither shows none and is kept as it is.
  const int period = FStatus->AgeThresholdPeriod - 2;
  AgePeriodTypeComboBox->setCurrentIndex(period == 0 || period == 1 ? period : -1);
  ShowNextStatus();
}

// A status that names itself as its next status has none configured, so the box is unticked. An id
// of -1 selects the NONE entry at the end. An id the list lacks selects nothing, which
// CopyToStatus takes as a sign to leave the stored id alone.
void TSysStatusesDlg::ShowNextStatus()
{
  if (FStatus->NextStatusId == FStatus->ItemStatusId) {
    NextStatusCheck->setChecked(false);
    NextStatusCombo->setEnabled(false);
    return;
  }
  NextStatusCheck->setChecked(true);
  NextStatusCombo->setEnabled(true);
  NextStatusCombo->setCurrentIndex(FStatus->NextStatusId == -1
                                       ? NextStatusCombo->count() - 1
                                       : NextStatusCombo->findData(FStatus->NextStatusId));
}

void TSysStatusesDlg::FillNextStatuses()
{
  QStringList names;
  QVariantList ids;
  FManager->FillStrings(names, ids);
  NextStatusCombo->clear();
  for (int i = 0; i < names.size(); ++i)
    NextStatusCombo->addItem(names[i], ids[i]);
  // NONE must stay the last entry, as ShowNextStatus and CopyToStatus find it by position.
  // CopyToStatus does not read its data value 0.
  NextStatusCombo->addItem(noneItem, 0);
}

// Proposes the lowest free code of the chosen descriptors. With entries 0 and 0 the search starts
// at 2100.
void TSysStatusesDlg::ProposeCode()
{
  // A descriptor chosen for a code the lists could not show: the other list starts at its first.
  FShowingCode = true;
  for (QComboBox *combo : {FirstDigitCombo, SecondDigitCombo})
    if (combo->currentIndex() < 0)
      combo->setCurrentIndex(0);
  FShowingCode = false;
  int candidate = (FirstDigitCombo->currentIndex() + 2) * 1000 + (SecondDigitCombo->currentIndex() + 1) * 100;
  // Back in the hundred of the stored code, that code is offered again rather than a free one: a
  // stored 2145 returns when the descriptors lead to 2100, since both give 21.
  if (FInitialCode / 100 == candidate / 100) {
    candidate = FInitialCode;
  } else {
    // One pass is enough because the statuses come in code order: with 2100, 2101 and 2103 in use
    // the candidate stops at 2102. If the whole hundred is used it runs on to 2200 or beyond,
    // which CheckRange detects.
    for (int i = 0; i < FManager->Count(); ++i)
      if (FManager->GetStatusByCodeOrder(i)->StatusCode == candidate)
        ++candidate;
  }
  // The guard matters most for a full range. A candidate of 2200 puts "00" in the digits field,
  // and LastDigitsEditChange would compose 2100 from that and the descriptors, hiding the overflow
  // from CheckRange.
  FShowingCode = true;
  FCurrentCode = candidate;
  FullStatusCodeEdit->setText(QString::number(candidate));
  LastDigitsEdit->setText(lastTwoDigits(candidate));
  FShowingCode = false;
  CheckRange();
}

void TSysStatusesDlg::CheckRange()
{
  const int first = FirstDigitCombo->currentIndex();
  const int second = SecondDigitCombo->currentIndex();
  // Entries 0 and 0 expect 21 as the leading two digits, so 2199 passes and 2200 marks the range
  // as full. Typing digits does not clear the mark; it takes another descriptor.
  FRangeFull = !(FCurrentCode / 1000 == first + 2 && FCurrentCode / 100 == first * 10 + second + 21);
  // Runs before the message so that Save is already disabled while the message is open.
  StatusNameEditChange();
  if (FRangeFull)
    MessageDlg(
        QStringLiteral("There are no statuses available in this range. You must change at least one of "
                       "the status descriptors."),
        mtError, mbOK, 0);
}

void TSysStatusesDlg::LastDigitsEditChange()
{
  // The leading zero turns an empty field into 0 rather than a failed conversion.
  const int digits = (QStringLiteral("0") + LastDigitsEdit->text()).toInt();
  if (FirstDigitCombo->currentIndex() < 0 || SecondDigitCombo->currentIndex() < 0) {
    // No descriptors to compose from: the digits replace the code's last two, the rest stays.
    const int kept = std::abs(FCurrentCode) / 100 * 100 + digits;
    FCurrentCode = FCurrentCode < 0 ? -kept : kept;
    FullStatusCodeEdit->setText(QString::number(FCurrentCode));
    return;
  }
  // Entries 1 and 2 with a typed 7 give "3", "3" and "07", hence 3307. Padding keeps the code at
  // four digits while only one digit has been typed.
  FCurrentCode = (QString::number(FirstDigitCombo->currentIndex() + 2) +
                  QString::number(SecondDigitCombo->currentIndex() + 1) +
                  QStringLiteral("%1").arg(digits, 2, 10, QLatin1Char('0')))
                     .toInt();
  FullStatusCodeEdit->setText(QString::number(FCurrentCode));
}

void TSysStatusesDlg::StatusNameEditChange()
{
  // A status is saved only with a name, a code of its descriptors' range, and a status to hold it.
  SaveBtn->setEnabled(FStatus && !FRangeFull && !StatusNameEdit->text().trimmed().isEmpty());
}

void TSysStatusesDlg::NextStatusCheckClick()
{
  NextStatusCombo->setEnabled(NextStatusCheck->isChecked());
  // Ticking the box starts at the first status, or at NONE if the list holds no status.
  if (NextStatusCheck->isChecked())
    NextStatusCombo->setCurrentIndex(0);
}

// Overwrites the manager's record in place, so SaveStatus must take its copy beforehand. Where a
// list has no selection, the stored age period or next status is left unchanged.
void TSysStatusesDlg::CopyToStatus()
{
  FStatus->InstitutionId = MainDM->InstitutionId;
  FStatus->Name = StatusNameEdit->text();
  FStatus->StatusCode = FCurrentCode;
  FStatus->HoldAllowed.Take(HoldAllowedCheckBox->isChecked());
  FStatus->RecallAllowed.Take(RecallAllowedCheckBox->isChecked());
  FStatus->LoanAllowed.Take(LoanAllowedCheckBox->isChecked());
  FStatus->PageAllowed.Take(PageAllowedCheckBox->isChecked());
  FStatus->RenewalAllowed.Take(RenewalAllowedCheckBox->isChecked());
  FStatus->ASRAllowed.Take(StackRequestAllowedCheckBox->isChecked());
  FStatus->CheckinAllowed.Take(CheckinAllowedCheckBox->isChecked());
  FStatus->CheckoutAllowed.Take(CheckoutAllowedCheckBox->isChecked());
  FStatus->SuppressWarning.Take(SuppressWarningCheckBox->isChecked());
  FStatus->Masked.Take(MaskStatusCheckBox->isChecked());
  FStatus->Unserviceable.Take(UnserviceableCheckBox->isChecked());
  // An empty threshold is none.
  FStatus->AgeThreshold = AgeEdit->text().toInt();
  if (AgePeriodTypeComboBox->currentIndex() >= 0)
    FStatus->AgeThresholdPeriod = AgePeriodTypeComboBox->currentIndex() + 2;
  if (!NextStatusCheck->isChecked())
    FStatus->NextStatusId = FStatus->ItemStatusId;
  else if (NextStatusCombo->currentIndex() == NextStatusCombo->count() - 1)
    FStatus->NextStatusId = -1;
  else if (NextStatusCombo->currentIndex() >= 0)
    FStatus->NextStatusId = NextStatusCombo->currentData().toInt();
  // With no status chosen the stored one stays (one of another institution, which the list lacks).
}

bool TSysStatusesDlg::SaveStatus()
{
  // Copy to go back to when the name or code is a duplicate or the write fails. It also supplies
  // the old code for the cancel reasons.
  const TStatusCodeRecord before = *FStatus;
  CopyToStatus();
  if (!FManager->IsUnique(FStatus->Name, FStatus->StatusCode)) {
    *FStatus = before;
    TStringTranslator::ShowFormMessage(this, StatusExistsMessage, mtError, mbOK, 0);
    PageControl->setCurrentWidget(GeneralTab);
    return false;
  }
  // If the count has moved after a failed save, SyncWithDb has run and FStatus holds freshly read
  // values, which the old copy must not overwrite.
  const int reads = FReads;
  if (!RunSave(
          [this, &before](TSaveScope &scope) {
            // The status has to be written before its cancel reasons are moved. CarryCancelReasons
            // does nothing while any status row has the old code, and until the write this
            // status's own row still has it. A new status has no earlier code to carry over.
            FRowsRead->Write(scope, [this, &before] {
              FStatus->Write(Context().UserId);
              if (FMode != ModeAdd && FStatus->StatusCode != before.StatusCode)
                CarryCancelReasons(before.StatusCode, FStatus->StatusCode);
            });
          },
          {.Other = DbNotUpdatedText()})) {
    // The write was undone and shown; the dialog keeps the entries for another try, unless it
    // shows the status as stored again (another workstation changed it).
    if (FReads == reads)
      *FStatus = before;
    return false;
  }
  if (FMode == ModeAdd) {
    AddTreeNode();
  } else if (TTreeNode *node = SelectedMainTreeNode(TMainTree::GlobalSettings)) {
    // Renames the selected node only if it is this status's own node, checked by type and id, so
    // another selected node keeps its text.
    const IDataNode *data = QuarnellTreeUtil::DataNodeOf(node);
    if (data && data->GetTypeKey() == NodeKey::GlobalStatusDisplays &&
        data->GetId() == QString::number(FStatusId))
      MainWindowServices->RenameSelectedNode(TMainTree::GlobalSettings, FStatus->Name);
  }
  return true;
}

void TSysStatusesDlg::CarryCancelReasons(int oldCode, int newCode)
{
  // The stack request cancel reasons name a status by its code, for every institution: they follow
  // the status to its new code unless another status keeps the old one.
  TSafeOracleQuery query;
  UseSession(query, GetSession());
  // Moving from 2105 to 2140 takes the reasons for 2105 along. If a status of any institution
  // still has 2105, no reason is changed.
  SetStatement(query,
               QStringLiteral("update ASR_CANCEL_REASON set ITEM_STATUS_CODE = :NewCode where ITEM_STATUS_CODE = "
                              ":OldCode and not exists (select 1 from ITEM_STATUS where STATUS_CODE = :OldCode)"),
               {{"NewCode", newCode}, {"OldCode", oldCode}});
  query.Execute();
}

void TSysStatusesDlg::AddTreeNode()
{
  TTreeNode *node = SelectedMainTreeNode(TMainTree::GlobalSettings);
  const IDataNode *selected = QuarnellTreeUtil::DataNodeOf(node);
  // Adds the node only when the selected node is the one that lists the statuses, recognized by
  // its id. With anything else selected the save still stands and the tree stays as it is.
  if (!selected || selected->GetId() != NodeKey::GlobalStatusDisplays)
    return;
  IDataNodePtr data = TDataNodeFactory::CreateEmptyDataNode();
  data->SetId(QString::number(FStatusId));
  data->SetTypeKey(NodeKey::GlobalStatusDisplays);
  data->SetParentId(QString::number(FInstitutionId));
  MainWindowServices->AddRecordNode(node, FStatus->Name, data, -1);
}

void TSysStatusesDlg::SaveBtnClick()
{
  // mrNone keeps the dialog open. The test of FStatus comes first because SaveStatus dereferences
  // it at once.
  SetModalResult(FStatus && SaveStatus() ? mrOk : mrNone);
}
