#include "global/PostalCodeForm.h"

#include "platform/ui/Forms.h"
#include "platform/ui/VirtualTree.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>
#include <array>

namespace {

const std::array<const char *, 5> orderColumns{"CODE", "CITY", "STATE", "COUNTY", "COUNTRY"};

QString cellText(const IPostalCode &postalCode, TColumnIndex column)
{
  switch (column) {
  case 0:
    return postalCode.GetCode();
  case 1:
    return postalCode.GetCity();
  case 2:
    return postalCode.GetState();
  case 3:
    return postalCode.GetCounty();
  case 4:
    return postalCode.GetCountry();
  default:
    return QString();
  }
}

void storeCell(IPostalCode &postalCode, TColumnIndex column, const QString &text)
{
  switch (column) {
  case 0:
    postalCode.SetCode(text);
    break;
  case 1:
    postalCode.SetCity(text);
    break;
  case 2:
    postalCode.SetState(text);
    break;
  case 3:
    postalCode.SetCounty(text);
    break;
  case 4:
    postalCode.SetCountry(text);
    break;
  default:
    break;
  }
}

} // namespace

TPostalCodeForm::TPostalCodeForm(QWidget *owner)
    : TQuarnellForm(owner), PostalCodeTree(ui::Named(new TVirtualStringTree(this), "PostalCodeTree", 1801)),
      SaveButton(ui::Named(new TButton(QStringLiteral("Save"), this), "SaveButton", 2)),
      AddButton(ui::Named(new TButton(QStringLiteral("Add"), this), "AddButton", 1602)),
      DeleteButton(ui::Named(new TButton(QStringLiteral("Delete"), this), "DeleteButton", 241))
{
  SetName(QStringLiteral("PostalCodeForm"));
  SetCaption(QStringLiteral("Postal Codes"));
  SetHelpContext(1800);
  TVTHeader &header = PostalCodeTree->Header();
  header.AddColumn(QStringLiteral("Code"), 75);
  header.AddColumn(QStringLiteral("City"), 125);
  header.AddColumn(QStringLiteral("State"), 125);
  header.AddColumn(QStringLiteral("County"), 125);
  header.AddColumn(QStringLiteral("Country"), 131);
  header.SetAutoResize(true);
  PostalCodeTree->SetEditable(true);
  PostalCodeTree->SetFullRowSelect(true);
  PostalCodeTree->SetMultiSelect(true);
  PostalCodeTree->OnGetText = [this](PVirtualNode node, TColumnIndex column, QString &text) {
    if (const IPostalCodePtr postalCode = PostalCode(int(node->Index())))
      text = cellText(*postalCode, column);
  };
  PostalCodeTree->OnNewText = [this](PVirtualNode node, TColumnIndex column, const QString &text) {
    // An edit ended without a new text changes nothing: an added row left as it was is not saved.
    if (const IPostalCodePtr postalCode = PostalCode(int(node->Index()))) {
      storeCell(*postalCode, column, text);
      MarkChanged(postalCode);
    }
  };
  PostalCodeTree->OnExit = [this] {
    if (PostalCodeTree->IsEditing())
      PostalCodeTree->EndEditNode();
  };
  PostalCodeTree->OnHeaderClick = [this](TColumnIndex column, Qt::MouseButton, Qt::KeyboardModifiers) {
    SortBy(column);
  };
  PostalCodeTree->OnChange = [this](PVirtualNode) { DeleteActionUpdate(); };
  SaveButton->SetOnClick([this] { SaveActionExecute(); });
  AddButton->SetOnClick([this] { AddPostalCode(); });
  DeleteButton->SetOnClick([this] { DeleteSelected(); });
  DeleteButton->setEnabled(false);

  auto *buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(SaveButton);
  buttons->addWidget(AddButton);
  buttons->addWidget(DeleteButton);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(PostalCodeTree, 1);
  layout->addLayout(buttons);
  resize(640, 420);
}

void TPostalCodeForm::SyncWithDb()
{
  FDescending = false;
  FSortColumn = 0;
  FChanged.clear();
  showPostalCodes(TPostalCodeManager::GetPostalCodes(QStringLiteral("CODE"), false));
}

IPostalCodePtr TPostalCodeForm::PostalCode(int row) const
{
  return row >= 0 && row < Count() ? FPostalCodes[size_t(row)] : nullptr;
}

void TPostalCodeForm::showPostalCodes(std::vector<IPostalCodePtr> postalCodes)
{
  PostalCodeTree->Clear();
  FPostalCodes = std::move(postalCodes);
  PostalCodeTree->SetRootNodeCount(unsigned(FPostalCodes.size()));
  DeleteActionUpdate();
}

void TPostalCodeForm::SortBy(int column)
{
  if (column < 0 || column >= int(orderColumns.size()))
    return;
  if (PostalCodeTree->IsEditing())
    PostalCodeTree->EndEditNode();
  const bool descending = column == FSortColumn ? !FDescending : false;
  std::vector<IPostalCodePtr> postalCodes =
      TPostalCodeManager::GetPostalCodes(QString::fromLatin1(orderColumns[size_t(column)]), descending);
  FDescending = descending;
  FSortColumn = column;
  // The edits Save is still to write are what the rows show; added ones not yet saved stay last.
  for (const IPostalCodePtr &changed : FChanged) {
    const auto read = std::find_if(postalCodes.begin(), postalCodes.end(),
                                   [&](const IPostalCodePtr &p) { return p->GetId() == changed->GetId(); });
    if (read != postalCodes.end())
      *read = changed;
    else
      postalCodes.push_back(changed);
  }
  showPostalCodes(std::move(postalCodes));
}

void TPostalCodeForm::AddPostalCode()
{
  if (PostalCodeTree->IsEditing())
    PostalCodeTree->EndEditNode();
  FPostalCodes.push_back(TPostalCodeManager::CreatePostalCode(
      TPostalCodeManager::NewPostalCodeId(), QString(), QString(), QString(), QString(), QString()));
  PostalCodeTree->SetRootNodeCount(unsigned(FPostalCodes.size()));
  PVirtualNode last = PostalCodeTree->GetFirst();
  for (int i = 1; i < Count(); ++i)
    last = PostalCodeTree->GetNextSibling(last);
  PostalCodeTree->ClearSelection();
  PostalCodeTree->SetSelected(last, true);
  PostalCodeTree->SetFocusedNode(last);
  PostalCodeTree->ScrollIntoView(last, true);
  PostalCodeTree->EditNode(last, 0);
}

void TPostalCodeForm::MarkChanged(const IPostalCodePtr &postalCode)
{
  if (postalCode && std::find(FChanged.begin(), FChanged.end(), postalCode) == FChanged.end())
    FChanged.push_back(postalCode);
}

void TPostalCodeForm::DeleteActionUpdate()
{
  DeleteButton->setEnabled(PostalCodeTree->SelectedCount() > 0);
}

void TPostalCodeForm::DeleteSelected()
{
  if (PostalCodeTree->IsEditing())
    PostalCodeTree->CancelEditNode();
  std::vector<IPostalCodePtr> deleted;
  for (PVirtualNode node = PostalCodeTree->GetFirstSelected(); node;
       node = PostalCodeTree->GetNextSelected(node))
    if (const IPostalCodePtr postalCode = PostalCode(int(node->Index())))
      deleted.push_back(postalCode);
  if (deleted.empty())
    return;
  const std::vector<IPostalCodePtr> rowsBefore = FPostalCodes;
  const std::vector<IPostalCodePtr> changedBefore = FChanged;
  const auto isDeleted = [&](const IPostalCodePtr &p) {
    return std::find(deleted.begin(), deleted.end(), p) != deleted.end();
  };
  // The rows and the list lose the same places, so every row left shows its own postal code.
  std::erase_if(FPostalCodes, isDeleted);
  std::erase_if(FChanged, isDeleted);
  PostalCodeTree->DeleteSelectedNodes();
  DeleteActionUpdate();
  if (!TPostalCodeManager::DeletePostalCodes(deleted)) {
    // Nothing was deleted: the rows come back as they were.
    FChanged = changedBefore;
    showPostalCodes(rowsBefore);
  }
}

void TPostalCodeForm::SaveActionExecute()
{
  if (PostalCodeTree->IsEditing())
    PostalCodeTree->EndEditNode();
  if (TPostalCodeManager::SavePostalCodes(FChanged)) {
    FChanged.clear();
    SetModalResult(mrCancel);
  } else {
    SetModalResult(mrNone);
  }
}
