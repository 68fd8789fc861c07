/*
 * Exercises the prefix manager directly, with no dialog: codes and ranges are loaded into lists,
 * changed through references to the list items and saved, and the tables are read back with SQL.
 * The items hold code numbers such as 978 and 7, while the range table holds the ids of the code
 * rows, so 979/7 in memory reads 2|1 when stored. Save answers 0 on success, the id of a range
 * with no free id left, or -1 when a step failed.
 */
#include "cataloging/PublisherPrefixManager.h"
#include "core/SaveScope.h"
#include "foundation/StdTypedList.h"
#include "platform/oracle/Session.h"
#include "tests/support/dialogs/DemoMainWindow.h"

#include <gtest/gtest.h>

namespace {

// The demo's rows: industry codes 978 (1) and 979 (2), country codes 7 (1) and 85 (2); ranges 100-199
// of 978/7 (next 102), 2000-2999 of 978/85 and the inactive 10-49 of 979/7; publishers 100 and 101 of
// 978/7.
class PublisherPrefixManagerTest : public TDemoMainWindowTest {
protected:
  void SetUp() override
  {
    connectAdmin();
    Manager->Load();
  }

  IPublisherIDRange &range(int index)
  {
    // The index is a position in the list, not a range id: after SetUp, 0 is the range with id 3,
    // as it starts at 10. Items marked deleted keep their position.
    return *ItemAs<IPublisherIDRange>(Manager->GetRanges()->IteratorAt(index));
  }
  IPublisherIDRange &addRange(int start, int end, int industry, int country)
  {
    // A new range lands at the end of the list, so the last item is the one to fill. Its next id
    // is left at -1 for Save to find.
    Manager->AddRange();
    IPublisherIDRange &added = range(Manager->GetRanges()->Count() - 1);
    added.SetStartId(start);
    added.SetEndId(end);
    added.SetIndustryCode(industry);
    added.SetCountryCode(country);
    return added;
  }
  IPublisherCodes &industry(int index)
  {
    return *ItemAs<IPublisherCodes>(Manager->GetIndustryCodes()->IteratorAt(index));
  }

  QStringList storedRanges() const
  {
    return Rows("select START_ID, END_ID, NEXT_ID, ACTIVE, ISBN_BOOK_INDUSTRY_ID, ISBN_COUNTRY_CODE_ID from "
                "KIV.ISBN_PUBLISHER_ID_RANGE order by START_ID");
  }
  QStringList storedIndustries() const
  {
    return Rows("select CODE, DESCRIPTION from KIV.ISBN_BOOK_INDUSTRY order by CODE");
  }

  // Built with the fixture, before SetUp connects, so it holds no stored rows until Load is
  // called.
  IPublisherPrefixManagerPtr Manager = std::make_shared<TPublisherPrefixManager>(MainDM->MainSession);
};

TEST_F(PublisherPrefixManagerTest, LoadsTheCodesByNumberAndTheRangesByStartWithTheirCodeNumbers)
{
  QStringList codes;
  for (const IPublisherCodes &code : TypedItems<IPublisherCodes>(Manager->GetCountryCodes()))
    codes << QStringLiteral("%1 %2 %3 %4")
                 .arg(code.GetId())
                 .arg(code.GetCode())
                 .arg(code.GetDescription())
                 .arg(code.GetStored());
  EXPECT_EQ(codes, QStringList({"1 7 Home country 1", "2 85 Neighbouring country 1"}));
  QStringList ranges;
  for (const IPublisherIDRange &r : TypedItems<IPublisherIDRange>(Manager->GetRanges()))
    ranges << QStringLiteral("%1 %2-%3 %4 %5/%6 %7")
                  .arg(r.GetId())
                  .arg(r.GetStartId())
                  .arg(r.GetEndId())
                  .arg(r.GetNextId())
                  .arg(r.GetIndustryCode())
                  .arg(r.GetCountryCode())
                  .arg(r.GetActive());
  EXPECT_EQ(ranges,
            QStringList({"3 10-49 50 979/7 0", "1 100-199 102 978/7 1", "2 2000-2999 2000 978/85 1"}));
}

TEST_F(PublisherPrefixManagerTest, ANewRangeGetsTheFirstIdNotRegisteredForItsCodes)
{
  // With 100-199 marked deleted, the same interval can go to a new range. Publishers 100 and 101
  // of 978/7 are registered, so the search from 100 stops at 102.
  range(1).MarkDeleted();
  IPublisherIDRange &added = addRange(100, 199, 978, 7);
  EXPECT_EQ(added.GetNextId(), -1);
  EXPECT_FALSE(added.GetStored());
  EXPECT_EQ(Manager->Save(), 0);
  EXPECT_EQ(added.GetNextId(), 102);
  EXPECT_EQ(storedRanges(), QStringList({"10|49|50|0|2|1", "100|199|102|1|1|1", "2000|2999|2000|1|1|2"}));
  EXPECT_EQ(Rows(QStringLiteral("select ISBN_PUBLISHER_ID_RANGE_ID from KIV.ISBN_PUBLISHER_ID_RANGE where "
                                "START_ID = 100")),
            QStringList({QString::number(added.GetId())}));
  EXPECT_FALSE(MainDM->MainSession->InTransaction());
}

TEST_F(PublisherPrefixManagerTest, ARangeWithNoFreeIdLeftStopsTheSaveBeforeAnythingIsWritten)
{
  const auto before = testsupport::DatabaseDigests(FPath);
  // A pending change to a code shows that the search for free ids comes before all writing: had
  // the codes been saved first, the digests would differ.
  industry(0).SetDescription(QStringLiteral("Changed"));
  IPublisherIDRange &earlier = addRange(300, 310, 978, 7);
  IPublisherIDRange &exhausted = addRange(100, 101, 978, 7);
  IPublisherIDRange &later = addRange(400, 410, 978, 7);
  EXPECT_EQ(Manager->Save(), exhausted.GetId());
  EXPECT_EQ(testsupport::DatabaseDigests(FPath), before);
  // The ids found on the way stay set; the ranges after the exhausted one are not looked at.
  EXPECT_EQ(earlier.GetNextId(), 300);
  EXPECT_EQ(later.GetNextId(), -1);
}

TEST_F(PublisherPrefixManagerTest, RangesOverlapWhenTheyShareAnIdOfTheSameCodes)
{
  struct TCase {
    int FirstStart, FirstEnd, SecondStart, SecondEnd, SecondCountry;
    bool SecondDeleted, Overlap;
  };
  // Both ends belong to a range: 100-200 and 200-299 share 200 and overlap, 100-199 and 200-299 do
  // not. A different country or a deleted second range rules an overlap out. The last case adds
  // the higher range first, to show that the order of adding does not matter.
  const TCase cases[] = {
      {100, 199, 150, 249, 7, false, true}, {100, 199, 150, 249, 85, false, false},
      {100, 200, 200, 299, 7, false, true}, {100, 199, 200, 299, 7, false, false},
      {100, 199, 150, 249, 7, true, false}, {150, 249, 100, 199, 7, false, true},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(QStringLiteral("%1-%2 %3-%4")
                     .arg(c.FirstStart)
                     .arg(c.FirstEnd)
                     .arg(c.SecondStart)
                     .arg(c.SecondEnd)
                     .toStdString());
    // Load is not called, so positions 0 and 1 are the two ranges of the case and no demo range
    // takes part.
    Manager = std::make_shared<TPublisherPrefixManager>(MainDM->MainSession);
    addRange(c.FirstStart, c.FirstEnd, 979, 7);
    IPublisherIDRange &second = addRange(c.SecondStart, c.SecondEnd, 979, c.SecondCountry);
    if (c.SecondDeleted)
      second.MarkDeleted();
    EXPECT_EQ(Manager->RangesOverlap(), c.Overlap);
    // The check leaves the ranges sorted by start.
    EXPECT_LE(range(0).GetStartId(), range(1).GetStartId());
  }
}

TEST_F(PublisherPrefixManagerTest, ADeletedStoredCodeIsDeletedAndANewDeletedOneNeverWritten)
{
  range(0).MarkDeleted(); // the range of 979
  industry(1).MarkDeleted();
  Manager->AddIndustryCode();
  // Position 2 follows the two loaded codes; 979 at position 1 is marked deleted but still counts.
  industry(2).SetCode(5);
  industry(2).MarkDeleted();
  Manager->AddIndustryCode();
  industry(3).SetCode(7);
  industry(3).SetDescription(QStringLiteral("Seven"));
  EXPECT_EQ(Manager->Save(), 0);
  EXPECT_EQ(storedIndustries(), QStringList({"7|Seven", "978|Bookland"}));
  EXPECT_TRUE(Manager->IsNextIdFree(102, 978, 7));
  EXPECT_FALSE(Manager->IsNextIdFree(101, 978, 7));
}

// Each step is a transaction of its own: a failed step is undone and told by -1, the others commit.
// What a committed step inserted is stored with its key, so a second save writes it once.
TEST_F(PublisherPrefixManagerTest, AFailedStepIsUndoneTheOthersCommitAndASecondSaveInsertsNothingTwice)
{
  struct TCase {
    const char *Step;
    int Execution; // the save's statement that fails
  };
  // Each step checks the session first. The ranges: three deletes, the new range, the commit; then
  // for each kind of code its new key, the code and the commit.
  for (const TCase &c : {TCase{"ranges", 5}, TCase{"industry", 9}, TCase{"country", 13}}) {
    SCOPED_TRACE(c.Step);
    reconnectToFreshDatabase();
    Manager = std::make_shared<TPublisherPrefixManager>(MainDM->MainSession);
    Manager->Load();
    // Marking does not shrink the list, so positions 0 to 2 stay valid through the loop.
    for (int i = 0; i < 3; ++i)
      range(i).MarkDeleted();
    // With the next id given, Save has none to look up, which would shift the statement numbers
    // used below.
    addRange(500, 599, 978, 85).SetNextId(500);
    Manager->AddIndustryCode();
    industry(2).SetCode(1);
    Manager->AddCountryCode();
    ItemAs<IPublisherCodes>(Manager->GetCountryCodes()->IteratorAt(2))->SetCode(2);
    const QStringList ranges = storedRanges();
    const QStringList industries = storedIndustries();
    // The count starts over right before Save, so that Execution numbers Save's own statements.
    // The ranges take 1 to 6 (check, three deletes, insert, commit), the industry codes 7 to 10
    // and the country codes 11 to 14; 5, 9 and 13 are thus the three inserts.
    MainDM->MainSession->ResetExecutionCount();
    MainDM->MainSession->InjectFault(c.Execution, OracleCode::UniqueViolated);
    EXPECT_EQ(Manager->Save(), -1);
    MainDM->MainSession->InjectFault(0, 0);
    EXPECT_FALSE(MainDM->MainSession->InTransaction());
    const QString step = QString::fromLatin1(c.Step);
    // A table equals its earlier rows just when its own step failed; with the country step
    // failing, both comparisons are false, as ranges and industry codes were committed before it.
    EXPECT_EQ(storedRanges() == ranges, step == "ranges");
    EXPECT_EQ(storedIndustries() == industries, step == "industry");
    EXPECT_EQ(Manager->Save(), 0);
    EXPECT_EQ(storedRanges(), QStringList({"500|599|500|1|1|2"}));
    EXPECT_EQ(Rows("select count(*) from KIV.ISBN_BOOK_INDUSTRY where CODE = 1"), QStringList({"1"}));
    EXPECT_EQ(Rows("select count(*) from KIV.ISBN_COUNTRY_CODE where CODE = 2"), QStringList({"1"}));
  }
}

} // namespace
