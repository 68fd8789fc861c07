// "Patron Type Priority": the current institution's ordered list of other institutions' patron
// types whose requests it serves first, and its default patron type. Save writes the list and the
// default as one unit; a failure is told and the dialog stays open with the user's lists.
#pragma once

#include "core/QuarnellForm.h"
#include "core/RowsRead.h"
#include "patrons/PatronRequestPriority.h"

#include <vector>

class QComboBox;
class QListWidget;
class TStatusBar;

class TCircPatronTypePriorityForm : public TQuarnellForm {
  Q_OBJECT

public:
  explicit TCircPatronTypePriorityForm(QWidget *owner = nullptr);

  void SyncWithDb() override;

  QComboBox *const DefaultTypeCombo;
  QListWidget *const PatronTypeListBox;
  QListWidget *const AvailableTypesListBox;
  TButton *const AddTypesBtn;
  TButton *const RemoveTypesBtn;
  TButton *const PatronTypeUpBtn;
  TButton *const PatronTypeDownBtn;
  TButton *const SaveButton;
  TButton *const CancelButton;
  TStatusBar *const StatusBar;

private:
  using TPriorities = std::vector<TPatronRequestPriority>;

  // The selected lines of `from`, top to bottom, to the end of `to`.
  void MoveSelected(QListWidget *box, TPriorities &from, TPriorities &to);
  // The focused priority line one place up (-1) or down (1).
  void MoveFocused(int step);
  void FillLists();
  void SaveButtonClick();

  TPriorities FPriorities;
  TPriorities FAvailable;
  TRowsRead *const FRowsRead = new TRowsRead(this);
  std::vector<TPatronDefaultTypes> FDefaults;
};
