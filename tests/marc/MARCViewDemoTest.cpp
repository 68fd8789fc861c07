// The demo database's stored views read as display views.
#include "marc/MARCView.h"
#include "platform/oracle/Query.h"
#include "platform/oracle/Session.h"
#include "core/QueryHelpers.h"
#include "core/ViewTypes.h"
#include "tests/support/db/TestDatabase.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <gtest/gtest.h>

TEST(MARCViewDemo, EveryStoredViewReadsWithoutWarningAndPassesTheChecks)
{
  testsupport::TTestDatabase database(testsupport::TTestDatabase::Demo);
  TOracleSession session;
  // The session must be logged on before either query runs on it.
  database.LogOn(session);
  TOracleQuery list;
  list.SetSession(&session);
  SetStatement(
      list, "select View_ID, name, type from selvar_view where institution_id = :InstitutionID order by name",
      {{"InstitutionID", 1}});
  list.Execute();
  int views = 0;
  // The view counter advances together with the cursor, so it equals the rows read once the loop
  // ends.
  for (; !list.Eof(); list.Next(), ++views) {
    SCOPED_TRACE(list.FieldAsString("name").toStdString());
    const TViewTypeInfo *type = FindViewType(list.FieldAsInteger("type"));
    // An assertion rather than an expectation, since the next line dereferences the type.
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(list.FieldAsString("name"), type->Description);

    // The record is loaded by a second query on the same session while the outer cursor stays
    // open.
    TOracleQuery load;
    load.SetSession(&session);
    SetStatement(load, "select name, type, marc_record from selvar_view where View_ID = :ViewID ",
                 {{"ViewID", list.FieldAsInteger("View_ID")}});
    load.Execute();
    ASSERT_FALSE(load.Eof());
    const TMARCView view(load.FieldAsString("marc_record").toUtf8());
    EXPECT_FALSE(view.GetTagLabels().isEmpty());
    // The checks are joined with ||, so the first one that finds a fault ends the evaluation; the
    // trace above names the view.
    EXPECT_FALSE(view.HasPrimaryRowWithoutTag() || view.HasDuplicatePrimaryTag() ||
                 view.HasPrimaryRowWithoutElements() || view.HasDuplicatePrimaryValue() ||
                 view.HasSearchLinkWithoutType() || view.HasSearchLinkWithoutFields() ||
                 view.HasGeneralRowWithoutTag() || view.HasDuplicateGeneralTag() ||
                 view.HasGeneralRowWithoutElements() || view.HasGeneralRowWithoutWidth() ||
                 view.HasGeneralWidthNot100() || view.HasDuplicateGeneralValue() ||
                 view.HasItemsColumnWithoutField() || view.HasItemsColumnWithoutWidth() ||
                 view.HasItemsWidthNot100());
    // The stored text is what the writer makes of it.
    TMARCView copy(load.FieldAsString("marc_record").toUtf8());
    // Loading can add link fields to a search link that has none, so equal bytes also show that
    // there was nothing to add here.
    EXPECT_EQ(copy.GetRecordText(), load.FieldAsString("marc_record").toUtf8());
  }
  // Without this count an empty table would pass, as the loop body would not run at all.
  EXPECT_EQ(views, 3);
  // The messages are read before EndTest closes the scripted interaction.
  EXPECT_TRUE(testsupport::Scripted().Messages().isEmpty());
  testsupport::Scripted().EndTest();
}
