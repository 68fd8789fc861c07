// What the dialogs of every subsystem use of the main window: it owns their dialogs and makes them
// with the main session, its font and the current language; the mode the next dialog opens in.
#pragma once

#include "shell/core/DialogRegistry.h"

class QWidget;

// The modes a dialog that edits a list of records opens in.
constexpr int EditModeAdd = 0;
constexpr int EditModeDelete = 1;
constexpr int EditModeModify = 2;
// The mode the next dialog opens in; it keeps its last value until a tree command sets it.
extern int EditMode;

class IMainWindowServices {
public:
  virtual ~IMainWindowServices() = default;

  // The main window itself: the owner of the dialogs and the window the trees are on.
  virtual QWidget *Window() = 0;
  // Makes a dialog of the class, owned by the main window, not yet shown: a form that works on
  // the database gets the main session (and loads its data), every form gets the main window's
  // font and is translated into the current language.
  virtual TForm *CreateDialog(const TFormClass &formClass) = 0;
  // Makes the dialog as CreateDialog does, shows it modally and releases it.
  virtual void ShowDialog(const TFormClass &formClass) = 0;
  // Whether the MARC record writer shows the subfield delimiters (a command-line switch).
  virtual bool ShowMarcDelimiters() const = 0;
};

// The main window of the program, set when the program creates it.
extern IMainWindowServices *MainWindowServices;
