/*
 * Builds a dialog with Save and Cancel around its parameter bindings and runs its save. SyncWithDb
 * loads the bindings; a click on Save goes through CanSave, then one save scope in which the
 * bindings and SaveMore write, then SaveEnded. A dialog with a status bar calls ShowLastModifiedIn
 * before LayOut, which places the bar only if it is already known.
 */
#include "core/SwitchDialog.h"

#include "core/DialogTexts.h"
#include "core/MainDataModule.h"
#include "platform/ui/Components.h"
#include "platform/ui/DialogChrome.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

TSwitchDialog::TSwitchDialog(QWidget *owner, const char *saveName, const char *cancelName)
    : TQuarnellForm(owner), SaveButton(ui::Button(this, saveName, QStringLiteral("Save"), ui::TButtonKind::Ok,
                                                  [this] { SaveButtonClick(); })),
      CancelButton(ui::Button(this, cancelName, QStringLiteral("Cancel"), ui::TButtonKind::Cancel))
{}

void TSwitchDialog::ShowLastModifiedIn(TStatusBar *statusBar)
{
  FStatusBar = statusBar;
  Bindings.ShowAudit([statusBar](const QDateTime &timestamp, int modifiedBy) {
    statusBar->SetSimpleText(LastModifiedAtText(timestamp, modifiedBy));
  });
}

void TSwitchDialog::LayOut(QWidget *controls)
{
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(controls);
  layout->addLayout(ui::ButtonRow({SaveButton, CancelButton}));
  if (FStatusBar)
    layout->addWidget(FStatusBar);
  // The buttons were made before the controls: Tab reaches them after the controls.
  setTabOrder(controls, SaveButton);
  setTabOrder(SaveButton, CancelButton);
}

void TSwitchDialog::LayOut(std::initializer_list<QWidget *> controls)
{
  auto *column = new QWidget(this);
  auto *layout = new QVBoxLayout(column);
  layout->setContentsMargins(0, 0, 0, 0);
  for (QWidget *control : controls)
    layout->addWidget(control);
  LayOut(column);
}

void TSwitchDialog::SyncWithDb()
{
  // Set before the load, so that this text stays when no audit callback replaces it.
  if (FStatusBar)
    FStatusBar->SetSimpleText(DialogText::NotSet);
  Bindings.Load(GetSession());
}

void TSwitchDialog::SaveButtonClick()
{
  if (!CanSave()) {
    SetModalResult(mrNone);
    return;
  }
  const bool saved = RunSave(
      [this](TSaveScope &scope) {
        Bindings.Save(*Query, Context().UserId);
        SaveMore(scope);
      },
      SaveTexts, BeepOnSaveFailure);
  // Told of failures too, and before the modal result is reset: a result set in SaveEnded is
  // overwritten after a failed save.
  SaveEnded(saved);
  if (!saved)
    SetModalResult(mrNone);
}
