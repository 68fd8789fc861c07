// The group of controls of the view editor that lists the rows of a page (tag labels or columns):
// the list, its move buttons, the name edit and "New" and "Delete". What the rows are in the view
// is the page's: the group calls it back.
#pragma once

#include "marc/MoveListBox.h"

#include <QObject>
#include <QString>
#include <functional>

class QLineEdit;
class TButton;
class TMARCViewEditForm;

struct TRowListControls {
  TMoveListBox *List;
  TButton *UpButton, *DownButton;
  QLineEdit *NameEdit;
  TButton *NewButton, *DeleteButton;
};

// What the view does with the rows, and what the page does after.
struct TRowListActions {
  // The name of a new row and the question asked before a delete.
  QString NewName, DeleteQuestion;
  // The view adds a row named NewName in every language.
  std::function<void()> Add;
  std::function<void(int row)> Delete;
  std::function<void(int from, int to)> Move;
  // The name of the row in the current language.
  std::function<void(int row, const QByteArray &name)> Rename;
  // Shows the selected row's details, or clears them when no row is selected.
  std::function<void()> Show, Clear;
  // Runs after a delete has been shown.
  std::function<void()> Deleted = [] {};
};

class TRowListGroup : public QObject {
public:
  // Showing is the page's flag: while it is set the list's selection shows nothing.
  TRowListGroup(TMARCViewEditForm &editor, const TRowListControls &controls, TRowListActions actions,
                const bool &showing);

  void UpdateMoveButtons();
  // The selected row's name shown, enabled with "Delete"; the move buttons and the Edit menu follow.
  void ShowRow();
  // No row shown: the name emptied and disabled with "Delete"; the move buttons follow.
  void ClearRow();

private:
  int Row() const;
  // What a change of the selection shows; while an entry is invalid the details stay as they are.
  void ShowSelected();
  void MoveRow(int from, int to);
  void NewRow();
  void DeleteRow();
  void NameChange(const QString &text);
  void SelectNeighbour(int step);

  TMARCViewEditForm &FEditor;
  TRowListControls FControls;
  TRowListActions FActions;
  const bool &FPageShowing;
  // The group moves or removes an item: the selection it changes shows nothing.
  bool FChanging = false;
};
