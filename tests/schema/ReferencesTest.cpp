// Every column that holds a record's id or code, whatever its name, is in the inventory
// schema/referring-columns.txt with the record's table and column, and carries a foreign key to that
// table or is named in the schema's README with the reason it has none. The columns that may hold
// one are found in the dictionary and the demo's rows: a name ending in _ID, _CODE or _BY, the name
// of another table's one-column primary key, a one-column foreign key, or values that all are
// another table's one-column key in the demo (in a column that can hold that key, with at least one
// value beyond the small numbers any counter holds). Each must be in the inventory, as referring or
// as holding no record's id.
#include "platform/oracle/Session.h"
#include "tests/support/TestSupport.h"
#include "tests/support/db/ReferringColumns.h"
#include "tests/support/db/TestDatabase.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <utility>

using testsupport::TReferringColumn;
using testsupport::TTestDatabase;

namespace {

// Rows that belong to their parent alone and go with it, whoever deletes the parent.
const char *const cascading[] = {
    "DISTRIBUTION_GROUP_ACCOUNT.GROUP_ID",
    "DISTRIBUTION_GROUP_LIBRARY.GROUP_ID",
    "REQUEST_GROUP_LINK.GROUP_ID",
    "COLLECTION_CODE_GROUP_LINK.GROUP_ID",
    "PATRON_ITEM_CLASS_GROUP_LIMIT.ITEM_CLASS_GROUP_ID",
    "PATRON_TYPE_UPDATE_AGE.PATRON_TYPE_ID",
    "ACQ_LOCATION_ADDRESS_LINK.INTERNAL_LIBRARY_ID",
    "LOCATION_DENY_TRANSACTION.TRANSACTION_LOCATION_ID",
    "LOCATION_DENY_TRANSACTION.DENIED_LOCATION_ID",
};

// The names one to a line, to read in a failure.
std::string joined(const QStringList &names)
{
  return names.join(u'\n').toStdString();
}

struct TForeignKey {
  QString parentTable;
  QString parentColumn;
  QString deleteRule;
};

struct TColumn {
  QString type;
  // The digits of a number (38 when not declared), the length of a text.
  int capacity = 0;
  int scale = 0;
  bool number() const
  {
    return type == QLatin1String("NUMBER") || type == QLatin1String("INTEGER") ||
           type == QLatin1String("FLOAT");
  }
  bool text() const { return type.startsWith(QLatin1String("VARCHAR")) || type == QLatin1String("CHAR"); }
};

class ReferencesTest : public testing::Test {
protected:
  void SetUp() override
  {
    FDatabase.LogOn(FSession);
    for (const QString &row : testsupport::Rows(
             FSession,
             QStringLiteral("select c.TABLE_NAME || '.' || c.COLUMN_NAME, p.TABLE_NAME, pc.COLUMN_NAME, "
                            "r.DELETE_RULE from ALL_CONSTRAINTS r, ALL_CONS_COLUMNS c, ALL_CONSTRAINTS "
                            "p, ALL_CONS_COLUMNS pc where r.CONSTRAINT_TYPE = 'R' and c.CONSTRAINT_NAME = "
                            "r.CONSTRAINT_NAME and p.CONSTRAINT_NAME = r.R_CONSTRAINT_NAME and "
                            "pc.CONSTRAINT_NAME = p.CONSTRAINT_NAME and (select count(*) from "
                            "ALL_CONS_COLUMNS n where n.CONSTRAINT_NAME = r.CONSTRAINT_NAME) = 1")))
      FKeys.insert({row.section(u'|', 0, 0),
                    {row.section(u'|', 1, 1), row.section(u'|', 2, 2), row.section(u'|', 3, 3)}});
    for (const QString &row : testsupport::Rows(
             FSession, QStringLiteral(
                           "select TABLE_NAME || '.' || COLUMN_NAME, DATA_TYPE, DATA_PRECISION, DATA_LENGTH, "
                           "DATA_SCALE from ALL_TAB_COLUMNS where OWNER is not null")))
      FColumns[row.section(u'|', 0, 0)] = column(row);
    // The one-column keys of each table, primary and unique, by the key's type.
    for (const QString &row : testsupport::Rows(
             FSession,
             QStringLiteral("select k.TABLE_NAME || '.' || c.COLUMN_NAME, k.CONSTRAINT_TYPE from "
                            "ALL_CONSTRAINTS k, ALL_CONS_COLUMNS c where k.CONSTRAINT_TYPE in ('P', 'U') "
                            "and c.CONSTRAINT_NAME = k.CONSTRAINT_NAME and (select count(*) from "
                            "ALL_CONS_COLUMNS n where n.CONSTRAINT_NAME = k.CONSTRAINT_NAME) = 1")))
      FOneColumnKeys[row.section(u'|', 0, 0)] = row.section(u'|', 1, 1);
    for (const TReferringColumn &referring : testsupport::ReferringColumns().referring)
      FInventory.insert({referring.name(), referring});
  }

  static TColumn column(const QString &row)
  {
    TColumn column{row.section(u'|', 1, 1)};
    const QString precision = row.section(u'|', 2, 2);
    const QString scale = row.section(u'|', 4, 4);
    column.capacity =
        column.number() ? (precision.isEmpty() || precision == QLatin1String("NULL") ? 38 : precision.toInt())
                        : row.section(u'|', 3, 3).toInt();
    column.scale = scale == QLatin1String("NULL") ? 0 : scale.toInt();
    return column;
  }

  QSet<QString> valuesOf(const QString &column)
  {
    const QStringList values =
        testsupport::Rows(FSession, QStringLiteral("select distinct %2 from %1 where %2 is not null")
                                        .arg(column.section(u'.', 0, 0), column.section(u'.', 1, 1)));
    return QSet<QString>(values.begin(), values.end());
  }

  // The columns that may hold a record's id or code, each with what showed it.
  std::map<QString, QString> mayRefer()
  {
    std::map<QString, QString> found;
    QSet<QString> ownPrimaryKeys;
    std::map<QString, QSet<QString>> primaryKeyTables; // column name -> tables keyed by it alone
    for (const auto &[key, type] : FOneColumnKeys)
      if (type == QLatin1String("P")) {
        ownPrimaryKeys.insert(key);
        primaryKeyTables[key.section(u'.', 1, 1)].insert(key.section(u'.', 0, 0));
      }
    static const QRegularExpression named(QStringLiteral("_(ID|CODE|BY)$"));
    for (const auto &[name, column] : FColumns) {
      if (ownPrimaryKeys.contains(name))
        continue;
      const QString table = name.section(u'.', 0, 0);
      const QString columnName = name.section(u'.', 1, 1);
      QSet<QString> others = primaryKeyTables[columnName];
      others.remove(table);
      if (named.match(columnName).hasMatch())
        found[name] = QStringLiteral("its name");
      else if (!others.isEmpty())
        found[name] = QStringLiteral("the name of the key of ") + QStringList(others.values()).join(u'/');
    }
    for (const auto &[name, key] : FKeys)
      found[name] = QStringLiteral("a foreign key to ") + key.parentTable;
    // The demo's values.
    std::map<QString, QSet<QString>> keyValues;
    for (const auto &[key, type] : FOneColumnKeys)
      keyValues[key] = valuesOf(key);
    for (const auto &[name, column] : FColumns) {
      if (FOneColumnKeys.count(name) || found.count(name) || !(column.number() || column.text()) ||
          column.scale > 0)
        continue;
      const QSet<QString> values = valuesOf(name);
      const bool beyondCounters =
          column.text() || std::any_of(values.begin(), values.end(), [](const QString &value) {
            const double number = value.toDouble();
            return number < -1 || number > 99;
          });
      if (values.isEmpty() || !beyondCounters)
        continue;
      for (const auto &[key, held] : keyValues) {
        const auto keyColumn = FColumns.find(key);
        if (keyColumn == FColumns.end() || keyColumn->second.number() != column.number() ||
            keyColumn->second.capacity > column.capacity || held.isEmpty())
          continue;
        if (held.contains(values)) {
          found[name] = QStringLiteral("the demo's values, all of them keys of ") + key;
          break;
        }
      }
    }
    return found;
  }

  // The columns the README names as referring without a key, each with the text of the item that
  // gives the reason; a name `*.COLUMN` stands for every inventoried column of that name.
  std::map<QString, QString> withoutKeyInReadme() const
  {
    QFile readme(testsupport::sourceFolder() + QStringLiteral("/schema/README.md"));
    EXPECT_TRUE(readme.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(readme.readAll());
    const qsizetype start = text.indexOf(QStringLiteral("### Columns that refer without a key"));
    EXPECT_GE(start, 0);
    const qsizetype end = text.indexOf(QStringLiteral("\n#"), start + 1);
    static const QRegularExpression named(QStringLiteral("`([A-Z0-9_$#*]+)\\.([A-Z0-9_$#]+)`"));
    std::map<QString, QString> columns;
    // The section's items, one reason each, after the text that introduces them.
    const QStringList items = text.mid(start, end < 0 ? -1 : end - start).split(QStringLiteral("\n- "));
    for (const QString &item : items.mid(1)) {
      for (auto match = named.globalMatch(item); match.hasNext();) {
        const QRegularExpressionMatch each = match.next();
        if (each.captured(1) != QLatin1String("*")) {
          columns[each.captured(1) + u'.' + each.captured(2)] = item;
          continue;
        }
        bool any = false;
        for (const auto &[name, referring] : FInventory)
          if (referring.column == each.captured(2)) {
            columns[name] = item;
            any = true;
          }
        EXPECT_TRUE(any) << "README names " << each.captured(0).toStdString()
                         << ", which no inventoried column has";
      }
    }
    EXPECT_GT(columns.size(), 50u) << "the README's items were read";
    return columns;
  }

  bool keyed(const TReferringColumn &referring) const
  {
    const auto [first, last] = FKeys.equal_range(referring.name());
    return std::any_of(first, last,
                       [&](const auto &key) { return key.second.parentTable == referring.parentTable; });
  }

  TTestDatabase FDatabase{TTestDatabase::Demo};
  TOracleSession FSession;
  // TABLE.COLUMN -> the key it refers to, by its one-column foreign keys
  std::multimap<QString, TForeignKey> FKeys;
  std::map<QString, TColumn> FColumns;
  // TABLE.COLUMN -> P or U
  std::map<QString, QString> FOneColumnKeys;
  std::map<QString, TReferringColumn> FInventory;
};

TEST_F(ReferencesTest, TheInventoryNamesColumnsOfTheSchemaOnce)
{
  const testsupport::TReferringColumns &inventory = testsupport::ReferringColumns();
  EXPECT_EQ(joined(inventory.faults), "") << "lines of schema/referring-columns.txt that are not read";
  EXPECT_GT(inventory.referring.size(), 200u);
  QStringList unknown;
  std::map<QString, bool> seen;
  QStringList twice;
  for (const TReferringColumn &referring : inventory.referring) {
    if (!FColumns.count(referring.name()))
      unknown << referring.name();
    if (!referring.parentTable.isEmpty() &&
        !FColumns.count(referring.parentTable + u'.' + referring.parentColumn))
      unknown << referring.parentTable + u'.' + referring.parentColumn;
    if (std::exchange(seen[referring.name()], true))
      twice << referring.name();
  }
  // A job names a record of the schema, by a column of its own.
  EXPECT_FALSE(inventory.jobs.empty());
  for (const testsupport::TReferringJob &job : inventory.jobs)
    if (!FColumns.count(job.parentTable + u'.' + job.parentColumn))
      unknown << job.describe() + QStringLiteral(" -> ") + job.parentTable + u'.' + job.parentColumn;
  for (const QString &name : inventory.none) {
    if (!FColumns.count(name))
      unknown << name;
    if (std::exchange(seen[name], true))
      twice << name;
  }
  EXPECT_EQ(joined(unknown), "") << "the inventory names columns the schema does not have";
  EXPECT_EQ(joined(twice), "") << "the inventory names columns twice";
}

TEST_F(ReferencesTest, EveryColumnThatMayHoldARecordsIdIsInTheInventory)
{
  const std::map<QString, QString> candidates = mayRefer();
  EXPECT_GT(candidates.size(), 300u) << "the dictionary and the demo were read";
  const QStringList &none = testsupport::ReferringColumns().none;
  QStringList missing;
  for (const auto &[name, why] : candidates)
    if (!FInventory.count(name) && !none.contains(name))
      missing << name + QStringLiteral(" (") + why + u')';
  EXPECT_EQ(joined(missing), "")
      << "columns that may hold a record's id or code, not in schema/referring-columns.txt";
}

TEST_F(ReferencesTest, EveryForeignKeyIsInTheInventoryWithItsRecord)
{
  QStringList disagreeing;
  for (const auto &[name, key] : FKeys) {
    const auto found = FInventory.find(name);
    const QString parent = key.parentTable + u'.' + key.parentColumn;
    if (found == FInventory.end() || found->second.parentTable + u'.' + found->second.parentColumn != parent)
      disagreeing << name + QStringLiteral(" -> ") + parent;
  }
  EXPECT_EQ(joined(disagreeing), "") << "foreign keys the inventory does not list with their record";
}

TEST_F(ReferencesTest, EveryReferringColumnHasAKeyOrAStatedReason)
{
  const std::map<QString, QString> stated = withoutKeyInReadme();
  QStringList neither;
  QStringList both;
  QStringList keptWithKey;
  for (const auto &[name, referring] : FInventory) {
    const bool hasKey = keyed(referring);
    if (!hasKey && !stated.count(name))
      neither << name + QStringLiteral(" -> ") + referring.parentTable;
    if (hasKey && stated.count(name))
      both << name;
    if (hasKey && (referring.kept || referring.goes))
      keptWithKey << name;
  }
  EXPECT_EQ(joined(neither), "") << "referring columns with neither a key nor a reason in schema/README.md";
  EXPECT_EQ(joined(both), "") << "columns the README says refer without a key, which have one";
  EXPECT_EQ(joined(keptWithKey), "") << "columns the inventory says keep the id after the record goes, or go "
                                        "with it without a key, which have "
                                        "a key";
  QStringList unknown;
  for (const auto &[column, reason] : stated)
    if (!FInventory.count(column))
      unknown << column;
  unknown.sort();
  EXPECT_EQ(joined(unknown), "") << "README names columns that are no referring columns of the inventory";
}

// A column without a key is marked kept, or goes, exactly where the README's reason for it says so:
// a row kept after its record goes (the delete sweeps then check that the delete leaves it alone),
// or a row the program deletes with its record (`goes`). Any other column without a key is one
// whose rows the record's delete must refuse or follow, and so is swept as such.
TEST_F(ReferencesTest, AColumnIsMarkedKeptOrGoesWhereItsReasonSaysSo)
{
  const std::map<QString, QString> stated = withoutKeyInReadme();
  QStringList keptUnstated;
  QStringList goesUnstated;
  for (const auto &[name, referring] : FInventory) {
    const auto reason = stated.find(name);
    const QString item = reason == stated.end() ? QString() : reason->second;
    if (referring.kept != item.contains(QLatin1String("kept after")))
      keptUnstated << name + (referring.kept ? QStringLiteral(" is marked kept; its reason: ")
                                             : QStringLiteral(" is not marked kept; its reason: ")) +
                          item.left(80);
    if (referring.goes != item.contains(QLatin1String("(`goes`)")))
      goesUnstated << name + (referring.goes ? QStringLiteral(" is marked goes; its reason: ")
                                             : QStringLiteral(" is not marked goes; its reason: ")) +
                          item.left(80);
  }
  EXPECT_EQ(joined(keptUnstated), "")
      << "columns marked kept in schema/referring-columns.txt where the README's reason does not say the "
         "row is kept after the record goes, or the other way round";
  EXPECT_EQ(joined(goesUnstated), "")
      << "columns marked goes where the README's reason does not say (`goes`), or the other way round";
}

TEST_F(ReferencesTest, RowsThatBelongToTheirParentGoWithIt)
{
  for (const char *column : cascading) {
    const auto key = FKeys.find(QString::fromLatin1(column));
    ASSERT_NE(key, FKeys.end()) << column;
    EXPECT_EQ(key->second.deleteRule, QStringLiteral("CASCADE")) << column;
  }
}

} // namespace
