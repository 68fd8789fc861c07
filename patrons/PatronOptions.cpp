/*
 * Builds four small option dialogs whose controls are tied to global system parameters through
 * Bindings, each binding pairing a Show function that fills a control with a Take function that
 * yields the value to store. Opening a dialog runs the Show functions over the stored values, and
 * saving collects the answers of Take. The note and the block history also stamp their status bar
 * after the base class has synchronised, so that a parameter without a value still shows a time
 * and a user. The two dialogs with a period or a note add their own conditions for saving, and all
 * four share one failure text.
 */
#include "patrons/PatronOptions.h"

#include "core/DialogTexts.h"
#include "foundation/GeneralModule.h"
#include "foundation/StrWiz.h"
#include "foundation/Translator.h"
#include "patrons/ParameterIds.h"
#include "platform/ui/Actions.h"
#include "platform/ui/Components.h"
#include "platform/ui/DialogChrome.h"
#include "platform/ui/PastedText.h"
#include "platform/ui/TextLimit.h"
#include "platform/ui/WholeNumberKeys.h"
#include "platform/ui/Binder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {

// Compared with the result of Utf8Length in CanSave, not with QString's own length. The NoteLength
// text repeats the number, so the two have to change together.
constexpr int maxNoteCharacters = 1000;

// The failure of the note's and the history's save.
TDialogErrorTexts dbNotUpdated()
{
  // Only Other is given here; the remaining members of TDialogErrorTexts keep their defaults.
  return {.Other = GeneralMessage(&TGeneralDataModule::DbNotUpdatedMessage)};
}

// A parameter never saved shows the moment the dialog opened and the user who opened it.
void showOpenedStamp(TStatusBar *statusBar, const TParameter &parameter, int user)
{
  // An empty Value marks a parameter never saved. One that has a value is left alone, so its
  // status bar text is not overwritten with the current time.
  if (!parameter.Value)
    statusBar->SetSimpleText(LastModifiedAtText(QDateTime::currentDateTime(), user));
}

} // namespace

// The children are created with the dialog as parent, so Qt deletes them with it and the const
// pointers stay valid for its whole life.
TBilledPatronNote::TBilledPatronNote(QWidget *owner)
    : TSwitchDialog(owner, "Save", "Cancel"), NoteMemo(ui::Named(new QPlainTextEdit(this), "NoteMemo")),
      StatusBar(ui::Named(new TStatusBar(this), "StatusBar")),
      NoteLength(new TMessageString(QStringLiteral("NoteLength"),
                                    QStringLiteral("Sorry, the note is limited to 1000 chars."), this))
{
  SetName(QStringLiteral("BilledPatronNote"));
  SetCaption(QStringLiteral("Billed Patron Note"));
  SaveButton->setToolTip(QStringLiteral("Updates The Database"));
  SaveTexts = dbNotUpdated();
  BeepOnSaveFailure = true;
  NoteMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // The note takes no line breaks: Enter presses the default button.
  ui::OnKeys(NoteMemo, {Qt::Key_Return, Qt::Key_Enter}, [this](QKeyEvent *) {
    // Goes through the button instead of saving directly, so Enter takes the same path as a mouse
    // click and does nothing while the button is disabled.
    SaveButton->click();
    return true;
  });
  // Pasting does not pass through the key handler above, so line breaks have to be refused here as
  // well.
  ui::RefusePastedLineBreaks(NoteMemo);
  Bindings.Add({.Kind = TParameterKind::String,
                .ParameterId = SystemParameter::BilledPatronNote,
                .InstitutionId = SystemParameter::GlobalRow,
                .Show = [this](const QVariant &note) { NoteMemo->setPlainText(note.toString()); },
                .Take = [this]() -> std::optional<QVariant> {
                  // An empty note is stored as one blank because Oracle treats an empty string as
                  // NULL. Take therefore yields a value in either case, and a cleared note keeps
                  // its row.
                  const QString note = NoteMemo->toPlainText();
                  return note.isEmpty() ? QStringLiteral(" ") : note;
                },
                .ShownForNull = QStringLiteral(" ")});
  ShowLastModifiedIn(StatusBar);
  LayOut({ui::Named(new QLabel(QStringLiteral("Please enter note text:"), this), "NoteLabel"), NoteMemo});
}

void TBilledPatronNote::SyncWithDb()
{
  // The base class goes first, as the stamp depends on whether the parameter came back with a
  // value. Index 0 is the note, the only binding added.
  TSwitchDialog::SyncWithDb();
  showOpenedStamp(StatusBar, Bindings.Parameters()[0], Context().UserId);
}

bool TBilledPatronNote::CanSave()
{
  // A note of exactly 1000 passes and one of 1001 is refused. The text stays in the memo, so the
  // user can shorten it and save again.
  if (TStringWizard::Utf8Length(NoteMemo->toPlainText()) <= maxNoteCharacters)
    return true;
  TStringTranslator::ShowFormMessage(this, NoteLength, mtError, mbOK, 0);
  return false;
}

// Members are initialised in the order the class declares them. HistoryGroupBox has to stay
// declared before the period edit and the unit combo, which take it as their parent.
TPatronBlockHistory::TPatronBlockHistory(QWidget *owner)
    : TSwitchDialog(owner, "Save", "Cancel"),
      KeepHistoryCheckbox(
          ui::Named(new QCheckBox(QStringLiteral("Keep Patron Block History"), this), "KeepHistoryCheckbox")),
      HistoryGroupBox(ui::Named(new QGroupBox(this), "HistoryGroupBox")),
      HistoryPeriodEdit(ui::Named(new QLineEdit(HistoryGroupBox), "HistoryPeriodEdit")),
      HistoryPeriodTypeCombo(ui::Combo(HistoryGroupBox, "HistoryPeriodTypeCombo",
                                       {QStringLiteral("Minutes"), QStringLiteral("Hours"),
                                        QStringLiteral("Days"), QStringLiteral("Years")})),
      StatusBar(ui::Named(new TStatusBar(this), "StatusBar")),
      SaveAction(ui::Named(new TAction(QStringLiteral("Save"), this), "SaveAction"))
{
  SetName(QStringLiteral("PatronBlockHistory"));
  SetCaption(QStringLiteral("Patron Block History"));
  SaveTexts = dbNotUpdated();
  BeepOnSaveFailure = true;
  // A period is a whole number: any other text typed or pasted is refused, never stored as 1.
  HistoryPeriodEdit->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]*")), HistoryPeriodEdit));
  LimitText(HistoryPeriodEdit, {4, TLengthUnit::Characters});
  ui::RefuseFractions(HistoryPeriodEdit);
  StoredIn(HistoryPeriodEdit, QStringLiteral("SYSTEM_NUMERIC.VALUE"));
  // Save is possible when no history is kept, or when both a period and a unit are given. With the
  // box ticked and the period empty the action is disabled.
  SaveAction->SetOnUpdate([this] {
    SaveAction->SetEnabled(
        !KeepHistoryCheckbox->isChecked() ||
        (!HistoryPeriodEdit->text().isEmpty() && HistoryPeriodTypeCombo->currentIndex() >= 0));
  });
  // The button is not the action's own widget, so the enabled state is copied to it whenever the
  // action reports a change.
  connect(SaveAction, &QAction::changed, SaveButton,
          [this] { SaveButton->setEnabled(SaveAction->isEnabled()); });
  // The clicked signal comes from the user and not from setChecked, so loading the stored values
  // does not run the handler and cannot clear the period being shown.
  ui::OnEvent(KeepHistoryCheckbox, &QCheckBox::clicked, this, [this] { KeepHistoryCheckboxClick(); });

  // The period's row says whether the history is kept at all; its unit is shown only then.
  Bindings.Add({.Kind = TParameterKind::Numeric,
                .ParameterId = SystemParameter::PatronBlockHistoryPeriod,
                .InstitutionId = SystemParameter::GlobalRow,
                .Show =
                    [this](const QVariant &period) {
                      // A valid value means a row exists, and the row's existence is what ticks
                      // the box. The group is enabled here too, because the click handler does not
                      // run during loading.
                      KeepHistoryCheckbox->setChecked(period.isValid());
                      HistoryGroupBox->setEnabled(period.isValid());
                      HistoryPeriodEdit->setText(period.isValid() ? QString::number(period.toLongLong())
                                                                  : QString());
                      // Starts from Minutes; the unit's own binding then replaces this when a
                      // history is kept.
                      HistoryPeriodTypeCombo->setCurrentIndex(0);
                    },
                .Take = [this]() -> std::optional<QVariant> {
                  // No value is returned for a history not kept, which leaves the parameter
                  // without a row. The unit below answers alike, so the two rows come and go
                  // together.
                  if (!KeepHistoryCheckbox->isChecked())
                    return std::nullopt;
                  // As wide as the column: a period stored past 32 bits is written back as it is.
                  bool number = false;
                  const qint64 period = HistoryPeriodEdit->text().toLongLong(&number);
                  // Text that does not parse as a number yields 1, while "30" yields 30.
                  return number ? period : 1;
                }});
  ShowLastModifiedIn(StatusBar);
  // Added after the period because its Show reads the checkbox that the period's Show has set. In
  // the other order the unit would be judged by an outdated tick.
  Bindings.Add({.Kind = TParameterKind::Numeric,
                .ParameterId = SystemParameter::PatronBlockHistoryPeriodType,
                .InstitutionId = SystemParameter::GlobalRow,
                .Show =
                    [this](const QVariant &type) {
                      // Units are stored from 1 and the combo counts from 0: a stored 3 selects
                      // index 2, Days, and Take turns index 2 back into 3. Reordering the combo's
                      // entries would change the meaning of stored rows.
                      if (KeepHistoryCheckbox->isChecked())
                        HistoryPeriodTypeCombo->setCurrentIndex(type.isValid() ? type.toInt() - 1 : 0);
                    },
                .Take = [this]() -> std::optional<QVariant> {
                  if (!KeepHistoryCheckbox->isChecked())
                    return std::nullopt;
                  return HistoryPeriodTypeCombo->currentIndex() + 1;
                }});

  auto *period = new QHBoxLayout(HistoryGroupBox);
  period->addWidget(ui::Named(new QLabel(QStringLiteral("Period"), HistoryGroupBox), "PeriodLabel"));
  period->addWidget(HistoryPeriodEdit);
  period->addWidget(HistoryPeriodTypeCombo);
  LayOut({KeepHistoryCheckbox, HistoryGroupBox});
}

void TPatronBlockHistory::SyncWithDb()
{
  TSwitchDialog::SyncWithDb();
  // Index 0 is the period, so it has to remain the first binding added.
  showOpenedStamp(StatusBar, Bindings.Parameters()[0], Context().UserId);
}

void TPatronBlockHistory::KeepHistoryCheckboxClick()
{
  HistoryGroupBox->setEnabled(KeepHistoryCheckbox->isChecked());
  // Unticking empties the period and resets the unit at once, so ticking the box again starts with
  // an empty period and Save disabled until one is entered.
  if (!HistoryGroupBox->isEnabled()) {
    HistoryPeriodEdit->clear();
    HistoryPeriodTypeCombo->setCurrentIndex(0);
  }
}

TPatronSystemBlockScopeForm::TPatronSystemBlockScopeForm(QWidget *owner)
    : TSwitchDialog(owner),
      InstitutionRadioButton(
          ui::Named(new QRadioButton(QStringLiteral("Per Institution"), this), "InstitutionRadioButton")),
      GlobalRadioButton(ui::Named(new QRadioButton(QStringLiteral("Globally"), this), "GlobalRadioButton"))
{
  SetName(QStringLiteral("PatronSystemBlockScopeForm"));
  SetCaption(QStringLiteral("Patron System Blocks"));
  SaveTexts = dbNotUpdated();
  // A missing row and any number but 0 select the institution button; only a stored 0 selects the
  // global one. Take writes 1 or 0, so saving an untouched dialog that had no row stores 1.
  Bindings.Add(
      {.Kind = TParameterKind::Toggle,
       .ParameterId = SystemParameter::PatronSystemBlocksPerInstitution,
       .InstitutionId = SystemParameter::GlobalRow,
       .Show =
           [this](const QVariant &perInstitution) {
             (!perInstitution.isValid() || perInstitution.toInt() != 0 ? InstitutionRadioButton
                                                                       : GlobalRadioButton)
                 ->setChecked(true);
           },
       .Take = [this]() -> std::optional<QVariant> { return InstitutionRadioButton->isChecked() ? 1 : 0; }});
  auto *group =
      ui::Named(new QGroupBox(QStringLiteral("Apply Patron System Blocks..."), this), "ScopeGroupBox");
  auto *layout = new QVBoxLayout(group);
  // Both buttons end up in the same group box, and radio buttons with one parent exclude each
  // other. Checking one in Show is therefore enough to clear the other.
  layout->addWidget(InstitutionRadioButton);
  layout->addWidget(GlobalRadioButton);
  LayOut(group);
  // Written with this-> because the local variable layout hides the member function.
  this->layout()->setSizeConstraint(QLayout::SetFixedSize);
}

TPatronDepositAccountForm::TPatronDepositAccountForm(QWidget *owner)
    : TSwitchDialog(owner),
      AllowDepositAccounts(
          ui::Named(new QCheckBox(QStringLiteral("Allow deposit accounts"), this), "AllowDepositAccounts"))
{
  SetName(QStringLiteral("PatronDepositAccountForm"));
  SetCaption(QStringLiteral("Patron Deposit Accounts"));
  SaveTexts = dbNotUpdated();
  // A plain yes or no needs no Show and Take pair of its own; AddToggle ties the box to the
  // parameter directly.
  Bindings.AddToggle(AllowDepositAccounts, SystemParameter::PatronDepositAccounts);
  LayOut(AllowDepositAccounts);
  layout()->setSizeConstraint(QLayout::SetFixedSize);
}
