/*
 * Edits the basic acquisitions options of an institution and its enriched data field links in one
 * dialog, and stores both in a single save. SyncWithDb reads the options, binds each control to an
 * option field, then loads the types and the link rows into the pane. Until SaveClick the choices
 * live in the controls and the pane's rows; there the binder moves the controls' values into the
 * options object, which is written before the links. The link source turns stored links into pane
 * rows and rows back into links, using the same type list the dialog uses for its texts and
 * choices. SyncWithDb has to run before a save, since the options object and the bindings do not
 * exist earlier.
 */
#include "acquisitions/AcqsBasicOptions.h"

#include "components/CurrencyController.h"
#include "components/DruxCurrencyEdit.h"
#include "components/DruxPercentEdit.h"
#include "components/EditLinks.h"
#include "core/DialogTexts.h"
#include "core/ListChoices.h"
#include "core/ListPane.h"
#include "core/MainDataModule.h"
#include "core/SaveScope.h"
#include "foundation/StdTypedList.h"
#include "foundation/Translator.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Application.h"
#include "platform/ui/Components.h"
#include "platform/ui/DialogChrome.h"
#include "platform/ui/EditWidth.h"
#include "platform/ui/VirtualTree.h"
#include "platform/ui/WholeNumber.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>

namespace {

// Serves both the dialog's own help context and the popup of the Help button, so the two stay on
// the same topic.
constexpr int helpContext = 872;
// Must match the position of the Type column in the SetColumns call of the constructor, where
// Required is column 0.
constexpr int typeColumn = 1;
// The field names are the keys by which the link source fills a row and the pane's columns find
// their values; both sides have to use these constants.
const QString typeField = QStringLiteral("PO_ENRICHED_TYPE_ID");
const QString mandatoryField = QStringLiteral("MANDATORY");

// The index must lie from 0 to Count() - 1; the callers here bound their loops by Count() and pass
// a list that is not null.
IPOEnrichedTypePtr typeAt(const IListPtr &types, int index)
{
  return InterfaceAs<IPOEnrichedType>(types->IteratorAt(index)->GetItem());
}

// The institution's links as rows of the pane: the type's id (none while no type is chosen) and
// the Required box, none where the row leaves it empty (unticked, and written empty again until it
// is ticked or unticked). They are written by the link manager, replacing the institution's links.
class TEnrichedTypeLinkSource : public IListSource {
public:
  // The type list is the one the dialog holds as FTypes, so an id picked in the pane can be found
  // again when the links are built.
  TEnrichedTypeLinkSource(IPOEnrichedTypeLinkManagerPtr links, IListPtr types)
      : FLinks(std::move(links)), FTypes(std::move(types))
  {}

  // Loading and asking for the stored state are the same read: both build fresh rows from the link
  // manager.
  std::vector<TListRow> Load() override { return Stored(); }
  std::vector<TListRow> Stored() override
  {
    std::vector<TListRow> rows;
    const IListPtr links = FLinks->GetLinks();
    for (int i = 0; i < links->Count(); ++i) {
      const auto link = InterfaceAs<IPOEnrichedTypeLink>(links->IteratorAt(i)->GetItem());
      TListRow row;
      // A link without a type leaves the key out of the row instead of storing an empty value. The
      // dialog relies on this when it tests contains(typeField) to find rows with no type.
      if (const IPOEnrichedTypePtr type = link->GetType())
        row.Fields.insert(typeField, type->GetId());
      // Three states go into one field: an empty Required becomes an invalid QVariant, otherwise
      // true is 1 and false is 0. Turning the empty state into 0 here would write it back as an
      // explicit no on the next save.
      row.Fields.insert(mandatoryField,
                        link->GetMandatoryEmpty() ? QVariant() : QVariant(link->GetMandatory() ? 1 : 0));
      rows.push_back(std::move(row));
    }
    return rows;
  }
  // A new row starts with Required explicitly unticked, not empty, and with no type key until one
  // is chosen in the Type editor.
  std::optional<TListRow> NewRow() override { return TListRow{{{mandatoryField, 0}}}; }
  // Nothing reaches the database before Save.
  bool DeleteWrites() const override { return false; }
  bool Delete(const TListRow &) override { return false; }
  // Builds the complete set of links from the rows on every save. A deleted row needs no handling
  // of its own: it is simply absent from the list that replaces the stored links, and with no rows
  // an empty list is written.
  void Save(const std::vector<TListRow> &rows, TSaveScope &, int &) override
  {
    const IListPtr links = TStdTypedListFactory::CreateList<IPOEnrichedTypeLink>();
    for (const TListRow &row : rows) {
      // A missing or empty field gives a null variant, whose toInt() is 0. So 1 makes a mandatory
      // link, 0 one that is not, and none also one that is not, which the SetMandatoryEmpty call
      // below then tells apart from the plain 0.
      const QVariant mandatory = row.Fields.value(mandatoryField);
      const IPOEnrichedTypeLinkPtr link =
          TPOEnrichedTypeLinkFactory::CreateLink(typeOf(row.Fields.value(typeField)), mandatory.toInt() != 0);
      link->SetMandatoryEmpty(mandatory.isNull());
      links->Add(link);
    }
    FLinks->WriteLinks(links);
  }

private:
  // The type of the id; none for a row without a type.
  IPOEnrichedTypePtr typeOf(const QVariant &id) const
  {
    // The validity test ends the loop at once for a row without a type. Without it toInt() would
    // turn the missing id into 0 and could match a type whose id is 0.
    for (int i = 0; id.isValid() && i < FTypes->Count(); ++i)
      if (typeAt(FTypes, i)->GetId() == id.toInt())
        return typeAt(FTypes, i);
    // An id that is not in the list ends here too, so the link is then created without a type.
    return nullptr;
  }

  IPOEnrichedTypeLinkManagerPtr FLinks;
  IListPtr FTypes;
};

// Qt makes radio buttons with the same parent exclusive, so the two buttons of a choice must be
// given the same group box and no unrelated radio button may share it.
QRadioButton *radio(QWidget *parent, const char *name, const char *caption, int help)
{
  return ui::Named(new QRadioButton(QString::fromLatin1(caption), parent), name, help);
}

// A help context of 0 is passed on for the groups that name none, such as the purchase request
// group.
QGroupBox *group(QWidget *parent, const char *name, const char *caption, int help = 0)
{
  return ui::Named(new QGroupBox(QString::fromLatin1(caption), parent), name, help);
}

// The edit shows no decimals but its value is still read as a floating-point number, which is why
// the readers below truncate it before use.
TDruxNumericEdit *wholeNumberEdit(QWidget *parent, const char *name, int help)
{
  auto *edit = ui::Named(new TDruxNumericEdit(parent), name, help);
  edit->SetDecimalDigits(0);
  // As wide as the longest number it takes.
  ui::ShowDigits(edit, edit->Precision());
  return edit;
}

// A group holding a "Threshold:" label, its edit and a Notify box.
void layOutThreshold(QGroupBox *group, QWidget *edit, QCheckBox *notify, QCheckBox *override = nullptr)
{
  // The label and edit take the first row, Notify the second. Only the price variance group passes
  // an Override box, which goes beside Notify; for the other groups that cell stays empty.
  auto *layout = new QGridLayout(group);
  layout->addWidget(new QLabel(QStringLiteral("Threshold:"), group), 0, 0);
  layout->addWidget(edit, 0, 1);
  layout->addWidget(notify, 1, 0);
  if (override)
    layout->addWidget(override, 1, 1);
}

// Stacks the controls in the order given and installs the layout on the group, so the group must
// not have a layout yet.
void layOutColumn(QGroupBox *group, std::initializer_list<QWidget *> controls)
{
  auto *layout = new QVBoxLayout(group);
  for (QWidget *control : controls)
    layout->addWidget(control);
}

} // namespace

// Members are initialised in the order the class declares them, whatever the order written here.
// Each group therefore has to be declared before the controls that take it as parent, and
// EnrichedTypesPane before EnrichedTypesTree, which is read out of the pane.
TAcqsBasicOptionsDlg::TAcqsBasicOptionsDlg(QWidget *owner)
    : TQuarnellForm(owner),
      PriceVarianceGroup(group(this, "PriceVarianceGroup", "Invoice Price Variance Threshold", 851)),
      ThresholdPercentEdit(ui::Named(new TDruxPercentEdit(PriceVarianceGroup), "ThresholdPercentEdit", 859)),
      NotifyCheckBox(ui::Check(PriceVarianceGroup, "NotifyCheckBox", "Notify", 860)),
      OverrideCheckBox(ui::Check(PriceVarianceGroup, "OverrideCheckBox", "Override", 861)),
      FilterByLoginLocationCheckBox(ui::Check(this, "FilterByLoginLocationCheckBox",
                                              "Filter Acquisitions Records by Log-in Location", 875)),
      AutoCancelPurchaseOrdersCheckBox(
          ui::Check(this, "AutoCancelPurchaseOrdersCheckBox",
                    "Cancel Order Automatically If Max Number of Claims Exceeded", 874)),
      UnmaskBibRecordOnReceiptCheckBox(
          ui::Check(this, "UnmaskBibRecordOnReceiptCheckBox", "Unmask Bib Record Upon Receipt", 801)),
      ListSwitchCheckBox(
          ui::Check(this, "ListSwitchCheckBox", "Add Item to New Books List Upon Receipt", 850)),
      EdifactGroup(group(this, "EdifactGroup", "EDIFACT Invoice Processing", 815)),
      EncumberReceiveatDownloadRadioButton(radio(EdifactGroup, "EncumberReceiveatDownloadRadioButton",
                                                 "Update Encumbrances/Receipts at Download", 815)),
      EncumberReceiveatProcessingRadioButton(radio(EdifactGroup, "EncumberReceiveatProcessingRadioButton",
                                                   "Update Encumbrances/Receipts after Approval", 815)),
      AlphabetizeAccountsCheckBox(
          ui::Check(this, "AlphabetizeAccountsCheckBox", "Sort Accounts Alphabetically", 893)),
      GlobalGroupsVisibleCheckBox(
          ui::Check(this, "GlobalGroupsVisibleCheckBox", "Global Groups Visible To All Users", 889)),
      POFundAccountAlertCheckBox(ui::Check(this, "POFundAccountAlertCheckBox",
                                           "Alert If Purchase Order Contains More Than One Fund Account",
                                           912)),
      OrderLineReceiptCopiesCheckbox(
          ui::Check(this, "OrderLineReceiptCopiesCheckbox",
                    "Alert If Number Of Copies Received Does Not Equal Number Ordered", 913)),
      NewSerialsOrderAlertCheckbox(ui::Check(this, "NewSerialsOrderAlertCheckbox",
                                             "Alert If Serials Titles Are Duplicated On Other Serials Orders",
                                             914)),
      AllowMultipleLocationsCheckBox(
          ui::Check(this, "AllowMultipleLocationsCheckBox", "Allow Ordering for Multiple Locations ", 911)),
      TotalPOPriceGroup(group(this, "TotalPOPriceGroup", "Total PO Price Threshold", 915)),
      TotalPOPriceThresholdDruxCurrencyEdit(
          ui::Named(new TDruxCurrencyEdit(TotalPOPriceGroup), "TotalPOPriceThresholdDruxCurrencyEdit", 916)),
      TotalPOPriceThresholdNotifyCheckbox(
          ui::Check(TotalPOPriceGroup, "TotalPOPriceThresholdNotifyCheckbox", "Notify", 917)),
      TotalPOQuantityGroup(group(this, "TotalPOQuantityGroup", "Total PO Quantity Threshold", 918)),
      TotalPOQuantityThresholdDruxNumericEdit(
          wholeNumberEdit(TotalPOQuantityGroup, "TotalPOQuantityThresholdDruxNumericEdit", 919)),
      TotalPOQuantityThresholdNotifyCheckbox(
          ui::Check(TotalPOQuantityGroup, "TotalPOQuantityThresholdNotifyCheckbox", "Notify", 920)),
      AllowCreditsForPrepaidCheckBox(
          ui::Check(this, "AllowCreditsForPrepaidCheckBox", "Allow Voucher Credits for Prepaid Orders", 923)),
      PurchaseRequestGroup(group(this, "PurchaseRequestGroup", "Purchase Request Processing")),
      RequirePRStatusReasonCheckBox(ui::Check(PurchaseRequestGroup, "RequirePRStatusReasonCheckBox",
                                              "Require Status Change Reason", 924)),
      EmailNotificationCheckBox(
          ui::Check(PurchaseRequestGroup, "EmailNotificationCheckBox", "Require Email Notification", 925)),
      RetainInformationCheckBox(
          ui::Check(PurchaseRequestGroup, "RetainInformationCheckBox", "Retain Information For", 926)),
      RetainPeriodDruxNumericEdit(wholeNumberEdit(PurchaseRequestGroup, "RetainPeriodDruxNumericEdit", 927)),
      RetainPeriodUnitsCombo(ui::Named(new QComboBox(PurchaseRequestGroup), "RetainPeriodUnitsCombo", 928)),
      NewPODuplicateISBNISSNAlert(ui::Check(this, "NewPODuplicateISBNISSNAlert",
                                            "Alert If ISBNs/ISSNs Are Duplicated On Other Purchase Orders",
                                            935)),
      AutoItemCreationGroup(group(this, "AutoItemCreationGroup", "Auto Item Creation")),
      CreateItemsAtReceipt(
          radio(AutoItemCreationGroup, "CreateItemsAtReceipt", "Create Item at Receipt", 933)),
      CreateItemsAtPOSave(
          radio(AutoItemCreationGroup, "CreateItemsAtPOSave", "Create Item at Purchase Order Save", 934)),
      EnrichedDataFieldsGroup(group(this, "EnrichedDataFieldsGroup", "Enriched Data Fields", 890)),
      EnrichedTypesPane(ui::Named(new TListPane(*this, EnrichedDataFieldsGroup), "EnrichedTypesPane")),
      EnrichedTypesTree(ui::Named(EnrichedTypesPane->Grid, "EnrichedTypesTree", 890)),
      EnrichedTypeAddButton(ui::Named(new TButton(QStringLiteral("Add"), EnrichedDataFieldsGroup),
                                      "EnrichedTypeAddButton", 891)),
      EnrichedTypeDeleteButton(ui::Named(new TButton(QStringLiteral("Delete"), EnrichedDataFieldsGroup),
                                         "EnrichedTypeDeleteButton", 892)),
      SaveBtn(ui::Button(
          this, "SaveBtn", QStringLiteral("Save"), ui::TButtonKind::Ok, [this] { SaveClick(); }, 2)),
      CancelBtn(ui::Button(this, "CancelBtn", QStringLiteral("Cancel"), ui::TButtonKind::Cancel, {}, 3)),
      HelpBtn(ui::Named(new TButton(QStringLiteral("Help"), this), "HelpBtn", helpContext)),
      StatusBar(ui::Named(new TStatusBar(this), "StatusBar")),
      InvalidRetainPeriod(new TMessageString(QStringLiteral("InvalidRetainPeriod"),
                                             QStringLiteral("Please enter a retain period."), this))
{
  SetName(QStringLiteral("AcqsBasicOptionsDlg"));
  SetCaption(QStringLiteral("Acquisitions Basic Options"));
  SetHelpContext(helpContext);
  // The units are stored as 1 to 4; 0 chooses none.
  int unit = 0;
  // Each item carries its stored number as data: the counter rises before use, so Minutes gets 1
  // and Years 4. Putting a new unit anywhere but at the end would shift the numbers of those after
  // it and change the meaning of stored options.
  for (const char *units : {"Minutes", "Hours", "Days", "Years"})
    RetainPeriodUnitsCombo->addItem(QString::fromLatin1(units), ++unit);
  ui::SetHint(SaveBtn, QStringLiteral("Updates Database"));
  // The limit and the two decimals fit an option kept in hundredths of a percent: 100.00 in the
  // edit corresponds to 10000 in the option.
  ThresholdPercentEdit->SetMaxValue(100);
  ThresholdPercentEdit->SetDecimalDigits(2);
  // The currency controller comes from the main data module, which may not exist yet when the
  // dialog is built; the price binding checks for a controller before it parses an amount.
  if (MainDM)
    TotalPOPriceThresholdDruxCurrencyEdit->SetController(MainDM->CurrencyController);
  // The threshold boxes enable nothing of their own; each click weighs Override again.
  for (QCheckBox *notify :
       {NotifyCheckBox, TotalPOPriceThresholdNotifyCheckbox, TotalPOQuantityThresholdNotifyCheckbox})
    connect(notify, &QCheckBox::clicked, this,
            [this] { OverrideCheckBox->setEnabled(NotifyCheckBox->isChecked()); });
  HelpBtn->SetOnClick([] { ui::ShowHelpContextPopup(helpContext); });

  EnrichedTypesPane->SetColumns({{.Caption = QStringLiteral("Required"),
                                  .Field = mandatoryField,
                                  .Width = 60,
                                  .Kind = TListColumnKind::Check},
                                 {.Caption = QStringLiteral("Type"),
                                  .Field = typeField,
                                  .Width = 149,
                                  .Kind = TListColumnKind::Choice}});
  // With at most one row selected, Delete removes one link at a time.
  EnrichedTypesTree->SetMultiSelect(false);
  // Finds the description for the type id a row holds. The text is empty for the other column, for
  // a row without a type, for an id not in the list and while the types are not loaded, when
  // FTypes is still null.
  EnrichedTypesPane->TextOf = [this](const TListRow &row, int column) {
    for (int i = 0; column == typeColumn && FTypes && i < FTypes->Count(); ++i)
      if (row.Fields.value(typeField) == typeAt(FTypes, i)->GetId())
        return typeAt(FTypes, i)->GetDescription();
    return QString();
  };
  // The Type editor offers every type no other row uses, the row's own in its place.
  ChooseByIds(*EnrichedTypesPane, typeColumn, [this](const TListRow &own) {
    std::vector<TListChoice> offered;
    const std::vector<TListRow> &rows = EnrichedTypesPane->Rows();
    for (int i = 0; i < FTypes->Count(); ++i) {
      const IPOEnrichedTypePtr type = typeAt(FTypes, i);
      const QVariant id = type->GetId();
      // The edited row is itself among the pane's rows, so its own type would count as used and
      // drop out of the list without this test. With types 1, 2 and 3 and rows holding 1 and 2,
      // the editor of the first row offers 1 and 3.
      const bool isOwn = own.Fields.value(typeField) == id;
      if (isOwn || std::none_of(rows.begin(), rows.end(),
                                [&](const TListRow &row) { return row.Fields.value(typeField) == id; }))
        offered.push_back({type->GetDescription(), id});
    }
    return offered;
  }, {}, true);
  // A row whose Type edit ended with no type chosen goes; a row with a type keeps it.
  EnrichedTypesTree->OnEdited = [this](PVirtualNode node, TColumnIndex) {
    // The node's index in the tree is used as the row's position in the pane, which holds because
    // the rows are shown as a flat list.
    const int row = int(node->Index());
    // The bound is checked first because the pane may hold fewer rows than the node's index by the
    // time the edit ends. The row is focused before the deletion because DeleteSelectedRows works
    // on the selection, which could be on another row.
    if (row < EnrichedTypesPane->RowCount() && !EnrichedTypesPane->Row(row).Fields.contains(typeField)) {
      EnrichedTypesPane->FocusCell(row, typeColumn);
      EnrichedTypesPane->DeleteSelectedRows({});
    }
    updateActions();
  };
  // The Delete button depends on the selection, so it is weighed again at each change of it.
  EnrichedTypesTree->OnChange = [this](PVirtualNode) { updateActions(); };
  EnrichedTypeAddButton->SetOnClick([this] {
    // An open edit is ended before a row is added. That runs OnEdited, which may remove a row left
    // without a type and refreshes the buttons, so the enabled state tested next reflects the rows
    // as they now are.
    if (EnrichedTypesTree->IsEditing())
      EnrichedTypesTree->EndEditNode();
    if (!EnrichedTypeAddButton->isEnabled())
      return;
    EnrichedTypesPane->AddRow();
    updateActions();
  });
  // The deletion can clear the selection and makes room for another type, so both buttons are
  // weighed again afterwards.
  EnrichedTypeDeleteButton->SetOnClick([this] {
    EnrichedTypesPane->DeleteSelectedRows({});
    updateActions();
  });

  layOutThreshold(PriceVarianceGroup, ThresholdPercentEdit, NotifyCheckBox, OverrideCheckBox);
  layOutThreshold(TotalPOPriceGroup, TotalPOPriceThresholdDruxCurrencyEdit,
                  TotalPOPriceThresholdNotifyCheckbox);
  layOutThreshold(TotalPOQuantityGroup, TotalPOQuantityThresholdDruxNumericEdit,
                  TotalPOQuantityThresholdNotifyCheckbox);
  layOutColumn(EdifactGroup, {EncumberReceiveatDownloadRadioButton, EncumberReceiveatProcessingRadioButton});
  layOutColumn(AutoItemCreationGroup, {CreateItemsAtReceipt, CreateItemsAtPOSave});
  // This row has no parent of its own; adding it to the group's layout below hands it over, and
  // its controls are already children of that group.
  auto *retain = new QHBoxLayout;
  retain->addWidget(RetainInformationCheckBox);
  retain->addWidget(RetainPeriodDruxNumericEdit);
  retain->addWidget(RetainPeriodUnitsCombo);
  auto *requests = new QVBoxLayout(PurchaseRequestGroup);
  requests->addWidget(RequirePRStatusReasonCheckBox);
  requests->addWidget(EmailNotificationCheckBox);
  requests->addLayout(retain);
  auto *enriched = new QVBoxLayout(EnrichedDataFieldsGroup);
  enriched->addWidget(EnrichedTypesPane, 1);
  enriched->addLayout(ui::ButtonRow({EnrichedTypeAddButton, EnrichedTypeDeleteButton}));

  // The two columns are created without a parent and are owned by the dialog's layout once they
  // have been added to it through the row that joins them.
  auto *left = new QVBoxLayout;
  for (QWidget *control : std::initializer_list<QWidget *>{
           PriceVarianceGroup, FilterByLoginLocationCheckBox, AutoCancelPurchaseOrdersCheckBox,
           UnmaskBibRecordOnReceiptCheckBox, ListSwitchCheckBox, EdifactGroup, AlphabetizeAccountsCheckBox,
           GlobalGroupsVisibleCheckBox, POFundAccountAlertCheckBox, OrderLineReceiptCopiesCheckbox,
           NewSerialsOrderAlertCheckbox, AllowMultipleLocationsCheckBox, NewPODuplicateISBNISSNAlert})
    left->addWidget(control);
  // Spare height goes below the last box on the left, keeping the options together at the top; on
  // the right the enriched fields group takes it, so its list grows with the dialog.
  left->addStretch(1);
  auto *right = new QVBoxLayout;
  for (QWidget *control : std::initializer_list<QWidget *>{TotalPOPriceGroup, TotalPOQuantityGroup,
                                                           AllowCreditsForPrepaidCheckBox,
                                                           PurchaseRequestGroup, AutoItemCreationGroup})
    right->addWidget(control);
  right->addWidget(EnrichedDataFieldsGroup, 1);
  auto *columns = new QHBoxLayout;
  columns->addLayout(left);
  columns->addLayout(right);
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(columns, 1);
  layout->addLayout(ui::ButtonRow({SaveBtn, CancelBtn, HelpBtn}));
  layout->addWidget(StatusBar);
  // No types are loaded yet and nothing is selected, so this starts the dialog with Add and Delete
  // disabled.
  updateActions();
}

// The members, the type list among them, are destroyed before the QObject base deletes the child
// widgets, while the grid's callbacks still reach the dialog through the captured this.
TAcqsBasicOptionsDlg::~TAcqsBasicOptionsDlg()
{
  // The grid asks for the rows' types while it is taken down, and the types go first.
  EnrichedTypesTree->Clear();
}

// Can run again on an open dialog: options, bindings, types and rows are all replaced, and choices
// not yet saved are lost.
void TAcqsBasicOptionsDlg::SyncWithDb()
{
  // Replacing the object frees the one before it, and the old bindings point into its fields. The
  // binder therefore has to be renewed before anything shows or takes a value.
  FOptions = std::make_unique<TAcqsBasicOptions>(GetSession());
  // A reload binds the controls to the options read anew.
  FBinder = TBinder();
  bindOptions();
  FBinder.ShowAll();
  // Override follows the loaded Notify state, so this comes after ShowAll. Setting a box from code
  // does not emit clicked, which means the connection made in the constructor does not do it.
  OverrideCheckBox->setEnabled(NotifyCheckBox->isChecked());
  StatusBar->SetSimpleText(LastModifiedAtText(FOptions->LastModified(), FOptions->ModifiedBy()));
  FTypeManager = std::make_shared<TPOEnrichedTypeManager>(GetSession(), Context().UserId);
  // The types have to be in place before the pane gets its source and loads, because the rows'
  // texts and the Add button's limit are taken from this list.
  FTypes = FTypeManager->GetTypes();
  EnrichedTypesPane->SetSource(std::make_shared<TEnrichedTypeLinkSource>(
      TPOEnrichedTypeLinkManagerFactory::CreateManager(MainDM->InstitutionId, GetSession(), Context().UserId),
      FTypes));
  EnrichedTypesPane->Load();
  // Row and type counts are both known only now, so Add gets its real state here.
  updateActions();
  // Outside a Wyn database the option is kept as it is, unseen.
  AllowCreditsForPrepaidCheckBox->setVisible(MainDM->WynDatabase);
}

// Registers for each option how its control shows it and how the value is taken back. The
// callbacks keep references and pointers into *FOptions, so they are valid only as long as that
// object stays in place.
void TAcqsBasicOptionsDlg::bindOptions()
{
  TAcqsBasicOptions &o = *FOptions;
  // The edit holds the percent with two decimals; the option keeps whole hundredths.
  // Left as shown, the option keeps the hundredths as read.
  FBinder.Add({ThresholdPercentEdit,
               [this, &o] { ThresholdPercentEdit->SetValue(o.PriceVarianceThreshold / 100.0); },
               [this, &o] {
                 // Reverses the division used for showing: a stored 1250 appears as 12.50 and is
                 // taken back as 12.50 * 100 = 1250.
                 o.PriceVarianceThreshold = WholeNumber::TakeLarge(ThresholdPercentEdit->GetValue() * 100.0);
               },
               true});
  StoredIn(ThresholdPercentEdit, QStringLiteral("SYSTEM_NUMERIC.VALUE"), 2);
  // The table pairs each box with the option field it edits. Its pointers lead straight into the
  // options object; the table itself is needed only while the bindings are made.
  const std::pair<QCheckBox *, bool *> toggles[] = {
      {NotifyCheckBox, &o.PriceVarianceNotify},
      {OverrideCheckBox, &o.PriceVarianceOverride},
      {FilterByLoginLocationCheckBox, &o.FilterByLoginLocation},
      {AutoCancelPurchaseOrdersCheckBox, &o.AutoCancelPurchaseOrders},
      {UnmaskBibRecordOnReceiptCheckBox, &o.UnmaskBibRecordOnReceipt},
      {ListSwitchCheckBox, &o.AddToNewBooksList},
      {AlphabetizeAccountsCheckBox, &o.AlphabetizeAccounts},
      {GlobalGroupsVisibleCheckBox, &o.GlobalGroupsVisible},
      {POFundAccountAlertCheckBox, &o.POFundAccountAlert},
      {OrderLineReceiptCopiesCheckbox, &o.ReceiptCopiesAlert},
      {NewSerialsOrderAlertCheckbox, &o.SerialsDuplicateAlert},
      {AllowMultipleLocationsCheckBox, &o.AllowMultipleLocations},
      {TotalPOPriceThresholdNotifyCheckbox, &o.POPriceThresholdNotify},
      {TotalPOQuantityThresholdNotifyCheckbox, &o.POQuantityThresholdNotify},
      {AllowCreditsForPrepaidCheckBox, &o.AllowCreditsForPrepaid},
      {RequirePRStatusReasonCheckBox, &o.RequirePRStatusReason},
      {EmailNotificationCheckBox, &o.RequirePREmailNotification},
      {RetainInformationCheckBox, &o.RetainPRInformation},
      {NewPODuplicateISBNISSNAlert, &o.DuplicateISBNISSNAlert},
  };
  // Dereferencing hands the binder the option's own bool, which outlives this local table.
  for (const auto &[box, field] : toggles)
    FBinder.Bind(box, *field);
  // Each radio pair: the button standing for true takes the option, the other shows its negation.
  const std::tuple<QRadioButton *, QRadioButton *, bool *> pairs[] = {
      {EncumberReceiveatProcessingRadioButton, EncumberReceiveatDownloadRadioButton, &o.EncumberAfterApproval},
      {CreateItemsAtPOSave, CreateItemsAtReceipt, &o.CreateItemsAtPOSave}};
  // With EncumberAfterApproval true the approval button is checked and the download button is not;
  // with false it is the other way round. CreateItemsAtPOSave works alike, true standing for
  // creation when the order is saved.
  for (const auto &[whenTrue, whenFalse, field] : pairs) {
    FBinder.Bind(whenTrue, *field);
    // The second button only shows the option: its empty taker leaves the writing to the first
    // button, so one field has one writer. The pointers are copied into the callback because it
    // runs long after the loop has ended.
    FBinder.Add(
        {whenFalse, [whenFalse = whenFalse, field = field] { whenFalse->setChecked(!*field); }, [] {}});
  }
  // A number beyond the option (64 bits) is refused, not stored wrapped.
  for (const auto &[edit, field] : {std::pair{TotalPOQuantityThresholdDruxNumericEdit, &o.POQuantityThreshold},
                                    std::pair{RetainPeriodDruxNumericEdit, &o.PRRetainPeriod}}) {
    // Truncation drops any fraction before the number is converted, so 12.9 would be taken as 12.
    FBinder.Add(
        {edit, [edit = edit, field = field] { edit->SetValue(*field); },
         [edit = edit, field = field] { *field = WholeNumber::TakeLarge(std::trunc(edit->GetValue())); },
         true});
    StoredIn(edit, QStringLiteral("SYSTEM_NUMERIC.VALUE"));
  }
  // The combo is bound to the stored unit number, the one each item carries as its data, not to
  // its position in the list.
  FBinder.Bind(RetainPeriodUnitsCombo, o.PRRetainPeriodUnits);
  // The threshold is kept as the decimal text of an amount of the home currency; a stored text
  // that is no amount (an empty one) shows as 0. The edit shows the currency's decimals: a stored
  // amount of more is kept as stored unless the person changes it.
  TDruxCurrencyEdit *price = TotalPOPriceThresholdDruxCurrencyEdit;
  FBinder.Add({price,
               [price, &o] {
                 // Stays 0 when the edit has no currency controller, so the dialog can still show
                 // its other options.
                 qint64 amount = 0;
                 if (TCurrencyController *controller = price->Controller()) {
                   // A parse failure is caught here so that one unreadable stored amount does not
                   // stop ShowAll and with it the loading of the dialog.
                   try {
                     amount = controller->ParseCurrency(o.POPriceThreshold, controller->DefaultCurrency());
                   } catch (const std::exception &) {
                     amount = 0;
                   }
                 }
                 price->SetAmount(amount);
               },
               [price, &o] {
                 // The typed text is parsed first so that the amount read next is the one the
                 // person sees in the edit, even if nothing else has parsed it yet.
                 price->ParseText();
                 o.POPriceThreshold = CurrToStr(price->Amount());
               },
               true});
}

void TAcqsBasicOptionsDlg::updateActions()
{
  // A type can be chosen in one row only, so more rows than types would be useless: with 3 types,
  // Add is off once there are 3 rows. A row still waiting for its type counts as well.
  EnrichedTypeAddButton->setEnabled(FTypes && EnrichedTypesPane->RowCount() < FTypes->Count());
  EnrichedTypeDeleteButton->setEnabled(EnrichedTypesTree->GetFirstSelected() != nullptr);
}

// Runs when Save is clicked. Resetting the modal result to mrNone on each failing path is what
// keeps the dialog open; on success the result of the button stands.
void TAcqsBasicOptionsDlg::SaveClick()
{
  // Ends an open edit first, so that a type being chosen reaches the rows before they are saved
  // and a row left without one is removed.
  if (EnrichedTypesTree->IsEditing())
    EnrichedTypesTree->EndEditNode();
  // The period is truncated just as the binding does when taking it, so 0.5 counts as 0 and is
  // refused here instead of being stored as 0. With the Retain box unticked a period of 0 is
  // accepted.
  if (RetainInformationCheckBox->isChecked() && std::trunc(RetainPeriodDruxNumericEdit->GetValue()) == 0) {
    TStringTranslator::ShowDialogMessage(this, InvalidRetainPeriod, mtError, mbOK, 0);
    SetModalResult(mrNone);
    return;
  }
  // The options and the links in one unit: a failed save, or a number its parameter cannot hold,
  // stores neither and is told; the dialog stays open with the person's choices.
  TDialogErrorTexts texts{.Other = DbNotUpdatedText()};
  const bool saved = RunSave(
      [&](TSaveScope &scope) {
        // The controls' values have to be in the options object before SaveToDb writes it. Taking
        // them inside the save lets a refused number be reported the same way as a failed write.
        FBinder.TakeAll();
        FOptions->SaveToDb(GetSession(), Context().UserId);
        // A failure from here on is the links': the told text names them.
        texts.Other = EnrichedTypeLinksNotSavedText();
        EnrichedTypesPane->Save(scope);
      },
      texts, true);
  if (!saved)
    SetModalResult(mrNone);
  // The pane is told the outcome in both cases, after the save has ended, since only then is it
  // known whether its rows were stored.
  EnrichedTypesPane->SaveEnded(saved);
}
