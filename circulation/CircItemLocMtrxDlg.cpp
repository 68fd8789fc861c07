/*
 * Edits the circulation rule of one location and item class pair, and copies it, whole or one
 * setting at a time, to other pairs. SyncWithDb reads the pair into FMatrix and showMatrix fills
 * the controls; readControls takes the values back into FMatrix before a save or an apply. The
 * save writes the row through FRowsRead, which holds it as it was read. An apply opens the second
 * dialog, which gets a pointer to the same matrix, so it copies what the controls show, saved or
 * not. That dialog then reads, fills and saves each chosen pair separately.
 */
#include "circulation/CircItemLocMtrxDlg.h"

#include "calendar/Calendar.h"
#include "circulation/LocationItemMatrix.h"
#include "components/CurrencyController.h"
#include "components/DruxCurrencyEdit.h"
#include "components/DruxPercentEdit.h"
#include "core/DialogTexts.h"
#include "core/MainDataModule.h"
#include "core/MainWindowServices.h"
#include "core/SaveScope.h"
#include "foundation/StdContainers.h"
#include "foundation/Translator.h"
#include "platform/rtl/Beep.h"
#include "platform/ui/Actions.h"
#include "platform/ui/Binder.h"
#include "platform/ui/Components.h"
#include "platform/ui/DialogChrome.h"
#include "platform/ui/Interaction.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cmath>

namespace {

// The order of the entries is the stored code: index 0 is No and 1 is Yes. showMatrix therefore
// passes the stored value straight to setCurrentIndex.
QComboBox *yesNo(QWidget *parent, const char *name)
{
  return ui::Combo(parent, name, {QStringLiteral("No"), QStringLiteral("Yes")});
}

// The position decides the stored code, which is the index plus one: Minutes 1, Hours 2, Days 3
// and, where offered, Years 4. A new unit has to go at the end, or existing rows would change
// their meaning.
QComboBox *periodTypes(QWidget *parent, const char *name, bool years = false)
{
  QStringList items{QStringLiteral("Minutes"), QStringLiteral("Hours"), QStringLiteral("Days")};
  if (years)
    items << QStringLiteral("Years");
  return ui::Combo(parent, name, items);
}

// The column of the pair's row a value is stored in.
QString pairColumn(const char *column)
{
  return QStringLiteral("LOCATION_ITEM.") + QLatin1String(column);
}

// A currency edit of an amount stored in whole hundredths (`shift` 2) or as the number it shows
// (0, in units of the home currency).
TDruxCurrencyEdit *currencyEdit(QWidget *parent, const char *name, const char *column, int shift)
{
  auto *edit = ui::Named(new TDruxCurrencyEdit(parent), name);
  edit->SetPrecision(10);
  edit->SetTypedLength(9);
  if (shift == 2)
    Amount::StoredIn(edit, pairColumn(column));
  else
    StoredIn(edit, pairColumn(column));
  return edit;
}

// Percentages are capped at 100 and kept as the number shown; the edit is also tied to its column
// of the pair's row.
TDruxPercentEdit *percentEdit(QWidget *parent, const char *name, const char *column)
{
  auto *edit = ui::Named(new TDruxPercentEdit(parent), name);
  edit->SetMaxValue(100);
  StoredIn(edit, pairColumn(column));
  return edit;
}

// The digit limit bounds the value: 4 digits allow up to 9999, and 9 digits up to 999999999, which
// still fits a 32-bit integer.
QLineEdit *digitsEdit(QWidget *parent, const char *name, int maxDigits, const char *column)
{
  QLineEdit *edit = ui::DigitsEdit(parent, name, maxDigits);
  StoredIn(edit, pairColumn(column));
  return edit;
}

// The number in the edit; an empty edit counts as 0.
qint64 numberOf(const QLineEdit *edit)
{
  return edit->text().trimmed().isEmpty() ? 0 : edit->text().trimmed().toLongLong();
}

// Turns a stored code, counted from 1, into a combo index, counted from 0. With three units, code
// 3 selects index 2 (Days), while 0 or 4 is out of range and leaves the combo without a choice.
void setPeriodType(QComboBox *combo, int code)
{
  combo->setCurrentIndex(code >= 1 && code <= combo->count() ? code - 1 : -1);
}

// Does nothing without the main data module. The controller is set before the currency code, which
// is that controller's own default currency.
void useHomeCurrency(TDruxCurrencyEdit *edit)
{
  if (MainDM) {
    edit->SetController(MainDM->CurrencyController);
    edit->SetCurrencyCode(MainDM->CurrencyController->DefaultCurrency());
  }
}

// The amount with the home currency's format.
void showAmount(TDruxCurrencyEdit *edit, double value)
{
  // The currency goes in first, so the value arrives in an edit that already has the right format.
  useHomeCurrency(edit);
  edit->SetValue(value);
}

// The stretch at the end takes up the spare width, so a number and its unit stay together on the
// left.
QHBoxLayout *row(std::initializer_list<QWidget *> widgets)
{
  auto *layout = new QHBoxLayout;
  for (QWidget *widget : widgets)
    layout->addWidget(widget);
  layout->addStretch(1);
  return layout;
}

} // namespace

// Builds the controls, their layout and the table of settings, but reads nothing from the
// database. FMatrix is filled later by SyncWithDb, which is why the button handlers test it before
// use.
TCircItemLocMtrxDlg::TCircItemLocMtrxDlg(QWidget *owner)
    : TQuarnellForm(owner), PageControl(ui::Named(new QTabWidget(this), "PageControl")),
      OKBtn(ui::Button(this, "OKBtn", QStringLiteral("Save"), ui::TButtonKind::Default,
                       [this] { OKBtnClick(); })),
      ApplyToBtn(ui::Named(new TButton(QStringLiteral("Apply To"), this), "ApplyToBtn")),
      CancelBtn(ui::Button(this, "CancelBtn", QStringLiteral("Cancel"), ui::TButtonKind::Cancel)),
      StatusBar(ui::Named(new TStatusBar(this), "StatusBar")),
      LocationItemPopupMenu(ui::Named(new TPopupMenu(this), "LocationItemPopupMenu")),
      NoCalendarsMessage(
          new TMessageString(QStringLiteral("NoCalendarsMessage"),
                             QStringLiteral("No calendars are defined. You must first define at "
                                            "least one calendar for this parameter to use."),
                             this)),
      MinBookingMessage(new TMessageString(QStringLiteral("MinBookingMessage"),
                                           QStringLiteral("The minimum booking time for materials must be <= "
                                                          "the default booking time for materials."),
                                           this)),
      AllowFloatMinMessage(
          new TMessageString(QStringLiteral("AllowFloatMinMessage"),
                             QStringLiteral("Please enter a Min floating item count threshold "
                                            "value."),
                             this)),
      AcceptFloatMaxMessage(
          new TMessageString(QStringLiteral("AcceptFloatMaxMessage"),
                             QStringLiteral("Please enter a Max floating item count threshold "
                                            "value."),
                             this)),
      MatrixCaption(new TMessageString(QStringLiteral("MatrixCaption"), QStringLiteral("Matrix"), this))
{
  SetName(QStringLiteral("CircItemLocMtrxDlg"));
  SetCaption(QStringLiteral("Location + Item Matrix"));

  auto *itemInfo = ui::Named(new QWidget(PageControl), "ItemInfoSheet");
  auto *lost = ui::Named(new QWidget(PageControl), "LostDamagedSheet");
  PageControl->addTab(itemInfo, QStringLiteral("Item Info"));
  PageControl->addTab(lost, QStringLiteral("Lost/Damaged"));

  const auto label = [](QWidget *parent, const char *name, const QString &caption) {
    return ui::Named(new QLabel(caption, parent), name);
  };
  // The variable p is the parent for the controls that follow. It is switched to the second page
  // further down, so where a creation line stands decides which tab the control belongs to.
  QWidget *p = itemInfo;
  CalendarLabel = label(p, "CalendarLabel", QStringLiteral("Calendar"));
  CalendarComboBox = ui::Named(new QComboBox(p), "CalendarComboBox");
  MustPickupLabel = label(p, "MustPickupLabel", QStringLiteral("Must Pickup At Shelving Location"));
  MustPickupComboBox = yesNo(p, "MustPickupComboBox");
  DueAtClosingFor1DayCircLabel1 =
      label(p, "DueAtClosingFor1DayCircLabel1", QStringLiteral("Items Circulating Less Than One "));
  // The wording is split over two labels to keep the column narrow. This half is only laid out, so
  // a local variable is enough; the first half is a member because it also serves as the caption
  // of the setting.
  auto *dueLess2 = label(p, "DueAtClosingFor1DayCircLabel2", QStringLiteral("Day Are Due At Closing"));
  DueAtClosingFor1DayCircComboBox = yesNo(p, "DueAtClosingFor1DayCircComboBox");
  DueAtClosingForMoreThan1DayCircLabel1 =
      label(p, "DueAtClosingForMoreThan1DayCircLabel1", QStringLiteral("Items Circulating One Day Or More"));
  auto *dueMore2 = label(p, "DueAtClosingForMoreThan1DayCircLabel2", QStringLiteral("Are Due At Closing"));
  DueAtClosingForMoreThan1DayCircComboBox = yesNo(p, "DueAtClosingForMoreThan1DayCircComboBox");
  BillingReplacementPriceLabel =
      label(p, "BillingReplacementPriceLabel", QStringLiteral("Replacement Cost At Billing"));
  // The index is the code held in UseItemRecordPrice, so the order of these three texts must stay
  // as it is.
  BillingReplacementPriceCombo = ui::Combo(
      p, "BillingReplacementPriceCombo",
      {QStringLiteral("Default Item Price (from LI matrix)"), QStringLiteral("Price (Item Elements tab)"),
       QStringLiteral("Total Replacement Cost (Lost/Damaged Item window)")});
  DefaultItemPriceLabel = label(p, "DefaultItemPriceLabel", QStringLiteral("Default Item Price"));
  // Shift 2 marks a column of whole hundredths: a price shown as 12.50 is stored as 1250. The
  // binding and lamination costs below use shift 0 and are stored as the number shown.
  DefaultItemPriceEdit = currencyEdit(p, "DefaultItemPriceEdit", "DEFAULT_ITEM_PRICE", 2);
  FinesWhenClosedLabel =
      label(p, "FinesWhenClosedLabel", QStringLiteral("Fines Accrue During Non-Operating Hours"));
  FinesDuringClosedHoursComboBox = yesNo(p, "FinesDuringClosedHoursComboBox");
  PrepTimeLabel = label(p, "PrepTimeLabel", QStringLiteral("Prep Time For Materials"));
  PrepPeriodEdit = digitsEdit(p, "PrepPeriodEdit", 4, "MATERIALS_PREP_PERIOD");
  PrepTimePeriodTypeComboBox = periodTypes(p, "PrepTimePeriodTypeComboBox");
  HoldPickupTimeLabel = label(p, "HoldPickupTimeLabel", QStringLiteral("Hold Pickup Time"));
  HoldPeriodEdit = digitsEdit(p, "HoldPeriodEdit", 4, "HOLD_PICKUP_PERIOD");
  // The hold pickup time is the one period that also offers Years, so its code may be 4 where the
  // other periods stop at 3.
  HoldPickupPeriodTypeComboBox = periodTypes(p, "HoldPickupPeriodTypeComboBox", true);
  InspectionTimeLabel = label(p, "InspectionTimeLabel", QStringLiteral("Inspection Time For Materials"));
  InspectionPeriodEdit = digitsEdit(p, "InspectionPeriodEdit", 4, "MATERIALS_INSPECT_PERIOD");
  InspectionTimePeriodTypeComboBox = periodTypes(p, "InspectionTimePeriodTypeComboBox");
  BookingTimeLabel = label(p, "BookingTimeLabel", QStringLiteral("Default Booking Time For Materials"));
  BookingPeriodEdit = digitsEdit(p, "BookingPeriodEdit", 4, "MATERIALS_DEFAULT_PERIOD");
  BookingTimePeriodTypeComboBox = periodTypes(p, "BookingTimePeriodTypeComboBox");
  MinBookingTimeLabel = label(p, "MinBookingTimeLabel", QStringLiteral("Minimum Booking Time For Materials"));
  MinBookingTimeEdit = digitsEdit(p, "MinBookingTimeEdit", 4, "MATERIALS_MINIMUM_PERIOD");
  MinBookingTimePeriodCombo = periodTypes(p, "MinBookingTimePeriodCombo");
  // The tick box has no column value of its own: an unticked box is stored as -1 in the number of
  // days. The binding cost, lamination cost and depreciation boxes on the other tab work the same
  // way.
  AllowRenewalWithinCheckBox =
      ui::Named(new QCheckBox(QStringLiteral("Allow Renewal Within"), p), "AllowRenewalWithinCheckBox");
  RenewalWithinDaysEdit = digitsEdit(p, "RenewalWithinDaysEdit", 9, "DAYS_BEFORE_DUE_RENEW_ALLOWED");
  RenewalWithinDaysLabel = label(p, "RenewalWithinDaysLabel", QStringLiteral("Days of Due Date."));
  AllowFloatLabel = label(p, "AllowFloatLabel", QStringLiteral("Min floating item count threshold"));
  AllowFloatEdit = digitsEdit(p, "AllowFloatEdit", 9, "ALLOW_FLOATING_ITEMS_MIN");
  AcceptFloatLabel = label(p, "AcceptFloatLabel", QStringLiteral("Max floating item count threshold"));
  AcceptFloatEdit = digitsEdit(p, "AcceptFloatEdit", 9, "ACCEPT_FLOATING_ITEMS_MAX");

  // From here on the controls are created on the Lost/Damaged page.
  p = lost;
  UseDepreciationRateCheckBox =
      ui::Named(new QCheckBox(QStringLiteral("Use Depreciation Rate"), p), "UseDepreciationRateCheckBox");
  DepreciationRateLabel = label(p, "DepreciationRateLabel", QStringLiteral("Depreciation Rate: "));
  DepreciationRateEdit = percentEdit(p, "DepreciationRateEdit", "DEPRECIATION_RATE");
  auto *perYear = label(p, "PerYearLabel", QStringLiteral("Per Year "));
  MaximumDepreciationLabel = label(p, "MaximumDepreciationLabel", QStringLiteral("Maximum Depreciation: "));
  MaximumDepreciationEdit = percentEdit(p, "MaximumDepreciationEdit", "MAXIMUM_DEPRECIATION");
  BindingCostCheckbox =
      ui::Named(new QCheckBox(QStringLiteral("Use Binding Cost"), p), "BindingCostCheckbox");
  BindingCostLabel = label(p, "BindingCostLabel", QStringLiteral("Binding Cost:"));
  BindingCostEdit = currencyEdit(p, "BindingCostEdit", "BINDING_COST", 0);
  LaminationCostCheckbox =
      ui::Named(new QCheckBox(QStringLiteral("Use Lamination Cost"), p), "LaminationCostCheckbox");
  LaminationCostLabel = label(p, "LaminationCostLabel", QStringLiteral("Lamination Cost:"));
  LaminationCostEdit = currencyEdit(p, "LaminationCostEdit", "LAMINATION_COST", 0);
  SurchargeLabel = label(p, "SurchargeLabel", QStringLiteral("Surcharge:"));
  SurchargeEdit = percentEdit(p, "SurchargeEdit", "SURCHARGE");

  auto *info = new QFormLayout(itemInfo);
  info->addRow(CalendarLabel, CalendarComboBox);
  info->addRow(MustPickupLabel, MustPickupComboBox);
  // Stacks two labels in one widget so that a form row can take them as its label. The zero
  // margins keep them in line with the plain labels of the other rows.
  const auto twoLines = [itemInfo](QLabel *first, QLabel *second) {
    auto *box = new QWidget(itemInfo);
    auto *lines = new QVBoxLayout(box);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->addWidget(first);
    lines->addWidget(second);
    return box;
  };
  info->addRow(twoLines(DueAtClosingFor1DayCircLabel1, dueLess2), DueAtClosingFor1DayCircComboBox);
  info->addRow(twoLines(DueAtClosingForMoreThan1DayCircLabel1, dueMore2),
               DueAtClosingForMoreThan1DayCircComboBox);
  info->addRow(BillingReplacementPriceLabel, BillingReplacementPriceCombo);
  info->addRow(DefaultItemPriceLabel, DefaultItemPriceEdit);
  info->addRow(FinesWhenClosedLabel, FinesDuringClosedHoursComboBox);
  info->addRow(PrepTimeLabel, row({PrepPeriodEdit, PrepTimePeriodTypeComboBox}));
  info->addRow(HoldPickupTimeLabel, row({HoldPeriodEdit, HoldPickupPeriodTypeComboBox}));
  info->addRow(InspectionTimeLabel, row({InspectionPeriodEdit, InspectionTimePeriodTypeComboBox}));
  info->addRow(BookingTimeLabel, row({BookingPeriodEdit, BookingTimePeriodTypeComboBox}));
  info->addRow(MinBookingTimeLabel, row({MinBookingTimeEdit, MinBookingTimePeriodCombo}));
  info->addRow(row({AllowRenewalWithinCheckBox, RenewalWithinDaysEdit, RenewalWithinDaysLabel}));
  info->addRow(AllowFloatLabel, AllowFloatEdit);
  info->addRow(AcceptFloatLabel, AcceptFloatEdit);
  auto *lostLayout = new QFormLayout(lost);
  lostLayout->addRow(UseDepreciationRateCheckBox);
  lostLayout->addRow(DepreciationRateLabel, row({DepreciationRateEdit, perYear}));
  lostLayout->addRow(MaximumDepreciationLabel, MaximumDepreciationEdit);
  lostLayout->addRow(BindingCostCheckbox);
  lostLayout->addRow(BindingCostLabel, BindingCostEdit);
  lostLayout->addRow(LaminationCostCheckbox);
  lostLayout->addRow(LaminationCostLabel, LaminationCostEdit);
  lostLayout->addRow(SurchargeLabel, SurchargeEdit);

  OKBtn->setToolTip(QStringLiteral("Updates The Database"));
  ApplyToBtn->SetOnClick([this] { ApplyToBtnClick(); });
  auto *buttons = ui::ButtonRow({OKBtn, ApplyToBtn, CancelBtn});
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(PageControl, 1);
  layout->addLayout(buttons);
  layout->addWidget(StatusBar);

  // The settings a single apply can copy, by setting index: their controls and the caption.
  FSettings = {
      {{CalendarComboBox}, CalendarLabel, false},
      {{MustPickupComboBox}, MustPickupLabel, false},
      {{DueAtClosingFor1DayCircComboBox}, DueAtClosingFor1DayCircLabel1, true},
      {{DueAtClosingForMoreThan1DayCircComboBox}, DueAtClosingForMoreThan1DayCircLabel1, true},
      {{BillingReplacementPriceCombo}, BillingReplacementPriceLabel, false},
      {{DefaultItemPriceEdit}, DefaultItemPriceLabel, false},
      {{FinesDuringClosedHoursComboBox}, FinesWhenClosedLabel, false},
      {{PrepPeriodEdit, PrepTimePeriodTypeComboBox}, PrepTimeLabel, false},
      {{HoldPeriodEdit, HoldPickupPeriodTypeComboBox}, HoldPickupTimeLabel, false},
      {{InspectionPeriodEdit, InspectionTimePeriodTypeComboBox}, InspectionTimeLabel, false},
      {{BookingPeriodEdit, BookingTimePeriodTypeComboBox}, BookingTimeLabel, false},
      {{MinBookingTimeEdit, MinBookingTimePeriodCombo}, MinBookingTimeLabel, false},
      {{AllowRenewalWithinCheckBox, RenewalWithinDaysEdit}, AllowRenewalWithinCheckBox, true},
      {{UseDepreciationRateCheckBox, DepreciationRateEdit}, DepreciationRateLabel, false},
      {{MaximumDepreciationEdit}, MaximumDepreciationLabel, false},
      {{BindingCostCheckbox, BindingCostEdit}, BindingCostLabel, false},
      {{LaminationCostCheckbox, LaminationCostEdit}, LaminationCostLabel, false},
      {{SurchargeEdit}, SurchargeLabel, false},
      {{AllowFloatEdit}, AllowFloatLabel, false},
      {{AcceptFloatEdit}, AcceptFloatLabel, false},
  };
  LocationItemPopupMenu->AddWhatsThisItem();
  ApplyToMenuItem = LocationItemPopupMenu->addAction(QStringLiteral("Apply To..."));
  ApplyToMenuItem->setObjectName(QStringLiteral("ApplyToMenuItem"));
  connect(ApplyToMenuItem, &QAction::triggered, this, [this] { ApplyToMenuItemClick(); });
  // Every control listed in the table gets the shared menu. ApplyToMenuItemClick later looks for
  // the control in the same table, so a control left out of FSettings has no Apply To entry
  // either.
  for (const TSetting &setting : FSettings)
    for (QWidget *control : setting.Controls)
      ui::SetPopupMenu(control, LocationItemPopupMenu);

  // Each of these boxes governs the edit beside it, so a change of any of them recomputes the
  // enabled state of all four edits.
  for (QCheckBox *box :
       {AllowRenewalWithinCheckBox, UseDepreciationRateCheckBox, BindingCostCheckbox, LaminationCostCheckbox})
    connect(box, &QCheckBox::toggled, this, [this] { updateEnabled(); });
  resize(560, 640);
}

// Defined here, where TLocationItemMatrix is a complete type, as destroying the matrix that
// FMatrix owns requires.
TCircItemLocMtrxDlg::~TCircItemLocMtrxDlg() = default;

// Also runs again from OKBtnClick when the pair was changed elsewhere, so it must be able to start
// over. The calendars come first because showMatrix looks up the rule's calendar among them.
void TCircItemLocMtrxDlg::SyncWithDb()
{
  // The combo and FCalendarIds are cleared and filled together, so that row i of the combo belongs
  // to FCalendarIds[i]. readControls relies on this when it turns the chosen row back into an id.
  CalendarComboBox->clear();
  FCalendarIds.clear();
  for (const TNamedId &calendar :
       TCalendarManagerFactory::CreateManager(Context().UserId)->GetCalendarNames(MainDM->InstitutionId)) {
    CalendarComboBox->addItem(calendar.Name);
    FCalendarIds.push_back(calendar.Id);
  }
  // The item class node hangs below its location node.
  FMatrix = std::make_unique<TLocationItemMatrix>(GetSession(), Context().ParentId.toInt(),
                                                  Context().NodeId.toInt(), Context().UserId);
  // The matrix itself says which row it stands for, so it has to exist before the row can be
  // recorded for the comparison at the save.
  FRowsRead->SetSelects({FMatrix->Row()});
  FRowsRead->Read(GetSession());
  showMatrix();
}

// Copies FMatrix into the controls. In several fields -1 means "not used"; it is turned into an
// unticked box with an empty or zero edit, so the user does not see the marker. readControls does
// the reverse.
void TCircItemLocMtrxDlg::showMatrix()
{
  const TLocationItemMatrix &m = *FMatrix;
  // A rule without a calendar (-1) shows none, and keeps none until the user chooses one.
  int calendar = -1;
  // Finds the combo row of the stored calendar: with ids 4, 9 and 12 and a stored 9 the result is
  // row 1. An id that is not in the list leaves -1, which selects nothing.
  for (size_t i = 0; i < FCalendarIds.size(); ++i)
    if (FCalendarIds[i] == m.CalendarId)
      calendar = int(i);
  CalendarComboBox->setCurrentIndex(calendar);
  MustPickupComboBox->setCurrentIndex(m.PickupAtShelfLocation);
  DueAtClosingFor1DayCircComboBox->setCurrentIndex(m.DueAtClosingLess);
  DueAtClosingForMoreThan1DayCircComboBox->setCurrentIndex(m.DueAtClosingMore);
  BillingReplacementPriceCombo->setCurrentIndex(m.UseItemRecordPrice);
  useHomeCurrency(DefaultItemPriceEdit);
  Amount::Show(DefaultItemPriceEdit, m.DefaultItemPrice);
  FinesDuringClosedHoursComboBox->setCurrentIndex(m.FinesAccrueWhenClosed);
  PrepPeriodEdit->setText(QString::number(m.MaterialsPrepPeriod));
  setPeriodType(PrepTimePeriodTypeComboBox, m.MaterialsPrepPeriodType);
  HoldPeriodEdit->setText(QString::number(m.HoldPickupPeriod));
  setPeriodType(HoldPickupPeriodTypeComboBox, m.HoldPickupPeriodType);
  InspectionPeriodEdit->setText(QString::number(m.MaterialsInspectPeriod));
  setPeriodType(InspectionTimePeriodTypeComboBox, m.MaterialsInspectPeriodType);
  BookingPeriodEdit->setText(QString::number(m.MaterialsDefaultPeriod));
  setPeriodType(BookingTimePeriodTypeComboBox, m.MaterialsDefaultPeriodType);
  MinBookingTimeEdit->setText(QString::number(m.MaterialsMinPeriod));
  setPeriodType(MinBookingTimePeriodCombo, m.MaterialsMinPeriodType);
  // Zero days is a real value and keeps the box ticked; -1 alone means that the limit is off.
  AllowRenewalWithinCheckBox->setChecked(m.RenewalWithinDays != -1);
  RenewalWithinDaysEdit->setText(m.RenewalWithinDays != -1 ? QString::number(m.RenewalWithinDays)
                                                           : QString());
  AllowFloatEdit->setText(QString::number(m.AllowFloatingMin));
  AcceptFloatEdit->setText(QString::number(m.AcceptFloatingMax));
  // The matrix decides whether each threshold may be edited. validate asks for a value only in a
  // threshold that is enabled here.
  AllowFloatEdit->setEnabled(m.AllowFloatingMinEnabled);
  AcceptFloatEdit->setEnabled(m.AcceptFloatingMaxEnabled);

  UseDepreciationRateCheckBox->setChecked(m.DepreciationRate != -1);
  // An unused rate appears as 0 in a disabled edit, ready for the user to tick the box and type
  // over it.
  DepreciationRateEdit->SetValue(m.DepreciationRate != -1 ? m.DepreciationRate : 0);
  MaximumDepreciationEdit->SetValue(m.MaximumDepreciation);
  BindingCostCheckbox->setChecked(m.BindingCost != -1);
  showAmount(BindingCostEdit, m.BindingCost != -1 ? m.BindingCost : 0);
  LaminationCostCheckbox->setChecked(m.LaminationCost != -1);
  showAmount(LaminationCostEdit, m.LaminationCost != -1 ? m.LaminationCost : 0);
  SurchargeEdit->SetValue(m.Surcharge);
  // Pairs each number as read with what its edit gives back after being set, which may differ by
  // rounding. This has to come after the SetValue calls above, and readControls uses the pairs to
  // recognise an edit the user left alone.
  FShownNumbers = {{m.DepreciationRate, DepreciationRateEdit->Value()},
                   {m.MaximumDepreciation, MaximumDepreciationEdit->Value()},
                   {m.BindingCost, BindingCostEdit->Value()},
                   {m.LaminationCost, LaminationCostEdit->Value()},
                   {m.Surcharge, SurchargeEdit->Value()}};
  // Needed although the boxes are connected to updateEnabled: toggled is emitted only when a state
  // changes, so a box that already had the right state would leave its edit as it was.
  updateEnabled();

  // A modifier of -1 means that no change is recorded for the pair, so there is no time or user to
  // show.
  if (m.ModifiedBy == -1) {
    StatusBar->SetSimpleText(DialogText::NotSet);
  } else {
    StatusBar->SetSimpleText(LastModifiedAtText(m.Timestamp, m.ModifiedBy));
  }
}

// Unticking a box disables its edit but leaves the number there, so ticking it again brings the
// number back. While the box is unticked, readControls ignores the number and stores -1.
void TCircItemLocMtrxDlg::updateEnabled()
{
  RenewalWithinDaysEdit->setEnabled(AllowRenewalWithinCheckBox->isChecked());
  DepreciationRateEdit->setEnabled(UseDepreciationRateCheckBox->isChecked());
  BindingCostEdit->setEnabled(BindingCostCheckbox->isChecked());
  LaminationCostEdit->setEnabled(LaminationCostCheckbox->isChecked());
}

// Builds a caption such as "North + DVD Matrix" from the location above the node, the node itself
// and the translated word. It relies on SyncWithDb having filled FCalendarIds before the dialog is
// shown.
void TCircItemLocMtrxDlg::FormShow()
{
  SetCaption(Context().Ancestors.value(0).Text + QStringLiteral(" + ") + Context().NodeText +
             QStringLiteral(" ") + TStringTranslator::TranslateFormMessage(this, MatrixCaption));
  // Without a calendar there is nothing to choose for the rule, so after the message both the Save
  // and the Apply To button are switched off.
  if (FCalendarIds.empty()) {
    TStringTranslator::ShowFormMessage(this, NoCalendarsMessage, mtError, mbOK, 0);
    OKBtn->setEnabled(false);
    ApplyToBtn->setEnabled(false);
  }
}

// Takes the controls into FMatrix in memory; nothing is written to the database here. On false the
// user has already been told why, so callers just stop. The price is the one value that can be
// refused, and it is therefore read before the others.
bool TCircItemLocMtrxDlg::readControls()
{
  // A price beyond its column is refused as the save refuses what it cannot write, and one of more
  // decimals than the column's whole hundredths naming the field, before any value is taken; a
  // price left as shown keeps the stored one, which the currency may show rounded.
  qint64 price = 0;
  try {
    price = Amount::Taken(DefaultItemPriceEdit, DefaultItemPriceLabel->text());
  } catch (const EAmountTooLarge &) {
    Beep();
    MessageDlg(DialogText::DatabaseNotUpdated, mtError, mbOK, 0);
    return false;
  } catch (const EAmountDecimals &error) {
    TellSaveFailure(error, {.Other = DialogText::DatabaseNotUpdated}, true);
    return false;
  }
  TLocationItemMatrix &m = *FMatrix;
  m.MaterialsPrepPeriod = numberOf(PrepPeriodEdit);
  // The last argument accounts for period codes starting at 1, the counterpart of setPeriodType.
  // The yes/no and price source combos below leave it out because their codes start at 0.
  m.MaterialsPrepPeriodType = ChosenCode(PrepTimePeriodTypeComboBox, m.MaterialsPrepPeriodType, 1);
  m.HoldPickupPeriod = numberOf(HoldPeriodEdit);
  m.HoldPickupPeriodType = ChosenCode(HoldPickupPeriodTypeComboBox, m.HoldPickupPeriodType, 1);
  m.MaterialsInspectPeriod = numberOf(InspectionPeriodEdit);
  m.MaterialsInspectPeriodType = ChosenCode(InspectionTimePeriodTypeComboBox, m.MaterialsInspectPeriodType, 1);
  m.MaterialsDefaultPeriod = numberOf(BookingPeriodEdit);
  m.MaterialsDefaultPeriodType = ChosenCode(BookingTimePeriodTypeComboBox, m.MaterialsDefaultPeriodType, 1);
  m.MaterialsMinPeriod = numberOf(MinBookingTimeEdit);
  m.MaterialsMinPeriodType = ChosenCode(MinBookingTimePeriodCombo, m.MaterialsMinPeriodType, 1);
  m.PickupAtShelfLocation = ChosenCode(MustPickupComboBox, m.PickupAtShelfLocation);
  m.DueAtClosingLess = ChosenCode(DueAtClosingFor1DayCircComboBox, m.DueAtClosingLess);
  m.DueAtClosingMore = ChosenCode(DueAtClosingForMoreThan1DayCircComboBox, m.DueAtClosingMore);
  m.UseItemRecordPrice = ChosenCode(BillingReplacementPriceCombo, m.UseItemRecordPrice);
  m.FinesAccrueWhenClosed = ChosenCode(FinesDuringClosedHoursComboBox, m.FinesAccrueWhenClosed);
  m.DefaultItemPrice = price;
  // No calendar chosen (none stored, or one not among the institution's) keeps the stored id.
  const int calendar = CalendarComboBox->currentIndex();
  if (calendar >= 0 && size_t(calendar) < FCalendarIds.size())
    m.CalendarId = FCalendarIds[size_t(calendar)];
  // A ticked box with an empty edit gives 0 and not -1, so the box is still ticked when the rule
  // is shown again.
  m.RenewalWithinDays = AllowRenewalWithinCheckBox->isChecked() ? numberOf(RenewalWithinDaysEdit) : -1;
  m.AllowFloatingMin = numberOf(AllowFloatEdit);
  m.AcceptFloatingMax = numberOf(AcceptFloatEdit);
  // An edit the user left keeps the value it was shown from.
  const auto taken = [](auto *edit, const TShownNumber &shown) {
    const double value = edit->Value();
    return value == shown.Shown && shown.Read != -1 ? shown.Read : value;
  };
  const TShownNumbers &shown = FShownNumbers;
  // The box has the last word: unticked stores -1 whatever the disabled edit still holds. Maximum
  // depreciation and surcharge have no box, so their edits are taken directly.
  m.BindingCost = BindingCostCheckbox->isChecked() ? taken(BindingCostEdit, shown.BindingCost) : -1;
  m.LaminationCost =
      LaminationCostCheckbox->isChecked() ? taken(LaminationCostEdit, shown.LaminationCost) : -1;
  m.DepreciationRate =
      UseDepreciationRateCheckBox->isChecked() ? taken(DepreciationRateEdit, shown.DepreciationRate) : -1;
  m.MaximumDepreciation = taken(MaximumDepreciationEdit, shown.MaximumDepreciation);
  m.Surcharge = taken(SurchargeEdit, shown.Surcharge);
  return true;
}

// Looks at the controls alone and leaves FMatrix as it is, so a refusal here has no effect on the
// values held in memory.
bool TCircItemLocMtrxDlg::validate()
{
  // Tells the user, moves the focus to the field concerned and returns false, so each check below
  // can refuse in a single statement.
  const auto refuse = [this](TMessageString *message, QWidget *control) {
    TStringTranslator::ShowFormMessage(this, message, mtError, mbOK, 0);
    control->setFocus();
    return false;
  };
  // The two times may be in different units and are converted before they are compared. A minimum
  // of 36 hours against a default of 1 day is 1.5 against 1 and is refused; 24 hours against 1 day
  // is equal and passes.
  const double minimum =
      TTimeUtils::ToDays(numberOf(MinBookingTimeEdit), MinBookingTimePeriodCombo->currentIndex());
  const double booking =
      TTimeUtils::ToDays(numberOf(BookingPeriodEdit), BookingTimePeriodTypeComboBox->currentIndex());
  if (minimum > booking)
    return refuse(MinBookingMessage, MinBookingTimeEdit);
  // numberOf would turn an empty threshold into 0 without notice, so an empty edit is refused
  // here. A disabled edit is passed over, as the user could not fill it in.
  if (AllowFloatEdit->isEnabled() && AllowFloatEdit->text().trimmed().isEmpty())
    return refuse(AllowFloatMinMessage, AllowFloatEdit);
  if (AcceptFloatEdit->isEnabled() && AcceptFloatEdit->text().trimmed().isEmpty())
    return refuse(AcceptFloatMaxMessage, AcceptFloatEdit);
  return true;
}

// The order of the tests matters: FMatrix must exist before readControls writes to it, and
// validate comes before readControls so that refused input is not taken over.
void TCircItemLocMtrxDlg::OKBtnClick()
{
  if (!FMatrix || !validate() || !readControls())
    return;
  // A failed save is told and the dialog stays open with the values; a pair another workstation
  // changed since it was read shows as stored.
  const bool saved = SaveInScope(
      GetSession(),
      [this](TSaveScope &scope) { FRowsRead->Write(scope, [this] { FMatrix->WriteWholeRow(); }); },
      [this](const std::exception &error) {
        TellSaveFailure(error, {.Other = DialogText::DatabaseNotUpdated}, true);
        // Reading again replaces the entered values with the stored ones and renews the recorded
        // row. The next save is then compared with the newly read row, where the old one would be
        // refused again.
        if (dynamic_cast<const EChangedElsewhere *>(&error))
          SyncWithDb();
      });
  // Only a completed save closes the dialog; after a failure the modal result stays unset.
  if (saved)
    SetModalResult(mrOk);
}

// Offers the whole rule for copying. The controls are read first, so edits that have not been
// saved are included, but the pair's own row is not written by this step. The dialog stays open
// afterwards.
void TCircItemLocMtrxDlg::ApplyToBtnClick()
{
  if (!FMatrix || !readControls())
    return;
  openApply(LocationItemSettingIndex::WholeRow, QString());
}

// Works out which setting the menu was opened on by searching the table for the control. The
// position found is passed on as the setting index, so the order of FSettings must agree with the
// indexes that the matrix understands.
void TCircItemLocMtrxDlg::ApplyToMenuItemClick()
{
  QWidget *control = LocationItemPopupMenu->PopupComponent();
  if (!FMatrix || !control)
    return;
  for (size_t index = 0; index < FSettings.size(); ++index) {
    const TSetting &setting = FSettings[index];
    if (std::find(setting.Controls.begin(), setting.Controls.end(), control) == setting.Controls.end())
      continue;
    // The caption widget is a label for most settings, but for the renewal limit it is the tick
    // box itself. Whichever cast succeeds supplies the text.
    const auto *button = qobject_cast<const QCheckBox *>(setting.Caption);
    const auto *text = qobject_cast<const QLabel *>(setting.Caption);
    QString caption = button ? button->text() : text ? text->text() : QString();
    // Marks captions whose sentence goes on after the first widget. The renewal limit becomes
    // "Allow Renewal Within...", because the rest of the sentence stands in another label.
    if (setting.Ellipsis)
      caption += QStringLiteral("...");
    if (readControls())
      openApply(int(index), caption);
    // A control belongs to one setting, so the search ends at the first match, also when
    // readControls refused the price.
    return;
  }
}

// Shows the apply dialog and waits until it is closed. The main window's services create the form
// when they are present, otherwise it is created here with this dialog as its owner.
void TCircItemLocMtrxDlg::openApply(int settingIndex, const QString &caption)
{
  const TFormClass formClass = FormClassOf<TCircLocItemMatrixApplySettingsDlg>();
  std::unique_ptr<TForm> form(MainWindowServices ? MainWindowServices->CreateDialog(formClass)
                                                 : CreateForm<TCircLocItemMatrixApplySettingsDlg>(this));
  // The form arrives as a general TForm, so the cast both gives access to the apply dialog's
  // members and guards against a null or different form.
  auto *apply = dynamic_cast<TCircLocItemMatrixApplySettingsDlg *>(form.get());
  if (!apply)
    return;
  // The apply dialog borrows the matrix and does not own it. The pointer stays valid because
  // ShowModal returns before this dialog can be closed. All the values must be set before that
  // call, as FormShow already uses the index and the caption.
  apply->SourceMatrix = FMatrix.get();
  apply->SetOpenerRowsRead(FRowsRead);
  apply->SettingIndex = settingIndex;
  apply->SettingCaption = caption;
  apply->ShowModal();
}

// Fills both target lists for the current institution while the dialog is being constructed, so
// MainDM must be available by then. The source matrix and the setting index are supplied by the
// opener afterwards.
TCircLocItemMatrixApplySettingsDlg::TCircLocItemMatrixApplySettingsDlg(QWidget *owner)
    : TApplyToDialog(owner, ui::TButtonKind::Default, [this] { OKBtnClick(); }),
      LocationsLabel(ui::Named(new QLabel(QStringLiteral("Locations"), this), "LocationsLabel")),
      LocationsListBox(TargetList("LocationsListBox", QAbstractItemView::MultiSelection)),
      ItemClassesLabel(ui::Named(new QLabel(QStringLiteral("Item Classes"), this), "ItemClassesLabel")),
      ItemClassesListBox(TargetList("ItemClassesListBox", QAbstractItemView::MultiSelection)),
      SingleSettingCaptionStart(new TMessageString(QStringLiteral("SingleSettingCaptionStart"),
                                                   QStringLiteral("Apply Setting"), this)),
      ApplyToFailureMessage(
          new TMessageString(QStringLiteral("ApplyToFailureMessage"),
                             QStringLiteral("The following Location + Item combinations must "
                                            "be set before individual parameters can be "
                                            "applied:"),
                             this)),
      MissingSelection(
          new TMessageString(QStringLiteral("MissingSelection"),
                             QStringLiteral("Please select at least one Location and at least one "
                                            "Item Class."),
                             this))
{
  SetName(QStringLiteral("CircLocItemMatrixApplySettingsDlg"));
  SetCaption(QStringLiteral("Apply Settings"));
  // Libraries only: sub-locations are not offered.
  MainDM->LoadLibraries(MainDM->InstitutionId);
  // The member pointer names the id that goes with each entry. OKBtnClick reads this id back from
  // the entry's user data, so the shown text plays no part in finding the pair.
  FillTargets(LocationsListBox, MainDM->Libraries, &TLocationRecord::LocationId);
  MainDM->LoadItemClasses(MainDM->InstitutionId);
  FillTargets(ItemClassesListBox, MainDM->ItemClasses, &TItemClassRecord::ItemClassId);
  AddTargets(LocationsLabel, LocationsListBox);
  AddTargets(ItemClassesLabel, ItemClassesListBox);
  LayOut(480, 360);
  // The user may pick any combination of the two lists, so the rules of the whole institution are
  // named as possible targets.
  SetTargetRows({TLocationItemMatrix::InstitutionRows(MainDM->InstitutionId)});
}

// A single setting is named in the caption, for example "Apply Setting - Calendar". For a whole
// row the caption from the constructor stays.
void TCircLocItemMatrixApplySettingsDlg::FormShow()
{
  if (SettingIndex != LocationItemSettingIndex::WholeRow)
    SetCaption(TStringTranslator::TranslateFormMessage(this, SingleSettingCaptionStart) +
               QStringLiteral(" - ") + SettingCaption);
}

// Writes the source's values to every combination of the chosen locations and item classes. Pairs
// that cannot take a single setting are collected and reported together at the end. Since each
// pair is committed separately, a run that stops halfway keeps the pairs already written.
void TCircLocItemMatrixApplySettingsDlg::OKBtnClick()
{
  if (!SourceMatrix)
    return;
  const TLocationItemMatrix &s = *SourceMatrix;
  int pairs = 0;
  QString failures;
  const QList<QListWidgetItem *> itemClasses = ChosenItems(ItemClassesListBox);
  // Collects the ids of the chosen entries for the comparison, which takes locations and item
  // classes as two separate sets.
  const auto idsOf = [](const QListWidget *list) {
    QVariantList ids;
    for (const QListWidgetItem *item : ChosenItems(list))
      ids << item->data(Qt::UserRole);
    return ids;
  };
  // Each pair is committed on its own: the rules of every pair chosen are compared first, and a
  // refusal ends the run as a failed read does.
  if (TargetsChangedElsewhere({{QStringLiteral("LOCATION_ID"), idsOf(LocationsListBox)},
                               {QStringLiteral("ITEM_CLASS_ID"), idsOf(ItemClassesListBox)}},
                              {.Other = DialogText::DatabaseNotUpdated})) {
    // Ends the run before the first pair is written and closes the dialog.
    SetModalResult(mrOk);
    return;
  }
  // Two locations and three item classes make six pairs. If either list has no choice, the inner
  // step is not reached and pairs stays 0, which is how a missing selection is noticed below.
  for (const QListWidgetItem *location : ChosenItems(LocationsListBox)) {
    for (const QListWidgetItem *itemClass : itemClasses) {
      // The pair's row is read first; when that fails the run stops there, told.
      std::unique_ptr<TLocationItemMatrix> pair;
      try {
        pair =
            std::make_unique<TLocationItemMatrix>(MainDM->MainSession, location->data(Qt::UserRole).toInt(),
                                                  itemClass->data(Qt::UserRole).toInt(), Context().UserId);
      } catch (const std::exception &error) {
        // The remaining pairs are skipped after a failed read, but those saved earlier in the run
        // stay saved.
        TellSaveFailure(error, {.Other = DbNotUpdatedText()}, true);
        SetModalResult(mrOk);
        return;
      }
      // All settings are copied into the target even when just one is to be applied; the setting
      // index given to Save below selects what is meant. A setting added to the matrix has to be
      // added to this list too, or a whole-row apply would leave it out. The ids are not copied,
      // as they say which pair the target is.
      TLocationItemMatrix &target = *pair;
      target.HoldPickupPeriod = s.HoldPickupPeriod;
      target.HoldPickupPeriodType = s.HoldPickupPeriodType;
      target.PickupAtShelfLocation = s.PickupAtShelfLocation;
      target.DueAtClosingLess = s.DueAtClosingLess;
      target.DueAtClosingMore = s.DueAtClosingMore;
      target.UseItemRecordPrice = s.UseItemRecordPrice;
      target.DefaultItemPrice = s.DefaultItemPrice;
      target.FinesAccrueWhenClosed = s.FinesAccrueWhenClosed;
      target.MaterialsPrepPeriod = s.MaterialsPrepPeriod;
      target.MaterialsPrepPeriodType = s.MaterialsPrepPeriodType;
      target.MaterialsInspectPeriod = s.MaterialsInspectPeriod;
      target.MaterialsInspectPeriodType = s.MaterialsInspectPeriodType;
      target.MaterialsDefaultPeriod = s.MaterialsDefaultPeriod;
      target.MaterialsDefaultPeriodType = s.MaterialsDefaultPeriodType;
      target.MaterialsMinPeriod = s.MaterialsMinPeriod;
      target.MaterialsMinPeriodType = s.MaterialsMinPeriodType;
      target.CalendarId = s.CalendarId;
      target.RenewalWithinDays = s.RenewalWithinDays;
      // The marker -1 is copied like any other number, so a rate or cost that is switched off in
      // the source is switched off in the target as well.
      target.DepreciationRate = s.DepreciationRate;
      target.MaximumDepreciation = s.MaximumDepreciation;
      target.BindingCost = s.BindingCost;
      target.LaminationCost = s.LaminationCost;
      target.Surcharge = s.Surcharge;
      target.AllowFloatingMin = s.AllowFloatingMin;
      target.AcceptFloatingMax = s.AcceptFloatingMax;
      target.TakeStoredNumbers(s);
      // Counts the pairs attempted and not those saved, so a run in which every save fails is not
      // mistaken for an empty selection.
      ++pairs;
      // A whole row is written also for a pair without one; a failure of the database was told
      // by the record, and only a pair without a row must be set first.
      // The source's own pair is compared with what the opener read, as the opener's save compares it.
      const bool own = target.LocationId() == s.LocationId() && target.ItemClassId() == s.ItemClassId();
      // Handed to Save, which supplies the scope and the actual write. WriteTargets wraps that
      // write and is told the ids of this pair and whether it is the source's own.
      const auto through = [&](TSaveScope &scope, const std::function<void()> &write) {
        WriteTargets(scope, own, write,
                     {{QStringLiteral("LOCATION_ID"), {target.LocationId()}},
                      {QStringLiteral("ITEM_CLASS_ID"), {target.ItemClassId()}}});
      };
      // A pair is listed only if the save failed, a single setting was applied and the pair has no
      // row. The loop goes on either way, so one unset pair does not hold up the others. Each
      // entry is a line such as "North + DVD", indented by a tab.
      if (!target.Save(SettingIndex, through) && SettingIndex != LocationItemSettingIndex::WholeRow &&
          !target.HasRow)
        failures += QStringLiteral("\t") + location->text() + QStringLiteral(" + ") + itemClass->text() +
                    QStringLiteral("\r\n");
    }
  }
  // The list of unset pairs is shown once, after the loop, and the dialog then closes because the
  // other pairs are already saved.
  if (!failures.isEmpty()) {
    MessageDlg(TStringTranslator::TranslateFormMessage(this, ApplyToFailureMessage) +
                   QStringLiteral("\r\n\r\n") + failures,
               mtError, mbOK, 0);
  } else if (pairs == 0) {
    // With nothing selected the dialog stays open, so the user can choose targets and try again.
    TStringTranslator::ShowFormMessage(this, MissingSelection, mtError, mbOK, 0);
    return;
  }
  // Reached after a run over at least one pair, whether or not some pairs were reported as unset.
  SetModalResult(mrOk);
}
