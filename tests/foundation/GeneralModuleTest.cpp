/*
 * Checks how the language settings in the registry decide which language actions the general data
 * module offers, which one is checked, and what choosing one does to forms and actions. The
 * fixture starts without a settings file; a test writes its own values under languageKey and reads
 * the result back, mostly through an action update. The later tests compare the module's shared
 * messages with a table of names and texts, and a separate count keeps table and module in step.
 */
#include "foundation/GeneralModule.h"
#include "foundation/LanguageRegistry.h"
#include "foundation/Translator.h"
#include "platform/rtl/Paths.h"
#include "tests/foundation/TranslationFixture.h"

#include <QLabel>
#include <QVBoxLayout>

using namespace translationtest;

namespace {

const QString languageKey = QStringLiteral("\\SOFTWARE\\Drux, Inc\\Drux Selvar\\Language");

// GoogleTest constructs the fixture, and with it module, before SetUp deletes the settings file.
// The tests therefore depend on the settings being read at an update or a query, not kept from the
// module's construction.
class GeneralModuleTest : public testing::Test {
protected:
  void SetUp() override
  {
    // No settings of earlier tests.
    QFile::remove(QDir(ConfigurationFolder()).filePath("HKEY_CURRENT_USER.ini"));
    // The same order holds wherever the aliases change, here, in TearDown and in the translation
    // test: first the aliases, then reopen, so that reopening meets the new state.
    removeAliases();
    reopen();
  }
  void TearDown() override
  {
    // TearDown runs even when an ASSERT has ended the test body, so the alias of the translation
    // test does not reach the tests after it. The settings file is left in place, and the next
    // SetUp deletes it.
    removeAliases();
    reopen();
  }

  // The language actions that the menu shows after an idle update, and the checked one.
  std::pair<QStringList, QStringList> offeredAndChecked()
  {
    // Visible and Checked are brought up to date by this run; without it the lists would show the
    // state of an earlier update.
    ui::UpdateActions();
    QStringList offered, checked;
    for (TLanguageAction *action : module.LanguageActionList()) {
      if (action->Visible())
        offered << action->LanguageName();
      if (action->Checked())
        checked << action->LanguageName();
    }
    return {offered, checked};
  }

  TGeneralDataModule module;
};

TEST_F(GeneralModuleTest, WithoutSettingsEnglishAndEveryLanguage)
{
  // The order of these three lines matters: GetLanguageName creates the key when it is missing, so
  // its absence has to be tested first.
  EXPECT_FALSE(TRegistry().KeyExists(languageKey));
  EXPECT_EQ(TLanguageRegistryInterface().GetLanguageName(), "English");
  EXPECT_TRUE(TRegistry().KeyExists(languageKey));

  const auto [offered, checked] = offeredAndChecked();
  // 41 is the length of the whole action list, so without any flags no language is hidden.
  EXPECT_EQ(offered.size(), 41);
  EXPECT_EQ(checked, QStringList({"English"}));
}

TEST_F(GeneralModuleTest, FlagsHideTheirLanguages)
{
  TRegistry registry;
  ASSERT_TRUE(registry.OpenKey(languageKey, true));
  registry.WriteBool("GermanEnabled", false);
  registry.WriteBool("frenchenabled", false); // names ignore case
  registry.WriteBool("ThaiEnabled", true);
  registry.WriteString("WelshEnabled", "no"); // not a Boolean: the default

  EXPECT_FALSE(module.IsLanguageEnabled("German"));
  // FrenchEnabled governs French (Switzerland) only. French (France) stays enabled below, so a
  // flag cannot be matched to languages by the start of their names.
  EXPECT_FALSE(module.IsLanguageEnabled("French (Switzerland)"));
  EXPECT_TRUE(module.IsLanguageEnabled("Thai"));
  EXPECT_TRUE(module.IsLanguageEnabled("Welsh"));
  EXPECT_TRUE(module.IsLanguageEnabled("French (France)"));
  // A name for which no flag was written counts as enabled, even if it is not a language of the
  // list.
  EXPECT_TRUE(module.IsLanguageEnabled("Elvish"));
  EXPECT_FALSE(TLanguageRegistryInterface().GetGermanEnabled());

  const auto [offered, checked] = offeredAndChecked();
  // 41 less German and French (Switzerland) gives 39; the text in WelshEnabled hides nothing.
  EXPECT_EQ(offered.size(), 39);
  EXPECT_FALSE(offered.contains("German"));
  EXPECT_FALSE(offered.contains("French (Switzerland)"));
  for (const char *always : {"French (Belgium)", "French (France)", "Irish", "Azeri"})
    EXPECT_TRUE(offered.contains(always)) << always;
}

// The settings are looked at once per run of the updates, and for an update outside a run: what
// was written since is read then.
TEST_F(GeneralModuleTest, EachUpdateRunReadsTheSettingsAsTheyAreThen)
{
  // This run makes the module look at the settings while nothing is written. If it kept what it
  // read here, the second run would still give 41 languages with English checked, instead of 40
  // with Thai.
  ASSERT_EQ(offeredAndChecked().first.size(), 41);
  TRegistry registry;
  ASSERT_TRUE(registry.OpenKey(languageKey, true));
  registry.WriteBool("GermanEnabled", false);
  registry.WriteString("LanguageName", "Thai");

  const auto [offered, checked] = offeredAndChecked();
  EXPECT_EQ(offered.size(), 40);
  EXPECT_FALSE(offered.contains("German"));
  EXPECT_EQ(checked, QStringList({"Thai"}));

  registry.WriteBool("GermanEnabled", true);
  registry.WriteString("LanguageName", "German");
  auto *german = qobject_cast<TLanguageAction *>(module.FindComponent("GermanLanguageAction"));
  ASSERT_NE(german, nullptr);
  // A single Update, with no UpdateActions around it. German was hidden and unchecked after the
  // last run, so both expectations below need a fresh read of the settings.
  german->Update();
  EXPECT_TRUE(german->Visible());
  EXPECT_TRUE(german->Checked());
}

TEST_F(GeneralModuleTest, ChoosingALanguageStoresItAndTranslates)
{
  // The rows find their targets by form or module name, component name and property. LangDlg and
  // TitleLabel match the form and label made below, and GeneralDataModule with
  // GermanLanguageAction matches the module's action, so the names have to agree on both sides.
  writeTranslationFile(
      "translations.db",
      {{"LangDlg", "TitleLabel", "Caption", "Title", "Titel", "Title", 1},
       {"GeneralDataModule", "GermanLanguageAction", "Caption", "German", "Deutsch", "German", 2},
       {"GeneralDataModule", "GermanLanguageAction", "Hint", "", "Deutsche Texte", "", 3}},
      {});
  writeAliases("SelvarLanguage=translations.db\n");
  reopen();
  TForm form;
  form.SetName("LangDlg");
  auto *label = new QLabel("Title", &form);
  label->setObjectName("TitleLabel");
  int rebuilt = 0;
  // The counter takes the place of a real rebuild. The 1 expected below means one rebuild for one
  // choice of language, not one for each translated form or action.
  module.SetRebuildModuleTrees([&] { ++rebuilt; });

  auto *german = qobject_cast<TLanguageAction *>(module.FindComponent("GermanLanguageAction"));
  ASSERT_NE(german, nullptr);
  // Triggering the action does what a menu click would. This one call stores the language name,
  // switches the language table, and translates the existing form and the module's own actions.
  german->trigger();

  EXPECT_EQ(TLanguageRegistryInterface().GetLanguageName(), "German");
  EXPECT_EQ(TSingleton::Instance<TLanguageTable>().Language(), "German");
  EXPECT_EQ(label->text(), "Titel");
  EXPECT_EQ(german->Caption(), "Deutsch");
  EXPECT_EQ(german->Hint(), "Deutsche Texte");
  // Actions without rows keep their captions (an empty lookup is not assigned).
  EXPECT_EQ(qobject_cast<TAction *>(module.FindComponent("DutchLanguageAction"))->Caption(), "Dutch");
  EXPECT_EQ(rebuilt, 1);
  // The caption now reads Deutsch, yet the checked name is still German: offeredAndChecked goes by
  // LanguageName, which translation leaves alone.
  EXPECT_EQ(offeredAndChecked().second, QStringList({"German"}));

  // Back to English: the English column is empty for the label, so it shows the native text.
  qobject_cast<TAction *>(module.FindComponent("EnglishLanguageAction"))->trigger();
  EXPECT_EQ(label->text(), "Title");
  EXPECT_EQ(offeredAndChecked().second, QStringList({"English"}));
}

TEST_F(GeneralModuleTest, LanguageActionsInListOrder)
{
  // The list is not sorted by name: Romanian at index 24 comes before Portuguese at 25, and Azeri
  // is last at index 40. Sorting the actions would break this test.
  const QList<TLanguageAction *> actions = module.LanguageActionList();
  ASSERT_EQ(actions.size(), 41);
  EXPECT_EQ(actions.first()->objectName(), "ArabicLanguageAction");
  // Caption and language name differ here by a blank, so a stored language has to be compared with
  // LanguageName and not with the caption.
  EXPECT_EQ(actions[3]->Caption(), "Chinese Trad");
  EXPECT_EQ(actions[3]->LanguageName(), "ChineseTrad");
  EXPECT_EQ(actions[8]->LanguageName(), "French (Switzerland)");
  EXPECT_EQ(actions[24]->objectName(), "RomanianLanguageAction");
  EXPECT_EQ(actions[25]->objectName(), "PortugueseLanguageAction");
  EXPECT_EQ(actions.last()->objectName(), "AzeriLanguageAction");
  // The global pointer leads to the fixture's module, so code that goes through it sees the same
  // actions as the tests.
  EXPECT_EQ(GeneralDataModule, &module);
}

// One row of the message table: a component's object name and its text in UTF-8. Both members
// point to string literals, so copies of a row stay valid for the whole run.
struct MessageCase {
  const char *name;
  const char *caption;
  // GoogleTest finds this function through the argument's type and prints the name for the
  // parameter; without it a failure would show the raw bytes of the struct.
  friend void PrintTo(const MessageCase &c, std::ostream *os) { *os << c.name; }
};

class SharedMessages : public testing::TestWithParam<MessageCase> {};

TEST_P(SharedMessages, CaptionAsWritten)
{
  // Each row gets a new module. No language is set up here, so the second comparison needs a run
  // in which no translation is in force.
  TGeneralDataModule module;
  // The cast gives null both for a name that is not found and for a component of another type, so
  // the assertion below covers both.
  auto *message = qobject_cast<TMessageString *>(module.FindComponent(GetParam().name));
  ASSERT_NE(message, nullptr) << GetParam().name;
  EXPECT_EQ(message->Caption(), QString::fromUtf8(GetParam().caption));
  // With no translation the shared text is the English one.
  EXPECT_EQ(TStringTranslator::TranslateModuleComponent(&module, GetParam().name),
            QString::fromUtf8(GetParam().caption));
}

TEST(SharedMessagesCount, SixtySeven)
{
  // The table finds messages that are missing or have another text. This count finds the opposite:
  // a message added to the module without a row would make 68 and fail here, so number and table
  // have to grow together.
  TGeneralDataModule module;
  int messages = 0;
  for (QObject *component : module.Components())
    messages += qobject_cast<TMessageString *>(component) ? 1 : 0;
  EXPECT_EQ(messages, 67);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(GeneralModule, SharedMessages, testing::Values(
    MessageCase{"DbNotUpdatedMessage", "Database was not updated"},
    MessageCase{"RecordCannotBeDeletedMessage", "The selected record cannot be deleted because it is in use by the system."},
    MessageCase{"DuplicateEntriesMessage", "Duplicate entries are not allowed."},
    MessageCase{"InvalidEntryMessage", "There is at least one invalid entry -  blank fields are not allowed."},
    MessageCase{"UniquenessConstraintMessage", "Duplicate entries were detected. The database could not be updated."},
    MessageCase{"OracleErrorMessage", "Oracle Error: "},
    MessageCase{"SelectLocation", "Non global groups must have a location selected"},
    MessageCase{"DuplicatePatronTypeNamePerInstitution", "A patron type with this name already exists for this Institution."},
    MessageCase{"DuplicatePatronTypeCode", "A patron type with this code already exists."},
    MessageCase{"DuplicateItemClassPerInstitution", "At least two item classes have the same definition or code. Duplicate definitions are not allowed within an institution; duplicate codes are not allowed within the database."},
    MessageCase{"DuplicatePatronTypeName", "A patron type with this name already exists."},
    MessageCase{"DuplicateItemClass", "At least two item classes have the same definition or code. Duplicate entries are not allowed."},
    MessageCase{"ItemClassChildRecordFound", "This item class is in use by the system.  Before you can delete or change the code of an item class, there must be no items, matrix rows, or other parameter values that refer to the item class."},
    MessageCase{"DuplicatePrefixEntriesMessage", "This prefix is already in use."},
    MessageCase{"CollectionCodeChildRecord", "This collection code is in use by the system and cannot be deleted."},
    MessageCase{"PatronDistrictChildRecord", "This district is in use by the system and cannot be deleted."},
    MessageCase{"PatronNominatorChildRecord", "This nominator is in use by the system and cannot be deleted."},
    MessageCase{"DuplicateSOSEntriesMessage", "Duplicate source of selection name: "},
    MessageCase{"PurchaseRequestGroupInUse", "Selected purchase request group is in use.  Delete anyway?"},
    MessageCase{"BlockCodeChildRecord", "This block code is in use by the system and cannot be deleted."},
    MessageCase{"DuplicateDeleteReasonEntriesMessage", "Duplicate deletion reason code: "},
    MessageCase{"DistributionGroupCannotBeDeleted", "This distribution group is in use and cannot be deleted. "},
    MessageCase{"DistributionGroupNoLibraries", "Sorry, there exists at least one distribution group where libraries are not set."},
    MessageCase{"PatronGroupInUseMessage", "Sorry, the participant group you are trying to delete is in use and cannot be deleted"},
    MessageCase{"StatusNameBlank", "Status name cannot be blank"},
    MessageCase{"LanguageLCCountrySortScriptWarning", "If modifications were made, please run Ferrowick.sh to ensure these parameters are properly sorted in the client."},
    MessageCase{"PatronEditorNameTabString", "Name"},
    MessageCase{"PatronEditorMainAddressTabString", "Main Address"},
    MessageCase{"PatronEditorSecAddressTabString", "Secondary Address"},
    MessageCase{"PatronEditorGuarantorTabString", "Guarantor"},
    MessageCase{"PatronEditorSecondGuarantorTabString", "Second Guarantor"},
    MessageCase{"PatronEditorEmailPhoneTabString", "Email/Phone"},
    MessageCase{"PatronEditorBirthdateTabString", "Birthdate"},
    MessageCase{"PatronEditorCardNumPasswordTabString", "Card Number/Password"},
    MessageCase{"PatronEditorIdPasswordTabString", "Identification/Password"},
    MessageCase{"PatronEditorBlocksTabString", "Blocks"},
    MessageCase{"PatronEditorRegularBlocksTabString", "Blocks"},
    MessageCase{"PatronEditorNotesTabString", "Notes"},
    MessageCase{"PatronEditorReadingProgramTabString", "Reading Program"},
    MessageCase{"PatronEditorDatesTabString", "Dates"},
    MessageCase{"PatronEditorPassportTabString", "Passport"},
    MessageCase{"PatronEditorAcademicTabString", "Academic Info"},
    MessageCase{"PatronEditorCorporateNameTabString", "Corporate Name"},
    MessageCase{"PatronEditorDisputeLostCountsTabString", "Dispute/Lost Counts"},
    MessageCase{"ItemClassTypeRegular", "Regular"},
    MessageCase{"ItemClassTypeReserve", "Reserve"},
    MessageCase{"ItemClassTypeBookable", "Bookable"},
    MessageCase{"ItemClassMediaAudioTape", "Audio Tape *MAGNETIC*"},
    MessageCase{"ItemClassMediaBook", "Book"},
    MessageCase{"ItemClassMediaBookWithAudioTape", "Book With Audio Tape *MAGNETIC*"},
    MessageCase{"ItemClassMediaBookWithCD", "Book With Compact Disc"},
    MessageCase{"ItemClassMediaBookWithDiskette", "Book With Diskette *MAGNETIC*"},
    MessageCase{"ItemClassMediaBoundJournal", "Bound Journal"},
    MessageCase{"ItemClassMediaCDROM", "CD-ROM"},
    MessageCase{"ItemClassMediaCD", "Compact Disc (CD)"},
    MessageCase{"ItemClassMediaDiskette", "Diskette *MAGNETIC*"},
    MessageCase{"ItemClassMediaMagazine", "Magazine"},
    MessageCase{"ItemClassMediaMicroform", "Microform"},
    MessageCase{"ItemClassMediaVideoTape", "Video Tape *MAGNETIC*"},
    MessageCase{"UnitsMinutes", "Minutes"},
    MessageCase{"UnitsHours", "Hours"},
    MessageCase{"UnitsDays", "Days"},
    MessageCase{"UnitsYears", "Years"},
    MessageCase{"CommunicationTypePaper", "Paper"},
    MessageCase{"CommunicationTypeEmail", "E-mail"},
    MessageCase{"CommunicationTypeText", "Text"},
    MessageCase{"CommunicationTypeTextAndEmail", "Both text & e-mail"}
));
// clang-format on

} // namespace
