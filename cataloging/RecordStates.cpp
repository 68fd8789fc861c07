/*
 * Lets the user edit the RECORD_STATE table as a list of names. SyncWithDb gives the list pane a
 * source that loads, deletes and saves rows, while the dialog supplies the rules around it: which
 * id a new row gets, which rows may be deleted, and that no name is blank before another row is
 * added. The source works through the form's own query, so it depends on the form throughout.
 */
#include "cataloging/RecordStates.h"

#include "cataloging/ListLayout.h"
#include "core/DialogTexts.h"
#include "core/ListPane.h"
#include "core/QueryHelpers.h"
#include "core/SafeOracleQuery.h"
#include "platform/rtl/Beep.h"
#include "platform/ui/Components.h"
#include "platform/ui/DialogChrome.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/VirtualTree.h"

namespace {

const QString SystemStateMessage = QStringLiteral("Sorry, you cannot delete a system state.");
const QString defaultName = QStringLiteral("Default Record");
const QString idField = QStringLiteral("STATE_ID");
const QString nameField = QStringLiteral("NAME");
const QString systemField = QStringLiteral("SYSTEM_STATE");
// CanDelete protects every id up to and including this one, whatever the row's SYSTEM_STATE says.
constexpr int lastSystemState = 2;

// The row is flagged as changed from the start, since it has no counterpart in the table yet. Rows
// read from the table do not get the flag.
TListRow state(int id, const QString &name, int system)
{
  return {.Fields = {{idField, id}, {nameField, name}, {systemField, system}}, .Changed = true};
}

class TRecordStateSource : public IListSource {
public:
  TRecordStateSource(TCatRecordStatesDlg &form) : FForm(form) {}

  std::vector<TListRow> Load() override
  {
    TOracleQuery &query = *FForm.Query;
    SetStatement(query, QStringLiteral("select * from RECORD_STATE order by STATE_ID"));
    // The order matters: rowsOf walks the query to its end, so anything that needs the query on
    // its first row has to come before it.
    FForm.ExecuteQuery();
    FForm.ShowLastModified(FForm.StatusBar);
    return rowsOf(query);
  }

  std::vector<TListRow> Stored() override
  {
    // Uses a query of its own, so the form's query is left as it is. The select and the conversion
    // match those of Load, which keeps the two results comparable; change them together.
    const auto query = SessionQuery(FForm.GetSession());
    SetStatement(*query, QStringLiteral("select * from RECORD_STATE order by STATE_ID"));
    query->Execute();
    return rowsOf(*query);
  }
  bool StoredReadsTables() const override { return true; }

  // Its id is the last state's plus one (PrepareNewRow).
  std::optional<TListRow> NewRow() override { return state(0, defaultName, 0); }

  bool Delete(const TListRow &row) override
  {
    SetStatement(*FForm.Query, QStringLiteral("Delete from RECORD_STATE where STATE_ID = :StateID"),
                 {{"StateID", row.Fields.value(idField).toInt()}});
    FForm.Query->Execute();
    return true;
  }

  QString Table() const override { return QStringLiteral("RECORD_STATE"); }

  void Save(const std::vector<TListRow> &rows, TSaveScope &, int &current) override
  {
    for (size_t r = 0; r < rows.size(); ++r) {
      // Set before the statement runs, so that after an exception the caller knows which row
      // failed: a failure on the third row leaves 2 here.
      current = int(r);
      // Updates by id and inserts when no row matched. SYSTEM_STATE is written only by the insert,
      // so saving an existing state never alters it, and the time comes from the database clock.
      SetStatement(
          *FForm.Query,
          QStringLiteral("begin update RECORD_STATE set NAME = :StateName,  TIMESTAMP = sysdate, MODIFIED_BY "
                         "= :CurrentUser where STATE_ID =  :StateID;  if SQL%NOTFOUND then insert into "
                         "RECORD_STATE  (STATE_ID, NAME, SYSTEM_STATE, TIMESTAMP, MODIFIED_BY) values  "
                         "(:StateID, :StateName, :SystemState, sysdate, :CurrentUser);  end if; end; "),
          {{"StateID", rows[r].Fields.value(idField).toInt()},
           {"StateName", rows[r].Fields.value(nameField).toString()},
           {"SystemState", rows[r].Fields.value(systemField).toInt() != 0 ? 1 : 0},
           {"CurrentUser", FForm.Context().UserId}});
      FForm.Query->Execute();
    }
  }

private:
  static std::vector<TListRow> rowsOf(TOracleQuery &query)
  {
    std::vector<TListRow> rows;
    for (; !query.Eof(); query.Next())
      rows.push_back({.Fields = {{idField, query.FieldAsInteger(idField)},
                                 {nameField, query.FieldAsString(nameField)},
                                 {systemField, query.FieldAsInteger(systemField) != 0 ? 1 : 0}}});
    // An empty table still gives one row, the default record with id 0. It is flagged as changed
    // because it does not exist in the table.
    if (rows.empty())
      rows.push_back(state(0, defaultName, 0));
    return rows;
  }

  // Borrowed, not owned: the source must not be used once the form is gone.
  TCatRecordStatesDlg &FForm;
};

} // namespace

// StateTree is taken from States->Grid, so the class has to declare States before StateTree;
// members are initialised in declaration order, not in the order written here.
TCatRecordStatesDlg::TCatRecordStatesDlg(QWidget *owner)
    : TQuarnellForm(owner), States(new TListPane(*this)), StateTree(States->Grid),
      AddBtn(ui::Button(this, "AddBtn", QStringLiteral("Add"), ui::TButtonKind::Plain,
                        [this] { AddBtnClick(); })),
      DeleteBtn(
          ui::Button(this, "DeleteBtn", QStringLiteral("Delete"), ui::TButtonKind::Plain,
                     [this] {
                       States->DeleteSelectedRows(
                           {.InUse = GeneralModuleText("RecordCannotBeDeletedMessage",
                                                       "The selected record cannot be deleted because it is "
                                                       "in use by the system.")});
                     })),
      SaveBtn(ui::Button(this, "SaveBtn", QStringLiteral("Save"), ui::TButtonKind::Default,
                         [this] { SaveBtnClick(); })),
      CancelBtn(ui::Button(this, "CancelBtn", QStringLiteral("Cancel"), ui::TButtonKind::Cancel)),
      StatusBar(ui::Named(new TStatusBar(this), "StatusBar"))
{
  SetName(QStringLiteral("CatRecordStatesDlg"));
  SetCaption(QStringLiteral("Record States"));
  StateTree->setObjectName(QStringLiteral("StateTree"));
  StateTree->SetMultiSelect(false);
  States->SetColumns({{.Caption = QStringLiteral("State Name"), .Field = nameField, .Width = 260}});
  // Takes the id of the last row plus one, or 0 for an empty list: after 0, 1, 2 and 5 comes 6.
  // This counts on the last row having the highest id, which the order by STATE_ID provides on
  // loading.
  States->PrepareNewRow = [this](TListRow &row) {
    row.Fields.insert(idField,
                      States->RowCount() ? States->Rows().back().Fields.value(idField).toInt() + 1 : 0);
  };
  // Two separate conditions refuse with the same message: an id of 2 or below, or a list of no
  // more than two rows. With four rows, id 3 may be deleted and id 2 may not; with two rows
  // neither may, whatever their ids.
  States->CanDelete = [this](int row) {
    if (States->Row(row).Fields.value(idField).toInt() <= lastSystemState || States->RowCount() <= 2) {
      MessageDlg(SystemStateMessage, mtError, mbOK, 0);
      return false;
    }
    return true;
  };

  LayOutListDialog(this, States, {AddBtn, DeleteBtn}, {SaveBtn, CancelBtn}, StatusBar);
  resize(360, 320);
}

TCatRecordStatesDlg::~TCatRecordStatesDlg() = default;

void TCatRecordStatesDlg::SyncWithDb()
{
  // Has to be set before Load below, which executes this query.
  Query->SetConnectOnExecute(true);
  States->SetSource(std::make_shared<TRecordStateSource>(*this));
  States->Load();
}

void TCatRecordStatesDlg::AddBtnClick()
{
  // Ends the open cell editor first, so that the check below sees the text just typed and not the
  // old name.
  if (StateTree->IsEditing())
    StateTree->EndEditNode();
  // Names made only of spaces count as blank because of the trim. The first one found stops the
  // add.
  for (const TListRow &row : States->Rows())
    if (row.Fields.value(nameField).toString().trimmed().isEmpty()) {
      Beep();
      MessageDlg(GeneralModuleText("InvalidEntryMessage",
                                   "There is at least one invalid entry -  blank fields are not allowed."),
                 mtError, mbOK, 0);
      return;
    }
  States->AddRow();
}

void TCatRecordStatesDlg::SaveBtnClick()
{
  // The outcome of RunSave goes back to the pane, which wrote its rows inside the save scope and
  // has to learn how that ended.
  States->SaveEnded(
      RunSave([this](TSaveScope &scope) { States->Save(scope); }, {.Other = DbNotUpdatedText()}, true));
}
