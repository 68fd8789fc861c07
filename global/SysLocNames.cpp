/*
 * Edits a library location in one of four modes: adding or modifying a main location, adding or
 * modifying a sublocation. The lists are filled first, then LoadLocation reads a values record,
 * binds the controls to its fields and shows them. Saving takes the controls back into that
 * record, checks that the id and name are free, and writes the record, and for a main location its
 * check-in denials, inside one save scope. After that the tree of the main window is updated. The
 * loaded record, the binder holding references into it and the lists behind the combo boxes are
 * shared by nearly all steps, so their order matters: lists, record, binding, showing.
 */
#include "global/SysLocNames.h"

#include "core/DataNode.h"
#include "core/DialogFactory.h"
#include "core/LocationListServices.h"
#include "core/MainDataModule.h"
#include "core/MainWindowServices.h"
#include "core/NodeKeys.h"
#include "core/ParameterFlags.h"
#include "core/QueryHelpers.h"
#include "core/SystemParameters.h"
#include "foundation/StdTypedList.h"
#include "foundation/Translator.h"
#include "global/AsrLists.h"
#include "global/LocationManager.h"
#include "global/LocationSwitches.h"
#include "global/LocationValues.h"
#include "global/StatusCodesManager.h"
#include "platform/ui/Application.h"
#include "platform/ui/Binder.h"
#include "platform/ui/BulkFill.h"
#include "platform/ui/Components.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/TextLimit.h"
#include "platform/ui/TreeView.h"
#include "platform/ui/WholeNumber.h"
#include "platform/ui/WholeNumberKeys.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <tuple>

namespace {

// A location id is the main code times this plus the sublocation code: main 3 and sub 12 give
// 30012, and the main location itself is 30000. The SQL below has the same split built in as
// trunc(..., -4) and MOD(..., 10000), so the number cannot be changed here alone.
constexpr int blockSize = 10000;
// The lines of the mailing address that are kept; the binding of the address memo cuts off what
// follows when the values are taken.
constexpr int addressLines = 5;
// The width of every combo of the dialog, in letters.
constexpr int comboLetters = 20;

const QString selectPacCodes = QStringLiteral(" select * from PAC_code order by Description");
// For a new location, a match on either the id or the name counts as taken. A modified location
// keeps its id, so the query after this one looks at the name alone.
const QString countAdded =
    QStringLiteral("select count(LOCATION_ID) from LOCATION where  LOCATION_ID = :Location or NAME = :Name");
const QString countNamed = QStringLiteral("select count(NAME) from LOCATION where NAME = :Name ");
// Lists the main locations with a flag: the outer join leaves the joined id null where no denial
// exists, and decode turns that into 1. The table stores denials, so 1 means that check-in is
// allowed. Denials of the whole library count: for 30012 trunc gives 30000, which matches rows of
// 30000 to 39999. The text ends in "order by" and cannot run until the caller appends the sort
// column.
const QString selectCheckinLocations = QStringLiteral(
    "select LOCATION.LOCATION_ID, NAME,  decode(CHECKIN_LOCATIONS.LOCATION_ID, NUlL, 1, 0) as  "
    "IS_CHECKIN_LOCATION from LOCATION, (select LOCATION_ID from LOCATION  where LOCATION_ID in (select "
    "DENIED_LOCATION_ID from  LOCATION_DENY_TRANSACTION where trunc(TRANSACTION_LOCATION_ID, -4) =  "
    "trunc(:CurrentLocation, -4))) CHECKIN_LOCATIONS where  MOD(LOCATION.LOCATION_ID, 10000) = 0 and "
    "LOCATION.LOCATION_ID =  CHECKIN_LOCATIONS.LOCATION_ID (+) order by ");
// Clears the denials of the whole library, also rows stored under one of its sublocations, which
// the select above counts as well. Deleting the main id's rows alone would let such a denial show
// up again at the next load.
const QString deleteDenials =
    QStringLiteral("delete from LOCATION_DENY_TRANSACTION where  trunc(TRANSACTION_LOCATION_ID, -4) = "
                   "trunc(:CurrentLocation, -4)");
const QString insertDenial =
    QStringLiteral("insert into LOCATION_DENY_TRANSACTION ( TRANSACTION_LOCATION_ID, "
                   "DENIED_LOCATION_ID) values (:CurrentLocation, :CheckinLocationID)");
// The opposite direction of the insert above: here the current location is the one denied, at some
// other location.
const QString insertDefaultDenial = QStringLiteral("insert into LOCATION_DENY_TRANSACTION ( "
                                                   "TRANSACTION_LOCATION_ID, DENIED_LOCATION_ID) values "
                                                   "(:OtherLocation, :CurrentLocation)");

// The untranslated entry of the PAC code and status boxes; the calendar box takes its text from
// NoneMessage instead.
const QString fixedNone = QStringLiteral("None");

// A combo's entries, put in at once: a library may have hundreds of item classes, calendars or
// codes, which take long to add one by one. The combo keeps its width.
struct TComboEntries {
  // Texts and Ids run in parallel: the id at an index belongs to the text at that index, so
  // whoever fills them directly has to append to both.
  QStringList Texts;
  QVariantList Ids;

  void Add(const QString &text, const QVariant &id)
  {
    Texts << text;
    Ids << id;
  }
  // Leaves the entries as they are, so one list can fill several combos, as the three status boxes
  // do, or be extended after one combo and then fill the next.
  void FillIn(QComboBox *combo) const { ui::FillItemsKeepingWidth(combo, Texts, Ids); }
};

// A limit of 0 sets none here. With digits given the edit takes digits alone, and the pattern also
// matches an empty text, so a number can be cleared while typing. The validator guards what the
// user types; setText from the code passes it by.
QLineEdit *newEdit(QWidget *parent, const char *name, int maxLength = 0, int digits = 0)
{
  auto *edit = ui::Named(new QLineEdit(parent), name);
  if (maxLength)
    LimitText(edit, {maxLength, TLengthUnit::Characters});
  if (digits) {
    // Digits only: every other key is dropped.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    LimitText(edit, {digits, TLengthUnit::Characters});
    ui::RefuseFractions(edit);
  }
  return edit;
}

QComboBox *newCombo(QWidget *parent, const char *name, const QStringList &items = {})
{
  // A long name in a list (a location, an item class) widens its drop-down, not the dialog: the
  // dialog fits a small screen.
  auto *combo = ui::Named(new ui::TLetterWidthCombo(comboLetters, parent), name);
  combo->addItems(items);
  return combo;
}

QCheckBox *newCheck(QWidget *parent, const char *name, const char *caption)
{
  return ui::Named(new QCheckBox(QString::fromLatin1(caption), parent), name);
}

QPlainTextEdit *newMemo(QWidget *parent, const char *name)
{
  auto *memo = ui::Named(new QPlainTextEdit(parent), name);
  memo->setLineWrapMode(QPlainTextEdit::NoWrap);
  // Tab leaves the memo as it leaves every other field: a tab character is no part of an address.
  memo->setTabChangesFocus(true);
  return memo;
}

// Tabs appear in the order these calls run. As they are made from member initialisers, C++ takes
// that order from the declarations in the class, not from the constructor's list.
QWidget *newTab(QTabWidget *pages, const char *name, const char *caption)
{
  auto *tab = ui::Named(new QWidget(pages), name);
  pages->addTab(tab, QString::fromLatin1(caption));
  return tab;
}

// The group fills the tab through a layout installed here. A widget has one layout, so this is for
// a tab that holds a single group; the overload with a caption leaves the placing to the caller.
QGroupBox *newGroup(QWidget *tab, const char *name)
{
  auto *group = ui::Named(new QGroupBox(tab), name);
  (new QVBoxLayout(tab))->addWidget(group);
  return group;
}

QGroupBox *newGroup(QWidget *parent, const char *name, const char *caption)
{
  return ui::Named(new QGroupBox(QString::fromLatin1(caption), parent), name);
}

ui::TDateEdit *newDate(QWidget *parent, const char *name)
{
  auto *date = ui::Named(new ui::TDateEdit(parent), name);
  date->setCalendarPopup(true);
  return date;
}

TMessageString *newMessage(QObject *owner, const char *name, const char *text)
{
  return new TMessageString(QString::fromLatin1(name), QString::fromLatin1(text), owner);
}

// The label goes into the given column and the control into the next, so column 2 fills the right
// half of a four-column grid: label in 2, control in 3. The label takes the control's parent, so
// it is disabled together with a group box around the control.
void addRow(QGridLayout *grid, int row, const char *caption, QWidget *control, int column = 0)
{
  grid->addWidget(new QLabel(QString::fromLatin1(caption), control->parentWidget()), row, column);
  grid->addWidget(control, row, column + 1);
}

} // namespace

// The initialisers use earlier members as parents: the page control for the tabs, the tabs for
// their groups, the groups for their controls. The class has to declare them in that order, or a
// control would be built with a parent pointer not yet set.
TSysLocNamesDlg::TSysLocNamesDlg(QWidget *owner)
    : TQuarnellForm(owner), PageControl(ui::Named(new QTabWidget(this), "PageControl")),
      GeneralTab(newTab(PageControl, "GeneralTab", "General")),
      InheritedValuesTab(newTab(PageControl, "InheritedValuesTab", "Inherited Values")),
      ASRTab(newTab(PageControl, "ASRTab", "ASR")),
      ValuesOnlyForMainLocationsGroupBox(newGroup(InheritedValuesTab, "ValuesOnlyForMainLocationsGroupBox")),
      ASRGroupBox(newGroup(ASRTab, "ASRGroupBox")), LocationName(newEdit(GeneralTab, "LocationName")),
      MainLocationCode(newEdit(GeneralTab, "MainLocationCode", 0, 5)),
      SubLocationCode(newEdit(GeneralTab, "SubLocationCode", 0, 4)),
      FullLocationCode(newEdit(GeneralTab, "FullLocationCode")),
      CalendarComboBox(newCombo(GeneralTab, "CalendarComboBox")),
      NextReceiptNumberEdit(newEdit(GeneralTab, "NextReceiptNumberEdit", 50)),
      WorkstationPrefix(newEdit(GeneralTab, "WorkstationPrefix", 15)),
      ItemBookingPkupLocCheckBox(
          newCheck(GeneralTab, "ItemBookingPkupLocCheckBox", "Item Booking Pickup Location")),
      PickupLocationCheckBox(newCheck(GeneralTab, "PickupLocationCheckBox", "Pickup Location")),
      SelectRequestGroupCheckBox(newCheck(GeneralTab, "SelectRequestGroupCheckBox",
                                          "Select a request group for this pickup location:")),
      RequestGroupComboBox(newCombo(GeneralTab, "RequestGroupComboBox")),
      PagingLocationCheckBox(newCheck(GeneralTab, "PagingLocationCheckBox", "Paging Location")),
      HideHoldingsItemsCheckBox(newCheck(GeneralTab, "HideHoldingsItemsCheckBox", "Hide Holdings/Items")),
      WynBlockCheckbox(newCheck(GeneralTab, "WynBlockCheckbox", "Block Participant")),
      WynParticipantCheckBox(newCheck(GeneralTab, "WynParticipantCheckBox", "Wyn Participant")),
      ItemDataButton(ui::Named(new TButton(QStringLiteral("Item Data"), GeneralTab), "ItemDataButton")),
      LocationAbbreviationEdit(newEdit(GeneralTab, "LocationAbbreviationEdit")),
      AltNameEdit(newEdit(GeneralTab, "AltNameEdit", 2000)), PhoneEdit(newEdit(GeneralTab, "PhoneEdit", 100)),
      AddressMemo(newMemo(GeneralTab, "AddressMemo")), EmailEditEdit(newEdit(GeneralTab, "EmailEditEdit")),
      UnfilteredLocationCheckBox(newCheck(GeneralTab, "UnfilteredLocationCheckBox", "Unfiltered Location")),
      ProcessDeniedLoansCheckBox(newCheck(GeneralTab, "ProcessDeniedLoansCheckBox", "Process Denied Loans")),
      DefaultItemClassComboBox(newCombo(ValuesOnlyForMainLocationsGroupBox, "DefaultItemClassComboBox")),
      DefaultLoanPeriodEdit(newEdit(ValuesOnlyForMainLocationsGroupBox, "DefaultLoanPeriodEdit", 0, 4)),
      ItemRecordLoanPeriodCheckBox(newCheck(ValuesOnlyForMainLocationsGroupBox,
                                            "ItemRecordLoanPeriodCheckBox", "Use Item Record Loan Period")),
      DefaultStatusComboBox(newCombo(ValuesOnlyForMainLocationsGroupBox, "DefaultStatusComboBox")),
      DefaultItemCopyEdit(newEdit(ValuesOnlyForMainLocationsGroupBox, "DefaultItemCopyEdit", 0, 4)),
      PACCodeComboBox(newCombo(ValuesOnlyForMainLocationsGroupBox, "PACCodeComboBox")),
      ItemBarcodeTypeCombo(newCombo(ValuesOnlyForMainLocationsGroupBox, "ItemBarcodeTypeCombo")),
      DefaultReserveItemClassComboBox(
          newCombo(ValuesOnlyForMainLocationsGroupBox, "DefaultReserveItemClassComboBox")),
      DefaultReserveLocationComboBox(
          newCombo(ValuesOnlyForMainLocationsGroupBox, "DefaultReserveLocationComboBox")),
      DefaultReserveStartDate(newDate(ValuesOnlyForMainLocationsGroupBox, "DefaultReserveStartDate")),
      DefaultReserveEndDate(newDate(ValuesOnlyForMainLocationsGroupBox, "DefaultReserveEndDate")),
      ReservePullPeriodDaysEdit(
          newEdit(ValuesOnlyForMainLocationsGroupBox, "ReservePullPeriodDaysEdit", 0, 9)),
      AllowFloatCheckBox(
          newCheck(ValuesOnlyForMainLocationsGroupBox, "AllowFloatCheckBox", "Allow Floating Items")),
      AllowFloatEdit(newEdit(ValuesOnlyForMainLocationsGroupBox, "AllowFloatEdit", 0, 9)),
      AcceptFloatCheckBox(
          newCheck(ValuesOnlyForMainLocationsGroupBox, "AcceptFloatCheckBox", "Accept Floating Items")),
      AcceptFloatEdit(newEdit(ValuesOnlyForMainLocationsGroupBox, "AcceptFloatEdit", 0, 9)),
      ReceiptHeaderMemo(newMemo(ValuesOnlyForMainLocationsGroupBox, "ReceiptHeaderMemo")),
      CheckinFlagComboBox(newCombo(ValuesOnlyForMainLocationsGroupBox, "CheckinFlagComboBox",
                                   {QStringLiteral("Not Allowed"), QStringLiteral("Allowed")})),
      CheckinStatusComboBox(newCombo(ValuesOnlyForMainLocationsGroupBox, "CheckinStatusComboBox")),
      UseCheckinDateCheckBox(
          newCheck(ValuesOnlyForMainLocationsGroupBox, "UseCheckinDateCheckBox", "Use Check-in Date")),
      CheckinDateGroupBox(newGroup(ValuesOnlyForMainLocationsGroupBox, "CheckinDateGroupBox", "")),
      CheckinDate(newDate(CheckinDateGroupBox, "CheckinDate")),
      CheckinTime(ui::Named(new ui::TTimeEdit(CheckinDateGroupBox), "CheckinTime")),
      CheckinListBox(ui::Named(new QListWidget(ValuesOnlyForMainLocationsGroupBox), "CheckinListBox")),
      AmnestyFlagComboBox(
          newCombo(ValuesOnlyForMainLocationsGroupBox, "AmnestyFlagComboBox",
                   {QStringLiteral("Fines will be assessed"), QStringLiteral("Fines not assessed")})),
      CreateItemsCheckBox(
          newCheck(ValuesOnlyForMainLocationsGroupBox, "CreateItemsCheckBox", "Create Received Items")),
      POItemGroupBox(newGroup(ValuesOnlyForMainLocationsGroupBox, "POItemGroupBox", "")),
      POStatusComboBox(newCombo(POItemGroupBox, "POStatusComboBox")),
      ASRStatusComboBox(
          newCombo(ASRGroupBox, "ASRStatusComboBox", {QStringLiteral("Inactive"), QStringLiteral("Active")})),
      TypeCombo(newCombo(ASRGroupBox, "TypeCombo",
                         {QStringLiteral("Open Stacks"), QStringLiteral("Closed Stacks"),
                          QStringLiteral("Reading Room"), QStringLiteral("Way Station")})),
      ASRCalendarComboBox(newCombo(ASRGroupBox, "ASRCalendarComboBox")),
      PatternComboBox(newCombo(ASRGroupBox, "PatternComboBox")),
      PrinterComboBox(newCombo(ASRGroupBox, "PrinterComboBox")),
      RequestSlipCodeComboBox(newCombo(ASRGroupBox, "RequestSlipCodeComboBox")),
      ASRLimitEdit(newEdit(ASRGroupBox, "ASRLimitEdit", 0, 9)),
      OKBtn(ui::Named(new TButton(QStringLiteral("Save"), this), "OKBtn", 2)),
      CancelBtn(ui::Named(new TButton(QStringLiteral("Cancel"), this), "CancelBtn", 3)),
      LocationExistsMessage(newMessage(this, "LocationExistsMessage",
                                       "A location with this name or location code already exists.")),
      LocationMessage(newMessage(this, "LocationMessage", "Location")),
      LocationAddedMessage(newMessage(this, "LocationAddedMessage", "has been added successfully.")),
      NoneMessage(newMessage(this, "NoneMessage", "None")),
      AcceptFloatMaxMessage(newMessage(this, "AcceptFloatMaxMessage",
                                       "Please enter a Max floating item count threshold value.")),
      AllowFloatMinMessage(newMessage(this, "AllowFloatMinMessage",
                                      "Please enter a Min floating item count threshold value.")),
      AddMainLocationCaption(newMessage(this, "AddMainLocationCaption", "Add New Main Location")),
      AddSublocationCaption(newMessage(this, "AddSublocationCaption", "Add New Sublocation for ")),
      InheritedFromMainLocation(
          newMessage(this, "InheritedFromMainLocation", "Values Inherited from the Main Location")),
      ModifyMainLocationCaption(newMessage(this, "ModifyMainLocationCaption", "Modify Main Location")),
      ModifySublocationCaption(newMessage(this, "ModifySublocationCaption", "Modify Sublocation")),
      ItemBarcodeType0(newMessage(this, "ItemBarcodeType0", "Regular")),
      ItemBarcodeType1(newMessage(this, "ItemBarcodeType1", "RFID")),
      ItemBarcodeType2(newMessage(this, "ItemBarcodeType2", "Both"))
{
  SetName(QStringLiteral("SysLocNamesDlg"));
  SetCaption(QStringLiteral("Edit Location"));
  LimitToColumns("LOCATION", {{LocationName, "NAME"},
                              {AltNameEdit, "ALTERNATE_NAME"},
                              {AddressMemo, "ADDRESS"},
                              {PhoneEdit, "PHONE_NUMBER"},
                              {EmailEditEdit, "EMAIL_ADDRESS"}});
  LimitToColumns("LOCATION_VALUES", {{LocationAbbreviationEdit, "ABBREVIATED_NAME"},
                                     {WorkstationPrefix, "WORKSTATION_PREFIX"},
                                     {NextReceiptNumberEdit, "NEXT_RECEIPT_NUMBER"},
                                     {ReceiptHeaderMemo, "RECEIPT_HEADER"}});
  // The full code is derived from the two code edits and is what ReadValues takes the id from, so
  // the user may not type in it.
  FullLocationCode->setEnabled(false);
  // A click toggles one row and leaves the others selected; a selected row stands for a library
  // where check-in is allowed.
  CheckinListBox->setSelectionMode(QAbstractItemView::MultiSelection);
  OKBtn->SetDefault(true);
  CancelBtn->SetModalResult(mrCancel);
  CancelBtn->SetCancel(true);

  // textChanged also fires when the code sets a text, so showing a record recomputes the full code
  // and the Save button as typing does.
  connect(MainLocationCode, &QLineEdit::textChanged, this, [this] { MainLocationCodeChange(); });
  connect(SubLocationCode, &QLineEdit::textChanged, this, [this] { MainLocationCodeChange(); });
  connect(LocationName, &QLineEdit::textChanged, this, [this] { LocationNameChange(); });
  // clicked comes from the user's own click and not from setChecked, so showing a record does not
  // run this slot. ShowValues therefore calls UpdatePickupControls itself once all values are in.
  connect(PickupLocationCheckBox, &QCheckBox::clicked, this, [this] { UpdatePickupControls(); });
  connect(SelectRequestGroupCheckBox, &QCheckBox::clicked, this, [this] { UpdatePickupControls(); });
  // toggled fires when the state changes. A box that is already unticked when an unticked value is
  // shown sends nothing, which is why ShowValues sets the enabled state of these groups once more.
  connect(UseCheckinDateCheckBox, &QCheckBox::toggled, CheckinDateGroupBox, &QWidget::setEnabled);
  connect(CreateItemsCheckBox, &QCheckBox::toggled, this, [this](bool checked) {
    POItemGroupBox->setEnabled(checked);
    POStatusComboBox->setEnabled(checked);
  });
  // With clicked, showing a record does not run the slots that put a default into the threshold
  // edit; the shown threshold comes from the binding alone.
  connect(AllowFloatCheckBox, &QCheckBox::clicked, this, [this] { AllowFloatCheckBoxClick(); });
  connect(AcceptFloatCheckBox, &QCheckBox::clicked, this, [this] { AcceptFloatCheckBoxClick(); });
  // The filter sees the two threshold edits lose the focus and complains when one is left empty
  // while its box is ticked.
  AllowFloatEdit->installEventFilter(this);
  AcceptFloatEdit->installEventFilter(this);
  ItemDataButton->SetOnClick([this] { ItemDataButtonClick(); });
  OKBtn->SetOnClick([this] { OKBtnClick(); });

  auto *general = new QGridLayout(GeneralTab);
  addRow(general, 0, "Location Name", LocationName);
  addRow(general, 1, "Main Location Code", MainLocationCode);
  addRow(general, 2, "Sublocation Code", SubLocationCode);
  addRow(general, 3, "Location Code", FullLocationCode);
  addRow(general, 4, "Calendar", CalendarComboBox);
  addRow(general, 5, "Next Receipt Number", NextReceiptNumberEdit);
  addRow(general, 6, "Workstation Prefix", WorkstationPrefix);
  general->addWidget(ItemBookingPkupLocCheckBox, 7, 0, 1, 2);
  general->addWidget(PickupLocationCheckBox, 8, 0, 1, 2);
  general->addWidget(SelectRequestGroupCheckBox, 9, 0);
  general->addWidget(RequestGroupComboBox, 9, 1);
  general->addWidget(PagingLocationCheckBox, 10, 0, 1, 2);
  general->addWidget(HideHoldingsItemsCheckBox, 11, 0, 1, 2);
  general->addWidget(WynBlockCheckbox, 12, 0);
  general->addWidget(WynParticipantCheckBox, 12, 1);
  // This is the place below the Wyn check boxes; SyncWithDb moves the button up to row 12 when
  // these are hidden.
  general->addWidget(ItemDataButton, 13, 0);
  addRow(general, 0, "Abbreviated Name", LocationAbbreviationEdit, 2);
  addRow(general, 1, "Alternate Name", AltNameEdit, 2);
  addRow(general, 2, "Phone Number", PhoneEdit, 2);
  general->addWidget(new QLabel(QStringLiteral("Mailing Address"), GeneralTab), 3, 2);
  // The memo covers rows 3 to 6 of the right half, so the next free row there is 7.
  general->addWidget(AddressMemo, 3, 3, 4, 1);
  addRow(general, 7, "Email Address:", EmailEditEdit, 2);
  general->addWidget(UnfilteredLocationCheckBox, 8, 2, 1, 2);
  general->addWidget(ProcessDeniedLoansCheckBox, 9, 2, 1, 2);
  // The row after the last one takes the spare height, which keeps the fields together at the top.
  general->setRowStretch(14, 1);

  auto *checkinDate = new QHBoxLayout(CheckinDateGroupBox);
  checkinDate->addWidget(CheckinDate);
  checkinDate->addWidget(CheckinTime);
  auto *poItems = new QHBoxLayout(POItemGroupBox);
  poItems->addWidget(new QLabel(QStringLiteral("Item Status"), POItemGroupBox));
  poItems->addWidget(POStatusComboBox);
  auto *values = new QGridLayout(ValuesOnlyForMainLocationsGroupBox);
  addRow(values, 0, "Default Item Class", DefaultItemClassComboBox);
  addRow(values, 1, "Default Loan Period (in days)", DefaultLoanPeriodEdit);
  values->addWidget(ItemRecordLoanPeriodCheckBox, 2, 0, 1, 2);
  addRow(values, 3, "Default Status", DefaultStatusComboBox);
  addRow(values, 4, "Default Copy Number", DefaultItemCopyEdit);
  addRow(values, 5, "Default PAC Code", PACCodeComboBox);
  addRow(values, 6, "Default Item Barcode Type", ItemBarcodeTypeCombo);
  addRow(values, 7, "Default Reserve Item Class", DefaultReserveItemClassComboBox);
  addRow(values, 8, "Default Reserve Location", DefaultReserveLocationComboBox);
  addRow(values, 9, "Default Reserve Start Date", DefaultReserveStartDate);
  addRow(values, 10, "Default Reserve End Date", DefaultReserveEndDate);
  addRow(values, 11, "Reserve Pull Period Days", ReservePullPeriodDaysEdit);
  values->addWidget(AllowFloatCheckBox, 12, 0);
  values->addWidget(AcceptFloatCheckBox, 13, 0);
  // Each threshold edit shares a cell with its own label, beside its check box; the row numbers
  // have to match those of the two boxes above. The buddy ties the label to the edit for keyboard
  // access, as the label's text is not the box's caption.
  for (auto [row, caption, edit] : {std::tuple{12, "Min item count threshold", AllowFloatEdit},
                                    std::tuple{13, "Max item count threshold", AcceptFloatEdit}}) {
    auto *line = new QHBoxLayout;
    auto *label = new QLabel(QString::fromLatin1(caption), ValuesOnlyForMainLocationsGroupBox);
    label->setBuddy(edit);
    line->addWidget(label);
    line->addWidget(edit);
    values->addLayout(line, row, 1);
  }
  addRow(values, 0, "Receipt Header", ReceiptHeaderMemo, 2);
  addRow(values, 1, "Check-in Flag 3M", CheckinFlagComboBox, 2);
  addRow(values, 2, "Check-in Status", CheckinStatusComboBox, 2);
  values->addWidget(UseCheckinDateCheckBox, 3, 2);
  values->addWidget(CheckinDateGroupBox, 3, 3);
  addRow(values, 4, "Check-in Locations", CheckinListBox, 2);
  addRow(values, 9, "Amnesty Flag", AmnestyFlagComboBox, 2);
  values->addWidget(CreateItemsCheckBox, 10, 2);
  values->addWidget(POItemGroupBox, 10, 3);

  auto *asr = new QGridLayout(ASRGroupBox);
  addRow(asr, 0, "Status", ASRStatusComboBox);
  addRow(asr, 1, "Type", TypeCombo);
  addRow(asr, 2, "Calendar", ASRCalendarComboBox);
  addRow(asr, 3, "Processing Pattern", PatternComboBox);
  addRow(asr, 4, "Printer", PrinterComboBox);
  addRow(asr, 5, "Request Slip Code", RequestSlipCodeComboBox);
  addRow(asr, 6, "Limit", ASRLimitEdit);
  asr->setRowStretch(7, 1);


  auto *buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(OKBtn);
  buttons->addWidget(CancelBtn);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(PageControl, 1);
  layout->addLayout(buttons);
}

TSysLocNamesDlg::~TSysLocNamesDlg() = default;

// Fills the lists before a location is shown, because a combo can show a stored id only when it
// already has the entry. The location is read again just in the modify modes, and just when one
// was loaded before; a location being added has no stored state to return to.
void TSysLocNamesDlg::SyncWithDb()
{
  FillLists();
  // Outside a Wyn database the Item Data button takes the place of the Wyn check boxes.
  const bool wyn = TWynDatabaseFlag::IsWynDatabase();
  WynBlockCheckbox->setVisible(wyn);
  WynParticipantCheckBox->setVisible(wyn);
  // Adding a widget that already sits in the grid moves it. The hidden boxes take no space, so the
  // button can share their row.
  if (!wyn)
    static_cast<QGridLayout *>(GeneralTab->layout())->addWidget(ItemDataButton, 12, 0);
  // Read again (another workstation changed the location since): the location as stored.
  if (FValues && (FMode == ModeModifyMain || FMode == ModeModifySub))
    LoadLocation(FLocationId);
}

// Loads what the combos offer, with the id as the data of an entry where it has one. It touches no
// field of the record, and has to run before the binder shows values, which looks up entries by
// id.
void TSysLocNamesDlg::FillLists()
{
  const int institutionId = MainDM->InstitutionId;
  // Each entry keeps its id: the lists of the data module may be read again (by the item data
  // dialog) while this one is open.
  MainDM->LoadItemClasses(institutionId);
  TComboEntries itemClasses;
  for (const TItemClassRecord &itemClass : MainDM->ItemClasses)
    itemClasses.Add(itemClass.Name, itemClass.ItemClassId);
  itemClasses.FillIn(DefaultItemClassComboBox);
  MainDM->LoadType1ItemClasses();
  TComboEntries type1ItemClasses;
  for (const TItemClassRecord &itemClass : MainDM->Type1ItemClasses)
    type1ItemClasses.Add(itemClass.Name, itemClass.ItemClassId);
  type1ItemClasses.FillIn(DefaultReserveItemClassComboBox);
  MainDM->LoadLocations(institutionId);
  QStringList locationNames;
  QVariantList locationIds;
  for (const TLocationRecord &location : MainDM->Locations) {
    locationNames << location.Name;
    locationIds << location.LocationId;
  }
  ui::FillItems(DefaultReserveLocationComboBox, locationNames, locationIds);

  // The list starts with an entry of id -1. The PAC code box falls back to its first entry, so a
  // location whose code is not in the list shows "None".
  FPACCodes = {{-1, fixedNone}};
  SetStatement(*Query, selectPacCodes);
  for (Query->Execute(); !Query->Eof(); Query->Next())
    FPACCodes.push_back({Query->FieldAsInteger(QStringLiteral("PAC_Code_ID")),
                         Query->FieldAsString(QStringLiteral("Description"))});
  TComboEntries pacCodes;
  for (const TPACCodeRecord &code : FPACCodes)
    pacCodes.Add(code.Description, code.PacCodeId);
  pacCodes.FillIn(PACCodeComboBox);

  FStatuses = std::make_unique<TStatusCodesManager>(institutionId);
  TComboEntries statuses;
  FStatuses->FillStrings(statuses.Texts, statuses.Ids);
  // The entry with id 0 goes in after the real codes, so it is the last one. An order status of 0
  // therefore does have an entry, which is why the binding of the "Create Received Items" box
  // tests for 0 as well as for a missing entry.
  statuses.Add(fixedNone, 0);
  for (QComboBox *combo : {CheckinStatusComboBox, DefaultStatusComboBox, POStatusComboBox})
    statuses.FillIn(combo);

  const asrlists::TPrinterQueueConfigurations printers(GetSession());
  TComboEntries printerEntries;
  for (int i = 0; i < printers.Count(); ++i)
    printerEntries.Add(printers.GetItem(i)->Name, printers.GetItem(i)->PrinterId);
  printerEntries.FillIn(PrinterComboBox);

  TComboEntries calendars;
  for (const TNamedId &calendar : Service<ICalendarNames>().CalendarNames(institutionId))
    calendars.Add(calendar.Name, calendar.Id);
  // The ASR calendar box is filled before the "none" entry is added, so it does not offer one, and
  // a stored -1 shows there as no selection. The location's calendar box, filled after it, does
  // offer -1. Swapping the two steps would add the entry to both.
  calendars.FillIn(ASRCalendarComboBox);
  calendars.Add(TStringTranslator::TranslateFormMessage(this, NoneMessage), -1);
  calendars.FillIn(CalendarComboBox);

  asrlists::TASRProcessingPaterns().FillStrings(PatternComboBox);
  // A location may have no slip code: the empty first entry stands for none.
  TComboEntries slipCodes;
  slipCodes.Add(QString(), -1);
  for (const TNamedId &code : Service<IRequestSlipCodes>().RequestSlipCodes(GetSession()))
    slipCodes.Add(code.Name, code.Id);
  slipCodes.FillIn(RequestSlipCodeComboBox);

  // These entries carry no id of their own: a type is known by its position, 0, 1 or 2, so their
  // order must stay as it is. The box is cleared first because the lists can be filled more than
  // once.
  ItemBarcodeTypeCombo->clear();
  for (TMessageString *type : {ItemBarcodeType0, ItemBarcodeType1, ItemBarcodeType2})
    ItemBarcodeTypeCombo->addItem(TStringTranslator::TranslateFormMessage(this, type));

  TComboEntries requestGroups;
  for (const TNamedId &group : Service<IRequestGroupNames>().RequestGroupNames(institutionId))
    requestGroups.Add(group.Name, group.Id);
  requestGroups.FillIn(RequestGroupComboBox);
}

// Sets the dialog up for its task and, in the two add modes, loads a record under the next free
// id. The modify modes load nothing here; for them LoadLocation has to be called with the
// location's id. ParentLocationId has to be set before a sublocation is added, and the lists have
// to be filled, as LoadLocation shows the values at once.
void TSysLocNamesDlg::SetMode(int mode)
{
  // Set first, because LoadLocation, BindValues and the save all choose their path by it.
  FMode = mode;
  const bool sub = mode == ModeAddSub || mode == ModeModifySub;
  switch (mode) {
  case ModeAddMain:
    SetCaption(TStringTranslator::TranslateFormMessage(this, AddMainLocationCaption));
    break;
  case ModeAddSub:
    SetCaption(TStringTranslator::TranslateFormMessage(this, AddSublocationCaption) + Context().NodeText);
    break;
  case ModeModifyMain:
    SetCaption(TStringTranslator::TranslateFormMessage(this, ModifyMainLocationCaption));
    break;
  default:
    SetCaption(TStringTranslator::TranslateFormMessage(this, ModifySublocationCaption));
    break;
  }
  // A code can be typed only for the part that is new: the main code of a new main location, the
  // sub code of a new sublocation. An existing location keeps its id.
  MainLocationCode->setEnabled(mode == ModeAddMain);
  SubLocationCode->setEnabled(mode == ModeAddSub);
  const QString inherited =
      sub ? TStringTranslator::TranslateFormMessage(this, InheritedFromMainLocation) : QString();
  // A sublocation shows its library's values under a title that says so, but cannot change them:
  // disabling a group box disables the controls inside it.
  for (QGroupBox *group : {ValuesOnlyForMainLocationsGroupBox, ASRGroupBox}) {
    group->setTitle(inherited);
    group->setEnabled(!sub);
  }
  SetHelpContext(sub ? 1652 : 1650);
  ui::SetHelpContext(GeneralTab, sub ? 1854 : 1852);
  ui::SetHelpContext(ASRTab, sub ? 1856 : 1771);
  ui::SetHelpContext(InheritedValuesTab, sub ? 1855 : 1853);
  if (mode == ModeAddMain)
    LoadLocation(LocationIds::NextMainLocationId(*Query));
  else if (mode == ModeAddSub)
    LoadLocation(LocationIds::NextSubLocationId(*Query, ParentLocationId));
}

// SetMode has already asked for a free sublocation code; -1 as the answer means that the codes 1
// to 9999 are used up, 0 being the main location itself. The dialog reports this once it is shown
// and then cancels itself, as there is no id to save under.
void TSysLocNamesDlg::FormShow()
{
  if (FMode == ModeAddSub && FLocationId == -1) {
    MessageDlg(QStringLiteral("Sorry, this main location has no free sublocation code left: all 9999 are "
                              "in use."),
               mtError, mbOK, 0);
    SetModalResult(mrCancel);
  }
}

// Makes a location the one being edited: reads its record, remembers what the later checks compare
// with, reads its rows for the save, then binds and shows. It can be called again for a fresh
// state. As each call replaces the record, BindValues has to follow, or the binder would keep
// references into the deleted one.
void TSysLocNamesDlg::LoadLocation(int locationId)
{
  // Set before the check-in locations are read, since their query binds this id.
  FLocationId = locationId;
  LoadCheckinLocations();
  if (FMode == ModeAddSub) {
    // A new sublocation starts as its library, without what is the library's own.
    FValues = std::make_unique<TLocationValuesRecord>(ParentLocationId);
    FValues->Name.clear();
    // The record came from the library under the library's id; without the new id it would still
    // name the library as the location to save.
    FValues->LocationId = locationId;
    FValues->NextReceiptNumber.clear();
    FValues->Hidden = TStoredFlag();
    FValues->PagingLocation = 1;
    FValues->PickupLocation = 0;
    FValues->WorkstationPrefix.clear();
    // -1 is the id of the calendar box's "none" entry.
    FValues->CalendarId = -1;
  } else {
    FValues = std::make_unique<TLocationValuesRecord>(locationId);
  }
  // Lets IsUniqueLocation tell a rename from an unchanged name. For a new sublocation this is the
  // name just cleared.
  FLoadedName = FValues->Name;
  // The order, item class, reserve item class, reserve location, is the one CheckChosenRecords
  // compares by index; both have to change together. For a new sublocation these are the library's
  // choices, so inherited values count as unchanged.
  FLoadedChoices = {FValues->DefaultItemClass, FValues->DefaultReserveItemClass,
                    FValues->DefaultReserveLocation};
  const TBind location("Location", locationId);
  std::vector<TRowsRead::TSelect> rows = {
      {QStringLiteral("LOCATION"), QStringLiteral("select * from LOCATION where LOCATION_ID = :Location"), {location}},
      {QStringLiteral("LOCATION_VALUES"), QStringLiteral("select * from LOCATION_VALUES where LOCATION_ID = :Location"),
       {location}}};
  // The denials are written just for main locations, so just there do their rows belong to what
  // the save goes by. They are selected for the whole library, as the delete before the new
  // inserts covers it too.
  if (FMode == ModeAddMain || FMode == ModeModifyMain)
    rows.push_back({QStringLiteral("LOCATION_DENY_TRANSACTION"),
                    QStringLiteral("select * from LOCATION_DENY_TRANSACTION where trunc(TRANSACTION_LOCATION_ID, "
                                   "-4) = trunc(:Location, -4)"),
                    {location}});
  FRowsRead->SetSelects(std::move(rows));
  FRowsRead->Read(GetSession());
  BindValues();
  ShowValues();
}

// Fills the check-in list and FCheckinLocations from the same rows in the same order. The save
// finds a location by its row in the list, so the two must not be sorted or filtered apart. A
// library without any denial, such as a new one, comes up with every row selected.
void TSysLocNamesDlg::LoadCheckinLocations()
{
  TSafeOracleQuery query;
  UseSession(query, GetSession());
  const ui::CursorScope wait(crSQLWait);
  SetStatement(query, selectCheckinLocations + MainDM->LocationOrderBy, {{"CurrentLocation", FLocationId}});
  FCheckinLocations.clear();
  QStringList names;
  // The columns by position: thousands of libraries are read.
  for (query.Execute(); !query.Eof(); query.Next()) {
    // The third column is the flag computed by the select: 1 where no denial exists. With denials
    // for 20000 alone, 10000 and 30000 come up selected and 20000 does not.
    FCheckinLocations.push_back({query.FieldAsInteger(0), query.FieldAsString(1), query.FieldAsInteger(2) == 1});
    names << FCheckinLocations.back().Name;
  }
  std::vector<bool> selected;
  for (const TCheckinLocationRecord &location : FCheckinLocations)
    selected.push_back(location.IsCheckinLocation);
  ui::FillItems(CheckinListBox, names, selected);
}

// Connects each control with a field of the current record through a pair of steps, one that shows
// the field and one that takes the control's value back. The steps hold references into *FValues,
// so the binder is built anew for each loaded record and must not be used after the record is
// replaced.
void TSysLocNamesDlg::BindValues()
{
  TLocationValuesRecord &r = *FValues;
  FBinder = TBinder();
  TBinder &b = FBinder;
  // A combo whose stored id has no item shows its first item (first), or shows an id of -1 (none)
  // not at all (!first); without a current item the field stays.
  // A box shows the entry of the stored id, or its first entry where it falls back to it; without
  // either it shows no entry (-1 of a box without a fallback too), and the save keeps the stored id
  // until the user chooses an entry.
  const auto bindCombo = [&b](QComboBox *combo, int &field, bool first) {
    // Suppose 7 is stored and has no entry. With the fallback the first entry is shown, and the
    // save stores that entry's id. Without it the box stays empty, the take step sees index -1 and
    // the field keeps 7.
    b.Add({combo,
           [combo, &field, first] {
             if (first || field != -1)
               TBinder::SetValue(combo, field);
             else
               combo->setCurrentIndex(-1);
             if (first && combo->currentIndex() < 0 && combo->count() > 0)
               combo->setCurrentIndex(0);
           },
           [combo, &field] {
             if (combo->currentIndex() >= 0)
               field = TBinder::ValueOf(combo).toInt();
           }});
  };
  b.Bind(LocationName, r.Name);
  b.Bind(CalendarComboBox, r.CalendarId);
  b.Bind(NextReceiptNumberEdit, r.NextReceiptNumber);
  b.Bind(WorkstationPrefix, r.WorkstationPrefix);
  b.Bind(ItemBookingPkupLocCheckBox, r.BookingPickupLocation);
  b.Bind(PickupLocationCheckBox, r.PickupLocation);
  // One field serves two controls: -1 means no group and an unticked box, any other id ticks it.
  // Unticking the box therefore stores -1 whatever the combo holds.
  b.Add({RequestGroupComboBox,
         [this, &r] {
           SelectRequestGroupCheckBox->setChecked(r.DefaultRequestGroupId != -1);
           TBinder::SetValue(RequestGroupComboBox, r.DefaultRequestGroupId);
         },
         [this, &r] {
           // A group the list lacks (another institution's) stays until one is chosen.
           if (!SelectRequestGroupCheckBox->isChecked())
             r.DefaultRequestGroupId = -1;
           else if (RequestGroupComboBox->currentIndex() >= 0)
             r.DefaultRequestGroupId = RequestGroupComboBox->currentData().toInt();
         }});
  b.Bind(PagingLocationCheckBox, r.PagingLocation);
  // When the institution hides its holdings the box is shown ticked and disabled, whatever the
  // location's own flag says. The take step then skips it, so the institution's setting is not
  // written into the location's flag.
  b.Add({HideHoldingsItemsCheckBox,
         [this, &r] {
           HideHoldingsItemsCheckBox->setChecked(r.InstitutionHidden || r.Hidden.Ticked());
           HideHoldingsItemsCheckBox->setEnabled(!r.InstitutionHidden);
         },
         [this, &r] {
           if (HideHoldingsItemsCheckBox->isEnabled())
             r.Hidden.Take(HideHoldingsItemsCheckBox->isChecked());
         }});
  b.Bind(WynBlockCheckbox, r.WynBlocked);
  b.Bind(WynParticipantCheckBox, r.WynParticipant);
  b.Bind(LocationAbbreviationEdit, r.AbbreviatedName);
  b.Bind(AltNameEdit, r.AlternateName);
  b.Bind(PhoneEdit, r.PhoneNumber);
  // Blank lines count too. Of seven lines typed, the first five are kept, and the memo is set to
  // them so that the user sees what was taken.
  b.Add({AddressMemo, [this, &r] { AddressMemo->setPlainText(r.Address); },
         [this, &r] {
           QStringList address = AddressMemo->toPlainText().split(QLatin1Char('\n'));
           if (address.size() > addressLines) {
             address = address.mid(0, addressLines);
             AddressMemo->setPlainText(address.join(QLatin1Char('\n')));
           }
           r.Address = address.join(QLatin1Char('\n'));
         }});
  b.Bind(EmailEditEdit, r.EmailAddress);
  b.Bind(UnfilteredLocationCheckBox, r.Unfiltered);
  b.Bind(ProcessDeniedLoansCheckBox, r.ProcessDeniedLoan);

  // A location's "none" (0) of the default classes and reserve location, which no entry offers,
  // stays until an entry is chosen; a new library, which stores none yet, starts from the first.
  const bool newLibrary = FMode == ModeAddMain;
  bindCombo(DefaultItemClassComboBox, r.DefaultItemClass, newLibrary);
  b.Bind(DefaultLoanPeriodEdit, r.DefaultLoanPeriod);
  b.Bind(ItemRecordLoanPeriodCheckBox, r.UseItemRecordLoanPeriod);
  b.Bind(DefaultStatusComboBox, r.DefaultStatus);
  b.Bind(DefaultItemCopyEdit, r.DefaultCopyNumber);
  // The fallback applies in all modes here, as the first entry is "None" and not a real code.
  bindCombo(PACCodeComboBox, r.PACCode, true);
  b.Bind(ItemBarcodeTypeCombo, r.DefaultBarcodeType);
  bindCombo(DefaultReserveItemClassComboBox, r.DefaultReserveItemClass, newLibrary);
  bindCombo(DefaultReserveLocationComboBox, r.DefaultReserveLocation, newLibrary);
  b.Bind(DefaultReserveStartDate, r.DefaultReserveStartDate);
  b.Bind(DefaultReserveEndDate, r.DefaultReserveEndDate);
  b.Bind(ReservePullPeriodDaysEdit, r.ReservePullPeriodDays);
  for (const auto &[edit, column] : {std::pair<QWidget *, const char *>{DefaultLoanPeriodEdit, "DEFAULT_LOAN_PERIOD"},
                                     {DefaultItemCopyEdit, "DEFAULT_COPY_NUMBER"},
                                     {ReservePullPeriodDaysEdit, "RESERVE_PULL_PERIOD_DAYS"}})
    StoredIn(edit, QStringLiteral("LOCATION_VALUES.") + QLatin1String(column));
  // A threshold of -1 is none: its check box is off and its edit empty. A box and edit left as
  // shown keep the stored threshold, even one below -1.
  const auto threshold = [&b](QCheckBox *box, QLineEdit *edit, qint64 &field) {
    // A stored 5 shows as "5"; -1 and also -3 show as an empty edit. The take step uses the same
    // function, so showing and comparing cannot drift apart.
    const auto shownText = [&field] { return field >= 0 ? QString::number(field) : QString(); };
    b.Add({edit,
           [box, edit, &field, shownText] {
             box->setChecked(field >= 0);
             edit->setText(shownText());
             edit->setEnabled(box->isChecked());
           },
           [box, edit, &field, shownText] {
             // The control is compared with what the field would show, not with the field itself.
             // With -3 stored, an unticked box and an empty edit count as untouched and -3 stays;
             // with 5 stored, unticking the box differs and stores -1.
             if (box->isChecked() == (field >= 0) && edit->text() == shownText())
               return;
             field = box->isChecked() ? WholeNumber::TakeLarge(edit->text()) : -1;
           }});
  };
  threshold(AllowFloatCheckBox, AllowFloatEdit, r.AllowFloatingItemsMin);
  threshold(AcceptFloatCheckBox, AcceptFloatEdit, r.AcceptFloatingItemsMax);
  StoredIn(AllowFloatEdit, QStringLiteral("LOCATION.ALLOW_FLOATING_ITEMS_MIN"));
  StoredIn(AcceptFloatEdit, QStringLiteral("LOCATION.ACCEPT_FLOATING_ITEMS_MAX"));
  b.Bind(ReceiptHeaderMemo, r.ReceiptHeader);
  b.Bind(CheckinFlagComboBox, r.CheckinFlag3M);
  b.Bind(CheckinStatusComboBox, r.CheckinStatus);
  b.Bind(UseCheckinDateCheckBox, r.UseCheckinDate);
  // One field is split over a date and a time control, so both are handled in a single binding.
  // The value is taken from them whether or not the box that enables them is ticked.
  b.Add({CheckinDate,
         [this, &r] {
           CheckinDate->setDate(r.CheckinDate.date());
           CheckinTime->setTime(r.CheckinDate.time());
         },
         [this, &r] { r.CheckinDate = QDateTime(CheckinDate->date(), CheckinTime->time()); }});
  b.Bind(AmnestyFlagComboBox, r.AmnestyFlag);
  // A status the list lacks (another institution's) shows the box unticked and stays until the box
  // is ticked and a status chosen, or the box is unticked after showing ticked.
  const auto createItemsShown = std::make_shared<bool>(false);
  // With status 4 in the list the box shows ticked, and unticking it stores 0. With status 99
  // missing from the list the box shows unticked, and leaving it so keeps 99. The flag tells these
  // two unticked states apart; it is shared because both steps outlive this method.
  b.Add({POStatusComboBox,
         [this, &r, createItemsShown] {
           TBinder::SetValue(POStatusComboBox, r.OrderStatus);
           CreateItemsCheckBox->setChecked(POStatusComboBox->currentIndex() >= 0 && r.OrderStatus != 0);
           *createItemsShown = CreateItemsCheckBox->isChecked();
         },
         [this, &r, createItemsShown] {
           if (CreateItemsCheckBox->isChecked() && POStatusComboBox->currentIndex() >= 0)
             r.OrderStatus = POStatusComboBox->currentData().toInt();
           else if (!CreateItemsCheckBox->isChecked() && *createItemsShown)
             r.OrderStatus = 0;
         }});
  b.Bind(ASRStatusComboBox, r.ASRStatus);
  b.Bind(TypeCombo, r.ASRLocationType);
  // These three have no fallback: a stored -1 shows as an empty box and is kept until the user
  // picks an entry, so that opening and saving a location does not assign it a calendar, pattern
  // or printer.
  bindCombo(ASRCalendarComboBox, r.ASRCalendar, false);
  bindCombo(PatternComboBox, r.ASRProcessPattern, false);
  bindCombo(PrinterComboBox, r.ASRPrinter, false);
  b.Bind(RequestSlipCodeComboBox, r.ASRSlipCode);
  b.Bind(ASRLimitEdit, r.ASRLimit);
  StoredIn(ASRLimitEdit, QStringLiteral("LOCATION_VALUES.ASR_LIMIT"));
}

// Brings the record to the screen: the codes first, then all bound fields, then the states that
// depend on them. The dependent states come last because they are read from the check boxes the
// binder has just set.
void TSysLocNamesDlg::ShowValues()
{
  const TLocationValuesRecord &r = *FValues;
  // Splits the id: 30012 gives 3 and 12. Setting either edit recomputes the full code from the two
  // texts, and in between it mixes the new main code with the old sub code; the full code is then
  // set from the id itself.
  MainLocationCode->setText(QString::number(r.LocationId / blockSize));
  SubLocationCode->setText(QString::number(r.LocationId % blockSize));
  FullLocationCode->setText(QString::number(r.LocationId));
  FBinder.ShowAll();
  CheckinDateGroupBox->setEnabled(UseCheckinDateCheckBox->isChecked());
  POItemGroupBox->setEnabled(CreateItemsCheckBox->isChecked());
  POStatusComboBox->setEnabled(CreateItemsCheckBox->isChecked());
  UpdatePickupControls();
  // Called directly because an empty name shown in an already empty edit sends no change, and the
  // Save button of a new location would stay enabled.
  LocationNameChange();
}

// Takes the screen back into the record. It runs before the check for a free name, which reads the
// record and not the controls.
void TSysLocNamesDlg::ReadValues()
{
  // In the add modes the user may have replaced the proposed code, so the id comes from the edit.
  // It is set before the fallback below, which uses it as the new library's own reserve location.
  FValues->LocationId = FullLocationCode->text().toInt();
  FBinder.TakeAll();
  // A new library without type-1 item classes takes the institution's first item class as its
  // reserve class, and without locations to choose from itself as its reserve location; a stored
  // location keeps what it has, as it does when a box is left alone.
  if (FMode != ModeAddMain)
    return;
  if (DefaultReserveItemClassComboBox->count() == 0 && DefaultItemClassComboBox->count() > 0)
    FValues->DefaultReserveItemClass = DefaultItemClassComboBox->itemData(0).toInt();
  if (DefaultReserveLocationComboBox->count() == 0)
    FValues->DefaultReserveLocation = FValues->LocationId;
}

// Works on the record, so ReadValues has to have run. A new location needs a free id and a free
// name. A renamed one needs a free name, and its own row does not count against it, as that still
// holds the old name. With the name unchanged no query is needed; counting it would find the
// location itself.
bool TSysLocNamesDlg::IsUniqueLocation()
{
  const TLocationValuesRecord &r = *FValues;
  if (FMode == ModeAddMain || FMode == ModeAddSub)
    SetStatement(*Query, countAdded, {{"Location", r.LocationId}, {"Name", r.Name}});
  else if (r.Name != FLoadedName)
    SetStatement(*Query, countNamed, {{"Name", r.Name}});
  else
    return true;
  Query->Execute();
  return Query->FieldAsInteger(0) == 0;
}

// Replaces the library's denials by the current selection: all are deleted, then one is written
// for each row that is not selected. Of three libraries with one left unselected, one row is
// written; with all selected none is. It belongs inside the save, so that a failure cannot leave
// the denials deleted.
void TSysLocNamesDlg::SaveCheckinLocations()
{
  SetStatement(*Query, deleteDenials, {{"CurrentLocation", FValues->LocationId}});
  Query->Execute();
  // The statement is set once and only the denied location changes from row to row; 0 is a
  // placeholder that is replaced before the first execution.
  SetStatement(*Query, insertDenial, {{"CurrentLocation", FValues->LocationId}, {"CheckinLocationID", 0}});
  for (int row = 0; row < CheckinListBox->count(); ++row) {
    if (CheckinListBox->item(row)->isSelected())
      continue;
    // The row number is the index into FCheckinLocations, which LoadCheckinLocations filled in the
    // order of the list.
    Query->SetVariable(QStringLiteral("CheckinLocationID"), FCheckinLocations[size_t(row)].LocationId);
    Query->Execute();
  }
}

// Denies the new location at the other main locations when the system parameter is 1; with no
// value or another one nothing is written. Adding 40000 beside 10000 and 20000 writes two rows,
// both with 40000 as the denied location.
void TSysLocNamesDlg::ApplyCheckinDefault()
{
  const std::optional<QVariant> on =
      TSystemParameters::Value(GetSession(), TParameterKind::Toggle, SystemParameter::CheckinLocationDefault);
  if (!on || on->toLongLong() != 1)
    return;
  const IListPtr locations = TLocationManagerFactory::CreateManager()->GetAllLocations();
  SetStatement(*Query, insertDefaultDenial, {{"OtherLocation", 0}, {"CurrentLocation", FValues->LocationId}});
  for (const ILocation &location : TypedItems<ILocation>(locations)) {
    // Ids with a remainder are sublocations: 20005 leaves 5 and is skipped, 20000 leaves 0. The
    // new location is passed over as well, so that it is not denied at itself.
    if (location.GetId() % blockSize != 0 || location.GetId() == FValues->LocationId)
      continue;
    Query->SetVariable(QStringLiteral("OtherLocation"), location.GetId());
    Query->Execute();
  }
}

// Returns true once the location is stored and the tree updated; on false the dialog stays open
// with the controls as the user left them, apart from an address cut to its limit. The checks that
// need no write come first, then the save, and what follows the save uses the new id.
bool TSysLocNamesDlg::SaveLocation()
{
  // toInt answers 0 for an empty text too, so a missing main code is refused here as well.
  if (MainLocationCode->text().toInt() == 0) {
    MessageDlg(QStringLiteral("Sorry, Main Location Code may not be 0."), mtError, mbOK, 0);
    MainLocationCode->setFocus();
    return false;
  }
  // A refused or failed save leaves the record as read from the controls: the next try reads them
  // again. A number its column cannot hold is refused as a failed save.
  const QString notUpdated = QStringLiteral("Database was not updated");
  const TDialogErrorTexts texts{.Other = notUpdated};
  try {
    // Reading and the check for uniqueness stand in their own try block because they run before
    // RunSave and can throw: a number may not fit, or the query may fail. Both are told in the
    // same way as a failure of the save itself.
    ReadValues();
    if (!IsUniqueLocation()) {
      TStringTranslator::ShowFormMessage(this, LocationExistsMessage, mtError, mbOK, 0);
      return false;
    }
  } catch (const std::exception &error) {
    SaveFailed(error, texts, true);
    return false;
  }
  const bool saved = RunSave(
      [this](TSaveScope &scope) {
        FRowsRead->Write(scope, [this] {
          // A sublocation is added to its library as stored now: under a library another
          // workstation deleted since the dialog read it, it would belong to none.
          if (FMode == ModeAddSub) {
            SetStatement(*Query, QStringLiteral("select count(*) from LOCATION where LOCATION_ID = :Library"),
                         {{"Library", ParentLocationId}});
            Query->Execute();
            if (Query->FieldAsInteger(0) == 0)
              throw EChangedElsewhere();
          }
          // Runs before the first write, and inside the save, so that the chosen records are
          // looked up at the time of saving and not as the lists showed them.
          CheckChosenRecords();
          FValues->SaveToDb(Context().UserId);
          // A sublocation's denials are those of its library, whose selection this mode does not
          // change.
          if (FMode == ModeAddMain || FMode == ModeModifyMain)
            SaveCheckinLocations();
          if (FMode == ModeAddMain || FMode == ModeAddSub)
            ApplyCheckinDefault();
        });
      },
      texts, true);
  if (!saved)
    return false;
  // Updated only after success: until then FLocationId remains the id that was loaded, and
  // UpdateTree and the message below need the one that was saved.
  FLocationId = FValues->LocationId;
  UpdateTree();
  if (FMode == ModeAddMain || FMode == ModeAddSub)
    MessageDlg(TStringTranslator::TranslateFormMessage(this, LocationMessage) + QLatin1Char(' ') +
                   QString::number(FLocationId) + QLatin1Char(' ') +
                   TStringTranslator::TranslateFormMessage(this, LocationAddedMessage),
               mtInformation, mbOK, 0);
  return true;
}

// Refuses the save when a newly chosen item class or reserve location no longer exists, for
// instance because it was deleted after the lists were filled. Choices the user did not change are
// not looked up, so a location that has long pointed to a missing record can still be saved.
void TSysLocNamesDlg::CheckChosenRecords()
{
  const QString itemClass = QStringLiteral("select count(*) from ITEM_CLASS where ITEM_CLASS_ID = :Id");
  // In the order of FLoadedChoices, with which the loop compares by index; index 2 is the reserve
  // location.
  const std::array<std::pair<int, QString>, 3> chosen = {
      std::pair{FValues->DefaultItemClass, itemClass},
      {FValues->DefaultReserveItemClass, itemClass},
      {FValues->DefaultReserveLocation,
       QStringLiteral("select count(*) from LOCATION where LOCATION_ID = :Id")}};
  for (size_t i = 0; i < chosen.size(); ++i) {
    const auto &[id, select] = chosen[i];
    // 0 is none; a new library without locations to choose from is its own reserve location.
    if (id == FLoadedChoices[i] || id == 0 || (i == 2 && id == FValues->LocationId))
      continue;
    SetStatement(*Query, select, {{"Id", id}});
    Query->Execute();
    if (Query->FieldAsInteger(0) == 0)
      throw EChangedElsewhere();
  }
}

// Brings the selected node of the settings tree in line with the saved location. An added location
// becomes a new record node; a modified one has its node renamed and its id set. Without a
// selected node there is nothing to update.
void TSysLocNamesDlg::UpdateTree()
{
  TTreeNode *node = SelectedMainTreeNode(TMainTree::GlobalSettings);
  if (!node)
    return;
  if (FMode == ModeAddMain || FMode == ModeAddSub) {
    IDataNodePtr data = TDataNodeFactory::CreateEmptyDataNode();
    data->SetId(QString::number(FLocationId));
    // The key tells a library from a sublocation, so that the new node is treated as the kind of
    // record it stands for.
    data->SetTypeKey(FMode == ModeAddMain ? NodeKey::GlobalLocationNames : NodeKey::SubLocationRecord);
    MainWindowServices->AddRecordNode(node, LocationName->text(), data, -1);
    return;
  }
  MainWindowServices->RenameSelectedNode(TMainTree::GlobalSettings, LocationName->text());
  if (IDataNode *data = QuarnellTreeUtil::DataNodeOf(node))
    data->SetId(QString::number(FLocationId));
}

// Computes the id from the two code edits: 3 and 12 give 30012, and an empty edit counts as 0. The
// sub code has at most four digits, so it cannot spill into the main part, and with five digits
// for the main code the largest id is 999999999, which fits an int.
void TSysLocNamesDlg::MainLocationCodeChange()
{
  FullLocationCode->setText(
      QString::number(MainLocationCode->text().toInt() * blockSize + SubLocationCode->text().toInt()));
}

// Save is possible only with a name, so the save itself does not test for an empty one.
void TSysLocNamesDlg::LocationNameChange()
{
  OKBtn->setEnabled(!LocationName->text().isEmpty());
}

// Works down a chain: without a pickup location no request group can be selected, and without the
// group box ticked the combo is disabled and emptied. The box is read again after it may have been
// unticked, so the order of the steps matters. setChecked does not send clicked, so the method
// does not call itself.
void TSysLocNamesDlg::UpdatePickupControls()
{
  if (!PickupLocationCheckBox->isChecked())
    SelectRequestGroupCheckBox->setChecked(false);
  SelectRequestGroupCheckBox->setEnabled(PickupLocationCheckBox->isChecked());
  RequestGroupComboBox->setEnabled(SelectRequestGroupCheckBox->isChecked());
  if (!SelectRequestGroupCheckBox->isChecked())
    RequestGroupComboBox->setCurrentIndex(-1);
}

// Ticking the box offers the threshold held in the record, or 0 when there is none or no record is
// loaded yet. With 5 stored, unticking and ticking again brings 5 back, since the record does not
// change until the values are taken. Unticking leaves the text in the disabled edit; the save then
// stores -1 regardless of it.
void TSysLocNamesDlg::AllowFloatCheckBoxClick()
{
  AllowFloatEdit->setEnabled(AllowFloatCheckBox->isChecked());
  if (AllowFloatCheckBox->isChecked())
    AllowFloatEdit->setText(QString::number(
        FValues && FValues->AllowFloatingItemsMin != -1 ? FValues->AllowFloatingItemsMin : 0));
}

// As for the minimum, but without a stored maximum it offers 999999999, the largest number the
// nine digits of the edit can hold.
void TSysLocNamesDlg::AcceptFloatCheckBoxClick()
{
  AcceptFloatEdit->setEnabled(AcceptFloatCheckBox->isChecked());
  if (AcceptFloatCheckBox->isChecked())
    AcceptFloatEdit->setText(QString::number(
        FValues && FValues->AcceptFloatingItemsMax != -1 ? FValues->AcceptFloatingItemsMax : 999999999));
}

// Reports an empty threshold when the user leaves the edit and puts the focus back into it. A
// disabled edit may be empty, as its unticked box means no threshold. The event is passed on to
// the base class in either case, so the edit still handles its loss of focus.
bool TSysLocNamesDlg::eventFilter(QObject *watched, QEvent *event)
{
  if (event->type() == QEvent::FocusOut && (watched == AllowFloatEdit || watched == AcceptFloatEdit)) {
    auto *edit = static_cast<QLineEdit *>(watched);
    if (edit->isEnabled() && edit->text().isEmpty()) {
      TStringTranslator::ShowFormMessage(
          this, edit == AllowFloatEdit ? AllowFloatMinMessage : AcceptFloatMaxMessage, mtError, mbOK, 0);
      edit->setFocus();
    }
  }
  return TQuarnellForm::eventFilter(watched, event);
}

// Finds the item data dialog by its class name in the registry, so this code does not depend on
// the class itself. If none is registered the user is told, and nothing opens.
void TSysLocNamesDlg::ItemDataButtonClick()
{
  const TFormClass itemData =
      TDialogRegistry::Instance().FindClass(QStringLiteral("TItemDataConfigurationForm"));
  if (!itemData.Create) {
    MessageDlg(QStringLiteral("The dialog Configure Item Data Elements is not in this version yet."),
               mtInformation, mbOK, 0);
    return;
  }
  TDialogContext context;
  // The dialog is given the loaded id, not the text of the code edits; a code typed since then
  // does not count until it is saved.
  context.NodeId = QString::number(FLocationId);
  ShowDialog(this, GetSession(), itemData, context);
}

// mrNone keeps the dialog open after a refused or failed save, so that the input can be corrected
// and saved again.
void TSysLocNamesDlg::OKBtnClick()
{
  SetModalResult(SaveLocation() ? mrOk : mrNone);
}
