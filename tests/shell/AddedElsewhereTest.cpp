// The trees' Add commands under a record another workstation deletes while the dialog is open: every
// Add whose new record names a record above it (a library, a group, an institution) is driven from
// its node through the main window's Add command. The ordinary add saves; with the record above it
// deleted meanwhile the save is refused with the changed-elsewhere text, writes nothing and leaves
// the dialog open. The Add rows of the dispatch tables whose records name nothing another
// workstation can delete under the user are listed with that reason; a new Add row is in neither.
#include "calendar/LibraryDefinedDatesForm.h"
#include "circulation/CircItemClassGroupsDlg.h"
#include "circulation/CircRequestGroupsDlg.h"
#include "core/DataNode.h"
#include "core/DialogTexts.h"
#include "core/NodeKeys.h"
#include "global/SysLocNames.h"
#include "patrons/CircPatronMtx.h"
#include "shell/NodeDispatch.h"
#include "tests/support/TestSupport.h"
#include "tests/support/db/ElsewhereBetween.h"
#include "tests/support/dialogs/DemoMainWindow.h"
#include "tests/support/dialogs/ListDriver.h"
#include "tests/support/ui/ScriptedInteraction.h"
#include "users/SysGroupsDlg.h"
#include "users/SysUserGeneral.h"

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QSet>
#include <QTabWidget>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <map>

namespace {

using testsupport::Scripted;

struct TNodeRef {
  QString key;
  QString id;
};

// One Add: the rows it needs, the nodes clicked to reach the node it acts on (the last), the
// command, the new record typed, its Save, the other workstation's delete of the record above it,
// and the count of the new record.
struct TAddCase {
  const char *name;
  QStringList rows;
  std::vector<TNodeRef> clicks;
  std::function<void(TMainForm &)> add;
  std::function<void(TForm &)> type;
  std::function<QPushButton *(TForm &)> save;
  QStringList deleteAbove;
  QString added;
  // Logged on as the staff user who works for every institution: only he stores in another.
  bool wide = false;
};

// The Add rows (table, node key) whose records name only what the user cannot lose to another
// workstation meanwhile, with the reason.
const std::map<std::pair<NodeDispatch::TTable, QString>, const char *> noRecordAbove = {
    {{NodeDispatch::TTable::GlobalAdd, NodeKey::GlobalStatusDisplays},
     "a status of the institution logged on to"},
    {{NodeDispatch::TTable::GlobalAdd, NodeKey::GlobalISSNCenters},
     "an ISSN center names no record above it"},
    {{NodeDispatch::TTable::CirculationAdd, NodeKey::CircPatronTypes},
     "a patron type of the institution logged on to"},
    {{NodeDispatch::TTable::CirculationAdd, NodeKey::CircLibraryCalendars},
     "a calendar of the institution logged on to"},
    {{NodeDispatch::TTable::CirculationAdd, NodeKey::CircClosedDates},
     "a closed-date category of the institution logged on to"},
    {{NodeDispatch::TTable::CirculationAdd, NodeKey::CircLibraryHours},
     "a library hours category of the institution logged on to"},
    {{NodeDispatch::TTable::AcquisitionsAdd, NodeKey::AcqEnrichedDataFields},
     "an enriched data type names no record above it"},
};

// The static Location Names node adds a library to the institution logged on to; its record
// nodes add sub-locations.
bool addsUnderTheInstitutionLoggedOnTo(NodeDispatch::TTable table, const NodeDispatch::TDispatchRow &row)
{
  return table == NodeDispatch::TTable::GlobalAdd && row.Nodes == NodeDispatch::TNodes::Static &&
         row.Keys == QStringList{NodeKey::GlobalLocationNames};
}

class AddedElsewhereTest : public TDemoMainWindowTest {
protected:
  TTreeNode *click(const TNodeRef &ref)
  {
    TTreeNode *node = findNode(ref.key, ref.id.isEmpty() ? ref.key : ref.id);
    EXPECT_TRUE(node) << ref.key.toStdString() << " " << ref.id.toStdString();
    if (!node)
      return nullptr;
    node->TreeView()->SetSelected(node);
    Form->TreeViewClick(node->TreeView());
    node->Expand(false);
    return node;
  }

  QString value(const QString &sql) const
  {
    const QStringList rows = Rows(sql);
    return rows.isEmpty() ? QString() : rows.first();
  }

  // The case's Add on a fresh database; `deleted`: the record above goes before Save.
  void run(const TAddCase &c, bool deleted)
  {
    if (c.wide) {
      freshDatabase();
      addInstitutionWideUser();
      connect(QStringLiteral("wide"), StaffPassword);
    } else {
      reconnectToFreshDatabase();
    }
    for (const QString &row : c.rows)
      exec(row);
    for (const TNodeRef &ref : c.clicks)
      ASSERT_TRUE(click(ref));
    const QString before = value(c.added);
    bool shown = false;
    Scripted().AnswerModal([&](TForm &form) {
      shown = true;
      c.type(form);
      QPushButton *save = c.save(form);
      ASSERT_TRUE(save && save->isEnabled());
      if (!deleted) {
        // A note that the record was added is answered.
        Scripted().AnswerUnscriptedMessages([](const testsupport::Request &) { return mrOk; });
        save->click();
        EXPECT_FALSE(form.isVisible()) << Scripted().Messages().join('|').toStdString();
        return;
      }
      for (const QString &sql : c.deleteAbove)
        exec(sql);
      testsupport::ExpectChangedElsewhereRefusal(FPath, save);
      EXPECT_TRUE(form.isVisible()) << "the dialog stays open";
      form.Close();
    });
    c.add(*Form);
    EXPECT_TRUE(shown);
    Scripted().AnswerUnscriptedMessages({});
    const QString after = value(c.added);
    if (deleted)
      EXPECT_EQ(after, before) << "nothing is stored";
    else
      EXPECT_EQ(after.toInt(), before.toInt() + 1) << "the ordinary add saves";
    EXPECT_FALSE(MainDM->MainSession->InTransaction());
    Scripted().ClearRequests();
  }

  static void choose(QListWidget *list, const QString &text)
  {
    for (int i = 0; i < list->count(); ++i)
      list->item(i)->setSelected(list->item(i)->text().startsWith(text));
  }

  static QPushButton *button(TForm &form, const char *name)
  {
    return form.findChild<QPushButton *>(QLatin1String(name));
  }

  // A second institution with a library, a request route, a patron type and an item class.
  const QStringList secondInstitution = {
      "insert into INSTITUTION (INSTITUTION_ID, INSTITUTION_NAME) values (2, 'Harbour Libraries')",
      "insert into LOCATION (LOCATION_ID, NAME, INSTITUTION_ID, LOCATION_ORDER) values (50000, 'Harbour "
      "Room', 2, "
      "50000)",
      "insert into REQUEST_GROUP (GROUP_ID, NAME, INSTITUTION_ID, START_AT_FIRST_LOCATION) values (50, "
      "'Harbour', 2, 0)",
      "insert into PATRON_TYPE (PATRON_TYPE_ID, INSTITUTION_ID, NAME) values ('SAILOR', 2, 'Sailor')",
      "insert into ITEM_CLASS (ITEM_CLASS_ID, NAME, INSTITUTION_ID) values (900, 'Harbour Loans', 2)",
      "insert into ITEM_CLASS_GROUP (GROUP_ID, INSTITUTION_ID, NAME) values (200, 2, 'Harbour Stock')",
  };
  const QStringList deleteSecondInstitution = {"delete from ITEM_CLASS where INSTITUTION_ID = 2",
                                               "delete from ITEM_CLASS_GROUP where INSTITUTION_ID = 2",
                                               "delete from PATRON_TYPE where INSTITUTION_ID = 2",
                                               "delete from REQUEST_GROUP where INSTITUTION_ID = 2",
                                               "delete from LOCATION where INSTITUTION_ID = 2",
                                               "delete from INSTITUTION where INSTITUTION_ID = 2"};

  std::vector<TAddCase> cases()
  {
    const QString library = "insert into LOCATION (LOCATION_ID, NAME, INSTITUTION_ID, LOCATION_ORDER) values "
                            "(30000, 'East Branch', 1, "
                            "30000)";
    const QString group =
        "insert into GROUPS (GROUP_ID, GROUP_NAME, PRIMARY_GROUP, GROUP_LEVEL, INSTITUTION_ID) "
        "values (5, 'Cataloguers', 1, 1, 1)";
    const auto requestGroup = [](TForm &form) {
      auto &dlg = dynamic_cast<TCircRequestGroupsDlg &>(form);
      dlg.RequestGroupNameEdit->setText("Quay");
      choose(dlg.AvailableLocationsListBox, "Harbour Room");
      dlg.AddLocationsBtn->click();
    };
    const auto itemClassGroup = [](TForm &form) {
      auto &dlg = dynamic_cast<TCircItemClassGroupsDlg &>(form);
      dlg.GroupNameEdit->setText("Quay Stock");
      choose(dlg.AvailableItemClassesListBox, "Harbour Loans");
      dlg.AddItemClassBtn->click();
    };
    const auto patronType = [](TForm &form) {
      auto &dlg = dynamic_cast<TCircPatronMatrixDlg &>(form);
      dlg.PatronNameEdit->setText("Docker");
      dlg.PatronTypeEdit->setText("DOCKER");
      // Each kind of request at a position of its own (an Add beside a type starts from its order).
      dlg.HoldRequestComboBox->setCurrentIndex(0);
      dlg.RecallRequestComboBox->setCurrentIndex(1);
      dlg.LoanRequestComboBox->setCurrentIndex(2);
      dlg.PageRequestComboBox->setCurrentIndex(3);
    };
    const auto circulationAdd = [](TMainForm &f) { f.CirculationAddDispatch(); };
    return {
        {"sub-location of a library",
         {library},
         {{NodeKey::GlobalLocationNames, {}}, {NodeKey::GlobalLocationNames, "30000"}},
         [](TMainForm &f) { f.GlobalAddPopupItemClick(); },
         [](TForm &form) { dynamic_cast<TSysLocNamesDlg &>(form).LocationName->setText("Stacks"); },
         [](TForm &form) { return button(form, "OKBtn"); },
         {"delete from LOCATION where LOCATION_ID = 30000"},
         "select count(*) from LOCATION where LOCATION_ID > 30000 and LOCATION_ID < 40000"},
        {"library-defined date category of a library",
         {library},
         {{NodeKey::CircLibraryDefinedDates, {}}, {NodeKey::CircLibraryDateLibrary, "30000"}},
         circulationAdd,
         [](TForm &form) { dynamic_cast<TLibraryDefinedDatesForm &>(form).NameEdit->setText("Exam Weeks"); },
         [](TForm &form) { return button(form, "SaveButton"); },
         {"delete from LOCATION where LOCATION_ID = 30000"},
         "select count(*) from LIBRARY_DATE_CATEGORY where NAME = 'Exam Weeks'"},
        {"group under a group",
         {group},
         {{NodeKey::GlobalUserProfiles, {}}, {NodeKey::GroupRecord, "5"}},
         [](TMainForm &f) { f.AddGroupPopupItem->trigger(); },
         [](TForm &form) { dynamic_cast<TSysGroupsDlg &>(form).GroupNameEdit->setText("Binders"); },
         [](TForm &form) { return button(form, "SaveBtn"); },
         {"delete from GROUPS where GROUP_ID = 5"},
         "select count(*) from GROUPS where GROUP_NAME = 'Binders'"},
        {"staff user in a group",
         {group},
         {{NodeKey::GlobalUserProfiles, {}}, {NodeKey::GroupRecord, "5"}},
         [](TMainForm &f) { f.AddUserPopupItem->trigger(); },
         [](TForm &form) {
           auto &dlg = dynamic_cast<TSysUserGeneralDlg &>(form);
           dlg.UserNameEdit->setText("mjones");
           dlg.FirstNameEdit->setText("Mary");
           dlg.LastNameEdit->setText("Jones");
           dlg.PasswordEdit->setText("Secret1");
           dlg.ConfirmPassEdit->setText("Secret1");
           // A new user's permissions are set on their tab.
           dlg.PageControl->setCurrentWidget(dlg.PermissionsTab);
         },
         [](TForm &form) { return button(form, "SaveBtn"); },
         {"delete from GROUPS where GROUP_ID = 5"},
         "select count(*) from USERS where USER_NAME = 'mjones'"},
        {"request group of an institution",
         secondInstitution,
         {{NodeKey::CircRequestGroups, {}}, {NodeKey::CircRequestGroupInstitution, "2"}},
         circulationAdd,
         requestGroup,
         [](TForm &form) { return button(form, "SaveBtn"); },
         deleteSecondInstitution,
         "select count(*) from REQUEST_GROUP where NAME = 'Quay'"},
        {"request group beside one of an institution",
         secondInstitution,
         {{NodeKey::CircRequestGroups, {}},
          {NodeKey::CircRequestGroupInstitution, "2"},
          {NodeKey::CircRequestGroupRecord, "50"}},
         circulationAdd,
         requestGroup,
         [](TForm &form) { return button(form, "SaveBtn"); },
         deleteSecondInstitution,
         "select count(*) from REQUEST_GROUP where NAME = 'Quay'"},
        {"item class group of an institution",
         secondInstitution,
         {{NodeKey::CircItemClassGroups, {}}, {NodeKey::CircItemClassGroupInstitution, "2"}},
         circulationAdd,
         itemClassGroup,
         [](TForm &form) { return button(form, "SaveBtn"); },
         deleteSecondInstitution,
         "select count(*) from ITEM_CLASS_GROUP where NAME = 'Quay Stock'",
         true},
        {"item class group beside one of an institution",
         secondInstitution,
         {{NodeKey::CircItemClassGroups, {}},
          {NodeKey::CircItemClassGroupInstitution, "2"},
          {NodeKey::CircItemClassGroupRecord, "200"}},
         circulationAdd,
         itemClassGroup,
         [](TForm &form) { return button(form, "SaveBtn"); },
         deleteSecondInstitution,
         "select count(*) from ITEM_CLASS_GROUP where NAME = 'Quay Stock'",
         true},
        {"patron type of an institution",
         secondInstitution,
         {{NodeKey::CircPatronTypes, {}}, {NodeKey::CircPatronTypeInstitution, "2"}},
         circulationAdd,
         patronType,
         [](TForm &form) { return button(form, "OKBtn"); },
         deleteSecondInstitution,
         "select count(*) from PATRON_TYPE where PATRON_TYPE_ID = 'DOCKER'",
         true},
        {"patron type beside one of an institution",
         secondInstitution,
         {{NodeKey::CircPatronTypes, {}},
          {NodeKey::CircPatronTypeInstitution, "2"},
          {NodeKey::CircPatronTypeRecord, "SAILOR"}},
         circulationAdd,
         patronType,
         [](TForm &form) { return button(form, "OKBtn"); },
         deleteSecondInstitution,
         "select count(*) from PATRON_TYPE where PATRON_TYPE_ID = 'DOCKER'",
         true},
    };
  }
};

TEST_F(AddedElsewhereTest, AnAddUnderARecordDeletedElsewhereIsRefusedAndTheOrdinaryAddSaves)
{
  for (const TAddCase &c : cases()) {
    SCOPED_TRACE(c.name);
    run(c, false);
    run(c, true);
  }
}

// Another workstation deletes the record above at each point of the Save where the save holds no
// write lock yet: the save sees it and is refused, or the delete waits until the new record is
// stored (and then meets it, or not, as the schema says; the sweep looks no further).
TEST_F(AddedElsewhereTest, EveryAddReadsTheRecordAboveUnderTheWriteLock)
{
  for (const TAddCase &c : cases()) {
    SCOPED_TRACE(c.name);
    testsupport::SweepElsewhereBetween([&](testsupport::TElsewhereAt &at) {
      if (c.wide) {
        freshDatabase();
        addInstitutionWideUser();
        connect(QStringLiteral("wide"), StaffPassword);
      } else {
        reconnectToFreshDatabase();
      }
      for (const QString &row : c.rows)
        exec(row);
      for (const TNodeRef &ref : c.clicks)
        ASSERT_TRUE(click(ref));
      const QString before = value(c.added);
      QString changed;
      Scripted().AnswerModal([&](TForm &form) {
        c.type(form);
        QPushButton *save = c.save(form);
        ASSERT_TRUE(save && save->isEnabled());
        Scripted().ClearRequests();
        Scripted().AnswerUnscriptedMessages([](const testsupport::Request &) { return mrOk; });
        at.Arm(MainDM->MainSession, [&] {
          if (!testsupport::StoreUnlessLocked(Database.Session(), c.deleteAbove))
            return false;
          changed = testsupport::DatabaseDigests(FPath);
          return true;
        });
        save->click();
        at.Disarm();
        if (at.Landed) {
          EXPECT_TRUE(Scripted().Messages().contains(DialogText::ChangedElsewhere))
              << Scripted().Messages().join('|').toStdString();
          EXPECT_EQ(testsupport::DatabaseDigests(FPath), changed) << "nothing is written";
          EXPECT_TRUE(form.isVisible()) << "the dialog stays open";
        }
        if (form.isVisible())
          form.Close();
      });
      c.add(*Form);
      Scripted().AnswerUnscriptedMessages({});
      EXPECT_FALSE(MainDM->MainSession->InTransaction());
      if (!at.Landed) {
        EXPECT_EQ(value(c.added).toInt(), before.toInt() + 1) << "the ordinary add saves";
      }
      Scripted().ClearRequests();
    });
  }
}

// A new user under a group another workstation deleted: the save is refused, the group is no longer
// offered, and the user saves with another group chosen as his primary group.
TEST_F(AddedElsewhereTest, ANewUserRefusedForHisGroupIsSavedInAnother)
{
  reconnectToFreshDatabase();
  exec("insert into GROUPS (GROUP_ID, GROUP_NAME, PRIMARY_GROUP, GROUP_LEVEL, INSTITUTION_ID) "
       "values (5, 'Cataloguers', 1, 1, 1)");
  ASSERT_TRUE(click({NodeKey::GlobalUserProfiles, {}}));
  ASSERT_TRUE(click({NodeKey::GroupRecord, "5"}));
  const QString stored = "select PRIMARY_GROUP from USERS where USER_NAME = 'mjones'";
  Scripted().AnswerModal([&](TForm &form) {
    auto &dlg = dynamic_cast<TSysUserGeneralDlg &>(form);
    dlg.UserNameEdit->setText("mjones");
    dlg.FirstNameEdit->setText("Mary");
    dlg.LastNameEdit->setText("Jones");
    dlg.PasswordEdit->setText("Secret1");
    dlg.ConfirmPassEdit->setText("Secret1");
    dlg.PageControl->setCurrentWidget(dlg.PermissionsTab);
    exec("delete from GROUPS where GROUP_ID = 5");
    testsupport::ExpectChangedElsewhereRefusal(FPath, dlg.SaveBtn);
    ASSERT_TRUE(form.isVisible());
    QStringList offered;
    for (int i = 0; i < dlg.MemberGroupsList->count(); ++i)
      offered << dlg.MemberGroupsList->item(i)->text();
    EXPECT_FALSE(offered.join('|').contains("Cataloguers")) << offered.join('|').toStdString();
    ASSERT_FALSE(offered.isEmpty());
    EXPECT_EQ(dlg.UserNameEdit->text(), "mjones") << "what was typed stays";
    dlg.MemberGroupsList->setCurrentRow(0);
    dlg.SetPrimaryBtn->click();
    Scripted().ClearRequests();
    Scripted().AnswerUnscriptedMessages([](const testsupport::Request &) { return mrOk; });
    dlg.SaveBtn->click();
    Scripted().AnswerUnscriptedMessages({});
    EXPECT_FALSE(form.isVisible()) << Scripted().Messages().join('|').toStdString();
    if (form.isVisible())
      form.Close();
  });
  Form->AddUserPopupItem->trigger();
  const QStringList rows = Rows(stored);
  ASSERT_EQ(rows.size(), 1) << "the user is stored";
  EXPECT_EQ(Rows("select count(*) from GROUPS where GROUP_ID = " + rows.first()), QStringList{"1"})
      << "in a group that is stored";
  EXPECT_FALSE(MainDM->MainSession->InTransaction());
}

// The log-in locations a new user's dialog offers are read as it opens: a library another
// workstation deleted after an earlier dialog read the list is not offered (nor denied, which the
// key would refuse), and one added to another institution is denied to him. One added while the
// dialog is open refuses the save with the changed-elsewhere text; the next save denies it.
TEST_F(AddedElsewhereTest, ANewUsersLoginLocationsAreTheLocationsStored)
{
  reconnectToFreshDatabase();
  exec("insert into GROUPS (GROUP_ID, GROUP_NAME, PRIMARY_GROUP, GROUP_LEVEL, INSTITUTION_ID) "
       "values (5, 'Cataloguers', 1, 1, 1)");
  exec("insert into LOCATION (LOCATION_ID, NAME, INSTITUTION_ID, LOCATION_ORDER) values (30000, 'East "
       "Branch', 1, "
       "30000)");
  ASSERT_TRUE(click({NodeKey::GlobalUserProfiles, {}}));
  ASSERT_TRUE(click({NodeKey::GroupRecord, "5"}));
  const auto type = [](TSysUserGeneralDlg &dlg, const QString &name) {
    dlg.UserNameEdit->setText(name);
    dlg.FirstNameEdit->setText("Mary");
    dlg.LastNameEdit->setText(name);
    dlg.PasswordEdit->setText("Secret1");
    dlg.ConfirmPassEdit->setText("Secret1");
    dlg.PageControl->setCurrentWidget(dlg.PermissionsTab);
  };
  // An earlier dialog reads the locations.
  Scripted().AnswerModal([](TForm &form) { form.Close(); });
  Form->AddUserPopupItem->trigger();
  exec("delete from LOCATION where LOCATION_ID = 30000");
  exec("insert into INSTITUTION (INSTITUTION_ID, INSTITUTION_NAME) values (2, 'Harbour Libraries')");
  exec("insert into LOCATION (LOCATION_ID, NAME, INSTITUTION_ID, LOCATION_ORDER) values (50000, 'Harbour "
       "Room', 2, "
       "50000)");
  Scripted().AnswerModal([&](TForm &form) {
    auto &dlg = dynamic_cast<TSysUserGeneralDlg &>(form);
    type(dlg, "mjones");
    Scripted().AnswerUnscriptedMessages([](const testsupport::Request &) { return mrOk; });
    dlg.SaveBtn->click();
    Scripted().AnswerUnscriptedMessages({});
    EXPECT_FALSE(form.isVisible()) << Scripted().Messages().join('|').toStdString();
    if (form.isVisible())
      form.Close();
  });
  Form->AddUserPopupItem->trigger();
  const QString denied =
      "select D.LOCATION_ID from USER_DENY_LOGIN_LOCATION D, USERS U where U.USER_ID = D.USER_ID "
      "and U.USER_NAME = '%1' and D.LOCATION_ID >= 50000 order by D.LOCATION_ID";
  EXPECT_EQ(Rows(denied.arg("mjones")), QStringList{"50000"});

  Scripted().ClearRequests();
  Scripted().AnswerModal([&](TForm &form) {
    auto &dlg = dynamic_cast<TSysUserGeneralDlg &>(form);
    type(dlg, "pjones");
    exec("insert into LOCATION (LOCATION_ID, NAME, INSTITUTION_ID, LOCATION_ORDER) values (60000, 'Quay "
         "Room', 2, "
         "60000)");
    testsupport::ExpectChangedElsewhereRefusal(FPath, dlg.SaveBtn);
    ASSERT_TRUE(form.isVisible());
    Scripted().ClearRequests();
    Scripted().AnswerUnscriptedMessages([](const testsupport::Request &) { return mrOk; });
    dlg.SaveBtn->click();
    Scripted().AnswerUnscriptedMessages({});
    EXPECT_FALSE(form.isVisible()) << Scripted().Messages().join('|').toStdString();
    if (form.isVisible())
      form.Close();
  });
  Form->AddUserPopupItem->trigger();
  EXPECT_EQ(Rows(denied.arg("pjones")), QStringList({"50000", "60000"}));
  EXPECT_FALSE(MainDM->MainSession->InTransaction());
}

// Every Add row of the dispatch tables is swept above, or adds under nothing another workstation
// can delete meanwhile.
TEST_F(AddedElsewhereTest, EveryAddRowIsSweptOrNamesNoRecordAbove)
{
  // The node kinds the sweep adds on, by the last node it clicks.
  QSet<QString> swept;
  for (const TAddCase &c : cases())
    swept.insert(c.clicks.back().key);
  using NodeDispatch::TTable;
  for (TTable table : {TTable::GlobalAdd, TTable::CirculationAdd, TTable::AcquisitionsAdd})
    for (const NodeDispatch::TDispatchRow &row : NodeDispatch::Rows(table)) {
      if (addsUnderTheInstitutionLoggedOnTo(table, row))
        continue;
      for (const QString &key : row.Keys) {
        const auto reason = noRecordAbove.find({table, key});
        if (reason != noRecordAbove.end()) {
          std::printf("[ not swept ] %s: %s\n", qPrintable(row.ClassName), reason->second);
          continue;
        }
        EXPECT_TRUE(swept.contains(key)) << row.ClassName.toStdString() << " on " << key.toStdString();
      }
    }
}

} // namespace
