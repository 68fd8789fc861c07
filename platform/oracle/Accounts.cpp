#include "platform/oracle/internal/Accounts.h"
#include "platform/oracle/internal/Connection.h"

#include "platform/oracle/OracleError.h"
#include "platform/oracle/PasswordHash.h"
#include "platform/oracle/internal/Sqlite.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QtEndian>
#include <algorithm>
#include <atomic>
#include <cstring>
#include <dlfcn.h>
// The SHA-256 block calls, which the library keeps beside its newer interface.
#define OPENSSL_SUPPRESS_DEPRECATED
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

// The crypto library's SHA-256 calls the hash makes, bound once for the process. The library is
// loaded then rather than with the program: binding its symbols at start costs about 3 M
// instructions, 4% of all the program does until its window is shown, and a run that never logs
// on never hashes.
struct TCrypto {
  decltype(&SHA256_Init) Init = nullptr;
  decltype(&SHA256_Update) Update = nullptr;
  decltype(&SHA256_Final) Final = nullptr;
  decltype(&SHA256_Transform) Transform = nullptr;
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
    resolve(library, "SHA256_Init", c.Init);
    resolve(library, "SHA256_Update", c.Update);
    resolve(library, "SHA256_Final", c.Final);
    resolve(library, "SHA256_Transform", c.Transform);
    if (!c.Update || !c.Final || !c.Transform)
      c.Init = nullptr;
    return c;
  }();
  return loaded;
}

constexpr int DigestLength = SHA256_DIGEST_LENGTH;
constexpr int BlockLength = SHA256_CBLOCK;

} // namespace

void PreparePasswordHash()
{
  crypto();
}

// PBKDF2 with HMAC-SHA-256. The HMAC's inner and outer states keyed with the password are made
// once and copied for each iteration. From the second iteration on, each HMAC hashes the 32 bytes
// of the previous one after the 64 of its key block: one block holding them and their padding,
// given to the library's SHA-256 block function, which is all the work of an iteration.
QByteArray Pbkdf2Sha256(const QByteArray &password, const QByteArray &salt, int iterations, int length)
{
  const auto cannot = [] { return Exception(QStringLiteral("The password hash cannot be computed.")); };
  const TCrypto &c = crypto();
  if (iterations < 1 || length < 1 || !c.Init)
    throw cannot();
  unsigned char key[BlockLength] = {};
  if (password.size() > BlockLength) {
    SHA256_CTX digest;
    c.Init(&digest);
    c.Update(&digest, password.constData(), size_t(password.size()));
    c.Final(key, &digest);
  } else {
    std::memcpy(key, password.constData(), size_t(password.size()));
  }
  SHA256_CTX inner, outer;
  c.Init(&inner);
  c.Init(&outer);
  for (unsigned char &byte : key)
    byte ^= 0x36;
  c.Update(&inner, key, BlockLength);
  for (unsigned char &byte : key)
    byte ^= 0x36 ^ 0x5c;
  c.Update(&outer, key, BlockLength);

  // The one block of an iteration's hash: the previous digest, the padding's 0x80 and the length
  // in bits of the key block and the digest, big-endian.
  alignas(16) quint32 block[BlockLength / 4] = {};
  reinterpret_cast<unsigned char *>(block)[DigestLength] = 0x80;
  qToBigEndian<quint64>(quint64(BlockLength + DigestLength) * 8,
                        reinterpret_cast<unsigned char *>(block) + BlockLength - 8);
  // Writes the state's digest into the block as its bytes are, big-endian.
  const auto digestInto = [&block](const SHA256_CTX &state) {
    for (int word = 0; word < DigestLength / 4; ++word)
      block[word] = qToBigEndian<quint32>(state.h[word]);
  };

  QByteArray derived(length, '\0');
  SHA256_CTX work;
  for (quint32 index = 1; (index - 1) * DigestLength < quint32(length); ++index) {
    // The first iteration: the salt and the block's index.
    unsigned char u[DigestLength];
    const unsigned char indexBytes[4] = {
        static_cast<unsigned char>(index >> 24), static_cast<unsigned char>(index >> 16),
        static_cast<unsigned char>(index >> 8), static_cast<unsigned char>(index)};
    work = inner;
    c.Update(&work, salt.constData(), size_t(salt.size()));
    c.Update(&work, indexBytes, sizeof indexBytes);
    c.Final(u, &work);
    work = outer;
    c.Update(&work, u, DigestLength);
    c.Final(u, &work);
    std::memcpy(block, u, DigestLength);
    quint32 sum[DigestLength / 4];
    std::memcpy(sum, u, DigestLength);
    for (int round = 1; round < iterations; ++round) {
      std::memcpy(work.h, inner.h, sizeof work.h);
      c.Transform(&work, reinterpret_cast<const unsigned char *>(block));
      digestInto(work);
      std::memcpy(work.h, outer.h, sizeof work.h);
      c.Transform(&work, reinterpret_cast<const unsigned char *>(block));
      digestInto(work);
      for (int word = 0; word < DigestLength / 4; ++word)
        sum[word] ^= block[word];
    }
    const qsizetype offset = qsizetype(index - 1) * DigestLength;
    std::memcpy(derived.data() + offset, sum, size_t(std::min<qsizetype>(DigestLength, length - offset)));
  }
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
