// Library-hours categories: a named set of opening hours of an institution, with one week or two
// alternating weeks and the Sunday on which a first week starts. The category row lives in
// LIBRARY_HOURS_CATEGORY; its weeks are stored by the library-hours manager.
#pragma once

#include "calendar/LibraryHours.h"

class ILibraryHoursCategory : public IInterface {
public:
  virtual int GetId() const = 0;
  virtual QString GetName() const = 0;
  virtual int GetInstitutionId() const = 0;
  // The Sunday a first week starts on; 0 when not set (one week only).
  virtual TDateTime GetStartWeek() const = 0;
  virtual void SetId(int id) = 0;
  virtual void SetName(const QString &name) = 0;
  virtual void SetInstitutionId(int institutionId) = 0;
  virtual void SetStartWeek(TDateTime startWeek) = 0;
  // The category's periods of that week, read from the database at every call.
  virtual ILibraryHoursPtr GetHours(bool firstWeek) = 0;
};
using ILibraryHoursCategoryPtr = std::shared_ptr<ILibraryHoursCategory>;

class TLibraryHoursCategoryFactory {
public:
  // A category of the current institution.
  static ILibraryHoursCategoryPtr Create(int id, const QString &name, TDateTime startWeek);
};

class ILibraryHoursCategoryManager : public IInterface {
public:
  // The categories of the current institution, in database order.
  virtual IListPtr GetCategories() = 0;
  // -1: a new category named "NEW" with an id of its own, not yet written. Otherwise the category
  // of the current institution with that id, or null.
  virtual ILibraryHoursCategoryPtr GetCategory(int categoryId) = 0;
  // Writes the category row (never its periods) and commits; a failure is undone and reported
  // here. The answer says whether it was stored.
  virtual bool SaveCategory(const ILibraryHoursCategory &category) = 0;
  // What SaveCategory writes, without committing; errors pass to the caller.
  virtual void WriteCategory(const ILibraryHoursCategory &category) = 0;
  // Deletes the category row and commits; a failure is undone and passes to the caller, who tells
  // the person (a category still in use by a calendar raises ORA-02292).
  virtual void DeleteCategory(int categoryId) = 0;
};
using ILibraryHoursCategoryManagerPtr = std::shared_ptr<ILibraryHoursCategoryManager>;

class TLibraryHoursCategoryManagerFactory {
public:
  // A manager that writes its rows as the user `userId`.
  static ILibraryHoursCategoryManagerPtr CreateManager(int userId);
};
