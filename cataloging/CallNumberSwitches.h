// Item Call Number Flag (the global toggle 6: how many item-level call numbers an item may carry)
// and Call Number Indexing Type (the global toggle 10: how call numbers are normalised for indexing
// and sorting), each a choice from a fixed list.
#pragma once

#include "cataloging/ToggleChoice.h"

// The toggle is the item's position: only 0, 1 or 2 is stored.
class TCatItemCallNumberFlagDlg : public TToggleChoiceDlg {
  Q_OBJECT

public:
  explicit TCatItemCallNumberFlagDlg(QWidget *owner = nullptr);
};

// The items' values are not their positions; a stored value without an item selects none.
class TCallNumberIndexingTypeDlg : public TSwitchDialog {
  Q_OBJECT

public:
  explicit TCallNumberIndexingTypeDlg(QWidget *owner = nullptr);

  // The position of the item whose value is `value`; 0 when none has it.
  static int GetIndexTypeSelectionIndex(const QString &value);

  QLabel *const IndexingTypeLabel;
  QComboBox *const ToggleComboBox;
  TButton *const SaveBtn;
  TButton *const CancelBtn;
  TStatusBar *const StatusBar;
};
