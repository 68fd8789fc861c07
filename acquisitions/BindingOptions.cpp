/*
 * Moves two global parameters, a toggle and a numeric, between the database and a small modal
 * dialog. The constructor of the options object ties the parameters to its fields and loads them;
 * the dialog shows them in SyncWithDb, and its save copies the controls back and writes both.
 * FOptions exists only once SyncWithDb has run, so that call has to come before a save. The limit
 * passes between the two classes as a double but is held in whole hundredths.
 */
#include "acquisitions/BindingOptions.h"

#include "acquisitions/ParameterIds.h"
#include "components/DruxNumericEdit.h"
#include "core/DialogTexts.h"
#include "core/SystemParameterCopiers.h"
#include "platform/ui/DialogChrome.h"
#include "platform/ui/Forms.h"
#include "platform/ui/WholeNumber.h"
#include "platform/ui/Binder.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <cmath>

TBindingOptions::TBindingOptions(TOracleSession *session)
{
  // The bindings refer to the two members themselves: Load fills them, and Save later writes
  // whatever the setters have put there. Both fields have to be added before Load, or they keep
  // their initial values.
  FBindings.AddField(FPrintBoundReceipts, SystemParameter::PrintBoundReceipts);
  FBindings.AddField(FLimitHundredths, TParameterKind::Numeric, SystemParameter::PettyCashBindingLimit, 0);
  FBindings.Load(session);
}

void TBindingOptions::SetPettyCashBindingLimit(double value)
{
  // The amount in millionths first: the decimal the double stands for, whose hundredths are then
  // cut toward zero. An amount beyond the millionths' 64 bits is refused, never wrapped.
  const double millionths = std::round(value * 1e6);
  // The negated comparison also refuses NaN, for which a plain >= test would be false. 4.6e18 lies
  // below the 64-bit maximum of about 9.22e18, so the cast below cannot overflow.
  if (!(std::fabs(millionths) < 4.6e18))
    throw ENumberTooLarge();
  // The integer division does the cut: 0.29 gives 290000 millionths and 29 hundredths, -12.345
  // gives -12345000 and -1234.
  FLimitHundredths = qint64(millionths) / 10000;
}

void TBindingOptions::Save(TOracleSession *session, int currentUser) const
{
  FBindings.Save(session, currentUser);
}

// Works from query to query without an options object. A parameter added to the constructor's
// bindings needs its line here too, or this method does not copy it.
void TBindingOptions::CopyParameters(TOracleQuery &sourceQuery, TOracleQuery &targetQuery)
{
  TSystemToggleCopier::Copy(SystemParameter::PrintBoundReceipts, sourceQuery, targetQuery);
  TSystemNumericCopier::Copy(SystemParameter::PettyCashBindingLimit, sourceQuery, targetQuery);
}

// The group box is declared before the check box and the numeric edit in the class, so it is
// initialised first; both take it as their parent.
TBindingOptionsForm::TBindingOptionsForm(QWidget *owner)
    : TQuarnellForm(owner), OptionsGroupBox(ui::Named(new QGroupBox(this), "OptionsGroupBox")),
      PrintBoundReceipts(
          ui::Named(new QCheckBox(QStringLiteral("Print Receipt Slips for Bound Copies"), OptionsGroupBox),
                    "PrintBoundReceipts")),
      PettyCashBindingLimit(ui::Named(new TDruxNumericEdit(OptionsGroupBox), "PettyCashBindingLimit")),
      SaveBtn(ui::Button(this, "SaveBtn", QStringLiteral("Save"), ui::TButtonKind::Ok,
                         [this] { SaveBtnClick(); })),
      CancelBtn(ui::Button(this, "CancelBtn", QStringLiteral("Cancel"), ui::TButtonKind::Cancel))
{
  SetName(QStringLiteral("BindingOptionsForm"));
  SetCaption(QStringLiteral("Binding Options"));
  setWindowFlag(Qt::WindowContextHelpButtonHint);
  SaveBtn->setToolTip(QStringLiteral("Updates The Database"));
  PettyCashBindingLimit->SetMaxValue(99999);
  // Kept in whole hundredths.
  StoredIn(PettyCashBindingLimit, QStringLiteral("SYSTEM_NUMERIC.VALUE"), 2);

  auto *limit = new QHBoxLayout;
  limit->addWidget(
      ui::Named(new QLabel(QStringLiteral("Petty Cash Limit for Binding Lists"), OptionsGroupBox),
                "PettyCashBindingLimitLabel"));
  limit->addWidget(PettyCashBindingLimit);
  auto *options = new QVBoxLayout(OptionsGroupBox);
  options->addWidget(PrintBoundReceipts);
  options->addLayout(limit);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(OptionsGroupBox);
  layout->addLayout(ui::ButtonRow({SaveBtn, CancelBtn}));
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

TBindingOptionsForm::~TBindingOptionsForm() = default;

void TBindingOptionsForm::SyncWithDb()
{
  // A new object on each call reads the parameters again, so unsaved entries in the controls are
  // replaced by the stored values.
  FOptions = std::make_unique<TBindingOptions>(GetSession());
  PrintBoundReceipts->setChecked(FOptions->GetPrintBoundReceipts());
  PettyCashBindingLimit->SetValue(FOptions->GetPettyCashBindingLimit());
}

void TBindingOptionsForm::SaveBtnClick()
{
  // A limit its parameter cannot hold fails the save with its message; the dialog keeps the entries.
  if (!RunSave(
          [this](TSaveScope &) {
            // The setters run before the write, so a refused limit throws while neither row has
            // been touched.
            FOptions->SetPrintBoundReceipts(PrintBoundReceipts->isChecked());
            FOptions->SetPettyCashBindingLimit(PettyCashBindingLimit->GetValue());
            FOptions->Save(GetSession(), Context().UserId);
          },
          {.Other = DbNotUpdatedText()}, true))
    SetModalResult(mrNone);
}
