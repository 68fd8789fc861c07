#include "acquisitions/BindingDefinitions.h"

#include "core/DialogTexts.h"
#include "core/ImageModule.h"
#include "core/ListPane.h"
#include "foundation/Translator.h"
#include "platform/ui/Components.h"
#include "platform/ui/DialogChrome.h"
#include "platform/ui/VirtualTree.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

const QString nameField = QStringLiteral("NAME");

TButton *leftButton(QWidget *parent, const char *name, const char *caption)
{
  return ui::Named(new TButton(QString::fromLatin1(caption), parent), name);
}

} // namespace

TBindingDefinitionsDlg::TBindingDefinitionsDlg(QWidget *owner, const TBindingList &list,
                                               const TBindingDialog &dialog)
    : TQuarnellForm(owner), Entries(new TListPane(*this)), Tree(Entries->Grid),
      AddBtn(leftButton(this, "AddBtn", "Add")), DeleteBtn(leftButton(this, "DeleteBtn", "Delete")),
      SaveBtn(ui::Button(this, "SaveBtn", QStringLiteral("Save"), ui::TButtonKind::Default,
                         [this] { SaveBtnClick(); })),
      CancelBtn(ui::Button(this, "CancelBtn", QStringLiteral("Cancel"), ui::TButtonKind::Cancel)), FList(list)
{
  SetName(QString::fromLatin1(dialog.FormName));
  SetCaption(dialog.Caption);
  for (const auto &[name, caption] : dialog.Messages)
    Messages.push_back(new TMessageString(name, caption, this));
  Tree->setObjectName(QString::fromLatin1(dialog.TreeName));
  Tree->SetMultiSelect(false);
  std::vector<TListColumn> columns{
      {.Caption = QStringLiteral("Name"), .Field = nameField, .Width = dialog.NameWidth}};
  for (size_t c = 0; c < dialog.DefaultColumns.size(); ++c)
    columns.push_back({.Caption = dialog.DefaultColumns[c].first,
                       .Field = list.DefaultFields[qsizetype(c)],
                       .Width = dialog.DefaultColumns[c].second,
                       .Kind = TListColumnKind::ReadOnly});
  Entries->SetColumns(std::move(columns));
  Entries->OwnLengthChecks = {nameField};
  // The default columns show a radio image, no text.
  Entries->TextOf = [](const TListRow &entry, int column) {
    return column == 0 ? entry.Fields.value(nameField).toString() : QString();
  };
  Entries->StoreText = [](TListRow &entry, int, const QString &text) {
    entry.Fields.insert(nameField, TrimmedBindingName(text));
  };
  if (QuarnellImageModule)
    Tree->SetImages(QuarnellImageModule->RadioImages);
  Tree->OnGetImageIndex = [this](PVirtualNode node, TColumnIndex column, TVTImageKind, int &index) {
    if (column < 1 || column > FList.DefaultFields.size() || node->Index() >= unsigned(Entries->RowCount()))
      return;
    index = Entries->Row(int(node->Index())).Fields.value(FList.DefaultFields[column - 1]).toInt() ? 1 : 0;
  };
  if (!list.DefaultFields.isEmpty())
    Tree->OnColumnClick = [this](TColumnIndex column, Qt::KeyboardModifiers) { TreeColumnClick(column); };
  AddBtn->SetOnClick([this] { Entries->AddRow(); });
  DeleteBtn->SetOnClick([this] {
    if (Tree->GetFirstSelected())
      Entries->DeleteSelectedRows({.Other = DbNotUpdatedText()});
  });

  auto *buttons = new QHBoxLayout;
  buttons->addWidget(AddBtn);
  buttons->addWidget(DeleteBtn);
  buttons->addStretch();
  buttons->addWidget(SaveBtn);
  buttons->addWidget(CancelBtn);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(Entries, 1);
  layout->addLayout(buttons);
  setMinimumSize(393, 234);
  resize(dialog.ClientWidth, 234);
}

TBindingDefinitionsDlg::~TBindingDefinitionsDlg() = default;

void TBindingDefinitionsDlg::SyncWithDb()
{
  Manager = std::make_shared<TBindingManager>(GetSession(), FList);
  Entries->SetSource(Manager);
  Entries->Load();
}

void TBindingDefinitionsDlg::TreeColumnClick(int column)
{
  const PVirtualNode node = Tree->GetFirstSelected();
  if (!node || column < 1 || column > FList.DefaultFields.size())
    return;
  const int index = int(node->Index());
  const QString &flag = FList.DefaultFields[column - 1];
  std::vector<TListRow> entries = Entries->Rows();
  TListRow &entry = entries[size_t(index)];
  entry.Fields.insert(flag, entry.Fields.value(flag).toInt() ? 0 : 1);
  ClearOtherDefaults(entries, FList.IdField, flag, entry.Fields.value(FList.IdField).toInt());
  for (TListRow &changed : entries)
    changed.Changed = true;
  Entries->SetRows(std::move(entries));
  Entries->FocusCell(index, column);
}

void TBindingDefinitionsDlg::SaveBtnClick()
{
  if (Tree->IsEditing())
    Tree->EndEditNode();
  if (const int fault = BindingListFault(Entries->Rows(), FList.DefaultFields); fault != BindingListValid) {
    TStringTranslator::ShowDialogMessage(this, Messages[size_t(fault)], mtError, mbOK, 0);
    return;
  }
  const bool saved =
      RunSave([this](TSaveScope &scope) { Entries->Save(scope); }, {.Other = DbNotUpdatedText()}, true);
  Entries->SaveEnded(saved);
  if (saved)
    SetModalResult(mrOk);
}

TBindingTypeDefinitions::TBindingTypeDefinitions(QWidget *owner)
    : TBindingDefinitionsDlg(
          owner, BindingLists::Types,
          {.FormName = "BindingTypeDefinitions",
           .Caption = QStringLiteral("Binding Type Definitions"),
           .TreeName = "BindingTypeTree",
           .NameWidth = 175,
           .DefaultColumns = {{QStringLiteral("Wyn Default"), 100},
                              {QStringLiteral("Participant Default"), 101}},
           .Messages =
               {{QStringLiteral("BlankBindingType"),
                 QStringLiteral("Blank Binding Types are not allowed, please correct.")},
                {QStringLiteral("DuplicateBindingType"),
                 QStringLiteral("Duplicate Binding Type definitions are not allowed, please correct.")},
                {QStringLiteral("BindingTypeTooLong"),
                 QStringLiteral("The Binding Type name is limited to no more than 80 characters, please "
                                "correct.")},
                {QStringLiteral("NoWynDefault"),
                 QStringLiteral("You must select a default Binding Type for Wyn, please correct.")},
                {QStringLiteral("NoParticipantDefault"),
                 QStringLiteral("You must select a default Binding Type for participants, please "
                                "correct.")}},
           .ClientWidth = 397})
{}

TBindingAttributeDefinitions::TBindingAttributeDefinitions(QWidget *owner)
    : TBindingDefinitionsDlg(
          owner, BindingLists::Attributes,
          {.FormName = "BindingAttributeDefinitions",
           .Caption = QStringLiteral("Binding Attribute Definitions"),
           .TreeName = "BindingAttributeTree",
           .NameWidth = 365,
           .DefaultColumns = {},
           .Messages = {{QStringLiteral("BlankBindingAttribute"),
                         QStringLiteral("Blank Binding Attributes are not allowed, please correct.")},
                        {QStringLiteral("DuplicateBindingAttribute"),
                         QStringLiteral("Duplicate Binding Attribute definitions are not allowed, please "
                                        "correct.")},
                        {QStringLiteral("BindingAttributeTooLong"),
                         QStringLiteral(
                             "The Binding Attribute name is limited to no more than 80 characters, "
                             "please correct.")}},
           .ClientWidth = 386})
{}

TBindingSizeDefinitions::TBindingSizeDefinitions(QWidget *owner)
    : TBindingDefinitionsDlg(
          owner, BindingLists::Sizes,
          {.FormName = "BindingSizeDefinitions",
           .Caption = QStringLiteral("Binding Size Definitions"),
           .TreeName = "BindingSizeTree",
           .NameWidth = 250,
           .DefaultColumns = {{QStringLiteral("Default"), 126}},
           .Messages =
               {{QStringLiteral("BlankBindingSize"),
                 QStringLiteral("Blank Binding Sizes are not allowed, please correct.")},
                {QStringLiteral("DuplicateBindingSize"),
                 QStringLiteral("Duplicate Binding Size definitions are not allowed, please correct.")},
                {QStringLiteral("BindingSizeTooLong"),
                 QStringLiteral("The Binding Size name is limited to no more than 80 characters, please "
                                "correct.")},
                {QStringLiteral("NoDefault"),
                 QStringLiteral("You must select a default Binding Size, please correct.")}},
           .ClientWidth = 397})
{}

TBindingColorDefinitions::TBindingColorDefinitions(QWidget *owner)
    : TBindingDefinitionsDlg(
          owner, BindingLists::Colors,
          {.FormName = "BindingColorDefinitions",
           .Caption = QStringLiteral("Binding Color Definitions"),
           .TreeName = "BindingColorTree",
           .NameWidth = 250,
           .DefaultColumns = {{QStringLiteral("Default"), 126}},
           .Messages =
               {{QStringLiteral("BlankBindingColor"),
                 QStringLiteral("Blank Binding Colors are not allowed, please correct.")},
                {QStringLiteral("DuplicateBindingColor"),
                 QStringLiteral("Duplicate Binding Color definitions are not allowed, please correct.")},
                {QStringLiteral("BindingColorTooLong"),
                 QStringLiteral("The binding Color name is limited to no more than 80 characters, please "
                                "correct.")},
                {QStringLiteral("NoDefault"),
                 QStringLiteral("You must select a default Binding Color for participants, please "
                                "correct.")}},
           .ClientWidth = 397})
{}
