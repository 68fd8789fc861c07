// The global postal codes in a grid sorted by a clicked column: edits and additions are written
// together by Save, deletions at once.
#pragma once

#include "core/QuarnellForm.h"
#include "global/PostalCode.h"

#include <vector>

class TButton;
class TVirtualStringTree;

class TPostalCodeForm : public TQuarnellForm {
  Q_OBJECT

public:
  explicit TPostalCodeForm(QWidget *owner = nullptr);

  // Reads the postal codes in code order.
  void SyncWithDb() override;

  // A header click: the column again turns the order round, another column sorts ascending. The
  // rows are read again; postal codes edited and not yet saved keep showing their edits.
  void SortBy(int column);
  // Deletes the selected rows' postal codes at once; a failed delete keeps them in the grid.
  void DeleteSelected();
  // Writes the postal codes edited since the dialog opened and closes; a failure keeps the dialog
  // open with the edits.
  void SaveActionExecute();

  int SortColumn() const { return FSortColumn; }
  bool Descending() const { return FDescending; }
  int Count() const { return PostalCodes->RowCount(); }
  // The postal codes added or edited since the dialog opened (an added one once a cell of it took
  // a new text).
  std::vector<TListRow> Changed() const;

  TListPane *const PostalCodes;
  TVirtualStringTree *const PostalCodeTree;
  TButton *const SaveButton;
  TButton *const AddButton;
  TButton *const DeleteButton;

private:
  void DeleteActionUpdate();

  std::shared_ptr<TPostalCodeManager> Manager;
  int FSortColumn = 0;
  bool FDescending = false;
};
