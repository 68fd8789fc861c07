// The managers of a location-patron-item cell's override notices and override fines: they read a
// cell's list, replace the cell's rows by a list, and check a list of notices.
#pragma once

#include "foundation/Interface.h"
#include "foundation/StdContainers.h"

#include <QString>
#include <memory>

// Which of the two tables of each kind: the recalled items' or the non-recalled items'. Any other
// value names no table.
namespace OverrideKind {
enum : int { Recalled = 0, NonRecalled = 1 };
} // namespace OverrideKind

class ICircNoticeManager : public IInterface {
public:
  // The cell's notices ordered by notice number (a typed list of ICircNotice); nullptr for a kind
  // that names no table.
  virtual IListPtr GetNotices(int kind, int locationId, const QString &patronTypeId, int itemClassId) = 0;
  // Replaces the cell's rows by the list and commits; a failure is undone and shown, not raised.
  virtual void SaveNotices(const IListPtr &list, int kind, int locationId, const QString &patronTypeId,
                           int itemClassId) = 0;
  // Replaces the cell's rows by the list without committing; errors pass on.
  virtual void WriteNotices(const IListPtr &list, int kind, int locationId, const QString &patronTypeId,
                            int itemClassId) = 0;
  // False when two notices share both their number and their delivery type.
  virtual bool IsValid(const IListPtr &list) = 0;
};

class ICircFineManager : public IInterface {
public:
  // The cell's fine bands ordered by start (a typed list of ICircFine); nullptr for a kind that
  // names no table.
  virtual IListPtr GetFines(int kind, int locationId, const QString &patronTypeId, int itemClassId) = 0;
  // Replaces the cell's rows by the list, in list order, and commits; a failure is undone and
  // shown, not raised.
  virtual void SaveFines(const IListPtr &list, int kind, int locationId, const QString &patronTypeId,
                         int itemClassId) = 0;
  // Replaces the cell's rows by the list, in list order, without committing; errors pass on.
  virtual void WriteFines(const IListPtr &list, int kind, int locationId, const QString &patronTypeId,
                          int itemClassId) = 0;
};

using ICircNoticeManagerPtr = std::shared_ptr<ICircNoticeManager>;
using ICircFineManagerPtr = std::shared_ptr<ICircFineManager>;

// Both work on the main session.
class TCircNoticeManager : public ICircNoticeManager {
public:
  static QString GetTableName(int kind);

  IListPtr GetNotices(int kind, int locationId, const QString &patronTypeId, int itemClassId) override;
  void SaveNotices(const IListPtr &list, int kind, int locationId, const QString &patronTypeId,
                   int itemClassId) override;
  void WriteNotices(const IListPtr &list, int kind, int locationId, const QString &patronTypeId,
                    int itemClassId) override;
  bool IsValid(const IListPtr &list) override;
};

class TCircFineManager : public ICircFineManager {
public:
  static QString GetTableName(int kind);

  IListPtr GetFines(int kind, int locationId, const QString &patronTypeId, int itemClassId) override;
  void SaveFines(const IListPtr &list, int kind, int locationId, const QString &patronTypeId,
                 int itemClassId) override;
  void WriteFines(const IListPtr &list, int kind, int locationId, const QString &patronTypeId,
                  int itemClassId) override;
};

class TCircNoticeManagerFactory {
public:
  static ICircNoticeManagerPtr CreateManager() { return std::make_shared<TCircNoticeManager>(); }
};

class TCircFineManagerFactory {
public:
  static ICircFineManagerPtr CreateManager() { return std::make_shared<TCircFineManager>(); }
};
