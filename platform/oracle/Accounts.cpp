#include "platform/oracle/internal/Accounts.h"
#include "platform/oracle/internal/Connection.h"

#include "platform/oracle/OracleError.h"
#include "platform/oracle/PasswordHash.h"
#include "platform/oracle/internal/Sqlite.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <atomic>
#include <dlfcn.h>
#include <openssl/core_names.h>
#include <openssl/kdf.h>
#include <openssl/opensslv.h>
#include <openssl/params.h>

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

// The crypto library's calls the hash makes, and its PBKDF2 fetched from its provider, once for the
// process. The library is loaded then rather than with the program: binding its symbols at start
// costs about 3 M instructions, 4% of all the program does until its window is shown, and
// a run that never logs on never hashes.
struct TCrypto {
  decltype(&EVP_KDF_fetch) KdfFetch = nullptr;
  decltype(&EVP_KDF_CTX_new) ContextNew = nullptr;
  decltype(&EVP_KDF_CTX_free) ContextFree = nullptr;
  decltype(&EVP_KDF_derive) Derive = nullptr;
  decltype(&OSSL_PARAM_construct_octet_string) OctetString = nullptr;
  decltype(&OSSL_PARAM_construct_uint) UnsignedInt = nullptr;
  decltype(&OSSL_PARAM_construct_int) Int = nullptr;
  decltype(&OSSL_PARAM_construct_utf8_string) Utf8String = nullptr;
  decltype(&OSSL_PARAM_construct_end) End = nullptr;
  EVP_KDF *Pbkdf2 = nullptr;
};

template <typename T> void resolve(void *library, const char *name, T &function)
{
  function = reinterpret_cast<T>(dlsym(library, name));
}

const TCrypto &crypto()
{
  static const TCrypto loaded = [] {
    TCrypto c;
    // The major version of the headers built against names the library's file.
    const QByteArray file = "libcrypto.so." + QByteArray::number(OPENSSL_VERSION_MAJOR);
    void *const library = dlopen(file.constData(), RTLD_NOW);
    if (!library)
      return c;
    resolve(library, "EVP_KDF_fetch", c.KdfFetch);
    resolve(library, "EVP_KDF_CTX_new", c.ContextNew);
    resolve(library, "EVP_KDF_CTX_free", c.ContextFree);
    resolve(library, "EVP_KDF_derive", c.Derive);
    resolve(library, "OSSL_PARAM_construct_octet_string", c.OctetString);
    resolve(library, "OSSL_PARAM_construct_uint", c.UnsignedInt);
    resolve(library, "OSSL_PARAM_construct_int", c.Int);
    resolve(library, "OSSL_PARAM_construct_utf8_string", c.Utf8String);
    resolve(library, "OSSL_PARAM_construct_end", c.End);
    if (c.KdfFetch && c.ContextNew && c.ContextFree && c.Derive && c.OctetString && c.UnsignedInt && c.Int &&
        c.Utf8String && c.End)
      c.Pbkdf2 = c.KdfFetch(nullptr, OSSL_KDF_NAME_PBKDF2, nullptr);
    return c;
  }();
  return loaded;
}

} // namespace

void PreparePasswordHash()
{
  crypto();
}

QByteArray Pbkdf2Sha256(const QByteArray &password, const QByteArray &salt, int iterations, int length)
{
  const auto cannot = [] { return Exception(QStringLiteral("The password hash cannot be computed.")); };
  const TCrypto &c = crypto();
  if (iterations < 1 || length < 1 || !c.Pbkdf2)
    throw cannot();
  EVP_KDF_CTX *const context = c.ContextNew(c.Pbkdf2);
  if (!context)
    throw cannot();
  char digest[] = "SHA256";
  unsigned int rounds = static_cast<unsigned int>(iterations);
  // PKCS #5 mode: without the SP 800-132 lower bounds, which a stored hash of a short salt or
  // few iterations would fail (the default provider's mode, stated here for any other).
  int pkcs5 = 1;
  const OSSL_PARAM parameters[] = {
      c.OctetString(OSSL_KDF_PARAM_PASSWORD, const_cast<char *>(password.constData()),
                    size_t(password.size())),
      c.OctetString(OSSL_KDF_PARAM_SALT, const_cast<char *>(salt.constData()), size_t(salt.size())),
      c.UnsignedInt(OSSL_KDF_PARAM_ITER, &rounds),
      c.Utf8String(OSSL_KDF_PARAM_DIGEST, digest, 0),
      c.Int(OSSL_KDF_PARAM_PKCS5, &pkcs5),
      c.End()};
  QByteArray derived(length, '\0');
  const int done =
      c.Derive(context, reinterpret_cast<unsigned char *>(derived.data()), size_t(length), parameters);
  c.ContextFree(context);
  if (done != 1)
    throw cannot();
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
