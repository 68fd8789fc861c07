/*
 * Shows the program's version and the database's release in a small dialog of fixed size. The
 * constructor builds the labels with the version fields empty, and FormShow fills them, so the
 * database is asked when the dialog shows and not when it is made. A database that cannot be
 * reached is shown as a text in the release field. Closing enables the main window again and
 * clears the global pointer.
 */
#include "shell/About.h"

#include "foundation/Translator.h"
#include "shell/MainForm.h"
#include "core/MainDataModule.h"
#include "core/SafeOracleQuery.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

TAboutDlg *AboutDlg = nullptr;

namespace {

const QString BuildTag = QStringLiteral("15.1-16-g97da778");

QLabel *newLabel(QWidget *owner, const QString &name, const QString &caption = {})
{
  auto *label = new QLabel(caption, owner);
  label->setObjectName(name);
  return label;
}

// Blanks and control characters at both ends go, as the version text of a program file may
// carry them.
QString trimmed(const QString &text)
{
  qsizetype first = 0;
  qsizetype last = text.size();
  while (first < last && text.at(first) <= QLatin1Char(' '))
    ++first;
  while (last > first && text.at(last - 1) <= QLatin1Char(' '))
    --last;
  // For a text of blanks alone the first loop moves first up to last, the second does not run, and
  // the result is empty.
  return text.mid(first, last - first);
}

} // namespace

TAboutDlg::TAboutDlg(QWidget *owner) : TForm(owner)
{
  SetName(QStringLiteral("AboutDlg"));
  SetCaption(QStringLiteral("About"));
  auto *layout = new QVBoxLayout(this);
  auto *top = new QHBoxLayout;
  CompanySign = newLabel(this, QStringLiteral("CompanySign"));
  CompanySign->setPixmap(windowIcon().pixmap(32, 32));
  ProductNameLabel = newLabel(this, QStringLiteral("ProductNameLabel"), QStringLiteral("Selvar Quarnell"));
  QFont productFont = ProductNameLabel->font();
  productFont.setBold(true);
  ProductNameLabel->setFont(productFont);
  top->addWidget(CompanySign);
  top->addWidget(ProductNameLabel, 1);
  layout->addLayout(top);

  auto *versions = new QGridLayout;
  QuarnellLabel = newLabel(this, QStringLiteral("QuarnellLabel"), QStringLiteral("Quarnell Version:"));
  QuarnellVersionLabel = newLabel(this, QStringLiteral("QuarnellVersionLabel"));
  DBLabel = newLabel(this, QStringLiteral("DBLabel"), QStringLiteral("Database Version:"));
  DBVersionLabel = newLabel(this, QStringLiteral("DBVersionLabel"));
  versions->addWidget(QuarnellLabel, 0, 0);
  versions->addWidget(QuarnellVersionLabel, 0, 1);
  versions->addWidget(DBLabel, 1, 0);
  versions->addWidget(DBVersionLabel, 1, 1);
  versions->setColumnStretch(1, 1);
  layout->addLayout(versions);

  CopyrightLabel = newLabel(this, QStringLiteral("CopyrightLabel"));
  OracleLabel =
      newLabel(this, QStringLiteral("OracleLabel"),
               QStringLiteral("The database client programs shipped with this tool may be used only "
                              "to run this tool and the library system it configures."));
  OracleLabel->setWordWrap(true);
  layout->addWidget(CopyrightLabel);
  layout->addWidget(OracleLabel);

  OKBtn = new TButton(QStringLiteral("OK"), this);
  OKBtn->setObjectName(QStringLiteral("OKBtn"));
  OKBtn->SetDefault(true);
  OKBtn->SetModalResult(mrOk);
  // The dialog is not modal: its modal result does not close it.
  OKBtn->SetOnClick([this] { Close(); });
  auto *buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(OKBtn);
  buttons->addStretch(1);
  layout->addLayout(buttons);

  NotConnectedMessage =
      new TMessageString(QStringLiteral("NotConnectedMessage"), QStringLiteral("Not Connected"), this);
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
  // The layout holds the dialog at its size hint, so it grows to fit the version and release texts
  // that FormShow sets after construction.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

TAboutDlg::~TAboutDlg()
{
  // Freed with the main window while still open.
  if (AboutDlg == this)
    AboutDlg = nullptr;
}

void TAboutDlg::GetQuarnellVersion(QString &version)
{
  const QString productVersion = QCoreApplication::applicationVersion();
  if (productVersion.isEmpty())
    return;
  // A version text of "15.1 " gives "15.1(15.1-16-g97da778)".
  version = trimmed(productVersion) + QStringLiteral("(") + BuildTag + QStringLiteral(")");
}

void TAboutDlg::GetDatabaseVersion(QString &release)
{
  release.clear();
  // Without the data module there is no session to ask, so the query is not even made.
  if (!MainDM) {
    release = TStringTranslator::TranslateFormMessage(this, NotConnectedMessage);
    return;
  }
  TSafeOracleQuery query(MainForm);
  query.SetConnectOnExecute(true);
  query.SetSession(MainDM->MainSession);
  query.SQL().Add(QStringLiteral("select release from selvar_release"));
  try {
    query.Execute();
  } catch (const ESessionNotConnected &) {
    // A session that is not connected gives the same text as a missing data module; an exception
    // of another type goes on to the caller.
    release = TStringTranslator::TranslateFormMessage(this, NotConnectedMessage);
    return;
  }
  // An empty table leaves the release as cleared above, and the label stays blank.
  if (!query.Eof())
    release = query.FieldAsString(QStringLiteral("RELEASE"));
}

void TAboutDlg::FormShow()
{
  // Starts empty, since GetQuarnellVersion leaves it untouched when the program carries no
  // version; the label is then blank.
  QString version;
  GetQuarnellVersion(version);
  QuarnellVersionLabel->setText(version);
  QString release;
  GetDatabaseVersion(release);
  DBVersionLabel->setText(release);
  CopyrightLabel->setText(QStringLiteral("Copyright (c) Selvar. All rights reserved."));
}

void TAboutDlg::FormClose(TCloseAction &action)
{
  // The window must be enabled here, as the dialog is not modal and nothing in this class does it
  // later.
  if (MainForm)
    MainForm->setEnabled(true);
  action = caFree;
  // Cleared at the close and not left to the destructor, so that no one finds a closed dialog
  // through the pointer. The comparison spares a pointer that already names another dialog.
  if (AboutDlg == this)
    AboutDlg = nullptr;
}
