// The data module: the sessions, the currency controller and the session-wide state of the tool,
// the staff log-on with its permissions, cached lookup lists, and the helpers through which every
// dialog reads and writes single-valued system parameters.
#pragma once

#include "core/ServiceRegistry.h"
#include "foundation/DataModule.h"

#include <QHash>
#include <QString>
#include <vector>

class QTabWidget;
class TCurrencyController;
class TForm;
class TMessageString;
class TOracleQuery;
class TOracleSession;
class TRegistry;

namespace MainDataModule {

// One visual permission of the logged-on user.
struct TPermissionRecord {
  int PermissionId = 0;
  int TreeLevel = 0;
  int Subsystem = 0;
  int Parent = 0;
  int Value = 0;          // effective after the group merge: 1 grants
  int GrantedByGroup = 0; // 1 when one of the user's groups grants it
  int UserValue = 2;      // the user's own value; 2 when he has none
  QString Description;
};

struct TInstitutionRecord {
  int InstitutionId = 0;
  QString InstitutionName;
};

} // namespace MainDataModule

struct TMemberGroupRecord {
  int GroupId = 0;
  QString GroupName;
};

struct TLocationRecord {
  int LocationId = 0;
  QString Name;
};

struct TItemClassRecord {
  int ItemClassId = 0;
  QString Name;
};

struct TPatronTypeRecord {
  QString PatronTypeId;
  QString Name;
  int InstitutionId = 0;
};

struct TISSNCenterRecord {
  int IssnCenterId = 0;
  QString IssnCenterName;
};

// What the module sets on the log-on form (made by the shell) before it shows it.
class ILogonForm {
public:
  virtual ~ILogonForm() = default;
  // Purpose 0: the main log-on (database account and staff user); 1: the database account of a
  // copy session; 2: the staff user of the parameter copy.
  virtual void SetLogon(TOracleSession *session, int purpose) = 0;
};

// The maker of the log-on form, installed by the shell at start-up.
class ILogonFormMaker {
public:
  static constexpr const char *ServiceName = "log-on form";
  virtual ~ILogonFormMaker() = default;
  // A log-on form made as the main window makes its dialogs, not yet shown.
  virtual TForm *Create() = 0;
};

class TMainDM : public TDataModule {
public:
  explicit TMainDM(QObject *owner = nullptr);
  ~TMainDM() override;

  // Owned by the module, created in this order.
  TOracleSession *const MainSession;
  TCurrencyController *const CurrencyController;
  TOracleSession *const SourceSession; // the parameter copy's source
  TOracleSession *const TargetSession; // and its target

  TMessageString *BadUserOrPasswordMessage;
  TMessageString *UserAccountLockedMessage;
  TMessageString *UserAccountExpiredMessage;
  TMessageString *NoPasswordMessage;   // a stored password that is empty never logs on
  TMessageString *DatabaseBusyMessage; // the count of attempts met another session's write
  TMessageString *UserLacksPermissionToSaveMessage;
  TMessageString *StatusBarConnectedTo;
  TMessageString *StatusBarOn;

  // The logged-on staff user; written as the writer of every parameter save.
  int UserId = 0;
  int PrimaryGroupId = 0;
  QString PrimaryGroupName;
  int PrimaryGroupAccess = 0;
  // The user checked for the parameter copy (-999999 after a failed check); the writer of the rows
  // the copiers write.
  int SecondUserId = 0;
  int InstitutionId = 0;
  QString InstitutionName;
  // ORDER BY expression of the location lists.
  QString LocationOrderBy;
  std::vector<MainDataModule::TPermissionRecord> Permissions; // in PERMISSION_ID order
  std::vector<TMemberGroupRecord> MemberGroups;
  bool IsIssnVersion = false;
  bool WynDatabase = false;
  bool UnimarcFlag = false;
  // The verdict of the last application log-on, and what the log-on form hands over for it.
  bool AppLoggedOn = false;
  QString AppUserName;
  QString AppPassword;
  // The last successful log-on; a non-empty LastOracleUserName means there was one.
  QString LastOracleUserName;
  QString LastOraclePassword;
  QString LastDatabase;
  QString LastAppUserName;
  QString LastAppPassword;

  std::vector<TLocationRecord> Libraries;
  std::vector<TLocationRecord> Locations;
  std::vector<TItemClassRecord> ItemClasses;
  std::vector<TItemClassRecord> Type1ItemClasses;
  std::vector<TPatronTypeRecord> PatronTypes;
  std::vector<MainDataModule::TInstitutionRecord> Institutions;
  std::vector<TISSNCenterRecord> IssnCenters;

  // File > Connect: the log-on form on the main session, the character-set check and a fresh
  // log-on. True only when the staff user was accepted; otherwise the session is left logged off
  // (or at the previous log-on the form restored). A form cancelled while connected answers false
  // and leaves the log-on in place untouched.
  bool Connect();
  // The staff part of the log-on, run by the log-on form once the database log-on succeeded.
  void ApplicationLogOn();
  bool CheckUser(const QString &userName, const QString &password, bool isSecondUser);
  bool CheckSecondUser(const QString &userName, const QString &password);
  void SetNotConnected();
  // The copy sessions: the log-on form for the database account only.
  bool ConnectSource(QString &statusText);
  bool ConnectTarget(QString &statusText);
  void DisconnectSourceTarget();
  void LoadHomeCurrency();

  void LoadMemberGroups();
  void LoadUserPermissions();
  void MergeGroupPermissions();
  void ShowModuleTabs();
  static void ShowTab(QWidget *tab, QTabWidget *pageControl, int value);
  void ReadIssnVersion(TOracleQuery &query);
  void ReadWynDatabase(TOracleQuery &query);
  void LoadMarcFormat();
  bool IsUnimarc();
  // Compares the client's NLS_LANG (read from the registry's current key, whose path below
  // HKEY_LOCAL_MACHINE is keyPath) with the database character set and offers to correct it.
  void CheckNlsCharacterSet(TRegistry &registry, const QString &dbCharacterSet, const QString &keyPath);

  void LoadLibraries(int institutionId);
  // Every location of the institution in the location order, as stored now: a dialog offers
  // another workstation's changes too.
  void LoadLocations(int institutionId);
  void LoadItemClasses(int institutionId);
  void LoadType1ItemClasses();
  void LoadPatronTypes();
  void LoadInstitutions();
  void LoadIssnCenters();
  int IndexOfLocation(int locationId) const;
  int IndexOfItemClass(int itemClassId) const;
  int IndexOfType1ItemClass(int itemClassId) const;
  QString GetLocationName(int locationId);

  int CountReadingRoomLibraries(int institutionId);
  int CountClosedStackLibraries(int institutionId);
  int CountPatronTypes(int institutionId);
  int CountItemClasses(int institutionId);
  int CountCalendars(int institutionId);
  int CountClosedDateCategories(int institutionId);
  int CountLibraryHoursCategories(int institutionId);

  // System parameters: rows of SYSTEM_TOGGLE, SYSTEM_NUMERIC and SYSTEM_STRING named by parameter
  // number and institution; institution -1 names the global row (institution_id null). Each
  // helper clears the query it is given and runs on the query's own session; none commits.

  // Opens the row: the columns Value, Timestamp and Modified_By; Eof when there is none.
  void SelectSystemToggle(TOracleQuery &query, int parameterId, int institutionId);
  void SelectSystemNumeric(TOracleQuery &query, int parameterId, int institutionId);
  void SelectSystemString(TOracleQuery &query, int parameterId, int institutionId);
  // Updates the row, or inserts it (with a new id from Generic_Seq) when there is none.
  void SetSystemToggle(TOracleQuery &query, int parameterId, int institutionId, qint64 value);
  void SetSystemNumeric(TOracleQuery &query, int parameterId, int institutionId, qint64 value);
  void SetSystemString(TOracleQuery &query, int parameterId, int institutionId, const QString &value);
  void DeleteSystemString(TOracleQuery &query, int parameterId, int institutionId);
  void DeleteSystemNumeric(TOracleQuery &query, int parameterId, int institutionId);

private:
  bool connectCopySession(TOracleSession *session, const QString &prefix, QString &statusText);
  // The effective value at the position of Permissions; 0 where the table is shorter.
  int permissionValue(size_t position) const;
  int count(const QString &sql, int institutionId, int asrLocationType = -1);
  void showMessage(const TMessageString *message);
};

// The one data module of the program, set by the program block when it creates it.
extern TMainDM *MainDM;
