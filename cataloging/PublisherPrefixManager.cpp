/*
 * Holds publisher codes and publisher id ranges in memory while they are edited, and writes them
 * back to Oracle. Load fills three lists from the tables, the Add methods append items not stored
 * yet, and edits touch only the objects until Save. Save first settles the unspecified next ids,
 * then sends ranges, industry codes and country codes through RunStep one after the other. The
 * deleted and stored flags on each object decide whether a row is deleted, written or passed over.
 * Ranges carry code numbers while their table carries row keys, so Load and SaveRanges translate
 * between the two.
 */
#include "cataloging/PublisherPrefixManager.h"

#include "core/QueryHelpers.h"
#include "core/SafeOracleQuery.h"
#include "core/SaveScope.h"
#include "foundation/StdTypedList.h"
#include "platform/rtl/Beep.h"
#include "platform/ui/Application.h"

#include <functional>
#include <vector>

namespace {

// A plain value object: the setters change memory only and leave the stored flag alone, so an
// edited code is still known to have a row.
class TPublisherCodes final : public IPublisherCodes {
public:
  TPublisherCodes(int id, int code, const QString &description, bool stored)
      : FId(id), FCode(code), FDescription(description), FStored(stored)
  {}

  int GetId() const override { return FId; }
  int GetCode() const override { return FCode; }
  void SetCode(int code) override { FCode = code; }
  QString GetDescription() const override { return FDescription; }
  void SetDescription(const QString &description) override { FDescription = description; }
  bool GetDeleted() const override { return FDeleted; }
  void MarkDeleted() override { FDeleted = true; }
  bool GetStored() const override { return FStored; }
  // The key arrives together with the flag because a new code has id 0 until SaveCodes draws one
  // for it.
  void MarkStored(int id) override
  {
    FId = id;
    FStored = true;
  }

private:
  int FId;
  int FCode;
  QString FDescription;
  bool FDeleted = false;
  bool FStored;
};

// Unlike a code, a range has its final id from the moment it is added, so MarkStored needs no key.
// The active flag has no setter and stays as it was constructed.
class TPublisherIDRange final : public IPublisherIDRange {
public:
  TPublisherIDRange(int id, int startId, int endId, int nextId, int industryCode, int countryCode,
                    bool active, bool stored)
      : FId(id), FStartId(startId), FEndId(endId), FNextId(nextId), FActive(active), FStored(stored),
        FIndustryCode(industryCode), FCountryCode(countryCode)
  {}

  int GetId() const override { return FId; }
  int GetStartId() const override { return FStartId; }
  void SetStartId(int id) override { FStartId = id; }
  int GetEndId() const override { return FEndId; }
  void SetEndId(int id) override { FEndId = id; }
  int GetNextId() const override { return FNextId; }
  void SetNextId(int id) override { FNextId = id; }
  bool GetActive() const override { return FActive; }
  bool GetDeleted() const override { return FDeleted; }
  void MarkDeleted() override { FDeleted = true; }
  bool GetStored() const override { return FStored; }
  void MarkStored() override { FStored = true; }
  int GetIndustryCode() const override { return FIndustryCode; }
  void SetIndustryCode(int code) override { FIndustryCode = code; }
  int GetCountryCode() const override { return FCountryCode; }
  void SetCountryCode(int code) override { FCountryCode = code; }

private:
  int FId;
  int FStartId;
  int FEndId;
  int FNextId;
  bool FActive;
  bool FDeleted = false;
  bool FStored;
  int FIndustryCode;
  int FCountryCode;
};

using TStoredMarks = std::vector<std::function<void()>>;

// Null reads as 0, which the ranges use for "no code": a range whose industry or country lookup
// finds nothing comes out of Load with 0 there.
int IntegerOf(const TSafeOracleQuery &query, const char *field)
{
  const QString name = QString::fromLatin1(field);
  return query.FieldIsNull(name) ? 0 : query.FieldAsInteger(name);
}

// Runs one step of the save as a transaction of its own, after the rows read (when given) are
// compared; what it wrote is marked stored once it committed, so a later save updates those rows
// instead of inserting them again. A failure is undone and answers false; rows changed elsewhere
// are passed on.
bool RunStep(TOracleSession *session, TRowsRead *read, const std::function<void(TStoredMarks &)> &step)
{
  // The marks belong to this one run. On a failure they are dropped with the vector, so a new code
  // keeps id 0 and stays unstored, and the next save draws a fresh key for it.
  TStoredMarks stored;
  try {
    CommitInScope(session, [&](TSaveScope &scope) {
      if (read)
        read->Write(scope, [&] { step(stored); });
      else
        step(stored);
    });
  } catch (const EChangedElsewhere &) {
    // This handler has to stand before the general one: the caller must be able to tell rows
    // changed elsewhere from an ordinary failure, which ends here as a beep and false.
    throw;
  } catch (const std::exception &) {
    Beep();
    return false;
  }
  // Reached only when CommitInScope returned without throwing, so no object claims a row that was
  // rolled back.
  for (const auto &mark : stored)
    mark();
  return true;
}

} // namespace

IPublisherCodesPtr TPublisherCodesFactory::Create(int id, int code, const QString &description, bool stored)
{
  return std::make_shared<TPublisherCodes>(id, code, description, stored);
}

IPublisherIDRangePtr TPublisherIDRangeFactory::Create(int id, int startId, int endId, int nextId,
                                                      int industryCode, int countryCode, bool active,
                                                      bool stored)
{
  return std::make_shared<TPublisherIDRange>(id, startId, endId, nextId, industryCode, countryCode, active,
                                             stored);
}

// A strict "less than", as a sort needs: of two ranges with equal starts, neither comes before the
// other.
bool TRangeCompare::Execute(const IInterfacePtr &a, const IInterfacePtr &b)
{
  return InterfaceAs<IPublisherIDRange>(a)->GetStartId() < InterfaceAs<IPublisherIDRange>(b)->GetStartId();
}

bool TRangeMatch::Execute(const IInterfacePtr &item)
{
  return InterfaceAs<IPublisherIDRange>(item)->GetId() == FId;
}

// The statements of a code table.
struct TPublisherPrefixManager::TCodeTable {
  // The name of the key's bind variable, without the colon. Delete and Write must both use exactly
  // this name, because SaveCodes binds the key under it.
  const char *KeyBind;
  // Must return its value in a column called ID, which is where SaveCodes reads it.
  QString NextKey;
  QString Delete;
  // Besides the key it has to take :Code and :Description. It updates first and inserts when no
  // row matched, so one statement serves new and stored codes.
  QString Write;
};

// The lists start empty rather than null, so the getters and the code Add methods work before the
// first Load.
TPublisherPrefixManager::TPublisherPrefixManager(TOracleSession *session)
    : FSession(session), FIndustryCodes(TStdTypedListFactory::CreateList<IPublisherCodes>()),
      FCountryCodes(TStdTypedListFactory::CreateList<IPublisherCodes>()),
      FRanges(TStdTypedListFactory::CreateList<IPublisherIDRange>())
{}

// One entry for each table that Save writes. A table added to Save needs its select here too, or
// changes made to it elsewhere would not be compared.
std::vector<TRowsRead::TSelect> TPublisherPrefixManager::RowsSelects()
{
  return {{QStringLiteral("ISBN_PUBLISHER_ID_RANGE"),
           QStringLiteral("select * from KIV.ISBN_PUBLISHER_ID_RANGE")},
          {QStringLiteral("ISBN_BOOK_INDUSTRY"), QStringLiteral("select * from KIV.ISBN_BOOK_INDUSTRY")},
          {QStringLiteral("ISBN_COUNTRY_CODE"), QStringLiteral("select * from KIV.ISBN_COUNTRY_CODE")}};
}

// Builds new lists instead of clearing the old ones: unsaved edits are dropped, and a list pointer
// fetched earlier still refers to the old list, so callers have to ask the getters again. If a
// later select throws, the lists assigned before it are already the new ones.
void TPublisherPrefixManager::Load()
{
  auto query = SessionQuery(FSession);
  const auto loadCodes = [&](const QString &select, const char *key) {
    IListPtr codes = TStdTypedListFactory::CreateList<IPublisherCodes>();
    SetStatement(*query, select);
    for (query->Execute(); !query->Eof(); query->Next())
      codes->Add(TPublisherCodesFactory::Create(IntegerOf(*query, key), IntegerOf(*query, "CODE"),
                                                query->FieldAsString(QStringLiteral("DESCRIPTION")), true));
    return codes;
  };
  FIndustryCodes = loadCodes(QStringLiteral("select * from KIV.ISBN_BOOK_INDUSTRY order by CODE"),
                             "ISBN_BOOK_INDUSTRY_ID");
  FCountryCodes =
      loadCodes(QStringLiteral("select * from KIV.ISBN_COUNTRY_CODE order by CODE"), "ISBN_COUNTRY_CODE_ID");
  FRanges = TStdTypedListFactory::CreateList<IPublisherIDRange>();
  // The two inner selects turn the row keys of a range into code numbers, the form in which the
  // ranges are edited and compared. A null key gives a null code.
  SetStatement(*query,
               QStringLiteral(
                   "select ISBN_PUBLISHER_ID_RANGE_ID, START_ID, END_ID, NEXT_ID, ACTIVE, (select CODE from "
                   "KIV.ISBN_BOOK_INDUSTRY where KIV.ISBN_BOOK_INDUSTRY.ISBN_BOOK_INDUSTRY_ID = "
                   "KIV.ISBN_PUBLISHER_ID_RANGE.ISBN_BOOK_INDUSTRY_ID) as INDUSTRY, (select CODE from "
                   "KIV.ISBN_COUNTRY_CODE "
                   "where KIV.ISBN_COUNTRY_CODE.ISBN_COUNTRY_CODE_ID = "
                   "KIV.ISBN_PUBLISHER_ID_RANGE.ISBN_COUNTRY_CODE_ID) as "
                   "COUNTRY from KIV.ISBN_PUBLISHER_ID_RANGE order by START_ID"));
  for (query->Execute(); !query->Eof(); query->Next())
    FRanges->Add(TPublisherIDRangeFactory::Create(
        IntegerOf(*query, "ISBN_PUBLISHER_ID_RANGE_ID"), IntegerOf(*query, "START_ID"),
        IntegerOf(*query, "END_ID"), IntegerOf(*query, "NEXT_ID"), IntegerOf(*query, "INDUSTRY"),
        IntegerOf(*query, "COUNTRY"), IntegerOf(*query, "ACTIVE") != 0, true));
}

// The code starts with id 0, number 0 and an empty description. Its key is drawn only during a
// save, so adding and discarding codes uses up no sequence values.
void TPublisherPrefixManager::AddIndustryCode()
{
  FIndustryCodes->Add(TPublisherCodesFactory::Create(0, 0, QString(), false));
}

void TPublisherPrefixManager::AddCountryCode()
{
  FCountryCodes->Add(TPublisherCodesFactory::Create(0, 0, QString(), false));
}

// This goes to the database at once for the id, so it can throw, and the value is used up even if
// the range is never saved. The next id of -1 tells ResolveNextIds to look for one.
void TPublisherPrefixManager::AddRange()
{
  FRanges->Add(TPublisherIDRangeFactory::Create(GetNextRangeId(), 0, 0, -1, 0, 0, true, false));
}

int TPublisherPrefixManager::GetNextRangeId()
{
  const ui::CursorScope wait(crSQLWait);
  auto query = SessionQuery(FSession);
  SetStatement(*query,
               QStringLiteral("select KIV.ISBN_PUBLISHER_ID_RANGE_ID_SEQ.NEXTVAL as  RANGE_ID from dual "));
  query->Execute();
  return query->FieldAsInteger(QStringLiteral("RANGE_ID"));
}

// Takes code numbers, not row keys. It looks only at publishers already recorded: the next ids of
// other ranges, and the bounds of the range in question, are not considered.
bool TPublisherPrefixManager::IsNextIdFree(int nextId, int industryCode, int countryCode)
{
  auto query = SessionQuery(FSession);
  SetStatement(*query,
               QStringLiteral("select count(*) as COUNT from KIV.AUTHORITY_PUBLISHER where PUBLISHER_ID = "
                              ":NextID and INDUSTRY_CODE = :IndustryCode and COUNTRY_CODE = :CountryCode"),
               {{"NextID", nextId}, {"IndustryCode", industryCode}, {"CountryCode", countryCode}});
  query->Execute();
  return query->FieldAsInteger(QStringLiteral("COUNT")) == 0;
}

bool TPublisherPrefixManager::RangesOverlap()
{
  // This reorders the manager's own list, deleted ranges included, so positions in it that were
  // remembered before the call no longer hold.
  StdAlgorithms::Sort(FRanges->BeginIterator(), FRanges->EndIterator(), std::make_shared<TRangeCompare>());
  std::vector<const IPublisherIDRange *> ranges;
  for (const IPublisherIDRange &range : TypedItems<IPublisherIDRange>(FRanges))
    if (!range.GetDeleted())
      ranges.push_back(&range);
  // After the sort range i never starts behind range j, so one comparison is enough: with the same
  // codes, 100-199 and 199-250 overlap because 199 >= 199, while 100-199 and 200-250 do not. All
  // pairs are tried, not just neighbours, since a range of other codes may lie between two that
  // collide.
  for (size_t i = 0; i < ranges.size(); ++i)
    for (size_t j = i + 1; j < ranges.size(); ++j)
      if (ranges[i]->GetIndustryCode() == ranges[j]->GetIndustryCode() &&
          ranges[i]->GetCountryCode() == ranges[j]->GetCountryCode() &&
          ranges[i]->GetEndId() >= ranges[j]->GetStartId())
        return true;
  return false;
}

int TPublisherPrefixManager::ResolveNextIds()
{
  auto query = SessionQuery(FSession);
  // The statement is set once and its zeros are only starting values; the loop replaces all three
  // variables before each execute.
  SetStatement(*query,
               QStringLiteral("select count(*) as COUNT from KIV.AUTHORITY_PUBLISHER where INDUSTRY_CODE "
                              "= :IndustryCode and COUNTRY_CODE = :CountryCode and PUBLISHER_ID = :NextID"),
               {{"IndustryCode", 0}, {"CountryCode", 0}, {"NextID", 0}});
  for (IPublisherIDRange &range : TypedItems<IPublisherIDRange>(FRanges)) {
    if (range.GetDeleted())
      continue;
    // Runs only while the next id is -1, so an id that was entered is left untouched. With a range
    // 100-102 where 100 and 101 are taken, the candidates 100 and 101 fail and 102 becomes the
    // next id. If 102 is taken as well, the candidate reaches 103, passes the end, and the range's
    // id is returned. Ranges settled earlier in the loop keep their new next ids.
    for (int candidate = range.GetStartId(); range.GetNextId() == -1;) {
      query->SetVariable(QStringLiteral("IndustryCode"), range.GetIndustryCode());
      query->SetVariable(QStringLiteral("CountryCode"), range.GetCountryCode());
      query->SetVariable(QStringLiteral("NextID"), candidate);
      query->Execute();
      if (query->FieldAsInteger(QStringLiteral("COUNT")) == 0) {
        range.SetNextId(candidate);
      } else if (++candidate > range.GetEndId()) {
        return range.GetId();
      }
    }
  }
  return 0;
}

int TPublisherPrefixManager::Save()
{
  // Done before any step because the ranges are written with their next ids; leaving here means no
  // transaction was started. The positive result is a range id, distinct from 0 and -1.
  if (const int exhausted = ResolveNextIds(); exhausted != 0)
    return exhausted;
  bool saved = RunStep(FSession, FRowsRead, [this](TStoredMarks &stored) { SaveRanges(stored); });
  // The step is called on the left of && so that it runs even when an earlier one failed; "saved"
  // only remembers whether all of them succeeded. EChangedElsewhere is different: it leaves Save
  // at once and the remaining steps do not run.
  saved = RunStep(FSession, FRowsRead,
                  [this](TStoredMarks &stored) {
                    SaveCodes(
                        FIndustryCodes,
                        {"ISBNBookIndustryID",
                         QStringLiteral("select KIV.ISBN_BOOK_INDUSTRY_ID_SEQ.NEXTVAL as ID from dual"),
                         QStringLiteral("delete from KIV.ISBN_BOOK_INDUSTRY where ISBN_BOOK_INDUSTRY_ID = "
                                        ":ISBNBookIndustryID"),
                         QStringLiteral("begin update KIV.ISBN_BOOK_INDUSTRY set CODE =  :Code, DESCRIPTION "
                                        "= :Description  where ISBN_BOOK_INDUSTRY_ID = :ISBNBookIndustryID; "
                                        " if SQL%NOTFOUND then insert into KIV.ISBN_BOOK_INDUSTRY  "
                                        "(ISBN_BOOK_INDUSTRY_ID, CODE, DESCRIPTION)  values "
                                        "(:ISBNBookIndustryID, :Code, :Description);  end if; end; ")},
                        stored);
                  }) &&
          saved;
  saved = RunStep(FSession, FRowsRead,
                  [this](TStoredMarks &stored) {
                    SaveCodes(
                        FCountryCodes,
                        {"ISBNCountryCodeID",
                         QStringLiteral("select KIV.ISBN_COUNTRY_CODE_ID_SEQ.NEXTVAL as ID from dual"),
                         QStringLiteral("delete from KIV.ISBN_COUNTRY_CODE where ISBN_COUNTRY_CODE_ID = "
                                        ":ISBNCountryCodeID"),
                         QStringLiteral("begin update KIV.ISBN_COUNTRY_CODE set CODE =  :Code, DESCRIPTION = "
                                        ":Description  where ISBN_COUNTRY_CODE_ID = :ISBNCountryCodeID;  if "
                                        "SQL%NOTFOUND then insert into KIV.ISBN_COUNTRY_CODE  "
                                        "(ISBN_COUNTRY_CODE_ID, CODE, DESCRIPTION)  values "
                                        "(:ISBNCountryCodeID, :Code, :Description);  end if; end; ")},
                        stored);
                  }) &&
          saved;
  return saved ? 0 : -1;
}

void TPublisherPrefixManager::SaveRanges(TStoredMarks &stored)
{
  auto query = SessionQuery(FSession);
  for (IPublisherIDRange &range : TypedItems<IPublisherIDRange>(FRanges)) {
    // A range added and deleted before it was ever saved has no row, so there is nothing to send.
    // A stored one stays in the list after its delete, and a later save repeats the statement,
    // which then matches no row.
    if (range.GetDeleted()) {
      if (!range.GetStored())
        continue;
      SetStatement(
          *query,
          QStringLiteral("delete from KIV.ISBN_PUBLISHER_ID_RANGE where ISBN_PUBLISHER_ID_RANGE_ID = "
                         ":ISBNPublisherRangeID"),
          {{"ISBNPublisherRangeID", range.GetId()}});
      query->Execute();
      continue;
    }
    // A new range is inserted under the id it was given, so that it is known once committed.
    SetStatement(
        *query,
        QStringLiteral(
            "begin update KIV.ISBN_PUBLISHER_ID_RANGE set  START_ID = :StartID, END_ID = :EndID, NEXT_ID = "
            ":NextID,  ISBN_BOOK_INDUSTRY_ID = (select ISBN_BOOK_INDUSTRY_ID from  KIV.ISBN_BOOK_INDUSTRY "
            "where "
            "KIV.ISBN_BOOK_INDUSTRY.CODE =  :IndustryCode), ISBN_COUNTRY_CODE_ID = (select "
            "ISBN_COUNTRY_CODE_ID  "
            "from KIV.ISBN_COUNTRY_CODE where KIV.ISBN_COUNTRY_CODE.CODE =  :CountryCode)  where "
            "ISBN_PUBLISHER_ID_RANGE_ID = :ISBNPublisherRangeID;  if SQL%NOTFOUND then insert into "
            "KIV.ISBN_PUBLISHER_ID_RANGE  (ISBN_PUBLISHER_ID_RANGE_ID, START_ID, END_ID, NEXT_ID,  "
            "ISBN_BOOK_INDUSTRY_ID, ISBN_COUNTRY_CODE_ID) values (:ISBNPublisherRangeID, :StartID,  :EndID, "
            ":NextID,  (select ISBN_BOOK_INDUSTRY_ID from KIV.ISBN_BOOK_INDUSTRY where  "
            "KIV.ISBN_BOOK_INDUSTRY.CODE "
            "= :IndustryCode),  (select ISBN_COUNTRY_CODE_ID from KIV.ISBN_COUNTRY_CODE where  "
            "KIV.ISBN_COUNTRY_CODE.CODE = :CountryCode)); end if; end; "),
        {{"ISBNPublisherRangeID", range.GetId()},
         {"StartID", range.GetStartId()},
         {"EndID", range.GetEndId()},
         {"NextID", range.GetNextId()},
         {"IndustryCode", range.GetIndustryCode()},
         {"CountryCode", range.GetCountryCode()}});
    // The inner selects turn the code numbers back into row keys as the code tables stand at this
    // moment. A number that no row carries gives null, which Load reads back as 0; a number
    // carried by two rows makes Oracle reject the statement and the step fails.
    query->Execute();
    // The capture refers to the range object itself, not to the loop variable, so it is still good
    // when RunStep calls it after the commit, as long as the list keeps the object.
    if (!range.GetStored())
      stored.push_back([&range] { range.MarkStored(); });
  }
}

// Serves both code tables; what differs between them comes in through the table argument. Deleted
// codes follow the same rule as deleted ranges.
void TPublisherPrefixManager::SaveCodes(const IListPtr &codes, const TCodeTable &table, TStoredMarks &stored)
{
  auto query = SessionQuery(FSession);
  const QString key = QString::fromLatin1(table.KeyBind);
  for (IPublisherCodes &code : TypedItems<IPublisherCodes>(codes)) {
    if (code.GetDeleted()) {
      if (!code.GetStored())
        continue;
      SetStatement(*query, table.Delete, {{table.KeyBind, code.GetId()}});
      query->Execute();
      continue;
    }
    int id = code.GetId();
    if (!code.GetStored()) {
      // The key of a new code is drawn first, so that the code is known once committed.
      SetStatement(*query, table.NextKey);
      query->Execute();
      id = query->FieldAsInteger(QStringLiteral("ID"));
      // The key is captured by value because id is local to this pass of the loop. The object
      // itself gets it only after the commit; until then the write below uses the local copy.
      stored.push_back([&code, id] { code.MarkStored(id); });
    }
    SetStatement(*query, table.Write,
                 {{table.KeyBind, id}, {"Code", code.GetCode()}, {"Description", code.GetDescription()}});
    query->Execute();
  }
}
