/*
 * Decides what happens to a name that other records may use, and checks names before a save. Both
 * parts run their SQL through the form's one query object, which prepareStatement loads afresh, so
 * a result has to be read before the next statement is prepared.
 */
#include "acquisitions/RetiringNames.h"

#include "core/QueryHelpers.h"
#include "platform/rtl/Beep.h"
#include "platform/ui/Interaction.h"

#include <QSet>

namespace {

void prepareStatement(TQuarnellForm &form, const QString &sql, const std::vector<TFieldBind> &binds,
                      const TListRow &row)
{
  TOracleQuery &query = *form.Query;
  SetStatement(query, sql);
  for (const TFieldBind &bind : binds) {
    query.DeclareVariable(bind.Bind, bind.Type);
    query.SetVariable(bind.Bind, DefaultBindValue(row, bind, form.Context().UserId));
  }
}

} // namespace

TRetiringNameSource::TRetiringNameSource(TQuarnellForm &form, TListStatements statements, QString useCount,
                                         std::vector<TFieldBind> useBinds)
    : TStatementListSource(form, std::move(statements)), FUseCount(std::move(useCount)),
      FUseBinds(std::move(useBinds))
{}

bool TRetiringNameSource::Delete(const TListRow &row)
{
  // A row that is not stored has nothing in the table to delete or mark, so no count is run for
  // it.
  if (!row.Fields.value(StoredRowField).toBool())
    return false;
  prepareStatement(FForm, FUseCount, FUseBinds, row);
  FForm.Query->Execute();
  // The count must be read before anything else uses the query. A count of 3 retires the row; a
  // count of 0 leads to the base class's delete.
  if (FForm.Query->FieldAsInteger(0) > 0)
    return Retire(row);
  return TStatementListSource::Delete(row);
}

bool NoNameInUse(TCodeListDialog &form, const QString &nameField, const QString &select,
                 const std::vector<TFieldBind> &binds, const QString &message,
                 const TDialogErrorTexts &errors)
{
  // The table holds the stored names as they were: two rows of the list named alike are told here,
  // each such name once, and the first row refused is opened.
  QSet<QString> listed;
  // With the names A, B, A, A, C, C, row 2 is told and opened, row 3 passes in silence, and row 5
  // is told without moving the focus. Names compare exactly, so case and outer blanks make a
  // difference.
  QSet<QString> told;
  for (int r = 0; r < form.RowCount(); ++r) {
    const QString name = form.Row(r).Fields.value(nameField).toString();
    if (name.trimmed().isEmpty())
      continue;
    if (listed.contains(name) && !told.contains(name)) {
      Beep();
      MessageDlg(message + QStringLiteral(" ") + name, mtInformation, mbOK, 0);
      if (told.isEmpty())
        form.Pane->FocusCell(r, 0);
      told.insert(name);
    }
    listed.insert(name);
  }
  bool none = told.isEmpty();
  try {
    for (int r = 0; r < form.RowCount(); ++r) {
      const TListRow &row = form.Row(r);
      // A stored row would find itself in the table, so only new rows are looked up.
      if (row.Fields.value(StoredRowField).toBool())
        continue;
      const QString name = row.Fields.value(nameField).toString();
      if (told.contains(name))
        continue; // told above
      prepareStatement(form, select, binds, row);
      form.Query->Execute();
      if (form.Query->Eof())
        continue;
      Beep();
      MessageDlg(message + QStringLiteral(" ") + name, mtInformation, mbOK, 0);
      none = false;
    }
  } catch (const std::exception &error) {
    TellSaveFailure(error, errors, true);
    // After a failure the remaining names are unchecked, so the answer is false even if nothing
    // was told before.
    return false;
  }
  return none;
}
