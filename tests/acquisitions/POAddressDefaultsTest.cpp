/*
 * Drives the dialog for ship-to address defaults against the demo database: the grid has a row for
 * each order type, an address is picked from a drop-down in the second column, and Save turns the
 * picks into rows of ACQ_ADDRESS_DEFAULT. Where the demo data does not suit, a test changes it
 * with SQL before the dialog opens. The form is worked inside the callback given to open(), and
 * the table is compared through defaults() after it. Answers to message boxes are queued before
 * the click that raises them.
 */
#include "acquisitions/POAddressDefaultsDefinitions.h"
#include "acquisitions/POTypes.h"
#include "components/DruxCurrencyEdit.h"
#include "components/EditLinks.h"
#include "core/ListPane.h"
#include "core/MainDataModule.h"
#include "core/NodeKeys.h"
#include "platform/oracle/Session.h"
#include "platform/ui/VirtualTree.h"
#include "tests/foundation/TranslationFixture.h"
#include "tests/support/dialogs/DemoMainWindow.h"
#include "tests/support/dialogs/ListDriver.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QListWidget>
#include <gtest/gtest.h>

namespace {

using testsupport::Scripted;
using testsupport::TListDriver;

const QString alertText =
    QStringLiteral("Address defaults cannot be saved unless the Allow ordering for multiple locations option "
                   "has been set in the Acquisitions Basic Options parameter.");
// The grid's row order under English names. The stored type numbers follow another order (0 is
// Monograph, 1 Serial, 2 Standing Order), so most edits find their row through rowOf() instead of
// a fixed index.
const QStringList sortedTypes = {"Monograph",     "Monographic Set", "Multi-volume Set",
                                 "Planned Order", "Serial",          "Standing Order"};
// Each entry is type|institution|address as defaults() gives it: 9001 is Central Library
// Receiving, 9002 North Branch, 9003 the address no longer valid. The row 0|2|9004 belongs to
// institution 2 and has to outlive the saves made for institution 1.
const QStringList demoDefaults = {"0|1|9001", "0|2|9004", "1|1|9002", "2|1|9003"};

// The demo institution ships monographs to the central library and serials to the north branch;
// its standing orders name the old bindery, no longer valid for use. It orders for several
// locations (toggle 161).
class POAddressDefaultsTest : public TDemoMainWindowTest {
protected:
  void SetUp() override { connectAdmin(); }

  // A failed ASSERT inside drive leaves only that lambda, so the checks a test makes after open()
  // are still reached.
  void open(const std::function<void(TPOAddressDefaultDefinitions &)> &drive)
  {
    Open<TPOAddressDefaultDefinitions>(NodeKey::AcqPOAddressDefaults, NodeKey::AcqPOAddressDefaults, drive);
  }

  // Reads the rows of both institutions, so a save that touched the other one's default would show
  // up. The fixed order lets a test compare the table as one list.
  QStringList defaults() const
  {
    return Rows(
        "select ORDER_TYPE, INSTITUTION_ID, INTERNAL_LIBRARY_ID from ACQ_ADDRESS_DEFAULT order by 1, 2");
  }

  // Picks the address in the row's drop-down; answers the names it offered.
  static QStringList choose(TPOAddressDefaultDefinitions &form, int row, const QString &address)
  {
    // Column 1 holds the address. A refused editor is answered with a text that no expected list
    // contains, so a caller comparing the offered names fails with a readable reason.
    if (!form.POAddressDefaultTree->EditNode(TListDriver(form.POAddressDefaultTree).Node(row), 1))
      return {"no editor"};
    const auto combo = std::dynamic_pointer_cast<TComboEditLink>(form.POAddressDefaultTree->EditLink());
    if (!combo)
      return {"no drop-down"};
    const QStringList items = combo->GetItems();
    // The position in the offered names is also the combo's index. Of two equal names indexOf
    // finds the first, and a name not offered gives -1, which leaves the combo without a choice.
    combo->Combo()->setCurrentIndex(int(items.indexOf(address)));
    form.POAddressDefaultTree->EndEditNode();
    return items;
  }

  // Gives -1 when no row shows that type name; the name must be the one shown in the current
  // language.
  static int rowOf(TPOAddressDefaultDefinitions &form, const QString &type)
  {
    return int(TListDriver(form.POAddressDefaultTree).Column(0).indexOf(type));
  }
};

TEST_F(POAddressDefaultsTest, TheNodeShowsTheSixTypesSortedByNameWithTheirAddresses)
{
  ASSERT_NE(POTypesModule, nullptr) << "made when the subsystem registers";
  open([&](TPOAddressDefaultDefinitions &form) {
    EXPECT_EQ(form.Caption(), "Ship To Address Defaults");
    const TListDriver grid(form.POAddressDefaultTree);
    EXPECT_EQ(grid.Column(0), sortedTypes);
    EXPECT_EQ(grid.Column(1), QStringList({"Central Library Receiving", "No Default", "No Default",
                                           "No Default", "North Branch", ""}))
        << "an address no longer valid for use shows nothing";
    EXPECT_FALSE(form.POAddressDefaultTree->EditNode(grid.Node(0), 0)) << "the type is not edited";
    // The two valid addresses are offered, then No Default; the address behind the Standing Order
    // row is not among them. The pick also leaves an unsaved change, which is why Cancel asks
    // below.
    EXPECT_EQ(choose(form, 0, "North Branch"),
              QStringList({"Central Library Receiving", "North Branch", "No Default"}));
    Scripted().AnswerMessage(mrYes); // exit without saving
    form.CancelBtn->click();
  });
  EXPECT_EQ(defaults(), demoDefaults);
}

TEST_F(POAddressDefaultsTest, TheTypesAreNamedAndSortedInTheCurrentLanguage)
{
  // English again whatever happens below.
  struct TEnglishAgain {
    // Being a destructor, this also runs when an assertion ends the test early. The aliases go
    // first, so that the reopened translations no longer lead to the German file.
    ~TEnglishAgain()
    {
      translationtest::removeAliases();
      translationtest::reopen();
    }
  } english;
  // Only two type names and No Default get a German text. The other types keep their English
  // names, so the sort has to order a mixture.
  translationtest::writeTranslationFile(
      "po-types.db",
      {{"POTypesModule", "POTypeSerial", "Caption", "Serial", "Abonnement", "Serial", 1},
       {"POTypesModule", "POTypeMonograph", "Caption", "Monograph", "Monographie", "Monograph", 2},
       {"POAddressDefaultDefinitions", "NoDefault", "Caption", "No Default", "Keine Vorgabe", "No Default",
        3}},
      {});
  translationtest::writeAliases("SelvarLanguage=po-types.db\n");
  translationtest::reopen().SetLanguage("German");
  open([&](TPOAddressDefaultDefinitions &form) {
    const TListDriver grid(form.POAddressDefaultTree);
    // Serial moves from fifth place to first as Abonnement. Monographic Set stands before
    // Monographie because, after the common "Monographi", c sorts before e.
    EXPECT_EQ(grid.Column(0), QStringList({"Abonnement", "Monographic Set", "Monographie", "Multi-volume Set",
                                           "Planned Order", "Standing Order"}));
    EXPECT_EQ(grid.Column(1), QStringList({"North Branch", "Keine Vorgabe", "Central Library Receiving",
                                           "Keine Vorgabe", "Keine Vorgabe", ""}));
    form.CancelBtn->click();
  });
}

TEST_F(POAddressDefaultsTest, AChosenAddressIsWrittenNoDefaultDeletesAndAnUneditedDefaultStays)
{
  open([&](TPOAddressDefaultDefinitions &form) {
    choose(form, rowOf(form, "Monograph"), "No Default");
    choose(form, rowOf(form, "Planned Order"), "North Branch");
    choose(form, rowOf(form, "Serial"), "Central Library Receiving");
    EXPECT_EQ(TListDriver(form.POAddressDefaultTree).Column(1),
              QStringList({"No Default", "No Default", "No Default", "North Branch",
                           "Central Library Receiving", ""}));
    form.SaveBtn->click();
    EXPECT_FALSE(form.isVisible());
  });
  // Monograph loses its row 0|1, Serial changes from 9002 to 9001, and Planned Order gains the new
  // row 4|1|9002. Standing Order was not edited, so 9003 remains although the grid shows it blank.
  EXPECT_EQ(defaults(), QStringList({"0|2|9004", "1|1|9001", "2|1|9003", "4|1|9002"}))
      << "the other institution's row and the invalid address stay";
}

// A default another program stored without an address shows none and is written back so, which the
// save of the other defaults no longer fails on; "No Default" chosen for it deletes it.
TEST_F(POAddressDefaultsTest, ADefaultWithoutAnAddressIsKeptAsStored)
{
  exec("insert into ACQ_ADDRESS_DEFAULT (ORDER_TYPE, INSTITUTION_ID, INTERNAL_LIBRARY_ID) values (4, 1, "
       "null)");
  open([&](TPOAddressDefaultDefinitions &form) {
    // The empty text sets a stored row without an address apart from No Default, which stands for
    // no row at all.
    EXPECT_EQ(TListDriver(form.POAddressDefaultTree).Column(1),
              QStringList({"Central Library Receiving", "No Default", "No Default", "", "North Branch", ""}));
    choose(form, rowOf(form, "Monographic Set"), "North Branch");
    form.SaveBtn->click();
    EXPECT_EQ(Scripted().Messages(), QStringList());
    EXPECT_FALSE(form.isVisible());
  });
  EXPECT_EQ(defaults(),
            QStringList({"0|1|9001", "0|2|9004", "1|1|9002", "2|1|9003", "3|1|9002", "4|1|NULL"}));
  open([&](TPOAddressDefaultDefinitions &form) {
    choose(form, rowOf(form, "Planned Order"), "No Default");
    form.SaveBtn->click();
    EXPECT_FALSE(form.isVisible());
  });
  EXPECT_EQ(defaults(), QStringList({"0|1|9001", "0|2|9004", "1|1|9002", "2|1|9003", "3|1|9002"}));
}

// Of two addresses with one name, the one chosen is stored, also where the other one's name shows.
TEST_F(POAddressDefaultsTest, TheChosenAddressIsStoredByItsIdAmongAddressesOfOneName)
{
  exec("insert into ACQ_ADDRESS (INTERNAL_LIBRARY_ID, LIBRARY_ID, VALID_FOR_USE, LIBRARY_NAME, "
       "INSTITUTION_ID) "
       "values (9005, 'NB-02', 1, 'North Branch', 1)");
  open([&](TPOAddressDefaultDefinitions &form) {
    // Planned Order has no row yet, while Serial already stores 9002. For Serial the shown name is
    // North Branch before and after, so a save that compared names would miss the change to 9005.
    for (const QString type : {"Planned Order", "Serial"}) {
      SCOPED_TRACE(type.toStdString());
      ASSERT_TRUE(form.POAddressDefaultTree->EditNode(
          TListDriver(form.POAddressDefaultTree).Node(rowOf(form, type)), 1));
      const auto combo = std::dynamic_pointer_cast<TComboEditLink>(form.POAddressDefaultTree->EditLink());
      ASSERT_TRUE(combo);
      EXPECT_EQ(combo->GetItems(),
                QStringList({"Central Library Receiving", "North Branch", "North Branch", "No Default"}));
      // Index 2 is the second North Branch. choose() cannot reach it, since its lookup by name
      // stops at index 1.
      combo->Combo()->setCurrentIndex(2);
      form.POAddressDefaultTree->EndEditNode();
    }
    EXPECT_EQ(TListDriver(form.POAddressDefaultTree).Column(1),
              QStringList({"Central Library Receiving", "No Default", "No Default", "North Branch",
                           "North Branch", ""}));
    form.SaveBtn->click();
    EXPECT_FALSE(form.isVisible());
  });
  EXPECT_EQ(defaults(), QStringList({"0|1|9001", "0|2|9004", "1|1|9005", "2|1|9003", "4|1|9005"}));
}

TEST_F(POAddressDefaultsTest, WithoutMultipleLocationsEverySaveIsRefusedAndNothingIsWritten)
{
  exec("update SYSTEM_TOGGLE set TOGGLE_VALUE = 0 where PARAMETER_ID = 161 and INSTITUTION_ID = 1");
  open([&](TPOAddressDefaultDefinitions &form) {
    choose(form, rowOf(form, "Serial"), "No Default");
    // The second round shows that a refused save leaves the form able to refuse again. Requests
    // are cleared each time so that exactly one message is counted per click.
    for (int save = 0; save < 2; ++save) {
      Scripted().ClearRequests();
      Scripted().AnswerMessage(mrOk);
      form.SaveBtn->click();
      EXPECT_EQ(Scripted().Messages(), QStringList({alertText}));
      ASSERT_EQ(Scripted().Requests().size(), 1u);
      EXPECT_EQ(Scripted().Requests().front().type, mtError);
      EXPECT_TRUE(form.isVisible());
      // The refusal must not leave a transaction open on the shared session.
      EXPECT_FALSE(MainDM->MainSession->InTransaction());
    }
    Scripted().AnswerMessage(mrYes); // exit without saving
    form.CancelBtn->click();
  });
  EXPECT_EQ(defaults(), demoDefaults);
}

TEST_F(POAddressDefaultsTest, AnInstitutionWithoutRowsHasNoDefaultsAndSavesNone)
{
  exec("delete from ACQ_ADDRESS_DEFAULT where INSTITUTION_ID = 1");
  // Type 7 has no name, so its row is labelled with the number, and the digit sorts before the
  // letters of the six named types.
  exec("insert into ACQ_ADDRESS_DEFAULT (ORDER_TYPE, INSTITUTION_ID, INTERNAL_LIBRARY_ID) values (7, 1, "
       "9001)");
  open([&](TPOAddressDefaultDefinitions &form) {
    const TListDriver grid(form.POAddressDefaultTree);
    EXPECT_EQ(grid.Column(0), QStringList({"7"}) + sortedTypes) << "a type of no name shows its number";
    EXPECT_EQ(grid.Column(1), QStringList({"Central Library Receiving", "No Default", "No Default",
                                           "No Default", "No Default", "No Default", "No Default"}));
    form.SaveBtn->click();
    EXPECT_FALSE(form.isVisible());
  });
  EXPECT_EQ(defaults(), QStringList({"0|2|9004", "7|1|9001"}));
}

TEST_F(POAddressDefaultsTest, AnyFailedWriteUndoesTheWholeSaveAndTheDialogKeepsTheChoices)
{
  // Expected second column after the edits below, in the order of sortedTypes. The last entry is
  // the Standing Order, blank because its address is invalid.
  const QStringList chosen = {"No Default", "North Branch", "No Default", "No Default", "No Default", ""};
  testsupport::SweepListSave<TPOAddressDefaultDefinitions>(
      FPath, {.OpenFresh =
                  [&](const std::function<void(TPOAddressDefaultDefinitions &)> &drive) {
                    // The edits rely on the demo's rows, so each opening starts from a fresh
                    // database and not from what an earlier save left.
                    reconnectToFreshDatabase();
                    open(drive);
                  },
              .Edit =
                  [](TPOAddressDefaultDefinitions &form) {
                    // Monograph and Serial have stored rows that must be deleted, and Monographic
                    // Set has none and needs a new one, so the save consists of several writes
                    // that can fail separately.
                    choose(form, rowOf(form, "Monograph"), "No Default");
                    choose(form, rowOf(form, "Serial"), "No Default");
                    choose(form, rowOf(form, "Monographic Set"), "North Branch");
                  },
              .Save = [](TPOAddressDefaultDefinitions &form) { form.SaveBtn->click(); },
              .After =
                  [&](TPOAddressDefaultDefinitions &form, const testsupport::TFaultPoint &point) {
                    if (point.Number == 0)
                      return;
                    EXPECT_TRUE(form.isVisible()) << "the dialog stays open";
                    EXPECT_EQ(TListDriver(form.POAddressDefaultTree).Column(1), chosen);
                  }});
}

} // namespace
