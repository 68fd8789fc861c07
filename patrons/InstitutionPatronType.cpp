#include "patrons/InstitutionPatronType.h"

#include "core/DialogTexts.h"
#include "core/SaveScope.h"
#include "platform/rtl/Beep.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Components.h"
#include "platform/ui/DialogChrome.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/TextLimit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

TInstitutionPatronTypeDlg::TInstitutionPatronTypeDlg(QWidget *owner)
    : TQuarnellForm(owner),
      RequestQueueEdit(ui::Named(new QLineEdit(QStringLiteral("0"), this), "RequestQueueEdit")),
      SaveButton(ui::Button(this, "SaveButton", QStringLiteral("Save"), ui::TButtonKind::Default,
                            [this] { SaveButtonClick(); })),
      CancelBtn(ui::Button(this, "CancelBtn", QStringLiteral("Cancel"), ui::TButtonKind::Cancel)),
      StatusBar(ui::Named(new TStatusBar(this), "StatusBar"))
{
  SetName(QStringLiteral("InstitutionPatronTypeDlg"));
  SaveButton->setToolTip(QStringLiteral("Updates Database"));
  LimitText(RequestQueueEdit, {4, TLengthUnit::Characters});
  // Leaving the edit takes its number; Return leaves that to the default button.
  connect(RequestQueueEdit, &QLineEdit::editingFinished, this, [this] {
    if (!RequestQueueEdit->hasFocus())
      TakeValue();
  });

  auto *number = new QHBoxLayout;
  number->addWidget(
      ui::Named(new QLabel(QStringLiteral("Request Queue Priority Number "), this), "RequestLabel"));
  number->addWidget(RequestQueueEdit);
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(number);
  layout->addLayout(ui::ButtonRow({SaveButton, CancelBtn}));
  layout->addWidget(StatusBar);
}

void TInstitutionPatronTypeDlg::SyncWithDb()
{
  SetCaption(Context().NodeText);
  FPriority = TPatronRequestPriority(GetSession(), Context().InstitutionId, Context().NodeId);
  FRowsRead->SetSelects(
      {{QStringLiteral("INSTITUTION_PATRON_TYPE"),
        QStringLiteral("select * from INSTITUTION_PATRON_TYPE where INSTITUTION_ID = :Institution "
                       "and PATRON_TYPE_ID = :PatronType"),
        {TBind("Institution", Context().InstitutionId), TBind("PatronType", Context().NodeId)}}});
  FRowsRead->Read(GetSession());
  RequestQueueEdit->setText(QString::number(FPriority.RequestQueuePriority));
  StatusBar->SetSimpleText(FPriority.Timestamp.isEmpty()
                               ? DialogText::NotSet
                               : LastModifiedAtText(FPriority.Timestamp, FPriority.ModifiedBy));
}

bool TInstitutionPatronTypeDlg::TakeValue()
{
  if (RequestQueueEdit->text().isEmpty()) {
    Beep();
    MessageDlg(QStringLiteral("Invalid entry. Value must not be empty"), mtWarning, mbOK, 0);
    RequestQueueEdit->setText(QString::number(FPriority.RequestQueuePriority));
    RequestQueueEdit->setFocus();
    return false;
  }
  try {
    FPriority.RequestQueuePriority = StrToInt64(RequestQueueEdit->text());
  } catch (const EConvertError &error) {
    MessageDlg(error.Message(), mtError, mbOK, 0);
    return false;
  }
  return true;
}

void TInstitutionPatronTypeDlg::SaveButtonClick()
{
  // An emptied edit saves the stored number again; a text that is no number saves nothing.
  const bool emptied = RequestQueueEdit->text().isEmpty();
  if (!TakeValue() && !emptied)
    return;
  if (RunSave(
          [this](TSaveScope &scope) {
            FRowsRead->Write(scope, [this] { FPriority.Save(GetSession(), Context().UserId); });
          },
          {}, false))
    SetModalResult(mrOk);
}
