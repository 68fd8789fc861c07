#include "acquisitions/POEnrichedTypeForm.h"

#include "components/DruxComboBox.h"
#include "core/DialogTexts.h"
#include "core/ListPane.h"
#include "core/RowsRead.h"
#include "foundation/StdTypedList.h"
#include "foundation/Translator.h"
#include "platform/oracle/Session.h"
#include "platform/rtl/Exception.h"
#include "platform/ui/Components.h"
#include "platform/ui/DialogChrome.h"
#include "platform/ui/TextLimit.h"
#include "platform/ui/VirtualTree.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

const QString idField = QStringLiteral("PO_ENRICHED_VALUE_ID");
const QString disabledField = QStringLiteral("IS_DISABLED");

// The edited type's values as the pane's rows, in the order of the type's list. A new value joins
// the list at once; a delete runs the manager's (which tells a refusal itself) and the value
// leaves the list. The rows go back into the values for the manager's save of the type.
class TEnrichedValueSource : public IListSource {
public:
  TEnrichedValueSource(TOracleSession *session, IPOEnrichedTypeManagerPtr manager, IPOEnrichedTypePtr type,
                       TRowsRead *rowsRead)
      : FSession(session), FManager(std::move(manager)), FType(std::move(type)), FRowsRead(rowsRead)
  {}

  std::vector<TListRow> Load() override
  {
    std::vector<TListRow> rows;
    for (int i = 0; i < FType->GetValues()->Count(); ++i)
      rows.push_back(rowOf(*valueAt(i)));
    return rows;
  }
  std::vector<TListRow> Stored() override { return Load(); }
  std::optional<TListRow> NewRow() override
  {
    const IPOEnrichedValuePtr value = FManager->NewValue();
    FType->GetValues()->Add(value);
    return rowOf(*value);
  }
  bool Delete(const TListRow &row) override
  {
    const IPOEnrichedValuePtr value = valueOf(row);
    if (!FManager->DeleteValue(*value))
      throw EDeleteRefused();
    FRowsRead->ForgetPending(FSession, idField, value->GetId());
    FType->GetValues()->Remove(value);
    return true;
  }
  void Save(const std::vector<TListRow> &rows, TSaveScope &, int &) override { Take(rows); }
  QString Table() const override { return QStringLiteral("PO_ENRICHED_VALUE"); }

  // The rows' code, description and disabled flag into their values.
  void Take(const std::vector<TListRow> &rows) const
  {
    for (const TListRow &row : rows) {
      const IPOEnrichedValuePtr value = valueOf(row);
      value->SetCode(row.Fields.value(QStringLiteral("CODE")).toString());
      value->SetDescription(row.Fields.value(QStringLiteral("DESCRIPTION")).toString());
      value->SetDisabled(row.Fields.value(disabledField).toInt() != 0);
    }
  }

private:
  IPOEnrichedValuePtr valueAt(int index) const
  {
    return InterfaceAs<IPOEnrichedValue>(FType->GetValues()->IteratorAt(index)->GetItem());
  }
  IPOEnrichedValuePtr valueOf(const TListRow &row) const
  {
    for (int i = 0; i < FType->GetValues()->Count(); ++i)
      if (valueAt(i)->GetId() == row.Fields.value(idField).toInt())
        return valueAt(i);
    throw Exception(QStringLiteral("The value is not in the type's list."));
  }
  static TListRow rowOf(const IPOEnrichedValue &value)
  {
    return {{{idField, value.GetId()},
             {QStringLiteral("CODE"), value.GetCode()},
             {QStringLiteral("DESCRIPTION"), value.GetDescription()},
             {disabledField, value.GetDisabled() ? 1 : 0}}};
  }

  TOracleSession *FSession;
  IPOEnrichedTypeManagerPtr FManager;
  IPOEnrichedTypePtr FType;
  TRowsRead *FRowsRead;
};

struct TEdiCode {
  const char *Code;
  QString Description;
};

const std::vector<TEdiCode> &ediCodeTable()
{
  static const std::vector<TEdiCode> table{
      {"LAC", QStringLiteral("Accession number or barcode number")},
      {"LAF",
       QStringLiteral("First accession number: the first accession number in a continuous sequential range")},
      {"LAL",
       QStringLiteral("Last accession number: the last accession number in a continuous sequential range")},
      {"LCL",
       QStringLiteral("Classification: a subject class number. (The scheme - eg: Dewey, LC - from which "
                      "the class number is taken is not specified)")},
      {"LCO", QStringLiteral("Unique copy id: a unique identifier of an individual copy, other than the "
                             "accession number or barcode number (may be assigned by library system at the "
                             "time of creating an order)")},
      {"LCV",
       QStringLiteral("Copy value: the replacement cost of an individual copy, which may not be the same "
                      "as the price paid, and may not be the same for all copies ordered")},
      {"LFH", QStringLiteral("Feature heading: a further means of subdividing subject classes for shelving "
                             "purposes")},
      {"LFN", QStringLiteral("Fund allocation: a fund allocation code")},
      {"LFS", QStringLiteral("Filing suffix: a suffix added to a subject class number to further specify a "
                             "shelf location")},
      {"LLN",
       QStringLiteral("Loan category: library's own code or other designation which specifies the loan "
                      "status of an item (see also LST)")},
      {"LLO", QStringLiteral("Branch or location code")},
      {"LLS", QStringLiteral("Label sublocation (Specific to OCLC)")},
      {"LQT", QStringLiteral("Part-order quantity")},
      {"LRS", QStringLiteral("Record sublocation (Specific to OCLC)")},
      {"LSM",
       QStringLiteral("Shelfmark or spine label: complete contents of a shelfmark or spine label which "
                      "defines a shelving location")},
      {"LSQ", QStringLiteral("Sequence code: identifies that stock is to be shelved in specified sequence")},
      {"LST", QStringLiteral("Stock category: identifies a stock category eg: \"children's fiction\". May "
                             "sometimes be used to specify loan status eg \"2-week loan collection\"")},
      {"LSZ",
       QStringLiteral("Size code: indicates that stock is to be shelved separately by reason of size or "
                      "format")},
      {"LVC",
       QStringLiteral("Servicing instruction code: code from EDItEUR list 3B which specifies a special "
                      "servicing requirement")},
      {"LVT", QStringLiteral("Servicing instruction text: plain text which specifies a special servicing "
                             "requirement")},
  };
  return table;
}

QLabel *label(QWidget *parent, const char *name, const QString &caption)
{
  return ui::Named(new QLabel(caption, parent), name);
}

} // namespace

const QStringList &TEnrichedTypeForm::EdiCodes()
{
  static const QStringList codes = [] {
    QStringList list;
    for (const TEdiCode &code : ediCodeTable())
      list << QString::fromLatin1(code.Code);
    return list;
  }();
  return codes;
}

TEnrichedTypeForm::TEnrichedTypeForm(QWidget *owner)
    : TQuarnellForm(owner), NameLabel(label(this, "NameLabel", QStringLiteral("Name:"))),
      TableDescriptionEdit(ui::Named(new QLineEdit(this), "TableDescriptionEdit", 900)),
      EDICodeLabel(label(this, "EDICodeLabel", QStringLiteral("EDI Code:"))),
      EDICodeComboBox(ui::Named(new TDruxComboBox(this), "EDICodeComboBox", 897)),
      ValuePane(ui::Named(new TListPane(*this), "ValuePane")),
      ValueTree(ui::Named(ValuePane->Grid, "ValueTree", 899)),
      AddButton(ui::Named(new TButton(QStringLiteral("Add"), this), "AddButton", 901)),
      DeleteButton(ui::Named(new TButton(QStringLiteral("Delete"), this), "DeleteButton", 902)),
      SaveButton(ui::Button(
          this, "SaveButton", QStringLiteral("Save"), ui::TButtonKind::Ok, [this] { SaveClick(); }, 2)),
      CancelButton(
          ui::Button(this, "CancelButton", QStringLiteral("Cancel"), ui::TButtonKind::Cancel, {}, 3)),
      StatusBar(ui::Named(new TStatusBar(this), "StatusBar")), FRowsRead(new TRowsRead(this))
{
  SetName(QStringLiteral("EnrichedTypeForm"));
  SetCaption(QStringLiteral("Enriched Data Fields"));
  LimitToColumn(TableDescriptionEdit, "PO_ENRICHED_TYPE", "DESCRIPTION");
  SetHelpContext(898);
  NameLabel->setBuddy(TableDescriptionEdit);
  EDICodeLabel->setBuddy(EDICodeComboBox);

  EDICodeComboBox->SetAutoSizeDropDown(true);
  EDICodeComboBox->SetDropDownCount(21);
  // The long descriptions widen the drop-down list, not the dialog.
  EDICodeComboBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  EDICodeComboBox->addItem(QString());
  for (const TEdiCode &code : ediCodeTable()) {
    const QString code3 = QString::fromLatin1(code.Code);
    auto *message = new TMessageString(code3 + QStringLiteral("DescriptionMessage"), code.Description, this);
    CodeDescriptions.push_back(message);
    EDICodeComboBox->addItem(QStringLiteral("(") + code3 + QStringLiteral(") ") +
                             TStringTranslator::TranslateFormMessage(this, message));
  }
  EDICodeComboBox->SetItemIndex(-1);

  ValuePane->SetColumns({{.Caption = QStringLiteral("Disabled"),
                          .Field = disabledField,
                          .Width = 60,
                          .Kind = TListColumnKind::Check},
                         {.Caption = QStringLiteral("Code"), .Field = QStringLiteral("CODE"), .Width = 98},
                         {.Caption = QStringLiteral("Description"),
                          .Field = QStringLiteral("DESCRIPTION"),
                          .Width = 358}});
  ValueTree->SetMultiSelect(false);
  ValueTree->OnChange = [this](PVirtualNode) { updateButtons(); };
  ValueTree->OnExit = [this] {
    if (ValueTree->IsEditing())
      ValueTree->EndEditNode();
  };
  AddButton->SetOnClick([this] { ValuePane->AddRow(); });
  DeleteButton->SetOnClick([this] {
    ValuePane->DeleteSelectedRows({.Other = DialogText::DatabaseNotUpdated});
    updateButtons();
  });
  connect(TableDescriptionEdit, &QLineEdit::textChanged, this, [this] { updateButtons(); });

  auto *fields = new QGridLayout;
  fields->addWidget(NameLabel, 0, 0);
  fields->addWidget(TableDescriptionEdit, 0, 1);
  fields->addWidget(EDICodeLabel, 1, 0);
  fields->addWidget(EDICodeComboBox, 1, 1);
  auto *buttons = new QHBoxLayout;
  buttons->addWidget(AddButton);
  buttons->addWidget(DeleteButton);
  buttons->addStretch(1);
  buttons->addWidget(SaveButton);
  buttons->addWidget(CancelButton);
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(fields);
  layout->addWidget(ValuePane, 1);
  layout->addLayout(buttons);
  layout->addWidget(StatusBar);
  resize(560, 380);
  updateButtons();
}

void TEnrichedTypeForm::SyncWithDb()
{
  FManager = std::make_shared<TPOEnrichedTypeManager>(GetSession(), Context().UserId);
}

void TEnrichedTypeForm::LoadType(int typeId)
{
  FType = FManager->GetType(typeId);
  const TBind type("TypeId", typeId);
  FRowsRead->SetSelects(
      {{QStringLiteral("PO_ENRICHED_TYPE"),
        QStringLiteral("select * from PO_ENRICHED_TYPE where PO_ENRICHED_TYPE_ID = :TypeId"), {type}},
       {QStringLiteral("PO_ENRICHED_VALUE"),
        QStringLiteral("select * from PO_ENRICHED_VALUE where PO_ENRICHED_TYPE_ID = :TypeId"), {type}}});
  FRowsRead->Read(GetSession());
  TableDescriptionEdit->setText(FType->GetDescription());
  StatusBar->SetSimpleText(LastModifiedAtText(FType->GetTimestamp(), FType->GetModifiedBy()));
  // An empty code selects the empty item; a code no item offers (another program's) selects none.
  const QString code = FType->GetEdiCode();
  const int listed = int(EdiCodes().indexOf(code));
  EDICodeComboBox->SetItemIndex(code.isEmpty() ? 0 : listed < 0 ? -1 : listed + 1);
  FShownEdiItem = EDICodeComboBox->ItemIndex();
  showValues();
}

void TEnrichedTypeForm::FormShow()
{
  // Opened for Add: a new type, nothing written until Save.
  if (!FType) {
    FType = FManager->NewType();
    showValues();
  }
}

void TEnrichedTypeForm::showValues()
{
  ValuePane->SetSource(std::make_shared<TEnrichedValueSource>(GetSession(), FManager, FType, FRowsRead));
  ValuePane->Load();
  updateButtons();
}

void TEnrichedTypeForm::updateButtons()
{
  SaveButton->setEnabled(!TableDescriptionEdit->text().isEmpty());
  DeleteButton->setEnabled(ValueTree->GetFirstSelected() != nullptr);
}

void TEnrichedTypeForm::SaveClick()
{
  if (ValueTree->IsEditing())
    ValueTree->EndEditNode();
  static_cast<TEnrichedValueSource *>(ValuePane->Source())->Take(ValuePane->Rows());
  FType->SetDescription(TableDescriptionEdit->text());
  if (const int item = EDICodeComboBox->ItemIndex(); item != FShownEdiItem)
    FType->SetEdiCode(item > 0 ? EdiCodes().at(item - 1) : QString());
  // The dialog closes whether the save succeeded or was told as failed, unless another workstation
  // changed the type or its values since they were read: then it shows them as stored.
  if (FManager->SaveType(*FType, Context().UserId, FRowsRead) || !GetSession()->Connected())
    return;
  bool changedElsewhere = false;
  try {
    changedElsewhere = FRowsRead->ChangedSinceRead(GetSession());
  } catch (const std::exception &) {
    // The failure told already; the dialog closes as after any other.
  }
  if (changedElsewhere) {
    SetModalResult(mrNone);
    DiscardPendingWork(); // a value deleted in this visit shows again, as stored
    LoadType(FType->GetId());
  }
}
