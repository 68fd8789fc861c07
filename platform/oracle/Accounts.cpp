#include "platform/oracle/internal/Accounts.h"
#include "platform/oracle/internal/Connection.h"

#include "platform/oracle/OracleError.h"
#include "platform/oracle/internal/Sqlite.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <algorithm>
#include <atomic>
#include <cstring>
// The hash runs SHA-256 on its own states: the one-call digests of OpenSSL 3 copy and free a
// context at every step, which doubles the time of a log-on's tens of thousands of them. The
// library is loaded at the first hash, not with the program: a start that logs on to nothing
// does not wait for it.
#include <QLibrary>
#include <openssl/opensslv.h>
#include <openssl/sha.h>

namespace oracle {

namespace {

std::atomic<quint64> accountHashes{0};

EOracleError iterationsOutOfRange()
{
  return MakeError(28040, QStringLiteral("No matching authentication protocol (a stored password hash has "
                                         "an iteration count outside %1 to %2)")
                              .arg(MinPasswordIterations)
                              .arg(MaxPasswordIterations));
}

QByteArray passwordDigest(const QByteArray &salt, const QString &password)
{
  QCryptographicHash digest(QCryptographicHash::Sha256);
  digest.addData(salt);
  digest.addData(password.toUtf8());
  return digest.result();
}

// The SHA-256 calls of the crypto library, loaded on first use.
struct TSha256 {
  unsigned char *(*Digest)(const unsigned char *, size_t, unsigned char *) = nullptr;
  int (*Init)(SHA256_CTX *) = nullptr;
  int (*Update)(SHA256_CTX *, const void *, size_t) = nullptr;
  int (*Final)(unsigned char *, SHA256_CTX *) = nullptr;
  void (*Cleanse)(void *, size_t) = nullptr;
};

const TSha256 &sha256()
{
  static const TSha256 functions = [] {
    QLibrary library(QStringLiteral("crypto"), OPENSSL_VERSION_MAJOR);
    TSha256 loaded;
    if (library.load()) {
      loaded.Digest = reinterpret_cast<decltype(loaded.Digest)>(library.resolve("SHA256"));
      loaded.Init = reinterpret_cast<decltype(loaded.Init)>(library.resolve("SHA256_Init"));
      loaded.Update = reinterpret_cast<decltype(loaded.Update)>(library.resolve("SHA256_Update"));
      loaded.Final = reinterpret_cast<decltype(loaded.Final)>(library.resolve("SHA256_Final"));
      loaded.Cleanse = reinterpret_cast<decltype(loaded.Cleanse)>(library.resolve("OPENSSL_cleanse"));
    }
    return loaded;
  }();
  return functions;
}

} // namespace

// PBKDF2 with HMAC-SHA-256 (RFC 8018): the key's inner and outer states are made once, and each
// iteration takes one block on each.
QByteArray Pbkdf2Sha256(const QByteArray &password, const QByteArray &salt, int iterations, int length)
{
  const TSha256 &sha = sha256();
  if (iterations < 1 || length < 1 || !sha.Digest || !sha.Init || !sha.Update || !sha.Final || !sha.Cleanse)
    throw Exception(QStringLiteral("The password hash cannot be computed."));
  unsigned char key[SHA256_CBLOCK] = {};
  if (password.size() > SHA256_CBLOCK)
    sha.Digest(reinterpret_cast<const unsigned char *>(password.constData()), size_t(password.size()), key);
  else
    std::memcpy(key, password.constData(), size_t(password.size()));
  SHA256_CTX inner;
  SHA256_CTX outer;
  unsigned char pad[SHA256_CBLOCK];
  sha.Init(&inner);
  for (int i = 0; i < SHA256_CBLOCK; ++i)
    pad[i] = key[i] ^ 0x36;
  sha.Update(&inner, pad, sizeof pad);
  sha.Init(&outer);
  for (int i = 0; i < SHA256_CBLOCK; ++i)
    pad[i] = key[i] ^ 0x5c;
  sha.Update(&outer, pad, sizeof pad);
  const auto mac = [&](const SHA256_CTX &withMessage, unsigned char *out) {
    SHA256_CTX context = withMessage;
    unsigned char digest[SHA256_DIGEST_LENGTH];
    sha.Final(digest, &context);
    context = outer;
    sha.Update(&context, digest, sizeof digest);
    sha.Final(out, &context);
    sha.Cleanse(digest, sizeof digest);
    sha.Cleanse(&context, sizeof context);
  };
  QByteArray derived(length, '\0');
  for (int block = 1, done = 0; done < length; ++block) {
    unsigned char u[SHA256_DIGEST_LENGTH];
    unsigned char t[SHA256_DIGEST_LENGTH];
    SHA256_CTX first = inner;
    sha.Update(&first, salt.constData(), size_t(salt.size()));
    const unsigned char index[4] = {
        static_cast<unsigned char>(block >> 24), static_cast<unsigned char>(block >> 16),
        static_cast<unsigned char>(block >> 8), static_cast<unsigned char>(block)};
    sha.Update(&first, index, sizeof index);
    mac(first, u);
    std::memcpy(t, u, sizeof t);
    for (int i = 1; i < iterations; ++i) {
      SHA256_CTX next = inner;
      sha.Update(&next, u, sizeof u);
      mac(next, u);
      for (size_t j = 0; j < sizeof t; ++j)
        t[j] ^= u[j];
    }
    const int take = std::min(length - done, int(sizeof t));
    std::memcpy(derived.data() + done, t, size_t(take));
    done += take;
    sha.Cleanse(u, sizeof u);
    sha.Cleanse(t, sizeof t);
    sha.Cleanse(&first, sizeof first);
  }
  sha.Cleanse(key, sizeof key);
  sha.Cleanse(pad, sizeof pad);
  sha.Cleanse(&inner, sizeof inner);
  sha.Cleanse(&outer, sizeof outer);
  return derived;
}

void SetAccount(sqlite3 *db, const QString &userName, const QString &password, int iterations)
{
  if (iterations < MinPasswordIterations || iterations > MaxPasswordIterations)
    throw Exception(QStringLiteral("A password hash takes %1 to %2 iterations.")
                        .arg(MinPasswordIterations)
                        .arg(MaxPasswordIterations));
  QByteArray salt(16, '\0');
  QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(salt.data()), salt.size() / 4);
  const QByteArray hash = Pbkdf2Sha256(password.toUtf8(), salt, iterations, 32);
  TStatementPtr insert =
      PrepareRaw(db, QStringLiteral("INSERT OR REPLACE INTO QUARNELL_ACCOUNT (USER_NAME, SALT, "
                                    "HASH, ITERATIONS) VALUES (?, ?, ?, ?)"));
  BindText(insert.get(), 1, userName.toUpper());
  sqlite3_bind_blob(insert.get(), 2, salt.constData(), int(salt.size()), SQLITE_TRANSIENT);
  sqlite3_bind_blob(insert.get(), 3, hash.constData(), int(hash.size()), SQLITE_TRANSIENT);
  sqlite3_bind_int(insert.get(), 4, iterations);
  if (sqlite3_step(insert.get()) != SQLITE_DONE)
    throw MakeError(900, QString::fromUtf8(sqlite3_errmsg(db)));
}

void CheckAccount(sqlite3 *db, const QString &userName, const QString &password, TAccountProof *proof)
{
  TStatementPtr select = PrepareRaw(
      db, QStringLiteral("SELECT SALT, HASH, ITERATIONS FROM QUARNELL_ACCOUNT WHERE USER_NAME = ?"));
  BindText(select.get(), 1, userName.toUpper());
  const bool known = sqlite3_step(select.get()) == SQLITE_ROW;
  QByteArray salt(16, '\0');
  QByteArray hash;
  int iterations = DefaultPasswordIterations;
  if (known) {
    salt = QByteArray(static_cast<const char *>(sqlite3_column_blob(select.get(), 0)),
                      sqlite3_column_bytes(select.get(), 0));
    hash = QByteArray(static_cast<const char *>(sqlite3_column_blob(select.get(), 1)),
                      sqlite3_column_bytes(select.get(), 1));
    iterations = sqlite3_column_int(select.get(), 2);
  } else {
    // An unknown name: a fixed salt hashed as often as the accounts of the file are.
    TStatementPtr most = PrepareRaw(db, QStringLiteral("SELECT max(ITERATIONS) FROM QUARNELL_ACCOUNT"));
    if (sqlite3_step(most.get()) == SQLITE_ROW && sqlite3_column_type(most.get(), 0) != SQLITE_NULL)
      iterations = sqlite3_column_int(most.get(), 0);
  }
  if (iterations < MinPasswordIterations || iterations > MaxPasswordIterations)
    throw iterationsOutOfRange();
  const QString upperName = userName.toUpper();
  if (proof && known && !hash.isEmpty() && proof->userName == upperName && proof->salt == salt &&
      proof->hash == hash && proof->iterations == iterations &&
      proof->passwordDigest == passwordDigest(salt, password))
    return;
  const QByteArray given =
      Pbkdf2Sha256(password.toUtf8(), salt, iterations, hash.isEmpty() ? 32 : int(hash.size()));
  ++accountHashes;
  // Compare every byte so the time taken does not tell how much matched.
  unsigned char difference = given.size() == hash.size() ? 0 : 1;
  for (int i = 0; i < hash.size() && i < given.size(); ++i)
    difference |= static_cast<unsigned char>(given[i] ^ hash[i]);
  if (!known || difference != 0 || hash.isEmpty())
    throw MakeError(1017);
  if (proof)
    *proof = {upperName, salt, hash, iterations, passwordDigest(salt, password)};
}

void CheckAccountTable(sqlite3 *db)
{
  TStatementPtr check = PrepareRaw(
      db, QStringLiteral("SELECT count(*) FROM QUARNELL_ACCOUNT WHERE typeof(ITERATIONS) <> 'integer' OR "
                         "ITERATIONS < ?1 OR ITERATIONS > ?2"));
  sqlite3_bind_int(check.get(), 1, MinPasswordIterations);
  sqlite3_bind_int(check.get(), 2, MaxPasswordIterations);
  if (sqlite3_step(check.get()) != SQLITE_ROW || sqlite3_column_int(check.get(), 0) != 0)
    throw iterationsOutOfRange();
}

quint64 AccountHashCount()
{
  return accountHashes;
}

} // namespace oracle
