// Preservation and Conservation Codes (PAC): numbered descriptions other settings refer to. A code
// whose number is edited keeps the row it was loaded from, found by its old number.
#pragma once

#include "core/QuarnellForm.h"

class TListPane;
class TStatusBar;
class TVirtualStringTree;

class TCatPACCodesDlg : public TQuarnellForm {
  Q_OBJECT

public:
  explicit TCatPACCodesDlg(QWidget *owner = nullptr);
  ~TCatPACCodesDlg() override;

  // Loads the codes by number (0 "Default Record" when there is none).
  void SyncWithDb() override;

  TListPane *const Codes;
  TVirtualStringTree *const PACCodeGrid;
  TButton *const AddBtn;
  TButton *const RemoveBtn;
  TButton *const SaveBtn;
  TButton *const CancelBtn;
  TButton *const HelpBtn;
  TStatusBar *const StatusBar;

private:
  // The first blank description is told and gets the cursor.
  bool DescriptionsFilled();
  // Two codes with one number or one description: the later gets the cursor.
  bool DuplicatesFound();
  // A new code takes the table's greatest number plus one.
  void AddBtnClick();
  void RemoveBtnClick();
  // Stores the codes with the removals; the dialog closes when they are stored.
  void SaveBtnClick();
};
