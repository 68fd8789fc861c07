// SAP Codes: whether the institution uses SAP codes, and its three lists of them (invoice, payment
// and credit), one per tab, each with its one default code. Deletions are written at once and
// committed by Save with everything else, or undone by Cancel or a failed save.
#pragma once

#include "core/SwitchDialog.h"

#include <functional>

class QCheckBox;
class QGroupBox;
class QTabWidget;
class TListPane;
class TMessageString;
class TStatusBar;

// One kind's list of codes: the table, its id column and its sequence.
struct TSAPCodeTable {
  QString Table;
  QString IdField;
  QString Sequence;
};

class TSAPFrame : public QWidget {
public:
  TSAPFrame(TQuarnellForm &form, QWidget *parent, const TSAPCodeTable &table, int defaultWidth);

  // Reads the institution's codes.
  void DisplaySAPCodes();

  // Each check tells its first fault (after a beep, once Reveal has shown the frame) and answers
  // whether all is well. Entry: no code or description blank or too long (15 and 35 characters);
  // with `mustNotBeEmpty` at least one code. Duplicates: no two codes or descriptions alike.
  // Default: a list with codes has a default.
  bool EntryCheck(bool mustNotBeEmpty);
  bool DuplicateCheck();
  bool DefaultCheck();

  TListPane *const Codes;
  TButton *const AddButton;
  TButton *const DeleteButton;
  TMessageString *const InvalidEntryMessage;
  TMessageString *const SelectDefaultMessage;
  std::function<void()> Reveal;

private:
  void tell(TMessageString *message, TMsgDlgType kind);
};

class TAcqsSAPCodesDlg : public TSwitchDialog {
  Q_OBJECT

public:
  explicit TAcqsSAPCodesDlg(QWidget *owner = nullptr);

  void SyncWithDb() override;

  QCheckBox *const UseSAPCodesCheckBox;
  QGroupBox *const SAPCodesGroupBox;
  QTabWidget *const SAPPageControl;
  TSAPFrame *const InvoiceSAPFrame;
  TSAPFrame *const PaymentSAPFrame;
  TSAPFrame *const CreditSAPFrame;
  TStatusBar *const StatusBar;

protected:
  bool CanSave() override;
  void SaveMore(TSaveScope &scope) override;
  void SaveEnded(bool saved) override;

private:
  std::vector<TSAPFrame *> frames() const { return {InvoiceSAPFrame, PaymentSAPFrame, CreditSAPFrame}; }
};
