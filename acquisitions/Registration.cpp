#include "acquisitions/Registration.h"

#include "acquisitions/AcqsCodeLists.h"
#include "acquisitions/AcqsFiscalYear.h"
#include "acquisitions/AcqsInvoiceFees.h"
#include "acquisitions/BindingOptions.h"
#include "acquisitions/OrderPrefixes.h"
#include "acquisitions/RequestStatuses.h"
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
  registry.Register(NodeKey::AcqFiscalYear, FormClassOf<TAcqsFiscalYearDlg>());
  registry.Register(NodeKey::AcqInvoiceLineItemFees, FormClassOf<TAcqsInvoiceLineItemFeesDlg>());
  registry.Register(NodeKey::AcqInvoiceHeaderFees, FormClassOf<TAcqsInvoiceHeaderFeesDlg>());
}
