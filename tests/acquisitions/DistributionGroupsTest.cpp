/*
 * Tests the manager that loads, validates, saves and deletes an institution's distribution groups
 * with their account shares and libraries. Edits to a group stay in the manager until it is saved,
 * whereas a delete reaches the database at once. The stored helpers read the tables from another
 * session, so they see committed work only. Groups are addressed by their place in the name order,
 * which makes Central 0 and Shared 1 in the demo data. Messages are answered by a script that must
 * be set up before the call that shows them.
 */
#include "acquisitions/DistributionGroups.h"
#include "acquisitions/FiscalYears.h"
#include "core/DialogTexts.h"
#include "core/MainDataModule.h"
#include "core/SaveScope.h"
#include "platform/oracle/Session.h"
#include "platform/rtl/Beep.h"
#include "tests/support/db/FaultSweep.h"
#include "tests/support/dialogs/DemoMainWindow.h"
#include "tests/support/dialogs/ListDriver.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

using testsupport::Scripted;

const QString sharesText = QStringLiteral(
    "Sorry, there exists at least one Distribution Group with either duplicate account entries or account "
    "percentages that do not total 100.");
const QString noLibraryText =
    QStringLiteral("Sorry, there exists at least one distribution group where libraries are not set.");
const QString sameNameText =
    QStringLiteral("Sorry, there are at least two Distribution Groups with the same name.");
// Texts are compared character by character, so the two blanks after "a" are part of what is
// expected, as is the blank that ends the in-use text below.
const QString noDefaultText =
    QStringLiteral("Please select a  Distribution Group to be used as the default group.");
const QString inUseText = QStringLiteral("This distribution group is in use and cannot be deleted. ");

// The demo institution has the groups Central (the default: Reserve 100 %, the central library)
// and Shared (Reserve 60 %, the 2025 account Books 40 %, the central library).
class DistributionGroupsTest : public TDemoMainWindowTest {
protected:
  // Connects before the test body, because session and manager take the main session from MainDM.
  void SetUp() override { connectAdmin(); }

  TOracleSession *session() const { return MainDM->MainSession; }
  // Works for institution 1 as user 7. The demo row of Central carries modifier 1, so a 7 in the
  // last column of storedGroups marks a row written by this manager.
  TDistributionGroupManager manager() const { return TDistributionGroupManager(session(), 1, 7); }

  QStringList storedGroups() const
  {
    return Rows("select GROUP_ID, INSTITUTION_ID, GROUP_NAME, IS_DEFAULT, DEFAULT_QTY_ORDERED, "
                "DEFAULT_QTY_DISTRIBUTED, MODIFIED_BY from DISTRIBUTION_GROUP order by 1");
  }
  QStringList storedAccounts() const
  {
    return Rows("select GROUP_ID, INTERNAL_ACCT_ID, PERCENT from DISTRIBUTION_GROUP_ACCOUNT order by 1, 2");
  }
  QStringList storedLibraries() const
  {
    return Rows("select GROUP_ID, INTERNAL_LIBRARY_ID from DISTRIBUTION_GROUP_LIBRARY order by 1, 2");
  }

  // Runs Save in a scope that commits when it succeeds and tells DialogText::SaveFailed when it
  // does not. The result says whether the save went through.
  bool save(const TDistributionGroupManager &groups)
  {
    return SaveInScope(
        session(), [&](TSaveScope &scope) { groups.Save(scope); }, {.Other = DialogText::SaveFailed}, true);
  }

  // A valid new group named so: the 2026 account Serials at 100 %, the North Branch.
  static TDistributionGroup &addGroup(TDistributionGroupManager &groups, const QString &name,
                                      const TFiscalYear &year)
  {
    TDistributionGroup &group = groups.AddGroup();
    group.Record.GroupName = name;
    // The 3 is an index into the year's accounts, not an account id; the row is stored with id 23.
    // A new entry starts at 25 percent, so the next line must raise it to 100 for the group to
    // validate.
    group.Accounts.AddAccount(year, 3);
    group.Accounts.GetAccount(0)->Percent = 100;
    group.Libraries.AddLibrary({9002, "North Branch"});
    return group;
  }
};

TEST_F(DistributionGroupsTest, LoadsTheInstitutionsGroupsByNameWithTheirAccountsAndLibraries)
{
  // Its name would sort first, so reading this row by mistake would shift the indexes used below.
  exec("insert into DISTRIBUTION_GROUP (GROUP_ID, INSTITUTION_ID, GROUP_NAME, IS_DEFAULT) values (0, 1, "
       "'aaa', 0)");
  exec("insert into DISTRIBUTION_GROUP (GROUP_ID, INSTITUTION_ID, GROUP_NAME, IS_DEFAULT) values (5, 2, "
       "'Abroad', 1)");
  // The lower-case name tests that sorting ignores case: branch comes before Central, while an
  // order by character code would put it after Shared.
  exec(
      "insert into DISTRIBUTION_GROUP (GROUP_ID, INSTITUTION_ID, GROUP_NAME, IS_DEFAULT, MODIFIED_BY) values "
      "(6, 1, 'branch', 0, 3)");
  TDistributionGroupManager groups = manager();
  ASSERT_EQ(groups.GetCount(), 3) << "GROUP_ID 0 and other institutions' groups are not read";
  EXPECT_EQ(groups.GetGroup(0)->Record.GroupName, "branch");
  EXPECT_EQ(groups.ModifiedBy(), 3);
  EXPECT_FALSE(groups.Timestamp().isValid());
  const TDistributionGroup &shared = *groups.GetGroup(2);
  EXPECT_EQ(shared.Record.GroupName, "Shared");
  EXPECT_EQ(shared.Record.DefaultQtyOrdered, 1);
  ASSERT_EQ(shared.Accounts.Accounts().size(), 2u);
  QStringList shown;
  // The five parts are account id, account name, year id, year and percent. In the first expected
  // text the name is "Books 2025", followed by year id 1, year 2025 and 40 percent. The texts are
  // sorted because the order of accounts within a group is not under test.
  for (const TDistributionAccount &a : shared.Accounts.Accounts())
    shown << QStringLiteral("%1 %2 %3 %4 %5")
                 .arg(a.InternalAcctId)
                 .arg(a.AccountName)
                 .arg(a.FiscalYearId)
                 .arg(a.FiscalYear)
                 .arg(a.Percent);
  shown.sort();
  EXPECT_EQ(shown, QStringList({"10 Books 2025 1 2025 40", "24 Reserve 2 2026 60"}));
  ASSERT_EQ(shared.Libraries.Libraries().size(), 1u);
  EXPECT_EQ(shared.Libraries.Libraries()[0].LibraryName, "Central Library Receiving");
  // The question is put to the manager as a whole: 9001 belongs to loaded groups, 9002 to none of
  // them.
  EXPECT_TRUE(groups.IsLibraryAssigned(9001));
  EXPECT_FALSE(groups.IsLibraryAssigned(9002));
  EXPECT_EQ(TLibraryList(session()).GetNames(),
            QStringList({"Central Library Receiving", "North Branch", "University Main Library"}));
  // An index one past the last group gives null, so callers can test the result instead of the
  // count.
  EXPECT_EQ(groups.GetGroup(3), nullptr);
}

TEST_F(DistributionGroupsTest, SharesRoundHalvesToEvenMustTotalAHundredAndNameNoAccountTwice)
{
  const TFiscalYearManager years(session(), 1);
  ASSERT_EQ(years.GetFiscalYears().size(), 1u);
  // The reference points into years, which therefore has to outlive it. The size check above makes
  // index 0 valid.
  const TFiscalYear &year = years.GetFiscalYears()[0];
  // Each share is rounded on its own before adding, and a half goes to the even neighbour. So
  // 33.3, 33.3 and 33.4 total 99 and fail although they add up to 100, while 12.5 and 87.5 become
  // 12 and 88 and pass; rounding halves up would give 101. An account named twice fails even with
  // a total of 100, and an empty list fails because its total is 0.
  const struct {
    std::vector<int> accounts; // indexes into the year's accounts
    std::vector<double> shares;
    bool passes;
  } cases[] = {
      {{0, 1, 2}, {33.3, 33.3, 33.4}, false}, // 33 + 33 + 33
      {{0, 1, 2}, {33.5, 33.5, 33}, false},   // 34 + 34 + 33
      {{0, 1, 2, 3}, {25, 25, 25, 25}, true},
      {{0, 1}, {12.5, 87.5}, true},            // 12 + 88
      {{0, 1}, {13.5, 86.5}, true},            // 14 + 86
      {{0, 1, 2, 0}, {25, 25, 25, 25}, false}, // the same account twice
      {{3, 1, 2, 3}, {25, 25, 25, 25}, false},
      {{}, {}, false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.shares));
    TDistributionAccountList list(-5);
    for (size_t i = 0; i < c.accounts.size(); ++i) {
      list.AddAccount(year, c.accounts[i]);
      // The starting share is a fixed 25, whatever the number of accounts already in the list.
      EXPECT_EQ(list.GetAccount(int(i))->Percent, 25);
      list.GetAccount(int(i))->Percent = c.shares[i];
    }
    if (!c.passes)
      Scripted().AnswerMessage(mrOk);
    TBeepCounter beeps;
    // Validate shows the warning itself and returns only the verdict. One text serves both faults,
    // a wrong total and a repeated account.
    EXPECT_EQ(list.Validate(), c.passes);
    EXPECT_EQ(Scripted().Messages(), c.passes ? QStringList() : QStringList({sharesText}));
    if (!c.passes) {
      EXPECT_EQ(Scripted().Requests(testsupport::Request::Message)[0].type, mtWarning);
    }
    EXPECT_EQ(beeps.Count(), c.passes ? 0 : 1);
    // Requests pile up across calls, so they are cleared to let the next case count its own
    // message alone.
    Scripted().ClearRequests();
  }
}

TEST_F(DistributionGroupsTest, ValidationTellsTheFirstFaultAndANamelessGroupSilently)
{
  const TFiscalYearManager years(session(), 1);
  const TFiscalYear &year = years.GetFiscalYears()[0];
  // An empty told means that no message may appear. The nameless group is the case where this goes
  // with a refusal, so a caller gets false without any explanation on the screen. Names are
  // compared with regard to case and are not trimmed: "central" may stand beside "Central", and a
  // single blank counts as a name.
  const struct {
    const char *name;
    std::function<void(TDistributionGroupManager &)> edit;
    bool passes;
    QString told;
  } cases[] = {
      {"as stored", [](auto &) {}, true, {}},
      {"names differing in case", [&](auto &m) { addGroup(m, "central", year); }, true, {}},
      {"a nameless group", [&](auto &m) { addGroup(m, "", year); }, false, {}},
      {"a name of blanks", [&](auto &m) { addGroup(m, " ", year); }, true, {}},
      {"no library", [&](auto &m) { addGroup(m, "Lonely", year).Libraries.RemoveLibrary(9002); }, false,
       noLibraryText},
      {"shares before libraries",
       [&](auto &m) {
         // Gives the group two faults at once, no library and no account. Only the text about
         // shares is expected, which fixes the order of the two checks.
         TDistributionGroup &group = addGroup(m, "Both", year);
         group.Libraries.RemoveLibrary(9002);
         group.Accounts.RemoveAccount(0);
       },
       false, sharesText},
      {"the same name twice", [&](auto &m) { addGroup(m, "Central", year); }, false, sameNameText},
      {"no default", [](auto &m) { m.GetGroup(0)->Record.IsDefault = 0; }, false, noDefaultText},
      {"no group",
       [](auto &m) {
         // The higher index goes first. Deleting group 0 first would move Shared down to 0 and
         // leave nothing at 1.
         m.DeleteGroup(1);
         m.DeleteGroup(0);
       },
       false, noDefaultText},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    reconnectToFreshDatabase();
    // Made after the reconnect because the manager is given the main session when it is
    // constructed.
    TDistributionGroupManager groups = manager();
    c.edit(groups);
    if (!c.told.isEmpty())
      Scripted().AnswerMessage(mrOk);
    TBeepCounter beeps;
    EXPECT_EQ(groups.Validate(), c.passes);
    EXPECT_EQ(Scripted().Messages(), c.told.isEmpty() ? QStringList() : QStringList({c.told}));
    EXPECT_EQ(beeps.Count(), c.told.isEmpty() ? 0 : 1);
    Scripted().ClearRequests();
  }
}

TEST_F(DistributionGroupsTest, SaveWritesTheGroupsThenRewritesTheirAccountsAndLibrariesWithoutCommitting)
{
  const TFiscalYearManager years(session(), 1);
  TDistributionGroupManager groups = manager();
  groups.GetGroup(0)->Record.GroupName = "Main";
  // RemoveAccount takes an index, while RemoveLibrary takes a library id. Which of the two
  // accounts stands at 0 is left open, so the checks below only count what remains for Shared.
  groups.GetGroup(1)->Accounts.RemoveAccount(0);
  groups.GetGroup(1)->Libraries.AddLibrary({9002, "North Branch"});
  TDistributionGroup &added = addGroup(groups, "Branch", years.GetFiscalYears()[0]);
  // The id is already there before anything is saved, so it can link the account and library rows
  // to their group.
  EXPECT_EQ(added.Record.GroupId, 100);
  EXPECT_EQ(added.Record.GroupName, "Branch");
  {
    // Nothing commits this scope. The manager must come out of it unchanged, since the same groups
    // are saved again below, this time with a commit.
    TSaveScope scope(session());
    groups.Save(scope);
  }
  EXPECT_EQ(storedGroups().size(), 2) << "nothing committed";
  ASSERT_TRUE(save(groups));
  // All three rows carry modifier 7, Shared too, although only its accounts and libraries were
  // edited. The new group has zero quantities and is not the default.
  EXPECT_EQ(storedGroups(), QStringList({"1|1|Main|1|2|2|7", "2|1|Shared|0|1|1|7", "100|1|Branch|0|0|0|7"}));
  const QStringList shares = storedAccounts();
  // One account of Central, one left in Shared and one in the new group. A save that added rows
  // without clearing the old ones would leave more.
  EXPECT_EQ(shares.size(), 3);
  EXPECT_TRUE(shares.contains("100|23|100"));
  EXPECT_TRUE(shares.contains("1|24|100"));
  EXPECT_EQ(shares.filter(QRegularExpression("^2\\|")).size(), 1) << "Shared keeps one of its two accounts";
  EXPECT_EQ(storedLibraries(), QStringList({"1|9001", "2|9001", "2|9002", "100|9002"}));
}

// A row the lists cannot show survives a save of its group.
TEST_F(DistributionGroupsTest, AccountsAndLibrariesTheListsCannotShowAreKeptBySave)
{
  // An account without a fiscal year cannot appear in a group's list of accounts.
  exec("insert into FUND_ACCOUNT (INTERNAL_ACCT_ID, ACCOUNT_NAME, FISCAL_YEAR_ID, ENABLED_FLAG) values (90, "
       "'Yearless', NULL, 1)");
  // Central now has 115 percent in the table, but its list still totals 100, and that list is what
  // Validate adds up.
  exec("insert into DISTRIBUTION_GROUP_ACCOUNT (GROUP_ID, INTERNAL_ACCT_ID, PERCENT) values (1, 90, 15)");
  exec("insert into DISTRIBUTION_GROUP_LIBRARY (GROUP_ID, INTERNAL_LIBRARY_ID) values (1, 9003)");
  TDistributionGroupManager groups = manager();
  const TDistributionGroup &central = *groups.GetGroup(0);
  ASSERT_EQ(central.Accounts.Accounts().size(), 1u);
  EXPECT_EQ(central.Accounts.Accounts()[0].InternalAcctId, 24);
  ASSERT_EQ(central.Libraries.Libraries().size(), 1u);
  EXPECT_EQ(central.Libraries.Libraries()[0].InternalLibraryId, 9001);
  EXPECT_TRUE(groups.Validate()) << "what is not shown is not checked";
  // Saving rewrites the group's accounts and libraries. Clearing them by group id alone would lose
  // the two rows that were not loaded.
  ASSERT_TRUE(save(groups));
  EXPECT_TRUE(storedAccounts().contains("1|90|15"));
  EXPECT_TRUE(storedLibraries().contains("1|9003"));
}

TEST_F(DistributionGroupsTest, ADeleteIsCommittedAtOnceAndARefusalIsToldAndKeepsTheGroup)
{
  TDistributionGroupManager groups = manager();
  // There is no group at index 5, and the answer is a plain false. No reply is scripted, as no
  // message is expected.
  EXPECT_FALSE(groups.DeleteGroup(5));
  // Error 2292 is Oracle's refusal to delete a row that others still refer to, and it has a text
  // of its own. The other code stands for failures that get the general text.
  const struct {
    int code;
    QString told;
  } cases[] = {{2292, inUseText}, {4091, "The database was not updated."}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.code);
    // The fault is set by statement number, so the count starts again here to make number 1 the
    // first statement of the delete.
    session()->ResetExecutionCount();
    session()->InjectFault(1, c.code);
    Scripted().AnswerMessage(mrOk);
    TBeepCounter beeps;
    EXPECT_FALSE(groups.DeleteGroup(1));
    // Switches the fault off before anything else runs on this session.
    session()->InjectFault(0, 0);
    ASSERT_EQ(Scripted().Messages().size(), 1);
    EXPECT_EQ(Scripted().Messages()[0], c.told);
    EXPECT_EQ(Scripted().Requests(testsupport::Request::Message)[0].type, mtError);
    EXPECT_EQ(beeps.Count(), 1);
    Scripted().ClearRequests();
    EXPECT_EQ(groups.GetCount(), 2);
    // A refused delete must also end its transaction, or locks and half-done work would stay
    // behind in the main session.
    EXPECT_FALSE(session()->InTransaction());
  }
  // The same manager deletes the group once the fault is gone, so the refusals above left its list
  // usable.
  EXPECT_TRUE(groups.DeleteGroup(1));
  EXPECT_EQ(groups.GetCount(), 1);
  EXPECT_EQ(groups.GetGroup(0)->Record.GroupName, "Central");
  EXPECT_FALSE(session()->InTransaction());
  EXPECT_EQ(storedGroups(), QStringList({"1|1|Central|1|2|2|1"})) << "seen by another session";
  // Its accounts and libraries went with it: no address or fiscal year stays in use by it.
  EXPECT_EQ(storedAccounts().filter(QRegularExpression("^2\\|")), QStringList());
  EXPECT_EQ(storedLibraries().filter(QRegularExpression("^2\\|")), QStringList());
  // Guards the two filters above, which would also come back empty if the delete had cleared the
  // whole table.
  EXPECT_FALSE(storedAccounts().isEmpty());
}

TEST_F(DistributionGroupsTest, AFailedSaveLeavesTheGroupsAsTheyWereAndIsTold)
{
  testsupport::SweepSaveFaults([&](testsupport::TFaultPoint &point) {
    reconnectToFreshDatabase();
    const TFiscalYearManager years(session(), 1);
    TDistributionGroupManager groups = manager();
    // Moves the default from Central to Shared, adds a library and adds a group, so the faults can
    // strike among changes to old rows as well as new ones.
    groups.GetGroup(1)->Record.IsDefault = 1;
    groups.GetGroup(0)->Record.IsDefault = 0;
    groups.GetGroup(0)->Libraries.AddLibrary({9002, "North Branch"});
    addGroup(groups, "Branch", years.GetFiscalYears()[0]);
    bool saved = false;
    testsupport::SaveUnderFault(point, FPath, [&] { saved = save(groups); }, {DialogText::SaveFailed});
    // Number 0 is the run without a fault and the only one in which the save may succeed.
    EXPECT_EQ(saved, !point.Number);
    Scripted().ClearRequests();
  });
}

} // namespace
