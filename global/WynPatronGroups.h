// Participant Groups: the named groups of the Wyn edition. Additions and renames wait for Save;
// a deletion is written at once and committed by Save, or undone by Cancel.
#pragma once

#include "global/WynPatronGroupsManager.h"
#include "platform/ui/VirtualTree.h"
#include "core/QuarnellForm.h"

class TButton;
class TMessageString;

class TWynPatronGroupsForm : public TQuarnellForm {
  Q_OBJECT

public:
  explicit TWynPatronGroupsForm(QWidget *owner = nullptr);
  ~TWynPatronGroupsForm() override;

  // Loads the groups and shows them.
  void SyncWithDb() override;

  const IWynPatronGroupsManagerPtr &GetManager() const { return Manager; }

  TVirtualStringTree *const GroupsTree;
  TButton *const AddButton;
  TButton *const DeleteButton;
  TButton *const SaveButton;
  TButton *const CancelButton;
  TMessageString *const GroupNameLength;

private:
  void FillTree();
  void GroupsTreeNewText(PVirtualNode node, const QString &text);
  void AddButtonClick();
  // Deletes the selected group unless it is in use (then says so and keeps it).
  void DeleteButtonClick();
  // Refuses a name another stored group has; else saves and commits, with the deletions. A
  // failure undoes everything, the deleted groups come back, and the dialog stays open.
  void SaveButtonClick();
  void SaveFailedWithDeletions(const std::exception &error);

  IWynPatronGroupsManagerPtr Manager;
};
