#include "cataloging/CollectionCodeManager.h"
#include "cataloging/CollectionCodeGroupManager.h"
#include "core/CollectionCodeServices.h"
#include "core/MainDataModule.h"
#include "core/SaveScope.h"
#include "foundation/StdTypedList.h"
#include "platform/oracle/Session.h"
#include "tests/support/dialogs/DemoMainWindow.h"

#include <gtest/gtest.h>

namespace {

// The demo's collection codes: FIC 1, AV 2, ref 3 (with every field set), JUV 4; groups 1
// "Reference Collections" of ref and 2 "Children's Collections" of JUV and AV.
class CollectionCodeManagerTest : public TDemoMainWindowTest {
protected:
  void SetUp() override { connectAdmin(); }

  static QStringList codes(const IListPtr &list)
  {
    QStringList result;
    for (const ICollectionCode &code : TypedItems<ICollectionCode>(list))
      result << QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
                    .arg(code.GetId())
                    .arg(code.GetCode(), code.GetDescription(), code.GetPrefix())
                    .arg(code.GetCallNumberType())
                    .arg(code.GetCannotDeleteItem())
                    .arg(code.GetOtherId());
    return result;
  }

  static QStringList descriptions(const IListPtr &list)
  {
    QStringList result;
    for (const ICollectionCode &code : TypedItems<ICollectionCode>(list))
      result << code.GetDescription();
    return result;
  }

  static IListPtr listOf(std::initializer_list<ICollectionCodePtr> codes)
  {
    IListPtr list = TStdTypedListFactory::CreateList<ICollectionCode>();
    for (const ICollectionCodePtr &code : codes)
      list->Add(code);
    return list;
  }

  static void commit() { MainDM->MainSession->Commit(); }
};

TEST_F(CollectionCodeManagerTest, EveryCodeByUpperCasedCodeReadOncePerManager)
{
  const ICollectionCodeManagerPtr manager = TCollectionCodeManagerFactory::CreateManager();
  const IListPtr list = manager->GetCollectionCodes();
  EXPECT_EQ(codes(list), QStringList({"2 AV Audio-Visual AV 0 0 -1", "1 FIC Adult Fiction FIC 0 0 -1",
                                      "4 JUV Juvenile J 1 0 -1", "3 ref Reference Works R 1 1 12"}));
  // The manager keeps its list: what the caller removed stays removed, new rows are not read.
  list->Erase(list->BeginIterator());
  exec("insert into COLLECTION_CODE (COLLECTION_CODE_ID, COLLECTION_CODE, DESCRIPTION) values (5, 'ATL', "
       "'Atlases')");
  EXPECT_EQ(manager->GetCollectionCodes(), list);
  EXPECT_EQ(list->Count(), 3);
  EXPECT_EQ(TCollectionCodeManagerFactory::CreateManager()->GetCollectionCodes()->Count(), 5);
}

TEST_F(CollectionCodeManagerTest, TheSubsystemsBelowReadIdsAndDescriptions)
{
  QStringList read;
  for (const TCollectionCodeEntry &code : Service<ICollectionCodes>().CollectionCodes())
    read << QString::number(code.Id) + u' ' + code.Description;
  EXPECT_EQ(read, QStringList({"2 Audio-Visual", "1 Adult Fiction", "4 Juvenile", "3 Reference Works"}));
}

TEST_F(CollectionCodeManagerTest, SaveUpdatesAStoredCodeInPlaceAndInsertsANewOneUnderItsId)
{
  const ICollectionCodeManagerPtr manager = TCollectionCodeManagerFactory::CreateManager();
  const IListPtr written = listOf({TCollectionCodeFactory::Create(3, "REF", "Reference", "", 7, false, -1),
                                   TCollectionCodeFactory::Create(50, "ATL", "Atlases", "A", 4, true, 0)});
  for (int save = 0; save < 2; ++save)
    manager->Save(written);
  manager->Save(listOf({}));
  commit();
  EXPECT_EQ(Rows("select * from COLLECTION_CODE where COLLECTION_CODE_ID in (3, 50) order by 1"),
            QStringList({"3|REF|Reference|NULL|7|0|NULL", "50|ATL|Atlases|A|4|1|0"}));
  EXPECT_EQ(codes(TCollectionCodeManagerFactory::CreateManager()->GetCollectionCodes()).filter("Atlases"),
            QStringList({"50 ATL Atlases A 4 1 0"}));
  EXPECT_EQ(codes(TCollectionCodeManagerFactory::CreateManager()->GetCollectionCodes()).filter("REF"),
            QStringList({"3 REF Reference  7 0 -1"}));
}

TEST_F(CollectionCodeManagerTest, MembersAndNonMembersOfAGroupByDescription)
{
  const ICollectionCodeManagerPtr manager = TCollectionCodeManagerFactory::CreateManager();
  EXPECT_EQ(descriptions(manager->GetGroupMembers(2)), QStringList({"Audio-Visual", "Juvenile"}));
  EXPECT_EQ(descriptions(manager->GetNonMembers(2)), QStringList({"Adult Fiction", "Reference Works"}));
  EXPECT_TRUE(descriptions(manager->GetGroupMembers(7)).isEmpty());
  EXPECT_EQ(descriptions(manager->GetNonMembers(7)),
            QStringList({"Adult Fiction", "Audio-Visual", "Juvenile", "Reference Works"}));
  // Each call reads anew.
  EXPECT_NE(manager->GetGroupMembers(2), manager->GetGroupMembers(2));
}

TEST_F(CollectionCodeManagerTest, EachNextIdIsNewAndADeleteOfACodeInUseRaises)
{
  const ICollectionCodeManagerPtr manager = TCollectionCodeManagerFactory::CreateManager();
  const int first = manager->GetNextId();
  EXPECT_GE(first, 100);
  EXPECT_EQ(manager->GetNextId(), first + 1);
  // Code 1 has location rules, code 3 is its group's only member.
  for (const int inUse : {1, 3}) {
    try {
      manager->Delete(inUse);
      ADD_FAILURE() << "deleted code " << inUse << ", which is in use";
    } catch (const std::exception &error) {
      EXPECT_EQ(OracleErrorCode(error), OracleCode::ChildRecordFound);
    }
    MainDM->MainSession->Rollback();
  }
  exec("delete from COLLECTION_CODE_GROUP_LINK where COLLECTION_CODE_ID = 3");
  manager->Delete(3);
  commit();
  EXPECT_EQ(Rows("select COLLECTION_CODE_ID from COLLECTION_CODE order by 1"), QStringList({"1", "2", "4"}));
}

class CollectionCodeGroupManagerTest : public CollectionCodeManagerTest {
protected:
  QStringList links() const
  {
    return Rows("select GROUP_ID, COLLECTION_CODE_ID from COLLECTION_CODE_GROUP_LINK order by 1, 2");
  }
};

TEST_F(CollectionCodeGroupManagerTest, SaveWritesTheGroupAndMakesTheListItsWholeMembership)
{
  const ICollectionCodeGroupManagerPtr manager = TCollectionCodeGroupManagerFactory::CreateManager();
  const ICollectionCodePtr fiction =
      TCollectionCodeFactory::Create(1, "FIC", "Adult Fiction", "", 0, false, -1);
  const ICollectionCodePtr juvenile = TCollectionCodeFactory::Create(4, "JUV", "Juvenile", "", 0, false, -1);
  manager->Save(*TCollectionCodeGroupFactory::Create("Young Readers", 2), listOf({juvenile, fiction}));
  manager->Save(*TCollectionCodeGroupFactory::Create("New Group", 100), listOf({fiction}));
  manager->Save(*TCollectionCodeGroupFactory::Create("Reference Collections", 1), listOf({}));
  commit();
  EXPECT_EQ(Rows("select GROUP_ID, NAME from COLLECTION_CODE_GROUP order by 1"),
            QStringList({"1|Reference Collections", "2|Young Readers", "100|New Group"}));
  EXPECT_EQ(links(), QStringList({"2|1", "2|4", "100|1"}));
}

TEST_F(CollectionCodeGroupManagerTest, AGroupIsFoundByItsExactNameAndTheNameGivenIsKept)
{
  const ICollectionCodeGroupManagerPtr manager = TCollectionCodeGroupManagerFactory::CreateManager();
  EXPECT_FALSE(manager->LoadByName("Atlases"));
  EXPECT_FALSE(manager->LoadByName("reference collections"));
  const ICollectionCodeGroupPtr group = manager->LoadByName("Reference Collections");
  ASSERT_TRUE(group);
  EXPECT_EQ(group->GetId(), 1);
  EXPECT_EQ(group->GetName(), "Reference Collections");
  EXPECT_TRUE(manager->GroupNameExists("Children's Collections"));
  EXPECT_FALSE(manager->GroupNameExists("CHILDREN'S COLLECTIONS"));
  const int next = manager->GetNextId();
  EXPECT_EQ(manager->GetNextId(), next + 1);
}

// A group goes by its id, with its links; another group of the same name stays.
TEST_F(CollectionCodeGroupManagerTest, DeleteTakesTheGroupOfTheIdWithItsLinks)
{
  exec("insert into COLLECTION_CODE_GROUP (GROUP_ID, NAME) values (3, 'Children''s Collections')");
  exec("insert into COLLECTION_CODE_GROUP_LINK (GROUP_ID, COLLECTION_CODE_ID) values (3, 1)");
  TCollectionCodeGroupManagerFactory::CreateManager()->Delete(2);
  commit();
  EXPECT_EQ(Rows("select GROUP_ID, NAME from COLLECTION_CODE_GROUP order by 1"),
            QStringList({"1|Reference Collections", "3|Children's Collections"}));
  EXPECT_EQ(links(), QStringList({"1|3", "3|1"}));
  TCollectionCodeGroupManagerFactory::CreateManager()->Delete(1);
  TCollectionCodeGroupManagerFactory::CreateManager()->Delete(3);
  commit();
  EXPECT_TRUE(TCollectionCodeGroupManagerFactory::CreateManager()->GetGroups()->Count() == 0);
  EXPECT_TRUE(links().isEmpty());
}

} // namespace
