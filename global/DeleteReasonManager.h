// The reasons for deletion of the Wyn edition (WYN.DELETION_REASON) of one reason type, as the
// rows of a list (DELETION_REASON_ID, CODE, DESCRIPTION, TYPE), in the order of their codes, then
// in the order of addition. The types are the kinds of deleted things: 0 purchase orders,
// 1 invoices, 2 payments, 3 claims, 4 bibliographic records, 5 item records, 6 profiles,
// 7 circulars; a row of any other type is left out.
#pragma once

#include "core/ListPane.h"

class TOracleSession;

// The reason types: the pages of the dialog.
constexpr int DeleteReasonTypeCount = 8;

class TDeleteReasonManager : public IListSource {
public:
  TDeleteReasonManager(TOracleSession *session, int reasonType);

  std::vector<TListRow> Load() override;
  // Loading keeps nothing for the save: the stored rows are read the same way.
  std::vector<TListRow> Stored() override { return Load(); }
  bool StoredReadsTables() const override { return true; }
  // A reason of the type with a new id from the sequence and no code or description.
  std::optional<TListRow> NewRow() override;
  bool Delete(const TListRow &reason) override;
  // Writes every reason that has a code and a description; the caller commits.
  void Save(const std::vector<TListRow> &reasons, TSaveScope &scope, int &current) override;
  QString Table() const override { return QStringLiteral("DELETION_REASON"); }

private:
  TOracleSession *FSession;
  int FReasonType;
};
