/*
 * Loads, creates, stores and deletes the category rows of LIBRARY_HOURS_CATEGORY. The manager
 * turns rows into category objects through the factory, and each object fetches its weeks through
 * an hours manager of its own. Setters change the object in memory only; SaveCategory or
 * WriteCategory brings it to the database. A start week of 0 in memory stands for NULL in the row,
 * in both directions.
 */
#include "calendar/LibraryHoursCategory.h"

#include "core/DialogTexts.h"
#include "core/MainDataModule.h"
#include "core/QueryHelpers.h"
#include "core/SafeOracleQuery.h"
#include "core/SaveScope.h"
#include "foundation/StdTypedList.h"

namespace {

// The institution is taken from MainDM when the object is made, not from the row. That fits the
// reads below, which select by that same institution.
class TLibraryHoursCategory final : public ILibraryHoursCategory {
public:
  TLibraryHoursCategory(int id, const QString &name, TDateTime startWeek)
      : FId(id), FName(name), FHoursManager(TLibraryHoursManagerFactory::CreateManager()),
        FInstitutionId(MainDM->InstitutionId), FStartWeek(startWeek)
  {}

  int GetId() const override { return FId; }
  QString GetName() const override { return FName; }
  int GetInstitutionId() const override { return FInstitutionId; }
  TDateTime GetStartWeek() const override { return FStartWeek; }
  void SetId(int id) override { FId = id; }
  void SetName(const QString &name) override { FName = name; }
  void SetInstitutionId(int institutionId) override { FInstitutionId = institutionId; }
  void SetStartWeek(TDateTime startWeek) override { FStartWeek = startWeek; }
  // Uses the id held at the time of the call, so after SetId the periods of the new id are read.
  ILibraryHoursPtr GetHours(bool firstWeek) override { return FHoursManager->GetHours(FId, firstWeek); }

private:
  int FId;
  QString FName;
  ILibraryHoursManagerPtr FHoursManager;
  int FInstitutionId;
  TDateTime FStartWeek;
};

// Tests for NULL before converting, so a row without a start week gives 0, which WriteCategory
// stores as NULL again.
TDateTime startWeekOf(const TOracleQuery &query)
{
  const QString field = QStringLiteral("START_WEEK_DAY");
  return query.FieldIsNull(field) ? 0 : QDateTimeToTDateTime(query.FieldAsDate(field));
}

class TLibraryHoursCategoryManager final : public ILibraryHoursCategoryManager {
public:
  // The session is set once for FQuery, which GetCategories and GetCategory share: each call
  // replaces the statement and rows of the one before.
  explicit TLibraryHoursCategoryManager(int userId) : FUserId(userId)
  {
    UseSession(FQuery, MainDM->MainSession);
  }

  IListPtr GetCategories() override
  {
    IListPtr categories = TStdTypedListFactory::CreateList<ILibraryHoursCategory>();
    SetStatement(
        FQuery,
        QStringLiteral("select CATEGORY_ID, NAME, START_WEEK_DAY  from LIBRARY_HOURS_CATEGORY  where "
                       "institution_id = :InstitutionId"),
        {{"InstitutionId", MainDM->InstitutionId}});
    for (FQuery.Execute(); !FQuery.Eof(); FQuery.Next())
      categories->Add(TLibraryHoursCategoryFactory::Create(
          FQuery.FieldAsInteger(QStringLiteral("CATEGORY_ID")), FQuery.FieldAsString(QStringLiteral("NAME")),
          startWeekOf(FQuery)));
    return categories;
  }

  ILibraryHoursCategoryPtr GetCategory(int categoryId) override
  {
    // The id is drawn from the sequence at once, so that other rows can refer to it before the
    // category is written. A new category that is given up leaves a gap in the ids.
    if (categoryId == -1) {
      TSafeOracleQuery next;
      UseSession(next, MainDM->MainSession);
      SetStatement(next, QStringLiteral(
                             "select Library_Hours_Category_Id_Seq.NEXTVAL as  NEXT_CATEGORY_ID from dual "));
      next.Execute();
      return TLibraryHoursCategoryFactory::Create(next.FieldAsInteger(QStringLiteral("NEXT_CATEGORY_ID")),
                                                  QStringLiteral("NEW"), 0);
    }
    SetStatement(
        FQuery,
        QStringLiteral("select NAME, START_WEEK_DAY from LIBRARY_HOURS_CATEGORY  where institution_id = "
                       ":InstitutionId and category_id = :CategoryId"),
        {{"InstitutionId", MainDM->InstitutionId}, {"CategoryId", categoryId}});
    FQuery.Execute();
    // An id of another institution ends here too, because the statement matches both; callers have
    // to test for null.
    if (FQuery.Eof())
      return nullptr;
    return TLibraryHoursCategoryFactory::Create(categoryId, FQuery.FieldAsString(QStringLiteral("NAME")),
                                                startWeekOf(FQuery));
  }

  bool SaveCategory(const ILibraryHoursCategory &category) override
  {
    return SaveInScope(
        MainDM->MainSession, [&](TSaveScope &) { WriteCategory(category); },
        {.Other = DialogText::SaveFailed}, true);
  }

  void WriteCategory(const ILibraryHoursCategory &category) override
  {
    TSafeOracleQuery query;
    UseSession(query, MainDM->MainSession);
    const TDateTime startWeek = category.GetStartWeek();
    // Update first, insert only if the update met no row, so new and existing categories take the
    // same path. SQL%NOTFOUND speaks of the latest statement, so nothing may come between the two.
    // Oracle ignores case in bind names: :UserID and :UserId are one value, bound once.
    SetStatement(
        query,
        QStringLiteral(
            "begin update LIBRARY_HOURS_CATEGORY set NAME = :Name,  TIMESTAMP = sysdate, USER_ID = :UserID,  "
            "START_WEEK_DAY = :StartWeek where  institution_id = :InstitutionId and category_id = "
            ":CategoryId;  if SQL%NOTFOUND then insert into LIBRARY_HOURS_CATEGORY  (CATEGORY_ID, NAME, "
            "TIMESTAMP, USER_ID, INSTITUTION_ID,  START_WEEK_DAY) values  (:CategoryId, :Name, sysdate, "
            ":UserId, :InstitutionId,  :StartWeek); end if; end;"),
        {{"Name", category.GetName()},
         {"UserId", FUserId},
         {"InstitutionId", category.GetInstitutionId()},
         {"CategoryId", category.GetId()}});
    // In a TDateTime 0 is a real date, 30 December 1899, so it must be bound as a typed NULL to
    // mean not set.
    if (startWeek != 0)
      Bind(query, {{"StartWeek", TDateTimeToQDateTime(startWeek)}});
    else
      Bind(query, {{"StartWeek", Null(otDate)}});
    query.Execute();
  }

  void DeleteCategory(int categoryId) override
  {
    CommitInScope(MainDM->MainSession, [&](TSaveScope &) {
      TSafeOracleQuery query;
      UseSession(query, MainDM->MainSession);
      SetStatement(query,
                   QStringLiteral("DELETE FROM LIBRARY_HOURS_CATEGORY WHERE category_id = :CategoryId"),
                   {{"CategoryId", categoryId}});
      query.Execute();
    });
  }

private:
  // The query of the two reads.
  TSafeOracleQuery FQuery;
  // Goes into USER_ID when a category is written; the reads do not use it.
  int FUserId;
};

} // namespace

ILibraryHoursCategoryPtr TLibraryHoursCategoryFactory::Create(int id, const QString &name,
                                                              TDateTime startWeek)
{
  return std::make_shared<TLibraryHoursCategory>(id, name, startWeek);
}

ILibraryHoursCategoryManagerPtr TLibraryHoursCategoryManagerFactory::CreateManager(int userId)
{
  return std::make_shared<TLibraryHoursCategoryManager>(userId);
}
