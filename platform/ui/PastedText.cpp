#include "platform/ui/PastedText.h"

#include "platform/rtl/Beep.h"
#include "platform/ui/Forms.h"
#include "platform/ui/TextLimit.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QValidator>
#include <vector>

namespace ui {

namespace {

const QString guardName = QStringLiteral("quarnellPasteGuard");

bool isReadOnly(const QWidget *edit)
{
  if (const auto *line = qobject_cast<const QLineEdit *>(edit))
    return line->isReadOnly();
  const auto *memo = qobject_cast<const QPlainTextEdit *>(edit);
  return !memo || memo->isReadOnly();
}

QString clipboardText(QClipboard::Mode mode)
{
  return QGuiApplication::clipboard()->text(mode);
}

// The rules of one edit, and the paths by which text is pasted into it. A multi-line edit gets its
// mouse, drops and context menu through its viewport, so the guard watches that too.
class TPasteGuard final : public QObject {
public:
  explicit TPasteGuard(QWidget *edit) : QObject(edit), FEdit(edit)
  {
    setObjectName(guardName);
    edit->installEventFilter(this);
    if (auto *memo = qobject_cast<QPlainTextEdit *>(edit))
      memo->viewport()->installEventFilter(this);
  }

  void Add(TRefusesCharacter rule) { FRules.push_back(std::move(rule)); }

  bool Takes(const QString &text) const
  {
    bool taken = false;
    RunHandler([&] {
      for (const QChar c : text)
        for (auto rule = FRules.rbegin(); rule != FRules.rend(); ++rule)
          if ((*rule)(c))
            return;
      if (validatorRefuses(text)) {
        Beep();
        return;
      }
      taken = true;
    });
    return taken;
  }

  void PasteClipboard() const
  {
    if (isReadOnly(FEdit) || !Takes(clipboardText(QClipboard::Clipboard)))
      return;
    if (auto *line = qobject_cast<QLineEdit *>(FEdit))
      line->paste();
    else if (auto *memo = qobject_cast<QPlainTextEdit *>(FEdit))
      memo->paste();
  }

protected:
  bool eventFilter(QObject *watched, QEvent *event) override
  {
    if (isReadOnly(FEdit))
      return false;
    switch (event->type()) {
    case QEvent::KeyPress:
      if (static_cast<QKeyEvent *>(event)->matches(QKeySequence::Paste) &&
          !Takes(clipboardText(QClipboard::Clipboard))) {
        event->accept();
        return true;
      }
      break;
    case QEvent::ContextMenu:
      if (FEdit->contextMenuPolicy() == Qt::DefaultContextMenu) {
        showMenu(watched, static_cast<QContextMenuEvent *>(event));
        return true;
      }
      break;
    case QEvent::Drop: {
      auto *drop = static_cast<QDropEvent *>(event);
      if (drop->mimeData()->hasText() && !Takes(drop->mimeData()->text())) {
        drop->setDropAction(Qt::IgnoreAction);
        drop->ignore();
        // The edit stops showing where the text would have gone.
        QDragLeaveEvent leave;
        QCoreApplication::sendEvent(watched, &leave);
        return true;
      }
      break;
    }
    case QEvent::MouseButtonRelease:
      // Where the platform keeps a selection, the middle button pastes it.
      if (static_cast<QMouseEvent *>(event)->button() == Qt::MiddleButton &&
          QGuiApplication::clipboard()->supportsSelection() && !Takes(clipboardText(QClipboard::Selection)))
        return true;
      break;
    default:
      break;
    }
    return false;
  }

private:
  // A line edit that shows a text its validator refuses (a value stored outside what the edit
  // takes) takes whatever comes next, as a change from one refused text to another: a paste over
  // such a text is held to the validator here, as the keys are once the first one made the text
  // one the validator takes. The length a text limit cuts to is no refusal.
  bool validatorRefuses(const QString &pasted) const
  {
    const auto *line = qobject_cast<const QLineEdit *>(FEdit);
    const QValidator *validator = line ? line->validator() : nullptr;
    if (const auto *limit = qobject_cast<const TTextLimit *>(validator))
      validator = limit->Inner();
    if (!validator)
      return false;
    QString text = line->text();
    int position = line->cursorPosition();
    if (validator->validate(text, position) != QValidator::Invalid)
      return false;
    text = line->text();
    const int start = line->hasSelectedText() ? line->selectionStart() : line->cursorPosition();
    text.replace(start, line->selectedText().size(), pasted);
    position = start + int(pasted.size());
    return validator->validate(text, position) == QValidator::Invalid;
  }

  // The edit's own context menu, shown as the edit shows it, whose Paste is held to the rules.
  void showMenu(QObject *watched, const QContextMenuEvent *event)
  {
    QMenu *menu = nullptr;
    QObject *pastes = nullptr;
    QString pasteText;
    if (auto *line = qobject_cast<QLineEdit *>(FEdit)) {
      menu = line->createStandardContextMenu();
      pastes = line;
      pasteText = QCoreApplication::translate("QLineEdit", "&Paste");
    } else if (auto *memo = qobject_cast<QPlainTextEdit *>(FEdit)) {
      QPoint at = event->pos();
      if (watched == memo)
        at = memo->viewport()->mapFrom(memo, at);
      menu = memo->createStandardContextMenu(at);
      // The text control inside the edit runs its menu.
      for (QObject *child : memo->children())
        if (child->inherits("QWidgetTextControl"))
          pastes = child;
      pasteText = QCoreApplication::translate("QWidgetTextControl", "&Paste");
    }
    if (!menu)
      return;
    for (QAction *action : menu->actions())
      if (action->objectName() == QLatin1String("edit-paste") || action->text().section(u'\t', 0, 0) == pasteText) {
        QObject::disconnect(action, nullptr, pastes, nullptr);
        connect(action, &QAction::triggered, this, [this] { PasteClipboard(); });
      }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
  }

  QWidget *const FEdit;
  std::vector<TRefusesCharacter> FRules;
};

TPasteGuard *guardOf(const QWidget *edit)
{
  return dynamic_cast<TPasteGuard *>(edit->findChild<QObject *>(guardName, Qt::FindDirectChildrenOnly));
}

} // namespace

void HoldPastes(QWidget *edit, TRefusesCharacter refuses)
{
  if (!qobject_cast<QLineEdit *>(edit) && !qobject_cast<QPlainTextEdit *>(edit))
    return;
  TPasteGuard *guard = guardOf(edit);
  if (!guard)
    guard = new TPasteGuard(edit);
  guard->Add(std::move(refuses));
}

void RefusePastedLineBreaks(QWidget *memo)
{
  HoldPastes(memo, [](QChar c) {
    return c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator || c == QChar::LineSeparator;
  });
}

bool TakesPaste(QWidget *edit, const QString &text)
{
  const TPasteGuard *guard = guardOf(edit);
  return !guard || guard->Takes(text);
}

void Paste(QLineEdit *edit)
{
  if (const TPasteGuard *guard = guardOf(edit))
    guard->PasteClipboard();
  else
    edit->paste();
}

} // namespace ui
