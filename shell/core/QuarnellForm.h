// The base form of the parameter dialogs: it owns the dialog's query, takes its session from the
// dialog factory and then loads the dialog's data, can run each statement after a savepoint of its
// own, turns Oracle errors into the user's messages, disables itself when the connection is lost,
// writes the last-modified line of the status bar, and rolls back whatever it left uncommitted
// when it is destroyed.
#pragma once

#include "platform/ui/Forms.h"
#include "shell/core/SafeOracleQuery.h"

#include <QString>

class EOracleError;
class TOracleSession;
class TStatusBar;

class TQuarnellForm : public TForm {
  Q_OBJECT

public:
  explicit TQuarnellForm(QWidget *owner = nullptr);
  // Rolls back the whole transaction of the query's session: everything the dialog did not commit
  // is undone when it closes.
  ~TQuarnellForm() override;

  // The form's own query; dialogs set its SQL and variables and run it through ExecuteQuery or
  // directly.
  TSafeOracleQuery *const Query;

  // Gives the query its session, then loads the dialog's data.
  void SetSession(TOracleSession *session);
  TOracleSession *GetSession() const;

  void SetUseSavepoints(bool value) { UseSavepoints = value; }
  void SetParentMissingMessage(const QString &text) { ParentMissingText = text; }
  void SetInUseMessage(const QString &text) { InUseText = text; }
  void SetConnectionLostMessage(const QString &text) { ConnectionLostText = text; }

  // Runs Query. Without savepoint mode errors pass to the caller. In savepoint mode the statement
  // runs after the savepoint SAVEPOINT<n> (n = statements that ran so far); a failure is shown,
  // rolled back to that savepoint and answered with False.
  virtual bool ExecuteQuery();
  // Loads the dialog's data; empty here.
  virtual void SyncWithDb() {}

  // "NOT SET!" when Query is at its end, else "Last Modified " and the row's timestamp.
  QString LastModifiedText() const;
  // "User Unknown" when Query is at its end, else the full name of the row's MODIFIED_BY user;
  // left as passed when there is no such user.
  void ModifiedByName(QString &name) const;
  // "Last Modified <date and time> by <full name>", or "NOT SET!", as the status bar's text.
  void ShowLastModified(TStatusBar *statusBar) const;

protected:
  virtual void HandleConnectionLost(const Exception &error);
  virtual void HandleConstraintError(const EOracleError &error);
  virtual void HandleOracleError(const Exception &error);
  // Disables the controls placed directly on the form, except a button captioned "Cancel".
  virtual void DisableControls();

  bool UseSavepoints = false;
  QString ParentMissingText;
  QString ConnectionLostText;
  QString InUseText;
  // Statements run successfully in savepoint mode; names the next savepoint.
  int SavepointCount = 0;

private:
  void RollbackToStatementSavepoint();
  QString SavepointName() const;
};
