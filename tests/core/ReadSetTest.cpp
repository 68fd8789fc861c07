#include "core/ReadSet.h"
#include "core/QuarnellForm.h"
#include "core/QueryHelpers.h"
#include "core/SaveScope.h"
#include "platform/oracle/Query.h"
#include "platform/oracle/Session.h"
#include "tests/core/ShellCoreTestSupport.h"

#include <memory>

using namespace shellcoretest;

namespace {

// A dialog of the blocks reading institutions on the main session while another workstation
// changes them, and saving through the one save.
class ReadSetTest : public MainDMTest {
protected:
  ReadSetTest()
  {
    Database.LogOn(Session());
    for (const auto &[id, name] : {std::pair{1, "North"}, {2, "South"}})
      Run("insert into INSTITUTION (INSTITUTION_ID, INSTITUTION_NAME) values (:Id, :Name)",
          {{"Id", id}, {"Name", name}});
    Session().Commit();
  }

  TOracleSession &Session() { return *Module.MainSession; }

  void Run(const QString &sql, std::initializer_list<TBind> binds = {})
  {
    TOracleQuery query;
    query.SetSession(&Session());
    SetStatement(query, sql, binds);
    query.Execute();
  }

  // Runs and commits a statement on a session of its own: another workstation's change.
  void Elsewhere(const QString &sql)
  {
    if (!FOther) {
      FOther = std::make_unique<TOracleSession>();
      Database.LogOn(*FOther);
    }
    TOracleQuery query;
    query.SetSession(FOther.get());
    SetStatement(query, sql);
    query.Execute();
    FOther->Commit();
  }

  // A save on the main session that writes a row of its own: whether it was stored, and whether it
  // was refused as changed elsewhere.
  bool Save(bool *refused = nullptr)
  {
    bool changed = false;
    const bool saved = SaveInScope(
        &Session(),
        [&](TSaveScope &) {
          Run("update INSTITUTION set INSTITUTION_NAME = 'Saved' where INSTITUTION_ID = 2");
        },
        [&](const std::exception &error) {
          changed = dynamic_cast<const EChangedElsewhere *>(&error) != nullptr;
        });
    if (refused)
      *refused = changed;
    return saved;
  }

  TTestDatabase Database;

private:
  std::unique_ptr<TOracleSession> FOther;
};

const char *readOne = "select INSTITUTION_NAME from INSTITUTION where INSTITUTION_ID = :Id";

// Each read of an open dialog is compared in its save's unit, whatever kind of read it was; a
// change that makes no read yield other rows does not stop the save.
TEST_F(ReadSetTest, ASaveIsRefusedWhenAnyReadOfTheDialogYieldsOtherRowsNow)
{
  const struct {
    const char *read;
    int id;
    const char *elsewhere;
    bool refused;
  } cases[] = {
      {readOne, 1, "update INSTITUTION set INSTITUTION_NAME = 'Northern' where INSTITUTION_ID = 1", true},
      {readOne, 1, "delete from INSTITUTION where INSTITUTION_ID = 1", true},
      {readOne, 1, "update INSTITUTION set INSTITUTION_NAME = 'East' where INSTITUTION_ID = 3", false},
      {"select INSTITUTION_ID from INSTITUTION order by 1", 0,
       "insert into INSTITUTION (INSTITUTION_ID, INSTITUTION_NAME) values (3, 'East')", true},
      {"select count(*) from INSTITUTION", 0,
       "insert into INSTITUTION (INSTITUTION_ID, INSTITUTION_NAME) values (3, 'East')", true},
      {"select INSTITUTION_ID from INSTITUTION order by 1", 0,
       "update INSTITUTION set INSTITUTION_NAME = 'Northern' where INSTITUTION_ID = 1", false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.read) + " / " + c.elsewhere);
    Run("delete from INSTITUTION where INSTITUTION_ID = 3");
    Run("update INSTITUTION set INSTITUTION_NAME = 'North' where INSTITUTION_ID = 1");
    Session().Commit();
    TQuarnellForm form;
    form.SetSession(&Session());
    SetStatement(*form.Query, c.read);
    if (c.id)
      Bind(*form.Query, {{"Id", c.id}});
    form.Query->Execute();
    Elsewhere(c.elsewhere);
    bool refused = false;
    EXPECT_EQ(Save(&refused), !c.refused);
    EXPECT_EQ(refused, c.refused);
    EXPECT_FALSE(Session().InTransaction());
  }
}

// The dialog's own committed save, and a refusal (after which the dialog shows what is stored),
// count as read; a read made again with the same binds takes the place of the one before.
TEST_F(ReadSetTest, WhatTheDialogSavedOrReadAgainCountsAsRead)
{
  TQuarnellForm form;
  form.SetSession(&Session());
  SetStatement(*form.Query, "select INSTITUTION_ID, INSTITUTION_NAME from INSTITUTION order by 1");
  form.Query->Execute();
  EXPECT_TRUE(Save()) << "nothing changed";
  EXPECT_TRUE(Save()) << "the dialog's own save is no change elsewhere";

  Elsewhere("update INSTITUTION set INSTITUTION_NAME = 'Northern' where INSTITUTION_ID = 1");
  bool refused = false;
  EXPECT_FALSE(Save(&refused));
  EXPECT_TRUE(refused);
  EXPECT_TRUE(Save()) << "refused, the reads count as stored now";

  Elsewhere("update INSTITUTION set INSTITUTION_NAME = 'North' where INSTITUTION_ID = 1");
  form.Query->Execute();
  EXPECT_TRUE(Save()) << "read again: the change is what the dialog shows";
  EXPECT_EQ(form.Reads()->Reads().size(), 1u);

  form.Reads()->Stop();
  Elsewhere("update INSTITUTION set INSTITUTION_NAME = 'Northern' where INSTITUTION_ID = 1");
  EXPECT_TRUE(Save()) << "a dialog no longer open compares nothing";
}

// Reads inside a transaction (the save's own, a check of pending work), of the clock, a sequence or
// the dictionary, and the main window's, are not the dialog's; a dialog opened over another one
// reads for both, and the save of the innermost compares what it read itself.
TEST_F(ReadSetTest, WhoseReadsAreNoted)
{
  for (const char *notNoted : {"select SEQ_X.NEXTVAL from dual", "select sysdate from dual",
                               "select COLUMN_NAME from ALL_TAB_COLUMNS where TABLE_NAME = 'X'",
                               "select count(*) from v$session", "select x, SYSTIMESTAMP from T"})
    EXPECT_FALSE(TReadSet::Noted(notNoted)) << notNoted;
  for (const char *noted :
       {"select NEXTVALUE from T", "select SYSDATE_FIELD from T", "select * from ALL_TABS_OF_OURS"})
    EXPECT_TRUE(TReadSet::Noted(noted)) << noted;

  TQuarnellForm opener;
  opener.SetSession(&Session());
  Run("update INSTITUTION set INSTITUTION_NAME = 'Mine' where INSTITUTION_ID = 1");
  Run(readOne, {{"Id", 1}});
  Session().Rollback();
  {
    const TReadSet::TNotNoted tree;
    Run(readOne, {{"Id", 2}});
  }
  EXPECT_TRUE(opener.Reads()->Reads().empty());

  {
    TQuarnellForm sub;
    sub.SetSession(&Session());
    Run(readOne, {{"Id", 1}});
    EXPECT_EQ(sub.Reads()->Reads().size(), 1u);
    EXPECT_EQ(opener.Reads()->Reads().size(), 1u) << "the opener may save what the sub-dialog chose";
    Elsewhere("update INSTITUTION set INSTITUTION_NAME = 'Northern' where INSTITUTION_ID = 1");
    bool refused = false;
    EXPECT_FALSE(Save(&refused));
    EXPECT_TRUE(refused) << "the sub-dialog's save compares its read";
  }
  // The opener read the name before either change.
  Elsewhere("update INSTITUTION set INSTITUTION_NAME = 'Nordic' where INSTITUTION_ID = 1");
  bool refused = false;
  EXPECT_FALSE(Save(&refused));
  EXPECT_TRUE(refused) << "the opener's save compares the read made over it";
}

// A dialog's reads are noted while it is open, however it ends: closed (hidden), destroyed, or
// its session logged off and on again. A dialog opened after it saves comparing only its own reads,
// and the one that ended no longer notes any.
TEST_F(ReadSetTest, AReadSetEndsWithItsDialogOrItsLogOn)
{
  enum class TEnd { Closed, Destroyed, LoggedOnAgain };
  for (const TEnd end : {TEnd::Closed, TEnd::Destroyed, TEnd::LoggedOnAgain}) {
    SCOPED_TRACE(int(end));
    Run("update INSTITUTION set INSTITUTION_NAME = 'North' where INSTITUTION_ID = 1");
    Session().Commit();
    auto before = std::make_unique<TQuarnellForm>();
    before->SetSession(&Session());
    before->show();
    Run(readOne, {{"Id", 1}});
    ASSERT_EQ(before->Reads()->Reads().size(), 1u);
    switch (end) {
    case TEnd::Closed:
      before->Close();
      break;
    case TEnd::Destroyed:
      before.reset();
      break;
    case TEnd::LoggedOnAgain:
      Session().LogOff();
      Database.LogOn(Session());
      break;
    }
    if (before) {
      EXPECT_FALSE(before->Reads()->Started());
      Run(readOne, {{"Id", 2}});
      EXPECT_EQ(before->Reads()->Reads().size(), 1u) << "no longer noting";
    }
    // Left open over the log-on, it stays shown: still it is not the dialog that saves.
    TQuarnellForm after;
    after.SetSession(&Session());
    Run(readOne, {{"Id", 2}});
    EXPECT_EQ(after.Reads()->Reads().size(), 1u);
    Elsewhere("update INSTITUTION set INSTITUTION_NAME = 'Northern' where INSTITUTION_ID = 1");
    const bool saved = after.SaveInScope(
        &Session(), [&](TSaveScope &) { Run("update INSTITUTION set INSTITUTION_NAME = 'S' where INSTITUTION_ID = 3"); },
        [](const std::exception &error) { ADD_FAILURE() << error.what(); });
    EXPECT_TRUE(saved) << "the dialog that ended read the changed row, the one saving did not";
  }
}

// A connection lost after the reads is logged on to again by the save, as its first statement
// would: the dialog still shows what it read, and the save compares it.
TEST_F(ReadSetTest, ASaveAfterALostConnectionComparesWhatTheDialogRead)
{
  for (const bool changed : {false, true}) {
    SCOPED_TRACE(changed ? "changed elsewhere meanwhile" : "nothing changed elsewhere");
    Run("update INSTITUTION set INSTITUTION_NAME = 'North' where INSTITUTION_ID = 1");
    Session().Commit();
    TQuarnellForm form;
    form.SetSession(&Session());
    SetStatement(*form.Query, readOne, {{"Id", 1}});
    form.Query->Execute();
    Session().BreakConnection(TOracleSession::TBreakMode::Reconnectable);
    if (changed)
      Elsewhere("update INSTITUTION set INSTITUTION_NAME = 'Northern' where INSTITUTION_ID = 1");
    bool refused = false;
    EXPECT_EQ(Save(&refused), !changed);
    EXPECT_EQ(refused, changed);
    EXPECT_TRUE(Session().Connected());
    EXPECT_TRUE(form.Reads()->Started()) << "the dialog goes on noting its reads on the new log-on";
    Session().ClearBreak();
  }
}

// A session that goes takes its dialogs' sets with it: a session made after it watches its own.
TEST_F(ReadSetTest, ASessionThatGoesEndsTheSetsOnIt)
{
  TQuarnellForm left;
  {
    TOracleSession gone;
    Database.LogOn(gone);
    left.SetSession(&gone);
    EXPECT_TRUE(left.Reads()->Started());
  }
  EXPECT_FALSE(left.Reads()->Started());
  for (int made = 0; made < 3; ++made) {
    TOracleSession next;
    Database.LogOn(next);
    TQuarnellForm form;
    form.SetSession(&next);
    TOracleQuery query;
    query.SetSession(&next);
    SetStatement(query, readOne, {{"Id", 1}});
    query.Execute();
    EXPECT_EQ(form.Reads()->Reads().size(), 1u);
  }
}

// The save compares the reads of the dialog whose save runs, not those of another dialog open: a
// dialog shown beside one that is driven without being shown.
TEST_F(ReadSetTest, TheDialogWhoseSaveRunsIsTheOneCompared)
{
  TQuarnellForm shown;
  shown.SetSession(&Session());
  shown.show();
  Run(readOne, {{"Id", 1}});
  TQuarnellForm driven;
  driven.SetSession(&Session());
  Run(readOne, {{"Id", 2}});
  // Each case changes the row the shown dialog read (a committed save takes the reads again).
  const struct {
    TQuarnellForm *saving;
    const char *name;
    bool refused;
  } cases[] = {{&driven, "Northern", false}, {&shown, "Nordic", true}};
  for (const auto &c : cases) {
    Elsewhere(QStringLiteral("update INSTITUTION set INSTITUTION_NAME = '%1' where INSTITUTION_ID = 1").arg(c.name));
    bool refused = false;
    c.saving->SaveInScope(
        &Session(), [&](TSaveScope &) { Run("update INSTITUTION set INSTITUTION_NAME = 'S' where INSTITUTION_ID = 3"); },
        [&](const std::exception &error) { refused = dynamic_cast<const EChangedElsewhere *>(&error) != nullptr; });
    EXPECT_EQ(refused, c.refused) << (c.saving == &shown ? "shown" : "driven");
  }
}

} // namespace
