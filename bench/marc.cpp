// Reading and writing a display view's MARC record against a plain read and write of the same
// bytes: from a file to a file (opening and saving a view file) and from text to text (a view
// loaded from and stored to the database); and a file of 100,000 bibliographic records parsed
// and written back to a file against reading and writing its bytes, with a goal of 3x. Prints
// each record figure against its baseline (and its goal) at the end, by real time and by CPU time
// (the steadier one on a busy machine); run with --benchmark_repetitions=5 for ratios of the
// medians.
#include "marc/MARCUnit.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <utility>

namespace {

// A view of the size the editor saves: three formats, two languages besides the default, 40
// primary rows and 12 columns per format, labels with accented letters.
QByteArray ViewText()
{
  TMARCRec view;
  for (const char *format : {"Books", "Serials", "Maps"})
    view.AddTag("025", "", QByteArray("\\a ") + format + " \\b a,c,d \\c m,s");
  view.AddTag("050", "",
              "\\a Fran\xC3\xA7"
              "ais \\a Deutsch");
  for (int format = 0; format < 4; ++format) {
    const QByteArray indicators =
        format == 0 ? QByteArray() : MARCUnit::PadString(QByteArray::number(format), ' ', 2, false);
    for (int language = 0; language < 3; ++language) {
      const QString primary = QString::number(100 + language);
      const QString general = QString::number(200 + language);
      for (int row = 0; row < 40; ++row)
        view.AddTag(primary, indicators,
                    "\\b " + QByteArray::number(245 + row) + " \\f a,b,c \\l R\xC3\xA9sum\xC3\xA9 " +
                        QByteArray::number(row) + " \\g 1,x,y,z \\h 1,un,deux,trois \\p 1,2 \\m 4");
      for (int column = 0; column < 12; ++column)
        view.AddTag(general, indicators,
                    "\\b " + QByteArray::number(100 + column) + " \\f a \\i 8 \\l Colonne " +
                        QByteArray::number(column));
    }
  }
  return view.GetRecordText();
}

struct TFiles {
  QTemporaryDir Dir;
  QString Source = Dir.filePath("view.rec");
  QString Target = Dir.filePath("copy.rec");
  QByteArray Text = ViewText();

  TFiles()
  {
    QFile file(Source);
    if (!file.open(QIODevice::WriteOnly) || file.write(Text) != Text.size())
      std::abort();
  }
};

TFiles &Files()
{
  static TFiles files;
  return files;
}

constexpr int FileRecordCount = 100000;

// A bibliographic record of the usual shape: three control fields and a dozen data fields.
QByteArray BibliographicRecord(int number)
{
  TMARCRec record;
  const QByteArray n = QByteArray::number(number);
  record.AddTag("001", "", "ocm" + n);
  record.AddTag("005", "", "20240115093000.0");
  record.AddTag("008", "", "240115s2023    nyu           000 0 eng d");
  record.AddTag("020", "", "\\a 97800000" + n + " \\q hardcover");
  record.AddTag("040", "", "\\a DLC \\b eng \\c DLC");
  record.AddTag("100", "1", "\\a Writer, Anne " + n + ", \\d 1950-");
  record.AddTag("245", "10",
                "\\a A book of many things, number " + n + " : \\b with notes on others / \\c Anne Writer.");
  record.AddTag("250", "", "\\a 2nd ed.");
  record.AddTag("264", " 1", "\\a New York : \\b Example Press, \\c 2023.");
  record.AddTag("300", "", "\\a xii, 345 p. : \\b ill. ; \\c 24 cm.");
  record.AddTag("500", "", "\\a Includes an index of the things and of the others.");
  for (const char *subject : {"Things", "Other things", "Lists"})
    record.AddTag("650", " 0", QByteArray("\\a ") + subject + " \\v Handbooks, manuals, etc.");
  record.AddTag("700", "1", "\\a Editor, Bea, \\e editor.");
  return record.GetRecordText();
}

struct TRecordFile {
  QTemporaryDir Dir;
  QString Source = Dir.filePath("records.mrc");
  QString Target = Dir.filePath("copy.mrc");
  qint64 Size = 0;

  TRecordFile()
  {
    QFile file(Source);
    if (!file.open(QIODevice::WriteOnly))
      std::abort();
    for (int i = 0; i < FileRecordCount; ++i) {
      const QByteArray record = BibliographicRecord(i);
      if (file.write(record) != record.size())
        std::abort();
      Size += record.size();
    }
  }
};

TRecordFile &RecordFile()
{
  static TRecordFile file;
  return file;
}

QByteArray ReadAll(benchmark::State &state, const QString &path)
{
  QFile source(path);
  if (!source.open(QIODevice::ReadOnly))
    state.SkipWithError("cannot read");
  return source.readAll();
}

void WriteAll(benchmark::State &state, const QString &path, const QByteArray &bytes)
{
  QFile target(path);
  if (!target.open(QIODevice::WriteOnly | QIODevice::Truncate) || target.write(bytes) != bytes.size())
    state.SkipWithError("cannot write");
}

void RecordsBaseline(benchmark::State &state)
{
  TRecordFile &file = RecordFile();
  for (auto _ : state)
    WriteAll(state, file.Target, ReadAll(state, file.Source));
  state.SetBytesProcessed(state.iterations() * file.Size);
}

// Each record read from the file's bytes where it lies and its text written back.
void Records(benchmark::State &state)
{
  TRecordFile &file = RecordFile();
  for (auto _ : state) {
    const QByteArray bytes = ReadAll(state, file.Source);
    QByteArray written;
    written.reserve(bytes.size());
    for (qsizetype at = 0; at < bytes.size();) {
      const qsizetype length = bytes.mid(at, 5).toLongLong();
      if (length <= 0) {
        state.SkipWithError("bad record length");
        break;
      }
      TMARCRec record(QByteArray::fromRawData(bytes.constData() + at, length));
      written += record.GetRecordText();
      at += length;
    }
    WriteAll(state, file.Target, written);
  }
  state.SetBytesProcessed(state.iterations() * file.Size);
}

void FileBaseline(benchmark::State &state)
{
  TFiles &files = Files();
  for (auto _ : state) {
    QFile source(files.Source);
    if (!source.open(QIODevice::ReadOnly))
      state.SkipWithError("cannot read");
    const QByteArray bytes = source.readAll();
    QFile target(files.Target);
    if (!target.open(QIODevice::WriteOnly | QIODevice::Truncate) || target.write(bytes) != bytes.size())
      state.SkipWithError("cannot write");
  }
  state.SetBytesProcessed(state.iterations() * files.Text.size());
}

void FileRecord(benchmark::State &state)
{
  TFiles &files = Files();
  for (auto _ : state) {
    TMARCRec record(files.Source, 0);
    record.SaveToFile(files.Target);
  }
  state.SetBytesProcessed(state.iterations() * files.Text.size());
}

void TextBaseline(benchmark::State &state)
{
  const QByteArray &text = Files().Text;
  for (auto _ : state) {
    QByteArray copy(text.size(), Qt::Uninitialized);
    std::memcpy(copy.data(), text.constData(), text.size());
    benchmark::DoNotOptimize(copy.data());
  }
  state.SetBytesProcessed(state.iterations() * text.size());
}

void TextRecord(benchmark::State &state)
{
  const QByteArray &text = Files().Text;
  for (auto _ : state) {
    TMARCRec record(text);
    const QByteArray written = record.GetRecordText();
    benchmark::DoNotOptimize(written.constData());
  }
  state.SetBytesProcessed(state.iterations() * text.size());
}

BENCHMARK(FileBaseline);
BENCHMARK(FileRecord);
BENCHMARK(TextBaseline);
BENCHMARK(TextRecord);
BENCHMARK(RecordsBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(Records)->Unit(benchmark::kMillisecond);

// Remembers each benchmark's time per iteration to print the ratios after the run.
class TRatioReporter : public benchmark::ConsoleReporter {
public:
  void ReportRuns(const std::vector<Run> &runs) override
  {
    for (const Run &run : runs)
      if (run.run_type == Run::RT_Iteration ? run.repetitions <= 1 : run.aggregate_name == "median")
        FTimes[run.run_name.function_name] = {run.GetAdjustedRealTime(), run.GetAdjustedCPUTime()};
    ConsoleReporter::ReportRuns(runs);
  }

  void PrintRatios()
  {
    struct TFigure {
      const char *Record;
      const char *Baseline;
      QByteArray Name;
      const char *Against;
      double Goal; // 0: none set
    };
    const TFigure figures[] = {
        {"FileRecord", "FileBaseline", "view file of " + QByteArray::number(Files().Text.size()) + " bytes",
         "read and write", 0},
        {"TextRecord", "TextBaseline", "view text of " + QByteArray::number(Files().Text.size()) + " bytes",
         "copy", 0},
        {"Records", "RecordsBaseline",
         QLocale(QLocale::English).toString(FileRecordCount).toLatin1() + " records (" +
             QByteArray::number(RecordFile().Size) + " bytes)",
         "read and write", 3},
    };
    std::printf(
        "\nrecord against plain bytes, side by side in this run (medians with --benchmark_repetitions)\n");
    for (const TFigure &figure : figures) {
      if (!FTimes.count(figure.Record) || !FTimes.count(figure.Baseline))
        continue;
      const double ratio = FTimes[figure.Record].first / FTimes[figure.Baseline].first;
      const double cpuRatio = FTimes[figure.Record].second / FTimes[figure.Baseline].second;
      std::printf("  %s: %.2fx the plain %s (CPU time %.2fx)", figure.Name.constData(), ratio, figure.Against,
                  cpuRatio);
      if (figure.Goal > 0)
        std::printf(" (goal %gx%s)\n", figure.Goal, ratio <= figure.Goal ? "" : ", not met");
      else
        std::printf(" (no goal set)\n");
    }
  }

private:
  // Real and CPU time per iteration.
  std::map<std::string, std::pair<double, double>> FTimes;
};

} // namespace

int main(int argc, char **argv)
{
  benchmark::Initialize(&argc, argv);
  Files();
  TRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}
