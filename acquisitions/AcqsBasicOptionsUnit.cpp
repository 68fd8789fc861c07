/*
 * Ties the members of TAcqsBasicOptions to rows of the system parameters and moves their values
 * both ways. The constructor fills FBindings with one binding for each option, naming the member,
 * the parameter, its default and its institution, and then loads them all at once. SaveToDb goes
 * through the same bindings, so an option added to the list is both read and written. IsAllowed
 * reads a single toggle straight from the table, without building the whole set.
 */
#include "acquisitions/AcqsBasicOptionsUnit.h"

#include "acquisitions/ParameterIds.h"
#include "core/MainDataModule.h"
#include "platform/rtl/DateUtils.h"

namespace {

int currentInstitution()
{
  // Without a main data module there is no institution to ask for, so the global row stands in.
  return MainDM ? MainDM->InstitutionId : SystemParameter::GlobalRow;
}

} // namespace

TAcqsBasicOptions::TAcqsBasicOptions(TOracleSession *session)
{
  namespace P = SystemParameter::AcqBasic;
  using TKind = TParameterKind;
  const int institution = currentInstitution();
  TParameterBindings &b = FBindings;
  b.AddField(AutoCancelPurchaseOrders, P::AutoCancelPurchaseOrders, true, institution);
  b.AddField(FilterByLoginLocation, P::FilterByLoginLocation, true, institution);
  b.AddField(CreateItemsAtPOSave, P::CreateItemsAtPOSave, false, institution);
  b.AddField(AddToNewBooksList, P::AddToNewBooksList, true, institution);
  b.AddField(AlphabetizeAccounts, P::AlphabetizeAccounts, false, institution);
  b.AddField(GlobalGroupsVisible, P::GlobalGroupsVisible, false, institution);
  b.AddField(PriceVarianceThreshold, TKind::Numeric, P::PriceVarianceThreshold, 0, institution);
  b.AddField(PriceVarianceNotify, P::PriceVarianceNotify, true, institution);
  b.AddField(PriceVarianceOverride, P::PriceVarianceOverride, true, institution);
  // Has to follow the AddField of the override directly, because the date and user kept here are
  // those of that row.
  b.ShowAudit([this](const QDateTime &timestamp, int modifiedBy) {
    FLastModified = DateTimeToStr(QDateTimeToTDateTime(timestamp));
    FModifiedBy = modifiedBy;
  });
  b.AddField(UnmaskBibRecordOnReceipt, P::UnmaskBibRecordOnReceipt, false, institution);
  b.AddField(EncumberAfterApproval, P::EncumberAfterApproval, false, institution);
  b.AddField(POFundAccountAlert, P::POFundAccountAlert, false, institution);
  b.AddField(ReceiptCopiesAlert, P::ReceiptCopiesAlert, false, institution);
  b.AddField(SerialsDuplicateAlert, P::SerialsDuplicateAlert, false, institution);
  b.AddField(AllowMultipleLocations, P::AllowMultipleLocations, false, institution);
  b.AddField(POPriceThresholdNotify, P::POPriceThresholdNotify, false, institution);
  b.AddField(POQuantityThresholdNotify, P::POQuantityThresholdNotify, false, institution);
  // Bound by hand as a string, so an amount such as 1250.50 goes out and back as the same decimal
  // text and never passes through a floating-point number. A missing row arrives as an invalid
  // value and gives "0".
  b.Add({TKind::String, P::POPriceThreshold, institution,
         [this](const QVariant &value) {
           POPriceThreshold = value.isValid() ? value.toString() : QStringLiteral("0");
         },
         [this]() -> std::optional<QVariant> { return POPriceThreshold; }});
  b.AddField(POQuantityThreshold, TKind::Numeric, P::POQuantityThreshold, 0, institution);
  b.AddField(AllowCreditsForPrepaid, P::AllowCreditsForPrepaid);
  b.AddField(RequirePRStatusReason, P::RequirePRStatusReason, false, institution);
  b.AddField(RequirePREmailNotification, P::RequirePREmailNotification, false, institution);
  b.AddField(RetainPRInformation, P::RetainPRInformation, false, institution);
  b.AddField(PRRetainPeriod, TKind::Numeric, P::PRRetainPeriod, 0, institution);
  b.AddField(PRRetainPeriodUnits, TKind::Numeric, P::PRRetainPeriodUnits, 0, institution);
  b.AddField(DuplicateISBNISSNAlert, P::DuplicateISBNISSNAlert, false, institution);
  // Comes last: a binding added after this call would keep its initial value.
  b.Load(session);
}

void TAcqsBasicOptions::SaveToDb(TOracleSession *session, int currentUser) const
{
  FBindings.Save(session, currentUser);
}

namespace TAcqMultiLocationOrdering {

bool IsAllowed()
{
  const std::optional<QVariant> value =
      TSystemParameters::Value(MainDM->MainSession, TParameterKind::Toggle,
                               SystemParameter::AcqBasic::AllowMultipleLocations, currentInstitution());
  // A missing row and a stored 0 both mean no; any other number means yes.
  return value && value->toLongLong() != 0;
}

} // namespace TAcqMultiLocationOrdering
