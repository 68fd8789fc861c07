// Database accounts: user names with salted, iterated password hashes (PBKDF2-SHA256) kept in
// the main file. Passwords themselves are never stored.
#pragma once

#include "platform/oracle/Database.h"

#include <QByteArray>
#include <QString>
#include <sqlite3.h>

namespace oracle {

// The iteration counts a stored hash may have; anything else would stall or cheapen the check.
constexpr int MinPasswordIterations = 1;
constexpr int MaxPasswordIterations = 1000000;

// PBKDF2 with HMAC-SHA256.
QByteArray Pbkdf2Sha256(const QByteArray &password, const QByteArray &salt, int iterations, int length);

// Adds the account or gives it a new password; raises for an iteration count out of range.
void SetAccount(sqlite3 *db, const QString &userName, const QString &password,
                int iterations = DefaultPasswordIterations);

// What a session remembers of the account it last logged on to: the stored record and a quick,
// salted digest of the password that matched it (never the password or its iterated hash alone).
struct TAccountProof {
  QString userName;
  QByteArray salt;
  QByteArray hash;
  int iterations = 0;
  QByteArray passwordDigest;
};

// Raises EOracleError 1017 unless the user exists and the password is its password. An unknown
// name costs a hash as a known one does, so the time taken does not tell which names exist.
// With a proof: a log-on again with the password that matched the same stored record (nothing
// changed since) is accepted without the iterated hash; a successful check fills the proof.
void CheckAccount(sqlite3 *db, const QString &userName, const QString &password,
                  TAccountProof *proof = nullptr);

// Raises EOracleError 28040 when a stored hash has an iteration count out of range.
void CheckAccountTable(sqlite3 *db);

// How many password hashes the account checks of this process have computed (for the tests).
quint64 AccountHashCount();

} // namespace oracle
