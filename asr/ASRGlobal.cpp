/*
 * Loads, edits, saves and copies the four parameters behind the expiry and history periods.
 * SyncWithDb builds a unit, whose constructor reads the values, and fills the dialog from it, so
 * it has to run before Save can work. On Save the periods are parsed from the edits and the units
 * are taken through the binder, then the unit writes its fields inside the save scope.
 * CopyParameters needs no unit and works directly from one query to the other.
 */
#include "asr/ASRGlobal.h"

#include "asr/ParameterIds.h"
#include "core/SystemParameterCopiers.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/DialogChrome.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/Binder.h"
#include "platform/ui/TextLimit.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// The position in this list fixes the stored code, which is the index plus one: "Days" at index 2
// is 3. Reordering or inserting a unit would change the meaning of values already stored.
const QStringList periodUnits = {QStringLiteral("Minutes"), QStringLiteral("Hours"), QStringLiteral("Days"),
                                 QStringLiteral("Years")};

} // namespace

TASRGlobalUnit::TASRGlobalUnit(TOracleSession *session)
{
  using namespace SystemParameter;
  // The bindings refer to this object's own fields and are registered before Load fills them. The
  // last argument is what a missing row leaves: unit 1, period 0.
  FBindings.AddField(ExpiryPeriodUnit, TParameterKind::Toggle, AsrExpiryPeriodUnit, 1);
  FBindings.AddField(ExpiryPeriod, TParameterKind::Numeric, AsrExpiryPeriod, 0);
  FBindings.AddField(HistoryPeriodUnit, TParameterKind::Toggle, AsrHistoryPeriodUnit, 1);
  FBindings.AddField(HistoryPeriod, TParameterKind::Numeric, AsrHistoryPeriod, 0);
  FBindings.Load(session);
}

void TASRGlobalUnit::Save(TOracleSession *session, int currentUser) const
{
  FBindings.Save(session, currentUser);
}

void TASRGlobalUnit::CopyParameters(TOracleQuery &sourceQuery, TOracleQuery &targetQuery)
{
  using namespace SystemParameter;
  // Each parameter needs the copier of the kind it is registered with in the constructor: toggle
  // for the units, numeric for the periods.
  TSystemToggleCopier::Copy(AsrExpiryPeriodUnit, sourceQuery, targetQuery);
  TSystemNumericCopier::Copy(AsrExpiryPeriod, sourceQuery, targetQuery);
  TSystemToggleCopier::Copy(AsrHistoryPeriodUnit, sourceQuery, targetQuery);
  TSystemNumericCopier::Copy(AsrHistoryPeriod, sourceQuery, targetQuery);
}

TASRGlobalDlg::TASRGlobalDlg(QWidget *owner)
    : TQuarnellForm(owner), ExpiryPeriodEdit(ui::Named(new QLineEdit(this), "ExpiryPeriodEdit", 2811)),
      ExpiryPeriodTypeComboBox(ui::Combo(this, "ExpiryPeriodTypeComboBox", periodUnits)),
      HistoryPeriodEdit(ui::Named(new QLineEdit(this), "HistoryPeriodEdit", 2813)),
      HistoryPeriodComboBox(ui::Combo(this, "HistoryPeriodComboBox", periodUnits)),
      SaveButton(ui::Button(
          this, "SaveButton", QStringLiteral("Save"), ui::TButtonKind::Ok, [this] { SaveButtonClick(); }, 2)),
      CancelButton(ui::Button(this, "CancelButton", QStringLiteral("Cancel"), ui::TButtonKind::Cancel, {}, 3))
{
  SetName(QStringLiteral("ASRGlobalDlg"));
  SetCaption(QStringLiteral("ASR Global Parameters"));
  // Each unit's item keeps its code (1 Minutes ... 4 Years).
  for (QComboBox *combo : {ExpiryPeriodTypeComboBox, HistoryPeriodComboBox})
    for (int item = 0; item < combo->count(); ++item)
      combo->setItemData(item, item + 1);
  SetHelpContext(2810);
  setMinimumSize(240, 145);
  ui::SetHelpContext(ExpiryPeriodTypeComboBox, 2812);
  ui::SetHelpContext(HistoryPeriodComboBox, 2814);
  // Each period is a whole number of a numeric parameter.
  for (QLineEdit *edit : {ExpiryPeriodEdit, HistoryPeriodEdit}) {
    // Nine characters allow at most 999999999, far inside the 64 bits that Save parses into.
    LimitText(edit, {9, TLengthUnit::Characters});
    StoredIn(edit, QStringLiteral("SYSTEM_NUMERIC.VALUE"));
  }

  auto *fields = new QGridLayout;
  fields->addWidget(ui::Named(new QLabel(QStringLiteral("Expiry Period"), this), "ExpiryPeriodLabel"), 0, 0);
  fields->addWidget(ExpiryPeriodEdit, 0, 1);
  fields->addWidget(ExpiryPeriodTypeComboBox, 0, 2);
  fields->addWidget(ui::Named(new QLabel(QStringLiteral("History Period"), this), "HistoryLabel"), 1, 0);
  fields->addWidget(HistoryPeriodEdit, 1, 1);
  fields->addWidget(HistoryPeriodComboBox, 1, 2);
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(fields);
  layout->addLayout(ui::ButtonRow({SaveButton, CancelButton}));
}

// Defined here because the header only forward-declares TBinder, and deleting it through the
// unique_ptr needs the complete type.
TASRGlobalDlg::~TASRGlobalDlg() = default;

void TASRGlobalDlg::SyncWithDb()
{
  FUnit = std::make_unique<TASRGlobalUnit>(GetSession());
  // A unit that is none of the four shows no unit, and a Save that leaves its box alone keeps it.
  FUnitBinder = std::make_unique<TBinder>();
  // The binder is tied to the fields of this very unit, so each sync makes a new one along with
  // the unit.
  FUnitBinder->Bind(ExpiryPeriodTypeComboBox, FUnit->ExpiryPeriodUnit);
  FUnitBinder->Bind(HistoryPeriodComboBox, FUnit->HistoryPeriodUnit);
  FUnitBinder->ShowAll();
  ExpiryPeriodEdit->setText(QString::number(FUnit->ExpiryPeriod));
  HistoryPeriodEdit->setText(QString::number(FUnit->HistoryPeriod));
}

void TASRGlobalDlg::SaveButtonClick()
{
  qint64 expiryPeriod = 0;
  qint64 historyPeriod = 0;
  try {
    // Both texts are parsed into locals first, so a bad second period leaves the unit's fields
    // untouched.
    expiryPeriod = StrToInt64(ExpiryPeriodEdit->text());
    historyPeriod = StrToInt64(HistoryPeriodEdit->text());
  } catch (const EConvertError &error) {
    MessageDlg(error.Message(), mtError, mbOK, 0);
    SetModalResult(mrNone);
    return;
  }
  FUnitBinder->TakeAll();
  FUnit->ExpiryPeriod = expiryPeriod;
  FUnit->HistoryPeriod = historyPeriod;
  if (!RunSave([this](TSaveScope &) { FUnit->Save(GetSession(), Context().UserId); }, {}))
    SetModalResult(mrNone);
}
