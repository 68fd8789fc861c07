// Reason for Deletion: the eight lists of reasons of the Wyn edition, one page each. Additions and
// edits wait for Save; a deletion is committed at once.
#pragma once

#include "core/QuarnellForm.h"
#include "global/DeleteReasonManager.h"

#include <array>

class QTabWidget;
class TButton;
class TListPane;
class TMessageString;
class TVirtualStringTree;

class TDeleteReasonsForm : public TQuarnellForm {
  Q_OBJECT

public:
  explicit TDeleteReasonsForm(QWidget *owner = nullptr);
  ~TDeleteReasonsForm() override;

  // Fills the first page.
  void SyncWithDb() override;

  // The list and the tree of the reason type's page.
  TListPane *Page(int reasonType) const { return FPages[size_t(reasonType)]; }
  TVirtualStringTree *Tree(int reasonType) const;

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
  // Reads the page's reasons the first time it is shown.
  void FillPage(int reasonType);
  // Trims the text; a text over the column's length is cut after a warning.
  void StoreText(int reasonType, TListRow &reason, int column, QString text);
  // Deletes the selected reason of the active page and commits; a reason whose row cannot be
  // deleted stays, with the reason shown.
  void DeleteButtonClick();
  // Checks the reasons of the pages filled so far, then saves and commits; the dialog closes on
  // success and stays open with the user's edits otherwise.
  void SaveButtonClick();
  // The first reason of a filled page with a blank code or description is refused: its row is
  // selected on its page.
  bool CheckReasons();

  std::array<TListPane *, DeleteReasonTypeCount> FPages{};
  std::array<bool, DeleteReasonTypeCount> FFilled{};
};
