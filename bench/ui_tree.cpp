// Filling and first painting of the two tree views, offscreen: a virtual string tree of 100,000
// rows (uniform row heights, two columns, the owner's data bound as rows come into view) and a
// main-window tree of 10,000 nodes (100 branches of 99 nodes with data, all expanded).
#include "platform/ui/TreeView.h"
#include "platform/ui/VirtualTree.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace {

struct TRecord {
  int Id;
  QString Name;
};
using TRecordPtr = std::shared_ptr<TRecord>;

// The static list is built on the first call and shared from then on. main and both benchmarks
// call this ahead of the timed loops, so making 100,000 strings stays out of the measurement.
const std::vector<TRecordPtr> &Records()
{
  static const std::vector<TRecordPtr> records = [] {
    std::vector<TRecordPtr> list;
    list.reserve(100000);
    for (int i = 0; i < 100000; ++i)
      list.push_back(std::make_shared<TRecord>(TRecord{i, QStringLiteral("Location %1").arg(i)}));
    return list;
  }();
  return records;
}

void VirtualTreeFillAndFirstPaint(benchmark::State &state)
{
  const auto &records = Records();
  // Node indexes go straight into the records without a check, so the argument must not exceed
  // 100,000.
  const unsigned rows = static_cast<unsigned>(state.range(0));
  for (auto _ : state) {
    auto tree = std::make_unique<TVirtualStringTree>();
    tree->Header().AddColumn(QStringLiteral("Code"), 80);
    tree->Header().AddColumn(QStringLiteral("Name"), 200);
    tree->OnInitNode = [&, t = tree.get()](PVirtualNode, PVirtualNode node) {
      t->SetNodeData(node, records[node->Index()]);
    };
    tree->OnGetText = [t = tree.get()](PVirtualNode node, TColumnIndex column, QString &text) {
      // GetNodeData points at the shared pointer stored in the node: the first star reaches that
      // pointer, the second the record.
      const TRecord &record = **t->GetNodeData<TRecordPtr>(node);
      text = column == 0 ? QString::number(record.Id) : record.Name;
    };
    tree->resize(400, 600);
    tree->SetRootNodeCount(rows);
    tree->show();
    // grab renders at once, without an event loop, so the first painting falls inside the timed
    // part.
    QPixmap first = tree->viewport()->grab();
    benchmark::DoNotOptimize(first);
    // The tree's destruction is kept out of the time.
    state.PauseTiming();
    tree.reset();
    state.ResumeTiming();
  }
  state.counters["rows"] = rows;
}
BENCHMARK(VirtualTreeFillAndFirstPaint)->Arg(100000)->Unit(benchmark::kMillisecond);

void MainTreeFillAndFirstPaint(benchmark::State &state)
{
  const auto &records = Records();
  const int branches = 100;
  // The root counts as one of the branches: 10,000 / 100 - 1 = 99 nodes each, and 1 root + 99
  // branches + 99 * 99 leaves + 99 leaves directly under the root = 10,000 nodes, taking records 0
  // to 9,999.
  const int perBranch = static_cast<int>(state.range(0)) / branches - 1;
  for (auto _ : state) {
    auto tree = std::make_unique<TTreeView>();
    tree->resize(300, 600);
    tree->hide();
    TTreeNode *root = tree->AddChild(nullptr, QStringLiteral("System"), records[0]);
    int next = 1;
    for (int b = 1; b < branches; ++b) {
      TTreeNode *branch = tree->AddChild(root, records[next]->Name, records[next]);
      ++next;
      for (int i = 0; i < perBranch; ++i, ++next)
        tree->AddChild(branch, records[next]->Name, records[next]);
    }
    for (int i = 0; i < perBranch; ++i, ++next)
      tree->AddChild(root, records[next]->Name, records[next]);
    root->Expand(true);
    tree->show();
    QPixmap first = tree->viewport()->grab();
    benchmark::DoNotOptimize(first);
    state.counters["nodes"] = tree->Count();
    state.PauseTiming();
    tree.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(MainTreeFillAndFirstPaint)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
  // Qt picks its platform while QApplication is constructed, so the variable is set before that; a
  // value already given wins.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // Comes after QApplication, which has by then taken its own options out of argc and argv.
  benchmark::Initialize(&argc, argv);
  Records();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
