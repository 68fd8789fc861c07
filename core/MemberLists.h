// The two lists of a dialog that picks the members of a group: the members on the left, the
// entries still available on the right, and the buttons between them that move the selected
// entries across. Each line of a box shows the entry of its list at the same position.
#pragma once

#include "foundation/StdContainers.h"

#include <functional>

class QGridLayout;
class QListWidget;
class QWidget;

// Moves the entries of the selected lines of `fromBox` from `from` to the end of `to`, keeping
// their order.
void MoveSelectedEntries(QListWidget *fromBox, const IListPtr &from, const IListPtr &to);
// The lists side by side under their labels, the add button above the remove button between them.
QGridLayout *MemberListsLayout(QWidget *membersLabel, QListWidget *members, QWidget *availableLabel,
                               QListWidget *available, QWidget *addButton, QWidget *removeButton);
// Ctrl+Left in the available box runs `add`, Ctrl+Right in the member box runs `remove`; Ctrl+Up
// and Ctrl+Down in the member box are swallowed, as the members' order is not the user's.
void OnMemberKeys(QListWidget *available, QListWidget *members, std::function<void()> add,
                  std::function<void()> remove);
