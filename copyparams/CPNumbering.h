// How the two databases of a copy run numbered the records of each table whose ids a database
// hands out itself (from a sequence of its own, or, for records other rows name, as the highest id
// plus one or by another program of the library system), decided once per run from all rows of
// both databases before the copy writes or maps a row of the table, and the columns and jobs that
// name records.
//
// Alike: the records both databases hold by their identity (a code or name, with the institution
// or location it belongs to) hold the same ids in more cases than not; a row of the same id is the
// same record, renamed or not, and the report names the ids whose records differ in identity.
// Apart: more of them hold other ids; every source record goes to the target's record of its
// identity, or takes a new id of the target's (its sequence's, else above its highest), and every
// column that names a record of the table is mapped so. Undecided (no record shared, or a tie): a
// row of the same id is the same record, and the report names the ids whose records differ.
#pragma once

#include "platform/oracle/Query.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <map>
#include <memory>
#include <vector>

class TCPCopyContext;
class TOracleSession;

// A key value as text that equal keys share: a number whatever type holds it, a date to the
// millisecond, text as it is.
QString CopyKeyText(const QVariant &value);

// A column that names a record of another table (or of its own): by a foreign key of one column,
// or without a key, which the copy then checks itself.
struct TCPReference {
  QString Table;
  QString Column;
  QString ParentTable;
  QString ParentColumn;
  // What the column holds for "none" (NULL, or 0 or -1 where the column keeps a number for it).
  QString None = QStringLiteral("NULL");
  bool Keyed = false;
  // The row goes with the record it names (a pattern's timetable): it keeps no record from a prune.
  bool Owned = false;
};

class TCPNumbering {
public:
  enum class TKind { Alike, Apart, Undecided };

  struct TTable {
    QString Table;
    QString KeyColumn;
    QString Sequence;
    QStringList Identity;
    TKind Kind = TKind::Undecided;
    // Apart: the target's id of a source record and the source's id of a target record, for the
    // records matched by identity and those that took a new id.
    QHash<QString, QVariant> ToTarget;
    QHash<QString, QVariant> ToSource;
    // The identity of each source record that the target lacks, by the source's id.
    QHash<QString, QList<QVariant>> Unmatched;
    QSet<QString> TargetIds;
    QString SourceName(const QVariant &id) const { return FSourceNames.value(CopyKeyText(id)); }

  private:
    friend class TCPNumbering;
    QHash<QString, QString> FSourceNames;
  };

  explicit TCPNumbering(TCPCopyContext &context) : FContext(context) {}
  TCPNumbering(const TCPNumbering &) = delete;
  TCPNumbering &operator=(const TCPNumbering &) = delete;

  // The columns that tell a record of the table from another in every database (its code or name,
  // with the institution or location it belongs to); empty for a table the copy matches by id.
  static QStringList Identity(const QString &tableName);

  // The columns that name a record without a key, which the copy maps and checks itself.
  static const std::vector<TCPReference> &UnkeyedReferences();

  // Forgets every decision: a run starts afresh.
  void Clear();

  // The decision for the table, made on its first call of the run, and told in the report; null
  // for a table whose ids are typed (no sequence of its own draws them and no row names them, or
  // its key is not one number), or which the copy matches otherwise (staff users by name, system
  // parameters by parameter and institution).
  const TTable *Decide(const QString &tableName, TOracleSession &source, TOracleSession &target);

  // The target's id of the source's record of that id in an Apart table: its match, else a new
  // id of the target's sequence (drawn once).
  QVariant TargetId(const TTable &table, const QVariant &sourceId, TOracleSession &target);

  // The target's id of the source's record of the table by that id: as TargetId where the table is
  // numbered apart, else the same id.
  QVariant Map(const QString &tableName, const QVariant &sourceId, TOracleSession &source,
               TOracleSession &target);

  // The columns of the target's table that name a record, keyed or not.
  std::vector<TCPReference> ReferencesOf(const QString &tableName, TOracleSession &target);
  // What names the target's record of the table by that id (of its key column): a row without a key that
  // names it (where no key would refuse its delete) or a scheduled job; empty when nothing does.
  QString NamedBy(const QString &tableName, const QString &keyColumn, const QVariant &id,
                  TOracleSession &target);
  // For a job row (COMMAND, COMMAND_ARGUMENTS) of the schedule: the record it names that the target
  // does not hold, described; empty when it names none or the target holds it.
  QString MissingJobRecord(const QString &command, const QString &arguments, TOracleSession &target);

  // Whether the target holds the record of the table by the value of the column.
  bool Holds(const QString &tableName, const QString &column, const QVariant &value, TOracleSession &target);

private:
  void loadReferences(TOracleSession &target);
  std::unique_ptr<TTable> decide(const QString &tableName, TOracleSession &source, TOracleSession &target);
  // The identity of each row of the table in one database, by the row's id; values naming a record
  // of an Apart table read as the target's id of it.
  QHash<QString, QList<QVariant>> readIdentities(const TTable &table, const QString &queryTable,
                                                 TOracleSession &session, bool source,
                                                 TOracleSession &sourceSession, TOracleSession &target,
                                                 QHash<QString, QVariant> *ids);

  TCPCopyContext &FContext;
  std::map<QString, std::unique_ptr<TTable>> FTables;
  QSet<QString> FDeciding;
  bool FReferencesRead = false;
  std::vector<TCPReference> FReferences;
};
