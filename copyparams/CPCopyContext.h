// What the copiers of a parameter copy run use of the run: the report and its logging, the
// progress display, the user stamp written into user columns, the user-id links between source
// and target and the target's constraints that failure lines name. The copy form holds one for
// each of its openings and overrides the display hooks.
#pragma once

#include "copyparams/CPNumbering.h"
#include "copyparams/CPParameterReport.h"

#include "platform/oracle/Query.h"

#include <QString>
#include <QVariant>
#include <algorithm>
#include <functional>
#include <vector>

class TOracleQuery;
class TOracleSession;

// A constraint of the target's DBADMIN schema, with the table a failure line names for it: the
// child table of a foreign key (its parent as ParentTableName) or the table of a key.
struct TDBConstraintRecord {
  QString ConstraintName;
  QString TableName;
  QString ParentTableName;
};

// A target row the prune could not delete because other rows of the target named it: its delete
// and the refusal to tell when it is refused again.
struct TDeferredPrune {
  QString Statement;
  struct TKey {
    QString Name;
    TOracleVariableType Type;
    QVariant Value;
  };
  std::vector<TKey> Keys;
  QString Refusal;
  // What goes with the row once it is deleted (a pattern's timetable, a printer's print job), on
  // the target's session; a failure of it fails the run.
  std::function<void(TOracleSession &)> After;
  // What still names the row without a key when its delete comes (empty: nothing does); a row
  // something names is kept and told.
  std::function<QString(TOracleSession &)> Named;
};

// A source user and the target user of the same name (a free id when the target has none).
struct TUserIdLink {
  int SourceUserId = 0;
  int TargetUserId = 0;
  QString UserName;
};

class TCPCopyContext {
public:
  static constexpr int NoUserId = -999999;

  TCPCopyContext() = default;
  virtual ~TCPCopyContext() = default;
  TCPCopyContext(const TCPCopyContext &) = delete;
  TCPCopyContext &operator=(const TCPCopyContext &) = delete;

  // The heading line of one copy (black), shown as the copy in progress when it is not empty.
  void LogParameterHeading(const QString &text);
  void LogNormalMessage(const QString &text);
  // A line below the last list line that tells what the copy decided (black).
  void LogNote(const QString &text);
  // A row whose write or delete failed (blue).
  void LogError(const QString &text);
  // A copy or the run that failed (red).
  void LogCriticalError(const QString &text);

  virtual void SetMaxSteps(int value);
  virtual void StepIt();

  // Keeps a refused prune for DeletePrunesDeferred, while the run defers them (the rows naming the
  // row may leave it when the copies after its own run, as item classes leave a group); answers
  // false, and keeps nothing, when it does not.
  bool DeferPrune(TDeferredPrune prune);
  // From now on the refused prunes wait for DeletePrunesDeferred.
  void DeferPrunes() { FDeferring = true; }
  // The prunes deferred so far; ForgetPrunesDeferredSince drops those deferred after a count, when
  // the copy that deferred them was undone.
  size_t PrunesDeferred() const { return FDeferred.size(); }
  void ForgetPrunesDeferredSince(size_t count) { FDeferred.resize(std::min(count, FDeferred.size())); }
  // Deletes the rows whose prunes were deferred, on the target's session; each refused again is
  // told with its refusal. The prunes are no longer deferred.
  void DeletePrunesDeferred(TOracleSession &target);

  // Reads the constraints of the target's DBADMIN schema on the query's session, once: foreign
  // keys, primary keys, then unique keys.
  void LoadConstraints(TOracleQuery &targetQuery);
  // Links every source user to the target user of the same name, as the target holds them now; a
  // name the target lacks keeps its source id, or takes a new one when a target user has that id.
  void BuildEquivalentUsersTable(TOracleQuery &sourceQuery, TOracleQuery &targetQuery);
  // The linked id, NoUserId when no link has it.
  int GetEquivalentUser(int sourceUserId) const;
  int ReverseGetEquivalentUser(int targetUserId) const;

  TCPParameterReport Report;
  // How the two databases numbered the records of each table, decided once per run.
  TCPNumbering Numbering{*this};
  std::vector<TDBConstraintRecord> Constraints;
  std::vector<TUserIdLink> UserLinks;
  // The user id written into user columns when UseDefaultUserId is set, instead of mapping ids.
  int DefaultUserId = NoUserId;
  bool UseDefaultUserId = false;

protected:
  // Shows the copy in progress at once; the copy form's label.
  virtual void ShowParameter(const QString &text);

private:
  bool FDeferring = false;
  std::vector<TDeferredPrune> FDeferred;
};
