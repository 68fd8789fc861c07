// Databases made from the repository's schema for the tests. Each kind is made once per test
// program (few password-hash iterations keep that fast) and every test gets a copy of its own.
#pragma once

#include "platform/oracle/Query.h"
#include "platform/oracle/Session.h"
#include "tests/support/db/WrittenTables.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

class TTestDatabase {
public:
  enum TKind {
    Schema, // the tables of schema/
    Demo,   // schema/ with the demo rows of schema/demo/
    Edge,   // the demo pushed to the edges of its columns (EdgeDatabase.h)
    Large,  // the demo with its rows three times over (LargeDatabaseCopies), the one institution kept
    // The edge database with its nullable columns empty but those the system finds rows by
    // (EmptyNullableColumns, EdgeDatabase.h): the rows as another program may leave them.
    EdgeNulls
  };
  // The copies of every demo row (but the institution's) beside it in the Large database: enough
  // for anything read once per row to show, few enough to be made in a moment.
  static constexpr int LargeDatabaseCopies = 2;

  // The password of the dbadmin account of every test database.
  static QString Password();

  explicit TTestDatabase(TKind kind = Schema, const QString &name = QStringLiteral("quarnell.db"),
                         const QStringList &testSchemaFiles = {});
  // A copy of the template at the path (one PreparedTemplate made).
  TTestDatabase(const QString &templatePath, const QString &name);
  // Whether a database of a test may be taken up again by a later test of the program.
  enum class TReuse { Fresh, Shared };
  // The same, and with Shared the database of an earlier test of the template under this name,
  // once it is done with, is taken in place of a copy: Reset then puts back the template's rows
  // and sequences, on the session and the mark of written tables it kept, so that no connection
  // reads the schema again. Such a database is Reset before the test sees it, and is handed on
  // only while its mark is held and its files are in place; one that cannot be Reset is let go
  // and copied anew. Other sessions must be logged off by the time the holder is destroyed.
  TTestDatabase(const QString &templatePath, const QString &name, TReuse reuse);
  // The template of the kind with `prepare` run on it once for the program, logged on as dbadmin,
  // and committed: the same path for every call with the same `preparation`, which names what
  // `prepare` does. Every copy then starts prepared, and a Reset brings back the prepared rows.
  static QString PreparedTemplate(TKind kind, const QStringList &testSchemaFiles, const QString &preparation,
                                  const std::function<void(TOracleSession &)> &prepare);
  ~TTestDatabase();
  TTestDatabase(const TTestDatabase &) = delete;
  TTestDatabase &operator=(const TTestDatabase &) = delete;
  const QString &Path() const { return FPath; }
  // The file every fresh copy is made from: copies of one template hold the same rows.
  const QString &Template() const { return FTemplate; }
  // `testSchemaFiles` (paths below the source folder) add tables that only tests use.
  // Sets the session's log-on entries to this database and logs on as dbadmin.
  void LogOn(TOracleSession &session) const;
  // Makes the database hold what a fresh copy of its template holds again. The first time it is
  // copied anew (no session but Session() may be logged on to it); later its rows and sequences
  // are put back in place on Session() from a snapshot of the template, so no connection reads
  // the schema again (other sessions must be logged off: a connection a session left stays
  // usable). Only the tables written since the last Reset are compared with the snapshot.
  void Reset();
  // The tests' own session, logged on until Reset: opening a connection reads the whole schema,
  // so the tests' reads and writes around what they test share one. Work on it is committed at
  // once.
  TOracleSession &Session() const;
  // DatabaseDigests of this database: after a Reset only the tables written since are read again.
  QString Digests() const;
  // Runs the statements on the tests' session and commits them.
  void Execute(const QStringList &statements) const;
  // The rows of the query on the tests' session (committed work only), as Rows gives them.
  QStringList Rows(const QString &sql) const;

private:
  // What a database of a test is: kept together, so that a Shared one can be handed on whole.
  struct TState {
    std::unique_ptr<QTemporaryDir> Dir = std::make_unique<QTemporaryDir>();
    QString Path;
    QString Name;
    QString Snapshot; // the template's, attached to Session() at the first Reset that puts rows back
    std::unique_ptr<TOracleSession> Session;
    bool SnapshotTaken = false;
    // Since the last Reset; the database then held the snapshot, whose digests these are.
    std::unique_ptr<TWrittenTables> Written;
    QStringList SnapshotDigests;
    QHash<QString, qsizetype> SnapshotLines;
  };
  static std::vector<std::pair<QString, TState>> &sharedStates();
  void makeFresh(const QString &name);
  void takeSnapshot();

  mutable TState F;
  const QString &FPath = F.Path;
  QString FTemplate;
  bool FShared = false;
};

// The two ends of a parameter copy: a session and a query on the source database, and the same on
// a fresh target database made from the schema.
struct TParameterCopyEnds {
  explicit TParameterCopyEnds(const TTestDatabase &source);

  TTestDatabase Target{TTestDatabase::Schema, QStringLiteral("target.db")};
  TOracleSession SourceSession;
  TOracleSession TargetSession;
  TOracleQuery SourceQuery;
  TOracleQuery TargetQuery;
};

// The rows of the query on the session, each as its fields joined by "|": a null field reads
// "NULL", a date "yyyy-MM-dd hh:mm:ss".
QStringList Rows(TOracleSession &session, const QString &sql);

// Makes a template database of the kind at `path` (the test password, few hash iterations).
void MakeTemplateDatabase(TTestDatabase::TKind kind, const QString &path,
                          const QStringList &testSchemaFiles = {});

// Every row of every table, sorted, as text: what the database holds for everybody else
// (committed work only); read through the tests' session of the test database at the path when
// there is one.
QString DatabaseContents(const QString &path);
// The rows of one table: its column names and each row's fields joined by "|", sorted.
struct TTableRows {
  QStringList Columns;
  QStringList Rows;
};
// Every table of the database as DatabaseContents reads it, by name.
QMap<QString, TTableRows> DatabaseRows(const QString &path);
// DatabaseRows again, given `rows` as it read them when DatabaseDigests gave `digests`: only the
// tables whose digests have changed since are read.
QMap<QString, TTableRows> DatabaseRowsSince(const QString &path, const QMap<QString, TTableRows> &rows,
                                            const QString &digests);
// What differs between two reads of a database: a line per row gone ("TABLE - row") or come
// ("TABLE + row"), the row shown with its column names. The columns `ignored` ("TABLE.COLUMN") are
// left out of both reads.
QStringList RowDifferences(const QMap<QString, TTableRows> &before, const QMap<QString, TTableRows> &after,
                           const QSet<QString> &ignored = {});

// A cell that differs between two reads of a database (CellDifferences): a column of a row, the row
// found again by its primary key; a row come or gone (no column: all of them); in a table without a
// primary key, the column of any row (no key).
struct TChangedCell {
  QString Table;
  QString Column; // empty: the row came or went
  QString Key;    // the row's primary key as "COLUMN=value|..."; empty in a table without one
  // A row come or gone: its cells outside the key ("COLUMN=value").
  QStringList Cells = {};
  // Whether the two name a common cell: the same column of the same row, or a cell of a row come
  // or gone, or of a table without a key; or two rows come or gone that agree in most of their
  // cells outside the key (a row written again under a new key from a sequence).
  bool Meets(const TChangedCell &other) const;
  QString Text() const;
};
// The cells that differ between two reads of a database, the columns `ignored` ("TABLE.COLUMN") left
// out. `keys` answers a table's primary key columns. `passedOver` is asked about each row that came
// or went ("TABLE + COLUMN=value|..." or "TABLE - ...", as RowDifferences writes it) and, for a row
// changed, about both its lines: a row it answers true for is left out.
std::vector<TChangedCell> CellDifferences(const QMap<QString, TTableRows> &before,
                                          const QMap<QString, TTableRows> &after, const QSet<QString> &ignored,
                                          const std::function<QStringList(const QString &table)> &keys,
                                          const std::function<bool(const QString &line)> &passedOver = {});

// A line for every table of the database file (the layer's own tables too) with its row count and
// a digest of its rows, read as DatabaseContents is: equal when the tables hold the same rows, and
// far cheaper than the text of every row.
QString DatabaseDigests(const QString &path);
// The tables whose digest lines in `after` (DatabaseDigests) differ from those in `before`,
// separated by blanks.
std::string TablesWritten(const QString &before, const QString &after);

} // namespace testsupport
