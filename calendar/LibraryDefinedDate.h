// Library-defined due dates: named categories of a location, each a list of date ranges with the
// due date and time of loans made within the range, and their managers over the tables.
#pragma once

#include "foundation/Interface.h"
#include "foundation/StdContainers.h"
#include "platform/rtl/DateUtils.h"

#include <QSet>
#include <QString>
#include <memory>
#include <utility>

class ILibraryDateCategory : public IInterface {
public:
  virtual int GetId() const = 0;
  virtual int GetLocationId() const = 0;
  virtual QString GetName() const = 0;
  virtual void SetId(int value) = 0;
  virtual void SetLocationId(int value) = 0;
  virtual void SetName(const QString &value) = 0;
};

using ILibraryDateCategoryPtr = std::shared_ptr<ILibraryDateCategory>;

class TLibraryDateCategory : public ILibraryDateCategory {
public:
  TLibraryDateCategory(int id, int locationId, QString name)
      : FId(id), FLocationId(locationId), FName(std::move(name))
  {}

  int GetId() const override { return FId; }
  int GetLocationId() const override { return FLocationId; }
  QString GetName() const override { return FName; }
  void SetId(int value) override { FId = value; }
  void SetLocationId(int value) override { FLocationId = value; }
  void SetName(const QString &value) override { FName = value; }

private:
  int FId;
  int FLocationId;
  QString FName;
};

class TLibraryDateCategoryFactory {
public:
  static ILibraryDateCategoryPtr Create(int id, int locationId, const QString &name)
  {
    return std::make_shared<TLibraryDateCategory>(id, locationId, name);
  }
};

// One range: from the begin day to the end day (both included) loans are due on the due day at
// the due time (a time of day).
class ILibraryDefinedDate : public IInterface {
public:
  virtual TDateTime GetBeginDate() const = 0;
  virtual TDateTime GetEndDate() const = 0;
  virtual TDateTime GetDueDate() const = 0;
  virtual TDateTime GetDueTime() const = 0;
  virtual TDateTime GetTimestamp() const = 0;
  virtual int GetUserId() const = 0;
  virtual void SetBeginDate(TDateTime value) = 0;
  virtual void SetEndDate(TDateTime value) = 0;
  virtual void SetDueDate(TDateTime value) = 0;
  virtual void SetDueTime(TDateTime value) = 0;
  virtual void SetTimestamp(TDateTime value) = 0;
  virtual void SetUserId(int value) = 0;
};

using ILibraryDefinedDatePtr = std::shared_ptr<ILibraryDefinedDate>;

class TLibraryDefinedDate : public ILibraryDefinedDate {
public:
  TLibraryDefinedDate(int userId, TDateTime beginDate, TDateTime endDate, TDateTime dueDate,
                      TDateTime dueTime, TDateTime timestamp)
      : FBeginDate(beginDate), FEndDate(endDate), FDueDate(dueDate), FDueTime(dueTime), FTimestamp(timestamp),
        FUserId(userId)
  {}

  TDateTime GetBeginDate() const override { return FBeginDate; }
  TDateTime GetEndDate() const override { return FEndDate; }
  TDateTime GetDueDate() const override { return FDueDate; }
  TDateTime GetDueTime() const override { return FDueTime; }
  TDateTime GetTimestamp() const override { return FTimestamp; }
  int GetUserId() const override { return FUserId; }
  void SetBeginDate(TDateTime value) override { FBeginDate = value; }
  void SetEndDate(TDateTime value) override { FEndDate = value; }
  void SetDueDate(TDateTime value) override { FDueDate = value; }
  void SetDueTime(TDateTime value) override { FDueTime = value; }
  void SetTimestamp(TDateTime value) override { FTimestamp = value; }
  void SetUserId(int value) override { FUserId = value; }

private:
  TDateTime FBeginDate;
  TDateTime FEndDate;
  TDateTime FDueDate;
  TDateTime FDueTime;
  TDateTime FTimestamp;
  int FUserId;
};

class TLibraryDefinedDateFactory {
public:
  static ILibraryDefinedDatePtr Create(int userId, TDateTime beginDate, TDateTime endDate, TDateTime dueDate,
                                       TDateTime dueTime, TDateTime timestamp)
  {
    return std::make_shared<TLibraryDefinedDate>(userId, beginDate, endDate, dueDate, dueTime, timestamp);
  }
};

class ILibraryDateCategoryManager : public IInterface {
public:
  // The category, nullptr when there is none of that id.
  virtual ILibraryDateCategoryPtr GetCategory(int categoryId) = 0;
  // The location's categories by name (a typed list of ILibraryDateCategory).
  virtual IListPtr GetCategories(int locationId) = 0;
  // The locations that have at least one category, read in one statement.
  virtual QSet<int> LocationsWithCategories() = 0;
  // A category with a new id from the sequence; nothing is written.
  virtual ILibraryDateCategoryPtr NewCategory(int locationId, const QString &name) = 0;
  // Writes the category (updated, else inserted) and commits; a failure is undone and passes on.
  virtual void SaveCategory(const ILibraryDateCategoryPtr &category) = 0;
  // Writes the category without committing; errors pass on.
  virtual void WriteCategory(const ILibraryDateCategoryPtr &category) = 0;
  // Deletes the category and commits; a failure is undone and passes on (a category that still has
  // dates is in use).
  virtual void DeleteCategory(int categoryId) = 0;
};

class ILibraryDateManager : public IInterface {
public:
  // The category's ranges by begin date (a typed list of ILibraryDefinedDate).
  virtual IListPtr LoadDates(int categoryId) = 0;
  // Replaces the category's ranges by the list, each stamped with the manager's user and the time, and
  // commits; a failure is undone and passes on.
  virtual void SaveDates(int categoryId, const IListPtr &dates) = 0;
  // The same without the commit.
  virtual void WriteDates(int categoryId, const IListPtr &dates) = 0;
};

using ILibraryDateCategoryManagerPtr = std::shared_ptr<ILibraryDateCategoryManager>;
using ILibraryDateManagerPtr = std::shared_ptr<ILibraryDateManager>;

// Both work on the main session.
class TLibraryDateCategoryManager : public ILibraryDateCategoryManager {
public:
  ILibraryDateCategoryPtr GetCategory(int categoryId) override;
  IListPtr GetCategories(int locationId) override;
  QSet<int> LocationsWithCategories() override;
  ILibraryDateCategoryPtr NewCategory(int locationId, const QString &name) override;
  void SaveCategory(const ILibraryDateCategoryPtr &category) override;
  void WriteCategory(const ILibraryDateCategoryPtr &category) override;
  void DeleteCategory(int categoryId) override;
};

class TLibraryDateManager : public ILibraryDateManager {
public:
  explicit TLibraryDateManager(int userId) : FUserId(userId) {}
  IListPtr LoadDates(int categoryId) override;
  void SaveDates(int categoryId, const IListPtr &dates) override;
  void WriteDates(int categoryId, const IListPtr &dates) override;

private:
  int FUserId;
};

class TLibraryDateCategoryManagerFactory {
public:
  static ILibraryDateCategoryManagerPtr CreateManager()
  {
    return std::make_shared<TLibraryDateCategoryManager>();
  }
};

class TLibraryDateManagerFactory {
public:
  // A manager that stamps the ranges it writes with the user `userId`.
  static ILibraryDateManagerPtr CreateManager(int userId)
  {
    return std::make_shared<TLibraryDateManager>(userId);
  }
};

// The whole day of a date-time value, and its time of day.
TDateTime WholeDay(TDateTime value);
TDateTime TimeOfDay(TDateTime value);
