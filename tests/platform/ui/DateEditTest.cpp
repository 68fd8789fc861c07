/*
 * Types and clicks into the time and date edits as a user would and checks the value that results.
 * ReadTypedDate and TypedDateForms are tested without a widget; both go by the global
 * FormatSettings, which one test changes and must put back. In the window test a typed text is
 * taken on Return or when the focus leaves, and then ends either in dateChanged or in a message.
 * That message is answered by Scripted(), so the answer has to be queued before the focus moves.
 */
#include "platform/ui/DateEdit.h"
#include "platform/rtl/SysUtils.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <optional>

using testsupport::Scripted;

namespace {

// A click into a time edit's hours selects them: the hour and minute then typed are the time, in
// each form the tool shows a time in; a click into the minutes replaces the minutes alone.
TEST(TimeEdit, DigitsTypedAfterAClickReplaceThePartClickedAndGoOnIntoTheNext)
{
  // In the first rows "11" fills the hours and "45" runs on into the minutes. A time shown in the
  // afternoon stays there: 21:00 reads as 9 PM, so 1145 gives 23:45. The last row clicks after
  // "07:2", inside the minutes, and only 20 becomes 35.
  struct Case {
    const char *format;
    QTime shown;
    int clickAfter; // characters before the point clicked
    const char *typed;
    QTime time;
  } cases[] = {
      {"HH:mm", QTime(0, 0), 1, "1145", QTime(11, 45)},
      {"hh:mm:ss", QTime(9, 0), 1, "1145", QTime(11, 45)},
      {"h:mm:ss AP", QTime(21, 0), 1, "1145", QTime(23, 45)},
      {"h:mm:ss AP", QTime(9, 0), 1, "8", QTime(8, 0)},
      {"HH:mm", QTime(7, 20), 4, "35", QTime(7, 35)},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.format << " " << c.typed);
    // A new window for each case, so no selection or half-typed part carries over from the one
    // before.
    QWidget window;
    auto *edit = new ui::TTimeEdit(c.shown, &window);
    edit->setDisplayFormat(QString::fromLatin1(c.format));
    new QVBoxLayout(&window);
    window.layout()->addWidget(edit);
    // The window has to be on screen before the click, since the point below is worked out from
    // the laid-out geometry.
    ASSERT_TRUE(testsupport::showActive(&window));
    // The time edit's text sits in an inner line edit, and that is what receives the click and the
    // keys.
    auto *line = edit->findChild<QLineEdit *>();
    // The click point is the left edge of the text plus the width of the first clickAfter
    // characters, measured in the edit's own font, so it does not depend on the font in use.
    const int x = line->contentsRect().left() + line->textMargins().left() + 2 +
                  line->fontMetrics().horizontalAdvance(line->text().left(c.clickAfter));
    QTest::mouseClick(line, Qt::LeftButton, {}, QPoint(x, line->height() / 2));
    QTest::keyClicks(line, QString::fromLatin1(c.typed));
    EXPECT_EQ(edit->time(), c.time) << line->text().toStdString();
  }
}

TEST(DateEdit, TakesTheShortFormWithOrWithoutSeparatorsAndRefusesWhatIsNoDate)
{
  struct Case {
    const char *typed;
    // Empty means that the text must be refused.
    std::optional<QDate> date;
  };
  // Without separators each part needs its full width: eight digits, or six with a two-digit year,
  // where 28 is read as 2028. Seven digits are refused, as it is not clear where the month ends.
  // With separators the month and day may be one digit, but a three-digit year is refused; blanks
  // around the date are ignored.
  const Case cases[] = {
      {"3/15/2028", QDate(2028, 3, 15)},
      {"03/15/2028", QDate(2028, 3, 15)},
      {"03152028", QDate(2028, 3, 15)},
      {" 12/1/2027 ", QDate(2027, 12, 1)},
      {"031528", QDate(2028, 3, 15)},
      {"02312029", std::nullopt}, // February has no 31st
      {"2/29/2027", std::nullopt},
      {"2/29/2028", QDate(2028, 2, 29)},
      {"13/1/2028", std::nullopt},
      {"3/15/202", std::nullopt},
      {"3/15", std::nullopt},
      {"3152028", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case &c : cases) {
    QDate date;
    const bool read = ui::ReadTypedDate(QString::fromLatin1(c.typed), date);
    EXPECT_EQ(read, c.date.has_value()) << c.typed;
    // The expected date is looked at only if there is one, since reading an empty optional is
    // undefined.
    if (c.date && read) {
      EXPECT_EQ(date, *c.date) << c.typed;
    }
  }
}

TEST(DateEdit, TheFormsFollowTheLocalesShortDate)
{
  EXPECT_EQ(ui::TypedDateForms(), "mm/dd/yyyy or mmddyyyy");
  // The settings are shared by the whole process, so they are copied here and restored at the end.
  // The checks between are EXPECT and not ASSERT, so that a failure does not skip the restoring.
  const TFormatSettings saved = FormatSettings;
  FormatSettings.ShortDateFormat = QStringLiteral("dd.MM.yyyy");
  FormatSettings.DateSeparator = u'.';
  QDate date;
  // The day now comes first: 15 could not be a month, so the old order would refuse this text.
  EXPECT_TRUE(ui::ReadTypedDate(QStringLiteral("15.03.2028"), date));
  EXPECT_EQ(date, QDate(2028, 3, 15));
  EXPECT_TRUE(ui::ReadTypedDate(QStringLiteral("15032028"), date));
  EXPECT_EQ(date, QDate(2028, 3, 15));
  // The forms are shown in small letters although the pattern has MM.
  EXPECT_EQ(ui::TypedDateForms(), "dd.mm.yyyy or ddmmyyyy");
  FormatSettings = saved;
}

// A window with the date edit and another edit to take the focus away.
struct TDateWindow {
  // Declared before the two edits, whose initializers take its address. It owns them and deletes
  // them with itself.
  QWidget Window;
  ui::TDateEdit *Edit = new ui::TDateEdit(QDate(2026, 3, 14), &Window);
  QLineEdit *Other = new QLineEdit(&Window);
  TDateWindow()
  {
    auto *layout = new QVBoxLayout(&Window);
    layout->addWidget(Edit);
    layout->addWidget(Other);
  }
};

TEST(DateEdit, ATypedDateIsTakenAsTypedAndATextThatIsNoDateIsRefusedWithTheForm)
{
  TDateWindow w;
  ASSERT_TRUE(testsupport::showActive(&w.Window));
  EXPECT_EQ(w.Edit->text(), "3/14/2026");
  QStringList changes;
  // Each change is noted in order, so that a signal too many shows as well as a wrong date.
  QObject::connect(w.Edit, &ui::TDateEdit::dateChanged,
                   [&changes](const QDate &date) { changes << date.toString(Qt::ISODate); });

  // Tabbing into the edit selects its date, so that typing replaces it.
  w.Other->setFocus(Qt::TabFocusReason);
  w.Edit->setFocus(Qt::TabFocusReason);
  QTest::keyClicks(w.Edit, QStringLiteral("3/15/2028"));
  QTest::keyClick(w.Edit, Qt::Key_Return);
  // Return leaves the focus in the edit, so nothing selects the text anew; without this the digits
  // would not replace the old date.
  w.Edit->selectAll();
  QTest::keyClicks(w.Edit, QStringLiteral("03162028"));
  QTest::keyClick(w.Edit, Qt::Key_Return);
  // Two entries for two dates: the single keystrokes gave no change of their own.
  EXPECT_EQ(changes, QStringList({"2028-03-15", "2028-03-16"}));
  EXPECT_EQ(w.Edit->text(), "3/16/2028");
  EXPECT_TRUE(Scripted().Messages().isEmpty());

  // Leaving the edit takes the text too; one that is no date is told, stays and keeps the focus.
  w.Edit->selectAll();
  QTest::keyClicks(w.Edit, QStringLiteral("02312029"));
  // The message comes up as the focus leaves, so its answer must be waiting before the next line.
  Scripted().AnswerMessage(mrOk);
  w.Other->setFocus(Qt::TabFocusReason);
  // Lets events still queued by the focus change run before the messages and the focus are
  // checked.
  QApplication::processEvents();
  EXPECT_EQ(Scripted().Messages(),
            QStringList("\"02312029\" is not a date. Type the date as mm/dd/yyyy or mmddyyyy."));
  EXPECT_EQ(w.Edit->text(), "02312029");
  // The refused text is still shown, but the value remains the last good date.
  EXPECT_EQ(w.Edit->date(), QDate(2028, 3, 16));
  EXPECT_TRUE(w.Edit->hasFocus());
  // Forgets the message just checked, so the last check below sees only what the next date causes.
  Scripted().ClearRequests();
  w.Edit->selectAll();
  QTest::keyClicks(w.Edit, QStringLiteral("2/3/2029"));
  w.Other->setFocus(Qt::TabFocusReason);
  EXPECT_EQ(w.Edit->date(), QDate(2029, 2, 3));
  EXPECT_TRUE(Scripted().Messages().isEmpty());
}

} // namespace
