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
  // The source's own patron type is compared with what the opener read, as the opener's save
  // compares it.
  const bool own = patronTypeId == SourceList->PatronTypeId();
  return target.Save(Context().UserId, [&](TSaveScope &scope, const std::function<void()> &write) {
    WriteTargets(scope, own, write);
  });
}
