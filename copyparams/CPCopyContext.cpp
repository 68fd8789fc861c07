/*
 * Holds the state that the copiers of one run share. Log lines go to the report, and refused
 * deletes can be queued until the run asks for them to be tried again. Lookup tables for
 * constraints and users are read from the databases into memory, and the user links must be built
 * before ids can be translated. The methods that read them reuse the caller's queries, so whatever
 * statement those held is lost.
 */
#include "copyparams/CPCopyContext.h"

#include "platform/oracle/OracleError.h"
#include "platform/oracle/Query.h"

#include <QSet>

// An empty heading still goes to the report but leaves the display as it was.
void TCPCopyContext::LogParameterHeading(const QString &text)
{
  Report.AddParameter(text, TCPParameterReport::Black);
  if (!text.isEmpty())
    ShowParameter(text);
}

void TCPCopyContext::LogNormalMessage(const QString &text)
{
  Report.AddMessage(text, TCPParameterReport::Black);
}

void TCPCopyContext::LogNote(const QString &text)
{
  Report.AddSubItem(text, TCPParameterReport::Black);
}

void TCPCopyContext::LogError(const QString &text)
{
  Report.AddSubItem(text, TCPParameterReport::Blue);
}

void TCPCopyContext::LogCriticalError(const QString &text)
{
  Report.AddSubItem(text, TCPParameterReport::Red);
}

bool TCPCopyContext::DeferPrune(TDeferredPrune prune)
{
  if (!FDeferring)
    return false;
  FDeferred.push_back(std::move(prune));
  return true;
}

// Retries the queued deletes in the order they were deferred. One that is refused again is logged
// and the loop goes on, but an exception from Named or After ends it.
void TCPCopyContext::DeletePrunesDeferred(TOracleSession &target)
{
  // Deferring ends and the queue is emptied before any callback runs, so a DeferPrune call made
  // from one answers false and cannot change the list being walked.
  FDeferring = false;
  std::vector<TDeferredPrune> deferred;
  deferred.swap(FDeferred);
  TOracleQuery query;
  query.SetSession(&target);
  for (const TDeferredPrune &prune : deferred) {
    // Checked before the delete because no foreign key guards such a reference: the database would
    // let the row go.
    if (prune.Named) {
      const QString named = prune.Named(target);
      if (!named.isEmpty()) {
        LogError(named);
        continue;
      }
    }
    query.Clear();
    query.SQL().Add(prune.Statement);
    for (const TDeferredPrune::TKey &key : prune.Keys) {
      query.DeclareVariable(key.Name, key.Type);
      query.SetVariable(key.Name, key.Value);
    }
    try {
      query.Execute();
    } catch (const EOracleError &) {
      LogError(prune.Refusal);
      continue;
    }
    // Reached only when the delete succeeded, so what belongs to a kept row stays too.
    if (prune.After)
      prune.After(target);
  }
}

// Without a display there is nothing to show.
void TCPCopyContext::SetMaxSteps(int) {}
void TCPCopyContext::StepIt() {}
void TCPCopyContext::ShowParameter(const QString &) {}

void TCPCopyContext::LoadConstraints(TOracleQuery &targetQuery)
{
  // A filled list is never read again; an empty result is queried anew on the next call.
  if (!Constraints.empty())
    return;
  targetQuery.Clear();
  targetQuery.SQL().Add(QStringLiteral("SELECT CONSTRAINT_NAME, TABLE_NAME,  R_CONSTRAINT_NAME FROM "
                                       "dba_constraints WHERE owner =  :DBUser and CONSTRAINT_TYPE = "
                                       ":ConstraintType"));
  targetQuery.DeclareVariable(QStringLiteral("DBUser"), otString);
  targetQuery.DeclareVariable(QStringLiteral("ConstraintType"), otString);
  targetQuery.SetVariable(QStringLiteral("DBUser"), QStringLiteral("DBADMIN"));
  for (const QString &type : {QStringLiteral("R"), QStringLiteral("P"), QStringLiteral("U")}) {
    targetQuery.SetVariable(QStringLiteral("ConstraintType"), type);
    targetQuery.Execute();
    for (; !targetQuery.Eof(); targetQuery.Next()) {
      TDBConstraintRecord record;
      record.ConstraintName = targetQuery.FieldAsString(QStringLiteral("CONSTRAINT_NAME"));
      record.TableName = targetQuery.FieldAsString(QStringLiteral("TABLE_NAME"));
      if (type == QLatin1String("R")) {
        // The referenced key is named after its table: XPK_<TABLE>.
        QString parent = targetQuery.FieldAsString(QStringLiteral("R_CONSTRAINT_NAME")).left(30).mid(4);
        // XPK_ORDERS loses its first four characters and gives ORDERS. A name with one more
        // character before the underscore, such as XPK1_ORDERS, leaves _ORDERS, so that underscore
        // goes as well.
        if (parent.startsWith(QLatin1Char('_')))
          parent.remove(0, 1);
        record.ParentTableName = parent;
      } else {
        record.ParentTableName = record.TableName;
      }
      Constraints.push_back(record);
    }
  }
}

// Works in two passes: first it matches users by name, then it settles the ids of names the target
// lacks. Building again replaces the earlier links.
void TCPCopyContext::BuildEquivalentUsersTable(TOracleQuery &sourceQuery, TOracleQuery &targetQuery)
{
  UserLinks.clear();
  sourceQuery.Clear();
  sourceQuery.SQL().Add(QStringLiteral("select User_Id, User_Name from Users"));
  sourceQuery.Execute();
  for (; !sourceQuery.Eof(); sourceQuery.Next()) {
    TUserIdLink link;
    link.SourceUserId = sourceQuery.FieldAsInteger(QStringLiteral("User_Id"));
    link.UserName = sourceQuery.FieldAsString(QStringLiteral("User_Name"));
    UserLinks.push_back(link);
  }
  targetQuery.Clear();
  targetQuery.SQL().Add(QStringLiteral("Select User_Id from Users where User_Name = :UserName"));
  targetQuery.DeclareVariable(QStringLiteral("UserName"), otString);
  // These pointers into UserLinks stay valid because the vector does not grow after this point.
  std::vector<TUserIdLink *> newNames;
  for (TUserIdLink &link : UserLinks) {
    targetQuery.SetVariable(QStringLiteral("UserName"), link.UserName);
    targetQuery.Execute();
    link.TargetUserId =
        targetQuery.Eof() ? link.SourceUserId : targetQuery.FieldAsInteger(QStringLiteral("User_Id"));
    if (targetQuery.Eof())
      newNames.push_back(&link);
  }
  // A new name keeps its source id unless the target has a user of that id: the copy would write
  // the new user over that one, so the new user takes a new id of the target's sequence.
  QSet<int> taken;
  targetQuery.Clear();
  targetQuery.SQL().Add(QStringLiteral("select User_Id from Users"));
  for (targetQuery.Execute(); !targetQuery.Eof(); targetQuery.Next())
    taken.insert(targetQuery.FieldAsInteger(0));
  // Two sets are needed: targetIds decides who must move, while taken also holds the source ids of
  // new users. Say users 7 and 12 are new and the target already has a 7. User 12 keeps its id; if
  // the sequence gives 12 it is skipped, and 13 goes to user 7.
  QSet<int> targetIds = taken;
  for (const TUserIdLink *link : newNames)
    taken.insert(link->SourceUserId);
  targetQuery.Clear();
  targetQuery.SQL().Add(QStringLiteral("select USER_ID_SEQ.NEXTVAL as NEXT_ID from dual"));
  for (TUserIdLink *link : newNames) {
    if (!targetIds.contains(link->SourceUserId))
      continue;
    do
      targetQuery.Execute();
    while (taken.contains(targetQuery.FieldAsInteger(0)));
    link->TargetUserId = targetQuery.FieldAsInteger(0);
    // Reserves the id against the remaining new users.
    taken.insert(link->TargetUserId);
  }
}

// Before the links are built, every id gives NoUserId.
int TCPCopyContext::GetEquivalentUser(int sourceUserId) const
{
  for (const TUserIdLink &link : UserLinks)
    if (link.SourceUserId == sourceUserId)
      return link.TargetUserId;
  return NoUserId;
}

int TCPCopyContext::ReverseGetEquivalentUser(int targetUserId) const
{
  for (const TUserIdLink &link : UserLinks)
    if (link.TargetUserId == targetUserId)
      return link.SourceUserId;
  return NoUserId;
}
