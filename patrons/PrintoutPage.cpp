#include "patrons/PrintoutPage.h"

#include "platform/ui/Binder.h"
#include "platform/ui/DialogChrome.h"
#include "platform/ui/TextLimit.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

TPrintoutPage::TPrintoutPage(QWidget *page, TBinder &binder, F &record, TTextBinding bindText)
    : Page(page), Binder(binder), Record(record), FBindText(std::move(bindText)), FColumns(new QGridLayout),
      FMemos(new QGridLayout)
{
  // Saving writes each page into a new record: every control is taken, changed or not.
  if (!FBindText)
    FBindText = [](TBinder &to, QLineEdit *edit, QString &field) { to.Bind(edit, field, true); };
  auto *layout = new QVBoxLayout(page);
  layout->addLayout(FColumns);
  layout->addLayout(FMemos, 1);
  FColumns->setRowStretch(64, 1);
}

QLineEdit *TPrintoutPage::Label(const QByteArray &name, const QString &caption, QString F::*field,
                                int maxLength)
{
  auto *edit = ui::Named(new QLineEdit(Page), name.constData());
  // At most `maxLength` characters typed or pasted, and the column counts bytes besides: a label
  // within its length in characters may still be too long.
  if (maxLength > 0)
    edit->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("(?s).{0,%1}").arg(maxLength)), edit));
  LimitToColumn(edit, QStringLiteral("CIRC_PRINTOUT_CONFIG"), CircPrintoutColumn(field));
  auto *label = new QLabel(caption, Page);
  label->setBuddy(edit);
  FColumns->addWidget(label, FRow, 2 * FColumn);
  FColumns->addWidget(edit, FRow++, 2 * FColumn + 1);
  FBindText(Binder, edit, Record.*field);
  return edit;
}

QCheckBox *TPrintoutPage::Flag(const QByteArray &name, const QString &caption, bool F::*field)
{
  auto *box = ui::Named(new QCheckBox(caption, Page), name.constData());
  FColumns->addWidget(box, FRow++, 2 * FColumn + 1);
  Binder.Bind(box, Record.*field, true);
  return box;
}

void TPrintoutPage::Add(QWidget *control, const QString &caption)
{
  if (!caption.isEmpty())
    FColumns->addWidget(new QLabel(caption, Page), FRow++, 2 * FColumn, 1, 2);
  FColumns->addWidget(control, FRow++, 2 * FColumn, 1, 2);
}

QPlainTextEdit *TPrintoutPage::Memo(const QByteArray &name, const QString &caption, QString F::*field,
                                    int maxLength)
{
  auto *memo = ui::Memo(Page, name.constData(), maxLength);
  FMemos->addWidget(new QLabel(caption, Page), 0, FMemoColumn);
  FMemos->addWidget(memo, 1, FMemoColumn++);
  Binder.Bind(memo, Record.*field, true);
  return memo;
}

void TPrintoutPage::NextColumn()
{
  ++FColumn;
  FRow = 0;
}
