// Application services: title, program folder, help file and help commands; the screen cursor.
#pragma once

#include <QString>
#include <map>
#include <optional>

class TApplication {
public:
  // The program's name until the program sets its title.
  QString Title() const;
  void SetTitle(const QString &title);
  // The running program file and its folder.
  QString ExeName() const;
  QString ProgramDir() const;
  QString HelpFile() const { return FHelpFile; }
  void SetHelpFile(const QString &file) { FHelpFile = file; }
  // A help command on the application's help file (HelpContents, HelpContextPopup).
  void HelpCommand(int command, int context);

private:
  QString FTitle;
  QString FHelpFile;
};

TApplication &Application();

// Screen cursors, in the original's numbers.
enum TCursor : int { crDefault = 0, crHourGlass = -11, crSQLWait = -17 };

class TScreen {
public:
  TCursor Cursor() const { return FCursor; }
  // Sets the cursor of the whole application; crDefault gives every control its own back.
  void SetCursor(TCursor cursor);

private:
  TCursor FCursor = crDefault;
};

TScreen &Screen();

namespace ui {

// Keeps the screen cursor while it lives and puts the previous one back.
class CursorScope {
public:
  explicit CursorScope(TCursor cursor);
  ~CursorScope();
  CursorScope(const CursorScope &) = delete;
  CursorScope &operator=(const CursorScope &) = delete;

private:
  TCursor FSaved;
};

// A help file of our own format: plain text in topics, each started by a line "[<context>]"
// (a decimal number) or "[contents]"; lines starting with ";" before the first topic are comments.
// A topic's text is its lines up to the next topic, without trailing blank lines.
class HelpFileTopics {
public:
  // Reads the file; a file that cannot be read has no topics.
  static HelpFileTopics Load(const QString &path);
  static HelpFileTopics Parse(const QString &text);

  std::optional<QString> Topic(int context) const;
  std::optional<QString> Contents() const;

private:
  std::map<int, QString> FTopics;
  std::optional<QString> FContents;
};

// Where a help file is: the path itself, else a file of the same name (in any letter case) in the
// folder "help" beside it. Empty when neither exists.
QString ResolveHelpFile(const QString &path);

// A help command on a help file: the contents page or a context popup. A missing file or topic
// shows nothing.
void HelpCommand(const QString &file, int command, int context);
// The popup of a help context from the application's help file.
void ShowHelpContextPopup(int context);

} // namespace ui
