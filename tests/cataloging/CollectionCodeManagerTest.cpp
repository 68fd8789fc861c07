#include "cataloging/CollectionCodeManager.h"
#include "core/CollectionCodeServices.h"
#include "foundation/StdTypedList.h"
#include "tests/support/dialogs/DemoMainWindow.h"

#include <gtest/gtest.h>

namespace {

// The demo's collection codes: FIC 1, AV 2, ref 3 (with every field set), JUV 4.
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

} // namespace
