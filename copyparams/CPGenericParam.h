// Copying the rows of one table from the source database of a parameter copy to its target by
// the table's primary key: every source row replaces the target row of its key or is inserted,
// then every target row whose key the source lacks is deleted. A table without a primary key has
// its target rows replaced by the source's, which ends the same. Rows the target refuses to take
// or to give up are reported and skipped; nothing is committed. The base of the family copiers.
#pragma once

#include "copyparams/CPCopyContext.h"
#include "platform/oracle/Query.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <memory>

class EOracleError;

// A constraint named in an Oracle error, or three empty texts.
struct TConstraint {
  QString ConstraintName;
  QString TableName;
  QString ParentTableName;
};

class TCPGenericParam {
public:
  TCPGenericParam(TCPCopyContext &form, const QString &name, const QString &tableName);
  virtual ~TCPGenericParam();
  TCPGenericParam(const TCPGenericParam &) = delete;
  TCPGenericParam &operator=(const TCPGenericParam &) = delete;

  // Copies TableName, by its primary key or, when the dictionary gives none, whole.
  virtual void Copy(TOracleSession &sourceSession, TOracleSession &targetSession);
  // Deletes the target row on which the query stands; a refusal is reported.
  virtual void DeleteTargetRow(const QString &tableName, TOracleQuery &targetQuery);
  virtual void ReportDeleteFailure(TOracleQuery &query, const EOracleError &e);
  // The report's line of a delete the target refused.
  QString DeleteFailureText(TOracleQuery &query, const EOracleError &e);
  virtual void ReportInsertFailure(TOracleQuery &query, const EOracleError &e);

  // Writes every source row into the target by its key; true when the target held no row before.
  bool UpsertTable(const QString &tableName, TOracleQuery &sourceQuery, TOracleQuery &targetQuery);
  void PruneTable(const QString &tableName, TOracleQuery &sourceQuery, TOracleQuery &targetQuery);
  // Replaces every target row of the table by the source's rows, for tables whose rows have no key
  // to match them by; user columns are mapped as by UpsertTable.
  void ReplaceTable(const QString &tableName, TOracleQuery &sourceQuery, TOracleQuery &targetQuery);

  // " where K1= :K1 and K2= :K2" for the primary key of the table (looked up in the dictionary of
  // `dictionary`, else of the query's session, a schema prefix of the name left out), with a
  // variable declared on the query for each key column; empty when the dictionary gives no primary
  // key. A name that is no plain identifier raises.
  static QString BuildKeyCondition(const QString &tableName, TOracleQuery &query,
                                   TOracleSession *dictionary = nullptr);
  // The primary key's columns joined by ", " (the dictionary of the query's session).
  static QString ListKeyColumns(const QString &tableName, TOracleQuery &query);
  // The bind type of a key column of the dictionary's data type: a type without a bind type of
  // its own is bound as text, which Oracle converts.
  static TOracleVariableType KeyBindType(const QString &dataType);
  TConstraint FindConstraint(const QString &message) const;
  static bool IsAccountConstraint(const QString &constraintName);
  // One line per result column of the query (else per variable): "        NAME: value";
  // passwords show as asterisks.
  static QString DescribeKey(const TOracleQuery &query);
  // The NAME and DESCRIPTION columns of the parent table's row that the query's key names.
  static QString DescribeRow(const QString &parentTableName, const TOracleQuery &query);

  // The rows of one system parameter id, each written by a statement of its own: the target's row
  // of the same parameter and institution takes the values and keeps its id, and a row the target
  // lacks is inserted with an id of the target's own sequence.
  void CopyToggleRows(int parameterId, TOracleQuery &sourceQuery, TOracleQuery &targetQuery);
  void CopyStringRows(int parameterId, TOracleQuery &sourceQuery, TOracleQuery &targetQuery);
  void CopyNumericRows(int parameterId, TOracleQuery &sourceQuery, TOracleQuery &targetQuery);

  QString Name;
  QString TableName;

protected:
  // Makes SourceQuery and TargetQuery on the two sessions; they go when the copy ends.
  void openQueries(TOracleSession &sourceSession, TOracleSession &targetSession);
  void closeQueries();
  // The source's fields that the target's table has (the indexes), with the target's names for
  // them in `columns`; a column the target lacks is reported and left out, so that the source
  // never names what the target's statements say. `sameKinds`, when given, tells whether every
  // field copied is of its target column's kind (a number, a date or text).
  QList<int> copiedFields(const QString &tableName, const TOracleQuery &sourceQuery,
                          TOracleQuery &targetQuery, QStringList &columns, bool *sameKinds = nullptr);
  // The target's id of the institution the source row names (NULL for none), in `institution`;
  // false, and the row told, where the target does not hold that institution.
  bool targetInstitution(const TOracleQuery &sourceQuery, const QString &tableName, QVariant &institution);
  // The user id written for a source row's user column value (NULL where the row names no user).
  QVariant userValue(const TOracleQuery &sourceQuery, const QString &column) const;
  using TRowsCopy = void (TCPGenericParam::*)(int, TOracleQuery &, TOracleQuery &);
  // A single-parameter copy: two progress steps around the rows of the parameter id.
  void copyParameter(TOracleSession &sourceSession, TOracleSession &targetSession, TRowsCopy rows,
                     int parameterId);

  TCPCopyContext &Form;
  std::unique_ptr<TOracleQuery> SourceQuery;
  std::unique_ptr<TOracleQuery> TargetQuery;

private:
  // The lines naming the target's row that a unique key other than the primary key kept in place
  // of the refused source row; empty for any other refusal. The row is noted as kept.
  QString describeKeptRow(const TConstraint &constraint, const TOracleQuery &sourceRow,
                          TOracleSession &targetSession);
  // Whether the target's row on which the query's primary key fields stand was kept in place of a
  // source row of the same values: the prune leaves it.
  bool keptInPlaceOfSourceRow(const QString &tableName, const TOracleQuery &targetKey) const;
  // The keys of those rows by upper-case table name.
  QHash<QString, QSet<QString>> FKeptRows;
  struct TValueRows;
  void copyValueRows(const TValueRows &rows, int parameterId, TOracleQuery &sourceQuery,
                     TOracleQuery &targetQuery);
};

// The rows of one system parameter id.
class TCPSystemToggleParameter : public TCPGenericParam {
public:
  TCPSystemToggleParameter(TCPCopyContext &form, const QString &name, int parameterId);
  void Copy(TOracleSession &sourceSession, TOracleSession &targetSession) override;
  int ParameterId;
};

class TCPSystemStringParameter : public TCPGenericParam {
public:
  TCPSystemStringParameter(TCPCopyContext &form, const QString &name, int parameterId);
  void Copy(TOracleSession &sourceSession, TOracleSession &targetSession) override;
  int ParameterId;
};

class TCPSystemNumericParameter : public TCPGenericParam {
public:
  TCPSystemNumericParameter(TCPCopyContext &form, const QString &name, int parameterId);
  void Copy(TOracleSession &sourceSession, TOracleSession &targetSession) override;
  int ParameterId;
};
