#include "marc/EntryEvents.h"

#include "platform/ui/Forms.h"

#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QWidget>

namespace {

class TExitFilter final : public QObject {
public:
  TExitFilter(QWidget *widget, std::function<void()> handler) : QObject(widget), FHandler(std::move(handler))
  {
    widget->installEventFilter(this);
  }

protected:
  bool eventFilter(QObject *watched, QEvent *event) override
  {
    if (event->type() == QEvent::FocusOut) {
      const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
      if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
        QMetaObject::invokeMethod(
            this, [this] { ui::RunHandler(FHandler); }, Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
  }

private:
  std::function<void()> FHandler;
};

} // namespace

namespace marc {

bool IsEnter(const QKeyEvent *event)
{
  return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

void OnExit(QWidget *widget, std::function<void()> handler)
{
  new TExitFilter(widget, std::move(handler));
}

} // namespace marc
