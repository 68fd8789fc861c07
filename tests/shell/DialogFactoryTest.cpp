#include "components/ColumnGrid.h"
#include "foundation/LanguageRegistry.h"
#include "foundation/LanguageTable.h"
#include "shell/MainForm.h"
#include "shell/core/DialogRegistry.h"
#include "tests/foundation/TranslationFixture.h"
#include "tests/support/OracleClientInstallation.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <QLabel>
#include <QPointer>
#include <QTableWidget>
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
  TEditDataType FType{};
};

class TFactoryTestDlg : public TForm {
public:
  explicit TFactoryTestDlg(QWidget *owner) : TForm(owner)
  {
    SetName("FactoryTestDlg");
    SetCaption("Factory Test");
    HelloLabel = new QLabel("Hello", this);
    HelloLabel->setObjectName("HelloLabel");
    Grid = new TSelvarGrid(this);
    Grid->setObjectName("Grid");
    Grid->setFont(QFont("Times", 20));
    Grid->Columns()->Add();
    Grid->Columns()->Add();
    DrawGrid = new QTableWidget(this);
    DrawGrid->setObjectName("DrawGrid");
    DrawGrid->setFont(QFont("Times", 20));
    Cell = new TFontOnlyCell(this);
    Cell->setObjectName("Cell");
  }

  static inline int Created = 0;
  QLabel *HelloLabel;
  TSelvarGrid *Grid;
  QTableWidget *DrawGrid;
  TFontOnlyCell *Cell;

protected:
  void FormCreate() override { ++Created; }
};

TEST(DialogRegistry, RegistersDialogClassesByNodeKey)
{
  TDialogRegistry registry;
  EXPECT_FALSE(registry.Find("99999999101"));
  registry.Register("99999999101", FormClassOf<TForm>("TForm"));
  registry.Register("99999999101", FormClassOf<TFactoryTestDlg>("TFactoryTestDlg"));
  registry.Register("99999999102", FormClassOf<TForm>("TForm"));
  EXPECT_TRUE(registry.Contains("99999999101"));
  EXPECT_FALSE(registry.Contains("99999999103"));
  const TFormClass found = registry.Find("99999999101");
  ASSERT_TRUE(found);
  EXPECT_EQ(found.ClassName, "TFactoryTestDlg") << "a later registration replaces the first";

  QWidget owner;
  const int created = TFactoryTestDlg::Created;
  TForm *form = found.Create(&owner);
  EXPECT_EQ(form->parent(), &owner);
  EXPECT_EQ(form->Name(), "FactoryTestDlg");
  EXPECT_EQ(TFactoryTestDlg::Created, created + 1) << "the creation hook ran";
  registry.Clear();
  EXPECT_FALSE(registry.Contains("99999999102"));
  EXPECT_TRUE(TDialogRegistry::Instance().Find("no such key").ClassName.isEmpty());
}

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
  translationtest::writeTranslationFile(
      "factory.db", {{"FactoryTestDlg", "HelloLabel", "Caption", "Hello", "Hallo", "Hello", 7}}, {});
  translationtest::writeAliases("SelvarLanguage=factory.db\n");
  translationtest::reopen(QStringLiteral("/opt/quarnell/bin/quarnell")).SetLanguage("German");

  TForm *form = FMain->CreateDialog(FormClassOf<TFactoryTestDlg>("TFactoryTestDlg"));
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

TEST_F(DialogFactoryTest, ShowDialogShowsModallyAndReleases)
{
  QPointer<TForm> made;
  const TFormClass formClass{"TFactoryTestDlg", [&made](QWidget *owner) -> TForm * {
                               made = CreateForm<TFactoryTestDlg>(owner);
                               return made;
                             }};
  Scripted().AnswerModal(mrOk);
  FMain->ShowDialog(formClass);
  const auto modals = Scripted().Requests(testsupport::Request::Modal);
  ASSERT_EQ(modals.size(), 1u);
  EXPECT_EQ(modals.front().text, "FactoryTestDlg");
  testsupport::processDeferredDeletes();
  EXPECT_TRUE(made.isNull());

  // Released also when showing it fails.
  Scripted().AnswerModal([](TForm &) { throw Exception("cannot load"); });
  EXPECT_THROW(FMain->ShowDialog(formClass), Exception);
  testsupport::processDeferredDeletes();
  EXPECT_TRUE(made.isNull());
}

TEST(MainFormLanguage, TheLanguageLastChosenTranslatesTheNewWindow)
{
  Scripted();
  testsupport::installOracleClient();
  translationtest::writeTranslationFile(
      "window.db", {{"MainForm", "FormCaption", "Caption", "Selvar Quarnell", "Selvar Quarnell (Deutsch)", "", 1}},
      {});
  translationtest::writeAliases("SelvarLanguage=window.db\n");
  translationtest::reopen(QStringLiteral("/opt/quarnell/bin/quarnell"));
  TLanguageRegistryInterface().SetLanguageName("German");

  std::unique_ptr<TMainForm> form(CreateForm<TMainForm>(QStringList()));
  EXPECT_EQ(form->Caption(), "Selvar Quarnell (Deutsch)");
  EXPECT_EQ(TSingleton::Instance<TLanguageTable>().Language(), "German");

  TLanguageRegistryInterface().SetLanguageName("English");
  form.reset();
  translationtest::removeAliases();
  translationtest::reopen();
}

} // namespace
