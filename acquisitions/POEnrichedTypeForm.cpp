#include "acquisitions/POEnrichedTypeForm.h"

#include "components/DruxComboBox.h"
#include "core/ColumnWidths.h"
#include "core/DialogTexts.h"
#include "foundation/StdTypedList.h"
#include "foundation/Translator.h"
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

constexpr TColumnIndex disabledColumn = 0;
constexpr TColumnIndex codeColumn = 1;
constexpr TColumnIndex descriptionColumn = 2;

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
      ValueTree(ui::Named(new TVirtualStringTree(this), "ValueTree", 899)),
      AddButton(ui::Named(new TButton(QStringLiteral("Add"), this), "AddButton", 901)),
      DeleteButton(ui::Named(new TButton(QStringLiteral("Delete"), this), "DeleteButton", 902)),
      SaveButton(ui::Button(
          this, "SaveButton", QStringLiteral("Save"), ui::TButtonKind::Ok, [this] { SaveClick(); }, 2)),
      CancelButton(
          ui::Button(this, "CancelButton", QStringLiteral("Cancel"), ui::TButtonKind::Cancel, {}, 3)),
      StatusBar(ui::Named(new TStatusBar(this), "StatusBar"))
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

  TVTHeader &header = ValueTree->Header();
  header.AddColumn(QStringLiteral("Disabled"), 60);
  header.AddColumn(QStringLiteral("Code"), 98);
  header.AddColumn(QStringLiteral("Description"), 358);
  header.SetMainColumn(disabledColumn);
  ValueTree->SetEditable(true);
  ValueTree->SetFullRowSelect(true);
  ValueTree->OnInitNode = [this](PVirtualNode parent, PVirtualNode node) {
    const IPOEnrichedValuePtr value = parent ? nullptr : valueAt(int(node->Index()));
    if (!value)
      return;
    ValueTree->SetCheckType(node, ctCheckBox);
    ValueTree->SetCheckState(node, value->GetDisabled() ? csCheckedNormal : csUncheckedNormal);
  };
  ValueTree->OnGetText = [this](PVirtualNode node, TColumnIndex column, QString &text) {
    const IPOEnrichedValuePtr value = valueAt(int(node->Index()));
    if (!value || column == disabledColumn)
      text.clear();
    else
      text = column == codeColumn ? value->GetCode() : value->GetDescription();
  };
  ValueTree->OnEditing = [](PVirtualNode, TColumnIndex column, bool &allowed) {
    allowed = column != disabledColumn;
  };
  LimitTreeColumns(ValueTree, [this] { return GetSession(); }, QStringLiteral("PO_ENRICHED_VALUE"),
                   {{codeColumn, "CODE"}, {descriptionColumn, "DESCRIPTION"}});
  ValueTree->OnNewText = [this](PVirtualNode node, TColumnIndex column, const QString &text) {
    const IPOEnrichedValuePtr value = valueAt(int(node->Index()));
    if (!value)
      return;
    if (column == codeColumn)
      value->SetCode(text);
    else if (column == descriptionColumn)
      value->SetDescription(text);
  };
  ValueTree->OnChecked = [this](PVirtualNode node) {
    if (const IPOEnrichedValuePtr value = valueAt(int(node->Index())))
      value->SetDisabled(ValueTree->CheckState(node) == csCheckedNormal);
  };
  ValueTree->OnChange = [this](PVirtualNode) { updateButtons(); };
  ValueTree->OnExit = [this] {
    if (ValueTree->IsEditing())
      ValueTree->EndEditNode();
  };
  AddButton->SetOnClick([this] { AddClick(); });
  DeleteButton->SetOnClick([this] { DeleteClick(); });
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
  layout->addWidget(ValueTree, 1);
  layout->addLayout(buttons);
  layout->addWidget(StatusBar);
  resize(560, 380);
  updateButtons();
}

TEnrichedTypeForm::~TEnrichedTypeForm()
{
  // The tree asks for values while it is taken down.
  ValueTree->Clear();
}

void TEnrichedTypeForm::SyncWithDb()
{
  FManager = std::make_shared<TPOEnrichedTypeManager>(GetSession(), Context().UserId);
}

void TEnrichedTypeForm::LoadType(int typeId)
{
  FType = FManager->GetType(typeId);
  TableDescriptionEdit->setText(FType->GetDescription());
  StatusBar->SetSimpleText(LastModifiedAtText(FType->GetTimestamp(), FType->GetModifiedBy()));
  // An empty or unknown code selects the empty item.
  EDICodeComboBox->SetItemIndex(int(EdiCodes().indexOf(FType->GetEdiCode())) + 1);
  fillValues();
}

void TEnrichedTypeForm::FormShow()
{
  // Opened for Add: a new type, nothing written until Save.
  if (!FType) {
    FType = FManager->NewType();
    fillValues();
  }
}

IPOEnrichedValuePtr TEnrichedTypeForm::valueAt(int index) const
{
  if (!FType || index < 0 || index >= FType->GetValues()->Count())
    return nullptr;
  return InterfaceAs<IPOEnrichedValue>(FType->GetValues()->IteratorAt(index)->GetItem());
}

void TEnrichedTypeForm::fillValues()
{
  ValueTree->Clear();
  ValueTree->SetRootNodeCount(unsigned(FType->GetValues()->Count()));
  updateButtons();
}

void TEnrichedTypeForm::updateButtons()
{
  SaveButton->setEnabled(!TableDescriptionEdit->text().isEmpty());
  DeleteButton->setEnabled(ValueTree->GetFirstSelected() != nullptr);
}

void TEnrichedTypeForm::AddClick()
{
  if (ValueTree->IsEditing())
    ValueTree->EndEditNode();
  FType->GetValues()->Add(FManager->NewValue());
  fillValues();
  PVirtualNode last = ValueTree->GetFirst();
  while (last && ValueTree->GetNextSibling(last))
    last = ValueTree->GetNextSibling(last);
  ValueTree->EditNode(last, codeColumn);
}

void TEnrichedTypeForm::DeleteClick()
{
  if (ValueTree->IsEditing())
    ValueTree->EndEditNode();
  const PVirtualNode node = ValueTree->GetFirstSelected();
  const IPOEnrichedValuePtr value = node ? valueAt(int(node->Index())) : nullptr;
  if (!value)
    return;
  try {
    // The delete is committed with Save; closing without one undoes it.
    PendingWork();
  } catch (const std::exception &error) {
    TellSaveFailure(error, {.Other = DialogText::DatabaseNotUpdated}, true);
    return;
  }
  if (!FManager->DeleteValue(*value))
    return;
  FType->GetValues()->Remove(value);
  fillValues();
}

void TEnrichedTypeForm::SaveClick()
{
  if (ValueTree->IsEditing())
    ValueTree->EndEditNode();
  FType->SetDescription(TableDescriptionEdit->text());
  const int item = EDICodeComboBox->ItemIndex();
  FType->SetEdiCode(item > 0 ? EdiCodes().at(item - 1) : QString());
  // The dialog closes whether the save succeeded or was told as failed.
  FManager->SaveType(*FType, Context().UserId);
}
