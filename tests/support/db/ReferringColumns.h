#pragma once
// The inventory of the columns that hold a record's id or code, schema/referring-columns.txt.
#include <QString>
#include <QStringList>
#include <vector>

namespace testsupport {

struct TReferringColumn {
  QString table;
  QString column;
  // The record's table and column; both empty for a record of the library system's other programs.
  QString parentTable;
  QString parentColumn;
  // The row keeps the id after the record goes.
  bool kept = false;
  QString name() const { return table + u'.' + column; }
};

struct TReferringColumns {
  std::vector<TReferringColumn> referring;
  // TABLE.COLUMN of the columns that hold no record's id or code.
  QStringList none;
  // The lines that could not be read, with their number.
  QStringList faults;
};

// Read once from the source folder.
const TReferringColumns &ReferringColumns();

} // namespace testsupport
