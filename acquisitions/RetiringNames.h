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

// Runs `select` with `binds` for each row that is not stored, in list order; each row it finds a
// match for is told: a beep and an information box of `message`, a blank and the row's `nameField`.
// Answers whether none was found; a failure of the select is told with `errors`.
bool NoNewNameInUse(TCodeListDialog &form, const QString &nameField, const QString &select,
                    const std::vector<TFieldBind> &binds, const QString &message,
                    const TDialogErrorTexts &errors);
