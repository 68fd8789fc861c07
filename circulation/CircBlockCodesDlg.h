// The Block Codes dialog: every patron block code with its description and whether the patron
// editor offers it. The library system's own codes (1 to 27) keep their codes and cannot be
// removed; the library adds, renames and removes its own. A removal is written at once and kept
// until Save or Cancel.
#pragma once

#include "circulation/BlockCode.h"
#include "core/QuarnellForm.h"
#include "platform/ui/EditLink.h"

class TButton;
class TListPane;
class TMessageString;
class TStatusBar;
class TVirtualStringTree;

class TCircBlockCodesDlg : public TQuarnellForm {
  Q_OBJECT

public:
  explicit TCircBlockCodesDlg(QWidget *owner = nullptr);
  ~TCircBlockCodesDlg() override;

  TListPane *const BlockCodes;
  TVirtualStringTree *const BlockCodeTree;
  TButton *const AddBtn;
  TButton *const RemoveBtn;
  TButton *const SaveBtn;
  TButton *const CancelBtn;
  TStatusBar *const StatusBar;
  TMessageString *const SystemDefinedBlockCode;
  TMessageString *const InvalidEntriesMessage;

  // Loads the definitions; the caption is the text of the node that opened the dialog.
  void SyncWithDb() override;

  // Removes the selected rows of the library's own codes; the system's are left alone. A removal
  // that fails undoes the removals not saved yet: their rows come back.
  void RemoveBtnClick();
  // Checks for duplicate and incomplete rows, writes every row and commits, then closes; a refused
  // or failed save keeps the dialog open.
  void SaveBtnClick();

private:
  // A numeric code must be above the system's; the cell holds two characters at most.
  void newCode(TListRow &row, const QString &text);
  bool isUserDefined(const TListRow &row) const;
};
