/*
 * Reads one item status from a query row, makes new ones with an id from a database sequence, and
 * writes a status back through a single block that updates or inserts. Write only executes the
 * statement on the main session and leaves the transaction to its caller; SaveToDb wraps it with
 * the commit, the rollback and the message to the user.
 */
#include "global/StatusCodeRecord.h"

#include "core/DialogTexts.h"
#include "core/MainDataModule.h"
#include "core/QueryHelpers.h"
#include "core/SafeOracleQuery.h"
#include "core/SaveScope.h"
#include "platform/oracle/Session.h"

#include <exception>

namespace {

// The update comes first, keyed by id and institution; when it hits no row, SQL%NOTFOUND leads to
// the insert, so new and existing statuses share one statement. Some bind names differ from their
// columns: ASR_Allowed takes :StackRequestAllowed and Masked takes :MaskStatus.
const QString saveStatement = QStringLiteral(
    "begin update item_status set Name = :Name, Hold_Allowed =  :HoldAllowed, Recall_Allowed = "
    ":RecallAllowed, "
    "Loan_Allowed =  :LoanAllowed, Page_Allowed = :PageAllowed,  Renewal_Allowed = :RenewalAllowed, "
    "ASR_Allowed "
    "= :StackRequestAllowed,  Age_Threshold = :AgeThreshold, Age_Threshold_Period = :AgeThresholdPeriod,  "
    "Next_Status_ID = :NextStatusID, timestamp = sysdate, Modified_By =  :UserID, Status_Code = :StatusCode, "
    "Suppress_Warning =  :SuppressWarning, Masked = :MaskStatus, Unserviceable = :Unserviceable,  "
    "Checkin_Allowed = :CheckinAllowed, Checkout_Allowed = :CheckoutAllowed where  Item_Status_ID = "
    ":ItemStatusID and  Institution_Id = :InstitutionId; if SQL%NOTFOUND then insert into item_status "
    "(Item_Status_ID, Status_Code, Name, Hold_Allowed, Recall_Allowed, Loan_Allowed, Page_Allowed, "
    "Renewal_Allowed, ASR_Allowed, Age_Threshold, Age_Threshold_Period, Next_Status_ID, Timestamp, "
    "Modified_By, "
    "Suppress_Warning, Masked, Institution_Id, Unserviceable, Checkin_Allowed, Checkout_Allowed) values "
    "(:ItemStatusID, :StatusCode, :Name, :HoldAllowed, :RecallAllowed, :LoanAllowed, :PageAllowed, "
    ":RenewalAllowed, :StackRequestAllowed, :AgeThreshold, :AgeThresholdPeriod, :NextStatusID, sysdate, "
    ":UserID, :SuppressWarning, :MaskStatus, :InstitutionId, :Unserviceable, :CheckinAllowed, "
    ":CheckoutAllowed); end if; end;");

} // namespace

// Expects a query that stands on a row and selects every column named here, as "select *" from
// ITEM_STATUS does.
TStatusCodeRecord::TStatusCodeRecord(const TOracleQuery &query)
    : ItemStatusId(query.FieldAsInteger(QStringLiteral("Item_Status_ID"))),
      StatusCode(query.FieldAsInteger(QStringLiteral("Status_Code"))),
      Name(query.FieldAsString(QStringLiteral("Name"))),
      HoldAllowed(query.FieldAsInteger(QStringLiteral("Hold_Allowed"))),
      RecallAllowed(query.FieldAsInteger(QStringLiteral("Recall_Allowed"))),
      LoanAllowed(query.FieldAsInteger(QStringLiteral("Loan_Allowed"))),
      PageAllowed(query.FieldAsInteger(QStringLiteral("Page_Allowed"))),
      AgeThreshold(query.FieldAsInteger(QStringLiteral("Age_Threshold"))),
      AgeThresholdPeriod(query.FieldAsInteger(QStringLiteral("Age_Threshold_Period"))),
      SuppressWarning(query.FieldAsInteger(QStringLiteral("Suppress_Warning"))),
      InstitutionId(query.FieldAsInteger(QStringLiteral("Institution_ID"))),
      NextStatusId(query.FieldIsNull(QStringLiteral("Next_Status_ID"))
                       ? -1
                       : query.FieldAsInteger(QStringLiteral("Next_Status_ID"))),
      ModifiedBy(query.FieldAsInteger(QStringLiteral("Modified_By"))),
      Timestamp(query.FieldAsString(QStringLiteral("Timestamp"))),
      Masked(query.FieldAsInteger(QStringLiteral("Masked"))),
      RenewalAllowed(query.FieldAsInteger(QStringLiteral("Renewal_Allowed"))),
      ASRAllowed(query.FieldAsInteger(QStringLiteral("ASR_Allowed"))),
      Unserviceable(query.FieldAsInteger(QStringLiteral("Unserviceable"))),
      CheckinAllowed(query.FieldAsInteger(QStringLiteral("Checkin_Allowed"))),
      CheckoutAllowed(query.FieldAsInteger(QStringLiteral("Checkout_Allowed")))
{}

// Takes the id from the sequence at once, so the status can be found by id before it is stored. No
// row exists until Write runs; an abandoned status just leaves a gap in the ids. The caller owns
// the returned object.
TStatusCodeRecord *TStatusCodeRecord::CreateNew()
{
  TSafeOracleQuery query;
  UseSession(query, MainDM->MainSession);
  SetStatement(query, QStringLiteral("select Item_Status_ID_SEQ.NEXTVAL as  Item_Status_ID_SEQ from dual "));
  query.Execute();
  auto *record = new TStatusCodeRecord;
  record->ItemStatusId = query.FieldAsInteger(QStringLiteral("Item_Status_ID_SEQ"));
  return record;
}

// The row goes to the institution held by MainDM, not to the record's own InstitutionId, which
// stays -1 in a status made by CreateNew. ModifiedBy and Timestamp in the record keep their old
// values, since the database sets both columns from :UserID and sysdate.
void TStatusCodeRecord::Write(int userId) const
{
  TSafeOracleQuery query;
  UseSession(query, MainDM->MainSession);
  // A NextStatusId of -1 means no next status and is bound as a typed integer NULL, the reverse of
  // what the constructor does on reading; an id such as 12 is bound as it is.
  SetStatement(
      query, saveStatement,
      {{"Name", Name},
       {"HoldAllowed", HoldAllowed.Stored()},
       {"RecallAllowed", RecallAllowed.Stored()},
       {"LoanAllowed", LoanAllowed.Stored()},
       {"PageAllowed", PageAllowed.Stored()},
       {"RenewalAllowed", RenewalAllowed.Stored()},
       {"StackRequestAllowed", ASRAllowed.Stored()},
       {"AgeThreshold", AgeThreshold},
       {"AgeThresholdPeriod", AgeThresholdPeriod},
       NextStatusId == -1 ? TBind("NextStatusID", Null(otInteger)) : TBind("NextStatusID", NextStatusId),
       {"UserID", QString::number(userId)},
       {"StatusCode", StatusCode},
       {"SuppressWarning", SuppressWarning.Stored()},
       {"MaskStatus", Masked.Stored()},
       {"Unserviceable", Unserviceable.Stored()},
       {"CheckinAllowed", CheckinAllowed.Stored()},
       {"CheckoutAllowed", CheckoutAllowed.Stored()},
       {"ItemStatusID", ItemStatusId},
       {"InstitutionId", MainDM->InstitutionId}});
  query.Execute();
}

bool TStatusCodeRecord::SaveToDb(int userId) const
{
  try {
    Write(userId);
    // The commit stands inside the try block, so a commit that fails is rolled back and told just
    // like a failed write.
    MainDM->MainSession->Commit();
    return true;
  } catch (const std::exception &error) {
    // The rollback has its own handler so that a second failure cannot replace the first one,
    // which is the error the user is told.
    try {
      MainDM->MainSession->Rollback();
    } catch (const std::exception &) {
      // A lost session has nothing left to undo.
    }
    // Told whatever failed, a value too large for its column among them.
    TellSaveFailure(error, {.Other = DbNotUpdatedText()});
    return false;
  }
}
