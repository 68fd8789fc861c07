// Request Slip Codes: the short texts a stack-request route and a location choose as their
// request slip code, one list for the whole database.
#pragma once

#include "asr/NameListForm.h"
#include "core/ListPane.h"
#include "core/LocationListServices.h"

class TOracleSession;

// The rows of REQUEST_SLIP_CODE (fields CODE_ID and CODE_TEXT) in database order: read, deleted at
// once (the save's commit makes a delete permanent), and written as the given user.
class TASRRequestSlipCodeList : public IListSource {
public:
  TASRRequestSlipCodeList(TOracleSession *session, int currentUser);

  std::vector<TListRow> Load() override;
  // Loading keeps nothing for the save: the stored rows are read the same way.
  std::vector<TListRow> Stored() override { return Load(); }
  bool StoredReadsTables() const override { return true; }
  // Each code as its id and its text, in database order.
  std::vector<TNamedId> Codes();
  // A code with empty text and the next id of the sequence.
  std::optional<TListRow> NewRow() override;
  bool Delete(const TListRow &row) override;
  // Updates each code, or inserts it when it is not stored yet.
  void Save(const std::vector<TListRow> &rows, TSaveScope &scope, int &current) override;
  QString Table() const override { return QStringLiteral("REQUEST_SLIP_CODE"); }

private:
  TOracleSession *FSession;
  int FCurrentUser;
};

class TASRRequestSlipCodeForm : public TASRNameListForm {
  Q_OBJECT

public:
  explicit TASRRequestSlipCodeForm(QWidget *owner = nullptr);

  void SyncWithDb() override;

  QGroupBox *const SlipCodeGroup;
  TListPane *const SlipCodes;
  TVirtualStringTree *const SlipCodeTree;
  QLineEdit *const SlipCodeEdit;
};
