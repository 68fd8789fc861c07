// The "Apply Settings" dialog of the block/alert matrix: the thresholds of a source list are
// saved for each patron type chosen, every one committed on its own.
#pragma once

#include "platform/ui/Forms.h"

#include <QString>
#include <vector>

class QLabel;
class QListWidget;
class TAlertBlockRecordList;

class TAlertBlockApplySettingsDlg : public TForm {
  Q_OBJECT

public:
  explicit TAlertBlockApplySettingsDlg(QWidget *owner = nullptr);

  QLabel *PatronTypesLabel;
  QListWidget *PatronTypesListBox;
  TButton *OKBtn;
  TButton *CancelBtn;
  // The list whose rows are copied; set by the caller, not owned.
  TAlertBlockRecordList *SourceList = nullptr;

  // Saves the source's rows for every selected patron type, in list order.
  void OKBtnClick();
  // Saves the source's rows for the patron type; a failure is told and answered false.
  bool ApplyToPatronType(const QString &patronTypeId);

private:
  std::vector<QString> FPatronTypeIds; // of the list's entries
};
