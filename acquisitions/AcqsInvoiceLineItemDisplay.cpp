#include "acquisitions/AcqsInvoiceLineItemDisplay.h"

#include "acquisitions/ParameterIds.h"
#include "core/DialogTexts.h"
#include "core/MainDataModule.h"
#include "platform/ui/Components.h"
#include "platform/ui/DialogChrome.h"

#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

constexpr int helpContext = 854;

} // namespace

TAcqsInvoiceLineItemDisplayDlg::TAcqsInvoiceLineItemDisplayDlg(QWidget *owner)
    : TSwitchDialog(owner, "SaveBtn", "CancelBtn"),
      LineItemDisplayRadioGroup(ui::Named(new QGroupBox(QStringLiteral("Invoice Line Item Display"), this),
                                          "LineItemDisplayRadioGroup", helpContext)),
      AllLineItemsRB(ui::Named(
          new QRadioButton(QStringLiteral("Display all purchase order line items on the Add Invoice window."),
                           LineItemDisplayRadioGroup),
          "AllLineItemsRB", helpContext)),
      ReceivedPOLineItemsOnlyRB(ui::Named(
          new QRadioButton(
              QStringLiteral("Display only received purchase order line items on the Add Invoice window. "),
              LineItemDisplayRadioGroup),
          "ReceivedPOLineItemsOnlyRB", helpContext)),
      SaveBtn(SaveButton), CancelBtn(CancelButton),
      StatusBar(ui::Named(new TStatusBar(this), "StatusBar", helpContext))
{
  SetName(QStringLiteral("AcqsInvoiceLineItemDisplayDlg"));
  SetCaption(QStringLiteral("Invoice Line Item Display"));
  SetHelpContext(helpContext);
  ui::SetHint(SaveBtn, QStringLiteral("Updates The Database"));
  SaveTexts = {.Other = DbNotUpdatedText()};
  BeepOnSaveFailure = true;
  Bindings.Add({.Kind = TParameterKind::Toggle,
                .ParameterId = SystemParameter::InvoiceReceivedLineItemsOnly,
                .InstitutionId = MainDM ? MainDM->InstitutionId : SystemParameter::GlobalRow,
                .Show =
                    [this](const QVariant &receivedOnly) {
                      (receivedOnly.isValid() && receivedOnly.toInt() != 0 ? ReceivedPOLineItemsOnlyRB
                                                                           : AllLineItemsRB)
                          ->setChecked(true);
                    },
                .Take = [this]() -> std::optional<QVariant> {
                  return ReceivedPOLineItemsOnlyRB->isChecked() ? 1 : 0;
                }});
  ShowLastModifiedIn(StatusBar);
  auto *choices = new QVBoxLayout(LineItemDisplayRadioGroup);
  choices->addWidget(AllLineItemsRB);
  choices->addWidget(ReceivedPOLineItemsOnlyRB);
  LayOut(LineItemDisplayRadioGroup);
}
