#include "cataloging/CallNumberIncrements.h"

#include "cataloging/ListLayout.h"
#include "core/DialogTexts.h"
#include "core/QueryHelpers.h"
#include "core/SafeOracleQuery.h"
#include "platform/rtl/Beep.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Components.h"
#include "platform/ui/DialogChrome.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/VirtualTree.h"

namespace {

const QString idField = QStringLiteral("ID");
const QString locationField = QStringLiteral("LOCATION_ID");
const QString prefixField = QStringLiteral("PREFIX");
const QString numberField = QStringLiteral("NUMBER");
const QString upperLimitField = QStringLiteral("UPPER_LIMIT");
const QString activeField = QStringLiteral("ACTIVE");
const QString timestampField = QStringLiteral("TIMESTAMP");
const QString modifiedByField = QStringLiteral("MODIFIED_BY");

const TIncrementTable itemTable{
    .Name = QStringLiteral("ITEM_CALL_NUMBER_INCREMENT"),
    .Select = QStringLiteral("SELECT * FROM item_call_number_increment WHERE "),
    .NextId = QStringLiteral("select item_call_number_id_seq.NEXTVAL as next_item_call_number_id from dual "),
    .Save = QStringLiteral(
        "BEGIN UPDATE item_call_number_increment SET location_id = :LocationId, prefix = :Prefix, suffix = "
        ":Suffix, upper_limit = :UpperLimit, active = :Active, timestamp = sysdate, modified_by = "
        ":ModifiedBy "
        "WHERE item_call_number_id = :ItemCallNumberId; IF SQL%NOTFOUND THEN INSERT INTO "
        "item_call_number_increment (item_call_number_id, location_id, prefix, suffix, upper_limit, active, "
        "timestamp, modified_by) VALUES (:ItemCallNumberId, :LocationId, :Prefix, :Suffix, :UpperLimit, "
        ":Active, "
        "sysdate, :ModifiedBy); END IF; END;"),
    .Delete = QStringLiteral(
        "DELETE FROM item_call_number_increment WHERE item_call_number_id = :ItemCallNumberId"),
    .KeyBind = "ItemCallNumberId",
    .NumberBind = "Suffix",
    .KeyColumn = QStringLiteral("ITEM_CALL_NUMBER_ID"),
    .NumberColumn = QStringLiteral("SUFFIX"),
};

const TIncrementTable holdingsTable{
    .Name = QStringLiteral("AUTO_HOLDINGS_CALL_NUMBER"),
    .Select = QStringLiteral("SELECT * FROM auto_holdings_call_number WHERE "),
    .NextId = QStringLiteral("select Generic_Seq.NEXTVAL as next_auto_call_number_id from dual "),
    .Save = QStringLiteral("BEGIN UPDATE auto_holdings_call_number SET location_id = :LocationId, prefix = "
                           ":Prefix, next_value = "
                           ":NextValue, upper_limit = :UpperLimit, active = :Active, timestamp = sysdate, "
                           "modified_by = :ModifiedBy "
                           "WHERE auto_call_number_id = :AutoCallNumberId; IF SQL%NOTFOUND THEN INSERT INTO "
                           "auto_holdings_call_number "
                           "(auto_call_number_id, location_id, prefix, next_value, upper_limit, active, "
                           "timestamp, modified_by) VALUES "
                           "(:AutoCallNumberId, :LocationId, :Prefix, :NextValue, :UpperLimit, :Active, "
                           "sysdate, :ModifiedBy); END IF; "
                           "END;"),
    .Delete =
        QStringLiteral("DELETE FROM auto_holdings_call_number WHERE auto_call_number_id = :AutoCallNumberId"),
    .KeyBind = "AutoCallNumberId",
    .NumberBind = "NextValue",
    .KeyColumn = QStringLiteral("AUTO_CALL_NUMBER_ID"),
    .NumberColumn = QStringLiteral("NEXT_VALUE"),
};

QString text(const TListRow &row, const QString &field)
{
  return row.Fields.value(field).toString();
}

int number(const TListRow &row, const QString &field)
{
  return row.Fields.value(field).toInt();
}

// The next number and the upper limit are NUMBER(10): held in 64 bits.
qint64 largeNumber(const TListRow &row, const QString &field)
{
  return row.Fields.value(field).toLongLong();
}

} // namespace

TCallNumberIncrementManager::TCallNumberIncrementManager(TOracleSession *session, TIncrementTable table,
                                                         int locationId, int userId)
    : FSession(session), FTable(std::move(table)), FLocationId(locationId), FUserId(userId)
{}

std::vector<TListRow> TCallNumberIncrementManager::Load()
{
  const auto query = SessionQuery(FSession);
  if (FLocationId != 0)
    SetStatement(*query,
                 FTable.Select + QStringLiteral("location_id = :LocationId ") +
                     QStringLiteral("ORDER BY UPPER(prefix)"),
                 {{"LocationId", FLocationId}});
  else
    SetStatement(*query, FTable.Select + QStringLiteral("location_id IS NULL ") +
                             QStringLiteral("ORDER BY UPPER(prefix)"));
  query->Execute();
  std::vector<TListRow> rows;
  for (; !query->Eof(); query->Next())
    rows.push_back({.Fields = {{idField, query->FieldAsInteger(FTable.KeyColumn)},
                               {locationField, FLocationId},
                               {prefixField, query->FieldAsString(prefixField)},
                               {numberField, query->FieldAsLargeInt(FTable.NumberColumn)},
                               {upperLimitField, query->FieldAsLargeInt(upperLimitField)},
                               {activeField, query->FieldAsInteger(activeField) != 0 ? 1 : 0},
                               {timestampField, query->Field(timestampField)},
                               {modifiedByField, query->FieldAsInteger(modifiedByField)}}});
  return rows;
}

std::optional<TListRow> TCallNumberIncrementManager::NewRow()
{
  return TListRow{.Fields = {{idField, -1},
                             {locationField, FLocationId},
                             {prefixField, QString()},
                             {numberField, 0},
                             {upperLimitField, 9999},
                             {activeField, 0},
                             {timestampField, QVariant()},
                             {modifiedByField, 0}}};
}

bool TCallNumberIncrementManager::Delete(const TListRow &row)
{
  const auto query = SessionQuery(FSession);
  SetStatement(*query, FTable.Delete, {{FTable.KeyBind, number(row, idField)}});
  query->Execute();
  return number(row, idField) != -1;
}

int TCallNumberIncrementManager::GetNextId()
{
  const auto query = SessionQuery(FSession);
  SetStatement(*query, FTable.NextId);
  query->Execute();
  return query->FieldAsInteger(0);
}

bool TCallNumberIncrementManager::GiveIds(std::vector<TListRow> &rows)
{
  bool given = false;
  for (TListRow &row : rows)
    if (number(row, idField) == -1) {
      row.Fields.insert(idField, GetNextId());
      given = true;
    }
  return given;
}

void TCallNumberIncrementManager::Save(const std::vector<TListRow> &rows, TSaveScope &, int &current)
{
  const auto query = SessionQuery(FSession);
  for (size_t r = 0; r < rows.size(); ++r) {
    current = int(r);
    const TListRow &row = rows[r];
    SetStatement(*query, FTable.Save,
                 {{FTable.KeyBind, number(row, idField)},
                  {"Prefix", text(row, prefixField)},
                  {FTable.NumberBind, largeNumber(row, numberField)},
                  {"UpperLimit", largeNumber(row, upperLimitField)},
                  {"Active", number(row, activeField) != 0 ? 1 : 0},
                  {"ModifiedBy", FUserId}});
    // The entries of all locations are stored without one.
    if (number(row, locationField) == 0)
      Bind(*query, {{"LocationId", Null(otInteger)}});
    else
      Bind(*query, {{"LocationId", number(row, locationField)}});
    query->Execute();
  }
}

TItemCallNumberManager::TItemCallNumberManager(TOracleSession *session, int locationId, int userId)
    : TCallNumberIncrementManager(session, itemTable, locationId, userId)
{}

TAutoHoldingsCallNumberManager::TAutoHoldingsCallNumberManager(TOracleSession *session, int locationId,
                                                               int userId)
    : TCallNumberIncrementManager(session, holdingsTable, locationId, userId)
{}

TCallNumberIncrementDlg::TCallNumberIncrementDlg(QWidget *owner, TFamily family)
    : TQuarnellForm(owner), Increments(new TListPane(*this)), IncrementTree(Increments->Grid),
      AddBtn(ui::Button(this, "AddBtn", QStringLiteral("Add"), ui::TButtonKind::Plain,
                        [this] {
                          Increments->AddRow();
                          UpdateDeleteButton();
                        })),
      DeleteBtn(ui::Button(this, "DeleteBtn", QStringLiteral("Delete"), ui::TButtonKind::Plain,
                           [this] {
                             Increments->DeleteSelectedRows({.InUse = FFamily.ChildRecordExists});
                             UpdateDeleteButton();
                           })),
      SaveBtn(ui::Button(this, "SaveBtn", QStringLiteral("Save"), ui::TButtonKind::Default,
                         [this] { SaveBtnClick(); })),
      CancelBtn(ui::Button(this, "CancelBtn", QStringLiteral("Cancel"), ui::TButtonKind::Cancel,
                           [this] { CancelBtnClick(); })),
      StatusBar(ui::Named(new TStatusBar(this), "StatusBar")), FFamily(std::move(family))
{
  SetName(QString::fromLatin1(FFamily.Name));
  SetCaption(FFamily.Caption);
  IncrementTree->setObjectName(QStringLiteral("IncrementTree"));
  IncrementTree->SetMultiSelect(false);
  Increments->SetColumns({
      {.Caption = QStringLiteral("Prefix"), .Field = prefixField, .Width = 140},
      {.Caption = FFamily.NumberCaption, .Field = numberField, .Width = 100},
      {.Caption = QStringLiteral("Upper Limit"), .Field = upperLimitField, .Width = 100},
      {.Caption = QStringLiteral("Active"),
       .Field = activeField,
       .Width = 60,
       .Kind = TListColumnKind::Check},
  });
  // A number cell keeps its value when the text is no whole number; the conversion tells why.
  Increments->StoreText = [](TListRow &row, int column, const QString &typed) {
    if (column == 0) {
      row.Fields.insert(prefixField, typed);
      return;
    }
    try {
      row.Fields.insert(column == 1 ? numberField : upperLimitField, StrToInt64(typed));
    } catch (const EConvertError &error) {
      MessageDlg(error.Message(), mtError, mbOK, 0);
    }
  };
  IncrementTree->OnChange = [this](PVirtualNode) { UpdateDeleteButton(); };
  IncrementTree->OnFocusChanged = [this](PVirtualNode, TColumnIndex) { UpdateDeleteButton(); };
  ui::SetHint(AddBtn, QStringLiteral("Adds A Record"));
  ui::SetHint(SaveBtn, QStringLiteral("Updates The Database"));

  LayOutListDialog(this, Increments, {AddBtn, DeleteBtn}, {SaveBtn, CancelBtn}, StatusBar);
  resize(460, 320);
  UpdateDeleteButton();
}

TCallNumberIncrementDlg::~TCallNumberIncrementDlg() = default;

void TCallNumberIncrementDlg::SyncWithDb()
{
  FManager = CreateManager(Context().NodeId.toInt());
  Increments->SetSource(FManager);
  Increments->Load();
  StatusBar->SetSimpleText(
      Increments->RowCount()
          ? LastModifiedAtText(Increments->Row(0).Fields.value(timestampField).toDateTime(),
                               Increments->Row(0).Fields.value(modifiedByField).toInt())
          : DialogText::NotSet);
  UpdateDeleteButton();
}

void TCallNumberIncrementDlg::UpdateDeleteButton()
{
  DeleteBtn->setEnabled(IncrementTree->FocusedNode() != nullptr);
}

void TCallNumberIncrementDlg::SaveBtnClick()
{
  if (IncrementTree->IsEditing())
    IncrementTree->EndEditNode();
  const std::vector<TListRow> &rows = Increments->Rows();
  for (size_t r = 0; r < rows.size(); ++r)
    if (text(rows[r], prefixField).trimmed().isEmpty()) {
      Beep();
      MessageDlg(FFamily.EmptyPrefix, mtWarning, mbOK, 0);
      Increments->EditCell(int(r), 0);
      return;
    }
  for (size_t r = 0; r < rows.size(); ++r)
    for (size_t later = r + 1; later < rows.size(); ++later)
      if (text(rows[r], prefixField) == text(rows[later], prefixField)) {
        Beep();
        MessageDlg(FFamily.DuplicatePrefixes, mtWarning, mbOK, 0);
        return;
      }
  const bool saved = RunSave(
      [this](TSaveScope &scope) {
        std::vector<TListRow> numbered = Increments->Rows();
        if (FManager->GiveIds(numbered))
          Increments->SetRows(std::move(numbered));
        Increments->Save(scope);
      },
      {.Other = FFamily.SaveFailed}, true);
  Increments->SaveEnded(saved);
  if (saved)
    SetModalResult(mrOk);
}

void TCallNumberIncrementDlg::CancelBtnClick()
{
  if (IncrementTree->IsEditing())
    IncrementTree->CancelEditNode();
  DiscardPendingWork();
}

TItemCallNumberDlg::TItemCallNumberDlg(QWidget *owner)
    : TCallNumberIncrementDlg(
          owner, {.Name = "ItemCallNumberDlg",
                  .Caption = QStringLiteral("Item Call Number Increment"),
                  .NumberCaption = QStringLiteral("Suffix Value"),
                  .ChildRecordExists = QStringLiteral("Child Record Exists"),
                  .EmptyPrefix = QStringLiteral("Empty prefixes cannot exist, please correct."),
                  .DuplicatePrefixes = QStringLiteral("Duplicate prefixes cannot exist, please correct."),
                  .SaveFailed = DbNotUpdatedText()})
{}

std::shared_ptr<TCallNumberIncrementManager> TItemCallNumberDlg::CreateManager(int locationId)
{
  return std::make_shared<TItemCallNumberManager>(GetSession(), locationId, Context().UserId);
}

THoldingsCallNumberDlg::THoldingsCallNumberDlg(QWidget *owner)
    : TCallNumberIncrementDlg(owner,
                              {.Name = "HoldingsCallNumberDlg",
                               .Caption = QStringLiteral("Holdings Call Number Increment"),
                               .NumberCaption = QStringLiteral("Next Value"),
                               .ChildRecordExists = QStringLiteral("Child Record Exist"),
                               .EmptyPrefix = QStringLiteral("Invalid entry. Prefix must not be empty"),
                               .DuplicatePrefixes = QStringLiteral("Duplicate prefixes"),
                               .SaveFailed = DialogText::SaveFailed})
{
  SetHelpContext(2098);
  ui::SetHelpContext(IncrementTree, 2099);
  ui::SetHelpContext(AddBtn, 1602);
  ui::SetHelpContext(DeleteBtn, 1603);
}

std::shared_ptr<TCallNumberIncrementManager> THoldingsCallNumberDlg::CreateManager(int locationId)
{
  return std::make_shared<TAutoHoldingsCallNumberManager>(GetSession(), locationId, Context().UserId);
}
