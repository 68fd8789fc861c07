// Tags to be Deleted: the rules naming MARC tags the system deletes from incoming records. Nothing
// reaches the database before Save, which replaces the table; a rule needs both indicators and
// subfields (a blank counts). A failed save is told and the dialog stays open with the rules.
#pragma once

#include "core/QuarnellForm.h"

class TDeleteTagAttributesManager;
class TListPane;
class TStatusBar;
class TVirtualStringTree;

class TCatTagsToBeDeletedDlg : public TQuarnellForm {
  Q_OBJECT

public:
  explicit TCatTagsToBeDeletedDlg(QWidget *owner = nullptr);
  ~TCatTagsToBeDeletedDlg() override;

  // Loads the rules and shows who saved them last.
  void SyncWithDb() override;

  TListPane *const Tags;
  TVirtualStringTree *const TagTree;
  TButton *const AddTagButton;
  TButton *const RemoveTagButton;
  TButton *const SaveBtn;
  TButton *const CancelBtn;
  TStatusBar *const StatusBar;

private:
  bool IsValid() const;
  void SaveBtnClick();

  std::shared_ptr<TDeleteTagAttributesManager> FManager;
};
