// The two lists of a dialog that picks the members of a group: the members on the left, the
// entries still available on the right, and the buttons between them that move the selected
// entries across. Each line of a box shows the entry of its list at the same position.
#pragma once

#include "foundation/StdContainers.h"

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <vector>

class QGridLayout;
class QListWidget;
class QWidget;

// The selected lines of the box, top to bottom.
std::vector<int> SelectedLines(const QListWidget *box);
// Moves the entries of the selected lines of `fromBox` from `from` to the end of `to`, keeping
// their order.
void MoveSelectedEntries(QListWidget *fromBox, const IListPtr &from, const IListPtr &to);
template <class T> void MoveSelectedEntries(const QListWidget *fromBox, std::vector<T> &from, std::vector<T> &to)
{
  const std::vector<int> lines = SelectedLines(fromBox);
  std::vector<T> kept;
  for (std::size_t entry = 0; entry < from.size(); ++entry)
    (std::find(lines.begin(), lines.end(), int(entry)) != lines.end() ? to : kept).push_back(std::move(from[entry]));
  from = std::move(kept);
}
// The lists side by side under their labels, the add button above the remove button between them,
// and any more buttons below those.
QGridLayout *MemberListsLayout(QWidget *membersLabel, QListWidget *members, QWidget *availableLabel,
                               QListWidget *available, QWidget *addButton, QWidget *removeButton,
                               std::initializer_list<QWidget *> moreButtons = {});
// Ctrl+Left in the available box runs `add`, Ctrl+Right in the member box runs `remove`. Ctrl+Up
// and Ctrl+Down in the member box run `move` with -1 and 1 where the members' order is the user's,
// and are swallowed where it is not.
void OnMemberKeys(QListWidget *available, QListWidget *members, std::function<void()> add,
                  std::function<void()> remove, std::function<void(int step)> move = {});
