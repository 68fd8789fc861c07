/*
 * Drives the dialog that edits the ISO countries and their links to LC countries, and compares
 * what it shows and tells with the rows stored afterwards. Each test opens the dialog through
 * open(), whose lambda clicks, types and checks while the dialog is up; answers to message boxes
 * are queued on Scripted() before the click that raises them. The grid lists the demo countries by
 * code but the queries by id, so BE is row 0 and id 5. A delete waits for one of the two Save
 * buttons, which is why the grid and the stored rows are checked separately.
 */
#include "core/DialogTexts.h"
#include "core/NodeKeys.h"
#include "global/GlobalISSNCountryCodes.h"
#include "platform/ui/Components.h"
#include "tests/global/CountryListTest.h"
#include "tests/support/Printers.h"
#include "tests/support/db/FaultSweep.h"
#include "tests/support/dialogs/ListDriver.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <gtest/gtest.h>

namespace {

using testsupport::Scripted;

// Rows come back with their fields joined by "|": id, code, name and the user who last wrote the
// row, for example "2|FR|France|1".
const QString isoRows = QStringLiteral("select ISO_COUNTRY_ID, ISO_COUNTRY_CODE, ISO_COUNTRY_NAME, "
                                       "MODIFIED_BY from ISO_COUNTRY_CODE order by ISO_COUNTRY_ID");
const QString linkRows = QStringLiteral(
    "select ISO_COUNTRY_ID, LC_COUNTRY_ID from ISO_LC_COUNTRY_LINK order by ISO_COUNTRY_ID, LC_COUNTRY_ID");

class ISSNCountryCodesTest : public TCountryListTest {
protected:
  // Opens the dialog from its node after connecting; `drive` gets it.
  void open(const std::function<void(TISSNCountryCodes &)> &drive)
  {
    Open<TISSNCountryCodes>(NodeKey::GlobalISSNCountries, drive);
  }

  // A fresh demo database in which US, a country with links of its own, is used by no staff user
  // (the demo's administrator lives there), so that it can be deleted.
  void freshDatabaseWithUSUnused()
  {
    // The update has to follow the reconnect, which replaces the database. Id 4 is US.
    reconnectToFreshDatabase();
    exec("update USERS set ISO_COUNTRY_ID = NULL where ISO_COUNTRY_ID = 4");
  }

  // Chooses a row without a mouse event. Clearing first leaves exactly one row selected, and focus
  // and selection end on the same node. Tests that need the LC list to follow the country use
  // click() instead.
  static void select(TISSNCountryCodes &dlg, int row)
  {
    dlg.Grid->ClearSelection();
    dlg.Grid->SetSelected(nthNode(dlg.Grid, row), true);
    dlg.Grid->SetFocusedNode(nthNode(dlg.Grid, row));
  }

  // Selects exactly the LC rows with these codes.
  static void selectLC(TISSNCountryCodes &dlg, const QStringList &codes)
  {
    // Clearing first makes the result exactly the given codes, whatever the country's links had
    // selected. A code that matches no row is skipped without notice, so a misspelt one shows up
    // only in a later comparison.
    dlg.LCClearAllBtn->click();
    for (PVirtualNode node = dlg.LCCountryCodeTree->GetFirst(); node;
         node = dlg.LCCountryCodeTree->GetNextSibling(node))
      if (codes.contains(dlg.LCCountryCodeTree->GetText(node, 0)))
        dlg.LCCountryCodeTree->SetSelected(node, true);
  }
};

TEST_F(ISSNCountryCodesTest, OpensFromItsNodeWithBothListsAndTheLCCountriesDisabled)
{
  open([&](TISSNCountryCodes &dlg) {
    EXPECT_EQ(dlg.Caption(), "Edit ISO/LC Country Associations");
    EXPECT_EQ(column(dlg.Grid), QStringList({"BE", "CA", "FR", "GB", "US"}));
    EXPECT_EQ(column(dlg.Grid, 1).at(3), "United Kingdom");
    EXPECT_EQ(dlg.StatusBar->SimpleText(), "Last modified at 2/2/2026 9:19:00 AM by Demo Administrator");
    // The tree is not sorted by code. Its positions agree with the ids seen in the link rows: be
    // is 1, enk 3, fr 4 and xxk 8.
    EXPECT_EQ(column(dlg.LCCountryCodeTree),
              QStringList({"be", "xxc", "enk", "fr", "nyu", "quc", "stk", "xxk", "xxu"}));
    EXPECT_FALSE(dlg.LCCountriesGroupBox->isEnabled());
  });
}

TEST_F(ISSNCountryCodesTest, AnEmptyListIsNotSetAndABlankRowBlocksTheNextAdd)
{
  // Centres and users refer to countries, so these references go before the countries themselves
  // are deleted.
  exec("delete from ISSN_NATIONAL_CENTER_LIST");
  exec("update USERS set ISO_COUNTRY_ID = NULL");
  exec("delete from ISO_COUNTRY_CODE");
  open([&](TISSNCountryCodes &dlg) {
    EXPECT_EQ(dlg.StatusBar->SimpleText(), "NOT SET!");
    dlg.AddButton->click();
    ASSERT_EQ(dlg.RowCount(), 1);
    // Add opens an editor on the new row. Cancelling it leaves the row in place with a blank code
    // and name, which is what the second Add must object to.
    dlg.Grid->CancelEditNode();
    Scripted().AnswerMessage(mrOk);
    dlg.AddButton->click();
    EXPECT_EQ(Scripted().Messages(),
              QStringList({"There is at least one country with a blank Name or Code."}));
    EXPECT_EQ(Scripted().Requests(testsupport::Request::Message)[0].type, mtWarning);
    EXPECT_EQ(dlg.RowCount(), 1);
  });
}

TEST_F(ISSNCountryCodesTest, SaveWritesEveryRowByTheUserAndRefusesBlanks)
{
  open([&](TISSNCountryCodes &dlg) {
    // The new row goes to the end, so it is row 5 after the five demo countries.
    dlg.AddButton->click();
    dlg.Grid->CancelEditNode();
    // Just the code is filled in: a blank name alone is enough for Save to refuse.
    dlg.SetCell(5, 0, "DE");
    Scripted().AnswerMessage(mrOk);
    dlg.SaveButton->click();
    EXPECT_EQ(Scripted().Messages(), QStringList({"Country Name or Code may not be blank"}));
    EXPECT_EQ(Rows(isoRows).size(), 5);
    // Forgetting the refusal here lets the next check prove that the second save raised no message
    // of its own.
    Scripted().ClearRequests();

    // The trailing space must survive: the stored row reads "Germany " and not a trimmed name.
    dlg.SetCell(5, 1, "Germany ");
    dlg.SetCell(1, 1, "Kanada");
    dlg.SaveButton->click();
    EXPECT_TRUE(Scripted().Messages().isEmpty());
    EXPECT_TRUE(dlg.IsModal()) << "the list stays open after a save";
  });
  // Every row is written, by the current user; the names as typed.
  EXPECT_EQ(Rows(isoRows), QStringList({"1|CA|Kanada|1", "2|FR|France|1", "3|GB|United Kingdom|1",
                                        "4|US|United States|1", "5|BE|Belgium|1", "6|DE|Germany |1"}));
}

TEST_F(ISSNCountryCodesTest, ADeleteWaitsForEitherSaveAndAFailedOneLeavesTheRowAndSaysSo)
{
  // One way of finishing the dialog after the delete, with the number of countries stored once it
  // is closed: five when Cancel drops the delete, four when either Save commits it.
  struct Case {
    const char *name;
    std::function<void(TISSNCountryCodes &)> finish;
    int left;
  } cases[] = {
      {"Cancel",
       [](TISSNCountryCodes &dlg) {
         Scripted().AnswerMessage(mrYes); // exit without saving
         dlg.CancelButton->click();
         Scripted().ClearRequests();
       },
       5},
      {"Save", [](TISSNCountryCodes &dlg) { dlg.SaveButton->click(); }, 4},
      {"LC Save", [](TISSNCountryCodes &dlg) { dlg.SaveLCCountriesBtn->click(); }, 4},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    freshDatabaseWithUSUnused();
    open([&](TISSNCountryCodes &dlg) {
      click(dlg.Grid, 4); // US, with links of its own
      dlg.DeleteButton->click();
      EXPECT_EQ(column(dlg.Grid), QStringList({"BE", "CA", "FR", "GB"}));
      EXPECT_EQ(Rows(isoRows).size(), 5) << "the delete waits";
      c.finish(dlg);
    });
    EXPECT_EQ(Rows(isoRows).size(), c.left);
    EXPECT_FALSE(MainDM->MainSession->InTransaction());
  }

  // Runs on the database the last case left, where US is already gone: the grid holds BE, CA, FR
  // and GB, so row 3 is GB.
  open([&](TISSNCountryCodes &dlg) {
    select(dlg, 1); // CA, covered by an ISSN centre
    Scripted().AnswerMessage(mrOk);
    dlg.DeleteButton->click();
    select(dlg, 3);
    // Resetting the count right before arming the fault makes it hit the GB delete instead of
    // being used up by statements run earlier. InjectFault(0, 0) disarms it before the dialog goes
    // on to close.
    MainDM->MainSession->ResetExecutionCount();
    MainDM->MainSession->InjectFault(1, 1);
    Scripted().AnswerMessage(mrOk);
    dlg.DeleteButton->click();
    MainDM->MainSession->InjectFault(0, 0);
    EXPECT_EQ(Scripted().Messages(),
              QStringList({"The selected Country may not be deleted because it is in use by the system.",
                           "Database was not updated"}));
    EXPECT_EQ(column(dlg.Grid).size(), 4) << "both rows stay";
  });
}

// An acquisitions address names its country by the code alone: the country keeps its code and
// its row while an address names it and no other country has the code, whether the address was
// there when the dialog opened or was made while the delete waited for the save (which changed
// what the delete's check read: the save is refused as changed elsewhere).
TEST_F(ISSNCountryCodesTest, ACountryAnAddressNamesKeepsItsRowAndItsCode)
{
  const QString inUse = QStringLiteral("The selected Country may not be deleted because it is in use by the system.");
  const QString named = QStringLiteral("update ACQ_ADDRESS set COUNTRY_CODE = 'US' where LIBRARY_NAME = 'Old Bindery'");
  // The messages in told are in the order raised, and empty where the save goes through. The codes
  // are read in id order, so US (id 4) stands before BE (id 5) and the extra country, id 900,
  // comes last.
  struct Case {
    const char *name;
    bool namedMeanwhile;  // the address names US only once US was deleted or given its new code
    bool otherKeepsTheCode; // another country has the code US too
    std::function<void(TISSNCountryCodes &)> change;
    QStringList told;
    QStringList codes; // the countries' codes stored after
  };
  // Row 4 is the US with id 4 even when a second US is listed: what remains after that delete is
  // id 900, last among the expected codes.
  const auto deleteUS = [](TISSNCountryCodes &dlg) {
    select(dlg, 4);
    dlg.DeleteButton->click();
  };
  const auto recodeUS = [](TISSNCountryCodes &dlg) { dlg.SetCell(4, 0, "UZ"); };
  // A delete looks for addresses when it is clicked, so an address made afterwards is caught by
  // the save as a change elsewhere. A new code is checked at the save: in the "named meanwhile"
  // case no address named US when the cell was set, yet the in-use message comes.
  const Case cases[] = {
      {"delete", false, false, deleteUS, {inUse}, {"CA", "FR", "GB", "US", "BE"}},
      {"new code", false, false, recodeUS, {inUse}, {"CA", "FR", "GB", "US", "BE"}},
      {"delete, named meanwhile", true, false, deleteUS, {DialogText::ChangedElsewhere}, {"CA", "FR", "GB", "US", "BE"}},
      {"new code, named meanwhile", true, false, recodeUS, {inUse}, {"CA", "FR", "GB", "US", "BE"}},
      {"delete, another keeps the code", false, true, deleteUS, {}, {"CA", "FR", "GB", "BE", "US"}},
      {"new code, another keeps the code", false, true, recodeUS, {}, {"CA", "FR", "GB", "UZ", "BE", "US"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    freshDatabaseWithUSUnused();
    if (c.otherKeepsTheCode)
      exec("insert into ISO_COUNTRY_CODE (ISO_COUNTRY_ID, ISO_COUNTRY_CODE, ISO_COUNTRY_NAME, MODIFIED_BY, "
           "TIMESTAMP) values (900, 'US', 'United States (2)', 1, sysdate)");
    if (!c.namedMeanwhile)
      exec(named);
    Scripted().ClearRequests();
    open([&](TISSNCountryCodes &dlg) {
      // One standing answer serves the cases with a message and those without, since the messages
      // are compared after the save.
      Scripted().AnswerUnscriptedMessages([](const testsupport::Request &) { return mrOk; });
      c.change(dlg);
      if (c.namedMeanwhile) {
        // The delete's check ends once the program waits for events again.
        QCoreApplication::processEvents();
        exec(named);
      }
      // Save is clicked after a refused delete too; it must then add no second message.
      dlg.SaveButton->click();
      EXPECT_EQ(Scripted().Messages().join(u'|').toStdString(), c.told.join(u'|').toStdString());
      EXPECT_TRUE(dlg.IsModal());
    });
    EXPECT_EQ(Rows("select ISO_COUNTRY_CODE from ISO_COUNTRY_CODE order by ISO_COUNTRY_ID"), c.codes);
    // The address is never rewritten. Even when country 4 becomes UZ it keeps US, which the other
    // country still provides.
    EXPECT_EQ(Rows("select COUNTRY_CODE from ACQ_ADDRESS where LIBRARY_NAME = 'Old Bindery'"), QStringList({"US"}));
    EXPECT_FALSE(MainDM->MainSession->InTransaction());
  }

  // The LC Save commits the pending delete too: an address made meanwhile keeps the country.
  freshDatabaseWithUSUnused();
  Scripted().ClearRequests();
  open([&](TISSNCountryCodes &dlg) {
    Scripted().AnswerUnscriptedMessages([](const testsupport::Request &) { return mrOk; });
    deleteUS(dlg);
    QCoreApplication::processEvents();
    exec(named);
    // Focusing GB gives the LC Save a country whose links it can write, beside the pending delete
    // of US.
    click(dlg.Grid, 3);
    dlg.SaveLCCountriesBtn->click();
    EXPECT_EQ(Scripted().Messages(), QStringList({DialogText::ChangedElsewhere}));
    EXPECT_TRUE(dlg.IsModal());
    EXPECT_EQ(column(dlg.Grid), QStringList({"BE", "CA", "FR", "GB", "US"})) << "the deleted row is back";
  });
  EXPECT_EQ(Rows("select count(*) from ISO_COUNTRY_CODE where ISO_COUNTRY_CODE = 'US'"), QStringList({"1"}));
}

TEST_F(ISSNCountryCodesTest, ClickingACountrySelectsExactlyItsLinksAndLCSaveWritesThemAndCloses)
{
  open([&](TISSNCountryCodes &dlg) {
    click(dlg.Grid, 3); // GB
    EXPECT_TRUE(dlg.LCCountriesGroupBox->isEnabled());
    EXPECT_EQ(selected(dlg.LCCountryCodeTree), QStringList({"enk", "stk", "xxk"}));
    // CA's two links replace GB's three; nothing of the earlier selection is carried over.
    click(dlg.Grid, 1); // CA
    EXPECT_EQ(selected(dlg.LCCountryCodeTree), QStringList({"xxc", "quc"}));
    dlg.LCSelectAllBtn->click();
    EXPECT_EQ(dlg.LCCountryCodeTree->SelectedCount(), 9u);
    selectLC(dlg, {"be", "fr"});
    dlg.SaveLCCountriesBtn->click();
    EXPECT_FALSE(dlg.IsModal());
  });
  // CA (id 1) now has just be (1) and fr (4). GB's links 3, 7 and 8 are untouched although they
  // were shown on the way.
  EXPECT_EQ(Rows(linkRows), QStringList({"1|1", "1|4", "2|4", "3|3", "3|7", "3|8", "4|5", "4|9"}));
  EXPECT_EQ(Rows("select distinct MODIFIED_BY from ISO_LC_COUNTRY_LINK where ISO_COUNTRY_ID = 1"),
            QStringList({"1"}));

  // Without a focused country (a failed delete took the focus) the LC Save writes nothing and
  // closes.
  const QString before = testsupport::DatabaseContents(FPath);
  open([&](TISSNCountryCodes &dlg) {
    click(dlg.Grid, 1);
    Scripted().AnswerMessage(mrOk);
    dlg.DeleteButton->click();
    // The steps below depend on the refused delete having cleared the focus; with CA still focused
    // they would test an ordinary LC Save.
    ASSERT_EQ(dlg.Grid->FocusedNode(), nullptr);
    dlg.SaveLCCountriesBtn->click();
    EXPECT_FALSE(dlg.IsModal());
  });
  EXPECT_EQ(testsupport::DatabaseContents(FPath), before);
}

TEST_F(ISSNCountryCodesTest, EveryFailedSaveOfTheCountriesLeavesTheDatabaseAndTheDialogAsTheyWere)
{
  testsupport::SweepSaveFaults([&](testsupport::TFaultPoint &point) {
    // Each pass needs the same starting data, because a save that succeeds would change it for the
    // next one.
    freshDatabaseWithUSUnused();
    open([&](TISSNCountryCodes &dlg) {
      // One save carries an update, an insert and a delete, so the swept faults can fall between
      // them and a partly written set would show.
      dlg.SetCell(1, 1, "Kanada");
      dlg.AddButton->click();
      dlg.Grid->CancelEditNode();
      dlg.SetCell(5, 0, "DE");
      dlg.SetCell(5, 1, "Germany");
      select(dlg, 4);
      dlg.DeleteButton->click();
      testsupport::SaveUnderFault(point, FPath, [&] { dlg.SaveButton->click(); });
      Scripted().ClearRequests();
      // Number 0 is the pass without a fault. The grid is inspected only after a failure that was
      // told and whose error is not 3113.
      if (point.Number && point.ErrorCode != 3113 && point.Told) {
        // US returns to its place before the unsaved DE, which stays at the end.
        EXPECT_EQ(column(dlg.Grid), QStringList({"BE", "CA", "FR", "GB", "US", "DE"}))
            << "the deleted row is back";
        EXPECT_EQ(dlg.Row(1).Fields.value("ISO_COUNTRY_NAME").toString(), "Kanada");
      }
    });
  });
}

TEST_F(ISSNCountryCodesTest, EveryFailedLCSaveKeepsTheDialogOpenWithTheDeletedRowBack)
{
  testsupport::SweepSaveFaults([&](testsupport::TFaultPoint &point) {
    freshDatabaseWithUSUnused();
    open([&](TISSNCountryCodes &dlg) {
      select(dlg, 4);
      dlg.DeleteButton->click();
      // GB is clicked after the delete, so its links are the ones changed while the delete of US
      // is still pending.
      click(dlg.Grid, 3);
      selectLC(dlg, {"xxk", "be"});
      testsupport::SaveUnderFault(point, FPath, [&] { dlg.SaveLCCountriesBtn->click(); });
      Scripted().ClearRequests();
      if (point.Number && point.ErrorCode != 3113 && point.Told) {
        EXPECT_TRUE(dlg.IsModal());
        EXPECT_EQ(column(dlg.Grid), QStringList({"BE", "CA", "FR", "GB", "US"}));
        // Read in tree order, so be comes before xxk although it was named second. The user's
        // choice outlives the failed save.
        EXPECT_EQ(selected(dlg.LCCountryCodeTree), QStringList({"be", "xxk"}));
      }
    });
  });
}

} // namespace
