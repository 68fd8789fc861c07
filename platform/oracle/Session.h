// TOracleSession: a log-on to a database of the layer, with its transaction.
#pragma once

#include "platform/oracle/OracleError.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

// What the layer's own queries use of a session; its definitions are internal to the layer.
namespace oracle {
class TConnection;
struct TPreparedStatement;
struct TPlProgram;
struct TControlStatements;
struct TAccountProof;
enum class TOracleType;
// The declared type of a bind's variable, by bind name; nothing for an undeclared one.
using TBindTypes = std::function<std::optional<TOracleType>(const QString &bind)>;
} // namespace oracle

enum TCheckConnectionResult { ccOK, ccReconnected, ccError };

class TOracleQuery;

class TOracleSession : public QObject {
public:
  // Client settings that have no effect on this layer; kept so the system can set them.
  struct TPreferences {
    bool UseOCI7 = false;
  };
  // How the test hook breaks the live connection.
  enum class TBreakMode {
    Reconnectable, // a new log-on works
    Unreachable    // every log-on raises 12545 until the hook is cleared
  };

  explicit TOracleSession(QObject *owner = nullptr);
  ~TOracleSession() override;

  QString LogonUsername() const { return FLogonUsername; }
  void SetLogonUsername(const QString &value) { FLogonUsername = value; }
  QString LogonPassword() const { return FLogonPassword; }
  void SetLogonPassword(const QString &value) { FLogonPassword = value; }
  QString LogonDatabase() const { return FLogonDatabase; }
  void SetLogonDatabase(const QString &value) { FLogonDatabase = value; }

  TPreferences Preferences;
  int BytesPerCharacter() const { return FBytesPerCharacter; }
  void SetBytesPerCharacter(int value) { FBytesPerCharacter = value; }

  // Opens the database named by LogonDatabase (an alias of the alias file, else a path) and checks
  // the account: 12560 for a database that cannot be opened, 1017 for a bad user or password.
  void LogOn();
  // Ends the log-on; pending work is rolled back.
  void LogOff();
  bool Connected() const { return FLoggedOn; }
  // The file of the database the session is logged on to, whatever alias or path named it; empty
  // when it is not logged on.
  QString DatabaseFile() const;
  void SetConnected(bool connected);

  void Commit();
  void Rollback();
  void Savepoint(const QString &name);
  // Undoes the work after the savepoint; the savepoint stays usable.
  void RollbackToSavepoint(const QString &name);
  bool InTransaction() const;

  // OK when the connection works; when it is lost, a new log-on if allowed (reconnected), else
  // (or when that fails) the session is logged off and the answer is an error.
  TCheckConnectionResult CheckConnection(bool allowReconnect);

  // The database aliases of the alias file ("databases.ini": QUARNELL_DATABASES or the
  // configuration folder), sorted.
  static QStringList DatabaseAliases();
  // The database file an alias names, or the name itself when it is no alias.
  static QString ResolveDatabase(const QString &name);
  // Lets the alias name the database file (its absolute path) in the alias file; raises when the
  // file cannot be written.
  static void RegisterDatabaseAlias(const QString &alias, const QString &databasePath);

  // Test hooks: the clock SYSDATE reads, the wait for another writer, breaking the connection.
  void SetClock(std::function<QDateTime()> clock);
  void SetBusyTimeout(int milliseconds);
  int BusyTimeout() const { return FBusyTimeout; }
  void BreakConnection(TBreakMode mode);
  void ClearBreak();
  // Fault injection: the execution numbered `number` (counted from 1 since the last reset; every
  // Execute of a query and every Commit is one) fails before it runs. Error 3113 breaks the
  // connection (a new log-on works); the disk's errors (oracle::DiskFullCode, DiskFailingCode) let
  // it and every execution after it run on a disk that is full or failing, until the next call; any
  // other code raises that Oracle error. 0 injects nothing.
  void InjectFault(int number, int errorCode);
  int ExecutionCount() const { return FExecutions; }
  void ResetExecutionCount() { FExecutions = 0; }
  // Counts one execution and raises the injected fault when its number has come.
  void CountExecution();

  // While set, every statement of the session's queries that is no query (it may have written) is
  // handed to it after it ran without error.
  using TJournal = std::function<void(const TOracleQuery &statement)>;
  void SetJournal(TJournal journal) { FJournal = std::move(journal); }
  const TJournal &Journal() const { return FJournal; }
  // While set, every query of the session that ran without error is handed to it, with its
  // result, unless it ran uncounted.
  using TReadWatch = std::function<void(const TOracleQuery &query)>;
  void SetReadWatch(TReadWatch watch) { FReadWatch = std::move(watch); }
  const TReadWatch &ReadWatch() const { return FReadWatch; }
  // While set, a commit asks it, after the commit's checks and before the work is committed, for
  // what to do once the commit has succeeded (an empty function for nothing). What it raises fails
  // the commit, which is then rolled back.
  using TCommitWatch = std::function<std::function<void()>()>;
  void SetCommitWatch(TCommitWatch watch) { FCommitWatch = std::move(watch); }
  // While set, called once as the session logs off (also before it logs on again), before its
  // connection is closed.
  using TLogOffWatch = std::function<void()>;
  void SetLogOffWatch(TLogOffWatch watch) { FLogOffWatch = std::move(watch); }
  // Executions that are none of the program's statements but a check of what it read: while an
  // object of this class lives, the session's executions are not counted (no execution hook, no
  // fault injected, not handed to the read watch).
  class TUncounted {
  public:
    explicit TUncounted(TOracleSession &session) : FSession(session) { ++FSession.FUncounted; }
    ~TUncounted() { --FSession.FUncounted; }
    TUncounted(const TUncounted &) = delete;
    TUncounted &operator=(const TUncounted &) = delete;

  private:
    TOracleSession &FSession;
  };
  bool CountsExecutions() const { return FUncounted == 0; }

  // Runs a statement that is an instruction to the session rather than SQL
  // ("set constraint[s] [schema.]name[, ...] deferred|immediate", "alter trigger [schema.]name
  // disable|enable"); false for any other text. A trigger's switch belongs to the transaction.
  bool ExecuteCommand(const QString &sql);
  // The parsed program of a PL/SQL block or a script of several statements (cached by the text);
  // null for a single SQL statement. A text outside the PL/SQL subset raises 6550.
  const oracle::TPlProgram *Program(const QString &sql);

  // For the queries of the session.
  oracle::TConnection &Connection(); // raises "Not logged on" or the lost connection's error
  // The statement of a text; a text whose translation depends on the types of its binds'
  // variables has a statement for each set of types.
  oracle::TPreparedStatement &Statement(const QString &sql, const oracle::TBindTypes &bindTypes = {});
  // A statement that Statement() gave while StatementEpoch() was `epoch`, taken again without
  // looking its text up; null when the session has dropped its statements since, the statement is
  // running or not the cache's own, or the kinds of its binds' variables are not those it was made for
  // (which `sameTypes` says the caller knows: its variables' types are those of the last time).
  oracle::TPreparedStatement *Retake(oracle::TPreparedStatement *statement, quint64 epoch,
                                     const oracle::TBindTypes &bindTypes, bool sameTypes = false);
  // Changes whenever the session drops its statements; no two sessions share a value.
  quint64 StatementEpoch() const { return FStatementEpoch; }
  void Release(oracle::TPreparedStatement &statement);
  // Starts the transaction if none is open (the first write), else 54 after the busy wait.
  void EnsureTransaction();
  // Ends the transaction a statement started when it wrote nothing: rolled back, no lock kept.
  void EndUnusedTransaction();
  void StatementSavepoint();
  void ReleaseStatementSavepoint();
  void RollbackStatementSavepoint();
  // The savepoint that makes a block, a script or an array run atomic.
  void BlockSavepoint();
  void ReleaseBlockSavepoint();
  void RollbackBlockSavepoint();
  // The error of a failed SQLite call; notes when SQLite rolled the whole transaction back.
  EOracleError Failure(int resultCode, bool hadTransaction);

private:
  void run(const char *sql);
  void closeConnection();
  bool setConstraints(const QString &sql);
  bool alterTrigger(const QString &sql);

  QString FLogonUsername;
  QString FLogonPassword;
  QString FLogonDatabase;
  int FBytesPerCharacter = 1;
  bool FLoggedOn = false;
  bool FBroken = false;
  bool FUnreachable = false;
  int FBusyTimeout = 3000;
  int FExecutions = 0;
  int FFaultAt = 0;
  int FFaultCode = 0;
  std::function<QDateTime()> FClock;
  TJournal FJournal;
  TReadWatch FReadWatch;
  TCommitWatch FCommitWatch;
  TLogOffWatch FLogOffWatch;
  int FUncounted = 0;
  std::unique_ptr<oracle::TConnection> FConnection;
  // Prepared statements by the SQL text as given; one serves one execution at a time, so a text
  // that is already running gets a statement of its own, freed when it is released.
  std::unordered_map<QString, std::unique_ptr<oracle::TPreparedStatement>> FStatements;
  std::vector<std::unique_ptr<oracle::TPreparedStatement>> FExtraStatements;
  quint64 FStatementEpoch;
  std::unique_ptr<oracle::TControlStatements> FControl; // BEGIN, COMMIT, ...
  std::unordered_map<QString, std::unique_ptr<oracle::TPlProgram>> FPrograms;
  // The account this session logged on to last, so that a log-on again need not hash anew.
  std::unique_ptr<oracle::TAccountProof> FAccountProof;
};
