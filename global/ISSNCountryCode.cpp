#include "global/ISSNCountryCode.h"

#include "core/QueryHelpers.h"
#include "core/SafeOracleQuery.h"
#include "platform/rtl/DateUtils.h"

void TCountryCode::ReadRow(const TOracleQuery &query, const QString &idField, const QString &codeField,
                           const QString &nameField)
{
  Id = query.FieldAsInteger(idField);
  Code = query.FieldAsString(codeField);
  Name = query.FieldAsString(nameField);
  ModifiedBy = query.FieldAsInteger(QStringLiteral("Modified_By"));
  const QDateTime timestamp = query.FieldAsDate(QStringLiteral("timestamp"));
  Timestamp = timestamp.isValid() ? DateTimeToStr(QDateTimeToTDateTime(timestamp)) : QString();
}

std::unique_ptr<TISOCountryCode> TISOCountryCode::CreateFromQuery(const TOracleQuery &query)
{
  auto entry = std::make_unique<TISOCountryCode>();
  entry->ReadRow(query, QStringLiteral("ISO_COUNTRY_ID"), QStringLiteral("ISO_COUNTRY_CODE"),
                 QStringLiteral("ISO_COUNTRY_NAME"));
  return entry;
}

std::unique_ptr<TISOCountryCode> TISOCountryCode::CreateCopy(const TISOCountryCode &source)
{
  return std::make_unique<TISOCountryCode>(source);
}

std::unique_ptr<TLCCountryCode> TLCCountryCode::CreateFromQuery(const TOracleQuery &query)
{
  auto entry = std::make_unique<TLCCountryCode>();
  entry->ReadRow(query, QStringLiteral("LC_COUNTRY_ID"), QStringLiteral("LC_COUNTRY_CODE"),
                 QStringLiteral("LC_COUNTRY_NAME"));
  return entry;
}

namespace {

template <class List, class Entry> void load(List &list, TOracleSession *session, const QString &sql)
{
  TSafeOracleQuery query;
  UseSession(query, session);
  SetStatement(query, sql);
  for (query.Execute(); !query.Eof(); query.Next())
    list.Add(Entry::CreateFromQuery(query));
}

} // namespace

TISSNCountryCodeList::TISSNCountryCodeList(TOracleSession *session)
{
  load<TISSNCountryCodeList, TISOCountryCode>(
      *this, session, QStringLiteral(" select * from ISO_COUNTRY_CODE order by  Upper(ISO_COUNTRY_CODE) "));
}

std::unique_ptr<TISSNCountryCodeList> TISSNCountryCodeList::CreateEmpty()
{
  return std::unique_ptr<TISSNCountryCodeList>(new TISSNCountryCodeList());
}

TLCCountryCodeList::TLCCountryCodeList(TOracleSession *session)
{
  load<TLCCountryCodeList, TLCCountryCode>(
      *this, session, QStringLiteral("select * from LC_COUNTRY_CODE order by Upper(LC_SORT_ORDER)"));
}
