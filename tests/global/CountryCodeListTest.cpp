/*
 * Loads the two country code lists from the demo database and checks their order, their lookups by
 * index and by id, and that a copied entry outlives the removal of its source.
 */
#include "global/ISSNCountryCode.h"
#include "platform/oracle/Session.h"
#include "tests/support/db/TestDatabase.h"

#include <gtest/gtest.h>

namespace {

QStringList codes(const auto &list)
{
  QStringList result;
  for (int i = 0; i < list.Count(); ++i)
    result << list.GetItem(i)->Code;
  return result;
}

TEST(CountryCodeList, LoadsInTheListsOrdersAndFindsOnlyWhatItHolds)
{
  testsupport::TTestDatabase database(testsupport::TTestDatabase::Demo);
  TOracleSession session;
  database.LogOn(session);
  TISSNCountryCodeList iso(&session);
  EXPECT_EQ(codes(iso), QStringList({"BE", "CA", "FR", "GB", "US"}));
  const TISOCountryCode *canada = iso.FindById(1);
  ASSERT_NE(canada, nullptr);
  EXPECT_EQ(canada->Name, "Canada");
  EXPECT_EQ(canada->ModifiedBy, 1);
  EXPECT_EQ(canada->Timestamp, "2/2/2026 9:15:00 AM");
  // An index just outside either end gives null, as does an unknown id.
  EXPECT_EQ(iso.GetItem(-1), nullptr);
  EXPECT_EQ(iso.GetItem(iso.Count()), nullptr);
  EXPECT_EQ(iso.FindById(99), nullptr);

  // A copy is the holder's own.
  auto members = TISSNCountryCodeList::CreateEmpty();
  // The copy has to be made before RemoveById, because canada points at the entry the list itself
  // holds.
  members->Add(TISOCountryCode::CreateCopy(*canada));
  iso.RemoveById(1);
  EXPECT_EQ(codes(iso), QStringList({"BE", "FR", "GB", "US"}));
  EXPECT_EQ(members->FindById(1)->Name, "Canada");

  TLCCountryCodeList lc(&session);
  EXPECT_EQ(codes(lc), QStringList({"be", "xxc", "enk", "fr", "nyu", "quc", "stk", "xxk", "xxu"}));
  // Id 9 is the last of the nine codes, hence index 8.
  EXPECT_EQ(lc.IndexOfId(9), 8);
}

} // namespace
