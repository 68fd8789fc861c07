#include "platform/ui/Binder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimeEdit>
#include <gtest/gtest.h>

namespace {

TEST(Amount, HundredthsAreRoundedHalfAwayFromZeroAndLimitedToTheColumnsDigits)
{
  struct Case {
    qint64 units;
    int digits;
    std::optional<qint64> hundredths;
  };
  const Case cases[] = {
      {123456700, 12, 1234567},           // 12,345.67
      {300000000000, 12, 3000000000},     // 30,000,000.00: beyond 32 bits
      {999999999900, 12, 9999999999},     // an owed limit of 99,999,999.99
      {99999999999900, 12, 999999999999}, // the largest amount of a NUMBER(12) column
      {99999999999950, 12, std::nullopt},
      {100000000000000, 12, std::nullopt},
      {-99999999999900, 12, -999999999999},
      {-100000000000000, 12, std::nullopt},
      {150, 12, 2},
      {149, 12, 1},
      {-150, 12, -2},
      {-149, 12, -1},
      {99999900, 6, 999999},
      {100000000, 6, std::nullopt},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.units);
    EXPECT_EQ(Amount::Hundredths(c.units, c.digits), c.hundredths);
    if (c.hundredths)
      EXPECT_EQ(Amount::TakeHundredths(c.units, c.digits), *c.hundredths);
    else
      EXPECT_THROW(Amount::TakeHundredths(c.units, c.digits), EAmountTooLarge);
  }
  EXPECT_EQ(Amount::Hundredths(30000000.0), 3000000000);
  EXPECT_EQ(Amount::Hundredths(0.125), 13);
  EXPECT_EQ(Amount::Hundredths(9999999999.99), 999999999999);
  EXPECT_EQ(Amount::Hundredths(10000000000.0), std::nullopt);
  EXPECT_EQ(Amount::Hundredths(1e300), std::nullopt);
  EXPECT_EQ(Amount::Units(3000000000), 300000000000);
}

// A record's fields bound to every kind of control: shown, changed in the controls, taken back.
TEST(Binder, ShowsTakesAndTellsAChangeForEveryKindOfControl)
{
  QWidget form;
  auto *check = new QCheckBox(&form);
  auto *edit = new QLineEdit(&form);
  auto *number = new QLineEdit(&form);
  auto *memo = new QPlainTextEdit(&form);
  auto *combo = new QComboBox(&form);
  combo->addItem(QStringLiteral("Book"), 4);
  combo->addItem(QStringLiteral("DVD"), 7);
  auto *date = new QDateEdit(&form);
  auto *time = new QTimeEdit(&form);
  auto *stamp = new QDateTimeEdit(&form);

  struct TRecord {
    bool Hidden = true;
    QString Name = QStringLiteral("Central Library");
    int Copies = 3;
    QString Address = QStringLiteral("1 Main Street\nSpringfield");
    int ItemClass = 7;
    QDateTime Start = QDateTime(QDate(2026, 9, 1), QTime(0, 0));
    QTime Opens = QTime(8, 30);
    QDateTime Stamp = QDateTime(QDate(2026, 12, 13), QTime(4, 5));
  } record;
  TBinder binder;
  binder.Bind(check, record.Hidden);
  binder.Bind(edit, record.Name);
  binder.Bind(number, record.Copies);
  binder.Bind(memo, record.Address);
  binder.Bind(combo, record.ItemClass);
  binder.Bind(date, record.Start);
  binder.Bind(time, record.Opens);
  binder.Bind(stamp, record.Stamp);

  binder.ShowAll();
  EXPECT_TRUE(check->isChecked());
  EXPECT_EQ(edit->text(), "Central Library");
  EXPECT_EQ(number->text(), "3");
  EXPECT_EQ(memo->toPlainText(), "1 Main Street\nSpringfield");
  EXPECT_EQ(combo->currentText(), "DVD");
  EXPECT_EQ(date->date(), QDate(2026, 9, 1));
  EXPECT_EQ(time->time(), QTime(8, 30));
  EXPECT_EQ(stamp->dateTime(), QDateTime(QDate(2026, 12, 13), QTime(4, 5)));
  EXPECT_FALSE(binder.Changed());

  check->setChecked(false);
  edit->setText(QStringLiteral("North Branch"));
  number->setText(QStringLiteral("12"));
  memo->setPlainText(QStringLiteral("2 High Street"));
  combo->setCurrentIndex(0);
  date->setDate(QDate(2027, 1, 31));
  time->setTime(QTime(9, 0));
  stamp->setDateTime(QDateTime(QDate(2027, 2, 1), QTime(10, 15)));
  EXPECT_TRUE(binder.Changed());
  binder.TakeAll();
  EXPECT_FALSE(record.Hidden);
  EXPECT_EQ(record.Name, "North Branch");
  EXPECT_EQ(record.Copies, 12);
  EXPECT_EQ(record.Address, "2 High Street");
  EXPECT_EQ(record.ItemClass, 4);
  EXPECT_EQ(record.Start, QDateTime(QDate(2027, 1, 31), QTime(0, 0)));
  EXPECT_EQ(record.Opens, QTime(9, 0));
  EXPECT_EQ(record.Stamp, QDateTime(QDate(2027, 2, 1), QTime(10, 15)));
}

// A control the user left alone keeps the field as loaded, even a value it cannot show as it is
// (a count behind a check box); once changed, it stores what it shows.
TEST(Binder, AControlLeftAloneKeepsAValueItCannotShow)
{
  QCheckBox box;
  int count = 5;
  TBinder binder;
  binder.Bind(&box, count);
  binder.ShowAll();
  EXPECT_TRUE(box.isChecked());
  binder.TakeAll();
  EXPECT_EQ(count, 5);
  box.setChecked(false);
  binder.TakeAll();
  EXPECT_EQ(count, 0);
}

// A combo keeps the id it shows: an id without an item shows no item, and no item leaves the
// field as it was, whatever the items' order or texts.
// A stored flag shows ticked as its column is read, and a box left as it showed keeps the number
// stored, one no state of the box stands for among them; a box changed writes 1 or 0.
TEST(Binder, AStoredFlagKeepsItsNumberUntilItsBoxIsChanged)
{
  QWidget form;
  auto *box = new QCheckBox(&form);
  const struct {
    int Stored;
    TStoredFlag::TReading Reading;
    bool Ticked;
    int Toggled;
  } cases[] = {{0, TStoredFlag::OnlyOne, false, 1},    {1, TStoredFlag::OnlyOne, true, 0},
               {2, TStoredFlag::OnlyOne, false, 1},    {-1, TStoredFlag::OnlyOne, false, 1},
               {2, TStoredFlag::AnyButZero, true, 0},  {-1, TStoredFlag::AnyButZero, true, 0},
               {9, TStoredFlag::AnyButZero, true, 0},  {0, TStoredFlag::AnyButZero, false, 1}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Stored);
    for (const bool toggle : {false, true}) {
      TStoredFlag flag(c.Stored, c.Reading);
      TBinder binder;
      binder.Bind(box, flag);
      binder.ShowAll();
      EXPECT_EQ(box->isChecked(), c.Ticked);
      if (toggle)
        box->setChecked(!box->isChecked());
      binder.TakeAll();
      EXPECT_EQ(flag.Stored(), toggle ? c.Toggled : c.Stored);
    }
    // Taken by hand: the state the flag shows keeps its number; once another state was taken, the
    // number is what the box shows.
    TStoredFlag flag(c.Stored, c.Reading);
    flag.Take(c.Ticked);
    EXPECT_EQ(flag.Stored(), c.Stored);
    flag.Take(!c.Ticked);
    flag.Take(c.Ticked);
    EXPECT_EQ(flag.Stored(), c.Ticked ? 1 : 0);
  }
}

TEST(Binder, AComboShowsTheIdOfItsItemAndNoItemKeepsTheField)
{
  QComboBox combo;
  combo.addItem(QStringLiteral("Reference"), 2);
  combo.addItem(QStringLiteral("Book"), 1);
  int itemClass = 1;
  TBinder binder;
  binder.Bind(&combo, itemClass);
  binder.ShowAll();
  EXPECT_EQ(combo.currentText(), "Book");
  EXPECT_EQ(TBinder::ValueOf(&combo), 1);

  combo.insertItem(0, QStringLiteral("Atlas"), 9);
  EXPECT_FALSE(binder.Changed()) << "the same id at another position";
  binder.TakeAll();
  EXPECT_EQ(itemClass, 1);

  itemClass = 5;
  binder.ShowAll();
  EXPECT_EQ(combo.currentIndex(), -1);
  EXPECT_FALSE(TBinder::ValueOf(&combo).isValid());
  binder.TakeAll();
  EXPECT_EQ(itemClass, 5);

  // A combo whose items keep no ids stands for the codes 0, 1, 2, ... in order.
  QComboBox codes;
  codes.addItems({QStringLiteral("No"), QStringLiteral("Yes")});
  int flag = 1;
  TBinder flags;
  flags.Bind(&codes, flag);
  flags.ShowAll();
  EXPECT_EQ(codes.currentText(), "Yes");
  codes.setCurrentIndex(0);
  flags.TakeAll();
  EXPECT_EQ(flag, 0);
  flag = 4;
  flags.ShowAll();
  EXPECT_EQ(codes.currentIndex(), -1);
  flags.TakeAll();
  EXPECT_EQ(flag, 4);
}

// A list of codes counted from its first item's: a stored code no item stands for (past the last
// item, below the first, past 32 bits) shows no item and is the code chosen until the person picks
// one; an item picked is its position counted from the first code.
TEST(ChosenCode, AStoredCodeNoItemOffersStaysUntilAnItemIsPicked)
{
  QComboBox periods;
  periods.addItems({QStringLiteral("Minutes"), QStringLiteral("Hours"), QStringLiteral("Days")});
  for (const qint64 stored : {qint64(0), qint64(4), qint64(99), qint64(-1), Q_INT64_C(4294967297)}) {
    SCOPED_TRACE(stored);
    // As the dialogs show a code counted from 1.
    periods.setCurrentIndex(stored >= 1 && stored <= 3 ? int(stored - 1) : -1);
    EXPECT_EQ(periods.currentIndex(), -1);
    EXPECT_EQ(ChosenCode(&periods, stored, 1), stored);
    periods.setCurrentIndex(2);
    EXPECT_EQ(ChosenCode(&periods, stored, 1), 3);
    periods.setCurrentIndex(0);
    EXPECT_EQ(ChosenCode(&periods, stored, 1), 1);
  }
  // Counted from 0 by default.
  periods.setCurrentIndex(1);
  EXPECT_EQ(ChosenCode(&periods, 7), 1);
  periods.setCurrentIndex(-1);
  EXPECT_EQ(ChosenCode(&periods, 7), 7);
}

// A choice whose lack is a value of its own: no item shows for a value no item has, and no item
// taken stores that value, whether the items keep ids or stand for their positions.
TEST(Binder, AChoiceOfNothingTakesItsOwnValue)
{
  QComboBox positions;
  positions.addItems({QStringLiteral("Overall"), QStringLiteral("Minutes")});
  QComboBox codes;
  codes.addItem(QStringLiteral("Adult"), QStringLiteral("ADULT"));
  codes.addItem(QStringLiteral("Child"), QStringLiteral("CHILD"));
  int period = 1;
  QString next = QStringLiteral("CHILD");
  TBinder binder;
  binder.BindChoice(&positions, period, -1);
  binder.BindChoice(&codes, next, QString());
  binder.ShowAll();
  EXPECT_EQ(positions.currentText(), "Minutes");
  EXPECT_EQ(codes.currentText(), "Child");
  binder.TakeAll();
  EXPECT_EQ(period, 1);
  EXPECT_EQ(next, "CHILD");

  positions.setCurrentIndex(-1);
  codes.setCurrentIndex(-1);
  binder.TakeAll();
  EXPECT_EQ(period, -1);
  EXPECT_EQ(next, QString());

  // A stored code no item offers is shown as nothing and kept while the user leaves the choice
  // alone; a dialog writing a new record takes nothing for it.
  period = 7;
  next = QStringLiteral("SENIOR");
  binder.ShowAll();
  EXPECT_EQ(positions.currentIndex(), -1);
  EXPECT_EQ(codes.currentIndex(), -1);
  binder.TakeAll();
  EXPECT_EQ(period, 7);
  EXPECT_EQ(next, QStringLiteral("SENIOR"));
  codes.setCurrentIndex(0);
  binder.TakeAll();
  EXPECT_EQ(next, QStringLiteral("ADULT"));

  int newPeriod = 7;
  TBinder adding;
  adding.BindChoice(&positions, newPeriod, -1, true);
  adding.ShowAll();
  adding.TakeAll();
  EXPECT_EQ(newPeriod, -1) << "shown as nothing, taken as nothing";
}

// An amount beyond its column is refused before any field is taken.
TEST(Binder, AnAmountBeyondItsColumnLeavesEveryFieldAsItWas)
{
  QLineEdit name;
  QLineEdit amount; // stands for a currency edit: its text is the amount in currency units
  QString field = QStringLiteral("Fee");
  qint64 hundredths = 250;
  TBinder binder;
  binder.Bind(&name, field);
  binder.BindAmount(&amount, hundredths, QStringLiteral("Fee"), QStringLiteral("T.FEE"), 4);
  binder.ShowAll();
  EXPECT_EQ(amount.text(), "25000");

  name.setText(QStringLiteral("Fine"));
  amount.setText(QStringLiteral("999900"));
  binder.TakeAll();
  EXPECT_EQ(field, "Fine");
  EXPECT_EQ(hundredths, 9999);

  name.setText(QStringLiteral("Charge"));
  amount.setText(QStringLiteral("1000000"));
  EXPECT_THROW(binder.TakeAll(), EAmountTooLarge);
  EXPECT_EQ(field, "Fine");
  EXPECT_EQ(hundredths, 9999);
}

// An amount typed with more decimals than whole hundredths (a currency of three or four decimals)
// is refused naming its field before any field is taken, never stored rounded; an amount the user
// left as shown keeps the field as loaded, also after a change taken back.
TEST(Binder, AnAmountIsTakenExactlyOrRefusedNamingItsField)
{
  QLineEdit name;
  QLineEdit amount; // the amount in currency units (ten-thousandths)
  QString field = QStringLiteral("Fee");
  qint64 hundredths = 250;
  TBinder binder;
  binder.Bind(&name, field);
  binder.BindAmount(&amount, hundredths, QStringLiteral("Maximum Fine"), QStringLiteral("T.FINE"));
  binder.ShowAll();
  EXPECT_TRUE(TBinder::IsBound(&amount));
  EXPECT_EQ(StoredInOf(&amount), (TStoredIn{QStringLiteral("T.FINE"), 2, Amount::ColumnDigits}));
  EXPECT_TRUE(TBinder::IsBoundToNumber(&amount));
  EXPECT_TRUE(TBinder::IsBound(&name));
  EXPECT_FALSE(StoredInOf(&name)) << "no column was named for it";
  EXPECT_FALSE(TBinder::IsBoundToNumber(&name));
  QLineEdit count;
  int number = 0;
  binder.Bind(&count, number);
  EXPECT_TRUE(TBinder::IsBoundToNumber(&count)) << "a field of a number type";

  name.setText(QStringLiteral("Fine"));
  for (const char *units : {"12345", "12301", "-5", "1"}) {
    amount.setText(QString::fromLatin1(units));
    try {
      binder.TakeAll();
      ADD_FAILURE() << units << " was taken as " << hundredths;
    } catch (const EAmountDecimals &error) {
      EXPECT_EQ(error.Field(), "Maximum Fine");
      EXPECT_EQ(error.Decimals(), 2);
    }
    EXPECT_EQ(field, "Fee") << units;
    EXPECT_EQ(hundredths, 250) << units;
  }

  amount.setText(QStringLiteral("12300"));
  binder.TakeAll();
  EXPECT_EQ(hundredths, 123);
  EXPECT_EQ(field, "Fine");

  amount.setText(QStringLiteral("25000"));
  binder.TakeAll();
  EXPECT_EQ(hundredths, 250) << "shown as loaded again: the loaded amount";
}

// A control has one binding: a second one is refused, so an old binding cannot go on writing into
// a field freed since; a fresh binder binds the control to its new field.
TEST(Binder, AControlIsBoundOnceAndAFreshBinderBindsItAgain)
{
  QLineEdit name;
  QLineEdit amount;
  QString first = QStringLiteral("Fee");
  QString second = QStringLiteral("Fine");
  qint64 hundredths = 250;
  TBinder binder;
  binder.Bind(&name, first);
  binder.BindAmount(&amount, hundredths, QStringLiteral("Fee"), QStringLiteral("T.FEE"));
  EXPECT_THROW(binder.Bind(&name, second), std::logic_error);
  EXPECT_THROW(binder.BindAmount(&amount, hundredths, QStringLiteral("Fee"), QStringLiteral("T.FEE")),
               std::logic_error);
  binder.ShowAll();
  EXPECT_EQ(name.text(), "Fee");

  binder = TBinder();
  binder.Bind(&name, second);
  binder.ShowAll();
  EXPECT_EQ(name.text(), "Fine");
  name.setText(QStringLiteral("Charge"));
  amount.setText(QStringLiteral("999999999999999999"));
  binder.TakeAll();
  EXPECT_EQ(first, "Fee");
  EXPECT_EQ(second, "Charge");
  EXPECT_EQ(hundredths, 250);
}

} // namespace
