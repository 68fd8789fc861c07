#include "core/ReadSet.h"

#include "platform/oracle/Query.h"
#include "platform/oracle/Session.h"
#include "platform/ui/Forms.h"

#include <QDateTime>
#include <QEvent>
#include <QRegularExpression>
#include <algorithm>
#include <unordered_map>

namespace {

// The open sets by session, in the order they started (innermost last).
std::unordered_map<TOracleSession *, std::vector<TReadSet *>> &openSets()
{
  static std::unordered_map<TOracleSession *, std::vector<TReadSet *>> sets;
  return sets;
}

int notNoted = 0;

// The forms whose save runs, by session (the innermost last).
std::unordered_map<TOracleSession *, std::vector<const TForm *>> &savingForms()
{
  static std::unordered_map<TOracleSession *, std::vector<const TForm *>> forms;
  return forms;
}

// What ends the open sets of a session when it goes.
std::unordered_map<TOracleSession *, QMetaObject::Connection> &goneWatches()
{
  static std::unordered_map<TOracleSession *, QMetaObject::Connection> watches;
  return watches;
}

// The statement and its binds as one text: a read made again with the same binds takes the place
// of the one before.
QString keyOf(const TOracleQuery &query)
{
  QString key = query.SQL().Text();
  for (int v = 0; v < query.VariableCount(); ++v) {
    const QString name = query.VariableName(v);
    const QVariant value = query.GetVariable(name);
    QString text;
    if (value.isNull())
      text = QStringLiteral("null");
    else if (value.typeId() == QMetaType::QDateTime)
      text = value.toDateTime().toString(Qt::ISODateWithMs);
    else if (value.typeId() == QMetaType::QVariantList)
      text = value.toStringList().join(QLatin1Char('\x1e'));
    else
      text = value.toString();
    key += QLatin1Char('\x1f') + name.toUpper() + QLatin1Char('=') + QString::number(query.VariableType(v)) +
           QLatin1Char(':') + text;
  }
  return key;
}

} // namespace

TReadSet::TReadSet(TForm *form) : QObject(form)
{
  if (form)
    form->installEventFilter(this);
}

void TReadSet::Follow(TForm *form)
{
  setParent(form);
  form->installEventFilter(this);
}

bool TReadSet::eventFilter(QObject *watched, QEvent *event)
{
  // A window minimised or covered is still open: only a hide of the program's own ends the set.
  if (watched == parent() && !event->spontaneous()) {
    if (event->type() == QEvent::Hide)
      Stop();
    else if (event->type() == QEvent::Show && FLastSession)
      Start(FLastSession);
  }
  return QObject::eventFilter(watched, event);
}

TReadSet::~TReadSet()
{
  Stop();
}

bool TReadSet::Noted(const QString &sql)
{
  // A value drawn from a sequence or the clock differs at each read; the dictionary and the
  // layer's own tables are no settings.
  static const QRegularExpression notRead(
      QStringLiteral(
          "(?<![A-Z0-9_$#])(NEXTVAL|CURRVAL|SYSDATE|SYSTIMESTAMP|CURRENT_DATE|CURRENT_TIMESTAMP|"
          "LOCALTIMESTAMP|DBMS_RANDOM|ALL_CONSTRAINTS|ALL_CONS_COLUMNS|ALL_TAB_COLUMNS|ALL_IND_COLUMNS|"
          "ALL_TRIGGERS|DBA_CONSTRAINTS|PROPS\\$|V\\$SESSION|V\\$DATABASE|QUARNELL_[A-Z0-9_]*)(?![A-Z0-9_$#]"
          ")"),
      QRegularExpression::CaseInsensitiveOption);
  return !notRead.match(sql).hasMatch();
}

void TReadSet::Start(TOracleSession *session)
{
  if (FSession == session || !session)
    return;
  Stop();
  FSession = session;
  FLastSession = session;
  std::vector<TReadSet *> &sets = openSets()[session];
  sets.push_back(this);
  if (sets.size() > 1)
    return;
  session->SetReadWatch([session](const TOracleQuery &query) { watch(session, query); });
  session->SetCommitWatch([session] { return takenAgain(session); });
  session->SetLogOffWatch([session] { dropSession(session, true); });
  goneWatches()[session] =
      QObject::connect(session, &QObject::destroyed, [session] { dropSession(session, false); });
}

void TReadSet::dropSession(TOracleSession *session, bool alive)
{
  const auto found = openSets().find(session);
  if (found != openSets().end()) {
    for (TReadSet *set : found->second) {
      set->FSession = nullptr;
      if (!alive)
        set->FLastSession = nullptr;
    }
    openSets().erase(found);
  }
  if (const auto gone = goneWatches().find(session); gone != goneWatches().end()) {
    QObject::disconnect(gone->second);
    goneWatches().erase(gone);
  }
  if (!alive) {
    savingForms().erase(session);
    return;
  }
  session->SetReadWatch({});
  session->SetCommitWatch({});
  session->SetLogOffWatch({});
}

void TReadSet::Stop()
{
  if (!FSession)
    return;
  TOracleSession *session = std::exchange(FSession, nullptr);
  const auto found = openSets().find(session);
  if (found == openSets().end())
    return;
  std::erase(found->second, this);
  if (!found->second.empty())
    return;
  dropSession(session, true);
}

TReadSet::TSaving::TSaving(const TForm *form, TOracleSession *session) : FSession(session)
{
  savingForms()[session].push_back(form);
}

TReadSet::TSaving::~TSaving()
{
  const auto found = savingForms().find(FSession);
  if (found == savingForms().end())
    return;
  found->second.pop_back();
  if (found->second.empty())
    savingForms().erase(found);
}

TReadSet::TNotNoted::TNotNoted()
{
  ++notNoted;
}

TReadSet::TNotNoted::~TNotNoted()
{
  --notNoted;
}

void TReadSet::watch(TOracleSession *session, const TOracleQuery &query)
{
  // Inside a transaction a query sees what the session has not committed: the save's own unit, or
  // the check of pending work.
  if (notNoted || session->InTransaction() || !Noted(query.SQL().Text()))
    return;
  const auto found = openSets().find(session);
  if (found == openSets().end() || found->second.empty())
    return;
  const QString key = keyOf(query);
  const QByteArray digest = query.ResultDigest();
  std::shared_ptr<TOracleQuery> copy = query.Copy();
  for (TReadSet *set : found->second)
    set->note(key, copy, digest);
}

void TReadSet::note(const QString &key, const std::shared_ptr<TOracleQuery> &query, const QByteArray &digest)
{
  if (const auto known = FIndex.constFind(key); known != FIndex.constEnd()) {
    FReads[*known].Query = query;
    FReads[*known].Digest = digest;
    return;
  }
  FIndex.insert(key, FReads.size());
  FReads.push_back({key, query, digest});
}

bool TReadSet::sameAsRead()
{
  bool same = true;
  for (TRead &read : FReads) {
    read.Query->Execute();
    QByteArray now = read.Query->ResultDigest();
    read.Query->MarkAtEnd();
    if (now != read.Digest) {
      same = false;
      read.Digest = std::move(now);
    }
  }
  return same;
}

namespace {

// The set of the dialog that saves on the session: the innermost shown modally (a window beside it
// saves for it), else the innermost shown, else the innermost open; null when none is open.
TReadSet *savingSet(TOracleSession *session, const std::vector<TReadSet *> *sets)
{
  if (!sets || sets->empty())
    return nullptr;
  const auto formOf = [](const TReadSet *set) { return qobject_cast<const TForm *>(set->parent()); };
  // A save that names its dialog compares that dialog's reads (a sub-dialog's reads are noted for
  // the dialogs below it too), or those of the nearest dialog below it that notes any.
  if (const auto saving = savingForms().find(session); saving != savingForms().end() && !saving->second.empty()) {
    for (const QWidget *widget = saving->second.back(); widget;
         widget = widget->parentWidget() ? widget->parentWidget()->window() : nullptr) {
      const auto own =
          std::find_if(sets->rbegin(), sets->rend(), [&](const TReadSet *set) { return set->parent() == widget; });
      if (own != sets->rend())
        return *own;
    }
    return nullptr;
  }
  const auto modal = std::find_if(sets->rbegin(), sets->rend(), [&](const TReadSet *set) {
    const TForm *form = formOf(set);
    return form && form->IsModal() && form->isVisible();
  });
  if (modal != sets->rend())
    return *modal;
  const auto shown = std::find_if(sets->rbegin(), sets->rend(), [&](const TReadSet *set) {
    const TForm *form = formOf(set);
    return form && form->isVisible();
  });
  return shown != sets->rend() ? *shown : sets->back();
}

const std::vector<TReadSet *> *setsOf(TOracleSession *session)
{
  const auto found = openSets().find(session);
  return found == openSets().end() ? nullptr : &found->second;
}

} // namespace

bool TReadSet::Reading(TOracleSession *session)
{
  const TReadSet *saving = savingSet(session, setsOf(session));
  return saving && !saving->FReads.empty();
}

void TReadSet::LogOnAgainIfLost(TOracleSession *session)
{
  const std::vector<TReadSet *> *sets = setsOf(session);
  if (!sets || sets->empty()) {
    session->CheckConnection(true);
    return;
  }
  // The log-off of a lost connection ends the open sets: those of the dialogs still open go on.
  std::vector<QPointer<TReadSet>> open(sets->begin(), sets->end());
  if (session->CheckConnection(true) == ccReconnected)
    for (const QPointer<TReadSet> &set : open)
      if (set)
        set->Start(session);
}

bool TReadSet::CheckInUnit(TOracleSession *session)
{
  TReadSet *saving = savingSet(session, setsOf(session));
  if (!saving || saving->FReads.empty())
    return true;
  const TOracleSession::TUncounted uncounted(*session);
  return saving->sameAsRead();
}

std::function<void()> TReadSet::takenAgain(TOracleSession *session)
{
  const auto found = openSets().find(session);
  if (found == openSets().end())
    return {};
  // One run of each read, however many open sets noted it.
  const TOracleSession::TUncounted uncounted(*session);
  QHash<QString, QByteArray> now;
  for (const TReadSet *set : found->second)
    for (const TRead &read : set->FReads)
      if (!now.contains(read.Key)) {
        // A read that cannot be made now fails no commit: it counts as unread, so that the
        // dialog's next save, which reads it again, is refused or fails with it.
        QByteArray digest;
        try {
          read.Query->Execute();
          digest = read.Query->ResultDigest();
        } catch (const std::exception &) {
          if (!session->Connected())
            throw;
        }
        read.Query->MarkAtEnd();
        now.insert(read.Key, digest);
      }
  if (now.isEmpty())
    return {};
  return [session, now = std::move(now)] {
    const auto open = openSets().find(session);
    if (open == openSets().end())
      return;
    for (TReadSet *set : open->second)
      for (TRead &read : set->FReads)
        if (const auto taken = now.constFind(read.Key); taken != now.constEnd())
          read.Digest = *taken;
  };
}
