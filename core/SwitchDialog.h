// What the switch dialogs share: controls bound to system parameters, Save (OK) writes them and
// commits, Cancel closes. A failed or refused save is undone and shown, and the dialog stays open
// with its setting. A dialog with a status bar shows there who set its last bound parameter when.
#pragma once

#include "core/QuarnellForm.h"
#include "core/SystemParameters.h"

#include <initializer_list>

class TStatusBar;

class TSwitchDialog : public TQuarnellForm {
  Q_OBJECT

public:
  // Shows the bound parameters and the last-modified line ("NOT SET!" without a row).
  void SyncWithDb() override;

  TButton *const SaveButton;
  TButton *const CancelButton;

protected:
  // The buttons get the names given.
  explicit TSwitchDialog(QWidget *owner, const char *saveName = "SaveButton",
                         const char *cancelName = "CancelButton");
  // Shows the last-modified line of the parameter bound last in the status bar: "Last modified at
  // <when> by <user>", or "NOT SET!" without a row.
  void ShowLastModifiedIn(TStatusBar *statusBar);
  // Lays out the switch's controls above the buttons, and the status bar below them.
  void LayOut(QWidget *controls);
  // The same for controls one below the other.
  void LayOut(std::initializer_list<QWidget *> controls);

  TParameterBindings Bindings;
  // What a failed save tells, after a beep when asked.
  TDialogErrorTexts SaveTexts;
  bool BeepOnSaveFailure = false;
  // Whether the controls may be saved; a refusal tells itself and the dialog stays open.
  virtual bool CanSave() { return true; }
  // What the save writes after the bound parameters, in the same unit; then how the save ended.
  virtual void SaveMore(TSaveScope &) {}
  virtual void SaveEnded(bool) {}

private:
  void SaveButtonClick();

  TStatusBar *FStatusBar = nullptr;
};
