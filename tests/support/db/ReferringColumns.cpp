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
  static const QRegularExpression line(QStringLiteral(
      "^([A-Z0-9_$#]+)\\.([A-Z0-9_$#]+) +(?:(-)|(elsewhere)|([A-Z0-9_$#]+)\\.([A-Z0-9_$#]+))( +kept)?$"));
  int number = 0;
  for (const QString &text : QString::fromUtf8(file.readAll()).split(u'\n')) {
    ++number;
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || trimmed.startsWith(u'#'))
      continue;
    const QRegularExpressionMatch match = line.match(trimmed);
    if (!match.hasMatch() || (match.hasCaptured(3) && match.hasCaptured(7))) {
      columns.faults << QStringLiteral("%1: %2").arg(number).arg(trimmed);
      continue;
    }
    if (match.hasCaptured(3)) {
      columns.none << match.captured(1) + u'.' + match.captured(2);
      continue;
    }
    columns.referring.push_back(
        {match.captured(1), match.captured(2), match.captured(5), match.captured(6), match.hasCaptured(7)});
  }
  return columns;
}

} // namespace

const TReferringColumns &ReferringColumns()
{
  static const TReferringColumns columns = read();
  return columns;
}

} // namespace testsupport
