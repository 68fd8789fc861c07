// Laying out a printout's labels: captioned controls in columns, each bound to its field of the
// record the page edits, one call per control.
#pragma once

#include "patrons/CircPrintoutConfig.h"

#include <QByteArray>
#include <functional>

class QCheckBox;
class QGridLayout;
class QLineEdit;
class QPlainTextEdit;
class QWidget;
class TBinder;

class TPrintoutPage {
public:
  using F = TCircPrintoutConfigFields;
  // How a label edit shows and takes its text; by default the text as it is.
  using TTextBinding = std::function<void(TBinder &binder, QLineEdit *edit, QString &field)>;

  TPrintoutPage(QWidget *page, TBinder &binder, F &record, TTextBinding bindText = {});

  // A label edit under the current column's last control, at most maxLength characters (0: any
  // number) and no more than its column's width.
  QLineEdit *Label(const QByteArray &name, const QString &caption, QString F::*field, int maxLength = 100);
  // A check box under the current column's last control.
  QCheckBox *Flag(const QByteArray &name, const QString &caption, bool F::*field);
  // Any other control, with its caption above it when given.
  void Add(QWidget *control, const QString &caption = {});
  // A captioned memo bound to the field, in the row of memos below the columns.
  QPlainTextEdit *Memo(const QByteArray &name, const QString &caption, QString F::*field, int maxLength);
  // The next controls go into the next column.
  void NextColumn();

  QWidget *const Page;
  TBinder &Binder;
  F &Record;

private:
  TTextBinding FBindText;
  QGridLayout *FColumns;
  QGridLayout *FMemos;
  int FColumn = 0;
  int FRow = 0;
  int FMemoColumn = 0;
};
