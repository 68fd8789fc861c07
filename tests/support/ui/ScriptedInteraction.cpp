/*
 * Answers the program's dialogs from a script in place of a person. Test code queues answers as
 * variants; each override builds a Request and, where it needs an answer, lets take() record the
 * request and pop the front of the queue if its type fits. The interaction and the guard on qApp
 * are installed together, once, when the application starts or at the first Scripted(). The guard
 * and RealModalScope share realModalDepth, which silences the guard while real modal loops are
 * wanted. After a test, afterEachTest closes leftover modal widgets and lets EndTest reset the
 * script.
 */
#include "tests/support/ui/ScriptedInteraction.h"

#include "platform/ui/Forms.h"
#include "platform/ui/QtInteraction.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QPointer>
#include <QPrinter>
#include <gtest/gtest.h>

namespace testsupport {

namespace {

// Not an owner: the object belongs to whoever holds the interaction, which is ui::SetInteraction's
// slot or, meanwhile, a RealModalScope. The pointer stays set during such a scope, so Scripted()
// still reaches the script.
ScriptedInteraction *scripted = nullptr;
// A count and not a flag, so that with two nested scopes the guard stays silent until both have
// ended.
int realModalDepth = 0;
int closedByGuard = 0;

const char *kindName(Request::Kind kind)
{
  switch (kind) {
  case Request::Message:
    return "message box";
  case Request::Modal:
    return "modal form";
  case Request::OpenFile:
    return "open dialog";
  case Request::SaveFile:
    return "save dialog";
  case Request::Font:
    return "font dialog";
  case Request::Printer:
    return "printer";
  case Request::Document:
    return "document opening";
  case Request::Help:
    return "help";
  case Request::Beep:
    return "beep";
  }
  return "request";
}

QString describeWidget(const QWidget *widget)
{
  QString text = QString::fromLatin1(widget->metaObject()->className());
  if (!widget->objectName().isEmpty())
    text += QStringLiteral(" ") + widget->objectName();
  if (!widget->windowTitle().isEmpty())
    text += QStringLiteral(" \"") + widget->windowTitle() + QStringLiteral("\"");
  if (auto *box = qobject_cast<const QDialog *>(widget); box && box->property("text").isValid())
    text += QStringLiteral(": ") + box->property("text").toString();
  return text;
}

// A plain dialog is ended with done(), which ends its exec() loop without a close event that could
// be refused. A TForm goes through close() instead, even where it is a QDialog.
void closeModal(QWidget *widget)
{
  ++closedByGuard;
  if (auto *dialog = qobject_cast<QDialog *>(widget); dialog && !qobject_cast<TForm *>(widget))
    dialog->done(QDialog::Rejected);
  else
    widget->close();
}

// Fails the test when a modal widget shows outside the interaction, and closes it once its
// modal loop runs (closing it while it is still being shown would leave the loop waiting).
class ModalGuard : public QObject {
public:
  using QObject::QObject;

  // Only watches: it returns false on every path, so the widget still gets its Show event. The
  // isWidgetType() test must come before the static_cast, which checks nothing itself.
  bool eventFilter(QObject *watched, QEvent *event) override
  {
    if (event->type() != QEvent::Show || realModalDepth > 0 || !watched->isWidgetType())
      return false;
    auto *widget = static_cast<QWidget *>(watched);
    if (!widget->isWindow() || !widget->isModal())
      return false;
    ADD_FAILURE() << "A modal widget appeared outside the interaction: "
                  << describeWidget(widget).toStdString();
    // The queued call runs later, from the event loop. By then the widget may be gone or hidden;
    // it is then left alone and not counted as closed by the guard.
    QPointer<QWidget> target(widget);
    QMetaObject::invokeMethod(
        widget,
        [target] {
          if (target && target->isVisible())
            closeModal(target);
        },
        Qt::QueuedConnection);
    return false;
  }
};

// Widgets are closed before EndTest, so whatever their closing asks for still meets the test's own
// script and is then cleared with it. The close is direct here, not queued, since the widgets are
// already shown.
void afterEachTest()
{
  for (QWidget *widget : QApplication::topLevelWidgets()) {
    if (widget->isVisible() && widget->isModal()) {
      ADD_FAILURE() << "A modal widget was still open at the end of the test: "
                    << describeWidget(widget).toStdString();
      closeModal(widget);
    }
  }
  if (scripted)
    scripted->EndTest();
}

void install()
{
  if (scripted)
    return;
  // SetInteraction takes ownership and hands back the interaction installed before, which reset()
  // destroys. The filter is a child of qApp and dies with it.
  scripted = new ScriptedInteraction;
  ui::SetInteraction(std::unique_ptr<ui::Interaction>(scripted)).reset();
  qApp->installEventFilter(new ModalGuard(qApp));
  setModalGuard(afterEachTest);
}

} // namespace

// Qt runs this while the application object is constructed, so a test needs no set-up call of its
// own.
Q_COREAPP_STARTUP_FUNCTION(install)

ScriptedInteraction &Scripted()
{
  // Covers a call that comes before the startup function has run. The application object must
  // exist even so, because install() puts a filter on qApp.
  if (!scripted)
    install();
  return *scripted;
}

int GuardClosedCount()
{
  return closedByGuard;
}

// Keeps the interaction it replaces, so scopes must end in the reverse order of their creation: an
// inner one gives back the outer one's QtInteraction, the outer one the script.
RealModalScope::RealModalScope()
{
  ++realModalDepth;
  FScripted = ui::SetInteraction(std::make_unique<ui::QtInteraction>());
}

RealModalScope::~RealModalScope()
{
  ui::SetInteraction(std::move(FScripted));
  --realModalDepth;
}

// Wording for failure messages. A message with text Delete?, type 3, buttons 6 and no help context
// reads: message box "Delete?" (type 3, buttons 6, help context 0).
QString describe(const Request &request)
{
  QString text = QString::fromLatin1(kindName(request.kind));
  if (!request.text.isEmpty())
    text += QStringLiteral(" \"") + request.text + QStringLiteral("\"");
  if (request.kind == Request::Message)
    text += QStringLiteral(" (type %1, buttons %2, help context %3)")
                .arg(request.type)
                .arg(request.buttons)
                .arg(request.helpContext);
  return text;
}

void ScriptedInteraction::AnswerMessage(TModalResult result)
{
  FAnswers.push_back(MessageAnswer{result});
}

void ScriptedInteraction::AnswerModal(TModalResult result)
{
  // The empty drive tells ShowModal to set the result on the form itself.
  FAnswers.push_back(ModalAnswer{result, {}});
}

void ScriptedInteraction::AnswerModal(std::function<void(TForm &)> drive)
{
  // mrNone is a filler: ShowModal ignores the result when there is a drive.
  FAnswers.push_back(ModalAnswer{mrNone, std::move(drive)});
}

void ScriptedInteraction::AnswerFile(const QString &fileName)
{
  FAnswers.push_back(FileAnswer{fileName});
}

void ScriptedInteraction::AnswerFont(std::optional<QFont> chosen, std::optional<QFont> applied)
{
  FAnswers.push_back(FontAnswer{std::move(chosen), std::move(applied)});
}

void ScriptedInteraction::AnswerUnscriptedMessages(std::function<TModalResult(const Request &)> answer)
{
  FUnscriptedMessage = std::move(answer);
}

void ScriptedInteraction::AnswerUnscriptedModals(std::function<void(TForm &)> drive)
{
  FUnscriptedModal = std::move(drive);
}

void ScriptedInteraction::SetPrinters(const QStringList &names, const QString &defaultName)
{
  FPrinters = names;
  FDefaultPrinter = defaultName;
}

std::vector<Request> ScriptedInteraction::Requests(Request::Kind kind) const
{
  std::vector<Request> result;
  std::copy_if(FRequests.begin(), FRequests.end(), std::back_inserter(result),
               [kind](const Request &r) { return r.kind == kind; });
  return result;
}

QStringList ScriptedInteraction::Messages() const
{
  QStringList texts;
  for (const Request &r : FRequests) {
    if (r.kind == Request::Message)
      texts.append(r.text);
  }
  return texts;
}

int ScriptedInteraction::Beeps() const
{
  return static_cast<int>(Requests(Request::Beep).size());
}

// Leftover answers are reported before the queue is cleared. A test that loops over cases can call
// this after each one, to start the next with an empty script.
void ScriptedInteraction::EndTest()
{
  if (!FAnswers.empty())
    ADD_FAILURE() << FAnswers.size() << " scripted answer(s) were not used by the test";
  FAnswers.clear();
  FRequests.clear();
  FUnscriptedMessage = nullptr;
  FUnscriptedModal = nullptr;
  FPrinters.clear();
  FDefaultPrinter.clear();
  FPdfOutput.clear();
  FDocumentsOpen = true;
}

// The request is recorded first, so it shows in Requests() even when it fails. An answer of
// another kind stays at the front: with a file answer queued, a message box fails the test, and a
// file dialog after it still gets its name. The failure does not stop the test, so callers must
// handle nullopt.
template <class T> std::optional<T> ScriptedInteraction::take(const Request &request)
{
  FRequests.push_back(request);
  if (FAnswers.empty() || !std::holds_alternative<T>(FAnswers.front())) {
    ADD_FAILURE() << "Unexpected " << describe(request).toStdString()
                  << (FAnswers.empty() ? ": no answer was scripted"
                                       : ": the next scripted answer is of another kind");
    return std::nullopt;
  }
  // Copied out before pop_front() destroys the element.
  T answer = std::get<T>(FAnswers.front());
  FAnswers.pop_front();
  return answer;
}

TModalResult ScriptedInteraction::MessageBox(const ui::MessageRequest &request)
{
  Request r;
  r.kind = Request::Message;
  r.text = request.text;
  r.type = request.type;
  r.buttons = request.buttons;
  r.helpContext = request.helpContext;
  // A scripted answer of the right kind goes first. The fallback steps in when the queue is empty
  // or its front is of another kind, and leaves that front in place for the request it is meant
  // for.
  if (FUnscriptedMessage && (FAnswers.empty() || !std::holds_alternative<MessageAnswer>(FAnswers.front()))) {
    FRequests.push_back(r);
    return FUnscriptedMessage(r);
  }
  if (auto answer = take<MessageAnswer>(r))
    return answer->result;
  // What Esc would have given.
  return (request.buttons & mbCancel) ? mrCancel : (request.buttons & mbNo) ? mrNo : mrOk;
}

TModalResult ScriptedInteraction::ShowModal(TForm &form)
{
  Request r;
  r.kind = Request::Modal;
  r.text = form.Name();
  r.detail = form.Caption();
  // Stays empty only when take() has already failed the test; the code below then closes the form
  // without reporting a second failure.
  std::optional<ModalAnswer> answer;
  if (FUnscriptedModal && (FAnswers.empty() || !std::holds_alternative<ModalAnswer>(FAnswers.front()))) {
    FRequests.push_back(r);
    answer = ModalAnswer{mrNone, FUnscriptedModal};
  } else {
    answer = take<ModalAnswer>(r);
  }
  // Showing or driving the form may delete it, so the form is touched below only while this
  // pointer is set.
  QPointer<TForm> guard(&form);
  ui::ModalLoopScope scope;
  form.StartModal();
  // The form may already have closed while it was starting; its answer is then used up without
  // effect.
  if (guard && form.IsModal()) {
    if (answer && answer->drive)
      answer->drive(form);
    else if (answer)
      form.SetModalResult(answer->result);
  }
  // Reached when there was no answer, when the drive did not close the form, or when the form
  // stayed open despite the result set. Cancelling keeps it from staying modal for the rest of the
  // test.
  if (guard && form.IsModal()) {
    if (answer)
      ADD_FAILURE() << "The script left the modal form " << form.Name().toStdString() << " open";
    form.SetModalResult(mrCancel);
  }
  return guard ? form.ModalResult() : mrCancel;
}

// A missing answer gives the same empty name as a cancelled dialog.
QString ScriptedInteraction::fileDialog(Request::Kind kind, const ui::FileDialogRequest &request)
{
  Request r;
  r.kind = kind;
  r.text = request.title;
  r.detail = request.filter;
  r.folder = request.initialDir;
  if (auto answer = take<FileAnswer>(r))
    return answer->fileName;
  return {};
}

QString ScriptedInteraction::OpenFileName(const ui::FileDialogRequest &request)
{
  return fileDialog(Request::OpenFile, request);
}

QString ScriptedInteraction::SaveFileName(const ui::FileDialogRequest &request)
{
  return fileDialog(Request::SaveFile, request);
}

bool ScriptedInteraction::ChooseFont(ui::FontRequest &request)
{
  Request r;
  r.kind = Request::Font;
  r.text = request.font.family();
  std::optional<FontAnswer> answer = take<FontAnswer>(r);
  if (!answer)
    return false;
  // Apply comes before the outcome and does not depend on it: with a font applied but none chosen,
  // onApply runs, request.font stays unchanged and the result is false.
  if (answer->applied && request.onApply)
    request.onApply(*answer->applied);
  if (!answer->chosen)
    return false;
  request.font = *answer->chosen;
  return true;
}

QStringList ScriptedInteraction::PrinterNames()
{
  return FPrinters;
}

QString ScriptedInteraction::DefaultPrinterName()
{
  return FDefaultPrinter;
}

std::unique_ptr<QPrinter> ScriptedInteraction::CreatePrinter(const QString &printerName)
{
  Request r;
  r.kind = Request::Printer;
  r.text = printerName;
  FRequests.push_back(r);
  // The printer's name is only recorded; the job always goes to the PDF file. Without a path the
  // caller gets null, after the request was recorded.
  if (FPdfOutput.isEmpty()) {
    ADD_FAILURE() << "A print job started but the test gave no PDF file for it";
    return nullptr;
  }
  auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  printer->setOutputFormat(QPrinter::PdfFormat);
  printer->setOutputFileName(FPdfOutput);
  return printer;
}

// Opens nothing; the caller is told what SetDocumentsOpen last set, or true by default and again
// after EndTest.
bool ScriptedInteraction::OpenDocument(const QString &path)
{
  Request r;
  r.kind = Request::Document;
  r.text = path;
  FRequests.push_back(r);
  return FDocumentsOpen;
}

void ScriptedInteraction::ShowHelp(const ui::HelpRequest &request)
{
  Request r;
  r.kind = Request::Help;
  r.text = request.text;
  r.type = request.command;
  r.helpContext = request.context;
  r.detail = request.file;
  FRequests.push_back(r);
}

void ScriptedInteraction::Beep()
{
  Request r;
  r.kind = Request::Beep;
  FRequests.push_back(r);
}

} // namespace testsupport
