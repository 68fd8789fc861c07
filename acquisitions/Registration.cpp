#include "acquisitions/Registration.h"

#include "acquisitions/AcqAddressFrm.h"
#include "acquisitions/AcqsBasicOptions.h"
#include "acquisitions/AcqsCodeLists.h"
#include "acquisitions/AcqsDistributionGroups.h"
#include "acquisitions/AcqsFiscalYear.h"
#include "acquisitions/AcqsInvoiceFees.h"
#include "acquisitions/AcqsInvoiceLineItemDisplay.h"
#include "acquisitions/AcqsPRGroups.h"
#include "acquisitions/AcqsStatuses.h"
#include "acquisitions/AcqsTaxes.h"
#include "acquisitions/BindingDefinitions.h"
#include "acquisitions/BindingOptions.h"
#include "acquisitions/DistributionPriorities.h"
#include "acquisitions/EdifactNoteCodes.h"
#include "acquisitions/OrderPrefixes.h"
#include "acquisitions/POAddressDefaultsDefinitions.h"
#include "acquisitions/POEnrichedTypeForm.h"
#include "acquisitions/POTypes.h"
#include "acquisitions/RequestStatuses.h"
#include "acquisitions/SAPCodes.h"
#include "acquisitions/SourceOfSelection.h"
#include "core/DialogRegistry.h"
#include "core/NodeKeys.h"

void RegisterAcquisitionsSubsystem()
{
  TDialogRegistry &registry = TDialogRegistry::Instance();
  registry.Register(NodeKey::AcqConditionCodes, FormClassOf<TAcqsReasonCodesDlg>());
  registry.Register(NodeKey::AcqSubjectCodes, FormClassOf<TAcqsSubjectCodesDlg>());
  registry.Register(NodeKey::AcqPaymentMethods, FormClassOf<TAcqsPaymentTypesDlg>());
  registry.Register(NodeKey::AcqShippingMethods, FormClassOf<TAcqsShippingMethodsDlg>());
  registry.Register(NodeKey::AcqPurchaseRequestCategories, FormClassOf<TPurchaseRequestsCategories>());
  registry.Register(NodeKey::AcqPurchaseOrderPrefixes, FormClassOf<TOrderPrefixesForm>());
  registry.Register(NodeKey::AcqPurchaseRequest, FormClassOf<TPurchaseRequestStatusForm>());
  registry.Register(NodeKey::AcqReaderSuggestionStatus, FormClassOf<TReaderSuggestionStatusForm>());
  registry.Register(NodeKey::AcqBindingOptions, FormClassOf<TBindingOptionsForm>());
  registry.Register(NodeKey::AcqAcquisitionsAddresses, FormClassOf<TAcqAddressFrm>());
  registry.Register(NodeKey::AcqBindingTypes, FormClassOf<TBindingTypeDefinitions>());
  registry.Register(NodeKey::AcqBindingAttributes, FormClassOf<TBindingAttributeDefinitions>());
  registry.Register(NodeKey::AcqBindingSizes, FormClassOf<TBindingSizeDefinitions>());
  registry.Register(NodeKey::AcqBindingColors, FormClassOf<TBindingColorDefinitions>());
  registry.Register(NodeKey::AcqDistributionPriorities, FormClassOf<TAcqDistributionPrioritiesForm>());
  registry.Register(NodeKey::AcqSAPCodes, FormClassOf<TAcqsSAPCodesDlg>());
  registry.Register(NodeKey::AcqPurchaseRequestGroups, FormClassOf<TPurchaseRequestGroupsForm>());
  registry.Register(NodeKey::AcqInvoiceLineItemDisplay, FormClassOf<TAcqsInvoiceLineItemDisplayDlg>());
  registry.Register(NodeKey::AcqFiscalYear, FormClassOf<TAcqsFiscalYearDlg>());
  registry.Register(NodeKey::AcqInvoiceLineItemFees, FormClassOf<TAcqsInvoiceLineItemFeesDlg>());
  registry.Register(NodeKey::AcqInvoiceHeaderFees, FormClassOf<TAcqsInvoiceHeaderFeesDlg>());
  TPOTypesModule::Create();
  registry.Register(NodeKey::AcqEdifactNoteCodes, FormClassOf<TEdifactNoteCodes>());
  registry.Register(NodeKey::AcqSourceOfSelection, FormClassOf<TSourceOfSelectionForm>());
  registry.Register(NodeKey::AcqPOAddressDefaults, FormClassOf<TPOAddressDefaultDefinitions>());
  registry.Register(NodeKey::AcqBasicOptions, FormClassOf<TAcqsBasicOptionsDlg>());
  registry.Register(NodeKey::AcqEnrichedTypeRecord,
                    FormClassOf<TEnrichedTypeForm>({{"LoadType", &TEnrichedTypeForm::LoadType}}));
  registry.Register(NodeKey::AcqTaxes, FormClassOf<TAcqsTaxesDlg>());
  const TFormClass statuses =
      FormClassOf<TAcqsStatusesDlg>({{"SetStatusKind", &TAcqsStatusesDlg::SetStatusKind}});
  for (const QString &key : {NodeKey::AcqPurchaseOrder, NodeKey::AcqReceipt, NodeKey::AcqInvoice,
                             NodeKey::AcqPayment, NodeKey::AcqCredit})
    registry.Register(key, statuses);
  registry.Register(NodeKey::AcqDistributionGroups, FormClassOf<TAcqsDistributionGroupsDlg>());
}
