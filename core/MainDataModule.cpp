/*
 * Logs the staff user on to the main database, works out what this user may do and shows the
 * module tabs accordingly; it also serves shared pick lists, counts and system parameters.
 * ApplicationLogOn runs in a fixed order: CheckUser sets UserId, the member groups and permissions
 * are loaded for that id, the group grants are merged in, and then the gate and the tabs read the
 * result. Connect shows the log-on form, judges the outcome by AppLoggedOn and checks the client's
 * character set. The copy's source and target have sessions of their own, apart from MainSession.
 */
#include "core/MainDataModule.h"

#include "components/CurrencyController.h"
#include "core/MainWindowConnection.h"
#include "core/SafeOracleQuery.h"
#include "core/SaveScope.h"
#include "core/SystemParameters.h"
#include "core/UserServices.h"
#include "foundation/Translator.h"
#include "platform/oracle/OracleError.h"
#include "platform/oracle/Query.h"
#include "platform/oracle/Session.h"
#include "platform/registry/Registry.h"
#include "platform/ui/Application.h"
#include "platform/ui/Components.h"
#include "platform/ui/Forms.h"

#include <QPointer>
#include <QTabWidget>
#include <memory>

// The constructor does not set this pointer; whoever makes the module assigns it. The destructor
// clears it again.
TMainDM *MainDM = nullptr;

namespace {

using MainDataModule::TPermissionRecord;

// Put into SecondUserId when the second user is refused or the check throws, so that the id of a
// user accepted earlier does not stay behind.
constexpr int failedSecondUser = -999999;
// Compared with the SUBSYSTEM column of the permission catalogue; the two constants below are
// compared with ASR_location_type.
constexpr int asrSubsystem = 6;
constexpr int closedStacks = 1;
constexpr int readingRoom = 2;

// The log-on form for the session and purpose, made as the main window makes its dialogs; it is
// released when the object goes.
class TLogonFormScope {
public:
  TLogonFormScope(TOracleSession *session, int purpose)
  {
    FForm = Service<ILogonFormMaker>().Create();
    auto *logon = dynamic_cast<ILogonForm *>(FForm.data());
    if (!logon) {
      // The destructor does not run for an object whose constructor throws, so the form has to be
      // deleted here.
      delete FForm.data();
      throw Exception(QStringLiteral("The log-on form class makes no log-on form."));
    }
    logon->SetLogon(session, purpose);
  }
  ~TLogonFormScope()
  {
    // The QPointer turns null when the form has already been destroyed elsewhere, and then there
    // is nothing left to release.
    if (FForm)
      FForm->Release();
  }
  // A copy would release the same form a second time.
  TLogonFormScope(const TLogonFormScope &) = delete;
  TLogonFormScope &operator=(const TLogonFormScope &) = delete;

  TForm *Form() const { return FForm; }

private:
  QPointer<TForm> FForm;
};

QChar firstCharacter(const QString &text)
{
  // front() may not be called on an empty string, so an empty separator column becomes the null
  // character.
  return text.isEmpty() ? QChar() : text.front();
}

// A query of the module on the session.
std::unique_ptr<TOracleQuery> newQuery(TOracleSession *session, QObject *owner)
{
  // The unique_ptr frees the query when the caller's scope ends; the owner lives much longer and
  // would otherwise collect one query per call.
  auto query = std::make_unique<TOracleQuery>(owner);
  query->SetSession(session);
  return query;
}

// Builds the controller with a single format, which is therefore item 0. LoadHomeCurrency relies
// on that: it overwrites item 0 with the home currency instead of adding a second format. Until
// then, or when the database names no home currency, amounts are shown as U.S. dollars.
TCurrencyController *makeCurrencyController(QObject *owner)
{
  auto *controller = new TCurrencyController(owner);
  TCurrencyFormat *dollars = controller->Formats()->Add();
  dollars->SetCurrencyCode(QStringLiteral("USD"));
  dollars->SetCurrencyFormat(0);
  dollars->SetCurrencySymbol(QStringLiteral("$"));
  dollars->SetDecimalDigits(2);
  dollars->SetDecimalSeparator(QLatin1Char('.'));
  dollars->SetDescription(QStringLiteral("U.S. Dollars"));
  dollars->SetGroupingSize(3);
  dollars->SetLeadingZero(false);
  dollars->SetNegativeCurrencyFormat(0);
  dollars->SetThousandSeparator(QLatin1Char(','));
  // A factor of exactly 1 until the home currency is loaded.
  dollars->SetConversionFactor(1);
  controller->SetDefaultCurrency(QStringLiteral("USD"));
  return controller;
}

// The preference is set before the session is handed out, so it is in place before any log-on. The
// main session starts with true and is switched to false by Connect; the source and target
// sessions start with false.
TOracleSession *makeSession(QObject *owner, bool useOci7)
{
  auto *session = new TOracleSession(owner);
  session->Preferences.UseOCI7 = useOci7;
  return session;
}

} // namespace

// The initialisers run in the order in which the class declares the members, not in the order
// written here. The sessions, the controller and the messages all get this module as their owner.
// The object names set in the body matter for the messages too: showMessage passes a message's
// object name on as its key.
TMainDM::TMainDM(QObject *owner)
    : TDataModule(owner), MainSession(makeSession(this, true)),
      CurrencyController(makeCurrencyController(this)), SourceSession(makeSession(this, false)),
      TargetSession(makeSession(this, false)),
      BadUserOrPasswordMessage(new TMessageString(QStringLiteral("BadUserOrPasswordMessage"),
                                                  QStringLiteral("Access denied! Bad User Name or Password."),
                                                  this)),
      UserAccountLockedMessage(new TMessageString(QStringLiteral("UserAccountLockedMessage"),
                                                  QStringLiteral("Access denied.   User account is locked."),
                                                  this)),
      UserAccountExpiredMessage(
          new TMessageString(QStringLiteral("UserAccountExpiredMessage"),
                             QStringLiteral("Access denied.   User account has expired."), this)),
      NoPasswordMessage(new TMessageString(
          QStringLiteral("NoPasswordMessage"),
          QStringLiteral("Access denied. The account has no password for this tool; an administrator must "
                         "set one before it can log on."),
          this)),
      DatabaseBusyMessage(new TMessageString(
          QStringLiteral("DatabaseBusyMessage"),
          QStringLiteral("Access denied for now: another workstation is saving. Please try again."), this)),
      UserLacksPermissionToSaveMessage(new TMessageString(
          QStringLiteral("UserLacksPermissionToSaveMessage"),
          QStringLiteral("You do not have permission to save to this location, please try again."), this)),
      StatusBarConnectedTo(
          new TMessageString(QStringLiteral("StatusBarConnectedTo"), QStringLiteral("Connected to"), this)),
      StatusBarOn(new TMessageString(QStringLiteral("StatusBarOn"), QStringLiteral("on"), this))
{
  SetName(QStringLiteral("MainDM"));
  MainSession->setObjectName(QStringLiteral("MainSession"));
  CurrencyController->setObjectName(QStringLiteral("CurrencyController"));
  SourceSession->setObjectName(QStringLiteral("SourceSession"));
  TargetSession->setObjectName(QStringLiteral("TargetSession"));
  // Uses MainSession, so it must come after the initialisers. The main window may not exist yet,
  // which SetNotConnected allows for.
  SetNotConnected();
  LastOracleUserName.clear();
  // An SQL expression, not a column name alone: it is appended to the order by of LoadLibraries
  // and LoadLocations. This default sorts without regard to case.
  LocationOrderBy = QStringLiteral("UPPER(NAME)");
}

void TMainDM::showMessage(const TMessageString *message)
{
  // The translator is given the message's object name, not its text, so renaming a TMessageString
  // object changes what is looked up.
  TStringTranslator::ShowModuleMessage(this, message->objectName(), mtError, mbOK, 0);
}

// Returns true only when the session is connected and the staff user has been accepted. The steps
// are the log-on form, the check of the client's character set against the database's, and a
// second log-on of the same session. A cancelled form over a working log-on returns false too, but
// leaves that log-on untouched, so false does not mean that the program is disconnected.
bool TMainDM::Connect()
{
  MainSession->Preferences.UseOCI7 = false;
  // Noted before the form opens, since the form works on this same session and may change both
  // values.
  const bool wasLoggedOn = MainSession->Connected() && AppLoggedOn;
  TLogonFormScope logon(MainSession, 0);
  const TModalResult result = logon.Form()->ShowModal();

  // Cancelled while connected: the log-on in place stays as it is, and nothing is rebuilt.
  if (result != mrOk && wasLoggedOn && MainSession->Connected() && AppLoggedOn)
    return false;

  // A refused staff user (or a cancelled first log-on) leaves no usable connection behind.
  if (!MainSession->Connected() || !AppLoggedOn) {
    // The session can be connected while the staff user was refused: the database log-on and the
    // check of the application's user are separate steps.
    if (MainSession->Connected())
      MainSession->LogOff();
    SetNotConnected();
    return false;
  }

  auto query = newQuery(MainSession, this);
  try {
    query->SQL().Add(QStringLiteral(" select value$ from SYS.PROPS$ WHERE NAME = 'NLS_CHARACTERSET'"));
    query->Execute();
  } catch (const EOracleError &error) {
    MessageDlg(error.Message() + QStringLiteral(" SYS.PROPS$"), mtError, mbOK, 0);
    if (MainWindowConnection)
      MainWindowConnection->CloseMainWindow();
    // With the query marked at its end, the test below skips the character set check, for there is
    // no value to compare.
    query->MarkAtEnd();
  }
  if (!query->Eof()) {
    const QString dbCharacterSet = query->FieldAsString(QStringLiteral("value$"));
    TRegistry registry(KEY_READ);
    registry.SetRootKey(HKEY_LOCAL_MACHINE);
    // Each open that fails leaves the registry at the key opened last.
    QString keyPath;
    if (registry.OpenKeyReadOnly(QStringLiteral("\\Software\\Oracle"))) {
      keyPath = QStringLiteral("\\Software\\Oracle");
      if (registry.OpenKeyReadOnly(QStringLiteral("\\Software\\Oracle\\ALL_HOMES"))) {
        keyPath = QStringLiteral("\\Software\\Oracle\\ALL_HOMES");
        // The home key's name ends with the value of LAST_HOME: \"0\" gives
        // \\Software\\Oracle\\HOME0. When that key does not open, ALL_HOMES remains the key in
        // use.
        const QString home =
            QStringLiteral("\\Software\\Oracle\\HOME") + registry.ReadString(QStringLiteral("LAST_HOME"));
        if (registry.OpenKeyReadOnly(home))
          keyPath = home;
      }
    }
    CheckNlsCharacterSet(registry, dbCharacterSet, keyPath);
  }
  // The query is bound to the session, so it goes before the session logs off.
  query.reset();
  MainSession->LogOff();
  MainSession->LogOn();
  // Asked afresh after the reconnect, since the first log-on's success says nothing about the
  // second.
  return MainSession->Connected() && AppLoggedOn;
}

// Compares the character set part of NLS_LANG with the database's and, if the user agrees, writes
// the corrected value back to the key at keyPath. Language and territory are kept as they were.
// Declining changes nothing, and the caller goes on either way.
void TMainDM::CheckNlsCharacterSet(TRegistry &registry, const QString &dbCharacterSet, const QString &keyPath)
{
  // A value of another type (put there by hand) reads as absent.
  QString nlsLang;
  try {
    nlsLang = registry.ReadString(QStringLiteral("NLS_LANG"));
  } catch (const ERegistryException &) {
  }
  // Splits after the dot, which stays with the first part. AMERICAN_AMERICA.WE8MSWIN1252 gives
  // \"AMERICAN_AMERICA.\" and \"WE8MSWIN1252\"; with a database in AL32UTF8 the wanted value
  // becomes AMERICAN_AMERICA.AL32UTF8. Without a dot the whole text is taken as the character set,
  // and the wanted value is the database's name alone.
  const int dot = nlsLang.indexOf(QLatin1Char('.'));
  const QString languageTerritory = dot < 0 ? QString() : nlsLang.left(dot + 1);
  const QString characterSet = dot < 0 ? nlsLang : nlsLang.mid(dot + 1);
  const QString upper = characterSet.toUpper();
  // Two texts that contain each other are equal, so this is an exact match apart from the case of
  // the registry value. An absent value is contained in the database's name but does not contain
  // it, and so leads to the question.
  if (upper.contains(dbCharacterSet) && dbCharacterSet.contains(upper))
    return;
  const QString wanted = languageTerritory + dbCharacterSet;
  const QString question =
      QStringLiteral("The Oracle parameter NLS_LANG is set to ") + languageTerritory + characterSet +
      QStringLiteral(".") + QStringLiteral(" This parameter must be set to ") + wanted +
      QStringLiteral(" for the System Client to operate properly.") + QStringLiteral("\r\n") +
      QStringLiteral("\r\n") + QStringLiteral(" with this database. ") +
      QStringLiteral("Do you want the NLS_LANG parameter to be updated to ") + wanted + QStringLiteral("?");
  if (MessageDlg(question, mtError, mbYesNo, 0) != mrYes)
    return;
  // The registry object passed in was opened for reading only, so writing needs one with full
  // access. Opening the key fails for a user without the rights, and also when keyPath is empty;
  // both end in the message below.
  TRegistry writer(KEY_ALL_ACCESS);
  writer.SetRootKey(HKEY_LOCAL_MACHINE);
  if (!keyPath.isEmpty() && writer.OpenKey(keyPath, false)) {
    writer.WriteString(QStringLiteral("NLS_LANG"), wanted);
    writer.CloseKey();
  } else {
    MessageDlg(QStringLiteral("You must be a system administrator to set this parameter."), mtError, mbOK, 0);
  }
}

// Decides whether the staff user may use the program and leaves the answer in AppLoggedOn. The
// database session must already be connected, for the user, the groups and the permissions are all
// read through it. Menus, tabs and status text are touched only after the user has passed the
// permission gate.
void TMainDM::ApplicationLogOn()
{
  // Cleared first, so that a refusal or an exception in CheckUser leaves the user logged off.
  AppLoggedOn = false;
  if (!CheckUser(AppUserName, AppPassword, false))
    return;
  AppLoggedOn = true;
  // The order counts: both loads bind the UserId that CheckUser has just set, and the merge needs
  // the groups as well as the permissions.
  LoadMemberGroups();
  LoadUserPermissions();
  MergeGroupPermissions();
  // The list is sorted by permission id, so its front is the lowest id of the catalogue, the same
  // one that ToolPermission selects. An empty catalogue refuses everyone.
  if (Permissions.empty() || Permissions.front().Value <= 0) {
    MessageDlg(QStringLiteral("Access denied! User has no permission to use the PWB"), mtError, mbOK, 0);
    AppLoggedOn = false;
    return;
  }
  ShowModuleTabs();
  // One query serves three statements in turn. Each user of it clears the previous text first,
  // because SQL().Add appends.
  auto query = newQuery(MainSession, this);
  ReadIssnVersion(*query);
  ReadWynDatabase(*query);
  if (MainWindowConnection) {
    MainWindowConnection->SetConnectedMenusEnabled(true);
    if (QTabWidget *pageControl = MainWindowConnection->ModulePageControl())
      pageControl->setEnabled(true);
  }
  query->Clear();
  query->SQL().Add(QStringLiteral(" select MACHINE, NAME from v$session, v$database where  serial# = 1"));
  query->Execute();
  const QString text = TStringTranslator::TranslateModuleMessage(this, StatusBarConnectedTo) +
                       QStringLiteral(" ") + query->FieldAsString(QStringLiteral("MACHINE")) +
                       QStringLiteral(" ") + TStringTranslator::TranslateModuleMessage(this, StatusBarOn) +
                       QStringLiteral(" ") + query->FieldAsString(QStringLiteral("NAME")) +
                       QStringLiteral(" (") + MainSession->LogonDatabase() + QStringLiteral(")");
  if (MainWindowConnection)
    MainWindowConnection->SetStatusText(text);
}

namespace {

// Stands for a name that has no account: its password is checked like any other, so that an
// unknown name takes as long to refuse as a known one. No hash equals its stored text.
class TUnknownUser : public IUser {
public:
  // The setters drop what they are given, so the user manager can treat this record like a real
  // one, and the getters answer the same at every attempt: not locked, no bad attempts, not
  // expired.
  void SetId(int) override {}
  void SetName(const QString &) override {}
  void SetPassword(const QString &) override {}
  void SetLockedOut(bool) override {}
  void SetBadLoginAttempts(qint64) override {}
  void SetPrimaryGroupId(int) override {}
  void SetPrimaryGroupName(const QString &) override {}
  void SetPrimaryGroupAccess(int) override {}
  void SetExpired(bool) override {}
  int GetId() const override { return -1; }
  // Not empty, because an empty password stands for an account without one.
  QString GetPassword() const override { return QStringLiteral("*"); }
  bool GetLockedOut() const override { return false; }
  qint64 GetBadLoginAttempts() const override { return 0; }
  int GetPrimaryGroupId() const override { return 0; }
  QString GetPrimaryGroupName() const override { return {}; }
  int GetPrimaryGroupAccess() const override { return 0; }
  bool GetExpired() const override { return false; }
  bool IsUnknownName() const override { return true; }
};

} // namespace

// Checks a user's name, password, lock and expiry, shows the reason for a refusal and returns
// whether the user was accepted. A first user is checked on MainSession and fills UserId and the
// primary group fields; a second user is checked on a temporary session and sets only
// SecondUserId. Database errors other than a busy resource pass to the caller.
bool TMainDM::CheckUser(const QString &userName, const QString &password, bool isSecondUser)
{
  const auto check = [&](TOracleSession *session) {
    std::shared_ptr<IUserManager> manager = Service<IUserManagerMaker>().Create(session);
    // Stays null when the name has no account; the steps below then work on the TUnknownUser
    // record through the reference.
    std::shared_ptr<IUser> user;
    manager->GetUser(userName, user);
    // Every refusal before the expiry check does the same work, a counted attempt (an unknown
    // name's on a record that is not there) and a hash, so that the time it takes tells neither
    // whether the name exists nor whether a locked account's password was right.
    TUnknownUser unknown;
    IUser &checked = user ? *user : unknown;
    try {
      // The attempt is counted, and the lock read with its count, before the password is judged:
      // on a locked account, or past the limit, the hash is computed all the same but its answer
      // is never used, so no more guesses than the limit are judged however many workstations try.
      manager->CountAttempt(checked);
      const bool locked = checked.GetLockedOut();
      const bool passwordRight = manager->CheckPassword(checked, password);
      if (!passwordRight || locked) {
        manager->RegisterBadLogin(checked);
        // The lock is reported first, whether the password was right or not. The message about a
        // missing password needs a real account, hence the test of user before it is dereferenced.
        if (locked)
          showMessage(UserAccountLockedMessage);
        else if (user && user->GetPassword().isEmpty())
          showMessage(NoPasswordMessage);
        else
          showMessage(BadUserOrPasswordMessage);
        return false;
      }
      // From here on user is not null: an unknown name was refused above, as no hash equals the
      // text that TUnknownUser gives. Expiry is thus told only to someone who knew the password.
      if (user->GetExpired()) {
        // The right password of an account that may not log on is no bad attempt.
        manager->TakeBackAttempt(*user);
        showMessage(UserAccountExpiredMessage);
        return false;
      }
      // Comes after all refusals, so an attempt that is turned down does not wipe the count.
      manager->ResetBadLogins(*user);
    } catch (const EOracleError &error) {
      // The count could not be written while another session writes: say so, not the raw error.
      if (error.ErrorCode() != OracleCode::ResourceBusy)
        throw;
      showMessage(DatabaseBusyMessage);
      return false;
    }
    // The second user must not replace the one who is logged on: UserId and the primary group stay
    // as they are, and later parameter changes still go under UserId.
    if (isSecondUser) {
      SecondUserId = user->GetId();
    } else {
      PrimaryGroupId = user->GetPrimaryGroupId();
      PrimaryGroupName = user->GetPrimaryGroupName();
      PrimaryGroupAccess = user->GetPrimaryGroupAccess();
      UserId = user->GetId();
    }
    return true;
  };
  if (!isSecondUser)
    return check(MainSession);
  // The check commits its count of attempts. The copy's user is checked on a session of his own
  // on the main database, so that nothing pending on the main session is committed with it. While
  // the main session itself writes, waiting for its lock would only wait for this very program.
  bool accepted = false;
  try {
    TOracleSession session;
    session.SetLogonUsername(MainSession->LogonUsername());
    session.SetLogonPassword(MainSession->LogonPassword());
    session.SetLogonDatabase(MainSession->LogonDatabase());
    session.SetBusyTimeout(MainSession->InTransaction() ? 0 : MainSession->BusyTimeout());
    session.LogOn();
    accepted = check(&session);
  } catch (...) {
    SecondUserId = failedSecondUser;
    throw;
  }
  if (!accepted)
    SecondUserId = failedSecondUser;
  return accepted;
}

bool TMainDM::CheckSecondUser(const QString &userName, const QString &password)
{
  return CheckUser(userName, password, true);
}

// Puts the main session and the main window into the disconnected state. It can run before there
// is a main window, as it does from the constructor, so each use of MainWindowConnection is
// guarded; the page control may be missing on its own.
void TMainDM::SetNotConnected()
{
  if (MainWindowConnection)
    MainWindowConnection->SetStatusText(QStringLiteral("NOT CONNECTED"));
  MainSession->SetConnected(false);
  if (MainWindowConnection) {
    MainWindowConnection->SetConnectedMenusEnabled(false);
    if (QTabWidget *pageControl = MainWindowConnection->ModulePageControl())
      pageControl->setEnabled(false);
  }
}

// Connects one of the two copy sessions through the log-on form and reports the result by the
// session's own state, not by how the form was closed. The status text is written only on success,
// for example \"SOURCE - Connected to HOST1 on LIBDB as ADMIN\"; otherwise the caller's text stays
// as it was.
bool TMainDM::connectCopySession(TOracleSession *session, const QString &prefix, QString &statusText)
{
  {
    TLogonFormScope logon(session, 1);
    logon.Form()->ShowModal();
  }
  if (session->Connected()) {
    auto query = newQuery(session, this);
    query->SQL().Add(QStringLiteral("select MACHINE, NAME from v$session, v$database"));
    query->Execute();
    statusText = prefix + QStringLiteral("Connected to ") + query->FieldAsString(QStringLiteral("MACHINE")) +
                 QStringLiteral(" on ") + query->FieldAsString(QStringLiteral("NAME")) +
                 QStringLiteral(" as ") + session->LogonUsername();
  }
  return session->Connected();
}

bool TMainDM::ConnectSource(QString &statusText)
{
  return connectCopySession(SourceSession, QStringLiteral("SOURCE - "), statusText);
}

bool TMainDM::ConnectTarget(QString &statusText)
{
  return connectCopySession(TargetSession, QStringLiteral("TARGET - "), statusText);
}

// Closes both copy sessions. The form that shows their state may not be open, so it is asked for
// each time and its texts are reset only when it is there.
void TMainDM::DisconnectSourceTarget()
{
  SourceSession->LogOff();
  TargetSession->LogOff();
  if (ICopyParametersStatus *copyForm =
          MainWindowConnection ? MainWindowConnection->CopyParametersForm() : nullptr) {
    copyForm->SetSourceStatusText(QStringLiteral("SOURCE - NOT CONNECTED"));
    copyForm->SetTargetStatusText(QStringLiteral("TARGET - NOT CONNECTED"));
  }
}

// Replaces the starting dollar format with the row flagged as home currency. Without such a row
// the format stays as it is, but the listeners are notified all the same. If several rows carry
// the flag, the first one fetched is used.
void TMainDM::LoadHomeCurrency()
{
  auto query = newQuery(MainSession, this);
  query->SQL().Add(QStringLiteral("select * from CURRENCY_TYPE where HOME_CURRENCY_FLAG = 1"));
  query->Execute();
  if (!query->Eof()) {
    TCurrencyFormats *formats = CurrencyController->Formats();
    // Holds the formats in an update until all fields are set, since a new code with the old
    // symbol or factor would be a mixed currency.
    formats->BeginUpdate();
    TCurrencyFormat *home = formats->GetItem(0);
    const QString code = query->FieldAsString(QStringLiteral("CURRENCY_CODE"));
    home->SetCurrencyCode(code);
    // The factor as the database holds it, decimals included.
    home->SetConversionFactor(query->FieldAsFloat(QStringLiteral("CONVERSION_FACTOR")));
    home->SetDescription(query->FieldAsString(QStringLiteral("DESCRIPTION")));
    home->SetCurrencySymbol(query->FieldAsString(QStringLiteral("SYMBOL")));
    home->SetDecimalDigits(query->FieldAsInteger(QStringLiteral("DECIMAL_DIGITS")));
    home->SetDecimalSeparator(firstCharacter(query->FieldAsString(QStringLiteral("DECIMAL_SEPARATOR"))));
    home->SetGroupingSize(query->FieldAsInteger(QStringLiteral("GROUPING_SIZE")));
    home->SetLeadingZero(query->FieldAsInteger(QStringLiteral("LEADING_ZERO")) != 0);
    home->SetCurrencyFormat(query->FieldAsInteger(QStringLiteral("POSITIVE_FORMAT")));
    home->SetNegativeCurrencyFormat(query->FieldAsInteger(QStringLiteral("NEGATIVE_FORMAT")));
    home->SetThousandSeparator(firstCharacter(query->FieldAsString(QStringLiteral("THOUSAND_SEPARATOR"))));
    // The default is named by its code, so this has to follow the change of item 0's code.
    CurrencyController->SetDefaultCurrency(code);
    formats->EndUpdate();
  }
  CurrencyController->NotifyFormatsChanged();
}

// Reads the groups of the user in UserId. The join drops a membership whose group no longer
// exists, so such a membership cannot grant anything in the merge.
void TMainDM::LoadMemberGroups()
{
  MemberGroups.clear();
  auto query = newQuery(MainSession, this);
  query->SQL().Add(
      QStringLiteral("select USER_GROUPS.GROUP_ID, GROUP_NAME from USER_GROUPS, GROUPS where USER_ID = "
                     ":UserID and USER_GROUPS.GROUP_ID = GROUPS.GROUP_ID "));
  query->DeclareVariable(QStringLiteral("UserID"), otInteger);
  query->SetVariable(QStringLiteral("UserID"), UserId);
  query->Execute();
  for (; !query->Eof(); query->Next())
    MemberGroups.push_back({query->FieldAsInteger(QStringLiteral("GROUP_ID")),
                            query->FieldAsString(QStringLiteral("GROUP_NAME"))});
}

// Loads one record per permission of the catalogue, whether or not the user has a value for it.
// The user filter sits inside the subquery because a condition on the outer joined rows would lose
// the permissions without a match. Those come back as 2, which means that the groups decide. The
// order by permission id is relied on by MergeGroupPermissions, by permissionValue and by the gate
// in ApplicationLogOn.
void TMainDM::LoadUserPermissions()
{
  Permissions.clear();
  auto query = newQuery(MainSession, this);
  query->SQL().Add(QStringLiteral(
      "select P.PERMISSION_ID, P.TREE_LEVEL, P.SUBSYSTEM, P.PARENT,  nvl(PV.VALUE, 2) as VALUE, "
      "P.DESCRIPTION from "
      "VISUAL_PERMISSION P,  (select * from USER_VISUAL_PERMISSION where USER_ID = :UserID) PV where  "
      "P.PERMISSION_ID = PV.PERMISSION_ID (+) order by permission_id "));
  query->DeclareVariable(QStringLiteral("UserID"), otInteger);
  query->SetVariable(QStringLiteral("UserID"), UserId);
  query->Execute();
  for (; !query->Eof(); query->Next()) {
    TPermissionRecord record;
    record.PermissionId = query->FieldAsInteger(QStringLiteral("PERMISSION_ID"));
    record.TreeLevel = query->FieldAsInteger(QStringLiteral("TREE_LEVEL"));
    record.Subsystem = query->FieldAsInteger(QStringLiteral("SUBSYSTEM"));
    record.Parent = query->FieldAsInteger(QStringLiteral("PARENT"));
    record.UserValue = query->FieldAsInteger(QStringLiteral("VALUE"));
    record.Description = query->FieldAsString(QStringLiteral("DESCRIPTION"));
    Permissions.push_back(record);
  }
}

// Works out the final Value of each permission; Value is not meaningful before this has run. The
// group pass only sets grants and never takes one back, so a single granting group is enough and
// the order of the groups does not matter.
void TMainDM::MergeGroupPermissions()
{
  for (const TMemberGroupRecord &group : MemberGroups) {
    auto query = newQuery(MainSession, this);
    query->SQL().Add(QStringLiteral(
        "select P.PERMISSION_ID, PV.VALUE from  VISUAL_PERMISSION P, (select * from  GROUP_VISUAL_PERMISSION "
        "where "
        "GROUP_ID = :GroupID) PV where  P.PERMISSION_ID = PV.PERMISSION_ID (+) order by permission_id "));
    query->DeclareVariable(QStringLiteral("GroupID"), otInteger);
    query->SetVariable(QStringLiteral("GroupID"), group.GroupId);
    query->Execute();
    // Both lists hold every visual permission in the same order; a group without a row for a
    // permission does not grant it.
    for (size_t index = 0; !query->Eof() && index < Permissions.size(); query->Next(), ++index)
      if (query->FieldAsInteger(QStringLiteral("VALUE")) == 1)
        Permissions[index].GrantedByGroup = 1;
  }
  // The user's own value wins unless it is 2. With 2 and one group granting, Value is 1; with 0
  // and the same group, it is 0; with 2 and no granting group, it is what GrantedByGroup started
  // with.
  for (TPermissionRecord &permission : Permissions)
    permission.Value = permission.UserValue == 2 ? permission.GrantedByGroup : permission.UserValue;
}

// Takes a position in the list sorted by permission id, not an id. A position past the end gives
// 0, so a short catalogue hides the tab instead of reading outside the list.
int TMainDM::permissionValue(size_t position) const
{
  return position < Permissions.size() ? Permissions[position].Value : 0;
}

// Shows or hides the module tabs from the merged permissions. The ASR permission is found by the
// start of its description together with its subsystem, and the first match decides; the other
// five are taken by their fixed positions, so a permission inserted among the first ids would
// shift them.
void TMainDM::ShowModuleTabs()
{
  int asrValue = 0;
  for (const TPermissionRecord &permission : Permissions)
    if (permission.Description.startsWith(QStringLiteral("ASR")) && permission.Subsystem == asrSubsystem) {
      asrValue = permission.Value;
      break;
    }
  if (!MainWindowConnection)
    return;
  QTabWidget *pageControl = MainWindowConnection->ModulePageControl();
  const auto show = [&](TModuleTab tab, int value) {
    ShowTab(MainWindowConnection->ModuleTab(tab), pageControl, value);
  };
  // The order of these calls decides which tab is in front, because ShowTab selects each tab it
  // shows and the last one stays. A user with Acquisitions and Cataloging ends up on Cataloging;
  // one who also has GlobalSettings ends up there.
  show(TModuleTab::ASR, asrValue);
  show(TModuleTab::Acquisitions, permissionValue(1));
  show(TModuleTab::Circulation, permissionValue(3));
  show(TModuleTab::Cataloging, permissionValue(2));
  show(TModuleTab::OPAC, permissionValue(5));
  show(TModuleTab::GlobalSettings, permissionValue(4));
}

// Only the value 1 shows a tab; any other value hides and disables it, even one above 0 that would
// pass the gate at log-on.
void TMainDM::ShowTab(QWidget *tab, QTabWidget *pageControl, int value)
{
  if (!tab || !pageControl)
    return;
  // indexOf gives -1 for a widget that is not a page of this control, and then there is no tab
  // header to show or hide.
  const int index = pageControl->indexOf(tab);
  tab->setEnabled(value == 1);
  if (index >= 0)
    pageControl->setTabVisible(index, value == 1);
  if (value == 1)
    pageControl->setCurrentWidget(tab);
}

// Starts from false, so a missing parameter row, or a reconnect to a database without one, does
// not keep an earlier answer. The query passed in is cleared and reused.
void TMainDM::ReadIssnVersion(TOracleQuery &query)
{
  IsIssnVersion = false;
  query.Clear();
  SelectSystemToggle(query, SystemParameter::Edition, SystemParameter::GlobalRow);
  if (!query.Eof())
    IsIssnVersion = query.FieldAsLargeInt(QStringLiteral("Value")) == 6;
}

// Works as ReadIssnVersion does: false unless the global row exists and holds 1.
void TMainDM::ReadWynDatabase(TOracleQuery &query)
{
  WynDatabase = false;
  query.Clear();
  SelectSystemToggle(query, SystemParameter::WynDatabase, SystemParameter::GlobalRow);
  if (!query.Eof())
    WynDatabase = query.FieldAsLargeInt(QStringLiteral("Value")) == 1;
}

// Unlike the two readers above, this leaves the flag at its present value when the parameter has
// no row.
void TMainDM::LoadMarcFormat()
{
  auto query = newQuery(MainSession, this);
  SelectSystemToggle(*query, SystemParameter::MarcFormat, SystemParameter::GlobalRow);
  if (!query->Eof())
    UnimarcFlag = query->FieldAsLargeInt(QStringLiteral("Value")) == 1;
}

// Reads the parameter again at each call, so a change made since the last call is seen, at the
// price of a query.
bool TMainDM::IsUnimarc()
{
  LoadMarcFormat();
  return UnimarcFlag;
}

namespace {

// Runs the statement with the integer binds given and calls `row` for every row.
template <class Row>
void loadRows(TMainDM &module, const QString &sql, std::initializer_list<std::pair<const char *, int>> binds,
              Row row)
{
  ui::CursorScope wait(crSQLWait);
  auto query = newQuery(module.MainSession, &module);
  query->SQL().Add(sql);
  for (const auto &[name, value] : binds) {
    query->DeclareVariable(QString::fromLatin1(name), otInteger);
    query->SetVariable(QString::fromLatin1(name), value);
  }
  query->Execute();
  for (; !query->Eof(); query->Next())
    row(*query);
}

// Returns the position of the first record whose field equals the id. An id that is not found
// gives 0, the same as the first entry, and so does an empty list; the result alone does not prove
// that the record is there.
template <class Record> int indexOfId(const std::vector<Record> &list, int id, int Record::*field)
{
  for (size_t index = 0; index < list.size(); ++index)
    if (list[index].*field == id)
      return int(index);
  return 0;
}

} // namespace

// Fills Libraries with the locations whose id is a multiple of 10000: 30000 is taken, 30012 is
// not. The list is cleared before the query, so after a database error it does not show another
// institution's rows.
void TMainDM::LoadLibraries(int institutionId)
{
  Libraries.clear();
  loadRows(*this,
           QStringLiteral(
               "select LOCATION_ID, NAME from LOCATION where  MOD(LOCATION_ID, 10000) = 0 and Institution_id "
               "= :InstitutionId  order by ") +
               LocationOrderBy,
           {{"InstitutionId", institutionId}}, [this](TOracleQuery &q) {
             Libraries.push_back(
                 {q.FieldAsInteger(QStringLiteral("LOCATION_ID")), q.FieldAsString(QStringLiteral("NAME"))});
           });
}

// Takes all locations of the institution, those with ids that are multiples of 10000 included, so
// entries of Libraries appear here too.
void TMainDM::LoadLocations(int institutionId)
{
  Locations.clear();
  loadRows(*this,
           QStringLiteral(
               "select LOCATION_ID, NAME from LOCATION where INSTITUTION_ID = :InstitutionID order by ") +
               LocationOrderBy,
           {{"InstitutionID", institutionId}}, [this](TOracleQuery &q) {
             // By position: a look-up by name a row costs more than the row's read.
             Locations.push_back({q.FieldAsInteger(0), q.FieldAsString(1)});
           });
}

void TMainDM::LoadItemClasses(int institutionId)
{
  ItemClasses.clear();
  loadRows(*this,
           QStringLiteral(
               "select Item_Class_ID, Name from Item_Class where  Institution_id = :InstitutionId order by "
               "Upper(Name) "),
           {{"InstitutionId", institutionId}}, [this](TOracleQuery &q) {
             ItemClasses.push_back({q.FieldAsInteger(QStringLiteral("Item_Class_ID")),
                                    q.FieldAsString(QStringLiteral("Name"))});
           });
}

// Not limited to one institution, unlike LoadItemClasses, and kept in a list of its own so that
// loading one does not disturb the other.
void TMainDM::LoadType1ItemClasses()
{
  Type1ItemClasses.clear();
  loadRows(*this,
           QStringLiteral(
               "select Item_Class_ID, Name from Item_Class where Class_Type  = 1 order by Upper(Name) "),
           {}, [this](TOracleQuery &q) {
             Type1ItemClasses.push_back({q.FieldAsInteger(QStringLiteral("Item_Class_ID")),
                                         q.FieldAsString(QStringLiteral("Name"))});
           });
}

// Loads the patron types of all institutions at once; each record keeps its institution id so that
// a reader of the list can tell them apart. The type's id is read as text, not as a number.
void TMainDM::LoadPatronTypes()
{
  PatronTypes.clear();
  loadRows(
      *this,
      QStringLiteral("select PATRON_TYPE_ID, NAME, institution_id from PATRON_TYPE order by UPPER(NAME)"), {},
      [this](TOracleQuery &q) {
        PatronTypes.push_back({q.FieldAsString(QStringLiteral("PATRON_TYPE_ID")),
                               q.FieldAsString(QStringLiteral("NAME")),
                               q.FieldAsInteger(QStringLiteral("institution_id"))});
      });
}

void TMainDM::LoadInstitutions()
{
  Institutions.clear();
  loadRows(*this,
           QStringLiteral(
               "select INSTITUTION_ID, INSTITUTION_NAME from INSTITUTION order by UPPER(INSTITUTION_NAME)"),
           {}, [this](TOracleQuery &q) {
             Institutions.push_back({q.FieldAsInteger(QStringLiteral("INSTITUTION_ID")),
                                     q.FieldAsString(QStringLiteral("INSTITUTION_NAME"))});
           });
}

void TMainDM::LoadIssnCenters()
{
  IssnCenters.clear();
  loadRows(*this,
           QStringLiteral("select ISSN_CENTER_ID, ISSN_CENTER_NAME from  ISSN_CENTER_CODES order by "
                          "UPPER(ISSN_CENTER_NAME)"),
           {}, [this](TOracleQuery &q) {
             IssnCenters.push_back({q.FieldAsInteger(QStringLiteral("ISSN_CENTER_ID")),
                                    q.FieldAsString(QStringLiteral("ISSN_CENTER_NAME"))});
           });
}

// Searches the list as it was last loaded, so LoadLocations has to run first for the institution
// in question. The position is valid until the next load.
int TMainDM::IndexOfLocation(int locationId) const
{
  return indexOfId(Locations, locationId, &TLocationRecord::LocationId);
}

int TMainDM::IndexOfItemClass(int itemClassId) const
{
  return indexOfId(ItemClasses, itemClassId, &TItemClassRecord::ItemClassId);
}

int TMainDM::IndexOfType1ItemClass(int itemClassId) const
{
  return indexOfId(Type1ItemClasses, itemClassId, &TItemClassRecord::ItemClassId);
}

QString TMainDM::GetLocationName(int locationId)
{
  // The id as text is the fallback: when no row is found the callback never runs, and 30012 comes
  // back as \"30012\".
  QString name = QString::number(locationId);
  loadRows(*this, QStringLiteral(" SELECT Name from LOCATION where Location_Id = :Location "),
           {{"Location", locationId}},
           [&name](TOracleQuery &q) { name = q.FieldAsString(QStringLiteral("Name")); });
  return name;
}

// Runs a statement that returns one number and reads it by position, so the column aliases in the
// callers' statements do not matter. Without a row the result is 0.
int TMainDM::count(const QString &sql, int institutionId, int asrLocationType)
{
  int result = 0;
  const auto take = [&result](TOracleQuery &q) { result = q.FieldAsInteger(0); };
  // A negative type means that the statement has no :ASRLocationType placeholder. Oracle refuses a
  // bind name that the statement does not contain, so the second bind must be left out then.
  if (asrLocationType < 0)
    loadRows(*this, sql, {{"InstitutionId", institutionId}}, take);
  else
    loadRows(*this, sql, {{"InstitutionId", institutionId}, {"ASRLocationType", asrLocationType}}, take);
  return result;
}

namespace {

// The inner select finds the libraries, again by the multiple of 10000, that have the wanted type;
// the outer one keeps those of the institution. Because of the IN, a library with several matching
// rows in location_values still counts once.
const QString asrLibraryCount = QStringLiteral("select count(1) LocationCount from LOCATION where "
                                               "institution_id = :InstitutionId and location_id IN (SELECT "
                                               "location_id FROM location_values where MOD(location_id, "
                                               "10000) = 0 and ASR_location_type = :ASRLocationType)");

} // namespace

int TMainDM::CountReadingRoomLibraries(int institutionId)
{
  return count(asrLibraryCount, institutionId, readingRoom);
}

int TMainDM::CountClosedStackLibraries(int institutionId)
{
  return count(asrLibraryCount, institutionId, closedStacks);
}

int TMainDM::CountPatronTypes(int institutionId)
{
  return count(
      QStringLiteral("select count(1) PatronCount from PATRON_TYPE where institution_id = :InstitutionId"),
      institutionId);
}

int TMainDM::CountItemClasses(int institutionId)
{
  return count(
      QStringLiteral("select count(1) ItemClassCount from ITEM_CLASS where institution_id = :InstitutionId"),
      institutionId);
}

int TMainDM::CountCalendars(int institutionId)
{
  return count(
      QStringLiteral("select count(1) CalendarCount from CALENDAR where institution_id = :InstitutionId"),
      institutionId);
}

int TMainDM::CountClosedDateCategories(int institutionId)
{
  return count(
      QStringLiteral(
          "select count(1) ClosedDateCount from CLOSED_DATE_CATEGORY where institution_id = :InstitutionId"),
      institutionId);
}

int TMainDM::CountLibraryHoursCategories(int institutionId)
{
  return count(QStringLiteral("select count(1) LibraryHoursCount from LIBRARY_HOURS_CATEGORY where "
                              "institution_id = :InstitutionId"),
               institutionId);
}

TMainDM::~TMainDM()
{
  // Cleared only when it points to this object, so that destroying another instance does not take
  // the global away from the one in use.
  if (MainDM == this)
    MainDM = nullptr;
}

// The Select calls leave the query executed, so the caller tests Eof and reads the Value column,
// as ReadIssnVersion does. The query is the caller's, and so is the choice of the session it runs
// on.
void TMainDM::SelectSystemToggle(TOracleQuery &query, int parameterId, int institutionId)
{
  TSystemParameters::Select(query, TParameterKind::Toggle, parameterId, institutionId);
}

void TMainDM::SelectSystemNumeric(TOracleQuery &query, int parameterId, int institutionId)
{
  TSystemParameters::Select(query, TParameterKind::Numeric, parameterId, institutionId);
}

void TMainDM::SelectSystemString(TOracleQuery &query, int parameterId, int institutionId)
{
  TSystemParameters::Select(query, TParameterKind::String, parameterId, institutionId);
}

// The Set calls pass UserId along with the value, so a staff user should have been accepted by
// CheckUser before. The kind must match the one used for reading the same parameter.
void TMainDM::SetSystemToggle(TOracleQuery &query, int parameterId, int institutionId, qint64 value)
{
  TSystemParameters::Set(query, TParameterKind::Toggle, parameterId, institutionId, UserId, value);
}

void TMainDM::SetSystemNumeric(TOracleQuery &query, int parameterId, int institutionId, qint64 value)
{
  TSystemParameters::Set(query, TParameterKind::Numeric, parameterId, institutionId, UserId, value);
}

void TMainDM::SetSystemString(TOracleQuery &query, int parameterId, int institutionId, const QString &value)
{
  TSystemParameters::Set(query, TParameterKind::String, parameterId, institutionId, UserId, value);
}

// The Delete calls take no user id, in contrast to the Set calls.
void TMainDM::DeleteSystemString(TOracleQuery &query, int parameterId, int institutionId)
{
  TSystemParameters::Delete(query, TParameterKind::String, parameterId, institutionId);
}

void TMainDM::DeleteSystemNumeric(TOracleQuery &query, int parameterId, int institutionId)
{
  TSystemParameters::Delete(query, TParameterKind::Numeric, parameterId, institutionId);
}
