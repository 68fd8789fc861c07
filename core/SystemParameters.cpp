#include "core/SystemParameters.h"

#include "core/SafeOracleQuery.h"
#include "core/SaveScope.h"
#include "platform/oracle/Query.h"
#include "platform/ui/TextLimit.h"
#include "platform/ui/WholeNumber.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <set>
#include <utility>

namespace {

// A line edit's maximum length when none was set.
constexpr int defaultMaxLength = 32767;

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

TParameter &TParameterSet::Add(TParameterKind kind, int parameterId, int institutionId)
{
  return FParameters.emplace_back(TParameter{kind, parameterId, institutionId});
}

namespace {

// The parameter's row as selected: nothing without a row, a null of the kind's type when the row
// holds NULL (told apart from a missing row).
std::optional<QVariant> selectedValue(TOracleQuery &query, const TParameter &parameter)
{
  TSystemParameters::Select(query, parameter.Kind, parameter.ParameterId, parameter.InstitutionId);
  if (query.Eof())
    return std::nullopt;
  const QVariant value = query.Field(QStringLiteral("Value"));
  return value.isValid() ? value
                         : QVariant(parameter.Kind == TParameterKind::String ? QMetaType::fromType<QString>()
                                                                             : QMetaType::fromType<int>());
}

// Whether two values of the parameter's rows are the same, whatever the types they came as (a
// control's text, the column's number). Whole numbers are compared in 64 bits, beyond a double's
// digits.
bool sameValue(TParameterKind kind, const std::optional<QVariant> &a, const std::optional<QVariant> &b)
{
  if (!a || !b)
    return !a && !b;
  if (a->isNull() || b->isNull())
    return a->isNull() && b->isNull();
  if (kind == TParameterKind::String)
    return a->toString() == b->toString();
  bool aWhole = false, bWhole = false;
  const qint64 i = a->toString().trimmed().toLongLong(&aWhole),
               j = b->toString().trimmed().toLongLong(&bWhole);
  if (aWhole && bWhole)
    return i == j;
  bool aNumber = false, bNumber = false;
  const double x = a->toDouble(&aNumber), y = b->toDouble(&bNumber);
  return aNumber && bNumber ? x == y : a->toString() == b->toString();
}

// The value to write for the parameter: a row read NULL stays NULL while the value is what NULL
// shows as, as the user left it; so does a text's, which an empty text would delete.
std::optional<QVariant> valueToWrite(const TParameter &parameter)
{
  // A row whose binding the user left as it showed it is written back as it was read: a number
  // past what the control holds, a code the control offers no item for, NULL shown as a value.
  if (parameter.Read && *parameter.Read && parameter.Shown &&
      sameValue(parameter.Kind, parameter.Value, *parameter.Shown))
    return *parameter.Read;
  const bool readNull = parameter.Read && *parameter.Read && (*parameter.Read)->isNull();
  if (readNull && !parameter.Value && parameter.Kind == TParameterKind::String)
    return **parameter.Read;
  if (!readNull || !parameter.Value)
    return parameter.Value;
  const QVariant shownForNull = parameter.ShownForNull.isValid()           ? parameter.ShownForNull
                                : parameter.Kind == TParameterKind::String ? QVariant(QStringLiteral(""))
                                                                           : QVariant(0);
  return sameValue(parameter.Kind, parameter.Value, shownForNull) ? **parameter.Read : parameter.Value;
}

} // namespace

void TParameterSet::Load(TOracleSession *session)
{
  TSafeOracleQuery query;
  query.SetConnectOnExecute(true);
  query.SetSession(session);
  for (TParameter &parameter : FParameters) {
    parameter.Value = selectedValue(query, parameter);
    parameter.Read = parameter.Value;
    parameter.Shown.reset();
    parameter.Written.reset();
    parameter.Timestamp = parameter.Value ? query.FieldAsDate(QStringLiteral("Timestamp")) : QDateTime();
    parameter.ModifiedBy = parameter.Value ? query.FieldAsInteger(QStringLiteral("Modified_By")) : 0;
  }
}

void TParameterSet::Save(TOracleQuery &query, int currentUser) const
{
  for (const TParameter &parameter : FParameters) {
    if (!parameter.Read)
      continue;
    const std::optional<QVariant> stored = selectedValue(query, parameter);
    if (!sameValue(parameter.Kind, stored, *parameter.Read) &&
        !(parameter.Written && sameValue(parameter.Kind, stored, *parameter.Written)))
      throw EChangedElsewhere();
  }
  for (const TParameter &parameter : FParameters) {
    const std::optional<QVariant> value = valueToWrite(parameter);
    if (value)
      TSystemParameters::Set(query, parameter.Kind, parameter.ParameterId, parameter.InstitutionId,
                             currentUser, *value);
    else if (parameter.Kind != TParameterKind::Toggle)
      TSystemParameters::Delete(query, parameter.Kind, parameter.ParameterId, parameter.InstitutionId);
    else
      continue;
    parameter.Written = value;
  }
}

TParameter &TParameterBindings::added(TParameterKind kind, int parameterId, int institutionId)
{
  FAudits.emplace_back();
  FControls.emplace_back();
  return FParameters.Add(kind, parameterId, institutionId);
}

void TParameterBindings::Add(TBinding binding)
{
  TParameter *parameter = &added(binding.Kind, binding.ParameterId, binding.InstitutionId);
  parameter->ShownForNull = binding.ShownForNull;
  FBinder.Add({nullptr,
               [parameter, show = std::move(binding.Show)] { show(parameter->Value.value_or(QVariant())); },
               [parameter, take = std::move(binding.Take)] { parameter->Value = take(); }});
}

void TParameterBindings::ShowAudit(std::function<void(const QDateTime &timestamp, int modifiedBy)> show)
{
  if (!FAudits.empty())
    FAudits.back() = std::move(show);
}

namespace {

// What a control shows as a whole number: a check box 1 or 0, a combo box its item's id, an edit
// its text read as a number; `missing` for what is no number. The parameter's column is as wide as
// 64 bits: a number beyond them raises ENumberTooLarge, and the save fails with the dialog's
// message, nothing stored wrapped.
QVariant wholeNumberOf(const QVariant &shown, const QVariant &missing)
{
  return WholeNumber::TakeLarge(shown).value_or(missing.toLongLong());
}

} // namespace

void TParameterBindings::Bind(QWidget *control, TParameterKind kind, int parameterId, int institutionId,
                              const QVariant &missing)
{
  TParameter *parameter = &added(kind, parameterId, institutionId);
  FControls.back() = {control,
                      qobject_cast<QComboBox *>(control) || qobject_cast<QAbstractButton *>(control)};
  // A string's edit holds no more than the row's column, unless the dialog gave it a shorter limit.
  const auto *line = qobject_cast<const QLineEdit *>(control);
  if (kind == TParameterKind::String && !TextLimitOf(control) &&
      !(line && line->maxLength() < defaultMaxLength))
    LimitToColumn(control, QStringLiteral("SYSTEM_STRING"), QStringLiteral("STRING_VALUE"));
  if (kind != TParameterKind::String)
    StoredIn(control, QStringLiteral("SYSTEM_NUMERIC.VALUE"));
  if (missing.isValid())
    parameter->ShownForNull =
        kind == TParameterKind::String ? QVariant(missing.toString()) : QVariant(missing.toLongLong());
  FBinder.Add({control,
               [control, parameter, missing] {
                 const bool stored = parameter->Value && !parameter->Value->isNull();
                 QVariant value = stored ? *parameter->Value : missing;
                 if (stored && parameter->Kind != TParameterKind::String)
                   value = value.toLongLong();
                 TBinder::SetValue(control, value);
               },
               [control, parameter, missing] {
                 const QVariant shown = TBinder::ValueOf(control);
                 parameter->Value = parameter->Kind == TParameterKind::String ? QVariant(shown.toString())
                                                                              : wholeNumberOf(shown, missing);
               }});
}

void TParameterBindings::AddToggle(QAbstractButton *button, int parameterId, int institutionId)
{
  Bind(button, TParameterKind::Toggle, parameterId, institutionId, false);
}

void TParameterBindings::AddNumeric(QLineEdit *edit, int parameterId, int institutionId, int missing)
{
  Bind(edit, TParameterKind::Numeric, parameterId, institutionId, missing);
}

void TParameterBindings::AddString(QLineEdit *edit, int parameterId, int institutionId, bool deleteWhenEmpty)
{
  Bind(edit, TParameterKind::String, parameterId, institutionId);
  if (!deleteWhenEmpty)
    return;
  TParameter *parameter = &FParameters[FParameters.Count() - 1];
  FBinder.Add({nullptr, [] {},
               [edit, parameter] {
                 if (edit->text().isEmpty())
                   parameter->Value.reset();
               }});
}

void TParameterBindings::AddField(bool &field, int parameterId, bool missing, int institutionId)
{
  Add({TParameterKind::Toggle, parameterId, institutionId,
       [&field, missing](const QVariant &value) {
         field = value.isValid() ? value.toLongLong() != 0 : missing;
       },
       [&field]() -> std::optional<QVariant> { return field ? 1 : 0; }});
}

void TParameterBindings::AddField(qint64 &field, TParameterKind kind, int parameterId, qint64 missing,
                                  int institutionId)
{
  Add({kind, parameterId, institutionId,
       [&field, missing](const QVariant &value) { field = value.isValid() ? value.toLongLong() : missing; },
       [&field]() -> std::optional<QVariant> { return field; }});
}

void TParameterBindings::Load(TOracleSession *session)
{
  FParameters.Load(session);
  for (int i = 0; i < FParameters.Count(); ++i)
    if (FAudits[size_t(i)] && FParameters[i].Value)
      FAudits[size_t(i)](FParameters[i].Timestamp, FParameters[i].ModifiedBy);
  FBinder.ShowAll();
  noteValuesAsShown();
}

void TParameterBindings::noteValuesAsShown()
{
  FAsShown.clear();
  FBinder.TakeEach();
  for (int i = 0; i < FParameters.Count(); ++i) {
    TParameter &parameter = FParameters[i];
    FAsShown.emplace_back(&parameter, parameter.Value);
    // An edit's row that the save takes as it was taken here is written back as read (a choice's
    // row is kept by keepValuesAsStored, which tells a choice made from one left alone).
    if (FControls[size_t(i)].Choice)
      parameter.Shown.reset();
    else
      parameter.Shown = parameter.Value;
    parameter.Value = parameter.Read.value_or(std::nullopt);
  }
}

void TParameterBindings::keepValuesAsStored() const
{
  for (size_t i = 0; i < FAsShown.size(); ++i) {
    const auto &[control, choice] = FControls[i];
    TParameter *parameter = FAsShown[i].first;
    if (!choice)
      continue;
    const bool stored = parameter->Read && *parameter->Read;
    // Once a choice of the user's was written, going back to the one shown is a choice too.
    const bool writtenAsRead =
        !parameter->Written || sameValue(parameter->Kind, *parameter->Written, *parameter->Read);
    // A control's own item chosen is a choice, though it saves what the control saves for none.
    const bool unchanged = control ? FBinder.Unchanged(control)
                                   : sameValue(parameter->Kind, parameter->Value, FAsShown[i].second);
    if (stored && writtenAsRead && unchanged)
      parameter->Value = *parameter->Read;
  }
}

void TParameterBindings::Save(TOracleQuery &query, int currentUser) const
{
  FBinder.TakeAll();
  keepValuesAsStored();
  FParameters.Save(query, currentUser);
}

void TParameterBindings::Save(TOracleSession *session, int currentUser) const
{
  TSafeOracleQuery query;
  UseSession(query, session);
  Save(query, currentUser);
}
