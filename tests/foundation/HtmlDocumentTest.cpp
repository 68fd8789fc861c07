/*
 * Tests the HTML report classes, from single elements up to saving a finished report. Elements
 * form a tree in which a parent takes ownership of its children, and a refused child stays with
 * the caller. Markup is compared as exact text, inline for single elements and with stored files
 * for whole documents. The saving tests queue the answers to the dialogs, let SaveAndOpen run
 * through them, and then look at the file, the recorded requests and the messages. The tree rules
 * of TComposite itself come last.
 */
#include "foundation/HtmlDocument.h"
#include "foundation/Composite.h"
#include "foundation/DataModule.h"
#include "platform/rtl/Exception.h"
#include "platform/ui/Components.h"
#include "tests/foundation/ForwardingInteraction.h"
#include "tests/support/Printers.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

using testsupport::Request;
using testsupport::Scripted;

namespace {

// Records what the save dialogs were given; everything else as the scripted interaction does.
class SaveDialogRecorder : public ForwardingInteraction {
public:
  QString SaveFileName(const ui::FileDialogRequest &request) override
  {
    // Stored before the scripted answer is fetched, so a dialog that is then cancelled is counted
    // too.
    SaveRequests.push_back(request);
    return Scripted().SaveFileName(request);
  }
  std::vector<ui::FileDialogRequest> SaveRequests;
};

template <class T> T *added(std::unique_ptr<T> element, THTMLObject &parent)
{
  // Taken before the move, which leaves the unique_ptr empty. The pointer lets the caller go on
  // filling the element and is good for as long as the parent keeps it.
  T *raw = element.get();
  parent.Add(std::move(element));
  return raw;
}

std::unique_ptr<THTMLParagraph> paragraph(const QString &text, const QString &align = {})
{
  auto p = std::make_unique<THTMLParagraph>();
  p->Text = text;
  p->Align = align;
  return p;
}

void addCell(THTMLTableRow &row, const QString &text, bool header = false, int colSpan = -1)
{
  auto cell = std::make_unique<THTMLTableData>();
  cell->SetHeader(header);
  // Browsers centre the text of header cells by default, so these are aligned explicitly while
  // ordinary cells get no alignment.
  if (header)
    cell->Align = QStringLiteral("left");
  cell->ColSpan = colSpan;
  cell->Add(paragraph(text));
  row.Add(std::move(cell));
}

// The report of an import: a centred heading, a table with header cells and a spanning total,
// and texts that need escaping.
void buildNewPermissionsReport(THTMLDocument &document)
{
  document.Title = QStringLiteral("New permissions & groups");
  document.Body.Add(paragraph(QStringLiteral("Permissions added by the import"), QStringLiteral("center")));
  auto table = std::make_unique<THTMLTable>();
  table->Border = 1;
  table->CellSpacing = 0;
  table->CellPadding = 2;
  // The row joins the table while still empty and is filled through the returned pointer. Moving
  // the table into the body at the end passes on ownership only; the objects stay where they are.
  auto *head = added(std::make_unique<THTMLTableRow>(), *table);
  addCell(*head, QStringLiteral("Module"), true);
  addCell(*head, QStringLiteral("Permission"), true);
  auto *row = added(std::make_unique<THTMLTableRow>(), *table);
  addCell(*row, QStringLiteral("Circulation"));
  addCell(*row, QStringLiteral("Check out <items> & renew"));
  auto *total = added(std::make_unique<THTMLTableRow>(), *table);
  addCell(*total, QStringLiteral("Total: 1"), false, 2);
  document.Body.Add(std::move(table));
  document.Body.Add(paragraph(QStringLiteral("Rows marked \"new\" were not in the old catalogue.")));
}

// Golden files are kept with plain line feeds; the report ends its lines with CR LF.
QString golden(const QString &name)
{
  // Line feeds are replaced one by one, so a golden file saved with CR LF would come out as CR CR
  // LF and match nothing. A missing file records a failure and gives an empty string; ASSERT
  // cannot be used in a function that returns a value.
  QFile file(testsupport::sourceFolder() + QStringLiteral("/tests/foundation/html/") + name);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
  return QString::fromUtf8(file.readAll()).replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

QByteArray readFile(const QString &path)
{
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Two temporary folders keep the program's folder and the documents folder apart, so a report
// offered in the wrong one shows up in the recorded request.
class HtmlSave : public ::testing::Test {
protected:
  void SetUp() override
  {
    ASSERT_TRUE(FDir.isValid());
    // The program's folder is not where a file for the person is offered: the documents folder is.
    FOldCurrent = QDir::currentPath();
    QDir::setCurrent(FProgramDir.path());
    testsupport::setDocumentsFolder(FDir.path());
    FRecorder.emplace();
  }
  void TearDown() override
  {
    FRecorder.reset();
    // The process leaves FProgramDir before the fixture is destroyed, because QTemporaryDir then
    // deletes the folder.
    QDir::setCurrent(FOldCurrent);
    testsupport::setDocumentsFolder(testsupport::configFolder() + QStringLiteral("/Documents"));
    Scripted().EndTest();
  }
  QString path(const QString &name) const { return FDir.filePath(name); }

  QTemporaryDir FDir;
  QTemporaryDir FProgramDir;
  QString FOldCurrent;
  // Optional, so that the recorder is in place from SetUp to TearDown and not for the fixture's
  // whole life. The star gives the scope, and the arrow on it reaches the recorder.
  std::optional<InteractionScope<SaveDialogRecorder>> FRecorder;
};

} // namespace

TEST(HtmlElements, WriteTheirExactMarkup)
{
  struct Case {
    const char *name;
    // A factory and not an element, because the initializer list below is copied into the vector
    // and a unique_ptr cannot be copied.
    std::function<std::unique_ptr<THTMLObject>()> make;
    QString html;
  };
  // The strings are exact down to the blanks. A paragraph writes its tag name and a blank, then
  // align with a blank of its own, then the raw attributes; hence two blanks before align and none
  // before class. A text of blanks only gives nothing, but the blanks around x are kept.
  const std::vector<Case> cases = {
      {"blank paragraph", [] { return paragraph(QStringLiteral("   ")); }, QString()},
      {"plain paragraph", [] { return paragraph(QStringLiteral(" x ")); }, QStringLiteral("<p > x </p>")},
      {"paragraph with align and attributes",
       [] {
         auto p = paragraph(QStringLiteral("x"), QStringLiteral("right"));
         p->Attributes = QStringLiteral("class=\"a\"");
         return p;
       },
       QStringLiteral("<p  align=\"right\"class=\"a\">x</p>")},
      {"blank align is left out", [] { return paragraph(QStringLiteral("x"), QStringLiteral(" ")); },
       QStringLiteral("<p >x</p>")},
      {"table without rows",
       [] {
         auto t = std::make_unique<THTMLTable>();
         t->Border = 2;
         return t;
       },
       QString()},
      {"row without cells", [] { return std::make_unique<THTMLTableRow>(); }, QStringLiteral("<tr></tr>")},
      {"table: raw attributes, align, border, spacing, padding",
       [] {
         auto t = std::make_unique<THTMLTable>();
         // Raw attributes follow the tag name directly, so the value has to bring its own leading
         // blank.
         t->Attributes = QStringLiteral(" width=\"100%\"");
         t->Align = QStringLiteral("center");
         // Zero is a value like any other and is written as border 0, not taken as unset.
         t->Border = 0;
         t->CellSpacing = 3;
         t->CellPadding = 4;
         t->Add(std::make_unique<THTMLTableRow>());
         return t;
       },
       QStringLiteral("<table width=\"100%\" align=\"center\" border=\"0\" cellspacing=\"3\" "
                      "cellpadding=\"4\"><tr></tr></table>")},
      {"cell: raw attributes, align, colspan",
       [] {
         auto c = std::make_unique<THTMLTableData>();
         c->Attributes = QStringLiteral(" nowrap");
         c->Align = QStringLiteral("left");
         c->ColSpan = 2;
         return c;
       },
       QStringLiteral("<td nowrap align=\"left\" colspan=\"2\"></td>")},
      {"header cell and back",
       [] {
         auto c = std::make_unique<THTMLTableData>();
         c->SetHeader(true);
         auto inner = std::make_unique<THTMLTableData>();
         inner->SetHeader(true);
         // The header state can be taken back and belongs to one cell: the inner one returns to td
         // while the outer one stays th.
         inner->SetHeader(false);
         c->Add(std::move(inner));
         return c;
       },
       QStringLiteral("<th><td></td></th>")},
      {"escaped text and attribute value",
       [] { return paragraph(QStringLiteral("a<b> & \"c\""), QStringLiteral("x\"><script>")); },
       QStringLiteral("<p  align=\"x&quot;&gt;&lt;script&gt;\">a&lt;b&gt; &amp; &quot;c&quot;</p>")},
  };
  for (const Case &c : cases)
    EXPECT_EQ(c.make()->GetHTML(), c.html) << c.name;
}

TEST(HtmlElements, WrongChildrenAreRefusedAndStayWithTheCaller)
{
  THTMLParagraph paragraphElement;
  THTMLTable table;
  THTMLTableRow row;
  THTMLBody body;
  // The cell and the row are each offered twice. That works only because a refused Add leaves the
  // unique_ptr filled; otherwise the second attempt would offer null.
  auto cell = std::make_unique<THTMLTableData>();
  auto tableRow = std::make_unique<THTMLTableRow>();
  const auto refused = [](const char *name, const std::function<void()> &add) {
    try {
      add();
      ADD_FAILURE() << name << ": no error";
    } catch (const Exception &e) {
      EXPECT_EQ(e.Message(), QStringLiteral("Attempt to add an invalid object.")) << name;
    }
  };
  refused("paragraph takes nothing", [&] { paragraphElement.Add(std::move(cell)); });
  refused("table takes rows only", [&] { table.Add(std::move(cell)); });
  refused("row takes cells only", [&] { row.Add(std::move(tableRow)); });
  refused("body takes tables and paragraphs only", [&] { body.Add(std::move(tableRow)); });
  EXPECT_NE(cell, nullptr);
  EXPECT_NE(tableRow, nullptr);
  EXPECT_EQ(table.ChildCount(), 0);
  EXPECT_EQ(row.ChildCount(), 0);
  EXPECT_EQ(body.Count(), 0);
  // An element of a derived class is accepted where its base is.
  struct TOwnParagraph : THTMLParagraph {};
  // The body judges a child by inheritance, so a class it has never heard of passes as long as it
  // derives from THTMLParagraph.
  body.Add(std::make_unique<TOwnParagraph>());
  EXPECT_EQ(body.Count(), 1);
}

TEST(HtmlDocumentText, MatchesTheGoldenFiles)
{
  THTMLDocument empty;
  EXPECT_EQ(empty.GetText(), golden(QStringLiteral("empty-body.html")));
  // Splitting at CR LF also tests the line ends. With fewer than three lines value(2) gives an
  // empty string, so the comparison fails instead of reading past the end.
  EXPECT_EQ(empty.GetText().split(QStringLiteral("\r\n")).value(2), QStringLiteral("<body></body>"));

  THTMLDocument report;
  buildNewPermissionsReport(report);
  EXPECT_EQ(report.GetText(), golden(QStringLiteral("new-permissions.html")));
}

TEST_F(HtmlSave, WritesTheChosenFileReplacingAnOldOneAndOpensIt)
{
  const QString target = path(QStringLiteral("report.html"));
  {
    // The inner block closes the old file before the save starts. If the save wrote over it
    // without truncating, x bytes beyond the end of the report would remain and the comparison
    // would fail.
    QFile old(target);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write(QByteArray(5000, 'x'));
  }
  THTMLDocument report;
  buildNewPermissionsReport(report);
  Scripted().AnswerFile(target);
  report.SaveAndOpen();

  ASSERT_EQ((*FRecorder)->SaveRequests.size(), 1u);
  EXPECT_EQ((*FRecorder)->SaveRequests[0].initialDir, QDir::toNativeSeparators(FDir.path()));
  EXPECT_EQ((*FRecorder)->SaveRequests[0].fileName,
            QDir::toNativeSeparators(path(THTMLDocument::DefaultFileName)));
  EXPECT_EQ(readFile(target), golden(QStringLiteral("new-permissions.html")).toUtf8());
  const auto opened = Scripted().Requests(Request::Document);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].text, target);
}

TEST_F(HtmlSave, CancelWritesNothingAndOpensNothing)
{
  THTMLDocument report;
  Scripted().AnswerFile(QString());
  report.SaveAndOpen();
  // FDir is the folder the dialog offers, so finding it empty shows that the proposed default file
  // was not written either.
  EXPECT_TRUE(QDir(FDir.path()).isEmpty());
  EXPECT_TRUE(Scripted().Requests(Request::Document).empty());
  EXPECT_TRUE(Scripted().Messages().isEmpty());
}

TEST_F(HtmlSave, UnwritablePlaceSaysSoAndAsksAgainUntilWrittenOrCancelled)
{
  // Opening a file for writing does not create its folder, so this path fails whatever rights the
  // user has.
  const QString unwritable = path(QStringLiteral("missing-folder/report.html"));
  const QString target = path(QStringLiteral("second.html"));
  THTMLDocument report;
  // The answers are queued in the order of use: the path that fails, OK to the error message, then
  // the path that works. That makes two save dialogs and one message.
  Scripted().AnswerFile(unwritable);
  Scripted().AnswerMessage(mrOk);
  Scripted().AnswerFile(target);
  report.SaveAndOpen();
  EXPECT_EQ(Scripted().Messages(), QStringList{THTMLDocument::UserLacksPermissionToSaveMessage});
  EXPECT_EQ(Scripted().Requests(Request::Message)[0].type, mtError);
  EXPECT_EQ((*FRecorder)->SaveRequests.size(), 2u);
  EXPECT_EQ(readFile(target), golden(QStringLiteral("empty-body.html")).toUtf8());

  // Cancel after a failure ends the save.
  Scripted().ClearRequests();
  Scripted().AnswerFile(unwritable);
  Scripted().AnswerMessage(mrOk);
  Scripted().AnswerFile(QString());
  report.SaveAndOpen();
  // One message and not two, because ClearRequests dropped those of the first half, together with
  // the document opened there.
  EXPECT_EQ(Scripted().Messages().size(), 1);
  EXPECT_TRUE(Scripted().Requests(Request::Document).empty());
}

TEST_F(HtmlSave, ThePermissionMessageIsTheMainDataModulesTranslatedOne)
{
  // A data module that holds the message, in another language.
  TDataModule mainModule;
  // The message is found by this module name and the component's name. In the test before this
  // one, which creates no such module, the document class's own constant is shown.
  mainModule.SetName(QStringLiteral("MainDM"));
  new TMessageString(QStringLiteral("UserLacksPermissionToSaveMessage"),
                     QStringLiteral("Sie duerfen hier nicht speichern."), &mainModule);
  THTMLDocument report;
  Scripted().AnswerFile(path(QStringLiteral("missing-folder/report.html")));
  Scripted().AnswerMessage(mrOk);
  Scripted().AnswerFile(QString());
  report.SaveAndOpen();
  EXPECT_EQ(Scripted().Messages(), QStringList{"Sie duerfen hier nicht speichern."});
}

TEST_F(HtmlSave, AReportThatCannotBeOpenedRaisesAndStaysWritten)
{
  const QString target = path(QStringLiteral("report.html"));
  THTMLDocument report;
  Scripted().AnswerFile(target);
  Scripted().SetDocumentsOpen(false);
  // The file is written before it is opened, so the failure to open raises an error but does not
  // undo the save.
  EXPECT_THROW(report.SaveAndOpen(), Exception);
  EXPECT_EQ(readFile(target), golden(QStringLiteral("empty-body.html")).toUtf8());
}

TEST(HtmlDocumentText, ReportsPassTidyWhereItIsInstalled)
{
  const QString tidy = QStandardPaths::findExecutable(QStringLiteral("tidy"));
  if (tidy.isEmpty())
    GTEST_SKIP() << "tidy is not installed";
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  THTMLDocument empty;
  THTMLDocument report;
  buildNewPermissionsReport(report);
  for (const THTMLDocument *document : {&empty, &report}) {
    const QString file = dir.filePath(QStringLiteral("report.html"));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(document->GetText().toUtf8());
    // Closing flushes the buffer; without it tidy could read an incomplete file.
    out.close();
    QProcess process;
    // With these options tidy reports problems only and writes no markup. The wait below gives up
    // after 30 seconds and also fails if the process did not start.
    process.start(tidy, {QStringLiteral("-e"), QStringLiteral("-q"), file});
    ASSERT_TRUE(process.waitForFinished(30000));
    // Exit code 1 means warnings only, 2 errors.
    EXPECT_LT(process.exitCode(), 2) << process.readAllStandardError().toStdString();
  }
}

namespace {

// A node whose validity the test decides. It is used once as child and once as parent, because Add
// refuses when either side is invalid.
class TPickyNode : public TComposite {
public:
  explicit TPickyNode(bool valid) : FValid(valid) {}
  bool IsValid() const override { return FValid; }
  bool FValid;
};

} // namespace

TEST(Composite, ChildrenKnowTheirParentAndInvalidNodesAreRefused)
{
  TComposite root;
  auto child = std::make_unique<TComposite>();
  TComposite *raw = child.get();
  root.Add(std::move(child));
  EXPECT_EQ(root.ChildCount(), 1);
  EXPECT_EQ(root.GetChild(0), raw);
  EXPECT_EQ(raw->Parent(), &root);
  // An index outside 0 to ChildCount() - 1 gives null and raises nothing.
  EXPECT_EQ(root.GetChild(-1), nullptr);
  EXPECT_EQ(root.GetChild(1), nullptr);

  auto invalid = std::make_unique<TPickyNode>(false);
  try {
    // std::move is only a cast; the pointer is emptied when Add takes the object over. The refusal
    // comes before that, so invalid is still filled afterwards.
    root.Add(std::move(invalid));
    ADD_FAILURE() << "an invalid child was added";
  } catch (const Exception &e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Unable to validate object."));
  }
  EXPECT_NE(invalid, nullptr);

  TPickyNode invalidParent(false);
  auto orphan = std::make_unique<TComposite>();
  EXPECT_THROW(invalidParent.Add(std::move(orphan)), Exception);
  EXPECT_NE(orphan, nullptr);
  // A refusal by the parent leaves no half-made link: the child has no parent and the parent has
  // no child.
  EXPECT_EQ(orphan->Parent(), nullptr);
  EXPECT_EQ(invalidParent.ChildCount(), 0);
  EXPECT_EQ(root.ChildCount(), 1);
}
