/*
 * Turns a line edit's caret or selection into a marked string and back, so a test can state text
 * and caret in one literal. Mark stops at a failed assertion when the texts differ, leaving the
 * caret where it was.
 */
#include "tests/components/EditTestSupport.h"

#include <QTest>
#include <gtest/gtest.h>
#include <map>

QString Marked(const QLineEdit &edit)
{
  QString text = edit.text();
  if (edit.hasSelectedText()) {
    const int start = edit.selectionStart();
    // The closing bracket goes in first, as inserting at start would shift it: "1250" with "25"
    // selected gives "125]0", then "1[25]0".
    text.insert(start + edit.selectedText().size(), QLatin1Char(']'));
    text.insert(start, QLatin1Char('['));
  } else {
    text.insert(edit.cursorPosition(), QLatin1Char('|'));
  }
  return text;
}

void Mark(QLineEdit &edit, const QString &marked)
{
  QString text = marked;
  const int open = text.indexOf(QLatin1Char('['));
  if (open >= 0) {
    const int close = text.indexOf(QLatin1Char(']'));
    text.remove(close, 1).remove(open, 1);
    ASSERT_EQ(edit.text(), text);
    // For "1[2.5]0", open is 1 and close 5, so 5 - 1 - 1 = 3 characters are selected.
    edit.setSelection(open, close - open - 1);
  } else {
    const int caret = text.indexOf(QLatin1Char('|'));
    text.remove(caret, 1);
    ASSERT_EQ(edit.text(), text);
    edit.setCursorPosition(caret);
  }
}

void Type(QWidget *w, const std::string &key)
{
  static const std::map<std::string, Qt::Key> named{
      {"Del", Qt::Key_Delete}, {"BS", Qt::Key_Backspace}, {"Esc", Qt::Key_Escape}};
  auto it = named.find(key);
  if (key == "Ctrl+A")
    QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
  else if (it != named.end())
    QTest::keyClick(w, it->second);
  else
    QTest::keyClicks(w, QString::fromStdString(key));
}
