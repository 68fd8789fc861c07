#include "platform/desktopdb/TranslationTable.h"

#include <QFileInfo>
#include <sqlite3.h>

namespace desktopdb {

namespace {

QString columnText(sqlite3_stmt *statement, int column)
{
  const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, column));
  return text ? QString::fromUtf8(text, sqlite3_column_bytes(statement, column)) : QString();
}

} // namespace

TTranslationTable::~TTranslationTable()
{
  sqlite3_finalize(FFind);
  sqlite3_finalize(FRange);
  sqlite3_close(FDb);
}

std::unique_ptr<TTranslationTable> TTranslationTable::Open(const QString &path, const QString &name)
{
  if (path.isEmpty() || !QFileInfo(path).isFile())
    return nullptr;
  std::unique_ptr<TTranslationTable> table(new TTranslationTable);
  if (sqlite3_open_v2(path.toUtf8().constData(), &table->FDb, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
    return nullptr;
  sqlite3_busy_timeout(table->FDb, 2000);
  // The table name is one of the two fixed names, never outside text.
  sqlite3_stmt *info = nullptr;
  if (sqlite3_prepare_v2(table->FDb, ("PRAGMA table_info(\"" + name + "\")").toUtf8().constData(), -1, &info,
                         nullptr) != SQLITE_OK) {
    sqlite3_finalize(info);
    return nullptr;
  }
  while (sqlite3_step(info) == SQLITE_ROW)
    table->FColumns.append(columnText(info, 1));
  sqlite3_finalize(info);
  for (const char *required : {"Form_Name", "Component_Name", "Property_Name", "Native", "Index_No"})
    if (table->Column(QLatin1String(required)) < 0)
      return nullptr;

  const QString select = "SELECT * FROM \"" + name + "\" WHERE Form_Name = ?1 COLLATE NOCASE";
  const QByteArray find = (select + " AND Component_Name = ?2 COLLATE NOCASE AND Property_Name = ?3 "
                                    "COLLATE NOCASE ORDER BY rowid LIMIT 1")
                              .toUtf8();
  const QByteArray range = (select + " ORDER BY rowid").toUtf8();
  if (sqlite3_prepare_v2(table->FDb, find.constData(), -1, &table->FFind, nullptr) != SQLITE_OK ||
      sqlite3_prepare_v2(table->FDb, range.constData(), -1, &table->FRange, nullptr) != SQLITE_OK)
    return nullptr;
  table->FComponent = table->Column(QStringLiteral("Component_Name"));
  table->FProperty = table->Column(QStringLiteral("Property_Name"));
  return table;
}

int TTranslationTable::Column(const QString &name) const
{
  for (int i = 0; i < FColumns.size(); ++i)
    if (FColumns[i].compare(name, Qt::CaseInsensitive) == 0)
      return i;
  return -1;
}

void TTranslationTable::SetRange(const QString &ownerKey)
{
  FRangeRows.clear();
  FRangeKey = ownerKey;
  if (ownerKey.isEmpty())
    return;
  bind(FRange, 1, ownerKey);
  while (sqlite3_step(FRange) == SQLITE_ROW)
    FRangeRows.push_back(row(FRange));
  sqlite3_reset(FRange);
}

bool TTranslationTable::Find(const QString &owner, const QString &component, const QString &property,
                             TRow &found)
{
  if (!FRangeKey.isEmpty() && FRangeKey.compare(owner, Qt::CaseInsensitive) == 0) {
    for (const TRow &candidate : FRangeRows) {
      if (candidate[FComponent].compare(component, Qt::CaseInsensitive) == 0 &&
          candidate[FProperty].compare(property, Qt::CaseInsensitive) == 0) {
        found = candidate;
        return true;
      }
    }
    return false;
  }
  bind(FFind, 1, owner);
  bind(FFind, 2, component);
  bind(FFind, 3, property);
  const bool hit = sqlite3_step(FFind) == SQLITE_ROW;
  if (hit)
    found = row(FFind);
  sqlite3_reset(FFind);
  return hit;
}

void TTranslationTable::bind(sqlite3_stmt *statement, int index, const QString &value)
{
  const QByteArray utf8 = value.toUtf8();
  sqlite3_bind_text(statement, index, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
}

TTranslationTable::TRow TTranslationTable::row(sqlite3_stmt *statement) const
{
  TRow values;
  const int count = std::min<int>(sqlite3_column_count(statement), static_cast<int>(FColumns.size()));
  for (int i = 0; i < count; ++i)
    values.push_back(columnText(statement, i));
  values.resize(FColumns.size());
  return values;
}

} // namespace desktopdb
