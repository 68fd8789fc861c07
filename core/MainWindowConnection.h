// What the data module's log-on changes on the main window: the module tabs, the status bar, the
// menus that need a connection, and the copy dialog's status bars while that dialog is shown.
#pragma once

#include <QString>

class QTabWidget;
class QWidget;

// The six module tabs of the main window.
enum class TModuleTab { ASR, Acquisitions, Circulation, Cataloging, OPAC, GlobalSettings };

// The two status bars of the parameter copy dialog.
class ICopyParametersStatus {
public:
  virtual ~ICopyParametersStatus() = default;
  virtual void SetSourceStatusText(const QString &text) = 0;
  virtual void SetTargetStatusText(const QString &text) = 0;
};

class IMainWindowConnection {
public:
  virtual ~IMainWindowConnection() = default;

  // The window that owns the dialogs the data module shows (the log-on form).
  virtual QWidget *Window() = 0;
  // The page control of the module tabs and its tab sheets.
  virtual QTabWidget *ModulePageControl() = 0;
  virtual QWidget *ModuleTab(TModuleTab tab) = 0;
  virtual void SetStatusText(const QString &text) = 0;
  // Enables or disables the menu items Import New Permissions, Copy Parameters, Edit and System.
  virtual void SetConnectedMenusEnabled(bool enabled) = 0;
  // The copy dialog kept for File > Copy Parameters while it is shown, else null.
  virtual ICopyParametersStatus *CopyParametersForm() = 0;
  // Closes the main window, which ends the program.
  virtual void CloseMainWindow() = 0;
};

// The main window, set when the program creates it; null in programs without one.
extern IMainWindowConnection *MainWindowConnection;
