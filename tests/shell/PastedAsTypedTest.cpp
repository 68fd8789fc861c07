// A paste is held to what typing allows, in every edit of every dialog the trees open: a character
// that an edit refuses typed (a filter of its keys, its validator, the numeric and currency edits'
// own keys) it refuses pasted too, alone or within a longer text, whichever way it is pasted
// (Ctrl+V, Shift+Insert, the context menu, a drop), and the refusal is told as the typed one is
// (its messages; a beep where typing beeps). The edits are those a person can type into on each
// page of the dialog as it opens; the characters a sign, letters, separators and symbols, each
// typed and pasted behind a digit and pasted alone, over the edit's whole text.
// Left out: the edits of combo and spin boxes, whose items and ranges bound them; the editors of
// list and grid cells, which open on a cell (their blocks' own tests hold them); line breaks and
// other characters no key types into a line edit.
#include "tests/support/dialogs/EveryDialog.h"
#include "tests/support/ui/Pasting.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTabWidget>
#include <map>

namespace {

using testsupport::Scripted;
using testsupport::TPasteWay;

const QString probes[] = {QStringLiteral("-"), QStringLiteral("+"), QStringLiteral("a"), QStringLiteral("Z"),
                          QStringLiteral("."), QStringLiteral(","), QStringLiteral("*"), QStringLiteral("#"),
                          QStringLiteral("/"), QString(QChar(0xE9))};

// Shown, or on a page a page control would bring to the front.
bool reachable(const QWidget *widget, const TForm &form)
{
  for (const QWidget *w = widget; w && w != &form; w = w->parentWidget())
    if (w->isHidden() && !qobject_cast<const QStackedWidget *>(w->parentWidget()))
      return false;
  return true;
}

// The line edits and memos a person can type into.
std::vector<QWidget *> typedEdits(TForm &form)
{
  std::vector<QWidget *> edits;
  for (QLineEdit *edit : form.findChildren<QLineEdit *>())
    if (reachable(edit, form) && edit->isEnabled() && !edit->isReadOnly() && edit->echoMode() == QLineEdit::Normal &&
        !qobject_cast<QComboBox *>(edit->parentWidget()) && !qobject_cast<QAbstractSpinBox *>(edit->parentWidget()))
      edits.push_back(edit);
  for (QPlainTextEdit *memo : form.findChildren<QPlainTextEdit *>())
    if (reachable(memo, form) && memo->isEnabled() && !memo->isReadOnly())
      edits.push_back(memo);
  return edits;
}

QString textOf(const QWidget *edit)
{
  if (const auto *line = qobject_cast<const QLineEdit *>(edit))
    return line->text();
  return static_cast<const QPlainTextEdit *>(edit)->toPlainText();
}

// The edit as it was shown, all of it selected, and nothing told yet. A key that types nothing
// comes first, as between two entries a person makes: it ends what a filter keeps of the keys
// before it (a refused fraction).
void restore(QWidget *edit, const QString &shown)
{
  QKeyEvent home(QEvent::KeyPress, Qt::Key_Home, Qt::NoModifier);
  QApplication::sendEvent(edit, &home);
  if (auto *line = qobject_cast<QLineEdit *>(edit)) {
    line->setText(shown);
    line->selectAll();
  } else {
    auto *memo = static_cast<QPlainTextEdit *>(edit);
    memo->setPlainText(shown);
    memo->selectAll();
  }
  Scripted().ClearRequests();
}

void type(QWidget *edit, const QString &text)
{
  for (const QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, int(c.toUpper().unicode()), Qt::NoModifier, QString(c));
    QApplication::sendEvent(edit, &press);
    QKeyEvent release(QEvent::KeyRelease, int(c.toUpper().unicode()), Qt::NoModifier, QString(c));
    QApplication::sendEvent(edit, &release);
  }
}

struct TTold {
  QStringList Messages;
  int Beeps = 0;
};

TTold told()
{
  return {Scripted().Messages(), Scripted().Beeps()};
}

class PastedAsTypedTest
    : public TEveryDialogTest,
      public testing::WithParamInterface<std::pair<std::string, std::vector<std::string>>> {
protected:
  // The pastes that each way brought in where typing takes the character: the sweep pastes for real.
  std::map<TPasteWay, int> FTaken;
  int FEdits = 0;

  // Each probe typed into the edit and, where typing refuses it, pasted each way, alone and behind
  // a digit.
  void checkEdit(const QString &dialog, QWidget *edit);
};

void PastedAsTypedTest::checkEdit(const QString &dialog, QWidget *edit)
{
  ++FEdits;
  const QString shown = textOf(edit);
  const QString name = dialog + QLatin1Char('.') + edit->objectName();
  // Each probe is typed alone, behind a nine (which every edit that takes digits takes; a phone
  // format takes no other) and before one: a character that has a place only after a digit (a
  // point) or before one (a sign) is judged in its place.
  for (const QString &probe : probes) {
    const QString typedText = QStringLiteral("9") + probe;
    const QStringList texts = {probe, typedText, probe + QStringLiteral("9")};
    QString typed;
    TTold typedTold;
    bool typingTakes = false;
    for (const QString &text : texts) {
      restore(edit, shown);
      type(edit, text);
      const QString result = textOf(edit);
      if (text == probe)
        typedTold = told();
      if (text == typedText)
        typed = result;
      if (result.contains(probe) && (result != shown || !shown.contains(probe))) {
        typingTakes = true;
        break;
      }
    }
    if (typingTakes) {
      // Typing takes it: so does a paste, or the harness pastes nothing.
      for (const TPasteWay way : testsupport::PasteWays) {
        restore(edit, shown);
        testsupport::PasteInto(edit, QStringLiteral("9"), way);
        if (textOf(edit) != shown)
          ++FTaken[way];
      }
      continue;
    }
    for (const QString &pasted : texts) {
      for (const TPasteWay way : testsupport::PasteWays) {
        restore(edit, shown);
        testsupport::PasteInto(edit, pasted, way);
        const TTold pastedTold = told();
        const QString result = textOf(edit);
        if (result != shown && result.contains(probe)) {
          ADD_FAILURE() << name.toStdString() << " refuses \"" << probe.toStdString() << "\" typed (\""
                        << typedText.toStdString() << "\" leaves \"" << typed.toStdString() << "\") but takes \""
                        << pasted.toStdString() << "\" pasted by " << testsupport::NameOf(way) << ": \""
                        << result.toStdString() << "\"";
          continue;
        }
        // A way may paste nothing where a filter takes its keys (Ctrl+V types a character) or the
        // edit takes no drops; Shift+Insert always reaches the edit's paste. The character pasted
        // alone is refused as it is typed alone.
        if (way != TPasteWay::ShiftInsert || pasted != probe)
          continue;
        if (pastedTold.Messages != typedTold.Messages)
          ADD_FAILURE() << name.toStdString() << ": \"" << pasted.toStdString() << "\" pasted told \""
                        << pastedTold.Messages.join(" / ").toStdString() << "\", typed \""
                        << typedTold.Messages.join(" / ").toStdString() << "\"";
        if (typedTold.Beeps > 0 && pastedTold.Beeps == 0 && pastedTold.Messages.isEmpty())
          ADD_FAILURE() << name.toStdString() << ": \"" << pasted.toStdString()
                        << "\" pasted was refused without the beep typing gives";
      }
    }
  }
  restore(edit, shown);
}

TEST_P(PastedAsTypedTest, EveryEditRefusesPastedWhatItRefusesTyped)
{
  forEachFreshNode(GetParam().second, [&](const QString &key, const QString &id) {
    // A question (keep the changes?) is answered No: the check stores nothing.
    Scripted().AnswerUnscriptedMessages(
        [](const testsupport::Request &request) { return (request.buttons & mbNo) ? mrNo : mrOk; });
    Scripted().AnswerUnscriptedModals([](TForm &form) { form.SetModalResult(mrCancel); });
    const bool opened = openNode(key, id, [&](TForm &form) {
      const QString dialog = QString::fromLatin1(form.metaObject()->className());
      // A page binds its controls when it is first shown.
      for (QTabWidget *tabs : form.findChildren<QTabWidget *>())
        for (int page = 0; page < tabs->count(); ++page)
          if (tabs->isTabEnabled(page))
            tabs->setCurrentIndex(page);
      for (QWidget *edit : typedEdits(form))
        checkEdit(dialog, edit);
      if (form.isVisible())
        form.Close();
    });
    EXPECT_TRUE(opened) << "the node opened no dialog";
    Scripted().EndTest();
  });
  if (FEdits > 0) {
    for (const TPasteWay way : testsupport::PasteWays)
      EXPECT_GT(FTaken[way], 0) << testsupport::NameOf(way) << " pasted nothing";
  }
}

INSTANTIATE_TEST_SUITE_P(BuiltDialogs, PastedAsTypedTest, testing::ValuesIn(testsupport::BuiltDialogKeysByTree()),
                         [](const auto &info) { return info.param.first; });

} // namespace
