// What a dialog read while it is open, so that its save does not act on what another workstation
// changed since: every query the dialog runs on its session (its own reads, the lists it offers,
// the catalogues, the checks made when a box was ticked, a parameter it only reads) is noted with
// its binds and a digest of its rows. The save's unit, under the write lock and before it writes,
// runs each again; any difference refuses the save (EChangedElsewhere), and the dialog reads what
// is stored. Once a save on the session is committed, every read is noted again as it then stands:
// what the dialog's own save wrote counts as read.
//
// Not noted: a query run inside a transaction (the save's own unit after it took the write lock,
// the check of pending work: it sees what the session itself has not committed), a read of a
// sequence or of the clock, the data dictionary (the schema does not change while the program
// runs), and the rows a TRowsRead compares itself, as narrowly as its save needs them. A dialog opened over
// another one (a modal sub-dialog, a window beside it) notes its reads for itself and for every dialog open
// below it on the session, which may save what it chose; a save checks the reads of the innermost modal
// dialog, else of the innermost dialog open, unless the save names its dialog (TSaving): then that
// dialog's reads are compared, or those of the nearest dialog below it that notes reads.
//
// A set notes reads while its dialog is open: it stops when the dialog closes or hides, when it is
// destroyed, and when the session logs off or goes (a dialog left open over that reads nothing the
// new log-on's save would rely on).
#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class TForm;
class TOracleQuery;
class TOracleSession;

class TReadSet : public QObject {
  Q_OBJECT

public:
  // A query as it was read: the statement with its binds, and the digest of its rows.
  struct TRead {
    QString Key; // the text and the binds
    std::shared_ptr<TOracleQuery> Query;
    QByteArray Digest;
  };

  // Owned by the form whose reads it notes (a dialog not of the blocks gets it once it is made,
  // through Follow).
  explicit TReadSet(TForm *form);
  // Belongs to the form from now on: ends with it, stops as it closes or hides, notes again on
  // the session as it is shown again.
  void Follow(TForm *form);
  ~TReadSet() override;

  // Notes the reads made on the session from now on (again after Stop; what was noted stays).
  void Start(TOracleSession *session);
  // Notes no more reads; those noted are no longer compared.
  void Stop();
  bool Started() const { return FSession != nullptr; }

  const std::vector<TRead> &Reads() const { return FReads; }

  // For the save's unit on the session, with the write lock held: runs every read of the dialog
  // that saves again and answers false when any yields other rows than it did (the unit then
  // raises EChangedElsewhere). The reads then count as read as they are stored now, so that the
  // dialog, once it has shown what is stored, can save.
  static bool CheckInUnit(TOracleSession *session);
  // Whether a dialog open on the session has noted reads that its save compares.
  static bool Reading(TOracleSession *session);
  // The session's CheckConnection, allowing a new log-on: a connection lost since the reads is
  // logged on to again (by a dialog's statement, or by a save before it starts), and the open
  // sets go on noting on it with what they read, the same database that their dialogs still show;
  // a save then compares them. (A log-off of the program's own ends them.)
  static void LogOnAgainIfLost(TOracleSession *session);
  // Whether a read of this text is noted at all (a sequence, the clock and the dictionary are not).
  static bool Noted(const QString &sql);

  // While one lives, a save on the form's session is the form's: the reads compared are those of
  // the form (or of the nearest form below it that notes reads), whatever else is open.
  class TSaving {
  public:
    TSaving(const TForm *form, TOracleSession *session);
    ~TSaving();
    TSaving(const TSaving &) = delete;
    TSaving &operator=(const TSaving &) = delete;

  private:
    TOracleSession *FSession;
  };

  // Reads made while one lives are no dialog's (the main window's tree, reading what it shows).
  class TNotNoted {
  public:
    TNotNoted();
    ~TNotNoted();
    TNotNoted(const TNotNoted &) = delete;
    TNotNoted &operator=(const TNotNoted &) = delete;
  };

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  // Every set open on the session stops (it logs off or goes); `alive` whether the session's
  // watches are still to be cleared.
  static void dropSession(TOracleSession *session, bool alive);
  // The reads of the session's open sets noted by the session's watch.
  static void watch(TOracleSession *session, const TOracleQuery &query);
  // Before a commit on the session: every open set's reads run again; once committed, they count
  // as read so.
  static std::function<void()> takenAgain(TOracleSession *session);
  void note(const QString &key, const std::shared_ptr<TOracleQuery> &query, const QByteArray &digest);
  // Whether each read yields the rows it yielded when read; each then counts as read as it is now.
  bool sameAsRead();

  TOracleSession *FSession = nullptr;
  QPointer<TOracleSession> FLastSession; // noted on again as the form is shown again
  std::vector<TRead> FReads;
  QHash<QString, size_t> FIndex; // by key
};
