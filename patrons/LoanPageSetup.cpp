#include "patrons/LoanPageSetup.h"

#include "patrons/PrintoutPage.h"
#include "platform/ui/DialogChrome.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace LoanPageLabel {

QString Shown(const QString &stored)
{
  return stored.endsWith(QLatin1String(" #")) ? stored.chopped(1) : stored;
}

QString Stored(const QString &shown)
{
  return shown.endsWith(QLatin1Char(' ')) ? shown + QLatin1Char('#') : shown;
}

} // namespace LoanPageLabel

TLoanPageSetupForm::TLoanPageSetupForm(QWidget *owner)
    : TQuarnellForm(owner),
      NoteLabel(new QLabel(QStringLiteral("(Only named fields will be printed.)"), this)),
      SaveButton(ui::Button(this, "SaveButton", QStringLiteral("Save"), ui::TButtonKind::Ok,
                            [this] { SaveButtonClick(); })),
      CancelButton(ui::Button(this, "CancelButton", QStringLiteral("Cancel"), ui::TButtonKind::Cancel))
{
  using F = TCircPrintoutConfigFields;
  SetName(QStringLiteral("LoanPageSetupForm"));
  SetCaption(QStringLiteral("Loans/Pages Setup"));
  auto *labels = new QWidget(this);
  TPrintoutPage page(labels, FBinder, FRecord, [](TBinder &binder, QLineEdit *edit, QString &field) {
    binder.Add({edit, [edit, &field] { edit->setText(LoanPageLabel::Shown(field)); },
                [edit, &field] { field = LoanPageLabel::Stored(edit->text()); }});
  });
  page.Label("PatronNameEdit", QStringLiteral("Patron Name:"), &F::PatronNameLabel);
  page.Label("AuthorEdit", QStringLiteral("Author:"), &F::AuthorLabel);
  page.Label("TitleEdit", QStringLiteral("Title:"), &F::TitleLabel);
  page.Label("CallNumberEdit", QStringLiteral("Call Number:"), &F::CallNumberLabel);
  page.Label("SecondCallNumberEdit", QStringLiteral("Second Call Number:"), &F::SecondCallNumberLabel);
  page.Label("ItemBarcodeEdit", QStringLiteral("Item Barcode:"), &F::ItemBarcodeLabel);
  page.Label("CopyNumberEdit", QStringLiteral("Copy Number:"), &F::CopyNumberLabel);
  page.Label("CopiesEdit", QStringLiteral("Copies:"), &F::CopiesLabel);
  page.Label("CollectionCodeEdit", QStringLiteral("Collection Code:"), &F::CollectionCodeLabel);
  page.Label("EditionEdit", QStringLiteral("Edition:"), &F::EditionLabel);
  page.NextColumn();
  page.Label("BibIDEdit", QStringLiteral("Bib ID:"), &F::BibIdLabel);
  page.Label("UnitsEdit", QStringLiteral("Units:"), &F::UnitsLabel);
  page.Label("ShelfLocationEdit", QStringLiteral("Shelving Location:"), &F::ShelvingLocationLabel);
  page.Label("PickupLocationEdit", QStringLiteral("Pickup Location:"), &F::PickupLocationLabel);
  page.Label("NonParameterizedShelfLocationEdit", QStringLiteral("Non-Parameterized Shelf Location:"),
             &F::NonParamShelfLocationLabel);
  page.Label("RequestDateEdit", QStringLiteral("Request Date:"), &F::RequestDateLabel);
  page.Label("AccessionNumberEdit", QStringLiteral("AV Accession Number:"), &F::OtherAccessionNumberLabel);
  page.Label("GroupRequestEdit", QStringLiteral("Group Request Indicator:"), &F::GroupRequestIndicatorLabel);
  page.Label("ItemClassEdit", QStringLiteral("Item Class:"), &F::ItemClassLabel);

  auto *layout = new QVBoxLayout(this);
  layout->addWidget(labels, 1);
  auto *buttons = ui::ButtonRow({SaveButton, CancelButton});
  buttons->insertWidget(0, NoteLabel);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TLoanPageSetupForm::SyncWithDb()
{
  TCircPrintoutConfigFieldManager::ReadRows(GetSession(), *FRowsRead, {CircPrintoutType::LoansPages});
  FRecord = TCircPrintoutConfigFieldManager::LoadFields(GetSession(), CircPrintoutType::LoansPages);
  FBinder.ShowAll();
}

void TLoanPageSetupForm::SaveButtonClick()
{
  // Only the labels: every other column of the slip's row is written empty.
  FRecord = TCircPrintoutConfigFields();
  FBinder.TakeAll();
  bool changedElsewhere = false;
  if (TCircPrintoutConfigFieldManager::SaveFields(GetSession(), FRecord, CircPrintoutType::LoansPages,
                                                  FRowsRead, &changedElsewhere))
    return;
  SetModalResult(mrNone);
  // Another workstation changed the slip since it was read: it is shown as stored.
  if (changedElsewhere)
    SyncWithDb();
}
