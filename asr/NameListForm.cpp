#include "asr/NameListForm.h"

#include "core/ColumnWidths.h"
#include "core/DialogTexts.h"
#include "platform/rtl/Beep.h"
#include "platform/ui/DialogChrome.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/VirtualTree.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QSet>
#include <QVBoxLayout>

TASRNameListForm::TASRNameListForm(QWidget *owner, const QString &groupCaption, const QString &nameField,
                                   bool beepOnSaveFailure)
    : TQuarnellForm(owner), NameGroup(new QGroupBox(groupCaption, this)),
      Names(new TListPane(*this, NameGroup)), NameTree(Names->Grid), NameEdit(new QLineEdit(NameGroup)),
      AddButton(new TButton(QStringLiteral("Add"), NameGroup)),
      DeleteButton(new TButton(QStringLiteral("Delete"), NameGroup)),
      SaveButton(ui::Button(
          this, "SaveButton", QStringLiteral("Save"), ui::TButtonKind::Ok, [this] { SaveButtonClick(); }, 2)),
      CancelButton(
          ui::Button(this, "CancelButton", QStringLiteral("Cancel"), ui::TButtonKind::Cancel, {}, 3)),
      FNameField(nameField), FBeepOnSaveFailure(beepOnSaveFailure)
{
  ui::Named(AddButton, "AddButton");
  ui::Named(DeleteButton, "DeleteButton");
  Names->SetColumns({{.Caption = QString(), .Field = nameField, .Kind = TListColumnKind::ReadOnly}});
  NameTree->Header().SetVisible(false);
  NameTree->SetMultiSelect(false);
  NameTree->OnClick = [this] { UpdateDeleteButton(); };
  AddButton->SetOnClick([this] { AddButtonClick(); });
  DeleteButton->SetOnClick([this] { DeleteButtonClick(); });
  Names->PrepareNewRow = [this](TListRow &row) { row.Fields[FNameField] = NameEdit->text(); };

  auto *edit = new QHBoxLayout;
  edit->addWidget(NameEdit);
  edit->addWidget(AddButton);
  edit->addWidget(DeleteButton);
  auto *group = new QVBoxLayout(NameGroup);
  group->addWidget(Names);
  group->addLayout(edit);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(NameGroup);
  layout->addLayout(ui::ButtonRow({SaveButton, CancelButton}));
}

void TASRNameListForm::ShowList(std::shared_ptr<IListSource> source)
{
  // A new name goes into the list's table.
  LimitToColumn(NameEdit, source->Table(), FNameField);
  TakeColumnWidths(NameEdit, GetSession());
  Names->SetSource(std::move(source));
  Names->Load();
  SaveButton->setEnabled(false);
  DeleteButton->setEnabled(false);
}

void TASRNameListForm::UpdateDeleteButton()
{
  const PVirtualNode focused = NameTree->FocusedNode();
  DeleteButton->setEnabled(focused && int(focused->Index()) < Names->RowCount());
}

void TASRNameListForm::AddButtonClick()
{
  if (NameEdit->text().isEmpty())
    return;
  Names->AddRow();
  NameEdit->clear();
  NameEdit->setFocus();
  SaveButton->setEnabled(true);
}

void TASRNameListForm::DeleteButtonClick()
{
  if (!NameTree->GetFirstSelected())
    return;
  Names->DeleteSelectedRows({});
  SaveButton->setEnabled(true);
  UpdateDeleteButton();
}

void TASRNameListForm::SaveButtonClick()
{
  const auto refuse = [this](const QString &text) {
    Beep();
    MessageDlg(text, mtWarning, mbOK, 0);
    SetModalResult(mrNone);
  };
  QSet<QString> names;
  for (const TListRow &row : Names->Rows())
    if (row.Fields.value(FNameField).toString().trimmed().isEmpty())
      return refuse(QStringLiteral("Invalid entry. Value must not be empty"));
  for (const TListRow &row : Names->Rows()) {
    const QString name = row.Fields.value(FNameField).toString();
    if (names.contains(name))
      return refuse(QStringLiteral("Duplicate entries"));
    names.insert(name);
  }
  const bool saved = RunSave([this](TSaveScope &scope) { Names->Save(scope); },
                             {.Other = DialogText::DatabaseNotUpdated}, FBeepOnSaveFailure);
  Names->SaveEnded(saved);
  if (!saved)
    SetModalResult(mrNone);
}
