#include "circulation/AlertBlockApplySettings.h"

#include "circulation/AlertBlockObjects.h"
#include "core/MainDataModule.h"

#include <QLabel>

TAlertBlockApplySettingsDlg::TAlertBlockApplySettingsDlg(QWidget *owner)
    : TApplyToDialog(owner, ui::TButtonKind::Ok, [this] { OKBtnClick(); }),
      PatronTypesLabel(ui::Named(new QLabel(QStringLiteral("Patron Types"), this), "PatronTypesLabel")),
      PatronTypesListBox(TargetList("PatronTypesListBox", QAbstractItemView::ExtendedSelection))
{
  SetName(QStringLiteral("AlertBlockApplySettingsDlg"));
  SetCaption(QStringLiteral("Apply Settings"));
  MainDM->LoadPatronTypes();
  FillTargets(PatronTypesListBox, MainDM->PatronTypes, &TPatronTypeRecord::PatronTypeId);
  AddTargets(PatronTypesLabel, PatronTypesListBox);
  LayOut(300, 320);
}

void TAlertBlockApplySettingsDlg::OKBtnClick()
{
  if (!SourceList)
    return;
  for (const QString &patronTypeId : Chosen<QString>(PatronTypesListBox))
    ApplyToPatronType(patronTypeId);
}

bool TAlertBlockApplySettingsDlg::ApplyToPatronType(const QString &patronTypeId)
{
  TAlertBlockRecordList target(MainDM->MainSession, patronTypeId, SourceList->InstitutionId());
  target.ShareRows(*SourceList);
  return target.Save(Context().UserId);
}
