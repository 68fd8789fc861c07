#include "platform/ui/Forms.h"

#include "platform/rtl/Exception.h"
#include "platform/ui/BulkFill.h"
#include "platform/ui/PastedText.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QBoxLayout>
#include <QChildEvent>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QHash>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QWindow>
#include <algorithm>

namespace {

const char *const helpContextProperty = "HelpContext";

// Depth of handlers running now; modal results apply when the outermost one returns.
int handlerDepth = 0;

// Forms being shown modally, innermost last.
std::vector<QPointer<TForm>> &modalForms()
{
  static std::vector<QPointer<TForm>> forms;
  return forms;
}

void forgetModal(TForm *form)
{
  auto &forms = modalForms();
  std::erase_if(forms, [form](const QPointer<TForm> &f) { return f.isNull() || f == form; });
}

bool isOwner(const QObject *object)
{
  return qobject_cast<const TForm *>(object) || qobject_cast<const TFrame *>(object);
}

// Enter on a button that has the focus clicks it.
class TEnterClicks final : public QObject {
public:
  explicit TEnterClicks(TButton *button) : QObject(button), FButton(button) {}

protected:
  bool eventFilter(QObject *watched, QEvent *event) override
  {
    if (event->type() == QEvent::KeyPress) {
      const auto *key = static_cast<QKeyEvent *>(event);
      if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
          !(key->modifiers() & ~Qt::KeypadModifier)) {
        FButton->click();
        return true;
      }
    }
    return QObject::eventFilter(watched, event);
  }

private:
  TButton *FButton;
};

// The first usable button of the window that matches.
TButton *findButton(QWidget *window, bool (TButton::*flag)() const)
{
  for (TButton *button : window->findChildren<TButton *>()) {
    if (button->window() == window && (button->*flag)() && button->isVisible() && button->isEnabled())
      return button;
  }
  return nullptr;
}

} // namespace

namespace ui {

void ShowException(const QString &message)
{
  MessageDlg(message, mtError, mbOK, 0);
}

void RunHandler(const std::function<void()> &handler)
{
  QString failure;
  bool failed = false;
  ++handlerDepth;
  try {
    handler();
  } catch (const Exception &e) {
    failed = true;
    failure = e.Message();
  } catch (const std::exception &e) {
    failed = true;
    failure = QString::fromUtf8(e.what());
  } catch (...) {
    failed = true;
    failure = QStringLiteral("Unknown error");
  }
  if (failed) {
    // Shown inside the handler's depth, so a handler's modal result still waits for the box.
    try {
      ShowException(failure);
    } catch (...) {
    }
  }
  --handlerDepth;
  if (handlerDepth == 0)
    TForm::ApplyModalResults();
}

ModalLoopScope::ModalLoopScope() : FSaved(handlerDepth)
{
  handlerDepth = 0;
}

ModalLoopScope::~ModalLoopScope()
{
  handlerDepth = FSaved;
}

TForm *FindForm(const QObject *object)
{
  for (const QObject *o = object; o; o = o->parent()) {
    if (auto *form = qobject_cast<const TForm *>(o))
      return const_cast<TForm *>(form);
  }
  return nullptr;
}

QList<QWidget *> ChildControls(const QWidget *parent)
{
  QList<QWidget *> controls;
  for (QObject *child : parent->children()) {
    auto *widget = qobject_cast<QWidget *>(child);
    if (widget && !widget->isWindow())
      controls.append(widget);
  }
  return controls;
}

int HelpContext(const QObject *object)
{
  return object->property(helpContextProperty).toInt();
}

void SetHelpContext(QObject *object, int context)
{
  object->setProperty(helpContextProperty, context);
}

namespace {

// The owners whose components are listed, each with its list.
QHash<const QObject *, ComponentList *> &componentOwners()
{
  static QHash<const QObject *, ComponentList *> owners;
  return owners;
}

// The application's filter that hands every child joining a parent to the component lists.
class ChildWatcher : public QObject {
public:
  using QObject::QObject;

  bool eventFilter(QObject *watched, QEvent *event) override
  {
    if (event->type() == QEvent::ChildAdded)
      ComponentList::ChildAdded(watched, static_cast<QChildEvent *>(event)->child());
    return false;
  }
};

void watchChildren()
{
  static QPointer<ChildWatcher> watcher;
  QCoreApplication *application = QCoreApplication::instance();
  if (watcher || !application)
    return;
  watcher = new ChildWatcher(application);
  application->installEventFilter(watcher);
}

} // namespace

ComponentList::ComponentList(QObject *owner) : QObject(owner), FOwner(owner)
{
  watchChildren();
  componentOwners().insert(owner, this);
}

ComponentList::~ComponentList()
{
  const auto found = componentOwners().constFind(FOwner);
  if (found != componentOwners().cend() && found.value() == this)
    componentOwners().erase(found);
}

void ComponentList::ChildAdded(QObject *parent, QObject *child)
{
  const QHash<const QObject *, ComponentList *> &owners = componentOwners();
  if (owners.isEmpty())
    return;
  for (const QObject *up = parent; up; up = up->parent())
    if (ComponentList *list = owners.value(up))
      list->watch(child);
}

void ComponentList::watch(QObject *object)
{
  if (object == this)
    return;
  FSeen.emplace_back(object);
  // A widget built before it joined the form brings its own children (a tab widget its pages).
  for (QObject *child : object->children())
    watch(child);
  if (FSeen.size() >= FPruneAt) {
    std::erase_if(FSeen, [](const QPointer<QObject> &p) { return p.isNull(); });
    FPruneAt = std::max<size_t>(256, FSeen.size() * 2);
  }
}

QList<QObject *> ComponentList::Components() const
{
  QList<QObject *> components;
  for (const QPointer<QObject> &p : FSeen) {
    QObject *object = p.data();
    if (!object || object->objectName().isEmpty() || object->objectName().startsWith(QLatin1String("qt_")) ||
        components.contains(object))
      continue;
    // It belongs to this owner when no other form or frame stands between them.
    const QObject *up = object->parent();
    while (up && up != FOwner && !isOwner(up))
      up = up->parent();
    if (up == FOwner)
      components.append(object);
  }
  return components;
}

QObject *ComponentList::FindComponent(const QString &name) const
{
  for (QObject *object : Components()) {
    if (object->objectName().compare(name, Qt::CaseInsensitive) == 0)
      return object;
  }
  return nullptr;
}

} // namespace ui

TForm::TForm(QWidget *owner) : QDialog(owner), FComponents(new ui::ComponentList(this))
{
  ui::HoldEveryPaste();
  if (owner)
    setFont(owner->font());
}

TForm::~TForm()
{
  forgetModal(this);
}

void TForm::AfterConstruction()
{
  ui::RunHandler([this] { FormCreate(); });
}

void TForm::SetModalResult(TModalResult result)
{
  FModalResult = FFinalResult != mrNone ? FFinalResult : result;
  if (handlerDepth == 0 && FModal && FModalResult != mrNone)
    CloseModal();
}

void TForm::CloseForGood(TModalResult result)
{
  FFinalResult = result;
  SetModalResult(result);
}

TModalResult TForm::ShowModal()
{
  return ui::Interact().ShowModal(*this);
}

// A form opens at least as large as its layout needs with its font: a size the form gave itself
// in pixels would cut its captions. A fixed size stays as it is; a form never sized opens at its
// layout's size hint.
static void GrowToContent(TForm &form)
{
  if (!form.layout() || form.minimumSize() == form.maximumSize())
    return;
  if (!form.testAttribute(Qt::WA_Resized))
    form.adjustSize();
  form.resize(form.size().expandedTo(form.minimumSizeHint()).boundedTo(form.maximumSize()));
}

// The row of buttons that ends the body of a form laid out top to bottom (the buttons that save or
// close it among them), and what stands below it (a status bar): its index in the layout, -1 where
// the layout has none.
static int footOf(const QBoxLayout &layout)
{
  for (int index = layout.count() - 1; index >= 0; --index) {
    const QLayout *row = layout.itemAt(index)->layout();
    if (!row)
      continue;
    for (int item = 0; item < row->count(); ++item) {
      const auto *button = qobject_cast<const TButton *>(row->itemAt(item)->widget());
      if (button && (button->Default() || button->Cancel() || button->ModalResult() != mrNone))
        return index;
    }
  }
  return -1;
}

// The room the frame the window manager puts around the form takes: as the platform gives it for
// the form, else as it is around the form's owner.
static QSize frameOf(TForm &form)
{
  form.winId();
  if (const QWindow *window = form.windowHandle(); window && !window->frameMargins().isNull()) {
    const QMargins margins = window->frameMargins();
    return {margins.left() + margins.right(), margins.top() + margins.bottom()};
  }
  if (const QWidget *owner = form.parentWidget() ? form.parentWidget()->window() : nullptr;
      owner && owner->isVisible())
    return owner->frameGeometry().size() - owner->size();
  return {0, 0};
}

// A form larger than the screen it opens on scrolls: its body goes into a scroll area as large as
// the screen leaves, and its row of buttons (with what stands below it) stays below the area, shown
// whole, so that Save and Cancel are always on the screen.
static void FitToScreen(TForm &form)
{
  auto *layout = qobject_cast<QBoxLayout *>(form.layout());
  const QScreen *screen = form.screen();
  if (!layout || layout->direction() != QBoxLayout::TopToBottom || !screen ||
      form.findChild<QScrollArea *>(QStringLiteral("FormBodyScrollArea"), Qt::FindDirectChildrenOnly))
    return;
  // Well within the screen, whatever the frame: the form's window is not made before it is shown.
  constexpr int framesBelow = 64;
  const QSize wanted = form.size();
  QSize room = screen->availableGeometry().size();
  if (wanted.width() <= room.width() - framesBelow && wanted.height() <= room.height() - framesBelow)
    return;
  room -= frameOf(form);
  if (wanted.width() <= room.width() && wanted.height() <= room.height())
    return;
  const int foot = footOf(*layout);
  if (foot < 0)
    return;
  // The widgets moved into the area keep the tab order the form gave them.
  QList<QWidget *> tabOrder;
  for (QWidget *widget = form.nextInFocusChain(); widget != &form; widget = widget->nextInFocusChain())
    tabOrder << widget;
  // The foot leaves the layout, which then holds the body alone.
  std::vector<QLayoutItem *> footItems;
  while (layout->count() > foot)
    footItems.push_back(layout->takeAt(foot));
  const QMargins margins = layout->contentsMargins();
  auto *body = new QWidget;
  body->setObjectName(QStringLiteral("FormBody"));
  body->setLayout(layout);
  layout->setContentsMargins(margins.left(), margins.top(), margins.right(), 0);
  auto *scroll = new QScrollArea(&form);
  scroll->setObjectName(QStringLiteral("FormBodyScrollArea"));
  scroll->setFocusPolicy(Qt::NoFocus);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setWidget(body);
  auto *outer = new QVBoxLayout(&form);
  outer->setContentsMargins(0, 0, 0, margins.bottom());
  outer->addWidget(scroll, 1);
  auto *footLayout = new QVBoxLayout;
  footLayout->setContentsMargins(margins.left(), layout->spacing(), margins.right(), 0);
  for (QLayoutItem *item : footItems) {
    if (QLayout *row = item->layout())
      footLayout->addLayout(row);
    else
      footLayout->addItem(item);
  }
  outer->addLayout(footLayout);
  for (qsizetype at = 1; at < tabOrder.size(); ++at)
    QWidget::setTabOrder(tabOrder[at - 1], tabOrder[at]);
  // As large as the form wanted, within the screen, with room for the scroll bar where it scrolls.
  const int bar = form.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroll);
  QSize size = wanted;
  if (wanted.height() > room.height())
    size.rwidth() += bar;
  if (wanted.width() > room.width())
    size.rheight() += bar;
  size = size.boundedTo(room);
  form.setMinimumSize(form.minimumWidth() > 0 ? std::min(form.minimumWidth(), size.width()) : 0,
                      form.minimumHeight() > 0 ? std::min(form.minimumHeight(), size.height()) : 0);
  form.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  form.resize(size);
}

// Shows the form with the focus where a person starts: on the control the form chose, else on its
// first field in the tab order. Qt would give it to a button when the tab order starts with one
// (to the default button), where Space would save or close the form unasked.
static void ShowFocused(TForm &form)
{
  const bool chosen = form.focusWidget();
  form.show();
  if (chosen)
    return;
  auto takesTab = [&form](QWidget *widget) {
    return widget != &form && widget->isVisibleTo(&form) && widget->isEnabled() &&
           (widget->focusPolicy() & Qt::TabFocus) && widget->window() == &form;
  };
  QWidget *focused = form.focusWidget();
  if (!focused)
    for (QWidget *widget = form.nextInFocusChain(); widget != &form && !focused; widget = widget->nextInFocusChain())
      if (takesTab(widget))
        focused = widget;
  if (!qobject_cast<QPushButton *>(focused))
    return;
  for (QWidget *widget = form.nextInFocusChain(); widget != &form; widget = widget->nextInFocusChain())
    if (takesTab(widget) && !qobject_cast<QPushButton *>(widget)) {
      widget->setFocus(Qt::TabFocusReason);
      return;
    }
}

// The edits and memos of the form itself, not those of a form inside it.
template <class T> static QList<T *> ownEdits(const TForm *form)
{
  QList<T *> edits = form->findChildren<T *>();
  edits.removeIf([form](T *edit) { return ui::FindForm(edit) != form; });
  return edits;
}

static const char *const typingWatched = "quarnellTypingWatched";
static const char *const typedInto = "quarnellTyped";
static const char *const clickedTo = "quarnellClickedTo";

// A check box or radio button: a button the person sets, not one he clicks to run a command.
static bool isBox(const QWidget *widget)
{
  const auto *button = qobject_cast<const QAbstractButton *>(widget);
  return button && button->isCheckable() && !qobject_cast<const QPushButton *>(button);
}

// Notes typing in the edit or memo (typed, pasted, cut or undone; a text the program sets is no
// typing), and the person's clicks on a box (the state he clicked it to).
static void watchEdit(QWidget *widget)
{
  if (widget->property(typingWatched).toBool())
    return;
  if (isBox(widget)) {
    auto *box = static_cast<QAbstractButton *>(widget);
    box->setProperty(typingWatched, true);
    QObject::connect(box, &QAbstractButton::clicked, box, [box] {
      box->setProperty(typedInto, true);
      box->setProperty(clickedTo, box->isChecked());
    });
  } else if (auto *edit = qobject_cast<QLineEdit *>(widget)) {
    edit->setProperty(typingWatched, true);
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit] { edit->setProperty(typedInto, true); });
  } else if (auto *memo = qobject_cast<QPlainTextEdit *>(widget)) {
    memo->setProperty(typingWatched, true);
    // A text the program sets leaves the document unmodified.
    QObject::connect(memo, &QPlainTextEdit::textChanged, memo, [memo] {
      if (memo->document()->isModified())
        memo->setProperty(typedInto, true);
    });
  }
}

void TForm::watchTyping()
{
  for (QLineEdit *edit : ownEdits<QLineEdit>(this))
    watchEdit(edit);
  for (QPlainTextEdit *memo : ownEdits<QPlainTextEdit>(this))
    watchEdit(memo);
  for (QAbstractButton *box : ownEdits<QAbstractButton>(this))
    watchEdit(box);
  if (property(typingWatched).toBool())
    return;
  setProperty(typingWatched, true);
  // An edit made later (a cell's editor) is watched when it gets the focus, before it is typed into.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
    if (now && ui::FindForm(now) == this)
      watchEdit(now);
  });
}

void ui::NoteTyped(QLineEdit *edit)
{
  edit->setModified(true);
  edit->setProperty(typedInto, true);
}

bool TForm::ControlsChanged() const
{
  for (const QLineEdit *edit : ownEdits<QLineEdit>(this)) {
    // A cell's editor that closed holds nothing more: its cell has the text, or not.
    const bool closedCellEditor = !edit->isVisibleTo(edit->window()) &&
                                  qobject_cast<const QAbstractItemView *>(
                                      edit->parentWidget() ? edit->parentWidget()->parentWidget() : nullptr);
    if (edit->property(typedInto).toBool() && edit->isModified() && !edit->isReadOnly() && !closedCellEditor)
      return true;
  }
  for (const QPlainTextEdit *memo : ownEdits<QPlainTextEdit>(this))
    if (memo->property(typedInto).toBool() && memo->document()->isModified() && !memo->isReadOnly())
      return true;
  for (const QAbstractButton *box : ownEdits<QAbstractButton>(this))
    if (box->property(typedInto).toBool() && box->isChecked() == box->property(clickedTo).toBool())
      return true;
  return false;
}

void TForm::ForgetControlChanges()
{
  // The edits' own modified flags stay theirs (a date edit takes a typed date by it).
  for (QLineEdit *edit : ownEdits<QLineEdit>(this))
    edit->setProperty(typedInto, false);
  for (QPlainTextEdit *memo : ownEdits<QPlainTextEdit>(this))
    memo->setProperty(typedInto, false);
  for (QAbstractButton *box : ownEdits<QAbstractButton>(this))
    box->setProperty(typedInto, false);
}

void TForm::StartModal()
{
  FModalResult = mrNone;
  FFinalResult = mrNone;
  FModal = true;
  modalForms().emplace_back(this);
  ui::RunHandler([this] { FormShow(); });
  // After the show hook: what it puts into the edits is no typing.
  watchTyping();
  if (FModal) {
    ui::SizeLongCombos(*this);
    GrowToContent(*this);
    FitToScreen(*this);
    ShowFocused(*this);
  }
}

void TForm::Show()
{
  ui::RunHandler([this] { FormShow(); });
  watchTyping();
  ui::SizeLongCombos(*this);
  GrowToContent(*this);
  FitToScreen(*this);
  ShowFocused(*this);
}

bool TForm::mayCancel()
{
  if (FCancelAgreed || ClosingForGood())
    return true;
  bool agreed = false;
  ++handlerDepth; // the question must not close the form
  ui::RunHandler([this, &agreed] { agreed = MayDropChanges(); });
  --handlerDepth;
  return agreed;
}

void TForm::CancelBy(const std::function<void()> &wayOut)
{
  if (FCancelAgreed) {
    wayOut();
    return;
  }
  if (!mayCancel())
    return;
  const QPointer<TForm> self(this);
  FCancelAgreed = true;
  try {
    wayOut();
  } catch (...) {
    if (self)
      self->FCancelAgreed = false;
    throw;
  }
  if (self)
    self->FCancelAgreed = false;
}

void TForm::Close()
{
  if (!mayCancel())
    return;
  if (FModal) {
    SetModalResult(mrCancel);
    return;
  }
  TCloseAction action = caHide;
  ui::RunHandler([this, &action] { FormClose(action); });
  if (action == caNone)
    return;
  hide();
  if (action == caFree)
    Release();
}

void TForm::CloseModal()
{
  TCloseAction action = caHide;
  ++handlerDepth; // the close hook must not close the form a second time
  ui::RunHandler([this, &action] { FormClose(action); });
  --handlerDepth;
  if (action == caNone && FFinalResult == mrNone) {
    FModalResult = mrNone;
    return;
  }
  FModal = false;
  forgetModal(this);
  hide();
  emit ModalFinished(FModalResult);
  if (action == caFree)
    Release();
}

void TForm::ApplyModalResults()
{
  // Only the innermost modal run looks at its form, as only the innermost loop runs.
  auto &forms = modalForms();
  std::erase_if(forms, [](const QPointer<TForm> &f) { return f.isNull(); });
  if (forms.empty())
    return;
  TForm *form = forms.back();
  if (form->FModal && form->FModalResult != mrNone)
    form->CloseModal();
}

void TForm::Release()
{
  deleteLater();
}

void TForm::Free()
{
  BeforeDestruction();
  delete this;
}

void TForm::BeforeDestruction()
{
  if (FDestroyed)
    return;
  FDestroyed = true;
  forgetModal(this);
  ui::RunHandler([this] { FormDestroy(); });
}

bool TForm::event(QEvent *event)
{
  if (event->type() == QEvent::DeferredDelete)
    BeforeDestruction();
  return QDialog::event(event);
}

void TForm::keyPressEvent(QKeyEvent *event)
{
  if (event->modifiers() & ~Qt::KeypadModifier) {
    QDialog::keyPressEvent(event);
    return;
  }
  switch (event->key()) {
  case Qt::Key_Return:
  case Qt::Key_Enter:
    if (TButton *button = findButton(this, &TButton::Default))
      button->click();
    event->accept();
    return;
  case Qt::Key_Escape: {
    // Esc clicks the Cancel button; a dialog without one closes as by its close box, so that its
    // close hook asks about unsaved work where it does. A Cancel button shown disabled keeps the
    // dialog open.
    const bool hasCancel = std::ranges::any_of(findChildren<TButton *>(), [this](TButton *button) {
      return button->window() == this && button->Cancel() && button->isVisible();
    });
    if (TButton *button = findButton(this, &TButton::Cancel))
      button->click();
    else if (!hasCancel)
      Close();
    event->accept();
    return;
  }
  default:
    QDialog::keyPressEvent(event);
  }
}

void TForm::closeEvent(QCloseEvent *event)
{
  // The close box: a modal form closes with Cancel; the form hides itself, so Qt must not.
  event->ignore();
  Close();
}

void TForm::done(int result)
{
  if (result == QDialog::Accepted)
    result = mrOk;
  else if (result == QDialog::Rejected)
    result = mrCancel;
  if (!FModal)
    Close();
  else if (result != mrCancel || mayCancel())
    SetModalResult(result);
}

TFrame::TFrame(QWidget *parent) : QWidget(parent), FComponents(new ui::ComponentList(this)) {}

TButton::TButton(const QString &caption, QWidget *parent) : QPushButton(caption, parent)
{
  // Qt would draw whichever button has the focus, or the first of a window without a default, as
  // the default; the mark stays on the window's one default button. Enter on a button with the
  // focus still clicks it.
  setAutoDefault(false);
  installEventFilter(new TEnterClicks(this));
  connect(this, &QPushButton::clicked, this, &TButton::DoClick);
}

void TButton::SetDefault(bool value)
{
  if (value)
    for (TButton *other : window()->findChildren<TButton *>())
      if (other != this && other->window() == window() && other->FDefault) {
        other->FDefault = false;
        other->setDefault(false);
      }
  FDefault = value;
  setDefault(value);
}

void TButton::DoClick()
{
  ui::RunHandler([this] {
    TForm *form = ui::FindForm(this);
    const auto click = [this, form] {
      if (FModalResult != mrNone && form)
        form->SetModalResult(FModalResult);
      if (FOnClick)
        FOnClick();
    };
    // A Cancel button asks before its click does anything: staying leaves the form as it was.
    if (form && (FCancel || FModalResult == mrCancel))
      form->CancelBy(click);
    else
      click();
  });
}
