// The dialogs of the ASR matrices: a cell's dialog, opened on the cell's node of the ASR tree, and
// the apply dialog that copies a cell's values to the cells chosen.
#pragma once

#include "asr/ASRLocationMatrix.h"
#include "core/ApplyToDialog.h"
#include "core/QuarnellForm.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class TButton;
class TInstitutionItemClassSelection;
class TInstitutionLocationSelection;
class TInstitutionPatronTypeSelection;
class TStatusBar;

// What both cell dialogs share: Save, Cancel, Apply To and the status line of the cell's audit.
class TASRMatrixCellDlg : public TQuarnellForm {
  Q_OBJECT

public:
  TButton *const SaveButton;
  TButton *const CancelBtn;
  TButton *const ApplyToBtn;
  TStatusBar *const StatusBar;

protected:
  explicit TASRMatrixCellDlg(QWidget *owner);

  // "<reading room> [<its institution>] + <patron type> [<its institution>] ... Matrix" from the
  // captions of the node and the nodes above it, which alternate records and their institutions.
  void SetMatrixCaption(int records);
  // The cell's audit: "Last modified at ..." or "NOT SET!".
  void ShowAudit(const TASRMatrixCell &cell);
  // The controls into the cell; an edit that holds no whole number raises EConvertError.
  virtual void TakeControls() = 0;
  virtual TASRMatrixCell &Cell() = 0;
  // Reads the cell's row as the save will find it unchanged; after the cell is loaded.
  void ReadCellRow();
  // Shows the apply dialog of the family with the cell as its source.
  virtual void ApplyTo() = 0;
  // The cell's row as read, which an apply to the cell itself refreshes.
  TRowsRead *CellRowRead() const { return FRowsRead; }
  // Lays the controls out above the buttons and the status bar.
  void LayOut(QLayout *controls);

private:
  // A text that is no whole number is told and nothing is written; a failed save is undone and
  // told, and the dialog stays open with the user's values.
  void SaveButtonClick();
  void ApplyToBtnClick();
  bool TakeControlsTold();

  // The cell's row as read: Save replaces it.
  TRowsRead *const FRowsRead;
};

class TASRLocationPatronDlg : public TASRMatrixCellDlg {
  Q_OBJECT

public:
  explicit TASRLocationPatronDlg(QWidget *owner = nullptr);
  ~TASRLocationPatronDlg() override;

  void SyncWithDb() override;

  QLabel *const MaxStackRequestsLabel;
  QLineEdit *const MaxStackRequestsEdit;
  QCheckBox *const SeatSelectionCheckBox;

protected:
  void TakeControls() override;
  TASRMatrixCell &Cell() override { return *FCell; }
  void ApplyTo() override;

private:
  std::unique_ptr<TASRLocationPatronMatrix> FCell;
};

class TASRLocationPatronItemDlg : public TASRMatrixCellDlg {
  Q_OBJECT

public:
  explicit TASRLocationPatronItemDlg(QWidget *owner = nullptr);
  ~TASRLocationPatronItemDlg() override;

  void SyncWithDb() override;

  QLabel *const ConsultationPeriodLabel;
  QLineEdit *const ConsultationPeriodEdit;
  QComboBox *const ConsultationPeriodTypeComboBox;
  QLabel *const RenewalPeriodLabel;
  QLineEdit *const RenewalPeriodEdit;
  QComboBox *const RenewalPeriodTypeComboBox;
  QLabel *const MaxNumberOfRenewalsLabel;
  QLineEdit *const MaxNumberOfRenewalsEdit;
  QCheckBox *const AllowASRCheckBox;

protected:
  void TakeControls() override;
  TASRMatrixCell &Cell() override { return *FCell; }
  void ApplyTo() override;

private:
  std::unique_ptr<TASRLocationPatronItemMatrix> FCell;
};

// What both apply dialogs share: the reading rooms and patron types (and item classes) to choose,
// each cell chosen read, given the source's values and saved on its own.
class TASRMatrixApplyDlg : public TApplyToDialog {
  Q_OBJECT

public:
  TInstitutionLocationSelection *const LocationSelectionFrame;
  TInstitutionPatronTypeSelection *const PatronTypeSelectionFrame;
  // Null in the dialog without item classes.
  TInstitutionItemClassSelection *const ItemClassSelectionFrame;

  void SyncWithDb() override;

protected:
  TASRMatrixApplyDlg(QWidget *owner, bool withItemClasses);

  // Saves the cell of the key (item class -1 without item classes) with the source's values.
  virtual void ApplyToCell(int locationId, const QString &patronTypeId, int itemClassId) = 0;
  // Commits one cell's save, or undoes and tells its failure; `own`: the cell is the source's.
  // The cell's key as ApplyToCell has it.
  void SaveCell(TASRMatrixCell &cell, bool own, int locationId, const QString &patronTypeId, int itemClassId);

private:
  // Applies to every chosen cell, reading room by reading room, then patron type, then item class;
  // a failed cell is undone and told, and the next follows. A row of a cell chosen that another
  // workstation changed, stored or deleted since the dialog read them stops it before it writes.
  void ApplyToChosen();
};

class TASRLocationPatronApplySettingsDlg : public TASRMatrixApplyDlg {
  Q_OBJECT

public:
  explicit TASRLocationPatronApplySettingsDlg(QWidget *owner = nullptr);

  // The cell whose values are applied; borrowed.
  const TASRLocationPatronMatrix *Source = nullptr;

protected:
  void ApplyToCell(int locationId, const QString &patronTypeId, int itemClassId) override;
};

class TASRLocPatronItemMatrixApplySettingsDlg : public TASRMatrixApplyDlg {
  Q_OBJECT

public:
  explicit TASRLocPatronItemMatrixApplySettingsDlg(QWidget *owner = nullptr);

  const TASRLocationPatronItemMatrix *Source = nullptr;

protected:
  void ApplyToCell(int locationId, const QString &patronTypeId, int itemClassId) override;
};
