// The controlled patron values: lists of codes and descriptions that staff pick some fields of a
// patron record from. One dialog edits every list; the node that opens it names the table, and
// some lists are the codes of one table that begin with a three-letter prefix, which the list
// neither shows nor lets the user type.
//
// A code holds at most 10 characters, the prefix included. Delete runs at once but stays
// uncommitted until Save (Cancel undoes it); a value still in use is refused. Save checks every
// row, refuses two rows with the same description, writes every row (update, else insert) and
// closes; a failed save is told and the dialog stays open with the user's edits.
#pragma once

#include "core/CodeListDialog.h"

class TMessageString;
class TTreeStringsDataModule;

struct TControlledPatronList {
  QString NodeKey;
  QString Table;
  QString Prefix; // empty for none
  void (TTreeStringsDataModule::*Caption)(QString &text) const;
  QString DescriptionHeading;
};

// The list a node key opens; null for a key that opens none.
const TControlledPatronList *ControlledPatronList(const QString &nodeKey);

// The code as the user sees and types it: without the list's prefix (cut once) when it begins
// with it.
QString DisplayCode(const QString &code, const QString &prefix);

class TPatronControlledValuesDlg : public TCodeListDialog {
  Q_OBJECT

public:
  explicit TPatronControlledValuesDlg(QWidget *owner = nullptr);

  // Reads the list of the node that opened the dialog.
  void SyncWithDb() override;

  TMessageString *const BadDescription;
  TMessageString *const Bad10CharCode;
  TMessageString *const Bad7CharCode;

protected:
  QString CellText(const TRow &row, int column) const override;
  void StoreCell(TRow &row, int column, const QString &text) override;
  void CellChanged(int row, int column) override;
  void PrepareNewRow(TRow &row) override;
  bool Validate() override;

private:
  void updateDeleteButton();

  const TControlledPatronList *FList = nullptr;
};
