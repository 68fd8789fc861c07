// Call Number Index and Priority: the MARC tags a record's call number is taken from, in priority
// order, each with the rule that tells when the tag counts (indicators, subfields that must exist)
// and the subfields that form the indexed call number; and whether several call number indexes
// are allowed (the global toggle 32).
#pragma once

#include "core/QuarnellForm.h"
#include "core/RowsRead.h"
#include "core/SystemParameters.h"

class QCheckBox;
class TListPane;
class TStatusBar;
class TVirtualStringTree;

class TCallNumberPrioritiesDlg : public TQuarnellForm {
  Q_OBJECT

public:
  explicit TCallNumberPrioritiesDlg(QWidget *owner = nullptr);
  ~TCallNumberPrioritiesDlg() override;

  // Loads the entries (one default entry when there is none) and the toggle with its audit line.
  void SyncWithDb() override;

  // The entries in priority order; the list is never empty.
  TListPane *const Entries;
  TVirtualStringTree *const CallNumberIndexGrid;
  QCheckBox *const MultipleCallNumbersCheckBox;
  TButton *const AddBtn;
  TButton *const DeleteBtn;
  TButton *const MoveUpButton;
  TButton *const MoveDownButton;
  TButton *const SaveBtn;
  TButton *const CancelBtn;
  TStatusBar *const StatusBar;

private:
  int cursorRow() const;
  void DeleteBtnClick();
  // Swaps the entry at the cursor with its neighbour `by` rows away; the cursor follows it.
  void MoveEntry(int by);
  // The first entry with a blank indicator or tag, or whose tag equals a later one's as a number,
  // is told and gets the cursor.
  bool ValidateEntries();
  // Writes the toggle, the priorities and the rules in one unit; the dialog closes when they are
  // stored and stays open with its entries when not. A toggle, a priority or a rule another
  // workstation changed after the dialog loaded it stops the save before it writes, and the
  // dialog shows them as stored.
  void SaveBtnClick();

  // The toggle as loaded.
  TParameterSet FToggle;
  // The priorities and the rules as read: the save replaces both tables' rows.
  TRowsRead *const FRowsRead = new TRowsRead(this);
};
