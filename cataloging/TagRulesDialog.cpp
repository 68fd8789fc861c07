/*
 * Builds the common frame of the tag-rule dialogs and runs their save. The constructor creates the
 * list pane and buttons, wires the clicks and lays everything out, while a derived dialog supplies
 * the columns and options and decides through CanSave whether a save may start. A click on Save
 * ends an open cell edit, asks CanSave, lets the list pane write inside RunSave and closes the
 * dialog on success.
 */
#include "cataloging/TagRulesDialog.h"

#include "cataloging/ListLayout.h"
#include "core/DialogTexts.h"
#include "core/ListPane.h"
#include "platform/ui/Application.h"
#include "platform/ui/Components.h"
#include "platform/ui/DialogChrome.h"
#include "platform/ui/Forms.h"
#include "platform/ui/VirtualTree.h"

namespace {

TButton *helpButton(QWidget *form, int context)
{
  // The null returned for context 0 ends up in HelpBtn, so code using that member must test it
  // first.
  if (!context)
    return nullptr;
  auto *button = ui::Named(new TButton(QStringLiteral("Help"), form), "HelpBtn", context);
  button->SetOnClick([context] { ui::ShowHelpContextPopup(context); });
  return button;
}

} // namespace

// Tags is declared before TagTree in the class, so the list pane exists when TagTree takes its
// Grid; the declarations must keep that order.
TTagRulesDialog::TTagRulesDialog(QWidget *owner, const char *name, const QString &caption,
                                 const THelpContexts &help, std::vector<TListColumn> columns,
                                 TTagRulesOptions options)
    : TQuarnellForm(owner), Tags(new TListPane(*this)), TagTree(Tags->Grid),
      AddTagButton(ui::Named(new TButton(QStringLiteral("Add"), this), "AddTagButton", help.Add)),
      RemoveTagButton(ui::Named(new TButton(QStringLiteral("Remove"), this), "RemoveTagButton", help.Remove)),
      SaveBtn(ui::Button(
          this, "SaveBtn", QStringLiteral("Save"), ui::TButtonKind::Default, [this] { SaveBtnClick(); },
          help.Save)),
      CancelBtn(ui::Button(this, "CancelBtn", QStringLiteral("Cancel"), ui::TButtonKind::Cancel, {}, help.Cancel)),
      HelpBtn(helpButton(this, help.Help)), StatusBar(ui::Named(new TStatusBar(this), "StatusBar")),
      FSaveErrors(std::move(options.SaveErrors)), FBeep(options.Beep)
{
  SetName(QString::fromLatin1(name));
  SetCaption(caption);
  SetHelpContext(help.Form);
  TagTree->setObjectName(QString::fromLatin1(options.GridName));
  if (help.Tree)
    ui::SetHelpContext(TagTree, help.Tree);
  AddTagButton->SetOnClick([this] { Tags->AddRow(); });
  RemoveTagButton->SetOnClick([this] { RemoveTagButtonClick(); });
  SaveBtn->setToolTip(options.SaveHint);
  Tags->SetColumns(std::move(columns));
  Tags->EditOnClick = options.EditOnClick;
  if (HelpBtn)
    LayOutListDialog(this, Tags, {AddTagButton, RemoveTagButton}, {SaveBtn, CancelBtn, HelpBtn}, StatusBar);
  else
    LayOutListDialog(this, Tags, {AddTagButton, RemoveTagButton}, {SaveBtn, CancelBtn}, StatusBar);
  resize(504, 173);
}

TTagRulesDialog::~TTagRulesDialog() = default;

void TTagRulesDialog::RemoveTagButtonClick()
{
  Tags->DeleteSelectedRows({});
}

void TTagRulesDialog::SaveBtnClick()
{
  // The edit is ended first so that text still in the cell editor is among the rows CanSave checks
  // and Save writes.
  if (TagTree->IsEditing())
    TagTree->EndEditNode();
  if (!CanSave())
    return;
  // The common text is used just when no SaveErrors were given; a TDialogErrorTexts that is
  // present but empty is passed on as it is.
  const bool saved = RunSave([this](TSaveScope &scope) { Tags->Save(scope); },
                             FSaveErrors ? *FSaveErrors : TDialogErrorTexts{.Other = DbNotUpdatedText()}, FBeep);
  Tags->SaveEnded(saved);
  if (saved)
    SetModalResult(mrOk);
}
