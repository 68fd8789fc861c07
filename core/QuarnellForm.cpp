#include "core/QuarnellForm.h"

#include "core/ColumnWidths.h"
#include "core/DialogTexts.h"
#include "core/MainDataModule.h"
#include "core/MainWindowServices.h"
#include "core/NodeKeys.h"
#include "core/QueryHelpers.h"
#include "core/ReadSet.h"
#include "core/SystemParameters.h"
#include "platform/oracle/OracleError.h"
#include "platform/oracle/Query.h"
#include "platform/oracle/Session.h"
#include "platform/rtl/Beep.h"
#include "platform/ui/Components.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

constexpr int parentKeyNotFound = 2291;
constexpr int childRecordFound = 2292;

// The record an Add on the tree node adds under, as a select of it by :Id, and its id: a library's
// sub-locations and date categories, a group's groups and users, an institution's request groups,
// item class groups and patron types (an Add on one of these adds beside it, under the institution
// above it). None for any other opening.
std::pair<QString, QString> addedUnder(const TDialogContext &context)
{
  const QString &key = context.NodeKey;
  if (context.EditMode != EditModeAdd || key.isEmpty() || context.NodeId == key)
    return {};
  const QString location = QStringLiteral("select LOCATION_ID from LOCATION where LOCATION_ID = :Id");
  const QString institution =
      QStringLiteral("select INSTITUTION_ID from INSTITUTION where INSTITUTION_ID = :Id");
  if (key == NodeKey::GlobalLocationNames || key == NodeKey::CircLibraryDateLibrary)
    return {location, context.NodeId};
  if (key == NodeKey::GroupRecord)
    return {QStringLiteral("select GROUP_ID from GROUPS where GROUP_ID = :Id"), context.NodeId};
  if (key == NodeKey::CircRequestGroupInstitution || key == NodeKey::CircItemClassGroupInstitution ||
      key == NodeKey::CircPatronTypeInstitution)
    return {institution, context.NodeId};
  if (key == NodeKey::CircRequestGroupRecord || key == NodeKey::CircItemClassGroupRecord ||
      key == NodeKey::CircPatronTypeRecord)
    return {institution, context.ParentId};
  return {};
}

// A save of a dialog opened to add under a record: the record as stored now, under the write lock
// so that no other workstation deletes it before the save commits. One deleted since the dialog
// was opened refuses the save, so that nothing is stored naming a record that is gone.
void checkAddedUnder(const TDialogContext &context, TOracleSession *session)
{
  const auto [select, id] = addedUnder(context);
  if (select.isEmpty())
    return;
  session->Savepoint(QStringLiteral("ADDED_UNDER"));
  TOracleQuery query;
  query.SetSession(session);
  SetStatement(query, select, {{"Id", id}});
  query.Execute();
  if (query.Eof())
    throw EChangedElsewhere();
}

// The dialogs made and not yet destroyed, in the order they were made.
std::vector<TQuarnellForm *> &openForms()
{
  static std::vector<TQuarnellForm *> forms;
  return forms;
}

} // namespace

bool TQuarnellForm::TellRecordGone()
{
  // The innermost modal dialog is the one whose save was refused.
  const auto modal = std::find_if(openForms().rbegin(), openForms().rend(),
                                  [](const TQuarnellForm *form) { return form->IsModal(); });
  if (modal == openForms().rend() || !MainWindowServices)
    return false;
  TQuarnellForm *form = *modal;
  if (form->ClosingForGood() || MainWindowServices->DialogRecordStored(form->Context()))
    return false;
  form->DiscardPendingWork();
  Beep();
  MessageDlg(DialogText::DialogRecordDeleted, mtError, mbOK, 0);
  form->CloseForGood(mrCancel);
  return true;
}

// The statements of the pending work, kept to be replayed by the next save of the session.
class TQuarnellForm::TPendingStatements : public IPendingReplay {
public:
  explicit TPendingStatements(TOracleSession *session) : FSession(session)
  {
    AddPendingReplay(session, this);
  }
  ~TPendingStatements() override
  {
    Record(false);
    RemovePendingReplay(FSession, this);
  }
  // Notes the statements that may write from now on, or no longer.
  void Record(bool on)
  {
    if (on)
      FSession->SetJournal(
          [this](const TOracleQuery &statement) { FStatements.push_back(statement.Copy()); });
    else
      FSession->SetJournal({});
  }
  void Replay() override
  {
    for (const auto &statement : FStatements)
      statement->Execute();
  }
  void Committed() override { FStatements.clear(); }
  bool Kept() const { return !FStatements.empty(); }
  // Notes where a statement's savepoint was set; a rollback to it forgets what followed.
  void MarkSavepoint() { FAtSavepoint = FStatements.size(); }
  void RolledBackToSavepoint()
  {
    if (FAtSavepoint < FStatements.size())
      FStatements.erase(FStatements.begin() + std::ptrdiff_t(FAtSavepoint), FStatements.end());
  }

private:
  TOracleSession *FSession;
  std::vector<std::unique_ptr<TOracleQuery>> FStatements;
  size_t FAtSavepoint = 0;
};

TQuarnellForm::TQuarnellForm(QWidget *owner)
    : TForm(owner), Query(new TSafeOracleQuery(this)), FReads(new TReadSet(this))
{
  static const bool tellsRecordsGone = (SetChangedElsewhereTeller(&TQuarnellForm::TellRecordGone), true);
  (void)tellsRecordsGone;
  openForms().push_back(this);
  SetParentMissingMessage(
      QStringLiteral("Unable to add a parameter because a parent parameter was not found"));
  SetInUseMessage(QStringLiteral(
      "Unable to delete or modify a parameter because this parameter is being used by the system."));
  SetConnectionLostMessage(
      QStringLiteral("Database connection lost. \r\nPlease contact your system administrator."));
  FContext.UserId = MainDM ? MainDM->UserId : 0;
  // Closing the dialog, however it closes, ends its pending work: what Save did not commit goes.
  connect(this, &TForm::ModalFinished, this, [this] {
    DiscardPendingWork();
    FReads->Stop();
  });
}

void TQuarnellForm::showEvent(QShowEvent *event)
{
  TForm::showEvent(event);
  if (GetSession())
    FReads->Start(GetSession());
}

TQuarnellForm::~TQuarnellForm()
{
  std::erase(openForms(), this);
  FReads->Stop();
  FPendingStatements.reset();
  FPending.reset();
  TOracleSession *session = GetSession();
  if (!session || !session->Connected())
    return;
  try {
    session->Rollback();
  } catch (const Exception &) {
    // Only a broken connection fails here, and its pending work is gone with it.
  }
}

void TQuarnellForm::SetContext(const TDialogContext &context)
{
  const int writer = FContext.UserId;
  FContext = context;
  if (FContext.UserId < 0)
    FContext.UserId = writer;
}

void TQuarnellForm::SetSession(TOracleSession *session)
{
  // What the dialog reads from now on is what its save relies on.
  FReads->Start(session);
  Query->SetSession(session);
  for (TFrame *frame : findChildren<TFrame *>())
    if (auto *sessionFrame = dynamic_cast<ISessionFrame *>(frame))
      sessionFrame->SetSession(session);
  TakeColumnWidths(this, session);
  SyncWithDb();
}

bool TQuarnellForm::Modified() const
{
  if (FModified || ControlsChanged())
    return true;
  return std::any_of(FChangedParts.begin(), FChangedParts.end(),
                     [](const auto &part) { return part.first && part.second(); });
}

void TQuarnellForm::AddChangedPart(QObject *part, std::function<bool()> changed)
{
  std::erase_if(FChangedParts, [](const auto &known) { return !known.first; });
  FChangedParts.emplace_back(part, std::move(changed));
}

void TQuarnellForm::SetModified(bool modified)
{
  FModified = modified;
  if (!modified)
    ForgetControlChanges();
}

bool TQuarnellForm::MayDropChanges()
{
  return FConnectionLost || !Modified() || MessageDlg(DialogText::ExitWithoutSaving, mtConfirmation, mbYesNo, 0) == mrYes;
}

bool TQuarnellForm::RunSave(const std::function<void(TSaveScope &scope)> &save,
                            const TDialogErrorTexts &texts, bool beep)
{
  // The dialog's statements inside the save check the session too.
  Query->SetConnectOnExecute(true);
  FRefusedAsChanged = false;
  const bool saved = SaveInScope(
      GetSession(),
      [&](TSaveScope &scope) {
        checkAddedUnder(Context(), scope.Session());
        save(scope);
        if (scope.Open())
          scope.Commit();
        // The commit took the pending work with it.
        CommitPendingWork();
      },
      [&](const std::exception &error) { SaveFailed(error, texts, beep); });
  if (saved)
    SetModified(false);
  return saved;
}

bool TQuarnellForm::RunDeleteAtOnce(const std::function<void(TSaveScope &scope)> &remove,
                                    const TDialogErrorTexts &texts, const std::function<void()> &showStored)
{
  Query->SetConnectOnExecute(true);
  return SaveInScope(
      GetSession(),
      [&](TSaveScope &scope) {
        remove(scope);
        if (scope.Open())
          scope.Commit();
        CommitPendingWork();
      },
      [&](const std::exception &error) {
        if (!dynamic_cast<const EChangedElsewhere *>(&error)) {
          SaveFailed(error, texts, true);
          return;
        }
        TellSaveFailure(error, texts, true);
        showStored();
      });
}

void TQuarnellForm::SaveFailed(const std::exception &error, const TDialogErrorTexts &texts, bool beep)
{
  // What the save would have committed with is undone too.
  DiscardPendingWork();
  if (IsConnectionLost(error)) {
    HandleConnectionLost(Exception(DialogErrorText(error, texts)));
    return;
  }
  TellSaveFailure(error, texts, beep);
  // The user edited what another workstation has changed since: they see the stored settings
  // before they save again (unless the record itself is gone, and the dialog with it). A save whose
  // commit may come back after a crash keeps the edits, which the user saves again.
  FRefusedAsChanged = dynamic_cast<const EChangedElsewhere *>(&error) != nullptr;
  if (FRefusedAsChanged && !ClosingForGood()) {
    SyncWithDb();
    SetModified(false);
  }
}

TSaveScope &TQuarnellForm::PendingWork()
{
  if (FPending && FPending->Open())
    return *FPending;
  Query->SetConnectOnExecute(true);
  if (!Query->EnsureSession())
    throw ESessionNotConnected();
  TOracleSession *session = GetSession();
  if (!FPendingStatements)
    FPendingStatements = std::make_unique<TPendingStatements>(session);
  // Work the session holds already (written outside a check) keeps its lock until the save: the
  // check then stays open with it.
  const bool ownCheck = !session->InTransaction();
  // The check's scope replays the work kept so far, so the new statements meet it.
  FPending = std::make_unique<TSaveScope>(session, false);
  if (ownCheck) {
    FPendingStatements->Record(true);
    QMetaObject::invokeMethod(
        this, [this] { endPendingCheck(); }, Qt::QueuedConnection);
  }
  return *FPending;
}

void TQuarnellForm::endPendingCheck()
{
  if (!FPending)
    return;
  if (FPendingStatements)
    FPendingStatements->Record(false);
  std::unique_ptr<TSaveScope> check = std::move(FPending);
  try {
    check->Undo();
  } catch (const std::exception &error) {
    // The statements are kept; the save that replays them meets the same failure and tells it.
    qWarning("The check of the pending work could not be rolled back: %s", error.what());
  }
}

bool TQuarnellForm::HasPendingWork() const
{
  return (FPending && FPending->Open()) || (FPendingStatements && FPendingStatements->Kept());
}

bool TQuarnellForm::SaveInScope(TOracleSession *session, const std::function<void(TSaveScope &scope)> &save,
                                const std::function<void(const std::exception &error)> &failed)
{
  const TReadSet::TSaving saving(this, session);
  return ::SaveInScope(session, save, failed);
}

bool TQuarnellForm::SaveInScope(TOracleSession *session, const std::function<void(TSaveScope &scope)> &save,
                                const TDialogErrorTexts &texts, bool beep)
{
  const TReadSet::TSaving saving(this, session);
  return ::SaveInScope(session, save, texts, beep);
}

void TQuarnellForm::CommitPendingWork()
{
  if (FPendingStatements)
    FPendingStatements->Record(false);
  // An open check holds the statements themselves; else a scope of its own replays what a save
  // has not committed yet.
  if (FPending && FPending->Open()) {
    FPending->Commit();
  } else if (FPendingStatements && FPendingStatements->Kept()) {
    const TReadSet::TSaving saving(this, GetSession());
    TSaveScope scope(GetSession());
    scope.Commit();
  }
  FPending.reset();
  FPendingStatements.reset();
}

void TQuarnellForm::DiscardPendingWork()
{
  if (FPendingStatements)
    FPendingStatements->Record(false);
  FPendingStatements.reset();
  if (FPending)
    FPending->Undo();
  FPending.reset();
}

TOracleSession *TQuarnellForm::GetSession() const
{
  return Query->Session();
}

QString TQuarnellForm::SavepointName() const
{
  return QStringLiteral("SAVEPOINT") + QString::number(SavepointCount);
}

bool TQuarnellForm::ExecuteQuery()
{
  Query->SetConnectOnExecute(UseSavepoints);
  if (!UseSavepoints) {
    Query->Execute();
    return true;
  }
  try {
    // The statement is pending work: it runs in the check (after the work kept so far) and, when it
    // succeeds, is kept for the save, so no lock is held while the dialog waits for the user.
    if (Query->EnsureSession()) {
      PendingWork();
      FPendingStatements->MarkSavepoint();
      GetSession()->Savepoint(SavepointName());
    }
    Query->Execute();
    ++SavepointCount;
    return true;
  } catch (const ESessionNotConnected &error) {
    HandleConnectionLost(error);
  } catch (const EOracleError &error) {
    if (error.ErrorCode() == parentKeyNotFound || error.ErrorCode() == childRecordFound)
      HandleConstraintError(error);
    else
      HandleOracleError(error);
  } catch (const Exception &error) {
    HandleOracleError(error);
  } catch (const std::exception &error) {
    HandleOracleError(Exception(QString::fromUtf8(error.what())));
  }
  // The counter stays, so the next statement sets the same savepoint again.
  return false;
}

void TQuarnellForm::HandleConnectionLost(const Exception &)
{
  MessageDlg(StatementTexts.ConnectionLost, mtError, mbOK, 0);
  FConnectionLost = true;
  Query->MarkAtEnd();
  DisableControls();
}

void TQuarnellForm::HandleConstraintError(const EOracleError &error)
{
  if (error.ErrorCode() == parentKeyNotFound)
    MessageDlg(StatementTexts.ParentMissing, mtError, mbOK, 0);
  else if (error.ErrorCode() == childRecordFound)
    MessageDlg(StatementTexts.InUse, mtError, mbOK, 0);
  RollbackToStatementSavepoint();
}

void TQuarnellForm::HandleOracleError(const Exception &error)
{
  // A database error in the shared form, as a failed save tells it; another error by its message.
  MessageDlg(DialogErrorText(error, StatementTexts), mtError, mbOK, 0);
  RollbackToStatementSavepoint();
}

void TQuarnellForm::RollbackToStatementSavepoint()
{
  // A check that could not start (its replay failed, or another workstation held the lock) left
  // no transaction, and so no savepoint, behind.
  if (!GetSession()->InTransaction())
    return;
  GetSession()->RollbackToSavepoint(SavepointName());
  if (FPendingStatements)
    FPendingStatements->RolledBackToSavepoint();
}

void TQuarnellForm::DisableControls()
{
  for (QWidget *control : ui::ChildControls(this)) {
    auto *button = qobject_cast<TButton *>(control);
    if (button && (button->Cancel() || button->ModalResult() == mrCancel))
      continue;
    control->setEnabled(false);
  }
}

void TQuarnellForm::ShowLastModified(TStatusBar *statusBar) const
{
  statusBar->SetSimpleText(AuditLineOf(*Query));
}

void TQuarnellForm::ShowLastModified(TStatusBar *statusBar, const TParameter &row) const
{
  statusBar->SetSimpleText(AuditLineOf(row));
}
