// The leading articles the ISSN validation takes into account, edited as a code list and saved by
// replacing the whole table; each is stored with its sort key, made by the character mapper.
#pragma once

#include "core/CodeListDialog.h"

class QGroupBox;

class TISSNArticlesForm : public TCodeListDialog {
  Q_OBJECT

public:
  explicit TISSNArticlesForm(QWidget *owner = nullptr);

  QGroupBox *const ArticlesGroupBox;

protected:
  // No article may be blank.
  bool Validate() override;
  // The normalised form is the article's sort key; without a mapper it stays as it is.
  QVariant BindValue(const TRow &row, const TFieldBind &bind) const override;
};
