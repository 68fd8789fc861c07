// Fiscal Years: the institution's fiscal years, their names, dates, current year, disabled years
// and alternate names. A year that fund accounts, or distribution groups, taxes or fees through
// them, still use can be neither deleted nor disabled.
#pragma once

#include "core/ListPane.h"
#include "core/QuarnellForm.h"

#include <memory>

class QAction;
class TButton;
class TFiscalYearRecordManager;
class TPopupMenu;
class TStatusBar;

class TAcqsFiscalYearDlg : public TQuarnellForm {
  Q_OBJECT

public:
  explicit TAcqsFiscalYearDlg(QWidget *owner = nullptr);

  void SyncWithDb() override;

  TListPane *const FiscalYears;
  TVirtualStringTree *const FiscalTree;
  TButton *const AddButton;
  TButton *const DeleteButton;
  TButton *const SaveButton;
  TButton *const CancelButton;
  TStatusBar *const StatusBar;
  TPopupMenu *const FiscalTreeMenu;
  QAction *const SetAsCurrentFiscalYearMenuItem;

private:
  // Deletes the selected year at once (committed by Save, undone by Cancel); a disabled year is
  // not deleted, one still in use is refused with the reason.
  void DeleteButtonClick();
  void OKBtnClick();
  void SetAsCurrentFiscalYearMenuItemClick();
  // Whether the year may be deleted or disabled; the first use found is told.
  bool MayDeleteOrDisable(int row);
  int SelectedRow() const;

  std::shared_ptr<TFiscalYearRecordManager> FManager;
};
