/*
 * Drives the enriched type dialog from the main window's tree and reads the tables back by SQL to
 * see what a Save, a Cancel or a refusal left behind. The lambda given to open or Add works on the
 * dialog while it is up, and the checks on stored rows mostly follow once it has closed. Scripted
 * holds the answers for message boxes and records their texts, so an answer is queued before the
 * click that raises the box. Loops that save either set the row back or take a fresh database, so
 * that no round sees what the one before it wrote.
 */
#include "acquisitions/POEnrichedTypeForm.h"
#include "components/DruxComboBox.h"
#include "core/DialogTexts.h"
#include "core/NodeKeys.h"
#include "platform/ui/Components.h"
#include "platform/ui/VirtualTree.h"
#include "shell/MainForm.h"
#include "tests/support/db/FaultSweep.h"
#include "tests/support/dialogs/DemoMainWindow.h"
#include "tests/support/dialogs/ListDriver.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <QCoreApplication>
#include <QLineEdit>

namespace {

using testsupport::Scripted;
using testsupport::TListDriver;

// The tests lean on the ids of the demo data. Type 1 is Reading Level with the values 1 JUV, 2 YA
// and 3 ADU, of which ADU is disabled and YA is in use; type 2 is Binding Preference and has no
// values.
class EnrichedTypeFormTest : public TDemoMainWindowTest {
protected:
  EnrichedTypeFormTest()
      : TDemoMainWindowTest({QStringLiteral("tests/acquisitions/schema/enriched-value-uses.sql")})
  {}
  void SetUp() override { connectAdmin(); }

  // Opens the type's node, as a click on the Enriched Data Fields node lists the types.
  void open(int typeId, const std::function<void(TEnrichedTypeForm &)> &drive)
  {
    TTreeNode *types = findNode(NodeKey::AcqEnrichedDataFields);
    // A failed assertion returns from this helper only: drive is then never run, and the calling
    // test goes on with the checks after open.
    ASSERT_NE(types, nullptr);
    // TreeViewClick gets the tree and not the node, so the node has to be selected before the
    // click is passed on.
    Form->AcquisitionsTree->SetSelected(types);
    Form->TreeViewClick(Form->AcquisitionsTree);
    Open<TEnrichedTypeForm>(NodeKey::AcqEnrichedTypeRecord, QString::number(typeId), drive);
  }
  QStringList valueRows(int typeId) const
  {
    // A row comes back as one text, "3 ADU 1" for the disabled value 3. The sort is on that text
    // and not on the number, so an id 10 would come before 2; the ids used here have one digit. A
    // null code would leave two blanks in a row.
    return Rows(QStringLiteral("select PO_ENRICHED_VALUE_ID || ' ' || CODE || ' ' || IS_DISABLED from "
                               "PO_ENRICHED_VALUE where PO_ENRICHED_TYPE_ID = %1 order by 1")
                    .arg(typeId));
  }
};

TEST_F(EnrichedTypeFormTest, ATypeNodeShowsItsTypeAndTheTwentyEdiCodes)
{
  // The code is stored before the dialog opens, so that the box has an item to show, which is
  // checked further down.
  exec("update PO_ENRICHED_TYPE set EDI_CODE = 'LFN' where PO_ENRICHED_TYPE_ID = 1");
  open(1, [](TEnrichedTypeForm &dlg) {
    EXPECT_EQ(dlg.Caption(), "Enriched Data Fields");
    EXPECT_EQ(dlg.TableDescriptionEdit->text(), "Reading Level");
    // The empty item at index 0 and the twenty codes at 1 to 20 make 21. The count is asserted,
    // not just expected, because the lines below index into the list.
    ASSERT_EQ(dlg.EDICodeComboBox->count(), 21);
    EXPECT_EQ(dlg.EDICodeComboBox->itemText(0), "");
    EXPECT_EQ(dlg.EDICodeComboBox->itemText(1), "(LAC) Accession number or barcode number");
    EXPECT_EQ(
        dlg.EDICodeComboBox->itemText(17),
        "(LST) Stock category: identifies a stock category eg: \"children's fiction\". May sometimes be "
        "used to specify loan status eg \"2-week loan collection\"");
    EXPECT_EQ(dlg.EDICodeComboBox->itemText(20),
              "(LVT) Servicing instruction text: plain text which specifies "
              "a special servicing requirement");
    EXPECT_EQ(dlg.EDICodeComboBox->currentIndex(), 8) << "LFN";
    EXPECT_TRUE(dlg.StatusBar->SimpleText().startsWith("Last modified at "));
    const TListDriver values(dlg.ValueTree);
    EXPECT_EQ(values.Column(1), (QStringList{"JUV", "YA", "ADU"}));
    EXPECT_EQ(values.Column(2), (QStringList{"Juvenile", "Young adult", "Adult"}));
    // A tick means disabled: node 2 is ADU with IS_DISABLED 1, node 0 is JUV with 0.
    EXPECT_EQ(dlg.ValueTree->CheckState(values.Node(2)), csCheckedNormal);
    EXPECT_EQ(dlg.ValueTree->CheckState(values.Node(0)), csUncheckedNormal);
  });
}

// A value's code and description stop at their columns' widths in bytes (100 and 255).
TEST_F(EnrichedTypeFormTest, AValuesCodeOrDescriptionStopsAtTheWidthOfItsColumn)
{
  // The euro sign takes three bytes in UTF-8. Of 34 signs, 102 bytes, 33 are kept, which is 99
  // bytes: the limit counts bytes but cuts between characters, so the hundredth byte stays unused.
  const QString euro = QString::fromUtf8("€");
  const struct {
    int Column;
    QString Typed;
    QString Kept;
  } cases[] = {{1, QString(105, u'c'), QString(100, u'c')},
               {1, euro.repeated(34), euro.repeated(33)},
               {2, QString(260, u'd'), QString(255, u'd')}};
  open(1, [&](TEnrichedTypeForm &dlg) {
    for (const auto &c : cases) {
      SCOPED_TRACE(c.Column);
      // Both cases for column 1 type into the same cell of row 0, so the second text also has to
      // replace the first.
      EXPECT_TRUE(TListDriver(dlg.ValueTree).Type(0, c.Column, c.Typed));
      EXPECT_EQ(TListDriver(dlg.ValueTree).Column(c.Column).value(0), c.Kept);
    }
  });
}

// A code no item offers (another program's) opens with no item and stays through a Save that
// leaves the box alone, the type renamed or not; an item chosen, the empty one too, replaces it.
TEST_F(EnrichedTypeFormTest, AnUnknownStoredCodeShowsNoItemAndIsKeptUntilAnItemIsChosen)
{
  // Stored is read back as code and name with a colon between them. Item 2 is LAF; item 0 is the
  // empty one, which leaves the code null, and the query shows null as "-".
  const struct {
    const char *Name; // nullptr: left as shown
    int Item;         // -1: the box left alone
    const char *Stored;
  } cases[] = {{nullptr, -1, "XYZ:Binding Preference"},
               {"Binding", -1, "XYZ:Binding"},
               {nullptr, 2, "LAF:Binding Preference"},
               {nullptr, 0, "-:Binding Preference"}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Stored);
    // No fresh database is taken here, so both columns are set back in each round. Otherwise the
    // LAF saved in the third round would open the fourth with item 2 chosen instead of none.
    exec("update PO_ENRICHED_TYPE set EDI_CODE = 'XYZ', DESCRIPTION = 'Binding Preference' where "
         "PO_ENRICHED_TYPE_ID = 2");
    open(2, [&](TEnrichedTypeForm &dlg) {
      // Index -1 is not the empty item, which has index 0. The difference decides whether Save
      // keeps the stored code or clears it.
      EXPECT_EQ(dlg.EDICodeComboBox->currentIndex(), -1);
      if (c.Name)
        dlg.TableDescriptionEdit->setText(QString::fromLatin1(c.Name));
      // Going from -1 to 0 changes the index although the box looks as empty as before, and that
      // counts as a choice.
      if (c.Item >= 0)
        dlg.EDICodeComboBox->setCurrentIndex(c.Item);
      dlg.SaveButton->click();
      EXPECT_FALSE(dlg.isVisible());
    });
    EXPECT_EQ(Rows("select nvl(EDI_CODE, '-') || ':' || DESCRIPTION from PO_ENRICHED_TYPE where "
                   "PO_ENRICHED_TYPE_ID = 2"),
              QStringList{QString::fromLatin1(c.Stored)});
  }
}

TEST_F(EnrichedTypeFormTest, AddMakesANewTypeThatSavesOnceItHasAName)
{
  Add<TEnrichedTypeForm>(NodeKey::AcqEnrichedDataFields, QString(), [](TEnrichedTypeForm &dlg) {
    EXPECT_EQ(dlg.StatusBar->SimpleText(), "");
    // A new type opens with no item either, as one with an unknown code does.
    EXPECT_EQ(dlg.EDICodeComboBox->currentIndex(), -1);
    EXPECT_FALSE(dlg.SaveButton->isEnabled());
    // Save follows the text at each change made by setText, with no key pressed. One blank is
    // enough to enable it, so the name is not trimmed before the test for empty.
    dlg.TableDescriptionEdit->setText(" ");
    EXPECT_TRUE(dlg.SaveButton->isEnabled()) << "a name of blanks is a name";
    dlg.TableDescriptionEdit->setText("");
    EXPECT_FALSE(dlg.SaveButton->isEnabled());
    dlg.TableDescriptionEdit->setText("Audience");
    dlg.EDICodeComboBox->setCurrentIndex(2);
    dlg.AddButton->click();
    const TListDriver values(dlg.ValueTree);
    // Add leaves the new row in editing at column 1, the code, so that the user can type at once.
    EXPECT_EQ(values.EditedRow(), 0);
    EXPECT_EQ(values.EditedColumn(), 1);
    EXPECT_TRUE(values.Type(0, 1, "AD"));
    dlg.AddButton->click(); // a second value, saved empty
    dlg.SaveButton->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  // The demo types have the ids 1 and 2, so a higher id can only be the type just saved.
  EXPECT_EQ(Rows("select DESCRIPTION || ':' || EDI_CODE from PO_ENRICHED_TYPE where PO_ENRICHED_TYPE_ID > 2"),
            QStringList{"Audience:LAF"});
  // The order by id shows that the values were numbered in list order. The second value has a null
  // code, which reads as "-".
  EXPECT_EQ(Rows("select nvl(CODE, '-') from PO_ENRICHED_VALUE v, PO_ENRICHED_TYPE t where "
                 "v.PO_ENRICHED_TYPE_ID = t.PO_ENRICHED_TYPE_ID and t.DESCRIPTION = 'Audience' order by "
                 "PO_ENRICHED_VALUE_ID"),
            (QStringList{"AD", "-"}));
  // The greatest id belongs to the new type, and its node has to be found without another click on
  // the parent node.
  EXPECT_NE(findNode(NodeKey::AcqEnrichedTypeRecord,
                     Rows("select max(PO_ENRICHED_TYPE_ID) from PO_ENRICHED_TYPE").value(0)),
            nullptr)
      << "the tree lists the new type";
}

TEST_F(EnrichedTypeFormTest, AValueInUseStaysAndDeletionsWaitForSave)
{
  open(1, [](TEnrichedTypeForm &dlg) {
    const TListDriver values(dlg.ValueTree);
    // Row 1 is YA, the value in use. It is refused at the click on Delete and not at Save, so the
    // answer has to be waiting before that click.
    values.Select({1});
    Scripted().AnswerMessage(mrOk);
    dlg.DeleteButton->click();
    EXPECT_EQ(Scripted().Messages(),
              QStringList{"The selected value could not be deleted because it is in use by the system."});
    EXPECT_EQ(values.Column(1), (QStringList{"JUV", "YA", "ADU"}));
    // JUV is not in use: no answer is queued for it, and the row leaves the list at once although
    // the table still has it until Save.
    values.Select({0});
    dlg.DeleteButton->click();
    EXPECT_EQ(values.Column(1), (QStringList{"YA", "ADU"}));
    Scripted().AnswerMessage(mrYes); // exit without saving the pending delete
    dlg.CancelButton->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  EXPECT_EQ(valueRows(1), (QStringList{"1 JUV 0", "2 YA 0", "3 ADU 1"})) << "Cancel undoes the delete";

  open(1, [](TEnrichedTypeForm &dlg) {
    const TListDriver values(dlg.ValueTree);
    values.Select({0});
    dlg.DeleteButton->click();
    // With JUV gone, node 0 is YA. The tick disables value 2, so a value that may not be deleted
    // can still be disabled, and the save writes this together with the deletion.
    dlg.ValueTree->ToggleCheck(values.Node(0));
    dlg.SaveButton->click();
  });
  EXPECT_EQ(valueRows(1), (QStringList{"2 YA 1", "3 ADU 1"}));
}

TEST_F(EnrichedTypeFormTest, AFailedSaveIsUndoneWithItsDeletionAndTold)
{
  // The body runs again for each fault point, so the database, the dialog and the edits are all
  // set up inside it. A deletion, a changed name and a new value give the save several kinds of
  // statement to fail on.
  testsupport::SweepSaveFaults([&](testsupport::TFaultPoint &point) {
    reconnectToFreshDatabase();
    open(1, [&](TEnrichedTypeForm &dlg) {
      const TListDriver values(dlg.ValueTree);
      values.Select({0});
      dlg.DeleteButton->click();
      QCoreApplication::processEvents(); // a person's next click comes after the event loop ran
      dlg.TableDescriptionEdit->setText("Level");
      dlg.AddButton->click();
      // Two rows are left after the deletion, 0 and 1, so the added value is row 2.
      values.Type(2, 1, "NEW");
      // Drops what was recorded while editing, so that only the save's own messages are compared.
      Scripted().ClearRequests();
      testsupport::SaveUnderFault(point, FPath, [&] { dlg.SaveButton->click(); },
                                  {"Error while Saving!  The database was not updated"});
    });
  });
}

// Another workstation changes the type, changes, adds or deletes one of its values (the value the
// user deleted among them) while the dialog is open: Save writes nothing and tells it, the dialog
// stays open with the type as stored, and the next Save keeps the other's change.
TEST_F(EnrichedTypeFormTest, ATypeOrValueChangedElsewhereStopsTheSave)
{
  // The stored query runs after the second save. For the deleted value it counts rows, so "0"
  // shows that the save did not write value 3 back; in the last case it shows that value 1 still
  // exists although the user had deleted it in the dialog.
  const struct {
    const char *elsewhere;
    const char *stored; // the other workstation's change as it stays
    QString value;
  } cases[] = {
      {"update PO_ENRICHED_TYPE set EDI_CODE = 'LFN' where PO_ENRICHED_TYPE_ID = 1",
       "select EDI_CODE from PO_ENRICHED_TYPE where PO_ENRICHED_TYPE_ID = 1", "LFN"},
      {"update PO_ENRICHED_VALUE set DESCRIPTION = 'Teens' where PO_ENRICHED_VALUE_ID = 2",
       "select DESCRIPTION from PO_ENRICHED_VALUE where PO_ENRICHED_VALUE_ID = 2", "Teens"},
      {"insert into PO_ENRICHED_VALUE (PO_ENRICHED_VALUE_ID, PO_ENRICHED_TYPE_ID, CODE, DESCRIPTION, "
       "IS_DISABLED) values (90, 1, 'OLD', 'Seniors', 0)",
       "select CODE from PO_ENRICHED_VALUE where PO_ENRICHED_VALUE_ID = 90", "OLD"},
      {"delete from PO_ENRICHED_VALUE where PO_ENRICHED_VALUE_ID = 3",
       "select count(*) from PO_ENRICHED_VALUE where PO_ENRICHED_VALUE_ID = 3", "0"},
      {"update PO_ENRICHED_VALUE set DESCRIPTION = 'Children' where PO_ENRICHED_VALUE_ID = 1",
       "select DESCRIPTION from PO_ENRICHED_VALUE where PO_ENRICHED_VALUE_ID = 1", "Children"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.elsewhere);
    reconnectToFreshDatabase();
    open(1, [&](TEnrichedTypeForm &dlg) {
      const TListDriver values(dlg.ValueTree);
      values.Select({0});
      dlg.DeleteButton->click(); // a deletion of the user's own is no change elsewhere
      QCoreApplication::processEvents();
      dlg.TableDescriptionEdit->setText("Level");
      // The change has to fall between the dialog's reading of the type and its Save, which is the
      // span the refusal covers.
      exec(c.elsewhere);
      testsupport::ExpectChangedElsewhereRefusal(FPath, dlg.SaveButton);
      ASSERT_TRUE(dlg.isVisible());
      // Compared with the table and not a fixed list, as the cases differ: one adds OLD, another
      // drops ADU. JUV is back in every case, so the refusal also discards the user's pending
      // deletion.
      EXPECT_EQ(values.Column(1),
                Rows("select CODE from PO_ENRICHED_VALUE where PO_ENRICHED_TYPE_ID = 1 order by PO_ENRICHED_VALUE_ID"))
          << "the values as stored";
      // The name is typed again because the refusal has put the stored one back in the box.
      dlg.TableDescriptionEdit->setText("Level");
      // Without this the refusal's message would still be in the record and fail the check that
      // the second save is silent.
      Scripted().ClearRequests();
      dlg.SaveButton->click();
      EXPECT_EQ(Scripted().Messages(), QStringList()) << "the next save goes through";
    });
    EXPECT_EQ(Rows("select DESCRIPTION from PO_ENRICHED_TYPE where PO_ENRICHED_TYPE_ID = 1"), QStringList{"Level"});
    EXPECT_EQ(Rows(c.stored), QStringList{c.value}) << "the other workstation's change stays";
  }
}

} // namespace
