#include "users/UserList.h"

#include "core/DialogFactory.h"
#include "core/MainDataModule.h"
#include "core/MainWindowServices.h"
#include "core/QueryHelpers.h"
#include "platform/ui/Application.h"
#include "platform/ui/Components.h"
#include "platform/ui/DialogChrome.h"
#include "platform/ui/Interaction.h"
#include "users/SysUserGeneral.h"
#include "users/UserSearch.h"

#include <QHBoxLayout>
#include <QStyle>
#include <QVBoxLayout>
#include <map>
#include <set>

namespace {

enum : TColumnIndex {
  UserNameColumn,
  FullNameColumn,
  EmailColumn,
  CountryColumn,
  LastAccessColumn,
  ValidColumn,
  TestUserColumn
};

} // namespace

TUserList::TUserList(QWidget *owner)
    : TQuarnellForm(owner), UserTree(ui::Named(new TVirtualStringTree(this), "UserTree", 1797)),
      SearchButton(ui::Named(new TButton(QStringLiteral("Search"), this), "SearchButton", 1798)),
      CloseButton(ui::Button(this, "CloseButton", QStringLiteral("Close"), ui::TButtonKind::Cancel)),
      StatusBar(ui::Named(new TStatusBar(this), "StatusBar"))
{
  SetName(QStringLiteral("UserList"));
  SetCaption(QStringLiteral("User List"));
  SetHelpContext(1796);

  TVTHeader &header = UserTree->Header();
  header.AddColumn(QStringLiteral("Username"), 110);
  header.AddColumn(QStringLiteral("Full Name"), 170);
  header.AddColumn(QStringLiteral("E-mail"), 150);
  header.AddColumn(QStringLiteral("Country"), 110);
  header.AddColumn(QStringLiteral("Last Access"), 130);
  header.AddColumn(QStringLiteral("V"), 25);
  header.AddColumn(QStringLiteral("T"), 25);
  UserTree->SetFullRowSelect(true);
  UserTree->SetImages({style()->standardIcon(QStyle::SP_MessageBoxWarning),
                       style()->standardIcon(QStyle::SP_FileDialogInfoView)});
  UserTree->OnInitNode = [this](PVirtualNode, PVirtualNode node) {
    UserTree->SetNodeData(node, size_t(node->Index()));
  };
  UserTree->OnGetText = [this](PVirtualNode node, TColumnIndex column, QString &text) {
    text.clear();
    const TUserRow *row = RowOf(node);
    if (!row)
      return;
    switch (column) {
    case UserNameColumn:
      text = row->UserName;
      break;
    case FullNameColumn:
      text = row->FullName;
      break;
    case EmailColumn:
      text = row->Email;
      break;
    case CountryColumn:
      text = row->Country;
      break;
    case LastAccessColumn:
      text = row->LastAccess.isValid() ? row->LastAccess.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))
                                       : QString();
      break;
    default:
      break;
    }
  };
  UserTree->OnGetImageIndex = [this](PVirtualNode node, TColumnIndex column, TVTImageKind, int &index) {
    const TUserRow *row = RowOf(node);
    if (!row)
      return;
    if (column == ValidColumn && !row->Valid)
      index = 0;
    else if (column == TestUserColumn && row->TestUser)
      index = 1;
  };
  UserTree->OnHeaderClick = [this](TColumnIndex column, Qt::MouseButton, Qt::KeyboardModifiers) {
    HeaderClick(column);
  };
  // A double click or Enter on a row.
  ui::OnEvent(UserTree, &QAbstractItemView::activated, this, [this] { OpenFocusedUser(); });

  SearchButton->SetOnClick([this] { SearchButtonClick(); });

  auto *buttons = ui::ButtonRow({SearchButton, CloseButton});
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(UserTree, 1);
  layout->addLayout(buttons);
  layout->addWidget(StatusBar);
  resize(760, 480);
}

TUserList::~TUserList()
{
  UserTree->OnGetText = nullptr;
  UserTree->OnGetImageIndex = nullptr;
}

const TUserList::TUserRow *TUserList::RowOf(PVirtualNode node) const
{
  const size_t *index = UserTree->GetNodeData<size_t>(node);
  return index && *index < FRows.size() ? &FRows[*index] : nullptr;
}

void TUserList::SyncWithDb()
{
  if (!FSearch) {
    TForm *search = CreateDialog(this, GetSession(), FormClassOf<TUserSearch>());
    FSearch.reset(static_cast<TUserSearch *>(search));
  }
  LoadUsers();
}

void TUserList::LoadUsers()
{
  ui::CursorScope cursor(crSQLWait);
  QString sql = QStringLiteral("SELECT Users.user_id, user_name, ") +
                QStringLiteral("trim(prefix || ' ' || first_name || ' ' || last_name) as full_name, email, "
                               "iso_country_name, last_login_time, nvl((select 1 from users u2 where "
                               "u2.user_id = users.user_id and   (valid_from <= sysdate) and (sysdate <= "
                               "valid_to)), 0) as valid, decode(user_type, 2, 1, 0) as trial ") +
                QStringLiteral(", Location_ID ") + QStringLiteral("FROM users, iso_country_code, location ") +
                QStringLiteral("WHERE users.iso_country_id = iso_country_code.iso_country_id (+) ") +
                QStringLiteral(" and users.active = 1 and Location.Location_id = Users.login_location and ") +
                QStringLiteral(" LOCATION.INSTITUTION_ID = :InstitutionID ");
  const bool searching = FSearch && !FSearch->Condition.isEmpty();
  if (searching)
    sql += QStringLiteral(" and ") + FSearch->Condition;
  sql += QStringLiteral(" ORDER BY user_name");
  SetStatement(*Query, sql, {{"InstitutionID", MainDM->InstitutionId}});
  if (searching)
    FSearch->BindCondition(*Query);
  std::vector<TUserRow> rows;
  for (Query->Execute(); !Query->Eof(); Query->Next()) {
    TUserRow row;
    row.UserId = Query->FieldAsInteger(QStringLiteral("USER_ID"));
    row.UserName = Query->FieldAsString(QStringLiteral("USER_NAME"));
    row.FullName = Query->FieldAsString(QStringLiteral("FULL_NAME"));
    row.Email = Query->FieldAsString(QStringLiteral("EMAIL"));
    row.Country = Query->FieldAsString(QStringLiteral("ISO_COUNTRY_NAME"));
    if (!Query->FieldIsNull(QStringLiteral("LAST_LOGIN_TIME")))
      row.LastAccess = Query->FieldAsDate(QStringLiteral("LAST_LOGIN_TIME"));
    row.Valid = Query->FieldAsInteger(QStringLiteral("VALID")) == 1;
    row.TestUser = Query->FieldAsInteger(QStringLiteral("TRIAL")) == 1;
    rows.push_back(std::move(row));
  }
  UserTree->Clear();
  UserTree->Header().SetSortColumn(-1);
  FRows = std::move(rows);
  UserTree->SetRootNodeCount(unsigned(FRows.size()));
}

void TUserList::HeaderClick(TColumnIndex column)
{
  const TVTHeader &header = UserTree->Header();
  const TSortDirection direction =
      header.SortColumn() == column && header.SortDirection() == sdAscending ? sdDescending : sdAscending;
  UserTree->SortTree(column, direction);
}

void TUserList::SearchButtonClick()
{
  if (FSearch->ShowModal() == mrOk)
    LoadUsers();
}

int TUserList::PrimaryGroupOf(int userId)
{
  SetStatement(*Query, QStringLiteral("select primary_group from users where user_id = :UserID"),
               {{"UserID", userId}});
  Query->Execute();
  return Query->Eof() || Query->FieldIsNull(0) ? 0 : Query->FieldAsInteger(0);
}

bool TUserList::MayEditUser(int userId)
{
  std::map<int, int> parents;
  SetStatement(*Query, QStringLiteral(" select group_id, primary_group, group_level from groups "));
  for (Query->Execute(); !Query->Eof(); Query->Next())
    parents[Query->FieldAsInteger(0)] = Query->FieldIsNull(1) ? 0 : Query->FieldAsInteger(1);
  const int own = PrimaryGroupOf(Context().UserId);
  if (own == 0)
    return true;
  std::set<int> passed;
  for (int group = PrimaryGroupOf(userId);;) {
    if (group == own)
      return true;
    const auto parent = parents.find(group);
    if (group == 0 || parent == parents.end() || !passed.insert(group).second)
      return false;
    group = parent->second;
  }
}

void TUserList::OpenFocusedUser()
{
  const TUserRow *row = RowOf(UserTree->FocusedNode());
  if (!row || !MainDM || MainDM->PrimaryGroupAccess <= 0 || !MayEditUser(row->UserId))
    return;
  if (row->UserId == 0) {
    MessageDlg(QStringLiteral("The root user can not be modified."), mtInformation, mbOK, 0);
    return;
  }
  const int userId = row->UserId;
  const TFormClass userDialog = FormClassOf<TSysUserGeneralDlg>();
  std::unique_ptr<TForm> form(MainWindowServices ? MainWindowServices->CreateDialog(userDialog)
                                                 : CreateDialog(this, GetSession(), userDialog));
  dynamic_cast<TSysUserGeneralDlg &>(*form).SetUserId(userId);
  form->ShowModal();
  form.reset();
  LoadUsers();
}
