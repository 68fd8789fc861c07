// Closed-date categories: a named list of days on which the libraries of an institution are
// closed, each day with its description. Categories live in CLOSED_DATE_CATEGORY, their days in
// CLOSED_DATE.
#pragma once

#include "foundation/StdAlgorithms.h"
#include "foundation/StdContainers.h"

#include <QDateTime>
#include <QString>
#include <memory>

class IDateRecord : public IInterface {
public:
  virtual QDateTime GetDate() const = 0;
  virtual QString GetName() const = 0;
  virtual void SetDate(const QDateTime &date) = 0;
  virtual void SetName(const QString &name) = 0;
};
using IDateRecordPtr = std::shared_ptr<IDateRecord>;

class TDateRecordFactory {
public:
  static IDateRecordPtr Create(const QString &name, const QDateTime &date);
};

// The days of one category.
class IClosedDates : public IInterface {
public:
  virtual int GetCategoryId() const = 0;
  virtual IListPtr GetDates() const = 0;
  virtual void SetCategoryId(int categoryId) = 0;
  // Keeps the list given (no copy): it is shared with the giver.
  virtual void SetDates(const IListPtr &dates) = 0;
};
using IClosedDatesPtr = std::shared_ptr<IClosedDates>;

class TClosedDatesFactory {
public:
  // Days of the category with an empty list that takes only date records.
  static IClosedDatesPtr Create(int categoryId);
};

class IClosedDateCategory : public IInterface {
public:
  virtual int GetId() const = 0;
  virtual QString GetName() const = 0;
  virtual QDateTime GetTimestamp() const = 0;
  virtual int GetUserId() const = 0;
  virtual IClosedDatesPtr GetClosedDates() const = 0;
  virtual int GetInstitutionId() const = 0;
  virtual void SetId(int id) = 0;
  virtual void SetName(const QString &name) = 0;
  virtual void SetInstitutionId(int institutionId) = 0;
};
using IClosedDateCategoryPtr = std::shared_ptr<IClosedDateCategory>;

class TClosedDateCategoriesFactory {
public:
  // A category of the current institution without days.
  static IClosedDateCategoryPtr Create(int id, const QString &name, const QDateTime &timestamp, int userId);
};

// Whether a list item, taken as a closed-date category, has the id.
class TClosedDateCategoryMatch final : public IUnaryFunctor {
public:
  explicit TClosedDateCategoryMatch(int categoryId) : FCategoryId(categoryId) {}
  static IUnaryFunctorPtr Create(int categoryId)
  {
    return std::make_shared<TClosedDateCategoryMatch>(categoryId);
  }
  bool Execute(const IInterfacePtr &item) override;

private:
  int FCategoryId;
};

class IDateRecordManager : public IInterface {
public:
  // The days of the category in database order. Database errors pass to the caller.
  virtual IListPtr LoadDates(int categoryId) = 0;
  // Replaces the category's days by the list (a day listed twice is two rows) and commits; a
  // failure is undone and reported here. The answer says whether they were stored.
  virtual bool SaveDates(int categoryId, const IListPtr &dates) = 0;
  // What SaveDates writes, without committing; errors pass to the caller.
  virtual void WriteDates(int categoryId, const IListPtr &dates) = 0;
};
using IDateRecordManagerPtr = std::shared_ptr<IDateRecordManager>;

class TDateRecordManagerFactory {
public:
  static IDateRecordManagerPtr CreateManager();
};

class IClosedDateCategoryManager : public IInterface {
public:
  // The categories of the current institution with all their days, in database order.
  virtual IListPtr GetCategories() = 0;
  // -1: a new category named "NEW" with an id of its own, stamped now by the manager's user, not
  // yet written. Otherwise the category of the current institution with that id and its days, or
  // null.
  virtual IClosedDateCategoryPtr GetCategory(int categoryId) = 0;
  // Writes the category row, stamped by the manager's user, and all its days as one unit and
  // commits; a failure is undone and reported here. The answer says whether it was stored.
  virtual bool SaveCategory(const IClosedDateCategory &category) = 0;
  // What SaveCategory writes, without committing; errors pass to the caller.
  virtual void WriteCategory(const IClosedDateCategory &category) = 0;
  // Deletes the category row and commits; a failure is undone and passes to the caller, who tells
  // the person (a category still in use by a calendar raises ORA-02292).
  virtual void DeleteCategory(int categoryId) = 0;
};
using IClosedDateCategoryManagerPtr = std::shared_ptr<IClosedDateCategoryManager>;

class TClosedDateCategoryManagerFactory {
public:
  // A manager that stamps and writes its rows as the user `userId`.
  static IClosedDateCategoryManagerPtr CreateManager(int userId);
};
