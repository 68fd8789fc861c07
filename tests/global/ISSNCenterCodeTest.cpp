/*
 * Drives the dialog for ISSN centres and their member countries, and checks its effect on
 * ISSN_CENTER_CODES and ISSN_NATIONAL_CENTER_LIST. The fixture opens it in two ways: modify loads
 * the tree and opens the node of a centre, add calls the dialog service directly with an add
 * context. Inside the callback a test moves countries between the two lists with focus and the add
 * and remove buttons. After the dialog has closed it compares the stored rows. Further tests cover
 * a change made elsewhere while the dialog is open, duplicate names and codes, a deleted centre
 * and failing saves.
 */
#include "global/ISSNCenterCode.h"
#include "core/DialogTexts.h"
#include "core/MainWindowServices.h"
#include "core/NodeKeys.h"
#include "platform/ui/Components.h"
#include "tests/global/CountryListTest.h"
#include "tests/support/Printers.h"
#include "tests/support/db/FaultSweep.h"
#include "tests/support/dialogs/ListDriver.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

using testsupport::Scripted;

// Ordered by id, so that the centres have fixed places and a newly added one, with the highest id,
// comes last.
const QString centerRows = QStringLiteral("select ISSN_CENTER_ID, ISSN_CENTER_CODE, ISSN_CENTER_NAME, "
                                          "MODIFIED_BY from ISSN_CENTER_CODES order by ISSN_CENTER_ID");

// Keeps the ways to open the dialog in one place, so that the tests hold just the steps inside it
// and the rows they expect.
class ISSNCenterCodeTest : public TCountryListTest {
protected:
  // A click on the collapsed "ISSN Centers" node loads the centres.
  void loadCentres()
  {
    // Connects once per session; a test that opens the dialog several times stays logged on.
    if (!MainDM->AppLoggedOn)
      connectAdmin();
    // The handler works on the selected node, so the selection has to come before the call.
    Form->GlobalSettingsTree->SetSelected(findNode(NodeKey::GlobalISSNCenters));
    Form->TreeViewClick(Form->GlobalSettingsTree);
  }

  // Opens the centre from its node under "ISSN Centers", as a double-click does.
  void modify(int centerId, const std::function<void(TISSNCenterCode &)> &drive, bool load = true)
  {
    // The nodes of the centres exist only after loading, and Open looks one up by its id. Pass
    // false if the tree is loaded already.
    if (load)
      loadCentres();
    Open<TISSNCenterCode>(NodeKey::GlobalISSNCenters, QString::number(centerId), drive);
  }

  // Opens the dialog to add a centre, as the tree's Add does.
  void add(const std::function<void(TISSNCenterCode &)> &drive)
  {
    if (!MainDM->AppLoggedOn)
      connectAdmin();
    // Guards the test: if no dialog appeared, the callback and all its expectations would be
    // skipped without a failure.
    bool shown = false;
    // Queued before ShowDialog, which does not return until the modal dialog is closed.
    Scripted().AnswerModal([&](TForm &form) {
      shown = true;
      drive(dynamic_cast<TISSNCenterCode &>(form));
      // Closes a dialog that the callback left open, since ShowDialog would otherwise never
      // return.
      if (form.IsModal())
        form.Close();
    });
    TDialogContext context;
    context.EditMode = EditModeAdd;
    // Key and id are the same, which stands for the list node itself and not for one of its
    // centres.
    context.NodeKey = context.NodeId = NodeKey::GlobalISSNCenters;
    MainWindowServices->ShowDialog(TDialogRegistry::Instance().Find(NodeKey::GlobalISSNCenters), context);
    ASSERT_TRUE(shown);
  }

  QStringList members(int centerId)
  {
    // Country ids as text in rising order, so "4" stands before "5" whatever the order in which
    // they joined.
    return Rows(
        QStringLiteral("select ISO_COUNTRY_ID from ISSN_NATIONAL_CENTER_LIST where ISSN_CENTER_ID = %1 "
                       "order by ISO_COUNTRY_ID")
            .arg(centerId));
  }

  // Sets both the selection and the focus to the same row. nthNode counts from 0 and gives null
  // beyond the last row.
  static void focus(TVirtualStringTree *tree, int row)
  {
    tree->SetSelected(nthNode(tree, row), true);
    tree->SetFocusedNode(nthNode(tree, row));
  }
};

// Centre 2 starts with two members, France and Belgium. The test adds the United States, tries two
// additions that must change nothing, removes France and renames the centre, all in one save.
TEST_F(ISSNCenterCodeTest, ModifiesACentreAndItsCountriesFromItsNode)
{
  modify(2, [&](TISSNCenterCode &dlg) {
    EXPECT_EQ(dlg.Caption(), "Modify ISSN Center - ISSN France");
    EXPECT_EQ(dlg.ISSNCenterCodeEdit->text(), "10");
    EXPECT_FALSE(dlg.ISSNCenterCodeEdit->isEnabled());
    EXPECT_EQ(dlg.ISSNCenterNameEdit->text(), "ISSN France");
    EXPECT_TRUE(dlg.StatusBar->SimpleText().startsWith("Last modified at 2/3/2026"));
    // The left list keeps showing countries that are members, so its row numbers stay the same
    // throughout: 2 is FR and 4 is US.
    EXPECT_EQ(column(dlg.AvailableISSNCountriesListView), QStringList({"BE", "CA", "FR", "GB", "US"}));
    EXPECT_EQ(column(dlg.MemberISSNCountriesListView).size(), 2);

    focus(dlg.AvailableISSNCountriesListView, 4); // US
    dlg.AddToCurrentUserCategoriesButton->click();
    // The second click adds the same country again and must have no effect.
    dlg.AddToCurrentUserCategoriesButton->click();
    focus(dlg.AvailableISSNCountriesListView, 2); // FR, a member already
    dlg.AddToCurrentUserCategoriesButton->click();
    EXPECT_EQ(column(dlg.MemberISSNCountriesListView).size(), 3) << "each country joins once";
    // The row is looked up by its code, because the order of the member list is not taken for
    // granted.
    focus(dlg.MemberISSNCountriesListView, column(dlg.MemberISSNCountriesListView).indexOf("FR"));
    dlg.RemoveFromCurrentUserCategoriesButton->click();
    dlg.ISSNCenterNameEdit->setText("Centre ISSN France");
    dlg.SaveBtn->click();
    EXPECT_FALSE(dlg.IsModal()) << "a save closes the dialog";
  });
  EXPECT_EQ(Rows(centerRows), QStringList({"1|05|ISSN Canada|1", "2|10|Centre ISSN France|1"}));
  // 4 is the United States and 5 is Belgium; France is gone.
  EXPECT_EQ(members(2), QStringList({"4", "5"}));

  // Without members every member row goes.
  modify(2, [&](TISSNCenterCode &dlg) {
    // Two members are left from the first save. Row 0 is removed each time, as the other moves up.
    for (int i = 0; i < 2; ++i) {
      focus(dlg.MemberISSNCountriesListView, 0);
      dlg.RemoveFromCurrentUserCategoriesButton->click();
    }
    dlg.SaveBtn->click();
  });
  EXPECT_TRUE(members(2).isEmpty());
}

// Another workstation renames the centre, or gives it a country or takes one away, while the
// dialog is open: Save writes nothing and tells it, the dialog shows the centre as stored, and the
// next Save of the user's change keeps the other workstation's.
TEST_F(ISSNCenterCodeTest, ACentreChangedElsewhereStopsTheSaveAndTheDialogShowsItAsStored)
{
  // Each case holds a change to the centre row or to its members, so that a conflict is found in
  // either table.
  const struct {
    const char *elsewhere;
    const char *stored; // a select of the other workstation's change
    QString value;
  } cases[] = {
      {"update ISSN_CENTER_CODES set ISSN_CENTER_NAME = 'ISSN de France' where ISSN_CENTER_ID = 2",
       "select ISSN_CENTER_NAME from ISSN_CENTER_CODES where ISSN_CENTER_ID = 2", "ISSN de France"},
      {"insert into ISSN_NATIONAL_CENTER_LIST (ISSN_CENTER_ID, ISO_COUNTRY_ID) values (2, 1)",
       "select count(*) from ISSN_NATIONAL_CENTER_LIST where ISSN_CENTER_ID = 2 and ISO_COUNTRY_ID = 1", "1"},
      {"delete from ISSN_NATIONAL_CENTER_LIST where ISSN_CENTER_ID = 2 and ISO_COUNTRY_ID = 5",
       "select count(*) from ISSN_NATIONAL_CENTER_LIST where ISSN_CENTER_ID = 2 and ISO_COUNTRY_ID = 5", "0"},
  };
  // The user's change: the United States join the centre.
  const auto addUS = [](TISSNCenterCode &dlg) {
    // Row 4 of the available countries is US, whose id 4 is looked for after the save.
    focus(dlg.AvailableISSNCountriesListView, 4);
    dlg.AddToCurrentUserCategoriesButton->click();
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.elsewhere);
    reconnectToFreshDatabase();
    modify(2, [&](TISSNCenterCode &dlg) {
      addUS(dlg);
      // Runs after the dialog has read the centre and before Save, which is what makes the
      // dialog's copy outdated.
      exec(c.elsewhere);
      testsupport::ExpectChangedElsewhereRefusal(FPath, dlg.SaveBtn);
      ASSERT_TRUE(dlg.IsModal());
      // The controls show the rows as stored now.
      EXPECT_EQ(dlg.ISSNCenterNameEdit->text(),
                Rows("select ISSN_CENTER_NAME from ISSN_CENTER_CODES where ISSN_CENTER_ID = 2").value(0));
      // The user's own addition is gone as well: the list has as many rows as are stored, 2 after
      // the rename, 3 after the insert and 1 after the delete.
      EXPECT_EQ(column(dlg.MemberISSNCountriesListView).size(), members(2).size());
      Scripted().ClearRequests();
      // The reload dropped the addition, so it is made again before the second Save.
      addUS(dlg);
      dlg.SaveBtn->click();
      EXPECT_EQ(Scripted().Messages(), QStringList()) << "the next save goes through";
      EXPECT_FALSE(dlg.IsModal());
    });
    EXPECT_TRUE(members(2).contains("4"));
    EXPECT_EQ(Rows(c.stored), QStringList{c.value}) << "the other workstation's change stays";
    Scripted().ClearRequests();
  }
}

TEST_F(ISSNCenterCodeTest, TheNameIsCheckedOnlyWhenItChangedAtAll)
{
  // A third centre whose name differs from that of centre 2 in upper and lower case alone, so that
  // the comparison is seen to ignore case.
  exec("insert into ISSN_CENTER_CODES (ISSN_CENTER_ID, ISSN_CENTER_CODE, ISSN_CENTER_NAME) values (3, '20', "
       "'Issn France')");
  struct Case {
    const char *name;
    const char *refusal; // empty: saved
  } cases[] = {
      {"ISSN France", ""}, // unchanged: no check, although the centre itself has the name
      {"Issn France", "An ISSN center with this name already exists!"}, // only the case changed
      {"ISSN Canada", "An ISSN center with this name already exists!"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Read anew for each case, since the first one saves and may change the row.
    const QStringList before = Rows(centerRows);
    modify(2, [&](TISSNCenterCode &dlg) {
      dlg.ISSNCenterNameEdit->setText(c.name);
      // An answer is queued just for the cases that expect a message; the first character of the
      // text, zero for an empty one, decides.
      if (*c.refusal)
        Scripted().AnswerMessage(mrOk);
      dlg.SaveBtn->click();
      EXPECT_EQ(Scripted().Messages(), *c.refusal ? QStringList({c.refusal}) : QStringList());
      EXPECT_EQ(dlg.IsModal(), bool(*c.refusal)) << "a refused save leaves the dialog open";
      Scripted().ClearRequests();
    });
    if (*c.refusal) {
      EXPECT_EQ(Rows(centerRows), before);
    }
  }
}

TEST_F(ISSNCenterCodeTest, AddingTakesAnIdAtOpeningAndRefusesAnExistingCodeOrName)
{
  // Kept outside the callbacks to compare the ids of two openings.
  int firstId = 0;
  add([&](TISSNCenterCode &dlg) {
    EXPECT_EQ(dlg.Caption(), "Add ISSN Center");
    EXPECT_TRUE(dlg.ISSNCenterCodeEdit->isEnabled());
    EXPECT_FALSE(dlg.SaveBtn->isEnabled());
    EXPECT_EQ(dlg.StatusBar->SimpleText(), "");
    firstId = dlg.CenterId();
    // Cancelled without saving, yet the id is spent: the next opening gets the following one.
    dlg.CancelBtn->click();
  });
  add([&](TISSNCenterCode &dlg) {
    EXPECT_EQ(dlg.CenterId(), firstId + 1) << "every opening uses up an id";
    // "05" is the code of ISSN Canada while the name is new, so the refusal comes from the code
    // alone.
    dlg.ISSNCenterCodeEdit->setText("05");
    dlg.ISSNCenterNameEdit->setText("ISSN Belgique");
    EXPECT_TRUE(dlg.SaveBtn->isEnabled());
    Scripted().AnswerMessage(mrOk);
    dlg.SaveBtn->click();
    EXPECT_EQ(Scripted().Messages(), QStringList({"An ISSN center with this name or code already exists!"}));
    EXPECT_TRUE(dlg.IsModal());
    // A free code is enough to make the save go through; the name stays as typed.
    dlg.ISSNCenterCodeEdit->setText("15");
    focus(dlg.AvailableISSNCountriesListView, 0);
    dlg.AddToCurrentUserCategoriesButton->click();
    dlg.SaveBtn->click();
    EXPECT_FALSE(dlg.IsModal());
  });
  EXPECT_EQ(Rows(centerRows).last(), QStringLiteral("%1|15|ISSN Belgique|1").arg(firstId + 1));
  // Row 0 of the available countries is BE, with the id 5.
  EXPECT_EQ(members(firstId + 1), QStringList({"5"}));
}

TEST_F(ISSNCenterCodeTest, ACentreGoneSinceTheTreeWasLoadedIsToldAndOpensNoDialog)
{
  loadCentres();
  // Deleted after the tree was loaded, so that the node is still there to be selected.
  exec("delete from ISSN_CENTER_CODES where ISSN_CENTER_ID = 1");
  Form->GlobalSettingsTree->SetSelected(findNode(NodeKey::GlobalISSNCenters, "1"));
  // Drops what loading has left, so that the checks below see the requests of the modify command
  // alone.
  Scripted().ClearRequests();
  Scripted().AnswerMessage(mrOk);
  Form->GlobalModifyPopupItem->trigger();
  EXPECT_EQ(Scripted().Messages(), QStringList{DialogText::TreeRecordDeleted});
  EXPECT_TRUE(Scripted().Requests(testsupport::Request::Modal).empty());
  // The stale node is taken out of the tree as well.
  EXPECT_EQ(findNode(NodeKey::GlobalISSNCenters, "1"), nullptr);
}

// Combines a new member with a new name, so the save writes to both tables and a fault can strike
// between the two.
TEST_F(ISSNCenterCodeTest, EveryFailedSaveLeavesTheDatabaseAsItWasAndTheDialogOpen)
{
  testsupport::SweepSaveFaults([&](testsupport::TFaultPoint &point) {
    reconnectToFreshDatabase();
    modify(2, [&](TISSNCenterCode &dlg) {
      focus(dlg.AvailableISSNCountriesListView, 4);
      dlg.AddToCurrentUserCategoriesButton->click();
      dlg.ISSNCenterNameEdit->setText("Centre ISSN France");
      testsupport::SaveUnderFault(point, FPath, [&] { dlg.SaveBtn->click(); });
      Scripted().ClearRequests();
      // The dialog is checked when an error was injected, it was not the lost connection 3113, and
      // the point is marked as told.
      if (point.Number && point.ErrorCode != 3113 && point.Told) {
        EXPECT_TRUE(dlg.IsModal());
        EXPECT_EQ(dlg.ISSNCenterNameEdit->text(), "Centre ISSN France");
        // The two stored members and the added US: the unsaved edits are still there for another
        // try.
        EXPECT_EQ(column(dlg.MemberISSNCountriesListView).size(), 3);
      }
    });
  });
}

} // namespace
