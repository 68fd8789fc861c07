#include "circulation/RequestLocationRouting.h"

#include "core/DialogTexts.h"
#include "platform/ui/Components.h"
#include "platform/ui/DialogChrome.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/VirtualTree.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

TRequestLocationRoutingForm::TRequestLocationRoutingForm(QWidget *owner)
    : TQuarnellForm(owner),
      TrappingOptionLabel(ui::Named(new QLabel(QStringLiteral("Global Request Trapping Option:"), this),
                                    "TrappingOptionLabel")),
      TrappingOptionComboBox(ui::Named(new QComboBox(this), "TrappingOptionComboBox")),
      GlobalGroupBox(ui::Named(new QGroupBox(this), "GlobalGroupBox")),
      LocationsLabel(ui::Named(new QLabel(QStringLiteral("Locations:"), GlobalGroupBox), "LocationsLabel")),
      LocationTree(ui::Named(new TVirtualStringTree(GlobalGroupBox), "LocationTree")),
      LocationUpBtn(ui::Named(new TButton(QStringLiteral("Up"), GlobalGroupBox), "LocationUpBtn")),
      LocationDownBtn(ui::Named(new TButton(QStringLiteral("Down"), GlobalGroupBox), "LocationDownBtn")),
      SaveBtn(ui::Button(this, "SaveBtn", QStringLiteral("Save"), ui::TButtonKind::Default,
                         [this] { SaveBtnClick(); })),
      CancelBtn(ui::Button(this, "CancelBtn", QStringLiteral("Cancel"), ui::TButtonKind::Cancel)),
      FPlaceholder(-1, QStringLiteral("No Locations Defined!"), -1, 0)
{
  SetName(QStringLiteral("RequestLocationRoutingForm"));
  SetCaption(QStringLiteral("Location Routing"));
  TrappingOptionComboBox->addItems({QStringLiteral("Global"), QStringLiteral("Institution")});
  LocationTree->Header().AddColumn(QStringLiteral("Location"), 300);
  LocationTree->SetFullRowSelect(true);
  LocationTree->OnGetText = [this](PVirtualNode node, TColumnIndex, QString &text) {
    if (node->Index() < FRows.size())
      text = FRows[node->Index()]->Name;
  };
  LocationTree->OnChange = [this](PVirtualNode) { UpdateButtons(); };
  LocationTree->OnFocusChanged = [this](PVirtualNode, TColumnIndex) { UpdateButtons(); };
  LocationTree->OnClick = [this] { UpdateButtons(); };
  ui::OnKeys(LocationTree, {Qt::CTRL | Qt::Key_Up, Qt::CTRL | Qt::Key_Down}, [this](QKeyEvent *key) {
    if (key->key() == Qt::Key_Up && LocationUpBtn->isEnabled()) {
      LocationUpBtnClick();
      return true;
    }
    if (key->key() == Qt::Key_Down && LocationDownBtn->isEnabled()) {
      LocationDownBtnClick();
      return true;
    }
    return false;
  });
  LocationUpBtn->SetOnClick([this] { LocationUpBtnClick(); });
  LocationDownBtn->SetOnClick([this] { LocationDownBtnClick(); });
  ui::OnEvent(TrappingOptionComboBox, &QComboBox::currentIndexChanged, this,
              [this] { TrappingOptionComboBoxChange(); });

  auto *moves = new QVBoxLayout;
  moves->addStretch(1);
  moves->addWidget(LocationUpBtn);
  moves->addWidget(LocationDownBtn);
  moves->addStretch(1);
  auto *tree = new QHBoxLayout;
  tree->addWidget(LocationTree, 1);
  tree->addLayout(moves);
  auto *group = new QVBoxLayout(GlobalGroupBox);
  group->addWidget(LocationsLabel);
  group->addLayout(tree, 1);
  auto *option = new QHBoxLayout;
  option->addWidget(TrappingOptionLabel);
  option->addWidget(TrappingOptionComboBox, 1);
  auto *buttons = ui::ButtonRow({SaveBtn, CancelBtn});
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(option);
  layout->addWidget(GlobalGroupBox, 1);
  layout->addLayout(buttons);
  resize(420, 420);
  FRowsRead->SetSelects(
      {{QStringLiteral("INSTITUTION_LOCATION"), QStringLiteral("select * from INSTITUTION_LOCATION")},
       {QStringLiteral("LOCATION"),
        QStringLiteral("select LOCATION_ID, INSTITUTION_ID, NAME, LOCATION_ORDER from LOCATION")}});
}

void TRequestLocationRoutingForm::SyncWithDb()
{
  FRowsRead->Read(GetSession());
  // Read again (another workstation changed an order since): the lists shown so far, as stored.
  LocationTree->Clear();
  FRows.clear();
  if (FGlobal.Count() > 0)
    FGlobal.LoadAll();
  if (FInstitution.Count() > 0)
    FInstitution.LoadInstitutionLocations();
  FShown = TShown(TrappingOptionComboBox->currentIndex());
  showList(FShown);
}

void TRequestLocationRoutingForm::takeTreeOrder()
{
  TInstitutionLocationManager &list = listOf(FShown);
  if (list.Count() == 0)
    return;
  // Rows before this one already hold their entries; an entry still in its row only takes the
  // row as its order, so thousands of unmoved rows do not each search and shift the list.
  for (size_t row = 0; row < FRows.size(); ++row) {
    TInstitutionLocation *entry = FRows[row];
    if (entry == &FPlaceholder)
      continue;
    if (list.GetItem(int(row)) == entry)
      entry->Order = int(row);
    else
      list.MoveItem(entry, int(row));
  }
}

void TRequestLocationRoutingForm::showList(TShown shown)
{
  FShown = shown;
  TInstitutionLocationManager &list = listOf(shown);
  LocationTree->Clear();
  FRows.clear();
  if (list.Count() == 0) {
    if (shown == shGlobal)
      list.LoadAll();
    else
      list.LoadInstitutionLocations();
  }
  for (int i = 0; i < list.Count(); ++i)
    FRows.push_back(list.GetItem(i));
  const bool empty = FRows.empty();
  if (empty)
    FRows.push_back(&FPlaceholder);
  LocationTree->SetRootNodeCount(unsigned(FRows.size()));
  if (!empty)
    selectRow(0);
  UpdateButtons();
}

void TRequestLocationRoutingForm::TrappingOptionComboBoxChange()
{
  takeTreeOrder();
  showList(TShown(TrappingOptionComboBox->currentIndex()));
}

int TRequestLocationRoutingForm::selectedRow() const
{
  PVirtualNode node = LocationTree->GetFirstSelected();
  if (!node || FRows.empty() || FRows.front() == &FPlaceholder)
    return -1;
  return int(node->Index());
}

void TRequestLocationRoutingForm::selectRow(int row)
{
  PVirtualNode node = LocationTree->GetFirst();
  for (int i = 0; node && i < row; ++i)
    node = LocationTree->GetNextSibling(node);
  if (!node)
    return;
  LocationTree->ClearSelection();
  LocationTree->SetSelected(node, true);
  LocationTree->SetFocusedNode(node);
  LocationTree->ScrollIntoView(node, false);
}

void TRequestLocationRoutingForm::UpdateButtons()
{
  const int row = selectedRow();
  LocationUpBtn->setEnabled(row > 0);
  LocationDownBtn->setEnabled(row >= 0 && row + 1 < int(FRows.size()));
}

void TRequestLocationRoutingForm::moveSelected(int offset)
{
  const int row = selectedRow();
  const int target = row + offset;
  if (row < 0 || target < 0 || target >= int(FRows.size()))
    return;
  std::swap(FRows[size_t(row)], FRows[size_t(target)]);
  LocationTree->viewport()->update();
  selectRow(target);
  UpdateButtons();
}

void TRequestLocationRoutingForm::LocationUpBtnClick()
{
  moveSelected(-1);
}

void TRequestLocationRoutingForm::LocationDownBtnClick()
{
  moveSelected(1);
}

void TRequestLocationRoutingForm::SaveBtnClick()
{
  setEnabled(false);
  takeTreeOrder();
  // Both orders are one unit: a failure leaves neither written. A list never shown has no entries
  // and writes nothing.
  const bool saved = RunSave(
      [this](TSaveScope &scope) {
        FRowsRead->Write(scope, [this] {
          FGlobal.WriteInstitutionOrder(*Query);
          FInstitution.WriteLocationOrder(*Query);
        });
      },
      {.Other = QStringLiteral("The database was not updated")});
  setEnabled(true);
  if (saved)
    SetModalResult(mrOk);
}
