// The interaction of the tests: records every request and answers from a queue the test fills.
// A request nobody answered fails the test, and so does an answer left unused at its end.
//
// Using Scripted() in a test program installs it for the whole program, together with the modal
// guard: a modal widget that appears outside the interaction fails the running test and is closed.
#pragma once

#include "platform/ui/Interaction.h"

#include <QFont>
#include <deque>
#include <functional>
#include <optional>
#include <variant>
#include <vector>

namespace testsupport {

struct Request {
  enum Kind { Message, Modal, OpenFile, SaveFile, Font, Printer, Document, Help, Beep };
  Kind kind = Message;
  // Message: its text; Modal: the form's name; file dialogs: the title; Printer: the printer's
  // name; Document: the path; Help: the topic text.
  QString text;
  // Message: the type; Help: the command.
  int type = -1;
  int buttons = 0;
  // Message and Help: the help context.
  int helpContext = 0;
  // Modal: the form's caption; file dialogs: the filter; Help: the help file.
  QString detail;
  // File dialogs: the folder they open in.
  QString folder = {};
};

QString describe(const Request &request);

class ScriptedInteraction : public ui::Interaction {
public:
  // The answers, used in the order given; each must meet a request of its kind.
  void AnswerMessage(TModalResult result);
  // The modal form closes with this result (its close hooks run, its buttons do not).
  void AnswerModal(TModalResult result);
  // The script drives the shown form (sets controls, clicks buttons) and must close it.
  void AnswerModal(std::function<void(TForm &)> drive);
  // The file chosen in an open or save dialog; an empty name cancels it.
  void AnswerFile(const QString &fileName);
  // The font dialog: Apply pressed with `applied` (when given), then confirmed with `chosen` or,
  // without it, cancelled.
  void AnswerFont(std::optional<QFont> chosen, std::optional<QFont> applied = std::nullopt);

  // While set, a message box that meets no scripted answer is answered by `answer` (and recorded)
  // instead of failing the test, and so is a modal form by `drive`, which must close it: for the
  // checks over every dialog, which cannot know what each dialog asks. EndTest clears both.
  void AnswerUnscriptedMessages(std::function<TModalResult(const Request &)> answer);
  void AnswerUnscriptedModals(std::function<void(TForm &)> drive);
  // The answer AnswerUnscriptedMessages set; empty while none is.
  std::function<TModalResult(const Request &)> UnscriptedMessageAnswer() const { return FUnscriptedMessage; }

  // Settings of requests that need no answer.
  void SetPrinters(const QStringList &names, const QString &defaultName);
  // Print jobs go to this PDF file.
  void SetPdfOutput(const QString &path) { FPdfOutput = path; }
  void SetDocumentsOpen(bool opened) { FDocumentsOpen = opened; }

  const std::vector<Request> &Requests() const { return FRequests; }
  std::vector<Request> Requests(Request::Kind kind) const;
  // The texts of the message boxes shown, in order.
  QStringList Messages() const;
  int Beeps() const;
  void ClearRequests() { FRequests.clear(); }
  // Forgets the requests after the first `count`: those of a step that is the test's own, not the
  // program's it checks.
  void ForgetRequestsAfter(std::size_t count)
  {
    if (FRequests.size() > count)
      FRequests.resize(count);
  }
  bool AnswersLeft() const { return !FAnswers.empty(); }
  // Forgets the answers left over: those of a step that raised before it asked for them.
  void ClearAnswers() { FAnswers.clear(); }

  // Fails the running test for answers left over, then forgets requests, answers and settings.
  void EndTest();

  TModalResult MessageBox(const ui::MessageRequest &request) override;
  TModalResult ShowModal(TForm &form) override;
  QString OpenFileName(const ui::FileDialogRequest &request) override;
  QString SaveFileName(const ui::FileDialogRequest &request) override;
  bool ChooseFont(ui::FontRequest &request) override;
  QStringList PrinterNames() override;
  QString DefaultPrinterName() override;
  std::unique_ptr<QPrinter> CreatePrinter(const QString &printerName) override;
  bool OpenDocument(const QString &path) override;
  void ShowHelp(const ui::HelpRequest &request) override;
  void Beep() override;

private:
  struct MessageAnswer {
    TModalResult result;
  };
  struct ModalAnswer {
    TModalResult result;
    std::function<void(TForm &)> drive;
  };
  struct FileAnswer {
    QString fileName;
  };
  struct FontAnswer {
    std::optional<QFont> chosen;
    std::optional<QFont> applied;
  };
  using Answer = std::variant<MessageAnswer, ModalAnswer, FileAnswer, FontAnswer>;

  // The next answer when it is of type T; otherwise the test fails and nothing is taken.
  template <class T> std::optional<T> take(const Request &request);
  QString fileDialog(Request::Kind kind, const ui::FileDialogRequest &request);

  std::vector<Request> FRequests;
  std::deque<Answer> FAnswers;
  std::function<TModalResult(const Request &)> FUnscriptedMessage;
  std::function<void(TForm &)> FUnscriptedModal;
  QStringList FPrinters;
  QString FDefaultPrinter;
  QString FPdfOutput;
  bool FDocumentsOpen = true;
};

// The scripted interaction of this test program.
ScriptedInteraction &Scripted();

// While it lives, modal widgets may run real modal loops (for the tests of the Qt interaction);
// the Qt interaction is installed and the scripted one comes back afterwards.
class RealModalScope {
public:
  RealModalScope();
  ~RealModalScope();
  RealModalScope(const RealModalScope &) = delete;
  RealModalScope &operator=(const RealModalScope &) = delete;

private:
  std::unique_ptr<ui::Interaction> FScripted;
};

// Number of modal widgets the guard has closed since the program started.
int GuardClosedCount();

} // namespace testsupport
