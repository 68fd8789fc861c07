/*
 * Reads and writes the table behind the postal code list, with the column names serving as the
 * keys of a row's fields. SetOrder only stores the order that the next Load puts in its statement.
 * NewRow draws an id but inserts nothing; the row reaches the table through Save, which writes in
 * its caller's scope and leaves the commit to it. DeletePostalCodes instead opens and commits a
 * scope of its own through writeAndCommit.
 */
#include "global/PostalCode.h"

#include "core/MainDataModule.h"
#include "core/QueryHelpers.h"
#include "core/SafeOracleQuery.h"
#include "platform/oracle/Session.h"
#include "platform/rtl/Beep.h"
#include "platform/ui/Application.h"
#include "platform/ui/Interaction.h"

#include <QStringList>
#include <exception>
#include <functional>
#include <memory>

namespace {

const QString idField = QStringLiteral("POSTAL_CODE_ID");
// These names are at once the columns read, the fields of a new row and the orders allowed; the
// first, CODE, is taken for an unknown name.
const QStringList textFields{QStringLiteral("CODE"), QStringLiteral("CITY"), QStringLiteral("STATE"),
                             QStringLiteral("COUNTY"), QStringLiteral("COUNTRY")};

TBind nullWhenEmpty(const char *name, const QString &value)
{
  return value.isEmpty() ? TBind(name, Null(otString)) : TBind(name, value);
}

// Runs the writes in a scope and commits; a failure is rolled back with the scope and shown, but
// for rows found changed elsewhere, which the caller tells.
bool writeAndCommit(const std::function<void(TSaveScope &scope)> &write)
{
  ui::CursorScope wait(crSQLWait);
  try {
    TSaveScope scope(MainDM->MainSession);
    write(scope);
    scope.Commit();
    return true;
  } catch (const EChangedElsewhere &) {
    // Passed on without the beep and the message below, as the caller has its own way to tell it
    // and shows the stored rows again.
    throw;
  } catch (const std::exception &) {
    Beep();
    MessageDlg(QStringLiteral("Error while Saving!  The database was not updated"), mtError, mbOK, 0);
    return false;
  }
}

} // namespace

void TPostalCodeManager::SetOrder(const QString &orderColumn, bool descending)
{
  // The column becomes part of the statement: only the table's own names are taken.
  FOrderColumn = textFields.contains(orderColumn) ? orderColumn : textFields.first();
  FDescending = descending;
}

std::vector<TListRow> TPostalCodeManager::Load()
{
  ui::CursorScope wait(crSQLWait);
  auto query = SessionQuery(MainDM->MainSession);
  SetStatement(*query, QStringLiteral("select * from DBADMIN.POSTAL_CODE order by ") + FOrderColumn +
                           (FDescending ? QStringLiteral(" desc") : QString()));
  std::vector<TListRow> postalCodes;
  for (query->Execute(); !query->Eof(); query->Next()) {
    TListRow row{.Fields = {{idField, query->FieldAsInteger(idField)}}};
    for (const QString &field : textFields)
      row.Fields.insert(field, query->FieldAsString(field));
    postalCodes.push_back(std::move(row));
  }
  return postalCodes;
}

// The id is taken at once, though the row may never be saved; a sequence does not go back, so an
// abandoned row leaves a gap. The id also lets the form match rows not yet saved.
std::optional<TListRow> TPostalCodeManager::NewRow()
{
  auto query = SessionQuery(MainDM->MainSession);
  SetStatement(*query,
               QStringLiteral("select DBADMIN.POSTAL_CODE_ID_SEQ.NEXTVAL as  POSTAL_CODE_ID_SEQ from dual "));
  query->Execute();
  TListRow row{.Fields = {{idField, query->FieldAsInteger(QStringLiteral("POSTAL_CODE_ID_SEQ"))}}};
  for (const QString &field : textFields)
    row.Fields.insert(field, QString());
  return row;
}

void TPostalCodeManager::Save(const std::vector<TListRow> &postalCodes, TSaveScope &, int &current)
{
  auto query = SessionQuery(MainDM->MainSession);
  for (size_t i = 0; i < postalCodes.size(); ++i) {
    if (!postalCodes[i].Changed)
      continue;
    const QVariantMap &postalCode = postalCodes[i].Fields;
    // Set before the statement runs, so that after an exception the caller knows which row failed.
    // It is the index in the whole list: with row 3 the only one changed, current is 3, not 0.
    current = int(i);
    // The update comes first and the insert follows only when it met no row, so new and edited
    // rows need no telling apart. The binds go by name, each serving both statements.
    SetStatement(
        *query,
        QStringLiteral(
            "begin update DBADMIN.POSTAL_CODE set  POSTAL_CODE_ID = :PostalId,  CODE = :PostalCode, CITY = "
            ":PostalCity, STATE = :PostalState,  COUNTY = :PostalCounty, COUNTRY = :PostalCountry  where "
            "POSTAL_CODE_ID = :PostalId; if SQL%NOTFOUND then insert into DBADMIN.POSTAL_CODE "
            "(POSTAL_CODE_ID,  CODE, CITY, STATE, COUNTY, COUNTRY)  values (:PostalId, :PostalCode, "
            ":PostalCity, :PostalState,  :PostalCounty, :PostalCountry);  end if; end; "),
        {{"PostalId", postalCode.value(idField).toInt()},
         {"PostalCode", postalCode.value(QStringLiteral("CODE")).toString()},
         {"PostalCity", postalCode.value(QStringLiteral("CITY")).toString()},
         nullWhenEmpty("PostalState", postalCode.value(QStringLiteral("STATE")).toString()),
         nullWhenEmpty("PostalCounty", postalCode.value(QStringLiteral("COUNTY")).toString()),
         nullWhenEmpty("PostalCountry", postalCode.value(QStringLiteral("COUNTRY")).toString())});
    query->Execute();
  }
}

bool TPostalCodeManager::DeletePostalCodes(const std::vector<TListRow> &postalCodes,
                                           const std::function<void(TSaveScope &scope)> &check)
{
  return writeAndCommit([&](TSaveScope &scope) {
    // Runs inside the scope and ahead of the first delete, so an exception thrown here ends the
    // unit with nothing deleted.
    check(scope);
    auto query = SessionQuery(MainDM->MainSession);
    for (const TListRow &postalCode : postalCodes) {
      SetStatement(*query,
                   QStringLiteral("delete from DBADMIN.POSTAL_CODE  where postal_code_id = :PostalId"),
                   {{"PostalId", postalCode.Fields.value(idField).toInt()}});
      // An id without a row deletes nothing and raises no error.
      query->Execute();
    }
  });
}
