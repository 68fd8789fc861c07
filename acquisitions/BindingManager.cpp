#include "acquisitions/BindingManager.h"

#include "core/DialogTexts.h"
#include "core/QueryHelpers.h"
#include "core/SafeOracleQuery.h"
#include "core/SaveScope.h"
#include "platform/ui/Application.h"

namespace {

const QString nameField = QStringLiteral("NAME");

} // namespace

namespace BindingLists {

const TBindingList Types{
    .IdField = QStringLiteral("BINDING_TYPE_ID"),
    .DefaultFields = {QStringLiteral("IS_WYN_DEFAULT"), QStringLiteral("IS_PARTICIPANT_DEFAULT")},
    .DefaultBinds = {QStringLiteral("IsWynDefault"), QStringLiteral("IsParticipantDefault")},
    .Select = QStringLiteral("select BINDING_TYPE_ID, NAME, IS_WYN_DEFAULT,  IS_PARTICIPANT_DEFAULT from "
                             "WYN.BINDING_TYPE where IS_DELETED = 0  order by Upper(NAME)"),
    .Save = QStringLiteral(
        "begin update WYN.BINDING_TYPE set NAME =  :Name, IS_DELETED = :IsDeleted, IS_WYN_DEFAULT = "
        ":IsWynDefault,  IS_PARTICIPANT_DEFAULT = :IsParticipantDefault  where BINDING_TYPE_ID = :Id;  if "
        "SQL%NOTFOUND then insert into WYN.BINDING_TYPE  (BINDING_TYPE_ID, NAME, IS_DELETED, IS_WYN_DEFAULT, "
        " "
        "IS_PARTICIPANT_DEFAULT) values  (:Id, :Name, :IsDeleted, :IsWynDefault, :IsParticipantDefault);  "
        "end "
        "if; end;"),
    .Delete =
        QStringLiteral("begin update WYN.BINDING_TYPE set IS_DELETED = 1 where BINDING_TYPE_ID = :Id; end;"),
    .NextId = QStringLiteral("select WYN.BINDING_TYPE_ID_SEQ.nextval NextId from dual"),
};

const TBindingList Attributes{
    .IdField = QStringLiteral("BINDING_ATTRIBUTE_ID"),
    .DefaultFields = {},
    .DefaultBinds = {},
    .Select =
        QStringLiteral("select BINDING_ATTRIBUTE_ID, NAME from  WYN.BINDING_ATTRIBUTE where IS_DELETED = 0 "
                       "order by Upper(NAME)"),
    .Save =
        QStringLiteral("begin update WYN.BINDING_ATTRIBUTE set NAME =  :Name, IS_DELETED = :IsDeleted  where "
                       "BINDING_ATTRIBUTE_ID = :Id;  if SQL%NOTFOUND then insert into WYN.BINDING_ATTRIBUTE  "
                       "(BINDING_ATTRIBUTE_ID, NAME, IS_DELETED) values  (:Id, :Name, :IsDeleted);  end if; "
                       "end;"),
    .Delete = QStringLiteral(
        "begin update WYN.BINDING_ATTRIBUTE set IS_DELETED = 1 where BINDING_ATTRIBUTE_ID = :Id; end;"),
    .NextId = QStringLiteral("select WYN.BINDING_ATTRIBUTE_ID_SEQ.nextval NextId from dual"),
};

const TBindingList Sizes{
    .IdField = QStringLiteral("BINDING_SIZE_ID"),
    .DefaultFields = {QStringLiteral("IS_DEFAULT")},
    .DefaultBinds = {QStringLiteral("IsDefault")},
    .Select = QStringLiteral("select BINDING_SIZE_ID, NAME, IS_DEFAULT from  WYN.BINDING_SIZE where "
                             "IS_DELETED = 0 order by Upper(NAME)"),
    .Save = QStringLiteral(
        "begin update WYN.BINDING_SIZE set NAME =  :Name, IS_DELETED = :IsDeleted, IS_DEFAULT = "
        ":IsDefault  where BINDING_SIZE_ID = :Id;  if SQL%NOTFOUND then insert into "
        "WYN.BINDING_SIZE  (BINDING_SIZE_ID, NAME, IS_DELETED, IS_DEFAULT) values  (:Id, :Name, "
        ":IsDeleted, :IsDefault);  end if; end;"),
    .Delete =
        QStringLiteral("begin update WYN.BINDING_SIZE set IS_DELETED = 1 where BINDING_SIZE_ID = :Id; end;"),
    .NextId = QStringLiteral("select WYN.BINDING_SIZE_ID_SEQ.nextval NextId from dual"),
};

const TBindingList Colors{
    .IdField = QStringLiteral("BINDING_COLOR_ID"),
    .DefaultFields = {QStringLiteral("IS_DEFAULT")},
    .DefaultBinds = {QStringLiteral("IsDefault")},
    .Select =
        QStringLiteral("select BINDING_COLOR_ID, NAME, IS_DEFAULT from  WYN.BINDING_COLOR where IS_DELETED = "
                       "0 order by Upper(NAME)"),
    .Save = QStringLiteral(
        "begin update WYN.BINDING_COLOR set NAME =  :Name, IS_DELETED = :IsDeleted, IS_DEFAULT "
        "= :IsDefault  where BINDING_COLOR_ID = :Id;  if SQL%NOTFOUND then insert into "
        "WYN.BINDING_COLOR  (BINDING_COLOR_ID, NAME, IS_DELETED, IS_DEFAULT) values  (:Id, "
        ":Name, :IsDeleted, :IsDefault);  end if; end;"),
    .Delete = QStringLiteral(
        "begin update WYN.BINDING_COLOR set IS_DELETED = 1 where BINDING_COLOR_ID = :Id; end;"),
    .NextId = QStringLiteral("select WYN.BINDING_COLOR_ID_SEQ.nextval NextId from dual"),
};

} // namespace BindingLists

TBindingManager::TBindingManager(TOracleSession *session, const TBindingList &list)
    : FSession(session), FList(list)
{}

std::vector<TListRow> &TBindingManager::GetList()
{
  if (!FEntries)
    FEntries = read();
  return *FEntries;
}

std::vector<TListRow> TBindingManager::read()
{
  const ui::CursorScope wait(crSQLWait);
  auto query = SessionQuery(FSession);
  SetStatement(*query, FList.Select);
  std::vector<TListRow> entries;
  for (query->Execute(); !query->Eof(); query->Next()) {
    TListRow entry;
    entry.Fields.insert(FList.IdField, query->FieldAsInteger(FList.IdField));
    entry.Fields.insert(nameField, query->FieldAsString(nameField));
    for (const QString &flag : FList.DefaultFields)
      entry.Fields.insert(flag, query->FieldAsInteger(flag) ? 1 : 0);
    entries.push_back(std::move(entry));
  }
  return entries;
}

int TBindingManager::NextId()
{
  const ui::CursorScope wait(crSQLWait);
  auto query = SessionQuery(FSession);
  SetStatement(*query, FList.NextId);
  query->Execute();
  return query->FieldAsInteger(QStringLiteral("NextId"));
}

void TBindingManager::Delete(int id)
{
  auto query = SessionQuery(FSession);
  SetStatement(*query, FList.Delete, {{"Id", id}});
  query->Execute();
}

void TBindingManager::Save(const std::vector<TListRow> &entries, int &current)
{
  auto query = SessionQuery(FSession);
  for (size_t i = 0; i < entries.size(); ++i) {
    const TListRow &entry = entries[i];
    current = int(i);
    SetStatement(*query, FList.Save,
                 {{"Id", entry.Fields.value(FList.IdField).toInt()},
                  {"Name", entry.Fields.value(nameField).toString()},
                  {"IsDeleted", 0}});
    for (qsizetype f = 0; f < FList.DefaultFields.size(); ++f) {
      query->DeclareVariable(FList.DefaultBinds[f], otInteger);
      query->SetVariable(FList.DefaultBinds[f], entry.Fields.value(FList.DefaultFields[f]).toInt() ? 1 : 0);
    }
    query->Execute();
  }
}

std::optional<TListRow> TBindingManager::NewRow()
{
  int id = -1;
  try {
    id = NextId();
  } catch (const std::exception &error) {
    // Entries without an id of their own would be saved over each other.
    TellSaveFailure(error, {.Other = DbNotUpdatedText()}, true);
    return std::nullopt;
  }
  TListRow entry;
  entry.Fields.insert(FList.IdField, id);
  entry.Fields.insert(nameField, QStringLiteral("Default"));
  for (const QString &flag : FList.DefaultFields)
    entry.Fields.insert(flag, 0);
  return entry;
}

bool TBindingManager::Delete(const TListRow &entry)
{
  Delete(entry.Fields.value(FList.IdField).toInt());
  return true;
}

void TBindingManager::Save(const std::vector<TListRow> &entries, TSaveScope &, int &current)
{
  GetList() = entries;
  Save(entries, current);
}

void ClearOtherDefaults(std::vector<TListRow> &entries, const QString &idField, const QString &flagField,
                        int id)
{
  for (TListRow &entry : entries)
    if (entry.Fields.value(idField).toInt() != id)
      entry.Fields.insert(flagField, 0);
}

QString TrimmedBindingName(const QString &name)
{
  qsizetype first = 0;
  qsizetype last = name.size();
  while (first < last && name[first] <= QChar(u' '))
    ++first;
  while (last > first && name[last - 1] <= QChar(u' '))
    --last;
  return name.mid(first, last - first);
}

namespace {

constexpr int nameLength = 80;

// The name as names are compared: trimmed, and upper-cased in the letters a to z only.
QString comparedName(const QString &name)
{
  QString key = TrimmedBindingName(name);
  for (QChar &c : key)
    if (c >= QChar(u'a') && c <= QChar(u'z'))
      c = QChar(c.unicode() - u'a' + u'A');
  return key;
}

} // namespace

int BindingListFault(const std::vector<TListRow> &entries, const QStringList &defaultFields)
{
  bool blank = false;
  bool duplicate = false;
  bool tooLong = false;
  std::vector<bool> hasDefault(size_t(defaultFields.size()), false);
  for (size_t i = 0; i < entries.size(); ++i) {
    const QString name = entries[i].Fields.value(nameField).toString();
    for (qsizetype f = 0; f < defaultFields.size(); ++f)
      if (entries[i].Fields.value(defaultFields[f]).toInt())
        hasDefault[size_t(f)] = true;
    if (name.isEmpty()) {
      blank = true;
      continue;
    }
    if (TrimmedBindingName(name).size() > nameLength) {
      tooLong = true;
      continue;
    }
    const QString key = comparedName(name);
    for (size_t j = i + 1; j < entries.size() && !duplicate; ++j)
      duplicate = comparedName(entries[j].Fields.value(nameField).toString()) == key;
  }
  if (blank)
    return BlankName;
  if (duplicate)
    return DuplicateName;
  if (tooLong)
    return NameTooLong;
  for (size_t f = 0; f < hasDefault.size(); ++f)
    if (!hasDefault[f])
      return NoDefault + int(f);
  return BindingListValid;
}
