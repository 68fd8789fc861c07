/*
 * Edits the tag rules of one search index as a list that is read whole and replaced whole.
 * SyncWithDb gives the list pane a TTagRuleSource, which selects the index's rows from
 * INDEX_RULES; until Save, added and removed rows live in the grid alone. On Save the base class
 * asks CanSave, then the pane has the source delete the stored rows and insert the grid's rows
 * anew. Source and dialog share the dialog's Query, so the source must not be used after the
 * dialog is gone. The two concrete dialogs differ in index name, texts, help context and the way a
 * failed save is told.
 */
#include "cataloging/TagsIndexedForSearch.h"

#include "cataloging/ColumnKeys.h"
#include "cataloging/TagTexts.h"
#include "core/DialogTexts.h"
#include "core/ListPane.h"
#include "core/QueryHelpers.h"
#include "core/SafeOracleQuery.h"
#include "platform/ui/Components.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/VirtualTree.h"

namespace {

const QString tagField = QStringLiteral("TAG");
const QString ind1Field = QStringLiteral("IND1");
const QString ind2Field = QStringLiteral("IND2");
const QString subfieldsField = QStringLiteral("SUBFIELDS");

// Together with the index name, these three values pick out the rows of one dialog. The select,
// the delete and the insert must use the same ones, or a save would remove or add rows that a load
// doesn't show.
constexpr int idType = 101;
constexpr int ruleNumber = 1;
const QString tagRules = QStringLiteral("T");

// A field the row lacks reads as an empty string, the same as an empty cell, so callers need no
// separate test.
QString field(const TListRow &row, const QString &name)
{
  return row.Fields.value(name).toString();
}

// The row is marked as changed from the start, unlike the rows rowsOf reads from the database.
TListRow emptyTag()
{
  return {.Fields = {{tagField, QString()},
                     {ind1Field, QString()},
                     {ind2Field, QString()},
                     {subfieldsField, QString()}},
          .Changed = true};
}

// The index's rows of tag rules; the save replaces them.
class TTagRuleSource : public IListSource {
public:
  TTagRuleSource(TTagsIndexedForSearchDlg &form, QString indexName)
      : FForm(form), FIndexName(std::move(indexName))
  {}

  // The audit line is shown between the select and rowsOf because the query then still stands on
  // the first row; rowsOf runs it to the end.
  std::vector<TListRow> Load() override
  {
    TOracleQuery &query = *FForm.Query;
    select(query);
    FForm.ShowLastModified(FForm.StatusBar);
    return rowsOf(query);
  }

  // Reads the same rows through a query of its own, so the form's Query keeps its statement and
  // position.
  std::vector<TListRow> Stored() override
  {
    const auto query = SessionQuery(FForm.GetSession());
    select(*query);
    return rowsOf(*query);
  }

  void select(TOracleQuery &query) const
  {
    SetStatement(
        query,
        QStringLiteral("select * from INDEX_RULES where ID_TYPE = :IDType and   RULE_NUMBER = :RuleNumber "
                       "and INDEX_NAME = :IndexName and IO = :IO"),
        {{"IDType", idType}, {"RuleNumber", ruleNumber}, {"IndexName", FIndexName}, {"IO", tagRules}});
    query.Execute();
  }

  // The rules from the query's current row on.
  static std::vector<TListRow> rowsOf(TOracleQuery &query)
  {
    std::vector<TListRow> rows;
    for (; !query.Eof(); query.Next())
      rows.push_back({.Fields = {{tagField, query.FieldAsString(tagField)},
                                 {ind1Field, query.FieldAsString(ind1Field)},
                                 {ind2Field, query.FieldAsString(ind2Field)},
                                 {subfieldsField, query.FieldAsString(subfieldsField)}}});
    // The grid has a row to type into.
    if (rows.empty())
      rows.push_back(emptyTag());
    return rows;
  }

  std::optional<TListRow> NewRow() override { return emptyTag(); }
  // Removing a row touches just the grid. The database row goes with the delete at the start of
  // Save, which is why Delete does nothing and answers false.
  bool DeleteWrites() const override { return false; }
  bool Delete(const TListRow &) override { return false; }
  QString Table() const override { return QStringLiteral("INDEX_RULES"); }

  // Clears the index's stored rows and writes the grid's rows in their place. The delete has to
  // come first, since the new rows reuse the line numbers from 1 on. Nothing is committed here;
  // the work runs inside the RunSave that SaveBtnClick starts.
  void Save(const std::vector<TListRow> &rows, TSaveScope &, int &current) override
  {
    TOracleQuery &query = *FForm.Query;
    SetStatement(
        query,
        QStringLiteral("delete from INDEX_RULES where ID_TYPE = :IDType and  RULE_NUMBER = :RuleNumber and "
                       "INDEX_NAME = :IndexName and IO = :IO"),
        {{"IDType", idType}, {"RuleNumber", ruleNumber}, {"IndexName", FIndexName}, {"IO", tagRules}});
    query.Execute();
    for (size_t r = 0; r < rows.size(); ++r) {
      // A blank tag leaves its line number unused.
      if (field(rows[r], tagField).trimmed().isEmpty())
        continue;
      // Set before the insert runs, so that after a failure the caller's variable holds the index
      // of the row that was being written.
      current = int(r);
      SetStatement(
          query,
          QStringLiteral(" insert into INDEX_RULES  (ID_TYPE, RULE_NUMBER, LINE_NUMBER, INDEX_NAME, IO, "
                         "TAG, IND1,  IND2, SUBFIELDS, TIMESTAMP, MODIFIED_BY) values (:IDType,  "
                         ":RuleNumber, :Line, :IndexName,  :IO, :Tag, :FirstIndicator, :SecondIndicator, "
                         ":Subfields, sysdate,  :CurrentUser) "),
          {{"IDType", idType},
           {"RuleNumber", ruleNumber},
           {"Line", int(r) + 1},
           {"IndexName", FIndexName},
           {"IO", tagRules},
           {"Tag", field(rows[r], tagField)},
           {"FirstIndicator", field(rows[r], ind1Field)},
           {"SecondIndicator", field(rows[r], ind2Field)},
           {"Subfields", field(rows[r], subfieldsField)},
           {"CurrentUser", FForm.Context().UserId}});
      query.Execute();
    }
  }

private:
  TTagsIndexedForSearchDlg &FForm;
  const QString FIndexName;
};

} // namespace

// The index's one help context serves both the form and the Help button, while 0 leaves Save and
// Cancel without one. SaveErrors is handed on as a value that is present, even when its texts are
// empty, so the base class doesn't put its own default text in place of it.
TTagsIndexedForSearchDlg::TTagsIndexedForSearchDlg(QWidget *owner, const TIndex &index)
    : TTagRulesDialog(owner, index.Name, index.Caption,
                      {.Form = index.HelpContext, .Save = 0, .Cancel = 0, .Help = index.HelpContext},
                      {
                          {.Caption = QStringLiteral("Tag"), .Field = tagField, .Width = 60},
                          {.Caption = QStringLiteral("Indicator 1"), .Field = ind1Field, .Width = 80},
                          {.Caption = QStringLiteral("Indicator 2"), .Field = ind2Field, .Width = 80},
                          {.Caption = QStringLiteral("Subfields"), .Field = subfieldsField, .Width = 160},
                      },
                      {.GridName = "TagsGrid",
                       .SaveHint = {},
                       .SaveErrors = index.SaveErrors,
                       .Beep = index.Beep,
                       .EditOnClick = false}),
      FIndexName(index.IndexName)
{
  TagTree->SetMultiSelect(false);
  // Column 0 is Tag, the first of the columns passed above; a change in their order must be
  // followed here.
  AcceptOnlyKeys(*Tags, 0, DigitKeys);
  // The last row takes the removed row's place.
  Tags->DeleteMovesLastRow = true;
  // Replaces the size the base constructor has just set.
  resize(460, 320);
}

TTagsIndexedForSearchDlg::~TTagsIndexedForSearchDlg() = default;

// The source has to be in place before Load, which reads through it. Each call makes a new source.
void TTagsIndexedForSearchDlg::SyncWithDb()
{
  Query->SetConnectOnExecute(true);
  Tags->SetSource(std::make_shared<TTagRuleSource>(*this, FIndexName));
  Tags->Load();
}

// Does nothing on an empty list. When no row has the focus, the first cell gets it before the
// delete, so the click has a row to work on.
void TTagsIndexedForSearchDlg::RemoveTagButtonClick()
{
  if (Tags->RowCount() == 0)
    return;
  if (!TagTree->FocusedNode())
    Tags->FocusCell(0, 0);
  Tags->DeleteSelectedRows({});
}

// Stops at the first incomplete row, so one message is shown however many there are. Rows without
// a tag pass whatever their other cells hold, because Save skips them. A blank indicator typed as
// a space counts as filled in, since the test is for an empty string.
bool TTagsIndexedForSearchDlg::CanSave()
{
  for (const TListRow &row : Tags->Rows())
    if (!field(row, tagField).isEmpty() &&
        (field(row, ind1Field).isEmpty() || field(row, ind2Field).isEmpty() ||
         field(row, subfieldsField).isEmpty())) {
      MessageDlg(NoIndicatorOrSubfieldText, mtError, mbOK, 0);
      return false;
    }
  return true;
}

// The index name is bound as it stands in the select, delete and insert, so its trailing blanks
// matter: "ZTAG" and six blanks make the ten characters.
TTagsIndexedForZSearchDlg::TTagsIndexedForZSearchDlg(QWidget *owner)
    : TTagsIndexedForSearchDlg(owner, {.Name = "TagsIndexedForZSearchDlg",
                                       .Caption = QStringLiteral("Tags Indexed for User Defined Search"),
                                       .IndexName = QStringLiteral("ZTAG      "),
                                       .HelpContext = 2046,
                                       .SaveErrors = {.Other = DbNotUpdatedText()},
                                       .Beep = true})
{}

// A failed save shows the error's own message.
TTagsIndexedForUDCSearchDlg::TTagsIndexedForUDCSearchDlg(QWidget *owner)
    : TTagsIndexedForSearchDlg(owner, {.Name = "TagsIndexedForUDCSearchDlg",
                                       .Caption = QStringLiteral("Tags Indexed for UDC Search"),
                                       .IndexName = QStringLiteral("UDC       "),
                                       .HelpContext = 2069,
                                       .SaveErrors = {},
                                       .Beep = false})
{}
