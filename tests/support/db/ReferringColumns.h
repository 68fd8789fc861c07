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
  // The row keeps the id after the record goes: the record's delete goes through and leaves the
  // row as it was.
  bool kept = false;
  // The program deletes the row with the record, in the record's delete's unit, without a key.
  bool goes = false;
  QString name() const { return table + u'.' + column; }
};

// A job of the schedule whose arguments name a record: JOB_SCHEDULE rows of the command whose
// COMMAND_ARGUMENTS are `arguments` with %1 the record's value.
struct TReferringJob {
  QString command;
  QString arguments;
  QString parentTable;
  QString parentColumn;
  QString describe() const { return QStringLiteral("job \"%1\" \"%2\"").arg(command, arguments); }
  // The arguments naming the record by its value.
  QString naming(const QString &value) const
  {
    return QString(arguments).replace(QStringLiteral("%1"), value);
  }
};

struct TReferringColumns {
  std::vector<TReferringColumn> referring;
  std::vector<TReferringJob> jobs;
  // TABLE.COLUMN of the columns that hold no record's id or code.
  QStringList none;
  // The lines that could not be read, with their number.
  QStringList faults;
};

// Read once from the source folder.
const TReferringColumns &ReferringColumns();

} // namespace testsupport
