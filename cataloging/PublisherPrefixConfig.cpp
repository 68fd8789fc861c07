/*
 * Configures publisher ID ranges and the industry and country codes they refer to. The data lives
 * in a TPublisherPrefixManager; the rows of the three panes hold pointers to its objects, so an
 * edit changes the object at once, while the database waits for the Save button. After adding or
 * deleting, ShowItems rebuilds a pane from the manager's list. SyncWithDb creates the manager, so
 * it must run before the buttons are used; it runs again when a save finds the data changed
 * elsewhere. Saving first passes a chain of checks that stops at the first failure.
 */
#include "cataloging/PublisherPrefixConfig.h"

#include "core/DialogTexts.h"
#include "core/ListPane.h"
#include "core/RowsRead.h"
#include "foundation/GeneralModule.h"
#include "foundation/StdTypedList.h"
#include "foundation/Translator.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Components.h"
#include "platform/ui/DialogChrome.h"
#include "platform/ui/VirtualTree.h"

#include <QFont>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// A row's field holding the code or range object the row stays on.
const QString itemField = QStringLiteral("ITEM");

// Counted in UTF-8 bytes, not characters: of a text of two-byte letters, 250 are kept.
constexpr int descriptionBytes = 500;
// The order must match the columns set in SyncWithDb, as the pane hands over plain column numbers.
enum TRangeColumn { StartColumn, EndColumn, NextColumn, IndustryColumn, CountryColumn };

IInterfacePtr ItemOf(const TListRow &row)
{
  return row.Fields.value(itemField).value<IInterfacePtr>();
}

// The row must hold an object that has the interface I, since the result is not tested before use.
// The reference is to the shared object itself, so a change made through it reaches the manager.
template <class I> I &RowItem(const TListRow &row)
{
  return *InterfaceAs<I>(ItemOf(row));
}

// 7 gives "007"; a number of four digits is not cut.
QString ThreeDigits(int code)
{
  return QStringLiteral("%1").arg(code, 3, 10, QLatin1Char('0'));
}

// True for an empty text too, so a caller has to check the length or parse the text as well. Signs
// and blanks are refused.
bool AllDigits(const QString &text)
{
  return std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// The longest start of the text whose UTF-8 takes at most `bytes` bytes (no character is cut).
QString Utf8Start(const QString &text, int bytes)
{
  QString start;
  for (int i = 0; i < text.size(); ++i) {
    // A surrogate pair is taken as one step of two units, so its character is kept whole or left
    // out.
    const int length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
    const QString next = start + text.mid(i, length);
    // With 2 bytes allowed, "aé" gives "a", because adding "é" would make 3.
    if (next.toUtf8().size() > bytes)
      break;
    start = next;
    // The loop adds one itself, so a pair needs one more here and a single unit none.
    i += length - 1;
  }
  return start;
}

TButton *NewButton(QWidget *parent, const char *name, const char *caption, int helpContext)
{
  auto *button = ui::Named(new TButton(QString::fromLatin1(caption), parent), name);
  ui::SetHelpContext(button, helpContext);
  return button;
}

// The selected row; -1 for none.
int SelectedRow(const TListPane &pane)
{
  const PVirtualNode node = pane.Grid->GetFirstSelected();
  return node && int(node->Index()) < pane.RowCount() ? int(node->Index()) : -1;
}

// StoreRange accepts just the texts listed here. They are taken when the data is loaded, so codes
// added later in the dialog are not among them.
QStringList CodeTexts(const IListPtr &codes)
{
  QStringList texts;
  for (const IPublisherCodes &code : TypedItems<IPublisherCodes>(codes))
    texts << ThreeDigits(code.GetCode());
  return texts;
}

// The layout makes the pane and the buttons children of the group, though they were created under
// the form. The pane gets the spare width, and the stretch keeps the buttons at the top.
QGroupBox *GroupOf(QWidget *parent, const char *name, const QString &caption, int helpContext,
                   TListPane *pane, TButton *add, TButton *remove)
{
  auto *group = ui::Named(new QGroupBox(caption, parent), name);
  ui::SetHelpContext(group, helpContext);
  auto *buttons = new QVBoxLayout;
  buttons->addWidget(add);
  buttons->addWidget(remove);
  buttons->addStretch();
  auto *layout = new QHBoxLayout(group);
  layout->addWidget(pane, 1);
  layout->addLayout(buttons);
  return group;
}

} // namespace

TPublisherPrefixConfigForm::TPublisherPrefixConfigForm(QWidget *owner)
    : TQuarnellForm(owner), IndustryCodes(new TListPane(*this)), IndustryCodeTree(IndustryCodes->Grid),
      AddIndustryCodeButton(NewButton(this, "AddIndustryCodeButton", "Add", 1602)),
      DeleteIndustryCodeButton(NewButton(this, "DeleteIndustryCodeButton", "Delete", 241)),
      CountryCodes(new TListPane(*this)), CountryCodeTree(CountryCodes->Grid),
      AddCountryCodeButton(NewButton(this, "AddCountryCodeButton", "Add", 1602)),
      DeleteCountryCodeButton(NewButton(this, "DeleteCountryCodeButton", "Delete", 241)),
      Ranges(new TListPane(*this)), PublisherIDRangeTree(Ranges->Grid),
      AddRangeButton(NewButton(this, "AddRangeButton", "Add", 1602)),
      DeleteRangeButton(NewButton(this, "DeleteRangeButton", "Delete", 241)),
      SaveButton(NewButton(this, "SaveButton", "Save", 2)),
      CancelButton(NewButton(this, "CancelButton", "Cancel", 3)),
      InvalidRange(new TMessageString(QStringLiteral("InvalidRange"),
                                      QStringLiteral("Invalid or unavailable range, please correct."), this)),
      NextIDInvalidUnavailable(new TMessageString(
          QStringLiteral("NextIDInvalidUnavailable"),
          QStringLiteral("Next ID specified is invalid or already in use, please correct."), this)),
      UnspecifiedNextID(
          new TMessageString(QStringLiteral("UnspecifiedNextID"), QStringLiteral("Unspecified"), this)),
      CodeMustBeThreeDigits(new TMessageString(QStringLiteral("CodeMustBeThreeDigits"),
                                               QStringLiteral("Codes must be three digits, please correct."),
                                               this)),
      DuplicateIndustryCode(new TMessageString(
          QStringLiteral("DuplicateIndustryCode"),
          QStringLiteral("Duplicate industry codes are not allowed, please correct."), this)),
      DuplicateCountryCode(new TMessageString(
          QStringLiteral("DuplicateCountryCode"),
          QStringLiteral("Duplicate country codes are not allowed, please correct."), this)),
      ExhaustedRange(new TMessageString(
          QStringLiteral("ExhaustedRange"),
          QStringLiteral("The newly configured range is exhausted, please correct."), this)),
      FRowsRead(new TRowsRead(this))
{
  SetName(QStringLiteral("PublisherPrefixConfigForm"));
  SetCaption(QStringLiteral("Publisher Prefix Configuration"));
  SetHelpContext(2153);
  resize(552, 703);
  setFont(QFont(QStringLiteral("Arial")));
  // The lambdas look up FManager when they are called, because it is not set yet here and
  // SyncWithDb replaces it later.
  SetUpCodes(
      *IndustryCodes, QStringLiteral("IndustryCodeTree"), [this] { return FManager->GetIndustryCodes(); },
      [this] { FManager->AddIndustryCode(); }, AddIndustryCodeButton, DeleteIndustryCodeButton);
  SetUpCodes(
      *CountryCodes, QStringLiteral("CountryCodeTree"), [this] { return FManager->GetCountryCodes(); },
      [this] { FManager->AddCountryCode(); }, AddCountryCodeButton, DeleteCountryCodeButton);
  SetUpRanges();
  FRowsRead->SetSelects(TPublisherPrefixManager::RowsSelects());
  SaveButton->SetOnClick([this] { SaveButtonClick(); });
  CancelButton->SetModalResult(mrCancel);
  CancelButton->SetCancel(true);

  IndustryCodesGroupBox = GroupOf(this, "IndustryCodesGroupBox", QStringLiteral("Industry Codes"), 2150,
                                  IndustryCodes, AddIndustryCodeButton, DeleteIndustryCodeButton);
  CountryCodesGroupBox = GroupOf(this, "CountryCodesGroupBox", QStringLiteral("Country Codes"), 2151,
                                 CountryCodes, AddCountryCodeButton, DeleteCountryCodeButton);
  PublisherIDRangesGroupBox =
      GroupOf(this, "PublisherIDRangesGroupBox", QStringLiteral("Publisher ID Ranges"), 2152, Ranges,
              AddRangeButton, DeleteRangeButton);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(IndustryCodesGroupBox, 1);
  layout->addWidget(CountryCodesGroupBox, 1);
  layout->addWidget(PublisherIDRangesGroupBox, 1);
  layout->addLayout(ui::ButtonRow({SaveButton, CancelButton}));
}

TPublisherPrefixConfigForm::~TPublisherPrefixConfigForm() = default;

// Also called by SaveButtonClick after a change elsewhere. Edits not yet saved go with the old
// manager.
void TPublisherPrefixConfigForm::SyncWithDb()
{
  // Read before the lists are loaded: what changes in between stops the save rather than goes unseen.
  FRowsRead->Read(GetSession());
  // Loaded fully before it becomes FManager: if Load throws, the dialog keeps the manager it had.
  auto manager = std::make_shared<TPublisherPrefixManager>(GetSession());
  manager->Load();
  manager->SetRowsRead(FRowsRead);
  FManager = manager;
  IndustryCodeTexts = CodeTexts(FManager->GetIndustryCodes());
  CountryCodeTexts = CodeTexts(FManager->GetCountryCodes());
  // The Industry and Country choices need the loaded codes, so these columns cannot be set in the
  // constructor like those of the code lists.
  Ranges->SetColumns({
      {.Caption = QStringLiteral("Start"), .Field = QStringLiteral("START_ID"), .Width = 107},
      {.Caption = QStringLiteral("End"), .Field = QStringLiteral("END_ID"), .Width = 107},
      {.Caption = QStringLiteral("Next"), .Field = QStringLiteral("NEXT_ID"), .Width = 119},
      {.Caption = QStringLiteral("Industry"),
       .Field = QStringLiteral("INDUSTRY"),
       .Width = 92,
       .Kind = TListColumnKind::Choice,
       .Choices = IndustryCodeTexts},
      {.Caption = QStringLiteral("Country"),
       .Field = QStringLiteral("COUNTRY"),
       .Width = 92,
       .Kind = TListColumnKind::Choice,
       .Choices = CountryCodeTexts},
  });
  ShowItems(*IndustryCodes, FManager->GetIndustryCodes());
  ShowItems(*CountryCodes, FManager->GetCountryCodes());
  ShowItems(*Ranges, FManager->GetRanges());
}

// A deleted item gets no row but stays in the manager's list, where the checks before a save can
// still see it. Row numbers and list positions can therefore differ.
void TPublisherPrefixConfigForm::ShowItems(TListPane &pane, const IListPtr &list)
{
  std::vector<TListRow> rows;
  for (IIteratorPtr at = list->BeginIterator(); !at->Equals(list->EndIterator()); at = at->Next()) {
    const IInterfacePtr item = at->GetItem();
    const bool deleted = InterfaceCast<IPublisherCodes>(item.get())
                             ? InterfaceAs<IPublisherCodes>(item)->GetDeleted()
                             : InterfaceAs<IPublisherIDRange>(item)->GetDeleted();
    if (!deleted)
      rows.push_back({.Fields = {{itemField, QVariant::fromValue(item)}}});
  }
  pane.SetRows(std::move(rows));
}

// The handlers capture the pane by reference, so it must live as long as the two buttons can be
// clicked.
void TPublisherPrefixConfigForm::SetUpCodes(TListPane &pane, const QString &treeName,
                                            const std::function<IListPtr()> &list,
                                            const std::function<void()> &add, TButton *addButton,
                                            TButton *deleteButton)
{
  pane.Grid->setObjectName(treeName);
  pane.Grid->SetMultiSelect(false);
  pane.SetColumns(
      {{.Caption = QStringLiteral("Code"), .Field = QStringLiteral("CODE"), .Width = 60},
       {.Caption = QStringLiteral("Description"), .Field = QStringLiteral("DESCRIPTION"), .Width = 467}});
  pane.TextOf = [](const TListRow &row, int column) {
    const IPublisherCodes &code = RowItem<IPublisherCodes>(row);
    return column == 0 ? ThreeDigits(code.GetCode()) : code.GetDescription();
  };
  // The rows show the manager's items, which an edit changes in place: the dialog notes its change.
  pane.StoreText = [this](TListRow &row, int column, const QString &text) {
    StoreCode(RowItem<IPublisherCodes>(row), column, text);
    SetModified();
  };
  // The open edit is ended while its row still stands, since ShowItems replaces the rows. The new
  // code is taken to be the last one in the list.
  addButton->SetOnClick([this, &pane, list, add] {
    if (pane.Grid->IsEditing())
      pane.Grid->EndEditNode();
    add();
    SetModified();
    ShowItems(pane, list());
    pane.EditCell(pane.RowCount() - 1, 0);
  });
  deleteButton->SetOnClick([this, &pane, list] {
    if (pane.Grid->IsEditing())
      pane.Grid->EndEditNode();
    if (const int row = SelectedRow(pane); row >= 0) {
      IPublisherCodes &code = RowItem<IPublisherCodes>(pane.Row(row));
      // A range names its codes: the code stays while one does, inactive ranges included.
      if (RangeNaming(pane, code)) {
        TellInUse();
        return;
      }
      // The mark keeps the code in the manager's list, where CheckDeletedCodes looks for it.
      code.MarkDeleted();
      ShowItems(pane, list());
    }
  });
}

void TPublisherPrefixConfigForm::StoreCode(IPublisherCodes &code, int column, const QString &text)
{
  if (column == 1) {
    code.SetDescription(Utf8Start(text, descriptionBytes));
    return;
  }
  // "007" is stored as 7. "7" and "0a7" are refused with a message and leave the old code as it
  // was.
  if (text.size() == 3 && AllDigits(text))
    code.SetCode(text.toInt());
  else
    Tell(CodeMustBeThreeDigits);
}

void TPublisherPrefixConfigForm::SetUpRanges()
{
  PublisherIDRangeTree->setObjectName(QStringLiteral("PublisherIDRangeTree"));
  PublisherIDRangeTree->SetMultiSelect(false);
  // A negative next id means that none was given. An industry or country below 1 means that none
  // was chosen; it shows as blank, and CheckRanges refuses it on saving.
  Ranges->TextOf = [this](const TListRow &row, int column) {
    const IPublisherIDRange &range = RowItem<IPublisherIDRange>(row);
    switch (column) {
    case StartColumn:
      return QString::number(range.GetStartId());
    case EndColumn:
      return QString::number(range.GetEndId());
    case NextColumn:
      return range.GetNextId() >= 0 ? QString::number(range.GetNextId())
                                    : TStringTranslator::TranslateFormMessage(this, UnspecifiedNextID);
    case IndustryColumn:
      return range.GetIndustryCode() >= 1 ? ThreeDigits(range.GetIndustryCode()) : QString();
    default:
      return range.GetCountryCode() >= 1 ? ThreeDigits(range.GetCountryCode()) : QString();
    }
  };
  Ranges->MarkRed([](const TListRow &row, int) { return !RowItem<IPublisherIDRange>(row).GetActive(); },
                  QStringLiteral("Ranges in red are inactive and cannot be edited."));
  Ranges->Editable = [](const TListRow &row, int) { return RowItem<IPublisherIDRange>(row).GetActive(); };
  Ranges->StoreText = [this](TListRow &row, int column, const QString &text) {
    StoreRange(RowItem<IPublisherIDRange>(row), column, text);
    SetModified();
  };
  AddRangeButton->SetOnClick([this] {
    if (PublisherIDRangeTree->IsEditing())
      PublisherIDRangeTree->EndEditNode();
    FManager->AddRange();
    SetModified();
    ShowItems(*Ranges, FManager->GetRanges());
    // The new range is taken to be the last row, and typing begins with its start.
    Ranges->EditCell(Ranges->RowCount() - 1, StartColumn);
  });
  DeleteRangeButton->SetOnClick([this] { DeleteRangeButtonClick(); });
}

// Refusals differ by column: a start or end that is no number throws and is shown, while a next id
// or code that does not qualify is dropped without a message. The old value stays in both cases.
void TPublisherPrefixConfigForm::StoreRange(IPublisherIDRange &range, int column, const QString &text)
{
  if (!range.GetActive())
    return;
  try {
    switch (column) {
    case StartColumn:
      range.SetStartId(StrToInt(text));
      break;
    case EndColumn:
      range.SetEndId(StrToInt(text));
      break;
    case NextColumn: {
      // A number beyond the integers is no id either.
      bool number = false;
      // toInt accepts a sign, so AllDigits is needed to refuse "+5"; "99999999999" already fails
      // in toInt. Whether the id lies between start and end is left to CheckNextIds, as both can
      // still be edited.
      const int next = text.toInt(&number);
      if (number && AllDigits(text) &&
          FManager->IsNextIdFree(next, range.GetIndustryCode(), range.GetCountryCode()))
        range.SetNextId(next);
      break;
    }
    case IndustryColumn:
      // The text must be one of the loaded codes; "012" is then stored as 12.
      if (IndustryCodeTexts.contains(text))
        range.SetIndustryCode(text.toInt());
      break;
    default:
      if (CountryCodeTexts.contains(text))
        range.SetCountryCode(text.toInt());
      break;
    }
  } catch (const Exception &error) {
    ui::ShowException(error.Message());
  }
}

void TPublisherPrefixConfigForm::DeleteRangeButtonClick()
{
  if (PublisherIDRangeTree->IsEditing())
    PublisherIDRangeTree->EndEditNode();
  const int row = SelectedRow(*Ranges);
  if (row < 0)
    return;
  IPublisherIDRange &range = RowItem<IPublisherIDRange>(Ranges->Row(row));
  range.MarkDeleted();
  // A stored range stays in the list with its mark, so that the save knows of it. One never stored
  // has nothing to delete in the database and is taken out of the list, found by its id.
  if (!range.GetStored()) {
    const IListPtr list = FManager->GetRanges();
    list->Erase(StdAlgorithms::FindIf(list->BeginIterator(), list->EndIterator(),
                                      std::make_shared<TRangeMatch>(range.GetId())));
  }
  ShowItems(*Ranges, FManager->GetRanges());
}

// Compares addresses, not values, so rows with equal contents are not mixed up. An item without a
// row, such as a deleted one, opens nothing.
void TPublisherPrefixConfigForm::EditItemCell(TListPane &pane, const IInterface &item, int column)
{
  for (int row = 0; row < pane.RowCount(); ++row)
    if (ItemOf(pane.Row(row)).get() == &item) {
      pane.EditCell(row, column);
      return;
    }
}

void TPublisherPrefixConfigForm::Tell(TMessageString *message)
{
  TStringTranslator::ShowDialogMessage(this, message, mtError, mbOK, 0);
}

// A start equal to the end is valid: 100 to 100 is a range of one id, while 200 to 100 is refused.
// Inactive ranges are checked as well.
bool TPublisherPrefixConfigForm::CheckRanges()
{
  // A deleted range is not written: whatever it holds stops nothing.
  for (const IPublisherIDRange &range : TypedItems<IPublisherIDRange>(FManager->GetRanges()))
    if (!range.GetDeleted() && (range.GetEndId() < range.GetStartId() || range.GetIndustryCode() < 1 ||
                                range.GetCountryCode() < 1)) {
      EditItemCell(*Ranges, range, StartColumn);
      Tell(InvalidRange);
      return false;
    }
  // RangesOverlap does not tell which ranges collide, so the message comes without a cell being
  // opened.
  if (FManager->RangesOverlap()) {
    Tell(InvalidRange);
    return false;
  }
  return true;
}

// Asks IsNextIdFree again although StoreRange did, because the codes of the range can be edited
// after its next id was typed.
bool TPublisherPrefixConfigForm::CheckNextIds()
{
  for (const IPublisherIDRange &range : TypedItems<IPublisherIDRange>(FManager->GetRanges())) {
    if (!range.GetActive() || range.GetDeleted() || range.GetNextId() < 0)
      continue;
    // Both ends belong to the range: for 100 to 199 the ids 100 and 199 pass this test and 200 is
    // refused.
    if (range.GetNextId() < range.GetStartId() || range.GetNextId() > range.GetEndId() ||
        !FManager->IsNextIdFree(range.GetNextId(), range.GetIndustryCode(), range.GetCountryCode())) {
      EditItemCell(*Ranges, range, NextColumn);
      Tell(NextIDInvalidUnavailable);
      return false;
    }
  }
  return true;
}

// Deleted codes are left out, so a new code may take the number of a deleted one. With 10, 20, 10
// the first 10 is opened for editing.
bool TPublisherPrefixConfigForm::CheckCodes(TListPane &pane, const IListPtr &codes, TMessageString *duplicate)
{
  std::vector<const IPublisherCodes *> kept;
  for (const IPublisherCodes &code : TypedItems<IPublisherCodes>(codes))
    if (!code.GetDeleted())
      kept.push_back(&code);
  for (size_t i = 0; i < kept.size(); ++i)
    for (size_t j = i + 1; j < kept.size(); ++j)
      if (kept[i]->GetCode() == kept[j]->GetCode()) {
        EditItemCell(pane, *kept[i], 0);
        Tell(duplicate);
        return false;
      }
  return true;
}

// The match is by number, and the pane decides which number: industry code 12 is named by a range
// with industry 12, not by one with country 12. The result points to an object of the manager's
// list, or is null when no range matches.
const IPublisherIDRange *TPublisherPrefixConfigForm::RangeNaming(const TListPane &pane,
                                                                 const IPublisherCodes &code) const
{
  const bool industry = &pane == IndustryCodes;
  for (const IPublisherIDRange &range : TypedItems<IPublisherIDRange>(FManager->GetRanges()))
    if (!range.GetDeleted() &&
        (industry ? range.GetIndustryCode() : range.GetCountryCode()) == code.GetCode())
      return &range;
  return nullptr;
}

void TPublisherPrefixConfigForm::TellInUse()
{
  MessageDlg(GeneralModuleText("RecordCannotBeDeletedMessage",
                               "The selected record cannot be deleted because it is in use by the system."),
             mtError, mbOK, 0);
}

// The Delete button refuses a code in use, but a range can still be given the code after its
// deletion, because the choices keep the loaded codes. Codes never stored are skipped, as the
// table has no row of theirs to delete.
bool TPublisherPrefixConfigForm::CheckDeletedCodes(TListPane &pane, const IListPtr &codes)
{
  // The ranges are stored before the codes: a stored code deleted that a range names would fail
  // the codes' step after the ranges were committed.
  for (const IPublisherCodes &code : TypedItems<IPublisherCodes>(codes))
    if (code.GetDeleted() && code.GetStored())
      if (const IPublisherIDRange *range = RangeNaming(pane, code)) {
        EditItemCell(*Ranges, *range, &pane == IndustryCodes ? IndustryColumn : CountryColumn);
        TellInUse();
        return false;
      }
  return true;
}

void TPublisherPrefixConfigForm::SaveButtonClick()
{
  // Open edits are ended first, so that the checks and the save see what was typed last.
  for (TListPane *pane : {IndustryCodes, CountryCodes, Ranges})
    if (pane->Grid->IsEditing())
      pane->Grid->EndEditNode();
  // 0 means saved and -1 not stored; another number is taken as the id of an exhausted range.
  int result = 0;
  try {
    if (!CheckRanges() || !CheckNextIds() ||
        !CheckCodes(*IndustryCodes, FManager->GetIndustryCodes(), DuplicateIndustryCode) ||
        !CheckCodes(*CountryCodes, FManager->GetCountryCodes(), DuplicateCountryCode) ||
        !CheckDeletedCodes(*IndustryCodes, FManager->GetIndustryCodes()) ||
        !CheckDeletedCodes(*CountryCodes, FManager->GetCountryCodes()))
      return;
    result = FManager->Save();
  } catch (const std::exception &error) {
    // An error of the checks or of the look for the new ranges' first free ids wrote nothing, and is
    // told as every failed save is. Another workstation changed the codes or ranges since they were
    // read (a next id given out, a range widened or deleted): nothing of the step was written, and
    // they are shown as stored.
    TellSaveFailure(error, {.Other = DbNotUpdatedText()}, true);
    // Just this error reloads the lists; after others the edits stay in the dialog for another
    // try.
    if (dynamic_cast<const EChangedElsewhere *>(&error))
      SyncWithDb();
    return;
  }
  if (result == 0) {
    SetModalResult(mrOk);
    return;
  }
  if (result == -1) {
    MessageDlg(DbNotUpdatedText(), mtError, mbOK, 0);
    return;
  }
  const IListPtr ranges = FManager->GetRanges();
  const IIteratorPtr exhausted = StdAlgorithms::FindIf(ranges->BeginIterator(), ranges->EndIterator(),
                                                       std::make_shared<TRangeMatch>(result));
  // If no range has this id, the message still appears, but no cell is opened.
  if (!exhausted->Equals(ranges->EndIterator()))
    EditItemCell(*Ranges, *exhausted->GetItem(), StartColumn);
  Tell(ExhaustedRange);
}
