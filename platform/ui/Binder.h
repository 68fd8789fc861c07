// Copying values between a dialog's controls and the fields they edit. A control's value is its
// user property (a check box's checked state, an edit's text, a memo's plain text, a date or time
// edit's date or time, the numeric and currency edits' amounts); a combo box's value is the id
// kept as the data of its current item, so the combo shows an id, not a position or a text (a
// combo whose items keep no data stands for the codes 0, 1, 2, ... in order: its value is the
// position).
#pragma once

#include <QString>
#include <QVariant>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

class QComboBox;
class QWidget;

// The code a list shows chosen: its position plus `first`, the code of its first item; `stored`
// when it shows none (a code none of its items stands for stays until the person picks an item).
qint64 ChosenCode(const QComboBox *list, qint64 stored, int first = 0);

// Raised when a control holds an amount beyond its column's precision: nothing was taken, and a
// save that takes its controls fails with the dialog's message.
class EAmountTooLarge : public std::exception {
public:
  const char *what() const noexcept override { return "amount beyond the column's precision"; }
};

// Raised when a control holds an amount with more decimals than its column keeps (a currency that
// shows three or four decimals over a column of whole hundredths): nothing was taken, and the save
// tells the user which field takes how many decimals rather than storing the amount rounded.
class EAmountDecimals : public std::exception {
public:
  EAmountDecimals(QString field, int decimals) : FField(std::move(field)), FDecimals(decimals) {}
  // The field as the dialog labels it.
  const QString &Field() const { return FField; }
  // The decimals its column keeps.
  int Decimals() const { return FDecimals; }
  const char *what() const noexcept override { return "amount with more decimals than its column keeps"; }

private:
  QString FField;
  int FDecimals;
};

// Where a bound control's value is stored: the column ("TABLE.COLUMN"), as the control shows it
// times 10^Shift (an amount of the currency kept in whole hundredths: 2). Digits is what the
// binding lets through where the control does not bound it (an amount's digits in all, its
// decimals being Shift); 0 where the control bounds what is typed.
struct TStoredIn {
  QString Column;
  int Shift = 0;
  int Digits = 0;
  bool operator==(const TStoredIn &) const = default;
};

// Names the column a control's value is stored in, so that what checks every dialog compares the
// digits the control takes with those the column keeps.
void StoredIn(QWidget *control, const QString &column, int shift = 0, int digits = 0);
// The column named for the control; nothing when none was.
std::optional<TStoredIn> StoredInOf(const QWidget *control);

// Amounts of money. The currency edits hold an amount in currency units (ten-thousandths of the
// currency, as the currency controller does); the tables keep whole hundredths in a NUMBER column
// of a given precision. Both are 64-bit: an amount never passes through a 32-bit number.
namespace Amount {
constexpr qint64 UnitsPerHundredth = 100;
// The precision of the tables' amount columns (NUMBER(12)).
constexpr int ColumnDigits = 12;

// The whole hundredths of an amount in currency units, rounded half away from zero; nothing when
// they need more than `digits` digits.
std::optional<qint64> Hundredths(qint64 units, int digits = ColumnDigits);
// The same for an amount written as a number of the currency (12.5).
std::optional<qint64> Hundredths(double amount, int digits = ColumnDigits);
// The hundredths in currency units.
qint64 Units(qint64 hundredths);
// Hundredths(units, digits), raising EAmountTooLarge where there are none.
qint64 TakeHundredths(qint64 units, int digits = ColumnDigits);
// The whole hundredths the amount is, raising EAmountDecimals naming the field for an amount with
// more decimals (never rounded) and EAmountTooLarge for one beyond `digits` digits.
qint64 TakeExactHundredths(qint64 units, const QString &field, int digits = ColumnDigits);
// Names the column a currency edit's amount is stored in, in whole hundredths of `digits` digits
// (StoredIn), as BindAmount does: a dialog that shows and takes its amounts itself (Show, Taken)
// names each edit's column so.
void StoredIn(QWidget *control, const QString &column, int digits = ColumnDigits);
// Shows the amount in whole hundredths in a currency edit (its value in currency units) and keeps
// it as loaded: a currency of fewer decimals shows it rounded.
void Show(QWidget *control, qint64 hundredths);
// The amount the control holds in whole hundredths. Left as Show last showed it, the amount as
// loaded, even where the currency showed it rounded; changed, the amount it shows taken exactly
// (TakeExactHundredths: EAmountDecimals naming `field`, EAmountTooLarge beyond `digits` digits).
qint64 Taken(const QWidget *control, const QString &field, int digits = ColumnDigits);
} // namespace Amount

// A flag column as it is stored: 1 or 0 as this program writes it, or any other number another
// program of the library system may have stored (2, -1). A check box shows it ticked as the
// column is read (any value but 0, or 1 alone); what the box holds is taken back only where it
// differs from what the flag showed, so a box left as it showed keeps the stored number.
class TStoredFlag {
public:
  enum TReading { AnyButZero, OnlyOne };
  TStoredFlag() = default;
  explicit TStoredFlag(int stored, TReading reading = OnlyOne) : FStored(stored), FReading(reading) {}
  // The number to write.
  int Stored() const { return FStored; }
  // What a check box shows for it.
  bool Ticked() const { return FReading == AnyButZero ? FStored != 0 : FStored == 1; }
  // Takes a box's state: 1 or 0 where it differs from Ticked, else the stored number stays.
  void Take(bool ticked)
  {
    if (ticked != Ticked())
      FStored = ticked ? 1 : 0;
  }

private:
  int FStored = 0;
  TReading FReading = OnlyOne;
};

class TBinder {
public:
  // The control's value: its user property, or a combo box's current item data or position (an
  // invalid value without a current item).
  static QVariant ValueOf(const QWidget *control);
  // Sets the control's value; a combo box shows the first item whose data is the value (or the
  // item at that position when the items keep no data), no item when there is none.
  static void SetValue(QWidget *control, const QVariant &value);

  // A control and a value of the dialog's: Show puts the value into the control, Take reads the
  // control back into it.
  struct TBinding {
    QWidget *Control;
    std::function<void()> Show;
    std::function<void()> Take;
    // Take only when the control's value differs from what ShowAll last put into it: a value the
    // user left alone stays as loaded, even one the control cannot show as it is.
    bool KeepUnchanged = false;
  };
  // Binds the control; IsBound tells it afterwards.
  void Add(TBinding binding);
  // Whether a binder has bound the control.
  static bool IsBound(const QWidget *control);
  // Whether the control is bound to a number: a field of a number type, an amount, or a value named
  // stored in a column (StoredIn).
  static bool IsBoundToNumber(const QWidget *control);

  // The field shows in the control as the control's value and is read back converted to the
  // field's type when the user changed it. A combo box with no current item leaves the field as it
  // is; so does a control the user left alone (a stored id the combo box has no item for, a
  // number a check box cannot show, a text longer than the edit takes), unless `takeUnchanged`: a
  // dialog that writes its controls into a new record takes every one.
  template <class T> void Bind(QWidget *control, T &field, bool takeUnchanged = false)
  {
    Add({control, [control, &field] { SetValue(control, QVariant::fromValue(field)); },
         [control, &field] {
           const QVariant value = ValueOf(control);
           if (value.isValid())
             field = value.value<T>();
         },
         !takeUnchanged});
    if constexpr (std::is_arithmetic_v<T> && !std::is_same_v<T, bool>)
      markNumber(control);
  }
  // A check box over a stored flag: ticked as the flag reads its number; a box the user changed
  // takes 1 or 0, one left alone keeps the stored number (also where `takeUnchanged`).
  void Bind(QWidget *box, TStoredFlag &flag, bool takeUnchanged = false)
  {
    Add({box, [box, &flag] { SetValue(box, flag.Ticked()); },
         [box, &flag] { flag.Take(ValueOf(box).toBool()); }, !takeUnchanged});
  }
  // A combo box's choice where choosing nothing is a value of its own: shows the item whose id (or
  // position) is the field, no item for a value no item has, and takes `none` when the user leaves
  // no item current. A choice the user left alone keeps the field as loaded (a stored code no item
  // offers stays), unless `takeUnchanged`: a dialog that writes its controls into a new record
  // takes every one.
  template <class T> void BindChoice(QWidget *combo, T &field, T none, bool takeUnchanged = false)
  {
    Add({combo, [combo, &field] { SetValue(combo, QVariant::fromValue(field)); },
         [combo, &field, none] {
           const QVariant value = ValueOf(combo);
           field = value.isValid() ? value.value<T>() : none;
         },
         !takeUnchanged});
  }
  // A field the control shows and never takes back (what the system keeps, read only).
  template <class T> void ShowOnly(QWidget *control, const T &field)
  {
    Add({control, [control, &field] { SetValue(control, QVariant::fromValue(field)); }, [] {}});
  }
  // An amount in whole hundredths, stored in `column`, edited in a currency edit. An amount the
  // user changed is taken exactly: one of more decimals (a currency showing three or four) raises
  // EAmountDecimals naming `field`, one beyond `digits` digits EAmountTooLarge, leaving every field
  // as it was. An amount left as shown keeps the field as loaded, even where the currency shows
  // fewer decimals than it has.
  void BindAmount(QWidget *control, qint64 &hundredths, const QString &field, const QString &column,
                  int digits = Amount::ColumnDigits);

  // Shows every field in its control, in the order bound.
  void ShowAll();
  // Reads every control back into its field. The amounts are checked first: when one is refused,
  // no field changes.
  void TakeAll() const;
  // Whether a control's value differs from what ShowAll last put into it.
  bool Changed() const;
  // Whether the bound control shows what ShowAll last put into it.
  bool Unchanged(const QWidget *control) const;
  // Reads every control back into its field as TakeAll does, each on its own and without the amount
  // checks: a control whose value cannot be taken (it raises) leaves its field as it was. For what a
  // save would take of the controls as shown.
  void TakeEach() const;

private:
  static void markNumber(QWidget *control);

  struct TEntry {
    TBinding Binding;
    QVariant Shown;
  };
  std::vector<TEntry> FEntries;
  std::vector<std::function<void()>> FChecks;
};
