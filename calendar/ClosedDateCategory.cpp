#include "calendar/ClosedDateCategory.h"

#include "calendar/CalendarItems.h"
#include "core/DialogTexts.h"
#include "core/MainDataModule.h"
#include "core/QueryHelpers.h"
#include "core/SafeOracleQuery.h"
#include "core/SaveScope.h"
#include "foundation/StdTypedList.h"

#include <unordered_map>
#include <vector>

namespace {

class TDateRecord final : public IDateRecord {
public:
  TDateRecord(const QString &name, const QDateTime &date) : FDate(date), FName(name) {}

  QDateTime GetDate() const override { return FDate; }
  QString GetName() const override { return FName; }
  void SetDate(const QDateTime &date) override { FDate = date; }
  void SetName(const QString &name) override { FName = name; }

private:
  QDateTime FDate;
  QString FName;
};

class TClosedDates final : public IClosedDates {
public:
  explicit TClosedDates(int categoryId)
      : FCategoryId(categoryId), FDates(TStdTypedListFactory::CreateList<IDateRecord>())
  {}

  int GetCategoryId() const override { return FCategoryId; }
  IListPtr GetDates() const override { return FDates; }
  void SetCategoryId(int categoryId) override { FCategoryId = categoryId; }
  void SetDates(const IListPtr &dates) override { FDates = dates; }

private:
  int FCategoryId;
  IListPtr FDates;
};

class TClosedDateCategory final : public IClosedDateCategory {
public:
  TClosedDateCategory(int id, const QString &name, const QDateTime &timestamp, int userId)
      : FId(id), FName(name), FTimestamp(timestamp), FUserId(userId),
        FClosedDates(TClosedDatesFactory::Create(id)), FInstitutionId(MainDM->InstitutionId)
  {}

  int GetId() const override { return FId; }
  QString GetName() const override { return FName; }
  QDateTime GetTimestamp() const override { return FTimestamp; }
  int GetUserId() const override { return FUserId; }
  IClosedDatesPtr GetClosedDates() const override { return FClosedDates; }
  int GetInstitutionId() const override { return FInstitutionId; }
  void SetId(int id) override { FId = id; }
  void SetName(const QString &name) override { FName = name; }
  void SetInstitutionId(int institutionId) override { FInstitutionId = institutionId; }

private:
  int FId;
  QString FName;
  QDateTime FTimestamp;
  int FUserId;
  IClosedDatesPtr FClosedDates;
  int FInstitutionId;
};

class TDateRecordManager final : public IDateRecordManager {
public:
  IListPtr LoadDates(int categoryId) override
  {
    IListPtr dates = TStdTypedListFactory::CreateList<IDateRecord>();
    TSafeOracleQuery query;
    UseSession(query, MainDM->MainSession);
    SetStatement(query,
                 QStringLiteral("select DATE_CLOSED, NAME from CLOSED_DATE where  category_id = :CategoryID"),
                 {{"CategoryID", categoryId}});
    for (query.Execute(); !query.Eof(); query.Next())
      dates->Add(TDateRecordFactory::Create(query.FieldAsString(QStringLiteral("NAME")),
                                            query.FieldAsDate(QStringLiteral("DATE_CLOSED"))));
    return dates;
  }

  bool SaveDates(int categoryId, const IListPtr &dates) override
  {
    return SaveInScope(
        MainDM->MainSession, [&](TSaveScope &) { WriteDates(categoryId, dates); },
        {.Other = DialogText::SaveFailed}, true);
  }

  void WriteDates(int categoryId, const IListPtr &dates) override
  {
    TSafeOracleQuery query;
    UseSession(query, MainDM->MainSession);
    SetStatement(query, QStringLiteral("delete from CLOSED_DATE where category_id = :CategoryId "),
                 {{"CategoryId", categoryId}});
    query.Execute();
    SetStatement(
        query,
        QStringLiteral("insert into CLOSED_DATE  (CATEGORY_ID, DATE_CLOSED, NAME) values  (:CategoryId, "
                       ":DateClosed, :Name)"),
        {{"CategoryId", categoryId}});
    for (const IDateRecordPtr &date : ItemsOf<IDateRecord>(dates)) {
      Bind(query, {{"DateClosed", date->GetDate()}, {"Name", date->GetName()}});
      query.Execute();
    }
  }
};

class TClosedDateCategoryManager final : public IClosedDateCategoryManager {
public:
  explicit TClosedDateCategoryManager(int userId)
      : FDateManager(TDateRecordManagerFactory::CreateManager()), FUserId(userId)
  {}

  IListPtr GetCategories() override
  {
    IListPtr categories = TStdTypedListFactory::CreateList<IClosedDateCategory>();
    TSafeOracleQuery query;
    UseSession(query, MainDM->MainSession);
    SetStatement(query,
                 QStringLiteral("SELECT * FROM closed_date_category  where institution_id = :InstitutionId"),
                 {{"InstitutionId", MainDM->InstitutionId}});
    std::vector<IClosedDateCategoryPtr> read;
    for (query.Execute(); !query.Eof(); query.Next())
      read.push_back(categoryOf(query, query.FieldAsInteger(QStringLiteral("CATEGORY_ID"))));
    if (read.empty())
      return categories;
    // Every category's days in one statement, each category's in the order its own would give.
    SetStatement(query,
                 QStringLiteral("select CATEGORY_ID, DATE_CLOSED, NAME from CLOSED_DATE where category_id in "
                                "(select CATEGORY_ID from CLOSED_DATE_CATEGORY where institution_id = "
                                ":InstitutionId)"),
                 {{"InstitutionId", MainDM->InstitutionId}});
    std::unordered_map<int, IListPtr> dates;
    for (query.Execute(); !query.Eof(); query.Next()) {
      IListPtr &days = dates[query.FieldAsInteger(QStringLiteral("CATEGORY_ID"))];
      if (!days)
        days = TStdTypedListFactory::CreateList<IDateRecord>();
      days->Add(TDateRecordFactory::Create(query.FieldAsString(QStringLiteral("NAME")),
                                           query.FieldAsDate(QStringLiteral("DATE_CLOSED"))));
    }
    for (const IClosedDateCategoryPtr &category : read) {
      if (const auto found = dates.find(category->GetId()); found != dates.end())
        category->GetClosedDates()->SetDates(found->second);
      categories->Add(category);
    }
    return categories;
  }

  IClosedDateCategoryPtr GetCategory(int categoryId) override
  {
    TSafeOracleQuery query;
    UseSession(query, MainDM->MainSession);
    if (categoryId == -1) {
      SetStatement(query, QStringLiteral(
                              "select Closed_Date_Category_Id_Seq.NEXTVAL as NEXT_CATEGORY_ID  from dual "));
      query.Execute();
      return TClosedDateCategoriesFactory::Create(query.FieldAsInteger(QStringLiteral("NEXT_CATEGORY_ID")),
                                                  QStringLiteral("NEW"), QDateTime::currentDateTime(),
                                                  FUserId);
    }
    SetStatement(
        query,
        QStringLiteral("SELECT * FROM closed_date_category  where institution_id = :InstitutionId and "
                       "category_id = :CategoryId"),
        {{"InstitutionId", MainDM->InstitutionId}, {"CategoryId", categoryId}});
    query.Execute();
    if (query.Eof())
      return nullptr;
    IClosedDateCategoryPtr category = categoryOf(query, categoryId);
    category->GetClosedDates()->SetDates(FDateManager->LoadDates(categoryId));
    return category;
  }

  bool SaveCategory(const IClosedDateCategory &category) override
  {
    // The row and its days are one unit: a failure of the days leaves the row as it was too.
    return SaveInScope(
        MainDM->MainSession, [&](TSaveScope &) { WriteCategory(category); },
        {.Other = DialogText::SaveFailed}, true);
  }

  void WriteCategory(const IClosedDateCategory &category) override
  {
    TSafeOracleQuery query;
    UseSession(query, MainDM->MainSession);
    SetStatement(
        query,
        QStringLiteral("begin update CLOSED_DATE_CATEGORY set NAME = :Name,  TIMESTAMP = sysdate, USER_ID = "
                       ":UserID where  institution_id = :InstitutionId and category_id = :CategoryId;  if "
                       "SQL%NOTFOUND then insert into CLOSED_DATE_CATEGORY  (CATEGORY_ID, NAME, TIMESTAMP, "
                       "USER_ID, INSTITUTION_ID) values  (:CategoryId, :Name, sysdate, :UserId, "
                       ":InstitutionId);   end if; end;"),
        {{"Name", category.GetName()},
         {"UserId", FUserId},
         {"InstitutionId", category.GetInstitutionId()},
         {"CategoryId", category.GetId()}});
    query.Execute();
    FDateManager->WriteDates(category.GetId(), category.GetClosedDates()->GetDates());
  }

  void DeleteCategory(int categoryId) override
  {
    CommitInScope(MainDM->MainSession, [&](TSaveScope &) {
      TSafeOracleQuery query;
      UseSession(query, MainDM->MainSession);
      SetStatement(query,
                   QStringLiteral("delete from CLOSED_DATE_CATEGORY  where category_id = :CategoryId "),
                   {{"CategoryId", categoryId}});
      query.Execute();
    });
  }

private:
  // The category of the current row, without its days.
  static IClosedDateCategoryPtr categoryOf(const TOracleQuery &query, int categoryId)
  {
    return TClosedDateCategoriesFactory::Create(categoryId, query.FieldAsString(QStringLiteral("NAME")),
                                                query.FieldAsDate(QStringLiteral("TIMESTAMP")),
                                                query.FieldAsInteger(QStringLiteral("USER_ID")));
  }

  IDateRecordManagerPtr FDateManager;
  int FUserId;
};

} // namespace

IDateRecordPtr TDateRecordFactory::Create(const QString &name, const QDateTime &date)
{
  return std::make_shared<TDateRecord>(name, date);
}

IClosedDatesPtr TClosedDatesFactory::Create(int categoryId)
{
  return std::make_shared<TClosedDates>(categoryId);
}

IClosedDateCategoryPtr TClosedDateCategoriesFactory::Create(int id, const QString &name,
                                                            const QDateTime &timestamp, int userId)
{
  return std::make_shared<TClosedDateCategory>(id, name, timestamp, userId);
}

bool TClosedDateCategoryMatch::Execute(const IInterfacePtr &item)
{
  const auto *category = InterfaceCast<IClosedDateCategory>(item.get());
  return category && category->GetId() == FCategoryId;
}

IClosedDateCategoryManagerPtr TClosedDateCategoryManagerFactory::CreateManager(int userId)
{
  return std::make_shared<TClosedDateCategoryManager>(userId);
}

IDateRecordManagerPtr TDateRecordManagerFactory::CreateManager()
{
  return std::make_shared<TDateRecordManager>();
}
