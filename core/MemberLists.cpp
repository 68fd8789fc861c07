#include "core/MemberLists.h"

#include "platform/ui/DialogChrome.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QVBoxLayout>
#include <vector>

void MoveSelectedEntries(QListWidget *fromBox, const IListPtr &from, const IListPtr &to)
{
  std::vector<IInterfacePtr> moving;
  for (int line = 0; line < fromBox->count(); ++line)
    if (fromBox->item(line)->isSelected())
      moving.push_back(from->IteratorAt(line)->GetItem());
  for (const IInterfacePtr &entry : moving) {
    from->Remove(entry);
    to->Add(entry);
  }
}

QGridLayout *MemberListsLayout(QWidget *membersLabel, QListWidget *members, QWidget *availableLabel,
                               QListWidget *available, QWidget *addButton, QWidget *removeButton)
{
  auto *moves = new QVBoxLayout;
  moves->addStretch(1);
  moves->addWidget(addButton);
  moves->addWidget(removeButton);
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
                  std::function<void()> remove)
{
  ui::OnKeyPress(available, [add = std::move(add)](QKeyEvent *key) {
    if (!(key->modifiers() & Qt::ControlModifier) || key->key() != Qt::Key_Left)
      return false;
    add();
    return true;
  });
  ui::OnKeyPress(members, [remove = std::move(remove)](QKeyEvent *key) {
    if (!(key->modifiers() & Qt::ControlModifier))
      return false;
    if (key->key() == Qt::Key_Right) {
      remove();
      return true;
    }
    return key->key() == Qt::Key_Up || key->key() == Qt::Key_Down;
  });
}
