// Currency Update Errors: the failures the rate-update job recorded in EXCHANGE_RATE_ERROR, by
// attempt date, in a read-only grid.
#pragma once

#include "core/QuarnellForm.h"

#include <QString>
#include <vector>

class TButton;
class TSelvarGrid;

struct TCurrencyErrorRecord {
  QString CurrencyCode; // up to 3 characters; empty when none is recorded
  QString AttemptDate;
  int Code = 0;
  QString AdditionalInformation;
};

class TCurrencyErrorsDlg : public TQuarnellForm {
  Q_OBJECT

public:
  explicit TCurrencyErrorsDlg(QWidget *owner = nullptr);

  void SyncWithDb() override;

  const std::vector<TCurrencyErrorRecord> &Errors() const { return FErrors; }
  // The text of an error code; empty for a code the job does not record.
  static QString ErrorText(int code);

  TSelvarGrid *const CurrencyErrorsGrid;
  TButton *const HelpBtn;
  TButton *const OkBtn;

private:
  void LoadErrors();
  QVariant GetEditData(int col, int row) const;

  std::vector<TCurrencyErrorRecord> FErrors;
};
