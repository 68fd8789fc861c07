/*
 * Checks the import of a permission file, from reading it into a tree to the changed catalogue,
 * the HTML report and the carrying over of older permissions. Most tests write a small file or
 * take the stored one, queue the answers to the dialogs, trigger the menu item and then look at
 * the database through a separate session. A refused or failed import must leave the database as
 * it was and say why. The last tests make single statements fail in turn to prove this for the
 * import and for the migration that follows it.
 */
#include "users/PermissionImport.h"
#include "users/PermissionMigration.h"
#include "users/VisualPermission.h"

#include "core/MainDataModule.h"
#include "foundation/HtmlDocument.h"
#include "platform/oracle/Query.h"
#include "platform/oracle/Session.h"
#include "platform/rtl/Exception.h"
#include "tests/support/MakerOf.h"
#include "tests/support/Printers.h"
#include "tests/support/TestSupport.h"
#include "tests/support/db/FaultSweep.h"
#include "tests/support/dialogs/DemoMainWindow.h"
#include "tests/support/dialogs/ListDriver.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

using testsupport::Scripted;

QString fixture()
{
  return testsupport::sourceFolder() + QStringLiteral("/tests/users/data/permissions.prf");
}

// One entry of a permission file, its separator line included.
QString entry(const QString &level, const QString &component, const QString &parent,
              const QString &description = QStringLiteral("Text"),
              const QString &form = QStringLiteral("Form"))
{
  return QStringList({level, QStringLiteral("3"), form, parent, component, description, QStringLiteral("1"),
                      QStringLiteral("-")})
             .join(QLatin1Char('\n')) +
         QLatin1Char('\n');
}

class PermissionImportTest : public TDemoMainWindowTest {
protected:
  // Each call takes the next number for its name, so files written earlier in the same test stay
  // intact. The file is closed when the function returns, before the caller can read it.
  QString writeFile(const QString &text)
  {
    const QString path = FDir.filePath(QStringLiteral("test%1.prf").arg(++FFiles));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.toLatin1());
    return path;
  }

  // Joins the fields of all rows with commas, row after row, so a query with several rows can be
  // compared as one text. No rows give an empty text. The session is a separate one, not the main
  // session that the import uses.
  QString value(const QString &sql)
  {
    TOracleSession session;
    Database.LogOn(session);
    TOracleQuery query;
    query.SetSession(&session);
    query.SQL().Add(sql);
    query.Execute();
    QStringList fields;
    for (; !query.Eof(); query.Next())
      for (int i = 0; i < query.FieldCount(); ++i)
        fields << query.Field(i).toString();
    return fields.join(QLatin1Char(','));
  }

  // File > Import New Permissions with the file chosen and the report written to `report`.
  void import(const QString &file, const QString &report, int errorBoxes = 0)
  {
    // All answers are queued first, because the trigger below runs the whole import with its
    // dialogs before it returns.
    Scripted().AnswerFile(file);
    Scripted().AnswerMessage(mrOk);
    // An empty report name means that the import should stop before it asks where to save the
    // report.
    if (!report.isEmpty())
      Scripted().AnswerFile(report);
    for (int i = 0; i < errorBoxes; ++i)
      Scripted().AnswerMessage(mrOk);
    Form->UpdatePermissionsMainMenuItem->trigger();
    // An answer left over means that an expected dialog did not come up, for example because the
    // import ended too early.
    EXPECT_FALSE(Scripted().AnswersLeft());
  }

  // The report's rows, a row's cells joined by "|".
  static QStringList rows(const QString &html)
  {
    QStringList result;
    // The lazy match ends each row at its first closing tag. The dot does not match a line break,
    // so a row has to stand on a single line of the report.
    static const QRegularExpression row(QStringLiteral("<tr>(.*?)</tr>"));
    // The first group tells a heading cell from a data cell and the second holds the text. Heading
    // cells get a "#" in front, so a heading row reads "#Parent|#Description" and cannot pass for
    // data.
    static const QRegularExpression cell(QStringLiteral("<t([hd])[^>]*><p[^>]*>(.*?)</p></t[hd]>"));
    for (auto r = row.globalMatch(html); r.hasNext();) {
      QStringList cells;
      for (auto c = cell.globalMatch(r.next().captured(1)); c.hasNext();) {
        const auto m = c.next();
        cells << (m.captured(1) == QLatin1String("h") ? QStringLiteral("#") : QString()) + m.captured(2);
      }
      result << cells.join(QLatin1Char('|'));
    }
    return result;
  }

  static QString read(const QString &path)
  {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return QString::fromUtf8(file.readAll());
  }

  // Looks at the main session, where the import does its writing. True means that something was
  // neither committed nor rolled back.
  bool pending() const { return MainDM->MainSession->InTransaction(); }

  int FFiles = 0;
};

TEST_F(PermissionImportTest, TheFileIsReadFieldByFieldAndCheckedWhole)
{
  const QString longText = QString(95, QLatin1Char('d'));
  {
    // The last entry lacks its separator; fields are cut to their lengths.
    QString text = entry(QStringLiteral("0"), QStringLiteral("Top"), QString(), longText) +
                   entry(QStringLiteral("12x"), QStringLiteral("Deep"), QStringLiteral("Top"));
    // Cuts off the final "-" and its line break. An entry that is otherwise complete is accepted
    // without its separator at the end of the file.
    text.chop(2);
    const auto tree = TVisualPermission::CreateFromFile(writeFile(text));
    // The returned node is a root above the file's entries: its children are the entries of level
    // 0.
    ASSERT_EQ(tree->ChildCount(), 1);
    EXPECT_EQ(tree->Child(0)->Description, longText.left(80));
    ASSERT_EQ(tree->Child(0)->ChildCount(), 1);
    // The level is read from the leading digits, so "12x" gives 12. A text without any, such as
    // "ab" below, is an error.
    EXPECT_EQ(tree->Child(0)->Child(0)->TreeLevel, 12);
    EXPECT_EQ(tree->Child(0)->Child(0)->Subsystem, 3);
  }
  struct TCase {
    QString text;
    QString message;
  };
  const TCase faults[] = {
      {QString(), "holds no permissions"},
      {entry("0", "Top", "") + entry("ab", "Deep", "Top"), "'ab' is not a valid integer value (line 9 of"},
      {entry("0", "Top", "") + "1\n3\nForm\n", "The entry that begins on line 9 of"},
      {entry("1", "Orphan", "Nobody"), "holds no permission of level 0"},
  };
  for (const TCase &c : faults) {
    SCOPED_TRACE(c.message.toStdString());
    try {
      TVisualPermission::CreateFromFile(writeFile(c.text));
      ADD_FAILURE() << "no error";
    } catch (const EConvertError &error) {
      EXPECT_TRUE(error.Message().contains(c.message)) << error.Message().toStdString();
    }
  }
  // A missing file is an input error and not a conversion error, so a caller has to expect both
  // kinds.
  EXPECT_THROW(TVisualPermission::CreateFromFile(FDir.filePath(QStringLiteral("missing.prf"))), EInOutError);
}

TEST_F(PermissionImportTest, TheFileTreeTakesChildrenInReverseAndDropsOrphans)
{
  // A level 0 entry becomes a top entry whatever parent it names, here "Anything". The others are
  // attached by the parent's component name, wherever they stand: Print comes last and still lands
  // under Open. Exit names "SystemClient" and is placed under PWBMainForm. Lost names an unknown
  // parent and is dropped, and LostChild goes with it.
  const auto tree = TVisualPermission::CreateFromFile(
      writeFile(entry("0", "PWBMainForm", "Anything") + entry("1", "Exit", "SystemClient") +
                entry("1", "Open", "PWBMainForm") + entry("1", "Lost", "Nobody") +
                entry("2", "LostChild", "Lost") + entry("0", "Second", "") + entry("2", "Print", "Open")));
  QStringList shape;
  // Held in a std::function and captured by reference because the lambda calls itself, which needs
  // a name that exists inside its body.
  const std::function<void(const TVisualPermission &, int)> walk = [&](const TVisualPermission &node,
                                                                       int depth) {
    for (int i = 0; i < node.ChildCount(); ++i) {
      const TVisualPermission &child = *node.Child(i);
      shape << QString(depth, QLatin1Char(' ')) + child.ComponentName + QLatin1Char(':') +
                   QString::number(child.ParentId);
      walk(child, depth + 1);
    }
  };
  walk(*tree, 0);
  // Siblings come out in reverse file order: Second before PWBMainForm, Open before Exit. The
  // parent id is 0 for top entries and -1 for the ones below them.
  EXPECT_EQ(shape, QStringList({"Second:0", "PWBMainForm:0", " Open:-1", "  Print:-1", " Exit:-1"}));
}

// A hostile file: nothing over the size limit and nothing but a plain file is read, and a chain
// of entries as deep as the file allows is built and freed without recursion.
TEST_F(PermissionImportTest, AHostileFileIsRefusedBeforeItIsReadOrBuiltWithoutRecursion)
{
  const QString large = FDir.filePath(QStringLiteral("large.prf"));
  {
    QFile file(large);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // One byte over the limit of 8388608. Resizing gives the file its length without the test
    // having to write the contents.
    ASSERT_TRUE(file.resize(8 * 1024 * 1024 + 1));
  }
  // The size check alone would not be enough: /dev/zero can be read without end, so what is not a
  // plain file has to be refused before reading starts.
  const struct {
    QString path;
    const char *why;
  } refused[] = {
      {large, "it is larger than 8388608 bytes"},
      {FDir.path(), "it is not a file"},
      {QStringLiteral("/dev/zero"), "it is not a file"},
  };
  for (const auto &c : refused) {
    SCOPED_TRACE(c.path.toStdString());
    try {
      TVisualPermission::CreateFromFile(c.path);
      ADD_FAILURE() << "read";
    } catch (const EInOutError &error) {
      EXPECT_TRUE(error.Message().endsWith(QString::fromLatin1(c.why))) << error.Message().toStdString();
    }
  }

  // Each entry names the one before it as its parent, so the tree is one chain of 40000 nodes. The
  // level stays 1 after the first entry, since the depth comes from the parent names. At about 32
  // bytes an entry the file is some 1.3 million bytes, well under the size limit.
  constexpr int depth = 40000;
  QString text = entry("0", "N0", "");
  for (int i = 1; i < depth; ++i)
    text += entry("1", QStringLiteral("N%1").arg(i), QStringLiteral("N%1").arg(i - 1));
  auto tree = TVisualPermission::CreateFromFile(writeFile(text));
  int levels = 0;
  // Starts at the root above N0 and counts a level for each node with exactly one child. It stops
  // at N39999, which has none, so the count is 40000 only if no link is missing.
  for (const TVisualPermission *node = tree.get(); node->ChildCount() == 1; node = node->Child(0))
    ++levels;
  EXPECT_EQ(levels, depth);
  // Frees the chain here, inside the test. Destroying each node from within its parent's
  // destructor would nest 40000 calls and could exhaust the stack.
  tree.reset();
}

TEST_F(PermissionImportTest, ImportingReportsOldAndNewAndTheSecondRunOnlyAddsMissingRows)
{
  connectAdmin();
  const QString first = FDir.filePath(QStringLiteral("first.html"));
  import(fixture(), first);
  EXPECT_FALSE(pending());
  EXPECT_EQ(
      Scripted().Messages(),
      QStringList(QStringLiteral("The permission file replaces the whole catalogue of visual permissions: a "
                                 "permission the file does not hold is deleted, with every staff user's and "
                                 "group's setting of it.\n\nUpdating permissions. This may take a  few "
                                 "minutes.")));
  // The finished report is opened for the user, once.
  const auto opened = Scripted().Requests(testsupport::Request::Document);
  ASSERT_EQ(opened.size(), 1U);

  const QString html = read(first);
  EXPECT_TRUE(
      html.contains(QStringLiteral("<table align=\"center\" border=\"1\" cellpadding=\"3\"><tr><td "
                                   "colspan=\"2\"><p  align=\"center\" style=\"font.size=150%\">Old Selvar "
                                   "Permissions</p></td></tr>")))
      << html.toStdString();
  // The report first lists what the import removed and then what it added, each part grouped by
  // subsystem under a heading row. Permissions found both in the catalogue and in the file are not
  // listed.
  EXPECT_EQ(rows(html), QStringList({"Old Selvar Permissions",
                                     "Acquisitions",
                                     "#Parent|#Description",
                                     "Orders|Cancel Orders",
                                     "Orders|Orders",
                                     "Circulation",
                                     "#Parent|#Description",
                                     "Check Out|Check Out",
                                     "Check Out|Override Blocks",
                                     "OPAC",
                                     "#Parent|#Description",
                                     "Saved Lists|Saved Lists",
                                     "Reports",
                                     "#Parent|#Description",
                                     "Circulation Statistics|Circulation Statistics",
                                     "New Selvar Permissions",
                                     "Circulation",
                                     "#Parent|#Description",
                                     "PatronEditor|County",
                                     "PatronEditor|County Label",
                                     "PatronEditor|Patron Editor",
                                     "PatronEditor|Second County",
                                     "PatronEditor|Second County Label",
                                     "General",
                                     "#Parent|#Description",
                                     "ChangePasswordItem|Password Expiry"}));

  // Kept rows keep their ids; new ones follow the highest id, under their parents.
  EXPECT_EQ(value("select PERMISSION_ID || ':' || PARENT || ':' || COMPONENT_NAME from VISUAL_PERMISSION "
                  "order by PERMISSION_ID"),
            "1:1:PWBMainForm,2:1:AcquisitionsTab,3:1:CatalogingTab,4:1:CirculationTab,5:1:GlobalSettingsTab,"
            "6:1:OPACTab,7:1:ASRTab,100:100:MainForm,101:100:ChangePasswordItem,120:120:EditorForm,121:121:"
            "PatronEditor,"
            "122:121:SecondaryCountyLabel,123:121:SecondaryCountyCombo,124:121:CountyLabel,"
            "125:121:PrimaryCountyCombo,126:101:PasswordExpiryItem");
  // The demo disables new features: the groups are denied the new permissions, users inherit.
  EXPECT_EQ(value("select min(VALUE) || max(VALUE) || count(*) from GROUP_VISUAL_PERMISSION "
                  "where PERMISSION_ID > 120"),
            "006");
  // The text is least value, greatest value and number of rows run together. "226" means that the
  // six new permissions, 121 to 126, all have the value 2; "006" for the group above means six
  // rows of 0.
  EXPECT_EQ(value("select min(VALUE) || max(VALUE) || count(*) from USER_VISUAL_PERMISSION "
                  "where PERMISSION_ID > 120"),
            "226");
  // Permission 101 was in the catalogue before, so the group keeps the value 1 it had and does not
  // get the 0 for new permissions.
  EXPECT_EQ(value("select VALUE from GROUP_VISUAL_PERMISSION where GROUP_ID = 1 and PERMISSION_ID = 101"),
            "1");

  // Takes away the setting but leaves the permission. The second import has to notice the gap and
  // fill it.
  exec("delete from GROUP_VISUAL_PERMISSION where PERMISSION_ID = 101");
  Scripted().ClearRequests();
  const QString second = FDir.filePath(QStringLiteral("second.html"));
  import(fixture(), second);
  // Both headings stand without rows: the catalogue already matches the file, and the group
  // setting that is filled in again is not reported.
  EXPECT_EQ(rows(read(second)), QStringList({"Old Selvar Permissions", "New Selvar Permissions"}));
  // Still the 16 permissions of the first run with 126 as the highest id, so a repeated import
  // adds no duplicates.
  EXPECT_EQ(value("select count(*) || ':' || max(PERMISSION_ID) from VISUAL_PERMISSION"), "16:126");
  // The restored row gets the value for new permissions, 0. The 1 it had before was deleted with
  // the row.
  EXPECT_EQ(value("select VALUE from GROUP_VISUAL_PERMISSION where GROUP_ID = 1 and PERMISSION_ID = 101"),
            "0");
  EXPECT_FALSE(pending());
}

TEST_F(PermissionImportTest, WithoutThePermissionsDefaultOptionGroupsAreGrantedNewPermissions)
{
  // With this toggle at 0 the group gets 1 for new permissions in place of 0. The result "116"
  // reads as least value 1, greatest value 1, six rows.
  exec("update SYSTEM_TOGGLE set TOGGLE_VALUE = 0 where PARAMETER_ID = 131");
  connectAdmin();
  import(fixture(), FDir.filePath(QStringLiteral("report.html")));
  EXPECT_EQ(value("select min(VALUE) || max(VALUE) || count(*) from GROUP_VISUAL_PERMISSION "
                  "where PERMISSION_ID > 120"),
            "116");
}

TEST_F(PermissionImportTest, AMalformedFileWritesNothingAndSaysWhy)
{
  connectAdmin();
  const QString before = value("select count(*) from VISUAL_PERMISSION");
  import(writeFile(entry("0", "Top", "") + entry("x", "Deep", "Top")), QString(), 1);
  // One box says why and that nothing was written.
  EXPECT_EQ(Scripted().Messages().size(), 2);
  // Index 0 is the question asked before the import, so the error is at index 1. If it is missing,
  // value() gives an empty text and the check fails without reading past the end.
  EXPECT_TRUE(Scripted().Messages().value(1).startsWith("'x' is not a valid integer value (line 9 of "));
  EXPECT_TRUE(Scripted().Messages().value(1).endsWith("\n\nThe database was not updated."));
  EXPECT_EQ(Scripted().Beeps(), 1);
  EXPECT_EQ(value("select count(*) from VISUAL_PERMISSION"), before);
  // The import must not leave rows behind in its working table either, where a later run could
  // pick them up.
  EXPECT_EQ(value("select count(*) from TEMP_PERMISSIONS"), "0");
  EXPECT_FALSE(pending());
}

// An import that would leave no staff user able to log on is refused before it writes or asks for
// its report: a file without the tool's own permission, or a database where no active user would
// hold it.
TEST_F(PermissionImportTest, AnImportThatWouldLockEveryoneOutWritesNothingAndSaysWhy)
{
  struct TCase {
    const char *name;
    QString sql;   // run before the import, on the database
    bool withTool; // the file holds the tool's own permission and its tabs
    QString told;
  };
  const QString dropped = QStringLiteral(
      "The file does not hold the permission to use this program (\"System Client\"): after importing it "
      "no staff user could log on. The permissions were not imported.");
  const QString unheld = QStringLiteral(
      "After importing the file no active staff user with a password and an unlocked account that is valid "
      "today would hold the permission to use this program (\"System Client\"): no one could log on. The "
      "permissions were not imported.");
  // The tool's own permission is its own parent at level 0, as it is stored in the catalogue.
  const QString tool = entry("0", "PWBMainForm", "PWBMainForm", "System Client", "PWBMainForm");
  const QString other = entry("0", "OrderForm", "OrderForm", "Orders", "OrderForm");
  // The first case fails because of the file. The other three use a good file on a database where
  // the permission is denied to the group, the users are inactive, or each user has a setting of 0
  // of his own, which outweighs the group's.
  const std::vector<TCase> cases{
      {"a file without it", {}, false, dropped},
      {"no group grants it", "update GROUP_VISUAL_PERMISSION set VALUE = 0 where PERMISSION_ID = 1", true,
       unheld},
      {"its one holder is inactive", "update USERS set ACTIVE = 0", true, unheld},
      {"its holders deny it themselves",
       "insert into USER_VISUAL_PERMISSION (USER_ID, PERMISSION_ID, VALUE) select USER_ID, 1, 0 from USERS",
       true, unheld},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.name);
    // Each case changes the database with its own statement, so the next one has to start from a
    // fresh copy.
    reconnectToFreshDatabase();
    Scripted().ClearRequests();
    const QString file = writeFile(c.withTool ? tool + other : other);
    if (!c.sql.isEmpty())
      exec(c.sql);
    // Taken after the case's own statement, so that the comparison below shows only what the
    // import did.
    const auto before = testsupport::DatabaseDigests(FPath);
    import(file, QString(), 1);
    // The first message is the question before the import and is skipped. What remains must be
    // exactly one box with the reason.
    EXPECT_EQ(Scripted().Messages().mid(1), QStringList({c.told + "\n\nThe database was not updated."}));
    EXPECT_TRUE(Scripted().Requests(testsupport::Request::SaveFile).empty()) << "the report was asked for";
    EXPECT_EQ(testsupport::DatabaseDigests(FPath), before);
    EXPECT_FALSE(pending());
  }
  // Where someone keeps it, the same file is imported.
  reconnectToFreshDatabase();
  Scripted().ClearRequests();
  import(writeFile(tool + other), FDir.filePath(QStringLiteral("report.html")));
  // Shows that the refusals above come from the state of the database and not from the file: both
  // stored permissions are still there under their ids.
  EXPECT_EQ(value("select count(*) from VISUAL_PERMISSION where PERMISSION_ID in (1, 110)"), "2");
}

TEST_F(PermissionImportTest, AReportThatCannotBeShownKeepsTheImportAndSaysWhereItIs)
{
  connectAdmin();
  const QString before = value("select PERMISSION_ID from VISUAL_PERMISSION order by 1");
  const QString report = FDir.filePath(QStringLiteral("report.html"));
  // Makes the opening of the report fail, after the import itself has gone through. One more
  // message has to be answered then.
  Scripted().SetDocumentsOpen(false);
  import(fixture(), report, 1);
  EXPECT_EQ(Scripted().Messages().value(1),
            QStringLiteral("The permissions were imported. Their report could not be opened; it is saved as %1.")
                .arg(QDir::toNativeSeparators(report)));
  const auto requests = Scripted().Requests(testsupport::Request::Message);
  // Ends the test here if a message is missing, because the next line reads the second one by its
  // index.
  ASSERT_EQ(requests.size(), 2u);
  // A warning and not an error: the permissions are stored and only showing the report failed.
  EXPECT_EQ(requests[1].type, mtWarning);
  EXPECT_NE(value("select PERMISSION_ID from VISUAL_PERMISSION order by 1"), before);
  EXPECT_TRUE(QFileInfo::exists(report));
  // Keeps only the read and write bits of the group and of others; none of the four may be set.
  EXPECT_EQ(QFileInfo(report).permissions() & (QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                               QFileDevice::ReadOther | QFileDevice::WriteOther),
            QFileDevice::Permissions{})
      << "only its owner reads the report";
  EXPECT_FALSE(pending());
}

// The import as the menu runs it, noting how many executions its writing took: the report is asked
// for after them, the commit is the next.
class TCountingImport : public TPermissionImport {
public:
  // Keeps a reference to the caller's counter, which therefore has to outlive the object.
  explicit TCountingImport(int &executions) : FExecutions(executions) {}
  QString Import(TOracleSession *session, const QString &fileName) override
  {
    // The count is read after the real import has returned. If that throws, the next line is
    // skipped and the counter keeps the value of the last complete run.
    const QString report = TPermissionImport::Import(session, fileName);
    FExecutions = session->ExecutionCount();
    return report;
  }

private:
  int &FExecutions;
};

TEST_F(PermissionImportTest, EveryFailingStatementOfTheImportRollsItBackAndIsTold)
{
  int reportAfter = 0;
  InstallService(
      testsupport::MakerOf<IPermissionImportMaker>([&reportAfter]() -> std::unique_ptr<IPermissionImport> {
        return std::make_unique<TCountingImport>(reportAfter);
      }));
  // Puts the usual maker back when the test ends, also when it is left early. Otherwise later
  // tests would get a maker that refers to the local reportAfter, which no longer exists.
  struct Restore {
    ~Restore()
    {
      InstallService(testsupport::MakerOf<IPermissionImportMaker>(
          []() -> std::unique_ptr<IPermissionImport> { return std::make_unique<TPermissionImport>(); }));
    }
  } restore;
  testsupport::SweepSaveFaults(
      [&](testsupport::TFaultPoint &point) {
        reconnectToFreshDatabase();
        Scripted().ClearRequests();
        Scripted().AnswerFile(fixture());
        Scripted().AnswerMessage(mrOk);
        // The report is asked for only if the import's own statements all succeed: with no fault
        // (0) or with one that comes later. If the import takes 40 statements, fault 40 stops it
        // before the question, while fault 41 hits the commit after it. This needs one complete
        // run before the first fault, so that reportAfter is known.
        if (point.Number == 0 || point.Number > reportAfter)
          Scripted().AnswerFile(FDir.filePath(QStringLiteral("report.html")));
        testsupport::SaveUnderFault(
            point, FPath, [&] { Form->UpdatePermissionsMainMenuItem->trigger(); },
            [] {
              const auto messages = Scripted().Requests(testsupport::Request::Message);
              // The user counts as told only if an error box came up. The question before the
              // import has another type and must not be taken for one.
              return std::any_of(messages.begin(), messages.end(),
                                 [](const testsupport::Request &r) { return r.type == mtError; });
            });
        EXPECT_FALSE(Scripted().AnswersLeft());
      },
      {1});
}

// The migration on a catalogue that already holds the new patron editor permissions.
class PermissionMigrationTest : public PermissionImportTest {
protected:
  // Group 2 has to exist before its old permission is stored. The menu import in a test then meets
  // the old permissions and both groups.
  void SetUp() override
  {
    exec("insert into GROUPS (GROUP_ID, GROUP_NAME, PRIMARY_GROUP, GROUP_LEVEL, DESCRIPTION, INSTITUTION_ID) "
         "values (2, 'Desk', 0, 0, 'Desk', 1)");
    seedOldPermissions();
  }

  // The three operational permissions of the patron editor: group 1 shows the county, group 2 and
  // user 1 do not.
  void seedOldPermissions()
  {
    // The same text serves as id and name, since arg() replaces both places of "%1". The loop in
    // the last test calls this function again, after a run that deleted the rows.
    for (const char *name : {"patronEditor.showCountry", "patronEditor.showCounty", "patronEditor.showTitle"})
      exec(QStringLiteral("insert into PERMISSION (PERMISSION_ID, NAME) values ('%1', '%1')").arg(name));
    exec("insert into GROUP_PERMISSION (GROUP_ID, PERMISSION_ID, VALUE) values (1, "
         "'patronEditor.showCounty', 1)");
    exec("insert into GROUP_PERMISSION (GROUP_ID, PERMISSION_ID, VALUE) values (2, "
         "'patronEditor.showCounty', 0)");
    exec("insert into USER_PERMISSION (USER_ID, PERMISSION_ID, VALUE) values (1, 'patronEditor.showCounty', "
         "0)");
  }

  // Per group the least and greatest value of the four county permissions, then user 1's.
  QString countyValues()
  {
    // Builds a text such as "1:11,2:00/00": group 1 has least and greatest value 1, group 2 has 0
    // and 0, and after the slash user 1 has 0 and 0. Equal digits show that the four permissions
    // all have the same value.
    const QString county =
        QStringLiteral("PERMISSION_ID in (select PERMISSION_ID from VISUAL_PERMISSION where "
                       "COMPONENT_NAME in ('PrimaryCountyCombo', 'CountyLabel', "
                       "'SecondaryCountyCombo', 'SecondaryCountyLabel'))");
    return value("select GROUP_ID || ':' || min(VALUE) || max(VALUE) from GROUP_VISUAL_PERMISSION where " +
                 county + " group by GROUP_ID order by GROUP_ID") +
           QLatin1Char('/') +
           value("select min(VALUE) || max(VALUE) from USER_VISUAL_PERMISSION where USER_ID = 1 and " +
                 county);
  }
};

TEST_F(PermissionMigrationTest, CarriesTheCountyValuesOverAndDeletesTheOldPermissionsOnce)
{
  connectAdmin();
  import(fixture(), FDir.filePath(QStringLiteral("report.html")));
  // The single old value for showing the county goes to all four new permissions: 1 for group 1, 0
  // for group 2 and 0 for user 1.
  EXPECT_EQ(countyValues(), "1:11,2:00/00");
  EXPECT_EQ(value("select count(*) from PERMISSION where PERMISSION_ID in ('patronEditor.showCountry', "
                  "'patronEditor.showCounty', 'patronEditor.showTitle')"),
            "0");
  EXPECT_FALSE(pending());

  // Changes group 2 by hand after the migration. The old permissions are gone, so the second
  // import has nothing to carry over and must leave these values at 1.
  exec("update GROUP_VISUAL_PERMISSION set VALUE = 1 where GROUP_ID = 2");
  import(fixture(), FDir.filePath(QStringLiteral("report.html")));
  EXPECT_EQ(countyValues(), "1:11,2:11/00");
}

TEST_F(PermissionMigrationTest, AFailedCarryOverKeepsTheOldPermissionsAndIsReported)
{
  // The catalogue after the import, committed; then every statement of the migration fails in turn.
  connectAdmin();
  TOracleSession *session = MainDM->MainSession;
  // Runs the import step without the menu, so that the migration is still to come and can be
  // started again and again on its own.
  const auto stored = TVisualPermission::CreateFromDatabase(session);
  const auto file = TVisualPermission::CreateFromFile(fixture());
  stored->ImportPermissions(session, *file);
  // Committed, so that a rollback in the migration undoes only the migration's own work.
  session->Commit();
  int executions = 0;
  // The first pass, k = 0, sets no fault and counts the statements. The following passes let
  // statement 1, 2 and so on up to that count fail.
  for (int k = 0; k == 0 || k <= executions; ++k) {
    SCOPED_TRACE(k);
    // Puts the new settings back to values that the migration must change: group 2 from 1 to 0 and
    // user 1 from 2 to 0. Without this, the result of an earlier pass could pass for that of this
    // one.
    exec("update GROUP_VISUAL_PERMISSION set VALUE = 1");
    exec("update USER_VISUAL_PERMISSION set VALUE = 2");
    TVisualPermissionMigrationManager migration(session);
    // Reset after the manager is constructed, so that the count and the number of the failing
    // statement both start with Migrate.
    session->ResetExecutionCount();
    // Lets statement k fail with error 942, which reaches the test as an exception whose message
    // contains "ORA-00942".
    session->InjectFault(k, 942);
    bool reported = false;
    try {
      migration.Migrate();
    } catch (const Exception &error) {
      reported = true;
      EXPECT_TRUE(error.Message().contains("ORA-00942")) << error.Message().toStdString();
    }
    if (k == 0)
      executions = session->ExecutionCount();
    // Switches the fault off before the checks and before the old permissions are seeded again.
    session->InjectFault(0, 0);
    EXPECT_EQ(reported, k != 0);
    // Holds for the failed passes too: the migration ends its own transaction and leaves nothing
    // open for the caller.
    EXPECT_FALSE(session->InTransaction());
    const QString old =
        value("select count(*) from PERMISSION where PERMISSION_ID in ('patronEditor.showCountry', "
              "'patronEditor.showCounty', 'patronEditor.showTitle')");
    // The old values go only once they are carried over.
    if (old == "0") {
      // Reached even when a fault was reported, if the deletion had already gone through by then.
      // In that case the new values must be complete.
      EXPECT_EQ(countyValues(), "1:11,2:00/00");
    } else {
      // All three or none: a pass that removed only one or two of the old permissions would show 1
      // or 2 here.
      EXPECT_EQ(old, "3");
    }
    if (k == 0) {
      EXPECT_EQ(old, "0");
    }
    // Put the old permissions back for the next run.
    if (old == "0")
      seedOldPermissions();
  }
  // Guards the loop itself: with a count near zero it would end after a few passes and prove
  // almost nothing.
  EXPECT_GT(executions, 10);
}

} // namespace
