/*
 * Runs the dialog that adds or modifies a staff user: personal data, groups, log-in locations,
 * permissions, authentication and limits. FormShow builds the record once and binds the controls
 * to it, and ShowStoredUser fills them, also when the data is read again. The permission pages
 * load when their tab is first opened, for the groups selected at that moment. SaveBtnClick checks
 * the fields, takes the controls' values into FRecord, validates them and lets the record write
 * everything, the permissions through a callback. The group, ISSN center and IP lists run parallel
 * to vectors, so row and index must stay in step.
 */
#include "users/SysUserGeneral.h"

#include "core/DataNode.h"
#include "core/DialogFactory.h"
#include "core/DialogTexts.h"
#include "core/MainDataModule.h"
#include "core/MainWindowServices.h"
#include "core/NodeKeys.h"
#include "core/QueryHelpers.h"
#include "core/ReadSet.h"
#include "core/SaveScope.h"
#include "foundation/StdContainers.h"
#include "foundation/Translator.h"
#include "global/AddIPHosts.h"
#include "global/ISSNCountryCode.h"
#include "global/InstitutionIPRange.h"
#include "global/InstitutionLocationSelectionFrame.h"
#include "global/Location.h"
#include "platform/oracle/Session.h"
#include "platform/rtl/Beep.h"
#include "platform/rtl/DateUtils.h"
#include "platform/ui/BulkFill.h"
#include "platform/ui/Components.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/TextLimit.h"
#include "platform/ui/TreeView.h"
#include "users/LoginLocationFrame.h"
#include "users/PermissionPages.h"
#include "users/SysUserTemplates.h"
#include "users/TagPermissions.h"
#include "users/UserTemplates.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>

namespace {

// Added to the shown line only. Code that needs a group goes by its row in FGroups, never by this
// text, so the marker does not have to be stripped again.
const QString PrimaryMarker = QStringLiteral("      -   PRIMARY");

// Lets the constructor's initializer list create, name and store a control in a single expression
// that keeps the control's own type.
template <class T> T *named(T *component, const char *name, int helpContext = 0)
{
  return ui::Named(component, name, helpContext);
}

// The limit counts characters, while CheckFieldLengths later counts UTF-8 bytes against the same
// number. Eighty letters é can be typed into a field of 80, but they take 160 bytes and are
// refused at the save.
QLineEdit *edit(QWidget *parent, const char *name, int maxLength, int helpContext = 0)
{
  auto *result = named(new QLineEdit(parent), name, helpContext);
  LimitText(result, {maxLength, TLengthUnit::Characters});
  return result;
}

QTreeWidget *listView(QWidget *parent, const char *name, const QStringList &columns, int helpContext = 0)
{
  auto *result = named(new QTreeWidget(parent), name, helpContext);
  result->setRootIsDecorated(false);
  result->setHeaderLabels(columns);
  return result;
}

// Lets the save rename the selected node only if it stands for a record of the expected type; the
// selection may be on something else, such as a group.
TTreeNode *selectedNodeOf(const QString &typeKey)
{
  TTreeNode *node = SelectedMainTreeNode(TMainTree::GlobalSettings);
  const IDataNode *data = QuarnellTreeUtil::DataNodeOf(node);
  return data && data->GetTypeKey() == typeKey ? node : nullptr;
}

// The node of the group in the tree the selected node is in; null when it shows none.
TTreeNode *groupNodeOf(int groupId)
{
  // The tree is reached through its selected node, so without a selection no group can be found.
  const TTreeNode *selected = SelectedMainTreeNode(TMainTree::GlobalSettings);
  if (!selected)
    return nullptr;
  const QString id = QString::number(groupId);
  // The type key is compared as well as the id, because a user and a group may have the same
  // number. The first match is taken.
  for (TTreeNode *node = selected->TreeView()->GetFirstNode(); node; node = node->GetNext())
    if (const IDataNode *data = QuarnellTreeUtil::DataNodeOf(node);
        data && data->GetTypeKey() == NodeKey::GroupRecord && data->GetId() == id)
      return node;
  return nullptr;
}

// -1 stands for no limit and shows as an empty field, while 0 is a real limit and shows as 0.
// SaveBtnClick and GetTemplateValues turn an empty field back into -1.
QString limitText(qint64 value)
{
  return value == -1 ? QString() : QString::number(value);
}

void tellError(const QString &text, bool beep)
{
  if (beep)
    Beep();
  MessageDlg(text, mtError, mbOK, 0);
}

// The table name goes into the statement's text, since SQL cannot bind it, so callers pass fixed
// names. The user id is bound.
TRowsRead::TSelect userRows(const char *table, int userId)
{
  return {QString::fromLatin1(table),
          QStringLiteral("select * from %1 where USER_ID = :UserId").arg(QLatin1String(table)),
          {TBind("UserId", userId)}};
}

// The user's tag permissions with the values only: the members' rows of a group's tags are written
// anew, stamped with the time, at every save of the group or of one of its members. Every row of
// his when the permission pages write his own list; else the rows of the tags and record types his
// groups hand down, which every save writes anew (his own rows of other tags stay as stored).
TRowsRead::TSelect tagPermissionRows(int userId, bool all)
{
  return {QStringLiteral("TAG_PERMISSIONS_USER"),
          QStringLiteral("select USER_ID, TAG, RECORD_TYPE, PERMISSION_VALUE from TAG_PERMISSIONS_USER where "
                         "USER_ID = :UserId")
              .append(all ? QString()
                          : QStringLiteral(" and exists (select 1 from TAG_PERMISSIONS_GROUP G, USER_GROUPS M "
                                           "where M.USER_ID = :UserId and G.GROUP_ID = M.GROUP_ID and G.TAG "
                                           "= TAG_PERMISSIONS_USER.TAG and G.RECORD_TYPE = "
                                           "TAG_PERMISSIONS_USER.RECORD_TYPE)")),
          {TBind("UserId", userId)}};
}

// The rows of the user that the save of the permission pages writes back.
std::vector<TRowsRead::TSelect> permissionRows(int userId, bool tags)
{
  // With tags false the tag rows are left out. LoadPermissionPages asks for that when the pages
  // are loaded again for other groups and keep the tag list as edited, so that no newer rows are
  // read behind an older list.
  std::vector<TRowsRead::TSelect> rows;
  for (const char *table :
       {"USER_VISUAL_PERMISSION", "USER_PERMISSION", "STATE_USER_PERMISSION", "USER_ALLOWED_SEARCHES"})
    rows.push_back(userRows(table, userId));
  if (tags)
    rows.push_back(tagPermissionRows(userId, true));
  return rows;
}

} // namespace

// The last day a new account is valid, twelve calendar months on rather than a count of days, so a
// leap year makes no difference. A leap day leads to the last day of the following February.
QDate DefaultValidTo(const QDate &today)
{
  // QDate clamps the day to the length of the month it lands in.
  return today.addMonths(12);
}

// The controls take their tab pages as parents, so the pages must be declared before them in the
// class: members are initialized in the order of declaration, not in the order written here.
// FRecord starts as an empty record without a session and is replaced when the dialog is first
// shown.
TSysUserGeneralDlg::TSysUserGeneralDlg(QWidget *owner)
    : TQuarnellForm(owner), PageControl(named(new QTabWidget(this), "PageControl")),
      UserInfoTab(named(new QWidget, "UserInfoTab", 1640)),
      PermissionsTab(named(new QWidget, "PermissionsTab", 1658)),
      AdditionalInormationTab(named(new QWidget, "AdditionalInormationTab", 1684)),
      AuthenticationTab(named(new QWidget, "AuthenticationTab", 1766)),
      ISSNInformationTab(named(new QWidget, "ISSNInformationTab", 1704)),
      UserNameEdit(edit(UserInfoTab, "UserNameEdit", 80)), PrefixEdit(edit(UserInfoTab, "PrefixEdit", 30)),
      FirstNameEdit(edit(UserInfoTab, "FirstNameEdit", 80)),
      LastNameEdit(edit(UserInfoTab, "LastNameEdit", 80)),
      DescriptionEdit(edit(UserInfoTab, "DescriptionEdit", 80)),
      MemberGroupsList(named(new QListWidget(UserInfoTab), "MemberGroupsList", 182)),
      SetPrimaryBtn(named(new TButton(QStringLiteral("Set Primary"), UserInfoTab), "SetPrimaryBtn")),
      PrimaryGroupAcccessCB(named(new QComboBox(UserInfoTab), "PrimaryGroupAcccessCB", 1727)),
      LoginLocationFrame(named(new TLoginLocationsFrame(UserInfoTab), "LoginLocationFrame")),
      Pages(new TPermissionPagesFrame(TPermissionPagesKind::User, PermissionsTab)),
      EmailEdit(edit(AdditionalInormationTab, "EmailEdit", 80)),
      TitleEdit(edit(AdditionalInormationTab, "TitleEdit", 80)),
      InstitutionEdit(edit(AdditionalInormationTab, "InstitutionEdit", 80)),
      LanguageEdit(edit(AdditionalInormationTab, "LanguageEdit", 80)),
      CityEdit(edit(AdditionalInormationTab, "CityEdit", 80)),
      StateEdit(edit(AdditionalInormationTab, "StateEdit", 80)),
      PostalCodeEdit(edit(AdditionalInormationTab, "PostalCodeEdit", 80)),
      TelephoneEdit(edit(AdditionalInormationTab, "TelephoneEdit", 80)),
      FaxEdit(edit(AdditionalInormationTab, "FaxEdit", 80)),
      StreetAddressEdit(edit(AdditionalInormationTab, "StreetAddressEdit", 100)),
      ISSNCountryComboBox(named(new QComboBox(AdditionalInormationTab), "ISSNCountryComboBox", 1769)),
      BarcodeEdit(named(new QLineEdit(AdditionalInormationTab), "BarcodeEdit", 1858)),
      HostnamesListView(
          listView(AdditionalInormationTab, "HostnamesListView", {QStringLiteral("Hostnames")}, 1698)),
      AddHostnameBtn(
          named(new TButton(QStringLiteral("Add"), AdditionalInormationTab), "AddHostnameBtn", 1699)),
      DeleteHostnameBtn(
          named(new TButton(QStringLiteral("Delete"), AdditionalInormationTab), "DeleteHostnameBtn", 1700)),
      HostsListView(
          listView(AdditionalInormationTab, "HostsListView", {QStringLiteral("Host IP Addresses")}, 1701)),
      AddHostButton(
          named(new TButton(QStringLiteral("Add"), AdditionalInormationTab), "AddHostButton", 1702)),
      DeleteHostButton(
          named(new TButton(QStringLiteral("Delete"), AdditionalInormationTab), "DeleteHostButton", 1703)),
      PasswordRadioButton(
          named(new QRadioButton(QStringLiteral("Password"), AuthenticationTab), "PasswordRadioButton", 177)),
      PasswordEdit(edit(AuthenticationTab, "PasswordEdit", 32, 177)),
      ConfirmPassLabel(
          named(new QLabel(QStringLiteral("Confirm Password"), AuthenticationTab), "ConfirmPassLabel")),
      ConfirmPassEdit(edit(AuthenticationTab, "ConfirmPassEdit", 32, 178)),
      UserCanChangePasswordCheckBox(
          named(new QCheckBox(QStringLiteral("User can change password "), AuthenticationTab),
                "UserCanChangePasswordCheckBox", 1787)),
      SetExpirationTimeCheckBox(named(new QCheckBox(QStringLiteral("Set expiration time"), AuthenticationTab),
                                      "SetExpirationTimeCheckBox", 1788)),
      DaysBetweenExpirationsLabel(
          named(new QLabel(QStringLiteral("Days between expirations"), AuthenticationTab),
                "DaysBetweenExpirationsLabel")),
      DaysBetweenExpirationsEdit(edit(AuthenticationTab, "DaysBetweenExpirationsEdit", 9, 1789)),
      DaysUntilNextExpirationLabel(
          named(new QLabel(QStringLiteral("Days until next expiration"), AuthenticationTab),
                "DaysUntilNextExpirationLabel")),
      DaysUntilNextExpirationEdit(edit(AuthenticationTab, "DaysUntilNextExpirationEdit", 9, 1790)),
      ExpirePwdImmediatelyCheckBox(
          named(new QCheckBox(QStringLiteral("Password expires immediately"), AuthenticationTab),
                "ExpirePwdImmediatelyCheckBox", 1792)),
      LDAPRadioButton(
          named(new QRadioButton(QStringLiteral("LDAP"), AuthenticationTab), "LDAPRadioButton", 1683)),
      LDAPGroupLabel(named(new QLabel(QStringLiteral("Group"), AuthenticationTab), "LDAPGroupLabel")),
      LDAPGroupEdit(edit(AuthenticationTab, "LDAPGroupEdit", 80, 1694)),
      PAMRadioButton(named(new QRadioButton(QStringLiteral("PAM"), AuthenticationTab), "PAMRadioButton")),
      PAMServiceLabel(named(new QLabel(QStringLiteral("Service"), AuthenticationTab), "PAMServiceLabel")),
      PAMServiceComboBox(named(new QComboBox(AuthenticationTab), "PAMServiceComboBox")),
      ValidFromEdit(named(new ui::TDateEdit(AuthenticationTab), "ValidFromEdit", 1679)),
      ValidToEdit(named(new ui::TDateEdit(AuthenticationTab), "ValidToEdit", 1680)),
      AccountLockedCheckBox(named(new QCheckBox(QStringLiteral("Account Locked"), AuthenticationTab),
                                  "AccountLockedCheckBox", 1791)),
      UserTypeLabel(named(new QLabel(QStringLiteral("User Type"), AuthenticationTab), "UserTypeLabel")),
      UserTypeComboBox(named(new QComboBox(AuthenticationTab), "UserTypeComboBox")),
      AcqSuperUserCheckBox(named(new QCheckBox(QStringLiteral("Acquisitions super user"), AuthenticationTab),
                                 "AcqSuperUserCheckBox", 1778)),
      ExternalCheckBox(named(new QCheckBox(QStringLiteral("External Z39.50"), AuthenticationTab),
                             "ExternalCheckBox", 1760)),
      InteractionCountEdit(edit(AuthenticationTab, "InteractionCountEdit", 9, 1762)),
      InteractionLimitEdit(edit(AuthenticationTab, "InteractionLimitEdit", 9, 1762)),
      Z3950DownloadCountEdit(edit(AuthenticationTab, "Z3950DownloadCountEdit", 9, 1764)),
      Z3950DownloadLimitEdit(edit(AuthenticationTab, "Z3950DownloadLimitEdit", 9, 1764)),
      MaxSessionsEdit(edit(AuthenticationTab, "MaxSessionsEdit", 9, 1765)),
      MemberISSNCentersListView(listView(ISSNInformationTab, "MemberISSNCentersListView",
                                         {QStringLiteral("Center Code"), QStringLiteral("Center Name")})),
      AvailableISSNCentersListView(listView(ISSNInformationTab, "AvailableISSNCentersListView",
                                            {QStringLiteral("Center Code"), QStringLiteral("Center Name")})),
      AddToCurrentUserCategoriesButton(
          named(new TButton(QStringLiteral("<"), ISSNInformationTab), "AddToCurrentUserCategoriesButton")),
      RemoveFromCurrentUserCategoriesButton(named(new TButton(QStringLiteral(">"), ISSNInformationTab),
                                                  "RemoveFromCurrentUserCategoriesButton")),
      PrintButton(named(new TButton(QStringLiteral("Print"), this), "PrintButton", 1734)),
      SaveBtn(named(new TButton(QStringLiteral("Save"), this), "SaveBtn", 2)),
      CancelBtn(named(new TButton(QStringLiteral("Cancel"), this), "CancelBtn", 3)),
      StatusBar(named(new TStatusBar(this), "StatusBar")),
      PatronBarcodeNotFound(new TMessageString(
          QStringLiteral("PatronBarcodeNotFound"),
          QStringLiteral("Sorry, the primary patron barcode entered was not found in the database.  Please "
                         "correct or remove."),
          this)),
      FieldTooLong(
          new TMessageString(QStringLiteral("FieldTooLong"), QStringLiteral("field is too long"), this)),
      BytesAllowed(
          new TMessageString(QStringLiteral("BytesAllowed"), QStringLiteral("bytes are allowed"), this)),
      CurrentByteLength(new TMessageString(QStringLiteral("CurrentByteLength"),
                                           QStringLiteral("Current byte length is"), this)),
      FRecord(std::make_unique<TStaffUserRecord>(nullptr, 0))
{
  SetName(QStringLiteral("SysUserGeneralDlg"));
  // The barcode's length comes from its database column, which is why this edit is built without a
  // number and is missing from the table in CheckFieldLengths.
  LimitToColumn(BarcodeEdit, "PATRON_BARCODE", "BARCODE");
  SetHelpContext(1676);

  // The pages were created without a parent; addTab hands them to PageControl. Later code finds a
  // page by its widget and not by its index, because the ISSN tab may be removed.
  PageControl->addTab(UserInfoTab, QStringLiteral("User Information"));
  PageControl->addTab(PermissionsTab, QStringLiteral("Permissions"));
  PageControl->addTab(AdditionalInormationTab, QStringLiteral("Additional Information"));
  PageControl->addTab(AuthenticationTab, QStringLiteral("Authentication / Authorization"));
  PageControl->addTab(ISSNInformationTab, QStringLiteral("ISSN Information"));

  // User Information
  MemberGroupsList->setSelectionMode(QAbstractItemView::MultiSelection);
  // Every group is one line of the same font: the list measures one, not each of hundreds.
  MemberGroupsList->setUniformItemSizes(true);
  auto *info = new QGridLayout(UserInfoTab);
  // Puts a caption at the given column and its field in the next one. The label gets the field's
  // parent, so the field must already sit on the page that the grid lays out.
  const auto addRow = [](QGridLayout *grid, int row, int column, const QString &caption, QWidget *field) {
    auto *label = new QLabel(caption, field->parentWidget());
    label->setBuddy(field);
    grid->addWidget(label, row, column);
    grid->addWidget(field, row, column + 1);
  };
  addRow(info, 0, 0, QStringLiteral("Username"), UserNameEdit);
  addRow(info, 1, 0, QStringLiteral("Prefix"), PrefixEdit);
  addRow(info, 2, 0, QStringLiteral("First Name"), FirstNameEdit);
  addRow(info, 3, 0, QStringLiteral("Last Name"), LastNameEdit);
  addRow(info, 4, 0, QStringLiteral("Description"), DescriptionEdit);
  addRow(info, 5, 0, QStringLiteral("Member Groups"), MemberGroupsList);
  info->addWidget(SetPrimaryBtn, 6, 1);
  addRow(info, 7, 0, QStringLiteral("Type of access for primary group"), PrimaryGroupAcccessCB);
  auto *locations = new QGroupBox(QStringLiteral("Log-in Locations"), UserInfoTab);
  // The frame was created on the tab itself and moves into the group box, so that it is laid out
  // inside the frame with the caption.
  LoginLocationFrame->setParent(locations);
  (new QVBoxLayout(locations))->addWidget(LoginLocationFrame);
  info->addWidget(locations, 0, 2, 8, 1);

  // Permissions
  (new QVBoxLayout(PermissionsTab))->addWidget(Pages);

  // Additional Information
  auto *additional = new QGridLayout(AdditionalInormationTab);
  addRow(additional, 0, 0, QStringLiteral("E-mail"), EmailEdit);
  addRow(additional, 1, 0, QStringLiteral("Title"), TitleEdit);
  addRow(additional, 2, 0, QStringLiteral("Institution"), InstitutionEdit);
  addRow(additional, 3, 0, QStringLiteral("Language"), LanguageEdit);
  addRow(additional, 4, 0, QStringLiteral("Address"), StreetAddressEdit);
  addRow(additional, 5, 0, QStringLiteral("City"), CityEdit);
  addRow(additional, 6, 0, QStringLiteral("State"), StateEdit);
  addRow(additional, 7, 0, QStringLiteral("Postal Code"), PostalCodeEdit);
  addRow(additional, 8, 0, QStringLiteral("Telephone"), TelephoneEdit);
  addRow(additional, 9, 0, QStringLiteral("Fax"), FaxEdit);
  addRow(additional, 10, 0, QStringLiteral("ISO Country"), ISSNCountryComboBox);
  addRow(additional, 11, 0, QStringLiteral("Patron Barcode"), BarcodeEdit);
  ISSNCountryComboBox->setEditable(true);
  // A typed name is looked up, never added to the list.
  ISSNCountryComboBox->setInsertPolicy(QComboBox::NoInsert);
  additional->addWidget(HostnamesListView, 0, 2, 5, 2);
  additional->addWidget(AddHostnameBtn, 5, 2);
  additional->addWidget(DeleteHostnameBtn, 5, 3);
  additional->addWidget(HostsListView, 6, 2, 5, 2);
  additional->addWidget(AddHostButton, 11, 2);
  additional->addWidget(DeleteHostButton, 11, 3);
  AddHostnameBtn->setToolTip(QStringLiteral("Adds A Record"));

  // Authentication / Authorization
  PasswordEdit->setEchoMode(QLineEdit::Password);
  ConfirmPassEdit->setEchoMode(QLineEdit::Password);
  // These three fields are displays: the days are computed by
  // HandleDaysBetweenExpirationEditChange, and the two counters come from the record and are never
  // taken back.
  DaysUntilNextExpirationEdit->setReadOnly(true);
  InteractionCountEdit->setReadOnly(true);
  Z3950DownloadCountEdit->setReadOnly(true);
  PAMServiceComboBox->addItems({QStringLiteral("passwd"), QStringLiteral("system-auth"),
                                QStringLiteral("selvar-admin"), QStringLiteral("staff-east"),
                                QStringLiteral("staff-west")});
  // The PAM choice is built but not shown. The code that picks a method and enables its controls
  // still handles the button, so it has to exist.
  PAMRadioButton->hide();
  PAMServiceLabel->hide();
  PAMServiceComboBox->hide();
  // The order matters: a template stores the user type as the index in this list, Customer being 0
  // and ISSN Network 3. Inserting a type in the middle would change the meaning of stored
  // templates.
  UserTypeComboBox->addItems({QStringLiteral("Customer"), QStringLiteral("Partner"),
                              QStringLiteral("Test User"), QStringLiteral("ISSN Network")});
  ValidFromEdit->setCalendarPopup(true);
  ValidToEdit->setCalendarPopup(true);
  auto *auth = new QGridLayout(AuthenticationTab);
  auth->addWidget(PasswordRadioButton, 0, 0);
  auth->addWidget(PasswordEdit, 0, 1);
  auth->addWidget(ConfirmPassLabel, 1, 0);
  auth->addWidget(ConfirmPassEdit, 1, 1);
  auth->addWidget(UserCanChangePasswordCheckBox, 2, 0, 1, 2);
  auth->addWidget(SetExpirationTimeCheckBox, 3, 0, 1, 2);
  auth->addWidget(DaysBetweenExpirationsLabel, 4, 0);
  auth->addWidget(DaysBetweenExpirationsEdit, 4, 1);
  auth->addWidget(DaysUntilNextExpirationLabel, 5, 0);
  auth->addWidget(DaysUntilNextExpirationEdit, 5, 1);
  auth->addWidget(ExpirePwdImmediatelyCheckBox, 6, 0, 1, 2);
  auth->addWidget(LDAPRadioButton, 7, 0);
  auth->addWidget(LDAPGroupLabel, 8, 0);
  auth->addWidget(LDAPGroupEdit, 8, 1);
  auth->addWidget(PAMRadioButton, 9, 0);
  auth->addWidget(PAMServiceLabel, 10, 0);
  auth->addWidget(PAMServiceComboBox, 10, 1);
  addRow(auth, 0, 2, QStringLiteral("Valid from"), ValidFromEdit);
  addRow(auth, 1, 2, QStringLiteral("Valid to"), ValidToEdit);
  auth->addWidget(AccountLockedCheckBox, 2, 2, 1, 2);
  auth->addWidget(UserTypeLabel, 3, 2);
  auth->addWidget(UserTypeComboBox, 3, 3);
  auth->addWidget(AcqSuperUserCheckBox, 4, 2, 1, 2);
  auto *modules = new QGroupBox(QStringLiteral("Authorized Modules"), AuthenticationTab);
  ExternalCheckBox->setParent(modules);
  (new QVBoxLayout(modules))->addWidget(ExternalCheckBox);
  auth->addWidget(modules, 5, 2, 1, 2);
  auto *limits = new QGroupBox(QStringLiteral("Counters / Limits"), AuthenticationTab);
  auto *limitGrid = new QGridLayout(limits);
  for (QWidget *w :
       {static_cast<QWidget *>(InteractionCountEdit), static_cast<QWidget *>(InteractionLimitEdit),
        static_cast<QWidget *>(Z3950DownloadCountEdit), static_cast<QWidget *>(Z3950DownloadLimitEdit),
        static_cast<QWidget *>(MaxSessionsEdit)})
    w->setParent(limits);
  limitGrid->addWidget(new QLabel(QStringLiteral("Interactions"), limits), 0, 0);
  limitGrid->addWidget(InteractionCountEdit, 0, 1);
  limitGrid->addWidget(InteractionLimitEdit, 0, 2);
  limitGrid->addWidget(new QLabel(QStringLiteral("Z39.50 Downloads"), limits), 1, 0);
  limitGrid->addWidget(Z3950DownloadCountEdit, 1, 1);
  limitGrid->addWidget(Z3950DownloadLimitEdit, 1, 2);
  limitGrid->addWidget(new QLabel(QStringLiteral("Max. Simultaneous Sessions"), limits), 2, 0);
  // Sessions have a limit but no counter, so the field stands in the limits' column and the one
  // before it stays empty.
  limitGrid->addWidget(MaxSessionsEdit, 2, 2);
  auth->addWidget(limits, 6, 2, 4, 2);

  // ISSN Information
  for (QTreeWidget *list : {MemberISSNCentersListView, AvailableISSNCentersListView}) {
    list->setColumnWidth(0, 80);
    list->setColumnWidth(1, 160);
  }
  auto *issn = new QGridLayout(ISSNInformationTab);
  issn->addWidget(new QLabel(QStringLiteral("ISSN Centers for this User"), ISSNInformationTab), 0, 0);
  issn->addWidget(new QLabel(QStringLiteral("Available ISSN Centers"), ISSNInformationTab), 0, 2);
  issn->addWidget(MemberISSNCentersListView, 1, 0, 2, 1);
  issn->addWidget(AddToCurrentUserCategoriesButton, 1, 1);
  issn->addWidget(RemoveFromCurrentUserCategoriesButton, 2, 1);
  issn->addWidget(AvailableISSNCentersListView, 1, 2, 2, 1);

  TemplatesButton = named(new TButton(QStringLiteral("Templates"), this), "TemplatesButton", 1733);
  TemplatesButton->SetOnClick([this] { TemplatesButtonClick(); });
  // The templates dialog goes with this one.
  connect(this, &TForm::ModalFinished, this, [this] {
    if (FTemplates)
      FTemplates->Close();
  });
  auto *buttons = new QHBoxLayout;
  buttons->addWidget(TemplatesButton);
  buttons->addStretch();
  buttons->addWidget(PrintButton);
  buttons->addWidget(SaveBtn);
  buttons->addWidget(CancelBtn);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(PageControl, 1);
  layout->addLayout(buttons);
  layout->addWidget(StatusBar);
  resize(820, 600);

  SaveBtn->SetDefault(true);
  // Save has no modal result of its own. SaveBtnClick sets mrOk as its last step, so every earlier
  // return leaves the dialog open with the entries in place.
  SaveBtn->SetOnClick([this] { SaveBtnClick(); });
  PrintButton->SetOnClick([this] { PrintUser(); });
  Pages->PrintPermissionsButton->SetOnClick([this] { PrintPermissions(); });
  CancelBtn->SetModalResult(mrCancel);
  CancelBtn->SetCancel(true);
  SetPrimaryBtn->SetOnClick([this] { SetPrimaryGroup(); });
  AddHostnameBtn->SetOnClick([this] { AddHostname(); });
  DeleteHostnameBtn->SetOnClick([this] { DeleteHostname(); });
  AddHostButton->SetOnClick([this] { AddIpRange(); });
  DeleteHostButton->SetOnClick([this] { DeleteIpRange(); });
  AddToCurrentUserCategoriesButton->SetOnClick([this] { AddIssnCenter(); });
  RemoveFromCurrentUserCategoriesButton->SetOnClick([this] { RemoveIssnCenter(); });
  LoginLocationFrame->SetDefaultLocationBtn->SetOnClick(
      [this] { LoginLocationFrame->SetDefaultLocationBtnClick(); });
  LoginLocationFrame->SelectAllBtn->SetOnClick([this] { LoginLocationFrame->SelectAllBtnClick(); });
  LoginLocationFrame->ClearAllBtn->SetOnClick([this] { LoginLocationFrame->ClearAllBtnClick(); });
  // itemClicked comes from the person's clicks, not from setSelected, so filling the list does not
  // run MemberGroupClick.
  connect(MemberGroupsList, &QListWidget::itemClicked, this,
          [this](QListWidgetItem *item) { MemberGroupClick(item); });
  // Connected after the tabs were added, so that adding the first one, which makes it current,
  // does not call PageChanged.
  connect(PageControl, &QTabWidget::currentChanged, this, [this](int index) { PageChanged(index); });
  for (QLineEdit *e : {UserNameEdit, PrefixEdit, FirstNameEdit, LastNameEdit, PasswordEdit, ConfirmPassEdit,
                       EmailEdit, InstitutionEdit, TitleEdit, StreetAddressEdit, CityEdit, StateEdit,
                       PostalCodeEdit, TelephoneEdit, FaxEdit, LanguageEdit, LDAPGroupEdit})
    connect(e, &QLineEdit::textChanged, this, [this] { UpdateSaveButton(); });
  // Qt sends clicked for the person's click but not for setChecked; code that checks a button
  // itself must call EnableAuthenticationControls too, as SelectAuthenticationMethod does.
  for (QRadioButton *button : {PasswordRadioButton, LDAPRadioButton, PAMRadioButton})
    connect(button, &QRadioButton::clicked, this, [this, button] { EnableAuthenticationControls(button); });
  // Unlike clicked, toggled also comes when the box is set by code, so loading a user brings the
  // expiration controls into line as well.
  connect(SetExpirationTimeCheckBox, &QCheckBox::toggled, this, [this] { SetExpirationRule(); });
  connect(DaysBetweenExpirationsEdit, &QLineEdit::textChanged, this,
          [this] { HandleDaysBetweenExpirationEditChange(); });
  // A password that expires at once needs expiration switched on and a user who may replace it, so
  // ticking this box ticks the two others. The opposite direction is kept by the next handler and
  // by SetExpirationRule. toggled comes only on a real change, so the boxes cannot set each other
  // in a circle.
  connect(ExpirePwdImmediatelyCheckBox, &QCheckBox::toggled, this, [this](bool checked) {
    if (!checked)
      return;
    SetExpirationTimeCheckBox->setChecked(true);
    UserCanChangePasswordCheckBox->setChecked(true);
  });
  connect(UserCanChangePasswordCheckBox, &QCheckBox::toggled, this, [this](bool checked) {
    if (!checked)
      ExpirePwdImmediatelyCheckBox->setChecked(false);
  });
}

TSysUserGeneralDlg::~TSysUserGeneralDlg() = default;

// The dialog may be shown more than once, but the record must be created and bound a single time:
// a second run would discard what was typed.
void TSysUserGeneralDlg::FormShow()
{
  if (FShown)
    return;
  FShown = true;
  InitializeDialog();
}

// The order is fixed. The record comes first because BindUser keeps references to its fields, and
// the access and country lists are filled before ShowStoredUser, which selects items in them.
void TSysUserGeneralDlg::InitializeDialog()
{
  FAdd = Context().EditMode == EditModeAdd;
  FRecord = std::make_unique<TStaffUserRecord>(GetSession(), Context().UserId);
  BindUser();
  // Without MainDM the access is 0: the list then offers None alone and Save stays disabled, since
  // it needs at least 2.
  FAdminAccess = MainDM ? MainDM->PrimaryGroupAccess : 0;
  FillPrimaryGroupAccessList();
  LoadIsoCountries();
  ShowStoredUser();
}

void TSysUserGeneralDlg::SyncWithDb()
{
  // Until the dialog has been shown, the record has no session and nothing is bound, so there is
  // nothing to refresh.
  if (!FShown)
    return;
  if (!FAdd) {
    ShowStoredUser();
    return;
  }
  // A new user keeps what was typed; the groups and log-in locations offered are read again as
  // stored. A primary group another workstation deleted is no longer offered: another is chosen.
  LoadGroups();
  LoginLocationFrame->Initialize(-1, -1);
  UpdateSaveButton();
}

// Used for the first display and for every later refresh of an existing user, so each list is
// cleared before it is filled. Both branches set the record's user id and primary group, which
// LoadGroups and the calls after it depend on.
void TSysUserGeneralDlg::ShowStoredUser()
{
  LoadIssnCenters();
  if (FAdd) {
    // The user joins his primary group as stored when he is saved (the record's save reads the
    // group he has then): under a group another workstation deleted meanwhile he would name a
    // group that is gone.
    FRowsRead->SetSelects({});
    FRowsRead->Read(GetSession());
    PrepareNewUser();
  } else {
    // The password history: a changed password is checked against it and shifts it.
    std::vector<TRowsRead::TSelect> rows;
    for (const char *table : {"USERS", "USER_GROUPS", "USER_DENY_LOGIN_LOCATION", "USER_HOSTNAME", "USER_IP",
                              "USER_ISSN_CENTER", "USER_PASSWORD_HISTORY"})
      rows.push_back(userRows(table, FUserId));
    rows.push_back(tagPermissionRows(FUserId, false));
    FRowsRead->SetSelects(std::move(rows));
    FRowsRead->Read(GetSession());
    FRecord->UserId = FUserId;
    FRecord->LoadUser();
    ShowUser();
  }
  LoadGroups();
  HostnamesListView->clear();
  // The names can be edited in place. The list itself is the working copy, and TakeDialogValues
  // reads it back into the record at the save.
  for (const QString &hostname : FRecord->Hostnames) {
    auto *item = new QTreeWidgetItem(HostnamesListView, {hostname});
    item->setFlags(item->flags() | Qt::ItemIsEditable);
  }
  // One line for each entry of FRecord->IpRanges, in the same order, because DeleteIpRange uses
  // the line's row as the index into that vector.
  HostsListView->clear();
  for (const TUserIpRange &range : FRecord->IpRanges)
    new QTreeWidgetItem(HostsListView, {GetIpRangeText(range.Start, range.End)});
  UpdateSaveButton();
  ShowIssnControls();
  if (FAdd)
    LoginLocationFrame->Initialize(-1, -1);
  else
    LoginLocationFrame->Initialize(FRecord->UserId, FRecord->LoginLocation);
  {
    // The tag permissions are edited and saved only on the permission pages, which read them again
    // as they are first shown: until then no save relies on this read.
    std::optional<TReadSet::TNotNoted> notYetShown;
    if (!Pages->Loaded())
      notYetShown.emplace();
    Pages->SetTagPermissions(
        TTagPermissionsManagerFactory::CreateUserManager(GetSession(), FRecord->UserId, Context().UserId)
            ->Load(),
        FRecord->UserId);
  }
  // Permission pages shown before show the permissions as stored, for the groups as stored.
  if (!FAdd && Pages->Loaded()) {
    // LoadGroups has refilled the list by now, so its selection is the membership as stored and
    // not what was clicked before the refresh.
    QList<int> groups;
    for (const int id : GetMemberGroups())
      groups << id;
    Pages->LoadUser(GetSession(), FRecord->UserId, groups, MainDM && MainDM->IsIssnVersion);
    FRowsRead->ReadSelects(GetSession(), permissionRows(FRecord->UserId, true));
  }
}

// Offers no more than the administrator's own access, and an item's index is the access value it
// stands for. With access 2 the list is None, Read, Change (0 to 2); from 3 upwards Create/Delete
// is offered too.
void TSysUserGeneralDlg::FillPrimaryGroupAccessList()
{
  PrimaryGroupAcccessCB->clear();
  PrimaryGroupAcccessCB->addItem(QStringLiteral("None"));
  const QStringList more{QStringLiteral("Read"), QStringLiteral("Change"), QStringLiteral("Create/Delete")};
  for (int i = 0; i < std::min(FAdminAccess, 3); ++i)
    PrimaryGroupAcccessCB->addItem(more[i]);
}

// Item i of the combo is country i of FCountries, which ShownCountryId and ApplyTemplate rely on
// when they turn a position into a country or back. The ids are stored as item data.
void TSysUserGeneralDlg::LoadIsoCountries()
{
  FCountries = std::make_unique<TISSNCountryCodeList>(GetSession());
  // Hundreds of countries go in at once: one by one each is laid out in the editable combo.
  QStringList names;
  QVariantList ids;
  for (int i = 0; i < FCountries->Count(); ++i) {
    names << FCountries->GetItem(i)->Name;
    ids << FCountries->GetItem(i)->Id;
  }
  ui::FillItems(ISSNCountryComboBox, names, ids);
  // Nothing is selected after the fill, so a user without a country does not appear to have the
  // first in the list.
  ISSNCountryComboBox->setCurrentIndex(-1);
}

// Works from what is visible: the selected item counts only while the text still equals it.
// Someone who picks a country and then types another name gets the country of that name; an empty
// or unknown text gives -1, no country.
int TSysUserGeneralDlg::ShownCountryId() const
{
  const QString text = ISSNCountryComboBox->currentText();
  // The item shown is taken by its id: two countries may bear one name, and one may bear none.
  const int current = ISSNCountryComboBox->currentIndex();
  if (current >= 0 && ISSNCountryComboBox->itemText(current) == text)
    return ISSNCountryComboBox->itemData(current).toInt();
  // A name typed names the first country of that name.
  const int index = text.isEmpty() ? -1 : ISSNCountryComboBox->findText(text, Qt::MatchExactly);
  const TISOCountryCode *country = index >= 0 ? FCountries->GetItem(index) : nullptr;
  return country ? country->Id : -1;
}

// Fills both vectors and then both lists from them, so a line's row is its index in the vector.
// The available list has every center, including those the user already belongs to.
void TSysUserGeneralDlg::LoadIssnCenters()
{
  FAvailableCenters.clear();
  SetStatement(*Query, QStringLiteral("select * from ISSN_Center_Codes order by  UPPER(ISSN_Center_Name)"));
  for (Query->Execute(); !Query->Eof(); Query->Next())
    FAvailableCenters.push_back({Query->FieldAsInteger(QStringLiteral("ISSN_CENTER_ID")),
                                 Query->FieldAsString(QStringLiteral("ISSN_CENTER_CODE")),
                                 Query->FieldAsString(QStringLiteral("ISSN_CENTER_NAME"))});
  FMemberCenters.clear();
  // In Add mode FUserId holds the group the user is added to, as PrepareNewUser shows, and passing
  // it could bring up the centers of some other user. -1 is asked for instead.
  SetStatement(*Query,
               QStringLiteral("select UIC.ISSN_Center_ID, ICC.ISSN_Center_Code,  ICC.ISSN_Center_Name from "
                              "User_ISSN_Center UIC, ISSN_Center_Codes  ICC where  UIC.ISSN_Center_ID = "
                              "ICC.ISSN_Center_ID and UIC.USer_ID =  :AccessedUser order by "
                              "UPPER(ISSN_Center_Name) "),
               {{"AccessedUser", FAdd ? -1 : FUserId}});
  for (Query->Execute(); !Query->Eof(); Query->Next())
    FMemberCenters.push_back({Query->FieldAsInteger(0), Query->FieldAsString(1), Query->FieldAsString(2)});
  FillIssnList(AvailableISSNCentersListView, FAvailableCenters);
  FillIssnList(MemberISSNCentersListView, FMemberCenters);
}

// Keeps the order of the vector, as the add and remove buttons take a row straight as an index
// into it.
void TSysUserGeneralDlg::FillIssnList(QTreeWidget *list, const std::vector<TIssnCenter> &centers)
{
  list->clear();
  for (const TIssnCenter &center : centers)
    new QTreeWidgetItem(list, {center.Code, center.Name});
}

void TSysUserGeneralDlg::PrepareNewUser()
{
  SetCaption(QStringLiteral("Add New User"));
  // For a new user FUserId carries the id of the group the dialog was opened on, which becomes his
  // primary group. His own id comes from GetNewUserId.
  FRecord->PrimaryGroup = FUserId;
  FRecord->GetNewUserId();
  const QDate today = QDate::currentDate();
  FRecord->ValidFrom = today.startOfDay();
  FRecord->ValidTo = DefaultValidTo(today).startOfDay();
  // The defaults have to be in the record before this, because it copies the record's values into
  // the bound controls.
  FBinder.ShowAll();
  BarcodeEdit->clear();
  LDAPRadioButton->setChecked(false);
  StatusBar->SetSimpleText(DialogText::NotSet);
  SetExpirationTimeCheckBox->setChecked(false);
  // Cleared so that no earlier number of days serves as the fallback for an invalid one; the
  // fallback is then 90.
  FLastValidDays.clear();
  DaysBetweenExpirationsEdit->setText(FRecord->DaysBetweenExpirations);
  // Called directly, because setText sends no textChanged when the text stays the same, and the
  // days until the next expiration would then not be computed.
  HandleDaysBetweenExpirationEditChange();
  SelectAuthenticationMethod();
}

// Binds each control to a field of the current FRecord: ShowAll copies the record into the
// controls, TakeAll copies them back. The bindings hold references to that record, so it may be
// refilled but must not be replaced without binding again. Controls that depend on each other,
// such as password expiration and the authentication method, are handled by ShowUser and
// TakeDialogValues instead.
void TSysUserGeneralDlg::BindUser()
{
  TStaffUserRecord &user = *FRecord;
  TBinder &b = FBinder;
  b.Bind(UserNameEdit, user.UserName);
  b.Bind(PrefixEdit, user.Prefix);
  b.Bind(FirstNameEdit, user.FirstName);
  b.Bind(LastNameEdit, user.LastName);
  b.Bind(DescriptionEdit, user.Description);
  b.Bind(EmailEdit, user.Email);
  b.Bind(InstitutionEdit, user.Institution);
  b.Bind(TitleEdit, user.Title);
  b.Bind(StreetAddressEdit, user.StreetAddress);
  b.Bind(CityEdit, user.City);
  b.Bind(StateEdit, user.State);
  b.Bind(PostalCodeEdit, user.PostalCode);
  b.Bind(TelephoneEdit, user.Telephone);
  b.Bind(FaxEdit, user.Fax);
  b.Bind(LanguageEdit, user.Language);
  b.Bind(LDAPGroupEdit, user.LDAPGroup);
  b.Bind(PasswordEdit, user.Password);
  b.Bind(ConfirmPassEdit, user.PasswordConfirmation);
  // An access above the administrator's own has no item: the list then shows none and the stored
  // access stays.
  b.Bind(PrimaryGroupAcccessCB, user.PrimGrpAccess);
  // The country may also be typed: the text names it.
  b.Add({ISSNCountryComboBox, [this, &user] { TBinder::SetValue(ISSNCountryComboBox, user.IsoCountryId); },
         [this, &user] { user.IsoCountryId = ShownCountryId(); }});
  // The limits are read and checked by the save.
  for (auto [edit, limit] : {std::pair{InteractionLimitEdit, &user.InteractionLimit},
                             std::pair{Z3950DownloadLimitEdit, &user.Z3950DownloadLimit},
                             std::pair{MaxSessionsEdit, &user.MaxSessions}})
    b.Add({edit, [edit = edit, limit = limit] { edit->setText(limitText(*limit)); }, [] {}});
  // Shown but not taken back, so a save cannot overwrite the counter with the text on the screen.
  b.ShowOnly(InteractionCountEdit, user.InteractionCount);
  b.ShowOnly(Z3950DownloadCountEdit, user.Z3950DownloadCount);
  b.Bind(UserTypeComboBox, user.UserType);
  // Left as shown, the modules keep what is stored (none included).
  b.Add({ExternalCheckBox, [this, &user] { ExternalCheckBox->setChecked(user.AuthorizedModules < 4); },
         [this, &user] { user.AuthorizedModules = GetAuthorizedModules(); }, true});
  b.Bind(AcqSuperUserCheckBox, user.AcqSuperUser);
  b.Bind(AccountLockedCheckBox, user.AccountLockedOut);
  b.Bind(UserCanChangePasswordCheckBox, user.AllowPassChange);
  b.Bind(ValidFromEdit, user.ValidFrom);
  b.Bind(ValidToEdit, user.ValidTo);
}

// Copies the loaded record into the controls, then applies the rules for particular users and for
// expiration. SelectAuthenticationMethod comes last because it may disable or clear what was set
// before it.
void TSysUserGeneralDlg::ShowUser()
{
  const TStaffUserRecord &user = *FRecord;
  FLoadedName = user.UserName;
  SetCaption(QStringLiteral("Modify User ") + user.FirstName + QStringLiteral(" ") + user.LastName);
  StatusBar->SetSimpleText(LastModifiedAtText(user.TimeStamp, user.ModifiedBy));
  FBinder.ShowAll();
  // A PatronId of -1 means that no patron is linked. The barcode found is also kept in
  // FLastBarcode, so that ValidatePatronBarcode can tell an untouched field from a changed one.
  if (user.PatronId != -1) {
    SetStatement(
        *Query, QStringLiteral("select BARCODE from PATRON_BARCODE where PATRON_ID = :PatronId and TYPE = 1"),
        {{"PatronId", user.PatronId}});
    Query->Execute();
    if (!Query->Eof())
      FLastBarcode = Query->FieldAsString(0);
    BarcodeEdit->setText(FLastBarcode);
  }
  // Locks of particular users.
  const bool guest = user.UserName == QStringLiteral("guest");
  // The user guest keeps his name and has no password to set. SelectAuthenticationMethod returns
  // early for him unless LDAP or PAM applies; otherwise it would enable the password fields again.
  for (QWidget *w : {static_cast<QWidget *>(PasswordRadioButton), static_cast<QWidget *>(PasswordEdit),
                     static_cast<QWidget *>(ConfirmPassEdit), static_cast<QWidget *>(UserNameEdit)})
    w->setEnabled(!guest);
  if (user.UserName == QStringLiteral("Guest User") && user.PrimaryGroup == 4)
    for (QLineEdit *e : {UserNameEdit, PrefixEdit, FirstNameEdit, LastNameEdit})
      e->setEnabled(false);
  // Expiration.
  SetExpirationTimeCheckBox->setChecked(user.SetExpirationTime);
  // The stored cycle becomes the fallback for an invalid entry only if expiration is in force;
  // otherwise the fallback is 90 days.
  FLastValidDays = user.SetExpirationTime ? user.DaysBetweenExpirations : QString();
  DaysBetweenExpirationsEdit->setText(user.DaysBetweenExpirations);
  HandleDaysBetweenExpirationEditChange();
  // Set after the expiration box, whose change runs SetExpirationRule and unticks this one
  // whenever expiration is off.
  ExpirePwdImmediatelyCheckBox->setChecked(user.SetExpirationTime && user.ExpiredAtLoad);
  SelectAuthenticationMethod();
}

// Chooses the first method that applies: LDAP as recorded, PAM if it is already checked in the
// dialog, no method for guest, and the password for everyone else.
void TSysUserGeneralDlg::SelectAuthenticationMethod()
{
  QRadioButton *button = nullptr;
  if (FRecord->LDAPAuthenticated.Ticked())
    button = LDAPRadioButton;
  else if (PAMRadioButton->isChecked())
    button = PAMRadioButton;
  else if (FRecord->UserName == QStringLiteral("guest")) {
    // Qt does not let the checked button of an exclusive set be unchecked, so exclusiveness is
    // lifted for a moment to leave the password button off.
    PasswordRadioButton->setAutoExclusive(false);
    PasswordRadioButton->setChecked(false);
    PasswordRadioButton->setAutoExclusive(true);
    return;
  } else
    button = PasswordRadioButton;
  button->setChecked(true);
  // setChecked does not send clicked, so the controls of the chosen method are enabled here.
  EnableAuthenticationControls(button);
}

// Enables the controls of the given method and disables those of the others; the values typed into
// disabled edits stay.
void TSysUserGeneralDlg::EnableAuthenticationControls(QRadioButton *button)
{
  const bool password = button == PasswordRadioButton;
  for (QWidget *w :
       {static_cast<QWidget *>(PasswordEdit), static_cast<QWidget *>(ConfirmPassLabel),
        static_cast<QWidget *>(ConfirmPassEdit), static_cast<QWidget *>(UserCanChangePasswordCheckBox),
        static_cast<QWidget *>(SetExpirationTimeCheckBox),
        static_cast<QWidget *>(ExpirePwdImmediatelyCheckBox)})
    w->setEnabled(password);
  // Must follow the loop above, since the rule reads whether the expiration box is enabled.
  // Choosing LDAP disables that box, so the days are disabled and the immediate expiration is
  // unticked, while the expiration box keeps its tick.
  SetExpirationRule();
  LDAPGroupLabel->setEnabled(button == LDAPRadioButton);
  LDAPGroupEdit->setEnabled(button == LDAPRadioButton);
  PAMServiceLabel->setEnabled(button == PAMRadioButton);
  PAMServiceComboBox->setEnabled(button == PAMRadioButton);
}

// Expiration counts as on only when its box is both ticked and enabled, that is, when the password
// method is chosen as well.
void TSysUserGeneralDlg::SetExpirationRule()
{
  const bool on = SetExpirationTimeCheckBox->isEnabled() && SetExpirationTimeCheckBox->isChecked();
  DaysBetweenExpirationsLabel->setEnabled(on);
  DaysBetweenExpirationsEdit->setEnabled(on);
  DaysUntilNextExpirationLabel->setEnabled(on);
  if (!on)
    ExpirePwdImmediatelyCheckBox->setChecked(false);
}

// Keeps a valid number of days in the field on every change and computes the days that remain.
// Text that is no number becomes 90. Zero or less returns to the last valid number: after 30,
// typing 0 gives 30 again, or 90 if there was none.
void TSysUserGeneralDlg::HandleDaysBetweenExpirationEditChange()
{
  bool ok = false;
  // The cycle is a NUMBER(10): a stored one past 32 bits is kept as it is.
  qint64 days = DaysBetweenExpirationsEdit->text().trimmed().toLongLong(&ok);
  if (!ok)
    days = 90;
  if (days <= 0) {
    bool lastOk = false;
    days = FLastValidDays.toLongLong(&lastOk);
    if (!lastOk || days <= 0)
      days = 90;
  }
  const QString text = QString::number(days);
  // Setting the text calls this method again through textChanged. The comparison ends that: the
  // second call finds the text already equal to its number. It also turns 030 into 30.
  if (DaysBetweenExpirationsEdit->text() != text)
    DaysBetweenExpirationsEdit->setText(text);
  // A password that has never been changed counts from now, so the whole cycle remains.
  const QDateTime changed =
      FRecord->PassLastChanged.isValid() ? FRecord->PassLastChanged : QDateTime::currentDateTime();
  // Counts full days of 86400 seconds. With a cycle of 90, a change 100000 seconds ago is 1 day
  // and leaves 89; a change 120 days ago would leave -30 and is shown as 0.
  const qint64 elapsed = changed.secsTo(QDateTime::currentDateTime()) / 86400;
  DaysUntilNextExpirationEdit->setText(QString::number(std::max<qint64>(0, days - elapsed)));
  FLastValidDays = text;
}

// Takes away what only the ISSN version uses. It runs at every refresh, when the tab may already
// be gone, hence the test of the index. removeTab does not delete the page, so its lists can still
// be filled and read.
void TSysUserGeneralDlg::ShowIssnControls()
{
  if (MainDM && MainDM->IsIssnVersion)
    return;
  if (const int index = PageControl->indexOf(ISSNInformationTab); index >= 0)
    PageControl->removeTab(index);
  UserTypeLabel->hide();
  UserTypeComboBox->hide();
}

// Collects the groups offered for the user in two steps: first the groups he is in and those the
// query allows for the logged-on user and the institution, then the sub-groups below them, level
// by level. The outer join marks the groups he is in. Lines keep the order of FGroups, so
// sub-groups found in the second step stand at the end.
void TSysUserGeneralDlg::LoadGroups()
{
  FGroups.clear();
  SetStatement(
      *Query,
      QStringLiteral(
          "select distinct(groups.group_id), group_name, group_level, decode(accessed_user.member_groups, "
          "NULL, 0, "
          "1) as is_member from groups, (select group_id as member_groups from user_groups where user_id = "
          ":AccessedUser) accessed_user, (select groups.group_id as member_groups, users.primary_group from "
          "groups, user_groups, users where groups.group_id = user_groups.group_id and user_groups.user_id = "
          "users.user_id and users.user_id = :LoggedUser) logged_user where groups.group_id = "
          "accessed_user.member_groups (+) and (groups.group_id in accessed_user.member_groups or "
          "(groups.group_id in logged_user.member_groups and groups.institution_id = :InstitutionID) or "
          "groups.group_id in (select group_id from groups where (primary_group = logged_user.primary_group "
          "and "
          "groups.institution_id = :InstitutionID) or groups.institution_id = :InstitutionID)) order by "
          "upper(group_name)"),
      {{"AccessedUser", FRecord->UserId},
       {"LoggedUser", Context().UserId},
       {"InstitutionID", MainDM->InstitutionId}});
  for (Query->Execute(); !Query->Eof(); Query->Next())
    FGroups.push_back({Query->FieldAsInteger(0), Query->FieldAsString(1), Query->FieldAsInteger(3) == 1,
                       false, Query->FieldAsInteger(2)});
  SetStatement(*Query, QStringLiteral(" select max(GROUP_LEVEL) as Max_Group_Level from groups "));
  Query->Execute();
  // An empty table gives NULL, taken as 0, and the search for sub-groups does not run.
  const int maxLevel = Query->Eof() || Query->FieldIsNull(0) ? 0 : Query->FieldAsInteger(0);
  const QString subGroups =
      QStringLiteral("select unique GROUPS.GROUP_ID as Group_ID, GROUP_NAME,  GROUP_LEVEL, "
                     "decode(ACCESSED_USER.MEMBER_GROUPS, "
                     "NUlL, 0, 1) as  IS_MEMBER from USER_GROUPS, GROUPS, (select GROUP_ID as MEMBER_GROUPS  "
                     "from USER_GROUPS "
                     "where USER_ID = :AccessedUser) ACCESSED_USER where  group_level = :GroupLevel and "
                     "primary_group = :Parent "
                     "and  GROUPS.GROUP_ID = ACCESSED_USER.MEMBER_GROUPS (+) order by  UPPER(GROUP_NAME) ");
  // Groups found for one level are one level deeper and are themselves searched in the next round.
  // If a level 1 group brings in a level 2 group, the round for level 2 looks for its children at
  // level 3.
  for (int level = 1; level <= maxLevel; ++level) {
    // Runs by index because the loop appends to FGroups, which may move the vector and would
    // invalidate iterators and references.
    for (size_t i = 0; i < FGroups.size(); ++i) {
      if (FGroups[i].GroupLevel != level)
        continue;
      SetStatement(
          *Query, subGroups,
          {{"AccessedUser", FRecord->UserId}, {"GroupLevel", level + 1}, {"Parent", FGroups[i].GroupId}});
      for (Query->Execute(); !Query->Eof(); Query->Next()) {
        const int id = Query->FieldAsInteger(0);
        // A group already collected keeps its first entry; a second one would give it two lines,
        // and each line has its own selection.
        if (std::none_of(FGroups.begin(), FGroups.end(),
                         [id](const TMemberGroup &g) { return g.GroupId == id; }))
          FGroups.push_back(
              {id, Query->FieldAsString(1), Query->FieldAsInteger(3) == 1, false, Query->FieldAsInteger(2)});
      }
    }
  }
  // Done once all groups are known. If the primary group is not among them, no entry is marked,
  // which SaveBtnClick tests for a new user.
  for (TMemberGroup &group : FGroups)
    group.IsPrimary = group.GroupId == FRecord->PrimaryGroup;
  FillMemberGroupsList();
}

// Rebuilds the lines from FGroups, one for each entry in the same order. The primary group is
// selected even when it is not marked as a membership. Signals are blocked so that the rebuilding
// does not look like a change of selection.
void TSysUserGeneralDlg::FillMemberGroupsList()
{
  const QSignalBlocker blocker(MemberGroupsList);
  MemberGroupsList->clear();
  for (const TMemberGroup &group : FGroups) {
    auto *item = new QListWidgetItem(group.GroupName + (group.IsPrimary ? PrimaryMarker : QString()),
                                     MemberGroupsList);
    item->setSelected(group.IsPrimary || group.IsMember);
  }
}

// By the time this runs the click has already changed the selection, so for the primary group it
// is put back. The message comes only if the click took the group out. For other groups the new
// state is kept in FGroups, from which the list is rebuilt.
void TSysUserGeneralDlg::MemberGroupClick(QListWidgetItem *item)
{
  const int row = MemberGroupsList->row(item);
  if (row < 0 || size_t(row) >= FGroups.size())
    return;
  TMemberGroup &group = FGroups[size_t(row)];
  if (group.IsPrimary) {
    if (!item->isSelected()) {
      Beep();
      MessageDlg(QStringLiteral("Cannot remove the primary group "), mtError, mbOK, 0);
    }
    item->setSelected(true);
    return;
  }
  group.IsMember = item->isSelected();
}

// Acts on the current line, not on the selected ones, as several groups can be selected. The
// chosen group also becomes a membership, and the record is updated at once because LoadGroups
// reads the primary group from there.
void TSysUserGeneralDlg::SetPrimaryGroup()
{
  const int row = MemberGroupsList->currentRow();
  if (row < 0 || size_t(row) >= FGroups.size())
    return;
  for (TMemberGroup &group : FGroups)
    group.IsPrimary = false;
  TMemberGroup &group = FGroups[size_t(row)];
  group.IsPrimary = true;
  group.IsMember = true;
  FRecord->PrimaryGroup = group.GroupId;
  FillMemberGroupsList();
  // The refill loses the current line. NoUpdate brings it back without changing which groups are
  // selected.
  MemberGroupsList->setCurrentRow(row, QItemSelectionModel::NoUpdate);
}

// Reads the selection in the list and not the IsMember flags, so the save and the permission pages
// get what the person sees.
std::vector<int> TSysUserGeneralDlg::GetMemberGroups() const
{
  std::vector<int> ids;
  for (int i = 0; i < MemberGroupsList->count() && size_t(i) < FGroups.size(); ++i)
    if (MemberGroupsList->item(i)->isSelected())
      ids.push_back(FGroups[size_t(i)].GroupId);
  return ids;
}

// Gives 0 or 4, while BindUser shows every stored value below 4 as ticked. A stored 2 would
// therefore read back as 0; it survives because the box is taken only when it was changed.
int TSysUserGeneralDlg::GetAuthorizedModules() const
{
  return ExternalCheckBox->isChecked() ? 0 : 4;
}

// Stops a logged-on user from saving his own record, unless his primary group's id is 0 or its
// name contains ROOT in any case, as in Root Staff.
bool TSysUserGeneralDlg::OwnUserLocked() const
{
  return MainDM && Context().UserId == FRecord->UserId && MainDM->PrimaryGroupId != 0 &&
         !MainDM->PrimaryGroupName.toUpper().contains(QStringLiteral("ROOT"));
}

void TSysUserGeneralDlg::UpdateSaveButton()
{
  // 2 is the access called Change in the list of access types. Only the three names are required
  // here; other rules are checked when Save is clicked.
  SaveBtn->setEnabled(FAdminAccess >= 2 && !UserNameEdit->text().isEmpty() &&
                      !FirstNameEdit->text().isEmpty() && !LastNameEdit->text().isEmpty() &&
                      !OwnUserLocked());
}

// Loads the permissions when their tab is opened, so a dialog that never shows the tab spends no
// queries on them and its save leaves them alone.
void TSysUserGeneralDlg::PageChanged(int index)
{
  if (PageControl->widget(index) != PermissionsTab || !FShown)
    return;
  LoadPermissionPages();
}

// Loads the pages for the groups selected now, so a change of groups made on the first tab has its
// effect when this tab is opened again. For a new user it stops after the load, as he has no
// stored rows to read.
void TSysUserGeneralDlg::LoadPermissionPages()
{
  QList<int> groups;
  for (const int id : GetMemberGroups())
    groups << id;
  // Must be asked before PreparePermissionPages, which loads the pages.
  const bool first = !Pages->Loaded();
  if (!Pages->PreparePermissionPages(GetSession(), FRecord->UserId, groups,
                                     MainDM && MainDM->IsIssnVersion) ||
      FAdd)
    return;
  // The tag permissions are read again with the pages they are edited on; loaded again for other
  // groups, the pages keep the list as edited.
  if (first)
    Pages->SetTagPermissions(
        TTagPermissionsManagerFactory::CreateUserManager(GetSession(), FRecord->UserId, Context().UserId)
            ->Load(),
        FRecord->UserId);
  // The tag rows are included only on the first load, when the tag list was read just above.
  FRowsRead->ReadSelects(GetSession(), permissionRows(FRecord->UserId, first));
}

// Adds an empty line and opens it for typing at once. The record learns of it only at the save.
void TSysUserGeneralDlg::AddHostname()
{
  auto *item = new QTreeWidgetItem(HostnamesListView, {QString()});
  item->setFlags(item->flags() | Qt::ItemIsEditable);
  HostnamesListView->setCurrentItem(item);
  HostnamesListView->editItem(item, 0);
}

void TSysUserGeneralDlg::DeleteHostname()
{
  // Deleting the item also takes it out of the list, and with no current item this deletes null,
  // which does nothing.
  delete HostnamesListView->currentItem();
}

// Asks for a range and adds it to the record and the list unless it overlaps a range already
// there. The record is changed at once and not at the save.
void TSysUserGeneralDlg::AddIpRange()
{
  std::unique_ptr<TAddIPHostsDlg> hosts(CreateForm<TAddIPHostsDlg>(this));
  hosts->SetSession(GetSession());
  if (hosts->ShowModal() != mrOk)
    return;
  const quint32 start = IPAddressNumber(hosts->StartIP);
  const quint32 end = IPAddressNumber(hosts->EndIP);
  if (!TAddIPHostsDlg::RangeInOrder(start, end))
    return;
  for (const TUserIpRange &range : FRecord->IpRanges) {
    const auto within = [](quint32 value, quint32 low, quint32 high) {
      return low <= value && value <= high;
    };
    // Testing the ends in both directions finds every overlap. Against 10 to 20, the range 15 to
    // 30 starts inside, 5 to 12 ends inside and 1 to 50 encloses it. Both ends belong to a range,
    // so 20 to 25 conflicts and 21 to 30 does not.
    if (within(start, range.Start, range.End) || within(end, range.Start, range.End) ||
        within(range.Start, start, end) || within(range.End, start, end)) {
      MessageDlg(QStringLiteral("The entered IP/Range was not added to the list because it conflicts with ") +
                     GetIpRangeText(range.Start, range.End),
                 mtWarning, mbOK, 0);
      return;
    }
  }
  FRecord->IpRanges.push_back({start, end});
  new QTreeWidgetItem(HostsListView, {GetIpRangeText(start, end)});
}

// Removes the range from the record and the line from the list together, so that rows and indexes
// still agree.
void TSysUserGeneralDlg::DeleteIpRange()
{
  const int row = HostsListView->indexOfTopLevelItem(HostsListView->currentItem());
  if (row < 0)
    return;
  FRecord->IpRanges.erase(FRecord->IpRanges.begin() + row);
  // takeTopLevelItem only detaches the item; the caller owns it and has to delete it.
  delete HostsListView->takeTopLevelItem(row);
}

// Copies the chosen center to the user's centers. It also stays in the available list, which is
// why a center already taken is looked for by its id and ignored.
void TSysUserGeneralDlg::AddIssnCenter()
{
  const int row =
      AvailableISSNCentersListView->indexOfTopLevelItem(AvailableISSNCentersListView->currentItem());
  if (row < 0)
    return;
  const TIssnCenter center = FAvailableCenters[size_t(row)];
  if (std::any_of(FMemberCenters.begin(), FMemberCenters.end(),
                  [&](const TIssnCenter &member) { return member.Id == center.Id; }))
    return;
  FMemberCenters.push_back(center);
  new QTreeWidgetItem(MemberISSNCentersListView, {center.Code, center.Name});
}

// Removes the entry from the vector and the list at the same row. The available list needs no
// change, as it never lost the center.
void TSysUserGeneralDlg::RemoveIssnCenter()
{
  const int row = MemberISSNCentersListView->indexOfTopLevelItem(MemberISSNCentersListView->currentItem());
  if (row < 0)
    return;
  FMemberCenters.erase(FMemberCenters.begin() + row);
  delete MemberISSNCentersListView->takeTopLevelItem(row);
}

// Checks the UTF-8 size of each text and stops at the first that is too long. The limits repeat
// those given to edit() in the constructor, so a changed length must be changed in both places.
bool TSysUserGeneralDlg::CheckFieldLengths()
{
  struct TField {
    QLineEdit *Edit;
    QWidget *Page;
    QString Label;
    int Limit;
  };
  const QString ldapGroup = LDAPRadioButton->text() + QStringLiteral(" ") + LDAPGroupLabel->text();
  const std::vector<TField> fields{
      {UserNameEdit, UserInfoTab, QStringLiteral("Username"), 80},
      {PrefixEdit, UserInfoTab, QStringLiteral("Prefix"), 30},
      {FirstNameEdit, UserInfoTab, QStringLiteral("First Name"), 80},
      {LastNameEdit, UserInfoTab, QStringLiteral("Last Name"), 80},
      {DescriptionEdit, UserInfoTab, QStringLiteral("Description"), 80},
      {EmailEdit, AdditionalInormationTab, QStringLiteral("E-mail"), 80},
      {InstitutionEdit, AdditionalInormationTab, QStringLiteral("Institution"), 80},
      {TitleEdit, AdditionalInormationTab, QStringLiteral("Title"), 80},
      {StateEdit, AdditionalInormationTab, QStringLiteral("State"), 80},
      {PostalCodeEdit, AdditionalInormationTab, QStringLiteral("Postal Code"), 80},
      {CityEdit, AdditionalInormationTab, QStringLiteral("City"), 80},
      {StreetAddressEdit, AdditionalInormationTab, QStringLiteral("Address"), 100},
      {TelephoneEdit, AdditionalInormationTab, QStringLiteral("Telephone"), 80},
      {FaxEdit, AdditionalInormationTab, QStringLiteral("Fax"), 80},
      {LanguageEdit, AdditionalInormationTab, QStringLiteral("Language"), 80},
      {PasswordEdit, AuthenticationTab, PasswordRadioButton->text(), 32},
      {ConfirmPassEdit, AuthenticationTab, ConfirmPassLabel->text(), 32},
      {LDAPGroupEdit, AuthenticationTab, ldapGroup, 80},
  };
  for (const TField &field : fields) {
    // Letters outside ASCII take more than one byte: ten letters ü fit a limit of 10 characters
    // but make 20 bytes.
    const int bytes = int(field.Edit->text().toUtf8().size());
    if (bytes <= field.Limit)
      continue;
    // The tab is turned before the focus is set, so that the field in question is visible while
    // the message is up.
    PageControl->setCurrentWidget(field.Page);
    field.Edit->setFocus();
    // For a city of 84 bytes the untranslated text reads: City field is too long.  80 bytes are
    // allowed.  Current byte length is 84.
    tellError(field.Label + QStringLiteral(" ") + FieldTooLong->Caption() + QStringLiteral(".  ") +
                  QString::number(field.Limit) + QStringLiteral(" ") + BytesAllowed->Caption() +
                  QStringLiteral(".  ") + CurrentByteLength->Caption() + QStringLiteral(" ") +
                  QString::number(bytes) + QStringLiteral("."),
              false);
    return false;
  }
  return true;
}

// Looks among active users only, so the name of an inactive one may be used again. A user who
// keeps his loaded name finds himself and passes; a new user, or one renamed to a name in use, is
// refused with a message.
bool TSysUserGeneralDlg::UserNameExists()
{
  const QString name = UserNameEdit->text();
  SetStatement(*Query,
               QStringLiteral("select count(1) from USERS where USER_NAME = :UserName and Active = :Active"),
               {{"UserName", name}, {"Active", 1}});
  Query->Execute();
  const int count = Query->FieldAsInteger(0);
  if (count > 0 && (FAdd || name != FLoadedName)) {
    tellError(QStringLiteral("A user with this name ") + name + QStringLiteral(" already exists"), false);
    return true;
  }
  return false;
}

// Turns the barcode into the patron's id in the record. Text equal to FLastBarcode is accepted
// without a query, and an empty field unlinks the patron with -1. A barcode that is not found
// gives a warning, shows the field and returns false, which stops the save.
bool TSysUserGeneralDlg::ValidatePatronBarcode()
{
  const QString barcode = BarcodeEdit->text();
  if (barcode == FLastBarcode)
    return true;
  if (barcode.isEmpty()) {
    FRecord->PatronId = -1;
    return true;
  }
  SetStatement(*Query,
               QStringLiteral("select PATRON_ID from PATRON_BARCODE where BARCODE = :Barcode and TYPE = 1"),
               {{"Barcode", barcode}});
  Query->Execute();
  if (!Query->Eof()) {
    FRecord->PatronId = Query->FieldAsInteger(0);
    FLastBarcode = barcode;
    return true;
  }
  FRecord->PatronId = -1;
  TStringTranslator::ShowDialogMessage(this, PatronBarcodeNotFound, mtWarning, mbOK, 0);
  PageControl->setCurrentWidget(AdditionalInormationTab);
  if (BarcodeEdit->isEnabled())
    BarcodeEdit->setFocus();
  return false;
}

// Copies the controls into the record before a save. Its lists are cleared first, because Save can
// be clicked again after a failed attempt and the entries would otherwise double. The limits are
// not taken here; SaveBtnClick parses them next.
void TSysUserGeneralDlg::TakeDialogValues()
{
  TStaffUserRecord &user = *FRecord;
  FBinder.TakeAll();
  user.LDAPAuthenticated.Take(LDAPRadioButton->isChecked());
  user.PasswordMethod = PasswordRadioButton->isChecked();
  user.SetExpirationTime = SetExpirationTimeCheckBox->isChecked();
  user.DaysBetweenExpirations = DaysBetweenExpirationsEdit->text();
  user.ExpiresImmediately = ExpirePwdImmediatelyCheckBox->isChecked();
  user.MemberGroups = GetMemberGroups();
  // -1 says that no default log-in location is set.
  user.LoginLocation = LoginLocationFrame->DefaultLocation ? LoginLocationFrame->DefaultLocationId : -1;
  IListPtr denied;
  LoginLocationFrame->GetDeniedLocations(denied);
  user.DeniedLocations.clear();
  for (int i = 0; denied && i < denied->Count(); ++i)
    user.DeniedLocations.push_back(ItemAs<ILocation>(denied->IteratorAt(i))->GetId());
  const IListPtr offered = LoginLocationFrame->InstitutionLocationFrame->GetAllLocations();
  // Starts a new, empty list and drops the one from an earlier attempt. The offered locations are
  // kept beside the denied ones, so the record knows which locations the person could decide on.
  user.OfferedLocations.emplace();
  for (int i = 0; offered && i < offered->Count(); ++i)
    user.OfferedLocations->push_back(ItemAs<ILocation>(offered->IteratorAt(i))->GetId());
  user.Hostnames.clear();
  for (int i = 0; i < HostnamesListView->topLevelItemCount(); ++i)
    user.Hostnames << HostnamesListView->topLevelItem(i)->text(0);
  user.IssnCenters.clear();
  for (const TIssnCenter &center : FMemberCenters)
    user.IssnCenters.push_back(center.Id);
}

// The steps build on each other: field lengths and the name are checked on the controls, then the
// values go into the record, then the password and barcode are checked there. Only after that are
// the groups and permissions tested and the record saved.
void TSysUserGeneralDlg::SaveBtnClick()
{
  // A failure on the way to the save is told as the save's own.
  const TDialogErrorTexts texts{.Other = DialogText::DatabaseNotUpdated};
  try {
    if (!CheckFieldLengths() || UserNameExists())
      return;
  } catch (const std::exception &error) {
    SaveFailed(error, texts, false);
    return;
  }
  TakeDialogValues();
  // A limit is empty (no limit) or a whole number.
  for (auto [edit, value] : {std::pair{InteractionLimitEdit, &FRecord->InteractionLimit},
                             std::pair{Z3950DownloadLimitEdit, &FRecord->Z3950DownloadLimit},
                             std::pair{MaxSessionsEdit, &FRecord->MaxSessions}}) {
    const QString text = edit->text().trimmed();
    // Empty text is accepted as -1, no limit. Otherwise toLongLong sets ok: 25 with spaces around
    // it gives 25, while ten gives the message and ends the save.
    bool ok = text.isEmpty();
    *value = ok ? -1 : text.toLongLong(&ok);
    if (!ok) {
      tellError(QStringLiteral("The database was not updated"), true);
      return;
    }
  }
  try {
    if (!FRecord->ValidatePassword()) {
      // The password is set on a tab of its own: the person is taken there.
      PageControl->setCurrentWidget(AuthenticationTab);
      return;
    }
    // Runs after the values were taken, since it writes the patron's id into the record.
    if (!ValidatePatronBarcode())
      return;
  } catch (const std::exception &error) {
    SaveFailed(error, texts, false);
    return;
  }
  // A new user's primary group may be gone (deleted elsewhere since the groups were read): he is
  // stored in none until the person chooses one.
  if (FAdd &&
      std::none_of(FGroups.begin(), FGroups.end(), [](const TMemberGroup &group) { return group.IsPrimary; })) {
    tellError(QStringLiteral("The user has no primary group: select one of the \"Member Groups\" and click "
                             "\"Set Primary\"."),
              true);
    PageControl->setCurrentWidget(UserInfoTab);
    MemberGroupsList->setFocus();
    return;
  }
  // An existing user whose permission pages were never opened is saved without them, and his
  // stored permissions stay as they are. A new user has none yet, so his pages must have been
  // opened.
  const bool permissions = Pages->Loaded();
  if (FAdd && !permissions) {
    // A new user's permissions are set on their tab, shown first: it is named and opened for him.
    tellError(QStringLiteral("The permissions for this user have not been configured! They are set on the "
                             "\"Permissions\" tab."),
              true);
    PageControl->setCurrentWidget(PermissionsTab);
    return;
  }
  // Found out before the save, because the callback needs it. Invalid tag permissions are left out
  // while the rest is stored, and the person is told afterwards.
  const bool tagsValid = Pages->TagPermissionsValid();
  TOracleSession *session = GetSession();
  const int userId = FRecord->UserId;
  // Run by the record's Save along with its own writes. It captures local variables by reference,
  // so it must not be kept beyond this call.
  const auto savePermissions = [&] {
    Pages->WriteValues(session, userId);
    if (tagsValid)
      Pages->SaveTagPermissions(
          TTagPermissionsManagerFactory::CreateUserManager(session, userId, Context().UserId), userId);
  };
  // An empty function tells Save that there are no permissions to write. Errors arrive through the
  // last argument, and false leaves the dialog open.
  if (!FRecord->Save(FAdd, permissions ? std::function<void()>(savePermissions) : std::function<void()>(),
                     FRowsRead, [&](const std::exception &error) { SaveFailed(error, texts, true); }))
    return;
  if (permissions && !tagsValid)
    Pages->ShowTagPermissionsNotSaved();
  // The caption the tree's loader gives the user: "prefix first last" without the spaces around.
  QString caption =
      FRecord->Prefix + QStringLiteral(" ") + FRecord->FirstName + QStringLiteral(" ") + FRecord->LastName;
  // An empty prefix with first name A and last name B gives a leading space, which is removed to
  // leave A B. Spaces between the parts stay.
  while (caption.startsWith(u' '))
    caption.remove(0, 1);
  while (caption.endsWith(u' '))
    caption.chop(1);
  if (FAdd) {
    // The user's node goes under the node of the group he is stored in, which need not be the one
    // the dialog was opened on.
    if (TTreeNode *node = groupNodeOf(FRecord->PrimaryGroup)) {
      IDataNodePtr data = TDataNodeFactory::CreateEmptyDataNode();
      data->SetId(QString::number(userId));
      data->SetTypeKey(NodeKey::UserRecord);
      MainWindowServices->AddRecordNode(node, caption, data, 1);
    }
  } else if (selectedNodeOf(NodeKey::UserRecord)) {
    // Only a selected user node is renamed; if the selection is on anything else, its caption must
    // not change.
    MainWindowServices->RenameSelectedNode(TMainTree::GlobalSettings, caption);
  }
  SetModalResult(mrOk);
}

// Keeps a single templates window for the dialog: a second click brings the open one to the front.
void TSysUserGeneralDlg::TemplatesButtonClick()
{
  if (FTemplates) {
    FTemplates->raise();
    FTemplates->activateWindow();
    return;
  }
  // Owned by this dialog, so that it takes input while this one is modal and never outlives it.
  FTemplates =
      dynamic_cast<TSysUserTemplates *>(CreateDialog(this, GetSession(), FormClassOf<TSysUserTemplates>()));
  // Set before the window is shown, so that it knows whose values to read and fill from its first
  // moment.
  FTemplates->SetUserDialog(this);
  FTemplates->Show();
}

// The checked locations, whereas TakeDialogValues collects the denied ones for the record.
// Templates store the allowed side.
std::vector<int> TSysUserGeneralDlg::GetAllowedLocations() const
{
  std::vector<int> ids;
  const IListPtr checked = LoginLocationFrame->InstitutionLocationFrame->GetCheckedLocations();
  for (int i = 0; checked && i < checked->Count(); ++i)
    ids.push_back(ItemAs<ILocation>(checked->IteratorAt(i))->GetId());
  return ids;
}

// Collects a template from the controls as they stand, without changing the record, so a template
// can be made from entries not yet saved. The primary group comes from the record, because
// SetPrimaryGroup puts it there at once.
TUserTemplate TSysUserGeneralDlg::GetTemplateValues() const
{
  // An empty or unreadable limit is no limit.
  const auto limit = [](const QLineEdit *edit) {
    bool ok = false;
    const qint64 value = edit->text().trimmed().toLongLong(&ok);
    return ok ? value : qint64(-1);
  };
  TUserTemplate values;
  values.IsoCountryId = ShownCountryId();
  values.LoginLocation = LoginLocationFrame->DefaultLocation ? LoginLocationFrame->DefaultLocationId : -1;
  values.PrimaryGroup = FRecord->PrimaryGroup;
  // No item is shown when the stored access is above what this administrator may give; the
  // template then gets the stored access instead of -1.
  values.PrimaryGroupAccess = PrimaryGroupAcccessCB->currentIndex() >= 0
                                  ? PrimaryGroupAcccessCB->currentIndex()
                                  : FRecord->PrimGrpAccess;
  values.InteractionLimit = limit(InteractionLimitEdit);
  values.Z3950DownloadLimit = limit(Z3950DownloadLimitEdit);
  // With nothing selected the index is -1, which becomes 0, the first type.
  values.UserType = std::max(0, UserTypeComboBox->currentIndex());
  values.AuthorizedModules = GetAuthorizedModules();
  values.MaxSessions = limit(MaxSessionsEdit);
  values.Locations = GetAllowedLocations();
  values.Groups = GetMemberGroups();
  return values;
}

// Fills the dialog from a template; nothing is stored until Save. Groups in the template that are
// not offered to this user have no line and are passed over.
void TSysUserGeneralDlg::ApplyTemplate(const TUserTemplate &values)
{
  // The position in FCountries is also the position in the combo. -1, for no country or an unknown
  // id, selects nothing.
  const int country = values.IsoCountryId == -1 ? -1 : FCountries->IndexOfId(values.IsoCountryId);
  ISSNCountryComboBox->setCurrentIndex(country);
  // The combo is editable and may still hold typed text, which ShownCountryId would read as a
  // country, so it is emptied.
  if (country == -1)
    ISSNCountryComboBox->setEditText(QString());
  FRecord->PrimaryGroup = values.PrimaryGroup;
  const auto inTemplate = [&](int groupId) {
    return std::find(values.Groups.begin(), values.Groups.end(), groupId) != values.Groups.end();
  };
  for (TMemberGroup &group : FGroups) {
    group.IsPrimary = group.GroupId == values.PrimaryGroup;
    group.IsMember = inTemplate(group.GroupId);
  }
  FillMemberGroupsList();
  // An access the list does not offer selects nothing. With three items, 0 to 2, a template's
  // access of 3 gives -1, and the user's own access is kept at the save.
  PrimaryGroupAcccessCB->setCurrentIndex(
      values.PrimaryGroupAccess < PrimaryGroupAcccessCB->count() ? values.PrimaryGroupAccess : -1);
  InteractionLimitEdit->setText(limitText(values.InteractionLimit));
  Z3950DownloadLimitEdit->setText(limitText(values.Z3950DownloadLimit));
  MaxSessionsEdit->setText(limitText(values.MaxSessions));
  UserTypeComboBox->setCurrentIndex(values.UserType);
  // The record is set along with the box, because a box left as shown is not taken back at the
  // save and the template's value would be lost.
  FRecord->AuthorizedModules = values.AuthorizedModules;
  ExternalCheckBox->setChecked(values.AuthorizedModules == 0);
  LoginLocationFrame->ApplyTemplate(values.LoginLocation, values.Locations);
  // Sets the selection by the template's groups alone, since GetMemberGroups reads the selection
  // at the save. Signals stay blocked because this is not the person's choice.
  const QSignalBlocker blocker(MemberGroupsList);
  for (int i = 0; i < MemberGroupsList->count() && size_t(i) < FGroups.size(); ++i)
    MemberGroupsList->item(i)->setSelected(inTemplate(FGroups[size_t(i)].GroupId));
}
