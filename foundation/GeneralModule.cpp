/*
 * Creates a checkable action for each supported language and the message strings that dialogs
 * show, and switches the program's language when such an action runs. A static table drives it:
 * the constructor turns its rows into actions, and the flag getters in the rows decide which
 * actions are hidden. Running an action stores the chosen name in the registry and then calls
 * ChangeLanguage, which goes on to forms, data modules and module trees in that order. The update
 * handlers share a cached language state, reloaded when the registry stamp differs. The
 * constructor publishes the module through a global pointer, which the destructor clears.
 */
#include "foundation/GeneralModule.h"

#include "foundation/LanguageRegistry.h"
#include "foundation/LanguageTable.h"
#include "foundation/Translator.h"
#include "platform/ui/Actions.h"

#include <QMenu>

// Null until a constructor has run to its end, and null again once that module is destroyed, so
// code that can run at start-up or shutdown must test it.
TGeneralDataModule *GeneralDataModule = nullptr;

namespace {

using TFlagGetter = bool (TLanguageRegistryInterface::*)() const;

// One row of the language table. The views point at string literals, which live as long as the
// program, so a row owns nothing and needs no clean-up.
struct TLanguageEntry {
  QStringView action;
  // Only the text the action is created with. It may differ from languageName: one row shows
  // "Chinese Trad" but stores "ChineseTrad".
  QStringView caption;
  // The key of the row: it is written to the registry, compared with the current language and
  // looked up in the disabled set. Changing it here would stop a name already stored under the old
  // spelling from matching.
  QStringView languageName;
  TFlagGetter flag; // null: always offered
};

// The Language menu's actions, in the order of the action list.
const TLanguageEntry languages[] = {
    {u"ArabicLanguageAction", u"Arabic", u"Arabic", &TLanguageRegistryInterface::GetArabicEnabled},
    {u"CatalanLanguageAction", u"Catalan", u"Catalan", &TLanguageRegistryInterface::GetCatalanEnabled},
    {u"ChineseLanguageAction", u"Chinese", u"Chinese", &TLanguageRegistryInterface::GetChineseEnabled},
    {u"ChineseTradLanguageAction", u"Chinese Trad", u"ChineseTrad",
     &TLanguageRegistryInterface::GetChineseTradEnabled},
    {u"DanishLanguageAction", u"Danish", u"Danish", &TLanguageRegistryInterface::GetDanishEnabled},
    {u"DutchLanguageAction", u"Dutch", u"Dutch", &TLanguageRegistryInterface::GetDutchEnabled},
    {u"EnglishLanguageAction", u"English", u"English", &TLanguageRegistryInterface::GetEnglishEnabled},
    {u"FinnishLanguageAction", u"Finnish", u"Finnish", &TLanguageRegistryInterface::GetFinnishEnabled},
    {u"FrenchLanguageAction", u"French (Switzerland)", u"French (Switzerland)",
     &TLanguageRegistryInterface::GetFrenchEnabled},
    {u"GermanLanguageAction", u"German", u"German", &TLanguageRegistryInterface::GetGermanEnabled},
    {u"GreekLanguageAction", u"Greek", u"Greek", &TLanguageRegistryInterface::GetGreekEnabled},
    {u"HebrewLanguageAction", u"Hebrew", u"Hebrew", &TLanguageRegistryInterface::GetHebrewEnabled},
    {u"HindiLanguageAction", u"Hindi", u"Hindi", &TLanguageRegistryInterface::GetHindiEnabled},
    {u"IcelandicLanguageAction", u"Icelandic", u"Icelandic",
     &TLanguageRegistryInterface::GetIcelandicEnabled},
    {u"IndonesianLanguageAction", u"Indonesian", u"Indonesian",
     &TLanguageRegistryInterface::GetIndonesianEnabled},
    {u"InuktitutLanguageAction", u"Inuktitut", u"Inuktitut",
     &TLanguageRegistryInterface::GetInuktitutEnabled},
    {u"ItalianLanguageAction", u"Italian", u"Italian", &TLanguageRegistryInterface::GetItalianEnabled},
    {u"JapaneseLanguageAction", u"Japanese", u"Japanese", &TLanguageRegistryInterface::GetJapaneseEnabled},
    {u"KoreanLanguageAction", u"Korean", u"Korean", &TLanguageRegistryInterface::GetKoreanEnabled},
    {u"LatvianLanguageAction", u"Latvian", u"Latvian", &TLanguageRegistryInterface::GetLatvianEnabled},
    {u"MalayLanguageAction", u"Malay", u"Malay", &TLanguageRegistryInterface::GetMalayEnabled},
    {u"NorwegianLanguageAction", u"Norwegian", u"Norwegian",
     &TLanguageRegistryInterface::GetNorwegianEnabled},
    {u"PolishLanguageAction", u"Polish", u"Polish", &TLanguageRegistryInterface::GetPolishEnabled},
    {u"PunjabiLanguageAction", u"Punjabi", u"Punjabi", &TLanguageRegistryInterface::GetPunjabiEnabled},
    {u"RomanianLanguageAction", u"Romanian", u"Romanian", &TLanguageRegistryInterface::GetRomanianEnabled},
    {u"PortugueseLanguageAction", u"Portuguese", u"Portuguese",
     &TLanguageRegistryInterface::GetPortugueseEnabled},
    {u"RussianLanguageAction", u"Russian", u"Russian", &TLanguageRegistryInterface::GetRussianEnabled},
    {u"SlovakLanguageAction", u"Slovak", u"Slovak", &TLanguageRegistryInterface::GetSlovakEnabled},
    {u"SpanishLanguageAction", u"Spanish", u"Spanish", &TLanguageRegistryInterface::GetSpanishEnabled},
    {u"SwedishLanguageAction", u"Swedish", u"Swedish", &TLanguageRegistryInterface::GetSwedishEnabled},
    {u"ThaiLanguageAction", u"Thai", u"Thai", &TLanguageRegistryInterface::GetThaiEnabled},
    {u"TurkishLanguageAction", u"Turkish", u"Turkish", &TLanguageRegistryInterface::GetTurkishEnabled},
    {u"UkranianLanguageAction", u"Ukranian", u"Ukranian", &TLanguageRegistryInterface::GetUkranianEnabled},
    {u"VietnameseLanguageAction", u"Vietnamese", u"Vietnamese",
     &TLanguageRegistryInterface::GetVietnameseEnabled},
    {u"WelshLanguageAction", u"Welsh", u"Welsh", &TLanguageRegistryInterface::GetWelshEnabled},
    {u"UrduLanguageAction", u"Urdu", u"Urdu", &TLanguageRegistryInterface::GetUrduEnabled},
    {u"FrenchBelgiumLanguageAction", u"French (Belgium)", u"French (Belgium)", nullptr},
    {u"FrenchFranceLanguageAction", u"French (France)", u"French (France)", nullptr},
    {u"TamilLanguageAction", u"Tamil", u"Tamil", &TLanguageRegistryInterface::GetTamilEnabled},
    {u"IrishLanguageAction", u"Irish", u"Irish", nullptr},
    {u"AzeriLanguageAction", u"Azeri", u"Azeri", nullptr},
};

} // namespace

// Builds the actions first, then the messages, and publishes the module last. The actions hang
// under LanguageActions, itself a child of the module, so Qt's parent ownership deletes them and
// the destructor has no delete for them.
TGeneralDataModule::TGeneralDataModule(QObject *owner) : TDataModule(owner)
{
  // ChangeLanguage uses a module's name as the first key into the language table, so with another
  // name here the texts filed under "GeneralDataModule" would no longer be looked up.
  SetName(QStringLiteral("GeneralDataModule"));
  // A plain QObject serves as the list: the actions become its children, and LanguageActionList
  // later reads them back from there.
  LanguageActions = new QObject(this);
  LanguageActions->setObjectName(QStringLiteral("LanguageActions"));
  for (const TLanguageEntry &entry : languages) {
    // Created in table order, and Qt keeps children in the order they were added, so a new table
    // row also sets the place of its action in the list.
    auto *action = new TLanguageAction(entry.caption.toString(), LanguageActions);
    action->setObjectName(entry.action.toString());
    // The handlers get only the action, so it has to carry the name that identifies its language;
    // the caption would not do, as it can be translated.
    action->SetLanguageName(entry.languageName.toString());
    // A QAction holds a checked state only when it is checkable; without this the update handler
    // could not mark the current language.
    action->setCheckable(true);
    // The lambda keeps raw pointers to the module and the action. Both outlive it in normal use,
    // since the action holds the callback and is itself destroyed with the module's children. The
    // handled result is needed only by the handler's signature and is dropped here.
    action->SetOnExecute([this, action] {
      bool handled = false;
      LanguageActionsExecute(action, handled);
    });
    // Runs once per language action whenever the actions are updated, which is why the handler
    // goes through the cached LanguageState instead of reading the registry for each one.
    action->SetOnUpdate([this, action] {
      bool handled = false;
      LanguageActionUpdateExecute(action, handled);
    });
  }

  // In this and the messages that follow, the first string repeats the field's name and the second
  // is the English text. Keep the field and the string alike when renaming, because the string is
  // what a look-up by name has to match.
  DbNotUpdatedMessage = new TMessageString(QStringLiteral("DbNotUpdatedMessage"),
                                           QStringLiteral("Database was not updated"), this);
  RecordCannotBeDeletedMessage = new TMessageString(
      QStringLiteral("RecordCannotBeDeletedMessage"),
      QStringLiteral("The selected record cannot be deleted because it is in use by the system."), this);
  DuplicateEntriesMessage = new TMessageString(QStringLiteral("DuplicateEntriesMessage"),
                                               QStringLiteral("Duplicate entries are not allowed."), this);
  InvalidEntryMessage = new TMessageString(
      QStringLiteral("InvalidEntryMessage"),
      QStringLiteral("There is at least one invalid entry -  blank fields are not allowed."), this);
  UniquenessConstraintMessage = new TMessageString(
      QStringLiteral("UniquenessConstraintMessage"),
      QStringLiteral("Duplicate entries were detected. The database could not be updated."), this);
  // The text ends in a colon and a blank, so that a detail can be put after it.
  // DuplicateSOSEntriesMessage and DuplicateDeleteReasonEntriesMessage are built the same way; a
  // translation has to keep that ending.
  OracleErrorMessage =
      new TMessageString(QStringLiteral("OracleErrorMessage"), QStringLiteral("Oracle Error: "), this);
  SelectLocation =
      new TMessageString(QStringLiteral("SelectLocation"),
                         QStringLiteral("Non global groups must have a location selected"), this);
  // The wording limits the clash to one institution; DuplicatePatronTypeName below says the same
  // without that limit, so the two are not interchangeable.
  DuplicatePatronTypeNamePerInstitution = new TMessageString(
      QStringLiteral("DuplicatePatronTypeNamePerInstitution"),
      QStringLiteral("A patron type with this name already exists for this Institution."), this);
  DuplicatePatronTypeCode =
      new TMessageString(QStringLiteral("DuplicatePatronTypeCode"),
                         QStringLiteral("A patron type with this code already exists."), this);
  // Names two different scopes: definitions must be unique within an institution, codes within the
  // whole database. DuplicateItemClass is the variant that mentions neither scope.
  DuplicateItemClassPerInstitution = new TMessageString(
      QStringLiteral("DuplicateItemClassPerInstitution"),
      QStringLiteral(
          "At least two item classes have the same definition or code. Duplicate definitions are not allowed "
          "within an institution; duplicate codes are not allowed within the database."),
      this);
  DuplicatePatronTypeName =
      new TMessageString(QStringLiteral("DuplicatePatronTypeName"),
                         QStringLiteral("A patron type with this name already exists."), this);
  DuplicateItemClass = new TMessageString(
      QStringLiteral("DuplicateItemClass"),
      QStringLiteral(
          "At least two item classes have the same definition or code. Duplicate entries are not allowed."),
      this);
  ItemClassChildRecordFound =
      new TMessageString(QStringLiteral("ItemClassChildRecordFound"),
                         QStringLiteral("This item class is in use by the system.  Before you can delete or "
                                        "change the code of an item class, there must be no items, matrix "
                                        "rows, or other parameter values that refer to the item class."),
                         this);
  DuplicatePrefixEntriesMessage = new TMessageString(QStringLiteral("DuplicatePrefixEntriesMessage"),
                                                     QStringLiteral("This prefix is already in use."), this);
  CollectionCodeChildRecord = new TMessageString(
      QStringLiteral("CollectionCodeChildRecord"),
      QStringLiteral("This collection code is in use by the system and cannot be deleted."), this);
  PatronDistrictChildRecord = new TMessageString(
      QStringLiteral("PatronDistrictChildRecord"),
      QStringLiteral("This district is in use by the system and cannot be deleted."), this);
  PatronNominatorChildRecord = new TMessageString(
      QStringLiteral("PatronNominatorChildRecord"),
      QStringLiteral("This nominator is in use by the system and cannot be deleted."), this);
  DuplicateSOSEntriesMessage =
      new TMessageString(QStringLiteral("DuplicateSOSEntriesMessage"),
                         QStringLiteral("Duplicate source of selection name: "), this);
  // Unlike the neighbouring in-use messages, which refuse, this one ends in a question and so
  // needs a dialog that lets the user answer.
  PurchaseRequestGroupInUse =
      new TMessageString(QStringLiteral("PurchaseRequestGroupInUse"),
                         QStringLiteral("Selected purchase request group is in use.  Delete anyway?"), this);
  BlockCodeChildRecord = new TMessageString(
      QStringLiteral("BlockCodeChildRecord"),
      QStringLiteral("This block code is in use by the system and cannot be deleted."), this);
  DuplicateDeleteReasonEntriesMessage =
      new TMessageString(QStringLiteral("DuplicateDeleteReasonEntriesMessage"),
                         QStringLiteral("Duplicate deletion reason code: "), this);
  DistributionGroupCannotBeDeleted =
      new TMessageString(QStringLiteral("DistributionGroupCannotBeDeleted"),
                         QStringLiteral("This distribution group is in use and cannot be deleted. "), this);
  DistributionGroupNoLibraries = new TMessageString(
      QStringLiteral("DistributionGroupNoLibraries"),
      QStringLiteral("Sorry, there exists at least one distribution group where libraries are not set."),
      this);
  PatronGroupInUseMessage = new TMessageString(
      QStringLiteral("PatronGroupInUseMessage"),
      QStringLiteral("Sorry, the participant group you are trying to delete is in use and cannot be deleted"),
      this);
  StatusNameBlank = new TMessageString(QStringLiteral("StatusNameBlank"),
                                       QStringLiteral("Status name cannot be blank"), this);
  LanguageLCCountrySortScriptWarning =
      new TMessageString(QStringLiteral("LanguageLCCountrySortScriptWarning"),
                         QStringLiteral("If modifications were made, please run Ferrowick.sh to ensure these "
                                        "parameters are properly sorted in the client."),
                         this);
  PatronEditorNameTabString =
      new TMessageString(QStringLiteral("PatronEditorNameTabString"), QStringLiteral("Name"), this);
  PatronEditorMainAddressTabString = new TMessageString(QStringLiteral("PatronEditorMainAddressTabString"),
                                                        QStringLiteral("Main Address"), this);
  PatronEditorSecAddressTabString = new TMessageString(QStringLiteral("PatronEditorSecAddressTabString"),
                                                       QStringLiteral("Secondary Address"), this);
  PatronEditorGuarantorTabString =
      new TMessageString(QStringLiteral("PatronEditorGuarantorTabString"), QStringLiteral("Guarantor"), this);
  PatronEditorSecondGuarantorTabString = new TMessageString(
      QStringLiteral("PatronEditorSecondGuarantorTabString"), QStringLiteral("Second Guarantor"), this);
  PatronEditorEmailPhoneTabString = new TMessageString(QStringLiteral("PatronEditorEmailPhoneTabString"),
                                                       QStringLiteral("Email/Phone"), this);
  PatronEditorBirthdateTabString =
      new TMessageString(QStringLiteral("PatronEditorBirthdateTabString"), QStringLiteral("Birthdate"), this);
  PatronEditorCardNumPasswordTabString = new TMessageString(
      QStringLiteral("PatronEditorCardNumPasswordTabString"), QStringLiteral("Card Number/Password"), this);
  PatronEditorIdPasswordTabString = new TMessageString(QStringLiteral("PatronEditorIdPasswordTabString"),
                                                       QStringLiteral("Identification/Password"), this);
  PatronEditorBlocksTabString =
      new TMessageString(QStringLiteral("PatronEditorBlocksTabString"), QStringLiteral("Blocks"), this);
  // Has the same English text as PatronEditorBlocksTabString but is an object with its own name,
  // so the two tabs can be given different translations.
  PatronEditorRegularBlocksTabString = new TMessageString(
      QStringLiteral("PatronEditorRegularBlocksTabString"), QStringLiteral("Blocks"), this);
  PatronEditorNotesTabString =
      new TMessageString(QStringLiteral("PatronEditorNotesTabString"), QStringLiteral("Notes"), this);
  PatronEditorReadingProgramTabString = new TMessageString(
      QStringLiteral("PatronEditorReadingProgramTabString"), QStringLiteral("Reading Program"), this);
  PatronEditorDatesTabString =
      new TMessageString(QStringLiteral("PatronEditorDatesTabString"), QStringLiteral("Dates"), this);
  PatronEditorPassportTabString =
      new TMessageString(QStringLiteral("PatronEditorPassportTabString"), QStringLiteral("Passport"), this);
  PatronEditorAcademicTabString = new TMessageString(QStringLiteral("PatronEditorAcademicTabString"),
                                                     QStringLiteral("Academic Info"), this);
  PatronEditorCorporateNameTabString = new TMessageString(
      QStringLiteral("PatronEditorCorporateNameTabString"), QStringLiteral("Corporate Name"), this);
  PatronEditorDisputeLostCountsTabString = new TMessageString(
      QStringLiteral("PatronEditorDisputeLostCountsTabString"), QStringLiteral("Dispute/Lost Counts"), this);
  ItemClassTypeRegular =
      new TMessageString(QStringLiteral("ItemClassTypeRegular"), QStringLiteral("Regular"), this);
  ItemClassTypeReserve =
      new TMessageString(QStringLiteral("ItemClassTypeReserve"), QStringLiteral("Reserve"), this);
  ItemClassTypeBookable =
      new TMessageString(QStringLiteral("ItemClassTypeBookable"), QStringLiteral("Bookable"), this);
  // The *MAGNETIC* mark is part of the text itself. It appears on the tape and diskette media,
  // including the books that come with them, and is missing on the compact discs.
  ItemClassMediaAudioTape = new TMessageString(QStringLiteral("ItemClassMediaAudioTape"),
                                               QStringLiteral("Audio Tape *MAGNETIC*"), this);
  ItemClassMediaBook = new TMessageString(QStringLiteral("ItemClassMediaBook"), QStringLiteral("Book"), this);
  ItemClassMediaBookWithAudioTape =
      new TMessageString(QStringLiteral("ItemClassMediaBookWithAudioTape"),
                         QStringLiteral("Book With Audio Tape *MAGNETIC*"), this);
  ItemClassMediaBookWithCD = new TMessageString(QStringLiteral("ItemClassMediaBookWithCD"),
                                                QStringLiteral("Book With Compact Disc"), this);
  ItemClassMediaBookWithDiskette = new TMessageString(QStringLiteral("ItemClassMediaBookWithDiskette"),
                                                      QStringLiteral("Book With Diskette *MAGNETIC*"), this);
  ItemClassMediaBoundJournal =
      new TMessageString(QStringLiteral("ItemClassMediaBoundJournal"), QStringLiteral("Bound Journal"), this);
  ItemClassMediaCDROM =
      new TMessageString(QStringLiteral("ItemClassMediaCDROM"), QStringLiteral("CD-ROM"), this);
  ItemClassMediaCD =
      new TMessageString(QStringLiteral("ItemClassMediaCD"), QStringLiteral("Compact Disc (CD)"), this);
  ItemClassMediaDiskette = new TMessageString(QStringLiteral("ItemClassMediaDiskette"),
                                              QStringLiteral("Diskette *MAGNETIC*"), this);
  ItemClassMediaMagazine =
      new TMessageString(QStringLiteral("ItemClassMediaMagazine"), QStringLiteral("Magazine"), this);
  ItemClassMediaMicroform =
      new TMessageString(QStringLiteral("ItemClassMediaMicroform"), QStringLiteral("Microform"), this);
  ItemClassMediaVideoTape = new TMessageString(QStringLiteral("ItemClassMediaVideoTape"),
                                               QStringLiteral("Video Tape *MAGNETIC*"), this);
  UnitsMinutes = new TMessageString(QStringLiteral("UnitsMinutes"), QStringLiteral("Minutes"), this);
  UnitsHours = new TMessageString(QStringLiteral("UnitsHours"), QStringLiteral("Hours"), this);
  UnitsDays = new TMessageString(QStringLiteral("UnitsDays"), QStringLiteral("Days"), this);
  UnitsYears = new TMessageString(QStringLiteral("UnitsYears"), QStringLiteral("Years"), this);
  CommunicationTypePaper =
      new TMessageString(QStringLiteral("CommunicationTypePaper"), QStringLiteral("Paper"), this);
  CommunicationTypeEmail =
      new TMessageString(QStringLiteral("CommunicationTypeEmail"), QStringLiteral("E-mail"), this);
  CommunicationTypeText =
      new TMessageString(QStringLiteral("CommunicationTypeText"), QStringLiteral("Text"), this);
  CommunicationTypeTextAndEmail = new TMessageString(QStringLiteral("CommunicationTypeTextAndEmail"),
                                                     QStringLiteral("Both text & e-mail"), this);

  // Set last, so that whoever finds the pointer non-null through this constructor also finds the
  // actions and messages created. A second module would take the pointer over from the first.
  GeneralDataModule = this;
}

// The actions still exist while this body runs, because QObject deletes children in its own
// destructor, which comes later; by then the global pointer no longer leads here.
TGeneralDataModule::~TGeneralDataModule()
{
  // The test matters when a later module has taken the pointer over: destroying the earlier one
  // must then leave it alone.
  if (GeneralDataModule == this)
    GeneralDataModule = nullptr;
}

// Rebuilds the list from the children on each call. The actions stay owned by LanguageActions, so
// a caller must not delete them or keep them beyond the module's life.
QList<TLanguageAction *> TGeneralDataModule::LanguageActionList() const
{
  QList<TLanguageAction *> list;
  // The cast skips a child of another class, so a helper object put under LanguageActions does not
  // end up in the list.
  for (QObject *action : LanguageActions->children())
    if (auto *language = qobject_cast<TLanguageAction *>(action))
      list.append(language);
  return list;
}

// Asks a new settings object on each call and bypasses the state cached for the menu, so the
// answer does not depend on an update pass having run.
bool TGeneralDataModule::IsLanguageEnabled(const QString &languageName) const
{
  return IsLanguageEnabled(TLanguageRegistryInterface(), languageName);
}

// Finds the row by name and calls its flag getter on the given settings. "English" returns what
// GetEnglishEnabled says, while "Irish", whose row has no flag, falls through to true.
bool TGeneralDataModule::IsLanguageEnabled(const TLanguageRegistryInterface &settings, const QString &languageName)
{
  for (const TLanguageEntry &entry : languages) {
    // The flag is tested first because calling through a null member pointer is undefined. The
    // name comparison is case-sensitive, so "english" matches no row.
    if (entry.flag && languageName == entry.languageName)
      return (settings.*entry.flag)();
  }
  // Reached by languages without a flag and also by names that are not in the table at all, so
  // true does not prove that the language exists.
  return true;
}

// Has two guards against needless reads: the pass number spares even the stamp check within one
// run of updates, and the stamp spares the registry read between runs. The result refers to a
// member that a later call may refill, so use it at once and do not keep the reference.
const TGeneralDataModule::TLanguageState &TGeneralDataModule::LanguageState()
{
  // Pass 0 is never taken as a match, since FLanguagePass also starts at 0 and would otherwise
  // return the state before it was first read. With pass 7, the first action checks the stamp and
  // stores 7, and the other actions of that pass return here.
  const int pass = ui::UpdatePass();
  if (pass != 0 && pass == FLanguagePass)
    return FLanguageState;
  // Stored even when the stamp turns out unchanged, so that the remaining actions of the pass skip
  // the stamp check too.
  FLanguagePass = pass;
  // Taken before the read: a change made while it reads is read at the next look.
  const TRegistry::TStamp stamp = TRegistry::Stamp(HKEY_CURRENT_USER);
  // The stamp is empty before the first read, which forces one; after that, only a differing stamp
  // does.
  if (!FLanguageStamp || stamp != *FLanguageStamp) {
    // One settings object answers for the current name and all the flags, instead of a new one for
    // each language.
    TLanguageRegistryInterface settings;
    settings.HoldValues();
    FLanguageState.Current = settings.GetLanguageName();
    // Without the clear, a language whose flag has been turned on again would stay in the set and
    // its action would stay hidden.
    FLanguageState.Disabled.clear();
    // Rows without a flag are never put in the set, which keeps their actions visible. This is the
    // same rule as in IsLanguageEnabled, so change both together.
    for (const TLanguageEntry &entry : languages)
      if (entry.flag && !(settings.*entry.flag)())
        FLanguageState.Disabled.insert(entry.languageName.toString());
    FLanguageStamp = stamp;
  }
  return FLanguageState;
}

// Sets the check mark and visibility of one action from the shared state. It never touches the
// other actions; the single check mark comes from each action comparing its own name.
void TGeneralDataModule::LanguageActionUpdateExecute(QAction *action, bool &handled)
{
  // The cast gives null for a null pointer as well as for an action of another class, and both
  // leave handled as the caller set it.
  auto *language = qobject_cast<TLanguageAction *>(action);
  if (!language)
    return;
  const TLanguageState &state = LanguageState();
  // If the stored name equals no action's name, no action is checked.
  language->SetChecked(language->LanguageName() == state.Current);
  // Visibility does not depend on the check mark: if the current language's flag is off, its
  // action is hidden although it is checked.
  language->SetVisible(!state.Disabled.contains(language->LanguageName()));
  handled = true;
}

// Does not look at the language's flag: a disabled language is kept from the user only by its
// hidden action, so code that calls this directly must ask IsLanguageEnabled itself.
void TGeneralDataModule::LanguageActionsExecute(QAction *action, bool &handled)
{
  auto *language = qobject_cast<TLanguageAction *>(action);
  if (!language)
    return;
  // Stored before the change, so code that reads the setting during the translation gets the new
  // name. The check mark is not moved here; that happens when the update handler next sees the new
  // name in LanguageState.
  TLanguageRegistryInterface().SetLanguageName(language->LanguageName());
  ChangeLanguage(language->LanguageName());
  handled = true;
}

// Changes only what is shown and does not store the name, so a caller that wants the language kept
// must write it to the registry, as LanguageActionsExecute does.
void TGeneralDataModule::ChangeLanguage(const QString &languageName)
{
  // The look-ups below do not name a language and so use whatever the table holds by then; keep
  // this call, the only one given the name, ahead of them.
  TFormTranslator(languageName).TranslateAllForms();

  TLanguageTable &table = TSingleton::Instance<TLanguageTable>();
  const QString caption = QStringLiteral("Caption");
  // Walks the data modules separately from the forms, and this module is treated like any other in
  // the list.
  for (TDataModule *dataModule : TDataModule::DataModules()) {
    const QString key = dataModule->Name();
    for (QObject *component : dataModule->Components()) {
      // The object name is the second key: module name, component name and property together pick
      // one text, for example "GeneralDataModule", a component's name and "Caption".
      const QString name = component->objectName();
      // TAction is tested before QAction because it also has a hint; an object that is both would
      // otherwise end in the plain branch and get only its caption.
      if (auto *tAction = qobject_cast<TAction *>(component)) {
        // The empty default stands for no entry, in which case the component keeps the text it has
        // instead of going blank.
        if (const QString text = table.Lookup(key, name, caption, QString()); !text.isEmpty())
          tAction->SetCaption(text);
        // Looked up apart from the caption, so a table that has only one of the two still applies
        // that one.
        if (const QString text = table.Lookup(key, name, QStringLiteral("Hint"), QString()); !text.isEmpty())
          tAction->SetHint(text);
      } else if (auto *item = qobject_cast<QAction *>(component)) {
        if (const QString text = table.Lookup(key, name, caption, QString()); !text.isEmpty())
          item->setText(text);
      } else if (auto *menu = qobject_cast<QMenu *>(component)) {
        // A QMenu is a widget and not a QAction, so it needs its own branch, and its text is set
        // as a title.
        if (const QString text = table.Lookup(key, name, caption, QString()); !text.isEmpty())
          menu->setTitle(text);
      }
    }
  }

  // The hook is empty until SetRebuildModuleTrees has been called, and calling an empty
  // std::function throws. It runs after the loop so that the trees are rebuilt when the other
  // texts are already translated.
  if (FRebuildModuleTrees)
    FRebuildModuleTrees();
}
