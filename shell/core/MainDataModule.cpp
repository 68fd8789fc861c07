/*
 * Creates the program's three Oracle sessions and its currency controller, and reads, writes and
 * deletes single system parameters. The public helpers differ only in the statement table and
 * value type they pass on; the file's local functions choose the global or the institution's
 * statement, bind its variables and execute it on the caller's query. Writes carry the module's
 * UserId as the writer, so it has to be set before a parameter is saved. Nothing here commits: the
 * caller ends the transaction on the query's session.
 */
#include "shell/core/MainDataModule.h"

#include "components/CurrencyController.h"
#include "platform/oracle/Query.h"
#include "platform/oracle/Session.h"
#include "shell/core/SafeOracleQuery.h"

TMainDM *MainDM = nullptr;

namespace {

constexpr int globalInstitution = -1;

TCurrencyController *makeCurrencyController(QObject *owner)
{
  auto *controller = new TCurrencyController(owner);
  TCurrencyFormat *dollars = controller->Formats()->Add();
  dollars->SetCurrencyCode(QStringLiteral("USD"));
  dollars->SetCurrencyFormat(0);
  dollars->SetCurrencySymbol(QStringLiteral("$"));
  dollars->SetDecimalDigits(2);
  dollars->SetDecimalSeparator(QLatin1Char('.'));
  dollars->SetDescription(QStringLiteral("U.S. Dollars"));
  dollars->SetGroupingSize(3);
  dollars->SetLeadingZero(false);
  dollars->SetNegativeCurrencyFormat(0);
  dollars->SetThousandSeparator(QLatin1Char(','));
  // A factor of exactly 1 until the home currency is loaded.
  dollars->SetConversionFactor(1);
  // Names the format by the code it was given above, so the two literals have to change together.
  controller->SetDefaultCurrency(QStringLiteral("USD"));
  return controller;
}

// The OCI preference is set before the session is handed out, so no logon can come before it.
TOracleSession *makeSession(QObject *owner, bool useOci7)
{
  auto *session = new TOracleSession(owner);
  session->Preferences.UseOCI7 = useOci7;
  return session;
}

// The statements of one parameter table: for the global row and for an institution's row.
struct TParameterStatements {
  const char *selectGlobal;
  const char *selectInstitution;
  const char *setGlobal;
  const char *setInstitution;
  const char *deleteGlobal;
  const char *deleteInstitution;
};

// The select gives Toggle_Value the name Value, so a reader uses the same column names for the
// three parameter tables. The set statements are PL/SQL blocks that update first and insert only
// when SQL%NOTFOUND says no row was there, so an id is drawn from Generic_Seq for a new row alone.
// The variables are named, so one value serves both the update and the insert.
const TParameterStatements toggleStatements{
    " Select Toggle_Value Value, Timestamp, Modified_By from  System_Toggle where Parameter_Id = :Id and "
    "institution_id is Null",
    " Select Toggle_Value Value, Timestamp, Modified_By from  System_Toggle where Parameter_Id = :Id and "
    "institution_id =  :InstitutionId ",
    " begin update System_Toggle set Toggle_Value = :Value, Modified_By = :CurrentUser, Timestamp = sysdate "
    "where Parameter_Id = :Id and institution_id is Null; if SQL%NOTFOUND then insert into System_Toggle "
    "(Parameter_Id, Toggle_Value, Modified_By, Timestamp, Toggle_ID) values (:Id, :Value, :CurrentUser, "
    "sysdate, Generic_Seq.NEXTVAL); end if; end; ",
    " begin update System_Toggle set Toggle_Value = :Value, Modified_By = :CurrentUser, Timestamp = sysdate "
    "where Parameter_Id = :Id and institution_id = :InstitutionId; if SQL%NOTFOUND then insert into "
    "System_Toggle (Parameter_Id, institution_id, Toggle_Value, Modified_By, Timestamp, Toggle_ID) values "
    "(:Id, :InstitutionId, :Value, :CurrentUser, sysdate, Generic_Seq.NEXTVAL); end if; end; ",
    nullptr, // toggle rows are never deleted
    nullptr,
};

// The column is already called Value here, so the selects need no alias. Unlike the toggles this
// table has delete statements: a numeric parameter can go back to having no row, which a reader
// sees as Eof.
const TParameterStatements numericStatements{
    " Select Value, Timestamp, Modified_By from  System_Numeric where Parameter_Id = :Id and institution_id "
    "is Null",
    " Select Value, Timestamp, Modified_By from  System_Numeric where Parameter_Id = :Id and institution_id "
    "=  :InstitutionId ",
    " begin update System_Numeric set Value = :Value, Modified_By = :CurrentUser, Timestamp = sysdate where "
    "Parameter_Id = :Id and institution_id is Null; if SQL%NOTFOUND then insert into System_Numeric "
    "(Parameter_Id, Value, Modified_By, Timestamp, Numeric_ID) values (:Id, :Value, :CurrentUser, sysdate, "
    "Generic_Seq.NEXTVAL); end if; end; ",
    " begin update System_Numeric set Value = :Value, Modified_By = :CurrentUser, Timestamp = sysdate where "
    "Parameter_Id = :Id and institution_id = :InstitutionId; if SQL%NOTFOUND then insert into System_Numeric "
    "(Parameter_Id, institution_id, Value, Modified_By, Timestamp, Numeric_ID) values (:Id, :InstitutionId, "
    ":Value, :CurrentUser, sysdate, Generic_Seq.NEXTVAL); end if; end; ",
    "delete from System_Numeric where parameter_Id = :Id and institution_id is Null",
    "delete from System_Numeric where parameter_Id = :Id and institution_id = :InstitutionId",
};

// Both selects give String_Value the name Value, as the toggle selects do for their column. The
// two deletes differ in the institution condition, because "= null" matches no row in SQL and the
// global row needs "is Null".
const TParameterStatements stringStatements{
    " Select String_Value Value, Timestamp, Modified_By from  System_String where Parameter_Id = :Id and "
    "institution_id is Null",
    " Select String_Value Value, Timestamp, Modified_By from  System_String where Parameter_Id = :Id and "
    "institution_id =  :InstitutionId ",
    " begin update System_String set String_Value = :Value, Modified_By = :CurrentUser, Timestamp = sysdate "
    "where Parameter_Id = :Id and institution_id is Null; if SQL%NOTFOUND then insert into System_String "
    "(Parameter_Id, String_Value, Modified_By, Timestamp, String_ID) values (:Id, :Value, :CurrentUser, "
    "sysdate, Generic_Seq.NEXTVAL); end if; end; ",
    " begin update System_String set String_Value = :Value, Modified_By = :CurrentUser, Timestamp = sysdate "
    "where Parameter_Id = :Id and institution_id = :InstitutionId; if SQL%NOTFOUND then insert into "
    "System_String (Parameter_Id, institution_id, String_Value, Modified_By, Timestamp, String_ID) values "
    "(:Id, :InstitutionId, :Value, :CurrentUser, sysdate, Generic_Seq.NEXTVAL); end if; end; ",
    "delete from System_String where parameter_Id = :Id and institution_id is Null",
    "delete from System_String where parameter_Id = :Id and institution_id = :InstitutionId",
};

// Clears the query and gives it the statement for the global row or for the institution's row,
// with Id (and InstitutionId) declared and set. -1 never reaches the database.
void prepareRow(TOracleQuery &query, const char *globalSql, const char *institutionSql, int parameterId,
                int institutionId)
{
  // A caller may pass a query still holding the SQL and variables of its last use, so it is
  // emptied before anything is declared.
  query.Clear();
  query.DeclareVariable(QStringLiteral("Id"), otInteger);
  // The global statements have no :InstitutionId, and Oracle refuses to bind a name the statement
  // lacks, so the variable is declared in the other branch only.
  if (institutionId == globalInstitution) {
    query.SQL().Add(QString::fromLatin1(globalSql));
  } else {
    query.DeclareVariable(QStringLiteral("InstitutionId"), otInteger);
    query.SQL().Add(QString::fromLatin1(institutionSql));
    query.SetVariable(QStringLiteral("InstitutionId"), institutionId);
  }
  query.SetVariable(QStringLiteral("Id"), parameterId);
}

// Leaves the query open on its result, for the caller to test Eof and then read the columns.
void selectRow(TOracleQuery &query, const TParameterStatements &statements, int parameterId,
               int institutionId)
{
  prepareRow(query, statements.selectGlobal, statements.selectInstitution, parameterId, institutionId);
  query.Execute();
}

// The writer and the value are declared after prepareRow, because its Clear would drop them. The
// value type comes from the caller: otInteger for toggles and numerics, otString for strings.
void setRow(TOracleQuery &query, const TParameterStatements &statements, int parameterId, int institutionId,
            int currentUser, TOracleVariableType valueType, const QVariant &value)
{
  prepareRow(query, statements.setGlobal, statements.setInstitution, parameterId, institutionId);
  query.DeclareVariable(QStringLiteral("CurrentUser"), otInteger);
  query.DeclareVariable(QStringLiteral("Value"), valueType);
  query.SetVariable(QStringLiteral("CurrentUser"), currentUser);
  query.SetVariable(QStringLiteral("Value"), value);
  query.Execute();
}

// Serves the numeric and string tables only, since the toggle table has null for both delete
// statements. Deleting a row that is not there affects no rows and is no error in Oracle.
void deleteRow(TOracleQuery &query, const TParameterStatements &statements, int parameterId,
               int institutionId)
{
  prepareRow(query, statements.deleteGlobal, statements.deleteInstitution, parameterId, institutionId);
  query.Execute();
}

} // namespace

// The members are initialised in the order the header declares them. The main session is made with
// UseOCI7 on, the two sessions of the parameter copy with it off. MainDM is not set here; whoever
// creates the module does that.
TMainDM::TMainDM(QObject *owner)
    : QObject(owner), MainSession(makeSession(this, true)), CurrencyController(makeCurrencyController(this)),
      SourceSession(makeSession(this, false)), TargetSession(makeSession(this, false))
{}

TMainDM::~TMainDM()
{
  // Clears the global pointer only when it names this module, so that it does not dangle and
  // another module's pointer survives.
  if (MainDM == this)
    MainDM = nullptr;
}

// With parameter 176 and institution -1 this runs the "is Null" statement with Id = 176; with
// institution 1 it binds InstitutionId = 1 as well. An institution without a row gives Eof: there
// is no fallback to the global row.
void TMainDM::SelectSystemToggle(TOracleQuery &query, int parameterId, int institutionId)
{
  selectRow(query, toggleStatements, parameterId, institutionId);
}

void TMainDM::SelectSystemNumeric(TOracleQuery &query, int parameterId, int institutionId)
{
  selectRow(query, numericStatements, parameterId, institutionId);
}

void TMainDM::SelectSystemString(TOracleQuery &query, int parameterId, int institutionId)
{
  selectRow(query, stringStatements, parameterId, institutionId);
}

// UserId is read at the time of the call, so a change of user shows in the next save.
void TMainDM::SetSystemToggle(TOracleQuery &query, int parameterId, int institutionId, int value)
{
  setRow(query, toggleStatements, parameterId, institutionId, UserId, otInteger, value);
}

void TMainDM::SetSystemNumeric(TOracleQuery &query, int parameterId, int institutionId, int value)
{
  setRow(query, numericStatements, parameterId, institutionId, UserId, otInteger, value);
}

void TMainDM::SetSystemString(TOracleQuery &query, int parameterId, int institutionId, const QString &value)
{
  setRow(query, stringStatements, parameterId, institutionId, UserId, otString, value);
}

// Removes the one row named; an institution's delete leaves the global row in place, and the other
// way round.
void TMainDM::DeleteSystemString(TOracleQuery &query, int parameterId, int institutionId)
{
  deleteRow(query, stringStatements, parameterId, institutionId);
}

void TMainDM::DeleteSystemNumeric(TOracleQuery &query, int parameterId, int institutionId)
{
  deleteRow(query, numericStatements, parameterId, institutionId);
}
