// The texts the folder's tag-rule dialogs share.
#pragma once

#include <QString>

inline const QString NoIndicatorOrSubfieldText =
    QStringLiteral("There is at least one tag that has no indicator or subfield.");
