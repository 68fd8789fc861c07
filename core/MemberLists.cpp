/*
 * Moves the selected entries between two lists, and lays out and wires the keys of the boxes that
 * show them. Entries are found by line number, so a box and its list must agree in order when a
 * move starts. A move changes only the lists; refilling the boxes is left to the caller.
 */
#include "core/MemberLists.h"

#include "platform/ui/DialogChrome.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QVBoxLayout>
#include <vector>

std::vector<int> SelectedLines(const QListWidget *box)
{
  std::vector<int> lines;
  for (int line = 0; line < box->count(); ++line)
    if (box->item(line)->isSelected())
      lines.push_back(line);
  return lines;
}

void MoveSelectedEntries(QListWidget *fromBox, const IListPtr &from, const IListPtr &to)
{
  std::vector<IInterfacePtr> moving;
  for (const int line : SelectedLines(fromBox))
    moving.push_back(from->IteratorAt(line)->GetItem());
  for (const IInterfacePtr &entry : moving) {
    from->Remove(entry);
    to->Add(entry);
  }
}

QGridLayout *MemberListsLayout(QWidget *membersLabel, QListWidget *members, QWidget *availableLabel,
                               QListWidget *available, QWidget *addButton, QWidget *removeButton,
                               std::initializer_list<QWidget *> moreButtons)
{
  auto *moves = new QVBoxLayout;
  moves->addStretch(1);
  moves->addWidget(addButton);
  moves->addWidget(removeButton);
  for (QWidget *button : moreButtons)
    moves->addWidget(button);
  moves->addStretch(1);
  auto *lists = new QGridLayout;
  lists->addWidget(membersLabel, 0, 0);
  lists->addWidget(availableLabel, 0, 2);
  lists->addWidget(members, 1, 0);
  lists->addLayout(moves, 1, 1);
  lists->addWidget(available, 1, 2);
  return lists;
}

void OnMemberKeys(QListWidget *available, QListWidget *members, std::function<void()> add,
                  std::function<void()> remove, std::function<void(int step)> move)
{
  ui::OnKeys(available, {Qt::CTRL | Qt::Key_Left}, [add = std::move(add)](QKeyEvent *) {
    add();
    return true;
  });
  ui::OnKeys(members, {Qt::CTRL | Qt::Key_Right, Qt::CTRL | Qt::Key_Up, Qt::CTRL | Qt::Key_Down},
             [remove = std::move(remove), move = std::move(move)](QKeyEvent *key) {
               if (key->key() == Qt::Key_Right) {
                 remove();
                 return true;
               }
               // Only Up and Down get here, so whatever is not Up counts as Down; another key
               // registered above needs its own branch.
               if (move)
                 move(key->key() == Qt::Key_Up ? -1 : 1);
               return true;
             });
}
