#include "circulation/ItemDataConfiguration.h"
#include "core/MainDataModule.h"
#include "core/NodeKeys.h"
#include "global/SysLocNames.h"
#include "platform/ui/TreeView.h"
#include "platform/ui/VirtualTree.h"
#include "tests/support/db/FaultSweep.h"
#include "tests/support/dialogs/DemoMainWindow.h"
#include "tests/support/dialogs/ListDriver.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <QComboBox>
#include <QListWidget>
#include <gtest/gtest.h>

namespace {

using testsupport::Scripted;

const QString collectionCodesMissing =
    QStringLiteral("Sorry, you may not add a new element until collection codes have been configured. Please "
                   "go to the Cataloging tab, Collection Code Definitions parameter.");
const QString duplicateItemRule =
    QStringLiteral("Duplicate Item Data Elements are not allowed, please correct.");

// The demo's item data: the Central Library (10000) allows adult fiction and juvenile books and
// audio-visual DVDs, the North Branch (20000) adult fiction books; the other locations none. Item
// classes by name: Book 1, DVD 3, Reference 2; collection codes by code: AV "Audio-Visual" 2,
// FIC "Adult Fiction" 1, JUV "Juvenile" 4, ref "Reference Works" 3.
class ItemDataTest : public TDemoMainWindowTest {
protected:
  void SetUp() override { connectAdmin(); }

  // The Edit Location dialog of the location, opened from its node, and its Item Data button.
  void open(int locationId, const std::function<void(TItemDataConfigurationForm &)> &drive)
  {
    click(NodeKey::GlobalLocationNames);
    const bool library = locationId % 10000 == 0;
    if (!library)
      click(NodeKey::GlobalLocationNames, QString::number(locationId / 10000 * 10000));
    Open<TSysLocNamesDlg>(library ? NodeKey::GlobalLocationNames : NodeKey::SubLocationRecord,
                          QString::number(locationId), [&](TSysLocNamesDlg &location) {
                            Scripted().AnswerModal([&](TForm &shown) {
                              auto *itemData = dynamic_cast<TItemDataConfigurationForm *>(&shown);
                              ASSERT_NE(itemData, nullptr) << shown.metaObject()->className();
                              drive(*itemData);
                              if (shown.IsModal())
                                shown.Close();
                            });
                            location.ItemDataButton->click();
                          });
  }

  void click(const QString &key, const QString &id = {})
  {
    TTreeNode *node = findNode(key, id);
    ASSERT_NE(node, nullptr);
    Form->GlobalSettingsTree->SetSelected(node);
    Form->TreeViewClick(Form->GlobalSettingsTree);
  }

  // The rows as "item class|collection code".
  static QStringList shown(TItemDataConfigurationForm &form)
  {
    QStringList result;
    for (PVirtualNode node = form.ItemDataTree->GetFirst(); node;
         node = form.ItemDataTree->GetNextSibling(node))
      result << form.ItemDataTree->GetText(node, 0) + u'|' + form.ItemDataTree->GetText(node, 1);
    return result;
  }

  static PVirtualNode row(TItemDataConfigurationForm &form, int index)
  {
    return testsupport::TListDriver(form.ItemDataTree).Node(index);
  }

  static void select(TItemDataConfigurationForm &form, int index)
  {
    form.ItemDataTree->ClearSelection();
    form.ItemDataTree->SetSelected(row(form, index), true);
  }

  // The stored rows of a location as "item class id|collection code id", sorted.
  QStringList stored(int locationId)
  {
    return Rows(
        QStringLiteral("select ITEM_CLASS_ID, COLLECTION_CODE_ID from ALLOW_LOCATION_ITEM_SETTING where "
                       "LOCATION_ID = %1 order by 1, 2")
            .arg(locationId));
  }

  // "Apply To" with the locations of those names selected; `apply` may replace the OK click.
  static void applyTo(TItemDataConfigurationForm &form, const QStringList &names,
                      const std::function<void(TItemDataApplyToForm &)> &ok = {})
  {
    Scripted().AnswerModal([&](TForm &shownForm) {
      auto &apply = dynamic_cast<TItemDataApplyToForm &>(shownForm);
      for (const QString &name : names) {
        const QList<QListWidgetItem *> items = apply.LocationsListBox->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1) << name.toStdString();
        items.front()->setSelected(true);
      }
      if (ok)
        ok(apply);
      else
        apply.OKBtn->click();
      if (apply.IsModal())
        apply.Close();
    });
    form.ApplyToBtn->click();
  }
};

TEST_F(ItemDataTest, TheEditLocationDialogOpensItsLocationsRulesAndSaveReplacesThem)
{
  open(10000, [&](TItemDataConfigurationForm &form) {
    EXPECT_EQ(form.Caption(), "Configure Item Data Elements");
    EXPECT_EQ(form.LocationId(), 10000);
    EXPECT_EQ(shown(form), QStringList({"Book|Adult Fiction", "DVD|Audio-Visual", "Book|Juvenile"}));
    // Add takes the first item class and the first collection code and edits the item class.
    form.AddBtn->click();
    EXPECT_EQ(shown(form).last(), "Book|Audio-Visual");
    ASSERT_TRUE(form.ItemDataTree->IsEditing());
    auto *combo = form.ItemDataTree->findChild<QComboBox *>();
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->count(), 3);
    combo->setCurrentIndex(combo->findText("Reference"));
    form.ItemDataTree->EndEditNode();
    EXPECT_EQ(shown(form).last(), "Reference|Audio-Visual");
    // Typed texts are trimmed and found whatever their case; a text of no entry changes nothing.
    form.ItemDataTree->SetText(row(form, 3), 1, "  reference works ");
    form.ItemDataTree->SetText(row(form, 3), 0, "Magazine");
    form.ItemDataTree->SetText(row(form, 3), 0, " ");
    EXPECT_EQ(shown(form).last(), "Reference|Reference Works");
    // The same item class with another collection code is allowed.
    select(form, 1);
    form.DeleteBtn->click();
    EXPECT_EQ(shown(form), QStringList({"Book|Adult Fiction", "Book|Juvenile", "Reference|Reference Works"}));
    form.SaveBtn->click();
    EXPECT_FALSE(form.IsModal());
  });
  EXPECT_TRUE(Scripted().Messages().isEmpty());
  EXPECT_EQ(stored(10000), QStringList({"1|1", "1|4", "2|3"}));
  EXPECT_EQ(stored(20000), QStringList({"1|1"}));
  EXPECT_FALSE(MainDM->MainSession->InTransaction());
}

TEST_F(ItemDataTest, APairListedTwiceIsRefusedAndCancelWritesNothing)
{
  open(20000, [&](TItemDataConfigurationForm &form) {
    form.AddBtn->click();
    form.ItemDataTree->EndEditNode();
    form.ItemDataTree->SetText(row(form, 1), 1, "Adult Fiction");
    Scripted().AnswerMessage(mrOk);
    form.SaveBtn->click();
    EXPECT_EQ(Scripted().Messages(), QStringList({duplicateItemRule}));
    EXPECT_TRUE(form.IsModal());
    EXPECT_EQ(shown(form), QStringList({"Book|Adult Fiction", "Book|Adult Fiction"}));
    // Nothing selected: Delete does nothing.
    form.ItemDataTree->ClearSelection();
    form.DeleteBtn->click();
    EXPECT_EQ(shown(form).size(), 2);
    form.CancelBtn->click();
  });
  EXPECT_EQ(stored(20000), QStringList({"1|1"}));
}

// A pair another workstation adds while the dialog is open: Save writes nothing and tells it, the
// dialog shows the pairs as stored, and the next Save keeps the added pair.
TEST_F(ItemDataTest, APairAddedElsewhereStopsTheSaveAndStays)
{
  open(20000, [&](TItemDataConfigurationForm &form) {
    form.AddBtn->click();
    form.ItemDataTree->EndEditNode();
    exec("insert into ALLOW_LOCATION_ITEM_SETTING (LOCATION_ID, COLLECTION_CODE_ID, ITEM_CLASS_ID) values "
         "(20000, 2, 3)");
    testsupport::ExpectChangedElsewhereRefusal(FPath, form.SaveBtn);
    ASSERT_TRUE(form.IsModal());
    EXPECT_EQ(shown(form).size(), 2) << "shown as stored";
    Scripted().ClearRequests();
    form.SaveBtn->click();
    EXPECT_EQ(Scripted().Messages(), QStringList()) << "the next save goes through";
  });
  EXPECT_TRUE(stored(20000).contains("3|2")) << stored(20000).join(", ").toStdString();
}

TEST_F(ItemDataTest, WithoutRowsTheTreeIsEmptyAndWithoutCollectionCodesAddIsRefused)
{
  open(10001, [&](TItemDataConfigurationForm &form) {
    EXPECT_TRUE(shown(form).isEmpty());
    form.AddBtn->click();
    form.ItemDataTree->EndEditNode();
    form.SaveBtn->click();
  });
  EXPECT_EQ(stored(10001), QStringList({"1|2"}));

  // An empty list deletes the location's rows.
  open(20000, [&](TItemDataConfigurationForm &form) {
    select(form, 0);
    form.DeleteBtn->click();
    form.SaveBtn->click();
  });
  EXPECT_TRUE(stored(20000).isEmpty());

  exec("delete from ALLOW_LOCATION_ITEM_SETTING");
  exec("delete from COLLECTION_CODE_GROUP_LINK");
  exec("delete from COLLECTION_CODE");
  open(20000, [&](TItemDataConfigurationForm &form) {
    Scripted().AnswerMessage(mrOk);
    form.AddBtn->click();
    EXPECT_EQ(Scripted().Messages(), QStringList({collectionCodesMissing}));
    EXPECT_TRUE(shown(form).isEmpty());
  });
}

// The dialog lists the institution's item classes only.
TEST_F(ItemDataTest, ARuleOfAnUnlistedItemClassShowsNoClassAndIsSavedAgain)
{
  exec("insert into INSTITUTION (INSTITUTION_ID, INSTITUTION_NAME) values (2, 'Other')");
  exec("insert into ITEM_CLASS (ITEM_CLASS_ID, NAME, INSTITUTION_ID) values (9, 'Elsewhere', 2)");
  exec("insert into ALLOW_LOCATION_ITEM_SETTING (LOCATION_ID, COLLECTION_CODE_ID, ITEM_CLASS_ID) values "
       "(20000, 3, "
       "9)");
  open(20000, [&](TItemDataConfigurationForm &form) {
    EXPECT_TRUE(shown(form).contains("|Reference Works"));
    form.SaveBtn->click();
  });
  EXPECT_EQ(stored(20000), QStringList({"1|1", "9|3"}));
}

TEST_F(ItemDataTest, ApplyToCopiesTheSavedRulesToExactlyTheSelectedLocations)
{
  exec("insert into ALLOW_LOCATION_ITEM_SETTING (LOCATION_ID, COLLECTION_CODE_ID, ITEM_CLASS_ID) values "
       "(20001, 3, "
       "2)");
  open(10000, [&](TItemDataConfigurationForm &form) {
    // An edit not yet saved is not copied; the list offers every location, the source included.
    form.AddBtn->click();
    form.ItemDataTree->EndEditNode();
    applyTo(form, {"Reference Room", "Children's Corner", "North Branch"}, [&](TItemDataApplyToForm &apply) {
      EXPECT_EQ(apply.Caption(), "Apply Settings");
      EXPECT_EQ(apply.LocationsListBox->count(), 5);
      apply.OKBtn->click();
      EXPECT_FALSE(apply.IsModal());
    });
    EXPECT_EQ(shown(form).size(), 4) << "the edits stay in the dialog";
    form.CancelBtn->click();
  });
  const QStringList central({"1|1", "1|4", "3|2"});
  EXPECT_EQ(stored(10000), central);
  for (int location : {10001, 10002, 20000})
    EXPECT_EQ(stored(location), central) << location;
  EXPECT_EQ(stored(20001), QStringList({"2|3"})) << "a location not selected keeps its rows";

  // Applying to the source itself writes its own rules again; applying to none writes nothing.
  open(20001, [&](TItemDataConfigurationForm &form) {
    applyTo(form, {"Closed Stacks"});
    applyTo(form, {});
  });
  EXPECT_EQ(stored(20001), QStringList({"2|3"}));
  EXPECT_TRUE(Scripted().Messages().isEmpty());
}

TEST_F(ItemDataTest, AFailedSaveIsUndoneToldAndKeepsTheEdits)
{
  testsupport::SweepSaveFaults([&](testsupport::TFaultPoint &point) {
    reconnectToFreshDatabase();
    open(10000, [&](TItemDataConfigurationForm &form) {
      select(form, 0);
      form.DeleteBtn->click();
      form.AddBtn->click();
      form.ItemDataTree->EndEditNode();
      testsupport::SaveUnderFault(point, FPath, [&] { form.SaveBtn->click(); });
      // A lost connection is told as in every dialog; a failure of the save is a warning.
      if (point.Number && point.ErrorCode != 3113) {
        EXPECT_EQ(Scripted().Requests(testsupport::Request::Message).at(0).type, mtWarning);
      }
      Scripted().ClearRequests();
      EXPECT_EQ(form.IsModal(), point.Number != 0);
      if (point.Number) {
        EXPECT_EQ(shown(form), QStringList({"DVD|Audio-Visual", "Book|Juvenile", "Book|Audio-Visual"}));
      }
    });
  });
}

TEST_F(ItemDataTest, AFailedApplyIsUndoneToldAndKeepsTheChoice)
{
  testsupport::SweepSaveFaults([&](testsupport::TFaultPoint &point) {
    reconnectToFreshDatabase();
    open(20000, [&](TItemDataConfigurationForm &form) {
      applyTo(form, {"Reference Room", "Children's Corner"}, [&](TItemDataApplyToForm &apply) {
        testsupport::SaveUnderFault(point, FPath, [&] { apply.OKBtn->click(); });
        Scripted().ClearRequests();
        EXPECT_EQ(apply.IsModal(), point.Number != 0);
        if (point.Number) {
          EXPECT_EQ(apply.LocationsListBox->selectedItems().size(), 2);
        }
      });
    });
  });
}

} // namespace
