#include "global/SysLocNames.h"
#include "global/LocationValues.h"
#include "platform/ui/Components.h"
#include "platform/ui/TreeView.h"
#include "shell/core/DataNode.h"
#include "shell/core/MainDataModule.h"
#include "shell/core/NodeKeys.h"
#include "tests/global/GlobalDialogTest.h"
#include "tests/support/db/FaultSweep.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

namespace {

using testsupport::Scripted;

const QString locationExists = QStringLiteral("A location with this name or location code already exists.");

// The demo's locations: the Central Library (10000) with its sublocations 10001 and 10002, and the
// North Branch (20000) with 20001, which does not take the Central Library's check-ins.
class SysLocNamesTest : public TGlobalDialogTest {
protected:
  // The "Locations" node with its libraries, and a library's node with its sublocations, loaded as
  // a click loads them.
  TTreeNode *clicked(const QString &key, const QString &id = {})
  {
    if (!MainDM->AppLoggedOn)
      connectAdmin();
    TTreeNode *node = findNode(key, id);
    EXPECT_NE(node, nullptr) << key.toStdString() << " " << id.toStdString();
    Form->GlobalSettingsTree->SetSelected(node);
    Form->TreeViewClick(Form->GlobalSettingsTree);
    return node;
  }

  void run(bool add, const QString &key, const QString &id,
           const std::function<void(TSysLocNamesDlg &)> &drive)
  {
    clicked(NodeKey::GlobalLocationNames);
    if (key == NodeKey::SubLocationRecord)
      clicked(NodeKey::GlobalLocationNames, QString::number(id.toInt() / 10000 * 10000));
    const auto shown = [&](TForm &form) {
      auto *dialog = dynamic_cast<TSysLocNamesDlg *>(&form);
      ASSERT_NE(dialog, nullptr) << form.metaObject()->className();
      drive(*dialog);
      if (form.IsModal())
        form.Close();
    };
    ASSERT_TRUE(add ? addOnNode(key, id, shown) : openNode(key, id, shown));
  }
  void modify(int id, const std::function<void(TSysLocNamesDlg &)> &drive)
  {
    run(false, id % 10000 ? NodeKey::SubLocationRecord : NodeKey::GlobalLocationNames, QString::number(id),
        drive);
  }
  // Add on "Locations" (a library) or on a library's node (one of its sublocations).
  void add(int parentId, const std::function<void(TSysLocNamesDlg &)> &drive)
  {
    run(true, NodeKey::GlobalLocationNames, parentId ? QString::number(parentId) : QString(), drive);
  }

  static QStringList selectedRows(const QListWidget *list)
  {
    QStringList selected;
    for (int row = 0; row < list->count(); ++row)
      if (list->item(row)->isSelected())
        selected << list->item(row)->text();
    return selected;
  }

  QStringList children(const QString &key, const QString &id = {})
  {
    QStringList names;
    TTreeNode *node = findNode(key, id);
    for (int i = 0; i < node->Count(); ++i) {
      const IDataNode *data = QuarnellTreeUtil::DataNodeOf(node->Item(i));
      names << node->Item(i)->Text() + " " + data->GetId() + " " + data->GetTypeKey();
    }
    return names;
  }
};

TEST_F(SysLocNamesTest, AModifiedLibraryShowsItsValuesAndCheckinLocationsAndSavesThem)
{
  modify(20000, [&](TSysLocNamesDlg &dlg) {
    EXPECT_EQ(dlg.Caption(), "Modify Main Location");
    EXPECT_EQ(dlg.LocationName->text(), "North Branch");
    EXPECT_EQ(dlg.FullLocationCode->text(), "20000");
    EXPECT_FALSE(dlg.MainLocationCode->isEnabled());
    EXPECT_FALSE(dlg.SubLocationCode->isEnabled());
    EXPECT_EQ(selectedRows(dlg.CheckinListBox), QStringList({"North Branch"}));
    EXPECT_EQ(dlg.CheckinListBox->count(), 2);
    EXPECT_EQ(dlg.CalendarComboBox->currentText(), "None");
    EXPECT_EQ(dlg.RequestSlipCodeComboBox->currentText(), "") << "no slip code is none, not the first code";
    EXPECT_EQ(dlg.PACCodeComboBox->currentText(), "None");

    dlg.LocationName->setText("North Branch Library");
    dlg.CheckinListBox->item(0)->setSelected(true);
    dlg.CheckinListBox->item(1)->setSelected(false);
    dlg.AddressMemo->setPlainText("1\n2\n3\n4\n5\n6\n7");
    dlg.OKBtn->click();
    EXPECT_FALSE(dlg.IsModal());
  });
  EXPECT_EQ(rows("select NAME, ADDRESS from LOCATION where LOCATION_ID = 20000"),
            QStringList({"North Branch Library:1\n2\n3\n4\n5"}));
  EXPECT_EQ(rows("select * from LOCATION_DENY_TRANSACTION"), QStringList({"20000:20000"}));
  EXPECT_TRUE(children(NodeKey::GlobalLocationNames).contains("North Branch Library 20000 99999999104"));
}

} // namespace
