/*
 * Tests the loading and saving of format filters below the dialog, with TFormatFiltersManager
 * working directly on the database. A test plants a row holding a MARC record, loads it into a
 * list of shared filter records, edits the list and saves it, then reads the row back as tags and
 * as columns. Tags that are no filter, and the other columns of the row, must come through a save
 * unchanged. The pick lists and the behaviour under injected database faults are covered as well.
 */
#include "opac/FormatFilters.h"
#include "core/MainDataModule.h"
#include "marc/MARCUnit.h"
#include "tests/support/db/FaultSweep.h"
#include "tests/support/dialogs/DemoMainWindow.h"
#include "tests/support/dialogs/ListDriver.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <QStringList>

namespace {

using testsupport::Scripted;

// A record of the filters given as (name, $a, $b, $c, $d), with a tag 245 between them that is no
// filter.
QByteArray recordOf(const std::vector<std::array<const char *, 5>> &filters)
{
  // The foreign tag goes in first, so a save that rebuilt the record from the filters alone would
  // lose it.
  TMARCRec record;
  record.AddTag(QStringLiteral("245"), "10", "\\a Kept as read");
  for (const auto &[name, a, b, c, d] : filters) {
    TMARCTag *tag = record.AddTag(QStringLiteral("100"), {}, {});
    // Each subfield is set even when its text is empty, so an empty list is stored as a bare code
    // and shows as "b=" in storedTags().
    tag->SetSubfield('a', 0, a);
    tag->SetSubfield('b', 0, b);
    tag->SetSubfield('c', 0, c);
    tag->SetSubfield('d', 0, d);
    tag->SetSubfield('e', 0, name);
  }
  return record.GetRecordText();
}

// A filter as "name:a|b|c|d" with each list's codes comma-separated.
QString describe(TFormatFilterRecord &filter)
{
  // The filter is taken by non-const reference because its getters hand out lists that can be
  // changed in place, as the tests do to edit them.
  return filter.GetName() + ':' + filter.GetRecordTypes().join(',') + '|' + filter.GetBibLevels().join(',') +
         '|' + filter.GetItemForms().join(',') + '|' + filter.GetMaterialTypes().join(',');
}

class FormatFiltersTest : public TDemoMainWindowTest {
protected:
  void SetUp() override { connectAdmin(); }

  // The defaults differ from the values of a freshly written row (1, 1, "100" and a blank), so
  // columns that were kept can be told from columns that were written anew.
  void storeRecord(const QByteArray &text, int fieldSequence = 7, int subfieldSequence = 3,
                   const char *fieldTag = "999")
  {
    // The record text is filled in last, so a percent sign in it is not taken for a placeholder.
    // It goes between the quotes as it is and must not hold a single quote.
    exec(
        QStringLiteral("insert into ISO_2709_LONG_PARAMS (ID, IDTYPE, FIELD_SEQUENCE, SUBFIELD_SEQUENCE, "
                       "FIELD_TAG, SUBFIELD_CODE, SUBFIELD_DATA) values (8000, 300, %1, %2, '%3', 'x', '%4')")
            .arg(fieldSequence)
            .arg(subfieldSequence)
            .arg(QLatin1String(fieldTag), QString::fromUtf8(text)));
  }
  QStringList loaded(TFormatFiltersManager &manager)
  {
    QStringList filters;
    for (const auto &filter : manager.Load())
      filters << describe(*filter);
    return filters;
  }
  // The tags of the stored row's record as "tag indicators: items", items as code=data.
  QStringList storedTags()
  {
    const QStringList rows =
        Rows("select SUBFIELD_DATA from ISO_2709_LONG_PARAMS where ID = 8000 and IDTYPE = 300");
    // More or fewer rows than one give a text such as "2 rows", which fails a comparison and says
    // why.
    if (rows.size() != 1)
      return {QStringLiteral("%1 rows").arg(rows.size())};
    TMARCRec record(rows.first().toUtf8());
    QStringList tags;
    for (int i = 0; i < record.TagCount(); ++i) {
      const TMARCTag *tag = record.TagAt(i);
      QStringList items;
      // The first byte of an item is the subfield code and the rest its data, so "aef" becomes
      // "a=ef".
      for (const QByteArray &item : tag->Items())
        items << QString::fromUtf8(item.left(1) + '=' + item.mid(1));
      tags << QString::fromLatin1(tag->GetTagString()) + ' ' + QString::fromLatin1(tag->GetIndicators()) +
                  ": " + items.join(' ');
    }
    return tags;
  }
  QStringList storedColumns()
  {
    // The closing bar makes a blank subfield code visible, as in "1|1|100| |".
    return Rows("select FIELD_SEQUENCE || '|' || SUBFIELD_SEQUENCE || '|' || FIELD_TAG || '|' || "
                "SUBFIELD_CODE || '|' "
                "from ISO_2709_LONG_PARAMS where ID = 8000 and IDTYPE = 300");
  }
};

TEST_F(FormatFiltersTest, EachTag100IsOneFilterWithItsCodesOnePerLine)
{
  TFormatFiltersManager manager(MainDM->MainSession);
  EXPECT_EQ(loaded(manager), QStringList({"Books:a|a,m|*|*", "Serials:a|s|*|*", "Videos:g|*|*|v"}));
}

TEST_F(FormatFiltersTest, SavingWritesNamedFiltersInListOrderAndKeepsOtherTagsAndTheRowsColumns)
{
  exec("delete from ISO_2709_LONG_PARAMS");
  storeRecord(recordOf({{"Old", "a", "m", "", ""}, {"Gone", "b", "", "", ""}}));
  TFormatFiltersManager manager(MainDM->MainSession);
  TFormatFilterList filters = manager.Load();
  ASSERT_EQ(filters.size(), 2u);
  filters[0]->SetName("Maps");
  filters[0]->GetRecordTypes() = QStringList({"e", "f"});
  // A filter without a name is left out of the save, so this removes "Gone" from the stored
  // record.
  filters[1]->SetName(QString());
  filters.push_back(std::make_shared<TFormatFilterRecord>());
  filters.back()->SetName("Music");
  // The list is stored as "*j" without a separator and comes back as the two codes * and j.
  filters.back()->GetMaterialTypes() = QStringList({"*", "j"});
  EXPECT_TRUE(manager.Save(filters));
  // The filters keep their list order among themselves, and the 245 that was planted first now
  // stands behind them.
  EXPECT_EQ(storedTags(), QStringList({"100 : a=ef b=m c= d= e=Maps", "100 : a= b= c= d=*j e=Music",
                                       "245 10: a=Kept as read"}));
  EXPECT_EQ(storedColumns(), QStringList({"7|3|999|x|"})) << "the subfield code no filter shows is kept";
  EXPECT_EQ(loaded(manager), QStringList({"Maps:e,f|m||", "Music:|||*,j"}));
}

TEST_F(FormatFiltersTest, ARecordWithoutTag100LoadsNoFiltersAndAnEmptyListSavesNone)
{
  exec("delete from ISO_2709_LONG_PARAMS");
  // The record is not empty, it just holds no tag 100; loading must not take the 245 for a filter.
  storeRecord(recordOf({}));
  TFormatFiltersManager manager(MainDM->MainSession);
  EXPECT_TRUE(loaded(manager).isEmpty());
  // Saving an empty list still goes through and leaves the row with its foreign tag.
  EXPECT_TRUE(manager.Save({}));
  EXPECT_EQ(storedTags(), QStringList({"245 10: a=Kept as read"}));
}

TEST_F(FormatFiltersTest, SeveralRowsReadTheFirstAndASaveLeavesOneRow)
{
  exec("delete from ISO_2709_LONG_PARAMS");
  storeRecord(recordOf({{"First", "a", "", "", ""}}));
  // Both rows have the same ID, type and sequence numbers, so only their record text tells them
  // apart.
  storeRecord(recordOf({{"Second", "b", "", "", ""}}));
  TFormatFiltersManager manager(MainDM->MainSession);
  const TFormatFilterList filters = manager.Load();
  ASSERT_EQ(filters.size(), 1u);
  EXPECT_EQ(filters[0]->GetName(), "First");
  EXPECT_TRUE(manager.Save(filters));
  // storedTags() would answer "2 rows" if the second row were still there.
  EXPECT_EQ(storedTags(), QStringList({"100 : a=a b= c= d= e=First", "245 10: a=Kept as read"}));
}

TEST_F(FormatFiltersTest, WithoutAStoredRowASaveWritesAFreshRecord)
{
  // Save must work without a Load before it, so both orders are run, each with its own manager.
  for (const bool loadFirst : {true, false}) {
    SCOPED_TRACE(loadFirst ? "after a load" : "without a load");
    exec("delete from ISO_2709_LONG_PARAMS");
    TFormatFiltersManager manager(MainDM->MainSession);
    if (loadFirst) {
      EXPECT_TRUE(loaded(manager).isEmpty());
    }
    auto filter = std::make_shared<TFormatFilterRecord>();
    filter->SetName("Books");
    filter->GetBibLevels() = QStringList({"m"});
    EXPECT_TRUE(manager.Save({filter}));
    EXPECT_EQ(storedTags(), QStringList({"100 : a= b=m c= d= e=Books"}));
    // The columns a new row gets when there is no stored row to take them from.
    EXPECT_EQ(storedColumns(), QStringList({"1|1|100| |"}));
  }
}

// A row another program left with every column empty holds no filter: it loads as an empty record,
// a save that adds nothing keeps it as stored, and a filter added is written into a record of its own.
TEST_F(FormatFiltersTest, ARowStoredEmptyLoadsNoFiltersAndASaveOfNoneKeepsItEmpty)
{
  exec("delete from ISO_2709_LONG_PARAMS");
  exec("insert into ISO_2709_LONG_PARAMS (ID, IDTYPE) values (8000, 300)");
  // Selects the columns one by one, so an empty column shows as NULL and could not pass for an
  // empty text.
  const QString columns = QStringLiteral("select FIELD_SEQUENCE, SUBFIELD_SEQUENCE, FIELD_TAG, SUBFIELD_CODE, "
                                         "SUBFIELD_DATA from ISO_2709_LONG_PARAMS where ID = 8000 and IDTYPE = 300");
  TFormatFiltersManager manager(MainDM->MainSession);
  EXPECT_TRUE(loaded(manager).isEmpty());
  // Rewriting the row with an empty record would turn the NULLs into values; with nothing to store
  // the row has to stay as it is.
  EXPECT_TRUE(manager.Save({}));
  EXPECT_EQ(Rows(columns), QStringList({"NULL|NULL|NULL|NULL|NULL"}));
  auto filter = std::make_shared<TFormatFilterRecord>();
  filter->SetName("Books");
  filter->GetBibLevels() = QStringList({"m"});
  // The same manager saves again without a new load, so its picture of the row must still match
  // after the save of none.
  EXPECT_TRUE(manager.Save({filter}));
  EXPECT_EQ(storedTags(), QStringList({"100 : a= b=m c= d= e=Books"}));
}

TEST_F(FormatFiltersTest, PickListsFollowTheMarcFormatAtEachCall)
{
  exec("delete from SYSTEM_TOGGLE where PARAMETER_ID = 8");
  exec("insert into SYSTEM_TOGGLE (TOGGLE_ID, PARAMETER_ID, TOGGLE_VALUE) values (908008, 8, 0)");
  namespace V = TFormatFilterValueFactory;
  // Each call asks the factory again. The codes are joined without a separator, so one string
  // shows both the content and the order of a list.
  const auto lists = [] {
    return QStringList({V::RecordTypes().join(""), V::BibLevels().join(""), V::ItemForms().join(""),
                        V::MaterialTypes().join("")});
  };
  EXPECT_EQ(lists(),
            QStringList({"*abcdefgijkmopqrt", "*abcdimnopqsz", "*abcdfrs", "*abcdefghijkmnopqrstuvw"}));
  // The toggle changes with no new connection or object in between; lists kept from the first call
  // would fail the next comparison.
  exec("update SYSTEM_TOGGLE set TOGGLE_VALUE = 1 where PARAMETER_ID = 8");
  EXPECT_EQ(lists(), QStringList({"*abcdefgijklmr", "*acims", "*defghijrstz", "*abcdefghijk"}));
}

TEST_F(FormatFiltersTest, AFailedSaveLeavesTheStoredRowTellsAndAnswersFalse)
{
  testsupport::SweepSaveFaults([&](testsupport::TFaultPoint &point) {
    reconnectToFreshDatabase();
    TFormatFiltersManager manager(MainDM->MainSession);
    TFormatFilterList filters = manager.Load();
    // Dropping the first filter gives the save a real change to write.
    filters.erase(filters.begin());
    bool saved = false;
    testsupport::SaveUnderFault(point, FPath, [&] { saved = manager.Save(filters); });
    // Number 0 is the run without a fault, the one in which true is expected.
    EXPECT_EQ(saved, point.Number == 0);
    // For error 3113 the message is not checked, just the false result above.
    if (point.Number && point.ErrorCode != 3113) {
      EXPECT_EQ(Scripted().Messages(), QStringList({"Database was not updated"}));
    }
    // Clears what this run recorded, so the next run compares its own messages.
    Scripted().ClearRequests();
  });
}

} // namespace
