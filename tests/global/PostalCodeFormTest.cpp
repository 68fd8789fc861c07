/*
 * Drives the postal code grid, in which edits and added rows wait for Save while Delete writes to
 * the database at once. Cells are addressed by position: the seven demo rows open in code order as
 * rows 0 to 6, so an added row is row 7, and columns 0, 1, 2 and 4 are code, city, state and
 * country. Changed() holds the rows still to be written, and it has to follow the grid through
 * sorting, deleting and failed saves. Most checks therefore look both at the screen and at the
 * table.
 */
#include "global/PostalCodeForm.h"
#include "core/NodeKeys.h"
#include "tests/global/CountryListTest.h"
#include "tests/support/dialogs/ListDriver.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <QHeaderView>
#include <gtest/gtest.h>

namespace {

using testsupport::Scripted;
using testsupport::TListDriver;

// The two spaces after the exclamation mark are part of the text and are compared too.
const QString saveError = QStringLiteral("Error while Saving!  The database was not updated");
const QString allRows = QStringLiteral(
    "select POSTAL_CODE_ID, CODE, CITY, STATE, COUNTY, COUNTRY from POSTAL_CODE order by POSTAL_CODE_ID");

class PostalCodeFormTest : public TCountryListTest {
protected:
  void open(const std::function<void(TPostalCodeForm &)> &drive)
  {
    Open<TPostalCodeForm>(NodeKey::GlobalPostalCodes, drive);
  }

  // A click on the column's header.
  static void clickHeader(TPostalCodeForm &dlg, int column)
  {
    // A header is a scroll area, so the click has to go to its viewport, and the section's
    // position is asked for in the same coordinates.
    QHeaderView *header = dlg.PostalCodeTree->header();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
  }

  // Types the text into the cell's editor and ends the edit, as Enter does.
  static void edit(TPostalCodeForm &dlg, int row, int column, const QString &text)
  {
    // A failed assertion in a helper leaves only the helper: the test is marked as failed but goes
    // on.
    ASSERT_TRUE(TListDriver(dlg.PostalCodeTree).Type(row, column, text));
  }

  static void select(TPostalCodeForm &dlg, std::initializer_list<int> rows)
  {
    TListDriver(dlg.PostalCodeTree).Select(rows);
  }

  void openFresh(const std::function<void(TPostalCodeForm &)> &drive)
  {
    reconnectToFreshDatabase();
    open(drive);
  }

  // Ten more postal codes, 00 to 09 in Springfield.
  void insertMany()
  {
    // The ids run from 100 to 109. The number is padded to two digits, so the codes sort as text
    // from 00 to 09, with 02108 and 02139 falling between 02 and 03.
    for (int i = 0; i < 10; ++i)
      exec(QStringLiteral(
               "insert into POSTAL_CODE (POSTAL_CODE_ID, CODE, CITY) values (%1, '%2', 'Springfield')")
               .arg(100 + i)
               .arg(i, 2, 10, QLatin1Char('0')));
  }
};

TEST_F(PostalCodeFormTest, OpensInCodeOrderAndSortsByTheClickedHeader)
{
  open([&](TPostalCodeForm &dlg) {
    EXPECT_EQ(dlg.Caption(), "Postal Codes");
    // The codes are sorted as text, not as numbers, so 1000 comes before 10001 and after 02139.
    EXPECT_EQ(column(dlg.PostalCodeTree),
              QStringList({"02108", "02139", "1000", "10001", "60601", "75001", "K1A 0B1"}));
    EXPECT_FALSE(dlg.DeleteButton->isEnabled()) << "nothing selected";
    clickHeader(dlg, 1);
    EXPECT_EQ(column(dlg.PostalCodeTree, 1),
              QStringList({"Boston", "Brussels", "Cambridge", "Chicago", "New York", "Ottawa", "Paris"}));
    // A second click on the same header reverses the order. A click on another header, as on
    // column 4 below, starts ascending again.
    clickHeader(dlg, 1);
    EXPECT_EQ(column(dlg.PostalCodeTree, 1),
              QStringList({"Paris", "Ottawa", "New York", "Chicago", "Cambridge", "Brussels", "Boston"}));
    EXPECT_TRUE(dlg.Descending());
    clickHeader(dlg, 4);
    EXPECT_EQ(dlg.SortColumn(), 4);
    EXPECT_FALSE(dlg.Descending());
    const QStringList countries = column(dlg.PostalCodeTree, 4);
    EXPECT_EQ(countries, QStringList({"Belgium", "Canada", "France", "USA", "USA", "USA", ""}))
        << "no country sorts last";
  });
}

TEST_F(PostalCodeFormTest, AnAddedRowIsSavedOnceWithEmptyColumnsAsNullAndTheDialogCloses)
{
  int id = 0;
  open([&](TPostalCodeForm &dlg) {
    dlg.AddButton->click();
    ASSERT_EQ(dlg.Count(), 8);
    // The id is already given when the row is added, so it can be noted here and used to find the
    // row after the dialog has closed.
    id = dlg.PostalCodes->Row(7).Fields.value("POSTAL_CODE_ID").toInt();
    EXPECT_TRUE(dlg.PostalCodeTree->IsEditing()) << "the new code is open for typing";
    edit(dlg, 7, 0, "H2X 1Y4");
    edit(dlg, 7, 1, "Montreal");
    edit(dlg, 7, 1, "Montréal");
    EXPECT_EQ(dlg.Changed().size(), 1u) << "a row edited twice is written once";
    dlg.AddButton->click(); // never edited (its editor ended by Save): never saved
    dlg.SaveButton->click();
    EXPECT_FALSE(dlg.IsModal());
  });
  // Seven demo rows and the one that was edited. The second added row is not among them.
  EXPECT_EQ(Rows(allRows).size(), 8);
  EXPECT_TRUE(Rows(allRows).contains(QStringLiteral("%1|H2X 1Y4|Montréal|NULL|NULL|NULL").arg(id)));

  open([&](TPostalCodeForm &dlg) {
    const int row = column(dlg.PostalCodeTree).indexOf("H2X 1Y4");
    EXPECT_EQ(dlg.PostalCodeTree->GetText(nthNode(dlg.PostalCodeTree, row), 2), "") << "a NULL state";
    // A state that is typed and then emptied again has to be stored as NULL, as it was before.
    edit(dlg, row, 2, "QC");
    edit(dlg, row, 2, "");
    dlg.SaveButton->click();
  });
  EXPECT_TRUE(Rows(allRows).contains(QStringLiteral("%1|H2X 1Y4|Montréal|NULL|NULL|NULL").arg(id)));
}

TEST_F(PostalCodeFormTest, DeletedRowsGoAtOnceEvenWhenEditedAndTheOthersShowOnce)
{
  insertMany();
  open([&](TPostalCodeForm &dlg) {
    QStringList codes = column(dlg.PostalCodeTree);
    ASSERT_EQ(codes.size(), 17);
    // Leaves an unsaved edit on a row that is then deleted, so Delete has to drop the edit as
    // well.
    edit(dlg, 0, 1, "Springfield East");
    // The first row, one in the middle and the last: codes 00, 03 and K1A 0B1.
    select(dlg, {0, 5, 16});
    EXPECT_TRUE(dlg.DeleteButton->isEnabled());
    dlg.DeleteButton->click();
    // Removed from the highest index down, so that a removal does not shift the rows still to be
    // removed.
    for (int row : {16, 5, 0})
      codes.removeAt(row);
    // 17 rows less 3 leave 14, so row 13 is the last one. Scrolling there brings the end of the
    // list into view before it is compared.
    dlg.PostalCodeTree->ScrollIntoView(nthNode(dlg.PostalCodeTree, 13), false);
    EXPECT_EQ(column(dlg.PostalCodeTree), codes) << "every other postal code once, none blank";
    EXPECT_EQ(Rows("select CODE from POSTAL_CODE order by CODE"), codes) << "written before any Save";
    // If the deleted row were still listed as changed, Save would try to write a row that is gone.
    EXPECT_TRUE(dlg.Changed().empty());
    dlg.SaveButton->click();
  });
  EXPECT_EQ(Rows("select count(*) from POSTAL_CODE where CITY = 'Springfield East'"), QStringList({"0"}));
}

TEST_F(PostalCodeFormTest, UnsavedEditsStayOnScreenThroughASortAndAreSaved)
{
  open([&](TPostalCodeForm &dlg) {
    edit(dlg, 0, 1, "Zurich"); // 02108 Boston
    dlg.AddButton->click();
    // Row 7 is the added row, behind the seven that were read.
    edit(dlg, 7, 0, "8001");
    edit(dlg, 7, 1, "Aarau");
    clickHeader(dlg, 1);
    const QStringList cities = column(dlg.PostalCodeTree, 1);
    EXPECT_TRUE(cities.contains("Zurich"));
    EXPECT_FALSE(cities.contains("Boston"));
    // By name Aarau would come first, so its place at the end shows that an added row is not
    // sorted in among the others.
    EXPECT_EQ(cities.last(), "Aarau") << "the added row stays, after the rows read";
    dlg.SaveButton->click();
    EXPECT_FALSE(dlg.IsModal());
  });
  EXPECT_EQ(Rows("select CITY from POSTAL_CODE where CODE in ('02108', '8001') order by CODE"),
            QStringList({"Zurich", "Aarau"}));
}

// A refused save names the row and the field that is wrong after the dialog's own words.
TEST_F(PostalCodeFormTest, ASaveRefusedForAnEmptyFieldNamesItsRowAndField)
{
  // Each case gives the column left empty. The message counts rows from 1, so the added row 7 is
  // called Row 8.
  const struct {
    int column;
    QString told;
  } cases[] = {{0, saveError + "\n\nRow 8, Code: a value is required."},
               {1, saveError + "\n\nRow 8, City: a value is required."}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.column);
    open([&](TPostalCodeForm &dlg) {
      dlg.AddButton->click();
      // Fills the other one of the first two columns: for column 0 the city, for column 1 the
      // code.
      edit(dlg, 7, 1 - c.column, "Filled");
      edit(dlg, 7, 2, "QC");
      Scripted().AnswerMessage(mrOk);
      dlg.SaveButton->click();
      EXPECT_EQ(Scripted().Messages(), QStringList({c.told}));
      EXPECT_TRUE(dlg.IsModal());
    });
    // Messages are collected across dialogs, so without this the second case would also find the
    // message of the first.
    Scripted().ClearRequests();
  }
  // Neither refused row may have reached the table.
  EXPECT_EQ(Rows(allRows).size(), 7);
}

TEST_F(PostalCodeFormTest, EveryFailedSaveLeavesTheDatabaseAsItWasAndTheEditsOnScreen)
{
  testsupport::SweepListSave<TPostalCodeForm>(
      FPath, {.OpenFresh = [&](const std::function<void(TPostalCodeForm &)> &drive) { openFresh(drive); },
              .Edit =
                  [](TPostalCodeForm &dlg) {
                    // One changed row and one added row make the two entries that Changed() must
                    // still hold after a failed save.
                    edit(dlg, 0, 1, "Boston Center");
                    dlg.AddButton->click();
                    edit(dlg, 7, 0, "H2X 1Y4");
                    edit(dlg, 7, 1, "Montreal");
                  },
              .Save = [](TPostalCodeForm &dlg) { dlg.SaveButton->click(); },
              .After =
                  [](TPostalCodeForm &dlg, const testsupport::TFaultPoint &point) {
                    // In the pass without a fault the save succeeds, and there is nothing left to
                    // compare on screen.
                    if (!point.Number)
                      return;
                    // A lost connection is told in the shared words.
                    if (point.ErrorCode != 3113) {
                      EXPECT_EQ(Scripted().Messages(), QStringList({saveError}));
                    }
                    EXPECT_TRUE(dlg.IsModal());
                    EXPECT_EQ(dlg.Changed().size(), 2u);
                    EXPECT_EQ(column(dlg.PostalCodeTree, 1).mid(0, 1), QStringList({"Boston Center"}));
                  }});
}

TEST_F(PostalCodeFormTest, EveryFailedDeleteKeepsTheRowsInTheDatabaseAndOnScreen)
{
  // Declared outside the callbacks because Edit fills it and After compares with it.
  QStringList codes;
  testsupport::SweepListSave<TPostalCodeForm>(
      FPath, {.OpenFresh = [&](const std::function<void(TPostalCodeForm &)> &drive) { openFresh(drive); },
              .Edit =
                  [&](TPostalCodeForm &dlg) {
                    codes = column(dlg.PostalCodeTree);
                    // Row 2 is edited and then also selected for deletion, so a failed delete has
                    // to bring back the row together with its unsaved city.
                    edit(dlg, 2, 1, "Bruxelles");
                    select(dlg, {1, 2, 6});
                  },
              .Save = [](TPostalCodeForm &dlg) { dlg.DeleteButton->click(); },
              .Told = {saveError},
              .After =
                  [&](TPostalCodeForm &dlg, const testsupport::TFaultPoint &point) {
                    if (point.Number) {
                      EXPECT_EQ(column(dlg.PostalCodeTree), codes);
                      EXPECT_EQ(column(dlg.PostalCodeTree, 1)[2], "Bruxelles");
                      EXPECT_EQ(dlg.Changed().size(), 1u) << "the edit is still to be saved";
                    } else {
                      // Seven rows less the three deleted.
                      EXPECT_EQ(dlg.Count(), 4);
                    }
                  }});
}

} // namespace
