// The "Item Class Definitions" dialog: the item classes of the institution whose node opened it,
// in a grid of code, name, class type, media type and the cannot-delete flag.
#pragma once

#include "circulation/ItemClass.h"
#include "circulation/ItemClassRecord.h"
#include "core/QuarnellForm.h"
#include "core/RowsRead.h"

#include <memory>
#include <utility>
#include <vector>

class TStatusBar;
class TVirtualStringTree;

class TCircItemClassDefDlg : public TQuarnellForm {
  Q_OBJECT

public:
  explicit TCircItemClassDefDlg(QWidget *owner = nullptr);
  ~TCircItemClassDefDlg() override;

  TVirtualStringTree *ItemClassTree;
  TButton *AddBtn;
  TButton *DeleteBtn;
  TButton *SaveBtn;
  TButton *CancelBtn;
  TStatusBar *StatusBar;

  // Loads the item classes of the institution of the node (its id).
  void SyncWithDb() override;
  TItemClassRecordManager *Manager() const { return FManager.get(); }

  // Appends a new entry and starts editing its code.
  void AddBtnClick();
  // Deletes the first selected entry: its stored row at once (committed with the next Save).
  void DeleteBtnClick();
  // Checks for duplicates, writes every entry and commits, then closes; a refused or failed save
  // keeps the dialog open with the entries.
  void SaveBtnClick();

private:
  void fillGrid();
  // The rows deleted since the last commit come back into the list (their deletes were undone).
  void restoreDeleted();

  std::unique_ptr<TItemClassRecordManager> FManager;
  TItemClassList FClassTypes;
  TItemClassMediaList FMediaTypes;
  // Entries whose stored rows were deleted but not committed yet, with their former positions.
  std::vector<std::pair<int, TItemClassDbRecord>> FDeleted;
  // The institution's item classes as read: the save writes every entry back.
  TRowsRead *const FRowsRead = new TRowsRead(this);
};
