/*
 * Answers the program's requests for message boxes, modal forms, file and font choices, printers,
 * documents and help with Qt's widgets and services; the dialogs built here take the active window
 * as parent. Free functions turn a request's buttons and type into Qt's, and the pressed button
 * back into a modal result. A modal form runs in a local event loop that ends when the form
 * finishes or is destroyed. Printer calls pass on to PrintSupport, with the PDF path kept here
 * handed over for each new printer.
 */
#include "platform/ui/QtInteraction.h"

#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"
#include "platform/ui/PrintSupport.h"

#include <QApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QFontInfo>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QWhatsThis>

namespace ui {

namespace {

// Null when no window of the program is active; the dialog then opens as a window without a
// parent.
QWidget *dialogParent()
{
  return QApplication::activeWindow();
}

QString titleOf(int type)
{
  switch (type) {
  case mtWarning:
    return QStringLiteral("Warning");
  case mtError:
    return QStringLiteral("Error");
  case mtInformation:
    return QStringLiteral("Information");
  case mtConfirmation:
    return QStringLiteral("Confirm");
  default:
    return Application().Title();
  }
}

} // namespace

QMessageBox::StandardButtons QtButtons(TMsgDlgButtons buttons)
{
  QMessageBox::StandardButtons result;
  if (buttons & mbYes)
    result |= QMessageBox::Yes;
  if (buttons & mbNo)
    result |= QMessageBox::No;
  if (buttons & mbOK)
    result |= QMessageBox::Ok;
  if (buttons & mbCancel)
    result |= QMessageBox::Cancel;
  // A set holding none of the four buttons still needs a way out of the box, so it gets OK.
  if (!result)
    result = QMessageBox::Ok;
  return result;
}

// A button outside the four, NoButton among them, gives mrNone, which MessageBox takes as no
// answer yet.
TModalResult ResultOf(QMessageBox::StandardButton button)
{
  switch (button) {
  case QMessageBox::Ok:
    return mrOk;
  case QMessageBox::Cancel:
    return mrCancel;
  case QMessageBox::Yes:
    return mrYes;
  case QMessageBox::No:
    return mrNo;
  default:
    return mrNone;
  }
}

QMessageBox::Icon QtIcon(int type)
{
  switch (type) {
  case mtWarning:
    return QMessageBox::Warning;
  case mtError:
    return QMessageBox::Critical;
  case mtInformation:
    return QMessageBox::Information;
  case mtConfirmation:
    return QMessageBox::Question;
  default:
    return QMessageBox::NoIcon;
  }
}

std::unique_ptr<QMessageBox> BuildMessageBox(const MessageRequest &request, QWidget *parent)
{
  auto box = std::make_unique<QMessageBox>(QtIcon(request.type), titleOf(request.type), request.text,
                                           QtButtons(request.buttons), parent);
  box->setProperty("HelpContext", request.helpContext);
  const QMessageBox::StandardButtons buttons = box->standardButtons();
  // Enter takes OK, else Yes; Esc takes Cancel, else No, else OK.
  for (QMessageBox::StandardButton b :
       {QMessageBox::Ok, QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel}) {
    if (buttons & b) {
      box->setDefaultButton(b);
      break;
    }
  }
  // With Yes and No, Enter answers Yes and Esc answers No; with OK alone both answer OK.
  for (QMessageBox::StandardButton b : {QMessageBox::Cancel, QMessageBox::No, QMessageBox::Ok}) {
    if (buttons & b) {
      box->setEscapeButton(b);
      break;
    }
  }
  return box;
}

QStringList QtNameFilters(const QString &filter)
{
  QStringList filters;
  const QStringList parts = filter.split(QLatin1Char('|'));
  // Parts go in pairs of caption and patterns; a last caption without patterns is dropped, so
  // "A|*.a|B" gives only "A (*.a)".
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (QString &p : patterns)
      p = p.trimmed();
    filters.append(parts[i].trimmed() + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) +
                   QLatin1Char(')'));
  }
  return filters;
}

TModalResult QtInteraction::MessageBox(const MessageRequest &request)
{
  std::unique_ptr<QMessageBox> box = BuildMessageBox(request, dialogParent());
  box->exec();
  TModalResult result = ResultOf(box->standardButton(box->clickedButton()));
  // A box that ended without a standard button pressed counts as answered by its escape button.
  if (result == mrNone)
    result = ResultOf(box->standardButton(box->escapeButton()));
  return result;
}

TModalResult QtInteraction::ShowModal(TForm &form)
{
  // The form may be deleted while its loop runs, so it is touched afterwards only when this
  // pointer still holds it.
  QPointer<TForm> guard(&form);
  QEventLoop loop;
  TModalResult result = mrNone;
  // Connected before StartModal, so a form that finishes while starting is heard too. The loop is
  // the context object: the connection ends with it, before the captured locals could be used
  // again.
  QObject::connect(&form, &TForm::ModalFinished, &loop, [&](int r) {
    result = r;
    loop.quit();
  });
  QObject::connect(&form, &QObject::destroyed, &loop, &QEventLoop::quit);
  form.setWindowModality(Qt::ApplicationModal);
  ModalLoopScope scope;
  form.StartModal();
  // StartModal may already have finished or destroyed the form. A quit sent before exec is lost,
  // so entering the loop then would wait for a signal that has already passed.
  if (guard && form.IsModal())
    loop.exec(QEventLoop::DialogExec);
  // With the form gone, the answer is what ModalFinished brought, or mrNone when it was destroyed
  // without finishing.
  if (!guard)
    return result;
  // The form lives on after the call, and a later plain show must not block the other windows.
  form.setWindowModality(Qt::NonModal);
  return form.ModalResult();
}

namespace {
// Runs the dialog for both opening and saving; a cancelled dialog gives an empty string, which
// callers must take as no choice.
QString runFileDialog(const FileDialogRequest &request, QFileDialog::AcceptMode mode)
{
  QFileDialog dialog(dialogParent(), request.title, request.initialDir);
  dialog.setAcceptMode(mode);
  if (!request.filter.isEmpty())
    dialog.setNameFilters(QtNameFilters(request.filter));
  dialog.setFileMode(request.mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  // Qt asks before overwriting unless told otherwise; the option matters only when saving.
  if (mode == QFileDialog::AcceptSave && !request.overwritePrompt)
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
  if (!request.defaultExt.isEmpty())
    dialog.setDefaultSuffix(request.defaultExt);
  if (!request.fileName.isEmpty())
    dialog.selectFile(request.fileName);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
    return {};
  return dialog.selectedFiles().first();
}
} // namespace

QString QtInteraction::OpenFileName(const FileDialogRequest &request)
{
  return runFileDialog(request, QFileDialog::AcceptOpen);
}

QString QtInteraction::SaveFileName(const FileDialogRequest &request)
{
  return runFileDialog(request, QFileDialog::AcceptSave);
}

namespace {

// The font as the machine draws it: the family, style and point size it resolves to. The dialog
// lists only the families the machine has and sizes in points; given a family it does not list
// (a font asked for by a name the machine substitutes) or a size in pixels, it would open on the
// first family it lists, in that family's first style.
QFont drawnFont(const QFont &font)
{
  const QFontInfo info(font);
  QFont drawn(info.family());
  drawn.setStyleName(info.styleName());
  drawn.setWeight(QFont::Weight(info.weight()));
  drawn.setItalic(info.italic());
  drawn.setPointSizeF(info.pointSizeF());
  drawn.setUnderline(font.underline());
  drawn.setStrikeOut(font.strikeOut());
  return drawn;
}

} // namespace

bool QtInteraction::ChooseFont(FontRequest &request)
{
  QFontDialog dialog(drawnFont(request.font), dialogParent());
  // Qt's own dialog is made of widgets, so its button box can be found below and given an Apply
  // button.
  dialog.setOption(QFontDialog::DontUseNativeDialog);
  // The font in use, as the dialog shows it: left as it opened, the choice is the font in use
  // itself (the dialog rounds its size to whole points).
  const QFont opened = dialog.currentFont();
  // A font of 10.5 points left untouched comes back as 10.5, not as the dialog's whole size. The
  // request is held by reference, so its font must stay as it was until the dialog closes.
  const auto chosen = [&request, opened](const QFont &font) { return font == opened ? request.font : font; };
  if (request.onApply) {
    if (auto *buttons = dialog.findChild<QDialogButtonBox *>()) {
      QPushButton *apply = buttons->addButton(QDialogButtonBox::Apply);
      // Apply hands over the current choice and leaves the dialog open; a later Cancel still
      // returns false with request.font unchanged, though onApply has run.
      QObject::connect(apply, &QPushButton::clicked, &dialog,
                       [&dialog, &request, chosen] { request.onApply(chosen(dialog.currentFont())); });
    }
  }
  if (dialog.exec() != QDialog::Accepted)
    return false;
  request.font = chosen(dialog.selectedFont());
  return true;
}

QStringList QtInteraction::PrinterNames()
{
  return PrintSupport().PrinterNames();
}

QString QtInteraction::DefaultPrinterName()
{
  return PrintSupport().DefaultPrinterName();
}

std::unique_ptr<QPrinter> QtInteraction::CreatePrinter(const QString &printerName)
{
  // An empty FPdfOutput means a real printer. The first print call of the program loads the
  // module, and an Exception from that passes to the caller.
  return PrintSupport().CreatePrinter(printerName, FPdfOutput);
}

bool QtInteraction::OpenDocument(const QString &path)
{
  // A missing file is answered with false before the desktop is asked; true says only that the
  // desktop took the request.
  return QFileInfo::exists(path) && QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void QtInteraction::ShowHelp(const HelpRequest &request)
{
  if (request.command == HelpContextPopup) {
    QWhatsThis::showText(QCursor::pos(), request.text, dialogParent());
    return;
  }
  // Nobody keeps this pointer: the window is shown without waiting and deletes itself when closed.
  auto *viewer = new QTextBrowser;
  viewer->setAttribute(Qt::WA_DeleteOnClose);
  // Only the last suffix is dropped: "guide.en.hlp" is titled "guide.en".
  viewer->setWindowTitle(QFileInfo(request.file).completeBaseName());
  viewer->setPlainText(request.text);
  viewer->resize(520, 400);
  viewer->show();
}

void QtInteraction::Beep()
{
  QApplication::beep();
}

} // namespace ui
