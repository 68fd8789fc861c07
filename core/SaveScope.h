// The save path of the dialogs: a scope that makes a save all or nothing on a shared session, and
// the one mapping from the Oracle errors a dialog tells apart to the texts it shows.
#pragma once

#include "platform/rtl/Exception.h"
#include "platform/ui/Interaction.h"

#include <QString>
#include <exception>
#include <functional>
#include <vector>

class TOracleSession;

// The Oracle error codes the dialogs have messages of their own for.
namespace OracleCode {
constexpr int UniqueViolated = 1;
constexpr int CannotInsertNull = 1400;
constexpr int ParentKeyNotFound = 2291;
constexpr int ChildRecordFound = 2292;
constexpr int ValueTooLarge = 12899;
constexpr int ConnectionLost = 3113;
constexpr int ResourceBusy = 54; // another session holds the write lock
} // namespace OracleCode

// The texts a dialog shows for a failed save; an empty text falls back to Other, followed by what
// is wrong where the error names it. An Oracle error is never told by its own message: an empty
// Other is the shared "The database was not updated" for it, and the message of any other error.
struct TDialogErrorTexts {
  // The shared text of a failed save; the dialogs name it DialogText::DatabaseNotUpdated.
  static inline const QString Shared = QStringLiteral("The database was not updated");

  QString Duplicate = {};      // a unique key (1)
  QString Required = {};       // a NOT NULL column left empty (1400)
  QString ParentMissing = {};  // a parent row that is not there (2291)
  QString InUse = {};          // a row that others still refer to (2292)
  QString TooLong = {};        // a value too long for its column (12899)
  QString Other = {};          // every other failure
  QString ConnectionLost = {}; // a lost connection; empty: as every other failure
  TMsgDlgType Kind = mtError;  // the icon of the message box
};

// A save that would overwrite what another workstation stored after the dialog read it: the save
// writes nothing, and the dialog reads the stored settings again once the user was told.
class EChangedElsewhere : public Exception {
public:
  // What the user is told; the dialogs name it DialogText::ChangedElsewhere.
  static inline const QString Text =
      QStringLiteral("The database was not updated: another workstation changed these settings after this "
                     "dialog read them. They are shown again as stored.");
  EChangedElsewhere();
};

// A save refused for a reason of its own that the user must read (one that would leave no one able
// to log on): nothing is written, and it is told by its own text whatever the dialog's texts.
class ESaveRefused : public Exception {
public:
  using Exception::Exception;
};

// Whether the error means the session is gone: the connection was lost or the session is not
// logged on.
bool IsConnectionLost(const std::exception &error);
// The Oracle error code of the error, 0 for an error that is no Oracle error.
int OracleErrorCode(const std::exception &error);
// The text to show for the error; a write lock met, a disk that refuses the write, or a change of
// another workstation, names its cause whatever the dialog's texts.
QString DialogErrorText(const std::exception &error, const TDialogErrorTexts &texts);

// Work kept pending on a session without an open transaction (a dialog's deletions, checked and
// rolled back at once): the save scope that next opens the session's transaction replays it first,
// so that it is committed with the save or undone with it.
class IPendingReplay {
public:
  virtual ~IPendingReplay() = default;
  // Runs the pending statements again; raises as they do.
  virtual void Replay() = 0;
  // The transaction that held the replayed work was committed.
  virtual void Committed() = 0;
};
// Adds pending work of the session (replayed after the work added before it), or removes it.
void AddPendingReplay(TOracleSession *session, IPendingReplay *replay);
void RemovePendingReplay(TOracleSession *session, IPendingReplay *replay);

// Opened before a save's first statement and left by Commit or by leaving the scope: without a
// commit everything done inside it is undone, so a failed save leaves nothing pending on the
// session. When the session had no open transaction the whole transaction is rolled back (the
// write lock goes with it); otherwise the work before the scope stays and only the scope's work
// is undone.
//
// A scope that opens the session's transaction is a save's unit: it takes the write lock and
// checks that what the dialog saving read is stored as it read it (TReadSet), before anything is
// written; the check of a dialog's pending work (`comparesReads` false) is none.
class TSaveScope {
public:
  explicit TSaveScope(TOracleSession *session, bool comparesReads = true);
  TSaveScope(const TSaveScope &) = delete;
  TSaveScope &operator=(const TSaveScope &) = delete;
  ~TSaveScope();

  // Commits the session (also what was pending before the scope); when the commit fails the
  // scope's work is undone as on any failure.
  void Commit();
  // Undoes the scope's work now; nothing when it was committed or undone already. Errors of a
  // lost connection are swallowed: the work is gone with the connection.
  void Undo();
  bool Open() const { return !FDone; }
  TOracleSession *Session() const { return FSession; }
  // Runs `committed` once the scope's work is committed; nothing when it is undone.
  void AfterCommit(std::function<void()> committed);

private:
  TOracleSession *FSession;
  bool FOwnsTransaction;
  std::vector<IPendingReplay *> FReplayed; // the pending work this scope replayed
  std::vector<std::function<void()>> FAfterCommit;
  bool FDone = false;
  QString FSavepoint;
};

// The one save of the system, for a form's save and for code outside a form alike. The session is
// checked first (logged on again when it can be); `save` writes inside a save scope on it, which
// is committed after it unless `save` committed or left it. Any failure undoes the scope's work.
// CommitInScope passes the failure on; SaveInScope hands it to `failed` or tells it with the
// texts (after a beep when asked), and answers whether the work was stored.
void CommitInScope(TOracleSession *session, const std::function<void(TSaveScope &scope)> &save);
bool SaveInScope(TOracleSession *session, const std::function<void(TSaveScope &scope)> &save,
                 const std::function<void(const std::exception &error)> &failed);
bool SaveInScope(TOracleSession *session, const std::function<void(TSaveScope &scope)> &save,
                 const TDialogErrorTexts &texts, bool beep = false);
// Tells a failed save as SaveInScope tells it: the text DialogErrorText chooses, in a message box
// of the texts' kind, after a beep when asked.
void TellSaveFailure(const std::exception &error, const TDialogErrorTexts &texts, bool beep = false);
// A teller of refusals for a change made elsewhere that tells some of them its own way: it answers
// true for one it told, which TellSaveFailure then leaves; false leaves the telling to it.
void SetChangedElsewhereTeller(bool (*teller)());
