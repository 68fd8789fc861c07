// The fine codes: the kinds of charge the circulation clients put on a patron's account. The
// system's own codes keep their rows (their descriptions may change); the library adds and
// removes its own. A removal is written at once and kept until Save or Cancel.
#pragma once

#include "core/CodeListDialog.h"

class TMessageString;

class TCircFineCodesDlg : public TCodeListDialog {
  Q_OBJECT

public:
  explicit TCircFineCodesDlg(QWidget *owner = nullptr);

  void SyncWithDb() override;

  TButton *const HelpBtn;
  TMessageString *const SystemFineMessage;

protected:
  bool CanAdd() override;
  bool Validate() override;
  bool CanDelete(int row) override;
  void PrepareNewRow(TRow &row) override;

private:
  // The first row whose description is blank, -1 when none is.
  int blankRow() const;
};
