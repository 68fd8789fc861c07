/*
 * Tests the option and sort key classes behind the OPAC options dialog directly against the demo
 * database. TOPACOptions reads the parameter tables when constructed and writes them in Save;
 * TDefaultItemSortKeyList does the same for ITEM_SORT_ORDER and moves keys in memory in between.
 * Saves run inside a scope that the fixture commits, which matters because the sort order
 * constraint is checked at the commit. The last tests copy the stored options from a source to a
 * target database.
 */
#include "opac/OPACOptions.h"
#include "core/SaveScope.h"
#include "opac/ParameterIds.h"
#include "tests/support/dialogs/DemoMainWindow.h"

namespace {

class OPACOptionsTest : public TDemoMainWindowTest {
protected:
  void SetUp() override { connectAdmin(); }

  // Removes the rows for institutions too, so the options read afterwards can come from nothing
  // but the defaults.
  void emptyParameterTables()
  {
    exec("delete from SYSTEM_TOGGLE");
    exec("delete from SYSTEM_NUMERIC");
    exec("delete from SYSTEM_STRING");
  }
  // Writes in one scope and commits, as the options dialog saves.
  template <class F> void saved(F write)
  {
    // If the write throws, the commit is not reached. A violated deferred constraint surfaces from
    // the commit itself, so callers that expect a failure have to wrap the whole call.
    TSaveScope scope(MainDM->MainSession);
    write();
    scope.Commit();
  }
  // The table and the value column are put into the query as names; a row reads like 55=1.
  QStringList parameters(const char *table, const char *value) const
  {
    return Rows(
        QStringLiteral("select PARAMETER_ID || '=' || %2 from %1 where INSTITUTION_ID is null order by "
                       "PARAMETER_ID")
            .arg(QLatin1String(table), QLatin1String(value)));
  }
  // Leaves out NAME, so the test that moves keys queries the names separately.
  QStringList sortKeys() const
  {
    return Rows(
        "select SORT_ID || ':' || SORT_ORDER || ':' || ASCENDING || ':' || MODIFIED_BY from ITEM_SORT_ORDER "
        "order by SORT_ID");
  }
};

TEST_F(OPACOptionsTest, EmptyParameterTablesReadTheDefaults)
{
  emptyParameterTables();
  const TOPACOptions o(MainDM->MainSession);
  for (const bool toggle :
       {o.OPACStatistics, o.HiddenLocationFilters, o.CallNumberBrowse, o.KeywordIndex, o.DisplayAllPatronName,
        o.DisableRequestBtn, o.PatronAddressDisplay, o.SortHoldings, o.SortPatrons,
        o.RemoveApostropheForPatronNameBrowse, o.LocationIsShelfLocation, o.UseLocationName,
        o.AllowCollectionGroupFilter, o.AllowItemClassFilterForBrowse})
    EXPECT_FALSE(toggle);
  // Parameter 2, the maximum, is 20000 without a row; unlimited needs a stored 0, so a missing row
  // does not mean unlimited.
  EXPECT_EQ(o.MaxResultSet, 20000);
  EXPECT_FALSE(o.Unlimited());
  EXPECT_EQ(o.HoldingsKeywordSearchMaxHits, 10000);
  EXPECT_EQ(o.PatronKeywordSearchMaxHits, 10000);
  EXPECT_EQ(o.FirstDefaultLanguage, "EN");
  EXPECT_EQ(o.SecondDefaultLanguage, "EN");
  EXPECT_EQ(o.LOTElementCount, 4);
  for (const QString &text :
       {o.SolrURL, o.LirraBaseURL, o.TorvilBaseURL, o.FedoraAdminUsername, o.FedoraAdminPwd, o.QuenfallURL,
        o.RESTURL, o.SystemProcessUser, o.SystemProcessPwd})
    EXPECT_TRUE(text.isEmpty());
  EXPECT_EQ(o.ResultSetSort.SortType, 1);
  EXPECT_TRUE(o.ResultSetSort.Ascending);
  EXPECT_EQ(o.ResultSetSort.MaxResultSetSortSize, 500);
}

TEST_F(OPACOptionsTest, StoredRowsAreReadAndZeroHitsIsUnlimited)
{
  exec("update SYSTEM_NUMERIC set VALUE = 0 where PARAMETER_ID = 2 and INSTITUTION_ID is null");
  // Parameter 55 is the ascending direction of the result set sort, whose default is on, so the 0
  // proves that the row is read.
  exec("insert into SYSTEM_TOGGLE (TOGGLE_ID, PARAMETER_ID, TOGGLE_VALUE) values (908055, 55, 0)");
  exec("insert into SYSTEM_TOGGLE (TOGGLE_ID, PARAMETER_ID, TOGGLE_VALUE) values (908085, 85, 2)");
  // A stored null counts as a language left empty on purpose; the default EN applies when there is
  // no row.
  exec("insert into SYSTEM_STRING (STRING_ID, PARAMETER_ID, STRING_VALUE) values (901003, 1003, null)");
  const TOPACOptions o(MainDM->MainSession);
  EXPECT_TRUE(o.OPACStatistics);
  EXPECT_TRUE(o.HiddenLocationFilters) << "any value but 0 is on";
  EXPECT_TRUE(o.Unlimited());
  EXPECT_EQ(o.ResultSetSort.SortType, 4);
  EXPECT_FALSE(o.ResultSetSort.Ascending);
  EXPECT_EQ(o.SolrURL, "http://search.example.org:8983/solr");
  EXPECT_EQ(o.FirstDefaultLanguage, "") << "a language stored empty reads empty, not as the default";
}

TEST_F(OPACOptionsTest, SavingEmptyTablesWritesEveryToggleAndNumericAndBothLanguages)
{
  emptyParameterTables();
  const TOPACOptions o(MainDM->MainSession);
  saved([&] { o.Save(MainDM->MainSession, 1); });
  // Toggle 55 is the one that defaults to on. The others are written as 0 although they had no row
  // before.
  EXPECT_EQ(parameters("SYSTEM_TOGGLE", "TOGGLE_VALUE"),
            QStringList({"26=0", "55=1", "84=0", "85=0", "90=0", "95=0", "110=0", "134=0", "135=0", "147=0",
                         "197=0", "204=0", "205=0", "207=0", "208=0"}));
  EXPECT_EQ(parameters("SYSTEM_NUMERIC", "VALUE"),
            QStringList({"2=20000", "4=1", "5=500", "132=10000", "133=10000", "154=4"}));
  // The nine other texts are blank by default and get no row, whereas the languages are written.
  EXPECT_EQ(parameters("SYSTEM_STRING", "STRING_VALUE"), QStringList({"1003=EN", "1004=EN"}));
}

TEST_F(OPACOptionsTest, ABlankTextDeletesItsRowAndOtherTextsKeepTheirBlanks)
{
  TOPACOptions o(MainDM->MainSession);
  // The demo stores a Solr address, so this blank text has a row to delete: 17 must be missing
  // from the result.
  o.SolrURL = "   ";
  o.QuenfallURL = " x ";
  o.FedoraAdminPwd = "s3cret ";
  // A tab counts as blank too, so no row is expected for this password.
  o.SystemProcessPwd = "\t";
  // The languages are the exception to the deletion: an empty one keeps its row, read back as
  // 1003=[].
  o.FirstDefaultLanguage = "";
  o.SecondDefaultLanguage = " FR";
  saved([&] { o.Save(MainDM->MainSession, 1); });
  // The OPAC's texts only: other settings keep global texts of their own.
  using namespace SystemParameter;
  QStringList ids;
  for (const int id :
       {SolrURL, LirraBaseURL, TorvilBaseURL, FedoraAdminUsername, FedoraAdminPwd, QuenfallURL, RESTURL,
        SystemProcessUser, SystemProcessPwd, FirstDefaultLanguage, SecondDefaultLanguage})
    ids << QString::number(id);
  const QStringList strings =
      Rows(QStringLiteral("select PARAMETER_ID || '=[' || STRING_VALUE || ']' from SYSTEM_STRING where "
                          "INSTITUTION_ID is null and PARAMETER_ID in (%1) order by PARAMETER_ID")
               .arg(ids.join(u',')));
  EXPECT_EQ(strings, QStringList({"22=[s3cret ]", "23=[ x ]", "1003=[]", "1004=[ FR]"}))
      << "the passwords are stored as the other programs read them";
}

TEST_F(OPACOptionsTest, TheResultSetSortIsWrittenLastInItsOrder)
{
  emptyParameterTables();
  TOPACOptions o(MainDM->MainSession);
  o.ResultSetSort.SortType = 6;
  o.ResultSetSort.Ascending = false;
  o.ResultSetSort.MaxResultSetSortSize = 900;
  saved([&] { o.Save(MainDM->MainSession, 1); });
  // Puts the toggles and numerics into one sequence by their row ids, which shows the order of
  // writing as the tables were empty before. The T or N in front tells which table a row is from.
  const QStringList written = Rows("select PARAMETER_ID || '=' || VALUE from (select TOGGLE_ID ID, 'T' || "
                                   "PARAMETER_ID PARAMETER_ID, TOGGLE_VALUE "
                                   "VALUE from SYSTEM_TOGGLE union all select NUMERIC_ID, 'N' || "
                                   "PARAMETER_ID, VALUE from SYSTEM_NUMERIC) order "
                                   "by ID");
  // With fewer than three rows the start position below would be negative.
  ASSERT_GE(written.size(), 3);
  // Type, direction and sort size come last, in that order, although the direction is in a
  // different table from the other two.
  EXPECT_EQ(written.mid(written.size() - 3), QStringList({"N4=6", "T55=0", "N5=900"}));
}

// One move and its outcome: the label for the trace, the direction, the line to move and the names
// expected from top to bottom.
struct TMove {
  const char *name;
  bool down;
  int index;
  QStringList names;
};

TEST_F(OPACOptionsTest, MovesExchangeNeighboursWithinTheThreeLines)
{
  // Moving the last line down, the first line up or no line at all, index -1, must leave the order
  // alone.
  const TMove moves[] = {
      {"down 0", true, 0, {"Call Number", "Location", "Volume"}},
      {"down 1", true, 1, {"Location", "Volume", "Call Number"}},
      {"down 2", true, 2, {"Location", "Call Number", "Volume"}},
      {"up 0", false, 0, {"Location", "Call Number", "Volume"}},
      {"up 1", false, 1, {"Call Number", "Location", "Volume"}},
      {"up 2", false, 2, {"Location", "Volume", "Call Number"}},
      {"down none", true, -1, {"Location", "Call Number", "Volume"}},
      {"up none", false, -1, {"Location", "Call Number", "Volume"}},
  };
  for (const TMove &move : moves) {
    SCOPED_TRACE(move.name);
    // A new list is read for each case, and the moves are not saved, so every case starts from
    // Location, Call Number, Volume.
    TDefaultItemSortKeyList keys(MainDM->MainSession);
    move.down ? keys.MoveDown(move.index) : keys.MoveUp(move.index);
    EXPECT_EQ(keys.GetNames(), move.names);
  }
}

TEST_F(OPACOptionsTest, MoveDownAndSaveSwapsTheFirstTwoKeysUnderTheDeferredConstraint)
{
  TDefaultItemSortKeyList keys(MainDM->MainSession);
  keys.MoveDown(0);
  // The move carries the whole key along: Call Number, id 2, is now first with its ascending
  // direction.
  EXPECT_EQ(keys.Key(0).SortId, 2);
  EXPECT_TRUE(keys.Key(0).Ascending);
  keys.Key(2).Ascending = true;
  // The user is set on the keys before saving and comes back as the 7 in the last field of each
  // row.
  for (int i = 0; i < keys.Count(); ++i)
    keys.Key(i).ModifiedBy = 7;
  // While the rows are updated one after the other, two of them briefly hold the same position.
  // The constraint allows this because it is checked at the commit, when the positions differ
  // again.
  saved([&] { keys.Save(MainDM->MainSession); });
  EXPECT_EQ(sortKeys(), QStringList({"1:2:1:7", "2:1:1:7", "3:3:1:7"}));
  EXPECT_EQ(Rows("select NAME from ITEM_SORT_ORDER order by SORT_ORDER"),
            QStringList({"Call Number", "Location", "Volume"}))
      << "names stay with their rows";
}

TEST_F(OPACOptionsTest, AFailedKeySaveLeavesNoKeyStored)
{
  TDefaultItemSortKeyList keys(MainDM->MainSession);
  keys.MoveDown(0);
  // The third key now writes position 3 to row 2. Row 3 is no longer written and still holds
  // position 3, so both rows collide at the commit.
  keys.Key(2).SortId = 2; // two keys now claim the same order at the end
  try {
    saved([&] { keys.Save(MainDM->MainSession); });
    ADD_FAILURE() << "the commit must fail on the deferred key";
  } catch (const std::exception &) {
  }
  // The updates had been carried out before the commit failed, so the unchanged rows show that
  // they were rolled back.
  EXPECT_EQ(sortKeys(), QStringList({"1:1:1:1", "2:2:1:1", "3:3:0:1"}));
}

TEST_F(OPACOptionsTest, CopyCopiesEveryOptionAndUpdatesTargetSortKeysByIdOnly)
{
  exec("insert into SYSTEM_STRING (STRING_ID, PARAMETER_ID, STRING_VALUE) values (908028, 28, 'pw')");
  // Positions become 3, 2 and 1 for ids 1, 2 and 3, all ascending, so that every copied value
  // differs from what the target holds.
  exec("update ITEM_SORT_ORDER set SORT_ORDER = 4 - SORT_ID, ASCENDING = 1");
  testsupport::TParameterCopyEnds c(Database);
  // The target gets keys 1 and 3 but not 2, with its own names and modifying user.
  c.Target.Execute(
      {"insert into ITEM_SORT_ORDER (SORT_ID, SORT_ORDER, NAME, ASCENDING, MODIFIED_BY) values (1, 1, "
       "'Shelf', 0, 9)",
       "insert into ITEM_SORT_ORDER (SORT_ID, SORT_ORDER, NAME, ASCENDING, MODIFIED_BY) values (3, 2, "
       "'Year', 0, 9)"});
  TOPACOptions::CopyParameters(c.SourceQuery, c.TargetQuery);
  c.TargetSession.Commit();
  // Position and direction come from the source, while Shelf, Year and user 9 stay as they were.
  // Key 2 is not added, because the copy updates existing rows.
  EXPECT_EQ(
      c.Target.Rows("select SORT_ID, SORT_ORDER, NAME, ASCENDING, MODIFIED_BY from ITEM_SORT_ORDER order by "
                    "SORT_ID"),
      QStringList({"1|3|Shelf|1|9", "3|1|Year|1|9"}));
  // The toggles, numerics and strings below are rows the target receives from the source; options
  // without a source row are not filled in with defaults.
  EXPECT_EQ(c.Target.Rows("select PARAMETER_ID, TOGGLE_VALUE from SYSTEM_TOGGLE order by PARAMETER_ID"),
            QStringList({"26|1"}));
  EXPECT_EQ(c.Target.Rows("select PARAMETER_ID, VALUE from SYSTEM_NUMERIC order by NUMERIC_ID"),
            QStringList({"2|50000", "4|4"}));
  EXPECT_EQ(c.Target.Rows("select PARAMETER_ID, STRING_VALUE from SYSTEM_STRING order by STRING_ID"),
            QStringList({"17|http://search.example.org:8983/solr", "28|pw"}));
}

TEST_F(OPACOptionsTest, TheSortKeyCopyChangesNothingOnATargetWithoutKeys)
{
  testsupport::TParameterCopyEnds c(Database);
  TOPACOptions::CopyParameters(c.SourceQuery, c.TargetQuery);
  c.TargetSession.Commit();
  // The source has three keys, but with no matching id in the target there is nothing to update.
  EXPECT_TRUE(c.Target.Rows("select * from ITEM_SORT_ORDER").isEmpty());
}

} // namespace
