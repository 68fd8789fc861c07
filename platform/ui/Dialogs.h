// The standard dialog components: each keeps its settings and runs through the interaction.
#pragma once

#include "platform/ui/Interaction.h"

#include <QFont>
#include <QObject>
#include <functional>

// The person's documents folder (made when it is missing), where files the program writes for the
// person are offered; the home folder when the system names none.
QString DocumentsFolder();

// Open and save dialogs. Filter is written as "Description|pattern|Description|pattern".
class TOpenDialog : public QObject {
  Q_OBJECT

public:
  explicit TOpenDialog(QObject *owner = nullptr);

  QString Title;
  QString Filter;
  QString InitialDir;
  QString FileName;
  QString DefaultExt;
  bool FileMustExist = false;

  // True when the person chose a file; FileName then holds it.
  virtual bool Execute();

protected:
  ui::FileDialogRequest request() const;
};

class TSaveDialog : public TOpenDialog {
  Q_OBJECT

public:
  explicit TSaveDialog(QObject *owner = nullptr);

  bool OverwritePrompt = false;

  bool Execute() override;
};

// The font dialog; OnApply runs for its Apply button while it is open.
class TFontDialog : public QObject {
  Q_OBJECT

public:
  explicit TFontDialog(QObject *owner = nullptr);

  QFont Font;
  std::function<void(const QFont &)> OnApply;

  bool Execute();
};
