// Collection Code Groups: adds a collection code group (on the groups' node) or changes one (on
// its node): its name and which collection codes are its members. Save writes the group with its
// whole membership, commits, and shows the group in the Cataloging tree.
#pragma once

#include "core/QuarnellForm.h"
#include "core/RowsRead.h"
#include "foundation/StdContainers.h"

class QLabel;
class QLineEdit;
class QListWidget;
class TMessageString;

class TCollectionCodeGroupsForm : public TQuarnellForm {
  Q_OBJECT

public:
  explicit TCollectionCodeGroupsForm(QWidget *owner = nullptr);

  // Add or Modify, as the edit mode says.
  void SyncWithDb() override;

  int GroupId() const { return FGroupId; }

  QLabel *GroupNameLabel;
  QLineEdit *GroupNameEdit;
  QLabel *MemberCollectionCodesLabel;
  QListWidget *MemberCollectionCodesListBox;
  QLabel *AvailableCollectionCodesLabel;
  QListWidget *AvailableCollectionCodesListBox;
  TButton *AddCollectionCodeBtn;
  TButton *RemoveCollectionCodeBtn;
  TButton *SaveBtn;
  TButton *CancelBtn;

  TMessageString *ModifyGroup;
  TMessageString *AddGroup;
  TMessageString *CollectionCodeGroupNameInUse;

private:
  // The selected available codes join the members at their end, and the other way round.
  void AddCollectionCodeBtnClick();
  void RemoveCollectionCodeBtnClick();
  // Save needs a name and a member (and the group, when one is changed).
  void UpdateSaveButton();
  // A name another group has is refused and a failed save told; either keeps the dialog open.
  void SaveBtnClick();
  void showCodes();
  void updateTree(const QString &name);

  IListPtr FMembers;
  IListPtr FAvailable;
  int FGroupId = 0;
  // The group of a group node is gone: nothing can be stored.
  bool FGroupMissing = false;
  QString FStoredName; // the group's name as read
  TRowsRead *const FRowsRead = new TRowsRead(this);
};
