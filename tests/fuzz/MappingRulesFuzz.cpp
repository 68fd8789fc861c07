// Feeds arbitrary bytes to the mapping-file reader as a rule file, then maps a few texts with
// whatever it accepted. The same bytes are also the chained mapping of every ALT rule with a plain
// name, so that chains, and chains that lead back to themselves, are mapped too. Unreadable rules
// and rules that fail when applied raise Exception; anything else (a crash, a sanitizer report, a
// mapping that never ends) is a fault.
#include "foundation/CharMapper.h"
#include "platform/rtl/Exception.h"
#include "platform/ui/Interaction.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QRegularExpression>

namespace {

// A chained mapping that fails to load shows an error box; nobody is there to answer it.
class SilentInteraction : public ui::Interaction {
public:
  TModalResult MessageBox(const ui::MessageRequest &) override { return mrOk; }
  TModalResult ShowModal(TForm &) override { return mrCancel; }
  QString OpenFileName(const ui::FileDialogRequest &) override { return {}; }
  QString SaveFileName(const ui::FileDialogRequest &) override { return {}; }
  bool ChooseFont(ui::FontRequest &) override { return false; }
  QStringList PrinterNames() override { return {}; }
  QString DefaultPrinterName() override { return {}; }
  std::unique_ptr<QPrinter> CreatePrinter(const QString &) override { return nullptr; }
  bool OpenDocument(const QString &) override { return false; }
  void ShowHelp(const ui::HelpRequest &) override {}
  void Beep() override {}
};

// Writes the rules as the chained mapping of each ALT rule whose name is plain (no wildcard, only
// letters, digits, blanks, "-" and "_"); answers the files written.
QStringList writeChainedMappings(const TCharMapper &mapper, const QByteArray &rules)
{
  static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9 _-]{1,32}$"));
  QStringList written;
  for (const TCharMappingRule &rule : mapper.Rules()) {
    if (rule.Action != TCharMappingRule::TAction::Alt || !plain.match(rule.ChainName).hasMatch())
      continue;
    const QString path = TCharMapper::ChainedFileName(rule.ChainName);
    if (written.contains(path))
      continue;
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(rules) == rules.size())
      written << path;
  }
  return written;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
  static QCoreApplication application(*argc, *argv);
  ui::SetInteraction(std::make_unique<SilentInteraction>());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  const QByteArray rules(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
  std::unique_ptr<TCharMapper> mapper;
  try {
    mapper = TCharMapper::FromText(rules);
  } catch (const Exception &) {
    return 0;
  }
  // Each input starts from no chained files, so that a fault found is the input's alone.
  const QStringList chained = writeChainedMappings(*mapper, rules);
  for (const QByteArray &text : {QByteArray(), QByteArray("Main Library 2nd floor"),
                                 QByteArray("\x1b(3\xc3\xa9\x1f"
                                            "a\x1bs 123"),
                                 rules}) {
    try {
      mapper->MapBytes(text);
    } catch (const Exception &) {
    }
  }
  mapper.reset();
  for (const QString &path : chained)
    QFile::remove(path);
  return 0;
}
