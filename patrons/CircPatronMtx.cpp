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

// 0 when empty or no number.
int number(const QLineEdit *edit)
{
  return edit->text().toInt();
}

QString shown(int value)
{
  return QString::number(value);
}

// A code takes letters, digits, blanks and hyphens.
bool codeKey(const QString &text)
{
  if (text.size() != 1)
    return true;
  const QChar key = text[0];
  return key == u'\b' || key == u' ' || key == u'-' || (key >= u'0' && key <= u'9') ||
         (key >= u'A' && key <= u'Z') || (key >= u'a' && key <= u'z');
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
  const TPatronRecord &r = *Record;
  PageControl->setTabVisible(PageControl->indexOf(ZembPage),
                             TPatronEditorOptions(GetSession()).PatronEditorInterface() == 1);

  PatronNameEdit->setText(r.Name);
  PatronTypeEdit->setText(r.PatronTypeId);
  HoldLimitEdit->setText(shown(r.HoldLimit));
  HoldPeriodEdit->setText(shown(r.HoldLimitPeriod));
  HoldPeriodTypeComboBox->setCurrentIndex(r.HoldLimitPeriodType);
  RecallLimitEdit->setText(shown(r.RecallLimit));
  RecallPeriodEdit->setText(shown(r.RecallLimitPeriod));
  RecallPeriodTypeComboBox->setCurrentIndex(r.RecallLimitPeriodType);
  LoanLimitEdit->setText(shown(r.LoanLimit));
  LoanPeriodEdit->setText(shown(r.LoanLimitPeriod));
  LoanPeriodTypeComboBox->setCurrentIndex(r.LoanLimitPeriodType);
  PageLimitEdit->setText(shown(r.PageLimit));
  PagePeriodEdit->setText(shown(r.PageLimitPeriod));
  PagePeriodTypeComboBox->setCurrentIndex(r.PageLimitPeriodType);
  // An order of -1 (a new patron type) selects nothing.
  HoldRequestComboBox->setCurrentIndex(r.HoldOrder - 1);
  RecallRequestComboBox->setCurrentIndex(r.RecallOrder - 1);
  LoanRequestComboBox->setCurrentIndex(r.LoanOrder - 1);
  PageRequestComboBox->setCurrentIndex(r.PageOrder - 1);
  SameBibIDRequestsEdit->setText(shown(r.SameBibLimit));
  ItemLevelLimitCheckBox->setChecked(r.IncludeItemRequest);
  ItemBookingLimitEdit->setText(shown(r.ItemBookingLimit));
  MaxHRLPLimitEdit->setText(shown(r.CircRequestLimit));
  TCurrencyController *controller = MainDM->CurrencyController;
  MaxOverdueFineEdit->SetController(controller);
  if (controller)
    MaxOverdueFineEdit->SetCurrencyCode(controller->DefaultCurrency());
  MaxOverdueFineEdit->SetAmount(Amount::Units(r.MaximumOverdueFine));
  DisputeThresholdCheckBox->setChecked(r.DisputeLimit >= 0);
  DisputeThresholdEdit->setText(r.DisputeLimit >= 0 ? shown(r.DisputeLimit) : QString());
  DisputeThresholdEdit->setEnabled(r.DisputeLimit >= 0);
  LostThresholdCheckBox->setChecked(r.LostLimit >= 0);
  LostThresholdEdit->setText(r.LostLimit >= 0 ? shown(r.LostLimit) : QString());
  LostThresholdEdit->setEnabled(r.LostLimit >= 0);
  UsePatronExpirationAlert->setChecked(r.ExpirationAlertThreshold > 0);
  PatronExpirationAlertEdit->setText(r.ExpirationAlertThreshold > 0 ? shown(r.ExpirationAlertThreshold)
                                                                    : QString());
  PatronExpirationAlertEdit->setEnabled(r.ExpirationAlertThreshold > 0);
  UpdatePatronTypeCheckBox->setChecked(r.UpdateAge > 0);
  UpdatePatronTypeAgeEdit->setText(r.UpdateAge > 0 ? shown(r.UpdateAge) : QString());
  NextPatronTypeComboBox->SetItemIndex(
      r.NextPatronType.isEmpty() ? -1 : NextPatronTypeComboBox->findData(r.NextPatronType));
  MaxStackRequestsEdit->setText(shown(r.MaxStackRequests));
  CountReservationsInRequestsCheckBox->setChecked(r.CountReservesInRequests);
  MaxReservationsEdit->setText(shown(r.MaxReservations));
  RequireGuarantorCheckBox->setChecked(r.GuarantorRequired);
  DocTypeBirthCertificate->setChecked(r.BirthCertificateRequired);
  DocTypeTOLVID->setChecked(r.TolvidRequired);
  DocTypePassportNumber->setChecked(r.PassportRequired);
  DocTypeOtherIDNumber->setChecked(r.OtherDocumentRequired);

  StatusBar->SetSimpleText(r.UserId == -1 ? QStringLiteral("NOT SET !")
                                          : LastModifiedAtText(r.Timestamp, r.UserId));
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

void TCircPatronMatrixDlg::TakeRecord()
{
  TPatronRecord &r = *Record;
  r.Name = PatronNameEdit->text();
  r.PatronTypeId = PatronTypeEdit->text();
  r.HoldLimit = number(HoldLimitEdit);
  r.HoldLimitPeriod = number(HoldPeriodEdit);
  r.HoldLimitPeriodType = HoldPeriodTypeComboBox->currentIndex();
  r.RecallLimit = number(RecallLimitEdit);
  r.RecallLimitPeriod = number(RecallPeriodEdit);
  r.RecallLimitPeriodType = RecallPeriodTypeComboBox->currentIndex();
  r.LoanLimit = number(LoanLimitEdit);
  r.LoanLimitPeriod = number(LoanPeriodEdit);
  r.LoanLimitPeriodType = LoanPeriodTypeComboBox->currentIndex();
  r.PageLimit = number(PageLimitEdit);
  r.PageLimitPeriod = number(PagePeriodEdit);
  r.PageLimitPeriodType = PagePeriodTypeComboBox->currentIndex();
  r.HoldOrder = HoldRequestComboBox->currentIndex() + 1;
  r.RecallOrder = RecallRequestComboBox->currentIndex() + 1;
  r.LoanOrder = LoanRequestComboBox->currentIndex() + 1;
  r.PageOrder = PageRequestComboBox->currentIndex() + 1;
  r.IllAllowed = 0;
  r.UpdateAge = number(UpdatePatronTypeAgeEdit);
  // The chosen entry's own code: names repeat across institutions.
  const int next = NextPatronTypeComboBox->currentIndex();
  r.NextPatronType = next >= 0 ? NextPatronTypeComboBox->itemData(next).toString() : QString();
  r.SameBibLimit = number(SameBibIDRequestsEdit);
  r.IncludeItemRequest = ItemLevelLimitCheckBox->isChecked();
  r.ItemBookingLimit = number(ItemBookingLimitEdit);
  r.CircRequestLimit = number(MaxHRLPLimitEdit);
  r.MaximumOverdueFine = Amount::TakeHundredths(MaxOverdueFineEdit->Amount());
  const auto threshold = [](const QCheckBox *box, const QLineEdit *edit) {
    bool ok = false;
    const int value = edit->text().toInt(&ok);
    return box->isChecked() && ok ? value : -1;
  };
  r.DisputeLimit = threshold(DisputeThresholdCheckBox, DisputeThresholdEdit);
  r.LostLimit = threshold(LostThresholdCheckBox, LostThresholdEdit);
  r.ExpirationAlertThreshold = UsePatronExpirationAlert->isChecked() ? number(PatronExpirationAlertEdit) : 0;
  r.MaxStackRequests = number(MaxStackRequestsEdit);
  r.CountReservesInRequests = CountReservationsInRequestsCheckBox->isChecked();
  r.MaxReservations = number(MaxReservationsEdit);
  r.GuarantorRequired = RequireGuarantorCheckBox->isChecked();
  r.BirthCertificateRequired = DocTypeBirthCertificate->isChecked();
  r.TolvidRequired = DocTypeTOLVID->isChecked();
  r.PassportRequired = DocTypePassportNumber->isChecked();
  r.OtherDocumentRequired = DocTypeOtherIDNumber->isChecked();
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
    TakeRecord();
    TPatronRecord &r = *Record;
    checked = FMode == ModeAdd ? r.IsCodeUnique() && r.IsNameUnique(true) : r.IsNameUnique();
  } catch (const std::exception &error) {
    SaveFailed(error, {.Other = DialogText::DatabaseNotUpdated}, true);
    return;
  }
  if (checked && RunSave([this](TSaveScope &) { Record->WriteToDb(*Query, Context().UserId); },
                         {.Other = DialogText::DatabaseNotUpdated}, true))
    SetModalResult(mrOk);
}
