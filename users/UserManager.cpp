#include "users/UserManager.h"

#include "core/SaveScope.h"

#include "core/SafeOracleQuery.h"
#include "platform/oracle/Session.h"
#include "users/User.h"

#include <algorithm>

TUserManager::TUserManager(TOracleSession *session) : FSession(session) {}

void TUserManager::GetUser(const QString &name, std::shared_ptr<IUser> &user)
{
  user.reset();
  auto query = SessionQuery(FSession);
  query->SQL().Add(QStringLiteral(
      "SELECT U.user_id, U.user_name, U.password, U.account_locked_out, U.bad_login_attempts, "
      "U.primary_group, U.prim_grp_access, G.group_name, DECODE(SIGN(SYSDATE - U.valid_from), -1, 1,        "
      "DECODE(SIGN(U.valid_to - SYSDATE), 1, 0, 1)) expired FROM users U, groups G WHERE U.user_name = "
      ":Name AND G.group_id = U.primary_group AND U.active = 1"));
  query->DeclareVariable(QStringLiteral("Name"), otString);
  query->SetVariable(QStringLiteral("Name"), name);
  query->Execute();
  if (query->Eof())
    return;
  user = TUserFactory::Create();
  user->SetId(query->FieldAsInteger(QStringLiteral("user_id")));
  user->SetName(query->FieldAsString(QStringLiteral("user_name")));
  user->SetPassword(query->FieldAsString(QStringLiteral("password")));
  user->SetLockedOut(query->FieldAsInteger(QStringLiteral("account_locked_out")) != 0);
  user->SetBadLoginAttempts(query->FieldAsLargeInt(QStringLiteral("bad_login_attempts")));
  user->SetPrimaryGroupId(query->FieldAsInteger(QStringLiteral("primary_group")));
  user->SetPrimaryGroupName(query->FieldAsString(QStringLiteral("group_name")));
  user->SetPrimaryGroupAccess(query->FieldAsInteger(QStringLiteral("prim_grp_access")));
  user->SetExpired(query->FieldAsInteger(QStringLiteral("expired")) == 1);
}

bool TUserManager::CheckPassword(const IUser &user, const QString &password)
{
  // An empty stored password (a user who logs on elsewhere through LDAP) matches nothing; the
  // typed one is hashed all the same, so the answer takes as long as any other.
  auto query = SessionQuery(FSession);
  query->SQL().Add(
      QStringLiteral("SELECT dbadmin.selvar_crypto.md5(:Password) encrypted_password FROM DUAL"));
  query->DeclareVariable(QStringLiteral("Password"), otString);
  query->SetVariable(QStringLiteral("Password"), password);
  query->Execute();
  return !query->Eof() && !user.GetPassword().isEmpty() &&
         query->FieldAsString(QStringLiteral("encrypted_password")) == user.GetPassword();
}

qint64 TUserManager::lockOutLimit()
{
  auto query = SessionQuery(FSession);
  query->SQL().Add(QStringLiteral("SELECT value FROM system_numeric WHERE parameter_id = 103 AND "
                                  "institution_id IS NULL AND value != 0"));
  query->Execute();
  return query->Eof() ? 0 : query->FieldAsLargeInt(QStringLiteral("value"));
}

std::unique_ptr<TSafeOracleQuery>
TUserManager::runOnUser(const IUser &user, const QString &sql,
                        std::initializer_list<std::pair<const char *, qint64>> values)
{
  auto query = SessionQuery(FSession);
  query->SQL().Add(sql);
  query->DeclareVariable(QStringLiteral("Id"), otInteger);
  query->SetVariable(QStringLiteral("Id"), user.GetId());
  for (const auto &[name, value] : values) {
    query->DeclareVariable(QString::fromLatin1(name), otInteger);
    query->SetVariable(QString::fromLatin1(name), value);
  }
  query->Execute();
  return query;
}

void TUserManager::count(IUser &user, qint64 limit, const QString &lockedWhen)
{
  // All or nothing: a failure leaves neither a count nor a lock pending on the session.
  TSaveScope scope(FSession);
  // The count goes up in the database itself: several workstations counting at once must not
  // overwrite each other's attempts with a count read before. The first update holds the row
  // until the commit, so the lock and the read below see the count it made.
  // A name without a row counts nothing, yet its commit must write to the file as a known name's
  // does, or the time it takes would tell which names exist: its attempt goes on the first user's
  // row and is taken back before the commit (a row rewritten unchanged is not written at all).
  // The count stops at the largest number its column holds (a NUMBER(10)); what was not counted is
  // not taken back.
  const bool known = !user.IsUnknownName();
  const auto step = [&](int value, bool apply) {
    auto query = SessionQuery(FSession);
    query->SQL().Add(QStringLiteral("UPDATE users SET bad_login_attempts = bad_login_attempts + :Step WHERE "
                                    "user_id = NVL(:Id, (SELECT MIN(user_id) FROM users)) AND "
                                    "bad_login_attempts + :Step <= 9999999999 AND :Apply = 1"));
    query->DeclareVariable(QStringLiteral("Step"), otInteger);
    query->DeclareVariable(QStringLiteral("Id"), otInteger);
    query->DeclareVariable(QStringLiteral("Apply"), otInteger);
    query->SetVariable(QStringLiteral("Step"), value);
    query->SetVariable(QStringLiteral("Apply"), apply ? 1 : 0);
    if (known)
      query->SetVariable(QStringLiteral("Id"), user.GetId());
    query->Execute();
    return query->RowsProcessed() > 0;
  };
  const bool stepped = step(1, true);
  if (limit > 0)
    runOnUser(user,
              QStringLiteral("UPDATE users SET account_locked_out = 1 WHERE user_id = :Id AND ") + lockedWhen,
              {{"Limit", limit}});
  const auto counted = runOnUser(
      user, QStringLiteral("SELECT bad_login_attempts, account_locked_out FROM users WHERE user_id = :Id"));
  const qint64 attempts = counted->Eof() ? user.GetBadLoginAttempts() + 1
                                         : counted->FieldAsLargeInt(QStringLiteral("bad_login_attempts"));
  const bool locked = !counted->Eof() && counted->FieldAsInteger(QStringLiteral("account_locked_out")) != 0;
  step(known ? 0 : -1, stepped);
  scope.Commit();
  user.SetBadLoginAttempts(attempts);
  user.SetLockedOut(locked);
}

void TUserManager::CountAttempt(IUser &user)
{
  FCountedLimit = 0;
  const qint64 limit = lockOutLimit();
  if (limit <= 0)
    return;
  // Each workstation guessing takes a number before its guess is judged; one past the limit locks
  // the account and is refused without its guess being judged. The lock read is the one stored
  // now: one set or cleared since the user was read counts.
  count(user, limit, QStringLiteral("bad_login_attempts > :Limit"));
  FCountedLimit = limit;
}

void TUserManager::RegisterBadLogin(IUser &user)
{
  if (const qint64 limit = std::exchange(FCountedLimit, 0); limit > 0) {
    // Counted already: a wrong guess whose count reached the limit locks the account (one past it
    // locked it when it was counted). Every refusal runs the same statements.
    TSaveScope scope(FSession);
    runOnUser(
        user,
        QStringLiteral("UPDATE users SET account_locked_out = 1 WHERE user_id = :Id AND :Attempts >= :Limit"),
        {{"Attempts", user.GetBadLoginAttempts()}, {"Limit", limit}});
    scope.Commit();
    user.SetLockedOut(user.GetLockedOut() || user.GetBadLoginAttempts() >= limit);
    return;
  }
  const bool lockedBefore = user.GetLockedOut();
  count(user, lockOutLimit(), QStringLiteral("bad_login_attempts >= :Limit"));
  // A locked account stays locked; the count alone never unlocks it.
  user.SetLockedOut(lockedBefore || user.GetLockedOut());
}

void TUserManager::TakeBackAttempt(IUser &user)
{
  if (std::exchange(FCountedLimit, 0) <= 0)
    return;
  TSaveScope scope(FSession);
  runOnUser(user,
            QStringLiteral("UPDATE users SET bad_login_attempts = bad_login_attempts - 1 WHERE user_id = "
                           ":Id AND bad_login_attempts > 0"));
  scope.Commit();
  user.SetBadLoginAttempts(std::max<qint64>(0, user.GetBadLoginAttempts() - 1));
}

void TUserManager::ResetBadLogins(IUser &user)
{
  FCountedLimit = 0;
  // A count that is 0 already needs no write, so a log-on takes no lock.
  if (user.GetBadLoginAttempts() == 0)
    return;
  auto query = SessionQuery(FSession);
  query->SQL().Add(QStringLiteral("UPDATE users SET bad_login_attempts = :Attempts WHERE user_id = :Id"));
  query->DeclareVariable(QStringLiteral("Attempts"), otInteger);
  query->DeclareVariable(QStringLiteral("Id"), otInteger);
  query->SetVariable(QStringLiteral("Attempts"), 0);
  query->SetVariable(QStringLiteral("Id"), user.GetId());
  query->Execute();
  FSession->Commit();
  user.SetBadLoginAttempts(0);
}

std::shared_ptr<IUserManager> TUserManagerFactory::CreateManager(TOracleSession *session)
{
  return std::make_shared<TUserManager>(session);
}

void TUserManagerFactory::Register()
{
  class TMaker : public IUserManagerMaker {
  public:
    std::shared_ptr<IUserManager> Create(TOracleSession *session) override { return CreateManager(session); }
  };
  InstallService<IUserManagerMaker>(std::make_shared<TMaker>());
}
