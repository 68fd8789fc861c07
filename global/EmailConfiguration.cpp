#include "global/EmailConfiguration.h"

#include "core/MainDataModule.h"
#include "core/SystemParameters.h"
#include "global/ParameterIds.h"
#include "platform/oracle/Session.h"
#include "platform/ui/DialogChrome.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

TEmailConfigurationManager::TEmailConfigurationManager(TOracleSession *session) : FSession(session)
{
  const std::optional<QVariant> value =
      TSystemParameters::Value(session, TParameterKind::Toggle, SystemParameter::UseServerForClientEmail);
  UseServerForClientEmail = value && !value->isNull() && value->toInt() != 0;
}

void TEmailConfigurationManager::Save()
{
  TSafeOracleQuery query;
  UseSession(query, FSession);
  TSystemParameters::Set(query, TParameterKind::Toggle, SystemParameter::UseServerForClientEmail,
                         SystemParameter::GlobalRow, MainDM ? MainDM->UserId : 0,
                         UseServerForClientEmail ? 1 : 0);
}

TEmailConfigurationForm::TEmailConfigurationForm(QWidget *owner)
    : TQuarnellForm(owner),
      UseServerCheckBox(new QCheckBox(QStringLiteral("Use server to send client emails."), this)),
      SaveButton(new TButton(QStringLiteral("Save"), this)),
      CancelButton(ui::Button(this, "CancelButton", QStringLiteral("Cancel"), ui::TButtonKind::Cancel))
{
  SetName(QStringLiteral("EmailConfigurationForm"));
  SetCaption(QStringLiteral("Email Configuration"));
  SetHelpContext(1833);
  UseServerCheckBox->setObjectName(QStringLiteral("UseServerCheckBox"));
  SaveButton->setObjectName(QStringLiteral("SaveButton"));
  SaveButton->SetModalResult(mrOk);
  SaveButton->SetOnClick([this] { SaveButtonClick(); });

  auto *buttons = ui::ButtonRow({SaveButton, CancelButton});
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(UseServerCheckBox);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

TEmailConfigurationForm::~TEmailConfigurationForm() = default;

void TEmailConfigurationForm::SyncWithDb()
{
  Manager = std::make_unique<TEmailConfigurationManager>(GetSession());
  UseServerCheckBox->setChecked(Manager->UseServerForClientEmail);
}

void TEmailConfigurationForm::SaveButtonClick()
{
  Manager->UseServerForClientEmail = UseServerCheckBox->isChecked();
  if (!RunSave([this](TSaveScope &) { Manager->Save(); }, {}))
    SetModalResult(mrNone);
}
