// Every tree Delete of a record node while another workstation changes the record: the delete names
// its record by id and compares the record's row read as its question was asked with the row read in
// its unit, under the write lock. A record deleted elsewhere, or changed in any column while the
// question is shown, is refused with the changed-elsewhere text, nothing is written and nothing left
// pending, and the tree shows the record as stored (the node gone, or its stored caption). A record
// renamed before the question is asked about as stored and deleted. The other workstation's change is
// also put between every two statements of the delete after the answer: it waits for the delete's
// write lock or is seen. The deletes are run through the main window's menus, as the person runs them.
#include "acquisitions/AcqsDistributionGroups.h"
#include "asr/PrinterSetup.h"
#include "calendar/CalendarForm.h"
#include "circulation/CircItemClassGroupsDlg.h"
#include "core/DataNode.h"
#include "core/DialogTexts.h"
#include "core/NodeKeys.h"
#include "platform/oracle/Session.h"
#include "platform/ui/VirtualTree.h"
#include "shell/TreeCommands.h"
#include "tests/support/TestSupport.h"
#include "tests/support/db/ElsewhereBetween.h"
#include "tests/support/dialogs/DialogChanges.h"
#include "tests/support/dialogs/UnchangedSave.h"
#include "tests/support/dialogs/DemoMainWindow.h"
#include "tests/support/dialogs/ListDriver.h"
#include "tests/support/ui/ScriptedInteraction.h"
#include "users/SysUserGeneral.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QPushButton>
#include <QLineEdit>
#include <QSet>
#include <QTabWidget>
#include <algorithm>
#include <functional>
#include <map>
#include <gtest/gtest.h>

namespace {

using testsupport::Scripted;

struct TNodeRef {
  QString key;
  QString id;
};

// A record node, the nodes clicked to reach it, how another workstation renames and deletes its
// record, and the new caption the rename gives it.
struct TRecordNode {
  const char *name;
  std::vector<TNodeRef> path; // the last is the record's node
  QString rename;
  QStringList remove;
  QString renamed;
};

// A delete on a record node; `questions`: the boxes it asks before it acts (answered `answer`).
struct TCommand {
  const char *name;
  std::function<void(TMainForm &)> run;
  int questions;
  TModalResult answer = mrOk;
  // The boxes a delete that goes through shows after it (a library's "deleted" note).
  int told = 0;
};

class TreeCommandsElsewhereTest : public TDemoMainWindowTest {
protected:
  // The spare records the commands act on, none of them named by another record.
  void addSpareRecords()
  {
    for (const char *sql : {
             "insert into LOCATION (LOCATION_ID, NAME, INSTITUTION_ID, LOCATION_ORDER) values (30000, 'East "
             "Branch', "
             "1, 30000)",
             "insert into LOCATION (LOCATION_ID, NAME, INSTITUTION_ID, LOCATION_ORDER) values (30001, 'East "
             "Annex', 1, "
             "30001)",
             "insert into LOCATION (LOCATION_ID, NAME, INSTITUTION_ID, LOCATION_ORDER) values (40000, 'West "
             "Branch', "
             "1, 40000)",
             "insert into ITEM_STATUS (ITEM_STATUS_ID, STATUS_CODE, NAME, INSTITUTION_ID) values (105, 900, "
             "'Spare', 1)",
             "insert into GROUPS (GROUP_ID, GROUP_NAME, PRIMARY_GROUP, GROUP_LEVEL, INSTITUTION_ID) values "
             "(6, 'Root "
             "Helpers', 1, 1, 1)",
             "insert into USERS (USER_ID, USER_NAME, PRIMARY_GROUP, PRIM_GRP_ACCESS, LOGIN_LOCATION, "
             "FIRST_NAME, "
             "LAST_NAME, ACTIVE) values (2, 'other', 1, 1, 10000, 'Other', 'Staff', 1)",
             "insert into PATRON_TYPE (PATRON_TYPE_ID, INSTITUTION_ID, NAME) values ('SPARE', 1, 'Spare "
             "Readers')",
             "insert into REQUEST_GROUP (GROUP_ID, NAME, INSTITUTION_ID, START_AT_FIRST_LOCATION) values (2, "
             "'Spare "
             "Route', 1, 0)",
             "insert into ITEM_CLASS_GROUP (GROUP_ID, INSTITUTION_ID, NAME) values (200, 1, 'Spare Stock')",
             "insert into LIBRARY_HOURS_CATEGORY (CATEGORY_ID, NAME, INSTITUTION_ID) values (103, 'Spare "
             "Hours', 1)",
             "insert into CLOSED_DATE_CATEGORY (CATEGORY_ID, NAME, INSTITUTION_ID) values (103, 'Spare "
             "Closing', 1)",
             "insert into LIBRARY_DATE_CATEGORY (CATEGORY_ID, LOCATION_ID, NAME) values (103, 10000, 'Spare "
             "Dates')",
             "insert into CALENDAR (CALENDAR_ID, NAME, INSTITUTION_ID) values (102, 'Spare Calendar', 1)",
             "insert into COLLECTION_CODE_GROUP (GROUP_ID, NAME) values (3, 'Spare Collections')",
             "insert into PO_ENRICHED_TYPE (PO_ENRICHED_TYPE_ID, DESCRIPTION) values (3, 'Spare Type')",
         })
      exec(sql);
  }

  TTreeNode *click(const TNodeRef &ref)
  {
    TTreeNode *node = findNode(ref.key, ref.id.isEmpty() ? ref.key : ref.id);
    EXPECT_TRUE(node) << ref.key.toStdString() << " " << ref.id.toStdString();
    if (!node)
      return nullptr;
    node->TreeView()->SetSelected(node);
    Form->TreeViewClick(node->TreeView());
    return node;
  }

  // Another workstation's change of a column of the record no caption shows, found in the
  // dictionary: a date moved a day back, else a number outside every key one up; empty when the
  // table has neither.
  QString otherColumnChange(const TRecordNode &record) const
  {
    const std::pair<QString, QString> named = DeletedRecordTable(record.path.back().key);
    const QString &table = named.first;
    const QString &idColumn = named.second;
    const QSet<QString> keyed = [&] {
      const QStringList columns =
          Rows("select COLUMN_NAME from ALL_CONS_COLUMNS where TABLE_NAME = '" + table + "'");
      return QSet<QString>(columns.begin(), columns.end());
    }();
    QString number;
    for (const QString &row :
         Rows("select COLUMN_NAME, DATA_TYPE, DATA_PRECISION from ALL_TAB_COLUMNS where TABLE_NAME = '" +
              table + "' order by COLUMN_ID")) {
      const QStringList cells = row.split(u'|');
      const QString where = " where " + idColumn + " = '" + record.path.back().id + "'";
      if (cells[0] == idColumn || keyed.contains(cells[0]))
        continue;
      if (cells[1] == QLatin1String("DATE"))
        return "update " + table + " set " + cells[0] + " = nvl(" + cells[0] + ", sysdate) - 1" + where;
      if (number.isEmpty() && cells[1] == QLatin1String("NUMBER") && cells[2] != QLatin1String("1"))
        number = "update " + table + " set " + cells[0] + " = nvl(" + cells[0] + ", 0) + 1" + where;
    }
    return number;
  }

  void reach(const TRecordNode &record)
  {
    reconnectToFreshDatabase();
    addSpareRecords();
    // The administrator reaches every group and user.
    Form->RootUser = true;
    for (const TNodeRef &ref : record.path)
      ASSERT_TRUE(click(ref));
  }

  // Whether the record is stored, as its tree shows it.
  static bool stored(const TRecordNode &record)
  {
    return StoredNodeCaption(record.path.back().key, record.path.back().id).has_value();
  }

  enum class TChange { RenamedBefore, Renamed, Deleted, OtherColumn };

  // The command on the record with another workstation's change: made while the command's last
  // question is shown (before the command for one that asks nothing, and for RenamedBefore).
  void run(const TRecordNode &record, const TCommand &command, TChange change)
  {
    const char *names[] = {"renamed before", "renamed", "deleted", "another column changed"};
    SCOPED_TRACE(std::string(record.name) + ", " + command.name + ", " + names[int(change)]);
    const QString other = otherColumnChange(record);
    if (change == TChange::OtherColumn && other.isEmpty())
      return;
    reach(record);
    const TNodeRef &target = record.path.back();
    const QString caption = findNode(target.key, target.id)->Text();
    const auto changeElsewhere = [&] {
      if (change == TChange::Deleted)
        for (const QString &sql : record.remove)
          exec(sql);
      else
        exec(change == TChange::OtherColumn ? other : record.rename);
    };
    const bool before = command.questions == 0 || change == TChange::RenamedBefore;
    if (before)
      changeElsewhere();
    QString changed = testsupport::DatabaseDigests(FPath);
    Scripted().ClearRequests();
    int asked = 0;
    Scripted().AnswerUnscriptedMessages([&](const testsupport::Request &) -> TModalResult {
      if (++asked > command.questions)
        return mrOk;
      if (asked == command.questions && !before) {
        changeElsewhere();
        changed = testsupport::DatabaseDigests(FPath);
      }
      if (change == TChange::RenamedBefore) {
        const TTreeNode *node = findNode(target.key, target.id);
        EXPECT_TRUE(node && node->Text() == record.renamed) << "asked about the record as stored";
      }
      return command.answer;
    });
    command.run(*Form);
    Scripted().AnswerUnscriptedMessages({});
    const QStringList messages = Scripted().Messages();
    EXPECT_FALSE(MainDM->MainSession->InTransaction());
    TTreeNode *node = findNode(target.key, target.id);
    // A record changed before a delete that asks nothing, or renamed before the question, is
    // deleted as stored.
    if (change == TChange::RenamedBefore || (before && change != TChange::Deleted)) {
      EXPECT_EQ(messages.size(), command.questions + command.told) << messages.join('|').toStdString();
      EXPECT_FALSE(stored(record)) << "the record is deleted";
      EXPECT_FALSE(node) << "the node goes";
      return;
    }
    EXPECT_EQ(messages.size(), command.questions + 1) << messages.join('|').toStdString();
    // Told as the tree's, not a dialog's: no dialog is open.
    EXPECT_EQ(messages.value(command.questions),
              change == TChange::Deleted ? DialogText::TreeRecordDeleted : DialogText::TreeRecordChanged);
    EXPECT_EQ(testsupport::DatabaseDigests(FPath), changed) << "nothing is written";
    if (change == TChange::Deleted) {
      EXPECT_FALSE(node) << "the node goes";
    } else {
      ASSERT_TRUE(node) << "the node stays";
      EXPECT_EQ(node->Text(), change == TChange::Renamed ? record.renamed : caption);
    }
  }
};

TCommand modifyOf(const std::vector<TNodeRef> &path);

const TCommand globalDelete{"Delete", [](TMainForm &f) { f.GlobalDeletePopupItem->trigger(); }, 1};
const TCommand circulationDelete{"Delete", [](TMainForm &f) { f.CircDeletePopupItemClick(); }, 1};

// The record nodes a tree Delete acts on, with their deletes.
std::vector<std::pair<TRecordNode, std::vector<TCommand>>> deletedRecords()
{
  const TNodeRef libraries{NodeKey::GlobalLocationNames, {}};
  const TNodeRef profiles{NodeKey::GlobalUserProfiles, {}};
  return {
      {{"library",
        {libraries, {NodeKey::GlobalLocationNames, "40000"}},
        "update LOCATION set NAME = 'West Wing' where LOCATION_ID = 40000",
        {"delete from LOCATION where LOCATION_ID = 40000"},
        "West Wing"},
       {{"Delete", [](TMainForm &f) { f.GlobalDeletePopupItem->trigger(); }, 1, mrOk, 1}}},
      {{"sub-location",
        {libraries, {NodeKey::GlobalLocationNames, "30000"}, {NodeKey::SubLocationRecord, "30001"}},
        "update LOCATION set NAME = 'East Wing' where LOCATION_ID = 30001",
        {"delete from LOCATION where LOCATION_ID = 30001"},
        "East Wing"},
       {{"Delete", [](TMainForm &f) { f.GlobalDeletePopupItem->trigger(); }, 1, mrOk, 1}}},
      {{"status",
        {{NodeKey::GlobalStatusDisplays, {}}, {NodeKey::GlobalStatusDisplays, "105"}},
        "update ITEM_STATUS set NAME = 'Surplus' where ITEM_STATUS_ID = 105",
        {"delete from ITEM_STATUS where ITEM_STATUS_ID = 105"},
        "Surplus"},
       {globalDelete}},
      {{"ISSN center",
        {{NodeKey::GlobalISSNCenters, {}}, {NodeKey::GlobalISSNCenters, "2"}},
        "update ISSN_CENTER_CODES set ISSN_CENTER_NAME = 'Renamed Center' where ISSN_CENTER_ID = 2",
        {"delete from ISSN_CENTER_CODES where ISSN_CENTER_ID = 2"},
        "Renamed Center"},
       {globalDelete}},
      {{"group",
        {profiles, {NodeKey::GroupRecord, "6"}},
        "update GROUPS set GROUP_NAME = 'Root Aides' where GROUP_ID = 6",
        {"delete from GROUPS where GROUP_ID = 6"},
        "Root Aides"},
       {{"Delete", [](TMainForm &f) { f.DeleteGroupPopupItemClick(); }, 1}}},
      {{"staff user",
        {profiles, {NodeKey::UserRecord, "2"}},
        "update USERS set LAST_NAME = 'Stafford' where USER_ID = 2",
        {"delete from USERS where USER_ID = 2"},
        "Other Stafford"},
       {{"Delete", [](TMainForm &f) { f.DeleteUserPopupItemClick(); }, 1, mrYes}}},
      {{"client view",
        {{NodeKey::OPACClientViews, {}}, {NodeKey::OPACClientViews, "2"}},
        "update SELVAR_VIEW set NAME = 'Holdings View' where VIEW_ID = 2",
        {"delete from SELVAR_VIEW where VIEW_ID = 2"},
        "Holdings View"},
       {{"Delete", [](TMainForm &f) { f.OPACDeletePopupItem->trigger(); }, 1}}},
      {{"collection code group",
        {{NodeKey::CatCollectionCodeGroups, {}}, {NodeKey::CatCollectionCodeGroupRecord, "3"}},
        "update COLLECTION_CODE_GROUP set NAME = 'Surplus Collections' where GROUP_ID = 3",
        {"delete from COLLECTION_CODE_GROUP where GROUP_ID = 3"},
        "Surplus Collections"},
       {{"Delete", [](TMainForm &f) { f.CatDeleteActionExecute(); }, 1}}},
      {{"enriched data type",
        {{NodeKey::AcqEnrichedDataFields, {}}, {NodeKey::AcqEnrichedTypeRecord, "3"}},
        "update PO_ENRICHED_TYPE set DESCRIPTION = 'Surplus Type' where PO_ENRICHED_TYPE_ID = 3",
        {"delete from PO_ENRICHED_TYPE where PO_ENRICHED_TYPE_ID = 3"},
        "Surplus Type"},
       {{"Delete", [](TMainForm &f) { f.DeleteAction->Execute(); }, 1}}},
      {{"patron type",
        {{NodeKey::CircPatronTypes, {}},
         {NodeKey::CircPatronTypeInstitution, "1"},
         {NodeKey::CircPatronTypeRecord, "SPARE"}},
        "update PATRON_TYPE set NAME = 'Surplus Readers' where PATRON_TYPE_ID = 'SPARE'",
        {"delete from PATRON_TYPE where PATRON_TYPE_ID = 'SPARE'"},
        "Surplus Readers (SPARE)"},
       {circulationDelete}},
      {{"request group",
        {{NodeKey::CircRequestGroups, {}},
         {NodeKey::CircRequestGroupInstitution, "1"},
         {NodeKey::CircRequestGroupRecord, "2"}},
        "update REQUEST_GROUP set NAME = 'Surplus Route' where GROUP_ID = 2",
        {"delete from REQUEST_GROUP where GROUP_ID = 2"},
        "Surplus Route"},
       {circulationDelete}},
      {{"item class group",
        {{NodeKey::CircItemClassGroups, {}},
         {NodeKey::CircItemClassGroupInstitution, "1"},
         {NodeKey::CircItemClassGroupRecord, "200"}},
        "update ITEM_CLASS_GROUP set NAME = 'Surplus Stock' where GROUP_ID = 200",
        {"delete from ITEM_CLASS_GROUP where GROUP_ID = 200"},
        "Surplus Stock"},
       {circulationDelete}},
      {{"library hours category",
        {{NodeKey::CircLibraryHours, {}}, {NodeKey::LibraryHoursCategoryRecord, "103"}},
        "update LIBRARY_HOURS_CATEGORY set NAME = 'Surplus Hours' where CATEGORY_ID = 103",
        {"delete from LIBRARY_HOURS_CATEGORY where CATEGORY_ID = 103"},
        "Surplus Hours"},
       {circulationDelete}},
      {{"closed-date category",
        {{NodeKey::CircClosedDates, {}}, {NodeKey::ClosedDateCategoryRecord, "103"}},
        "update CLOSED_DATE_CATEGORY set NAME = 'Surplus Closing' where CATEGORY_ID = 103",
        {"delete from CLOSED_DATE_CATEGORY where CATEGORY_ID = 103"},
        "Surplus Closing"},
       {circulationDelete}},
      {{"library-defined date category",
        {{NodeKey::CircLibraryDefinedDates, {}},
         {NodeKey::CircLibraryDateLibrary, "10000"},
         {NodeKey::CircLibraryDateCategory, "103"}},
        "update LIBRARY_DATE_CATEGORY set NAME = 'Surplus Dates' where CATEGORY_ID = 103",
        {"delete from LIBRARY_DATE_CATEGORY where CATEGORY_ID = 103"},
        "Surplus Dates"},
       {circulationDelete}},
      {{"calendar",
        {{NodeKey::CircLibraryCalendars, {}}, {NodeKey::CircCalendarRecord, "102"}},
        "update CALENDAR set NAME = 'Surplus Calendar' where CALENDAR_ID = 102",
        {"delete from CALENDAR where CALENDAR_ID = 102"},
        "Surplus Calendar"},
       {circulationDelete}},
  };
}

TEST_F(TreeCommandsElsewhereTest, EveryDeleteOfARecordChangedElsewhereIsRefusedOrActsOnItAsStored)
{
  for (const auto &[record, commands] : deletedRecords())
    for (const TCommand &command : commands)
      for (const TChange change :
           {TChange::RenamedBefore, TChange::Renamed, TChange::Deleted, TChange::OtherColumn})
        run(record, command, change);
}

// Every kind of record node a tree delete reads is deleted above, and a node's caption is the one
// the delete reads as its tree shows it.
TEST_F(TreeCommandsElsewhereTest, EveryKindOfRecordADeleteReadsIsSwept)
{
  QSet<QString> swept;
  for (const auto &[record, commands] : deletedRecords()) {
    swept.insert(record.path.back().key);
    reach(record);
    const TTreeNode *node = findNode(record.path.back().key, record.path.back().id);
    ASSERT_TRUE(node) << record.name;
    EXPECT_EQ(StoredNodeCaption(record.path.back().key, record.path.back().id), node->Text()) << record.name;
  }
  for (const QString &key : DeletedRecordKinds())
    EXPECT_TRUE(swept.contains(key)) << key.toStdString();
}

// A staff user given a prefix in her own dialog, and a calendar renamed in its own: the node shows the
// caption the tree's loader gives the record, and the Delete that follows goes through.
TEST_F(TreeCommandsElsewhereTest, ARecordSavedInItsOwnDialogShowsItsStoredCaptionAndIsDeleted)
{
  const auto records = deletedRecords();
  const auto find = [&](const char *name) {
    return *std::find_if(records.begin(), records.end(),
                         [&](const auto &each) { return std::string(each.first.name) == name; });
  };
  const std::pair<const char *, std::function<void(TForm &)>> edits[] = {
      {"staff user",
       [](TForm &form) {
         auto &dlg = dynamic_cast<TSysUserGeneralDlg &>(form);
         dlg.PrefixEdit->setText("Dr");
         dlg.PasswordEdit->setText("Secret1");
         dlg.ConfirmPassEdit->setText("Secret1");
         // The permissions are set on their tab.
         dlg.PageControl->setCurrentWidget(dlg.PermissionsTab);
         dlg.SaveBtn->click();
       }},
      {"calendar",
       [](TForm &form) {
         auto &dlg = dynamic_cast<TCalendarForm &>(form);
         dlg.NameEdit->setText("Renamed Calendar");
         dlg.SaveButton->click();
       }},
  };
  for (const auto &[name, edit] : edits) {
    SCOPED_TRACE(name);
    const auto &[record, commands] = find(name);
    reach(record);
    // A calendar is saved with its hours and closed dates.
    exec("insert into CALENDAR_LIBRARY_HOURS (CALENDAR_ID, CATEGORY_ID, START_DATE, END_DATE) values (102, "
         "103, "
         "sysdate, sysdate + 30)");
    exec("insert into CALENDAR_CLOSED_DATE (CALENDAR_ID, CATEGORY_ID) values (102, 103)");
    Scripted().AnswerUnscriptedMessages([](const testsupport::Request &) { return mrOk; });
    Scripted().AnswerModal([&, &edit = edit](TForm &form) {
      edit(form);
      EXPECT_FALSE(form.isVisible()) << Scripted().Messages().join('|').toStdString();
      if (form.isVisible())
        form.Close();
    });
    modifyOf(record.path).run(*Form);
    const TNodeRef &target = record.path.back();
    const TTreeNode *node = findNode(target.key, target.id);
    ASSERT_TRUE(node);
    EXPECT_EQ(StoredNodeCaption(target.key, target.id), node->Text());
    EXPECT_NE(node->Text(), QString()) << "the record is stored";
    Scripted().ClearRequests();
    const TCommand &command = commands.front();
    Scripted().AnswerUnscriptedMessages([&](const testsupport::Request &) { return command.answer; });
    command.run(*Form);
    Scripted().AnswerUnscriptedMessages({});
    EXPECT_EQ(Scripted().Messages().size(), command.questions)
        << Scripted().Messages().join('|').toStdString();
    EXPECT_FALSE(stored(record)) << "the record is deleted";
  }
}

// Another workstation deletes or renames the record at each point after the question is answered
// where the delete holds no write lock yet: it is seen there, or waits until the delete is over.
TEST_F(TreeCommandsElsewhereTest, EveryDeleteReadsItsRecordUnderTheWriteLock)
{
  for (const auto &[record, commands] : deletedRecords())
    for (const TCommand &command : commands)
      for (const bool deleted : {false, true}) {
        SCOPED_TRACE(std::string(record.name) + (deleted ? ", deleted" : ", renamed"));
        const QStringList change = deleted ? record.remove : QStringList{record.rename};
        testsupport::SweepElsewhereBetween([&, &record = record](testsupport::TElsewhereAt &at) {
          reach(record);
          QString changed;
          const auto arm = [&] {
            at.Arm(MainDM->MainSession, [&] {
              if (!testsupport::StoreUnlessLocked(Database.Session(), change))
                return false;
              changed = testsupport::DatabaseDigests(FPath);
              return true;
            });
          };
          int asked = 0;
          Scripted().ClearRequests();
          Scripted().AnswerUnscriptedMessages([&](const testsupport::Request &) -> TModalResult {
            if (++asked > command.questions)
              return mrOk;
            if (asked == command.questions)
              arm();
            return command.answer;
          });
          if (command.questions == 0)
            arm();
          command.run(*Form);
          at.Disarm();
          Scripted().AnswerUnscriptedMessages({});
          EXPECT_FALSE(MainDM->MainSession->InTransaction());
          const QStringList messages = Scripted().Messages();
          // A delete that asks nothing acts on a record renamed before it holds the lock as stored.
          if (at.Landed && (deleted || command.questions > 0)) {
            // Told as the tree's: no dialog is open.
            EXPECT_TRUE(messages.value(command.questions) == DialogText::TreeRecordChanged ||
                        messages.value(command.questions) == DialogText::TreeRecordDeleted)
                << messages.join('|').toStdString();
            EXPECT_EQ(testsupport::DatabaseDigests(FPath), changed) << "nothing is written";
          } else {
            EXPECT_EQ(messages.size(), command.questions + command.told) << messages.join('|').toStdString();
            EXPECT_FALSE(stored(record)) << "the record is deleted";
          }
        });
      }
}

// Modify on a group another workstation renamed since the branch was read opens the group as stored
// (it is found by its id, not by the node's caption), with its members, and saves.
TEST_F(TreeCommandsElsewhereTest, ModifyOfAGroupRenamedElsewhereOpensItAsStored)
{
  const auto records = deletedRecords();
  for (const char *name : {"item class group", "collection code group"}) {
    SCOPED_TRACE(name);
    const auto &record = std::find_if(records.begin(), records.end(), [&](const auto &each) {
                           return std::string(each.first.name) == name;
                         })->first;
    reach(record);
    exec("update ITEM_CLASS set GROUP_ID = 200 where ITEM_CLASS_ID = 3");
    exec(record.rename);
    bool shown = false;
    Scripted().AnswerUnscriptedMessages([](const testsupport::Request &) { return mrOk; });
    Scripted().AnswerModal([&](TForm &form) {
      shown = true;
      auto *nameEdit = form.findChild<QLineEdit *>("GroupNameEdit");
      auto *save = form.findChild<QAbstractButton *>("SaveBtn");
      ASSERT_TRUE(nameEdit && save);
      EXPECT_EQ(nameEdit->text(), record.renamed);
      if (auto *dlg = dynamic_cast<TCircItemClassGroupsDlg *>(&form)) {
        EXPECT_EQ(dlg->MemberItemClassesListBox->count(), 1) << "its members are listed";
      }
      // An item class group with its members saves under the name typed.
      if (dynamic_cast<TCircItemClassGroupsDlg *>(&form)) {
        nameEdit->setText("Kept Stock");
        EXPECT_TRUE(save->isEnabled());
        save->click();
        EXPECT_FALSE(form.isVisible()) << Scripted().Messages().join('|').toStdString();
      }
      if (form.isVisible())
        form.Close();
    });
    modifyOf(record.path).run(*Form);
    Scripted().AnswerUnscriptedMessages({});
    EXPECT_TRUE(shown);
    const std::pair<QString, QString> named = DeletedRecordTable(record.path.back().key);
    EXPECT_EQ(
        Rows("select NAME from " + named.first + " where " + named.second + " = " + record.path.back().id),
        QStringList{std::string(name) == "item class group" ? QString("Kept Stock") : record.renamed});
  }
}

// The deletes of a dialog written at once (a printer with its print job, a distribution group with
// its accounts and libraries): another workstation changes the row at each point after the person
// pressed Delete (answered its question) where the dialog holds no write lock yet: the change is
// seen and the row stays, or it waits until the delete is over.
TEST_F(TreeCommandsElsewhereTest, EveryAtOnceDeleteReadsItsRowUnderTheWriteLock)
{
  struct TAtOnce {
    const char *name;
    QString node;
    std::function<void(TForm &)> select;
    std::function<QAbstractButton *(TForm &)> remove;
    int questions;
    QString change;
    QString stored;
  };
  const TAtOnce deletes[] = {
      {"printer", NodeKey::ASRPrinterConfiguration,
       [](TForm &form) {
         auto &dlg = dynamic_cast<TPrinterSetupDlg &>(form);
         testsupport::TListDriver(dlg.ConfigurationTree).Select({0});
         dlg.ConfigurationTree->SetFocusedNode(testsupport::TListDriver(dlg.ConfigurationTree).Node(0));
         dlg.ConfigurationTree->OnClick();
       },
       [](TForm &form) { return dynamic_cast<TPrinterSetupDlg &>(form).DeleteBtn; }, 0,
       "update ASR_PRINTER set HOSTNAME = 'elsewhere' where PRINTER_ID = 904",
       "select count(*) from ASR_PRINTER where PRINTER_ID = 904"},
      {"distribution group", NodeKey::AcqDistributionGroups,
       [](TForm &form) {
         auto &dlg = dynamic_cast<TAcqsDistributionGroupsDlg &>(form);
         // The groups are edited while they are in use.
         dlg.UseGroupsCheckBox->setChecked(true);
         testsupport::TListDriver(dlg.GroupTree).Select({1});
       },
       [](TForm &form) { return dynamic_cast<TAcqsDistributionGroupsDlg &>(form).DeleteBtn; }, 1,
       "update DISTRIBUTION_GROUP set DEFAULT_QTY_ORDERED = nvl(DEFAULT_QTY_ORDERED, 0) + 1 where GROUP_ID = "
       "2",
       "select count(*) from DISTRIBUTION_GROUP where GROUP_ID = 2"},
  };
  for (const TAtOnce &each : deletes) {
    SCOPED_TRACE(each.name);
    testsupport::SweepElsewhereBetween([&](testsupport::TElsewhereAt &at) {
      reconnectToFreshDatabase();
      ASSERT_EQ(Rows(each.stored), QStringList{"1"});
      QString changed;
      const auto arm = [&] {
        at.Arm(MainDM->MainSession, [&] {
          if (!testsupport::StoreUnlessLocked(Database.Session(), {each.change}))
            return false;
          changed = testsupport::DatabaseDigests(FPath);
          return true;
        });
      };
      openNode(each.node, each.node, [&](TForm &form) {
        each.select(form);
        int asked = 0;
        Scripted().ClearRequests();
        Scripted().AnswerUnscriptedMessages([&](const testsupport::Request &) {
          if (++asked == each.questions)
            arm();
          return mrOk;
        });
        if (each.questions == 0)
          arm();
        QAbstractButton *remove = each.remove(form);
        ASSERT_TRUE(remove->isEnabled());
        remove->click();
        at.Disarm();
        Scripted().AnswerUnscriptedMessages({});
        const QStringList messages = Scripted().Messages();
        if (at.Landed) {
          EXPECT_EQ(messages.value(each.questions), DialogText::ChangedElsewhere)
              << messages.join('|').toStdString();
          EXPECT_EQ(testsupport::DatabaseDigests(FPath), changed) << "nothing is written";
        } else {
          EXPECT_EQ(messages.size(), each.questions) << messages.join('|').toStdString();
          EXPECT_EQ(Rows(each.stored), QStringList{"0"}) << "the row is deleted";
        }
        EXPECT_FALSE(MainDM->MainSession->InTransaction());
        form.Close();
      });
    });
  }
}

// The command that opens the dialog of the selected node to modify its record, by tree: the menus'
// Modify, and a double click where the tree has none. The tree is the one that holds the branch's
// first node.
TCommand modifyOf(const std::vector<TNodeRef> &path)
{
  const QString key = path.back().key;
  const QString first = path.front().key;
  return {"Modify", [key, first](TMainForm &form) {
            if (key == NodeKey::GroupRecord)
              return form.ModifyGroupPopupItemClick();
            if (key == NodeKey::UserRecord)
              return form.ModifyUserPopupItemClick();
            TTreeView *tree = nullptr;
            for (TTreeView *each : {form.GlobalSettingsTree, form.OPACTree, form.CatalogingTree,
                                    form.CirculationTree, form.AcquisitionsTree, form.ASRTree})
              for (TTreeNode *node = each->GetFirstNode(); node && !tree; node = node->GetNext())
                if (const IDataNode *data = QuarnellTreeUtil::DataNodeOf(node); data && data->GetTypeKey() == first)
                  tree = each;
            if (tree == form.GlobalSettingsTree)
              form.GlobalModifyPopupItem->trigger();
            else if (tree == form.OPACTree)
              form.OPACModifyPopupItem->trigger();
            else if (tree == form.CatalogingTree)
              form.CatModifyActionExecute();
            else if (tree == form.CirculationTree)
              form.CircModifyPopupItemClick();
            else if (tree == form.AcquisitionsTree)
              form.ModifyAction->Execute();
            else if (tree)
              form.TreeViewDblClick(tree);
            else
              ADD_FAILURE() << "no tree holds the branch";
          },
          0};
}

// Modify on a record node whose record, or a record above it (its library, its patron type),
// another workstation deleted since the branch was read: told, the dialog not opened, nothing
// written, and the node of the record gone leaves the tree.
TEST_F(TreeCommandsElsewhereTest, ModifyOfARecordDeletedElsewhereIsRefused)
{
  std::vector<TRecordNode> records;
  for (const auto &[record, commands] : deletedRecords())
    records.push_back(record);
  const TNodeRef institution{NodeKey::CircLocationPatronInstitution, "1"};
  records.push_back({"Location + Patron, its library",
                     {{NodeKey::CircLocationPatron, {}},
                      {NodeKey::CircLocationPatronLibrary, "40000"},
                      institution,
                      {NodeKey::CircLocationPatronRecord, "SPARE"}},
                     {},
                     {"delete from LOCATION where LOCATION_ID = 40000"},
                     {}});
  records.push_back({"Alerts and Blocks, a patron type",
                     {{NodeKey::CircAlertsBlocks, {}},
                      {NodeKey::CircAlertsBlocksInstitution, "1"},
                      {NodeKey::CircAlertsBlocksRecord, "SPARE"}},
                     {},
                     {"delete from PATRON_TYPE where PATRON_TYPE_ID = 'SPARE'"},
                     {}});
  for (const TRecordNode &record : records) {
    SCOPED_TRACE(record.name);
    reach(record);
    for (const QString &sql : record.remove)
      exec(sql);
    const QString before = testsupport::DatabaseDigests(FPath);
    Scripted().ClearRequests();
    Scripted().AnswerMessage(mrOk);
    modifyOf(record.path).run(*Form);
    EXPECT_EQ(Scripted().Messages(), QStringList{DialogText::TreeRecordDeleted});
    EXPECT_EQ(testsupport::DatabaseDigests(FPath), before) << "nothing is written";
    EXPECT_FALSE(MainDM->MainSession->InTransaction());
    EXPECT_FALSE(Scripted().AnswersLeft());
    EXPECT_FALSE(findNode(record.path.back().key, record.path.back().id)) << "the node goes";
  }
}

// Modify on a record another workstation renamed since the branch was read, then Cancel: the node
// shows the record's stored caption, whatever the dialog does with it.
TEST_F(TreeCommandsElsewhereTest, ModifyOfARecordRenamedElsewhereShowsItsStoredCaptionAfterCancel)
{
  for (const auto &[record, commands] : deletedRecords()) {
    SCOPED_TRACE(record.name);
    reach(record);
    Form->ModifyGroupPopupItem->setEnabled(true);
    exec(record.rename);
    bool shown = false;
    Scripted().AnswerUnscriptedMessages([](const testsupport::Request &) { return mrOk; });
    Scripted().AnswerModal([&](TForm &form) {
      shown = true;
      form.Close();
    });
    modifyOf(record.path).run(*Form);
    Scripted().AnswerUnscriptedMessages({});
    Scripted().ClearAnswers();
    EXPECT_TRUE(shown);
    const TTreeNode *node = findNode(record.path.back().key, record.path.back().id);
    ASSERT_TRUE(node);
    EXPECT_EQ(node->Text(), record.renamed);
  }
}

// A record another workstation deleted while its dialog is open, then changed and saved: the save
// writes nothing and says that the record is gone, the dialog closes, nothing stays pending, and the
// record's node leaves the tree. The record is first given what its dialog needs to be saved (a
// member, request orders, a password, hours); the change is the first a person can make that leaves
// Save enabled, else the dialog is saved as it showed.
TEST_F(TreeCommandsElsewhereTest, ASaveOfARecordDeletedElsewhereWhileItsDialogIsOpenClosesIt)
{
  const std::map<std::string, QStringList> savable = {
      {"staff user", {"update USERS set PASSWORD = 'storedhash' where USER_ID = 2"}},
      {"patron type",
       {"update PATRON_TYPE set HOLD_ORDER = 1, RECALL_ORDER = 2, LOAN_ORDER = 3, PAGE_ORDER = 4 where "
        "PATRON_TYPE_ID = 'SPARE'"}},
      {"item class group", {"update ITEM_CLASS set GROUP_ID = 200 where ITEM_CLASS_ID = 3"}},
      {"collection code group",
       {"insert into COLLECTION_CODE_GROUP_LINK (GROUP_ID, COLLECTION_CODE_ID) values (3, 1)"}},
      {"request group",
       {"insert into REQUEST_GROUP_LINK (GROUP_ID, LOCATION_ID, LOCATION_ORDER) values (2, 30000, 0)"}},
      {"calendar",
       {"insert into CALENDAR_LIBRARY_HOURS (CALENDAR_ID, CATEGORY_ID, START_DATE, END_DATE) values (102, 103, "
        "sysdate, sysdate + 30)",
        "insert into CALENDAR_CLOSED_DATE (CALENDAR_ID, CATEGORY_ID) values (102, 103)"}},
  };
  // What the other workstation frees before it deletes the record.
  const std::map<std::string, QString> freed = {
      {"item class group", "update ITEM_CLASS set GROUP_ID = null where GROUP_ID = 200"},
  };
  for (const auto &[record, commands] : deletedRecords()) {
    SCOPED_TRACE(record.name);
    reach(record);
    if (const auto found = savable.find(record.name); found != savable.end())
      for (const QString &sql : found->second)
        exec(sql);
    QString deleted;
    bool saved = false;
    Scripted().AnswerUnscriptedMessages([](const testsupport::Request &) { return mrOk; });
    Scripted().AnswerModal([&, &record = record](TForm &form) {
      if (const auto found = freed.find(record.name); found != freed.end())
        exec(found->second);
      for (const QString &sql : record.remove)
        exec(sql);
      deleted = testsupport::DatabaseDigests(FPath);
      Scripted().ClearRequests();
      for (const QPointer<QWidget> &control : testsupport::OptionControls(form)) {
        if (!control || !testsupport::ChangeControl(control))
          continue;
        if (QPushButton *save = testsupport::SaveButton(form)) {
          save->click();
          saved = true;
          break;
        }
      }
      if (!saved)
        saved = !testsupport::PressSaveButton(form).isEmpty();
      EXPECT_TRUE(saved) << "the dialog can be saved";
      EXPECT_FALSE(form.isVisible()) << Scripted().Messages().join('|').toStdString();
      if (form.isVisible())
        form.Close();
    });
    modifyOf(record.path).run(*Form);
    Scripted().AnswerUnscriptedMessages({});
    Scripted().ClearAnswers();
    if (!saved)
      continue;
    EXPECT_EQ(Scripted().Messages(), QStringList{DialogText::DialogRecordDeleted})
        << Scripted().Messages().join('|').toStdString();
    EXPECT_EQ(testsupport::DatabaseDigests(FPath), deleted) << "nothing is written";
    EXPECT_FALSE(MainDM->MainSession->InTransaction());
    EXPECT_FALSE(findNode(record.path.back().key, record.path.back().id)) << "the node goes";
  }
}

} // namespace
