// The lists of names an institution keeps the rows of once other records name them (order
// prefixes, sources of selection). A stored name that records use is kept, marked deleted, for the
// next save; another stored one is deleted (pending until the save); a new one only leaves the
// list. A new name that a row of the table has already is refused.
#pragma once

#include "core/CodeListDialog.h"

class TRetiringNameSource : public TStatementListSource {
public:
  // `useCount` counts the records that name the row, with its `useBinds`.
  TRetiringNameSource(TQuarnellForm &form, TListStatements statements, QString useCount,
                      std::vector<TFieldBind> useBinds);

  bool Delete(const TListRow &row) override;

private:
  QString FUseCount;
  std::vector<TFieldBind> FUseBinds;
};

// First no two rows of the list have the same name (a new row or a rename): each name an earlier
// row has is told once, a beep and an information box of `message`, a blank and the name, and the
// cell of the first row refused is opened. Then runs `select` with `binds` for each row that is not
// stored and not told already, in list order; each row it finds a match for is told the same way.
// Answers whether nothing was told; a failure of the select is told with `errors`.
bool NoNameInUse(TCodeListDialog &form, const QString &nameField, const QString &select,
                 const std::vector<TFieldBind> &binds, const QString &message,
                 const TDialogErrorTexts &errors);
