#include "platform/ui/PastedText.h"

#include "platform/rtl/Beep.h"
#include "platform/ui/Forms.h"
#include "platform/ui/TextLimit.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QClipboard>
#include <QComboBox>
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
#include <QPointer>
#include <QValidator>
#include <vector>

namespace ui {

namespace {

const QString guardName = QStringLiteral("quarnellPasteGuard");

// The key of a pasted character being put to an edit's filters, and the edit, while it is.
const QEvent *probedKey = nullptr;
const QWidget *probedEdit = nullptr;
// Whether the probed key went past the edit (to its parent): no filter of the edit stopped it.
bool probedKeyPassed = false;

class TPasteGuard;
TPasteGuard *guardOf(const QWidget *edit);
void watchPastes();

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

// The editable combo box whose edit it is: the box takes the keys and the context menu of its edit.
QComboBox *comboOf(const QWidget *edit)
{
  auto *combo = qobject_cast<QComboBox *>(edit->parentWidget());
  return combo && combo->lineEdit() == edit ? combo : nullptr;
}

bool isLineBreak(char32_t c)
{
  return c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

// Whether typing enters the character (a code point) into the edit. A line edit's own keys, as a
// multi-line edit's, insert a key's text that is printable, a formatting character (a joiner, a
// direction mark) or one of private use, and an input method brings in the same; a multi-line edit
// also takes its Enter and Shift+Enter as line breaks, and Tab where it types a tab. No key types a
// control character, a lone half of a surrogate pair or an unassigned code point; a line break
// (printable to Qt) is no line edit's character.
bool typingEnters(const QWidget *edit, char32_t c)
{
  if (const auto *memo = qobject_cast<const QPlainTextEdit *>(edit)) {
    if (isLineBreak(c))
      return true;
    if (c == u'\t')
      return !memo->tabChangesFocus();
  } else if (isLineBreak(c)) {
    return false;
  }
  const QChar::Category category = QChar::category(c);
  return QChar::isPrint(c) || category == QChar::Other_Format || category == QChar::Other_PrivateUse;
}

// Whether the text holds a character typing never enters into the edit; a surrogate pair is one
// character.
bool holdsUntyped(const QWidget *edit, const QString &text)
{
  for (qsizetype i = 0; i < text.size(); ++i) {
    char32_t c = text[i].unicode();
    if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      c = QChar::surrogateToUcs4(text[i], text[i + 1]);
      ++i;
    }
    if (!typingEnters(edit, c))
      return true;
  }
  return false;
}

// The rules of one edit, and the paths by which text is pasted into it. A multi-line edit gets its
// mouse, drops and context menu through its viewport, and the edit of a combo box its keys and
// context menu through the box, so the guard watches those too.
class TPasteGuard final : public QObject {
public:
  explicit TPasteGuard(QWidget *edit) : QObject(edit), FEdit(edit), FCombo(comboOf(edit))
  {
    setObjectName(guardName);
    edit->installEventFilter(this);
    if (auto *memo = qobject_cast<QPlainTextEdit *>(edit))
      memo->viewport()->installEventFilter(this);
    if (FCombo)
      FCombo->installEventFilter(this);
  }

  void Add(TRefusesCharacter rule) { FRules.push_back(std::move(rule)); }
  void TypeWith(std::function<void(const QString &)> type) { FType = std::move(type); }

  bool Takes(const QString &text) const
  {
    bool taken = false;
    RunHandler([&] {
      for (const QChar c : text)
        for (auto rule = FRules.rbegin(); rule != FRules.rend(); ++rule)
          if ((*rule)(c))
            return;
      // A character no key types, which no filter of keys tells: the paste is refused with a
      // beep, as a text the validator refuses is.
      if (holdsUntyped(FEdit, text)) {
        Beep();
        return;
      }
      // An edit that types its pastes never shows the text Qt's paste would make.
      if (!FType && validatorRefuses(text)) {
        Beep();
        return;
      }
      if (typingRefuses(text))
        return;
      taken = true;
    });
    return taken;
  }

  void PasteClipboard() const
  {
    const QString text = clipboardText(QClipboard::Clipboard);
    if (isReadOnly(FEdit) || !Takes(text))
      return;
    if (FType)
      Type(text);
    else if (auto *line = qobject_cast<QLineEdit *>(FEdit))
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
      if (static_cast<QKeyEvent *>(event)->matches(QKeySequence::Paste)) {
        const QString text = clipboardText(QClipboard::Clipboard);
        if (!Takes(text)) {
          event->accept();
          return true;
        }
        if (FType) {
          Type(text);
          event->accept();
          return true;
        }
      }
      break;
    case QEvent::ContextMenu:
      // A combo box shows its edit's menu for it (the edit itself shows none).
      if ((watched == FCombo ? FCombo : FEdit)->contextMenuPolicy() == Qt::DefaultContextMenu) {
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
          QGuiApplication::clipboard()->supportsSelection()) {
        const QString text = clipboardText(QClipboard::Selection);
        if (!Takes(text))
          return true;
        if (FType) {
          // As the edit's own paste of the selection, at the place clicked.
          static_cast<QLineEdit *>(FEdit)->deselect();
          Type(text);
          return true;
        }
      }
      break;
    default:
      break;
    }
    return false;
  }

private:
  void Type(const QString &text) const
  {
    RunHandler([&] { FType(text); });
  }

  // Whether the edit's validator refuses the text the paste would make. Qt drops such a paste
  // without a word, where a refused key is told; and a line edit that shows a text its validator
  // refuses (a value stored outside what the edit takes) would take whatever comes next, as a
  // change from one refused text to another. The length a text limit cuts to is no refusal.
  bool validatorRefuses(const QString &pasted) const
  {
    const auto *line = qobject_cast<const QLineEdit *>(FEdit);
    const QValidator *validator = line ? line->validator() : nullptr;
    if (const auto *limit = qobject_cast<const TTextLimit *>(validator))
      validator = limit->Inner();
    if (!validator)
      return false;
    QString text = line->text();
    const int start = line->hasSelectedText() ? line->selectionStart() : line->cursorPosition();
    text.replace(start, line->selectedText().size(), pasted);
    int position = start + int(pasted.size());
    return validator->validate(text, position) == QValidator::Invalid;
  }

  // Whether a filter of the edit's keys refuses one of the characters typed, whatever its kind (a
  // rule given or not, an event filter, the edit's own key handling): each printable character is
  // sent to the edit as the key that types it, the edit read-only meanwhile so that it types
  // nothing. A key that a filter stops is refused, and told as the filter tells a typed one; a key
  // that reaches the edit goes no further (its parents never see it). The edit's validator and
  // length are no filter of keys: Qt holds a paste to them.
  bool typingRefuses(const QString &text) const
  {
    // The edit of a combo or spin box is held by the items and the range of its box.
    auto *line = qobject_cast<QLineEdit *>(FEdit);
    if (!line || line->isReadOnly() || probedKey || qobject_cast<QComboBox *>(line->parentWidget()) ||
        qobject_cast<QAbstractSpinBox *>(line->parentWidget()))
      return false;
    watchPastes();
    line->setReadOnly(true);
    bool refused = false;
    for (const QChar c : text) {
      if (!c.isPrint())
        continue;
      QKeyEvent key(QEvent::KeyPress, int(c.toUpper().unicode()), Qt::NoModifier, QString(c));
      probedKey = &key;
      probedEdit = line;
      probedKeyPassed = false;
      QCoreApplication::sendEvent(line, &key);
      probedKey = nullptr;
      probedEdit = nullptr;
      // A key the edit itself took (it takes none read-only) or that went on to its parents
      // passed every filter.
      if (!probedKeyPassed && key.isAccepted()) {
        refused = true;
        break;
      }
    }
    line->setReadOnly(false);
    return refused;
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
  QComboBox *const FCombo;
  std::vector<TRefusesCharacter> FRules;
  std::function<void(const QString &)> FType;
};

TPasteGuard *guardOf(const QWidget *edit)
{
  return dynamic_cast<TPasteGuard *>(edit->findChild<QObject *>(guardName, Qt::FindDirectChildrenOnly));
}

// The edit a paste gesture is meant for: a line edit, the edit of a combo box through the box (its
// keys and context menu come there), or a multi-line edit through itself or its viewport (its
// mouse, drops and context menu come there).
QWidget *pastedEdit(QObject *watched)
{
  if (qobject_cast<QLineEdit *>(watched) || qobject_cast<QPlainTextEdit *>(watched))
    return static_cast<QWidget *>(watched);
  if (auto *combo = qobject_cast<QComboBox *>(watched))
    return combo->lineEdit();
  auto *widget = qobject_cast<QWidget *>(watched);
  auto *memo = widget ? qobject_cast<QPlainTextEdit *>(widget->parentWidget()) : nullptr;
  return memo && memo->viewport() == widget ? memo : nullptr;
}

// Every edit of the program is held to what typing takes, whether or not a rule was given for it:
// before the first paste into an edit reaches it, the edit gets its guard, which then asks the
// edit's key filters themselves about the pasted characters. And a probed key stops where it left
// the edit.
class TPasteWatcher final : public QObject {
public:
  using QObject::QObject;

  bool eventFilter(QObject *watched, QEvent *event) override
  {
    if (probedKey && event == probedKey) {
      if (watched == probedEdit)
        return false;
      probedKeyPassed = true;
      return true;
    }
    switch (event->type()) {
    case QEvent::KeyPress:
      if (!static_cast<QKeyEvent *>(event)->matches(QKeySequence::Paste))
        return false;
      break;
    case QEvent::ContextMenu:
    case QEvent::Drop:
    case QEvent::MouseButtonRelease:
      break;
    default:
      return false;
    }
    if (QWidget *edit = pastedEdit(watched); edit && !guardOf(edit))
      new TPasteGuard(edit);
    return false;
  }
};

void watchPastes()
{
  static QPointer<TPasteWatcher> watcher;
  if (watcher || !QCoreApplication::instance())
    return;
  watcher = new TPasteWatcher(QCoreApplication::instance());
  QCoreApplication::instance()->installEventFilter(watcher);
}

} // namespace

void HoldEveryPaste()
{
  watchPastes();
}

bool IsPastedKey(const QEvent *event)
{
  return event && event == probedKey;
}

void HoldPastes(QWidget *edit, TRefusesCharacter refuses)
{
  if (!qobject_cast<QLineEdit *>(edit) && !qobject_cast<QPlainTextEdit *>(edit))
    return;
  watchPastes();
  TPasteGuard *guard = guardOf(edit);
  if (!guard)
    guard = new TPasteGuard(edit);
  guard->Add(std::move(refuses));
}

void RefusePastedLineBreaks(QWidget *memo)
{
  HoldPastes(memo, [](QChar c) { return isLineBreak(c.unicode()); });
}

namespace {

// The edit's guard; one made for an edit without rules, whose filters of its keys are asked.
TPasteGuard *guardMade(QWidget *edit)
{
  if (!qobject_cast<QLineEdit *>(edit) && !qobject_cast<QPlainTextEdit *>(edit))
    return nullptr;
  watchPastes();
  TPasteGuard *guard = guardOf(edit);
  return guard ? guard : new TPasteGuard(edit);
}

} // namespace

bool TakesPaste(QWidget *edit, const QString &text)
{
  const TPasteGuard *guard = guardMade(edit);
  return !guard || guard->Takes(text);
}

void Paste(QLineEdit *edit)
{
  guardMade(edit)->PasteClipboard();
}

void TypePastes(QLineEdit *edit, std::function<void(const QString &text)> type)
{
  edit->setAcceptDrops(false);
  guardMade(edit)->TypeWith(std::move(type));
}

} // namespace ui
