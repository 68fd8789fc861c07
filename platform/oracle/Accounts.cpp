#include "platform/oracle/internal/Accounts.h"
#include "platform/oracle/internal/Connection.h"

#include "platform/oracle/OracleError.h"
#include "platform/oracle/internal/Sqlite.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <atomic>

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

} // namespace

QByteArray Pbkdf2Sha256(const QByteArray &password, const QByteArray &salt, int iterations, int length)
{
  // HMAC-SHA256 with the padded keys prepared once: the loop below runs tens of thousands of times.
  QByteArray key =
      password.size() > 64 ? QCryptographicHash::hash(password, QCryptographicHash::Sha256) : password;
  key.resize(64, '\0');
  QByteArray innerPad = key;
  QByteArray outerPad = key;
  for (int i = 0; i < 64; ++i) {
    innerPad[i] = char(innerPad[i] ^ 0x36);
    outerPad[i] = char(outerPad[i] ^ 0x5c);
  }
  QCryptographicHash hash(QCryptographicHash::Sha256);
  auto hmac = [&](const QByteArray &message) {
    hash.reset();
    hash.addData(innerPad);
    hash.addData(message);
    const QByteArray inner = hash.result();
    hash.reset();
    hash.addData(outerPad);
    hash.addData(inner);
    return hash.result();
  };
  QByteArray derived;
  for (quint32 block = 1; derived.size() < length; ++block) {
    QByteArray first = salt;
    first.append(char(block >> 24)).append(char(block >> 16)).append(char(block >> 8)).append(char(block));
    QByteArray u = hmac(first);
    QByteArray t = u;
    char *sum = t.data();
    for (int i = 1; i < iterations; ++i) {
      u = hmac(u);
      const char *next = u.constData();
      for (qsizetype j = 0; j < t.size(); ++j)
        sum[j] = char(sum[j] ^ next[j]);
    }
    derived += t;
  }
  return derived.left(length);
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

void CheckAccount(sqlite3 *db, const QString &userName, const QString &password)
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
  const QByteArray given =
      Pbkdf2Sha256(password.toUtf8(), salt, iterations, hash.isEmpty() ? 32 : int(hash.size()));
  ++accountHashes;
  // Compare every byte so the time taken does not tell how much matched.
  unsigned char difference = given.size() == hash.size() ? 0 : 1;
  for (int i = 0; i < hash.size() && i < given.size(); ++i)
    difference |= static_cast<unsigned char>(given[i] ^ hash[i]);
  if (!known || difference != 0 || hash.isEmpty())
    throw MakeError(1017);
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
