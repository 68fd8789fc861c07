#include "cataloging/HeadingSwitches.h"
#include "cataloging/NewHeadingMessage.h"
#include "core/DialogTexts.h"
#include "core/ListPane.h"
#include "core/NodeKeys.h"
#include "foundation/GeneralModule.h"
#include "platform/oracle/Session.h"
#include "platform/ui/Components.h"
#include "platform/ui/VirtualTree.h"
#include "tests/cataloging/SaveSweep.h"
#include "tests/support/Printers.h"
#include "tests/support/db/FaultSweep.h"
#include "tests/support/dialogs/DemoMainWindow.h"
#include "tests/support/dialogs/ListDriver.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace {

using testsupport::Scripted;
using testsupport::TListDriver;

const QString duplicate = QStringLiteral("Duplicate entries are not allowed.");
const QString invalidTag = QStringLiteral("Tag must be three characters.");

// The demo: T11 1, T20 0, T19 1, T12-T16 1 1 1 0 1, S3 "650651".
class HeadingSwitchesTest : public TDemoMainWindowTest {
protected:
  QStringList toggles(const QString &ids) const
  {
    return Rows(
        "select PARAMETER_ID, TOGGLE_VALUE from SYSTEM_TOGGLE where INSTITUTION_ID is null and PARAMETER_ID "
        "in (" +
        ids + ") order by PARAMETER_ID");
  }
  QStringList headingTags() const
  {
    return Rows(
        "select '[' || STRING_VALUE || ']' from SYSTEM_STRING where PARAMETER_ID = 3 and INSTITUTION_ID is "
        "null");
  }
  void openTags(const std::function<void(TNewHeadingMessageDlg &)> &drive)
  {
    Open<TNewHeadingMessageDlg>(NodeKey::CatNewHeadingMessage, drive);
  }
  static QStringList tags(TNewHeadingMessageDlg &dlg)
  {
    return TListDriver(dlg.HeadingMessageGrid).Column(0);
  }

  TGeneralDataModule General;
};

TEST_F(HeadingSwitchesTest, TheSwitchesShowTheirStoredEntriesAndSaveTheChosenOnes)
{
  Open<TAuthorityMessageDlg>(NodeKey::CatAuthorityMessage, [](TAuthorityMessageDlg &dlg) {
    EXPECT_EQ(dlg.Caption(), "Authority Message");
    EXPECT_EQ(dlg.TextLabel->text(), "Report headings that do not have permanent authority record");
    EXPECT_EQ(dlg.ToggleComboBox->currentText(), "On");
    EXPECT_TRUE(dlg.StatusBar->SimpleText().startsWith("Last modified at "))
        << dlg.StatusBar->SimpleText().toStdString();
    dlg.ToggleComboBox->setCurrentIndex(0);
    dlg.SaveBtn->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  Open<THeadingReplacementFlagDlg>(NodeKey::CatHeadingReplacementFlag, [](THeadingReplacementFlagDlg &dlg) {
    EXPECT_EQ(dlg.Caption(), "Heading Replacement Flag");
    EXPECT_EQ(dlg.ToggleComboBox->currentText(), "No");
    dlg.ToggleComboBox->setCurrentIndex(1);
    dlg.SaveBtn->click();
  });
  Open<TMARCHeadingConflictFlagDlg>(NodeKey::CatMARCHeadingConflictFlag,
                                    [](TMARCHeadingConflictFlagDlg &dlg) {
                                      EXPECT_EQ(dlg.Caption(), "MARC Heading Conflict Flag");
                                      EXPECT_EQ(dlg.ToggleComboBox->currentText(), "Yes");
                                      dlg.SaveBtn->click();
                                    });
  Open<TAdditionalAccessPointsDlg>(NodeKey::CatAdditionalAccessPoints, [](TAdditionalAccessPointsDlg &dlg) {
    EXPECT_EQ(dlg.Caption(), "Additional Access Points (AAP)");
    EXPECT_EQ(dlg.Tag7xxComboBox->currentText(), "Index only the author part of 7xx$a$t tags for AAP");
    EXPECT_EQ(dlg.Tag4xx8xxComboBox->currentText(),
              "Index both author/title parts of 4xx/8xx$a$t tags for AAP");
    dlg.Tag7xxComboBox->setCurrentIndex(1);
    dlg.UniformTitleAAPComboBox->setCurrentIndex(0);
    dlg.SaveBtn->click();
  });
  EXPECT_EQ(toggles("11, 12, 13, 14, 15, 16, 19, 20"),
            QStringList({"11|0", "12|1", "13|0", "14|1", "15|1", "16|1", "19|1", "20|1"}));
}

TEST_F(HeadingSwitchesTest, MissingRowsShowTheDefaultsAndSaveThem)
{
  exec("delete from SYSTEM_TOGGLE where PARAMETER_ID in (11, 12, 13, 14, 15, 16, 19, 20)");
  Open<TAuthorityMessageDlg>(NodeKey::CatAuthorityMessage, [](TAuthorityMessageDlg &dlg) {
    EXPECT_EQ(dlg.ToggleComboBox->currentText(), "Off");
    EXPECT_EQ(dlg.StatusBar->SimpleText(), "NOT SET!");
    dlg.SaveBtn->click();
  });
  Open<THeadingReplacementFlagDlg>(NodeKey::CatHeadingReplacementFlag, [](THeadingReplacementFlagDlg &dlg) {
    EXPECT_EQ(dlg.ToggleComboBox->currentText(), "No");
  });
  Open<TMARCHeadingConflictFlagDlg>(
      NodeKey::CatMARCHeadingConflictFlag,
      [](TMARCHeadingConflictFlagDlg &dlg) { EXPECT_EQ(dlg.ToggleComboBox->currentText(), "No"); });
  Open<TAdditionalAccessPointsDlg>(NodeKey::CatAdditionalAccessPoints, [](TAdditionalAccessPointsDlg &dlg) {
    for (QComboBox *combo : {dlg.Tag1xx240AAPComboBox, dlg.UniformTitleAAPComboBox, dlg.Tag1xxComboBox,
                             dlg.Tag7xxComboBox, dlg.Tag4xx8xxComboBox})
      EXPECT_EQ(combo->currentIndex(), 1) << combo->objectName().toStdString();
    EXPECT_EQ(dlg.StatusBar->SimpleText(), "NOT SET!");
    dlg.SaveBtn->click();
  });
  EXPECT_EQ(toggles("11, 12, 13, 14, 15, 16"), QStringList({"11|0", "12|1", "13|1", "14|1", "15|1", "16|1"}));
}

// The replacement flag is a list: no typed text reaches the toggle, and a stored value without an
// entry is kept by Save instead of being overwritten.
TEST_F(HeadingSwitchesTest, NoValueWithoutAnEntryIsEverSaved)
{
  exec("update SYSTEM_TOGGLE set TOGGLE_VALUE = 4 where PARAMETER_ID = 20");
  Open<THeadingReplacementFlagDlg>(NodeKey::CatHeadingReplacementFlag, [](THeadingReplacementFlagDlg &dlg) {
    EXPECT_FALSE(dlg.ToggleComboBox->isEditable());
    EXPECT_EQ(dlg.ToggleComboBox->currentIndex(), -1);
    QTest::keyClicks(dlg.ToggleComboBox, "Maybe");
    EXPECT_NE(dlg.ToggleComboBox->currentText(), "Maybe");
    dlg.ToggleComboBox->setCurrentIndex(-1);
    dlg.SaveBtn->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  EXPECT_EQ(toggles("20"), QStringList({"20|4"}));
}

TEST_F(HeadingSwitchesTest, AFailedSaveIsUndoneToldAndKeepsTheDialogOpen)
{
  for (const QString &key : {NodeKey::CatAuthorityMessage, NodeKey::CatAdditionalAccessPoints}) {
    SCOPED_TRACE(key.toStdString());
    SweepDialogSave<TForm>(FPath, {.OpenFresh =
                                       [&](const std::function<void(TForm &)> &drive) {
                                         reconnectToFreshDatabase();
                                         Open<TForm>(key, drive);
                                       },
                                   .Edit =
                                       [](TForm &dlg) {
                                         for (QComboBox *combo : dlg.findChildren<QComboBox *>())
                                           combo->setCurrentIndex(1 - combo->currentIndex());
                                       },
                                   .Save = [](TForm &dlg) { dlg.findChild<TButton *>("SaveBtn")->click(); },
                                   .Told = "Database was not updated"});
  }
}

TEST_F(HeadingSwitchesTest, TheTagsAreReadInGroupsOfThreeUpToEight)
{
  const struct {
    const char *stored; // null: no row
    QStringList shown;
  } cases[] = {
      {"650651X", {"650", "651"}},
      {"100110111130600610611630650", {"100", "110", "111", "130", "600", "610", "611", "630"}},
      {"   ", {"   "}},
      {nullptr, {}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.stored ? c.stored : "no row");
    if (c.stored)
      exec(QStringLiteral("update SYSTEM_STRING set STRING_VALUE = '%1' where PARAMETER_ID = 3")
               .arg(c.stored));
    else
      exec("delete from SYSTEM_STRING where PARAMETER_ID = 3");
    openTags([&](TNewHeadingMessageDlg &dlg) {
      EXPECT_EQ(dlg.Caption(), "New Heading Message");
      EXPECT_EQ(tags(dlg), c.shown);
      if (!c.stored) {
        EXPECT_EQ(dlg.StatusBar->SimpleText(), "NOT SET!");
      }
    });
  }
}

TEST_F(HeadingSwitchesTest, SavingWritesTheTagsRunTogetherOrThreeBlanks)
{
  exec("update SYSTEM_STRING set STRING_VALUE = '650651X' where PARAMETER_ID = 3");
  openTags([](TNewHeadingMessageDlg &dlg) { dlg.SaveBtn->click(); });
  EXPECT_EQ(headingTags(), QStringList({"[650651]"}));
  openTags([](TNewHeadingMessageDlg &dlg) {
    TListDriver(dlg.HeadingMessageGrid).Select({0});
    dlg.DeleteButton->click();
    EXPECT_EQ(tags(dlg), QStringList({"651"}));
    dlg.DeleteButton->click();
    EXPECT_EQ(tags(dlg), QStringList());
    dlg.SaveBtn->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  EXPECT_EQ(headingTags(), QStringList({"[   ]"}));
}

// Another workstation's change of the string that the tags do not show (what follows the last
// whole tag) is not overwritten unseen: the save writes nothing, says why and shows the string as
// stored; the next save goes through.
TEST_F(HeadingSwitchesTest, ASaveDoesNotOverwriteAnotherWorkstationsChangeOfTheTags)
{
  exec("update SYSTEM_STRING set STRING_VALUE = '650651' where PARAMETER_ID = 3");
  openTags([&](TNewHeadingMessageDlg &dlg) {
    exec("update SYSTEM_STRING set STRING_VALUE = '650651X' where PARAMETER_ID = 3");
    TListDriver(dlg.HeadingMessageGrid).Select({0});
    dlg.DeleteButton->click();
    Scripted().AnswerMessage(mrOk);
    dlg.SaveBtn->click();
    EXPECT_EQ(Scripted().Messages(), QStringList{DialogText::ChangedElsewhere});
    Scripted().ClearRequests();
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(headingTags(), QStringList({"[650651X]"})) << "nothing written";
    EXPECT_EQ(tags(dlg), QStringList({"650", "651"}));

    TListDriver(dlg.HeadingMessageGrid).Select({0});
    dlg.DeleteButton->click();
    dlg.SaveBtn->click();
    EXPECT_EQ(Scripted().Messages(), QStringList());
    EXPECT_FALSE(dlg.isVisible());
  });
  EXPECT_EQ(headingTags(), QStringList({"[651]"}));
}

TEST_F(HeadingSwitchesTest, AddFillsABlankTagFirstAndStopsAtEight)
{
  openTags([](TNewHeadingMessageDlg &dlg) {
    TListDriver grid(dlg.HeadingMessageGrid);
    dlg.AddButton->click();
    ASSERT_EQ(grid.EditedRow(), 2);
    // Digits and X only, "x" taken as "X".
    const auto link = std::dynamic_pointer_cast<TStringEditLink>(dlg.HeadingMessageGrid->EditLink());
    ASSERT_TRUE(link);
    QTest::keyClicks(link->Edit(), "6a-x");
    EXPECT_EQ(link->Edit()->text(), "6x");
    dlg.HeadingMessageGrid->EndEditNode();
    EXPECT_EQ(tags(dlg), QStringList({"650", "651", "6X"}));
    EXPECT_TRUE(grid.Type(2, 0, ""));
    dlg.AddButton->click();
    EXPECT_EQ(tags(dlg).size(), 3) << "the blank tag is filled first";
    for (const char *tag : {"600", "610", "611", "630", "655", "656"}) {
      EXPECT_TRUE(grid.Type(dlg.Tags->RowCount() - 1, 0, tag));
      dlg.AddButton->click();
      dlg.HeadingMessageGrid->CancelEditNode();
    }
    EXPECT_EQ(tags(dlg).size(), 8);
    EXPECT_TRUE(grid.Type(7, 0, "700"));
    dlg.AddButton->click();
    EXPECT_EQ(tags(dlg).size(), 8);
  });
}

// The first tag at fault is told and gets the cursor; a tag both repeated and short is told twice.
TEST_F(HeadingSwitchesTest, SaveRefusesRepeatedAndShortTags)
{
  const struct {
    QStringList typed;
    QStringList told;
    int cursor;
  } cases[] = {
      {{"650", "650"}, {duplicate}, 1},
      {{"65", "651"}, {invalidTag}, 0},
      {{"650", ""}, {invalidTag}, 1},
      {{"65", "65"}, {duplicate, invalidTag}, 0},
  };
  const QStringList before = headingTags();
  for (const auto &c : cases) {
    SCOPED_TRACE(c.typed.join(u',').toStdString());
    openTags([&](TNewHeadingMessageDlg &dlg) {
      TListDriver grid(dlg.HeadingMessageGrid);
      for (int r = 0; r < c.typed.size(); ++r)
        EXPECT_TRUE(grid.Type(r, 0, c.typed[r]));
      for (int i = 0; i < c.told.size(); ++i)
        Scripted().AnswerMessage(mrOk);
      const int beeps = Scripted().Beeps();
      dlg.SaveBtn->click();
      EXPECT_EQ(Scripted().Messages(), c.told);
      EXPECT_EQ(Scripted().Beeps(), beeps + int(c.told.size()));
      EXPECT_TRUE(dlg.isVisible());
      EXPECT_EQ(int(dlg.HeadingMessageGrid->FocusedNode()->Index()), c.cursor);
      Scripted().ClearRequests();
    });
    EXPECT_EQ(headingTags(), before);
  }
}

TEST_F(HeadingSwitchesTest, AFailedTagSaveIsUndoneToldAndKeepsTheTags)
{
  SweepDialogSave<TNewHeadingMessageDlg>(
      FPath, {.OpenFresh =
                  [&](const std::function<void(TNewHeadingMessageDlg &)> &drive) {
                    reconnectToFreshDatabase();
                    openTags(drive);
                  },
              .Edit =
                  [](TNewHeadingMessageDlg &dlg) {
                    dlg.AddButton->click();
                    dlg.HeadingMessageGrid->CancelEditNode();
                    EXPECT_TRUE(TListDriver(dlg.HeadingMessageGrid).Type(2, 0, "655"));
                  },
              .Save = [](TNewHeadingMessageDlg &dlg) { dlg.SaveBtn->click(); },
              .Told = "Database was not updated",
              .Kept =
                  [](TNewHeadingMessageDlg &dlg) {
                    EXPECT_EQ(tags(dlg), QStringList({"650", "651", "655"}));
                  }});
}

} // namespace
