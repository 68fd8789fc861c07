#include "circulation/CircBlockCodesDlg.h"

#include "core/DialogTexts.h"
#include "foundation/Translator.h"
#include "platform/rtl/Beep.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Components.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/VirtualTree.h"
#include "core/MainDataModule.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr TColumnIndex displayColumn = 0;
constexpr TColumnIndex codeColumn = 1;
constexpr TColumnIndex descriptionColumn = 2;
// Numeric codes up to this one belong to the library system.
constexpr int systemDefinedMax = 55;

template <class T> T *named(T *object, const char *name)
{
  object->setObjectName(QString::fromLatin1(name));
  return object;
}

} // namespace

TCircBlockCodesDlg::TCircBlockCodesDlg(QWidget *owner)
    : TQuarnellForm(owner), BlockCodeTree(named(new TVirtualStringTree(this), "BlockCodeTree")),
      AddBtn(named(new TButton(QStringLiteral("Add"), this), "AddBtn")),
      RemoveBtn(named(new TButton(QStringLiteral("Remove"), this), "RemoveBtn")),
      SaveBtn(named(new TButton(QStringLiteral("Save"), this), "SaveBtn")),
      CancelBtn(named(new TButton(QStringLiteral("Cancel"), this), "CancelBtn")),
      StatusBar(named(new TStatusBar(this), "StatusBar")),
      SystemDefinedBlockCode(new TMessageString(
          QStringLiteral("SystemDefinedBlockCode"),
          QStringLiteral(
              "Numeric block codes must be larger than the system defined max of 55, please correct."),
          this)),
      InvalidEntriesMessage(
          new TMessageString(QStringLiteral("InvalidEntriesMessage"),
                             QStringLiteral("Invalid Entry: You must enter a code and description."), this)),
      BlockCodeTooLong(new TMessageString(
          QStringLiteral("BlockCodeTooLong"),
          QStringLiteral("Block codes have at most two characters, please correct."), this))
{
  SetName(QStringLiteral("CircBlockCodesDlg"));
  SetCaption(QStringLiteral("Block Codes"));
  SetUseSavepoints(true);
  SaveBtn->SetDefault(true);
  SaveBtn->setToolTip(QStringLiteral("Updates The Database"));
  CancelBtn->SetModalResult(mrCancel);
  CancelBtn->SetCancel(true);
  AddBtn->SetOnClick([this] { AddBtnClick(); });
  RemoveBtn->SetOnClick([this] { RemoveBtnClick(); });
  SaveBtn->SetOnClick([this] { SaveBtnClick(); });

  TVTHeader &header = BlockCodeTree->Header();
  header.AddColumn(QStringLiteral("Use in editor"), 80);
  header.AddColumn(QStringLiteral("Block Code"), 80);
  header.AddColumn(QStringLiteral("Block Description"), 300);
  header.SetMainColumn(displayColumn);
  BlockCodeTree->SetEditable(true);
  BlockCodeTree->SetMultiSelect(true);
  BlockCodeTree->SetFullRowSelect(true);

  BlockCodeTree->OnInitNode = [this](PVirtualNode parent, PVirtualNode node) {
    const IBlockCodeRecordPtr row = parent || !FManager ? nullptr : FManager->GetRecord(int(node->Index()));
    if (!row)
      return;
    BlockCodeTree->SetCheckType(node, ctCheckBox);
    BlockCodeTree->SetCheckState(node, row->GetDisplay() ? csCheckedNormal : csUncheckedNormal);
  };
  BlockCodeTree->OnGetText = [this](PVirtualNode node, TColumnIndex column, QString &text) {
    const IBlockCodeRecordPtr row = FManager ? FManager->GetRecord(int(node->Index())) : nullptr;
    if (!row)
      return;
    if (column == codeColumn)
      text = row->GetBlockCode();
    else if (column == descriptionColumn)
      text = row->GetDescription();
    else
      text.clear();
  };
  BlockCodeTree->OnBeforeCellPaint = [this](QPainter &painter, PVirtualNode node, TColumnIndex column,
                                            const QRect &cellRect) {
    if (column == codeColumn && FManager && !FManager->IsUserDefined(int(node->Index())))
      painter.fillRect(cellRect, Qt::red);
  };
  BlockCodeTree->OnEditing = [this](PVirtualNode node, TColumnIndex column, bool &allowed) {
    allowed = column == descriptionColumn ||
              (column == codeColumn && FManager && FManager->IsUserDefined(int(node->Index())));
  };
  BlockCodeTree->OnNewText = [this](PVirtualNode node, TColumnIndex column, const QString &text) {
    if (column == codeColumn)
      newCode(int(node->Index()), text);
    else if (column == descriptionColumn)
      if (const IBlockCodeRecordPtr row = FManager->GetRecord(int(node->Index())))
        row->SetDescription(text);
  };
  BlockCodeTree->OnChecked = [this](PVirtualNode node) {
    if (const IBlockCodeRecordPtr row = FManager->GetRecord(int(node->Index())))
      row->SetDisplay(BlockCodeTree->CheckState(node) == csCheckedNormal);
  };
  BlockCodeTree->OnExit = [this] {
    if (BlockCodeTree->IsEditing())
      BlockCodeTree->EndEditNode();
  };

  auto *buttons = new QHBoxLayout;
  buttons->addWidget(AddBtn);
  buttons->addWidget(RemoveBtn);
  buttons->addStretch(1);
  buttons->addWidget(SaveBtn);
  buttons->addWidget(CancelBtn);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(BlockCodeTree, 1);
  layout->addLayout(buttons);
  layout->addWidget(StatusBar);
  resize(520, 400);
}

TCircBlockCodesDlg::~TCircBlockCodesDlg()
{
  // The tree asks for rows while it is taken down.
  BlockCodeTree->Clear();
}

void TCircBlockCodesDlg::SyncWithDb()
{
  if (!Context().NodeText.isEmpty())
    SetCaption(Context().NodeText);
  FManager = std::make_shared<TBlockCodeDefinitionManager>(GetSession(), MainDM->UserId);
  FManager->Load();
  fillTree();
}

void TCircBlockCodesDlg::fillTree()
{
  BlockCodeTree->Clear();
  BlockCodeTree->SetRootNodeCount(unsigned(FManager->Count()));
}

void TCircBlockCodesDlg::newCode(int index, const QString &text)
{
  const IBlockCodeRecordPtr row = FManager->GetRecord(index);
  if (!row)
    return;
  int number = 0;
  if (TryStrToInt(text, number)) {
    if (number <= systemDefinedMax) {
      MessageDlg(TStringTranslator::TranslateFormMessage(this, SystemDefinedBlockCode), mtError, mbOK, 0);
      return;
    }
    // Cut to two characters, a larger number would become another code (100 would be 10, one of
    // the system's).
    if (text.length() > TBlockCodeRecord::MaxCodeLength) {
      MessageDlg(TStringTranslator::TranslateFormMessage(this, BlockCodeTooLong), mtError, mbOK, 0);
      return;
    }
  }
  row->SetBlockCode(text);
}

void TCircBlockCodesDlg::focusRow(int index, TColumnIndex editColumn)
{
  PVirtualNode node = BlockCodeTree->GetFirst();
  for (int i = 0; node && i < index; ++i)
    node = BlockCodeTree->GetNextSibling(node);
  if (!node)
    return;
  BlockCodeTree->ClearSelection();
  BlockCodeTree->SetSelected(node, true);
  BlockCodeTree->SetFocusedNode(node);
  BlockCodeTree->ScrollIntoView(node, false);
  if (editColumn >= 0)
    BlockCodeTree->EditNode(node, editColumn);
}

void TCircBlockCodesDlg::AddBtnClick()
{
  if (BlockCodeTree->IsEditing())
    BlockCodeTree->EndEditNode();
  FManager->AddNew();
  BlockCodeTree->SetRootNodeCount(unsigned(FManager->Count()));
  focusRow(FManager->Count() - 1, codeColumn);
}

void TCircBlockCodesDlg::RemoveBtnClick()
{
  if (BlockCodeTree->IsEditing())
    BlockCodeTree->EndEditNode();
  std::vector<IBlockCodeRecordPtr> rows;
  for (PVirtualNode node = BlockCodeTree->GetFirstSelected(); node;
       node = BlockCodeTree->GetNextSelected(node))
    if (FManager->IsUserDefined(int(node->Index())))
      rows.push_back(FManager->GetRecord(int(node->Index())));
  for (const IBlockCodeRecordPtr &row : rows) {
    try {
      if (row->GetInDatabase())
        PendingWork();
      if (!FManager->Delete(row)) {
        // The manager undid the deletions not saved yet and brought their rows back.
        DiscardPendingWork();
        break;
      }
    } catch (const std::exception &error) {
      if (!IsConnectionLost(error))
        throw;
      HandleConnectionLost(Exception(DialogErrorText(error, {})));
      return;
    }
  }
  fillTree();
}

void TCircBlockCodesDlg::SaveBtnClick()
{
  if (BlockCodeTree->IsEditing())
    BlockCodeTree->EndEditNode();
  const int count = FManager->Count();
  for (int second = 1; second < count; ++second) {
    const IBlockCodeRecordPtr b = FManager->GetRecord(second);
    for (int first = 0; first < second; ++first) {
      const IBlockCodeRecordPtr a = FManager->GetRecord(first);
      if (a->GetBlockCode() == b->GetBlockCode() || a->GetDescription() == b->GetDescription()) {
        Beep();
        MessageDlg(GeneralModuleText("DuplicateEntriesMessage", "Duplicate entries are not allowed."),
                   mtError, mbOK, 0);
        focusRow(second);
        return;
      }
    }
  }
  for (int i = 0; i < count; ++i) {
    const IBlockCodeRecordPtr row = FManager->GetRecord(i);
    if (row->GetDescription().trimmed().isEmpty() || row->GetBlockCode().trimmed().isEmpty()) {
      Beep();
      MessageDlg(TStringTranslator::TranslateFormMessage(this, InvalidEntriesMessage), mtError, mbOK, 0);
      focusRow(i, codeColumn);
      return;
    }
  }
  if (!FManager->Save()) {
    // The failure was shown and undone; the rows deleted before come back.
    DiscardPendingWork();
    fillTree();
    return;
  }
  CommitPendingWork();
  SetModalResult(mrOk);
}
