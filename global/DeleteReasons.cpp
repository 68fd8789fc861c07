#include "global/DeleteReasons.h"

#include "foundation/GeneralModule.h"
#include "foundation/Translator.h"
#include "core/DialogTexts.h"
#include "platform/rtl/Beep.h"
#include "platform/ui/Components.h"
#include "platform/ui/VirtualTree.h"

#include <QHBoxLayout>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

constexpr int codeLength = 35;
constexpr int descriptionLength = 100;

struct TPage {
  const char *caption;
  const char *tree;
};

const std::array<TPage, DeleteReasonTypeCount> pages{{
    {"Purchase Orders", "DeleteReasonPOTree"},
    {"Invoices", "DeleteReasonInvoiceTree"},
    {"Payments", "DeleteReasonPaymentTree"},
    {"Claims", "DeleteReasonClaimsTree"},
    {"Bibliographic Records", "DeleteReasonBibTree"},
    {"Item Records", "DeleteReasonItemTree"},
    {"Profiles", "DeleteReasonProfileTree"},
    {"Circulars", "DeleteReasonCircularTree"},
}};

TButton *newButton(QWidget *parent, const char *name, const char *caption)
{
  auto *button = new TButton(QString::fromLatin1(caption), parent);
  button->setObjectName(QString::fromLatin1(name));
  return button;
}

TMessageString *newMessage(QObject *owner, const char *name, const char *caption)
{
  return new TMessageString(QString::fromLatin1(name), QString::fromLatin1(caption), owner);
}

IDeleteReasonRecordPtr reasonOf(TVirtualStringTree *tree, PVirtualNode node)
{
  tree->EnsureInitialized(node);
  const IDeleteReasonRecordPtr *reason = tree->GetNodeData<IDeleteReasonRecordPtr>(node);
  return reason ? *reason : nullptr;
}

PVirtualNode nthNode(TVirtualStringTree *tree, int index)
{
  PVirtualNode node = tree->GetFirst();
  while (node && index-- > 0)
    node = tree->GetNextSibling(node);
  return node;
}

} // namespace

TDeleteReasonsForm::TDeleteReasonsForm(QWidget *owner)
    : TQuarnellForm(owner), DeleteReasonPageControl(new QTabWidget(this)),
      AddButton(newButton(this, "AddButton", "Add")), DeleteButton(newButton(this, "DeleteButton", "Delete")),
      SaveButton(newButton(this, "SaveButton", "Save")),
      CancelButton(newButton(this, "CancelButton", "Cancel")),
      CodeLength(newMessage(this, "CodeLength",
                            "Code exceeded maximum length and has been truncated to 35 characters.")),
      DescriptionLength(
          newMessage(this, "DescriptionLength",
                     "Description exceeds maximum length and has been truncated to 100 characters.")),
      BlankCode(newMessage(this, "BlankCode", "Reason code cannot be blank. Please correct.")),
      BlankDescription(
          newMessage(this, "BlankDescription", "Reason description cannot be blank. Please correct."))
{
  SetName(QStringLiteral("DeleteReasonsForm"));
  SetCaption(QStringLiteral("Reason for Deletion"));
  SetHelpContext(1848);
  DeleteReasonPageControl->setObjectName(QStringLiteral("DeleteReasonPageControl"));
  for (int reasonType = 0; reasonType < DeleteReasonTypeCount; ++reasonType) {
    auto *tree = new TVirtualStringTree(DeleteReasonPageControl);
    FTrees[size_t(reasonType)] = tree;
    tree->setObjectName(QString::fromLatin1(pages[size_t(reasonType)].tree));
    ui::SetHelpContext(tree, 1851);
    tree->Header().AddColumn(QStringLiteral("Code"), 150);
    tree->Header().AddColumn(QStringLiteral("Description"), 350);
    tree->SetEditable(true);
    tree->SetFullRowSelect(true);
    tree->SetMultiSelect(false);
    tree->OnInitNode = [this, tree, reasonType](PVirtualNode, PVirtualNode node) {
      tree->SetNodeData(node, Manager->GetReason(int(node->Index()), reasonType));
    };
    tree->OnGetText = [tree](PVirtualNode node, TColumnIndex column, QString &text) {
      if (const IDeleteReasonRecordPtr reason = reasonOf(tree, node))
        text = column == 0 ? reason->GetCode() : column == 1 ? reason->GetDescription() : QString();
    };
    tree->OnNewText = [this, tree](PVirtualNode node, TColumnIndex column, const QString &text) {
      DeleteReasonTreeNewText(tree, node, column, text);
    };
    tree->OnClick = [this, tree] { DeleteReasonTreeClick(tree); };
    DeleteReasonPageControl->addTab(tree, QString::fromLatin1(pages[size_t(reasonType)].caption));
  }
  DeleteButton->setEnabled(false);
  AddButton->SetOnClick([this] { AddButtonClick(); });
  DeleteButton->SetOnClick([this] { DeleteButtonClick(); });
  SaveButton->SetOnClick([this] { SaveButtonClick(); });
  CancelButton->SetModalResult(mrCancel);
  CancelButton->SetCancel(true);
  ui::OnEvent(DeleteReasonPageControl, &QTabWidget::currentChanged, this,
              [this] { DeleteReasonPageControlChange(); });

  auto *buttons = new QHBoxLayout;
  for (TButton *button : {AddButton, DeleteButton})
    buttons->addWidget(button);
  buttons->addStretch();
  for (TButton *button : {SaveButton, CancelButton})
    buttons->addWidget(button);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(DeleteReasonPageControl);
  layout->addLayout(buttons);
}

TDeleteReasonsForm::~TDeleteReasonsForm() = default;

void TDeleteReasonsForm::SyncWithDb()
{
  Manager = std::make_shared<TDeleteReasonManager>(GetSession());
  Manager->Load();
  FFilled.fill(false);
  FillPage(ActiveType());
}

int TDeleteReasonsForm::ActiveType() const
{
  return DeleteReasonPageControl->currentIndex();
}

void TDeleteReasonsForm::FillPage(int reasonType)
{
  if (reasonType < 0 || reasonType >= DeleteReasonTypeCount || !Manager)
    return;
  TVirtualStringTree *tree = Tree(reasonType);
  tree->Clear();
  tree->SetRootNodeCount(unsigned(Manager->Count(reasonType)));
  FFilled[size_t(reasonType)] = true;
}

void TDeleteReasonsForm::DeleteReasonPageControlChange()
{
  FillPage(ActiveType());
}

void TDeleteReasonsForm::DeleteReasonTreeClick(TVirtualStringTree *tree)
{
  DeleteButton->setEnabled(tree->GetFirstSelected() != nullptr);
}

void TDeleteReasonsForm::DeleteReasonTreeNewText(TVirtualStringTree *tree, PVirtualNode node,
                                                 TColumnIndex column, QString text)
{
  const IDeleteReasonRecordPtr reason = reasonOf(tree, node);
  if (!reason || column < 0 || column > 1)
    return;
  text = text.trimmed();
  const int limit = column == 0 ? codeLength : descriptionLength;
  if (text.length() > limit) {
    TStringTranslator::ShowFormMessage(this, column == 0 ? CodeLength : DescriptionLength, mtWarning, mbOK,
                                       0);
    tree->ClearSelection();
    tree->SetSelected(node, true);
    text = text.left(limit);
  }
  if (column == 0)
    reason->SetCode(text);
  else
    reason->SetDescription(text);
}

void TDeleteReasonsForm::AddButtonClick()
{
  const int reasonType = ActiveType();
  TVirtualStringTree *tree = Tree(reasonType);
  if (tree->IsEditing())
    tree->EndEditNode();
  Manager->AddNew(reasonType);
  tree->SetRootNodeCount(tree->RootNodeCount() + 1);
  PVirtualNode last = nthNode(tree, int(tree->RootNodeCount()) - 1);
  tree->ClearSelection();
  tree->SetSelected(last, true);
  tree->SetFocusedNode(last);
  tree->EditNode(last, 0);
}

void TDeleteReasonsForm::DeleteButtonClick()
{
  const int reasonType = ActiveType();
  TVirtualStringTree *tree = Tree(reasonType);
  if (tree->IsEditing())
    tree->EndEditNode();
  const IDeleteReasonRecordPtr reason = reasonOf(tree, tree->GetFirstSelected());
  if (!reason)
    return;
  RunSave([&](TSaveScope &scope) { Manager->Delete(reason, scope); },
          {.InUse = GeneralMessage(&TGeneralDataModule::RecordCannotBeDeletedMessage),
           .Other = GeneralMessage(&TGeneralDataModule::DbNotUpdatedMessage)});
  FillPage(reasonType);
}

void TDeleteReasonsForm::SelectRow(int reasonType, int index)
{
  DeleteReasonPageControl->setCurrentIndex(reasonType);
  TVirtualStringTree *tree = Tree(reasonType);
  PVirtualNode node = nthNode(tree, index);
  if (!node)
    return;
  tree->ClearSelection();
  tree->SetSelected(node, true);
  tree->SetFocusedNode(node);
  tree->ScrollIntoView(node, true);
}

bool TDeleteReasonsForm::CheckReasons()
{
  for (int reasonType = 0; reasonType < DeleteReasonTypeCount; ++reasonType) {
    if (!FFilled[size_t(reasonType)])
      continue;
    for (int index = 0; index < Manager->Count(reasonType); ++index) {
      const IDeleteReasonRecordPtr reason = Manager->GetReason(index, reasonType);
      TMessageString *message = nullptr;
      if (reason->GetCode().trimmed().isEmpty())
        message = BlankCode;
      else if (reason->GetDescription().trimmed().isEmpty())
        message = BlankDescription;
      if (!message)
        continue;
      Beep();
      TStringTranslator::ShowFormMessage(this, message, mtWarning, mbOK, 0);
      SelectRow(reasonType, index);
      return false;
    }
  }
  return true;
}

void TDeleteReasonsForm::SaveButtonClick()
{
  TVirtualStringTree *tree = Tree(ActiveType());
  if (tree->IsEditing())
    tree->EndEditNode();
  if (!CheckReasons())
    return;
  if (RunSave([this](TSaveScope &) { Manager->Save(); },
              {.Duplicate = GeneralMessage(&TGeneralDataModule::DuplicateEntriesMessage),
               .Other = GeneralMessage(&TGeneralDataModule::DbNotUpdatedMessage)},
              true))
    SetModalResult(mrOk);
}
