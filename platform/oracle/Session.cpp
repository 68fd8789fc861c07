#include "platform/oracle/Session.h"
#include "platform/oracle/DiskErrors.h"
#include "platform/oracle/ExecutionHook.h"

#include "platform/oracle/internal/Accounts.h"
#include "platform/oracle/internal/Connection.h"
#include "platform/oracle/internal/DiskFaults.h"
#include "platform/oracle/internal/OpenAhead.h"
#include "platform/oracle/internal/PlSql.h"
#include "platform/oracle/internal/SqlTokens.h"
#include "platform/oracle/internal/Statement.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/PrivateFile.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <atomic>

using namespace oracle;

namespace oracle {
// The session's own statements (BEGIN, COMMIT, ...), prepared once each, and the connection of
// its last log-on, kept open after the log-off: opening reads the whole schema, so a log-on again
// to the same files and account takes it again.
struct TControlStatements {
  std::unordered_map<std::string, TStatementPtr> Statements;
  std::unique_ptr<TConnection> IdleConnection;
  QString Username; // of the log-on, upper case
};
} // namespace oracle

namespace {

const char *const statementSavepoint = "SAVEPOINT \"quarnell$statement\"";
const char *const releaseStatementSavepoint = "RELEASE \"quarnell$statement\"";
const char *const rollbackStatementSavepoint = "ROLLBACK TO \"quarnell$statement\"";
const char *const blockSavepoint = "SAVEPOINT \"quarnell$block\"";
const char *const releaseBlockSavepoint = "RELEASE \"quarnell$block\"";
const char *const rollbackBlockSavepoint = "ROLLBACK TO \"quarnell$block\"";

quint64 newStatementEpoch()
{
  static std::atomic<quint64> last{0};
  return ++last;
}

QString aliasFile()
{
  const QString fromEnvironment = qEnvironmentVariable("QUARNELL_DATABASES");
  if (!fromEnvironment.isEmpty())
    return fromEnvironment;
  return QDir(ConfigurationFolder()).filePath(QStringLiteral("databases.ini"));
}

QString savepointName(const QString &name)
{
  return QLatin1Char('"') + name.trimmed().toUpper().replace(QLatin1String("\""), QLatin1String("\"\"")) +
         QLatin1Char('"');
}

} // namespace

TOracleSession::TOracleSession(QObject *owner)
    : QObject(owner), FStatementEpoch(newStatementEpoch()), FControl(std::make_unique<TControlStatements>())
{}

TOracleSession::~TOracleSession()
{
  closeConnection();
}

QStringList TOracleSession::DatabaseAliases()
{
  const QString file = aliasFile();
  if (!QFileInfo(file).isFile())
    return {};
  QSettings settings(file, QSettings::IniFormat);
  settings.beginGroup(QStringLiteral("databases"));
  QStringList aliases = settings.childKeys();
  aliases.sort(Qt::CaseInsensitive);
  return aliases;
}

QString TOracleSession::ResolveDatabase(const QString &name)
{
  const QString file = aliasFile();
  if (name.trimmed().isEmpty() || !QFileInfo(file).isFile())
    return name;
  QSettings settings(file, QSettings::IniFormat);
  settings.beginGroup(QStringLiteral("databases"));
  for (const QString &alias : settings.childKeys()) {
    if (alias.compare(name.trimmed(), Qt::CaseInsensitive) != 0)
      continue;
    const QString path = settings.value(alias).toString();
    return QFileInfo(path).isAbsolute() ? path : QFileInfo(file).dir().filePath(path);
  }
  return name;
}

void TOracleSession::RegisterDatabaseAlias(const QString &alias, const QString &databasePath)
{
  const QString file = aliasFile();
  QDir().mkpath(QFileInfo(file).absolutePath());
  // Where the databases are is for their owner only, as the databases are.
  if (!MakePrivateFile(file))
    throw Exception(QStringLiteral("Cannot write the database alias to ") + file);
  QSettings settings(file, QSettings::IniFormat);
  settings.setValue(QStringLiteral("databases/") + alias, QFileInfo(databasePath).absoluteFilePath());
  settings.sync();
  if (settings.status() != QSettings::NoError)
    throw Exception(QStringLiteral("Cannot write the database alias to ") + file);
}

void TOracleSession::LogOn()
{
  if (FLoggedOn || FConnection)
    LogOff();
  if (FUnreachable)
    throw MakeError(12545);
  const QString path = ResolveDatabase(FLogonDatabase);
  std::unique_ptr<TConnection> connection = std::move(FControl->IdleConnection);
  if (!connection || connection->Path() != path || FControl->Username != FLogonUsername.toUpper() ||
      !connection->StillAtPath())
    connection = TakeDatabaseOpenedAhead(path);
  if (!connection)
    connection = TConnection::Open(path);
  FControl->Username = FLogonUsername.toUpper();
  if (!FAccountProof)
    FAccountProof = std::make_unique<oracle::TAccountProof>();
  CheckAccount(connection->Handle(), FLogonUsername, FLogonPassword, FAccountProof.get());
  connection->SetClock(FClock);
  connection->SetBusyTimeout(FBusyTimeout);
  FConnection = std::move(connection);
  FLoggedOn = true;
  FBroken = false;
}

void TOracleSession::LogOff()
{
  // The watch may set another one, or none, while it runs.
  if (const TLogOffWatch watch = std::exchange(FLogOffWatch, {}))
    watch();
  closeConnection();
  FLoggedOn = false;
  FBroken = false;
}

void TOracleSession::SetConnected(bool connected)
{
  if (connected)
    LogOn();
  else
    LogOff();
}

void TOracleSession::closeConnection()
{
  if (!FConnection)
    return;
  // Pending work is rolled back, never committed on the way out.
  FConnection->ForgetSession();
  FStatements.clear();
  FExtraStatements.clear();
  FStatementEpoch = newStatementEpoch();
  FPrograms.clear();
  FControl->Statements.clear();
  FControl->IdleConnection = std::move(FConnection);
}

QString TOracleSession::DatabaseFile() const
{
  return FLoggedOn && FConnection ? QFileInfo(FConnection->Path()).canonicalFilePath() : QString();
}

TConnection &TOracleSession::Connection()
{
  if (!FLoggedOn)
    throw ENotLoggedOn();
  if (FBroken || !FConnection)
    throw MakeError(3113);
  return *FConnection;
}

bool TOracleSession::InTransaction() const
{
  return FConnection && !FBroken && !sqlite3_get_autocommit(FConnection->Handle());
}

void TOracleSession::run(const char *sql)
{
  TConnection &connection = Connection();
  TStatementPtr &statement = FControl->Statements[sql];
  if (!statement)
    statement = PrepareRaw(connection.Handle(), QString::fromUtf8(sql));
  const bool hadTransaction = InTransaction();
  const int rc = sqlite3_step(statement.get());
  sqlite3_reset(statement.get());
  if (rc != SQLITE_DONE && rc != SQLITE_ROW)
    throw Failure(rc, hadTransaction);
}

EOracleError TOracleSession::Failure(int resultCode, bool hadTransaction)
{
  TConnection &connection = Connection();
  EOracleError error = connection.ErrorFromSqlite(resultCode);
  if (hadTransaction && sqlite3_get_autocommit(connection.Handle())) {
    // SQLite ended the transaction itself (a full disk, an I/O error...): say so.
    connection.EndTransaction();
    return EOracleError(error.ErrorCode(), error.Message() + QLatin1Char('\n') + ErrorText(2091));
  }
  return error;
}

void TOracleSession::EnsureTransaction()
{
  if (!sqlite3_get_autocommit(Connection().Handle()))
    return;
  oracle::RunBeforeExecution(this, FExecutions);
  run("BEGIN IMMEDIATE");
}

void TOracleSession::EndUnusedTransaction()
{
  if (InTransaction())
    run("ROLLBACK");
  Connection().EndTransaction();
}

void TOracleSession::StatementSavepoint()
{
  run(statementSavepoint);
}
void TOracleSession::ReleaseStatementSavepoint()
{
  run(releaseStatementSavepoint);
}

void TOracleSession::RollbackStatementSavepoint()
{
  if (!InTransaction())
    return;
  run(rollbackStatementSavepoint);
  run(releaseStatementSavepoint);
}

void TOracleSession::BlockSavepoint()
{
  run(blockSavepoint);
}

void TOracleSession::ReleaseBlockSavepoint()
{
  run(releaseBlockSavepoint);
}

void TOracleSession::RollbackBlockSavepoint()
{
  // A failure that ended the whole transaction (a trigger's RAISE(ROLLBACK)) took it along.
  if (!InTransaction())
    return;
  run(rollbackBlockSavepoint);
  run(releaseBlockSavepoint);
}

void TOracleSession::InjectFault(int number, int errorCode)
{
  FFaultAt = number;
  FFaultCode = errorCode;
  // An injected disk fault lasts until the next call.
  SetDiskFault({}, TDiskFault::None);
}

void TOracleSession::CountExecution()
{
  // A commit that could not be put on the disk is settled out of the log before anything else.
  if (FConnection && !FBroken && FConnection->LogUnsettled() && !InTransaction())
    FConnection->SettleLog();
  if (FUncounted)
    return;
  ++FExecutions;
  oracle::RunBeforeExecution(this, FExecutions);
  if (FExecutions != FFaultAt || FFaultAt == 0)
    return;
  if (FFaultCode == 3113) {
    BreakConnection(TBreakMode::Reconnectable);
    Connection();
  }
  if (FFaultCode == DiskFullCode || FFaultCode == DiskFailingCode || FFaultCode == DiskFailingForGoodFault) {
    SetDiskFault(Connection().Path(), FFaultCode == DiskFullCode      ? TDiskFault::Full
                                      : FFaultCode == DiskFailingCode ? TDiskFault::Failing
                                                                      : TDiskFault::FailingForGood);
    return;
  }
  throw MakeError(FFaultCode, QStringLiteral("DBADMIN.INJECTED_FAULT"));
}

void TOracleSession::Commit()
{
  TConnection &connection = Connection();
  if (!InTransaction())
    return;
  CountExecution();
  try {
    connection.CheckBeforeCommit();
    // Values drawn from sequences reach the disk before rows holding them can.
    connection.Sequences().MakeDurable();
  } catch (const EOracleError &) {
    run("ROLLBACK");
    connection.EndTransaction();
    throw;
  }
  std::function<void()> committed;
  if (FCommitWatch) {
    try {
      committed = FCommitWatch();
    } catch (...) {
      if (InTransaction())
        run("ROLLBACK");
      connection.EndTransaction();
      throw;
    }
  }
  try {
    run("COMMIT");
  } catch (const EOracleError &error) {
    // A failed sync may leave the commit whole in the log: it is settled out of it now, or, while
    // the disk fails, before the next execution once it answers. Until then a crash may bring it
    // back. A failed write left the commit's last frame out of the log, so nothing of it can come
    // back.
    const bool writeFailed = sqlite3_extended_errcode(connection.Handle()) == SQLITE_IOERR_WRITE;
    if (error.ErrorCode() == DiskFailingCode && !writeFailed && !InTransaction() && !connection.SettleLog())
      throw MakeError(CommitMayBeStoredCode);
    throw;
  }
  connection.EndTransaction();
  if (committed)
    committed();
}

void TOracleSession::Rollback()
{
  TConnection &connection = Connection();
  if (InTransaction())
    run("ROLLBACK");
  connection.EndTransaction();
}

void TOracleSession::Savepoint(const QString &name)
{
  EnsureTransaction();
  ExecRaw(Connection().Handle(), QStringLiteral("SAVEPOINT ") + savepointName(name));
}

void TOracleSession::RollbackToSavepoint(const QString &name)
{
  TConnection &connection = Connection();
  if (!InTransaction() ||
      sqlite3_exec(connection.Handle(),
                   (QStringLiteral("ROLLBACK TO SAVEPOINT ") + savepointName(name)).toUtf8(), nullptr,
                   nullptr, nullptr) != SQLITE_OK)
    throw MakeError(1086, name.trimmed().toUpper());
}

TCheckConnectionResult TOracleSession::CheckConnection(bool allowReconnect)
{
  if (!FLoggedOn)
    return ccError;
  if (!FBroken)
    return ccOK;
  LogOff();
  if (!allowReconnect)
    return ccError;
  try {
    LogOn();
  } catch (const EOracleError &) {
    return ccError;
  }
  return ccReconnected;
}

void TOracleSession::SetClock(std::function<QDateTime()> clock)
{
  FClock = clock;
  if (FConnection)
    FConnection->SetClock(std::move(clock));
}

void TOracleSession::SetBusyTimeout(int milliseconds)
{
  FBusyTimeout = milliseconds;
  if (FConnection)
    FConnection->SetBusyTimeout(milliseconds);
}

void TOracleSession::BreakConnection(TBreakMode mode)
{
  // A lost connection takes its transaction and savepoints with it; as after a log-off, the next
  // log-on may take up the file's connection again, with nothing of this session's.
  closeConnection();
  FBroken = FLoggedOn;
  FUnreachable = mode == TBreakMode::Unreachable;
}

void TOracleSession::ClearBreak()
{
  FUnreachable = false;
}

TPreparedStatement &TOracleSession::Statement(const QString &sql, const TBindTypes &bindTypes)
{
  TConnection &connection = Connection();
  QString key = sql;
  auto cached = FStatements.find(sql);
  if (cached != FStatements.end() && !cached->second->typedBinds.isEmpty()) {
    const QString kinds = BindKinds(cached->second->typedBinds, bindTypes);
    if (kinds != cached->second->bindKinds) {
      key = sql + QChar(0x1f) + kinds;
      cached = FStatements.find(key);
    }
  }
  if (cached == FStatements.end()) {
    cached = FStatements.emplace(key, PrepareStatement(connection, sql, bindTypes)).first;
    cached->second->cached = true;
  }
  if (!cached->second->busy) {
    ChooseOrder(connection, *cached->second, bindTypes);
    cached->second->busy = true;
    return *cached->second;
  }
  FExtraStatements.push_back(PrepareStatement(connection, sql, bindTypes));
  ChooseOrder(connection, *FExtraStatements.back(), bindTypes);
  FExtraStatements.back()->busy = true;
  return *FExtraStatements.back();
}

TPreparedStatement *TOracleSession::Retake(TPreparedStatement *statement, quint64 epoch,
                                           const TBindTypes &bindTypes, bool sameTypes)
{
  // The cache's statements live until it is dropped, which changes the epoch.
  if (epoch != FStatementEpoch || !statement || !statement->cached || statement->busy)
    return nullptr;
  if (!sameTypes && !statement->typedBinds.isEmpty() &&
      BindKinds(statement->typedBinds, bindTypes) != statement->bindKinds)
    return nullptr;
  ChooseOrder(Connection(), *statement, bindTypes);
  statement->busy = true;
  return statement;
}

void TOracleSession::Release(TPreparedStatement &statement)
{
  // Every parameter is bound again by the next execution.
  sqlite3_reset(statement.statement.get());
  if (statement.lentText) {
    sqlite3_clear_bindings(statement.statement.get());
    statement.lentText = false;
  }
  statement.busy = false;
  if (FExtraStatements.empty())
    return;
  auto extra = std::find_if(FExtraStatements.begin(), FExtraStatements.end(),
                            [&](const auto &candidate) { return candidate.get() == &statement; });
  if (extra != FExtraStatements.end())
    FExtraStatements.erase(extra);
}

const TPlProgram *TOracleSession::Program(const QString &sql)
{
  if (!IsPlSqlBlock(sql) && !IsScript(sql))
    return nullptr;
  Connection();
  std::unique_ptr<TPlProgram> &cached = FPrograms[sql];
  if (!cached)
    cached = std::make_unique<TPlProgram>(ParsePlSql(sql));
  return cached.get();
}

bool TOracleSession::ExecuteCommand(const QString &sql)
{
  // Only texts that start with "set" or "alter" can be commands; others skip the tokenizer.
  const QStringView text = QStringView(sql).trimmed();
  if (text.startsWith(QLatin1String("set"), Qt::CaseInsensitive))
    return setConstraints(sql);
  if (text.startsWith(QLatin1String("alter"), Qt::CaseInsensitive))
    return alterTrigger(sql);
  return false;
}

bool TOracleSession::alterTrigger(const QString &sql)
{
  const std::vector<TToken> tokens = Tokenize(sql).tokens;
  size_t n = tokens.size();
  if (n > 0 && tokens[n - 1].is(";"))
    --n;
  if (n < 4 || !tokens[0].is("ALTER") || !tokens[1].is("TRIGGER") ||
      (tokens[2].kind != TTokenKind::Word && tokens[2].kind != TTokenKind::QuotedName))
    return false;
  size_t i = 3;
  QString name = tokens[2].name();
  if (i + 1 < n && tokens[i].is(".")) {
    name = tokens[i + 1].name(); // the schema prefix names the owner only
    i += 2;
  }
  if (i + 1 != n || !(tokens[i].is("DISABLE") || tokens[i].is("ENABLE")))
    return false;
  // Unlike Oracle's DDL the switch is part of the transaction: it commits nothing, and a rollback,
  // a failure or a lost connection takes it back, so no session can leave a trigger off for all.
  EnsureTransaction();
  TConnection &connection = Connection();
  TStatementPtr update =
      PrepareRaw(connection.Handle(),
                 QStringLiteral("UPDATE QUARNELL_TRIGGER SET ENABLED = ?1 WHERE TRIGGER_NAME = ?2"));
  sqlite3_bind_int(update.get(), 1, tokens[i].is("ENABLE") ? 1 : 0);
  BindText(update.get(), 2, name);
  const int rc = sqlite3_step(update.get());
  if (rc != SQLITE_DONE)
    throw Failure(rc, false);
  if (sqlite3_changes(connection.Handle()) == 0)
    throw MakeError(4080, name);
  return true;
}

bool TOracleSession::setConstraints(const QString &sql)
{
  const std::vector<TToken> tokens = Tokenize(sql).tokens;
  if (tokens.size() < 4 || !tokens[0].is("SET") ||
      !(tokens[1].is("CONSTRAINT") || tokens[1].is("CONSTRAINTS")))
    return false;
  QStringList names;
  size_t i = 2;
  for (;;) {
    if (i >= tokens.size() ||
        (tokens[i].kind != TTokenKind::Word && tokens[i].kind != TTokenKind::QuotedName))
      return false;
    QString name = tokens[i++].name();
    if (i + 1 < tokens.size() && tokens[i].is(".")) {
      if (tokens[i + 1].kind != TTokenKind::Word && tokens[i + 1].kind != TTokenKind::QuotedName)
        return false;
      name = tokens[i + 1].name(); // the schema prefix names the owner only
      i += 2;
    }
    names << name;
    if (i < tokens.size() && tokens[i].is(",")) {
      ++i;
      continue;
    }
    break;
  }
  if (i + 1 != tokens.size() || !(tokens[i].is("DEFERRED") || tokens[i].is("IMMEDIATE")))
    return false;
  const bool deferred = tokens[i].is("DEFERRED");
  // The deferral lasts until the transaction ends, so it starts one.
  EnsureTransaction();
  Connection().SetConstraintsDeferred(names, deferred);
  return true;
}

namespace oracle {

namespace {

std::unordered_map<const TOracleSession *, TExecutionHook> &executionHooks()
{
  static std::unordered_map<const TOracleSession *, TExecutionHook> hooks;
  return hooks;
}

} // namespace

void SetBeforeExecution(const TOracleSession *session, TExecutionHook hook)
{
  if (hook)
    executionHooks()[session] = std::move(hook);
  else
    executionHooks().erase(session);
}

void RunBeforeExecution(const TOracleSession *session, int number)
{
  auto &hooks = executionHooks();
  if (hooks.empty())
    return;
  const auto found = hooks.find(session);
  if (found != hooks.end()) {
    // A copy: the hook may clear itself.
    const TExecutionHook hook = found->second;
    hook(number);
  }
}

} // namespace oracle
