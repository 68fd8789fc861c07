// The group dialog: adds a staff group under the selected group of the Global Settings tree, or
// modifies the selected group: its name, description and the values of every permission family.
#pragma once

#include "core/QuarnellForm.h"
#include "core/RowsRead.h"

class QLabel;
class QLineEdit;
class TButton;
class TMessageString;
class TPermissionPagesFrame;
class TStatusBar;
class TTreeNode;
class TTreeView;

class TSysGroupsDlg : public TQuarnellForm {
  Q_OBJECT

public:
  explicit TSysGroupsDlg(QWidget *owner = nullptr);
  ~TSysGroupsDlg() override;

  QLabel *GroupNameLabel;
  QLineEdit *GroupNameEdit;
  QLabel *DescriptionLabel;
  QLineEdit *DescriptionEdit;
  TPermissionPagesFrame *Pages;
  TButton *SaveBtn;
  TButton *Cancel;
  TStatusBar *StatusBar;
  TMessageString *AddNewGroupCaption;
  TMessageString *ModifyGroupCaption;

  // The group saved (in Add mode known once the save has run).
  int GroupId() const { return FGroupId; }
  int ParentGroupId() const { return FParentId; }
  int GroupLevel() const { return FGroupLevel; }

  void SyncWithDb() override;

private:
  void SaveBtnClick();
  bool isDuplicate(const QString &name);
  void updateSaveButton();
  void updateTree(const QString &name);

  bool FAdd = false;
  bool FReadOnly = false;
  int FGroupId = -1;
  int FParentId = 0;
  int FGroupLevel = 0;
  // The group's row held NULL there: shown as 0 and written NULL again.
  bool FParentNull = false;
  bool FGroupLevelNull = false;
  QString FLoadedName;
  // The group's row and its permissions, as read: the save writes them back.
  TRowsRead *const FRowsRead = new TRowsRead(this);
};
