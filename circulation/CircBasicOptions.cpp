#include "circulation/CircBasicOptions.h"

#include "circulation/ParameterIds.h"
#include "core/MainDataModule.h"
#include "core/QueryHelpers.h"
#include "core/SafeOracleQuery.h"
#include "platform/oracle/Query.h"

#include <optional>
#include <utility>

namespace {

const QString defaultErrorMessage3M =
    QStringLiteral("Could not complete transaction.   See library staff for assistance.");

const char *selectStatuses =
    "select Paid_For_Replacement_status, Billed_Dispute_Delete_Status , Street_Date_Status, "
    "Agency_Req_Satisfied_Status, Lost_And_Paid_Status, Damaged_And_Paid_Status from Institution where "
    "institution_id = :InstitutionId";
const char *updateStatuses =
    "update Institution set Paid_For_Replacement_status =  :PaidForReplacementStatus, "
    "Billed_Dispute_Delete_Status =  :BilledDisputeDeleteStatus, Street_Date_Status = :StreetDateStatus,  "
    "Agency_Req_Satisfied_Status = :AgencyRequestStatus,  Lost_And_Paid_Status = :LostAndPaidStatus,  "
    "Damaged_And_Paid_Status = :DamagedAndPaidStatus  where Institution_Id = :InstitutionId";
const char *fillRenewalDays =
    "update (select days_before_due_renew_allowed from location_item li inner join location l on "
    "li.location_id = l.location_id where l.institution_id = :InstitutionId and "
    "days_before_due_renew_allowed "
    "is null) subQuery set subQuery.days_before_due_renew_allowed = :ValueEntered";
const char *countUnsetRenewalDays =
    "select count(*) as num from location_item INNER JOIN location ON location_item.location_id = "
    "location.location_id where location.institution_id = :InstitutionId and days_before_due_renew_allowed "
    "is "
    "null";

// The parameters the parameter copy takes, in the system's order of copying.
constexpr std::pair<TParameterKind, int> copied[] = {
    {TParameterKind::String, SystemParameter::ErrorMessage3M},
    {TParameterKind::String, SystemParameter::Recallable3M},
    {TParameterKind::Toggle, SystemParameter::DeleteOutstandingRequests},
    {TParameterKind::Toggle, SystemParameter::WaiveFees},
    {TParameterKind::Toggle, SystemParameter::DeleteSpecialStatus},
    {TParameterKind::Toggle, SystemParameter::RequireActivityDisputeWaiveNotes},
    {TParameterKind::Toggle, SystemParameter::KeepFees},
    {TParameterKind::Toggle, SystemParameter::CheckedOutWithdrawal},
    {TParameterKind::Toggle, SystemParameter::AuditTrail},
    {TParameterKind::Toggle, SystemParameter::LongLoans},
    {TParameterKind::Toggle, SystemParameter::MinimumCirculationQuestion},
    {TParameterKind::Toggle, SystemParameter::MultipartUniqueCirculation},
    {TParameterKind::Toggle, SystemParameter::ExtraFees},
    {TParameterKind::Toggle, SystemParameter::RemoveFocus},
    {TParameterKind::Toggle, SystemParameter::CheckinEmailRequestNotification},
    {TParameterKind::Toggle, SystemParameter::RenewalOverride},
    {TParameterKind::Toggle, SystemParameter::RequestOnlyWhenItemAvailable},
    {TParameterKind::Toggle, SystemParameter::UpdateRequestExpiration},
    {TParameterKind::Toggle, SystemParameter::ShowTotalRequests},
    {TParameterKind::Toggle, SystemParameter::BookingsOverSatisfiedRequests},
    {TParameterKind::Toggle, SystemParameter::AllowLoansAtRequestingLocation},
    {TParameterKind::Toggle, SystemParameter::RequestClearNotification},
    {TParameterKind::Toggle, SystemParameter::CheckAgencyRequestsLast},
    {TParameterKind::Toggle, SystemParameter::AllowRequestsOnItemsCheckedOut},
    {TParameterKind::Numeric, SystemParameter::RequestedRecalledOption},
    {TParameterKind::Toggle, SystemParameter::DenyLoanPage},
    {TParameterKind::Toggle, SystemParameter::RecheckPatronEligibility},
    {TParameterKind::Toggle, SystemParameter::HoldRecallTrapping},
    {TParameterKind::Toggle, SystemParameter::LoanTrapping},
    {TParameterKind::Toggle, SystemParameter::PageTrapping},
    {TParameterKind::Toggle, SystemParameter::RestrictCheckouts},
    {TParameterKind::Toggle, SystemParameter::RestrictRenewals},
    {TParameterKind::Toggle, SystemParameter::DoNotTrapNewItems},
    {TParameterKind::Toggle, SystemParameter::DisallowNewStatus},
    {TParameterKind::Toggle, SystemParameter::ProhibitPayFine},
    {TParameterKind::Toggle, SystemParameter::NoMessageOrFines},
    {TParameterKind::Toggle, SystemParameter::NoMessageOrFinesForNonStaff},
    {TParameterKind::Toggle, SystemParameter::TransactionLocationForDueDates},
    {TParameterKind::Toggle, SystemParameter::DueDateRenewals},
    {TParameterKind::Toggle, SystemParameter::IncludeBilledOverdueFines},
};

bool nonZero(const QVariant &value)
{
  return !value.isNull() && value.toLongLong() != 0;
}

int currentInstitution()
{
  return MainDM ? MainDM->InstitutionId : 0;
}

} // namespace

TRequestTrappingOptionList::TRequestTrappingOptionList()
    : FOptions({{0, QStringLiteral("Local")},
                {1, QStringLiteral("Group")},
                {2, QStringLiteral("Global")},
                {3, QStringLiteral("Institution")}})
{}

void TRequestTrappingOptionList::FillStrings(QStringList &names, QVariantList &values) const
{
  names.clear();
  values.clear();
  for (const TRequestTrappingOption &option : FOptions) {
    names << option.Name;
    values << option.Value;
  }
}

TCircBasicOptions::TCircBasicOptions(TOracleSession *session) : FInstitutionId(currentInstitution())
{
  Bind();
  FBindings.Load(session);

  TSafeOracleQuery query;
  UseSession(query, session);
  SetStatement(query, QString::fromLatin1(selectStatuses), {{"InstitutionId", FInstitutionId}});
  query.Execute();
  for (int i = 0; i < StatusOptionCount; ++i) {
    TInstitutionStatus &status = Statuses[size_t(i)];
    status.Set = !query.Eof() && !query.FieldIsNull(i);
    status.StatusId = status.Set ? query.FieldAsInteger(i) : 0;
  }
}

// Every parameter of the set, in the order it is written. A binding shows the stored value, or the
// default when the institution has no row, and answers the value to write.
void TCircBasicOptions::Bind()
{
  const int institution = FInstitutionId;
  const auto toggle = [&](bool &field, int id, bool missing = false) {
    FBindings.Add(
        {TParameterKind::Toggle, id, institution,
         [&field, missing](const QVariant &value) { field = value.isValid() ? nonZero(value) : missing; },
         [&field]() -> std::optional<QVariant> { return field ? 1 : 0; }});
  };
  // A toggle that is on only when it holds exactly 1.
  const auto exactToggle = [&](bool &field, int id, bool missing) {
    FBindings.Add({TParameterKind::Toggle, id, institution,
                   [&field, missing](const QVariant &value) {
                     field = value.isValid() ? !value.isNull() && value.toLongLong() == 1 : missing;
                   },
                   [&field]() -> std::optional<QVariant> { return field ? 1 : 0; }});
  };
  const auto scope = [&](int &field, int id, int missing) {
    FBindings.Add(
        {TParameterKind::Toggle, id, institution,
         [&field, missing](const QVariant &value) { field = value.isValid() ? value.toInt() : missing; },
         [&field]() -> std::optional<QVariant> { return field; }});
  };

  FBindings.Add({TParameterKind::String, SystemParameter::ErrorMessage3M, institution,
                 [this](const QVariant &value) {
                   ErrorMessage3M = value.isValid() ? value.toString() : defaultErrorMessage3M;
                 },
                 [this]() -> std::optional<QVariant> { return ErrorMessage3M; }});
  toggle(DeleteOutstandingRequests, SystemParameter::DeleteOutstandingRequests);
  toggle(WaiveFees, SystemParameter::WaiveFees);
  toggle(KeepFees, SystemParameter::KeepFees);
  toggle(DeleteSpecialStatus, SystemParameter::DeleteSpecialStatus);
  toggle(AuditTrail, SystemParameter::AuditTrail);
  toggle(CheckinEmailRequestNotification, SystemParameter::CheckinEmailRequestNotification);
  toggle(LongLoans, SystemParameter::LongLoans);
  toggle(MinimumCirculationQuestion, SystemParameter::MinimumCirculationQuestion);
  toggle(RenewalOverride, SystemParameter::RenewalOverride);
  toggle(UpdateRequestExpiration, SystemParameter::UpdateRequestExpiration);
  scope(HoldRecallTrapping, SystemParameter::HoldRecallTrapping, 0);
  scope(LoanTrapping, SystemParameter::LoanTrapping, 1);
  scope(PageTrapping, SystemParameter::PageTrapping, 0);
  FBindings.ShowAudit([this](const QDateTime &timestamp, int modifiedBy) {
    FTimestamp = timestamp;
    FModifiedBy = modifiedBy;
  });
  toggle(ShowTotalRequests, SystemParameter::ShowTotalRequests);
  toggle(MultipartUniqueCirculation, SystemParameter::MultipartUniqueCirculation);
  toggle(BookingsOverSatisfiedRequests, SystemParameter::BookingsOverSatisfiedRequests);
  toggle(ProhibitPayFine, SystemParameter::ProhibitPayFine);
  toggle(RestrictRenewals, SystemParameter::RestrictRenewals);
  // An empty recallable date removes the row.
  FBindings.Add({TParameterKind::String, SystemParameter::Recallable3M, institution,
                 [this](const QVariant &value) { Recallable3M = value.toString(); },
                 [this]() -> std::optional<QVariant> {
                   if (Recallable3M.isEmpty())
                     return std::nullopt;
                   return Recallable3M;
                 }});
  toggle(RestrictCheckouts, SystemParameter::RestrictCheckouts);
  toggle(DoNotTrapNewItems, SystemParameter::DoNotTrapNewItems);
  toggle(DisallowNewStatus, SystemParameter::DisallowNewStatus);
  toggle(DueDateRenewals, SystemParameter::DueDateRenewals);
  FBindings.Add({TParameterKind::Toggle, SystemParameter::RequestOnlyWhenItemAvailable, institution,
                 [this](const QVariant &value) {
                   const int stored = value.isNull() ? 0 : value.toInt();
                   OnlyWhenItemAvailable = stored == 1;
                   OnlyWhenQualifyingItemAvailable = stored == 2;
                 },
                 [this]() -> std::optional<QVariant> {
                   return OnlyWhenItemAvailable ? 1 : OnlyWhenQualifyingItemAvailable ? 2 : 0;
                 }});
  toggle(NoMessageOrFines, SystemParameter::NoMessageOrFines);
  // Without a row of its own the non-staff switch follows the staff one, loaded just before.
  FBindings.Add({TParameterKind::Toggle, SystemParameter::NoMessageOrFinesForNonStaff, institution,
                 [this](const QVariant &value) {
                   NoMessageOrFinesForNonStaff = value.isValid() ? nonZero(value) : NoMessageOrFines;
                 },
                 [this]() -> std::optional<QVariant> { return NoMessageOrFinesForNonStaff ? 1 : 0; }});
  toggle(ExtraFees, SystemParameter::ExtraFees, true);
  toggle(RemoveFocus, SystemParameter::RemoveFocus);
  toggle(AllowLoansAtRequestingLocation, SystemParameter::AllowLoansAtRequestingLocation);
  exactToggle(CheckAgencyRequestsLast, SystemParameter::CheckAgencyRequestsLast, true);
  exactToggle(RequestClearNotification, SystemParameter::RequestClearNotification, false);
  exactToggle(RequireActivityDisputeWaiveNotes, SystemParameter::RequireActivityDisputeWaiveNotes, false);
  exactToggle(TransactionLocationForDueDates, SystemParameter::TransactionLocationForDueDates, false);
  toggle(IncludeBilledOverdueFines, SystemParameter::IncludeBilledOverdueFines);
  toggle(AllowRequestsOnItemsCheckedOut, SystemParameter::AllowRequestsOnItemsCheckedOut);
  FBindings.Add(
      {TParameterKind::Numeric, SystemParameter::RequestedRecalledOption, institution,
       [this](const QVariant &value) { RequestedRecalledOption = value.isNull() ? 0 : value.toLongLong(); },
       [this]() -> std::optional<QVariant> { return RequestedRecalledOption; }});
  toggle(CheckedOutWithdrawal, SystemParameter::CheckedOutWithdrawal);
  toggle(DenyLoanPage, SystemParameter::DenyLoanPage);
  toggle(RecheckPatronEligibility, SystemParameter::RecheckPatronEligibility);
}

void TCircBasicOptions::Save(TOracleSession *session, int writerId, int renewDays) const
{
  TSafeOracleQuery query;
  UseSession(query, session);
  FBindings.Save(query, writerId);

  // A status option that is off stores NULL.
  const auto status = [this](TStatusOption option, const char *name) {
    const TInstitutionStatus &held = Statuses[size_t(option)];
    return held.Set ? TBind(name, held.StatusId) : TBind(name, Null(otInteger));
  };
  SetStatement(query, QString::fromLatin1(updateStatuses),
               {status(PaidForReplacement, "PaidForReplacementStatus"),
                status(BilledDisputeDelete, "BilledDisputeDeleteStatus"),
                status(StreetDate, "StreetDateStatus"), status(AgencyRequest, "AgencyRequestStatus"),
                status(LostAndPaid, "LostAndPaidStatus"), status(DamagedAndPaid, "DamagedAndPaidStatus"),
                TBind("InstitutionId", FInstitutionId)});
  query.Execute();

  if (renewDays != -1) {
    SetStatement(query, QString::fromLatin1(fillRenewalDays),
                 {{"InstitutionId", FInstitutionId}, {"ValueEntered", renewDays}});
    query.Execute();
  }
}

TRowsRead::TSelect TCircBasicOptions::StatusRows()
{
  return {QStringLiteral("INSTITUTION"),
          QString::fromLatin1(selectStatuses),
          {TBind("InstitutionId", currentInstitution())}};
}

bool TCircBasicOptions::HasUnsetRenewalDays(TOracleSession *session)
{
  TSafeOracleQuery query;
  UseSession(query, session);
  SetStatement(query, QString::fromLatin1(countUnsetRenewalDays), {{"InstitutionId", currentInstitution()}});
  query.Execute();
  return query.FieldAsInteger(QStringLiteral("num")) != 0;
}

void TCircBasicOptions::CopyParameters(TOracleQuery &sourceQuery, TOracleQuery &targetQuery)
{
  TParameterSet parameters;
  for (const auto &[kind, id] : copied)
    parameters.Add(kind, id);
  parameters.Copy(sourceQuery, targetQuery);
}
