/*
 * Checks the managers that store overdue notices and fines per cell, a cell being a location, a
 * patron type and an item class. Recalled and non-recalled items have tables of their own, chosen
 * by a kind number. The tests build lists from plain numbers, save them, load them again and
 * compare them as short strings. Further checks cover the validity rule for notices, kinds that
 * have no table, and saves that fail part of the way.
 */
#include "circulation/CircNoticeManager.h"
#include "circulation/CircNotice.h"
#include "foundation/StdTypedList.h"
#include "tests/circulation/CirculationTestSupport.h"
#include "tests/support/db/FaultSweep.h"
#include "tests/support/dialogs/ListDriver.h"

using namespace circulationtest;

namespace {

class CircNoticeManagerTest : public CirculationTest {
protected:
  // The four numbers are notice number, period, period type and delivery type, the same order in
  // which Texts prints them.
  static IListPtr Notices(std::initializer_list<std::array<int, 4>> values)
  {
    IListPtr list = TStdTypedListFactory::CreateList<ICircNotice>();
    for (const auto &v : values)
      list->Add(TCircNoticeFactory::Create(v[0], v[1], v[2], v[3]));
    return list;
  }

  // The three numbers are start, end and fine, so {10, 20, 150} reads "10-20 150" in FineTexts.
  static IListPtr Fines(std::initializer_list<std::array<int, 3>> values)
  {
    IListPtr list = TStdTypedListFactory::CreateList<ICircFine>();
    for (const auto &v : values)
      list->Add(TCircFineFactory::Create(v[0], v[1], v[2]));
    return list;
  }

  static QStringList Texts(const IListPtr &notices)
  {
    QStringList texts;
    for (ICircNotice &n : TypedItems<ICircNotice>(notices))
      texts << QStringLiteral("%1 %2 %3 %4")
                   .arg(n.GetNoticeNumber())
                   .arg(n.GetNoticePeriod())
                   .arg(n.GetPeriodType())
                   .arg(n.GetDeliveryType());
    return texts;
  }

  static QStringList FineTexts(const IListPtr &fines)
  {
    QStringList texts;
    for (ICircFine &f : TypedItems<ICircFine>(fines))
      texts << QStringLiteral("%1-%2 %3").arg(f.GetStartPeriod()).arg(f.GetEndPeriod()).arg(f.GetFine());
    return texts;
  }

  // The test framework builds a new fixture for each test, so both managers are new each time and
  // carry nothing over.
  ICircNoticeManagerPtr NoticeManager = TCircNoticeManagerFactory::CreateManager();
  ICircFineManagerPtr FineManager = TCircFineManagerFactory::CreateManager();
};

TEST_F(CircNoticeManagerTest, NoticesAreValidUnlessTwoShareNumberAndDeliveryType)
{
  // Period and period type play no part in the rule: {1, 1, 1, 0} and {1, 5, 3, 0} clash on number
  // 1 and type 0 although the rest differs. In the last case the first and the fourth notice share
  // number 3 and type 2, so comparing neighbours would not do.
  const struct {
    const char *name;
    IListPtr list;
    bool valid;
  } cases[] = {
      {"empty", Notices({}), true},
      {"same number, Paper and E-mail", Notices({{1, 1, 1, 0}, {1, 2, 3, 1}}), true},
      {"same delivery type, numbers 1 and 2", Notices({{1, 1, 1, 0}, {2, 1, 1, 0}}), true},
      {"number 1 Paper twice", Notices({{1, 1, 1, 0}, {1, 5, 3, 0}}), false},
      {"the clash is not next to each other",
       Notices({{3, 1, 3, 2}, {1, 1, 3, 0}, {2, 1, 3, 2}, {3, 9, 2, 2}}), false},
  };
  for (const auto &c : cases)
    EXPECT_EQ(NoticeManager->IsValid(c.list), c.valid) << c.name;
}

TEST_F(CircNoticeManagerTest, AKindOtherThanRecalledOrNonRecalledNamesNoTableAndRunsNothing)
{
  EXPECT_EQ(TCircNoticeManager::GetTableName(0), "LPI_RECALLED_NOTICE");
  EXPECT_EQ(TCircNoticeManager::GetTableName(1), "LPI_NONRECALLED_NOTICE");
  EXPECT_EQ(TCircFineManager::GetTableName(0), "LPI_RECALLED_FINE");
  EXPECT_EQ(TCircFineManager::GetTableName(1), "LPI_NONRECALLED_FINE");
  // Statements run while the fixture was set up must not count, so the counter starts from 0 here.
  Session()->ResetExecutionCount();
  for (const int kind : {2, -1}) {
    EXPECT_EQ(TCircNoticeManager::GetTableName(kind), "");
    EXPECT_EQ(TCircFineManager::GetTableName(kind), "");
    // An unknown kind gives a null list, whereas a known kind with an empty cell gives a list with
    // Count() 0. Callers must tell the two apart before using the result.
    EXPECT_EQ(NoticeManager->GetNotices(kind, 10000, "AD", 1), nullptr);
    EXPECT_EQ(FineManager->GetFines(kind, 10000, "AD", 1), nullptr);
    NoticeManager->SaveNotices(Notices({{1, 1, 1, 0}}), kind, 10000, "AD", 1);
    FineManager->SaveFines(Fines({{0, 1, 5}}), kind, 10000, "AD", 1);
  }
  EXPECT_EQ(Session()->ExecutionCount(), 0);
}

TEST_F(CircNoticeManagerTest, ASaveReplacesTheCellsRowsOfItsTableOnly)
{
  for (const int kind : {OverrideKind::Recalled, OverrideKind::NonRecalled}) {
    SCOPED_TRACE(kind);
    // The same cell in the other kind's table and a neighbouring cell keep their rows.
    NoticeManager->SaveNotices(Notices({{4, 2, 3, 1}}), 1 - kind, 10000, "AD", 1);
    // The neighbour differs in patron type for notices and in item class for fines, so a save that
    // overlooked that part of the key would wipe these rows.
    NoticeManager->SaveNotices(Notices({{4, 2, 3, 1}}), kind, 10000, "CH", 1);
    FineManager->SaveFines(Fines({{1, 2, 3}}), 1 - kind, 10000, "AD", 1);
    FineManager->SaveFines(Fines({{1, 2, 3}}), kind, 10000, "AD", 2);

    // Saved in the order 3, 1, 2 and loaded as 1, 2, 3: the order comes from the notice number,
    // not from the list.
    NoticeManager->SaveNotices(Notices({{3, 7, 3, 0}, {1, 30, 1, 3}, {2, 1, 4, 1}}), kind, 10000, "AD", 1);
    EXPECT_EQ(Texts(NoticeManager->GetNotices(kind, 10000, "AD", 1)),
              QStringList({"1 30 1 3", "2 1 4 1", "3 7 3 0"}));
    // Fine bands are stored in list order without any check and come back by start.
    FineManager->SaveFines(Fines({{10, 20, 150}, {0, 10, 25}, {5, 30, 0}}), kind, 10000, "AD", 1);
    EXPECT_EQ(FineTexts(FineManager->GetFines(kind, 10000, "AD", 1)),
              QStringList({"0-10 25", "5-30 0", "10-20 150"}));
    EXPECT_FALSE(Session()->InTransaction());
    // A notice is named by its number and delivery type: one number by two types is stored.
    NoticeManager->SaveNotices(Notices({{1, 1, 1, 0}, {1, 2, 3, 1}}), kind, 10000, "AD", 1);
    QStringList both = Texts(NoticeManager->GetNotices(kind, 10000, "AD", 1));
    // Both notices have number 1, so the test sorts the texts itself and does not depend on which
    // of the two is loaded first.
    both.sort();
    EXPECT_EQ(both, QStringList({"1 1 1 0", "1 2 3 1"}));

    // Saving an empty list is the way to clear a cell; it must not be skipped as if there were
    // nothing to do.
    NoticeManager->SaveNotices(Notices({}), kind, 10000, "AD", 1);
    FineManager->SaveFines(Fines({}), kind, 10000, "AD", 1);
    EXPECT_EQ(NoticeManager->GetNotices(kind, 10000, "AD", 1)->Count(), 0);
    EXPECT_EQ(FineManager->GetFines(kind, 10000, "AD", 1)->Count(), 0);
    EXPECT_EQ(Texts(NoticeManager->GetNotices(1 - kind, 10000, "AD", 1)), QStringList{"4 2 3 1"});
    EXPECT_EQ(Texts(NoticeManager->GetNotices(kind, 10000, "CH", 1)), QStringList{"4 2 3 1"});
    EXPECT_EQ(FineTexts(FineManager->GetFines(1 - kind, 10000, "AD", 1)), QStringList{"1-2 3"});
    EXPECT_EQ(FineTexts(FineManager->GetFines(kind, 10000, "AD", 2)), QStringList{"1-2 3"});
    Reconnect();
  }
  EXPECT_TRUE(Scripted().Messages().isEmpty());
}

// A failure at any statement or at the commit leaves the cell's previous rows, nothing pending,
// and tells the user after a beep.
TEST_F(CircNoticeManagerTest, AFailedSaveKeepsTheCellsPreviousRowsAndIsTold)
{
  for (const bool notices : {true, false}) {
    SCOPED_TRACE(notices ? "notices" : "fines");
    testsupport::SweepSaveFaults([&](testsupport::TFaultPoint &point) {
      Reconnect();
      // The rows already stored differ from the ones saved below, period 3 against 5 for notice 1,
      // so new rows cannot pass for the old ones after a failure.
      Execute(
          {"insert into LPI_NONRECALLED_NOTICE (LOCATION_ID, PATRON_TYPE_ID, ITEM_CLASS_ID, NOTICE_NUMBER, "
           "NOTICE_PERIOD, NOTICE_PERIOD_TYPE, COMMUNICATION_PREFERENCE) values (10000, 'AD', 1, 1, 3, 3, 0)",
           "insert into LPI_NONRECALLED_FINE (LOCATION_ID, PATRON_TYPE_ID, ITEM_CLASS_ID, START_PERIOD, "
           "END_PERIOD, FINE) values (10000, 'AD', 1, 0, 5, 100)"});
      testsupport::SaveUnderFault(point, Path(), [&] {
        if (notices)
          NoticeManager->SaveNotices(Notices({{1, 5, 3, 0}, {2, 10, 3, 0}}), OverrideKind::NonRecalled, 10000,
                                     "AD", 1);
        else
          FineManager->SaveFines(Fines({{0, 3, 50}, {3, 9, 75}}), OverrideKind::NonRecalled, 10000, "AD", 1);
      });
      // Told separates the runs that ended in a message from the run in which the save succeeds
      // and nothing is reported.
      if (point.Told) {
        EXPECT_EQ(Scripted().Messages(), QStringList{"Error while Saving!  The database was not updated"});
        EXPECT_EQ(Scripted().Requests(testsupport::Request::Message)[0].type, mtError);
        EXPECT_EQ(Scripted().Beeps(), 1);
      }
      // Messages and beeps add up across runs; without this the next fault point would find two
      // beeps instead of one.
      Scripted().ClearRequests();
    });
  }
}

} // namespace
