// The main window on the demo database, connected as the administrator; the demo's calendar 101
// keeps the closed-date category 102 and the library-hours category 102 in use.
#pragma once

#include "core/DataNode.h"
#include "tests/support/dialogs/DemoMainWindow.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <QStringList>

class CalendarFixture : public TDemoMainWindowTest {
protected:
  CalendarFixture() = default;

  void SetUp() override { connectAdmin(); }

  // Clicks the static node of the Circulation tree, which loads its record nodes.
  void click(const QString &key)
  {
    TTreeNode *node = findNode(key);
    ASSERT_TRUE(node) << key.toStdString();
    Form->CirculationTree->SetSelected(node);
    Form->TreeViewClick(Form->CirculationTree);
  }
};
