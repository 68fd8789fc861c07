#include "acquisitions/AcqsDistributionGroups.h"
#include "core/DialogTexts.h"
#include "core/MainDataModule.h"
#include "core/NodeKeys.h"
#include "shell/MainForm.h"
#include "platform/ui/Components.h"
#include "platform/ui/Forms.h"
#include "platform/ui/VirtualTree.h"
#include "tests/support/db/TestDatabase.h"
#include "tests/support/dialogs/DemoMainWindow.h"
#include "tests/support/dialogs/ListDriver.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QListWidget>
#include <QStyle>
#include <QTabWidget>
#include <gtest/gtest.h>
#include <vector>

namespace {

using testsupport::Scripted;
using testsupport::TListDriver;

const QString selectAccountText = QStringLiteral("Please select an account");
const QString deleteGroupText = QStringLiteral("Do you really want to delete this distribution group?");
const QString deleteAccountText = QStringLiteral("Do you really want to delete this account?");
const QString sharesText = QStringLiteral(
    "Sorry, there exists at least one Distribution Group with either duplicate account entries or account "
    "percentages that do not total 100.");

QStringList texts(const QListWidget *list, bool selectedOnly = false)
{
  QStringList names;
  for (int row = 0; row < list->count(); ++row)
    if (!selectedOnly || list->item(row)->isSelected())
      names << list->item(row)->text();
  return names;
}

QStringList tabs(const TAcqsDistributionGroupsDlg &dlg)
{
  return {dlg.PageControl->tabText(0), dlg.PageControl->tabText(1)};
}

// The available accounts as the tree shows them, each year's accounts below it.
QStringList availableAccounts(TAcqsDistributionGroupsDlg &dlg)
{
  QStringList rows;
  TVirtualStringTree *tree = dlg.AvailableAccountsTree;
  for (PVirtualNode node = tree->GetFirst(); node; node = tree->GetNext(node))
    rows << (node->Parent() ? QStringLiteral("  ") : QString()) + tree->GetText(node, 0);
  return rows;
}

void selectAccount(TAcqsDistributionGroupsDlg &dlg, int year, int account)
{
  TVirtualStringTree *tree = dlg.AvailableAccountsTree;
  const TListDriver list(tree);
  PVirtualNode node = list.Node(year);
  if (account >= 0)
    node = list.Child(node, account);
  tree->ClearSelection();
  tree->SetSelected(node, true);
}

void selectItems(QListWidget *list, std::initializer_list<int> rows)
{
  list->clearSelection();
  for (const int row : rows)
    list->item(row)->setSelected(true);
}

// The demo institution's groups: Central (the default) and Shared, each with the central library.
class AcqsDistributionGroupsTest : public TDemoMainWindowTest {
protected:
  void SetUp() override { connectAdmin(); }

  void open(const std::function<void(TAcqsDistributionGroupsDlg &)> &drive)
  {
    Open<TAcqsDistributionGroupsDlg>(NodeKey::AcqDistributionGroups, NodeKey::AcqDistributionGroups, drive);
  }

  QStringList storedGroups() const
  {
    return Rows("select GROUP_ID, GROUP_NAME, IS_DEFAULT, DEFAULT_QTY_ORDERED, DEFAULT_QTY_DISTRIBUTED from "
                "DISTRIBUTION_GROUP order by 1");
  }
  QStringList storedToggle() const
  {
    return Rows("select TOGGLE_VALUE from SYSTEM_TOGGLE where PARAMETER_ID = 10054 and INSTITUTION_ID = 1");
  }
};

// The group's name stops at GROUP_NAME's 80 characters, whatever their bytes.
TEST_F(AcqsDistributionGroupsTest, AGroupsNameStopsAtTheWidthOfItsColumn)
{
  const QString euro = QString::fromUtf8("€");
  const struct {
    QString Typed;
    QString Kept;
  } cases[] = {{QString(85, u'g'), QString(80, u'g')}, {euro.repeated(81), euro.repeated(80)}};
  open([&](TAcqsDistributionGroupsDlg &dlg) {
    for (const auto &c : cases) {
      EXPECT_TRUE(TListDriver(dlg.GroupTree).Type(0, 1, c.Typed));
      EXPECT_EQ(TListDriver(dlg.GroupTree).Column(1).value(0), c.Kept);
    }
  });
}

// At its size, which fits a screen of 1024 x 768, the dialog shows every column of its lists whole,
// in the program's font and in a larger one the user chose.
TEST_F(AcqsDistributionGroupsTest, EveryColumnShowsWholeAtTheDialogsSize)
{
  for (const int pixels : {11, 15}) {
    SCOPED_TRACE(pixels);
    QFont chosen(QStringLiteral("Arial"));
    chosen.setPixelSize(pixels);
    Form->FontDialogApply(chosen);
    open([&](TAcqsDistributionGroupsDlg &dlg) {
      EXPECT_LE(dlg.width(), 1024);
      EXPECT_LE(dlg.height(), 768);
      QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
      for (TVirtualStringTree *tree : {dlg.GroupTree, dlg.CurrentAccountsTree}) {
        const QHeaderView &header = *tree->header();
        int columns = 0;
        for (int section = 0; section < header.count(); ++section)
          columns += header.sectionSize(section);
        // A list longer than it shows has a scroll bar beside its columns.
        EXPECT_LE(columns + tree->style()->pixelMetric(QStyle::PM_ScrollBarExtent), tree->viewport()->width())
            << tree->objectName().toStdString();
      }
    });
  }
}

// The dialog reads the groups' accounts and libraries in as many statements for twenty more groups as
// for the demo's two; each group still shows its own.
TEST_F(AcqsDistributionGroupsTest, ReadingRunsTheSameStatementsHoweverManyGroupsThereAre)
{
  // The statements of reading the dialog's rows again, once what is read once was read.
  const auto statementsToRead = [&](const std::function<void(TAcqsDistributionGroupsDlg &)> &check) {
    int executions = 0;
    open([&](TAcqsDistributionGroupsDlg &dlg) {
      dlg.SyncWithDb();
      MainDM->MainSession->ResetExecutionCount();
      dlg.SyncWithDb();
      executions = MainDM->MainSession->ExecutionCount();
      check(dlg);
    });
    return executions;
  };
  const int few = statementsToRead([](TAcqsDistributionGroupsDlg &dlg) {
    EXPECT_EQ(TListDriver(dlg.GroupTree).RowCount(), 2);
  });
  for (int id = 100; id < 120; ++id) {
    exec(QStringLiteral("insert into DISTRIBUTION_GROUP (GROUP_ID, INSTITUTION_ID, GROUP_NAME, IS_DEFAULT, "
                        "DEFAULT_QTY_ORDERED, DEFAULT_QTY_DISTRIBUTED) values (%1, 1, 'Group %1', 0, 0, 0)")
             .arg(id));
    exec(QStringLiteral("insert into DISTRIBUTION_GROUP_ACCOUNT values (%1, 24, %1)").arg(id));
    exec(QStringLiteral("insert into DISTRIBUTION_GROUP_LIBRARY values (%1, 9002)").arg(id));
  }
  const int many = statementsToRead([](TAcqsDistributionGroupsDlg &dlg) {
    TListDriver groups(dlg.GroupTree);
    EXPECT_EQ(groups.RowCount(), 22);
    groups.Select({6});
    EXPECT_EQ(groups.Column(1).value(6), "Group 105");
    EXPECT_EQ(TListDriver(dlg.CurrentAccountsTree).Column(2), QStringList({"105"}));
    EXPECT_EQ(texts(dlg.MemberLocationsListBox), QStringList({"North Branch"}));
    groups.Select({21});
    EXPECT_EQ(TListDriver(dlg.CurrentAccountsTree).RowCount(), 2) << "Shared";
  });
  EXPECT_EQ(many, few);
}

TEST_F(AcqsDistributionGroupsTest, AnotherGroupsRadioMovesTheDefaultAndEmptiesThePanes)
{
  open([&](TAcqsDistributionGroupsDlg &dlg) {
    TListDriver groups(dlg.GroupTree);
    EXPECT_EQ(dlg.Caption(), "Distribution Groups");
    EXPECT_FALSE(dlg.UseGroupsCheckBox->isChecked()) << "no row of the switch";
    EXPECT_FALSE(dlg.DistributionGroupBox->isEnabled());
    dlg.UseGroupsCheckBox->setChecked(true);
    EXPECT_TRUE(dlg.DistributionGroupBox->isEnabled());
    EXPECT_TRUE(dlg.StatusBar->SimpleText().startsWith("Last modified at "))
        << dlg.StatusBar->SimpleText().toStdString();
    EXPECT_EQ(groups.Column(1), QStringList({"Central", "Shared"}));
    EXPECT_EQ(groups.Column(2), QStringList({"2", "1"}));
    EXPECT_EQ(dlg.GroupTree->CheckState(groups.Node(0)), csCheckedNormal);
    EXPECT_EQ(availableAccounts(dlg),
              QStringList({"2026", "  Adult Books", "  children's books", "  Reserve", "  Serials"}));
    EXPECT_EQ(texts(dlg.AvailableLocationsListBox),
              QStringList({"Central Library Receiving", "North Branch", "University Main Library"}));
    EXPECT_EQ(tabs(dlg), QStringList({"Accounts", "Libraries"}));

    groups.Select({1});
    EXPECT_EQ(tabs(dlg), QStringList({"Shared Accounts", "Shared Libraries"}));
    TListDriver accounts(dlg.CurrentAccountsTree);
    // The group's accounts come in no stated order: each with its share.
    QStringList shares;
    for (int row = 0; row < accounts.RowCount(); ++row)
      shares << accounts.Column(0).value(row) + "|" + accounts.Column(2).value(row);
    shares.sort();
    EXPECT_EQ(shares, QStringList({"2025|40", "2026|60"}));
    EXPECT_EQ(texts(dlg.MemberLocationsListBox), QStringList({"Central Library Receiving"}));
    // The pages follow a new name of the group as it is typed.
    EXPECT_TRUE(groups.Type(1, 1, "Branches"));
    EXPECT_EQ(tabs(dlg), QStringList({"Branches Accounts", "Branches Libraries"}));

    dlg.GroupTree->ToggleCheck(groups.Node(1));
    EXPECT_EQ(dlg.GroupTree->CheckState(TListDriver(dlg.GroupTree).Node(0)), csUncheckedNormal);
    EXPECT_EQ(dlg.GroupTree->CheckState(TListDriver(dlg.GroupTree).Node(1)), csCheckedNormal);
    EXPECT_EQ(dlg.GroupTree->SelectedCount(), 0u);
    EXPECT_EQ(accounts.RowCount(), 0);
    EXPECT_EQ(dlg.MemberLocationsListBox->count(), 0);
    EXPECT_EQ(tabs(dlg), QStringList({"Accounts", "Libraries"}));
    // Names as typed; a quantity that is no number counts 0.
    EXPECT_TRUE(groups.Type(0, 1, " Main "));
    EXPECT_TRUE(groups.Type(0, 2, "7"));
    EXPECT_TRUE(groups.Type(0, 3, "many"));
    dlg.SaveButton->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  EXPECT_EQ(storedGroups(), QStringList({"1| Main |0|7|0", "2|Branches|1|1|1"}));
  EXPECT_EQ(storedToggle(), QStringList({"1"}));
}

TEST_F(AcqsDistributionGroupsTest, AccountsAreChosenUnderTheirYearAndStartAtAQuarter)
{
  open([&](TAcqsDistributionGroupsDlg &dlg) {
    TListDriver groups(dlg.GroupTree);
    TListDriver accounts(dlg.CurrentAccountsTree);
    dlg.UseGroupsCheckBox->setChecked(true);
    dlg.AddBtn->click();
    EXPECT_EQ(groups.Column(1), QStringList({"Central", "Shared", "New Group"}));
    EXPECT_TRUE(dlg.GroupTree->Selected(groups.Node(2)));
    EXPECT_EQ(tabs(dlg), QStringList({"New Group Accounts", "New Group Libraries"}));
    EXPECT_EQ(accounts.RowCount(), 0);
    // No account chosen, or a year: told.
    for (const int year : {-1, 0}) {
      Scripted().ClearRequests();
      Scripted().AnswerMessage(mrOk);
      if (year < 0)
        dlg.AvailableAccountsTree->ClearSelection();
      else
        selectAccount(dlg, year, -1);
      dlg.AddToCurrAccountsBtn->click();
      EXPECT_EQ(Scripted().Messages(), QStringList({selectAccountText}));
    }
    for (const int account : {0, 1, 3, 3}) {
      selectAccount(dlg, 0, account);
      dlg.AddToCurrAccountsBtn->click();
    }
    EXPECT_EQ(accounts.Column(1), QStringList({"Adult Books", "children's books", "Serials", "Serials"}));
    EXPECT_EQ(accounts.Column(2), QStringList({"25", "25", "25", "25"}));
    // The same account twice is refused only by Save.
    selectItems(dlg.AvailableLocationsListBox, {1});
    dlg.AddLibraryButton->click();
    Scripted().ClearRequests();
    Scripted().AnswerMessage(mrOk);
    dlg.SaveButton->click();
    EXPECT_EQ(Scripted().Messages(), QStringList({sharesText}));
    EXPECT_TRUE(dlg.isVisible());
    // Only the share is edited; a text that is no number is told and the share stays.
    EXPECT_FALSE(dlg.CurrentAccountsTree->EditNode(accounts.Node(0), 1));
    Scripted().ClearRequests();
    Scripted().AnswerMessage(mrOk);
    EXPECT_TRUE(accounts.Type(0, 2, "half"));
    EXPECT_EQ(Scripted().Messages().size(), 1);
    EXPECT_EQ(accounts.Column(2).at(0), "25");
    EXPECT_TRUE(accounts.Type(0, 2, "50"));
    // Delete asks; Cancel keeps the account.
    for (const TModalResult answer : {mrCancel, mrOk}) {
      Scripted().ClearRequests();
      Scripted().AnswerMessage(answer);
      accounts.Select({3});
      dlg.DeleteAccountButton->click();
      EXPECT_EQ(Scripted().Messages(), QStringList({deleteAccountText}));
    }
    EXPECT_EQ(accounts.Column(2), QStringList({"50", "25", "25"}));
    dlg.SaveButton->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  EXPECT_EQ(Rows("select GROUP_ID, GROUP_NAME, IS_DEFAULT from DISTRIBUTION_GROUP where GROUP_ID > 2"),
            QStringList({"100|New Group|0"}));
  EXPECT_EQ(Rows("select A.PERCENT, F.ACCOUNT_NAME from DISTRIBUTION_GROUP_ACCOUNT A, FUND_ACCOUNT F where "
                 "A.GROUP_ID = 100 and F.INTERNAL_ACCT_ID = A.INTERNAL_ACCT_ID order by 2"),
            QStringList({"50|Adult Books", "25|Serials", "25|children's books"}));
  EXPECT_EQ(Rows("select INTERNAL_LIBRARY_ID from DISTRIBUTION_GROUP_LIBRARY where GROUP_ID = 100"),
            QStringList({"9002"}));
}

// A share keeps two decimals: shares of 60.125 and 39.875 total 100 as typed but would be stored as
// 60.13 and 39.88, and one of 1000 would fail the save. Each is refused as typed, naming the
// column, and the share stays as it was.
TEST_F(AcqsDistributionGroupsTest, ASharePastTheDecimalsItsColumnKeepsIsRefusedAsTyped)
{
  open([&](TAcqsDistributionGroupsDlg &dlg) {
    TListDriver accounts(dlg.CurrentAccountsTree);
    dlg.UseGroupsCheckBox->setChecked(true);
    dlg.AddBtn->click();
    for (const int account : {0, 1}) {
      selectAccount(dlg, 0, account);
      dlg.AddToCurrAccountsBtn->click();
    }
    const std::tuple<int, const char *, const char *> refused[] = {
        {0, "60.125", "Percent takes at most 2 decimals."},
        {1, "39.875", "Percent takes at most 2 decimals."},
        {0, "1000", "Percent takes at most 3 digits before the decimal point."},
    };
    for (const auto &[row, share, told] : refused) {
      Scripted().ClearRequests();
      Scripted().AnswerMessage(mrOk);
      accounts.Type(row, 2, share);
      EXPECT_EQ(Scripted().Messages(), QStringList({told})) << share;
    }
    EXPECT_EQ(accounts.Column(2), QStringList({"25", "25"}));
    Scripted().ClearRequests();
    EXPECT_TRUE(accounts.Type(0, 2, "60.12"));
    EXPECT_TRUE(accounts.Type(1, 2, "39.880"));
    EXPECT_TRUE(Scripted().Messages().isEmpty());
    selectItems(dlg.AvailableLocationsListBox, {1});
    dlg.AddLibraryButton->click();
    dlg.SaveButton->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  EXPECT_EQ(Rows("select A.PERCENT from DISTRIBUTION_GROUP_ACCOUNT A where A.GROUP_ID = 100 order by 1"),
            QStringList({"39.88", "60.12"}));
}

// Another workstation changes a group's accounts or libraries while the dialog is open: Save writes
// nothing and tells it, the dialog shows the groups as stored, and the next Save of the user's change
// keeps the other workstation's.
TEST_F(AcqsDistributionGroupsTest, AccountsOrLibrariesChangedElsewhereStopTheSaveAndAreShownAsStored)
{
  const struct {
    const char *elsewhere;
    int group; // its row, and its shares and members shown after the refusal
    QStringList shares;
    QStringList members;
  } cases[] = {
      {"update DISTRIBUTION_GROUP_ACCOUNT set PERCENT = 100 - PERCENT where GROUP_ID = 2",
       1,
       {"60", "40"},
       {"Central Library Receiving"}},
      {"insert into DISTRIBUTION_GROUP_LIBRARY (GROUP_ID, INTERNAL_LIBRARY_ID) values (1, 9002)",
       0,
       {"100"},
       {"Central Library Receiving", "North Branch"}},
      {"update DISTRIBUTION_GROUP_LIBRARY set INTERNAL_LIBRARY_ID = 9002 where GROUP_ID = 2",
       1,
       {"40", "60"},
       {"North Branch"}},
  };
  const QString membersSql = "select GROUP_ID, INTERNAL_ACCT_ID, PERCENT from DISTRIBUTION_GROUP_ACCOUNT union all "
                             "select GROUP_ID, INTERNAL_LIBRARY_ID, 0 from DISTRIBUTION_GROUP_LIBRARY order by 1, 2";
  for (const auto &c : cases) {
    SCOPED_TRACE(c.elsewhere);
    reconnectToFreshDatabase();
    QStringList members;
    open([&](TAcqsDistributionGroupsDlg &dlg) {
      TListDriver groups(dlg.GroupTree);
      dlg.UseGroupsCheckBox->setChecked(true);
      EXPECT_TRUE(groups.Type(1, 1, "Shared Books"));
      exec(c.elsewhere);
      members = Rows(membersSql);
      testsupport::ExpectChangedElsewhereRefusal(FPath, dlg.SaveButton);
      ASSERT_TRUE(dlg.isVisible());
      EXPECT_EQ(groups.Column(1), QStringList({"Central", "Shared"}));
      groups.Select({c.group});
      EXPECT_EQ(TListDriver(dlg.CurrentAccountsTree).Column(2), c.shares);
      EXPECT_EQ(texts(dlg.MemberLocationsListBox), c.members);
      Scripted().ClearRequests();
      dlg.UseGroupsCheckBox->setChecked(true);
      EXPECT_TRUE(groups.Type(1, 1, "Shared Books"));
      dlg.SaveButton->click();
      EXPECT_EQ(Scripted().Messages(), QStringList()) << "the next Save goes through";
      EXPECT_FALSE(dlg.isVisible());
    });
    EXPECT_EQ(Rows("select GROUP_NAME from DISTRIBUTION_GROUP where GROUP_ID = 2"), QStringList({"Shared Books"}));
    EXPECT_EQ(Rows(membersSql), members) << "the other workstation's change stays";
    Scripted().ClearRequests();
  }
}

// The user deletes a group another workstation changed since the dialog read it (the group, its
// accounts or its libraries) or deleted: the delete is refused and told, nothing is written, and
// the groups are shown as stored (a group deleted elsewhere no longer among them).
TEST_F(AcqsDistributionGroupsTest, DeletingAGroupChangedElsewhereIsRefusedAndOneDeletedElsewhereIsGone)
{
  const struct {
    std::vector<const char *> elsewhere;
    QStringList shown; // the groups after the delete
  } cases[] = {
      {{"update DISTRIBUTION_GROUP set GROUP_NAME = 'Shared Books' where GROUP_ID = 2"},
       {"Central", "Shared Books"}},
      {{"update DISTRIBUTION_GROUP_ACCOUNT set PERCENT = 100 - PERCENT where GROUP_ID = 2"}, {"Central", "Shared"}},
      {{"insert into DISTRIBUTION_GROUP_LIBRARY (GROUP_ID, INTERNAL_LIBRARY_ID) values (2, 9002)"},
       {"Central", "Shared"}},
      {{"delete from DISTRIBUTION_GROUP_ACCOUNT where GROUP_ID = 2",
        "delete from DISTRIBUTION_GROUP_LIBRARY where GROUP_ID = 2", "delete from DISTRIBUTION_GROUP where GROUP_ID = 2"},
       {"Central"}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.elsewhere.front());
    reconnectToFreshDatabase();
    const bool stays = c.shown.size() == 2;
    open([&](TAcqsDistributionGroupsDlg &dlg) {
      TListDriver groups(dlg.GroupTree);
      dlg.UseGroupsCheckBox->setChecked(true);
      groups.Select({1});
      for (const char *statement : c.elsewhere)
        exec(statement);
      const QString before = testsupport::DatabaseDigests(FPath);
      Scripted().ClearRequests();
      Scripted().AnswerUnscriptedMessages([](const testsupport::Request &) { return mrOk; });
      dlg.DeleteBtn->click();
      EXPECT_EQ(Scripted().Messages(), QStringList({deleteGroupText, DialogText::ChangedElsewhere}));
      EXPECT_EQ(testsupport::DatabaseDigests(FPath), before) << "nothing is written";
      EXPECT_EQ(groups.Column(1), c.shown);
    });
    EXPECT_EQ(Rows("select count(*) from DISTRIBUTION_GROUP where GROUP_ID = 2"), QStringList({stays ? "1" : "0"}));
    Scripted().ClearRequests();
  }
}

// The user renames a group and changes its quantity, then deletes the other group, which another
// workstation changed meanwhile: the refused delete shows that group as stored and keeps the user's
// edits of the first, which the next save stores beside the other workstation's change.
TEST_F(AcqsDistributionGroupsTest, ARefusedDeleteKeepsTheEditsOfTheOtherGroups)
{
  open([&](TAcqsDistributionGroupsDlg &dlg) {
    TListDriver groups(dlg.GroupTree);
    dlg.UseGroupsCheckBox->setChecked(true);
    EXPECT_TRUE(groups.Type(0, 1, "Main"));
    EXPECT_TRUE(groups.Type(0, 2, "7"));
    exec("update DISTRIBUTION_GROUP set GROUP_NAME = 'Shared Books' where GROUP_ID = 2");
    groups.Select({1});
    const QString before = testsupport::DatabaseDigests(FPath);
    Scripted().ClearRequests();
    Scripted().AnswerUnscriptedMessages([](const testsupport::Request &) { return mrOk; });
    dlg.DeleteBtn->click();
    EXPECT_EQ(Scripted().Messages(), QStringList({deleteGroupText, DialogText::ChangedElsewhere}));
    EXPECT_EQ(testsupport::DatabaseDigests(FPath), before) << "nothing is written";
    EXPECT_EQ(groups.Column(1), QStringList({"Main", "Shared Books"}));
    EXPECT_EQ(groups.Column(2), QStringList({"7", "1"}));
    EXPECT_TRUE(dlg.UseGroupsCheckBox->isChecked());
    Scripted().ClearRequests();
    dlg.SaveButton->click();
    EXPECT_EQ(Scripted().Messages(), QStringList()) << "the save goes through";
    EXPECT_FALSE(dlg.isVisible());
  });
  EXPECT_EQ(Rows("select GROUP_NAME, DEFAULT_QTY_ORDERED from DISTRIBUTION_GROUP order by GROUP_ID"),
            QStringList({"Main|7", "Shared Books|1"}));
}

// The user deletes the default group Central, which another workstation renamed meanwhile: the
// refused delete shows Central as stored, but the default stays where the user put it (on Shared,
// when he moved it there first), so that one group is the default and the save stores one.
TEST_F(AcqsDistributionGroupsTest, AGroupReadAgainAfterARefusedDeleteYieldsTheDefaultToTheUsersChoice)
{
  for (const bool moved : {true, false}) {
    SCOPED_TRACE(moved ? "the default moved to Shared" : "the default left on Central");
    reconnectToFreshDatabase();
    open([&](TAcqsDistributionGroupsDlg &dlg) {
      TListDriver groups(dlg.GroupTree);
      dlg.UseGroupsCheckBox->setChecked(true);
      if (moved)
        dlg.GroupTree->ToggleCheck(groups.Node(1));
      exec("update DISTRIBUTION_GROUP set GROUP_NAME = 'Main' where GROUP_ID = 1");
      groups.Select({0});
      Scripted().ClearRequests();
      Scripted().AnswerUnscriptedMessages([](const testsupport::Request &) { return mrOk; });
      dlg.DeleteBtn->click();
      EXPECT_EQ(Scripted().Messages(), QStringList({deleteGroupText, DialogText::ChangedElsewhere}));
      EXPECT_EQ(groups.Column(1), QStringList({"Main", "Shared"}));
      EXPECT_EQ(dlg.GroupTree->CheckState(TListDriver(dlg.GroupTree).Node(0)),
                moved ? csUncheckedNormal : csCheckedNormal);
      EXPECT_EQ(dlg.GroupTree->CheckState(TListDriver(dlg.GroupTree).Node(1)),
                moved ? csCheckedNormal : csUncheckedNormal);
      Scripted().ClearRequests();
      dlg.SaveButton->click();
      EXPECT_EQ(Scripted().Messages(), QStringList()) << "the save goes through";
      EXPECT_FALSE(dlg.isVisible());
    });
    EXPECT_EQ(Rows("select GROUP_NAME, IS_DEFAULT from DISTRIBUTION_GROUP order by GROUP_ID"),
              moved ? QStringList({"Main|0", "Shared|1"}) : QStringList({"Main|1", "Shared|0"}));
    Scripted().ClearRequests();
  }
}

TEST_F(AcqsDistributionGroupsTest, ShowUnassignedChoosesTheLibrariesOfNoGroup)
{
  open([&](TAcqsDistributionGroupsDlg &dlg) {
    TListDriver groups(dlg.GroupTree);
    dlg.UseGroupsCheckBox->setChecked(true);
    groups.Select({1});
    selectItems(dlg.AvailableLocationsListBox, {0});
    dlg.ShowUnassignedBtn->click();
    EXPECT_EQ(texts(dlg.AvailableLocationsListBox, true),
              QStringList({"North Branch", "University Main Library"}));
    dlg.AddLibraryButton->click();
    EXPECT_EQ(texts(dlg.MemberLocationsListBox),
              QStringList({"Central Library Receiving", "North Branch", "University Main Library"}));
    // A member is not added twice; now every library has a group.
    selectItems(dlg.AvailableLocationsListBox, {0, 1});
    dlg.AddLibraryButton->click();
    EXPECT_EQ(dlg.MemberLocationsListBox->count(), 3);
    dlg.ShowUnassignedBtn->click();
    EXPECT_EQ(texts(dlg.AvailableLocationsListBox, true), QStringList());
    // Several members go at once.
    selectItems(dlg.MemberLocationsListBox, {0, 2});
    dlg.RemoveLibraryBtn->click();
    EXPECT_EQ(texts(dlg.MemberLocationsListBox), QStringList({"North Branch"}));
    dlg.SaveButton->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  EXPECT_EQ(Rows("select GROUP_ID, INTERNAL_LIBRARY_ID from DISTRIBUTION_GROUP_LIBRARY order by 1, 2"),
            QStringList({"1|9001", "2|9002"}));
}

// A save refused by the check writes nothing, not even the switch, so the group delete that
// commits at once commits nothing of it.
TEST_F(AcqsDistributionGroupsTest, ARefusedSaveLeavesTheSwitchUnwrittenAndTheEditsInPlace)
{
  open([&](TAcqsDistributionGroupsDlg &dlg) {
    TListDriver groups(dlg.GroupTree);
    ASSERT_FALSE(dlg.UseGroupsCheckBox->isChecked());
    dlg.UseGroupsCheckBox->setChecked(true);
    dlg.AddBtn->click();
    EXPECT_TRUE(groups.Type(2, 1, "Branches"));
    Scripted().AnswerMessage(mrOk);
    dlg.SaveButton->click();
    EXPECT_EQ(Scripted().Messages(), QStringList({sharesText}));
    EXPECT_TRUE(dlg.isVisible());
    for (const TModalResult answer : {mrCancel, mrOk}) {
      Scripted().ClearRequests();
      Scripted().AnswerMessage(answer);
      groups.Select({1});
      dlg.DeleteBtn->click();
      EXPECT_EQ(Scripted().Messages(), QStringList({deleteGroupText}));
    }
    EXPECT_EQ(storedGroups(), QStringList({"1|Central|1|2|2"}));
    EXPECT_EQ(storedToggle(), QStringList());
    EXPECT_EQ(TListDriver(dlg.GroupTree).Column(1), QStringList({"Central", "Branches"}));
    EXPECT_TRUE(dlg.UseGroupsCheckBox->isChecked());
  });
  EXPECT_EQ(storedToggle(), QStringList()) << "closing undoes what is not committed";
}

// The check runs whether groups are used or not: without any group there is no default.
TEST_F(AcqsDistributionGroupsTest, UnusedGroupsAreCheckedAllTheSame)
{
  exec("delete from DISTRIBUTION_GROUP_ACCOUNT");
  exec("delete from DISTRIBUTION_GROUP_LIBRARY");
  exec("delete from DISTRIBUTION_GROUP");
  open([&](TAcqsDistributionGroupsDlg &dlg) {
    EXPECT_EQ(dlg.StatusBar->SimpleText(), "NOT SET!");
    EXPECT_EQ(TListDriver(dlg.GroupTree).RowCount(), 0);
    Scripted().AnswerMessage(mrOk);
    dlg.SaveButton->click();
    EXPECT_EQ(Scripted().Messages(),
              QStringList({"Please select a  Distribution Group to be used as the default group."}));
    EXPECT_TRUE(dlg.isVisible());
  });
  EXPECT_EQ(storedToggle(), QStringList());
}

TEST_F(AcqsDistributionGroupsTest, EverySaveFailureIsUndoneAndTheDialogKeepsTheEdits)
{
  testsupport::SweepListSave<TAcqsDistributionGroupsDlg>(
      FPath, {.OpenFresh =
                  [&](const std::function<void(TAcqsDistributionGroupsDlg &)> &drive) {
                    reconnectToFreshDatabase();
                    open(drive);
                  },
              .Edit =
                  [](TAcqsDistributionGroupsDlg &dlg) {
                    TListDriver groups(dlg.GroupTree);
                    dlg.UseGroupsCheckBox->setChecked(true);
                    groups.Type(1, 1, "Shared out");
                    groups.Select({0});
                    selectItems(dlg.AvailableLocationsListBox, {1});
                    dlg.AddLibraryButton->click();
                  },
              .Save = [](TAcqsDistributionGroupsDlg &dlg) { dlg.SaveButton->click(); },
              .After =
                  [](TAcqsDistributionGroupsDlg &dlg, const testsupport::TFaultPoint &point) {
                    if (point.Number) {
                      EXPECT_TRUE(dlg.isVisible());
                      EXPECT_TRUE(dlg.UseGroupsCheckBox->isChecked());
                      EXPECT_EQ(TListDriver(dlg.GroupTree).Column(1), QStringList({"Central", "Shared out"}));
                      EXPECT_EQ(texts(dlg.MemberLocationsListBox),
                                QStringList({"Central Library Receiving", "North Branch"}));
                    }
                  }});
}

} // namespace
