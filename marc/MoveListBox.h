// A list whose items the user reorders, and what the view editor's lists do after a move or a
// delete.
#pragma once

#include <QListWidget>
#include <functional>

// A list whose items the user reorders with move buttons or by dragging within the list. Hovering
// a drag over the first shown row scrolls up a row, over the eighth down a row.
class TMoveListBox : public QListWidget {
  Q_OBJECT

public:
  explicit TMoveListBox(QWidget *parent = nullptr);
  // Moves the item in the list and in the view, and keeps it selected.
  std::function<void(int from, int to)> OnMove;

protected:
  void dragEnterEvent(QDragEnterEvent *event) override;
  void dragMoveEvent(QDragMoveEvent *event) override;
  void dropEvent(QDropEvent *event) override;
};

namespace marc {

// The item moves and stays selected.
void MoveItem(QListWidget *list, int from, int to);
// After a delete: the item at the same position, else the new last one, else none.
void SelectAfterDelete(QListWidget *list, int position);

} // namespace marc
