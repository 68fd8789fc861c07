/*
 * Copies the alert and block thresholds of an open list to other patron types. The caller sets
 * SourceList before OK can do anything; OKBtnClick then compares the stored rows of the chosen
 * types with those read when the dialog opened, and ApplyToPatronType saves them one after
 * another.
 */
#include "circulation/AlertBlockApplySettings.h"

#include "circulation/AlertBlockObjects.h"
#include "core/DialogTexts.h"
#include "core/MainDataModule.h"

#include <QLabel>

TAlertBlockApplySettingsDlg::TAlertBlockApplySettingsDlg(QWidget *owner)
    : TApplyToDialog(owner, ui::TButtonKind::Ok, [this] { OKBtnClick(); }),
      PatronTypesLabel(ui::Named(new QLabel(QStringLiteral("Patron Types"), this), "PatronTypesLabel")),
      PatronTypesListBox(TargetList("PatronTypesListBox", QAbstractItemView::ExtendedSelection))
{
  SetName(QStringLiteral("AlertBlockApplySettingsDlg"));
  SetCaption(QStringLiteral("Apply Settings"));
  // The patron types must be loaded before FillTargets reads them.
  MainDM->LoadPatronTypes();
  FillTargets(PatronTypesListBox, MainDM->PatronTypes, &TPatronTypeRecord::PatronTypeId);
  AddTargets(PatronTypesLabel, PatronTypesListBox);
  LayOut(300, 320);
  // The whole table is named because the patron types to be chosen aren't known yet; OKBtnClick
  // narrows the comparison to the chosen ones.
  SetTargetRows({{QStringLiteral("ALERT_BLOCK"), QStringLiteral("select * from ALERT_BLOCK")}});
}

void TAlertBlockApplySettingsDlg::OKBtnClick()
{
  if (!SourceList)
    return;
  const std::vector<QString> chosen = Chosen<QString>(PatronTypesListBox);
  // Each patron type is committed on its own: the rows of every one chosen are compared first.
  QVariantList ids;
  for (const QString &patronTypeId : chosen)
    ids << patronTypeId;
  if (TargetsChangedElsewhere({{QStringLiteral("PATRON_TYPE_ID"), ids},
                               {QStringLiteral("INSTITUTION_ID"), {SourceList->InstitutionId()}}},
                              {.Other = DialogText::DatabaseNotUpdated}))
    return;
  // A failed save doesn't end the loop: the types before it stay committed and the ones after it
  // are still tried.
  for (const QString &patronTypeId : chosen)
    ApplyToPatronType(patronTypeId);
}

// The target list is never loaded; it borrows the source's row objects, which the save just reads.
// So it has no record of empty thresholds, and a 0 in the source is written as 0.
bool TAlertBlockApplySettingsDlg::ApplyToPatronType(const QString &patronTypeId)
{
  TAlertBlockRecordList target(MainDM->MainSession, patronTypeId, SourceList->InstitutionId());
  target.ShareRows(*SourceList);
  // The source's own patron type is compared with what the opener read, as the opener's save
  // compares it.
  const bool own = patronTypeId == SourceList->PatronTypeId();
  return target.Save(Context().UserId, [&](TSaveScope &scope, const std::function<void()> &write) {
    WriteTargets(scope, own, write,
                 {{QStringLiteral("PATRON_TYPE_ID"), {patronTypeId}},
                  {QStringLiteral("INSTITUTION_ID"), {SourceList->InstitutionId()}}});
  });
}
