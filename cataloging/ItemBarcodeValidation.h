// Item Barcode Validation: whether the library system checks item barcodes (the global toggle
// 185), their character set and their least and greatest length (numerics 148 to 150). It works
// only with the system's own barcode type (the global string 4, "SLV ").
#pragma once

#include "core/QuarnellForm.h"
#include "core/SystemParameters.h"

#include <QString>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QRadioButton;
class TOracleQuery;
class TOracleSession;

class TItemBarcodeValidationOptions {
public:
  // Reads the five rows; a field keeps its default when its row is missing.
  explicit TItemBarcodeValidationOptions(TOracleSession *session);
  // Writes the toggle and the three numerics as the user; the barcode type is never written. A row
  // another workstation changed since loading stops the save before it writes (EChangedElsewhere).
  void Save(TOracleQuery &query, int currentUser);

  bool ValidateItemBarcode = false;
  qint64 CharacterSet = 0; // 0 alphanumeric, 1 alphabetic only, 2 numeric only
  qint64 MinimumLength = 0;
  qint64 MaximumLength = 0;
  QString BarcodeType;

private:
  // The toggle and the three numerics as loaded.
  TParameterSet FRows;
};

class TItemBarcodeValidationOptionsForm : public TQuarnellForm {
  Q_OBJECT

public:
  explicit TItemBarcodeValidationOptionsForm(QWidget *owner = nullptr);
  ~TItemBarcodeValidationOptionsForm() override;

  // Shows the options; with another barcode type says why and leaves only Cancel.
  void SyncWithDb() override;

  QGroupBox *const ValidateItemBarcodeGroupBox;
  QCheckBox *const ValidateItemBarcodeCheckBox;
  QRadioButton *const AlphanumericRadioButton;
  QRadioButton *const AlphabeticOnlyRadioButton;
  QRadioButton *const NumericOnlyRadioButton;
  QLineEdit *const MinBarcodeLengthEdit;
  QLineEdit *const MaxBarcodeLengthEdit;
  TButton *const SaveBtn;
  TButton *const CancelBtn;

private:
  void ShowOptions();
  void StoreOptions();
  // With validation on, a greatest length above 0 is at least the least length.
  bool LengthsValid() const;
  // The dialog closes when the options are stored and stays open with them when not.
  void SaveBtnClick();

  std::unique_ptr<TItemBarcodeValidationOptions> FOptions;
};
