// The formats of the currencies in which amounts are shown, and the controller that turns amounts
// into text and text into amounts by them and tells the bound controls when a format changes.
// Amounts are currency amounts: ten-thousandths of a unit in a qint64 (12.5 is 125000).
#pragma once

#include "platform/nls/CurrencyFormat.h"

#include <QChar>
#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

class TCurrencyController;
class TCurrencyFormats;

// One currency: its display fields (held as the record GetCurrencyFormat takes) and its conversion
// factors. The writers clamp what they are given; none of them reports a change.
class TCurrencyFormat {
public:
  // A format outside any collection; TCurrencyFormats::Add makes the collection's items.
  TCurrencyFormat() = default;
  TCurrencyFormat(const TCurrencyFormat &) = delete;
  TCurrencyFormat &operator=(const TCurrencyFormat &) = delete;

  // Copies the code and the eight display fields through the writers; the description and the
  // conversion values stay.
  void Assign(const TCurrencyFormat &source);
  QString GetNamePath() const { return FCurrencyCode; }
  TCurrencyFormats *Collection() const { return FCollection; }
  // The position in the collection; -1 outside one.
  int Index() const;

  // The amount as text by this format's fields alone. On the Traditional Chinese code page the
  // euro sign, which that code page cannot hold, comes back as "??" and is put back for "EUR".
  QString FormatValue(const QString &code, qint64 amount) const;
  // The amount written in Text: its digits and this format's decimal separator make the number,
  // any "(", ")" or "-" makes it negative. Raises EConvertError when they make no number.
  qint64 ParseText(const QString &text) const;

  QString CurrencyCode() const { return FCurrencyCode; }
  void SetCurrencyCode(const QString &value) { FCurrencyCode = value; }
  // Positive pattern 0-3.
  int CurrencyFormat() const { return static_cast<int>(FFormat.PositiveOrder); }
  void SetCurrencyFormat(int value);
  // At most five characters.
  QString CurrencySymbol() const { return FFormat.CurrencySymbol; }
  void SetCurrencySymbol(const QString &value);
  // 0-9.
  int DecimalDigits() const { return static_cast<int>(FFormat.NumDigits); }
  void SetDecimalDigits(int value);
  // A null character when there is none.
  QChar DecimalSeparator() const;
  void SetDecimalSeparator(QChar value);
  QString Description() const { return FDescription; }
  void SetDescription(const QString &value) { FDescription = value; }
  // 0-9; 0 for no grouping.
  int GroupingSize() const { return static_cast<int>(FFormat.Grouping); }
  void SetGroupingSize(int value);
  bool LeadingZero() const { return FFormat.LeadingZero; }
  void SetLeadingZero(bool value) { FFormat.LeadingZero = value; }
  // Negative pattern 0-15.
  int NegativeCurrencyFormat() const { return static_cast<int>(FFormat.NegativeOrder); }
  void SetNegativeCurrencyFormat(int value);
  QChar ThousandSeparator() const;
  void SetThousandSeparator(QChar value);

  // The factor is Value / 10^Scale. A value of 0 or less is stored as 1, a negative scale as 0.
  int ConversionValue() const { return FConversionValue; }
  void SetConversionValue(int value);
  int ConversionScale() const { return FConversionScale; }
  void SetConversionScale(int value);
  double ConversionFactor() const;
  // Sets value and scale so that the factor is Factor (as held in the database with up to nine
  // decimals) rather than a whole number; where Factor has more digits than a 32-bit value holds,
  // the nearest factor with fewer decimals. A factor of 0 or less gives 1.
  void SetConversionFactor(double factor);
  // 0 until written: a factor of 0 means there is no alternate factor.
  int AltConversionValue() const { return FAltConversionValue; }
  void SetAltConversionValue(int value);
  int AltConversionScale() const { return FAltConversionScale; }
  void SetAltConversionScale(int value);
  double AltConversionFactor() const;

private:
  friend class TCurrencyFormats;

  TCurrencyFormats *FCollection = nullptr;
  QString FCurrencyCode;
  QString FDescription;
  TCurrencyFmt FFormat;
  int FConversionValue = 1;
  int FConversionScale = 0;
  int FAltConversionValue = 0;
  int FAltConversionScale = 0;
};

// The controller's formats. Adding, deleting and the end of an update batch report a change of
// the whole collection to the controller; reports wait while an update batch is open.
class TCurrencyFormats {
public:
  explicit TCurrencyFormats(TCurrencyController *owner);
  TCurrencyFormats(const TCurrencyFormats &) = delete;
  TCurrencyFormats &operator=(const TCurrencyFormats &) = delete;

  TCurrencyController *GetOwner() const { return FOwner; }
  int Count() const { return static_cast<int>(FItems.size()); }
  // Raises EListError for an index outside the collection.
  TCurrencyFormat *GetItem(int index) const;
  TCurrencyFormat *Add();
  void Delete(int index);
  void Clear();
  void BeginUpdate();
  void EndUpdate();
  // Replaces the items by new ones assigned from Source's, in one update batch.
  void Assign(const TCurrencyFormats &source);
  // Forwards a change report: about Item when given, else about the whole collection.
  void Update(TCurrencyFormat *item);

private:
  friend class TCurrencyFormat;
  void Changed();

  TCurrencyController *FOwner;
  std::vector<std::unique_ptr<TCurrencyFormat>> FItems;
  int FUpdateCount = 0;
};

// The fields for which the user locale's value is used instead of the currency's.
enum TCurrencyOverride {
  coCurrencySymbol,
  coDecimalSeparator,
  coGroupingSize,
  coLeadingZero,
  coNegativeCurrencyFormat,
  coDecimalDigits,
  coCurrencyFormat,
  coThousandSeparator
};

class TCurrencyOverrides {
public:
  TCurrencyOverrides() = default;
  TCurrencyOverrides(std::initializer_list<TCurrencyOverride> members);

  bool Contains(TCurrencyOverride member) const { return (FBits >> member) & 1u; }
  // Bit N stands for the member numbered N.
  std::uint8_t Bits() const { return FBits; }
  bool operator==(const TCurrencyOverrides &) const = default;

private:
  std::uint8_t FBits = 0;
};

// A control bound to a controller. The controller keeps a plain reference: a client detaches
// itself before it is destroyed.
class ICurrencyClient {
public:
  virtual ~ICurrencyClient() = default;
  virtual void DefaultCurrencyChanged(TCurrencyController *controller) = 0;
  virtual void FormatChanged(TCurrencyController *controller, const QString &currencyCode) = 0;
  virtual void FormatsChanged(TCurrencyController *controller) = 0;
};

class TCurrencyController : public QObject {
public:
  explicit TCurrencyController(QObject *owner = nullptr);
  ~TCurrencyController() override;

  // The amount as text in the format of Code (the default currency's for an empty code), with
  // the locale's value for each field in LocaleOverrides.
  QString FormatCurrency(const QString &code, qint64 amount);
  // The amount written in Text in the format of Code. An empty text raises "Empty string not
  // expected"; text that makes no number raises EConvertError.
  qint64 ParseCurrency(const QString &text, const QString &code);
  // The last format with exactly this code, else the last with the default currency's code, else
  // the first format; null without formats.
  TCurrencyFormat *FindFormat(const QString &code) const;

  // A client is listed once however often it attaches; OnClientConnect fires on every attach.
  void AttachClient(ICurrencyClient *client);
  void DetachClient(ICurrencyClient *client);

  QString DefaultCurrency() const { return FDefaultCurrency; }
  // Tells the clients when the code differs from the current one.
  void SetDefaultCurrency(const QString &code);
  TCurrencyFormats *Formats() const { return FFormats.get(); }
  void SetFormats(const TCurrencyFormats &value);
  TCurrencyOverrides LocaleOverrides() const { return FLocaleOverrides; }
  void SetLocaleOverrides(const TCurrencyOverrides &value);
  void SetOnClientConnect(std::function<void(TCurrencyController *sender)> handler)
  {
    FOnClientConnect = std::move(handler);
  }

  void NotifyFormatsChanged();
  void NotifyFormatChanged(TCurrencyFormat *item);

private:
  void LoadLocaleFormat();
  void CopyFormatFields(const TCurrencyFormat &source);
  void PrepareFormat(const QString &code);

  QString FDefaultCurrency;
  std::unique_ptr<TCurrencyFormats> FFormats;
  TCurrencyOverrides FLocaleOverrides;
  TCurrencyFormat FWorkingFormat;
  std::vector<ICurrencyClient *> FClients;
  std::function<void(TCurrencyController *sender)> FOnClientConnect;
};
