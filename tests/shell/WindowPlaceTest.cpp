#include "shell/MainForm.h"
#include "tests/support/dialogs/DemoMainWindow.h"

#include <QApplication>
#include <QScreen>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

class WindowPlaceTest : public TDemoMainWindowTest {};

// At its first size, the window shows the whole first level of the Global Settings tree, opened,
// without scrolling.
TEST_F(WindowPlaceTest, FirstSizeShowsTheFirstLevelOfTheGlobalSettingsTree)
{
  connectAdmin();
  Form->show();
  QApplication::processEvents();
  TTreeView *tree = Form->GlobalSettingsTree;
  TTreeNode *root = tree->GetFirstNode();
  ASSERT_TRUE(root);
  root->setExpanded(true);
  QApplication::processEvents();
  ASSERT_GE(root->Count(), 20);
  // Offscreen rows are lower than a desktop theme draws them beside their 16-pixel images: the
  // window must have room for rows of 20 pixels.
  const int rowHeight = std::max(tree->visualItemRect(root).height(), 20);
  EXPECT_GE(tree->viewport()->height(), (root->Count() + 1) * rowHeight);
}

// The first size is 480 x 680, widened or heightened to the window's minimum, within the screen.
TEST_F(WindowPlaceTest, FirstSizeIsTheDesignedOneAtLeastTheWindowsMinimum)
{
  Form->show();
  QApplication::processEvents();
  const QSize minimum = Form->minimumSizeHint();
  const QSize screen = Form->screen()->availableGeometry().size();
  const QSize designed(480, 680);
  EXPECT_EQ(Form->width(), std::max(std::min(designed.width(), screen.width()), minimum.width()));
  EXPECT_EQ(Form->height(), std::max(std::min(designed.height(), screen.height()), minimum.height()));
}

// Closed, the window keeps its size for the user's next run.
TEST_F(WindowPlaceTest, TheNextWindowOpensAtTheSizeTheUserLeft)
{
  Form->show();
  Form->resize(520, 430);
  QApplication::processEvents();
  Form->close();
  QApplication::processEvents();
  TMainForm next{QStringList()};
  EXPECT_EQ(next.size(), QSize(520, 430));
}

} // namespace
