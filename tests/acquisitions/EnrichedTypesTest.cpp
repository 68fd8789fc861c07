/*
 * Calls the managers of enriched types and of their links to institutions directly, with no
 * dialog, and compares the objects they return with rows read by SQL. Types, values and links are
 * built or changed in memory and reach the tables through SaveType or SaveLinks, while a delete
 * goes to the database when it is called. Both saves and deletes answer with a bool and tell a
 * failure in a message box, so the failure tests check the answer and the text together.
 */
#include "acquisitions/POEnrichedTypeLink.h"
#include "acquisitions/POEnrichedTypeManager.h"
#include "core/MainDataModule.h"
#include "foundation/StdTypedList.h"
#include "platform/oracle/Session.h"
#include "tests/support/db/FaultSweep.h"
#include "tests/support/dialogs/DemoMainWindow.h"
#include "tests/support/dialogs/ListDriver.h"
#include "tests/support/ui/ScriptedInteraction.h"

namespace {

using testsupport::Scripted;

// DeleteType gives this text too, for a type that still has values.
const QString inUse =
    QStringLiteral("The selected value could not be deleted because it is in use by the system.");

class EnrichedTypesTest : public TDemoMainWindowTest {
protected:
  EnrichedTypesTest()
      : TDemoMainWindowTest({QStringLiteral("tests/acquisitions/schema/enriched-value-uses.sql")})
  {}
  void SetUp() override { connectAdmin(); }

  // A manager is made at each call with the user id that MainDM holds at that moment. Tests that
  // reconnect therefore ask for it after reconnecting.
  IPOEnrichedTypeManagerPtr types() const
  {
    return TPOEnrichedTypeManagerFactory::CreateManager(MainDM->UserId);
  }
  // Institution 1 is the demo's own. The tests add rows for institution 7 by SQL to see that
  // reading and saving for 1 pass them over.
  IPOEnrichedTypeLinkManagerPtr links(int institution = 1) const
  {
    return TPOEnrichedTypeLinkManagerFactory::CreateManager(institution, MainDM->MainSession, MainDM->UserId);
  }
  // The values as "id code description disabled", in list order.
  static QStringList values(const IListPtr &list)
  {
    // Value 3 gives "3 ADU Adult 1".
    QStringList texts;
    for (const IPOEnrichedValue &value : TypedItems<IPOEnrichedValue>(list))
      texts << QStringLiteral("%1 %2 %3 %4")
                   .arg(value.GetId())
                   .arg(value.GetCode(), value.GetDescription())
                   .arg(value.GetDisabled() ? 1 : 0);
    return texts;
  }
  QStringList linkRows() const
  {
    // Reads the rows of every institution, sorted by institution first; "2:7:1" is type 2 at
    // institution 7, mandatory.
    return Rows("select PO_ENRICHED_TYPE_ID || ':' || INSTITUTION_ID || ':' || MANDATORY from "
                "PO_ENRICHED_TYPE_INST order by INSTITUTION_ID, PO_ENRICHED_TYPE_ID");
  }
};

TEST_F(EnrichedTypesTest, GetTypeReadsTheTypeWithItsValuesAndAnUnknownIdGivesANewType)
{
  const IPOEnrichedTypePtr type = types()->GetType(1);
  EXPECT_EQ(type->GetId(), 1);
  EXPECT_EQ(type->GetDescription(), "Reading Level");
  EXPECT_EQ(type->GetModifiedBy(), 1);
  EXPECT_EQ(values(type->GetValues()),
            (QStringList{"1 JUV Juvenile 0", "2 YA Young adult 0", "3 ADU Adult 1"}));

  // No type has the id 4711. The answer is a new, empty type and not null, and as two calls with
  // the same id give different ids, the id asked for is not taken over.
  const IPOEnrichedTypePtr first = types()->GetType(4711);
  const IPOEnrichedTypePtr second = types()->GetType(4711);
  EXPECT_GT(first->GetId(), 2);
  EXPECT_NE(first->GetId(), second->GetId()) << "each new type draws the sequence";
  EXPECT_EQ(first->GetDescription(), "");
  EXPECT_EQ(first->GetEdiCode(), "");
  EXPECT_EQ(first->GetValues()->Count(), 0);
  EXPECT_EQ(Rows("select count(*) from PO_ENRICHED_TYPE"), QStringList{"2"}) << "nothing is written";
}

TEST_F(EnrichedTypesTest, GetTypesLeaveTheValuesOutAndLinksCarryThem)
{
  const IListPtr all = types()->GetTypes();
  QStringList names;
  for (const IPOEnrichedType &type : TypedItems<IPOEnrichedType>(all)) {
    names << type.GetDescription();
    // Reading Level has three stored values, yet its list is empty here. A caller that needs the
    // values has to get the type by GetType or through a link.
    EXPECT_EQ(type.GetValues()->Count(), 0);
  }
  // The order is by name and not by id: Binding Preference has the id 2.
  EXPECT_EQ(names, (QStringList{"Binding Preference", "Reading Level"}));

  exec("insert into PO_ENRICHED_TYPE_INST (PO_ENRICHED_TYPE_ID, INSTITUTION_ID, MANDATORY) values (2, 1, 0)");
  // The same type at another institution, with the opposite flag. If the reading did not filter by
  // institution, Binding Preference would come twice.
  exec("insert into PO_ENRICHED_TYPE_INST (PO_ENRICHED_TYPE_ID, INSTITUTION_ID, MANDATORY) values (2, 7, 1)");
  const IListPtr list = links()->GetLinks();
  QStringList read;
  for (const IPOEnrichedTypeLink &link : TypedItems<IPOEnrichedTypeLink>(list))
    read << QStringLiteral("%1 %2 %3")
                .arg(link.GetType()->GetDescription())
                .arg(link.GetMandatory() ? 1 : 0)
                .arg(link.GetType()->GetValues()->Count());
  // The second entry is a link the demo data already has, to type 1: mandatory, with its three
  // values. Binding Preference has no values, hence the 0.
  EXPECT_EQ(read, (QStringList{"Binding Preference 0 0", "Reading Level 1 3"}));
}

TEST_F(EnrichedTypesTest, SaveTypeInsertsOrUpdatesTheTypeAndEveryValue)
{
  const IPOEnrichedTypeManagerPtr manager = types();
  const IPOEnrichedTypePtr type = manager->NewType();
  type->SetDescription("Audience");
  type->SetEdiCode("LST");
  const IPOEnrichedValuePtr value = manager->NewValue();
  value->SetCode("");
  value->SetDisabled(true);
  type->GetValues()->Add(value);
  // A value added untouched, with neither code nor description. The count of 2 shows that empty
  // values are written too, and the sum of 1 that a new value starts out enabled.
  type->GetValues()->Add(manager->NewValue());
  // The 5 ends up in MODIFIED_BY, so the user is the one given to SaveType and not the one the
  // manager was made with.
  ASSERT_TRUE(manager->SaveType(*type, 5));
  const QString id = QString::number(type->GetId());
  EXPECT_EQ(Rows("select DESCRIPTION || ':' || EDI_CODE || ':' || MODIFIED_BY from PO_ENRICHED_TYPE where "
                 "PO_ENRICHED_TYPE_ID = " +
                 id),
            QStringList{"Audience:LST:5"});
  EXPECT_EQ(
      Rows("select count(*) || ':' || sum(IS_DISABLED) from PO_ENRICHED_VALUE where PO_ENRICHED_TYPE_ID = " +
           id),
      QStringList{"2:1"});

  const IPOEnrichedTypePtr stored = manager->GetType(1);
  stored->SetDescription("Level");
  // An empty code is stored as null, which the query below shows as "-".
  stored->SetEdiCode("");
  // The list hands out its items under a general interface, hence the cast. The values come in the
  // order of their ids, so the front one is value 1, JUV.
  InterfaceAs<IPOEnrichedValue>(stored->GetValues()->Front())->SetCode("J");
  ASSERT_TRUE(manager->SaveType(*stored, 6));
  EXPECT_EQ(
      Rows("select DESCRIPTION || ':' || nvl(EDI_CODE, '-') || ':' || MODIFIED_BY from PO_ENRICHED_TYPE "
           "where PO_ENRICHED_TYPE_ID = 1"),
      QStringList{"Level:-:6"});
  // The save writes the whole list, so the two values nobody touched have to come back as they
  // were.
  EXPECT_EQ(values(manager->GetType(1)->GetValues()),
            (QStringList{"1 J Juvenile 0", "2 YA Young adult 0", "3 ADU Adult 1"}));
}

TEST_F(EnrichedTypesTest, SaveLinksReplacesTheInstitutionsLinksAndLeavesOutALinkWithoutAType)
{
  exec("insert into PO_ENRICHED_TYPE_INST (PO_ENRICHED_TYPE_ID, INSTITUTION_ID, MANDATORY) values (2, 7, 1)");
  const IListPtr list = links()->GetLinks();
  // A link without a type raises no error: SaveLinks still answers true and writes no row for it.
  list->Add(TPOEnrichedTypeLinkFactory::CreateLink(nullptr, true));
  list->Add(TPOEnrichedTypeLinkFactory::CreateLink(types()->GetType(2), true));
  ASSERT_TRUE(links()->SaveLinks(list));
  // Row 1:1:1 was there before, 2:1:1 is new and 2:7:1 belongs to the other institution.
  EXPECT_EQ(linkRows(), (QStringList{"1:1:1", "2:1:1", "2:7:1"}));

  // The list stands for the institution's whole set of links, so an empty one clears them.
  ASSERT_TRUE(links()->SaveLinks(TStdTypedListFactory::CreateList<IPOEnrichedTypeLink>()));
  EXPECT_EQ(linkRows(), QStringList{"2:7:1"}) << "only the institution's rows go";
}

TEST_F(EnrichedTypesTest, TheMatchPredicateFindsOnlyALinkWithThatType)
{
  TPOEnrichedTypeLinkMatchTypeId match(2);
  EXPECT_TRUE(match.Execute(TPOEnrichedTypeLinkFactory::CreateLink(types()->GetType(2), false)));
  EXPECT_FALSE(match.Execute(TPOEnrichedTypeLinkFactory::CreateLink(types()->GetType(1), false)));
  // A link without a type answers false, so the predicate can run over lists that hold one.
  EXPECT_FALSE(match.Execute(TPOEnrichedTypeLinkFactory::CreateLink(nullptr, false)));
}

TEST_F(EnrichedTypesTest, ADeleteAnswersWhetherItRanAndTellsEveryFailure)
{
  // Every case is one call with the fault to inject, the messages expected and the answer
  // expected.
  const struct {
    const char *what;
    std::function<bool(IPOEnrichedTypeManager &)> remove;
    // An Oracle error number, or 0 for no fault.
    int fault;
    QStringList told;
    bool deleted;
  } cases[] = {
      {"a value never saved",
       [](IPOEnrichedTypeManager &m) { return m.DeleteValue(*m.NewValue()); },
       0,
       {},
       true},
      {"a value not in use",
       [](IPOEnrichedTypeManager &m) {
         // Apart from the id, nothing here agrees with the stored JUV, so the delete has to find
         // its row by the id.
         return m.DeleteValue(*TPOEnrichedValueFactory::CreateValue(1, "", false, ""));
       },
       0,
       {},
       true},
      {"a value in use",
       [](IPOEnrichedTypeManager &m) {
         return m.DeleteValue(*TPOEnrichedValueFactory::CreateValue(2, "", false, ""));
       },
       0,
       {inUse},
       false},
      {"a type with values", [](IPOEnrichedTypeManager &m) { return m.DeleteType(1); }, 0, {inUse}, false},
      {"another Oracle error",
       [](IPOEnrichedTypeManager &m) {
         // Value 1 can be deleted, as a case above shows, so this failure comes from the fault
         // alone.
         return m.DeleteValue(*TPOEnrichedValueFactory::CreateValue(1, "", false, ""));
       },
       942,
       {"The database was not updated"},
       false},
      {"another Oracle error on a type",
       [](IPOEnrichedTypeManager &m) { return m.DeleteType(4711); },
       1722,
       {"The database was not updated"},
       false},
      {"a lost connection",
       [](IPOEnrichedTypeManager &m) { return m.DeleteType(4711); },
       3113,
       {"The database was not updated"},
       false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    // One case really deletes value 1, which a later one names again.
    reconnectToFreshDatabase();
    const IPOEnrichedTypeManagerPtr manager = types();
    Scripted().ClearRequests();
    // Connecting runs statements of its own. With the count back at zero, the 1 given to
    // InjectFault means the first statement of the delete.
    MainDM->MainSession->ResetExecutionCount();
    if (c.fault)
      MainDM->MainSession->InjectFault(1, c.fault);
    // An answer is queued only where a box is expected, so none is left over for the next case.
    if (!c.told.isEmpty())
      Scripted().AnswerMessage(mrOk);
    EXPECT_EQ(c.remove(*manager), c.deleted);
    // Disarms the fault, so that it cannot strike a statement outside the call under test.
    MainDM->MainSession->InjectFault(0, 0);
    EXPECT_EQ(Scripted().Messages(), c.told);
    EXPECT_EQ(Scripted().Beeps(), c.told.isEmpty() ? 0 : 1);
  }
}

TEST_F(EnrichedTypesTest, AFailedTypeSaveIsUndoneAndTold)
{
  testsupport::SweepSaveFaults([&](testsupport::TFaultPoint &point) {
    reconnectToFreshDatabase();
    const IPOEnrichedTypeManagerPtr manager = types();
    const IPOEnrichedTypePtr type = manager->GetType(1);
    type->SetDescription("Level");
    // Gives the save a row to insert besides those it updates.
    type->GetValues()->Add(manager->NewValue());
    Scripted().ClearRequests();
    bool saved = false;
    testsupport::SaveUnderFault(point, FPath, [&] { saved = manager->SaveType(*type, 1); },
                                {"Error while Saving!  The database was not updated"});
    // A point with number 0 is a round without a fault, the one round in which the save may answer
    // true.
    EXPECT_EQ(saved, point.Number == 0);
  });
}

TEST_F(EnrichedTypesTest, AFailedLinkSaveIsUndoneAndTold)
{
  testsupport::SweepSaveFaults([&](testsupport::TFaultPoint &point) {
    reconnectToFreshDatabase();
    const IListPtr list = links()->GetLinks();
    // With a second link the save has more than one row to write, so a fault can fall after the
    // first is written.
    list->Add(TPOEnrichedTypeLinkFactory::CreateLink(types()->GetType(2), false));
    Scripted().ClearRequests();
    bool saved = false;
    testsupport::SaveUnderFault(point, FPath, [&] { saved = links()->SaveLinks(list); },
                                {"Error saving enriched type links!  The database was not updated"});
    EXPECT_EQ(saved, point.Number == 0);
  });
}

} // namespace
