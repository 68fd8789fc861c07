/*
 * Lets the user edit institutions and their allowed and denied IP ranges and saves everything
 * together. SyncWithDb must run first: it loads RecordList, which owns the records that the
 * institution rows point to. Edits go straight into the records, and ranges into the lists of the
 * institution shown, AllowedList and DeniedList; the database is written only by SaveInstitutions.
 * FRangesShownFor remembers the row whose ranges are on display, so the focus and selection events
 * do not load them twice.
 */
#include "global/Institutions.h"

#include "core/ColumnWidths.h"
#include "core/DialogTexts.h"
#include "core/MainDataModule.h"
#include "core/RowsRead.h"
#include "core/SaveScope.h"
#include "foundation/GeneralModule.h"
#include "foundation/StdTypedList.h"
#include "foundation/Translator.h"
#include "global/AddIPHosts.h"
#include "global/InstitutionIPRange.h"
#include "global/InstitutionRecord.h"
#include "platform/rtl/Beep.h"
#include "platform/ui/Components.h"
#include "platform/ui/DialogChrome.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Initializes the row first, as a row not yet drawn holds no range. Null means that its list has
// no entry at that index.
IInstitutionIPRangePtr rangeOf(TVirtualStringTree *tree, PVirtualNode node)
{
  tree->EnsureInitialized(node);
  const IInstitutionIPRangePtr *range = tree->GetNodeData<IInstitutionIPRangePtr>(node);
  return range ? *range : nullptr;
}

// The ranges the dialog lists, for the institutions whose ranges it has read (the others' are as
// stored).
std::vector<TIPRangeValidator::TListedRanges> listedRanges(const TInstitutionRecordList &records)
{
  // Null marks ranges that were not read, or a manager of another class, for which the cast gives
  // null.
  const auto read = [](const IInstitutionIPRangeManagerPtr &manager, bool denied) -> IListPtr {
    const auto *ranges = dynamic_cast<const TInstitutionIPRangeManager *>(manager.get());
    if (!ranges || !ranges->Loaded())
      return nullptr;
    return denied ? manager->GetDeniedRanges() : manager->GetAllowedRanges();
  };
  std::vector<TIPRangeValidator::TListedRanges> listed;
  for (int i = 0; i < records.Count(); ++i) {
    const TInstitutionRecord *record = records.GetItem(i);
    // Each institution gets an entry even if neither list was read. The allowed ranges come from
    // one manager and the denied from the other, as in ShowRanges.
    listed.push_back({record->Name, read(record->AllowedRanges, false), read(record->DeniedRanges, true)});
  }
  return listed;
}

} // namespace

TInstitutionsDlg::TInstitutionsDlg(QWidget *owner)
    : TQuarnellForm(owner), InstitutionTree(ui::Named(new TVirtualStringTree(this), "InstitutionTree", 1605)),
      AddBtn(ui::Named(new TButton(QStringLiteral("Add"), this), "AddBtn", 1777)),
      AllowIPLabel(ui::Named(new QLabel(QStringLiteral("Allow IP Addresses"), this), "AllowIPLabel")),
      DenyIPLabel(ui::Named(new QLabel(QStringLiteral("Deny IP Addresses"), this), "DenyIPLabel")),
      AllowIPTree(ui::Named(new TVirtualStringTree(this), "AllowIPTree", 1701)),
      DenyIPTree(ui::Named(new TVirtualStringTree(this), "DenyIPTree", 1701)),
      AllowIPAddBtn(ui::Named(new TButton(QStringLiteral("Add"), this), "AllowIPAddBtn", 1702)),
      DenyIPAddBtn(ui::Named(new TButton(QStringLiteral("Add"), this), "DenyIPAddBtn", 1702)),
      AllowIPDeleteBtn(ui::Named(new TButton(QStringLiteral("Delete"), this), "AllowIPDeleteBtn", 1703)),
      DenyIPDeleteBtn(ui::Named(new TButton(QStringLiteral("Delete"), this), "DenyIPDeleteBtn", 1703)),
      SaveBtn(ui::Button(
          this, "SaveBtn", QStringLiteral("Save"), ui::TButtonKind::Default, [this] { SaveInstitutions(); },
          2)),
      CancelBtn(ui::Button(this, "CancelBtn", QStringLiteral("Cancel"), ui::TButtonKind::Cancel, {}, 3)),
      StatusBar(ui::Named(new TStatusBar(this), "StatusBar")),
      NewInstitutionScriptMessage(new TMessageString(
          QStringLiteral("NewInstitutionScriptMessage"),
          QStringLiteral("After adding an institution, you must run this script - Brannock.sh."), this)),
      FRowsRead(new TRowsRead(this))
{
  SetName(QStringLiteral("InstitutionsDlg"));
  // What the save writes back: the institutions' own columns, and the ranges (of every institution
  // whose ranges were shown).
  FRowsRead->SetSelects(
      {{QStringLiteral("INSTITUTION"),
        QStringLiteral(
            "select INSTITUTION_ID, INSTITUTION_SYMBOL, INSTITUTION_NAME, HIDDEN from INSTITUTION")},
       {QStringLiteral("INSTITUTION_IPS"), QStringLiteral("select * from INSTITUTION_IPS")},
       {QStringLiteral("INSTITUTION_DENY_IPS"), QStringLiteral("select * from INSTITUTION_DENY_IPS")}});
  SetCaption(QStringLiteral("Institutions"));
  SetHelpContext(1604);

  InstitutionTree->Header().AddColumn(QStringLiteral("Hide Holdings/Items"), 110);
  InstitutionTree->Header().AddColumn(QStringLiteral("Institution Code"), 125);
  InstitutionTree->Header().AddColumn(QStringLiteral("Institution Name"), 281);
  InstitutionTree->SetEditable(true);
  InstitutionTree->SetFullRowSelect(true);
  InstitutionTree->SetMultiSelect(false);
  LimitTreeColumns(InstitutionTree, [this] { return GetSession(); }, QStringLiteral("INSTITUTION"),
                   {{1, "INSTITUTION_SYMBOL"}, {2, "INSTITUTION_NAME"}});
  InstitutionTree->OnInitNode = [this](PVirtualNode, PVirtualNode node) {
    // RecordList is null until SyncWithDb has run.
    TInstitutionRecord *record = RecordList ? RecordList->GetItem(int(node->Index())) : nullptr;
    if (!record)
      return;
    // The row holds a plain pointer and does not own the record. Adding records does not move the
    // existing ones, but replacing RecordList makes these rows invalid.
    InstitutionTree->SetNodeData(node, record);
    InstitutionTree->SetCheckType(node, ctCheckBox);
    InstitutionTree->SetCheckState(node, record->Hidden.Ticked() ? csCheckedNormal : csUncheckedNormal);
  };
  InstitutionTree->OnGetText = [this](PVirtualNode node, TColumnIndex column, QString &text) {
    const TInstitutionRecord *record = RecordOf(node);
    if (!record)
      return;
    if (column == 1)
      text = record->Symbol;
    else if (column == 2)
      text = record->Name;
    else
      text.clear();
  };
  // Column 0 holds only the check box.
  InstitutionTree->OnEditing = [](PVirtualNode, TColumnIndex column, bool &allowed) {
    allowed = column != 0;
  };
  // The text is taken as typed; blank and duplicate entries are caught later by ValidateEntries.
  InstitutionTree->OnNewText = [this](PVirtualNode node, TColumnIndex column, const QString &text) {
    TInstitutionRecord *record = RecordOf(node);
    if (!record)
      return;
    if (column == 1)
      record->Symbol = text;
    else if (column == 2)
      record->Name = text;
  };
  InstitutionTree->OnChecked = [this](PVirtualNode node) {
    if (TInstitutionRecord *record = RecordOf(node))
      record->Hidden.Take(InstitutionTree->CheckState(node) == csCheckedNormal);
  };
  // The focus can move before the new row is selected, and then no ranges are shown yet; the
  // selection event below makes up for it.
  InstitutionTree->OnFocusChanged = [this](PVirtualNode node, TColumnIndex) {
    InstitutionTreeFocusChanged(node);
  };
  // A click on the row that has the focus (the first row once the tree is entered) selects it
  // without moving the focus: its ranges are shown then.
  InstitutionTree->OnChange = [this](PVirtualNode) {
    PVirtualNode focused = InstitutionTree->FocusedNode();
    if (focused && InstitutionTree->Selected(focused) && FRangesShownFor != focused)
      InstitutionTreeFocusChanged(focused);
  };

  AllowIPTree->Header().AddColumn(QStringLiteral("IP Addresses"), 240);
  DenyIPTree->Header().AddColumn(QStringLiteral("Host IP Addresses"), 240);
  SetupRangeTree(AllowIPTree, false);
  SetupRangeTree(DenyIPTree, true);

  AllowIPAddBtn->setToolTip(QStringLiteral("Adds A Record"));
  DenyIPAddBtn->setToolTip(QStringLiteral("Adds A Record"));
  AddBtn->SetOnClick([this] { AddInstitution(); });
  AllowIPAddBtn->SetOnClick([this] { AddRange(false); });
  DenyIPAddBtn->SetOnClick([this] { AddRange(true); });
  AllowIPDeleteBtn->SetOnClick([this] { DeleteRanges(false); });
  DenyIPDeleteBtn->SetOnClick([this] { DeleteRanges(true); });

  auto *institutions = new QHBoxLayout;
  institutions->addWidget(InstitutionTree, 1);
  institutions->addWidget(AddBtn, 0, Qt::AlignTop);
  auto *ranges = new QGridLayout;
  ranges->addWidget(AllowIPLabel, 0, 0);
  ranges->addWidget(DenyIPLabel, 0, 2);
  ranges->addWidget(AllowIPTree, 1, 0);
  ranges->addWidget(DenyIPTree, 1, 2);
  auto *allowButtons = new QVBoxLayout;
  allowButtons->addWidget(AllowIPAddBtn);
  allowButtons->addWidget(AllowIPDeleteBtn);
  allowButtons->addStretch();
  auto *denyButtons = new QVBoxLayout;
  denyButtons->addWidget(DenyIPAddBtn);
  denyButtons->addWidget(DenyIPDeleteBtn);
  denyButtons->addStretch();
  ranges->addLayout(allowButtons, 1, 1);
  ranges->addLayout(denyButtons, 1, 3);
  auto *buttons = ui::ButtonRow({SaveBtn, CancelBtn});
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(institutions, 1);
  layout->addLayout(ranges, 1);
  layout->addLayout(buttons);
  layout->addWidget(StatusBar);
}

TInstitutionsDlg::~TInstitutionsDlg()
{
  // The trees' nodes point into the records: they go first.
  InstitutionTree->Clear();
  // The callbacks of the range trees read AllowedList and DeniedList, which are destroyed before
  // the trees themselves.
  AllowIPTree->Clear();
  DenyIPTree->Clear();
}

void TInstitutionsDlg::SetupRangeTree(TVirtualStringTree *tree, bool denied)
{
  tree->SetMultiSelect(true);
  tree->SetFullRowSelect(true);
  tree->OnInitNode = [this, tree, denied](PVirtualNode, PVirtualNode node) {
    // The list is chosen when a row is filled, not when the callback is set, because ShowRanges
    // puts other lists into these members for each institution.
    const IListPtr &list = denied ? DeniedList : AllowedList;
    if (list && int(node->Index()) < list->Count())
      tree->SetNodeData(node, ItemAs<IInstitutionIPRange>(list->IteratorAt(int(node->Index()))));
  };
  tree->OnGetText = [tree](PVirtualNode node, TColumnIndex, QString &text) {
    if (const IInstitutionIPRangePtr range = rangeOf(tree, node))
      text = range->GetText();
  };
}

void TInstitutionsDlg::SyncWithDb()
{
  FRowsRead->Read(GetSession());
  RecordList = std::make_unique<TInstitutionRecordList>(GetSession());
  AllowedList.reset();
  DeniedList.reset();
  ShowStatus();
  // Rows left from an earlier load point to records that are gone, so the trees are rebuilt before
  // any row is used.
  RefreshTrees();
  // The first institution opens chosen, its ranges shown.
  if (PVirtualNode first = InstitutionTree->GetFirst()) {
    // Selection comes before focus because InstitutionTreeFocusChanged shows ranges only for a
    // selected row.
    InstitutionTree->SetSelected(first, true);
    InstitutionTree->SetFocusedNode(first);
    // The two calls above may have shown the ranges through their events already; this covers the
    // case where they did not.
    if (FRangesShownFor != first)
      InstitutionTreeFocusChanged(first);
  }
}

void TInstitutionsDlg::ShowStatus()
{
  // A modifier of -1 means that the first institution carries no audit data or that the table was
  // empty.
  StatusBar->SetSimpleText(RecordList->ModifiedBy() == -1
                               ? DialogText::NotSet
                               : LastModifiedAtText(RecordList->Timestamp(), RecordList->ModifiedBy()));
}

void TInstitutionsDlg::RefreshTrees()
{
  // The nodes are about to be deleted and a new one may get the same address, so a kept pointer
  // could make a new row look as if its ranges were shown. Edits survive the rebuild, as they live
  // in the records.
  FRangesShownFor = nullptr;
  InstitutionTree->Clear();
  InstitutionTree->SetRootNodeCount(unsigned(RecordList->Count()));
  AllowIPTree->Clear();
  DenyIPTree->Clear();
}

TInstitutionRecord *TInstitutionsDlg::RecordOf(PVirtualNode node) const
{
  if (!node)
    return nullptr;
  InstitutionTree->EnsureInitialized(node);
  // The row's data is itself a pointer, hence the two levels; a row without a record has none.
  TInstitutionRecord *const *record = InstitutionTree->GetNodeData<TInstitutionRecord *>(node);
  return record ? *record : nullptr;
}

void TInstitutionsDlg::InstitutionTreeFocusChanged(PVirtualNode node)
{
  // Clearing first means that no ranges of the previous institution stay on display when the row
  // is null, unselected or without a record.
  AllowIPTree->Clear();
  DenyIPTree->Clear();
  FRangesShownFor = nullptr;
  if (node && InstitutionTree->Selected(node))
    if (TInstitutionRecord *record = RecordOf(node)) {
      ShowRanges(record);
      // Set only after ShowRanges returned: if reading the ranges throws, the mark stays null and
      // the next click tries again.
      FRangesShownFor = node;
    }
}

void TInstitutionsDlg::ShowRanges(TInstitutionRecord *record)
{
  AllowIPTree->Clear();
  DenyIPTree->Clear();
  // AddRange and DeleteRanges change these lists directly and never hand them back to the
  // managers, so they must not be replaced by copies here.
  AllowedList = record->AllowedRanges->GetAllowedRanges();
  DeniedList = record->DeniedRanges->GetDeniedRanges();
  // The counts come after the lists, since the rows they create are filled from them.
  AllowIPTree->SetRootNodeCount(unsigned(AllowedList->Count()));
  DenyIPTree->SetRootNodeCount(unsigned(DeniedList->Count()));
}

// Closes an open cell editor so that its text reaches the record through OnNewText. Validation and
// saving would otherwise work on the old value.
void TInstitutionsDlg::EndEditing()
{
  if (InstitutionTree->IsEditing())
    InstitutionTree->EndEditNode();
}

bool TInstitutionsDlg::ValidateEntries()
{
  for (int i = 0; i < RecordList->Count(); ++i) {
    const TInstitutionRecord *record = RecordList->GetItem(i);
    // Only the test ignores spaces: a code of two spaces is refused, while one with a leading
    // space passes and is kept as typed.
    if (record->Symbol.trimmed().isEmpty() || record->Name.trimmed().isEmpty()) {
      MessageBeep(0);
      MessageDlg(QStringLiteral("Invalid entry. Value must not be empty"), mtWarning, mbOK, 0);
      return false;
    }
    // Codes are compared exactly: "AB", "ab" and "AB " are three codes. Names may repeat.
    for (int j = i + 1; j < RecordList->Count(); ++j)
      if (RecordList->GetItem(j)->Symbol == record->Symbol) {
        MessageBeep(0);
        MessageDlg(GeneralMessage(&TGeneralDataModule::DuplicateEntriesMessage), mtError, mbOK, 0);
        return false;
      }
  }
  return true;
}

void TInstitutionsDlg::AddInstitution()
{
  EndEditing();
  // Each new record starts with the same code, "DR". One that was left unchanged still lets a
  // second be added, but then the two collide and a third add, like a save, is refused until one
  // is renamed.
  if (!ValidateEntries())
    return;
  RecordList->AddDefault();
  RefreshTrees();
  // The new record is the last in the list whatever its name, so its row is the last root. There
  // is at least that one row, so the walk never starts from null.
  PVirtualNode last = InstitutionTree->GetFirst();
  while (PVirtualNode next = InstitutionTree->GetNextSibling(last))
    last = next;
  InstitutionTree->setFocus();
  // The row is selected before it gets the focus, so that the focus event shows its ranges.
  InstitutionTree->ClearSelection();
  InstitutionTree->SetSelected(last, true);
  InstitutionTree->SetFocusedNode(last);
  InstitutionTree->ScrollIntoView(last, false);
  // Column 1 is the code, the first value to replace in a default record.
  InstitutionTree->EditNode(last, 1);
}

void TInstitutionsDlg::SaveInstitutions()
{
  EndEditing();
  if (!ValidateEntries())
    return;
  // RecordList->Save does not commit; it runs inside the scope of RunSave, so institutions and
  // ranges are saved as one unit.
  const bool saved = RunSave(
      [this](TSaveScope &scope) { FRowsRead->Write(scope, [this] { RecordList->Save(Context().UserId); }); },
      {.InUse = QStringLiteral("Record(s) could not be deleted because child records exist"),
       .Other = QStringLiteral("Error while Saving!  The database was not updated")},
      true);
  // A failed save keeps the dialog open with the edits, so they can be saved again.
  if (!saved)
    return;
  // Also true when the table was empty and the default record was created on loading.
  if (RecordList->Added())
    TStringTranslator::ShowDialogMessage(this, NewInstitutionScriptMessage, mtInformation, mbOK, 0);
  SetModalResult(mrCancel);
}

void TInstitutionsDlg::AddRange(bool denied)
{
  EndEditing();
  // The focused institution receives the range; without one there is nothing to add to.
  TInstitutionRecord *record = RecordOf(InstitutionTree->FocusedNode());
  if (!record)
    return;
  std::unique_ptr<TAddIPHostsDlg> hosts(CreateForm<TAddIPHostsDlg>(this));
  // Conflicts are tested below instead, where it is known whether the range is to be allowed or
  // denied and which ranges are still unsaved.
  hosts->CheckConflicts = false;
  if (hosts->ShowModal() != mrOk)
    return;
  const quint32 startIP = IPAddressNumber(hosts->StartIP);
  const quint32 endIP = IPAddressNumber(hosts->EndIP);
  // The tests stop at the first refusal: the order of the two addresses, then the stored ranges
  // through the session, then the ranges listed in this dialog, whose additions and deletions the
  // database does not know yet.
  if (!TAddIPHostsDlg::RangeInOrder(startIP, endIP) ||
      !TIPRangeValidator::CanAddRange(GetSession(), startIP, endIP, denied) ||
      !TIPRangeValidator::CanAddListedRange(listedRanges(*RecordList), startIP, endIP, denied))
    return;
  // The range goes to the focused institution's own list, shown from now on.
  ShowRanges(record);
  // Tells the selection event that these ranges are on display already.
  FRangesShownFor = InstitutionTree->FocusedNode();
  const IInstitutionIPRangeManagerPtr &manager = denied ? record->DeniedRanges : record->AllowedRanges;
  const int id = denied ? manager->NewDeniedRangeId() : manager->NewAllowedRangeId();
  // Taken only after ShowRanges, which replaces both lists. The new range goes to the end, so
  // raising the row count matches: after three ranges the new one is entry 3 and row 3.
  const IListPtr &list = denied ? DeniedList : AllowedList;
  list->Add(TInstitutionIPRangeFactory::CreateRange(startIP, endIP, id));
  (denied ? DenyIPTree : AllowIPTree)->SetRootNodeCount(unsigned(list->Count()));
}

void TInstitutionsDlg::DeleteRanges(bool denied)
{
  TVirtualStringTree *tree = denied ? DenyIPTree : AllowIPTree;
  const IListPtr &list = denied ? DeniedList : AllowedList;
  // No list exists until an institution's ranges have been shown.
  if (!list)
    return;
  for (PVirtualNode node = tree->GetFirstSelected(); node; node = tree->GetNextSelected(node))
    if (const IInstitutionIPRangePtr range = rangeOf(tree, node))
      list->Remove(range);
  // The rows go only after the loop, which needs each node to find the next selected one. The
  // stored ranges stay untouched until the save.
  tree->DeleteSelectedNodes();
}
