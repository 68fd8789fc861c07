// A paste is held to what typing allows, in every edit of every dialog the trees open: a character
// that an edit refuses typed (a filter of its keys, its validator, the numeric and currency edits'
// own keys) it refuses pasted too, alone or within a longer text, whichever way it is pasted
// (Ctrl+V, Shift+Insert, the context menu, a drop), and the refusal is told as the typed one is
// (its messages; a beep where typing beeps). The edits are those a person can type into on each
// page of the dialog as it opens; the characters a sign, letters, separators and symbols, each
// typed and pasted behind a digit and pasted alone, over the edit's whole text. A sign, a signed
// digit and a number of twenty digits pasted over the whole text show what typing them shows, or
// are refused. And no edit, the edits of combo and spin boxes included, takes a pasted character
// no key types: control characters and a lone half of a surrogate pair amid text, a line break or a
// tab into a line edit, a line break into a memo whose Enter starts no line, a tab into one whose
// Tab types none (Enter is typed with the dialog's buttons disabled, as it may press one).
// Left out: the signs, letters and symbols in the edits of combo and spin boxes, whose items and
// ranges bound them; the context menu of a spin box, which runs a loop of its own; the editors of
// list and grid cells, which open on a cell (their blocks' own tests hold them).
#include "tests/support/dialogs/EveryDialog.h"
#include "tests/support/ui/Pasting.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <QAbstractButton>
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

bool inBox(const QWidget *edit)
{
  return qobject_cast<const QComboBox *>(edit->parentWidget()) ||
         qobject_cast<const QAbstractSpinBox *>(edit->parentWidget());
}

// The line edits and memos a person can type into; with `boxes` the edits of combo and spin boxes
// too.
std::vector<QWidget *> typedEdits(TForm &form, bool boxes)
{
  std::vector<QWidget *> edits;
  for (QLineEdit *edit : form.findChildren<QLineEdit *>())
    if (reachable(edit, form) && edit->isEnabled() && !edit->isReadOnly() &&
        edit->echoMode() == QLineEdit::Normal && (boxes || !inBox(edit)))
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

// A text pasted that no key types into the edit, what of it shows that the edit took some, and
// whether it is pasted each way or by Ctrl+V alone (the ways differ in how they reach an edit, not
// in what they hold it to).
struct TUntyped {
  const char *Name;
  QString Text;
  bool (*Stray)(QChar c);
  bool EachWay;
};

bool isLineBreak(QChar c)
{
  return c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

const TUntyped controls = {"control characters and a lone surrogate",
                           QStringLiteral("Q") + QChar(0) + QChar(1) + QChar(0xD800) + QStringLiteral("Z7"),
                           [](QChar c) { return c == QChar(0) || c == QChar(1) || c.isSurrogate(); }, true};
const TUntyped lineBreak = {"a line break", QStringLiteral("Q\r\nZ7"), isLineBreak, false};
const TUntyped tab = {"a tab", QStringLiteral("Q\tZ7"), [](QChar c) { return c == u'\t'; }, false};

qsizetype strays(const QString &text, const TUntyped &untyped)
{
  return std::count_if(text.begin(), text.end(), untyped.Stray);
}

// The texts pasted over an edit's whole text that show what typing shows: a sign, a signed digit and
// a number of twenty digits, which a currency edit types as its amount.
const QString typedTexts[] = {QStringLiteral("-"), QStringLiteral("-5"),
                              QStringLiteral("12345678901234567890")};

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
  // The typed texts typed and pasted over the edit's whole text.
  void checkTypedTexts(const QString &dialog, QLineEdit *edit);
  // The texts no key types pasted into the edit (the control characters each way, a line break and
  // a tab by Ctrl+V): none is taken where typing does not enter it.
  void checkUntyped(const QString &dialog, TForm &form, QWidget *edit);
};

void PastedAsTypedTest::checkTypedTexts(const QString &dialog, QLineEdit *edit)
{
  const QString shown = edit->text();
  const QString name = dialog + QLatin1Char('.') + edit->objectName();
  for (const QString &text : typedTexts) {
    restore(edit, shown);
    type(edit, text);
    const QString typed = edit->text();
    // Each way of pasting reaches the same place (the blocks' own tests take each); Shift+Insert
    // stands for them.
    restore(edit, shown);
    testsupport::PasteInto(edit, text, TPasteWay::ShiftInsert);
    const QString pasted = edit->text();
    if (pasted != typed && pasted != shown)
      ADD_FAILURE() << name.toStdString() << ": \"" << text.toStdString() << "\" pasted shows \""
                    << pasted.toStdString() << "\", typed \"" << typed.toStdString() << "\"";
  }
  restore(edit, shown);
}

// Whether Enter typed into the memo starts a line. The dialog's buttons are disabled meanwhile: Enter
// may press one (the default button, or one the memo's own key filter clicks).
bool enterStartsLine(TForm &form, QPlainTextEdit *memo, const QString &shown)
{
  std::vector<QAbstractButton *> disabled;
  for (QAbstractButton *button : form.findChildren<QAbstractButton *>())
    if (button->isEnabled()) {
      button->setEnabled(false);
      disabled.push_back(button);
    }
  restore(memo, shown);
  memo->moveCursor(QTextCursor::End);
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
  QApplication::sendEvent(memo, &press);
  const bool starts = strays(memo->toPlainText(), lineBreak) > strays(shown, lineBreak);
  for (QAbstractButton *button : disabled)
    button->setEnabled(true);
  return starts;
}

// Whether Tab typed into the memo types a tab.
bool tabTypesTab(QPlainTextEdit *memo, const QString &shown)
{
  restore(memo, shown);
  memo->moveCursor(QTextCursor::End);
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
  QApplication::sendEvent(memo, &press);
  return strays(memo->toPlainText(), tab) > strays(shown, tab);
}

void PastedAsTypedTest::checkUntyped(const QString &dialog, TForm &form, QWidget *edit)
{
  const QString shown = textOf(edit);
  const QString name =
      dialog + QLatin1Char('.') +
      (inBox(edit) ? edit->parentWidget()->objectName() + QStringLiteral("'s edit") : edit->objectName());
  auto *memo = qobject_cast<QPlainTextEdit *>(edit);
  const bool spinBox = qobject_cast<QAbstractSpinBox *>(edit->parentWidget());
  for (const TUntyped *untyped : {&controls, &lineBreak, &tab}) {
    QStringList ways;
    QString taken;
    for (const TPasteWay way : testsupport::PasteWays) {
      if ((spinBox && way == TPasteWay::ContextMenu) || (!untyped->EachWay && way != TPasteWay::CtrlV))
        continue;
      restore(edit, shown);
      testsupport::PasteInto(edit, untyped->Text, way);
      if (strays(textOf(edit), *untyped) > strays(shown, *untyped)) {
        ways << QString::fromLatin1(testsupport::NameOf(way));
        taken = textOf(edit);
      }
    }
    if (ways.isEmpty())
      continue;
    // A memo takes what its keys type.
    if (memo && ((untyped == &lineBreak && enterStartsLine(form, memo, shown)) ||
                 (untyped == &tab && tabTypesTab(memo, shown))))
      continue;
    ADD_FAILURE() << name.toStdString() << " takes " << untyped->Name << " pasted by "
                  << ways.join(QStringLiteral(", ")).toStdString() << ": \"" << taken.toStdString() << "\"";
  }
  restore(edit, shown);
}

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
      for (QWidget *edit : typedEdits(form, false)) {
        checkEdit(dialog, edit);
        if (auto *line = qobject_cast<QLineEdit *>(edit))
          checkTypedTexts(dialog, line);
      }
      for (QWidget *edit : typedEdits(form, true))
        checkUntyped(dialog, form, edit);
      Scripted().AnswerUnscriptedMessages(testsupport::LeaveUnsaved);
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
