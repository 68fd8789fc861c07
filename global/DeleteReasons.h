// Reason for Deletion: the eight lists of reasons of the Wyn edition, one page each. Additions and
// edits wait for Save; a deletion is committed at once.
#pragma once

#include "global/DeleteReasonManager.h"
#include "platform/ui/VirtualTree.h"
#include "core/QuarnellForm.h"

#include <array>

class QTabWidget;
class TButton;
class TMessageString;

class TDeleteReasonsForm : public TQuarnellForm {
  Q_OBJECT

public:
  explicit TDeleteReasonsForm(QWidget *owner = nullptr);
  ~TDeleteReasonsForm() override;

  // Loads the reasons and fills the first page.
  void SyncWithDb() override;

  // The tree of the reason type's page.
  TVirtualStringTree *Tree(int reasonType) const { return FTrees[size_t(reasonType)]; }
  const IDeleteReasonManagerPtr &GetManager() const { return Manager; }

  QTabWidget *const DeleteReasonPageControl;
  TButton *const AddButton;
  TButton *const DeleteButton;
  TButton *const SaveButton;
  TButton *const CancelButton;
  TMessageString *const CodeLength;
  TMessageString *const DescriptionLength;
  TMessageString *const BlankCode;
  TMessageString *const BlankDescription;

private:
  int ActiveType() const;
  // Gives the page's tree one row per reason of its type.
  void FillPage(int reasonType);
  void DeleteReasonPageControlChange();
  void DeleteReasonTreeClick(TVirtualStringTree *tree);
  void DeleteReasonTreeNewText(TVirtualStringTree *tree, PVirtualNode node, TColumnIndex column,
                               QString text);
  void AddButtonClick();
  // Deletes the selected reason of the active page and commits; a reason whose row cannot be
  // deleted stays, with the reason shown.
  void DeleteButtonClick();
  // Checks the reasons of the pages filled so far, then saves and commits; the dialog closes on
  // success and stays open with the user's edits otherwise.
  void SaveButtonClick();
  // The first reason of a filled page with a blank code or description is refused: its row is
  // selected on its page.
  bool CheckReasons();
  void SelectRow(int reasonType, int index);

  std::array<TVirtualStringTree *, DeleteReasonTypeCount> FTrees{};
  std::array<bool, DeleteReasonTypeCount> FFilled{};
  IDeleteReasonManagerPtr Manager;
};
