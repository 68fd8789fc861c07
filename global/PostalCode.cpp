#include "global/PostalCode.h"

#include "platform/oracle/Session.h"
#include "platform/rtl/Beep.h"
#include "platform/ui/Application.h"
#include "platform/ui/Interaction.h"
#include "core/MainDataModule.h"
#include "core/QueryHelpers.h"
#include "core/SafeOracleQuery.h"

#include <QStringList>
#include <exception>
#include <functional>
#include <memory>

namespace {

TBind nullWhenEmpty(const char *name, const QString &value)
{
  return value.isEmpty() ? TBind(name, Null(otString)) : TBind(name, value);
}

// Runs the writes and commits; a failure is rolled back and shown.
bool writeAndCommit(const std::function<void()> &write)
{
  try {
    write();
    MainDM->MainSession->Commit();
    return true;
  } catch (const std::exception &) {
    try {
      MainDM->MainSession->Rollback();
    } catch (const std::exception &) {
      // A lost session has nothing left to undo.
    }
    Beep();
    MessageDlg(QStringLiteral("Error while Saving!  The database was not updated"), mtError, mbOK, 0);
    return false;
  }
}

} // namespace

IPostalCodePtr TPostalCodeManager::CreatePostalCode(int id, const QString &code, const QString &city,
                                                    const QString &state, const QString &county,
                                                    const QString &country)
{
  auto postalCode = std::make_shared<TPostalCode>();
  postalCode->SetId(id);
  postalCode->SetCode(code);
  postalCode->SetCity(city);
  postalCode->SetState(state);
  postalCode->SetCounty(county);
  postalCode->SetCountry(country);
  return postalCode;
}

std::vector<IPostalCodePtr> TPostalCodeManager::GetPostalCodes(const QString &orderColumn, bool descending)
{
  static const QStringList columns{QStringLiteral("CODE"), QStringLiteral("CITY"), QStringLiteral("STATE"),
                                   QStringLiteral("COUNTY"), QStringLiteral("COUNTRY")};
  // The column becomes part of the statement: only the table's own names are taken.
  const QString column = columns.contains(orderColumn) ? orderColumn : columns.first();
  ui::CursorScope wait(crSQLWait);
  auto query = SessionQuery(MainDM->MainSession);
  SetStatement(*query, QStringLiteral("select * from DBADMIN.POSTAL_CODE order by ") + column +
                           (descending ? QStringLiteral(" desc") : QString()));
  std::vector<IPostalCodePtr> list;
  for (query->Execute(); !query->Eof(); query->Next())
    list.push_back(CreatePostalCode(
        query->FieldAsInteger(QStringLiteral("POSTAL_CODE_ID")), query->FieldAsString(QStringLiteral("CODE")),
        query->FieldAsString(QStringLiteral("CITY")), query->FieldAsString(QStringLiteral("STATE")),
        query->FieldAsString(QStringLiteral("COUNTY")), query->FieldAsString(QStringLiteral("COUNTRY"))));
  return list;
}

bool TPostalCodeManager::SavePostalCodes(const std::vector<IPostalCodePtr> &list)
{
  ui::CursorScope wait(crSQLWait);
  return writeAndCommit([&] {
    auto query = SessionQuery(MainDM->MainSession);
    for (const IPostalCodePtr &postalCode : list) {
      SetStatement(
          *query,
          QStringLiteral(
              "begin update DBADMIN.POSTAL_CODE set  POSTAL_CODE_ID = :PostalId,  CODE = :PostalCode, CITY = "
              ":PostalCity, STATE = :PostalState,  COUNTY = :PostalCounty, COUNTRY = :PostalCountry  where "
              "POSTAL_CODE_ID = :PostalId; if SQL%NOTFOUND then insert into DBADMIN.POSTAL_CODE "
              "(POSTAL_CODE_ID,  CODE, CITY, STATE, COUNTY, COUNTRY)  values (:PostalId, :PostalCode, "
              ":PostalCity, :PostalState,  :PostalCounty, :PostalCountry);  end if; end; "),
          {{"PostalId", postalCode->GetId()},
           {"PostalCode", postalCode->GetCode()},
           {"PostalCity", postalCode->GetCity()},
           nullWhenEmpty("PostalState", postalCode->GetState()),
           nullWhenEmpty("PostalCounty", postalCode->GetCounty()),
           nullWhenEmpty("PostalCountry", postalCode->GetCountry())});
      query->Execute();
    }
  });
}

bool TPostalCodeManager::DeletePostalCodes(const std::vector<IPostalCodePtr> &list)
{
  ui::CursorScope wait(crSQLWait);
  return writeAndCommit([&] {
    auto query = SessionQuery(MainDM->MainSession);
    for (const IPostalCodePtr &postalCode : list) {
      SetStatement(*query,
                   QStringLiteral("delete from DBADMIN.POSTAL_CODE  where postal_code_id = :PostalId"),
                   {{"PostalId", postalCode->GetId()}});
      query->Execute();
    }
  });
}

int TPostalCodeManager::NewPostalCodeId()
{
  auto query = SessionQuery(MainDM->MainSession);
  SetStatement(*query,
               QStringLiteral("select DBADMIN.POSTAL_CODE_ID_SEQ.NEXTVAL as  POSTAL_CODE_ID_SEQ from dual "));
  query->Execute();
  return query->FieldAsInteger(QStringLiteral("POSTAL_CODE_ID_SEQ"));
}
