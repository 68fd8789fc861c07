// The copy report: its exact page, its file name, and saving and opening it.
#include "copyparams/CPParameterReport.h"
#include "platform/rtl/Exception.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

using testsupport::Request;
using testsupport::Scripted;

namespace {

// Golden files are kept with plain line feeds; the report ends its lines with CR LF.
QByteArray golden(const QString &name)
{
  QFile file(testsupport::sourceFolder() + QStringLiteral("/tests/copyparams/golden/") + name);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
  return file.readAll().replace("\n", "\r\n");
}

// The rights on the file, as the system's stat gives them.
unsigned modeOf(const QString &path)
{
  struct stat status {};
  return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 0777 : 0;
}

QByteArray readFile(const QString &path)
{
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A run with two sections, a failed row (its texts need escaping and keep their line breaks) and
// a failed copy.
void fillRun(TCPParameterReport &report)
{
  report.AddMessage(QStringLiteral("Started copying at 3/5/2024 7:08:09 AM"), TCPParameterReport::Black);
  report.AddHeading(QStringLiteral("Global Settings"));
  report.AddParameter(QStringLiteral("Location Names"), TCPParameterReport::Black);
  report.AddSubItem(QStringLiteral("Unable to insert row into LOCATION\r\nFK1_LOCATION constraint violated "
                                   "\r\n        NAME: Books & <Media>"),
                    TCPParameterReport::Blue);
  report.AddHeading(QStringLiteral("OPAC"));
  report.AddSubItem(QStringLiteral("Error occurred while migrating Sort Orders. Reason: boom. Migration for "
                                   "this parameter aborted. "),
                    TCPParameterReport::Red);
}

QByteArray pageBytes(const TCPParameterReport &report)
{
  QByteArray bytes;
  for (const QString &line : report.PageLines())
    bytes += line.toUtf8() + "\r\n";
  return bytes;
}

class ReportSave : public ::testing::Test {
protected:
  void SetUp() override
  {
    ASSERT_TRUE(FDir.isValid());
    // The program's folder is not where a file for the person is offered: the documents folder is.
    FOldCurrent = QDir::currentPath();
    QDir::setCurrent(FProgramDir.path());
    testsupport::setDocumentsFolder(FDir.path());
    // The usual mask, which leaves a plain file readable by everyone.
    FOldMask = ::umask(022);
    fillRun(FReport);
  }
  void TearDown() override
  {
    ::umask(FOldMask);
    QDir::setCurrent(FOldCurrent);
    testsupport::setDocumentsFolder(testsupport::configFolder() + QStringLiteral("/Documents"));
    Scripted().EndTest();
  }
  QString path(const QString &name) const { return FDir.filePath(name); }
  // The one report file written into the current folder under the default name.
  QString defaultFile() const
  {
    const QStringList files =
        QDir(FDir.path()).entryList({QStringLiteral("ParameterCopyReport_*.html")}, QDir::Files);
    return files.size() == 1 ? path(files[0]) : QString();
  }

  QTemporaryDir FDir;
  QTemporaryDir FProgramDir;
  QString FOldCurrent;
  mode_t FOldMask = 0;
  TCPParameterReport FReport;
};

} // namespace

TEST(ParameterReport, PageMatchesTheGoldenFile)
{
  TCPParameterReport report;
  fillRun(report);
  EXPECT_EQ(pageBytes(report), golden(QStringLiteral("report.html")));
}

TEST(ParameterReport, RestartKeepsOnlyTheHeaderAndAnEmptyIndex)
{
  TCPParameterReport report;
  fillRun(report);
  report.Restart();
  report.AddSubItem(QStringLiteral("Fatal error occurred. Reason: ORA-00942. No parameters were copied."),
                    TCPParameterReport::Red);
  const QStringList page = report.PageLines();
  ASSERT_EQ(page.size(), 5);
  EXPECT_EQ(page[1], "<center></center><br><hr size=2 width=80% align=center>");
  EXPECT_EQ(page[3], "<ul><li><Font Color='RED'>Fatal error occurred. Reason: ORA-00942. No parameters were "
                     "copied.</Font></ul>");
}

TEST(ParameterReport, DefaultFileNameCarriesTheDateAndTime)
{
  EXPECT_EQ(TCPParameterReport::DefaultFileName(QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9))),
            "ParameterCopyReport_05_Mar_2024_07_08_09.html");
  EXPECT_EQ(TCPParameterReport::DefaultFileName(QDateTime(QDate(1999, 12, 31), QTime(23, 59, 58))),
            "ParameterCopyReport_31_Dec_1999_23_59_58.html");
}

TEST_F(ReportSave, TheChosenFileIsReplacedAndOpened)
{
  const QString target = path(QStringLiteral("report.html"));
  {
    QFile old(target);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write(QByteArray(50000, 'x'));
  }
  Scripted().AnswerFile(target);
  EXPECT_TRUE(FReport.ShowReport().Opened);
  EXPECT_EQ(readFile(target), golden(QStringLiteral("report.html")));
  // The report names the copied rows: its owner's alone.
  EXPECT_EQ(modeOf(target), 0600u);
  const auto opened = Scripted().Requests(Request::Document);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].text, target);
}

TEST_F(ReportSave, CancelWritesTheReportToTheCurrentFolderUnderItsDefaultName)
{
  Scripted().AnswerFile(QString());
  FReport.ShowReport();
  const QString written = defaultFile();
  ASSERT_FALSE(written.isEmpty());
  EXPECT_EQ(readFile(written), golden(QStringLiteral("report.html")));
  EXPECT_EQ(modeOf(written), 0600u);
  const auto opened = Scripted().Requests(Request::Document);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].text, written);
}

TEST_F(ReportSave, AFileThatCannotBeReplacedIsSaidAndThePlaceAskedAgain)
{
  // A folder of the chosen name cannot be deleted as a file is.
  const QString blocked = path(QStringLiteral("blocked.html"));
  ASSERT_TRUE(QDir().mkpath(blocked + QStringLiteral("/inside")));
  const QString target = path(QStringLiteral("second.html"));
  Scripted().AnswerFile(blocked);
  Scripted().AnswerMessage(mrOk);
  Scripted().AnswerFile(target);
  FReport.ShowReport();
  EXPECT_EQ(Scripted().Messages(),
            QStringList{"You do not have permission to save to this location, please try again."});
  EXPECT_EQ(Scripted().Requests(Request::Message)[0].type, mtError);
  EXPECT_EQ(Scripted().Requests(Request::SaveFile).size(), 2u);
  EXPECT_EQ(readFile(target), golden(QStringLiteral("report.html")));
}

TEST_F(ReportSave, AFileThatCannotBeCreatedRaisesAndAPageWithoutAProgramIsSavedUnopened)
{
  Scripted().AnswerFile(path(QStringLiteral("missing-folder/report.html")));
  EXPECT_THROW(FReport.ShowReport(), Exception);
  EXPECT_TRUE(Scripted().Requests(Request::Document).empty());

  const QString target = path(QStringLiteral("report.html"));
  Scripted().AnswerFile(target);
  Scripted().SetDocumentsOpen(false);
  const TCPParameterReport::TSaved saved = FReport.ShowReport();
  EXPECT_EQ(saved.Path, target);
  EXPECT_FALSE(saved.Opened);
  EXPECT_EQ(readFile(target), golden(QStringLiteral("report.html")));
}
