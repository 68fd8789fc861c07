// The LC country codes, edited as a code list: an overlong code or name is told as it is typed and
// again at Save. A save reminds the user to run the server-side script that sorts them for the
// staff client.
#pragma once

#include "core/CodeListDialog.h"

class QGroupBox;
class TMessageString;

class TLCCountryCodesForm : public TCodeListDialog {
  Q_OBJECT

public:
  explicit TLCCountryCodesForm(QWidget *owner = nullptr);

  // Saves the list; when it was saved, shows the sort-script reminder and closes.
  void SaveBtnClick();

  QGroupBox *const LCCountriesGroupBox;
  TMessageString *const CodeLength;
  TMessageString *const NameLength;
  TMessageString *const CodeCheck;
  TMessageString *const NameCheck;

protected:
  // An overlong code or name is told and its cell opened again; the text stays until corrected.
  void CellChanged(int row, int column) override;
  // Stops at the first row with a blank or overlong code or name, tells it and opens its cell.
  bool Validate() override;

private:
  void tellProblem(TMessageString *message, int row, int column);
};
