#include "foundation/GeneralModule.h"

#include "foundation/LanguageRegistry.h"
#include "foundation/LanguageTable.h"
#include "foundation/Translator.h"
#include "platform/ui/Actions.h"

#include <QMenu>

TGeneralDataModule *GeneralDataModule = nullptr;

namespace {

using TFlagGetter = bool (TLanguageRegistryInterface::*)() const;

struct TLanguageEntry {
  const char *action;
  const char *caption;
  const char *languageName;
  TFlagGetter flag; // null: always offered
};

// The Language menu's actions, in the order of the action list.
const TLanguageEntry languages[] = {
    {"ArabicLanguageAction", "Arabic", "Arabic", &TLanguageRegistryInterface::GetArabicEnabled},
    {"CatalanLanguageAction", "Catalan", "Catalan", &TLanguageRegistryInterface::GetCatalanEnabled},
    {"ChineseLanguageAction", "Chinese", "Chinese", &TLanguageRegistryInterface::GetChineseEnabled},
    {"ChineseTradLanguageAction", "Chinese Trad", "ChineseTrad",
     &TLanguageRegistryInterface::GetChineseTradEnabled},
    {"DanishLanguageAction", "Danish", "Danish", &TLanguageRegistryInterface::GetDanishEnabled},
    {"DutchLanguageAction", "Dutch", "Dutch", &TLanguageRegistryInterface::GetDutchEnabled},
    {"EnglishLanguageAction", "English", "English", &TLanguageRegistryInterface::GetEnglishEnabled},
    {"FinnishLanguageAction", "Finnish", "Finnish", &TLanguageRegistryInterface::GetFinnishEnabled},
    {"FrenchLanguageAction", "French (Switzerland)", "French (Switzerland)",
     &TLanguageRegistryInterface::GetFrenchEnabled},
    {"GermanLanguageAction", "German", "German", &TLanguageRegistryInterface::GetGermanEnabled},
    {"GreekLanguageAction", "Greek", "Greek", &TLanguageRegistryInterface::GetGreekEnabled},
    {"HebrewLanguageAction", "Hebrew", "Hebrew", &TLanguageRegistryInterface::GetHebrewEnabled},
    {"HindiLanguageAction", "Hindi", "Hindi", &TLanguageRegistryInterface::GetHindiEnabled},
    {"IcelandicLanguageAction", "Icelandic", "Icelandic", &TLanguageRegistryInterface::GetIcelandicEnabled},
    {"IndonesianLanguageAction", "Indonesian", "Indonesian",
     &TLanguageRegistryInterface::GetIndonesianEnabled},
    {"InuktitutLanguageAction", "Inuktitut", "Inuktitut", &TLanguageRegistryInterface::GetInuktitutEnabled},
    {"ItalianLanguageAction", "Italian", "Italian", &TLanguageRegistryInterface::GetItalianEnabled},
    {"JapaneseLanguageAction", "Japanese", "Japanese", &TLanguageRegistryInterface::GetJapaneseEnabled},
    {"KoreanLanguageAction", "Korean", "Korean", &TLanguageRegistryInterface::GetKoreanEnabled},
    {"LatvianLanguageAction", "Latvian", "Latvian", &TLanguageRegistryInterface::GetLatvianEnabled},
    {"MalayLanguageAction", "Malay", "Malay", &TLanguageRegistryInterface::GetMalayEnabled},
    {"NorwegianLanguageAction", "Norwegian", "Norwegian", &TLanguageRegistryInterface::GetNorwegianEnabled},
    {"PolishLanguageAction", "Polish", "Polish", &TLanguageRegistryInterface::GetPolishEnabled},
    {"PunjabiLanguageAction", "Punjabi", "Punjabi", &TLanguageRegistryInterface::GetPunjabiEnabled},
    {"RomanianLanguageAction", "Romanian", "Romanian", &TLanguageRegistryInterface::GetRomanianEnabled},
    {"PortugueseLanguageAction", "Portuguese", "Portuguese",
     &TLanguageRegistryInterface::GetPortugueseEnabled},
    {"RussianLanguageAction", "Russian", "Russian", &TLanguageRegistryInterface::GetRussianEnabled},
    {"SlovakLanguageAction", "Slovak", "Slovak", &TLanguageRegistryInterface::GetSlovakEnabled},
    {"SpanishLanguageAction", "Spanish", "Spanish", &TLanguageRegistryInterface::GetSpanishEnabled},
    {"SwedishLanguageAction", "Swedish", "Swedish", &TLanguageRegistryInterface::GetSwedishEnabled},
    {"ThaiLanguageAction", "Thai", "Thai", &TLanguageRegistryInterface::GetThaiEnabled},
    {"TurkishLanguageAction", "Turkish", "Turkish", &TLanguageRegistryInterface::GetTurkishEnabled},
    {"UkranianLanguageAction", "Ukranian", "Ukranian", &TLanguageRegistryInterface::GetUkranianEnabled},
    {"VietnameseLanguageAction", "Vietnamese", "Vietnamese",
     &TLanguageRegistryInterface::GetVietnameseEnabled},
    {"WelshLanguageAction", "Welsh", "Welsh", &TLanguageRegistryInterface::GetWelshEnabled},
    {"UrduLanguageAction", "Urdu", "Urdu", &TLanguageRegistryInterface::GetUrduEnabled},
    {"FrenchBelgiumLanguageAction", "French (Belgium)", "French (Belgium)", nullptr},
    {"FrenchFranceLanguageAction", "French (France)", "French (France)", nullptr},
    {"TamilLanguageAction", "Tamil", "Tamil", &TLanguageRegistryInterface::GetTamilEnabled},
    {"IrishLanguageAction", "Irish", "Irish", nullptr},
    {"AzeriLanguageAction", "Azeri", "Azeri", nullptr},
};

} // namespace

TGeneralDataModule::TGeneralDataModule(QObject *owner) : TDataModule(owner)
{
  SetName(QStringLiteral("GeneralDataModule"));
  LanguageActions = new QObject(this);
  LanguageActions->setObjectName(QStringLiteral("LanguageActions"));
  for (const TLanguageEntry &entry : languages) {
    auto *action = new TLanguageAction(QString::fromUtf8(entry.caption), LanguageActions);
    action->setObjectName(QString::fromLatin1(entry.action));
    action->SetLanguageName(QString::fromUtf8(entry.languageName));
    action->setCheckable(true);
    action->SetOnExecute([this, action] {
      bool handled = false;
      LanguageActionsExecute(action, handled);
    });
    action->SetOnUpdate([this, action] {
      bool handled = false;
      LanguageActionUpdateExecute(action, handled);
    });
  }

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
  OracleErrorMessage =
      new TMessageString(QStringLiteral("OracleErrorMessage"), QStringLiteral("Oracle Error: "), this);
  SelectLocation =
      new TMessageString(QStringLiteral("SelectLocation"),
                         QStringLiteral("Non global groups must have a location selected"), this);
  DuplicatePatronTypeNamePerInstitution = new TMessageString(
      QStringLiteral("DuplicatePatronTypeNamePerInstitution"),
      QStringLiteral("A patron type with this name already exists for this Institution."), this);
  DuplicatePatronTypeCode =
      new TMessageString(QStringLiteral("DuplicatePatronTypeCode"),
                         QStringLiteral("A patron type with this code already exists."), this);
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

  GeneralDataModule = this;
}

TGeneralDataModule::~TGeneralDataModule()
{
  if (GeneralDataModule == this)
    GeneralDataModule = nullptr;
}

QList<TLanguageAction *> TGeneralDataModule::LanguageActionList() const
{
  QList<TLanguageAction *> list;
  for (QObject *action : LanguageActions->children())
    if (auto *language = qobject_cast<TLanguageAction *>(action))
      list.append(language);
  return list;
}

bool TGeneralDataModule::IsLanguageEnabled(const QString &languageName) const
{
  return IsLanguageEnabled(TLanguageRegistryInterface(), languageName);
}

bool TGeneralDataModule::IsLanguageEnabled(const TLanguageRegistryInterface &settings, const QString &languageName)
{
  for (const TLanguageEntry &entry : languages) {
    if (entry.flag && languageName == QString::fromUtf8(entry.languageName))
      return (settings.*entry.flag)();
  }
  return true;
}

const TGeneralDataModule::TLanguageState &TGeneralDataModule::LanguageState()
{
  const int pass = ui::UpdatePass();
  if (pass == 0 || pass != FLanguagePass) {
    TLanguageRegistryInterface settings;
    settings.HoldValues();
    FLanguageState.Current = settings.GetLanguageName();
    FLanguageState.Disabled.clear();
    for (const TLanguageEntry &entry : languages)
      if (entry.flag && !(settings.*entry.flag)())
        FLanguageState.Disabled.insert(QString::fromUtf8(entry.languageName));
    FLanguagePass = pass;
  }
  return FLanguageState;
}

void TGeneralDataModule::LanguageActionUpdateExecute(QAction *action, bool &handled)
{
  auto *language = qobject_cast<TLanguageAction *>(action);
  if (!language)
    return;
  const TLanguageState &state = LanguageState();
  language->SetChecked(language->LanguageName() == state.Current);
  language->SetVisible(!state.Disabled.contains(language->LanguageName()));
  handled = true;
}

void TGeneralDataModule::LanguageActionsExecute(QAction *action, bool &handled)
{
  auto *language = qobject_cast<TLanguageAction *>(action);
  if (!language)
    return;
  TLanguageRegistryInterface().SetLanguageName(language->LanguageName());
  ChangeLanguage(language->LanguageName());
  handled = true;
}

void TGeneralDataModule::ChangeLanguage(const QString &languageName)
{
  TFormTranslator(languageName).TranslateAllForms();

  TLanguageTable &table = TSingleton::Instance<TLanguageTable>();
  const QString caption = QStringLiteral("Caption");
  for (TDataModule *dataModule : TDataModule::DataModules()) {
    const QString key = dataModule->Name();
    for (QObject *component : dataModule->Components()) {
      const QString name = component->objectName();
      if (auto *tAction = qobject_cast<TAction *>(component)) {
        if (const QString text = table.Lookup(key, name, caption, QString()); !text.isEmpty())
          tAction->SetCaption(text);
        if (const QString text = table.Lookup(key, name, QStringLiteral("Hint"), QString()); !text.isEmpty())
          tAction->SetHint(text);
      } else if (auto *item = qobject_cast<QAction *>(component)) {
        if (const QString text = table.Lookup(key, name, caption, QString()); !text.isEmpty())
          item->setText(text);
      } else if (auto *menu = qobject_cast<QMenu *>(component)) {
        if (const QString text = table.Lookup(key, name, caption, QString()); !text.isEmpty())
          menu->setTitle(text);
      }
    }
  }

  if (FRebuildModuleTrees)
    FRebuildModuleTrees();
}
