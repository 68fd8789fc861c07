/*
 * Turns fixed-point amounts into currency text and back by way of one working format, which is
 * rebuilt on each call: the locale's settings are loaded first, then the matching currency's
 * fields are copied over them, except those the locale overrides. The stored formats sit in a
 * collection owned by the controller, and structural changes travel from it to the controller and
 * on to the attached clients. Writers of a single format stay silent, so whoever edits one reports
 * it through the collection's Update. Formatting and parsing rewrite the same working format, so
 * two such calls must not overlap.
 */
#include "components/CurrencyController.h"

#include "foundation/StdContainers.h"
#include "foundation/StrWiz.h"
#include "platform/nls/CodePage.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Counted in UTF-16 units, because it is handed to QString::left.
constexpr int maxSymbolLength = 5;
// An int ends at 2147483647, so nine decimals fit only factors up to about 2.147;
// SetConversionFactor stops at fewer for larger ones.
constexpr int maxFactorScale = 9;

// Clamps while the value is still signed: cast first, -1 would turn into a huge unsigned number
// and end up at the highest value instead of 0.
unsigned clampedByte(int value, int highest)
{
  return static_cast<unsigned>(std::clamp(value, 0, highest));
}

// A null character means no separator and must become an empty string; QString(value) would hold
// one U+0000 character instead. separatorChar reverses this.
QString separatorText(QChar value)
{
  return value.isNull() ? QString() : QString(value);
}

QChar separatorChar(const QString &text)
{
  return text.isEmpty() ? QChar() : text.at(0);
}

// For example, value 195583 with scale 5 gives 1.95583.
double factor(int value, int scale)
{
  return static_cast<double>(value) / std::pow(10.0, scale);
}

// The exact decimal text of an amount ("-1234.5000"), the form GetCurrencyFormat takes. It keeps
// all four decimals so that the format rounds to its own number of digits.
QString amountText(qint64 amount)
{
  // Negates in unsigned arithmetic because the lowest qint64 has no positive counterpart; there
  // the magnitude comes out as 9223372036854775808 without overflow.
  const quint64 magnitude = amount < 0 ? 0 - static_cast<quint64>(amount) : static_cast<quint64>(amount);
  QString text = amount < 0 ? QStringLiteral("-") : QString();
  // The remainder needs its leading zeros: 120500 splits into 12 and 500, and only the padding
  // makes that "12.0500" rather than "12.500".
  text += QString::number(magnitude / 10000) + QLatin1Char('.') +
          QString::number(magnitude % 10000).rightJustified(4, QLatin1Char('0'));
  return text;
}

} // namespace

// --- TCurrencyFormat ------------------------------------------------------------------------------

void TCurrencyFormat::Assign(const TCurrencyFormat &source)
{
  if (&source == this)
    return;
  SetCurrencyCode(source.CurrencyCode());
  SetCurrencyFormat(source.CurrencyFormat());
  SetCurrencySymbol(source.CurrencySymbol());
  SetDecimalDigits(source.DecimalDigits());
  SetDecimalSeparator(source.DecimalSeparator());
  SetGroupingSize(source.GroupingSize());
  SetLeadingZero(source.LeadingZero());
  SetNegativeCurrencyFormat(source.NegativeCurrencyFormat());
  SetThousandSeparator(source.ThousandSeparator());
}

int TCurrencyFormat::Index() const
{
  // Finds the item by its address, so the answer holds only until an earlier item is deleted.
  if (!FCollection)
    return -1;
  const auto &items = FCollection->FItems;
  const auto found =
      std::find_if(items.begin(), items.end(), [this](const auto &item) { return item.get() == this; });
  return found == items.end() ? -1 : static_cast<int>(found - items.begin());
}

QString TCurrencyFormat::FormatValue(const QString &code, qint64 amount) const
{
  QString result = GetCurrencyFormat(amountText(amount), FFormat);
  // The code is compared exactly, so another currency's text keeps its question marks even on this
  // code page.
  if (GetACP() == 950 && code == QLatin1String("EUR"))
    result = TStringWizard::ReplaceString(result, QStringLiteral("??"), QStringLiteral("\u20AC"),
                                          TStringWizard::rfReplaceAll);
  return result;
}

qint64 TCurrencyFormat::ParseText(const QString &text) const
{
  const QChar decimalSeparator = DecimalSeparator();
  QString number;
  bool negative = false;
  for (const QChar c : text) {
    // Compares code units instead of calling isDigit, which also accepts digits of other scripts.
    // Symbols, spaces and a different thousand separator drop out: with "." as decimal separator,
    // "(1,234.50)" leaves "1234.50".
    if (c.unicode() >= '0' && c.unicode() <= '9')
      number += c;
    else if (!decimalSeparator.isNull() && c == decimalSeparator)
      number += c;
    // A flag and not a toggle: "(-5)" stays negative although it carries three marks.
    if (c == QLatin1Char('(') || c == QLatin1Char(')') || c == QLatin1Char('-'))
      negative = true;
  }
  // A format that groups thousands with its decimal separator shows the decimals behind the last
  // one: the others are left out.
  if (!decimalSeparator.isNull() && decimalSeparator == ThousandSeparator()) {
    // With "." in both roles and two decimals, "1.234.50" is cut at its last separator into
    // "1.234" and ".50", giving "1234.50". With no decimals each separator must be a grouping one,
    // so "1.234" gives "1234".
    const qsizetype decimals = DecimalDigits() > 0 ? number.lastIndexOf(decimalSeparator) : -1;
    number = decimals < 0 ? number.remove(decimalSeparator)
                          : number.left(decimals).remove(decimalSeparator) + number.mid(decimals);
  }
  // The kept separator is this format's, so it is read as the decimal separator even where the
  // locale uses another one ("1.234,50" in euros on a US English system).
  TFormatSettings settings = FormatSettings;
  // Only the local copy changes, so other users of the global settings are unaffected. A format
  // without a separator has collected digits alone, and the locale's setting can stay.
  if (!decimalSeparator.isNull())
    settings.DecimalSeparator = decimalSeparator;
  const qint64 amount = StrToCurr(number, settings);
  // The sign is applied last because the collected text never contains one.
  return negative ? -amount : amount;
}

void TCurrencyFormat::SetCurrencyFormat(int value)
{
  FFormat.PositiveOrder = clampedByte(value, 3);
}

void TCurrencyFormat::SetCurrencySymbol(const QString &value)
{
  // A longer symbol is cut silently, not rejected.
  FFormat.CurrencySymbol = value.left(maxSymbolLength);
}

void TCurrencyFormat::SetDecimalDigits(int value)
{
  FFormat.NumDigits = clampedByte(value, 9);
}

QChar TCurrencyFormat::DecimalSeparator() const
{
  return separatorChar(FFormat.DecimalSep);
}

void TCurrencyFormat::SetDecimalSeparator(QChar value)
{
  FFormat.DecimalSep = separatorText(value);
}

void TCurrencyFormat::SetGroupingSize(int value)
{
  FFormat.Grouping = clampedByte(value, 9);
}

void TCurrencyFormat::SetNegativeCurrencyFormat(int value)
{
  FFormat.NegativeOrder = clampedByte(value, 15);
}

QChar TCurrencyFormat::ThousandSeparator() const
{
  return separatorChar(FFormat.ThousandSep);
}

void TCurrencyFormat::SetThousandSeparator(QChar value)
{
  FFormat.ThousandSep = separatorText(value);
}

void TCurrencyFormat::SetConversionValue(int value)
{
  // Keeps the factor from becoming 0, which would wipe out an amount multiplied by it and break a
  // division.
  FConversionValue = value <= 0 ? 1 : value;
}

void TCurrencyFormat::SetConversionScale(int value)
{
  FConversionScale = std::max(value, 0);
}

double TCurrencyFormat::ConversionFactor() const
{
  return factor(FConversionValue, FConversionScale);
}

void TCurrencyFormat::SetConversionFactor(double value)
{
  constexpr double largestValue = std::numeric_limits<int>::max();
  // Written as a negated comparison so that NaN is caught too; "value <= 0" would be false for it.
  if (!(value > 0) || !std::isfinite(value)) {
    SetConversionValue(1);
    SetConversionScale(0);
    return;
  }
  // The fewest decimals that give the factor; failing that, the most that still fit the value.
  double scaled = std::min(std::round(value), largestValue);
  // These starting values survive only if the factor is beyond an int even without decimals:
  // 3000000000 is stored as 2147483647 with scale 0.
  int scale = 0;
  for (int candidate = 0; candidate <= maxFactorScale; ++candidate) {
    // For 1.95583 the candidates run 2, 20, 196, 1956, 19558 and 195583; the last gives the factor
    // back, so the scale is 5.
    const double shifted = std::round(value * std::pow(10.0, candidate));
    // More decimals only make the number larger, so no later candidate can fit. 1234.56789012
    // stops here at seven decimals and keeps 1234567890 with scale 6.
    if (shifted > largestValue)
      break;
    scaled = shifted;
    scale = candidate;
    // Allows for binary rounding in the power and the division. The tolerance is relative, so
    // small factors are judged as strictly as large ones.
    if (std::abs(shifted / std::pow(10.0, candidate) - value) <= value * 1e-12)
      break;
  }
  // A factor that rounds to 0 even at nine decimals is stored as 1 by the writer, so 1e-12 becomes
  // 1e-9.
  SetConversionValue(static_cast<int>(scaled));
  SetConversionScale(scale);
}

void TCurrencyFormat::SetAltConversionValue(int value)
{
  // The initial 0 that marks a missing alternate factor cannot be written back: 0 is stored as 1.
  FAltConversionValue = value <= 0 ? 1 : value;
}

void TCurrencyFormat::SetAltConversionScale(int value)
{
  FAltConversionScale = std::max(value, 0);
}

double TCurrencyFormat::AltConversionFactor() const
{
  return factor(FAltConversionValue, FAltConversionScale);
}

// --- TCurrencyFormats -----------------------------------------------------------------------------

TCurrencyFormats::TCurrencyFormats(TCurrencyController *owner) : FOwner(owner) {}

TCurrencyFormat *TCurrencyFormats::GetItem(int index) const
{
  if (index < 0 || index >= Count())
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
  return FItems[static_cast<std::size_t>(index)].get();
}

TCurrencyFormat *TCurrencyFormats::Add()
{
  // Each item has its own allocation, so the returned pointer survives growth of the vector; it
  // ends with Delete, Clear or Assign.
  FItems.push_back(std::make_unique<TCurrencyFormat>());
  TCurrencyFormat *item = FItems.back().get();
  // Set before the report, so that a client asking for Index() during it gets the real position.
  // Outside a batch that report goes out while the fields still hold their defaults.
  item->FCollection = this;
  Changed();
  return item;
}

void TCurrencyFormats::Delete(int index)
{
  GetItem(index); // raises for an index outside the collection
  FItems.erase(FItems.begin() + index);
  Changed();
}

void TCurrencyFormats::Clear()
{
  // An already empty collection sends no report.
  if (FItems.empty())
    return;
  BeginUpdate();
  FItems.clear();
  EndUpdate();
}

void TCurrencyFormats::BeginUpdate()
{
  ++FUpdateCount;
}

void TCurrencyFormats::EndUpdate()
{
  // Batches nest, and only the outermost end lets the report through. An unmatched call leaves the
  // count at 0 but still reports.
  if (FUpdateCount > 0)
    --FUpdateCount;
  Changed();
}

void TCurrencyFormats::Assign(const TCurrencyFormats &source)
{
  // Without this check the items would be cleared before they could be copied.
  if (&source == this)
    return;
  // Holds back the report of each Add, so clients hear once, after the last item is filled.
  // Pointers to the former items are invalid from here on.
  BeginUpdate();
  FItems.clear();
  for (const auto &item : source.FItems)
    Add()->Assign(*item);
  EndUpdate();
}

void TCurrencyFormats::Update(TCurrencyFormat *item)
{
  // The batch count is not consulted here, only in Changed, so a direct call goes through even
  // while a batch is open.
  if (!FOwner)
    return;
  if (item)
    FOwner->NotifyFormatChanged(item);
  else
    FOwner->NotifyFormatsChanged();
}

void TCurrencyFormats::Changed()
{
  if (FUpdateCount == 0)
    Update(nullptr);
}

// --- TCurrencyOverrides ---------------------------------------------------------------------------

TCurrencyOverrides::TCurrencyOverrides(std::initializer_list<TCurrencyOverride> members)
{
  // coGroupingSize (2) and coDecimalDigits (5) give 4 + 32 = 36. The eight members fill the byte
  // exactly; a ninth would need a wider type.
  for (const TCurrencyOverride member : members)
    FBits |= static_cast<std::uint8_t>(1u << member);
}

// --- TCurrencyController --------------------------------------------------------------------------

TCurrencyController::TCurrencyController(QObject *owner)
    : QObject(owner), FFormats(std::make_unique<TCurrencyFormats>(this))
{}

TCurrencyController::~TCurrencyController()
{
  // Clients are not told: they detach themselves before they go.
  FClients.clear();
  FFormats.reset();
}

QString TCurrencyController::FormatCurrency(const QString &code, qint64 amount)
{
  // The resolved code is also passed on to FormatValue, so an empty code with "EUR" as default
  // still gets its euro sign restored.
  const QString usedCode = code.isEmpty() ? FDefaultCurrency : code;
  PrepareFormat(usedCode);
  return FWorkingFormat.FormatValue(usedCode, amount);
}

qint64 TCurrencyController::ParseCurrency(const QString &text, const QString &code)
{
  if (text.isEmpty())
    throw Exception(QStringLiteral("Empty string not expected"));
  PrepareFormat(code);
  return FWorkingFormat.ParseText(text);
}

TCurrencyFormat *TCurrencyController::FindFormat(const QString &code) const
{
  // Scans from the end, so a later entry overrides an earlier one with the same code.
  const auto lastWithCode = [this](const QString &wanted) -> TCurrencyFormat * {
    for (int i = FFormats->Count() - 1; i >= 0; --i) {
      TCurrencyFormat *format = FFormats->GetItem(i);
      if (format->CurrencyCode() == wanted)
        return format;
    }
    return nullptr;
  };
  if (TCurrencyFormat *format = lastWithCode(code))
    return format;
  if (TCurrencyFormat *format = lastWithCode(FDefaultCurrency))
    return format;
  return FFormats->Count() > 0 ? FFormats->GetItem(0) : nullptr;
}

void TCurrencyController::AttachClient(ICurrencyClient *client)
{
  // A second entry would be told everything twice and, since DetachClient removes one entry, would
  // leave a dangling pointer behind.
  if (std::find(FClients.begin(), FClients.end(), client) == FClients.end())
    FClients.push_back(client);
  if (FOnClientConnect)
    FOnClientConnect(this);
}

void TCurrencyController::DetachClient(ICurrencyClient *client)
{
  const auto found = std::find(FClients.begin(), FClients.end(), client);
  if (found != FClients.end())
    FClients.erase(found);
}

void TCurrencyController::SetDefaultCurrency(const QString &code)
{
  if (code == FDefaultCurrency)
    return;
  // Stored before the clients are told, so that one which formats an amount in its handler already
  // works with the new default.
  FDefaultCurrency = code;
  // By index: a client may detach itself while it is told.
  for (std::size_t i = 0; i < FClients.size(); ++i)
    FClients[i]->DefaultCurrencyChanged(this);
}

void TCurrencyController::SetFormats(const TCurrencyFormats &value)
{
  // Copies into the existing collection: a pointer from Formats() stays valid, one to a single
  // format does not.
  FFormats->Assign(value);
}

void TCurrencyController::SetLocaleOverrides(const TCurrencyOverrides &value)
{
  if (value == FLocaleOverrides)
    return;
  FLocaleOverrides = value;
  for (std::size_t i = 0; i < FClients.size(); ++i)
    FClients[i]->FormatsChanged(this);
}

void TCurrencyController::NotifyFormatsChanged()
{
  for (std::size_t i = 0; i < FClients.size(); ++i)
    FClients[i]->FormatsChanged(this);
}

void TCurrencyController::NotifyFormatChanged(TCurrencyFormat *item)
{
  if (!item)
    return;
  // Copied before the loop, so the code remains usable even if a client deletes the item while
  // being told.
  const QString code = item->CurrencyCode();
  for (std::size_t i = 0; i < FClients.size(); ++i)
    FClients[i]->FormatChanged(this, code);
}

void TCurrencyController::LoadLocaleFormat()
{
  // Writes all eight display fields, so nothing of the previously prepared currency remains.
  // Grouping by three and the leading zero are fixed here, not read from the settings.
  FWorkingFormat.SetCurrencySymbol(FormatSettings.CurrencyString);
  FWorkingFormat.SetDecimalSeparator(FormatSettings.DecimalSeparator);
  FWorkingFormat.SetGroupingSize(3);
  FWorkingFormat.SetLeadingZero(true);
  FWorkingFormat.SetNegativeCurrencyFormat(FormatSettings.NegCurrFormat);
  FWorkingFormat.SetDecimalDigits(FormatSettings.CurrencyDecimals);
  FWorkingFormat.SetCurrencyFormat(FormatSettings.CurrencyFormat);
  FWorkingFormat.SetThousandSeparator(FormatSettings.ThousandSeparator);
}

void TCurrencyController::CopyFormatFields(const TCurrencyFormat &source)
{
  // A field in the overrides is skipped and keeps what LoadLocaleFormat wrote, so that method must
  // have run first.
  if (!FLocaleOverrides.Contains(coCurrencySymbol))
    FWorkingFormat.SetCurrencySymbol(source.CurrencySymbol());
  if (!FLocaleOverrides.Contains(coDecimalSeparator))
    FWorkingFormat.SetDecimalSeparator(source.DecimalSeparator());
  if (!FLocaleOverrides.Contains(coGroupingSize))
    FWorkingFormat.SetGroupingSize(source.GroupingSize());
  if (!FLocaleOverrides.Contains(coLeadingZero))
    FWorkingFormat.SetLeadingZero(source.LeadingZero());
  if (!FLocaleOverrides.Contains(coNegativeCurrencyFormat))
    FWorkingFormat.SetNegativeCurrencyFormat(source.NegativeCurrencyFormat());
  if (!FLocaleOverrides.Contains(coDecimalDigits))
    FWorkingFormat.SetDecimalDigits(source.DecimalDigits());
  if (!FLocaleOverrides.Contains(coCurrencyFormat))
    FWorkingFormat.SetCurrencyFormat(source.CurrencyFormat());
  if (!FLocaleOverrides.Contains(coThousandSeparator))
    FWorkingFormat.SetThousandSeparator(source.ThousandSeparator());
}

void TCurrencyController::PrepareFormat(const QString &code)
{
  // The order matters: loaded second, the locale would overwrite the currency's fields. When there
  // are no formats at all, the locale's values stand alone.
  LoadLocaleFormat();
  if (const TCurrencyFormat *format = FindFormat(code))
    CopyFormatFields(*format);
}
