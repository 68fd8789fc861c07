#include "acquisitions/AcqsDistributionGroups.h"

#include "acquisitions/DistributionGroups.h"
#include "acquisitions/FiscalYears.h"
#include "acquisitions/ParameterIds.h"
#include "core/DialogTexts.h"
#include "core/ListPane.h"
#include "core/MainDataModule.h"
#include "core/NumberScale.h"
#include "core/QueryHelpers.h"
#include "core/RowsRead.h"
#include "core/SafeOracleQuery.h"
#include "foundation/Translator.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Components.h"
#include "platform/ui/DialogChrome.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/VirtualTree.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

enum { defaultColumn, nameColumn };
const QString defaultField = QStringLiteral("IS_DEFAULT");
const QString nameField = QStringLiteral("GROUP_NAME");
const QString orderedField = QStringLiteral("DEFAULT_QTY_ORDERED");
const QString distributedField = QStringLiteral("DEFAULT_QTY_DISTRIBUTED");
enum { yearColumn, accountColumn, percentColumn };
enum { accountsTab, librariesTab };

const QString idField = QStringLiteral("GROUP_ID");

TListRow rowOf(const TDistributionGroupRecord &record)
{
  return {{{idField, record.GroupId},
           {defaultField, record.IsDefault == 1 ? 1 : 0},
           {nameField, record.GroupName},
           {orderedField, record.DefaultQtyOrdered},
           {distributedField, record.DefaultQtyDistributed}}};
}

// The institution's groups as the pane's rows. The manager keeps them: the dialog adds and deletes
// groups through it, and the save writes them with their accounts and libraries.
class TGroupSource : public IListSource {
public:
  TGroupSource(TOracleSession *session, int institutionId, TDistributionGroupManager &groups)
      : FSession(session), FInstitutionId(institutionId), FGroups(groups)
  {}

  std::vector<TListRow> Load() override
  {
    std::vector<TListRow> rows;
    for (int g = 0; g < FGroups.GetCount(); ++g)
      rows.push_back(rowOf(FGroups.GetGroup(g)->Record));
    return rows;
  }
  std::vector<TListRow> Stored() override
  {
    TSafeOracleQuery query;
    UseSession(query, FSession);
    SetStatement(query, TDistributionGroupManager::GroupsSql, {{"InstitutionId", FInstitutionId}});
    std::vector<TListRow> rows;
    for (query.Execute(); !query.Eof(); query.Next())
      rows.push_back(rowOf(TDistributionGroupRecord::Create(query)));
    return rows;
  }
  bool StoredReadsTables() const override { return true; }
  // The dialog's Add draws a group through the manager.
  std::optional<TListRow> NewRow() override { return std::nullopt; }
  // The dialog's Delete deletes a group through the manager and commits it.
  bool DeleteWrites() const override { return false; }
  bool Delete(const TListRow &) override { return false; }
  void Save(const std::vector<TListRow> &, TSaveScope &scope, int &) override { FGroups.Save(scope); }
  QString Table() const override { return QStringLiteral("DISTRIBUTION_GROUP"); }

private:
  TOracleSession *FSession;
  int FInstitutionId;
  TDistributionGroupManager &FGroups;
};

TButton *newButton(QWidget *parent, const char *name, const char *caption, int helpContext,
                   const char *hint = nullptr)
{
  auto *button = ui::Named(new TButton(QString::fromLatin1(caption), parent), name, helpContext);
  if (hint)
    button->setToolTip(QString::fromLatin1(hint));
  return button;
}

QListWidget *newListBox(QWidget *parent, const char *name, int helpContext)
{
  auto *list = ui::Named(new QListWidget(parent), name, helpContext);
  list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  return list;
}

TMessageString *newMessage(QObject *owner, const char *name, const char *caption)
{
  return new TMessageString(QString::fromLatin1(name), QString::fromLatin1(caption), owner);
}

} // namespace

TAcqsDistributionGroupsDlg::TAcqsDistributionGroupsDlg(QWidget *owner)
    : TSwitchDialog(owner, "SaveBtn", "CancelBtn"),
      UseGroupsCheckBox(ui::Named(new QCheckBox(QStringLiteral("Use Distribution Groups"), this),
                                  "UseGroupsCheckBox", 804)),
      DistributionGroupBox(ui::Named(new QGroupBox(this), "DistributionGroupBox", 803)),
      GroupPane(ui::Named(new TListPane(*this, DistributionGroupBox), "GroupPane")),
      GroupTree(ui::Named(GroupPane->Grid, "GroupTree", 805)),
      AddBtn(newButton(DistributionGroupBox, "AddBtn", "Add", 833, "Adds A Record")),
      DeleteBtn(newButton(DistributionGroupBox, "DeleteBtn", "Delete", 834, "Updates The Database")),
      PageControl(ui::Named(new QTabWidget(DistributionGroupBox), "PageControl")),
      AvailableAccountsTree(ui::Named(new TVirtualStringTree(this), "AvailableAccountsTree", 894)),
      CurrentAccountsTree(ui::Named(new TVirtualStringTree(this), "CurrentAccountsTree", 806)),
      AddToCurrAccountsBtn(newButton(this, "AddToCurrAccountsBtn", "Add", 835)),
      DeleteAccountButton(newButton(this, "DeleteAccountButton", "Delete", 836, "Updates The Database")),
      AvailableLocationsListBox(newListBox(this, "AvailableLocationsListBox", 807)),
      MemberLocationsListBox(newListBox(this, "MemberLocationsListBox", 808)),
      AddLibraryButton(newButton(this, "AddLibraryButton", "Add", 837)),
      RemoveLibraryBtn(newButton(this, "RemoveLibraryBtn", "Delete", 838)),
      ShowUnassignedBtn(newButton(this, "ShowUnassignedBtn", "Show Unassigned", 839)),
      StatusBar(ui::Named(new TStatusBar(this), "StatusBar")),
      DeleteGroupMessage(
          newMessage(this, "DeleteGroupMessage", "Do you really want to delete this distribution group?")),
      DeleteAccountMessage(
          newMessage(this, "DeleteAccountMessage", "Do you really want to delete this account?")),
      SelectAccountMessage(newMessage(this, "SelectAccountMessage", "Please select an account")),
      FRowsRead(new TRowsRead(this))
{
  SetName(QStringLiteral("AcqsDistributionGroupsDlg"));
  SetCaption(QStringLiteral("Distribution Groups"));
  ui::SetHelpContext(SaveButton, 2);
  ui::SetHelpContext(CancelButton, 3);
  SaveButton->setToolTip(QStringLiteral("Updates The Database"));
  setUpGroupTree();
  setUpAccountTrees();

  Bindings.AddToggle(UseGroupsCheckBox, SystemParameter::UseDistributionGroups,
                     MainDM ? MainDM->InstitutionId : SystemParameter::GlobalRow);
  SaveTexts = {.Other = DialogText::SaveFailed};
  BeepOnSaveFailure = true;
  QObject::connect(UseGroupsCheckBox, &QCheckBox::toggled, DistributionGroupBox, &QWidget::setEnabled);

  AddBtn->SetOnClick([this] { AddBtnClick(); });
  DeleteBtn->SetOnClick([this] { DeleteBtnClick(); });
  AddToCurrAccountsBtn->SetOnClick([this] { AddToCurrAccountsBtnClick(); });
  DeleteAccountButton->SetOnClick([this] { DeleteAccountBtnClick(); });
  AddLibraryButton->SetOnClick([this] { AddLibraryButtonClick(); });
  RemoveLibraryBtn->SetOnClick([this] { RemoveLibraryBtnClick(); });
  ShowUnassignedBtn->SetOnClick([this] { ShowUnassignedBtnClick(); });
  layOutControls();
  resize(720, 520);
}

TAcqsDistributionGroupsDlg::~TAcqsDistributionGroupsDlg()
{
  // The trees ask for texts while they are taken down.
  CurrentAccountsTree->Clear();
  AvailableAccountsTree->Clear();
}

void TAcqsDistributionGroupsDlg::setUpGroupTree()
{
  GroupPane->SetColumns({
      {.Caption = QStringLiteral("Default"), .Field = defaultField, .Width = 60, .Kind = TListColumnKind::RadioDefault},
      {.Caption = QStringLiteral("Distribution Group"), .Field = nameField, .Width = 221},
      {.Caption = QStringLiteral("Quantity Ordered"), .Field = orderedField, .Width = 98},
      {.Caption = QStringLiteral("Quantity Distributed"), .Field = distributedField, .Width = 118},
  });
  GroupTree->SetMultiSelect(false);
  // A quantity takes the whole number typed (its column keeps ten digits), 0 for any other text.
  GroupPane->StoreText = [this](TListRow &row, int column, const QString &text) {
    qint64 quantity = 0;
    if (column != nameColumn && !TryStrToInt64(text, quantity))
      quantity = 0;
    row.Fields.insert(GroupPane->Columns()[size_t(column)].Field,
                      column == nameColumn ? QVariant(text) : QVariant(quantity));
  };
  GroupPane->CellChanged = [this](int row, int column) {
    TDistributionGroupRecord &record = FGroups->GetGroup(row)->Record;
    const QVariantMap &fields = GroupPane->Row(row).Fields;
    if (column != defaultColumn) {
      record.GroupName = fields.value(nameField).toString();
      record.DefaultQtyOrdered = fields.value(orderedField).toLongLong();
      record.DefaultQtyDistributed = fields.value(distributedField).toLongLong();
      // The pages below carry the group's name.
      setTabCaptions();
      return;
    }
    if (!fields.value(defaultField).toInt()) {
      record.IsDefault = 0;
      return;
    }
    for (int g = 0; g < FGroups->GetCount(); ++g)
      FGroups->GetGroup(g)->Record.IsDefault = g == row ? 1 : 0;
    rebuildGroups();
  };
  GroupTree->OnFocusChanged = [this](PVirtualNode, TColumnIndex) { groupFocused(); };
}

void TAcqsDistributionGroupsDlg::setUpAccountTrees()
{
  AvailableAccountsTree->Header().SetVisible(false);
  AvailableAccountsTree->SetFullRowSelect(true);
  AvailableAccountsTree->SetMultiSelect(false);
  AvailableAccountsTree->OnGetText = [this](PVirtualNode node, TColumnIndex, QString &text) {
    const PVirtualNode yearNode = node->Parent() ? node->Parent() : node;
    const auto &years = FYears->GetFiscalYears();
    if (yearNode->Index() >= years.size())
      return;
    const TFiscalYear &year = years[yearNode->Index()];
    if (!node->Parent())
      text = year.GetName();
    else if (node->Index() < year.Accounts().size())
      text = year.Accounts()[node->Index()].AccountName;
  };
  AvailableAccountsTree->OnPaintText = [](PVirtualNode node, TColumnIndex, QFont &font, QColor &) {
    if (!node->Parent())
      font.setBold(true);
  };

  // Wide enough for a fiscal year's name and an account's whole name; the trees are as wide as
  // their columns.
  const int character = CurrentAccountsTree->fontMetrics().averageCharWidth();
  CurrentAccountsTree->Header().AddColumn(QStringLiteral("Year"), 11 * character);
  CurrentAccountsTree->Header().AddColumn(QStringLiteral("Account"), 26 * character);
  CurrentAccountsTree->Header().AddColumn(QStringLiteral("Percent"), 9 * character);
  CurrentAccountsTree->setMinimumWidth(48 * character);
  AvailableAccountsTree->setMinimumWidth(30 * character);
  CurrentAccountsTree->SetEditable(true);
  CurrentAccountsTree->SetFullRowSelect(true);
  CurrentAccountsTree->SetMultiSelect(false);
  CurrentAccountsTree->OnGetText = [this](PVirtualNode node, TColumnIndex column, QString &text) {
    TDistributionGroup *group = selectedGroup();
    const TDistributionAccount *account = group ? group->Accounts.GetAccount(int(node->Index())) : nullptr;
    if (!account)
      return;
    text = column == yearColumn      ? account->FiscalYear
           : column == accountColumn ? account->AccountName
                                     : FloatToStr(account->Percent);
  };
  CurrentAccountsTree->OnEditing = [](PVirtualNode, TColumnIndex column, bool &allowed) {
    allowed = column == percentColumn;
  };
  CurrentAccountsTree->OnNewText = [this](PVirtualNode node, TColumnIndex, const QString &text) {
    TDistributionGroup *group = selectedGroup();
    TDistributionAccount *account = group ? group->Accounts.GetAccount(int(node->Index())) : nullptr;
    if (!account)
      return;
    try {
      account->Percent = StrToFloat(text);
    } catch (const EConvertError &error) {
      MessageDlg(error.Message(), mtError, mbOK, 0);
    }
  };
  // A share with more decimals than its column keeps would be stored rounded, past the check of the
  // total, and one of more digits would fail the save: either is refused and the share stays.
  CheckTreeNumbers(CurrentAccountsTree, [this] { return GetSession(); },
                   QStringLiteral("DISTRIBUTION_GROUP_ACCOUNT"), {{percentColumn, "PERCENT"}});
}

void TAcqsDistributionGroupsDlg::layOutControls()
{
  auto *accountsPage = new QWidget(PageControl);
  auto *accountButtons = new QVBoxLayout;
  accountButtons->addStretch();
  accountButtons->addWidget(AddToCurrAccountsBtn);
  accountButtons->addStretch();
  auto *current = new QVBoxLayout;
  current->addWidget(new QLabel(QStringLiteral("Current Accounts:"), accountsPage));
  current->addWidget(CurrentAccountsTree, 1);
  current->addWidget(DeleteAccountButton, 0, Qt::AlignRight);
  auto *available = new QVBoxLayout;
  available->addWidget(new QLabel(QStringLiteral("Available Accounts:"), accountsPage));
  available->addWidget(AvailableAccountsTree, 1);
  auto *accounts = new QHBoxLayout(accountsPage);
  accounts->addLayout(available, 1);
  accounts->addLayout(accountButtons);
  accounts->addLayout(current, 1);
  PageControl->addTab(accountsPage, QStringLiteral("Accounts"));
  ui::SetHelpContext(accountsPage, 806);

  auto *librariesPage = new QWidget(PageControl);
  auto *all = new QVBoxLayout;
  all->addWidget(new QLabel(QStringLiteral("All Libraries"), librariesPage));
  all->addWidget(AvailableLocationsListBox, 1);
  auto *libraryButtons = new QVBoxLayout;
  libraryButtons->addStretch();
  libraryButtons->addWidget(AddLibraryButton);
  libraryButtons->addStretch();
  auto *members = new QVBoxLayout;
  members->addWidget(new QLabel(QStringLiteral("Member Libraries"), librariesPage));
  members->addWidget(MemberLocationsListBox, 1);
  members->addLayout(ui::ButtonRow({RemoveLibraryBtn, ShowUnassignedBtn}));
  auto *libraries = new QHBoxLayout(librariesPage);
  libraries->addLayout(all, 1);
  libraries->addLayout(libraryButtons);
  libraries->addLayout(members, 1);
  PageControl->addTab(librariesPage, QStringLiteral("Libraries"));

  auto *groupButtons = new QVBoxLayout;
  groupButtons->addWidget(AddBtn);
  groupButtons->addWidget(DeleteBtn);
  groupButtons->addStretch();
  auto *groupRow = new QHBoxLayout;
  groupRow->addWidget(GroupPane, 1);
  groupRow->addLayout(groupButtons);
  auto *groupLayout = new QVBoxLayout(DistributionGroupBox);
  groupLayout->addLayout(groupRow, 1);
  groupLayout->addWidget(PageControl, 1);

  auto *controls = new QWidget(this);
  auto *layout = new QVBoxLayout(controls);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(UseGroupsCheckBox);
  layout->addWidget(DistributionGroupBox, 1);
  LayOut(controls);
  this->layout()->addWidget(StatusBar);
}

void TAcqsDistributionGroupsDlg::SyncWithDb()
{
  FGroups =
      std::make_unique<TDistributionGroupManager>(GetSession(), Context().InstitutionId, Context().UserId);
  GroupPane->SetSource(std::make_shared<TGroupSource>(GetSession(), Context().InstitutionId, *FGroups));
  GroupPane->Load();
  const QString groups = QStringLiteral(" where GROUP_ID in (select GROUP_ID from DISTRIBUTION_GROUP where "
                                        "GROUP_ID > 0 and INSTITUTION_ID = :InstitutionId)");
  FRowsRead->SetSelects({{QStringLiteral("DISTRIBUTION_GROUP_ACCOUNT"),
                          QStringLiteral("select * from DISTRIBUTION_GROUP_ACCOUNT") + groups,
                          {TBind("InstitutionId", Context().InstitutionId)}},
                         {QStringLiteral("DISTRIBUTION_GROUP_LIBRARY"),
                          QStringLiteral("select * from DISTRIBUTION_GROUP_LIBRARY") + groups,
                          {TBind("InstitutionId", Context().InstitutionId)}}});
  FRowsRead->Read(GetSession());
  rebuildGroups();
  FYears = std::make_unique<TFiscalYearManager>(GetSession(), Context().InstitutionId);
  AvailableAccountsTree->Clear();
  AvailableAccountsTree->SetRootNodeCount(unsigned(FYears->GetFiscalYears().size()));
  for (PVirtualNode year = AvailableAccountsTree->GetFirst(); year;
       year = AvailableAccountsTree->GetNextSibling(year))
    AvailableAccountsTree->SetChildCount(year,
                                         unsigned(FYears->GetFiscalYears()[year->Index()].Accounts().size()));
  AvailableAccountsTree->FullExpand();
  FLibraries = std::make_unique<TLibraryList>(GetSession());
  AvailableLocationsListBox->clear();
  AvailableLocationsListBox->addItems(FLibraries->GetNames());
  TSwitchDialog::SyncWithDb();
  DistributionGroupBox->setEnabled(UseGroupsCheckBox->isChecked());
  StatusBar->SetSimpleText(FGroups->GetCount() == 0
                               ? DialogText::NotSet
                               : LastModifiedAtText(FGroups->Timestamp(), FGroups->ModifiedBy()));
}

void TAcqsDistributionGroupsDlg::FormShow()
{
  // Each list is at least as wide as its columns and a scroll bar in the font the dialog shows.
  for (TVirtualStringTree *tree : {GroupTree, CurrentAccountsTree}) {
    const QHeaderView &header = *tree->header();
    int columns = 0;
    for (int section = 0; section < header.count(); ++section)
      columns += header.sectionSize(section);
    tree->setMinimumWidth(columns + 2 * tree->frameWidth() + style()->pixelMetric(QStyle::PM_ScrollBarExtent));
  }
}

int TAcqsDistributionGroupsDlg::selectedGroupIndex() const
{
  const PVirtualNode node = GroupTree->GetFirstSelected();
  return node && FGroups && FGroups->GetGroup(int(node->Index())) ? int(node->Index()) : -1;
}

TDistributionGroup *TAcqsDistributionGroupsDlg::selectedGroup() const
{
  const int index = selectedGroupIndex();
  return index < 0 ? nullptr : FGroups->GetGroup(index);
}

void TAcqsDistributionGroupsDlg::rebuildGroups()
{
  GroupPane->SetRows(GroupPane->Source()->Load());
  CurrentAccountsTree->Clear();
  MemberLocationsListBox->clear();
  setTabCaptions();
}

void TAcqsDistributionGroupsDlg::setTabCaptions()
{
  const TDistributionGroup *group = selectedGroup();
  const QString prefix = group ? group->Record.GroupName + QLatin1Char(' ') : QString();
  PageControl->setTabText(accountsTab, prefix + QStringLiteral("Accounts"));
  PageControl->setTabText(librariesTab, prefix + QStringLiteral("Libraries"));
}

void TAcqsDistributionGroupsDlg::groupFocused()
{
  CurrentAccountsTree->Clear();
  const PVirtualNode node = GroupTree->FocusedNode();
  if (!node || !FGroups || !FGroups->GetGroup(int(node->Index())))
    return;
  // The focused row is the selected one.
  if (!GroupTree->Selected(node))
    GroupTree->SetSelected(node, true);
  setTabCaptions();
  showAccounts();
  showMembers();
}

void TAcqsDistributionGroupsDlg::showAccounts()
{
  const TDistributionGroup *group = selectedGroup();
  CurrentAccountsTree->Clear();
  CurrentAccountsTree->SetRootNodeCount(group ? unsigned(group->Accounts.Accounts().size()) : 0);
}

void TAcqsDistributionGroupsDlg::showMembers()
{
  const TDistributionGroup *group = selectedGroup();
  MemberLocationsListBox->clear();
  if (!group)
    return;
  for (const TLibraryRecord &library : group->Libraries.Libraries())
    MemberLocationsListBox->addItem(library.LibraryName);
}

void TAcqsDistributionGroupsDlg::AddBtnClick()
{
  if (GroupTree->IsEditing())
    GroupTree->EndEditNode();
  FGroups->AddGroup();
  rebuildGroups();
  GroupTree->setFocus();
  GroupPane->FocusCell(GroupPane->RowCount() - 1, defaultColumn);
}

void TAcqsDistributionGroupsDlg::DeleteBtnClick()
{
  const int index = selectedGroupIndex();
  if (index < 0)
    return;
  if (TStringTranslator::ShowDialogMessage(this, DeleteGroupMessage, mtConfirmation, mbOKCancel, 0) != mrOk)
    return;
  const TListRow row = GroupPane->Row(index);
  const QVariant groupId = row.Fields.value(idField);
  // A group, account or library another workstation changed since they were read is not deleted:
  // the refusal is told and the group is shown as stored, the user's edits of the others kept.
  bool changedElsewhere = false;
  const bool deleted = FGroups->DeleteGroup(
      index,
      [&](TSaveScope &scope) {
        if (!GroupPane->RowsStoredAsLoaded(scope, {row}, idField) ||
            !FRowsRead->StoredAsRead(scope.Session(), idField, groupId))
          throw EChangedElsewhere();
      },
      &changedElsewhere);
  if (changedElsewhere) {
    // What the save compares is read before what is shown: a change in between stops the save.
    FRowsRead->ReadAgain(GetSession(), idField, groupId);
    GroupPane->LoadedAgain(idField, groupId);
    FGroups->ReadGroupAgain(index);
    rebuildGroups();
    return;
  }
  if (deleted) {
    GroupPane->DeletesCommitted({row}, idField);
    FRowsRead->Forget(idField, groupId);
  }
  rebuildGroups();
}

void TAcqsDistributionGroupsDlg::AddToCurrAccountsBtnClick()
{
  TDistributionGroup *group = selectedGroup();
  if (!group)
    return;
  const PVirtualNode node = AvailableAccountsTree->GetFirstSelected();
  if (!node || !node->Parent()) {
    TStringTranslator::ShowDialogMessage(this, SelectAccountMessage, mtWarning, mbOK, 0);
    return;
  }
  group->Accounts.AddAccount(FYears->GetFiscalYears()[node->Parent()->Index()], int(node->Index()));
  showAccounts();
}

void TAcqsDistributionGroupsDlg::DeleteAccountBtnClick()
{
  TDistributionGroup *group = selectedGroup();
  const PVirtualNode node = CurrentAccountsTree->GetFirstSelected();
  if (!group || !node)
    return;
  if (TStringTranslator::ShowDialogMessage(this, DeleteAccountMessage, mtConfirmation, mbOKCancel, 0) != mrOk)
    return;
  group->Accounts.RemoveAccount(int(node->Index()));
  showAccounts();
}

void TAcqsDistributionGroupsDlg::AddLibraryButtonClick()
{
  TDistributionGroup *group = selectedGroup();
  if (!group)
    return;
  for (int row = 0; row < AvailableLocationsListBox->count(); ++row)
    if (AvailableLocationsListBox->item(row)->isSelected())
      if (const TLibraryRecord *library =
              FLibraries->FindById(FLibraries->Libraries()[size_t(row)].InternalLibraryId))
        group->Libraries.AddLibrary(*library);
  showMembers();
}

void TAcqsDistributionGroupsDlg::RemoveLibraryBtnClick()
{
  TDistributionGroup *group = selectedGroup();
  if (!group)
    return;
  std::vector<int> removed;
  for (int row = 0; row < MemberLocationsListBox->count(); ++row)
    if (MemberLocationsListBox->item(row)->isSelected())
      removed.push_back(group->Libraries.Libraries()[size_t(row)].InternalLibraryId);
  for (const int libraryId : removed)
    group->Libraries.RemoveLibrary(libraryId);
  showMembers();
}

void TAcqsDistributionGroupsDlg::ShowUnassignedBtnClick()
{
  if (!selectedGroup())
    return;
  for (int row = 0; row < AvailableLocationsListBox->count(); ++row)
    AvailableLocationsListBox->item(row)->setSelected(
        !FGroups->IsLibraryAssigned(FLibraries->Libraries()[size_t(row)].InternalLibraryId));
}

bool TAcqsDistributionGroupsDlg::CanSave()
{
  for (TVirtualStringTree *tree : {GroupTree, CurrentAccountsTree})
    if (tree->IsEditing())
      tree->EndEditNode();
  return FGroups->Validate();
}

void TAcqsDistributionGroupsDlg::SaveMore(TSaveScope &scope)
{
  FRowsRead->Write(scope, [&] { GroupPane->Save(scope); });
}
