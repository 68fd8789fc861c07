/*
 * Finds keys that an edit in a dialog loses, by pressing them and looking at what comes of it.
 * Editing keys are run both in the edit and in a plain Qt edit from the same text, caret and
 * clipboard, and the two end states are compared. Keys meant for the dialog have no such twin: Tab
 * is judged by the focus leaving the edit, Enter and Escape by an event filter on the form. The
 * checks overwrite the edit's text and the clipboard; the text is put back while the form is
 * visible, the clipboard is not.
 */
#include "tests/support/ui/EditingKeys.h"

#include "platform/ui/DialogChrome.h"
#include "platform/ui/Forms.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextCursor>
#include <algorithm>
#include <vector>

namespace testsupport {

namespace {

// What an edit shows, and what it put on the clipboard.
struct TEdited {
  QString Text;
  int Cursor = 0;
  QString Selected;
  QString Clipboard;
  bool operator==(const TEdited &) const = default;
};

QString describe(const TEdited &edited)
{
  return QStringLiteral("\"%1\" caret at %2, \"%3\" selected, \"%4\" copied")
      .arg(edited.Text)
      .arg(edited.Cursor)
      .arg(edited.Selected, edited.Clipboard);
}

// The edit must be a QLineEdit or a QPlainTextEdit: whatever is not the first is cast to the
// second unchecked.
TEdited editedIn(QWidget *edit)
{
  const QString copied = QApplication::clipboard()->text();
  if (auto *line = qobject_cast<QLineEdit *>(edit))
    return {line->text(), line->cursorPosition(), line->selectedText(), copied};
  const QTextCursor cursor = static_cast<QPlainTextEdit *>(edit)->textCursor();
  return {static_cast<QPlainTextEdit *>(edit)->toPlainText(), cursor.position(), cursor.selectedText(),
          copied};
}

// Puts the text into the edit as the program shows a text (no undo before it), the caret at `at`
// (-1: its end) or the whole text selected.
void showIn(QWidget *edit, const QString &text, int at, bool selectAll)
{
  if (auto *line = qobject_cast<QLineEdit *>(edit)) {
    // setText also clears the undo history, so a later Ctrl+Z can only undo what the run itself
    // did.
    line->setText(text);
    line->setCursorPosition(at < 0 ? int(text.size()) : at);
    if (selectAll)
      line->selectAll();
    return;
  }
  auto *memo = static_cast<QPlainTextEdit *>(edit);
  memo->setPlainText(text);
  // textCursor() answers a copy; the moves on it show only once setTextCursor hands it back.
  QTextCursor cursor = memo->textCursor();
  cursor.setPosition(at < 0 ? int(text.size()) : at);
  if (selectAll)
    cursor.select(QTextCursor::Document);
  memo->setTextCursor(cursor);
}

// A text the edit takes as typed, of two characters, "" when it takes none of those tried.
QString typedText(QWidget *edit)
{
  // The text must come out exactly as typed: an edit that turns letters into capitals fails "ab"
  // but passes "A1", one that takes only digits passes "12". The last try stays in the edit, so
  // the caller has to restore it.
  for (const QString &text : {QStringLiteral("12"), QStringLiteral("ab"), QStringLiteral("A1")}) {
    showIn(edit, QString(), 0, false);
    QTest::keyClicks(edit, text);
    if (editedIn(edit).Text == text)
      return text;
  }
  return {};
}

// Keys pressed in turn from a text shown with the caret at a place (or the whole selected) and a
// text on the clipboard.
struct TKeyRun {
  const char *Name;
  std::vector<QKeyCombination> Keys;
  int At;
  bool SelectAll;
  // The edit starts empty and the text lies on the clipboard instead, as a paste needs it.
  bool Emptied;
};

// Each start leaves the key something to change: with "12", Home goes from caret 2 to 0 and Left
// from 2 to 1. Undo and redo first cut the whole text to have a step to work on.
const TKeyRun editingRuns[] = {
    {"Home", {Qt::Key_Home}, -1, false, false},
    {"End", {Qt::Key_End}, 0, false, false},
    {"Left", {Qt::Key_Left}, -1, false, false},
    {"Right", {Qt::Key_Right}, 0, false, false},
    {"Backspace", {Qt::Key_Backspace}, -1, false, false},
    {"Delete", {Qt::Key_Delete}, 0, false, false},
    {"Ctrl+A", {Qt::CTRL | Qt::Key_A}, 1, false, false},
    {"Ctrl+C", {Qt::CTRL | Qt::Key_C}, 0, true, false},
    {"Ctrl+X", {Qt::CTRL | Qt::Key_X}, 0, true, false},
    {"Ctrl+V", {Qt::CTRL | Qt::Key_V}, 0, false, true},
    {"Ctrl+Z", {Qt::CTRL | Qt::Key_X, Qt::CTRL | Qt::Key_Z}, 0, true, false},
    {"Ctrl+Y", {Qt::CTRL | Qt::Key_X, Qt::CTRL | Qt::Key_Z, Qt::CTRL | Qt::Key_Y}, 0, true, false},
};

TEdited runKeys(QWidget *edit, const TKeyRun &run, const QString &text)
{
  // The word differs from the texts tried, so a copy that did not happen shows: Ctrl+C on "12"
  // must leave "12" here, not "clipboard".
  QApplication::clipboard()->setText(run.Emptied ? text : QStringLiteral("clipboard"));
  showIn(edit, run.Emptied ? QString() : text, run.At, run.SelectAll);
  for (const QKeyCombination key : run.Keys)
    QTest::keyClick(edit, key.key(), key.keyboardModifiers());
  return editedIn(edit);
}

// Records the keys that reach the dialog from the edits, and keeps them there.
class TDialogKeys final : public QObject {
public:
  explicit TDialogKeys(TForm &form) : FForm(form) { form.installEventFilter(this); }
  QList<int> Reached;

protected:
  bool eventFilter(QObject *watched, QEvent *event) override
  {
    // A key press the edit does not accept is passed on by Qt to its parents, and so comes to the
    // form. Returning true ends it here, so Enter or Escape cannot close the dialog during the
    // check.
    if (watched != &FForm || event->type() != QEvent::KeyPress)
      return false;
    Reached << static_cast<QKeyEvent *>(event)->key();
    return true;
  }

private:
  TForm &FForm;
};

} // namespace

QStringList EditingKeyFaults(QWidget *edit, TForm &form)
{
  QStringList faults;
  const QString name =
      QString::fromLatin1(edit->metaObject()->className()) + QLatin1Char('/') + edit->objectName();
  // Read before typedText, which overwrites the edit.
  const QString shown = editedIn(edit).Text;
  const QList<QKeyCombination> bound = ui::BoundKeys(edit);
  const QString text = typedText(edit);
  auto *memo = qobject_cast<QPlainTextEdit *>(edit);
  QLineEdit plainLine;
  QPlainTextEdit plainMemo;
  // The plain memo must treat Tab as the edit does, or the Tab run would compare a typed tab with
  // a focus move.
  plainMemo.setTabChangesFocus(memo && memo->tabChangesFocus());
  QWidget *plain = memo ? static_cast<QWidget *>(&plainMemo) : &plainLine;
  std::vector<TKeyRun> runs(std::begin(editingRuns), std::end(editingRuns));
  if (memo && !memo->tabChangesFocus())
    runs.push_back({"Tab", {Qt::Key_Tab}, -1, false, false});
  // Without a text the edit takes there is nothing to compare, and only the dialog's keys are
  // checked.
  for (const TKeyRun &run : text.isEmpty() ? std::vector<TKeyRun>() : runs) {
    // One bound key drops the whole run: a bound Ctrl+Z also leaves out the Ctrl+Y run, which
    // presses it on the way.
    if (std::any_of(run.Keys.begin(), run.Keys.end(),
                    [&](QKeyCombination key) { return bound.contains(key); }))
      continue;
    const TEdited expected = runKeys(plain, run, text);
    const TEdited got = runKeys(edit, run, text);
    if (got != expected)
      faults << QStringLiteral("%1 in %2 leaves %3 where a plain edit leaves %4")
                    .arg(QLatin1String(run.Name), name, describe(got), describe(expected));
  }
  // The dialog's keys, from the text as shown.
  showIn(edit, shown, -1, false);
  // The remaining checks need the focus; an edit that cannot get it ends here, its text already
  // restored.
  edit->setFocus(Qt::OtherFocusReason);
  if (!edit->hasFocus())
    return faults;
  const bool tabsOn = !memo || memo->tabChangesFocus();
  for (const QKeyCombination key :
       {QKeyCombination(Qt::Key_Tab), QKeyCombination(Qt::SHIFT | Qt::Key_Backtab)}) {
    // Visibility is asked before each key, since the one before may have closed the form.
    if (!tabsOn || bound.contains(key) || !form.isVisible())
      continue;
    showIn(edit, shown, -1, false);
    edit->setFocus(Qt::OtherFocusReason);
    bool left = false;
    // Watching the change, not the focus afterwards, also counts a move that a handler turns back
    // to the edit. The lambda writes to a local, hence the disconnect right after the key.
    const QMetaObject::Connection leaving = QObject::connect(
        qApp, &QApplication::focusChanged, edit, [&left, edit](QWidget *old) { left = left || old == edit; });
    QTest::keyClick(edit, key.key(), key.keyboardModifiers());
    QObject::disconnect(leaving);
    if (!left && form.isVisible())
      faults << QStringLiteral("%1 in %2 leaves the focus there").arg(QKeySequence(key).toString(), name);
  }
  for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
    if (bound.contains(QKeyCombination(key)) || !form.isVisible())
      continue;
    showIn(edit, shown, -1, false);
    edit->setFocus(Qt::OtherFocusReason);
    // A new filter for each key starts with an empty list, and its destruction takes it off the
    // form.
    TDialogKeys dialogKeys(form);
    QTest::keyClick(edit, key);
    // Enter may stay in a memo if it changed the text, as "ab" becoming two lines; Escape gets no
    // such allowance.
    const bool lineStarted = memo && key != Qt::Key_Escape && editedIn(edit).Text != shown;
    if (!dialogKeys.Reached.contains(key) && !lineStarted)
      faults << QStringLiteral("%1 in %2 reaches neither the edit nor the dialog")
                    .arg(QKeySequence(key).toString(), name);
  }
  if (form.isVisible())
    showIn(edit, shown, -1, false);
  return faults;
}

} // namespace testsupport
