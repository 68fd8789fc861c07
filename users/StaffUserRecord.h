// A staff user as the staff user dialog edits him: his USERS row, the rows of his child tables
// (member groups, denied log-in locations, host names, address ranges, ISSN centres), the password
// checks that run before a save, the password history, and the save itself.
#pragma once

#include "platform/ui/Binder.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <exception>
#include <functional>
#include <optional>
#include <vector>

class TBind;
class TOracleQuery;
class TOracleSession;
class TRowsRead;

// One address range of a user, both ends included, as unsigned numbers in host order.
struct TUserIpRange {
  quint32 Start = 0;
  quint32 End = 0;
  bool operator==(const TUserIpRange &) const = default;
};

// The dotted address when start and end are equal, else the two joined by " - ".
QString GetIpRangeText(quint32 start, quint32 end);

class TStaffUserRecord {
public:
  // The record works on the session and saves as the staff user `writerId`; nothing is read until
  // asked.
  TStaffUserRecord(TOracleSession *session, int writerId);
  ~TStaffUserRecord();
  TStaffUserRecord(const TStaffUserRecord &) = delete;
  TStaffUserRecord &operator=(const TStaffUserRecord &) = delete;

  // USERS. -1 stands for NULL in LoginLocation, IsoCountryId, the limits, AuthorizedModules and
  // PatronId.
  int UserId = -1;
  QString UserName;
  QString Description;
  int PrimaryGroup = 0;
  int PrimGrpAccess = 0; // 0 None, 1 Read, 2 Change, 3 Create/Delete
  int LoginLocation = -1;
  QString Prefix;
  QString FirstName;
  QString LastName;
  QDateTime ValidFrom;
  QDateTime ValidTo;
  // 1 LDAP; a box or the method left as shown keeps what is stored.
  TStoredFlag LDAPAuthenticated;
  // The method "Password" is chosen; the user "guest" is shown with no method at all.
  bool PasswordMethod = true;
  QString Email;
  QString Institution;
  QString Title;
  QString StreetAddress;
  QString City;
  QString State;
  QString PostalCode;
  QString Telephone;
  QString Fax;
  QString Language;
  int IsoCountryId = -1;
  // The limits and counts are NUMBER(10): read, held and written in 64 bits.
  qint64 InteractionLimit = -1;
  qint64 Z3950DownloadLimit = -1;
  qint64 MaxSessions = -1;
  // Set by the portal, which the dialog does not edit: an update writes it back as read, a new user
  // has none.
  qint64 PortalDownloadLimit = -1;
  qint64 InteractionCount = 0;   // kept by the library system; read only
  qint64 Z3950DownloadCount = 0; // kept by the library system; read only
  QString LDAPGroup;
  int UserType = 0;          // 0 Customer, 1 Partner, 2 Test User, 3 ISSN Network
  int AuthorizedModules = 0; // 0 external Z39.50 searching authorized, 4 not; -1 NULL
  TStoredFlag AcqSuperUser;
  // The log-on refuses a user whose flag holds any value but 0.
  TStoredFlag AccountLockedOut{0, TStoredFlag::AnyButZero};
  TStoredFlag AllowPassChange;
  int PatronId = -1;
  QDateTime TimeStamp; // of the last save, read only
  int ModifiedBy = 0;  // read only; a save writes the record's writer

  // The password as the dialog holds it: the password and confirmation edits, and the stored hash
  // loaded into them (empty for a new user).
  QString Password;
  QString PasswordConfirmation;
  QString LoadedPassword;
  // Expiration: "Set expiration time", "Days between expirations" (a text that is no number
  // counts as 0), "Password expires immediately", the date of the last change and whether the
  // password had expired when the user was loaded.
  bool SetExpirationTime = false;
  QString DaysBetweenExpirations = QStringLiteral("90");
  bool ExpiresImmediately = false;
  QDateTime PassLastChanged;
  bool ExpiredAtLoad = false;

  // Child rows, in the order they are written.
  std::vector<int> MemberGroups;
  std::vector<int> DeniedLocations;
  // The log-in locations the dialog offered, allowed or denied: a new user is denied every location
  // stored since, which the person has not seen. Nothing when no list was offered.
  std::optional<std::vector<int>> OfferedLocations;
  QStringList Hostnames;
  std::vector<TUserIpRange> IpRanges;
  std::vector<int> IssnCenters;

  // The next USER_ID_SEQ value becomes the user id.
  void GetNewUserId();
  // Reads the user's row (UserId), his host names and his address ranges. The password and the
  // confirmation both get the stored hash; the password counts as expired when it has a cycle
  // and more days than the cycle passed since its last change.
  void LoadUser();
  void LoadHostnames();
  void LoadIpRanges();

  // Whether the password, without leading and trailing blanks, differs from the loaded one.
  bool PasswordChanged() const;
  // The password rules, run before a save with the method "Password" (not LDAP): every failure
  // is told (error, OK) and answers false. A user of the method "Password" needs a password.
  bool ValidatePassword();

  // Writes the user and his child rows as one transaction and commits it; `savePermissions`,
  // when given, writes his permissions inside it. The user trigger is switched off before and on
  // again after, also after a failure. A failure undoes everything and goes to `failed`; without
  // it the failure is told as every dialog tells it, after a beep, "The database was not updated"
  // where no shared text names the cause. The answer is whether the user was saved. Runs after
  // ValidatePassword passed, whose history count the history writing uses. With `read` (the
  // user's rows as the dialog read them) the rows stored now are compared with those first:
  // another workstation's change writes nothing and fails the save (EChangedElsewhere).
  bool Save(bool isNew, const std::function<void()> &savePermissions = {}, TRowsRead *read = nullptr,
            const std::function<void(const std::exception &error)> &failed = {});

  // The single steps of Save; none commits.
  // The records the user's rows name as chosen in the dialog, as stored now (in the save's unit,
  // which holds the write lock): his primary group and the locations denied to him still stored,
  // and for a new user no location stored that the dialog did not offer. One another workstation
  // deleted or added meanwhile fails the save (EChangedElsewhere) before anything is written.
  void CheckChosenRecords(bool isNew);
  void InsertUser();
  void UpdateUser();
  void SaveMemberGroups();
  // Gives the user an inheriting row for every tag permission of each of his groups.
  void SyncGroupTagPermissions();
  void SaveDeniedLocations();
  void SaveHostnames();
  void SaveIpRanges();
  void SaveIssnCenters();

private:
  qint64 passCycle() const;
  // The value bound as `name`, NULL while it is 0 for a column read NULL.
  TBind keptNull(const char *name, const char *column, int value) const;
  void writePasswordHistory(bool isNew);

  TOracleSession *FSession;
  int FWriterId;
  TOracleQuery *FQuery;
  qint64 FHistoryCount = 0;
  // The columns of the user's row read NULL that the record holds as 0 or false (the dialog shows
  // them so): an update writes them NULL again while they still hold that.
  QStringList FReadNull;
};
