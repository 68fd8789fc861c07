/*
 * Turns the rules for added tags from table rows into list rows and back, with TAddedTag holding a
 * rule as a MARC field in between. Load and NewRow fill rows through StoreAddedTag, and Save reads
 * them through AddedTagOf and rewrites the table. A null column stays a null value in the row
 * until its rule gets a different value, so untouched nulls are written back as nulls.
 */
#include "cataloging/AddedTags.h"

#include "core/QueryHelpers.h"
#include "core/SafeOracleQuery.h"
#include "marc/MARCUnit.h"

using namespace AddedTagField;

TAddedTag::TAddedTag(bool active, int tagNumber, const QByteArray &data)
    : FField(TMARCTag::CreateFromFieldData(nullptr, tagNumber, data)), FActive(active)
{}

TAddedTag::TAddedTag(TAddedTag &&) noexcept = default;
TAddedTag::~TAddedTag() = default;

int TAddedTag::GetTagNumber() const
{
  return FField->GetTagNumber();
}

QString TAddedTag::GetIndicatorOne() const
{
  return QString::fromUtf8(FField->GetIndicators().left(1));
}

QString TAddedTag::GetIndicatorTwo() const
{
  return QString::fromUtf8(FField->GetIndicators().mid(1, 1));
}

QByteArray TAddedTag::GetSubfieldText() const
{
  return FField->GetDisplayText();
}

QByteArray TAddedTag::GetData() const
{
  // MARC tags below 010 are control fields without indicators or subfields, so their text is the
  // whole data.
  if (GetTagNumber() < 10)
    return GetSubfieldText();
  return FField->GetIndicatorData(false) + FField->GetSubfieldData();
}

void TAddedTag::SetTagNumber(int number)
{
  FField->SetTagNumber(number);
}

void TAddedTag::SetIndicatorOne(const QString &value)
{
  const QByteArray one = value.isEmpty() ? QByteArray(" ") : value.toUtf8();
  const QByteArray &indicators = FField->GetIndicators();
  // The second indicator is kept when there is one; an empty value is stored as a blank.
  FField->SetIndicators(indicators.isEmpty() ? one : one + indicators.mid(1, 1));
}

void TAddedTag::SetIndicatorTwo(const QString &value)
{
  const QByteArray two = value.isEmpty() ? QByteArray(" ") : value.toUtf8();
  const QByteArray &indicators = FField->GetIndicators();
  // A missing first indicator is filled with a blank, so "4" becomes " 4" and stays in second
  // position.
  FField->SetIndicators((indicators.isEmpty() ? QByteArray(" ") : indicators.left(1)) + two);
}

void TAddedTag::SetSubfieldText(const QByteArray &text)
{
  FField->SetDisplayText(text);
}

TAddedTag AddedTagOf(const TListRow &row)
{
  // Null or absent fields read as inactive, tag 0 and no data.
  return TAddedTag(row.Fields.value(Active).toInt() == 1, row.Fields.value(Tag).toInt(),
                   row.Fields.value(Data).toString().toUtf8());
}

void StoreAddedTag(TListRow &row, const TAddedTag &tag)
{
  // A column read empty (held as a null value) stays empty while the rule holds what it reads as.
  const auto store = [&row](const QString &field, const QVariant &value, bool asRead) {
    // A null tag reads as 0: storing 0 keeps the null, storing 245 replaces it.
    if (!(asRead && row.Fields.contains(field) && row.Fields.value(field).isNull()))
      row.Fields.insert(field, value);
  };
  store(Active, tag.GetActive() ? 1 : 0, !tag.GetActive());
  store(Tag, tag.GetTagNumber(), tag.GetTagNumber() == 0);
  const QByteArray data = tag.GetData();
  // Compared with the data of an empty field of the same tag, because such a field need not give
  // empty data.
  store(Data, QString::fromUtf8(data), data == TAddedTag(false, tag.GetTagNumber(), {}).GetData());
}

TAddedTagsManager::TAddedTagsManager(TOracleSession *session) : FSession(session) {}

std::vector<TListRow> TAddedTagsManager::Load()
{
  auto query = SessionQuery(FSession);
  SetStatement(*query, QStringLiteral("select * from TAGS_TO_BE_ADDED"));
  query->Execute();
  std::vector<TListRow> rules;
  for (; !query->Eof(); query->Next()) {
    TListRow row;
    // The nulls must be in the row before StoreAddedTag runs, or it would store the values they
    // read as.
    for (const QString &column : NullColumns(*query))
      row.Fields.insert(column, QVariant());
    StoreAddedTag(row, TAddedTag(query->FieldAsInteger(Active) == 1, query->FieldAsInteger(Tag),
                                 query->FieldAsString(Data).toUtf8()));
    rules.push_back(std::move(row));
  }
  return rules;
}

std::optional<TListRow> TAddedTagsManager::NewRow()
{
  TListRow row;
  // A new rule starts active, with tag 999 and no data.
  StoreAddedTag(row, TAddedTag(true, 999, {}));
  return row;
}

void TAddedTagsManager::Save(const std::vector<TListRow> &rules, TSaveScope &, int &current)
{
  auto query = SessionQuery(FSession);
  // The whole table is replaced, so rules missing from the list are gone afterwards.
  SetStatement(*query, QStringLiteral("delete from TAGS_TO_BE_ADDED"));
  query->Execute();
  for (size_t r = 0; r < rules.size(); ++r) {
    // Set before the insert, so when that throws the caller knows which rule failed.
    current = int(r);
    const TAddedTag tag = AddedTagOf(rules[r]);
    // A column read empty and left so is written empty.
    const auto empty = [&](const QString &field) { return rules[r].Fields.value(field).isNull(); };
    // Nulls are bound with the type of their column; a field absent from the row also counts as
    // empty.
    SetStatement(
        *query,
        QStringLiteral("insert into TAGS_TO_BE_ADDED  (ACTIVE_FLAG, TAG_VALUE, DATA) values (:Active, "
                       ":Tag, :TagData) "),
        {empty(Active) ? TBind("Active", Null(otInteger)) : TBind("Active", tag.GetActive() ? 1 : 0),
         empty(Tag) ? TBind("Tag", Null(otInteger)) : TBind("Tag", tag.GetTagNumber()),
         empty(Data) ? TBind("TagData", Null(otString))
                     : TBind("TagData", QString::fromUtf8(tag.GetData()))});
    query->Execute();
  }
}
