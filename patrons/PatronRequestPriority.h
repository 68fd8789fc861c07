// The request order of patron types within an institution: each patron type's request queue
// priority number (INSTITUTION_PATRON_TYPE; no row is priority 0), and the institution's list of
// other institutions' patron types it serves first (PATRON_TYPE_PRIORITY) with its default patron
// type (INSTITUTION.DEFAULT_PATRON_TYPE). The writes run in the caller's save scope.
#pragma once

#include <QSet>
#include <QString>
#include <vector>

class TOracleSession;

class TPatronRequestPriority {
public:
  TPatronRequestPriority() = default;
  // Loads the institution's row of the patron type; without one priority 0, no timestamp, user 0.
  TPatronRequestPriority(TOracleSession *session, int institutionId, const QString &patronTypeId);

  // Writes the priority, the user and the time (a new row when there is none); a priority read
  // empty and left at 0 is written empty.
  void Save(TOracleSession *session, int modifiedBy) const;
  // Replaces the institution's priority list by the patron types in list order, from 0.
  static void SavePriorityList(TOracleSession *session, int institutionId,
                               const std::vector<TPatronRequestPriority> &list);

  int InstitutionId = 0;
  QString PatronTypeId;
  qint64 RequestQueuePriority = 0; // a NUMBER(10)
  // The columns of the row read that were NULL.
  QSet<QString> EmptyColumns;
  QString Timestamp;
  int ModifiedBy = 0;
  // Filled by the priority list: the patron type's name and its institution's name.
  QString Name;
  QString InstitutionName;
};

// A patron type offered as an institution's default.
class TPatronDefaultTypes {
public:
  TPatronDefaultTypes(QString name, QString patronTypeId)
      : PatronTypeId(std::move(patronTypeId)), Name(std::move(name))
  {}

  // The institution's default patron type; an empty code stores none (NULL).
  static void SaveDefault(TOracleSession *session, int institutionId, const QString &patronTypeId);

  QString PatronTypeId;
  QString Name;
};
