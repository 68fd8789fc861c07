// Check-out limits of the patron types, one table per scope: the institution (PATRON_LIMIT), an
// item class (PATRON_ITEM_LIMIT), a location (LOCATION_PATRON_LIMIT), an item class at a location
// (LOCATION_PATRON_ITEM_LIMIT) and an item class group (PATRON_ITEM_CLASS_GROUP_LIMIT). A limit
// counts items, overall (period type 0) or within a period of 1 Minutes, 2 Hours, 3 Days or
// 4 Years. The tables of one set of columns keep only the regular limit. Limits and periods are
// NUMBER(10), held in 64 bits.
#pragma once

#include "core/RowsRead.h"
#include "foundation/StdContainers.h"

#include <QString>
#include <memory>

// One patron type's limits within one scope.
class IPatronLimit : public IInterface {
public:
  virtual QString GetName() const = 0;
  virtual QString GetPatronTypeId() const = 0;
  virtual qint64 GetRegularLimit() const = 0;
  virtual qint64 GetRegularLimitPeriod() const = 0;
  virtual int GetRegularLimitPeriodType() const = 0;
  virtual qint64 GetReserveLimit() const = 0;
  virtual qint64 GetReserveLimitPeriod() const = 0;
  virtual int GetReserveLimitPeriodType() const = 0;
  virtual void SetName(const QString &value) = 0;
  virtual void SetPatronTypeId(const QString &value) = 0;
  virtual void SetRegularLimit(qint64 value) = 0;
  virtual void SetRegularLimitPeriod(qint64 value) = 0;
  virtual void SetRegularLimitPeriodType(int value) = 0;
  virtual void SetReserveLimit(qint64 value) = 0;
  virtual void SetReserveLimitPeriod(qint64 value) = 0;
  virtual void SetReserveLimitPeriodType(int value) = 0;
};
using IPatronLimitPtr = std::shared_ptr<IPatronLimit>;

class TPatronLimitFactory {
public:
  static IPatronLimitPtr CreatePatronLimit(const QString &name, const QString &patronTypeId,
                                           qint64 regularLimit, qint64 regularLimitPeriod,
                                           int regularLimitPeriodType, qint64 reserveLimit,
                                           qint64 reserveLimitPeriod, int reserveLimitPeriodType);
};

// The limits of one scope for every patron type of the data module's cache (refreshed by the
// caller), on the main session.
class ILimitManager : public IInterface {
public:
  // A new typed list of IPatronLimit, one element per cached patron type in cache order; a
  // patron type without a row gets zeros. Database errors pass to the caller.
  virtual void Load(IListPtr &list) = 0;
  // Writes every element and commits. A failure is undone and told ("Error while Saving!  The
  // database was not updated") and answered false; it does not pass on.
  virtual bool Save(const IListPtr &list) = 0;
  // Writes every element without committing; database errors pass to the caller (a dialog that
  // saves several scopes as one unit).
  virtual void Write(const IListPtr &list) = 0;
  // The select of the scope's rows, which Write writes back.
  virtual TRowsRead::TSelect Rows() const = 0;
};
using ILimitManagerPtr = std::shared_ptr<ILimitManager>;

// The managers of the scopes whose rows name their writer save as the staff user `userId`.
class TLimitManagerFactory {
public:
  TLimitManagerFactory() = delete;
  static ILimitManagerPtr CreatePatronLimitManager(int userId);
  static ILimitManagerPtr CreatePatronItemLimitManager(int itemClassId, int userId);
  static ILimitManagerPtr CreatePatronLocationLimitManager(int locationId, int userId);
  static ILimitManagerPtr CreatePatronItemLocationLimitManager(int itemClassId, int locationId, int userId);
  static ILimitManagerPtr CreatePatronItemGroupLimitManager(int itemClassGroupId);
};
