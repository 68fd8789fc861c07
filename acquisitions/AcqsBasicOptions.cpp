#include "acquisitions/AcqsBasicOptions.h"

#include "components/CurrencyController.h"
#include "components/DruxCurrencyEdit.h"
#include "components/DruxPercentEdit.h"
#include "components/EditLinks.h"
#include "core/DialogTexts.h"
#include "core/MainDataModule.h"
#include "foundation/StdTypedList.h"
#include "foundation/Translator.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Application.h"
#include "platform/ui/Components.h"
#include "platform/ui/DialogChrome.h"
#include "platform/ui/VirtualTree.h"
#include "platform/ui/WholeNumber.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cmath>

namespace {

constexpr int helpContext = 872;
constexpr TColumnIndex requiredColumn = 0;
constexpr TColumnIndex typeColumn = 1;

QRadioButton *radio(QWidget *parent, const char *name, const char *caption, int help)
{
  return ui::Named(new QRadioButton(QString::fromLatin1(caption), parent), name, help);
}

QGroupBox *group(QWidget *parent, const char *name, const char *caption, int help = 0)
{
  return ui::Named(new QGroupBox(QString::fromLatin1(caption), parent), name, help);
}

TDruxNumericEdit *wholeNumberEdit(QWidget *parent, const char *name, int help)
{
  auto *edit = ui::Named(new TDruxNumericEdit(parent), name, help);
  edit->SetDecimalDigits(0);
  return edit;
}

// A group holding a "Threshold:" label, its edit and a Notify box.
void layOutThreshold(QGroupBox *group, QWidget *edit, QCheckBox *notify, QCheckBox *override = nullptr)
{
  auto *layout = new QGridLayout(group);
  layout->addWidget(new QLabel(QStringLiteral("Threshold:"), group), 0, 0);
  layout->addWidget(edit, 0, 1);
  layout->addWidget(notify, 1, 0);
  if (override)
    layout->addWidget(override, 1, 1);
}

void layOutColumn(QGroupBox *group, std::initializer_list<QWidget *> controls)
{
  auto *layout = new QVBoxLayout(group);
  for (QWidget *control : controls)
    layout->addWidget(control);
}

} // namespace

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
      RetainPeriodUnitsCombo(ui::Combo(PurchaseRequestGroup, "RetainPeriodUnitsCombo",
                                       {QStringLiteral("Minutes"), QStringLiteral("Hours"),
                                        QStringLiteral("Days"), QStringLiteral("Years")})),
      NewPODuplicateISBNISSNAlert(ui::Check(this, "NewPODuplicateISBNISSNAlert",
                                            "Alert If ISBNs/ISSNs Are Duplicated On Other Purchase Orders",
                                            935)),
      AutoItemCreationGroup(group(this, "AutoItemCreationGroup", "Auto Item Creation")),
      CreateItemsAtReceipt(
          radio(AutoItemCreationGroup, "CreateItemsAtReceipt", "Create Item at Receipt", 933)),
      CreateItemsAtPOSave(
          radio(AutoItemCreationGroup, "CreateItemsAtPOSave", "Create Item at Purchase Order Save", 934)),
      EnrichedDataFieldsGroup(group(this, "EnrichedDataFieldsGroup", "Enriched Data Fields", 890)),
      EnrichedTypesTree(ui::Named(new TVirtualStringTree(EnrichedDataFieldsGroup), "EnrichedTypesTree", 890)),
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
  ui::SetHelpContext(RetainPeriodUnitsCombo, 928);
  ui::SetHint(SaveBtn, QStringLiteral("Updates Database"));
  ThresholdPercentEdit->SetMaxValue(100);
  ThresholdPercentEdit->SetDecimalDigits(2);
  if (MainDM)
    TotalPOPriceThresholdDruxCurrencyEdit->SetController(MainDM->CurrencyController);
  // The threshold boxes enable nothing of their own; each click weighs Override again.
  for (QCheckBox *notify :
       {NotifyCheckBox, TotalPOPriceThresholdNotifyCheckbox, TotalPOQuantityThresholdNotifyCheckbox})
    connect(notify, &QCheckBox::clicked, this,
            [this] { OverrideCheckBox->setEnabled(NotifyCheckBox->isChecked()); });
  HelpBtn->SetOnClick([] { ui::ShowHelpContextPopup(helpContext); });

  TVTHeader &header = EnrichedTypesTree->Header();
  header.AddColumn(QStringLiteral("Required"), 60);
  header.AddColumn(QStringLiteral("Type"), 149);
  header.SetMainColumn(requiredColumn);
  EnrichedTypesTree->SetEditable(true);
  EnrichedTypesTree->SetFullRowSelect(true);
  EnrichedTypesTree->OnInitNode = [this](PVirtualNode parent, PVirtualNode node) {
    const IPOEnrichedTypeLinkPtr link = parent ? nullptr : linkAt(int(node->Index()));
    if (!link)
      return;
    EnrichedTypesTree->SetCheckType(node, ctCheckBox);
    EnrichedTypesTree->SetCheckState(node, link->GetMandatory() ? csCheckedNormal : csUncheckedNormal);
  };
  EnrichedTypesTree->OnGetText = [this](PVirtualNode node, TColumnIndex column, QString &text) {
    const IPOEnrichedTypeLinkPtr link = linkAt(int(node->Index()));
    text = link && column == typeColumn && link->GetType() ? link->GetType()->GetDescription() : QString();
  };
  EnrichedTypesTree->OnEditing = [](PVirtualNode, TColumnIndex column, bool &allowed) {
    allowed = column == typeColumn;
  };
  EnrichedTypesTree->OnCreateEditor = [this](PVirtualNode node, TColumnIndex, IVTEditLinkPtr &editor) {
    const IPOEnrichedTypeLinkPtr link = linkAt(int(node->Index()));
    const IPOEnrichedTypePtr own = link ? link->GetType() : nullptr;
    offerTypes(own);
    FTypeEditor = std::make_shared<TComboEditLink>(FOfferedDescriptions, true, false);
    for (size_t i = 0; own && i < FOffered.size(); ++i)
      if (FOffered[i] == own)
        FTypeEditor->SetItemIndex(int(i));
    editor = FTypeEditor;
  };
  // The chosen item is taken when the edit ends, by its place in the offer.
  EnrichedTypesTree->OnNewText = [](PVirtualNode, TColumnIndex, const QString &) {};
  EnrichedTypesTree->OnEdited = [this](PVirtualNode node, TColumnIndex) { typeEdited(node); };
  EnrichedTypesTree->OnChecked = [this](PVirtualNode node) {
    if (const IPOEnrichedTypeLinkPtr link = linkAt(int(node->Index())))
      link->SetMandatory(EnrichedTypesTree->CheckState(node) == csCheckedNormal);
  };
  EnrichedTypesTree->OnChange = [this](PVirtualNode) { updateActions(); };
  EnrichedTypeAddButton->SetOnClick([this] { AddClick(); });
  EnrichedTypeDeleteButton->SetOnClick([this] { DeleteClick(); });

  layOutThreshold(PriceVarianceGroup, ThresholdPercentEdit, NotifyCheckBox, OverrideCheckBox);
  layOutThreshold(TotalPOPriceGroup, TotalPOPriceThresholdDruxCurrencyEdit,
                  TotalPOPriceThresholdNotifyCheckbox);
  layOutThreshold(TotalPOQuantityGroup, TotalPOQuantityThresholdDruxNumericEdit,
                  TotalPOQuantityThresholdNotifyCheckbox);
  layOutColumn(EdifactGroup, {EncumberReceiveatDownloadRadioButton, EncumberReceiveatProcessingRadioButton});
  layOutColumn(AutoItemCreationGroup, {CreateItemsAtReceipt, CreateItemsAtPOSave});
  auto *retain = new QHBoxLayout;
  retain->addWidget(RetainInformationCheckBox);
  retain->addWidget(RetainPeriodDruxNumericEdit);
  retain->addWidget(RetainPeriodUnitsCombo);
  auto *requests = new QVBoxLayout(PurchaseRequestGroup);
  requests->addWidget(RequirePRStatusReasonCheckBox);
  requests->addWidget(EmailNotificationCheckBox);
  requests->addLayout(retain);
  auto *enriched = new QVBoxLayout(EnrichedDataFieldsGroup);
  enriched->addWidget(EnrichedTypesTree, 1);
  enriched->addLayout(ui::ButtonRow({EnrichedTypeAddButton, EnrichedTypeDeleteButton}));

  auto *left = new QVBoxLayout;
  for (QWidget *control : std::initializer_list<QWidget *>{
           PriceVarianceGroup, FilterByLoginLocationCheckBox, AutoCancelPurchaseOrdersCheckBox,
           UnmaskBibRecordOnReceiptCheckBox, ListSwitchCheckBox, EdifactGroup, AlphabetizeAccountsCheckBox,
           GlobalGroupsVisibleCheckBox, POFundAccountAlertCheckBox, OrderLineReceiptCopiesCheckbox,
           NewSerialsOrderAlertCheckbox, AllowMultipleLocationsCheckBox, NewPODuplicateISBNISSNAlert})
    left->addWidget(control);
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
  updateActions();
}

TAcqsBasicOptionsDlg::~TAcqsBasicOptionsDlg()
{
  // The tree asks for links while it is taken down.
  EnrichedTypesTree->Clear();
}

void TAcqsBasicOptionsDlg::SyncWithDb()
{
  FOptions = std::make_unique<TAcqsBasicOptions>(GetSession());
  showOptions();
  StatusBar->SetSimpleText(LastModifiedAtText(FOptions->LastModified(), FOptions->ModifiedBy()));
  FTypeManager = std::make_shared<TPOEnrichedTypeManager>(GetSession(), Context().UserId);
  FTypes = FTypeManager->GetTypes();
  FLinkManager =
      TPOEnrichedTypeLinkManagerFactory::CreateManager(MainDM->InstitutionId, GetSession(), Context().UserId);
  FLinks = FLinkManager->GetLinks();
  fillLinks();
  // Outside a Wyn database the option is kept as it is, unseen.
  AllowCreditsForPrepaidCheckBox->setVisible(MainDM->WynDatabase);
}

void TAcqsBasicOptionsDlg::showOptions()
{
  const TAcqsBasicOptions &o = *FOptions;
  ThresholdPercentEdit->SetValue(o.PriceVarianceThreshold / 100.0);
  NotifyCheckBox->setChecked(o.PriceVarianceNotify);
  OverrideCheckBox->setChecked(o.PriceVarianceOverride);
  OverrideCheckBox->setEnabled(o.PriceVarianceNotify);
  FilterByLoginLocationCheckBox->setChecked(o.FilterByLoginLocation);
  AutoCancelPurchaseOrdersCheckBox->setChecked(o.AutoCancelPurchaseOrders);
  UnmaskBibRecordOnReceiptCheckBox->setChecked(o.UnmaskBibRecordOnReceipt);
  ListSwitchCheckBox->setChecked(o.AddToNewBooksList);
  EncumberReceiveatProcessingRadioButton->setChecked(o.EncumberAfterApproval);
  EncumberReceiveatDownloadRadioButton->setChecked(!o.EncumberAfterApproval);
  AlphabetizeAccountsCheckBox->setChecked(o.AlphabetizeAccounts);
  GlobalGroupsVisibleCheckBox->setChecked(o.GlobalGroupsVisible);
  POFundAccountAlertCheckBox->setChecked(o.POFundAccountAlert);
  OrderLineReceiptCopiesCheckbox->setChecked(o.ReceiptCopiesAlert);
  NewSerialsOrderAlertCheckbox->setChecked(o.SerialsDuplicateAlert);
  AllowMultipleLocationsCheckBox->setChecked(o.AllowMultipleLocations);
  // A stored threshold that is no amount (an empty text) shows as 0.
  qint64 price = 0;
  if (TCurrencyController *controller = TotalPOPriceThresholdDruxCurrencyEdit->Controller()) {
    try {
      price = controller->ParseCurrency(o.POPriceThreshold, controller->DefaultCurrency());
    } catch (const std::exception &) {
      price = 0;
    }
  }
  TotalPOPriceThresholdDruxCurrencyEdit->SetAmount(price);
  TotalPOPriceThresholdNotifyCheckbox->setChecked(o.POPriceThresholdNotify);
  TotalPOQuantityThresholdDruxNumericEdit->SetValue(o.POQuantityThreshold);
  TotalPOQuantityThresholdNotifyCheckbox->setChecked(o.POQuantityThresholdNotify);
  AllowCreditsForPrepaidCheckBox->setChecked(o.AllowCreditsForPrepaid);
  RequirePRStatusReasonCheckBox->setChecked(o.RequirePRStatusReason);
  EmailNotificationCheckBox->setChecked(o.RequirePREmailNotification);
  RetainInformationCheckBox->setChecked(o.RetainPRInformation);
  RetainPeriodDruxNumericEdit->SetValue(o.PRRetainPeriod);
  RetainPeriodUnitsCombo->setCurrentIndex(o.PRRetainPeriodUnits - 1);
  NewPODuplicateISBNISSNAlert->setChecked(o.DuplicateISBNISSNAlert);
  CreateItemsAtPOSave->setChecked(o.CreateItemsAtPOSave);
  CreateItemsAtReceipt->setChecked(!o.CreateItemsAtPOSave);
}

void TAcqsBasicOptionsDlg::takeOptions()
{
  TAcqsBasicOptions &o = *FOptions;
  // The edit holds two decimals: the hundredths are whole.
  o.PriceVarianceThreshold = WholeNumber::Take(ThresholdPercentEdit->GetValue() * 100.0);
  o.PriceVarianceNotify = NotifyCheckBox->isChecked();
  o.PriceVarianceOverride = OverrideCheckBox->isChecked();
  o.FilterByLoginLocation = FilterByLoginLocationCheckBox->isChecked();
  o.AutoCancelPurchaseOrders = AutoCancelPurchaseOrdersCheckBox->isChecked();
  o.UnmaskBibRecordOnReceipt = UnmaskBibRecordOnReceiptCheckBox->isChecked();
  o.AddToNewBooksList = ListSwitchCheckBox->isChecked();
  o.EncumberAfterApproval = EncumberReceiveatProcessingRadioButton->isChecked();
  o.AlphabetizeAccounts = AlphabetizeAccountsCheckBox->isChecked();
  o.GlobalGroupsVisible = GlobalGroupsVisibleCheckBox->isChecked();
  o.POFundAccountAlert = POFundAccountAlertCheckBox->isChecked();
  o.ReceiptCopiesAlert = OrderLineReceiptCopiesCheckbox->isChecked();
  o.SerialsDuplicateAlert = NewSerialsOrderAlertCheckbox->isChecked();
  o.AllowMultipleLocations = AllowMultipleLocationsCheckBox->isChecked();
  TotalPOPriceThresholdDruxCurrencyEdit->ParseText();
  o.POPriceThreshold = CurrToStr(TotalPOPriceThresholdDruxCurrencyEdit->Amount());
  o.POPriceThresholdNotify = TotalPOPriceThresholdNotifyCheckbox->isChecked();
  o.POQuantityThreshold = WholeNumber::Take(std::trunc(TotalPOQuantityThresholdDruxNumericEdit->GetValue()));
  o.POQuantityThresholdNotify = TotalPOQuantityThresholdNotifyCheckbox->isChecked();
  o.AllowCreditsForPrepaid = AllowCreditsForPrepaidCheckBox->isChecked();
  o.RequirePRStatusReason = RequirePRStatusReasonCheckBox->isChecked();
  o.RequirePREmailNotification = EmailNotificationCheckBox->isChecked();
  o.RetainPRInformation = RetainInformationCheckBox->isChecked();
  o.PRRetainPeriod = WholeNumber::Take(std::trunc(RetainPeriodDruxNumericEdit->GetValue()));
  o.PRRetainPeriodUnits = RetainPeriodUnitsCombo->currentIndex() + 1;
  o.DuplicateISBNISSNAlert = NewPODuplicateISBNISSNAlert->isChecked();
  o.CreateItemsAtPOSave = CreateItemsAtPOSave->isChecked();
}

IPOEnrichedTypeLinkPtr TAcqsBasicOptionsDlg::linkAt(int index) const
{
  if (!FLinks || index < 0 || index >= FLinks->Count())
    return nullptr;
  return InterfaceAs<IPOEnrichedTypeLink>(FLinks->IteratorAt(index)->GetItem());
}

void TAcqsBasicOptionsDlg::fillLinks()
{
  EnrichedTypesTree->Clear();
  EnrichedTypesTree->SetRootNodeCount(unsigned(FLinks->Count()));
  updateActions();
}

void TAcqsBasicOptionsDlg::offerTypes(const IPOEnrichedTypePtr &own)
{
  FOffered.clear();
  FOfferedDescriptions.clear();
  for (int i = 0; i < FTypes->Count(); ++i) {
    IPOEnrichedTypePtr type = InterfaceAs<IPOEnrichedType>(FTypes->IteratorAt(i)->GetItem());
    const bool isOwn = own && own->GetId() == type->GetId();
    const auto match = std::make_shared<TPOEnrichedTypeLinkMatchTypeId>(type->GetId());
    if (!isOwn && !StdAlgorithms::FindIf(FLinks->BeginIterator(), FLinks->EndIterator(), match)
                       ->Equals(FLinks->EndIterator()))
      continue;
    // The row's own type stays the object the link holds.
    FOffered.push_back(isOwn ? own : type);
    FOfferedDescriptions << type->GetDescription();
  }
}

void TAcqsBasicOptionsDlg::typeEdited(PVirtualNode node)
{
  const IPOEnrichedTypeLinkPtr link = linkAt(int(node->Index()));
  if (!link || !FTypeEditor)
    return;
  const int chosen = FTypeEditor->GetText();
  if (chosen >= 0 && chosen < int(FOffered.size())) {
    link->SetType(FOffered[size_t(chosen)]);
    EnrichedTypesTree->InvalidateNode(node);
  } else if (!link->GetType()) {
    FLinks->Remove(link);
    fillLinks();
  }
}

void TAcqsBasicOptionsDlg::updateActions()
{
  EnrichedTypeAddButton->setEnabled(FLinks && FTypes && FLinks->Count() < FTypes->Count());
  EnrichedTypeDeleteButton->setEnabled(EnrichedTypesTree->GetFirstSelected() != nullptr);
}

void TAcqsBasicOptionsDlg::AddClick()
{
  if (EnrichedTypesTree->IsEditing())
    EnrichedTypesTree->EndEditNode();
  if (!EnrichedTypeAddButton->isEnabled())
    return;
  FLinks->Add(TPOEnrichedTypeLinkFactory::CreateLink(nullptr, false));
  fillLinks();
  PVirtualNode last = EnrichedTypesTree->GetFirst();
  while (last && EnrichedTypesTree->GetNextSibling(last))
    last = EnrichedTypesTree->GetNextSibling(last);
  EnrichedTypesTree->ClearSelection();
  EnrichedTypesTree->SetSelected(last, true);
  EnrichedTypesTree->ScrollIntoView(last, false);
  EnrichedTypesTree->EditNode(last, typeColumn);
}

void TAcqsBasicOptionsDlg::DeleteClick()
{
  if (EnrichedTypesTree->IsEditing())
    EnrichedTypesTree->EndEditNode();
  const PVirtualNode node = EnrichedTypesTree->GetFirstSelected();
  if (const IPOEnrichedTypeLinkPtr link = node ? linkAt(int(node->Index())) : nullptr) {
    FLinks->Remove(link);
    fillLinks();
  }
}

void TAcqsBasicOptionsDlg::SaveClick()
{
  if (EnrichedTypesTree->IsEditing())
    EnrichedTypesTree->EndEditNode();
  if (RetainInformationCheckBox->isChecked() && std::trunc(RetainPeriodDruxNumericEdit->GetValue()) == 0) {
    TStringTranslator::ShowDialogMessage(this, InvalidRetainPeriod, mtError, mbOK, 0);
    SetModalResult(mrNone);
    return;
  }
  // A failed options save, or a number its parameter cannot hold, is undone and told; the dialog
  // stays open with the person's choices.
  if (!RunSave(
          [this](TSaveScope &) {
            takeOptions();
            FOptions->SaveToDb(GetSession(), Context().UserId);
          },
          {.Other = DbNotUpdatedText()}, true)) {
    SetModalResult(mrNone);
    return;
  }
  // A failure of the links is undone and told by the manager; the options stay saved.
  FLinkManager->SaveLinks(FLinks);
}
