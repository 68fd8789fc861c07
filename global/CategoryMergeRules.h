// The category merge rules of the ISSN records: for a pair of an incoming and an existing
// category, a description and the rule text. Edited as a code list with the categories chosen
// from a list, and saved by replacing the whole table.
#pragma once

#include "core/CodeListDialog.h"

class TCategoryMergeRulesForm : public TCodeListDialog {
  Q_OBJECT

public:
  explicit TCategoryMergeRulesForm(QWidget *owner = nullptr);

protected:
  // Categories show as their texts and are stored as their characters.
  QString CellText(const TRow &row, int column) const override;
  void StoreCell(TRow &row, int column, const QString &text) override;
  // Every rule complete, and no two rules for the same pair of categories.
  bool Validate() override;
  // A category is written as its one character.
  QVariant BindValue(const TRow &row, const TFieldBind &bind) const override;
};
