// Distribution groups of the institution and whether they are used: the groups with their default
// quantities and the default group, each group's fund accounts with their shares, and its member
// libraries. Nothing is written before Save but the delete of a group, which is committed alone.
// Save checks every group first, used or not, then writes the switch and the groups together.
#pragma once

#include "core/SwitchDialog.h"

#include <memory>

class QCheckBox;
class QGroupBox;
class QListWidget;
class QTabWidget;
struct TDistributionGroup;
class TDistributionGroupManager;
class TFiscalYearManager;
class TLibraryList;
class TListPane;
class TMessageString;
class TRowsRead;
class TStatusBar;
class TVirtualStringTree;

class TAcqsDistributionGroupsDlg : public TSwitchDialog {
  Q_OBJECT

public:
  explicit TAcqsDistributionGroupsDlg(QWidget *owner = nullptr);
  ~TAcqsDistributionGroupsDlg() override;

  void SyncWithDb() override;

  QCheckBox *const UseGroupsCheckBox;
  QGroupBox *const DistributionGroupBox;
  TListPane *const GroupPane;
  TVirtualStringTree *const GroupTree;
  TButton *const AddBtn;
  TButton *const DeleteBtn;
  QTabWidget *const PageControl;
  TVirtualStringTree *const AvailableAccountsTree;
  TVirtualStringTree *const CurrentAccountsTree;
  TButton *const AddToCurrAccountsBtn;
  TButton *const DeleteAccountButton;
  QListWidget *const AvailableLocationsListBox;
  QListWidget *const MemberLocationsListBox;
  TButton *const AddLibraryButton;
  TButton *const RemoveLibraryBtn;
  TButton *const ShowUnassignedBtn;
  TStatusBar *const StatusBar;
  TMessageString *const DeleteGroupMessage;
  TMessageString *const DeleteAccountMessage;
  TMessageString *const SelectAccountMessage;

protected:
  void FormShow() override;
  bool CanSave() override;
  void SaveMore(TSaveScope &scope) override;

private:
  void setUpGroupTree();
  void setUpAccountTrees();
  void layOutControls();
  // The group of the first selected row; null without one.
  TDistributionGroup *selectedGroup() const;
  int selectedGroupIndex() const;
  void rebuildGroups();
  void setTabCaptions();
  void showAccounts();
  void showMembers();
  void groupFocused();

  void AddBtnClick();
  void DeleteBtnClick();
  void AddToCurrAccountsBtnClick();
  void DeleteAccountBtnClick();
  void AddLibraryButtonClick();
  void RemoveLibraryBtnClick();
  void ShowUnassignedBtnClick();

  std::unique_ptr<TDistributionGroupManager> FGroups;
  std::unique_ptr<TFiscalYearManager> FYears;
  std::unique_ptr<TLibraryList> FLibraries;
  // The groups' accounts and member libraries as read: the save writes them back, beside the groups
  // the pane checks.
  TRowsRead *const FRowsRead;
};
