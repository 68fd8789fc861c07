// The texts the folder's tag-rule dialogs share.
#pragma once

#include <QString>

inline const QString NoIndicatorOrSubfieldText =
    QStringLiteral("There is at least one tag that has no indicator or subfield.");

// A tag as MARC writes it: three digits, with its leading zeros ("035"); a number outside 0 to 999
// as it is.
inline QString TagText(int tag)
{
  return tag >= 0 && tag <= 999 ? QStringLiteral("%1").arg(tag, 3, 10, QLatin1Char('0'))
                                : QString::number(tag);
}
