// The kinds of client view of the view editor: the view id, the letters of the kind, the
// description and the help context of the view's editor page.
#pragma once

#include <QString>
#include <vector>

struct TViewTypeInfo {
  int ViewId;
  QString Kind;
  QString Description;
  int HelpContext;
};

// The 45 view types in the editor's order.
const std::vector<TViewTypeInfo> &ViewTypeInfos();
