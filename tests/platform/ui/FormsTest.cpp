#include "platform/ui/Forms.h"
#include "platform/rtl/Exception.h"
#include "platform/ui/Actions.h"
#include "platform/ui/Components.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QTabWidget>
#include <gtest/gtest.h>

using testsupport::Scripted;

namespace {

// A dialog with the usual Save (modal result OK, default) and Cancel (modal result Cancel, cancel
// button) buttons; the test chooses what Save's handler does.
class TTestDlg : public TForm {
  Q_OBJECT

public:
  explicit TTestDlg(QWidget *owner = nullptr) : TForm(owner)
  {
    SetName(QStringLiteral("TestDlg"));
    SetCaption(QStringLiteral("Test"));
    auto *layout = new QVBoxLayout(this);
    Edit = new QLineEdit(this);
    Edit->setObjectName(QStringLiteral("CodeEdit"));
    layout->addWidget(Edit);
    SaveBtn = new TButton(QStringLiteral("Save"), this);
    SaveBtn->setObjectName(QStringLiteral("SaveBtn"));
    SaveBtn->SetModalResult(mrOk);
    SaveBtn->SetDefault(true);
    SaveBtn->SetOnClick([this] { SaveBtnClick(); });
    layout->addWidget(SaveBtn);
    CancelBtn = new TButton(QStringLiteral("Cancel"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    CancelBtn->SetModalResult(mrCancel);
    CancelBtn->SetCancel(true);
    layout->addWidget(CancelBtn);
  }

  std::function<void(TTestDlg &)> OnSave;
  std::vector<QString> Log;
  TCloseAction CloseAction = caHide;
  QLineEdit *Edit;
  TButton *SaveBtn;
  TButton *CancelBtn;

protected:
  void FormCreate() override { Log.push_back(QStringLiteral("create ") + SaveBtn->text()); }
  void FormShow() override { Log.push_back(QStringLiteral("show")); }
  void FormClose(TCloseAction &action) override
  {
    Log.push_back(QStringLiteral("close %1").arg(ModalResult()));
    action = CloseAction;
  }
  void FormDestroy() override
  {
    if (DestroyedFlag)
      *DestroyedFlag = true;
  }

public:
  bool *DestroyedFlag = nullptr;

private:
  void SaveBtnClick()
  {
    Log.push_back(QStringLiteral("save sees %1").arg(ModalResult()));
    if (OnSave)
      OnSave(*this);
  }
};

// Shows the dialog through the interaction; the script clicks one button.
TModalResult runClicking(TTestDlg &dlg, TButton *TTestDlg::*button, bool &stillOpenAfterClick, int errorBoxes)
{
  Scripted().AnswerModal([&](TForm &) {
    (dlg.*button)->click();
    stillOpenAfterClick = dlg.IsModal();
    if (dlg.IsModal())
      dlg.CancelBtn->click();
  });
  for (int i = 0; i < errorBoxes; ++i)
    Scripted().AnswerMessage(mrOk);
  return dlg.ShowModal();
}

struct SaveCase {
  const char *name;
  std::function<void(TTestDlg &)> handler;
  bool staysOpen;
  TModalResult result; // when it closes
  int errorBoxes;
};

class ModalResultTest : public testing::TestWithParam<SaveCase> {};

TEST_P(ModalResultTest, HandlerDecidesWhetherTheFormCloses)
{
  const SaveCase &c = GetParam();
  auto *dlg = CreateForm<TTestDlg>();
  dlg->OnSave = c.handler;
  bool stillOpen = false;
  const TModalResult result = runClicking(*dlg, &TTestDlg::SaveBtn, stillOpen, c.errorBoxes);
  EXPECT_EQ(stillOpen, c.staysOpen);
  EXPECT_EQ(result, c.staysOpen ? mrCancel : c.result);
  // The button's result was on the form before the handler ran.
  EXPECT_EQ(dlg->Log[2], QStringLiteral("save sees 1"));
  if (c.errorBoxes) {
    ASSERT_EQ(Scripted().Messages().size(), 1);
    EXPECT_EQ(Scripted().Messages()[0], QStringLiteral("Save failed"));
    EXPECT_EQ(Scripted().Requests(testsupport::Request::Message)[0].type, mtError);
  }
  dlg->Free();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ModalResultTest,
    testing::Values(SaveCase{"LeavesIt", [](TTestDlg &) {}, false, mrOk, 0},
                    SaveCase{"ClearsIt", [](TTestDlg &d) { d.SetModalResult(mrNone); }, true, mrNone, 0},
                    SaveCase{"ChangesIt", [](TTestDlg &d) { d.SetModalResult(mrYes); }, false, mrYes, 0},
                    SaveCase{"ThrowsWithResultSet",
                             [](TTestDlg &) { throw Exception(QStringLiteral("Save failed")); }, false, mrOk,
                             1},
                    SaveCase{"ThrowsAfterClearing",
                             [](TTestDlg &d) {
                               d.SetModalResult(mrNone);
                               throw Exception(QStringLiteral("Save failed"));
                             },
                             true, mrNone, 1}),
    [](const testing::TestParamInfo<SaveCase> &info) { return info.param.name; });

TEST(Forms, HooksRunInTheOriginalOrder)
{
  auto *owner = new QWidget;
  QFont font(QStringLiteral("Serif"), 13);
  font.setItalic(true);
  owner->setFont(font);
  auto *dlg = CreateForm<TTestDlg>(owner);
  EXPECT_EQ(dlg->font(), font);
  bool destroyed = false;
  dlg->DestroyedFlag = &destroyed;
  Scripted().AnswerModal(mrCancel);
  EXPECT_EQ(dlg->ShowModal(), mrCancel);
  // The creation hook saw the controls the constructor made.
  EXPECT_EQ(dlg->Log, (std::vector<QString>{"create Save", "show", "close 2"}));
  ASSERT_EQ(Scripted().Requests().size(), 1u);
  EXPECT_EQ(Scripted().Requests()[0].text, QStringLiteral("TestDlg"));
  EXPECT_EQ(Scripted().Requests()[0].detail, QStringLiteral("Test"));
  dlg->Release();
  EXPECT_FALSE(destroyed);
  testsupport::processDeferredDeletes();
  EXPECT_TRUE(destroyed);
  delete owner;
}

TEST(Forms, EnterClicksTheDefaultButtonAndEscTheCancelButton)
{
  for (int key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
    auto *dlg = CreateForm<TTestDlg>();
    Scripted().AnswerModal([&](TForm &) { QTest::keyClick(dlg->Edit, static_cast<Qt::Key>(key)); });
    EXPECT_EQ(dlg->ShowModal(), key == Qt::Key_Escape ? mrCancel : mrOk) << key;
    EXPECT_EQ(dlg->Log.size(), key == Qt::Key_Escape ? 3u : 4u); // Save's handler ran only for Enter
    dlg->Free();
  }
}

// Esc on a dialog without a Cancel button closes it as its close box does (its close hook runs and
// may keep it open); a Cancel button shown disabled keeps the dialog open.
TEST(Forms, EscWithoutACancelButtonClosesAsTheCloseBoxAndADisabledOneKeepsTheDialog)
{
  {
    auto *dlg = CreateForm<TTestDlg>();
    dlg->CancelBtn->SetCancel(false);
    Scripted().AnswerModal([&](TForm &) { QTest::keyClick(dlg->Edit, Qt::Key_Escape); });
    EXPECT_EQ(dlg->ShowModal(), mrCancel);
    EXPECT_EQ(dlg->Log.back(), QStringLiteral("close 2"));
    EXPECT_FALSE(dlg->isVisible());
    dlg->Free();
  }
  {
    auto *dlg = CreateForm<TTestDlg>();
    Scripted().AnswerModal([&](TForm &) {
      dlg->CancelBtn->setEnabled(false);
      QTest::keyClick(dlg->Edit, Qt::Key_Escape);
      EXPECT_TRUE(dlg->IsModal());
      EXPECT_TRUE(dlg->isVisible());
      dlg->SaveBtn->click();
    });
    EXPECT_EQ(dlg->ShowModal(), mrOk);
    dlg->Free();
  }
}

TEST(Forms, EnterDoesNothingWhenTheDefaultButtonIsDisabled)
{
  auto *dlg = CreateForm<TTestDlg>();
  Scripted().AnswerModal([&](TForm &) {
    dlg->SaveBtn->setEnabled(false);
    QTest::keyClick(dlg->Edit, Qt::Key_Return);
    EXPECT_TRUE(dlg->IsModal());
    dlg->CancelBtn->click();
  });
  EXPECT_EQ(dlg->ShowModal(), mrCancel);
  dlg->Free();
}

TEST(Forms, CloseBoxRunsTheCloseHooksAndAnswersCancel)
{
  auto *dlg = CreateForm<TTestDlg>();
  Scripted().AnswerModal([&](TForm &) { dlg->close(); });
  EXPECT_EQ(dlg->ShowModal(), mrCancel);
  EXPECT_EQ(dlg->Log.back(), QStringLiteral("close 2"));
  EXPECT_FALSE(dlg->isVisible());
  dlg->Free();
}

TEST(Forms, CloseHookCanRefuseAndCanFreeTheForm)
{
  auto *dlg = CreateForm<TTestDlg>();
  Scripted().AnswerModal([&](TForm &) {
    dlg->CloseAction = caNone;
    dlg->close();
    EXPECT_TRUE(dlg->IsModal());
    EXPECT_EQ(dlg->ModalResult(), mrNone);
    dlg->CloseAction = caFree;
    dlg->CancelBtn->click();
  });
  QPointer<TTestDlg> alive(dlg);
  EXPECT_EQ(dlg->ShowModal(), mrCancel);
  testsupport::processDeferredDeletes();
  EXPECT_TRUE(alive.isNull());
}

// A dialog that answers whether its changes may be dropped as the test says, and counts the
// questions.
class TAskingDlg : public TTestDlg {
public:
  using TTestDlg::TTestDlg;
  bool MayDropChanges() override
  {
    ++Questions;
    return Agree;
  }
  bool Agree = false;
  int Questions = 0;
};

// Every way out that cancels asks the dialog before it does anything: refused, the dialog stays
// as it was (the Cancel button's handler has not run); agreed, it closes with Cancel after one
// question, also where a Cancel handler closes the dialog itself.
TEST(Forms, AWayOutThatCancelsAsksFirstAndOnce)
{
  const struct {
    const char *way;
    std::function<void(TAskingDlg &)> take;
  } ways[] = {
      {"the Cancel button", [](TAskingDlg &d) { d.CancelBtn->click(); }},
      {"Escape", [](TAskingDlg &d) { QTest::keyClick(d.Edit, Qt::Key_Escape); }},
      {"the close box", [](TAskingDlg &d) { d.close(); }},
      {"a Cancel handler that closes",
       [](TAskingDlg &d) {
         d.CancelBtn->SetOnClick([&d] { d.Close(); });
         d.CancelBtn->click();
       }},
      {"a plain button that closes",
       [](TAskingDlg &d) {
         d.SaveBtn->SetModalResult(mrNone);
         d.OnSave = [](TTestDlg &dlg) { dlg.Close(); };
         d.SaveBtn->click();
       }},
      {"a rejected run", [](TAskingDlg &d) { d.reject(); }},
      {"a button with the Cancel flag alone",
       [](TAskingDlg &d) {
         d.CancelBtn->SetModalResult(mrNone);
         d.CancelBtn->SetOnClick([&d] { d.SetModalResult(mrCancel); });
         d.CancelBtn->click();
       }},
  };
  for (const auto &way : ways)
    for (const bool agree : {false, true}) {
      SCOPED_TRACE(std::string(way.way) + (agree ? ", agreed" : ", refused"));
      auto *dlg = CreateForm<TAskingDlg>();
      dlg->Agree = agree;
      int cancelRuns = 0;
      dlg->CancelBtn->SetOnClick([&cancelRuns] { ++cancelRuns; });
      bool open = false;
      Scripted().AnswerModal([&](TForm &) {
        way.take(*dlg);
        open = dlg->IsModal();
        if (open) {
          EXPECT_EQ(cancelRuns, 0) << "staying runs nothing";
          EXPECT_EQ(dlg->ModalResult(), mrNone);
          dlg->Agree = true;
          dlg->Questions = 0;
          dlg->CancelBtn->SetOnClick({});
          dlg->CancelBtn->SetModalResult(mrCancel);
          dlg->CancelBtn->click();
        }
      });
      EXPECT_EQ(dlg->ShowModal(), mrCancel);
      EXPECT_EQ(open, !agree);
      EXPECT_EQ(dlg->Questions, 1);
      dlg->Free();
    }
}

// What closes a dialog otherwise never asks: its Save or OK, the program closing it for good, even
// from a Cancel handler, or a modal result it sets.
TEST(Forms, AWayOutThatDoesNotCancelNeverAsks)
{
  const struct {
    const char *way;
    std::function<void(TAskingDlg &)> take;
    TModalResult result;
  } ways[] = {
      {"Save", [](TAskingDlg &d) { d.SaveBtn->click(); }, mrOk},
      {"closed for good", [](TAskingDlg &d) { d.CloseForGood(mrCancel); }, mrCancel},
      {"closed for good, then the close box",
       [](TAskingDlg &d) {
         d.OnSave = [](TTestDlg &dlg) {
           dlg.CloseForGood(mrYes);
           dlg.Close();
         };
         d.SaveBtn->click();
       },
       mrYes},
      {"a result the program sets", [](TAskingDlg &d) { d.SetModalResult(mrCancel); }, mrCancel},
  };
  for (const auto &way : ways) {
    SCOPED_TRACE(way.way);
    auto *dlg = CreateForm<TAskingDlg>();
    Scripted().AnswerModal([&](TForm &) { way.take(*dlg); });
    EXPECT_EQ(dlg->ShowModal(), way.result);
    EXPECT_EQ(dlg->Questions, 0);
    dlg->Free();
  }
}

// A box the person clicks is a change, as a typed text is: it counts while it stands as he clicked
// it, and no longer once the program sets it otherwise or the form forgets its changes.
TEST(Forms, ABoxClickedIsAChangeUntilTheProgramSetsIt)
{
  auto *dlg = CreateForm<TTestDlg>();
  auto *box = new QCheckBox(QStringLiteral("Active"), dlg);
  dlg->layout()->addWidget(box);
  Scripted().AnswerModal([&](TForm &) {
    box->setChecked(true);
    EXPECT_FALSE(dlg->ControlsChanged()) << "set by the program";
    box->click();
    EXPECT_TRUE(dlg->ControlsChanged());
    box->setChecked(true);
    EXPECT_FALSE(dlg->ControlsChanged()) << "the program set it otherwise";
    box->click();
    EXPECT_TRUE(dlg->ControlsChanged());
    dlg->ForgetControlChanges();
    EXPECT_FALSE(dlg->ControlsChanged());
    QTest::keyClicks(dlg->Edit, "x");
    EXPECT_TRUE(dlg->ControlsChanged());
    dlg->ForgetControlChanges();
    dlg->SetModalResult(mrCancel);
  });
  dlg->ShowModal();
  dlg->Free();
}

TEST(Forms, ASubDialogClosesWithoutClosingTheFormThatOpenedIt)
{
  auto *outer = CreateForm<TTestDlg>();
  TModalResult innerResult = mrNone;
  bool outerOpenAfterInner = false;
  outer->OnSave = [&](TTestDlg &d) {
    // Save carries OK; the confirmation form must close on its own button only.
    auto *inner = CreateForm<TTestDlg>(&d);
    innerResult = inner->ShowModal();
    outerOpenAfterInner = d.IsModal() && d.isVisible();
    inner->Free();
  };
  Scripted().AnswerModal([&](TForm &) { outer->SaveBtn->click(); });
  Scripted().AnswerModal([](TForm &inner) { static_cast<TTestDlg &>(inner).CancelBtn->click(); });
  EXPECT_EQ(outer->ShowModal(), mrOk);
  EXPECT_EQ(innerResult, mrCancel);
  EXPECT_TRUE(outerOpenAfterInner);
  outer->Free();
}

TEST(Forms, ExceptionInTheCreationHookIsShownAndTheFormStillMade)
{
  class TFailing : public TForm {
  protected:
    void FormCreate() override { throw EConvertError(QStringLiteral("'x' is not a valid integer value")); }
  };
  Scripted().AnswerMessage(mrOk);
  auto *form = CreateForm<TFailing>();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(Scripted().Messages(), QStringList{"'x' is not a valid integer value"});
  form->Free();
}

TEST(Forms, HandlersConnectedThroughTheHelperShowExceptionsAndApplyTheResult)
{
  auto *dlg = CreateForm<TTestDlg>();
  auto *check = new QCheckBox(dlg);
  bool seen = false;
  ui::OnEvent(check, &QCheckBox::toggled, dlg, [&](bool on) {
    seen = on;
    dlg->SetModalResult(mrYes);
    throw std::runtime_error("disk full");
  });
  int edits = 0;
  ui::OnEvent(dlg->Edit, &QLineEdit::textChanged, dlg, [&] { ++edits; }); // a handler without arguments
  Scripted().AnswerModal([&](TForm &) {
    dlg->Edit->setText(QStringLiteral("X"));
    EXPECT_TRUE(dlg->IsModal());
    check->setChecked(true);
  });
  Scripted().AnswerMessage(mrOk);
  EXPECT_EQ(dlg->ShowModal(), mrYes);
  EXPECT_TRUE(seen);
  EXPECT_EQ(edits, 1);
  EXPECT_EQ(Scripted().Messages(), QStringList{"disk full"});
  dlg->Free();
}

TEST(Forms, ModelessFormsHideOnCloseAndCloseWithoutAResult)
{
  auto *dlg = CreateForm<TTestDlg>();
  dlg->Show();
  EXPECT_TRUE(dlg->isVisible());
  EXPECT_FALSE(dlg->IsModal());
  dlg->close();
  EXPECT_FALSE(dlg->isVisible());
  EXPECT_EQ(dlg->Log, (std::vector<QString>{"create Save", "show", "close 0"}));
  dlg->Free();
}

// A frame owns what is placed on it; the form lists its own components in creation order, with
// the containers' nesting kept.
class TTestFrame : public TFrame {
  Q_OBJECT

public:
  explicit TTestFrame(QWidget *parent) : TFrame(parent)
  {
    auto *list = new QLineEdit(this);
    list->setObjectName(QStringLiteral("FrameEdit"));
    new TMessageString(QStringLiteral("FrameMessage"), QStringLiteral("Hello"), this);
  }
};

TEST(Forms, ComponentsAreListedByOwnerInCreationOrder)
{
  auto *form = CreateForm<TForm>();
  auto *layout = new QVBoxLayout(form);
  auto *box = new QGroupBox(QStringLiteral("ISO Countries"), form);
  box->setObjectName(QStringLiteral("IsoGroupBox"));
  layout->addWidget(box);
  auto *label = new QLabel(QStringLiteral("Code"), form);
  label->setObjectName(QStringLiteral("CodeLabel"));
  auto *edit = new QLineEdit; // placed later, through the layout of the box
  edit->setObjectName(QStringLiteral("CodeEdit"));
  auto *boxLayout = new QVBoxLayout(box);
  boxLayout->addWidget(edit);
  auto *frame = new TTestFrame(form);
  frame->setObjectName(QStringLiteral("LocationFrame"));
  new TMessageString(QStringLiteral("CodeCheck"), QStringLiteral("Country Code may not be blank."), form);
  auto *action = new TAction(QStringLiteral("Save"), form);
  action->setObjectName(QStringLiteral("SaveAction"));
  new QLineEdit(form); // unnamed: not a component

  QStringList names;
  for (QObject *c : form->Components())
    names.append(c->objectName());
  EXPECT_EQ(names, (QStringList{"IsoGroupBox", "CodeLabel", "CodeEdit", "LocationFrame", "CodeCheck",
                                "SaveAction"}));

  QStringList frameNames;
  for (QObject *c : frame->Components())
    frameNames.append(c->objectName());
  EXPECT_EQ(frameNames, (QStringList{"FrameEdit", "FrameMessage"}));

  EXPECT_EQ(form->FindComponent(QStringLiteral("codeedit")), edit);
  EXPECT_EQ(form->FindComponent(QStringLiteral("FrameEdit")), nullptr);

  // Controls whose parent is the form: the edit inside the box is not one of them.
  const QList<QWidget *> controls = ui::ChildControls(form);
  EXPECT_TRUE(controls.contains(box));
  EXPECT_TRUE(controls.contains(label));
  EXPECT_FALSE(controls.contains(edit));

  delete label;
  EXPECT_EQ(form->FindComponent(QStringLiteral("CodeLabel")), nullptr);
  form->Free();
}

TEST(Forms, AWidgetBuiltBeforeItJoinsTheFormBringsItsChildren)
{
  auto *form = CreateForm<TForm>();
  auto *tabs = new QTabWidget; // no parent yet
  tabs->setObjectName(QStringLiteral("PageControl"));
  auto *page = new QWidget;
  page->setObjectName(QStringLiteral("GeneralSheet"));
  tabs->addTab(page, QStringLiteral("General"));
  auto *pageLabel = new QLabel(QStringLiteral("Name"), page);
  pageLabel->setObjectName(QStringLiteral("NameLabel"));
  (new QVBoxLayout(form))->addWidget(tabs);

  EXPECT_EQ(form->FindComponent(QStringLiteral("PageControl")), tabs);
  EXPECT_EQ(form->FindComponent(QStringLiteral("GeneralSheet")), page);
  EXPECT_EQ(form->FindComponent(QStringLiteral("NameLabel")), pageLabel);
  form->Free();
}

TEST(Forms, HelpContextPerFormAndControl)
{
  auto *dlg = CreateForm<TTestDlg>();
  dlg->SetHelpContext(1717);
  ui::SetHelpContext(dlg->Edit, 1614);
  EXPECT_EQ(dlg->HelpContext(), 1717);
  EXPECT_EQ(ui::HelpContext(dlg->Edit), 1614);
  EXPECT_EQ(ui::HelpContext(dlg->SaveBtn), 0);
  dlg->Free();
}

// A dialog fills its combos item by item as often as in one step: a combo of thousands is still not
// measured item by item when the form first shows, yet is as wide as its widest text; a combo of a
// few items keeps Qt's own sizing.
TEST(Forms, AComboOfThousandsFilledItemByItemIsSizedByItsLongestTexts)
{
  auto *form = CreateForm<TForm>();
  auto *layout = new QVBoxLayout(form);
  auto *many = new QComboBox(form);
  auto *few = new QComboBox(form);
  layout->addWidget(many);
  layout->addWidget(few);
  const QString longest = QStringLiteral("Location of the longest name, far down the list");
  for (int i = 0; i < 5000; ++i)
    many->addItem(i == 3777 ? longest : QStringLiteral("Location %1").arg(i * 7919 % 100003), i);
  few->addItems({QStringLiteral("Central Library"), QStringLiteral("North Branch")});
  const QComboBox::SizeAdjustPolicy qtPolicy = few->sizeAdjustPolicy();
  form->Show();
  EXPECT_NE(many->sizeAdjustPolicy(), qtPolicy) << "sized without measuring every item";
  EXPECT_GT(many->width(), many->fontMetrics().boundingRect(longest).width());
  EXPECT_EQ(many->itemData(3777).toInt(), 3777);
  EXPECT_EQ(few->sizeAdjustPolicy(), qtPolicy);
  form->Free();
}

} // namespace

#include "FormsTest.moc"
