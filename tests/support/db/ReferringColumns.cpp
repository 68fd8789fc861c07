/*
 * Parses schema/referring-columns.txt into columns that refer to a record, jobs that name one and
 * columns that hold none. Unreadable lines are gathered as faults while reading goes on, so the
 * lists may be incomplete when faults is not empty.
 */
#include "tests/support/db/ReferringColumns.h"

#include "tests/support/TestSupport.h"

#include <QFile>
#include <QRegularExpression>

namespace testsupport {

namespace {

TReferringColumns read()
{
  TReferringColumns columns;
  QFile file(sourceFolder() + QStringLiteral("/schema/referring-columns.txt"));
  if (!file.open(QIODevice::ReadOnly)) {
    columns.faults << QStringLiteral("schema/referring-columns.txt cannot be read");
    return columns;
  }
  static const QRegularExpression line(
      QStringLiteral("^([A-Z0-9_$#]+)\\.([A-Z0-9_$#]+) +(?:(-)|(elsewhere)|([A-Z0-9_$#]+)\\.([A-Z0-9_$#]+))( "
                     "+kept| +goes)?$"));
  // The arguments must contain %1, or naming() would have nothing to replace.
  static const QRegularExpression job(
      QStringLiteral("^job +\"([^\"]+)\" +\"([^\"]*%1[^\"]*)\" +([A-Z0-9_$#]+)\\.([A-Z0-9_$#]+)$"));
  int number = 0;
  for (const QString &text : QString::fromUtf8(file.readAll()).split(u'\n')) {
    // Blank and comment lines count too, so a fault's number is its line in the file.
    ++number;
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || trimmed.startsWith(u'#'))
      continue;
    if (const QRegularExpressionMatch named = job.match(trimmed); named.hasMatch()) {
      columns.jobs.push_back({named.captured(1), named.captured(2), named.captured(3), named.captured(4)});
      continue;
    }
    const QRegularExpressionMatch match = line.match(trimmed);
    // A column marked "-" has no parent row, so kept or goes after it is a fault.
    if (!match.hasMatch() || (match.hasCaptured(3) && match.hasCaptured(7))) {
      columns.faults << QStringLiteral("%1: %2").arg(number).arg(trimmed);
      continue;
    }
    if (match.hasCaptured(3)) {
      columns.none << match.captured(1) + u'.' + match.captured(2);
      continue;
    }
    // For "elsewhere" captures 5 and 6 are unset, which leaves both parent fields empty.
    columns.referring.push_back({match.captured(1), match.captured(2), match.captured(5), match.captured(6),
                                 match.captured(7).trimmed() == QLatin1String("kept"),
                                 match.captured(7).trimmed() == QLatin1String("goes")});
  }
  return columns;
}

} // namespace

const TReferringColumns &ReferringColumns()
{
  // A failed read is kept as well: later calls return the same fault.
  static const TReferringColumns columns = read();
  return columns;
}

} // namespace testsupport
