// A numeric edit for a percentage: at most 100, shown with " %" behind the number while it does
// not have the focus.
#pragma once

#include "components/DruxNumericEdit.h"

class TDruxPercentEdit : public TDruxNumericEdit {
  Q_OBJECT

public:
  explicit TDruxPercentEdit(QWidget *AParent = nullptr);

protected:
  void FormatText(bool Focused, const QString &Pattern, double Value, QString &Result) override;
};
