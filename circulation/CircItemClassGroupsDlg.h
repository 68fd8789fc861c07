// The dialog that adds an item class group to an institution or modifies one: its name and the
// item classes that belong to it, chosen from those of the institution that are in no group.
#pragma once

#include "circulation/ItemClassGroup.h"
#include "core/QuarnellForm.h"
#include "core/RowsRead.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

class TMessageString;
class TStatusBar;

class TCircItemClassGroupsDlg : public TQuarnellForm {
  Q_OBJECT

public:
  explicit TCircItemClassGroupsDlg(QWidget *owner = nullptr);

  QLabel *GroupNameLabel;
  QLineEdit *GroupNameEdit;
  QLabel *MemberItemClassesLabel;
  QListWidget *MemberItemClassesListBox;
  QLabel *AvailableItemClassesLabel;
  QListWidget *AvailableItemClassesListBox;
  TButton *AddItemClassBtn;
  TButton *RemoveItemClassBtn;
  TButton *SaveBtn;
  TButton *CancelBtn;
  TStatusBar *StatusBar;

  TMessageString *AddItemClassGroupCaption;
  TMessageString *ModifyItemClassGroupCaption;
  TMessageString *ItemClassGroupNameInUse;

  // Add (on an institution node) or Modify (on a group node), as the edit mode says.
  void SyncWithDb() override;

  int InstitutionId() const { return FInstitutionId; }
  int GroupId() const { return FGroupId; }
  const IListPtr &Members() const { return FMembers; }
  const IListPtr &Available() const { return FAvailable; }

  // The selected available item classes join the members, and the other way round.
  void AddItemClassBtnClick();
  void RemoveItemClassBtnClick();
  // Save is possible with a name and a member, for the institution-wide user or in the current
  // institution.
  void UpdateSaveButton();
  // Stores the group with its members and commits, then shows it in the tree and closes; a taken
  // name or a failed save keeps the dialog open with the edits.
  void SaveGroup();

private:
  // Moves the selected entries of `from` (shown in `fromBox`) to the end of `to`.
  void move(QListWidget *fromBox, const IListPtr &from, const IListPtr &to);
  void showLists();
  void updateTree();

  TItemClassGroupManager FManager;
  TRowsRead *const FRowsRead = new TRowsRead(this);
  IListPtr FMembers;
  IListPtr FAvailable;
  int FInstitutionId = 0;
  int FGroupId = -1;
  bool FAdding = true;
  // The name the group had when the dialog opened.
  QString FOldName;
  // A group node whose group is gone: nothing can be stored.
  bool FGroupMissing = false;
};
