// Loads the library system's schema, written as Oracle DDL, into a database of the layer:
// tables with explicit type mapping, keys, foreign keys as checks and triggers, checks, indexes, sequences,
// views, trigger stand-ins, and the dictionary rows that describe them.
#pragma once

#include "platform/oracle/internal/Connection.h"
#include "platform/rtl/Exception.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace oracle {

// Malformed or unsupported DDL; the message starts with "file:line: ".
class ESchemaError : public Exception {
public:
  using Exception::Exception;
};

class TSchemaLoader {
public:
  explicit TSchemaLoader(TConnection &connection);

  // Runs the statements of one file (or text) in the caller's transaction.
  void LoadFile(const QString &path);
  void LoadText(const QString &text, const QString &fileName);
  // Creates the foreign keys read so far (their parents may come later in the files) and
  // rereads the dictionary.
  void Finish();

private:
  struct TForeignKey {
    QString owner, name, table, parentOwner, parentTable;
    QStringList columns, parentColumns;
    bool cascade = false, deferrable = false, initiallyDeferred = false;
    // Declared with its table: a CHECK constraint of the table checks the rows written to it.
    bool checked = false;
    QString place; // "file:line" for errors
  };
  struct TStatement;

  void runStatement(TStatement &statement);
  void createTable(TStatement &statement);
  void createIndex(TStatement &statement);
  void createSequence(TStatement &statement);
  void createView(TStatement &statement);
  void createTrigger(TStatement &statement);
  void alterTable(TStatement &statement);
  void passThrough(TStatement &statement);
  void createForeignKey(const TForeignKey &key);
  void createValueTrigger(const QString &table, const QStringList &columns, const QString &place);
  void storeInsertedValues(const QString &table, const std::function<void()> &insert, const QString &place);
  QString newConstraintName();
  void exec(const QString &sql, const QString &place);

  TConnection &FConnection;
  std::vector<TForeignKey> FForeignKeys;
  std::vector<TSequenceFile::TNewSequence> FSequences;
  int FGeneratedNames = 0;
};

// Loads the files in order inside one transaction of the connection and finishes the load.
void LoadSchema(TConnection &connection, const QStringList &files);

} // namespace oracle
