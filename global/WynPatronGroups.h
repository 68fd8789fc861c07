// Participant Groups: the named groups of the Wyn edition. Additions and renames wait for Save;
// a deletion is written at once and committed by Save, or undone by Cancel.
#pragma once

#include "core/QuarnellForm.h"
#include "global/WynPatronGroupsManager.h"

class TButton;
class TListPane;
class TMessageString;
class TVirtualStringTree;

class TWynPatronGroupsForm : public TQuarnellForm {
  Q_OBJECT

public:
  explicit TWynPatronGroupsForm(QWidget *owner = nullptr);
  ~TWynPatronGroupsForm() override;

  // Loads the groups and shows them.
  void SyncWithDb() override;

  TListPane *const Groups;
  TVirtualStringTree *const GroupsTree;
  TButton *const AddButton;
  TButton *const DeleteButton;
  TButton *const SaveButton;
  TButton *const CancelButton;
  TMessageString *const GroupNameLength;

private:
  // Keeps the first 80 characters of a long name, after a warning.
  void StoreName(TListRow &group, const QString &text);
  // A group in use stays, and says so.
  bool CanDelete(int row);
  // Refuses a name another stored group has; else saves and commits, with the deletions. A
  // failure undoes everything, the deleted groups come back, and the dialog stays open.
  void SaveButtonClick();

  std::shared_ptr<TWynPatronGroupsManager> Manager;
};
