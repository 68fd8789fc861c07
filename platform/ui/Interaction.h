// Everything that waits for the person goes through one replaceable interaction object: message
// boxes, modal forms, file and font dialogs, the printer, opening a document with its program,
// help and beeps. The program installs the Qt implementation; tests install a scripted one.
#pragma once

#include <QFont>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QPrinter;
class TForm;

// Message box types, in the system's codes.
enum TMsgDlgType : int { mtWarning = 0, mtError = 1, mtInformation = 2, mtConfirmation = 3, mtCustom = 4 };

// Message box buttons: a set of these bits.
using TMsgDlgButtons = int;
enum : int { mbYes = 1, mbNo = 2, mbOK = 4, mbCancel = 8 };
constexpr TMsgDlgButtons mbYesNo = mbYes | mbNo;
constexpr TMsgDlgButtons mbYesNoCancel = mbYes | mbNo | mbCancel;
constexpr TMsgDlgButtons mbOKCancel = mbOK | mbCancel;

// Modal results: the code of the button pressed.
using TModalResult = int;
enum : int { mrNone = 0, mrOk = 1, mrCancel = 2, mrYes = 6, mrNo = 7 };

namespace ui {

struct MessageRequest {
  QString text;
  int type = mtInformation;
  TMsgDlgButtons buttons = mbOK;
  int helpContext = 0;
};

// A file dialog. The filter is written as pairs "Description|pattern;pattern|...".
struct FileDialogRequest {
  QString title;
  QString filter;
  QString initialDir;
  QString fileName;
  QString defaultExt;
  bool mustExist = false;
  bool overwritePrompt = false;
};

// The font dialog; onApply runs for the dialog's Apply button while it is open.
struct FontRequest {
  QFont font;
  std::function<void(const QFont &)> onApply;
};

// Help commands of the original help system.
enum HelpCommandCode : int { HelpContents = 3, HelpContextPopup = 8 };

struct HelpRequest {
  QString file; // the help file the topic came from
  int command = HelpContextPopup;
  int context = 0;
  QString text; // the topic's text
};

class Interaction {
public:
  virtual ~Interaction() = default;

  // Shows a message box and answers the code of the button pressed.
  virtual TModalResult MessageBox(const MessageRequest &request) = 0;
  // Runs the form modally (TForm::StartModal) until it closes; answers its modal result.
  virtual TModalResult ShowModal(TForm &form) = 0;
  // The chosen file, or an empty text when the dialog was cancelled.
  virtual QString OpenFileName(const FileDialogRequest &request) = 0;
  virtual QString SaveFileName(const FileDialogRequest &request) = 0;
  // True when the person confirmed; request.font then holds the choice.
  virtual bool ChooseFont(FontRequest &request) = 0;
  // Names of the installed printers and a printer for a job on one of them (the default printer
  // when the name is empty or unknown).
  virtual QStringList PrinterNames() = 0;
  virtual QString DefaultPrinterName() = 0;
  virtual std::unique_ptr<QPrinter> CreatePrinter(const QString &printerName) = 0;
  // Opens the file with the program associated with it; false when that failed.
  virtual bool OpenDocument(const QString &path) = 0;
  virtual void ShowHelp(const HelpRequest &request) = 0;
  virtual void Beep() = 0;
};

// The installed interaction. Aborts the program when none was installed, so that nothing waits
// on a dialog that nobody answers.
Interaction &Interact();
// Installs an interaction and answers the one it replaces. The run-time library's Beep and
// MessageBeep sound through the installed interaction from then on.
std::unique_ptr<Interaction> SetInteraction(std::unique_ptr<Interaction> interaction);

} // namespace ui

// The system's message box: the text, a type, a button set and a help context (0 for none).
TModalResult MessageDlg(const QString &text, int type, TMsgDlgButtons buttons, int helpContext);
// A plain box with an OK button.
void ShowMessage(const QString &text);
