// ASR Printer Configuration: the printers' names, hosts, destinations and whether each prints
// continuously, and the print job that drives a printer that does not. Save writes the grid; a
// deletion, a scheduling and an unscheduling are stored at once.
#pragma once

#include "asr/PrinterQueues.h"
#include "core/QuarnellForm.h"

#include <memory>

class QPlainTextEdit;
class TButton;
class TRowsRead;
class TStatusBar;
class TVirtualStringTree;

class TPrinterSetupDlg : public TQuarnellForm {
  Q_OBJECT

public:
  explicit TPrinterSetupDlg(QWidget *owner = nullptr);
  ~TPrinterSetupDlg() override;

  // Reads the printers and their print jobs.
  void SyncWithDb() override;

  TVirtualStringTree *const ConfigurationTree;
  TButton *const AddBtn;
  TButton *const DeleteBtn;
  TButton *const ScheduleButton;
  TButton *const UnscheduleButton;
  TButton *const SaveBtn;
  TButton *const CancelBtn;
  QPlainTextEdit *const ScheduleMemo;
  TStatusBar *const StatusBar;

  const TPrinterQueueConfigurations &Printers() const { return *FPrinters; }

private:
  // The printer of the focused line; null when none is focused.
  TPrinterQueueConfiguration *FocusedPrinter() const;
  // The memo and the buttons follow the focused printer.
  void ShowFocusedPrinter();
  void ColumnClick(int column);
  void AddBtnClick();
  void DeleteBtnClick();
  void ScheduleButtonClick();
  void UnscheduleButtonClick();
  void SaveBtnClick();
  // Opens the editor of a cell of the printer at `row` (0 Name, 2 Destination).
  void EditCell(int row, int column);

  std::unique_ptr<TPrinterQueueConfigurations> FPrinters;
  // The printers' rows as read: Save writes every printer back.
  TRowsRead *const FRowsRead;
};
