/*
 * Tests the upkeep of institutions and their allowed and denied IP ranges, from the classes that
 * store them up to the dialogs that edit them. Some tests use the range managers, the validator
 * and the record list directly on a session of their own; others open the Institutions dialog as
 * the institution-wide user, or work on the Add IP Hosts dialog alone. Addresses are dotted text
 * in the dialogs and unsigned 32-bit numbers in the tables. Edits stay in the dialog until Save,
 * so the trees are compared before it and the rows after it.
 */
#include "global/Institutions.h"
#include "core/NodeKeys.h"
#include "foundation/StdTypedList.h"
#include "global/AddIPHosts.h"
#include "global/InstitutionIPRange.h"
#include "global/InstitutionManager.h"
#include "global/InstitutionRecord.h"
#include "platform/oracle/Query.h"
#include "platform/oracle/Session.h"
#include "platform/rtl/Beep.h"
#include "platform/ui/VirtualTree.h"
#include "tests/global/GlobalDialogTest.h"
#include "tests/support/Printers.h"
#include "tests/support/db/FaultSweep.h"
#include "tests/support/db/TestDatabase.h"
#include "tests/support/dialogs/ListDriver.h"
#include "tests/support/ui/Pasting.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QtTest/QTest>

namespace {

using testsupport::Scripted;

quint32 ip(const char *text)
{
  return IPAddressNumber(QString::fromLatin1(text));
}

// Renders the ranges in list order, so a comparison checks the order as well as the content.
QStringList texts(const IListPtr &ranges)
{
  QStringList result;
  for (const IInstitutionIPRange &range : TypedItems<IInstitutionIPRange>(ranges))
    result << range.GetText();
  return result;
}

// The managers and the validator on a database of their own.
class InstitutionRangesTest : public testing::Test {
protected:
  InstitutionRangesTest() : Database(testsupport::TTestDatabase::Demo) { Database.LogOn(Session); }
  ~InstitutionRangesTest() override { Session.LogOff(); }

  // Commits at once, so the rows count as stored before the code under test looks at them and no
  // transaction is left open by the preparation.
  void exec(const QString &sql)
  {
    TOracleQuery query;
    query.SetSession(&Session);
    query.SQL().Add(sql);
    query.Execute();
    Session.Commit();
  }

  // Declared before Session, so the database is created first and destroyed last; the session
  // never outlives it.
  testsupport::TTestDatabase Database;
  TOracleSession Session;
};

TEST_F(InstitutionRangesTest, AddressesAreStoredUnsignedAndReadBackAsTheyWereEntered)
{
  // Equal ends are shown as one address, different ends as "first - last".
  EXPECT_EQ(TInstitutionIPRange(ip("10.1.2.3"), ip("10.1.2.3"), 1).GetText(), "10.1.2.3");
  EXPECT_EQ(TInstitutionIPRange(ip("10.1.0.0"), ip("10.1.255.255"), 1).GetText(), "10.1.0.0 - 10.1.255.255");

  TInstitutionIPRangeManager allowed(&Session, 1);
  IListPtr list = allowed.GetAllowedRanges();
  EXPECT_EQ(texts(list), QStringList({"10.1.0.0 - 10.1.255.255", "192.168.1.15"}));
  list->Clear();
  list->Add(TInstitutionIPRangeFactory::CreateRange(ip("128.0.0.0"), ip("255.255.255.255"), 40));
  list->Add(TInstitutionIPRangeFactory::CreateRange(ip("0.0.0.0"), ip("0.0.0.0"), 41));
  allowed.SaveToDb();
  Session.Commit();
  EXPECT_EQ(testsupport::Rows(Session,
                              "select INSTITUTION_IPS_ID, START_IP, END_IP from INSTITUTION_IPS order by 1"),
            QStringList({"40|2147483648|4294967295", "41|0|0"}));
  EXPECT_EQ(testsupport::Rows(Session, "select count(*) from INSTITUTION_DENY_IPS"), QStringList{"1"})
      << "the other kind is untouched";
  TInstitutionIPRangeManager reread(&Session, 1);
  EXPECT_EQ(texts(reread.GetAllowedRanges()), QStringList({"128.0.0.0 - 255.255.255.255", "0.0.0.0"}));
}

TEST_F(InstitutionRangesTest, AManagerWritesOnlyAListThatWasAskedForAndAnEmptiedOneAsEmpty)
{
  // No list was requested from this manager, so its save must leave the two stored ranges alone
  // instead of taking "no list" for "no ranges".
  TInstitutionIPRangeManager never(&Session, 1);
  never.SaveToDb();
  EXPECT_EQ(testsupport::Rows(Session, "select count(*) from INSTITUTION_IPS").first(), "2");
  TInstitutionIPRangeManager denied(&Session, 1);
  EXPECT_EQ(texts(denied.GetDeniedRanges()), QStringList{"10.1.99.0 - 10.1.99.255"});
  // After the denied ranges were asked for, the request for the allowed ones returns the same
  // denied list. Code that needs both kinds therefore needs two managers.
  EXPECT_EQ(denied.GetAllowedRanges(), denied.GetDeniedRanges()) << "the first request fixes the kind";
  // A list that was asked for and then emptied is written as empty, unlike one that was never
  // asked for: the denied row goes and the allowed rows stay.
  denied.GetDeniedRanges()->Clear();
  denied.SaveToDb();
  Session.Commit();
  EXPECT_TRUE(testsupport::Rows(Session, "select * from INSTITUTION_DENY_IPS").isEmpty());
  EXPECT_EQ(testsupport::Rows(Session, "select count(*) from INSTITUTION_IPS").first(), "2");
  // The ids are drawn one after the other without a save in between, so the two kinds can be given
  // new ids in the same session without a clash.
  const int first = denied.NewDeniedRangeId();
  EXPECT_EQ(denied.NewAllowedRangeId(), first + 1) << "both kinds draw from one sequence";
  EXPECT_GT(first, 3);
}

TEST_F(InstitutionRangesTest, ANewRangeConflictsWithOverlapsOfItsKindAndWithIdenticalRangesOfTheOther)
{
  // The stored ranges belong to this second institution, so the message must name the owner of the
  // conflicting range. It is hidden, which does not exempt its ranges from the check.
  exec("insert into INSTITUTION (INSTITUTION_ID, INSTITUTION_SYMBOL, INSTITUTION_NAME, HIDDEN) values (2, "
       "'EU', "
       "'East University', 1)");
  struct Case {
    const char *table;
    const char *stored;
    bool denied;
    const char *message;
  };
  const QString allowedFor = "The entered IP/Range conflicts with an Allowed IP for East University";
  const QString deniedFor = "The entered IP/Range conflicts with a Denied IP for East University";
  // Within a kind one shared address is enough: stored 20-30 meets the new 10-20 at .20 and
  // conflicts, while 21-30 does not. Across the kinds just the identical range conflicts, so a
  // denied 0-255 around the new allowed range is accepted, but a denied 10-20 is not.
  const Case cases[] = {
      {"INSTITUTION_IPS", "10.0.0.20-10.0.0.30", false, "allowed"},
      {"INSTITUTION_IPS", "10.0.0.0-10.0.0.255", false, "allowed"},
      {"INSTITUTION_DENY_IPS", "10.0.0.0-10.0.0.255", false, nullptr},
      {"INSTITUTION_DENY_IPS", "10.0.0.10-10.0.0.20", false, "denied"},
      {"INSTITUTION_IPS", "10.0.0.21-10.0.0.30", false, nullptr},
      {"INSTITUTION_DENY_IPS", "10.0.0.20-10.0.0.30", true, "denied"},
      {"INSTITUTION_DENY_IPS", "10.0.0.15-10.0.0.15", true, "denied"},
      {"INSTITUTION_IPS", "10.0.0.0-10.0.0.255", true, nullptr},
      {"INSTITUTION_IPS", "10.0.0.10-10.0.0.20", true, "allowed"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(QStringLiteral("%1 %2 denied %3").arg(c.table, c.stored).arg(c.denied).toStdString());
    // Both tables are emptied, so the range inserted below is the only one the case can conflict
    // with.
    exec("delete from INSTITUTION_IPS");
    exec("delete from INSTITUTION_DENY_IPS");
    const QStringList ends = QString::fromLatin1(c.stored).split(u'-');
    // The values go by column position: range id 9, institution 2, first address, last address.
    exec(QStringLiteral("insert into %1 values (9, 2, %2, %3)")
             .arg(QString::fromLatin1(c.table))
             .arg(ip(ends[0].toLatin1().constData()))
             .arg(ip(ends[1].toLatin1().constData())));
    if (c.message)
      Scripted().AnswerMessage(mrOk);
    // CanAddRange returns true when the range may be added, so the expected result is the absence
    // of a message.
    EXPECT_EQ(TIPRangeValidator::CanAddRange(&Session, ip("10.0.0.10"), ip("10.0.0.20"), c.denied),
              !c.message);
    if (c.message) {
      EXPECT_EQ(Scripted().Messages(),
                QStringList{QString::fromLatin1(c.message) == "allowed" ? allowedFor : deniedFor});
      EXPECT_EQ(Scripted().Requests(testsupport::Request::Message)[0].type, mtWarning);
    } else {
      EXPECT_TRUE(Scripted().Messages().isEmpty());
    }
    Scripted().ClearRequests();
  }
}

// Needs no fixture: the test database is created without the demo data, which leaves the
// INSTITUTION table empty for the first half.
TEST(InstitutionRecords, AnEmptyTableGivesOneDefaultRecordAndTheManagerReadsHiddenOnesToo)
{
  testsupport::TTestDatabase database;
  TOracleSession session;
  database.LogOn(session);
  {
    TInstitutionRecordList list(&session);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.GetItem(0)->Name, "Default Record");
    EXPECT_EQ(list.GetItem(0)->Symbol, "DR");
    EXPECT_FALSE(list.GetItem(0)->Hidden.Ticked());
    // The default record counts as added and has no last user, hence -1. An index past the end or
    // below zero gives null instead of failing.
    EXPECT_TRUE(list.Added());
    EXPECT_EQ(list.ModifiedBy(), -1);
    EXPECT_EQ(list.GetItem(1), nullptr);
    EXPECT_EQ(list.GetItem(-1), nullptr);
  }
  TOracleQuery query;
  query.SetSession(&session);
  // This row is never committed. The manager sees it because it reads through the same session,
  // and the rollback at the end removes it.
  query.SQL().Add(
      "insert into INSTITUTION (INSTITUTION_ID, INSTITUTION_SYMBOL, INSTITUTION_NAME, HIDDEN) values "
      "(7, 'H', 'Hidden Library', 1)");
  query.Execute();
  const IInstitutionManagerPtr manager = TInstitutionManagerFactory::CreateManager(&session);
  EXPECT_EQ(manager->GetInstitution(8), nullptr);
  // An assertion and not an expectation, because the next line dereferences the result; an unknown
  // id such as 8 gives null.
  ASSERT_NE(manager->GetInstitution(7), nullptr);
  EXPECT_EQ(manager->GetInstitution(7)->GetSymbol(), "H");
  EXPECT_EQ(manager->GetInstitutions()->Count(), 1);
  session.Rollback();
  session.LogOff();
}

// --- The dialog -------------------------------------------------------------------------------

class InstitutionsTest : public TGlobalDialogTest {
protected:
  // The staff user with id 0 works for every institution: only he sees the Institutions node.
  void connectInstitutionWide()
  {
    // The user must exist before the connection is made in that name.
    addInstitutionWideUser();
    connect(QStringLiteral("wide"), StaffPassword);
  }

  // Connects as the institution-wide user unless a test has already logged on, so a test that
  // prepares its own connection or database first keeps it.
  void open(const std::function<void(TInstitutionsDlg &)> &drive)
  {
    if (!MainDM->AppLoggedOn)
      connectInstitutionWide();
    Open<TInstitutionsDlg>(NodeKey::GlobalInstitutions, drive);
  }

  static PVirtualNode node(TVirtualStringTree *tree, int row)
  {
    return testsupport::TListDriver(tree).Node(row);
  }
  // Renders each top-level row as its cells joined by "|". In a row with a check box the first
  // cell becomes "[x]" or "[ ]", as in "[x]|ARC|Zeta Archive"; range rows have no box and show
  // their text as it is.
  static QStringList shown(TVirtualStringTree *tree)
  {
    QStringList result;
    for (PVirtualNode n = tree->GetFirst(); n; n = tree->GetNextSibling(n)) {
      QStringList cells;
      for (int column = 0; column < tree->Header().ColumnCount(); ++column)
        cells << tree->GetText(n, column);
      if (tree->CheckType(n) == ctCheckBox)
        cells.first() = tree->CheckState(n) == csCheckedNormal ? "[x]" : "[ ]";
      result << cells.join(u'|');
    }
    return result;
  }
  // Moves selection and focus together. The range lists follow the focused institution, so tests
  // call this before they read or change ranges.
  static void focus(TInstitutionsDlg &dlg, int row)
  {
    dlg.InstitutionTree->ClearSelection();
    dlg.InstitutionTree->SetSelected(node(dlg.InstitutionTree, row), true);
    dlg.InstitutionTree->SetFocusedNode(node(dlg.InstitutionTree, row));
  }
  // Sets the cell through the tree's SetText without typing into an editor. The test of the column
  // widths types instead.
  static void edit(TInstitutionsDlg &dlg, int row, int column, const QString &text)
  {
    dlg.InstitutionTree->SetText(node(dlg.InstitutionTree, row), column, text);
  }
  // Adds a range through "Add IP Hosts", entered as a pattern.
  // `messages` boxes that follow are answered OK.
  static void addRange(TInstitutionsDlg &dlg, bool denied, const QString &pattern, int messages = 0)
  {
    // Queued before the button is clicked at the end, because the modal dialog opens inside that
    // click and the lambda is what closes it.
    Scripted().AnswerModal([&](TForm &form) {
      auto &hosts = dynamic_cast<TAddIPHostsDlg &>(form);
      // The Institutions dialog switches off the check built into "Add IP Hosts"; conflicts are
      // told by message boxes after that dialog has closed.
      EXPECT_FALSE(hosts.CheckConflicts);
      hosts.PatternRadioButton->setChecked(true);
      const QStringList octets = pattern.split(u'.');
      for (int i = 0; i < 4; ++i)
        hosts.PatternOctets[size_t(i)]->setText(octets[i]);
      hosts.SaveButton->click();
    });
    // These answers are queued after the modal one, matching the order in which the boxes appear.
    for (int i = 0; i < messages; ++i)
      Scripted().AnswerMessage(mrOk);
    (denied ? dlg.DenyIPAddBtn : dlg.AllowIPAddBtn)->click();
  }

  QStringList institutions() const
  {
    return Rows(
        "select INSTITUTION_ID, INSTITUTION_SYMBOL, INSTITUTION_NAME, HIDDEN, MODIFIED_BY from INSTITUTION "
        "order by INSTITUTION_ID");
  }
  // Each row reads "institution|first|last" with the addresses as numbers, sorted by institution
  // and then by first address, so expected lists must follow that order and not the order of
  // adding.
  QStringList ranges(const char *table) const
  {
    return Rows(
        QStringLiteral("select INSTITUTION_ID, START_IP, END_IP from %1 order by INSTITUTION_ID, START_IP")
            .arg(QString::fromLatin1(table)));
  }

  const QStringList demoAllowed{"1|167837696|167903231", "1|3232235791|3232235791"};
  const QStringList demoDenied{"1|167863040|167863295"};
  const QString scriptMessage = "After adding an institution, you must run this script - Brannock.sh.";
};

TEST_F(InstitutionsTest, OnlyTheInstitutionWideUserReachesTheDialogWhichShowsTheInstitutionsAndTheirRanges)
{
  // The administrator belongs to one institution, so the node is missing from his tree altogether
  // and there is nothing to open.
  connectAdmin();
  EXPECT_EQ(findNode(NodeKey::GlobalInstitutions), nullptr);
  exec("insert into INSTITUTION (INSTITUTION_ID, INSTITUTION_SYMBOL, INSTITUTION_NAME, HIDDEN) values (2, "
       "'ARC', "
       "'Zeta Archive', 1)");
  connectInstitutionWide();
  open([&](TInstitutionsDlg &dlg) {
    EXPECT_EQ(dlg.Caption(), "Institutions");
    EXPECT_EQ(dlg.StatusBar->SimpleText(), "Last modified at 1/12/2026 9:00:00 AM by Demo Administrator")
        << "the audit data of the first institution by name";
    // Sorted by name, with the hidden flag as the box: HIDDEN 1 is ticked.
    EXPECT_EQ(shown(dlg.InstitutionTree),
              QStringList({"[ ]|QDL|Quarnell Demo Library", "[x]|ARC|Zeta Archive"}));
    // The first institution opens chosen, both its lists of ranges shown.
    EXPECT_EQ(dlg.InstitutionTree->FocusedNode(), node(dlg.InstitutionTree, 0));
    EXPECT_EQ(shown(dlg.AllowIPTree), QStringList({"10.1.0.0 - 10.1.255.255", "192.168.1.15"}));
    EXPECT_EQ(shown(dlg.DenyIPTree), QStringList({"10.1.99.0 - 10.1.99.255"}));
    // Zeta Archive has no ranges, so the lists must be emptied when it takes the focus and not
    // keep those of the first institution.
    focus(dlg, 1);
    EXPECT_TRUE(shown(dlg.AllowIPTree).isEmpty());
    dlg.CancelBtn->click();
  });
  EXPECT_FALSE(MainDM->MainSession->InTransaction());
}

// The person clicks the demo institution: its two allowed ranges and its denied one are shown,
// also when the row had the focus already (as the first row has once the tree is entered).
TEST_F(InstitutionsTest, AClickedInstitutionShowsItsRanges)
{
  connectInstitutionWide();
  for (const bool focusedBefore : {false, true}) {
    SCOPED_TRACE(focusedBefore);
    open([&](TInstitutionsDlg &dlg) {
      TVirtualStringTree *tree = dlg.InstitutionTree;
      if (focusedBefore)
        tree->SetFocusedNode(node(tree, 0));
      // A real mouse event on the code cell of the first row, away from the check box in column 0.
      // When the row already has the focus the click changes no focus, and the ranges must be
      // shown all the same.
      QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->CellRect(node(tree, 0), 1).center());
      EXPECT_EQ(shown(dlg.AllowIPTree), QStringList({"10.1.0.0 - 10.1.255.255", "192.168.1.15"}));
      EXPECT_EQ(shown(dlg.DenyIPTree), QStringList({"10.1.99.0 - 10.1.99.255"}));
    });
  }
}

// The code and the name stop at their columns' widths (50 and 100 bytes) as they are typed.
TEST_F(InstitutionsTest, ACodeOrNameStopsAtTheWidthOfItsColumn)
{
  connectInstitutionWide();
  // Column 1 is the code and column 2 the name. Each case types five characters more than fit, and
  // the surplus at the end is dropped.
  const struct {
    int Column;
    QString Typed;
    QString Kept;
  } cases[] = {{1, QString(55, u'c'), QString(50, u'c')}, {2, QString(105, u'n'), QString(100, u'n')}};
  open([&](TInstitutionsDlg &dlg) {
    for (const auto &c : cases) {
      SCOPED_TRACE(c.Column);
      // Typed through the tree's editor, where the limit applies while the text is entered.
      EXPECT_TRUE(testsupport::TListDriver(dlg.InstitutionTree).Type(0, c.Column, c.Typed));
      EXPECT_EQ(dlg.InstitutionTree->GetText(node(dlg.InstitutionTree, 0), c.Column), c.Kept);
    }
    dlg.CancelBtn->click();
  });
}

TEST_F(InstitutionsTest, CodesAreComparedExactlyAndEmptyCodesOrNamesAreRefused)
{
  // The code first goes to the demo institution in row 0, second and name to the institution just
  // added in row 1.
  struct Case {
    QString first, second, name;
    const char *message; // null: accepted
  };
  // Case and trailing spaces make codes different: "AB", "ab" and "AB " may stand side by side. A
  // value of spaces alone counts as empty, for the code as for the name.
  const Case cases[] = {
      {"AB", "ab", "Second", nullptr},
      {"AB", "AB ", "Second", nullptr},
      {"AB", "AB", "Second", "Duplicate entries are not allowed."},
      {"AB", "   ", "Second", "Invalid entry. Value must not be empty"},
      {"AB", "CD", " ", "Invalid entry. Value must not be empty"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE((c.first + "/" + c.second + "/" + c.name).toStdString());
    open([&](TInstitutionsDlg &dlg) {
      // This first Add passes its check, as the demo row is valid, and brings the list to two
      // rows.
      dlg.AddBtn->click();
      EXPECT_TRUE(dlg.InstitutionTree->IsEditing()) << "the new code is typed at once";
      dlg.InstitutionTree->CancelEditNode();
      edit(dlg, 0, 1, c.first);
      edit(dlg, 1, 1, c.second);
      edit(dlg, 1, 2, c.name);
      TBeepCounter beeps;
      if (c.message)
        Scripted().AnswerMessage(mrOk);
      // Add checks the rows already listed before it makes another, so the third row appears only
      // when the first two are valid.
      dlg.AddBtn->click();
      if (c.message) {
        EXPECT_EQ(Scripted().Messages(), QStringList{c.message});
        // A duplicate is told as an error, an empty value as a warning.
        EXPECT_EQ(Scripted().Requests(testsupport::Request::Message)[0].type,
                  QString(c.message).startsWith("Dup") ? mtError : mtWarning);
        EXPECT_EQ(beeps.Count(), 1);
        EXPECT_EQ(dlg.InstitutionTree->RootNodeCount(), 2u) << "nothing added";
        Scripted().ClearRequests();
        // Save makes the same check as Add, with the same message, and leaves the dialog open.
        Scripted().AnswerMessage(mrOk);
        dlg.SaveBtn->click();
        EXPECT_EQ(Scripted().Messages(), QStringList{c.message});
        EXPECT_TRUE(dlg.isVisible());
      } else {
        EXPECT_EQ(dlg.InstitutionTree->RootNodeCount(), 3u);
      }
      Scripted().ClearRequests();
      // The edits are dropped here, also in the accepted cases, so each case starts from the one
      // stored institution; the check after the loop confirms it.
      dlg.CancelBtn->click();
    });
  }
  EXPECT_EQ(institutions(), QStringList({"1|QDL|Quarnell Demo Library|0|1"}));
}

TEST_F(InstitutionsTest, ANewInstitutionIsSavedWithItsRangesAndTheScriptMessageIsShownOnce)
{
  open([&](TInstitutionsDlg &dlg) {
    dlg.AddBtn->click();
    dlg.InstitutionTree->CancelEditNode();
    edit(dlg, 1, 1, "EU");
    edit(dlg, 1, 2, "East University");
    // Ticks the box of the new institution, which is stored as HIDDEN 1.
    dlg.InstitutionTree->ToggleCheck(node(dlg.InstitutionTree, 1));
    // No focus call is needed: the institution just added has the focus, so both ranges go to it.
    addRange(dlg, false, "172.16.*.*");
    addRange(dlg, true, "172.16.5.9");
    EXPECT_EQ(shown(dlg.AllowIPTree), QStringList({"172.16.0.0 - 172.16.255.255"}));
    EXPECT_EQ(shown(dlg.DenyIPTree), QStringList({"172.16.5.9"}));
    EXPECT_EQ(ranges("INSTITUTION_IPS"), demoAllowed) << "nothing is written before Save";
    Scripted().AnswerMessage(mrOk);
    dlg.SaveBtn->click();
    EXPECT_EQ(Scripted().Messages(),
              QStringList({"After adding an institution, you must run this script - Brannock.sh."}));
    EXPECT_EQ(Scripted().Requests(testsupport::Request::Message)[0].type, mtInformation);
    EXPECT_FALSE(dlg.isVisible());
    Scripted().ClearRequests();
  });
  const QStringList stored = institutions();
  ASSERT_EQ(stored.size(), 2);
  // MODIFIED_BY changes from 1 to 0, the id of the institution-wide user, although this
  // institution was not edited.
  EXPECT_EQ(stored[0], "1|QDL|Quarnell Demo Library|0|0") << "every institution is written";
  // The id is drawn during the run, so it is read from the stored row and then used to build the
  // expected range rows.
  const QString newId = stored[1].section(u'|', 0, 0);
  EXPECT_EQ(stored[1], newId + "|EU|East University|1|0");
  EXPECT_EQ(ranges("INSTITUTION_IPS"), demoAllowed + QStringList{newId + "|2886729728|2886795263"});
  EXPECT_EQ(ranges("INSTITUTION_DENY_IPS"), demoDenied + QStringList{newId + "|2886731017|2886731017"});
  EXPECT_FALSE(MainDM->MainSession->InTransaction());
}

TEST_F(InstitutionsTest, RangesAreEditedInTheListsUntilSaveAndRemovedOnesStillConflict)
{
  open([&](TInstitutionsDlg &dlg) {
    dlg.InstitutionTree->SetFocusedNode(nullptr);
    dlg.AllowIPAddBtn->click(); // no institution focused: nothing happens
    focus(dlg, 0);
    // The allowed list now holds the two demo ranges in rows 0 and 1 and the new addresses in rows
    // 2 and 3. Deleting 0, 2 and 3 in one go mixes stored and unsaved ranges and must leave row 1,
    // 192.168.1.15.
    addRange(dlg, false, "10.2.0.1");
    addRange(dlg, false, "10.3.0.1");
    EXPECT_EQ(shown(dlg.AllowIPTree).size(), 4);
    for (int row : {0, 2, 3})
      dlg.AllowIPTree->SetSelected(node(dlg.AllowIPTree, row), true);
    dlg.AllowIPDeleteBtn->click();
    EXPECT_EQ(shown(dlg.AllowIPTree), QStringList{"192.168.1.15"});

    // A removed range is still stored until Save, so it conflicts.
    addRange(dlg, false, "10.1.7.7", 1);
    EXPECT_EQ(Scripted().Messages(),
              QStringList{"The entered IP/Range conflicts with an Allowed IP for Quarnell Demo Library"});
    Scripted().ClearRequests();
    EXPECT_EQ(shown(dlg.AllowIPTree), QStringList{"192.168.1.15"});

    dlg.AddBtn->click(); // another institution takes the focus; coming back shows the edits
    dlg.InstitutionTree->CancelEditNode();
    edit(dlg, 1, 1, "NEW");
    focus(dlg, 0);
    EXPECT_EQ(shown(dlg.AllowIPTree), QStringList{"192.168.1.15"});
    dlg.AllowIPTree->SetSelected(node(dlg.AllowIPTree, 0), true);
    dlg.AllowIPDeleteBtn->click();
    // The institution added on the way makes this save raise the script message.
    Scripted().AnswerMessage(mrOk);
    dlg.SaveBtn->click();
    Scripted().ClearRequests();
  });
  // The list was shown and then emptied, so the save writes it as empty and the two stored demo
  // ranges go.
  EXPECT_TRUE(ranges("INSTITUTION_IPS").isEmpty()) << "removing every allowed range deletes them all";
  EXPECT_EQ(ranges("INSTITUTION_DENY_IPS"), demoDenied) << "the denied list was shown, not changed";
}

// A range added in the dialog and not saved yet conflicts as a stored one does, in any institution
// listed: two overlapping ranges added in one opening are never both stored.
TEST_F(InstitutionsTest, ARangeConflictingWithOneAddedInTheSameOpeningIsRefused)
{
  const QString demoAllowedFor = "The entered IP/Range conflicts with an Allowed IP for Quarnell Demo Library";
  open([&](TInstitutionsDlg &dlg) {
    focus(dlg, 0);
    addRange(dlg, false, "10.9.0.1");
    addRange(dlg, false, "10.9.*.*", 1);
    addRange(dlg, true, "10.9.0.1", 1);
    EXPECT_EQ(Scripted().Messages(), QStringList({demoAllowedFor, demoAllowedFor}));
    Scripted().ClearRequests();
    dlg.AddBtn->click();
    dlg.InstitutionTree->CancelEditNode();
    edit(dlg, 1, 1, "EU");
    edit(dlg, 1, 2, "East University");
    focus(dlg, 1);
    addRange(dlg, false, "10.9.0.*", 1);
    addRange(dlg, true, "10.8.0.1");
    focus(dlg, 0);
    addRange(dlg, false, "10.8.0.1", 1);
    EXPECT_EQ(Scripted().Messages(),
              QStringList({demoAllowedFor, "The entered IP/Range conflicts with a Denied IP for East University"}));
    Scripted().ClearRequests();
    Scripted().AnswerMessage(mrOk);
    dlg.SaveBtn->click();
    Scripted().ClearRequests();
  });
  const QString east = institutions().value(1).section(u'|', 0, 0);
  EXPECT_EQ(ranges("INSTITUTION_IPS"),
            QStringList({demoAllowed[0], "1|168361985|168361985", demoAllowed[1]}));
  EXPECT_EQ(ranges("INSTITUTION_DENY_IPS"), demoDenied + QStringList{east + "|168296449|168296449"});
}

// A range whose first address comes after its last would match no address and escape the overlap
// checks: it is refused, in either list, and nothing is added.
TEST_F(InstitutionsTest, AReversedRangeIsRefusedAndNotAdded)
{
  open([&](TInstitutionsDlg &dlg) {
    focus(dlg, 0);
    const QStringList allowed = shown(dlg.AllowIPTree);
    const QStringList denied = shown(dlg.DenyIPTree);
    for (const bool deny : {false, true}) {
      Scripted().AnswerModal([](TForm &form) {
        auto &hosts = dynamic_cast<TAddIPHostsDlg &>(form);
        const QStringList first = {"10", "9", "0", "20"};
        const QStringList last = {"10", "9", "0", "1"};
        for (size_t i = 0; i < 4; ++i) {
          hosts.FirstOctets[i]->setText(first[int(i)]);
          hosts.LastOctets[i]->setText(last[int(i)]);
        }
        hosts.SaveButton->click();
      });
      Scripted().AnswerMessage(mrOk);
      (deny ? dlg.DenyIPAddBtn : dlg.AllowIPAddBtn)->click();
      EXPECT_EQ(Scripted().Messages(),
                QStringList{"The range was not added: its first address comes after its last address."});
      Scripted().ClearRequests();
    }
    EXPECT_EQ(shown(dlg.AllowIPTree), allowed);
    EXPECT_EQ(shown(dlg.DenyIPTree), denied);
    // Equal first and last address must pass, so the order check may refuse only a first address
    // that is greater.
    addRange(dlg, false, "10.9.0.20");
    EXPECT_EQ(shown(dlg.AllowIPTree).size(), allowed.size() + 1) << "a single address is in order";
  });
}

// Every save writes every institution's hidden flag: one stored as a number the dialog never writes
// (another program's) shows unticked and is kept by a save that leaves its box (here with another
// institution renamed); a box the user toggles writes 1 or 0.
TEST_F(InstitutionsTest, AHiddenFlagOfAnotherNumberIsKeptUntilItsBoxIsToggled)
{
  exec("insert into INSTITUTION (INSTITUTION_ID, INSTITUTION_SYMBOL, INSTITUTION_NAME, HIDDEN) values (2, "
       "'ARC', 'Zeta Archive', 1)");
  const QString hidden =
      QStringLiteral("select INSTITUTION_NAME, HIDDEN from INSTITUTION order by INSTITUTION_ID");
  // None of these is 0 or 1, so each shows unticked and must be written back as it was read.
  for (const int value : {2, -1, 9}) {
    SCOPED_TRACE(value);
    exec(QStringLiteral("update INSTITUTION set HIDDEN = %1 where INSTITUTION_ID = 1").arg(value));
    open([&](TInstitutionsDlg &dlg) {
      EXPECT_EQ(shown(dlg.InstitutionTree).first().section('|', 0, 0), "[ ]");
      // Row 1 is Zeta Archive. Its name differs in each pass, so each save has something to change
      // while the box in row 0 is left alone.
      edit(dlg, 1, 2, QStringLiteral("Zeta Archive %1").arg(value));
      dlg.SaveBtn->click();
    });
    EXPECT_EQ(Rows(hidden), QStringList({QStringLiteral("Quarnell Demo Library|%1").arg(value),
                                         QStringLiteral("Zeta Archive %1|1").arg(value)}));
  }
  open([&](TInstitutionsDlg &dlg) {
    // The flag is 9 at this point and shows unticked, so one toggle ticks the box and stores 1;
    // the old number is given up.
    EXPECT_TRUE(dlg.InstitutionTree->ToggleCheck(node(dlg.InstitutionTree, 0)));
    dlg.SaveBtn->click();
  });
  EXPECT_EQ(Rows(hidden), QStringList({"Quarnell Demo Library|1", "Zeta Archive 9|1"}));
}

TEST_F(InstitutionsTest, AnInstitutionWhoseRangesWereNeverShownKeepsThem)
{
  open([&](TInstitutionsDlg &dlg) {
    // Just the name is edited. The save rewrites the institution, and its range rows must come out
    // exactly as they were.
    edit(dlg, 0, 2, "Quarnell City Library");
    dlg.SaveBtn->click();
    EXPECT_TRUE(Scripted().Messages().isEmpty());
  });
  EXPECT_EQ(institutions(), QStringList({"1|QDL|Quarnell City Library|0|0"}));
  EXPECT_EQ(ranges("INSTITUTION_IPS"), demoAllowed);
  EXPECT_EQ(ranges("INSTITUTION_DENY_IPS"), demoDenied);
}

TEST_F(InstitutionsTest, EverySaveFailureUndoesTheWholeSaveAndKeepsTheDialogOpenWithTheEdits)
{
  testsupport::SweepSaveFaults([&](testsupport::TFaultPoint &point) {
    // Each pass needs a new database, since the save retried further down succeeds and changes the
    // data.
    reconnectToFreshDatabase();
    connectInstitutionWide();
    open([&](TInstitutionsDlg &dlg) {
      // One save has to carry a renamed institution, a removed allowed range, an added denied one
      // and a new institution, so a fault can strike between writes to different tables.
      edit(dlg, 0, 2, "Quarnell City Library");
      focus(dlg, 0);
      dlg.AllowIPTree->SetSelected(node(dlg.AllowIPTree, 0), true);
      dlg.AllowIPDeleteBtn->click();
      addRange(dlg, true, "10.9.*.*");
      dlg.AddBtn->click();
      dlg.InstitutionTree->CancelEditNode();
      if (!point.Number)
        Scripted().AnswerMessage(mrOk); // the script message of the clean save
      // The last argument decides whether the failure was told: some message has to be there, and
      // the script message does not count, as it belongs to a save that succeeded.
      testsupport::SaveUnderFault(
          point, FPath, [&] { dlg.SaveBtn->click(); },
          [&] { return !Scripted().Messages().isEmpty() && Scripted().Messages().first() != scriptMessage; });
      if (point.Number && point.ErrorCode != 3113) {
        // Error 2292 has a text of its own about child records; the other errors share the general
        // one.
        EXPECT_EQ(Scripted().Messages(),
                  QStringList{point.ErrorCode == 2292
                                  ? "Record(s) could not be deleted because child records exist"
                                  : "Error while Saving!  The database was not updated"});
        EXPECT_TRUE(dlg.isVisible());
        // The edits are still in the trees, including the new institution with its default code
        // and name.
        EXPECT_EQ(shown(dlg.InstitutionTree),
                  QStringList({"[ ]|QDL|Quarnell City Library", "[ ]|DR|Default Record"}));
        focus(dlg, 0);
        EXPECT_EQ(shown(dlg.AllowIPTree), QStringList{"192.168.1.15"});
        EXPECT_EQ(shown(dlg.DenyIPTree), QStringList({"10.1.99.0 - 10.1.99.255", "10.9.0.0 - 10.9.255.255"}));
        Scripted().ClearRequests();
        Scripted().AnswerMessage(mrOk);
        dlg.SaveBtn->click();
        EXPECT_EQ(Scripted().Messages(), QStringList{scriptMessage});
        EXPECT_EQ(ranges("INSTITUTION_IPS"), QStringList{"1|3232235791|3232235791"});
      }
      Scripted().ClearRequests();
    });
  });
}

// --- Add IP Hosts -----------------------------------------------------------------------------

class AddIPHostsTest : public testing::Test {
protected:
  ~AddIPHostsTest() override { Scripted().EndTest(); }

  // Sends the focus-out event directly, so the checks made on leaving an octet run without a
  // visible window or a real change of focus.
  static void leave(QLineEdit *edit)
  {
    QFocusEvent event(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(edit, &event);
  }

  TAddIPHostsDlg Dlg;
};

TEST_F(AddIPHostsTest, APatternGivesItsFirstAndLastAddressAndAStarFillsTheOctetsAfterIt)
{
  EXPECT_TRUE(Dlg.GroupRadioButton->isChecked());
  EXPECT_FALSE(Dlg.PatternGroupBox->isEnabled());
  EXPECT_FALSE(Dlg.SaveButton->isEnabled());
  Dlg.PatternRadioButton->setChecked(true);
  EXPECT_TRUE(Dlg.PatternGroupBox->isEnabled());
  EXPECT_FALSE(Dlg.GroupGropBox->isEnabled());
  // The "x" is dropped while the digits before it stay.
  QTest::keyClicks(Dlg.PatternOctets[0], "10x");
  QTest::keyClicks(Dlg.PatternOctets[1], "2*");
  EXPECT_EQ(Dlg.PatternOctets[0]->text(), "10") << "only digits pass";
  EXPECT_EQ(Dlg.PatternOctets[1]->text(), "*") << "a star replaces the octet";
  // Filling the octets after the star happens on leaving, not while typing. They are then locked
  // until the star is gone.
  leave(Dlg.PatternOctets[1]);
  EXPECT_EQ(Dlg.PatternOctets[2]->text(), "*");
  EXPECT_EQ(Dlg.PatternOctets[3]->text(), "*");
  EXPECT_FALSE(Dlg.PatternOctets[3]->isEnabled());
  QTest::keyClicks(Dlg.PatternOctets[1], "20");
  EXPECT_EQ(Dlg.PatternOctets[1]->text(), "20") << "a digit first removes the star";
  leave(Dlg.PatternOctets[1]);
  EXPECT_TRUE(Dlg.PatternOctets[3]->isEnabled());
  ASSERT_TRUE(Dlg.SaveButton->isEnabled());
  // The check against the staff users' ranges needs a database; the users' tests run it.
  Dlg.CheckConflicts = false;
  Dlg.SaveButton->click();
  EXPECT_EQ(Dlg.ModalResult(), mrOk);
  // The last two octets still hold their stars although they can be edited again: a star counts as
  // 0 in the first address and as 255 in the last.
  EXPECT_EQ(Dlg.StartIP, "10.20.0.0");
  EXPECT_EQ(Dlg.EndIP, "10.20.255.255");
}

// A paste is held to what typing leaves in an octet: digits, and in a pattern a "*" alone.
TEST_F(AddIPHostsTest, APastedOctetTakesWhatTypingTakes)
{
  // Here pattern selects the mode, and shown is what the octet holds after the paste. An unfit
  // paste is refused whole and not filtered: "1a" leaves the octet empty instead of leaving "1".
  const struct {
    bool pattern;
    const char *pasted;
    const char *shown;
  } cases[] = {
      {false, "12", "12"}, {false, "1a", ""}, {false, "1.2", ""}, {false, "-1", ""}, {false, "*", ""},
      {true, "12", "12"},  {true, "*", "*"},  {true, "1*", ""},   {true, "**", ""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.pasted) + (c.pattern ? " in a pattern" : ""));
    (c.pattern ? Dlg.PatternRadioButton : Dlg.GroupRadioButton)->setChecked(true);
    QLineEdit *octet = (c.pattern ? Dlg.PatternOctets : Dlg.FirstOctets)[1];
    // Emptied first, so the text found afterwards can come from this paste alone.
    octet->clear();
    testsupport::PasteInto(octet, QString::fromLatin1(c.pasted), testsupport::TPasteWay::ShiftInsert);
    EXPECT_EQ(octet->text(), QString::fromLatin1(c.shown));
  }
}

// Typed as a person types an address: "." and Tab go along the address, then to the next.
TEST_F(AddIPHostsTest, DotAndTabGoAlongTheAddressThenToTheNextOne)
{
  Dlg.show();
  // Key presses go to the widget that has the focus, which needs a shown and active window.
  QApplication::setActiveWindow(&Dlg);
  Dlg.FirstOctets[0]->setFocus();
  for (const QChar c : QStringLiteral("10.2.0.1\t10.2.0.9")) {
    // Looked up again for each character, because the dots and the Tab move the focus. If one
    // failed to move it, the following digits would land in the wrong octet and the comparison
    // would show it.
    QWidget *focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    if (c == u'\t')
      QTest::keyClick(focused, Qt::Key_Tab);
    else
      QTest::keyClick(focused, c.toLatin1());
  }
  QStringList first;
  QStringList last;
  for (size_t i = 0; i < 4; ++i) {
    first << Dlg.FirstOctets[i]->text();
    last << Dlg.LastOctets[i]->text();
  }
  EXPECT_EQ(first.join(u'.'), "10.2.0.1");
  EXPECT_EQ(last.join(u'.'), "10.2.0.9");
}

TEST_F(AddIPHostsTest, OctetsOutOfRangeAreRefusedWhenLeft)
{
  struct Case {
    int octet;
    const char *value;
    const char *message; // null: accepted
  };
  // The limits depend on the position: the first octet accepts 255, while the fourth takes 1 to
  // 254 and refuses both 0 and 255.
  const Case cases[] = {
      {0, "255", nullptr},
      {0, "256", "IP octet is not valid. Valid values are 0 to 255."},
      {3, "0", "IP octet is not valid. Valid values are 1 to 254."},
      {3, "255", "IP octet is not valid. Valid values are 1 to 254."},
      {3, "254", nullptr},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.value);
    QLineEdit *edit = Dlg.FirstOctets[size_t(c.octet)];
    edit->setText(QString::fromLatin1(c.value));
    if (c.message)
      Scripted().AnswerMessage(mrOk);
    // The check runs on leaving, so setText alone raises no message.
    leave(edit);
    EXPECT_EQ(Scripted().Messages(), c.message ? QStringList{c.message} : QStringList());
    Scripted().ClearRequests();
  }
}

// Enter presses Save without the focus leaving the octet just typed: Save checks every octet of the
// entry, keeps the dialog open and puts the focus on the octet refused.
TEST_F(AddIPHostsTest, SaveChecksEveryOctetThoughNoneWasLeft)
{
  // In group mode octet counts through both addresses, 0 to 3 in the first and 4 to 7 in the last,
  // so 7 is the fourth octet of the last address with its limits of 1 to 254.
  struct Case {
    bool pattern;
    int octet;
    const char *value;
    const char *message;
  };
  const Case cases[] = {
      {false, 7, "999", "IP octet is not valid. Valid values are 1 to 254."},
      {false, 1, "256", "IP octet is not valid. Valid values are 0 to 255."},
      {true, 3, "255", "IP octet is not valid. Valid values are 1 to 254."},
  };
  Dlg.CheckConflicts = false;
  Dlg.show();
  QApplication::setActiveWindow(&Dlg);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.value);
    (c.pattern ? Dlg.PatternRadioButton : Dlg.GroupRadioButton)->setChecked(true);
    const QStringList address = {"200", "9", "0", "1"};
    std::vector<QLineEdit *> octets;
    if (c.pattern)
      octets.assign(Dlg.PatternOctets.begin(), Dlg.PatternOctets.end());
    else {
      octets.assign(Dlg.FirstOctets.begin(), Dlg.FirstOctets.end());
      octets.insert(octets.end(), Dlg.LastOctets.begin(), Dlg.LastOctets.end());
    }
    for (size_t i = 0; i < octets.size(); ++i)
      octets[i]->setText(address[int(i % 4)]);
    QLineEdit *typed = octets[size_t(c.octet)];
    typed->setFocus();
    typed->clear();
    // Reset for each case, so the later check speaks of this Return key alone.
    Dlg.SetModalResult(mrNone);
    QTest::keyClicks(typed, c.value);
    Scripted().AnswerMessage(mrOk);
    QTest::keyClick(typed, Qt::Key_Return);
    EXPECT_EQ(Scripted().Messages(), QStringList{c.message});
    EXPECT_EQ(Dlg.ModalResult(), mrNone);
    EXPECT_TRUE(typed->hasFocus());
    Scripted().ClearRequests();
    // Puts a valid value back before the next case moves the focus, because leaving an octet
    // checks it and could raise a message that has no answer queued.
    typed->setText("1");
  }
}

TEST_F(AddIPHostsTest, ARangeIsCheckedOnlyWhenTheCheckIsOnAndARefusedRangeKeepsTheDialogOpen)
{
  const char *first[] = {"10", "0", "0", "1"};
  const char *last[] = {"10", "0", "0", "9"};
  for (int i = 0; i < 4; ++i) {
    Dlg.FirstOctets[size_t(i)]->setText(first[i]);
    // Save stays disabled until the last of the eight octets is filled; this check runs before
    // each part of the last address is set.
    EXPECT_FALSE(Dlg.SaveButton->isEnabled());
    Dlg.LastOctets[size_t(i)]->setText(last[i]);
  }
  std::vector<std::pair<quint32, quint32>> asked;
  // Replaces the conflict check and refuses each range by returning false, noting what it was
  // asked. It receives the addresses as numbers, and the refusal must leave the dialog without a
  // result.
  Dlg.ConflictCheck = [&](quint32 start, quint32 end) {
    asked.emplace_back(start, end);
    return false;
  };
  Dlg.SaveButton->click();
  EXPECT_EQ(Dlg.ModalResult(), mrNone);
  EXPECT_EQ(asked, (std::vector<std::pair<quint32, quint32>>{{ip("10.0.0.1"), ip("10.0.0.9")}}));
  Dlg.CheckConflicts = false;
  Dlg.SaveButton->click();
  EXPECT_EQ(Dlg.ModalResult(), mrOk);
  // Still one call: with CheckConflicts off the second Save did not ask again, though the check
  // would have refused.
  EXPECT_EQ(asked.size(), 1u);
  EXPECT_EQ(Dlg.StartIP, "10.0.0.1");
  EXPECT_EQ(Dlg.EndIP, "10.0.0.9");
}

// Another workstation renames an institution or adds a range while the dialog is open: Save writes
// nothing and tells it, the dialog shows the institutions as stored, and the next Save keeps the
// other workstation's change.
TEST_F(InstitutionsTest, AnInstitutionChangedElsewhereStopsTheSaveAndIsShownAsStored)
{
  // The statement in elsewhere is the other workstation's change; stored and value are the query
  // and result that prove it is still there after the user's own save.
  const struct {
    const char *elsewhere;
    const char *stored;
    QString value;
  } cases[] = {
      {"update INSTITUTION set INSTITUTION_NAME = 'Renamed Elsewhere' where INSTITUTION_ID = 1",
       "select INSTITUTION_NAME from INSTITUTION where INSTITUTION_ID = 1", "Renamed Elsewhere"},
      {"insert into INSTITUTION_IPS (INSTITUTION_IPS_ID, INSTITUTION_ID, START_IP, END_IP) values (900, 1, "
       "1, 2)",
       "select count(*) from INSTITUTION_IPS where INSTITUTION_IPS_ID = 900", "1"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.elsewhere);
    reconnectToFreshDatabase();
    connectInstitutionWide();
    open([&](TInstitutionsDlg &dlg) {
      focus(dlg, 0);
      dlg.InstitutionTree->ToggleCheck(node(dlg.InstitutionTree, 0));
      // Runs after the dialog has read its data and the user has ticked a box, so the save finds
      // rows that differ from those it read.
      exec(c.elsewhere);
      testsupport::ExpectChangedElsewhereRefusal(FPath, dlg.SaveBtn);
      ASSERT_TRUE(dlg.IsModal());
      Scripted().ClearRequests();
      // The reload dropped the user's tick, so it is set again. Had the tick survived, this toggle
      // would clear it and HIDDEN would not end as 1.
      focus(dlg, 0);
      dlg.InstitutionTree->ToggleCheck(node(dlg.InstitutionTree, 0));
      dlg.SaveBtn->click();
      EXPECT_EQ(Scripted().Messages(), QStringList()) << "the next save goes through";
    });
    EXPECT_EQ(Rows(c.stored), QStringList{c.value}) << "the other workstation's change stays";
    EXPECT_EQ(Rows("select HIDDEN from INSTITUTION where INSTITUTION_ID = 1"), QStringList{"1"})
        << "the user's change is stored";
  }
}

} // namespace
