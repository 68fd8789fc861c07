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
  FField->SetIndicators(indicators.isEmpty() ? one : one + indicators.mid(1, 1));
}

void TAddedTag::SetIndicatorTwo(const QString &value)
{
  const QByteArray two = value.isEmpty() ? QByteArray(" ") : value.toUtf8();
  const QByteArray &indicators = FField->GetIndicators();
  FField->SetIndicators((indicators.isEmpty() ? QByteArray(" ") : indicators.left(1)) + two);
}

void TAddedTag::SetSubfieldText(const QByteArray &text)
{
  FField->SetDisplayText(text);
}

TAddedTag AddedTagOf(const TListRow &row)
{
  return TAddedTag(row.Fields.value(Active).toInt() == 1, row.Fields.value(Tag).toInt(),
                   row.Fields.value(Data).toString().toUtf8());
}

void StoreAddedTag(TListRow &row, const TAddedTag &tag)
{
  row.Fields.insert(Active, tag.GetActive() ? 1 : 0);
  row.Fields.insert(Tag, tag.GetTagNumber());
  row.Fields.insert(Data, QString::fromUtf8(tag.GetData()));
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
    StoreAddedTag(row, TAddedTag(query->FieldAsInteger(Active) == 1, query->FieldAsInteger(Tag),
                                 query->FieldAsString(Data).toUtf8()));
    rules.push_back(std::move(row));
  }
  return rules;
}

std::optional<TListRow> TAddedTagsManager::NewRow()
{
  TListRow row;
  StoreAddedTag(row, TAddedTag(true, 999, {}));
  return row;
}

void TAddedTagsManager::Save(const std::vector<TListRow> &rules, TSaveScope &, int &current)
{
  auto query = SessionQuery(FSession);
  SetStatement(*query, QStringLiteral("delete from TAGS_TO_BE_ADDED"));
  query->Execute();
  for (size_t r = 0; r < rules.size(); ++r) {
    current = int(r);
    const TAddedTag tag = AddedTagOf(rules[r]);
    SetStatement(
        *query,
        QStringLiteral("insert into TAGS_TO_BE_ADDED  (ACTIVE_FLAG, TAG_VALUE, DATA) values (:Active, "
                       ":Tag, :TagData) "),
        {{"Active", tag.GetActive() ? 1 : 0},
         {"Tag", tag.GetTagNumber()},
         {"TagData", QString::fromUtf8(tag.GetData())}});
    query->Execute();
  }
}
