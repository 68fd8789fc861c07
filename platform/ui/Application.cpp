#include "platform/ui/Application.h"

#include "platform/ui/Interaction.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRegularExpression>

void TApplication::SetTitle(const QString &title)
{
  FTitle = title;
}

QString TApplication::Title() const
{
  return FTitle.isEmpty() ? QCoreApplication::applicationName() : FTitle;
}

QString TApplication::ExeName() const
{
  return QCoreApplication::applicationFilePath();
}

QString TApplication::ProgramDir() const
{
  return QCoreApplication::applicationDirPath();
}

void TApplication::HelpCommand(int command, int context)
{
  ui::HelpCommand(FHelpFile, command, context);
}

TApplication &Application()
{
  static TApplication application;
  return application;
}

namespace {
Qt::CursorShape shapeOf(TCursor cursor)
{
  // The SQL-wait cursor is the arrow with the hourglass.
  return cursor == crSQLWait ? Qt::BusyCursor : Qt::WaitCursor;
}
} // namespace

void TScreen::SetCursor(TCursor cursor)
{
  if (cursor == FCursor)
    return;
  if (cursor == crDefault)
    QGuiApplication::restoreOverrideCursor();
  else if (FCursor == crDefault)
    QGuiApplication::setOverrideCursor(QCursor(shapeOf(cursor)));
  else
    QGuiApplication::changeOverrideCursor(QCursor(shapeOf(cursor)));
  FCursor = cursor;
}

TScreen &Screen()
{
  static TScreen screen;
  return screen;
}

namespace ui {

CursorScope::CursorScope(TCursor cursor) : FSaved(Screen().Cursor())
{
  Screen().SetCursor(cursor);
}

CursorScope::~CursorScope()
{
  Screen().SetCursor(FSaved);
}

HelpFileTopics HelpFileTopics::Load(const QString &path)
{
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return {};
  return Parse(QString::fromUtf8(file.readAll()));
}

HelpFileTopics HelpFileTopics::Parse(const QString &text)
{
  static const QRegularExpression header(QStringLiteral("^\\[\\s*(contents|\\d+)\\s*\\]\\s*$"),
                                         QRegularExpression::CaseInsensitiveOption);
  HelpFileTopics topics;
  std::optional<QString> key; // "contents" or the number
  QStringList lines;
  auto flush = [&] {
    if (!key)
      return;
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
      lines.removeLast();
    const QString body = lines.join(QLatin1Char('\n'));
    if (key->compare(QLatin1String("contents"), Qt::CaseInsensitive) == 0)
      topics.FContents = body;
    else
      topics.FTopics[key->toInt()] = body;
    lines.clear();
  };
  QString normalized = text;
  normalized.remove(QLatin1Char('\r'));
  for (const QString &line : normalized.split(QLatin1Char('\n'))) {
    const QRegularExpressionMatch match = header.match(line);
    if (match.hasMatch()) {
      flush();
      key = match.captured(1);
    } else if (key) {
      if (lines.isEmpty() && line.trimmed().isEmpty())
        continue;
      lines.append(line);
    }
  }
  flush();
  return topics;
}

std::optional<QString> HelpFileTopics::Topic(int context) const
{
  auto it = FTopics.find(context);
  if (it == FTopics.end())
    return std::nullopt;
  return it->second;
}

std::optional<QString> HelpFileTopics::Contents() const
{
  return FContents;
}

QString ResolveHelpFile(const QString &path)
{
  if (path.isEmpty())
    return {};
  const QFileInfo info(path);
  if (info.isFile())
    return info.absoluteFilePath();
  const QDir helpDir(info.absoluteDir().filePath(QStringLiteral("help")));
  for (const QString &entry : helpDir.entryList(QDir::Files)) {
    if (entry.compare(info.fileName(), Qt::CaseInsensitive) == 0)
      return helpDir.filePath(entry);
  }
  return {};
}

void HelpCommand(const QString &file, int command, int context)
{
  const QString path = ResolveHelpFile(file);
  if (path.isEmpty())
    return;
  const HelpFileTopics topics = HelpFileTopics::Load(path);
  const std::optional<QString> text = command == HelpContents ? topics.Contents() : topics.Topic(context);
  if (!text || text->isEmpty())
    return;
  Interact().ShowHelp({path, command, context, *text});
}

void ShowHelpContextPopup(int context)
{
  Application().HelpCommand(HelpContextPopup, context);
}

} // namespace ui
