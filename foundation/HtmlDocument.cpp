/*
 * Builds an HTML page from a tree of tables, rows, cells and paragraphs and writes it to a file
 * the user picks. Each object renders its own tags and asks its children for theirs, so one
 * GetText call on the document walks the whole tree. Accepts states which children an object
 * takes, and check throws for a null or refused one. Text and single attribute values are escaped,
 * but the Attributes strings go in as they are, so whoever sets them must supply valid markup.
 * SaveAndOpen relies on Save, which repeats dialog and write until the file is written or the user
 * cancels.
 */
#include "foundation/HtmlDocument.h"

#include "foundation/DataModule.h"
#include "foundation/Translator.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/PrivateFile.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Interaction.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QString invalidObject = QStringLiteral("Attempt to add an invalid object.");

bool isEmptyValue(const QString &value)
{
  return Trim(value).isEmpty();
}

// A blank, the attribute's name, and its value between double quotes.
QString attribute(const QString &name, const QString &value)
{
  // The two-argument arg fills both places in one pass, so a value that itself contains "%1" or
  // "%2" stays as it is.
  return QStringLiteral(" %1=\"%2\"").arg(name, HtmlEscape(value));
}

QString attribute(const QString &name, int value)
{
  return QStringLiteral(" %1=\"%2\"").arg(name).arg(value);
}

} // namespace

// Goes through the source once and appends to a new string, so the ampersand of an entity it has
// just written is not escaped again: a<b & c becomes a&lt;b &amp; c. Single quotes pass unchanged,
// so an escaped value belongs between double quotes.
QString HtmlEscape(const QString &text)
{
  QString escaped;
  escaped.reserve(text.size());
  for (QChar ch : text) {
    switch (ch.unicode()) {
    case '&':
      escaped += QLatin1String("&amp;");
      break;
    case '<':
      escaped += QLatin1String("&lt;");
      break;
    case '>':
      escaped += QLatin1String("&gt;");
      break;
    case '"':
      escaped += QLatin1String("&quot;");
      break;
    default:
      escaped += ch;
    }
  }
  return escaped;
}

THTMLObject::~THTMLObject() = default;

bool THTMLObject::Accepts(const THTMLObject &) const
{
  return true;
}

void THTMLObject::check(const THTMLObject *child) const
{
  // The null test comes first because Accepts takes a reference.
  if (!child || !Accepts(*child))
    throw Exception(invalidObject);
}

// The child stays owned by this object; an index outside 0 to ChildCount() - 1 gives null instead
// of an error.
THTMLObject *THTMLObject::Child(int index) const
{
  if (index < 0 || index >= ChildCount())
    return nullptr;
  return FChildren[static_cast<size_t>(index)].get();
}

QString THTMLObject::GetHTML() const
{
  return childrenHTML();
}

// Kept apart from GetHTML so that the overrides can put their own tags around the children, which
// come out in stored order.
QString THTMLObject::childrenHTML() const
{
  QString html;
  for (const auto &child : FChildren)
    html += child->GetHTML();
  return html;
}

bool THTMLParagraph::Accepts(const THTMLObject &) const
{
  return false;
}

// A blank text gives no output at all, not an empty paragraph. The opening tag already ends in a
// blank, but Attributes written after an Align value needs its own leading one.
QString THTMLParagraph::GetHTML() const
{
  if (isEmptyValue(Text))
    return {};
  QString html = QStringLiteral("<p ");
  if (!isEmptyValue(Align))
    html += attribute(QStringLiteral("align"), Align);
  if (!isEmptyValue(Attributes))
    html += Attributes;
  return html + QLatin1Char('>') + HtmlEscape(Text) + QStringLiteral("</p>");
}

// Both tags change together, so that GetHTML closes a cell with the tag that opened it.
void THTMLTableData::SetHeader(bool header)
{
  FOpenTag = header ? QStringLiteral("<th") : QStringLiteral("<td");
  FCloseTag = header ? QStringLiteral("</th>") : QStringLiteral("</td>");
}

QString THTMLTableData::GetHTML() const
{
  QString html = FOpenTag;
  // Follows the tag name directly, so Attributes must begin with a blank; THTMLTable has the same
  // rule.
  if (!isEmptyValue(Attributes))
    html += Attributes;
  if (!isEmptyValue(Align))
    html += attribute(QStringLiteral("align"), Align);
  // -1 means not set and leaves the attribute out; any other number is written, 0 included.
  if (ColSpan != -1)
    html += attribute(QStringLiteral("colspan"), ColSpan);
  return html + QLatin1Char('>') + childrenHTML() + FCloseTag;
}

bool THTMLTableRow::Accepts(const THTMLObject &child) const
{
  return dynamic_cast<const THTMLTableData *>(&child) != nullptr;
}

QString THTMLTableRow::GetHTML() const
{
  return QStringLiteral("<tr>") + childrenHTML() + QStringLiteral("</tr>");
}

bool THTMLTable::Accepts(const THTMLObject &child) const
{
  return dynamic_cast<const THTMLTableRow *>(&child) != nullptr;
}

QString THTMLTable::GetHTML() const
{
  // A table without rows vanishes from the page, together with its border and other attributes.
  if (ChildCount() == 0)
    return {};
  QString html = QStringLiteral("<table");
  if (!isEmptyValue(Attributes))
    html += Attributes;
  if (!isEmptyValue(Align))
    html += attribute(QStringLiteral("align"), Align);
  if (Border != -1)
    html += attribute(QStringLiteral("border"), Border);
  if (CellSpacing != -1)
    html += attribute(QStringLiteral("cellspacing"), CellSpacing);
  if (CellPadding != -1)
    html += attribute(QStringLiteral("cellpadding"), CellPadding);
  return html + QLatin1Char('>') + childrenHTML() + QStringLiteral("</table>");
}

void THTMLBody::check(const THTMLObject *element)
{
  // A dynamic_cast of a null pointer gives null, so this one test refuses a missing element as
  // well as a wrong one.
  if (!dynamic_cast<const THTMLTable *>(element) && !dynamic_cast<const THTMLParagraph *>(element))
    throw Exception(invalidObject);
}

QString THTMLBody::GetHTML() const
{
  QString html = QStringLiteral("<body>");
  for (const auto &element : FElements)
    html += element->GetHTML();
  return html + QStringLiteral("</body>");
}

const QString THTMLDocument::DefaultFileName = QStringLiteral("PermissionsImportLog.html");
const QString THTMLDocument::UserLacksPermissionToSaveMessage =
    QStringLiteral("You do not have permission to save to this location, please try again.");

// Mixes lower-case opening tags with upper-case closing ones, which still pair up because HTML tag
// names ignore case.
QString THTMLDocument::GetText() const
{
  const QString eol = QStringLiteral("\r\n");
  QString text =
      QStringLiteral("<!DOCTYPE html PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\"><html><head>") + eol;
  if (!Title.isEmpty())
    text += QStringLiteral("<TITLE>") + HtmlEscape(Title) + QStringLiteral("</TITLE>") + eol;
  text += QStringLiteral("</HEAD>") + eol;
  text += Body.GetHTML() + eol;
  text += QStringLiteral("</HTML>") + eol;
  return text;
}

bool THTMLDocument::write(const QString &fileName) const
{
  // Removing an old file first means the report goes into a new one and does not inherit the old
  // one's access rights.
  if (QFileInfo::exists(fileName) && !QFile::remove(fileName))
    return false;
  // A report may name what others must not read: only its owner reads it.
  QFile file(fileName);
  if (!OpenPrivateFile(file))
    return false;
  const QByteArray bytes = GetText().toUtf8();
  // Compared in UTF-8 bytes and not in characters, since a letter such as é takes two; a short
  // write counts as a failure.
  if (file.write(bytes) != bytes.size())
    return false;
  // Pushes out QFile's buffer here, so that an error such as a full disk reaches the caller
  // instead of being lost when the file closes.
  return file.flush();
}

// The message belongs to the main data module, which translates it; without that module the
// text is shown as it is.
void THTMLDocument::ShowUserLacksPermissionToSave()
{
  const QString name = QStringLiteral("UserLacksPermissionToSaveMessage");
  for (const TDataModule *dataModule : TDataModule::DataModules()) {
    if (dataModule->FindComponent(name)) {
      TStringTranslator::ShowModuleMessage(dataModule, name, mtError, mbOK, 0);
      return;
    }
  }
  MessageDlg(UserLacksPermissionToSaveMessage, mtError, mbOK, 0);
}

// Returns the path written, or an empty string after Cancel. Each failed write shows the message
// and opens a fresh dialog, which starts from the default folder and name again.
QString THTMLDocument::Save()
{
  const QString folder = DocumentsFolder();
  for (;;) {
    TSaveDialog dialog(qApp);
    dialog.InitialDir = QDir::toNativeSeparators(folder);
    dialog.FileName = QDir::toNativeSeparators(folder + QLatin1Char('/') + DefaultFileName);
    // Cancel ends the save: writing to the default place instead could repeat a failure forever.
    if (!dialog.Execute())
      return QString();
    if (write(dialog.FileName))
      return dialog.FileName;
    ShowUserLacksPermissionToSave();
  }
}

void THTMLDocument::SaveAndOpen()
{
  const QString fileName = Save();
  // An empty name means the user cancelled, so nothing is opened and no exception is thrown.
  if (!fileName.isEmpty() && !ui::Interact().OpenDocument(fileName))
    throw Exception(
        QStringLiteral("The report %1 could not be opened.").arg(QDir::toNativeSeparators(fileName)));
}
