/*
 * Builds an HTML report in memory and then saves it as a page. Restart lays down the page head and
 * an empty slot for the index; headings, list items and messages follow in the order of the calls,
 * and each heading also adds a link to FIndexText. PageLines puts the index into its slot and
 * closes the page, and ShowReport writes the result and opens it. Saving clears nothing, so a
 * second report needs Restart first.
 */
#include "copyparams/CPParameterReport.h"

#include "foundation/HtmlDocument.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/PrivateFile.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Interaction.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

// These go into the Font tags unescaped, unlike the report's texts, so a colour must be a plain
// HTML colour word.
const QString TCPParameterReport::Black = QStringLiteral("BLACK");
const QString TCPParameterReport::Blue = QStringLiteral("BLUE");
const QString TCPParameterReport::Red = QStringLiteral("RED");

TCPParameterReport::TCPParameterReport()
{
  Restart();
}

void TCPParameterReport::Restart()
{
  FLines = QStringList{
      QStringLiteral(
          "<html> <head> <meta charset=\"utf-8\"> </head><body> <a name=\"#TOP\"><h2 align = \"center\">"
          "Parameter Copy "
          "Report</h2></a><hr size=2 width=80% align=center>"),
      QString(),
      QStringLiteral("<table border=0 cellspacing=0 cellpadding=0  align=\"center\" width=70%><tr><td><ul>")};
  // Names the empty second entry above (counting from 0), which PageLines overwrites; a change to
  // the opening lines must keep the two in step.
  FIndexLine = 1;
  FIndexText.clear();
}

void TCPParameterReport::AddHeading(const QString &heading)
{
  // The escaped heading is both anchor name and link target, so two equal headings share one
  // anchor.
  const QString text = HtmlEscape(heading);
  add(QStringLiteral("<br><a href=\"#TOP\"><Font Size=\"2\">&ltTOP&gt</Font></a><h3><a name=\"#") + text +
      QStringLiteral("\">") + text + QStringLiteral("</a></h3>"));
  FIndexText += QStringLiteral("<a href=\"#") + text + QStringLiteral("\"><Font Size=\"2\">&lt") + text +
                QStringLiteral("&gt</Font></a> ");
}

void TCPParameterReport::AddParameter(const QString &text, const QString &colour)
{
  add(QStringLiteral("<li><Font Color='") + colour + QStringLiteral("'>") + HtmlEscape(text) +
      QStringLiteral("</Font>"));
}

void TCPParameterReport::AddSubItem(const QString &text, const QString &colour)
{
  // Opens and closes a list of its own, so that the next parameter is back at the outer level.
  add(QStringLiteral("<ul><li><Font Color='") + colour + QStringLiteral("'>") + HtmlEscape(text) +
      QStringLiteral("</Font></ul>"));
}

void TCPParameterReport::AddMessage(const QString &text, const QString &colour)
{
  add(QStringLiteral("<br><Font Color='") + colour + QStringLiteral("'>") + HtmlEscape(text) +
      QStringLiteral("</Font><br>"));
}

QStringList TCPParameterReport::PageLines() const
{
  // Works on a copy: FLines keeps its empty slot, and more can be added after a call.
  QStringList page = FLines;
  page[FIndexLine] = QStringLiteral("<center>") + FIndexText +
                     QStringLiteral("</center><br><hr size=2 width=80% align=center>");
  page << QStringLiteral("</ul></td></tr></table> </body> </html> ");
  return page;
}

QString TCPParameterReport::DefaultFileName(const QDateTime &time)
{
  // Here nn stands for minutes, as mm would be the month: 14:07:09 ends the name in _14_07_09.
  return QStringLiteral("ParameterCopyReport") +
         FormatDateTime(QStringLiteral("_dd_mmm_yyyy_hh_nn_ss"), time) + QStringLiteral(".html");
}

TCPParameterReport::TSaved TCPParameterReport::ShowReport()
{
  QString path;
  for (;;) {
    const QString folder = DocumentsFolder();
    const QString name = DefaultFileName(QDateTime::currentDateTime());
    path = folder + QLatin1Char('/') + name;
    TSaveDialog dialog(qApp);
    dialog.InitialDir = QDir::toNativeSeparators(folder);
    dialog.FileName = name;
    // A cancelled dialog keeps the default place: the run's report is written all the same.
    if (dialog.Execute())
      path = dialog.FileName;
    // An old file that cannot be removed brings the dialog up again, with a name from the current
    // time.
    if (!QFileInfo::exists(path) || QFile::remove(path))
      break;
    THTMLDocument::ShowUserLacksPermissionToSave();
  }

  // The report names the copied rows: for its owner alone.
  QFile file(path);
  if (!OpenPrivateFile(file))
    throw Exception(QStringLiteral("Cannot create file \"%1\". %2")
                        .arg(QDir::toNativeSeparators(path), file.errorString()));
  QByteArray bytes;
  for (const QString &line : PageLines())
    bytes += line.toUtf8() + "\r\n";
  // QFile buffers its writes, so a full disk may show only at the flush.
  if (file.write(bytes) != bytes.size() || !file.flush())
    throw Exception(QStringLiteral("Error writing file \"%1\". %2")
                        .arg(QDir::toNativeSeparators(path), file.errorString()));
  // Closed first, so that the program opening the report finds it complete.
  file.close();
  return {path, ui::Interact().OpenDocument(path)};
}
