/*
 * Edits the item class and collection code pairs of a location in a tree and saves them as a
 * whole. SyncWithDb first loads the id and text lists, then SetLocationId loads the rules and
 * fillTree lines them up with the tree rows. The tree callbacks turn ids into text and typed text
 * back into ids, changing the rules in memory; only SaveBtnClick writes them. The second dialog
 * reads the pairs from the database again, so it does not see unsaved edits.
 */
#include "circulation/ItemDataConfiguration.h"

#include "components/DruxCurrencyEdit.h"
#include "components/EditLinks.h"
#include "core/CollectionCodeServices.h"
#include "core/DialogFactory.h"
#include "core/DialogTexts.h"
#include "core/MainDataModule.h"
#include "foundation/StdTypedList.h"
#include "foundation/Translator.h"
#include "platform/ui/Components.h"
#include "platform/ui/DialogChrome.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/VirtualTree.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

namespace {

// Column positions follow the AddColumn calls in the constructor; any other column is taken as the
// collection code.
constexpr TColumnIndex itemClassColumn = 0;

// The text attached to the id; empty for an id not in the list.
QString textOf(const std::vector<std::pair<int, QString>> &list, int id)
{
  for (const auto &[entryId, text] : list)
    if (entryId == id)
      return text;
  return QString();
}

QStringList textsOf(const std::vector<std::pair<int, QString>> &list)
{
  QStringList texts;
  for (const auto &entry : list)
    texts << entry.second;
  return texts;
}

// The id of the first entry whose text is the given one, ignoring case; -1 for none.
int idOf(const std::vector<std::pair<int, QString>> &list, const QString &text)
{
  // Of entries with the same text the first wins: with 3 "Book" and 8 "BOOK", "book" gives 3.
  for (const auto &[id, entryText] : list)
    if (entryText.compare(text, Qt::CaseInsensitive) == 0)
      return id;
  return -1;
}

} // namespace

// FRules starts as an empty list, not null, so Rules and fillTree work before a location is set.
TItemDataConfigurationForm::TItemDataConfigurationForm(QWidget *owner)
    : TQuarnellForm(owner), ItemDataTree(ui::Named(new TVirtualStringTree(this), "ItemDataTree")),
      AddBtn(ui::Named(new TButton(QStringLiteral("Add"), this), "AddBtn")),
      DeleteBtn(ui::Named(new TButton(QStringLiteral("Delete"), this), "DeleteBtn")),
      SaveBtn(ui::Button(this, "SaveBtn", QStringLiteral("Save"), ui::TButtonKind::Default,
                         [this] { SaveBtnClick(); })),
      CancelBtn(ui::Button(this, "CancelBtn", QStringLiteral("Cancel"), ui::TButtonKind::Cancel)),
      ApplyToBtn(ui::Named(new TButton(QStringLiteral("Apply To"), this), "ApplyToBtn")),
      CollectionCodesMissing(new TMessageString(
          QStringLiteral("CollectionCodesMissing"),
          QStringLiteral("Sorry, you may not add a new element until collection codes have been configured. "
                         "Please go to the Cataloging tab, Collection Code Definitions parameter."),
          this)),
      DuplicateItemRule(new TMessageString(
          QStringLiteral("DuplicateItemRule"),
          QStringLiteral("Duplicate Item Data Elements are not allowed, please correct."), this)),
      FRules(TStdTypedListFactory::CreateList<IItemDataRule>())
{
  SetName(QStringLiteral("ItemDataConfigurationForm"));
  SetCaption(QStringLiteral("Configure Item Data Elements"));
  AddBtn->SetOnClick([this] { AddBtnClick(); });
  DeleteBtn->SetOnClick([this] { DeleteBtnClick(); });
  ApplyToBtn->SetOnClick([this] { ApplyToBtnClick(); });

  TVTHeader &header = ItemDataTree->Header();
  header.AddColumn(QStringLiteral("Item Class"), 200);
  header.AddColumn(QStringLiteral("Collection Code"), 240);
  ItemDataTree->SetEditable(true);
  ItemDataTree->SetGridLines(true);
  ItemDataTree->SetFullRowSelect(true);
  // Rules hold only ids; the text is looked up each time a row asks, and an id missing from the
  // list shows as blank.
  ItemDataTree->OnGetText = [this](PVirtualNode node, TColumnIndex column, QString &text) {
    const IItemDataRule *rule = ruleOf(node);
    if (!rule)
      return;
    text = column == itemClassColumn ? textOf(FItemClasses, rule->GetItemClassId())
                                     : textOf(FCollectionCodes, rule->GetCollectionCodeId());
  };
  ItemDataTree->OnCreateEditor = [this](PVirtualNode, TColumnIndex column, IVTEditLinkPtr &link) {
    link = std::make_shared<TComboEditLink>(
        textsOf(column == itemClassColumn ? FItemClasses : FCollectionCodes), true, false);
  };
  ItemDataTree->OnNewText = [this](PVirtualNode node, TColumnIndex column, const QString &text) {
    IItemDataRule *rule = ruleOf(node);
    const QString trimmed = text.trimmed();
    if (!rule || trimmed.isEmpty())
      return;
    // A text that names no entry leaves the rule as it was.
    const int id = idOf(column == itemClassColumn ? FItemClasses : FCollectionCodes, trimmed);
    if (id == -1)
      return;
    // The setters change the rule object that FRules holds too, so a save sees the edit without
    // copying it back.
    if (column == itemClassColumn)
      rule->SetItemClassId(id);
    else
      rule->SetCollectionCodeId(id);
  };
  ItemDataTree->OnExit = [this] {
    if (ItemDataTree->IsEditing())
      ItemDataTree->EndEditNode();
  };

  auto *buttons = new QHBoxLayout;
  buttons->addWidget(AddBtn);
  buttons->addWidget(DeleteBtn);
  buttons->addWidget(ApplyToBtn);
  buttons->addStretch(1);
  buttons->addWidget(SaveBtn);
  buttons->addWidget(CancelBtn);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(ItemDataTree, 1);
  layout->addLayout(buttons);
  resize(500, 340);
}

TItemDataConfigurationForm::~TItemDataConfigurationForm()
{
  // The tree asks for rows while it is taken down.
  FRows.clear();
  // With FRows empty, ruleOf gives null, so the text callback does nothing for rows asked for now.
  ItemDataTree->Clear();
}

void TItemDataConfigurationForm::SyncWithDb()
{
  FItemClasses.clear();
  MainDM->LoadItemClasses(MainDM->InstitutionId);
  for (const TItemClassRecord &itemClass : MainDM->ItemClasses)
    FItemClasses.emplace_back(itemClass.ItemClassId, itemClass.Name);
  // Missing collection codes alone do not disable Add, because its click tells the user what to
  // set up.
  FCollectionCodes.clear();
  for (const TCollectionCodeEntry &code : Service<ICollectionCodes>().CollectionCodes())
    FCollectionCodes.emplace_back(code.Id, code.Description);
  // Without an item class a new rule has no class to start from.
  AddBtn->setEnabled(!FItemClasses.empty());
  // Comes last, as the rows it shows need both text lists. A node id that is no number gives
  // location 0.
  SetLocationId(Context().NodeId.toInt());
}

// Manager, rules and tree rows change together, so unsaved edits of the earlier location are
// dropped.
void TItemDataConfigurationForm::SetLocationId(int locationId)
{
  FLocationId = locationId;
  FManager = TItemDataManagerFactory::CreateManager(locationId);
  FRules = FManager->GetRules();
  // What the save replaces: the location's pairs, those another workstation adds too.
  FRowsRead->SetSelects(
      {{QStringLiteral("ALLOW_LOCATION_ITEM_SETTING"),
        QStringLiteral("select * from ALLOW_LOCATION_ITEM_SETTING where LOCATION_ID = :Location"),
        {TBind("Location", locationId)}}});
  // Read again for each location, because SaveBtnClick writes through this same object; its select
  // must cover the rows that SaveRules deletes.
  FRowsRead->Read(GetSession());
  fillTree();
}

IItemDataRule *TItemDataConfigurationForm::ruleOf(PVirtualNode node) const
{
  // A null node takes the index one past the end, so one range test covers it too: with 3 rows it
  // becomes 3 and gives null.
  const size_t index = node ? size_t(node->Index()) : FRows.size();
  return index < FRows.size() ? FRows[index].get() : nullptr;
}

void TItemDataConfigurationForm::fillTree()
{
  // The tree is emptied before FRows and filled after it, so no row exists without its rule. The
  // selection is lost with the old nodes.
  ItemDataTree->Clear();
  FRows.clear();
  for (int i = 0; i < FRules->Count(); ++i)
    FRows.push_back(ItemAs<IItemDataRule>(FRules->IteratorAt(i)));
  ItemDataTree->SetRootNodeCount(unsigned(FRows.size()));
}

void TItemDataConfigurationForm::AddBtnClick()
{
  // fillTree drops the nodes, so an open edit must reach its rule first.
  if (ItemDataTree->IsEditing())
    ItemDataTree->EndEditNode();
  if (FCollectionCodes.empty()) {
    TStringTranslator::ShowDialogMessage(this, CollectionCodesMissing, mtWarning, mbOK, 0);
    return;
  }
  // The button is disabled in this case, but the method is public, and front() on an empty vector
  // is undefined.
  if (FItemClasses.empty())
    return;
  FRules->Add(
      TItemDataRuleFactory::Create(FLocationId, FItemClasses.front().first, FCollectionCodes.front().first));
  fillTree();
  // The rule was appended, so its row is the last one; fillTree made all nodes afresh, so it has
  // to be looked up now.
  PVirtualNode last = ItemDataTree->GetFirst();
  while (last && ItemDataTree->GetNextSibling(last))
    last = ItemDataTree->GetNextSibling(last);
  ItemDataTree->EditNode(last, itemClassColumn);
}

void TItemDataConfigurationForm::DeleteBtnClick()
{
  if (ItemDataTree->IsEditing())
    ItemDataTree->EndEditNode();
  const IItemDataRule *selected = ruleOf(ItemDataTree->GetFirstSelected());
  if (!selected)
    return;
  // The rule is found by its three ids, not by identity. Of rows (1,2), (3,4), (1,2), deleting the
  // third erases the first, which leaves the same pairs.
  const IIteratorPtr found = StdAlgorithms::FindIf(
      FRules->BeginIterator(), FRules->EndIterator(),
      std::make_shared<TItemDataRuleMatch>(selected->GetLocationId(), selected->GetItemClassId(),
                                           selected->GetCollectionCodeId()));
  if (found->Equals(FRules->EndIterator()))
    return;
  FRules->Erase(found);
  fillTree();
}

void TItemDataConfigurationForm::SaveBtnClick()
{
  // Text still in the editor has to count in the duplicate check and in the save.
  if (ItemDataTree->IsEditing())
    ItemDataTree->EndEditNode();
  // Each row is compared with those above it: in (1,2), (3,4), (1,2) row 2 meets row 0, and the
  // save stops before the database is touched. The location is left out, being the same for all
  // rows.
  for (size_t r = 1; r < FRows.size(); ++r)
    for (size_t earlier = 0; earlier < r; ++earlier)
      if (FRows[r]->GetItemClassId() == FRows[earlier]->GetItemClassId() &&
          FRows[r]->GetCollectionCodeId() == FRows[earlier]->GetCollectionCodeId()) {
        TStringTranslator::ShowDialogMessage(this, DuplicateItemRule, mtWarning, mbOK, 0);
        return;
      }
  if (RunSave([this](TSaveScope &scope) { FRowsRead->Write(scope, [this] { FManager->SaveRules(FRules); }); },
              {.Other = DbNotUpdatedText(), .Kind = mtWarning}, true))
    SetModalResult(mrOk);
}

void TItemDataConfigurationForm::ApplyToBtnClick()
{
  if (ItemDataTree->IsEditing())
    ItemDataTree->EndEditNode();
  TForm *form = CreateDialog(this, GetSession(), FormClassOf<TItemDataApplyToForm>());
  // Releases the dialog on every way out, an exception from ShowModal included.
  struct ReleaseAtEnd {
    TForm *form;
    ~ReleaseAtEnd() { form->Release(); }
  } release{form};
  // Setting the location after creation is early enough, since only OKBtnClick reads it.
  if (auto *apply = dynamic_cast<TItemDataApplyToForm *>(form))
    apply->LocationId = FLocationId;
  form->ShowModal();
}

TItemDataApplyToForm::TItemDataApplyToForm(QWidget *owner)
    : TApplyToDialog(owner, ui::TButtonKind::Default, [this] { OKBtnClick(); }),
      LocationsLabel(ui::Named(new QLabel(QStringLiteral("Locations"), this), "LocationsLabel")),
      LocationsListBox(TargetList("LocationsListBox", QAbstractItemView::ExtendedSelection))
{
  SetName(QStringLiteral("ItemDataApplyToForm"));
  SetCaption(QStringLiteral("Apply Settings"));
  AddTargets(LocationsLabel, LocationsListBox);
  LayOut(300, 340);
}

void TItemDataApplyToForm::SyncWithDb()
{
  MainDM->LoadLocations(MainDM->InstitutionId);
  // Each list row stands for its LocationId, which Chosen hands back in OKBtnClick.
  FillTargets(LocationsListBox, MainDM->Locations, &TLocationRecord::LocationId);
  // What an apply replaces: the pairs of the locations chosen, those another workstation adds too.
  SetTargetRows({{QStringLiteral("ALLOW_LOCATION_ITEM_SETTING"),
                  QStringLiteral("select * from ALLOW_LOCATION_ITEM_SETTING where LOCATION_ID in "
                                 "(select LOCATION_ID from LOCATION where INSTITUTION_ID = :Institution)"),
                  {TBind("Institution", MainDM->InstitutionId)}}});
  TApplyToDialog::SyncWithDb();
}

void TItemDataApplyToForm::OKBtnClick()
{
  const std::vector<int> chosen = Chosen<int>(LocationsListBox);
  // The same ids as variants, passed along with the column name to tell which of the institution's
  // rows this apply concerns.
  QVariantList ids;
  for (int id : chosen)
    ids << id;
  // With nothing chosen the dialog closes as accepted and no database work is done.
  if (chosen.empty())
    SetModalResult(mrOk);
  else
    ApplyInOneUnit([&] { TItemDataManagerFactory::CreateManager(LocationId)->ApplyToLocations(chosen); },
                   {.Other = DbNotUpdatedText(), .Kind = mtWarning}, true, false,
                   {{QStringLiteral("LOCATION_ID"), ids}});
}
