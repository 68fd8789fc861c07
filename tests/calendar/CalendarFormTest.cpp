#include "calendar/CalendarForm.h"
#include "calendar/CalendarApplySettings.h"
#include "calendar/CalendarCopyToInstitutions.h"
#include "circulation/CircCalendarApplySettings.h"
#include "circulation/ItemClassSelection.h"
#include "components/DruxCurrencyEdit.h"
#include "components/EditLinks.h"
#include "core/DialogFactory.h"
#include "core/DialogTexts.h"
#include "core/MainDataModule.h"
#include "core/NodeKeys.h"
#include "foundation/StrWiz.h"
#include "global/InstitutionSelectionFrame.h"
#include "global/LocationSelectionFrame.h"
#include "platform/ui/Actions.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/VirtualTree.h"
#include "shell/MainForm.h"
#include "tests/calendar/CalendarFixture.h"
#include "tests/support/db/FaultSweep.h"
#include "tests/support/db/TestDatabase.h"
#include "tests/support/db/UncheckedWrite.h"
#include "tests/support/dialogs/ListDriver.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QListWidget>
#include <gtest/gtest.h>

namespace {

using testsupport::Scripted;

const QString invalidCalendar = QStringLiteral(
    "Please verify that the Calendar has a valid name, unique Hour and Closed Date categories, and "
    "all Hour category End dates occur on or after the corresponding Start date.");

QString today()
{
  return TStringWizard::FormatDateTimeText(QStringLiteral("c"), QDateTime(QDate::currentDate(), QTime(0, 0)));
}

class CalendarFormTest : public CalendarFixture {
protected:
  // Opens the calendar's dialog from its node under Library Calendars; -1: Add on Library Calendars.
  void open(int calendarId, const std::function<void(TCalendarForm &)> &drive)
  {
    click(NodeKey::CircLibraryCalendars);
    calendarId == -1 ? Add<TCalendarForm>(NodeKey::CircLibraryCalendars, {}, drive)
                     : Open<TCalendarForm>(NodeKey::CircCalendarRecord, QString::number(calendarId), drive);
  }

  static QStringList shown(TVirtualStringTree *tree)
  {
    QStringList result;
    for (PVirtualNode node = tree->GetFirst(); node; node = tree->GetNextSibling(node)) {
      QStringList cells;
      for (int column = 0; column < int(tree->Header().ColumnCount()); ++column)
        cells << tree->GetText(node, column);
      result << cells.join(QStringLiteral(" | "));
    }
    return result;
  }

  static PVirtualNode row(TVirtualStringTree *tree, int index)
  {
    return testsupport::TListDriver(tree).Node(index);
  }

  // Chooses the item of a row's combo cell.
  static void choose(TVirtualStringTree *tree, PVirtualNode node, TColumnIndex column, int item)
  {
    ASSERT_TRUE(tree->EditNode(node, column));
    auto link = std::dynamic_pointer_cast<TComboEditLink>(tree->EditLink());
    ASSERT_TRUE(link);
    link->Combo()->setCurrentIndex(item);
    tree->EndEditNode();
  }

  static void setDate(TVirtualStringTree *tree, PVirtualNode node, TColumnIndex column, QDate date)
  {
    ASSERT_TRUE(tree->EditNode(node, column));
    auto link = std::dynamic_pointer_cast<TDateTimeEditLink>(tree->EditLink());
    ASSERT_TRUE(link);
    link->DateEdit()->setDate(date);
    tree->EndEditNode();
  }

  static void add(TButton *button, TVirtualStringTree *tree)
  {
    button->click();
    if (tree->IsEditing())
      tree->CancelEditNode();
  }

  static void selectNamed(TVirtualStringTree *tree, const QString &name)
  {
    for (PVirtualNode node = tree->GetFirst(); node; node = tree->GetNextSibling(node))
      if (tree->GetText(node, 0) == name)
        tree->SetSelected(node, true);
    ASSERT_TRUE(tree->GetFirstSelected()) << name.toStdString();
  }

  // Selects the rows of the tree with the indexes.
  static void select(TVirtualStringTree *tree, std::initializer_list<int> indexes)
  {
    for (int index : indexes)
      tree->SetSelected(row(tree, index), true);
  }
};

TEST_F(CalendarFormTest, ACalendarOpensFromItsNodeWithItsAssignments)
{
  open(101, [&](TCalendarForm &dlg) {
    EXPECT_EQ(dlg.Caption(), "Calendar Configuration");
    EXPECT_EQ(dlg.NameEdit->text(), "Academic Year");
    EXPECT_EQ(shown(dlg.HoursTree),
              QStringList({TStringWizard::FormatDateTimeText("c", EncodeDate(2026, 1, 4)) + " | " +
                           TStringWizard::FormatDateTimeText("c", EncodeDate(2026, 12, 31)) +
                           " | Semester Hours"}));
    EXPECT_EQ(shown(dlg.ClosedDatesTree), QStringList({"Summer Closing"}));
    EXPECT_TRUE(dlg.StatusBar->SimpleText().startsWith("Last modified at "));
    for (TButton *button : {dlg.SetCalendarButton, dlg.ApplyToASRButton, dlg.SetLocationBtn, dlg.SaveButton})
      EXPECT_TRUE(button->isEnabled()) << button->text().toStdString();
    EXPECT_FALSE(dlg.DeleteHoursButton->isEnabled());
    EXPECT_EQ(dlg.SetCalendarButton->text(), "Set Circ");
  });
}

TEST_F(CalendarFormTest, ANewCalendarIsCheckedBeforeItIsStoredWithItsRows)
{
  int id = 0;
  open(-1, [&](TCalendarForm &dlg) {
    id = dlg.Calendar()->GetId();
    EXPECT_EQ(dlg.NameEdit->text(), "NEW");
    for (TButton *button : {dlg.SetCalendarButton, dlg.ApplyToASRButton, dlg.SetLocationBtn})
      EXPECT_FALSE(button->isEnabled()) << "a new calendar is applied once it was saved and opened again";
    dlg.NameEdit->clear();
    EXPECT_FALSE(dlg.SaveButton->isEnabled());
    dlg.NameEdit->setText("NEW");
    EXPECT_TRUE(dlg.SaveButton->isEnabled());

    add(dlg.AddHoursButton, dlg.HoursTree);
    EXPECT_EQ(shown(dlg.HoursTree), QStringList({today() + " | " + today() + " | Regular Hours"}))
        << "the first category, today to today";
    Scripted().AnswerMessage(mrOk);
    dlg.SaveButton->click();
    EXPECT_EQ(Scripted().Messages(), QStringList({invalidCalendar}));
    EXPECT_TRUE(dlg.isVisible());

    dlg.NameEdit->setText("Summer Term");
    choose(dlg.HoursTree, row(dlg.HoursTree, 0), 2, 1);
    setDate(dlg.HoursTree, row(dlg.HoursTree, 0), 0, QDate(2026, 6, 1));
    setDate(dlg.HoursTree, row(dlg.HoursTree, 0), 1, QDate(2026, 8, 31));
    add(dlg.AddClosedDatesButton, dlg.ClosedDatesTree);
    add(dlg.AddClosedDatesButton, dlg.ClosedDatesTree);
    EXPECT_EQ(shown(dlg.ClosedDatesTree), QStringList({"Public Holidays", "Public Holidays"}));
    Scripted().ClearRequests();
    Scripted().AnswerMessage(mrOk);
    dlg.SaveButton->click();
    EXPECT_EQ(Scripted().Messages(), QStringList({invalidCalendar})) << "a closed-date category twice";
    choose(dlg.ClosedDatesTree, row(dlg.ClosedDatesTree, 1), 0, 1);
    dlg.SaveButton->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  EXPECT_EQ(Rows(QStringLiteral("select NAME, USER_ID from CALENDAR where CALENDAR_ID = %1").arg(id)),
            QStringList({QStringLiteral("Summer Term|%1").arg(MainDM->UserId)}));
  EXPECT_EQ(Rows(QStringLiteral("select CATEGORY_ID, START_DATE, END_DATE from CALENDAR_LIBRARY_HOURS where "
                                "CALENDAR_ID = %1")
                     .arg(id)),
            QStringList({"102|2026-06-01 00:00:00|2026-08-31 00:00:00"}));
  EXPECT_EQ(
      Rows(QStringLiteral("select CATEGORY_ID from CALENDAR_CLOSED_DATE where CALENDAR_ID = %1 order by 1")
               .arg(id)),
      QStringList({"101", "102"}));
}

TEST_F(CalendarFormTest, DeletingARowSelectsItsNeighbourAndTheLastLeavesNothingSelected)
{
  open(101, [&](TCalendarForm &dlg) {
    add(dlg.AddHoursButton, dlg.HoursTree);
    EXPECT_TRUE(dlg.DeleteHoursButton->isEnabled());
    dlg.DeleteHoursButton->click();
    EXPECT_EQ(dlg.HoursTree->GetFirstSelected(), row(dlg.HoursTree, 0)) << "the row before the last";
    dlg.DeleteHoursButton->click();
    EXPECT_EQ(dlg.HoursTree->RootNodeCount(), 0u);
    EXPECT_FALSE(dlg.DeleteHoursButton->isEnabled());
    EXPECT_EQ(dlg.Calendar()->GetHours()->Count(), 0);
    dlg.ClosedDatesTree->SetSelected(row(dlg.ClosedDatesTree, 0), true);
    dlg.DeleteClosedDatesButton->click();
    EXPECT_EQ(dlg.Calendar()->GetClosedDateCategories()->Count(), 0);
  });
  EXPECT_EQ(Rows("select count(*) from CALENDAR_LIBRARY_HOURS where CALENDAR_ID = 101"), QStringList({"1"}))
      << "cancelled edits are not written";
}

TEST_F(CalendarFormTest, WithoutCategoriesAddTellsSoAndAddsNothing)
{
  exec("delete from CALENDAR");
  exec("delete from LIBRARY_HOURS_CATEGORY");
  exec("delete from CLOSED_DATE_CATEGORY");
  open(-1, [&](TCalendarForm &dlg) {
    Scripted().AnswerMessage(mrOk);
    Scripted().AnswerMessage(mrOk);
    dlg.AddHoursButton->click();
    dlg.AddClosedDatesButton->click();
    EXPECT_EQ(Scripted().Messages(), QStringList({"No Library Hour categories have been defined",
                                                  "No Library Closed Date categories have been defined"}));
    EXPECT_EQ(dlg.HoursTree->RootNodeCount() + dlg.ClosedDatesTree->RootNodeCount(), 0u);
  });
}

TEST_F(CalendarFormTest, AFailedSaveKeepsTheDialogOpenAndStoresNothingOfIt)
{
  testsupport::SweepSaveFaults([&](testsupport::TFaultPoint &point) {
    reconnectToFreshDatabase();
    open(101, [&](TCalendarForm &dlg) {
      dlg.NameEdit->setText("Year Two");
      add(dlg.AddClosedDatesButton, dlg.ClosedDatesTree);
      testsupport::SaveUnderFault(point, FPath, [&] { dlg.SaveButton->click(); });
      Scripted().ClearRequests();
      if (point.Number) {
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_EQ(dlg.ClosedDatesTree->RootNodeCount(), 2u) << "the edits stay";
      }
    });
  });
}

// Another workstation renames the calendar or takes a closed date out of it while the dialog is
// open: Save writes nothing and tells it, the dialog shows the calendar as stored, and the next Save
// of the user's change keeps the other workstation's.
TEST_F(CalendarFormTest, ACalendarChangedElsewhereStopsTheSaveAndTheDialogShowsItAsStored)
{
  const struct {
    const char *elsewhere;
    QString name;         // shown after the refusal
    QStringList closings; // shown after the refusal
  } cases[] = {
      {"update CALENDAR set NAME = 'School Year' where CALENDAR_ID = 101", "School Year", {"Summer Closing"}},
      {"delete from CALENDAR_CLOSED_DATE where CALENDAR_ID = 101", "Academic Year", {}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.elsewhere);
    reconnectToFreshDatabase();
    open(101, [&](TCalendarForm &dlg) {
      add(dlg.AddClosedDatesButton, dlg.ClosedDatesTree);
      exec(c.elsewhere);
      testsupport::ExpectChangedElsewhereRefusal(FPath, dlg.SaveButton);
      ASSERT_TRUE(dlg.isVisible());
      EXPECT_EQ(dlg.NameEdit->text(), c.name);
      EXPECT_EQ(shown(dlg.ClosedDatesTree), c.closings);
      EXPECT_EQ(dlg.HoursTree->RootNodeCount(), 1u);
      Scripted().ClearRequests();
      add(dlg.AddClosedDatesButton, dlg.ClosedDatesTree);
      dlg.SaveButton->click();
      EXPECT_EQ(Scripted().Messages(), QStringList()) << "the next save goes through";
      EXPECT_FALSE(dlg.isVisible());
    });
    EXPECT_EQ(Rows("select NAME from CALENDAR where CALENDAR_ID = 101"), QStringList{c.name});
    EXPECT_EQ(Rows("select count(*) from CALENDAR_CLOSED_DATE where CALENDAR_ID = 101"),
              QStringList{QString::number(c.closings.size() + 1)});
    Scripted().ClearRequests();
  }
}

class CalendarApplyTest : public CalendarFormTest {
protected:
  void SetUp() override
  {
    CalendarFixture::SetUp();
    addBranchAndClass();
  }

  // A third main location without rules, and a fourth item class.
  void addBranchAndClass()
  {
    exec("insert into LOCATION (LOCATION_ID, NAME, INSTITUTION_ID, LOCATION_ORDER) values (30000, 'South "
         "Branch', 1, 30000)");
    exec("insert into LOCATION_VALUES (LOCATION_ID) values (30000)");
    exec("insert into ITEM_CLASS (ITEM_CLASS_ID, NAME, CLASS_TYPE, MEDIA_TYPE, INSTITUTION_ID) values (4, "
         "'Map', "
         "0, 1, 1)");
  }
};

TEST_F(CalendarApplyTest, SetCircWritesTheCalendarIntoTheRulesOfEveryPair)
{
  const QStringList before =
      Rows("select LOCATION_ID, ITEM_CLASS_ID, HOLD_PICKUP_PERIOD, DEFAULT_ITEM_PRICE from "
           "LOCATION_ITEM order by 1, 2");
  ASSERT_FALSE(before.isEmpty());
  open(101, [&](TCalendarForm &dlg) {
    dlg.NameEdit->setText("Not saved");
    Scripted().AnswerModal([&](TForm &form) {
      auto &apply = dynamic_cast<TCircCalendarApplySettingsDlg &>(form);
      EXPECT_EQ(apply.Caption(), "Circulation Calendar Apply Settings");
      EXPECT_EQ(apply.CalendarId, 101);
      TVirtualStringTree *locations = apply.LocationSelectionFrame->LocationTree;
      TVirtualStringTree *itemClasses = apply.ItemClassSelectionFrame->ItemClassTree;
      EXPECT_EQ(locations->RootNodeCount(), 3u) << "the main locations";
      select(locations, {0, 1, 2});
      EXPECT_FALSE(apply.OKBtn->isEnabled()) << "no item class chosen";
      select(itemClasses, {0, 1, 2, 3});
      EXPECT_TRUE(apply.OKBtn->isEnabled());
      apply.OKBtn->click();
    });
    dlg.SetCalendarButton->click();
    EXPECT_TRUE(Scripted().Messages().isEmpty());
  });
  EXPECT_EQ(
      Rows("select count(*) from LOCATION_ITEM where CALENDAR_ID = 101 and LOCATION_ID in (10000, 20000, "
           "30000) and ITEM_CLASS_ID in (1, 2, 3, 4)"),
      QStringList({"12"}));
  QStringList kept;
  for (const QString &after :
       Rows("select LOCATION_ID, ITEM_CLASS_ID, HOLD_PICKUP_PERIOD, DEFAULT_ITEM_PRICE from "
            "LOCATION_ITEM order by 1, 2"))
    for (const QString &old : before)
      if (after.section(u'|', 0, 1) == old.section(u'|', 0, 1))
        kept << after;
  EXPECT_EQ(kept, before) << "the other settings stay";
  EXPECT_EQ(
      Rows("select HOLD_PICKUP_PERIOD, DEFAULT_ITEM_PRICE from LOCATION_ITEM where LOCATION_ID = 30000 and "
           "ITEM_CLASS_ID = 4"),
      QStringList({"14|35"}))
      << "a pair without rules gets the defaults";
  EXPECT_EQ(Rows("select NAME from CALENDAR where CALENDAR_ID = 101"), QStringList({"Academic Year"}));
}

// Another workstation stores a rule after the dialog read the rules: a rule of a pair chosen
// (Central Library and North Branch with Book and DVD) stops the apply before it writes, told as
// changed elsewhere, and the dialog shows what is stored, so that the apply chosen again goes
// through and keeps that rule's other settings; a rule of a pair not chosen lets it go through.
TEST_F(CalendarApplyTest, SetCircRefusesARuleOfAChosenPairStoredElsewhereSinceItRead)
{
  const struct {
    const char *elsewhere;
    const char *statement;
    bool chosen;
    const char *kept; // a select of the other workstation's rule, and its answer after the applies
    const char *keptAs;
  } cases[] = {
      {"changes a chosen pair's rule",
       "update LOCATION_ITEM set HOLD_PICKUP_PERIOD = 9 where LOCATION_ID = 10000 and ITEM_CLASS_ID = 1",
       true, "select HOLD_PICKUP_PERIOD from LOCATION_ITEM where LOCATION_ID = 10000 and ITEM_CLASS_ID = 1",
       "9"},
      {"deletes a chosen pair's rule",
       "delete from LOCATION_ITEM where LOCATION_ID = 10000 and ITEM_CLASS_ID = 3", true, nullptr, nullptr},
      {"stores a rule of a chosen pair without one",
       "insert into LOCATION_ITEM (LOCATION_ID, ITEM_CLASS_ID, HOLD_PICKUP_PERIOD) values (20000, 3, 9)",
       true, "select HOLD_PICKUP_PERIOD from LOCATION_ITEM where LOCATION_ID = 20000 and ITEM_CLASS_ID = 3",
       "9"},
      {"stores a rule of a location not chosen",
       "insert into LOCATION_ITEM (LOCATION_ID, ITEM_CLASS_ID, HOLD_PICKUP_PERIOD) values (30000, 1, 9)",
       false, "select HOLD_PICKUP_PERIOD, CALENDAR_ID from LOCATION_ITEM where LOCATION_ID = 30000",
       "9|NULL"},
      {"stores a rule of an item class not chosen",
       "insert into LOCATION_ITEM (LOCATION_ID, ITEM_CLASS_ID, HOLD_PICKUP_PERIOD) values (10000, 2, 9)",
       false, "select HOLD_PICKUP_PERIOD, CALENDAR_ID from LOCATION_ITEM where ITEM_CLASS_ID = 2", "9|NULL"},
  };
  const QString applied = "select count(*) from LOCATION_ITEM where CALENDAR_ID = 101 and LOCATION_ID in "
                          "(10000, 20000) and ITEM_CLASS_ID in (1, 3)";
  for (const auto &c : cases) {
    SCOPED_TRACE(c.elsewhere);
    reconnectToFreshDatabase();
    addBranchAndClass();
    std::unique_ptr<TForm> form(
        CreateDialog(Form, MainDM->MainSession,
                     TDialogRegistry::Instance().FindClass(QStringLiteral("TCircCalendarApplySettingsDlg"))));
    auto &apply = dynamic_cast<TCircCalendarApplySettingsDlg &>(*form);
    apply.CalendarId = 101;
    exec(c.statement);
    const QStringList stored = Rows("select * from LOCATION_ITEM order by 1, 2");
    const auto choose = [&] {
      select(apply.LocationSelectionFrame->LocationTree, {0, 1});
      select(apply.ItemClassSelectionFrame->ItemClassTree, {0, 2});
    };
    choose();
    if (c.chosen)
      Scripted().AnswerMessage(mrOk);
    apply.OKBtn->click();
    if (c.chosen) {
      EXPECT_EQ(Scripted().Messages(), QStringList{DialogText::ChangedElsewhere});
      EXPECT_EQ(apply.ModalResult(), mrNone) << "the dialog stays open";
      EXPECT_EQ(Rows("select * from LOCATION_ITEM order by 1, 2"), stored) << "refused: nothing written";
      Scripted().ClearRequests();
      choose();
      apply.OKBtn->click();
    }
    EXPECT_TRUE(Scripted().Messages().isEmpty());
    EXPECT_EQ(apply.ModalResult(), mrOk);
    EXPECT_EQ(Rows(applied), QStringList{"4"});
    if (c.kept) {
      EXPECT_EQ(Rows(c.kept), QStringList{c.keptAs}) << "the other workstation's setting stays";
    }
    Scripted().ClearRequests();
  }
}

// The rules name their calendar without a key: Set Circ of a calendar another workstation deleted
// while the apply was shown is refused as changed elsewhere and writes no rule naming it.
TEST_F(CalendarApplyTest, SetCircOfACalendarDeletedElsewhereWritesNothing)
{
  exec("insert into CALENDAR (CALENDAR_ID, NAME, INSTITUTION_ID) values (7, 'Evenings', 1)");
  std::unique_ptr<TForm> form(
      CreateDialog(Form, MainDM->MainSession,
                   TDialogRegistry::Instance().FindClass(QStringLiteral("TCircCalendarApplySettingsDlg"))));
  auto &apply = dynamic_cast<TCircCalendarApplySettingsDlg &>(*form);
  apply.CalendarId = 7;
  select(apply.LocationSelectionFrame->LocationTree, {0, 1});
  select(apply.ItemClassSelectionFrame->ItemClassTree, {0, 2});
  exec("delete from CALENDAR where CALENDAR_ID = 7");
  const QString before = testsupport::DatabaseDigests(FPath);
  Scripted().AnswerMessage(mrOk);
  apply.OKBtn->click();
  EXPECT_EQ(Scripted().Messages(), QStringList{DialogText::ChangedElsewhere});
  EXPECT_EQ(apply.ModalResult(), mrNone) << "the dialog stays open";
  EXPECT_EQ(testsupport::DatabaseDigests(FPath), before) << "refused: nothing written";
  EXPECT_EQ(Rows("select count(*) from LOCATION_ITEM where CALENDAR_ID = 7"), QStringList{"0"});
  EXPECT_FALSE(MainDM->MainSession->InTransaction());
}

TEST_F(CalendarApplyTest, SetASRAndSetLocationEachWriteTheirOwnCalendarOnly)
{
  exec("insert into CALENDAR (CALENDAR_ID, NAME, INSTITUTION_ID) values (7, 'Evenings', 1)");
  exec("insert into CALENDAR (CALENDAR_ID, NAME, INSTITUTION_ID) values (8, 'Stacks', 1)");
  exec("update LOCATION_VALUES set CALENDAR_ID = 7, ASR_CALENDAR = 8");
  open(101, [&](TCalendarForm &dlg) {
    Scripted().AnswerModal([&](TForm &form) {
      auto &apply = dynamic_cast<TCalendarApplySettingsDlg &>(form);
      EXPECT_EQ(apply.Caption(), "ASR Calendar Apply Settings");
      EXPECT_FALSE(apply.OKBtn->isEnabled());
      EXPECT_EQ(apply.LocationSelectionFrame->LocationTree->RootNodeCount(), 6u) << "every location";
      selectNamed(apply.LocationSelectionFrame->LocationTree, "Reference Room");
      apply.OKBtn->click();
    });
    dlg.ApplyToASRButton->click();
    Scripted().AnswerModal([&](TForm &form) {
      auto &apply = dynamic_cast<TCalendarApplySettingsDlg &>(form);
      EXPECT_EQ(apply.Caption(), "Apply Calendar");
      selectNamed(apply.LocationSelectionFrame->LocationTree, "Closed Stacks");
      apply.OKBtn->click();
    });
    dlg.SetLocationBtn->click();
  });
  EXPECT_EQ(
      Rows("select LOCATION_ID, CALENDAR_ID, ASR_CALENDAR from LOCATION_VALUES where CALENDAR_ID = 101 or "
           "ASR_CALENDAR = 101 order by 1"),
      QStringList({"10001|7|101", "20001|101|8"}));
}

// A location another program left naming a processing pattern that is not there cannot take the
// calendar: the box names the field and the id, and no location takes it.
TEST_F(CalendarApplyTest, APatternIdOfNoPatternIsNamedWhenTheApplyIsRefused)
{
  testsupport::WriteUnchecked(FPath, "update LOCATION_VALUES set ASR_PROCESS_PATTERN = 99 where LOCATION_ID = 20001");
  const QStringList before = Rows("select LOCATION_ID, ASR_CALENDAR from LOCATION_VALUES order by 1");
  open(101, [&](TCalendarForm &dlg) {
    Scripted().AnswerModal([&](TForm &form) {
      auto &apply = dynamic_cast<TCalendarApplySettingsDlg &>(form);
      selectNamed(apply.LocationSelectionFrame->LocationTree, "Reference Room");
      selectNamed(apply.LocationSelectionFrame->LocationTree, "Closed Stacks");
      Scripted().AnswerMessage(mrOk);
      apply.OKBtn->click();
      EXPECT_EQ(Scripted().Messages(),
                QStringList{"Error while Saving!  The database was not updated\n\nASR_PROCESS_PATTERN: no row of "
                            "ASR_PROCESSING_PATTERN has the id 99."});
      EXPECT_EQ(apply.ModalResult(), mrNone) << "the dialog stays open";
      form.Close();
    });
    dlg.ApplyToASRButton->click();
  });
  EXPECT_EQ(Rows("select LOCATION_ID, ASR_CALENDAR from LOCATION_VALUES order by 1"), before);
}

TEST_F(CalendarApplyTest, AFailedApplyIsUndoneWholeAndKeepsTheDialogOpen)
{
  testsupport::SweepSaveFaults([&](testsupport::TFaultPoint &point) {
    reconnectToFreshDatabase();
    std::unique_ptr<TForm> form(
        CreateDialog(Form, MainDM->MainSession,
                     TDialogRegistry::Instance().FindClass(QStringLiteral("TCircCalendarApplySettingsDlg"))));
    auto &apply = dynamic_cast<TCircCalendarApplySettingsDlg &>(*form);
    apply.CalendarId = 101;
    select(apply.LocationSelectionFrame->LocationTree, {0, 1});
    select(apply.ItemClassSelectionFrame->ItemClassTree, {0, 2});
    testsupport::SaveUnderFault(point, FPath, [&] { apply.OKBtn->click(); });
    Scripted().ClearRequests();
    EXPECT_EQ(apply.ModalResult(), point.Number ? mrNone : mrOk);
  });
  testsupport::SweepSaveFaults([&](testsupport::TFaultPoint &point) {
    reconnectToFreshDatabase();
    std::unique_ptr<TForm> form(
        CreateDialog(Form, MainDM->MainSession, FormClassOf<TCalendarApplySettingsDlg>()));
    auto &apply = dynamic_cast<TCalendarApplySettingsDlg &>(*form);
    apply.SetCalendar(101, TCalendarApplySettingsDlg::TMode::Location);
    select(apply.LocationSelectionFrame->LocationTree, {0, 3});
    testsupport::SaveUnderFault(point, FPath, [&] { apply.OKBtn->click(); });
    Scripted().ClearRequests();
    EXPECT_EQ(apply.ModalResult(), point.Number ? mrNone : mrOk);
  });
}

TEST_F(CalendarFormTest, CopyToInstitutionsGivesEachChosenInstitutionItsOwnCopy)
{
  exec("insert into INSTITUTION (INSTITUTION_ID, INSTITUTION_SYMBOL, INSTITUTION_NAME, HIDDEN) values (2, "
       "'OTH', "
       "'Other', 0)");
  exec("insert into INSTITUTION (INSTITUTION_ID, INSTITUTION_SYMBOL, INSTITUTION_NAME, HIDDEN) values (3, "
       "'THI', "
       "'Third', 0)");
  const TFormClass formClass =
      TDialogRegistry::Instance().FindClass(QStringLiteral("TCalendarCopyToInstitutionsForm"));
  ASSERT_TRUE(formClass);
  std::unique_ptr<TForm> form(CreateDialog(Form, MainDM->MainSession, formClass));
  formClass.Call(*form, {QStringLiteral("SetCalendarId"), {101}});
  auto &copy = dynamic_cast<TCalendarCopyToInstitutionsForm &>(*form);
  EXPECT_EQ(copy.Caption(), "Copy Calendar");
  EXPECT_FALSE(copy.OKBtn->isEnabled());
  TVirtualStringTree *tree = copy.InstitutionSelectionFrame->InstitutionTree;
  ASSERT_EQ(tree->RootNodeCount(), 3u);
  select(tree, {0, 1, 2});
  EXPECT_TRUE(copy.OKBtn->isEnabled());
  copy.OKBtn->click();
  EXPECT_TRUE(Scripted().Messages().isEmpty());
  EXPECT_EQ(Rows("select INSTITUTION_ID, NAME from CALENDAR order by 1, CALENDAR_ID"),
            QStringList({"1|Academic Year", "1|Academic Year", "2|Academic Year", "3|Academic Year"}))
      << "the current institution gets a second calendar of the name";
  EXPECT_EQ(Rows("select count(*) from LIBRARY_HOURS_CATEGORY where NAME = 'Semester Hours'"),
            QStringList({"4"}));
  EXPECT_EQ(Rows("select count(*) from CLOSED_DATE_CATEGORY where NAME = 'Summer Closing'"),
            QStringList({"4"}));
}

} // namespace

namespace {

class CalendarTreeCommands : public CalendarFormTest {
protected:
  // Selects the record node under its static node, which loads the records.
  TTreeNode *selectRecord(const QString &parentKey, const QString &key, const QString &id)
  {
    Form->PageControl->setCurrentWidget(Form->CirculationTab);
    click(parentKey);
    TTreeNode *node = findNode(key, id);
    if (node) {
      // A click configures the popup and the actions for the node, as in the running tool.
      Form->CirculationTree->SetSelected(node);
      Form->TreeViewClick(Form->CirculationTree);
    }
    return node;
  }
};

TEST_F(CalendarTreeCommands, DeletingACalendarNodeKeepsItWhileTheCalendarIsInUse)
{
  exec("update LOCATION_VALUES set ASR_CALENDAR = 101 where LOCATION_ID = 10000");
  Form->RootUser = true; // only a root or institution-wide user deletes calendars
  ASSERT_TRUE(selectRecord(NodeKey::CircLibraryCalendars, NodeKey::CircCalendarRecord, "101"));
  Scripted().AnswerMessage(mrOk);
  Scripted().AnswerMessage(mrOk);
  Form->CircDeletePopupItem->trigger();
  EXPECT_EQ(Scripted().Messages().size(), 2);
  EXPECT_EQ(Scripted().Messages().value(1),
            "Delete not allowed - This calendar category is currently in use.")
      << "told once";
  EXPECT_TRUE(findNode(NodeKey::CircCalendarRecord, "101"));

  exec("update LOCATION_VALUES set ASR_CALENDAR = NULL");
  Scripted().ClearRequests();
  Scripted().AnswerMessage(mrOk);
  Form->CircDeletePopupItem->trigger();
  EXPECT_EQ(Scripted().Messages().size(), 1) << "the question only";
  EXPECT_FALSE(findNode(NodeKey::CircCalendarRecord, "101"));
  EXPECT_EQ(Rows("select count(*) from CALENDAR"), QStringList({"0"}));
}

TEST_F(CalendarTreeCommands, CopyToInstitutionsOpensOnTheSelectedCalendar)
{
  ASSERT_TRUE(selectRecord(NodeKey::CircLibraryCalendars, NodeKey::CircCalendarRecord, "101"));
  Scripted().AnswerModal([&](TForm &form) {
    auto &copy = dynamic_cast<TCalendarCopyToInstitutionsForm &>(form);
    ASSERT_TRUE(copy.Calendar);
    EXPECT_EQ(copy.Calendar->GetName(), "Academic Year");
    select(copy.InstitutionSelectionFrame->InstitutionTree, {0});
    copy.OKBtn->click();
  });
  Form->CopyToInstitutionsPopupItem->trigger();
  EXPECT_EQ(Rows("select count(*) from CALENDAR where NAME = 'Academic Year'"), QStringList({"2"}));
}

TEST_F(CalendarTreeCommands, PasteIsOfferedOnACategoryOfTheCopiedKindOnly)
{
  ASSERT_TRUE(selectRecord(NodeKey::CircClosedDates, NodeKey::ClosedDateCategoryRecord, "102"));
  Form->CircCopyAction->Execute();
  ASSERT_TRUE(selectRecord(NodeKey::CircLibraryHours, NodeKey::LibraryHoursCategoryRecord, "101"));
  Form->CircPasteActionUpdate();
  EXPECT_FALSE(Form->CircPasteAction->isEnabled());
  ASSERT_TRUE(selectRecord(NodeKey::CircClosedDates, NodeKey::ClosedDateCategoryRecord, "101"));
  Form->CircPasteActionUpdate();
  EXPECT_TRUE(Form->CircPasteAction->isEnabled());
  Form->CircPasteAction->Execute();
  EXPECT_EQ(Rows("select DATE_CLOSED from CLOSED_DATE where CATEGORY_ID = 101 order by 1"),
            Rows("select DATE_CLOSED from CLOSED_DATE where CATEGORY_ID = 102 order by 1"));
}

} // namespace
