#include "platform/ui/Actions.h"
#include "platform/rtl/Exception.h"
#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <QCheckBox>
#include <QCursor>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using testsupport::Scripted;

namespace {

// Runs the event loop until a timer ends it, so that it waits in between.
void runEventLoopFor(int ms)
{
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

TEST(Actions, UpdateRunsWhenTheEventLoopWaitsAndDoesNotSpin)
{
  QCheckBox box;
  TAction save(QStringLiteral("Save"));
  int updates = 0;
  save.SetOnUpdate([&] {
    ++updates;
    save.SetEnabled(box.isChecked());
  });
  box.setChecked(true);
  EXPECT_TRUE(save.Enabled());
  const int idleBefore = ui::IdleUpdateCount();
  runEventLoopFor(0);
  EXPECT_GE(updates, 1);
  EXPECT_TRUE(save.Enabled());

  // Idle for a while: the loop waits instead of updating over and over.
  updates = 0;
  box.setChecked(false);
  runEventLoopFor(50);
  EXPECT_FALSE(save.Enabled());
  EXPECT_GE(updates, 1);
  EXPECT_LE(updates, 10);
  EXPECT_GT(ui::IdleUpdateCount(), idleBefore);
}

TEST(Actions, UpdateHandlerThatOpensADialogIsNotReentered)
{
  TAction action;
  int depth = 0;
  int maxDepth = 0;
  int runs = 0;
  action.SetOnUpdate([&] {
    if (runs++ > 0)
      return;
    ++depth;
    maxDepth = std::max(maxDepth, depth);
    // A loop of its own inside the update (as a real dialog's would be).
    QEventLoop inner;
    QTimer::singleShot(0, &inner, &QEventLoop::quit);
    inner.exec();
    --depth;
  });
  const int before = ui::IdleUpdateCount();
  runEventLoopFor(0);
  EXPECT_EQ(maxDepth, 1);
  EXPECT_GE(ui::IdleUpdateCount(), before + 1);
}

// Every handler of one run sees the same run number, each run a new one; an update outside a run
// (and a run started inside a handler, which is a run of its own) says so.
TEST(Actions, EachRunOfTheUpdatesHasANumberOfItsOwn)
{
  EXPECT_EQ(ui::UpdatePass(), 0);
  TAction first, second;
  std::vector<int> seen;
  bool nested = false;
  int nestedPass = -1;
  first.SetOnUpdate([&] { seen.push_back(ui::UpdatePass()); });
  second.SetOnUpdate([&] {
    seen.push_back(ui::UpdatePass());
    if (nested) {
      nested = false;
      ui::UpdateActions();
      nestedPass = seen.back();
      seen.push_back(ui::UpdatePass());
    }
  });
  ui::UpdateActions();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_NE(seen[0], 0);
  EXPECT_EQ(seen[0], seen[1]);
  const int firstRun = seen[0];
  seen.clear();
  ui::UpdateActions();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_NE(seen[0], firstRun);
  EXPECT_EQ(seen[0], seen[1]);

  seen.clear();
  first.Update();
  EXPECT_EQ(seen, std::vector<int>({0}));

  seen.clear();
  nested = true;
  ui::UpdateActions();
  // The outer run's two, the nested run's two, and the outer run's again after it.
  ASSERT_EQ(seen.size(), 5u);
  EXPECT_EQ(seen[0], seen[1]);
  EXPECT_NE(nestedPass, seen[0]);
  EXPECT_EQ(seen[2], nestedPass);
  EXPECT_EQ(seen[4], seen[0]);
  EXPECT_EQ(ui::UpdatePass(), 0);
}

TEST(Actions, ExecuteRunsThroughTheHandlerHelper)
{
  TAction action(QStringLiteral("Save"));
  action.SetShortCut(QKeySequence(QStringLiteral("Ctrl+S")));
  action.SetChecked(true);
  EXPECT_TRUE(action.Checked());
  EXPECT_EQ(action.ShortCut(), QKeySequence(QStringLiteral("Ctrl+S")));
  int runs = 0;
  action.SetOnExecute([&] {
    ++runs;
    throw Exception(QStringLiteral("Database was not updated"));
  });
  Scripted().AnswerMessage(mrOk);
  action.trigger();
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(Scripted().Messages(), QStringList{"Database was not updated"});
  action.SetEnabled(false);
  EXPECT_FALSE(action.Execute());
  EXPECT_EQ(runs, 1);
}

class HelpFileTest : public testing::Test {
protected:
  void SetUp() override
  {
    ASSERT_TRUE(dir.isValid());
    QDir(dir.path()).mkdir(QStringLiteral("help"));
    QFile file(dir.filePath(QStringLiteral("help/quarnell.hlp")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("; Quarnell help\r\n[contents]\r\nQuarnell help\r\n\r\n[1614]\r\nThe Oracle user "
               "name.\r\nCase does not "
               "matter.\r\n\r\n[1635]\r\n\r\n");
    file.close();
    Application().SetHelpFile(dir.filePath(QStringLiteral("Quarnell.hlp")));
  }
  void TearDown() override { Application().SetHelpFile(QString()); }

  QTemporaryDir dir;
};

TEST_F(HelpFileTest, WhatsThisShowsTheHelpContextOfTheControlTheMenuWasOpenedOn)
{
  QWidget form;
  auto *edit = new QLineEdit(&form);
  ui::SetHelpContext(edit, 1614);
  auto *menu = new TPopupMenu(&form);
  QAction *whatsThis = menu->AddWhatsThisItem();
  ui::SetPopupMenu(edit, menu);
  EXPECT_EQ(ui::PopupMenu(edit), menu);
  int popups = 0;
  menu->SetOnPopup([&] { ++popups; });

  // Never opened: nothing to show.
  whatsThis->trigger();
  EXPECT_TRUE(Scripted().Requests().empty());

  emit edit->customContextMenuRequested(QPoint(1, 1));
  EXPECT_EQ(menu->PopupComponent(), edit);
  EXPECT_EQ(popups, 1);
  menu->hide();
  whatsThis->trigger();
  const auto help = Scripted().Requests(testsupport::Request::Help);
  ASSERT_EQ(help.size(), 1u);
  EXPECT_EQ(help[0].text, QStringLiteral("The Oracle user name.\nCase does not matter."));
  EXPECT_EQ(help[0].helpContext, 1614);
  EXPECT_EQ(help[0].type, ui::HelpContextPopup);

  // A menu item of another menu does nothing.
  QMenu mainMenu;
  ui::ShowWhatsThisHelp(mainMenu.addAction(QStringLiteral("What's This?")));
  EXPECT_EQ(Scripted().Requests().size(), 1u);
}

TEST_F(HelpFileTest, MissingOrEmptyTopicsShowNothing)
{
  for (int context : {1635, 9999, 0})
    ui::ShowHelpContextPopup(context);
  ui::HelpCommand(dir.filePath(QStringLiteral("PERMISSIONS.HLP")), ui::HelpContents, 0);
  EXPECT_TRUE(Scripted().Requests().empty());

  Application().HelpCommand(ui::HelpContents, 0);
  ASSERT_EQ(Scripted().Requests().size(), 1u);
  EXPECT_EQ(Scripted().Requests()[0].text, QStringLiteral("Quarnell help"));
}

TEST(HelpFile, TopicsAreReadByContext)
{
  const auto topics = ui::HelpFileTopics::Parse(
      QStringLiteral("text before any topic\n[ 12 ]\nTwelve\n[CONTENTS]\nAll\n[x]\nstill all"));
  EXPECT_EQ(topics.Topic(12), QStringLiteral("Twelve"));
  EXPECT_EQ(topics.Contents(), QStringLiteral("All\n[x]\nstill all"));
  EXPECT_EQ(topics.Topic(0), std::nullopt);
  EXPECT_EQ(ui::HelpFileTopics::Load(QStringLiteral("/nonexistent/file.hlp")).Contents(), std::nullopt);
  EXPECT_TRUE(ui::ResolveHelpFile(QStringLiteral("/nonexistent/file.hlp")).isEmpty());
}

TEST(Application, ScreenCursorIsSavedAndRestored)
{
  EXPECT_EQ(Screen().Cursor(), crDefault);
  {
    ui::CursorScope wait(crSQLWait);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::BusyCursor);
    {
      ui::CursorScope hourglass(crHourGlass);
      EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    EXPECT_EQ(Screen().Cursor(), crSQLWait);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::BusyCursor);
  }
  EXPECT_EQ(Screen().Cursor(), crDefault);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(Application, TitleAndProgramFolder)
{
  Application().SetTitle(QStringLiteral("Quarnell 15.1"));
  EXPECT_EQ(Application().Title(), QStringLiteral("Quarnell 15.1"));
  EXPECT_TRUE(Application().ExeName().endsWith(QStringLiteral("platform_ui_tests")));
  EXPECT_EQ(QFileInfo(Application().ExeName()).absolutePath(), Application().ProgramDir());
}

TEST(ShellAndPrinting, GoThroughTheInteraction)
{
  Scripted().SetDocumentsOpen(false);
  EXPECT_FALSE(ui::Interact().OpenDocument(QStringLiteral("/tmp/report.html")));
  QTemporaryDir dir;
  const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
  Scripted().SetPdfOutput(pdf);
  {
    std::unique_ptr<QPrinter> printer = ui::Interact().CreatePrinter(QStringLiteral("Front desk"));
    ASSERT_NE(printer, nullptr);
    QPainter painter(printer.get());
    painter.drawText(100, 100, QStringLiteral("Printed"));
  }
  EXPECT_GT(QFileInfo(pdf).size(), 0);
  const auto &requests = Scripted().Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].text, QStringLiteral("/tmp/report.html"));
  EXPECT_EQ(requests[1].text, QStringLiteral("Front desk"));
}

} // namespace
