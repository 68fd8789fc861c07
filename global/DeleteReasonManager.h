// The reasons for deletion of the Wyn edition (WYN.DELETION_REASON): one list per reason type, in
// the order of their codes, then in the order of addition.
#pragma once

#include "foundation/StdContainers.h"
#include "global/DeleteReasonRecord.h"

#include <array>

class TOracleSession;
class TSaveScope;

// The reason types: the pages of the dialog.
constexpr int DeleteReasonTypeCount = 8;

class IDeleteReasonManager : public IInterface {
public:
  // Reads every reason anew; a row whose type is none of the eight is left out.
  virtual void Load() = 0;
  // The reason at the index of the type's list; empty outside the list.
  virtual IDeleteReasonRecordPtr GetReason(int index, int reasonType) const = 0;
  virtual int Count(int reasonType) const = 0;
  // Appends a reason of the type with a new id from the sequence and no code or description;
  // nothing is written.
  virtual void AddNew(int reasonType) = 0;
  // Deletes the reason's row and commits it through the scope, then takes the reason out of its
  // list; a failure leaves the reason in the list.
  virtual void Delete(const IDeleteReasonRecordPtr &reason, TSaveScope &scope) = 0;
  // Writes every reason of type 0 to 7 that has a code and a description; the caller commits.
  virtual void Save() = 0;
};

using IDeleteReasonManagerPtr = std::shared_ptr<IDeleteReasonManager>;

class TDeleteReasonManager : public IDeleteReasonManager {
public:
  // The manager of the reasons on the session; Load reads them.
  explicit TDeleteReasonManager(TOracleSession *session);

  void Load() override;
  IDeleteReasonRecordPtr GetReason(int index, int reasonType) const override;
  int Count(int reasonType) const override;
  void AddNew(int reasonType) override;
  void Delete(const IDeleteReasonRecordPtr &reason, TSaveScope &scope) override;
  void Save() override;

private:
  static bool IsReasonType(int reasonType) { return reasonType >= 0 && reasonType < DeleteReasonTypeCount; }

  TOracleSession *FSession;
  std::array<IListPtr, DeleteReasonTypeCount> FLists;
};
