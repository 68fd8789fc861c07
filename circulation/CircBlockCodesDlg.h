// The Block Codes dialog: every patron block code with its description and whether the patron
// editor offers it. The library system's own codes (1 to 27) keep their codes and cannot be
// removed; the library adds, renames and removes its own. A removal is written at once and kept
// until Save or Cancel.
#pragma once

#include "circulation/BlockCode.h"
#include "platform/ui/EditLink.h"
#include "core/QuarnellForm.h"

class TMessageString;
class TStatusBar;
class TVirtualStringTree;

class TCircBlockCodesDlg : public TQuarnellForm {
  Q_OBJECT

public:
  explicit TCircBlockCodesDlg(QWidget *owner = nullptr);
  ~TCircBlockCodesDlg() override;

  TVirtualStringTree *const BlockCodeTree;
  TButton *const AddBtn;
  TButton *const RemoveBtn;
  TButton *const SaveBtn;
  TButton *const CancelBtn;
  TStatusBar *const StatusBar;
  TMessageString *const SystemDefinedBlockCode;
  TMessageString *const InvalidEntriesMessage;
  TMessageString *const BlockCodeTooLong;

  // Loads the definitions; the caption is the text of the node that opened the dialog.
  void SyncWithDb() override;
  const IBlockCodeDefinitionManagerPtr &Manager() const { return FManager; }

  // Appends an empty row and starts editing its code.
  void AddBtnClick();
  // Removes the selected rows of the library's own codes; the system's are left alone.
  void RemoveBtnClick();
  // Checks for duplicate and incomplete rows, writes every row and commits, then closes; a refused
  // or failed save keeps the dialog open.
  void SaveBtnClick();

private:
  void fillTree();
  void newCode(int index, const QString &text);
  // Focuses, selects and shows the row; opens the editor of the column when asked.
  void focusRow(int index, TColumnIndex editColumn = -1);

  IBlockCodeDefinitionManagerPtr FManager;
};
