// The order prefixes of the institution and whether it uses them (its toggle "Use Prefixes"). A
// prefix that orders carry is not deleted but marked deleted by the next save.
#pragma once

#include "core/CodeListDialog.h"
#include "core/SystemParameters.h"

class QCheckBox;
class QGroupBox;
class TMessageString;

class TOrderPrefixesForm : public TCodeListDialog {
  Q_OBJECT

public:
  explicit TOrderPrefixesForm(QWidget *owner = nullptr);

  void SyncWithDb() override;

  // More than 15 characters, or more than 30 bytes.
  static bool TooLong(const QString &prefix);

  QCheckBox *const UsePrefixesCheckBox;
  QGroupBox *const PrefixGroupBox;
  TMessageString *const PrefixLength;
  TMessageString *const PrefixContainsPoundSign;

protected:
  bool CanAdd() override { return true; }
  bool Validate() override;
  void CellChanged(int row, int column) override;
  void PrepareNewRow(TRow &row) override;

private:
  void usePrefixesClicked();
  QString LengthText() const;

  // The toggle as loaded.
  TParameterSet FUsePrefixes;
};
