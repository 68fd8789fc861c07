// Feeds arbitrary bytes to the mapping-file reader as a rule file, then maps a few texts with
// whatever it accepted. Unreadable rules and rules that fail when applied raise Exception; anything
// else (a crash, a sanitizer report, a mapping that never ends) is a fault.
#include "foundation/CharMapper.h"
#include "platform/rtl/Exception.h"
#include "platform/ui/Interaction.h"

#include <QCoreApplication>
#include <QPrinter>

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
  for (const QByteArray &text : {QByteArray(), QByteArray("Main Library 2nd floor"),
                                 QByteArray("\x1b(3\xc3\xa9\x1f"
                                            "a\x1bs 123"),
                                 rules.left(64)}) {
    try {
      mapper->MapBytes(text);
    } catch (const Exception &) {
    }
  }
  return 0;
}
