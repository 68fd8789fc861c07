// What a dialog read of the rows its save writes back, so that the save does not overwrite unseen
// what another workstation stored after the dialog read it. The dialog names the selects of the
// rows it writes back, reads them when it loads, and saves through Write: the rows stored now are
// compared with those read (in any order, every column), and any row changed, added or gone stops
// the save before it writes (EChangedElsewhere). What the save wrote counts as read once the save
// is committed, so the dialog's own save is no change elsewhere.
#pragma once

#include "core/QueryHelpers.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <vector>

class TOracleSession;
class TSaveScope;

class TRowsRead : public QObject {
  Q_OBJECT

public:
  // The rows of one select: their columns as the select names them, each row's values in that order.
  struct TRows {
    QStringList Columns;
    std::vector<QVariantList> Rows;
  };
  // A select whose rows the save writes back; `table` is the table its rows are of.
  struct TSelect {
    QString Table;
    QString Sql;
    std::vector<TBind> Binds = {};
  };
  // The rows among those read that a save writes: for each column, the values a row holds one of
  // (the targets an apply writes, read with the others it offered). None: every row.
  using TWithin = std::vector<std::pair<QString, QVariantList>>;

  // Owned by the dialog, which finds it among its children.
  explicit TRowsRead(QObject *owner);

  // The selects, one per table whose rows the save writes back; set before the rows are read.
  void SetSelects(std::vector<TSelect> selects);
  // Reads the rows of every select on the session, when the dialog shows what is stored; rows
  // forgotten before count again.
  void Read(TOracleSession *session);
  // Selects of rows the dialog reads after the others (a page loaded when it is first shown, or
  // loaded again): each takes the place of the select of its table, else is added. Once the other
  // selects were read, the rows of these are read now on the session and those of the others stay
  // as read; before, Read reads them with the others.
  void ReadSelects(TOracleSession *session, std::vector<TSelect> selects);
  // For a delete the dialog commits at once, in its unit and before it runs: whether the rows of
  // every select whose column holds the value are stored as they were read (rows deleted since
  // aside). The write lock is taken first, so that no other workstation stores in between; a row
  // changed or added since refuses the delete (EChangedElsewhere), so that it is not deleted unseen.
  bool StoredAsRead(TOracleSession *session, const QString &column, const QVariant &value) const;
  // Rows another workstation changed since they were read, shown again as stored while the dialog
  // keeps its other edits (a delete of them refused): the rows of every select whose column holds
  // the value count as read as they are stored now; the other rows stay as read.
  void ReadAgain(TOracleSession *session, const QString &column, const QVariant &value);
  // Rows this dialog deleted itself and committed (their delete compared with StoredAsRead): the
  // rows of every select whose column holds the value count neither as read nor as stored, until
  // the rows are read again or a save is committed.
  void Forget(const QString &column, const QVariant &value);
  // Rows whose delete on the session is pending until the save: the save's comparison, which
  // follows the delete, passes them over as Forget does. Whenever the session's pending work is
  // replayed they are compared first, while they are still stored, and a row changed or added
  // elsewhere since they were read stops the replay (EChangedElsewhere). Until the save they count
  // as read.
  void ForgetPending(TOracleSession *session, const QString &column, const QVariant &value);
  // The save of what was read: inside the scope and before `write` runs, the rows stored now on the
  // scope's session are compared with those read; a difference raises EChangedElsewhere and
  // nothing is written. After `write` the rows are read again, and count as read once the scope
  // commits.
  void Write(TSaveScope &scope, const std::function<void()> &write);
  // The same for the rows within `within` only: the others may change elsewhere meanwhile and stay
  // as read after the save.
  void Write(TSaveScope &scope, const std::function<void()> &write, const TWithin &within);
  // Whether the rows stored now on the session (those within `within`) differ from those read (the
  // rows of a pending delete among them, as no save deleted them): for a dialog whose failed save
  // closes it, to stay open and show what is stored when another workstation was the cause.
  bool ChangedSinceRead(TOracleSession *session, const TWithin &within = {}) const;

  const std::vector<TSelect> &Selects() const { return FSelects; }
  // The rows read by each select, in the order of the selects.
  const std::vector<TRows> &Rows() const { return FRead; }

private:
  using TKey = std::pair<QString, QVariant>; // a column and its value
  using TCompared = std::function<bool(const TRows &rows, const QVariantList &row)>;

  static TRows storedBy(TOracleSession *session, const TSelect &select);
  std::vector<TRows> stored(TOracleSession *session) const;
  static bool holds(const std::vector<TKey> &keys, const TRows &rows, const QVariantList &row);
  static bool isWithin(const TRows &rows, const QVariantList &row, const TWithin &within);
  // Whether the rows compared are stored as read, in any order; for a delete of them (`deleting`),
  // whether none was changed or added since, rows gone since being no difference.
  static bool sameRows(const TRows &read, const TRows &stored, const TCompared &compared, bool deleting);
  // Whether the rows compared of every select are stored as read (sameRows).
  bool storedAsRead(TOracleSession *session, const TCompared &compared, bool deleting) const;

  std::vector<TSelect> FSelects;
  std::vector<TRows> FRead;
  std::vector<TKey> FForgotten;
  std::vector<TKey> FPendingDeletes;
};
