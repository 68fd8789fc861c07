// Statements through the Oracle client layer against the same work on raw prepared SQLite
// statements of the same connection settings: a single-row select by key, a single-row insert in
// an open transaction, a 1,000-row scan of five columns with a DATE (by name and by index), an
// outer join of 100 rows and an insert drawing its key from a sequence; and a log-on. Prints the ratio of
// each layer figure to its raw baseline at the end, and what a statement text costs on its first use
// (translation, preparation) against later uses (the session's cache). On a shared machine run with
// --benchmark_repetitions=9 --benchmark_enable_random_interleaving=true: the ratios are then of
// medians whose runs alternate, so a change of load falls on both sides alike.
#include "platform/oracle/Database.h"
#include "platform/oracle/Query.h"
#include "platform/oracle/Session.h"
#include "platform/oracle/dialect/Translator.h"
#include "platform/oracle/internal/Connection.h"
#include "platform/oracle/internal/Statement.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>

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
    "CREATE SEQUENCE ITEM_LOG_SEQ START WITH 1 INCREMENT BY 1;\n";

constexpr int ScanRows = 1000;
constexpr int JoinRows = 100;

// A database with Rows items, made once for the program.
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
    oracle::ExecRaw(connection->Handle(), QStringLiteral("BEGIN"));
    oracle::TStatementPtr insert = oracle::PrepareRaw(
        connection->Handle(),
        QStringLiteral(
            "INSERT INTO ITEM VALUES (?1, 'Item ' || ?1, ?1 / 4.0, 2460000.5 + ?1 / 7.0, 'Note')"));
    for (int id = 1; id <= Rows; ++id) {
      sqlite3_reset(insert.get());
      sqlite3_bind_int(insert.get(), 1, id);
      sqlite3_step(insert.get());
    }
    // Every other item of the join's range has a tag.
    oracle::TStatementPtr tag = oracle::PrepareRaw(
        connection->Handle(), QStringLiteral("INSERT INTO ITEM_TAG VALUES (?1, 'Tag ' || ?1)"));
    for (int id = 2; id <= JoinRows; id += 2) {
      sqlite3_reset(tag.get());
      sqlite3_bind_int(tag.get(), 1, id);
      sqlite3_step(tag.get());
    }
    oracle::ExecRaw(connection->Handle(), QStringLiteral("COMMIT"));
  }
  const QString &Path() const { return FPath; }

private:
  QTemporaryDir FDir;
  QString FPath;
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

// Inserts in one open transaction, rolled back at the end so every run starts from the same rows.
void InsertLayer(benchmark::State &state)
{
  auto session = logOn();
  TOracleQuery query;
  query.SetSession(session.get());
  query.SQL().Add(QStringLiteral("insert into ITEM (ITEM_ID, NAME, PRICE) values (:ItemId, :Name, :Price)"));
  query.DeclareVariable(QStringLiteral("ItemId"), otInteger);
  query.DeclareVariable(QStringLiteral("Name"), otString);
  query.DeclareVariable(QStringLiteral("Price"), otFloat);
  const QString name = QStringLiteral("New item");
  int id = Rows;
  for (auto _ : state) {
    query.SetVariable(QStringLiteral("ItemId"), ++id);
    query.SetVariable(QStringLiteral("Name"), name);
    query.SetVariable(QStringLiteral("Price"), 2.5);
    query.Execute();
  }
  session->Rollback();
}

void InsertRaw(benchmark::State &state)
{
  auto connection = oracle::TConnection::Open(database().Path());
  sqlite3 *db = connection->Handle();
  oracle::TStatementPtr insert =
      oracle::PrepareRaw(db, QStringLiteral("insert into ITEM (ITEM_ID, NAME, PRICE) values (?1, ?2, ?3)"));
  oracle::ExecRaw(db, QStringLiteral("BEGIN IMMEDIATE"));
  const QString name = QStringLiteral("New item");
  int id = Rows;
  for (auto _ : state) {
    sqlite3_bind_int64(insert.get(), 1, ++id);
    oracle::BindText(insert.get(), 2, name);
    sqlite3_bind_double(insert.get(), 3, 2.5);
    connection->StartStatement();
    if (sqlite3_step(insert.get()) != SQLITE_DONE)
      state.SkipWithError("insert failed");
    sqlite3_reset(insert.get());
  }
  oracle::ExecRaw(db, QStringLiteral("ROLLBACK"));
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
BENCHMARK(InsertRaw)->Iterations(100000);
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
    std::printf("\nratio layer / raw SQLite (goal <= 1.1)\n");
    const std::pair<const char *, const char *> pairs[] = {
        {"SelectLayer", "SelectRaw"}, {"InsertLayer", "InsertRaw"}, {"ScanLayer/0", "ScanRaw"},
        {"ScanLayer/1", "ScanRaw"},   {"JoinLayer", "JoinRaw"},     {"NextvalLayer", "NextvalRaw"}};
    for (const auto &[layer, raw] : pairs)
      if (FTimes.count(layer) && FTimes.count(raw))
        std::printf("  %-13s %6.2f\n", layer, FTimes[layer] / FTimes[raw]);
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

} // namespace

int main(int argc, char **argv)
{
  benchmark::Initialize(&argc, argv);
  TLayerRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}
