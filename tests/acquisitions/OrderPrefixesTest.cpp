/*
 * Drives the order prefixes dialog, a grid of prefixes with a tick that says whether the
 * institution uses them, and compares the PO_PREFIX and SYSTEM_TOGGLE rows before and after. Edits
 * and deletions stay in the grid until Save, which first refuses overlong texts, the # character
 * and names already taken, and then writes the toggle and the prefixes together. Rows are
 * addressed by their place in the grid, which starts with BK at 0 and MON at 1, so the order of
 * adds and deletes in a test matters.
 */
#include "acquisitions/OrderPrefixes.h"
#include "core/MainDataModule.h"
#include "core/NodeKeys.h"
#include "platform/oracle/Session.h"
#include "platform/ui/Forms.h"
#include "platform/ui/VirtualTree.h"
#include "tests/support/dialogs/DemoMainWindow.h"
#include "tests/support/dialogs/ListDriver.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <gtest/gtest.h>
#include <tuple>

namespace {

using testsupport::Scripted;
using testsupport::TListDriver;

const QString tooLongText =
    QStringLiteral("Prefix exceeds maximum length. A prefix holds at most 15 characters.");

// The demo institution uses its prefixes BK and MON (an order carries MON); OLD is deleted, and
// SER is another institution's.
class OrderPrefixesTest : public TDemoMainWindowTest {
protected:
  void SetUp() override { connectAdmin(); }

  void open(const std::function<void(TOrderPrefixesForm &)> &drive)
  {
    Open<TOrderPrefixesForm>(NodeKey::AcqPurchaseOrderPrefixes, NodeKey::AcqPurchaseOrderPrefixes, drive);
  }

  QStringList prefixes()
  {
    // Reads every institution's rows, those marked deleted too: "3|OLD|1|1" is id, prefix, deleted
    // flag and institution. The sort is on the numeric id, so 100 comes after 4.
    return Rows("select PREFIX_ID, PREFIX, IS_DELETED, INSTITUTION_ID from PO_PREFIX order by 1");
  }

  QStringList toggle()
  {
    return Rows("select TOGGLE_VALUE from SYSTEM_TOGGLE where PARAMETER_ID = 141 and INSTITUTION_ID = 1");
  }

  static void add(TOrderPrefixesForm &form, const QString &prefix)
  {
    // A new row goes to the end of the grid, hence the last row is the one typed into.
    form.AddButton->click();
    TListDriver(form.Grid).Type(form.RowCount() - 1, 0, prefix);
  }
};

TEST(OrderPrefixLength, FifteenCharactersOfAtMostThirtyBytes)
{
  // Both limits have to hold. Thirteen letters and two é are 15 characters in 17 bytes and pass;
  // eleven euro signs are few enough as characters but take 33 bytes and fail.
  const struct {
    QString prefix;
    bool tooLong;
  } cases[] = {
      {QString(15, u'A'), false},
      {QString(16, u'A'), true},
      {QString(13, u'A') + QStringLiteral("éé"), false}, // 17 bytes
      {QString(15, u'A') + QStringLiteral("é"), true},   // 16 characters
      {QString(11, QChar(0x20AC)), true},                // 33 bytes
      {QString(10, QChar(0x20AC)), false},               // 30 bytes
      {QString(), false},
  };
  for (const auto &c : cases)
    EXPECT_EQ(TOrderPrefixesForm::TooLong(c.prefix), c.tooLong) << c.prefix.toStdString();
}

TEST_F(OrderPrefixesTest, TheNodeOpensTheInstitutionsPrefixesAndTheTickGovernsTheList)
{
  open([&](TOrderPrefixesForm &form) {
    EXPECT_EQ(form.Caption(), "Order Prefixes");
    EXPECT_EQ(TListDriver(form.Grid).Column(), QStringList({"BK", "MON"}));
    EXPECT_TRUE(form.UsePrefixesCheckBox->isChecked());
    form.UsePrefixesCheckBox->click();
    EXPECT_FALSE(form.PrefixGroupBox->isEnabled());
    EXPECT_FALSE(form.AddButton->isEnabled());
    EXPECT_FALSE(form.DeleteButton->isEnabled());
    // Save has to stay enabled when the list is not, or the cleared tick could not be stored.
    EXPECT_TRUE(form.SaveButton->isEnabled());
    // Unticked, the save still writes the toggle and the prefixes.
    form.SaveButton->click();
    EXPECT_FALSE(form.isVisible());
  });
  EXPECT_EQ(toggle(), QStringList({"0"}));
  exec("update SYSTEM_TOGGLE set TOGGLE_VALUE = 2 where PARAMETER_ID = 141 and INSTITUTION_ID = 1");
  open(
      [&](TOrderPrefixesForm &form) { EXPECT_FALSE(form.UsePrefixesCheckBox->isChecked()) << "2 is not 1"; });
}

TEST_F(OrderPrefixesTest, ATooLongPrefixIsToldOnEntryAndRefusedOnSaveAsIsAPoundSign)
{
  open([&](TOrderPrefixesForm &form) {
    // The same message comes twice, on entry and again on Save, and each time needs its own
    // answer. Entry only warns and leaves the text in place, so Save has to check again.
    Scripted().AnswerMessage(mrOk);
    add(form, QString(16, u'A'));
    EXPECT_EQ(Scripted().Messages(), QStringList({tooLongText}));
    EXPECT_EQ(TListDriver(form.Grid).Column().at(2), QString(16, u'A')) << "the text stays as entered";
    Scripted().ClearRequests();
    Scripted().AnswerMessage(mrOk);
    form.SaveButton->click();
    EXPECT_EQ(Scripted().Messages(), QStringList({tooLongText}));
    EXPECT_EQ(Scripted().Beeps(), 1);
    // Replaces the overlong text by a short one, so that the # is the only thing left to refuse.
    form.SetCell(2, 0, "A#");
    Scripted().ClearRequests();
    form.SetCell(1, 0, "M#N");
    // Queued after both cells are set: a # is not told on entry, only on Save.
    Scripted().AnswerMessage(mrOk);
    form.SaveButton->click();
    EXPECT_EQ(Scripted().Messages(),
              QStringList({"Prefixes cannot contain the # character, please correct."}));
    // Rows 1 and 2 both hold a #. One message covers them, and the focus goes to the upper one
    // although it was changed last.
    EXPECT_EQ(form.Grid->FocusedNode()->Index(), 1u) << "the first refused row";
    EXPECT_TRUE(form.isVisible());
  });
  EXPECT_EQ(prefixes(), QStringList({"1|MON|0|1", "2|BK|0|1", "3|OLD|1|1", "4|SER|0|2"}));
}

TEST_F(OrderPrefixesTest, ANewPrefixThatAnyRowHasIsToldAndNothingIsWritten)
{
  open([&](TOrderPrefixesForm &form) {
    // SER is another institution's and OLD is marked deleted, yet both are refused: the check
    // covers the whole table. The two spellings in other case that follow pass as names of their
    // own.
    add(form, "SER");
    add(form, "OLD");
    add(form, "ser");
    add(form, "sEr");
    form.UsePrefixesCheckBox->click();
    // One answer for each of the two refused names, as they are told one by one.
    Scripted().AnswerMessage(mrOk);
    Scripted().AnswerMessage(mrOk);
    form.SaveButton->click();
    EXPECT_EQ(Scripted().Messages(),
              QStringList({"This prefix is already in use. SER", "This prefix is already in use. OLD"}));
    EXPECT_EQ(Scripted().Beeps(), 2);
    EXPECT_TRUE(form.isVisible());
    // The check runs before the first write, so a refusal leaves nothing to undo.
    EXPECT_FALSE(MainDM->MainSession->InTransaction()) << "the toggle is not written either";
    // Ticks the box again, which is why the toggle reads 1 at the end.
    form.UsePrefixesCheckBox->click();
    form.SetCell(2, 0, "CD");
    form.SetCell(3, 0, "DVD");
    form.SaveButton->click();
    EXPECT_FALSE(form.isVisible());
  });
  EXPECT_EQ(prefixes(), QStringList({"1|MON|0|1", "2|BK|0|1", "3|OLD|1|1", "4|SER|0|2", "100|CD|0|1",
                                     "101|DVD|0|1", "102|ser|0|1", "103|sEr|0|1"}));
  EXPECT_EQ(toggle(), QStringList({"1"}));
}

// Two rows of the list named alike, both new or one renamed to the other's name, are refused before
// anything is written, as a new name the table has is.
TEST_F(OrderPrefixesTest, TwoRowsOfTheListWithOnePrefixAreRefused)
{
  const QStringList stored = prefixes();
  open([&](TOrderPrefixesForm &form) {
    ASSERT_EQ(TListDriver(form.Grid).Column(0), QStringList({"BK", "MON"}));
    add(form, "CD");
    add(form, "CD");
    // The steps build on one another. The rows start as BK, MON, CD, CD, which is refused for CD;
    // the second step renames row 3 to DVD; the third makes MON a second BK; the fourth turns CD
    // into BK as well. Three rows are then named BK, and it is still told just once.
    for (const auto &[row, name, told] : {std::tuple(-1, "", "CD"), std::tuple(3, "DVD", ""),
                                          std::tuple(1, "BK", "BK"), std::tuple(2, "BK", "BK")}) {
      if (row >= 0)
        form.SetCell(row, 0, name);
      // A step with nothing to be told only prepares the grid for the next one and does not save.
      if (!*told)
        continue;
      SCOPED_TRACE(told);
      Scripted().ClearRequests();
      Scripted().AnswerMessage(mrOk);
      form.SaveButton->click();
      EXPECT_EQ(Scripted().Messages(),
                QStringList({QStringLiteral("This prefix is already in use. ") + told}));
      EXPECT_EQ(Scripted().Beeps(), 1);
      EXPECT_TRUE(form.isVisible());
      EXPECT_EQ(prefixes(), stored) << "nothing is written";
    }
    // Gives rows 1 and 2 distinct names again. MON is back at its stored name, which does not
    // count as taken by itself.
    form.SetCell(1, 0, "MON");
    form.SetCell(2, 0, "CD");
    Scripted().ClearRequests();
    form.SaveButton->click();
    EXPECT_EQ(Scripted().Messages(), QStringList());
    EXPECT_FALSE(form.isVisible());
  });
  EXPECT_EQ(prefixes(), stored + QStringList({"100|CD|0|1", "101|DVD|0|1"}));
}

TEST_F(OrderPrefixesTest, APrefixOrdersCarryIsMarkedDeletedAndAnotherIsDeleted)
{
  open([&](TOrderPrefixesForm &form) {
    // Row 1 goes first, so that BK is still row 0 for the second deletion.
    TListDriver(form.Grid).Select({1});
    form.DeleteButton->click();
    TListDriver(form.Grid).Select({0});
    form.DeleteButton->click();
    Scripted().AnswerMessage(mrYes); // exit without saving
    form.CancelButton->click();
  });
  EXPECT_EQ(prefixes(), QStringList({"1|MON|0|1", "2|BK|0|1", "3|OLD|1|1", "4|SER|0|2"}))
      << "Cancel keeps both";
  open([&](TOrderPrefixesForm &form) {
    TListDriver(form.Grid).Select({1});
    form.DeleteButton->click();
    TListDriver(form.Grid).Select({0});
    form.DeleteButton->click();
    EXPECT_EQ(form.RowCount(), 0);
    form.SaveButton->click();
  });
  // MON, which an order carries, keeps its row with the deleted flag set to 1, while the row of BK
  // is gone.
  EXPECT_EQ(prefixes(), QStringList({"1|MON|1|1", "3|OLD|1|1", "4|SER|0|2"}));
}

TEST_F(OrderPrefixesTest, AFailedSaveUndoesTheToggleAndTheDeletionsWhichComeBack)
{
  // For each fault point the sweep opens the dialog afresh, edits, saves and then calls After with
  // that point.
  testsupport::SweepListSave<TOrderPrefixesForm>(
      FPath, {.OpenFresh =
                  [&](const std::function<void(TOrderPrefixesForm &)> &drive) {
                    reconnectToFreshDatabase();
                    open(drive);
                  },
              .Edit =
                  [](TOrderPrefixesForm &form) {
                    // The edits bring together a prefix to be marked, one to be deleted, a new one
                    // and the toggle, so a fault can fall between any of these writes.
                    TListDriver(form.Grid).Select({1});
                    form.DeleteButton->click();
                    TListDriver(form.Grid).Select({0});
                    form.DeleteButton->click();
                    QCoreApplication::processEvents();
                    add(form, "NEW");
                    form.UsePrefixesCheckBox->click();
                  },
              .Save = [](TOrderPrefixesForm &form) { form.SaveButton->click(); },
              .After =
                  [](TOrderPrefixesForm &form, const testsupport::TFaultPoint &point) {
                    // The first statement is the duplicate check's read: the deletions stay
                    // pending for the next save. A failure of the save itself brings them back.
                    if (point.Number == 1) {
                      // BK and MON stay out of the grid, as the failed read came before anything
                      // was written.
                      EXPECT_EQ(TListDriver(form.Grid).Column(), QStringList({"NEW"}));
                    } else if (point.Number > 1) {
                      // The two stand ahead of NEW again, so they return to their old places and
                      // the user's new row is kept.
                      EXPECT_EQ(TListDriver(form.Grid).Column(), QStringList({"BK", "MON", "NEW"}))
                          << "the deleted prefixes come back";
                    }
                  }});
}

} // namespace
