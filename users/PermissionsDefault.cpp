#include "users/PermissionsDefault.h"

#include "core/MainDataModule.h"
#include "core/SystemParameters.h"
#include "platform/ui/DialogChrome.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

TPermissionsDefaultManager::TPermissionsDefaultManager(TOracleSession *session)
{
  TParameter &toggle = FParameters.Add(TParameterKind::Toggle, SystemParameter::DisableNewFeatures);
  FParameters.Load(session);
  DisableNewFeatures = toggle.Value && toggle.Value->toLongLong() != 0;
  // The switch left as read keeps the stored value, one no state of a box stands for among them.
  toggle.Shown = std::optional<QVariant>(DisableNewFeatures ? 1 : 0);
}

void TPermissionsDefaultManager::Save(TOracleQuery &query, int currentUser)
{
  FParameters[0].Value = DisableNewFeatures ? 1 : 0;
  FParameters.Save(query, currentUser);
}

TPermissionsDefaultForm::TPermissionsDefaultForm(QWidget *owner)
    : TQuarnellForm(owner),
      PermissionsDefaultCheckBox(
          ui::Named(new QCheckBox(QStringLiteral("Disable the appearance of new features."), this),
                    "PermissionsDefaultCheckBox", 1816)),
      SaveButton(ui::Button(this, "SaveButton", QStringLiteral("Save"), ui::TButtonKind::Ok,
                            [this] { SaveButtonClick(); })),
      CancelButton(ui::Button(this, "CancelButton", QStringLiteral("Cancel"), ui::TButtonKind::Cancel))
{
  SetName(QStringLiteral("PermissionsDefaultForm"));
  SetCaption(QStringLiteral("Permissions Default"));
  SetHelpContext(1815);

  auto *buttons = ui::ButtonRow({SaveButton, CancelButton});
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(PermissionsDefaultCheckBox);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

TPermissionsDefaultForm::~TPermissionsDefaultForm() = default;

void TPermissionsDefaultForm::SyncWithDb()
{
  FManager = std::make_unique<TPermissionsDefaultManager>(GetSession());
  PermissionsDefaultCheckBox->setChecked(FManager->DisableNewFeatures);
}

void TPermissionsDefaultForm::SaveButtonClick()
{
  FManager->DisableNewFeatures = PermissionsDefaultCheckBox->isChecked();
  // A failed save keeps the dialog open with the user's choice.
  if (!RunSave([&](TSaveScope &) { FManager->Save(*Query, Context().UserId); },
               {.Other = QStringLiteral("The database was not updated.")}, true))
    SetModalResult(mrNone);
}
