// The About dialog: the tool's version with its build tag, and the release of the connected
// database. The main window shows it without making it modal and takes no input until it closes.
#pragma once

#include "platform/ui/Components.h"
#include "platform/ui/Forms.h"

#include <QLabel>

class TAboutDlg : public TForm {
  Q_OBJECT

public:
  explicit TAboutDlg(QWidget *owner = nullptr);
  ~TAboutDlg() override;

  QLabel *CompanySign;
  QLabel *ProductNameLabel;
  QLabel *QuarnellLabel;
  QLabel *QuarnellVersionLabel;
  QLabel *DBLabel;
  QLabel *DBVersionLabel;
  QLabel *CopyrightLabel;
  QLabel *OracleLabel;
  TButton *OKBtn;
  TMessageString *NotConnectedMessage;

  // The program's version with the build tag; the value passed in stays when the program carries
  // no version.
  void GetQuarnellVersion(QString &version);
  // The release of the database of the main session; the not-connected text when the session is
  // gone and cannot be logged on again.
  void GetDatabaseVersion(QString &release);

protected:
  void FormShow() override;
  // Gives the main window its input back and frees the dialog.
  void FormClose(TCloseAction &action) override;
};

// The open About dialog, while it is shown.
extern TAboutDlg *AboutDlg;
