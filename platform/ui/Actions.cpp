#include "platform/ui/Actions.h"

#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>

namespace {

std::vector<TAction *> &actions()
{
  static std::vector<TAction *> list;
  return list;
}

int idleUpdates = 0;
int updatePasses = 0;
int currentPass = 0;

// Runs the update handlers when the event loop is about to wait. The dispatcher tells us; nothing
// polls, so an idle program stays idle.
void hookIdle()
{
  static bool hooked = false;
  if (hooked)
    return;
  QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance(
      QCoreApplication::instance() ? QCoreApplication::instance()->thread() : nullptr);
  if (!dispatcher)
    return;
  hooked = true;
  QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, dispatcher, [] {
    static bool running = false;
    if (running)
      return; // a handler that opens a dialog waits in a loop of its own
    running = true;
    ++idleUpdates;
    ui::UpdateActions();
    running = false;
  });
}

const char *const popupMenuProperty = "PopupMenu";

} // namespace

TAction::TAction(const QString &caption, QObject *owner) : QAction(caption, owner)
{
  actions().push_back(this);
  hookIdle();
  connect(this, &QAction::triggered, this, [this] {
    if (FOnExecute)
      ui::RunHandler(FOnExecute);
  });
}

TAction::~TAction()
{
  std::erase(actions(), this);
}

void TAction::SetChecked(bool value)
{
  if (value && !isCheckable())
    setCheckable(true);
  setChecked(value);
}

bool TAction::Execute()
{
  if (!FOnExecute || !isEnabled())
    return false;
  ui::RunHandler(FOnExecute);
  return true;
}

bool TAction::Update()
{
  if (!FOnUpdate)
    return false;
  ui::RunHandler(FOnUpdate);
  return true;
}

namespace ui {

void UpdateActions()
{
  std::vector<QPointer<TAction>> snapshot(actions().begin(), actions().end());
  // A run started by a handler of this one is a run of its own.
  const int outer = currentPass;
  currentPass = ++updatePasses;
  for (const QPointer<TAction> &action : snapshot) {
    if (action)
      action->Update();
  }
  currentPass = outer;
}

int UpdatePass()
{
  return currentPass;
}

int IdleUpdateCount()
{
  return idleUpdates;
}

void SetPopupMenu(QWidget *control, TPopupMenu *menu)
{
  control->setProperty(popupMenuProperty, QVariant::fromValue<QObject *>(menu));
  control->setContextMenuPolicy(Qt::CustomContextMenu);
  QObject::disconnect(control, &QWidget::customContextMenuRequested, nullptr, nullptr);
  QObject::connect(control, &QWidget::customContextMenuRequested, menu, [control, menu](const QPoint &pos) {
    if (menu->AutoPopup())
      menu->PopupFor(control, control->mapToGlobal(pos));
  });
}

TPopupMenu *PopupMenu(const QWidget *control)
{
  return qobject_cast<TPopupMenu *>(control->property(popupMenuProperty).value<QObject *>());
}

void ShowWhatsThisHelp(QObject *item)
{
  auto *action = qobject_cast<QAction *>(item);
  if (!action)
    return;
  QList<QObject *> menus = action->associatedObjects();
  menus.prepend(action->parent());
  for (QObject *object : menus) {
    auto *menu = qobject_cast<TPopupMenu *>(object);
    if (menu && menu->PopupComponent()) {
      ShowHelpContextPopup(HelpContext(menu->PopupComponent()));
      return;
    }
  }
}

} // namespace ui

TPopupMenu::TPopupMenu(QWidget *parent) : QMenu(parent) {}

void TPopupMenu::PopupFor(QWidget *control, const QPoint &globalPos)
{
  FPopupComponent = control;
  if (FOnPopup)
    ui::RunHandler(FOnPopup);
  popup(globalPos);
}

QAction *TPopupMenu::AddWhatsThisItem(const QString &name)
{
  QAction *item = addAction(QStringLiteral("What's This?"));
  item->setObjectName(name);
  connect(item, &QAction::triggered, this,
          [item] { ui::RunHandler([item] { ui::ShowWhatsThisHelp(item); }); });
  return item;
}
