#include "patrons/CircPatronMtx.h"

#include "components/DruxComboBox.h"
#include "components/DruxCurrencyEdit.h"
#include "core/DialogTexts.h"
#include "core/MainDataModule.h"
#include "core/NodeKeys.h"
#include "patrons/PatronEditorOptions.h"
#include "platform/ui/Binder.h"
#include "platform/ui/Components.h"
#include "platform/ui/DialogChrome.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/TextLimit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>
#include <array>
#include <tuple>

namespace {

const QStringList periodTypes = {QStringLiteral("Overall"), QStringLiteral("Minutes"),
                                 QStringLiteral("Hours"), QStringLiteral("Days"), QStringLiteral("Years")};
const QStringList positions = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                               QStringLiteral("4")};
const QString duplicateOrder = QStringLiteral("Duplicate Request Placement Order!");

// A code takes letters, digits, blanks and hyphens.
bool codeKey(const QString &text)
{
  if (text.size() != 1)
    return true;
  const QChar key = text[0];
  return key == u' ' || key == u'-' || (key >= u'0' && key <= u'9') || (key >= u'A' && key <= u'Z') ||
         (key >= u'a' && key <= u'z');
}

} // namespace

TCircPatronMatrixDlg::TCircPatronMatrixDlg(QWidget *owner)
    : TQuarnellForm(owner), PatronNameEdit(ui::Named(new QLineEdit(this), "PatronNameEdit")),
      PatronTypeEdit(ui::Named(new QLineEdit(this), "PatronTypeEdit")),
      HoldLimitEdit(ui::DigitsEdit(this, "HoldLimitEdit", 4)),
      HoldPeriodEdit(ui::DigitsEdit(this, "HoldPeriodEdit", 9)),
      HoldPeriodTypeComboBox(ui::Combo(this, "HoldPeriodTypeComboBox", periodTypes)),
      RecallLimitEdit(ui::DigitsEdit(this, "RecallLimitEdit", 4)),
      RecallPeriodEdit(ui::DigitsEdit(this, "RecallPeriodEdit", 9)),
      RecallPeriodTypeComboBox(ui::Combo(this, "RecallPeriodTypeComboBox", periodTypes)),
      LoanLimitEdit(ui::DigitsEdit(this, "LoanLimitEdit", 4)),
      LoanPeriodEdit(ui::DigitsEdit(this, "LoanPeriodEdit", 9)),
      LoanPeriodTypeComboBox(ui::Combo(this, "LoanPeriodTypeComboBox", periodTypes)),
      PageLimitEdit(ui::DigitsEdit(this, "PageLimitEdit", 4)),
      PagePeriodEdit(ui::DigitsEdit(this, "PagePeriodEdit", 9)),
      PagePeriodTypeComboBox(ui::Combo(this, "PagePeriodTypeComboBox", periodTypes)),
      HoldRequestComboBox(ui::Combo(this, "HoldRequestComboBox", positions)),
      RecallRequestComboBox(ui::Combo(this, "RecallRequestComboBox", positions)),
      LoanRequestComboBox(ui::Combo(this, "LoanRequestComboBox", positions)),
      PageRequestComboBox(ui::Combo(this, "PageRequestComboBox", positions)),
      UpdatePatronTypeCheckBox(ui::Check(this, "UpdatePatronTypeCheckBox", "Update Patron Type")),
      UpdatePatronTypeAgeLabel(
          ui::Named(new QLabel(QStringLiteral("Age:"), this), "UpdatePatronTypeAgeLabel")),
      UpdatePatronTypeAgeEdit(ui::DigitsEdit(this, "UpdatePatronTypeAgeEdit", 9)),
      NextPatronTypeLabel(
          ui::Named(new QLabel(QStringLiteral("Next Patron Type:"), this), "NextPatronTypeLabel")),
      NextPatronTypeComboBox(ui::Named(new TDruxComboBox(this), "NextPatronTypeComboBox")),
      SameBibIDRequestsEdit(ui::DigitsEdit(this, "SameBibIDRequestsEdit", 9)),
      ItemLevelLimitCheckBox(
          ui::Check(this, "ItemLevelLimitCheckBox", "Include Item-level requests in that number")),
      ItemBookingLimitEdit(ui::DigitsEdit(this, "ItemBookingLimitEdit", 4)),
      MaxHRLPLimitEdit(ui::DigitsEdit(this, "MaxHRLPLimitEdit", 4)),
      MaxOverdueFineEdit(ui::Named(new TDruxCurrencyEdit(this), "MaxOverdueFineEdit")),
      DisputeThresholdCheckBox(ui::Check(this, "DisputeThresholdCheckBox", "Total dispute threshold")),
      DisputeThresholdEdit(ui::DigitsEdit(this, "DisputeThresholdEdit", 9)),
      LostThresholdCheckBox(ui::Check(this, "LostThresholdCheckBox", "Total lost threshold")),
      LostThresholdEdit(ui::DigitsEdit(this, "LostThresholdEdit", 9)),
      UsePatronExpirationAlert(ui::Check(this, "UsePatronExpirationAlert", "Expiration Alert (Days)")),
      PatronExpirationAlertEdit(ui::DigitsEdit(this, "PatronExpirationAlertEdit", 9)),
      MaxStackRequestsEdit(ui::DigitsEdit(this, "MaxStackRequestsEdit", 4)),
      CountReservationsInRequestsCheckBox(ui::Check(this, "CountReservationsInRequestsCheckBox",
                                                    "Reservations count against maximum stack requests.")),
      MaxReservationsEdit(ui::DigitsEdit(this, "MaxReservationsEdit", 4)),
      RequireGuarantorCheckBox(ui::Check(this, "RequireGuarantorCheckBox", "Require Guarantor")),
      DocTypeBirthCertificate(ui::Check(this, "DocTypeBirthCertificate", "Birth Certificate Number")),
      DocTypeTOLVID(ui::Check(this, "DocTypeTOLVID", "TOLVID")),
      DocTypePassportNumber(ui::Check(this, "DocTypePassportNumber", "Passport Number")),
      DocTypeOtherIDNumber(ui::Check(this, "DocTypeOtherIDNumber", "Other ID Number")),
      PageControl(ui::Named(new QTabWidget(this), "PageControl")),
      GeneralPage(ui::Named(new QWidget(PageControl), "GeneralPage")),
      ASRPage(ui::Named(new QWidget(PageControl), "ASRPage")),
      ZembPage(ui::Named(new QWidget(PageControl), "ZembPage")),
      OKBtn(ui::Button(this, "OKBtn", QStringLiteral("Save"), ui::TButtonKind::Default,
                       [this] { OKBtnClick(); })),
      CancelBtn(ui::Button(this, "CancelBtn", QStringLiteral("Cancel"), ui::TButtonKind::Cancel)),
      StatusBar(ui::Named(new TStatusBar(this), "StatusBar"))
{
  SetName(QStringLiteral("CircPatronMatrixDlg"));
  LimitToColumn(PatronNameEdit, "PATRON_TYPE", "NAME");
  OKBtn->setToolTip(QStringLiteral("Updates Database"));
  LimitText(PatronTypeEdit, {100, TLengthUnit::Characters});
  ui::OnKeyPress(PatronTypeEdit, [](QKeyEvent *event) { return !codeKey(event->text()); });
  for (QComboBox *order : {HoldRequestComboBox, RecallRequestComboBox, LoanRequestComboBox, PageRequestComboBox})
    for (int position = 0; position < order->count(); ++position)
      order->setItemData(position, position + 1);

  // General
  auto *general = new QVBoxLayout(GeneralPage);
  auto *names = new QFormLayout;
  names->addRow(QStringLiteral("Patron Type"), PatronNameEdit);
  names->addRow(QStringLiteral("Patron Type Code"), PatronTypeEdit);
  general->addLayout(names);
  auto *limits = new QGridLayout;
  const std::array<std::tuple<const char *, QLineEdit *, QLineEdit *, QComboBox *>, 4> limitGroups = {{
      {"Hold Limit", HoldLimitEdit, HoldPeriodEdit, HoldPeriodTypeComboBox},
      {"Recall Limit", RecallLimitEdit, RecallPeriodEdit, RecallPeriodTypeComboBox},
      {"Loan Limit", LoanLimitEdit, LoanPeriodEdit, LoanPeriodTypeComboBox},
      {"Page Limit", PageLimitEdit, PagePeriodEdit, PagePeriodTypeComboBox},
  }};
  int column = 0;
  for (const auto &[caption, limit, period, type] : limitGroups) {
    auto *box = new QGroupBox(QString::fromUtf8(caption), GeneralPage);
    auto *rows = new QFormLayout(box);
    rows->addRow(QStringLiteral("Limit"), limit);
    rows->addRow(QStringLiteral("Period"), period);
    rows->addRow(type);
    limits->addWidget(box, 0, column++);
  }
  general->addLayout(limits);
  auto *order =
      ui::Named(new QGroupBox(QStringLiteral("Request Placement Order"), GeneralPage), "PlacementGroupBox");
  auto *orderRows = new QFormLayout(order);
  orderRows->addRow(QStringLiteral("Hold"), HoldRequestComboBox);
  orderRows->addRow(QStringLiteral("Recall"), RecallRequestComboBox);
  orderRows->addRow(QStringLiteral("Loan"), LoanRequestComboBox);
  orderRows->addRow(QStringLiteral("Page"), PageRequestComboBox);
  // The placement order stands beside the other settings, so that the page fits a small screen.
  auto *lower = new QHBoxLayout;
  lower->addWidget(order, 0, Qt::AlignTop);
  auto *other = new QFormLayout;
  other->addRow(UpdatePatronTypeCheckBox);
  other->addRow(UpdatePatronTypeAgeLabel, UpdatePatronTypeAgeEdit);
  other->addRow(NextPatronTypeLabel, NextPatronTypeComboBox);
  other->addRow(QStringLiteral("Number of Requests on Same Bib-ID"), SameBibIDRequestsEdit);
  other->addRow(ItemLevelLimitCheckBox);
  other->addRow(QStringLiteral("Item booking limit"), ItemBookingLimitEdit);
  other->addRow(QStringLiteral("Max hold, recall, loan, page limit"), MaxHRLPLimitEdit);
  other->addRow(QStringLiteral("Max Overdue Fine:"), MaxOverdueFineEdit);
  other->addRow(DisputeThresholdCheckBox, DisputeThresholdEdit);
  other->addRow(LostThresholdCheckBox, LostThresholdEdit);
  other->addRow(UsePatronExpirationAlert, PatronExpirationAlertEdit);
  lower->addLayout(other, 1);
  general->addLayout(lower);
  PageControl->addTab(GeneralPage, QStringLiteral("General"));

  // ASR
  auto *asr = new QFormLayout(ASRPage);
  asr->addRow(QStringLiteral("Maximum stack requests allowed:"), MaxStackRequestsEdit);
  asr->addRow(CountReservationsInRequestsCheckBox);
  asr->addRow(QStringLiteral("Maximum reservations allowed:"), MaxReservationsEdit);
  PageControl->addTab(ASRPage, QStringLiteral("ASR"));

  // Zemb
  auto *zemb = new QVBoxLayout(ZembPage);
  RequireGuarantorCheckBox->setParent(ZembPage);
  zemb->addWidget(RequireGuarantorCheckBox);
  auto *documents = ui::Named(new QGroupBox(QStringLiteral("Required Document Type(s)"), ZembPage),
                              "DocumentTypesGroupBox");
  auto *documentRows = new QVBoxLayout(documents);
  for (QCheckBox *box :
       {DocTypeBirthCertificate, DocTypeTOLVID, DocTypePassportNumber, DocTypeOtherIDNumber}) {
    box->setParent(documents);
    documentRows->addWidget(box);
  }
  zemb->addWidget(documents);
  zemb->addStretch();
  PageControl->addTab(ZembPage, QStringLiteral("Zemb"));

  auto *layout = new QVBoxLayout(this);
  layout->addWidget(PageControl);
  layout->addLayout(ui::ButtonRow({OKBtn, CancelBtn}));
  layout->addWidget(StatusBar);

  connect(PatronNameEdit, &QLineEdit::textChanged, this, [this] { UpdateSaveButton(); });
  connect(PatronTypeEdit, &QLineEdit::textChanged, this, [this] { UpdateSaveButton(); });
  connect(UpdatePatronTypeCheckBox, &QCheckBox::clicked, this, [this] { UpdatePatronTypeCheckBoxClick(); });
  connect(DisputeThresholdCheckBox, &QCheckBox::toggled, DisputeThresholdEdit, &QLineEdit::setEnabled);
  connect(LostThresholdCheckBox, &QCheckBox::toggled, LostThresholdEdit, &QLineEdit::setEnabled);
  connect(UsePatronExpirationAlert, &QCheckBox::toggled, this, [this](bool checked) {
    PatronExpirationAlertEdit->setEnabled(checked);
    if (!checked)
      PatronExpirationAlertEdit->clear();
  });
}

TCircPatronMatrixDlg::~TCircPatronMatrixDlg() = default;

void TCircPatronMatrixDlg::SetMode(int mode)
{
  FMode = mode;
  ShowRecord();
}

void TCircPatronMatrixDlg::SyncWithDb()
{
  if (Record && FMode == ModeModify)
    ShowRecord();
}

void TCircPatronMatrixDlg::ShowRecord()
{
  const TDialogContext &context = Context();
  if (FMode == ModeAdd) {
    SetCaption(QStringLiteral("Add Patron Type"));
  } else {
    const QString institution = context.Ancestors.isEmpty() ? QString() : context.Ancestors.first().Text;
    SetCaption(QStringLiteral("Modify Patron Type - ") + context.NodeText + QStringLiteral(" [") +
               institution + QStringLiteral("]"));
  }

  // Every institution's patron types; each item carries its code, so equal names stay apart.
  MainDM->LoadPatronTypes();
  NextPatronTypeComboBox->clear();
  for (const TPatronTypeRecord &type : MainDM->PatronTypes)
    NextPatronTypeComboBox->addItem(type.Name, type.PatronTypeId);

  int institution = MainDM->InstitutionId;
  QString code;
  if (context.NodeKey == NodeKey::CircPatronTypeInstitution) {
    institution = context.NodeId.toInt();
  } else if (context.NodeKey == NodeKey::CircPatronTypeRecord) {
    code = context.NodeId;
    institution = context.ParentId.toInt();
  }
  Record = std::make_unique<TPatronRecord>(GetSession(), institution, code);
  // A new patron type places its requests in the order the group lists them, which any other order
  // of four distinct positions may replace; four blank lists could only be saved once each is set.
  if (TPatronRecord &r = *Record;
      r.HoldOrder == -1 && r.RecallOrder == -1 && r.LoanOrder == -1 && r.PageOrder == -1) {
    r.HoldOrder = 1;
    r.RecallOrder = 2;
    r.LoanOrder = 3;
    r.PageOrder = 4;
  }
  // A new patron type has no rows yet; its code is checked on its own.
  const TBind patronType("PatronType", code);
  FRowsRead->SetSelects(
      FMode == ModeModify
          ? std::vector<TRowsRead::TSelect>{{QStringLiteral("PATRON_TYPE"),
                                             QStringLiteral("select * from PATRON_TYPE where PATRON_TYPE_ID = "
                                                            ":PatronType"),
                                             {patronType}},
                                            {QStringLiteral("PATRON_TYPE_UPDATE_AGE"),
                                             QStringLiteral("select * from PATRON_TYPE_UPDATE_AGE where "
                                                            "PATRON_TYPE_ID = :PatronType"),
                                             {patronType}}}
          : std::vector<TRowsRead::TSelect>{});
  FRowsRead->Read(GetSession());
  const TPatronRecord &r = *Record;
  PageControl->setTabVisible(PageControl->indexOf(ZembPage),
                             TPatronEditorOptions(GetSession()).PatronEditorInterface() == 1);

  TCurrencyController *controller = MainDM->CurrencyController;
  MaxOverdueFineEdit->SetController(controller);
  if (controller)
    MaxOverdueFineEdit->SetCurrencyCode(controller->DefaultCurrency());
  BindRecord();
  FBinder.ShowAll();

  StatusBar->SetSimpleText(r.UserId == -1 ? DialogText::NotSet : LastModifiedAtText(r.Timestamp, r.UserId));
  PatronTypeEdit->setEnabled(FMode != ModeModify);
  UpdateSaveButton();
  EnableUpdateControls(r.UpdateAge > 0 && !r.NextPatronType.isEmpty());
  RequireGuarantorCheckBox->setVisible(r.ExtendedInterface);
}

void TCircPatronMatrixDlg::UpdateSaveButton()
{
  const bool ownInstitution =
      !Record || Context().UserId == 0 || Record->InstitutionId() == MainDM->InstitutionId;
  OKBtn->setEnabled(!PatronNameEdit->text().isEmpty() && PatronTypeEdit->text().size() >= 2 &&
                    ownInstitution);
}

void TCircPatronMatrixDlg::EnableUpdateControls(bool enabled)
{
  for (QWidget *control : std::initializer_list<QWidget *>{UpdatePatronTypeAgeLabel, UpdatePatronTypeAgeEdit,
                                                           NextPatronTypeLabel, NextPatronTypeComboBox})
    control->setEnabled(enabled);
}

void TCircPatronMatrixDlg::UpdatePatronTypeCheckBoxClick()
{
  const bool update = UpdatePatronTypeCheckBox->isChecked();
  if (!update) {
    UpdatePatronTypeAgeEdit->clear();
    NextPatronTypeComboBox->SetItemIndex(-1);
  }
  EnableUpdateControls(update);
}

void TCircPatronMatrixDlg::BindRecord()
{
  TPatronRecord &r = *Record;
  // Every field is taken on each save, changed or not: a refused save takes them again.
  FBinder = TBinder();
  const auto bind = [this](QWidget *control, auto &field) { FBinder.Bind(control, field, true); };
  bind(PatronNameEdit, r.Name);
  bind(PatronTypeEdit, r.PatronTypeId);
  const std::array<std::tuple<QLineEdit *, qint64 &, QLineEdit *, qint64 &, QComboBox *, int &>, 4> limits = {
      {
          {HoldLimitEdit, r.HoldLimit, HoldPeriodEdit, r.HoldLimitPeriod, HoldPeriodTypeComboBox,
           r.HoldLimitPeriodType},
          {RecallLimitEdit, r.RecallLimit, RecallPeriodEdit, r.RecallLimitPeriod, RecallPeriodTypeComboBox,
           r.RecallLimitPeriodType},
          {LoanLimitEdit, r.LoanLimit, LoanPeriodEdit, r.LoanLimitPeriod, LoanPeriodTypeComboBox,
           r.LoanLimitPeriodType},
          {PageLimitEdit, r.PageLimit, PagePeriodEdit, r.PageLimitPeriod, PagePeriodTypeComboBox,
           r.PageLimitPeriodType},
      }};
  for (const auto &[limit, limitField, period, periodField, type, typeField] : limits) {
    bind(limit, limitField);
    bind(period, periodField);
    FBinder.BindChoice(type, typeField, -1);
  }
  // The positions 1-4; a new patron type's -1 selects nothing, and nothing selected is 0.
  for (const auto &[combo, field] : {std::pair<QComboBox *, qint64 &>{HoldRequestComboBox, r.HoldOrder},
                                     {RecallRequestComboBox, r.RecallOrder},
                                     {LoanRequestComboBox, r.LoanOrder},
                                     {PageRequestComboBox, r.PageOrder}})
    FBinder.BindChoice(combo, field, qint64(0), true);
  bind(SameBibIDRequestsEdit, r.SameBibLimit);
  bind(ItemLevelLimitCheckBox, r.IncludeItemRequest);
  bind(ItemBookingLimitEdit, r.ItemBookingLimit);
  bind(MaxHRLPLimitEdit, r.CircRequestLimit);
  FBinder.BindAmount(MaxOverdueFineEdit, r.MaximumOverdueFine, QStringLiteral("Max Overdue Fine"),
                     QStringLiteral("PATRON_TYPE.MAXIMUM_OVERDUE_FINE"));
  // A threshold is on while its box is checked; off it is stored as `off`.
  const auto threshold = [this](QCheckBox *box, QLineEdit *edit, qint64 &field, int off) {
    FBinder.Add({edit,
                 [box, edit, &field, off] {
                   box->setChecked(field > off);
                   edit->setText(field > off ? QString::number(field) : QString());
                   edit->setEnabled(field > off);
                 },
                 [box, edit, &field, off] {
                   bool ok = false;
                   const qint64 value = edit->text().toLongLong(&ok);
                   field = box->isChecked() && ok ? value : off;
                 }});
  };
  threshold(DisputeThresholdCheckBox, DisputeThresholdEdit, r.DisputeLimit, -1);
  threshold(LostThresholdCheckBox, LostThresholdEdit, r.LostLimit, -1);
  threshold(UsePatronExpirationAlert, PatronExpirationAlertEdit, r.ExpirationAlertThreshold, 0);
  FBinder.Add({UpdatePatronTypeAgeEdit,
               [this, &r] {
                 UpdatePatronTypeCheckBox->setChecked(r.UpdateAge > 0);
                 UpdatePatronTypeAgeEdit->setText(r.UpdateAge > 0 ? QString::number(r.UpdateAge) : QString());
               },
               [this, &r] { r.UpdateAge = UpdatePatronTypeAgeEdit->text().toLongLong(); }});
  // The chosen entry's own code: names repeat across institutions.
  FBinder.BindChoice(NextPatronTypeComboBox, r.NextPatronType, QString());
  bind(MaxStackRequestsEdit, r.MaxStackRequests);
  bind(CountReservationsInRequestsCheckBox, r.CountReservesInRequests);
  bind(MaxReservationsEdit, r.MaxReservations);
  bind(RequireGuarantorCheckBox, r.GuarantorRequired);
  bind(DocTypeBirthCertificate, r.BirthCertificateRequired);
  bind(DocTypeTOLVID, r.TolvidRequired);
  bind(DocTypePassportNumber, r.PassportRequired);
  bind(DocTypeOtherIDNumber, r.OtherDocumentRequired);
  const std::pair<QWidget *, const char *> numbers[] = {
      {HoldLimitEdit, "HOLD_LIMIT"},
      {HoldPeriodEdit, "HOLD_LIMIT_PERIOD"},
      {RecallLimitEdit, "RECALL_LIMIT"},
      {RecallPeriodEdit, "RECALL_LIMIT_PERIOD"},
      {LoanLimitEdit, "LOAN_LIMIT"},
      {LoanPeriodEdit, "LOAN_LIMIT_PERIOD"},
      {PageLimitEdit, "PAGE_LIMIT"},
      {PagePeriodEdit, "PAGE_LIMIT_PERIOD"},
      {SameBibIDRequestsEdit, "SAME_BIB_LIMIT"},
      {ItemBookingLimitEdit, "ITEM_BOOKING_LIMIT"},
      {MaxHRLPLimitEdit, "CIRC_REQUEST_LIMIT"},
      {DisputeThresholdEdit, "DISPUTE_LIMIT"},
      {LostThresholdEdit, "LOST_LIMIT"},
      {PatronExpirationAlertEdit, "EXPIRATION_ALERT_THRESHOLD"},
      {MaxStackRequestsEdit, "MAX_ASR_REQUESTS"},
      {MaxReservationsEdit, "MAX_ASR_RESERVATIONS"},
  };
  for (const auto &[edit, column] : numbers)
    StoredIn(edit, QStringLiteral("PATRON_TYPE.") + QLatin1String(column));
  StoredIn(UpdatePatronTypeAgeEdit, QStringLiteral("PATRON_TYPE_UPDATE_AGE.UPDATE_AGE"));
}

void TCircPatronMatrixDlg::OKBtnClick()
{
  // Two lists on one position, also two without one, are refused.
  const std::array<int, 4> order = {HoldRequestComboBox->currentIndex(),
                                    RecallRequestComboBox->currentIndex(),
                                    LoanRequestComboBox->currentIndex(), PageRequestComboBox->currentIndex()};
  for (size_t i = 0; i < order.size(); ++i)
    for (size_t j = i + 1; j < order.size(); ++j)
      if (order[i] == order[j]) {
        MessageDlg(duplicateOrder, mtError, mbOK, 0);
        return;
      }
  bool checked = false;
  try {
    FBinder.TakeAll();
    TPatronRecord &r = *Record;
    // The dialog does not show interlibrary loans: a new patron type has none, a stored one keeps
    // what it has.
    if (FMode == ModeAdd)
      r.IllAllowed = 0;
    checked = FMode == ModeAdd ? r.IsCodeUnique() && r.IsNameUnique(true) : r.IsNameUnique();
  } catch (const std::exception &error) {
    SaveFailed(error, {.Other = DialogText::DatabaseNotUpdated}, true);
    return;
  }
  if (checked && RunSave(
                     [this](TSaveScope &scope) {
                       FRowsRead->Write(scope, [this] { Record->WriteToDb(*Query, Context().UserId); });
                     },
                         {.Other = DialogText::DatabaseNotUpdated}, true))
    SetModalResult(mrOk);
}
