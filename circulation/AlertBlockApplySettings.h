// The "Apply Settings" dialog of the block/alert matrix: the thresholds of a source list are
// saved for each patron type chosen, every one committed on its own. The opener's own patron type
// among them is compared with what the opener read (SetOpenerRowsRead), and the rows of every
// patron type chosen with those the dialog read (SetTargetRows) before the first is written.
#pragma once

#include "core/ApplyToDialog.h"

#include <QString>

class QLabel;
class TAlertBlockRecordList;

class TAlertBlockApplySettingsDlg : public TApplyToDialog {
  Q_OBJECT

public:
  explicit TAlertBlockApplySettingsDlg(QWidget *owner = nullptr);

  QLabel *PatronTypesLabel;
  QListWidget *PatronTypesListBox;
  // The list whose rows are copied; set by the caller, not owned.
  TAlertBlockRecordList *SourceList = nullptr;

  // Saves the source's rows for every selected patron type, in list order.
  void OKBtnClick();
  // Saves the source's rows for the patron type; a failure is told and answered false.
  bool ApplyToPatronType(const QString &patronTypeId);
};
