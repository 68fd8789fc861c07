// Institutions: every institution with its hidden flag, code and name, edited in place, and the
// allowed and denied IP ranges of the focused one. Nothing is written until Save, which writes
// the institutions and the range lists that were shown as one transaction.
#pragma once

#include "core/QuarnellForm.h"
#include "foundation/StdContainers.h"
#include "platform/ui/VirtualTree.h"

#include <memory>

class QLabel;
class TButton;
class TInstitutionRecord;
class TInstitutionRecordList;
class TRowsRead;
class TMessageString;
class TStatusBar;

class TInstitutionsDlg : public TQuarnellForm {
  Q_OBJECT

public:
  explicit TInstitutionsDlg(QWidget *owner = nullptr);
  ~TInstitutionsDlg() override;

  // Loads the institutions and shows them.
  void SyncWithDb() override;

  TInstitutionRecordList *GetRecordList() const { return RecordList.get(); }

  TVirtualStringTree *const InstitutionTree;
  TButton *const AddBtn;
  QLabel *const AllowIPLabel;
  QLabel *const DenyIPLabel;
  TVirtualStringTree *const AllowIPTree;
  TVirtualStringTree *const DenyIPTree;
  TButton *const AllowIPAddBtn;
  TButton *const DenyIPAddBtn;
  TButton *const AllowIPDeleteBtn;
  TButton *const DenyIPDeleteBtn;
  TButton *const SaveBtn;
  TButton *const CancelBtn;
  TStatusBar *const StatusBar;
  TMessageString *const NewInstitutionScriptMessage;

private:
  TRowsRead *const FRowsRead;
  // The institution whose ranges the lists show; null while they show none.
  PVirtualNode FRangesShownFor = nullptr;
  void ShowStatus();
  void RefreshTrees();
  TInstitutionRecord *RecordOf(PVirtualNode node) const;
  void InstitutionTreeFocusChanged(PVirtualNode node);
  // Shows the ranges of the record (loading them the first time).
  void ShowRanges(TInstitutionRecord *record);
  void SetupRangeTree(TVirtualStringTree *tree, bool denied);
  bool ValidateEntries();
  void AddInstitution();
  void SaveInstitutions();
  void AddRange(bool denied);
  void DeleteRanges(bool denied);
  void EndEditing();

  std::unique_ptr<TInstitutionRecordList> RecordList;
  // The range lists of the institution whose ranges are shown: the managers' own lists.
  IListPtr AllowedList;
  IListPtr DeniedList;
};
