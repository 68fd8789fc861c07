/*
 * Checks that ShowWhatsThisHelp turns a menu item into one help request for the control its popup
 * menu belongs to, and makes no request for other senders. The fixture points the application at a
 * small help file with a text for context 4711 and puts the former file back afterwards. The tests
 * read the outcome from the scripted interaction's recorded requests.
 */
#include "platform/ui/Actions.h"
#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"
#include "core/MainWindowServices.h"
#include "tests/support/Printers.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenuBar>
#include <gtest/gtest.h>

namespace {

class WhatsThisTest : public testing::Test {
protected:
  WhatsThisTest()
  {
    const QString path = QDir(testsupport::configFolder()).filePath("whatsthis.hlp");
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
      file.write("[4711]\nThe number of copies.\n");
    // The help file is an application-wide setting, so the former one must be read before it is
    // replaced.
    FSavedHelpFile = Application().HelpFile();
    Application().SetHelpFile(path);
  }
  ~WhatsThisTest() override
  {
    Application().SetHelpFile(FSavedHelpFile);
    testsupport::Scripted().EndTest();
  }

  QString FSavedHelpFile;
};

TEST_F(WhatsThisTest, ThePopupMenuItemShowsTheHelpOfItsControl)
{
  QWidget window;
  auto *edit = new QLineEdit(&window);
  ui::SetHelpContext(edit, 4711);
  auto *menu = new TPopupMenu(&window);
  QAction *item = menu->AddWhatsThisItem();
  // This links the item to the edit: its context 4711 selects the [4711] section, whose text is
  // expected below.
  menu->SetPopupComponent(edit);

  IMainWindowServices::ShowWhatsThisHelp(item);
  const auto requests = testsupport::Scripted().Requests(testsupport::Request::Help);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].helpContext, 4711);
  EXPECT_EQ(requests[0].type, 8);
  EXPECT_EQ(requests[0].text, "The number of copies.");
}

TEST_F(WhatsThisTest, OtherItemsShowNothing)
{
  QWidget window;
  auto *edit = new QLineEdit(&window);
  ui::SetHelpContext(edit, 4711);
  QMenuBar bar(&window);
  QAction *mainMenuItem = bar.addMenu("File")->addAction("Exit");
  auto *menu = new TPopupMenu(&window);
  // This menu gets no popup component, so its item leads to no control, although the edit has a
  // context.
  QAction *notOpened = menu->AddWhatsThisItem();

  IMainWindowServices::ShowWhatsThisHelp(mainMenuItem);
  IMainWindowServices::ShowWhatsThisHelp(notOpened);
  IMainWindowServices::ShowWhatsThisHelp(edit);
  IMainWindowServices::ShowWhatsThisHelp(nullptr);
  EXPECT_TRUE(testsupport::Scripted().Requests(testsupport::Request::Help).empty());
}

} // namespace
