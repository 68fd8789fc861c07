#include "core/SaveScope.h"

#include "core/NumberScale.h"
#include "core/PendingChecks.h"
#include "core/QueryHelpers.h"
#include "core/ReadSet.h"
#include "core/SafeOracleQuery.h"
#include "core/SaveFieldError.h"
#include "platform/oracle/DiskErrors.h"
#include "platform/oracle/OracleError.h"
#include "platform/oracle/Query.h"
#include "platform/oracle/Session.h"
#include "platform/rtl/Beep.h"
#include "platform/ui/Binder.h"

#include <QRegularExpression>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// What every dialog tells of a failure that is none of its own making, whatever its texts.
const QString busyText =
    QStringLiteral("The database was not updated: another workstation is saving. Please try again.");
const QString diskFullText = QStringLiteral(
    "The database was not updated: the database could not be written: the disk is full. Please try again.");
const QString diskFailingText = QStringLiteral("The database was not updated: the database could not be "
                                               "written: the disk is failing. Please try again.");
// A commit whose log could not be put on the disk: a crash before the disk answers again may bring
// it back, or not. The dialog keeps the user's edits, so that they can be saved again.
const QString mayBeStoredText =
    QStringLiteral("The database could not be written: the disk is failing. The save may have been stored; "
                   "your changes are kept here, so that you can save them again.");

// Nested scopes (a save that calls another save) each get a savepoint of their own.
int scopeDepth = 0;

// By session, in the order they were added (a dialog opened over another keeps its own).
std::unordered_map<const TOracleSession *, std::vector<IPendingReplay *>> &pendingReplays()
{
  static std::unordered_map<const TOracleSession *, std::vector<IPendingReplay *>> replays;
  return replays;
}

// By session and owner: what the owners compare before the pending work is replayed.
std::unordered_map<const TOracleSession *, std::map<const QObject *, std::function<void()>>> &pendingChecks()
{
  static std::unordered_map<const TOracleSession *, std::map<const QObject *, std::function<void()>>> checks;
  return checks;
}

} // namespace

bool IsConnectionLost(const std::exception &error)
{
  if (dynamic_cast<const ESessionNotConnected *>(&error) || dynamic_cast<const ENotLoggedOn *>(&error))
    return true;
  return OracleErrorCode(error) == OracleCode::ConnectionLost;
}

int OracleErrorCode(const std::exception &error)
{
  const auto *oracleError = dynamic_cast<const EOracleError *>(&error);
  return oracleError ? oracleError->ErrorCode() : 0;
}

EChangedElsewhere::EChangedElsewhere() : Exception(Text) {}

ESaveFieldError::ESaveFieldError(const EOracleError &error, const QString &where, const QString &fault)
    : EOracleError(error.ErrorCode(), error.Message(), error.ErrorPosition()), FWhere(where), FFault(fault)
{}

std::optional<ESaveFieldError> LocateMissingParent(TOracleSession *session, const std::exception &error)
{
  const auto *oracleError = dynamic_cast<const EOracleError *>(&error);
  if (!oracleError || oracleError->ErrorCode() != OracleCode::ParentKeyNotFound ||
      dynamic_cast<const ESaveFieldError *>(&error) || !session->Connected())
    return std::nullopt;
  // "integrity constraint (DBADMIN.FK2_LOCATION_VALUES) violated - parent key not found"
  static const QRegularExpression named(QStringLiteral("\\(([A-Z0-9_$#]+)\\.([A-Z0-9_$#]+)\\)"));
  const QRegularExpressionMatch match = named.match(oracleError->Message());
  if (!match.hasMatch())
    return std::nullopt;
  try {
    TOracleQuery query;
    query.SetSession(session);
    const auto columnsOf = [&](const QString &owner, const QString &constraint, QString &table) {
      SetStatement(query,
                   QStringLiteral("select TABLE_NAME, COLUMN_NAME from ALL_CONS_COLUMNS where OWNER = :Owner "
                                  "and CONSTRAINT_NAME = :Name order by POSITION"),
                   {{"Owner", owner}, {"Name", constraint}});
      QStringList columns;
      for (query.Execute(); !query.Eof(); query.Next()) {
        table = query.FieldAsString(QStringLiteral("TABLE_NAME"));
        columns << query.FieldAsString(QStringLiteral("COLUMN_NAME"));
      }
      return columns;
    };
    SetStatement(query,
                 QStringLiteral("select R_OWNER, R_CONSTRAINT_NAME from ALL_CONSTRAINTS where OWNER = :Owner and "
                                "CONSTRAINT_NAME = :Name and CONSTRAINT_TYPE = 'R'"),
                 {{"Owner", match.captured(1)}, {"Name", match.captured(2)}});
    query.Execute();
    if (query.Eof())
      return std::nullopt;
    const QString parentOwner = query.FieldAsString(QStringLiteral("R_OWNER"));
    const QString parentKey = query.FieldAsString(QStringLiteral("R_CONSTRAINT_NAME"));
    QString childTable;
    QString parentTable;
    const QStringList childColumns = columnsOf(match.captured(1), match.captured(2), childTable);
    const QStringList parentColumns = columnsOf(parentOwner, parentKey, parentTable);
    if (childColumns.size() != 1 || parentColumns.size() != 1)
      return std::nullopt;
    // The names come from the dictionary, not from anything typed.
    const QString child = match.captured(1) + QLatin1Char('.') + childTable;
    const QString parent = parentOwner + QLatin1Char('.') + parentTable;
    SetStatement(query, QStringLiteral("select distinct c.%1 as ID from %2 c where c.%1 is not null and not "
                                       "exists (select 1 from %3 p where p.%4 = c.%1) order by 1")
                            .arg(childColumns[0], child, parent, parentColumns[0]));
    QStringList ids;
    for (query.Execute(); !query.Eof(); query.Next())
      ids << query.FieldAsString(QStringLiteral("ID"));
    if (ids.isEmpty())
      return std::nullopt;
    return ESaveFieldError(*oracleError, childColumns[0],
                           (ids.size() == 1 ? QStringLiteral("no row of %1 has the id %2.")
                                            : QStringLiteral("no row of %1 has the ids %2."))
                               .arg(parentTable, ids.join(QStringLiteral(", "))));
  } catch (const std::exception &) {
    // What cannot be read is not named; the failure is told without it.
    return std::nullopt;
  }
}

QString FieldOfError(const std::exception &error)
{
  constexpr int cannotUpdateToNull = 1407;
  const int code = OracleErrorCode(error);
  if (code != OracleCode::CannotInsertNull && code != cannotUpdateToNull && code != OracleCode::ValueTooLarge)
    return {};
  // The column is the last name of the quoted "OWNER"."TABLE"."COLUMN".
  static const QRegularExpression quoted(QStringLiteral("\"([^\"]+)\""));
  QString column;
  for (const QRegularExpressionMatch &match :
       quoted.globalMatch(static_cast<const EOracleError &>(error).Message()))
    column = match.captured(1);
  return column;
}

QString FieldFault(const std::exception &error)
{
  const auto *located = dynamic_cast<const ESaveFieldError *>(&error);
  const QString where = located ? located->Where() : FieldOfError(error);
  if (where.isEmpty())
    return {};
  if (located && !located->Fault().isEmpty())
    return where + QStringLiteral(": ") + located->Fault();
  return where + (OracleErrorCode(error) == OracleCode::ValueTooLarge
                      ? QStringLiteral(": the value is too long.")
                      : QStringLiteral(": a value is required."));
}

QString DialogErrorText(const std::exception &error, const TDialogErrorTexts &texts)
{
  if (const auto *changed = dynamic_cast<const EChangedElsewhere *>(&error))
    return changed->Message();
  if (const auto *refused = dynamic_cast<const ESaveRefused *>(&error))
    return refused->Message();
  // An amount refused as typed is told for its field whatever the dialog's texts.
  if (const auto *decimals = dynamic_cast<const EAmountDecimals *>(&error))
    return TooManyDecimalsText(decimals->Field(), decimals->Decimals());
  if (!texts.ConnectionLost.isEmpty() && IsConnectionLost(error))
    return texts.ConnectionLost;
  QString text;
  const int code = OracleErrorCode(error);
  switch (code) {
  case OracleCode::ResourceBusy:
    return busyText;
  case oracle::DiskFullCode:
    return diskFullText;
  case oracle::DiskFailingCode:
    return diskFailingText;
  case oracle::CommitMayBeStoredCode:
    return mayBeStoredText;
  default:
    break;
  }
  switch (code) {
  case OracleCode::UniqueViolated:
    text = texts.Duplicate;
    break;
  case OracleCode::CannotInsertNull:
    text = texts.Required;
    break;
  case OracleCode::ParentKeyNotFound:
    text = texts.ParentMissing;
    break;
  case OracleCode::ChildRecordFound:
    text = texts.InUse;
    break;
  case OracleCode::ValueTooLarge:
    text = texts.TooLong;
    break;
  default:
    break;
  }
  // A parent row found missing is named after the dialog's own text for it too.
  if (const auto *located = dynamic_cast<const ESaveFieldError *>(&error);
      !text.isEmpty() && located && !located->Fault().isEmpty())
    return text + QStringLiteral("\n\n") + FieldFault(error);
  // Any other error of the database is told in the one form every dialog shares: the dialog's text
  // of a failed save (the shared one where it has none), then what is wrong where the error names
  // it; the database's own message is no text for the user.
  const bool oracleError = dynamic_cast<const EOracleError *>(&error) != nullptr;
  if (text.isEmpty() && (oracleError || !texts.Other.isEmpty())) {
    text = texts.Other.isEmpty() ? TDialogErrorTexts::Shared : texts.Other;
    if (const QString fault = FieldFault(error); !fault.isEmpty())
      text += QStringLiteral("\n\n") + fault;
  }
  if (text.isEmpty()) {
    if (const auto *exception = dynamic_cast<const Exception *>(&error))
      text = exception->Message();
    else
      text = QString::fromUtf8(error.what());
  }
  return text;
}

void AddPendingReplay(TOracleSession *session, IPendingReplay *replay)
{
  pendingReplays()[session].push_back(replay);
}

void RemovePendingReplay(TOracleSession *session, IPendingReplay *replay)
{
  const auto found = pendingReplays().find(session);
  if (found == pendingReplays().end())
    return;
  std::erase(found->second, replay);
  if (found->second.empty()) {
    pendingReplays().erase(found);
    pendingChecks().erase(session);
  }
}

void SetPendingCheck(TOracleSession *session, const QObject *owner, std::function<void()> check)
{
  pendingChecks()[session][owner] = std::move(check);
}

TSaveScope::TSaveScope(TOracleSession *session, bool comparesReads)
    : FSession(session), FOwnsTransaction(!session->InTransaction()),
      FSavepoint(QStringLiteral("SAVE_SCOPE_") + QString::number(scopeDepth + 1))
{
  if (!FOwnsTransaction)
    FSession->Savepoint(FSavepoint);
  ++scopeDepth;
  if (FOwnsTransaction && comparesReads) {
    try {
      // What the dialog read, compared under the write lock before the pending work is replayed.
      if (TReadSet::Reading(session))
        TReadSet::LogOnAgainIfLost(session);
      if (TReadSet::Reading(session)) {
        FSession->Savepoint(FSavepoint);
        if (!TReadSet::CheckInUnit(session))
          throw EChangedElsewhere();
      }
    } catch (...) {
      Undo();
      --scopeDepth;
      throw;
    }
  }
  const auto pending = pendingReplays().find(session);
  if (!FOwnsTransaction || pending == pendingReplays().end())
    return;
  try {
    // The checks see the rows before the pending statements change them; the write lock first,
    // so that no other workstation stores in between.
    if (const auto checks = pendingChecks().find(session); checks != pendingChecks().end()) {
      FSession->Savepoint(FSavepoint);
      for (const auto &check : std::map(checks->second))
        check.second();
    }
    FReplayed = pending->second;
    for (IPendingReplay *replay : FReplayed)
      replay->Replay();
  } catch (...) {
    FReplayed.clear();
    Undo();
    --scopeDepth;
    throw;
  }
}

TSaveScope::~TSaveScope()
{
  try {
    Undo();
  } catch (...) {
    // A destructor cannot report it; the base form's rollback and the log-off remain.
  }
  --scopeDepth;
}

void TSaveScope::Commit()
{
  if (FDone)
    return;
  FSession->Commit();
  FDone = true;
  if (!FReplayed.empty())
    pendingChecks().erase(FSession);
  for (IPendingReplay *replay : std::exchange(FReplayed, {}))
    replay->Committed();
  for (const std::function<void()> &committed : std::exchange(FAfterCommit, {}))
    committed();
}

void TSaveScope::AfterCommit(std::function<void()> committed)
{
  if (!FDone)
    FAfterCommit.push_back(std::move(committed));
}

void TSaveScope::Undo()
{
  if (FDone)
    return;
  FDone = true;
  FAfterCommit.clear();
  if (!FSession->Connected())
    return;
  try {
    if (FOwnsTransaction)
      FSession->Rollback();
    else
      FSession->RollbackToSavepoint(FSavepoint);
  } catch (const std::exception &error) {
    if (!IsConnectionLost(error))
      throw;
  }
}

void CommitInScope(TOracleSession *session, const std::function<void(TSaveScope &scope)> &save)
{
  TSafeOracleQuery check;
  check.SetSession(session);
  if (!check.EnsureSession())
    throw ESessionNotConnected();
  TSaveScope scope(session);
  save(scope);
  if (scope.Open())
    scope.Commit();
}

bool SaveInScope(TOracleSession *session, const std::function<void(TSaveScope &scope)> &save,
                 const std::function<void(const std::exception &error)> &failed)
{
  try {
    CommitInScope(session, save);
    return true;
  } catch (const std::exception &error) {
    // The save's own work was undone with its scope when it was left. A parent row that is not
    // there is named where the rows stored show it.
    if (const std::optional<ESaveFieldError> located = LocateMissingParent(session, error))
      failed(*located);
    else
      failed(error);
  }
  return false;
}

bool SaveInScope(TOracleSession *session, const std::function<void(TSaveScope &scope)> &save,
                 const TDialogErrorTexts &texts, bool beep)
{
  return SaveInScope(session, save,
                     [&](const std::exception &error) { TellSaveFailure(error, texts, beep); });
}

namespace {
bool (*changedElsewhereTeller)() = nullptr;
} // namespace

void SetChangedElsewhereTeller(bool (*teller)())
{
  changedElsewhereTeller = teller;
}

void TellSaveFailure(const std::exception &error, const TDialogErrorTexts &texts, bool beep)
{
  if (dynamic_cast<const EChangedElsewhere *>(&error) && changedElsewhereTeller && changedElsewhereTeller())
    return;
  const QString text = DialogErrorText(error, texts);
  if (beep)
    Beep();
  MessageDlg(text, texts.Kind, mbOK, 0);
}
