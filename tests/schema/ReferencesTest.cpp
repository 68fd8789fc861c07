// Every column that holds another table's key carries a foreign key to that table, or is named in
// the schema's README with the reason it has none. A column holds another table's key when it has the
// name of another table's one-column primary key (and is not its own table's key), or when it is one
// of the columns below, which hold a key under a name of their own.
#include "platform/oracle/Session.h"
#include "tests/support/TestSupport.h"
#include "tests/support/db/TestDatabase.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <gtest/gtest.h>
#include <map>

using testsupport::TTestDatabase;

namespace {

struct TNamedReference {
  const char *column; // TABLE.COLUMN
  const char *parent;
};

const TNamedReference namedOtherwise[] = {
    {"INSTITUTION.DEFAULT_PATRON_TYPE", "PATRON_TYPE"},
    {"INSTITUTION.PAID_FOR_REPLACEMENT_STATUS", "ITEM_STATUS"},
    {"INSTITUTION.BILLED_DISPUTE_DELETE_STATUS", "ITEM_STATUS"},
    {"INSTITUTION.STREET_DATE_STATUS", "ITEM_STATUS"},
    {"INSTITUTION.AGENCY_REQ_SATISFIED_STATUS", "ITEM_STATUS"},
    {"INSTITUTION.LOST_AND_PAID_STATUS", "ITEM_STATUS"},
    {"INSTITUTION.DAMAGED_AND_PAID_STATUS", "ITEM_STATUS"},
    {"INTERLIBRARY_LOAN.INSTITUTION_ID", "INSTITUTION"},
    {"LOCATION_VALUES.DEFAULT_ITEM_CLASS", "ITEM_CLASS"},
    {"LOCATION_VALUES.DEFAULT_RESERVE_ITEM_CLASS", "ITEM_CLASS"},
    {"LOCATION_VALUES.DEFAULT_RESERVE_LOCATION", "LOCATION"},
    {"LOCATION_VALUES.PAC_CODE", "PAC_CODE"},
    {"LOCATION_VALUES.CHECKIN_STATUS", "ITEM_STATUS"},
    {"LOCATION_VALUES.DEFAULT_STATUS", "ITEM_STATUS"},
    {"LOCATION_VALUES.ORDER_STATUS", "ITEM_STATUS"},
    {"LOCATION_VALUES.ASR_PROCESS_PATTERN", "ASR_PROCESSING_PATTERN"},
    {"LOCATION_VALUES.ASR_PRINTER", "ASR_PRINTER"},
    {"LOCATION_VALUES.ASR_CALENDAR", "CALENDAR"},
    {"LOCATION_VALUES.ASR_SLIP_CODE_ID", "REQUEST_SLIP_CODE"},
    {"LOCATION_VALUES.DEFAULT_REQUEST_GROUP_ID", "REQUEST_GROUP"},
    {"HLRCDETL.REQUEST_GROUP", "REQUEST_GROUP"},
    {"ITEM_CLASS.GROUP_ID", "ITEM_CLASS_GROUP"},
    {"PATRON_ITEM_CLASS_GROUP_LIMIT.ITEM_CLASS_GROUP_ID", "ITEM_CLASS_GROUP"},
    {"LOCATION_PATRON_ITEM.REGULAR_FIXED_CATEGORY", "LIBRARY_DATE_CATEGORY"},
    {"LOCATION_PATRON_ITEM.RENEWAL_FIXED_CATEGORY", "LIBRARY_DATE_CATEGORY"},
    {"LOCATION_PATRON_ITEM.INHOUSE_FIXED_CATEGORY", "LIBRARY_DATE_CATEGORY"},
    {"LOCATION_PATRON_ITEM.CONVERT_FINE_TO_BLOCK_CODE", "BLOCK_CODE"},
    {"PATRON_TYPE_UPDATE_AGE.PATRON_TYPE_ID", "PATRON_TYPE"},
    {"PATRON_TYPE_UPDATE_AGE.NEXT_PATRON_TYPE", "PATRON_TYPE"},
    {"USERS.LOGIN_LOCATION", "LOCATION"},
    {"USERS.PRIMARY_GROUP", "GROUPS"},
    {"USER_TEMPLATE.LOGIN_LOCATION", "LOCATION"},
    {"USER_TEMPLATE.PRIMARY_GROUP", "GROUPS"},
    {"GROUPS.PRIMARY_GROUP", "GROUPS"},
    {"ASR_JOURNEY_LEG.START_LOCATION_ID", "LOCATION"},
    {"ASR_JOURNEY_LEG.END_LOCATION_ID", "LOCATION"},
    {"ASR_ROUTE.STACK_ID", "LOCATION"},
    {"ASR_ROUTE.READING_ROOM_ID", "LOCATION"},
    {"ASR_ROUTE.REQUEST_SLIP_CODE_ID", "REQUEST_SLIP_CODE"},
    {"ASR_ROUTE.SUSPENDED_MESSAGE_CODE_ID", "SUSPENDED_MESSAGE_CODE"},
    {"ASR_ROUTE_WAYSTATION.WAYSTATION_ID", "LOCATION"},
    {"PO_HEADER.SHIP_TO_ID", "ACQ_ADDRESS"},
    {"PO_HEADER.BILL_TO_ID", "ACQ_ADDRESS"},
    {"VENDOR_CUSTOMER_ACCOUNT.SHIP_TO_ID", "ACQ_ADDRESS"},
    {"VENDOR_CUSTOMER_ACCOUNT.BILL_TO_ID", "ACQ_ADDRESS"},
    {"FUND_ACCOUNT.PARENT_INTER_ACCT_ID", "FUND_ACCOUNT"},
    {"COLLECTION_CODE_GROUP_LINK.GROUP_ID", "COLLECTION_CODE_GROUP"},
    {"REQUEST_GROUP_LINK.GROUP_ID", "REQUEST_GROUP"},
};

// Rows that belong to their parent alone and go with it, whoever deletes the parent.
const char *const cascading[] = {
    "DISTRIBUTION_GROUP_ACCOUNT.GROUP_ID",
    "DISTRIBUTION_GROUP_LIBRARY.GROUP_ID",
    "REQUEST_GROUP_LINK.GROUP_ID",
    "COLLECTION_CODE_GROUP_LINK.GROUP_ID",
    "PATRON_ITEM_CLASS_GROUP_LIMIT.ITEM_CLASS_GROUP_ID",
    "PATRON_TYPE_UPDATE_AGE.PATRON_TYPE_ID",
    "ACQ_LOCATION_ADDRESS_LINK.INTERNAL_LIBRARY_ID",
};

class ReferencesTest : public testing::Test {
protected:
  void SetUp() override
  {
    FDatabase.LogOn(FSession);
    // Each one-column foreign key by its column: the table it refers to and its delete rule.
    for (const QString &row : testsupport::Rows(
             FSession, QStringLiteral("select c.TABLE_NAME || '.' || c.COLUMN_NAME, p.TABLE_NAME, r.DELETE_RULE "
                                      "from ALL_CONSTRAINTS r, ALL_CONS_COLUMNS c, ALL_CONSTRAINTS p where "
                                      "r.CONSTRAINT_TYPE = 'R' and c.CONSTRAINT_NAME = r.CONSTRAINT_NAME and "
                                      "p.CONSTRAINT_NAME = r.R_CONSTRAINT_NAME")))
      FKeys.insert({row.section(u'|', 0, 0), {row.section(u'|', 1, 1), row.section(u'|', 2, 2)}});
    for (const QString &row : testsupport::Rows(
             FSession, QStringLiteral("select TABLE_NAME || '.' || COLUMN_NAME from ALL_TAB_COLUMNS where OWNER "
                                      "is not null")))
      FColumns.insert(row);
  }

  // The columns the README names as referring without a key, with the reason beside them.
  static QSet<QString> withoutKeyInReadme()
  {
    QFile readme(testsupport::sourceFolder() + QStringLiteral("/schema/README.md"));
    EXPECT_TRUE(readme.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(readme.readAll());
    const qsizetype start = text.indexOf(QStringLiteral("### Columns that refer without a key"));
    EXPECT_GE(start, 0);
    const qsizetype end = text.indexOf(QStringLiteral("\n#"), start + 1);
    static const QRegularExpression named(QStringLiteral("`([A-Z0-9_$#]+\\.[A-Z0-9_$#]+)`"));
    QSet<QString> columns;
    for (auto match = named.globalMatch(text.mid(start, end < 0 ? -1 : end - start)); match.hasNext();)
      columns.insert(match.next().captured(1));
    return columns;
  }

  TTestDatabase FDatabase{TTestDatabase::Schema};
  TOracleSession FSession;
  // TABLE.COLUMN -> (the table its key refers to, the delete rule)
  std::multimap<QString, std::pair<QString, QString>> FKeys;
  QSet<QString> FColumns;
};

TEST_F(ReferencesTest, EveryReferringColumnHasAKeyOrAStatedReason)
{
  // TABLE.COLUMN -> the tables it may refer to.
  std::map<QString, QSet<QString>> referring;
  for (const QString &row : testsupport::Rows(
           FSession,
           QStringLiteral("select t.TABLE_NAME || '.' || t.COLUMN_NAME, k.TABLE_NAME from ALL_TAB_COLUMNS t, "
                          "ALL_CONSTRAINTS k, ALL_CONS_COLUMNS c where k.CONSTRAINT_TYPE = 'P' and "
                          "c.CONSTRAINT_NAME = k.CONSTRAINT_NAME and c.COLUMN_NAME = t.COLUMN_NAME and "
                          "k.TABLE_NAME <> t.TABLE_NAME and t.OWNER is not null and (select count(*) from "
                          "ALL_CONS_COLUMNS n where n.CONSTRAINT_NAME = k.CONSTRAINT_NAME) = 1 and not exists "
                          "(select 1 from ALL_CONSTRAINTS o, ALL_CONS_COLUMNS oc where o.TABLE_NAME = "
                          "t.TABLE_NAME and o.CONSTRAINT_TYPE = 'P' and oc.CONSTRAINT_NAME = o.CONSTRAINT_NAME "
                          "and oc.COLUMN_NAME = t.COLUMN_NAME and (select count(*) from ALL_CONS_COLUMNS n "
                          "where n.CONSTRAINT_NAME = o.CONSTRAINT_NAME) = 1)")))
    referring[row.section(u'|', 0, 0)].insert(row.section(u'|', 1, 1));
  EXPECT_GT(referring.size(), 100u) << "the dictionary's keys were read";
  for (const TNamedReference &named : namedOtherwise) {
    const QString column = QString::fromLatin1(named.column);
    EXPECT_TRUE(FColumns.contains(column)) << named.column << " is in the schema";
    referring[column] = {QString::fromLatin1(named.parent)};
  }
  const QSet<QString> stated = withoutKeyInReadme();
  QStringList neither;
  QStringList both;
  for (const auto &[column, parents] : referring) {
    const auto [first, last] = FKeys.equal_range(column);
    const bool keyed = std::any_of(first, last, [&](const auto &key) { return parents.contains(key.second.first); });
    if (!keyed && !stated.contains(column))
      neither << column + QStringLiteral(" -> ") + QStringList(parents.values()).join(u'/');
    if (keyed && stated.contains(column))
      both << column;
  }
  EXPECT_EQ(neither, QStringList()) << "referring columns with neither a key nor a reason in schema/README.md";
  EXPECT_EQ(both, QStringList()) << "columns the README says refer without a key, which have one";
  QStringList unknown;
  for (const QString &column : stated)
    if (!referring.count(column))
      unknown << column;
  unknown.sort();
  EXPECT_EQ(unknown, QStringList()) << "README names columns that are no referring columns of the schema";
}

TEST_F(ReferencesTest, RowsThatBelongToTheirParentGoWithIt)
{
  for (const char *column : cascading) {
    const auto key = FKeys.find(QString::fromLatin1(column));
    ASSERT_NE(key, FKeys.end()) << column;
    EXPECT_EQ(key->second.second, QStringLiteral("CASCADE")) << column;
  }
}

} // namespace
