// Typed interface lists against a plain vector of shared pointers: walking, finding and sorting
// 100,000 records. Prints the ratio of each list figure to its vector baseline at the end; run
// with --benchmark_repetitions=5 for ratios of the medians.
#include "foundation/StdAlgorithms.h"
#include "foundation/StdTypedList.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <list>
#include <map>
#include <random>
#include <string>

namespace {

// TData gives the records ids 0 to Count - 1 in insertion order, so the find cases derive the id
// of the last record from this same constant and stay right when it changes.
constexpr int Count = 100000;

// A record the size of the system's feature records (a location: ids, codes, names, flags).
class IRecord : public IInterface {
public:
  virtual int GetId() const = 0;
  virtual int GetKey() const = 0;
  virtual QString GetName() const = 0;
};

class TRecord final : public IRecord {
public:
  TRecord(int id, int key)
      : FId(id), FKey(key), FName(QStringLiteral("Location %1").arg(id)), FCode(QString::number(key)),
        FDescription(FName)
  {}
  int GetId() const override { return FId; }
  int GetKey() const override { return FKey; }
  QString GetName() const override { return FName; }

private:
  int FId;
  int FKey;
  int FInstitutionId = 1;
  int FLibraryId = 2;
  // FName has to stay declared above FDescription: members are initialised in declaration order,
  // and FDescription copies FName.
  QString FName;
  QString FCode;
  QString FDescription;
  bool FCheckIn = true;
  bool FCheckOut = true;
};

// The records in the order they were made, and the same records shuffled.
struct TData {
  std::vector<std::shared_ptr<IRecord>> Records;
  std::vector<std::shared_ptr<IRecord>> Shuffled;
  IListPtr List = TStdTypedListFactory::CreateList<IRecord>();
  // For scale: the standard library's linked list over the same records.
  std::list<std::shared_ptr<IRecord>> StdList;
  IListPtr ShuffledList = TStdTypedListFactory::CreateList<IRecord>();

  TData()
  {
    // The fixed seed gives the same keys in each run. They lie in 0 to 999,999, so some of the
    // 100,000 records can share a key, and neither sort case relies on the order of equal ones.
    std::mt19937 random(42);
    for (int i = 0; i < Count; ++i) {
      Records.push_back(std::make_shared<TRecord>(i, static_cast<int>(random() % 1000000)));
      // The containers are handed the same record objects, so the walks differ by container and
      // not by what they read.
      List->Add(Records.back());
      StdList.push_back(Records.back());
    }
    // Copies the pointers, not the records: Shuffled names the same objects in another order, and
    // ShuffledList is then filled in that order, which SortList relies on when it refills by
    // position.
    Shuffled = Records;
    std::shuffle(Shuffled.begin(), Shuffled.end(), random);
    for (const auto &record : Shuffled)
      ShuffledList->Add(record);
  }
};

const TData &Data()
{
  // Built once, on the first call, and shared by all the cases. The reference is const, but the
  // lists behind the IListPtr members can still be changed through it, as SortList does.
  static const TData data;
  return data;
}

class TIdMatch final : public IUnaryFunctor {
public:
  explicit TIdMatch(int id) : FId(id) {}
  bool Execute(const IInterfacePtr &item) override
  {
    // The cast runs for each item visited and so is part of FindList's time; FindVector has no
    // such step. An item that is not an IRecord ends the search with an exception instead of
    // counting as no match.
    IRecord *record = InterfaceCast<IRecord>(item.get());
    if (!record)
      throw EIntfCastError(QStringLiteral("Interface not supported"));
    return record->GetId() == FId;
  }

private:
  int FId;
};

class TKeyOrder final : public IBinaryPredicate {
public:
  bool Execute(const IInterfacePtr &a, const IInterfacePtr &b) override
  {
    // Both items must be IRecords, since the cast results are used unchecked. The comparison is
    // strict, as a sort order must be: for keys 5 and 5 it is false both ways round.
    return InterfaceCast<IRecord>(a.get())->GetKey() < InterfaceCast<IRecord>(b.get())->GetKey();
  }
};

void IterateVector(benchmark::State &state)
{
  const auto &records = Data().Records;
  for (auto _ : state) {
    // An int would overflow: 100,000 keys of up to 999,999 can add up to nearly 100,000,000,000.
    long long sum = 0;
    for (const auto &record : records)
      sum += record->GetKey();
    // Makes the sum count as used, so that the compiler cannot drop the loop that computes it.
    benchmark::DoNotOptimize(sum);
  }
}

void IterateStdList(benchmark::State &state)
{
  const auto &records = Data().StdList;
  for (auto _ : state) {
    long long sum = 0;
    for (const auto &record : records)
      sum += record->GetKey();
    benchmark::DoNotOptimize(sum);
  }
}

void IterateList(benchmark::State &state)
{
  const IListPtr &list = Data().List;
  for (auto _ : state) {
    long long sum = 0;
    for (IRecord &record : TypedItems<IRecord>(list))
      sum += record.GetKey();
    benchmark::DoNotOptimize(sum);
  }
}

void ForEachList(benchmark::State &state)
{
  const IListPtr &list = Data().List;
  for (auto _ : state) {
    long long sum = 0;
    StdAlgorithms::ForEach(list->BeginIterator(), list->EndIterator(),
                           MakeUnaryFunctor<IRecord>([&](IRecord &record) {
                             sum += record.GetKey();
                             return false;
                           }));
    benchmark::DoNotOptimize(sum);
  }
}

// The record looked for is the last one: the whole range is searched.
void FindVector(benchmark::State &state)
{
  const auto &records = Data().Records;
  for (auto _ : state) {
    auto found = std::find_if(records.begin(), records.end(), [](const std::shared_ptr<IRecord> &record) {
      return record->GetId() == Count - 1;
    });
    benchmark::DoNotOptimize(found);
  }
}

void FindList(benchmark::State &state)
{
  const IListPtr &list = Data().List;
  for (auto _ : state) {
    // The timing includes making the two iterators and the functor, a fixed cost per search beside
    // the 100,000 items compared.
    IIteratorPtr found = StdAlgorithms::FindIf(list->BeginIterator(), list->EndIterator(),
                                               std::make_shared<TIdMatch>(Count - 1));
    benchmark::DoNotOptimize(found);
  }
}

void SortVector(benchmark::State &state)
{
  for (auto _ : state) {
    // Each iteration needs a fresh shuffled copy, or from the second on it would sort sorted
    // records. The copying is kept out of the time.
    state.PauseTiming();
    std::vector<std::shared_ptr<IRecord>> records = Data().Shuffled;
    state.ResumeTiming();
    std::sort(records.begin(), records.end(),
              [](const std::shared_ptr<IRecord> &a, const std::shared_ptr<IRecord> &b) {
                return a->GetKey() < b->GetKey();
              });
    benchmark::DoNotOptimize(records);
    state.PauseTiming();
    // Dropping the 100,000 shared pointers here keeps their release out of the time; left to the
    // end of the loop body, it would run with the clock on.
    records.clear();
    state.ResumeTiming();
  }
}

void SortList(benchmark::State &state)
{
  const IListPtr &list = Data().ShuffledList;
  const auto &shuffled = Data().Shuffled;
  auto order = std::make_shared<TKeyOrder>();
  for (auto _ : state) {
    state.PauseTiming();
    // Puts the shuffled order back into the list's existing positions, untimed, as the previous
    // sort left it ordered. ShuffledList and Shuffled hold Count items each, so i stays in range.
    std::size_t i = 0;
    for (IIteratorPtr it = list->BeginIterator(); !it->Equals(list->EndIterator()); it = it->Next())
      it->SetItem(shuffled[i++]);
    state.ResumeTiming();
    StdAlgorithms::Sort(list->BeginIterator(), list->EndIterator(), order);
  }
}

BENCHMARK(IterateVector);
BENCHMARK(IterateStdList);
BENCHMARK(IterateList);
BENCHMARK(ForEachList);
BENCHMARK(FindVector);
BENCHMARK(FindList);
BENCHMARK(SortVector)->Unit(benchmark::kMillisecond);
BENCHMARK(SortList)->Unit(benchmark::kMillisecond);

// Remembers each benchmark's time per iteration to print the ratios after the run.
class TRatioReporter : public benchmark::ConsoleReporter {
public:
  void ReportRuns(const std::vector<Run> &runs) override
  {
    // A single run is taken as it is; with repetitions only the median is, so five repetitions
    // store one figure. Times come in the benchmark's own unit and are brought to nanoseconds: 12
    // ms is stored as 12,000,000. Anything not in milliseconds is taken as nanoseconds already, so
    // a case registered in another unit needs its own factor.
    for (const Run &run : runs)
      if (run.run_type == Run::RT_Iteration ? run.repetitions <= 1 : run.aggregate_name == "median")
        FTimes[run.run_name.function_name] =
            run.GetAdjustedRealTime() * (run.time_unit == benchmark::kMillisecond ? 1e6 : 1);
    // The base class prints the usual table; without this call only the ratios would appear.
    ConsoleReporter::ReportRuns(runs);
  }

  void PrintRatios()
  {
    const std::pair<const char *, const char *> pairs[] = {{"IterateStdList", "IterateVector"},
                                                           {"IterateList", "IterateVector"},
                                                           {"ForEachList", "IterateVector"},
                                                           {"FindList", "FindVector"},
                                                           {"SortList", "SortVector"}};
    std::printf("\nratio list / vector (median with --benchmark_repetitions)\n");
    // A pair is printed only when both its cases ran, which a benchmark filter can prevent. The
    // check also keeps operator[] from adding a zero baseline to divide by. Times of 300 and 100
    // print as 3.00, the list taking three times as long.
    for (const auto &[list, vector] : pairs)
      if (FTimes.count(list) && FTimes.count(vector))
        std::printf("  %-14s %5.2f\n", list, FTimes[list] / FTimes[vector]);
  }

private:
  std::map<std::string, double> FTimes;
};

} // namespace

int main(int argc, char **argv)
{
  benchmark::Initialize(&argc, argv);
  // Builds the records before the first case, so that SortVector, which calls Data() inside its
  // loop, only fetches them.
  Data();
  TRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}
