// Statements through the Oracle client layer against the same work on raw prepared SQLite
// statements of the same connection settings: a single-row select by key, a 1,000-row scan of five
// columns with a DATE (by name and by index), an outer join of 100 rows and an insert drawing its
// key from a sequence; a single-row insert and a single-row update (of a key, a unique key and a
// foreign key) against the same statement texts on the same table in a plain SQLite database whose
// keys are SQLite's own, with the keyless yardstick beside it (the table keyed by its rowid alone, no
// unique or foreign key); and a log-on. Prints the ratio of each layer figure to its baseline at the
// end with the goal beside it, and what a statement text costs on its first use (translation,
// preparation) against later uses (the session's cache). On a shared machine run with
// --benchmark_repetitions=9 --benchmark_enable_random_interleaving=true: the ratios are then of
// medians whose runs alternate, so a change of load falls on both sides alike. With --instructions
// (valgrind installed) it counts the instructions of the writes instead, under callgrind.
#include "platform/oracle/Database.h"
#include "platform/oracle/OracleError.h"
#include "platform/oracle/Query.h"
#include "platform/oracle/Session.h"
#include "platform/oracle/dialect/Translator.h"
#include "platform/oracle/internal/Connection.h"
#include "platform/oracle/internal/Statement.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#ifdef QUARNELL_CALLGRIND
#include <valgrind/callgrind.h>
#endif

namespace {

constexpr int Rows = 10000;
const QString password = QStringLiteral("bench-password");

const char *const schema =
    "CREATE TABLE ITEM (ITEM_ID INTEGER NOT NULL, NAME VARCHAR2(40), PRICE NUMBER(10,2), "
    "ADDED DATE, NOTE VARCHAR2(40), CONSTRAINT XPK_ITEM PRIMARY KEY (ITEM_ID));\n"
    "CREATE TABLE ITEM_TAG (ITEM_ID INTEGER NOT NULL, TAG VARCHAR2(20), "
    "CONSTRAINT XPK_ITEM_TAG PRIMARY KEY (ITEM_ID));\n"
    "CREATE TABLE ITEM_LOG (LOG_ID INTEGER NOT NULL, NOTE VARCHAR2(40), "
    "CONSTRAINT XPK_ITEM_LOG PRIMARY KEY (LOG_ID));\n"
    "CREATE SEQUENCE ITEM_LOG_SEQ START WITH 1 INCREMENT BY 1;\n"
    "CREATE TABLE ITEM_COPY (COPY_ID INTEGER NOT NULL, ITEM_ID INTEGER NOT NULL, BARCODE VARCHAR2(20), "
    "PRICE NUMBER(10,2), NOTE VARCHAR2(40), CONSTRAINT XPK_ITEM_COPY PRIMARY KEY (COPY_ID), "
    "CONSTRAINT XAK1_ITEM_COPY UNIQUE (BARCODE), "
    "CONSTRAINT FK1_ITEM_COPY FOREIGN KEY (ITEM_ID) REFERENCES ITEM);\n";

// The tables of the write figures in a plain SQLite database: the types the layer stores, keys of
// SQLite's own.
const char *const plainSchema =
    "PRAGMA journal_mode=WAL;"
    "CREATE TABLE ITEM (ITEM_ID NUMERIC NOT NULL PRIMARY KEY, NAME TEXT, PRICE NUMERIC, ADDED REAL, "
    "NOTE TEXT);"
    "CREATE TABLE ITEM_COPY (COPY_ID NUMERIC NOT NULL PRIMARY KEY, ITEM_ID NUMERIC NOT NULL REFERENCES "
    "ITEM (ITEM_ID), BARCODE TEXT UNIQUE, PRICE NUMERIC, NOTE TEXT);";
// The keyless yardstick: the same tables keyed by their rowids, with no other key.
const char *const bareSchema =
    "PRAGMA journal_mode=WAL;"
    "CREATE TABLE ITEM (ITEM_ID INTEGER PRIMARY KEY, NAME TEXT, PRICE NUMERIC, ADDED REAL, NOTE TEXT);"
    "CREATE TABLE ITEM_COPY (COPY_ID INTEGER PRIMARY KEY, ITEM_ID INTEGER NOT NULL, BARCODE TEXT, "
    "PRICE NUMERIC, NOTE TEXT);";

constexpr int ScanRows = 1000;
constexpr int JoinRows = 100;

// Fills a database's ITEM and ITEM_COPY tables with Rows rows each (one copy per item), in one
// transaction; the layer's checks and triggers, where there are, check them as they go.
void fillItems(sqlite3 *db)
{
  oracle::ExecRaw(db, QStringLiteral("BEGIN"));
  oracle::TStatementPtr insert = oracle::PrepareRaw(
      db,
      QStringLiteral("INSERT INTO ITEM VALUES (?1, 'Item ' || ?1, ?1 / 4.0, 2460000.5 + ?1 / 7.0, 'Note')"));
  oracle::TStatementPtr copy = oracle::PrepareRaw(
      db, QStringLiteral("INSERT INTO ITEM_COPY VALUES (?1, ?1, 'C' || ?1, 10.5, 'Copy')"));
  for (int id = 1; id <= Rows; ++id)
    for (sqlite3_stmt *statement : {insert.get(), copy.get()}) {
      sqlite3_reset(statement);
      sqlite3_bind_int(statement, 1, id);
      if (sqlite3_step(statement) != SQLITE_DONE)
        throw oracle::MakeError(900, QString::fromUtf8(sqlite3_errmsg(db)));
    }
  oracle::ExecRaw(db, QStringLiteral("COMMIT"));
}

// A database with Rows items, made once for the program, and the plain SQLite database of the
// write figures beside it.
class TBenchDatabase {
public:
  TBenchDatabase()
  {
    QFile file(FDir.filePath(QStringLiteral("schema.sql")));
    file.open(QIODevice::WriteOnly);
    file.write(schema);
    file.close();
    FPath = FDir.filePath(QStringLiteral("bench.db"));
    // The account hashed as often as a real one, so the log-on figure is a real log-on.
    oracle::CreateDatabase(FPath, {file.fileName()}, QStringLiteral("dbadmin"), password);
    auto connection = oracle::TConnection::Open(FPath);
    fillItems(connection->Handle());
    // Every other item of the join's range has a tag.
    oracle::ExecRaw(connection->Handle(), QStringLiteral("BEGIN"));
    oracle::TStatementPtr tag = oracle::PrepareRaw(
        connection->Handle(), QStringLiteral("INSERT INTO ITEM_TAG VALUES (?1, 'Tag ' || ?1)"));
    for (int id = 2; id <= JoinRows; id += 2) {
      sqlite3_reset(tag.get());
      sqlite3_bind_int(tag.get(), 1, id);
      sqlite3_step(tag.get());
    }
    oracle::ExecRaw(connection->Handle(), QStringLiteral("COMMIT"));

    FPlainPath = makePlain(QStringLiteral("plain.db"), plainSchema);
    FBarePath = makePlain(QStringLiteral("bare.db"), bareSchema);
  }
  const QString &Path() const { return FPath; }
  const QString &PlainPath() const { return FPlainPath; }
  const QString &BarePath() const { return FBarePath; }

private:
  QString makePlain(const QString &name, const char *schema)
  {
    const QString path = FDir.filePath(name);
    sqlite3 *plain = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &plain, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    const oracle::TDatabasePtr owner(plain);
    oracle::ExecRaw(plain, QString::fromLatin1(schema));
    fillItems(plain);
    return path;
  }

  QTemporaryDir FDir;
  QString FPath;
  QString FPlainPath;
  QString FBarePath;
};

TBenchDatabase &database()
{
  static TBenchDatabase instance;
  return instance;
}

std::unique_ptr<TOracleSession> logOn()
{
  auto session = std::make_unique<TOracleSession>();
  session->SetLogonUsername(QStringLiteral("dbadmin"));
  session->SetLogonPassword(password);
  session->SetLogonDatabase(database().Path());
  session->LogOn();
  return session;
}

void SelectLayer(benchmark::State &state)
{
  auto session = logOn();
  TOracleQuery query;
  query.SetSession(session.get());
  query.SQL().Add(QStringLiteral("select NAME, PRICE from ITEM where ITEM_ID = :ItemId"));
  query.DeclareVariable(QStringLiteral("ItemId"), otInteger);
  int id = 0;
  for (auto _ : state) {
    query.SetVariable(QStringLiteral("ItemId"), id % Rows + 1);
    query.Execute();
    QString name = query.FieldAsString(QStringLiteral("NAME"));
    double price = query.FieldAsFloat(QStringLiteral("PRICE"));
    benchmark::DoNotOptimize(name);
    benchmark::DoNotOptimize(price);
    ++id;
  }
}

void SelectRaw(benchmark::State &state)
{
  auto connection = oracle::TConnection::Open(database().Path());
  oracle::TStatementPtr select = oracle::PrepareRaw(
      connection->Handle(), QStringLiteral("select NAME, PRICE from ITEM where ITEM_ID = ?1"));
  int id = 0;
  for (auto _ : state) {
    sqlite3_bind_int(select.get(), 1, id % Rows + 1);
    QString name;
    double price = 0;
    if (sqlite3_step(select.get()) == SQLITE_ROW) {
      name = oracle::ColumnText(select.get(), 0);
      price = sqlite3_column_double(select.get(), 1);
    }
    sqlite3_reset(select.get());
    benchmark::DoNotOptimize(name);
    benchmark::DoNotOptimize(price);
    ++id;
  }
}

// The write figures: a single-row insert and a single-row update of a table with a primary key, a
// unique key and a foreign key, through the layer and as the same statement texts (SQLite takes the
// named binds too) on the same table in a plain SQLite database whose keys are SQLite's own
// (PRIMARY KEY, UNIQUE, REFERENCES with foreign keys on) and which has no triggers, and in one whose
// table has no key but its rowid (INTEGER PRIMARY KEY), the yardstick printed beside. Each writer
// works in one open transaction, rolled back when it goes, so every run starts from the same rows.
const QString insertText =
    QStringLiteral("insert into ITEM_COPY (COPY_ID, ITEM_ID, BARCODE, PRICE, NOTE) values (:CopyId, :ItemId, "
                   ":Barcode, :Price, :Note)");
const QString updateText = QStringLiteral(
    "update ITEM_COPY set ITEM_ID = :ItemId, BARCODE = :Barcode, PRICE = :Price where COPY_ID = :CopyId");

// The values of the n'th write of a kind (from 0): an insert adds a copy after the Rows there are,
// an update moves the next of them to another item under a new barcode.
struct TWriteValues {
  qint64 copyId;
  qint64 itemId;
  QString barcode;
  double price;
};

TWriteValues insertValues(int n)
{
  const qint64 copyId = Rows + 1 + n;
  return {copyId, copyId % Rows + 1, QStringLiteral("N%1").arg(copyId), 2.5};
}

TWriteValues updateValues(int n)
{
  const int copy = n % Rows + 1;
  const int pass = n / Rows + 1;
  return {copy, (copy + pass) % Rows + 1, QStringLiteral("U%1-%2").arg(copy).arg(pass), pass + 0.25};
}

const QString copyNote = QStringLiteral("New copy");

class TLayerWriter {
public:
  TLayerWriter() : FSession(logOn())
  {
    for (TOracleQuery *query : {&FInsert, &FUpdate}) {
      query->SetSession(FSession.get());
      query->DeclareVariable(QStringLiteral("CopyId"), otInteger);
      query->DeclareVariable(QStringLiteral("ItemId"), otInteger);
      query->DeclareVariable(QStringLiteral("Barcode"), otString);
      query->DeclareVariable(QStringLiteral("Price"), otFloat);
    }
    FInsert.SQL().Add(insertText);
    FInsert.DeclareVariable(QStringLiteral("Note"), otString);
    FUpdate.SQL().Add(updateText);
  }
  ~TLayerWriter() { FSession->Rollback(); }

  void Insert(const TWriteValues &values) { run(FInsert, values, true); }
  void Update(const TWriteValues &values) { run(FUpdate, values, false); }

private:
  void run(TOracleQuery &query, const TWriteValues &values, bool note)
  {
    query.SetVariable(QStringLiteral("CopyId"), values.copyId);
    query.SetVariable(QStringLiteral("ItemId"), values.itemId);
    query.SetVariable(QStringLiteral("Barcode"), values.barcode);
    query.SetVariable(QStringLiteral("Price"), values.price);
    if (note)
      query.SetVariable(QStringLiteral("Note"), copyNote);
    query.Execute();
  }

  std::unique_ptr<TOracleSession> FSession;
  TOracleQuery FInsert;
  TOracleQuery FUpdate;
};

class TPlainWriter {
public:
  explicit TPlainWriter(const QString &path)
  {
    sqlite3 *db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    FDb.reset(db);
    oracle::ExecRaw(db, QStringLiteral("PRAGMA foreign_keys=ON"));
    FInsert = oracle::PrepareRaw(db, insertText);
    FUpdate = oracle::PrepareRaw(db, updateText);
    oracle::ExecRaw(db, QStringLiteral("BEGIN IMMEDIATE"));
  }
  ~TPlainWriter() { sqlite3_exec(FDb.get(), "ROLLBACK", nullptr, nullptr, nullptr); }

  // Whether the statement succeeded.
  bool Insert(const TWriteValues &values)
  {
    sqlite3_stmt *insert = FInsert.get();
    sqlite3_bind_int64(insert, 1, values.copyId);
    sqlite3_bind_int64(insert, 2, values.itemId);
    oracle::BindText(insert, 3, values.barcode);
    sqlite3_bind_double(insert, 4, values.price);
    oracle::BindText(insert, 5, copyNote);
    return step(insert);
  }
  bool Update(const TWriteValues &values)
  {
    sqlite3_stmt *update = FUpdate.get();
    sqlite3_bind_int64(update, 1, values.itemId);
    oracle::BindText(update, 2, values.barcode);
    sqlite3_bind_double(update, 3, values.price);
    sqlite3_bind_int64(update, 4, values.copyId);
    return step(update);
  }

private:
  static bool step(sqlite3_stmt *statement)
  {
    const bool done = sqlite3_step(statement) == SQLITE_DONE;
    sqlite3_reset(statement);
    return done;
  }

  oracle::TDatabasePtr FDb;
  oracle::TStatementPtr FInsert;
  oracle::TStatementPtr FUpdate;
};

void InsertLayer(benchmark::State &state)
{
  TLayerWriter writer;
  int n = 0;
  for (auto _ : state)
    writer.Insert(insertValues(n++));
}

void insertPlain(benchmark::State &state, const QString &path)
{
  TPlainWriter writer(path);
  int n = 0;
  for (auto _ : state)
    if (!writer.Insert(insertValues(n++)))
      state.SkipWithError("insert failed");
}

void UpdateLayer(benchmark::State &state)
{
  TLayerWriter writer;
  int n = 0;
  for (auto _ : state)
    writer.Update(updateValues(n++));
}

void updatePlain(benchmark::State &state, const QString &path)
{
  TPlainWriter writer(path);
  int n = 0;
  for (auto _ : state)
    if (!writer.Update(updateValues(n++)))
      state.SkipWithError("update failed");
}

void InsertPlain(benchmark::State &state)
{
  insertPlain(state, database().PlainPath());
}

void InsertBare(benchmark::State &state)
{
  insertPlain(state, database().BarePath());
}

void UpdatePlain(benchmark::State &state)
{
  updatePlain(state, database().PlainPath());
}

void UpdateBare(benchmark::State &state)
{
  updatePlain(state, database().BarePath());
}

// A 1,000-row scan of five columns, one a DATE, read by name or by index.
const QString scanText =
    QStringLiteral("select ITEM_ID, NAME, PRICE, ADDED, NOTE from ITEM where ITEM_ID <= :Last");

void ScanLayer(benchmark::State &state)
{
  const bool byName = state.range(0) == 0;
  auto session = logOn();
  TOracleQuery query;
  query.SetSession(session.get());
  query.SQL().Add(scanText);
  query.DeclareVariable(QStringLiteral("Last"), otInteger);
  query.SetVariable(QStringLiteral("Last"), ScanRows);
  for (auto _ : state) {
    query.Execute();
    qint64 sum = 0;
    while (!query.Eof()) {
      if (byName) {
        sum += query.FieldAsInteger(QStringLiteral("ITEM_ID"));
        sum += query.FieldAsString(QStringLiteral("NAME")).size();
        sum += qint64(query.FieldAsFloat(QStringLiteral("PRICE")));
        sum += query.FieldAsDate(QStringLiteral("ADDED")).date().day();
        sum += query.FieldAsString(QStringLiteral("NOTE")).size();
      } else {
        sum += query.FieldAsInteger(0);
        sum += query.FieldAsString(1).size();
        sum += qint64(query.FieldAsFloat(2));
        sum += query.FieldAsDate(3).date().day();
        sum += query.FieldAsString(4).size();
      }
      query.Next();
    }
    benchmark::DoNotOptimize(sum);
  }
}

// The same rows read whole into memory first, as the layer does, then walked.
void ScanRaw(benchmark::State &state)
{
  auto connection = oracle::TConnection::Open(database().Path());
  oracle::TStatementPtr scan = oracle::PrepareRaw(
      connection->Handle(),
      QStringLiteral("select ITEM_ID, NAME, PRICE, ADDED, NOTE from ITEM where ITEM_ID <= ?1"));
  struct TRow {
    qint64 id;
    QString name;
    double price;
    double added;
    QString note;
  };
  std::vector<TRow> rows;
  for (auto _ : state) {
    rows.clear();
    sqlite3_bind_int(scan.get(), 1, ScanRows);
    while (sqlite3_step(scan.get()) == SQLITE_ROW)
      rows.push_back({sqlite3_column_int64(scan.get(), 0), oracle::ColumnText(scan.get(), 1),
                      sqlite3_column_double(scan.get(), 2), sqlite3_column_double(scan.get(), 3),
                      oracle::ColumnText(scan.get(), 4)});
    sqlite3_reset(scan.get());
    qint64 sum = 0;
    for (const TRow &row : rows) {
      sum += row.id + row.name.size() + qint64(row.price) + row.note.size();
      // A DATE read is a local date and time, as the layer gives it.
      const double days = row.added + 0.5;
      const QDate date = QDate::fromJulianDay(qint64(days));
      const QTime time = QTime::fromMSecsSinceStartOfDay(int((days - std::floor(days)) * 86400.0) * 1000);
      sum += QDateTime(date, time).date().day();
    }
    benchmark::DoNotOptimize(sum);
  }
}

// An outer join in Oracle's (+) form over 100 items, half of them tagged.
void JoinLayer(benchmark::State &state)
{
  auto session = logOn();
  TOracleQuery query;
  query.SetSession(session.get());
  query.SQL().Add(
      QStringLiteral("select a.ITEM_ID, a.NAME, b.TAG from ITEM a, ITEM_TAG b "
                     "where b.ITEM_ID (+) = a.ITEM_ID and a.ITEM_ID <= :Last order by a.ITEM_ID"));
  query.DeclareVariable(QStringLiteral("Last"), otInteger);
  query.SetVariable(QStringLiteral("Last"), JoinRows);
  for (auto _ : state) {
    query.Execute();
    qint64 sum = 0;
    while (!query.Eof()) {
      sum += query.FieldAsInteger(0) + query.FieldAsString(1).size() + query.FieldAsString(2).size();
      query.Next();
    }
    benchmark::DoNotOptimize(sum);
  }
}

void JoinRaw(benchmark::State &state)
{
  auto connection = oracle::TConnection::Open(database().Path());
  oracle::TStatementPtr join =
      oracle::PrepareRaw(connection->Handle(),
                         QStringLiteral("select a.ITEM_ID, a.NAME, b.TAG from ITEM a LEFT JOIN ITEM_TAG b "
                                        "ON b.ITEM_ID = a.ITEM_ID where a.ITEM_ID <= ?1 order by a.ITEM_ID"));
  struct TRow {
    qint64 id;
    QString name;
    QString tag;
  };
  std::vector<TRow> rows;
  for (auto _ : state) {
    rows.clear();
    sqlite3_bind_int(join.get(), 1, JoinRows);
    while (sqlite3_step(join.get()) == SQLITE_ROW)
      rows.push_back({sqlite3_column_int64(join.get(), 0), oracle::ColumnText(join.get(), 1),
                      oracle::ColumnText(join.get(), 2)});
    sqlite3_reset(join.get());
    qint64 sum = 0;
    for (const TRow &row : rows)
      sum += row.id + row.name.size() + row.tag.size();
    benchmark::DoNotOptimize(sum);
  }
}

// A run of inserts whose key a sequence (of the default cache) draws, in one open transaction
// rolled back at the end; the session's first draw and first statement are part of the run.
void NextvalLayer(benchmark::State &state)
{
  auto session = logOn();
  TOracleQuery query;
  query.SetSession(session.get());
  query.SQL().Add(QStringLiteral("insert into ITEM_LOG (LOG_ID, NOTE) values (ITEM_LOG_SEQ.NEXTVAL, :Note)"));
  query.DeclareVariable(QStringLiteral("Note"), otString);
  query.SetVariable(QStringLiteral("Note"), QStringLiteral("Logged"));
  for (auto _ : state)
    query.Execute();
  session->Rollback();
}

// The raw figure keeps its key counter in memory: the work a sequence stands in for.
void NextvalRaw(benchmark::State &state)
{
  auto connection = oracle::TConnection::Open(database().Path());
  sqlite3 *db = connection->Handle();
  oracle::TStatementPtr insert =
      oracle::PrepareRaw(db, QStringLiteral("insert into ITEM_LOG (LOG_ID, NOTE) values (?1, ?2)"));
  oracle::ExecRaw(db, QStringLiteral("BEGIN IMMEDIATE"));
  const QString note = QStringLiteral("Logged");
  qint64 id = 1000000000;
  for (auto _ : state) {
    sqlite3_bind_int64(insert.get(), 1, ++id);
    oracle::BindText(insert.get(), 2, note);
    connection->StartStatement();
    if (sqlite3_step(insert.get()) != SQLITE_DONE)
      state.SkipWithError("insert failed");
    sqlite3_reset(insert.get());
  }
  oracle::ExecRaw(db, QStringLiteral("ROLLBACK"));
}

// A log-on: opening the database and checking the account.
void Connect(benchmark::State &state)
{
  database();
  for (auto _ : state) {
    auto session = logOn();
    benchmark::DoNotOptimize(session);
  }
}

// The statement texts of the first-use figures: the two above and a join with Oracle's forms.
const QString useTexts[] = {
    QStringLiteral("select NAME, PRICE from ITEM where ITEM_ID = :ItemId"),
    QStringLiteral("insert into ITEM (ITEM_ID, NAME, PRICE) values (:ItemId, :Name, :Price)"),
    QStringLiteral("select a.ITEM_ID, nvl(b.NAME, '-') || ' ' || a.NAME as NAME, decode(a.PRICE, null, 0, "
                   "a.PRICE) from DBADMIN.ITEM a, ITEM b where b.ITEM_ID (+) = a.ITEM_ID + 1 and a.ITEM_ID "
                   "< :ItemId order by a.NAME"),
};

// Translation alone, per statement.
void Translation(benchmark::State &state)
{
  const QString &text = useTexts[state.range(0)];
  for (auto _ : state) {
    oracle::dialect::TTranslation translation = oracle::dialect::TranslateOracleSql(text);
    benchmark::DoNotOptimize(translation);
  }
}

// First use of a text by a session: translation, SQLite's preparation, binds and column types.
void FirstUse(benchmark::State &state)
{
  auto session = logOn();
  oracle::TConnection &connection = session->Connection();
  const QString &text = useTexts[state.range(0)];
  for (auto _ : state) {
    std::unique_ptr<oracle::TPreparedStatement> prepared = oracle::PrepareStatement(connection, text);
    benchmark::DoNotOptimize(prepared);
  }
}

// Every later use: the session's cache by the text as given.
void CachedUse(benchmark::State &state)
{
  auto session = logOn();
  const QString &text = useTexts[state.range(0)];
  session->Release(session->Statement(text));
  for (auto _ : state) {
    oracle::TPreparedStatement &prepared = session->Statement(text);
    benchmark::DoNotOptimize(&prepared);
    session->Release(prepared);
  }
}

BENCHMARK(Translation)->DenseRange(0, 2);
BENCHMARK(FirstUse)->DenseRange(0, 2);
BENCHMARK(CachedUse)->DenseRange(0, 2);
BENCHMARK(SelectLayer);
BENCHMARK(SelectRaw);
// The same number of rows for both, so both transactions grow alike.
BENCHMARK(InsertLayer)->Iterations(100000);
BENCHMARK(InsertPlain)->Iterations(100000);
BENCHMARK(InsertBare)->Iterations(100000);
BENCHMARK(UpdateLayer)->Iterations(100000);
BENCHMARK(UpdatePlain)->Iterations(100000);
BENCHMARK(UpdateBare)->Iterations(100000);
BENCHMARK(ScanLayer)->Arg(0)->Arg(1);
BENCHMARK(ScanRaw);
BENCHMARK(JoinLayer);
BENCHMARK(JoinRaw);
BENCHMARK(NextvalLayer)->Iterations(20000);
BENCHMARK(NextvalRaw)->Iterations(20000);
BENCHMARK(Connect)->Unit(benchmark::kMillisecond)->Iterations(5);

// Remembers the time per iteration of each benchmark and prints layer / raw after the run.
class TLayerRatioReporter : public benchmark::ConsoleReporter {
public:
  void ReportRuns(const std::vector<Run> &runs) override
  {
    for (const Run &run : runs)
      if (run.run_type == Run::RT_Iteration ? run.repetitions <= 1 : run.aggregate_name == "median") {
        std::string key = run.run_name.function_name;
        if (!run.run_name.args.empty()) {
          key += '/';
          key += run.run_name.args;
        }
        FTimes[key] = run.GetAdjustedRealTime();
      }
    ConsoleReporter::ReportRuns(runs);
  }

  void PrintRatios()
  {
    std::printf("\nratio layer / raw SQLite (writes: / plain SQLite with the same keys, SQLite's own; beside "
                "it / the keyless yardstick)\n");
    const struct {
      const char *layer, *raw;
      double goal;
    } pairs[] = {{"SelectLayer", "SelectRaw", 1.1},   {"InsertLayer", "InsertPlain", 1.5},
                 {"UpdateLayer", "UpdatePlain", 1.5}, {"ScanLayer/0", "ScanRaw", 1.1},
                 {"ScanLayer/1", "ScanRaw", 1.1},     {"JoinLayer", "JoinRaw", 1.1},
                 {"NextvalLayer", "NextvalRaw", 1.1}};
    const std::map<std::string, std::string> bare = {{"InsertLayer", "InsertBare"},
                                                     {"UpdateLayer", "UpdateBare"}};
    for (const auto &[layer, raw, goal] : pairs)
      if (FTimes.count(layer) && FTimes.count(raw)) {
        std::printf("  %-13s %6.2f  (goal <= %.1f)", layer, FTimes[layer] / FTimes[raw], goal);
        if (bare.count(layer) && FTimes.count(bare.at(layer)))
          std::printf("  keyless %.2f", FTimes[layer] / FTimes[bare.at(layer)]);
        std::printf("\n");
      }
    if (FTimes.count("Connect"))
      std::printf("\nlog-on %.1f ms\n", FTimes["Connect"]);
    std::printf("\nstatement text  translation  first use  cached use  (ns; first / cached)\n");
    for (int text = 0; text < int(std::size(useTexts)); ++text) {
      std::string arg(1, '/');
      arg += std::to_string(text);
      const double translation = FTimes["Translation" + arg];
      const double first = FTimes["FirstUse" + arg];
      const double cached = FTimes["CachedUse" + arg];
      if (translation > 0 && first > 0 && cached > 0)
        std::printf("  %d %18.0f %10.0f %11.0f  %6.1f\n", text, translation, first, cached, first / cached);
    }
  }

private:
  std::map<std::string, double> FTimes;
};

// Instruction counts of the write figures, which wall time on a shared machine cannot compare
// closely: with --instructions the program runs itself under callgrind, which counts only the
// statements of each case (after a warm-up) and writes them to a file per case; the program then
// prints the counts per statement side by side.
#ifdef QUARNELL_CALLGRIND
constexpr int WarmWrites = 200;
constexpr int CountedWrites = 2000;
const char *const countedCases[] = {"InsertLayer", "InsertPlain", "InsertBare",
                                    "UpdateLayer", "UpdatePlain", "UpdateBare"};

template <typename Write> void countWrites(const char *name, TWriteValues (*values)(int), Write write)
{
  std::vector<TWriteValues> all;
  for (int n = 0; n < WarmWrites + CountedWrites; ++n)
    all.push_back(values(n));
  for (int n = 0; n < WarmWrites; ++n)
    write(all[size_t(n)]);
  CALLGRIND_ZERO_STATS;
  CALLGRIND_TOGGLE_COLLECT;
  for (int n = WarmWrites; n < WarmWrites + CountedWrites; ++n)
    write(all[size_t(n)]);
  CALLGRIND_TOGGLE_COLLECT;
  CALLGRIND_DUMP_STATS_AT(name);
}

void runCountedCases()
{
  database();
  {
    TLayerWriter writer;
    countWrites(countedCases[0], insertValues, [&](const TWriteValues &v) { writer.Insert(v); });
  }
  {
    TPlainWriter writer(database().PlainPath());
    countWrites(countedCases[1], insertValues, [&](const TWriteValues &v) { writer.Insert(v); });
  }
  {
    TPlainWriter writer(database().BarePath());
    countWrites(countedCases[2], insertValues, [&](const TWriteValues &v) { writer.Insert(v); });
  }
  {
    TLayerWriter writer;
    countWrites(countedCases[3], updateValues, [&](const TWriteValues &v) { writer.Update(v); });
  }
  {
    TPlainWriter writer(database().PlainPath());
    countWrites(countedCases[4], updateValues, [&](const TWriteValues &v) { writer.Update(v); });
  }
  {
    TPlainWriter writer(database().BarePath());
    countWrites(countedCases[5], updateValues, [&](const TWriteValues &v) { writer.Update(v); });
  }
}
#endif

int countInstructions(const char *program)
{
#ifdef QUARNELL_CALLGRIND
  if (RUNNING_ON_VALGRIND) {
    runCountedCases();
    return 0;
  }
  QTemporaryDir dir;
  const QString out = dir.filePath(QStringLiteral("counts.out"));
  const int rc = QProcess::execute(
      QStringLiteral("valgrind"), {QStringLiteral("--tool=callgrind"), QStringLiteral("--collect-atstart=no"),
                                   QStringLiteral("--callgrind-out-file=") + out,
                                   QString::fromLocal8Bit(program), QStringLiteral("--instructions")});
  if (rc != 0) {
    std::fprintf(stderr, "valgrind --tool=callgrind failed (%d)\n", rc);
    return 1;
  }
  // Each case's file names it in its trigger line and gives its total.
  std::map<std::string, double> counts;
  static const QRegularExpression trigger(QStringLiteral("^desc: Trigger: Client Request: (\\w+)$"),
                                          QRegularExpression::MultilineOption);
  static const QRegularExpression total(QStringLiteral("^(?:totals|summary): (\\d+)$"),
                                        QRegularExpression::MultilineOption);
  for (const QString &name : QDir(dir.path()).entryList({QStringLiteral("counts.out*")}, QDir::Files)) {
    QFile file(dir.filePath(name));
    if (!file.open(QIODevice::ReadOnly))
      continue;
    const QString text = QString::fromUtf8(file.readAll());
    const QRegularExpressionMatch named = trigger.match(text);
    const QRegularExpressionMatch counted = total.match(text);
    if (named.hasMatch() && counted.hasMatch())
      counts[named.captured(1).toStdString()] = counted.captured(1).toDouble() / CountedWrites;
  }
  std::printf("\ninstructions per statement (callgrind, %d statements after %d)\n", CountedWrites,
              WarmWrites);
  std::printf("  %-8s %10s %10s %7s %14s %10s %7s\n", "", "layer", "same keys", "ratio", "", "keyless",
              "ratio");
  for (const char *kind : {"Insert", "Update"}) {
    const double layer = counts[std::string(kind) + "Layer"];
    const double plain = counts[std::string(kind) + "Plain"];
    const double keyless = counts[std::string(kind) + "Bare"];
    if (layer > 0 && plain > 0 && keyless > 0)
      std::printf("  %-8s %10.0f %10.0f %7.2f  (goal <= 1.5) %10.0f %7.2f\n", kind, layer, plain, layer / plain,
                  keyless, layer / keyless);
    else
      std::printf("  %-8s no count\n", kind);
  }
  return 0;
#else
  (void)program;
  std::fprintf(stderr, "built without valgrind's callgrind.h: no instruction counts\n");
  return 1;
#endif
}

} // namespace

int main(int argc, char **argv)
{
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--instructions") == 0)
      return countInstructions(argv[0]);
  benchmark::Initialize(&argc, argv);
  TLayerRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}
