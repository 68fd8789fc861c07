/*
 * Builds a switch dialog from three parameter bindings, each pairing a function that shows the
 * loaded value with one that gives the value to store, where nullopt stands for deleting the row.
 * On loading, the presence of the period's row ticks the checkbox, and the unit's function then
 * asks that checkbox, so the period has to be shown before the unit. While the user edits, a click
 * on the checkbox frees or clears the period group, and SaveActionUpdate decides whether Save is
 * on.
 */
#include "global/PatronNCOAUpdates.h"

#include "core/DialogTexts.h"
#include "foundation/GeneralModule.h"
#include "global/ParameterIds.h"
#include "platform/ui/Actions.h"
#include "platform/ui/Components.h"
#include "platform/ui/TextLimit.h"
#include "platform/ui/WholeNumberKeys.h"
#include "platform/ui/Binder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

TPatronNCOAUpdates::TPatronNCOAUpdates(QWidget *owner)
    : TSwitchDialog(owner),
      LogPatronNCOAUpdates(
          ui::Named(new QCheckBox(QStringLiteral("Log NCOA Updates"), this), "LogPatronNCOAUpdates")),
      PeriodGroupBox(ui::Named(new QGroupBox(this), "PeriodGroupBox")),
      PeriodEdit(ui::Named(new QLineEdit(PeriodGroupBox), "PeriodEdit")),
      PeriodTypeCombo(ui::Named(new QComboBox(PeriodGroupBox), "PeriodTypeCombo")),
      SaveAction(ui::Named(new TAction(QStringLiteral("Save"), this), "SaveAction")),
      StatusBar(ui::Named(new TStatusBar(this), "StatusBar"))
{
  SetName(QStringLiteral("PatronNCOAUpdates"));
  SetCaption(QStringLiteral("NCOA Updates"));
  SetHelpContext(1828);
  SaveTexts = {.Other = GeneralMessage(&TGeneralDataModule::DbNotUpdatedMessage)};
  BeepOnSaveFailure = true;
  // A period is a whole number: any other text typed or pasted is refused, never stored as 1.
  PeriodEdit->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]*")), PeriodEdit));
  // The sign counts as one of the four characters, so -999 to 9999 can be typed.
  LimitText(PeriodEdit, {4, TLengthUnit::Characters});
  ui::RefuseFractions(PeriodEdit);
  StoredIn(PeriodEdit, QStringLiteral("SYSTEM_NUMERIC.VALUE"));
  PeriodTypeCombo->addItems(
      {QStringLiteral("Minutes"), QStringLiteral("Hours"), QStringLiteral("Days"), QStringLiteral("Years")});

  // Logging off deletes the period and its unit; a period that is no number is saved as 1.
  const auto logging = [this] { return LogPatronNCOAUpdates->isChecked(); };
  // The first function leaves the loaded toggle unused: the tick follows the period's row below,
  // so a toggle of 1 without that row still opens as off.
  Bindings.Add({TParameterKind::Toggle, SystemParameter::LogNcoaUpdates, SystemParameter::GlobalRow,
                [](const QVariant &) {},
                [logging]() -> std::optional<QVariant> { return logging() ? 1 : 0; }});
  Bindings.Add({TParameterKind::Numeric, SystemParameter::NcoaLogPeriod, SystemParameter::GlobalRow,
                [this](const QVariant &value) {
                  // An invalid value means there is no row. A period of 0 is valid and opens with
                  // logging on.
                  LogPatronNCOAUpdates->setChecked(value.isValid());
                  PeriodGroupBox->setEnabled(value.isValid());
                  PeriodEdit->setText(value.isValid() ? QString::number(value.toLongLong()) : QString());
                },
                [this, logging]() -> std::optional<QVariant> {
                  if (!logging())
                    return std::nullopt;
                  bool ok = false;
                  // As wide as the column: a period stored past 32 bits is written back as it is.
                  const qint64 period = PeriodEdit->text().trimmed().toLongLong(&ok);
                  return ok ? period : 1;
                }});
  ShowLastModifiedIn(StatusBar);
  // Without a row the unit is minutes.
  Bindings.Add({TParameterKind::Numeric, SystemParameter::NcoaLogPeriodType, SystemParameter::GlobalRow,
                [this, logging](const QVariant &value) {
                  // The stored units start at 1 and the combo at 0: a stored 3 selects index 2,
                  // Days, and goes back as 2 + 1 = 3. A stored 0 gives index -1, which selects
                  // nothing and keeps Save off until a unit is picked.
                  PeriodTypeCombo->setCurrentIndex(!logging() ? 0 : value.isValid() ? value.toInt() - 1 : 0);
                },
                [this, logging]() -> std::optional<QVariant> {
                  if (!logging())
                    return std::nullopt;
                  return PeriodTypeCombo->currentIndex() + 1;
                }});
  SaveAction->SetOnUpdate([this] { SaveActionUpdate(); });
  connect(SaveAction, &QAction::changed, SaveButton,
          [this] { SaveButton->setEnabled(SaveAction->isEnabled()); });
  // Unlike toggled, clicked is not sent by setChecked, so the tick set while loading does not run
  // the handler between the bindings.
  ui::OnEvent(LogPatronNCOAUpdates, &QCheckBox::clicked, this, [this] { LogPatronNCOAUpdatesClick(); });

  auto *periodLabel = ui::Named(new QLabel(QStringLiteral("Period"), PeriodGroupBox), "PeriodLabel");
  auto *period = new QHBoxLayout(PeriodGroupBox);
  period->addWidget(periodLabel);
  period->addWidget(PeriodEdit);
  period->addWidget(PeriodTypeCombo);
  LayOut({LogPatronNCOAUpdates, PeriodGroupBox});
}

void TPatronNCOAUpdates::SyncWithDb()
{
  // Comes first, as the checkbox asked below gets its loaded state from this call.
  TSwitchDialog::SyncWithDb();
  // Never saved: the time of opening and the user the dialog writes as.
  if (!LogPatronNCOAUpdates->isChecked())
    StatusBar->SetSimpleText(LastModifiedAtText(QDateTime::currentDateTime(), Context().UserId));
  SaveActionUpdate();
}

void TPatronNCOAUpdates::LogPatronNCOAUpdatesClick()
{
  PeriodGroupBox->setEnabled(LogPatronNCOAUpdates->isChecked());
  // When logging is ticked again, the group opens empty with Minutes, and Save stays off until a
  // period is typed. The stored rows are not touched before Save.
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
