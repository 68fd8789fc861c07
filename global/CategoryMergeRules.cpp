/*
 * Sets up a code list dialog over category_merge_rule and overrides how its two category columns
 * are shown, stored, checked and bound. A row keeps a category as a character; CellText turns it
 * into the text the user sees, and StoreCell turns the chosen text back. Validate and BindValue
 * both read categories through the category helper, so the value checked for blanks and duplicates
 * is the value written. The description and rule columns keep the base class's handling.
 */
#include "global/CategoryMergeRules.h"

#include "components/DruxCurrencyEdit.h"
#include "components/EditLinks.h"
#include "global/ISSNCategories.h"
#include "platform/ui/Components.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/VirtualTree.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QListWidget>

namespace {

const QString incomingField = QStringLiteral("INCOMING_CATEGORY");
const QString existingField = QStringLiteral("EXISTING_CATEGORY");
const QString descriptionField = QStringLiteral("RULE_DESCRIPTION");
const QString ruleField = QStringLiteral("MERGE_RULE");

// These positions follow the order of Columns in the constructor: 0 is the incoming and 1 the
// existing category. Moving a column there means changing this test and the column == 0 choices in
// CellText and StoreCell.
bool isCategoryColumn(int column)
{
  return column == 0 || column == 1;
}

// A category column's character: the first of its text, a blank for an empty or null column.
QChar category(const TCodeListDialog::TRow &row, const QString &field)
{
  // A missing field gives an invalid QVariant, whose text is empty, so it ends as a blank like an
  // empty column, and text.at(0) is never reached on an empty string.
  const QString text = row.Fields.value(field).toString();
  return text.isEmpty() ? QLatin1Char(' ') : text.at(0);
}

} // namespace

TCategoryMergeRulesForm::TCategoryMergeRulesForm(QWidget *owner) : TCodeListDialog(owner)
{
  SetName(QStringLiteral("CategoryMergeRulesForm"));
  SetCaption(QStringLiteral("Category Merge Rules"));
  Texts.SaveErrors = {.Other = QStringLiteral("Error while saving!  The database was not updated")};
  // SaveFirst empties the table and each rule is inserted with a fresh number from the sequence,
  // so a rule_id doesn't survive a save and nothing should hold on to one.
  SetDefinition({
      .Select =
          QStringLiteral("select * from category_merge_rule order by incoming_category, existing_category"),
      .NewRow = QStringLiteral("select ' ' as incoming_category, ' ' as existing_category, '' as "
                               "rule_description, '' as merge_rule, 0 as modified_by, sysdate as timestamp "
                               "from dual"),
      .Save =
          QStringLiteral("insert into category_merge_rule  (rule_id, incoming_category, existing_category, "
                         "rule_description,  merge_rule, modified_by, timestamp) values  "
                         "(category_merge_rule_id_seq.nextval, :Incoming, :Existing,  :Description, "
                         ":Rule, :ModifiedBy, sysdate)"),
      .Delete = {},
      .SaveFirst = QStringLiteral(" delete from category_merge_rule "),
      .SaveBinds = {{"Incoming", incomingField},
                    {"Existing", existingField},
                    {"Description", descriptionField},
                    {"Rule", ruleField},
                    {"ModifiedBy", "", otInteger}},
      .DeleteBinds = {},
      .Columns = {{.Caption = "Incoming", .Field = incomingField, .Width = 80},
                  {.Caption = "Existing", .Field = existingField, .Width = 80},
                  {.Caption = "Description", .Field = descriptionField, .Width = 200},
                  {.Caption = "Merge Rule", .Field = ruleField, .Width = 200}},
      .CloseAfterSave = true,
  });
  // The categories are shown by name and stored as their character.
  Pane->OwnLengthChecks = {incomingField, existingField};
  Grid->setObjectName(QStringLiteral("RuleTree"));
  Grid->SetMultiSelect(false);
  // The categories are chosen from their list; the texts are typed.
  Grid->OnCreateEditor = [](PVirtualNode, TColumnIndex column, IVTEditLinkPtr &link) {
    // For the two text columns link is left as it came in, so this handler chooses an editor for
    // the categories alone.
    if (isCategoryColumn(column))
      link = std::make_shared<TComboEditLink>(TISSNCategories::Texts(), false, false);
  };
}

QString TCategoryMergeRulesForm::CellText(const TRow &row, int column) const
{
  if (isCategoryColumn(column))
    return TISSNCategories::CategoryText(category(row, column == 0 ? incomingField : existingField));
  return TCodeListDialog::CellText(row, column);
}

void TCategoryMergeRulesForm::StoreCell(TRow &row, int column, const QString &text)
{
  if (isCategoryColumn(column))
    row.Fields.insert(column == 0 ? incomingField : existingField,
                      QString(TISSNCategories::CategoryChar(text)));
  else
    TCodeListDialog::StoreCell(row, column, text);
}

QVariant TCategoryMergeRulesForm::BindValue(const TRow &row, const TFieldBind &bind) const
{
  // Oracle takes an empty string for null, so an empty category is bound as one blank instead.
  if (bind.Field == incomingField || bind.Field == existingField)
    return QString(category(row, bind.Field));
  return TCodeListDialog::BindValue(row, bind);
}

bool TCategoryMergeRulesForm::Validate()
{
  // The first problem found ends the check with one message, going row by row: a duplicate of row
  // 0 is reported before a blank in row 1.
  for (int i = 0; i < RowCount(); ++i) {
    const TRow &rule = Row(i);
    QString problem;
    if (rule.Fields.value(descriptionField).toString().trimmed().isEmpty() ||
        rule.Fields.value(ruleField).toString().trimmed().isEmpty() ||
        category(rule, incomingField) == u' ' || category(rule, existingField) == u' ') {
      problem =
          QStringLiteral("There is at least one entry with a blank description, merge rule, or category.");
    } else {
      // Looking only at later rows is enough, since earlier pairs were compared on the earlier
      // row's turn. With the same pair in rows 0 and 2, the match is found at i = 0, later = 2;
      // four different rules take 3 + 2 + 1 = 6 comparisons.
      for (int later = i + 1; later < RowCount() && problem.isEmpty(); ++later)
        if (category(Row(later), incomingField) == category(rule, incomingField) &&
            category(Row(later), existingField) == category(rule, existingField))
          problem = QStringLiteral(
              "Each rule must have a unique combination of incoming category and existing category.");
    }
    if (problem.isEmpty())
      continue;
    MessageDlg(problem, mtError, mbOK, 0);
    return false;
  }
  return true;
}
