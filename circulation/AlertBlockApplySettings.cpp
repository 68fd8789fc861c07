#include "circulation/AlertBlockApplySettings.h"

#include "circulation/AlertBlockObjects.h"
#include "core/MainDataModule.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

TAlertBlockApplySettingsDlg::TAlertBlockApplySettingsDlg(QWidget *owner)
    : TForm(owner), PatronTypesLabel(new QLabel(QStringLiteral("Patron Types"), this)),
      PatronTypesListBox(new QListWidget(this)), OKBtn(new TButton(QStringLiteral("OK"), this)),
      CancelBtn(new TButton(QStringLiteral("Cancel"), this))
{
  SetName(QStringLiteral("AlertBlockApplySettingsDlg"));
  SetCaption(QStringLiteral("Apply Settings"));
  PatronTypesLabel->setObjectName(QStringLiteral("PatronTypesLabel"));
  PatronTypesListBox->setObjectName(QStringLiteral("PatronTypesListBox"));
  OKBtn->setObjectName(QStringLiteral("OKBtn"));
  CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
  PatronTypesListBox->setSelectionMode(QAbstractItemView::ExtendedSelection);
  OKBtn->SetDefault(true);
  OKBtn->SetModalResult(mrOk);
  OKBtn->SetOnClick([this] { OKBtnClick(); });
  CancelBtn->SetModalResult(mrCancel);
  CancelBtn->SetCancel(true);

  MainDM->LoadPatronTypes();
  for (const TPatronTypeRecord &patronType : MainDM->PatronTypes) {
    PatronTypesListBox->addItem(patronType.Name);
    FPatronTypeIds.push_back(patronType.PatronTypeId);
  }

  auto *buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(OKBtn);
  buttons->addWidget(CancelBtn);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(PatronTypesLabel);
  layout->addWidget(PatronTypesListBox, 1);
  layout->addLayout(buttons);
  resize(300, 320);
}

void TAlertBlockApplySettingsDlg::OKBtnClick()
{
  if (!SourceList)
    return;
  for (int i = 0; i < PatronTypesListBox->count(); ++i)
    if (PatronTypesListBox->item(i)->isSelected())
      ApplyToPatronType(FPatronTypeIds[size_t(i)]);
}

bool TAlertBlockApplySettingsDlg::ApplyToPatronType(const QString &patronTypeId)
{
  TAlertBlockRecordList target(MainDM->MainSession, patronTypeId, SourceList->InstitutionId());
  target.ShareRows(*SourceList);
  return target.Save(MainDM->UserId);
}
