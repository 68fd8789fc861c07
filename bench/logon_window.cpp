// The log-on as the user waits for it, in a program built as the tool is: the subsystems are loaded
// from their module when the log-on first needs them. Run by bench_logon in a fresh process for
// each figure: bench_logon_window --logon=<database> --folder=<bench folder>. Prints "ms <CPU>
// <wall>", or why there is no figure.
#include "bench/BenchApplication.h"
#include "bench/LogonPasswords.h"
#include "bench/OracleClient.h"
#include "core/ImageModule.h"
#include "core/MainDataModule.h"
#include "core/SubsystemLoader.h"
#include "core/TreeStrings.h"
#include "foundation/GeneralModule.h"
#include "platform/ui/Forms.h"
#include "shell/MainForm.h"
#include "shell/OracleLogonForm.h"
#include "shell/SubsystemModule.h"

#include <QDir>
#include <QPointer>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>

namespace {

double cpuMs()
{
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// Answers the log-on form with the bench's accounts and clicks its OK, noting when; confirms
// every box and cancels every other form.
class TLogonAnswer : public TSilentInteraction {
public:
  QString DatabasePath;
  std::chrono::steady_clock::time_point OkClicked;
  double OkClickedCpuMs = -1;
  QStringList Messages;

  TModalResult MessageBox(const ui::MessageRequest &request) override
  {
    Messages << request.text;
    return mrOk;
  }
  TModalResult ShowModal(TForm &form) override
  {
    QPointer<TForm> guard(&form);
    ui::ModalLoopScope scope;
    form.StartModal();
    if (auto *logon = dynamic_cast<TOracleLogonForm *>(&form); logon && guard && form.IsModal()) {
      fillLogOn(*logon, DatabasePath, LogonDatabasePassword, LogonStaffPassword);
      OkClicked = std::chrono::steady_clock::now();
      OkClickedCpuMs = cpuMs();
      logon->OkBtn->click();
    }
    if (guard && form.IsModal())
      form.SetModalResult(mrCancel);
    return guard ? form.ModalResult() : mrCancel;
  }
};

// In a process of its own, as the program starts on a machine where it was used before: the main
// window shown, then File > Connect answered, timed from OK until the trees are built and the window painted.
// Prints "ms <CPU> <wall>", or why there is no figure.
int logOnInFreshProcess(const QString &folder, const QString &database)
{
  // The configuration of a machine the tool was used on before: kept in the bench's folder from
  // one run to the next, so the log-on form's remembered values are there already.
  qputenv("QUARNELL_CONFIG_DIR", QDir(folder).filePath(QStringLiteral("config")).toUtf8());
  installOracleClient();
  auto owned = std::make_unique<TLogonAnswer>();
  TLogonAnswer &answer = *owned;
  answer.DatabasePath = database;
  ui::SetInteraction(std::move(owned));
  TOracleLogonForm::Register();
  // As the program makes them.
  QPointer<TMainForm> form = CreateForm<TMainForm>(QStringList());
  TMainDM module;
  MainDM = &module;
  TQuarnellImageModule images;
  form->UseImageModule(images);
  TGeneralDataModule general;
  TTreeStringsDataModule strings;
  TreeStringsDataModule = &strings;
  form->BindLanguageActions(general.LanguageActionList());
  // The form makes the program's folder current; the mapping file is in the bench's own.
  QDir::setCurrent(folder);
  form->Show();
  QCoreApplication::processEvents();
  form->ConnectMainMenuItem->trigger();
  form->repaint();
  const double cpu = cpuMs() - answer.OkClickedCpuMs;
  const double wall =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - answer.OkClicked).count();
  int result = 0;
  if (answer.OkClickedCpuMs < 0 || !module.AppLoggedOn ||
      form->GlobalSettingsTree->GetFirstNode()->Count() == 0) {
    std::printf("error no log-on: %s\n", qPrintable(answer.Messages.join(QStringLiteral(" | "))));
    result = 1;
  } else {
    std::printf("ms %.3f %.3f\n", cpu, wall);
  }
  delete form.data();
  TreeStringsDataModule = nullptr;
  MainDM = nullptr;
  return result;
}

} // namespace

int main(int argc, char **argv)
{
  TBenchApplication application(argc, argv);
  const QString database = BenchArgument(argc, argv, "logon");
  if (database.isEmpty()) {
    std::fprintf(stderr, "usage: bench_logon_window --logon=<database> --folder=<bench folder>\n");
    return 2;
  }
  // As the tool does (app/main.cpp).
  SetSubsystemLoader(LoadSubsystemModule);
  return logOnInFreshProcess(BenchArgument(argc, argv, "folder"), database);
}
