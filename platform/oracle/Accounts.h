// Database accounts: user names with salted, iterated password hashes (PBKDF2-SHA256) kept in
// the main file. Passwords themselves are never stored.
#pragma once

#include <QByteArray>
#include <QString>
#include <sqlite3.h>

namespace oracle {

constexpr int DefaultPasswordIterations = 60000;

// PBKDF2 with HMAC-SHA256.
QByteArray Pbkdf2Sha256(const QByteArray &password, const QByteArray &salt, int iterations, int length);

// Adds the account or gives it a new password.
void SetAccount(sqlite3 *db, const QString &userName, const QString &password,
                int iterations = DefaultPasswordIterations);

// Raises EOracleError 1017 unless the user exists and the password is its password.
void CheckAccount(sqlite3 *db, const QString &userName, const QString &password);

} // namespace oracle
