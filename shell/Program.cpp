#include "shell/Program.h"

#include "foundation/GeneralModule.h"
#include "platform/oracle/Session.h"
#include "platform/ui/Application.h"
#include "shell/MainForm.h"
#include "shell/OracleLogonForm.h"
#include "core/ImageModule.h"
#include "core/MainDataModule.h"
#include "core/TreeStrings.h"

#include <QApplication>
#include <QPointer>
#include <optional>

bool LeakCheckRequested(const QStringList &parameters)
{
  return !parameters.isEmpty() && parameters.first() == QStringLiteral("-M");
}

int RunProgram(const QStringList &parameters)
{
  Application().SetTitle(QStringLiteral("Quarnell 15.1"));
  // The product version the About dialog shows.
  QCoreApplication::setApplicationVersion(QStringLiteral("15.1"));
  TOracleLogonForm::Register();

  QPointer<TMainForm> mainForm = CreateForm<TMainForm>(parameters);
  TMainDM mainDM;
  MainDM = &mainDM;
  TQuarnellImageModule imageModule;
  mainForm->UseImageModule(imageModule);
  TGeneralDataModule generalDataModule;
  // The tree captions are first read when the trees are built at a log-on: their module is made
  // then, and lives to the end.
  std::optional<TTreeStringsDataModule> treeStrings;
  mainForm->SetBeforeBuildingTrees([&treeStrings] {
    if (!treeStrings)
      TreeStringsDataModule = &treeStrings.emplace();
  });
  // A language change reads the tree captions again; trees exist only while logged on.
  generalDataModule.SetRebuildModuleTrees([&] {
    if (mainForm && mainDM.AppLoggedOn && mainDM.MainSession->Connected())
      mainForm->BuildAllTrees();
  });
  mainForm->BindLanguageActions(generalDataModule.LanguageActionList());

  // Closing the main window frees it, and that ends the message loop.
  QObject::connect(mainForm, &QObject::destroyed, qApp, &QCoreApplication::quit);
  mainForm->Show();
  const int exitCode = QApplication::exec();
  // The main window frees itself when it closes; it goes before the modules it uses.
  delete mainForm.data();
  TreeStringsDataModule = nullptr;
  MainDM = nullptr;
  return exitCode;
}
