#include "users/UserList.h"
#include "core/MainDataModule.h"
#include "core/NodeKeys.h"
#include "global/AddIPHosts.h"
#include "platform/ui/Components.h"
#include "tests/support/Printers.h"
#include "tests/support/dialogs/DemoMainWindow.h"
#include "tests/support/ui/ScriptedInteraction.h"
#include "users/SysUserGeneral.h"
#include "users/UserSearch.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

using testsupport::Scripted;

TEST(UserSearchPattern, StarIsTheWildcardAndLikeWildcardsAreLiteral)
{
  EXPECT_EQ(UserSearchPattern("jo*"), "jo%");
  EXPECT_EQ(UserSearchPattern("50%_a\\b"), "50\\%\\_a\\\\b");
  EXPECT_EQ(UserSearchPattern("o'neil"), "o'neil");
}

// Besides the demo's admin (institution 1): jbrown with a host in example.org, a trainee test
// user whose validity has run out, JOHNS in a group below the administrators with a host in
// example.org, jo_lee, an inactive jonas, joker of a second institution, o'neil of a group beside
// the administrators', and the root user.
class UserListTest : public TDemoMainWindowTest {
protected:
  void SetUp() override
  {
    TDemoMainWindowTest::SetUp();
    connectAdmin();
    exec("INSERT INTO INSTITUTION (INSTITUTION_ID, INSTITUTION_SYMBOL, INSTITUTION_NAME, HIDDEN) VALUES (2, "
         "'EST', 'East Library', 0)");
    exec("INSERT INTO LOCATION (LOCATION_ID, NAME, INSTITUTION_ID, LOCATION_ORDER) VALUES (30000, 'East', 2, "
         "30000)");
    exec("INSERT INTO GROUPS (GROUP_ID, GROUP_NAME, PRIMARY_GROUP, GROUP_LEVEL, INSTITUTION_ID) VALUES (2, "
         "'Circulation Staff', 1, 1, 1)");
    exec("INSERT INTO GROUPS (GROUP_ID, GROUP_NAME, PRIMARY_GROUP, GROUP_LEVEL, INSTITUTION_ID) VALUES (3, "
         "'Volunteers', 0, 0, 1)");
    const auto user = [this](int id, const QString &name, int group, int location, int active) {
      exec(QStringLiteral(
               "INSERT INTO USERS (USER_ID, USER_NAME, PRIMARY_GROUP, PRIM_GRP_ACCESS, LOGIN_LOCATION, "
               "FIRST_NAME, LAST_NAME, VALID_FROM, VALID_TO, ACTIVE) VALUES (%1, '%2', %3, 0, %4, "
               "'First', 'Last', sysdate - 1, sysdate + 1, %5)")
               .arg(id)
               .arg(QString(name).replace("'", "''"))
               .arg(group)
               .arg(location)
               .arg(active));
      if (group != 0)
        exec(
            QStringLiteral("INSERT INTO USER_GROUPS (USER_ID, GROUP_ID) VALUES (%1, %2)").arg(id).arg(group));
    };
    user(30, "JOHNS", 2, 10000, 1);
    user(31, "jo_lee", 1, 10002, 1);
    user(32, "jonas", 1, 10000, 0);
    user(33, "joker", 1, 30000, 1);
    user(34, "o'neil", 3, 10000, 1);
    user(0, "root", 0, 10000, 1);
    exec("INSERT INTO USERS (USER_ID, USER_NAME, PRIMARY_GROUP, PRIM_GRP_ACCESS, LOGIN_LOCATION, PREFIX, "
         "FIRST_NAME, LAST_NAME, EMAIL, ISO_COUNTRY_ID, VALID_FROM, VALID_TO, USER_TYPE, LAST_LOGIN_TIME, "
         "ACTIVE) "
         "VALUES (20, 'jbrown', 1, 0, 10001, 'Ms.', 'Jane', 'Brown', 'jbrown@example.org', 4, sysdate - 1, "
         "sysdate + 1, 0, to_date('20261130164510', 'YYYYMMDDHH24MISS'), 1)");
    exec("INSERT INTO USERS (USER_ID, USER_NAME, PRIMARY_GROUP, PRIM_GRP_ACCESS, LOGIN_LOCATION, FIRST_NAME, "
         "LAST_NAME, VALID_FROM, VALID_TO, USER_TYPE, ACTIVE) VALUES (21, 'trainee', 1, 0, 20000, 'Test', "
         "'Trainee', sysdate - 30, sysdate - 1, 2, 1)");
    exec("INSERT INTO USER_IP (USER_ID, START_IP, END_IP) VALUES (21, 167772161, 167772169)");
    exec("INSERT INTO USER_HOSTNAME (USER_ID, HOSTNAME) VALUES (20, 'ref-pc.example.org')");
    exec("INSERT INTO USER_HOSTNAME (USER_ID, HOSTNAME) VALUES (30, 'desk.EXAMPLE.org')");
    exec("INSERT INTO USER_HOSTNAME (USER_ID, HOSTNAME) VALUES (31, 'example.org.other.net')");
  }

  // Opens the list from its node; `drive` gets it and it is closed afterwards.
  void open(const std::function<void(TUserList &)> &drive)
  {
    Open<TUserList>(NodeKey::GlobalUserList, NodeKey::GlobalUserList, drive);
  }

  static QStringList names(TUserList &list)
  {
    QStringList result;
    for (PVirtualNode node = list.UserTree->GetFirst(); node; node = list.UserTree->GetNextSibling(node))
      result << list.UserTree->GetText(node, 0);
    return result;
  }

  static PVirtualNode nodeOf(TUserList &list, const QString &name)
  {
    for (PVirtualNode node = list.UserTree->GetFirst(); node; node = list.UserTree->GetNextSibling(node))
      if (list.UserTree->GetText(node, 0) == name)
        return node;
    return nullptr;
  }

  // Runs a search with the criteria `fill` sets, after Clear.
  static void search(TUserList &list, const std::function<void(TUserSearch &)> &fill)
  {
    Scripted().AnswerModal([&](TForm &form) {
      auto &search = dynamic_cast<TUserSearch &>(form);
      search.ClearButton->click();
      fill(search);
      search.OKButton->click();
    });
    list.SearchButton->click();
  }
};

TEST_F(UserListTest, ListsTheActiveUsersOfTheInstitutionByNameAndSortsByAColumn)
{
  open([&](TUserList &list) {
    EXPECT_EQ(list.Caption(), "User List");
    EXPECT_EQ(names(list), QStringList({"JOHNS", "admin", "jbrown", "jo_lee", "o'neil", "root", "trainee"}));
    PVirtualNode brown = nodeOf(list, "jbrown");
    ASSERT_TRUE(brown);
    QStringList texts;
    for (TColumnIndex column = 0; column < 7; ++column)
      texts << list.UserTree->GetText(brown, column);
    EXPECT_EQ(texts, QStringList({"jbrown", "Ms. Jane Brown", "jbrown@example.org", "United States",
                                  "2026-11-30 16:45:10", "", ""}));
    // The trainee's validity has run out and he is a test user: both icons.
    const TUserList::TUserRow *trainee = list.RowOf(nodeOf(list, "trainee"));
    ASSERT_TRUE(trainee);
    EXPECT_FALSE(trainee->Valid);
    EXPECT_TRUE(trainee->TestUser);
    EXPECT_TRUE(list.RowOf(brown)->Valid);
    EXPECT_FALSE(list.RowOf(brown)->TestUser);

    // Full Name ascending, then descending; ordinal comparison of the texts.
    list.UserTree->OnHeaderClick(1, Qt::LeftButton, Qt::NoModifier);
    EXPECT_EQ(names(list).first(), "admin"); // "Demo Administrator"
    EXPECT_EQ(names(list).at(1), "JOHNS");   // "First Last" (stable among equal texts)
    list.UserTree->OnHeaderClick(1, Qt::LeftButton, Qt::NoModifier);
    EXPECT_EQ(names(list).first(), "trainee"); // "Test Trainee"
    list.UserTree->OnHeaderClick(0, Qt::LeftButton, Qt::NoModifier);
    EXPECT_EQ(names(list).first(), "JOHNS");
  });
}

TEST_F(UserListTest, SearchBindsTheTypedTextsAndKeepsItsCriteria)
{
  open([&](TUserList &list) {
    // "jo*" in any case; the "_" of jo_lee is no wildcard.
    search(list, [](TUserSearch &s) { s.UserNameEdit->setText("jo*"); });
    EXPECT_EQ(names(list), QStringList({"JOHNS", "jo_lee"}));
    EXPECT_EQ(list.Search()->Condition, "upper(user_name) like upper(:SearchUserName) escape '\\'");
    search(list, [](TUserSearch &s) { s.UserNameEdit->setText("JO_*"); });
    EXPECT_EQ(names(list), QStringList({"jo_lee"}));
    // A quote is a character like any other.
    search(list, [](TUserSearch &s) { s.UserNameEdit->setText("o'*"); });
    EXPECT_EQ(names(list), QStringList({"o'neil"}));
    search(list, [](TUserSearch &s) { s.UserNameEdit->setText("x' or '1'='1"); });
    EXPECT_EQ(names(list), QStringList());
    // A domain suffix matches the host names that end in it.
    search(list, [](TUserSearch &s) {
      s.AddHostnameButton->click();
      s.HostnameTree->topLevelItem(0)->setText(0, ".example.org");
    });
    EXPECT_EQ(names(list), QStringList({"JOHNS", "jbrown"}));
    // A single address matches a user whose range holds it.
    search(list, [](TUserSearch &s) {
      Scripted().AnswerModal([](TForm &form) {
        auto &hosts = dynamic_cast<TAddIPHostsDlg &>(form);
        EXPECT_FALSE(hosts.CheckConflicts);
        const QStringList octets{"10", "0", "0", "5"};
        for (int i = 0; i < 4; ++i) {
          hosts.FirstOctets[size_t(i)]->setText(octets[i]);
          hosts.LastOctets[size_t(i)]->setText(octets[i]);
        }
        hosts.SaveButton->click();
      });
      s.AddHostIPButton->click();
      EXPECT_EQ(s.HostIPTree->topLevelItem(0)->text(0), "10.0.0.5");
    });
    EXPECT_EQ(names(list), QStringList({"trainee"}));
    // User type, dates and criteria joined by "and".
    search(list, [](TUserSearch &s) {
      s.UserTypeComboBox->setCurrentIndex(2);
      s.ValidFromCheckBox->setChecked(true);
    });
    EXPECT_EQ(names(list), QStringList());
    search(list, [](TUserSearch &s) {
      s.UserTypeComboBox->setCurrentIndex(2);
      s.ValidToCheckBox->setChecked(true);
    });
    EXPECT_EQ(names(list), QStringList({"trainee"}));
    search(list, [](TUserSearch &s) {
      s.ISOCountryComboBox->setCurrentIndex(s.ISOCountryComboBox->findText("United States"));
      s.EmailEdit->setText("J*@EXAMPLE.org");
    });
    EXPECT_EQ(names(list), QStringList({"jbrown"}));
    // Cancel keeps the last search; Clear and OK show everyone again.
    Scripted().AnswerModal(mrCancel);
    list.SearchButton->click();
    EXPECT_EQ(names(list), QStringList({"jbrown"}));
    search(list, [](TUserSearch &) {});
    EXPECT_EQ(list.Search()->Condition, "");
    EXPECT_EQ(names(list).size(), 7);
  });
}

// A search text longer than the column it is looked for in could match nothing: typing stops at
// the column's width (USERS' name, e-mail and institution columns hold 80 bytes).
TEST_F(UserListTest, ASearchTextStopsAtTheWidthOfTheColumnItSearches)
{
  const QString euro = QString::fromUtf8("€");
  struct TCase {
    QLineEdit *TUserSearch::*Edit;
    QString Typed;
    QString Kept;
  };
  const std::vector<TCase> cases{
      {&TUserSearch::UserNameEdit, QString(85, u'u'), QString(80, u'u')},
      {&TUserSearch::FirstNameEdit, QString(85, u'f'), QString(80, u'f')},
      {&TUserSearch::LastNameEdit, QString(85, u'l'), QString(80, u'l')},
      {&TUserSearch::EmailEdit, QString(85, u'e'), QString(80, u'e')},
      {&TUserSearch::InstitutionEdit, QString(85, u'i'), QString(80, u'i')},
  };
  open([&](TUserList &list) {
    for (const TCase &c : cases) {
      SCOPED_TRACE(c.Typed.toStdString());
      search(list, [&](TUserSearch &s) {
        QTest::keyClicks(s.*c.Edit, c.Typed);
        EXPECT_EQ((s.*c.Edit)->text(), c.Kept);
      });
      EXPECT_EQ(names(list), QStringList());
    }
    // A paste is cut in bytes.
    search(list, [&](TUserSearch &s) {
      s.LastNameEdit->insert(euro.repeated(30));
      EXPECT_EQ(s.LastNameEdit->text(), euro.repeated(26));
    });
  });
}

TEST_F(UserListTest, OpensTheUsersTheAdministratorMayEditButNeverTheRootUser)
{
  MainDM->IsIssnVersion = false;
  open([&](TUserList &list) {
    // The administrators' group is above JOHNS's but not beside it.
    EXPECT_TRUE(list.MayEditUser(30));
    EXPECT_TRUE(list.MayEditUser(31));
    EXPECT_FALSE(list.MayEditUser(34));
    EXPECT_FALSE(list.MayEditUser(0));
    list.UserTree->SetFocusedNode(nodeOf(list, "o'neil"));
    list.OpenFocusedUser(); // nothing shown

    // Enter on a row opens the staff user dialog for him.
    list.UserTree->SetFocusedNode(nodeOf(list, "JOHNS"));
    list.UserTree->setCurrentIndex(list.UserTree->IndexOf(nodeOf(list, "JOHNS")));
    QString shown;
    Scripted().AnswerModal([&](TForm &form) {
      shown = dynamic_cast<TSysUserGeneralDlg &>(form).UserNameEdit->text();
      form.Close();
    });
    QTest::keyClick(list.UserTree, Qt::Key_Return);
    EXPECT_EQ(shown, "JOHNS");

    // An administrator of primary group 0 may open everyone but the root user.
    exec("update USERS set PRIMARY_GROUP = 0 where USER_ID = 1");
    EXPECT_TRUE(list.MayEditUser(34));
    list.UserTree->SetFocusedNode(nodeOf(list, "root"));
    Scripted().AnswerMessage(mrOk);
    list.OpenFocusedUser();
    EXPECT_EQ(Scripted().Messages(), QStringList({"The root user can not be modified."}));
  });
}

} // namespace
