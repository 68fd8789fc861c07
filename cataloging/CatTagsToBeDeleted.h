// Tags to be Deleted: the rules naming MARC tags the system deletes from incoming records. A rule
// needs both indicators and subfields (a blank counts); the status bar tells who saved the rules
// last.
#pragma once

#include "cataloging/TagRulesDialog.h"

class TDeleteTagAttributesManager;

class TCatTagsToBeDeletedDlg : public TTagRulesDialog {
  Q_OBJECT

public:
  explicit TCatTagsToBeDeletedDlg(QWidget *owner = nullptr);
  ~TCatTagsToBeDeletedDlg() override;

  // Loads the rules and shows who saved them last.
  void SyncWithDb() override;

protected:
  bool CanSave() override;

private:
  std::shared_ptr<TDeleteTagAttributesManager> FManager;
};
