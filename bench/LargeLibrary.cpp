#include "LargeLibrary.h"

#include "platform/oracle/OracleError.h"
#include "platform/oracle/Query.h"
#include "platform/oracle/Session.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace {

struct TColumn {
  QString Name;
  QString Type;
  int Precision = 0;
  int Scale = 0;
  int Length = 0;
};

struct TForeignKey {
  QStringList Columns;
  QString Parent;
  QStringList ParentColumns;
};

struct TTable {
  QString Name; // OWNER.TABLE
  std::vector<TColumn> Columns;
  std::vector<QStringList> Keys; // the primary key first, then the unique keys
  bool HasPrimaryKey = false;
  std::vector<TForeignKey> ForeignKeys;
  // The columns of its indexes, the keys' too.
  QSet<QString> Indexed;
  std::vector<TOracleVariableType> Types;
  std::vector<std::vector<QVariant>> Rows;
  int Copies = 0;
  // Per column: the foreign key (index) it is mapped through, -1 for none.
  std::vector<int> MappedBy;
  // Per column: moved by the copy number (an own column of a key nothing else makes new).
  std::vector<bool> Moved;
  // Per moved number column: the power of ten its copies are moved by.
  std::vector<qint64> Step;
};

using TTables = std::map<QString, TTable>;

void run(TOracleQuery &query, const QString &sql)
{
  query.Clear();
  query.SQL().Add(sql);
  query.Execute();
}

void readDictionary(TOracleQuery &query, TTables &tables)
{
  run(query, QStringLiteral("select OWNER, TABLE_NAME, COLUMN_NAME, DATA_TYPE, DATA_PRECISION, DATA_SCALE, "
                            "CHAR_LENGTH from ALL_TAB_COLUMNS order by OWNER, TABLE_NAME, COLUMN_ID"));
  for (; !query.Eof(); query.Next()) {
    TTable &table = tables[query.FieldAsString(0) + QLatin1Char('.') + query.FieldAsString(1)];
    table.Name = query.FieldAsString(0) + QLatin1Char('.') + query.FieldAsString(1);
    table.Columns.push_back({query.FieldAsString(2), query.FieldAsString(3), query.FieldAsInteger(4),
                             query.FieldAsInteger(5), query.FieldAsInteger(6)});
  }
  run(query, QStringLiteral("select TABLE_OWNER, TABLE_NAME, COLUMN_NAME from ALL_IND_COLUMNS"));
  for (; !query.Eof(); query.Next())
    if (const auto found = tables.find(query.FieldAsString(0) + QLatin1Char('.') + query.FieldAsString(1));
        found != tables.end())
      found->second.Indexed.insert(query.FieldAsString(2));
  QHash<QString, QStringList> columnsOf;
  run(query, QStringLiteral("select CONSTRAINT_NAME, COLUMN_NAME from ALL_CONS_COLUMNS order by "
                            "CONSTRAINT_NAME, POSITION"));
  for (; !query.Eof(); query.Next())
    columnsOf[query.FieldAsString(0)] << query.FieldAsString(1);
  run(query, QStringLiteral("select c.OWNER, c.TABLE_NAME, c.CONSTRAINT_NAME, c.CONSTRAINT_TYPE, "
                            "c.R_CONSTRAINT_NAME, p.OWNER, p.TABLE_NAME from ALL_CONSTRAINTS c left join "
                            "ALL_CONSTRAINTS p on p.CONSTRAINT_NAME = c.R_CONSTRAINT_NAME where "
                            "c.CONSTRAINT_TYPE in ('P', 'U', 'R') order by c.CONSTRAINT_TYPE, c.CONSTRAINT_NAME"));
  for (; !query.Eof(); query.Next()) {
    const auto found = tables.find(query.FieldAsString(0) + QLatin1Char('.') + query.FieldAsString(1));
    if (found == tables.end())
      continue;
    TTable &table = found->second;
    const QString type = query.FieldAsString(3);
    const QStringList columns = columnsOf.value(query.FieldAsString(2));
    if (type == QLatin1String("P")) {
      table.Keys.insert(table.Keys.begin(), columns);
      table.HasPrimaryKey = true;
    } else if (type == QLatin1String("U")) {
      table.Keys.push_back(columns);
    } else {
      const QString parent = query.FieldAsString(5) + QLatin1Char('.') + query.FieldAsString(6);
      table.ForeignKeys.push_back({columns, parent, columnsOf.value(query.FieldAsString(4))});
    }
  }
}

void readRows(TOracleQuery &query, TTable &table)
{
  QStringList names;
  for (const TColumn &column : table.Columns)
    names << column.Name;
  try {
    run(query, QStringLiteral("select %1 from %2").arg(names.join(QStringLiteral(", ")), table.Name));
  } catch (const EOracleError &) {
    return; // not a table the session can read
  }
  for (int i = 0; i < query.FieldCount(); ++i)
    table.Types.push_back(query.FieldType(i));
  for (; !query.Eof(); query.Next()) {
    std::vector<QVariant> row;
    for (int i = 0; i < query.FieldCount(); ++i)
      row.push_back(query.Field(i));
    table.Rows.push_back(std::move(row));
  }
}

int columnIndex(const TTable &table, const QString &name)
{
  for (size_t i = 0; i < table.Columns.size(); ++i)
    if (table.Columns[i].Name == name)
      return int(i);
  return -1;
}

// The tables parents first (a cycle is broken where it closes).
std::vector<TTable *> parentsFirst(TTables &tables)
{
  std::vector<TTable *> order;
  QSet<QString> done, visiting;
  std::function<void(TTable &)> visit = [&](TTable &table) {
    if (done.contains(table.Name) || visiting.contains(table.Name))
      return;
    visiting.insert(table.Name);
    for (const TForeignKey &key : table.ForeignKeys)
      if (const auto parent = tables.find(key.Parent); parent != tables.end())
        visit(parent->second);
    visiting.remove(table.Name);
    done.insert(table.Name);
    order.push_back(&table);
  };
  for (auto &[name, table] : tables)
    visit(table);
  return order;
}

// Decides every table's copies and how each column of a copy is made.
void plan(const std::vector<TTable *> &order, const TTables &tables, const TEnlargement &enlargement)
{
  const auto copiesOf = [&](const QString &name) {
    const auto found = tables.find(name);
    return found == tables.end() ? 0 : found->second.Copies;
  };
  for (TTable *table : order) {
    const size_t count = table->Columns.size();
    table->MappedBy.assign(count, -1);
    table->Moved.assign(count, false);
    table->Step.assign(count, 0);
    if (table->Rows.empty())
      continue;
    // A column of a foreign key goes with its parent row (through the first key naming it).
    for (size_t k = 0; k < table->ForeignKeys.size(); ++k)
      for (const QString &column : table->ForeignKeys[k].Columns)
        if (const int index = columnIndex(*table, column); index >= 0 && table->MappedBy[index] < 0)
          table->MappedBy[index] = int(k);
    const auto fromCopiedParent = [&](const QString &column) {
      const int index = columnIndex(*table, column);
      return index >= 0 && table->MappedBy[index] >= 0 &&
             copiesOf(table->ForeignKeys[table->MappedBy[index]].Parent) > 0;
    };
    const auto ownColumns = [&](const QStringList &key) {
      QStringList own;
      for (const QString &column : key)
        if (const int index = columnIndex(*table, column); index >= 0 && table->MappedBy[index] < 0)
          own << column;
      return own;
    };
    if (enlargement.Kept.contains(table->Name)) {
      table->Copies = 0;
    } else if (enlargement.CopiesOf.contains(table->Name)) {
      table->Copies = enlargement.CopiesOf.value(table->Name);
    } else if (table->HasPrimaryKey && ownColumns(table->Keys.front()).isEmpty()) {
      // One row per parent row: as many copies as its most copied parent.
      int copies = 0;
      for (const QString &column : table->Keys.front())
        if (fromCopiedParent(column))
          copies = std::max(copies, copiesOf(table->ForeignKeys[table->MappedBy[columnIndex(*table, column)]].Parent));
      table->Copies = copies;
    } else if (table->Keys.empty()) {
      // Rows without a key are copied only with a copied parent to tell the copies apart.
      bool copiedParent = false;
      for (const TColumn &column : table->Columns)
        copiedParent = copiedParent || fromCopiedParent(column.Name);
      table->Copies = copiedParent ? enlargement.Copies : 0;
    } else {
      table->Copies = enlargement.Copies;
    }
    // The own columns of every key that no copied parent makes new are moved.
    for (const QStringList &key : table->Keys) {
      if (std::any_of(key.begin(), key.end(), fromCopiedParent))
        continue;
      for (const QString &column : ownColumns(key))
        table->Moved[columnIndex(*table, column)] = true;
    }
    // A text the rows are looked up by (a user's name) is told apart in every copy as well.
    for (size_t c = 0; c < count; ++c)
      if (table->MappedBy[c] < 0 && table->Indexed.contains(table->Columns[c].Name) &&
          (table->Columns[c].Type.contains(QLatin1String("CHAR"))))
        table->Moved[c] = true;
    for (size_t c = 0; c < count; ++c) {
      if (!table->Moved[c])
        continue;
      qint64 largest = 0;
      for (const std::vector<QVariant> &row : table->Rows)
        if (row[c].isValid() && row[c].canConvert<qint64>())
          largest = std::max(largest, std::abs(row[c].toLongLong()));
      qint64 step = 10;
      while (step <= largest)
        step *= 10;
      table->Step[c] = step;
    }
  }
}

QString base36(int n)
{
  return QString::number(n, 36).toUpper();
}

// The value of column `c` of `row` in copy `copy` of its table; nothing when it has no room.
std::optional<QVariant> valueIn(const TTables &tables, const TTable &table, const std::vector<QVariant> &row,
                                size_t c, int copy)
{
  const QVariant &value = row[c];
  if (!value.isValid() || value.isNull() || copy == 0)
    return value;
  if (const int key = table.MappedBy[c]; key >= 0) {
    const TForeignKey &foreign = table.ForeignKeys[key];
    const auto parent = tables.find(foreign.Parent);
    const int position = int(foreign.Columns.indexOf(table.Columns[c].Name));
    if (parent == tables.end() || parent->second.Copies == 0 || position >= foreign.ParentColumns.size())
      return value;
    const TTable &from = parent->second;
    const int parentColumn = columnIndex(from, foreign.ParentColumns[position]);
    if (parentColumn < 0 || from.Rows.empty())
      return value;
    // The parent's column as its own copy made it; its values stand in for the row's.
    std::vector<QVariant> parentRow(from.Columns.size());
    parentRow[parentColumn] = value;
    return valueIn(tables, from, parentRow, size_t(parentColumn), copy % (from.Copies + 1));
  }
  if (!table.Moved[c])
    return value;
  const TColumn &column = table.Columns[c];
  if (column.Type == QLatin1String("NUMBER") || column.Type == QLatin1String("INTEGER")) {
    bool whole = false;
    const qint64 number = value.toLongLong(&whole);
    if (!whole || QString::number(number) != value.toString())
      return std::nullopt;
    const qint64 moved = number < 0 ? number - copy * table.Step[c] : number + copy * table.Step[c];
    const int digits = column.Precision > 0 ? column.Precision - column.Scale : 18;
    if (digits < 18 && std::llabs(moved) >= qint64(std::pow(10.0, digits)))
      return std::nullopt;
    return QVariant(moved);
  }
  if (column.Type == QLatin1String("DATE") || column.Type.startsWith(QLatin1String("TIMESTAMP")))
    return QVariant(value.toDateTime().addDays(copy));
  const QString suffix = QLatin1Char('_') + base36(copy);
  QString text = value.toString();
  if (column.Length > 0) {
    if (suffix.size() >= column.Length)
      return std::nullopt;
    text.truncate(column.Length - suffix.size());
  }
  return QVariant(text + suffix);
}

struct TPending {
  TTable *Table;
  size_t Row;
  int Copy;
};

} // namespace

TEnlargementReport EnlargeDatabase(TOracleSession &session, const TEnlargement &enlargement)
{
  TOracleQuery query;
  query.SetSession(&session);
  TTables tables;
  readDictionary(query, tables);
  for (auto &[name, table] : tables)
    readRows(query, table);
  const std::vector<TTable *> order = parentsFirst(tables);
  plan(order, tables, enlargement);

  TEnlargementReport report;
  std::map<QString, qint64> refused;
  std::map<const TTable *, std::unique_ptr<TOracleQuery>> inserts;
  const auto insertOf = [&](const TTable &table) -> TOracleQuery & {
    std::unique_ptr<TOracleQuery> &insert = inserts[&table];
    if (!insert) {
      insert = std::make_unique<TOracleQuery>();
      insert->SetSession(&session);
      QStringList names, values;
      for (size_t c = 0; c < table.Columns.size(); ++c) {
        names << table.Columns[c].Name;
        values << QStringLiteral(":V%1").arg(c);
      }
      insert->SQL().Add(QStringLiteral("insert into %1 (%2) values (%3)")
                            .arg(table.Name, names.join(QStringLiteral(", ")), values.join(QStringLiteral(", "))));
      for (size_t c = 0; c < table.Columns.size(); ++c)
        insert->DeclareVariable(QStringLiteral("V%1").arg(c), table.Types[c]);
    }
    return *insert;
  };
  // Whether the copy went in; a row without room for its copy's key is refused at once.
  const auto insertCopy = [&](const TPending &pending) {
    const TTable &table = *pending.Table;
    TOracleQuery &insert = insertOf(table);
    for (size_t c = 0; c < table.Columns.size(); ++c) {
      const std::optional<QVariant> value = valueIn(tables, table, table.Rows[pending.Row], c, pending.Copy);
      if (!value)
        return false;
      insert.SetVariable(QStringLiteral("V%1").arg(c), *value);
    }
    try {
      insert.Execute();
    } catch (const EOracleError &) {
      return false;
    }
    return true;
  };

  std::vector<TPending> failed;
  for (TTable *table : order) {
    if (table->Rows.empty())
      continue;
    ++report.Tables;
    if (table->Copies > 0)
      ++report.Multiplied;
    for (int copy = 1; copy <= table->Copies; ++copy)
      for (size_t row = 0; row < table->Rows.size(); ++row) {
        if (insertCopy({table, row, copy}))
          ++report.RowsAdded;
        else
          failed.push_back({table, row, copy});
      }
  }
  // A row whose parent is in its own table, or later in a cycle, goes in once the parent has.
  for (size_t before = failed.size() + 1; !failed.empty() && failed.size() < before;) {
    before = failed.size();
    std::vector<TPending> again;
    for (const TPending &pending : failed) {
      if (insertCopy(pending))
        ++report.RowsAdded;
      else
        again.push_back(pending);
    }
    failed = std::move(again);
  }
  for (const TPending &pending : failed)
    ++refused[pending.Table->Name];
  for (const auto &[name, count] : refused) {
    report.Refused += count;
    report.RefusedIn << QStringLiteral("%1: %2").arg(name).arg(count);
  }
  session.Commit();
  return report;
}
