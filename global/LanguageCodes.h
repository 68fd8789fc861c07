// The language codes of the library system, edited as a code list. A save reminds the user to run
// the server-side script that sorts them for the staff client.
#pragma once

#include "core/CodeListDialog.h"

class TLanguageCodes : public TCodeListDialog {
  Q_OBJECT

public:
  explicit TLanguageCodes(QWidget *owner = nullptr);

  // Saves the list; when it was saved, shows the sort-script reminder and closes.
  void SaveButtonClick();

protected:
  // Add and Save both need every language complete.
  bool CanAdd() override { return CheckLanguages(); }
  bool Validate() override { return CheckLanguages(); }
  // Codes and descriptions are written trimmed.
  QVariant BindValue(const TRow &row, const TFieldBind &bind) const override;

private:
  // Examines the languages in list order; the first with a problem is told (all its problems in
  // one warning) and answers false.
  bool CheckLanguages();
};
