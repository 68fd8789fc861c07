#include "acquisitions/DistributionPriorities.h"

#include "core/DialogTexts.h"
#include "foundation/Translator.h"
#include "platform/ui/Components.h"
#include "platform/ui/DialogChrome.h"
#include "platform/ui/VirtualTree.h"

#include <QHBoxLayout>
#include <QStyle>
#include <QVBoxLayout>

namespace {

TButton *arrowButton(QWidget *parent, const char *name, QStyle::StandardPixmap arrow)
{
  auto *button = ui::Named(new TButton(QString(), parent), name);
  button->setIcon(parent->style()->standardIcon(arrow));
  return button;
}

} // namespace

TAcqDistributionPrioritiesForm::TAcqDistributionPrioritiesForm(QWidget *owner)
    : TQuarnellForm(owner),
      DistributionPrioritiesTree(ui::Named(new TVirtualStringTree(this), "DistributionPrioritiesTree")),
      MoveUpBtn(arrowButton(this, "MoveUpBtn", QStyle::SP_ArrowUp)),
      MoveDownBtn(arrowButton(this, "MoveDownBtn", QStyle::SP_ArrowDown)),
      SaveButton(ui::Button(this, "SaveButton", QStringLiteral("Save"), ui::TButtonKind::Default,
                            [this] { SaveButtonClick(); })),
      CancelButton(ui::Button(this, "CancelButton", QStringLiteral("Cancel"), ui::TButtonKind::Cancel)),
      PleaseSelect(new TMessageString(QStringLiteral("PleaseSelect"),
                                      QStringLiteral("Please select a location to move."), this))
{
  SetName(QStringLiteral("AcqDistributionPrioritiesForm"));
  SetCaption(QStringLiteral("Distribution Priorities"));
  TVirtualStringTree *tree = DistributionPrioritiesTree;
  tree->Header().AddColumn(QStringLiteral("Locations"), 250);
  tree->SetGridLines(true);
  tree->SetFullRowSelect(true);
  tree->SetDragAutomatic(true);
  tree->OnInitNode = [this, tree](PVirtualNode, PVirtualNode node) {
    if (const TDistPrioritiesRecord *record = Manager->GetItem(int(node->Index())))
      tree->SetNodeData(node, record);
  };
  tree->OnGetText = [tree](PVirtualNode node, TColumnIndex, QString &text) {
    if (const auto *record = tree->GetNodeData<const TDistPrioritiesRecord *>(node))
      text = (*record)->Name;
  };
  tree->OnEndDrag = [tree](TVirtualStringTree *target, PVirtualNode targetNode) {
    const PVirtualNode dragged = tree->GetFirstSelected();
    if (target != tree || !targetNode || !dragged || dragged == targetNode)
      return;
    tree->MoveTo(dragged, targetNode, tree->GetNextSibling(targetNode) ? amInsertBefore : amInsertAfter);
  };
  MoveUpBtn->SetOnClick([this] { Move(true); });
  MoveDownBtn->SetOnClick([this] { Move(false); });

  auto *moves = new QVBoxLayout;
  moves->addStretch();
  moves->addWidget(MoveUpBtn);
  moves->addWidget(MoveDownBtn);
  moves->addStretch();
  auto *list = new QHBoxLayout;
  list->addWidget(tree, 1);
  list->addLayout(moves);
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(list, 1);
  layout->addLayout(ui::ButtonRow({SaveButton, CancelButton}));
}

TAcqDistributionPrioritiesForm::~TAcqDistributionPrioritiesForm()
{
  // The tree asks for its records while it is taken down.
  DistributionPrioritiesTree->Clear();
}

void TAcqDistributionPrioritiesForm::SyncWithDb()
{
  // What the save writes: every location's priority, as read.
  FRowsRead->SetSelects(
      {{QStringLiteral("WYN_LOCATION"),
        QStringLiteral("select LOCATION_ID, DISTRIBUTION_PRIORITY from WYN.WYN_LOCATION")}});
  FRowsRead->Read(GetSession());
  Manager = std::make_unique<TDistPrioritiesManager>(GetSession());
  Manager->Load();
  TVirtualStringTree *tree = DistributionPrioritiesTree;
  tree->Clear();
  tree->SetRootNodeCount(unsigned(Manager->Count()));
  // Every node takes its record now, while its index is still the record's.
  for (PVirtualNode node = tree->GetFirst(); node; node = tree->GetNextSibling(node))
    tree->EnsureInitialized(node);
}

void TAcqDistributionPrioritiesForm::Move(bool up)
{
  TVirtualStringTree *tree = DistributionPrioritiesTree;
  const PVirtualNode node = tree->GetFirstSelected();
  if (!node) {
    TStringTranslator::ShowDialogMessage(this, PleaseSelect, mtError, mbOK, 0);
    return;
  }
  if (up)
    tree->MoveTo(node, tree->GetPreviousSibling(node), amInsertBefore);
  else
    tree->MoveTo(node, tree->GetNextSibling(node), amInsertAfter);
}

void TAcqDistributionPrioritiesForm::SaveButtonClick()
{
  TVirtualStringTree *tree = DistributionPrioritiesTree;
  int position = 0;
  for (PVirtualNode node = tree->GetFirst(); node; node = tree->GetNextSibling(node))
    if (const auto *record = tree->GetNodeData<const TDistPrioritiesRecord *>(node))
      Manager->SetPriority((*record)->LocationId, ++position);
  const bool saved = RunSave(
      [this](TSaveScope &scope) {
        FRowsRead->Write(scope, [this] {
          Manager->ClearPriorities();
          Manager->Save();
        });
      },
      {.Other = DbNotUpdatedText()}, true);
  if (saved)
    SetModalResult(mrOk);
}
