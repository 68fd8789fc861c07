// The "Apply Settings" dialog of the location + patron type + item class matrix: the rules of a
// source cell, as edited, are written to every cell of the libraries, patron types and item
// classes chosen, each cell on its own.
#pragma once

#include "core/ApplyToDialog.h"

#include <QString>

class QLabel;
class TLocationPatronItemMatrix;

class TCircLocPatronItemMatrixApplySettingsDlg : public TApplyToDialog {
  Q_OBJECT

public:
  explicit TCircLocPatronItemMatrixApplySettingsDlg(QWidget *owner = nullptr);

  QLabel *LocationsLabel;
  QListWidget *LocationsListBox;
  QLabel *PatronTypesLabel;
  QListWidget *PatronTypesListBox;
  QLabel *ItemClassesLabel;
  QListWidget *ItemClassesListBox;
  // The cell whose rules are copied; set by the caller, not owned.
  TLocationPatronItemMatrix *SourceMatrix = nullptr;

  // Applies the source to every selected location, patron type and item class, in list order.
  void ApplySettings();
  // Writes the source's rules and override lists to the cell. Another library keeps its own
  // due-date methods and fixed categories (they name that library's date categories). A failure
  // is told and answered false; the cell stays as it was.
  bool ApplyToCell(int locationId, const QString &patronTypeId, int itemClassId);
};
