// The characters authorized in each alphabet of the ISSN records, edited as a code list and saved
// by replacing the whole table. An alphabet is named by one character.
#pragma once

#include "core/CodeListDialog.h"

class QGroupBox;

class TAuthCharactersForm : public TCodeListDialog {
  Q_OBJECT

public:
  explicit TAuthCharactersForm(QWidget *owner = nullptr);

  QGroupBox *const AuthCharactersGroupBox;

protected:
  // Every entry needs an alphabet of exactly one character and a character that is not blank.
  bool Validate() override;
};
