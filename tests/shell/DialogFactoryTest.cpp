/*
 * Checks how dialogs are registered under node keys and how the main window creates, prepares,
 * shows and releases them. Probe dialogs start with fonts, texts and tab settings that differ from
 * what the main window should give, so a test can tell that a preparation step really ran. The
 * tests write a translation file and its alias, reopen the language table, and only then create
 * the dialog or window to be translated. Static members of the probes, the MainDM pointer, the
 * aliases and the chosen language outlive a single dialog, so tests compare against earlier values
 * or put them back at the end.
 */
#include "components/ColumnGrid.h"
#include "core/DialogFactory.h"
#include "core/DialogRegistry.h"
#include "core/MainDataModule.h"
#include "core/QuarnellForm.h"
#include "foundation/LanguageRegistry.h"
#include "foundation/LanguageTable.h"
#include "platform/oracle/Database.h"
#include "platform/oracle/Query.h"
#include "platform/oracle/Session.h"
#include "shell/MainForm.h"
#include "tests/foundation/TranslationFixture.h"
#include "tests/support/OracleClientInstallation.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QTabBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using testsupport::Scripted;

// A cell type that paints nothing and edits nothing; only its font matters here.
class TFontOnlyCell : public TSelvarCell {
public:
  using TSelvarCell::TSelvarCell;
  TInplaceEditLink *GetLink() override { return nullptr; }
  TEditDataType GetDataType() override { return FType; }
  void SetDataType(TEditDataType Value) override { FType = Value; }

private:
  // Value-initialised, so GetDataType returns a defined value even before SetDataType is called.
  TEditDataType FType{};
};

// Holds one widget of each kind whose font or text CreateDialog is expected to change: a label, a
// column grid, a plain table and a cell.
class TFactoryTestDlg : public TForm {
  Q_OBJECT

public:
  explicit TFactoryTestDlg(QWidget *owner) : TForm(owner)
  {
    // The translation rows in the tests carry this name together with the label's object name; a
    // row is matched by both, so renaming either leaves the label at "Hello".
    SetName("FactoryTestDlg");
    SetCaption("Factory Test");
    HelloLabel = new QLabel("Hello", this);
    HelloLabel->setObjectName("HelloLabel");
    Grid = new TSelvarGrid(this);
    Grid->setObjectName("Grid");
    // Differs on purpose from the fixture's bold Courier 15: if CreateDialog skipped the grid, the
    // font comparison would fail.
    Grid->setFont(QFont("Times", 20));
    // Columns have fonts of their own, which the test loops over; without any column that loop
    // would pass without checking anything.
    Grid->Columns()->Add();
    Grid->Columns()->Add();
    DrawGrid = new QTableWidget(this);
    DrawGrid->setObjectName("DrawGrid");
    DrawGrid->setFont(QFont("Times", 20));
    Cell = new TFontOnlyCell(this);
    Cell->setObjectName("Cell");
  }

  // Shared by all instances and not reset, so a test reads it first and expects one more
  // afterwards, not a fixed number.
  static inline int Created = 0;
  QLabel *HelloLabel;
  TSelvarGrid *Grid;
  QTableWidget *DrawGrid;
  TFontOnlyCell *Cell;

protected:
  // Counted here and not in the constructor, so the count shows that the creation hook was run,
  // not merely that an object was built.
  void FormCreate() override { ++Created; }
};

// A dialog that builds a part of itself after it was made, as a page first needed later is built.
class TFactoryLateDlg : public TFactoryTestDlg {
  Q_OBJECT

public:
  using TFactoryTestDlg::TFactoryTestDlg;

  // Builds the part and hands it over for preparation. The result depends on how the dialog was
  // made: one from CreateDialog gives the part the main font and translation, one from CreateForm
  // leaves it as built.
  void MakePart()
  {
    Part = new QWidget(this);
    LateLabel = new QLabel("Later", Part);
    LateLabel->setObjectName("LateLabel");
    LateGrid = new TSelvarGrid(Part);
    LateGrid->setObjectName("LateGrid");
    LateGrid->setFont(QFont("Times", 20));
    // Read back from the grid before the preparation, as the value an unprepared part must still
    // have.
    LateGridFont = LateGrid->font();
    LateGrid->Columns()->Add();
    LateCell = new TFontOnlyCell(Part);
    LateCell->setObjectName("LateCell");
    LateTabs = new QTabBar(Part);
    LateTabs->setObjectName("LateTabs");
    // Both tab settings are the opposite of what a prepared part ends with (no scroll buttons, no
    // eliding), so either one left untouched is noticed.
    LateTabs->setUsesScrollButtons(true);
    LateTabs->setElideMode(Qt::ElideRight);
    // Called last, when all children exist. Only the part is passed, and its grid, column, cell,
    // label and tab bar are reached through it.
    PrepareLateWidgets({Part});
  }

  // This and the pointers below stay null until MakePart has run.
  QWidget *Part = nullptr;
  QLabel *LateLabel = nullptr;
  TSelvarGrid *LateGrid = nullptr;
  TFontOnlyCell *LateCell = nullptr;
  QTabBar *LateTabs = nullptr;
  QFont LateGridFont;
};

// A dialog on the base form: it counts the rows its session sees when it loads its data.
class TFactoryDataDlg : public TQuarnellForm {
  Q_OBJECT

public:
  explicit TFactoryDataDlg(QWidget *owner) : TQuarnellForm(owner)
  {
    SetName("FactoryDataDlg");
    RowsLabel = new QLabel("Rows", this);
    RowsLabel->setObjectName("RowsLabel");
  }

  QLabel *RowsLabel;
  int Syncs = 0;
  // No count can be -1, so a dialog that did not load differs from one that found no rows.
  int Rows = -1;
  // Static because CreateDialog loads the data before it returns the dialog: a test has no
  // instance to set a flag on. The test that sets it must clear it again.
  static inline bool FailToLoad = false;
  static inline QPointer<TFactoryDataDlg> Last;

  void SyncWithDb() override
  {
    // Recorded before the possible throw, so a test can follow a dialog whose loading failed; the
    // QPointer turns null once that dialog is destroyed.
    Last = this;
    ++Syncs;
    if (FailToLoad)
      throw Exception("cannot load the rows");
    Query->Clear();
    Query->SQL().Add("select count(*) from FACTORY_ROW");
    Query->Execute();
    // A count(*) yields one row even for an empty table, so the first field is read without asking
    // whether a row came.
    Rows = Query->FieldAsInteger(0);
  }
};

TEST(DialogRegistry, RegistersDialogClassesByNodeKey)
{
  // A local registry keeps these test keys out of the shared instance, which is asked at the end
  // for an unknown key.
  TDialogRegistry registry;
  EXPECT_FALSE(registry.Find("99999999101"));
  const TFormClass plainForm{"TForm", [](QWidget *owner) -> TForm * { return CreateForm<TForm>(owner); }};
  registry.Register("99999999101", plainForm);
  registry.Register("99999999101", FormClassOf<TFactoryTestDlg>());
  registry.Register("99999999102", plainForm);
  EXPECT_TRUE(registry.Contains("99999999101"));
  EXPECT_FALSE(registry.Contains("99999999103"));
  const TFormClass found = registry.Find("99999999101");
  ASSERT_TRUE(found);
  EXPECT_EQ(found.ClassName, "TFactoryTestDlg") << "a later registration replaces the first";

  QWidget owner;
  const int created = TFactoryTestDlg::Created;
  // The form becomes a child of the stack widget, which deletes it when the test ends.
  TForm *form = found.Create(&owner);
  EXPECT_EQ(form->parent(), &owner);
  EXPECT_EQ(form->Name(), "FactoryTestDlg");
  EXPECT_EQ(TFactoryTestDlg::Created, created + 1) << "the creation hook ran";
  registry.Clear();
  EXPECT_FALSE(registry.Contains("99999999102"));
  EXPECT_TRUE(TDialogRegistry::Instance().Find("no such key").ClassName.isEmpty());
}

// Gives each test a fresh main window with a distinctive font, and afterwards removes the
// translation aliases and reopens the table, so no language setup reaches the next test.
class DialogFactoryTest : public testing::Test {
protected:
  DialogFactoryTest()
  {
    Scripted();
    testsupport::installOracleClient();
    FMain = CreateForm<TMainForm>(QStringList());
    FMain->setFont(QFont("Courier", 15, QFont::Bold));
  }
  ~DialogFactoryTest() override
  {
    delete FMain.data();
    translationtest::removeAliases();
    translationtest::reopen();
  }

  QPointer<TMainForm> FMain;
};

TEST_F(DialogFactoryTest, CreateDialogGivesTheMainWindowsFontAndLanguage)
{
  // The order matters: file and alias are in place before the table is reopened, and German is
  // chosen on the reopened table before the dialog is created.
  translationtest::writeTranslationFile(
      "factory.db", {{"FactoryTestDlg", "HelloLabel", "Caption", "Hello", "Hallo", "Hello", 7}}, {});
  translationtest::writeAliases("SelvarLanguage=factory.db\n");
  translationtest::reopen(QStringLiteral("/opt/quarnell/bin/quarnell")).SetLanguage("German");

  TForm *form = FMain->CreateDialog(FormClassOf<TFactoryTestDlg>());
  auto *dialog = dynamic_cast<TFactoryTestDlg *>(form);
  ASSERT_NE(dialog, nullptr);
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_EQ(dialog->parent(), FMain.data());
  const QFont mainFont = FMain->font();
  EXPECT_EQ(dialog->font(), mainFont);
  EXPECT_EQ(dialog->Grid->font(), mainFont);
  for (int i = 0; i < dialog->Grid->Columns()->Count(); ++i)
    EXPECT_EQ(dialog->Grid->Columns()->GetItem(i)->Font(), mainFont);
  EXPECT_EQ(dialog->DrawGrid->font(), mainFont);
  EXPECT_EQ(dialog->Cell->GetFont(), mainFont);
  EXPECT_EQ(dialog->HelloLabel->text(), "Hallo");
  delete dialog;
}

// A part built after the dialog was made looks and reads as if it had been made with it; what the
// dialog held before keeps what it has since. A dialog made otherwise gets nothing of it.
TEST_F(DialogFactoryTest, APartBuiltLaterGetsWhatTheMakingGaveEveryWidget)
{
  translationtest::writeTranslationFile("factory.db",
                                        {{"FactoryTestDlg", "HelloLabel", "Caption", "Hello", "Hallo", "Hello", 7},
                                         {"FactoryTestDlg", "LateLabel", "Caption", "Later", "Spaeter", "Later", 8}},
                                        {});
  translationtest::writeAliases("SelvarLanguage=factory.db\n");
  translationtest::reopen(QStringLiteral("/opt/quarnell/bin/quarnell")).SetLanguage("German");
  const QFont mainFont = FMain->font();

  auto *made = dynamic_cast<TFactoryLateDlg *>(FMain->CreateDialog(FormClassOf<TFactoryLateDlg>()));
  ASSERT_NE(made, nullptr);
  // Set again after CreateDialog gave the grid the main font. If MakePart prepared the whole
  // dialog and not just the part, this font would be lost.
  made->Grid->setFont(QFont("Times", 20));
  const QFont gridFont = made->Grid->font();
  made->HelloLabel->setText("Hello again");
  made->MakePart();
  EXPECT_EQ(made->LateGrid->font(), mainFont);
  EXPECT_EQ(made->LateGrid->Columns()->GetItem(0)->Font(), mainFont);
  EXPECT_EQ(made->LateCell->GetFont(), mainFont);
  EXPECT_EQ(made->LateLabel->text(), "Spaeter");
  EXPECT_FALSE(made->LateTabs->usesScrollButtons());
  EXPECT_EQ(made->LateTabs->elideMode(), Qt::ElideNone);
  EXPECT_EQ(made->Grid->font(), gridFont) << "a widget outside the part is left alone";
  EXPECT_EQ(made->HelloLabel->text(), "Hello again");
  delete made;

  // Same class and same parent, but made without CreateDialog: being owned by the main window is
  // not enough for a later part to be prepared.
  auto *plain = CreateForm<TFactoryLateDlg>(FMain.data());
  plain->MakePart();
  EXPECT_EQ(plain->LateGrid->font(), plain->LateGridFont);
  EXPECT_EQ(plain->LateLabel->text(), "Later");
  EXPECT_TRUE(plain->LateTabs->usesScrollButtons());
  delete plain;
}

TEST_F(DialogFactoryTest, ShowDialogShowsModallyAndReleases)
{
  QPointer<TForm> made;
  // The weak pointer is filled in while the dialog is being made, because ShowDialog does not hand
  // the dialog back.
  const TFormClass formClass{"TFactoryTestDlg", [&made](QWidget *owner) -> TForm * {
                               made = CreateForm<TFactoryTestDlg>(owner);
                               return made;
                             }};
  // Queued beforehand, since ShowDialog returns only after the modal dialog has been answered.
  Scripted().AnswerModal(mrOk);
  FMain->ShowDialog(formClass);
  const auto modals = Scripted().Requests(testsupport::Request::Modal);
  ASSERT_EQ(modals.size(), 1u);
  EXPECT_EQ(modals.front().text, "FactoryTestDlg");
  // The release may be a deferred delete, so pending ones are carried out before the pointer is
  // checked.
  testsupport::processDeferredDeletes();
  EXPECT_TRUE(made.isNull());

  // Released also when showing it fails.
  Scripted().AnswerModal([](TForm &) { throw Exception("cannot load"); });
  EXPECT_THROW(FMain->ShowDialog(formClass), Exception);
  testsupport::processDeferredDeletes();
  EXPECT_TRUE(made.isNull());
}

TEST_F(DialogFactoryTest, CreateDialogGivesABaseFormDialogTheMainSessionAndLoadsIt)
{
  QTemporaryDir dir;
  const QString schema = dir.filePath("schema.sql");
  {
    // The inner block closes the file, which flushes the statement to disk before CreateDatabase
    // reads the script.
    QFile file(schema);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("CREATE TABLE FACTORY_ROW (ID NUMBER(10));\n");
  }
  const QString database = dir.filePath("factory.db");
  oracle::CreateDatabase(database, {schema}, "dbadmin", "secret-test", 1);
  TMainDM module;
  // The dialog gets its session through this global pointer, so it is set before CreateDialog and
  // cleared before the local module goes out of scope.
  MainDM = &module;
  TOracleSession &session = *module.MainSession;
  session.SetLogonUsername("dbadmin");
  session.SetLogonPassword("secret-test");
  session.SetLogonDatabase(database);
  session.LogOn();
  // A row only the main session sees.
  TOracleQuery insert;
  insert.SetSession(&session);
  insert.SQL().Add("insert into FACTORY_ROW (ID) values (1)");
  // Left uncommitted on purpose: a dialog on a session of its own would count 0 rows, one on the
  // main session counts 1.
  insert.Execute();

  TForm *form = FMain->CreateDialog(FormClassOf<TFactoryDataDlg>());
  auto *dialog = dynamic_cast<TFactoryDataDlg *>(form);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->GetSession(), &session);
  EXPECT_EQ(dialog->Syncs, 1);
  EXPECT_EQ(dialog->Rows, 1);
  EXPECT_EQ(dialog->font(), FMain->font());
  EXPECT_FALSE(dialog->isVisible());
  delete dialog;
  EXPECT_FALSE(session.InTransaction()) << "the dialog took the uncommitted row with it";

  // A dialog that cannot load its data is not handed out, nor left behind.
  TFactoryDataDlg::FailToLoad = true;
  // The exception from SyncWithDb passes through CreateDialog. Deferred deletes are not processed
  // here, so the dialog must already be gone when the exception arrives.
  EXPECT_THROW(FMain->CreateDialog(FormClassOf<TFactoryDataDlg>()), Exception);
  TFactoryDataDlg::FailToLoad = false;
  EXPECT_TRUE(TFactoryDataDlg::Last.isNull());
  EXPECT_TRUE(FMain->findChildren<TFactoryDataDlg *>().isEmpty());
  MainDM = nullptr;
}

// Does not use the fixture, whose constructor creates the main window at once: here the language
// must be chosen before the window exists.
TEST(MainFormLanguage, TheLanguageLastChosenTranslatesTheNewWindow)
{
  Scripted();
  testsupport::installOracleClient();
  translationtest::writeTranslationFile(
      "window.db",
      {{"MainForm", "FormCaption", "Caption", "Selvar Quarnell", "Selvar Quarnell (Deutsch)", "", 1}}, {});
  translationtest::writeAliases("SelvarLanguage=window.db\n");
  translationtest::reopen(QStringLiteral("/opt/quarnell/bin/quarnell"));
  // Stored as the chosen language and not set on the table itself; creating the window has to pick
  // it up and switch the table to German.
  TLanguageRegistryInterface().SetLanguageName("German");

  std::unique_ptr<TMainForm> form(CreateForm<TMainForm>(QStringList()));
  EXPECT_EQ(form->Caption(), "Selvar Quarnell (Deutsch)");
  EXPECT_EQ(TSingleton::Instance<TLanguageTable>().Language(), "German");

  // Put back so that main windows created by later tests do not start in German.
  TLanguageRegistryInterface().SetLanguageName("English");
  form.reset();
  translationtest::removeAliases();
  translationtest::reopen();
}

} // namespace

#include "DialogFactoryTest.moc"
