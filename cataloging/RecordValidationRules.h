// Record Validation Rules: for each of the system's fixed validation rules whether a failed check
// is ignored (0), warned about (1) or refused (2).
#pragma once

#include "core/QuarnellForm.h"

class TListPane;
class TStatusBar;
class TVirtualStringTree;

class TRecordValidationRulesDlg : public TQuarnellForm {
  Q_OBJECT

public:
  explicit TRecordValidationRulesDlg(QWidget *owner = nullptr);
  ~TRecordValidationRulesDlg() override;

  // Loads the rules by id; the status bar names who changed the first when ("NOT SET!" without).
  void SyncWithDb() override;

  TListPane *const Rules;
  TVirtualStringTree *const ValidationRulesGrid;
  TButton *const SaveBtn;
  TButton *const CancelBtn;
  TButton *const HelpBtn;
  TStatusBar *const StatusBar;

private:
  // Stores every rule's action; the dialog closes when they are stored and stays open when not.
  void SaveBtnClick();
};
