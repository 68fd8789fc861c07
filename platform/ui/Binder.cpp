#include "platform/ui/Binder.h"

#include <QComboBox>
#include <QMetaProperty>
#include <QWidget>
#include <cmath>
#include <limits>
#include <stdexcept>

qint64 ChosenCode(const QComboBox *list, qint64 stored, int first)
{
  return list->currentIndex() < 0 ? stored : qint64(list->currentIndex()) + first;
}

namespace {

// The dynamic properties a bound control carries.
constexpr char boundProperty[] = "quarnellBound";
constexpr char numberProperty[] = "quarnellBoundToNumber";
constexpr char columnProperty[] = "quarnellStoredIn";
constexpr char shiftProperty[] = "quarnellStoredInShift";
constexpr char digitsProperty[] = "quarnellStoredInDigits";
// An amount shown by Amount::Show: as loaded (whole hundredths), and the control's value then.
constexpr char loadedAmountProperty[] = "quarnellLoadedAmount";
constexpr char shownAmountProperty[] = "quarnellShownAmount";

std::optional<qint64> withinDigits(qint64 hundredths, int digits)
{
  qint64 limit = 1;
  for (int i = 0; i < digits && limit <= std::numeric_limits<qint64>::max() / 10; ++i)
    limit *= 10;
  if (hundredths >= limit || hundredths <= -limit)
    return std::nullopt;
  return hundredths;
}

// Whether the combo's items keep ids; its first item tells.
bool keepsData(const QComboBox *combo)
{
  return combo->count() > 0 && combo->itemData(0).isValid();
}

} // namespace

std::optional<qint64> Amount::Hundredths(qint64 units, int digits)
{
  qint64 hundredths = units / UnitsPerHundredth;
  const qint64 rest = units % UnitsPerHundredth;
  if (2 * rest >= UnitsPerHundredth)
    ++hundredths;
  else if (2 * rest <= -UnitsPerHundredth)
    --hundredths;
  return withinDigits(hundredths, digits);
}

std::optional<qint64> Amount::Hundredths(double amount, int digits)
{
  const double hundredths = std::round(amount * 100.0);
  // Beyond 2^62 the number is no amount of any column.
  if (!(std::fabs(hundredths) < 4.6e18))
    return std::nullopt;
  return withinDigits(qint64(hundredths), digits);
}

qint64 Amount::Units(qint64 hundredths)
{
  return hundredths * UnitsPerHundredth;
}

qint64 Amount::TakeHundredths(qint64 units, int digits)
{
  const std::optional<qint64> hundredths = Hundredths(units, digits);
  if (!hundredths)
    throw EAmountTooLarge();
  return *hundredths;
}

qint64 Amount::TakeExactHundredths(qint64 units, const QString &field, int digits)
{
  if (units % UnitsPerHundredth != 0)
    throw EAmountDecimals(field, 2);
  return TakeHundredths(units, digits);
}

void Amount::StoredIn(QWidget *control, const QString &column, int digits)
{
  ::StoredIn(control, column, 2, digits);
}

void Amount::Show(QWidget *control, qint64 hundredths)
{
  TBinder::SetValue(control, Units(hundredths));
  control->setProperty(loadedAmountProperty, hundredths);
  control->setProperty(shownAmountProperty, TBinder::ValueOf(control));
}

qint64 Amount::Taken(const QWidget *control, const QString &field, int digits)
{
  const QVariant value = TBinder::ValueOf(control);
  const QVariant shown = control->property(shownAmountProperty);
  if (shown.isValid() && value == shown)
    return control->property(loadedAmountProperty).toLongLong();
  return TakeExactHundredths(value.toLongLong(), field, digits);
}

void StoredIn(QWidget *control, const QString &column, int shift, int digits)
{
  control->setProperty(columnProperty, column);
  control->setProperty(shiftProperty, shift);
  control->setProperty(digitsProperty, digits);
}

std::optional<TStoredIn> StoredInOf(const QWidget *control)
{
  const QVariant column = control->property(columnProperty);
  if (!column.isValid())
    return std::nullopt;
  return TStoredIn{column.toString(), control->property(shiftProperty).toInt(),
                   control->property(digitsProperty).toInt()};
}

QVariant TBinder::ValueOf(const QWidget *control)
{
  if (const auto *combo = qobject_cast<const QComboBox *>(control)) {
    if (combo->currentIndex() < 0)
      return QVariant();
    return keepsData(combo) ? combo->currentData() : QVariant(combo->currentIndex());
  }
  return control->metaObject()->userProperty().read(control);
}

void TBinder::SetValue(QWidget *control, const QVariant &value)
{
  if (auto *combo = qobject_cast<QComboBox *>(control)) {
    bool ok = false;
    const int position = value.toInt(&ok);
    if (keepsData(combo))
      combo->setCurrentIndex(combo->findData(value));
    else
      combo->setCurrentIndex(ok && position >= 0 && position < combo->count() ? position : -1);
    return;
  }
  control->metaObject()->userProperty().write(control, value);
}

void TBinder::Add(TBinding binding)
{
  // A control has one binding: a second one would leave the first writing into a field the dialog
  // may have freed since. A dialog that binds its controls again (to the record it read anew)
  // starts from a fresh binder.
  if (binding.Control)
    for (const TEntry &entry : FEntries)
      if (entry.Binding.Control == binding.Control)
        throw std::logic_error("a control is bound twice");
  if (binding.Control)
    binding.Control->setProperty(boundProperty, true);
  FEntries.push_back({std::move(binding), QVariant()});
}

bool TBinder::IsBound(const QWidget *control)
{
  return control->property(boundProperty).toBool();
}

bool TBinder::IsBoundToNumber(const QWidget *control)
{
  return control->property(numberProperty).toBool() || StoredInOf(control);
}

void TBinder::markNumber(QWidget *control)
{
  control->setProperty(numberProperty, true);
}

void TBinder::BindAmount(QWidget *control, qint64 &hundredths, const QString &field, const QString &column,
                         int digits)
{
  Amount::StoredIn(control, column, digits);
  Add({control, [control, &hundredths] { Amount::Show(control, hundredths); },
       [control, &hundredths, field, digits] { hundredths = Amount::Taken(control, field, digits); }});
  FChecks.push_back([control, field, digits] { Amount::Taken(control, field, digits); });
}

void TBinder::ShowAll()
{
  for (TEntry &entry : FEntries) {
    entry.Binding.Show();
    entry.Shown = entry.Binding.Control ? ValueOf(entry.Binding.Control) : QVariant();
  }
}

void TBinder::TakeAll() const
{
  for (const auto &check : FChecks)
    check();
  for (const TEntry &entry : FEntries)
    if (!entry.Binding.KeepUnchanged || !entry.Binding.Control ||
        ValueOf(entry.Binding.Control) != entry.Shown)
      entry.Binding.Take();
}

bool TBinder::Changed() const
{
  for (const TEntry &entry : FEntries)
    if (entry.Binding.Control && ValueOf(entry.Binding.Control) != entry.Shown)
      return true;
  return false;
}

bool TBinder::Unchanged(const QWidget *control) const
{
  for (const TEntry &entry : FEntries)
    if (entry.Binding.Control == control)
      return ValueOf(control) == entry.Shown;
  return false;
}

void TBinder::TakeEach() const
{
  for (const TEntry &entry : FEntries)
    if (!entry.Binding.KeepUnchanged || !entry.Binding.Control ||
        ValueOf(entry.Binding.Control) != entry.Shown) {
      try {
        entry.Binding.Take();
      } catch (const std::exception &) {
        // The save takes it again and fails there with the dialog's message.
      }
    }
}
