// Small string helpers.
#pragma once

#include <QString>

namespace StrUtils {

// Every occurrence of Pattern replaced by NewText, searching case-sensitively from left to right in
// the part of S not yet searched; an empty Pattern leaves S unchanged.
QString ReplaceAll(const QString &s, const QString &pattern, const QString &newText);
// Count copies of Ch; empty for Count below 1.
QString RepeatChar(QChar ch, int count);

} // namespace StrUtils
