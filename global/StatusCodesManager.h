// The item statuses of one institution, in name order and by code, with the lookups and the pick
// list that the status dialogs and the location and circulation settings use.
#pragma once

#include "global/StatusCodeRecord.h"

#include <QStringList>
#include <QVariantList>
#include <memory>
#include <vector>

class TStatusCodesManager {
public:
  // Loads the institution's statuses; database errors reach the caller.
  explicit TStatusCodesManager(int institutionId);

  // The number of loaded statuses (new ones added with AddNew are not counted).
  int Count() const { return int(FByCode.size()); }
  // By position in name order (new statuses last), or by position in code order; null outside.
  TStatusCodeRecord *GetStatus(int index) const;
  TStatusCodeRecord *GetStatusByCodeOrder(int index) const;
  TStatusCodeRecord *FindById(int itemStatusId) const;
  TStatusCodeRecord *FindByCode(int statusCode, int institutionId) const;
  // Every status's name in name order, its id beside it.
  void FillStrings(QStringList &names, QVariantList &ids) const;
  // False when more than one status has the name (case-sensitive) or more than one has the code,
  // as the statuses stand.
  bool IsUnique(const QString &name, int statusCode) const;
  // Appends a new status and answers its id.
  int AddNew();
  // Keeps only the current institution's statuses whose code every institution has.
  void LoadCommonStatuses();

private:
  void Load(const QString &sql, const char *bindName, int institutionId);

  std::vector<std::unique_ptr<TStatusCodeRecord>> FStatuses;
  std::vector<TStatusCodeRecord *> FByCode;
};
