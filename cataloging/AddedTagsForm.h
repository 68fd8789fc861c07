// Tags to be Added: the MARC fields the system adds to records, each with a check box that makes
// it active. Nothing reaches the database before Save, which replaces the table; a subfield text
// over 2000 bytes blocks it. A failed save is told and the dialog stays open with the rules.
#pragma once

#include "cataloging/TagRulesDialog.h"

class TMessageString;
struct TListRow;

class TAddedTagsForm : public TTagRulesDialog {
  Q_OBJECT

public:
  explicit TAddedTagsForm(QWidget *owner = nullptr);
  ~TAddedTagsForm() override;

  void SyncWithDb() override;

  TMessageString *const InvalidMessage;
  TMessageString *const InvalidTagNumber;
  TMessageString *const InvalidIndicator;

protected:
  // No subfield text over 2000 bytes.
  bool CanSave() override;

private:
  void StoreText(TListRow &row, int column, const QString &text);
};
