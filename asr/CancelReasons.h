// The reasons for cancelling a stack request: a code and a description, optionally tied to an item
// status by its status code; one list for the whole database.
#pragma once

#include "core/ListPane.h"
#include "core/QuarnellForm.h"

#include <memory>

class TButton;
class TOracleSession;
class TStatusCodesManager;

// The rows of ASR_CANCEL_REASON by code (fields CANCEL_REASON_ID, CODE, DESCRIPTION and
// ITEM_STATUS_CODE, -1 for no status): read, deleted at once (the save's commit makes a delete
// permanent), and written as the given user.
class TASRCancelReasonManager : public IListSource {
public:
  TASRCancelReasonManager(TOracleSession *session, int currentUser);

  // A stored NULL or 0 status code reads as -1.
  std::vector<TListRow> Load() override;
  // Loading keeps nothing for the save: the stored rows are read the same way.
  std::vector<TListRow> Stored() override { return Load(); }
  bool StoredReadsTables() const override { return true; }
  // A reason with an empty code and description, no status and the next id of the sequence.
  std::optional<TListRow> NewRow() override;
  bool Delete(const TListRow &row) override;
  // Updates each reason, or inserts it when it is not stored yet; -1 is written as NULL.
  void Save(const std::vector<TListRow> &rows, TSaveScope &scope, int &current) override;
  QString Table() const override { return QStringLiteral("ASR_CANCEL_REASON"); }

private:
  TOracleSession *FSession;
  int FCurrentUser;
};

class TASRCancelReasonsDlg : public TQuarnellForm {
  Q_OBJECT

public:
  explicit TASRCancelReasonsDlg(QWidget *owner = nullptr);
  ~TASRCancelReasonsDlg() override;

  void SyncWithDb() override;

  TListPane *const Reasons;
  TVirtualStringTree *const ReasonTree;
  TButton *const AddBtn;
  TButton *const DeleteBtn;
  TButton *const SaveBtn;
  TButton *const CancelBtn;

private:
  // A failed save is undone and told; the dialog stays open with the user's edits.
  void SaveBtnClick();
  void UpdateDeleteButton();

  // The current institution's statuses whose code every institution has.
  std::unique_ptr<TStatusCodesManager> FStatuses;
};
