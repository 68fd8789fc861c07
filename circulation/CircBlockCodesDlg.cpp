#include "circulation/CircBlockCodesDlg.h"

#include "core/DialogTexts.h"
#include "core/ListPane.h"
#include "core/MainDataModule.h"
#include "foundation/Translator.h"
#include "platform/rtl/Beep.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Components.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/VirtualTree.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

constexpr TColumnIndex codeColumn = 1;
// Numeric codes up to this one belong to the library system.
constexpr int systemDefinedMax = 55;
const QString codeField = QStringLiteral("BLOCK_CODE");
const QString descriptionField = QStringLiteral("DESCRIPTION");

} // namespace

TCircBlockCodesDlg::TCircBlockCodesDlg(QWidget *owner)
    : TQuarnellForm(owner), BlockCodes(new TListPane(*this)), BlockCodeTree(BlockCodes->Grid),
      AddBtn(ui::Named(new TButton(QStringLiteral("Add"), this), "AddBtn")),
      RemoveBtn(ui::Named(new TButton(QStringLiteral("Remove"), this), "RemoveBtn")),
      SaveBtn(ui::Named(new TButton(QStringLiteral("Save"), this), "SaveBtn")),
      CancelBtn(ui::Named(new TButton(QStringLiteral("Cancel"), this), "CancelBtn")),
      StatusBar(ui::Named(new TStatusBar(this), "StatusBar")),
      SystemDefinedBlockCode(new TMessageString(
          QStringLiteral("SystemDefinedBlockCode"),
          QStringLiteral(
              "Numeric block codes must be larger than the system defined max of 55, please correct."),
          this)),
      InvalidEntriesMessage(
          new TMessageString(QStringLiteral("InvalidEntriesMessage"),
                             QStringLiteral("Invalid Entry: You must enter a code and description."), this))
{
  SetName(QStringLiteral("CircBlockCodesDlg"));
  SetCaption(QStringLiteral("Block Codes"));
  SetUseSavepoints(true);
  SaveBtn->SetDefault(true);
  SaveBtn->setToolTip(QStringLiteral("Updates The Database"));
  CancelBtn->SetModalResult(mrCancel);
  CancelBtn->SetCancel(true);
  AddBtn->SetOnClick([this] { BlockCodes->AddRow(); });
  RemoveBtn->SetOnClick([this] { RemoveBtnClick(); });
  SaveBtn->SetOnClick([this] { SaveBtnClick(); });

  BlockCodeTree->setObjectName(QStringLiteral("BlockCodeTree"));
  BlockCodes->SetColumns({
      {.Caption = QStringLiteral("Use in editor"),
       .Field = QStringLiteral("DISPLAY_BLOCK_CODE"),
       .Width = 80,
       .Kind = TListColumnKind::Check},
      // Typing stops at two characters, so a number is checked as it will be stored: 100 cannot
      // become 10, one of the system's codes.
      {.Caption = QStringLiteral("Block Code"),
       .Field = codeField,
       .Width = 80,
       .MaxLength = TBlockCodeDefinitionManager::MaxCodeLength},
      {.Caption = QStringLiteral("Block Description"), .Field = descriptionField, .Width = 300},
  });
  // The system's codes are red and keep their codes.
  BlockCodes->MarkRed(
      [this](const TListRow &row, int column) { return column == codeColumn && !isUserDefined(row); },
      QStringLiteral("Codes in red are the system's own: their code cannot be changed and they cannot be "
                     "removed."));
  BlockCodes->Editable = [this](const TListRow &row, int column) {
    return column != codeColumn || isUserDefined(row);
  };
  BlockCodes->StoreText = [this](TListRow &row, int column, const QString &text) {
    if (column == codeColumn)
      newCode(row, text);
    else
      row.Fields.insert(descriptionField, text);
  };
  // A refused delete is undone alone, as every statement in savepoint mode: the rows removed
  // before it stay removed until Save or Cancel.
  BlockCodes->CanDelete = [this](int row) { return isUserDefined(BlockCodes->Row(row)); };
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
  layout->addWidget(BlockCodes, 1);
  layout->addLayout(buttons);
  layout->addWidget(StatusBar);
  resize(520, 400);
}

TCircBlockCodesDlg::~TCircBlockCodesDlg() = default;

void TCircBlockCodesDlg::SyncWithDb()
{
  if (!Context().NodeText.isEmpty())
    SetCaption(Context().NodeText);
  BlockCodes->SetSource(std::make_shared<TBlockCodeDefinitionManager>(GetSession(), Context().UserId));
  BlockCodes->Load();
}

bool TCircBlockCodesDlg::isUserDefined(const TListRow &row) const
{
  return !IsSystemDefinedBlockCode(row.Fields.value(codeField).toString());
}

void TCircBlockCodesDlg::newCode(TListRow &row, const QString &text)
{
  int number = 0;
  if (TryStrToInt(text, number)) {
    if (number <= systemDefinedMax) {
      MessageDlg(TStringTranslator::TranslateFormMessage(this, SystemDefinedBlockCode), mtError, mbOK, 0);
      return;
    }
  }
  row.Fields.insert(codeField, text);
}

void TCircBlockCodesDlg::RemoveBtnClick()
{
  BlockCodes->DeleteSelectedRows(
      {.InUse = GeneralModuleText("BlockCodeChildRecord",
                                  "This block code is in use by the system and cannot be deleted."),
       .Other = DbNotUpdatedText()});
}

void TCircBlockCodesDlg::SaveBtnClick()
{
  if (BlockCodeTree->IsEditing())
    BlockCodeTree->EndEditNode();
  const std::vector<TListRow> &rows = BlockCodes->Rows();
  for (size_t second = 1; second < rows.size(); ++second)
    for (size_t first = 0; first < second; ++first)
      if (rows[first].Fields.value(codeField) == rows[second].Fields.value(codeField) ||
          rows[first].Fields.value(descriptionField) == rows[second].Fields.value(descriptionField)) {
        Beep();
        MessageDlg(GeneralModuleText("DuplicateEntriesMessage", "Duplicate entries are not allowed."),
                   mtError, mbOK, 0);
        BlockCodes->FocusCell(int(second), 0);
        return;
      }
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i].Fields.value(descriptionField).toString().trimmed().isEmpty() ||
        rows[i].Fields.value(codeField).toString().trimmed().isEmpty()) {
      Beep();
      MessageDlg(TStringTranslator::TranslateFormMessage(this, InvalidEntriesMessage), mtError, mbOK, 0);
      BlockCodes->EditCell(int(i), codeColumn);
      return;
    }
  // The definitions are written in a scope of their own and commit the removals with them; every
  // failure is told as the database not updated.
  bool saved = false;
  try {
    TSaveScope scope(GetSession());
    BlockCodes->Save(scope);
    scope.Commit();
    CommitPendingWork();
    saved = true;
  } catch (const std::exception &error) {
    DiscardPendingWork();
    TellSaveFailure(error, {.Other = DbNotUpdatedText()}, true);
    // Another workstation changed the codes since they were read: they are shown as stored.
    if (dynamic_cast<const EChangedElsewhere *>(&error))
      SyncWithDb();
  }
  BlockCodes->SaveEnded(saved);
  if (saved)
    SetModalResult(mrOk);
}
