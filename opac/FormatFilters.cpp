#include "opac/FormatFilters.h"

#include "core/DialogTexts.h"
#include "core/MainDataModule.h"
#include "core/QueryHelpers.h"
#include "core/RowsRead.h"
#include "core/SafeOracleQuery.h"
#include "core/SaveScope.h"
#include "marc/MARCUnit.h"

namespace {

constexpr int filterTag = 100;
constexpr int recordId = 8000;
constexpr int recordIdType = 300;

// One code per character of the subfield.
QStringList codesOf(const TMARCTag &tag, char code)
{
  QStringList codes;
  for (const QChar c : QString::fromUtf8(tag.GetSubfield(code, 0)))
    codes << QString(c);
  return codes;
}

// The codes run together; a comma inside a code is dropped with the separators.
QByteArray joined(const QStringList &codes)
{
  return codes.join(QLatin1Char(',')).remove(QLatin1Char(',')).toUtf8();
}

QStringList codes(const char *letters)
{
  QStringList list{QStringLiteral("*")};
  for (const char *c = letters; *c; ++c)
    list << QString(QLatin1Char(*c));
  return list;
}

bool isUnimarc()
{
  return MainDM && MainDM->IsUnimarc();
}

} // namespace

TFormatFilterRecord::TFormatFilterRecord(const TMARCTag &tag)
    : FName(QString::fromUtf8(tag.GetSubfield('e', 0))), FRecordTypes(codesOf(tag, 'a')),
      FBibLevels(codesOf(tag, 'b')), FItemForms(codesOf(tag, 'c')), FMaterialTypes(codesOf(tag, 'd'))
{}

void TFormatFilterRecord::WriteTo(TMARCTag &tag) const
{
  tag.SetSubfield('a', 0, joined(FRecordTypes));
  tag.SetSubfield('b', 0, joined(FBibLevels));
  tag.SetSubfield('c', 0, joined(FItemForms));
  tag.SetSubfield('d', 0, joined(FMaterialTypes));
  tag.SetSubfield('e', 0, FName.toUtf8());
}

TFormatFiltersManager::TFormatFiltersManager(TOracleSession *session, TRowsRead *read)
    : FSession(session), FRead(read), FRecord(std::make_unique<TMARCRec>())
{
  if (FRead)
    FRead->SetSelects(
        {{QStringLiteral("ISO_2709_LONG_PARAMS"),
          QStringLiteral("select * from ISO_2709_LONG_PARAMS where ID = :Id and IDTYPE = :IdType"),
          {TBind("Id", recordId), TBind("IdType", recordIdType)}}});
}

TFormatFiltersManager::~TFormatFiltersManager() = default;

TFormatFilterList TFormatFiltersManager::Load()
{
  TFormatFilterList filters;
  if (FRead)
    FRead->Read(FSession);
  const auto query = SessionQuery(FSession);
  SetStatement(*query,
               QStringLiteral("select * from ISO_2709_LONG_PARAMS  where ID = :Id and IDTYPE = :IdType "),
               {{"Id", recordId}, {"IdType", recordIdType}});
  query->Execute();
  if (query->Eof())
    return filters;
  FEmptyColumns = NullColumns(*query);
  FFieldSequence = query->FieldAsLargeInt(QStringLiteral("FIELD_SEQUENCE"));
  FSubfieldSequence = query->FieldAsLargeInt(QStringLiteral("SUBFIELD_SEQUENCE"));
  FFieldTag = query->FieldAsString(QStringLiteral("FIELD_TAG"));
  FSubfieldCode = query->FieldAsString(QStringLiteral("SUBFIELD_CODE"));
  // A record stored empty holds no filter, as a blank record.
  const QByteArray text = query->FieldAsString(QStringLiteral("SUBFIELD_DATA")).toUtf8();
  FRecord = std::make_unique<TMARCRec>(text.isEmpty() ? TMARCRec::BlankRecordText : text);
  for (int n = 0; n < FRecord->GetTagCount(filterTag); ++n)
    filters.push_back(std::make_shared<TFormatFilterRecord>(*FRecord->GetTag(filterTag, n)));
  return filters;
}

bool TFormatFiltersManager::Save(const TFormatFilterList &filters)
{
  FChangedElsewhere = false;
  const TDialogErrorTexts texts{.Other = DbNotUpdatedText()};
  return SaveInScope(
      FSession,
      [&](TSaveScope &scope) {
        if (FRead)
          FRead->Write(scope, [&] { write(filters); });
        else
          write(filters);
      },
      [&](const std::exception &error) {
        FChangedElsewhere = dynamic_cast<const EChangedElsewhere *>(&error) != nullptr;
        TellSaveFailure(error, texts, true);
      });
}

void TFormatFiltersManager::write(const TFormatFilterList &filters)
{
  const auto query = SessionQuery(FSession);
  SetStatement(*query,
               QStringLiteral("delete from ISO_2709_LONG_PARAMS  where ID = :Id and IDTYPE = :IdType "),
               {{"Id", recordId}, {"IdType", recordIdType}});
  query->Execute();
  SetStatement(*query,
               QStringLiteral("insert into ISO_2709_LONG_PARAMS (ID, IDTYPE,  FIELD_SEQUENCE, "
                              "SUBFIELD_SEQUENCE, FIELD_TAG, SUBFIELD_CODE, SUBFIELD_DATA) values (:Id, "
                              ":IdType, :FieldSequence, :SubfieldSequence,  :FieldTag, :SubfieldCode, "
                              ":SubfieldData)"),
               {{"Id", recordId},
                {"IdType", recordIdType},
                NumberOrNull("FieldSequence", FFieldSequence, FEmptyColumns, "FIELD_SEQUENCE"),
                NumberOrNull("SubfieldSequence", FSubfieldSequence, FEmptyColumns, "SUBFIELD_SEQUENCE"),
                {"FieldTag", FFieldTag},
                FEmptyColumns.contains(QStringLiteral("SUBFIELD_CODE"))
                    ? TBind("SubfieldCode", Null(otString))
                    : TBind("SubfieldCode", FSubfieldCode)});
  for (int n = FRecord->GetTagCount(filterTag) - 1; n >= 0; --n)
    FRecord->DeleteTag(filterTag, n);
  for (const auto &filter : filters)
    if (!filter->GetName().isEmpty())
      filter->WriteTo(*FRecord->AddTag(QString::number(filterTag), {}, {}));
  query->DeclareVariable(QStringLiteral("SubfieldData"), otLong);
  if (FEmptyColumns.contains(QStringLiteral("SUBFIELD_DATA")) && FRecord->TagCount() == 0)
    query->SetVariable(QStringLiteral("SubfieldData"), QVariant());
  else
    query->SetVariable(QStringLiteral("SubfieldData"), QString::fromUtf8(FRecord->GetRecordText()));
  query->Execute();
}

namespace TFormatFilterValueFactory {

QStringList RecordTypes()
{
  return codes(isUnimarc() ? "abcdefgijklmr" : "abcdefgijkmopqrt");
}

QStringList BibLevels()
{
  return codes(isUnimarc() ? "acims" : "abcdimnopqsz");
}

QStringList ItemForms()
{
  return codes(isUnimarc() ? "defghijrstz" : "abcdfrs");
}

QStringList MaterialTypes()
{
  return codes(isUnimarc() ? "abcdefghijk" : "abcdefghijkmnopqrstuvw");
}

} // namespace TFormatFilterValueFactory
