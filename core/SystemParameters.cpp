#include "core/SystemParameters.h"

#include "platform/oracle/Query.h"
#include "core/SafeOracleQuery.h"

#include <QAbstractButton>
#include <QLineEdit>

namespace {

// The statements of one parameter table: for the global row and for an institution's row.
struct TParameterStatements {
  const char *selectGlobal;
  const char *selectInstitution;
  const char *setGlobal;
  const char *setInstitution;
  const char *deleteGlobal;
  const char *deleteInstitution;
};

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
  query.Clear();
  query.DeclareVariable(QStringLiteral("Id"), otInteger);
  if (institutionId == SystemParameter::GlobalRow) {
    query.SQL().Add(QString::fromLatin1(globalSql));
  } else {
    query.DeclareVariable(QStringLiteral("InstitutionId"), otInteger);
    query.SQL().Add(QString::fromLatin1(institutionSql));
    query.SetVariable(QStringLiteral("InstitutionId"), institutionId);
  }
  query.SetVariable(QStringLiteral("Id"), parameterId);
}

const TParameterStatements &statementsOf(TParameterKind kind)
{
  switch (kind) {
  case TParameterKind::Toggle:
    return toggleStatements;
  case TParameterKind::Numeric:
    return numericStatements;
  case TParameterKind::String:
    break;
  }
  return stringStatements;
}

} // namespace

void TSystemParameters::Select(TOracleQuery &query, TParameterKind kind, int parameterId, int institutionId)
{
  const TParameterStatements &statements = statementsOf(kind);
  prepareRow(query, statements.selectGlobal, statements.selectInstitution, parameterId, institutionId);
  query.Execute();
}

void TSystemParameters::Set(TOracleQuery &query, TParameterKind kind, int parameterId, int institutionId,
                            int currentUser, const QVariant &value)
{
  const TParameterStatements &statements = statementsOf(kind);
  prepareRow(query, statements.setGlobal, statements.setInstitution, parameterId, institutionId);
  query.DeclareVariable(QStringLiteral("CurrentUser"), otInteger);
  query.DeclareVariable(QStringLiteral("Value"), kind == TParameterKind::String ? otString : otInteger);
  query.SetVariable(QStringLiteral("CurrentUser"), currentUser);
  query.SetVariable(QStringLiteral("Value"), value);
  query.Execute();
}

void TSystemParameters::Delete(TOracleQuery &query, TParameterKind kind, int parameterId, int institutionId)
{
  const TParameterStatements &statements = statementsOf(kind);
  if (!statements.deleteGlobal)
    throw Exception(QStringLiteral("Toggle parameters are never deleted"));
  prepareRow(query, statements.deleteGlobal, statements.deleteInstitution, parameterId, institutionId);
  query.Execute();
}

std::optional<QVariant> TSystemParameters::Value(TOracleSession *session, TParameterKind kind,
                                                 int parameterId, int institutionId)
{
  TSafeOracleQuery query;
  query.SetConnectOnExecute(true);
  query.SetSession(session);
  Select(query, kind, parameterId, institutionId);
  if (query.Eof())
    return std::nullopt;
  return query.Field(QStringLiteral("Value"));
}

void TParameterBindings::Add(TBinding binding)
{
  FBindings.push_back(std::move(binding));
  FAudits.emplace_back();
}

void TParameterBindings::ShowAudit(std::function<void(const QDateTime &timestamp, int modifiedBy)> show)
{
  if (!FAudits.empty())
    FAudits.back() = std::move(show);
}

void TParameterBindings::AddToggle(QAbstractButton *button, int parameterId, int institutionId)
{
  Add({TParameterKind::Toggle, parameterId, institutionId,
       [button](const QVariant &value) { button->setChecked(!value.isNull() && value.toInt() != 0); },
       [button]() -> std::optional<QVariant> { return button->isChecked() ? 1 : 0; }});
}

void TParameterBindings::AddNumeric(QLineEdit *edit, int parameterId, int institutionId, int missing)
{
  Add({TParameterKind::Numeric, parameterId, institutionId,
       [edit, missing](const QVariant &value) {
         edit->setText(QString::number(value.isNull() ? missing : value.toInt()));
       },
       [edit, missing]() -> std::optional<QVariant> {
         bool ok = false;
         const int number = edit->text().trimmed().toInt(&ok);
         return ok ? number : missing;
       }});
}

void TParameterBindings::AddString(QLineEdit *edit, int parameterId, int institutionId, bool deleteWhenEmpty)
{
  Add({TParameterKind::String, parameterId, institutionId,
       [edit](const QVariant &value) { edit->setText(value.toString()); },
       [edit, deleteWhenEmpty]() -> std::optional<QVariant> {
         if (edit->text().isEmpty() && deleteWhenEmpty)
           return std::nullopt;
         return edit->text();
       }});
}

void TParameterBindings::Load(TOracleSession *session) const
{
  TSafeOracleQuery query;
  query.SetConnectOnExecute(true);
  query.SetSession(session);
  for (size_t i = 0; i < FBindings.size(); ++i) {
    const TBinding &binding = FBindings[i];
    TSystemParameters::Select(query, binding.Kind, binding.ParameterId, binding.InstitutionId);
    if (query.Eof()) {
      binding.Show(QVariant());
      continue;
    }
    // A row that holds NULL shows a null of the kind's type, told apart from a missing row.
    const QVariant value = query.Field(QStringLiteral("Value"));
    if (value.isValid())
      binding.Show(value);
    else
      binding.Show(QVariant(binding.Kind == TParameterKind::String ? QMetaType::fromType<QString>()
                                                                   : QMetaType::fromType<int>()));
    if (FAudits[i])
      FAudits[i](query.FieldAsDate(QStringLiteral("Timestamp")),
                 query.FieldAsInteger(QStringLiteral("Modified_By")));
  }
}

void TParameterBindings::Save(TOracleQuery &query, int currentUser) const
{
  for (const TBinding &binding : FBindings) {
    const std::optional<QVariant> value = binding.Take();
    if (value)
      TSystemParameters::Set(query, binding.Kind, binding.ParameterId, binding.InstitutionId, currentUser,
                             *value);
    else
      TSystemParameters::Delete(query, binding.Kind, binding.ParameterId, binding.InstitutionId);
  }
}
