/*
 * Edits the item classes of one institution in a grid whose nodes stand for the records of
 * FManager by position. Cell edits and additions change only those records until Save, while
 * deleting a stored class runs at once in the database and stays pending. FDeleted remembers these
 * deletes, so that a failed save can put the classes back in the list. SyncWithDb must run first,
 * as it creates the manager the button handlers work on.
 */
#include "circulation/CircItemClassDefDlg.h"

#include "components/DruxCurrencyEdit.h"
#include "components/EditLinks.h"
#include "core/ColumnWidths.h"
#include "core/DialogTexts.h"
#include "core/MainDataModule.h"
#include "core/PendingChecks.h"
#include "platform/rtl/Beep.h"
#include "platform/ui/Components.h"
#include "platform/ui/DialogChrome.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/VirtualTree.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// The numbers follow the order of the AddColumn calls in the constructor.
constexpr TColumnIndex codeColumn = 0;
constexpr TColumnIndex nameColumn = 1;
constexpr TColumnIndex classTypeColumn = 2;
constexpr TColumnIndex mediaTypeColumn = 3;
constexpr TColumnIndex cannotDeleteColumn = 4;

// Shown both when a delete is refused and when a save fails because a class is in use.
QString inUseText()
{
  return GeneralModuleText(
      "ItemClassChildRecordFound",
      "This item class is in use by the system.  Before you can delete or change the code "
      "of an item class, there must be no items, matrix rows, or other parameter values "
      "that refer to the item class.");
}

} // namespace

TCircItemClassDefDlg::TCircItemClassDefDlg(QWidget *owner)
    : TQuarnellForm(owner), ItemClassTree(ui::Named(new TVirtualStringTree(this), "ItemClassTree")),
      AddBtn(ui::Named(new TButton(QStringLiteral("Add"), this), "AddBtn")),
      DeleteBtn(ui::Named(new TButton(QStringLiteral("Delete"), this), "DeleteBtn")),
      SaveBtn(ui::Button(this, "SaveBtn", QStringLiteral("Save"), ui::TButtonKind::Default,
                         [this] { SaveBtnClick(); })),
      CancelBtn(ui::Button(this, "CancelBtn", QStringLiteral("Cancel"), ui::TButtonKind::Cancel)),
      StatusBar(ui::Named(new TStatusBar(this), "StatusBar"))
{
  SetName(QStringLiteral("CircItemClassDefDlg"));
  SetCaption(QStringLiteral("Item Class Definitions"));
  AddBtn->SetOnClick([this] { AddBtnClick(); });
  DeleteBtn->SetOnClick([this] { DeleteBtnClick(); });

  TVTHeader &header = ItemClassTree->Header();
  header.AddColumn(QStringLiteral("Code"), 60);
  header.AddColumn(QStringLiteral("Item Class Definition"), 200);
  header.AddColumn(QStringLiteral("Class Type"), 100);
  header.AddColumn(QStringLiteral("Media Type"), 200);
  header.AddColumn(QStringLiteral("Cannot Delete Item"), 110);
  // The tree draws a node's check box in its main column, which puts the box under "Cannot Delete
  // Item"; OnGetText leaves that cell without text.
  header.SetMainColumn(cannotDeleteColumn);
  ItemClassTree->SetEditable(true);
  ItemClassTree->SetFullRowSelect(true);

  // Only top-level nodes stand for records. The manager is used without a null check because
  // fillGrid creates the nodes, and that runs after SyncWithDb has made it.
  ItemClassTree->OnInitNode = [this](PVirtualNode parent, PVirtualNode node) {
    const TItemClassDbRecord *entry = parent ? nullptr : FManager->GetRecord(int(node->Index()));
    if (!entry)
      return;
    ItemClassTree->SetCheckType(node, ctCheckBox);
    ItemClassTree->SetCheckState(node, entry->CannotDeleteItem ? csCheckedNormal : csUncheckedNormal);
  };
  ItemClassTree->OnGetText = [this](PVirtualNode node, TColumnIndex column, QString &text) {
    const TItemClassDbRecord *entry = FManager ? FManager->GetRecord(int(node->Index())) : nullptr;
    if (!entry)
      return;
    switch (column) {
    case codeColumn:
      text = QString::number(entry->ItemClassId);
      break;
    case nameColumn:
      text = entry->Name;
      break;
    case classTypeColumn:
      FClassTypes.GetName(entry->ClassType, text);
      break;
    case mediaTypeColumn:
      FMediaTypes.GetName(entry->MediaType, text);
      break;
    default:
      text.clear();
      break;
    }
  };
  // The last column is changed through its check box, which OnChecked takes over, and not through
  // an editor.
  ItemClassTree->OnEditing = [](PVirtualNode, TColumnIndex column, bool &allowed) {
    allowed = column != cannotDeleteColumn;
  };
  ItemClassTree->OnCreateEditor = [this](PVirtualNode, TColumnIndex column, IVTEditLinkPtr &link) {
    if (column == classTypeColumn)
      link = std::make_shared<TComboEditLink>(FClassTypes.GetNames(), false, false);
    else if (column == mediaTypeColumn)
      link = std::make_shared<TComboEditLink>(FMediaTypes.GetNames(), false, false);
  };
  LimitTreeColumns(ItemClassTree, [this] { return GetSession(); }, QStringLiteral("ITEM_CLASS"),
                   {{nameColumn, "NAME"}});
  ItemClassTree->OnNewText = [this](PVirtualNode node, TColumnIndex column, const QString &text) {
    TItemClassDbRecord *entry = FManager->GetRecord(int(node->Index()));
    if (!entry)
      return;
    switch (column) {
    case codeColumn: {
      // Only a whole number above 0 is a code; anything else leaves the cell as it was.
      bool number = false;
      // A number too large for an int fails the conversion too. "12" is taken; "0", "-3" and "4a"
      // are not.
      const int code = text.toInt(&number);
      if (!number || code <= 0)
        return;
      entry->ItemClassId = code;
      // OldItemClassId is the code the stored row has. Changing a stored class from 5 to 8 leaves
      // it at 5, so the row can still be found; a new class has no stored row, so both codes move
      // together.
      if (entry->IsNew)
        entry->OldItemClassId = code;
      break;
    }
    case nameColumn:
      entry->Name = text;
      break;
    case classTypeColumn:
      entry->ClassType = FClassTypes.GetCode(text);
      break;
    case mediaTypeColumn:
      entry->MediaType = FMediaTypes.GetCode(text);
      break;
    default:
      break;
    }
  };
  ItemClassTree->OnChecked = [this](PVirtualNode node) {
    if (TItemClassDbRecord *entry = FManager->GetRecord(int(node->Index())))
      entry->CannotDeleteItem = ItemClassTree->CheckState(node) == csCheckedNormal;
  };
  // Finishes an open edit when the focus leaves the grid, so the typed text reaches the record.
  ItemClassTree->OnExit = [this] {
    if (ItemClassTree->IsEditing())
      ItemClassTree->EndEditNode();
  };

  auto *buttons = new QHBoxLayout;
  buttons->addWidget(AddBtn);
  buttons->addWidget(DeleteBtn);
  buttons->addStretch(1);
  buttons->addWidget(SaveBtn);
  buttons->addWidget(CancelBtn);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(ItemClassTree, 1);
  layout->addLayout(buttons);
  layout->addWidget(StatusBar);
  resize(720, 400);
}

TCircItemClassDefDlg::~TCircItemClassDefDlg()
{
  // The grid asks for entries while it is taken down.
  ItemClassTree->Clear();
}

void TCircItemClassDefDlg::SyncWithDb()
{
  const int institutionId = Context().NodeId.toInt();
  // The columns the save writes (a class's group is the item class groups' to write), read before
  // the classes are loaded: what changes in between stops the save rather than goes unseen.
  FRowsRead->SetSelects(
      {{QStringLiteral("ITEM_CLASS"),
        QStringLiteral("select ITEM_CLASS_ID, NAME, CLASS_TYPE, MEDIA_TYPE, INSTITUTION_ID, "
                       "CANNOT_DELETE_ITEM, TIMESTAMP, USER_ID from ITEM_CLASS where "
                       "INSTITUTION_ID = :InstitutionId"),
        {TBind("InstitutionId", institutionId)}}});
  FRowsRead->Read(GetSession());
  // A new manager discards every unsaved edit. The positions in FDeleted refer to the old
  // manager's records, so that list is emptied with it.
  FManager = std::make_unique<TItemClassRecordManager>(GetSession(), institutionId);
  FDeleted.clear();
  fillGrid();
  // A ModifiedBy of -1 means there is no last change to report.
  StatusBar->SetSimpleText(FManager->ModifiedBy() == -1
                               ? DialogText::NotSet
                               : LastModifiedAtText(FManager->Timestamp(), FManager->ModifiedBy()));
  // Only the institution-wide user stores the item classes of another institution.
  const bool mayStore = Context().UserId == 0 || institutionId == MainDM->InstitutionId;
  AddBtn->setEnabled(mayStore);
  DeleteBtn->setEnabled(mayStore);
  SaveBtn->setEnabled(mayStore);
}

// Rebuilds all nodes, as they know their record only by index. It has to follow each change in the
// number or order of records.
void TCircItemClassDefDlg::fillGrid()
{
  ItemClassTree->Clear();
  ItemClassTree->SetRootNodeCount(unsigned(FManager->Count()));
}

void TCircItemClassDefDlg::AddBtnClick()
{
  // fillGrid throws the nodes away, so an open edit must reach its record before that.
  if (ItemClassTree->IsEditing())
    ItemClassTree->EndEditNode();
  FManager->Add();
  fillGrid();
  PVirtualNode last = ItemClassTree->GetFirst();
  // Walks to the last top-level node, to open its code cell for typing.
  while (last && ItemClassTree->GetNextSibling(last))
    last = ItemClassTree->GetNextSibling(last);
  ItemClassTree->EditNode(last, codeColumn);
}

// A class that was never stored is only taken out of the manager. A stored one is first deleted in
// the database, and a refusal there leaves the grid as it was.
void TCircItemClassDefDlg::DeleteBtnClick()
{
  if (ItemClassTree->IsEditing())
    ItemClassTree->EndEditNode();
  PVirtualNode node = ItemClassTree->GetFirstSelected();
  if (!node)
    return;
  const int index = int(node->Index());
  const TItemClassDbRecord *entry = FManager->GetRecord(index);
  if (!entry)
    return;
  if (!entry->IsNew) {
    try {
      PendingWork();
      FManager->DeleteStored(*entry);
      // Goes by the old code, since the code cell may have been changed without a save.
      FRowsRead->ForgetPending(GetSession(), QStringLiteral("ITEM_CLASS_ID"), entry->OldItemClassId);
    } catch (const std::exception &error) {
      // A lost connection is handled on its own and ends the delete before anything is noted in
      // FDeleted.
      if (IsConnectionLost(error)) {
        HandleConnectionLost(Exception(DialogErrorText(error, {})));
        return;
      }
      // Only the refused delete is undone: the deletes before it stay pending until Save.
      Beep();
      // A child record error means something still refers to the class, so the message says so;
      // any other error gets the general text.
      MessageDlg(OracleErrorCode(error) == OracleCode::ChildRecordFound ? inUseText() : DbNotUpdatedText(),
                 mtError, mbOK, 0);
      return;
    }
    // Copies the record with its position at this moment. This must come before Remove, since
    // `entry` points to the manager's own record.
    FDeleted.emplace_back(index, *entry);
    // A location's defaults and the automatic check-ins name a class without a key, so the replayed
    // delete would not meet them: every pending delete is looked at again when Save replays it,
    // under the write lock, for what another workstation made name its class meanwhile.
    SetPendingCheck(GetSession(), this, [dialog = QPointer<TCircItemClassDefDlg>(this)] {
      if (dialog && dialog->FManager)
        for (const auto &deleted : dialog->FDeleted)
          dialog->FManager->RefuseWhileNamed(deleted.second.OldItemClassId);
    });
  }
  FManager->Remove(index);
  fillGrid();
}

void TCircItemClassDefDlg::restoreDeleted()
{
  // Goes backwards because each position was noted after the earlier deletes. From A, B, C, D,
  // deleting B and then C notes position 1 twice; putting back C and then B gives A, B, C, D,
  // while the other order would give A, C, B, D.
  for (auto deleted = FDeleted.rbegin(); deleted != FDeleted.rend(); ++deleted)
    FManager->Insert(deleted->first, deleted->second);
  FDeleted.clear();
}

void TCircItemClassDefDlg::SaveBtnClick()
{
  if (ItemClassTree->IsEditing())
    ItemClassTree->EndEditNode();
  const TDialogErrorTexts texts{.InUse = inUseText(),
                                .Other = QStringLiteral("Error while Saving!  The database was not updated")};
  bool unique = false;
  try {
    // A result of false and an exception are handled differently. On false the dialog stays as it
    // is, with the deletes still pending and FDeleted kept; an exception counts as a failed save
    // and brings the deleted classes back.
    unique = FManager->CheckDuplicates();
  } catch (const std::exception &error) {
    SaveFailed(error, texts, true);
    restoreDeleted();
    fillGrid();
    return;
  }
  if (!unique)
    return;
  // The manager writes inside the check of the rows SyncWithDb read. On failure the deleted
  // classes return to their places and the dialog stays open; the grid is refilled because the
  // positions have shifted.
  if (!RunSave(
          [this](TSaveScope &scope) {
            FRowsRead->Write(scope, [this] { FManager->Write(Context().UserId); });
          },
          texts, true)) {
    restoreDeleted();
    fillGrid();
    return;
  }
  FDeleted.clear();
  SetModalResult(mrOk);
}
