/*
 * Runs the file and font dialogs through ui::Interact(). Each Execute copies the component's
 * fields into a request and, once the person has chosen, writes the choice back, so the next run
 * starts from it.
 */
#include "platform/ui/Dialogs.h"

#include "platform/ui/Forms.h"

#include <QDir>
#include <QStandardPaths>

QString DocumentsFolder()
{
  QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  // mkpath also succeeds for a folder that already exists, so home is used only when there is no
  // name or the folder cannot be made.
  if (folder.isEmpty() || !QDir().mkpath(folder))
    folder = QDir::homePath();
  return folder;
}

TOpenDialog::TOpenDialog(QObject *owner) : QObject(owner) {}

ui::FileDialogRequest TOpenDialog::request() const
{
  ui::FileDialogRequest r;
  r.title = Title;
  r.filter = Filter;
  r.initialDir = InitialDir;
  r.fileName = FileName;
  r.defaultExt = DefaultExt;
  r.mustExist = FileMustExist;
  return r;
}

bool TOpenDialog::Execute()
{
  const QString chosen = ui::Interact().OpenFileName(request());
  // An empty name means nothing was chosen; FileName keeps its former value.
  if (chosen.isEmpty())
    return false;
  FileName = chosen;
  return true;
}

TSaveDialog::TSaveDialog(QObject *owner) : TOpenDialog(owner) {}

bool TSaveDialog::Execute()
{
  ui::FileDialogRequest r = request();
  r.overwritePrompt = OverwritePrompt;
  const QString chosen = ui::Interact().SaveFileName(r);
  if (chosen.isEmpty())
    return false;
  FileName = chosen;
  return true;
}

TFontDialog::TFontDialog(QObject *owner) : QObject(owner) {}

bool TFontDialog::Execute()
{
  ui::FontRequest r{Font, {}};
  if (OnApply) {
    // The Apply handler is an event handler of the system like any other.
    r.onApply = [this](const QFont &font) {
      // Font is set before the handler runs, so OnApply can read it, and an applied font stays
      // even when Execute then answers false.
      Font = font;
      ui::RunHandler([this, font] { OnApply(font); });
    };
  }
  if (!ui::Interact().ChooseFont(r))
    return false;
  Font = r.font;
  return true;
}
