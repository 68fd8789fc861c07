/*
 * Shows three system numerics in a small dialog and writes them back on Save. SyncWithDb makes a
 * new manager, whose constructor reads the numerics, and fills the widgets from its fields; it has
 * to run before the Save button is used, as Manager is null until then. On Save the widgets go
 * back into the manager's fields, from there by position into the parameter set, and the set is
 * written inside the unit RunSave opens. CopyParameters needs neither the dialog nor a manager
 * object.
 */
#include "global/NotificationOptions.h"

#include "core/MainDataModule.h"
#include "core/SystemParameterCopiers.h"
#include "core/SystemParameters.h"
#include "foundation/Translator.h"
#include "global/ParameterIds.h"
#include "platform/oracle/Session.h"
#include "platform/ui/Components.h"
#include "platform/ui/DialogChrome.h"
#include "platform/ui/TextLimit.h"
#include "platform/ui/WholeNumberKeys.h"
#include "platform/ui/Binder.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {

qint64 numeric(const TParameter &parameter)
{
  return parameter.Value && !parameter.Value->isNull() ? parameter.Value->toLongLong() : 0;
}

// An empty edit is no number for toLongLong and gives 0, so clearing an edit and saving writes 0.
qint64 number(const QLineEdit *edit)
{
  bool ok = false;
  const qint64 value = edit->text().toLongLong(&ok);
  return ok ? value : 0;
}

} // namespace

TNotificationOptionsManager::TNotificationOptionsManager(TOracleSession *session) : FSession(session)
{
  // The order of these calls fixes the indexes used below and in Save: 0 is the count, 1 the
  // period, 2 its unit. A numeric put in between shifts the ones after it in both places.
  FParameters.Add(TParameterKind::Numeric, SystemParameter::NoticeResendCount);
  FParameters.Add(TParameterKind::Numeric, SystemParameter::NoticeResendPeriod);
  FParameters.Add(TParameterKind::Numeric, SystemParameter::NoticeResendPeriodType);
  FParameters.Load(session);
  ResendCount = numeric(FParameters[0]);
  Period = numeric(FParameters[1]);
  PeriodType = numeric(FParameters[2]);
}

void TNotificationOptionsManager::Save(int userId)
{
  TSafeOracleQuery query;
  UseSession(query, FSession);
  FParameters[0].Value = ResendCount;
  FParameters[1].Value = Period;
  FParameters[2].Value = PeriodType;
  FParameters.Save(query, userId);
}

void TNotificationOptionsManager::CopyParameters(TOracleQuery &sourceQuery, TOracleQuery &targetQuery)
{
  // The ids are listed again here, apart from the constructor: a numeric added there is copied
  // only if it is added here too.
  for (const int parameterId : {SystemParameter::NoticeResendCount, SystemParameter::NoticeResendPeriod,
                                SystemParameter::NoticeResendPeriodType})
    TSystemNumericCopier::Copy(parameterId, sourceQuery, targetQuery);
}

TNotificationOptionsForm::TNotificationOptionsForm(QWidget *owner)
    : TQuarnellForm(owner), ResendNotificationEdit(new QLineEdit(this)), PeriodEdit(new QLineEdit(this)),
      PeriodTypeCombo(new QComboBox(this)),
      SaveButton(ui::Button(this, "SaveButton", QStringLiteral("Save"), ui::TButtonKind::Ok,
                            [this] { SaveButtonClick(); })),
      CancelButton(ui::Button(this, "CancelButton", QStringLiteral("Cancel"), ui::TButtonKind::Cancel,
                              [this] { Close(); })),
      SelectPeriodTypeMessageString(
          new TMessageString(QStringLiteral("SelectPeriodTypeMessageString"),
                             QStringLiteral("Please make a selection of Day(s) or Week(s)."), this))
{
  SetName(QStringLiteral("NotificationOptionsForm"));
  SetCaption(QStringLiteral("Notification Options"));
  SetHelpContext(697);
  auto *resendLabel = new QLabel(QStringLiteral("Number of times a failed notification is to be sent"), this);
  resendLabel->setObjectName(QStringLiteral("ResendNotificationLabel"));
  auto *periodLabel = new QLabel(QStringLiteral("Within a period of "), this);
  periodLabel->setObjectName(QStringLiteral("PeriodLabel"));
  ResendNotificationEdit->setObjectName(QStringLiteral("ResendNotificationEdit"));
  PeriodEdit->setObjectName(QStringLiteral("PeriodEdit"));
  // The edits take digits, typed or pasted, as many as a whole number holds; Tab, Enter, Backspace
  // and the other keys work as everywhere.
  for (QLineEdit *edit : {ResendNotificationEdit, PeriodEdit}) {
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), edit));
    // Nine digits end at 999999999, which 32 bits still hold (up to 2147483647); a tenth digit
    // could pass that.
    LimitText(edit, {9, TLengthUnit::Characters});
    ui::RefuseFractions(edit);
    StoredIn(edit, QStringLiteral("SYSTEM_NUMERIC.VALUE"));
  }
  PeriodTypeCombo->setObjectName(QStringLiteral("PeriodTypeCombo"));
  PeriodTypeCombo->setEditable(true);
  // With the default policy, Enter on a typed text would append it to the list, and its index, 2,
  // would then pass as a unit in PeriodTypeIndex.
  PeriodTypeCombo->setInsertPolicy(QComboBox::NoInsert);
  // The position in the list is the stored code, so the entries have to keep this order.
  PeriodTypeCombo->addItems({QStringLiteral("Day(s)"), QStringLiteral("Week(s)")});

  auto *fields = new QGridLayout;
  fields->addWidget(resendLabel, 0, 0);
  fields->addWidget(ResendNotificationEdit, 0, 1);
  fields->addWidget(periodLabel, 1, 0);
  fields->addWidget(PeriodEdit, 1, 1);
  fields->addWidget(PeriodTypeCombo, 1, 2);
  auto *buttons = ui::ButtonRow({SaveButton, CancelButton});
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(fields);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

TNotificationOptionsForm::~TNotificationOptionsForm() = default;

void TNotificationOptionsForm::SyncWithDb()
{
  Manager = std::make_unique<TNotificationOptionsManager>(GetSession());
  ResendNotificationEdit->setText(QString::number(Manager->ResendCount));
  PeriodEdit->setText(QString::number(Manager->Period));
  // The range is checked on the 64-bit value before the cast: 4294967296 would otherwise become 0
  // and show as Day(s). A stored 2 selects no entry, and Save refuses until one is picked.
  PeriodTypeCombo->setCurrentIndex(Manager->PeriodType >= 0 && Manager->PeriodType < PeriodTypeCombo->count()
                                       ? int(Manager->PeriodType)
                                       : -1);
}

int TNotificationOptionsForm::PeriodTypeIndex() const
{
  const int index = PeriodTypeCombo->currentIndex();
  // Typing leaves the index where it was: with Day(s) chosen and Month typed over it, the index is
  // still 0, and the comparison of the texts tells that no entry is meant.
  if (index < 0 || PeriodTypeCombo->itemText(index) != PeriodTypeCombo->currentText())
    return -1;
  return index;
}

void TNotificationOptionsForm::SaveButtonClick()
{
  Manager->ResendCount = number(ResendNotificationEdit);
  Manager->Period = number(PeriodEdit);
  const int periodType = PeriodTypeIndex();
  if (periodType < 0) {
    TStringTranslator::ShowFormMessage(this, SelectPeriodTypeMessageString, mtError, mbOK, 0);
    if (PeriodTypeCombo->isEnabled() && PeriodTypeCombo->isVisible())
      PeriodTypeCombo->setFocus();
    SetModalResult(mrNone);
    return;
  }
  Manager->PeriodType = periodType;
  // The manager writes but does not commit, so it needs the unit around it. Success leaves the
  // modal result untouched here; a failure sets mrNone.
  if (!RunSave([this](TSaveScope &) { Manager->Save(Context().UserId); }, {}))
    SetModalResult(mrNone);
}
