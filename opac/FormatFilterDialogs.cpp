#include "opac/FormatFilterDialogs.h"

#include "core/MainDataModule.h"
#include "core/RowsRead.h"
#include "foundation/Translator.h"
#include "marc/EntryEvents.h"
#include "platform/ui/Components.h"
#include "platform/ui/DialogChrome.h"
#include "platform/ui/VirtualTree.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

TMessageString *message(QObject *owner, const char *name, const char *caption)
{
  return new TMessageString(QString::fromLatin1(name), QString::fromLatin1(caption), owner);
}

// The name editor: a name may be changed but not emptied; a refused edit stays open with its text.
// The name is a subfield of the filters' record, so it takes none of the record's delimiters.
class TFormatNameEditLink : public TStringEditLink {
public:
  TFormatNameEditLink(TFormatFilters &form, const TFormatFilterRecord &filter) : FForm(form), FFilter(filter)
  {
    marc::RefuseRecordDelimiters(Edit());
  }

  bool PrepareEdit(TVirtualStringTree *tree, PVirtualNode node, TColumnIndex column) override
  {
    FTree = tree;
    FNode = node;
    return TStringEditLink::PrepareEdit(tree, node, column);
  }

  // Tab moves to the next (previous) filter's name; from the last (first) it ends the edit and the
  // grid keeps the focus, so that the Return that follows goes to the default button, not to
  // whichever button the focus would have moved to.
  bool ProcessKey(QKeyEvent *key) override
  {
    if ((key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab) ||
        (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
      return false;
    const bool back = key->key() == Qt::Key_Backtab || key->modifiers().testFlag(Qt::ShiftModifier);
    if (back ? FTree->GetPreviousVisible(FNode) : FTree->GetNextVisible(FNode))
      return false;
    TVirtualStringTree *tree = FTree;
    if (tree->EndEditNode())
      tree->setFocus(Qt::TabFocusReason);
    return true;
  }

  bool EndEdit() override
  {
    if (Edit()->text().isEmpty() && !FFilter.GetName().isEmpty()) {
      TStringTranslator::ShowDialogMessage(&FForm, FForm.InvalidFormatName, mtError, mbOK, 0);
      return false;
    }
    return TStringEditLink::EndEdit();
  }

private:
  TFormatFilters &FForm;
  const TFormatFilterRecord &FFilter;
  TVirtualStringTree *FTree = nullptr;
  PVirtualNode FNode = nullptr;
};

} // namespace

TFormatFilterValues::TFormatFilterValues(QWidget *owner)
    : TForm(owner), ValueListBox(ui::Named(new QListWidget(this), "ValueListBox")),
      OkBtn(ui::Button(this, "OkBtn", QStringLiteral("Ok"), ui::TButtonKind::Ok, [this] { OkBtnClick(); })),
      CancelBtn(ui::Button(this, "CancelBtn", QStringLiteral("Cancel"), ui::TButtonKind::Cancel)),
      RecordTypesString(message(this, "RecordTypesString", "Record Types")),
      BibLevelsString(message(this, "BibLevelsString", "Bib Levels")),
      ItemFormsString(message(this, "ItemFormsString", "Item Forms")),
      MaterialTypesString(message(this, "MaterialTypesString", "Material Types"))
{
  SetName(QStringLiteral("FormatFilterValues"));
  ValueListBox->setSelectionMode(QAbstractItemView::MultiSelection);
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(ValueListBox);
  layout->addLayout(ui::ButtonRow({OkBtn, CancelBtn}));
}

void TFormatFilterValues::ShowRecordTypes(QStringList &list)
{
  showKind(RecordTypes, list);
}

void TFormatFilterValues::ShowBibLevels(QStringList &list)
{
  showKind(BibLevels, list);
}

void TFormatFilterValues::ShowItemForms(QStringList &list)
{
  showKind(ItemForms, list);
}

void TFormatFilterValues::ShowMaterialTypes(QStringList &list)
{
  showKind(MaterialTypes, list);
}

void TFormatFilterValues::showKind(TValueKind kind, QStringList &list)
{
  std::unique_ptr<TFormatFilterValues> form(CreateForm<TFormatFilterValues>(nullptr));
  form->FList = &list;
  const TMessageString *captions[] = {form->RecordTypesString, form->BibLevelsString, form->ItemFormsString,
                                      form->MaterialTypesString};
  form->SetCaption(TStringTranslator::TranslateFormMessage(form.get(), captions[kind]));
  form->SetHelpContext(2468 + kind);
  namespace V = TFormatFilterValueFactory;
  const QStringList values = kind == RecordTypes ? V::RecordTypes()
                             : kind == BibLevels ? V::BibLevels()
                             : kind == ItemForms ? V::ItemForms()
                                                 : V::MaterialTypes();
  form->ValueListBox->clear();
  for (const QString &value : values) {
    auto *item = new QListWidgetItem(value, form->ValueListBox);
    item->setSelected(list.contains(value));
  }
  form->ShowModal();
}

void TFormatFilterValues::OkBtnClick()
{
  for (int i = 0; i < ValueListBox->count(); ++i) {
    const QListWidgetItem *item = ValueListBox->item(i);
    const bool held = FList->contains(item->text());
    if (item->isSelected() && !held)
      FList->append(item->text());
    else if (!item->isSelected() && held)
      FList->removeOne(item->text());
  }
}

TFormatFilters::TFormatFilters(QWidget *owner)
    : TForm(owner), FormatTree(ui::Named(new TVirtualStringTree(this), "FormatTree")),
      AddBtn(ui::Named(new TButton(QStringLiteral("Add"), this), "AddBtn")),
      DeleteButton(ui::Named(new TButton(QStringLiteral("Delete"), this), "DeleteButton")),
      SaveBtn(ui::Button(this, "SaveBtn", QStringLiteral("Save"), ui::TButtonKind::Ok,
                         [this] { SaveActionExecute(); })),
      CancelBtn(ui::Button(this, "CancelBtn", QStringLiteral("Cancel"), ui::TButtonKind::Cancel)),
      InvalidFormatName(message(this, "InvalidFormatName", "The format name cannot be blank")),
      FRowsRead(new TRowsRead(this)),
      FManager(std::make_unique<TFormatFiltersManager>(MainDM ? MainDM->MainSession : nullptr, FRowsRead))
{
  SetName(QStringLiteral("FormatFilters"));
  SetCaption(QStringLiteral("Format Filters"));
  SetHelpContext(2467);
  AddBtn->SetOnClick([this] { AddActionExecute(); });
  DeleteButton->SetOnClick([this] { DeleteActionExecute(); });
  for (const auto &[caption, width] : {std::pair{"Format", 150},
                                       {"Record Type", 110},
                                       {"Bib Level", 110},
                                       {"Item Form", 110},
                                       {"Material Type", 140}})
    FormatTree->Header().AddColumn(QString::fromLatin1(caption), width);
  FormatTree->setMinimumSize(640, 240);
  FormatTree->SetMultiSelect(true);
  FormatTree->SetFullRowSelect(true);
  FormatTree->SetEditable(true);
  FormatTree->OnGetText = [this](PVirtualNode node, TColumnIndex column, QString &text) {
    const auto *data = FormatTree->GetNodeData<std::shared_ptr<TFormatFilterRecord>>(node);
    if (!data)
      return;
    TFormatFilterRecord &filter = **data;
    const QStringList *codes[] = {nullptr, &filter.GetRecordTypes(), &filter.GetBibLevels(),
                                  &filter.GetItemForms(), &filter.GetMaterialTypes()};
    text = column == 0 ? filter.GetName() : column < 5 ? codes[column]->join(QLatin1Char(',')) : QString();
  };
  // Only the name is typed; the codes are chosen.
  FormatTree->OnEditing = [](PVirtualNode, TColumnIndex column, bool &allowed) { allowed = column == 0; };
  FormatTree->OnCreateEditor = [this](PVirtualNode node, TColumnIndex, IVTEditLinkPtr &link) {
    if (const auto *data = FormatTree->GetNodeData<std::shared_ptr<TFormatFilterRecord>>(node))
      link = std::make_shared<TFormatNameEditLink>(*this, **data);
  };
  FormatTree->OnNewText = [this](PVirtualNode node, TColumnIndex, const QString &text) {
    if (const auto *data = FormatTree->GetNodeData<std::shared_ptr<TFormatFilterRecord>>(node))
      (*data)->SetName(text);
  };
  FormatTree->OnExit = [this] {
    if (FormatTree->IsEditing())
      FormatTree->EndEditNode();
  };
  FormatTree->OnColumnClick = [this](TColumnIndex column, Qt::KeyboardModifiers) {
    FormatTreeColumnClick(column);
  };

  auto *layout = new QVBoxLayout(this);
  layout->addWidget(FormatTree);
  layout->addLayout(ui::ButtonRow({AddBtn, DeleteButton, SaveBtn, CancelBtn}));

  showStoredFilters();
}

TFormatFilters::~TFormatFilters() = default;

void TFormatFilters::showStoredFilters()
{
  FFilters = FManager->Load();
  FormatTree->Clear();
  FormatTree->SetRootNodeCount(unsigned(FFilters.size()));
  // Each row holds the filter at its place in the list.
  size_t index = 0;
  for (PVirtualNode node = FormatTree->GetFirst(); node; node = FormatTree->GetNextSibling(node))
    FormatTree->SetNodeData(node, FFilters[index++]);
}

void TFormatFilters::FormatTreeColumnClick(int column)
{
  const PVirtualNode node = FormatTree->FocusedNode();
  auto *data = FormatTree->GetNodeData<std::shared_ptr<TFormatFilterRecord>>(node);
  if (!data)
    return;
  TFormatFilterRecord &filter = **data;
  switch (column) {
  case 1:
    TFormatFilterValues::ShowRecordTypes(filter.GetRecordTypes());
    break;
  case 2:
    TFormatFilterValues::ShowBibLevels(filter.GetBibLevels());
    break;
  case 3:
    TFormatFilterValues::ShowItemForms(filter.GetItemForms());
    break;
  case 4:
    TFormatFilterValues::ShowMaterialTypes(filter.GetMaterialTypes());
    break;
  default:
    return;
  }
  FormatTree->InvalidateNode(node);
}

void TFormatFilters::AddActionExecute()
{
  FFilters.push_back(std::make_shared<TFormatFilterRecord>());
  FormatTree->SetRootNodeCount(unsigned(FFilters.size()));
  PVirtualNode last = FormatTree->GetFirst();
  while (PVirtualNode next = last ? FormatTree->GetNextSibling(last) : nullptr)
    last = next;
  FormatTree->SetNodeData(last, FFilters.back());
  FormatTree->ClearSelection();
  FormatTree->SetSelected(last, true);
  FormatTree->SetFocusedNode(last);
  FormatTree->EditNode(last, 0);
}

void TFormatFilters::DeleteActionExecute()
{
  if (FormatTree->IsEditing())
    FormatTree->EndEditNode();
  std::vector<PVirtualNode> selected;
  for (PVirtualNode node = FormatTree->GetFirstSelected(); node; node = FormatTree->GetNextSelected(node))
    selected.push_back(node);
  for (const PVirtualNode node : selected) {
    if (const auto *data = FormatTree->GetNodeData<std::shared_ptr<TFormatFilterRecord>>(node))
      std::erase(FFilters, *data);
    FormatTree->DeleteNode(node);
  }
}

void TFormatFilters::SaveActionExecute()
{
  // A refused name keeps its editor open and nothing is saved; a failed save was told. Either way
  // the dialog stays open with the edited filters, but after a save stopped by another
  // workstation's change, which shows the filters as stored.
  if (!FormatTree->EndEditNode()) {
    SetModalResult(mrNone);
    return;
  }
  if (!FManager->Save(FFilters)) {
    SetModalResult(mrNone);
    if (FManager->ChangedElsewhere())
      showStoredFilters();
  }
}
