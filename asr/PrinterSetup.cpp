#include "asr/PrinterSetup.h"

#include "core/ColumnWidths.h"
#include "core/DialogTexts.h"
#include "core/ImageModule.h"
#include "core/JobScheduleServices.h"
#include "core/RowsRead.h"
#include "core/SaveScope.h"
#include "platform/rtl/Beep.h"
#include "platform/ui/Components.h"
#include "platform/ui/DialogChrome.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/VirtualTree.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QSet>
#include <QVBoxLayout>

namespace {

enum { nameColumn, hostnameColumn, destinationColumn, continuousColumn };

const QString deletePrinterMessage =
    QStringLiteral("Are you sure you want to delete the previously scheduled Printer configuration?");

} // namespace

TPrinterSetupDlg::TPrinterSetupDlg(QWidget *owner)
    : TQuarnellForm(owner),
      ConfigurationTree(ui::Named(new TVirtualStringTree(this), "ConfigurationTree", 2845)),
      AddBtn(ui::Named(new TButton(QStringLiteral("Add"), this), "AddBtn", 2846)),
      DeleteBtn(ui::Named(new TButton(QStringLiteral("Delete"), this), "DeleteBtn", 2847)),
      ScheduleButton(ui::Named(new TButton(QStringLiteral("Schedule"), this), "ScheduleButton", 2848)),
      UnscheduleButton(ui::Named(new TButton(QStringLiteral("Unschedule"), this), "UnscheduleButton", 2849)),
      SaveBtn(ui::Button(
          this, "SaveBtn", QStringLiteral("Save"), ui::TButtonKind::Default, [this] { SaveBtnClick(); }, 2)),
      CancelBtn(ui::Button(this, "CancelBtn", QStringLiteral("Cancel"), ui::TButtonKind::Cancel, {}, 3)),
      ScheduleMemo(ui::Named(new QPlainTextEdit(this), "ScheduleMemo")),
      StatusBar(ui::Named(new TStatusBar(this), "StatusBar")), FRowsRead(new TRowsRead(this))
{
  SetName(QStringLiteral("PrinterSetupDlg"));
  SetCaption(QStringLiteral("ASR Printer Configuration"));
  SetHelpContext(2844);
  FRowsRead->SetSelects({{QStringLiteral("ASR_PRINTER"), QStringLiteral("select * from ASR_PRINTER")}});
  AddBtn->setToolTip(QStringLiteral("Adds A Record"));
  SaveBtn->setToolTip(QStringLiteral("Updates The Database"));
  for (TButton *button : {DeleteBtn, ScheduleButton, UnscheduleButton})
    button->setEnabled(false);
  ScheduleMemo->setReadOnly(true);
  ScheduleMemo->setFrameShape(QFrame::NoFrame);
  ScheduleMemo->setMaximumHeight(48);

  TVirtualStringTree *tree = ConfigurationTree;
  tree->Header().AddColumn(QStringLiteral("Name"), 150);
  tree->Header().AddColumn(QStringLiteral("Hostname"), 150);
  tree->Header().AddColumn(QStringLiteral("Destination"), 150);
  tree->Header().AddColumn(QStringLiteral("Continuous"), 76);
  tree->SetEditable(true);
  tree->SetGridLines(true);
  tree->SetFullRowSelect(true);
  if (QuarnellImageModule)
    tree->SetImages(QuarnellImageModule->TagPermissionImages);
  tree->OnGetText = [this](PVirtualNode node, TColumnIndex column, QString &text) {
    const TPrinterQueueConfiguration *printer = FPrinters ? FPrinters->GetItem(int(node->Index())) : nullptr;
    if (!printer)
      return;
    switch (column) {
    case nameColumn:
      text = printer->Name;
      break;
    case hostnameColumn:
      text = printer->Hostname;
      break;
    case destinationColumn:
      text = printer->Destination;
      break;
    default:
      text.clear();
      break;
    }
  };
  LimitTreeColumns(tree, [this] { return GetSession(); }, QStringLiteral("ASR_PRINTER"),
                   {{nameColumn, "NAME"}, {hostnameColumn, "HOSTNAME"}, {destinationColumn, "DESTINATION"}});
  tree->OnNewText = [this](PVirtualNode node, TColumnIndex column, const QString &text) {
    TPrinterQueueConfiguration *printer = FPrinters->GetItem(int(node->Index()));
    if (!printer)
      return;
    if (column == nameColumn)
      printer->Name = text;
    else if (column == hostnameColumn)
      printer->Hostname = text;
    else if (column == destinationColumn)
      printer->Destination = text;
  };
  tree->OnGetImageIndex = [this](PVirtualNode node, TColumnIndex column, TVTImageKind, int &index) {
    if (const TPrinterQueueConfiguration *printer =
            FPrinters ? FPrinters->GetItem(int(node->Index())) : nullptr;
        printer && column == continuousColumn)
      index = printer->Continuous;
  };
  tree->OnColumnClick = [this](TColumnIndex column, Qt::KeyboardModifiers) { ColumnClick(column); };
  tree->OnClick = [this] { ShowFocusedPrinter(); };
  AddBtn->SetOnClick([this] { AddBtnClick(); });
  DeleteBtn->SetOnClick([this] { DeleteBtnClick(); });
  ScheduleButton->SetOnClick([this] { ScheduleButtonClick(); });
  UnscheduleButton->SetOnClick([this] { UnscheduleButtonClick(); });

  auto *buttons = new QVBoxLayout;
  for (TButton *button : {AddBtn, DeleteBtn, ScheduleButton, UnscheduleButton})
    buttons->addWidget(button);
  buttons->addStretch();
  auto *grid = new QHBoxLayout;
  grid->addWidget(tree, 1);
  grid->addLayout(buttons);
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(grid, 1);
  layout->addWidget(ScheduleMemo);
  layout->addLayout(ui::ButtonRow({SaveBtn, CancelBtn}));
  layout->addWidget(StatusBar);
  // As wide as the printers' columns need: the grid shows them whole.
  setMinimumWidth(563);
  setFixedHeight(309 + StatusBar->sizeHint().height());
}

TPrinterSetupDlg::~TPrinterSetupDlg()
{
  // The tree asks the printers for its texts until it goes.
  ConfigurationTree->Clear();
}

void TPrinterSetupDlg::SyncWithDb()
{
  FPrinters = std::make_unique<TPrinterQueueConfigurations>(GetSession());
  FRowsRead->Read(GetSession());
  ConfigurationTree->Clear();
  ConfigurationTree->SetRootNodeCount(unsigned(FPrinters->Count()));
  const TPrinterQueueConfiguration *first = FPrinters->GetItem(0);
  StatusBar->SetSimpleText(first ? LastModifiedAtText(first->Timestamp, first->ModifiedBy)
                                 : DialogText::NotSet);
  ShowFocusedPrinter();
}

TPrinterQueueConfiguration *TPrinterSetupDlg::FocusedPrinter() const
{
  const PVirtualNode node = ConfigurationTree->FocusedNode();
  return node && FPrinters ? FPrinters->GetItem(int(node->Index())) : nullptr;
}

void TPrinterSetupDlg::ShowFocusedPrinter()
{
  const TPrinterQueueConfiguration *printer = FocusedPrinter();
  DeleteBtn->setEnabled(printer);
  ScheduleButton->setEnabled(printer);
  UnscheduleButton->setEnabled(false);
  ScheduleMemo->clear();
  if (!printer)
    return;
  if (printer->Continuous == 1) {
    ScheduleMemo->setPlainText(QStringLiteral("Prints continuously"));
    ScheduleButton->setEnabled(false);
  } else if (printer->PrintJob) {
    ScheduleMemo->setPlainText(QStringLiteral("Schedule:  ") + printer->PrintJob->GetDescription());
    UnscheduleButton->setEnabled(true);
  } else {
    ScheduleMemo->setPlainText(QStringLiteral("Not scheduled"));
  }
}

void TPrinterSetupDlg::ColumnClick(int column)
{
  // The Continuous cell is a box: a click flips it instead of opening an editor.
  ConfigurationTree->SetEditable(column != continuousColumn);
  if (column != continuousColumn)
    return;
  if (TPrinterQueueConfiguration *printer = FocusedPrinter()) {
    printer->Continuous = printer->Continuous == 1 ? 0 : 1;
    ConfigurationTree->InvalidateNode(ConfigurationTree->FocusedNode());
  }
}

void TPrinterSetupDlg::EditCell(int row, int column)
{
  PVirtualNode node = ConfigurationTree->GetFirst();
  for (int i = 0; node && i < row; ++i)
    node = ConfigurationTree->GetNextSibling(node);
  if (!node)
    return;
  ConfigurationTree->ClearSelection();
  ConfigurationTree->SetSelected(node, true);
  ConfigurationTree->SetFocusedNode(node);
  ConfigurationTree->SetFocusedColumn(column);
  ConfigurationTree->SetEditable(true);
  ConfigurationTree->EditNode(node, column);
}

void TPrinterSetupDlg::AddBtnClick()
{
  std::unique_ptr<TPrinterQueueConfiguration> printer;
  try {
    printer = TPrinterQueueConfiguration::CreateNew(GetSession());
  } catch (const std::exception &error) {
    TellSaveFailure(error, {.Other = DialogText::DatabaseNotUpdated});
    return;
  }
  FPrinters->Add(std::move(printer));
  ConfigurationTree->SetRootNodeCount(unsigned(FPrinters->Count()));
  EditCell(FPrinters->Count() - 1, nameColumn);
  ShowFocusedPrinter();
}

void TPrinterSetupDlg::DeleteBtnClick()
{
  const PVirtualNode node = ConfigurationTree->FocusedNode();
  if (!node || !FocusedPrinter())
    return;
  const int index = int(node->Index());
  const int printerId = FPrinters->GetItem(index)->PrinterId;
  // The printer goes at once, with the jobs of its queue unless another printer still prints to it
  // (as stored then); a failure keeps them all and is told. A printer another workstation changed
  // since it was read is not deleted: the printers are shown as stored.
  if (!RunSave(
          [this, index, printerId](TSaveScope &scope) {
            if (!FRowsRead->StoredAsRead(scope.Session(), QStringLiteral("PRINTER_ID"), printerId))
              throw EChangedElsewhere();
            FPrinters->Delete(index);
          },
               {.InUse = GeneralModuleText(
                    "RecordCannotBeDeletedMessage",
                    "The selected record cannot be deleted because it is in use by the system."),
                .Other = DialogText::DatabaseNotUpdated}))
    return;
  FRowsRead->Forget(QStringLiteral("PRINTER_ID"), printerId);
  FPrinters->Remove(index);
  ConfigurationTree->Clear();
  ConfigurationTree->SetRootNodeCount(unsigned(FPrinters->Count()));
  ShowFocusedPrinter();
}

void TPrinterSetupDlg::ScheduleButtonClick()
{
  TPrinterQueueConfiguration *printer = FocusedPrinter();
  if (!printer)
    return;
  Service<IJobSchedule>().ScheduleJob(PrintJobCommand, printer->JobArguments());
  try {
    printer->ReadPrintJob(GetSession());
  } catch (const std::exception &error) {
    TellSaveFailure(error, {.Other = DialogText::DatabaseNotUpdated});
  }
  ConfigurationTree->update();
  ShowFocusedPrinter();
}

void TPrinterSetupDlg::UnscheduleButtonClick()
{
  TPrinterQueueConfiguration *printer = FocusedPrinter();
  if (!printer || !printer->PrintJob)
    return;
  if (MessageDlg(deletePrinterMessage, mtConfirmation, mbYesNo, 0) != mrYes)
    return;
  if (!RunSave([this, printer](TSaveScope &) { printer->DeletePrintJob(GetSession()); },
               {.Other = DialogText::DatabaseNotUpdated}))
    return;
  printer->PrintJob.reset();
  ConfigurationTree->update();
  ShowFocusedPrinter();
}

void TPrinterSetupDlg::SaveBtnClick()
{
  if (ConfigurationTree->IsEditing())
    ConfigurationTree->EndEditNode();
  for (int row = 0; row < FPrinters->Count(); ++row) {
    const TPrinterQueueConfiguration *printer = FPrinters->GetItem(row);
    const int blank = printer->Name.trimmed().isEmpty()          ? nameColumn
                      : printer->Destination.trimmed().isEmpty() ? destinationColumn
                                                                 : -1;
    if (blank >= 0) {
      Beep();
      MessageDlg(GeneralModuleText("InvalidEntryMessage",
                                   "There is at least one invalid entry -  blank fields are not allowed."),
                 mtWarning, mbOK, 0);
      EditCell(row, blank);
      return;
    }
  }
  // Names count as typed: "Main" and "main" are two printers.
  QSet<QString> names;
  for (int row = 0; row < FPrinters->Count(); ++row) {
    const QString &name = FPrinters->GetItem(row)->Name;
    if (names.contains(name)) {
      Beep();
      MessageDlg(GeneralModuleText("DuplicateEntriesMessage", "Duplicate entries are not allowed."), mtError,
                 mbOK, 0);
      return;
    }
    names.insert(name);
  }
  if (RunSave(
          [this](TSaveScope &scope) {
            FRowsRead->Write(scope, [this] { FPrinters->Save(Context().UserId); });
          },
          {.Other = DialogText::DatabaseNotUpdated}, true))
    SetModalResult(mrOk);
}
