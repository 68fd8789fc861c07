/*
 * Reads item classes from the database into lists of in-memory objects, and translates between
 * fixed codes and their display names. The three queries differ in their conditions and order but
 * share one reader, which runs them on the main session and wraps each row through the factory.
 * The code lists do not touch the database: their base class keeps the names in a string list,
 * where a name's position is its code.
 */
#include "circulation/ItemClass.h"

#include "core/DialogTexts.h"
#include "core/MainDataModule.h"
#include "core/QueryHelpers.h"
#include "core/SafeOracleQuery.h"
#include "foundation/StdTypedList.h"

namespace {

class TItemClass final : public IItemClass {
public:
  TItemClass(int id, const QString &name) : FId(id), FName(name) {}
  int GetId() const override { return FId; }
  QString GetName() const override { return FName; }
  void SetId(int id) override { FId = id; }
  void SetName(const QString &name) override { FName = name; }

private:
  int FId;
  QString FName;
};

class TItemClassManager final : public IItemClassManager {
public:
  IListPtr GetItemClasses(int institutionId) override
  {
    // Without an order by the rows come in no guaranteed order, unlike in the two queries below.
    return read(
        QStringLiteral("SELECT Item_Class_Id, Name FROM Item_Class where institution_id = :InstitutionID"),
        {{"InstitutionID", institutionId}});
  }

  // Both conditions must hold, so a class of another institution that names this group is left
  // out.
  IListPtr GetGroupItemClasses(int groupId, int institutionId) override
  {
    return read(QStringLiteral("select item_class_id, name from item_class ") +
                    QStringLiteral("where group_id = :ItemClassGroupId and ") +
                    QStringLiteral("institution_id = :InstitutionId order by name"),
                {{"ItemClassGroupId", groupId}, {"InstitutionId", institutionId}});
  }

  IListPtr GetUngroupedItemClasses(int institutionId) override
  {
    return read(QStringLiteral("select item_class_id, name from item_class where ") +
                    QStringLiteral("institution_id = :InstitutionId and ") +
                    QStringLiteral("group_id is NULL order by name"),
                {{"InstitutionId", institutionId}});
  }

private:
  // Columns are taken by position, so each statement must select the id first and the name second.
  // No rows give an empty list, not null.
  static IListPtr read(const QString &sql, std::initializer_list<TBind> binds)
  {
    IListPtr list = TStdTypedListFactory::CreateList<IItemClass>();
    TSafeOracleQuery query;
    UseSession(query, MainDM->MainSession);
    SetStatement(query, sql, binds);
    for (query.Execute(); !query.Eof(); query.Next())
      list->Add(TItemClassFactory::Create(query.FieldAsInteger(0), query.FieldAsString(1)));
    return list;
  }
};

} // namespace

IItemClassPtr TItemClassFactory::Create(int id, const QString &name)
{
  return std::make_shared<TItemClass>(id, name);
}

IItemClassManagerPtr TItemClassManagerFactory::CreateManager()
{
  return std::make_shared<TItemClassManager>();
}

TCodeNameList::TCodeNameList(const std::vector<TEntry> &entries)
{
  for (const TEntry &entry : entries)
    FNames << GeneralModuleText(entry.Component, entry.English);
}

void TCodeNameList::GetName(int code, QString &name) const
{
  // An out-of-range code clears the caller's string: with three names, code 3 gives an empty one.
  name = code >= 0 && code < FNames.size() ? FNames.at(code) : QString();
}

int TCodeNameList::GetCode(const QString &name) const
{
  const qsizetype index = FNames.indexOf(name);
  // A missing name has index -1 and becomes 0, the same result as for the first entry.
  return index < 0 ? 0 : int(index);
}

TItemClassList::TItemClassList()
    : TCodeNameList({{"ItemClassTypeRegular", "Regular"},
                     {"ItemClassTypeReserve", "Reserve"},
                     {"ItemClassTypeBookable", "Bookable"}})
{}

// The order of the entries sets the codes: Book is 1 and Compact Disc (CD) is 7, and an entry
// inserted before them would shift both.
TItemClassMediaList::TItemClassMediaList()
    : TCodeNameList({{"ItemClassMediaAudioTape", "Audio Tape *MAGNETIC*"},
                     {"ItemClassMediaBook", "Book"},
                     {"ItemClassMediaBookWithAudioTape", "Book With Audio Tape *MAGNETIC*"},
                     {"ItemClassMediaBookWithCD", "Book With Compact Disc"},
                     {"ItemClassMediaBookWithDiskette", "Book With Diskette *MAGNETIC*"},
                     {"ItemClassMediaBoundJournal", "Bound Journal"},
                     {"ItemClassMediaCDROM", "CD-ROM"},
                     {"ItemClassMediaCD", "Compact Disc (CD)"},
                     {"ItemClassMediaDiskette", "Diskette *MAGNETIC*"},
                     {"ItemClassMediaMagazine", "Magazine"},
                     {"ItemClassMediaMicroform", "Microform"},
                     {"ItemClassMediaVideoTape", "Video Tape *MAGNETIC*"}})
{}
