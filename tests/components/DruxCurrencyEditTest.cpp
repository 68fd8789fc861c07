#include "components/DruxCurrencyEdit.h"
#include "components/DruxPercentEdit.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Binder.h"
#include "tests/components/EditTestSupport.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ui/Pasting.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <string>

namespace {

void SetDollars(TCurrencyFormat &format)
{
  format.SetCurrencyCode(QStringLiteral("USD"));
  format.SetDescription(QStringLiteral("U.S. Dollars"));
  format.SetCurrencySymbol(QStringLiteral("$"));
  format.SetDecimalDigits(2);
  format.SetDecimalSeparator(u'.');
  format.SetThousandSeparator(u',');
  format.SetGroupingSize(3);
  format.SetLeadingZero(true);
}

void SetEuros(TCurrencyFormat &format)
{
  format.SetCurrencyCode(QStringLiteral("EUR"));
  format.SetDescription(QStringLiteral("Euro"));
  format.SetCurrencySymbol(QStringLiteral("EUR"));
  format.SetCurrencyFormat(3);
  format.SetNegativeCurrencyFormat(8);
  format.SetDecimalDigits(2);
  format.SetDecimalSeparator(u',');
  format.SetThousandSeparator(u'.');
  format.SetGroupingSize(3);
  format.SetLeadingZero(true);
}

class DruxCurrencyEditTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    FormatSettings = TFormatSettings();
    auto *layout = new QVBoxLayout(&Window);
    layout->addWidget(Other);
    layout->addWidget(Edit);
    SetDollars(*Controller.Formats()->Add());
    SetEuros(*Controller.Formats()->Add());
    Controller.SetDefaultCurrency(QStringLiteral("USD"));
  }
  void Bind()
  {
    Edit->SetController(&Controller);
    Edit->SetCurrencyCode(QStringLiteral("USD"));
  }
  bool Show()
  {
    if (!testsupport::showActive(&Window))
      return false;
    Other->setFocus(Qt::TabFocusReason);
    return Other->hasFocus();
  }

  TCurrencyController Controller;
  QWidget Window;
  QLineEdit *Other = new QLineEdit(&Window);
  TDruxCurrencyEdit *Edit = new TDruxCurrencyEdit(&Window);
};

TEST_F(DruxCurrencyEditTest, WithoutFormatShowsZeroAndEditsAsPlainEdit)
{
  Edit->SetValue(12.5);
  EXPECT_EQ(Edit->text(), QStringLiteral("0.00"));
  EXPECT_EQ(Edit->Value(), 0);
  EXPECT_EQ(Edit->CurrencyCode(), QString());
  Edit->SetCurrencyCode(QStringLiteral("EUR")); // no controller: ignored
  EXPECT_EQ(Edit->Button()->text(), QString());

  Edit->clear();
  Type(Edit, "12.5x");
  EXPECT_EQ(Edit->text(), QStringLiteral("12.5x"));
  Type(Edit, "BS");
  EXPECT_EQ(Edit->text(), QStringLiteral("12.5"));
  EXPECT_EQ(Edit->Value(), 12.5);

  // A controller without formats leaves the edit without a format.
  TCurrencyController empty;
  Edit->SetController(&empty);
  EXPECT_EQ(Edit->text(), QStringLiteral("0.00"));
  EXPECT_TRUE(Edit->CurrencyMenu()->actions().isEmpty());
}

TEST_F(DruxCurrencyEditTest, CurrencyMenuListsFormatsAndChoosesOne)
{
  Bind();
  Edit->SetShowButton(true);
  Edit->SetValue(1234.5);
  const QList<QAction *> items = Edit->CurrencyMenu()->actions();
  ASSERT_EQ(items.size(), 2);
  EXPECT_EQ(items[0]->text(), QStringLiteral("U.S. Dollars\tUSD"));
  EXPECT_EQ(items[1]->text(), QStringLiteral("Euro\tEUR"));
  EXPECT_EQ(items[0]->data().toInt(), 0);
  EXPECT_EQ(items[1]->data().toInt(), 1);
  EXPECT_EQ(Edit->Button()->width(), 35);

  items[1]->trigger();
  EXPECT_EQ(Edit->CurrencyCode(), QStringLiteral("EUR"));
  EXPECT_EQ(Edit->Button()->text(), QStringLiteral("EUR"));
  EXPECT_EQ(Edit->text(), QStringLiteral("1.234,50 EUR"));
  EXPECT_EQ(Edit->Value(), 1234.5);

  // The button takes the focus for the edit and drops the menu down.
  ASSERT_TRUE(Show());
  QTest::mouseClick(Edit->Button(), Qt::LeftButton);
  EXPECT_TRUE(Edit->hasFocus());
  EXPECT_TRUE(Edit->CurrencyMenu()->isVisible());
  Edit->CurrencyMenu()->close();

  Edit->SetShowButton(false);
  EXPECT_EQ(Edit->Button()->width(), 0);
}

TEST_F(DruxCurrencyEditTest, ControllerChangesRedisplayAndItsEndUnbinds)
{
  auto *controller = new TCurrencyController;
  SetDollars(*controller->Formats()->Add());
  SetEuros(*controller->Formats()->Add());
  controller->SetDefaultCurrency(QStringLiteral("USD"));
  Edit->SetController(controller);
  Edit->SetCurrencyCode(QStringLiteral("EUR"));
  Edit->SetValue(2);
  EXPECT_EQ(Edit->text(), QStringLiteral("2,00 EUR"));

  controller->Formats()->GetItem(1)->SetCurrencySymbol(QStringLiteral("E"));
  controller->NotifyFormatChanged(controller->Formats()->GetItem(1));
  EXPECT_EQ(Edit->text(), QStringLiteral("2,00 E"));

  // A change of the collection takes the default currency's format again.
  controller->Formats()->Add()->SetCurrencyCode(QStringLiteral("GBP"));
  EXPECT_EQ(Edit->CurrencyCode(), QStringLiteral("USD"));
  EXPECT_EQ(Edit->text(), QStringLiteral("$2.00"));
  EXPECT_EQ(Edit->CurrencyMenu()->actions().size(), 3);

  delete controller;
  EXPECT_EQ(Edit->Controller(), nullptr);
  EXPECT_EQ(Edit->CurrencyCode(), QString());
  Edit->SetValue(3);
  EXPECT_EQ(Edit->text(), QStringLiteral("0.00"));
}

// Keys typed into $ amounts: the marked text before, the keys, the marked text and value after.
TEST_F(DruxCurrencyEditTest, KeysEditTheAmountFromLeftToRight)
{
  struct Case {
    double value;
    const char *before;
    std::vector<std::string> keys;
    const char *after;
    double expected;
  };
  const Case cases[] = {
      {1234.5, "|$1,234.50", {"-"}, "-|$1,234.50", -1234.5},
      {1234.5, "$1,234.5|0", {"-", "-"}, "$1,234.5|0", 1234.5},
      {1234.5, "$1|,234.50", {"9"}, "19|.00", 19},
      {1234.55, "$1,234.55|", {"BS"}, "$1,234.5|0", 1234.5},
      {1234.5, "[$1,234.50]", {"5", "3"}, "53|.00", 53},
      {1234.5, "[$1,234.50]", {"5", "3", ".", "7", "5"}, "53.75|", 53.75},
      {1234.5, "[$1,234.50]", {"5", "3", ".", "7", "5", "1"}, "53.75|", 53.75},
      {1234.5, "$1,234|.50", {"Del"}, "$1,234.|50", 1234.5},
      {1234.5, "$1,234.|50", {"BS"}, "$1,234|.50", 1234.5},
      {1234.5, "[$1,234.50]", {"Del"}, "0|.00", 0},
      {1234.5, "$1,234.50|", {"a", "+", " "}, "$1,234.50|", 1234.5},
      {1234.5, "[$1,234.50]", {"5", "Esc"}, "[$1,234.50]", 1234.5},
      {1234.5, "$1,2|34.50", {"Ctrl+A"}, "[$1,234.50]", 1234.5},
      {1234.5, "$1|,234.50", {"Ctrl+A", "5", "3"}, "53|.00", 53},
  };
  Bind();
  ASSERT_TRUE(Show());
  for (const Case &c : cases) {
    SCOPED_TRACE(c.before);
    Edit->SetValue(c.value);
    Edit->setFocus(Qt::TabFocusReason);
    Mark(*Edit, QString::fromLatin1(c.before));
    for (const std::string &key : c.keys)
      Type(Edit, key);
    EXPECT_EQ(Marked(*Edit), QString::fromLatin1(c.after));
    EXPECT_DOUBLE_EQ(Edit->Value(), c.expected);
    Other->setFocus(Qt::TabFocusReason);
  }
  // Leaving the edit shows the amount typed in the currency's format.
  Edit->setFocus(Qt::TabFocusReason);
  Type(Edit, "53.7");
  Other->setFocus(Qt::TabFocusReason);
  EXPECT_EQ(Edit->text(), QStringLiteral("$53.70"));
}

// Esc undoes the typing and stops there, so that the dialog does not close on it unseen; only an
// Esc with nothing left to undo is the dialog's.
TEST_F(DruxCurrencyEditTest, OnlyAnEscWithNothingToUndoReachesTheWindow)
{
  Bind();
  ASSERT_TRUE(Show());
  Edit->SetValue(1234.5);
  Edit->setFocus(Qt::TabFocusReason);
  Type(Edit, "5");
  for (const bool undoes : {true, false}) {
    SCOPED_TRACE(undoes ? "with the typing" : "with nothing typed");
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(Edit, &esc);
    EXPECT_EQ(esc.isAccepted(), undoes);
    EXPECT_EQ(Marked(*Edit), QStringLiteral("[$1,234.50]"));
  }
}

// The typed length limits what typing makes, never a text the program sets: a stored amount longer
// than it shows whole, and a key may shorten it but not make a text longer than the limit.
TEST_F(DruxCurrencyEditTest, TheTypedLengthLimitsTypingOnly)
{
  struct Case {
    int limit;
    qint64 amount;
    const char *before;
    std::vector<std::string> keys;
    const char *after;
  };
  const Case cases[] = {
      {9, 123456700, "$12,345.67|", {}, "$12,345.67|"},
      {9, 300000000000, "$30,000,000.00|", {}, "$30,000,000.00|"},
      {9, 123456700, "$12,345.67|", {"BS"}, "$12,345.6|0"},
      {9, 12345000, "[$1,234.50]", {"1", "2", "3", "4", "5", "6", "7"}, "123456|.00"},
      {0, 12345000, "[$1,234.50]", {"1", "2", "3", "4", "5", "6", "7"}, "1234567|.00"},
  };
  Bind();
  ASSERT_TRUE(Show());
  for (const Case &c : cases) {
    SCOPED_TRACE(c.before);
    Edit->SetTypedLength(c.limit);
    Edit->SetAmount(c.amount);
    EXPECT_EQ(Edit->Amount(), c.amount);
    Edit->setFocus(Qt::TabFocusReason);
    Mark(*Edit, QString::fromLatin1(c.before));
    for (const std::string &key : c.keys)
      Type(Edit, key);
    EXPECT_EQ(Marked(*Edit), QString::fromLatin1(c.after));
    Other->setFocus(Qt::TabFocusReason);
  }
}

// A paste is typed, whichever way it comes: it shows what typing its keys shows, caret and all. A
// paste of other characters than digits, one decimal separator with the format's decimals at most
// and a leading minus, or of which typing would drop a digit (no place is left behind the caret) or
// refuse a key past the typed length, is refused whole with a beep: the text and the caret or
// selection stay. An edit without a format takes anything, as it does typed.
TEST_F(DruxCurrencyEditTest, APasteShowsWhatTypingItsKeysShows)
{
  const struct {
    const char *before;
    const char *pasted;
    const char *after; // nullptr: refused
  } cases[] = {
      {"[$5.37]", "1234.50", "1234.50|"},
      {"[$5.37]", "7", "7|.00"},
      {"[$5.37]", "12345678", "12345678|.00"},
      {"[$5.37]", "-", "-$5.37|"},
      {"|$5.37", "-", "-|$5.37"},
      {"$5.3|7", "9", "5.39|"},
      {"[$5.37]", "-5", nullptr},
      {"$5.37|", "5", nullptr},
      {"[$5.37]", "123456789", nullptr},
      {"[$5.37]", "12345678901234567890", nullptr},
      {"[$5.37]", "7-", nullptr},
      {"[$5.37]", "1,234.50", nullptr},
      {"[$5.37]", "12a", nullptr},
      {"[$5.37]", "1e5", nullptr},
      {"[$5.37]", "(12.00)", nullptr},
      {"[$5.37]", "1.234", nullptr},
      {"[$5.37]", "1.2.3", nullptr},
      {"[$5.37]", "#12", nullptr},
  };
  Bind();
  ASSERT_TRUE(Show());
  Edit->SetTypedLength(11);
  Edit->setFocus(Qt::TabFocusReason);
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.before) + " " + c.pasted);
    const QString before = QString::fromLatin1(c.before);
    if (c.after) {
      Edit->SetAmount(53700);
      Mark(*Edit, before);
      for (const char key : std::string(c.pasted))
        Type(Edit, std::string(1, key));
      EXPECT_EQ(Marked(*Edit), QString::fromLatin1(c.after)) << "typed";
    }
    for (const testsupport::TPasteWay way :
         {testsupport::TPasteWay::CtrlV, testsupport::TPasteWay::ShiftInsert,
          testsupport::TPasteWay::ContextMenu}) {
      SCOPED_TRACE(testsupport::NameOf(way));
      Edit->SetAmount(53700);
      Mark(*Edit, before);
      testsupport::Scripted().ClearRequests();
      testsupport::PasteInto(Edit, QString::fromLatin1(c.pasted), way);
      EXPECT_EQ(Marked(*Edit), c.after ? QString::fromLatin1(c.after) : before);
      EXPECT_EQ(testsupport::Scripted().Beeps(), c.after ? 0 : 1);
    }
  }
  EXPECT_FALSE(Edit->acceptDrops());
  TCurrencyController empty;
  Edit->SetController(&empty);
  Edit->selectAll();
  testsupport::PasteInto(Edit, QStringLiteral("12a"), testsupport::TPasteWay::ContextMenu);
  EXPECT_EQ(Edit->text(), QStringLiteral("12a"));
  testsupport::Scripted().EndTest();
}

// The binder reads and writes the own edits through their user property: the currency edit's
// amount in currency units, the numeric and percent edits' number.
TEST_F(DruxCurrencyEditTest, TheOwnEditsShowTheirValueToTheBinder)
{
  Bind();
  TDruxNumericEdit numeric(&Window);
  TDruxPercentEdit percent(&Window);
  const std::vector<std::pair<QWidget *, QVariant>> cases{
      {Edit, qint64(300000000000)}, {&numeric, 1234.5}, {&percent, 12.5}};
  for (const auto &[control, value] : cases) {
    SCOPED_TRACE(control->metaObject()->className());
    TBinder::SetValue(control, value);
    EXPECT_EQ(TBinder::ValueOf(control), value);
  }
  EXPECT_EQ(Edit->text(), "$30,000,000.00");
  EXPECT_EQ(numeric.Value(), 1234.5);
  EXPECT_EQ(percent.text(), "12.50 %");
}

// Bound to a column of whole hundredths, the edit stores what it shows whatever decimals its
// currency has: an amount typed with a third or fourth decimal is refused naming the field, one
// with noughts there is stored, and an amount a currency of fewer decimals shows rounded is kept as
// stored by a take the user did not change.
TEST_F(DruxCurrencyEditTest, BoundToHundredthsItStoresWhatItShowsOrRefusesNamingTheField)
{
  struct Case {
    int decimals;
    qint64 stored;
    const char *shown;
    const char *typed; // nothing typed: the amount is left as shown
    std::optional<qint64> taken;
  };
  const Case cases[] = {
      {4, 1250, "$12.5000", "1.2345", std::nullopt},
      {4, 1250, "$12.5000", "1.2301", std::nullopt},
      {3, 1250, "$12.500", "0.005", std::nullopt},
      {4, 1250, "$12.5000", "1.2300", 123},
      {3, 1250, "$12.500", "7.120", 712},
      {0, 1234, "$12", nullptr, 1234},
      {1, 1234, "$12.3", nullptr, 1234},
      {0, 1234, "$12", "7", 700},
      {2, 1234, "$12.34", "1.05", 105},
  };
  Bind();
  ASSERT_TRUE(Show());
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.decimals) + " " + (c.typed ? c.typed : "unchanged"));
    Controller.Formats()->GetItem(0)->SetDecimalDigits(c.decimals);
    Controller.NotifyFormatsChanged();
    qint64 hundredths = c.stored;
    TBinder binder;
    binder.BindAmount(Edit, hundredths, QStringLiteral("Maximum Fine"), QStringLiteral("T.FINE"));
    binder.ShowAll();
    EXPECT_EQ(Edit->text(), QString::fromLatin1(c.shown));
    if (c.typed) {
      Edit->setFocus(Qt::TabFocusReason);
      Type(Edit, c.typed);
      Other->setFocus(Qt::TabFocusReason);
    }
    if (c.taken) {
      binder.TakeAll();
      EXPECT_EQ(hundredths, *c.taken);
    } else {
      try {
        binder.TakeAll();
        ADD_FAILURE() << "taken as " << hundredths;
      } catch (const EAmountDecimals &error) {
        EXPECT_EQ(error.Field(), "Maximum Fine");
      }
      EXPECT_EQ(hundredths, c.stored);
    }
  }
}

TEST_F(DruxCurrencyEditTest, SeparatorMovesBehindAmountWithTrailingSymbol)
{
  Controller.Formats()->GetItem(0)->SetCurrencyFormat(1); // "1.1$"
  Bind();
  Edit->SetValue(12.5);
  ASSERT_EQ(Edit->text(), QStringLiteral("12.50$"));
  Mark(*Edit, QStringLiteral("12|.50$"));
  Type(Edit, ".");
  EXPECT_EQ(Marked(*Edit), QStringLiteral("12.|50$"));
}

// Every negative pattern the edit shows reads back as the amount shown, also where the thousand
// separator is the decimal separator as well.
TEST_F(DruxCurrencyEditTest, EveryNegativePatternReadsBack)
{
  const double amounts[] = {-1234.5, -0.25, -1234567.89, 1234.5};
  Bind();
  ASSERT_TRUE(Show());
  for (int separators = 0; separators < 3; ++separators) {
    TCurrencyFormat *format = Controller.Formats()->GetItem(0);
    if (separators == 1) {
      format->SetDecimalSeparator(u',');
      format->SetThousandSeparator(u'.');
      format->SetCurrencySymbol(QStringLiteral("kr."));
    } else if (separators == 2) {
      format->SetDecimalSeparator(u'.');
      format->SetThousandSeparator(u'.');
      format->SetDecimalDigits(3);
    }
    for (int pattern = 0; pattern < 16; ++pattern) {
      format->SetNegativeCurrencyFormat(pattern);
      for (const double amount : amounts) {
        Edit->SetValue(amount);
        SCOPED_TRACE(Edit->text().toStdString());
        EXPECT_DOUBLE_EQ(Edit->Value(), amount);
        Edit->setFocus(Qt::TabFocusReason);
        Other->setFocus(Qt::TabFocusReason);
        EXPECT_DOUBLE_EQ(Edit->Value(), amount);
      }
    }
  }
}

TEST_F(DruxCurrencyEditTest, MinusOnAmountInParenthesesMakesItPositive)
{
  Bind();
  Edit->SetValue(-1234.5);
  ASSERT_EQ(Edit->text(), QStringLiteral("($1,234.50)"));
  Type(Edit, "-");
  EXPECT_EQ(Edit->text(), QStringLiteral("$1,234.50"));
  EXPECT_EQ(Edit->Value(), 1234.5);
}

TEST_F(DruxCurrencyEditTest, HintShowsAmountInDefaultCurrency)
{
  Bind();
  Edit->SetValue(12.5);
  EXPECT_EQ(Edit->GetHintText(), QStringLiteral(" $12.50 USD"));

  Edit->SetCurrencyCode(QStringLiteral("EUR"));
  TCurrencyFormat *euro = Controller.Formats()->GetItem(1);
  euro->SetConversionFactor(2);
  EXPECT_EQ(Edit->GetHintText(), QStringLiteral(" $25.00 USD"));
  Edit->SetUseAltConversionFactor(true); // no alternate factor: the ordinary one
  EXPECT_EQ(Edit->GetHintText(), QStringLiteral(" $25.00 USD"));
  euro->SetAltConversionValue(3);
  EXPECT_EQ(Edit->GetHintText(), QStringLiteral(" $37.50 USD"));

  // Too large for a currency amount once converted: no hint.
  Edit->SetValue(5e14);
  EXPECT_EQ(Edit->Value(), 5e14);
  EXPECT_EQ(Edit->GetHintText(), QString());
  // Too large to show: the edit shows 0.00 and holds the amount it shows.
  Edit->SetValue(1e300);
  EXPECT_EQ(Edit->text(), QStringLiteral("0.00"));
  EXPECT_EQ(Edit->Value(), 0);
}

} // namespace
