// The staff user dialog: adds a staff user under the selected group of the Global Settings tree,
// or modifies the selected user: his names and addresses, member groups and primary group, log-in
// locations, host names and address ranges, authentication and password expiration, limits, ISSN
// centres and permissions.
#pragma once

#include "core/QuarnellForm.h"
#include "core/RowsRead.h"
#include "platform/ui/Binder.h"
#include "users/StaffUserRecord.h"

#include <QDate>
#include <QPointer>
#include <QStringList>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QRadioButton;
class QTabWidget;
class QTreeWidget;
class TButton;
class TISSNCountryCodeList;
class TLoginLocationsFrame;
class TMessageString;
class TPermissionPagesFrame;
class TStatusBar;
class TSysUserTemplates;
class TUserTemplate;
namespace ui {
class TDateEdit;
}

// "Valid to" of a new user: the same day twelve months on, clamped to the month's length.
QDate DefaultValidTo(const QDate &today);

class TSysUserGeneralDlg : public TQuarnellForm {
  Q_OBJECT

public:
  explicit TSysUserGeneralDlg(QWidget *owner = nullptr);
  ~TSysUserGeneralDlg() override;

  // The user; in Add mode first the group under which he is added.
  void SetUserId(int id) { FUserId = id; }
  int UserId() const { return FRecord->UserId; }
  // Shows the user modified again, as stored (another workstation changed him since).
  void SyncWithDb() override;

  QTabWidget *PageControl;
  QWidget *UserInfoTab;
  QWidget *PermissionsTab;
  QWidget *AdditionalInormationTab;
  QWidget *AuthenticationTab;
  QWidget *ISSNInformationTab;

  // User Information
  QLineEdit *UserNameEdit;
  QLineEdit *PrefixEdit;
  QLineEdit *FirstNameEdit;
  QLineEdit *LastNameEdit;
  QLineEdit *DescriptionEdit;
  QListWidget *MemberGroupsList;
  TButton *SetPrimaryBtn;
  QComboBox *PrimaryGroupAcccessCB;
  TLoginLocationsFrame *LoginLocationFrame;

  TPermissionPagesFrame *Pages;

  // Additional Information
  QLineEdit *EmailEdit;
  QLineEdit *TitleEdit;
  QLineEdit *InstitutionEdit;
  QLineEdit *LanguageEdit;
  QLineEdit *CityEdit;
  QLineEdit *StateEdit;
  QLineEdit *PostalCodeEdit;
  QLineEdit *TelephoneEdit;
  QLineEdit *FaxEdit;
  QLineEdit *StreetAddressEdit;
  QComboBox *ISSNCountryComboBox;
  QLineEdit *BarcodeEdit;
  QTreeWidget *HostnamesListView;
  TButton *AddHostnameBtn;
  TButton *DeleteHostnameBtn;
  QTreeWidget *HostsListView;
  TButton *AddHostButton;
  TButton *DeleteHostButton;

  // Authentication / Authorization
  QRadioButton *PasswordRadioButton;
  QLineEdit *PasswordEdit;
  QLabel *ConfirmPassLabel;
  QLineEdit *ConfirmPassEdit;
  QCheckBox *UserCanChangePasswordCheckBox;
  QCheckBox *SetExpirationTimeCheckBox;
  QLabel *DaysBetweenExpirationsLabel;
  QLineEdit *DaysBetweenExpirationsEdit;
  QLabel *DaysUntilNextExpirationLabel;
  QLineEdit *DaysUntilNextExpirationEdit;
  QCheckBox *ExpirePwdImmediatelyCheckBox;
  QRadioButton *LDAPRadioButton;
  QLabel *LDAPGroupLabel;
  QLineEdit *LDAPGroupEdit;
  QRadioButton *PAMRadioButton;
  QLabel *PAMServiceLabel;
  QComboBox *PAMServiceComboBox;
  ui::TDateEdit *ValidFromEdit;
  ui::TDateEdit *ValidToEdit;
  QCheckBox *AccountLockedCheckBox;
  QLabel *UserTypeLabel;
  QComboBox *UserTypeComboBox;
  QCheckBox *AcqSuperUserCheckBox;
  QCheckBox *ExternalCheckBox;
  QLineEdit *InteractionCountEdit;
  QLineEdit *InteractionLimitEdit;
  QLineEdit *Z3950DownloadCountEdit;
  QLineEdit *Z3950DownloadLimitEdit;
  QLineEdit *MaxSessionsEdit;

  // ISSN Information
  QTreeWidget *MemberISSNCentersListView;
  QTreeWidget *AvailableISSNCentersListView;
  TButton *AddToCurrentUserCategoriesButton;
  TButton *RemoveFromCurrentUserCategoriesButton;

  TButton *PrintButton;
  TButton *SaveBtn;
  TButton *CancelBtn;
  TStatusBar *StatusBar;
  TMessageString *PatronBarcodeNotFound;
  TMessageString *FieldTooLong;
  TMessageString *BytesAllowed;
  TMessageString *CurrentByteLength;

  // The member groups as listed.
  struct TMemberGroup {
    int GroupId = 0;
    QString GroupName;
    bool IsMember = false;
    bool IsPrimary = false;
    int GroupLevel = 0;
  };
  const std::vector<TMemberGroup> &MemberGroups() const { return FGroups; }
  int PrimaryGroupId() const { return FRecord->PrimaryGroup; }

  // 0 when "External Z39.50" is checked, else 4.
  int GetAuthorizedModules() const;

  // Templates: the button opens the templates dialog beside this one; a template takes the
  // dialog's current settings and puts its own back (nothing is written before Save).
  TButton *TemplatesButton = nullptr;
  void TemplatesButtonClick();
  // The ids of the locations ticked in the log-in locations frame.
  std::vector<int> GetAllowedLocations() const;
  // The settings a template keeps, as the dialog shows them now (no id or name).
  TUserTemplate GetTemplateValues() const;
  void ApplyTemplate(const TUserTemplate &values);

  // The ids of the groups selected in the member list, in list order.
  std::vector<int> GetMemberGroups() const;

  void SetPrimaryGroup();
  void AddHostname();
  void DeleteHostname();
  void AddIpRange();
  void DeleteIpRange();
  void AddIssnCenter();
  void RemoveIssnCenter();
  void SaveBtnClick();

  // The print-outs of the user's data and of his permissions, as the dialog shows them, saved or
  // not: the lines, and printing them on the default printer. Printing the permissions loads the
  // permission pages as showing them does.
  QStringList UserPrintLines();
  QStringList PermissionPrintLines();
  void PrintUser();
  void PrintPermissions();

protected:
  void FormShow() override;

private:
  struct TIssnCenter {
    int Id = 0;
    QString Code;
    QString Name;
  };

  void InitializeDialog();
  // Reads and shows the user (a new one's defaults) and the rows around him.
  void ShowStoredUser();
  void FillPrimaryGroupAccessList();
  void LoadIsoCountries();
  // The id of the country whose name the combo box shows exactly; -1 for none.
  int ShownCountryId() const;
  void LoadIssnCenters();
  void PrepareNewUser();
  // Binds the controls to the fields of the record.
  void BindUser();
  void ShowUser();
  void LoadGroups();
  void FillMemberGroupsList();
  void MemberGroupClick(QListWidgetItem *item);
  void ShowIssnControls();
  void SelectAuthenticationMethod();
  void EnableAuthenticationControls(QRadioButton *button);
  void SetExpirationRule();
  void HandleDaysBetweenExpirationEditChange();
  void UpdateSaveButton();
  void PageChanged(int index);
  // Loads the permission pages for the member groups shown, the first time or again when the
  // groups changed (PreparePermissionPages); the rows their save writes back count as read from
  // then on.
  void LoadPermissionPages();
  bool CheckFieldLengths();
  bool UserNameExists();
  bool ValidatePatronBarcode();
  void TakeDialogValues();
  void FillIssnList(QTreeWidget *list, const std::vector<TIssnCenter> &centers);
  bool OwnUserLocked() const;

  std::unique_ptr<TStaffUserRecord> FRecord;
  TBinder FBinder;
  std::unique_ptr<TISSNCountryCodeList> FCountries;
  std::vector<TMemberGroup> FGroups;
  std::vector<TIssnCenter> FAvailableCenters;
  std::vector<TIssnCenter> FMemberCenters;
  bool FAdd = false;
  int FUserId = -1;
  int FAdminAccess = 0;
  QString FLoadedName;
  QString FLastBarcode;
  QString FLastValidDays;
  bool FShown = false;
  QPointer<TSysUserTemplates> FTemplates;
  // The rows of the user modified, as read: the save writes them back. Those of his permissions
  // join them when the permission pages are loaded.
  TRowsRead *const FRowsRead = new TRowsRead(this);
};
