/*
 * Loads and saves borrowing and reserve limits per patron type for five tables, each narrowed to
 * one scope such as an institution, an item class or a location. One manager class does the work,
 * and the factory functions at the end give it a table, a select, a save statement and the binds
 * for both. Load turns the scope's rows into a list with one entry per known patron type; Write
 * sends such a list back row by row, and Save wraps Write in a save scope. NULL columns load as 0,
 * so Write first reads the stored rows again to learn which zeros were NULL. All queries run on
 * the main session, taken from MainDM at the time of each call.
 */
#include "circulation/PatronLimit.h"

#include "core/DialogTexts.h"
#include "core/MainDataModule.h"
#include "core/QueryHelpers.h"
#include "core/SafeOracleQuery.h"
#include "core/SaveScope.h"
#include "foundation/StdTypedList.h"

#include <QHash>
#include <array>
#include <functional>
#include <utility>

namespace {

// A plain holder of one patron type's limits. The setters check nothing, so ranges and period
// types must be right before they get here. The reserve fields stay 0 for tables that keep no
// reserve limit.
class TPatronLimits final : public IPatronLimit {
public:
  QString GetName() const override { return FName; }
  QString GetPatronTypeId() const override { return FPatronTypeId; }
  qint64 GetRegularLimit() const override { return FRegularLimit; }
  qint64 GetRegularLimitPeriod() const override { return FRegularLimitPeriod; }
  int GetRegularLimitPeriodType() const override { return FRegularLimitPeriodType; }
  qint64 GetReserveLimit() const override { return FReserveLimit; }
  qint64 GetReserveLimitPeriod() const override { return FReserveLimitPeriod; }
  int GetReserveLimitPeriodType() const override { return FReserveLimitPeriodType; }
  void SetName(const QString &value) override { FName = value; }
  void SetPatronTypeId(const QString &value) override { FPatronTypeId = value; }
  void SetRegularLimit(qint64 value) override { FRegularLimit = value; }
  void SetRegularLimitPeriod(qint64 value) override { FRegularLimitPeriod = value; }
  void SetRegularLimitPeriodType(int value) override { FRegularLimitPeriodType = value; }
  void SetReserveLimit(qint64 value) override { FReserveLimit = value; }
  void SetReserveLimitPeriod(qint64 value) override { FReserveLimitPeriod = value; }
  void SetReserveLimitPeriodType(int value) override { FReserveLimitPeriodType = value; }

private:
  QString FName;
  QString FPatronTypeId;
  qint64 FRegularLimit = 0;
  qint64 FRegularLimitPeriod = 0;
  int FRegularLimitPeriodType = 0;
  qint64 FReserveLimit = 0;
  qint64 FReserveLimitPeriod = 0;
  int FReserveLimitPeriodType = 0;
};

using TBinder = std::function<void(TOracleQuery &)>;
// A row's regular limit, period and period type, then the reserve ones.
using TStoredLimits = std::array<qint64, 6>;

// A manager of one table: the table, its select and save statements, the binds of its scope on
// each (the save's with the writer where the table has one), and whether the table keeps the
// reserve limit (else it keeps the regular one in LIMIT, LIMIT_PERIOD and LIMIT_PERIOD_TYPE).
class TScopedLimitManager : public ILimitManager {
public:
  // The flag must agree with both statements. With true, the select must return the REGULAR_ and
  // RESERVE_ columns and the save must name the three reserve placeholders; with false, the select
  // must return LIMIT, LIMIT_PERIOD and LIMIT_PERIOD_TYPE and the save must have no reserve
  // placeholders.
  TScopedLimitManager(QString table, QString select, QString save, bool withReserve,
                      std::vector<TBind> selectBinds, TBinder bindSave)
      : FTable(std::move(table)), FSelect(std::move(select)), FSave(std::move(save)),
        FWithReserve(withReserve), FSelectBinds(std::move(selectBinds)), FBindSave(std::move(bindSave))
  {}

  // Works in two passes: the rows are gathered by patron type, then the list is built from
  // MainDM->PatronTypes. The list thus follows the order of the known patron types, not that of
  // the rows, and one query serves them all.
  void Load(IListPtr &list) override
  {
    // The scope's rows of every patron type, read at once, by patron type.
    TSafeOracleQuery query;
    UseSession(query, MainDM->MainSession);
    SetStatement(query, FSelect);
    for (const TBind &bind : FSelectBinds)
      bind.Apply(query);
    QHash<QString, TStoredLimits> stored;
    for (query.Execute(); !query.Eof(); query.Next()) {
      const QString patronType = query.FieldAsString(QStringLiteral("PATRON_TYPE_ID"));
      // The first row read for a patron type counts and later ones are passed over;
      // storedEmptyColumns follows the same rule, so values and NULL marks come from rows chosen
      // alike.
      if (stored.contains(patronType))
        continue;
      // The order of the six values is the one the list is built from below: limit, period and
      // period type, regular before reserve. A table without reserves fills the last three with 0.
      if (FWithReserve)
        stored.insert(patronType,
                      {field(query, "REGULAR_LIMIT"), field(query, "REGULAR_LIMIT_PERIOD"),
                       periodType(query, "REGULAR_LIMIT_PERIOD_TYPE"), field(query, "RESERVE_LIMIT"),
                       field(query, "RESERVE_LIMIT_PERIOD"), periodType(query, "RESERVE_LIMIT_PERIOD_TYPE")});
      else
        stored.insert(patronType, {field(query, "LIMIT"), field(query, "LIMIT_PERIOD"),
                                   periodType(query, "LIMIT_PERIOD_TYPE"), 0, 0, 0});
    }
    // The caller's list is replaced only after every row has been read, so an error raised while
    // reading leaves the old list in place.
    list = TStdTypedListFactory::CreateList<IPatronLimit>();
    // Rows of a patron type that is not in MainDM->PatronTypes do not enter the list, and so a
    // later Write of that list does not touch them.
    for (const TPatronTypeRecord &patronType : MainDM->PatronTypes) {
      // A patron type without a row has no limits.
      const TStoredLimits v = stored.value(patronType.PatronTypeId);
      // The casts lose nothing: both period types were read as int and only widened to share the
      // array with the 64-bit limits.
      list->Add(TPatronLimitFactory::CreatePatronLimit(patronType.Name, patronType.PatronTypeId, v[0], v[1],
                                                       int(v[2]), v[3], v[4], int(v[5])));
    }
  }

  // The scope is opened on the same session that Write's queries use, so the rows of all patron
  // types belong to one save. Write does not need the scope object and can equally run inside a
  // save its caller has opened.
  bool Save(const IListPtr &list) override
  {
    return SaveInScope(
        MainDM->MainSession, [&](TSaveScope &) { Write(list); }, {.Other = DialogText::SaveFailed}, true);
  }

  // Runs the save statement once per entry. Since Load makes an entry for patron types without a
  // row too, writing a loaded list inserts rows for them. Nothing is committed or caught here: an
  // error at one entry ends the loop with the earlier entries already executed, and the caller
  // decides what becomes of them.
  void Write(const IListPtr &list) override
  {
    TSafeOracleQuery query;
    UseSession(query, MainDM->MainSession);
    SetStatement(query, FSave);
    // The scope and writer are the same for every row, so they are bound once; the loop rebinds
    // only the patron type and the limits.
    FBindSave(query);
    // A null list executes no save statement. An empty one goes on to read the stored rows, then
    // writes nothing either.
    if (!list)
      return;
    // This must come before the first Execute below, because afterwards the session would see the
    // rows as just rewritten. It uses a query of its own, which leaves the binds of the save
    // alone.
    const QHash<QString, QSet<QString>> emptyColumns = storedEmptyColumns();
    for (const IPatronLimit &limit : TypedItems<IPatronLimit>(list)) {
      // A patron type without a stored row gets an empty set here, so none of its columns is
      // marked as having been NULL.
      const QSet<QString> empty = emptyColumns.value(limit.GetPatronTypeId());
      // The placeholders and column names are the REGULAR_ ones for every table, even where the
      // save puts :RegularLimit into LIMIT. For example, a REGULAR_LIMIT that was NULL loads as 0;
      // left at 0 it is written NULL again, changed to 5 it is written as 5.
      Bind(query,
           {{"PatronType", limit.GetPatronTypeId()},
            NumberOrNull("RegularLimit", limit.GetRegularLimit(), empty, "REGULAR_LIMIT"),
            NumberOrNull("RegularLimitPeriod", limit.GetRegularLimitPeriod(), empty, "REGULAR_LIMIT_PERIOD"),
            NumberOrNull("RegularLimitPeriodType", limit.GetRegularLimitPeriodType(), empty,
                         "REGULAR_LIMIT_PERIOD_TYPE")});
      // Bound only where the save has these placeholders. The name ReserveLimiPeriodType is
      // spelled as in the save statements, so a change of spelling has to be made in both places.
      if (FWithReserve)
        Bind(query, {NumberOrNull("ReserveLimit", limit.GetReserveLimit(), empty, "RESERVE_LIMIT"),
                     NumberOrNull("ReserveLimitPeriod", limit.GetReserveLimitPeriod(), empty,
                                  "RESERVE_LIMIT_PERIOD"),
                     NumberOrNull("ReserveLimiPeriodType", limit.GetReserveLimitPeriodType(), empty,
                                  "RESERVE_LIMIT_PERIOD_TYPE")});
      query.Execute();
    }
  }

  // Hands out the same select and binds that Load runs, so the rows described here are the ones
  // the list is made from.
  TRowsRead::TSelect Rows() const override { return {FTable, FSelect, FSelectBinds}; }

private:
  // The columns stored NULL of each patron type's row, named as the table with reserves names them:
  // written NULL again while their values are 0. The save writes inside the dialog's rows read, so
  // the rows stored are those the list was loaded from.
  QHash<QString, QSet<QString>> storedEmptyColumns() const
  {
    TSafeOracleQuery query;
    UseSession(query, MainDM->MainSession);
    SetStatement(query, FSelect);
    for (const TBind &bind : FSelectBinds)
      bind.Apply(query);
    QHash<QString, QSet<QString>> empty;
    for (query.Execute(); !query.Eof(); query.Next()) {
      const QString patronType = query.FieldAsString(QStringLiteral("PATRON_TYPE_ID"));
      if (empty.contains(patronType))
        continue;
      // The entry is created even when the row has no NULL column; that is what lets the check
      // above recognise a second row of the same patron type.
      QSet<QString> &columns = empty[patronType];
      for (const QString &column : NullColumns(query))
        columns.insert(FWithReserve ? column : QStringLiteral("REGULAR_") + column);
    }
    return empty;
  }

  // A limit or a period: ten digits, read in 64 bits.
  static qint64 field(const TOracleQuery &query, const char *name)
  {
    // NULL and a stored 0 look the same from here on; only storedEmptyColumns can still tell them
    // apart.
    const QString column = QString::fromLatin1(name);
    return query.FieldIsNull(column) ? 0 : query.FieldAsLargeInt(column);
  }
  static int periodType(const TOracleQuery &query, const char *name)
  {
    const QString column = QString::fromLatin1(name);
    return query.FieldIsNull(column) ? 0 : query.FieldAsInteger(column);
  }

  QString FTable;
  QString FSelect;
  QString FSave;
  bool FWithReserve;
  std::vector<TBind> FSelectBinds;
  // A function rather than a list of binds, so its values can be looked up when Write runs.
  TBinder FBindSave;
};

} // namespace

// The six numbers come in the order of TStoredLimits. All are integers, so the compiler does not
// notice two that are swapped.
IPatronLimitPtr TPatronLimitFactory::CreatePatronLimit(const QString &name, const QString &patronTypeId,
                                                       qint64 regularLimit, qint64 regularLimitPeriod,
                                                       int regularLimitPeriodType, qint64 reserveLimit,
                                                       qint64 reserveLimitPeriod, int reserveLimitPeriodType)
{
  auto limit = std::make_shared<TPatronLimits>();
  limit->SetName(name);
  limit->SetPatronTypeId(patronTypeId);
  limit->SetRegularLimit(regularLimit);
  limit->SetRegularLimitPeriod(regularLimitPeriod);
  limit->SetRegularLimitPeriodType(regularLimitPeriodType);
  limit->SetReserveLimit(reserveLimit);
  limit->SetReserveLimitPeriod(reserveLimitPeriod);
  limit->SetReserveLimitPeriodType(reserveLimitPeriodType);
  return limit;
}

// Limits of a whole institution, with reserves. The save is one block that updates the row and
// inserts it when the update found none, so Write need not know whether a row exists.
ILimitManagerPtr TLimitManagerFactory::CreatePatronLimitManager(int userId)
{
  return std::make_shared<TScopedLimitManager>(
      QStringLiteral("PATRON_LIMIT"),
      QStringLiteral("select * from PATRON_LIMIT where institution_id = :InstitutionId"),
      QStringLiteral(
          "begin update PATRON_LIMIT set REGULAR_LIMIT = :RegularLimit,  REGULAR_LIMIT_PERIOD = "
          ":RegularLimitPeriod, REGULAR_LIMIT_PERIOD_TYPE =  :RegularLimitPeriodType, RESERVE_LIMIT = "
          ":ReserveLimit,  RESERVE_LIMIT_PERIOD = :ReserveLimitPeriod, RESERVE_LIMIT_PERIOD_TYPE =  "
          ":ReserveLimiPeriodType, TIMESTAMP = sysdate,  MODIFIED_BY = :ModifiedBy where PATRON_TYPE_ID  = "
          ":PatronType and  INSTITUTION_ID = :InstitutionID;  if SQL%NOTFOUND then insert into PATRON_LIMIT  "
          "(PATRON_TYPE_ID, REGULAR_LIMIT, REGULAR_LIMIT_PERIOD,  REGULAR_LIMIT_PERIOD_TYPE, RESERVE_LIMIT, "
          "RESERVE_LIMIT_PERIOD,  RESERVE_LIMIT_PERIOD_TYPE, TIMESTAMP, MODIFIED_BY, INSTITUTION_ID)   "
          "values "
          "(:PatronType, :RegularLimit, :RegularLimitPeriod,  :RegularLimitPeriodType, :ReserveLimit, "
          ":ReserveLimitPeriod,  :ReserveLimiPeriodType, sysdate, :ModifiedBy, :InstitutionID);  end if; "
          "end; "),
      true, std::vector<TBind>{{"InstitutionId", MainDM->InstitutionId}}, [userId](TOracleQuery &query) {
        // The institution is read again when Write runs, while the bind of the select was fixed
        // when the manager was made. The writer goes into MODIFIED_BY here; the other tables that
        // record a writer call the column USER_ID.
        Bind(query, {{"InstitutionID", MainDM->InstitutionId}, {"ModifiedBy", userId}});
      });
}

// Limits of one item class, without reserves: the regular limit lives in LIMIT, LIMIT_PERIOD and
// LIMIT_PERIOD_TYPE, hence the false flag below.
ILimitManagerPtr TLimitManagerFactory::CreatePatronItemLimitManager(int itemClassId, int userId)
{
  return std::make_shared<TScopedLimitManager>(
      QStringLiteral("PATRON_ITEM_LIMIT"),
      QStringLiteral("select * from PATRON_ITEM_LIMIT where ITEM_CLASS_ID = :ItemClass"),
      QStringLiteral(
          "begin update PATRON_ITEM_LIMIT set LIMIT =  :RegularLimit, LIMIT_PERIOD = :RegularLimitPeriod, "
          "LIMIT_PERIOD_TYPE =  :RegularLimitPeriodType, TIMESTAMP = sysdate,  USER_ID = :UserID where "
          "PATRON_TYPE_ID = :PatronType and  ITEM_CLASS_ID = :ItemClass;  if SQL%NOTFOUND then insert into "
          "PATRON_ITEM_LIMIT  (PATRON_TYPE_ID, ITEM_CLASS_ID, LIMIT, LIMIT_PERIOD,  LIMIT_PERIOD_TYPE, "
          "TIMESTAMP, USER_ID)   values (:PatronType, :ItemClass, :RegularLimit, :RegularLimitPeriod,  "
          ":RegularLimitPeriodType, sysdate, :UserID);  end if; end; "),
      false, std::vector<TBind>{{"ItemClass", itemClassId}}, [itemClassId, userId](TOracleQuery &query) {
        Bind(query, {{"ItemClass", itemClassId}, {"UserID", userId}});
      });
}

// Limits of one location, with reserves. The columns are named as in PATRON_LIMIT, so loaded NULL
// columns need no renaming.
ILimitManagerPtr TLimitManagerFactory::CreatePatronLocationLimitManager(int locationId, int userId)
{
  return std::make_shared<TScopedLimitManager>(
      QStringLiteral("LOCATION_PATRON_LIMIT"),
      QStringLiteral("select * from LOCATION_PATRON_LIMIT where LOCATION_ID = :Location"),
      QStringLiteral(
          "begin update LOCATION_PATRON_LIMIT set REGULAR_LIMIT =  :RegularLimit,  REGULAR_LIMIT_PERIOD = "
          ":RegularLimitPeriod, REGULAR_LIMIT_PERIOD_TYPE =  :RegularLimitPeriodType, RESERVE_LIMIT = "
          ":ReserveLimit,  RESERVE_LIMIT_PERIOD = :ReserveLimitPeriod, RESERVE_LIMIT_PERIOD_TYPE =  "
          ":ReserveLimiPeriodType, TIMESTAMP = sysdate,  USER_ID = :UserID where PATRON_TYPE_ID  = "
          ":PatronType "
          "and  LOCATION_ID = :Location;  if SQL%NOTFOUND then insert into LOCATION_PATRON_LIMIT  "
          "(LOCATION_ID, "
          "PATRON_TYPE_ID, REGULAR_LIMIT, REGULAR_LIMIT_PERIOD,  REGULAR_LIMIT_PERIOD_TYPE, RESERVE_LIMIT, "
          "RESERVE_LIMIT_PERIOD,  RESERVE_LIMIT_PERIOD_TYPE, TIMESTAMP, USER_ID)   values (:Location, "
          ":PatronType, :RegularLimit, :RegularLimitPeriod,  :RegularLimitPeriodType, :ReserveLimit, "
          ":ReserveLimitPeriod,  :ReserveLimiPeriodType, sysdate, :UserID);  end if; end; "),
      true, std::vector<TBind>{{"Location", locationId}}, [locationId, userId](TOracleQuery &query) {
        Bind(query, {{"Location", locationId}, {"UserID", userId}});
      });
}

// Limits of one item class at one location, without reserves. Both ids are needed in the select
// and in the save: with only one of them, rows of other item classes or locations would be read or
// overwritten.
ILimitManagerPtr TLimitManagerFactory::CreatePatronItemLocationLimitManager(int itemClassId, int locationId,
                                                                            int userId)
{
  return std::make_shared<TScopedLimitManager>(
      QStringLiteral("LOCATION_PATRON_ITEM_LIMIT"),
      QStringLiteral(
          "select * from LOCATION_PATRON_ITEM_LIMIT where ITEM_CLASS_ID = :ItemClass and LOCATION_ID = "
          ":Location"),
      QStringLiteral(
          "begin update LOCATION_PATRON_ITEM_LIMIT set LIMIT =  :RegularLimit, LIMIT_PERIOD = "
          ":RegularLimitPeriod, LIMIT_PERIOD_TYPE =  :RegularLimitPeriodType, TIMESTAMP = sysdate,  USER_ID "
          "= "
          ":UserID where PATRON_TYPE_ID = :PatronType and  ITEM_CLASS_ID = :ItemClass and LOCATION_ID = "
          ":Location;  if SQL%NOTFOUND then insert into LOCATION_PATRON_ITEM_LIMIT  (LOCATION_ID, "
          "PATRON_TYPE_ID, ITEM_CLASS_ID, LIMIT, LIMIT_PERIOD,  LIMIT_PERIOD_TYPE, TIMESTAMP, USER_ID)   "
          "values "
          "(:Location, :PatronType, :ItemClass, :RegularLimit,  :RegularLimitPeriod, "
          ":RegularLimitPeriodType, "
          "sysdate, :UserID);  end if; end; "),
      false, std::vector<TBind>{{"ItemClass", itemClassId}, {"Location", locationId}},
      [itemClassId, locationId, userId](TOracleQuery &query) {
        Bind(query, {{"ItemClass", itemClassId}, {"Location", locationId}, {"UserID", userId}});
      });
}

// Limits of a group of item classes, without reserves. The save sets neither a time nor a writer,
// which is why no user id is taken.
ILimitManagerPtr TLimitManagerFactory::CreatePatronItemGroupLimitManager(int itemClassGroupId)
{
  // The select names the group :ItemClassGroupId, the save :ItemClassGroup.
  return std::make_shared<TScopedLimitManager>(
      QStringLiteral("PATRON_ITEM_CLASS_GROUP_LIMIT"),
      QStringLiteral(
          "select * from PATRON_ITEM_CLASS_GROUP_LIMIT where ITEM_CLASS_GROUP_ID = :ItemClassGroupId"),
      QStringLiteral(
          "begin update PATRON_ITEM_CLASS_GROUP_LIMIT set LIMIT =  :RegularLimit, LIMIT_PERIOD = "
          ":RegularLimitPeriod, LIMIT_PERIOD_TYPE =  :RegularLimitPeriodType where PATRON_TYPE_ID = "
          ":PatronType and  ITEM_CLASS_GROUP_ID = :ItemClassGroup;  if SQL%NOTFOUND then insert into "
          "PATRON_ITEM_CLASS_GROUP_LIMIT  (PATRON_TYPE_ID, ITEM_CLASS_GROUP_ID, LIMIT, LIMIT_PERIOD,  "
          "LIMIT_PERIOD_TYPE) values (:PatronType, :ItemClassGroup,  :RegularLimit, :RegularLimitPeriod,  "
          ":RegularLimitPeriodType); end if; end; "),
      false, std::vector<TBind>{{"ItemClassGroupId", itemClassGroupId}},
      [itemClassGroupId](TOracleQuery &query) {
        // Only the group is bound, under the name the save uses; binding a writer as the other
        // managers do would name a placeholder this statement does not have.
        Bind(query, {{"ItemClassGroup", itemClassGroupId}});
      });
}
