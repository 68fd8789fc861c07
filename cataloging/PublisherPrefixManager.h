// The publisher prefixes the ZembKiv edition assigns: book industry codes, country codes (three
// digits each, held as numbers) and the ranges the publisher ids are handed out from, each range
// of one industry and one country with the next id to hand out. The manager holds the three lists
// while they are edited and saves them in three transactions: ranges, industry codes, country
// codes.
#pragma once

#include "core/RowsRead.h"
#include "foundation/StdAlgorithms.h"
#include "foundation/StdContainers.h"

#include <QString>
#include <functional>
#include <vector>

class TOracleSession;

// An industry code or a country code.
class IPublisherCodes : public IInterface {
public:
  virtual int GetId() const = 0; // the row key; 0 for a code not stored yet
  virtual int GetCode() const = 0;
  virtual void SetCode(int code) = 0;
  virtual QString GetDescription() const = 0;
  virtual void SetDescription(const QString &description) = 0;
  virtual bool GetDeleted() const = 0;
  virtual void MarkDeleted() = 0;
  virtual bool GetStored() const = 0;
  // A save committed the code's row under the key.
  virtual void MarkStored(int id) = 0;
};

class IPublisherIDRange : public IInterface {
public:
  virtual int GetId() const = 0;
  virtual int GetStartId() const = 0;
  virtual void SetStartId(int id) = 0;
  virtual int GetEndId() const = 0;
  virtual void SetEndId(int id) = 0;
  // -1: unspecified, found on save.
  virtual int GetNextId() const = 0;
  virtual void SetNextId(int id) = 0;
  virtual bool GetActive() const = 0;
  virtual bool GetDeleted() const = 0;
  virtual void MarkDeleted() = 0;
  virtual bool GetStored() const = 0;
  // A save committed the range's row under its id.
  virtual void MarkStored() = 0;
  // The code numbers, not the row keys; 0 for none.
  virtual int GetIndustryCode() const = 0;
  virtual void SetIndustryCode(int code) = 0;
  virtual int GetCountryCode() const = 0;
  virtual void SetCountryCode(int code) = 0;
};

using IPublisherCodesPtr = std::shared_ptr<IPublisherCodes>;
using IPublisherIDRangePtr = std::shared_ptr<IPublisherIDRange>;

class TPublisherCodesFactory {
public:
  static IPublisherCodesPtr Create(int id, int code, const QString &description, bool stored);
};

class TPublisherIDRangeFactory {
public:
  static IPublisherIDRangePtr Create(int id, int startId, int endId, int nextId, int industryCode,
                                     int countryCode, bool active, bool stored);
};

// Ranges by start, ascending.
class TRangeCompare : public IBinaryPredicate {
public:
  bool Execute(const IInterfacePtr &a, const IInterfacePtr &b) override;
};

// The range of the id.
class TRangeMatch : public IUnaryFunctor {
public:
  explicit TRangeMatch(int id) : FId(id) {}
  bool Execute(const IInterfacePtr &item) override;

private:
  int FId;
};

class IPublisherPrefixManager : public IInterface {
public:
  // Fills the three lists; database errors reach the caller.
  virtual void Load() = 0;
  // The manager's own typed lists: items marked deleted stay in them, also after a save.
  virtual IListPtr GetIndustryCodes() = 0;
  virtual IListPtr GetCountryCodes() = 0;
  virtual IListPtr GetRanges() = 0;
  virtual void AddIndustryCode() = 0;
  virtual void AddCountryCode() = 0;
  // A new active range with an id from the ranges' sequence and its next id unspecified.
  virtual void AddRange() = 0;
  // 0 saved; -1 a step failed (it was undone, the steps before it stay committed); otherwise the
  // id of a range with no free id left, and nothing was written.
  virtual int Save() = 0;
  // Sorts the ranges by start and answers whether two ranges not deleted of the same codes share
  // an id.
  virtual bool RangesOverlap() = 0;
  virtual bool IsNextIdFree(int nextId, int industryCode, int countryCode) = 0;
  virtual int GetNextRangeId() = 0;
  // Gives every range not deleted whose next id is unspecified its first free id; answers 0, or
  // the id of the first range found with no free id left (the ranges after it are not looked at).
  virtual int ResolveNextIds() = 0;
};

using IPublisherPrefixManagerPtr = std::shared_ptr<IPublisherPrefixManager>;

class TPublisherPrefixManager : public IPublisherPrefixManager {
public:
  explicit TPublisherPrefixManager(TOracleSession *session);

  // The selects of the three tables a save writes back, for the rows read of its dialog.
  static std::vector<TRowsRead::TSelect> RowsSelects();
  // The rows the dialog read of the three tables: each step of Save compares them before it writes
  // and passes EChangedElsewhere on, nothing of the step written, when another workstation changed
  // them since. Without them nothing is compared.
  void SetRowsRead(TRowsRead *read) { FRowsRead = read; }

  void Load() override;
  IListPtr GetIndustryCodes() override { return FIndustryCodes; }
  IListPtr GetCountryCodes() override { return FCountryCodes; }
  IListPtr GetRanges() override { return FRanges; }
  void AddIndustryCode() override;
  void AddCountryCode() override;
  void AddRange() override;
  int Save() override;
  bool RangesOverlap() override;
  bool IsNextIdFree(int nextId, int industryCode, int countryCode) override;
  int GetNextRangeId() override;
  int ResolveNextIds() override;

private:
  struct TCodeTable;
  // What a step marks stored once it committed.
  using TStoredMarks = std::vector<std::function<void()>>;
  void SaveRanges(TStoredMarks &stored);
  void SaveCodes(const IListPtr &codes, const TCodeTable &table, TStoredMarks &stored);

  TOracleSession *FSession;
  TRowsRead *FRowsRead = nullptr;
  IListPtr FIndustryCodes;
  IListPtr FCountryCodes;
  IListPtr FRanges;
};
