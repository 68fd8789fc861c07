#include "global/PatronNCOAUpdates.h"

#include "core/DialogTexts.h"
#include "core/MainDataModule.h"
#include "core/SystemParameters.h"
#include "foundation/GeneralModule.h"
#include "global/ParameterIds.h"
#include "platform/oracle/Query.h"
#include "platform/oracle/Session.h"
#include "platform/ui/Actions.h"
#include "platform/ui/Components.h"
#include "platform/ui/DialogChrome.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

int currentUser()
{
  return MainDM ? MainDM->UserId : 0;
}

} // namespace

TPatronNCOAOptionsManager::TPatronNCOAOptionsManager(TOracleSession *session) : FSession(session)
{
  TSafeOracleQuery query;
  UseSession(query, session);
  TSystemParameters::Select(query, TParameterKind::Numeric, SystemParameter::NcoaLogPeriod,
                            SystemParameter::GlobalRow);
  if (query.Eof()) {
    FTimestamp = QDateTime::currentDateTime();
    FModifiedBy = currentUser();
  } else {
    FLogUpdates = true;
    FPeriod = query.FieldAsInteger(QStringLiteral("Value"));
    FTimestamp = query.FieldAsDate(QStringLiteral("Timestamp"));
    FModifiedBy = query.FieldAsInteger(QStringLiteral("Modified_By"));
  }
  TSystemParameters::Select(query, TParameterKind::Numeric, SystemParameter::NcoaLogPeriodType,
                            SystemParameter::GlobalRow);
  FPeriodType = query.Eof() ? 1 : query.FieldAsInteger(QStringLiteral("Value"));
}

void TPatronNCOAOptionsManager::Save(bool logUpdates, int period, int periodType)
{
  TSafeOracleQuery query;
  UseSession(query, FSession);
  const int global = SystemParameter::GlobalRow;
  TSystemParameters::Set(query, TParameterKind::Toggle, SystemParameter::LogNcoaUpdates, global,
                         currentUser(), logUpdates ? 1 : 0);
  if (logUpdates) {
    TSystemParameters::Set(query, TParameterKind::Numeric, SystemParameter::NcoaLogPeriod, global,
                           currentUser(), period);
    TSystemParameters::Set(query, TParameterKind::Numeric, SystemParameter::NcoaLogPeriodType, global,
                           currentUser(), periodType);
  } else {
    TSystemParameters::Delete(query, TParameterKind::Numeric, SystemParameter::NcoaLogPeriod, global);
    TSystemParameters::Delete(query, TParameterKind::Numeric, SystemParameter::NcoaLogPeriodType, global);
  }
}

TPatronNCOAUpdates::TPatronNCOAUpdates(QWidget *owner)
    : TQuarnellForm(owner), LogPatronNCOAUpdates(new QCheckBox(QStringLiteral("Log NCOA Updates"), this)),
      PeriodGroupBox(new QGroupBox(this)), PeriodEdit(new QLineEdit(PeriodGroupBox)),
      PeriodTypeCombo(new QComboBox(PeriodGroupBox)), SaveAction(new TAction(QStringLiteral("Save"), this)),
      SaveButton(ui::Button(this, "SaveButton", QStringLiteral("Save"), ui::TButtonKind::Ok,
                            [this] { SaveAction->Execute(); })),
      CancelButton(ui::Button(this, "CancelButton", QStringLiteral("Cancel"), ui::TButtonKind::Cancel)),
      StatusBar(new TStatusBar(this))
{
  SetName(QStringLiteral("PatronNCOAUpdates"));
  SetCaption(QStringLiteral("NCOA Updates"));
  SetHelpContext(1828);
  LogPatronNCOAUpdates->setObjectName(QStringLiteral("LogPatronNCOAUpdates"));
  PeriodGroupBox->setObjectName(QStringLiteral("PeriodGroupBox"));
  auto *periodLabel = new QLabel(QStringLiteral("Period"), PeriodGroupBox);
  periodLabel->setObjectName(QStringLiteral("PeriodLabel"));
  PeriodEdit->setObjectName(QStringLiteral("PeriodEdit"));
  PeriodEdit->setMaxLength(4);
  PeriodTypeCombo->setObjectName(QStringLiteral("PeriodTypeCombo"));
  PeriodTypeCombo->addItems(
      {QStringLiteral("Minutes"), QStringLiteral("Hours"), QStringLiteral("Days"), QStringLiteral("Years")});
  SaveAction->setObjectName(QStringLiteral("SaveAction"));
  SaveAction->SetOnUpdate([this] { SaveActionUpdate(); });
  SaveAction->SetOnExecute([this] { SaveActionExecute(); });
  connect(SaveAction, &QAction::changed, SaveButton,
          [this] { SaveButton->setEnabled(SaveAction->isEnabled()); });
  StatusBar->setObjectName(QStringLiteral("StatusBar"));
  ui::OnEvent(LogPatronNCOAUpdates, &QCheckBox::clicked, this, [this] { LogPatronNCOAUpdatesClick(); });

  auto *period = new QHBoxLayout(PeriodGroupBox);
  period->addWidget(periodLabel);
  period->addWidget(PeriodEdit);
  period->addWidget(PeriodTypeCombo);
  auto *buttons = ui::ButtonRow({SaveButton, CancelButton});
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(LogPatronNCOAUpdates);
  layout->addWidget(PeriodGroupBox);
  layout->addLayout(buttons);
  layout->addWidget(StatusBar);
}

void TPatronNCOAUpdates::SyncWithDb()
{
  Manager = std::make_shared<TPatronNCOAOptionsManager>(GetSession());
  PeriodTypeCombo->setCurrentIndex(0);
  LogPatronNCOAUpdates->setChecked(Manager->GetLogUpdates());
  PeriodGroupBox->setEnabled(LogPatronNCOAUpdates->isChecked());
  if (PeriodGroupBox->isEnabled()) {
    PeriodEdit->setText(QString::number(Manager->GetPeriod()));
    PeriodTypeCombo->setCurrentIndex(Manager->GetPeriodType() - 1);
  }
  StatusBar->SetSimpleText(LastModifiedAtText(Manager->GetTimestamp(), Manager->GetModifiedBy()));
  SaveActionUpdate();
}

void TPatronNCOAUpdates::LogPatronNCOAUpdatesClick()
{
  PeriodGroupBox->setEnabled(LogPatronNCOAUpdates->isChecked());
  if (!PeriodGroupBox->isEnabled()) {
    PeriodEdit->clear();
    PeriodTypeCombo->setCurrentIndex(0);
  }
}

void TPatronNCOAUpdates::SaveActionUpdate()
{
  SaveAction->SetEnabled(!LogPatronNCOAUpdates->isChecked() ||
                         (!PeriodEdit->text().isEmpty() && PeriodTypeCombo->currentIndex() >= 0));
}

void TPatronNCOAUpdates::SaveActionExecute()
{
  const bool logUpdates = LogPatronNCOAUpdates->isChecked();
  int period = -1;
  int periodType = -1;
  if (logUpdates) {
    bool ok = false;
    period = PeriodEdit->text().trimmed().toInt(&ok);
    if (!ok)
      period = 1;
    periodType = PeriodTypeCombo->currentIndex() + 1;
  }
  const bool saved = RunSave([&](TSaveScope &) { Manager->Save(logUpdates, period, periodType); },
                             {.Other = GeneralMessage(&TGeneralDataModule::DbNotUpdatedMessage)}, true);
  if (!saved)
    SetModalResult(mrNone);
}
