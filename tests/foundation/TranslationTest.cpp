#include "foundation/DataModule.h"
#include "foundation/Translator.h"
#include "platform/ui/Actions.h"
#include "platform/ui/VirtualTree.h"
#include "tests/foundation/TranslationFixture.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace translationtest;

// A frame: its rows are keyed by its class name without the "T".
class TTestFrame : public TFrame {
  Q_OBJECT

public:
  explicit TTestFrame(QWidget *parent) : TFrame(parent)
  {
    auto *label = new QLabel("Inner", this);
    label->setObjectName("InnerLabel");
  }
};

namespace {

const std::vector<Row> tool = {
    {"TestDlg", "FormCaption", "Caption", "Test", "Prüfung", "Test", 1},
    {"TestDlg", "OkButton", "Caption", "OK", "Gut", "OK", 2},
    {"TestDlg", "CancelButton", "Caption", "", "", "Cancel", 3},
    {"TestDlg", "NameLabel", "Caption", "Name", "Name:", "Name", 4},
    {"TestDlg", "NameLabel", "Hint", "Your name", "Ihr Name", "Your name", 5},
    {"TestDlg", "ActiveCheck", "Caption", "Active", "Aktiv", "Active", 6},
    {"TestDlg", "KindGroup", "Caption", "Kind", "Art", "Kind", 7},
    {"TestDlg", "KindGroup", "Items.Strings", "", "Eins\r\nZwei\r\n", "One\r\nTwo", 8},
    {"TestDlg", "ColourList", "Items.Strings", "", "Rot\r\nGrün", "Red\r\nGreen", 9},
    {"TestDlg", "SizeCombo", "Items.Strings", "", "Klein\r\nMittel\r\nGroß", "Small\r\nMedium\r\nLarge", 10},
    {"TestDlg", "NotesMemo", "Lines.Strings", "", "Zeile 1\r\nZeile 2", "Line 1", 11},
    {"TestDlg", "GeneralSheet", "Caption", "", "Allgemein", "General", 12},
    {"TestDlg", "SaveAction", "Caption", "", "Speichern", "Save", 13},
    {"TestDlg", "SaveAction", "Hint", "", "Speichert alles", "Saves all", 14},
    {"TestDlg", "ResultList.Columns", "1", "", "Wert", "Value", 15},
    {"TestDlg", "ResultTree.Columns", "0", "", "Schlüssel", "Key", 16},
    {"TestDlg", "LinkedButton", "Caption", "", "Verknüpft", "Linked", 17},
    {"TestDlg", "SavedMessage", "Caption", "", "Gespeichert.", "Saved.", 18},
    {"TestDlg", "InnerLabel", "Caption", "", "Falsch", "Wrong", 19},
    {"TestFrame", "InnerLabel", "Caption", "", "Innen", "Inner", 20},
    {"TestModule", "LostMessage", "Caption", "", "Verbindung verloren", "Connection lost", 21},
};

const std::vector<Row> shared = {
    {"TestDlg", "OkButton", "Caption", "OK", "Jawohl", "OK", 101},
};

// A dialog with one control of each kind the translator knows.
class TestDialog : public TForm {
public:
  explicit TestDialog(const QString &name)
  {
    SetName(name);
    SetCaption("Test");
    auto *layout = new QVBoxLayout(this);
    auto add = [&](auto *widget, const char *name) {
      widget->setObjectName(name);
      layout->addWidget(widget);
      return widget;
    };
    ok = add(new TButton("OK"), "OkButton");
    cancel = add(new TButton("Cancel"), "CancelButton");
    label = add(new QLabel("Name"), "NameLabel");
    check = add(new QCheckBox("Active"), "ActiveCheck");
    kinds = add(new TRadioGroup("Kind"), "KindGroup");
    kinds->SetItems({"One", "Two", "Three"});
    colours = add(new QListWidget, "ColourList");
    colours->addItems({"Red", "Green", "Blue"});
    sizes = add(new QComboBox, "SizeCombo");
    sizes->addItems({"Small", "Medium", "Large"});
    sizes->setCurrentIndex(2);
    notes = add(new QPlainTextEdit("Line 1"), "NotesMemo");
    auto *tabs = add(new QTabWidget(this), "Pages");
    auto *sheet = new QWidget;
    sheet->setObjectName("GeneralSheet");
    tabs->addTab(sheet, "General");
    results = add(new QTreeWidget, "ResultList");
    results->setHeaderLabels({"Name", "Value"});
    tree = add(new TVirtualStringTree, "ResultTree");
    tree->Header().AddColumn("Key");
    save = new TAction("Save", this);
    save->setObjectName("SaveAction");
    save->SetHint("Saves all");
    linked = add(new QToolButton, "LinkedButton");
    linked->setDefaultAction(save);
    frame = add(new TTestFrame(this), "Frame1");
    message = new TMessageString("SavedMessage", "Saved.", this);
  }

  TButton *ok, *cancel;
  QLabel *label;
  QCheckBox *check;
  TRadioGroup *kinds;
  QListWidget *colours;
  QComboBox *sizes;
  QPlainTextEdit *notes;
  QTreeWidget *results;
  TVirtualStringTree *tree;
  TAction *save;
  QToolButton *linked;
  TTestFrame *frame;
  TMessageString *message;
};

QStringList itemsOf(const QListWidget *list)
{
  QStringList items;
  for (int i = 0; i < list->count(); ++i)
    items << list->item(i)->text();
  return items;
}

QStringList itemsOf(const QComboBox *combo)
{
  QStringList items;
  for (int i = 0; i < combo->count(); ++i)
    items << combo->itemText(i);
  return items;
}

class TranslationTest : public testing::Test {
protected:
  void SetUp() override
  {
    writeTranslationFile("translations.db", tool, shared);
    writeAliases("SelvarLanguage=translations.db\n");
    reopen();
  }
  void TearDown() override
  {
    removeAliases();
    reopen();
  }
  TLanguageTable &table() { return TSingleton::Instance<TLanguageTable>(); }
};

struct LookupCase {
  const char *what;
  const char *language;
  bool inContext;
  bool secondary;
  const char *owner, *component, *property;
  const char *expected;
  friend void PrintTo(const LookupCase &c, std::ostream *os) { *os << c.what; }
};

class LookupCases : public TranslationTest, public testing::WithParamInterface<LookupCase> {};

TEST_P(LookupCases, Lookup)
{
  const LookupCase &c = GetParam();
  table().SetLanguage(c.language);
  table().SetInContext(c.inContext);
  EXPECT_EQ(table().Lookup(c.owner, c.component, c.property, "default", c.secondary),
            QString::fromUtf8(c.expected))
      << c.what;
}

INSTANTIATE_TEST_SUITE_P(Rules, LookupCases,
                         testing::Values(LookupCase{"the language's text", "German", false, false, "TestDlg",
                                                    "OkButton", "Caption", "Gut"},
                                         LookupCase{"keys ignore case", "German", false, false, "TESTDLG",
                                                    "okbutton", "caption", "Gut"},
                                         LookupCase{"empty text gives the native text", "German", false,
                                                    false, "TestDlg", "CancelButton", "Caption", "Cancel"},
                                         LookupCase{"language without a column gives the native text",
                                                    "Klingon", false, false, "TestDlg", "NameLabel",
                                                    "Caption", "Name"},
                                         LookupCase{"missing row gives the default", "German", false, false,
                                                    "TestDlg", "Nothing", "Caption", "default"},
                                         LookupCase{"other property is another row", "German", false, false,
                                                    "TestDlg", "OkButton", "Hint", "default"},
                                         LookupCase{"in context the row's number comes first", "German", true,
                                                    false, "TestDlg", "OkButton", "Caption", "2 - Gut"},
                                         LookupCase{"in context a missing row keeps its default", "German",
                                                    true, false, "TestDlg", "Nothing", "Caption", "default"},
                                         LookupCase{"the secondary table", "German", false, true, "TestDlg",
                                                    "OkButton", "Caption", "Jawohl"}));

TEST_F(TranslationTest, RangeOfOneOwnerAnswersAsTheWholeTable)
{
  table().SetLanguage("German");
  table().SetRange("TestDlg");
  EXPECT_EQ(table().Lookup("TestDlg", "OkButton", "Caption", "x"), "Gut");
  EXPECT_EQ(table().Lookup("testdlg", "CancelButton", "Caption", "x"), "Cancel");
  EXPECT_EQ(table().Lookup("TestFrame", "InnerLabel", "Caption", "x"), "Innen");
  EXPECT_EQ(table().Lookup("TestDlg", "InnerLabel", "Caption", "x"), "Falsch");
}

TEST_F(TranslationTest, ProgramPathChoosesTheTables)
{
  table().SetLanguage("German");
  EXPECT_TRUE(table().HasTable(true));
  reopen("/usr/bin/otherprogram");
  table().SetLanguage("German");
  EXPECT_EQ(table().Lookup("TestDlg", "OkButton", "Caption", "x"), "Jawohl");
  EXPECT_FALSE(table().HasTable(true));
  EXPECT_EQ(table().Lookup("TestDlg", "OkButton", "Caption", "x", true), "x");
  reopen("/home/me/QUARNELL");
  table().SetLanguage("German");
  EXPECT_EQ(table().Lookup("TestDlg", "OkButton", "Caption", "x"), "Gut");
}

TEST_F(TranslationTest, AliasFollowsTheVersionInTheTitle)
{
  const QString title = Application().Title();
  writeTranslationFile("v151.db", {{"TestDlg", "OkButton", "Caption", "", "Fünfzehn-eins", "OK", 1}}, {});
  writeTranslationFile("v1512.db", {{"TestDlg", "OkButton", "Caption", "", "Drei Felder", "OK", 1}}, {});
  auto lookup = [&](const QString &newTitle) {
    Application().SetTitle(newTitle);
    reopen().SetLanguage("German");
    return table().Lookup("TestDlg", "OkButton", "Caption", "none");
  };
  writeAliases("SelvarLanguage15.1=v151.db\nSelvarLanguage15.1.2=v1512.db\nSelvarLanguage=translations.db\n");
  EXPECT_EQ(TLanguageTable::AliasName("Quarnell 15.1"), "SelvarLanguage15.1");
  EXPECT_EQ(lookup("Quarnell 15.1"), QString::fromUtf8("Fünfzehn-eins"));
  EXPECT_EQ(lookup("Quarnell 15.1.2"), "Drei Felder");
  EXPECT_EQ(lookup("Quarnell 15.1.7"), QString::fromUtf8("Fünfzehn-eins"));
  EXPECT_EQ(lookup("Quarnell 16.0"), "Gut"); // not listed: "SelvarLanguage"
  // A listed alias whose file is missing falls back too.
  writeAliases("SelvarLanguage15.1=missing.db\nSelvarLanguage=translations.db\n");
  EXPECT_EQ(lookup("Quarnell 15.1"), "Gut");
  Application().SetTitle(title);
}

TEST_F(TranslationTest, UnreadableFilesLeaveTheTableAbsent)
{
  QFile text(QDir(testsupport::configFolder()).filePath("garbage.db"));
  ASSERT_TRUE(text.open(QIODevice::WriteOnly));
  text.write(QByteArray(4096, 'x'));
  text.close();
  writeAliases("SelvarLanguage=garbage.db\n");
  reopen();
  EXPECT_FALSE(table().HasTable(false));
  EXPECT_EQ(table().Lookup("TestDlg", "OkButton", "Caption", "OK"), "OK");

  // A table without the Native column is no translation table; the other one still serves.
  const QString path = writeTranslationFile("partial.db", {}, shared);
  testsupport::AlterTranslationFile(
      path,
      {"DROP TABLE PLANG",
       "CREATE TABLE PLANG (Form_Name TEXT, Component_Name TEXT, Property_Name TEXT, Index_No INTEGER)"});
  writeAliases("SelvarLanguage=partial.db\n");
  reopen();
  EXPECT_FALSE(table().HasTable(false));
  EXPECT_TRUE(table().HasTable(true));
}

TEST(FormKey, SuffixRules)
{
  const std::pair<const char *, const char *> cases[] = {
      {"LocationDlg_2", "LocationDlg"}, {"LocationDlg_12", "LocationDlg"},
      {"LocationDlg_", "LocationDlg"},  {"LocationDlg2", "LocationDlg2"},
      {"Loc_Dlg", "Loc_Dlg"},           {"Loc_2_Dlg", "Loc_2_Dlg"}};
  for (const auto &[name, key] : cases)
    EXPECT_EQ(TStringTranslator::FormKey(name), key) << name;
}

TEST_F(TranslationTest, TranslateFormWritesEveryKindOfControl)
{
  table().SetLanguage("German");
  TestDialog dialog("TestDlg_2"); // a second instance reads the rows of TestDlg
  TFormTranslator(&dialog).TranslateForm();

  EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("Prüfung"));
  EXPECT_EQ(dialog.ok->text(), "Gut");
  EXPECT_EQ(dialog.cancel->text(), "Cancel");
  EXPECT_EQ(dialog.label->text(), "Name:");
  EXPECT_EQ(dialog.label->toolTip(), "Ihr Name");
  EXPECT_EQ(dialog.check->text(), "Aktiv");
  EXPECT_EQ(dialog.kinds->title(), "Art");
  EXPECT_EQ(dialog.kinds->Items(), QStringList({"Eins", "Zwei"})); // the translation sets the count
  EXPECT_EQ(itemsOf(dialog.colours), QStringList({"Rot", QString::fromUtf8("Grün"), "Blue"}));
  EXPECT_EQ(itemsOf(dialog.sizes), QStringList({"Klein", "Mittel", QString::fromUtf8("Groß")}));
  EXPECT_EQ(dialog.sizes->currentIndex(), 2);
  EXPECT_EQ(dialog.notes->toPlainText(), "Zeile 1\nZeile 2");
  EXPECT_EQ(dialog.findChild<QTabWidget *>("Pages")->tabText(0), "Allgemein");
  EXPECT_EQ(dialog.save->text(), "Speichern");
  EXPECT_EQ(dialog.save->statusTip(), "Speichert alles");
  EXPECT_EQ(dialog.results->headerItem()->text(0), "Name");
  EXPECT_EQ(dialog.results->headerItem()->text(1), "Wert");
  EXPECT_EQ(dialog.tree->Header().Column(0)->Text(), QString::fromUtf8("Schlüssel"));
  // A button showing an action keeps the action's text.
  EXPECT_EQ(dialog.linked->text(), "Speichern");
  // Components of a frame are read with the frame's rows.
  EXPECT_EQ(dialog.frame->findChild<QLabel *>("InnerLabel")->text(), "Innen");
  // Messages are translated when used.
  EXPECT_EQ(dialog.message->Caption(), "Saved.");
  EXPECT_EQ(TStringTranslator::TranslateFormMessage(&dialog, dialog.message), "Gespeichert.");
}

TEST_F(TranslationTest, UntranslatedFormsKeepTheirEnglish)
{
  table().SetLanguage("German");
  TestDialog named("TestDlg2"); // ends in digits without an underscore: its own key, which has no rows
  // Items holding the line break that joins them for the table keep their places.
  named.colours->item(0)->setText("Red\r\nDark");
  named.sizes->setItemText(1, "Medium\r\nWide");
  TFormTranslator(&named).TranslateForm();
  EXPECT_EQ(named.windowTitle(), "Test");
  EXPECT_EQ(named.ok->text(), "OK");
  EXPECT_EQ(itemsOf(named.colours), QStringList({"Red\r\nDark", "Green", "Blue"}));
  EXPECT_EQ(itemsOf(named.sizes), QStringList({"Small", "Medium\r\nWide", "Large"}));
  EXPECT_EQ(named.sizes->currentIndex(), 2);

  table().SetInContext(true);
  TestDialog numbered("TestDlg");
  TFormTranslator(&numbered).TranslateForm();
  EXPECT_EQ(numbered.ok->text(), "2 - Gut");
  EXPECT_EQ(numbered.check->toolTip(), ""); // no row: no number either
}

TEST_F(TranslationTest, StringTranslatorFallsBack)
{
  table().SetLanguage("German");
  TestDialog dialog("TestDlg");
  TDataModule module;
  module.SetName("TestModule");
  auto *lost = new TMessageString("LostMessage", "Connection lost", &module);
  auto *plain = new TMessageString("PlainMessage", "Plain", &module);

  EXPECT_EQ(TStringTranslator::TranslateFormComponent(&dialog, "SavedMessage"), "Gespeichert.");
  EXPECT_EQ(TStringTranslator::TranslateModuleComponent(&module, "LostMessage"), "Verbindung verloren");
  EXPECT_EQ(TStringTranslator::TranslateModuleComponent(&module, "PlainMessage"), "Plain");
  EXPECT_EQ(TStringTranslator::TranslateModuleComponent(&module, "NoSuchComponent"), "NoSuchComponent");
  EXPECT_EQ(TStringTranslator::TranslateModuleMessage(&module, lost), "Verbindung verloren");
  EXPECT_EQ(TStringTranslator::TranslateModuleMessage(&module, plain), "Plain");
  EXPECT_EQ(TStringTranslator::TranslateFrameComponent(dialog.frame, "InnerLabel"), "Innen");
  EXPECT_EQ(TStringTranslator::OwnerKey(dialog.frame), "TestFrame");
  EXPECT_EQ(TStringTranslator::OwnerKey(&module), "TestModule");
}

TEST_F(TranslationTest, MessagesShowThroughTheInteraction)
{
  table().SetLanguage("German");
  TestDialog dialog("TestDlg");
  TDataModule module;
  module.SetName("TestModule");
  new TMessageString("LostMessage", "Connection lost", &module);

  auto &scripted = testsupport::Scripted();
  scripted.AnswerMessage(mrOk);
  scripted.AnswerMessage(mrYes);
  scripted.AnswerMessage(mrCancel);
  scripted.AnswerMessage(mrOk);
  EXPECT_EQ(TStringTranslator::ShowFormMessage(&dialog, dialog.message, mtInformation, mbOK, 0), mrOk);
  EXPECT_EQ(TStringTranslator::ShowDialogMessage(&dialog, dialog.message, mtConfirmation, mbYesNo, 17),
            mrYes);
  EXPECT_EQ(TStringTranslator::ShowModuleMessage(&module, "LostMessage", mtError, mbOKCancel, 0), mrCancel);
  EXPECT_EQ(TStringTranslator::ShowFrameMessage(dialog.frame, "InnerLabel", mtWarning, mbOK, 5), mrOk);

  const auto shown = scripted.Requests(testsupport::Request::Message);
  ASSERT_EQ(shown.size(), 4u);
  const std::tuple<const char *, int, int, int> expected[] = {{"Gespeichert.", mtInformation, mbOK, 0},
                                                              {"Gespeichert.", mtConfirmation, mbYesNo, 17},
                                                              {"Verbindung verloren", mtError, mbOKCancel, 0},
                                                              {"Innen", mtWarning, mbOK, 5}};
  for (size_t i = 0; i < shown.size(); ++i) {
    EXPECT_EQ(shown[i].text, QString::fromUtf8(std::get<0>(expected[i])));
    EXPECT_EQ(shown[i].type, std::get<1>(expected[i]));
    EXPECT_EQ(shown[i].buttons, std::get<2>(expected[i]));
    EXPECT_EQ(shown[i].helpContext, std::get<3>(expected[i]));
  }
}

TEST_F(TranslationTest, WithoutTablesEverythingStaysEnglish)
{
  removeAliases();
  reopen().SetLanguage("German");
  EXPECT_FALSE(table().HasTable(false));
  TestDialog dialog("TestDlg");
  TFormTranslator(&dialog).TranslateForm();
  EXPECT_EQ(dialog.ok->text(), "OK");
  EXPECT_EQ(dialog.windowTitle(), "Test");
  EXPECT_EQ(TStringTranslator::TranslateFormMessage(&dialog, dialog.message), "Saved.");
  testsupport::Scripted().AnswerMessage(mrOk);
  EXPECT_EQ(TStringTranslator::ShowFormMessage(&dialog, dialog.message, mtInformation, mbOK, 0), mrOk);
  EXPECT_EQ(testsupport::Scripted().Messages(), QStringList({"Saved."}));
}

} // namespace

#include "TranslationTest.moc"
