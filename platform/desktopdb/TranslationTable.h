// The translation tables of the interface (the original's desktop-database tables, kept here in
// an SQLite file): one table read through its own read-only connection, found by form, component
// and property.
#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace desktopdb {

class TTranslationTable {
public:
  using TRow = std::vector<QString>;

  ~TTranslationTable();

  // Null when the file cannot be opened or the table lacks one of the key columns
  // (Form_Name, Component_Name, Property_Name, Native, Index_No). The name is one of the fixed
  // table names, never outside text.
  static std::unique_ptr<TTranslationTable> Open(const QString &path, const QString &name);

  // The column of that name (ignoring case, as SQLite does), -1 for none.
  int Column(const QString &name) const;
  // Reads every row of one owner (form) at once, for the lookups that follow.
  void SetRange(const QString &ownerKey);
  // The first row of the three keys; false when there is none or the file cannot be read.
  bool Find(const QString &owner, const QString &component, const QString &property, TRow &found);

private:
  TTranslationTable() = default;
  static void bind(sqlite3_stmt *statement, int index, const QString &value);
  TRow row(sqlite3_stmt *statement) const;

  sqlite3 *FDb = nullptr;
  sqlite3_stmt *FFind = nullptr;
  sqlite3_stmt *FRange = nullptr;
  QStringList FColumns;
  int FComponent = -1;
  int FProperty = -1;
  QString FRangeKey;
  std::vector<TRow> FRangeRows;
};

} // namespace desktopdb
