// TOracleQuery: a statement of a session with its bind variables and, for a query, its result.
#pragma once

#include "platform/oracle/Session.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <string>
#include <vector>

class TLOBLocator;
namespace oracle {
struct TPreparedStatement;
}

// The Oracle types of variables and fields.
enum TOracleVariableType { otInteger, otString, otFloat, otDate, otLong, otCLOB };

// The SQL text of a query, kept as lines.
class TQuerySQL {
public:
  void Clear()
  {
    FLines.clear();
    FText.clear();
  }
  void Add(const QString &line)
  {
    FLines << line;
    FText = FLines.join(QLatin1Char('\n'));
  }
  const QString &Text() const { return FText; }
  void SetText(const QString &text)
  {
    FLines = text.split(QLatin1Char('\n'));
    FText = text;
  }
  int Count() const { return int(FLines.size()); }

private:
  QStringList FLines;
  QString FText;
};

class TOracleQuery : public QObject {
public:
  explicit TOracleQuery(QObject *owner = nullptr);
  ~TOracleQuery() override;

  TOracleSession *Session() const { return FSession; }
  void SetSession(TOracleSession *session) { FSession = session; }

  TQuerySQL &SQL() { return FSQL; }
  const TQuerySQL &SQL() const { return FSQL; }
  // Clears the SQL text and the variables.
  void Clear();

  // Variables: names without the colon, case-insensitive. A declared variable that was never set
  // binds NULL ('' is NULL too); a name the text binds without a declared variable raises 1008. A
  // QVariantList value binds an array: Execute then runs the statement once for each element, all or nothing.
  void DeclareVariable(const QString &name, TOracleVariableType type);
  void DeleteVariable(const QString &name);
  void DeleteVariables();
  void SetVariable(const QString &name, const QVariant &value);
  // As SetVariable(name, source.Field(field)), taking a value of the kind the variable binds as the
  // source holds it: a text is not made a QString, a date not a QDateTime, and back.
  void SetVariableFromField(const QString &name, const TOracleQuery &source, int field);
  // Binds a LOB locator: "returning COLUMN into :name" points it at the new row's cell.
  void SetComplexVariable(const QString &name, TLOBLocator *locator);
  QVariant GetVariable(const QString &name) const;
  int VariableCount() const { return int(FVariables.size()); }
  QString VariableName(int index) const;
  TOracleVariableType VariableType(int index) const;
  int VariableIndex(const QString &name) const;

  // Runs the statement. A query reads its whole result at once and stands on the first row;
  // later writes do not change what it yields. A PL/SQL block or a script of several statements
  // runs as one: when any of its statements fails, none of its work stays.
  // Virtual so that a query class of the application can re-establish its session first.
  virtual void Execute();
  // The statement with its session and variables (not its result), to run again later.
  std::unique_ptr<TOracleQuery> Copy() const;
  bool Eof() const { return FRow >= FRowCount; }
  void Next();
  // Leaves the query at its end, with no rows.
  void MarkAtEnd();
  // A digest of the whole result of the last query run (its field names and every row, the rows in
  // any order): two runs that yield the same rows have the same digest.
  QByteArray ResultDigest() const;
  // Rows changed by the last DML (all elements of an array), or rows fetched so far by a query.
  int RowsProcessed() const;
  // Rows of the query's result.
  int RowCount() const { return int(FRowCount); }

  int FieldCount() const { return FHasFields ? int(FFieldNames.size()) : 0; }
  QString FieldName(int index) const;
  TOracleVariableType FieldType(int index) const;
  int FieldIndex(const QString &name) const; // -1 when there is no such field
  // The value of the current row; NULL (an invalid QVariant) at the end. Dates are QDateTime.
  QVariant Field(int index) const;
  QVariant Field(const QString &name) const;
  bool FieldIsNull(int index) const;
  bool FieldIsNull(const QString &name) const;
  // Typed reads: NULL reads as 0, "" or a null QDateTime. A number is rounded to a whole one for
  // the integer reads; one beyond the integer read (32 bits, or 64 for FieldAsLargeInt) raises
  // 1455, as Oracle's client does, never wraps.
  int FieldAsInteger(int index) const;
  int FieldAsInteger(const QString &name) const;
  qint64 FieldAsLargeInt(int index) const;
  qint64 FieldAsLargeInt(const QString &name) const;
  QString FieldAsString(int index) const;
  QString FieldAsString(const QString &name) const;
  double FieldAsFloat(int index) const;
  double FieldAsFloat(const QString &name) const;
  QDateTime FieldAsDate(int index) const;
  QDateTime FieldAsDate(const QString &name) const;

private:
public:
  // A value as a variable of its type binds it (dates as Julian days).
  struct TBindValue {
    enum TKind { Null, Integer, Float, Text } kind = Null;
    qint64 integer = 0;
    double real = 0;
    QString text;
    QByteArray utf8; // the text as SQLite takes it, made once per value and bound without a copy
  };

private:
  struct TVariable {
    QString name; // upper-case
    TOracleVariableType type;
    TBindValue value;
    bool isArray = false;
    std::vector<TBindValue> array;
    QPointer<TLOBLocator> locator;
  };
  // A stored value of the result: a number in place, a text (UTF-8) or bytes by their place and
  // size in FData.
  struct TCell {
    enum TKind : quint8 { Null, Integer, Float, Text, Bytes } kind = Null;
    quint32 size = 0;
    union {
      qint64 integer = 0;
      double real;
      size_t index;
    };
  };
  // A name is looked for among this many names passed before it; a query of more variables than
  // this finds the others by a hash of their names.
  static constexpr size_t NamesReadInTurn = 8;
  // The names a caller passed before, by the identity of their text, one slot per position: a
  // literal or a kept string passed again is found without reading it. Each slot holds a copy of
  // its string, so the text it points to cannot be freed or changed while it is there.
  class TNameMemo {
  public:
    // Callers read the same names in the same order row after row: the search starts after the
    // slot found last.
    int Find(const QString &name) const
    {
      const size_t count = FSlots.size();
      if (name.isEmpty() || count == 0)
        return -1;
      size_t i = FNext < count ? FNext : 0;
      for (size_t tried = 0; tried < count && tried < NamesReadInTurn; ++tried) {
        if (FSlots[i].constData() == name.constData() && FSlots[i].size() == name.size()) {
          FNext = i + 1;
          return int(i);
        }
        if (++i == count)
          i = 0;
      }
      return -1;
    }
    void Note(const QString &name, int index)
    {
      if (name.isEmpty())
        return;
      if (FSlots.size() <= size_t(index))
        FSlots.resize(size_t(index) + 1);
      FSlots[size_t(index)] = name;
    }
    void Clear()
    {
      FSlots.clear();
      FNext = 0;
    }

  private:
    std::vector<QString> FSlots;
    mutable size_t FNext = 0;
  };

  void run();
  const TVariable *variable(const QString &name) const;
  int findVariable(QStringView key) const;
  void variablesChanged();
  int requireField(const QString &name) const;
  int findField(QStringView key) const;
  const TCell &cell(int index) const;
  QString cellText(const TCell &cell) const;
  QVariant cellValue(const TCell &cell) const;
  void checkFieldIndex(int index) const;
  void closeResult();
  void describeFields(const oracle::TPreparedStatement &prepared, int columns);
  void executeStatement(TOracleSession &session);
  bool executeOnce(TOracleSession &session);
  void executeProgram(TOracleSession &session, const oracle::TPlProgram &program);
  void returnInto(const oracle::TPreparedStatement &prepared, qint64 rowId);

  QPointer<TOracleSession> FSession;
  TQuerySQL FSQL;
  // The text last found to be a plain statement (neither a command nor a block or script), and
  // the session's statement it ran with (null when there is none to take again).
  QString FPlainText;
  oracle::TPreparedStatement *FPrepared = nullptr;
  quint64 FPreparedEpoch = 0;
  quint64 FPreparedVersion = 0; // FVariablesVersion when FPrepared was taken
  std::vector<TVariable> FVariables;
  mutable TNameMemo FVariableMemo;
  // The index of each variable by its ASCII name, made once a query holds more than a few, so that
  // a statement of many variables (a batch of rows) finds each without reading all the others.
  mutable QHash<QString, int> FVariablesByName;
  mutable bool FVariablesByNameMade = false;
  // Counts the changes of the variables' names and types; what depends on them is kept with it.
  quint64 FVariablesVersion = 0;
  // The variable of each parameter of the statement FBindsOf (a statement's id).
  std::vector<size_t> FBinds;
  quint64 FBindsOf = 0;
  quint64 FBindsVersion = 0;
  // The fields of the statement FFieldsOf (a statement's id), shown while FHasFields.
  QStringList FFieldNames;
  std::vector<TOracleVariableType> FFieldTypes;
  quint64 FFieldsOf = 0;
  quint64 FFieldsVersion = 0;
  bool FHasFields = false;
  // The field names' hashes with ASCII letters folded (empty when a name is not all ASCII).
  mutable std::vector<size_t> FFieldHashes;
  mutable bool FFieldHashesMade = false;
  mutable TNameMemo FFieldMemo;
  // The result, row after row (FieldCount cells each); dates as Julian days (Float).
  std::vector<TCell> FCells;
  // The texts and bytes of the result as SQLite gave them; a text becomes a QString only when it is
  // read, so a wide row of which a few fields are read costs no conversion of the others.
  std::string FData;
  size_t FRowCount = 0;
  size_t FRow = 0;
  qint64 FRowsProcessed = 0;
  bool FIsQuery = false;
};
