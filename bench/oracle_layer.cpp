// Statements through the Oracle client layer against the same work on raw prepared SQLite
// statements of the same connection settings: a single-row select by key and a single-row insert
// in an open transaction. Prints the ratio of each layer figure to its raw baseline at the end,
// and what a statement text costs on its first use (translation, preparation) against later uses
// (the session's cache).
#include "platform/oracle/internal/Connection.h"
#include "platform/oracle/Database.h"
#include "platform/oracle/Query.h"
#include "platform/oracle/Session.h"
#include "platform/oracle/internal/Statement.h"
#include "platform/oracle/dialect/Translator.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>

namespace {

constexpr int Rows = 10000;
const QString password = QStringLiteral("bench-password");

const char *const schema =
    "CREATE TABLE ITEM (ITEM_ID INTEGER NOT NULL, NAME VARCHAR2(40), PRICE NUMBER(10,2), "
    "CONSTRAINT XPK_ITEM PRIMARY KEY (ITEM_ID));";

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
    oracle::CreateDatabase(FPath, {file.fileName()}, QStringLiteral("dbadmin"), password, 1000);
    auto connection = oracle::TConnection::Open(FPath);
    oracle::ExecRaw(connection->Handle(), QStringLiteral("BEGIN"));
    oracle::TStatementPtr insert = oracle::PrepareRaw(
        connection->Handle(), QStringLiteral("INSERT INTO ITEM VALUES (?1, 'Item ' || ?1, ?1 / 4.0)"));
    for (int id = 1; id <= Rows; ++id) {
      sqlite3_reset(insert.get());
      sqlite3_bind_int(insert.get(), 1, id);
      sqlite3_step(insert.get());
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
    std::printf("\nratio layer / raw SQLite (goal <= 1.3)\n");
    for (const char *name : {"Select", "Insert"}) {
      const std::string layer = std::string(name) + "Layer";
      const std::string raw = std::string(name) + "Raw";
      if (FTimes.count(layer) && FTimes.count(raw))
        std::printf("  %-8s %5.2f\n", name, FTimes[layer] / FTimes[raw]);
    }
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
