// The base form of the parameter dialogs: it owns the dialog's query, takes its session from the
// dialog factory and then loads the dialog's data, can run each statement after a savepoint of its
// own, turns Oracle errors into the user's messages, disables itself when the connection is lost,
// writes the last-modified line of the status bar, and rolls back whatever it left uncommitted
// when it is destroyed.
#pragma once

#include "core/DialogContext.h"
#include "core/SafeOracleQuery.h"
#include "core/SaveScope.h"
#include "platform/ui/Forms.h"

#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class EOracleError;
class TOracleSession;
class TReadSet;
class TStatusBar;
struct TParameter;

// A frame that works on the database: its form hands it the session before the form loads its
// data.
class ISessionFrame {
public:
  virtual ~ISessionFrame() = default;
  virtual void SetSession(TOracleSession *session) = 0;
};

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

  // Gives the query and the form's session frames the session, then loads the dialog's data.
  void SetSession(TOracleSession *session);
  TOracleSession *GetSession() const;

  // What the dialog was opened for (node, mode, institution) and whom it writes as; set by the
  // dialog factory before the session, so SyncWithDb can read it.
  const TDialogContext &Context() const { return FContext; }
  void SetContext(const TDialogContext &context);

  void SetUseSavepoints(bool value) { UseSavepoints = value; }
  bool UsesSavepoints() const { return UseSavepoints; }
  void SetParentMissingMessage(const QString &text) { StatementTexts.ParentMissing = text; }
  void SetInUseMessage(const QString &text) { StatementTexts.InUse = text; }
  void SetConnectionLostMessage(const QString &text) { StatementTexts.ConnectionLost = text; }

  // Runs Query. Without savepoint mode errors pass to the caller. In savepoint mode the statement
  // is pending work (committed by the next save, undone by Cancel) and runs after the savepoint
  // SAVEPOINT<n> (n = statements that ran so far); a failure is shown, rolled back to that
  // savepoint and answered with False.
  virtual bool ExecuteQuery();
  // Loads the dialog's data; empty here.
  virtual void SyncWithDb() {}

  // Whether the person changed what the dialog shows since it was loaded or last saved: a change
  // the dialog noted (SetModified), a part of it that tells it was changed (a list pane's rows
  // edited, added or taken out), a text typed into an edit or memo of the dialog, which counts as
  // soon as it is typed, before the edit is left, or a box the person clicked (ControlsChanged).
  // A way out that asks before it drops changes asks this.
  bool Modified() const;
  // A way out that cancels the dialog (Cancel, Escape, the close box) keeps its changes unless the
  // person agrees to drop them: "There are unsaved changes.  Do you wish to exit without saving
  // your changes?", Yes to exit. A dialog without changes, or whose connection is lost (nothing it
  // shows can be saved), is not asked. A dialog with a question of its own asks it here.
  bool MayDropChanges() override;
  // Notes a change the dialog made (its view edited); false: what it shows counts as stored (saved
  // to a file, or read anew). A save through RunSave, and a dialog read anew after another
  // workstation's change stopped it, clear it.
  void SetModified(bool modified = true);
  // A part of the dialog that tells whether the person changed it: Modified asks `changed` while
  // the part lives.
  void AddChangedPart(QObject *part, std::function<bool()> changed);

  // The audit line of Query's current row (DialogTexts.h: "Last modified at <when> by <full name>",
  // "NOT SET!" at its end) as the status bar's text.
  void ShowLastModified(TStatusBar *statusBar) const;
  // The same of a parameter's row as its set loaded it ("NOT SET!" without a row).
  void ShowLastModified(TStatusBar *statusBar, const TParameter &row) const;

  // Runs a save: `save` writes inside a save scope on the form's session and commits it through
  // the scope. A failure is undone, shown (the text chosen by `texts`, after a beep when asked;
  // a lost connection as HandleConnectionLost shows it) and answered with False; the dialog keeps
  // the user's edits, unless another workstation changed the stored settings since the dialog read
  // them: then it reads them again (SyncWithDb).
  bool RunSave(const std::function<void(TSaveScope &scope)> &save, const TDialogErrorTexts &texts,
               bool beep = false);
  // Runs a delete the dialog commits at once, beside edits its Save is still to write, as RunSave
  // runs a save; but a delete refused because another workstation changed its rows meanwhile
  // (EChangedElsewhere) is told and `showStored` shows those rows again as stored: every other
  // edit the user has made stays to be saved.
  bool RunDeleteAtOnce(const std::function<void(TSaveScope &scope)> &remove, const TDialogErrorTexts &texts,
                       const std::function<void()> &showStored);
  // Whether the last save through RunSave was refused because another workstation changed what
  // the dialog read (it then shows what is stored).
  bool RefusedAsChangedElsewhere() const { return FRefusedAsChanged; }
  // The end of a save that failed before or outside RunSave (a check that reads the database on
  // the way): the pending work is undone and the failure shown as RunSave shows it.
  void SaveFailed(const std::exception &error, const TDialogErrorTexts &texts, bool beep = false);

  // A save refused because another workstation changed what it read, told where such a refusal is
  // told (TellSaveFailure, from the first dialog made on): when the innermost modal dialog modifies a record another workstation
  // deleted (its node's, as the main window reads it), its pending work is undone, that is told in
  // place of the refusal and the dialog closes for good; its node leaves the tree once it has
  // closed. Answers whether it was so.
  static bool TellRecordGone();

  // Work that the dialog keeps pending until Save or Cancel (deletions written at once but
  // committed with the save): the scope opens at the first call and stays open until it is
  // committed or discarded; closing the dialog discards it.
  //
  // No lock is held while the dialog waits for the user: the statements run after the call are
  // checked in a transaction of their own (the earlier pending work replayed first), which is
  // rolled back once the program waits for events again; the statements are kept and replayed
  // by the next save scope on the session, so they are committed or undone with the save.
  TSaveScope &PendingWork();
  bool HasPendingWork() const;
  void CommitPendingWork();
  void DiscardPendingWork();

  // What the dialog read while it is open, which its save compares (ReadSet.h).
  TReadSet *Reads() const { return FReads; }
  // The one save (SaveScope.h) as this dialog's: what it read is compared, whatever else is open.
  bool SaveInScope(TOracleSession *session, const std::function<void(TSaveScope &scope)> &save,
                   const std::function<void(const std::exception &error)> &failed);
  bool SaveInScope(TOracleSession *session, const std::function<void(TSaveScope &scope)> &save,
                   const TDialogErrorTexts &texts, bool beep = false);

protected:
  // Shown again after it closed, the dialog notes its reads again.
  void showEvent(QShowEvent *event) override;
  virtual void HandleConnectionLost(const Exception &error);
  virtual void HandleConstraintError(const EOracleError &error);
  virtual void HandleOracleError(const Exception &error);
  // Disables the controls placed directly on the form, except its Cancel button (a button with
  // the Cancel flag or the modal result Cancel).
  virtual void DisableControls();

  bool UseSavepoints = false;
  // The texts of a failed statement in savepoint mode (a missing parent, a row in use) and of a
  // lost connection.
  TDialogErrorTexts StatementTexts;
  // Statements run successfully in savepoint mode; names the next savepoint.
  int SavepointCount = 0;

private:
  void RollbackToStatementSavepoint();
  class TPendingStatements;
  // Rolls the open check of the pending work back; its statements stay pending.
  void endPendingCheck();
  TDialogContext FContext;
  TReadSet *FReads;
  bool FModified = false;
  bool FConnectionLost = false;
  bool FRefusedAsChanged = false;
  std::vector<std::pair<QPointer<QObject>, std::function<bool()>>> FChangedParts;
  std::unique_ptr<TSaveScope> FPending; // the open check
  std::unique_ptr<TPendingStatements> FPendingStatements;
  QString SavepointName() const;
};
