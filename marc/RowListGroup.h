// The group of controls of the view editor that lists the rows of a page (tag labels or columns):
// the list, its move buttons, the name edit and "New" and "Delete". The rows are the view's rows
// of a family; what the page shows of a row is the page's: the group calls it back.
#pragma once

#include "marc/MARCView.h"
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

// The rows' texts, and what the page does when the selection changes.
struct TRowListActions {
  // The name of a new row (in every language) and the question asked before a delete.
  QString NewName, DeleteQuestion;
  // Shows the selected row's details, or clears them when no row is selected.
  std::function<void()> Show, Clear;
  // Runs after a delete has been shown.
  std::function<void()> Deleted = [] {};
};

class TRowListGroup : public QObject {
public:
  // Showing is the page's flag: while it is set the list's selection shows nothing.
  TRowListGroup(TMARCViewEditForm &editor, const TRowListControls &controls, TMARCView::TRowFamily family,
                TRowListActions actions, const bool &showing);

  // The rows' names of the current format and language (and variant), none selected; nothing is
  // shown of them.
  void Fill();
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
  TMARCView &View() const;
  void NewRow();
  void DeleteRow();
  void NameChange(const QString &text);
  void SelectNeighbour(int step);

  TMARCViewEditForm &FEditor;
  TRowListControls FControls;
  const TMARCView::TRowFamily FFamily;
  TRowListActions FActions;
  const bool &FPageShowing;
  // The group moves or removes an item: the selection it changes shows nothing.
  bool FChanging = false;
};
