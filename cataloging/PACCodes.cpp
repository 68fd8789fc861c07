/*
 * Edits the rows of the PAC_Code table in a list dialog. TPACCodeSource stands between the pane
 * and the table: it turns query rows into list rows, and on saving writes them back with one
 * update-or-insert block per row. A row carries two numbers, the one it was loaded with and the
 * one now shown, so a code can be renumbered and still find its database row. The Save button ends
 * a running edit, refuses duplicates and blank descriptions, and then has the pane write through
 * the source.
 */
#include "cataloging/PACCodes.h"

#include "cataloging/ListLayout.h"
#include "core/DialogTexts.h"
#include "core/ListPane.h"
#include "core/MainWindowServices.h"
#include "core/QueryHelpers.h"
#include "core/SafeOracleQuery.h"
#include "platform/rtl/Beep.h"
#include "platform/ui/Application.h"
#include "platform/ui/Components.h"
#include "platform/ui/DialogChrome.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/VirtualTree.h"

namespace {

// Holds the number the row has in the table. It is no column of the grid, so an edit leaves it
// alone.
const QString storedField = QStringLiteral("STORED_ID");
const QString codeField = QStringLiteral("PAC_CODE_ID");
const QString descriptionField = QStringLiteral("DESCRIPTION");
const QString defaultDescription = QStringLiteral("Default Record");
// Must match the place of the description in the SetColumns list, counted from 0.
constexpr int descriptionColumn = 1;

// A code not stored yet has no stored number.
TListRow code(const QVariant &stored, int id, const QString &description)
{
  return {.Fields = {{storedField, stored}, {codeField, id}, {descriptionField, description}},
          .Changed = true};
}

QString description(const TListRow &row)
{
  return row.Fields.value(descriptionField).toString();
}

class TPACCodeSource : public IListSource {
public:
  TPACCodeSource(TCatPACCodesDlg &form) : FForm(form) {}

  std::vector<TListRow> Load() override
  {
    TOracleQuery &query = *FForm.Query;
    select(query);
    QString audit;
    // The audit text is taken before rowsOf, which steps the query to its end.
    IMainWindowServices::LastModifiedText(query, audit);
    FForm.StatusBar->SetSimpleText(audit);
    return rowsOf(query);
  }

  // Runs the same select as Load, so the rows come in the same order and form as the loaded ones.
  std::vector<TListRow> Stored() override
  {
    const auto query = SessionQuery(FForm.GetSession());
    select(*query);
    return rowsOf(*query);
  }
  bool StoredReadsTables() const override { return true; }

  std::optional<TListRow> NewRow() override
  {
    // nvl turns the null maximum of an empty table into 0, so the first number is 1; with 7 as the
    // greatest it is 8. Rows not yet saved do not count.
    SetStatement(*FForm.Query,
                 QStringLiteral("select nvl(max(PAC_Code_ID), 0) + 1 as next_id from PAC_code"));
    FForm.Query->Execute();
    return code(QVariant(), FForm.Query->FieldAsInteger(QStringLiteral("NEXT_ID")), defaultDescription);
  }

  // The row the code was loaded from.
  bool Delete(const TListRow &row) override
  {
    // A code not stored yet binds an empty string, which Oracle takes as NULL, so the statement
    // matches no row and the result is false.
    SetStatement(*FForm.Query, QStringLiteral("delete from PAC_Code where PAC_Code_ID = :PACCodeID"),
                 {{"PACCodeID", row.Fields.value(storedField).toString()}});
    FForm.Query->Execute();
    return row.Fields.value(storedField).isValid();
  }

  QString Table() const override { return QStringLiteral("PAC_CODE"); }

  // The stored codes first, each found by the number it was loaded with, then the new ones: a new
  // code matches no row (its old number binds NULL) and is inserted, also under a number a stored code
  // gives up in this save.
  void Save(const std::vector<TListRow> &rows, TSaveScope &, int &current) override
  {
    // Example: stored code 5 is renumbered to 9 and a new code takes 5. The first pass moves the
    // old row to 9, so the second can insert 5 without meeting it.
    for (const bool stored : {true, false})
      for (size_t r = 0; r < rows.size(); ++r) {
        const QVariant storedId = rows[r].Fields.value(storedField);
        if (storedId.isValid() != stored)
          continue;
        // Set before the statement runs, so that after a failure it still names the row being
        // written.
        current = int(r);
        // The block inserts whenever the update matched nothing, so a stored code whose row has
        // gone since loading is inserted again.
        SetStatement(
            *FForm.Query,
            QStringLiteral(
                "begin update PAC_Code set  PAC_Code_ID = :NewPACCode, Description = :Description, "
                "timestamp =  sysdate, Modified_By = :UserID where PAC_Code_ID = :OldPACCode; if "
                "SQL%NOTFOUND then insert into PAC_Code (PAC_Code_ID,  Description, timestamp, "
                "Modified_By)  values (:NewPACCode, :Description, sysdate, :UserID);  end if; end; "),
            {{"NewPACCode", rows[r].Fields.value(codeField).toString()},
             {"OldPACCode", stored ? storedId.toString() : QString()},
             {"Description", description(rows[r])},
             {"UserID", FForm.Context().UserId}});
        FForm.Query->Execute();
      }
  }

private:
  static void select(TOracleQuery &query)
  {
    SetStatement(query, QStringLiteral(" select * from PAC_code order by PAC_Code_ID"));
    query.Execute();
  }

  static std::vector<TListRow> rowsOf(TOracleQuery &query)
  {
    std::vector<TListRow> rows;
    for (; !query.Eof(); query.Next()) {
      const int id = query.FieldAsInteger(codeField);
      TListRow row = code(id, id, query.FieldAsString(descriptionField));
      // code() marks its row as changed, which does not hold for a row just read.
      row.Changed = false;
      rows.push_back(std::move(row));
    }
    // An empty table shows one code 0 that has no stored number and keeps its changed mark, so
    // Save inserts it.
    if (rows.empty())
      rows.push_back(code(QVariant(), 0, defaultDescription));
    return rows;
  }

  TCatPACCodesDlg &FForm;
};

} // namespace

// Codes must stay declared before PACCodeGrid, which is taken from it. The handler of HelpBtn
// reads that member at the click, so it can name the button inside the button's own initializer.
TCatPACCodesDlg::TCatPACCodesDlg(QWidget *owner)
    : TQuarnellForm(owner), Codes(new TListPane(*this)), PACCodeGrid(Codes->Grid),
      AddBtn(ui::Button(this, "AddBtn", QStringLiteral("Add"), ui::TButtonKind::Plain,
                        [this] { AddBtnClick(); })),
      RemoveBtn(ui::Button(this, "RemoveBtn", QStringLiteral("Remove"), ui::TButtonKind::Plain,
                           [this] { RemoveBtnClick(); })),
      SaveBtn(ui::Button(this, "SaveBtn", QStringLiteral("Save"), ui::TButtonKind::Default,
                         [this] { SaveBtnClick(); })),
      CancelBtn(ui::Button(this, "CancelBtn", QStringLiteral("Cancel"), ui::TButtonKind::Cancel)),
      HelpBtn(ui::Button(this, "HelpBtn", QStringLiteral("Help"), ui::TButtonKind::Plain,
                         [this] { ui::ShowHelpContextPopup(ui::HelpContext(HelpBtn)); })),
      StatusBar(ui::Named(new TStatusBar(this), "StatusBar"))
{
  SetName(QStringLiteral("CatPACCodesDlg"));
  SetCaption(QStringLiteral("Preservation and Conservation Codes (PAC) "));
  PACCodeGrid->setObjectName(QStringLiteral("PACCodeGrid"));
  PACCodeGrid->SetMultiSelect(false);
  Codes->SetColumns(
      {{.Caption = QStringLiteral("PAC Code"), .Field = codeField, .Width = 80},
       {.Caption = QStringLiteral("PAC Description"), .Field = descriptionField, .Width = 280}});
  // A number that cannot be read, and -1, leave the code's number as it was.
  Codes->StoreText = [](TListRow &row, int column, const QString &text) {
    if (column == descriptionColumn) {
      row.Fields.insert(descriptionField, text);
      return;
    }
    // " 12 " is stored as 12, while "abc" changes nothing. The stored number is not touched, which
    // lets Save find the old row.
    bool ok = false;
    const int number = text.trimmed().toInt(&ok);
    if (ok && number != -1)
      row.Fields.insert(codeField, number);
  };
  // The last code takes the removed code's place.
  Codes->DeleteMovesLastRow = true;

  LayOutListDialog(this, Codes, {AddBtn, RemoveBtn}, {SaveBtn, CancelBtn, HelpBtn}, StatusBar);
  resize(440, 320);
}

TCatPACCodesDlg::~TCatPACCodesDlg() = default;

void TCatPACCodesDlg::SyncWithDb()
{
  Query->SetConnectOnExecute(true);
  Codes->SetSource(std::make_shared<TPACCodeSource>(*this));
  Codes->Load();
}

// A text of blanks alone counts as blank. AddBtnClick runs this test too, so no code is added
// while another lacks its description.
bool TCatPACCodesDlg::DescriptionsFilled()
{
  for (int r = 0; r < Codes->RowCount(); ++r)
    if (description(Codes->Row(r)).trimmed().isEmpty()) {
      Beep();
      MessageDlg(GeneralModuleText("InvalidEntryMessage",
                                   "There is at least one invalid entry -  blank fields are not allowed."),
                 mtError, mbOK, 0);
      Codes->FocusCell(r, descriptionColumn);
      return false;
    }
  return true;
}

// Descriptions are compared exactly as typed, so "Repair" and "repair" pass as different. With the
// numbers 1, 2, 1 the third row gets the cursor.
bool TCatPACCodesDlg::DuplicatesFound()
{
  for (int r = 0; r < Codes->RowCount(); ++r)
    for (int later = r + 1; later < Codes->RowCount(); ++later)
      if (Codes->Row(r).Fields.value(codeField).toInt() ==
              Codes->Row(later).Fields.value(codeField).toInt() ||
          description(Codes->Row(r)) == description(Codes->Row(later))) {
        Beep();
        MessageDlg(GeneralModuleText("DuplicateEntriesMessage", "Duplicate entries are not allowed."),
                   mtError, mbOK, 0);
        Codes->FocusCell(later, descriptionColumn);
        return true;
      }
  return false;
}

void TCatPACCodesDlg::AddBtnClick()
{
  if (PACCodeGrid->IsEditing())
    PACCodeGrid->EndEditNode();
  if (!DescriptionsFilled())
    return;
  Codes->AddRow();
  // The description is typed first.
  if (PACCodeGrid->IsEditing())
    PACCodeGrid->CancelEditNode();
  Codes->EditCell(Codes->RowCount() - 1, descriptionColumn);
}

void TCatPACCodesDlg::RemoveBtnClick()
{
  if (Codes->RowCount() == 0)
    return;
  // Unlike adding and saving, removing drops the text being typed.
  if (PACCodeGrid->IsEditing())
    PACCodeGrid->CancelEditNode();
  if (!PACCodeGrid->FocusedNode())
    Codes->FocusCell(0, 0);
  Codes->DeleteSelectedRows(StatementTexts);
}

void TCatPACCodesDlg::SaveBtnClick()
{
  if (PACCodeGrid->IsEditing())
    PACCodeGrid->EndEditNode();
  // Duplicates are looked for first, so two empty descriptions are told as duplicates, not as
  // blank fields.
  if (DuplicatesFound() || !DescriptionsFilled())
    return;
  const bool saved = RunSave([this](TSaveScope &scope) { Codes->Save(scope); }, StatementTexts);
  Codes->SaveEnded(saved);
  if (saved)
    SetModalResult(mrOk);
}
