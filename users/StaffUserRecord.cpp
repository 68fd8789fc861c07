/*
 * Loads a staff user from the database into public fields, checks a typed password against the
 * configured rules and writes the user back with his child rows. An existing user starts with
 * LoadUser, a new one with GetNewUserId; the caller then edits the fields, calls ValidatePassword
 * and last Save. Nearly all statements go through the single query FQuery, so a result has to be
 * read before the next statement is set. Earlier steps leave state for later ones: loading notes
 * which columns were NULL and whether the password had expired, and validation fetches the history
 * length that the history writing needs.
 */
#include "users/StaffUserRecord.h"

#include "core/DialogTexts.h"
#include "core/JobScheduleServices.h"
#include "core/LogOnKept.h"
#include "core/MainDataModule.h"
#include "core/QueryHelpers.h"
#include "core/RowsRead.h"
#include "core/SafeOracleQuery.h"
#include "core/SaveScope.h"
#include "global/InstitutionIPRange.h"
#include "platform/oracle/OracleError.h"
#include "platform/oracle/Session.h"
#include "platform/rtl/Beep.h"
#include "platform/ui/Application.h"
#include "platform/ui/Interaction.h"
#include "users/PasswordManagement.h"
#include "users/TagPermissions.h"

#include <QSet>
#include <cstdlib>

namespace {

const QString DisableTrigger = QStringLiteral("alter TRIGGER DBADMIN.TBIUR_USERS disable");
const QString EnableTrigger = QStringLiteral("alter TRIGGER DBADMIN.TBIUR_USERS enable");

// Oracle takes an empty string as NULL, and decode treats two NULLs as equal, so an empty password
// is stored as NULL and not as the hash of nothing. The last decode knows only the value 2
// (PassAlreadyExpired); with any other value a new row gets the current time.
const QString InsertUserSql = QStringLiteral(
    "insert into USERS (USER_ID, USER_NAME, PASSWORD, DESCRIPTION, PRIMARY_GROUP, PRIM_GRP_ACCESS, "
    "MODIFIED_BY, "
    "TIMESTAMP, LOGIN_LOCATION, Prefix, First_Name, Last_Name, Valid_From, Valid_To, LDAPAuthenticated, "
    "Email, "
    "Institution, Title, City, State, Postal_Code, Telephone, Fax, Language, Street_Address, ISO_Country_ID, "
    "Interaction_Limit, Z3950_Download_Limit, Portal_Download_Limit, Max_Sessions, LDAPGroup, User_Type, "
    "Authorized_Modules, Acq_Super_User, account_locked_out, Allow_Pass_Change, pass_cycle, "
    "pass_last_changed, "
    "Patron_Id) values (:UserID, :UserName, decode(:Password, null, null,  "
    "dbadmin.selvar_crypto.md5(:Password)), "
    ":Description, :PrimaryGroup, :PrimGrpAccess, :ModifiedBy, sysdate, :LoginLocation, :Prefix, :FirstName, "
    ":LastName, :ValidFrom, :ValidTo, :LDAPAuthenticated, :Email, :Institution, :Title, :City, :State, "
    ":PostalCode, :Telephone, :Fax, :Language, :StreetAddress, :ISOCountryID, :InteractionLimit, "
    ":Z3950DownloadLimit, :PortalDownloadLimit, :MaxSessions, :LDAPGroup, :UserType, :AuthorizedModules, "
    ":AcqSuperUser, :AccountLockedOut, :AllowPassChange, :PassCycle, DECODE(:SetPassLastChanged, 2, sysdate "
    "- "
    "(:PassCycle + 1),  sysdate), :PatronID)");

// The password decode has three outcomes: the loaded hash coming back unchanged keeps the column,
// an empty password stores NULL, and anything else is taken as typed text and hashed. Without the
// first case each save would hash the hash again. An update also resets bad_login_attempts to 0.
const QString UpdateUserSql = QStringLiteral(
    "update USERS set USER_NAME = :UserName, password = decode(:Password, password, password,  null, null, "
    "dbadmin.selvar_crypto.md5(:Password)), DESCRIPTION = :Description, PRIMARY_GROUP = :PrimaryGroup, "
    "PRIM_GRP_ACCESS = :PrimGrpAccess, MODIFIED_BY = :ModifiedBy, TIMESTAMP = sysdate, LOGIN_LOCATION = "
    ":LoginLocation, Prefix = :Prefix, First_Name = :FirstName, Last_Name = :LastName, Valid_From = "
    ":ValidFrom, "
    "Valid_To = :ValidTo, LDAPAuthenticated = :LDAPAuthenticated, Email = :Email, Institution = "
    ":Institution, "
    "Title = :Title, City = :City, State = :State, Postal_Code = :PostalCode, Telephone = :Telephone, Fax = "
    ":Fax, "
    "Language = :Language, Street_Address = :StreetAddress, ISO_Country_ID = :ISOCountryID, "
    "Interaction_Limit = "
    ":InteractionLimit, Z3950_Download_Limit = :Z3950DownloadLimit, Portal_Download_Limit = "
    ":PortalDownloadLimit, "
    "Max_Sessions = :MaxSessions, LDAPGroup = :LDAPGroup, User_Type = :UserType, Authorized_Modules = "
    ":AuthorizedModules, Acq_Super_User = :AcqSuperUser, account_locked_out = :AccountLockedOut, "
    "Allow_Pass_Change = :AllowPassChange, pass_cycle = :PassCycle, pass_last_changed = DECODE "
    "(:SetPassLastChanged, 1, sysdate, 2, sysdate - (:PassCycle + 1), pass_last_changed), bad_login_attempts "
    "= 0, "
    "Patron_Id = :PatronID where USER_ID = :UserID");

// SetPassLastChanged: keep the date, take now, or one day more than the cycle ago.
constexpr int KeepPassLastChanged = 0;
constexpr int PassChangedNow = 1;
// The extra day puts the elapsed time past the cycle: with a cycle of 90 the date becomes 91 days
// ago, and LoadUser then finds the password expired.
constexpr int PassAlreadyExpired = 2;

// -1 stands for NULL.
TBind optional(const char *name, qint64 value)
{
  // Only -1 turns into NULL. A limit of 0 is stored as 0, so "no limit set" and "limit zero" stay
  // apart, and -1 itself can never be stored through here.
  return value == -1 ? TBind(name, Null(otInteger)) : TBind(name, value);
}

// An invalid QDateTime, which a default-constructed one is, is bound as a NULL of date type, so an
// open start or end of the validity is stored as NULL.
TBind date(const char *name, const QDateTime &value)
{
  return value.isValid() ? TBind(name, value) : TBind(name, Null(otDate));
}

// The nullable columns the record holds as 0 or false for NULL.
const char *const nullShownAsZero[] = {"PRIMARY_GROUP",    "PRIM_GRP_ACCESS", "LDAPAUTHENTICATED",
                                       "USER_TYPE",        "ACQ_SUPER_USER",  "ACCOUNT_LOCKED_OUT",
                                       "ALLOW_PASS_CHANGE"};

int intOr(const TOracleQuery &query, const char *field, int missing)
{
  const QString name = QString::fromLatin1(field);
  return query.FieldIsNull(name) ? missing : query.FieldAsInteger(name);
}

// The 64-bit twin of intOr, for NUMBER(10) columns: these hold up to 9,999,999,999, while a 32-bit
// int ends at 2,147,483,647.
qint64 largeIntOr(const TOracleQuery &query, const char *field, qint64 missing)
{
  const QString name = QString::fromLatin1(field);
  return query.FieldIsNull(name) ? missing : query.FieldAsLargeInt(name);
}

// Shows the message as a modal error, so the caller goes on only after the person has closed it.
void tell(const QString &text, bool beep)
{
  if (beep)
    Beep();
  MessageDlg(text, mtError, mbOK, 0);
}

} // namespace

QString GetIpRangeText(quint32 start, quint32 end)
{
  if (start == end)
    return IPAddressText(start);
  return IPAddressText(start) + QStringLiteral(" - ") + IPAddressText(end);
}

// The query is created here and bound to the session once; every method reuses it. PassLastChanged
// starts as now, which stands until LoadUser replaces it.
TStaffUserRecord::TStaffUserRecord(TOracleSession *session, int writerId)
    : PassLastChanged(QDateTime::currentDateTime()), FSession(session), FWriterId(writerId),
      FQuery(new TSafeOracleQuery)
{
  FQuery->SetSession(session);
}

// The record owns only its query. The session belongs to the caller and has to outlive the record.
TStaffUserRecord::~TStaffUserRecord()
{
  delete FQuery;
}

// Needed before a new user is saved, because InsertUser and all child rows write UserId as it
// stands. Sequence values are not given back, so an abandoned or failed save leaves a gap in the
// ids.
void TStaffUserRecord::GetNewUserId()
{
  SetStatement(*FQuery, QStringLiteral("select USER_ID_SEQ.NEXTVAL from DUAL"));
  FQuery->Execute();
  UserId = FQuery->FieldAsInteger(0);
}

void TStaffUserRecord::LoadUser()
{
  ui::CursorScope cursor(crSQLWait);
  TOracleQuery &q = *FQuery;
  SetStatement(q, QStringLiteral("select * from USERS where USER_ID =:UserID"), {{"UserID", UserId}});
  q.Execute();
  // Cleared before the test for a missing row, so notes from an earlier load can't turn a 0 into
  // NULL in a later update.
  FReadNull.clear();
  // With no such user the other fields keep what they held, and the host names and address ranges
  // are not read either. The caller gets no sign of it.
  if (q.Eof())
    return;
  // Has to be noted here, since the reads below turn these NULLs into 0 and the difference is then
  // lost.
  for (const char *column : nullShownAsZero)
    if (q.FieldIsNull(QString::fromLatin1(column)))
      FReadNull << QString::fromLatin1(column);
  UserName = q.FieldAsString(QStringLiteral("USER_NAME"));
  LoadedPassword = q.FieldAsString(QStringLiteral("PASSWORD"));
  // Both edits get the same hash, so an untouched password counts as unchanged and as confirmed.
  Password = LoadedPassword;
  PasswordConfirmation = LoadedPassword;
  Description = q.FieldAsString(QStringLiteral("DESCRIPTION"));
  PrimaryGroup = intOr(q, "PRIMARY_GROUP", 0);
  PrimGrpAccess = intOr(q, "PRIM_GRP_ACCESS", 0);
  ModifiedBy = intOr(q, "MODIFIED_BY", 0);
  TimeStamp = q.FieldAsDate(QStringLiteral("TIMESTAMP"));
  LoginLocation = intOr(q, "LOGIN_LOCATION", -1);
  Prefix = q.FieldAsString(QStringLiteral("PREFIX"));
  FirstName = q.FieldAsString(QStringLiteral("FIRST_NAME"));
  LastName = q.FieldAsString(QStringLiteral("LAST_NAME"));
  ValidFrom = q.FieldAsDate(QStringLiteral("VALID_FROM"));
  ValidTo = q.FieldAsDate(QStringLiteral("VALID_TO"));
  LDAPAuthenticated = TStoredFlag(intOr(q, "LDAPAUTHENTICATED", 0));
  Email = q.FieldAsString(QStringLiteral("EMAIL"));
  Institution = q.FieldAsString(QStringLiteral("INSTITUTION"));
  Title = q.FieldAsString(QStringLiteral("TITLE"));
  StreetAddress = q.FieldAsString(QStringLiteral("STREET_ADDRESS"));
  City = q.FieldAsString(QStringLiteral("CITY"));
  State = q.FieldAsString(QStringLiteral("STATE"));
  PostalCode = q.FieldAsString(QStringLiteral("POSTAL_CODE"));
  Telephone = q.FieldAsString(QStringLiteral("TELEPHONE"));
  Fax = q.FieldAsString(QStringLiteral("FAX"));
  Language = q.FieldAsString(QStringLiteral("LANGUAGE"));
  IsoCountryId = intOr(q, "ISO_COUNTRY_ID", -1);
  InteractionLimit = largeIntOr(q, "INTERACTION_LIMIT", -1);
  Z3950DownloadLimit = largeIntOr(q, "Z3950_DOWNLOAD_LIMIT", -1);
  MaxSessions = largeIntOr(q, "MAX_SESSIONS", -1);
  PortalDownloadLimit = largeIntOr(q, "PORTAL_DOWNLOAD_LIMIT", -1);
  InteractionCount = largeIntOr(q, "INTERACTION_COUNT", 0);
  Z3950DownloadCount = largeIntOr(q, "Z3950_DOWNLOAD_COUNT", 0);
  LDAPGroup = q.FieldAsString(QStringLiteral("LDAPGROUP"));
  UserType = intOr(q, "USER_TYPE", 0);
  AuthorizedModules = intOr(q, "AUTHORIZED_MODULES", -1);
  AcqSuperUser = TStoredFlag(intOr(q, "ACQ_SUPER_USER", 0));
  AccountLockedOut = TStoredFlag(intOr(q, "ACCOUNT_LOCKED_OUT", 0), TStoredFlag::AnyButZero);
  AllowPassChange = TStoredFlag(intOr(q, "ALLOW_PASS_CHANGE", 0));
  PatronId = intOr(q, "PATRON_ID", -1);
  PassLastChanged = q.FieldAsDate(QStringLiteral("PASS_LAST_CHANGED"));
  // The mere presence of a cycle decides whether expiration is on. When PASS_CYCLE is NULL the
  // days text keeps its former value, "90" in a fresh record, ready to be offered if the person
  // turns expiration on.
  SetExpirationTime = !q.FieldIsNull(QStringLiteral("PASS_CYCLE"));
  if (SetExpirationTime)
    DaysBetweenExpirations = QString::number(q.FieldAsLargeInt(QStringLiteral("PASS_CYCLE")));
  // The cycle is a NUMBER(10): one of more than a million days (2,700 years) is past what a date
  // adds up to correctly, and has ended only when it is negative.
  const qint64 cycle = passCycle();
  // A password last changed on 1 January with a cycle of 90 has expired once the same time on 1
  // April has passed (in a year of 365 days). A cycle of 5,000,000 never counts as expired, one of
  // -5,000,000 always does. A missing date of last change means not expired.
  ExpiredAtLoad = SetExpirationTime && PassLastChanged.isValid() &&
                  (std::abs(cycle) <= 1000000 ? QDateTime::currentDateTime() > PassLastChanged.addDays(cycle)
                                              : cycle < 0);
  // The box starts ticked for an expired password. Keeping ExpiredAtLoad apart lets UpdateUser
  // notice that the person has cleared the box.
  ExpiresImmediately = ExpiredAtLoad;
  // These reuse FQuery and so replace the row that q refers to; they must stay after the last
  // field read from it.
  LoadHostnames();
  LoadIpRanges();
}

void TStaffUserRecord::LoadHostnames()
{
  SetStatement(*FQuery,
               QStringLiteral("select * from User_Hostname where User_ID = :AccessedUser order by hostname"),
               {{"AccessedUser", UserId}});
  // The list is emptied first, so the method can be called again to refresh it without doubling
  // the names.
  Hostnames.clear();
  for (FQuery->Execute(); !FQuery->Eof(); FQuery->Next())
    Hostnames << FQuery->FieldAsString(QStringLiteral("HOSTNAME"));
}

void TStaffUserRecord::LoadIpRanges()
{
  SetStatement(
      *FQuery,
      QStringLiteral("select Start_IP, End_IP from User_IP where User_ID =  :AccessedUser order by Start_IP"),
      {{"AccessedUser", UserId}});
  IpRanges.clear();
  for (FQuery->Execute(); !FQuery->Eof(); FQuery->Next())
    IpRanges.push_back({quint32(FQuery->FieldAsLargeInt(0)), quint32(FQuery->FieldAsLargeInt(1))});
}

// LoadedPassword holds a hash, not the old password, so typing the old password again counts as a
// change. For a new user it is empty, and any text other than blanks is a change.
bool TStaffUserRecord::PasswordChanged() const
{
  return Password.trimmed() != LoadedPassword.trimmed();
}

// Blanks around the number are ignored and a sign is accepted: " 30 " gives 30 and "-5" gives -5.
// An empty text, "abc" or a number beyond 64 bits gives 0.
qint64 TStaffUserRecord::passCycle() const
{
  bool ok = false;
  const qint64 days = DaysBetweenExpirations.trimmed().toLongLong(&ok);
  return ok ? days : 0;
}

// Runs the rules in a fixed order and stops at the first failure, so one message is shown at a
// time. The history rule, the only one here that sends its own statement, comes last. UserId must
// be set by then, as that statement looks up the user's former passwords.
bool TStaffUserRecord::ValidatePassword()
{
  const TPasswordManagementOptions options(FSession);
  // Fetched before any early return because writePasswordHistory relies on it later. If this
  // method was not run on the record, the count is 0 and no history is written.
  FHistoryCount = options.GetPasswordHistoryCount();
  if (LDAPAuthenticated.Ticked())
    return true;
  // Without a password such a user would log on with an empty one.
  if (PasswordMethod && Password.isEmpty()) {
    tell(QStringLiteral("A password is required."), true);
    return false;
  }
  // An untouched password is still the stored hash, and the rules below are meant for typed text,
  // not for a hash.
  if (!PasswordChanged())
    return true;
  // Compared exactly, blanks included, unlike the trimmed comparison in PasswordChanged.
  if (Password != PasswordConfirmation) {
    tell(QStringLiteral("Password not confirmed"), true);
    return false;
  }
  // A configured minimum of 0 switches the rule off. With a minimum of 8, a password of 7
  // characters is refused and one of 8 passes.
  if (options.GetMinPasswordLength() != 0 && Password.length() < options.GetMinPasswordLength()) {
    tell(QStringLiteral("Password must be at least  ") + QString::number(options.GetMinPasswordLength()) +
             QStringLiteral(" characters long"),
         true);
    return false;
  }
  const QString trimmed = Password.trimmed();
  // Only the letters A to Z and a to z count: "Secret" passes, "secret" fails, and an accented
  // capital does not serve as upper case.
  if (options.GetRequireMixedCase()) {
    bool upper = false;
    bool lower = false;
    for (const QChar c : trimmed) {
      upper = upper || (c >= u'A' && c <= u'Z');
      lower = lower || (c >= u'a' && c <= u'z');
    }
    if (!upper || !lower) {
      tell(QStringLiteral("Password must contain both upper and lower case characters"), false);
      return false;
    }
  }
  // Needs at least one letter from A to Z in either case and one digit from 0 to 9: "secret1"
  // passes, "secret" and "12345" fail. Other characters are allowed but don't count towards
  // either.
  if (options.GetRequireMixedAlphanumeric()) {
    bool letter = false;
    bool digit = false;
    for (const QChar c : trimmed) {
      letter = letter || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
      digit = digit || (c >= u'0' && c <= u'9');
    }
    if (!letter || !digit) {
      tell(QStringLiteral("Password must contain both numeric and characters"), false);
      return false;
    }
  }
  // History rows hold hashes, so the database hashes the typed password the same way and compares
  // the results. Index 0 is the newest password. A count of 0 switches the rule off.
  if (FHistoryCount > 0) {
    SetStatement(*FQuery,
                 QStringLiteral("select count(*) as PASS_COUNT from user_password_history  where User_ID = "
                                ":AccessedUser and  Old_Password = dbadmin.selvar_crypto.md5(:Password) and  "
                                "password_index <= :PasswordCount"),
                 {{"AccessedUser", UserId}, {"Password", Password}, {"PasswordCount", FHistoryCount}});
    FQuery->Execute();
    if (FQuery->FieldAsInteger(QStringLiteral("PASS_COUNT")) != 0) {
      tell(QStringLiteral("Password has been previously used."), false);
      return false;
    }
  }
  return true;
}

void TStaffUserRecord::InsertUser()
{
  // Immediate expiration needs a cycle even when no expiration time was set, since the insert
  // works out the date from it; with a NULL cycle the date would be NULL as well. The cycle stored
  // is then the one in the days text, 90 by default.
  const bool expires = SetExpirationTime || ExpiresImmediately;
  // A new user has no NULLs to preserve, so the flags and the group are bound as they stand, 0
  // included, where UpdateUser goes through keptNull.
  SetStatement(*FQuery, InsertUserSql,
               {{"UserID", UserId},
                {"UserName", UserName},
                {"Password", Password},
                {"Description", Description},
                {"PrimaryGroup", PrimaryGroup},
                {"PrimGrpAccess", PrimGrpAccess},
                {"ModifiedBy", FWriterId},
                optional("LoginLocation", LoginLocation),
                {"Prefix", Prefix},
                {"FirstName", FirstName},
                {"LastName", LastName},
                date("ValidFrom", ValidFrom),
                date("ValidTo", ValidTo),
                {"LDAPAuthenticated", LDAPAuthenticated.Stored()},
                {"Email", Email},
                {"Institution", Institution},
                {"Title", Title},
                {"City", City},
                {"State", State},
                {"PostalCode", PostalCode},
                {"Telephone", Telephone},
                {"Fax", Fax},
                {"Language", Language},
                {"StreetAddress", StreetAddress},
                optional("ISOCountryID", IsoCountryId),
                optional("InteractionLimit", InteractionLimit),
                optional("Z3950DownloadLimit", Z3950DownloadLimit),
                {"PortalDownloadLimit", Null(otInteger)},
                optional("MaxSessions", MaxSessions),
                {"LDAPGroup", LDAPGroup},
                {"UserType", UserType},
                optional("AuthorizedModules", AuthorizedModules),
                {"AcqSuperUser", AcqSuperUser.Stored()},
                {"AccountLockedOut", AccountLockedOut.Stored()},
                {"AllowPassChange", AllowPassChange.Stored()},
                expires ? TBind("PassCycle", passCycle()) : TBind("PassCycle", Null(otInteger)),
                {"SetPassLastChanged", ExpiresImmediately ? PassAlreadyExpired : KeepPassLastChanged},
                optional("PatronID", PatronId)});
  FQuery->Execute();
  writePasswordHistory(true);
}

// Keeps an untouched NULL from becoming 0 just because the user was saved. If ALLOW_PASS_CHANGE
// was read as NULL and the flag still stores 0, NULL is written; once it is 1, then 1 is written.
// A column that was read as 0 stays 0.
TBind TStaffUserRecord::keptNull(const char *name, const char *column, int value) const
{
  return value == 0 && FReadNull.contains(QLatin1String(column)) ? TBind(name, Null(otInteger))
                                                                 : TBind(name, value);
}

void TStaffUserRecord::UpdateUser()
{
  // The item status monitor's jobs name their user by his user name: a new name takes them along,
  // read from the stored row in the save's unit.
  SetStatement(
      *FQuery,
      QStringLiteral("update JOB_SCHEDULE set COMMAND_ARGUMENTS = :Option || :UserName where COMMAND "
                     "like :Command and COMMAND_ARGUMENTS = (select :Option || USER_NAME from USERS "
                     "where USER_ID = :UserID and ACTIVE = 1 and USER_NAME <> :UserName)"),
      {{"Option", JobCommand::ItemStatusMonitorUser},
       {"UserName", UserName},
       {"Command", JobCommand::ItemStatusMonitor + u'%'},
       {"UserID", UserId}});
  // Has to run before USERS is updated, because the subquery needs the old name: once the new name
  // is stored, USER_NAME <> :UserName finds no row and the jobs keep the old one. With an
  // unchanged name the subquery is empty and no job is touched.
  FQuery->Execute();
  // Immediate expiration wins over a changed password. Otherwise a new password starts the cycle
  // afresh, and so does clearing the box for a password that had expired at load: keeping its old
  // date would leave it expired. In all other cases the stored date stays.
  int setPassLastChanged = KeepPassLastChanged;
  if (ExpiresImmediately)
    setPassLastChanged = PassAlreadyExpired;
  else if (PasswordChanged() || ExpiredAtLoad)
    setPassLastChanged = PassChangedNow;
  // Unlike the insert, this writes PortalDownloadLimit back as loaded, so LoadUser must have
  // filled the record first or the stored limit is replaced by NULL.
  SetStatement(*FQuery, UpdateUserSql,
               {{"UserID", UserId},
                {"UserName", UserName},
                {"Password", Password},
                {"Description", Description},
                keptNull("PrimaryGroup", "PRIMARY_GROUP", PrimaryGroup),
                keptNull("PrimGrpAccess", "PRIM_GRP_ACCESS", PrimGrpAccess),
                {"ModifiedBy", FWriterId},
                optional("LoginLocation", LoginLocation),
                {"Prefix", Prefix},
                {"FirstName", FirstName},
                {"LastName", LastName},
                date("ValidFrom", ValidFrom),
                date("ValidTo", ValidTo),
                keptNull("LDAPAuthenticated", "LDAPAUTHENTICATED", LDAPAuthenticated.Stored()),
                {"Email", Email},
                {"Institution", Institution},
                {"Title", Title},
                {"City", City},
                {"State", State},
                {"PostalCode", PostalCode},
                {"Telephone", Telephone},
                {"Fax", Fax},
                {"Language", Language},
                {"StreetAddress", StreetAddress},
                optional("ISOCountryID", IsoCountryId),
                optional("InteractionLimit", InteractionLimit),
                optional("Z3950DownloadLimit", Z3950DownloadLimit),
                optional("PortalDownloadLimit", PortalDownloadLimit),
                optional("MaxSessions", MaxSessions),
                {"LDAPGroup", LDAPGroup},
                keptNull("UserType", "USER_TYPE", UserType),
                optional("AuthorizedModules", AuthorizedModules),
                keptNull("AcqSuperUser", "ACQ_SUPER_USER", AcqSuperUser.Stored()),
                keptNull("AccountLockedOut", "ACCOUNT_LOCKED_OUT", AccountLockedOut.Stored()),
                keptNull("AllowPassChange", "ALLOW_PASS_CHANGE", AllowPassChange.Stored()),
                SetExpirationTime ? TBind("PassCycle", passCycle()) : TBind("PassCycle", Null(otInteger)),
                {"SetPassLastChanged", setPassLastChanged},
                optional("PatronID", PatronId)});
  FQuery->Execute();
  writePasswordHistory(false);
}

// Called by InsertUser and UpdateUser right after the USERS row is written, within the same
// transaction.
void TStaffUserRecord::writePasswordHistory(bool isNew)
{
  // Only a changed, non-empty password of a user not on LDAP is recorded, and only while a history
  // length is configured.
  if (LDAPAuthenticated.Ticked() || !PasswordChanged() || Password.isEmpty() || FHistoryCount <= 0)
    return;
  static const QString insert = QStringLiteral(
      "insert into USER_PASSWORD_HISTORY (  USER_ID, OLD_PASSWORD, PASSWORD_INDEX) VALUES (  :UserId, "
      "decode(:Password, null, null,  dbadmin.selvar_crypto.md5(:Password)), :PasswordIndex)");
  // A new user has no earlier entries to shift or trim, so one row at index 0 is enough. An error
  // here is not caught and fails the whole save, unlike the history of an existing user below.
  if (isNew) {
    SetStatement(*FQuery, insert, {{"UserId", UserId}, {"Password", Password}, {"PasswordIndex", 0}});
    FQuery->Execute();
    return;
  }
  // The history of a changed password is no part of the user: a database error in it undoes the
  // history's statements, is told by its number and the save goes on. A lost session ends the save.
  const QString history = QStringLiteral("PASSWORD_HISTORY");
  FSession->Savepoint(history);
  try {
    // The old entries move up by one before the insert, so index 0 is free for the new password.
    // The other way round, the new row would be shifted to 1 along with the rest.
    SetStatement(
        *FQuery,
        QStringLiteral(" update user_password_history set  password_index = password_index + 1 where "
                       "USER_ID = :UserID"),
        {{"UserID", UserId}});
    FQuery->Execute();
    SetStatement(*FQuery, insert, {{"UserId", UserId}, {"Password", Password}, {"PasswordIndex", 0}});
    FQuery->Execute();
    // Trims the history to the configured length. With a count of 3, the indexes 0, 1, 2 have
    // become 1, 2, 3, the new row took 0, and the row at 3 is deleted, which leaves three. If the
    // configured count was lowered, all the surplus rows go at once.
    SetStatement(
        *FQuery,
        QStringLiteral("delete from user_password_history where  user_id = :userid and password_index >= "
                       ":PasswordIndex"),
        {{"userid", UserId}, {"PasswordIndex", FHistoryCount}});
    FQuery->Execute();
  } catch (const EOracleError &error) {
    // After a lost connection there is no transaction left to roll back to the savepoint, so the
    // error goes on to Save's caller-side handling.
    if (IsConnectionLost(error))
      throw;
    FSession->RollbackToSavepoint(history);
    tell(QString::number(error.ErrorCode()), false);
  }
}

// Replaces the stored rows with the list in memory. LoadUser does not fill MemberGroups,
// DeniedLocations or IssnCenters, so the caller has to do so before a save: an empty list removes
// all of the user's rows in that table.
void TStaffUserRecord::SaveMemberGroups()
{
  SetStatement(*FQuery, QStringLiteral("delete from USER_GROUPS where USER_ID = :UserID"),
               {{"UserID", UserId}});
  FQuery->Execute();
  for (const int groupId : MemberGroups) {
    SetStatement(*FQuery,
                 QStringLiteral("insert into USER_GROUPS (USER_ID, GROUP_ID) values (:UserID, :GroupID)"),
                 {{"UserID", UserId}, {"GroupID", groupId}});
    FQuery->Execute();
  }
}

// Goes through the same list that SaveMemberGroups writes, so a group the user has just left is
// not synced.
void TStaffUserRecord::SyncGroupTagPermissions()
{
  const auto sync = TTagPermissionsManagerFactory::CreateMemberSync(FSession, FWriterId);
  for (const int groupId : MemberGroups)
    sync->SyncMembers(groupId);
}

// Only reads, and reports a stale choice by throwing, which ends the save.
void TStaffUserRecord::CheckChosenRecords(bool isNew)
{
  // A deleted user keeps 0 as his primary group, which names no group.
  if (PrimaryGroup != 0) {
    SetStatement(*FQuery, QStringLiteral("select count(*) from GROUPS where GROUP_ID = :PrimaryGroup"),
                 {{"PrimaryGroup", PrimaryGroup}});
    FQuery->Execute();
    if (FQuery->FieldAsInteger(0) == 0)
      throw EChangedElsewhere();
  }
  // Spares reading the locations when there is nothing to compare: no location is denied, and the
  // user is not new or no list was offered.
  if (DeniedLocations.empty() && !(isNew && OfferedLocations))
    return;
  SetStatement(*FQuery, QStringLiteral("select LOCATION_ID from LOCATION"));
  FQuery->Execute();
  QSet<int> stored;
  stored.reserve(FQuery->RowCount());
  for (; !FQuery->Eof(); FQuery->Next())
    stored.insert(FQuery->FieldAsInteger(0));
  // Every denied location must still exist, for new and existing users alike.
  for (const int locationId : DeniedLocations)
    if (!stored.contains(locationId))
      throw EChangedElsewhere();
  if (!isNew || !OfferedLocations)
    return;
  // If 1, 2 and 3 were offered and 4 is now stored as well, the save fails. An offered location
  // that has since been deleted does no harm here unless it was denied, which the loop above
  // catches.
  const QSet<int> offered(OfferedLocations->begin(), OfferedLocations->end());
  for (const int locationId : stored)
    if (!offered.contains(locationId))
      throw EChangedElsewhere();
}

// Replaces all denials of the user. Within Save, CheckChosenRecords has already confirmed that
// each of these locations is stored.
void TStaffUserRecord::SaveDeniedLocations()
{
  SetStatement(*FQuery, QStringLiteral("delete from USER_DENY_LOGIN_LOCATION where USER_ID = :UserID"),
               {{"UserID", UserId}});
  FQuery->Execute();
  for (const int locationId : DeniedLocations) {
    SetStatement(
        *FQuery,
        QStringLiteral("insert into  USER_DENY_LOGIN_LOCATION (USER_ID, LOCATION_ID) values (:UserID, "
                       ":LocationID)"),
        {{"UserID", UserId}, {"LocationID", locationId}});
    FQuery->Execute();
  }
}

void TStaffUserRecord::SaveHostnames()
{
  SetStatement(*FQuery, QStringLiteral("delete from User_Hostname where USER_ID = :AccessedUser"),
               {{"AccessedUser", UserId}});
  FQuery->Execute();
  for (const QString &hostname : Hostnames) {
    // An empty line in the list is skipped, since Oracle would store it as a NULL host name.
    if (hostname.isEmpty())
      continue;
    SetStatement(
        *FQuery,
        QStringLiteral("insert into User_Hostname (User_ID, Hostname) values  (:AccessedUser, :Hostname)"),
        {{"AccessedUser", UserId}, {"Hostname", hostname}});
    FQuery->Execute();
  }
}

void TStaffUserRecord::SaveIpRanges()
{
  SetStatement(*FQuery, QStringLiteral("delete from User_IP where USER_ID = :AccessedUser"),
               {{"AccessedUser", UserId}});
  FQuery->Execute();
  for (const TUserIpRange &range : IpRanges) {
    // As floating-point numbers, so that addresses above 2^31 - 1 keep their unsigned value.
    SetStatement(
        *FQuery,
        QStringLiteral("insert into User_IP (User_ID, Start_IP, End_IP) values  (:AccessedUser, :StartIP, "
                       ":EndIP)"),
        {{"AccessedUser", UserId}, {"StartIP", double(range.Start)}, {"EndIP", double(range.End)}});
    FQuery->Execute();
  }
}

// Replaced as a whole like the other child lists, so centres taken off the list lose their rows
// without being tracked one by one.
void TStaffUserRecord::SaveIssnCenters()
{
  SetStatement(*FQuery, QStringLiteral("delete from User_ISSN_Center where USER_ID = :UserID"),
               {{"UserID", UserId}});
  FQuery->Execute();
  for (const int centerId : IssnCenters) {
    SetStatement(*FQuery,
                 QStringLiteral("insert into User_ISSN_Center (USER_ID, ISSN_CENTER_ID) values (:UserID, "
                                ":ISSNCenterID)"),
                 {{"UserID", UserId}, {"ISSNCenterID", centerId}});
    FQuery->Execute();
  }
}

bool TStaffUserRecord::Save(bool isNew, const std::function<void()> &savePermissions, TRowsRead *read,
                            const std::function<void(const std::exception &error)> &failed)
{
  ui::CursorScope cursor(crSQLWait);
  // The trigger is switched inside the save's scope: a failure or a lost connection takes the
  // switch back with the rows, so it is never left off.
  const auto save = [&](TSaveScope &scope) {
    // Holds the whole sequence of writes as one callable, so that it can run either directly or
    // through the comparison with the rows read earlier.
    const auto write = [&] {
      // Nor does a save leave no one who can log on (his own dates, lock, groups or permissions).
      const TLogOnKept logOn(FSession);
      // Comes before the first statement that changes anything, so a stale group or location is
      // found while there is nothing to undo.
      CheckChosenRecords(isNew);
      SetStatement(*FQuery, DisableTrigger);
      FQuery->Execute();
      if (isNew)
        InsertUser();
      else
        UpdateUser();
      SaveMemberGroups();
      SaveDeniedLocations();
      SaveHostnames();
      SaveIpRanges();
      SaveIssnCenters();
      // An empty std::function means the caller has no permissions to write; calling it without
      // this test would throw.
      if (savePermissions)
        savePermissions();
      // After the user's own tag list, which replaces all his rows, so the groups' rows stay his.
      SyncGroupTagPermissions();
      SetStatement(*FQuery, EnableTrigger);
      FQuery->Execute();
      // Comes last because dates, lock, groups and permissions all have to be written before it
      // can be told who is still able to log on.
      logOn.Check();
    };
    // With rows read earlier, the write is handed over and runs only if the comparison finds them
    // unchanged. Without them the record is written over whatever is stored now.
    if (read)
      read->Write(scope, write);
    else
      write();
  };
  // The caller's own handler replaces the standard message, so a failure is reported in one place
  // only.
  if (failed)
    return SaveInScope(FSession, save, failed);
  return SaveInScope(FSession, save, {.Other = DialogText::DatabaseNotUpdated}, true);
}
