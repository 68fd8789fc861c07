/*
 * Loads one patron type with its update-age row, checks code and name for duplicates, and writes
 * both rows back. While loading, the constructor notes which numeric columns were NULL and
 * remembers the loaded code and name. Writing uses these notes so that an untouched empty column
 * stays empty, and the name check uses them to skip an unchanged name. The write runs on the
 * caller's query and does not commit, so both statements belong to the caller's transaction. The
 * checks are separate calls: the write does not repeat them.
 */
#include "patrons/PatronTypeRecord.h"

#include "core/DialogTexts.h"
#include "core/ParameterFlags.h"
#include "core/QueryHelpers.h"
#include "core/SafeOracleQuery.h"
#include "foundation/GeneralModule.h"
#include "platform/oracle/Query.h"
#include "platform/rtl/DateUtils.h"
#include "platform/ui/Interaction.h"

namespace {

// The outer join, marked (+), keeps a patron type that has no update-age row; its NEXT_PATRON_TYPE
// and UPDATE_AGE then come back NULL.
const char *selectPatronType =
    "select * from PATRON_TYPE pt, PATRON_TYPE_UPDATE_AGE ptua where pt.PATRON_TYPE_ID = :PatronType and "
    "pt.INSTITUTION_ID = :InstitutionId and pt.PATRON_TYPE_ID = ptua.PATRON_TYPE_ID(+)";
// Codes are counted over all institutions, whereas the name count below is limited to one. Two
// institutions may thus share a name but not a code.
const char *countCode = "select count(PATRON_TYPE_ID) from PATRON_TYPE where PATRON_TYPE_ID = :PatronType";
const char *countName =
    "select count(PATRON_TYPE_ID) from PATRON_TYPE where NAME = :Name and INSTITUTION_ID = :InstitutionId";
// Updates the row and inserts it when none matched. A column added here has to appear in the
// update, in the insert's column list and in its values at the same position, and needs a bind in
// WriteToDb; otherwise new and existing patron types would be stored differently.
const char *writePatronType =
    "begin update PATRON_TYPE set NAME = :Name, HOLD_ORDER = :HoldOrder, RECALL_ORDER = :RecallOrder, "
    "LOAN_ORDER = :LoanOrder, PAGE_ORDER = :PageOrder, ILL_ALLOWED = :ILLAllowed, HOLD_LIMIT = :HoldLimit, "
    "HOLD_LIMIT_PERIOD = :HoldLimitPeriod, HOLD_LIMIT_PERIOD_TYPE = :HoldLimitPeriodType, RECALL_LIMIT = "
    ":RecallLimit, RECALL_LIMIT_PERIOD = :RecallLimitPeriod, RECALL_LIMIT_PERIOD_TYPE = "
    ":RecallLimitPeriodType, "
    "LOAN_LIMIT = :LoanLimit, LOAN_LIMIT_PERIOD = :LoanLimitPeriod, LOAN_LIMIT_PERIOD_TYPE = "
    ":LoanLimitPeriodType, PAGE_LIMIT = :PageLimit, PAGE_LIMIT_PERIOD = :PageLimitPeriod, "
    "PAGE_LIMIT_PERIOD_TYPE = :PageLimitPeriodType, SAME_BIB_LIMIT = :SameBibLimit, Include_Item_Request = "
    ":IncludeItemRequest, ITEM_BOOKING_LIMIT = :ItemBookingLimit, USER_ID = :UserID, TIMESTAMP = sysdate, "
    "MAX_ASR_REQUESTS = :MaxStackRequest, RESERVE_IS_STACK_REQUEST = :CountReservesInRequest, "
    "MAX_ASR_RESERVATIONS = :MaxReservations, GUARANTOR_REQUIRED = :RequireGuarantor, TOLVID_REQUIRED = "
    ":RequireTOLVID, PASSPORT_REQUIRED = :RequirePassport, BIRTH_CERTIFICATE_REQUIRED = :RequireBirthCert, "
    "OTHER_DOCUMENT_REQUIRED = :RequireOtherID, CIRC_REQUEST_LIMIT = :MaxHLRPRequests, MAXIMUM_OVERDUE_FINE "
    "= "
    ":MaxOverdueFine, DISPUTE_LIMIT = :DisputeThreshold, LOST_LIMIT = :LostThreshold, "
    "EXPIRATION_ALERT_THRESHOLD = :ExpirationAlertThreshold where PATRON_TYPE_ID = :PatronType and "
    "INSTITUTION_ID = :InstitutionId; if SQL%NOTFOUND then insert into PATRON_TYPE (PATRON_TYPE_ID, "
    "INSTITUTION_ID, NAME, HOLD_ORDER, RECALL_ORDER, LOAN_ORDER, PAGE_ORDER, ILL_ALLOWED, HOLD_LIMIT, "
    "HOLD_LIMIT_PERIOD, HOLD_LIMIT_PERIOD_TYPE, RECALL_LIMIT, RECALL_LIMIT_PERIOD, RECALL_LIMIT_PERIOD_TYPE, "
    "LOAN_LIMIT, LOAN_LIMIT_PERIOD, LOAN_LIMIT_PERIOD_TYPE, PAGE_LIMIT, PAGE_LIMIT_PERIOD, "
    "PAGE_LIMIT_PERIOD_TYPE, SAME_BIB_LIMIT, Include_Item_Request, ITEM_BOOKING_LIMIT, USER_ID, TIMESTAMP, "
    "MAX_ASR_REQUESTS, RESERVE_IS_STACK_REQUEST, MAX_ASR_RESERVATIONS, GUARANTOR_REQUIRED, TOLVID_REQUIRED, "
    "PASSPORT_REQUIRED, BIRTH_CERTIFICATE_REQUIRED, OTHER_DOCUMENT_REQUIRED, CIRC_REQUEST_LIMIT, "
    "MAXIMUM_OVERDUE_FINE, DISPUTE_LIMIT, LOST_LIMIT, EXPIRATION_ALERT_THRESHOLD) values (:PatronType, "
    ":InstitutionId, :Name, :HoldOrder, :RecallOrder, :LoanOrder, :PageOrder, :ILLAllowed, :HoldLimit, "
    ":HoldLimitPeriod, :HoldLimitPeriodType, :RecallLimit, :RecallLimitPeriod, :RecallLimitPeriodType, "
    ":LoanLimit, :LoanLimitPeriod, :LoanLimitPeriodType, :PageLimit, :PageLimitPeriod, :PageLimitPeriodType, "
    ":SameBibLimit, :IncludeItemRequest, :ItemBookingLimit, :UserID, sysdate, :MaxStackRequest, "
    ":CountReservesInRequest, :MaxReservations, :RequireGuarantor, :RequireTOLVID, :RequirePassport, "
    ":RequireBirthCert, :RequireOtherID, :MaxHLRPRequests, :MaxOverdueFine, :DisputeThreshold, "
    ":LostThreshold, :ExpirationAlertThreshold); end if; end;";
// The same update-or-insert pattern, keyed by the patron type code alone.
const char *writeUpdateAge =
    "begin update PATRON_TYPE_UPDATE_AGE set  NEXT_PATRON_TYPE = :NextPatronType, UPDATE_AGE = :UpdateAge  "
    "where PATRON_TYPE_ID = :PatronType;  if SQL%NOTFOUND then  insert into PATRON_TYPE_UPDATE_AGE "
    "(PATRON_TYPE_ID,  NEXT_PATRON_TYPE, UPDATE_AGE) values (:PatronType,  :NextPatronType, :UpdateAge); end "
    "if; end;";
// Deleting a row that does not exist is no error, so this can run without first asking whether
// there is one.
const char *deleteUpdateAge = "delete from PATRON_TYPE_UPDATE_AGE where PATRON_TYPE_ID = :PatronType";

// -1 stands for NULL: no threshold.
TBind threshold(const char *name, qint64 value)
{
  // A threshold of 0 is a real value and is written as 0; only -1 becomes NULL. The NULL is typed
  // as an integer to match the column.
  return value == -1 ? TBind(name, Null(otInteger)) : TBind(name, value);
}

// Runs a prepared count and tells the user when it is above zero; true means the code or name is
// in use. The message is passed as a member pointer, so both checks can share this function. A
// count without grouping returns exactly one row, so there is no test for an empty result.
bool taken(TOracleQuery &query, TMessageString *TGeneralDataModule::*message)
{
  query.Execute();
  if (query.FieldAsInteger(0) <= 0)
    return false;
  MessageDlg(GeneralMessage(message), mtError, mbOK, 0);
  return true;
}

} // namespace

// The session is kept as a plain pointer for the later uniqueness checks, so it has to outlive the
// record. When no row matches, the fields keep their defaults and the loaded code stays empty,
// which marks the record as new for asRead.
TPatronRecord::TPatronRecord(TOracleSession *session, int institutionId, const QString &patronTypeId)
    : FSession(session), FInstitutionId(institutionId)
{
  TSafeOracleQuery query;
  UseSession(query, session);
  SetStatement(query, QString::fromLatin1(selectPatronType),
               {{"PatronType", patronTypeId}, {"InstitutionId", institutionId}});
  query.Execute();
  if (!query.Eof()) {
    // The column's name, noted when the column is NULL.
    const auto noted = [this, &query](const char *column) {
      const QString name = QString::fromLatin1(column);
      // NULL reads as 0, so the number alone cannot show that the column was empty. The name is
      // remembered here and looked up again by asRead, which needs the same spelling of the
      // column.
      if (query.FieldIsNull(name))
        FNullColumns.insert(name);
      return name;
    };
    // Passing the name through noted records a NULL in the same step as the read, so a column read
    // with these helpers cannot be forgotten in the set.
    const auto integer = [&](const char *column) { return query.FieldAsInteger(noted(column)); };
    // The orders, limits, periods and thresholds are NUMBER(10).
    const auto wide = [&](const char *column) { return query.FieldAsLargeInt(noted(column)); };
    // A flag ticks for any value but 0 and keeps its stored number until its box is changed.
    const auto flag = [&](const char *column) {
      return TStoredFlag(integer(column), TStoredFlag::AnyButZero);
    };
    // NULL is no threshold.
    const auto limit = [&](const char *column) {
      // The two thresholds carry their NULL in the value itself, as -1, because 0 is a valid
      // threshold. They are written by threshold and not by asRead, so they need no entry in the
      // set.
      return query.FieldIsNull(QString::fromLatin1(column)) ? -1 : wide(column);
    };
    PatronTypeId = query.FieldAsString(QStringLiteral("PATRON_TYPE_ID"));
    Name = query.FieldAsString(QStringLiteral("NAME"));
    HoldOrder = wide("HOLD_ORDER");
    RecallOrder = wide("RECALL_ORDER");
    LoanOrder = wide("LOAN_ORDER");
    PageOrder = wide("PAGE_ORDER");
    IllAllowed = wide("ILL_ALLOWED");
    HoldLimit = wide("HOLD_LIMIT");
    HoldLimitPeriod = wide("HOLD_LIMIT_PERIOD");
    HoldLimitPeriodType = integer("HOLD_LIMIT_PERIOD_TYPE");
    RecallLimit = wide("RECALL_LIMIT");
    RecallLimitPeriod = wide("RECALL_LIMIT_PERIOD");
    RecallLimitPeriodType = integer("RECALL_LIMIT_PERIOD_TYPE");
    LoanLimit = wide("LOAN_LIMIT");
    LoanLimitPeriod = wide("LOAN_LIMIT_PERIOD");
    LoanLimitPeriodType = integer("LOAN_LIMIT_PERIOD_TYPE");
    PageLimit = wide("PAGE_LIMIT");
    PageLimitPeriod = wide("PAGE_LIMIT_PERIOD");
    PageLimitPeriodType = integer("PAGE_LIMIT_PERIOD_TYPE");
    SameBibLimit = wide("SAME_BIB_LIMIT");
    IncludeItemRequest = flag("INCLUDE_ITEM_REQUEST");
    ItemBookingLimit = wide("ITEM_BOOKING_LIMIT");
    // Who last saved the row, for display; writing stores the current user instead.
    UserId = integer("USER_ID");
    const QDateTime stamp = query.FieldAsDate(QStringLiteral("TIMESTAMP"));
    // A row without a time gives an empty text instead of a converted invalid date.
    Timestamp = stamp.isValid() ? DateTimeToStr(QDateTimeToTDateTime(stamp)) : QString();
    MaxStackRequests = wide("MAX_ASR_REQUESTS");
    CountReservesInRequests = flag("RESERVE_IS_STACK_REQUEST");
    MaxReservations = wide("MAX_ASR_RESERVATIONS");
    // These two come from the joined table. Without an update-age row they are an empty code and
    // 0, which WriteToDb takes as having no next patron type.
    NextPatronType = query.FieldAsString(QStringLiteral("NEXT_PATRON_TYPE"));
    UpdateAge = wide("UPDATE_AGE");
    GuarantorRequired = flag("GUARANTOR_REQUIRED");
    BirthCertificateRequired = flag("BIRTH_CERTIFICATE_REQUIRED");
    TolvidRequired = flag("TOLVID_REQUIRED");
    PassportRequired = flag("PASSPORT_REQUIRED");
    OtherDocumentRequired = flag("OTHER_DOCUMENT_REQUIRED");
    CircRequestLimit = wide("CIRC_REQUEST_LIMIT");
    MaximumOverdueFine = wide("MAXIMUM_OVERDUE_FINE");
    DisputeLimit = limit("DISPUTE_LIMIT");
    LostLimit = limit("LOST_LIMIT");
    ExpirationAlertThreshold = wide("EXPIRATION_ALERT_THRESHOLD");
    // The name and code as loaded are the baseline for later comparisons. They are set only when a
    // row was found.
    FLoadedName = Name;
    FLoadedCode = PatronTypeId;
  }
  // Stands outside the condition because a new patron type needs the setting as well.
  ExtendedInterface = TPatronEditorInterfaceParameter::IsExtendedInterface();
}

// Answers true when no row has the code, and otherwise shows the message itself. The record's own
// stored row is counted too, so the question fits a code that is not yet saved, not one that was
// loaded and left alone.
bool TPatronRecord::IsCodeUnique()
{
  TSafeOracleQuery query;
  UseSession(query, FSession);
  // Trimmed as in WriteToDb, so the code that is checked is the code that would be stored.
  SetStatement(query, QString::fromLatin1(countCode), {{"PatronType", PatronTypeId.trimmed()}});
  return !taken(query, &TGeneralDataModule::DuplicatePatronTypeCode);
}

// The check is limited to the record's institution and shows its own message when the name is
// taken. With always set, the name is counted even if unchanged, which a copy needs: it keeps the
// name while the original row still holds it.
bool TPatronRecord::IsNameUnique(bool always)
{
  // An unchanged name would find the record's own row and be reported as a duplicate.
  if (!always && Name == FLoadedName)
    return true;
  TSafeOracleQuery query;
  UseSession(query, FSession);
  SetStatement(query, QString::fromLatin1(countName),
               {{"Name", Name.trimmed()}, {"InstitutionId", FInstitutionId}});
  return !taken(query, &TGeneralDataModule::DuplicatePatronTypeNamePerInstitution);
}

// Binds a number, or NULL where the column was NULL when read and the value is still 0. For
// example, a HOLD_LIMIT read as NULL shows as 0: left alone it is written as NULL, and changed to
// 5 it is written as 5. A column that really held 0 is not in the set and stays 0.
TBind TPatronRecord::asRead(const char *name, const char *column, qint64 value) const
{
  // Another patron type made from this one is a row of its own: it takes the values.
  const bool sameRow = !FLoadedCode.isEmpty() && PatronTypeId.trimmed() == FLoadedCode;
  // All three conditions are needed: without the row test, a copy under a new code would inherit
  // the NULLs of its source instead of getting the 0 that was shown.
  if (sameRow && value == 0 && FNullColumns.contains(QString::fromLatin1(column)))
    return TBind(name, Null(otInteger));
  return TBind(name, value);
}

// Takes a query already tied to a session and uses it for two statements in turn. The record
// itself is not changed, so its loaded code, name and NULL columns still describe the row as it
// was read.
void TPatronRecord::WriteToDb(TOracleQuery &query, int currentUser) const
{
  // Trimmed once and used for both tables, so the two rows carry the same code.
  const QString code = PatronTypeId.trimmed();
  // Flags pass their Stored number and not just 1 or 0, so a stored 2 whose box was not touched is
  // written back as 2. Each asRead names the bind first and the column second; the two differ, and
  // a column name that does not match the one read would lose the NULL without any error.
  SetStatement(query, QString::fromLatin1(writePatronType),
               {{"PatronType", code},
                {"InstitutionId", FInstitutionId},
                {"Name", Name.trimmed()},
                asRead("HoldOrder", "HOLD_ORDER", HoldOrder),
                asRead("RecallOrder", "RECALL_ORDER", RecallOrder),
                asRead("LoanOrder", "LOAN_ORDER", LoanOrder),
                asRead("PageOrder", "PAGE_ORDER", PageOrder),
                asRead("ILLAllowed", "ILL_ALLOWED", IllAllowed),
                asRead("HoldLimit", "HOLD_LIMIT", HoldLimit),
                asRead("HoldLimitPeriod", "HOLD_LIMIT_PERIOD", HoldLimitPeriod),
                asRead("HoldLimitPeriodType", "HOLD_LIMIT_PERIOD_TYPE", HoldLimitPeriodType),
                asRead("RecallLimit", "RECALL_LIMIT", RecallLimit),
                asRead("RecallLimitPeriod", "RECALL_LIMIT_PERIOD", RecallLimitPeriod),
                asRead("RecallLimitPeriodType", "RECALL_LIMIT_PERIOD_TYPE", RecallLimitPeriodType),
                asRead("LoanLimit", "LOAN_LIMIT", LoanLimit),
                asRead("LoanLimitPeriod", "LOAN_LIMIT_PERIOD", LoanLimitPeriod),
                asRead("LoanLimitPeriodType", "LOAN_LIMIT_PERIOD_TYPE", LoanLimitPeriodType),
                asRead("PageLimit", "PAGE_LIMIT", PageLimit),
                asRead("PageLimitPeriod", "PAGE_LIMIT_PERIOD", PageLimitPeriod),
                asRead("PageLimitPeriodType", "PAGE_LIMIT_PERIOD_TYPE", PageLimitPeriodType),
                asRead("SameBibLimit", "SAME_BIB_LIMIT", SameBibLimit),
                asRead("IncludeItemRequest", "INCLUDE_ITEM_REQUEST", IncludeItemRequest.Stored()),
                asRead("ItemBookingLimit", "ITEM_BOOKING_LIMIT", ItemBookingLimit),
                {"UserID", currentUser},
                asRead("MaxStackRequest", "MAX_ASR_REQUESTS", MaxStackRequests),
                asRead("CountReservesInRequest", "RESERVE_IS_STACK_REQUEST",
                       CountReservesInRequests.Stored()),
                asRead("MaxReservations", "MAX_ASR_RESERVATIONS", MaxReservations),
                asRead("RequireGuarantor", "GUARANTOR_REQUIRED", GuarantorRequired.Stored()),
                asRead("RequireTOLVID", "TOLVID_REQUIRED", TolvidRequired.Stored()),
                asRead("RequirePassport", "PASSPORT_REQUIRED", PassportRequired.Stored()),
                asRead("RequireBirthCert", "BIRTH_CERTIFICATE_REQUIRED",
                       BirthCertificateRequired.Stored()),
                asRead("RequireOtherID", "OTHER_DOCUMENT_REQUIRED", OtherDocumentRequired.Stored()),
                asRead("MaxHLRPRequests", "CIRC_REQUEST_LIMIT", CircRequestLimit),
                asRead("MaxOverdueFine", "MAXIMUM_OVERDUE_FINE", MaximumOverdueFine),
                threshold("DisputeThreshold", DisputeLimit),
                threshold("LostThreshold", LostLimit),
                asRead("ExpirationAlertThreshold", "EXPIRATION_ALERT_THRESHOLD", ExpirationAlertThreshold)});
  // The patron type is inserted or updated before its update-age row is dealt with. If the second
  // statement fails, this one has already run, and undoing it is up to the caller's transaction.
  query.Execute();
  // The update-age row belongs to the code, whatever the institution.
  if (UpdateAge > 0 && !NextPatronType.isEmpty())
    SetStatement(query, QString::fromLatin1(writeUpdateAge),
                 {{"NextPatronType", NextPatronType}, {"UpdateAge", UpdateAge}, {"PatronType", code}});
  else
    SetStatement(query, QString::fromLatin1(deleteUpdateAge), {{"PatronType", code}});
  // Runs whichever statement was chosen. An age of 18 with a next patron type writes the row; an
  // age of 0, or an age without a next patron type, removes it, so no half-filled rule is left
  // behind.
  query.Execute();
}
