// The dialog that adds a request group to an institution or modifies one: its name, its code and
// its member locations in the order requests work through them.
#pragma once

#include "core/QuarnellForm.h"
#include "core/RowsRead.h"
#include "global/InstitutionLocationManager.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <vector>

class TMessageString;
class TStatusBar;

class TCircRequestGroupsDlg : public TQuarnellForm {
  Q_OBJECT

public:
  explicit TCircRequestGroupsDlg(QWidget *owner = nullptr);

  QLabel *RequestGroupNameLabel;
  QLineEdit *RequestGroupNameEdit;
  QLabel *RequestGroupCodeLabel;
  QLineEdit *RequestGroupCodeEdit;
  QLabel *MemberLocationsLabel;
  QListWidget *MemberLocationsListBox;
  QLabel *AvailableLocationsLabel;
  QListWidget *AvailableLocationsListBox;
  TButton *AddLocationsBtn;
  TButton *RemoveLocationsBtn;
  TButton *LocationUpBtn;
  TButton *LocationDownBtn;
  TButton *SaveBtn;
  TButton *CancelBtn;
  TStatusBar *StatusBar;

  TMessageString *AddRequestGroupCaption;
  TMessageString *ModifyRequestGroupCaption;

  // Add (on an institution's node) or Modify (on a group's node), as the edit mode says; read again,
  // the group modified shows as stored.
  void SyncWithDb() override;

  int InstitutionId() const { return FInstitutionId; }
  int Code() const { return FCode; }
  int LoadedCode() const { return FLoadedCode; }
  const std::vector<TInstitutionLocation> &Members() const { return FMembers; }
  const std::vector<TInstitutionLocation> &Available() const { return FAvailable; }

  // The selected available locations join the end of the members, and the other way round.
  void AddLocationsBtnClick();
  void RemoveLocationsBtnClick();
  // The current member changes place with the one before or after it.
  void LocationUpBtnClick();
  void LocationDownBtnClick();
  // Save is possible with a name and at least one member.
  void UpdateSaveButton();
  // Checks the name and the code, writes the group with its members and commits, then shows it in
  // the tree and closes; a refused or failed save keeps the dialog open with the edits.
  void SaveBtnClick();

private:
  void readMembers();
  void readAvailable();
  void showLists();
  void moveMember(int offset);
  void codeChanged();
  void updateTree(const QString &name);
  // Replaces the group loaded (FLoadedCode) and its links by the name, the code and the members shown.
  // Why the save of the group under the name and code is refused (another group has them, or the
  // old code is in use); empty when it is not.
  QString refusalOf(const QString &name, int code);
  void write(const QString &name, int code);

  std::vector<TInstitutionLocation> FMembers;
  std::vector<TInstitutionLocation> FAvailable;
  int FInstitutionId = 0;
  int FCode = 0;
  int FLoadedCode = 0;
  bool FAdding = true;
  // The group's name as stored when it was read (its node's caption when it is not stored).
  QString FLoadedName;
  // The group modified and its links, as read: the save writes them back.
  TRowsRead *const FRowsRead = new TRowsRead(this);
};
