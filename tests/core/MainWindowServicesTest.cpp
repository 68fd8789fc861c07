/*
 * Checks the static helpers of IMainWindowServices and the view type table against fixed expected
 * values. Tests that read rows log the fixture's main session on to a TTestDatabase, insert what
 * the helper will look up and then call it; the status tests share rows seeded by their fixture's
 * constructor. The formatting, key filter and view table tests are plain tests that need no
 * fixture. Logging on is left to the tests and the derived fixture, because one test depends on a
 * session that is not logged on.
 */
#include "core/MainWindowServices.h"
#include "core/ViewTypes.h"

#include "platform/oracle/Query.h"
#include "platform/oracle/Session.h"
#include "platform/rtl/Beep.h"
#include "platform/ui/KeyRefusal.h"
#include "tests/core/ShellCoreTestSupport.h"

#include <QLineEdit>

using namespace shellcoretest;

class ServicesTest : public MainDMTest {
protected:
  // Runs one statement on the main session and leaves it uncommitted. The session must be logged
  // on first, so call Database.LogOn before this.
  void exec(const QString &sql)
  {
    TOracleQuery query;
    query.SetSession(Module.MainSession);
    query.SQL().Add(sql);
    query.Execute();
  }

  TTestDatabase Database;
};

TEST_F(ServicesTest, UserFullNameJoinsTheNamePartsAndAnswersUnknownWithoutARow)
{
  Database.LogOn(*Module.MainSession);
  exec("insert into USERS (USER_ID, USER_NAME, PREFIX, FIRST_NAME, LAST_NAME) values (501, 'a', 'Dr.', "
       "'Ann', 'Lee')");
  exec("insert into USERS (USER_ID, USER_NAME, PREFIX, FIRST_NAME, LAST_NAME) values (502, 'b', null, 'Bob', "
       "'Kay')");
  exec("insert into USERS (USER_ID, USER_NAME, PREFIX, FIRST_NAME, LAST_NAME) values (503, 'c', null, null, "
       "'Cole')");
  // Missing name parts must leave no stray blanks: 503 has neither prefix nor first name and gives
  // "Cole", not a name with blanks before it. The text for an unknown user does carry a blank at
  // each end.
  const struct {
    int userId;
    QString name;
  } cases[] = {
      {501, "Dr. Ann Lee"}, {502, "Bob Kay"}, {503, "Cole"}, {999, " User Unknown "}, {-1, " User Unknown "},
  };
  for (const auto &c : cases) {
    // A value other than the expected one shows that the helper overwrites its out parameter even
    // when no row matches, as for 999 and -1.
    QString name = "previous";
    IMainWindowServices::UserFullName(c.userId, name);
    EXPECT_EQ(name, c.name) << c.userId;
  }
}

TEST_F(ServicesTest, UserFullNameHandsBackUnknownWhenTheQueryFails)
{
  // The session is not logged on.
  QString name = "previous";
  // The exception passes through to the caller, yet the out parameter has already been replaced,
  // so a caller that catches the error does not keep the previous user's name.
  EXPECT_ANY_THROW(IMainWindowServices::UserFullName(501, name));
  EXPECT_EQ(name, " User Unknown ");
}

TEST_F(ServicesTest, LastModifiedTextIsTheOneAuditLineOfTheRow)
{
  Database.LogOn(*Module.MainSession);
  // The writer may come from a column called MODIFIED_BY or USER_ID; 9999 has no row in USERS and
  // so reads as unknown. 17:06:07 turns into 5:06:07 PM, and month and day lose their leading
  // zeros. A row without a time gives an empty text, while no row at all gives "NOT SET!".
  const struct {
    const char *select;
    QString text;
  } cases[] = {
      {"select to_date('2026-03-04 17:06:07', 'YYYY-MM-DD HH24:MI:SS') as timestamp, 9999 as MODIFIED_BY "
       "from dual",
       "Last modified at 3/4/2026 5:06:07 PM by User Unknown"},
      {"select to_date('2026-03-04 17:06:07', 'YYYY-MM-DD HH24:MI:SS') as timestamp, 9999 as USER_ID from "
       "dual",
       "Last modified at 3/4/2026 5:06:07 PM by User Unknown"},
      // A row that names no writer tells the time alone.
      {"select to_date('2026-03-04 17:06:07', 'YYYY-MM-DD HH24:MI:SS') as timestamp from dual",
       "Last modified at 3/4/2026 5:06:07 PM"},
      // No time stored: nothing, never 12/30/1899.
      {"select to_date(null, 'YYYY-MM-DD') as timestamp, 9999 as MODIFIED_BY from dual", ""},
      {"select to_date('1899-12-30 00:00:00', 'YYYY-MM-DD HH24:MI:SS') as timestamp, 9999 as MODIFIED_BY "
       "from dual",
       ""},
      {"select TIMESTAMP, MODIFIED_BY from SYSTEM_TOGGLE where PARAMETER_ID = -5", "NOT SET!"},
  };
  for (const auto &c : cases) {
    TOracleQuery query;
    query.SetSession(Module.MainSession);
    query.SQL().Add(c.select);
    // LastModifiedText reads the row the query stands on, so the query has to be executed before
    // the call.
    query.Execute();
    QString text = "old";
    IMainWindowServices::LastModifiedText(query, text);
    EXPECT_EQ(text, c.text) << c.select;
  }
}

// One status per system code and two others, in the repository's schema.
class StatusServicesTest : public ServicesTest {
protected:
  StatusServicesTest()
  {
    Database.LogOn(*Module.MainSession);
    exec("insert into INSTITUTION (INSTITUTION_ID, INSTITUTION_NAME) values (1, 'Main')");
    // Ids follow the order of the list: 2700 gets 1, 5720 gets 11, 2701 gets 12 and 4000 gets 13.
    // The tests name statuses by these ids, so a code inserted earlier in the list would shift
    // them.
    int id = 1;
    for (int code : {2700, 3700, 4600, 4700, 4705, 4710, 4715, 5700, 5705, 5710, 5720, 2701, 4000}) {
      // The marker %2 stands twice and one arg call fills both places: the twelfth round inserts
      // (12, 2701, 'Status 2701', 1).
      exec(QStringLiteral("insert into ITEM_STATUS (ITEM_STATUS_ID, STATUS_CODE, NAME, INSTITUTION_ID)"
                          " values (%1, %2, 'Status %2', 1)")
               .arg(id++)
               .arg(code));
    }
    // Status 12 (code 2701) is carried by two items, 13 (code 4000) by none.
    exec("insert into ITEM_ITEM_STATUS (ITEM_ID, ITEM_STATUS_ID) values (1, 12)");
    exec("insert into ITEM_ITEM_STATUS (ITEM_ID, ITEM_STATUS_ID) values (2, 12)");
    exec("insert into ITEM_ITEM_STATUS (ITEM_ID, ITEM_STATUS_ID) values (3, 1)");
    Module.MainSession->Commit();
  }
};

TEST_F(StatusServicesTest, SystemStatusesAreTheElevenCodes)
{
  // Ids 1 to 11 are the system codes, which come first in the fixture's list.
  for (int id = 1; id <= 11; ++id) {
    EXPECT_TRUE(IMainWindowServices::IsSystemStatus(id)) << id;
  }
  EXPECT_EQ(IMainWindowServices::GetStatusCode(12), 2701);
  // 2701 lies right next to the system code 2700, so the check has to compare whole codes and not
  // a range around them.
  EXPECT_FALSE(IMainWindowServices::IsSystemStatus(12));
  EXPECT_FALSE(IMainWindowServices::IsSystemStatus(13));
  // A status that does not exist has the code -1.
  EXPECT_EQ(IMainWindowServices::GetStatusCode(77), -1);
  EXPECT_FALSE(IMainWindowServices::IsSystemStatus(77));
}

TEST_F(StatusServicesTest, StatusInUseCountsTheItemsCarryingIt)
{
  EXPECT_TRUE(IMainWindowServices::IsStatusInUse(12));
  EXPECT_TRUE(IMainWindowServices::IsStatusInUse(1));
  EXPECT_FALSE(IMainWindowServices::IsStatusInUse(13));
  // A status without a row is carried by no item and therefore counts as not in use, with no
  // error.
  EXPECT_FALSE(IMainWindowServices::IsStatusInUse(77));
}

TEST(MainWindowServices, FormatFourDigitsPadsToFourDigits)
{
  // The text is padded on the left and never cut: "12345" stays as it is, and an empty text
  // becomes four zeros.
  const struct {
    QString text, result;
  } cases[] = {{"7", "0007"}, {"", "0000"}, {"12345", "12345"}, {"0042", "0042"}, {"999", "0999"}};
  for (const auto &c : cases) {
    QString result;
    IMainWindowServices::FormatFourDigits(c.text, result);
    EXPECT_EQ(result, c.result) << c.text.toStdString();
  }
  // Being a number is not enough: "-5" and " 7" are refused along with "abc", because of the sign
  // and the leading blank.
  for (const QString text : {"abc", "-5", "1.5", " 7"}) {
    QString result;
    EXPECT_THROW(IMainWindowServices::FormatFourDigits(text, result), EConvertError) << text.toStdString();
  }
}

TEST(MainWindowServices, IndexNumberNames)
{
  // Names are compared character by character, double blanks and brackets included. A number
  // without a name gives one blank, not an empty text. For the user defined searches the number
  // less 5999 is the ordinal: 6000 gives 1 and 6049 gives 50.
  const struct {
    int number;
    QString name;
  } cases[] = {
      {1, "Personal Name"},
      {7, " "},
      {57, " "},
      {63, "Notes"},
      {1035, "Anywhere"},
      {3003, "General Rentention Policy (008/12)"},
      {3039, "Call Number Classification Part  (852/h)"},
      {3053, "Nominator code (303/b))"},
      {5999, " "},
      {6000, "User Defined Search 1"},
      {6049, "User Defined Search 50"},
      {6050, "Medium"},
      {8112, "Date 1 (008/07-10"},
      {12149, "Membership ID (303/c)"},
      {0, " "},
      {-1, " "},
  };
  for (const auto &c : cases) {
    QString name;
    IMainWindowServices::IndexNumberName(c.number, name);
    EXPECT_EQ(name, c.name) << c.number;
  }
  int named = 0;
  // Sweeps far past both ends of the sampled numbers and counts those with a name, so an entry
  // added or lost anywhere in the sweep changes the total below.
  for (int number = -10; number <= 20000; ++number) {
    QString name;
    IMainWindowServices::IndexNumberName(number, name);
    named += name != " ";
  }
  EXPECT_EQ(named, 232);
}

TEST(MainWindowServices, DigitsOnlyKeyPressLetsDigitsAndBackspaceThrough)
{
  // QChar(8) is backspace. The handler takes the key by reference and leaves an accepted one
  // unchanged; a null sender is allowed.
  for (QChar key : {QChar('0'), QChar('5'), QChar('9'), QChar(8)}) {
    QChar filtered = key;
    IMainWindowServices::DigitsOnlyKeyPress(nullptr, filtered);
    EXPECT_EQ(filtered, key) << int(key.unicode());
  }
  // A refused key is replaced by the null character. 0x0661 is an Arabic digit one, which Unicode
  // counts as a digit, so the filter must go by '0' to '9'.
  for (QChar key : {QChar('-'), QChar('.'), QChar(','), QChar('a'), QChar(' '), QChar(13), QChar(0x0661)}) {
    QChar filtered = key;
    IMainWindowServices::DigitsOnlyKeyPress(nullptr, filtered);
    EXPECT_EQ(filtered, QChar(0)) << int(key.unicode());
  }
}

// A sign or a letter dropped from a digits-only field is told below it, with a beep; a control key
// is dropped without a word.
TEST(MainWindowServices, DigitsOnlyKeyPressTellsARefusedSignOrLetter)
{
  QLineEdit edit;
  for (const auto &[key, told] : {std::pair{QChar('-'), true}, std::pair{QChar('a'), true},
                                  std::pair{QChar(0x0661), true}, std::pair{QChar(13), false}}) {
    // Made anew for each key, so the count covers one key press.
    const TBeepCounter beeps;
    QChar filtered = key;
    IMainWindowServices::DigitsOnlyKeyPress(&edit, filtered);
    EXPECT_EQ(filtered, QChar(0)) << int(key.unicode());
    EXPECT_EQ(beeps.Count(), told ? 1 : 0) << int(key.unicode());
    if (told) {
      EXPECT_EQ(ui::RefusedKeyTip(), ui::WholeNumbersOnlyText()) << int(key.unicode());
    }
  }
}

TEST(MainWindowServices, ClientViewHelpContexts)
{
  // 20023 and 20029 lie within the range of view numbers and still give 0, the same answer as for
  // numbers outside it such as 20030.
  const struct {
    int viewId, context;
  } cases[] = {{20001, 2404}, {20009, 2449}, {20023, 0}, {20029, 0},
               {30020, 2419}, {30099, 2458}, {0, 0},     {20030, 0}};
  for (const auto &c : cases)
    EXPECT_EQ(IMainWindowServices::ClientViewHelpContext(c.viewId), c.context) << c.viewId;
  EXPECT_EQ(ViewTypeInfos().size(), 45u);
}

TEST(MainWindowServices, EveryViewTypeNamesItsPagesAndIsFoundByItsNumber)
{
  int previous = 0;
  for (const TViewTypeInfo &info : ViewTypeInfos()) {
    // Strictly rising numbers mean that the table is sorted and holds no number twice.
    EXPECT_GT(info.ViewId, previous);
    previous = info.ViewId;
    EXPECT_TRUE((info.ViewId >= 20001 && info.ViewId <= 20029) ||
                (info.ViewId >= 30001 && info.ViewId <= 30099))
        << info.ViewId;
    // Compares addresses, so the lookup has to return the table's own entry, and ViewTypeInfos
    // must hand out the same storage on each call.
    EXPECT_EQ(FindViewType(info.ViewId), &info);
    EXPECT_FALSE(info.Kind.isEmpty());
    // Kind is a string with one letter per page; "PI" for 20009 stands for two pages, and each
    // letter needs a page name.
    for (const QChar letter : info.Kind)
      EXPECT_FALSE(ViewPageName(letter.toLatin1()).isEmpty()) << info.ViewId;
    // Comparing the two conditions checks both directions: the prefix must be there from 30001 on
    // and must be absent below.
    EXPECT_EQ(info.Description.startsWith("Orvane: "), info.ViewId >= 30001) << info.ViewId;
  }
  // A gap inside the permitted range: the number passes the range check above but has no entry.
  EXPECT_EQ(FindViewType(20026), nullptr);
  const TViewTypeInfo *items = FindViewType(20009);
  ASSERT_NE(items, nullptr);
  EXPECT_EQ(items->Kind, "PI");
  EXPECT_EQ(items->Description, "View Record/View Holdings Record: Items Header/Items Display");
  EXPECT_EQ(ViewPageName(ViewPage::Items), "Items Tabular Display");
  EXPECT_EQ(ViewPageName(ViewPage::PatronCheckOut), "Patron Check Out/Renew Display");
  EXPECT_EQ(ViewPageName('X'), "");
}
