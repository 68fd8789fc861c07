#include "platform/rtl/Beep.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "platform/ui/PrintSupport.h"
#include "platform/ui/QtInteraction.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFontDialog>
#include <QFontInfo>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

using testsupport::Scripted;

namespace {

// Goes through the sets 0 to 15, which is each combination only while the four button codes are
// the four lowest bits; a fifth code would need both a larger limit and a row in each table.
TEST(MessageDialogs, EveryButtonSetMapsToQtButtonsAndBack)
{
  const std::pair<int, QMessageBox::StandardButton> codes[] = {{mbYes, QMessageBox::Yes},
                                                               {mbNo, QMessageBox::No},
                                                               {mbOK, QMessageBox::Ok},
                                                               {mbCancel, QMessageBox::Cancel}};
  const std::map<QMessageBox::StandardButton, TModalResult> results = {{QMessageBox::Yes, mrYes},
                                                                       {QMessageBox::No, mrNo},
                                                                       {QMessageBox::Ok, mrOk},
                                                                       {QMessageBox::Cancel, mrCancel}};
  for (int set = 0; set < 16; ++set) {
    auto box = ui::BuildMessageBox({QStringLiteral("Text"), mtWarning, set, 0}, nullptr);
    QList<TModalResult> offered;
    for (auto [bit, qt] : codes) {
      // Set 0 matches no bit, so the second half expects OK there: a box asked for without buttons
      // still offers one.
      const bool expected = (set & bit) || (set == 0 && bit == mbOK);
      EXPECT_EQ(bool(box->standardButtons() & qt), expected) << "set " << set << " button " << bit;
      if (expected)
        offered.append(results.at(qt));
    }
    // Each offered button answers its code.
    for (QAbstractButton *button : box->buttons())
      EXPECT_TRUE(offered.contains(ui::ResultOf(box->standardButton(button)))) << "set " << set;
    // Enter takes OK else Yes; Esc takes Cancel else No else OK.
    const int effective = set ? set : mbOK;
    // The order of the tests is the order of preference, so the first button present wins. Set 3
    // is Yes and No: without OK, Enter gives Yes, and without Cancel, Esc gives No.
    const TModalResult enter = (effective & mbOK)    ? mrOk
                               : (effective & mbYes) ? mrYes
                               : (effective & mbNo)  ? mrNo
                                                     : mrCancel;
    // Yes is left out on purpose of the choices for Esc: a box with Yes alone ends at mrNone,
    // which the check below reads as having no escape button.
    const TModalResult esc = (effective & mbCancel) ? mrCancel
                             : (effective & mbNo)   ? mrNo
                             : (effective & mbOK)   ? mrOk
                                                    : mrNone;
    EXPECT_EQ(ui::ResultOf(box->standardButton(box->defaultButton())), enter) << "set " << set;
    EXPECT_EQ(box->escapeButton() ? ui::ResultOf(box->standardButton(box->escapeButton())) : mrNone, esc)
        << "set " << set;
  }
}

// The help context travels as a dynamic property of the box. A property that was never set reads
// as 0, so the test needs a number other than 0 to notice a lost one.
TEST(MessageDialogs, TypesGiveTheirIconsAndTheHelpContextIsKept)
{
  const std::pair<int, QMessageBox::Icon> icons[] = {{mtWarning, QMessageBox::Warning},
                                                     {mtError, QMessageBox::Critical},
                                                     {mtInformation, QMessageBox::Information},
                                                     {mtConfirmation, QMessageBox::Question},
                                                     {mtCustom, QMessageBox::NoIcon}};
  for (auto [type, icon] : icons) {
    auto box = ui::BuildMessageBox({QStringLiteral("Saved"), type, mbOK, 1613}, nullptr);
    EXPECT_EQ(box->icon(), icon) << type;
    EXPECT_EQ(box->text(), QStringLiteral("Saved"));
    EXPECT_EQ(box->property("HelpContext").toInt(), 1613);
  }
}

TEST(MessageDialogs, ScriptedInteractionRecordsAndAnswers)
{
  Scripted().AnswerMessage(mrNo);
  EXPECT_EQ(MessageDlg(QStringLiteral("Delete it?"), mtConfirmation, mbYesNo, 42), mrNo);
  Scripted().AnswerMessage(mrOk);
  ShowMessage(QStringLiteral("Done"));
  MessageBeep(0);
  const auto &requests = Scripted().Requests();
  // The beep takes no answer but is recorded as a request too, which makes three with the two
  // messages. The check is an ASSERT because the lines below index into the list.
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0].text, QStringLiteral("Delete it?"));
  EXPECT_EQ(requests[0].type, mtConfirmation);
  // 3 is the Yes and No bits together, as mbYesNo passes them.
  EXPECT_EQ(requests[0].buttons, 3);
  EXPECT_EQ(requests[0].helpContext, 42);
  EXPECT_EQ(requests[1].type, mtCustom);
  EXPECT_EQ(requests[1].buttons, mbOK);
  EXPECT_EQ(Scripted().Beeps(), 1);
}

void unexpectedMessage()
{
  MessageDlg(QStringLiteral("Nobody asked"), mtError, mbOKCancel, 0);
}

// Queues an answer that a message box cannot take. The mismatch is reported as a failure and the
// answer stays in the queue, where leftOverAnswer() counts it.
void wrongKindOfAnswer()
{
  Scripted().AnswerFile(QStringLiteral("/tmp/x"));
  MessageDlg(QStringLiteral("Which?"), mtWarning, mbOK, 0);
}

// The file answer above was not taken by the message box.
void leftOverAnswer()
{
  Scripted().EndTest();
}

// The order matters: the third line finds its one unused answer only because the second left it
// behind. EXPECT_NONFATAL_FAILURE wants exactly one failure containing the given text, so a second
// failure in any of these calls would break the test.
TEST(ScriptedInteraction, UnexpectedRequestsAndUnusedAnswersFailTheTest)
{
  EXPECT_NONFATAL_FAILURE(unexpectedMessage(), "Unexpected message box \"Nobody asked\"");
  EXPECT_NONFATAL_FAILURE(wrongKindOfAnswer(), "another kind");
  EXPECT_NONFATAL_FAILURE(leftOverAnswer(), "1 scripted answer(s) were not used");
}

// These two carry the buttons into unansweredQuestion() and its result out, as the function has
// neither parameters nor a return value. The test sets the buttons before each call.
TModalResult unansweredResult = mrNone;
TMsgDlgButtons unansweredButtons = 0;

void unansweredQuestion()
{
  unansweredResult = MessageDlg(QStringLiteral("?"), mtConfirmation, unansweredButtons, 0);
}

// The expected results follow the same order as Esc in a real box: Cancel, else No, else OK. A
// call that fails the test still returns a usable result, so the code under test can run on.
TEST(ScriptedInteraction, UnansweredMessageGetsWhatEscWouldGive)
{
  const struct {
    TMsgDlgButtons buttons;
    TModalResult expected;
  } cases[] = {{mbOKCancel, mrCancel}, {mbYesNo, mrNo}, {mbOK, mrOk}};
  for (const auto &c : cases) {
    unansweredButtons = c.buttons;
    EXPECT_NONFATAL_FAILURE(unansweredQuestion(), "Unexpected");
    EXPECT_EQ(unansweredResult, c.expected);
    Scripted().ClearRequests();
  }
}

// Goes round the interaction by calling Qt itself. exec() blocks until the box is closed, and
// nothing here closes it, so the function returns only once the guard has done so.
void openMessageBoxDirectly()
{
  QMessageBox box(QMessageBox::Warning, QStringLiteral("Direct"), QStringLiteral("Opened outside"),
                  QMessageBox::Ok);
  box.exec();
}

TEST(ModalGuard, FailsATestThatOpensAMessageBoxDirectlyAndClosesIt)
{
  Scripted();
  // The count runs on across tests, so it is read beforehand and compared by its difference.
  const int closed = testsupport::GuardClosedCount();
  EXPECT_NONFATAL_FAILURE(openMessageBoxDirectly(), "A modal widget appeared outside the interaction");
  EXPECT_EQ(testsupport::GuardClosedCount(), closed + 1);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// A QPointer, because the dialog deletes itself on closing: it turns null then, where a plain
// pointer would dangle.
QPointer<QDialog> windowModal;

void openWindowModalDialog()
{
  windowModal = new QDialog;
  windowModal->setAttribute(Qt::WA_DeleteOnClose);
  // Unlike exec(), open() returns at once, so the guard has to notice a modal dialog that has no
  // loop of its own.
  windowModal->open();
}

TEST(ModalGuard, ClosesModalDialogsThatDoNotBlockToo)
{
  EXPECT_NONFATAL_FAILURE(openWindowModalDialog(), "A modal widget appeared outside the interaction");
  ASSERT_FALSE(windowModal.isNull());
  QCoreApplication::sendPostedEvents();
  // Deletion on close is deferred and may not have happened yet, so a dialog that is merely hidden
  // counts as closed too. The delete below then removes it, or does nothing if the pointer is
  // already null.
  EXPECT_TRUE(windowModal.isNull() || !windowModal->isVisible());
  delete windowModal.data();
}

// The Qt interaction itself: a timer finds the active modal widget and answers it.
class TOkDlg : public TForm {
public:
  // The button has no click handler: its modal result alone closes the form. Its object name is
  // what the timer in the test below searches for.
  TOkDlg()
  {
    auto *layout = new QVBoxLayout(this);
    OkBtn = new TButton(QStringLiteral("OK"), this);
    OkBtn->setObjectName(QStringLiteral("OkBtn"));
    OkBtn->SetModalResult(mrOk);
    layout->addWidget(OkBtn);
  }
  TButton *OkBtn;
};

TEST(QtInteraction, RealModalLoopsAnswerWithTheButtonPressed)
{
  testsupport::RealModalScope real;
  // Started before MessageDlg(), which blocks; the timer fires once the box's own event loop runs.
  QTimer::singleShot(0, [] {
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    box->button(QMessageBox::No)->click();
  });
  EXPECT_EQ(MessageDlg(QStringLiteral("Save?"), mtConfirmation, mbYesNoCancel, 0), mrNo);

  auto *form = CreateForm<TOkDlg>();
  // Started only after the first box has been answered. Set up together with the first timer, it
  // could fire in that box's loop and look for OkBtn there.
  QTimer::singleShot(0, [] {
    QWidget *active = QApplication::activeModalWidget();
    ASSERT_NE(active, nullptr);
    active->findChild<TButton *>(QStringLiteral("OkBtn"))->click();
  });
  EXPECT_EQ(form->ShowModal(), mrOk);
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  form->Free();
}

// Presses Apply and then Cancel in one run, so Execute() answers false although OnApply has
// already received the font. The size 15 shows that it was the dialog's font and not the default
// one.
TEST(QtInteraction, FontDialogHasAnApplyButton)
{
  testsupport::RealModalScope real;
  QFont applied;
  TFontDialog dialog;
  dialog.Font = QFont(QStringLiteral("Serif"), 15);
  dialog.OnApply = [&](const QFont &font) { applied = font; };
  QTimer::singleShot(0, [] {
    QWidget *active = QApplication::activeModalWidget();
    ASSERT_NE(active, nullptr);
    auto *buttons = active->findChild<QDialogButtonBox *>();
    ASSERT_NE(buttons, nullptr);
    buttons->button(QDialogButtonBox::Apply)->click();
    buttons->button(QDialogButtonBox::Cancel)->click();
  });
  EXPECT_FALSE(dialog.Execute());
  EXPECT_EQ(applied.pointSize(), 15);
}

// The font dialog opens on the font in use, as the machine draws it, also where the font is asked
// for by a family the machine substitutes and sized in pixels (the main window's); left as it opened,
// OK and Apply give back the font in use itself.
TEST(QtInteraction, FontDialogOpensOnTheFontInUse)
{
  testsupport::RealModalScope real;
  QFont inUse(QStringLiteral("Arial"));
  inUse.setPixelSize(11);
  QFont serifBold(QStringLiteral("DejaVu Serif"), 13);
  serifBold.setBold(true);
  for (const QFont &font : {inUse, serifBold}) {
    // QFontInfo tells what the machine really draws, which may differ in family from the font
    // asked for.
    const QFontInfo drawn(font);
    QFont opened;
    QFont applied;
    TFontDialog dialog;
    dialog.Font = font;
    dialog.OnApply = [&](const QFont &chosen) { applied = chosen; };
    QTimer::singleShot(0, [&opened] {
      auto *shown = qobject_cast<QFontDialog *>(QApplication::activeModalWidget());
      ASSERT_NE(shown, nullptr);
      // Read before any button is pressed, so it is the font the dialog opened on.
      opened = shown->currentFont();
      auto *buttons = shown->findChild<QDialogButtonBox *>();
      ASSERT_NE(buttons, nullptr);
      buttons->button(QDialogButtonBox::Apply)->click();
      buttons->button(QDialogButtonBox::Ok)->click();
    });
    EXPECT_TRUE(dialog.Execute());
    EXPECT_EQ(opened.family(), drawn.family());
    EXPECT_EQ(opened.bold(), drawn.bold());
    EXPECT_EQ(opened.italic(), drawn.italic());
    // The dialog works in whole points. At 96 dots per inch, 11 pixels are 8.25 points, so 8 is
    // expected.
    EXPECT_EQ(opened.pointSize(), qRound(drawn.pointSizeF()));
    // Compares the whole font: a result carrying the substituted family, or points instead of
    // pixels, would not be equal to the one put in.
    EXPECT_EQ(dialog.Font, font);
    EXPECT_EQ(applied, font);
  }
}

// The program's printers come from the print support module, which a program outside the
// module's folder (this test) finds too.
TEST(QtInteraction, PrintersComeFromThePrintSupportModule)
{
  ui::QtInteraction interaction;
  EXPECT_EQ(interaction.PrinterNames(), QPrinterInfo::availablePrinterNames());
  EXPECT_EQ(interaction.DefaultPrinterName(), QPrinterInfo::defaultPrinterName());
  // Declared before the printer, so the folder is removed only after the printer is gone.
  QTemporaryDir dir;
  const QString pdf = dir.filePath(QStringLiteral("job.pdf"));
  // Set before the printer is created, so that its job goes to this file. The printer name asked
  // for does not exist, and a printer is still expected.
  interaction.SetPdfOutput(pdf);
  std::unique_ptr<QPrinter> printer = interaction.CreatePrinter(QStringLiteral("No such printer"));
  ASSERT_NE(printer, nullptr);
  EXPECT_EQ(printer->resolution(), QPrinter(QPrinter::HighResolution).resolution());
  ui::PrintSupport().SetUpJob(*printer, 3, QStringLiteral("Job"));
  EXPECT_EQ(printer->copyCount(), 3);
  EXPECT_EQ(printer->docName(), QStringLiteral("Job"));
  {
    // The inner block ends the painter, and with it the print job, before the size of the file is
    // measured.
    QPainter painter(printer.get());
    ASSERT_TRUE(painter.isActive());
    painter.drawText(100, 100, QStringLiteral("Printed"));
  }
  EXPECT_GT(QFileInfo(pdf).size(), 0);
}

TEST(StandardDialogs, FileDialogsPassTheirSettingsAndKeepTheChoice)
{
  TOpenDialog open;
  open.Filter = QStringLiteral("Permissions Files|*.prf");
  // An answer without a file name plays a cancelled dialog: Execute() is false and FileName stays
  // empty.
  Scripted().AnswerFile(QString());
  EXPECT_FALSE(open.Execute());
  EXPECT_TRUE(open.FileName.isEmpty());
  Scripted().AnswerFile(QStringLiteral("/data/new.prf"));
  EXPECT_TRUE(open.Execute());
  EXPECT_EQ(open.FileName, QStringLiteral("/data/new.prf"));
  EXPECT_EQ(Scripted().Requests(testsupport::Request::OpenFile)[0].detail,
            QStringLiteral("Permissions Files|*.prf"));

  TSaveDialog save;
  Scripted().AnswerFile(QStringLiteral("/data/report.html"));
  EXPECT_TRUE(save.Execute());
  EXPECT_EQ(save.FileName, QStringLiteral("/data/report.html"));
  EXPECT_EQ(Scripted().Requests(testsupport::Request::SaveFile).size(), 1u);
}

// Labels and patterns alternate between the bars, and semicolons between patterns become spaces:
// the four pieces of the second text make two filters.
TEST(StandardDialogs, FilterTextBecomesQtNameFilters)
{
  EXPECT_EQ(ui::QtNameFilters(QStringLiteral("Permissions Files|*.prf")),
            QStringList{"Permissions Files (*.prf)"});
  EXPECT_EQ(ui::QtNameFilters(QStringLiteral("Records|*.REC;*.rec|All files|*.*")),
            (QStringList{"Records (*.REC *.rec)", "All files (*.*)"}));
  EXPECT_TRUE(ui::QtNameFilters(QString()).isEmpty());
}

TEST(StandardDialogs, AFontAppliedStaysWhenTheDialogIsCancelled)
{
  QWidget mainWindow;
  TFontDialog dialog;
  dialog.Font = mainWindow.font();
  dialog.OnApply = [&](const QFont &font) { mainWindow.setFont(font); };
  QFont applied(QStringLiteral("Serif"), 17);
  // The first argument is the final choice, here none, as if cancelled; the second is a font
  // applied while the dialog is open. Cancelling does not undo what OnApply has set on the window.
  Scripted().AnswerFont(std::nullopt, applied);
  EXPECT_FALSE(dialog.Execute());
  EXPECT_EQ(mainWindow.font(), applied);

  QFont chosen(QStringLiteral("Mono"), 9);
  Scripted().AnswerFont(chosen);
  EXPECT_TRUE(dialog.Execute());
  EXPECT_EQ(dialog.Font, chosen);
}

} // namespace
