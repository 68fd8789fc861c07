#include "cataloging/TagRulesDialog.h"

#include "cataloging/ListLayout.h"
#include "core/DialogTexts.h"
#include "core/ListPane.h"
#include "platform/ui/Components.h"
#include "platform/ui/DialogChrome.h"
#include "platform/ui/Forms.h"
#include "platform/ui/VirtualTree.h"

TTagRulesDialog::TTagRulesDialog(QWidget *owner, const char *name, const QString &caption,
                                 const THelpContexts &help, std::vector<TListColumn> columns)
    : TQuarnellForm(owner), Tags(new TListPane(*this)), TagTree(Tags->Grid),
      AddTagButton(ui::Named(new TButton(QStringLiteral("Add"), this), "AddTagButton", help.Add)),
      RemoveTagButton(ui::Named(new TButton(QStringLiteral("Remove"), this), "RemoveTagButton", help.Remove)),
      SaveBtn(ui::Button(
          this, "SaveBtn", QStringLiteral("Save"), ui::TButtonKind::Default, [this] { SaveBtnClick(); }, 2)),
      CancelBtn(ui::Button(this, "CancelBtn", QStringLiteral("Cancel"), ui::TButtonKind::Cancel, {}, 3)),
      StatusBar(ui::Named(new TStatusBar(this), "StatusBar"))
{
  SetName(QString::fromLatin1(name));
  SetCaption(caption);
  SetHelpContext(help.Form);
  TagTree->setObjectName(QStringLiteral("TagTree"));
  ui::SetHelpContext(TagTree, help.Tree);
  AddTagButton->SetOnClick([this] { Tags->AddRow(); });
  RemoveTagButton->SetOnClick([this] { Tags->DeleteSelectedRows({}); });
  SaveBtn->setToolTip(QStringLiteral("Updates The Database"));
  Tags->SetColumns(std::move(columns));
  Tags->EditOnClick = true;
  LayOutListDialog(this, Tags, {AddTagButton, RemoveTagButton}, {SaveBtn, CancelBtn}, StatusBar);
  resize(504, 173);
}

TTagRulesDialog::~TTagRulesDialog() = default;

void TTagRulesDialog::SaveBtnClick()
{
  if (TagTree->IsEditing())
    TagTree->EndEditNode();
  if (!CanSave())
    return;
  const bool saved =
      RunSave([this](TSaveScope &scope) { Tags->Save(scope); }, {.Other = DbNotUpdatedText()}, true);
  Tags->SaveEnded(saved);
  if (saved)
    SetModalResult(mrOk);
}
