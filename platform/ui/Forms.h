// Forms, frames and buttons with the modal-result rules the dialogs rely on, and the one helper
// through which every event handler runs.
#pragma once

#include "platform/ui/Interaction.h"

#include <QDialog>
#include <QPointer>
#include <QPushButton>
#include <QWidget>
#include <concepts>
#include <functional>
#include <type_traits>
#include <vector>

class TForm;

enum TCloseAction { caNone, caHide, caFree, caMinimize };

namespace ui {

// Runs an event handler of the system. An exception that escapes is shown in the error box (the
// default exception handler); then, once the outermost handler has returned, the innermost modal
// form closes when its modal result is set. Exceptions never reach Qt's event loop.
void RunHandler(const std::function<void()> &handler);

// Calls a handler with the signal's arguments, or with none when it takes none.
template <typename Handler, typename... Args> void CallHandler(const Handler &handler, Args &...args)
{
  if constexpr (std::is_invocable_v<const Handler &, Args &...>)
    handler(args...);
  else
    handler();
}

// Connects a signal to a handler run through RunHandler. The handler takes the signal's
// arguments or none. The connection ends with the context object.
template <typename Sender, typename Signal, typename Handler>
QMetaObject::Connection OnEvent(Sender *sender, Signal signal, QObject *context, Handler handler)
{
  return QObject::connect(sender, signal, context,
                          [handler](auto &&...args) { RunHandler([&] { CallHandler(handler, args...); }); });
}

// A modal run counts handlers from zero again, as the original's nested modal loop did: inside it
// the modal result of the form it runs applies when the handlers of that run return. The
// interaction implementations hold one around each modal run.
class ModalLoopScope {
public:
  ModalLoopScope();
  ~ModalLoopScope();
  ModalLoopScope(const ModalLoopScope &) = delete;
  ModalLoopScope &operator=(const ModalLoopScope &) = delete;

private:
  int FSaved;
};

// Shows an exception's message in the error box, as the default exception handler does.
void ShowException(const QString &message);

// The form a widget or component lives on (itself when it is a form), or null.
TForm *FindForm(const QObject *object);

// The controls whose parent is this widget (nested controls not included), in creation order.
QList<QWidget *> ChildControls(const QWidget *parent);

// Help context of a form or control (0 for none).
int HelpContext(const QObject *object);
void SetHelpContext(QObject *object, int context);

// Gives a component its name (the name translation, help and tests find it by) and, when given,
// its help context; answers the component.
template <class T> T *Named(T *component, const char *name, int helpContext = 0)
{
  component->setObjectName(QString::fromLatin1(name));
  if (helpContext)
    SetHelpContext(component, helpContext);
  return component;
}

// The components an owner (form or frame) holds, in the order they were created or placed on it:
// every named object below the owner, except those below a frame or form of their own (they belong
// to it). Qt's internal objects are left out.
// Children joining are seen by one filter on the application rather than one on every object
// below the owner: a form holds hundreds of objects, and each filter costs at every event.
class ComponentList : public QObject {
  Q_OBJECT

public:
  explicit ComponentList(QObject *owner);
  ~ComponentList() override;

  QList<QObject *> Components() const;
  // Case-insensitive, as the original's FindComponent.
  QObject *FindComponent(const QString &name) const;

  // A child joined a parent: it joins the list of every owner the parent is or lies below.
  static void ChildAdded(QObject *parent, QObject *child);

private:
  void watch(QObject *object);

  QObject *FOwner;
  std::vector<QPointer<QObject>> FSeen;
  size_t FPruneAt = 256;
};

} // namespace ui

// The base of every dialog. Name is the objectName, Caption the window title.
class TForm : public QDialog {
  Q_OBJECT

public:
  explicit TForm(QWidget *owner = nullptr);
  ~TForm() override;

  QString Name() const { return objectName(); }
  void SetName(const QString &name) { setObjectName(name); }
  QString Caption() const { return windowTitle(); }
  void SetCaption(const QString &caption) { setWindowTitle(caption); }
  int HelpContext() const { return ui::HelpContext(this); }
  void SetHelpContext(int context) { ui::SetHelpContext(this, context); }

  TModalResult ModalResult() const { return FModalResult; }
  // Outside a handler a modal form closes at once; inside one, when the outermost handler returns.
  void SetModalResult(TModalResult result);
  // Closes the modal form with the result as SetModalResult does, and for good: a result the
  // handler sets after it, or a close hook that would keep the form open, is not heeded (a form
  // left with nothing it could still store).
  void CloseForGood(TModalResult result);
  bool ClosingForGood() const { return FFinalResult != mrNone; }

  // Shows the form modally through the interaction and answers its modal result.
  TModalResult ShowModal();
  // Shows the form without making it modal.
  void Show();
  // A modal form closes with Cancel; another form runs its close hooks and hides (or frees itself).
  void Close();
  // Deletes the form once control is back in the event loop (or processDeferredDeletes in tests).
  void Release();
  // Runs the destroy hook and deletes the form now.
  void Free();

  QList<QObject *> Components() const { return FComponents->Components(); }
  QObject *FindComponent(const QString &name) const { return FComponents->FindComponent(name); }

  // Whether one of the form's edits or memos holds a text the person typed, or one of its check
  // boxes or radio buttons stands as the person clicked it, since the form showed or
  // ForgetControlChanges: a text counts as soon as it is typed, before the edit is left, whatever the
  // form does with it when it is left; an edit made after the form showed (a cell's editor) counts
  // from when it gets the focus, and no longer once the program sets its text or the cell's editor
  // closes; a box no longer once the program sets it otherwise.
  bool ControlsChanged() const;
  // What the controls hold counts as unchanged again: it was stored, or the form showed its data
  // anew.
  void ForgetControlChanges();

  // Whether a way out that cancels the form may drop what the person changed: true here; a form
  // that knows its changes asks the person (TQuarnellForm). The ways out that cancel ask it before
  // they act: a Cancel button's click (a button with the Cancel flag or the modal result Cancel, and
  // Escape, which clicks it), the close box, Close, and a modal run ended as rejected; a form the
  // program closes for good is not asked. False keeps the form open as it is.
  virtual bool MayDropChanges() { return true; }
  // Runs a way out that cancels the form once MayDropChanges agreed; within it the form is not
  // asked again (a Cancel handler that calls Close). Nothing runs when the person stays.
  void CancelBy(const std::function<void()> &wayOut);

  // For the interaction implementations: the modal run. StartModal resets the modal result, runs
  // the show hook and shows the form; the form then stays modal until its modal result closes it.
  void StartModal();
  bool IsModal() const { return FModal; }

  // Runs the creation hook; CreateForm calls it after construction.
  void AfterConstruction();
  // Closes the innermost modal form when its modal result is set (RunHandler calls it).
  static void ApplyModalResults();

signals:
  void ModalFinished(int result);

protected:
  // The hooks of the original's OnCreate, OnShow, OnClose and OnDestroy. FormDestroy runs when
  // the form is freed through Free or Release; a form deleted with its owner does its cleaning
  // in its destructor.
  virtual void FormCreate() {}
  virtual void FormShow() {}
  virtual void FormClose(TCloseAction &action) { (void)action; }
  virtual void FormDestroy() {}

  void keyPressEvent(QKeyEvent *event) override;
  void closeEvent(QCloseEvent *event) override;
  bool event(QEvent *event) override;

public slots:
  // Qt's own ways of ending a dialog lead to the same modal run.
  void done(int result) override;
  int exec() override { return ShowModal(); }

private:
  void CloseModal();
  // Whether a way out that cancels may go on (see MayDropChanges); a failure of the question is
  // shown and keeps the form open.
  bool mayCancel();
  void BeforeDestruction();
  // Notes typing in the form's edits and memos (each watched once), and in an edit that gets the
  // focus later.
  void watchTyping();

  ui::ComponentList *FComponents;
  TModalResult FModalResult = mrNone;
  // The result CloseForGood set; mrNone while none was.
  TModalResult FFinalResult = mrNone;
  bool FModal = false;
  bool FDestroyed = false;
  // A way out that cancels is running with the person's agreement.
  bool FCancelAgreed = false;
};

// Creates a form and runs its creation hook, where the original ran OnCreate.
template <class T, class... Args>
requires std::derived_from<T, TForm> T *CreateForm(Args &&...args)
{
  T *form = new T(std::forward<Args>(args)...);
  form->AfterConstruction();
  return form;
}

// A frame: a widget holding its own named components, placed in forms.
class TFrame : public QWidget {
  Q_OBJECT

public:
  explicit TFrame(QWidget *parent = nullptr);

  QString Name() const { return objectName(); }
  void SetName(const QString &name) { setObjectName(name); }
  int HelpContext() const { return ui::HelpContext(this); }
  void SetHelpContext(int context) { ui::SetHelpContext(this, context); }

  QList<QObject *> Components() const { return FComponents->Components(); }
  QObject *FindComponent(const QString &name) const { return FComponents->FindComponent(name); }

private:
  ui::ComponentList *FComponents;
};

// A push button with a modal result, a default flag (Enter) and a cancel flag (Esc). A click puts
// the modal result on the form, then runs the click handler.
class TButton : public QPushButton {
  Q_OBJECT

public:
  explicit TButton(const QString &caption = {}, QWidget *parent = nullptr);

  TModalResult ModalResult() const { return FModalResult; }
  void SetModalResult(TModalResult result) { FModalResult = result; }
  bool Default() const { return FDefault; }
  void SetDefault(bool value);
  bool Cancel() const { return FCancel; }
  void SetCancel(bool value) { FCancel = value; }
  void SetOnClick(std::function<void()> handler) { FOnClick = std::move(handler); }

private:
  void DoClick();

  TModalResult FModalResult = mrNone;
  bool FDefault = false;
  bool FCancel = false;
  std::function<void()> FOnClick;
};
