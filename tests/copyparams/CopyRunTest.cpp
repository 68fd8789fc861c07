// The Parameter Copy Utility opened from File > Copy Parameters of the main window on the demo
// database, which is also the source; the target is a database made from the schema.
#include "copyparams/CPFamilyCopiers.h"
#include "copyparams/CPGenericParam.h"
#include "copyparams/CPMainForm.h"
#include "platform/oracle/Database.h"
#include "platform/oracle/DiskErrors.h"
#include "platform/oracle/OracleError.h"
#include "platform/oracle/Query.h"
#include "platform/oracle/Session.h"
#include "platform/rtl/Exception.h"
#include "platform/ui/Components.h"
#include "platform/ui/TreeView.h"
#include "shell/OracleLogonForm.h"
#include "tests/copyparams/CopyDialogTest.h"
#include "tests/support/TestSupport.h"
#include "tests/support/db/FaultSweep.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QSysInfo>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <tuple>

using testsupport::Scripted;
using testsupport::TTestDatabase;

namespace {

const QString copyQuestion =
    QStringLiteral("Copying parameters is irreversible and may take a long time. \nAre "
                   "you sure you want to copy the selected parameters?");
const QString majorDiffers = QStringLiteral("The Copy Parameter functionality requires the Source and Target "
                                            "databases be migrated to the same major release.");
const QString releaseUnreadable =
    QStringLiteral("The release of the Source or Target database could not be read, so the Copy Parameter "
                   "functionality cannot tell whether both are of the same major release.");
const char *const runTriggers[] = {"TBUDR_ITEM_STATUS", "TAIUDR_PO_STATUS", "TAIUDR_INVOICE_STATUS",
                                   "TAIUDR_CREDIT_STATUS", "TAIUDR_PAYMENT_STATUS"};

// A copy the test scripts: it runs `work` on the target session.
class TScriptedCopier : public TCPGenericParam {
public:
  TScriptedCopier(TCPCopyContext &form, const QString &name, std::function<void(TOracleSession &)> work)
      : TCPGenericParam(form, name, QString()), FWork(std::move(work))
  {}
  void Copy(TOracleSession &, TOracleSession &targetSession) override { FWork(targetSession); }

private:
  std::function<void(TOracleSession &)> FWork;
};

TCPCopy scripted(const QString &name, std::function<void(TOracleSession &)> work)
{
  return {[name, work](TCPCopyContext &form) { return std::make_unique<TScriptedCopier>(form, name, work); },
          true};
}

void execOn(TOracleSession &session, const QString &sql)
{
  TOracleQuery query;
  query.SetSession(&session);
  query.SQL().Add(sql);
  query.Execute();
}

// The lines the run added to the report: between the table's opening line and its closing one.
QStringList runLines(const TCPParameterReport &report)
{
  QStringList lines = report.PageLines();
  return lines.mid(3, lines.size() - 4);
}

class CopyRunTest : public TCopyDialogTest {
protected:
  CopyRunTest() { setTargetRelease(QStringLiteral("15.1.2")); }

  void setTargetRelease(const QString &release)
  {
    Target.Execute({QStringLiteral("delete from SELVAR_RELEASE"),
                    QStringLiteral("insert into SELVAR_RELEASE (RELEASE) values ('%1')").arg(release)});
  }

  // Connect > Source or Target with the log-on form answered for the database.
  void connectSession(QAction *item, const QString &databasePath)
  {
    Scripted().AnswerModal([databasePath](TForm &shown) {
      auto &logon = dynamic_cast<TOracleLogonForm &>(shown);
      logon.OraclePasswordEdit->setText(DbPassword);
      logon.DatabaseCombo->setEditText(databasePath);
      logon.OkBtn->click();
    });
    item->trigger();
  }
  void connectBoth(TCPMainFormDlg &dialog)
  {
    connectSession(dialog.SourceConnect, FPath);
    connectSession(dialog.TargetConnect, Target.Path());
  }

  // Every node unticked, so that a run copies only what the test ticks.
  static void untickAll(TCPMainFormDlg &dialog)
  {
    dialog.CheckAllBtn->click();
    ASSERT_EQ(dialog.TickedCount(), 0);
  }
  static void tick(TCPMainFormDlg &dialog, const QString &key, std::vector<TCPCopy> copies = {})
  {
    TTreeNode *node = dialog.ParameterNode(key);
    ASSERT_NE(node, nullptr) << key.toStdString();
    node->SetImageIndex(TCPMainFormDlg::TickedImage);
    node->SetData(std::move(copies));
  }

  // The staff user of the user stamp logs on in the log-on form of purpose 2.
  void answerUserStamp()
  {
    Scripted().AnswerModal([](TForm &shown) {
      auto &logon = dynamic_cast<TOracleLogonForm &>(shown);
      EXPECT_EQ(logon.Purpose, 2);
      // It says why it asks, and where the user is checked.
      EXPECT_TRUE(logon.SecondUserLabel->isVisibleTo(&logon));
      EXPECT_TRUE(logon.SecondUserLabel->text().contains(QStringLiteral("target database")));
      EXPECT_TRUE(logon.SecondUserLabel->text().contains(MainDM->MainSession->LogonDatabase()));
      logon.SelvarUserNameEdit->setText(QStringLiteral("admin"));
      logon.SelvarPasswordEdit->setText(StaffPassword);
      logon.OkBtn->click();
    });
  }
  // Copy with the question answered OK, the user stamp given and the report saved.
  void copy(TCPMainFormDlg &dialog)
  {
    Scripted().AnswerMessage(mrOk);
    answerUserStamp();
    Scripted().AnswerFile(FDir.filePath(QStringLiteral("report.html")));
    dialog.CopyBtn->click();
  }

  QString adminId() const
  {
    return Rows(QStringLiteral("select USER_ID from USERS where USER_NAME = 'admin'")).value(0);
  }

  // Runs a copy of `copies` from node G1 once cleanly and then with every fault of the sweep: the
  // run is undone whole or told, and a copy that failed on its own left `rows` (a table or a
  // query of the target, empty before the run) empty.
  void sweepRun(const std::vector<TCPCopy> &copies, const QString &rows)
  {
    testsupport::SweepSaveFaults([&](testsupport::TFaultPoint &point) {
      Target.Reset();
      setTargetRelease(QStringLiteral("15.1.2"));
      openCopyDialog([&](TCPMainFormDlg &dialog) {
        connectBoth(dialog);
        untickAll(dialog);
        tick(dialog, QStringLiteral("G1"), copies);
        Scripted().ClearRequests();
        Scripted().AnswerMessage(mrOk);
        // The first statement on the target reads its release: one that cannot be read ends the click.
        const bool releaseFails = point.Number == 1;
        if (releaseFails) {
          Scripted().AnswerMessage(mrOk);
        } else {
          answerUserStamp();
          Scripted().AnswerFile(FDir.filePath(QStringLiteral("report.html")));
        }
        point.Arm(MainDM->TargetSession, Target.Path());
        dialog.CopyBtn->click();
        point.Saved();
        if (releaseFails) {
          EXPECT_EQ(Scripted().Messages().value(1).section(QLatin1Char('\n'), 0, 0), releaseUnreadable);
          point.Told = true;
          return;
        }
        const QString page = dialog.Report.PageLines().join(QLatin1Char('\n'));
        const bool fatal = page.contains(QStringLiteral("Fatal error occurred."));
        const bool contained = page.contains(QStringLiteral("Color='RED'>Error occurred")) ||
                               page.contains(QStringLiteral("Color='BLUE'"));
        point.Told = fatal || contained;
        point.GoesOn = contained && !fatal;
        if (point.GoesOn) {
          EXPECT_EQ(Target.Rows(QStringLiteral("select count(*) from ") + rows), QStringList{"0"});
        }
        EXPECT_TRUE(dialog.CopyBtn->isEnabled());
      });
    });
  }

  TTestDatabase Target{TTestDatabase::Schema,
                       QStringLiteral("target.db"),
                       {QStringLiteral("tests/copyparams/CopyTables.sql")}};
};

TEST_F(CopyRunTest, CopyWorksWhileSourceAndTargetAreConnected)
{
  openCopyDialog([&](TCPMainFormDlg &dialog) {
    EXPECT_EQ(dialog.Caption(), QStringLiteral("Parameter Copy Utility"));
    EXPECT_EQ(dialog.SourceStatusBar->SimpleText(), QStringLiteral("SOURCE - NOT CONNECTED"));
    EXPECT_EQ(dialog.TargetStatusBar->SimpleText(), QStringLiteral("TARGET - NOT CONNECTED"));
    EXPECT_FALSE(dialog.CopyBtn->isEnabled());
    const QString host = QSysInfo::machineHostName();
    untickAll(dialog);
    connectSession(dialog.SourceConnect, FPath);
    EXPECT_EQ(dialog.SourceStatusBar->SimpleText(),
              QStringLiteral("SOURCE - Connected to ") + host + QStringLiteral(" on DEMO as dbadmin"));
    EXPECT_FALSE(dialog.CopyBtn->isEnabled());
    EXPECT_TRUE(dialog.ConnectMenu->isEnabled());
    connectSession(dialog.TargetConnect, Target.Path());
    EXPECT_EQ(dialog.TargetStatusBar->SimpleText(),
              QStringLiteral("TARGET - Connected to ") + host + QStringLiteral(" on TARGET as dbadmin"));
    EXPECT_TRUE(dialog.CopyBtn->isEnabled());

    // Four refused staff users in the user-stamp log-on disconnect both sessions.
    Scripted().AnswerMessage(mrOk);
    Scripted().AnswerModal([](TForm &shown) {
      auto &logon = dynamic_cast<TOracleLogonForm &>(shown);
      logon.SelvarUserNameEdit->setText(QStringLiteral("admin"));
      logon.SelvarPasswordEdit->setText(QStringLiteral("wrong"));
      for (int i = 0; i < 4; ++i) {
        // The data module's message, then the form's.
        Scripted().AnswerMessage(mrOk);
        Scripted().AnswerMessage(mrOk);
        logon.OkBtn->click();
      }
    });
    Scripted().AnswerMessage(mrOk);
    dialog.CopyBtn->click();
    EXPECT_EQ(Scripted().Messages().last(), QStringLiteral("Parameters not copied."));
    EXPECT_EQ(dialog.SourceStatusBar->SimpleText(), QStringLiteral("SOURCE - NOT CONNECTED"));
    EXPECT_EQ(dialog.TargetStatusBar->SimpleText(), QStringLiteral("TARGET - NOT CONNECTED"));
    EXPECT_FALSE(dialog.CopyBtn->isEnabled());
    connectBoth(dialog);
  });
  // Closing the dialog logs both sessions off; the main window keeps no copy dialog.
  EXPECT_FALSE(MainDM->SourceSession->Connected());
  EXPECT_FALSE(MainDM->TargetSession->Connected());
  EXPECT_EQ(Form->CopyParametersForm(), nullptr);
}

TEST_F(CopyRunTest, OnlyReleasesOfTheSameMajorReleasePass)
{
  struct TCase {
    QString Source;
    QString Target;
    bool Passes;
  };
  const TCase cases[] = {
      {"15.1", "15.1.2", true},
      {"15.1.0.3", "15..1", true},
      {"15.1", "15.2", false},
      {"15.10", "15.1", false},
  };
  openCopyDialog([&](TCPMainFormDlg &dialog) {
    connectBoth(dialog);
    for (const TCase &c : cases) {
      SCOPED_TRACE((c.Source + QStringLiteral(" / ") + c.Target).toStdString());
      execOn(*MainDM->SourceSession,
             QStringLiteral("update SELVAR_RELEASE set RELEASE = '%1'").arg(c.Source));
      execOn(*MainDM->TargetSession,
             QStringLiteral("update SELVAR_RELEASE set RELEASE = '%1'").arg(c.Target));
      Scripted().ClearRequests();
      if (!c.Passes)
        Scripted().AnswerMessage(mrOk);
      EXPECT_EQ(dialog.CheckReleases(), c.Passes);
      EXPECT_EQ(Scripted().Messages(), c.Passes ? QStringList() : QStringList{majorDiffers});
    }
  });
}

TEST_F(CopyRunTest, AMissingReleaseTableFallsBackAndAnUnreadableReleaseIsRefused)
{
  openCopyDialog([&](TCPMainFormDlg &dialog) {
    connectBoth(dialog);
    TOracleSession &target = *MainDM->TargetSession;
    execOn(target, QStringLiteral("insert into SELVAR_DB (RELEASE) values ('14.2')"));
    // Without SELVAR_RELEASE (942) the release comes from SELVAR_DB.
    target.ResetExecutionCount();
    target.InjectFault(1, 942);
    Scripted().AnswerMessage(mrOk);
    EXPECT_FALSE(dialog.CheckReleases());
    EXPECT_EQ(Scripted().Messages(), QStringList{majorDiffers});

    // Any other failure, and a database that names no release, refuse the copy.
    Scripted().ClearRequests();
    target.ResetExecutionCount();
    target.InjectFault(1, 1013);
    Scripted().AnswerMessage(mrOk);
    EXPECT_FALSE(dialog.CheckReleases());
    ASSERT_EQ(Scripted().Messages().size(), 1);
    EXPECT_TRUE(Scripted().Messages()[0].startsWith(releaseUnreadable + QStringLiteral("\nORA-01013")));

    Scripted().ClearRequests();
    execOn(*MainDM->SourceSession, QStringLiteral("delete from SELVAR_RELEASE"));
    execOn(target, QStringLiteral("delete from SELVAR_RELEASE"));
    Scripted().AnswerMessage(mrOk);
    EXPECT_FALSE(dialog.CheckReleases());
    EXPECT_EQ(Scripted().Messages(), QStringList{releaseUnreadable});

    // A refused click leaves Copy usable.
    Scripted().AnswerMessage(mrOk);
    Scripted().AnswerMessage(mrOk);
    dialog.CopyBtn->click();
    EXPECT_TRUE(dialog.CopyBtn->isEnabled());
  });
}

TEST_F(CopyRunTest, ARunWithNothingTickedWritesTheSectionsAndRefreshesTheSequences)
{
  Target.Execute(
      {QStringLiteral("insert into POSTAL_CODE (POSTAL_CODE_ID, CODE, CITY) values (700, '1', 'A')")});
  openCopyDialog([&](TCPMainFormDlg &dialog) {
    connectBoth(dialog);
    untickAll(dialog);
    copy(dialog);
    const QStringList lines = runLines(dialog.Report);
    ASSERT_EQ(lines.size(), 9);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("<br><Font Color='BLACK'>Started copying at ")));
    const QString headings[] = {"Parameters that are relied upon by other parameters",
                                "Global Settings",
                                "OPAC",
                                "Circulation",
                                "Cataloging",
                                "Acquisitions",
                                "ASR"};
    for (int i = 0; i < 7; ++i)
      EXPECT_TRUE(lines[i + 1].endsWith(QStringLiteral(">") + headings[i] + QStringLiteral("</a></h3>")))
          << lines[i + 1].toStdString();
    EXPECT_TRUE(lines[8].startsWith(QStringLiteral("<br><Font Color='BLACK'>Finished copying at ")));
    EXPECT_TRUE(QFile::exists(FDir.filePath(QStringLiteral("report.html"))));
    EXPECT_EQ(dialog.ParameterCountLbl->text(), QStringLiteral("0"));
    EXPECT_TRUE(dialog.CopyBtn->isEnabled());
    EXPECT_FALSE(MainDM->TargetSession->InTransaction());
  });
  EXPECT_GT(Target.Rows(QStringLiteral("select POSTAL_CODE_ID_SEQ.NEXTVAL from dual")).value(0).toInt(), 700);
}

// The printers, request slip codes and cancel reasons take their ids from the generic sequence:
// after a run that copied them, the sequence draws none of their ids again.
TEST_F(CopyRunTest, ARunRaisesTheGenericSequencePastTheCopiedIds)
{
  openCopyDialog([&](TCPMainFormDlg &dialog) {
    connectBoth(dialog);
    untickAll(dialog);
    tick(dialog, QStringLiteral("A1"),
         {TableCopy(QStringLiteral("Cancel Reasons"), QStringLiteral("ASR_Cancel_Reason"))});
    tick(dialog, QStringLiteral("A6"),
         {TableCopy(QStringLiteral("ASR Printers"), QStringLiteral("ASR_Printer"))});
    tick(dialog, QStringLiteral("A15"),
         {TableCopy(QStringLiteral("ASR Request Slip Codes"), QStringLiteral("Request_Slip_Code"))});
    copy(dialog);
  });
  int largest = 0;
  for (const auto &[column, table] :
       {std::pair{"PRINTER_ID", "ASR_PRINTER"}, std::pair{"CODE_ID", "REQUEST_SLIP_CODE"},
        std::pair{"CANCEL_REASON_ID", "ASR_CANCEL_REASON"}}) {
    const QString sql =
        QStringLiteral("select nvl(max(%1), 0) from %2").arg(QLatin1String(column), QLatin1String(table));
    largest = std::max(largest, Target.Rows(sql).value(0).toInt());
  }
  EXPECT_GE(largest, 903);
  EXPECT_GT(Target.Rows(QStringLiteral("select GENERIC_SEQ.NEXTVAL from dual")).value(0).toInt(), largest);
}

// A source whose parameter rows have ids the target's sequence has not drawn yet: the copied rows
// take ids of the target's own, so that a family later in the run, which draws its new rows' ids
// from that sequence, meets none of them and is copied whole.
TEST_F(CopyRunTest, CopiedParametersTakeIdsTheSequenceOfTheTargetDrawsNoMore)
{
  // The target holds the source's institution, which a row names.
  Target.Execute(
      {QStringLiteral("insert into INSTITUTION (INSTITUTION_ID, INSTITUTION_SYMBOL) values (1, '%1')")
           .arg(Rows(QStringLiteral("select INSTITUTION_SYMBOL from INSTITUTION where INSTITUTION_ID = 1"))
                    .value(0))});
  const int next = Target.Rows(QStringLiteral("select GENERIC_SEQ.NEXTVAL from dual")).value(0).toInt() + 1;
  Database.Execute(
      {QStringLiteral(
           "update SYSTEM_TOGGLE set TOGGLE_ID = TOGGLE_ID + 1000000 where TOGGLE_ID between %1 and %2")
           .arg(next)
           .arg(next + 2),
       QStringLiteral("delete from SYSTEM_TOGGLE where PARAMETER_ID in (140, 900)"),
       QStringLiteral("insert into SYSTEM_TOGGLE (TOGGLE_ID, PARAMETER_ID, TOGGLE_VALUE) values (%1, 900, 1)")
           .arg(next),
       QStringLiteral(
           "insert into SYSTEM_TOGGLE (TOGGLE_ID, PARAMETER_ID, INSTITUTION_ID, TOGGLE_VALUE) values "
           "(%1, 900, 1, 0)")
           .arg(next + 2),
       QStringLiteral(
           "insert into SYSTEM_TOGGLE (TOGGLE_ID, PARAMETER_ID, TOGGLE_VALUE) values (2000140, 140, 1)")});
  openCopyDialog([&](TCPMainFormDlg &dialog) {
    connectBoth(dialog);
    untickAll(dialog);
    tick(dialog, QStringLiteral("G1"),
         {SystemToggleCopy(QStringLiteral("Parameter 900"), 900), FamilyCopy<TCPCircAcctNotes>()});
    copy(dialog);
    EXPECT_EQ(
        runLines(dialog.Report).filter(QStringLiteral("Color='RED'")).join(QLatin1Char('\n')).toStdString(),
        "");
    EXPECT_TRUE(runLines(dialog.Report)
                    .contains(QStringLiteral("<li><Font Color='BLACK'>Account Adjustment Notes</Font>")));
  });
  EXPECT_EQ(Target.Rows(QStringLiteral("select PARAMETER_ID, INSTITUTION_ID, TOGGLE_VALUE from SYSTEM_TOGGLE "
                                       "where PARAMETER_ID in (140, 900) order by 1, 2")),
            QStringList({"140|NULL|1", "900|1|0", "900|NULL|1"}));
  EXPECT_EQ(Target.Rows(QStringLiteral("select count(*) from PATRON_FEE_ADJUST_REASON")),
            Rows(QStringLiteral("select count(*) from PATRON_FEE_ADJUST_REASON")));
}

TEST_F(CopyRunTest, ARunCopiesTheTickedNodesInTheOrderOfItsSections)
{
  openCopyDialog([&](TCPMainFormDlg &dialog) {
    connectBoth(dialog);
    untickAll(dialog);
    // An institution names statuses of its own: they come with it.
    for (const char *key : {"A1", "K2", "C24", "O3", "G3", "C20", "C17", "G5", "G21"})
      dialog.ApplyTick(dialog.ParameterNode(QLatin1String(key)), true);
    copy(dialog);
    // The section headings and the copies' own lines.
    const QRegularExpression named(
        QStringLiteral("(?:<h3><a name=\"#[^\"]*\">|^<li><Font Color='BLACK'>)([^<]*)<"));
    QStringList order;
    for (const QString &line : runLines(dialog.Report))
      if (const QRegularExpressionMatch match = named.match(line); match.hasMatch())
        order << match.captured(1);
    EXPECT_EQ(order,
              (QStringList{"Parameters that are relied upon by other parameters", "Institutions",
                           "Item Class Definitions", "Statuses", "Library Hours Categories", "Library Hours",
                           "Global Settings", "Currencies", "OPAC", "Nature of Contents", "Circulation",
                           "Patron Diagnostic Messages", "Block Code Translations", "Cataloging",
                           "Arabic Stopwords", "Acquisitions", "ASR", "Cancel Reasons"}))
        << order.join(QStringLiteral(" / ")).toStdString();
    EXPECT_EQ(
        runLines(dialog.Report).filter(QStringLiteral("Color='RED'")).join(QLatin1Char('\n')).toStdString(),
        "");
    // Nine nodes, their copies that count ten: the run counts them down, and the count shows them
    // again once it has ended, the nodes still ticked.
    EXPECT_EQ(dialog.ParameterCountLbl->text(), QStringLiteral("10"));
  });
  EXPECT_EQ(Target.Rows(QStringLiteral("select CURRENCY_CODE from CURRENCY_TYPE order by 1")),
            Rows(QStringLiteral("select CURRENCY_CODE from CURRENCY_TYPE order by 1")));
}

// Before a run the count says how many parameters the ticks would copy: the dialog opens with those
// ticked at first counted, and the count follows each tick typed, Uncheck All and Check All; the run
// counts it down to 0 from there.
TEST_F(CopyRunTest, TheCountShowsTheParametersTickedBeforeARun)
{
  openCopyDialog([&](TCPMainFormDlg &dialog) {
    const auto count = [&dialog] { return dialog.ParameterCountLbl->text().toInt(); };
    const int opened = count();
    EXPECT_GT(opened, 0) << "the parameters ticked as the dialog opens";
    untickAll(dialog);
    EXPECT_EQ(count(), 0);
    // Library Hours requires Institutions, which requires Status Displays: the two ticked on the
    // answers to its questions are counted with it.
    for (const auto &[key, questions, ticked] : {std::tuple("G3", 0, 1), std::tuple("C20", 2, 4)}) {
      TTreeNode *node = dialog.ParameterNode(QLatin1String(key));
      ASSERT_TRUE(node);
      Scripted().ClearRequests();
      for (int q = 0; q < questions; ++q)
        Scripted().AnswerMessage(mrYes);
      node->TreeView()->SetSelected(node);
      QTest::keyClick(node->TreeView(), Qt::Key_Space);
      ASSERT_TRUE(TCPMainFormDlg::IsTicked(node)) << key;
      EXPECT_EQ(Scripted().Messages().size(), questions) << key;
      EXPECT_EQ(count(), ticked) << key;
    }
    for (const char *key : {"G5", "G21"})
      EXPECT_TRUE(TCPMainFormDlg::IsTicked(dialog.ParameterNode(QLatin1String(key)))) << key;
    dialog.CheckAllBtn->click();
    EXPECT_GE(count(), opened) << "every parameter ticked";
    connectBoth(dialog);
    untickAll(dialog);
    for (const char *key : {"G3", "C20"})
      dialog.ApplyTick(dialog.ParameterNode(QLatin1String(key)), true);
    copy(dialog);
    EXPECT_EQ(count(), 2) << "the two parameters still ticked, after the run";
  });
}

// However narrow the window is made, the six tabs show their captions whole; during a run the
// window handles its events (it is painted again) between the families.
TEST_F(CopyRunTest, TheSixTabsShowWholeAndTheWindowIsPaintedDuringARun)
{
  openCopyDialog([&](TCPMainFormDlg &dialog) {
    dialog.resize(50, dialog.height());
    dialog.layout()->activate();
    QCoreApplication::sendPostedEvents();
    QTabBar *tabs = dialog.TabSheet->tabBar();
    ASSERT_EQ(tabs->count(), 6);
    for (int i = 0; i < tabs->count(); ++i) {
      SCOPED_TRACE(tabs->tabText(i).toStdString());
      EXPECT_TRUE(tabs->rect().contains(tabs->tabRect(i)));
      EXPECT_GE(tabs->tabRect(i).width(), tabs->fontMetrics().horizontalAdvance(tabs->tabText(i)));
    }

    connectBoth(dialog);
    untickAll(dialog);
    for (const char *key : {"G3", "C20"})
      dialog.ApplyTick(dialog.ParameterNode(QLatin1String(key)), true);
    // An event posted as the run starts is handled while a parameter is being copied.
    QString shownDuringRun;
    Scripted().AnswerMessage(mrOk);
    Scripted().AnswerModal([&](TForm &shown) {
      auto &logon = dynamic_cast<TOracleLogonForm &>(shown);
      logon.SelvarUserNameEdit->setText(QStringLiteral("admin"));
      logon.SelvarPasswordEdit->setText(StaffPassword);
      QTimer::singleShot(0, &dialog, [&] { shownDuringRun = dialog.ParameterLbl->text(); });
      logon.OkBtn->click();
    });
    Scripted().AnswerFile(FDir.filePath(QStringLiteral("report.html")));
    dialog.CopyBtn->click();
    EXPECT_FALSE(shownDuringRun.isEmpty());
    EXPECT_TRUE(dialog.ParameterLbl->text().startsWith("Finished copying at ")) << "the run's last word";
  });
}

// On a machine without a program for the report, the run still says how it ended and where its
// report is, and the next run can follow.
TEST_F(CopyRunTest, WithoutAProgramForTheReportTheRunSaysItEndedAndWhereTheReportIs)
{
  Scripted().SetDocumentsOpen(false);
  openCopyDialog([&](TCPMainFormDlg &dialog) {
    connectBoth(dialog);
    untickAll(dialog);
    dialog.ApplyTick(dialog.ParameterNode(QStringLiteral("G3")), true);
    Scripted().AnswerMessage(mrOk);
    answerUserStamp();
    Scripted().AnswerFile(FDir.filePath(QStringLiteral("report.html")));
    Scripted().AnswerMessage(mrOk);
    dialog.CopyBtn->click();
    const QString report = QDir::toNativeSeparators(FDir.filePath(QStringLiteral("report.html")));
    const QString last = Scripted().Messages().last();
    EXPECT_TRUE(last.startsWith("Finished copying at ")) << last.toStdString();
    EXPECT_TRUE(
        last.endsWith("\n\nThe report of the copy could not be opened here; it is saved as " + report + "."))
        << last.toStdString();
    EXPECT_EQ(Scripted().Requests(testsupport::Request::Message).back().type, mtInformation);
    EXPECT_TRUE(QFileInfo::exists(report));
    EXPECT_TRUE(dialog.ParameterLbl->text().startsWith("Finished copying at "));
    EXPECT_TRUE(MainDM->TargetSession->Connected());
    EXPECT_TRUE(dialog.CopyBtn->isEnabled());
    EXPECT_FALSE(Scripted().AnswersLeft());
  });
}

// A database made before the institution's keys were deferrable, or by another program, has none
// to defer: the copy takes the institutions all the same.
TEST_F(CopyRunTest, ATargetWithoutTheInstitutionsKeysTakesTheCopy)
{
  const QDir schema(testsupport::sourceFolder() + QStringLiteral("/schema"));
  QStringList files;
  for (const QString &file : oracle::SchemaFiles(schema.path())) {
    QFile in(file);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(in.readAll());
    // The institution's keys on its default patron type and statuses, as an earlier build lacked them.
    text.replace(
        QRegularExpression(QStringLiteral(
            ",\\s*CONSTRAINT FK[1-7]_INSTITUTION FOREIGN KEY \\(\\w+\\)\\s*REFERENCES \\w+ \\(\\w+\\) "
            "DEFERRABLE INITIALLY IMMEDIATE")),
        QString());
    const QString copy = FDir.filePath(QFileInfo(file).fileName());
    QFile out(copy);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(text.toUtf8());
    files << copy;
  }
  files << testsupport::sourceFolder() + QStringLiteral("/tests/copyparams/CopyTables.sql");
  const QString earlier = FDir.filePath(QStringLiteral("earlier.db"));
  oracle::CreateDatabase(earlier, files, QStringLiteral("dbadmin"), DbPassword, 1000);
  {
    TOracleSession session;
    session.SetLogonUsername(QStringLiteral("dbadmin"));
    session.SetLogonPassword(DbPassword);
    session.SetLogonDatabase(earlier);
    session.LogOn();
    EXPECT_EQ(
        testsupport::Rows(session, QStringLiteral("select count(*) from ALL_CONSTRAINTS where "
                                                  "CONSTRAINT_NAME like 'FK_\\_INSTITUTION' escape '\\'")),
        QStringList{"0"});
    execOn(session, QStringLiteral("insert into SELVAR_RELEASE (RELEASE) values ('15.1.2')"));
    session.Commit();
  }
  openCopyDialog([&](TCPMainFormDlg &dialog) {
    connectSession(dialog.SourceConnect, FPath);
    connectSession(dialog.TargetConnect, earlier);
    untickAll(dialog);
    dialog.ApplyTick(dialog.ParameterNode(QStringLiteral("G5")), true);
    copy(dialog);
    const QStringList lines = runLines(dialog.Report);
    EXPECT_TRUE(lines.filter(QStringLiteral("Color='RED'")).isEmpty()) << lines.join('\n').toStdString();
    EXPECT_TRUE(dialog.ParameterLbl->text().startsWith("Finished copying at "));
  });
  TOracleSession session;
  session.SetLogonUsername(QStringLiteral("dbadmin"));
  session.SetLogonPassword(DbPassword);
  session.SetLogonDatabase(earlier);
  session.LogOn();
  const QString institutions = QStringLiteral("select INSTITUTION_ID, INSTITUTION_NAME, DEFAULT_PATRON_TYPE, "
                                              "LOST_AND_PAID_STATUS from INSTITUTION order by 1");
  EXPECT_EQ(testsupport::Rows(session, institutions), Rows(institutions));
}

// A row the target's other rows still name is pruned once the copies of its section ran: the item
// classes of a group the source deleted leave it when they are copied, after the groups.
TEST_F(CopyRunTest, AGroupTheSourceDeletedGoesOnceItsClassesLeftIt)
{
  const QString groups = QStringLiteral("select GROUP_ID, NAME from ITEM_CLASS_GROUP order by 1");
  const QString classes = QStringLiteral("select ITEM_CLASS_ID, GROUP_ID from ITEM_CLASS order by 1");
  const auto copyGroupsAndClasses = [&] {
    openCopyDialog([&](TCPMainFormDlg &dialog) {
      connectBoth(dialog);
      untickAll(dialog);
      for (const char *key : {"G21", "G5", "C18", "C17"})
        dialog.ApplyTick(dialog.ParameterNode(QString::fromLatin1(key)), true);
      copy(dialog);
      const QStringList lines = runLines(dialog.Report);
      EXPECT_TRUE(lines.filter(QStringLiteral("Color='RED'")).isEmpty()) << lines.join('\n').toStdString();
      EXPECT_TRUE(
          lines.filter(QStringLiteral("Color='BLUE'")).filter(QStringLiteral("ITEM_CLASS_GROUP")).isEmpty())
          << lines.join('\n').toStdString();
    });
  };
  copyGroupsAndClasses();
  ASSERT_EQ(Target.Rows(groups), QStringList({"101|Lending Stock"}));
  exec("insert into ITEM_CLASS_GROUP (GROUP_ID, INSTITUTION_ID, NAME) values (102, 1, 'Shared Stock')");
  exec("update ITEM_CLASS set GROUP_ID = 102 where GROUP_ID = 101");
  exec("delete from ITEM_CLASS_GROUP where GROUP_ID = 101");
  copyGroupsAndClasses();
  EXPECT_EQ(Target.Rows(groups), Rows(groups));
  EXPECT_EQ(Target.Rows(classes), Rows(classes));
}

// Both databases hold the route from 20001 to the reading room, the source under 902 and the target
// under 901, which is the source's route from 20000: they numbered the routes apart. Routes copied
// alone keep the target's route 901 with its way stations and patron types and bring the source's
// route 901 under a new id; with Waystations and Patron Types each route has the source's rows.
TEST_F(CopyRunTest, RoutesNumberedApartKeepTheTargetsRouteWithItsRowsAndBringTheSourcesUnderNewIds)
{
  const QString routes =
      QStringLiteral("select STACK_ID, READING_ROOM_ID, MAX_REQUESTS, REQUEST_SLIP_CODE_ID "
                     "from ASR_ROUTE order by 1, 2");
  const QString wayStations =
      QStringLiteral("select r.STACK_ID, r.READING_ROOM_ID, w.WAYSTATION_ID, w.POSITION from ASR_ROUTE r, "
                     "ASR_ROUTE_WAYSTATION w where w.ROUTE_ID = r.ROUTE_ID order by 1, 2, 4");
  const QString patronTypes =
      QStringLiteral("select r.STACK_ID, r.READING_ROOM_ID, t.PATRON_TYPE_ID from ASR_ROUTE r, "
                     "ASR_ROUTE_PATRON_TYPE t where t.ROUTE_ID = r.ROUTE_ID order by 1, 2, 3");
  ASSERT_EQ(Rows(routes).size(), 1);
  exec("insert into ASR_ROUTE (ROUTE_ID, STACK_ID, READING_ROOM_ID) values (902, 20001, 10000)");
  for (const bool withTheirRows : {false, true}) {
    SCOPED_TRACE(withTheirRows ? "with their rows" : "alone");
    Target.Reset();
    setTargetRelease(QStringLiteral("15.1.2"));
    QStringList before;
    for (int id : {10000, 20000, 20001})
      before << QStringLiteral("insert into LOCATION (LOCATION_ID, NAME) values (%1, 'Location %1')").arg(id);
    before << "insert into PATRON_TYPE (PATRON_TYPE_ID, NAME) values ('ADULT', 'Adult')"
           << "insert into PATRON_TYPE (PATRON_TYPE_ID, NAME) values ('CHILD', 'Child')"
           << "insert into ASR_ROUTE (ROUTE_ID, STACK_ID, READING_ROOM_ID) values (901, 20001, 10000)"
           << "insert into ASR_ROUTE_WAYSTATION values (901, 20000, 1)"
           << "insert into ASR_ROUTE_PATRON_TYPE values (901, 'CHILD')";
    Target.Execute(before);
    openCopyDialog([&](TCPMainFormDlg &dialog) {
      connectBoth(dialog);
      untickAll(dialog);
      for (const char *key : {"A15", "A16", "A12"})
        dialog.ApplyTick(dialog.ParameterNode(QString::fromLatin1(key)), true);
      if (withTheirRows)
        for (const char *key : {"A13", "A14"})
          dialog.ApplyTick(dialog.ParameterNode(QString::fromLatin1(key)), true);
      copy(dialog);
      const QStringList lines = runLines(dialog.Report);
      EXPECT_TRUE(lines.filter(QStringLiteral("Color='RED'")).isEmpty()) << lines.join('\n').toStdString();
      EXPECT_TRUE(lines.filter(QStringLiteral("Color='BLUE'")).isEmpty()) << lines.join('\n').toStdString();
      EXPECT_EQ(lines.filter(QStringLiteral("<ul><li><Font Color='BLACK'>ASR_ROUTE numbered apart: ")).size(),
                1)
          << lines.join('\n').toStdString();
    });
    EXPECT_EQ(Target.Rows(routes), Rows(routes));
    EXPECT_EQ(Target.Rows("select ROUTE_ID from ASR_ROUTE where STACK_ID = 20001"), QStringList{"901"});
    EXPECT_EQ(Target.Rows(wayStations),
              withTheirRows ? Rows(wayStations) : QStringList{"20001|10000|20000|1"});
    EXPECT_EQ(Target.Rows(patronTypes), withTheirRows ? Rows(patronTypes) : QStringList{"20001|10000|CHILD"});
  }
}

// Both databases hold the Central Library's date category Exam Loans, the source under 199 and the
// target under 101, which is the source's Semester Loans: they numbered the categories apart.
// Library Dates copied with Location + Patron + Item keep the target's Exam Loans under 101 and
// bring the source's categories, their date ranges and the cell choosing Semester Loans.
TEST_F(CopyRunTest, CategoriesNumberedApartComeWithTheSourcesDatesAndTheCellsChoosingThem)
{
  exec("update LOCATION_PATRON_ITEM set REGULAR_FIXED_CATEGORY = 101");
  exec(
      "insert into LIBRARY_DATE_CATEGORY (CATEGORY_ID, LOCATION_ID, NAME) values (199, 10000, 'Exam Loans')");
  Target.Execute(
      {"insert into LOCATION (LOCATION_ID, NAME) values (10000, 'Central Library')",
       "insert into PATRON_TYPE (PATRON_TYPE_ID, NAME) values ('ADULT', 'Adult')",
       "insert into ITEM_CLASS (ITEM_CLASS_ID, NAME) values (1, 'Book')",
       "insert into LIBRARY_DATE_CATEGORY (CATEGORY_ID, LOCATION_ID, NAME) values (101, 10000, "
       "'Exam Loans')",
       "insert into LIBRARY_DEFINED_DATE (CATEGORY_ID, BEGIN_DATE, END_DATE, DUE_DATE) values (101, "
       "sysdate, sysdate + 10, sysdate + 20)",
       "insert into LOCATION_PATRON_ITEM (LOCATION_ID, PATRON_TYPE_ID, ITEM_CLASS_ID, "
       "REGULAR_FIXED_CATEGORY) values (10000, 'ADULT', 1, 101)"});
  openCopyDialog([&](TCPMainFormDlg &dialog) {
    connectBoth(dialog);
    untickAll(dialog);
    for (const char *key : {"C3", "C4"})
      dialog.ApplyTick(dialog.ParameterNode(QString::fromLatin1(key)), true);
    copy(dialog);
    const QStringList lines = runLines(dialog.Report);
    EXPECT_TRUE(lines.filter(QStringLiteral("Color='RED'")).isEmpty()) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.filter(QStringLiteral("Color='BLUE'")).isEmpty()) << lines.join('\n').toStdString();
    EXPECT_EQ(
        lines.filter(QStringLiteral("<ul><li><Font Color='BLACK'>LIBRARY_DATE_CATEGORY numbered apart: "))
            .size(),
        1)
        << lines.join('\n').toStdString();
  });
  EXPECT_EQ(Target.Rows("select CATEGORY_ID from LIBRARY_DATE_CATEGORY where NAME = 'Exam Loans'"),
            QStringList{"101"});
  for (const char *sql :
       {"select LOCATION_ID, NAME from LIBRARY_DATE_CATEGORY order by 1, 2",
        "select c.NAME, d.BEGIN_DATE, d.END_DATE, d.DUE_DATE from LIBRARY_DATE_CATEGORY c, "
        "LIBRARY_DEFINED_DATE d "
        "where d.CATEGORY_ID = c.CATEGORY_ID order by 1, 2",
        "select l.LOCATION_ID, l.PATRON_TYPE_ID, l.ITEM_CLASS_ID, c.NAME from LOCATION_PATRON_ITEM l, "
        "LIBRARY_DATE_CATEGORY c where c.CATEGORY_ID = l.REGULAR_FIXED_CATEGORY"}) {
    const QString query = QString::fromLatin1(sql);
    EXPECT_EQ(Target.Rows(query), Rows(query)) << sql;
  }
}

TEST_F(CopyRunTest, AReportThatCannotBeSavedIsToldAndCopyWorksAgain)
{
  openCopyDialog([&](TCPMainFormDlg &dialog) {
    connectBoth(dialog);
    untickAll(dialog);
    Scripted().AnswerMessage(mrOk);
    answerUserStamp();
    Scripted().AnswerFile(FDir.filePath(QStringLiteral("no such folder/report.html")));
    Scripted().AnswerMessage(mrOk);
    dialog.CopyBtn->click();
    EXPECT_TRUE(Scripted().Messages().last().startsWith(QStringLiteral("Cannot create file")));
    EXPECT_TRUE(MainDM->SourceSession->Connected());
    EXPECT_TRUE(MainDM->TargetSession->Connected());
    EXPECT_TRUE(dialog.CopyBtn->isEnabled());
  });
}

TEST_F(CopyRunTest, AFailedCopyIsRolledBackToItsSavepointAndTheRunGoesOn)
{
  int savepointOfThird = 0;
  QString countAtThird;
  QStringList triggersDuringRun;
  openCopyDialog([&](TCPMainFormDlg &dialog) {
    connectBoth(dialog);
    untickAll(dialog);
    tick(dialog, QStringLiteral("G1"),
         {TableCopy(QStringLiteral("Postal Codes"), QStringLiteral("POSTAL_CODE")),
          scripted(QStringLiteral("Broken"),
                   [&](TOracleSession &target) {
                     QStringList states;
                     for (const char *trigger : runTriggers)
                       states << testsupport::Rows(
                                     target, QStringLiteral(
                                                 "select STATUS from ALL_TRIGGERS where TRIGGER_NAME = '%1'")
                                                 .arg(QLatin1String(trigger)))
                                     .value(0);
                     triggersDuringRun = states;
                     execOn(target,
                            QStringLiteral("insert into POSTAL_CODE (POSTAL_CODE_ID, CODE, CITY) values (1, "
                                           "'1', 'Half done')"));
                     throw Exception(QStringLiteral("  The copy broke.  "));
                   }),
          scripted(QStringLiteral("Third"), [&](TOracleSession &) {
            savepointOfThird = dialog.SavepointCount;
            countAtThird = dialog.ParameterCountLbl->text();
          })});
    tick(dialog, QStringLiteral("G2"), {SystemToggleCopy(QStringLiteral("Wyn Database"), 176, false)});
    copy(dialog);
    // Three copies that count, a failed one among them: counted down as they run, and three again
    // once the run has ended.
    EXPECT_EQ(countAtThird, QStringLiteral("1"));
    EXPECT_EQ(dialog.ParameterCountLbl->text(), QStringLiteral("3"));
    const QStringList lines = runLines(dialog.Report);
    EXPECT_TRUE(lines.contains(
        QStringLiteral("<ul><li><Font Color='RED'>Error occurred while migrating Broken. Reason: "
                       "The copy broke.. Migration for this parameter aborted. </Font></ul>")));
    EXPECT_TRUE(dialog.ParameterLbl->text().startsWith("Finished copying at "));
  });
  EXPECT_EQ(savepointOfThird, 2);
  EXPECT_EQ(triggersDuringRun, QStringList(5, QStringLiteral("DISABLED")));
  EXPECT_EQ(Target.Rows(
                QStringLiteral("select count(*) from ALL_TRIGGERS where STATUS = 'ENABLED' and TRIGGER_NAME "
                               "in ('TBUDR_ITEM_STATUS', 'TAIUDR_PO_STATUS', 'TAIUDR_INVOICE_STATUS', "
                               "'TAIUDR_CREDIT_STATUS', 'TAIUDR_PAYMENT_STATUS')")),
            QStringList{"5"});
  EXPECT_EQ(Target.Rows(QStringLiteral("select POSTAL_CODE_ID from POSTAL_CODE order by 1")),
            Rows(QStringLiteral("select POSTAL_CODE_ID from POSTAL_CODE order by 1")));
  // The user stamp writes the id of the staff user who logged on.
  EXPECT_EQ(Target.Rows(QStringLiteral(
                "select TOGGLE_VALUE, MODIFIED_BY from SYSTEM_TOGGLE where PARAMETER_ID = 176")),
            QStringList{QStringLiteral("0|") + adminId()});
}

TEST_F(CopyRunTest, AFailingFamilyIsRolledBackToItsSavepointAndToldInRedByItsName)
{
  Database.Execute(
      {QStringLiteral("insert into ISO_2709_LONG_PARAMS values (8000, 300, 2, 1, 'XXX', 'a', 'b')")});
  // The target holds the source's institutions, which its views name.
  QStringList institutions;
  for (const QString &values :
       Rows(QStringLiteral("select INSTITUTION_ID || ', ''' || INSTITUTION_SYMBOL || '''' from INSTITUTION")))
    institutions << QStringLiteral("insert into INSTITUTION (INSTITUTION_ID, INSTITUTION_SYMBOL) values (%1)")
                        .arg(values);
  Target.Execute(institutions +
                 QStringList{QStringLiteral(
                     "insert into ISO_2709_LONG_PARAMS values (8000, 300, 5, 1, '500', 'a', 'kept')")});
  openCopyDialog([&](TCPMainFormDlg &dialog) {
    connectBoth(dialog);
    untickAll(dialog);
    tick(dialog, QStringLiteral("O5"), {FamilyCopy<TCPopacFormatFilters>(), FamilyCopy<TCPOpacViews>()});
    copy(dialog);
    const QStringList red = runLines(dialog.Report).filter(QStringLiteral("Color='RED'"));
    ASSERT_EQ(red.size(), 1);
    EXPECT_TRUE(red[0].startsWith(QStringLiteral(
        "<ul><li><Font Color='RED'>Error occurred while migrating OPAC Format Filters. Reason: ")))
        << red[0].toStdString();
    EXPECT_TRUE(red[0].contains(QStringLiteral("refused")));
    EXPECT_TRUE(runLines(dialog.Report).contains(QStringLiteral("<li><Font Color='BLACK'>Views</Font>")));
  });
  // The filter rows the family deleted and wrote are back as they were; the next family was copied.
  EXPECT_EQ(Target.Rows(QStringLiteral("select FIELD_SEQUENCE, FIELD_TAG from ISO_2709_LONG_PARAMS")),
            QStringList{"5|500"});
  EXPECT_EQ(Target.Rows(QStringLiteral("select VIEW_ID, NAME, MODIFIED_BY from SELVAR_VIEW order by 1")),
            Rows(QStringLiteral("select VIEW_ID, NAME, ") + adminId() +
                 QStringLiteral(" from SELVAR_VIEW order by 1")));
}

TEST_F(CopyRunTest, AFatalErrorLeavesTheTargetAsItWasWithOnlyTheFatalLine)
{
  const QString before = testsupport::DatabaseContents(Target.Path());
  openCopyDialog([&](TCPMainFormDlg &dialog) {
    connectBoth(dialog);
    untickAll(dialog);
    // The refresh of the sequences after the copy fails.
    tick(dialog, QStringLiteral("G1"),
         {TableCopy(QStringLiteral("Postal Codes"), QStringLiteral("POSTAL_CODE")),
          scripted(QStringLiteral("Arms the fault"),
                   [](TOracleSession &target) { target.InjectFault(target.ExecutionCount() + 1, 2449); })});
    copy(dialog);
    const QStringList lines = runLines(dialog.Report);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].startsWith(
        QStringLiteral("<ul><li><Font Color='RED'>Fatal error occurred. Reason: ORA-02449")));
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral(". No parameters were copied.</Font></ul>")));
    EXPECT_EQ(dialog.Report.PageLines()[1],
              QStringLiteral("<center></center><br><hr size=2 width=80% align=center>"));
    EXPECT_TRUE(dialog.CopyBtn->isEnabled());
  });
  EXPECT_EQ(testsupport::DatabaseContents(Target.Path()), before);
}

// A family's statement ends the target's transaction (as an interrupted one does), so the run is
// undone whole; then a statement of the undo fails too. The target's session ends, which takes its
// work and write lock with it, and the report says so; no box shows the database's message.
TEST_F(CopyRunTest, AFailedUndoEndsTheTargetsSessionAndTheReportSaysSo)
{
  const QString before = testsupport::DatabaseContents(Target.Path());
  openCopyDialog([&](TCPMainFormDlg &dialog) {
    connectBoth(dialog);
    untickAll(dialog);
    tick(dialog, QStringLiteral("G1"),
         {TableCopy(QStringLiteral("Postal Codes"), QStringLiteral("POSTAL_CODE")),
          scripted(QStringLiteral("Ends the transaction"), [](TOracleSession &target) {
            target.Rollback();
            // The undo's second trigger switch, after the first opened its transaction.
            target.InjectFault(target.ExecutionCount() + 2, 900);
            throw Exception(QStringLiteral("interrupted"));
          })});
    copy(dialog);
    MainDM->TargetSession->InjectFault(0, 0);
    for (const QString &told : Scripted().Messages())
      EXPECT_FALSE(told.contains(QStringLiteral("ORA-"))) << told.toStdString();
    const QStringList lines = runLines(dialog.Report);
    ASSERT_EQ(lines.size(), 2) << lines.join('\n').toStdString();
    // Each line names its cause first: the copy's failure, and the fault that stopped the undo.
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral(
        "<ul><li><Font Color='RED'>Fatal error occurred. Reason: interrupted. The copy of Ends "
        "the transaction could not be undone: ORA-01086: ")))
        << lines[0].toStdString();
    EXPECT_EQ(lines[1],
              QStringLiteral("<ul><li><Font Color='RED'>The copy could not be undone. Reason: "
                             "DBADMIN.INJECTED_FAULT (ORA-00900: invalid SQL statement). The session on the "
                             "target database was ended, which undid the work of the copy.</Font></ul>"));
    EXPECT_FALSE(MainDM->TargetSession->InTransaction());
    // Another workstation writes to the target at once.
    TOracleSession other;
    Target.LogOn(other);
    other.SetBusyTimeout(50);
    EXPECT_NO_THROW({
      execOn(other, QStringLiteral("update SELVAR_RELEASE set RELEASE = RELEASE"));
      other.Commit();
    });
    EXPECT_TRUE(dialog.CopyBtn->isEnabled());
  });
  EXPECT_EQ(testsupport::DatabaseContents(Target.Path()), before);
}

// A commit that may come back from the log after a crash may have copied every parameter: the
// report does not say that none was copied.
TEST_F(CopyRunTest, ACommitThatMayHaveBeenStoredIsNotReportedAsNothingCopied)
{
  openCopyDialog([&](TCPMainFormDlg &dialog) {
    connectBoth(dialog);
    untickAll(dialog);
    // After the copy: the refresh of the sequences, the five trigger switches, the commit.
    tick(dialog, QStringLiteral("G1"),
         {TableCopy(QStringLiteral("Postal Codes"), QStringLiteral("POSTAL_CODE")),
          scripted(QStringLiteral("Arms the fault"), [](TOracleSession &target) {
            target.InjectFault(target.ExecutionCount() + 7, oracle::CommitMayBeStoredCode);
          })});
    copy(dialog);
    const QStringList lines = runLines(dialog.Report);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0], QStringLiteral("<ul><li><Font Color='RED'>Fatal error occurred. Reason: ") +
                            oracle::MakeError(oracle::CommitMayBeStoredCode).Message() +
                            QStringLiteral(".</Font></ul>"));
  });
}

TEST_F(CopyRunTest, TheTargetsConstraintsAreReadWholeOnce)
{
  openCopyDialog([&](TCPMainFormDlg &dialog) {
    connectBoth(dialog);
    untickAll(dialog);
    // The release, five triggers, five constraints, then the foreign, primary and unique keys: the
    // primary keys cannot be read.
    TOracleSession &target = *MainDM->TargetSession;
    target.ResetExecutionCount();
    target.InjectFault(13, 2449);
    copy(dialog);
    EXPECT_TRUE(dialog.Constraints.empty());
    copy(dialog);
    const size_t read = dialog.Constraints.size();
    EXPECT_EQ(QString::number(read),
              Target
                  .Rows(QStringLiteral("select count(*) from DBA_CONSTRAINTS where OWNER = 'DBADMIN' and "
                                       "CONSTRAINT_TYPE in ('R', 'P', 'U')"))
                  .value(0));
    copy(dialog);
    EXPECT_EQ(dialog.Constraints.size(), read);
  });
}

TEST_F(CopyRunTest, UsersAndGroupsTickedMapsUserIdsAndACancelledStampCopiesNothing)
{
  openCopyDialog([&](TCPMainFormDlg &dialog) {
    connectBoth(dialog);
    untickAll(dialog);
    Scripted().AnswerMessage(mrOk);
    Scripted().AnswerModal(mrCancel);
    Scripted().AnswerMessage(mrOk);
    dialog.CopyBtn->click();
    EXPECT_EQ(Scripted().Messages(), (QStringList{copyQuestion, QStringLiteral("Parameters not copied.")}));
    EXPECT_TRUE(Scripted().Requests(testsupport::Request::SaveFile).empty());
    EXPECT_TRUE(dialog.CopyBtn->isEnabled());

    // With Users & Groups ticked no log-on is asked: user ids are mapped.
    tick(dialog, QStringLiteral("G22"));
    dialog.UseDefaultUserId = true;
    Scripted().ClearRequests();
    Scripted().AnswerMessage(mrOk);
    Scripted().AnswerFile(FDir.filePath(QStringLiteral("report.html")));
    dialog.CopyBtn->click();
    EXPECT_FALSE(dialog.UseDefaultUserId);
    EXPECT_TRUE(Scripted().Requests(testsupport::Request::Modal).empty());
  });
}

TEST_F(CopyRunTest, EveryFaultOfTheRunLeavesTheTargetWholeOrReported)
{
  sweepRun({SystemToggleCopy(QStringLiteral("Wyn Database"), 176)}, QStringLiteral("SYSTEM_TOGGLE"));
}

TEST_F(CopyRunTest, EveryFaultOfAFamilyLeavesItsRowsWholeOrReported)
{
  sweepRun({FamilyCopy<TCPTagsToBeDeleted>()}, QStringLiteral("TAGS_TO_BE_DELETED"));
}

} // namespace
