/*
 * Drives the dialog through its own controls against a test database, then compares the stored
 * rows with what the user did. A test changes rows with exec where it needs to, hands open() a
 * callback that works the dialog, and reads both tables back through options() and patrons(). The
 * expected values start from the seeded rows: options 1|20000|2 and patrons 6001 and 6002 for
 * institution 1. Message boxes go through one shared script, so an answer is queued before the
 * click that raises the box, and the record is cleared before the next count of messages.
 */
#include "patrons/ILLOptions.h"
#include "components/DruxComboBox.h"
#include "core/DialogTexts.h"
#include "core/NodeKeys.h"
#include "platform/oracle/Session.h"
#include "platform/ui/Components.h"
#include "tests/patrons/PatronsDialogTest.h"
#include "tests/support/Printers.h"
#include "tests/support/dialogs/ListDriver.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <QLineEdit>
#include <QListWidget>

namespace {

using testsupport::Scripted;

const QString notFound = QStringLiteral("The primary patron barcode could not be located in the database.");

class ILLOptionsTest : public TPatronsDialogTest {
protected:
  // The callback does the user's part while the form is open. Checks on the tables stand after
  // this call, so they read what the finished dialog left behind.
  void open(const std::function<void(TILLOptionsForm &)> &drive)
  {
    Open<TILLOptionsForm>(NodeKey::CircILLOptions, drive);
  }
  // "institution|location|item class".
  QStringList options() const
  {
    // Sorting by institution alone fixes the order as long as an institution has one row.
    return Rows("select INSTITUTION_ID, LOCATION_ID, ITEM_CLASS_ID from INTERLIBRARY_LOAN order by 1");
  }
  // "institution|patron".
  QStringList patrons() const
  {
    // Sorted by both columns, so the expected lists don't depend on the order in which Save or a
    // test inserted the rows.
    return Rows("select INSTITUTION_ID, PATRON_ID from INTERLIBRARY_LOAN_PATRON order by 1, 2");
  }
  // Lines come in the order shown, so a comparison checks the order of the barcodes as well as
  // their presence.
  static QStringList listed(TILLOptionsForm &dlg)
  {
    QStringList lines;
    for (int row = 0; row < dlg.PatronBarcodeListBox->count(); ++row)
      lines << dlg.PatronBarcodeListBox->item(row)->text();
    return lines;
  }
  // The text goes into the field as given, blanks included, because trimming is the dialog's work.
  // Where a refusal is expected, its answer has to be queued before this call.
  static void add(TILLOptionsForm &dlg, const QString &barcode)
  {
    dlg.PatronBarcodeEdit->setText(barcode);
    dlg.AddButton->click();
  }
};

TEST_F(ILLOptionsTest, OpensFromItsNodeWithTheInstitutionsOptionsAndSavesThemUnchanged)
{
  open([](TILLOptionsForm &dlg) {
    EXPECT_EQ(dlg.windowTitle(), "ILL Options");
    EXPECT_EQ(dlg.ItemClassComboBox->currentText(), "Reference");
    EXPECT_EQ(dlg.LocationComboBox->currentText(), "North Branch");
    EXPECT_TRUE(dlg.ItemClassComboBox->AutoSizeDropDown());
    EXPECT_TRUE(dlg.LocationComboBox->AutoSizeDropDown());
    EXPECT_EQ(listed(dlg), QStringList({"29000000600017", "29000000600025"})) << "no disabled barcode";
    // Save is enabled although nothing was edited, and an unchanged save must leave both tables as
    // they were.
    EXPECT_TRUE(dlg.SaveButton->isEnabled());
    dlg.SaveButton->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  EXPECT_EQ(options(), QStringList({"1|20000|2"}));
  EXPECT_EQ(patrons(), QStringList({"1|6001", "1|6002"}));
  // A transaction still open here would mean that the save neither committed nor rolled back.
  EXPECT_FALSE(MainDM->MainSession->InTransaction());
}

// Another workstation changes the options, takes a patron away or adds one while the dialog is
// open: Save writes nothing and tells it, the dialog shows the options as stored, and the next Save
// of the user's change keeps the other workstation's.
TEST_F(ILLOptionsTest, OptionsChangedElsewhereStopTheSaveAndTheDialogShowsThemAsStored)
{
  // In the second case 6002 is deleted elsewhere, so the reloaded list holds one line, and
  // removing it leaves no patrons. In the third, 6004 is stored but adds no line to the list;
  // after the user removes 6001, both 6002 and 6004 must remain.
  const struct {
    const char *elsewhere;
    QString location;   // shown after the refusal
    QStringList listed; // shown after the refusal
    QStringList options;
    QStringList patrons; // after the next Save
  } cases[] = {
      {"update INTERLIBRARY_LOAN set LOCATION_ID = 10000 where INSTITUTION_ID = 1",
       "Central Library",
       {"29000000600017", "29000000600025"},
       {"1|10000|2"},
       {"1|6002"}},
      {"delete from INTERLIBRARY_LOAN_PATRON where INSTITUTION_ID = 1 and PATRON_ID = 6002",
       "North Branch",
       {"29000000600017"},
       {"1|20000|2"},
       {}},
      {"insert into INTERLIBRARY_LOAN_PATRON (INSTITUTION_ID, PATRON_ID) values (1, 6004)",
       "North Branch",
       {"29000000600017", "29000000600025"},
       {"1|20000|2"},
       {"1|6002", "1|6004"}},
  };
  // The user's change: the first patron leaves the list.
  const auto removeFirst = [](TILLOptionsForm &dlg) {
    // Remove takes every selected line, so a line that was already selected would go along with
    // the first one and spoil the expected rows.
    dlg.PatronBarcodeListBox->clearSelection();
    dlg.PatronBarcodeListBox->item(0)->setSelected(true);
    dlg.RemoveButton->click();
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.elsewhere);
    // The case before ended with a successful save, so the seeded rows have to be brought back.
    reconnectToFreshDatabase();
    open([&](TILLOptionsForm &dlg) {
      removeFirst(dlg);
      // Runs after the dialog has loaded its data, which makes the copy it holds out of date.
      exec(c.elsewhere);
      testsupport::ExpectChangedElsewhereRefusal(FPath, dlg.SaveButton);
      // The callback works on with the form from here, so a closed dialog ends it at once.
      ASSERT_TRUE(dlg.isVisible());
      EXPECT_EQ(dlg.LocationComboBox->currentText(), c.location);
      EXPECT_EQ(listed(dlg), c.listed);
      Scripted().ClearRequests();
      // The refusal reloaded the list and dropped the user's removal with it, so the removal is
      // made a second time.
      removeFirst(dlg);
      dlg.SaveButton->click();
      EXPECT_EQ(Scripted().Messages(), QStringList()) << "the next save goes through";
      EXPECT_FALSE(dlg.isVisible());
    });
    EXPECT_EQ(options(), c.options);
    EXPECT_EQ(patrons(), c.patrons) << "the other workstation's change stays";
    Scripted().ClearRequests();
  }
}

TEST_F(ILLOptionsTest, ASaveKeepsTheIllPatronsItCannotListAndRemovesOnlyWhatTheUserRemoved)
{
  // 6003's only primary barcode is disabled; 6004 has none in the institution; 6005 has one in
  // another institution only. None of them can be listed.
  exec("update PATRON_BARCODE set DISABLED_REASON = 2 where PATRON_ID = 6003 and TYPE = 1");
  exec("insert into PATRON_BARCODE (PATRON_ID, BARCODE, TYPE, INSTITUTION_ID) values (6005, "
       "'29000000600058', 1, 2)");
  for (const int patron : {6003, 6004, 6005})
    exec(QStringLiteral("insert into INTERLIBRARY_LOAN_PATRON (INSTITUTION_ID, PATRON_ID) values (1, %1)")
             .arg(patron));
  // Five patrons, 6001 to 6005, of which the dialog can show two.
  const QStringList stored = patrons();
  open([](TILLOptionsForm &dlg) {
    EXPECT_EQ(listed(dlg), QStringList({"29000000600017", "29000000600025"}));
    dlg.SaveButton->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  // Fails if Save rebuilds the table from the visible lines, since 6003, 6004 and 6005 would then
  // be lost.
  EXPECT_EQ(patrons(), stored) << "an unchanged save";
  open([](TILLOptionsForm &dlg) {
    // The second line, 29000000600025, belongs to patron 6002.
    dlg.PatronBarcodeListBox->item(1)->setSelected(true);
    dlg.RemoveButton->click();
    dlg.SaveButton->click();
  });
  EXPECT_EQ(patrons(), QStringList({"1|6001", "1|6003", "1|6004", "1|6005"})) << "only 6002 was removed";
}

TEST_F(ILLOptionsTest, WithoutARowOpensWithTheFirstItemClassAndLocationAndSavesThatPair)
{
  exec("delete from INTERLIBRARY_LOAN");
  // Filled inside the callback, because the ids behind the first entries are known from the combo
  // boxes alone, and read after the dialog is gone.
  QString first;
  open([&](TILLOptionsForm &dlg) {
    EXPECT_EQ(dlg.ItemClassComboBox->currentIndex(), 0);
    EXPECT_EQ(dlg.LocationComboBox->currentIndex(), 0);
    // Location comes before item class, matching the column order of options().
    first = QStringLiteral("1|%1|%2")
                .arg(dlg.LocationComboBox->itemData(0).toInt())
                .arg(dlg.ItemClassComboBox->itemData(0).toInt());
    dlg.SaveButton->click();
  });
  EXPECT_EQ(options(), QStringList({first}));
}

TEST_F(ILLOptionsTest, WithoutAnItemClassThereIsNothingToSave)
{
  // Takes the item classes away from the institution, so the combo box has no entry and Qt reports
  // index -1.
  exec("update ITEM_CLASS set INSTITUTION_ID = NULL");
  open([&](TILLOptionsForm &dlg) {
    EXPECT_EQ(dlg.ItemClassComboBox->currentIndex(), -1);
    EXPECT_FALSE(dlg.SaveButton->isEnabled());
  });
  // The stored row keeps item class 2 although the dialog had no class to show for it.
  EXPECT_EQ(options(), QStringList({"1|20000|2"}));
}

TEST_F(ILLOptionsTest, AddTakesAPrimaryBarcodeOfTheInstitutionOncePerPatron)
{
  exec("insert into INSTITUTION (INSTITUTION_ID, INSTITUTION_SYMBOL, INSTITUTION_NAME, HIDDEN) "
       "values (2, 'QDN', 'Quarnell Demo North', 0)");
  exec("insert into PATRON_BARCODE (PATRON_ID, BARCODE, TYPE, INSTITUTION_ID) values (7001, "
       "'39000000700012', 1, 2)");
  // Gives the listed patron 6002 a second primary barcode, which must not produce a second line.
  exec("insert into PATRON_BARCODE (PATRON_ID, BARCODE, TYPE, INSTITUTION_ID) values (6002, "
       "'29000000600058', 1, 1)");
  // With both flags false the barcode is valid but its patron is already listed: nothing is added
  // and no message appears.
  struct TCase {
    const char *typed;
    const char *why;
    bool added;
    bool refused;
  };
  const TCase cases[] = {
      {"  29000000600033 ", "a new patron, trimmed", true, false},
      {"29000000600033", "the same barcode again", false, false},
      {"29000000600058", "a second primary barcode of a listed patron", false, false},
      {"29000000600041", "not a primary barcode", false, true},
      {"29000000600009", "a disabled primary barcode", false, true},
      {"39000000700012", "a primary barcode of another institution", false, true},
      {"", "nothing typed", false, true},
  };
  open([&](TILLOptionsForm &dlg) {
    EXPECT_EQ(listed(dlg).size(), 2) << "a patron with two primary barcodes is listed once";
    for (const TCase &c : cases) {
      SCOPED_TRACE(c.why);
      // Taken anew for each case, because the first one lengthens the list from two lines to
      // three.
      const QStringList before = listed(dlg);
      if (c.refused)
        Scripted().AnswerMessage(mrOk);
      add(dlg, QString::fromLatin1(c.typed));
      EXPECT_EQ(Scripted().Messages(), c.refused ? QStringList({notFound}) : QStringList());
      if (c.refused) {
        EXPECT_EQ(Scripted().Requests(testsupport::Request::Message).at(0).type, mtError);
      }
      Scripted().ClearRequests();
      EXPECT_EQ(listed(dlg),
                c.added ? before + QStringList({QString::fromLatin1(c.typed).trimmed()}) : before);
      // The field is emptied after a successful add alone. Otherwise the text stays exactly as
      // typed, so the user can correct it.
      EXPECT_EQ(dlg.PatronBarcodeEdit->text(), c.added ? QString() : QString::fromLatin1(c.typed));
    }
    dlg.SaveButton->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  // What is stored is the patron, not the barcode: 29000000600033 arrives as 6003.
  EXPECT_EQ(patrons(), QStringList({"1|6001", "1|6002", "1|6003"}));
}

TEST_F(ILLOptionsTest, RemoveTakesTheSelectedLinesAndAnEmptyListDeletesTheInstitutionsPatrons)
{
  // A row of another institution, which must survive when the list of institution 1 is emptied.
  exec("insert into INTERLIBRARY_LOAN_PATRON (INSTITUTION_ID, PATRON_ID) values (2, 7001)");
  open([&](TILLOptionsForm &dlg) {
    add(dlg, "29000000600033");
    dlg.PatronBarcodeListBox->item(0)->setSelected(true);
    dlg.PatronBarcodeListBox->item(2)->setSelected(true);
    dlg.RemoveButton->click();
    EXPECT_EQ(listed(dlg), QStringList({"29000000600025"}));
    // The remaining barcode has moved up to index 0.
    dlg.PatronBarcodeListBox->item(0)->setSelected(true);
    dlg.RemoveButton->click();
    EXPECT_EQ(listed(dlg), QStringList());
    dlg.SaveButton->click();
  });
  EXPECT_EQ(patrons(), QStringList({"2|7001"}));
}

TEST_F(ILLOptionsTest, CancelWritesNothing)
{
  open([&](TILLOptionsForm &dlg) {
    dlg.LocationComboBox->setCurrentIndex(0);
    add(dlg, "29000000600033");
    // Edits are pending, yet no answer is queued for a question before closing.
    dlg.CancelButton->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  EXPECT_EQ(options(), QStringList({"1|20000|2"}));
  EXPECT_EQ(patrons(), QStringList({"1|6001", "1|6002"}));
}

TEST_F(ILLOptionsTest, EverySaveFailureIsUndoneToldAndKeepsTheDialogOpen)
{
  // The sweep gets the dialog's steps as callbacks: open on a fresh database, edit, save, and
  // check the outcome at a fault point. The fresh database keeps the rows of one run out of the
  // next.
  testsupport::SweepListSave<TILLOptionsForm>(
      FPath,
      {.OpenFresh =
           [&](const std::function<void(TILLOptionsForm &)> &drive) {
             reconnectToFreshDatabase();
             open(drive);
           },
       .Edit =
           [](TILLOptionsForm &dlg) {
             // Touches both halves of the form, the options and the patron list, so that the save
             // has work for both.
             dlg.ItemClassComboBox->setCurrentIndex(0);
             add(dlg, "29000000600033");
           },
       .Save = [](TILLOptionsForm &dlg) { dlg.SaveButton->click(); },
       .After =
           [](TILLOptionsForm &dlg, const testsupport::TFaultPoint &point) {
             // A point numbered 0 is left out of the failure checks.
             if (!point.Number)
               return;
             EXPECT_EQ(Scripted().Messages(), QStringList({"Database was not updated"}));
             EXPECT_TRUE(dlg.isVisible());
             // The unsaved third barcode is still listed. A failed save keeps the user's edits,
             // unlike the refusal after a change elsewhere, which reloads the list.
             EXPECT_EQ(listed(dlg), QStringList({"29000000600017", "29000000600025", "29000000600033"}));
           }});
}

} // namespace
