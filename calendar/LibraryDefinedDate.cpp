/*
 * Reads and writes date categories and their ranges on the main session. The Write methods run
 * their statements without committing, so that a caller can join several of them in one save; the
 * Save methods wrap them in a commit scope of their own. Due day and due time are two values in a
 * range but one column in the table: loading splits them and saving joins them. A category's
 * ranges are stored by deleting the old rows and inserting the list afresh.
 */
#include "calendar/LibraryDefinedDate.h"

#include "core/MainDataModule.h"
#include "core/QueryHelpers.h"
#include "core/SafeOracleQuery.h"
#include "core/SaveScope.h"
#include "foundation/StdAlgorithms.h"
#include "foundation/StdTypedList.h"

#include <cmath>

namespace {

// Binds one range and inserts it, stamped with the saving user and the time of the save.
class TSaveDate : public IUnaryFunctor {
public:
  // The query is held by reference: it must outlive this object and already carry the insert
  // statement with its category id bound.
  TSaveDate(TSafeOracleQuery &query, TDateTime timestamp, int userId)
      : FQuery(query), FTimestamp(timestamp), FUserId(userId)
  {}

  bool Execute(const IInterfacePtr &item) override
  {
    const auto date = InterfaceAs<ILibraryDefinedDate>(item);
    // The due day loses any time part before the due time is added: a day of 45000.7 and a time of
    // 0.5 are stored as 45000.5. Begin and end are bound as they stand, with whatever time of day
    // they have. The category id is not bound here; it stays from WriteDates.
    Bind(FQuery,
         {{"BeginDate", TDateTimeToQDateTime(date->GetBeginDate())},
          {"EndDate", TDateTimeToQDateTime(date->GetEndDate())},
          {"DueDate", TDateTimeToQDateTime(WholeDay(date->GetDueDate()) + TimeOfDay(date->GetDueTime()))},
          {"Timestamp", TDateTimeToQDateTime(FTimestamp)},
          {"UserId", FUserId}});
    FQuery.Execute();
    return true;
  }

private:
  TSafeOracleQuery &FQuery;
  TDateTime FTimestamp;
  int FUserId;
};

TDateTime serialOf(const TOracleQuery &query, const QString &field)
{
  return QDateTimeToTDateTime(query.FieldAsDate(field));
}

} // namespace

// Truncation goes toward zero, which suits TDateTime, where the whole part is the day even below
// zero: 45000.75 gives 45000 and -1.25 gives -1.
TDateTime WholeDay(TDateTime value)
{
  return std::trunc(value);
}

// The fraction counts forward from midnight whatever the sign of the day, hence the absolute
// value: 45000.75 gives 0.75 (18:00) and -1.25 gives 0.25 (06:00).
TDateTime TimeOfDay(TDateTime value)
{
  return std::fabs(value - std::trunc(value));
}

ILibraryDateCategoryPtr TLibraryDateCategoryManager::GetCategory(int categoryId)
{
  TSafeOracleQuery query;
  UseSession(query, MainDM->MainSession);
  SetStatement(
      query,
      QStringLiteral("SELECT category_id, location_id, name FROM library_date_category WHERE category_id = "
                     ":CategoryId"),
      {{"CategoryId", categoryId}});
  query.Execute();
  if (query.Eof())
    return nullptr;
  // Fields are fetched by position in the select list, counted from 0, so a change to the column
  // order there must be followed here.
  return TLibraryDateCategoryFactory::Create(categoryId, query.FieldAsInteger(1), query.FieldAsString(2));
}

IListPtr TLibraryDateCategoryManager::GetCategories(int locationId)
{
  TSafeOracleQuery query;
  UseSession(query, MainDM->MainSession);
  SetStatement(
      query,
      QStringLiteral("SELECT category_id, location_id, name FROM library_date_category WHERE location_id = "
                     ":LocationId ORDER BY name"),
      {{"LocationId", locationId}});
  IListPtr list = TStdTypedListFactory::CreateList<ILibraryDateCategory>();
  for (query.Execute(); !query.Eof(); query.Next())
    list->Add(TLibraryDateCategoryFactory::Create(query.FieldAsInteger(0), query.FieldAsInteger(1),
                                                  query.FieldAsString(2)));
  return list;
}

QSet<int> TLibraryDateCategoryManager::LocationsWithCategories()
{
  TSafeOracleQuery query;
  UseSession(query, MainDM->MainSession);
  SetStatement(query, QStringLiteral("SELECT DISTINCT location_id FROM library_date_category"));
  QSet<int> locations;
  for (query.Execute(); !query.Eof(); query.Next())
    locations.insert(query.FieldAsInteger(0));
  return locations;
}

// The id is drawn at once. Sequence values are not given back by a rollback, so a category that is
// dropped unsaved leaves a gap in the ids.
ILibraryDateCategoryPtr TLibraryDateCategoryManager::NewCategory(int locationId, const QString &name)
{
  TSafeOracleQuery query;
  UseSession(query, MainDM->MainSession);
  SetStatement(query, QStringLiteral("SELECT library_date_category_id_seq.nextval id FROM dual"));
  query.Execute();
  return TLibraryDateCategoryFactory::Create(query.FieldAsInteger(QStringLiteral("Id")), locationId, name);
}

// The update runs first, and SQL%NOTFOUND is true when it touched no row, which is the case for an
// id fresh from NewCategory; then the insert runs. Both statements share the three bound values.
void TLibraryDateCategoryManager::WriteCategory(const ILibraryDateCategoryPtr &category)
{
  TSafeOracleQuery query;
  UseSession(query, MainDM->MainSession);
  SetStatement(
      query,
      QStringLiteral("BEGIN UPDATE library_date_category SET name = :Name, location_id = :LocationId WHERE "
                     "category_id = :CategoryId; IF SQL%NOTFOUND THEN INSERT INTO library_date_category "
                     "(category_id, location_id, name) values (:CategoryId, :LocationId, :Name); END IF; "
                     "END;"),
      {{"CategoryId", category->GetId()},
       {"LocationId", category->GetLocationId()},
       {"Name", category->GetName()}});
  query.Execute();
}

void TLibraryDateCategoryManager::SaveCategory(const ILibraryDateCategoryPtr &category)
{
  CommitInScope(MainDM->MainSession, [&](TSaveScope &) { WriteCategory(category); });
}

void TLibraryDateCategoryManager::DeleteCategory(int categoryId)
{
  // Just the category row is deleted; its ranges are not removed along with it.
  CommitInScope(MainDM->MainSession, [&](TSaveScope &) {
    TSafeOracleQuery query;
    UseSession(query, MainDM->MainSession);
    SetStatement(query, QStringLiteral("DELETE FROM library_date_category WHERE category_id = :CategoryId"),
                 {{"CategoryId", categoryId}});
    query.Execute();
  });
}

IListPtr TLibraryDateManager::LoadDates(int categoryId)
{
  TSafeOracleQuery query;
  UseSession(query, MainDM->MainSession);
  SetStatement(
      query,
      QStringLiteral("SELECT begin_date, end_date, due_date, timestamp, user_id FROM library_defined_date "
                     "WHERE category_id = :CategoryId order by  begin_date"),
      {{"CategoryId", categoryId}});
  IListPtr list = TStdTypedListFactory::CreateList<ILibraryDefinedDate>();
  for (query.Execute(); !query.Eof(); query.Next()) {
    // The stored moment is split for the range: 45000.5 becomes day 45000 and time 0.5, the
    // reverse of the join in TSaveDate.
    const TDateTime due = serialOf(query, QStringLiteral("DUE_DATE"));
    list->Add(TLibraryDefinedDateFactory::Create(
        query.FieldAsInteger(QStringLiteral("USER_ID")), serialOf(query, QStringLiteral("BEGIN_DATE")),
        serialOf(query, QStringLiteral("END_DATE")), WholeDay(due), TimeOfDay(due),
        serialOf(query, QStringLiteral("TIMESTAMP"))));
  }
  return list;
}

// The delete and the inserts belong together, so a caller must run this inside a transaction it
// can undo; otherwise a failed insert could leave the category with part of its ranges.
void TLibraryDateManager::WriteDates(int categoryId, const IListPtr &dates)
{
  TSafeOracleQuery query;
  UseSession(query, MainDM->MainSession);
  SetStatement(query, QStringLiteral("DELETE FROM library_defined_date WHERE category_id = :CategoryId"),
               {{"CategoryId", categoryId}});
  // The delete has to run before the same query object is given the insert statement.
  query.Execute();
  SetStatement(
      query,
      QStringLiteral("INSERT INTO library_defined_date (category_id, begin_date, end_date, due_date, "
                     "timestamp, user_id) values (:CategoryId, :BeginDate, :EndDate, :DueDate, :Timestamp, "
                     ":UserId)"),
      {{"CategoryId", categoryId}});
  // A null list, like an empty one, leaves the category without ranges. Now() is evaluated once,
  // so the rows of one save share a single timestamp.
  if (dates)
    StdAlgorithms::ForEach(dates->BeginIterator(), dates->EndIterator(),
                           std::make_shared<TSaveDate>(query, Now(), FUserId));
}

void TLibraryDateManager::SaveDates(int categoryId, const IListPtr &dates)
{
  CommitInScope(MainDM->MainSession, [&](TSaveScope &) { WriteDates(categoryId, dates); });
}
