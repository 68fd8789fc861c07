#include "cataloging/CollectionCodeDefinitions.h"

#include "cataloging/ListLayout.h"
#include "core/DialogTexts.h"
#include "core/ListPane.h"
#include "foundation/StdTypedList.h"
#include "foundation/Translator.h"
#include "platform/rtl/Beep.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Components.h"
#include "platform/ui/DialogChrome.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/VirtualTree.h"

#include <QFont>
#include <algorithm>

namespace {

const QString idField = QStringLiteral("COLLECTION_CODE_ID");
const QString codeField = QStringLiteral("COLLECTION_CODE");
const QString descriptionField = QStringLiteral("DESCRIPTION");
const QString prefixField = QStringLiteral("PREFIX");
const QString typeField = QStringLiteral("CALL_NUMBER_TYPE");
const QString cannotDeleteField = QStringLiteral("CANNOT_DELETE_ITEM");
const QString otherIdField = QStringLiteral("OTHER_ID");

enum TColumn { CodeColumn, DescriptionColumn, PrefixColumn, TypeColumn, CannotDeleteColumn, OtherIdColumn };

// The call-number types by their stored value.
const QStringList callNumberTypes{QString(), QStringLiteral("DDC"), QStringLiteral("LKC"),
                                  QStringLiteral("BCM"), QStringLiteral("LCM")};

constexpr qsizetype codeBytes = 20;
constexpr qsizetype descriptionBytes = 500;
constexpr qsizetype prefixBytes = 60;

TListRow RowOf(int id, const QString &code, const QString &description, const QString &prefix, int type,
               bool cannotDelete, int otherId)
{
  return {.Fields = {{idField, id},
                     {codeField, code},
                     {descriptionField, description},
                     {prefixField, prefix},
                     {typeField, type},
                     {cannotDeleteField, cannotDelete ? 1 : 0},
                     {otherIdField, otherId}}};
}

QString Text(const TListRow &row, const QString &field)
{
  return row.Fields.value(field).toString();
}

int Number(const TListRow &row, const QString &field)
{
  return row.Fields.value(field).toInt();
}

qsizetype Bytes(const QString &text)
{
  return Trim(text).toUtf8().size();
}

QString CodeKey(const TListRow &row)
{
  return Trim(Text(row, codeField)).toUpper();
}

bool IsOtherId(const QString &text)
{
  return text == QStringLiteral("-1") ||
         std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// The codes of the manager, written by its save; a delete is written at once.
class TCollectionCodeSource : public IListSource {
public:
  TCollectionCodeSource(ICollectionCodeManagerPtr manager, TOracleSession *session)
      : FManager(std::move(manager)), FSession(session)
  {}

  std::vector<TListRow> Load() override { return rowsOf(*FManager); }
  // A manager of its own reads them: the dialog's keeps the list it read.
  std::vector<TListRow> Stored() override
  {
    TCollectionCodeManager stored(FSession);
    return rowsOf(stored);
  }
  bool StoredReadsTables() const override { return true; }

  std::optional<TListRow> NewRow() override
  {
    const int id = FManager->GetNextId();
    if (id == -1) {
      // The sequence could not be read: codes without an id of their own would be saved as one.
      Beep();
      MessageDlg(DbNotUpdatedText(), mtError, mbOK, 0);
      return std::nullopt;
    }
    const QString name = QStringLiteral("Default");
    return RowOf(id, name, name, name, 0, false, -1);
  }

  bool Delete(const TListRow &row) override
  {
    if (!row.Fields.value(StoredRowField).toBool())
      return false;
    FManager->Delete(Number(row, idField));
    return true;
  }

  void Save(const std::vector<TListRow> &rows, TSaveScope &, int &) override
  {
    const IListPtr codes = TStdTypedListFactory::CreateList<ICollectionCode>();
    for (const TListRow &row : rows)
      codes->Add(TCollectionCodeFactory::Create(
          Number(row, idField), Text(row, codeField), Text(row, descriptionField), Text(row, prefixField),
          Number(row, typeField), Number(row, cannotDeleteField) != 0, Number(row, otherIdField)));
    FManager->Save(codes);
  }

private:
  static std::vector<TListRow> rowsOf(ICollectionCodeManager &manager)
  {
    std::vector<TListRow> rows;
    for (const ICollectionCode &code : TypedItems<ICollectionCode>(manager.GetCollectionCodes())) {
      rows.push_back(RowOf(code.GetId(), code.GetCode(), code.GetDescription(), code.GetPrefix(),
                           code.GetCallNumberType(), code.GetCannotDeleteItem(), code.GetOtherId()));
      rows.back().Fields.insert(StoredRowField, true);
    }
    return rows;
  }

  ICollectionCodeManagerPtr FManager;
  TOracleSession *FSession;
};

TMessageString *Message(QObject *owner, const char *name, const char *text)
{
  return new TMessageString(QString::fromLatin1(name), QString::fromLatin1(text), owner);
}

} // namespace

TCollectionCodeDefinitions::TCollectionCodeDefinitions(QWidget *owner)
    : TQuarnellForm(owner), Codes(new TListPane(*this)), CollectionCodeTree(Codes->Grid),
      AddBtn(ui::Button(
          this, "AddBtn", QStringLiteral("Add"), ui::TButtonKind::Plain, [this] { Codes->AddRow(); }, 2123)),
      DeleteBtn(ui::Button(
          this, "DeleteBtn", QStringLiteral("Delete"), ui::TButtonKind::Plain,
          [this] {
            Codes->DeleteSelectedRows(
                {.InUse =
                     GeneralModuleText("CollectionCodeChildRecord",
                                       "This collection code is in use by the system and cannot be deleted."),
                 .Other = DbNotUpdatedText()});
          },
          1603)),
      SaveBtn(ui::Button(
          this, "SaveBtn", QStringLiteral("Save"), ui::TButtonKind::Default, [this] { SaveBtnClick(); }, 2)),
      CancelBtn(ui::Button(this, "CancelBtn", QStringLiteral("Cancel"), ui::TButtonKind::Cancel, {}, 3)),
      BlankCollectionCode(
          Message(this, "BlankCollectionCode", "Blank Collection Codes are not allowed, please correct.")),
      DuplicateCollectionCode(
          Message(this, "DuplicateCollectionCode",
                  "Duplicate Collection Code definitions are not allowed, please correct.")),
      CollectionCodeTooLong(Message(this, "CollectionCodeTooLong",
                                    "Collection Codes must be limited to 20 bytes, please correct.")),
      CollectionDescTooLong(
          Message(this, "CollectionDescTooLong",
                  "Collection Code Descriptions must be limited to 500 bytes, please correct.")),
      BlankCollectionDesc(Message(this, "BlankCollectionDesc",
                                  "Blank Collection Code Descriptions are not allowed, please correct.")),
      CollectionPrefixTooLong(
          Message(this, "CollectionPrefixTooLong",
                  "Collection Code Prefixes must be limited to 60 bytes, please correct."))
{
  SetName(QStringLiteral("CollectionCodeDefinitions"));
  SetCaption(QStringLiteral("Collection Code Definitions"));
  SetHelpContext(2121);
  setFont(QFont(QStringLiteral("Arial")));
  CollectionCodeTree->setObjectName(QStringLiteral("CollectionCodeTree"));
  ui::SetHelpContext(CollectionCodeTree, 2122);
  CollectionCodeTree->SetMultiSelect(false);
  Codes->SetColumns({
      {.Caption = QStringLiteral("Code"), .Field = codeField, .Width = 75},
      {.Caption = QStringLiteral("Description"), .Field = descriptionField, .Width = 175},
      {.Caption = QStringLiteral("Prefix"), .Field = prefixField, .Width = 45},
      {.Caption = QStringLiteral("Call Number Type"),
       .Field = typeField,
       .Width = 100,
       .Kind = TListColumnKind::Choice,
       .Choices = callNumberTypes},
      {.Caption = QStringLiteral("Cannot Delete Item"),
       .Field = cannotDeleteField,
       .Width = 103,
       .Kind = TListColumnKind::Check},
      // Only the first ten characters of an other id are read.
      {.Caption = QStringLiteral("Other ID"), .Field = otherIdField, .Width = 75, .MaxLength = 10},
  });
  Codes->OwnLengthChecks = {codeField, descriptionField, prefixField};
  Codes->TextOf = [this](const TListRow &row, int column) {
    switch (column) {
    case TypeColumn:
      // A type beyond the list shows empty and is kept unless the cell is edited.
      return callNumberTypes.value(Number(row, typeField));
    case CannotDeleteColumn:
      return QString();
    case OtherIdColumn:
      return Number(row, otherIdField) >= 0 ? QString::number(Number(row, otherIdField)) : QString();
    default:
      return Text(row, Codes->Columns()[size_t(column)].Field);
    }
  };
  Codes->StoreText = [this](TListRow &row, int column, const QString &text) { StoreText(row, column, text); };

  LayOutListDialog(this, Codes, {AddBtn, DeleteBtn}, {SaveBtn, CancelBtn}, nullptr);
  setMinimumSize(393, 234);
  resize(593, 234);
}

TCollectionCodeDefinitions::~TCollectionCodeDefinitions() = default;

void TCollectionCodeDefinitions::SyncWithDb()
{
  FManager = std::make_shared<TCollectionCodeManager>(GetSession());
  Codes->SetSource(std::make_shared<TCollectionCodeSource>(FManager, GetSession()));
  Codes->Load();
}

void TCollectionCodeDefinitions::StoreText(TListRow &row, int column, const QString &text)
{
  const QString trimmed = Trim(text);
  switch (column) {
  case TypeColumn:
    row.Fields.insert(typeField, callNumberTypes.indexOf(trimmed));
    return;
  case OtherIdColumn: {
    const QString otherId = trimmed.isEmpty() ? QStringLiteral("-1") : trimmed;
    if (!IsOtherId(otherId))
      return;
    try {
      row.Fields.insert(otherIdField, StrToInt(otherId));
    } catch (const Exception &error) {
      ui::ShowException(error.Message());
    }
    return;
  }
  default:
    row.Fields.insert(Codes->Columns()[size_t(column)].Field, trimmed);
  }
}

bool TCollectionCodeDefinitions::ValidateCodes()
{
  const std::vector<TListRow> &rows = Codes->Rows();
  for (size_t r = 0; r < rows.size(); ++r) {
    const TListRow &row = rows[r];
    TMessageString *fault = nullptr;
    if (Text(row, codeField).isEmpty())
      fault = BlankCollectionCode;
    else if (Text(row, descriptionField).isEmpty())
      fault = BlankCollectionDesc;
    else if (Bytes(Text(row, codeField)) > codeBytes)
      fault = CollectionCodeTooLong;
    else if (Bytes(Text(row, descriptionField)) > descriptionBytes)
      fault = CollectionDescTooLong;
    else if (Bytes(Text(row, prefixField)) > prefixBytes)
      fault = CollectionPrefixTooLong;
    else if (std::any_of(rows.begin() + qsizetype(r) + 1, rows.end(),
                         [&](const TListRow &later) { return CodeKey(later) == CodeKey(row); }))
      fault = DuplicateCollectionCode;
    if (fault) {
      TStringTranslator::ShowDialogMessage(this, fault, mtError, mbOK, 0);
      return false;
    }
  }
  return true;
}

void TCollectionCodeDefinitions::SaveBtnClick()
{
  if (CollectionCodeTree->IsEditing())
    CollectionCodeTree->EndEditNode();
  if (!ValidateCodes())
    return;
  const bool saved =
      RunSave([this](TSaveScope &scope) { Codes->Save(scope); }, {.Other = DbNotUpdatedText()}, true);
  Codes->SaveEnded(saved);
  if (saved)
    SetModalResult(mrOk);
}
